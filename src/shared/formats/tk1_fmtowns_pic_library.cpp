/*
 * Reads a picture library: a count, two tables of item sizes, then the items back to back. Opening
 * checks the whole layout once and yields tables that point into the file's bytes; items are then
 * found by adding up the sizes before them. The loaders wrap this with a private copy of the file,
 * which must be released by the caller. Pictures are unpacked separately, from an item's bytes
 * into 4-bit pixels with rows padded to a multiple of 32 pixels.
 */
#include "shared/formats/tk1_fmtowns_pic_library.h"

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"

namespace {

bool tables_usable(const Tk1FmtownsPicTables *t) { return t && t->data && t->sizes; }

// No offsets are stored, so the cost grows with the item number. With two items of 5 and 7 bytes
// the header is 10 bytes, and item 1 starts at 15. The caller must have checked the item against
// the count.
uint64_t offset_of(const Tk1FmtownsPicTables *t, uint32_t item) {
    uint64_t at = t->header_size;
    for (uint32_t i = 0; i < item; ++i) at += gk_le16(t->sizes + 2 * i);
    return at;
}

// Write cursor over a 4-bit picture. Position f counts padding pixels too, so f >> 1 is the byte
// directly.
struct PackedPicture {
    uint8_t *out;
    uint32_t width;
    uint32_t padded;
    uint64_t total;  // positions: padded x height
    uint64_t f;
    uint32_t left;   // pixels left in the current row

    void advance() {
        ++f;
        // At the end of a row the cursor jumps over the padding: with width 30 and padded width
        // 32, it goes from 29 to 32. A zero width never gets here from the decoder, as total is
        // then 0.
        if (--left == 0) {
            f += padded - width;
            left = width;
        }
    }
    void put(uint8_t colour) {
        // A run may overshoot the picture; the excess moves the cursor but writes nothing.
        if (f < total) {
            uint8_t &b = out[f >> 1];
            // Even positions use the low half of the byte and odd ones the high half; the other
            // half is kept.
            b = (f & 1) ? (uint8_t)((b & 0x0F) | (colour << 4)) : (uint8_t)((b & 0xF0) | (colour & 0x0F));
        }
        advance();
    }
    uint8_t get(uint64_t at) const {
        uint8_t b = out[at >> 1];
        return (at & 1) ? (uint8_t)(b >> 4) : (uint8_t)(b & 0x0F);
    }
    // A copy in the first row has nothing above it: it draws nothing there.
    void copy_one() {
        // The pixel one padded row back is the one directly above. The test against total also
        // keeps get inside the buffer, since a long run can carry f far past the end.
        if (f < total && f >= padded) {
            put(get(f - padded));
        } else {
            advance();
        }
    }
};

}  // namespace

// Copies nothing: the tables point into bytes, which must stay in place as long as they are used.
// On failure the tables are left zeroed.
int tk1_v1_fmtowns_pic_library_open_pc34(const uint8_t *bytes, size_t size, Tk1FmtownsPicTables *tables) {
    if (!tables) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    std::memset(tables, 0, sizeof *tables);
    if (!bytes) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (size < 2) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    uint16_t count = gk_le16(bytes);
    // Two bytes of count plus two 16-bit tables: 3 items give a 14-byte header.
    size_t header = 4 * (size_t)count + 2;
    if (header > size) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    // Adding up every size here proves that all items lie inside the file. Bytes after the last
    // item are allowed.
    uint64_t end = header;
    for (uint32_t i = 0; i < count; ++i) end += gk_le16(bytes + 2 + 2 * i);
    if (end > size) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    tables->data = bytes;
    tables->size = size;
    tables->item_count = count;
    tables->sizes = bytes + 2;
    tables->mirror_sizes = bytes + 2 + 2 * (size_t)count;
    tables->header_size = header;
    return TK1_FMTOWNS_PIC_OK;
}

// Opening does not require the two size tables to agree, so this is a separate check. An empty
// library counts as a mirror.
int tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(const Tk1FmtownsPicTables *tables) {
    if (!tables_usable(tables) || !tables->mirror_sizes) return 0;
    return std::memcmp(tables->sizes, tables->mirror_sizes, 2 * (size_t)tables->item_count) == 0 ? 1 : 0;
}

