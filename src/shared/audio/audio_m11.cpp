/*
 * Finds the original data files, loads sounds from them, opens the playback streams, and later
 * sets gains, pauses and tears everything down, all on one caller-owned audio state. Either init
 * function has to run first, because both wipe the state and set the initialised flag that the
 * volume and pause calls check. A dead audio device fails neither init: the state stays
 * initialised with output_live at 0. Stream callbacks receive the state pointer, so the state must
 * not move or go away before shutdown destroys the streams.
 */
#include "shared/audio/audio_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/audio/audio_music_m11.h"
#include "shared/audio/audio_players_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "shared/audio/audio_wav_m11.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/audio/glimmerak_audio_device.h"
#include "platform/platform_core.h"
#include "shared/formats/tk1_iigs_doc_mixer.h"

namespace {

// Every buffer passed as an out path must be at least this big, because the helpers below receive
// a bare pointer and assume this size.
constexpr size_t k_candidate_size = 1024;

// Presence alone counts: a variable set to "0" or to nothing still returns true.
bool env_set(const char *name) { return PLAT_getenv(name) != nullptr; }

// Volumes run from 0 to 128, with 128 as full gain: 200 becomes 128 and -5 becomes 0.
int clamp_volume(int v) { return v < 0 ? 0 : (v > 128 ? 128 : v); }

// Formats one candidate path; false when it does not fit.
bool format_candidate(char *out, const char *fmt, const char *a) {
    const int n = std::snprintf(out, k_candidate_size, fmt, a);
    // snprintf returns the length it wanted to write, so 1023 characters plus the terminator fit,
    // while 1024 means the path was cut and must not be tested.
    return n >= 0 && (size_t)n < k_candidate_size;
}

// Writes the candidate into out before testing it, so a failed try leaves a rejected path there.
// Callers may use out only after a true result.
bool take_if(char *out, const char *fmt, const char *a, int (*test)(const char *)) {
    return format_candidate(out, fmt, a) && test(out);
}

// The PC 3.4 edition's files, by content, below the per-user data folder.
constexpr char k_pc34_song_md5[] = "c20e5b8f756e360a631595cc9260f62d";

// The graphics file's digest as the catalogue in force names it, so that
// any edition the catalogue is told about is found the same way.
const char *pc34_graphics_md5() {
    const M12AssetVersion *row = M12_Catalogue_GetVersion("tk1", M12_Catalogue_FindVersionIndex("tk1", "pc34-en"));
    // Null means the catalogue has no known digest for this edition, and the caller then has to
    // skip the search by content.
    return M12_Catalogue_VersionHasKnownHash(row) ? row->md5 : nullptr;
}

// Searches the tk1 folder under user_data for a file with this digest, whatever its name, and
// writes its path to out. A result other than exactly 1 counts as not found.
bool find_by_content(char *out, const char *user_data, const char *md5) {
    char folder[k_candidate_size];
    return format_candidate(folder, "%s/tk1", user_data) &&
           asset_find_by_md5(folder, md5, out, k_candidate_size, 3) == 1;
}

// The PC 3.4 edition's SONG.DAT, where a player or packager usually puts it.
bool find_song_dat(char *out) {
    // Candidates are tried in order and the first that exists wins: explicit variables, the
    // working directory, the two data folder variables, then the per-user folder.
    const char *direct[] = {PLAT_getenv("GLIMMERAK_SONG_DAT"), PLAT_getenv("SONG_DAT_PATH")};
    for (const char *p : direct) {
        // An empty variable needs no check here, since m11_media_path_exists rejects an empty
        // path.
        if (p && take_if(out, "%s", p, m11_media_path_exists)) return true;
    }
    if (take_if(out, "%s", "SONG.DAT", m11_media_path_exists)) return true;
    if (const char *d = PLAT_getenv("GLIMMERAK_TK1_DATA_DIR")) {
        if (take_if(out, "%s/DATA/SONG.DAT", d, m11_media_path_exists)) return true;
        // A data folder variable may also name a zip archive: "/g/tk1.zip" gives
        // "/g/tk1.zip::DATA/SONG.DAT", which is looked up inside the archive.
        if (m11_path_has_zip_suffix(d) && take_if(out, "%s::DATA/SONG.DAT", d, m11_media_path_exists)) {
            return true;
        }
        if (take_if(out, "%s/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/SONG.DAT", d,
                    m11_media_path_exists) ||
            take_if(out, "%s/fmtowns_iso/DATA/SONG.DAT", d, m11_media_path_exists)) {
            return true;
        }
    }
    // This variable names the level above the tk1 folder, so the same layouts are tried with
    // "tk1/" in front.
    if (const char *g = PLAT_getenv("GLIMMERAK_DATA")) {
        if (take_if(out, "%s/tk1/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/SONG.DAT", g,
                    m11_v22_file_exists) ||
            take_if(out, "%s/tk1/fmtowns_iso/DATA/SONG.DAT", g, m11_v22_file_exists)) {
            return true;
        }
    }
    char h[k_candidate_size];
    if (FSP_GetUserHiddenDataDir(h, sizeof h)) {
        // A file found under one of the fixed names is accepted without checking its digest. The
        // search by content runs only when all of those names are missing.
        if (take_if(out, "%s/tk1/SONG.DAT", h, m11_v22_file_exists) ||
            take_if(out, "%s/SONG.DAT", h, m11_v22_file_exists) ||
            take_if(out, "%s/tk1-multilingual/SONG.DAT", h, m11_v22_file_exists) ||
            find_by_content(out, h, k_pc34_song_md5)) {
            return true;
        }
    }
    return false;
}

// Follows the same search order as find_song_dat, with a single explicit variable and a digest
// taken from the catalogue instead of a constant.
bool find_graphics_dat(char *out) {
    const char *g = PLAT_getenv("GLIMMERAK_GRAPHICS_DAT");
    if (g && *g && take_if(out, "%s", g, m11_v22_file_exists)) return true;
    if (take_if(out, "%s", "GRAPHICS.DAT", m11_v22_file_exists)) return true;
    if (const char *d = PLAT_getenv("GLIMMERAK_TK1_DATA_DIR")) {
        if (take_if(out, "%s/DATA/GRAPHICS.DAT", d, m11_media_path_exists)) return true;
        if (m11_path_has_zip_suffix(d) &&
            take_if(out, "%s::DATA/GRAPHICS.DAT", d, m11_media_path_exists)) {
            return true;
        }
        if (take_if(out, "%s/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/GRAPHICS.DAT", d,
                    m11_v22_file_exists) ||
            take_if(out, "%s/fmtowns_iso/DATA/GRAPHICS.DAT", d, m11_v22_file_exists)) {
            return true;
        }
    }
    if (const char *data = PLAT_getenv("GLIMMERAK_DATA")) {
        if (take_if(out, "%s/tk1/dos_extract/Tarkaneth_DOS_EN_Version-34/DATA/GRAPHICS.DAT", data,
                    m11_v22_file_exists) ||
            take_if(out, "%s/tk1/fmtowns_iso/DATA/GRAPHICS.DAT", data, m11_v22_file_exists)) {
            return true;
        }
    }
    char h[k_candidate_size];
    if (FSP_GetUserHiddenDataDir(h, sizeof h)) {
        // The digest is tested for null first, so an edition without a known hash ends the search
        // here instead of passing null on.
        if (take_if(out, "%s/tk1/GRAPHICS.DAT", h, m11_v22_file_exists) ||
            take_if(out, "%s/GRAPHICS.DAT", h, m11_v22_file_exists) ||
            (pc34_graphics_md5() && find_by_content(out, h, pc34_graphics_md5()))) {
            return true;
        }
    }
    return false;
}

void set_gain(PLAT_AudioStream *stream, float gain) {
    if (stream) PLAT_SetAudioStreamGain(stream, gain);
}

// Pushes the current volumes to whichever streams are open; null ones are skipped. It must run
// after a volume changes or a stream is opened, as the streams keep their own gain.
void apply_gains(M11AudioState *s) {
    set_gain(s->effects_stream, m11_audio_effects_gain(s));
    set_gain(s->cd_stream, m11_audio_music_gain(s));
    set_gain(s->music_stream, m11_audio_music_gain(s));
    set_gain(s->movie_stream, m11_audio_effects_gain(s));
    set_gain(s->iigs_stream, m11_audio_iigs_gain(s));
}

// Takes the pointer by reference so that the caller's field is cleared too, which makes a second
// call harmless.
void destroy_stream(PLAT_AudioStream *&stream) {
    if (stream) PLAT_DestroyAudioStream(stream);
    stream = nullptr;
}

// Has to run after the state is wiped, because memset leaves 0 in the two fields that start at -1.
void reset_identity_fields(M11AudioState *s) {
    s->last_marker = 0;
    s->last_sound_index = -1;
    s->requested_source_music_track = -1;
}

// Pauses one stream for the host; false on failure.
bool pause_for_host(PLAT_AudioStream *stream, int32_t *pending) {
    if (!stream) return true;
    const PLAT_AudioDeviceID dev = PLAT_GetAudioStreamDevice(stream);
    // A device that was already paused is left without a pending flag, so the later host resume
    // does not start something the host never stopped. Repeating the host pause keeps a flag set
    // earlier.
    if (PLAT_AudioDevicePaused(dev)) return true;
    if (!PLAT_PauseAudioDevice(dev)) return false;
    *pending = 1;
    return true;
}

// Resumes one stream that the host paused; false on failure (the pending
// flag stays for a later call).
bool resume_for_host(PLAT_AudioStream *stream, int32_t *pending, bool allowed) {
    if (!*pending) return true;
    // Dropping the flag without resuming leaves the stream paused for good as far as the host is
    // concerned; a later host resume will not touch it.
    if (!allowed) {
        *pending = 0;
        return true;
    }
    if (!stream || !PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(stream))) return false;
    *pending = 0;
    return true;
}

}  // namespace

