// The screenshot gallery: which files of the folder it lists and in what
// order, the sizes it reads from their headers, its input (moving, viewer,
// armed deletion) and the pictures it shows, from files the program's own
// screenshot writer and a PNG encoder made, and damaged ones.
#include <gtest/gtest.h>

#include <utime.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "launcher/model/screenshot_gallery_m12.h"
#include "shared/video/screenshot_m11.h"
#include "launcher/model/screenshot_picture_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

// A 24-bit BMP header (54 bytes) with the given width and height fields,
// then `pixel_bytes` zero bytes.
std::string bmp_bytes(int32_t width, int32_t height, size_t pixel_bytes = 0) {
    // Starting from zeros leaves the fields not set below at zero, among them the compression
    // field at byte 30, which means uncompressed.
    std::string b(54 + pixel_bytes, '\0');
    // Writes the low byte first, as BMP wants it: 320 is 0x140 and becomes 40 01 00 00.
    auto le32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, (uint32_t)b.size());
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header whose
    // size goes in at byte 14.
    le32(10, 54);
    le32(14, 40);
    le32(18, (uint32_t)width);
    // The cast keeps the two's complement bits, so -480 is stored as 20 FE FF FF. A negative
    // height marks a picture stored top row first.
    le32(22, (uint32_t)height);
    b[26] = 1;
    b[28] = 24;
    return b;
}

// Makes the first 29 bytes of a PNG: signature, IHDR length and type, both sizes and five format
// bytes, without the chunk's checksum. The literals need explicit lengths because they contain
// zero bytes, at which a plain conversion would stop.
std::string png_header(uint32_t width, uint32_t height) {
    std::string b = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {width, height}) {
        // PNG numbers are high byte first: 640 goes out as 00 00 02 80.
        for (int i = 3; i >= 0; --i) b.push_back((char)(v >> (8 * i)));
    }
    // Eight bits per channel, colour type 6 (RGBA), then compression, filter and interlace, all
    // zero. The interlace byte lands at offset 28.
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

