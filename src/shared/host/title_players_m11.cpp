/*
 * Plays the TITLE animation for one matched tk1 version, "pc34-en", from a loose file or from
 * inside a zip archive. The candidate paths are tried in order until one has the expected size and
 * SHA-256 digest; those bytes then feed the animation player. What is on screen is first
 * dissolved, the screen goes black, and the frames are presented against deadlines while the event
 * queue is polled. All of this draws into the renderer's shared framebuffer. The result is 1 when
 * the title was shown, 0 when it could not be, and -1 when the run must end or a step failed.
 */
#include "title_players_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "asset_vpath.h"
#include "deps_sha256.h"
#include "fsp_paths.h"
#include "intro_media_finders_m11.h"
#include "intro_waits_m11.h"
#include "launch_handoff_m11.h"
#include "platform_core.h"
#include "platform_events.h"
#include "platform_video.h"
#include "present_m11.h"
#include "render_m11.h"
#include "run_driver_m11.h"
#include "tk1_dos_pc34_files.h"
#include "tk1_title_sequence.h"

namespace {

bool debug() { return g_m11_debug_startup_detail != 0; }

// The length test comes first because path + n - 4 would point before the string for names shorter
// than four characters.
bool ends_with_zip(const char *path) {
    const size_t n = std::strlen(path);
    return n >= 4 && veskar_v1_track02_media_ieq(path + n - 4, ".zip");
}

// The TITLE candidates of an edition whose runtime folder is `root`.
std::vector<std::string> title_candidates(const M12AssetVersionStatus *v, const char *root) {
    // For a matched path "a.zip::game/DATA/GRAPHICS.DAT", archive is "a.zip", folder is
    // "game/DATA" and data is "DATA", so the first candidate is "a.zip::game/TITLE". The one at
    // the archive's root follows it.
    std::vector<std::string> out;
    if (ends_with_zip(root)) {
        // The graphics as "<archive>::.../DATA/GRAPHICS.DAT": TITLE sits in
        // the folder above DATA inside the same archive.
        const char *sep = std::strstr(v->matched_path, "::");
        // A matched path without "::" names no archive member, so nothing can be derived from it
        // and the root candidate stands alone.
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
        // Added whatever the matched path looked like, so a zip root never yields an empty list.
        out.push_back(std::string(root) + "::TITLE");
        return out;
    }
    char companion[1024];
    // A loose installation gives one candidate or none; the caller takes an empty list as "no
    // title".
    if (m11_tk1_i34e_loose_companion_path(v, "TITLE", companion)) out.push_back(companion);
    return out;
}

// Owns the malloc'd bytes of the file read last. A copy would free them twice, so it is passed by
// pointer.
struct TitleFile {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~TitleFile() { std::free(bytes); }
};

// The first candidate that can be read and whose fingerprint matches wins, and its bytes stay in
// *t. After a false result *t may still hold the last rejected file, which its destructor frees.
bool read_matching_title(const std::vector<std::string> &candidates, TitleFile *t) {
    for (const std::string &c : candidates) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-probe game=tk1 platform=pc34 phase=anim-title file=%s\n", c.c_str());
        // The buffer of a rejected candidate is released before the next read overwrites the
        // pointer. On the first pass the pointer is null, which free accepts.
        std::free(t->bytes);
        t->bytes = nullptr;
        t->size = 0;
        if (!asset_read_path_alloc(c.c_str(), &t->bytes, &t->size)) continue;
        uint8_t digest[32];
        // Size and digest must both match the known TITLE file. A file of the right name with
        // other contents is passed over, and the search goes on.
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
    // The flags describe one emptying of the queue and can be set together, for example a key and
    // a click that arrived in the same millisecond.
    int quit = 0;
    int key = 0;
    // Holds a real event only while key is 1.
    PLAT_Event key_event{};
    int click = 0;
    int button = 0;
};
// Empties the whole queue in one call. Resizes are handled on the spot, since the callers look
// only at quit, key and click; events of other types are dropped.
Polled poll_title_events() {
    Polled p;
    PLAT_Event e;
    while (PLAT_PollEvent(&e)) {
        switch (e.type) {
            case PLAT_EVENT_QUIT:
            case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
                p.quit = 1;
                break;
            case PLAT_EVENT_WINDOW_RESIZED:
                M11_Render_HandleResize(e.data1, e.data2);
                break;
            case PLAT_EVENT_KEY_DOWN:
                // The first key press of the batch is kept for the log, while for clicks the last
                // button wins.
                if (!p.key) p.key_event = e;
                p.key = 1;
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

// True at most once for a given flag, and only when GLIMMERAK_AUTOTEST is set and the named
// variable is exactly "1". The flag stays false after a refusal.
bool autotest_once(const char *name, bool *done) {
    if (*done || !PLAT_getenv("GLIMMERAK_AUTOTEST")) return false;
    const char *v = PLAT_getenv(name);
    if (!v || std::strcmp(v, "1") != 0) return false;
    *done = true;
    return true;
}

// Clears *ok on failure but does not set it on success, so the caller must start with true. The
// palette goes in before the pixels, and if that fails the framebuffer is left as it was.
void present_frame(const uint8_t (*palette)[3], const uint8_t *pixels, bool *ok) {
    uint8_t pal[768] = {};
    // The animation has 16 colours of three bytes: colour 15 lands in bytes 45 to 47, and bytes 48
    // to 767 stay zero, which is black.
    for (int i = 0; i < 16; ++i) std::memcpy(pal + 3 * i, palette[i], 3);
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb || M11_Render_SetIndexedPaletteRgb6(pal) != M11_RENDER_OK) {
        *ok = false;
        return;
    }
    std::memcpy(fb, pixels, V1_TITLE_PIXELS);
    if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) *ok = false;
}

}  // namespace

// A return of 0 before the dissolve leaves the screen as it was. Later returns of 0 come from a
// failed presentation or an animation without frames, when the old picture is already partly or
// wholly gone.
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
    if (candidates.empty() || !read_matching_title(candidates, &file)) return 0;
    Tk1V1TitleAnimPlayer *player = new Tk1V1TitleAnimPlayer;
    // Owned does not exist yet at this point, so a failed init has to delete the player by hand.
    if (!tk1_v1_i34e_title_anim_pc34_init(player, file.bytes, file.size)) {
        delete player;
        return 0;
    }
    // Deletes the player on each return below. It is declared after file and so destroyed before
    // it: the player is gone before the bytes it was initialised from are freed.
    struct Owned {
        Tk1V1TitleAnimPlayer *p;
        ~Owned() { delete p; }
    } owned{player};

