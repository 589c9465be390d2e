/*
 * Presents indexed and RGBA pictures and checks the result at three points: the presented RGBA
 * copy, the timing and texture records, and the pixels read back from the renderer. A present
 * converts colours, may enlarge the picture on the CPU, sends it to a texture and remembers what
 * is on show, so that an unchanged picture need not be sent again. The renderer is shared by all
 * cases, hence the shutdown before and after those that use the fixture. The Epx cases test the
 * pixel-doubling step alone, and the last case starts the test binary again under a virtual X
 * server.
 */
#include "shared/video/present_m11.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_core.h"
#include "platform/platform_video.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/render_m11.h"
#include "support/test_support.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

class PresentTest : public ::testing::Test {
protected:
    // Starting from a stopped renderer lets a case choose its own window and lets the calls before
    // start be tested. The driver has to be set before the first start.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        M11_Render_Shutdown();
    }
    void TearDown() override { M11_Render_Shutdown(); }

    static void fill_pattern(uint8_t *pixels, int w, int h) {
        // Irregular enough that a wrong step or a swapped axis shows.
        for (int y = 0; y < h; ++y) {
            // The modulus keeps the values in 0 to 15, which level0 looks up at level 0. The pixel
            // at (5, 1) gets (35 + 3 + 1) % 16 = 7.
            for (int x = 0; x < w; ++x) pixels[y * w + x] = (uint8_t)((x * 7 + y * 3 + x / 5) % 16);
        }
    }
};

// Colour the level rule gives at level 0 (no palette installed).
const uint8_t *level0(uint8_t v) { return F9010_VGA_GetColorRgb_Compat(v & 15, v < 16 ? 0 : (v >> 4 > 5 ? 5 : v >> 4)); }

// Every presented pixel must be the colour of the source pixel under it when
// the source is spread over the presented picture by whole steps.
void expect_picture_is_enlarged(const uint8_t *src, int sw, int sh, int factor,
                                const uint8_t *(*colour)(uint8_t)) {
    int pw = 0, ph = 0;
    // The size asserts below guard the loop, which would otherwise read outside the picture or the
    // source. A failed ASSERT leaves this helper but not the test that called it.
    const uint8_t *px = M11_Render_GetPresentedRGBA(&pw, &ph);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(pw, sw * factor);
    ASSERT_EQ(ph, sh * factor);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            // Integer division finds the source pixel: with factor 4, columns 4 to 7 of the
            // picture all read source column 1.
            const uint8_t *want = colour(src[(y / factor) * sw + x / factor]);
            const uint8_t *got = px + ((size_t)y * pw + x) * 4;
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2] &&
                        got[3] == 255)
                << "pixel " << x << "," << y;
        }
    }
}

TEST_F(PresentTest, NearestFilterEnlargesOnTheCpuUnlessTheGpuScales) {
    // A 1280x800 window fits 320x200 at exactly four times, so the CPU enlargement can be checked
    // with a whole factor.
    ASSERT_EQ(M11_Render_InitWithWindowMode(1280, 800, 4, 0), 0);
    M11_Render_SetPresentTimingEnabled(1);
    M11PresentTiming t;
    // Timing is on, but nothing has been presented yet, so there is no record to hand out.
    EXPECT_EQ(M11_Render_GetLastPresentTiming(&t), 0);
    uint8_t *fb = M11_Render_GetFramebuffer();
    fill_pattern(fb, 320, 200);
    ASSERT_EQ(M11_Render_Present(), 0);
    ASSERT_EQ(M11_Render_GetLastPresentTiming(&t), 1);
    EXPECT_EQ(t.cpu_nearest_upscale, 1);
    EXPECT_EQ(t.texture_width, 1280);
    EXPECT_EQ(t.texture_height, 800);
    EXPECT_GE(t.framebuffer_convert_ms, 0.0);
    expect_picture_is_enlarged(fb, 320, 200, 4, level0);
    // The texture may be larger than the picture inside it, so its width is checked as a lower
    // limit.
    EXPECT_GE(m11_render_state_record()->texture_width, 1280);

    ASSERT_EQ(M11_Render_SetScaleFilter(1), 0);
    ASSERT_EQ(M11_Render_Present(), 0);
    ASSERT_EQ(M11_Render_GetLastPresentTiming(&t), 1);
    EXPECT_EQ(t.cpu_nearest_upscale, 0);
    // With the other filter the picture stays at its source size and the scaling is left to the
    // renderer.
    expect_picture_is_enlarged(fb, 320, 200, 1, level0);

    // The filter goes back to 0 first, so that the unscaled result below can come from the modern
    // presentation flag alone.
    ASSERT_EQ(M11_Render_SetScaleFilter(0), 0);
    M11_Render_SetModernPresentationActive(1);
    ASSERT_EQ(M11_Render_Present(), 0);
    expect_picture_is_enlarged(fb, 320, 200, 1, level0);
    // The special-palette present looks only at the filter.
    ASSERT_EQ(M11_Render_PresentIndexedWithSpecialPalette(fb, 320, 200, 1), 0);
    // The modern presentation flag is still on here, which is why the full 1280x800 shows that
    // this present ignores it.
    int pw, ph;
    ASSERT_EQ(M11_Render_GetPresentedSize(&pw, &ph), 1);
    EXPECT_EQ(pw, 1280);
    EXPECT_EQ(ph, 800);
}

