/*
 * Plays the start-up titles of several platform editions: the animated TITLE file, the zoomed
 * title picture from the graphics file, the Apple IIGS title and the FM Towns title, with palette
 * fades and presents for the Amiga start-up. The players draw into the shared render framebuffer,
 * install or name a palette, present, then wait while quit and skip requests are watched. They
 * answer 1 to go on, 0 for not played or failed, and -1 for a quit or a broken-off wait. The skip
 * scopes of the later players turn a play broken off by Escape into a 1.
 */
#include "host/title_players_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/media/asset_vpath.h"
#include "deps/deps_sha256.h"
#include "shared/core/fsp_paths.h"
#include "host/intro_media_finders_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/present_m11.h"
#include "shared/video/presentation_modes_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "shared/video/screenshot_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "shared/formats/tk1_dos_pc34_files.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/startup/tk1_amiga_entrance.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_iigs_installation.h"
#include "tk1/startup/tk1_intro_media.h"
#include "tk1/startup/tk1_startup_handoff.h"
#include "tk1/startup/tk1_title_sequence.h"

namespace {

// Gates the probe, frame and timing lines on stderr. The outright rejections of the graphics-file
// and IIGS titles do not ask it and are printed at any log level.
bool debug() { return g_m11_debug_startup_detail != 0; }

bool ends_with_zip(const char *path) {
    // The length test must come first: with a path under four characters, path + n - 4 would point
    // before the start of the string.
    const size_t n = std::strlen(path);
    return n >= 4 && veskar_v1_track02_media_ieq(path + n - 4, ".zip");
}

// The TITLE candidates of an edition whose runtime folder is `root`.
std::vector<std::string> title_candidates(const M12AssetVersionStatus *v, const char *root) {
    // The order of this list is the order of trial, and read_matching_title stops at the first
    // file whose fingerprint fits. The more exact place therefore goes in first.
    std::vector<std::string> out;
    if (ends_with_zip(root)) {
        // The graphics as "<archive>::.../DATA/GRAPHICS.DAT": TITLE sits in
        // the folder above DATA inside the same archive.
        const char *sep = std::strstr(v->matched_path, "::");
        // With "tk.zip::Game/DATA/GRAPHICS.DAT" the archive is "tk.zip", the file "GRAPHICS.DAT"
        // and the folder "Game/DATA". Its last part is "DATA", so the candidate becomes
        // "tk.zip::Game/TITLE". A matched path without "::" leaves just the candidate at the
        // archive's root.
        if (sep) {
            const std::string archive(v->matched_path, sep);
            std::string member = sep + 2;
            const size_t last = member.find_last_of('/');
            const std::string file = last == std::string::npos ? member : member.substr(last + 1);
            const std::string folder = last == std::string::npos ? "" : member.substr(0, last);
            const size_t up = folder.find_last_of('/');
            const std::string data = up == std::string::npos ? folder : folder.substr(up + 1);
            if (!folder.empty() && veskar_v1_track02_media_ieq(file.c_str(), "GRAPHICS.DAT") &&
                veskar_v1_track02_media_ieq(data.c_str(), "DATA")) {
                // A DATA folder at the archive's root has no folder above
                // it but the root, which the next candidate names.
                if (up != std::string::npos) out.push_back(archive + "::" + folder.substr(0, up) + "/TITLE");
            }
        }
        // Added for any zip, whether or not the matched path gave a candidate, so the list is
        // never empty for an archive.
        out.push_back(std::string(root) + "::TITLE");
        return out;
    }
    char companion[1024];
    // A loose installation gives at most one candidate. When the companion cannot be named the
    // list stays empty, and the player leaves without touching the screen.
    if (m11_tk1_i34e_loose_companion_path(v, "TITLE", companion)) out.push_back(companion);
    return out;
}

// Owns a buffer that must come from the C allocator, since the destructor calls free. A copy would
// free the same bytes twice, so it is handed on by pointer.
struct TitleFile {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~TitleFile() { std::free(bytes); }
};

// Walks the candidates until one can be read and has the expected size and SHA-256. On false, t
// may still hold the bytes of the last rejected file, so the return value and not the pointer
// tells whether there is a title.
bool read_matching_title(const std::vector<std::string> &candidates, TitleFile *t) {
    for (const std::string &c : candidates) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-probe game=tk1 platform=pc34 phase=anim-title file=%s\n", c.c_str());
        // Drops what the previous round read and rejected. The pointer is cleared as well, so that
        // a failed read below leaves nothing for the destructor to free a second time.
        std::free(t->bytes);
        t->bytes = nullptr;
        t->size = 0;
        if (!asset_read_path_alloc(c.c_str(), &t->bytes, &t->size)) continue;
        uint8_t digest[32];
        // A name alone is not enough: size and digest must both fit before the bytes reach the
        // animation decoder. A mismatch moves on to the next candidate and does not end the
        // search.
        if (!deps_sha256_buffer(t->bytes, t->size, digest) ||
            !tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", t->size, digest)) {
            if (debug()) {
                std::fprintf(stderr,
                             "glimmerak: startup-source-reject game=tk1 platform=pc34 phase=anim-title bytes=%zu "
                             "reason=fingerprint-mismatch\n",
                             t->size);
            }
            continue;
        }
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-ready game=tk1 platform=pc34 phase=anim-title bytes=%zu\n", t->size);
        return true;
    }
    return false;
}

// Polls the queue: -1 a quit; 1 a key press (its event in *key); 0 else.
// Mouse presses are reported through `on_click`.
struct Polled {
    // The flags gather everything found in one drain of the queue, so several can be set at once.
    // The callers test quit first, which lets it win over a key pressed in the same millisecond.
    int quit = 0;
    int key = 0;
    int escape = 0;
    // The first key press of the drain, kept for the log lines. Escape may have been a later press
    // in the same drain, so this event need not be the Escape that set the flag.
    PLAT_Event key_event{};
    int click = 0;
    int button = 0;
};
Polled poll_title_events() {
    Polled p;
    PLAT_Event e;
    // The queue is emptied completely, even after a quit, so no event of this drain is left over
    // for the next call.
    while (PLAT_PollEvent(&e)) {
        switch (e.type) {
            case PLAT_EVENT_QUIT:
            case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
                p.quit = 1;
                break;
            case PLAT_EVENT_WINDOW_RESIZED:
                // These loops take events straight from the queue, so a resize has to be passed on
                // here or the renderer would not hear of it from them.
                M11_Render_HandleResize(e.data1, e.data2);
                break;
            case PLAT_EVENT_KEY_DOWN:
                if (!p.key) p.key_event = e;
                p.key = 1;
                // Auto-repeat is left out: an Escape still held down from an earlier screen counts
                // as a key, but does not skip the title.
                if (e.key == PLAT_KEY_ESCAPE && !e.repeat) p.escape = 1;
                break;
            case PLAT_EVENT_MOUSE_BUTTON_DOWN:
                p.click = 1;
                p.button = e.button;
                break;
            default:
                break;
        }
    }
    return p;
}

