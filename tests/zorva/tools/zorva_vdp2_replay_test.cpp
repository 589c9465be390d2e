// The VDP2 capture composites and decodes, and the viewport replays that
// run them with the VDP1 replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_runtime_capture.h"
#include "zorva/formats/zorva_ui.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "zorva/tools/zorva_vdp2_replay.h"
#include "zorva/view/zorva_viewport.h"

namespace {

// The pointer borrows the string's buffer, so the string must outlive each request that holds it
// and must not be resized in between. That is why the tests keep their bytes in named strings or
// fixture members rather than passing temporaries.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Two fresh buffers have to compare equal byte for byte, because the refusal tests hold a second
// one as the picture from before the call. The init and clear calls have to set whatever same_fb
// compares, as this allocation need not zero a plain struct.
std::unique_ptr<ZorvaFramebuffer> cleared_fb() {
    std::unique_ptr<ZorvaFramebuffer> fb(new ZorvaFramebuffer);
    zorva_fb_init(fb.get());
    zorva_fb_clear(fb.get());
    return fb;
}

// Comparing the whole struct covers the palette and the other fields as well as the pixels, so a
// refused call that loaded colours but drew nothing would still be caught.
bool same_fb(const ZorvaFramebuffer &a, const ZorvaFramebuffer &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The palette words carry red in bits 16-23, green in bits 8-15 and blue in bits 0-7; the top byte
// is dropped. An entry of 0xFFFF00FF becomes the bytes 255, 0, 255.
gktest::Image fb_image(const ZorvaFramebuffer &fb) {
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i) {
        rgb[3 * i] = (uint8_t)(fb.palette[i] >> 16);
        rgb[3 * i + 1] = (uint8_t)(fb.palette[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)fb.palette[i];
    }
    return gktest::Image::indexed(320, 224, fb.colour, rgb, 256);
}

// The viewport comes from calloc, so the smart pointer has to release it with free; the default
// deleter would call delete on memory that new did not provide.
struct ViewportFree {
    void operator()(ZorvaViewport *v) const { std::free(v); }
};
using ViewportPtr = std::unique_ptr<ZorvaViewport, ViewportFree>;

// calloc starts the capture_replays slots at zero, so a test can tell a slot that a replay filled
// from one it left alone. The zeroing matters because zorva_viewport_init is expected to leave
// that area as it finds it.
ViewportPtr new_viewport() {
    ViewportPtr v(static_cast<ZorvaViewport *>(std::calloc(1, sizeof(ZorvaViewport))));
    zorva_viewport_init(v.get());
    zorva_fb_clear(&v->picture);
    return v;
}

// Builds 2048 big-endian colour words whose low ten bits equal the index modulo 1024, so no two
// entries within the first 1024 are alike and a wrong index shows up as a wrong colour. Entry 33
// has red 1, green 1 and blue 231 % 32 = 7, giving 0x1C21, stored as 0x1C then 0x21.
std::string cram_ramp() {
    std::string cram(0x1000, '\0');
    for (int i = 0; i < 2048; ++i) {
        const uint16_t c = (uint16_t)((i % 32) | ((i / 32) % 32) << 5 | ((i * 7) % 32) << 10);
        cram[2 * i] = (char)(c >> 8);
        cram[2 * i + 1] = (char)c;
    }
    return cram;
}

// Order 0 takes the byte order from the block itself: whichever half of word 0 holds the 0x80 byte
// decides how the other registers are read. Orders 1 and 2 force big-endian and little-endian,
// whatever the block holds.
TEST(ZorvaVdp2Replay, RegisterOrder) {
    std::string block(512, '\0');
    block[0] = (char)0x80;
    block[0x20] = 0x00;
    block[0x21] = 0x01;
    EXPECT_EQ(read_register16_ordered(u8(block), 0x00, 0), 0x8000);
    EXPECT_EQ(read_register16_ordered(u8(block), 0x20, 0), 0x0001);
    // The bytes at 0x20 are 00 01, so forcing little-endian turns the 0x0001 of the previous check
    // into 0x0100.
    EXPECT_EQ(read_register16_ordered(u8(block), 0x20, 2), 0x0100);
    std::string little(512, '\0');
    little[1] = (char)0x80;
    EXPECT_EQ(read_register16_ordered(u8(little), 0x00, 0), 0x8000);
    // Forcing big-endian on the little-endian block gives 0x0080, which shows that an explicit
    // order overrides the detection.
    EXPECT_EQ(read_register16_ordered(u8(little), 0x00, 1), 0x0080);
    const uint8_t entry[2] = {0x7C, 0x1F};  // blue and red full, green 0
    EXPECT_EQ(cram_to_rgba_ordered(entry, 1), 0xFFFF00FFu);
    // Order 2 reads the same two bytes low byte first, as 0x1F7C. palette_to_rgba takes no order
    // argument and is expected to read them that way too.
    EXPECT_EQ(cram_to_rgba_ordered(entry, 2), bgr555_to_rgba(0x1F7C));
    EXPECT_EQ(palette_to_rgba(entry), bgr555_to_rgba(0x1F7C));
}

// NBG1 as a 512 x 256 256-colour bitmap, its slice, CRAM and references.
struct BitmapFixture {
    // Register 0x28 holds 0x1200: bit 12 selects 256 colours for NBG1 and bit 9 makes it a bitmap.
    // The final true asks for big-endian words, which the spoil cases depend on when they patch
    // single bytes.
    std::string registers = gktest::zorva_vdp2_registers(
        {{0x00, 0x8000}, {0x20, 0x0002}, {0x28, 0x1200}}, true);
    std::string bitmap = std::string(0x20000, '\0');
    std::string cram = cram_ramp();
    std::string reference_bitmap, reference_cram;
    ZorvaV1Vdp2BitmapCompositeRequest q{};
    BitmapFixture() {
        // Blocks of 8 x 8 pixels whose block coordinates add up to a multiple of 4 are code 0, the
        // transparent one; the rest run from 1 to 255 and never reach 0. At (17, 9) the block sum
        // is 2 + 1 = 3, so the code is 26 + 1 = 27.
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < 512; ++x)
                bitmap[y * 512 + x] = (char)((x / 8 + y / 8) % 4 ? (x + y) % 255 + 1 : 0);
        // The references are separate copies, so a case can change the live bitmap or colour RAM
        // and leave its reference as it was.
        reference_bitmap = bitmap;
        // 512 bytes are 256 entries, all that an eight-bit pixel can select; the rest of the
        // colour RAM has no reference.
        reference_cram = cram.substr(0, 512);
        // The request points into this object's own strings. A copied fixture would still refer to
        // the original's buffers, so each test builds its own and edits the strings in place
        // without changing their length.
        q.vram_bitmap = u8(bitmap);
        q.vram_bitmap_size = bitmap.size();
        q.cram = u8(cram);
        q.cram_size = cram.size();
        q.registers = u8(registers);
        q.register_size = registers.size();
        q.reference_bitmap = u8(reference_bitmap);
        q.reference_bitmap_size = reference_bitmap.size();
        q.reference_cram = u8(reference_cram);
        q.reference_cram_size = 512;
        q.enable_a = q.enable_b = q.enable_c = 1;
        // The 200 x 100 window fits both sides: source columns 16-215 of 512 and rows 8-107 of
        // 256, destination columns 10-209 of 320 and rows 20-119 of 224.
        q.source_x = 16;
        q.source_y = 8;
        q.destination_x = 10;
        q.destination_y = 20;
        q.width = 200;
        q.height = 100;
    }
};

TEST(ZorvaVdp2Replay, BitmapComposesOnlyWhatEqualsItsReference) {
    BitmapFixture f;
    auto fb = cleared_fb();
    ZorvaV1Vdp2BitmapComposite r;
    ASSERT_EQ(zorva_v1_vdp2_capture_composite_nbg1_bitmap(fb.get(), &f.q, &r), 1);
    // Each pixel of the window counts either as drawn or as transparent, so the two counts must
    // add up to its 20000 pixels.
    EXPECT_EQ(r.drawn_count + r.transparent_count, 200u * 100u);
    // The screen pixel one step inside the destination, (11, 21), takes the source pixel one step
    // inside the source, (17, 9). It is an opaque one, code 27, so it cannot be mistaken for a
    // cleared pixel.
    EXPECT_EQ(fb->colour[21 * 320 + 11], (uint8_t)f.bitmap[9 * 512 + 17]);
    // Entry 5 lies at bytes 10 and 11 of the colour RAM, read big-endian like the registers.
    EXPECT_EQ(fb->palette[5], cram_to_rgba_ordered(u8(f.cram) + 10, 1));
    // The lambdas capture nothing and so convert to plain function pointers. The slice case flips
    // the very last byte, pixel (511, 255), far outside the drawn window, which shows that the
    // whole slice is compared and not just the part that is drawn. Byte 511 is likewise the last
    // colour RAM byte with a reference.
    struct Case {
        const char *what;
        void (*spoil)(BitmapFixture *);
    } cases[] = {
        {"slice differs in one byte", [](BitmapFixture *g) { g->bitmap[0x1FFFF] ^= 1; }},
        {"colour RAM differs", [](BitmapFixture *g) { g->cram[511] ^= 1; }},
        {"NBG1 off", [](BitmapFixture *g) { g->registers[0x21] = 0; }},
        {"tile mode", [](BitmapFixture *g) { g->registers[0x28] = 0x10; }},
        {"source past the bitmap", [](BitmapFixture *g) { g->q.source_x = 400; }},
        {"destination past the screen", [](BitmapFixture *g) { g->q.destination_y = 200; }},
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps one spoiled input from causing the next refusal.
        BitmapFixture g;
        c.spoil(&g);
        auto untouched = cleared_fb();
        auto before = cleared_fb();
        EXPECT_EQ(zorva_v1_vdp2_capture_composite_nbg1_bitmap(untouched.get(), &g.q, &r), 0)
            << c.what;
        // r still holds the earlier successful result on the first pass, so the zero also proves
        // that a refusal rewrites the result rather than leaving it stale.
        EXPECT_EQ(r.drawn, 0u);
        EXPECT_TRUE(same_fb(*untouched, *before)) << c.what;
    }
}

// A 4 x 2 cell NBG1 tile map of 16-colour characters.
struct TilemapFixture {
    // Register 0x28 is left unset, which means tiles of 16 colours; a test that wants 256 colours
    // sets bit 12 itself.
    std::string registers =
        gktest::zorva_vdp2_registers({{0x00, 0x8000}, {0x20, 0x0002}}, true);
    // Each of the eight names takes two 16-bit words, and each character takes 32 bytes: 8 x 8
    // pixels of four bits.
    std::string names = std::string(4 * 2 * 4, '\0');
    std::string characters = std::string(4 * 32, '\0');
    std::string cram = cram_ramp();
    ZorvaV1Vdp2TilemapCompositeRequest q{};
    TilemapFixture() {
        // Both nibbles of a byte hold the same value between 1 and 15, so no pixel is transparent.
        // Character 0 starts with 0x11 and character 1 with 0x22.
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t p = 0; p < 32; ++p) characters[c * 32 + p] = (char)(0x11 * ((c + p) % 15 + 1));
        // Cell i uses palette i and character i % 4, so neighbouring cells differ in both.
        for (uint32_t i = 0; i < 8; ++i) set_name(i, (uint16_t)i, (uint16_t)(i % 4));
        q.names_size = names.size();
        q.characters_size = characters.size();
        q.cram_size = cram.size();
        q.register_size = registers.size();
        q.reference_names_size = names.size();
        q.reference_characters_size = characters.size();
        q.reference_cram_size = cram.size();
        q.map_width = 4;
        q.map_height = 2;
        q.destination_x = 100;
        q.destination_y = 50;
        q.enable_a = q.enable_b = q.enable_c = 1;
        q.order = 1;
    }
    // Writes one name big-endian, matching order 1 in the request. word0 holds the flip bits at
    // the top and the palette number at the bottom; the second word is the character number.
    void set_name(uint32_t i, uint16_t word0, uint16_t character) {
        names[4 * i] = (char)(word0 >> 8);
        names[4 * i + 1] = (char)word0;
        names[4 * i + 2] = (char)(character >> 8);
        names[4 * i + 3] = (char)character;
    }
    // Call this after the last edit: assigning a longer character string may move its buffer, and
    // the pointers and lengths are taken afresh here. The references point at the very same bytes,
    // so the comparison cannot fail and a refusal must come from another rule.
    const ZorvaV1Vdp2TilemapCompositeRequest *request() {
        q.names = q.reference_names = u8(names);
        q.characters = q.reference_characters = u8(characters);
        q.cram = q.reference_cram = u8(cram);
        q.registers = u8(registers);
        q.names_size = q.reference_names_size = names.size();
        q.characters_size = q.reference_characters_size = characters.size();
        return &q;
    }
};

