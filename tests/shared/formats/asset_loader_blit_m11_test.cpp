/*
 * Paints a small framebuffer of one known filler value through the blit functions and compares it
 * byte by byte with an expectation worked out from the source picture. Most tests hand a table of
 * cases to run(), where one callback makes the call and the other names the source pixel due at a
 * position, or -1 when nothing may be written there. Both a missing pixel and a stray write inside
 * the frame therefore fail. Colour replacement and unusable arguments use their own small loops
 * instead of run().
 */
#include "shared/formats/asset_loader_blit_m11.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

// 8 x 6 is exactly twice the 4 x 3 picture of numbered(), so a doubled blit fills the frame with
// no border.
constexpr int kW = 8;
constexpr int kH = 6;
// Must differ from every colour the tests draw, since a drawn 0xEE could not be told from a pixel
// left alone. The sources here stay between 0 and 31.
constexpr uint8_t kUntouched = 0xEE;

// Owns the bytes that picture.pixels points into. Keep the object itself alive while its picture
// is in use: a copied Pic would still point into the vector of the one it was copied from.
struct Pic {
    std::vector<uint8_t> pixels;
    M11Picture picture{};
    // Nothing checks that p holds w * h bytes; a short vector would let a blit read past its end.
    Pic(uint16_t w, uint16_t h, std::vector<uint8_t> p) : pixels(std::move(p)) {
        picture.valid = 1;
        picture.width = w;
        picture.height = h;
        picture.pixels = pixels.data();
    }
    // Does no bounds check, which is why the expectations test the range before calling it. In a
    // picture 4 wide, at(3, 2) reads index 11.
    int at(int x, int y) const { return pixels[(size_t)y * picture.width + x]; }
};

// 4 x 3, every pixel different: 1 + x + 4y.
Pic numbered() {
    std::vector<uint8_t> p;
    // Pixel (2, 1) is index 6 and so holds 7. No pixel is 0, and no value occurs twice, so a wrong
    // row or column always shows.
    for (int i = 0; i < 12; ++i) p.push_back((uint8_t)(1 + i));
    return Pic(4, 3, p);
}

struct Case {
    const char *name;
    // The calls inside pass kW and kH themselves, and these must match the buffer that run()
    // allocates.
    std::function<void(const M11Picture *, uint8_t *)> draw;
    // The source pixel expected at a framebuffer position, or -1 for none.
    std::function<int(int fx, int fy)> expect;
};

void run(const Pic &pic, const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        // A new buffer per case, so that pixels drawn by one case cannot satisfy or spoil the
        // next.
        std::vector<uint8_t> fb(kW * kH, kUntouched);
        c.draw(&pic.picture, fb.data());
        for (int fy = 0; fy < kH; ++fy) {
            for (int fx = 0; fx < kW; ++fx) {
                int want = c.expect(fx, fy);
                EXPECT_EQ(fb[fy * kW + fx], want < 0 ? kUntouched : want) << c.name << " at " << fx << "," << fy;
            }
        }
    }
}

// With the origin at (-1, -2) the frame's corner shows source (1, 2), value 10, and only 10, 11,
// 12 stay visible. Key 256 + 6 acts as 6, which hides pixel (1, 1) alone. The region from x -1,
// width 3, keeps source columns 0 and 1 and still starts at framebuffer column 2.
TEST(AssetLoaderBlit, OneToOneCopiesClip) {
    const Pic p = numbered();
    auto src = [&](int x, int y) { return (x >= 0 && x < 4 && y >= 0 && y < 3) ? p.at(x, y) : -1; };
    run(p, {
        {"negative origin", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, -1, -2, -1); },
         [&](int fx, int fy) { return src(fx + 1, fy + 2); }},
        {"cut at right and bottom", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, 6, 4, -1); },
         [&](int fx, int fy) { return src(fx - 6, fy - 4); }},
        {"entirely off", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, 8, 0, -1); },
         [](int, int) { return -1; }},
        {"transparent by low byte", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, 0, 0, 256 + 6); },
         [&](int fx, int fy) { return src(fx, fy) == 6 ? -1 : src(fx, fy); }},
        // The rectangle is cut to the picture; a negative src_x shortens it
        // without moving the destination.
        {"region partly before and past the picture",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitRegion(pic, -1, 1, 3, 5, fb, kW, kH, 2, 0, -1); },
         [&](int fx, int fy) { return (fx >= 2 && fx < 4 && fy < 2) ? src(fx - 2, fy + 1) : -1; }},
        {"region at a negative origin",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitRegion(pic, 1, 0, 3, 3, fb, kW, kH, -1, -1, -1); },
         [&](int fx, int fy) { return (fx < 2 && fy < 2) ? src(fx + 2, fy + 1) : -1; }},
        {"region outside the picture",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitRegion(pic, 4, 0, 3, 3, fb, kW, kH, 0, 0, -1); },
         [](int, int) { return -1; }},
    });
}

