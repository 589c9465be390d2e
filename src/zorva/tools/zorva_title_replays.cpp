// Replays of title E's captured start-up screens and the VDP2 priority
// stack.
#include "zorva/tools/zorva_title_replays.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "zorva/tools/zorva_vdp2_replay.h"

namespace {

// The visible screen is 71680 pixels. Output pictures are packed with a stride of 320, while the
// captured bitmaps and frame buffers use a stride of 512.
constexpr uint32_t kWidth = 320, kHeight = 224, kPixels = kWidth * kHeight;
// Output pixels keep alpha in the top byte, so this value serves as black and as the alpha to
// which the channels are added.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// One register test: (register AND mask) must equal value.
struct RegisterRule {
    // A narrower mask leaves the other bits free: {0xF8, 7, 4} accepts 0x0604 as well as 0x0004.
    // The value must lie within the mask, or the rule could never hold.
    uint16_t offset, mask, value;
};

// Stops at the first rule that fails. The replays use this to refuse screen settings that their
// fixed drawing loops don't model.
bool registers_hold(const uint8_t *registers, uint32_t order, const RegisterRule *rules,
                    size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if ((read_register16_ordered(registers, rules[i].offset, order) & rules[i].mask) !=
            rules[i].value)
            return false;
    }
    return true;
}

// Takes the count from the array itself, so a rule added to a table is checked without a second
// number to update.
template <size_t N>
bool registers_hold(const uint8_t *registers, uint32_t order, const RegisterRule (&rules)[N]) {
    return registers_hold(registers, order, rules, N);
}

// Looks at the raw bytes, so it also pins the first register as stored big-endian, whatever order
// the caller passes.
bool starts_with_display_on(const uint8_t *registers) {
    return registers[0] == 0x80 && registers[1] == 0x00;
}

// The index counts 16-bit words. The 0x1000-byte CRAM holds 2048 of them, so callers must keep it
// at 2047 or below.
uint16_t cram_word(const uint8_t *cram, uint32_t index) { return gk_be16(cram + 2 * (size_t)index); }

// A VDP1 frame buffer pixel: 16-bit big-endian words in rows of 512.
uint16_t sprite_word(const uint8_t *framebuffer, uint32_t x, uint32_t y) {
    // Pixel (10, 2) is at byte 2 * (2 * 512 + 10) = 2068. The last visible pixel starts at byte
    // 228990, inside one 0x40000-byte buffer.
    return gk_be16(framebuffer + 2 * ((size_t)y * 512 + x));
}

// The bitmap begins at VRAM address 0 with one byte per pixel, and the result is a CRAM index in
// which 0 means transparent.
uint8_t bitmap_index(const uint8_t *vram, uint32_t x, uint32_t y) {
    return vram[(size_t)y * 512 + x];
}

// Mask for rules that compare the whole register.
constexpr uint16_t kFull = 0xFFFF;

}  // namespace

// Moves the low five bits to bits 19 to 23 and the high five to bits 3 to 7, which reverses the
// channel order. Each channel is shifted without filling its low bits, so 31 becomes 248: 0x001F
// gives 0xFFF80000. Bit 15 is ignored.
uint32_t capture_expand_555(uint16_t colour) {
    return kOpaqueBlack | (uint32_t)(colour & 31) << 19 | (uint32_t)((colour >> 5) & 31) << 11 |
           (uint32_t)((colour >> 10) & 31) << 3;
}

// The ratio is the weight of colour in 32nds, and the rest goes to base. With ratio 16, a channel
// of 248 over 0 becomes 124. The ratio must not exceed 32, or the unsigned subtraction wraps.
uint32_t capture_blend_555(uint16_t colour, uint32_t base, uint32_t ratio) {
    const uint32_t c = capture_expand_555(colour);
    uint32_t out = kOpaqueBlack;
    // Channels are blended one at a time so that no carry reaches a neighbour. Alpha is left out
    // and stays opaque.
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (c >> shift) & 0xFF, b = (base >> shift) & 0xFF;
        out |= ((ratio * a + (32 - ratio) * b) / 32) << shift;
    }
    return out;
}

// Draws the bitmap over the frame buffer with no blending. Every refusal comes before the first
// pixel is written, so a failed call leaves the picture as it was, and the result still reports
// the dimensions.
int zorva_v1_vdp2_capture_replay_ymir_title_prompt(uint32_t *picture,
                                                   const ZorvaV1YmirTitlePromptRequest *q,
                                                   ZorvaV1YmirTitlePromptResult *result) {
    if (!result) return 0;
    ZorvaV1YmirTitlePromptResult r{};
    r.one = 1;
    r.width = kWidth;
    r.height = kHeight;
    *result = r;
    // The register block needs 288 bytes, which covers the highest offset tested below, 0x100.
    if (!picture || !q || !q->framebuffers || q->framebuffers_size != 0x80000 || !q->vram ||
        q->vram_size != 0x80000 || !q->cram || q->cram_size != 0x1000 || !q->registers ||
        q->register_size < 288 || q->order != 1 || !q->enable_a || !q->enable_b ||
        !starts_with_display_on(q->registers))
        return 0;
    // The zeros at 0x70 to 0x76 are the NBG0 scroll registers. The loop reads the bitmap at the
    // screen position with no offset, so a scrolled screen has to be refused.
    static const RegisterRule rules[] = {
        {0x0E, kFull, 0x0300}, {0x20, kFull, 0x0001}, {0x28, kFull, 0x0013}, {0x2C, kFull, 0},
        {0x34, kFull, 0},      {0x70, kFull, 0},      {0x72, kFull, 0},      {0x74, kFull, 0},
        {0x76, kFull, 0},      {0xE4, kFull, 0},      {0xE6, kFull, 0},      {0xEC, kFull, 0x0043},
        {0xF8, kFull, 0x0004}, {0x100, kFull, 0x1000},
    };
    if (!registers_hold(q->registers, 1, rules)) return 0;
    // The two halves are the two frame buffers. They must match byte for byte, so reading the
    // first one below gives the same picture as reading the second.
    if (std::memcmp(q->framebuffers, q->framebuffers + 0x40000, 0x40000) != 0) return 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t index = bitmap_index(q->vram, x, y);
            uint32_t &dst = picture[y * kWidth + x];
            if (index) {
                dst = capture_expand_555(cram_word(q->cram, index));
                ++r.nbg0_pixels;
            } else {
                // Every word is drawn as a direct colour, even zero, which comes out black and
                // still counts as a frame buffer pixel.
                dst = capture_expand_555(sprite_word(q->framebuffers, x, y) & 0x7FFF);
                ++r.framebuffer_pixels;
            }
        }
    }
    r.success = 1;
    r.ones[0] = r.ones[1] = r.ones[2] = 1;
    *result = r;
    return 1;
}

