// The VDP2 capture composites and the viewport replays.
#include "zorva/tools/zorva_vdp2_replay.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_ui.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "zorva/view/zorva_viewport.h"

namespace {

// Turns captured Saturn VDP2 background data into pixels and combines it with VDP1 output in a
// viewport. The composite functions take bytes from the caller and draw only when these equal a
// reference copy, while the decode functions find a frame inside a capture and work from its own
// registers, VRAM and CRAM. Pixel value 0 of a layer is transparent. The viewport functions at the
// end pass on the viewport's picture, or a separate plane for direct colour, with a result slot in
// capture_replays. The two replays that join VDP1 with a layer snapshot the picture first, so a
// failed half can be rolled back.
constexpr int kWidth = ZORVA_FB_WIDTH;

// An explicit order wins. Otherwise the first register word decides: bytes 80 00 read as 0x8000 in
// big-endian order, and 00 80 is the same word swapped. Other values fall back to a score over the
// register block, so r must point to the start of that block, not to a single register.
bool big_endian_order(const uint8_t *r, uint32_t order) {
    if (order == ZORVA_CAPTURE_REGISTER_ORDER_BIG) return true;
    if (order == ZORVA_CAPTURE_REGISTER_ORDER_LITTLE) return false;
    if (r[0] == 0x80 && r[1] == 0x00) return true;
    if (r[0] == 0x00 && r[1] == 0x80) return false;
    return zorva_v1_vdp2_registers_big_endian_by_score(r) != 0;
}

uint16_t word_ordered(const uint8_t *p, bool big) { return gk_u16(p, big); }

}  // namespace

// Takes the block start and an offset separately because detecting the order looks at the first
// word, whatever register is wanted. A null block reads as 0, which can't be told from a register
// holding 0.
uint16_t read_register16_ordered(const uint8_t *registers, size_t offset, uint32_t order) {
    if (!registers) return 0;
    return word_ordered(registers + offset, big_endian_order(registers, order));
}

// Each order value except the little-endian constant reads the entry as big-endian; there is no
// detection here. Callers that start from an undecided order must resolve it first.
uint32_t cram_to_rgba_ordered(const uint8_t *entry, uint32_t order) {
    if (!entry) return 0;
    return bgr555_to_rgba(order == ZORVA_CAPTURE_REGISTER_ORDER_LITTLE ? gk_le16(entry)
                                                                        : gk_be16(entry));
}

// Palettes inside a file are read as little-endian whatever the capture's order, unlike the CRAM
// entries above.
uint32_t palette_to_rgba(const uint8_t *entry) {
    return entry ? bgr555_to_rgba(gk_le16(entry)) : 0;
}

// Draws a rectangle of a 512 x 256 bitmap with one byte per pixel. The refusals all come before
// the palette loop, so they leave the frame buffer alone and the result zeroed. A wholly
// transparent rectangle is different: it replaces the palette and fills the result, but still
// returns 0 because nothing was drawn.
int zorva_v1_vdp2_capture_composite_nbg1_bitmap(ZorvaFramebuffer *fb,
                                                const ZorvaV1Vdp2BitmapCompositeRequest *q,
                                                ZorvaV1Vdp2BitmapComposite *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    // The register block must hold at least 232 bytes, which covers the furthest word read below,
    // at 0xE4. The full CRAM is required, but its reference is just the 512 bytes that make up 256
    // colours.
    if (!fb || !q || !q->vram_bitmap || q->vram_bitmap_size != ZORVA_CAPTURE_BITMAP_BYTES ||
        !q->cram || q->cram_size != ZORVA_CAPTURE_CRAM_SIZE || !q->registers ||
        q->register_size <= 231 || !q->reference_bitmap ||
        q->reference_bitmap_size != ZORVA_CAPTURE_BITMAP_BYTES || !q->reference_cram ||
        q->reference_cram_size != 512 || !q->enable_a || !q->enable_b || !q->enable_c || q->zero)
        return 0;
    // Each start is compared with its limit before the subtraction, as the unsigned difference
    // would otherwise wrap to a huge number and let the size through. With source_x 500, a width
    // of 12 passes and 13 is refused.
    if (!q->width || !q->height || q->source_x > 512 || q->width > 512 - q->source_x ||
        q->source_y > 256 || q->height > 256 - q->source_y || q->destination_x > 320 ||
        q->width > 320 - q->destination_x || q->destination_y > 224 ||
        q->height > 224 - q->destination_y)
        return 0;
    const bool big = big_endian_order(q->registers, q->order);
    const uint16_t bgon = word_ordered(q->registers + 0x20, big);
    const uint16_t chctla = word_ordered(q->registers + 0x28, big);
    const uint16_t bmpna = word_ordered(q->registers + 0x2C, big);
    const uint16_t craofa = word_ordered(q->registers + 0xE4, big);
    // Requires NBG1 switched on and, under mask 0x3E00, exactly 256 colours, the 512 x 256 size
    // and bitmap mode. Palette number and CRAM offset must be 0 because the pixel bytes are stored
    // as palette indices with no base added.
    if (!(bgon & 2) || (chctla & 0x3E00) != 0x1200 || (bmpna & 0x700) || (craofa & 0x70)) return 0;
    if (std::memcmp(q->vram_bitmap, q->reference_bitmap, ZORVA_CAPTURE_BITMAP_BYTES) != 0 ||
        std::memcmp(q->cram, q->reference_cram, 512) != 0)
        return 0;
    // Passes on the resolved order, not q->order: an undecided value would be taken as big-endian
    // by the conversion even where the registers proved to be little-endian.
    for (uint32_t i = 0; i < 256; ++i)
        fb->palette[i] = cram_to_rgba_ordered(q->reference_cram + 2 * i, big ? 1 : 2);
    ZorvaV1Vdp2BitmapComposite r{};
    for (uint32_t y = 0; y < q->height; ++y) {
        const uint8_t *src = q->reference_bitmap + (size_t)(q->source_y + y) * 512 + q->source_x;
        const size_t row = (size_t)(q->destination_y + y) * kWidth + q->destination_x;
        for (uint32_t x = 0; x < q->width; ++x) {
            // Skipped pixels keep both the colour and the depth already in the frame buffer, so
            // whatever was drawn earlier shows through.
            if (!src[x]) {
                ++r.transparent_count;
                continue;
            }
            fb->colour[row + x] = src[x];
            fb->depth[row + x] = 0.0f;
            ++r.drawn_count;
        }
    }
    r.drawn = r.drawn_again = r.drawn_count > 0;
    r.ones_a[0] = r.ones_a[1] = 1;
    for (uint32_t &w : r.ones_b) w = 1;
    r.source_x = q->source_x;
    r.source_y = q->source_y;
    r.destination_x = q->destination_x;
    r.destination_y = q->destination_y;
    r.width = q->width;
    r.height = q->height;
    *result = r;
    return (int)r.drawn;
}