TEST(AssetLoaderBlit, TransparencyMinusOneAndZero) {
    // Zeros stand at both edges and in the middle. Doubled in width, row 0 gives 0 0 1 1 0 0 2 2,
    // and with key 0 just columns 2, 3, 6 and 7 are written.
    const Pic p(4, 2, {0, 1, 0, 2, 3, 0, 4, 0});
    auto src = [&](int x, int y) { return (x < 4 && y < 2) ? p.at(x, y) : -1; };
    run(p, {
        {"-1 writes colour 0 too", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, 0, 0, -1); },
         [&](int fx, int fy) { return src(fx, fy); }},
        {"0 keeps the frame under 0", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_Blit(pic, fb, kW, kH, 0, 0, 0); },
         [&](int fx, int fy) { return src(fx, fy) == 0 ? -1 : src(fx, fy); }},
        {"0 in a scaled blit", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, 0, 0, 8, 2, 0); },
         [&](int fx, int fy) { return (fy < 2 && p.at(fx / 2, fy) != 0) ? p.at(fx / 2, fy) : -1; }},
    });
}

TEST(AssetLoaderBlit, ScalingTakesTheNearestLowerSourcePixel) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 32; ++x) row.push_back((uint8_t)x);
    const Pic wide(32, 1, row);
    std::vector<uint8_t> fb(16, kUntouched);
    M11_AssetLoader_BlitScaled(&wide.picture, fb.data(), 16, 1, 0, 0, 16, 1, -1);
    // Column j reads source j * 32 / 16, so the odd source columns never appear.
    for (int j = 0; j < 16; ++j) EXPECT_EQ(fb[j], 2 * j) << j;
    M11_AssetLoader_BlitScaledMirror(&wide.picture, fb.data(), 16, 1, 0, 0, 16, 1, -1);
    // The mirror is applied to the source column after scaling: j = 0 reads 31 - 0 and j = 15
    // reads 31 - 30 = 1. Reversing the plain result would give 30 first, which is a different
    // picture.
    for (int j = 0; j < 16; ++j) EXPECT_EQ(fb[j], 31 - 2 * j) << j;

    const Pic p = numbered();
    // From origin (-2, -1) the frame's corner is destination pixel (2, 1), which halves to source
    // (1, 0), value 2.
    run(p, {
        {"doubled", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, 0, 0, 8, 6, -1); },
         [&](int fx, int fy) { return p.at(fx / 2, fy / 2); }},
        {"doubled from a negative origin",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, -2, -1, 8, 6, -1); },
         [&](int fx, int fy) { return (fx < 6 && fy < 5) ? p.at((fx + 2) / 2, (fy + 1) / 2) : -1; }},
        {"mirrored and doubled", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaledMirror(pic, fb, kW, kH, 0, 0, 8, 6, -1); },
         [&](int fx, int fy) { return p.at(3 - fx / 2, fy / 2); }},
        {"width 0", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, 0, 0, 0, 6, -1); },
         [](int, int) { return -1; }},
        {"negative height", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, 0, 0, 8, -6, -1); },
         [](int, int) { return -1; }},
        // j * width would pass 32 bits here: the offsets must be computed
        // wide or the source column runs outside the picture.
        {"huge width seen from far left",
         [](const M11Picture *pic, uint8_t *fb) {
             // Framebuffer column 0 is destination column 2147483643, and times 4 over 2147483647
             // that is just under 4, so column 3. Framebuffer column 3 is the last one the blit
             // covers.
             M11_AssetLoader_BlitScaled(pic, fb, kW, kH, -(INT32_MAX - 4), 0, INT32_MAX, 3, -1);
         },
         [&](int fx, int fy) { return (fx < 4 && fy < 3) ? p.at(3, fy) : -1; }},
        {"huge size from the origin",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitScaled(pic, fb, kW, kH, 0, 0, INT32_MAX, INT32_MAX, -1); },
         [&](int, int) { return p.at(0, 0); }},
    });
}

