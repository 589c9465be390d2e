/*
 * Finds pictures in a graphics file, unpacks them to one byte per pixel, and builds icons and
 * title frames from unpacked pixels. Query and decode both go through locate_picture, which probes
 * the file and sums item lengths; decode then hands the item to decode_item, which runs
 * IigsPicture commands until width times height pixels are written. The icon and title functions
 * take pixels the caller has already decoded and read no file data themselves. Width and height
 * outputs are zeroed on entry and set on success.
 */
#include "shared/formats/tk1_iigs_graphics.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_legacy_graphics.h"
#include "shared/formats/tk1_legacy_picture.h"

namespace {

// An odd width fails, so the smallest accepted width is 2. The product is taken in 32 bits after
// both sides are bounded, so it cannot overflow.
bool header_ok(uint16_t width, uint16_t height) {
    return width >= 1 && width <= 640 && (width & 1) == 0 && height >= 1 && height <= 400 &&
           (uint32_t)width * height <= TK1_IIGS_PICTURE_MAX_PIXELS;
}

// Offset and length of a picture item of a file that passed the probe.
bool locate_picture(const uint8_t *bytes, size_t size, uint32_t item, uint64_t *offset, uint16_t *length) {
    if (item > TK1_LEGACY_GRAPHICS_LAST_PICTURE || item == TK1_IIGS_NOT_A_PICTURE) return false;
    if (!tk1_v1_iigs_graphics_probe(bytes, size)) return false;
    uint64_t at = TK1_LEGACY_GRAPHICS_HEADER_SIZE;
    // Items lie back to back after the header, and their 16-bit lengths start at byte 2. For item
    // 2 the lengths at bytes 2 and 4 are added to the header size, and its own length is at byte
    // 6.
    for (uint32_t i = 0; i < item; ++i) at += gk_le16(bytes + 2 + 2 * i);
    *offset = at;
    *length = gk_le16(bytes + 2 + 2 * item);
    // The order matters: the item must hold four bytes and end inside the file before its width
    // and height are read.
    return *length > 3 && at + *length <= size && header_ok(gk_le16(bytes + at), gk_le16(bytes + at + 2));
}

// Cursor over one item: at moves through the packed bytes, written through the output. The buffer
// behind out must hold total pixels.
struct IigsPicture {
    const uint8_t *bytes;
    size_t length;
    size_t at;
    uint8_t *out;
    uint32_t width;
    uint32_t total;
    uint32_t written;

    // Cannot wrap, since each branch of command() checks its pixel count against this value before
    // it writes.
    uint32_t remaining() const { return total - written; }

    // Runs one command and returns false when input runs out or the pixels would not fit. Below
    // 0x80 the high nibble is a run length less one: 0x35 writes four pixels of colour 5. From
    // 0x80 up, bit 6 picks a one- or two-byte count and bits 4-5 pick the operation.
    bool command() {
        if (at >= length) return false;
        uint8_t c = bytes[at++];
        uint8_t colour = c & 0x0F;
        if (c < 0x80) {
            uint32_t r = (uint32_t)(c >> 4) + 1;
            if (r > remaining()) return false;
            std::memset(out + written, colour, r);
            written += r;
            return true;
        }
        uint32_t n = 0;
        int count_bytes = (c & 0x40) ? 2 : 1;
        for (int i = 0; i < count_bytes; ++i) {
            if (at >= length) return false;
            // The high byte comes first here, unlike the little-endian words of the header.
            n = (n << 8) | bytes[at++];
        }
        switch ((c >> 4) & 3) {
        case 0:
            if (n >= remaining()) return false;
            std::memset(out + written, colour, n + 1);
            written += n + 1;
            return true;
        case 1: {
            if (n >= remaining()) return false;
            uint32_t pixels = n + 1;
            // An odd number of pixels cannot fill whole bytes, so the command's own colour
            // supplies the first. The bytes 97 02 AB write 7, then A and B.
            if ((n & 1) == 0) {
                out[written++] = colour;
                --pixels;
            }
            if (pixels / 2 > length - at) return false;
            for (uint32_t i = 0; i < pixels / 2; ++i) {
                uint8_t b = bytes[at++];
                out[written++] = b >> 4;
                out[written++] = b & 0x0F;
            }
            return true;
        }
        case 3:
            // The closing colour pixel must fit as well.
            if (written < width || n + 1 >= remaining()) return false;
            // Copies n + 1 pixels from the row above, one at a time because a run longer than a
            // row reads pixels it has just written. B5 03 copies four and closes with colour 5.
            for (uint32_t i = 0; i <= n; ++i, ++written) out[written] = out[written - width];
            out[written++] = colour;
            return true;
        // Operation 2 writes nothing, but its count bytes have been consumed.
        default:
            return true;
        }
    }
};

}  // namespace