namespace {

// Shared body of the NBG1 and NBG0 bitmap decodes. It writes RGBA values to a plane of
// ZORVA_CAPTURE_BITMAP_BYTES entries, one for each bitmap byte, and doesn't use a frame buffer. No
// reference data is involved; the registers alone decide whether the bitmap is accepted.
int decode_runtime_bitmap(uint32_t *plane, const uint8_t *capture, size_t length, uint32_t ordinal,
                          ZorvaV1SaturnRuntimeCaptureFrame *frame,
                          ZorvaV1Vdp2RegisterReceipt *receipt, ZorvaV1Vdp2BitmapDecode *result,
                          bool nbg1) {
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt rr;
    ZorvaV1Vdp2BitmapDecode r{};
    r.one_a = 1;
    int ok = 0;
    const bool found = zorva_v1_saturn_runtime_capture_frame(capture, length, ordinal, &f) == 1;
    const bool valid = zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&f, &rr) == 1;
    // The loop runs once; break is the jump to the common exit that fills the out values. Each
    // break comes before the first write to plane, so a failed decode leaves the plane as it was.
    do {
        if (!plane || !found || !valid || f.vdp2_vram_size != ZORVA_CAPTURE_VDP2_VRAM_SIZE ||
            f.cram_size != ZORVA_CAPTURE_CRAM_SIZE ||
            (nbg1 && f.register_size < ZORVA_CAPTURE_VDP2_REGISTER_SIZE))
            break;
        const bool big = rr.byte_order == 1;
        uint32_t offset = 0;
        if (nbg1) {
            // Mask 0x3C00 leaves out the bitmap-enable bit, which the receipt's nbg1_bitmap flag
            // already covers. As in the composite, palette number and CRAM offset must be 0 since
            // the bytes index CRAM directly.
            if (!rr.nbg1_enabled || !rr.nbg1_bitmap || rr.nbg1_colour_count != 1 ||
                (rr.chctla & 0x3C00) != 0x1000 || (rr.bmpna & 0x700) || (rr.craofa & 0x70))
                break;
            const uint16_t mpofn = word_ordered(f.vdp2_registers + 0x3C, big);
            // Three bits select the bitmap's start in steps of 0x20000 bytes: a register value of
            // 0x0030 gives 3, so offset 0x60000. The following check refuses a start whose bitmap
            // would run past the end of VRAM.
            offset = ((mpofn >> 4) & 7u) * 0x20000u;
            if (offset + ZORVA_CAPTURE_BITMAP_BYTES > ZORVA_CAPTURE_VDP2_VRAM_SIZE) break;
        } else {
            // NBG0 has its palette and CRAM offset in the lowest three bits of the same two
            // registers. Its bitmap is read from the start of VRAM, as offset stays 0 on this
            // path.
            if (!rr.nbg0_enabled || !rr.nbg0_bitmap || rr.nbg0_colour_count != 1 ||
                (rr.bmpna & 7) || (rr.craofa & 7))
                break;
        }
        const uint8_t *bitmap = f.vdp2_vram + offset;
        for (uint32_t i = 0; i < ZORVA_CAPTURE_BITMAP_BYTES; ++i) {
            // A zero byte becomes RGBA 0 without looking at CRAM entry 0, whatever colour is
            // stored there.
            if (!bitmap[i]) {
                plane[i] = 0;
                ++r.transparent_count;
            } else {
                plane[i] = cram_to_rgba_ordered(f.cram + 2 * (size_t)bitmap[i], rr.byte_order);
                ++r.opaque_count;
            }
        }
        r.success = r.one_b = 1;
        r.nbg1_mark = nbg1;
        r.nbg0_mark = !nbg1;
        for (uint32_t &w : r.ones) w = 1;
        r.vram_offset = offset;
        ok = 1;
    } while (false);
    if (!ok) {
        r = ZorvaV1Vdp2BitmapDecode{};
        r.one_a = 1;
    }
    // The out values are written on failure too, and each pointer may be null. The return value
    // tells whether the decode worked.
    if (frame) *frame = f;
    if (receipt) *receipt = rr;
    if (result) *result = r;
    return ok;
}

}  // namespace

int zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_bitmap(
    uint32_t *plane, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt,
    ZorvaV1Vdp2BitmapDecode *result) {
    return decode_runtime_bitmap(plane, capture, length, ordinal, frame, receipt, result, true);
}

int zorva_v1_vdp2_capture_decode_runtime_frame_nbg0_bitmap(
    uint32_t *plane, const uint8_t *capture, size_t length, uint32_t ordinal,
    ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt,
    ZorvaV1Vdp2BitmapDecode *result) {
    return decode_runtime_bitmap(plane, capture, length, ordinal, frame, receipt, result, false);
}

namespace {

// A null pointer on either side counts as different, so callers need no null check of their own
// for the reference data. Two non-null ranges of size 0 are equal.
bool same(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size) {
    return a && b && a_size == b_size && std::memcmp(a, b, a_size) == 0;
}

}  // namespace

// Draws a map of 8 x 8 cells at the destination, writing colour indices but not depth. Names,
// characters and CRAM must each match their reference in full. As with the bitmap, a map with only
// transparent pixels replaces the palette and returns 0.
int zorva_v1_vdp2_capture_composite_nbg1_tilemap(ZorvaFramebuffer *fb,
                                                 const ZorvaV1Vdp2TilemapCompositeRequest *q,
                                                 ZorvaV1Vdp2TilemapComposite *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!fb || !q || !q->enable_a || !q->enable_b || !q->enable_c || q->zero_a || q->zero_b)
        return 0;
    const uint32_t w = q->map_width, h = q->map_height;
    // Limiting the map to 1024 first keeps 8 * w and 8 * h from overflowing. The screen is the
    // tighter limit: at destination 0, 0 at most 40 x 28 cells fit.
    if (w < 1 || w > 1024 || h < 1 || h > 1024 || q->destination_x > 320 ||
        q->destination_y > 224 || 8 * w > 320 - q->destination_x ||
        8 * h > 224 - q->destination_y)
        return 0;
    // Each cell has a four-byte name, and the size must match exactly: a 40 x 28 map needs 4480
    // bytes.
    if (!q->names || q->names_size != (size_t)w * h * 4 || !q->characters || !q->cram ||
        q->cram_size != ZORVA_CAPTURE_CRAM_SIZE || !q->registers || q->register_size <= 231 ||
        q->reference_cram_size != ZORVA_CAPTURE_CRAM_SIZE)
        return 0;
    const bool big = big_endian_order(q->registers, q->order);
    const uint16_t bgon = word_ordered(q->registers + 0x20, big);
    const uint16_t chctla = word_ordered(q->registers + 0x28, big);
    const uint16_t pncn1 = word_ordered(q->registers + 0x32, big);
    const uint16_t craofa = word_ordered(q->registers + 0xE4, big);
    // Accepts NBG1 only when it is on, in cell mode with 8 x 8 characters, 16 or 256 colours,
    // two-word names and no CRAM offset. The cell arithmetic below depends on each of these.
    if (!(bgon & 2) || (chctla & 0x2300) || (pncn1 & 0x8000) || (craofa & 0x70)) return 0;
    if (!same(q->names, q->names_size, q->reference_names, q->reference_names_size) ||
        !same(q->characters, q->characters_size, q->reference_characters,
              q->reference_characters_size) ||
        !same(q->cram, q->cram_size, q->reference_cram, q->reference_cram_size))
        return 0;
    const bool wide = (chctla & 0x1000) != 0;  // 256 colours
    const uint32_t cell_bytes = wide ? 64 : 32, colours = wide ? 256 : 16;
    // With 256 colours only the palette bits that select a block of 256 entries count; with 16
    // colours the lower bits count as well.
    const uint32_t mask = wide ? 0x700 : 0x7F0;
    // Every cell is checked before anything is written, so a refusal leaves
    // the frame buffer as it was.
    for (size_t i = 0; i < (size_t)w * h; ++i) {
        const uint8_t *name = q->reference_names + 4 * i;
        // The low byte of the first word is a palette number in steps of 16 entries: 3 gives base
        // 48. The range check then allows bases up to 240 for 16 colours, and only base 0 for 256
        // colours, so palette + code fits in a byte.
        const uint32_t palette = ((uint32_t)word_ordered(name, big) & 0xFF) * 16 & mask;
        // Character numbers count in units of 32 bytes at both depths. Number 16 starts at byte
        // 512 and covers 32 bytes with 16 colours or 64 bytes with 256.
        const uint64_t character = (uint64_t)word_ordered(name + 2, big) * 32;
        if (character + cell_bytes > q->reference_characters_size || palette + colours > 256)
            return 0;
    }
    for (uint32_t i = 0; i < 256; ++i)
        fb->palette[i] = cram_to_rgba_ordered(q->reference_cram + 2 * i, big ? 1 : 2);
    ZorvaV1Vdp2TilemapComposite r{};
    for (uint32_t cy = 0; cy < h; ++cy) {
        for (uint32_t cx = 0; cx < w; ++cx) {
            const uint8_t *name = q->reference_names + 4 * ((size_t)cy * w + cx);
            const uint16_t word0 = word_ordered(name, big);
            const uint32_t palette = ((uint32_t)word0 & 0xFF) * 16 & mask;
            const uint8_t *cell =
                q->reference_characters + (size_t)word_ordered(name + 2, big) * 32;
            // Bit 15 mirrors the cell vertically and bit 14 horizontally. Only the position read
            // is mirrored, so the pixels are still written from left to right and top to bottom.
            const bool vflip = word0 & 0x8000, hflip = word0 & 0x4000;
            bool drew = false;
            for (uint32_t y = 0; y < 8; ++y) {
                const uint32_t row = vflip ? 7 - y : y;
                for (uint32_t x = 0; x < 8; ++x) {
                    const uint32_t col = hflip ? 7 - x : x;
                    uint32_t code;
                    if (wide) {
                        code = cell[row * 8 + col];
                    } else {
                        // Two pixels share a byte, the left one in the high half. With a
                        // horizontal flip, x = 0 reads col 7, the low half of the row's fourth
                        // byte.
                        const uint8_t b = cell[row * 4 + col / 2];
                        code = col % 2 == 0 ? b >> 4 : b & 15;
                    }
                    // Transparency is tested on the code before the base is added; afterwards code
                    // 0 of palette 3 would look like the opaque index 48.
                    if (!code) {
                        ++r.transparent_count;
                        continue;
                    }
                    fb->colour[(size_t)(q->destination_y + 8 * cy + y) * kWidth +
                               q->destination_x + 8 * cx + x] = (uint8_t)(palette + code);
                    ++r.drawn_count;
                    drew = true;
                }
            }
            // Counts a cell once if at least one of its pixels was opaque.
            r.cells_drawn += drew;
        }
    }
    r.drawn = r.drawn_again = r.drawn_count > 0;
    for (uint32_t &v : r.ones) v = 1;
    r.bits_per_pixel = wide ? 8 : 4;
    r.destination_x = q->destination_x;
    r.destination_y = q->destination_y;
    r.map_width = w;
    r.map_height = h;
    *result = r;
    return (int)r.drawn;
}

