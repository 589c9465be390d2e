/*
 * Reads two kinds of graphics file that hold many items behind a header of size tables: an FM
 * Towns one with little-endian tables and an Amiga one with big-endian tables. No offsets are read
 * from the file; an item is found by adding up the stored sizes before it. The readers of whole
 * files probe them first, so that the tables can be read without further length tests. FM Towns
 * pictures are drawn by a command stream into padded rows and then packed, while uncompressed
 * items can be copied raw. Receipts report sizes, hashes and, for Amiga files, the edition.
 */
#include "shared/formats/rqz_v1_graphics_files.h"

#include <cstdlib>
#include <cstring>

#include "deps/deps_md5.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_legacy_picture.h"

namespace {

// Both size tables have two bytes per item: (1460 - 4) / 2 = 728 entries fit before the next
// table, and as many again before the dimensions, which take four bytes per item.
constexpr size_t kFmtownsStoredSizes = 4;
constexpr size_t kFmtownsDecodedSizes = 1460;
constexpr size_t kFmtownsDimensions = 2916;
constexpr uint32_t kImg2MaxWidth = 640;
constexpr uint32_t kImg2MaxHeight = 400;

// Ties the MD5 of a whole file to the codes put in its receipt. The digest is compared as text, so
// its spelling must be the one deps_md5_hex writes.
struct AmigaKnown {
    const char *md5;
    uint32_t language;
    uint32_t version;
};

constexpr AmigaKnown rqz_amiga_known[] = {
    {"61fbfd56887c94adc26888a9491c6611", 2, 2},  // 3.1/3.3 multilingual
    {"291e1bc6803e3dc4b974c60117ca5d68", 1, 4},  // 3.5 English
    {"cefaddfdf5651df2c91f61b5611a8362", 2, 4},  // 3.5 multilingual
    {"21197b1d4994fd835c403d5a33dcac2b", 1, 1},  // 3.1 English
};

// The IMG2 command stream drawn into rows `pitch` bytes apart.
struct Img2Writer {
    uint8_t *out;
    uint32_t width, height, pitch;
    // The next pixel to write. Between writes `column` stays below `width`, and `row == height`
    // with `column == 0` means the picture is complete.
    uint32_t row = 0, column = 0;

    bool put(uint8_t colour) {
        if (row >= height || column >= width) return false;
        const uint64_t at = (uint64_t)row * pitch + column;
        // With a pitch of at least the width, the test above already keeps the position inside the
        // buffer; this one covers a smaller pitch.
        if (at >= (uint64_t)height * pitch) return false;
        out[at] = colour;
        // Wrapping at the width rather than the pitch leaves the padding bytes at the zero they
        // were cleared to.
        if (++column == width) {
            column = 0;
            ++row;
        }
        return true;
    }
    bool copy_above() {
        // The pixel directly above is already written: rows are filled in
        // order, so nothing past the current position is read.
        if (row == 0 || row >= height || column >= width) return false;
        // Copying one pixel at a time lets a run wrap past the end of its row and go on to copy
        // pixels that the same run has just written.
        return put(out[(uint64_t)(row - 1) * pitch + column]);
    }
};

// Runs one command, with `*pos` below `length` on entry. With the top bit clear, bits 4 to 6 give
// a run length less one: 0x35 draws four pixels of colour 5. With it set, bit 6 picks a one- or
// two-byte count, bits 4 and 5 pick the operation and the low four bits are a colour. False means
// that the input ran out, the picture would overflow or the operation is unknown, and the pixels
// drawn so far remain.
bool img2_command(const uint8_t *in, size_t length, size_t *pos, Img2Writer *w) {
    const uint8_t c = in[(*pos)++];
    const uint8_t k = c & 0x0F;
    if (c < 0x80) {
        for (int i = 0; i <= (c >> 4); ++i) {
            if (!w->put(k)) return false;
        }
        return true;
    }
    uint32_t t;
    if (c & 0x40) {
        if (length - *pos < 2) return false;
        // The count is big-endian, although the picture's own width and height are little-endian.
        t = gk_be16(in + *pos);
        *pos += 2;
    } else {
        if (length - *pos < 1) return false;
        t = in[(*pos)++];
    }
    switch ((c >> 4) & 3) {
    // One colour for t + 1 pixels: 0x87 0x09 draws ten pixels of colour 7.
    case 0:
        for (uint32_t i = 0; i <= t; ++i) {
            if (!w->put(k)) return false;
        }
        return true;
    case 1: {
        // t + 1 pixels: an even t leads with the command's own colour.
        uint32_t pairs = (t + 1) / 2;
        // Each data byte gives two pixels, high half first. With t = 4 the five pixels are the
        // command's colour and two bytes; with t = 3 the four pixels are just two bytes.
        if ((t & 1) == 0) {
            if (!w->put(k)) return false;
            pairs = t / 2;
        }
        // Testing the whole run here allows the loop to read without a test per byte.
        if (length - *pos < pairs) return false;
        for (uint32_t i = 0; i < pairs; ++i) {
            const uint8_t b = in[(*pos)++];
            if (!w->put((uint8_t)(b >> 4)) || !w->put((uint8_t)(b & 0x0F))) return false;
        }
        return true;
    }
    // Copies t + 1 pixels from the row above, then adds one of the command's colour: 0xB2 0x04
    // makes six pixels, the last of colour 2.
    case 3:
        for (uint32_t i = 0; i <= t; ++i) {
            if (!w->copy_above()) return false;
        }
        return w->put(k);
    default:
        return false;
    }
}

// Offset of FM Towns item `index` after the stored sizes of the items
// before it; false when one of them does not fit in the file.
bool fmtowns_item_offset(const uint8_t *bytes, size_t size, int index, uint64_t *offset) {
    uint64_t at = RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE;
    for (int i = 0; i < index; ++i) {
        const uint16_t stored = gk_le16(bytes + kFmtownsStoredSizes + 2 * (size_t)i);
        // Only the items before `index` are tested, so the caller still has to check that the item
        // itself fits.
        if (at + stored > size) return false;
        at += stored;
    }
    *offset = at;
    return true;
}

// The probe must pass before a table is read, and `index` must be in range before it is used to
// address one.
bool fmtowns_item_ok(const uint8_t *bytes, size_t size, int index) {
    return rqz_v1_fmtowns_graphics_probe(bytes, size) && index >= 0 && index < RQZ_FMTOWNS_GRAPHICS_ITEMS;
}

}  // namespace

