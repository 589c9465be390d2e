// Screenshots as files: the BMP layout byte for byte, the naming of
// captures, the folder creation, the colours of the framebuffer capture
// and what a failed capture leaves behind.
#include "support/byte_builders.h"
#include "shared/video/screenshot_m11.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/video/render_m11.h"
#include "support/test_support.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// Lists a folder without "." and "..", in whatever order the system returns. A folder that cannot
// be opened gives an empty list too, so callers use it on folders known to exist.
std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> out;
    DIR *d = opendir(folder.c_str());
    if (!d) return out;
    while (dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            out.push_back(e->d_name);
        }
    }
    closedir(d);
    return out;
}

// Blue, green, red of the pixel (x, y) of a 24-bit top-down BMP.
void pixel_at(const std::string &bmp, int x, int y, uint8_t bgr[3]) {
    const uint32_t width = gktest::get_le32(bmp, 18);
    // Rows are padded to a multiple of 4 bytes: 321 pixels need 963, and (963 + 3) & ~3 is 964.
    // Pixel (1, 2) of such a picture then starts at 54 + 2 * 964 + 3 = 1985.
    const size_t row = ((width * 3) + 3) & ~3u;
    const size_t at = 54 + (size_t)y * row + (size_t)x * 3;
    for (int i = 0; i < 3; ++i) bgr[i] = (uint8_t)bmp[at + i];
}

// Gives each test its own temporary folder and a renderer that is down. Captures of given pixels
// work in that state; those of the framebuffer or the presented picture need the test to start the
// renderer.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        M11_Render_Shutdown();
    }
    void TearDown() override { M11_Render_Shutdown(); }
    gktest::TempDir dir;
};

TEST_F(ScreenshotTest, IndexedCaptureWritesTheBmpLayoutWithPaddedTopDownRows) {
    // 321 pixels wide: 963 bytes of pixels padded to a 964-byte row.
    const int w = 321, h = 3;
    std::vector<uint8_t> pixels((size_t)w * h);
    // 321 is not a multiple of 7, so the rows start with the different values 0, 6 and 5. Rows
    // stored in the wrong order would therefore be noticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 7);
    uint8_t palette[256 * 3] = {};
    for (int i = 0; i < 7; ++i) {
        palette[i * 3 + 0] = (uint8_t)(10 + i);   // red
        palette[i * 3 + 1] = (uint8_t)(100 + i);  // green
        palette[i * 3 + 2] = (uint8_t)(200 + i);  // blue
    }
    char path[1024];
    ASSERT_EQ(M11_Screenshot_Capture(pixels.data(), w, h, palette, dir.path().c_str(), path,
                                     sizeof path),
              1);
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(path, &bmp));
    EXPECT_EQ(m11_screenshot_row_size(w), 964u);
    ASSERT_EQ(bmp.size(), 54u + 964u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The fields are read at their fixed places in the BMP header: file size, reserved bytes,
    // start of the pixels at 54, then the 40-byte picture header with its width, height, planes,
    // bits per pixel and compression.
    EXPECT_EQ(gktest::get_le32(bmp, 2), bmp.size());
    EXPECT_EQ(gktest::get_le32(bmp, 6), 0u);
    EXPECT_EQ(gktest::get_le32(bmp, 10), 54u);
    EXPECT_EQ(gktest::get_le32(bmp, 14), 40u);
    EXPECT_EQ((int32_t)gktest::get_le32(bmp, 18), w);
    EXPECT_EQ((int32_t)gktest::get_le32(bmp, 22), -h);  // first stored row is the top one
    EXPECT_EQ(gktest::get_le16(bmp, 26), 1);
    EXPECT_EQ(gktest::get_le16(bmp, 28), 24);
    EXPECT_EQ(gktest::get_le32(bmp, 30), 0u);
    EXPECT_EQ(gktest::get_le32(bmp, 34), 964u * 3u);
    EXPECT_EQ(gktest::get_le32(bmp, 38), 2835u);
    EXPECT_EQ(gktest::get_le32(bmp, 42), 2835u);
    EXPECT_EQ(gktest::get_le32(bmp, 46), 0u);
    EXPECT_EQ(gktest::get_le32(bmp, 50), 0u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = pixels[(size_t)y * w + x];
            uint8_t bgr[3];
            pixel_at(bmp, x, y, bgr);
            ASSERT_EQ(bgr[0], 200 + v) << x << "," << y;
            ASSERT_EQ(bgr[1], 100 + v) << x << "," << y;
            ASSERT_EQ(bgr[2], 10 + v) << x << "," << y;
        }
        EXPECT_EQ(bmp[54 + (size_t)y * 964 + 963], '\0');  // the pad byte
    }
}

