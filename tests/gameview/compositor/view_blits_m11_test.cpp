// The dungeon view's zone and palette-mapped blits.
#include "gameview/compositor/view_blits_m11.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/formats/asset_loader_blit_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "support/view_scene.h"

namespace {

// Both tests that need a whole view share this scene: one '.' square ringed by '#'. They install
// the pictures they draw themselves.
const gktest::ViewScene kScene{{"###", "#.#", "###"}, 1, 1, 0};

// The picture only borrows px, which must hold at least w * h bytes, outlive the picture and not
// be resized while it is in use.
M11Picture picture(int w, int h, std::vector<uint8_t> &px) {
    M11Picture p{};
    p.valid = 1;
    p.graphic = 1;
    p.width = (uint16_t)w;
    p.height = (uint16_t)h;
    p.pixels = px.data();
    return p;
}

TEST(M11ViewBlits, RegionBlitCutsTheSourceToThePictureAndScalesTheBand) {
    std::vector<uint8_t> px(20);
    for (int i = 0; i < 20; ++i) px[(size_t)i] = (uint8_t)(40 + i);
    const M11Picture p = picture(20, 1, px);
    std::vector<uint8_t> fb(32 * 4, 0);
    // Source x -3, width 10: the band 0-6 stretched over 14 columns.
    m11_blit_scaled_palette_map_region(&p, -3, 0, 10, 1, fb.data(), 32, 4, 2, 1, 14, 2, -1, nullptr);
    // Columns -3 to 6 lose the three left of the picture, and the remaining seven are spread over
    // the full 14, so each appears twice: j = 4 and j = 5 both show column 2, value 42. The single
    // source row likewise fills both target rows.
    for (int j = 0; j < 14; ++j) {
        EXPECT_EQ(fb[32 + 2 + j], 40 + j / 2) << j;
        EXPECT_EQ(fb[64 + 2 + j], 40 + j / 2) << j;
    }
    // Column 16 is the first past the band, which covers columns 2 to 15.
    EXPECT_EQ(fb[32 + 16], 0);
    // Through a map, with a transparent colour tested before mapping.
    uint8_t map[16];
    // The map has 16 entries while the pixels start at 40, so only the low four bits select an
    // entry: 40 & 15 is 8, giving 108.
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(100 + i);
    std::vector<uint8_t> fb2(8, 0);
    m11_blit_scaled_palette_map_region(&p, 0, 0, 4, 1, fb2.data(), 8, 1, 0, 0, 4, 1, 41, map);
    EXPECT_EQ(fb2[0], 100 + (40 & 15));
    // The source pixel is 41, the transparent colour. Tested after mapping it would be 109, match
    // nothing and be drawn.
    EXPECT_EQ(fb2[1], 0);
    EXPECT_EQ(fb2[2], 100 + (42 & 15));
}

// Halving 8 x 8 to 4 x 4 reads source column 2j + 1 and row 2i + 1. Without a map, the pixel's low
// four bits are put into colours 16 to 31: for j = 2 the source column is 5, 0x55 & 15 is 5, and
// the result is 21.
TEST(M11ViewBlits, F0129ReadsOddRowsAndColumnsIntoTheShadedBank) {
    std::vector<uint8_t> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[(size_t)y * 8 + x] = (uint8_t)(0x40 + 16 * (y & 1) + x);
    // An odd row and an odd column, so this pixel is one of those sampled. It lands at column 2,
    // row 1 and pins down which source row is read.
    px[3 * 8 + 5] = 10;  // transparent
    const M11Picture p = picture(8, 8, px);
    std::vector<uint8_t> fb(16, 0xEE);
    m11_blit_f0129_palette_map_pc34(&p, fb.data(), 4, 4, 0, 0, 4, 4, nullptr);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const uint8_t v = fb[(size_t)i * 4 + j];
            if (i == 1 && j == 2) {
                EXPECT_EQ(v, 0xEE);  // source (5, 3) was colour 10
                continue;
            }
            EXPECT_GE(v, 16);
            EXPECT_LE(v, 31);
            EXPECT_EQ(v, (uint8_t)(((0x50 + 2 * j + 1) & 15) | 16)) << i << "," << j;
        }
    }
}

