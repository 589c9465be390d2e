// VDP1 texture commands: the parse of the 32-byte command, the bank and
// lookup-table decoders over a 512 KiB VRAM image, and the resolution of
// captured sprite pixels through a captured colour RAM.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zorva/formats/zorva_vdp1.h"

namespace {

// The defaults describe a 4-bit bank sprite with end codes and transparency on, so a test sets
// only the words it is about.
struct Command {
    uint16_t control = 0, link = 0, draw_mode = 0, colour = 0, source = 0, size = 0;
    uint16_t vertices[8] = {};
    // Lays the words out in command order, low byte first, with two zero words at the end to make
    // up 32 bytes. The vector is returned by value, so callers keep it in a local while they pass
    // its data pointer on.
    std::vector<uint8_t> bytes() const {
        const uint16_t words[16] = {control,     link,        draw_mode,   colour,
                                    source,      size,        vertices[0], vertices[1],
                                    vertices[2], vertices[3], vertices[4], vertices[5],
                                    vertices[6], vertices[7], 0,           0};
        std::vector<uint8_t> b(32);
        for (int i = 0; i < 16; ++i) {
            b[2 * i] = (uint8_t)words[i];
            b[2 * i + 1] = (uint8_t)(words[i] >> 8);
        }
        return b;
    }
};

// The position is a byte offset, not a word index, and at + 1 must lie inside the vector.
void put_le16(std::vector<uint8_t> &b, size_t at, uint16_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// Expects a return of 0 even for commands that make no usable texture, since those are reported
// through the output fields. EXPECT is used because ASSERT cannot return from a function with a
// result.
ZorvaVdp1Command parse(const Command &c) {
    ZorvaVdp1Command out;
    const auto b = c.bytes();
    EXPECT_EQ(zorva_v1_vdp1_texture_command_parse(b.data(), b.size(), &out), 0);
    return out;
}

TEST(ZorvaVdp1, CommandParse) {
    Command bank;
    // Source and link words count units of 8 bytes: 0x0100 is byte 2,048 and the link 0x0010 is
    // byte 128.
    bank.source = 0x0100;
    // The high byte is the width in units of 8 pixels, the low byte the height in rows: 2 * 8 = 16
    // by 8.
    bank.size = 0x0208;  // 16 x 8
    bank.link = 0x0010;
    // Vertices are 13-bit signed numbers, so bit 12 is the sign. 0x1000 is the lowest value,
    // 0x0FFF the highest, and 0xE005 loses its top three bits and reads as 5.
    bank.vertices[0] = 0x1000;  // -4,096
    bank.vertices[1] = 0x0FFF;
    bank.vertices[2] = 0xE005;  // bits above 12 ignored
    ZorvaVdp1Command p = parse(bank);
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 8);
    EXPECT_EQ(p.bits_per_pixel, 4);
    // 16 x 8 pixels at half a byte make 64 bytes, so the texture runs from 2,048 to 2,112.
    EXPECT_EQ(p.byte_size, 64u);
    EXPECT_EQ(p.source_offset, 2048u);
    EXPECT_EQ(p.end_offset, 2112u);
    EXPECT_EQ(p.link_address, 128u);
    EXPECT_TRUE(p.fits_vram && p.bank_sprite && p.sprite_command && p.link_below_fffd);
    EXPECT_EQ(p.vertices[0], -4096);
    EXPECT_EQ(p.vertices[1], 4095);
    EXPECT_EQ(p.vertices[2], 5);

    // Commands that parse but are no usable texture.
    struct {
        const char *what;
        uint16_t control, draw_mode, size, source;
        uint16_t width;
        uint32_t sprite, fits;
    } cases[] = {
        {"end bit", 0x8000, 0, 0x0208, 0x100, 16, 0, 0},
        {"polygon", 0x0004, 0, 0x0208, 0x100, 16, 0, 0},
        {"colour mode 6", 0x0000, 6 << 3, 0x0208, 0x100, 16, 1, 0},
        {"no height", 0x0000, 0, 0x3F00, 0x100, 504, 1, 0},
        {"past VRAM", 0x0000, 0, 0x0208, 0xFFFF, 16, 1, 0},
    };
    // The width is filled in even for a refused command: 0x3F00 gives 63 * 8 = 504 with a height
    // of 0. The end offset stays 0 throughout, so it cannot be mistaken for a valid range.
    for (const auto &k : cases) {
        Command c;
        c.control = k.control;
        c.draw_mode = k.draw_mode;
        c.size = k.size;
        c.source = k.source;
        p = parse(c);
        EXPECT_EQ(p.width, k.width) << k.what;
        EXPECT_EQ(p.sprite_command, k.sprite) << k.what;
        EXPECT_EQ(p.fits_vram, k.fits) << k.what;
        EXPECT_EQ(p.end_offset, 0u) << k.what;
        // The row past VRAM is the exception because its format is good and only its place is
        // wrong: 0xFFFF * 8 = 524,280, and 64 more bytes pass the end at 524,288. Its pixel depth
        // and byte size are therefore not expected to be 0.
        if (k.source != 0xFFFF) {
            EXPECT_EQ(p.bits_per_pixel, 0) << k.what;
            EXPECT_EQ(p.byte_size, 0u) << k.what;
        }
    }
    // Colour modes 2-4 are 8 bits a pixel and mode 5 sixteen.
    Command wide = bank;
    // The colour mode sits from bit 3 of the draw mode word. At two bytes a pixel, 16 x 8 gives
    // 256 bytes.
    wide.draw_mode = 5 << 3;
    EXPECT_EQ(parse(wide).byte_size, 256u);
    wide.draw_mode = 3 << 3;
    EXPECT_EQ(parse(wide).bits_per_pixel, 8);

    const auto b = bank.bytes();
    ZorvaVdp1Command out;
    // Filled with a non-zero pattern first, so the width of 0 after the short command must have
    // been written by the call.
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_EQ(zorva_v1_vdp1_texture_command_parse(b.data(), 31, &out), -1);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(zorva_v1_vdp1_texture_command_parse(nullptr, 32, &out), -1);
    EXPECT_EQ(zorva_v1_vdp1_texture_command_parse(b.data(), 32, nullptr), -1);
}

struct Vram {
    // The whole 512 KiB is allocated because the decoders check the size: the bank decoder below
    // refuses an image one byte short.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(ZORVA_VDP1_VRAM_SIZE, 0);
};

TEST(ZorvaVdp1, BankAndLookupDecoders) {
    Vram vram;
    Command c;
    c.source = 0x0100;
    c.size = 0x0102;  // 8 x 2
    // The low four bits of the colour word are dropped and the pixel takes their place: 0x1237
    // with pixel 1 gives 0x1231, not 0x1238.
    c.colour = 0x1237;
    // The bytes run 0x01, 0x12, 0x23 up to 0x78, so neighbouring nibbles differ and a swapped
    // nibble order changes the first pixel.
    for (int i = 0; i < 8; ++i) vram.bytes[2048 + i] = (uint8_t)(i * 0x11 + 0x01);
    const auto cmd = c.bytes();
    uint8_t values[16];
    uint16_t codes[16];
    ASSERT_EQ(zorva_v1_vdp1_decode_mode0_bank_texture(cmd.data(), 32, vram.bytes.data(),
                                                      vram.bytes.size(), values, codes, 16),
              1);
    EXPECT_EQ(values[0], 0);  // 0x01: high nibble first
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[15], 8);  // 0x78
    EXPECT_EQ(codes[1], 0x1231);
    // Room for 15 values is refused for a 16-pixel texture; the output is not cut short.
    EXPECT_EQ(zorva_v1_vdp1_decode_mode0_bank_texture(cmd.data(), 32, vram.bytes.data(),
                                                      vram.bytes.size(), values, codes, 15),
              0);
    EXPECT_EQ(zorva_v1_vdp1_decode_mode0_bank_texture(cmd.data(), 32, vram.bytes.data(),
                                                      vram.bytes.size() - 1, values, codes, 16),
              0);