// Replays a bitmap whose scroll and zoom can change from line to line. Bands supply the values for
// the lines they cover, and the registers supply them for the rest. The picture is first written
// after all bands have been checked.
int zorva_v1_vdp2_capture_replay_ymir_nbg0_scanlines(uint32_t *picture,
                                                     const ZorvaV1YmirNbg0ScanlinesRequest *q,
                                                     ZorvaV1YmirNbg0ScanlinesResult *result) {
    if (!result) return 0;
    ZorvaV1YmirNbg0ScanlinesResult r{};
    r.one = 1;
    r.width = kWidth;
    r.height = kHeight;
    *result = r;
    // No bands at all is valid, and the pointer may then be null; every line uses the register
    // defaults.
    if (!picture || !q || !q->framebuffer || q->framebuffer_size != 0x40000 || !q->vram ||
        q->vram_size != 0x80000 || !q->cram || q->cram_size != 0x1000 || !q->registers ||
        q->register_size < 288 || q->order != 1 || !q->enable_a || !q->enable_b ||
        !q->enable_c || (q->band_count && !q->bands) || q->band_count > kHeight ||
        !starts_with_display_on(q->registers))
        return 0;
    static const RegisterRule rules[] = {
        {0x0E, kFull, 0x0300}, {0x20, kFull, 0x0003}, {0x28, kFull, 0x0013},
        {0x2C, kFull, 0},      {0x3C, kFull, 0},      {0xE4, kFull, 0},
        {0xE6, kFull, 0},      {0xE0, kFull, 0x1536}, {0xF8, kFull, 0x0404},
        {0xEC, kFull, 0x0043}, {0x100, kFull, 0x1010},
    };
    if (!registers_hold(q->registers, 1, rules)) return 0;
    auto reg = [q](uint16_t offset) { return read_register16_ordered(q->registers, offset, 1); };
    // Positions are in 1/256 pixel: the whole part from one register and the top byte of the next
    // as the fraction. With 2 in 0x70 and 0x8000 in 0x72 this gives 2 * 256 + 128 = 640, or 2.5
    // pixels.
    const uint32_t default_x = ((uint32_t)reg(0x70) * 256 + (reg(0x72) >> 8)) & 0xFFFF;
    const uint32_t default_y = ((uint32_t)reg(0x74) * 256 + (reg(0x76) >> 8)) & 0xFFFF;
    // Steps use the same 1/256 unit with three whole bits. A 1 in 0x78 and 0 in 0x7A give 256, one
    // bitmap pixel per screen pixel.
    const uint32_t default_dx = (uint32_t)(reg(0x78) & 7) << 8 | reg(0x7A) >> 8;
    const uint32_t default_dy = (uint32_t)(reg(0x7C) & 7) << 8 | reg(0x7E) >> 8;
    // A zero default step is refused even when bands cover every line.
    if (!default_dx || !default_dy) return 0;
    // The register's low five bits count down the bitmap's weight: 0 gives 31/32 bitmap and 31
    // gives none.
    const uint32_t ratio = 31 - (reg(0x108) & 31);
    // Which band covers each line; bands must stay on screen and apart.
    int16_t cover[kHeight];
    // -1 marks a line without a band.
    for (int16_t &c : cover) c = -1;
    for (uint32_t b = 0; b < q->band_count; ++b) {
        const ZorvaV1ScanlineBand &band = q->bands[b];
        if (!band.line_count || band.first_line >= kHeight ||
            band.line_count > kHeight - band.first_line || !band.x_step || !band.y_step)
            return 0;
        for (uint32_t l = band.first_line; l < band.first_line + band.line_count; ++l) {
            // Since an overlap is refused, the order of the bands in the array has no effect on
            // the picture.
            if (cover[l] >= 0) return 0;
            cover[l] = (int16_t)b;
        }
    }
    for (uint32_t line = 0; line < kHeight; ++line) {
        uint32_t x = default_x, y_offset = default_y, dx = default_dx, dy = default_dy;
        if (cover[line] >= 0) {
            const ZorvaV1ScanlineBand &band = q->bands[cover[line]];
            x = band.x_start;
            y_offset = band.y_offset;
            dx = band.x_step;
            dy = band.y_step;
        } else {
            ++r.default_lines;
        }
        const uint32_t row = (uint32_t)(((uint64_t)line * dy + y_offset) / 256 % 256);
        // x grows by dx per column and its whole part wraps after 512 pixels. A wrap of the 32-bit
        // sum does no harm, since 2^32 is an exact multiple of 512 * 256.
        for (uint32_t col = 0; col < kWidth; ++col, x += dx) {
            const uint16_t word = sprite_word(q->framebuffer, col, line);
            // A word without bit 15 is not looked up in CRAM here; it shows as black.
            const uint32_t base = (word & 0x8000) ? capture_expand_555(word) : kOpaqueBlack;
            const uint8_t index = q->vram[(size_t)row * 512 + (x / 256) % 512];
            uint32_t &dst = picture[line * kWidth + col];
            if (index) {
                dst = capture_blend_555(cram_word(q->cram, index), base, ratio);
                ++r.nbg0_pixels;
            } else {
                dst = base;
                ++r.base_pixels;
            }
        }
    }
    r.success = 1;
    for (uint32_t &w : r.ones) w = 1;
    *result = r;
    return 1;
}