// The zone gives the graphic, the source corner (1, 1), the target corner (10, 5) and the size 4 x
// 3. Row 5 of the zone lands on framebuffer row 38, so the view starts 33 rows down.
TEST(M11ViewBlits, ZoneBlitFlipsAndPlainEqualsTheRegionBlit) {
    gktest::SceneGameView v(kScene, false);
    ASSERT_TRUE(v.ok());
    std::vector<uint8_t> px(6 * 4);
    for (int i = 0; i < 24; ++i) px[(size_t)i] = (uint8_t)(20 + i);
    ASSERT_TRUE(v.install(300, 6, 4, px));
    const M11Tk1Zone zone{300, 1, 1, 10, 5, 4, 3};
    std::vector<uint8_t> plain(320 * 200, 0), region(320 * 200, 0), both(320 * 200, 0);
    ASSERT_EQ(m11_draw_tk1_zone_blit_maybe_flip(v.get(), plain.data(), 320, 200, &zone, 0), 1);
    M11_AssetLoader_BlitRegion(M11_AssetLoader_Load(&v->asset_loader, 300), 1, 1, 4, 3, region.data(), 320, 200, 10,
                               38, 10);
    EXPECT_EQ(plain, region);
    // Flip 3 mirrors both ways within the zone's rectangle, not within the whole picture. The top
    // left target pixel comes from source column 4, row 3, which is 42, where the plain blit shows
    // 27.
    ASSERT_EQ(m11_draw_tk1_zone_blit_maybe_flip(v.get(), both.data(), 320, 200, &zone, 3), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(both[(size_t)(38 + i) * 320 + 10 + j], px[(size_t)(1 + 2 - i) * 6 + 1 + 3 - j]) << i << j;
    // A source rectangle reaching past the picture draws nothing.
    const M11Tk1Zone outside{300, 3, 1, 10, 5, 4, 3};
    // Columns 3 to 6 need a width of 7 and the picture has 6. The zone blit refuses this instead
    // of cutting it as the scaled region blit does.
    EXPECT_EQ(m11_draw_tk1_zone_blit(v.get(), plain.data(), 320, 200, &outside), 0);
}

// The FM Towns pictures scale a zone's picture, the wall set's (stairs 108
// of wall set 0 are picture 90), into the zone's rectangle.
TEST(M11ViewBlits, FmtownsZoneBlitScalesTheWallSetsPicture) {
    gktest::SceneGameView v(kScene, false);
    ASSERT_TRUE(v.ok());
    v->asset_loader.legacy = 1;
    v->asset_loader.legacy_big_endian = 0;
    std::vector<uint8_t> px(4 * 2);
    for (int i = 0; i < 8; ++i) px[(size_t)i] = (uint8_t)(20 + i);
    // The picture is installed only as 90 while the zone names 108, so the blit can succeed only
    // by translating the number through the wall set.
    ASSERT_TRUE(v.install(90, 4, 2, px));
    const M11Tk1Zone zone{108, 0, 0, 10, 5, 8, 4};
    for (const int flip : {0, 1}) {
        std::vector<uint8_t> fb(320 * 200, 0);
        ASSERT_EQ(m11_draw_tk1_zone_blit_maybe_flip(v.get(), fb.data(), 320, 200, &zone, flip), 1) << flip;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 8; ++j) {
                // Each source column covers two target columns, and the flip mirrors the source
                // column: with flip, j = 0 and j = 1 read column 3, and j = 6 and j = 7 read
                // column 0.
                const int sx = flip ? 3 - j / 2 : j / 2;
                EXPECT_EQ(fb[(size_t)(38 + i) * 320 + 10 + j], px[(size_t)(i / 2) * 4 + sx]) << flip << i << j;
            }
    }
}

TEST(M11ViewBlits, CreatureBlitPaletteFlipAndChecksum) {
    std::vector<uint8_t> px = {10, 1, 2, 3};
    const M11Picture p = picture(4, 1, px);
    uint8_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = (uint8_t)(16 + i);
    std::vector<uint8_t> fb(4, 0);
    // Transparent -1: every pixel, colour 10 included.
    m11_blit_creature_pc34_palette(&p, fb.data(), 4, 1, 0, 0, 4, 1, 0xFFFF, palette);
    EXPECT_EQ(fb, (std::vector<uint8_t>{26, 17, 18, 19}));
    // Clearing the buffer keeps the 26 of the first blit from showing where the next one skips a
    // pixel.
    std::fill(fb.begin(), fb.end(), 0);
    // The last number carries two things: the transparent colour in its low 16 bits and the flip
    // in bit 16. The row is read as 3, 2, 1, 10, and the 10 is skipped, leaving 0 in the last
    // place.
    m11_blit_creature_pc34_palette(&p, fb.data(), 4, 1, 0, 0, 4, 1, (1 << 16) | 10, palette);
    EXPECT_EQ(fb, (std::vector<uint8_t>{19, 18, 17, 0}));
    const uint8_t zero[16] = {};
    uint32_t h = 0x811C9DC5u;
    // The checksum folds one word for each of the 16 entries, starting from the FNV-1a initial
    // value.
    for (int i = 0; i < 16; ++i) h = gk_fnv1a32_word(h, 0u);
    EXPECT_EQ(m11_creature_palette_checksum_pc34(zero), h);
    EXPECT_NE(m11_creature_palette_checksum_pc34(palette), h);
}

