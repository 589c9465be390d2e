/*
 * Plays the tk1 selector screen for the pc34-en version: closed doors, a wait for the player's
 * choice on some launches, then the doors sliding open. The selector program is found near the
 * graphics file and checked against the catalogue's MD5 before its dungeon view is decoded. Each
 * frame is composed from that view and three pictures into the shared framebuffer, while one Media
 * object owns the buffers for the whole run. The result is 1 for enter or resume, -1 for a quit or
 * interruption, and 0 when the selector can't be shown.
 */
#include "host/tk1_selector_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_sfx_m11.h"
#include "host/entrance_transition_m11.h"
#include "host/intro_media_finders_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/script_input_m11.h"
#include "host/startup_leave_question_m11.h"
#include "host/title_players_m11.h"
#include "tk1/startup/tk1_selector_preview.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

constexpr int kEntrance = 4, kLeftDoor = 2, kRightDoor = 3;
constexpr int kFrameSize = 320 * 200;

bool debug() { return g_m11_debug_startup_detail != 0; }

// Folds only the letters a to z, whatever the locale. The length test comes first so that the loop
// can index both strings.
bool ieq(const std::string &a, const char *b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = (char)(x - 32);
        if (y >= 'a' && y <= 'z') y = (char)(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The SELECTOR program beside the graphics file, or in the folder above
// its "DATA" folder; inside a container, the member's sibling likewise.
bool selector_path(const M12AssetVersionStatus *v, char out[1024]) {
    out[0] = '\0';
    const char *source = v->matched_path;
    if (!source[0] || std::strlen(source) >= 1024) return false;
    const char *sep = nullptr;
    // Looks for the last `::`, so nested containers stay together: `a::b::DATA/GRAPHICS.DAT`
    // splits into the archive `a::b` and the member `DATA/GRAPHICS.DAT`.
    for (const char *p = std::strstr(source, "::"); p; p = std::strstr(p + 2, "::")) sep = p;
    if (!sep) return m11_tk1_i34e_loose_companion_path(v, "SELECTOR", out) != 0;
    const std::string archive(source, sep);
    const std::string member = sep + 2;
    const size_t last = member.find_last_of('/');
    const std::string file = last == std::string::npos ? member : member.substr(last + 1);
    if (!ieq(file, "GRAPHICS.DAT")) return false;
    const std::string folder = last == std::string::npos ? "" : member.substr(0, last);
    const size_t up = folder.find_last_of('/');
    const std::string folder_name = up == std::string::npos ? folder : folder.substr(up + 1);
    std::string program;
    // `TK/DATA/GRAPHICS.DAT` has the folder `TK/DATA`, whose last part is DATA, so the program is
    // `TK/SELECTOR`. `DATA/GRAPHICS.DAT` gives plain `SELECTOR`, and `TK/GRAPHICS.DAT` gives
    // `TK/SELECTOR`.
    if (!folder.empty() && ieq(folder_name, "DATA"))
        program = up == std::string::npos ? "SELECTOR" : folder.substr(0, up) + "/SELECTOR";
    else
        program = folder.empty() ? "SELECTOR" : folder + "/SELECTOR";
    const std::string whole = archive + "::" + program;
    // A path that doesn't fit is refused, since snprintf would cut it short and so name a
    // different file.
    if (whole.size() >= 1024) return false;
    std::snprintf(out, 1024, "%s", whole.c_str());
    return true;
}

// What the selector holds while it runs; freed whatever the way out.
struct Media {
    // These three buffers belong to the struct and are freed by its destructor. Copying a Media
    // would free them twice, so it is handed around by reference or pointer.
    uint8_t *graphics = nullptr, *program = nullptr, *view = nullptr;
    size_t graphics_size = 0, program_size = 0, view_size = 0;
    M11AssetLoader loader{};
    bool loader_open = false;
    // Borrowed from the loader, and good only while it is open.
    const M11Picture *entrance = nullptr, *left = nullptr, *right = nullptr;
    // The loader was set up on the graphics buffer, so it shuts down before that buffer is freed.
    // free accepts null, so a load that stopped halfway goes through the same code.
    ~Media() {
        if (loader_open) M11_AssetLoader_Shutdown(&loader);
        std::free(graphics);
        std::free(program);
        std::free(view);
    }
};

// Stops at the first failure and leaves what it has acquired so far in `m` for the destructor. The
// picture pointers are set at the very end, once all three have passed their checks.
bool load_media(const M12AssetVersionStatus *v, Media *m) {
    char program[1024];
    if (!selector_path(v, program)) return false;
    char md5[33] = {};
    const char *wanted = M12_Catalogue_Digests()->tk1_pc34_selector_md5;
    // The digest must match before anything is decoded from the program. A catalogue with no
    // digest counts as a mismatch.
    if (!asset_read_path_alloc(program, &m->program, &m->program_size) ||
        !asset_memory_md5_hex(m->program, m->program_size, md5) || !wanted || std::strcmp(md5, wanted) != 0)
        return false;
    if (!asset_read_path_alloc(v->matched_path, &m->graphics, &m->graphics_size)) return false;
    if (!M11_AssetLoader_InitFromBuffer(&m->loader, m->graphics, m->graphics_size)) return false;
    // Set only after a successful init, so the destructor doesn't shut down a loader that was
    // never opened.
    m->loader_open = true;
    if (!TK1_V1_Selector_DecodeDungeonViewPc34(m->program, m->program_size, &m->view, &m->view_size) ||
        m->view_size != TK1_SELECTOR_VIEW_SIZE)
        return false;
    // The loader keeps each picture in a slot of its own until it shuts down.
    const M11Picture *entrance = M11_AssetLoader_Load(&m->loader, kEntrance);
    if (!entrance || !entrance->valid || entrance->width != 320 || entrance->height != 200) return false;
    const M11Picture *left = M11_AssetLoader_Load(&m->loader, kLeftDoor);
    const M11Picture *right = M11_AssetLoader_Load(&m->loader, kRightDoor);
    // The right door's width decides how long the opening lasts, (width + 3) / 4 frames: a width
    // of 1 gives one frame and 256 gives 64. A width of 0 would give none.
    if (!left || !right || !left->valid || !right->valid || left->height < 161 || right->height < 161 ||
        right->width < 1 || right->width > 256)
        return false;
    m->entrance = entrance;
    m->left = left;
    m->right = right;
    return true;
}

// Composes one frame in the shared framebuffer and shows it at once. Step 0 is used for the closed
// doors, and the opening loop passes its frame number.
bool present(const Media &m, int step) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return false;
    if (!TK1_V1_Selector_ComposeFramePc34(m.entrance->pixels, m.entrance->width, m.entrance->height, m.left->pixels,
                                          m.left->width, m.left->height, m.right->pixels, m.right->width,
                                          m.right->height, m.view, 224, 136, step, fb, kFrameSize))
        return false;
    return M11_Render_PresentIndexed(fb, 320, 200) == M11_RENDER_OK;
}

bool set_palette() {
    // The selector's 16 colours: entries 16-31 of the special VGA table;
    // the rest of the palette black.
    uint8_t palette[768] = {};
    // Bytes 48 to 95 of the table land at 0 to 47, so picture indices 0 to 15 take these colours.
    std::memcpy(palette, G9013_auc_VgaPaletteSpecial_Compat + 16 * 3, 16 * 3);
    return M11_Render_SetIndexedPaletteRgb8(palette) == M11_RENDER_OK;
}

// Close to tk1_resume_armed in the launch callbacks, but without resume_armed: this asks whether a
// resume can be offered, and arming follows once the player picks it.
bool resume_available(const M12StartupMenu *menu) {
    const M12LaunchRequest &r = menu->launch_request;
    return r.resume_requested && std::strcmp(r.game_id, "tk1") == 0 && r.save_path[0];
}

// Queues input for automated runs; an unset, empty or unknown value queues nothing. The repeat
// case builds its event by hand to set `repeat`, which command_of then ignores.
void inject_automation_input() {
    const char *input = PLAT_getenv("GLIMMERAK_AUTOTEST_SELECTOR_INPUT");
    if (!input || !input[0]) return;
    auto push = [](const char *token) { m11_push_script_event_token(token, std::strlen(token)); };
    if (std::strcmp(input, "key:return-repeat") == 0) {
        PLAT_Event e{};
        e.type = PLAT_EVENT_KEY_DOWN;
        e.key = 13;
        e.repeat = 1;
        PLAT_PushEvent(&e);
    } else if (std::strcmp(input, "key:return") == 0 || std::strcmp(input, "key:r") == 0 ||
               std::strcmp(input, "key:q") == 0 || std::strcmp(input, "key:escape") == 0) {
        push(input);
    } else if (std::strcmp(input, "click:quit") == 0) {
        push("click:723:316");
    } else if (std::strcmp(input, "click:resume") == 0) {
        push("click:723:227");
    } else if (std::strcmp(input, "credits-then-enter") == 0) {
        push("click:720:510");
        push("key:return");
        push("key:return");
    }
}

// kQuit is the selector's own quit (Q, its quit button, and Escape), which
// asks before the way back to the launcher; kClose the window closed.
enum Command { kNone, kEnter, kResume, kQuit, kClose };

// Both ends are included, so 243 to 256 spans 14 pixels.
bool inside(int x, int y, int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// Turns one event into a command. Apart from the log it changes nothing; setting quit flags is
// left to wait_for_command.
Command command_of(const PLAT_Event &e, const M12StartupMenu *menu) {
    if (e.type == PLAT_EVENT_QUIT || e.type == PLAT_EVENT_WINDOW_CLOSE_REQUESTED) return kClose;
    if (e.type == PLAT_EVENT_KEY_DOWN) {
        if (e.key == 13 || e.key == 101 || e.scancode == 88) {
            // A repeat comes from a key that is already held down, so it isn't taken as a new
            // choice to enter.
            if (e.repeat) {
                if (debug())
                    std::fprintf(stderr,
                                 "glimmerak: startup-input-ignore game=tk1 phase=selector reason=key-repeat key=%d\n",
                                 e.key);
                return kNone;
            }
            return kEnter;
        }
        if (e.key == 114) {
            if (resume_available(menu)) return kResume;
            if (debug())
                std::fputs("glimmerak: startup-input-ignore game=tk1 phase=selector reason=resume-unavailable\n",
                           stderr);
            return kNone;
        }
        // Escape counts only on its first press, while key 113 also quits on a repeat.
        if (e.key == 113 || (e.key == PLAT_KEY_ESCAPE && !e.repeat)) {
            if (debug())
                std::fprintf(stderr,
                             "glimmerak: startup-source-input game=tk1 platform=pc34 phase=selector command=quit "
                             "source=keyboard key=%d\n",
                             e.key);
            return kQuit;
        }
        return kNone;  // every other key does nothing here
    }
    if (e.type == PLAT_EVENT_MOUSE_BUTTON_DOWN && e.button == 1) {
        int x = 0, y = 0;
        // The boxes below are in framebuffer pixels, so the window position is mapped first, and a
        // click that doesn't map is ignored.
        if (!M11_Render_MapWindowToFramebuffer((int)e.x, (int)e.y, &x, &y)) return kNone;
        if (inside(x, y, 243, 256, 46, 58)) return kEnter;
        // With no save to resume, the click leaves the selector waiting and doesn't fall back to
        // enter.
        if (inside(x, y, 243, 256, 78, 90)) return resume_available(menu) ? kResume : kNone;
        if (inside(x, y, 243, 256, 111, 123)) {
            if (debug())
                std::fputs("glimmerak: startup-source-input game=tk1 platform=pc34 phase=selector command=quit "
                           "source=hitbox\n",
                           stderr);
            return kQuit;
        }
        // The selector's credits are not available yet: the click leaves the
        // selector waiting.
    }
    return kNone;
}

// -1 quit or interrupted, else the command.
int present_closed(void *media) { return present(*static_cast<const Media *>(media), 0) ? 1 : 0; }

// Loops until there is a command or an interruption. Not every -1 sets quit_requested: an expired
// phase or a failed focus wait returns without it.
int wait_for_command(M12StartupMenu *menu, const Media &media) {
    // Gives the leave question a way to show the closed doors again. The const is cast away only
    // to fit the callback's void pointer, and present_closed puts it back.
    const M11StartupRepaint repaint{present_closed, const_cast<Media *>(&media)};
    if (debug())
        std::fputs("glimmerak: startup-source-wait game=tk1 platform=pc34 phase=selector action=await-enter-or-click\n",
                   stderr);
    inject_automation_input();
    for (;;) {
        if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return -1;
        PLAT_PumpEvents();
        PLAT_Event e;
        while (PLAT_PollEvent(&e)) {
            const Command c = command_of(e, menu);
            if (c == kClose) {
                g_m11_startup_intro_quit_requested = 1;
                menu->quit_requested = 1;
                return -1;
            }
            if (c == kQuit) {
                const int answer = m11_startup_ask_to_leave("tk1", &repaint);
                // Staying carries on with the events still queued. Only the quit answer sets
                // quit_requested; any other answer returns -1 without it, which is the way back to
                // the launcher.
                if (answer == M11_STARTUP_STAY) continue;
                if (answer == M11_STARTUP_QUIT) menu->quit_requested = 1;
                return -1;
            }
            if (c != kNone) return c;
        }
        // Sleeps between polls so that waiting doesn't keep a processor core busy.
        PLAT_Delay(1);
    }
}

}  // namespace

int m11_play_tk1_i34e_selector_enter_if_available(M12StartupMenu *menu, const M12AssetVersionStatus *version,
                                                  M11GameView *view) {
    if (!menu || !version || !version->matched || !version->version_id ||
        std::strcmp(version->version_id, "pc34-en") != 0)
        return 0;
    Media media;
    if (!load_media(version, &media)) {
        if (debug())
            std::fputs("glimmerak: startup-source-skip game=tk1 platform=pc34 phase=selector "
                       "reason=missing-or-unverified-source-media\n",
                       stderr);
        return 0;
    }
    // The sound path is bound here, ahead of the switch and door sounds emitted further down.
    if (view && view->audio.initialised) {
        M11_ApplyIntroAudioPreferences(&view->audio, menu);
        M11_Audio_BindOriginalSnd3Path(&view->audio, version->matched_path);
    }
    if (!set_palette() || !present(media, 0)) return 0;
    m11_capture_tk1_startup_presented("i34e-selector-closed");

    // Only a direct launch from the command line waits for the player; the
    // launcher's own launch (and automation) opens the door at once.
    const bool waits = g_m11_tk1_direct_cli_launch && !PLAT_getenv("GLIMMERAK_EXIT_AFTER_LAUNCH") &&
                       !PLAT_getenv("GLIMMERAK_AUTOTEST");
    int command = kEnter;
    if (waits) command = wait_for_command(menu, media);
    if (command < 0) return -1;
    if (command == kResume) {
        // Arming carries the choice forward: m11_tk1_handoff_play_entrance turns enter into resume
        // when it finds the request armed. This path returns without sliding the doors.
        menu->launch_request.resume_armed = 1;
        if (view) M11_Audio_EmitSourceSoundIndex(&view->audio, 1);
        if (debug())
            std::fprintf(stderr, "glimmerak: startup-source-input game=tk1 platform=pc34 phase=selector command=resume "
                                 "save=%s\n",
                         menu->launch_request.save_path);
        return 1;
    }
    if (debug() && waits)
        std::fputs("glimmerak: startup-source-input game=tk1 platform=pc34 phase=selector command=enter\n", stderr);

    // The doors slide 4 pixels a 70 Hz frame until the right door is gone.
    const uint64_t start = m11_intro_time_ms();
    // Rounds up so that a width not divisible by 4 still gets its last frame: 105 gives 108 / 4 =
    // 27, where 105 / 4 would stop at 26.
    const uint32_t frames = (uint32_t)(media.right->width + 3) / 4;
    const bool switch_queued = view && M11_Audio_EmitSourceSoundIndex(&view->audio, 1);
    uint32_t door_sounds = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        if (!present(media, (int)i)) return 0;
        if (i == 0) m11_capture_tk1_startup_presented("i34e-selector-door-step-1");
        // Half of the rounded count: for a width of 105, 108 / 8 = 13, so the capture comes at i =
        // 12. A width under 5 gives 0 and no middle capture.
        if (i + 1 == (uint32_t)(media.right->width + 3) / 8) m11_capture_tk1_startup_presented("i34e-selector-door-mid");
        if (i + 1 == frames) m11_capture_tk1_startup_presented("i34e-selector-door-open");
        int quit = 0;
        // Deadlines are counted from `start`, so one late frame doesn't delay those after it. The
        // extra 69 makes the division by 70 round up: frame 0 ends at 1069 / 70 = 15 ms, frame 1
        // at 2069 / 70 = 29 ms.
        if (m11_wait_for_intro_active_tick(start + (1069 + 1000ull * i) / 70, &quit)) {
            if (quit) menu->quit_requested = 1;
            return -1;
        }
        // Sounds at frames 0, 21, 42 and so on, every 0.3 seconds at 70 Hz; an opening of 27
        // frames has two. Only sounds that were accepted are counted.
        if (i % 21 == 0 && view && M11_Audio_EmitSourceSoundIndex(&view->audio, 2)) ++door_sounds;
    }
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=tk1 platform=pc34 phase=selector graphics=%s "
                     "entrance=%ux%u left-door=%ux%u right-door=%ux%u selector-view=224x136 frames=%u "
                     "source-vblanks=%u elapsed-ms=%llu modeled-vblank-hz=70 switch-event-queued=%d "
                     "door-events-queued=%u handoff=fires command=enter\n",
                     version->matched_path, media.entrance->width, media.entrance->height, media.left->width,
                     media.left->height, media.right->width, media.right->height, frames, frames,
                     (unsigned long long)(m11_intro_time_ms() - start), switch_queued ? 1 : 0, door_sounds);
    }
    return 1;
}

int m11_play_tk1_i34e_selector_service(M12StartupMenu *menu, M11GameView *view) {
    if (!menu) return 0;
    // A negative index means there is no version to play. A null version from the lookup is caught
    // by the function called below.
    const int32_t index = m11_selected_launch_version_index(menu, "tk1");
    if (index < 0) return 0;
    return m11_play_tk1_i34e_selector_enter_if_available(menu, M12_StartupMenu_AssetVersion(menu, "tk1", index), view);
}