TEST(ZorvaVdp2Replay, TilemapPaletteNumbers) {
    TilemapFixture f;
    // Cell 1 covers screen columns 108-115 from row 50, as the map starts at (100, 50).
    f.set_name(1, 0x000F, 0);  // palette 0x0F: entries 240-255
    // 0xC003 is the two flip bits over palette 3, whose entries start at 0x30. Cell 2 covers
    // columns 116-123 and rows 50-57, so its far corner shows character 1's first nibble, 2, as
    // 0x32.
    f.set_name(2, 0xC003, 1);  // both flips
    auto fb = cleared_fb();
    ZorvaV1Vdp2TilemapComposite r;
    ASSERT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(fb.get(), f.request(), &r), 1);
    EXPECT_EQ(r.cells_drawn, 8u);
    EXPECT_EQ(r.bits_per_pixel, 4u);
    // Cell 1's first pixel: character 0's high nibble 1, palette 0xF0.
    EXPECT_EQ(fb->colour[50 * 320 + 108], 0xF0 + 1);
    // Character 0 contains the nibbles 1 to 15, so this cell reaches 0xF0 + 15 = 255, the last
    // index a byte can hold. An index that wrapped round would fall below 0xF0.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_GE(fb->colour[(50 + y) * 320 + 108 + x], 0xF0);
    // Cell 2 mirrored both ways: its last pixel is character 1's first.
    EXPECT_EQ(fb->colour[57 * 320 + 123], 0x30 + ((uint8_t)f.characters[32] >> 4));
    // Palette 0x10 in the last cell: refused, and nothing written before it.
    TilemapFixture g;
    // Palette 0x10 would start at entry 256, which an eight-bit pixel cannot name. Putting it in
    // the last cell means that a composite which checked while drawing would already have changed
    // the buffer.
    g.set_name(7, 0x0010, 0);
    auto untouched = cleared_fb();
    auto before = cleared_fb();
    EXPECT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(untouched.get(), g.request(), &r), 0);
    EXPECT_TRUE(same_fb(*untouched, *before));
    // 256 colours: any palette bit left after the mask is refused.
    TilemapFixture w;
    // The registers are big-endian, so byte 0x28 is the high half of the word and 0x10 in it is
    // bit 12.
    w.registers[0x28] = 0x10;  // CHCTLA bit 12
    // A 256-colour cell takes 64 bytes, twice as many as before, so the string grows and request()
    // has to take its pointer and length again.
    w.characters.assign(4 * 64, '\x05');
    w.set_name(0, 0x0010, 0);
    EXPECT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(untouched.get(), w.request(), &r), 0);
    // Cells 1 to 7 still carry palettes 1 to 7 from the fixture, so this success shows that the
    // low three palette bits do not count in 256 colours, while bit 4 above did.
    w.set_name(0, 0x0001, 0);  // masked away
    EXPECT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(untouched.get(), w.request(), &r), 1);
    EXPECT_EQ(r.bits_per_pixel, 8u);
    // A character past the reference characters: refused.
    TilemapFixture c;
    // Character 4 would start at byte 128, exactly where the fixture's four characters end.
    c.set_name(3, 0, 4);
    EXPECT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(untouched.get(), c.request(), &r), 0);
}