    // Lookup table at colour 0x0100 x 8 = 2,048 bytes... placed after the
    // texture instead: colour 0x0104 (a multiple of 4) -> byte 2,080.
    Command l = c;
    l.draw_mode = 1 << 3;
    // The colour word also counts 8 bytes: 0x0104 * 8 = 2,080. The texture's 8 bytes end at 2,056,
    // so the table does not overwrite them.
    l.colour = 0x0104;
    // Sixteen two-byte entries, with the entry number in the low bits, so a decoded colour shows
    // which entry it came from.
    for (int n = 0; n < 16; ++n) put_le16(vram.bytes, 2080 + 2 * n, (uint16_t)(0x7C00 + n));
    const auto lc = l.bytes();
    uint16_t colours[16];
    ZorvaVdp1LookupDecodeReceipt r;
    // The captured pixels are passed separately from VRAM and compared with the texture there.
    // Pointing into VRAM itself makes them match.
    ASSERT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(lc.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), vram.bytes.data() + 2048,
                                                        8, colours, 16, &r),
              1);
    EXPECT_EQ(colours[1], 0x7C01);
    EXPECT_EQ(colours[15], 0x7C08);
    EXPECT_EQ(r.decoded, 1u);
    EXPECT_EQ(r.lookup_address, 2080u);
    EXPECT_EQ(r.pixel_count, 16u);
    // 16 pixels at two bytes each.
    EXPECT_EQ(r.output_bytes, 32u);
    EXPECT_EQ(r.checked, 1u);

    // Pixels that differ from VRAM: nothing decoded, the receipt still filled.
    uint8_t other[8] = {};
    EXPECT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(
                  lc.data(), 32, vram.bytes.data(), vram.bytes.size(), other, 8, colours, 16, &r),
              0);
    // The command was good and only the comparison failed, so the counts stay in the receipt while
    // decoded is 0.
    EXPECT_EQ(r.decoded, 0u);
    EXPECT_EQ(r.pixels_match_vram, 0u);
    EXPECT_EQ(r.pixel_count, 16u);
    // Failed requirements: only the tenth word is 1.
    Command odd = l;
    // 0x0105 is not a multiple of 4, so it is not accepted as a table address and lookup_address
    // stays 0.
    odd.colour = 0x0105;
    const auto oc = odd.bytes();
    EXPECT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(oc.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), vram.bytes.data() + 2048,
                                                        8, colours, 16, &r),
              0);
    EXPECT_EQ(r.lookup_address, 0u);
    EXPECT_EQ(r.checked, 1u);
    // The capture must have the texture's full length: 7 bytes for an 8-byte texture is a refusal.
    EXPECT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(lc.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), vram.bytes.data() + 2048,
                                                        7, colours, 16, &r),
              0);
    // A missing receipt is a misuse of the call and returns -1, while a texture that cannot be
    // decoded returns 0.
    EXPECT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(lc.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), vram.bytes.data() + 2048,
                                                        8, colours, 16, nullptr),
              -1);
    // The last possible table ends exactly at the end of VRAM.
    Command last = l;
    // 0xFFFC * 8 = 524,256, and the table's 32 bytes end at exactly 524,288.
    last.colour = 0xFFFC;
    const auto lastc = last.bytes();
    EXPECT_EQ(zorva_v1_vdp1_decode_mode1_lookup_texture(lastc.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), vram.bytes.data() + 2048,
                                                        8, colours, 16, &r),
              1);
}

