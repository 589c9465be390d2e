// Replaying a captured screen from a viewport holding small hand-made VRAM,
// colour and sprite tables: tile decoding, the background map, sprite
// priority, the colour-list limit and the map preview.
#include "veskar/view/veskar_v1_vram_trace_replay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"

namespace {

// Map entries live in VRAM words 0-4,095 (tiles 0-255), so the fixture's
// tiles sit above them.
constexpr int kOpaque = 300;  // every pixel value 1
constexpr int kBlank = 301;  // every pixel transparent
constexpr int kRamp = 302;    // row r, pixel p: value (8r + p) & 15
constexpr int kSpriteCell = 200;

struct Capture {
    std::vector<uint8_t> vram = std::vector<uint8_t>(65536);
    std::vector<uint8_t> vce = std::vector<uint8_t>(1024);
    std::vector<uint8_t> sat = std::vector<uint8_t>(512);
    std::vector<uint8_t> pixels;
    std::unique_ptr<VeskarVp> vp = std::make_unique<VeskarVp>();

    Capture(int width, int height, int screen_w, int screen_h) {
        pixels.assign((size_t)width * height, 0xEE);
        VeskarVp &v = *vp;
        v.pixels = pixels.data();
        v.width = v.pitch = width;
        v.height = height;
        v.capture_loaded = 1;
        v.vram = vram.data();
        v.vce = vce.data();
        v.sprite_table = sat.data();
        v.sprite_table_loaded = 1;
        v.vdc_state_loaded = 1;
        v.bat_width = v.bat_height = 64;
        v.screen_width = (uint16_t)screen_w;
        v.screen_height = (uint16_t)screen_h;
        v.vdc_registers[5] = 0xC0;  // background and sprites on
        for (int cell = 0; cell < 4096; ++cell) map(cell, kBlank, 0);
        for (int r = 0; r < 8; ++r) vram[kOpaque * 32 + 2 * r] = 0xFF;
        for (int r = 0; r < 8; ++r) {
            uint8_t planes[4] = {};
            for (int p = 0; p < 8; ++p) {
                const int value = (8 * r + p) & 15;
                for (int k = 0; k < 4; ++k)
                    if (value & (1 << k)) planes[k] |= (uint8_t)(0x80 >> p);
            }
            vram[kRamp * 32 + 2 * r] = planes[0];
            vram[kRamp * 32 + 2 * r + 1] = planes[1];
            vram[kRamp * 32 + 16 + 2 * r] = planes[2];
            vram[kRamp * 32 + 17 + 2 * r] = planes[3];
        }
        // Sprite cell: plane 0 set everywhere, so every pixel has value 1.
        for (int r = 0; r < 16; ++r) gk_put_le16(&vram[2 * (kSpriteCell * 64 + r)], 0xFFFF);
    }
    ~Capture() { std::free(vp->colour_frame); }
    void map(int cell, int tile, int group) {
        gk_put_le16(&vram[2 * cell], (uint16_t)(tile | group << 12));
    }
    void sprite(int index, int x, int y, int group, uint16_t extra) {
        uint8_t *s = &sat[8 * index];
        gk_put_le16(s, (uint16_t)(y + 64));
        gk_put_le16(s + 2, (uint16_t)(x + 32));
        gk_put_le16(s + 4, (uint16_t)(kSpriteCell * 2));
        gk_put_le16(s + 6, (uint16_t)(group | extra));
    }
    int populate() { return veskar_v1_vram_trace_populate_tiles(vp.get(), 0, 64, 64); }
    int replay() { return veskar_v1_vram_trace_render_authenticated_screen(vp.get()); }
    uint16_t colour_at(int x, int y) { return vp->colour_list[pixels[y * vp->pitch + x]]; }
};

TEST(VkrDecodeTile, PlanesGiveValueBitsLeftmostFirst) {
    uint8_t data[32] = {};
    data[0] = 0x80;   // row 0 plane 0: pixel 0
    data[1] = 0x01;   // row 0 plane 1: pixel 7
    data[16] = 0x80;  // row 0 plane 2: pixel 0
    data[31] = 0x40;  // row 7 plane 3: pixel 1
    uint8_t out[64];
    vkr_decode_tile(out, data, 4);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[7], 2);
    EXPECT_EQ(out[57], 8);
    EXPECT_EQ(out[1], 0);
    vkr_decode_tile(out, data, 2);  // planes 2 and 3 ignored
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[57], 0);
    std::fill(out, out + 64, 0x77);
    vkr_decode_tile(out, data, 3);
    EXPECT_EQ(out[0], 0x77);
    uint8_t row[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    vkr_decode_tile_row(row, data, 8);
    for (uint8_t v : row) EXPECT_EQ(v, 0);
}

