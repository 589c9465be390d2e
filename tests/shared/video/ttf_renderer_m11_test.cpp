/*
 * Tests text drawing into one-byte indexed and four-byte RGBA buffers, and the measuring of text
 * width, through a renderer that holds one open font in global state. The interface language
 * decides which font file the cache names, and the renderer opens that file on demand at the asked
 * size. The fixture therefore shuts the renderer down before and after each case and points the
 * asset folder at a temporary directory, where a case can place font files to steer the choice.
 * Results are judged by return codes, counted pixels, the active path and text captured from
 * stderr.
 */
#include "shared/video/ttf_renderer_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "shared/core/gk_l10n.h"
#include "shared/video/glimmerak_font_cache.h"
#include "support/test_support.h"

namespace {

// Must exist on the machine running the tests: install_font copies it, and it supplies real glyphs
// under whatever name a case needs.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using gktest::ScopedEnv;

// Every case starts the renderer afresh (so nothing is cached) with an
// empty data folder of its own and English as the interface language.
class TtfRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((dir_.path() + "/fonts").c_str(), 0777);
        m11_ttf_renderer_shutdown();
        gk_l10n_set_language(0);
        ASSERT_EQ(m11_ttf_renderer_init(), 1);
    }
    void TearDown() override {
        m11_ttf_renderer_shutdown();
        gk_l10n_set_language(0);
    }

    // A real font under the data folder's fonts/ by the given name.
    std::string install_font(const std::string &name) {
        std::string bytes;
        // EXPECT and not ASSERT, because the fatal macros of GoogleTest can only be used in
        // functions that return void.
        EXPECT_TRUE(gktest::read_file(kDejaVu, &bytes));
        std::string path = dir_.path() + "/fonts/" + name;
        EXPECT_TRUE(gktest::write_file(path, bytes));
        return path;
    }

    // Declaration order matters: asset_ reads the path of dir_ in its initialiser, so dir_ has to
    // be constructed first. All three members are ready before SetUp starts the renderer.
    gktest::TempDir dir_;
    ScopedEnv asset_{"GLIMMERAK_ASSET_DIR", dir_.path().c_str()};
    ScopedEnv data_{"GLIMMERAK_DATA", nullptr};
};

constexpr int kW = 480;
constexpr int kH = 270;

int count_value(const std::vector<uint8_t> &pixels, uint8_t value) {
    int n = 0;
    for (uint8_t p : pixels) n += p == value;
    return n;
}

}  // namespace

TEST_F(TtfRenderer, EveryInterfaceLanguageRendersItsOwnNameInItsFontOrTheFallback) {
    for (int32_t lang = 0; lang < GLIMMERAK_FONT_TABLE_ROWS; ++lang) {
        gk_l10n_set_language(lang);
        std::vector<uint8_t> pixels(kW * kH, 0);
        const char *name = gk_l10n_language_name(lang);
        ASSERT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 10, 10, name, 24, 7), 1)
            << "language " << lang << " " << name;
        EXPECT_GT(count_value(pixels, 7), 20) << "language " << lang;
        // Only 7 and the untouched 0 may occur: the indexed render writes the given value or
        // nothing, with no shades in between.
        EXPECT_EQ(count_value(pixels, 7) + count_value(pixels, 0), kW * kH);
        // The font in use is the one the cache names for the language.
        ASSERT_NE(m11_ttf_renderer_active_font_path(), nullptr);
        EXPECT_STREQ(m11_ttf_renderer_active_font_path(), glimmerak_font_cache_get_path(lang));
        EXPECT_EQ(m11_ttf_renderer_is_active(), 1);
    }
}

