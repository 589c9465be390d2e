/*
 * Plays the Amiga floppy title and prepares the receipts for the title and the entrance. Both
 * start from the graphics file and its "swoosh" companion; if that pair gives no receipt, two more
 * files are read and all four are tried together. The title then decodes one full-screen picture
 * and runs its strip, zoom and words from it into the renderer's framebuffer, with timings and
 * palettes taken from the receipt. Quit is reported through g_m11_startup_intro_quit_requested and
 * not through the return value. The entrance is not played here: its receipt is only converted for
 * the transition code.
 */
#include "host/amiga_startup_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_ascii.h"
#include "host/intro_media_finders_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/swoosh_player_m11.h"
#include "host/title_players_m11.h"
#include "shared/formats/tk1_amiga_graphics.h"

namespace {

constexpr int32_t k_width = 320;
constexpr int32_t k_height = 200;
// One byte a pixel, 64000 bytes.
constexpr size_t k_screen = (size_t)k_width * k_height;
constexpr uint32_t k_blank_ms = 20;
// The title's raster wait counts lines of the 312-line PAL frame.
constexpr uint32_t k_lines_per_blank = 312;

bool debug() { return g_m11_debug_startup_detail != 0; }

// A null never matches, not even another null.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The edition's files as read for a receipt; freed on every way out.
struct Files {
    // Each buffer has one owner, this struct, and a copy would free it twice; hand it on by
    // pointer. Buffers never read stay null, which free accepts.
    uint8_t *graphics = nullptr, *swoosh = nullptr, *dungeon = nullptr, *program = nullptr;
    size_t graphics_size = 0, swoosh_size = 0, dungeon_size = 0, program_size = 0;
    ~Files() {
        std::free(graphics);
        std::free(swoosh);
        std::free(dungeon);
        std::free(program);
    }
    // Lends the pointers without giving them up, so the result is good only while this Files
    // lives. The order differs from the fields above: swoosh goes last.
    Tk1V1AmigaStartupFiles four() const {
        return Tk1V1AmigaStartupFiles{graphics, graphics_size, dungeon, dungeon_size,
                                      program,  program_size,  swoosh,  swoosh_size};
    }
};

// The graphics file and its "swoosh" for the selected floppy edition whose
// file the view runs. Null when any check fails.
const M12AssetVersionStatus *read_files(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view,
                                        Files *files) {
    // The version must be one of the floppy editions, and the view must already be running its
    // graphics file; the path comparison ignores ASCII case.
    const M12AssetVersionStatus *v = m11_tk1_amiga_floppy_title_version(menu, entry);
    if (!v || !view || !view->asset_loader_bound) return nullptr;
    const char *graphics_path = m11_launch_current_services()->tk1_graphics_path(view);
    if (!graphics_path || !graphics_path[0] ||
        !gk_ascii_equal_nocase(graphics_path, v->matched_path))
        return nullptr;
    char swoosh_path[1024];
    // If the swoosh fails after the graphics were read, the graphics stay in files and go with its
    // destructor.
    if (!m11_tk1_amiga_sibling_path(v, "swoosh", swoosh_path) ||
        !asset_read_path_alloc(v->matched_path, &files->graphics, &files->graphics_size) ||
        !asset_read_path_alloc(swoosh_path, &files->swoosh, &files->swoosh_size)) {
        return nullptr;
    }
    return v;
}

// The German 2.2 edition's companions, read only when the pair alone was
// not known.
bool read_companions(const M12AssetVersionStatus *v, Files *files) {
    // Fills dungeon and program, completing the set that four() hands out.
    return m11_tk1_amiga_read_startup_companions(v, &files->dungeon, &files->dungeon_size, &files->program,
                                                 &files->program_size) != 0;
}

int present(const uint16_t palette[16], uint8_t *fb) { return m11_tk1_amiga_present_title_palette(palette, fb); }

// A fade that ends the title when it does not finish.
bool fade(const uint16_t from[16], const uint16_t to[16], uint8_t *fb, uint32_t *count) {
    // A fade can stop without a quit, so the global flag is raised only when quit was reported.
    // The caller sees false in both cases.
    int quit = 0;
    if (!m11_tk1_amiga_fade_title_palette(from, to, fb, &quit)) {
        if (quit) g_m11_startup_intro_quit_requested = 1;
        return false;
    }
    // Only completed fades are counted.
    ++*count;
    return true;
}

// A wait that ends the title when it is interrupted.
bool wait(uint32_t ms) { return m11_delay_ms_with_intro_event_pump(ms) == 0; }

}  // namespace