// Finds the names and characters inside a captured frame's VRAM and hands them to the composite
// above, which does the register checks, the comparison and the drawing. The reference data still
// comes from the caller.
int zorva_v1_vdp2_capture_replay_runtime_frame_nbg1_tilemap(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    const ZorvaV1Vdp2RuntimeTilemapRequest *q, ZorvaV1Vdp2TilemapComposite *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!fb || !q) return 0;
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt rr;
    if (!zorva_v1_saturn_runtime_capture_frame(capture, length, ordinal, &f) || !f.vdp2_vram ||
        f.cram_size != ZORVA_CAPTURE_CRAM_SIZE || f.register_size <= 231 ||
        !zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&f, &rr))
        return 0;
    // Computed in 64 bits so that a large map can't wrap to a small size. Each offset is checked
    // before it is subtracted from the VRAM size, for the same reason as in the bitmap bounds.
    const uint64_t names = (uint64_t)q->map_width * q->map_height * 4;
    if (q->names_offset > f.vdp2_vram_size || names > f.vdp2_vram_size - q->names_offset ||
        q->characters_offset > f.vdp2_vram_size ||
        q->characters_size > f.vdp2_vram_size - q->characters_offset ||
        q->reference_names_size != names || q->reference_characters_size != q->characters_size)
        return 0;
    ZorvaV1Vdp2TilemapCompositeRequest t{};
    t.names = f.vdp2_vram + q->names_offset;
    t.names_size = (size_t)names;
    t.characters = f.vdp2_vram + q->characters_offset;
    t.characters_size = q->characters_size;
    t.cram = f.cram;
    t.cram_size = (size_t)f.cram_size;
    t.registers = f.vdp2_registers;
    t.register_size = (size_t)f.register_size;
    // The order found by the receipt is used, so registers, names and CRAM are all read the same
    // way.
    t.order = rr.byte_order;
    t.reference_names = q->reference_names;
    t.reference_names_size = q->reference_names_size;
    t.reference_characters = q->reference_characters;
    t.reference_characters_size = q->reference_characters_size;
    t.reference_cram = q->reference_cram;
    t.reference_cram_size = q->reference_cram_size;
    t.map_width = q->map_width;
    t.map_height = q->map_height;
    t.zero_a = q->zero_a;
    t.zero_b = q->zero_b;
    t.destination_x = q->destination_x;
    t.destination_y = q->destination_y;
    t.enable_a = q->enable_a;
    t.enable_b = 1;
    // The runtime request has two enable values: its enable_b fills the composite's enable_c,
    // while the composite's enable_b is fixed at 1.
    t.enable_c = q->enable_b;
    return zorva_v1_vdp2_capture_composite_nbg1_tilemap(fb, &t, result);
}