// Folds 0 into 1, so that a hash of 0 in a receipt can only mean that none was taken.
uint32_t rqz_v1_fnv1a32(const uint8_t *bytes, size_t size) {
    uint32_t h = gk_fnv1a32(bytes, size);
    return h <= 1 ? 1 : h;
}

// The marker is little-endian, so the file starts with the bytes 01 80, where the Amiga probe
// wants 80 01. Both size limits are inclusive.
int rqz_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size <= 3) return 0;
    if (gk_le16(bytes) != 0x8001 || gk_le16(bytes + 2) != RQZ_FMTOWNS_GRAPHICS_ITEMS) return 0;
    return size >= 390000 && size <= 420000 ? 1 : 0;
}

int rqz_v1_fmtowns_img2_decode_strided(const uint8_t *picture, size_t length, uint32_t width, uint32_t height,
                                       uint32_t pitch, uint8_t *output, size_t capacity,
                                       RqzV1Img2Receipt *receipt) {
    if (receipt) *receipt = RqzV1Img2Receipt{};
    if (width == 0 || height == 0 || length < 4 || !picture || !output) return 0;
    // The width needs no limit of its own: it may not exceed the pitch, and the pitch may not
    // exceed 640.
    if (height > kImg2MaxHeight || pitch < width || pitch > kImg2MaxWidth) return 0;
    if (gk_le16(picture) != width || gk_le16(picture + 2) != height) return 0;
    const uint64_t area = (uint64_t)height * pitch;
    if (area > capacity) return 0;
    // Padding bytes are never drawn but are part of the output hash, so they need a fixed value.
    std::memset(output, 0, (size_t)area);
    Img2Writer w{output, width, height, pitch};
    size_t pos = 4;
    // Stops as soon as the last row is full. A command that would run past that row fails in the
    // writer and refuses the whole picture, leaving `output` partly drawn.
    while (w.row < height && pos < length) {
        if (!img2_command(picture, length, &pos, &w)) return 0;
    }
    // Bytes after the last row are ignored; a picture that stops inside a
    // row is incomplete.
    if (w.row != height || w.column != 0) return 0;
    if (receipt) {
        receipt->valid = 1;
        receipt->width = (uint16_t)width;
        receipt->height = (uint16_t)height;
        receipt->input_bytes = length;
        // This count includes the four bytes of width and height.
        receipt->consumed_bytes = pos;
        receipt->output_bytes = area;
        receipt->input_hash = rqz_v1_fnv1a32(picture, length);
        receipt->output_hash = area ? rqz_v1_fnv1a32(output, (size_t)area) : 0;
        receipt->decoded = 1;
    }
    return 1;
}