// Owns the colour RAM and register bytes that a captured view points to. The view copies neither,
// so the Capture must outlive it and its vectors must not be resized while the view is in use.
struct Capture {
    std::vector<uint8_t> colour_ram = std::vector<uint8_t>(4096, 0);
    std::vector<uint8_t> registers = std::vector<uint8_t>(232, 0);
    ZorvaVdp2Capture view() const {
        return {colour_ram.data(), colour_ram.size(), registers.data(), registers.size(), 1};
    }
};

TEST(ZorvaVdp1, PaletteCaptureEndCodes) {
    Vram vram;
    Capture cap;
    // The offset starts at bit 4 of this byte and counts blocks of 256 entries.
    cap.registers[230] = 0x10;  // sprite colour RAM offset 1: entries from 256
    Command c;
    c.draw_mode = 1 << 3;  // lookup table, end codes and transparency on
    c.source = 0x0100;
    c.size = 0x0102;  // 8 x 2
    c.colour = 0x0104;
    // Two rows of four bytes. The first holds pixels F, 3, F, 7 and four 1s; the second holds 0, 3
    // and six 1s. F is the end code, and the second one on a row ends that row.
    const uint8_t rows[8] = {0xF3, 0xF7, 0x11, 0x11, 0x03, 0x11, 0x11, 0x11};
    std::memcpy(vram.bytes.data() + 2048, rows, 8);
    // Bit 15 marks a table entry as a colour in itself; entries 3 and 7 lack it and are codes to
    // be looked up in colour RAM.
    put_le16(vram.bytes, 2080 + 2 * 1, 0x8000 | 0x001F);  // direct red
    put_le16(vram.bytes, 2080 + 2 * 3, 0x0005);
    // The pixel of value 7 follows the second end code of its row, so this entry must not be used:
    // the expected status there is 3, not a resolved colour.
    put_le16(vram.bytes, 2080 + 2 * 7, 0x0006);
    // Table entry 3 holds code 5, and the offset adds 256, so its colour is entry 261 of two
    // bytes.
    put_le16(cap.colour_ram, 2 * (256 + 5), 0x03E0);  // green
    const auto cmd = c.bytes();
    ZorvaVdp1CapturePixel px[16];
    ZorvaVdp1PaletteCaptureReceipt r;
    ZorvaVdp2Capture view = cap.view();
    ASSERT_EQ(zorva_v1_vdp1_resolve_mode1_palette_capture(
                  cmd.data(), 32, vram.bytes.data(), vram.bytes.size(), vram.bytes.data() + 2048, 8,
                  &view, px, 16, &r),
              1);
    // Status 2 is an end code, 5 a colour found in colour RAM, and 3 a pixel after the row has
    // ended.
    const int32_t row0[8] = {2, 5, 2, 3, 3, 3, 3, 3};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(px[i].status, row0[i]) << i;
    EXPECT_EQ(px[1].colour_ram_index, 261);
    // A full five-bit channel, 31, is widened by a shift of three: 31 * 8 = 248.
    EXPECT_EQ(px[1].green, 248);
    // The counter restarts on the next row: 0 transparent, 3 resolved,
    // 1 a direct colour.
    EXPECT_EQ(px[8].status, 1);
    EXPECT_EQ(px[9].status, 5);
    EXPECT_EQ(px[10].status, 4);
    EXPECT_EQ(px[10].red, 248);
    EXPECT_EQ(r.pixel_count, 16u);
    EXPECT_EQ(r.end_codes_on, 1u);
    EXPECT_EQ(r.sprite_colour_ram_offset, 1);
    EXPECT_NE(r.colour_ram_digest, r.register_digest);

    // Colour RAM mode 2 reads 4-byte entries.
    cap.registers[15] = 0x20;
    // Entry 261 now starts at byte 1,044, with red in its first byte and blue in its third. The
    // channels are full bytes here and come out unscaled as 10 and 30.
    cap.colour_ram[4 * 261] = 10;  // offset 1 x 256 + 5, masked to 10 bits
    cap.colour_ram[4 * 261 + 2] = 30;
    view = cap.view();
    ZorvaVdp1CapturePixel px2[16];
    ASSERT_EQ(zorva_v1_vdp1_resolve_mode1_palette_capture(
                  cmd.data(), 32, vram.bytes.data(), vram.bytes.size(), vram.bytes.data() + 2048, 8,
                  &view, px2, 16, &r),
              1);
    EXPECT_EQ(px2[1].status, 6);
    EXPECT_EQ(px2[1].red, 10);
    EXPECT_EQ(px2[1].blue, 30);
    // The two runs differ at pixel 1, which is green in one and 10, 0, 30 in the other. An empty
    // run does not count as a match, even against itself.
    EXPECT_EQ(zorva_v1_vdp1_mode1_palette_pixels_match(px, 16, px2, 16), 0);
    EXPECT_EQ(zorva_v1_vdp1_mode1_palette_pixels_match(px2, 16, px2, 16), 1);
    EXPECT_EQ(zorva_v1_vdp1_mode1_palette_pixels_match(px2, 0, px2, 0), 0);

    // Colour RAM mode 3 and a short register block are refused; the
    // receipt then holds only its last word.
    cap.registers[15] = 0x30;
    view = cap.view();
    EXPECT_EQ(zorva_v1_vdp1_resolve_mode1_palette_capture(
                  cmd.data(), 32, vram.bytes.data(), vram.bytes.size(), vram.bytes.data() + 2048, 8,
                  &view, px2, 16, &r),
              0);
    EXPECT_EQ(r.pixel_count, 0u);
    EXPECT_EQ(r.checked, 1u);
    // Back to an accepted mode, so that the register block, one byte short of 232, is the only
    // reason for the next refusal.
    cap.registers[15] = 0;
    view = cap.view();
    view.register_size = 231;
    EXPECT_EQ(zorva_v1_vdp1_resolve_mode1_palette_capture(
                  cmd.data(), 32, vram.bytes.data(), vram.bytes.size(), vram.bytes.data() + 2048, 8,
                  &view, px2, 16, &r),
              0);
    // The missing receipt is reported as -1 even though the view is still too short, which alone
    // would give 0.
    EXPECT_EQ(zorva_v1_vdp1_resolve_mode1_palette_capture(
                  cmd.data(), 32, vram.bytes.data(), vram.bytes.size(), vram.bytes.data() + 2048, 8,
                  &view, px2, 16, nullptr),
              -1);
}