// Decodes the picture with the UI decoder first and hands that output to the composite as its
// reference, so the composite has to arrive at the same pixels and palette from the file on its
// own.
TEST(ZorvaVdp2Replay, StabgComposesTheSyntheticPicture) {
    const std::string stabg = gktest::zorva_stabg_bin();
    std::vector<uint8_t> picture(320 * 168);
    uint8_t palette[512];
    ZorvaStmpMapResult map;
    // The decoder reports success as 0, unlike the composites and replays in these tests, which
    // return 1.
    ASSERT_EQ(zorva_ui_stabg_decode_first_map(u8(stabg), stabg.size(), picture.data(),
                                              picture.size(), palette, &map),
              0);
    ZorvaV1StabgCompositeRequest q{};
    q.file = u8(stabg);
    q.file_size = stabg.size();
    q.reference_picture = picture.data();
    q.reference_stride = 320;
    q.reference_size = picture.size();
    q.reference_palette = palette;
    q.reference_palette_size = 512;
    // 56 + 168 = 224, so the picture ends exactly at the bottom of the screen and one row further
    // down no longer fits.
    q.destination_y = 56;
    q.enable_a = q.enable_b = q.enable_c = 1;
    auto fb = cleared_fb();
    ZorvaV1StabgComposite r;
    ASSERT_EQ(zorva_v1_stabg_capture_composite(fb.get(), &q, &r), 1);
    EXPECT_EQ(r.drawn_count + r.transparent_count, 320u * 168u);
    EXPECT_EQ(r.width, 320u);
    // The palette's digest is the capture tools' own, like every digest
    // they compare.
    EXPECT_EQ(r.palette_digest, zorva_v1_tools_fnv1a64(palette, 512));
    // Palette entries are two bytes each, so entry 1 starts at byte 2.
    EXPECT_EQ(fb->palette[1], palette_to_rgba(palette + 2));
    // One pixel of the last row differs: the fixed result words.
    picture[167 * 320 + 319] ^= 1;
    auto untouched = cleared_fb();
    auto before = cleared_fb();
    EXPECT_EQ(zorva_v1_stabg_capture_composite(untouched.get(), &q, &r), 0);
    // The nine words a refused comparison is expected to leave. They differ from those of a
    // refused placement, so a caller can tell the two apart although both return 0.
    const uint32_t fixed[9] = {0, 1, 1, 1, 1, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(r.ones, fixed, sizeof fixed), 0);
    EXPECT_EQ(r.drawn_count, 0u);
    EXPECT_EQ(r.palette_digest, 0u);
    EXPECT_TRUE(same_fb(*untouched, *before));
    // Any other refusal sets the second word alone.
    picture[167 * 320 + 319] ^= 1;
    // The second XOR has put the reference pixel back, so the row that now falls off the screen is
    // the one reason left to refuse.
    q.destination_y = 57;
    EXPECT_EQ(zorva_v1_stabg_capture_composite(untouched.get(), &q, &r), 0);
    EXPECT_EQ(r.ones[0], 0u);
    EXPECT_EQ(r.ones[1], 1u);
    EXPECT_EQ(r.ones[2], 0u);
}

