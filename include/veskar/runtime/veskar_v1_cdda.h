// Title D's title music: CD audio from Track 01 of the player's verified CUE
// sheet (a raw track, a WAVE of CD audio, or an Ogg file that is marked but
// not played), played as an endlessly looping stream of 2,352-byte sectors
// on a platform audio stream of its own. The main thread tops the stream up
// to 16 sectors on every pump; the platform's audio thread drains it.
// Stopping closes only this player's stream: the program's other sound goes
// on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PLAT_AudioStream;

enum : int32_t {
    VKR_CDDA_SECTOR = 2352,
    VKR_CDDA_PATH = 1024,
    VKR_CDDA_QUEUE_SECTORS = 16,
};

struct VeskarV1CddaHandoff {
    int32_t status;  // 1 ready, 0 not, -1 not an audio track number, -2 provenance not verified
    int32_t variant;
    char cue_path[VKR_CDDA_PATH];
    char audio_path[VKR_CDDA_PATH];
    char track02_path[VKR_CDDA_PATH];
    char message[160];
    int32_t track;
    int32_t index01_minutes, index01_seconds, index01_frames;
    int32_t index01_position;  // sectors
    uint64_t start_offset;
    uint64_t file_size;
    uint64_t sector_count;  // 0 for Ogg
    int32_t ogg;
    int32_t ready[2];
};

struct VeskarV1CddaStream {
    FILE *file;  // null in memory mode
    PLAT_AudioStream *stream;
    const uint8_t *memory;
    uint64_t memory_length;
    uint64_t memory_position;
    uint64_t loop_start;
    uint64_t loop_span;  // sectors a pass
    uint64_t pass_sectors;
    uint64_t total_sectors;
    uint64_t passes;
    int32_t ogg;
    int32_t playing;
};

int veskar_v1_cdda_handoff_from_verified_media(const char *path, const char *md5_text, int track,
                                               VeskarV1CddaHandoff *out);
int veskar_v1_track01_cdda_handoff_from_verified_media(const char *path, const char *md5_text,
                                                       VeskarV1CddaHandoff *out);
int veskar_v1_cdda_stream_start(const VeskarV1CddaHandoff *handoff, VeskarV1CddaStream *player);
int veskar_v1_track01_cdda_stream_start(const VeskarV1CddaHandoff *handoff, VeskarV1CddaStream *player);
int veskar_v1_cdda_stream_start_memory(const VeskarV1CddaHandoff *handoff, const uint8_t *base, uint64_t length,
                                       VeskarV1CddaStream *player);
int veskar_v1_track01_cdda_stream_start_memory(const VeskarV1CddaHandoff *handoff, const uint8_t *base,
                                               uint64_t length, VeskarV1CddaStream *player);
int veskar_v1_cdda_stream_pump(VeskarV1CddaStream *player);
int veskar_v1_track01_cdda_stream_pump(VeskarV1CddaStream *player);
// Destroys this player's stream and closes its file; the result of closing
// the file (0 without one).
int veskar_v1_cdda_stream_stop(VeskarV1CddaStream *player);
int veskar_v1_track01_cdda_stream_stop(VeskarV1CddaStream *player);
int veskar_v1_track01_cdda_lifecycle_update(const VeskarV1CddaHandoff *handoff, int music_wanted,
                                            VeskarV1CddaStream *player);

// Steps of the preparation.
// A FILE line: the name (quoted, or up to the next blank) when the type is
// BINARY, WAVE or AIFF; 1 with the name, else 0.
int vkr_cue_file_line(const char *line, char *name, size_t name_size);
// An INDEX 01 line: mm:ss:ff (up to two digits each, seconds <= 59, frames
// <= 74); 1 with the fields, else 0.
int vkr_cue_index01(const char *line, int *minutes, int *seconds, int *frames);
// The name beside the sheet (the sheet's folder joined with it): 1, or 0
// when it does not fit 1,023 characters.
int vkr_cue_path_for_file(const char *cue_path, const char *name, char *out, size_t out_size);
// "VKUS02.iso"/"VKJP02.iso" (no folder part): the End file beside the
// sheet when readable; 1 with its path, else 0.
int vkr_cue_known_split_track02_path(const char *cue_path, const char *name, char *out, size_t out_size);
int vkr_path_replace_extension(const char *path, const char *extension, char *out, size_t out_size);
int vkr_file_size(const char *path, uint64_t *size);
int vkr_path_has_extension_ci(const char *path, const char *extension);
// A RIFF WAVE of 44.1 kHz stereo 16-bit PCM whose one data chunk is a whole
// number of CD sectors: 1 with its offset and size.
int vkr_pcm_wave_data_span(const char *path, uint64_t file_size, uint64_t *data_offset, uint64_t *data_size);