TEST_F(PresentTest, NonWholeEnlargementStepsEvenly) {
    // 320x200 into a 1000x625 rectangle: every source column appears 3 or 4
    // times and in order, and repeated rows are exact copies.
    ASSERT_EQ(M11_Render_InitWithWindowMode(1000, 700, 4, 0), 0);
    // In a checkerboard a slip of one source pixel along either axis turns black into white, so an
    // uneven step cannot go unseen.
    uint8_t src[320 * 200];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) src[y * 320 + x] = (uint8_t)((x + y) % 2 ? 15 : 0);
    ASSERT_EQ(M11_Render_PresentIndexed(src, 320, 200), 0);
    int pw, ph;
    const uint8_t *px = M11_Render_GetPresentedRGBA(&pw, &ph);
    ASSERT_EQ(pw, 1000);
    ASSERT_EQ(ph, 625);
    for (int y = 0; y < ph; y += 37) {
        for (int x = 0; x < pw; ++x) {
            // Source columns are found by cutting off the fraction: x = 0 to 3 read column 0, four
            // times, and x = 4 to 6 read column 1, three times.
            const int sx = x * 320 / 1000, sy = y * 200 / 625;
            const uint8_t want = (sx + sy) % 2 ? 255 : 0;
            ASSERT_EQ(px[((size_t)y * pw + x) * 4], want) << x << "," << y;
        }
    }
}

TEST_F(PresentTest, TextureGrowsButNeverShrinks) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    const M11RenderState *s = m11_render_state_record();
    std::vector<uint8_t> big((size_t)1920 * 1080 * 4, 7);
    ASSERT_EQ(M11_Render_PresentRGBA(big.data(), 1920, 1080), 0);
    EXPECT_EQ(s->texture_width, 1920);
    EXPECT_EQ(s->texture_height, 1080);
    // The framebuffer is far smaller than the picture before it, yet the texture keeps its size
    // and just a part of it is used.
    ASSERT_EQ(M11_Render_Present(), 0);
    EXPECT_EQ(s->texture_width, 1920);
    EXPECT_EQ(s->texture_height, 1080);
    // This picture is wider but much lower than the texture. The axes grow separately, so the
    // width becomes 2000 while the height stays 1080.
    std::vector<uint8_t> wide((size_t)2000 * 100 * 4, 9);
    ASSERT_EQ(M11_Render_PresentRGBA(wide.data(), 2000, 100), 0);
    EXPECT_EQ(s->texture_width, 2000);
    EXPECT_EQ(s->texture_height, 1080);
    int pw, ph;
    ASSERT_NE(M11_Render_GetPresentedRGBA(&pw, &ph), nullptr);
    // The presented size is that of the picture, not that of the larger texture holding it.
    EXPECT_EQ(pw, 2000);
    EXPECT_EQ(ph, 100);
}

TEST_F(PresentTest, ScaledPresentUsesWholeBlocksWhenTheRectangleMatches) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    uint8_t src[320 * 200];
    fill_pattern(src, 320, 200);
    // The content becomes 640x400 and is shown at 1x in a window of that size, so the rectangle is
    // exactly twice the source.
    ASSERT_EQ(M11_Render_PresentScaledIndexed(src, 320, 200, 2), 0);
    expect_picture_is_enlarged(src, 320, 200, 2, level0);
    int cw, ch;
    ASSERT_EQ(M11_Render_GetContentSize(&cw, &ch), 1);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 400);

    // The limit applies to the enlarged size: 819 * 5 = 4095 is accepted and 820 * 5 = 4100 is
    // refused, for the width as for the height.
    std::vector<uint8_t> wide(820 * 10, 1);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(wide.data(), 820, 10, 5), -6);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(wide.data(), 819, 10, 5), 0);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(wide.data(), 10, 820, 5), -6);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(wide.data(), 10, 10, 0), -6);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(wide.data(), 10, 10, -2), -6);
}

