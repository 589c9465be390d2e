/*
 * Plays the swoosh logo in one of two forms: a common one driven by source animation steps, and an
 * Amiga one driven by palette events. Both show a fixed logo picture whose colours alone change,
 * starting all black, and time each change in vertical blanks while pumping events. In the
 * players, 1 lets the start-up go on, also when the logo is missing or skipped, and 0 means it was
 * broken off or failed. The Amiga form also leaves its last palette in globals for the title that
 * follows.
 */
#include "host/swoosh_player_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "host/entrance_transition_m11.h"
#include "shared/core/gk_fnv.h"
#include "host/intro_media_finders_m11.h"
#include "host/intro_waits_m11.h"
#include "host/launch_handoff_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/present_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "tk1/startup/swsh_compat.h"

namespace {

constexpr uint32_t kDefaultVblankMs = 20;

bool debug() { return g_m11_debug_startup_detail != 0; }

// Escape ended the logo: the start-up goes on with the next screen.
void log_skipped(const char *game_id, const char *phase) {
    if (debug()) std::fprintf(stderr, "glimmerak: startup-source-skip game=%s phase=%s reason=escape\n", game_id, phase);
}

// The 4-bit logo through a 16-entry palette into 320x200 RGBA.
void build_rgba(const uint8_t *bitmap, const uint8_t palette[16][3], uint8_t *rgba) {
    // Two pixels share a byte, high half first: a byte of 0x3A gives colour 3 to the even pixel
    // and colour 10 to the odd one.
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
        // The shared pointer is cleared before the audio state is deleted, so it never points at
        // freed memory. The payload goes before the file bytes it was found in.
        g_m11_intro_local_audio = nullptr;
        if (audio) {
            M11_Audio_Shutdown(audio);
            delete audio;
        }
        SWSH_Compat_ReleaseLogoImagePayload(&payload);
        std::free(file);
    }
};

