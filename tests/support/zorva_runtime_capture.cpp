/*
 * Builds Saturn video memory and register contents as byte strings from formulas and packs them
 * into runtime captures. VDP1 VRAM words go in low byte first, while frame buffer, VDP2 VRAM,
 * colour RAM and title register words go in high byte first. For a container, the scene's VRAM
 * passes through the VDP1 block builder, registers through the VDP2 one, and both blocks join a
 * state line in a frame. The title captures skip that path and return their four strings raw.
 * Nothing is shared between calls, but the word writers never grow a string, so it must be sized
 * first.
 */
#include "support/zorva_runtime_capture.h"

#include <cstdio>
#include <cstring>

namespace gktest {

namespace {

// The index is not range-checked: at and at + 1 must both lie inside the string.
void put_le16(std::string *s, size_t at, uint16_t v) {
    (*s)[at] = (char)(v & 0xFF);
    (*s)[at + 1] = (char)(v >> 8);
}

void put_be16(std::string *s, size_t at, uint16_t v) {
    (*s)[at] = (char)(v >> 8);
    (*s)[at + 1] = (char)(v & 0xFF);
}

// Packs five bits each of red (lowest), green and blue, and leaves bit 15 clear. Frame buffer
// callers OR in 0x8000 themselves to mark an RGB pixel, so colour(31, 28, 8) is 0x239F and is
// stored as 0xA39F.
uint16_t colour(uint32_t r, uint32_t g, uint32_t b) {
    return (uint16_t)((r & 31) | (g & 31) << 5 | (b & 31) << 10);
}

// A colour RAM of 2,048 big-endian entries: 1-255 a ramp through red and
// green, 256-511 one through blue, the rest grey.
std::string ramp_cram() {
    std::string cram(0x1000, '\0');
    // Entry 0 is skipped and stays zero. Entry 300, for example, is colour(4, 18, 12), or 0x3244,
    // stored as the bytes 32 44 at offset 600.
    for (uint32_t i = 1; i < 2048; ++i) {
        uint16_t c;
        if (i < 256) c = colour(i % 32, (i / 8) % 32, 4);
        else if (i < 512) c = colour(4, (i / 16) % 32, i % 32);
        else c = colour(i % 16 + 8, i % 16 + 8, i % 16 + 8);
        put_be16(&cram, 2 * i, c);
    }
    return cram;
}

std::string registers_be(const std::vector<std::pair<uint16_t, uint16_t>> &words) {
    return zorva_vdp2_registers(words, true);
}

}  // namespace

void zorva_put_vdp1_word(std::string *vram, uint32_t address, uint16_t word) {
    put_le16(vram, address, word);
}

void zorva_put_vdp1_command(std::string *vram, uint32_t address, const ZorvaVdp1CommandWords &c) {
    // The order of this array is the command's layout in memory, and the closing zero pads it to
    // 32 bytes. Casting the signed coordinates keeps their two's complement bits, so -1 is stored
    // as 0xFFFF.
    const uint16_t words[16] = {c.control,          c.link,          c.pmod,          c.colr,
                                c.srca,             c.size,          (uint16_t)c.xa,  (uint16_t)c.ya,
                                (uint16_t)c.xb,     (uint16_t)c.yb,  (uint16_t)c.xc,  (uint16_t)c.yc,
                                (uint16_t)c.xd,     (uint16_t)c.yd,  c.grda,          0};
    for (int i = 0; i < 16; ++i) put_le16(vram, address + 2 * i, words[i]);
}

ZorvaVdp1WriterScene zorva_vdp1_writer_scene() {
    ZorvaVdp1WriterScene s;
    s.vram.assign(0x80000, '\0');
    s.texture = 0x10000;
    s.lookup = 0x12000;
    s.texture_size = 16 * 8 / 2;
    // A 16 x 8 tile: a border of code 1, a diagonal of 2 to 7, a clear
    // (code 0) centre, so transparency and orientation both show.
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t code = 0;
            // The order of the tests matters: the border wins over the diagonal, and the diagonal
            // over the code 9 area at the right. In row 6 the pixels at x 12 and 13 therefore hold
            // 2, not 9.
            if (y == 0 || y == 7 || x == 0 || x == 15) code = 1;
            else if (x / 2 == y) code = (uint8_t)(2 + y % 6);
            else if (x > 10) code = 9;
            // Two pixels share a byte, the even x in the high half, and each write keeps the other
            // half. Pixel (4, 2) has code 4 and goes into the high half of 0x10000 + 18.
            const size_t at = s.texture + (y * 16 + x) / 2;
            s.vram[at] = (char)(x % 2 == 0 ? (s.vram[at] & 0x0F) | code << 4
                                           : (s.vram[at] & 0xF0) | code);
        }
    }
    for (uint32_t i = 0; i < 16; ++i)
        put_le16(&s.vram, s.lookup + 2 * i, colour(i * 2, 31 - i * 2, (i * 5) % 32));
    auto sprite = [&](int16_t x, int16_t y, int16_t w, int16_t h) {
        ZorvaVdp1CommandWords c;
        c.control = 2;             // distorted sprite
        c.pmod = 1 << 3 | 0x400;   // colour mode 1, user clipping (inside)
        // Addresses in a command count units of 8 bytes, so both tables must start on a multiple
        // of 8: 0x12000 becomes 0x2400 and 0x10000 becomes 0x2000.
        c.colr = (uint16_t)(s.lookup / 8);
        c.srca = (uint16_t)(s.texture / 8);
        // The width is held in units of 8 pixels in the high byte and the height in pixels in the
        // low byte, giving 0x0208 for 16 x 8.
        c.size = (16 / 8) << 8 | 8;
        c.xa = x;
        c.ya = y;
        // Corners are inclusive, hence the - 1. The sprite at (10, 12) sized 64 x 32 has its
        // opposite corner at (73, 43), before the local coordinates are added.
        c.xb = (int16_t)(x + w - 1);
        c.yb = y;
        c.xc = (int16_t)(x + w - 1);
        c.yc = (int16_t)(y + h - 1);
        c.xd = x;
        c.yd = (int16_t)(y + h - 1);
        return c;
    };
    ZorvaVdp1CommandWords c;
    c.control = 9;  // system clipping
    c.xc = 319;
    c.yc = 223;
    zorva_put_vdp1_command(&s.vram, 0x00, c);
    // The variable is reused, so it is cleared before each new command; otherwise the system clip
    // corner would stay in the next one.
    c = {};
    c.control = 8;  // user clipping
    c.xa = 4;
    c.ya = 4;
    c.xc = 300;
    c.yc = 200;
    zorva_put_vdp1_command(&s.vram, 0x20, c);
    c = {};
    c.control = 10;  // local coordinates
    c.xa = 16;
    c.ya = 8;
    zorva_put_vdp1_command(&s.vram, 0x40, c);
    zorva_put_vdp1_command(&s.vram, 0x60, sprite(10, 12, 64, 32));
    c = {};
    c.control = 0x4000 | 0x2000;  // skipped, calls the sub-list
    // The call goes to 0x400, and the return at 0x420 resumes at the command after this one, 0xA0.
    // Both carry the skip bit, so they only steer the list and draw nothing.
    c.link = 0x400 / 8;
    zorva_put_vdp1_command(&s.vram, 0x80, c);
    zorva_put_vdp1_command(&s.vram, 0x400, sprite(100, 40, 48, 48));
    c = {};
    c.control = 0x4000 | 0x3000;  // skipped, returns
    zorva_put_vdp1_command(&s.vram, 0x420, c);
    c = {};
    c.control = 0x4000 | 0x1000;  // skipped, jumps over unused commands
    c.link = 0x200 / 8;
    zorva_put_vdp1_command(&s.vram, 0xA0, c);
    ZorvaVdp1CommandWords skew = sprite(180, 100, 80, 40);
    // The plain box would have B at (259, 100) and C at (259, 139); only their x values change, so
    // the right side slants while A and D stay put.
    skew.xb = 250;  // a distorted quad: B and C pulled in
    skew.xc = 230;
    zorva_put_vdp1_command(&s.vram, 0x200, skew);
    c = {};
    c.control = 0x8000;
    zorva_put_vdp1_command(&s.vram, 0x220, c);
    // An unused command the jump passes over.
    zorva_put_vdp1_command(&s.vram, 0xC0, sprite(0, 0, 8, 8));
    s.copr = 0;
    // Kept by hand in the order the links are followed, not by address, and without the command at
    // 0xC0. Any change to a link or a command address above must be repeated here and in the
    // sprites below.
    s.list = {0x00, 0x20, 0x40, 0x60, 0x80, 0x400, 0x420, 0xA0, 0x200, 0x220};
    s.sprites[0] = 0x60;
    s.sprites[1] = 0x400;
    s.sprites[2] = 0x200;
    return s;
}