TEST_F(PresentTest, ResolutionPresentResamplesToTheTarget) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    uint8_t src[320 * 200];
    fill_pattern(src, 320, 200);
    // The target becomes the content size, and at 1x it fills the window, giving two picture
    // pixels per source pixel along each axis.
    ASSERT_EQ(M11_Render_PresentIndexedToResolution(src, 320, 200, 640, 400), 0);
    expect_picture_is_enlarged(src, 320, 200, 2, level0);
    EXPECT_EQ(M11_Render_PresentIndexedToResolution(src, 320, 200, 4097, 400), -6);
    EXPECT_EQ(M11_Render_PresentIndexedToResolution(src, 320, 200, 640, 0), -6);
    // Same size as the source: the plain present.
    ASSERT_EQ(M11_Render_PresentIndexedToResolution(src, 320, 200, 320, 200), 0);
    int cw, ch;
    ASSERT_EQ(M11_Render_GetContentSize(&cw, &ch), 1);
    // The content size drops back from 640 to 320, which shows that the source went through
    // without resampling.
    EXPECT_EQ(cw, 320);
}

TEST_F(PresentTest, BadArgumentsAndNotStarted) {
    // 64 bytes hold an 8x8 indexed picture or a 4x4 RGBA one, so the sizes in the first group are
    // valid and -7 can come only from the missing start.
    uint8_t px[64] = {};
    EXPECT_EQ(M11_Render_Present(), -7);
    EXPECT_EQ(M11_Render_PresentIndexed(px, 8, 8), -7);
    EXPECT_EQ(M11_Render_PresentScaledIndexed(px, 8, 8, 2), -7);
    EXPECT_EQ(M11_Render_PresentIndexedToResolution(px, 8, 8, 16, 16), -7);
    EXPECT_EQ(M11_Render_PresentIndexedWithSpecialPalette(px, 8, 8, 1), -7);
    EXPECT_EQ(M11_Render_PresentIndexedToResolutionWithSpecialPalette(px, 8, 8, 16, 16, 1), -7);
    EXPECT_EQ(M11_Render_PresentRGBA(px, 4, 4), -7);
    int w = -1, h = -1;
    EXPECT_EQ(M11_Render_GetPresentedRGBA(&w, &h), nullptr);
    // The sizes start at -1 to show that a failed query writes zeros to them.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(M11_Render_GetContentSize(&w, &h), 0);

    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    // Starting the renderer is not enough: until something has been presented there is no picture
    // to return.
    EXPECT_EQ(M11_Render_GetPresentedRGBA(&w, &h), nullptr);
    EXPECT_EQ(M11_Render_PresentIndexed(nullptr, 8, 8), -6);
    EXPECT_EQ(M11_Render_PresentIndexed(px, 0, 8), -6);
    EXPECT_EQ(M11_Render_PresentIndexed(px, 8, -1), -6);
    // Special palettes are numbered from 0 to 7, so 8 and -1 are the nearest refused values.
    EXPECT_EQ(M11_Render_PresentIndexedWithSpecialPalette(px, 8, 8, 8), -6);
    EXPECT_EQ(M11_Render_PresentIndexedWithSpecialPalette(px, 8, 8, -1), -6);
    EXPECT_EQ(M11_Render_PresentIndexedToResolutionWithSpecialPalette(px, 8, 8, 16, 16, 8), -6);
    EXPECT_EQ(M11_Render_PresentRGBA(nullptr, 4, 4), -6);
    EXPECT_EQ(M11_Render_PresentRGBA(px, 4, 0), -6);
    EXPECT_EQ(M11_Render_PresentEpxIndexed(nullptr, 4, 4), -6);
    // Enlarging works by repeated doubling, so 3 is refused, while 1, 2 and 4 are accepted in the
    // case on Epx presents.
    EXPECT_EQ(M11_Render_PresentEpxIndexedToResolutionAtScale(px, 8, 8, 32, 32, 3), -6);
    EXPECT_EQ(M11_Render_PresentEpxIndexedToResolutionAtScale(px, 0, 8, 32, 32, 2), -6);
}

