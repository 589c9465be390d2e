/*
 * Plays the opening logo: it loads the image, shows it through a palette that starts all black,
 * and runs a list of steps that set colours or wait. Timing comes from a valid media receipt if
 * there is one, otherwise from the runtime defaults. Waits pump events so that the player can quit
 * during them. A return of 1 lets startup go on, also when the intro is skipped or its file cannot
 * be found or read; 0 means a quit or a failure after loading.
 */
#include "swoosh_player_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "asset_vpath.h"
#include "audio_m11.h"
#include "audio_players_m11.h"
#include "intro_media_finders_m11.h"
#include "intro_waits_m11.h"
#include "launch_handoff_m11.h"
#include "platform_core.h"
#include "platform_events.h"
#include "present_m11.h"
#include "render_m11.h"
#include "run_driver_m11.h"
#include "swsh_compat.h"

namespace {

constexpr uint32_t kDefaultVblankMs = 20;

bool debug() { return g_m11_debug_startup_detail != 0; }

// The 4-bit logo through a 16-entry palette into 320x200 RGBA.
void build_rgba(const uint8_t *bitmap, const uint8_t palette[16][3], uint8_t *rgba) {
    // Two pixels share a byte, high half first: 0x3A gives colour 3, then colour 10. Alpha is
    // always full.
    for (uint32_t i = 0; i < SWSH_LOGO_PIXELS; ++i) {
        const uint8_t b = bitmap[i / 2];
        const uint8_t c = (i & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4);
        rgba[4 * i + 0] = palette[c][0];
        rgba[4 * i + 1] = palette[c][1];
        rgba[4 * i + 2] = palette[c][2];
        rgba[4 * i + 3] = 255;
    }
}

bool present(const uint8_t *rgba) { return M11_Render_PresentRGBA(rgba, 320, 200) == M11_RENDER_OK; }

bool receipt_usable(const Tk1V1FullGraphicsMediaReceipt *r) { return r && r->valid; }

// What the common swoosh owns while it plays; released on every way out.
struct CommonSwoosh {
    uint8_t *file = nullptr;
    SwshLogoPayload payload{};
    M11AudioState *audio = nullptr;
    ~CommonSwoosh() {
        // The global pointer is cleared before the audio state is deleted, so nothing can reach it
        // afterwards. The payload is released while the file bytes still exist.
        g_m11_intro_local_audio = nullptr;
        if (audio) {
            M11_Audio_Shutdown(audio);
            delete audio;
        }
        SWSH_Compat_ReleaseLogoImagePayload(&payload);
        std::free(file);
    }
};

// Expects a game id that is not null, which the public entry function ensures.
int play_common(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                const Tk1V1FullGraphicsMediaReceipt *given) {
    const Tk1V1FullGraphicsMediaReceipt *receipt = receipt_usable(given) ? given : nullptr;
    const uint32_t vblank_ms =
        receipt && receipt->swoosh_vblank_ms > 0 ? (uint32_t)receipt->swoosh_vblank_ms : kDefaultVblankMs;
    // With a valid receipt its hold times are used as they are, even zero; only the blank period
    // has to be positive to replace the default of 20 ms.
    const uint32_t initial_hold = receipt ? (uint32_t)receipt->swoosh_initial_hold_ms
                                          : SWSH_Compat_GetRuntimeInitialLogoHoldMs();
    const uint32_t final_hold =
        receipt ? (uint32_t)receipt->swoosh_final_hold_ms : SWSH_Compat_GetRuntimeFinalHoldMs();

    char path[1024];
    if (!V1_SWSH_Intro_FindLogoPathForGame(menu, data_dir, game_id, path, sizeof path)) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-skip game=%s phase=swsh-intro reason=not-found\n", game_id);
        return 1;
    }
    // Declared before the file is read, so each return from here on releases whatever has been
    // acquired.
    CommonSwoosh s;
    size_t size = 0;
    // The finders examine nothing above 8 MiB; neither does the player.
    if (!asset_read_path_alloc(path, &s.file, &size) || size == 0 || size > V1_INTRO_MAX_FILE) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-skip game=%s phase=swsh-intro reason=unreadable\n", game_id);
        return 1;
    }
    std::vector<uint8_t> bitmap(SWSH_LOGO_BITMAP_BYTES), rgba(4u * SWSH_LOGO_PIXELS);
    if (!SWSH_Compat_FindLogoImagePayloadEx(s.file, size, &s.payload) ||
        !SWSH_Compat_ExpandLogoToBitmap(s.payload.logo, s.payload.logo_available, bitmap.data(), bitmap.size())) {
        return 0;
    }
    uint8_t palette[16][3] = {};

    // The sound program is started with the default period, so it plays only when the picture runs
    // at that same pace. Failure here costs only the sound; the picture goes on.
    if (std::strcmp(game_id, "tk1") == 0 && vblank_ms == kDefaultVblankMs) {
        s.audio = new (std::nothrow) M11AudioState{};
        if (s.audio && M11_Audio_Init(s.audio)) {
            g_m11_intro_local_audio = s.audio;
            size_t length = 0;
            const uint8_t *program = SWSH_Compat_GetPc34DosoundProgram(&length);
            if (!M11_Audio_PlayTk1SwshDosoundProgram(s.audio, program, (int)length, (int)kDefaultVblankMs)) {
                g_m11_intro_local_audio = nullptr;
                M11_Audio_Shutdown(s.audio);
                delete s.audio;
                // Clearing the pointer keeps the destructor from shutting down and deleting the
                // state a second time.
                s.audio = nullptr;
            }
        } else {
            delete s.audio;
            s.audio = nullptr;
        }
    }

    build_rgba(bitmap.data(), palette, rgba.data());
    if (!present(rgba.data())) return 0;
    const uint64_t first_present = m11_intro_time_ms();
    // Has to come before the clock preparation, which begins by pumping events and can then see
    // the injected quit.
    m11_autotest_tk1_swsh_quit_after_first_frame();
    if (!m11_prepare_swsh_source_clock_after_launcher_handoff(rgba.data(), vblank_ms)) return 0;
    if (m11_delay_ms_with_intro_event_pump(initial_hold)) return 0;

    uint32_t frames = 0, vblanks = 0;
    uint64_t last_present = 0;
    const uint32_t steps = SWSH_Compat_GetSourceAnimationStepCount();
    // Steps are numbered from 1, up to and including the step count.
    for (uint32_t i = 1; i <= steps; ++i) {
        if (M11_Render_PumpEvents()) {
            g_m11_startup_intro_quit_requested = 1;
            return 0;
        }
        SwshAnimationStep step{};
        if (!SWSH_Compat_GetSourceAnimationStep(i, &step)) return 0;
        if (step.kind == SWSH_STEP_SET_COLOUR) {
            // The mask keeps the index within the 16 colours, so 17 would land on 1. The frame
            // holds finished RGBA pixels, so one changed colour means that the whole image is
            // rebuilt.
            SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(step.colour_value, palette[step.colour_index & 15]);
            build_rgba(bitmap.data(), palette, rgba.data());
            // Taken before presenting, so that the time spent showing the frame can count towards
            // the wait that follows.
            last_present = m11_intro_time_ms();
            if (!present(rgba.data())) return 0;
            ++frames;
        } else if (step.kind == SWSH_STEP_WAIT) {
            const uint32_t wait = receipt ? m11_startup_media_swsh_wait_ms(receipt, step.vblanks)
                                          : SWSH_Compat_GetRuntimeDelayMsForVblankCount(step.vblanks);
            if (m11_delay_ms_with_intro_event_pump(m11_startup_remaining_delay_ms(wait, last_present))) return 0;
            // Cleared so that a second wait in a row is not measured from the same frame again.
            last_present = 0;
            vblanks += step.vblanks;
        }
    }
    if (m11_delay_ms_with_intro_event_pump(final_hold)) return 0;
    if (debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-complete game=%s phase=swsh-intro frames=%u source-vblanks=%u "
                     "elapsed-ms=%llu\n",
                     game_id, frames, vblanks, (unsigned long long)(m11_intro_time_ms() - first_present));
    }
    return 1;
}

}  // namespace