// Depends on the master volume alone, so changing effects_volume does not alter this gain.
float m11_audio_effects_gain(const M11AudioState *state) {
    return state ? (float)state->master_volume / 128.0f : 0.0f;
}

// Master and music multiply: 64 and 64 give 0.5 * 0.5 = 0.25. A null state is silent.
float m11_audio_music_gain(const M11AudioState *state) {
    return state ? ((float)state->master_volume / 128.0f) * ((float)state->music_volume / 128.0f)
                 : 0.0f;
}

float m11_audio_iigs_gain(const M11AudioState *state) {
    return state ? ((float)state->master_volume / 128.0f) * ((float)state->effects_volume / 128.0f)
                 : 0.0f;
}

// The callers in this code resume the device themselves after opening, and destroy the stream if
// they give up on it.
PLAT_AudioStream *m11_audio_open_stream(PLAT_AudioFormat format, int channels, int freq,
                                        PLAT_AudioStreamCallback callback, void *userdata) {
    PLAT_AudioSpec spec{format, channels, freq};
    return PLAT_OpenAudioDeviceStream(Glimmerak_AudioDevice_ResolvePlayback(), &spec, callback,
                                      userdata);
}

// Returns 0 only for a null state; whether sound can be heard is reported by output_live. The
// state is overwritten without releasing anything, so one already in use must go through
// M11_Audio_Shutdown first.
int M11_Audio_Init(M11AudioState *state) {
    if (!state) return 0;
    std::memset(state, 0, sizeof *state);
    state->initialised = 1;
    state->master_volume = state->effects_volume = state->music_volume = state->fourth_volume = 128;
    state->title_music_enabled = 1;
    reset_identity_fields(state);
    state->tk2_mac_sound_play.resource_id = -1;

    m11_build_marker_sounds(state);
    char path[k_candidate_size];
    // The same path buffer serves both searches, so each result is loaded before the next search
    // overwrites it.
    if (!env_set("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SONG") && find_song_dat(path)) {
        m11_load_original_song_path(state, path);
    }
    if (!env_set("GLIMMERAK_AUDIO_DISABLE_ORIGINAL_SND3") && find_graphics_dat(path)) {
        m11_load_original_snd3_path(state, path);
    }
    if (!env_set("GLIMMERAK_AUDIO_DISABLE_SOUND_PACK")) {
        const char *pack = PLAT_getenv("GLIMMERAK_SOUND_PACK_DIR");
        if (pack && *pack) M11_Audio_ApplySoundPackDir(state, pack);
    }

    const char *enable = PLAT_getenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    // Only the exact value "0" turns playback off; an unset variable leaves it on. The sounds
    // loaded above are kept either way.
    if (enable && std::strcmp(enable, "0") == 0) {
        state->output_live = 0;
        return 1;
    }
    if (!Glimmerak_AudioDevice_PreparePlayback()) {
        std::fprintf(stderr, "glimmerak: SDL audio initialization failed: %s\n", PLAT_GetError());
        state->output_live = 0;
        return 1;
    }
    PLAT_AudioStream *effects = m11_audio_open_stream(PLAT_AUDIO_F32LE, 1, M11_AUDIO_RATE, nullptr,
                                                      nullptr);
    if (!effects) {
        std::fprintf(stderr, "glimmerak: SDL playback stream open failed: %s\n", PLAT_GetError());
        state->output_live = 0;
        return 1;
    }
    if (!PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(effects))) {
        std::fprintf(stderr, "glimmerak: SDL playback stream resume failed: %s\n", PLAT_GetError());
        PLAT_DestroyAudioStream(effects);
        state->output_live = 0;
        return 1;
    }
    // Stored only once the device is running, so the failure paths above leave no stream pointer
    // behind in the state.
    state->effects_stream = effects;
    state->output_live = 1;
    PLAT_AudioStream *cd =
        m11_audio_open_stream(PLAT_AUDIO_S16LE, 2, 44100, m11_cdda_repeat_callback, state);
    // CD playback is optional: if this stream fails to open, init still succeeds and cd_stream
    // stays null.
    if (cd) {
        PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(cd));
        state->cd_stream = cd;
    }
    apply_gains(state);
    return 1;
}