// Fires once for each done flag, and needs both GLIMMERAK_AUTOTEST to be present and the named
// variable to be exactly "1". The flag is set just when it fires, so an unset variable leaves it
// untouched.
bool autotest_once(const char *name, bool *done) {
    if (*done || !PLAT_getenv("GLIMMERAK_AUTOTEST")) return false;
    const char *v = PLAT_getenv(name);
    if (!v || std::strcmp(v, "1") != 0) return false;
    *done = true;
    return true;
}

// Shows one frame of the animation. ok is only ever lowered here, so the caller must set it to
// true beforehand.
void present_frame(const uint8_t (*palette)[3], const uint8_t *pixels, bool *ok) {
    uint8_t pal[768] = {};
    // The frame brings 16 colours of three bytes each, and colour 5 lands at bytes 15 to 17. The
    // other 240 entries stay black, so pixel values above 15 would not be seen.
    for (int i = 0; i < 16; ++i) std::memcpy(pal + 3 * i, palette[i], 3);
    uint8_t *fb = M11_Render_GetFramebuffer();
    // The palette is installed before the pixels are copied and presented. The other way round,
    // the new picture could appear for a moment in the previous frame's colours.
    if (!fb || M11_Render_SetIndexedPaletteRgb6(pal) != M11_RENDER_OK) {
        *ok = false;
        return;
    }
    std::memcpy(fb, pixels, V1_TITLE_PIXELS);
    if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) *ok = false;
}

}  // namespace