TEST(VeskarVramTraceReplay, BackgroundAndSpritePriority) {
    Capture c(32, 16, 32, 16);
    // Columns 0-15 opaque background (group 2), 16-31 transparent.
    for (int row = 0; row < 2; ++row) {
        c.map(row * 64, kOpaque, 2);
        c.map(row * 64 + 1, kOpaque, 2);
    }
    c.sprite(0, 8, 0, 1, 0);         // index 0, no priority bit
    c.sprite(1, 20, 0, 3, 0x80);     // index 1, draws over the background
    c.sprite(2, 0, 8, 4, 0x80);      // over the opaque background, lines 8-15
    ASSERT_EQ(c.populate(), 2);      // the opaque tile and the blank one
    EXPECT_EQ(c.replay(), 32 * 16);  // every cell has a tile
    for (int x = 0; x < 32; ++x) {
        uint16_t want = x < 16 ? 33 : x < 20 ? 1 + 16 + 256 : 1 + 48 + 256;
        EXPECT_EQ(c.colour_at(x, 0), want) << "column " << x;
    }
    EXPECT_EQ(c.colour_at(3, 8), 1 + 64 + 256);
    EXPECT_EQ(c.colour_at(3, 7), 33);

    // With the background off, sprites still draw but the replay answers 0.
    c.vp->vdc_registers[5] = 0x40;
    EXPECT_EQ(c.replay(), 0);
    EXPECT_EQ(c.colour_at(16, 0), 1 + 16 + 256);
}

TEST(VeskarVramTraceReplay, AtMost256ColoursSurviveTheReduction) {
    // 32 ramp cells in all 16 groups give 241 distinct values on lines 0-7;
    // each sprite on lines 8-15 with its own group adds one more.
    for (int sprites : {15, 16}) {
        Capture c(256, 16, 256, 16);
        for (int col = 0; col < 32; ++col) c.map(col, kRamp, col & 15);
        for (int s = 0; s < sprites; ++s) c.sprite(s, 16 * s, 8, s, 0x80);
        ASSERT_GT(c.populate(), 0);
        if (sprites == 15) {
            EXPECT_EQ(c.replay(), 256 * 16);
            EXPECT_EQ(c.vp->colour_count, 256);
        } else {
            EXPECT_EQ(c.replay(), -1);
        }
    }
}

TEST(VeskarVramTraceReplay, PreviewWithoutVdcStateAndRefusals) {
    Capture c(256, 224, 256, 224);
    for (int cell = 0; cell < 64 * 28; ++cell) c.map(cell, kOpaque, 1);
    ASSERT_EQ(c.populate(), 2);
    c.vp->vdc_state_loaded = 0;
    EXPECT_EQ(c.replay(), 32 * 28);
    EXPECT_EQ(c.pixels[0], 17);
    EXPECT_EQ(c.pixels[255 + 223 * 256], 17);

    Capture small(255, 224, 255, 224);
    small.vp->vdc_state_loaded = 0;
    EXPECT_EQ(small.replay(), -1);

    struct Case {
        int first, width, height;
    } bad[] = {{-1, 64, 64}, {4096, 1, 1}, {0, 65, 1}, {0, 1, 0}, {1, 64, 64}};
    for (const Case &b : bad) {
        EXPECT_EQ(veskar_v1_vram_trace_populate_tiles(c.vp.get(), b.first, b.width, b.height), -1)
            << b.first << " " << b.width << "x" << b.height;
    }
    EXPECT_EQ(veskar_v1_vram_trace_render_bat_preview(c.vp.get(), 2047, 2, 1, 0, 0), -1);
    EXPECT_EQ(veskar_v1_vram_trace_render_bat_preview(c.vp.get(), 0, 33, 28, 0, 0), -1);
    c.vp->screen_width = 257;
    c.vp->vdc_state_loaded = 1;
    EXPECT_EQ(c.replay(), -1);
    c.vp->capture_loaded = 0;
    EXPECT_EQ(veskar_v1_vram_trace_bat_atlas_index(c.vp.get(), 0), -1);
}

TEST(VeskarVramTraceReplay, PaletteRelationComparesTheUsedGroups) {
    Capture c(32, 16, 32, 16);
    c.map(0, kOpaque, 3);
    for (int i = 0; i < 16; ++i) gk_put_le16(&c.vce[2 * (48 + i)], (uint16_t)(0x100 + i));
    ASSERT_EQ(c.populate(), 2);  // group 3 and group 0 (the blank cells)
    EXPECT_EQ(veskar_v1_vram_trace_palette_relation_verified(c.vp.get()), 0);
    for (int i = 0; i < 16; ++i) c.vp->tile_set.palette[48 + i].vce = (uint16_t)(0x100 + i);
    ASSERT_EQ(c.populate(), 2);
    EXPECT_EQ(veskar_v1_vram_trace_palette_relation_verified(c.vp.get()), 1);
    EXPECT_EQ(c.vp->palette_groups_used, (1u << 3) | 1u);
    EXPECT_EQ(veskar_v1_vram_trace_bat_atlas_index(c.vp.get(), 0), 0);
}

}  // namespace