// Used for log text. Null and ids not named here fall through to the last label, so "amiga20-fr"
// gives "amiga-v20".
const char *m11_tk1_amiga_platform_label(const M12AssetVersionStatus *version) {
    if (version && same(version->version_id, "amiga-demo-en")) return "amiga-demo";
    if (version && same(version->version_id, "amiga21-en")) return "amiga-v21";
    return "amiga-v20";
}

// Returns the selected version only if it was matched on disk, its path lacks "[HD]" and its id is
// in the list below; otherwise null.
const M12AssetVersionStatus *m11_tk1_amiga_floppy_title_version(const M12StartupMenu *menu,
                                                                 const M12LauncherEntry *entry) {
    if (!menu || !entry || !m11_selected_tk1_is_amiga(menu, entry)) return nullptr;
    const int32_t index = m11_selected_tk1_launch_version_index(menu, entry);
    const M12AssetVersionStatus *v =
        index >= 0 ? M12_StartupMenu_AssetVersion(const_cast<M12StartupMenu *>(menu), "tk1", index) : nullptr;
    if (!v || !v->matched || std::strstr(v->matched_path, "[HD]")) return nullptr;
    static const char *const k_versions[] = {"amiga20-en", "amiga20-fr", "amiga20-de", "amiga21-en",
                                             "amiga-demo-en"};
    for (const char *id : k_versions) {
        if (same(v->version_id, id)) return v;
    }
    return nullptr;
}