    // The dissolve of what is on screen now, one step of 1,024 positions a
    // 70 Hz frame.
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb) return 0;
    Tk1V1TitleErase erase;
    tk1_v1_i34e_title_erase_pc34_init(&erase);
    // This start time also serves the title frames below: their deadlines and the final elapsed
    // time are counted from the beginning of the dissolve.
    const uint64_t erase_start = m11_intro_time_ms();
    uint32_t erase_frames = 0;
    // A step returns 1 while more remains. The step that ends the dissolve is still presented and
    // timed before the loop stops.
    for (int r = 1; r == 1;) {
        r = tk1_v1_i34e_title_erase_pc34_step(&erase, fb, V1_TITLE_PIXELS, 1024);
        if (r < 0) return -1;
        if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) return 0;
        ++erase_frames;
        // The due time is counted from the start and rounded up, so rounding errors do not add up:
        // frame 1 is due after 15 ms, frame 2 after 29 and frame 7 after exactly 100. The 1000ull
        // makes the product 64 bits wide.
        const uint64_t due = erase_start + (erase_frames * 1000ull + 69) / 70;
        while (m11_intro_time_ms() < due && !g_m11_intro_delay_fast_forward) {
            if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return -1;
            // Key presses and clicks taken from the queue here are dropped, so a key pressed while
            // this wait runs does not break off the title later.
            if (poll_title_events().quit) {
                g_m11_startup_intro_quit_requested = 1;
                return -1;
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
    // The dissolve gives way to a black screen, in both palette and pixels, before the first title
    // frame brings its own palette.
    uint8_t black[768] = {};
    M11_Render_SetIndexedPaletteRgb6(black);
    std::memset(fb, 0, V1_TITLE_PIXELS);
    if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) return 0;

    uint32_t shown = 0;
    uint64_t units = 0;
    bool key_done = false, quit_done = false, mouse_done = false, broke_off = false;
    Tk1V1TitleAnimFrame f{};
    int r = 0;
    // broke_off is tested first, so no further step is taken after a break key. r then still holds
    // 1 and passes the failure test below the loop.
    while (!broke_off && (r = tk1_v1_i34e_title_anim_pc34_step(player, &f)) == 1) {
        units += f.delay;
        // The clock is read before the frame is presented, so the time spent presenting comes out
        // of the frame's own wait.
        const int64_t deadline = tk1_v1_i34e_title_pc34_deadline_ms(erase_start, m11_intro_time_ms(), f.delay);
        if (deadline < 0) return -1;
        bool ok = true;
        present_frame(f.palette, f.pixels, &ok);
        if (!ok) return 0;
        ++shown;
        // The test events go through the platform queue after a frame has really been shown, so
        // the polling below handles them like real input.
        if (shown == 1) {
            const uint32_t window = PLAT_GetWindowID(M11_Render_GetWindow());
            if (autotest_once("GLIMMERAK_AUTOTEST_TK1_TITLE_KEY_AFTER_FRAME", &key_done)) {
                PLAT_Event e{};
                e.type = PLAT_EVENT_KEY_DOWN;
                e.window_id = window;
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
        // The first pass runs even when the deadline has passed or fast-forward is on, so quit
        // requests and break keys are looked at once per frame at least.
        for (bool first = true; first || (m11_intro_time_ms() < (uint64_t)deadline && !g_m11_intro_delay_fast_forward);
             first = false) {
            if (m11_phase_duration_expired() || m11_intro_wait_for_focus()) return -1;
            const Polled p = poll_title_events();
            if (p.quit) {
                g_m11_startup_intro_quit_requested = 1;
                return -1;
            }
            // A click does not end the title, whatever break_flag says; it is only logged.
            if (p.click && debug()) {
                std::fprintf(stderr,
                             "glimmerak: startup-input-ignore game=tk1 phase=anim-title reason=source-keyboard-only "
                             "button=%u break-allowed=%u frame=%u\n",
                             (unsigned)p.button, (unsigned)f.break_flag, f.frame);
            }
            // A key pressed while break_flag is zero has already left the queue. It is ignored and
            // does not break off a later frame that would allow it.
            if (p.key) {
                const PLAT_Event &k = p.key_event;
                if (f.break_flag) {
                    if (debug()) {
                        std::fprintf(stderr,
                                     "glimmerak: startup-source-abort game=tk1 platform=pc34 phase=anim-title "
                                     "event=%u window=%u timestamp=%llu key=%d scancode=%d repeat=%u frame=%u "
                                     "source-counter-units=%llu\n",
                                     k.type, k.window_id, (unsigned long long)k.timestamp_ns, k.key, k.scancode,
                                     (unsigned)k.repeat, f.frame, (unsigned long long)units);
                    }
                    // The break below leaves just the waiting loop; this flag is what ends the
                    // frame loop.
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
            // The clock is read again so that the last pass does not sleep once the deadline is
            // reached.
            if (m11_intro_time_ms() < (uint64_t)deadline && !g_m11_intro_delay_fast_forward) PLAT_Delay(1);
        }
    }
    // A failed step gives -1 even when earlier frames were shown.
    if (r < 0) return -1;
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
    // The same result stands for a title played to its end and for one broken off by a key.
    return 1;
}

// Plays the title for the version chosen in the menu and hands back the player's result unchanged.
// Without a menu or a selected version it returns 0.
int m11_play_tk1_i34e_title_service(M12StartupMenu *menu, M11GameView *) {
    if (!menu) return 0;
    const int32_t index = m11_selected_launch_version_index(menu, "tk1");
    if (index < 0) return 0;
    return m11_play_tk1_i34e_title_anim_if_available(menu, M12_StartupMenu_AssetVersion(menu, "tk1", index));
}