// Draws a window of a scrolled 64 x 64 cell page straight from the capture, with no reference to
// compare. Unlike the composite, it returns 1 even if each pixel was transparent, and then still
// replaces the palette.
int zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
    ZorvaFramebuffer *fb, const uint8_t *capture, size_t length, uint32_t ordinal,
    uint32_t source_x, uint32_t source_y, uint32_t width, uint32_t height,
    uint32_t destination_x, uint32_t destination_y, ZorvaV1SaturnRuntimeCaptureFrame *frame,
    ZorvaV1Vdp2RegisterReceipt *receipt, ZorvaV1Vdp2TilemapDecode *result) {
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt rr;
    ZorvaV1Vdp2TilemapDecode r{};
    r.ones_a[0] = 1;
    int ok = 0;
    const bool found = zorva_v1_saturn_runtime_capture_frame(capture, length, ordinal, &f) == 1;
    const bool valid = zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&f, &rr) == 1;
    do {
        if (!fb || !found || !valid || f.vdp2_vram_size != ZORVA_CAPTURE_VDP2_VRAM_SIZE ||
            f.cram_size != ZORVA_CAPTURE_CRAM_SIZE)
            break;
        if (source_x > 512 || source_y > 512 || !width || !height || width > 512 - source_x ||
            height > 512 - source_y || destination_x > 320 || width > 320 - destination_x ||
            destination_y > 224 || height > 224 - destination_y)
            break;
        const bool big = rr.byte_order == 1;
        const uint8_t *regs = f.vdp2_registers;
        const uint16_t plsz = word_ordered(regs + 0x3A, big);
        const uint16_t mpabn1 = word_ordered(regs + 0x44, big);
        const uint16_t mpcdn1 = word_ordered(regs + 0x46, big);
        // The page lookup below needs 8 x 8 cells, 16 or 256 colours, two-word names and a
        // single-page plane. The map registers at 0x44 and 0x46 must also agree in their low six
        // bits.
        if (!rr.nbg1_enabled || rr.nbg1_bitmap || rr.nbg1_character_size ||
            rr.nbg1_colour_count > 1 || (rr.pncn1 & 0x8000) || (plsz & 0x0C) || (mpabn1 & 0x20) ||
            (mpabn1 & 0x3F) != (mpcdn1 & 0x3F))
            break;
        const bool wide = rr.nbg1_colour_count == 1;
        const uint32_t cell_bytes = wide ? 64 : 32;
        // A page holds 64 x 64 names of four bytes, which is 0x4000, so the map number counts in
        // pages: 2 starts at 0x8000.
        const size_t map = (size_t)(mpabn1 & 0x1F) * 0x4000;
        // Drawn into a copy of the index plane first: a cell whose
        // character lies outside VRAM refuses the whole decode.
        std::unique_ptr<uint8_t[]> plane(new (std::nothrow) uint8_t[ZORVA_FB_PIXELS]);
        std::unique_ptr<uint8_t[]> visited(new (std::nothrow) uint8_t[64 * 64]());
        if (!plane || !visited) break;
        // Starting from the current indices keeps the old picture under transparent pixels and
        // outside the window when the plane is copied back.
        std::memcpy(plane.get(), fb->colour, ZORVA_FB_PIXELS);
        bool refused = false;
        for (uint32_t row = 0; row < height && !refused; ++row) {
            const uint32_t my = source_y + rr.nbg1_scroll_y + row;
            for (uint32_t col = 0; col < width; ++col) {
                const uint32_t mx = source_x + rr.nbg1_scroll_x + col;
                // The map wraps every 512 pixels. For my = 515 the cell row is 64 % 64 = 0 and the
                // line inside the cell is 3, so scrolling past the end continues at the top.
                const uint32_t cell = ((my / 8) % 64) * 64 + (mx / 8) % 64;
                const uint8_t *name = f.vdp2_vram + map + (size_t)cell * 4;
                const uint16_t word0 = word_ordered(name, big);
                const size_t character = (size_t)word_ordered(name + 2, big) * 32;
                if (character + cell_bytes > ZORVA_CAPTURE_VDP2_VRAM_SIZE) {
                    refused = true;
                    break;
                }
                if (!visited[cell]) {
                    visited[cell] = 1;
                    ++r.distinct_cells;
                }
                const uint32_t cy = (word0 & 0x8000) ? 7 - my % 8 : my % 8;
                const uint32_t cx = (word0 & 0x4000) ? 7 - mx % 8 : mx % 8;
                const uint8_t *data = f.vdp2_vram + character;
                uint32_t code;
                if (wide) {
                    code = data[cy * 8 + cx];
                } else {
                    const uint8_t b = data[cy * 4 + cx / 2];
                    const uint32_t n = cx % 2 == 0 ? b >> 4 : b & 15;
                    // The index wraps to 256 entries where the composite would refuse the cell:
                    // palette number 0x12 with pixel 5 gives 0x125, stored as 0x25. A non-zero n
                    // keeps the low four bits non-zero, so the result can't be mistaken for
                    // transparent.
                    code = n ? ((word0 & 0xFF) * 16 + n) & 0xFF : 0;
                }
                if (!code) {
                    ++r.transparent_count;
                    continue;
                }
                plane[(size_t)(destination_y + row) * kWidth + destination_x + col] = (uint8_t)code;
                ++r.drawn_count;
            }
        }
        if (refused) break;
        // The palette is changed only once all cells have passed, so a refusal leaves colours and
        // indices matching each other.
        for (uint32_t i = 0; i < 256; ++i)
            fb->palette[i] = cram_to_rgba_ordered(f.cram + 2 * i, rr.byte_order);
        std::memcpy(fb->colour, plane.get(), ZORVA_FB_PIXELS);
        r.success = 1;
        for (uint32_t &v : r.ones_a) v = 1;
        r.one_b = 1;
        r.bits_per_pixel = wide ? 8 : 4;
        r.destination_x = destination_x;
        r.destination_y = destination_y;
        r.map_width = r.map_height = 64;
        ok = 1;
    } while (false);
    // Clears the counts gathered before a refusal partway through, so a failed decode reports no
    // drawn pixels.
    if (!ok) {
        r = ZorvaV1Vdp2TilemapDecode{};
        r.ones_a[0] = 1;
    }
    if (frame) *frame = f;
    if (receipt) *receipt = rr;
    if (result) *result = r;
    return ok;
}