int M11_Audio_InitTk1Iigs(M11AudioState *state, const uint8_t *program, int64_t program_size,
                          const uint8_t *graphics, int64_t graphics_size) {
    if (!state) return 0;
    std::memset(state, 0, sizeof *state);
    // The last argument, 48000, matches the rate of the stream opened below. If creation fails,
    // the function returns 0 with the state zeroed and not initialised.
    Tk1IigsDocMixer *mixer = tk1_v1_iigs_doc_mixer_create(program, program_size, graphics,
                                                          graphics_size, 7159090u, 1u, 48000u);
    if (!mixer) return 0;
    // The mixer goes into the state before the stream is opened, because the stream's callback is
    // handed that state and may run as soon as the device resumes.
    state->iigs_mixer = mixer;
    state->initialised = 1;
    state->master_volume = state->effects_volume = state->music_volume = state->fourth_volume = 128;
    state->last_sound_index = -1;
    state->requested_source_music_track = -1;
    state->tk2_mac_sound_play.resource_id = -1;
    const char *enable = PLAT_getenv("GLIMMERAK_AUDIO_ENABLE_SDL");
    if ((enable && std::strcmp(enable, "0") == 0) || !Glimmerak_AudioDevice_PreparePlayback()) {
        return 1;
    }
    PLAT_AudioStream *stream =
        m11_audio_open_stream(PLAT_AUDIO_F32LE, 2, 48000, m11_iigs_doc_callback, state);
    if (!stream) return 1;
    if (PLAT_ResumeAudioDevice(PLAT_GetAudioStreamDevice(stream))) {
        state->iigs_stream = stream;
        state->output_live = 1;
        apply_gains(state);
    } else {
        PLAT_DestroyAudioStream(stream);
    }
    return 1;
}