int tk1_v1_iigs_graphics_probe(const uint8_t *bytes, size_t size) { return tk1_v1_legacy_graphics_probe(bytes, size, 0); }

int tk1_v1_iigs_graphics_read_raw(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *out,
                                  size_t capacity, size_t *out_length) {
    if (!out_length) return 0;
    *out_length = 0;
    // The unsigned test comes before the cast to int, so a huge item number cannot turn negative.
    if (item >= (uint32_t)TK1_LEGACY_GRAPHICS_ITEMS) return 0;
    return tk1_v1_legacy_graphics_read_raw(bytes, size, 0, (int)item, out, capacity, out_length);
}

int tk1_v1_iigs_graphics_query(const uint8_t *bytes, size_t size, uint32_t item, uint16_t *out_width,
                               uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    uint64_t offset = 0;
    uint16_t length = 0;
    if (!locate_picture(bytes, size, item, &offset, &length)) return 0;
    if (out_width) *out_width = gk_le16(bytes + offset);
    if (out_height) *out_height = gk_le16(bytes + offset + 2);
    return 1;
}

int tk1_v1_iigs_graphics_decode(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *pixels,
                                size_t capacity, uint16_t *out_width, uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    uint64_t offset = 0;
    uint16_t length = 0;
    if (!locate_picture(bytes, size, item, &offset, &length)) return 0;
    return tk1_v1_iigs_graphics_decode_item(bytes + offset, length, pixels, capacity, out_width, out_height);
}

int tk1_v1_iigs_graphics_decode_item(const uint8_t *item, size_t length, uint8_t *pixels, size_t capacity,
                                     uint16_t *out_width, uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (!item || !pixels || length <= 3) return 0;
    uint16_t width = gk_le16(item);
    uint16_t height = gk_le16(item + 2);
    if (!header_ok(width, height) || (uint32_t)width * height > capacity) return 0;
    IigsPicture p{item, length, 4, pixels, width, (uint32_t)width * height, 0};
    // Each command consumes at least one byte or fails, so the loop ends even on commands that
    // write nothing. Bytes left after the last pixel are ignored.
    while (p.written < p.total) {
        if (!p.command()) return 0;
    }
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
    return 1;
}

int tk1_v1_iigs_graphics_extract_icon(const uint8_t *sheet_pixels, size_t sheet_size, uint32_t icon, uint8_t *out,
                                      size_t out_size) {
    if (!sheet_pixels || !out || icon > 31 || sheet_size < TK1_IIGS_ICON_SHEET_SIZE || out_size < TK1_IIGS_ICON_SIZE) {
        return 0;
    }
    // The sheet is 256 pixels wide with 16 icons to a row. Icon 18 starts at x 32, y 16, which is
    // byte 4128.
    uint32_t x0 = (icon % 16) * 16;
    uint32_t y0 = (icon / 16) * 16;
    for (uint32_t y = 0; y < 16; ++y) std::memcpy(out + 16 * y, sheet_pixels + (y0 + y) * 256 + x0, 16);
    return 1;
}

int tk1_v1_iigs_title_f0437_compose(const uint8_t *title_pixels, size_t title_size, uint32_t step,
                                    uint8_t *frame, size_t frame_size, uint16_t palette_out[16]) {
    if (step > TK1_IIGS_TITLE_LAST_STEP || !title_pixels || !frame || !palette_out ||
        title_size < TK1_IIGS_TITLE_SOURCE_SIZE || frame_size < TK1_IIGS_FRAME_SIZE) {
        return 0;
    }
    for (int i = 0; i < 16; ++i) palette_out[i] = 0x009;
    palette_out[3] = 0xA82;
    palette_out[4] = 0x842;
    palette_out[5] = 0xCA2;
    palette_out[6] = 0xA62;
    palette_out[8] = 0xFF4;
    palette_out[15] = 0xF00;
    std::memset(frame, 0, TK1_IIGS_FRAME_SIZE);
    uint32_t box_w = 16 * step + 48;
    uint32_t box_h = 4 * step + 12;
    // Keeps the box centred on x 160, y 80. Step 0 gives 48x12 at (136, 74) and step 17 gives
    // 320x80 at (0, 40); a larger step would wrap this unsigned subtraction.
    uint32_t left = (272 - 16 * step) / 2;
    uint32_t top = (148 - 4 * step) / 2;
    for (uint32_t i = 0; i < box_h; ++i) {
        // Nearest-pixel scaling of a 320x80 source: with a box 12 rows high, row 6 takes source
        // row 40.
        const uint8_t *src = title_pixels + (i * 80 / box_h) * 320;
        uint8_t *dst = frame + (top + i) * 320 + left;
        for (uint32_t j = 0; j < box_w; ++j) dst[j] = src[j * 320 / box_w];
    }
    return 1;
}