TEST(M11ViewBlits, RegionHashCutsTheRectangleToTheFrame) {
    std::vector<uint8_t> fb(8 * 4);
    // The values 1 to 94 are all different, so a window moved by a single pixel covers other
    // values.
    for (size_t i = 0; i < fb.size(); ++i) fb[i] = (uint8_t)(3 * i + 1);
    // x1 and y1 are exclusive. The coordinates must already be cut to the frame, as the lambda
    // does no clipping itself.
    auto hash_of = [&](int x0, int x1, int y0, int y1) {
        uint32_t h = 2166136261u;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) h = gk_fnv1a32_word(h, fb[(size_t)y * 8 + x]);
        return h;
    };
    struct Case {
        int x, y, w, h;
        uint32_t want;
    };
    // A rectangle with nothing left inside the frame must give 0, which differs from the starting
    // value that hash_of would return for an empty range.
    const Case cases[] = {
        {1, 1, 3, 2, hash_of(1, 4, 1, 3)},
        {-5, 0, 10, 1, hash_of(0, 5, 0, 1)},   // only columns 0-4 remain
        {6, -2, 10, 9, hash_of(6, 8, 0, 4)},   // past the right and bottom edges
        {-20, 0, 10, 1, 0},                    // wholly left of the frame
        {8, 0, 1, 1, 0},                       // starts at the width
        {0, 4, 1, 1, 0},                       // starts at the height
        {0, 0, 0, 1, 0},
        {0, 0, 1, -1, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(m11_framebuffer_rect_fnv1a(fb.data(), 8, 4, c.x, c.y, c.w, c.h), c.want) << c.x << "," << c.y;
    EXPECT_EQ(m11_framebuffer_rect_fnv1a(nullptr, 8, 4, 0, 0, 1, 1), 0u);
}

TEST(M11ViewBlits, NativeObjectSlotMirrorsOnlyTheSidedPicturesAndRefusesMisfits) {
    std::vector<uint8_t> px = {1, 2, 10, 4, 5, 6};  // 3x2 with one transparent pixel
    const M11Picture p = picture(3, 2, px);
    // The mirror request travels in bit 32 of the 64-bit slot height, above the height itself, so
    // 2 | mirror means two rows, mirrored.
    const uint64_t mirror = 1ull << 32;
    struct Case {
        int graphic;
        uint64_t mirror;
        int want_first_row[3];
    };
    const Case cases[] = {
        {520, mirror, {1, 2, 0}},  // not a sided picture: mirror request ignored
        {498, mirror, {0, 2, 1}},
        {563, mirror, {0, 2, 1}},
        {578, 0, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> fb(6 * 4, 0);
        // The return value counts the pixels written: six in the picture less the transparent one.
        // The slot's corner is column 2, row 1, hence the index 6 + 2 + k below.
        EXPECT_EQ(m11_rqz_blit_verified_native_object_slot(&p, c.graphic, fb.data(), 6, 4, 2, 1, 3, 2 | c.mirror), 5)
            << c.graphic;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(fb[6 + 2 + k], c.want_first_row[k]) << c.graphic << " col " << k;
    }
    std::vector<uint8_t> fb(6 * 4, 0);
    struct Refusal {
        int graphic, x, y, slot_w;
        uint64_t slot_h;
    };
    // The last three break one edge each on the 6 x 4 target: x = -1 starts left of it, 4 + 3 is 7
    // columns, and 3 + 2 is 5 rows.
    const Refusal refusals[] = {
        {497, 0, 0, 3, 2}, {584, 0, 0, 3, 2},  // outside the native object range
        {520, 0, 0, 2, 2}, {520, 0, 0, 3, 1},  // larger than the slot
        {520, -1, 0, 3, 2}, {520, 4, 0, 3, 2}, {520, 0, 3, 3, 2},  // off or past the target
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(m11_rqz_blit_verified_native_object_slot(&p, r.graphic, fb.data(), 6, 4, r.x, r.y, r.slot_w, r.slot_h), 0)
            << r.graphic << " " << r.x << "," << r.y;
    // All the refusals share this buffer, so a partial draw by one of them would show up here.
    EXPECT_EQ(fb, std::vector<uint8_t>(6 * 4, 0));
    std::vector<uint8_t> clear(6, 10);
    const M11Picture all_clear = picture(3, 2, clear);
    // A picture with nothing but transparent pixels fits and is in range, yet returns 0 as the
    // refusals do, because no pixel was written.
    EXPECT_EQ(m11_rqz_blit_verified_native_object_slot(&all_clear, 520, fb.data(), 6, 4, 0, 0, 3, 2), 0);
}

}  // namespace