void M11_Audio_Shutdown(M11AudioState *state) {
    if (!state) return;
    // Streams go before the data behind them: a callback still running could otherwise read the
    // mixer or the CD loop after it was freed.
    destroy_stream(state->iigs_stream);
    destroy_stream(state->movie_stream);
    destroy_stream(state->music_stream);
    destroy_stream(state->cd_stream);
    std::free(state->cd_loop);
    state->cd_loop = nullptr;
    destroy_stream(state->effects_stream);
    tk1_v1_iigs_doc_mixer_destroy(state->iigs_mixer);
    state->iigs_mixer = nullptr;
    for (M11SoundBuffer &b : state->markers) m11_sound_free(&b);
    for (M11SoundBuffer &b : state->slots) m11_sound_free(&b);
    m11_sound_free(&state->song_pcm);
    m11_sound_free(&state->title_music_override);
    for (M11SoundBuffer &b : state->players) m11_sound_free(&b);
    // Volumes are carried across the wipe, so they can still be read from the fields afterwards,
    // though a later init sets them back to 128.
    const int32_t volumes[4] = {state->master_volume, state->effects_volume, state->music_volume,
                                state->fourth_volume};
    std::memset(state, 0, sizeof *state);
    state->master_volume = volumes[0];
    state->effects_volume = volumes[1];
    state->music_volume = volumes[2];
    state->fourth_volume = volumes[3];
    reset_identity_fields(state);
    state->tk2_mac_sound_play.resource_id = -1;
}

int M11_Audio_IsAvailable(const M11AudioState *state) {
    return state && state->initialised && state->output_live ? 1 : 0;
}

