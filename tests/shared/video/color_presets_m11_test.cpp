#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/video/color_presets_m11.h"

// Expected colours were worked out apart from the code, with the curve and
// sepia arithmetic modelled in single precision with fused steps.

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes k_picture = {0,  0,   0,   255, 255, 255, 255, 128, 100, 100, 100, 0,
                         28, 211, 17,  7,   200, 50,  128, 255, 1,   128, 254, 9};

}  // namespace

TEST(ColorPresets, EveryPresetGolden) {
    const Bytes want[7] = {
        k_picture,
        {8, 2, 0, 255, 255, 255, 216, 128, 114, 104, 81, 0,
         38, 217, 9, 7, 220, 53, 105, 255, 9, 133, 215, 9},
        {10, 4, 0, 255, 255, 255, 189, 128, 118, 104, 68, 0,
         40, 215, 3, 7, 226, 54, 90, 255, 11, 132, 188, 9},
        {0, 0, 0, 255, 255, 255, 255, 128, 100, 100, 100, 0,
         25, 215, 14, 7, 204, 48, 129, 255, 0, 129, 255, 9},
        {0, 0, 0, 255, 255, 255, 238, 128, 135, 120, 93, 0,
         176, 157, 122, 7, 141, 125, 97, 255, 146, 130, 101, 9},
        {0, 0, 0, 255, 255, 255, 255, 128, 100, 100, 100, 0,
         0, 255, 0, 7, 240, 30, 139, 255, 0, 139, 255, 9},
        {0, 0, 8, 255, 216, 245, 255, 128, 81, 95, 116, 0,
         18, 203, 26, 7, 168, 47, 146, 255, 0, 122, 255, 9},
    };
    for (int preset = 0; preset < 7; ++preset) {
        SCOPED_TRACE(preset);
        Bytes px = k_picture;
        M11_ColorPreset_ApplyRGBA(preset, px.data(), 3, 2);
        EXPECT_EQ(px, want[preset]);
        // Applying twice uses the same tables.
        px = k_picture;
        M11_ColorPreset_ApplyRGBA(preset, px.data(), 3, 2);
        EXPECT_EQ(px, want[preset]);
    }
    Bytes px = k_picture;
    M11_ColorPreset_ApplyRGBA(7, px.data(), 3, 2);
    M11_ColorPreset_ApplyRGBA(-1, px.data(), 3, 2);
    M11_ColorPreset_ApplyRGBA(5, px.data(), 0, 2);
    M11_ColorPreset_ApplyRGBA(5, nullptr, 3, 2);
    EXPECT_EQ(px, k_picture);
}

TEST(ColorPresets, LabelsValidityAndTheRenderSetting) {
    EXPECT_STREQ(M11_ColorPreset_GetLabel(0), "Original");
    EXPECT_STREQ(M11_ColorPreset_GetLabel(4), "Sepia");
    EXPECT_STREQ(M11_ColorPreset_GetLabel(6), "Cool Blue");
    EXPECT_EQ(M11_ColorPreset_GetLabel(7), nullptr);
    EXPECT_EQ(M11_ColorPreset_IsValid(6), 1);
    EXPECT_EQ(M11_ColorPreset_IsValid(7), 0);
    EXPECT_EQ(M11_ColorPreset_IsValid(-1), 0);
    EXPECT_EQ(M11_ColorPreset_IsIdentity(0), 1);
    EXPECT_EQ(M11_ColorPreset_IsIdentity(3), 0);

    EXPECT_EQ(M11_Render_SetColorPreset(5), 0);
    int out = -1;
    EXPECT_EQ(M11_Render_GetColorPreset(&out), 5);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(M11_Render_SetColorPreset(9), 0);
    EXPECT_EQ(M11_Render_GetColorPreset(nullptr), 0);
    M11_Render_SetColorPreset(-2);
    EXPECT_EQ(M11_Render_GetColorPreset(nullptr), 0);
}

