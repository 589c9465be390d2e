/*
 * Builds and plays the Amiga 3.6 entrance. The receipt builder reads the layout item from the
 * graphics file, binds the driver file and renders the corridor view once; the filled
 * M11Tk1Amiga36Entrance then carries all of this to the player. The player draws into the
 * renderer's one framebuffer, and a fade presents those same pixels again under changing palettes.
 * Pictures come through the view's asset loader, which has to be bound first. The fade, the
 * credits and the player share one result scheme: 1 done, 0 failed, -1 quit, to which the player
 * adds 2 for the second command.
 */
#include "host/amiga36_entrance_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/media/asset_vpath.h"
#include "host/entrance_transition_m11.h"
#include "host/entrance_waits_m11.h"
#include "shared/core/gk_ascii.h"
#include "host/intro_media_finders_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "host/title_players_m11.h"
#include "shared/formats/tk1_graphics_dat.h"

// Each entry is 0xRGB with four bits a channel: 0xF84 is red 15, green 8, blue 4.
const uint16_t g_m11_tk1_amiga36_credits_palette[16] = {0x006, 0x0AA, 0xFF6, 0x840, 0xFF8, 0x000, 0x080, 0xA00,
                                                        0xC84, 0xFFA, 0xF84, 0xFC0, 0xFA0, 0x000, 0x620, 0xFFC};

namespace {

constexpr uint32_t k_blank_ms = 20;
constexpr uint32_t k_door_frame_ms = 40;  // two 50 Hz blanks
// At 20 ms a blank this comes to 36 seconds.
constexpr uint32_t k_credits_blanks = 1800;
constexpr int k_switch_sound = 1;
constexpr int k_door_sound = 3;
// One byte a pixel, so 64000 bytes.
constexpr size_t k_screen = 320u * 200u;
const uint16_t k_black[16] = {};

bool debug() { return g_m11_debug_startup_detail != 0; }

// Picture callback handed to the tk1_v1_amiga36 functions, with the view as user pointer. It
// passes on the loader's own pixel pointer, so the receiver must not free it.
int serve_picture(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    auto *view = static_cast<M11GameView *>(user);
    if (!view || !view->asset_loader_bound) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    // The outputs are written only for a usable picture; on a 0 return they keep what the caller
    // had in them.
    if (!p || !p->valid || !p->pixels) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

// The layout item, stored as it is read: the 3.6 file keeps it unpacked.
bool layout_item(const uint8_t *graphics, size_t size, uint8_t **out, size_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    // This stream serves the header alone; the item's bytes are read further down through a second
    // stream.
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatHeader header{};
    if (!F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(graphics, (int64_t)size, &stream, &header)) return false;
    // The bytes are used just as stored, so an item whose stored and expanded sizes differ would
    // need expanding and is refused, as is an empty one.
    Tk1GraphicsDatSelection selection{};
    bool ok = F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, M11_TK1_AMIGA36_LAYOUT_ITEM, &selection) &&
              selection.stored_size > 0 && selection.stored_size == selection.expanded_size;
    // Freed before the result is tested so that both outcomes release it. The selection stays
    // usable, since the sizes and offset needed later are held in it.
    F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    if (!ok) return false;
    // On success this buffer passes to the caller, who frees it; on failure it is freed here and
    // the outputs stay null and zero.
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(selection.stored_size));
    Tk1GraphicsDatStream reader{};
    ok = bytes && F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(graphics, (int64_t)size, &reader);
    // The stream is closed only if it was opened, whether or not the load worked.
    if (ok) {
        ok = F0474_MEMORY_LoadGraphic_CPSDF_Compat(selection.offset, selection.stored_size, &reader, bytes) != 0;
        F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&reader);
    }
    if (!ok) {
        std::free(bytes);
        return false;
    }
    *out = bytes;
    *out_size = selection.stored_size;
    return true;
}

// 16 colours as the renderer's 4-bit palette.
int present_palette(const uint8_t *framebuffer, const uint16_t colours[16]) {
    // Room for 256 colours of three bytes. Entries 16 to 255 stay black.
    uint8_t rgb4[768] = {};
    for (int n = 0; n < 16; ++n) {
        rgb4[3 * n + 0] = (uint8_t)((colours[n] >> 8) & 15);
        rgb4[3 * n + 1] = (uint8_t)((colours[n] >> 4) & 15);
        rgb4[3 * n + 2] = (uint8_t)(colours[n] & 15);
    }
    // The palette goes in before the present, so the frame appears in the new colours. If setting
    // it fails, nothing is presented.
    return M11_Render_SetIndexedPaletteRgb4(rgb4) == M11_RENDER_OK &&
                   M11_Render_PresentIndexed(framebuffer, 320, 200) == M11_RENDER_OK
               ? 1
               : 0;
}