TEST_F(ScreenshotTest, IndexedCaptureWithoutPaletteUsesTheGreyRamp) {
    // Without a palette each value serves as its own red, green and blue. The row holds both ends
    // of the range, and 128 would turn negative if it were handled as a signed byte.
    const uint8_t pixels[4] = {0, 1, 128, 255};
    char path[1024];
    ASSERT_EQ(M11_Screenshot_Capture(pixels, 4, 1, nullptr, dir.path().c_str(), path, sizeof path), 1);
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(path, &bmp));
    for (int x = 0; x < 4; ++x) {
        uint8_t bgr[3];
        pixel_at(bmp, x, 0, bgr);
        EXPECT_EQ(bgr[0], pixels[x]);
        EXPECT_EQ(bgr[1], pixels[x]);
        EXPECT_EQ(bgr[2], pixels[x]);
    }
}

TEST_F(ScreenshotTest, CapturesInOneSecondGetNumberedNames) {
    // The clock may pass a second boundary between two captures; then the
    // pair is taken again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        gktest::TempDir folder;
        char first[M11_SCREENSHOT_CANDIDATE_MAX], second[M11_SCREENSHOT_CANDIDATE_MAX];
        ASSERT_EQ(build_capture_path(first, folder.path().c_str(), "glimmerak"), 1);
        // The first name must exist as a file before the second is asked for, because a number is
        // added only when the plain name is taken.
        ASSERT_TRUE(gktest::write_file(first, "x"));
        ASSERT_EQ(build_capture_path(second, folder.path().c_str(), "glimmerak"), 1);
        const std::string a = first, b = second;
        // "-1" makes the second name exactly two characters longer. Equal lengths mean the clock
        // moved on and the plain name was free again, so the attempt proves nothing.
        if (b.size() != a.size() + 2) continue;  // a new second began
        EXPECT_EQ(a.rfind(folder.path() + "/glimmerak-", 0), 0u) << a;
        EXPECT_EQ(a.substr(a.size() - 4), ".bmp");
        EXPECT_EQ(b, a.substr(0, a.size() - 4) + "-1.bmp");
        return;
    }
    FAIL() << "no two captures fell into one second";
}

// Missing parents are created along the way, and a folder that already exists counts as success.
// The long path has 5 + 1100 = 1105 characters, beyond the limit, and is refused.
TEST_F(ScreenshotTest, FolderTreeIsCreatedAndImpossibleFoldersRefused) {
    const std::string nested = dir.file("a/b/c");
    EXPECT_EQ(ensure_dir_tree(nested.c_str()), 1);
    EXPECT_EQ(ensure_dir_tree(nested.c_str()), 1);  // already there
    ASSERT_TRUE(gktest::write_file(dir.file("plain"), "x"));
    const std::string under_file = dir.file("plain/sub");
    const std::string too_long = "/tmp/" + std::string(1100, 'a');
    const struct {
        const char *path;
        const char *why;
    } refused[] = {
        {nullptr, "null"},
        {"", "empty"},
        {under_file.c_str(), "a parent is a file"},
        {too_long.c_str(), "1024 characters or more"},
    };
    for (const auto &c : refused) EXPECT_EQ(ensure_dir_tree(c.path), 0) << c.why;

    // A capture into a folder that cannot be made writes nothing.
    const uint8_t pixel = 0;
    // The marker text shows that the caller's path buffer is left untouched when a capture fails,
    // so its content means something only after a return of 1.
    char path[1024] = "unchanged";
    EXPECT_EQ(M11_Screenshot_Capture(&pixel, 1, 1, nullptr, under_file.c_str(), path, sizeof path), 0);
    EXPECT_STREQ(path, "unchanged");
}