// Returns 1 when the logo finished, was not found or could not be read, and 0 when it could not be
// decoded or presented, or a wait was interrupted.
int play_common(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                const Tk1V1FullGraphicsMediaReceipt *given) {
    // An invalid receipt is turned into null here, so the later choices between receipt and
    // runtime timing need only test the pointer.
    const Tk1V1FullGraphicsMediaReceipt *receipt = receipt_usable(given) ? given : nullptr;
    const uint32_t vblank_ms =
        receipt && receipt->swoosh_vblank_ms > 0 ? (uint32_t)receipt->swoosh_vblank_ms : kDefaultVblankMs;
    const uint32_t initial_hold = receipt ? (uint32_t)receipt->swoosh_initial_hold_ms
                                          : SWSH_Compat_GetRuntimeInitialLogoHoldMs();
    const uint32_t final_hold =
        receipt ? (uint32_t)receipt->swoosh_final_hold_ms : SWSH_Compat_GetRuntimeFinalHoldMs();

    char path[1024];
    if (!V1_SWSH_Intro_FindLogoPathForGame(menu, data_dir, game_id, path, sizeof path)) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-skip game=%s phase=swsh-intro reason=not-found\n", game_id);
        return 1;
    }
    CommonSwoosh s;
    size_t size = 0;
    // The finders examine nothing above 8 MiB; neither does the player.
    if (!asset_read_path_alloc(path, &s.file, &size) || size == 0 || size > V1_INTRO_MAX_FILE) {
        if (debug()) std::fprintf(stderr, "glimmerak: startup-source-skip game=%s phase=swsh-intro reason=unreadable\n", game_id);
        return 1;
    }
    std::vector<uint8_t> bitmap(SWSH_LOGO_BITMAP_BYTES), rgba(4u * SWSH_LOGO_PIXELS);
    // A file that was read but holds no usable logo gives 0, unlike a missing or unreadable one,
    // which gives 1 above.
    if (!SWSH_Compat_FindLogoImagePayloadEx(s.file, size, &s.payload) ||
        !SWSH_Compat_ExpandLogoToBitmap(s.payload.logo, s.payload.logo_available, bitmap.data(), bitmap.size())) {
        return 0;
    }
    // All sixteen colours start black, so the first picture shows nothing of the logo until the
    // steps set colours.
    uint8_t palette[16][3] = {};

    // The sound program is played with a 20 ms tick, so it is started only when the picture runs
    // on that same tick. Otherwise the logo runs silent.
    if (std::strcmp(game_id, "tk1") == 0 && vblank_ms == kDefaultVblankMs) {
        s.audio = new (std::nothrow) M11AudioState{};
        if (s.audio && M11_Audio_Init(s.audio)) {
            g_m11_intro_local_audio = s.audio;
            M11_ApplyIntroAudioPreferences(s.audio, g_m11_intro_menu);
            size_t length = 0;
            const uint8_t *program = SWSH_Compat_GetPc34DosoundProgram(&length);
            if (!M11_Audio_PlayTk1SwshDosoundProgram(s.audio, program, (int)length, (int)kDefaultVblankMs)) {
                // The program did not start, so the audio is taken down at once. Setting the
                // pointer to null keeps the destructor from doing it a second time.
                g_m11_intro_local_audio = nullptr;
                M11_Audio_Shutdown(s.audio);
                delete s.audio;
                s.audio = nullptr;
            }
        } else {
            // Reached when allocation or initialisation failed. Deleting null is harmless, and no
            // shutdown is called for audio that never came up.
            delete s.audio;
            s.audio = nullptr;
        }
    }

    build_rgba(bitmap.data(), palette, rgba.data());
    if (!present(rgba.data())) return 0;
    const uint64_t first_present = m11_intro_time_ms();
    m11_autotest_tk1_swsh_quit_after_first_frame();
    // Comes after the first present and before the initial hold, so the hold starts from a picture
    // already shown twice.
    if (!m11_prepare_swsh_source_clock_after_launcher_handoff(rgba.data(), vblank_ms)) return 0;
    if (m11_delay_ms_with_intro_event_pump(initial_hold)) return 0;

    uint32_t frames = 0, vblanks = 0;
    uint64_t last_present = 0;
    const uint32_t steps = SWSH_Compat_GetSourceAnimationStepCount();
    // Steps are numbered from 1, and the last number is included.
    for (uint32_t i = 1; i <= steps; ++i) {
        if (m11_startup_pump_interrupted()) return 0;
        SwshAnimationStep step{};
        if (!SWSH_Compat_GetSourceAnimationStep(i, &step)) return 0;
        if (step.kind == SWSH_STEP_SET_COLOUR) {
            // The mask keeps the index within the sixteen palette entries. The logo is rebuilt and
            // presented after each single colour change, unlike in the Amiga player, which gathers
            // changes.
            SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(step.colour_value, palette[step.colour_index & 15]);
            build_rgba(bitmap.data(), palette, rgba.data());
            // Taken before presenting, so the time the present costs comes off the following wait
            // and does not add up over the animation.
            last_present = m11_intro_time_ms();
            if (!present(rgba.data())) return 0;
            ++frames;
        } else if (step.kind == SWSH_STEP_WAIT) {
            const uint32_t wait = receipt ? m11_startup_media_swsh_wait_ms(receipt, step.vblanks)
                                          : SWSH_Compat_GetRuntimeDelayMsForVblankCount(step.vblanks);
            if (m11_delay_ms_with_intro_event_pump(m11_startup_remaining_delay_ms(wait, last_present))) return 0;
            // This picture's time has now been used. Without the reset, a second wait in a row
            // would be measured from it again.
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

int m11_play_hmx_swoosh_for_game_if_available(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                              int skip, const Tk1V1FullGraphicsMediaReceipt *receipt) {
    // Cleared even when skip is set, so a quit left from an earlier screen is not taken for one
    // from this logo.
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
    // Must exist before the player starts and last until the result is read, as it is asked
    // afterwards whether the player skipped.
    const M11StartupSkipScope skipping;
    const int played = play_common(menu, data_dir, game_id, receipt);
    // A 0 from the player can mean a skip or a real stop. Only the scope tells them apart, and a
    // skip is turned into 1 so the launch continues.
    if (played || !skipping.skipped()) return played;
    log_skipped(game_id, "swsh-intro");
    return 1;
}

// Chooses the Amiga player when the selected tk1 version is an Amiga floppy one. Without a menu, a
// selected version or that match, the common player runs without a receipt.
int m11_play_swoosh_service(M12StartupMenu *menu, const char *data_dir, const char *game_id, int skip) {
    if (menu && game_id && std::strcmp(game_id, "tk1") == 0) {
        const int32_t index = m11_selected_launch_version_index(menu, "tk1");
        const M12AssetVersionStatus *v = index >= 0 ? M12_StartupMenu_AssetVersion(menu, "tk1", index) : nullptr;
        if (v && m11_tk1_version_is_amiga_floppy(v, M12_AssetStatus_GetVersionArchitecture("tk1", index))) {
            // The Amiga player does not clear this flag itself, while the common entry does, so it
            // is done here before the call.
            g_m11_startup_intro_quit_requested = 0;
            return m11_play_tk1_amiga_swsh(v, skip);
        }
    }
    return m11_play_hmx_swoosh_for_game_if_available(menu, data_dir, game_id, skip, nullptr);
}

// Shows the same picture twice, each time followed by one blank's wait, with an event check before
// each wait. A vblank_ms of 0 drops the waits but keeps the second present. Returns 0 on
// interruption, a failed present or a null picture.
int m11_prepare_swsh_source_clock_after_launcher_handoff(const uint8_t *rgba, uint32_t vblank_ms) {
    if (!rgba) return 0;
    if (m11_startup_pump_interrupted()) return 0;
    if (vblank_ms > 0 && m11_delay_ms_with_intro_event_pump(vblank_ms)) return 0;
    if (!present(rgba)) return 0;
    if (m11_startup_pump_interrupted()) return 0;
    if (vblank_ms > 0 && m11_delay_ms_with_intro_event_pump(vblank_ms)) return 0;
    return 1;
}

uint32_t m11_startup_media_swsh_wait_ms(const Tk1V1FullGraphicsMediaReceipt *receipt, uint32_t blanks) {
    if (receipt && receipt->valid && receipt->swoosh_vblank_ms > 0) {
        // Multiplied in 64 bits so an overflow can be seen: 20 ms times 3 blanks gives 60, while
        // 65,536 times 65,536 would wrap to 0 in 32 bits. A product too large falls back to the
        // runtime table below.
        const uint64_t ms = (uint64_t)(uint32_t)receipt->swoosh_vblank_ms * blanks;
        if (ms <= 0xFFFFFFFFull) return (uint32_t)ms;
    }
    return SWSH_Compat_GetRuntimeDelayMsForVblankCount(blanks);
}

void m11_autotest_tk1_swsh_quit_after_first_frame(void) {
    const char *flag = PLAT_getenv("GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME");
    // Needs both variables, the second exactly "1", so an ordinary run passes straight through.
    if (!PLAT_getenv("GLIMMERAK_AUTOTEST") || !flag || std::strcmp(flag, "1") != 0) return;
    PLAT_Event e{};
    e.type = PLAT_EVENT_QUIT;
    // The quit goes into the normal event queue, so the test takes the same way out as a real one,
    // at the next event pump.
    PLAT_PushEvent(&e);
    std::fputs("AUTOTEST: TK1 SWSH quit injected after first rendered frame\n", stdout);
    std::fflush(stdout);
}

// ------------------------------------------------------------ Amiga swoosh

uint16_t g_m11_tk1_amiga_swsh_palette[16] = {};
int32_t g_m11_tk1_amiga_swsh_palette_valid = 0;

namespace {

constexpr uint32_t kAmigaVblankMs = 20;
constexpr int kAmigaSwshPeriod = 334;
constexpr int kAmigaSwshVolume = 64;
// The least time between starting the sound and going on, so a picture that ends sooner does not
// cut the sound off.
constexpr uint64_t kAmigaSwshSoundMs = 848;
constexpr uint32_t kAmigaSwshEvents = 27;

// What the Amiga swoosh owns while it plays; released on every way out.
struct AmigaSwoosh {
    uint8_t *program = nullptr;
    M11AudioState *audio = nullptr;
    ~AmigaSwoosh() {
        // As in the common player, the shared pointer is cleared first. The audio is shut down
        // before the program bytes are freed, because its sound came from parsing them.
        g_m11_intro_local_audio = nullptr;
        if (audio) {
            M11_Audio_Shutdown(audio);
            delete audio;
        }
        std::free(program);
    }
};

// Indexes 0-15 through 16 colours of 8-bit components into RGBA.
void amiga_rgba(const uint8_t *pixels, const uint8_t palette[16][3], uint8_t *rgba) {
    for (uint32_t i = 0; i < SWSH_LOGO_PIXELS; ++i) {
        const uint8_t *c = palette[pixels[i] & 15];
        rgba[4 * i + 0] = c[0];
        rgba[4 * i + 1] = c[1];
        rgba[4 * i + 2] = c[2];
        rgba[4 * i + 3] = 255;
    }
}

uint32_t fnv1a(const uint8_t *bytes, size_t size) {
    // Empty or null input gives 0 without hashing.
    if (!bytes || size == 0) return 0;
    uint32_t h = gk_fnv1a32(bytes, size);
    return h;
}

// Reads the whole file and throws it away, so this costs a full load. Freeing null after a failed
// read does nothing.
bool readable(const char *path) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const bool ok = asset_read_path_alloc(path, &bytes, &size) != 0;
    std::free(bytes);
    return ok;
}

}  // namespace

// The null tests come first and guard the string comparisons after them. The architecture alone is
// not enough: the version "amiga36-multi" and paths containing "[HD]" are turned away too.
int m11_tk1_version_is_amiga_floppy(const M12AssetVersionStatus *v, int32_t architecture) {
    return v && v->matched && v->version_id && architecture == M12_ARCH_AMIGA &&
           std::strcmp(v->version_id, "amiga36-multi") != 0 && !std::strstr(v->matched_path, "[HD]");
}

namespace {

int play_amiga(const M12AssetVersionStatus *v) {
    char path[1024];
    AmigaSwoosh s;
    size_t size = 0;
    Tk1V1AmigaSwsh swsh{};
    std::vector<uint8_t> logo(SWSH_LOGO_PIXELS), rgba(4u * SWSH_LOGO_PIXELS);
    // The order matters: each test uses what the one before it produced, from the sibling path to
    // the file bytes, the parsed swoosh and the decoded logo.
    if (!readable(v->matched_path) || !m11_tk1_amiga_sibling_path(v, "swoosh", path) ||
        !asset_read_path_alloc(path, &s.program, &size) || !tk1_v1_amiga_swsh_parse(s.program, size, &swsh) ||
        !tk1_v1_amiga_swsh_decode_logo(&swsh, logo.data(), logo.size())) {
        // Like every start-up picture, a swoosh that is not there or not a
        // known one is left out and the launch goes on.
        if (debug()) std::fputs("glimmerak: startup-source-skip game=tk1 phase=amiga-swsh reason=missing-or-unverified\n", stderr);
        return 1;
    }
    M11_Render_SetV2PresentationActive(0);
    M11_Render_SetModernPresentationActive(0);
    uint8_t palette[16][3] = {};
    amiga_rgba(logo.data(), palette, rgba.data());
    if (!present(rgba.data())) return 0;
    m11_autotest_tk1_swsh_quit_after_first_frame();
    if (!m11_prepare_swsh_source_clock_after_launcher_handoff(rgba.data(), kAmigaVblankMs)) return 0;

    // Without a sound device the swoosh runs silent.
    bool sounding = false;
    s.audio = new (std::nothrow) M11AudioState{};
    if (s.audio && M11_Audio_Init(s.audio)) {
        g_m11_intro_local_audio = s.audio;
        M11_ApplyIntroAudioPreferences(s.audio, g_m11_intro_menu);
        // True only when there is a sound and it started. The wait at the end depends on it, so a
        // silent run does not linger for a sound nobody hears.
        sounding = swsh.sound && swsh.sound_length &&
                   M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(s.audio, reinterpret_cast<const int8_t *>(swsh.sound),
                                                          (int)swsh.sound_length, kAmigaSwshPeriod,
                                                          fnv1a(swsh.sound, swsh.sound_length), kAmigaSwshVolume);
    } else {
        delete s.audio;
        s.audio = nullptr;
    }
    const uint64_t sound_started = m11_intro_time_ms();

    uint32_t frames = 0, vblanks = 0;
    // An event either changes one colour or, with index 0xFFFF, shows the picture and holds it for
    // value blanks.
    for (uint32_t e = 0; e < kAmigaSwshEvents; ++e) {
        if (m11_startup_pump_interrupted()) return 0;
        uint16_t index = 0, value = 0;
        if (!tk1_v1_amiga_swsh_palette_event(&swsh, e, &index, &value)) return 0;
        if (index != 0xFFFF) {
            // Multiplying by 17 spreads 4 bits over 8, so 0 stays 0 and 15 becomes 255. A value of
            // 0xF80 gives 255, 136, 0.
            palette[index & 15][0] = (uint8_t)(((value >> 8) & 15) * 17);
            palette[index & 15][1] = (uint8_t)(((value >> 4) & 15) * 17);
            palette[index & 15][2] = (uint8_t)((value & 15) * 17);
            // Nothing is presented yet: colour changes gather until the next hold, so they appear
            // together in one frame.
            continue;
        }
        const uint64_t began = m11_intro_time_ms();
        amiga_rgba(logo.data(), palette, rgba.data());
        if (!present(rgba.data())) return 0;
        ++frames;
        vblanks += value;
        // The hold is counted from before the picture was built. A value of 3 asks for 60 ms, less
        // the time already spent on drawing.
        if (m11_delay_ms_with_intro_event_pump(m11_startup_remaining_delay_ms(value * kAmigaVblankMs, began))) return 0;
    }
    if (sounding) {
        const uint64_t spent = m11_intro_time_ms() - sound_started;
        // If 700 ms have passed since the sound started, 148 ms are still waited. The comparison
        // first keeps the unsigned subtraction from going below zero.
        if (spent < kAmigaSwshSoundMs && m11_delay_ms_with_intro_event_pump((uint32_t)(kAmigaSwshSoundMs - spent))) {
            return 0;
        }
    }

    // The picture stays on screen as the Amiga shows it: 4-bit colours,
    // which the title that follows fades from.
    uint8_t rgb4[768] = {};
    for (int n = 0; n < 16; ++n) {
        for (int c = 0; c < 3; ++c) {
            // Undoes the multiplication by 17, and the division is exact only for its multiples.
            // The components set above are all 0 or such multiples, so 255, 136, 0 goes back to
            // 15, 8, 0.
            if (palette[n][c] % 17) return 0;
            rgb4[3 * n + c] = (uint8_t)(palette[n][c] / 17);
        }
        // Packs the three halves into one word: 15, 8, 0 becomes 0xF80.
        g_m11_tk1_amiga_swsh_palette[n] = (uint16_t)(rgb4[3 * n] << 8 | rgb4[3 * n + 1] << 4 | rgb4[3 * n + 2]);
    }
    g_m11_tk1_amiga_swsh_palette_valid = 1;
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (!fb || M11_Render_SetIndexedPaletteRgb4(rgb4) != M11_RENDER_OK) return 0;
    // The decoded logo already holds one colour index per byte, so it is copied as it is and the
    // 4-bit palette gives it its colours.
    std::memcpy(fb, logo.data(), SWSH_LOGO_PIXELS);
    if (M11_Render_PresentIndexed(fb, 320, 200) != M11_RENDER_OK) return 0;
    if (debug()) {
        std::fprintf(stderr, "glimmerak: startup-source-complete game=tk1 phase=amiga-swsh profile=%d frames=%u source-vblanks=%u\n",
                     (int)swsh.profile, frames, vblanks);
    }
    return 1;
}

}  // namespace

int m11_play_tk1_amiga_swsh(const M12AssetVersionStatus *v, int skip) {
    // Cleared before the early returns, so a swoosh that is skipped, absent or unreadable does not
    // leave an older palette marked as valid.
    g_m11_tk1_amiga_swsh_palette_valid = 0;
    if (skip) return 1;
    if (!v || !v->matched) return 0;
    // A skipped swoosh leaves no palette for the title, which then starts
    // from its own first one.
    const M11StartupSkipScope skipping;
    const int played = play_amiga(v);
    if (played || !skipping.skipped()) return played;
    g_m11_tk1_amiga_swsh_palette_valid = 0;
    log_skipped("tk1", "amiga-swsh");
    return 1;
}