TEST_F(PresentTest, SpecialPaletteMatchCheck) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    uint8_t src[32 * 8];
    fill_pattern(src, 32, 8);
    ASSERT_EQ(M11_Render_PresentIndexedWithSpecialPalette(src, 32, 8, 2), 0);
    int pw, ph;
    const uint8_t *px = M11_Render_GetPresentedRGBA(&pw, &ph);
    ASSERT_EQ(pw, 32);
    ASSERT_EQ(ph, 8);
    for (int i = 0; i < 32 * 8; ++i) {
        const uint8_t *want = F9011_VGA_GetSpecialColorRgb_Compat(src[i], 2);
        // Three bytes are compared because the palette entry has no alpha.
        ASSERT_EQ(0, std::memcmp(px + i * 4, want, 3)) << i;
    }
    // The check compares the picture on show with what the given source would give in the given
    // palette; another palette, a palette out of range or a null source answers 0.
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(src, 32, 8, 2), 1);
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(src, 32, 8, 1), 0);
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(src, 32, 8, 8), 0);
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(nullptr, 32, 8, 2), 0);
    // The same source at a quarter of the presented size still matches.
    uint8_t quarter[16 * 4];
    // Taking every second pixel of every second row gives a 16x4 source. Repeating each of its
    // pixels in a 2x2 block then builds a picture that this small source must match.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) quarter[y * 16 + x] = src[(y * 2) * 32 + x * 2];
    uint8_t doubled[32 * 8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) doubled[y * 32 + x] = quarter[(y / 2) * 16 + x / 2];
    ASSERT_EQ(M11_Render_PresentIndexedWithSpecialPalette(doubled, 32, 8, 2), 0);
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(quarter, 16, 4, 2), 1);

    // A value of 16 or more shows its low nibble yet never matches.
    src[17] = (uint8_t)(src[17] + 16);
    ASSERT_EQ(M11_Render_PresentIndexedWithSpecialPalette(src, 32, 8, 2), 0);
    // The other pixels are unchanged, so the picture looks just like the first one. The 0 from the
    // check below is therefore due to the source value itself.
    EXPECT_EQ(0, std::memcmp(M11_Render_GetPresentedRGBA(&pw, &ph) + 17 * 4,
                             F9011_VGA_GetSpecialColorRgb_Compat(src[17] & 15, 2), 3));
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(src, 32, 8, 2), 0);
}

// The five inputs form a cross around the centre pixel p, and the four results are the corners of
// the 2x2 block that replaces it. In the rule texts A is above, B right, C left and D below.
struct EpxCase {
    uint8_t above, left, p, right, below;
    uint8_t tl, tr, bl, br;
    const char *why;
};

TEST(Epx, DoublingRules) {
    // With above, left and right all 1 and below 2, the top-left corner passes C = A and C != D
    // but fails A != B, so the centre value stays. The first row has 2 on the right instead, and
    // its top-left corner becomes 1.
    const EpxCase cases[] = {
        {1, 1, 0, 2, 3, 1, 0, 0, 0, "top-left takes A when C = A, C != D and A != B"},
        {1, 2, 0, 1, 3, 0, 1, 0, 0, "top-right takes B when A = B, A != C and B != D"},
        {1, 3, 0, 2, 3, 0, 0, 3, 0, "bottom-left takes C when D = C, D != B and C != A"},
        {1, 2, 0, 3, 3, 0, 0, 0, 3, "bottom-right takes D when B = D, B != A and D != C"},
        {1, 1, 0, 1, 1, 0, 0, 0, 0, "all neighbours alike: the pixel stays"},
        {1, 1, 0, 1, 2, 0, 0, 0, 0, "three alike: no corner qualifies"},
        {4, 4, 4, 4, 4, 4, 4, 4, 4, "flat area"},
    };
    for (const EpxCase &c : cases) {
        SCOPED_TRACE(c.why);
        // 3x3 picture with the case around the centre; corners differ from all.
        const uint8_t src[9] = {9, c.above, 9, c.left, c.p, c.right, 9, c.below, 9};
        // A null pointer with size 0 makes the function allocate the buffer. It belongs to the
        // caller, who releases it with free.
        uint8_t *buf = nullptr;
        int size = 0;
        ASSERT_EQ(m11_epx_expand_indexed_to(src, 3, 3, &buf, &size), 1);
        EXPECT_EQ(size, 36);
        // The 3x3 picture doubles to 6x6, so the centre pixel covers rows 2 and 3 and columns 2
        // and 3.
        EXPECT_EQ(buf[2 * 6 + 2], c.tl);
        EXPECT_EQ(buf[2 * 6 + 3], c.tr);
        EXPECT_EQ(buf[3 * 6 + 2], c.bl);
        EXPECT_EQ(buf[3 * 6 + 3], c.br);
        std::free(buf);
    }
}

TEST(Epx, EdgesCountAsThePixelItselfAndTheBufferIsReused) {
    // Along the border the missing neighbour is the pixel itself, so a
    // single-pixel line never grows corners outward.
    const uint8_t line[3] = {5, 7, 5};
    uint8_t *buf = nullptr;
    int size = 0;
    ASSERT_EQ(m11_epx_expand_indexed_to(line, 3, 1, &buf, &size), 1);
    // The result is two equal rows of six. For the 7, the pixel above counts as 7 and the left one
    // is 5, so the top-left rule does not apply and no 5 creeps into it.
    const uint8_t want[12] = {5, 5, 7, 7, 5, 5, 5, 5, 7, 7, 5, 5};
    EXPECT_EQ(0, std::memcmp(buf, want, 12));
    uint8_t *first = buf;
    // Turned on its side, the line still has three pixels and needs 12 bytes, so the existing
    // buffer must be kept.
    ASSERT_EQ(m11_epx_expand_indexed_to(line, 1, 3, &buf, &size), 1);
    EXPECT_EQ(buf, first) << "same size, no reallocation";
    ASSERT_EQ(m11_epx_expand_indexed_to(line, 1, 2, &buf, &size), 1);
    // The size reports what this call needs, two pixels at four bytes each, and so goes down as
    // well as up.
    EXPECT_EQ(size, 8);
    // A refused call returns 0, and the buffer from the earlier calls remains the caller's to free
    // at the end.
    EXPECT_EQ(m11_epx_expand_indexed_to(nullptr, 1, 2, &buf, &size), 0);
    EXPECT_EQ(m11_epx_expand_indexed_to(line, 0, 2, &buf, &size), 0);
    EXPECT_EQ(m11_epx_expand_indexed_to(line, 1, 2, nullptr, &size), 0);
    EXPECT_EQ(m11_epx_expand_indexed_to(line, 1, 2, &buf, nullptr), 0);
    std::free(buf);
}