TEST(ZorvaVdp1, Type6BankCapture) {
    Vram vram;
    Capture cap;
    // This byte holds the sprite type, and 6 is the one this resolver accepts; the table below
    // shows type 5 refused.
    cap.registers[224] = 6;
    cap.registers[15] = 0x10;   // colour RAM mode 1: 11-bit indexes
    cap.registers[230] = 0x70;  // offset 7
    Command c;
    c.draw_mode = 0x80;  // end codes off
    c.source = 0x0100;
    c.size = 0x0101;  // 8 x 1
    c.colour = 0x0120;
    const uint8_t row[4] = {0x01, 0x23, 0x45, 0x67};
    std::memcpy(vram.bytes.data() + 2048, row, 4);
    // Pixel 1 gives code 0x0121 = 289. Offset 7 adds 1,792 for 2,081, which wraps at 2,048 to
    // entry 33.
    put_le16(cap.colour_ram, 2 * ((7 * 256 + 0x121) & 0x7FF), 0x7FFF);
    const auto cmd = c.bytes();
    ZorvaVdp1CapturePixel px[8];
    ZorvaVdp2Capture view = cap.view();
    ASSERT_EQ(zorva_v1_vdp1_resolve_mode0_type6_capture(cmd.data(), 32, vram.bytes.data(),
                                                        vram.bytes.size(), &view, px, 8),
              1);
    // Transparency is decided by the pixel being 0, before colour RAM is read.
    EXPECT_EQ(px[0].status, 1);  // nibble 0, transparency on
    EXPECT_EQ(px[1].status, 5);
    EXPECT_EQ(px[1].colour_ram_index, (7 * 256 + 0x121) & 0x7FF);
    EXPECT_EQ(px[1].red, 248);

    // Refusals: sprite type 5, end codes on, colour word bit 15, a code of
    // 0x3FE, a capacity one short.
    struct {
        const char *what;
        uint8_t type;
        uint16_t draw_mode, colour;
        size_t capacity;
    } cases[] = {
        {"type 5", 5, 0x80, 0x0120, 8},   {"end codes on", 6, 0x00, 0x0120, 8},
        {"bit 15", 6, 0x80, 0x8120, 8},   {"code 0x3FE", 6, 0x80, 0x03F0, 8},
        {"capacity", 6, 0x80, 0x0120, 7},
    };
    // Each row changes one thing from the accepted command, apart from the pixel byte for 0x3FE.
    // The sprite type is written on every pass, so the type 5 of the first row does not reach the
    // others.
    for (const auto &k : cases) {
        cap.registers[224] = k.type;
        Command d = c;
        d.draw_mode = k.draw_mode;
        d.colour = k.colour;
        // The code is 0x3F0 with the pixel in its low bits, so 14 is needed to reach 0x3FE. The
        // byte stays changed for the capacity row, whose first code is then 0x012E.
        if (k.colour == 0x03F0) vram.bytes[2048] = 0xE0;  // nibble 14 -> 0x3FE
        const auto dc = d.bytes();
        view = cap.view();
        EXPECT_EQ(zorva_v1_vdp1_resolve_mode0_type6_capture(
                      dc.data(), 32, vram.bytes.data(), vram.bytes.size(), &view, px, k.capacity),
                  0)
            << k.what;
    }
}

TEST(ZorvaVdp1, ColourCodeRunsMatch) {
    // The arrays differ only in the third value, so comparing two entries matches and comparing
    // three does not.
    const uint16_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(a, 3, a, 3), 1);
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(a, 3, b, 3), 0);
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(a, 2, b, 2), 1);
    // Counts must be equal: a run is not matched against its own beginning.
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(a, 3, a, 2), 0);
    // Nothing to compare counts as no match, as does a null run.
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(a, 0, a, 0), 0);
    EXPECT_EQ(zorva_v1_vdp1_lookup_colour_codes_match(nullptr, 3, a, 3), 0);
}

}  // namespace