// Decodes to rows without padding. A return of 0 has two meanings that only the receipt tells
// apart: `valid` and `raw` are set when the bytes do not start with the expected size, while a
// picture that fails later leaves the receipt zeroed.
int rqz_v1_fmtowns_img2_decode(const uint8_t *picture, size_t length, uint32_t width, uint32_t height,
                               uint8_t *output, size_t capacity, RqzV1Img2Receipt *receipt) {
    if (receipt) *receipt = RqzV1Img2Receipt{};
    if (!picture || !output || length < 4 || gk_le16(picture) != width || width > kImg2MaxWidth ||
        gk_le16(picture + 2) == 0 || gk_le16(picture + 2) != height || height > kImg2MaxHeight) {
        // Not a picture of the expected size: the bytes stand as they are.
        if (receipt && picture) {
            receipt->valid = 1;
            receipt->raw = 1;
            receipt->input_bytes = length;
            receipt->input_hash = rqz_v1_fnv1a32(picture, length);
        }
        return 0;
    }
    const uint64_t packed = (uint64_t)width * height;
    if (packed > capacity) return 0;
    // The original decodes into rows padded to 32 pixels.
    const uint32_t pitch = (width + 31) & ~31u;
    // A width of 33 gives a pitch of 64. As 640 is itself a multiple of 32, no width accepted
    // above can exceed the pitch limit of the strided decoder.
    const size_t area = (size_t)height * pitch;
    uint8_t *scratch = (uint8_t *)std::malloc(area ? area : 1);
    if (!scratch) return 0;
    RqzV1Img2Receipt strided{};
    int ok = rqz_v1_fmtowns_img2_decode_strided(picture, length, width, height, pitch, scratch, area, &strided);
    if (ok) {
        // `output` is first written here, after the whole picture has decoded, so a broken stream
        // leaves it untouched.
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(output + (size_t)y * width, scratch + (size_t)y * pitch, width);
        }
        // The strided receipt counted and hashed the padding, so both values are replaced by those
        // of the packed rows.
        strided.output_bytes = packed;
        strided.output_hash = packed ? rqz_v1_fnv1a32(output, (size_t)packed) : 0;
        if (receipt) *receipt = strided;
    }
    std::free(scratch);
    return ok;
}

int rqz_v1_fmtowns_graphics_decode_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                        size_t capacity, RqzV1Img2Receipt *receipt) {
    if (receipt) *receipt = RqzV1Img2Receipt{};
    if (!fmtowns_item_ok(bytes, size, index)) return 0;
    uint64_t offset = 0;
    if (!fmtowns_item_offset(bytes, size, index, &offset)) return 0;
    const uint16_t stored = gk_le16(bytes + kFmtownsStoredSizes + 2 * (size_t)index);
    const uint16_t width = gk_le16(bytes + kFmtownsDimensions + 4 * (size_t)index);
    const uint16_t height = gk_le16(bytes + kFmtownsDimensions + 4 * (size_t)index + 2);
    if (stored < 4 || width == 0 || height == 0 || offset + stored > size) return 0;
    if ((uint64_t)width * height > capacity) return 0;
    int ok = rqz_v1_fmtowns_img2_decode(bytes + offset, stored, width, height, output, capacity, receipt);
    // Set after decoding, because the decoder clears the receipt on entry.
    if (ok && receipt) receipt->item_offset = offset;
    return ok;
}

// Copies an item whose stored and decoded sizes are equal, which marks it as uncompressed. Any
// other item is refused, as is an empty one.
int rqz_v1_fmtowns_graphics_copy_raw_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                          size_t capacity, RqzV1Img2Receipt *receipt) {
    if (receipt) *receipt = RqzV1Img2Receipt{};
    if (!output || !fmtowns_item_ok(bytes, size, index)) return 0;
    uint64_t offset = 0;
    if (!fmtowns_item_offset(bytes, size, index, &offset)) return 0;
    const uint16_t stored = gk_le16(bytes + kFmtownsStoredSizes + 2 * (size_t)index);
    const uint16_t decoded = gk_le16(bytes + kFmtownsDecodedSizes + 2 * (size_t)index);
    if (stored == 0 || stored != decoded || stored > capacity || offset + stored > size) return 0;
    std::memcpy(output, bytes + offset, stored);
    if (receipt) {
        const uint32_t hash = rqz_v1_fnv1a32(output, stored);
        receipt->valid = 1;
        receipt->input_bytes = receipt->consumed_bytes = receipt->output_bytes = stored;
        receipt->item_offset = offset;
        receipt->input_hash = receipt->output_hash = hash;
        receipt->raw = 1;
    }
    return 1;
}