std::string zorva_vdp1_block(const std::string &vram, const std::string &framebuffers) {
    std::string block(0x100000, '\0');
    // Both lengths are cut to the same value, so the block stays 1 MiB: short VRAM leaves zeros
    // behind it and long VRAM cannot run into the frame buffers at 0x80000.
    block.replace(0, vram.size() < 0x80000 ? vram.size() : 0x80000, vram, 0,
                  vram.size() < 0x80000 ? vram.size() : 0x80000);
    if (!framebuffers.empty())
        block.replace(0x80000, framebuffers.size() < 0x80000 ? framebuffers.size() : 0x80000,
                      framebuffers, 0, framebuffers.size() < 0x80000 ? framebuffers.size() : 0x80000);
    return block;
}

std::string zorva_vdp2_block(const std::string &registers, const std::string &vram,
                             const std::string &cram) {
    std::string block(0x81200, '\0');
    block.replace(0, registers.size() < 512 ? registers.size() : 512, registers, 0,
                  registers.size() < 512 ? registers.size() : 512);
    // Unlike the registers, a non-empty VRAM must hold at least 0x80000 bytes, and a non-empty
    // colour RAM 0x1000. A shorter string would replace the full span with fewer bytes and shrink
    // the block. An empty one leaves zeros.
    if (!vram.empty()) block.replace(512, 0x80000, vram, 0, 0x80000);
    if (!cram.empty()) block.replace(512 + 0x80000, 0x1000, cram, 0, 0x1000);
    return block;
}