// Answers 1 when the title ran, was broken off by a key or was skipped, 0 when it is not available
// or a present failed, and -1 for a quit, a broken-off wait or a decoder error.
int m11_play_tk1_i34e_title_anim_if_available(M12StartupMenu *menu, const M12AssetVersionStatus *v) {
    if (!menu || !v || !v->matched || !v->version_id || std::strcmp(v->version_id, "pc34-en") != 0) return 0;
    char root[1024];
    if (!M12_AssetStatus_ResolveRuntimeDataDirForVersion(&menu->asset_status, "tk1", v->version_id, root,
                                                         sizeof root)) {
        if (debug()) {
            std::fputs("glimmerak: startup-source-skip game=tk1 platform=pc34 phase=anim-title "
                       "reason=runtime-data-dir-unresolved\n",
                       stderr);
        }
        return 0;
    }
    if (debug()) std::fprintf(stderr, "glimmerak: startup-source-probe game=tk1 platform=pc34 phase=anim-title root=%s\n", root);
    const std::vector<std::string> candidates = title_candidates(v, root);
    TitleFile file;
    // Everything up to the framebuffer request below is preparation: a missing or unfitting file
    // returns 0 with the screen as it was, since the dissolve has not begun.
    if (candidates.empty() || !read_matching_title(candidates, &file)) return 0;
    Tk1V1TitleAnimPlayer *player = new Tk1V1TitleAnimPlayer;
    // Until the owner below exists, a failed init has to delete the player by hand.
    if (!tk1_v1_i34e_title_anim_pc34_init(player, file.bytes, file.size)) {
        delete player;
        return 0;
    }
    struct Owned {
        Tk1V1TitleAnimPlayer *p;
        // Covers the many returns from here on. It is declared after the file, so the player is
        // destroyed first and the file's bytes outlive it.
        ~Owned() { delete p; }
    } owned{player};

    // The dissolve of what is on screen now, one step of 1,024 positions a
    // 70 Hz frame.
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return 0;
    Tk1V1TitleErase erase;
    tk1_v1_i34e_title_erase_pc34_init(&erase);
    const uint64_t erase_start = m11_intro_time_ms();
    uint32_t erase_frames = 0;
    // The step gives 1 while positions remain, 0 when the dissolve is finished and a negative
    // value on an error. r is tested after the body, so the last step is presented and waited for
    // too.
    for (int r = 1; r == 1;) {
        r = tk1_v1_i34e_title_erase_pc34_step(&erase, fb, V1_TITLE_PIXELS, 1024);
        if (r < 0) return -1;
        if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) return 0;
        ++erase_frames;
        // Rounded up to a whole millisecond: frame 1 is due after 15 ms, frame 2 after 29, frame 3
        // after 43 and frame 70 after exactly 1000. Counting from the start and not from the
        // previous frame keeps the rounding from adding up.
        const uint64_t due = erase_start + (erase_frames * 1000ull + 69) / 70;
        // A frame that is already late skips this loop and with it the polling, so events then
        // stay in the queue until a later wait.
        while (m11_intro_time_ms() < due && !g_m11_intro_delay_fast_forward) {
            // A phase that has run out, or a focus wait that is broken off, ends the title like a
            // quit, but without raising the quit flag.
            if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return -1;
            const Polled p = poll_title_events();
            if (p.quit) {
                g_m11_startup_intro_quit_requested = 1;
                return -1;
            }
            // Escape skips the whole title: the selector follows.
            if (p.escape) {
                if (debug()) {
                    std::fputs("glimmerak: startup-source-skip game=tk1 platform=pc34 phase=anim-title "
                               "reason=escape\n",
                               stderr);
                }
                // Counts as played. The animation never starts, and the half-dissolved picture is
                // still in the framebuffer when the caller goes on.
                return 1;
            }
            PLAT_Delay(1);
        }
    }
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=pc34 phase=anim-title-erase pixels=%u "
                     "frames=%u elapsed-ms=%llu modeled-vblank-hz=%u\n",
                     erase.cleared, erase_frames, (unsigned long long)(m11_intro_time_ms() - erase_start), 70u);
    }
    uint8_t black[768] = {};
    M11_Render_SetIndexedPaletteRgb6(black);
    // Leaves a black screen between the dissolve and the first animation frame, which brings its
    // own palette.
    std::memset(fb, 0, V1_TITLE_PIXELS);
    if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) return 0;

    uint32_t shown = 0;
    // Running total of the source's own delay units. It feeds the log lines only; the waiting goes
    // by the deadline of each frame.
    uint64_t units = 0;
    bool key_done = false, quit_done = false, mouse_done = false, broke_off = false;
    Tk1V1TitleAnimFrame f{};
    int r = 0;
    // The step gives 1 with a frame, 0 at the end and a negative value on an error. broke_off is
    // tested first, so after a key the player is not advanced again and r keeps its 1.
    while (!broke_off && (r = tk1_v1_i34e_title_anim_pc34_step(player, &f)) == 1) {
        units += f.delay;
        // Worked out before the frame is drawn, so the time spent on copying and presenting comes
        // out of the frame's delay instead of being added to it.
        const int64_t deadline = tk1_v1_i34e_title_pc34_deadline_ms(erase_start, m11_intro_time_ms(), f.delay);
        // The deadline is cast to unsigned in the waits below. A negative value let through would
        // become an enormous time and the wait would not end.
        if (deadline < 0) return -1;
        bool ok = true;
        present_frame(f.palette, f.pixels, &ok);
        if (!ok) return 0;
        ++shown;
        // The test events go in after the first frame has really been presented, and before its
        // wait, whose first poll can then pick them up.
        if (shown == 1) {
            const uint32_t window = PLAT_GetWindowID(M11_Render_GetWindow());
            if (autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_KEY_AFTER_FRAME", &key_done)) {
                PLAT_Event e{};
                e.type = PLAT_EVENT_KEY_DOWN;
                e.window_id = window;
                // Not Escape, so the press is subject to the frame's break_flag like an ordinary
                // key.
                e.key = PLAT_KEY_SCANCODE_MASK | 79;  // Right
                e.scancode = 79;
                PLAT_PushEvent(&e);
                std::fputs("AUTOTEST: TK1 I34E title key injected after first rendered frame\n", stdout);
            }
            if (autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME", &quit_done)) {
                PLAT_Event e{};
                e.type = PLAT_EVENT_QUIT;
                PLAT_PushEvent(&e);
                std::fputs("AUTOTEST: TK1 I34E title quit injected after first rendered frame\n", stdout);
            }
            if (autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_MOUSE_AFTER_FRAME", &mouse_done)) {
                PLAT_Event e{};
                e.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
                e.window_id = window;
                e.button = 1;
                e.x = 100;
                e.y = 100;
                PLAT_PushEvent(&e);
                std::fputs("AUTOTEST: TK1 I34E title mouse click injected after first rendered frame\n", stdout);
            }
            std::fflush(stdout);
        }
        // The first pass runs even when the deadline has gone by or the intro is fast-forwarded.
        // Each frame thus polls the queue at least once, and a quit is noticed however short the
        // delay is.
        for (bool first = true; first || (m11_intro_time_ms() < (uint64_t)deadline && !g_m11_intro_delay_fast_forward);
             first = false) {
            if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return -1;
            const Polled p = poll_title_events();
            if (p.quit) {
                g_m11_startup_intro_quit_requested = 1;
                return -1;
            }
            // A click never ends this title; it is merely logged.
            if (p.click && debug()) {
                std::fprintf(stderr,
                             "glimmerak: startup-input-ignore game=tk1 phase=anim-title reason=source-keyboard-only "
                             "button=%u break-allowed=%u frame=%u\n",
                             (unsigned)p.button, (unsigned)f.break_flag, f.frame);
            }
            if (p.key) {
                // With break_flag 0, a press of Space is logged and dropped and the frame goes on
                // waiting. The same press on a frame with break_flag set ends the title, and a
                // fresh Escape ends it on either.
                const PLAT_Event &k = p.key_event;
                // Escape skips the title wherever it stands; the other keys
                // break it off only where the title lets them.
                if (f.break_flag || p.escape) {
                    if (p.escape && debug()) {
                        std::fputs("glimmerak: startup-source-skip game=tk1 platform=pc34 phase=anim-title "
                                   "reason=escape\n",
                                   stderr);
                    }
                    if (debug()) {
                        std::fprintf(stderr,
                                     "glimmerak: startup-source-abort game=tk1 platform=pc34 phase=anim-title "
                                     "event=%u window=%u timestamp=%llu key=%d scancode=%d repeat=%u frame=%u "
                                     "source-counter-units=%llu\n",
                                     k.type, k.window_id, (unsigned long long)k.timestamp_ns, k.key, k.scancode,
                                     (unsigned)k.repeat, f.frame, (unsigned long long)units);
                    }
                    // The break leaves just the wait loop, so the flag is needed to stop the frame
                    // loop as well.
                    broke_off = true;
                    break;
                }
                if (debug()) {
                    std::fprintf(stderr,
                                 "glimmerak: startup-input-ignore game=tk1 phase=anim-title "
                                 "reason=source-break-disabled event=%u window=%u timestamp=%llu key=%d scancode=%d "
                                 "repeat=%u frame=%u\n",
                                 k.type, k.window_id, (unsigned long long)k.timestamp_ns, k.key, k.scancode,
                                 (unsigned)k.repeat, f.frame);
                }
            }
            // The deadline is looked at again so that a frame whose time is up goes on without
            // another millisecond's sleep.
            if (m11_intro_time_ms() < (uint64_t)deadline && !g_m11_intro_delay_fast_forward) PLAT_Delay(1);
        }
    }
    if (r < 0) return -1;
    // The animation ended without giving a frame. That is reported as not played, although the
    // dissolve has already blackened the screen.
    if (shown == 0) return 0;
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=pc34 phase=anim-title frames=%u "
                     "source-counter-units=%llu elapsed-ms=%llu timing-model=ibmio-default-pit callback-decrement=3 "
                     "pit-input-hz=1193182 pit-divisor=65536\n",
                     shown, (unsigned long long)units, (unsigned long long)(m11_intro_time_ms() - erase_start));
        std::fputs("glimmerak: startup-source-held game=tk1 platform=pc34 phase=anim-title flags=-ah,-as "
                   "terminal-erase=0\n",
                   stderr);
    }
    // Nothing is cleared on the way out: the last frame and its palette stay up for whatever comes
    // next.
    return 1;
}

// Finds the edition chosen in the menu and leaves the test for the right one to the player. A
// missing menu or selection is answered with 0, the same as a title that is not available.
int m11_play_tk1_i34e_title_service(M12StartupMenu *menu, M11GameView *) {
    if (!menu) return 0;
    const int32_t index = m11_selected_launch_version_index(menu, "tk1");
    if (index < 0) return 0;
    return m11_play_tk1_i34e_title_anim_if_available(menu, M12_StartupMenu_AssetVersion(menu, "tk1", index));
}

// ------------------------------------------------------------ start-up presents

namespace {

// Number of the title picture in the graphics file, as the asset loader is asked for it.
constexpr int32_t k_title_graphic = 1;

// Relies on the order of the enum: the kinds that count here must all stand before
// M11_GAME_KIND_ZORVA.
bool tk1_kind(const M11GameView *view) { return view->kind < M11_GAME_KIND_ZORVA; }

// The presentation switches and the target size of a start-up frame.
void startup_target(M11GameView *view, int32_t *width, int32_t *height) {
    // Mode 0 turns both switches off. Mode 1 turns the modern one on, and the V2 one as well for
    // the kinds tk1_kind accepts. Any other mode turns on the modern one alone.
    const int32_t mode = view->presentation_mode;
    M11_Render_SetV2PresentationActive(mode == 1 && tk1_kind(view) ? 1 : 0);
    M11_Render_SetModernPresentationActive(mode != 0 ? 1 : 0);
    M11_GameView_PresentationTarget(mode, view->frame_width, view->frame_height, width, height);
}

}  // namespace

