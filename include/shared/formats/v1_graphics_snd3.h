// The 33 sound items of title A's PC 3.4 GRAPHICS.DAT: the manifest of the
// file's sound items and the decoder of one item's samples (unsigned 8-bit,
// centre 128, 6,000 per second). Paths may name archive or disk-image
// members ("::").
//
// Every function writes a short error text into the caller's buffer (cut to
// capacity - 1 characters) and answers 0 on failure, 1 on success.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int V1_SND3_ITEM_COUNT = 33;
inline constexpr int V1_SND3_FILE_ITEMS = 713;
inline constexpr uint64_t V1_SND3_HEADER_SIZE = 5708;  // 4 + 8 x 713
inline constexpr uint32_t V1_SND3_RATE = 6000;

struct Tk1Snd3ManifestEntry {
    uint32_t item;
    uint32_t ordinal;
    uint64_t offset;
    uint32_t stored_size;
    uint32_t expanded_size;
    uint16_t width;
    uint16_t height;
    uint32_t sample_count;
    uint32_t trailing_bytes;
};

struct Tk1Snd3Manifest {
    uint16_t signature;   // 0x8001
    uint16_t item_count;  // 713
    uint64_t header_size;
    uint64_t file_size;
    Tk1Snd3ManifestEntry entries[V1_SND3_ITEM_COUNT];  // in ordinal order
};

struct Tk1Snd3Sound {
    uint32_t item;
    uint32_t ordinal;
    uint32_t sample_count;
    uint32_t byte_count;  // equal to the sample count
    uint8_t *samples;     // owned; free with V1_GraphicsSnd3_FreeBuffer
    uint32_t rate;        // 6,000
};

int V1_GraphicsSnd3_ParseManifest(const char *path, Tk1Snd3Manifest *manifest, char *error,
                                  size_t capacity);
int V1_GraphicsSnd3_DecodeItem(const char *path, const Tk1Snd3Manifest *manifest, int item,
                               Tk1Snd3Sound *sound, char *error, size_t capacity);
void V1_GraphicsSnd3_FreeBuffer(Tk1Snd3Sound *sound);

// The in-memory halves of the two readers.
int V1_GraphicsSnd3_ParseManifestBytes(const uint8_t *bytes, size_t size,
                                       Tk1Snd3Manifest *manifest, char *error, size_t capacity);
int V1_GraphicsSnd3_DecodeItemBytes(const uint8_t *bytes, size_t size,
                                    const Tk1Snd3Manifest *manifest, int item,
                                    Tk1Snd3Sound *sound, char *error, size_t capacity);

// The 33 item numbers in ordinal order; *count (when given) receives 33.
const uint16_t *V1_GraphicsSnd3_ItemIndices(int *count);
int V1_GraphicsSnd3_IsItemIndex(int item);
// "Sound 00 (Falling item)" ..., or "(not a TK PC v3.4 SND3 item)".
const char *V1_GraphicsSnd3_ItemLabel(int item);