// Composes the menu in a work buffer and copies it out at the end, so a refusal midway through the
// pixels or the overlay leaves the caller's picture unchanged. The VDP1 overlay is optional.
int zorva_v1_vdp2_capture_replay_ymir_title_menu(uint32_t *picture,
                                                 const ZorvaV1YmirTitleMenuRequest *q,
                                                 ZorvaV1YmirTitleMenuResult *result) {
    if (!result) return 0;
    ZorvaV1YmirTitleMenuResult r{};
    r.one = 1;
    r.width = kWidth;
    r.height = kHeight;
    *result = r;
    if (!picture || !q || !q->framebuffer || q->framebuffer_size != 0x40000 || !q->vram ||
        q->vram_size != 0x80000 || !q->cram || q->cram_size != 0x1000 || !q->registers ||
        q->register_size < 288 || !q->order || !q->enable_a || !q->enable_b)
        return 0;
    // The vdp1_vram pointer alone selects the overlay. Without it every other overlay field must
    // be zero or null, so a half-filled request is refused rather than drawn without its sprites.
    const bool overlay = q->vdp1_vram != nullptr;
    uint32_t addresses[ZORVA_TITLE_MENU_MAX_SPRITES];
    uint32_t sprites = 0;
    if (overlay) {
        if (q->vdp1_vram_size != 0x80000 || q->register_size < 512) return 0;
        // A zero count selects the single-sprite form, in which sprite_address and its flag are
        // used and both arrays must be null. Otherwise the arrays are used and each entry needs
        // its flag set.
        if (q->address_count == 0) {
            if (q->addresses || q->address_flags || !q->sprite_flag) return 0;
            addresses[sprites++] = q->sprite_address;
        } else {
            if (q->address_count > ZORVA_TITLE_MENU_MAX_SPRITES || !q->addresses ||
                !q->address_flags)
                return 0;
            for (uint32_t i = 0; i < q->address_count; ++i) {
                if (!q->address_flags[i]) return 0;
                addresses[sprites++] = q->addresses[i];
            }
        }
        for (uint32_t i = 0; i < sprites; ++i) {
            // Commands lie on 32-byte boundaries. The last allowed address leaves exactly one
            // slot, as 0x7FFE0 + 0x20 = 0x80000.
            if (addresses[i] % 32 || addresses[i] > 0x7FFE0) return 0;
            // A repeated address would blend the same sprite over itself, so duplicates are
            // refused.
            for (uint32_t j = 0; j < i; ++j)
                if (addresses[j] == addresses[i]) return 0;
        }
    } else if (q->vdp1_vram_size || q->sprite_address || q->sprite_flag || q->address_count ||
               q->addresses || q->address_flags) {
        return 0;
    }
    // The entries for 0xAC and 0xAE fix the back screen table address used just below: word
    // address 0x3F800, times 2, is byte 0x7F000. The scroll and step entries allow the bitmap to
    // be read at the screen position.
    static const RegisterRule rules[] = {
        {0x00, kFull, 0x8000}, {0x0E, kFull, 0x0300}, {0x20, kFull, 0x0001},
        {0x28, kFull, 0x0013}, {0x2C, kFull, 0},      {0x3C, kFull, 0},
        {0xE4, kFull, 0},      {0x70, kFull, 0},      {0x72, kFull, 0},
        {0x74, kFull, 0},      {0x76, kFull, 0},      {0x78, kFull, 1},
        {0x7A, kFull, 0},      {0x7C, kFull, 1},      {0x7E, kFull, 0},
        {0xE8, kFull, 0},      {0xE0, kFull, 0x1536}, {0xEC, kFull, 0x0043},
        {0xF0, kFull, 0x0102}, {0xF2, kFull, 0x0300}, {0xF4, kFull, 0x0504},
        {0xF6, kFull, 0x0706}, {0xF8, 7, 4},          {0x100, kFull, 0x1000},
        {0x108, kFull, 0x1000}, {0xAC, kFull, 0x8003}, {0xAE, kFull, 0xF800},
    };
    if (!registers_hold(q->registers, q->order, rules)) return 0;
    // The back screen table must be all zero (a black back screen).
    for (uint32_t i = 0; i < kHeight; ++i)
        if (gk_be16(q->vram + 0x7F000 + 2 * i)) return 0;
    std::unique_ptr<uint32_t[]> work(new (std::nothrow) uint32_t[kPixels]);
    if (!work) return 0;
    // The rules above hold 0x100 and 0x108 to 0x1000, whose low five bits are zero, so both ratios
    // come out as 31.
    const uint32_t sprite_ratio =
        31 - (read_register16_ordered(q->registers, 0x100, q->order) & 31);
    const uint32_t nbg0_ratio = 31 - (read_register16_ordered(q->registers, 0x108, q->order) & 31);
    // 0xF4 has already been matched to 0x0504, and its high byte gives 5 here.
    const bool prisc_five = ((read_register16_ordered(q->registers, 0xF4, q->order) >> 8) & 7) == 5;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint16_t word = sprite_word(q->framebuffer, x, y);
            const uint8_t index = bitmap_index(q->vram, x, y);
            uint32_t colour = kOpaqueBlack;
            if (word & 0x8000) {
                colour = capture_expand_555(word);
                ++r.rgb_sprite_pixels;
            } else if (word) {
                // A palette sprite is accepted just where bits 10 to 14 equal 0x14 and the bitmap
                // is transparent. The word 0x5001 passes, since 0x5001 >> 10 is 0x14, and uses
                // CRAM entry 1.
                if (((word >> 10) & 31) != 0x14 || index || !prisc_five) {
                    // This refusal reports the counts reached so far, which shows how far the scan
                    // got, but success stays 0.
                    ZorvaV1YmirTitleMenuResult refused{};
                    refused.one = 1;
                    refused.ones[0] = refused.ones[1] = refused.ones[2] = 1;
                    refused.width = kWidth;
                    refused.height = kHeight;
                    refused.rgb_sprite_pixels = r.rgb_sprite_pixels;
                    refused.palette_sprite_pixels = r.palette_sprite_pixels;
                    refused.nbg0_pixels = r.nbg0_pixels;
                    *result = refused;
                    return 0;
                }
                // Blended with black, the sprite is slightly darkened: a channel of 248 becomes
                // 248 * 31 / 32 = 240.
                colour = capture_blend_555(cram_word(q->cram, word & 0x3FF), kOpaqueBlack,
                                           sprite_ratio);
                ++r.palette_sprite_pixels;
            }
            // The bitmap goes on last, over whatever the sprite step left, so a pixel can count
            // both as an RGB sprite pixel and as a bitmap pixel.
            if (index) {
                colour = capture_blend_555(cram_word(q->cram, index), colour, nbg0_ratio);
                ++r.nbg0_pixels;
            }
            work[y * kWidth + x] = colour;
        }
    }
    if (overlay) {
        // The mode-0 blend reads its VDP2 context low byte first.
        std::unique_ptr<uint8_t[]> cram(new (std::nothrow) uint8_t[0x1000]);
        std::unique_ptr<uint8_t[]> regs(new (std::nothrow) uint8_t[q->register_size]);
        if (!cram || !regs) return 0;
        // CRAM is stored big-endian and the registers in the caller's order, so both are rewritten
        // word by word into copies; the request's own buffers stay unchanged.
        for (size_t i = 0; i < 0x1000; i += 2) gk_put_le16(cram.get() + i, gk_be16(q->cram + i));
        for (size_t i = 0; i + 1 < q->register_size; i += 2)
            gk_put_le16(regs.get() + i, read_register16_ordered(q->registers, i, q->order));
        const ZorvaVdp2Capture context{cram.get(), 0x1000, regs.get(), q->register_size, 1};
        // Sprites are blended in the order the addresses were given, each over the result of the
        // one before, so that order matters where they overlap.
        for (uint32_t i = 0; i < sprites; ++i) {
            uint32_t drawn = 0;
            // A sprite that draws no pixel counts as a failure too. This refusal returns zeroed
            // counts, unlike the one in the pixel scan.
            if (!zorva_v1_vdp1_capture_blend_mode0_normal(work.get(), q->vdp1_vram + addresses[i],
                                                          ZORVA_VDP1_COMMAND_SIZE, q->vdp1_vram,
                                                          q->vdp1_vram_size, &context, 0, 0, 320,
                                                          224, &drawn) ||
                !drawn) {
                ZorvaV1YmirTitleMenuResult refused{};
                refused.one = 1;
                refused.width = kWidth;
                refused.height = kHeight;
                *result = refused;
                return 0;
            }
            r.overlay_pixels += drawn;
        }
        r.overlay = r.overlay_again = 1;
        r.overlay_commands = sprites;
    }
    std::memcpy(picture, work.get(), sizeof(uint32_t) * kPixels);
    r.success = 1;
    r.ones[0] = r.ones[1] = r.ones[2] = 1;
    *result = r;
    return 1;
}

