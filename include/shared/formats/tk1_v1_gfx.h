// LZW code of the PC editions' whole bitmaps (also used by the Amiga graphics
// files), and a small reader for a PC file of LZW-coded bitmaps.
//
// Codes are packed least significant bit first; 0-255 stand for themselves,
// 256 clears the dictionary, 257 ends the data, 258 is the first free code;
// codes start 9 bits wide and grow to 12. Input is taken in groups of w bytes
// (w the width when the group is loaded); codes are read from a group until
// fewer than w bits are left, which are dropped. A wider code starts a new
// group; a clear code does not.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int32_t {
    TK1_V1_LZW_TABLE_SIZE = 4096,
    TK1_V1_GFX_MAX_ENTRIES = 600,
    // Far beyond any of the edition's bitmaps; a larger size in an entry is
    // damage, not a picture to allocate for.
    TK1_V1_GFX_MAX_BITMAP_BYTES = 1 << 24,
};

// The decoder's working record, supplied by the caller so that nothing is
// allocated per item.
struct Tk1V1LzwState {
    uint16_t prefix[TK1_V1_LZW_TABLE_SIZE];
    uint8_t suffix[TK1_V1_LZW_TABLE_SIZE];
    uint8_t stack[TK1_V1_LZW_TABLE_SIZE];
    uint16_t next_free;
    uint8_t code_width;
    uint8_t started;      // set to 1 at every start
    uint8_t group[12];
    int32_t bit_position; // in the group
    int32_t bit_limit;    // bits in the group usable at the width it was loaded with
    int64_t input_consumed;
    int32_t new_group;
};

// Decodes into at most output_size bytes. Returns the bytes written; 0 when
// the first code is not a byte; -1 for a missing argument or a size of 0 or
// less. Decoding stops at the end code, at the end of the input, or at a
// dictionary chain that leads nowhere.
long TK1_V1_GFX_LzwDecompressPc34Compat(Tk1V1LzwState *state, const uint8_t *input, long input_size,
                                        uint8_t *output, long output_size);

// PC bitmap file: u16 entry count, then per entry u16 width, u16 height,
// u32 size and size bytes of LZW data (little-endian).
struct Tk1V1GfxEntry {
    uint16_t width;
    uint16_t height;
    uint32_t size;
    uint32_t data_offset;
};

struct Tk1V1GfxFile {
    FILE *file;
    Tk1V1GfxEntry entries[TK1_V1_GFX_MAX_ENTRIES];
    uint16_t entry_count;
    Tk1V1LzwState lzw;
    int32_t opened;
};

// Four planes of (width + 7) / 8 bytes per row, height rows.
struct Tk1V1GfxBitmap {
    uint8_t *pixels;
    uint16_t width;
    uint16_t height;
    uint16_t bytes_per_row;  // of one plane
    uint16_t owned;          // 1 when the pixels must be freed
};

void TK1_V1_GFX_InitPc34Compat(Tk1V1GfxFile *file);
// 1 when the file opened and its count was read. Entries that do not fit in
// the file end the list.
int TK1_V1_GFX_OpenDatPc34Compat(Tk1V1GfxFile *file, const char *path);
// 1 when the entry was read and decoded to at least one byte; an entry whose
// bitmap would exceed TK1_V1_GFX_MAX_BITMAP_BYTES is refused.
int TK1_V1_GFX_LoadBitmapPc34Compat(Tk1V1GfxFile *file, int entry, Tk1V1GfxBitmap *bitmap);
void TK1_V1_GFX_FreeBitmapPc34Compat(Tk1V1GfxBitmap *bitmap);
void TK1_V1_GFX_ClosePc34Compat(Tk1V1GfxFile *file);