int tk1_v1_fmtowns_pic_library_asset_size_pc34(const Tk1FmtownsPicTables *tables, uint32_t item, uint16_t *out_size) {
    if (!tables_usable(tables) || !out_size) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (item >= tables->item_count) return TK1_FMTOWNS_PIC_BAD_ITEM;
    *out_size = gk_le16(tables->sizes + 2 * item);
    return TK1_FMTOWNS_PIC_OK;
}

int tk1_v1_fmtowns_pic_library_asset_offset_pc34(const Tk1FmtownsPicTables *tables, uint32_t item,
                                                 uint64_t *out_offset) {
    if (!tables_usable(tables) || !out_offset) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (item >= tables->item_count) return TK1_FMTOWNS_PIC_BAD_ITEM;
    *out_offset = offset_of(tables, item);
    return TK1_FMTOWNS_PIC_OK;
}

int tk1_v1_fmtowns_pic_library_asset_bytes_pc34(const Tk1FmtownsPicTables *tables, uint32_t item,
                                                const uint8_t **out_pointer, size_t *out_size) {
    if (!tables_usable(tables) || !out_pointer || !out_size) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (item >= tables->item_count) return TK1_FMTOWNS_PIC_BAD_ITEM;
    uint64_t offset = offset_of(tables, item);
    uint16_t length = gk_le16(tables->sizes + 2 * item);
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (offset > tables->size || length > tables->size - offset) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    *out_pointer = tables->data + offset;
    *out_size = length;
    return TK1_FMTOWNS_PIC_OK;
}

int tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(const Tk1FmtownsPicTables *tables, uint32_t item, uint8_t *out,
                                                   size_t capacity, size_t *out_length) {
    if (!out || !out_length) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    *out_length = 0;
    const uint8_t *p = nullptr;
    size_t length = 0;
    int status = tk1_v1_fmtowns_pic_library_asset_bytes_pc34(tables, item, &p, &length);
    if (status != TK1_FMTOWNS_PIC_OK) return status;
    // Checked before copying, so a buffer that is too small is left untouched and the length stays
    // 0.
    if (length > capacity) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    std::memcpy(out, p, length);
    *out_length = length;
    return TK1_FMTOWNS_PIC_OK;
}

// Rounds up to a multiple of 32: 33 becomes 64, and 320 stays. Widths above 65,504 wrap to 0,
// which the decoder refuses.
uint16_t tk1_v1_fmtowns_pic_library_padded_width_pc34(uint16_t width) {
    return (uint16_t)((uint16_t)(width + 31) & 0xFFE0);
}

// Two pixels share a byte, so a row is half the padded width.
uint16_t tk1_v1_fmtowns_pic_library_row_bytes_pc34(uint16_t width) {
    return (uint16_t)(tk1_v1_fmtowns_pic_library_padded_width_pc34(width) / 2);
}

int tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(const uint8_t *item_bytes, size_t length,
                                                     Tk1FmtownsGfxHeader *header) {
    if (!item_bytes || !header) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    std::memset(header, 0, sizeof *header);
    if (length < 4) return TK1_FMTOWNS_PIC_SHORT_ITEM;
    header->width = gk_le16(item_bytes);
    header->height = gk_le16(item_bytes + 2);
    header->padded_width = tk1_v1_fmtowns_pic_library_padded_width_pc34(header->width);
    header->row_bytes = tk1_v1_fmtowns_pic_library_row_bytes_pc34(header->width);
    header->packed_size = (uint32_t)header->row_bytes * header->height;
    header->already_padded = header->width == header->padded_width ? 1 : 0;
    return TK1_FMTOWNS_PIC_OK;
}