// Frame 0 is the entrance with closed doors and 1 to door_frames are the opening; button 1 draws
// the switch for command 2. The view is passed as the user pointer that serve_picture expects.
int compose(M11GameView *view, const M11Tk1Amiga36Entrance &e, int32_t frame, int32_t button, uint8_t *fb) {
    return tk1_v1_amiga36_entrance_compose(&e.receipt, serve_picture, view, e.corridor, sizeof e.corridor, frame,
                                           button, fb, k_screen);
}

// The credits shown and taken off again: 1 done, 0 failed, -1 quit.
int show_credits(M11GameView *view, const M11Tk1Amiga36Entrance &e, uint8_t *fb) {
    const M11Picture *credits = M11_AssetLoader_Load(&view->asset_loader, 5);
    // The exact size matters because the copy below takes a full 64000-byte screen from these
    // pixels.
    if (!credits || !credits->valid || !credits->pixels || credits->width != 320 || credits->height != 200) return 0;
    // The entrance is still in the framebuffer here. Its pixels are replaced only after the fade
    // reaches black, so the change of picture is not seen.
    int r = m11_tk1_amiga36_fade(&e.receipt, e.receipt.palette, k_black, fb);
    if (r != 1) return r;
    std::memcpy(fb, credits->pixels, k_screen);
    if ((r = m11_tk1_amiga36_fade(&e.receipt, k_black, g_m11_tk1_amiga36_credits_palette, fb)) != 1) return r;
    // Only -1 ends the scene; with other results the credits fade out as usual. That leaves the
    // screen black, which is where the player's loop starts again.
    if (m11_wait_for_entrance_credits_done(k_credits_blanks, 0, k_blank_ms, m11_intro_time_ms()) == -1) return -1;
    return m11_tk1_amiga36_fade(&e.receipt, g_m11_tk1_amiga36_credits_palette, k_black, fb);
}

}  // namespace

// Returns 1 with out filled and view_ready set, or 0 with out cleared. The files' bytes remain the
// caller's.
int m11_tk1_amiga36_entrance_receipt_from_files(M11GameView *view, const uint8_t *graphics, size_t graphics_size,
                                                const uint8_t *driver, size_t driver_size,
                                                M11Tk1Amiga36Entrance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!view || !graphics || !view->asset_loader_bound) return 0;
    uint8_t *layout_bytes = nullptr;
    size_t layout_size = 0;
    if (!layout_item(graphics, graphics_size, &layout_bytes, &layout_size)) return 0;
    Tk1V1Amiga36Layout layout{};
    // The order counts: the driver is bound to a receipt that the first call has filled, and the
    // corridor is rendered from the layout parsed just before. The first failure stops the chain.
    const bool ok =
        tk1_v1_amiga36_entrance_receipt_from_pictures(layout_bytes, layout_size, serve_picture, view, &out->receipt) &&
        tk1_v1_amiga36_entrance_bind_driver(&out->receipt, driver, driver_size) &&
        tk1_v1_amiga36_layout_parse(layout_bytes, layout_size, &layout) &&
        tk1_v1_amiga36_entrance_render_c255(&layout, serve_picture, view, out->corridor, sizeof out->corridor);
    std::free(layout_bytes);
    if (!ok) {
        // A later step can fail after the receipt was filled, so the partial result is wiped.
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->view_ready = 1;
    return 1;
}

// Fills out only when the menu's selection is this edition and the view is running that edition's
// own graphics file; otherwise returns 0.
int m11_tk1_amiga36_entrance_f0441_receipt_if_selected(M12StartupMenu *menu, const M12LauncherEntry *entry,
                                                       M11GameView *view, M11Tk1Amiga36Entrance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!menu || !entry || !view || !m11_selected_tk1_is_amiga36(menu, entry)) return 0;
    const int32_t index = m11_selected_tk1_launch_version_index(menu, entry);
    const M12AssetVersionStatus *v = index >= 0 ? M12_StartupMenu_AssetVersion(menu, "tk1", index) : nullptr;
    const char *graphics_path = m11_launch_current_services()->tk1_graphics_path(view);
    // Paths are compared without regard to ASCII case. A different file in the view would supply
    // pictures that do not belong to this receipt.
    if (!v || !v->matched || !graphics_path || !graphics_path[0] ||
        !gk_ascii_equal_nocase(graphics_path, v->matched_path)) {
        return 0;
    }
    char driver_path[1024];
    if (!m11_tk1_amiga_sibling_path(v, "VDEO.HMX", driver_path)) return 0;
    uint8_t *graphics = nullptr, *driver = nullptr;
    size_t graphics_size = 0, driver_size = 0;
    // If the first read fails the second is not tried and driver stays null, which free accepts
    // below.
    int ok = asset_read_path_alloc(v->matched_path, &graphics, &graphics_size) &&
             asset_read_path_alloc(driver_path, &driver, &driver_size);
    if (ok) ok = m11_tk1_amiga36_entrance_receipt_from_files(view, graphics, graphics_size, driver, driver_size, out);
    std::free(graphics);
    std::free(driver);
    return ok ? 1 : 0;
}