// Installs no palette, so the picture appears in the colours installed last. The palette must be
// set before this is called.
int m11_present_tk1_startup_base_palette(M11GameView *view, uint8_t *fb) {
    if (!view || !fb) return 0;
    // The target starts out as the title's own size, and startup_target may replace it according
    // to the mode.
    int32_t w = V1_TITLE_WIDTH, h = V1_TITLE_HEIGHT;
    startup_target(view, &w, &h);
    int rc;
    // Mode 2 goes through the EPX path whatever the target size. Otherwise an unchanged size takes
    // the plain present, and a different one is scaled from the same indexed pixels.
    if (view->presentation_mode == 2) {
        rc = M11_Render_PresentEpxIndexedToResolution(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h);
    } else if (w == (int32_t)V1_TITLE_WIDTH && h == (int32_t)V1_TITLE_HEIGHT) {
        rc = M11_Render_PresentIndexed(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT);
    } else {
        rc = M11_Render_PresentIndexedToResolution(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h);
    }
    return rc == M11_RENDER_OK ? 1 : 0;
}

int m11_present_tk1_startup_special_palette(M11GameView *view, uint8_t *fb, int palette) {
    // Negative numbers are refused, and that includes the -1 that a title command can carry. The
    // title loop tests for it before its early present, since a 0 from here would stop the
    // sequence.
    if (!view || !fb || palette < 0) return 0;
    int32_t w = V1_TITLE_WIDTH, h = V1_TITLE_HEIGHT;
    startup_target(view, &w, &h);
    int rc;
    if (view->presentation_mode == 2) {
        rc = M11_Render_PresentEpxIndexedToResolutionWithSpecialPalette(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h,
                                                                        palette);
    } else if (w == (int32_t)V1_TITLE_WIDTH && h == (int32_t)V1_TITLE_HEIGHT) {
        rc = M11_Render_PresentIndexedWithSpecialPalette(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, palette);
    } else {
        rc = M11_Render_PresentIndexedToResolutionWithSpecialPalette(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h,
                                                                     palette);
    }
    return rc == M11_RENDER_OK ? 1 : 0;
}

// Widens 16 Amiga colours of the form 0x0RGB to 6-bit components and blackens the other 240
// entries.
void m11_tk1_amiga_palette_rgb6(const uint16_t palette[16], uint8_t out768[768]) {
    std::memset(out768, 0, 768);
    for (int n = 0; n < 16; ++n) {
        for (int c = 0; c < 3; ++c) {
            // The shift is 8, 4 and 0 for red, green and blue. 0x0F80 gives the digits 15, 8 and
            // 0, which become 60 + 3 = 63, 32 + 2 = 34 and 0, so full strength reaches the top of
            // the 6-bit range.
            const int v = (palette[n] >> (8 - 4 * c)) & 15;
            out768[3 * n + c] = (uint8_t)(v * 4 + v / 4);
        }
    }
}

int m11_tk1_amiga_present_title_palette(const uint16_t palette[16], uint8_t *framebuffer) {
    if (!palette || !framebuffer) return 0;
    uint8_t rgb6[768];
    m11_tk1_amiga_palette_rgb6(palette, rgb6);
    // The present is attempted only after the palette went in, so a failed install leaves the old
    // picture standing.
    return M11_Render_SetIndexedPaletteRgb6(rgb6) == M11_RENDER_OK &&
                   M11_Render_PresentIndexed(framebuffer, V1_TITLE_WIDTH, V1_TITLE_HEIGHT) == M11_RENDER_OK
               ? 1
               : 0;
}

// Takes the picture from one palette to the other in eight steps, 20 ms apart. The pixels are not
// changed; each step presents the same framebuffer in new colours. A return of 0 may be a failure
// or a broken-off wait, and *quit tells whether a quit was the cause.
int m11_tk1_amiga_fade_title_palette(const uint16_t from[16], const uint16_t to[16], uint8_t *framebuffer,
                                     int *quit) {
    // Cleared before the arguments are checked, so the caller can read it after any return.
    if (quit) *quit = 0;
    if (!from || !to || !framebuffer) return 0;
    const Tk1V1AmigaPaletteRecord start{from, 16, 1, 1, 1}, target{to, 16, 1, 1, 1};
    Tk1V1AmigaPaletteFade fade{};
    if (!tk1_v1_amiga_palette_fade_begin(&fade, &start, &target)) return 0;
    const uint64_t began = m11_intro_time_ms();
    for (uint64_t n = 1; n <= 8; ++n) {
        int quit_seen = 0;
        // Step n waits for began + 20 n, which puts the first change at 20 ms and the last at 160
        // ms. The times are absolute, so a slow present shortens the next wait and does not
        // lengthen the fade.
        if (m11_wait_for_intro_active_tick(began + 20 * n, &quit_seen)) {
            if (quit) *quit = quit_seen;
            return 0;
        }
        Tk1V1AmigaPaletteFadeStep step{};
        if (!tk1_v1_amiga_palette_fade_step(&fade, &step) || !m11_tk1_amiga_present_title_palette(step.palette, framebuffer)) {
            return 0;
        }
    }
    return 1;
}

int m11_tk1_amiga_present_entrance_palette(M11GameView *view, const uint16_t palette[16], uint8_t *framebuffer) {
    if (!view || !palette || !framebuffer) return 0;
    const M11AssetLoader &loader = view->asset_loader;
    int installed;
    // A bound legacy big-endian loader gets all 256 entries filled by repeating the 16 colours, so
    // pixel 37 shows colour 5. Other sources get 16 entries and black after them.
    if (view->asset_loader_bound && loader.legacy && loader.legacy_big_endian) {
        // The Amiga pictures index their 16 colours whatever the bank.
        uint8_t rgb4[768];
        for (int i = 0; i < 256; ++i) {
            const uint16_t w = palette[i & 15];
            // The 4-bit digits go in unscaled because the Rgb4 call is used below: 0x0A5F gives
            // 10, 5 and 15.
            rgb4[3 * i + 0] = (uint8_t)((w >> 8) & 15);
            rgb4[3 * i + 1] = (uint8_t)((w >> 4) & 15);
            rgb4[3 * i + 2] = (uint8_t)(w & 15);
        }
        installed = M11_Render_SetIndexedPaletteRgb4(rgb4) == M11_RENDER_OK;
    } else {
        uint8_t rgb6[768];
        m11_tk1_amiga_palette_rgb6(palette, rgb6);
        installed = M11_Render_SetIndexedPaletteRgb6(rgb6) == M11_RENDER_OK;
    }
    if (!installed) return 0;
    int32_t w = V1_TITLE_WIDTH, h = V1_TITLE_HEIGHT;
    startup_target(view, &w, &h);
    // startup_target is needed here for the size, but it also sets both presentation switches.
    // They are turned off again afterwards, so these two lines must follow that call.
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);
    int rc;
    if (view->presentation_mode == 2) {
        rc = M11_Render_PresentEpxIndexedToResolution(framebuffer, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h);
    } else if (w == (int32_t)V1_TITLE_WIDTH && h == (int32_t)V1_TITLE_HEIGHT) {
        rc = M11_Render_PresentIndexed(framebuffer, V1_TITLE_WIDTH, V1_TITLE_HEIGHT);
    } else {
        rc = M11_Render_PresentIndexedToResolution(framebuffer, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, w, h);
    }
    return rc == M11_RENDER_OK ? 1 : 0;
}