// Unpacks run-length commands until the picture is full. The colour is in a command's low four
// bits. Below 0x80 the command is a short run; from 0x80 up, bit 6 picks a one or two byte count
// and bits 4 and 5 pick the operation. On failure both output counts stay 0, though out may be
// partly drawn.
int tk1_v1_fmtowns_pic_library_decode_asset_pc34(const uint8_t *item_bytes, size_t length, uint8_t *out,
                                                 size_t capacity, uint32_t *out_packed_size, size_t *out_consumed,
                                                 Tk1FmtownsGfxHeader *header) {
    if (!item_bytes || !out || !out_packed_size || !out_consumed) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    *out_packed_size = 0;
    *out_consumed = 0;
    Tk1FmtownsGfxHeader h;
    int status = tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(item_bytes, length, &h);
    // Handed over before the checks, so the caller sees the dimensions even when decoding is
    // refused.
    if (header) *header = h;
    if (status != TK1_FMTOWNS_PIC_OK) return status;
    // Widths within 31 of 65,535 round up past 16 bits; the rows would not
    // hold the picture.
    if (h.padded_width < h.width) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    if (capacity < h.packed_size) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    // Padding and first-row copies are never written, so their zeros come from here.
    std::memset(out, 0, h.packed_size);
    PackedPicture pic{out, h.width, h.padded_width, (uint64_t)h.padded_width * h.height, 0, h.width};
    size_t at = 4;
    while (pic.f < pic.total) {
        if (at >= length) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
        uint8_t c = item_bytes[at++];
        uint8_t colour = c & 0x0F;
        if (c < 0x80) {
            // Draws 1 to 8 pixels: 0x35 gives four of colour 5.
            for (uint32_t i = 0; i <= (uint32_t)(c >> 4); ++i) pic.put(colour);
            continue;
        }
        uint32_t n = 0;
        int count_bytes = (c & 0x40) ? 2 : 1;
        for (int i = 0; i < count_bytes; ++i) {
            if (at >= length) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
            // The count is high byte first, unlike the header's fields: 0xC5 0x01 0x00 gives n =
            // 256, a run of 257 pixels of colour 5.
            n = (n << 8) | item_bytes[at++];
        }
        switch ((c >> 4) & 3) {
        case 0:
            for (uint32_t i = 0; i <= n; ++i) pic.put(colour);
            break;
        case 1: {
            uint32_t pixels = n + 1;
            // Literal pixels come two to a byte, high half first. When their number is odd, the
            // command's own colour supplies the first: 0x95 0x02 0x34 draws 5, 3, 4. When it is
            // even, that colour is unused.
            if ((n & 1) == 0) {
                pic.put(colour);
                --pixels;
            }
            if (pixels / 2 > length - at) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
            for (uint32_t i = 0; i < pixels / 2; ++i) {
                uint8_t b = item_bytes[at++];
                pic.put(b >> 4);
                pic.put(b & 0x0F);
            }
            break;
        }
        case 3:
            // Copies n + 1 pixels from the row above, then adds one of the command's colour: 0xB7
            // 0x04 draws six in all. Going pixel by pixel lets a copy longer than a row reuse what
            // it has just drawn.
            for (uint32_t i = 0; i <= n; ++i) pic.copy_one();
            pic.put(colour);
            break;
        default:
            break;
        }
    }
    *out_packed_size = h.packed_size;
    *out_consumed = at;
    return TK1_FMTOWNS_PIC_OK;
}

// Keeps its own copy, so the caller may free bytes afterwards. The struct is cleared without
// freeing, so a library already loaded must be released before it is reused here.
int tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(const uint8_t *bytes, size_t size, Tk1FmtownsPicLibrary *library) {
    if (!library) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    std::memset(library, 0, sizeof *library);
    if (!bytes) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (size == 0) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    if (size > TK1_FMTOWNS_PIC_MAX_FILE) return TK1_FMTOWNS_PIC_TOO_LARGE;
    uint8_t *buffer = (uint8_t *)std::malloc(size);
    if (!buffer) return TK1_FMTOWNS_PIC_NO_MEMORY;
    std::memcpy(buffer, bytes, size);
    // Opened on the copy, so the tables point into memory the library owns. Every failure to open
    // is reported as one status.
    if (tk1_v1_fmtowns_pic_library_open_pc34(buffer, size, &library->tables) != TK1_FMTOWNS_PIC_OK) {
        std::free(buffer);
        std::memset(library, 0, sizeof *library);
        return TK1_FMTOWNS_PIC_NOT_A_LIBRARY;
    }
    library->buffer = buffer;
    library->size = size;
    return TK1_FMTOWNS_PIC_OK;
}