TEST_F(TtfRenderer, IndonesianHasNoFontSoNothingIsDrawnOrMeasured) {
    // Has to lie outside the font table's rows, since the loop in the case above expects each row
    // to render.
    gk_l10n_set_language(19);
    std::vector<uint8_t> pixels(kW * kH, 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Bahasa", 24, 7), 0);
    std::vector<uint8_t> rgba(kW * kH * 4, 0);
    EXPECT_EQ(m11_ttf_render_rgba_string(rgba.data(), kW, kH, 0, 0, "Bahasa", 24, 1, 2, 3), 0);
    // Starts at a value other than 0, so the check below proves that a failed measurement writes 0
    // and does not leave the variable alone.
    int32_t width = 99;
    EXPECT_EQ(m11_ttf_measure_string("Bahasa", 24, &width), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(count_value(pixels, 0), kW * kH);
    EXPECT_EQ(count_value(rgba, 0), kW * kH * 4);
    EXPECT_EQ(m11_ttf_renderer_is_active(), 0);
}

TEST_F(TtfRenderer, ALanguagesOwnFileIsPreferred) {
    // The bytes are the same as those of the system font, so the active path, not the look of the
    // text, tells which file was picked.
    std::string sv = install_font("NotoSans-sv.ttf");
    gk_l10n_set_language(1);
    std::vector<uint8_t> pixels(kW * kH, 0);
    ASSERT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Svenska åäö", 18, 3), 1);
    EXPECT_EQ(std::string(m11_ttf_renderer_active_font_path()), sv);
}

// The one open font is kept while size and language stay; any change
// reopens the file. A font file that vanished is reported, not a crash.
TEST_F(TtfRenderer, SameSizeKeepsTheFontAndAMissingFontIsReported) {
    std::string path = install_font("NotoSans-Regular.ttf");
    std::vector<uint8_t> pixels(kW * kH, 0);
    ASSERT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Glimmerak", 24, 5), 1);
    // On POSIX systems removing the name does not disturb a file that is already open, so an open
    // font can go on loading glyphs.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    // Still open at 24 points: drawing goes on without the file.
    std::fill(pixels.begin(), pixels.end(), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Glimmerak", 24, 5), 1);
    EXPECT_GT(count_value(pixels, 5), 0);

    // 18 points needs the file again.
    std::fill(pixels.begin(), pixels.end(), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Glimmerak", 18, 5), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // A search from the start of the string at position 0 only, so this means "begins with". The
    // reason after the colon is left open, as the font library words it. The message names the
    // removed file, which shows that the path found earlier is tried again.
    EXPECT_EQ(err.rfind("TTF_OpenFont(" + path + ", 18) failed: ", 0), 0u) << err;
    EXPECT_EQ(count_value(pixels, 0), kW * kH);
    EXPECT_EQ(m11_ttf_renderer_is_active(), 0);
    // The last path stays known after the font is closed.
    EXPECT_EQ(std::string(m11_ttf_renderer_active_font_path()), path);
}

TEST_F(TtfRenderer, SwitchingLanguageReopensTheFont) {
    std::string en = install_font("NotoSans-Regular.ttf");
    std::string de = install_font("NotoSans-de.ttf");
    std::vector<uint8_t> pixels(kW * kH, 0);
    ASSERT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Start", 24, 5), 1);
    EXPECT_EQ(std::string(m11_ttf_renderer_active_font_path()), en);
    // The size stays at 24, so the language change alone must cause the reopening.
    gk_l10n_set_language(2);
    ASSERT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Spiel", 24, 5), 1);
    EXPECT_EQ(std::string(m11_ttf_renderer_active_font_path()), de);
}

TEST_F(TtfRenderer, AFileThatIsNotAFontIsReportedAndDrawsNothing) {
    // The file has the name that English text looks for, so it is picked by its presence and fails
    // only when opened. No other font is tried after that.
    ASSERT_TRUE(gktest::write_file(dir_.path() + "/fonts/NotoSans-Regular.ttf", "not a font"));
    std::vector<uint8_t> pixels(kW * kH, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "Glimmerak", 20, 5), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("TTF_OpenFont("), std::string::npos) << err;
    EXPECT_NE(err.find(", 20) failed: "), std::string::npos) << err;
    EXPECT_EQ(count_value(pixels, 0), kW * kH);
}

TEST_F(TtfRenderer, RgbaBlendsByCoverageExactlyWhereTheIndexedRenderDraws) {
    std::vector<uint8_t> indexed(kW * kH, 0);
    ASSERT_EQ(m11_ttf_render_string(indexed.data(), kW, kH, 4, 6, "Ag é", 30, 9), 1);
    std::vector<uint8_t> rgba(kW * kH * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 10;
        rgba[i + 1] = 20;
        rgba[i + 2] = 30;
        rgba[i + 3] = 0;
    }
    ASSERT_EQ(m11_ttf_render_rgba_string(rgba.data(), kW, kH, 4, 6, "Ag é", 30, 250, 128, 0), 1);
    int partial = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const uint8_t *px = &rgba[(size_t)i * 4];
        const unsigned a = px[3];  // over alpha 0 the new alpha is the coverage
        // Any coverage above 0 counts as drawn in the indexed buffer, so a faint edge pixel there
        // gets the full value 9.
        EXPECT_EQ(a > 0, indexed[i] == 9) << i;
        // Integer division rounds down. With a = 128, red is (32000 + 1270) / 255 = 130, green is
        // (16384 + 2540) / 255 = 74 and blue is 3810 / 255 = 14. With a = 0 the background comes
        // back unchanged.
        EXPECT_EQ(px[0], (a * 250 + (255 - a) * 10) / 255) << i;
        EXPECT_EQ(px[1], (a * 128 + (255 - a) * 20) / 255) << i;
        EXPECT_EQ(px[2], (a * 0 + (255 - a) * 30) / 255) << i;
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(partial, 0);  // anti-aliased edges really blend
}

TEST_F(TtfRenderer, RgbaOverOpaquePixelsKeepsThemOpaque) {
    std::vector<uint8_t> rgba(kW * kH * 4, 255);
    ASSERT_EQ(m11_ttf_render_rgba_string(rgba.data(), kW, kH, 0, 0, "W", 40, 0, 0, 0), 1);
    // Starting at 3 in steps of 4 visits the alpha bytes alone. ASSERT ends the case at the first
    // wrong one instead of reporting thousands.
    for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255);
}

TEST_F(TtfRenderer, TextIsClippedAtEveryEdge) {
    // Exact-size buffers: a write outside would show under the sanitizers.
    struct Case {
        int x, y;
    } cases[] = {{-20, -10}, {kW - 8, kH - 8}, {-6, kH - 24}, {kW - 12, -12}};
    // The four positions cross the top left, bottom right, bottom left and top right corners, so
    // each one clips in both directions.
    for (const Case &c : cases) {
        std::vector<uint8_t> pixels(kW * kH, 0);
        EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, c.x, c.y, "WWWW", 32, 4), 1);
        EXPECT_GT(count_value(pixels, 4), 0) << c.x << "," << c.y;
        std::vector<uint8_t> rgba(kW * kH * 4, 0);
        EXPECT_EQ(m11_ttf_render_rgba_string(rgba.data(), kW, kH, c.x, c.y, "WWWW", 32, 9, 9, 9),
                  1);
    }
    // Entirely outside: still a successful call that touches nothing.
    std::vector<uint8_t> pixels(16 * 8, 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), 16, 8, 100, 100, "W", 12, 4), 1);
    // A row offset such as y times width would overflow 32 bits here (2000000000 * 16), so
    // clipping has to come before any such product is formed in an int.
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), 16, 8, -2000000000, 2000000000, "W", 12, 4), 1);
    EXPECT_EQ(count_value(pixels, 0), 16 * 8);
}