// Decodes the first map of a STABG file and draws it only if picture and palette equal the
// reference. It returns 1 after a match even when no pixel was opaque, so callers that need to
// know must look at drawn_count.
int zorva_v1_stabg_capture_composite(ZorvaFramebuffer *fb, const ZorvaV1StabgCompositeRequest *q,
                                     ZorvaV1StabgComposite *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    result->ones[1] = 1;
    // The picture fills the full width of 320, hence destination_x must be 0. Its 168 lines fit
    // down to destination_y 56, as 56 + 168 = 224.
    if (!fb || !q || !q->file || q->file_size >= 0x80000000u || !q->reference_picture ||
        q->reference_stride < 320 || q->reference_size < q->reference_stride * 168 ||
        !q->reference_palette || q->reference_palette_size != 512 || q->destination_x != 0 ||
        q->destination_y > 56 || !q->enable_a || !q->enable_b || !q->enable_c)
        return 0;
    std::unique_ptr<ZorvaStmpDecodeReceipt> receipt(new (std::nothrow) ZorvaStmpDecodeReceipt);
    std::unique_ptr<uint8_t[]> picture(new (std::nothrow) uint8_t[320 * 168]);
    if (!receipt || !picture) return 0;
    // Acts as a gate: the file must pass this decode too, though nothing in the receipt is used
    // afterwards.
    if (zorva_ui_stabg_tkweb_decode_receipt(q->file, q->file_size, receipt.get()) != 0) return 0;
    uint8_t palette[512];
    ZorvaStmpMapResult map;
    if (zorva_ui_stabg_decode_first_map(q->file, q->file_size, picture.get(), 320 * 168, palette,
                                        &map) != 0 ||
        map.width != 320 || map.height != 168)
        return 0;
    bool equal = std::memcmp(palette, q->reference_palette, 512) == 0;
    // Compared line by line because the reference may have a stride above 320; bytes beyond column
    // 319 are ignored.
    for (uint32_t y = 0; y < 168 && equal; ++y)
        equal = std::memcmp(picture.get() + (size_t)y * 320,
                            q->reference_picture + (size_t)y * q->reference_stride, 320) == 0;
    if (!equal) {
        // The fixed words of a picture or palette that differs.
        const uint32_t words[9] = {0, 1, 1, 1, 1, 0, 0, 0, 1};
        std::memcpy(result->ones, words, sizeof words);
        return 0;
    }
    ZorvaV1StabgComposite r{};
    for (uint32_t &v : r.ones) v = 1;
    r.palette_digest = zorva_v1_tools_fnv1a64(palette, 512);
    for (uint32_t i = 0; i < 256; ++i) fb->palette[i] = palette_to_rgba(palette + 2 * i);
    for (uint32_t y = 0; y < 168; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint8_t index = picture[(size_t)y * 320 + x];
            if (!index) {
                ++r.transparent_count;
                continue;
            }
            const size_t at = (size_t)(q->destination_y + y) * kWidth + q->destination_x + x;
            fb->colour[at] = index;
            fb->depth[at] = 0.0f;
            ++r.drawn_count;
        }
    }
    r.destination_x = q->destination_x;
    r.destination_y = q->destination_y;
    r.width = 320;
    r.height = 168;
    *result = r;
    return 1;
}

