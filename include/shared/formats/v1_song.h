// Title A's PC 3.4 music file SONG.DAT: a play sequence (item 0, SEQ2) and
// nine sample parts (items 1-9, SND8 4-bit delta code at 11,126 Hz). The
// parser builds the file's manifest; the two decoders read the sequence and
// one part. Paths may name archive or disk-image members ("::").
//
// Every function writes a short error text into the caller's buffer (cut to
// capacity - 1 characters) and answers 0 on failure, 1 on success.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int V1_SONG_ITEM_COUNT = 10;
inline constexpr uint64_t V1_SONG_HEADER_SIZE = 84;
inline constexpr int V1_SONG_SEQUENCE_MAX = 256;
inline constexpr uint32_t V1_SONG_SND8_RATE = 11126;

enum : uint32_t {
    V1_SONG_KIND_SEQ2 = 1,
    V1_SONG_KIND_SND8 = 2,
};

struct V1SongItem {
    uint32_t item_index;
    uint64_t offset;
    uint32_t size;
    uint16_t table_word;   // the header's 16-bit value of the item, carried
    uint32_t table_dword;  // the header's 32-bit value of the item, carried
    uint32_t kind;         // V1_SONG_KIND_
};

struct V1SongManifest {
    uint16_t signature;  // 0x8001
    uint16_t item_count;  // 10
    uint64_t header_size;  // 84
    uint64_t file_size;
    V1SongItem items[V1_SONG_ITEM_COUNT];
};

struct V1SongSequence {
    uint16_t entries[V1_SONG_SEQUENCE_MAX];
    uint32_t count;       // entries read
    uint32_t terminated;  // 1 when an end entry (bit 15 set) was read
};

struct V1SongSnd8 {
    uint32_t item_index;
    uint32_t declared_count;  // the item's own sample count
    uint32_t decoded_count;   // samples actually produced
    int8_t *samples;          // owned; free with V1_Song_FreeSndBuffer
    uint32_t rate;            // 11,126
};

int V1_Song_ParseManifest(const char *path, V1SongManifest *manifest, char *error,
                          size_t capacity);
int V1_Song_DecodeSequence(const char *path, const V1SongManifest *manifest,
                           V1SongSequence *sequence, char *error, size_t capacity);
// Decodes part 1-9 into a new sample buffer owned by `out`.
int V1_Song_DecodeSnd8(const char *path, const V1SongManifest *manifest, int item, V1SongSnd8 *out,
                       char *error, size_t capacity);
void V1_Song_FreeSndBuffer(V1SongSnd8 *snd);
const char *V1_Song_ItemLabel(int item);

// The in-memory halves of the decoders, for callers that hold the file's
// bytes already.
int V1_Song_ParseManifestBytes(const uint8_t *bytes, size_t size, V1SongManifest *manifest,
                               char *error, size_t capacity);
int V1_Song_DecodeSequenceBytes(const uint8_t *bytes, size_t size, const V1SongManifest *manifest,
                                V1SongSequence *sequence, char *error, size_t capacity);
int V1_Song_DecodeSnd8Item(const uint8_t *item, size_t size, uint32_t item_index, V1SongSnd8 *out,
                           char *error, size_t capacity);

// Copies a message cut to capacity - 1 characters and terminates it;
// nothing for a missing buffer or a capacity of 0.
void set_err(char *error, size_t capacity, const char *message);