// Sets a file's access and modification time in seconds, so that the order by age does not hang on
// how fast the test writes. The function has to return void because ASSERT_EQ leaves it with a
// plain return.
void touch(const std::string &path, time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// The count that the scan returns is dropped here, and tests read it from the gallery instead.
std::unique_ptr<M12ScreenshotGallery> scan(const std::string &folder) {
    auto g = std::make_unique<M12ScreenshotGallery>();
    M12_ScreenshotGallery_Scan(g.get(), folder.c_str());
    return g;
}

// A gallery of `n` listed names without files behind them (input only).
std::unique_ptr<M12ScreenshotGallery> listed(int32_t n) {
    auto g = std::make_unique<M12ScreenshotGallery>();
    g->count = n;
    for (int32_t i = 0; i < n; ++i) std::snprintf(g->entries[i].file_name, 256, "shot%03d.bmp", (int)i);
    return g;
}

// Times 500, 300, 200, 200, 100 give the expected order, with the tie at 200 settled by name. The
// files that must not be listed are the newest at 900, so one let in by mistake would show up
// first. Pictures with unusable headers are still listed, with size 0 by 0.
TEST(ScreenshotGalleryScan, ListsPicturesByNameNewestFirstWithTheirSizes) {
    gktest::TempDir dir;
    const struct {
        const char *name;
        std::string bytes;
        time_t modified;
        bool listed;
        int32_t width, height;
    } files[] = {
        {"shot.PNG", png_header(640, 400), 300, true, 640, 400},
        {"shot.Bmp", bmp_bytes(320, -480), 500, true, 320, 480},  // top row first
        {"wide.png", png_header(70000, 10), 100, true, 0, 0},
        {"b-same.bmp", "BM short", 200, true, 0, 0},
        {"a-same.bmp", bmp_bytes(0, 200), 200, true, 0, 0},
        {"shot.jpeg", "", 900, false, 0, 0},
        {".png", "", 900, false, 0, 0},
        {"shotbmp", "", 900, false, 0, 0},
        {"notes.bmp.txt", "", 900, false, 0, 0},
    };
    for (const auto &f : files) {
        ASSERT_TRUE(gktest::write_file(dir.file(f.name), f.bytes));
        // The time is set after the write, since writing would set it anew.
        touch(dir.file(f.name), f.modified);
    }
    const auto g = scan(dir.path());
    ASSERT_EQ(g->count, 5);
    const char *const order[] = {"shot.Bmp", "shot.PNG", "a-same.bmp", "b-same.bmp", "wide.png"};
    for (int i = 0; i < 5; ++i) {
        const M12ScreenshotEntry &e = g->entries[i];
        EXPECT_STREQ(e.file_name, order[i]);
        EXPECT_EQ(std::string(e.path), dir.file(order[i]));
        for (const auto &f : files) {
            // The table above is not in list order, so each entry finds its row by name.
            if (std::string(f.name) != order[i]) continue;
            EXPECT_EQ(e.width, f.width) << f.name;
            EXPECT_EQ(e.height, f.height) << f.name;
            EXPECT_EQ(e.modified, (int64_t)f.modified) << f.name;
            EXPECT_EQ(e.size, (int64_t)f.bytes.size()) << f.name;
        }
    }
    EXPECT_EQ(g->selection, 0);
    EXPECT_EQ(g->top, 0);
    EXPECT_STREQ(g->folder, dir.path().c_str());
}

TEST(ScreenshotGalleryScan, KeepsTheFirst256AndEmptiesForAMissingFolder) {
    gktest::TempDir dir;
    // The files are empty, yet they count: listing goes by name, and only the limit of 256 entries
    // cuts the 300 down.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(gktest::write_file(dir.file("s" + std::to_string(i) + ".bmp"), ""));
    EXPECT_EQ(scan(dir.path())->count, 256);

    // Starting with three entries shows that a missing folder really clears the list.
    auto g = listed(3);
    EXPECT_EQ(M12_ScreenshotGallery_Scan(g.get(), dir.file("missing").c_str()), 0);
    EXPECT_EQ(g->count, 0);
    // Puts a count back, so that the null call has something it could wrongly clear.
    g->count = 3;
    EXPECT_EQ(M12_ScreenshotGallery_Scan(g.get(), nullptr), 0);
    EXPECT_EQ(g->count, 3);  // a null folder changes nothing
}

TEST(ScreenshotGalleryScan, ReadsHeaderSizesOnlyWhenSound) {
    // The sizes go up to 65535 and not to 65536. The BMP cut to 25 bytes loses the last byte of
    // its height (bytes 22 to 25), and the PNG cut to 23 loses the last byte of its height (bytes
    // 20 to 23).
    const struct {
        std::string bytes;
        int ok;
        int32_t width, height;
    } cases[] = {
        {bmp_bytes(320, 200), 1, 320, 200},
        {bmp_bytes(320, -480), 1, 320, 480},
        {bmp_bytes(-5, 20), 0, 0, 0},
        {bmp_bytes(320, 200).substr(0, 25), 0, 0, 0},
        {png_header(1, 65535), 1, 1, 65535},
        {png_header(65536, 1), 0, 0, 0},
        {png_header(0, 5), 0, 0, 0},
        {png_header(8, 8).substr(0, 23), 0, 0, 0},
        {"GIF89a" + std::string(40, '\0'), 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Both start at zero, so the refused cases also show that no half-read size is left
        // behind.
        int32_t w = 0, h = 0;
        EXPECT_EQ(M12_ScreenshotGallery_ReadHeader(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(),
                                                   &w, &h),
                  c.ok);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(ScreenshotGalleryInput, MovesByRowsAndScrollsOneRowAtTheEdges) {
    auto g = listed(30);
    // The list is drawn in one column of twelve visible rows: up and down
    // move by one, and down from the last visible row moves the top by one;
    // left and right point nowhere in it.
    for (int i = 0; i < 11; ++i) M12_ScreenshotGallery_HandleInput(g.get(), 2);
    EXPECT_EQ(g->selection, 11);
    EXPECT_EQ(g->top, 0);
    M12_ScreenshotGallery_HandleInput(g.get(), 2);
    EXPECT_EQ(g->selection, 12);
    EXPECT_EQ(g->top, 1);
    // Eleven steps up from 12 end at 1, which is still the first visible row, so the top stays at
    // 1.
    for (int i = 0; i < 11; ++i) M12_ScreenshotGallery_HandleInput(g.get(), 1);
    EXPECT_EQ(g->selection, 1);
    EXPECT_EQ(g->top, 1);
    M12_ScreenshotGallery_HandleInput(g.get(), 1);  // up from the first visible row
    EXPECT_EQ(g->selection, 0);
    EXPECT_EQ(g->top, 0);
    M12_ScreenshotGallery_HandleInput(g.get(), 1);
    EXPECT_EQ(g->selection, 0);
    M12_ScreenshotGallery_HandleInput(g.get(), 4);
    M12_ScreenshotGallery_HandleInput(g.get(), 3);
    EXPECT_EQ(g->selection, 0);
    // Forty steps are more than the 30 entries allow, so the selection stops at 29 and the top at
    // 29 - 11 = 18.
    for (int i = 0; i < 40; ++i) M12_ScreenshotGallery_HandleInput(g.get(), 2);
    EXPECT_EQ(g->selection, 29);
    EXPECT_EQ(g->top, 18);
    // With no viewer open and no deletion armed, token 10 returns 1. The next test shows it
    // returning 0 while it still has one of these to close.
    EXPECT_EQ(M12_ScreenshotGallery_HandleInput(g.get(), 10), 1);
}

TEST(ScreenshotGalleryInput, ViewerStepsAndClosesAndAnArmedDeletionWaits) {
    auto g = listed(3);
    // Token 9 opens the viewer on the selected picture.
    EXPECT_EQ(M12_ScreenshotGallery_HandleInput(g.get(), 9), 0);
    EXPECT_EQ(g->viewer_open, 1);
    // In the viewer token 4 steps to the next picture. The third step finds no further one and
    // stays at 2 instead of wrapping to 0.
    M12_ScreenshotGallery_HandleInput(g.get(), 4);
    M12_ScreenshotGallery_HandleInput(g.get(), 4);
    M12_ScreenshotGallery_HandleInput(g.get(), 4);
    EXPECT_EQ(g->selection, 2);
    M12_ScreenshotGallery_HandleInput(g.get(), 11);
    EXPECT_EQ(g->delete_armed, 1);
    // Token 3 is the telling one here: from the last picture it would step back to 1 if the armed
    // deletion let it through. A second 11 neither confirms nor disarms.
    for (uint32_t token : {3u, 4u, 1u, 2u, 11u, 28u}) {
        EXPECT_EQ(M12_ScreenshotGallery_HandleInput(g.get(), token), 0);
        EXPECT_EQ(g->delete_armed, 1) << token;
        EXPECT_EQ(g->selection, 2) << token;
    }
    EXPECT_EQ(M12_ScreenshotGallery_HandleInput(g.get(), 10), 0);  // keeps the file, stays in the viewer
    EXPECT_EQ(g->delete_armed, 0);
    EXPECT_EQ(g->viewer_open, 1);
    EXPECT_EQ(g->count, 3);
    // Each 10 undoes one layer: the first dropped the armed deletion, this one closes the viewer.
    EXPECT_EQ(M12_ScreenshotGallery_HandleInput(g.get(), 10), 0);
    EXPECT_EQ(g->viewer_open, 0);

    // With no entries there is nothing to open or delete, so both tokens leave the state alone and
    // the selected entry is null.
    auto empty = listed(0);
    for (uint32_t token : {9u, 11u}) M12_ScreenshotGallery_HandleInput(empty.get(), token);
    EXPECT_EQ(empty->viewer_open, 0);
    EXPECT_EQ(empty->delete_armed, 0);
    EXPECT_EQ(M12_ScreenshotGallery_GetSelected(empty.get()), nullptr);
}

TEST(ScreenshotGalleryDelete, ConfirmedDeletionRemovesTheFileAndKeepsTheSelectionInTheList) {
    gktest::TempDir dir;
    for (const char *name : {"a.bmp", "b.bmp", "c.bmp"}) {
        ASSERT_TRUE(gktest::write_file(dir.file(name), "x"));
        // Equal times make the name decide the order, so two steps down are sure to select c.bmp.
        touch(dir.file(name), 100);
    }
    auto g = scan(dir.path());
    ASSERT_EQ(g->count, 3);
    M12_ScreenshotGallery_HandleInput(g.get(), 2);
    M12_ScreenshotGallery_HandleInput(g.get(), 2);
    M12_ScreenshotGallery_HandleInput(g.get(), 11);
    // Once a deletion is armed, token 9 confirms it instead of opening the viewer.
    M12_ScreenshotGallery_HandleInput(g.get(), 9);
    EXPECT_FALSE(gktest::file_exists(dir.file("c.bmp")));
    EXPECT_EQ(g->count, 2);
    // The selection was 2, past the end of the two remaining entries, and is pulled back to 1.
    EXPECT_EQ(g->selection, 1);
    EXPECT_EQ(g->delete_armed, 0);

    // A file that cannot be removed stays listed and the deletion ends.
    gktest::remove_tree(dir.file("b.bmp"));
    // A folder with something in it now stands under the listed name, and a plain file removal
    // fails on that. The gallery is not scanned again, so its entry still points there.
    ASSERT_TRUE(std::filesystem::create_directories(dir.file("b.bmp/inside")));
    M12_ScreenshotGallery_HandleInput(g.get(), 11);
    M12_ScreenshotGallery_HandleInput(g.get(), 9);
    EXPECT_EQ(g->count, 2);
    EXPECT_EQ(g->delete_armed, 0);

    // Deleting the only picture from the viewer ends in an empty gallery.
    gktest::TempDir one;
    ASSERT_TRUE(gktest::write_file(one.file("only.png"), "x"));
    auto single = scan(one.path());
    // The same token does two jobs: the first 9 opens the viewer, 11 arms the deletion and the
    // second 9 confirms it.
    for (uint32_t token : {9u, 11u, 9u}) M12_ScreenshotGallery_HandleInput(single.get(), token);
    EXPECT_EQ(single->count, 0);
    EXPECT_EQ(single->viewer_open, 0);
    EXPECT_EQ(single->selection, 0);
    EXPECT_FALSE(gktest::file_exists(one.file("only.png")));
}

// Goes from the weakest source to the strongest: the default folder, then the path set in the
// menu, then the environment variable.
TEST(ScreenshotGalleryFolder, IsTheFolderTheScreenshotKeyWritesTo) {
    auto menu = std::make_unique<M12StartupMenu>();
    char folder[512];
    {
        // A null value stands for an unset variable. The inner block ends this override before the
        // next one begins.
        gktest::ScopedEnv env("GLIMMERAK_SCREENSHOTS_DIR", nullptr);
        ASSERT_TRUE(m12_screenshot_gallery_folder(menu.get(), folder, sizeof folder));
        EXPECT_STREQ(folder, M11_Screenshot_DefaultDir());
        std::snprintf(menu->screenshot_path, sizeof menu->screenshot_path, "/tmp/chosen");
        ASSERT_TRUE(m12_screenshot_gallery_folder(menu.get(), folder, sizeof folder));
        EXPECT_STREQ(folder, "/tmp/chosen");
    }
    // The menu still holds /tmp/chosen, so this shows the environment winning over it.
    gktest::ScopedEnv env("GLIMMERAK_SCREENSHOTS_DIR", "/tmp/from-env");
    ASSERT_TRUE(m12_screenshot_gallery_folder(menu.get(), folder, sizeof folder));
    EXPECT_STREQ(folder, "/tmp/from-env");
}

// ------------------------------------------------------------ pictures

std::vector<uint8_t> checker_rgba(int w, int h) {
    // Red tells the column and green the row, so a wrongly placed pixel shows in its colour. This
    // holds up to 26 columns and 13 rows, beyond which the bytes wrap. In the 8 by 4 picture used
    // below, the last pixel is 70,60,0.
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &rgba[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)(x * 10);
            p[1] = (uint8_t)(y * 20);
            p[2] = (uint8_t)((x + y) % 2 ? 255 : 0);
            p[3] = 255;
        }
    }
    return rgba;
}

// Gives a pixel as text, so that a failure prints readable colours. Rows lie box_w pixels apart,
// and alpha is left out.
std::string pixel(const std::vector<uint8_t> &box, int box_w, int x, int y) {
    const uint8_t *p = &box[((size_t)y * box_w + x) * 4];
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST(ScreenshotPicture, ShowsTheProgramsBmpAndPngPicturesFittedToTheBox) {
    gktest::TempDir dir;
    const std::vector<uint8_t> rgba = checker_rgba(8, 4);
    char bmp[M11_SCREENSHOT_PATH_MAX];
    // The writer picks the file name itself and hands the full path back in bmp.
    ASSERT_EQ(M11_Screenshot_CaptureRGBA(rgba.data(), 8, 4, dir.path().c_str(), bmp, sizeof bmp), 1);
    ASSERT_TRUE(gktest::write_png(dir.file("c.png"), gktest::Image::rgba(8, 4, rgba.data())));
    for (const std::string &path : {std::string(bmp), dir.file("c.png")}) {
        // The same size: every pixel as it was.
        std::vector<uint8_t> box(8 * 8 * 4, 7);
        int32_t w = 0, h = 0;
        ASSERT_EQ(M12_ScreenshotPicture_Load(path.c_str(), 8, 8, box.data(), &w, &h), 1) << path;
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 4);
        for (const auto &[x, y] : {std::pair{0, 0}, {7, 0}, {3, 2}, {7, 3}}) {
            // Box and source use the same coordinates, so the 8 by 4 picture must start at the top
            // left corner of the 8 by 8 box, not in its middle.
            const uint8_t *p = &rgba[((size_t)y * 8 + x) * 4];
            EXPECT_EQ(pixel(box, 8, x, y), std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]))
                << path << " " << x << "," << y;
        }
        // Half the width: every second column, the shape kept.
        ASSERT_EQ(M12_ScreenshotPicture_Load(path.c_str(), 4, 4, box.data(), &w, &h), 1);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        // Pixel 1,1 comes from source pixel 2,2: red 20, green 40, and blue 0 because 2 + 2 is
        // even. Averaging neighbouring pixels would give a different red and green.
        EXPECT_EQ(pixel(box, 4, 1, 1), "20,40,0");
        // Twice the size: each pixel doubled.
        std::vector<uint8_t> big(16 * 16 * 4);
        ASSERT_EQ(M12_ScreenshotPicture_Load(path.c_str(), 16, 16, big.data(), &w, &h), 1);
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 8);
        // Pixel 15,7 halves to source pixel 7,3, the last one: 70, 60, and blue 0 as 7 + 3 is
        // even.
        EXPECT_EQ(pixel(big, 16, 15, 7), "70,60,0");
    }
}

