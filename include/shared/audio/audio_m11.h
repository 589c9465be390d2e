// The audio host: one record, M11AudioState, through which every sound of
// the program goes. The game view embeds one for the whole run; a start-up
// intro may build a short-lived one of its own. This module owns the
// record's life (initialisation with the original music and sound files,
// the output streams, shutdown), the four volumes and how they reach the
// streams, the host pause that silences everything while the window has no
// focus, and the choice of the playback device.
//
// What is played lives beside it: sound effects, markers and sound slots in
// audio_sfx_m11; title music, the original song, CD audio and movie sound in
// audio_music_m11; sound packs and WAV files in audio_wav_m11; the
// per-edition sound players in audio_players_m11.
//
// Everything runs on the main thread except the two pull callbacks (CD
// audio and the Apple IIGS mixer), which run on the audio thread; the main
// thread touches what they read only under the stream's lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/platform_audio.h"

struct Tk1IigsDocMixer;
struct ZorvaSound;

// All sound but CD audio is 32-bit float; unless said otherwise mono at
// 22,050 Hz in -1..1. A buffer only grows until shutdown.
struct M11SoundBuffer {
    float *samples;  // owned
    int32_t count;   // valid samples
    int32_t capacity;
};

inline constexpr int M11_AUDIO_RATE = 22050;
inline constexpr int M11_AUDIO_SOUND_SLOTS = 35;  // sound index 0-34
inline constexpr int M11_AUDIO_MARKERS = 6;       // 1-5; 0 never holds a sound
inline constexpr int M11_AUDIO_SONG_PATH_SIZE = 512;

// The players' buffers, in the order of the record.
enum M11AudioPlayer : int32_t {
    M11_AUDIO_PLAYER_TK1_SWSH_PROGRAM = 0,
    M11_AUDIO_PLAYER_RQZ_SWSH_SAMPLE = 1,
    M11_AUDIO_PLAYER_ATARI_ST_PSG = 2,
    M11_AUDIO_PLAYER_PC_SAMPLE = 3,
    M11_AUDIO_PLAYER_AMIGA_SAMPLE = 4,
    M11_AUDIO_PLAYER_FMTOWNS_SAMPLE = 5,
    M11_AUDIO_PLAYER_FMTOWNS_ANM_SAMPLE = 6,
    M11_AUDIO_PLAYER_TK2_FMTOWNS_TITLE = 7,
    M11_AUDIO_PLAYER_TK2_MAC_SOUND = 8,
    M11_AUDIO_PLAYER_TK2_MAC_MOVIE = 9,
    M11_AUDIO_PLAYER_COUNT = 10,
};

// What each player played last ("plays" counts accepted payloads, "queued"
// successful puts on the stream). Identities are FNV-1a values stored as
// their 32 bits.
struct M11Tk1SwshProgramPlay {
    int32_t played, register_writes, wait_ticks, queued;
};
struct M11RqzSwshSamplePlay {
    int32_t played, length, rate_parameter, identity, queued;
    int32_t plays;  // every accepted payload, for a check that it sounds once
};
struct M11AtariStPsgPlay {
    int32_t played, queued, timer_value, loud, identity;
};
struct M11PcSamplePlay {
    int32_t played, length, timer_divisor, volume, identity, queued;
};
struct M11AmigaSamplePlay {
    int32_t played, length, frequency_or_period, volume, effective_volume, identity, queued;
};
struct M11FmtownsSamplePlay {
    int32_t played, length, volume, effective_volume, identity, queued;
};
struct M11FmtownsAnmSamplePlay {
    int32_t played, length, rate, volume, identity, plays, queued;
};
struct M11Tk2FmtownsTitlePlay {
    int32_t played, length, identity, plays, queued;
};
struct M11Tk2MacSoundPlay {
    int32_t played, length, rate, resource_id, identity, plays, queued;
};

