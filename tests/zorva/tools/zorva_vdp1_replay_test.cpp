// The VDP1 capture replays: mode-1 sprites into the frame buffer (one, a
// list, a command list from VRAM and from runtime frames), mode-1 into RGBA
// with uniform Gouraud shading, and mode-5 direct colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/zorva_runtime_capture.h"
#include "zorva/tools/zorva_vdp1_replay.h"

namespace {

using gktest::ZorvaVdp1CommandWords;

// The pointer borrows the string's buffer, so the string must outlive it and must not be resized
// while an entry or request still holds it.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Lives on the heap because the buffer holds a whole 320 x 224 screen. The tests read a cleared
// depth of 1e30f as "never drawn".
std::unique_ptr<ZorvaFramebuffer> cleared_fb() {
    std::unique_ptr<ZorvaFramebuffer> fb(new ZorvaFramebuffer);
    zorva_fb_init(fb.get());
    zorva_fb_clear(fb.get());
    return fb;
}

// Splits palette words 0x00RRGGBB into R, G, B byte triples (256 x 3 = 768 bytes) and drops the
// top byte, so a golden compares colours and indexes but not palette alpha or depth.
gktest::Image fb_image(const ZorvaFramebuffer &fb) {
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i) {
        rgb[3 * i] = (uint8_t)(fb.palette[i] >> 16);
        rgb[3 * i + 1] = (uint8_t)(fb.palette[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)fb.palette[i];
    }
    return gktest::Image::indexed(320, 224, fb.colour, rgb, 256);
}

// Reorders ARGB words into R, G, B, A bytes: 0xFFFF0000 becomes FF 00 00 FF, opaque red. The
// pointer must cover 320 x 224 words.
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

// Compares the raw bytes of the whole structure, so a change to palette, colour or depth alike
// shows up. Two buffers made by separate cleared_fb() calls match only if init and clear leave the
// same bytes in both.
bool same_fb(const ZorvaFramebuffer &a, const ZorvaFramebuffer &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One mode-1 command over an 8 x 2 texture drawn 1:1 at (x, y), its
// texture, lookup table and their swapped references.
struct Sprite {
    std::string command = std::string(32, '\0');
    std::string texture, lookup, reference_texture, reference_lookup;
    // Points into the strings above, so the entry is good only while this Sprite lives. A copied
    // Sprite would still have the pointers of the one it was copied from.
    ZorvaV1Vdp1CaptureEntry entry{};

    // Takes one code per texel in rows of eight, so the height is codes.size() / 8 and the count
    // must be a multiple of 8. The mode goes into pmod from bit 3 up: mode 1 adds 0x08, mode 5
    // adds 0x28.
    Sprite(const std::vector<uint8_t> &codes, uint16_t pmod, int16_t x = 0, int16_t y = 0,
           uint8_t mode = 1) {
        const uint32_t w = 8, h = (uint32_t)codes.size() / 8;
        ZorvaVdp1CommandWords c;
        c.control = 2;
        c.pmod = (uint16_t)(pmod | mode << 3);
        // Addresses in a command count units of 8 bytes, so byte 0x1000 is stored as 0x200 and
        // byte 0x2000 as 0x400.
        c.colr = 0x1000 / 8;
        c.srca = 0x2000 / 8;
        // Width in units of 8 texels goes in the high byte and height in the low byte: 8 x 2 gives
        // 0x0102.
        c.size = (uint16_t)((w / 8) << 8 | h);
        c.xa = x;
        c.ya = y;
        // The right and bottom corners lie one past the last pixel, so a sprite at x = 10 fills
        // columns 10 to 17.
        c.xb = (int16_t)(x + w);
        c.yb = y;
        c.xc = (int16_t)(x + w);
        c.yc = (int16_t)(y + h);
        c.xd = x;
        c.yd = (int16_t)(y + h);
        gktest::zorva_put_vdp1_command(&command, 0, c);
        if (mode == 5) {
            // Direct colour takes two bytes per texel. The codes only set the size here; the test
            // writes the real texels afterwards and must then call refresh().
            texture.assign(codes.size() * 2, '\0');
        } else {
            // Two codes share a byte, the even one in the high half: codes 1, 15 pack to 0x1F.
            // Values above 15 would spill into the neighbour.
            texture.assign(codes.size() / 2, '\0');
            for (size_t i = 0; i < codes.size(); ++i)
                texture[i / 2] = (char)(texture[i / 2] | (i % 2 ? codes[i] : codes[i] << 4));
        }
        // Sixteen colours of 5 bits a channel, red i, green 31 - i, blue i. No two are equal, so a
        // wrong index gives a wrong colour; entry 15 is (15, 16, 15).
        lookup.assign(32, '\0');
        for (uint16_t i = 0; i < 16; ++i)
            gktest::zorva_put_vdp1_word(&lookup, 2 * i, (uint16_t)(i | (31 - i) << 5 | i << 10));
        refresh();
    }
    // Rebuilds the byte-swapped references and takes all pointers and sizes anew. Call it after
    // changing texture or lookup, or the old reference no longer matches. It also puts enable,
    // references and bank back to their defaults but leaves offsets and clips alone, so damage
    // done on purpose to a reference has to come after it.
    void refresh() {
        reference_texture = gktest::zorva_swap_words(texture);
        reference_lookup = gktest::zorva_swap_words(lookup);
        entry.command = u8(command);
        entry.command_size = 32;
        entry.texture = u8(texture);
        entry.texture_size = texture.size();
        entry.lookup = u8(lookup);
        entry.lookup_size = 32;
        entry.reference_texture = u8(reference_texture);
        entry.reference_texture_size = reference_texture.size();
        entry.reference_lookup = u8(reference_lookup);
        entry.reference_lookup_size = 32;
        entry.references = 1;
        entry.enable = 1;
        // Code n of the sprite lands on palette index 32 + n, which is why the tests expect 33 for
        // code 1 and 47 for code 15.
        entry.bank = 32;
    }
};

TEST(ZorvaVdp1Replay, ColourHelpers) {
    EXPECT_EQ(bgr555_to_rgba(0x7FFF), 0xFFFFFFFFu);
    EXPECT_EQ(bgr555_to_rgba(0x0000), 0xFF000000u);
    EXPECT_EQ(bgr555_to_rgba(0x001F), 0xFFFF0000u);  // red in the low bits
    EXPECT_EQ(bgr555_to_rgba(0x0010), 0xFF840000u);  // 16: 128 | 4
    // A match needs equal, even lengths and the two bytes of each word exchanged. The cases are a
    // true swap, identical bytes, an odd length and differing lengths. No byte is 0, as a string
    // made from a literal would end there.
    struct Case {
        std::string a, b;
        int equal;
    } cases[] = {{"\x01\x02\x03\x04", "\x02\x01\x04\x03", 1},
                 {"\x01\x02\x03\x04", "\x01\x02\x03\x04", 0},
                 {"\x01\x02\x03", "\x02\x01\x03", 0},
                 {"\x01\x02", "\x02\x01\x05", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(swapped_words_equal(u8(c.a), c.a.size(), u8(c.b), c.b.size()), c.equal);
}

// Shading adds the table value less 16 to each 5-bit channel and clamps to 0..31. With 0x7FFF, 10
// becomes 25 and 20 becomes 35, cut to 31; with 0x0000, 10 becomes -6, raised to 0, and 20 becomes
// 4.
TEST(ZorvaVdp1Replay, UniformGouraud) {
    struct Case {
        uint16_t colour, gouraud, expected;
    } cases[] = {
        {0x1234 & 0x7FFF, 0x4210, 0x1234 & 0x7FFF},  // 16 everywhere: unchanged
        {0x0000, 0x7FFF, (uint16_t)(15 | 15 << 5 | 15 << 10)},
        {(uint16_t)(10 | 20 << 5 | 31 << 10), 0x7FFF, (uint16_t)(25 | 31 << 5 | 31 << 10)},
        {(uint16_t)(10 | 20 << 5 | 31 << 10), 0x0000, (uint16_t)(0 | 4 << 5 | 15 << 10)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(apply_uniform_gouraud_rgba(bgr555_to_rgba(c.colour), c.gouraud),
                  bgr555_to_rgba(c.expected))
            << std::hex << c.colour << " " << c.gouraud;
}

// The second 15 in a row ends that row and the next row starts afresh, so with pmod 0 the rows
// draw 1, 3 and 2, 4.
TEST(ZorvaVdp1Replay, EndCodesCutEachRowAtTheSecond) {
    // Each row: 1, 15, 3, 15, 5, 6, 7, 8: drawn 1 and 3, the rest cut.
    const std::vector<uint8_t> codes = {1, 15, 3, 15, 5, 6, 7, 8, 2, 15, 4, 15, 0, 6, 7, 8};
    struct Case {
        uint16_t pmod;
        // The three counts add up to the 16 texels in each case. Texels behind the cut count as
        // end codes too: six per row makes 12, and the 0 in the second row falls among them, so
        // the first case has no transparent texel.
        uint32_t drawn, end_codes, transparent;
        std::vector<int> row0;  // palette indexes of row 0, -1 for untouched
    } cases[] = {
        {0, 4, 12, 0, {33, -1, 35, -1, -1, -1, -1, -1}},
        // End codes off: 15 is a colour (bank + 15); 0 stays transparent.
        {0x80, 15, 0, 1, {33, 47, 35, 47, 37, 38, 39, 40}},
        // Both off: everything drawn.
        {0xC0, 16, 0, 0, {33, 47, 35, 47, 37, 38, 39, 40}},
    };
    for (const Case &c : cases) {
        Sprite s(codes, c.pmod, 10, 20);
        auto fb = cleared_fb();
        ZorvaV1Vdp1CompositeResult r;
        ASSERT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &s.entry, &r), 1) << c.pmod;
        EXPECT_EQ(r.drawn_pixels, c.drawn) << c.pmod;
        EXPECT_EQ(r.end_code_pixels, c.end_codes) << c.pmod;
        EXPECT_EQ(r.transparent_pixels, c.transparent) << c.pmod;
        EXPECT_EQ(r.no_end_code_cut, c.pmod & 0x80 ? 1u : 0u);
        for (int x = 0; x < 8; ++x) {
            const size_t at = 20 * 320 + 10 + (size_t)x;
            // Depth tells an undrawn pixel from a drawn one; the colour index alone could not,
            // since an untouched pixel has some index as well.
            if (c.row0[x] < 0) EXPECT_EQ(fb->depth[at], 1e30f) << x;
            else EXPECT_EQ(fb->colour[at], c.row0[x]) << x;
        }
        // Checked in all three cases, also where code 15 is never drawn: the palette gets this
        // lookup colour whether or not a pixel uses it.
        EXPECT_EQ(fb->palette[32 + 15], bgr555_to_rgba((uint16_t)(15 | 16 << 5 | 15 << 10)));
    }
}

// Each case spoils one sprite that would otherwise be drawn, and expects a return of 0 with not a
// byte of the frame buffer changed. The bank limit comes from the sixteen codes: 240 + 15 = 255 is
// the last palette index, 241 would run past it.
TEST(ZorvaVdp1Replay, RefusalsLeaveTheFrameBufferAsItWas) {
    const std::vector<uint8_t> codes = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};
    struct Case {
        const char *what;
        // Runs on the finished Sprite and changes the entry or its references directly. Calling
        // refresh() after it would undo most of these changes. The lambdas capture nothing, so
        // they convert to a plain function pointer.
        void (*spoil)(Sprite *);
    } cases[] = {
        {"reference differs", [](Sprite *s) { s->reference_texture[3] ^= 1; }},
        {"lookup reference differs", [](Sprite *s) { s->reference_lookup[0] ^= 1; }},
        {"both reference sets flagged", [](Sprite *s) { s->entry.alternative_references = 1; }},
        {"bank above 240", [](Sprite *s) { s->entry.bank = 241; }},
        {"offset off screen", [](Sprite *s) { s->entry.offset_x = 320; }},
        {"texture size differs", [](Sprite *s) { s->entry.texture_size -= 1; }},
        {"drawn wholly off screen", [](Sprite *s) { s->entry.offset_y = 223; s->entry.offset_x = 319;
                                                    // The offset by itself is on screen, but it moves
                                                    // the sprite from (4, 4) to (323, 227), beyond both
                                                    // the screen and this clip.
                                                    s->entry.system_clip_present = 1;
                                                    s->entry.system_clip_x = 100;
                                                    s->entry.system_clip_y = 100; }},
        {"user clip inverted", [](Sprite *s) { s->entry.user_clip_present = 1;
                                               // A left edge of 9 with a right edge of 8 leaves no
                                               // column at all; this is refused rather than taken
                                               // as an empty clip.
                                               s->entry.user_clip_x1 = 9;
                                               s->entry.user_clip_x2 = 8; }},
    };
    for (const Case &c : cases) {
        Sprite s(codes, 0, 4, 4);
        c.spoil(&s);
        auto fb = cleared_fb();
        // Index 40 lies in the sprite's bank (32 to 47), so a refusal that came after the palette
        // was loaded would overwrite this mark and be noticed.
        fb->palette[40] = 0x12345678;
        auto before = cleared_fb();
        // Copied after the mark is set, so both buffers start out identical.
        std::memcpy(before.get(), fb.get(), sizeof *fb);
        ZorvaV1Vdp1CompositeResult r;
        EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &s.entry, &r), 0) << c.what;
        EXPECT_TRUE(same_fb(*fb, *before)) << c.what;
    }
}

TEST(ZorvaVdp1Replay, UserClipDrawsInsideOrOutsideByTheCommandsBits) {
    // An 8 x 2 sprite at (10, 20), every texel drawn; the user clip takes
    // columns 12-13 of both rows.
    struct Case {
        const char *what;
        // Bit 0x400 turns the user clip on and 0x200 picks the outside. Alone, 0x200 does nothing,
        // so the third case draws all 16 texels.
        uint16_t pmod;
        // The clip covers 2 columns x 2 rows = 4 pixels, which leaves 16 - 4 = 12 outside it.
        uint32_t clip_present, drawn;
        bool at_12, at_10;  // drawn at (12, 20), at (10, 20)
    } cases[] = {
        {"inside", 0x400, 1, 4, true, false},
        {"outside", 0x600, 1, 12, false, true},
        {"the command's clip bit clear", 0x200, 1, 16, true, true},
        {"no user clip given", 0x400, 0, 16, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Code 3 is neither transparent nor an end code, so the clip is the only thing that can
        // lower the count.
        Sprite s(std::vector<uint8_t>(16, 3), c.pmod, 10, 20);
        s.entry.user_clip_present = c.clip_present;
        s.entry.user_clip_x1 = 12;
        s.entry.user_clip_x2 = 13;
        s.entry.user_clip_y1 = 20;
        s.entry.user_clip_y2 = 21;
        auto fb = cleared_fb();
        ZorvaV1Vdp1CompositeResult r;
        ASSERT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &s.entry, &r), 1);
        EXPECT_EQ(r.drawn_pixels, c.drawn);
        // A drawn pixel has depth 0.0f, an untouched one keeps 1e30f.
        EXPECT_EQ(fb->depth[20 * 320 + 12] == 0.0f, c.at_12);
        EXPECT_EQ(fb->depth[20 * 320 + 10] == 0.0f, c.at_10);
        // Pixel (13, 21) is the clip's bottom right corner; that it is drawn shows the upper
        // bounds are inclusive.
        if (c.at_12) EXPECT_EQ(fb->colour[21 * 320 + 13], 32 + 3);
    }
}