// Checks two failures at different depths: a request with both layers is turned away before
// anything runs, while a list that fails over a finished layer needs the picture put back.
TEST(ZorvaVdp2Replay, CompositionNamingTwoLayersTouchesNothing) {
    BitmapFixture bitmap;
    TilemapFixture tiles;
    ZorvaV1Vdp1CompositeSequenceRequest vdp1{};
    ZorvaV1Vdp12CompositionRequest q{};
    q.bitmap = &bitmap.q;
    q.tilemap = tiles.request();
    q.vdp1 = &vdp1;
    q.tilemap_selector = 1;
    q.vdp1_over = 1;
    q.enable = 1;
    ViewportPtr v = new_viewport();
    ViewportPtr before = new_viewport();
    EXPECT_EQ(zorva_viewport_replay_vdp12_capture_composition(v.get(), &q), 0);
    EXPECT_TRUE(same_fb(v->picture, before->picture));
    // The composition slot must be all zero too, so a request refused this early leaves no partial
    // result to read.
    const ZorvaV1Vdp12Composition zero{};
    EXPECT_EQ(std::memcmp(&v->capture_replays.composition, &zero, sizeof zero), 0);
    // The tile map alone under a VDP1 list that fails: rolled back.
    q.bitmap = nullptr;
    // One entry with no command bytes at all, under a list whose flags are all set, so that the
    // failure comes from replaying the entry and not from a disabled list.
    vdp1.count = 1;
    vdp1.enable_a = vdp1.enable_b = vdp1.enable_c = vdp1.enable_d = vdp1.enable_e = 1;
    ZorvaV1Vdp1CaptureEntry broken{};
    vdp1.entries = &broken;
    EXPECT_EQ(zorva_viewport_replay_vdp12_capture_composition(v.get(), &q), 0);
    EXPECT_TRUE(same_fb(v->picture, before->picture));
    EXPECT_EQ(v->capture_replays.composition.one_a, 1u);
    EXPECT_EQ(v->capture_replays.composition.one_b, 1u);  // the layer ran, the list over it failed
    // The tile map's own slot still says it drew although its pixels were taken back. The slots
    // record what each step did, not what the picture now shows.
    EXPECT_EQ(v->capture_replays.nbg1_tilemap.drawn, 1u);
}

// Runs five replays on one viewport and checks that each writes its own slot and leaves the
// earlier ones standing, so the order of the steps is part of the test.
TEST(ZorvaVdp2Replay, ViewportKeepsEachReplaysResult) {
    ViewportPtr v = new_viewport();
    // The direct-colour replay draws into the viewport's own RGBA picture
    // and carries its extra word along.
    std::string command(32, '\0'), texture(8 * 1 * 2, '\0');
    gktest::ZorvaVdp1CommandWords c;
    c.control = 2;
    // Colour mode 5 sits in bits 3-5 of pmod and means that the texture holds 16-bit colours, two
    // bytes a pixel. The size word gives a width of 1 x 8 pixels and a height of 1.
    c.pmod = 5 << 3;
    c.size = 1 << 8 | 1;
    c.xb = c.xc = 8;
    c.yc = c.yd = 1;
    gktest::zorva_put_vdp1_command(&command, 0, c);
    for (int i = 0; i < 8; ++i) gktest::zorva_put_vdp1_word(&texture, 2 * i, 0xFFFF);
    ZorvaV1Vdp1CaptureEntry e{};
    e.command = u8(command);
    e.command_size = 32;
    e.texture = u8(texture);
    e.texture_size = texture.size();
    e.offset_x = 3;
    e.offset_y = 2;
    // One word past the 320 x 224 pixels. The marker must still be there after the replay, which
    // rewrites the picture in front of it.
    v->capture_replays.direct_colour_picture[320 * 224] = 0xABCD1234u;
    ASSERT_EQ(zorva_viewport_replay_vdp1_direct_color_capture(v.get(), &e), 1);
    EXPECT_EQ(v->capture_replays.direct_colour.drawn_pixels, 8u);
    // The first of the eight pixels lands at the entry's offset, column 3 of row 2.
    EXPECT_EQ(v->capture_replays.direct_colour_picture[2 * 320 + 3], 0xFFFFFFFFu);
    EXPECT_EQ(v->capture_replays.direct_colour_picture[320 * 224], 0xABCD1234u);
    // The bitmap and tile-map replays keep theirs in their own slots.
    BitmapFixture bitmap;
    EXPECT_EQ(zorva_viewport_replay_vdp2_nbg1_capture(v.get(), &bitmap.q), 1);
    EXPECT_EQ(v->capture_replays.nbg1.width, 200u);
    TilemapFixture tiles;
    EXPECT_EQ(zorva_viewport_replay_vdp2_nbg1_tilemap_capture(v.get(), tiles.request()), 1);
    EXPECT_EQ(v->capture_replays.nbg1_tilemap.map_width, 4u);
    EXPECT_EQ(v->capture_replays.nbg1.width, 200u);
    // The mode-1 replays of one sprite and of a list draw into the
    // viewport's frame buffer, each keeping its result in its own slot.
    std::string sprite(32, '\0'), codes(4, '\x55'), lookup(32, '\0');
    gktest::ZorvaVdp1CommandWords m;
    m.control = 2;
    // Colour mode 1 reads four-bit codes through a table of sixteen colours. The four 0x55 bytes
    // are eight pixels of code 5.
    m.pmod = 1 << 3;
    m.size = 1 << 8 | 1;
    m.xb = m.xc = 8;
    m.yc = m.yd = 1;
    gktest::zorva_put_vdp1_command(&sprite, 0, m);
    // Entry i is blue of strength i, so code 5 must come out as the colour 5 << 10.
    for (uint16_t i = 0; i < 16; ++i) gktest::zorva_put_vdp1_word(&lookup, 2 * i, (uint16_t)(i << 10));
    // The references are the same data with its words swapped. All texture bytes are equal, so the
    // lookup table is what would expose a comparison made in the wrong byte order.
    const std::string swapped_codes = gktest::zorva_swap_words(codes);
    const std::string swapped_lookup = gktest::zorva_swap_words(lookup);
    ZorvaV1Vdp1CaptureEntry s{};
    s.command = u8(sprite);
    s.command_size = 32;
    s.texture = u8(codes);
    s.texture_size = codes.size();
    s.lookup = u8(lookup);
    s.lookup_size = 32;
    s.reference_texture = u8(swapped_codes);
    s.reference_texture_size = swapped_codes.size();
    s.reference_lookup = u8(swapped_lookup);
    s.reference_lookup_size = 32;
    s.references = 1;
    // The sixteen colours go to palette entries 16-31, so a pixel of code 5 is stored as index 21.
    s.bank = 16;
    s.offset_x = 40;
    s.offset_y = 30;
    ASSERT_EQ(zorva_viewport_replay_vdp1_capture(v.get(), &s), 1);
    EXPECT_EQ(v->capture_replays.vdp1.drawn_pixels, 8u);
    EXPECT_EQ(v->picture.colour[30 * 320 + 40], 16 + 5);
    EXPECT_EQ(v->picture.palette[16 + 5], bgr555_to_rgba(5 << 10));
    // The copy shares the first entry's buffers; moving it to row 60 keeps the two sprites apart
    // in the frame buffer.
    ZorvaV1Vdp1CaptureEntry t = s;
    t.offset_y = 60;
    ZorvaV1Vdp1CompositeSequenceRequest list{};
    list.entries = &t;
    list.count = 1;
    list.enable_a = list.enable_b = list.enable_c = list.enable_d = list.enable_e = 1;
    // The expected position must equal the entry's own offset, or the list is refused.
    list.expected_x = 40;
    list.expected_y = 60;
    ASSERT_EQ(zorva_viewport_replay_vdp1_capture_sequence(v.get(), &list), 1);
    EXPECT_EQ(v->capture_replays.vdp1_sequence.drawn_pixels, 8u);
    // Column 47 is the last of the sprite's eight pixels, 40-47.
    EXPECT_EQ(v->picture.colour[60 * 320 + 47], 16 + 5);
    // Still row 30, although the list has since drawn the same sprite at row 60 into its own slot.
    EXPECT_EQ(v->capture_replays.vdp1.offset_y, 30);
    // A list whose entry is not where it is expected draws nothing more.
    list.expected_y = 61;
    // The list points at t, so these edits reach it without setting the list again. The rows agree
    // at 61; the column, 41 against the expected 40, is what no longer matches.
    t.offset_y = 61;
    t.degenerate_allowed = 0;
    t.offset_x = 41;
    // The picture already holds earlier sprites, so the comparison needs a snapshot of it and not
    // a cleared buffer.
    auto held = cleared_fb();
    std::memcpy(held.get(), &v->picture, sizeof *held);
    EXPECT_EQ(zorva_viewport_replay_vdp1_capture_sequence(v.get(), &list), 0);
    EXPECT_TRUE(same_fb(v->picture, *held));

    // A new render leaves the capture-replay area alone.
    zorva_viewport_init(v.get());
    EXPECT_EQ(v->capture_replays.nbg1_tilemap.map_width, 4u);
    EXPECT_EQ(v->capture_replays.direct_colour_picture[2 * 320 + 3], 0xFFFFFFFFu);
}