// Takes one good PNG and one good BMP and spoils a single property in each copy, next to cases
// that are cut short or empty. Decoding has to return 0 for all of them.
TEST(ScreenshotPicture, RefusesDamagedAndUnsupportedBytes) {
    gktest::TempDir dir;
    const std::vector<uint8_t> rgba = checker_rgba(8, 4);
    ASSERT_TRUE(gktest::write_png(dir.file("c.png"), gktest::Image::rgba(8, 4, rgba.data())));
    std::string png;
    ASSERT_TRUE(gktest::read_file(dir.file("c.png"), &png));
    char bmp_path[M11_SCREENSHOT_PATH_MAX];
    ASSERT_EQ(M11_Screenshot_CaptureRGBA(rgba.data(), 8, 4, dir.path().c_str(), bmp_path, sizeof bmp_path), 1);
    std::string bmp;
    ASSERT_TRUE(gktest::read_file(bmp_path, &bmp));

    std::string bad_zlib = png;
    const size_t idat = bad_zlib.find("IDAT");
    // Without this check a missing IDAT would make the offsets below wrap round and change the
    // wrong bytes.
    ASSERT_NE(idat, std::string::npos);
    // The first data byte follows the four letters of the chunk type. Its low four bits name the
    // method, 8 for deflate, and 0x79 has 9 there.
    bad_zlib[idat + 4] = 0x79;  // a compression method other than deflate
    std::string bad_deflate = png;
    // Skips the two zlib header bytes and spoils the stream after them. With all bits set, the
    // first block claims type 3, which deflate reserves.
    for (size_t i = idat + 6; i < idat + 14; ++i) bad_deflate[i] = (char)0xFF;
    std::string interlaced = png;
    // Byte 28 is the interlace field: 8 signature bytes, 8 of chunk length and type, 8 of sizes,
    // then the fifth format byte.
    interlaced[28] = 1;
    std::string bmp_rle = bmp;
    // Byte 30 is the BMP compression field, where 1 means run-length coding.
    bmp_rle[30] = 1;
    // The 33 bytes kept in the second case are the signature and the whole 25-byte IHDR chunk. The
    // 8000 by 8000 picture would take 256,000,000 bytes as RGBA.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"png cut in its data", png.substr(0, idat + 12)},
        {"png without data", png.substr(0, 33)},
        {"zlib header", bad_zlib},
        {"deflate data", bad_deflate},
        {"interlaced png", interlaced},
        {"png too large", png_header(8000, 8000) + std::string(20, '\0')},
        {"bmp cut in its pixels", bmp.substr(0, bmp.size() - 1)},
        {"compressed bmp", bmp_rle},
        {"bmp header only", bmp.substr(0, 54)},
        {"nothing", ""},
    };
    std::vector<uint8_t> box(16 * 16 * 4);
    for (const auto &c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(M12_ScreenshotPicture_Decode(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(), 16,
                                               16, box.data(), &w, &h),
                  0)
            << c.what;
    }
    int32_t w = 0, h = 0;
    EXPECT_EQ(M12_ScreenshotPicture_Load(dir.file("missing.png").c_str(), 16, 16, box.data(), &w, &h), 0);
    // A folder can exist under the given path and still must not load as a picture.
    EXPECT_EQ(M12_ScreenshotPicture_Load(dir.path().c_str(), 16, 16, box.data(), &w, &h), 0);
}

}  // namespace