struct M11AudioState {
    int32_t initialised;
    // The effects stream (IIGS mode: the IIGS stream) is open and running;
    // nothing is put on any stream while this is 0.
    int32_t output_live;
    int32_t master_volume;  // 0-128 each
    int32_t effects_volume;
    int32_t music_volume;
    int32_t fourth_volume;  // stored and reported only
    int32_t emit_count;
    int32_t queued_samples;
    int32_t last_marker;       // 0 none, else 1-5
    int32_t last_sound_index;  // -1 none
    int32_t requested_source_music_track;  // -1 none
    int32_t sound_slots_complete;
    int32_t original_sounds_loaded;
    int32_t sound_pack_available;
    int32_t sound_pack_sounds_loaded;
    int32_t song_available;
    char song_path[M11_AUDIO_SONG_PATH_SIZE];
    // Song assembly.
    int32_t song_parts_decoded;
    int32_t song_sequence_length;
    int32_t song_entries_appended;
    int32_t song_loop_entry;
    int32_t song_loop_start_sample;
    // Title music.
    M11SoundBuffer title_music_override;
    int32_t title_music_override_active;
    int32_t title_music_read_position;
    int32_t title_music_playing;
    int32_t title_music_start_count;
    int32_t title_music_play_request_count;
    int32_t title_music_enabled;
    // Apple IIGS.
    PLAT_AudioStream *iigs_stream;
    Tk1IigsDocMixer *iigs_mixer;
    int32_t iigs_resume_pending;
    // Streams, owned.
    PLAT_AudioStream *effects_stream;
    PLAT_AudioStream *music_stream;
    PLAT_AudioStream *movie_stream;
    PLAT_AudioStream *cd_stream;
    // The CD loop copy read by the CD callback (under the stream's lock).
    uint8_t *cd_loop;
    int64_t cd_loop_size;
    int64_t cd_loop_position;
    int64_t cd_loop_refills;
    int32_t cd_active;
    int32_t cd_paused;  // by its own pause operation
    int32_t host_paused;
    int32_t effects_resume_pending;
    int32_t music_resume_pending;
    int32_t movie_resume_pending;
    int32_t cd_resume_pending;
    // Every CD track put on the CD stream, the last one's bytes and
    // whether it repeats, for a check of what the titles asked for.
    int32_t cd_plays;
    int64_t cd_last_length;
    int32_t cd_last_loop;
    // Every sound program the sound chip took, for the same check: the
    // chip's record above keeps only the last.
    int32_t atari_st_psg_plays;
    M11SoundBuffer markers[M11_AUDIO_MARKERS];
    M11SoundBuffer slots[M11_AUDIO_SOUND_SLOTS];
    M11SoundBuffer song_pcm;
    M11SoundBuffer players[M11_AUDIO_PLAYER_COUNT];
    M11Tk1SwshProgramPlay tk1_swsh_program_play;
    M11RqzSwshSamplePlay rqz_swsh_sample_play;
    M11AtariStPsgPlay atari_st_psg_play;
    M11PcSamplePlay pc_sample_play;
    M11AmigaSamplePlay amiga_sample_play;
    M11FmtownsSamplePlay fmtowns_sample_play;
    M11FmtownsAnmSamplePlay fmtowns_anm_sample_play;
    M11Tk2FmtownsTitlePlay tk2_fmtowns_title_play;
    M11Tk2MacSoundPlay tk2_mac_sound_play;
    // The identity of title C's FM Towns title sample as the launch found it
    // in a verified TITLE stream; 0 (unknown) refuses every title sample.
    uint32_t tk2_fmtowns_title_identity;
};

// Initialises a record for the normal mode: markers, the original song and
// sound files when found, the sound pack named by the environment, then the
// effects and CD-audio streams. 1 for any record, also when no output could
// be opened (then one line on standard error says why); 0 for none.
int M11_Audio_Init(M11AudioState *state);
// Initialises a record for title A's Apple IIGS edition; 1 once its mixer
// exists, else 0 with the record cleared.
int M11_Audio_InitTk1Iigs(M11AudioState *state, const uint8_t *program, int64_t program_size,
                          const uint8_t *graphics, int64_t graphics_size);
// Releases everything; the volumes are kept. NULL is ignored.
void M11_Audio_Shutdown(M11AudioState *state);
int M11_Audio_IsAvailable(const M11AudioState *state);

// Each value is clamped to 0-128; the gains of the open streams follow.
int M11_Audio_SetVolumes(M11AudioState *state, int master, int effects, int music, int fourth);
int M11_Audio_GetVolumes(const M11AudioState *state, int *master, int *effects, int *music,
                         int *fourth);

// Pauses (1) or resumes (0) every stream; 1 when every stream followed. A
// resume that fails for one stream leaves the host paused and a later call
// finishes what is still pending.
int M11_Audio_SetHostPaused(M11AudioState *state, int paused);

void M11_Audio_SetPreferredPlaybackDeviceName(const char *name);

// What the audio host plays through but the titles own: the check of title
// A's built-in start-up sound program (title A's start-up code) and the
// mixing of title E's voices (title E's formats). The titles lie above the
// audio host, so the host fills this table at start-up; without it the
// start-up program is refused and title E's voices stay silent.
struct M11AudioTitleOps {
    int (*tk1_swsh_program_valid)(const uint8_t *bytes, size_t size);  // 1 valid
    // A block of count samples while the bank is decoded and a voice plays,
    // returning count; 0 (nothing written) otherwise.
    int (*zorva_mix_playing)(ZorvaSound *sound, int16_t *out, int count);
};
// Installs (a copy of) the table; null empties it.
void M11_Audio_SetTitleOps(const M11AudioTitleOps *ops);
const M11AudioTitleOps *m11_audio_title_ops(void);

// The gains the table of streams gives, for the current volumes.
float m11_audio_effects_gain(const M11AudioState *state);
float m11_audio_music_gain(const M11AudioState *state);
float m11_audio_iigs_gain(const M11AudioState *state);

// 1 when a plain path opens for reading or a "::" path can be read through
// the virtual-path reader; 0 for NULL or empty.
int m11_media_path_exists(const char *path);
// 1 when the path has no "::" and its last "." is followed by exactly "zip"
// in any case.
int m11_path_has_zip_suffix(const char *path);
// 1 when a non-empty plain path opens for reading.
int m11_v22_file_exists(const char *path);

// Opens a stream with this record's conventions on the playback device
// resolved now; NULL when it cannot be opened.
PLAT_AudioStream *m11_audio_open_stream(PLAT_AudioFormat format, int channels, int freq,
                                        PLAT_AudioStreamCallback callback, void *userdata);