// A quad whose top edge has no length returns 0 by default and 1 with degenerate_allowed.
// Permission changes the return value only: neither run draws a pixel.
TEST(ZorvaVdp1Replay, DegenerateQuadNeedsPermission) {
    Sprite s({1, 2, 3, 4, 5, 6, 7, 8}, 0, 50, 50);
    ZorvaVdp1CommandWords c;
    c.control = 2;
    c.pmod = 1 << 3;
    c.colr = 0x1000 / 8;
    c.srca = 0x2000 / 8;
    // Still 8 x 1, in agreement with the eight codes of the texture, so the shape is what the two
    // runs turn on.
    c.size = 1 << 8 | 1;
    c.xa = c.xb = 5;  // A = B
    c.ya = c.yb = 5;
    c.xc = 9;
    c.yc = 9;
    c.xd = 0;
    c.yd = 9;
    gktest::zorva_put_vdp1_command(&s.command, 0, c);
    for (uint32_t allowed : {0u, 1u}) {
        s.entry.degenerate_allowed = allowed;
        auto fb = cleared_fb();
        ZorvaV1Vdp1CompositeResult r;
        EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &s.entry, &r), (int)allowed);
        EXPECT_EQ(r.drawn_pixels, 0u);
        for (size_t i = 0; i < ZORVA_FB_PIXELS; ++i) ASSERT_EQ(fb->depth[i], 1e30f);
    }
}

