/*
 * Reads SONG.DAT, which holds a play order in item 0 and nine packed sound parts in items 1 to 9.
 * Parsing checks the header and builds a manifest of offsets and sizes. The sequence and sound
 * decoders rely on that manifest, so it has to be parsed first from the same file. The path
 * versions load the file for the length of one call, then use the in-memory versions. Decoded
 * samples belong to the caller, who gives them back through the free function.
 */
#include "shared/formats/v1_song.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"

namespace {

// The whole file, freed by the holder.
struct FileBytes {
    // The destructor frees the bytes on each return path. A copy of this struct would free the
    // same block twice, so keep it local and pass only the pointer and size on.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~FileBytes() { std::free(bytes); }
    bool read(const char *path) { return asset_read_path_alloc(path, &bytes, &size) == 1 && size > 0; }
};

// Testing the offset first keeps the subtraction from wrapping. In a file of 100 bytes, offset 90
// with size 10 fits and size 11 does not; offset 101 stops at the first test.
bool item_inside(const V1SongItem &item, size_t file_size) {
    return item.offset <= file_size && item.size <= file_size - item.offset;
}

}  // namespace

// Cuts the message to fit and always ends it with a zero byte. With a capacity of 8, "null
// argument" becomes "null ar". Decoders call it only on failure, so after a success the buffer
// keeps its earlier text.
void set_err(char *error, size_t capacity, const char *message) {
    if (!error || capacity == 0) return;
    if (!message) message = "";
    size_t n = std::strlen(message);
    if (n > capacity - 1) n = capacity - 1;
    std::memcpy(error, message, n);
    error[n] = '\0';
}

int V1_Song_ParseManifestBytes(const uint8_t *bytes, size_t size, V1SongManifest *manifest,
                               char *error, size_t capacity) {
    if (!manifest) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *manifest = V1SongManifest{};
    if (!bytes || size == 0) {
        set_err(error, capacity, "cannot open SONG.DAT");
        return 0;
    }
    if (size < V1_SONG_HEADER_SIZE) {
        set_err(error, capacity, "file too small to be SONG.DAT");
        return 0;
    }
    // Either byte order of the signature word is found on real media.
    const bool signature_ok = (bytes[0] == 0x01 && bytes[1] == 0x80) ||
                              (bytes[0] == 0x80 && bytes[1] == 0x01);
    if (!signature_ok) {
        set_err(error, capacity, "bad TKRQZ2 signature (not 0x8001)");
        return 0;
    }
    // Only the signature is accepted in two byte orders; the count and the tables are read as
    // little-endian in both cases.
    if (gk_le16(bytes + 2) != V1_SONG_ITEM_COUNT) {
        set_err(error, capacity, "unexpected item count (not 10)");
        return 0;
    }
    manifest->signature = 0x8001;
    manifest->item_count = V1_SONG_ITEM_COUNT;
    manifest->header_size = V1_SONG_HEADER_SIZE;
    manifest->file_size = size;
    uint64_t offset = V1_SONG_HEADER_SIZE;
    for (int i = 0; i < V1_SONG_ITEM_COUNT; ++i) {
        V1SongItem &item = manifest->items[i];
        item.item_index = (uint32_t)i;
        item.offset = offset;
        // Three tables of ten follow the first four bytes: sizes at 4, words at 24 and double
        // words at 44, which end at byte 84. The header size tested above must cover that much.
        item.size = gk_le16(bytes + 4 + 2 * i);
        item.table_word = gk_le16(bytes + 24 + 2 * i);
        item.table_dword = gk_le32(bytes + 44 + 4 * i);
        item.kind = i == 0 ? V1_SONG_KIND_SEQ2 : V1_SONG_KIND_SND8;
        offset += item.size;
    }
    // An exact match means that the items fill the file with no gap or tail, so each one lies
    // inside it.
    if (offset != size) {
        set_err(error, capacity, "item offset sum does not match file size");
        return 0;
    }
    return 1;
}

int V1_Song_ParseManifest(const char *path, V1SongManifest *manifest, char *error,
                          size_t capacity) {
    if (!path || !manifest) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *manifest = V1SongManifest{};
    FileBytes file;
    if (!file.read(path)) {
        set_err(error, capacity, "cannot open SONG.DAT");
        return 0;
    }
    return V1_Song_ParseManifestBytes(file.bytes, file.size, manifest, error, capacity);
}

// Copies entries up to and including the first one with its top bit set, and leaves that bit in
// place. Words 1, 2, 0x8001 give a count of 3 and terminated 1. If the item or the entry limit
// runs out first, the call still returns 1 with terminated 0, so callers should look at that
// field.
int V1_Song_DecodeSequenceBytes(const uint8_t *bytes, size_t size, const V1SongManifest *manifest,
                                V1SongSequence *sequence, char *error, size_t capacity) {
    if (!manifest || !sequence) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *sequence = V1SongSequence{};
    const V1SongItem &item = manifest->items[0];
    if (item.kind != V1_SONG_KIND_SEQ2) {
        set_err(error, capacity, "item 0 is not SEQ2");
        return 0;
    }
    if (item.size == 0 || item.size % 2 != 0) {
        set_err(error, capacity, "SEQ2 size not a multiple of 2");
        return 0;
    }
    if (!bytes || size == 0 || !item_inside(item, size)) {
        set_err(error, capacity, "cannot open SONG.DAT");
        return 0;
    }
    const uint8_t *p = bytes + item.offset;
    uint32_t n = item.size / 2;
    if (n > V1_SONG_SEQUENCE_MAX) n = V1_SONG_SEQUENCE_MAX;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t entry = gk_le16(p + 2 * i);
        sequence->entries[i] = entry;
        sequence->count = i + 1;
        if (entry & 0x8000u) {
            sequence->terminated = 1;
            break;
        }
    }
    return 1;
}