// The quit flag is reset even when the intro is skipped, so an old request does not linger. The
// presentation modes are changed only if it will play.
int m11_play_hmx_swoosh_for_game_if_available(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                              int skip, const Tk1V1FullGraphicsMediaReceipt *receipt) {
    g_m11_startup_intro_quit_requested = 0;
    if (!game_id || !game_id[0]) game_id = "tk1";
    if (std::strcmp(game_id, "rqz") == 0 && debug()) {
        std::fprintf(stderr,
                     "glimmerak: startup-source-check game=rqz candidate=amiga-swsh-hmx entry-data=%s menu-state=%d "
                     "skip=%d\n",
                     data_dir && data_dir[0] ? data_dir : "(none)", menu ? 1 : 0, skip);
    }
    if (skip) return 1;
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);
    return play_common(menu, data_dir, game_id, receipt);
}

int m11_play_swoosh_service(M12StartupMenu *menu, const char *data_dir, const char *game_id, int skip) {
    return m11_play_hmx_swoosh_for_game_if_available(menu, data_dir, game_id, skip, nullptr);
}

// Shows the given 320x200 frame again between two waits of one blank period, about 40 ms in all at
// 20 ms each. A period of 0 leaves out the waits but still pumps events and presents. A result of
// 0 tells the caller to stop the intro.
int m11_prepare_swsh_source_clock_after_launcher_handoff(const uint8_t *rgba, uint32_t vblank_ms) {
    if (!rgba) return 0;
    if (M11_Render_PumpEvents()) {
        g_m11_startup_intro_quit_requested = 1;
        return 0;
    }
    if (vblank_ms > 0 && m11_delay_ms_with_intro_event_pump(vblank_ms)) return 0;
    if (!present(rgba)) return 0;
    if (M11_Render_PumpEvents()) {
        g_m11_startup_intro_quit_requested = 1;
        return 0;
    }
    if (vblank_ms > 0 && m11_delay_ms_with_intro_event_pump(vblank_ms)) return 0;
    return 1;
}