// A texture of zeros counts as success with nothing drawn when the entry says it is blank, and all
// 8 x 2 = 16 texels are reported transparent.
TEST(ZorvaVdp1Replay, BlankTextureDrawsNothingAndCountsTransparent) {
    Sprite s(std::vector<uint8_t>(16, 0), 0);
    s.entry.blank_texture = 1;
    // The blank path is accepted without a reference set flagged.
    s.entry.references = 0;
    auto fb = cleared_fb();
    ZorvaV1Vdp1CompositeResult r;
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &s.entry, &r), 1);
    EXPECT_EQ(r.transparent_pixels, 16u);
    EXPECT_EQ(r.blank_mode, 1u);
    // Not blank after all, or transparency off: refused.
    Sprite t(std::vector<uint8_t>(16, 0), 0x40);
    // Bit 0x40 turns transparency off, so code 0 would be a colour to draw and the texture cannot
    // pass as blank.
    t.entry.blank_texture = 1;
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1(fb.get(), &t.entry, &r), 0);
}

// In direct colour 0x7FFF is an end code, a texel with bit 15 clear is transparent, and the others
// are drawn. Unlike mode 1, the row is not cut: green and blue still appear after the second end
// code at x = 4.
TEST(ZorvaVdp1Replay, DirectColourSkipsTheEndCodeAndDrawsWhite) {
    Sprite s(std::vector<uint8_t>(8, 0), 0, 100, 100, 5);
    const uint16_t texels[8] = {0x7FFF, 0xFFFF, 0x0000, 0x801F, 0x7FFF, 0x83E0, 0x1234, 0xFC00};
    for (int i = 0; i < 8; ++i) gktest::zorva_put_vdp1_word(&s.texture, 2 * i, texels[i]);
    // The texels were written after the constructor made the references from zeros, so these have
    // to be made again.
    s.refresh();
    std::vector<uint32_t> picture(ZORVA_CAPTURE_DIRECT_PICTURE_WORDS, 0x11111111u);
    // The last word has a value of its own and must come back unchanged, while the fill value
    // marks pixels that were skipped.
    picture.back() = 0xCAFEF00Du;
    ZorvaV1Vdp1CompositeResult r;
    ASSERT_EQ(zorva_v1_vdp1_capture_decode_direct_color(picture.data(), &s.entry, &r), 1);
    EXPECT_EQ(r.drawn_pixels, 4u);
    EXPECT_EQ(r.end_code_pixels, 2u);
    EXPECT_EQ(r.transparent_pixels, 2u);
    const uint32_t expected[8] = {0x11111111u, 0xFFFFFFFFu, 0x11111111u, 0xFFFF0000u,
                                  0x11111111u, 0xFF00FF00u, 0x11111111u, 0xFF0000FFu};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture[100 * 320 + 100 + x], expected[x]) << x;
    EXPECT_EQ(picture.back(), 0xCAFEF00Du);
    // A differing reference: refused, picture untouched.
    s.reference_texture[0] ^= 1;
    const std::vector<uint32_t> before = picture;
    EXPECT_EQ(zorva_v1_vdp1_capture_decode_direct_color(picture.data(), &s.entry, &r), 0);
    EXPECT_EQ(picture, before);
}