TEST_F(PresentTest, EpxPresentsDoubleBeforePresenting) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    uint8_t src[40 * 25];
    fill_pattern(src, 40, 25);
    uint8_t *once = nullptr, *twice = nullptr;
    int once_size = 0, twice_size = 0;
    // The expected pictures come from the doubling function, whose rules the Epx cases check
    // separately: once gives 80x50 and twice gives 160x100.
    ASSERT_EQ(m11_epx_expand_indexed_to(src, 40, 25, &once, &once_size), 1);
    ASSERT_EQ(m11_epx_expand_indexed_to(once, 80, 50, &twice, &twice_size), 1);

    ASSERT_EQ(M11_Render_PresentEpxIndexed(src, 40, 25), 0);
    expect_picture_is_enlarged(once, 80, 50, 1, level0);
    // Scale 4 doubles twice and so reaches the 160x100 target without further resampling.
    ASSERT_EQ(M11_Render_PresentEpxIndexedToResolutionAtScale(src, 40, 25, 160, 100, 4), 0);
    expect_picture_is_enlarged(twice, 160, 100, 1, level0);
    ASSERT_EQ(M11_Render_PresentEpxIndexedToResolutionAtScale(src, 40, 25, 160, 100, 2), 0);
    // Scale 2 doubles once, and the remaining factor of 2 is plain pixel repetition. Scale 1 below
    // does no doubling, which leaves all four times to repetition.
    expect_picture_is_enlarged(once, 80, 50, 2, level0);
    ASSERT_EQ(M11_Render_PresentEpxIndexedToResolutionAtScale(src, 40, 25, 160, 100, 1), 0);
    expect_picture_is_enlarged(src, 40, 25, 4, level0);
    ASSERT_EQ(M11_Render_PresentEpxIndexedToResolution(src, 40, 25, 80, 50), 0);
    expect_picture_is_enlarged(once, 80, 50, 1, level0);

    ASSERT_EQ(M11_Render_PresentEpxIndexedWithSpecialPalette(src, 40, 25, 6), 0);
    // This check takes the source before doubling and expands it itself, whereas the plain check
    // on the next line needs the doubled picture.
    EXPECT_EQ(M11_Render_PresentedEpxIndexedSpecialMatches(src, 40, 25, 6), 1);
    EXPECT_EQ(M11_Render_PresentedIndexedSpecialMatches(once, 80, 50, 6), 1);
    ASSERT_EQ(M11_Render_PresentEpxIndexedToResolutionWithSpecialPalette(src, 40, 25, 160, 100, 6),
              0);
    EXPECT_EQ(M11_Render_PresentedEpxIndexedSpecialMatches(src, 40, 25, 6), 1);
    std::free(once);
    std::free(twice);
}

TEST_F(PresentTest, BrightnessScalesRgbaAndIndexedPictures) {
    // The brightness is set while the renderer is stopped; the results below show that the start
    // keeps it.
    ASSERT_EQ(M11_Render_SetGlobalBrightness(150), 0);
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    const uint8_t rgba[8] = {200, 100, 0, 17, 1, 170, 171, 255};
    ASSERT_EQ(M11_Render_PresentRGBA(rgba, 2, 1), 0);
    int pw, ph;
    const uint8_t *px = M11_Render_GetPresentedRGBA(&pw, &ph);
    // The products are cut, not rounded: 1 * 1.5 stays 1. 170 reaches 255 exactly, 171 goes past
    // it and is clamped, and alpha 17 is left alone.
    const uint8_t want[8] = {255, 150, 0, 17, 1, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(px, want, 8));

    // Value 95 is colour 15 at level 5, whose 73 becomes 109 at 150 percent. The green of colour
    // 4, 219, would pass 255 and is clamped.
    uint8_t idx[4] = {15, 95, 4, 0};  // 255, 73, 0 (green of colour 4 is 219)
    ASSERT_EQ(M11_Render_PresentIndexed(idx, 4, 1), 0);
    px = M11_Render_GetPresentedRGBA(&pw, &ph);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[4], 109);
    EXPECT_EQ(px[9], 255);
    EXPECT_EQ(px[12], 0);

    ASSERT_EQ(M11_Render_SetGlobalBrightness(100), 0);
    ASSERT_EQ(M11_Render_PresentRGBA(rgba, 2, 1), 0);
    EXPECT_EQ(0, std::memcmp(M11_Render_GetPresentedRGBA(&pw, &ph), rgba, 8));
}