uint32_t m11_startup_media_swsh_wait_ms(const Tk1V1FullGraphicsMediaReceipt *receipt, uint32_t blanks) {
    if (receipt && receipt->valid && receipt->swoosh_vblank_ms > 0) {
        // Multiplied in 64 bits: 20 ms times 50 blanks is 1000 ms, while 100000 times 50000 would
        // not fit in 32 bits and falls back to the runtime delay.
        const uint64_t ms = (uint64_t)(uint32_t)receipt->swoosh_vblank_ms * blanks;
        if (ms <= 0xFFFFFFFFull) return (uint32_t)ms;
    }
    return SWSH_Compat_GetRuntimeDelayMsForVblankCount(blanks);
}

// Acts only if the general autotest variable is set, to any value, and the specific one is exactly
// "1". It just queues a quit event, so the normal event handling is what ends the intro.
void m11_autotest_tk1_swsh_quit_after_first_frame(void) {
    const char *flag = PLAT_getenv("GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME");
    if (!PLAT_getenv("GLIMMERAK_AUTOTEST") || !flag || std::strcmp(flag, "1") != 0) return;
    PLAT_Event e{};
    e.type = PLAT_EVENT_QUIT;
    PLAT_PushEvent(&e);
    std::fputs("AUTOTEST: TK1 SWSH quit injected after first rendered frame\n", stdout);
    std::fflush(stdout);
}