namespace {

// Shared precondition of the three plane decoders. The 256 register bytes reach past 0xFA, the
// highest offset they read.
bool plane_inputs(const ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size,
                  const uint8_t *cram, size_t cram_size, const uint8_t *registers,
                  size_t register_size, uint32_t order, uint32_t enable) {
    return plane && vram && vram_size == 0x80000 && cram && cram_size == 0x1000 && registers &&
           register_size >= 256 && order && enable;
}

// Bits 12 and 13 of 0x0E select the CRAM mode. A non-zero mode gets 2048 entries here and mode 0
// gets 1024, and entry numbers beyond that wrap through the mask.
uint32_t cram_mask(const uint8_t *registers, uint32_t order) {
    return (read_register16_ordered(registers, 0x0E, order) & 0x3000) ? 2047 : 1023;
}

// One pixel of a 64-cell-wide map of four-byte names at `map`: the name's
// first word, the raw code and whether the character lay inside VRAM.
struct Cell {
    uint16_t word0;
    // High byte of word0, whichever order the name is stored in. The priority stack takes its
    // special bits from here.
    uint8_t first_byte;
    uint32_t code;
};

// Returns false without touching out when the character would run past the end of VRAM. The map
// wraps every 512 pixels in both directions.
bool map_pixel(const uint8_t *vram, uint32_t map, uint32_t x, uint32_t y, bool wide, bool big,
               Cell *out) {
    // Pixel (70, 9) falls in cell column 8 of row 1, so its name is at map + 4 * (64 + 8) = map +
    // 288.
    const uint8_t *name = vram + map + 4 * ((size_t)(y / 8 % 64) * 64 + x / 8 % 64);
    const uint16_t word0 = gk_u16(name, big);
    // Character numbers count 32-byte units even for 8-bit cells, which take 64 bytes. Number
    // 0x3FFF therefore fits as a 4-bit cell, ending exactly at 0x80000, but is refused as an 8-bit
    // one.
    const size_t character = (size_t)gk_u16(name + 2, big) * 32;
    if (character + (wide ? 64 : 32) > 0x80000) return false;
    // Bit 15 flips the cell top to bottom and bit 14 left to right.
    const uint32_t row = (word0 & 0x8000) ? 7 - y % 8 : y % 8;
    const uint32_t col = (word0 & 0x4000) ? 7 - x % 8 : x % 8;
    const uint8_t *data = vram + character;
    uint32_t code;
    if (wide) {
        code = data[row * 8 + col];
    } else {
        const uint8_t b = data[row * 4 + col / 2];
        // Two pixels share a byte, with the left one in the high four bits.
        code = col % 2 == 0 ? b >> 4 : b & 15;
    }
    *out = Cell{word0, name[big ? 0 : 1], code};
    return true;
}

// Reads register 0 in the caller's order and compares it with a big-endian read. The callers have
// already matched that register to 0x8000, whose two bytes differ, so the comparison can tell the
// orders apart.
bool big_order(const uint8_t *registers, uint32_t order) {
    // The order the registers were read in also holds for the names.
    return read_register16_ordered(registers, 0, order) == gk_be16(registers);
}

}  // namespace

