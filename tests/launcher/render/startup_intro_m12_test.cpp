// The intro backdrop loader and the intro frame: which files load, the
// dimmed left part of the backdrop and the fades.
#include "startup_intro_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A P6 picture of the size with every pixel (r, g, b) and the header text
// before the pixels.
std::string ppm(const std::string &header, int pixels, uint8_t r, uint8_t g, uint8_t b) {
    std::string out = header;
    for (int i = 0; i < pixels; ++i) {
        out += (char)r;
        out += (char)g;
        out += (char)b;
    }
    return out;
}

const int k_full = 480 * 270;

class IntroBackdropTest : public ::testing::Test {
protected:
    void SetUp() override { M12_StartupIntro_ResetBackground(); }
    void TearDown() override { M12_StartupIntro_ResetBackground(); }
    gktest::TempDir dir;
};

TEST_F(IntroBackdropTest, OnlyAnExact480x270EightBitPictureLoads) {
    const struct {
        const char *name;
        std::string bytes;
        int loads;
    } cases[] = {
        {"plain", ppm("P6\n480 270\n255\n", k_full, 1, 2, 3), 1},
        {"comments", ppm("P6 # made by hand\n480\n# height next\n270 255\n", k_full, 1, 2, 3), 1},
        {"wrong width", ppm("P6\n481 270\n255\n", 481 * 270, 1, 2, 3), 0},
        {"wrong height", ppm("P6\n480 269\n255\n", 480 * 269, 1, 2, 3), 0},
        {"16-bit", ppm("P6\n480 270\n65535\n", k_full * 2, 1, 2, 3), 0},
        {"ASCII form", "P3\n480 270\n255\n1 2 3\n", 0},
        {"truncated", ppm("P6\n480 270\n255\n", k_full - 1, 1, 2, 3), 0},
        {"no header end", ppm("P6\n480 270\n255", k_full, 1, 2, 3), 0},
        {"empty", "", 0},
    };
    for (const auto &c : cases) {
        M12_StartupIntro_ResetBackground();
        const std::string path = dir.file(std::string(c.name) + ".ppm");
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        EXPECT_EQ(M12_StartupIntro_LoadBackground(path.c_str()), c.loads) << c.name;
        EXPECT_EQ(g_m12_intro_background_loaded, c.loads) << c.name;
    }
    M12_StartupIntro_ResetBackground();
    EXPECT_EQ(M12_StartupIntro_LoadBackground(nullptr), 0);
    EXPECT_EQ(M12_StartupIntro_LoadBackground(""), 0);
    EXPECT_EQ(M12_StartupIntro_LoadBackground(dir.file("missing.ppm").c_str()), 0);
}

TEST_F(IntroBackdropTest, TheFirstBackdropStaysAndLaterOnesAreNotRead) {
    const std::string first = dir.file("first.ppm");
    const std::string second = dir.file("second.ppm");
    ASSERT_TRUE(gktest::write_file(first, ppm("P6\n480 270\n255\n", k_full, 10, 20, 30)));
    ASSERT_TRUE(gktest::write_file(second, ppm("P6\n480 270\n255\n", k_full, 40, 50, 60)));
    ASSERT_EQ(M12_StartupIntro_LoadBackground(first.c_str()), 1);
    EXPECT_EQ(M12_StartupIntro_LoadBackground(second.c_str()), 1);
    EXPECT_EQ(M12_StartupIntro_LoadBackground(dir.file("missing.ppm").c_str()), 1);
    EXPECT_EQ(g_m12_intro_background_rgb[0], 10);
}

TEST_F(IntroBackdropTest, FrameDimsTheLeftColumnsAndFadesInAndOut) {
    const std::string path = dir.file("b.ppm");
    ASSERT_TRUE(gktest::write_file(path, ppm("P6\n480 270\n255\n", k_full, 200, 100, 50)));
    ASSERT_EQ(M12_StartupIntro_LoadBackground(path.c_str()), 1);
    std::vector<uint8_t> rgba((size_t)k_full * 4, 0xAB);
    M12_StartupIntro_Render(rgba.data(), 480, 270, 1500, 3000, nullptr);
    const uint8_t *left = rgba.data() + ((size_t)10 * 480 + 287) * 4;
    const uint8_t *right = rgba.data() + ((size_t)10 * 480 + 288) * 4;
    EXPECT_EQ(left[0], 200 * 72 / 100);
    EXPECT_EQ(left[1], 100 * 72 / 100);
    EXPECT_EQ(left[2], 50 * 72 / 100);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[0], 200);
    EXPECT_EQ(right[1], 100);
    EXPECT_EQ(right[2], 50);

    // Black at the start, half-bright a quarter of a second in, dark again
    // at the very end.
    const struct {
        uint32_t ms;
        int red;
    } fades[] = {{0, 0}, {250, 100}, {2999, 0}, {2650, 50 * 200 / 100}};
    for (const auto &f : fades) {
        M12_StartupIntro_Render(rgba.data(), 480, 270, f.ms, 3000, nullptr);
        EXPECT_NEAR(right[0], f.red, 1) << f.ms;
    }
}

TEST_F(IntroBackdropTest, SmallPicturesAreLeftAloneAndOtherSizesGetTheGeneratedBackground) {
    std::vector<uint8_t> small((size_t)319 * 200 * 4, 0xAB);
    M12_StartupIntro_Render(small.data(), 319, 200, 1500, 3000, "1.0");
    for (uint8_t b : small) ASSERT_EQ(b, 0xAB);

    const std::string path = dir.file("b.ppm");
    ASSERT_TRUE(gktest::write_file(path, ppm("P6\n480 270\n255\n", k_full, 200, 200, 200)));
    ASSERT_EQ(M12_StartupIntro_LoadBackground(path.c_str()), 1);
    std::vector<uint8_t> other((size_t)320 * 200 * 4, 0xAB);
    M12_StartupIntro_Render(other.data(), 320, 200, 1500, 3000, nullptr);
    EXPECT_LT(other[0], 100);  // dark, not the 200-grey backdrop
    EXPECT_EQ(other[3], 255);
}

}  // namespace