TEST_F(ScreenshotTest, RefusedCapturesLeaveNoFileBehind) {
    const uint8_t pixel = 0;
    char path[1024];
    // Bad arguments.
    EXPECT_EQ(M11_Screenshot_Capture(nullptr, 1, 1, nullptr, dir.path().c_str(), path, sizeof path), 0);
    EXPECT_EQ(M11_Screenshot_Capture(&pixel, 0, 1, nullptr, dir.path().c_str(), path, sizeof path), 0);
    EXPECT_EQ(M11_Screenshot_CaptureRGBA(&pixel, 1, -1, dir.path().c_str(), path, sizeof path), 0);
    // A picture whose size the 32-bit header cannot hold is refused before
    // a byte is read or written.
    EXPECT_EQ(M11_Screenshot_CaptureRGBA(&pixel, 40000, 40000, dir.path().c_str(), path, sizeof path),
              0);
    EXPECT_TRUE(names_in(dir.path()).empty());
    // Without a renderer there is no framebuffer and no presented picture.
    EXPECT_EQ(M11_Screenshot_CaptureCurrent(dir.path().c_str(), path, sizeof path), 0);
    EXPECT_EQ(M11_Screenshot_CapturePresentedRGBA(dir.path().c_str(), path, sizeof path), 0);
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(ScreenshotTest, SuccessfulCaptureLeavesOnlyTheFinalFileAndCutsThePathToTheBuffer) {
    const uint8_t rgba[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    // The buffer is far too short for the path. The capture still succeeds, and the text is cut to
    // 7 characters plus the terminator, so the test must find the file by listing the folder.
    char small[8];
    ASSERT_EQ(M11_Screenshot_CaptureRGBA(rgba, 2, 1, dir.path().c_str(), small, sizeof small), 1);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    const std::vector<std::string> names = names_in(dir.path());
    // Exactly one entry also shows that no temporary file stays behind next to the finished
    // picture.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("glimmerak-", 0), 0u);
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".bmp");
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(dir.file(names[0]), &bmp));
    uint8_t bgr[3];
    pixel_at(bmp, 1, 0, bgr);
    EXPECT_EQ(bgr[0], 6);
    EXPECT_EQ(bgr[1], 5);
    EXPECT_EQ(bgr[2], 4);
    // No path buffer at all is fine too.
    EXPECT_EQ(M11_Screenshot_CaptureRGBA(rgba, 2, 1, dir.path().c_str(), nullptr, 0), 1);
}

TEST_F(ScreenshotTest, DefaultFolderLivesUnderTheHomeFolder) {
    const char *folder = M11_Screenshot_DefaultDir();
    EXPECT_EQ(std::string(folder), gktest::home_dir() + "/.glimmerak/screenshots");
    // Asking for the default folder also creates it, so a caller can write there straight away.
    EXPECT_TRUE(gktest::file_exists(folder));
}

