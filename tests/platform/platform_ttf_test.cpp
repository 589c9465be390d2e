/*
 * Checks the platform layer's font calls against a real font file: counted start-up, refused
 * openings, and the size, byte order and colour of rendered text. The fixture starts the font
 * library before each test and quits it afterwards, so a start made inside a test needs its own
 * quit. The font file must exist at the path given, or the rendering test stops at its first
 * assertion.
 */
#include "platform/platform_ttf.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_core.h"

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PlatformTtf : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(PLAT_TTF_Init(), 1); }
    void TearDown() override { PLAT_TTF_Quit(); }
};

}  // namespace

TEST_F(PlatformTtf, InitIsCounted) {
    const int before = PLAT_TTF_WasInit();
    EXPECT_GE(before, 1);
    ASSERT_EQ(PLAT_TTF_Init(), 1);
    EXPECT_EQ(PLAT_TTF_WasInit(), before + 1);
    PLAT_TTF_Quit();
    EXPECT_EQ(PLAT_TTF_WasInit(), before);
}

TEST_F(PlatformTtf, OpeningFailuresSayWhy) {
    EXPECT_EQ(PLAT_TTF_OpenFont("/nonexistent/font.ttf", 12), nullptr);
    EXPECT_STRNE(PLAT_GetError(), "");
    EXPECT_EQ(PLAT_TTF_OpenFont(nullptr, 12), nullptr);
    EXPECT_EQ(PLAT_TTF_OpenFont("", 12), nullptr);
    EXPECT_EQ(PLAT_TTF_OpenFont(kDejaVu, 0), nullptr);
    EXPECT_EQ(PLAT_TTF_OpenFont(kDejaVu, -4), nullptr);
    PLAT_TTF_CloseFont(nullptr);
    PLAT_DestroySurface(nullptr);
}

TEST_F(PlatformTtf, RenderedTextIsRgbaInMemoryOrderAndMatchesItsMeasure) {
    PLAT_Font *font = PLAT_TTF_OpenFont(kDejaVu, 24);
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    ASSERT_EQ(PLAT_TTF_GetStringSize(font, "Hello", 0, &w, &h), 1);
    PLAT_Surface *s = PLAT_TTF_RenderText_Blended(font, "Hello", 0, 200, 100, 50, 255);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    EXPECT_GE(s->pitch, s->w * 4);
    int covered = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const uint8_t *px = s->pixels + y * s->pitch + x * 4;
            // Clear pixels are skipped, but a half-covered edge pixel must still hold exactly 200,
            // 100, 50: coverage goes into alpha alone and the colour is not multiplied by it.
            if (px[3] == 0) continue;
            ++covered;
            EXPECT_EQ(px[0], 200);
            EXPECT_EQ(px[1], 100);
            EXPECT_EQ(px[2], 50);
        }
    }
    EXPECT_GT(covered, 20);
    PLAT_DestroySurface(s);

    // A counted text renders only its first bytes.
    int w3 = 0;
    ASSERT_EQ(PLAT_TTF_GetStringSize(font, "Hello", 3, &w3, nullptr), 1);
    int wh = 0;
    ASSERT_EQ(PLAT_TTF_GetStringSize(font, "Hel", 0, &wh, nullptr), 1);
    EXPECT_EQ(w3, wh);
    EXPECT_LT(w3, w);

    EXPECT_EQ(PLAT_TTF_RenderText_Blended(font, "", 0, 1, 1, 1, 255), nullptr);
    EXPECT_EQ(PLAT_TTF_RenderText_Blended(nullptr, "A", 0, 1, 1, 1, 255), nullptr);
    EXPECT_EQ(PLAT_TTF_GetStringSize(nullptr, "A", 0, &w, &h), 0);
    // w still held the width of "Hello", so 0 here shows that a failed measurement clears its
    // outputs.
    EXPECT_EQ(w, 0);
    PLAT_TTF_CloseFont(font);
}
