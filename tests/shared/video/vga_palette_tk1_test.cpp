/*
 * Pins down the two constant VGA colour tables and their lookups: one by light level, one by
 * special palette. Both lookups return a pointer to three bytes, red, green and blue, inside the
 * table itself, so nothing is allocated or has to be freed. Samples check the stored values, and
 * the rest checks layout, limits and null answers.
 */
#include "shared/video/vga_palette_tk1.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

void expect_rgb(const uint8_t *p, Rgb want, const char *what) {
    // A fatal check, as the lines below read through the pointer. It leaves only this helper, so
    // the calling loop goes on with its next sample.
    ASSERT_NE(p, nullptr) << what;
    EXPECT_EQ(p[0], want.r) << what;
    EXPECT_EQ(p[1], want.g) << what;
    EXPECT_EQ(p[2], want.b) << what;
}

TEST(VgaPaletteTk1, LevelLookupSamples) {
    struct Case {
        int color, level;
        Rgb rgb;
    } cases[] = {
        {15, 0, {255, 255, 255}}, {15, 5, {73, 73, 73}},   {0, 3, {0, 0, 0}},
        {8, 0, {255, 0, 0}},      {8, 4, {109, 0, 0}},     {11, 1, {255, 219, 0}},
        {10, 2, {146, 73, 36}},   {14, 5, {0, 0, 73}},     {5, 3, {73, 36, 0}},
        {9, 5, {73, 0, 0}},       {7, 5, {0, 36, 0}},      {12, 0, {73, 73, 73}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.color << " level " << c.level);
        expect_rgb(F9010_VGA_GetColorRgb_Compat(c.color, c.level), c.rgb, "level table");
    }
}

TEST(VgaPaletteTk1, ColourFourIsTheSameCyanAtEveryLevel) {
    for (int level = 0; level < VGA_LEVEL_COUNT; ++level) {
        expect_rgb(F9010_VGA_GetColorRgb_Compat(4, level), {0, 219, 219}, "colour 4");
    }
}

TEST(VgaPaletteTk1, LookupsPointIntoTheConstantTables) {
    // Compares addresses, not colours. Sixteen entries of three bytes make a row, so colour 3 at
    // level 2 starts at byte (32 + 3) * 3 = 105.
    EXPECT_EQ(F9010_VGA_GetColorRgb_Compat(3, 2), &G9010_auc_VgaPaletteAll_Compat[(2 * 16 + 3) * 3]);
    EXPECT_EQ(F9011_VGA_GetSpecialColorRgb_Compat(9, 7),
              &G9013_auc_VgaPaletteSpecial_Compat[(7 * 16 + 9) * 3]);
}

TEST(VgaPaletteTk1, BrightestCopySitsDirectlyBeforeTheLevelTable) {
    EXPECT_EQ(0, std::memcmp(G9010_auc_VgaPaletteBrightest_Compat, G9010_auc_VgaPaletteAll_Compat, 48));
    // The two tables must stay adjacent: 48 bytes, or 16 colours of 3, lead from the first
    // straight into the second. Separate arrays would not guarantee this.
    EXPECT_EQ(&G9010_auc_VgaPaletteBrightest_Compat[0] + 48, &G9010_auc_VgaPaletteAll_Compat[0]);
}

TEST(VgaPaletteTk1, SpecialPaletteSamples) {
    struct Case {
        int color, palette;
        Rgb rgb;
    } cases[] = {
        {0, 0, {0, 0, 109}},    {15, 0, {255, 255, 219}}, {9, 1, {255, 0, 0}},
        {3, 2, {188, 156, 60}}, {11, 2, {124, 60, 28}},   {10, 6, {0, 0, 0}},
        {12, 6, {255, 0, 0}},   {15, 5, {255, 0, 0}},     {9, 7, {255, 12, 12}},
        {2, 7, {142, 142, 142}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.color << " palette " << c.palette);
        expect_rgb(F9011_VGA_GetSpecialColorRgb_Compat(c.color, c.palette), c.rgb, "special");
    }
}

TEST(VgaPaletteTk1, SpecialPalettesThreeAndFourAreFlatExceptWhite) {
    // Stops before 15, since white keeps its full brightness in both palettes and is checked after
    // the loop.
    for (int color = 0; color < 15; ++color) {
        expect_rgb(F9011_VGA_GetSpecialColorRgb_Compat(color, 3), {0, 0, 0}, "palette 3");
        expect_rgb(F9011_VGA_GetSpecialColorRgb_Compat(color, 4), {0, 0, 109}, "palette 4");
    }
    expect_rgb(F9011_VGA_GetSpecialColorRgb_Compat(15, 3), {255, 255, 255}, "palette 3 white");
    expect_rgb(F9011_VGA_GetSpecialColorRgb_Compat(15, 4), {255, 255, 255}, "palette 4 white");
}

TEST(VgaPaletteTk1, OutOfRangeGivesNone) {
    // Each index needs its own check: colour 16 at level 0 would otherwise land on byte 48, which
    // is colour 0 of level 1.
    EXPECT_EQ(F9010_VGA_GetColorRgb_Compat(16, 0), nullptr);
    EXPECT_EQ(F9010_VGA_GetColorRgb_Compat(0, 6), nullptr);
    EXPECT_EQ(F9010_VGA_GetColorRgb_Compat(-1, 0), nullptr);
    EXPECT_EQ(F9010_VGA_GetColorRgb_Compat(0, -1), nullptr);
    EXPECT_EQ(F9011_VGA_GetSpecialColorRgb_Compat(16, 0), nullptr);
    // The special table has eight palettes, 0 to 7, against six light levels, so the two lookups
    // have different upper limits.
    EXPECT_EQ(F9011_VGA_GetSpecialColorRgb_Compat(0, 8), nullptr);
    EXPECT_EQ(F9011_VGA_GetSpecialColorRgb_Compat(0, -1), nullptr);
}

}  // namespace
