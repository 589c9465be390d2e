/*
 * Expands a nibble-coded picture with a six-colour palette into a bitmap of two pixels per byte,
 * the left one in the high half. The entry point checks the header, loads the file-level state and
 * then runs one command after another, each pulling nibbles and plotting pixels through that
 * state. Because the state is shared, only one picture can be expanded at a time. Reading past the
 * source does not stop a command midway: it raises a fault flag that the loops test between
 * commands and that turns the result into 0.
 */
#include "shared/formats/tk1_img3.h"

const uint8_t *G2159_puc_Bitmap_Source = nullptr;
uint8_t *G2160_puc_Bitmap_Destination = nullptr;
uint16_t G2157_ui_NibbleIndex = 0;
uint32_t g_img3_source_nibbles = 0;
uint32_t g_img3_destination_pixels = 0;
int g_img3_fault = 0;

namespace {

// Set once the 16-bit nibble index has served its last value, so that it
// never wraps round to the header.
bool s_nibbles_exhausted = false;

// Positions past the end are dropped, so a last run that overshoots the picture is cut short
// without raising a fault. The other pixel in the byte is kept.
inline void put_pixel(uint32_t position, uint8_t colour) {
    if (position >= g_img3_destination_pixels || !G2160_puc_Bitmap_Destination) return;
    uint8_t &byte = G2160_puc_Bitmap_Destination[position >> 1];
    if (position & 1) {
        byte = (uint8_t)((byte & 0xF0) | (colour & 0x0F));
    } else {
        byte = (uint8_t)((byte & 0x0F) | (colour << 4));
    }
}

// The position is signed because a copy on the first row points before the bitmap; such pixels
// read as colour 0.
inline uint8_t get_pixel(int64_t position) {
    if (position < 0 || position >= (int64_t)g_img3_destination_pixels || !G2160_puc_Bitmap_Destination) return 0;
    uint8_t byte = G2160_puc_Bitmap_Destination[position >> 1];
    return (position & 1) ? (byte & 0x0F) : (byte >> 4);
}

// One command's colour and count. Returns false for the copy command.
bool read_command(const uint8_t palette[6], uint8_t *colour, uint32_t *count) {
    uint8_t c = F0687_IMG3_GetNibble();
    // The low three bits choose the colour source and bit 3 says a count follows. Nibble 10 is
    // kind 2 with a count, so palette[2] is repeated; nibble 2 draws one such pixel. For kind 7
    // the colour nibble comes before the count.
    uint8_t kind = c & 7;
    bool is_copy = kind == 6;
    if (kind == 7) {
        *colour = F0687_IMG3_GetNibble();
    } else if (!is_copy) {
        *colour = palette[kind];
    }
    *count = (c & 8) ? F0688_IMG3_GetPixelCount() : 1;
    return !is_copy;
}

void reset_state(const uint8_t *item, size_t item_length, uint8_t *bitmap, uint32_t pixels) {
    size_t source_bytes = item_length < (size_t)IMG3_MAX_SOURCE_BYTES ? item_length : (size_t)IMG3_MAX_SOURCE_BYTES;
    G2159_puc_Bitmap_Source = item;
    G2160_puc_Bitmap_Destination = bitmap;
    G2157_ui_NibbleIndex = 2 * IMG3_HEADER_SIZE;
    g_img3_source_nibbles = (uint32_t)source_bytes * 2;
    g_img3_destination_pixels = pixels;
    g_img3_fault = 0;
    s_nibbles_exhausted = false;
}

}  // namespace

// Callers get 0 once the source is used up and cannot tell it from a real 0, so they must look at
// g_img3_fault.
uint8_t F0687_IMG3_GetNibble() {
    if (s_nibbles_exhausted || !G2159_puc_Bitmap_Source || G2157_ui_NibbleIndex >= g_img3_source_nibbles) {
        g_img3_fault = 1;
        return 0;
    }
    uint8_t byte = G2159_puc_Bitmap_Source[G2157_ui_NibbleIndex >> 1];
    uint8_t nibble = (G2157_ui_NibbleIndex & 1) ? (byte & 0x0F) : (byte >> 4);
    if (G2157_ui_NibbleIndex == 0xFFFF) {
        s_nibbles_exhausted = true;
    } else {
        ++G2157_ui_NibbleIndex;
    }
    return nibble;
}

uint16_t F0688_IMG3_GetPixelCount() {
    uint8_t n = F0687_IMG3_GetNibble();
    // Three forms: a nibble of 0 to 14 gives 2 to 16; 15 and a byte below 255 gives 17 to 271, so
    // F, 1, 0 is 16 + 17 = 33; 15 and byte 255 is followed by four nibbles holding the count
    // itself, with nothing added.
    if (n < 15) return (uint16_t)(n + 2);
    uint16_t b = (uint16_t)(F0687_IMG3_GetNibble() << 4);
    b |= F0687_IMG3_GetNibble();
    if (b < 255) return (uint16_t)(b + 17);
    uint16_t count = 0;
    for (int i = 0; i < 4; ++i) count = (uint16_t)((count << 4) | F0687_IMG3_GetNibble());
    return count;
}

void F0685_IMG3_LineColorFilling(uint32_t position, uint8_t colour, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_pixel(position + i, colour);
}

