/*
 * Opens a file of LZW-compressed bitmaps and loads them one at a time. Opening walks the entries
 * once, noting sizes and offsets, and keeps the file handle; loading seeks to an entry, reads its
 * data and expands it with the decoder state held inside the same file struct. Loads on one struct
 * therefore share a file position and a dictionary and must not overlap. A new struct has to be
 * initialised before its first open, because opening first closes any handle it finds there.
 */
#include "shared/formats/tk1_v1_gfx.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"

static_assert(sizeof(Tk1V1LzwState) == 16424, "callers reserve the decoder state by this size");

namespace {

// Codes below 256 stand for single bytes, and 256 and 257 are reserved, so new strings start at
// 258.
enum : int {
    kClearCode = 256,
    kEndCode = 257,
    kFirstFreeCode = 258,
    kMaxWidth = 12,
    kMaxChainSteps = 4094,
};

struct LzwInput {
    const uint8_t *bytes;
    long size;
};

// Next code at the current width, or -1 when the input has run out.
int read_code(Tk1V1LzwState *s, const LzwInput &in) {
    int width = s->code_width;
    // A loop, because a short last group may hold no whole code: one byte left at width 9 gives a
    // limit of 8 - 9 = -1, and the next turn finds the input empty and returns -1.
    while (s->new_group || s->bit_position > s->bit_limit) {
        long left = in.size - (long)s->input_consumed;
        if (left <= 0) return -1;
        // A group is as many bytes as the code has bits, which makes eight codes: at width 9, 72
        // bits with starts from 0 to 63.
        long length = left < width ? left : width;
        std::memcpy(s->group, in.bytes + s->input_consumed, (size_t)length);
        s->input_consumed += length;
        s->bit_position = 0;
        // The last position a code may start at, for the width the group was
        // loaded with; the rest of the group is dropped.
        s->bit_limit = (int32_t)(length * 8 - width);
        s->new_group = 0;
    }
    int code = 0;
    for (int i = 0; i < width; ++i) {
        int bit = s->bit_position + i;
        // Bits are packed lowest first, both within a byte and within the code.
        code |= ((s->group[bit >> 3] >> (bit & 7)) & 1) << i;
    }
    s->bit_position += width;
    return code;
}

void reset_dictionary(Tk1V1LzwState *s) {
    // Does not ask for a new group, so after a clear code the 9-bit codes continue at the current
    // bit position.
    s->next_free = kFirstFreeCode;
    s->code_width = 9;
}

// Pushes the string of `code` onto the stack, last byte first. Returns its
// length (the first byte is stack[length - 1]), or 0 for a chain that leads
// outside the table or does not end.
int unwind(Tk1V1LzwState *s, int code) {
    int length = 0;
    int steps = 0;
    while (code > kEndCode) {
        // The step limit breaks cycles in the prefix links. It allows at most 4,094 links plus the
        // closing byte, and the caller may add one byte more.
        if (code >= TK1_V1_LZW_TABLE_SIZE || steps >= kMaxChainSteps || length >= TK1_V1_LZW_TABLE_SIZE - 1) return 0;
        s->stack[length++] = s->suffix[code];
        code = s->prefix[code];
        ++steps;
    }
    s->stack[length++] = (uint8_t)code;
    return length;
}

}  // namespace

// Returns the bytes written, 0 if the stream does not start with a plain byte, or -1 for bad
// arguments. Input that ends early or breaks off is not an error, so the result can be less than
// output_size.
long TK1_V1_GFX_LzwDecompressPc34Compat(Tk1V1LzwState *state, const uint8_t *input, long input_size,
                                        uint8_t *output, long output_size) {
    if (!state || !input || !output || input_size <= 0 || output_size <= 0) return -1;
    Tk1V1LzwState *s = state;
    for (int i = 0; i < 256; ++i) {
        s->prefix[i] = 0xFFFF;
        s->suffix[i] = (uint8_t)i;
    }
    reset_dictionary(s);
    s->started = 1;
    s->bit_position = 0;
    s->bit_limit = -1;
    s->input_consumed = 0;
    s->new_group = 1;
    LzwInput in{input, input_size};

    int code = read_code(s, in);
    while (code == kClearCode) code = read_code(s, in);
    if (code < 0 || code > 255) return 0;
    long written = 0;
    output[written++] = (uint8_t)code;
    int previous = code;

    while (written < output_size) {
        code = read_code(s, in);
        if (code < 0 || code == kEndCode) break;
        if (code == kClearCode) {
            // The first code after a clear must be a plain byte and adds no table entry, as there
            // is no previous string to extend.
            reset_dictionary(s);
            code = read_code(s, in);
            if (code < 0 || code > 255) break;
            output[written++] = (uint8_t)code;
            previous = code;
            continue;
        }
        int length = 0;
        uint8_t first = 0;
        if (code < s->next_free) {
            length = unwind(s, code);
            if (length == 0) break;
            first = s->stack[length - 1];
        } else {
            // The code being defined (or one beyond it): the previous string
            // and its own first byte.
            length = unwind(s, previous);
            if (length == 0) break;
            first = s->stack[length - 1];
            // The stack is emptied from the top, so a byte put at the bottom comes out last. Codes
            // 65, 258 show it: 258 is not yet defined, so string 65 gains its own first byte and
            // 65, 65 is written.
            std::memmove(s->stack + 1, s->stack, (size_t)length);
            s->stack[0] = first;
            ++length;
        }
        while (length > 0 && written < output_size) output[written++] = s->stack[--length];
        // A full table takes no more strings, but decoding goes on with those it has until a clear
        // code.
        if (s->next_free <= TK1_V1_LZW_TABLE_SIZE - 1) {
            s->prefix[s->next_free] = (uint16_t)previous;
            s->suffix[s->next_free] = first;
            ++s->next_free;
            // Adding entry 511 makes next_free 512, which exceeds 511, so codes become 10 bits
            // wide. The rest of the loaded group is then dropped.
            if (s->code_width < kMaxWidth && s->next_free > (1u << s->code_width) - 1u) {
                ++s->code_width;
                s->new_group = 1;
            }
        }
        previous = code;
    }
    return written;
}