// Copies the visible bitmap into a plane of indices and colours. The address in the result stays
// 0xFFFFFFFF until the decode succeeds.
int zorva_v1_vdp2_capture_decode_ymir_nbg0_bitmap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirBitmapPlaneResult *result) {
    if (!result) return 0;
    ZorvaV1YmirBitmapPlaneResult r{};
    r.one = 1;
    r.vram_address = 0xFFFFFFFFu;
    *result = r;
    if (!plane_inputs(plane, vram, vram_size, cram, cram_size, registers, register_size, order,
                      enable))
        return 0;
    static const RegisterRule rules[] = {
        {0x00, kFull, 0x8000}, {0x20, kFull, 0x0007}, {0x28, kFull, 0x1013}, {0x2C, 7, 0},
        {0xE4, 7, 0},          {0x3C, kFull, 0},      {0xF8, 7, 4},          {0x70, kFull, 0},
        {0x72, kFull, 0},      {0x74, kFull, 0},      {0x76, kFull, 0},      {0x78, kFull, 1},
        {0x7A, kFull, 0},      {0x7C, kFull, 1},      {0x7E, kFull, 0},
    };
    if (!registers_hold(registers, order, rules)) return 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t index = bitmap_index(vram, x, y);
            const uint32_t at = y * kWidth + x;
            plane->index[at] = index;
            if (index) {
                plane->rgba[at] = bgr555_to_rgba(cram_word(cram, index));
                ++r.drawn;
            } else {
                // Transparent pixels are written as zero, so nothing from an earlier use of the
                // plane remains.
                plane->rgba[at] = 0;
                ++r.transparent;
            }
        }
    }
    r.success = 1;
    for (uint32_t &w : r.ones) w = 1;
    r.vram_address = 0;
    *result = r;
    return 1;
}

