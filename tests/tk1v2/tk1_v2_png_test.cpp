/*
 * Writes small pictures with tk1_v2_vp_write_png_rgba into a temporary folder and takes the files
 * apart again. chunks_of splits a file into PNG chunks, stored_blocks walks the IDAT data, and
 * gktest::read_png decodes the same file separately. Bad arguments and a write that breaks off
 * midway are tried too, the latter in a forked child.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/png_image.h"
#include "support/test_support.h"
#include "tk1v2/tk1_v2_viewport.h"

namespace {

// Reads four bytes, highest first. The casts matter where char is signed: 0x89 would otherwise
// widen to 0xFFFFFF89 and flood the higher bytes. The caller makes sure that at + 4 lies within s.
uint32_t be32(const std::string &s, size_t at) {
    return ((uint32_t)(uint8_t)s[at] << 24) | ((uint32_t)(uint8_t)s[at + 1] << 16) |
           ((uint32_t)(uint8_t)s[at + 2] << 8) | (uint8_t)s[at + 3];
}

struct Chunk {
    std::string type;
    std::string data;
};

// The chunks after the signature, read by their lengths.
std::vector<Chunk> chunks_of(const std::string &png) {
    std::vector<Chunk> out;
    size_t at = 8;
    // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each around empty
    // data. An IHDR with 13 data bytes at 8 puts the next chunk at 8 + 12 + 13 = 33.
    while (at + 12 <= png.size()) {
        const uint32_t n = be32(png, at);
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, n)});
        at += 12 + n;
    }
    return out;
}

// Lengths of the stored deflate blocks of a zlib stream, checking each
// block's header and the final flag on the last one only.
std::vector<uint32_t> stored_blocks(const std::string &z) {
    std::vector<uint32_t> lengths;
    size_t at = 2;
    for (;;) {
        const uint8_t head = (uint8_t)z[at];
        EXPECT_EQ(head & 6, 0) << "not a stored block";
        const uint32_t n = (uint8_t)z[at + 1] | ((uint8_t)z[at + 2] << 8);
        const uint32_t nn = (uint8_t)z[at + 3] | ((uint8_t)z[at + 4] << 8);
        // The length is followed by its complement: 5 goes with 0xFFFA, and the two XOR to 0xFFFF.
        EXPECT_EQ(n ^ nn, 0xFFFFu);
        lengths.push_back(n);
        at += 5 + n;
        if (head & 1) break;
    }
    EXPECT_EQ(at + 4, z.size());  // the Adler-32 ends the stream
    return lengths;
}

// pitch counts pixels. At pitch 130 row 77 begins with 219; a writer that stepped by the width of
// 128 would move 512 bytes, two full periods of the pattern, and begin row 77 with 3, as row 0
// does.
std::vector<uint8_t> pattern(int h, int pitch) {
    std::vector<uint8_t> px((size_t)pitch * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i * 7 + 3);
    return px;
}

}  // namespace

TEST(Tk1V2Png, OnePixelIsOneStoredBlockOfFiveBytes) {
    gktest::TempDir dir;
    const uint8_t px[4] = {10, 20, 30, 40};
    ASSERT_EQ(tk1_v2_vp_write_png_rgba(dir.file("one.png").c_str(), px, 1, 1, 1), 1);
    std::string png;
    ASSERT_TRUE(gktest::read_file(dir.file("one.png"), &png));
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // The explicit length keeps the zero bytes, at which a plain literal would end. After width
    // and height come bit depth 8 and colour type 6, RGBA.
    EXPECT_EQ(chunks[0].data, std::string("\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 13));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[1].data.substr(0, 2), "\x78\x01");
    EXPECT_EQ(stored_blocks(chunks[1].data), std::vector<uint32_t>{5});
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_FALSE(gktest::file_exists(dir.file("one.png.tmp")));

    // An independent reader inflates it back to the pixel (and checks the
    // CRCs and the Adler-32).
    gktest::Image image;
    std::string error;
    ASSERT_TRUE(gktest::read_png(dir.file("one.png"), &image, &error)) << error;
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(px, px + 4));
}

TEST(Tk1V2Png, LargerPicturesSplitIntoBlocksAndKeepTheirRows) {
    gktest::TempDir dir;
    // 128 rows of 513 bytes: 65,664 bytes, one block over the limit.
    const auto px = pattern(128, 130);
    ASSERT_EQ(tk1_v2_vp_write_png_rgba(dir.file("big.png").c_str(), px.data(), 128, 128, 130), 1);
    std::string png;
    ASSERT_TRUE(gktest::read_file(dir.file("big.png"), &png));
    const auto chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 3u);
    // A stored block's length has 16 bits, so 65,664 bytes split into 65,535 and 129. The cut
    // falls inside row 127, which starts at 127 * 513 = 65,151.
    EXPECT_EQ(stored_blocks(chunks[1].data), (std::vector<uint32_t>{65535, 129}));
    gktest::Image image;
    std::string error;
    ASSERT_TRUE(gktest::read_png(dir.file("big.png"), &image, &error)) << error;
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 128);
    for (int y : {0, 77, 127}) {
        EXPECT_EQ(0, std::memcmp(image.pixels.data() + (size_t)y * 128 * 4,
                                 px.data() + (size_t)y * 130 * 4, 128 * 4))
            << "row " << y;
    }
}

TEST(Tk1V2Png, RefusesBadArguments) {
    gktest::TempDir dir;
    const uint8_t px[16] = {};
    const std::string path = dir.file("x.png");
    EXPECT_EQ(tk1_v2_vp_write_png_rgba(path.c_str(), px, 0, 1, 1), 0);
    EXPECT_EQ(tk1_v2_vp_write_png_rgba(path.c_str(), px, 2, 1, 1), 0);  // pitch below width
    EXPECT_EQ(tk1_v2_vp_write_png_rgba(path.c_str(), nullptr, 1, 1, 1), 0);
    EXPECT_EQ(tk1_v2_vp_write_png_rgba(nullptr, px, 1, 1, 1), 0);
    EXPECT_EQ(tk1_v2_vp_write_png_rgba(dir.file("missing/x.png").c_str(), px, 1, 1, 1), 0);
    EXPECT_FALSE(gktest::file_exists(path));
}

// A write cut short by the file-size limit leaves neither a cut picture nor
// the temporary file, and an older picture at the target stays as it was.
TEST(Tk1V2Png, AFailedWriteLeavesNothingBehind) {
    gktest::TempDir dir;
    const std::string fresh = dir.file("fresh.png");
    const std::string kept = dir.file("kept.png");
    ASSERT_TRUE(gktest::write_file(kept, "old picture"));
    const auto px = pattern(64, 64);
    // The size limit holds for a whole process, so only a child gets it and the test runner can go
    // on writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process; ignored, the write fails with an error that the
        // writer can answer with 0.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int a = tk1_v2_vp_write_png_rgba(fresh.c_str(), px.data(), 64, 64, 64);
        const int b = tk1_v2_vp_write_png_rgba(kept.c_str(), px.data(), 64, 64, 64);
        // _exit runs no destructors, so the child's copy of dir cannot act on the folder the
        // parent still checks.
        _exit(a == 0 && b == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer reported success";
    EXPECT_FALSE(gktest::file_exists(fresh));
    EXPECT_FALSE(gktest::file_exists(fresh + ".tmp"));
    EXPECT_FALSE(gktest::file_exists(kept + ".tmp"));
    std::string old;
    ASSERT_TRUE(gktest::read_file(kept, &old));
    EXPECT_EQ(old, "old picture");
}