// Takes every mode-1 command with copied references into bank 16.
int resolve(const uint8_t *vram, size_t, const uint8_t *, size_t, const ZorvaVdp1Command *parsed,
            uint32_t, ZorvaV1Vdp1CaptureEntry *entry, void *data) {
    // data is the test's own vector, which keeps the swapped copies alive after the callback
    // returns, since the entry merely points at them.
    auto *copies = static_cast<std::vector<std::string> *>(data);
    copies->push_back(gktest::zorva_swap_words(
        std::string((const char *)vram + parsed->source_offset, parsed->byte_size)));
    // The colour word gives the lookup table's address in units of 8 bytes, with the low two bits
    // dropped to align it to 32 bytes. A colour of 0x0106 becomes 0x0104, or byte 0x820.
    copies->push_back(gktest::zorva_swap_words(
        std::string((const char *)vram + (parsed->colour & ~3u) * 8, 32)));
    // The pointers are taken after both strings have been added, because a push that makes the
    // vector grow can move the strings already in it.
    entry->reference_texture = u8((*copies)[copies->size() - 2]);
    entry->reference_texture_size = parsed->byte_size;
    entry->reference_lookup = u8(copies->back());
    entry->reference_lookup_size = 32;
    entry->references = 1;
    entry->bank = 16;
    return 1;
}

// A runtime frame: the writer's VDP1 list over an NBG1 tile map of four
// 16-colour characters (palette 4) mapped at VRAM 0x40000, its registers
// and pattern names in either byte order.
std::string tilemap_frame_capture(
    bool big_endian_registers = true,
    const std::vector<std::pair<uint16_t, uint16_t>> &changed_registers = {}) {
    std::string vram(0x80000, '\0');
    // A second set of characters at 0x10000, other pixels, that only a
    // request naming that offset draws.
    for (uint32_t i = 32; i < 5 * 32; ++i) vram[0x10000 + i] = (char)(0x23 + i % 5 * 0x11);
    // Character 0 stays blank and no name uses it. In characters 1 to 4 the top row and left
    // column hold the code c + 8, from 9 to 12, which the inner pixels, 1 to 8, never take, so an
    // edge pixel tells which character it came from. No code is 0, so the map has no transparent
    // pixel.
    for (uint32_t c = 1; c < 5; ++c) {
        for (uint32_t row = 0; row < 8; ++row) {
            for (uint32_t col = 0; col < 8; col += 2) {
                const uint8_t a = (uint8_t)((row == 0 || col == 0) ? c + 8 : (row + col + c) % 8 + 1);
                const uint8_t b = (uint8_t)((row == 0) ? c + 8 : (row * c + col) % 8 + 1);
                vram[c * 32 + row * 4 + col / 2] = (char)(a << 4 | b);
            }
        }
    }
    for (uint32_t cy = 0; cy < 64; ++cy) {
        for (uint32_t cx = 0; cx < 64; ++cx) {
            // The map is one page of 64 x 64 names at four bytes each, 0x4000 bytes in all.
            const size_t at = 0x40000 + 4 * (cy * 64 + cx);
            // Every third diagonal of cells is flipped horizontally by bit 14; palette 4 puts all
            // codes at entries 0x40-0x4F.
            const uint16_t word0 = (uint16_t)(((cx + cy) % 3 == 0 ? 0x4000 : 0) | 4);
            const uint8_t character = (uint8_t)(1 + (cx * 3 + cy) % 4);
            // The names' words in the frame's byte order.
            const int hi = big_endian_registers ? 0 : 1;
            vram[at + hi] = (char)(word0 >> 8);
            vram[at + 1 - hi] = (char)word0;
            vram[at + 2 + 1 - hi] = (char)character;
        }
    }
    // Map number 0x10 counts pages of 0x4000 bytes, which gives the names' address 0x40000.
    // Registers 0x80 and 0x84 scroll NBG1 by 4 across and 2 down.
    std::vector<std::pair<uint16_t, uint16_t>> words = {
        {0x00, 0x8000}, {0x20, 0x0002}, {0x44, 0x0010}, {0x46, 0x0010}, {0x80, 4}, {0x84, 2}};
    // The changes follow the defaults, so that a case such as {0x20, 0x0001} can replace the value
    // given above for the same register.
    words.insert(words.end(), changed_registers.begin(), changed_registers.end());
    const std::string registers = gktest::zorva_vdp2_registers(words, big_endian_registers);
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    gktest::ZorvaCaptureFrameParts frame;
    frame.state = gktest::zorva_capture_state(scene.copr);
    frame.vdp1 = gktest::zorva_vdp1_block(scene.vram);
    frame.vdp2 = gktest::zorva_vdp2_block(registers, vram, cram_ramp());
    return gktest::zorva_capture_container(false, {frame});
}