// picture must hold 320x200 bytes. Returns 1 when the title ran to its end and 0 when it failed,
// was skipped or was quit; the caller tells these apart by the skip scope and the quit flag.
int m11_play_tk1_amiga_title_zoom(const Tk1V1AmigaTitleReceipt *receipt, const uint8_t *picture,
                                  const char *platform, uint32_t *fades) {
    // Stays 0 unless the title finishes.
    if (fades) *fades = 0;
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!receipt || !receipt->valid || !picture || !fb) return 0;
    const Tk1V1AmigaTitleReceipt &r = *receipt;
    // Four palettes: 0 is the ground between parts, 1 shows the strip, 2 the zoom and 3 the
    // finished title with its words.
    const uint16_t(&p)[4][16] = r.palettes;
    const uint64_t started = m11_intro_time_ms();
    uint32_t count = 0;
    // Both modes are switched off for the title and are not switched on again here.
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);

    // The swoosh's picture, when it left its colours, fades out first.
    const bool from_swoosh = g_m11_tk1_amiga_swsh_palette_valid != 0;
    if (from_swoosh) {
        // The framebuffer is left alone in this branch, because it has to hold the swoosh's last
        // picture while the colours fade to palette 0.
        if (!present(g_m11_tk1_amiga_swsh_palette, fb) || !fade(g_m11_tk1_amiga_swsh_palette, p[0], fb, &count)) {
            return 0;
        }
    } else {
        std::memset(fb, 0, k_screen);
        if (!present(p[0], fb)) return 0;
    }

    // The presenter's strip fades in and out again on a cleared screen.
    if (!wait(k_blank_ms)) return 0;
    std::memset(fb, 0, k_screen);
    if (!present(p[0], fb)) return 0;
    // Copied after the present, so the strip first appears with the fade below. The receipt's rows
    // must keep both ranges inside the 200-row buffers.
    std::memcpy(fb + (size_t)r.strip_dest_row * k_width, picture + (size_t)r.strip_source_row * k_width,
                (size_t)r.strip_rows * k_width);
    if (!fade(p[0], p[1], fb, &count) || !fade(p[1], p[0], fb, &count)) return 0;
    if (!wait(k_blank_ms)) return 0;
    std::memset(fb, 0, k_screen);
    if (!present(p[0], fb) || !fade(p[0], p[2], fb, &count)) return 0;

    // The logo grows from the centre, one step a blank after the start wait.
    const uint64_t zoom_began = m11_intro_time_ms();
    uint64_t deadline = zoom_began + (uint64_t)r.delay * k_blank_ms +
                        ((uint64_t)r.raster_line * k_blank_ms + k_lines_per_blank - 1) / k_lines_per_blank;
    bool quit_injected = false;
    for (uint32_t step = 0; step < TK1_AMIGA_TITLE_ZOOM_STEPS; ++step) {
        Tk1V1AmigaTitleZoomStep z{};
        if (!tk1_v1_amiga_title_f0437_zoom_step(&r, step, &z)) return 0;
        int quit = 0;
        // A stop without quit, such as a skip, also returns 0 but leaves the quit flag alone.
        if (m11_wait_for_intro_active_tick(deadline, &quit)) {
            if (quit) g_m11_startup_intro_quit_requested = 1;
            return 0;
        }
        const uint64_t present_start = m11_intro_time_ms();
        // Nearest-pixel scaling from the picture's top left corner. With height 50 and
        // source_height 100, row 10 reads source row 20 and the last row, 49, reads 98, so the
        // source range is never passed. The framebuffer is not cleared between steps, so each
        // rectangle has to cover the one before.
        for (int32_t y = 0; y < z.height; ++y) {
            const uint8_t *src = picture + (size_t)(y * z.source_height / z.height) * k_width;
            uint8_t *dst = fb + (size_t)(z.y + y) * k_width + (size_t)z.x;
            for (int32_t x = 0; x < z.width; ++x) dst[x] = src[x * z.source_width / z.width];
        }
        if (!present(p[2], fb)) return 0;
        const uint64_t present_return = m11_intro_time_ms();
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-vsync game=tk1 platform=amiga phase=title-zoom-vsync step=%u/%u "
                         "source-deadline-ms=%llu present-start-ms=%llu present-return-ms=%llu present-ms=%llu\n",
                         (unsigned)(step + 1), (unsigned)TK1_AMIGA_TITLE_ZOOM_STEPS, (unsigned long long)deadline,
                         (unsigned long long)present_start, (unsigned long long)present_return,
                         (unsigned long long)(present_return - present_start));
        }
        // Test hook that needs both variables, the second exactly "1". The event is pushed once,
        // after a frame has been presented, for a later wait to pick up.
        if (!quit_injected && PLAT_getenv("GLIMMERAK_AUTOTEST")) {
            const char *v = PLAT_getenv("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME");
            if (v && std::strcmp(v, "1") == 0) {
                quit_injected = true;
                PLAT_Event e{};
                e.type = PLAT_EVENT_QUIT;
                PLAT_PushEvent(&e);
                std::fputs("AUTOTEST: TK1 Amiga title quit injected after first rendered frame\n", stdout);
            }
        }
        // Advanced from the previous deadline and not from the current time, so one slow present
        // does not push back the rest of the zoom.
        deadline += k_blank_ms;
    }

    // The logo holds, then the lower words come in under it.
    const uint64_t hold_began = m11_intro_time_ms();
    if (m11_delay_ms_with_intro_event_pump((uint32_t)r.words_extra[1] * k_blank_ms)) {
        // An interrupted hold counts as a quit only if neither the phase time limit nor a skip
        // explains it.
        if (!g_m11_phase_duration_expired && !m11_startup_skip_requested()) g_m11_startup_intro_quit_requested = 1;
        return 0;
    }
    if (!wait(k_blank_ms)) return 0;
    // The words lie in the picture directly below the logo's rows.
    const uint8_t *words = picture + (size_t)r.logo_rows * k_width;
    uint8_t *words_to = fb + (size_t)r.words_dest_row * k_width;
    for (size_t i = 0; i < (size_t)r.words_rows * k_width; ++i) {
        // Colour 0 is transparent here, so whatever is already on screen shows between the
        // letters.
        if (words[i]) words_to[i] = words[i];
    }
    if (!wait(k_blank_ms)) return 0;
    const uint64_t final_began = m11_intro_time_ms();
    // The words were copied without a present and first appear as this fade runs.
    if (!fade(p[2], p[3], fb, &count) || !present(p[3], fb)) return 0;
    // Four fades for a full run, or five when the swoosh's picture was faded out first.
    if (fades) *fades = count;
    if (debug()) {
        const uint64_t now = m11_intro_time_ms();
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=%s phase=title-f0437 frames=%u "
                     "palette-fades=%u source=%s graphics=%s zoom-elapsed-ms=%llu hold-elapsed-ms=%llu "
                     "final-fade-elapsed-ms=%llu total-elapsed-ms=%llu\n",
                     platform ? platform : "amiga-v20", (unsigned)TK1_AMIGA_TITLE_ZOOM_STEPS, (unsigned)count,
                     r.swoosh_md5, r.graphics_md5, (unsigned long long)(hold_began - zoom_began),
                     (unsigned long long)(final_began - hold_began), (unsigned long long)(now - final_began),
                     (unsigned long long)(now - started));
    }
    return 1;
}