void F0686_IMG_CopyFromPreviousLine(uint32_t position, int64_t source_position, uint32_t n) {
    // Forward, pixel by pixel: a copy longer than a row repeats what it has
    // just drawn, as the original's did.
    for (uint32_t i = 0; i < n; ++i) put_pixel(position + i, get_pixel(source_position + i));
}

uint32_t IMG3_Compat_ExpandOneCommandSameStride(const uint8_t palette[6], uint16_t width, uint32_t *position) {
    uint8_t colour = 0;
    uint32_t count = 0;
    if (read_command(palette, &colour, &count)) {
        F0685_IMG3_LineColorFilling(*position, colour, count);
    } else {
        // Here rows have no padding, so the pixel above lies exactly width positions back. The
        // cast comes before the subtraction so that the first row gives a negative position
        // instead of wrapping.
        F0686_IMG_CopyFromPreviousLine(*position, (int64_t)*position - width, count);
    }
    *position += count;
    return count;
}

uint32_t IMG3_Compat_ExpandOneCommandPadded(const uint8_t palette[6], uint16_t width, uint16_t stride,
                                            uint32_t *position, uint32_t *pixels_left_in_row) {
    uint8_t colour = 0;
    uint32_t count = 0;
    bool is_colour = read_command(palette, &colour, &count);
    // Padding is stepped over, never drawn or counted. With width 5 and stride 6, drawing position
    // 4 moves on to 5, and the pad of 1 takes it to 6, the start of the next row. A run or copy
    // can cross rows this way.
    uint32_t pad = stride > width ? (uint32_t)(stride - width) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (is_colour) {
            put_pixel(*position, colour);
        } else {
            put_pixel(*position, get_pixel((int64_t)*position - stride));
        }
        ++*position;
        if (*pixels_left_in_row > 0) --*pixels_left_in_row;
        if (*pixels_left_in_row == 0) {
            *position += pad;
            *pixels_left_in_row = width;
        }
    }
    return count;
}

void IMG3_Compat_ExpandCommandsSameStride(const uint8_t palette[6], uint16_t width, uint32_t count,
                                          uint32_t *position) {
    uint32_t end = *position + count;
    while (*position < end && !g_img3_fault) IMG3_Compat_ExpandOneCommandSameStride(palette, width, position);
}

void IMG3_Compat_ExpandCommandsPadded(const uint8_t palette[6], uint16_t width, uint16_t stride, uint32_t count,
                                      uint32_t *position, uint32_t *pixels_left_in_row) {
    // Counts drawn pixels, since position also includes padding and would reach the total too
    // early.
    uint64_t drawn = 0;
    while (drawn < count && !g_img3_fault) {
        drawn += IMG3_Compat_ExpandOneCommandPadded(palette, width, stride, position, pixels_left_in_row);
    }
}

int IMG3_Compat_ExpandFromSource(const uint8_t *item, size_t item_length, uint8_t *bitmap, size_t capacity) {
    if (!item || !bitmap || item_length < IMG3_HEADER_SIZE || item_length > IMG3_MAX_SOURCE_BYTES) return 0;
    uint16_t width = (uint16_t)(item[0] | (item[1] << 8));
    uint16_t height = (uint16_t)(item[2] | (item[3] << 8));
    // Odd widths get one extra pixel per row so that each row starts on a byte boundary: width 5
    // takes 6 pixels, or 3 bytes.
    uint32_t stride = (uint32_t)width + (width & 1u);
    uint64_t pixels = (uint64_t)stride * height;
    if (pixels > IMG3_MAX_PIXELS || capacity < pixels / 2) return 0;
    uint8_t palette[6];
    // Header bytes 4 to 6 hold two colours each, high half first, so 0x1A yields 1 and then 10.
    for (int i = 0; i < 3; ++i) {
        palette[2 * i] = item[4 + i] >> 4;
        palette[2 * i + 1] = item[4 + i] & 0x0F;
    }
    reset_state(item, item_length, bitmap, (uint32_t)pixels);
    uint32_t position = 0;
    uint32_t picture = (uint32_t)width * height;
    if ((width & 1) == 0) {
        IMG3_Compat_ExpandCommandsSameStride(palette, width, picture, &position);
    } else {
        uint32_t left = width;
        IMG3_Compat_ExpandCommandsPadded(palette, width, (uint16_t)stride, picture, &position, &left);
    }
    int ok = g_img3_fault ? 0 : 1;
    // The buffers belong to the caller. Clearing the pointers makes a later stray nibble read
    // raise the fault instead of touching them.
    G2159_puc_Bitmap_Source = nullptr;
    G2160_puc_Bitmap_Destination = nullptr;
    return ok;
}

int F0689_IMG_ExpandGraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                           size_t capacity) {
    return IMG3_Compat_ExpandFromSource(item, item_length, bitmap, capacity);
}

int IMG_Compat_ExpandToBitmapIfPresent(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                       size_t capacity) {
    // No bitmap means nothing to do and counts as success here.
    if (!bitmap) return 1;
    return IMG3_Compat_ExpandFromSource(item, item_length, bitmap, capacity);
}

// Unlike the variant above, a null bitmap is a failure and returns 0.
int IMG_Compat_ExpandToBitmapRequired(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                      size_t capacity) {
    return IMG3_Compat_ExpandFromSource(item, item_length, bitmap, capacity);
}