TEST(ZorvaVdp1Replay, RuntimeDirectColourMatchesItsGolden) {
    // The writer's list with its first sprite turned into a 16 x 16 mode-5
    // sprite: a colour gradient with an end-code diagonal and a clear
    // (bit 15 off) corner.
    gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    ZorvaVdp1CommandWords c;
    c.control = 2;
    c.pmod = 5 << 3;
    c.srca = 0x20000 / 8;
    // 16 texels wide (2 x 8) and 16 high, stretched over a slanted quad, so the golden covers
    // scaling and skew as well as colour.
    c.size = 2 << 8 | 16;
    c.xa = 40;
    c.ya = 30;
    c.xb = 120;
    c.yb = 40;
    c.xc = 110;
    c.yc = 110;
    c.xd = 30;
    c.yd = 100;
    gktest::zorva_put_vdp1_command(&scene.vram, scene.sprites[0], c);
    for (uint16_t y = 0; y < 16; ++y) {
        for (uint16_t x = 0; x < 16; ++x) {
            // Each channel stays within 5 bits: red and green reach 30 at most, and blue runs from
            // 31 down to 31 - 15 - 7 = 9, so none spills into the next one or into bit 15.
            uint16_t texel = (uint16_t)(0x8000 | (x * 2) | (y * 2) << 5 | (31 - x - y / 2) << 10);
            if (x == y) texel = 0x7FFF;
            // Comes after the diagonal test on purpose: (0, 0) and (1, 1) satisfy both and end up
            // clear, which leaves 14 end codes and 10 clear texels.
            if (x + y < 4) texel = 0x1234;
            gktest::zorva_put_vdp1_word(&scene.vram, 0x20000 + 2 * (y * 16 + x), texel);
        }
    }
    // The second container holds VRAM with the bytes of each word swapped. Both passes are held to
    // the same golden, so the swap must be undone on reading.
    for (bool mednafen : {false, true}) {
        gktest::ZorvaCaptureFrameParts frame;
        frame.state = gktest::zorva_capture_state(scene.copr);
        frame.vdp1 = gktest::zorva_vdp1_block(mednafen ? gktest::zorva_swap_words(scene.vram)
                                                       : scene.vram);
        const std::string capture = gktest::zorva_capture_container(mednafen, {frame});
        std::vector<uint32_t> picture(ZORVA_CAPTURE_DIRECT_PICTURE_WORDS, 0xFF101010u);
        ZorvaV1SaturnRuntimeCaptureFrame f;
        ZorvaV1Vdp1CommandSequence s;
        ZorvaV1Vdp1CompositeResult r;
        ASSERT_EQ(zorva_v1_vdp1_capture_decode_direct_color_runtime_frame(
                      picture.data(), u8(capture), capture.size(), 0, &f, &s, &r),
                  1);
        EXPECT_GT(r.end_code_pixels, 0u);
        EXPECT_GT(r.transparent_pixels, 0u);
        // The call is given no offset, so this value has to come out of the capture itself.
        EXPECT_EQ(r.offset_x, 16);
        EXPECT_TRUE(gktest::matches_golden("zorva/capture-vdp1-direct-colour",
                                           rgba_image(picture.data())));
    }
}