int V1_Song_DecodeSequence(const char *path, const V1SongManifest *manifest,
                           V1SongSequence *sequence, char *error, size_t capacity) {
    if (!path || !manifest || !sequence) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *sequence = V1SongSequence{};
    // The item checks come first, as without the file.
    const V1SongItem &item = manifest->items[0];
    FileBytes file;
    // A failed read is not reported here: the in-memory version refuses null or empty input and
    // sets the message.
    if (item.kind == V1_SONG_KIND_SEQ2 && item.size != 0 && item.size % 2 == 0) file.read(path);
    return V1_Song_DecodeSequenceBytes(file.bytes, file.size, manifest, sequence, error, capacity);
}

// Unpacks 4-bit difference codes into signed 8-bit samples. The data may end before the declared
// count is reached, and that still returns 1. Only the first decoded_count samples are written, so
// the rest of the buffer must not be played.
int V1_Song_DecodeSnd8Item(const uint8_t *item, size_t size, uint32_t item_index, V1SongSnd8 *out,
                           char *error, size_t capacity) {
    if (!item || !out) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *out = V1SongSnd8{};
    if (size <= 1) {
        set_err(error, capacity, "SND8 item too small");
        return 0;
    }
    out->item_index = item_index;
    out->declared_count = (uint32_t)((item[0] << 8) | item[1]);
    out->rate = V1_SONG_SND8_RATE;
    // An empty part succeeds with a null sample pointer.
    if (out->declared_count == 0) return 1;
    out->samples = static_cast<int8_t *>(std::malloc(out->declared_count));
    if (!out->samples) {
        set_err(error, capacity, "out of memory (sample buffer)");
        out->declared_count = 0;
        return 0;
    }
    // Each byte after the two-byte count holds two codes, high half first. The size test above
    // keeps this subtraction from wrapping.
    const size_t codes = 2 * (size - 2);
    auto code_at = [&](size_t k) -> int {
        const uint8_t b = item[2 + k / 2];
        return (k % 2 == 0) ? (b >> 4) : (b & 15);
    };
    size_t k = 0;
    int32_t sum = 0;
    uint32_t written = 0;
    while (written < out->declared_count && k < codes) {
        const int code = code_at(k++);
        int delta;
        if (code == 8) {
            // The escape: the next two codes are one signed byte, high half
            // first. An escape without both of them ends the part.
            if (codes - k < 2) break;
            // Bytes 0x38 0x5F hold codes 3, 8, 5, 15. The first adds 3; the 8 joins the next two
            // into 0x5F and adds 95, so the samples are 3 and 98.
            delta = (int8_t)(uint8_t)((code_at(k) << 4) | code_at(k + 1));
            k += 2;
        } else {
            // Codes 0 to 7 stand for themselves and 9 to 15 mean -7 to -1.
            delta = code < 8 ? code : code - 16;
        }
        // The running sum is kept unclamped, as the original decoder does;
        // only the stored sample is clamped.
        sum += delta;
        // If the sum goes from 120 to 140, 127 is stored; a step of -20 then gives 120 again,
        // where a clamped sum would have drifted to 107.
        out->samples[written++] = (int8_t)(sum < -128 ? -128 : (sum > 127 ? 127 : sum));
    }
    out->decoded_count = written;
    return 1;
}

int V1_Song_DecodeSnd8(const char *path, const V1SongManifest *manifest, int item, V1SongSnd8 *out,
                       char *error, size_t capacity) {
    if (!path || !manifest || !out) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *out = V1SongSnd8{};
    // Item 0 is the play order, not sound. The test also keeps the index inside the manifest
    // before it is used.
    if (item < 1 || item > 9) {
        set_err(error, capacity, "itemIndex out of range for SND8");
        return 0;
    }
    const V1SongItem &row = manifest->items[item];
    if (row.kind != V1_SONG_KIND_SND8) {
        set_err(error, capacity, "requested item is not SND8");
        return 0;
    }
    if (row.size <= 1) {
        set_err(error, capacity, "SND8 item too small");
        return 0;
    }
    FileBytes file;
    if (!file.read(path) || !item_inside(row, file.size)) {
        set_err(error, capacity, "cannot open SONG.DAT");
        return 0;
    }
    return V1_Song_DecodeSnd8Item(file.bytes + row.offset, row.size, (uint32_t)item, out, error,
                                  capacity);
}

void V1_Song_FreeSndBuffer(V1SongSnd8 *snd) {
    if (!snd) return;
    std::free(snd->samples);
    snd->samples = nullptr;
    snd->declared_count = 0;
    snd->decoded_count = 0;
}

const char *V1_Song_ItemLabel(int item) {
    static const char *const k_labels[V1_SONG_ITEM_COUNT] = {
        "Music Score (Sequence of Music Parts Numbers)",
        "Music Part 1",
        "Music Part 2",
        "Music Part 3",
        "Music Part 4",
        "Music Part 5",
        "Music Part 6",
        "Music Part 7",
        "Music Part 8",
        "Music Part 9",
    };
    if (item < 0 || item >= V1_SONG_ITEM_COUNT) return "(out of range)";
    return k_labels[item];
}
