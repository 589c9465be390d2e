// Atari ST planar bitmaps: the bit layout of packing, the validity rule,
// and the plain, wall-projection and teleporter blits with their clipping
// and transparent colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "rqz/view/rqz_v1_rqzwin_planar.h"

namespace {

struct Packed {
    std::vector<uint8_t> bytes;
    RqzV1PlanarBitmap bitmap{};
};

// Packs w x h pixels given by f(x, y).
template <typename F>
Packed pack(int w, int h, F f) {
    std::vector<uint8_t> px((size_t)(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t)(y * w + x)] = (uint8_t)f(x, y);
    uint8_t *buffer = nullptr;
    size_t size = 0;
    Packed p;
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_pack_indexed(px.data(), (uint32_t)w, (uint32_t)h, &buffer, &size), 1);
    if (buffer) p.bytes.assign(buffer, buffer + size);
    std::free(buffer);
    p.bitmap = {p.bytes.data(), (uint16_t)w, (uint16_t)h, (uint16_t)rqz_v1_rqzwin_planar_min_row_size((uint32_t)w)};
    return p;
}

TEST(RqzwinPlanar, PackPutsEachColourIntoItsPlanes) {
    // Pixel 0 colour 1 (plane 0, leftmost bit), pixel 15 colour 8 (plane
    // 3, rightmost bit), pixel 16 colour 15 (the next group's first bit in
    // every plane).
    const Packed p = pack(17, 1, [](int x, int) { return x == 0 ? 1 : x == 15 ? 8 : x == 16 ? 15 : 0; });
    ASSERT_EQ(p.bytes.size(), 16u);
    const std::vector<uint8_t> want = {0x80, 0, 0, 0, 0, 0, 0, 0x01, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0};
    EXPECT_EQ(p.bytes, want);

    const Packed round = pack(37, 5, [](int x, int y) { return (x * 7 + y * 3) % 16; });
    EXPECT_EQ(round.bitmap.bytes_per_row, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            uint8_t c = 99;
            ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_pixel_at(&round.bitmap, x, y, &c), 1);
            EXPECT_EQ(c, (x * 7 + y * 3) % 16) << x << "," << y;
        }
    uint8_t c = 99;
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_pixel_at(&round.bitmap, 37, 0, &c), 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_pixel_at(&round.bitmap, 0, -1, &c), 0);

    const uint8_t bad[2] = {3, 16};
    uint8_t *buffer = reinterpret_cast<uint8_t *>(1);
    size_t size = 1;
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_pack_indexed(bad, 2, 1, &buffer, &size), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(RqzwinPlanar, Validity) {
    static const uint8_t px[8] = {};
    struct Case {
        const char *name;
        RqzV1PlanarBitmap b;
        int valid;
    } cases[] = {
        {"16 wide in 8 bytes", {px, 16, 1, 8}, 1},
        {"17 wide in 8 bytes", {px, 17, 1, 8}, 0},
        {"1 wide in 8 bytes", {px, 1, 1, 8}, 1},
        {"no pixels", {nullptr, 16, 1, 8}, 0},
        {"no height", {px, 16, 0, 8}, 0},
        // The original's 16-bit sum wrapped here and asked for no bytes
        // at all: pixels far right would be read past the rows.
        {"65,530 wide in 8 bytes", {px, 65530, 1, 8}, 0},
        {"65,535 wide in a full row", {px, 65535, 1, 32768}, 1},
    };
    for (const Case &c : cases) EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_valid(&c.b), c.valid) << c.name;
}

uint64_t pair(uint32_t low, int32_t high) { return (uint64_t)low | ((uint64_t)(uint32_t)high << 32); }