// Preview writes the sprite's colours as they are; blend mixes them with the picture when the
// priority condition holds. Texel values 1 and 2 are added to bank 0x100, which makes them colours
// 0x101 and 0x102. With the offset of 10 the sprite starts at column 14, and the flip puts texel 0
// at 14 + 7 = 21 and texel 1 at 20.
TEST(ZorvaVdp1Replay, Mode0PreviewAndBlend) {
    // An 8 x 2 bank sprite (colour bank 0x100, end codes off), mirrored
    // left to right: its first texel (white) lands at the right end.
    std::string vram(0x80000, '\0');
    ZorvaVdp1CommandWords c;
    c.control = 0x10;  // normal sprite, horizontal flip
    c.pmod = 0x80;
    c.colr = 0x0100;
    c.srca = 0x1000 / 8;
    c.size = 1 << 8 | 2;
    c.xa = 4;
    c.ya = 6;
    gktest::zorva_put_vdp1_command(&vram, 0x100, c);
    vram[0x1000] = 0x12;  // texels 1, 2, then 0 (clear)
    std::string cram(0x1000, '\0');
    gktest::zorva_put_vdp1_word(&cram, 2 * 0x101, 0x7FFF);
    gktest::zorva_put_vdp1_word(&cram, 2 * 0x102, 0x001F);
    // Little-endian registers: sprite type 6, colour calculation when the
    // priority equals 5 (SPCTL), on for sprites (CCCTL bit 6), sprite
    // register 0 of priority 5 and ratio byte 15 (half and half).
    std::string regs(264, '\0');
    // Read by hex digit, the low 6 is the sprite type, the 5 the priority to compare with and the
    // top 1 the "equals" condition. The last check turns that top digit into 3.
    gktest::zorva_put_vdp1_word(&regs, 0xE0, 0x1536);
    gktest::zorva_put_vdp1_word(&regs, 0xEC, 0x0040);
    regs[0xF0] = 5;
    regs[0x100] = 15;
    // Borrows the buffers of cram and regs, so later writes into regs are seen through this same
    // context.
    const ZorvaVdp2Capture context{u8(cram), cram.size(), u8(regs), regs.size(), 1};
    const uint8_t *command = u8(vram) + 0x100;
    std::vector<uint32_t> picture(ZORVA_CAPTURE_PICTURE_PIXELS, 0xFF000000u);
    uint32_t drawn = 0;
    ASSERT_EQ(zorva_v1_vdp1_capture_preview_mode0_normal(picture.data(), command, 32, u8(vram),
                                                         vram.size(), &context, 10, 0, 319, 223,
                                                         &drawn),
              1);
    EXPECT_EQ(drawn, 2u);
    // Widening is a plain multiplication by 8, so 31 becomes 0xF8 here, not 0xFF as in
    // bgr555_to_rgba.
    EXPECT_EQ(picture[6 * 320 + 14 + 7], 0xFFF8F8F8u);  // white, widened by eight
    EXPECT_EQ(picture[6 * 320 + 14 + 6], 0xFFF80000u);
    EXPECT_EQ(picture[6 * 320 + 14], 0xFF000000u);
    // Back to black first, or the blend would mix with the sprite the preview has just drawn.
    std::fill(picture.begin(), picture.end(), 0xFF000000u);
    ASSERT_EQ(zorva_v1_vdp1_capture_blend_mode0_normal(picture.data(), command, 32, u8(vram),
                                                       vram.size(), &context, 10, 0, 319, 223,
                                                       &drawn),
              1);
    // Half of 0xF8 over half of black: 248 / 2 = 124 = 0x7C.
    EXPECT_EQ(picture[6 * 320 + 14 + 7], 0xFF7C7C7Cu);
    // A priority other than 5: no blend. A clip left of the sprite: nothing.
    regs[0xF0] = 4;
    std::fill(picture.begin(), picture.end(), 0xFF000000u);
    ASSERT_EQ(zorva_v1_vdp1_capture_blend_mode0_normal(picture.data(), command, 32, u8(vram),
                                                       vram.size(), &context, 10, 0, 319, 223,
                                                       &drawn),
              1);
    EXPECT_EQ(picture[6 * 320 + 14 + 7], 0xFFF8F8F8u);
    ASSERT_EQ(zorva_v1_vdp1_capture_preview_mode0_normal(picture.data(), command, 32, u8(vram),
                                                         vram.size(), &context, 10, 0, 13, 223,
                                                         &drawn),
              1);
    // Column 13 is the last one allowed and the sprite begins at 14. A sprite clipped away
    // entirely is still a success, with a count of 0.
    EXPECT_EQ(drawn, 0u);
    // The blend refuses a context whose condition word is 3.
    gktest::zorva_put_vdp1_word(&regs, 0xE0, 0x3536);
    EXPECT_EQ(zorva_v1_vdp1_capture_blend_mode0_normal(picture.data(), command, 32, u8(vram),
                                                       vram.size(), &context, 10, 0, 319, 223,
                                                       &drawn),
              0);
}