int tk1_v1_fmtowns_pic_library_load_from_file_pc34(const char *path, Tk1FmtownsPicLibrary *library) {
    if (!path || !library) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    std::memset(library, 0, sizeof *library);
    if (!path[0]) return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    // The file loader reuses the item codes: BAD_ITEM means the file did not open, SHORT_ITEM that
    // seeking or reading failed.
    FILE *f = asset_open_regular_file(path);
    if (!f) return TK1_FMTOWNS_PIC_BAD_ITEM;
    off_t size = -1;
    if (fseeko(f, 0, SEEK_END) != 0 || (size = ftello(f)) < 0 || fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return TK1_FMTOWNS_PIC_SHORT_ITEM;
    }
    if ((uint64_t)size > TK1_FMTOWNS_PIC_MAX_FILE) {
        std::fclose(f);
        return TK1_FMTOWNS_PIC_TOO_LARGE;
    }
    // malloc(0) may return null and pass for lack of memory. Asking for one byte lets an empty
    // file reach the loader below, which rejects it as out of range.
    uint8_t *bytes = (uint8_t *)std::malloc(size > 0 ? (size_t)size : 1);
    if (!bytes) {
        std::fclose(f);
        return TK1_FMTOWNS_PIC_NO_MEMORY;
    }
    bool read = size == 0 || std::fread(bytes, 1, (size_t)size, f) == (size_t)size;
    std::fclose(f);
    if (!read) {
        std::free(bytes);
        return TK1_FMTOWNS_PIC_SHORT_ITEM;
    }
    int status = tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(bytes, (size_t)size, library);
    // The library holds its own copy by now, so this one goes whatever the status.
    std::free(bytes);
    return status;
}

int tk1_v1_fmtowns_pic_library_load_from_cache_pc34(const char *folder, const char *name,
                                                    Tk1FmtownsPicLibrary *library) {
    if (!folder || !folder[0] || !library) return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    if (!name || !name[0]) name = "GRAPHICS.DAT";
    size_t folder_length = std::strlen(folder);
    const char *separator = folder[folder_length - 1] == '/' ? "" : "/";
    char path[TK1_FMTOWNS_PIC_PATH_MAX];
    int n = std::snprintf(path, sizeof path, "%s%s%s", folder, separator, name);
    // snprintf returns the length it needed, so a value equal to the buffer size already means a
    // cut path.
    if (n < 0 || (size_t)n >= sizeof path) {
        std::memset(library, 0, sizeof *library);
        return TK1_FMTOWNS_PIC_OUT_OF_RANGE;
    }
    return tk1_v1_fmtowns_pic_library_load_from_file_pc34(path, library);
}

void tk1_v1_fmtowns_pic_library_release_pc34(Tk1FmtownsPicLibrary *library) {
    if (!library) return;
    std::free(library->buffer);
    // Clearing the pointer makes a second release do nothing. Item pointers taken from the tables
    // are dead from here on.
    std::memset(library, 0, sizeof *library);
}

uint32_t tk1_v1_fmtowns_font_pic_library_index_pc34() { return TK1_FMTOWNS_PIC_FONT_ITEM; }

int tk1_v1_fmtowns_pic_library_load_menu_font_pc34(const Tk1FmtownsPicLibrary *library, uint8_t *out,
                                                   size_t capacity) {
    if (!library || !library->buffer || !out || capacity < TK1_FMTOWNS_PIC_FONT_SIZE) {
        return TK1_FMTOWNS_PIC_MISSING_ARGUMENT;
    }
    const uint8_t *p = nullptr;
    size_t length = 0;
    if (tk1_v1_fmtowns_pic_library_asset_bytes_pc34(&library->tables, TK1_FMTOWNS_PIC_FONT_ITEM, &p, &length) !=
        TK1_FMTOWNS_PIC_OK) {
        return TK1_FMTOWNS_PIC_NOT_A_LIBRARY;
    }
    // The font must match the expected size exactly; out is written only after that.
    if (length != TK1_FMTOWNS_PIC_FONT_SIZE) return TK1_FMTOWNS_PIC_WRONG_FONT_SIZE;
    std::memcpy(out, p, length);
    return TK1_FMTOWNS_PIC_OK;
}