// Moves the palette from one set of 16 colours to the other while the framebuffer stays unchanged.
// The receipt must have its driver bound, as the steps are worked out from receipt->fade.
int m11_tk1_amiga36_fade(const Tk1V1Amiga36EntranceReceipt *receipt, const uint16_t from[16], const uint16_t to[16],
                         uint8_t *framebuffer) {
    if (!receipt || !receipt->driver_ready || !from || !to || !framebuffer) return 0;
    // Counts from 1 to the step total, since the starting palette is taken to be on screen
    // already.
    for (uint32_t step = 1; step <= TK1_AMIGA36_FADE_STEPS; ++step) {
        // Taken before the palette work so that the time spent on it counts towards the step's 20
        // ms.
        const uint64_t began = m11_intro_time_ms();
        uint16_t palette[16];
        if (!tk1_v1_amiga36_entrance_fade_step(&receipt->fade, from, to, step, palette) ||
            !present_palette(framebuffer, palette)) {
            return 0;
        }
        if (m11_delay_ms_with_intro_event_pump(m11_startup_remaining_delay_ms(k_blank_ms, began))) return -1;
    }
    if (debug()) {
        std::fprintf(stderr, "glimmerak: startup-source-fade game=tk1 platform=amiga-v36 frames=15 driver=%s\n",
                     receipt->driver_md5);
    }
    return 1;
}

// Returns 1 once the doors are open, 2 for the second command, 0 on failure and -1 on quit.
int m11_play_tk1_amiga36_entrance(M11GameView *view, int32_t input_mode, const M11Tk1Amiga36Entrance *entrance) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!view || !entrance || !entrance->view_ready || !entrance->receipt.valid || !fb) return 0;
    const M11Tk1Amiga36Entrance &e = *entrance;
    const Tk1V1Amiga36EntranceReceipt &r = e.receipt;
    int command;
    for (;;) {
        // Presented under black first, so the fade begins with the new picture in place. This also
        // holds on the way back from the credits.
        if (!compose(view, e, 0, 0, fb) || !present_palette(fb, k_black)) return 0;
        const int faded = m11_tk1_amiga36_fade(&r, k_black, r.palette, fb);
        if (faded != 1) return faded;
        m11_capture_tk1_startup_presented("a36-closed");
        m11_entrance_set_music_stage(M11_ENTRANCE_STAGE_WAITING);
        command = m11_wait_for_corvex_entrance_command(input_mode, 0);
        // Command 3 shows the credits and goes round again to the closed doors; anything else
        // leaves the loop.
        if (command != 3) break;
        const int credits = show_credits(view, e, fb);
        if (credits != 1) return credits;
    }
    if (command != 1 && command != 2) return command == -1 ? -1 : 0;

    // The switch: the button as the chosen command leaves it, then the
    // blanks the program waits before it moves the doors.
    if (!compose(view, e, 0, command == 2 ? 1 : 0, fb) || !present_palette(fb, r.palette)) return 0;
    m11_audio_emit_source_sound(view, k_switch_sound, 0);
    // For example, 5 blanks after the switch would wait 100 ms.
    if (m11_delay_ms_with_intro_event_pump((uint32_t)r.blanks_after_switch * k_blank_ms)) return -1;
    // Command 2 ends here, with its button drawn and the doors still shut.
    if (command == 2) return 2;
    for (int32_t frame = 1; frame <= r.door_frames; ++frame) {
        const uint64_t began = m11_intro_time_ms();
        if (!compose(view, e, frame, 0, fb) || !present_palette(fb, r.palette)) return 0;
        // The doors' rumble is started again every 20 frames.
        if (frame % 20 == 1) m11_audio_emit_source_sound(view, k_door_sound, 0);
        // Captures the first, middle and last frames; with 20 door frames these are 1, 10 and 20.
        if (frame == 1 || frame == r.door_frames / 2 || frame == r.door_frames) {
            char name[32];
            std::snprintf(name, sizeof name, "a36-door-%u", (unsigned)frame);
            m11_capture_tk1_startup_presented(name);
        }
        // The last frame has no wait, so control returns as soon as the doors are fully open.
        const uint32_t wait = frame < r.door_frames ? m11_startup_remaining_delay_ms(k_door_frame_ms, began) : 0;
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-frame game=tk1 platform=amiga-v36 phase=entrance-door frame=%u/%u "
                         "step-pixels=%u vblanks=2 wait-ms=%u\n",
                         (unsigned)frame, (unsigned)r.door_frames, (unsigned)r.door_step_pixels, (unsigned)wait);
        }
        if (wait && m11_delay_ms_with_intro_event_pump(wait)) return -1;
    }
    return 1;
}