TEST(Colorblind, RemapGoldenAndIdentity) {
    struct Case {
        int mode;
        uint8_t in[3], out[3];
    };
    const Case cases[] = {
        {1, {255, 0, 0}, {204, 65, 0}},     {3, {0, 0, 255}, {0, 144, 133}},
        {2, {255, 255, 255}, {255, 255, 255}}, {2, {10, 200, 30}, {92, 93, 71}},
        {1, {0, 255, 0}, {51, 189, 36}},    {0, {12, 34, 56}, {12, 34, 56}},
        {4, {12, 34, 56}, {12, 34, 56}},
    };
    for (const Case &c : cases) {
        uint8_t r = c.in[0], g = c.in[1], b = c.in[2];
        M11_Colorblind_RemapRGB(&r, &g, &b, c.mode);
        EXPECT_EQ(r, c.out[0]) << c.mode;
        EXPECT_EQ(g, c.out[1]) << c.mode;
        EXPECT_EQ(b, c.out[2]) << c.mode;
    }
    uint8_t r = 1, g = 2;
    M11_Colorblind_RemapRGB(&r, &g, nullptr, 1);
    EXPECT_EQ(r, 1);

    // Mode 0 leaves a whole picture exactly as it was; alpha never moves.
    Bytes px = k_picture;
    M11_Colorblind_ApplyRGBA(0, px.data(), 3, 2);
    EXPECT_EQ(px, k_picture);
    M11_Colorblind_ApplyRGBA(1, px.data(), 3, 2);
    EXPECT_EQ(Bytes(px.begin() + 16, px.begin() + 20), (Bytes{170, 88, 116, 255}));
    for (size_t i = 3; i < px.size(); i += 4) EXPECT_EQ(px[i], k_picture[i]);

    EXPECT_STREQ(M11_Colorblind_GetLabel(0), "Off");
    EXPECT_STREQ(M11_Colorblind_GetLabel(3), "Tritanopia");
    EXPECT_EQ(M11_Colorblind_GetLabel(4), nullptr);
    EXPECT_EQ(M11_Colorblind_IsIdentity(0), 1);
    EXPECT_EQ(M11_Colorblind_IsIdentity(2), 0);
    EXPECT_EQ(M11_Colorblind_IsIdentity(-1), 1);
}

TEST(HighContrast, TextColoursAndRegions) {
    M11_HighContrast_SetActive(0);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(8), 8);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(20), 20);
    uint8_t buf[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 200, 12, 14};
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(buf, 4, 3, 0, 0, 4, 3, 0), 0);
    EXPECT_EQ(buf[0], 1);

    M11_HighContrast_SetActive(5);
    EXPECT_EQ(M11_HighContrast_IsActive(), 1);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(8), 0);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(9), 9);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(20), 15);
    EXPECT_EQ(M11_HighContrast_RemapPresentedColor(-3), -3);
    const int table[16] = {0, 0, 2, 0, 4, 0, 0, 7, 0, 9, 10, 11, 0, 13, 0, 15};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(M11_HighContrast_RemapPresentedColor(c), table[c]);

    // Region hanging off the top-left; colour 7 preserved by the mask.
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(buf, 4, 3, -1, -1, 4, 3, 1u << 7), 1);
    const uint8_t want[12] = {0, 2, 0, 4, 0, 0, 7, 8, 16, 200, 12, 14};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(buf[i], want[i]) << i;

    uint8_t buf2[4 * 3] = {1, 1, 1, 1, 1, 1, 1, 1, 99, 99, 99, 99};
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBAExceptRect(buf2, 4, 3, 0, 0, 4, 3, 1, 1, 2, 5, 0), 1);
    const uint8_t want2[12] = {0, 0, 0, 0, 0, 1, 1, 0, 15, 99, 99, 15};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(buf2[i], want2[i]) << i;
    // Every pixel preserved or excepted: nothing written.
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBAExceptRect(buf2, 4, 3, 1, 1, 2, 2, 1, 1, 2, 2, 0), 0);
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(buf2, 4, 3, 4, 0, 3, 3, 0), 0);
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(buf2, 4, 3, 0, 0, 0, 3, 0), 0);
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(nullptr, 4, 3, 0, 0, 4, 3, 0), 0);
    EXPECT_EQ(M11_HighContrast_ApplyActiveRGBA(buf2, 4, 3, 0, 0, 4, 3, 0xFFFFu), 0);

    const std::string manifest = M11_HighContrast_GetManifest();
    EXPECT_EQ(manifest.rfind("M11_HIGH_CONTRAST_OVERLAY_GATE_v1\ncovers: hud_text,", 0), 0u);
    EXPECT_NE(manifest.find("\ndefault_state: off\nv1_fidelity_contract: bit_identical_when_off\n"),
              std::string::npos);
    EXPECT_NE(manifest.back(), '\n');
    M11_HighContrast_SetActive(0);
}