void m11_capture_tk1_startup_presented_frame(const char *name, const Tk1V1FullGraphicsMediaReceipt *media) {
    // Captures made through this door need a valid receipt and an edition other than the Atari ST.
    // m11_capture_tk1_startup_presented has no such condition.
    if (!media || !media->valid || media->edition_variant == TK1_V1_MEDIA_VARIANT_ATARI_ST) return;
    m11_capture_tk1_startup_presented(name);
}

void m11_capture_tk1_startup_presented(const char *name) {
    const char *dir = PLAT_getenv("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR");
    // An unset or empty directory variable turns capturing off without a message, which is the
    // ordinary case.
    if (!dir || !dir[0] || !name || !name[0]) return;
    char folder[1024];
    const int n = std::snprintf(folder, sizeof folder, "%s/%s", dir, name);
    // snprintf returns the length it wanted to write. A value of 1024 or more means the path was
    // cut short, and the capture would end up in the wrong place.
    if (n < 0 || (size_t)n >= sizeof folder) {
        std::fputs("glimmerak: TK1 startup capture path is too long\n", stderr);
        return;
    }
    char written[M11_SCREENSHOT_CANDIDATE_MAX];
    if (M11_Screenshot_CapturePresentedRGBA(folder, written, sizeof written)) {
        std::fprintf(stderr, "TK1 STARTUP PRESENTED CAPTURE: %s %s\n", name, written);
    } else {
        std::fprintf(stderr, "glimmerak: TK1 startup presented capture failed: %s\n", folder);
    }
}

// ------------------------------------------------------------ title from the graphics file

namespace {

// Why the title cannot be drawn: the launch stops on it, so it is said
// whatever the log level.
int reject_title(const char *reason) {
    std::fprintf(stderr, "glimmerak: startup-rejected game=tk1 platform=pc phase=title-f0437 reason=%s\n", reason);
    return 0;
}

}  // namespace

