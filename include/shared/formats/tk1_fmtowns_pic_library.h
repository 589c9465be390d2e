// Title A's FM Towns picture library (the edition's "GRAPHICS.DAT"): item
// count n, n item sizes, a second size table, then the items back to back
// from offset 4n + 2 (little-endian). Pictures use the Apple IIGS command
// code but decode into the FM Towns layout: 4-bit pixels two to a byte (the
// even pixel in the low nibble), rows padded to a multiple of 32 pixels.
// Item 557 is the 768-byte menu font.
//
// Results are status codes: 0 success, else TK1_FMTOWNS_PIC_*.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_FMTOWNS_PIC_OK = 0,
    TK1_FMTOWNS_PIC_MISSING_ARGUMENT = 1,
    TK1_FMTOWNS_PIC_OUT_OF_RANGE = 2,    // item outside the file, output too small, stream too short
    TK1_FMTOWNS_PIC_BAD_ITEM = 3,        // item number not below the count; a file that cannot be opened
    TK1_FMTOWNS_PIC_SHORT_ITEM = 4,      // item under its 4-byte header; a failed seek, size or read
    TK1_FMTOWNS_PIC_NO_MEMORY = 5,
    TK1_FMTOWNS_PIC_TOO_LARGE = 6,       // above 4 MiB
    TK1_FMTOWNS_PIC_NOT_A_LIBRARY = 7,   // also: the menu font item is missing
    TK1_FMTOWNS_PIC_WRONG_FONT_SIZE = 8,
};

enum : uint32_t {
    TK1_FMTOWNS_PIC_MAX_FILE = 4194304,
    TK1_FMTOWNS_PIC_FONT_ITEM = 557,
    TK1_FMTOWNS_PIC_FONT_SIZE = 768,
    TK1_FMTOWNS_PIC_PATH_MAX = 1024,
};

// A table view over library bytes held elsewhere; owns nothing.
struct Tk1FmtownsPicTables {
    const uint8_t *data;
    size_t size;
    uint16_t item_count;
    const uint8_t *sizes;          // item_count u16 LE
    const uint8_t *mirror_sizes;   // the second table
    size_t header_size;            // 4n + 2
};

// A library that owns its bytes from a successful load until release.
struct Tk1FmtownsPicLibrary {
    uint8_t *buffer;
    size_t size;
    Tk1FmtownsPicTables tables;
};

struct Tk1FmtownsGfxHeader {
    uint16_t width;
    uint16_t height;
    uint16_t padded_width;  // width rounded up to 32, on 16 bits
    uint16_t row_bytes;     // padded_width / 2
    uint32_t packed_size;   // row_bytes x height
    uint32_t already_padded;
};

int tk1_v1_fmtowns_pic_library_open_pc34(const uint8_t *bytes, size_t size, Tk1FmtownsPicTables *tables);
int tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(const Tk1FmtownsPicTables *tables);
int tk1_v1_fmtowns_pic_library_asset_size_pc34(const Tk1FmtownsPicTables *tables, uint32_t item, uint16_t *out_size);
int tk1_v1_fmtowns_pic_library_asset_offset_pc34(const Tk1FmtownsPicTables *tables, uint32_t item,
                                                 uint64_t *out_offset);
int tk1_v1_fmtowns_pic_library_asset_bytes_pc34(const Tk1FmtownsPicTables *tables, uint32_t item,
                                                const uint8_t **out_pointer, size_t *out_size);
int tk1_v1_fmtowns_pic_library_load_raw_asset_pc34(const Tk1FmtownsPicTables *tables, uint32_t item, uint8_t *out,
                                                   size_t capacity, size_t *out_length);
int tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(const uint8_t *item_bytes, size_t length,
                                                     Tk1FmtownsGfxHeader *header);
uint16_t tk1_v1_fmtowns_pic_library_padded_width_pc34(uint16_t width);
uint16_t tk1_v1_fmtowns_pic_library_row_bytes_pc34(uint16_t width);
// Decodes a picture into `out` (capacity at least the packed size; the
// padding pixels stay 0). The header is optional. A width whose padded
// width does not fit 16 bits is out of range.
int tk1_v1_fmtowns_pic_library_decode_asset_pc34(const uint8_t *item_bytes, size_t length, uint8_t *out,
                                                 size_t capacity, uint32_t *out_packed_size, size_t *out_consumed,
                                                 Tk1FmtownsGfxHeader *header);
int tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(const uint8_t *bytes, size_t size, Tk1FmtownsPicLibrary *library);
int tk1_v1_fmtowns_pic_library_load_from_file_pc34(const char *path, Tk1FmtownsPicLibrary *library);
// The folder joined with the name ("GRAPHICS.DAT" when none).
int tk1_v1_fmtowns_pic_library_load_from_cache_pc34(const char *folder, const char *name,
                                                    Tk1FmtownsPicLibrary *library);
void tk1_v1_fmtowns_pic_library_release_pc34(Tk1FmtownsPicLibrary *library);
uint32_t tk1_v1_fmtowns_font_pic_library_index_pc34();
int tk1_v1_fmtowns_pic_library_load_menu_font_pc34(const Tk1FmtownsPicLibrary *library, uint8_t *out,
                                                   size_t capacity);
