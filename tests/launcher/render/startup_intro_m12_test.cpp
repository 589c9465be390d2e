// The intro backdrop loader and the intro frame: which files load, the
// dimmed left part of the backdrop, the grain without one, the fade of the
// particles and texts.
#include "launcher/render/startup_intro_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// A P6 picture of the size with every pixel (r, g, b) and the header text
// before the pixels.
std::string ppm(const std::string &header, int pixels, uint8_t r, uint8_t g, uint8_t b) {
    // The pixel count is given apart from the header, so a case can promise one size and deliver
    // another: k_full - 1 leaves the data three bytes short.
    std::string out = header;
    for (int i = 0; i < pixels; ++i) {
        out += (char)r;
        out += (char)g;
        out += (char)b;
    }
    return out;
}

const int k_full = 480 * 270;

// The loaded backdrop is state of the whole process, and the first one loaded stays until it is
// reset. Resetting before and after each test keeps one test's picture out of the next, whatever
// order they run in.
class IntroBackdropTest : public ::testing::Test {
protected:
    void SetUp() override { M12_StartupIntro_ResetBackground(); }
    void TearDown() override { M12_StartupIntro_ResetBackground(); }
    gktest::TempDir dir;
};

// The wrong sizes and the 16-bit picture come with as many bytes as their headers ask for, so
// short data can't be why they are refused. The 16-bit case writes k_full * 2 triples because such
// a pixel takes six bytes. In "no header end" the byte after 255 is the first pixel's 1, which is
// no white space.
TEST_F(IntroBackdropTest, OnlyAnExact480x270EightBitPictureLoads) {
    const struct {
        const char *name;
        std::string bytes;
        int loads;
    } cases[] = {
        {"plain", ppm("P6\n480 270\n255\n", k_full, 1, 2, 3), 1},
        {"blanks", ppm("P6 480\t270\n\n255 ", k_full, 1, 2, 3), 1},
        {"comments", ppm("P6 # made by hand\n480\n# height next\n270 255\n", k_full, 1, 2, 3), 0},
        {"wrong width", ppm("P6\n481 270\n255\n", 481 * 270, 1, 2, 3), 0},
        {"wrong height", ppm("P6\n480 269\n255\n", 480 * 269, 1, 2, 3), 0},
        {"16-bit", ppm("P6\n480 270\n65535\n", k_full * 2, 1, 2, 3), 0},
        {"ASCII form", "P3\n480 270\n255\n1 2 3\n", 0},
        {"truncated", ppm("P6\n480 270\n255\n", k_full - 1, 1, 2, 3), 0},
        {"no header end", ppm("P6\n480 270\n255", k_full, 1, 2, 3), 0},
        {"empty", "", 0},
    };
    for (const auto &c : cases) {
        // A loaded backdrop answers 1 for later paths as well, so without this reset the refused
        // cases after "blanks" would seem to load.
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

// A result of 1 means that a backdrop is in place, not that this path was read: even the missing
// file gets 1. The first red byte, 10 and not 40, shows whose pixels were kept.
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

// The rise gives 250 x 255 / 500 = 127, rounded down; the fall, with 350 of its 700 ms left, gives
// 350 x 255 / 700 = 127, and 1 ms left gives 0. With a total of 0 the fade is full even at 100 ms,
// where the rise alone would give 51.
TEST(IntroFrame, FadeRisesOverHalfASecondAndFallsOverTheLastSeven) {
    const struct {
        uint32_t ms, total;
        int32_t fade;
    } cases[] = {{0, 3000, 0},      {250, 3000, 127}, {500, 3000, 255}, {1000, 3000, 255},
                 {2650, 3000, 127}, {2999, 3000, 0},  {100, 0, 255}};
    for (const auto &c : cases) EXPECT_EQ(M12_StartupIntro_Fade(c.ms, c.total), c.fade) << c.ms << "/" << c.total;
}

TEST_F(IntroBackdropTest, FrameDimsTheLeftColumnsAndFadesOnlyTheParticlesAndTexts) {
    const std::string path = dir.file("b.ppm");
    ASSERT_TRUE(gktest::write_file(path, ppm("P6\n480 270\n255\n", k_full, 200, 100, 50)));
    ASSERT_EQ(M12_StartupIntro_LoadBackground(path.c_str()), 1);
    std::vector<uint8_t> rgba((size_t)k_full * 4, 0xAB);
    auto pixel = [&](int x, int y) { return rgba.data() + ((size_t)y * 480 + x) * 4; };
    // Row 200 is below every particle and above the texts.
    M12_StartupIntro_Render(rgba.data(), 480, 270, 1500, 3000, "1.0");
    // Column 287 is the last dimmed one: 200, 100 and 50 become 144, 72 and 36. Column 288 keeps
    // the file's colours.
    EXPECT_EQ(pixel(287, 200)[0], 200 * 72 / 100);
    EXPECT_EQ(pixel(287, 200)[1], 100 * 72 / 100);
    EXPECT_EQ(pixel(287, 200)[2], 50 * 72 / 100);
    EXPECT_EQ(pixel(287, 200)[3], 255);
    EXPECT_EQ(pixel(288, 200)[0], 200);
    EXPECT_EQ(pixel(288, 200)[2], 50);
    // Full fade: the version's "V" and the credit's first letter are set.
    EXPECT_EQ(pixel(12, 256)[0], 190);
    EXPECT_EQ(pixel(12, 256)[1], 160);
    EXPECT_EQ(pixel(394, 257)[2], 120);
    // Counts pixels whose red or green differs from the backdrop, over undimmed columns only,
    // since the dimmed ones would differ anyway. The loose bound leaves the particles' exact
    // places open.
    int lit = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 288; x < 480; ++x) lit += pixel(x, y)[0] != 200 || pixel(x, y)[1] != 100;
    }
    EXPECT_GT(lit, 20) << "embers and sparks rise over the doorway";

    // At the very start nothing is faded in: only the backdrop shows.
    M12_StartupIntro_Render(rgba.data(), 480, 270, 0, 3000, "1.0");
    // The area includes the credit's letter at (394, 257), so a text drawn despite a fade of 0
    // would show here too.
    for (int y = 0; y < 270; ++y) {
        for (int x = 288; x < 480; ++x) ASSERT_EQ(pixel(x, y)[0], 200) << x << "," << y;
    }
}

