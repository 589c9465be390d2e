// Replays of the captured title screens and the VDP2 priority stack.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/zorva_runtime_capture.h"
#include "zorva/tools/zorva_title_replays.h"

namespace {

// Only casts the string's own storage, so the pointer is good only while that string lives and is
// not reassigned or resized. The requests built from it borrow the capture in the same way.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Turns 320 x 224 words of 0xAARRGGBB into bytes in the order R, G, B, A, which the golden images
// use. The word 0xFF10207F becomes 10 20 7F FF. The pointer must cover all 71680 words.
gktest::Image rgba_image(const uint32_t *pixels) {
    std::vector<uint8_t> bytes(320 * 224 * 4);
    for (size_t i = 0; i < 320 * 224; ++i) {
        bytes[4 * i] = (uint8_t)(pixels[i] >> 16);
        bytes[4 * i + 1] = (uint8_t)(pixels[i] >> 8);
        bytes[4 * i + 2] = (uint8_t)pixels[i];
        bytes[4 * i + 3] = (uint8_t)(pixels[i] >> 24);
    }
    return gktest::Image::rgba(320, 224, bytes.data());
}

// Overwrites two existing bytes, high byte first, and never grows the string, so at + 1 must
// already lie inside it.
void put_be16(std::string *s, size_t at, uint16_t v) {
    (*s)[at] = (char)(v >> 8);
    (*s)[at + 1] = (char)v;
}

TEST(ZorvaTitleReplays, ColourExpansionsDiffer) {
    // These screens widen by eight; the VDP1 and VDP2 replays repeat the
    // top bits below.
    EXPECT_EQ(capture_expand_555(0x7FFF), 0xFFF8F8F8u);
    EXPECT_EQ(bgr555_to_rgba(0x7FFF), 0xFFFFFFFFu);
    // Full red is 31 in the low five bits: 31 * 8 gives 248 here, while repeating the top three
    // bits below gives 248 + 7 = 255 on the next check. The shift binds tighter than the mask, so
    // this isolates the red byte.
    EXPECT_EQ(capture_expand_555(0x001F) >> 16 & 0xFF, 248u);
    EXPECT_EQ(bgr555_to_rgba(0x001F) >> 16 & 0xFF, 255u);
    // Blend: ratio 31 of the colour over the base, 1 of the base.
    EXPECT_EQ(capture_blend_555(0x001F, 0xFF000000u, 31), 0xFFF00000u);
    // Black at ratio 16 of 32 halves the base: 0x20 to 0x10, 0x40 to 0x20, and 0xFF to 127.5,
    // which is cut down to 0x7F rather than rounded up.
    EXPECT_EQ(capture_blend_555(0x0000, 0xFF2040FFu, 16), 0xFF10207Fu);
}

// Passes the whole framebuffers string, because this replay compares two frame buffers; the other
// requests here pass 0x40000 bytes, a single one. The braces zero whatever is not set. Build the
// request again whenever t is assigned, since its pointers go into t's strings.
ZorvaV1YmirTitlePromptRequest prompt_request(const gktest::ZorvaTitleCapture &t) {
    ZorvaV1YmirTitlePromptRequest q{};
    q.framebuffers = u8(t.framebuffers);
    q.framebuffers_size = t.framebuffers.size();
    q.vram = u8(t.vram);
    q.vram_size = t.vram.size();
    q.cram = u8(t.cram);
    q.cram_size = t.cram.size();
    q.registers = u8(t.registers);
    q.register_size = t.registers.size();
    q.order = 1;
    q.enable_a = q.enable_b = 1;
    return q;
}

TEST(ZorvaTitleReplays, TitlePrompt) {
    gktest::ZorvaTitleCapture t = gktest::zorva_title_prompt_capture();
    // The odd fill value would show up in the golden comparison wherever a successful replay left
    // a pixel unwritten.
    std::vector<uint32_t> picture(320 * 224, 0x12345678u);
    ZorvaV1YmirTitlePromptRequest q = prompt_request(t);
    ZorvaV1YmirTitlePromptResult r;
    ASSERT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_prompt(picture.data(), &q, &r), 1);
    EXPECT_EQ(r.nbg0_pixels + r.framebuffer_pixels, 320u * 224u);
    EXPECT_EQ(r.width, 320u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-title-prompt", rgba_image(picture.data())));
    // The two frame buffers differ in one pixel: refused, picture kept.
    t.framebuffers[0x40000 + 2 * (160 * 512 + 150)] ^= 1;
    q = prompt_request(t);
    const std::vector<uint32_t> before = picture;
    EXPECT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_prompt(picture.data(), &q, &r), 0);
    EXPECT_EQ(picture, before);
    // A refusal still reports a 1 in the second word and the 320 x 224 size, with the other words
    // zero. The comparison covers the first 40 bytes of the result, so it depends on the order of
    // its fields.
    const uint32_t failure[10] = {0, 1, 0, 0, 0, 0, 320, 224, 0, 0};
    EXPECT_EQ(std::memcmp(&r, failure, sizeof failure), 0);
    // A register off the screen it knows: refused.
    t = gktest::zorva_title_prompt_capture();
    // The fresh capture undoes the flipped pixel, leaving this register word as the only
    // difference that can cause the refusal.
    put_be16(&t.registers, 0xEC, 0x0042);
    q = prompt_request(t);
    EXPECT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_prompt(picture.data(), &q, &r), 0);
}