// Decodes NBG1 as 4-bit or 8-bit cells. A character outside VRAM stops it partway, which leaves
// the plane partly written while the result still holds its initial failed state.
int zorva_v1_vdp2_capture_decode_ymir_nbg1_tilemap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirTilePlaneResult *result) {
    if (!result) return 0;
    ZorvaV1YmirTilePlaneResult r{};
    r.one = 1;
    r.map_address = 0xFFFFFFFFu;
    *result = r;
    if (!plane_inputs(plane, vram, vram_size, cram, cram_size, registers, register_size, order,
                      enable))
        return 0;
    // RBG0 and RBG1 (bits 4 and 5) must be off: the priority stack's own
    // screens, which this decode serves, enable NBG0 to NBG2 alone.
    static const RegisterRule rules[] = {
        {0x00, kFull, 0x8000}, {0x20, 0x0030, 0},      {0x20, 0xE2C2, 0x0002}, {0x28, 0x2300, 0},
        {0x9A, 0x0F00, 0},     {0x0E, 0x2000, 0},      {0x32, kFull, 0},       {0x3A, 0x000C, 0},
        {0x3C, 0x0070, 0},     {0x44, 0x003F, 0x17},   {0x46, 0x003F, 0x17},   {0xE4, 0x0070, 0},
        {0xF8, 0x0700, 0x400}, {0x80, kFull, 0},       {0x82, kFull, 0},       {0x84, kFull, 0},
        {0x86, kFull, 0},      {0x88, kFull, 1},       {0x8A, kFull, 0},       {0x8C, kFull, 1},
        {0x8E, kFull, 0},
    };
    if (!registers_hold(registers, order, rules)) return 0;
    // The rules keep bit 13 clear, so in practice bit 12 decides between 8-bit and 4-bit cells.
    const bool wide = (read_register16_ordered(registers, 0x28, order) & 0x3000) != 0;
    // The palette bits come from the low byte of the name. With 0x25 there, 8-bit cells keep 0x250
    // & 0x700 = 0x200, so code 0x11 is entry 0x211; 4-bit cells keep 0x250, so code 3 is entry
    // 0x253.
    const uint32_t mask = wide ? 0x700 : 0x7F0, limit = cram_mask(registers, order);
    const bool big = big_order(registers, order);
    // Progress is counted in this copy so that a failure partway does not publish partial counts.
    ZorvaV1YmirTilePlaneResult t = r;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            Cell c;
            // The address follows from the value 0x17 required in 0x44 and 0x46: 0x17 * 0x4000 =
            // 0x5C000.
            if (!map_pixel(vram, 0x5C000, x, y, wide, big, &c)) return 0;
            const uint32_t at = y * kWidth + x;
            plane->index[at] = (uint8_t)c.code;
            if (c.code) {
                const uint32_t entry = (c.code | (((uint32_t)(c.word0 & 0xFF) * 16) & mask)) & limit;
                plane->rgba[at] = bgr555_to_rgba(cram_word(cram, entry));
                ++t.drawn;
            } else {
                plane->rgba[at] = 0;
                ++t.transparent;
            }
        }
    }
    t.success = t.one_b = 1;
    for (uint32_t &w : t.ones) w = 1;
    t.wide = wide;
    t.bits_per_pixel = wide ? 8 : 4;
    t.map_address = 0x5C000;
    t.map_width = t.map_height = 64;
    // The visible part of the map: 320 / 8 cells across and 224 / 8 down.
    t.cells_x = 40;
    t.cells_y = 28;
    t.cell_total = 70;
    *result = t;
    return 1;
}

// Decodes NBG2 in the same way as NBG1, but with 8-bit cells throughout and a different palette
// field. It too can leave a partly written plane when a character lies outside VRAM.
int zorva_v1_vdp2_capture_decode_ymir_nbg2_tilemap_plane(
    ZorvaV1CapturePlane *plane, const uint8_t *vram, size_t vram_size, const uint8_t *cram,
    size_t cram_size, const uint8_t *registers, size_t register_size, uint32_t order,
    uint32_t enable, ZorvaV1YmirNbg2PlaneResult *result) {
    if (!result) return 0;
    ZorvaV1YmirNbg2PlaneResult r{};
    r.one = 1;
    r.map_address = 0xFFFFFFFFu;
    *result = r;
    if (!plane_inputs(plane, vram, vram_size, cram, cram_size, registers, register_size, order,
                      enable))
        return 0;
    static const RegisterRule rules[] = {
        {0x00, kFull, 0x8000}, {0x20, kFull, 0x0007}, {0x2A, kFull, 0x0002},
        {0x34, kFull, 0},      {0x0E, 0x2000, 0},     {0x3A, 0x0030, 0},
        {0x3C, 0x0700, 0},     {0x48, 0x003F, 0x18},  {0x4A, 0x003F, 0x18},
        {0x90, kFull, 0},      {0x92, kFull, 0},      {0xE4, 0x0700, 0},
        {0xFA, 7, 4},
    };
    if (!registers_hold(registers, order, rules)) return 0;
    const uint32_t limit = cram_mask(registers, order);
    const bool big = big_order(registers, order);
    ZorvaV1YmirNbg2PlaneResult t = r;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            Cell c;
            // Map address from the 0x18 required in 0x48 and 0x4A: 0x18 * 0x4000 = 0x60000.
            if (!map_pixel(vram, 0x60000, x, y, true, big, &c)) return 0;
            const uint32_t at = y * kWidth + x;
            plane->index[at] = (uint8_t)c.code;
            if (c.code) {
                // Bits 4 to 7 of the name pick a bank of 256 colours. A name of 0x0035 with code
                // 0x10 gives 3 * 256 + 16 = 0x310. With 1024 entries, bank 4 wraps to bank 0.
                const uint32_t entry = (c.code | (uint32_t)((c.word0 >> 4) & 15) * 256) & limit;
                plane->rgba[at] = bgr555_to_rgba(cram_word(cram, entry));
                ++t.drawn;
            } else {
                plane->rgba[at] = 0;
                ++t.transparent;
            }
        }
    }
    t.success = 1;
    for (uint32_t &w : t.ones) w = 1;
    t.map_address = 0x60000;
    t.map_width = t.map_height = 64;
    t.cells_x = 40;
    t.cells_y = 28;
    t.cell_total = 70;
    *result = t;
    return 1;
}

namespace {

// Resets layer to NONE, which the composer relies on to tell an untouched pixel from one drawn at
// a low priority.
void clear_picture(ZorvaV1PriorityPicture *p) {
    std::memset(p->pixels, 0, sizeof p->pixels);
    std::memset(p->layer, ZORVA_TITLE_LAYER_NONE, sizeof p->layer);
    std::memset(p->priority, 0, sizeof p->priority);
}

}  // namespace