// Returns 1 when the title was played or skipped, 0 when the media did not fit, a step failed or
// the user quit.
int m11_play_tk1_amiga_title(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view) {
    Files files;
    const M12AssetVersionStatus *v = read_files(menu, entry, view, &files);
    if (!v) return 0;
    Tk1V1AmigaTitleReceipt receipt{};
    if (!tk1_v1_amiga_title_f0437_receipt(files.graphics, files.graphics_size, files.swoosh, files.swoosh_size,
                                          &receipt)) {
        // The companions are read only after the pair failed, so the other editions do not need
        // those files.
        if (!read_companions(v, &files)) return 0;
        const Tk1V1AmigaStartupFiles all = files.four();
        if (!tk1_v1_amiga_title_f0437_receipt_for_startup(&all, &receipt)) return 0;
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-media-authenticated game=tk1 edition=amiga22-de tuple=a22g-four-files "
                         "phase=title source=%s\n",
                         v->matched_path);
        }
    }
    std::vector<uint8_t> picture(k_screen, 0);
    uint16_t w = 0, h = 0;
    // The zoom indexes rows by a fixed width of 320, so a picture of another size is refused even
    // if it decodes.
    if (!tk1_v1_amiga_graphics_decode(files.graphics, files.graphics_size, receipt.graphic, picture.data(),
                                      picture.size(), &w, &h) ||
        w != k_width || h != k_height) {
        return 0;
    }
    // Has to exist before the zoom starts, and is asked afterwards whether a skip cut it short.
    const M11StartupSkipScope skipping;
    const int played = m11_play_tk1_amiga_title_zoom(&receipt, picture.data(), m11_tk1_amiga_platform_label(v), nullptr);
    // A 0 without a skip is a real failure or a quit and is passed on.
    if (played || !skipping.skipped()) return played;
    // Escape skips the zoom: the entrance follows, in its own palette.
    if (debug()) std::fputs("glimmerak: startup-source-skip game=tk1 platform=amiga phase=title-f0437 reason=escape\n", stderr);
    return 1;
}

// Clears out first, then tries the same two stages as the title: the pair, then all four files.
// The files are freed on return, whichever stage decided.
int m11_tk1_amiga_entrance_receipt_if_selected(M12StartupMenu *menu, const M12LauncherEntry *entry,
                                               M11GameView *view, Tk1V1AmigaEntranceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaEntranceReceipt{};
    Files files;
    const M12AssetVersionStatus *v = read_files(menu, entry, view, &files);
    if (!v) return 0;
    if (tk1_v1_amiga_entrance_f0441_receipt(files.graphics, files.graphics_size, files.swoosh, files.swoosh_size,
                                            out)) {
        return 1;
    }
    if (!read_companions(v, &files)) return 0;
    const Tk1V1AmigaStartupFiles all = files.four();
    if (!tk1_v1_amiga_entrance_f0441_receipt_for_startup(&all, out)) return 0;
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-media-authenticated game=tk1 edition=amiga22-de tuple=a22g-four-files "
                     "phase=entrance source=%s\n",
                     v->matched_path);
    }
    return 1;
}

// Converts a receipt for the entrance transition. A missing or invalid receipt leaves out cleared
// with valid at 0, which is the field to test before using the rest.
void m11_tk1_amiga_entrance_for_transition(const Tk1V1AmigaEntranceReceipt *receipt, M11Tk1AmigaEntrance *out) {
    if (!out) return;
    *out = M11Tk1AmigaEntrance{};
    if (!receipt || !receipt->valid) return;
    out->valid = 1;
    out->door_steps = receipt->door_steps;
    out->door_step_pixels = receipt->door_step_pixels;
    out->credits_allowed = 1;
    out->hold_blanks = receipt->blanks_after_switch;
    // The size is taken from the destination, so both palettes must keep the same layout.
    std::memcpy(out->palette, receipt->palette, sizeof out->palette);
}