namespace {

// Copies the whole structure byte by byte, so ZorvaFramebuffer must stay free of members that own
// memory. Returns null if the allocation fails, and the callers then stop before drawing.
std::unique_ptr<ZorvaFramebuffer> snapshot(const ZorvaFramebuffer *fb) {
    std::unique_ptr<ZorvaFramebuffer> copy(new (std::nothrow) ZorvaFramebuffer);
    if (copy) std::memcpy(copy.get(), fb, sizeof *fb);
    return copy;
}

}  // namespace

int zorva_viewport_replay_vdp1_capture(ZorvaViewport *v, const ZorvaV1Vdp1CaptureEntry *entry) {
    if (!v) return 0;
    return zorva_v1_vdp1_capture_composite_mode1(&v->picture, entry, &v->capture_replays.vdp1);
}

int zorva_viewport_replay_vdp1_capture_sequence(ZorvaViewport *v,
                                                const ZorvaV1Vdp1CompositeSequenceRequest *q) {
    if (!v) return 0;
    return zorva_v1_vdp1_capture_composite_mode1_sequence(&v->picture, q,
                                                          &v->capture_replays.vdp1_sequence);
}

// Decodes into a direct-colour plane of its own and leaves v->picture alone, unlike the other
// capture replays.
int zorva_viewport_replay_vdp1_direct_color_capture(ZorvaViewport *v,
                                                    const ZorvaV1Vdp1CaptureEntry *entry) {
    if (!v) return 0;
    return zorva_v1_vdp1_capture_decode_direct_color(v->capture_replays.direct_colour_picture,
                                                     entry, &v->capture_replays.direct_colour);
}

int zorva_viewport_replay_vdp2_nbg1_capture(ZorvaViewport *v,
                                            const ZorvaV1Vdp2BitmapCompositeRequest *q) {
    if (!v) return 0;
    return zorva_v1_vdp2_capture_composite_nbg1_bitmap(&v->picture, q, &v->capture_replays.nbg1);
}

int zorva_viewport_replay_vdp2_nbg1_tilemap_capture(ZorvaViewport *v,
                                                    const ZorvaV1Vdp2TilemapCompositeRequest *q) {
    if (!v) return 0;
    return zorva_v1_vdp2_capture_composite_nbg1_tilemap(&v->picture, q,
                                                        &v->capture_replays.nbg1_tilemap);
}

