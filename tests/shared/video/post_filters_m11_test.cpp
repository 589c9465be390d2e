/*
 * Runs small pictures through the CPU filter pass and compares the resulting bytes with values
 * worked out by hand. Settings go in through the M11_Render setters, which clamp them into one
 * shared state record; the pass then reads that record and changes the picture in place. Phosphor
 * and motion blur also keep a history buffer there, so the order of the passes within a case
 * matters. The one-shot overlay and the pixel grid plan are separate steps with their own entry
 * points.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/video/color_presets_m11.h"
#include "shared/video/post_filters_m11.h"
#include "shared/video/render_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PostFilters : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The settings outlive a test, so they are put back both before and after each case. Neutral
    // is 100 for the gamma and for the global brightness, not 0.
    static void reset() {
        M11_Render_SetV2Filters(0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0);
        M11_Render_SetPhosphor(0, 0);
        M11_Render_SetMotionBlur(0, 0);
        M11_Render_SetPixelGrid(0, 0);
        M11_Render_SetColorPreset(0);
        M11_Render_SetGlobalBrightness(100);
        M11_Render_SetMovementActive(0);
        M11_Render_SetNextIndexedRgbaOverlay(nullptr, 0, 0, 0, 0);
    }
};

Bytes solid(int n, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Bytes px;
    for (int i = 0; i < n; ++i) px.insert(px.end(), {r, g, b, a});
    return px;
}

}  // namespace

TEST_F(PostFilters, V2FilterSettingsAreClampedAndGradingBuildsOnce) {
    M11_Render_SetV2Filters(7, 150, 1, 300, 70, -80, -3, -5, 2, 9, 101);
    int v[11];
    M11_Render_GetV2Filters(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                            &v[10]);
    // Too large or too small values stop at the nearest limit: 150 becomes 100, gamma 300 becomes
    // 260, and 70 and -80 become 50 and -50. A switch given as 7 is stored as 1.
    const int want[11] = {1, 100, 1, 260, 50, -50, 0, 0, 1, 1, 100};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(v[i], want[i]) << i;
    EXPECT_EQ(M11_Render_GetV2Filters(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr),
              0);

    M11RenderState *s = m11_render_state_record();
    EXPECT_EQ(s->grading_table_valid, 1);
    // The 288 bytes are six levels of 16 colours with three bytes each. The table equals the plain
    // palette even though gamma, brightness and contrast are far from neutral here.
    EXPECT_EQ(std::memcmp(s->grading_table, G9010_auc_VgaPaletteAll_Compat, 288), 0);
    // Same values again: a valid table is not rebuilt.
    s->grading_table[0][0][0] ^= 0xFF;
    // The flipped byte is a marker: XOR with 0xFF is bound to change it, and a rebuild would
    // restore the palette's value.
    M11_Render_SetV2Filters(1, 100, 1, 260, 50, -50, 0, 0, 1, 1, 100);
    EXPECT_NE(s->grading_table[0][0][0], G9010_auc_VgaPaletteAll_Compat[0]);
    // A new gamma rebuilds it.
    M11_Render_SetV2Filters(1, 100, 1, 200, 50, -50, 0, 0, 1, 1, 100);
    EXPECT_EQ(s->grading_table[0][0][0], G9010_auc_VgaPaletteAll_Compat[0]);
    // Grading off never rebuilds.
    s->grading_table_valid = 0;
    // The gamma changes as well and the table is marked invalid, so both reasons for a rebuild are
    // present and the switch alone holds it back.
    M11_Render_SetV2Filters(0, 0, 0, 180, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->grading_table_valid, 0);
}

TEST_F(PostFilters, BrightnessAndPresetPass) {
    ASSERT_EQ(M11_Render_SetGlobalBrightness(150), 0);
    Bytes px = {200, 100, 0, 77, 10, 170, 255, 1};
    m11_post_filters_apply(px.data(), 2, 1);
    // At 150 percent 200 would be 300 and stops at 255, 100 gives 150, 10 gives 15 and 170 gives
    // exactly 255. The alpha bytes 77 and 1 are not scaled.
    EXPECT_EQ(px, (Bytes{255, 150, 0, 77, 15, 255, 255, 1}));

    ASSERT_EQ(M11_Render_SetGlobalBrightness(100), 0);
    M11_Render_SetColorPreset(1);
    px = {100, 100, 100, 5};
    m11_post_filters_apply(px.data(), 1, 1);
    EXPECT_EQ(px, (Bytes{114, 104, 81, 5}));

    // Title A's scanline and sharpening entry points leave the picture
    // alone, as in the original program.
    M11_Render_SetColorPreset(0);
    M11_Render_SetV2Filters(1, 100, 0, 100, 0, 0, 0, 0, 0, 1, 100);
    px = solid(9, 90, 80, 70, 255);
    const Bytes before = px;
    m11_post_filters_apply(px.data(), 3, 3);
    EXPECT_EQ(px, before);
    // A null picture must be left alone even with a valid size; getting past this call is the
    // check.
    m11_post_filters_apply(nullptr, 3, 3);
}

TEST_F(PostFilters, PhosphorTrailsAndMotionBlur) {
    M11RenderState *s = m11_render_state_record();
    M11_Render_SetPhosphor(1, 50);
    Bytes px = {200, 100, 40, 255};
    m11_post_filters_apply(px.data(), 1, 1);
    // The history starts at zero, so the first picture has nothing brighter to keep and passes
    // unchanged.
    EXPECT_EQ(px, (Bytes{200, 100, 40, 255}));
    ASSERT_NE(s->history_buffer, nullptr);
    // Turning black keeps half the previous brightness.
    px = {0, 0, 0, 128};
    m11_post_filters_apply(px.data(), 1, 1);
    EXPECT_EQ(px, (Bytes{100, 50, 20, 128}));
    px = {0, 90, 0, 128};
    m11_post_filters_apply(px.data(), 1, 1);
    // The history holds the picture as shown, (100, 50, 20), not the black one passed in. Its
    // halves are 50, 25 and 10, and each channel takes the brighter of that and the new value, so
    // green becomes 90.
    EXPECT_EQ(px, (Bytes{50, 90, 10, 128}));
    EXPECT_EQ(s->history_buffer[3], 128);  // history takes the picture's alpha

    // Motion blur acts only after the movement flag, which the pass clears.
    M11_Render_SetPhosphor(0, 0);
    EXPECT_EQ(s->history_buffer, nullptr);
    M11_Render_SetMotionBlur(1, 25);
    px = {200, 200, 200, 255};
    m11_post_filters_apply(px.data(), 1, 1);  // history starts at zero
    EXPECT_EQ(px, (Bytes{200, 200, 200, 255}));
    // Without the movement flag this picture passes unchanged, yet it is still recorded and
    // becomes the history for the blend below.
    px = {0, 100, 40, 255};
    m11_post_filters_apply(px.data(), 1, 1);
    EXPECT_EQ(px, (Bytes{0, 100, 40, 255}));
    M11_Render_SetMovementActive(1);
    px = {200, 0, 40, 255};
    m11_post_filters_apply(px.data(), 1, 1);
    // (75 * c + 25 * h) / 100 with history (0, 100, 40).
    EXPECT_EQ(px, (Bytes{150, 25, 40, 255}));
    EXPECT_EQ(M11_Render_GetMovementActive(), 0);

    // A new picture size starts a fresh, zeroed history.
    M11_Render_SetMovementActive(1);
    px = solid(2, 100, 100, 100, 255);
    m11_post_filters_apply(px.data(), 2, 1);
    // With a zeroed history the blend gives (75 * 100 + 25 * 0) / 100 = 75. Alpha is not blended
    // and stays 255.
    EXPECT_EQ(px, solid(2, 75, 75, 75, 255));
    EXPECT_EQ(s->history_width, 2);
    M11_Render_SetMotionBlur(0, 60);
    // Switching the effect off releases the history, whatever amount comes with it.
    EXPECT_EQ(s->history_buffer, nullptr);

    int on = -1, amount = -1;
    M11_Render_SetPhosphor(3, 250);
    M11_Render_GetPhosphor(&on, &amount);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(amount, 100);
    M11_Render_SetMotionBlur(1, -4);
    M11_Render_GetMotionBlur(&on, &amount);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(amount, 0);
}

TEST_F(PostFilters, NextFrameOverlayBlendsOnceAtScale) {
    // A 2x1 overlay at source (1, 1) over a 4x2 source shown as 8x4.
    const Bytes overlay = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_EQ(M11_Render_SetNextIndexedRgbaOverlay(overlay.data(), 2, 1, 1, 1), 0);
    EXPECT_EQ(M11_Render_HasNextIndexedRgbaOverlay(), 1);
    Bytes pic = solid(32, 100, 100, 100, 10);
    m11_post_filters_blend_next_overlay(pic.data(), 8, 4, 4, 2);
    Bytes want = solid(32, 100, 100, 100, 10);
    // Source (1,1) -> picture (2,2); source (2,1) -> picture (4,2). One
    // overlay pixel colours one picture pixel.
    const size_t a = (2 * 8 + 2) * 4, b = (2 * 8 + 4) * 4;
    want[a + 0] = 255;
    want[a + 1] = 0;
    want[a + 2] = 0;
    want[a + 3] = 255;
    // At alpha 128 the picture keeps 127 parts of 255, and the added 127 rounds to the nearest
    // value: red gives 12827 / 255 = 50 and blue 45467 / 255 = 178. The written alpha is 255, not
    // the picture's 10.
    want[b + 0] = (127 * 100 + 128 * 0 + 127) / 255;
    want[b + 1] = (127 * 100 + 127) / 255;
    want[b + 2] = (127 * 100 + 128 * 255 + 127) / 255;
    want[b + 3] = 255;
    EXPECT_EQ(pic, want);
    EXPECT_EQ(M11_Render_HasNextIndexedRgbaOverlay(), 0);
    // Consumed: the next present is untouched.
    Bytes again = solid(32, 100, 100, 100, 10);
    m11_post_filters_blend_next_overlay(again.data(), 8, 4, 4, 2);
    EXPECT_EQ(again, solid(32, 100, 100, 100, 10));

    // Parts outside the source are skipped; transparent pixels too.
    const Bytes edge = {9, 9, 9, 255, 50, 60, 70, 0, 1, 2, 3, 255};
    // Starting at x = -1, the first overlay pixel falls left of the source, the second lands on
    // column 0 with alpha 0, and the third colours column 1.
    ASSERT_EQ(M11_Render_SetNextIndexedRgbaOverlay(edge.data(), 3, 1, -1, 0), 0);
    Bytes small = solid(2, 100, 100, 100, 10);
    m11_post_filters_blend_next_overlay(small.data(), 2, 1, 2, 1);
    EXPECT_EQ(small, (Bytes{100, 100, 100, 10, 1, 2, 3, 255}));

    // Too large: refused and any stored overlay dropped.
    const Bytes big(65 * 10 * 4, 255);
    // A valid overlay is stored first, so that the 0 from the query below shows it was dropped by
    // the refused call.
    ASSERT_EQ(M11_Render_SetNextIndexedRgbaOverlay(overlay.data(), 2, 1, 0, 0), 0);
    EXPECT_EQ(M11_Render_SetNextIndexedRgbaOverlay(big.data(), 65, 10, 0, 0),
              M11_RENDER_ERR_ARGUMENT);
    EXPECT_EQ(M11_Render_HasNextIndexedRgbaOverlay(), 0);
    EXPECT_EQ(M11_Render_SetNextIndexedRgbaOverlay(big.data(), 64, 0, 0, 0),
              M11_RENDER_ERR_ARGUMENT);
    EXPECT_EQ(M11_Render_SetNextIndexedRgbaOverlay(nullptr, 4, 4, 0, 0), M11_RENDER_ERR_ARGUMENT);
    EXPECT_EQ(M11_Render_SetNextIndexedRgbaOverlay(big.data(), 64, 10, 0, 0), 0);
}

TEST_F(PostFilters, PixelGridPlan) {
    M11PixelGridPlan plan;
    EXPECT_EQ(m11_pixel_grid_plan(0, 0, 960, 600, 320, 200, &plan), 0);  // grid off
    M11_Render_SetPixelGrid(1, 40);
    ASSERT_EQ(m11_pixel_grid_plan(10, 20, 960, 600, 320, 200, &plan), 1);
    // 40 percent of 255 is 102. Lines run between source pixels, so 320 columns need 319 and 200
    // rows need 199.
    EXPECT_EQ(plan.alpha, 102);
    EXPECT_EQ(plan.vertical_lines, 319);
    EXPECT_EQ(plan.horizontal_lines, 199);
    EXPECT_FLOAT_EQ(plan.step_x, 3.0f);
    // The first line lies one step in from the picture's left edge, at 10 + 3.
    EXPECT_FLOAT_EQ(plan.x + plan.step_x, 13.0f);
    // Fewer than three drawable pixels per source pixel: no grid.
    EXPECT_EQ(m11_pixel_grid_plan(0, 0, 959, 600, 320, 200, &plan), 0);
    EXPECT_EQ(m11_pixel_grid_plan(0, 0, 960, 599, 320, 200, &plan), 0);
    EXPECT_EQ(m11_pixel_grid_plan(0, 0, 960, 600, 0, 200, &plan), 0);
    ASSERT_EQ(m11_pixel_grid_plan(0, 0, 30000, 30000, 5000, 10, &plan), 1);
    // 5000 columns would need 4999 lines; the plan stops at 4095.
    EXPECT_EQ(plan.vertical_lines, 4095);
    M11_Render_SetPixelGrid(1, 0);
    // Opacity 0 counts as no grid, though the switch is on.
    EXPECT_EQ(m11_pixel_grid_plan(10, 20, 960, 600, 320, 200, &plan), 0);
    M11_Render_SetPixelGrid(1, 300);
    int on = 0, opacity = 0;
    M11_Render_GetPixelGrid(&on, &opacity);
    EXPECT_EQ(opacity, 100);
    ASSERT_EQ(m11_pixel_grid_plan(0, 0, 960, 600, 320, 200, &plan), 1);
    EXPECT_EQ(plan.alpha, 255);
    EXPECT_EQ(m11_pixel_grid_plan(0, 0, 960, 600, 320, 200, nullptr), 0);
    // Without a renderer drawing is a no-op.
    m11_pixel_grid_draw(0, 0, 960, 600, 320, 200);
}