// Takes every mode-1 command, with references copied from VRAM and bank 16.
struct Resolver {
    // A deque keeps its elements in place as it grows, so reference pointers handed out earlier
    // stay valid. The Resolver must outlive the replay and any entry it has filled.
    std::deque<std::string> copies;
    // Static so that it can be passed as a plain function pointer; the object arrives through
    // data. It fills in only the references and the bank, and returns 1 to take the command.
    static int resolve(const uint8_t *vram, size_t, const uint8_t *, size_t,
                       const ZorvaVdp1Command *parsed, uint32_t, ZorvaV1Vdp1CaptureEntry *entry,
                       void *data) {
        Resolver *self = static_cast<Resolver *>(data);
        const std::string texture((const char *)vram + parsed->source_offset, parsed->byte_size);
        // The low two bits of the colour word are dropped, so a table starts on a multiple of 32
        // bytes: 0x200 and 0x203 both give byte 0x1000.
        const std::string lookup((const char *)vram + (parsed->colour & ~3u) * 8, 32);
        self->copies.push_back(gktest::zorva_swap_words(texture));
        entry->reference_texture = u8(self->copies.back());
        entry->reference_texture_size = texture.size();
        self->copies.push_back(gktest::zorva_swap_words(lookup));
        entry->reference_lookup = u8(self->copies.back());
        entry->reference_lookup_size = 32;
        entry->references = 1;
        entry->bank = 16;
        return 1;
    }
};