int m11_play_corvex_title_graphic_intro_if_available(M12StartupMenu *menu, M11GameView *view, const char *game_id,
                                                      int *played, const Tk1V1FullGraphicsMediaReceipt *given) {
    // Cleared before the first return, and raised later just for a full run or an Escape skip.
    if (played) *played = 0;
    if (!view || !tk1_v1_startup_source_visible_handoff_required_pc34(game_id) || !view->asset_loader_bound) return 0;
    M11_Render_SetV2PresentationActive(view->presentation_mode == 1 && tk1_kind(view) ? 1 : 0);

    const M11Picture *title = M11_AssetLoader_Load(&view->asset_loader, k_title_graphic);
    // Width and height are read only from a loaded picture and are 0 otherwise, so a null title is
    // not followed. The code after the receipt reads title->pixels unchecked, so an unloaded
    // picture has to be turned away by that receipt.
    const bool loaded = title && title->valid && title->pixels;
    const uint32_t width = loaded ? title->width : 0, height = loaded ? title->height : 0;
    Tk1V1TitleSourceReceipt source{};
    if (!tk1_v1_startup_title_runtime_source_receipt_pc34("tk1", loaded ? 1 : 0, width, height, 0, &source) ||
        !source.valid || !source.graphic_selected) {
        return reject_title(loaded ? "title-picture-not-320x200" : "title-picture-unreadable");
    }

    Tk1V1FullGraphicsMediaReceipt built{};
    // The caller's receipt is preferred when it is valid; otherwise one is built from the game id.
    // media may then point at the local built, which therefore has to live as long as the step
    // loop.
    const Tk1V1FullGraphicsMediaReceipt *media = given && given->valid ? given : nullptr;
    if (!media) {
        if (!tk1_v1_startup_full_graphics_media_receipt_for_source_pc34(game_id, &built)) return 0;
        media = &built;
    }
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return 0;
    std::memset(fb, 0, V1_TITLE_PIXELS);
    Tk1V1TitleAssetReceipt asset{};
    if (!tk1_v1_startup_title_runtime_asset_receipt_pc34("tk1", title->pixels, width, height, &asset)) {
        // A failed receipt may have been partly filled, so it is reset to empty. The presentation
        // command then decides for each step whether it can work with that.
        asset = Tk1V1TitleAssetReceipt{};
    }
    // The Atari ST has no TITLE file; elsewhere one found must be the
    // canonical file, or none is given. Without a launcher's collection
    // there is nowhere to look.
    char title_path[1024] = "";
    const char *collection = menu ? M12_StartupMenu_AssetDataDir(menu) : nullptr;
    if (collection && collection[0] && media->edition_variant != TK1_V1_MEDIA_VARIANT_ATARI_ST) {
        // title_path stays empty when no lookup is made, and the handoff below is asked with the
        // empty path in that case.
        V1_TitleIntro_FindTitleDatPath(menu, nullptr, title_path, sizeof title_path);
    }
    Tk1V1TitleHandoffReceipt handoff{};
    if (!tk1_v1_startup_title_source_handoff_receipt_pc34("tk1", title_path, title->pixels, width, height,
                                                          &handoff) ||
        !tk1_v1_startup_title_source_handoff_valid_pc34(&handoff)) {
        return reject_title(handoff.valid && !handoff.picture_complete ? "title-picture-incomplete"
                                                                      : "title-handoff-invalid");
    }

    const uint32_t count = V1_TitleFrontend_GetSourceAnimationStepCount();
    const uint64_t started = m11_intro_time_ms();
    // Time of the latest present, from which the remaining waits are reckoned. It is 0 until
    // something has been shown.
    uint64_t last_present = 0;
    uint32_t done = 0;
    bool quit_injected = false;
    // Lives until the function returns, so it spans all the waits of the sequence and can be asked
    // after the loop whether Escape ended it.
    const M11StartupSkipScope skipping;
    // Steps are numbered from 1. Each break in the body comes before the count at its end, so done
    // < count afterwards means that something stopped the sequence; the cause is sorted out there.
    for (uint32_t i = 1; i <= count; ++i) {
        V1TitleFrontendStep step{};
        V1TitleC001BlitPlan plan{};
        Tk1V1TitleCommand command{};
        // Step, blit plan and command come from different tables and must agree on the palette. If
        // they do not, the step is not drawn and the sequence stops.
        if (!V1_TitleFrontend_GetSourceAnimationStep(i, &step) || !V1_TitleFrontend_GetC001BlitPlanForStep(&step, &plan) ||
            !tk1_v1_startup_title_presentation_command_pc34(media, &asset, (int32_t)i, &command) || !command.valid ||
            (int32_t)V1_TitleFrontend_GetStepPalette(step.kind) != command.palette) {
            break;
        }
        // Asked anew for each step because the answer depends on the step's palette, so the V2
        // switch can change in the middle of the sequence.
        Tk1V2TitleFilterHandoff filter{};
        tk1_v2_startup_title_filter_handoff_pc34(game_id, view->presentation_mode, 1, command.palette, &filter);
        M11_Render_SetV2PresentationActive(filter.v2_presentation_on && tk1_kind(view) ? 1 : 0);
        const uint64_t step_started = m11_intro_time_ms();
        // The step's wait runs from a present of the picture as it stands,
        // and only then is the screen cleared for the next picture: clearing
        // first would show a black screen through every zoom step's wait,
        // where the original draws the next picture within one blank.
        if (command.flag_a && command.palette != -1) {
            if (!m11_present_tk1_startup_special_palette(view, fb, command.palette)) break;
            last_present = m11_intro_time_ms();
        }
        // Takes the last present into account, so drawing time already spent since then can count
        // towards delay_ms.
        const uint32_t before = m11_startup_remaining_delay_ms(command.delay_ms, last_present);
        const uint64_t wait_started = m11_intro_time_ms();
        if (m11_delay_ms_with_intro_event_pump(before)) break;
        uint64_t waited = m11_intro_time_ms() - wait_started;
        int presented = 0;
        uint64_t present_ms = 0;
        // Clears the framebuffer only. The screen keeps the previous picture until the present
        // after the blit.
        if (command.clear_screen) std::memset(fb, 0, V1_TITLE_PIXELS);
        if (command.blit) {
            // Operation 2 stretches the source rectangle to the destination size, as the zoom
            // needs; operation 1 copies it at its own size. An unknown operation ends the sequence
            // before anything is presented.
            if (plan.operation == 2) {
                M11_AssetLoader_BlitSubRectScaled(title, fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT, plan.dst_x, plan.dst_y,
                                                  plan.dst_width, plan.dst_height, plan.src_x, plan.src_y,
                                                  plan.src_width, plan.src_height, plan.transparent);
            } else if (plan.operation == 1) {
                M11_AssetLoader_BlitRegion(title, plan.src_x, plan.src_y, plan.src_width, plan.src_height, fb,
                                           V1_TITLE_WIDTH, V1_TITLE_HEIGHT, plan.dst_x, plan.dst_y, plan.transparent);
            } else {
                break;
            }
            const uint64_t present_started = m11_intro_time_ms();
            if (!m11_present_tk1_startup_special_palette(view, fb, command.palette)) break;
            last_present = m11_intro_time_ms();
            // Time taken by the present alone, for the log; the blit before it is not counted.
            present_ms = last_present - present_started;
            presented = 1;
            // The three captures are tied to step numbers and come right after the present, while
            // that picture is still the one on screen.
            if (i == 1) m11_capture_tk1_startup_presented_frame("c001-first-frame", media);
            if (i == 10) m11_capture_tk1_startup_presented_frame("c001-zoom-mid", media);
            if (i == 19) m11_capture_tk1_startup_presented_frame("c001-zoom-full", media);
            const uint64_t after_started = m11_intro_time_ms();
            // hold_ms is counted from the present, so the time spent writing a capture can come
            // out of the hold.
            if (m11_delay_ms_with_intro_event_pump(m11_startup_remaining_delay_ms(command.hold_ms, last_present))) {
                break;
            }
            waited += m11_intro_time_ms() - after_started;
        }
        // Reached only when drawing and both waits went through.
        ++done;
        if (debug()) {
            const uint64_t now = m11_intro_time_ms();
            std::fprintf(stderr,
                         "glimmerak: startup-source-frame game=tk1 platform=pc phase=title-f0437 step=%u/%u event=%u "
                         "presented=%d requested-wait-ms=%u actual-wait-ms=%llu present-ms=%llu step-elapsed-ms=%llu "
                         "total-elapsed-ms=%llu fast-forward=%d\n",
                         i, count, step.kind, presented, command.delay_ms + command.hold_ms,
                         (unsigned long long)waited, (unsigned long long)present_ms,
                         (unsigned long long)(now - step_started), (unsigned long long)(now - started),
                         g_m11_intro_delay_fast_forward ? 1 : 0);
        }
        if (presented && autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME", &quit_injected)) {
            PLAT_Event e{};
            e.type = PLAT_EVENT_QUIT;
            PLAT_PushEvent(&e);
            std::fputs("AUTOTEST: TK1 C001 quit injected after first rendered frame\n", stdout);
            std::fflush(stdout);
        }
    }
    if (done < count) {
        // Quit is settled before the skip, so closing the window is not mistaken for an Escape.
        // The pump is asked only when the flag is not yet up, and its answer is stored in the flag
        // for the callers.
        if (g_m11_startup_intro_quit_requested || M11_Render_PumpEvents()) {
            g_m11_startup_intro_quit_requested = 1;
            return -1;
        }
        // Escape skips the title: the entrance follows as after its end.
        if (skipping.skipped()) {
            if (debug()) std::fputs("glimmerak: startup-source-skip game=tk1 platform=pc phase=title-f0437 reason=escape\n", stderr);
            if (played) *played = 1;
            return 1;
        }
        return 0;
    }
    if (debug()) {
        std::fprintf(stderr, "glimmerak: startup-source-complete game=tk1 platform=pc phase=title-f0437 steps=%u elapsed-ms=%llu\n",
                     done, (unsigned long long)(m11_intro_time_ms() - started));
    }
    if (played) *played = 1;
    return 1;
}

int m11_play_tk1_title_graphic_service(M12StartupMenu *menu, M11GameView *view, const char *game_id, int *played,
                                       const M11Tk1MediaReceipt *media) {
    // detail must point to a Tk1V1FullGraphicsMediaReceipt, as the cast cannot check it. Without a
    // valid outer receipt a null goes on, and the player builds its own.
    const Tk1V1FullGraphicsMediaReceipt *detail =
        media && media->valid ? static_cast<const Tk1V1FullGraphicsMediaReceipt *>(media->detail) : nullptr;
    return m11_play_corvex_title_graphic_intro_if_available(menu, view, game_id, played, detail);
}

// ------------------------------------------------------------ Apple IIGS title