TEST_F(PresentTest, SpecialResolutionPresentGradesOnlyUnderV2) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    M11RenderState *s = m11_render_state_record();
    // The grading fields are written straight into the record. Gamma 100 and contrast 0 are
    // neutral, so brightness is the one setting that can change a colour.
    s->grading_on = 1;
    s->gamma_percent = 100;
    s->grading_brightness = 20;
    s->grading_contrast = 0;
    uint8_t src[4] = {0, 15, 1, 9};
    ASSERT_EQ(M11_Render_PresentIndexedToResolutionWithSpecialPalette(src, 2, 2, 4, 4, 1), 0);
    int pw, ph;
    const uint8_t *px = M11_Render_GetPresentedRGBA(&pw, &ph);
    EXPECT_EQ(px[0], 0) << "no V2 presentation, no grading";
    M11_Render_SetV2PresentationActive(1);
    ASSERT_EQ(M11_Render_PresentIndexedToResolutionWithSpecialPalette(src, 2, 2, 4, 4, 1), 0);
    px = M11_Render_GetPresentedRGBA(&pw, &ph);
    // 0 lifted by 0.2: floor(0.2 * 255 + 0.5) = 51; 255 clamps at 255.
    EXPECT_EQ(px[0], 51);
    // The 2x2 source is spread over 4x4, so the fourth pixel of the top row shows source value 15,
    // which is white.
    EXPECT_EQ(px[3 * 4], 255);
}

TEST_F(PresentTest, TimingRecordBelongsToTheIndexedPresents) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    M11PresentTiming t;
    ASSERT_EQ(M11_Render_Present(), 0);
    EXPECT_EQ(M11_Render_GetLastPresentTiming(&t), 0) << "timing is off";
    M11_Render_SetPresentTimingEnabled(1);
    // The present made while timing was off left no record, so a new one is needed after switching
    // it on.
    ASSERT_EQ(M11_Render_Present(), 0);
    ASSERT_EQ(M11_Render_GetLastPresentTiming(&t), 1);
    // At 1x the rectangle is as large as the source, so there is nothing to enlarge and the
    // texture part stays 320 wide.
    EXPECT_EQ(t.texture_width, 320);
    EXPECT_EQ(t.cpu_nearest_upscale, 0);
    uint8_t rgba[16] = {};
    ASSERT_EQ(M11_Render_PresentRGBA(rgba, 2, 2), 0);
    ASSERT_EQ(M11_Render_GetLastPresentTiming(&t), 1);
    EXPECT_EQ(t.texture_width, 320) << "RGBA presents leave the record alone";
    M11_Render_Shutdown();
    EXPECT_EQ(M11_Render_GetLastPresentTiming(&t), 0) << "shutdown clears timing";
    EXPECT_EQ(M11_Render_GetLastPresentTiming(nullptr), 0);
}

// A running game asks for a present at every tick; a picture that is the
// one on show is not sent again, until the picture, the filter or the
// window changes, or something else was shown in between.
TEST_F(PresentTest, APictureAlreadyOnShowIsNotSentAgain) {
    ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 0, 0), 0);
    M11_Render_SetPresentTimingEnabled(1);
    std::vector<uint8_t> frame(M11_FRAMEBUFFER_SIZE);
    fill_pattern(frame.data(), M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    // EXPECT is used here because ASSERT cannot return from a function with a result. The record
    // starts zeroed, so a failed query reads as not sent.
    const auto sent = [&](const char *step) {
        EXPECT_EQ(M11_Render_PresentIndexed(frame.data(), M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT), 0)
            << step;
        M11PresentTiming t{};
        EXPECT_EQ(M11_Render_GetLastPresentTiming(&t), 1) << step;
        return t.sent;
    };
    uint8_t rgba[16] = {};
    // The steps build on one another and must run in this order: a repeat means something only
    // after the step that put the same picture on show. The action in before runs first, and then
    // the current frame is presented and its sent flag compared.
    const struct Step {
        const char *what;
        std::function<void()> before;
        int sent;
    } steps[] = {
        {"the first picture", [] {}, 1},
        {"the same again", [] {}, 0},
        {"one pixel changed", [&] { frame[1234] ^= 1; }, 1},
        {"that picture again", [] {}, 0},
        {"the linear filter", [] { M11_Render_SetScaleFilter(1); }, 1},
        {"the same under it", [] {}, 0},
        {"a resized window", [] { M11_Render_HandleResize(800, 500); }, 1},
        {"the same in it", [] {}, 0},
        {"the launcher's picture in between", [&] { M11_Render_PresentRGBA(rgba, 2, 2); }, 1},
        {"black in between", [] { M11_Render_PresentBlack(); }, 1},
        {"the same after it", [] {}, 0},
    };
    for (const Step &s : steps) {
        s.before();
        EXPECT_EQ(sent(s.what), s.sent) << s.what;
    }
    // The last step sent nothing, so this checks that skipping the upload does not lose the stored
    // picture.
    int w = 0, h = 0;
    const uint8_t *shown = M11_Render_GetPresentedRGBA(&w, &h);
    ASSERT_NE(shown, nullptr);
    const uint8_t *want = level0(frame[0]);
    EXPECT_TRUE(shown[0] == want[0] && shown[1] == want[1] && shown[2] == want[2])
        << "the presented picture still reads as the one on show";
}