// Clamps each value instead of rejecting it, and applies the result to open streams at once.
// Returns 0 without changes before init or after shutdown.
int M11_Audio_SetVolumes(M11AudioState *state, int master, int effects, int music, int fourth) {
    if (!state || !state->initialised) return 0;
    state->master_volume = clamp_volume(master);
    state->effects_volume = clamp_volume(effects);
    state->music_volume = clamp_volume(music);
    state->fourth_volume = clamp_volume(fourth);
    apply_gains(state);
    return 1;
}

int M11_Audio_GetVolumes(const M11AudioState *state, int *master, int *effects, int *music,
                         int *fourth) {
    // All four pointers are required; if one is null, nothing is written.
    if (!state || !state->initialised || !master || !effects || !music || !fourth) return 0;
    *master = state->master_volume;
    *effects = state->effects_volume;
    *music = state->music_volume;
    *fourth = state->fourth_volume;
    return 1;
}

// One stream's failure does not stop the others from being tried; it only turns the result into 0.
// Each stream has its own pending flag, so repeating a failed resume retries just those still
// waiting.
int M11_Audio_SetHostPaused(M11AudioState *state, int paused) {
    if (!state || !state->initialised) return 0;
    if (paused) {
        state->host_paused = 1;
        int result = 1;
        if (!pause_for_host(state->iigs_stream, &state->iigs_resume_pending)) result = 0;
        if (!pause_for_host(state->effects_stream, &state->effects_resume_pending)) result = 0;
        if (!pause_for_host(state->music_stream, &state->music_resume_pending)) result = 0;
        if (!pause_for_host(state->movie_stream, &state->movie_resume_pending)) result = 0;
        if (!pause_for_host(state->cd_stream, &state->cd_resume_pending)) return 0;
        return result;
    }
    int result = 1;
    if (!resume_for_host(state->iigs_stream, &state->iigs_resume_pending, true)) result = 0;
    if (!resume_for_host(state->effects_stream, &state->effects_resume_pending, true)) result = 0;
    // If title music was switched off during the pause, its flag is dropped and the stream stays
    // paused, which counts as success.
    if (!resume_for_host(state->music_stream, &state->music_resume_pending,
                         state->title_music_enabled != 0)) {
        result = 0;
    }
    if (!resume_for_host(state->movie_stream, &state->movie_resume_pending, true)) result = 0;
    // A CD the player paused stays paused whatever the window does.
    if (!resume_for_host(state->cd_stream, &state->cd_resume_pending, state->cd_paused == 0)) {
        return 0;
    }
    // The host counts as paused until every stream has been dealt with; a partial failure keeps
    // host_paused at 1.
    if (result) state->host_paused = 0;
    return result;
}

namespace {
// One table for the whole process, shared by all audio states and zeroed until it is set.
M11AudioTitleOps s_title_ops{};
}  // namespace

void M11_Audio_SetTitleOps(const M11AudioTitleOps *ops) {
    // Copies the table, so the caller's struct need not outlive the call. Null resets every entry.
    s_title_ops = ops ? *ops : M11AudioTitleOps{};
}

// The address never changes, so a pointer fetched earlier sees whatever table is set later.
const M11AudioTitleOps *m11_audio_title_ops(void) { return &s_title_ops; }

void M11_Audio_SetPreferredPlaybackDeviceName(const char *name) {
    Glimmerak_AudioDevice_SetPreferredName(name);
}

int m11_media_path_exists(const char *path) {
    if (!path || !*path) return 0;
    if (std::strstr(path, "::")) {
        uint8_t *bytes = nullptr;
        size_t size = 0;
        // An archive member is checked by reading it in full and discarding the bytes, so this
        // costs far more than testing a plain file.
        const int ok = asset_read_path_alloc(path, &bytes, &size);
        std::free(bytes);
        return ok == 1 ? 1 : 0;
    }
    return m11_v22_file_exists(path);
}

int m11_path_has_zip_suffix(const char *path) {
    // A path that already points inside an archive is refused, so a second "::" is never appended
    // to it.
    if (!path || std::strstr(path, "::")) return 0;
    const char *dot = std::strrchr(path, '.');
    if (!dot) return 0;
    // Only the text after the last dot counts, in either case: "a.b.ZIP" matches, "a.zip.bak" does
    // not.
    return gk_ascii_equal_nocase(dot + 1, "zip") ? 1 : 0;
}

// Tests by opening for reading, so a file that exists but cannot be read is reported as missing.
int m11_v22_file_exists(const char *path) {
    if (!path || !*path) return 0;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}