TEST_F(ScreenshotTest, FramebufferCaptureShowsEachValueAtItsOwnLightLevel) {
    ASSERT_EQ(M11_Render_Init(320, 200, 4), 0);
    M11_Render_ClearIndexedPaletteRgb6();
    ASSERT_EQ(M11_Render_SetPaletteLevel(1), 0);
    uint8_t *fb = M11_Render_GetFramebuffer();
    ASSERT_NE(fb, nullptr);
    std::memset(fb, 0, M11_FRAMEBUFFER_SIZE);
    fb[0] = 0x05;    // colour 5 at the current level (1)
    fb[1] = 0x35;    // colour 5 at level 3, carried in the value
    fb[2] = 0x95;    // a level above 5 counts as 5
    char path[1024];
    ASSERT_EQ(M11_Screenshot_CaptureCurrent(dir.path().c_str(), path, sizeof path), 1);
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(path, &bmp));
    // 320 pixels take 960 bytes and need no padding, so the file is 54 + 960 * 200 = 192054 bytes.
    ASSERT_EQ(bmp.size(), 192054u);
    const struct {
        int x;
        int level;
    } cases[] = {{0, 1}, {1, 3}, {2, 5}};
    for (const auto &c : cases) {
        // The expected colour comes from the palette table in red, green, blue order, while the
        // BMP stores blue first, hence the crossed indices below.
        const uint8_t *rgb = F9010_VGA_GetColorRgb_Compat(5, c.level);
        uint8_t bgr[3];
        pixel_at(bmp, c.x, 0, bgr);
        EXPECT_EQ(bgr[2], rgb[0]) << c.x;
        EXPECT_EQ(bgr[1], rgb[1]) << c.x;
        EXPECT_EQ(bgr[0], rgb[2]) << c.x;
    }
    // Colour 5 differs between levels 1 and 3, so the test tells them apart.
    EXPECT_NE(std::memcmp(F9010_VGA_GetColorRgb_Compat(5, 1), F9010_VGA_GetColorRgb_Compat(5, 3), 3), 0);

    // An installed palette is used as it is, value for value.
    uint8_t pal[768];
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = (uint8_t)i;
        pal[i * 3 + 1] = (uint8_t)(255 - i);
        pal[i * 3 + 2] = 7;
    }
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb8(pal), 0);
    ASSERT_EQ(M11_Screenshot_CaptureCurrent(dir.path().c_str(), path, sizeof path), 1);
    ASSERT_TRUE(gktest::read_file(path, &bmp));
    uint8_t bgr[3];
    pixel_at(bmp, 1, 0, bgr);
    // Pixel 1 still holds 0x35 = 53. With a palette installed it is entry 53, giving red 53 and
    // green 255 - 53 = 202, and is no longer split into level 3 and colour 5.
    EXPECT_EQ(bgr[2], 0x35);
    EXPECT_EQ(bgr[1], 255 - 0x35);
    EXPECT_EQ(bgr[0], 7);
}

// A 320x180 picture is centred in 320x200 on black: (200 - 180) / 2 = 10 rows above and below, so
// it fills rows 10 to 189. The file has the size of a full 320x200 one, although the window is
// 640x400.
TEST_F(ScreenshotTest, PresentedCaptureWritesThePresentedPictureAndPadsA320x180One) {
    ASSERT_EQ(M11_Render_Init(640, 400, 4), 0);
    std::vector<uint8_t> rgba((size_t)320 * 180 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 11;
        rgba[i + 1] = 22;
        rgba[i + 2] = 33;
        rgba[i + 3] = 255;
    }
    ASSERT_EQ(M11_Render_PresentRGBA(rgba.data(), 320, 180), 0);
    char path[1024];
    ASSERT_EQ(M11_Screenshot_CapturePresentedRGBA(dir.path().c_str(), path, sizeof path), 1);
    EXPECT_NE(std::string(path).find("/glimmerak-presented-"), std::string::npos) << path;
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(path, &bmp));
    ASSERT_EQ(bmp.size(), 192054u);
    EXPECT_EQ((int32_t)gktest::get_le32(bmp, 22), -200);
    const struct {
        int y;
        uint8_t b, g, r;
    } rows[] = {{0, 0, 0, 0}, {9, 0, 0, 0}, {10, 33, 22, 11}, {189, 33, 22, 11}, {190, 0, 0, 0}, {199, 0, 0, 0}};
    for (const auto &row : rows) {
        uint8_t bgr[3];
        pixel_at(bmp, 100, row.y, bgr);
        EXPECT_EQ(bgr[0], row.b) << row.y;
        EXPECT_EQ(bgr[1], row.g) << row.y;
        EXPECT_EQ(bgr[2], row.r) << row.y;
    }
}

}  // namespace