// The launcher draws its whole picture at each step of its animations; the
// texture is sent only the band of rows that changed, and the window still
// shows exactly the picture drawn, after anything else was shown between.
TEST_F(PresentTest, TheLauncherSendsOnlyTheRowsThatChanged) {
    constexpr int W = 320, H = 200;
    ASSERT_EQ(M11_Render_InitWithWindowMode(W, H, 0, 0), 0);
    // With a 320x200 window filled by a 320x200 picture, each picture pixel is one window pixel
    // and can be compared directly after reading back.
    M11_Render_SetPresentationFillWindow(1);
    std::vector<uint8_t> picture((size_t)W * H * 4);
    // Alpha is 255 throughout and the colours wrap at 256, which makes neighbouring rows differ.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (i % 4 == 3) ? 255 : (uint8_t)(i * 7 / 5);
    std::vector<uint8_t> frame(M11_FRAMEBUFFER_SIZE);
    fill_pattern(frame.data(), M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    // XOR with 0x55 on the green byte always changes the pixel, whatever it held, so a touched row
    // is sure to differ from the one on show.
    const auto touch = [&](int y, int x) { picture[((size_t)y * W + x) * 4 + 1] ^= 0x55; };
    // A single band from the first to the last changed row is sent: pixels on rows 3 and 150 cost
    // 150 - 3 + 1 = 148 rows, unchanged ones included. Another picture, black, a resize or a new
    // brightness makes the whole height necessary again, even where the picture is the same. The
    // order matters, since a row count is relative to the step before.
    const struct Step {
        const char *what;
        std::function<void()> before;
        int rows_sent;
    } steps[] = {
        {"the first picture", [] {}, H},
        {"the same again", [] {}, 0},
        {"a glow over rows 40 to 47", [&] { for (int y = 40; y < 48; ++y) touch(y, 100 + y); }, 8},
        {"two pixels far apart", [&] { touch(3, 0), touch(150, W - 1); }, 148},
        {"a game picture in between",
         [&] { M11_Render_PresentIndexed(frame.data(), M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT); }, H},
        {"black in between", [] { M11_Render_PresentBlack(); }, H},
        {"a resized window", [] { M11_Render_HandleResize(W, H); }, H},
        {"a dimmed window", [] { M11_Render_SetGlobalBrightness(50); }, H},
        {"back to full brightness", [] { M11_Render_SetGlobalBrightness(100); }, H},
        {"the last row", [&] { touch(H - 1, 7); }, 1},
    };
    for (const Step &s : steps) {
        s.before();
        ASSERT_EQ(M11_Render_PresentRGBA(picture.data(), W, H), 0) << s.what;
        EXPECT_EQ(M11_Render_GetLastRgbaRowsSent(), s.rows_sent) << s.what;
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), 0);
        ASSERT_TRUE(x == 0 && y == 0 && w == W && h == H) << s.what;
        const bool dimmed = M11_Render_GetGlobalBrightness() != 100;
        std::vector<uint8_t> shown((size_t)W * H * 4);
        // Reading back from the renderer shows that the rows not sent are still right on screen,
        // which the row count alone would not prove.
        ASSERT_EQ(PLAT_RenderReadPixelsRGBA(M11_Render_GetRenderer(), nullptr, shown.data(), W * 4), 1)
            << PLAT_GetError();
        for (size_t i = 0; i < shown.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                // At brightness 50 a value is halved and cut, so 201 shows as 100.
                const int want = dimmed ? picture[i + c] / 2 : picture[i + c];
                ASSERT_EQ(shown[i + c], want) << s.what << ": pixel " << i / 4 % W << "," << i / 4 / W;
            }
        }
    }
}

