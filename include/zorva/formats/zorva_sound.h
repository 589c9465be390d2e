// Title E's sound: each level's effect bank (SNDLEV%02d.SAL) and its index
// (SNDLEV%02d.MAP) copied at the level load, the index's entry table, the
// statistics the receipts report, the PCM bank found inside the SAL and its
// samples decoded to 16-bit; host events 1-31 mapped to index selectors that
// may start decoded samples on eight voices, which the host mixes into
// 16-bit mono blocks; CD-DA music tracks 2-9 selected through the disc's
// CUE sheet and handed to host callbacks.
//
// Playback is gated: a voice starts only while the playback-admitted flag
// is set, which nothing in the program sets, so host events only record
// their dispatch and a selected CD track stays a selection. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_audio_assets.h"

inline constexpr int ZORVA_SOUND_SAMPLE_SLOTS = 64;
inline constexpr int ZORVA_SOUND_VOICES = 8;
inline constexpr int ZORVA_SOUND_MAP_ENTRIES = 16;
inline constexpr int ZORVA_SOUND_EVENTS = 32;

enum : int32_t {
    ZORVA_SOUND_STATUS_MISSING = 0,
    ZORVA_SOUND_STATUS_BLOCKED_MISSING_ASSET = 1,
    ZORVA_SOUND_STATUS_BLOCKED_ASSET_MISMATCH = 2,
    ZORVA_SOUND_STATUS_BLOCKED_UNSUPPORTED_DECODE = 3,
    ZORVA_SOUND_STATUS_BLOCKED_EVENT_DISPATCH = 4,
    ZORVA_SOUND_STATUS_READY_DECODED = 5,
};

struct ZorvaSoundVoice {
    int32_t active;
    int32_t slot;      // 0-63
    int32_t position;  // in samples
};

struct ZorvaSoundMapEntry {
    int32_t bank, sub_bank, selector, flags;
    int32_t offset, size;  // into the SAL file
};

// Statistics of a byte window of the SAL copy (empty: 0 and indexes -1).
struct ZorvaSoundWindowStats {
    uint16_t byte_sum;
    int32_t nonzero;
    int32_t high;  // bytes 0x80 and above
    int32_t first_nonzero, last_nonzero;
    int32_t distinct;
    int32_t changes;
};

struct ZorvaSoundHeaderStats {
    uint16_t byte_sum;
    int32_t nonzero, distinct, changes;
};

struct ZorvaSoundIndexAnalysis {
    int32_t terminator_offset;
    int32_t first_selector;
    int32_t min_selector, max_selector;
    int32_t selector_span;
    int32_t distinct_selectors;
    int32_t duplicate_selectors;
    int32_t duplicate_flag;
    int32_t first_offset, first_size;
    int32_t last_offset;
    int32_t largest_end;
    int32_t total_size;
    int32_t invalid_entries;
    ZorvaSoundWindowStats first_window, last_window;
};

struct ZorvaSoundDispatch {
    int32_t last_host_event;
    int32_t last_selector;
    int32_t window_recorded;
    int32_t window_offset, window_size;
    ZorvaSoundWindowStats window;
};

struct ZorvaSoundBankStats {
    int32_t has_data;
    int32_t opaque_prefix_found;
    int32_t prefix_length;
    int32_t payload_length;
    int32_t word_count;
    int32_t nonzero;
    int32_t high;
    int32_t zero_runs;
    int32_t longest_zero_run;
    int32_t first_nonzero, last_nonzero;
    uint16_t word_sum;
};

struct ZorvaSoundPcmBank {
    int32_t found;
    int32_t offset;  // in the SAL
    int32_t length;
    int32_t record_count;
    int32_t records_scanned;
    int32_t records_8bit, records_16bit;
    int32_t usable, skipped;
    int32_t end_offset;
    int32_t trailing_bytes;
};

typedef int (*ZorvaSoundPlayCallback)(const char *path, void *user);
typedef int (*ZorvaSoundStopCallback)(void *user);

struct ZorvaSound {
    int32_t debug;
    int32_t initialised;
    int32_t effects_enabled;
    int32_t music_enabled;
    int32_t cd_track;
    int32_t level;
    char data_root[512];
    char cue_path[512];
    uint8_t *sal;
    int32_t sal_length;
    uint64_t sal_digest;
    uint8_t *map;
    int32_t map_length;
    uint64_t map_digest;
    uint32_t sal_canonical, map_canonical, driver_verified;
    int32_t event_selectors[ZORVA_SOUND_EVENTS];
    int32_t reserved[4];
    ZorvaSoundHeaderStats header;
    int32_t index_valid;
    int32_t entry_count;
    ZorvaSoundMapEntry entries[ZORVA_SOUND_MAP_ENTRIES];
    ZorvaSoundIndexAnalysis analysis;
    ZorvaSoundDispatch dispatch;
    ZorvaSoundBankStats bank_stats;
    ZorvaSoundPcmBank pcm;
    int32_t decoded;               // at least one sample decoded
    int32_t decoded_record_count;  // slots 0 to this - 1 may hold samples
    int16_t *samples[ZORVA_SOUND_SAMPLE_SLOTS];  // owned
    int32_t sample_lengths[ZORVA_SOUND_SAMPLE_SLOTS];
    ZorvaSoundVoice voices[ZORVA_SOUND_VOICES];
    int32_t active_voice_count;
    int32_t playback_admitted;
    int32_t cd_playing, cd_paused;
    char play_path[512];
    char resolved_track_path[768];
    int32_t track_found;
    ZorvaSoundPlayCallback play_callback;
    ZorvaSoundStopCallback stop_callback;
    void *callback_user;
};