TEST(UIScale, NormalisesAndScales) {
    const struct {
        int in, norm, font;
    } cases[] = {{-5, 100, 1}, {100, 100, 1}, {101, 150, 2}, {125, 150, 2},
                 {150, 150, 2}, {151, 200, 3}, {999, 200, 3}};
    for (const auto &c : cases) {
        EXPECT_EQ(M11_UIScale_NormalizePercent(c.in), c.norm) << c.in;
        EXPECT_EQ(M11_UIScale_PercentToFontScale(c.in), c.font) << c.in;
    }
    M11_UIScale_SetPercent(125);
    EXPECT_EQ(M11_UIScale_GetPercent(), 150);
    EXPECT_EQ(M11_UIScale_Apply(10), 15);
    EXPECT_EQ(M11_UIScale_Apply(3), 5);  // 4.5 rounds half up
    EXPECT_EQ(M11_UIScale_GetFontScale(), 2);
    M11_UIScale_SetPercent(200);
    EXPECT_EQ(M11_UIScale_GetFontScale(), 3);
    EXPECT_EQ(M11_UIScale_Apply(2000000000), 2147483647);
    M11_UIScale_SetPercent(100);
    EXPECT_EQ(M11_UIScale_Apply(7), 7);
}

// Sepia over a picture runs eight pixels at a time where the processor
// allows, one at a time at the end of a picture: every red and green,
// with blue running with the red, against it, 0 and 255 (alpha varied),
// comes out of a 259-pixel-wide picture as out of a one-pixel one.
TEST(ColorPresets, SepiaOverAPictureAgreesWithOnePixelAtATime) {
    for (int rule = 0; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        std::vector<uint8_t> px((size_t)259 * 256 * 4);
        for (size_t i = 0; i < (size_t)259 * 256; ++i) {
            const uint8_t red = (uint8_t)(i & 255);
            px[i * 4] = red;
            px[i * 4 + 1] = (uint8_t)((i >> 8) & 255);
            px[i * 4 + 2] = rule == 0 ? red : rule == 1 ? (uint8_t)(255 - red) : rule == 2 ? 0 : 255;
            px[i * 4 + 3] = (uint8_t)(i * 7);
        }
        std::vector<uint8_t> want = px;
        for (size_t i = 0; i < want.size(); i += 4) M11_ColorPreset_ApplyRGBA(4, &want[i], 1, 1);
        M11_ColorPreset_ApplyRGBA(4, px.data(), 259, 256);
        int mismatches = 0;
        for (size_t i = 0; i < px.size(); ++i) mismatches += px[i] != want[i];
        EXPECT_EQ(mismatches, 0);
    }
}

// The whole-picture colour-blind filter takes pixels several at a time; it
// must give every colour exactly what the one-pixel remap gives, alpha left
// alone, whatever the picture's width (a tail of one to three pixels). No
// row of the filters weighs more than two channels side by side (red with
// green, or green with blue), so every red and green paired with a blue
// that runs with the red (and against it, and as 0 and 255) meets every
// pair of values each row weighs.
TEST(ColorBlindFilter, ThePictureFilterAgreesWithThePixelRemapOnEveryColour) {
    const auto blue_of = [](int rule, size_t red) -> uint8_t {
        switch (rule) {
        case 0: return (uint8_t)red;
        case 1: return (uint8_t)(255 - red);
        case 2: return 0;
        default: return 255;
        }
    };
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        for (int rule = 0; rule < 4; ++rule) {
            // 259 pixels wide, so that rows end off the four-pixel step.
            std::vector<uint8_t> px((size_t)259 * 256 * 4);
            for (size_t i = 0; i < (size_t)259 * 256; ++i) {
                px[i * 4] = (uint8_t)(i & 255);
                px[i * 4 + 1] = (uint8_t)((i >> 8) & 255);
                px[i * 4 + 2] = blue_of(rule, i & 255);
                px[i * 4 + 3] = (uint8_t)(i * 7);
            }
            std::vector<uint8_t> want = px;
            for (size_t i = 0; i < want.size(); i += 4) {
                M11_Colorblind_RemapRGB(&want[i], &want[i + 1], &want[i + 2], mode);
            }
            M11_Colorblind_ApplyRGBA(mode, px.data(), 259, 256);
            int mismatches = 0;
            for (size_t i = 0; i < px.size(); ++i) mismatches += px[i] != want[i];
            EXPECT_EQ(mismatches, 0) << rule;
        }
    }
    // Widths that end in each of the filter's steps (eight, four and one
    // pixel at a time); the pixels past the width stay as they were.
    for (int width : {1, 2, 3, 5, 8, 11, 13, 15}) {
        std::vector<uint8_t> px = {200, 100, 50, 9, 255, 255, 255, 255, 0, 0, 0, 0,
                                   1, 254, 128, 77, 90, 91, 92, 93};
        for (int i = 0; i < 11 * 4; ++i) px.push_back((uint8_t)(i * 37 + 11));
        std::vector<uint8_t> want = px;
        for (int i = 0; i < width; ++i) M11_Colorblind_RemapRGB(&want[i * 4], &want[i * 4 + 1], &want[i * 4 + 2], 2);
        M11_Colorblind_ApplyRGBA(2, px.data(), width, 1);
        EXPECT_EQ(px, want) << width;
    }
}