TEST(ZorvaTitleReplays, Nbg0Scanlines) {
    const gktest::ZorvaTitleCapture t = gktest::zorva_nbg0_scanline_capture();
    ZorvaV1ScanlineBand bands[2] = {{20, 60, 0x1000, 0x800, 0x80, 0x100},
                                    {120, 80, 0x0000, 0x4000, 0x180, 0x0C0}};
    ZorvaV1YmirNbg0ScanlinesRequest q{};
    q.framebuffer = u8(t.framebuffers);
    q.framebuffer_size = 0x40000;
    q.vram = u8(t.vram);
    q.vram_size = t.vram.size();
    q.cram = u8(t.cram);
    q.cram_size = t.cram.size();
    q.registers = u8(t.registers);
    q.register_size = t.registers.size();
    q.order = 1;
    q.bands = bands;
    q.band_count = 2;
    q.enable_a = q.enable_b = q.enable_c = 1;
    std::vector<uint32_t> picture(320 * 224);
    ZorvaV1YmirNbg0ScanlinesResult r;
    ASSERT_EQ(zorva_v1_vdp2_capture_replay_ymir_nbg0_scanlines(picture.data(), &q, &r), 1);
    // Lines outside both bands use the default: 224 - 60 - 80 = 84.
    EXPECT_EQ(r.default_lines, 224u - 60u - 80u);
    EXPECT_EQ(r.nbg0_pixels + r.base_pixels, 320u * 224u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-nbg0-scanlines", rgba_image(picture.data())));
    struct Case {
        const char *what;
        ZorvaV1ScanlineBand a, b;
    } cases[] = {
        {"passes line 224", {200, 30, 0, 0, 0x100, 0x100}, {0, 1, 0, 0, 0x100, 0x100}},
        {"two bands share a line", {10, 20, 0, 0, 0x100, 0x100}, {29, 5, 0, 0, 0x100, 0x100}},
        {"no lines", {10, 0, 0, 0, 0x100, 0x100}, {50, 5, 0, 0, 0x100, 0x100}},
        {"no step", {10, 4, 0, 0, 0, 0x100}, {50, 5, 0, 0, 0x100, 0x100}},
    };
    const std::vector<uint32_t> before = picture;
    for (const Case &c : cases) {
        // q.bands borrows this array for one turn of the loop only, so q needs new bands before
        // any use after the loop.
        ZorvaV1ScanlineBand refused[2] = {c.a, c.b};
        q.bands = refused;
        EXPECT_EQ(zorva_v1_vdp2_capture_replay_ymir_nbg0_scanlines(picture.data(), &q, &r), 0)
            << c.what;
        EXPECT_EQ(r.one, 1u);
        EXPECT_EQ(r.width, 320u);
    }
    EXPECT_EQ(picture, before);
}

// Leaves the VDP1 fields zero, which means no overlay. A caller that wants one adds the VDP1
// memory and either a single sprite address or a list of addresses.
ZorvaV1YmirTitleMenuRequest menu_request(const gktest::ZorvaTitleCapture &t) {
    ZorvaV1YmirTitleMenuRequest q{};
    q.framebuffer = u8(t.framebuffers);
    q.framebuffer_size = 0x40000;
    q.vram = u8(t.vram);
    q.vram_size = t.vram.size();
    q.cram = u8(t.cram);
    q.cram_size = t.cram.size();
    q.registers = u8(t.registers);
    q.register_size = t.registers.size();
    q.order = 1;
    q.enable_a = q.enable_b = 1;
    return q;
}

TEST(ZorvaTitleReplays, TitleMenu) {
    gktest::ZorvaTitleCapture t = gktest::zorva_title_menu_capture();
    // A mode-0 cursor sprite (16 x 8, colour bank 0x100) drawn over it.
    std::string vdp1(0x80000, '\0');
    gktest::ZorvaVdp1CommandWords cursor;
    cursor.pmod = 0x80;
    cursor.colr = 0x0100;
    // The command stores the pattern address in units of 8 bytes, so 0x1000 becomes 0x200.
    cursor.srca = 0x1000 / 8;
    // The high byte is the width in units of 8 and the low byte is the height: 2 and 8 make 16 x
    // 8.
    cursor.size = 2 << 8 | 8;
    cursor.xa = 60;
    cursor.ya = 120;
    gktest::zorva_put_vdp1_command(&vdp1, 0x100, cursor);
    // At four bits a pixel, 16 x 8 pixels take 64 bytes, 8 to a row. The first byte of each row is
    // zero, so its two leftmost pixels are transparent.
    for (uint32_t i = 0; i < 64; ++i) vdp1[0x1000 + i] = (char)(i % 8 == 0 ? 0x00 : 0x35);
    ZorvaV1YmirTitleMenuRequest q = menu_request(t);
    q.vdp1_vram = u8(vdp1);
    q.vdp1_vram_size = vdp1.size();
    q.sprite_address = 0x100;
    q.sprite_flag = 1;
    std::vector<uint32_t> picture(320 * 224);
    ZorvaV1YmirTitleMenuResult r;
    ASSERT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_menu(picture.data(), &q, &r), 1);
    EXPECT_GT(r.rgb_sprite_pixels, 0u);
    EXPECT_GT(r.palette_sprite_pixels, 0u);
    EXPECT_GT(r.nbg0_pixels, 0u);
    EXPECT_EQ(r.overlay, 1u);
    EXPECT_EQ(r.overlay_commands, 1u);
    // 128 pixels less two transparent ones on each of 8 rows leaves 112 drawn.
    EXPECT_EQ(r.overlay_pixels, 128u - 8u * 2u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-title-menu", rgba_image(picture.data())));
    // A palette word without the 0b10100 prefix refuses the screen with
    // its counts so far; the picture is kept.
    const std::vector<uint32_t> before = picture;
    put_be16(&t.framebuffers, 2 * (150 * 512 + 10), 0x1234);
    q = menu_request(t);
    EXPECT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_menu(picture.data(), &q, &r), 0);
    EXPECT_EQ(picture, before);
    EXPECT_EQ(r.success, 0u);
    EXPECT_EQ(r.ones[0], 1u);
    EXPECT_GT(r.rgb_sprite_pixels, 0u);
    EXPECT_LT(r.rgb_sprite_pixels + r.palette_sprite_pixels, 150u * 320u);
    EXPECT_EQ(r.overlay, 0u);
    // The same address twice in a list: refused before anything is read.
    t = gktest::zorva_title_menu_capture();
    q = menu_request(t);
    // The address is the cursor command that was accepted above, so only the repetition can cause
    // the refusal.
    const uint32_t twice[2] = {0x100, 0x100}, flags[2] = {1, 1};
    q.vdp1_vram = u8(vdp1);
    q.vdp1_vram_size = vdp1.size();
    q.addresses = twice;
    q.address_flags = flags;
    q.address_count = 2;
    EXPECT_EQ(zorva_v1_vdp2_capture_replay_ymir_title_menu(picture.data(), &q, &r), 0);
    // Zero here against one after the bad palette word tells a request refused up front from a
    // screen abandoned midway.
    EXPECT_EQ(r.ones[0], 0u);
}

