// The level readers' shared helpers beside the VDP1 texture commands.
#include "zorva/formats/zorva_vdp1.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/zorva_prs3.h"

// Hands exactly 12 bytes to the hash, so the key must have at least that many readable. A null key
// gives 0, which callers can't tell apart from a key that happens to hash to 0.
uint32_t fnv1a32(const uint8_t *key) {
    if (!key) return 0;
    return gk_fnv1a32(key, 12);
}

// Tries the vertex triples i < j < k and returns 1 at the first whose edge vectors have a nonzero
// cross product. Repeated or collinear leading vertices therefore don't decide the answer: for
// (0,0,0), (1,0,0), (2,0,0), (0,1,0) the first triple gives zero, but the second has d1 = (1,0,0),
// d2 = (0,1,0) and 1*1 != 0*0. The indexes are not range checked, so the caller must ensure that
// each names a full 12-byte record.
int zorva_v1_structure3_face_has_noncollinear_vertices(const uint8_t *vertices,
                                                       const uint16_t *indexes, int count) {
    if (!vertices || !indexes || count < 3) return 0;
    auto coordinate = [vertices](uint16_t v, int c) {
        // The cast to int32_t restores the sign before widening; the subtractions below then
        // happen in 64 bits and can't overflow.
        return (int64_t)(int32_t)gk_be32(vertices + 12 * (size_t)v + 4 * c);
    };
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            for (int k = j + 1; k < count; ++k) {
                int64_t d1[3], d2[3];
                for (int c = 0; c < 3; ++c) {
                    d1[c] = coordinate(indexes[j], c) - coordinate(indexes[i], c);
                    d2[c] = coordinate(indexes[k], c) - coordinate(indexes[i], c);
                }
                // Differences need 33 bits and their products 66: compared
                // in 128 bits so no file can overflow them.
                if ((__int128)d1[1] * d2[2] != (__int128)d1[2] * d2[1] ||
                    (__int128)d1[2] * d2[0] != (__int128)d1[0] * d2[2] ||
                    (__int128)d1[0] * d2[1] != (__int128)d1[1] * d2[0])
                    return 1;
            }
        }
    }
    // Reached with every triple tested, so a fully collinear face costs cubic time in count.
    return 0;
}