// First the replay finds its commands by following the list in VRAM, then it is handed their
// addresses. Both ways must take the three sprites and fill the frame buffer identically, byte for
// byte.
TEST(ZorvaVdp1Replay, WritersCommandListMatchesItsGolden) {
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    Resolver resolver;
    ZorvaV1Vdp1ReplayRequest q{};
    q.vram = u8(scene.vram);
    q.vram_size = scene.vram.size();
    q.copr = scene.copr;
    q.resolver = &Resolver::resolve;
    q.resolver_data = &resolver;
    q.clip_override = 1;
    // Last column and row of the 320 x 224 screen, so the clip cuts nothing that is visible.
    q.clip_x = 319;
    q.clip_y = 223;
    auto fb = cleared_fb();
    ZorvaV1Vdp1ReplayResult r;
    ASSERT_EQ(zorva_v1_vdp1_capture_replay_vram_sequence(fb.get(), &q, &r), 1);
    EXPECT_EQ(r.taken, 3u);
    EXPECT_EQ(r.composite.count, 3u);
    EXPECT_EQ(r.composite.clean, 1u);
    EXPECT_GT(r.composite.drawn_pixels, 2000u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-vdp1-list", fb_image(*fb)));
    // The same list given explicitly draws the same picture.
    auto again = cleared_fb();
    q.addresses = scene.list.data();
    q.address_count = (uint32_t)scene.list.size();
    ASSERT_EQ(zorva_v1_vdp1_capture_replay_vram_sequence(again.get(), &q, &r), 1);
    EXPECT_TRUE(same_fb(*fb, *again));
}

TEST(ZorvaVdp1Replay, TextureCountMustMatchDrawingUnlessOthersAccepted) {
    gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    // The unused command the jump passed over turned into a polygon on the
    // list's path: a drawing command that is no texture command.
    ZorvaVdp1CommandWords polygon;
    // 4 makes it a polygon and 0x1000 makes the list go on at link, here byte 0x200 stored as
    // 0x40.
    polygon.control = 0x1000 | 4;
    polygon.link = 0x200 / 8;
    gktest::zorva_put_vdp1_command(&scene.vram, 0xA0, polygon);
    Resolver resolver;
    ZorvaV1Vdp1ReplayRequest q{};
    q.vram = u8(scene.vram);
    q.vram_size = scene.vram.size();
    q.resolver = &Resolver::resolve;
    q.resolver_data = &resolver;
    auto fb = cleared_fb();
    auto before = cleared_fb();
    ZorvaV1Vdp1ReplayResult r;
    EXPECT_EQ(zorva_v1_vdp1_capture_replay_vram_sequence(fb.get(), &q, &r), 0);
    // Three sprites and the polygon. Four drawing commands against three texture commands is the
    // mismatch that refuses the list.
    EXPECT_EQ(r.sequence.drawing_count, 4u);
    EXPECT_TRUE(same_fb(*fb, *before));
    q.accept_other = 1;
    ASSERT_EQ(zorva_v1_vdp1_capture_replay_vram_sequence(fb.get(), &q, &r), 1);
    EXPECT_EQ(r.taken, 3u);
    // Larger than the one polygon, because commands that draw nothing are counted as skipped too.
    EXPECT_EQ(r.skipped, 7u);
}

// The first entry is good and the second has a reference that differs. The list is all or nothing:
// the result still reports the 16 pixels of the first entry, yet the frame buffer shows none of
// them.
TEST(ZorvaVdp1Replay, ListFailureLeavesTheFrameBufferAsItWas) {
    const std::vector<uint8_t> codes = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1};
    Sprite first(codes, 0, 10, 10), second(codes, 0, 10, 10);
    second.reference_texture[0] ^= 1;
    // The entries are copies, but their pointers still lead into first and second, so both sprites
    // must stay alive for all the calls below.
    ZorvaV1Vdp1CaptureEntry entries[2] = {first.entry, second.entry};
    entries[1].reference_texture = u8(second.reference_texture);
    ZorvaV1Vdp1CompositeSequenceRequest q{};
    q.entries = entries;
    q.count = 2;
    q.enable_a = q.enable_b = q.enable_c = q.enable_d = q.enable_e = 1;
    auto fb = cleared_fb();
    auto before = cleared_fb();
    ZorvaV1Vdp1CompositeSequenceResult r;
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1_sequence(fb.get(), &q, &r), 0);
    EXPECT_EQ(r.drawn_pixels, 16u);  // the sums so far
    EXPECT_TRUE(same_fb(*fb, *before));
    // Tolerated when the failing entry allows degeneracy.
    entries[1].degenerate_allowed = 1;
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1_sequence(fb.get(), &q, &r), 1);
    EXPECT_EQ(r.tolerated, 1u);
    // The failing entry is passed over and the first one stays drawn: code 1 in bank 32 is index
    // 33.
    EXPECT_EQ(fb->colour[10 * 320 + 10], 32 + 1);
    // An entry at other offsets than expected is not accepted.
    entries[1].degenerate_allowed = 0;
    // Both sprites have the same codes, so the first one's reference makes this entry valid again.
    // That leaves the expected offset, 1 against the entries' 0, as the only cause of refusal.
    entries[1].reference_texture = u8(first.reference_texture);
    q.expected_x = 1;
    auto fresh = cleared_fb();
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1_sequence(fresh.get(), &q, &r), 0);
    EXPECT_TRUE(same_fb(*fresh, *before));
}

