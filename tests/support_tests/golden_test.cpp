// The golden-picture helper itself, against goldens in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden.h"
#include "shared/video/screenshot_m11.h"
#include "support/test_support.h"

namespace {

using gktest::Image;

// Colours run in bands of seven pixels through indices 0 to 15. Raising the seed by one shifts
// each index by one, so frames with seeds 1 and 2 differ in every pixel.
Image indexed_frame(uint8_t seed) {
    std::vector<uint8_t> px(320 * 200);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)((i / 7 + seed) % 16);
    const auto palette = gktest::tk1_brightest_palette();
    return Image::indexed(320, 200, px.data(), palette.data(), 256);
}

// Alpha is 255 throughout, while the colour bytes stay at or below 250. The value depends only on
// the byte's position, so pictures of one width and different heights begin with the same bytes.
Image rgba_picture(int width, int height) {
    std::vector<uint8_t> px((size_t)width * (size_t)height * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i % 4 == 3 ? 255 : (i * 37) % 251);
    return Image::rgba(width, height, px.data());
}

// GoogleTest constructs a new fixture for each test, so each test has its own dir and no golden
// carries over from another.
class GoldenTest : public ::testing::Test {
protected:
    gktest::TempDir dir;
    // Sets rewrite explicitly, so a check fails on a difference unless the test itself turns the
    // switch on.
    gktest::GoldenOptions options() {
        gktest::GoldenOptions o;
        o.golden_dir = dir.file("goldens");
        o.output_dir = dir.file("out");
        o.rewrite = false;
        return o;
    }
    // Expects a real write, so it works for a new name or a changed picture but fails if the
    // golden already matches. The ASSERT leaves only this helper; the calling test goes on.
    void make_golden(const std::string &name, const Image &im) {
        gktest::GoldenOptions o = options();
        o.rewrite = true;
        ASSERT_TRUE(gktest::check_golden(name, im, o).rewritten);
    }
};

TEST_F(GoldenTest, IdenticalPicturesPass) {
    const Image frame = indexed_frame(3);
    const Image picture = rgba_picture(64, 40);
    // A name with a slash also checks that a golden can sit in a subfolder.
    make_golden("sub/frame", frame);
    make_golden("picture", picture);
    const gktest::GoldenResult a = gktest::check_golden("sub/frame", frame, options());
    const gktest::GoldenResult b = gktest::check_golden("picture", picture, options());
    EXPECT_TRUE(a.passed) << a.message;
    EXPECT_TRUE(b.passed) << b.message;
    EXPECT_FALSE(a.rewritten || b.rewritten);
    // make_golden used the same output folder, so this covers the rewriting calls as well.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));  // nothing written for a match
}

TEST_F(GoldenTest, OneChangedPixelFailsAndShowsWhere) {
    const Image frame = indexed_frame(3);
    make_golden("frame", frame);
    Image changed = frame;
    // Flips the lowest bit, which keeps the index within the 16 colours used: position 18,451
    // holds (2635 + 3) % 16 = 14 and becomes 15.
    changed.pixels[57 * 320 + 211] ^= 1;
    const gktest::GoldenResult r = gktest::check_golden("frame", changed, options());
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(1u, r.differing);
    EXPECT_EQ(211, r.first_x);
    EXPECT_EQ(57, r.first_y);
    EXPECT_NE(std::string::npos, r.message.find("1 pixels differ")) << r.message;
    EXPECT_NE(std::string::npos, r.message.find("(211, 57)")) << r.message;
    EXPECT_NE(std::string::npos, r.message.find(r.actual_path)) << r.message;
    EXPECT_NE(std::string::npos, r.message.find(r.diff_path)) << r.message;

    Image actual, diff;
    ASSERT_TRUE(gktest::read_png(r.actual_path, &actual));
    EXPECT_EQ(changed.pixels, actual.pixels);
    ASSERT_TRUE(gktest::read_png(r.diff_path, &diff));
    // The diff is RGBA although both inputs are indexed, hence the factor 4 in the offsets below.
    // The assertion stops the test before those offsets are used on another kind.
    ASSERT_EQ(Image::Kind::Rgba, diff.kind);
    const uint8_t *marked = &diff.pixels[(57 * 320 + 211) * 4];
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0}), std::vector<uint8_t>(marked, marked + 3));
    const uint8_t *other = &diff.pixels[0];
    // Pixel 0 is the same in both frames, so it must not carry the full red of the marked pixel.
    EXPECT_NE(255, other[0]);
    // The golden itself is untouched.
    Image golden;
    ASSERT_TRUE(gktest::read_png(r.golden_path, &golden));
    EXPECT_EQ(frame.pixels, golden.pixels);
}

