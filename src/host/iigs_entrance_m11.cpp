/*
 * Plays the tk1 entrance screen of the Apple IIGS edition: closed doors, a wait for enter or quit,
 * then the doors opening over a rendered corridor. The entry point at the end identifies the
 * selected edition and its installation before it hands over to the player. Pictures come from the
 * view's asset loader and colours from the installation metadata held in the view. One composed
 * background and one palette serve the whole sequence, and each frame is built in the render
 * module's framebuffer before it is presented.
 */
#include "host/iigs_entrance_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "tk1/startup/entrance_compat.h"
#include "host/entrance_waits_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/compositor/tk1/iigs_first_world_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "host/title_players_m11.h"
#include "shared/formats/tk1_iigs_installation.h"

namespace {

constexpr int32_t k_width = 320;
constexpr int32_t k_height = 200;
constexpr size_t k_frame_size = (size_t)k_width * k_height;
constexpr int32_t k_entrance_graphic = 4;
constexpr int32_t k_left_door_graphic = 2;
constexpr int32_t k_right_door_graphic = 3;
constexpr int32_t k_door_width = 128;
constexpr int32_t k_door_height = 161;
constexpr int k_switch_sound = 1;
constexpr int k_door_sound = 2;
constexpr uint32_t k_pause_after_switch_ms = 400;
// The program's interface palette and its brightest dungeon palette.
constexpr int k_interface_palette = 2;
constexpr int k_dungeon_palette = 3;

bool debug() { return g_m11_debug_startup_detail != 0; }

// The size must match exactly because the code below copies and composites with fixed dimensions;
// a picture of another size counts as missing. The result is borrowed from the loader and is not
// freed here.
const M11Picture *load(M11GameView *view, int32_t graphic, int32_t width, int32_t height) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels || p->width != width || p->height != height) return nullptr;
    return p;
}

EntrancePicture picture_of(const M11Picture *p) { return EntrancePicture{p->pixels, p->width, p->height}; }

// The palette is set before the pixels go out, and a palette failure skips the present. Returns 1
// only when both succeed.
int present(const uint8_t *framebuffer, const uint8_t rgb4[768]) {
    return M11_Render_SetIndexedPaletteRgb4(rgb4) == M11_RENDER_OK &&
                   M11_Render_PresentIndexed(framebuffer, k_width, k_height) == M11_RENDER_OK
               ? 1
               : 0;
}

}  // namespace

// Spreads two rows of 16 colours over 256 entries of three 4-bit values each. A null view leaves
// the whole palette zero.
void m11_tk1_iigs_entrance_palette(const M11GameView *view, uint8_t rgb4[768]) {
    std::memset(rgb4, 0, 768);
    if (!view) return;
    const Tk1IigsMetadata &m = view->tk1_iigs.installation.metadata;
    for (int n = 0; n < 256; ++n) {
        // Bit 4 of the index picks the row and the low four bits the colour, so the pattern
        // repeats every 32 entries: 5 is interface colour 5, 19 is dungeon colour 3 and 37 is
        // interface colour 5 again. A word 0x0F80 splits into 15, 8 and 0.
        const uint16_t *row = (n & 16) ? m.palettes[k_dungeon_palette] : m.palettes[k_interface_palette];
        // The metadata keeps the program's words as their little-endian bytes.
        const uint16_t c = gk_le16(reinterpret_cast<const uint8_t *>(&row[n & 15]));
        rgb4[3 * n + 0] = (uint8_t)((c >> 8) & 15);
        rgb4[3 * n + 1] = (uint8_t)((c >> 4) & 15);
        rgb4[3 * n + 2] = (uint8_t)(c & 15);
    }
}