struct ZorvaSoundLevelReceipt {
    int32_t status;
    int32_t level;
    int32_t cd_track;
    int32_t sal_present, map_present;
    int32_t pcm_decode_complete;
    int32_t map_decode_supported;
    int32_t reserved[4];
    ZorvaSoundHeaderStats header;
    int32_t index_valid;
    int32_t entry_count;
    ZorvaSoundIndexAnalysis analysis;
    ZorvaSoundDispatch dispatch;
    ZorvaSoundBankStats bank_stats;
    ZorvaSoundPcmBank pcm;  // its trailing bytes included
    uint32_t sal_canonical, map_canonical, driver_verified;
    int32_t playback_admitted;
    int32_t effects_enabled;  // set only with status 5
    int32_t blocked;
    int32_t zero;
    ZorvaV1AudioAsset sal_asset, map_asset, driver_asset;
};

int zorva_sound_init(ZorvaSound *sound);
int zorva_sound_init_with_debug(ZorvaSound *sound, int debug);
void zorva_sound_shutdown(ZorvaSound *sound);
void zorva_sound_free_decoded(ZorvaSound *sound);
void zorva_sound_set_data_root(ZorvaSound *sound, const char *path);
void zorva_sound_set_cue_path(ZorvaSound *sound, const char *path);

// 0, or -1 for a null or uninitialised record or a level outside 0-15.
// Missing or malformed files never fail the load: the receipt names why.
int zorva_sound_load_canonical_level(ZorvaSound *sound, int32_t level, const uint8_t *sal, int32_t sal_size,
                                     const uint8_t *map, int32_t map_size, uint32_t sal_canonical,
                                     uint32_t map_canonical);
int zorva_sound_load_level(ZorvaSound *sound, int32_t level, const uint8_t *sal, int32_t sal_size,
                           const uint8_t *map, int32_t map_size);
// 1 when at least one sample was decoded.
int zorva_sound_decode_sal(ZorvaSound *sound);
void zorva_sound_set_driver_canonical_source_verified(ZorvaSound *sound, uint32_t flag);
int zorva_sound_level_runtime_receipt(const ZorvaSound *sound, ZorvaSoundLevelReceipt *out);
void zorva_sound_set_event_selector(ZorvaSound *sound, int32_t event, int32_t selector);
int zorva_sound_map_lookup_raw_selector(const ZorvaSound *sound, int32_t selector, ZorvaSoundMapEntry *out);
int record_event_window(ZorvaSound *sound, const ZorvaSoundMapEntry *entry);
void zorva_sound_play(ZorvaSound *sound, int32_t event);
void zorva_sound_play_idx(ZorvaSound *sound, int32_t index);

// Clears count samples of out, then adds each active voice's samples from
// its position with saturation and advances it; a voice that ends or has
// nothing valid to play stops. Returns count, or 0 for a null argument or
// count <= 0 (count with a silent block while no bank is decoded).
int zorva_sound_mix(ZorvaSound *sound, int16_t *out, int count);
// The mix as the host's effects stream takes it: 0, with nothing written,
// while the bank is not decoded or no voice is active; else zorva_sound_mix.
int zorva_sound_mix_playing(ZorvaSound *sound, int16_t *out, int count);

int zorva_sound_cd_track(ZorvaSound *sound, int32_t track);
int zorva_sound_cd_stop(ZorvaSound *sound);
int zorva_sound_cd_pause(ZorvaSound *sound);
int zorva_sound_cd_resume(ZorvaSound *sound);
void zorva_sound_music_fade(ZorvaSound *sound);
void zorva_sound_set_cd_callbacks(ZorvaSound *sound, ZorvaSoundPlayCallback play, ZorvaSoundStopCallback stop,
                                  void *user);
void zorva_sound_set_sfx(ZorvaSound *sound, int flag);
void zorva_sound_set_music(ZorvaSound *sound, int flag);
const char *zorva_sound_sfx_runtime_status_name(int32_t status);
const char *zorva_sound_event_name(int32_t event);