// A frame's tile map replayed from the slices of its own VDP2 VRAM that the
// request names (the map's first eight names as a 4 x 2 map, the five
// characters at 0x10000) composes exactly what the composite makes of the same
// bytes, the frame's CRAM and its registers in their own byte order; a
// request that reaches past the VRAM, whose references are not those
// bytes, or that lacks a flag or a frame, composes nothing.
TEST(ZorvaVdp2Replay, RuntimeFrameTilemapReplayComposesTheFramesOwnSlices) {
    for (bool big : {true, false}) {
        SCOPED_TRACE(big ? "big-endian registers" : "little-endian registers");
        const std::string capture = tilemap_frame_capture(big);
        ZorvaV1SaturnRuntimeCaptureFrame f;
        ASSERT_EQ(zorva_v1_saturn_runtime_capture_frame(u8(capture), capture.size(), 0, &f), 1);
        ZorvaV1Vdp2RegisterReceipt rr;
        ASSERT_EQ(zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&f, &rr), 1);
        // 32 bytes are the first eight names of the 64-wide map's top row. Read as a 4 x 2 map,
        // names 4 to 7 become its second row.
        const std::string names(reinterpret_cast<const char *>(f.vdp2_vram) + 0x40000, 32);
        const std::string characters(reinterpret_cast<const char *>(f.vdp2_vram) + 0x10000, 5 * 32);
        const std::string cram(reinterpret_cast<const char *>(f.cram), 0x1000);
        // Builds a valid request from scratch each time, so a refusal case changes one thing and
        // nothing carries over to the next. Its pointers refer to the copies above.
        const auto request = [&] {
            ZorvaV1Vdp2RuntimeTilemapRequest q{};
            q.names_offset = 0x40000;
            q.characters_offset = 0x10000;
            q.characters_size = (uint32_t)characters.size();
            q.reference_names = u8(names);
            q.reference_names_size = names.size();
            q.reference_characters = u8(characters);
            q.reference_characters_size = characters.size();
            q.reference_cram = u8(cram);
            q.reference_cram_size = cram.size();
            q.map_width = 4;
            q.map_height = 2;
            q.destination_x = 10;
            q.destination_y = 20;
            q.enable_a = q.enable_b = 1;
            return q;
        };
        ZorvaV1Vdp2RuntimeTilemapRequest q = request();
        auto fb = cleared_fb();
        ZorvaV1Vdp2TilemapComposite r;
        ASSERT_EQ(zorva_v1_vdp2_capture_replay_runtime_frame_nbg1_tilemap(fb.get(), u8(capture), capture.size(),
                                                                          0, &q, &r),
                  1);
        EXPECT_EQ(r.bits_per_pixel, 4u);
        EXPECT_EQ(r.cells_drawn, 8u);
        EXPECT_EQ(r.destination_x, 10u);
        EXPECT_EQ(r.map_height, 2u);
        ZorvaV1Vdp2TilemapCompositeRequest direct{};
        direct.names = direct.reference_names = u8(names);
        direct.names_size = direct.reference_names_size = names.size();
        direct.characters = direct.reference_characters = u8(characters);
        direct.characters_size = direct.reference_characters_size = characters.size();
        direct.cram = direct.reference_cram = u8(cram);
        direct.cram_size = direct.reference_cram_size = cram.size();
        direct.registers = f.vdp2_registers;
        direct.register_size = (size_t)f.register_size;
        // The order found by the receipt is passed on, so the direct composite reads the names and
        // colours as the replay does in both passes of the loop.
        direct.order = rr.byte_order;
        direct.map_width = 4;
        direct.map_height = 2;
        direct.destination_x = 10;
        direct.destination_y = 20;
        direct.enable_a = direct.enable_b = direct.enable_c = 1;
        auto expected = cleared_fb();
        ZorvaV1Vdp2TilemapComposite er;
        ASSERT_EQ(zorva_v1_vdp2_capture_composite_nbg1_tilemap(expected.get(), &direct, &er), 1);
        EXPECT_TRUE(same_fb(*fb, *expected));
        EXPECT_EQ(r.drawn_count, er.drawn_count);

        std::string other_character = characters;
        // Changes two pixels of character 1, at byte 8 of its 32, and keeps the length, so the
        // contents alone cause the refusal.
        other_character[40] ^= 0x11;
        // Seven names, where the 4 x 2 map needs eight.
        const std::string short_names = names.substr(0, 28);
        struct Refusal {
            const char *what;
            uint32_t ordinal;
            // Each edit receives both replacement strings, used or not, so that all the cases fit
            // one function pointer type.
            void (*edit)(ZorvaV1Vdp2RuntimeTilemapRequest &, const std::string &, const std::string &);
        };
        const Refusal refusals[] = {
            {"names past the VRAM", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &, const std::string &) {
                 // The 32 bytes of names would end 16 bytes past the 0x80000 of VRAM.
                 q.names_offset = 0x80000 - 16;
             }},
            {"characters past the VRAM", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &, const std::string &) {
                 // Only 64 of the 160 character bytes would lie inside the VRAM.
                 q.characters_offset = 0x80000 - 64;
             }},
            {"reference names of another length", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &s, const std::string &) {
                 q.reference_names = u8(s);
                 q.reference_names_size = s.size();
             }},
            {"a reference character that differs", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &, const std::string &c) {
                 q.reference_characters = u8(c);
             }},
            {"the second flag clear", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &, const std::string &) { q.enable_b = 0; }},
            {"a word that must be 0", 0,
             [](ZorvaV1Vdp2RuntimeTilemapRequest &q, const std::string &, const std::string &) { q.zero_b = 1; }},
            {"no such frame", 1, [](ZorvaV1Vdp2RuntimeTilemapRequest &, const std::string &, const std::string &) {}},
        };
        for (const Refusal &k : refusals) {
            SCOPED_TRACE(k.what);
            ZorvaV1Vdp2RuntimeTilemapRequest bad = request();
            k.edit(bad, short_names, other_character);
            auto untouched = cleared_fb();
            auto before = cleared_fb();
            EXPECT_EQ(zorva_v1_vdp2_capture_replay_runtime_frame_nbg1_tilemap(untouched.get(), u8(capture),
                                                                              capture.size(), k.ordinal, &bad, &r),
                      0);
            EXPECT_EQ(r.drawn, 0u);
            EXPECT_TRUE(same_fb(*untouched, *before));
        }
    }
    ZorvaV1Vdp2TilemapComposite r;
    // Without a frame buffer, a capture or a request the call must still return 0 and not read
    // through any of them.
    EXPECT_EQ(zorva_v1_vdp2_capture_replay_runtime_frame_nbg1_tilemap(nullptr, nullptr, 0, 0, nullptr, &r), 0);
}

