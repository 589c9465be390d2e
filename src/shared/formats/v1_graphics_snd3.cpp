/*
 * Finds 33 sound items inside GRAPHICS.DAT and copies their samples out as raw bytes. Parsing
 * comes first: it walks the size table of the whole file, turns the sizes into offsets and fills
 * one manifest entry for each sound. Decoding then takes that manifest with the same file and
 * hands back a heap buffer, which the caller releases through the free function. The path versions
 * load the file and pass it to the in-memory versions, so the format rules sit in one place. File
 * item numbers are mapped to positions 0 to 32, which index the item table, the labels and the
 * manifest entries alike.
 */
#include "shared/formats/v1_graphics_snd3.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/v1_song.h"

namespace {

// The position in this table is the ordinal, so its order must match kSnd3Labels and the manifest
// entries. The numbers have gaps: 675 is ordinal 4 and 677 is ordinal 5, while 676 is not a sound.
const uint16_t kSnd3Indices[V1_SND3_ITEM_COUNT] = {
    671, 672, 673, 674, 675, 677, 678, 679, 680, 681, 682, 683, 684, 685, 687, 688, 689,
    690, 691, 692, 693, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712,
};

const char *const kSnd3Labels[V1_SND3_ITEM_COUNT] = {
    "Sound 00 (Falling item)",
    "Sound 01 (Switch)",
    "Sound 02 (Door)",
    "Sound 03 (Attack (Trolin - Stone Golem) - Touching Wall)",
    "Sound 04 (Exploding Fireball)",
    "Sound 05 (Falling and Dying)",
    "Sound 06 (Swallowing)",
    "Sound 07 (Champion Wounded 1)",
    "Sound 08 (Champion Wounded 2)",
    "Sound 09 (Champion Wounded 3)",
    "Sound 10 (Champion Wounded 4)",
    "Sound 11 (Exploding Spell)",
    "Sound 12 (Attack (Skeleton - Animated Armour - Party Slash))",
    "Sound 13 (Teleporting)",
    "Sound 14 (Running Into A Wall)",
    "Sound 15 (Attack (Pain Rat - Red Dragon))",
    "Sound 16 (Attack (Mummy - Ghost))",
    "Sound 17 (Attack (Screamer - Oitu))",
    "Sound 18 (Attack (Giant Scorpion))",
    "Sound 19 (Attack (Magenta Worm))",
    "Sound 20 (Attack (Revorer))",
    "Sound 21 (Move (Animated Armour))",
    "Sound 22 (Move (Giant Wasp - Couatl))",
    "Sound 23 (Move (Mummy - Trolin - Stone Golem - Revorer - Vexirk - Demon))",
    "Sound 24 (Blowing Horn Of Fear)",
    ("Sound 25 (Move (Screamer - Rockpile - Magenta Worm - Pain Rat - Ruster - Giant Scorpion - "
     "Oitu))"),
    "Sound 26 (Move (Swamp Slime - Water Elemental))",
    "Sound 27 (War Cry)",
    "Sound 28 (Attack (Rockpile))",
    "Sound 29 (Attack (Water Elemental))",
    "Sound 30 (Attack (Couatl))",
    "Sound 31 (Move (Red Dragon))",
    "Sound 32 (Move (Skeleton))",
};

// A linear search, because the gaps rule out plain subtraction. It gives -1 for an item outside
// the table, and callers test for that before they index with the result.
int ordinal_of(int item) {
    for (int i = 0; i < V1_SND3_ITEM_COUNT; ++i) {
        if (kSnd3Indices[i] == item) return i;
    }
    return -1;
}

}  // namespace