namespace {

int reject_iigs_title() {
    std::fputs("glimmerak: startup-source-rejected game=tk1 platform=apple-iigs phase=title-f0437\n", stderr);
    return 0;
}

// The 16 colours (0x0RGB) as 4-bit components, repeated over all 256
// entries as the IIGS screen's palette lookup does.
bool install_iigs_palette(const uint16_t colours[16]) {
    uint8_t pal[768];
    for (int n = 0; n < 256; ++n) {
        // The low four bits of the index choose the colour, so entries 3, 19 and 35 are the same.
        // The digits are passed on unscaled: 0x0F80 becomes 15, 8 and 0.
        const uint16_t c = colours[n & 15];
        pal[3 * n + 0] = (uint8_t)((c >> 8) & 15);
        pal[3 * n + 1] = (uint8_t)((c >> 4) & 15);
        pal[3 * n + 2] = (uint8_t)(c & 15);
    }
    return M11_Render_SetIndexedPaletteRgb4(pal) == M11_RENDER_OK;
}

}  // namespace

namespace {

// Answers 1 after a complete title and also for an edition that is not one of the two IIGS
// versions, so the launch goes on in both cases. 0 is a rejection or an Escape, which the caller
// tells apart, and -1 is a quit.
int play_iigs_title(const M12AssetVersionStatus *v) {
    const uint32_t version = std::strcmp(v->version_id, "iigs20-en") == 0   ? 20
                             : std::strcmp(v->version_id, "iigs21-en") == 0 ? 21
                                                                            : 0;
    if (!version) return 1;
    auto installation = std::make_unique<Tk1IigsInstallation>();
    // Any result other than exactly 1 is a rejection.
    if (tk1_v1_iigs_installation_find(v->matched_path, version, installation.get()) != 1) return reject_iigs_title();
    TitleFile graphics;
    if (!asset_read_path_alloc(installation->graphics_path, &graphics.bytes, &graphics.size)) return reject_iigs_title();
    std::vector<uint8_t> title(TK1_IIGS_FRAME_SIZE);
    uint16_t width = 0, height = 0;
    // The decoder is told how large the buffer is, and the size it reports must be the full title
    // size, because the composer below works on a whole picture.
    if (!tk1_v1_iigs_graphics_decode(graphics.bytes, graphics.size, TK1_IIGS_TITLE_ITEM, title.data(), title.size(),
                                     &width, &height) ||
        width != V1_TITLE_WIDTH || height != V1_TITLE_HEIGHT) {
        return reject_iigs_title();
    }
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);
    uint8_t *fb = M11_Render_GetFramebuffer();
    uint16_t palette[16];
    // Step 0 is composed ahead of the clock to obtain its palette. The loop composes step 0 again
    // and presents it, and the palette installed here stays in force for all steps.
    if (!fb || !tk1_v1_iigs_title_f0437_compose(title.data(), title.size(), 0, fb, TK1_IIGS_FRAME_SIZE, palette) ||
        !install_iigs_palette(palette)) {
        return reject_iigs_title();
    }
    // Frame k shows at the 60 Hz blank (1000 k + 1030) / 60 ms after the
    // start; the last is held to 333 ms.
    const uint64_t start = m11_intro_time_ms();
    // Turns the tick wait into three answers: 0 when the time was reached, -1 for a quit and 1
    // when it was broken off for another reason. ms counts from the start of the title, so late
    // frames do not push back the later ones.
    auto wait_until = [&](uint64_t ms) {
        int quit = 0;
        if (!m11_wait_for_intro_active_tick(start + ms, &quit)) return 0;
        return quit ? -1 : 1;
    };
    for (uint32_t k = 0; k <= TK1_IIGS_TITLE_LAST_STEP; ++k) {
        // In whole milliseconds k = 0 gives 17, k = 1 gives 33, k = 2 gives 50 and k = 17 gives
        // 300.
        const int waited = wait_until((1000u * k + 1030u) / 60u);
        if (waited < 0) return -1;
        // An Escape returns 0 without a message, and m11_play_tk1_iigs_title_f0437 turns it into a
        // 1. A wait broken off for any other reason is logged as a rejection.
        if (waited > 0) return m11_startup_skip_requested() ? 0 : reject_iigs_title();
        if (!tk1_v1_iigs_title_f0437_compose(title.data(), title.size(), k, fb, TK1_IIGS_FRAME_SIZE, palette) ||
            M11_Render_PresentIndexed(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT) != M11_RENDER_OK) {
            return reject_iigs_title();
        }
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-frame game=tk1 platform=apple-iigs phase=title-f0437 frame=%u/18 "
                         "input=ignored\n",
                         k + 1);
        }
    }
    // These are the next two values of the same formula, for k = 18 and k = 19. Nothing is drawn,
    // so the last frame simply stays up.
    for (uint64_t hold : {317u, 333u}) {
        const int waited = wait_until(hold);
        if (waited < 0) return -1;
        if (waited > 0) return m11_startup_skip_requested() ? 0 : reject_iigs_title();
    }
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=apple-iigs phase=title-f0437 frames=18 "
                     "cadence-hz=60 sampling=nearest-neighbour-approx source=%s graphics=%s\n",
                     v->version_id, installation->graphics_path);
    }
    return 1;
}

}  // namespace

int m11_play_tk1_iigs_title_f0437(const M12AssetVersionStatus *v) {
    // No matched edition means there is no IIGS title to show, which is no failure: 1 lets the
    // launch continue.
    if (!v || !v->matched || !v->version_id) return 1;
    const M11StartupSkipScope skipping;
    const int played = play_iigs_title(v);
    // A finished title is passed on as it is, and so is a failure without a skip. Otherwise Escape
    // ended the play, and the result becomes 1.
    if (played == 1 || !skipping.skipped()) return played;
    if (debug()) std::fputs("glimmerak: startup-source-skip game=tk1 platform=apple-iigs phase=title-f0437 reason=escape\n", stderr);
    return 1;
}

int m11_play_tk1_iigs_title_service(M12StartupMenu *menu, M11GameView *) {
    // Without a menu or a selected version the answer is 1, unlike the 0 of
    // m11_play_tk1_i34e_title_service, because here 0 stands for a rejected title.
    if (!menu) return 1;
    const int32_t index = m11_selected_launch_version_index(menu, "tk1");
    if (index < 0) return 1;
    return m11_play_tk1_iigs_title_f0437(M12_StartupMenu_AssetVersion(menu, "tk1", index));
}

// ------------------------------------------------------------ FM Towns title

int m11_tk1_fmtowns_native_presentation(const M11GameView *view) {
    // The receipt is looked at last, once the view is known to exist, to be of a fitting kind and
    // to be marked as an FM Towns edition.
    return view && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE && view->fmtowns_edition &&
                   tk1_v1_fmtowns_startup_receipt_is_native(&view->fmtowns_receipt)
               ? 1
               : 0;
}

namespace {

// The palette of frame 0-19, named for the part of the card it belongs to.
const char *fmtowns_palette_label(uint32_t frame) {
    // Used for the log only. Frame 0 is "presents", the last frame is "master" and those between
    // are "dungeon".
    return frame == 0 ? "presents" : frame == TK1_FMTOWNS_TITLE_FRAMES - 1 ? "master" : "dungeon";
}

}  // namespace