// A window of the frame's NBG1 map decoded onto the frame buffer: the map
// is read at the window's source plus the registers' scroll (4, 2), so the
// window's second line is the first row of the second row of cells, whose
// codes are the character's number + 8 under the names' palette 4.
TEST(ZorvaVdp2Replay, RuntimeFrameTilemapDecodeReadsTheScrolledMap) {
    const std::string capture = tilemap_frame_capture();
    auto fb = cleared_fb();
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt rr;
    ZorvaV1Vdp2TilemapDecode r;
    // The window starts at map pixel (3 + 4, 5 + 2) = (7, 7), the last column and row of cell (0,
    // 0), so it crosses cell borders straight away.
    ASSERT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
                  fb.get(), u8(capture), capture.size(), 0, 3, 5, 24, 16, 10, 20, &f, &rr, &r),
              1);
    EXPECT_EQ(rr.nbg1_scroll_x, 4u);
    EXPECT_EQ(r.bits_per_pixel, 4u);
    EXPECT_EQ(r.drawn_count + r.transparent_count, 24u * 16u);
    // Columns 7-30 touch cell columns 0-3 and rows 7-22 touch cell rows 0-2, which makes twelve
    // cells.
    EXPECT_EQ(r.distinct_cells, 4u * 3u);  // map columns 7-30, rows 7-22
    EXPECT_EQ(r.map_width, 64u);
    // Map (7, 8): cell (0, 1), character 2; map (8, 8): cell (1, 1),
    // character 1.
    EXPECT_EQ(fb->colour[21 * 320 + 10], 0x40 + 8 + 2);
    EXPECT_EQ(fb->colour[21 * 320 + 11], 0x40 + 8 + 1);
    // 0x4A is palette 4's base 0x40 plus code 10, the edge code of character 2.
    EXPECT_EQ(fb->palette[0x4A], cram_to_rgba_ordered(f.cram + 2 * 0x4A, rr.byte_order));
    // Nothing outside the window.
    EXPECT_EQ(fb->colour[21 * 320 + 9], (uint8_t)fb->clear_colour);
    // The window covers columns 10-33 and rows 20-35, so column 34 and row 36 are the first ones
    // beyond it, and column 9 the last one before.
    EXPECT_EQ(fb->colour[21 * 320 + 34], (uint8_t)fb->clear_colour);
    EXPECT_EQ(fb->colour[36 * 320 + 10], (uint8_t)fb->clear_colour);

    // The first three cases keep the good registers and change the window: 500 + 4 + 24 passes the
    // map's 512 columns and 300 + 24 the screen's 320. The others keep a good window and change
    // the registers.
    struct Refusal {
        const char *what;
        std::vector<std::pair<uint16_t, uint16_t>> registers;
        uint32_t source_x, width, destination_x;
    } refusals[] = {
        {"no width", {}, 3, 0, 10},
        {"a window past the map", {}, 500, 24, 10},
        {"a window past the screen", {}, 3, 24, 300},
        {"a plane of several pages", {{0x3A, 0x0004}}, 3, 24, 10},
        {"map registers that differ", {{0x46, 0x0011}}, 3, 24, 10},
        {"map register bit 5", {{0x44, 0x0030}, {0x46, 0x0030}}, 3, 24, 10},
        {"a bitmap", {{0x28, 0x0200}}, 3, 24, 10},
        {"2 x 2 cells", {{0x28, 0x0100}}, 3, 24, 10},
        {"one-word pattern names", {{0x32, 0x8000}}, 3, 24, 10},
        {"NBG1 off", {{0x20, 0x0001}}, 3, 24, 10},
    };
    for (const Refusal &k : refusals) {
        SCOPED_TRACE(k.what);
        const std::string bad = k.registers.empty() ? capture : tilemap_frame_capture(true, k.registers);
        auto untouched = cleared_fb();
        auto before = cleared_fb();
        EXPECT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
                      untouched.get(), u8(bad), bad.size(), 0, k.source_x, 5, k.width, 16,
                      k.destination_x, 20, &f, &rr, &r),
                  0);
        EXPECT_TRUE(same_fb(*untouched, *before));
        EXPECT_EQ(r.success, 0u);
        EXPECT_EQ(r.ones_a[0], 1u);
        EXPECT_EQ(r.drawn_count, 0u);
    }
    // A name in the window whose character lies past the VRAM refuses the
    // whole decode rather than reading beyond it.
    std::string far = capture;
    // The VRAM starts after the nine-byte tag and the 512 bytes of registers.
    const size_t vram = far.find("VDP2_RAW\n") + 9 + 512;
    // Cell (0, 0) is in the window through its corner pixel (7, 7). Even the low 15 bits of
    // 0xFFFF, at 32 bytes a character, give 0xFFFE0, well past the 0x80000 bytes of VRAM.
    far[vram + 0x40000 + 2] = far[vram + 0x40000 + 3] = (char)0xFF;  // cell (0, 0), big-endian
    auto untouched = cleared_fb();
    auto before = cleared_fb();
    EXPECT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(
                  untouched.get(), u8(far), far.size(), 0, 3, 5, 24, 16, 10, 20, &f, &rr, &r),
              0);
    EXPECT_TRUE(same_fb(*untouched, *before));
}