// Returns 1 only when the whole file adds up. On a later failure the manifest may already hold
// some entries, so its content counts only after a return of 1.
int V1_GraphicsSnd3_ParseManifestBytes(const uint8_t *bytes, size_t size,
                                       Tk1Snd3Manifest *manifest, char *error, size_t capacity) {
    if (!manifest) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *manifest = Tk1Snd3Manifest{};
    if (!bytes || size == 0) {
        set_err(error, capacity, "cannot open GRAPHICS.DAT");
        return 0;
    }
    if (size < V1_SND3_HEADER_SIZE) {
        set_err(error, capacity, "file too small to be TK PC v3.4 GRAPHICS.DAT");
        return 0;
    }
    if (gk_le16(bytes) != 0x8001 || gk_le16(bytes + 2) != V1_SND3_FILE_ITEMS) {
        set_err(error, capacity, "not TK PC v3.4 English GRAPHICS.DAT (signature/count mismatch)");
        return 0;
    }
    manifest->signature = 0x8001;
    manifest->item_count = V1_SND3_FILE_ITEMS;
    manifest->header_size = V1_SND3_HEADER_SIZE;
    manifest->file_size = size;
    const int n = V1_SND3_FILE_ITEMS;
    // Items lie back to back after the header and the file stores no offsets, so each offset is
    // the header size plus all earlier stored sizes. Items that are not sounds must still be
    // added, or every later sound would be misplaced.
    uint64_t offset = V1_SND3_HEADER_SIZE;
    for (int item = 0; item < n; ++item) {
        const uint32_t stored = gk_le16(bytes + 4 + 2 * item);
        const int ordinal = ordinal_of(item);
        if (ordinal >= 0) {
            Tk1Snd3ManifestEntry &e = manifest->entries[ordinal];
            e.item = (uint32_t)item;
            e.ordinal = (uint32_t)ordinal;
            e.offset = offset;
            e.stored_size = stored;
            // The tables follow each other: n stored sizes from byte 4, n expanded sizes, then n
            // pairs of width and height. The header size checked above has to cover them up to
            // byte 4 + 8n.
            e.expanded_size = gk_le16(bytes + 4 + 2 * n + 2 * item);
            e.width = gk_le16(bytes + 4 + 4 * n + 4 * item);
            e.height = gk_le16(bytes + 4 + 4 * n + 4 * item + 2);
            // The offset is compared first so that size - offset cannot wrap around. This must
            // pass before the sample count is read from the item's first two bytes.
            if (stored < 2 || offset > size || stored > size - offset) {
                set_err(error, capacity, "SND3 item has invalid size/offset");
                return 0;
            }
            if (stored < 4) {
                set_err(error, capacity, "SND3 item prefix is truncated");
                return 0;
            }
            // The count is big-endian, unlike the little-endian header: bytes 0x12 0x34 give 4660
            // samples.
            const uint32_t count = (uint32_t)((bytes[offset] << 8) | bytes[offset + 1]);
            if (count + 2 > stored) {
                set_err(error, capacity, "SND3 sample count exceeds item size");
                return 0;
            }
            e.sample_count = count;
            // With 1000 bytes stored, a count of 998 leaves 0 trailing bytes and 995 leaves 3. A
            // count of 994 would leave 4 and is refused, and 999 has already failed the test
            // above.
            e.trailing_bytes = stored - count - 2;
            if (e.trailing_bytes > 3) {
                set_err(error, capacity, "SND3 trailing byte count exceeds tkweb 0..3 bound");
                return 0;
            }
        }
        offset += stored;
    }
    if (offset != size) {
        set_err(error, capacity, "GRAPHICS.DAT item size sum does not match file size");
        return 0;
    }
    return 1;
}

int V1_GraphicsSnd3_ParseManifest(const char *path, Tk1Snd3Manifest *manifest, char *error,
                                  size_t capacity) {
    if (!path || !manifest) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *manifest = Tk1Snd3Manifest{};
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path, &bytes, &size) != 1 || size == 0) {
        std::free(bytes);
        set_err(error, capacity, "cannot open GRAPHICS.DAT");
        return 0;
    }
    const int ok = V1_GraphicsSnd3_ParseManifestBytes(bytes, size, manifest, error, capacity);
    std::free(bytes);
    return ok;
}