void TK1_V1_GFX_InitPc34Compat(Tk1V1GfxFile *file) {
    if (file) std::memset(file, 0, sizeof *file);
}

namespace {

bool read_le(FILE *f, uint8_t *buf, size_t n) { return std::fread(buf, 1, n, f) == n; }

}  // namespace

int TK1_V1_GFX_OpenDatPc34Compat(Tk1V1GfxFile *file, const char *path) {
    if (!file || !path || !path[0]) return 0;
    // Any earlier file is closed before the new one is tried, so a failed open of a valid path
    // leaves the struct closed.
    TK1_V1_GFX_ClosePc34Compat(file);
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    uint8_t b[8];
    if (!read_le(f, b, 2) || fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return 0;
    }
    off_t file_size = ftello(f);
    if (file_size < 0 || fseeko(f, 2, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    uint16_t listed = (uint16_t)(b[0] | (b[1] << 8));
    if (listed > TK1_V1_GFX_MAX_ENTRIES) listed = TK1_V1_GFX_MAX_ENTRIES;
    uint16_t count = 0;
    // Each entry is an 8-byte header followed directly by its data, so the next header is found by
    // seeking past it. Breaking out early still opens the file, with only the entries completed so
    // far.
    for (; count < listed; ++count) {
        if (!read_le(f, b, 8)) break;
        Tk1V1GfxEntry &e = file->entries[count];
        off_t here = ftello(f);
        uint32_t size = (uint32_t)b[4] | ((uint32_t)b[5] << 8) | ((uint32_t)b[6] << 16) | ((uint32_t)b[7] << 24);
        // An entry whose data runs past the end of the file ends the list.
        if (here < 0 || here > (off_t)UINT32_MAX || (uint64_t)size > (uint64_t)(file_size - here)) break;
        e.width = (uint16_t)(b[0] | (b[1] << 8));
        e.height = (uint16_t)(b[2] | (b[3] << 8));
        e.size = size;
        e.data_offset = (uint32_t)here;
        if (fseeko(f, (off_t)size, SEEK_CUR) != 0) break;
    }
    file->file = f;
    file->entry_count = count;
    file->opened = 1;
    return 1;
}

int TK1_V1_GFX_LoadBitmapPc34Compat(Tk1V1GfxFile *file, int entry, Tk1V1GfxBitmap *bitmap) {
    if (!bitmap) return 0;
    // Cleared without freeing, so a bitmap that still owns pixels must be freed before it is
    // reused. After a failed load it is empty.
    std::memset(bitmap, 0, sizeof *bitmap);
    if (!file || !file->opened || !file->file || entry < 0 || entry >= file->entry_count) return 0;
    const Tk1V1GfxEntry &e = file->entries[entry];
    uint16_t bytes_per_row = (uint16_t)((e.width + 7) / 8);
    // Each line takes four times its one-bit-per-pixel row: width 20 needs 3 bytes, so height 10
    // gives 10 * 4 * 3 = 120 bytes.
    size_t out_size = (size_t)e.height * 4 * bytes_per_row;
    if (e.size == 0 || out_size == 0 || out_size > (size_t)TK1_V1_GFX_MAX_BITMAP_BYTES) return 0;
    uint8_t *data = (uint8_t *)std::malloc(e.size);
    // Zeroed because a decode that yields fewer bytes than out_size still counts as success, and
    // the remainder then reads as 0.
    uint8_t *pixels = (uint8_t *)std::calloc(out_size, 1);
    bool ok = data && pixels && fseeko(file->file, (off_t)e.data_offset, SEEK_SET) == 0 &&
              std::fread(data, 1, e.size, file->file) == e.size;
    if (ok) ok = TK1_V1_GFX_LzwDecompressPc34Compat(&file->lzw, data, (long)e.size, pixels, (long)out_size) >= 1;
    std::free(data);
    if (!ok) {
        std::free(pixels);
        return 0;
    }
    bitmap->pixels = pixels;
    bitmap->width = e.width;
    bitmap->height = e.height;
    bitmap->bytes_per_row = bytes_per_row;
    // The pixels now belong to the caller, who releases them through the free function below.
    bitmap->owned = 1;
    return 1;
}

void TK1_V1_GFX_FreeBitmapPc34Compat(Tk1V1GfxBitmap *bitmap) {
    if (!bitmap) return;
    if (bitmap->owned) std::free(bitmap->pixels);
    // Clearing the struct makes a second call harmless.
    std::memset(bitmap, 0, sizeof *bitmap);
}

void TK1_V1_GFX_ClosePc34Compat(Tk1V1GfxFile *file) {
    if (!file) return;
    if (file->file) std::fclose(file->file);
    file->file = nullptr;
    file->entry_count = 0;
    file->opened = 0;
}