// Returns 0 on success and -1 on failure, unlike the decoders, where 0 is the failure. Each item
// is counted once as empty, good or bad, so the three counts add up to `item_count`. Good means
// that the item's own width and height agree with the table and lie within the limits; the picture
// is not decoded.
int rqz_v1_fmtowns_graphics_receipt(const uint8_t *bytes, size_t size, RqzV1FmtownsGraphicsReceipt *receipt) {
    if (!receipt) return -1;
    *receipt = RqzV1FmtownsGraphicsReceipt{};
    if (!rqz_v1_fmtowns_graphics_probe(bytes, size)) return -1;
    receipt->valid = 1;
    receipt->item_count = RQZ_FMTOWNS_GRAPHICS_ITEMS;
    receipt->file_size = (uint32_t)size;
    receipt->header_hash = rqz_v1_fnv1a32(bytes, RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE);
    uint64_t offset = RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE;
    for (size_t i = 0; i < (size_t)RQZ_FMTOWNS_GRAPHICS_ITEMS; ++i) {
        const uint16_t stored = gk_le16(bytes + kFmtownsStoredSizes + 2 * i);
        if (stored == 0) {
            ++receipt->empty_items;
            continue;
        }
        if (stored < 4 || offset + stored > size) {
            ++receipt->bad_items;
        } else {
            const uint16_t w = gk_le16(bytes + kFmtownsDimensions + 4 * i);
            const uint16_t h = gk_le16(bytes + kFmtownsDimensions + 4 * i + 2);
            // The item is known to fit and to have at least four bytes, so both words can be read.
            const uint16_t own_w = gk_le16(bytes + offset), own_h = gk_le16(bytes + offset + 2);
            if (own_w == w && own_h == h && h >= 1 && h <= kImg2MaxHeight && w >= 1 && w <= kImg2MaxWidth) {
                ++receipt->good_items;
            } else {
                ++receipt->bad_items;
            }
        }
        // Bad items move the offset too, or the items after them would be looked up in the wrong
        // place.
        offset += stored;
    }
    receipt->data_hash =
        rqz_v1_fnv1a32(bytes + RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE, size - RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE);
    return 0;
}

int rqz_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size <= 5 || bytes[0] != 0x80 || bytes[1] != 0x01) return 0;
    const int n = gk_be16(bytes + 2);
    if (n < 700 || n > 800) return 0;
    return size >= 300000 && size <= 500000 ? 1 : 0;
}

int rqz_v1_amiga_graphics_item(const uint8_t *bytes, size_t size, int index, RqzV1AmigaGraphicsItem *item) {
    if (!item || !rqz_v1_amiga_graphics_probe(bytes, size)) return 0;
    *item = RqzV1AmigaGraphicsItem{};
    const int n = gk_be16(bytes + 2);
    if (index < 0 || index >= n) return 0;
    // Each item has eight header bytes, so 700 items give 4 + 5600 = 5604. The first four are its
    // stored and expanded sizes; the other four are not read here.
    const uint64_t header = 4 + 8 * (uint64_t)n;
    if (header > size) return 0;
    uint64_t offset = header;
    for (int i = 0; i < index; ++i) {
        offset += gk_be16(bytes + 4 + 2 * i);
        if (offset > size) return 0;
    }
    const uint16_t stored = gk_be16(bytes + 4 + 2 * index);
    if (offset + stored > size) return 0;
    item->stored_size = stored;
    // The expanded sizes follow all the stored ones: with 700 items they start at 1404.
    item->expanded_size = gk_be16(bytes + 4 + 2 * (size_t)n + 2 * (size_t)index);
    item->offset = (uint32_t)offset;
    return 1;
}

int rqz_v1_amiga_graphics_decode_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                      size_t capacity, uint16_t *out_width, uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    RqzV1AmigaGraphicsItem entry{};
    if (!rqz_v1_amiga_graphics_item(bytes, size, index, &entry)) return 0;
    // A compressed item is not a picture the legacy code can read.
    if (entry.stored_size == 0 || entry.stored_size != entry.expanded_size) return 0;
    // Local sizes keep the caller's at zero when the decoder fails.
    uint16_t w = 0, h = 0;
    int ok = tk1_v1_legacy_graphics_decode_item(bytes + entry.offset, entry.stored_size, 1, output, capacity, &w, &h);
    if (!ok) return 0;
    if (out_width) *out_width = w;
    if (out_height) *out_height = h;
    return ok;
}

int rqz_v1_amiga_graphics_receipt(const uint8_t *bytes, size_t size, RqzV1AmigaGraphicsReceipt *receipt) {
    if (!receipt) return -1;
    *receipt = RqzV1AmigaGraphicsReceipt{};
    if (!rqz_v1_amiga_graphics_probe(bytes, size)) return -1;
    receipt->valid = 1;
    receipt->item_count = gk_be16(bytes + 2);
    receipt->file_size = (uint32_t)size;
    if (!deps_md5_buffer(bytes, size, receipt->md5)) {
        // Without the digest the edition is unknown, not merely unlisted.
        *receipt = RqzV1AmigaGraphicsReceipt{};
        return -1;
    }
    char hex[33];
    deps_md5_hex(receipt->md5, hex);
    // A file that is not listed still succeeds, with both codes left at 0.
    for (const AmigaKnown &known : rqz_amiga_known) {
        if (std::strcmp(hex, known.md5) == 0) {
            receipt->language_code = known.language;
            receipt->version_code = known.version;
            break;
        }
    }
    return 0;
}