// Has the three-way form that qsort expects. It compares instead of subtracting because a wrapped
// difference would have the wrong sign: 0xFFFFFFFF minus 0, read as an int, is -1.
int zorva_v1_compare_u32(const void *a, const void *b) {
    const uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

int zorva_v1_compare_u64(const void *a, const void *b) {
    const uint64_t x = *(const uint64_t *)a, y = *(const uint64_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Treats an edge as one 64-bit key, so the sorted elements must be 8 bytes wide and aligned for
// uint64_t.
int zorva_v1_dgn_structure3_edge_compare(const void *a, const void *b) {
    return zorva_v1_compare_u64(a, b);
}

namespace {

// Sign-extends the low 13 bits and ignores the top three: 0x0FFF gives 4095, 0x1000 gives -4096
// and 0x1FFF gives -1.
int16_t vertex(uint16_t word) {
    const int32_t v = word & 0x1FFF;
    return (int16_t)(v >= 4096 ? v - 8192 : v);
}

// The nibble of pixel i of a 4-bit texture: high nibble first.
uint8_t nibble(const uint8_t *texture, size_t i) {
    const uint8_t b = texture[i / 2];
    return (uint8_t)(i % 2 == 0 ? b >> 4 : b & 15);
}

// Scales 5-bit channels by 8, so full intensity is 248, not 255. Red sits in the low bits. Bit 15
// is ignored and the pixel's status is left for the caller to set.
void colour15(ZorvaVdp1CapturePixel *p, uint16_t c) {
    p->red = (uint8_t)((c & 31) * 8);
    p->green = (uint8_t)(((c >> 5) & 31) * 8);
    p->blue = (uint8_t)(((c >> 10) & 31) * 8);
}

// Must pass before the three register readers below are used, since they index as far as byte 230
// with no check of their own. The exact colour RAM size likewise backs the masked lookups in the
// resolvers.
bool capture_usable(const ZorvaVdp2Capture *c) {
    return c && c->present && c->colour_ram && c->colour_ram_size == ZORVA_VDP2_COLOUR_RAM_SIZE &&
           c->registers && c->register_size >= ZORVA_VDP2_MIN_REGISTER_BYTES;
}

uint32_t colour_ram_mode(const ZorvaVdp2Capture *c) { return (c->registers[15] >> 4) & 3u; }
uint32_t sprite_type(const ZorvaVdp2Capture *c) { return c->registers[224] & 15u; }
// Yields 0 to 7; the resolvers multiply it by 256, giving a base index of at most 1792.
uint32_t sprite_colour_ram_offset(const ZorvaVdp2Capture *c) {
    return (c->registers[230] >> 4) & 7u;
}

}  // namespace

// Returns 0 for any command of the right size, even one that is not a drawable sprite, so callers
// must test the flags and not just the result. On -1 a non-null out has been zeroed.
int zorva_v1_vdp1_texture_command_parse(const uint8_t *command, size_t size,
                                        ZorvaVdp1Command *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!command || size != ZORVA_VDP1_COMMAND_SIZE) return -1;
    ZorvaVdp1Command c{};
    auto word = [command](int i) { return gk_le16(command + 2 * i); };
    c.control = word(0);
    c.link = word(1);
    c.draw_mode = word(2);
    c.colour = word(3);
    c.source_address = word(4);
    const uint16_t size_word = word(5);
    // The width is stored in units of 8 pixels and the height in single pixels: a size word of
    // 0x0210 means 16 by 16. The largest texture is 504 by 255.
    c.width = (uint16_t)(((size_word >> 8) & 0x3F) * 8);
    c.height = (uint16_t)(size_word & 0xFF);
    for (int i = 0; i < 8; ++i) c.vertices[i] = vertex(word(6 + i));
    c.gradation_address = word(14);
    c.command_number = (uint8_t)(c.control & 15);
    c.colour_mode = (uint8_t)((c.draw_mode >> 3) & 7);
    c.link_address = (uint32_t)c.link * 8;
    // At most 65535 * 8 = 524280, which stays below the VRAM size, so the subtraction in the
    // fits_vram test can't wrap.
    c.source_offset = (uint32_t)c.source_address * 8;
    c.end_bit = (c.control >> 15) & 1u;
    // The bound on control rules out bits 14 and 15, so a command with end_bit set never counts as
    // a sprite.
    c.sprite_command = c.control < 0x4000 && c.command_number <= 2;
    c.colour_mode_supported = c.colour_mode < 6;
    c.link_below_fffd = c.link < 0xFFFD;
    c.bank_sprite = c.colour_mode == 0 && c.sprite_command;
    c.sprite_command_again = c.sprite_command;
    // When this is skipped, the size fields and fits_vram keep their zeros. The decoders rely on
    // that to refuse unsupported modes and empty textures.
    if (c.sprite_command && c.colour_mode_supported && c.width && c.height) {
        c.bits_per_pixel = c.colour_mode <= 1 ? 4 : c.colour_mode <= 4 ? 8 : 16;
        // Width is a multiple of 8, so the division is exact: 16 by 16 at 4 bits is 128 bytes. The
        // largest product also fits in 32 bits.
        c.byte_size = (uint32_t)c.width * c.height * c.bits_per_pixel / 8;
        c.fits_vram = c.byte_size <= ZORVA_VDP1_VRAM_SIZE - c.source_offset;
        c.end_offset = c.fits_vram ? c.source_offset + c.byte_size : 0;
    }
    *out = c;
    return 0;
}

// Returns 1 on success and 0 on refusal, unlike the parser, where 0 is success. Both output arrays
// need room for capacity pixels, and they are untouched on refusal.
int zorva_v1_vdp1_decode_mode0_bank_texture(const uint8_t *command, size_t command_size,
                                            const uint8_t *vram, size_t vram_size,
                                            uint8_t *value_out, uint16_t *code_out,
                                            size_t capacity) {
    ZorvaVdp1Command c;
    if (!vram || vram_size != ZORVA_VDP1_VRAM_SIZE || !value_out || !code_out) return 0;
    if (zorva_v1_vdp1_texture_command_parse(command, command_size, &c) != 0) return 0;
    if (!c.bank_sprite || !c.bits_per_pixel || !c.fits_vram) return 0;
    const size_t count = (size_t)c.width * c.height;
    if (count > capacity) return 0;
    const uint8_t *texture = vram + c.source_offset;
    for (size_t i = 0; i < count; ++i) {
        value_out[i] = nibble(texture, i);
        // The pixel replaces the low four bits of the colour word: colour 0x1235 with pixel 7
        // gives 0x1237.
        code_out[i] = (uint16_t)((c.colour & 0xFFF0) | value_out[i]);
    }
    return 1;
}

// Decodes from the caller's pixels, but only after they prove identical to the texture bytes in
// VRAM; the colour table itself comes from VRAM. Returns -1 without a receipt, 0 on refusal and 1
// when decoded.
int zorva_v1_vdp1_decode_mode1_lookup_texture(const uint8_t *command, size_t command_size,
                                              const uint8_t *vram, size_t vram_size,
                                              const uint8_t *pixels, size_t pixel_length,
                                              uint16_t *colour_out, size_t capacity,
                                              ZorvaVdp1LookupDecodeReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->checked = 1;
    ZorvaVdp1Command c;
    if (!vram || vram_size != ZORVA_VDP1_VRAM_SIZE || command_size != ZORVA_VDP1_COMMAND_SIZE ||
        !pixels || !colour_out)
        return 0;
    if (zorva_v1_vdp1_texture_command_parse(command, command_size, &c) != 0) return 0;
    const size_t count = (size_t)c.width * c.height;
    // Requiring byte_size to equal pixel_length keeps both sides of the memcmp below in bounds,
    // and covers the nibbles read later.
    if (!c.sprite_command || c.colour_mode != 1 || !c.fits_vram || c.byte_size != pixel_length ||
        c.colour % 4 != 0 || c.end_offset > ZORVA_VDP1_VRAM_SIZE || count == 0 || count > capacity)
        return 0;
    // A colour word that is a multiple of 4 puts the 32-byte table at most
    // at the last 32 bytes of VRAM.
    const uint32_t table = (uint32_t)c.colour * 8;
    // The receipt is filled in before a mismatch returns, so the caller can tell differing pixels
    // from an unsuitable command, where only checked is set. In both cases colour_out is
    // unwritten.
    const int match = std::memcmp(pixels, vram + c.source_offset, pixel_length) == 0;
    receipt->command_parsed = 1;
    receipt->sprite_mode1 = 1;
    receipt->pixels_match_vram = (uint32_t)match;
    receipt->lookup_address = table;
    receipt->lookup_aligned = 1;
    receipt->fits_vram = 1;
    receipt->pixel_count = (uint32_t)count;
    receipt->output_bytes = (uint32_t)count * 2;
    if (!match) return 0;
    for (size_t i = 0; i < count; ++i)
        colour_out[i] = gk_le16(vram + table + 2 * nibble(pixels, i));
    receipt->decoded = 1;
    return 1;
}

// Every refusal comes before the first write to out, so the caller gets a complete image or an
// untouched buffer.
int zorva_v1_vdp1_resolve_mode0_type6_capture(const uint8_t *command, size_t command_size,
                                              const uint8_t *vram, size_t vram_size,
                                              const ZorvaVdp2Capture *capture,
                                              ZorvaVdp1CapturePixel *out, size_t capacity) {
    ZorvaVdp1Command c;
    if (!capture_usable(capture) || !out) return 0;
    if (zorva_v1_vdp1_texture_command_parse(command, command_size, &c) != 0) return 0;
    const uint32_t mode = colour_ram_mode(capture);
    const size_t count = (size_t)c.width * c.height;
    // Draw mode bit 0x80 must be set, meaning end codes are off, so pixel value 15 is an ordinary
    // colour here. Colour RAM modes 2 and 3 are refused.
    if (!c.bank_sprite || !c.bits_per_pixel || !c.fits_vram || !(c.draw_mode & 0x80) ||
        (c.colour & 0x8000) || sprite_type(capture) != 6 || mode > 1 || count == 0 ||
        count > capacity)
        return 0;
    std::unique_ptr<uint8_t[]> values(new (std::nothrow) uint8_t[count]);
    std::unique_ptr<uint16_t[]> codes(new (std::nothrow) uint16_t[count]);
    if (!values || !codes) return 0;
    // This call also validates vram and its size, which have not been checked above.
    if (zorva_v1_vdp1_decode_mode0_bank_texture(command, command_size, vram, vram_size,
                                                values.get(), codes.get(), count) != 1)
        return 0;
    // Scans the whole texture first, since one code with low ten bits 0x3FE refuses it all. That
    // takes a bank with bits 4 to 9 set and pixel value 14, such as 0x3F0 | 14.
    for (size_t i = 0; i < count; ++i) {
        if ((codes[i] & 0x3FF) == 0x3FE) return 0;
    }
    const uint32_t base = sprite_colour_ram_offset(capture) * 256;
    const bool transparency = !(c.draw_mode & 0x40);
    for (size_t i = 0; i < count; ++i) {
        ZorvaVdp1CapturePixel p{};
        p.value = values[i];
        p.code = codes[i];
        // A transparent pixel keeps its value and code, while its index and colours stay zero.
        if (p.value == 0 && transparency) {
            p.status = ZORVA_VDP1_PIXEL_TRANSPARENT;
        } else {
            // The sum wraps at 2048 entries in mode 1 and at 1024 in mode 0. With offset 5 and
            // code 16 it is 1296, which mode 1 keeps and mode 0 turns into 272.
            p.colour_ram_index =
                (uint16_t)((base + (p.code & 0x3FF)) & (mode == 1 ? 0x7FF : 0x3FF));
            colour15(&p, gk_le16(capture->colour_ram + 2 * p.colour_ram_index));
            p.status = ZORVA_VDP1_PIXEL_COLOUR_RAM16;
        }
        out[i] = p;
    }
    return 1;
}

// This capture needs only what the first check of the type-6 capture
// asks of the capture itself; the sprite type, the end-code bit and the colour
// word's top bit are not required here (end codes are resolved per row and
// the colour word addresses the lookup table).
int zorva_v1_vdp1_resolve_mode1_palette_capture(const uint8_t *command, size_t command_size,
                                                const uint8_t *vram, size_t vram_size,
                                                const uint8_t *pixels, size_t pixel_length,
                                                const ZorvaVdp2Capture *capture,
                                                ZorvaVdp1CapturePixel *out, size_t capacity,
                                                ZorvaVdp1PaletteCaptureReceipt *receipt) {
    if (!receipt) return -1;
    // From here on a refusal leaves just checked set; the other receipt fields are written only on
    // success.
    std::memset(receipt, 0, sizeof *receipt);
    receipt->checked = 1;
    ZorvaVdp1Command c;
    if (!capture_usable(capture) || !out) return 0;
    if (zorva_v1_vdp1_texture_command_parse(command, command_size, &c) != 0) return 0;
    const uint32_t mode = colour_ram_mode(capture);
    const size_t count = (size_t)c.width * c.height;
    // Mode 2 is accepted here, unlike in the type-6 resolver.
    if (!c.sprite_command || c.colour_mode != 1 || !c.fits_vram || c.byte_size == 0 || mode == 3 ||
        count == 0 || count > capacity)
        return 0;
    std::unique_ptr<uint16_t[]> codes(new (std::nothrow) uint16_t[count]);
    if (!codes) return 0;
    ZorvaVdp1LookupDecodeReceipt lookup;
    // Turns each pixel into its 16-bit table entry before the row walk. The lookup receipt is
    // local, so its details don't reach the caller.
    if (zorva_v1_vdp1_decode_mode1_lookup_texture(command, command_size, vram, vram_size, pixels,
                                                  pixel_length, codes.get(), count, &lookup) != 1 ||
        !lookup.pixels_match_vram)
        return 0;
    const uint32_t base = sprite_colour_ram_offset(capture) * 256;
    const bool transparency = !(c.draw_mode & 0x40), end_codes = !(c.draw_mode & 0x80);
    for (size_t row = 0; row < c.height; ++row) {
        // Restarts on every row, so end codes in one row don't affect the next.
        int end_count = 0;
        for (size_t col = 0; col < c.width; ++col) {
            const size_t i = row * c.width + col;
            ZorvaVdp1CapturePixel p{};
            p.value = nibble(pixels, i);
            p.code = codes[i];
            // Tested first, so everything after a row's second end code is cut off whatever its
            // value. With end codes on, a row starting 15, 3, 15, 4 gives END_CODE, a colour,
            // END_CODE, AFTER_END.
            if (end_count >= 2) {
                p.status = ZORVA_VDP1_PIXEL_AFTER_END;
            } else if (p.value == 0 && transparency) {
                p.status = ZORVA_VDP1_PIXEL_TRANSPARENT;
            } else if (p.value == 15 && end_codes) {
                p.status = ZORVA_VDP1_PIXEL_END_CODE;
                ++end_count;
            } else if (p.code & 0x8000) {
                // Bit 15 marks a table entry that holds the colour itself, so colour RAM is not
                // read and the index stays 0.
                p.status = ZORVA_VDP1_PIXEL_DIRECT_RGB;
                colour15(&p, p.code);
            } else {
                // Only mode 1 has 2048 entries at this point; modes 0 and 2 wrap at 1024. The mask
                // is what bounds the read, as the code can be as large as 0x7FFF.
                p.colour_ram_index = (uint16_t)((base + p.code) & ((mode & 1) ? 0x7FF : 0x3FF));
                // Mode 2 entries take four bytes, of which the first three are red, green and blue
                // at full 8-bit depth.
                if (mode == 2) {
                    const uint8_t *e = capture->colour_ram + 4 * (size_t)p.colour_ram_index;
                    p.red = e[0];
                    p.green = e[1];
                    p.blue = e[2];
                    p.status = ZORVA_VDP1_PIXEL_COLOUR_RAM32;
                } else {
                    colour15(&p, gk_le16(capture->colour_ram + 2 * (size_t)p.colour_ram_index));
                    p.status = ZORVA_VDP1_PIXEL_COLOUR_RAM16;
                }
            }
            out[i] = p;
        }
    }
    // Built only after all rows are done. The flags can be set outright because any failed check
    // has already returned.
    ZorvaVdp1PaletteCaptureReceipt r{};
    r.capture_present = r.colour_ram_sized = r.registers_sized = r.lookup_decoded = 1;
    r.resolved = 1;
    r.colour_ram_mode = (uint8_t)mode;
    r.sprite_colour_ram_offset = (uint8_t)sprite_colour_ram_offset(capture);
    r.transparency_on = transparency;
    r.end_codes_on = end_codes;
    r.command_parsed = r.pixels_match_vram = r.rows_walked = 1;
    r.pixel_count = (uint32_t)count;
    // The two digests tie the result to the exact colour RAM and register bytes it was resolved
    // from.
    r.colour_ram_digest = zorva_v1_fnv1a64(capture->colour_ram, capture->colour_ram_size);
    r.register_digest = zorva_v1_fnv1a64(capture->registers, capture->register_size);
    r.checked = 1;
    *receipt = r;
    return 1;
}

// Two empty lists do not match, so a pass means at least one code was compared.
int zorva_v1_vdp1_lookup_colour_codes_match(const uint16_t *a, size_t count_a, const uint16_t *b,
                                            size_t count_b) {
    if (!a || !b || count_a != count_b || count_a == 0) return 0;
    return std::memcmp(a, b, count_a * sizeof *a) == 0;
}

int zorva_v1_vdp1_mode1_palette_pixels_match(const ZorvaVdp1CapturePixel *a, size_t count_a,
                                             const ZorvaVdp1CapturePixel *b, size_t count_b) {
    if (!a || !b || count_a != count_b || count_a == 0) return 0;
    // Compares field by field because a memcmp over the structs could also compare padding bytes.
    for (size_t i = 0; i < count_a; ++i) {
        if (a[i].status != b[i].status || a[i].value != b[i].value || a[i].code != b[i].code ||
            a[i].colour_ram_index != b[i].colour_ram_index || a[i].red != b[i].red ||
            a[i].green != b[i].green || a[i].blue != b[i].blue)
            return 0;
    }
    return 1;
}