std::string zorva_vdp2_registers(const std::vector<std::pair<uint16_t, uint16_t>> &words,
                                 bool big_endian) {
    std::string r(512, '\0');
    // Offsets are byte offsets and may not pass 510. When an offset is given twice, the later
    // value wins.
    for (const auto &[offset, value] : words) {
        if (big_endian) put_be16(&r, offset, value);
        else put_le16(&r, offset, value);
    }
    return r;
}

std::string zorva_capture_state(uint32_t copr, bool clip, uint32_t clip_x, uint32_t clip_y) {
    char line[192];
    std::snprintf(line, sizeof line, "state=tvmr:0,fbcr:0,ptmr:2,edsr:2,lopr:%x,copr:%x,ret:0,fb:0",
                  copr, copr);
    // The text is copied out before the buffer is used again for the clip fields. Numbers are
    // hexadecimal without a prefix, so the default corner reads sysclipx:13f,sysclipy:df.
    std::string s = line;
    if (clip) {
        std::snprintf(line, sizeof line, ",sysclipx:%x,sysclipy:%x", clip_x, clip_y);
        s += line;
    }
    return s;
}

std::string zorva_capture_container(bool mednafen,
                                    const std::vector<ZorvaCaptureFrameParts> &frames) {
    // The flag changes this first line only. Blocks are written as given, so a caller that wants
    // the exchanged VDP1 byte order must apply zorva_swap_words first.
    std::string out = mednafen ? "MDFN_SS_SATURN_RUNTIME_CAPTURE_V1\n"
                               : "GLIMMERAK_ZORVA_SATURN_RUNTIME_CAPTURE_V1\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const ZorvaCaptureFrameParts &f = frames[i];
        // Any negative ordinal falls back to the index in the vector, so tests can set repeated or
        // out-of-order numbers explicitly.
        out += "frame=" + std::to_string(f.ordinal < 0 ? (int)i : f.ordinal) + "\n";
        switch (f.header) {
        case ZorvaCaptureFrameParts::Vdp1Header::V2: out += "GLIMMERAK_ZORVA_SATURN_VDP1_RAW_V2\n"; break;
        case ZorvaCaptureFrameParts::Vdp1Header::V1: out += "GLIMMERAK_ZORVA_SATURN_VDP1_RAW_V1\n"; break;
        case ZorvaCaptureFrameParts::Vdp1Header::Raw: out += "VDP1_RAW\n"; break;
        }
        if (!f.state.empty()) out += f.state + "\n";
        // An empty block is replaced by zeros of the full size, but one of another length goes out
        // unchanged. No line feed follows it unless the separator supplies one.
        out += f.vdp1.empty() ? std::string(0x100000, '\0') : f.vdp1;
        out += f.separator;
        out += "VDP2_RAW\n";
        out += f.vdp2.empty() ? std::string(0x81200, '\0') : f.vdp2;
    }
    return out;
}