// Decodes the three background planes, then picks one layer for each pixel by priority. It
// succeeds when no unsupported pixel was met and every pixel received a layer.
int zorva_v1_vdp2_capture_compose_ymir_priority_stack(
    ZorvaV1PriorityPicture *picture, const uint8_t *framebuffer, size_t framebuffer_size,
    const uint8_t *vram, size_t vram_size, const uint8_t *cram, size_t cram_size,
    const uint8_t *registers, size_t register_size, uint32_t order, uint32_t enable_a,
    uint32_t enable_b, ZorvaV1YmirPriorityStackResult *result) {
    if (!result) return 0;
    ZorvaV1YmirPriorityStackResult r{};
    r.one = 1;
    *result = r;
    if (!picture || !framebuffer || framebuffer_size != 0x80000 || !vram || vram_size != 0x80000 ||
        !cram || cram_size != 0x1000 || !registers || register_size < 288 || order != 1 ||
        !enable_a || !enable_b)
        return 0;
    // Accepted: from here every failure leaves a cleared picture.
    clear_picture(picture);
    // These settings satisfy the plane decoders' own tables except for 0x9A, which is left to the
    // NBG1 decoder; its refusal fails the composition as well.
    static const RegisterRule rules[] = {
        {0x0E, 0x2000, 0},      {0x00, kFull, 0x8000},  {0x20, kFull, 0x0007}, {0x28, kFull, 0x1013},
        {0x2A, kFull, 0x0002},  {0x2C, kFull, 0},       {0x32, kFull, 0},      {0x34, kFull, 0},
        {0x3A, kFull, 0},       {0x3C, kFull, 0},       {0x40, kFull, 0},      {0x42, kFull, 0},
        {0x44, kFull, 0x1717},  {0x46, kFull, 0x1717},  {0x48, kFull, 0x1818}, {0x4A, kFull, 0x1818},
        {0xE4, kFull, 0},       {0xE6, kFull, 0},       {0xF8, kFull, 0x0404}, {0xFA, kFull, 0x0004},
        {0xEA, kFull, 0x0015},  {0xEC, kFull, 0x0142},  {0xEE, kFull, 4},      {0xE0, kFull, 0x1536},
        {0xF0, kFull, 0x0102},  {0xF2, kFull, 0x0300},  {0xF4, kFull, 0x0504}, {0xF6, kFull, 0x0706},
        {0x70, kFull, 0},       {0x72, kFull, 0},       {0x74, kFull, 0},      {0x76, kFull, 0},
        {0x78, kFull, 1},       {0x7A, kFull, 0},       {0x7C, kFull, 1},      {0x7E, kFull, 0},
        {0x80, kFull, 0},       {0x82, kFull, 0},       {0x84, kFull, 0},      {0x86, kFull, 0},
        {0x88, kFull, 1},       {0x8A, kFull, 0},       {0x8C, kFull, 1},      {0x8E, kFull, 0},
        {0x90, kFull, 0},       {0x92, kFull, 0},
    };
    if (!starts_with_display_on(registers) || !registers_hold(registers, 1, rules)) return 0;
    std::unique_ptr<ZorvaV1CapturePlane> nbg0(new (std::nothrow) ZorvaV1CapturePlane);
    std::unique_ptr<ZorvaV1CapturePlane> nbg1(new (std::nothrow) ZorvaV1CapturePlane);
    std::unique_ptr<ZorvaV1CapturePlane> nbg2(new (std::nothrow) ZorvaV1CapturePlane);
    if (!nbg0 || !nbg1 || !nbg2) return 0;
    ZorvaV1YmirBitmapPlaneResult r0;
    ZorvaV1YmirTilePlaneResult r1;
    ZorvaV1YmirNbg2PlaneResult r2;
    if (!zorva_v1_vdp2_capture_decode_ymir_nbg0_bitmap_plane(nbg0.get(), vram, vram_size, cram,
                                                             cram_size, registers, register_size,
                                                             1, 1, &r0) ||
        !zorva_v1_vdp2_capture_decode_ymir_nbg1_tilemap_plane(nbg1.get(), vram, vram_size, cram,
                                                              cram_size, registers, register_size,
                                                              1, 1, &r1) ||
        !zorva_v1_vdp2_capture_decode_ymir_nbg2_tilemap_plane(nbg2.get(), vram, vram_size, cram,
                                                              cram_size, registers, register_size,
                                                              1, 1, &r2))
        return 0;
    for (uint32_t &w : r.ran) w = 1;
    const uint16_t prina = gk_be16(registers + 0xF8), prinb = gk_be16(registers + 0xFA);
    // The registers give the upper two priority bits, and the lowest comes from each name. 0x0404
    // in 0xF8 gives (0x0404 >> 9 & 3) * 2 = 4, so an NBG1 pixel has priority 4 or 5. NBG2 works
    // out the same from 0xFA.
    const uint32_t nbg1_base = ((prina >> 9) & 3) * 2, nbg2_base = ((prinb >> 1) & 3) * 2;
    // Low byte of the register at 0xF0, which the rules hold to 0x0102, so direct-colour sprites
    // get priority 2.
    const uint32_t rgb_priority = registers[0xF1] & 7;
    bool aborted = false;
    for (uint32_t y = 0; y < kHeight && !aborted; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t at = y * kWidth + x;
            uint8_t &layer = picture->layer[at];
            uint8_t &priority = picture->priority[at];
            uint32_t &pixel = picture->pixels[at];
            // Sets layer, priority and colour together, since the later comparisons depend on the
            // first two matching the pixel shown.
            auto take = [&](uint8_t l, uint32_t p, uint32_t colour) {
                layer = l;
                priority = (uint8_t)p;
                pixel = colour;
            };
            // NBG0 at priority 4.
            const uint8_t i0 = nbg0->index[at];
            if (i0 && (layer == ZORVA_TITLE_LAYER_NONE || priority < 4 ||
                       (priority == 4 && layer > 1)))
                take(ZORVA_TITLE_LAYER_NBG0, 4, capture_expand_555(cram_word(cram, i0)));
            // NBG1: its name's first byte carries the special bits.
            Cell c1;
            // The return value can be dropped because the NBG1 decoder has already read this same
            // map without failure, so c1 is filled in for every visible pixel.
            map_pixel(vram, 0x5C000, x, y, true, true, &c1);
            // Tested before transparency, so even an NBG1 pixel that would not be drawn ends the
            // composition when its name has this bit set.
            if (c1.first_byte & 0x10) {
                r.abort_special = 1;
                aborted = true;
                break;
            }
            if (nbg1->index[at]) {
                // Bit 5 of the name's first byte raises the pixel from 4 to 5.
                const uint32_t p = nbg1_base + ((c1.first_byte >> 5) & 1);
                if (p && (layer == ZORVA_TITLE_LAYER_NONE || p > priority ||
                          (p == priority && layer != ZORVA_TITLE_LAYER_SPRITE)))
                    take(ZORVA_TITLE_LAYER_NBG1, p, nbg1->rgba[at]);
            }
            // NBG2.
            if (nbg2->index[at]) {
                Cell c2;
                map_pixel(vram, 0x60000, x, y, true, true, &c2);
                const uint32_t p = nbg2_base + ((c2.first_byte >> 5) & 1);
                // Same entry formula as the NBG2 decoder, looked up again so that the colour goes
                // through capture_expand_555 like the sprite colours.
                const uint32_t entry =
                    (c2.code | (uint32_t)((c2.word0 >> 4) & 15) * 256) & cram_mask(registers, 1);
                if (p && (layer == ZORVA_TITLE_LAYER_NONE || p > priority ||
                          (p == priority && layer > 1)))
                    take(ZORVA_TITLE_LAYER_NBG2, p, capture_expand_555(cram_word(cram, entry)));
            }
            // Sprites.
            const uint16_t word = sprite_word(framebuffer, x, y);
            // A zero word means no sprite, so the background chosen above stays.
            if (!word) continue;
            uint32_t p, colour;
            if (word & 0x8000) {
                p = rgb_priority;
                colour = capture_expand_555(word);
            } else {
                // This code stops the run instead of being looked up as a CRAM colour.
                if ((word & 0x3FF) == 0x3FE) {
                    r.abort_reserved_code = 1;
                    aborted = true;
                    break;
                }
                // Bits 13 and 14 choose one of the four registers from 0xF0, and bit 12 chooses
                // its high or low byte. The word 0x3001 selects 0xF2, which holds 0x0300, and
                // takes the high byte, so its priority is 3.
                const uint16_t reg = gk_be16(registers + 0xF0 + 2 * ((word >> 13) & 3));
                p = ((word & 0x1000) ? reg >> 8 : reg) & 7;
                // The menu replay blends its palette sprites of this priority. This loop has no
                // blending, so it stops instead.
                if (p == 5) {
                    r.abort_special = 1;
                    // Leaves the column loop; the row loop then ends on its own test of aborted.
                    aborted = true;
                    break;
                }
                colour = capture_expand_555(cram_word(cram, word & 0x3FF));
            }
            // Priority 0 hides the sprite. On equal priority the sprite wins over the backgrounds,
            // so a 4 here covers an NBG0 pixel at 4.
            if (p && (layer == ZORVA_TITLE_LAYER_NONE || p > priority ||
                      (p == priority && layer != ZORVA_TITLE_LAYER_SPRITE)))
                take(ZORVA_TITLE_LAYER_SPRITE, p, colour);
        }
    }
    if (!aborted) {
        // Counts are taken from the finished picture, so each pixel adds to one total, the layer
        // left on top. An aborted run keeps them all at zero.
        for (uint32_t at = 0; at < kPixels; ++at) {
            switch (picture->layer[at]) {
            case ZORVA_TITLE_LAYER_SPRITE:
                // The first byte of a big-endian word holds bit 15, which separates direct colours
                // from palette codes.
                if (framebuffer[2 * ((size_t)(at / kWidth) * 512 + at % kWidth)] & 0x80)
                    ++r.rgb_sprite_pixels;
                else
                    ++r.palette_sprite_pixels;
                break;
            case ZORVA_TITLE_LAYER_NBG0: ++r.nbg0_pixels; break;
            case ZORVA_TITLE_LAYER_NBG1: ++r.nbg1_pixels; break;
            case ZORVA_TITLE_LAYER_NBG2: ++r.nbg2_pixels; break;
            default: ++r.empty_pixels; break;
            }
        }
    }
    // A single uncovered pixel fails the run. The counts are still returned, so the caller can see
    // how many were empty, but the picture is cleared.
    r.success = !aborted && r.empty_pixels == 0;
    *result = r;
    if (!r.success) clear_picture(picture);
    return (int)r.success;
}