// Combines a VDP1 sequence with exactly one background layer, or changes nothing in the picture. A
// request refused before the snapshot leaves the composition all zero; one_a is set once drawing
// is about to start.
int zorva_viewport_replay_vdp12_capture_composition(ZorvaViewport *v,
                                                    const ZorvaV1Vdp12CompositionRequest *q) {
    if (!v) return 0;
    ZorvaViewportCaptureReplays &slots = v->capture_replays;
    ZorvaV1Vdp12Composition &c = slots.composition;
    c = ZorvaV1Vdp12Composition{};
    if (!q || !q->vdp1 || !q->enable) return 0;
    const int layers = (q->bitmap != nullptr) + (q->tilemap != nullptr) + (q->stabg != nullptr);
    // Exactly one layer must be given, and exactly one of over and under. The selectors must then
    // name the layer that is present: with neither set, it has to be the bitmap.
    if (layers != 1 || (q->vdp1_over != 0) == (q->vdp1_under != 0)) return 0;
    if (q->tilemap_selector && (!q->tilemap || q->stabg_selector)) return 0;
    if (q->stabg_selector && !q->stabg) return 0;
    if (!q->tilemap_selector && !q->stabg_selector && !q->bitmap) return 0;
    std::unique_ptr<ZorvaFramebuffer> saved = snapshot(&v->picture);
    if (!saved) return 0;
    c.one_a = 1;
    c.stabg_layer = q->stabg_selector != 0;
    bool layer_ok = false, layer_drew = false, vdp1_ok = false, vdp1_clean = false;
    auto run_vdp1 = [&]() {
        vdp1_ok = zorva_v1_vdp1_capture_composite_mode1_sequence(&v->picture, q->vdp1,
                                                                 &slots.vdp1_sequence) == 1;
        c.vdp1_drawn = slots.vdp1_sequence.drawn_pixels;
        vdp1_clean = slots.vdp1_sequence.clean != 0;
        return vdp1_ok;
    };
    // Bitmap and tilemap composites that draw nothing return 0 and so fail the whole composition.
    // STABG can succeed with a count of 0, which then only clears the clean flag.
    auto run_layer = [&]() {
        if (q->tilemap_selector) {
            layer_ok = zorva_v1_vdp2_capture_composite_nbg1_tilemap(&v->picture, q->tilemap,
                                                                    &slots.nbg1_tilemap) == 1;
            c.layer_drawn = slots.nbg1_tilemap.drawn_count;
            layer_drew = slots.nbg1_tilemap.drawn != 0;
        } else if (q->stabg_selector) {
            layer_ok = zorva_v1_stabg_capture_composite(&v->picture, q->stabg, &slots.stabg) == 1;
            c.layer_drawn = slots.stabg.drawn_count;
            // The STABG composite reports a count, not a flag: it drew
            // something when the count is above 0.
            layer_drew = slots.stabg.drawn_count > 0;
        } else {
            layer_ok =
                zorva_v1_vdp2_capture_composite_nbg1_bitmap(&v->picture, q->bitmap, &slots.nbg1) == 1;
            c.layer_drawn = slots.nbg1.drawn_count;
            layer_drew = slots.nbg1.drawn != 0;
        }
        return layer_ok;
    };
    bool ok;
    // The part drawn second covers the first, so order sets priority. If the first part fails the
    // second isn't run, and its slot keeps the values of an earlier replay while its count in c
    // stays 0.
    if (q->vdp1_under) ok = run_vdp1() && run_layer();
    else ok = run_layer() && run_vdp1();
    if (!ok) {
        // Undoes palette, indices and depth together, including what the part that succeeded had
        // drawn. The counts in c remain and describe work no longer visible in the picture.
        std::memcpy(&v->picture, saved.get(), sizeof v->picture);
        c.success = 0;
        // Set only when the layer was drawn and VDP1 then failed on top of it. In the under order
        // a layer failure shows as vdp1_composited 1 with success 0.
        c.one_b = q->vdp1_over && layer_ok && !vdp1_ok;
        c.vdp1_composited = vdp1_ok;
        return 0;
    }
    c.success = c.one_b = 1;
    c.vdp1_composited = 1;
    c.vdp1_over = q->vdp1_over != 0;
    c.vdp1_under = q->vdp1_under != 0;
    c.clean = vdp1_clean && layer_drew;
    return 1;
}

// Takes both parts from the same captured frame and has a fixed order: the NBG1 tilemap first,
// then VDP1 over it. Either failure restores the snapshot.
int zorva_viewport_replay_vdp12_runtime_frame_mode1_over_tilemap(
    ZorvaViewport *v, const uint8_t *capture, size_t length, uint32_t ordinal,
    uint32_t source_x, uint32_t source_y, uint32_t width, uint32_t height,
    uint32_t destination_x, uint32_t destination_y, ZorvaV1Vdp1MaterialResolver resolver,
    void *resolver_data) {
    if (!v) return 0;
    ZorvaViewportCaptureReplays &slots = v->capture_replays;
    ZorvaV1Vdp12Composition &c = slots.runtime_over_tilemap;
    c = ZorvaV1Vdp12Composition{};
    std::unique_ptr<ZorvaFramebuffer> saved = snapshot(&v->picture);
    if (!saved) return 0;
    c.one_a = 1;
    ZorvaV1SaturnRuntimeCaptureFrame frame;
    ZorvaV1Vdp2RegisterReceipt receipt;
    const bool layer = zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
                           &v->picture, capture, length, ordinal, source_x, source_y, width,
                           height, destination_x, destination_y, &frame, &receipt,
                           &slots.runtime_tilemap) == 1;
    c.layer_drawn = slots.runtime_tilemap.drawn_count;
    // Cleared beforehand because VDP1 is skipped when the layer fails; otherwise vdp1_drawn would
    // report the count of an earlier replay.
    slots.runtime_vdp1 = ZorvaV1Vdp1ReplayResult{};
    const bool vdp1 = layer && zorva_v1_vdp1_capture_replay_runtime_frame(
                                   &v->picture, capture, length, ordinal, resolver,
                                   resolver_data, &frame, &slots.runtime_vdp1) == 1;
    c.vdp1_drawn = slots.runtime_vdp1.composite.drawn_pixels;
    if (!layer || !vdp1) {
        std::memcpy(&v->picture, saved.get(), sizeof v->picture);
        c.one_b = layer && !vdp1;
        return 0;
    }
    c.success = c.one_b = 1;
    c.vdp1_composited = c.vdp1_over = 1;
    // The tilemap decode can succeed with no opaque pixel, so its count is checked here as well as
    // VDP1's own clean flag.
    c.clean = slots.runtime_vdp1.composite.clean && slots.runtime_tilemap.drawn_count > 0;
    return 1;
}