// The key is compared with the source colour before any replacement, and the first matching pair
// ends the search. Replacement colours count by their low byte, so 256 + 7 writes 7. Mirrored, 5 3
// 5 9 is read as 9 5 3 5, which becomes untouched, 12, 4, 12.
TEST(AssetLoaderBlit, ColourReplacement) {
    const Pic p(4, 1, {5, 3, 5, 9});
    struct R {
        const char *name;
        int32_t transparent, from1, to1, from2, to2;
        std::vector<int> expect;  // 4 framebuffer pixels, -1 untouched
        bool mirror;
    } cases[] = {
        {"first pair", -1, 5, 12, -1, 0, {12, 3, 12, 9}, false},
        {"transparent wins over replacing", 5, 5, 12, -1, 0, {-1, 3, -1, 9}, false},
        {"second pair, low bytes", -1, -1, 0, 3, 256 + 7, {5, 7, 5, 9}, false},
        {"first pair first", -1, 5, 1, 5, 2, {1, 3, 1, 9}, false},
        {"both pairs mirrored", 9, 5, 12, 3, 4, {-1, 12, 4, 12}, true},
    };
    for (const R &c : cases) {
        // The frame is as large as the picture and the scale is 1, so the expected lists read
        // straight across.
        std::vector<uint8_t> fb(4, kUntouched);
        if (c.mirror) {
            M11_AssetLoader_BlitScaledMirrorReplace(&p.picture, fb.data(), 4, 1, 0, 0, 4, 1, c.transparent, c.from1, c.to1,
                                                    c.from2, c.to2);
        } else {
            M11_AssetLoader_BlitScaledReplace(&p.picture, fb.data(), 4, 1, 0, 0, 4, 1, c.transparent, c.from1, c.to1,
                                              c.from2, c.to2);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(fb[i], c.expect[i] < 0 ? kUntouched : c.expect[i]) << c.name << " " << i;
    }
}

// Unlike a region blit, source pixels outside the picture keep their place in the destination and
// are merely not drawn. The rectangle at (2, 1) thus draws 7, 8 over 11, 12 in the frame's corner,
// and the one at (-1, -1), doubled, first draws at framebuffer (3, 3).
TEST(AssetLoaderBlit, SubRectangleScaled) {
    const Pic p = numbered();
    auto src = [&](int x, int y) { return (x >= 0 && x < 4 && y >= 0 && y < 3) ? p.at(x, y) : -1; };
    run(p, {
        {"partly outside the picture",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitSubRectScaled(pic, fb, kW, kH, 0, 0, 4, 3, 2, 1, 4, 3, -1); },
         [&](int fx, int fy) { return (fx < 4 && fy < 3) ? src(2 + fx, 1 + fy) : -1; }},
        {"negative corner, doubled",
         [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitSubRectScaled(pic, fb, kW, kH, 1, 1, 4, 4, -1, -1, 2, 2, -1); },
         [&](int fx, int fy) {
             // The upper bounds matter: without them fx = 5 would map to source column 1 and
             // expect a pixel beyond the destination.
             return (fx >= 1 && fx < 5 && fy >= 1 && fy < 5) ? src(-1 + (fx - 1) / 2, -1 + (fy - 1) / 2) : -1;
         }},
        {"empty source", [](const M11Picture *pic, uint8_t *fb) { M11_AssetLoader_BlitSubRectScaled(pic, fb, kW, kH, 0, 0, 4, 3, 0, 0, 0, 3, -1); },
         [](int, int) { return -1; }},
    });
}

TEST(AssetLoaderBlit, UnusableArgumentsDrawNothing) {
    const Pic p = numbered();
    // The copies share p's pixels and differ in one field each, so that a single cause of refusal
    // is tested at a time.
    M11Picture invalid = p.picture;
    invalid.valid = 0;
    M11Picture no_pixels = p.picture;
    no_pixels.pixels = nullptr;
    std::vector<uint8_t> fb(kW * kH, kUntouched);
    // The casts give the list one element type, without which the loop would not compile.
    for (const M11Picture *pic : {(const M11Picture *)nullptr, (const M11Picture *)&invalid, (const M11Picture *)&no_pixels}) {
        M11_AssetLoader_Blit(pic, fb.data(), kW, kH, 0, 0, -1);
        M11_AssetLoader_BlitRegion(pic, 0, 0, 2, 2, fb.data(), kW, kH, 0, 0, -1);
        M11_AssetLoader_BlitScaled(pic, fb.data(), kW, kH, 0, 0, 4, 4, -1);
        M11_AssetLoader_BlitScaledMirror(pic, fb.data(), kW, kH, 0, 0, 4, 4, -1);
        M11_AssetLoader_BlitScaledReplace(pic, fb.data(), kW, kH, 0, 0, 4, 4, -1, 1, 2, 3, 4);
        M11_AssetLoader_BlitScaledMirrorReplace(pic, fb.data(), kW, kH, 0, 0, 4, 4, -1, 1, 2, 3, 4);
        M11_AssetLoader_BlitSubRectScaled(pic, fb.data(), kW, kH, 0, 0, 4, 4, 0, 0, 2, 2, -1);
    }
    // With no framebuffer there is nothing to compare; the test is that the call returns.
    M11_AssetLoader_Blit(&p.picture, nullptr, kW, kH, 0, 0, -1);
    M11_AssetLoader_BlitScaled(&p.picture, nullptr, kW, kH, 0, 0, 4, 4, -1);
    M11_AssetLoader_Blit(&p.picture, fb.data(), 0, kH, 0, 0, -1);
    M11_AssetLoader_BlitScaled(&p.picture, fb.data(), kW, -1, 0, 0, 4, 4, -1);
    // One check serves all the calls above, since none of them may write. A failure shows that
    // something was drawn, not by which call.
    for (uint8_t b : fb) EXPECT_EQ(b, kUntouched);
}

}  // namespace