std::string zorva_swap_words(const std::string &bytes) {
    std::string out = bytes;
    // Comparing i + 1 with the size makes an empty string do nothing and leaves an odd last byte
    // in place. Applying the swap twice restores the input.
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

ZorvaTitleCapture zorva_title_prompt_capture() {
    ZorvaTitleCapture t;
    t.registers = registers_be({{0x00, 0x8000}, {0x0E, 0x0300}, {0x20, 0x0001}, {0x28, 0x0013},
                                {0xEC, 0x0043}, {0xF8, 0x0004}, {0x100, 0x1000}});
    t.cram = ramp_cram();
    t.vram.assign(0x80000, '\0');
    // The title's frame: a checked band of eight colours across the top half.
    for (uint32_t y = 30; y < 120; ++y)
        for (uint32_t x = 40; x < 280; ++x)
            t.vram[(size_t)y * 512 + x] = (char)(1 + (x / 20 + y / 15) % 8 * 24);
    // The prompt's text band in the sprite frame buffer, RGB words.
    std::string fb(0x40000, '\0');
    // The test leaves every third diagonal of 4 x 4 blocks at zero, which gives the band holes.
    for (uint32_t y = 150; y < 170; ++y)
        for (uint32_t x = 100; x < 220; ++x)
            if ((x / 4 + y / 4) % 3) put_be16(&fb, 2 * ((size_t)y * 512 + x), 0x8000 | colour(31, 28, 8));
    // Both buffers get the same picture, so the result does not depend on which of them is read.
    t.framebuffers = fb + fb;
    return t;
}

ZorvaTitleCapture zorva_title_menu_capture() {
    ZorvaTitleCapture t;
    t.registers = registers_be({{0x00, 0x8000}, {0x0E, 0x0300}, {0x20, 0x0001}, {0x28, 0x0013},
                                {0x78, 1},      {0x7C, 1},      {0xE0, 0x1536}, {0xEC, 0x0043},
                                {0xF0, 0x0102}, {0xF2, 0x0300}, {0xF4, 0x0504}, {0xF6, 0x0706},
                                {0xF8, 0x0004}, {0x100, 0x1000}, {0x108, 0x1000},
                                {0xAC, 0x8003}, {0xAE, 0xF800}});
    t.cram = ramp_cram();
    t.vram.assign(0x80000, '\0');
    // The logo: NBG0 bitmap rows 16 to 63.
    for (uint32_t y = 16; y < 64; ++y)
        for (uint32_t x = 60; x < 260; ++x)
            if ((x / 6 + y / 6) % 4) t.vram[(size_t)y * 512 + x] = (char)(16 + (x - 60) / 4);
    std::string fb(0x40000, '\0');
    // The menu box: RGB sprite pixels, with palette sprite letters inside.
    for (uint32_t y = 100; y < 200; ++y) {
        for (uint32_t x = 80; x < 240; ++x) {
            const size_t at = 2 * ((size_t)y * 512 + x);
            // Letters fill rows 120 to 139 and 160 to 179, with a 6-pixel gap in every 18 across.
            // The limit x >= 100 also keeps x - 100 below from wrapping round.
            const bool letter = y >= 120 && y < 180 && (y / 20) % 2 == 0 && (x / 6) % 3 != 0 &&
                                x >= 100 && x < 220;
            // Bit 15 is clear, which sets these apart from the RGB pixels. The index runs from
            // 0x100 to 0x177, below bit 10, so it cannot disturb the 0x14 above it: x = 100 gives
            // 0x5100.
            if (letter) put_be16(&fb, at, (uint16_t)(0x14 << 10 | (0x100 + (x - 100) % 200)));
            else if (y < 104 || y >= 196 || x < 84 || x >= 236)
                put_be16(&fb, at, 0x8000 | colour(20, 20, 31));
        }
    }
    t.framebuffers = fb + fb;
    return t;
}

ZorvaTitleCapture zorva_nbg0_scanline_capture() {
    ZorvaTitleCapture t;
    t.registers = registers_be({{0x00, 0x8000}, {0x0E, 0x0300}, {0x20, 0x0003}, {0x28, 0x0013},
                                {0x78, 1},      {0x7C, 1},      {0xE0, 0x1536}, {0xEC, 0x0043},
                                {0xF8, 0x0404}, {0x100, 0x1010}, {0x108, 0x0008}});
    t.cram = ramp_cram();
    // The bitmap is larger than the 320 x 224 picture drawn in the frame buffer. Each 48 steps of
    // x + y give 16 clear pixels and two stripes of 16, first codes 2 and 3, then 5 and 6.
    t.vram.assign(0x80000, '\0');
    // A 512 x 256 bitmap of diagonal stripes with clear gaps.
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            if ((x + y) / 16 % 3) t.vram[(size_t)y * 512 + x] = (char)(1 + (x + y) / 16 % 250);
    std::string fb(0x40000, '\0');
    // Red rises from 0 to 27 down the rows as blue falls from 31 to 4, so the colour tells which
    // group of eight rows a pixel came from.
    for (uint32_t y = 0; y < 224; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            put_be16(&fb, 2 * ((size_t)y * 512 + x), 0x8000 | colour(y / 8, 4, 31 - y / 8));
    t.framebuffers = fb + fb;
    return t;
}

ZorvaTitleCapture zorva_priority_stack_capture() {
    ZorvaTitleCapture t;
    t.registers = registers_be({{0x00, 0x8000}, {0x20, 0x0007}, {0x28, 0x1013}, {0x2A, 0x0002},
                                {0x44, 0x1717}, {0x46, 0x1717}, {0x48, 0x1818}, {0x4A, 0x1818},
                                {0x78, 1},      {0x7C, 1},      {0x88, 1},      {0x8C, 1},
                                {0xE0, 0x1536}, {0xEA, 0x0015}, {0xEC, 0x0142}, {0xEE, 4},
                                {0xF0, 0x0102}, {0xF2, 0x0300}, {0xF4, 0x0504}, {0xF6, 0x0706},
                                {0xF8, 0x0404}, {0xFA, 0x0004}});
    t.cram = ramp_cram();
    t.vram.assign(0x80000, '\0');
    // NBG0 bitmap: a band across the middle.
    for (uint32_t y = 80; y < 150; ++y)
        for (uint32_t x = 0; x < 320; ++x) t.vram[(size_t)y * 512 + x] = (char)(1 + x / 2 % 200);
    // Characters, 256 colours (64 bytes, two numbers each): NBG1's at
    // 0x40000 (numbers 0x2000...), NBG2's at 0x44000 (0x2200...). The first
    // of each is empty.
    for (uint32_t c = 1; c < 8; ++c) {
        for (uint32_t p = 0; p < 64; ++p) {
            const bool ring = p / 8 == 0 || p / 8 == 7 || p % 8 == 0 || p % 8 == 7;
            // Only the ring is opaque; its centre is code 0, so lower layers show through. The
            // NBG2 formula adds 1 after the modulo and so never yields 0.
            t.vram[0x40000 + c * 64 + p] = (char)(ring ? 40 + c * 20 : 0);
            t.vram[0x44000 + c * 64 + p] = (char)(1 + (c * 30 + p) % 250);
        }
    }
    // A map entry is two words, and a row holds 64 cells. A full 64 x 64 map takes 0x4000 bytes,
    // so the one at 0x5C000 ends exactly where the one at 0x60000 starts.
    auto name = [&](uint32_t map, uint32_t cx, uint32_t cy, uint16_t word0, uint16_t character) {
        const size_t at = map + 4 * ((size_t)cy * 64 + cx);
        put_be16(&t.vram, at, word0);
        put_be16(&t.vram, at + 2, character);
    };
    for (uint32_t cy = 0; cy < 28; ++cy) {
        for (uint32_t cx = 0; cx < 40; ++cx) {
            // NBG1: rings on a chequer of cells, every third raised by the
            // special priority bit.
            const bool ring = (cx + cy) % 2 == 0 && cy >= 6 && cy < 22;
            // Character numbers count 32 bytes: cell x 9 gives 0x2006, at 0x400C0. Cells left
            // unwritten name character 0, which lies in the bitmap's empty first row and is
            // therefore clear.
            if (ring)
                name(0x5C000, cx, cy, (cx % 3 == 0) ? 0x2000 : 0, (uint16_t)(0x2000 + 2 * (1 + cx % 7)));
            // NBG2 covers the screen (palette 1: colours 256 and up) but for
            // some ring cells over the NBG0 band, where its empty character
            // lets NBG1 show at NBG2's own priority.
            const uint16_t character = ring && cx % 3 == 1 && cy >= 10 && cy < 18 ? 0x2200 : (uint16_t)(0x2200 + 2 * (1 + (cx + cy) % 7));
            name(0x60000, cx, cy, 0x0010, character);
        }
    }
    // Sprites: a palette sprite box at priority 7 (PRISD's high byte).
    std::string fb(0x40000, '\0');
    // Colours run from 0x40 to 0x7F with the priority bits above them and bit 15 clear: x = 200
    // gives 0x7048.
    for (uint32_t y = 170; y < 210; ++y)
        for (uint32_t x = 200; x < 300; ++x)
            put_be16(&fb, 2 * ((size_t)y * 512 + x), (uint16_t)(0x7000 | (0x40 + x % 64)));
    t.framebuffers = fb + fb;
    return t;
}

}  // namespace gktest