TEST(RqzwinPlanar, BlitIndexedClipsAndSkipsTheTransparentColour) {
    const Packed p = pack(16, 4, [](int x, int y) { return x == 0 ? 0 : (x + y) % 15 + 1; });
    std::vector<uint8_t> dst(10 * 6, 200);
    // Source (1, 1), 4 x 3, to (-1, 4) of a 10 x 6 view with rows of 10,
    // colour 0 transparent: column -1 and row 6 fall outside.
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_indexed(&p.bitmap, 1, 1, 4, 3, dst.data(), 10, 6, pair(10, -1),
                                                       pair(4, 0)),
              1);
    EXPECT_EQ(dst[4 * 10 + 0], (2 + 1) % 15 + 1);
    EXPECT_EQ(dst[5 * 10 + 2], (4 + 2) % 15 + 1);
    EXPECT_EQ(dst[4 * 10 + 3], 200);
    int touched = 0;
    for (uint8_t v : dst) touched += v != 200;
    EXPECT_EQ(touched, 6);

    // Column 0 is colour 0: transparent, nothing written.
    std::vector<uint8_t> keep(10 * 6, 200);
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_indexed(&p.bitmap, 0, 0, 1, 4, keep.data(), 10, 6, pair(10, 0),
                                                       pair(0, 0)),
              0);
    EXPECT_EQ(keep, std::vector<uint8_t>(10 * 6, 200));
    struct Refused {
        const char *name;
        int32_t sx, w, dst_w;
        uint32_t row;
        int32_t transparent;
    } refused[] = {
        {"past the bitmap's right", 13, 4, 10, 10, -1},
        {"negative source", -1, 4, 10, 10, -1},
        {"rows shorter than the view", 0, 4, 10, 9, -1},
        {"transparent 16", 0, 4, 10, 10, 16},
        {"no width", 0, 0, 10, 10, -1},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_indexed(&p.bitmap, r.sx, 0, r.w, 1, keep.data(), r.dst_w, 6,
                                                           pair(r.row, 0), pair(0, r.transparent)),
                  0)
            << r.name;
    EXPECT_EQ(keep, std::vector<uint8_t>(10 * 6, 200));
}

TEST(RqzwinPlanar, WallProjection) {
    // A 16 x 8 wall: colour x / 2 + 1 on rows 0-3, colour 10 on rows 4-7.
    const Packed p = pack(16, 8, [](int x, int y) { return y < 4 ? x / 2 + 1 : 10; });
    std::vector<uint8_t> dst(20 * 10, 0);
    // The frame: view x 2-9, rows 3-5, the source from (4, 1).
    const RqzV1RqzwinFrame f{2, 9, 3, 5, 8, 8, 4, 1};
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&p.bitmap, &f, 0, dst.data(), 20, 10, 20), 1);
    EXPECT_EQ(dst[3 * 20 + 2], 4 / 2 + 1);
    EXPECT_EQ(dst[3 * 20 + 9], 11 / 2 + 1);
    EXPECT_EQ(dst[5 * 20 + 9], 11 / 2 + 1) << "source row 3";
    EXPECT_EQ(dst[3 * 20 + 1], 0);
    std::vector<uint8_t> flipped(20 * 10, 0);
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&p.bitmap, &f, 1, flipped.data(), 20, 10, 20), 1);
    EXPECT_EQ(flipped[3 * 20 + 2], 11 / 2 + 1);
    EXPECT_EQ(flipped[3 * 20 + 9], 4 / 2 + 1);

    // Rows 4-7 are colour 10 only: nothing is drawn.
    std::vector<uint8_t> keep(20 * 10, 0);
    const RqzV1RqzwinFrame clear{2, 9, 3, 5, 8, 8, 0, 4};
    EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&p.bitmap, &clear, 0, keep.data(), 20, 10, 20), 0);
    EXPECT_EQ(keep, std::vector<uint8_t>(20 * 10, 0));

    // A frame reaching past the destination is cut at its edges.
    std::vector<uint8_t> small(6 * 4, 0);
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&p.bitmap, &f, 0, small.data(), 6, 4, 6), 1);
    EXPECT_EQ(small[3 * 6 + 5], 7 / 2 + 1);

    struct Refused {
        const char *name;
        RqzV1RqzwinFrame f;
        int32_t flip;
    } refused[] = {
        {"flip 2", f, 2},
        {"source past the byte width", {2, 9, 3, 5, 8, 8, 9, 1}, 0},
        {"rows past the height", {2, 9, 3, 5, 8, 3, 0, 1}, 0},
        {"byte width wider than the bitmap", {2, 9, 3, 5, 9, 8, 0, 0}, 0},
        {"height taller than the bitmap", {2, 9, 3, 5, 8, 9, 0, 0}, 0},
        {"an empty frame", {2, 9, 3, 5, 0, 0, 0, 0}, 0},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&p.bitmap, &r.f, r.flip, keep.data(), 20, 10, 20),
                  0)
            << r.name;
    EXPECT_EQ(keep, std::vector<uint8_t>(20 * 10, 0));
}