// Holds one capture with its output, so that a test can edit t first and then call compose().
// Treat the picture as unset until that call. Each case builds its own Stack, so an edit never
// carries over into another.
struct Stack {
    gktest::ZorvaTitleCapture t = gktest::zorva_priority_stack_capture();
    std::unique_ptr<ZorvaV1PriorityPicture> picture{new ZorvaV1PriorityPicture};
    ZorvaV1YmirPriorityStackResult r{};
    // Takes the pointers and sizes from t on each call, so edits made just before it are seen.
    // Returns 1 on success and 0 on failure, with the details in r.
    int compose() {
        return zorva_v1_vdp2_capture_compose_ymir_priority_stack(
            picture.get(), u8(t.framebuffers), t.framebuffers.size(), u8(t.vram), t.vram.size(),
            u8(t.cram), t.cram.size(), u8(t.registers), t.registers.size(), 1, 1, 1, &r);
    }
    // Does no range check: x must be below 320 and y below 224.
    uint8_t layer(uint32_t x, uint32_t y) const { return picture->layer[y * 320 + x]; }
};

TEST(ZorvaTitleReplays, PriorityStack) {
    Stack s;
    ASSERT_EQ(s.compose(), 1);
    EXPECT_EQ(s.r.empty_pixels, 0u);
    EXPECT_GT(s.r.nbg0_pixels, 0u);
    EXPECT_GT(s.r.nbg1_pixels, 0u);
    EXPECT_GT(s.r.nbg2_pixels, 0u);
    EXPECT_GT(s.r.palette_sprite_pixels, 0u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-priority-stack",
                                       rgba_image(s.picture->pixels)));
    // Cell (1, 11) holds an NBG1 ring of priority 4 over the NBG0 band, and
    // NBG2 is clear there: NBG1 replaces NBG0 on the ring. Where NBG2 is
    // not clear it replaces NBG1 of its own priority (cell (5, 11)), but
    // not NBG0 (cell (1, 10), no NBG1). Cell (0, 10) carries the special
    // priority bit.
    EXPECT_EQ(s.layer(10, 88), ZORVA_TITLE_LAYER_NBG1);
    EXPECT_EQ(s.picture->priority[88 * 320 + 10], 4);
    // Same 8 x 8 cell as the ring pixel, but inside the ring, where NBG1 is transparent and NBG0
    // shows through.
    EXPECT_EQ(s.layer(11, 91), ZORVA_TITLE_LAYER_NBG0);
    EXPECT_EQ(s.layer(42, 88), ZORVA_TITLE_LAYER_NBG2);
    EXPECT_EQ(s.layer(2, 80), ZORVA_TITLE_LAYER_NBG1);
    // The special priority bit lifts NBG1 from 4 to 5 in this cell.
    EXPECT_EQ(s.picture->priority[80 * 320 + 2], 5);
    EXPECT_EQ(s.layer(12, 82), ZORVA_TITLE_LAYER_NBG0);  // no NBG1 cell there
    EXPECT_EQ(s.layer(12, 20), ZORVA_TITLE_LAYER_NBG2);
    EXPECT_EQ(s.layer(250, 180), ZORVA_TITLE_LAYER_SPRITE);
    EXPECT_EQ(s.picture->priority[180 * 320 + 250], 7);
    // One pixel nobody covers: failure and a cleared picture.
    Stack hole;
    // NBG2 cell (0, 0) of character 0 (empty), and nothing else there.
    hole.t.vram[0x60000 + 3] = 0;
    hole.t.vram[0x60000 + 2] = 0;
    EXPECT_EQ(hole.compose(), 0);
    // The whole 8 x 8 cell is counted, so composing goes on past the first empty pixel before it
    // fails and clears the picture.
    EXPECT_EQ(hole.r.empty_pixels, 64u);
    EXPECT_EQ(hole.r.ran[0], 1u);
    for (uint32_t i = 0; i < 320 * 224; ++i) {
        // ASSERT stops at the first wrong pixel instead of reporting up to 71680 of them.
        ASSERT_EQ(hole.picture->pixels[i], 0u);
        ASSERT_EQ(hole.picture->layer[i], ZORVA_TITLE_LAYER_NONE);
        ASSERT_EQ(hole.picture->priority[i], 0);
    }
    // A palette sprite of priority 5 (PRISC's high byte) aborts.
    Stack five;
    put_be16(&five.t.framebuffers, 2 * (5 * 512 + 5), 0x5000 | 0x40);
    EXPECT_EQ(five.compose(), 0);
    EXPECT_EQ(five.r.abort_special, 1u);
    // A register off the stack's screen: refused, the picture cleared too.
    Stack off;
    put_be16(&off.t.registers, 0xEE, 3);
    // A non-zero pixel set beforehand proves that the refusal clears the picture. The title
    // prompt, scanline and menu replays do the opposite and keep it.
    off.picture->pixels[7] = 0x01020304u;
    EXPECT_EQ(off.compose(), 0);
    // The hole case above reports 1 here; 0 means that the registers were turned down before
    // composing began.
    EXPECT_EQ(off.r.ran[0], 0u);
    EXPECT_EQ(off.picture->pixels[7], 0u);
}