TEST(ZorvaVdp1Replay, RgbaSequenceShadesEachEntry) {
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    // Eight entries of four words each. Sprite i uses entry i + 1; the shades leave the first
    // sprite unchanged, add 15 to the second and take 16 from the third.
    std::string table(64, '\0');
    const uint16_t shades[3] = {0x4210, 0x7FFF, 0x0000};
    for (int e = 0; e < 3; ++e)
        for (int w = 0; w < 4; ++w) gktest::zorva_put_vdp1_word(&table, 8 * (e + 1) + 2 * w, shades[e]);
    std::vector<std::string> commands;
    Resolver resolver;
    std::vector<ZorvaV1Vdp1CaptureEntry> entries(3);
    for (int i = 0; i < 3; ++i) {
        std::string command = scene.vram.substr(scene.sprites[i], 32);
        command[4] |= 4;  // Gouraud on
        // The word at byte 28 picks the Gouraud entry in units of 8 bytes, so value 1 reads the
        // table from byte 8.
        gktest::zorva_put_vdp1_word(&command, 28, (uint16_t)(i + 1));
        commands.push_back(command);
    }
    // A separate loop, because adding to commands may move its strings. Pointers into them are
    // taken only once the vector is complete.
    for (int i = 0; i < 3; ++i) {
        ZorvaVdp1Command parsed;
        // Returns 0 for success, the opposite of the replay calls in these tests.
        ASSERT_EQ(zorva_v1_vdp1_texture_command_parse(u8(commands[i]), 32, &parsed), 0);
        ZorvaV1Vdp1CaptureEntry &e = entries[i];
        Resolver::resolve(u8(scene.vram), scene.vram.size(), nullptr, 0, &parsed, 0, &e, &resolver);
        e.command = u8(commands[i]);
        e.command_size = 32;
        e.texture = u8(scene.vram) + scene.texture;
        e.texture_size = scene.texture_size;
        e.lookup = u8(scene.vram) + scene.lookup;
        e.lookup_size = 32;
        e.offset_x = 16;
        e.offset_y = 8;
    }
    // Keys must rise and stay below order_bound; gaps such as 2 to 5 are allowed.
    const uint32_t keys[3] = {1, 2, 5};
    ZorvaV1Vdp1RgbaSequenceRequest q{};
    q.entries = entries.data();
    q.order_keys = keys;
    q.count = 3;
    q.order_bound = 6;
    q.offset_x = 16;
    q.offset_y = 8;
    q.gouraud_table = u8(table);
    q.gouraud_table_size = table.size();
    std::vector<uint32_t> picture(ZORVA_CAPTURE_PICTURE_PIXELS, 0xFF202020u);
    ZorvaV1Vdp1CompositeSequenceResult r;
    ASSERT_EQ(zorva_v1_vdp1_capture_composite_mode1_rgba_sequence(picture.data(), &q, &r), 1);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-vdp1-gouraud", rgba_image(picture.data())));
    // Keys out of order, or a Gouraud entry of unequal words: refused whole.
    const std::vector<uint32_t> before = picture;
    const uint32_t unordered[3] = {1, 5, 2};
    q.order_keys = unordered;
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1_rgba_sequence(picture.data(), &q, &r), 0);
    // The good keys go back first, so the next refusal can only come from the table.
    q.order_keys = keys;
    // Byte 30 is the last word of entry 3, used by the third sprite. Its four words are no longer
    // equal, so the shading is not uniform, and the two good sprites before it are not drawn
    // either.
    gktest::zorva_put_vdp1_word(&table, 8 * 3 + 6, 0x0001);
    EXPECT_EQ(zorva_v1_vdp1_capture_composite_mode1_rgba_sequence(picture.data(), &q, &r), 0);
    EXPECT_EQ(picture, before);
}

// One scene is stored in both container kinds, the second with swapped VRAM words, and the two
// replays must leave identical frame buffers.
TEST(ZorvaVdp1Replay, RuntimeFramesOfBothContainersReplayAlike) {
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    std::unique_ptr<ZorvaFramebuffer> pictures[2];
    for (bool mednafen : {false, true}) {
        gktest::ZorvaCaptureFrameParts frame;
        frame.state = gktest::zorva_capture_state(scene.copr);
        frame.vdp1 = gktest::zorva_vdp1_block(mednafen ? gktest::zorva_swap_words(scene.vram)
                                                       : scene.vram);
        const std::string capture = gktest::zorva_capture_container(mednafen, {frame});
        Resolver resolver;
        auto fb = cleared_fb();
        ZorvaV1SaturnRuntimeCaptureFrame f;
        ZorvaV1Vdp1ReplayResult r;
        ASSERT_EQ(zorva_v1_vdp1_capture_replay_runtime_frame(fb.get(), u8(capture), capture.size(),
                                                             0, &Resolver::resolve, &resolver, &f,
                                                             &r),
                  1)
            << mednafen;
        EXPECT_EQ(f.mednafen, mednafen ? 1u : 0u);
        EXPECT_EQ(r.taken, 3u);
        // The material wrapper stops at the first sprite it composites.
        auto one = cleared_fb();
        ZorvaV1Vdp1CommandSequence s;
        ZorvaV1Vdp1CompositeResult c;
        uint32_t address = 0;
        ASSERT_EQ(zorva_v1_vdp1_capture_replay_runtime_frame_mode1_material(
                      one.get(), u8(capture), capture.size(), 0, &Resolver::resolve, &resolver,
                      &f, &s, &c, &address),
                  1);
        // Reports where the composited command sits in VRAM, here the first sprite of the writer's
        // list.
        EXPECT_EQ(address, scene.sprites[0]);
        // Kept past the loop, with false and true serving as indexes 0 and 1, for the comparison
        // at the end.
        pictures[mednafen] = std::move(fb);
    }
    EXPECT_TRUE(same_fb(*pictures[0], *pictures[1]));
}

}  // namespace