namespace {

// Shows the frames from the graphics file as the start-up receipt lays them out, with the CD track
// started beforehand. Answers 1 when it ran to the end, 0 when it cannot be shown and -1 when a
// wait was broken off.
int play_fmtowns_title(M11GameView *view, int *played) {
    if (!m11_tk1_fmtowns_native_presentation(view)) return 0;
    const Tk1FmtownsStartupReceipt &receipt = view->fmtowns_receipt;
    // The graphic number is read from the plan and the colours from the palettes, so both parts
    // must be valid before either is used.
    if (!receipt.title_plan_valid || !receipt.title_palettes_valid) return 0;
    const uint32_t graphic = receipt.title_plan[TK1_FMTOWNS_PLAN_TITLE_GRAPHIC];
    const M11Picture *title =
        view->asset_loader_bound ? M11_AssetLoader_Load(&view->asset_loader, (int32_t)graphic) : nullptr;
    const bool loaded = title && title->valid && title->pixels;
    uint8_t *fb = M11_Render_GetFramebuffer();
    // A picture larger than the title is accepted, since the composer is given its real width and
    // height. loaded is tested first, which keeps a null title from being followed.
    if (!loaded || title->width < V1_TITLE_WIDTH || title->height < V1_TITLE_HEIGHT || !fb) {
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-rejected game=tk1 platform=fm-towns phase=title-asset index=%u "
                         "loaded=%d size=%ux%u framebuffer=%d\n",
                         (unsigned)graphic, loaded ? 1 : 0, loaded ? (unsigned)title->width : 0u,
                         loaded ? (unsigned)title->height : 0u, fb ? 1 : 0);
        }
        return 0;
    }
    // Started before the clock is read, so the time the dispatch takes is not part of the elapsed
    // times in the log.
    m11_tk1_dispatch_fmtowns_cdda(view, (int32_t)tk1_v1_fmtowns_cd_track_for_event(0));

    const uint64_t start = m11_intro_time_ms();
    uint32_t blanks = 0;
    // The n-th blank of the sequence ends round(1000 n / 60) ms after the
    // start, so the 16 and 17 ms waits do not drift.
    auto wait_blank = [&]() {
        // Counted up before the call, because the delay depends on which blank this is. By the
        // rounding above, blanks 1, 2 and 3 end at 17, 33 and 50 ms, which makes waits of 17, 16
        // and 17 ms.
        ++blanks;
        return m11_delay_ms_with_intro_event_pump(tk1_v1_fmtowns_title_vblank_delay_ms(blanks)) ? -1 : 0;
    };
    // Composes, colours and presents one frame. Composition and palette both have to succeed
    // before the renderer is touched, so a bad frame leaves the previous one on screen.
    auto show = [&](uint32_t frame) {
        uint8_t palette[TK1_FMTOWNS_PALETTE_BYTES];
        if (!tk1_v1_fmtowns_title_compose_frame(&receipt, title->pixels, (size_t)title->width, (size_t)title->height,
                                                frame, fb, V1_TITLE_PIXELS) ||
            !tk1_v1_fmtowns_title_palette_for_frame(&receipt, frame, palette)) {
            return 0;
        }
        uint8_t rgb6[768] = {};
        // The frame's palette fills the first entries and the rest stay black.
        // TK1_FMTOWNS_PALETTE_BYTES must not exceed the 768 bytes of rgb6.
        std::memcpy(rgb6, palette, sizeof palette);
        if (M11_Render_SetIndexedPaletteRgb6(rgb6) != M11_RENDER_OK ||
            M11_Render_PresentIndexed(fb, V1_TITLE_WIDTH, V1_TITLE_HEIGHT) != M11_RENDER_OK) {
            return 0;
        }
        // Raised with the first frame that reaches the screen and not lowered again in this play,
        // so it can be 1 although the result is 0 or -1.
        if (played) *played = 1;
        if (debug()) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-frame game=tk1 platform=fm-towns phase=title frame=%u/%u "
                         "palette=%s elapsed-ms=%llu source-wait-vblanks=%u\n",
                         (unsigned)frame + 1, (unsigned)TK1_FMTOWNS_TITLE_FRAMES, fmtowns_palette_label(frame),
                         (unsigned long long)(m11_intro_time_ms() - start),
                         (unsigned)tk1_v1_fmtowns_title_frame_wait_vblanks(frame));
        }
        return 1;
    };

    bool quit_done = false;
    // Stops one short of the last frame, which has its own waits after the loop.
    for (uint32_t frame = 0; frame + 1 < TK1_FMTOWNS_TITLE_FRAMES; ++frame) {
        if (!show(frame)) return 0;
        if (frame == 0 && autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_QUIT_AFTER_FRAME", &quit_done)) {
            PLAT_Event e{};
            e.type = PLAT_EVENT_QUIT;
            PLAT_PushEvent(&e);
            std::fputs("AUTOTEST: TK1 FM Towns title quit injected after first rendered frame\n", stdout);
            std::fflush(stdout);
        }
        // A frame with a wait count of 0 is followed by the next one at once, without a blank and
        // without a chance to break off there.
        if (tk1_v1_fmtowns_title_frame_wait_vblanks(frame) && wait_blank() < 0) return -1;
    }
    // Two more blanks before the whole card, one after it, then the hold.
    if (wait_blank() < 0 || wait_blank() < 0) return -1;
    if (!show(TK1_FMTOWNS_TITLE_FRAMES - 1)) return 0;
    if (wait_blank() < 0) return -1;
    constexpr uint32_t k_master_hold_ms = 1200;
    // This hold goes through the same event pump as the blanks, so it can be cut short as well,
    // which gives -1 and not 1.
    if (m11_delay_ms_with_intro_event_pump(k_master_hold_ms)) return -1;
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=fm-towns phase=title frames=%u "
                     "source-vblanks=%u master-hold-ms=%u elapsed-ms=%llu\n",
                     (unsigned)TK1_FMTOWNS_TITLE_FRAMES, (unsigned)blanks, (unsigned)k_master_hold_ms,
                     (unsigned long long)(m11_intro_time_ms() - start));
    }
    return 1;
}

}  // namespace

int m11_play_tk1_fmtowns_title_if_available(M11GameView *view, int *played) {
    if (played) *played = 0;
    const M11StartupSkipScope skipping;
    const int result = play_fmtowns_title(view, played);
    // A break by Escape comes back from the player as something other than 1, and the scope tells
    // it from a real failure. It is then reported as a title that was played, so the caller does
    // not take it for a missing one.
    if (result == 1 || !skipping.skipped()) return result;
    if (debug()) std::fputs("glimmerak: startup-source-skip game=tk1 platform=fm-towns phase=title reason=escape\n", stderr);
    if (played) *played = 1;
    return 1;
}