TEST_F(TtfRenderer, BadArgumentsDrawNothing) {
    std::vector<uint8_t> pixels(kW * kH, 0);
    EXPECT_EQ(m11_ttf_render_string(nullptr, kW, kH, 0, 0, "A", 12, 1), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), 0, kH, 0, 0, "A", 12, 1), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, -1, 0, 0, "A", 12, 1), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "", 12, 1), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, nullptr, 12, 1), 0);
    EXPECT_EQ(m11_ttf_render_string(pixels.data(), kW, kH, 0, 0, "A", 0, 1), 0);
    EXPECT_EQ(m11_ttf_render_rgba_string(nullptr, kW, kH, 0, 0, "A", 12, 1, 1, 1), 0);
    // This buffer has one byte per pixel, a quarter of what an RGBA render needs. The call relies
    // on the negative size being refused before any pixel is touched.
    EXPECT_EQ(m11_ttf_render_rgba_string(pixels.data(), kW, kH, 0, 0, "A", -3, 1, 1, 1), 0);
    EXPECT_EQ(count_value(pixels, 0), kW * kH);
}

TEST_F(TtfRenderer, MeasureGrowsWithTextAndSize) {
    int32_t small = 0, large = 0, longer = 0;
    ASSERT_EQ(m11_ttf_measure_string("Glimmerak", 12, &small), 1);
    ASSERT_EQ(m11_ttf_measure_string("Glimmerak", 36, &large), 1);
    ASSERT_EQ(m11_ttf_measure_string("Glimmerak Glimmerak", 12, &longer), 1);
    EXPECT_GT(small, 0);
    // The size is three times as large; asking for more than double leaves room for rounding of
    // glyph widths.
    EXPECT_GT(large, small * 2);
    EXPECT_GT(longer, small);

    int32_t width = 77;
    EXPECT_EQ(m11_ttf_measure_string("", 12, &width), 0);
    EXPECT_EQ(width, 0);
    width = 77;
    EXPECT_EQ(m11_ttf_measure_string("A", 0, &width), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(m11_ttf_measure_string("A", 12, nullptr), 0);
}

TEST_F(TtfRenderer, MeasuringBeforeStartAnswersZeroWithoutOpeningAFont) {
    // Undoes the start made by SetUp, so that the renderer is really stopped for the first
    // measurement.
    m11_ttf_renderer_shutdown();
    int32_t width = 5;
    EXPECT_EQ(m11_ttf_measure_string("Glimmerak", 12, &width), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(m11_ttf_renderer_is_active(), 0);
    // Starting twice is harmless.
    EXPECT_EQ(m11_ttf_renderer_init(), 1);
    EXPECT_EQ(m11_ttf_renderer_init(), 1);
    EXPECT_EQ(m11_ttf_measure_string("Glimmerak", 12, &width), 1);
}