TEST(RqzwinPlanar, TeleporterPatternScrollsThroughItsMask) {
    // Pattern rows r: colour r + 1 everywhere except column 0 (colour 0,
    // the transparent one).
    const Packed pattern = pack(16, 6, [](int x, int y) { return x == 0 ? 0 : y + 1; });
    // Mask 32 x 2: plane 0 set on the left half only.
    const Packed mask = pack(32, 2, [](int x, int) { return x < 16 ? 1 : 2; });
    const uint64_t dims = pair(2, 40);  // height 2, rows of 40
    // 5 pattern rows (+1 on odd steps), transparent 0, mask 16 bytes x 2.
    uint8_t aspect[6] = {0, 5, 0x80, 0x00, 16, 2};
    const RqzV1RqzwinFrame f{0, 19, 0, 1, 10, 2, 0, 0};  // 20 x 2: rounded 32, two groups
    std::vector<uint8_t> dst(40 * 2, 99);
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_teleporter(&pattern.bitmap, &mask.bitmap, aspect, &f, 0, 1,
                                                          dst.data(), 40, dims),
              1);
    // Row i, column c: pattern row (1 + 2 i + c / 16) mod 5.
    EXPECT_EQ(dst[0 * 40 + 0], 99) << "pattern column 0 is transparent";
    EXPECT_EQ(dst[0 * 40 + 5], 1 + 1);
    EXPECT_EQ(dst[1 * 40 + 5], 3 + 1);
    EXPECT_EQ(dst[0 * 40 + 17], 99) << "the mask's right half is clear";
    EXPECT_EQ(dst[0 * 40 + 25], 99) << "outside the frame";

    // Mirrored mask (bit 7 of byte 3): the left half of the frame reads the
    // mask's right half, and an odd step adds a pattern row.
    aspect[3] = 0x80;
    std::vector<uint8_t> mirrored(40 * 2, 99);
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_teleporter(&pattern.bitmap, &mask.bitmap, aspect, &f, 1, 0,
                                                          mirrored.data(), 40, dims),
              1);
    EXPECT_EQ(mirrored[0 * 40 + 5], 99);
    EXPECT_EQ(mirrored[0 * 40 + 17], 1 + 1);
    EXPECT_EQ(mirrored[1 * 40 + 17], (0 + 2 + 1) % 6 + 1);

    // Without a mask (byte 3 = 255) every column of the frame is drawn.
    aspect[3] = 255;
    std::vector<uint8_t> open(40 * 2, 99);
    ASSERT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_teleporter(&pattern.bitmap, nullptr, aspect, &f, 0, 0, open.data(), 40,
                                                          dims),
              1);
    EXPECT_EQ(open[0 * 40 + 17], 1 + 1);
    EXPECT_EQ(open[0 * 40 + 20], 99);

    std::vector<uint8_t> keep(40 * 2, 99);
    struct Refused {
        const char *name;
        uint8_t aspect[6];
        uint8_t start;
        bool with_aspect;
    } refused[] = {
        {"no aspect record", {}, 0, false},
        {"no pattern rows", {0, 0, 0, 255, 0, 0}, 0, true},
        {"more rows than the pattern", {0, 7, 0, 255, 0, 0}, 0, true},
        {"start row past the rows", {0, 5, 0, 255, 0, 0}, 5, true},
        {"transparent colour 16", {0, 5, 16, 255, 0, 0}, 0, true},
        {"mask of another row size", {0, 5, 0, 0, 8, 2}, 0, true},
        {"mask of another height", {0, 5, 0, 0, 16, 3}, 0, true},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(rqz_v1_rqzwin_planar_bitmap_blit_teleporter(&pattern.bitmap, &mask.bitmap,
                                                              r.with_aspect ? r.aspect : nullptr, &f, 0, r.start,
                                                              keep.data(), 40, dims),
                  0)
            << r.name;
    EXPECT_EQ(keep, std::vector<uint8_t>(40 * 2, 99));
}

}  // namespace