// Any buffer already held by the sound is overwritten, not freed, so release it before reusing the
// struct. On failure the sound stays empty.
int V1_GraphicsSnd3_DecodeItemBytes(const uint8_t *bytes, size_t size,
                                    const Tk1Snd3Manifest *manifest, int item,
                                    Tk1Snd3Sound *sound, char *error, size_t capacity) {
    if (!manifest || !sound) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *sound = Tk1Snd3Sound{};
    const int ordinal = ordinal_of(item);
    if (ordinal < 0) {
        set_err(error, capacity, "itemIndex is not a TK PC v3.4 SND3 item");
        return 0;
    }
    const Tk1Snd3ManifestEntry &e = manifest->entries[ordinal];
    // A zeroed manifest has item 0 in each entry, so this turns away one that was not filled for
    // the requested item.
    if (e.item != (uint32_t)item || e.stored_size <= 1) {
        set_err(error, capacity, "manifest missing requested SND3 item");
        return 0;
    }
    // At least one byte is requested, so a sound with no samples still gets a buffer and a null
    // result can only mean lack of memory.
    uint8_t *samples = static_cast<uint8_t *>(std::malloc(e.sample_count ? e.sample_count : 1));
    if (!samples) {
        set_err(error, capacity, "out of memory (sample buffer)");
        return 0;
    }
    // The manifest may come from another read of the file, so its range is checked again against
    // these bytes. The sum is done in 64 bits.
    if (!bytes || e.offset > size || (uint64_t)e.sample_count + 2 > size - e.offset) {
        std::free(samples);
        set_err(error, capacity, "cannot open GRAPHICS.DAT");
        return 0;
    }
    if (e.sample_count) std::memcpy(samples, bytes + e.offset + 2, e.sample_count);
    sound->item = (uint32_t)item;
    sound->ordinal = (uint32_t)ordinal;
    sound->sample_count = e.sample_count;
    sound->byte_count = e.sample_count;
    sound->samples = samples;
    sound->rate = V1_SND3_RATE;
    return 1;
}

int V1_GraphicsSnd3_DecodeItem(const char *path, const Tk1Snd3Manifest *manifest, int item,
                               Tk1Snd3Sound *sound, char *error, size_t capacity) {
    if (!path || !manifest || !sound) {
        set_err(error, capacity, "null argument");
        return 0;
    }
    *sound = Tk1Snd3Sound{};
    // The item checks come before the file is touched, as in the in-memory
    // half; a missing file then reads as an empty one.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (ordinal_of(item) >= 0 && asset_read_path_alloc(path, &bytes, &size) != 1) {
        std::free(bytes);
        bytes = nullptr;
        size = 0;
    }
    const int ok = V1_GraphicsSnd3_DecodeItemBytes(bytes, size, manifest, item, sound, error, capacity);
    std::free(bytes);
    return ok;
}

// Safe to repeat, since the pointer is cleared after the release. Item, ordinal and rate keep
// their values.
void V1_GraphicsSnd3_FreeBuffer(Tk1Snd3Sound *sound) {
    if (!sound) return;
    std::free(sound->samples);
    sound->samples = nullptr;
    sound->sample_count = 0;
    sound->byte_count = 0;
}

// The table is static: the caller must not free it, and may pass null for the count.
const uint16_t *V1_GraphicsSnd3_ItemIndices(int *count) {
    if (count) *count = V1_SND3_ITEM_COUNT;
    return kSnd3Indices;
}

int V1_GraphicsSnd3_IsItemIndex(int item) { return ordinal_of(item) >= 0 ? 1 : 0; }

const char *V1_GraphicsSnd3_ItemLabel(int item) {
    const int ordinal = ordinal_of(item);
    return ordinal >= 0 ? kSnd3Labels[ordinal] : "(not a TK PC v3.4 SND3 item)";
}