TEST_F(GoldenTest, RewriteSwitchUpdatesTheGolden) {
    make_golden("frame", indexed_frame(1));
    const Image next = indexed_frame(2);
    gktest::GoldenOptions o = options();
    o.rewrite = true;
    const gktest::GoldenResult r = gktest::check_golden("frame", next, o);
    EXPECT_TRUE(r.passed);
    EXPECT_TRUE(r.rewritten);
    EXPECT_NE(std::string::npos, r.message.find("rewritten")) << r.message;
    // Checks again without the switch, which passes only if the file on disk now holds the new
    // picture.
    EXPECT_TRUE(gktest::check_golden("frame", next, options()).passed);
    // A matching golden is left alone, and a missing one fails without the
    // switch.
    EXPECT_FALSE(gktest::check_golden("frame", next, o).rewritten);
    const gktest::GoldenResult missing = gktest::check_golden("absent", next, options());
    EXPECT_FALSE(missing.passed);
    EXPECT_NE(std::string::npos, missing.message.find("GK_REWRITE_GOLDENS")) << missing.message;
    // The picture is written even when there is no golden to compare it with, so it can be looked
    // at.
    EXPECT_TRUE(std::filesystem::exists(missing.actual_path));
}

TEST_F(GoldenTest, ToleranceAppliesToRgbaPictures) {
    const Image picture = rgba_picture(32, 16);
    make_golden("picture", picture);
    Image near = picture;
    near.pixels[0] = (uint8_t)(near.pixels[0] + 2);  // channel off by 2
    // Byte 40 is the red channel of pixel 10 in row 0. It holds 40 * 37 % 251 = 225, and flipping
    // the top bit gives 97.
    near.pixels[40] = (uint8_t)(near.pixels[40] ^ 0x80);  // pixel 10 off by 128
    gktest::GoldenOptions o = options();
    EXPECT_FALSE(gktest::check_golden("picture", near, o).passed);
    // The limit is inclusive: a channel that is off by exactly 2 is accepted, so pixel 0 drops out
    // and pixel 10 is the first and only difference.
    o.tolerance.channel = 2;
    gktest::GoldenResult r = gktest::check_golden("picture", near, o);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(1u, r.differing);
    EXPECT_EQ(10, r.first_x);
    // Now one pixel beyond the channel limit is allowed, which covers pixel 10.
    o.tolerance.pixels = 1;
    EXPECT_TRUE(gktest::check_golden("picture", near, o).passed);
    // A picture of another size or kind never matches.
    EXPECT_FALSE(gktest::check_golden("picture", rgba_picture(32, 17), o).passed);
    EXPECT_FALSE(gktest::check_golden("picture", indexed_frame(0), o).passed);
}

TEST_F(GoldenTest, ProgramScreenshotsReadBackAsTheirPixels) {
    const Image picture = rgba_picture(37, 11);  // odd width: rows are padded in the file
    char path[1024] = {};
    ASSERT_EQ(1, M11_Screenshot_CaptureRGBA(picture.pixels.data(), 37, 11, dir.file("shots").c_str(), path,
                                            sizeof path));
    Image shot;
    ASSERT_TRUE(gktest::read_bmp(path, &shot));
    // Compares all four channels, so the file must give back the row order, the channel order and
    // an alpha of 255.
    EXPECT_EQ(picture.pixels, shot.pixels);
    make_golden("shot", shot);
    EXPECT_TRUE(gktest::check_golden("shot", shot, options()).passed);
}

}  // namespace