TEST_F(IntroBackdropTest, SmallPicturesAreLeftAloneAndOtherSizesGetTheGrain) {
    std::vector<uint8_t> small((size_t)319 * 200 * 4, 0xAB);
    M12_StartupIntro_Render(small.data(), 319, 200, 1500, 3000, "1.0");
    for (uint8_t b : small) ASSERT_EQ(b, 0xAB);

    // A backdrop is loaded on purpose: its 200s are far from the grain's small values, so the
    // pixel below tells which of the two was drawn at 640 x 400.
    const std::string path = dir.file("b.ppm");
    ASSERT_TRUE(gktest::write_file(path, ppm("P6\n480 270\n255\n", k_full, 200, 200, 200)));
    ASSERT_EQ(M12_StartupIntro_LoadBackground(path.c_str()), 1);
    std::vector<uint8_t> other((size_t)640 * 400 * 4, 0xAB);
    M12_StartupIntro_Render(other.data(), 640, 400, 1500, 3000, nullptr);
    // The grain at (5, 300): (1500 / 31 + 7 x 300 + 13 x 5) mod 43 = 20.
    const uint8_t *p = other.data() + ((size_t)300 * 640 + 5) * 4;
    EXPECT_EQ(p[0], 20 / 10 + 5);
    EXPECT_EQ(p[1], 20 / 18 + 7);
    EXPECT_EQ(p[2], 20 / 12 + 13);
    EXPECT_EQ(p[3], 255);
}

TEST(IntroFrame, IntroTextBlendsSetsOrSkips) {
    std::vector<uint8_t> rgba((size_t)40 * 10 * 4, 0);
    m12_intro_text(rgba.data(), 40, 10, 0, 0, "i", 255);  // lower case uses the capital
    EXPECT_EQ(rgba[0], 190);                              // "I": column 0, top row
    // 51 is a fifth of 255, and over black that leaves a fifth of 190, which is 38.
    m12_intro_text(rgba.data(), 40, 10, 5, 0, "I", 51);
    EXPECT_EQ(rgba[5 * 4], 51 * 190 / 255);
    const std::vector<uint8_t> untouched = rgba;
    m12_intro_text(rgba.data(), 40, 10, 10, 0, "I", 0);
    m12_intro_text(nullptr, 40, 10, 0, 0, "I", 255);
    EXPECT_EQ(rgba, untouched);
    // Cut at the picture's corner (the sanitizers watch the rest); "?" is
    // a blank.
    m12_intro_text(rgba.data(), 40, 10, 38, 8, "I?", 255);
    EXPECT_EQ(rgba[(8 * 40 + 38) * 4], 190);
    EXPECT_EQ(rgba[(9 * 40 + 39) * 4], 190);
}

}  // namespace