// Runs under a real X server: the same test binary is started again below
// xvfb-run with the x11 driver and checks the pixels the renderer holds.
constexpr const char *k_x_child_var = "RENDER_TEST_UNDER_X";

TEST(PresentUnderX, IndexedPatternArrivesAtTwiceItsSizeWithTheRightColours) {
    // Without the variable the process is the parent: it starts the child, judges its output and
    // returns. The child has the variable set and goes past this block, so it does not start
    // another.
    if (!getenv(k_x_child_var)) {
        if (access("/usr/bin/xvfb-run", X_OK) != 0 || access("/usr/bin/Xvfb", X_OK) != 0) {
            GTEST_SKIP() << "xvfb-run/Xvfb not installed; the real-X present test needs them";
        }
        char self[4096];
        // readlink does not end the text with a zero, so one byte is held back for it.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        self[n] = '\0';
        // The X driver's session-bus connection keeps a buffer until exit;
        // that is the system library's, not ours, so the leak checker of a
        // sanitizer build is told to let it be.
        gktest::TempDir dir;
        const std::string suppressions = dir.file("lsan.supp");
        ASSERT_TRUE(gktest::write_file(suppressions, "leak:libdbus-1.so\n"));
        // The -a option lets xvfb-run choose a free display number, and the screen is large enough
        // for the 640x400 window. The filter keeps the child to this one test.
        gktest::RunResult r = gktest::run_program(
            {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
             "--gtest_filter=PresentUnderX.*"},
            {std::string(k_x_child_var) + "=1", "SDL_VIDEODRIVER=x11",
             "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions});
        // These texts mean that the machine offers no usable X server, which is a reason to skip.
        // Other failures go on to the exit code check. The third text is printed by the child
        // itself further down.
        if (r.err.find("Xvfb failed to start") != std::string::npos ||
            r.err.find("cannot open display") != std::string::npos ||
            r.out.find("x11 video unavailable") != std::string::npos) {
            GTEST_SKIP() << "X server could not be started: " << r.err;
        }
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        // A child that skipped its test also exits with 0, so the count of passed tests is checked
        // too.
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out << r.err;
        return;
    }

    setenv("SDL_VIDEODRIVER", "x11", 1);
    M11_Render_SetBackendPreference(1);  // read-back is exact with the software renderer
    const int rc = M11_Render_InitWithWindowMode(640, 400, 1, 0);
    // A start that returns -2 is treated as an unavailable driver; the printed line is how the
    // parent learns of it.
    if (rc == -2) {
        std::printf("x11 video unavailable\n");
        GTEST_SKIP();
    }
    ASSERT_EQ(rc, 0);
    // A start on some other driver would make the pixel checks pass without X being involved.
    ASSERT_STREQ(PLAT_GetCurrentVideoDriver(), "x11");
    EXPECT_EQ(M11_Render_HasHostPresentationWindow(), 1);
    int ww, wh, dw, dh;
    ASSERT_EQ(M11_Render_GetWindowAndDrawableSize(&ww, &wh, &dw, &dh), 1);
    // Mode 1 shows the content at 2x, and with a 640x400 drawable that leaves no bars. The pixel
    // loop depends on this.
    ASSERT_EQ(dw, 640);
    ASSERT_EQ(dh, 400);
    int x, y, w, h;
    ASSERT_EQ(M11_Render_GetPresentRect(&x, &y, &w, &h), 0);
    ASSERT_EQ(x, 0);
    ASSERT_EQ(w, 640);

    uint8_t *fb = M11_Render_GetFramebuffer();
    for (int yy = 0; yy < 200; ++yy)
        for (int xx = 0; xx < 320; ++xx) fb[yy * 320 + xx] = (uint8_t)(((xx / 3) ^ (yy / 5)) % 16 + (yy >= 100 ? 32 : 0));
    ASSERT_EQ(M11_Render_Present(), 0);
    std::vector<uint8_t> shot((size_t)640 * 400 * 4);
    ASSERT_EQ(PLAT_RenderReadPixelsRGBA(M11_Render_GetRenderer(), nullptr, shot.data(), 640 * 4),
              1)
        << PLAT_GetError();
    for (int yy = 0; yy < 400; ++yy) {
        for (int xx = 0; xx < 640; ++xx) {
            // Halving both coordinates finds the framebuffer pixel whose 2x2 block covers this
            // window pixel.
            const uint8_t v = fb[(yy / 2) * 320 + xx / 2];
            const uint8_t *want = level0(v);
            const uint8_t *got = &shot[((size_t)yy * 640 + xx) * 4];
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                << "pixel " << xx << "," << yy << " value " << (int)v << " got " << (int)got[0]
                << "," << (int)got[1] << "," << (int)got[2];
        }
    }
}

}  // namespace