// Returns 1 once the doors are open, 2 when the player quits and 0 when a picture, a frame or a
// wait fails. The framebuffer must hold at least 320 by 200 bytes. The version and graphics path
// only feed the debug line.
int m11_tk1_iigs_entrance_play(M11GameView *view, int32_t version, const char *graphics_path) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!view || !fb || !view->asset_loader_bound) return 0;
    const M11Picture *entrance = load(view, k_entrance_graphic, k_width, k_height);
    const M11Picture *left = load(view, k_left_door_graphic, k_door_width, k_door_height);
    const M11Picture *right = load(view, k_right_door_graphic, k_door_width, k_door_height);
    if (!entrance || !left || !right) return 0;
    std::vector<uint8_t> corridor(k_frame_size, 0);
    if (!M11_GameView_RenderTk1IigsEntranceC255(view, corridor.data(), corridor.size(), k_width)) return 0;
    // The entrance with the corridor in its view: what the opening doors
    // uncover.
    std::vector<uint8_t> base(entrance->pixels, entrance->pixels + k_frame_size);
    for (int32_t y = 0; y < M11_IIGS_VIEW_HEIGHT; ++y) {
        // The corridor was rendered from row 0 of its own buffer, so each row moves down by
        // M11_IIGS_VIEW_TOP. Only the view's width is copied, which keeps the entrance pixels to
        // its right.
        std::memcpy(base.data() + (size_t)(M11_IIGS_VIEW_TOP + y) * k_width, corridor.data() + (size_t)y * k_width,
                    M11_IIGS_VIEW_WIDTH);
    }
    // The closed doors are drawn on the framebuffer only. The base picture stays without them,
    // because the opening frames need what lies behind the doors.
    std::memcpy(fb, base.data(), k_frame_size);
    if (!m11_draw_entrance_closed_doors_asset(view, fb)) return 0;

    uint8_t palette[768];
    m11_tk1_iigs_entrance_palette(view, palette);
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);
    if (!present(fb, palette)) return 0;
    m11_capture_tk1_startup_presented("iigs-entrance-closed");
    if (debug()) {
        std::fputs("glimmerak: startup-source-frame game=tk1 platform=apple-iigs phase=entrance-f0441 state=closed "
                   "input=mouse-only viewport=f0439-c255 source=F0441+C004+C002+C003\n",
                   stderr);
    }
    // The edition has neither credits nor a resume on this screen: only
    // entering or quitting ends the wait.
    int command;
    do {
        command = m11_wait_for_corvex_entrance_command(0, 1);
    } while (command != ENTRANCE_PATH_ENTER && command != ENTRANCE_PATH_QUIT);
    if (command == ENTRANCE_PATH_QUIT) return 2;

    m11_audio_emit_source_sound(view, k_switch_sound, 0);
    // The doors stay shut for 400 ms after the switch sound. A nonzero result from this wait ends
    // the entrance as a quit.
    if (m11_delay_ms_with_intro_event_pump(k_pause_after_switch_ms)) return 2;
    // The doors are paced from the moment they start to move, one 60 Hz
    // blank a step, pauses for a lost focus excluded.
    const uint64_t start = m11_intro_time_ms();
    // The pictures are only pointed to, so base and the loader's pictures must stay alive until
    // the last door step.
    const EntranceDoorFramePictures pictures{picture_of(entrance), EntrancePicture{base.data(), k_width, k_height},
                                             picture_of(left), picture_of(right)};
    const int32_t steps = ENTRANCE_Compat_GetDoorAnimationStepCount();
    // Steps count from 1 up to and including the step count; a step that cannot be looked up or
    // composited ends the entrance as a failure.
    for (int32_t i = 1; i <= steps; ++i) {
        EntranceDoorAnimationStep step;
        if (!ENTRANCE_Compat_GetDoorAnimationStep(i, &step) ||
            !ENTRANCE_Compat_CompositeDoorOpeningFrame(fb, k_width, k_height, &pictures, &step)) {
            return 0;
        }
        if (step.rattle) m11_audio_emit_source_sound(view, k_door_sound, 0);
        if (!present(fb, palette)) return 0;
        if (i == 16) m11_capture_tk1_startup_presented("iigs-entrance-door-16");
        if (debug() && (i == 1 || i == 16 || i == steps)) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-frame game=tk1 platform=apple-iigs phase=entrance-door "
                         "frame=%u/%u source-vblanks=1\n",
                         (unsigned)i, (unsigned)steps);
        }
        int quit = 0;
        // Each deadline is computed from the start time and not from the previous frame, so
        // rounding does not add up: steps 1, 2 and 3 end 17, 33 and 50 ms after the start. A
        // nonzero wait result is a quit if the flag was set and a failure otherwise.
        if (m11_wait_for_intro_active_tick(start + (1000u * (uint64_t)i + 30u) / 60u, &quit)) return quit ? 2 : 0;
    }
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-f0441-authenticated-handoff game=tk1 platform=apple-iigs version=%d "
                     "graphics=%s input=mouse-only doors=%d\n",
                     (int)version, graphics_path ? graphics_path : "", (int)steps);
    }
    return 1;
}

// Returns 1 without playing when the selection is not the IIGS edition, and -1 when a boot probe
// or the environment variable suppresses the entrance; both are decided before the view is looked
// at. A failed lookup gives 0, and otherwise the player's own result is passed on.
int m11_play_tk1_iigs_entrance_f0441(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view,
                                     int boot_probe) {
    if (!m11_selected_tk1_is_iigs(menu, entry)) return 1;
    if (boot_probe || PLAT_getenv("GLIMMERAK_EXIT_AFTER_LAUNCH")) return -1;
    if (!view || !view->started) return 0;
    const int32_t index = m11_selected_tk1_launch_version_index(menu, entry);
    const M12AssetVersionStatus *v = index >= 0 ? M12_StartupMenu_AssetVersion(menu, "tk1", index) : nullptr;
    if (!v || !v->matched || !v->version_id) return 0;
    // The installation lookup wants the version as a number. Ids other than these two give 0 and
    // are refused.
    const int32_t version = std::strcmp(v->version_id, "iigs20-en") == 0   ? 20
                            : std::strcmp(v->version_id, "iigs21-en") == 0 ? 21
                                                                           : 0;
    if (!version) return 0;
    // This installation only supplies the graphics path and lives until the play call has
    // returned. The palette is read from the installation already held in the view.
    auto installation = std::make_unique<Tk1IigsInstallation>();
    if (tk1_v1_iigs_installation_find(v->matched_path, (uint32_t)version, installation.get()) != 1) return 0;
    return m11_tk1_iigs_entrance_play(view, version, installation->graphics_path);
}
