/*
 * Checks the picture filters and upscalers against expected pictures, byte for byte. The rqz
 * filters work in place and return 0, or -1 for arguments they refuse, while the chains read one
 * stored configuration and return how many filters ran. The tk1 entry points check their arguments
 * and leave the pixels alone. The upscalers write into a separate buffer that the caller must size
 * for the output. Their scale factor outlives a call, so a test that depends on it sets it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/video/filters_m11.h"
#include "shared/video/vga_palette_tk1.h"

// Expected pictures in these tests were worked out independently of the
// code (by hand or with a separate model of the arithmetic, single
// precision and fused steps included) and are compared byte for byte.

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

// The stored filter configuration is shared by the whole process. Resetting it on both sides of a
// test keeps a strength or switch set in one test from changing the chain results of another.
class RqzFilters : public ::testing::Test {
protected:
    void SetUp() override { rqz_v2_filter_config_reset(); }
    void TearDown() override { rqz_v2_filter_config_reset(); }
};

}  // namespace

TEST_F(RqzFilters, ConfigurationDefaultsSanitiseAndApply) {
    // The nines differ from every default, so a field that the call failed to write would show up.
    RqzV2FilterConfig c = {9, 9, 9, 9};
    rqz_v2_filter_config_defaults(&c);
    EXPECT_EQ(c.crt_scanlines_enabled, 0);
    EXPECT_EQ(c.strength, 35);
    EXPECT_EQ(c.palette_interpolation_enabled, 0);
    EXPECT_EQ(c.dither_cleanup_enabled, 0);
    // Switches come out as 0 or 1: 7 becomes 1 and -3 becomes 0. The strength is raised from -5 to
    // the lower bound 0.
    c = {7, -5, -3, 1};
    rqz_v2_filter_config_sanitize(&c);
    EXPECT_EQ(c.crt_scanlines_enabled, 1);
    EXPECT_EQ(c.strength, 0);
    EXPECT_EQ(c.palette_interpolation_enabled, 0);
    EXPECT_EQ(c.dither_cleanup_enabled, 1);
    // Applying sanitises too: the 250 passed in is read back as 100.
    c = {1, 250, 1, 0};
    rqz_v2_filter_config_apply(&c);
    RqzV2FilterConfig got = rqz_v2_filter_config_get();
    EXPECT_EQ(got.strength, 100);
    EXPECT_EQ(got.crt_scanlines_enabled, 1);
    // A null configuration is not ignored: it puts the defaults back, so strength 100 returns to
    // 35 and the scanlines go off.
    rqz_v2_filter_config_apply(nullptr);
    got = rqz_v2_filter_config_get();
    EXPECT_EQ(got.strength, 35);
    EXPECT_EQ(got.crt_scanlines_enabled, 0);
    // These two calls have no result to compare; they only have to return when given null.
    rqz_v2_filter_config_defaults(nullptr);
    rqz_v2_filter_config_sanitize(nullptr);
    EXPECT_NE(std::string(rqz_v2_filter_config_source_evidence()), "");
}

// Strength is the percentage taken away from each darkened row, and the result is cut down, not
// rounded. At 35, 0x80 is 128 * 0.65 = 83.2 and gives 0x53, while 0xFF gives 165.75 and becomes
// 0xA5. The nearly black pixel 0x00010203 ends as 0x00000101 for the same reason.
TEST_F(RqzFilters, ScanlinesGolden) {
    const Words src = {0xFF804020u, 0x80FFFFFFu, 0x00010203u, 0xFF804020u, 0xFF804020u,
                       0xFF804020u, 0x12C86432u, 0x12C86432u, 0x12C86432u};
    Words px = src;
    ASSERT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 3, 3, 35), 0);
    // Rows 0 and 2 keep 65 % of each colour byte; alpha and row 1 stay.
    const Words want = {0xFF532914u, 0x80A5A5A5u, 0x00000101u, 0xFF804020u, 0xFF804020u,
                        0xFF804020u, 0x12824120u, 0x12824120u, 0x12824120u};
    EXPECT_EQ(px, want);

    // Full strength blacks out the colour bytes of rows 0 and 2, but the top byte, alpha,
    // survives: 0x80FFFFFF becomes 0x80000000. Pixel 4 lies in row 1 and is not touched.
    px = src;
    ASSERT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 3, 3, 100), 0);
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[1], 0x80000000u);
    EXPECT_EQ(px[4], 0xFF804020u);
    EXPECT_EQ(px[8], 0x12000000u);
    px = src;
    // 250 behaves as 100 here, so the filter limits the strength itself and does not rely on a
    // sanitised configuration.
    ASSERT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 3, 3, 250), 0);
    EXPECT_EQ(px[0], 0xFF000000u);
    // Zero or negative strength is a successful call that changes nothing, unlike the bad sizes
    // below, which return -1.
    for (int s : {0, -4}) {
        px = src;
        ASSERT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 3, 3, s), 0);
        EXPECT_EQ(px, src);
    }
    EXPECT_EQ(rqz_v2_filter_crt_scanlines_rgba(nullptr, 3, 3, 35), -1);
    EXPECT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 0, 3, 35), -1);
    EXPECT_EQ(rqz_v2_filter_crt_scanlines_rgba(px.data(), 3, -1, 35), -1);
}

TEST_F(RqzFilters, DitherCleanupGolden) {
    // An odd colour inside an area of colour 5 takes that colour and keeps
    // its light level; a pixel that already has the majority stays; the
    // border never changes.
    Bytes px = {0x11, 0x12, 0x13, 0x14, 0x15, 0x22, 0x35, 0x25, 0x25, 0x26, 0x45, 0x55, 0x57,
                0x25, 0x27, 0x25, 0x65, 0x75, 0x85, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D};
    ASSERT_EQ(rqz_v2_filter_dither_cleanup_indexed(px.data(), 5, 5), 0);
    // Only the centre changes, from 0x57 (87) to 0x55 (85): the low four bits hold the colour and
    // take the majority's 5, the high four bits hold the light level and stay 5.
    const Bytes want = {17, 18, 19, 20,  21,  34, 53, 37, 37, 38, 69, 85, 85,
                        37, 39, 37, 101, 117, 133, 40, 41, 42, 43, 44, 45};
    EXPECT_EQ(px, want);

    // Every colour once per neighbourhood: nothing changes.
    Bytes distinct(9);
    // The low four bits run from 0 to 8, so no colour in the only 3x3 neighbourhood occurs twice
    // and there is no majority to copy.
    for (int i = 0; i < 9; ++i) distinct[i] = (uint8_t)(0x30 + i);
    Bytes before = distinct;
    ASSERT_EQ(rqz_v2_filter_dither_cleanup_indexed(distinct.data(), 3, 3), 0);
    EXPECT_EQ(distinct, before);

    // 320 * 200 = 64000 pixels is still accepted and 321 * 200 = 64200 is not. The buffer holds
    // only 64001 bytes, so the larger size must be refused before any pixel is visited.
    Bytes big(64001, 0);
    EXPECT_EQ(rqz_v2_filter_dither_cleanup_indexed(big.data(), 64001, 1), -1);
    EXPECT_EQ(rqz_v2_filter_dither_cleanup_indexed(big.data(), 321, 200), -1);
    EXPECT_EQ(rqz_v2_filter_dither_cleanup_indexed(big.data(), 320, 200), 0);
    // A width of 2 leaves no pixel with neighbours on both sides, and such a picture is refused
    // with -1.
    EXPECT_EQ(rqz_v2_filter_dither_cleanup_indexed(big.data(), 2, 3), -1);
    EXPECT_EQ(rqz_v2_filter_dither_cleanup_indexed(nullptr, 3, 3), -1);
}

TEST_F(RqzFilters, PaletteInterpolationGolden) {
    Bytes src;
    // The first half holds colour 0 at all sixteen light levels, the second half the same levels
    // with colour 5. Expected values in the two halves differ by exactly 5, which shows that only
    // the level in the high four bits moves.
    for (int v = 0; v < 256; v += 16) src.push_back((uint8_t)v);
    for (int v = 5; v < 256; v += 16) src.push_back((uint8_t)v);
    struct Case {
        int amount;
        Bytes want;
    };
    // Amounts above 100 act as 100, and zero or less returns the picture as it was. At 35, level 0
    // rises to level 2 (byte 32), and at 50 to level 3 (byte 48).
    const Case cases[] = {
        {100, {80,  48,  80,  128, 96,  128, 176, 144, 176, 224, 176, 208, 240, 208, 224, 240,
               85,  53,  85,  133, 101, 133, 181, 149, 181, 229, 181, 213, 245, 213, 229, 245}},
        {150, {80,  48,  80,  128, 96,  128, 176, 144, 176, 224, 176, 208, 240, 208, 224, 240,
               85,  53,  85,  133, 101, 133, 181, 149, 181, 229, 181, 213, 245, 213, 229, 245}},
        {35, {32,  16,  32,  48,  64,  80,  96,  112, 128, 144, 160, 160, 176, 208, 224, 240,
              37,  21,  37,  53,  69,  85,  101, 117, 133, 149, 165, 165, 181, 213, 229, 245}},
        {50, {48,  16,  48,  64,  64,  96,  112, 112, 144, 160, 160, 176, 192, 208, 224, 240,
              53,  21,  53,  69,  69,  101, 117, 117, 149, 165, 165, 181, 197, 213, 229, 245}},
        {0, src},
        {-10, src},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        Bytes px = src;
        ASSERT_EQ(rqz_v2_filter_palette_interpolate_indexed(px.data(), 8, 4, c.amount), 0);
        EXPECT_EQ(px, c.want);
    }
    Bytes px = src;
    // The same 32 bytes described as 16x2 have too few rows, so the call fails and must not have
    // changed any of them.
    EXPECT_EQ(rqz_v2_filter_palette_interpolate_indexed(px.data(), 16, 2, 50), -1);
    EXPECT_EQ(px, src);
}

TEST_F(RqzFilters, ChainsRunWhatIsSwitchedOn) {
    Bytes tiny(4, 0x57);
    RqzV2FilterConfig c = {1, 35, 1, 1};
    rqz_v2_filter_config_apply(&c);
    // All filters are switched on, yet a 2x2 picture is too small for them. The chain reports 0
    // filters run, not an error.
    EXPECT_EQ(rqz_v2_filter_chain_apply_indexed(tiny.data(), 2, 2), 0);
    Bytes px(9, 0x25);
    px[4] = 0x37;
    // The result is 2 and not 3 because scanlines work on RGBA pixels and have no part in the
    // indexed chain.
    EXPECT_EQ(rqz_v2_filter_chain_apply_indexed(px.data(), 3, 3), 2);
    // Clean-up gives the centre colour 5 at its level 3; interpolation at
    // 35 keeps levels 2 and 3 where they are.
    EXPECT_EQ(px[4], 0x35);
    EXPECT_EQ(px[0], 0x25);
    EXPECT_EQ(rqz_v2_filter_chain_apply_indexed(nullptr, 3, 3), 0);

    // Strength 0 in the configuration still interpolates, with amount 50.
    c = {0, 0, 1, 0};
    rqz_v2_filter_config_apply(&c);
    Bytes a(9, 0x00), b(9, 0x00);
    EXPECT_EQ(rqz_v2_filter_chain_apply_indexed(a.data(), 3, 3), 1);
    ASSERT_EQ(rqz_v2_filter_palette_interpolate_indexed(b.data(), 3, 3, 50), 0);
    EXPECT_EQ(a, b);
    // 48 is what level 0 becomes at amount 50; the default 35 would have given 32.
    EXPECT_EQ(a[0], 48);

    // Strength 50 halves the colour bytes of row 0, from 0x64 (100) to 0x32 (50). Pixel 3 is the
    // first of row 1, which scanlines skip.
    Words rgba(9, 0xFF646464u);
    c = {1, 50, 0, 0};
    rqz_v2_filter_config_apply(&c);
    EXPECT_EQ(rqz_v2_filter_chain_apply_rgba(rgba.data(), 3, 3), 1);
    EXPECT_EQ(rgba[0], 0xFF323232u);
    EXPECT_EQ(rgba[3], 0xFF646464u);
    // The chain turns away a width of 2 with a count of 0, although scanlines are still switched
    // on.
    EXPECT_EQ(rqz_v2_filter_chain_apply_rgba(rgba.data(), 2, 3), 0);
    c.crt_scanlines_enabled = 0;
    rqz_v2_filter_config_apply(&c);
    EXPECT_EQ(rqz_v2_filter_chain_apply_rgba(rgba.data(), 3, 3), 0);
}

TEST(Tk1Filters, EntryPointsCheckArgumentsAndLeavePixelsAlone) {
    Bytes px(16 * 4, 0x7F);
    const Bytes before = px;
    EXPECT_EQ(tk1_v2_filter_crt_scanlines_rgba(px.data(), 4, 4, 100), 0);
    EXPECT_EQ(tk1_v2_filter_sharpen_rgba(px.data(), 4, 4, 100), 0);
    EXPECT_EQ(tk1_v2_filter_dither_cleanup_indexed(px.data(), 4, 4), 0);
    EXPECT_EQ(tk1_v2_filter_palette_interpolate_indexed(px.data(), 1, 1, 100), 0);
    EXPECT_EQ(px, before);
    EXPECT_EQ(tk1_v2_filter_crt_scanlines_rgba(nullptr, 4, 4, 1), -1);
    EXPECT_EQ(tk1_v2_filter_sharpen_rgba(px.data(), 0, 4, 1), -1);
    EXPECT_EQ(tk1_v2_filter_dither_cleanup_indexed(px.data(), 4, 0), -1);
    EXPECT_EQ(tk1_v2_filter_palette_interpolate_indexed(nullptr, 1, 1, 1), -1);

    uint8_t lut[288] = {};
    // All three settings are far from neutral, but the table built is the stock palette, byte for
    // byte.
    EXPECT_EQ(tk1_v2_filter_palette_build_lut(300, -80, 99, lut), 0);
    EXPECT_EQ(std::memcmp(lut, G9010_auc_VgaPaletteAll_Compat, 288), 0);
    EXPECT_EQ(tk1_v2_filter_palette_build_lut(100, 0, 0, nullptr), -1);
}

TEST(Upscalers, NearestGolden) {
    // Each output position takes source index floor(x * source / target). For width 3 to 7, x = 2
    // gives 6 / 7 = 0, x = 3 gives 9 / 7 = 1 and x = 5 gives 15 / 7 = 2, so the columns repeat 3,
    // 2 and 2 times.
    const Bytes src = {10, 20, 30, 40, 50, 60};
    Bytes dst(7 * 5, 0);
    v2_upscale_nearest(src.data(), 3, 2, dst.data(), 7, 5);
    const Bytes want = {10, 10, 10, 20, 20, 30, 30, 10, 10, 10, 20, 20, 30, 30, 10, 10, 10, 20,
                        20, 30, 30, 40, 40, 40, 50, 50, 60, 60, 40, 40, 40, 50, 50, 60, 60};
    EXPECT_EQ(dst, want);
    // Shrinking picks every other source column and row.
    const Bytes wide = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes half(2, 0);
    rqz_v2_upscale_nearest(wide.data(), 4, 2, half.data(), 2, 1);
    EXPECT_EQ(half, (Bytes{1, 3}));
}

TEST(Upscalers, BilinearGolden) {
    const Bytes src = {0, 100, 255, 50, 10, 200};
    Bytes dst(5 * 4, 0);
    v2_upscale_bilinear(src.data(), 3, 2, dst.data(), 5, 4);
    // Sample positions are x * source / target without a half-pixel shift. For x = 1 that is 0.6,
    // giving 0.6 * 100 = 60; x = 4 gives 2.4, past the last column, and repeats 255. The second
    // row sits at 0.5, where 131 and 48 average 89.5 and are cut to 89.
    const Bytes want = {0,  60, 131, 224, 255, 25, 43, 89,  193, 227,
                        50, 26, 48,  162, 200, 50, 26, 48,  162, 200};
    EXPECT_EQ(dst, want);

    const Bytes checker = {0, 255, 255, 0};
    Bytes d4(16, 0);
    rqz_v2_upscale_bilinear(checker.data(), 2, 2, d4.data(), 4, 4);
    EXPECT_EQ(d4, (Bytes{0, 127, 255, 255, 127, 127, 127, 127, 255, 127, 0, 0, 255, 127, 0, 0}));
    Bytes d3(9, 0);
    v2_upscale_bilinear(checker.data(), 2, 2, d3.data(), 3, 3);
    // The 84 is deliberate: exact arithmetic gives 255 / 3 = 85, but the single-precision result
    // falls just below it and is cut down.
    EXPECT_EQ(d3, (Bytes{0, 170, 255, 170, 113, 84, 255, 84, 0}));

    // Missing buffers or sizes write nothing.
    Bytes untouched(4, 9);
    v2_upscale_bilinear(nullptr, 2, 2, untouched.data(), 2, 2);
    v2_upscale_bilinear(checker.data(), 0, 2, untouched.data(), 2, 2);
    v2_upscale_nearest(checker.data(), 2, 2, untouched.data(), 2, -2);
    EXPECT_EQ(untouched, Bytes(4, 9));
}

TEST(Upscalers, EpxGolden) {
    const Bytes src = {1, 1, 2, 1, 3, 2, 4, 4, 2};
    Bytes dst(36, 0);
    v2_upscale_epx(src.data(), 3, 3, dst.data());
    // The centre pixel 3 shows the rule: its upper and left neighbours are both 1, so its top-left
    // copy becomes 1, while the other three copies stay 3.
    const Bytes want = {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 3, 2, 2,
                        1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 4, 4, 4, 4, 2, 2};
    EXPECT_EQ(dst, want);
    const Bytes one = {0xAB};
    Bytes four(4, 0);
    rqz_v2_upscale_epx(one.data(), 1, 1, four.data());
    EXPECT_EQ(four, Bytes(4, 0xAB));
}

TEST(Upscalers, PaletteConversionAndPipelines) {
    const uint32_t palette[3] = {0xFF112233u, 0xFF445566u, 0x80778899u};
    const Bytes idx = {0, 2, 3, 255};
    Words out(4, 0);
    v2_upscale_palette_to_rgba(idx.data(), 2, 2, palette, 3, out.data());
    // Indexes 3 and 255 lie outside the three-entry palette and give opaque black. Entry 2 keeps
    // its own alpha of 0x80.
    EXPECT_EQ(out, (Words{0xFF112233u, 0x80778899u, 0xFF000000u, 0xFF000000u}));

    // Full pipeline: EPX of {0,1 / 1,2} then conversion of all 16 pixels.
    const Bytes pic = {0, 1, 1, 2};
    Bytes doubled(16, 0);
    Words rgba(16, 0);
    // The palette count is 2 here, one less than the array holds, so index 2 in the doubled
    // picture must come out as opaque black.
    rqz_v2_upscale_full_pipeline(pic.data(), 2, 2, palette, 2, doubled.data(), rgba.data());
    const Bytes want_doubled = {0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2};
    EXPECT_EQ(doubled, want_doubled);
    for (int i = 0; i < 16; ++i) {
        const uint32_t want = want_doubled[i] < 2 ? palette[want_doubled[i]] : 0xFF000000u;
        EXPECT_EQ(rgba[i], want) << i;
    }

    // The viewport and the panel: conversion only at factor 1, the full
    // pipeline otherwise.
    ASSERT_EQ(rqz_v2_upscale_set_scale(1), 1);
    Words flat(16, 0);
    // The filler shows whether the intermediate buffer was used: it has to survive at factor 1 and
    // be overwritten at factor 2.
    Bytes unused(16, 0x77);
    rqz_v2_upscale_9square_viewport(pic.data(), 2, 2, palette, 3, unused.data(), flat.data());
    EXPECT_EQ(flat[0], palette[0]);
    EXPECT_EQ(flat[3], palette[2]);
    EXPECT_EQ(flat[4], 0u);  // only 2x2 written
    EXPECT_EQ(unused, Bytes(16, 0x77));
    ASSERT_EQ(rqz_v2_upscale_set_scale(2), 2);
    Words big(16, 0);
    rqz_v2_upscale_panel(pic.data(), 2, 2, palette, 3, unused.data(), big.data());
    EXPECT_EQ(unused, want_doubled);
    EXPECT_EQ(big[15], palette[2]);
}

TEST(Upscalers, ScaleFactorAndProcessFrame) {
    V2UpscaleConfig cfg = {4, 1};
    rqz_v2_upscale_init(&cfg);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 4);
    EXPECT_EQ(rqz_v2_upscale_get_bilinear(), 1);
    rqz_v2_upscale_init(nullptr);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 2);
    EXPECT_EQ(rqz_v2_upscale_get_bilinear(), 0);
    // The return value repeats the argument even when the factor is refused: 3 and 0 come back,
    // yet the factor stays 2. Only the getter tells which factor is in force.
    EXPECT_EQ(rqz_v2_upscale_set_scale(3), 3);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 2);
    EXPECT_EQ(rqz_v2_upscale_set_scale(0), 0);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 2);
    EXPECT_EQ(rqz_v2_upscale_set_scale(4), 4);
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 4);

    // Title A's factor is its own: process a 2x1 picture into a buffer
    // with room to spare and see how much was written.
    const Bytes src = {0, 200};
    V2UpscaleConfig a = {2, 0};
    v2_upscale_init(&a);
    Bytes dst(64, 0xEE);
    v2_upscale_process_frame(src.data(), 2, 1, dst.data());
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 9), (Bytes{0, 0, 200, 200, 0, 0, 200, 200, 0xEE}));
    v2_upscale_set_scale(3);  // refused: still 2
    // Refilling matters here: factor 3 would write 6 * 3 = 18 bytes, so byte 8 keeps its filler
    // only if factor 2 still holds.
    std::fill(dst.begin(), dst.end(), 0xEE);
    v2_upscale_process_frame(src.data(), 2, 1, dst.data());
    EXPECT_EQ(dst[8], 0xEE);
    a = {1, 1};
    v2_upscale_init(&a);
    std::fill(dst.begin(), dst.end(), 0xEE);
    v2_upscale_process_frame(src.data(), 2, 1, dst.data());
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 3), (Bytes{0, 200, 0xEE}));
    // Bilinear at factor 2: halfway values between the two pixels.
    a = {2, 1};
    v2_upscale_init(&a);
    v2_upscale_process_frame(src.data(), 2, 1, dst.data());
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 4), (Bytes{0, 100, 200, 200}));
    // The changes to the other factor above have left this one at 4.
    EXPECT_EQ(rqz_v2_upscale_get_scale(), 4);
    EXPECT_NE(std::string(v2_upscale_v21_source_evidence()), "");
    EXPECT_NE(std::string(rqz_v2_upscale_v21_source_evidence()), "");
}