TEST(ZorvaTitleReplays, PlaneDecodesReportTheirMaps) {
    const gktest::ZorvaTitleCapture t = gktest::zorva_priority_stack_capture();
    std::unique_ptr<ZorvaV1CapturePlane> plane(new ZorvaV1CapturePlane);
    ZorvaV1YmirTilePlaneResult r1;
    ASSERT_EQ(zorva_v1_vdp2_capture_decode_ymir_nbg1_tilemap_plane(
                  plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(),
                  u8(t.registers), t.registers.size(), 1, 1, &r1),
              1);
    EXPECT_EQ(r1.map_address, 0x5C000u);
    EXPECT_EQ(r1.bits_per_pixel, 8u);
    EXPECT_EQ(r1.wide, 1u);
    EXPECT_EQ(r1.drawn + r1.transparent, 320u * 224u);
    ZorvaV1YmirNbg2PlaneResult r2;
    ASSERT_EQ(zorva_v1_vdp2_capture_decode_ymir_nbg2_tilemap_plane(
                  plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(),
                  u8(t.registers), t.registers.size(), 1, 1, &r2),
              1);
    EXPECT_EQ(r2.map_address, 0x60000u);
    // NBG2 takes its colours from palette 1 (entries 256 and up).
    const uint8_t code = plane->index[0];
    // Code 0 is the transparent one, so a pixel with that code could not show which palette was
    // used.
    ASSERT_NE(code, 0);
    // Colours in CRAM are two bytes, high byte first. Code 5, for example, would be entry 261, at
    // bytes 522 and 523.
    EXPECT_EQ(plane->rgba[0], bgr555_to_rgba((uint16_t)(u8(t.cram)[2 * (256 + code)] << 8 |
                                                        u8(t.cram)[2 * (256 + code) + 1])));
    // Refused: the address word is -1.
    ZorvaV1YmirBitmapPlaneResult r0;
    // The last flag is 0 here, where the two decodes above pass 1.
    EXPECT_EQ(zorva_v1_vdp2_capture_decode_ymir_nbg0_bitmap_plane(
                  plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(),
                  u8(t.registers), t.registers.size(), 1, 0, &r0),
              0);
    EXPECT_EQ(r0.vram_address, 0xFFFFFFFFu);
    EXPECT_EQ(r0.one, 1u);
}

}  // namespace