TEST(ZorvaVdp2Replay, RuntimeTilemapWithTheListOverItMatchesItsGolden) {
    const std::string capture = tilemap_frame_capture();
    std::vector<std::string> copies;
    // resolve adds two strings for each command it takes. Reserving the room up front keeps the
    // strings from moving, which matters for short ones whose bytes may lie inside the string
    // object itself and which entries still point at.
    copies.reserve(64);
    ViewportPtr v = new_viewport();
    ASSERT_EQ(zorva_viewport_replay_vdp12_runtime_frame_mode1_over_tilemap(
                  v.get(), u8(capture), capture.size(), 0, 0, 0, 320, 224, 0, 0, &resolve, &copies),
              1);
    const ZorvaViewportCaptureReplays &slots = v->capture_replays;
    EXPECT_EQ(slots.runtime_over_tilemap.success, 1u);
    EXPECT_EQ(slots.runtime_over_tilemap.clean, 1u);
    EXPECT_EQ(slots.runtime_tilemap.bits_per_pixel, 4u);
    // The map has no transparent pixel, so the layer alone fills the whole screen before the list
    // is drawn over it.
    EXPECT_EQ(slots.runtime_tilemap.drawn_count, 320u * 224u);
    EXPECT_EQ(slots.runtime_vdp1.taken, 3u);
    EXPECT_TRUE(gktest::matches_golden("zorva/capture-tilemap-vdp1-over", fb_image(v->picture)));
    // A list that cannot be replayed: the viewport keeps its picture.
    ViewportPtr w = new_viewport();
    ViewportPtr before = new_viewport();
    // This callback refuses each command offered to it, so the failure comes after the tile map
    // has been decoded and the picture must be put back.
    EXPECT_EQ(zorva_viewport_replay_vdp12_runtime_frame_mode1_over_tilemap(
                  w.get(), u8(capture), capture.size(), 0, 0, 0, 320, 224, 0, 0,
                  [](const uint8_t *, size_t, const uint8_t *, size_t, const ZorvaVdp1Command *,
                     uint32_t, ZorvaV1Vdp1CaptureEntry *, void *) { return 0; },
                  nullptr),
              0);
    EXPECT_TRUE(same_fb(w->picture, before->picture));
    EXPECT_EQ(w->capture_replays.runtime_over_tilemap.one_b, 1u);
}

TEST(ZorvaVdp2Replay, RuntimeBitmapDecodes) {
    std::string vram(0x80000, '\0');
    // The two layers repeat with different periods, 7 and 5, so a decode that read the other
    // layer's memory would give other pixels and another opaque count.
    for (uint32_t i = 0; i < 0x20000; ++i) vram[i] = (char)(i % 7);            // NBG0 at 0
    for (uint32_t i = 0; i < 0x20000; ++i) vram[0x40000 + i] = (char)(i % 5);  // NBG1 at 0x40000
    // In register 0x28, bits 1 and 4 make NBG0 a 256-colour bitmap and bits 9 and 12 do the same
    // for NBG1. The 2 in bits 4-6 of register 0x3C puts NBG1 at 2 x 0x20000 = 0x40000, while NBG0
    // stays at 0.
    const std::string registers = gktest::zorva_vdp2_registers(
        {{0x00, 0x8000}, {0x20, 0x0003}, {0x28, 0x1012 | 0x0200}, {0x3C, 0x0020}}, false);
    gktest::ZorvaCaptureFrameParts frame;
    frame.state = gktest::zorva_capture_state(0);
    frame.vdp2 = gktest::zorva_vdp2_block(registers, vram, cram_ramp());
    const std::string capture = gktest::zorva_capture_container(false, {frame});
    std::vector<uint32_t> plane(512 * 256);
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt receipt;
    ZorvaV1Vdp2BitmapDecode r;
    ASSERT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_bitmap(
                  plane.data(), u8(capture), capture.size(), 0, &f, &receipt, &r),
              1);
    EXPECT_EQ(receipt.byte_order, 2u);
    EXPECT_EQ(r.vram_offset, 0x40000u);
    EXPECT_EQ(r.nbg1_mark, 1u);
    // Code 0 is transparent and decodes to a zero word, not to colour RAM entry 0.
    EXPECT_EQ(plane[0], 0u);
    // Little-endian registers, big-endian... the CRAM follows the receipt.
    EXPECT_EQ(plane[3], cram_to_rgba_ordered(f.cram + 6, 2));
    ASSERT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg0_bitmap(
                  plane.data(), u8(capture), capture.size(), 0, &f, &receipt, &r),
              1);
    EXPECT_EQ(r.nbg0_mark, 1u);
    // The codes are 0 at each seventh byte starting with the first, which is 131072 / 7 rounded
    // up, or 18725 transparent pixels, leaving 112347 opaque.
    EXPECT_EQ(r.opaque_count, 0x20000u - (0x20000u + 6) / 7);
    // A frame that is not there: the second word alone.
    EXPECT_EQ(zorva_v1_vdp2_capture_decode_runtime_frame_nbg0_bitmap(
                  plane.data(), u8(capture), capture.size(), 1, &f, &receipt, &r),
              0);
    // r held a successful decode just before, so the cleared success word shows that a failed call
    // resets the result.
    EXPECT_EQ(r.success, 0u);
    EXPECT_EQ(r.one_a, 1u);
    EXPECT_EQ(r.one_b, 0u);
}

}  // namespace
