// The modern launcher's drawing toolkit: clipping, rounded boxes, panels,
// the built-in text with its glyph tables, UTF-8 decoding, fitting a text
// into a width, TrueType fitting, and the glyph coverage of every language
// name and catalogue text.
#include "support/build_paths.h"
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/video/color_presets_m11.h"
#include "shared/video/glimmerak_font_cache.h"
#include "launcher/render/modern_toolkit_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "shared/video/ttf_renderer_m11.h"

namespace {

// A picture with a guard band around it, so writes outside show up.
struct Picture {
    int32_t w, h;
    std::vector<uint8_t> bytes;
    static constexpr size_t k_guard = 4096;
    Picture(int32_t width, int32_t height, uint8_t fill = 0)
        : w(width), h(height), bytes((size_t)width * height * 4 + 2 * k_guard, 0xA5) {
        std::memset(bytes.data() + k_guard, fill, (size_t)width * height * 4);
    }
    M12Canvas canvas() { return M12Canvas{bytes.data() + k_guard, w, h}; }
    const uint8_t *at(int x, int y) const { return bytes.data() + k_guard + ((size_t)y * w + x) * 4; }
    M12Color color(int x, int y) const { return M12Color{at(x, y)[0], at(x, y)[1], at(x, y)[2]}; }
    bool guards_intact() const {
        for (size_t i = 0; i < k_guard; ++i) {
            if (bytes[i] != 0xA5 || bytes[bytes.size() - 1 - i] != 0xA5) return false;
        }
        return true;
    }
    int count(M12Color c) const {
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) n += color(x, y).r == c.r && color(x, y).g == c.g && color(x, y).b == c.b;
        }
        return n;
    }
    // The columns and rows holding a colour: a bounding box.
    bool bounds(M12Color c, int *x0, int *y0, int *x1, int *y1) const {
        *x0 = *y0 = 1 << 30;
        *x1 = *y1 = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const M12Color p = color(x, y);
                if (p.r != c.r || p.g != c.g || p.b != c.b) continue;
                *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
            }
        }
        return *x1 >= 0;
    }
};

bool same(M12Color a, M12Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

constexpr M12Color k_white{255, 255, 255};

M12TextStyleRGBA plain(int32_t scale) { return M12TextStyleRGBA{scale, 1, 0, k_white, M12_TEXT_SHADOW}; }

TEST(ModernToolkit, PrimitivesStayInsideThePictureAndSetAlpha) {
    Picture p(16, 16);
    const M12Canvas c = p.canvas();
    fill_rect(c, -5, -5, 40, 40, M12_GOLD);
    fill_rounded_rect(c, -3, 10, 30, 30, 12, M12_SKY);
    stroke_rounded_rect(c, -8, -8, 40, 40, 9, M12_IVORY);
    fill_vgradient(c, 12, -4, 10, 30, M12_GOLD, M12_SKY);
    draw_panel(c, 4, 4, 20, 20, M12_PANEL_NAVY, M12_GOLD, 6);
    draw_text(c, -7, 12, "CLIPPED TEXT", plain(3));
    draw_background(c, 7);
    EXPECT_TRUE(p.guards_intact());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(p.at(x, y)[3], 255) << x << "," << y;
    }
}

TEST(ModernToolkit, RoundedBoxesLimitTheirRadius) {
    // Radius 20 on a box 10 high acts as radius 5: the corner pixel stays
    // empty, the middle of the top row is filled, and row 4 (one row off
    // the corners' centre) loses only its end pixels.
    Picture a(40, 10), b(40, 10);
    fill_rounded_rect(a.canvas(), 0, 0, 40, 10, 20, M12_GOLD);
    fill_rounded_rect(b.canvas(), 0, 0, 40, 10, 5, M12_GOLD);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_FALSE(same(a.color(0, 0), M12_GOLD));
    EXPECT_TRUE(same(a.color(20, 0), M12_GOLD));
    for (int x = 0; x < 40; ++x) EXPECT_EQ(same(a.color(x, 4), M12_GOLD), x >= 1 && x <= 38) << x;
    // Radius 0 is a plain rectangle.
    Picture r(12, 8);
    fill_rounded_rect(r.canvas(), 2, 1, 8, 6, 0, M12_SKY);
    EXPECT_EQ(r.count(M12_SKY), 48);
    // The outline of a 1-high box is one row; radius 0 draws no corners twice.
    Picture o(12, 8);
    stroke_rounded_rect(o.canvas(), 2, 1, 8, 6, 0, M12_SKY);
    EXPECT_EQ(o.count(M12_SKY), 2 * 8 + 2 * 6 - 4);
}

TEST(ModernToolkit, GradientAndPanelFollowTheirFormulas) {
    Picture g(4, 5);
    fill_vgradient(g.canvas(), 0, 0, 4, 5, M12Color{0, 100, 255}, M12Color{100, 0, 0});
    EXPECT_TRUE(same(g.color(0, 0), M12Color{0, 100, 255}));
    EXPECT_TRUE(same(g.color(0, 2), M12Color{50, 50, 128}));  // 255 - 255 * 2 / 4 = 128 (toward zero)
    EXPECT_TRUE(same(g.color(3, 4), M12Color{100, 0, 0}));
    Picture one(2, 2);
    fill_vgradient(one.canvas(), 0, 0, 2, 1, M12_GOLD, M12_SKY);
    EXPECT_TRUE(same(one.color(1, 0), M12_GOLD));

    // Panel: the shadow darkens the rows below, the highlight brightens the
    // top row inside the radius, the outline is the border colour.
    Picture p(80, 60, 100);
    draw_panel(p.canvas(), 10, 10, 40, 30, M12Color{20, 20, 20}, M12_GOLD, 6);
    EXPECT_TRUE(same(p.color(30, 10), M12_GOLD));
    EXPECT_TRUE(same(p.color(30, 20), M12Color{20, 20, 20}));
    // Highlight: weight 160 toward (58, 52, 72).
    EXPECT_TRUE(same(p.color(30, 11), M12Color{(160 * 58 + 95 * 20) / 255, (160 * 52 + 95 * 20) / 255,
                                              (160 * 72 + 95 * 20) / 255}));
    // Shadow ring 1 below the panel: (218 x 100 + 37 x 6) / 255.
    EXPECT_EQ(p.color(30, 41).r, (218 * 100 + 37 * 6) / 255);
    EXPECT_EQ(p.color(30, 41).b, (218 * 100 + 37 * 14) / 255);
    EXPECT_EQ(p.color(30, 52).r, 100);  // past the tenth ring
}

// A panel drawn around holes over any old picture, the holes then filled
// whole, is the plain panel with the same fills on top: the fill leaves out
// the holes and nothing else. The old picture is noise, so a pixel the
// panel forgot shows; holes cross the rounded corners, the picture's edge,
// each other, and lie outside the panel.
TEST(ModernToolkit, PanelHolesOnceFilledAreThePlainPanel) {
    const struct {
        const char *name;
        std::vector<M12Rect> holes;
    } cases[] = {
        {"none", {}},
        {"middle", {{20, 20, 30, 12}}},
        {"side by side", {{14, 16, 20, 20}, {36, 16, 20, 20}, {58, 16, 14, 30}}},
        {"over a corner and the edge", {{4, 6, 10, 10}, {70, 40, 30, 40}}},
        {"overlapping", {{20, 20, 30, 12}, {30, 25, 30, 12}}},
        {"empty and outside", {{20, 20, 0, 12}, {20, 20, 12, -3}, {-40, -40, 10, 10}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Picture around(90, 64), plain(90, 64);
        for (size_t i = 0; i < (size_t)90 * 64 * 4; ++i) {
            const uint8_t noise = (uint8_t)(i * 131 + (i >> 7) * 17);
            around.bytes[Picture::k_guard + i] = noise;
            plain.bytes[Picture::k_guard + i] = noise;
        }
        draw_panel_around(around.canvas(), 8, 10, 70, 44, M12_PANEL_NAVY, M12_GOLD, 9, k.holes.data(),
                          (int32_t)k.holes.size());
        draw_panel(plain.canvas(), 8, 10, 70, 44, M12_PANEL_NAVY, M12_GOLD, 9);
        for (const M12Rect &r : k.holes) {
            fill_rect(around.canvas(), r.x, r.y, r.w, r.h, M12_SKY);
            fill_rect(plain.canvas(), r.x, r.y, r.w, r.h, M12_SKY);
        }
        EXPECT_EQ(around.bytes, plain.bytes);
    }
    // The rows of a fill that span the panel's width: all but the corners'.
    const M12Rect rows = m12_panel_full_rows(8, 10, 70, 44, 9);
    EXPECT_EQ(rows.y, 19);
    EXPECT_EQ(rows.h, 26);
    EXPECT_EQ(m12_panel_full_rows(0, 0, 40, 10, 20).h, 0);  // radius limited to 5
    EXPECT_EQ(m12_panel_full_rows(0, 0, 0, 10, 2).h, 0);
    // A row's parts outside its holes, left to right, the holes in any order.
    const M12Rect holes[] = {{30, 0, 10, 5}, {5, 0, 10, 5}, {12, 0, 5, 5}, {0, 9, 100, 1}};
    int32_t parts[5][2];
    ASSERT_EQ(m12_row_outside_holes(2, 0, 49, holes, 4, parts), 3);
    EXPECT_EQ(parts[0][0], 0);
    EXPECT_EQ(parts[0][1], 4);
    EXPECT_EQ(parts[1][0], 17);
    EXPECT_EQ(parts[1][1], 29);
    EXPECT_EQ(parts[2][0], 40);
    EXPECT_EQ(parts[2][1], 49);
    EXPECT_EQ(m12_row_outside_holes(9, 0, 49, holes, 4, parts), 0);
    ASSERT_EQ(m12_row_outside_holes(7, 3, 8, holes, 4, parts), 1);
    EXPECT_EQ(parts[0][0], 3);
    EXPECT_EQ(parts[0][1], 8);
}

// The backdrop's bytes are pinned: every stage of it is tuned for speed, so
// a change of the drawing code must not move a pixel. Per size, the digest
// of the digests of each frame's whole picture: every grain phase (the
// frames modulo 16) and the torches' flicker (period 36) at the small
// sizes, where the doorway, the floor and a torch lie across the edges;
// the launcher's own size at frames of different phases and flicker.
TEST(ModernToolkit, BackdropKeepsItsPixelsAtEverySizeAndFrame) {
    const struct {
        int32_t w, h;
        std::vector<uint32_t> frames;
        const char *digest;
    } cases[] = {
        {1, 1, {0, 1, 2, 15}, "ddfd547f677550a783ae995007a7ddf0"},
        {16, 16, {0, 7, 30}, "7318c1718f8ab08f98dd2b46e18fb2e6"},
        {97, 61, {0, 1, 2, 3, 5, 8, 13, 21, 34}, "835b68d551f4920caec9c76743626a9e"},
        {480, 270, {}, "854ddf26f327f2af01e0939342f37f65"},
        {641, 479, {4, 11, 35}, "7188a0d66d4ce77cff9cb0f0434aeaf6"},
        {1920, 1080, {0, 6, 13, 22, 35}, "080fe77c0d50cabe556843a1fd29b359"},
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> frames = c.frames;
        if (frames.empty()) {
            for (uint32_t f = 0; f < 36; ++f) frames.push_back(f);
        }
        std::string digests;
        for (uint32_t frame : frames) {
            // The base alone too: the darkening maps neighbouring values to
            // one, so it could hide a base that is one off.
            Picture base(c.w, c.h, 0x33), whole(c.w, c.h, 0x33);
            m12_backdrop_base(base.canvas(), frame);
            draw_background(whole.canvas(), frame);
            for (const Picture *p : {&base, &whole}) {
                ASSERT_TRUE(p->guards_intact()) << c.w << "x" << c.h << " frame " << frame;
                char hex[33];
                ASSERT_EQ(asset_memory_md5_hex(p->at(0, 0), (size_t)c.w * c.h * 4, hex), 1);
                digests += hex;
            }
        }
        char all[33];
        ASSERT_EQ(asset_memory_md5_hex(digests.data(), digests.size(), all), 1);
        EXPECT_STREQ(all, c.digest) << c.w << "x" << c.h;
    }
}

// Every byte value in every channel, on pictures whose pixel counts are not
// a multiple of any vector width: colour bytes end at a third, rounded down,
// alpha stays, nothing outside is touched.
TEST(ModernToolkit, DivideByThreeTakesEveryColourByteToAThird) {
    for (int32_t w : {1, 7, 256, 259}) {
        Picture p(w, 3);
        for (int32_t i = 0; i < w * 3; ++i) {
            uint8_t *px = p.bytes.data() + Picture::k_guard + (size_t)i * 4;
            px[0] = (uint8_t)i, px[1] = (uint8_t)(255 - i), px[2] = (uint8_t)(i * 7),
            px[3] = (uint8_t)(i + 85);
        }
        const Picture before = p;
        m12_divide_by_three(p.canvas());
        ASSERT_TRUE(p.guards_intact()) << w;
        size_t wrong = 0;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    const int want = ch == 3 ? before.at(x, y)[ch] : before.at(x, y)[ch] / 3;
                    if (p.at(x, y)[ch] != want) ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << w;
    }
    m12_divide_by_three(M12Canvas{nullptr, 4, 4});
    Picture empty(0, 0);
    m12_divide_by_three(empty.canvas());
    EXPECT_TRUE(empty.guards_intact());
}

TEST(ModernToolkit, Utf8DecodingTakesWholeSequencesAndStepsOverBrokenBytes) {
    const struct {
        const char *bytes;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xC3\x28", {'?', '('}},                         // a lead byte without its continuation
        {"\xE2\x98\x83!", {0x2603, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80\xFF", {'?', '?'}},                         // stray continuation, invalid lead
        {"\xE6\x97", {'?', '?'}},                         // a cut three-byte sequence
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> got;
        const char *cursor = c.bytes;
        while (uint32_t cp = utf8_next_codepoint(&cursor)) got.push_back(cp);
        EXPECT_EQ(got, c.codepoints) << c.bytes;
        EXPECT_EQ(*cursor, '\0');
    }
    const char *end = "";
    EXPECT_EQ(utf8_next_codepoint(&end), 0u);
    EXPECT_EQ(utf8_next_codepoint(nullptr), 0u);
    const char *null_text = nullptr;
    EXPECT_EQ(utf8_next_codepoint(&null_text), 0u);
}

TEST(ModernToolkit, TextAdvancesByGlyphAndDrawsABoxForMissingOnes) {
    const M12TextStyleRGBA s = plain(2);
    EXPECT_EQ(m12_text_width("A", s), 10);
    EXPECT_EQ(m12_text_width("AB", s), 22);
    EXPECT_EQ(m12_text_width("\xC3\xA9", s), 2 * 9);           // 9-dot glyph, advance 2 x 10
    EXPECT_EQ(m12_text_width("\xC3\xA9" "A", s), 2 * 10 + 10);
    // A private-use character no font has: advance 2 x 9.
    EXPECT_EQ(m12_text_width("\xF4\x8F\xBF\xBC" "A", s), 2 * 9 + 10);
    EXPECT_EQ(m12_text_width("", s), 0);
    EXPECT_EQ(m12_text_width(nullptr, s), 0);

    // "a" draws as "A", except while the letter case is kept (folder and
    // file names), where it has its own glyph of the same advance, as "_"
    // has; "^" draws nothing but still advances.
    Picture lower(40, 20), upper(40, 20), caret(40, 20), space(40, 20), kept(40, 20);
    draw_text(lower.canvas(), 2, 2, "a^a", plain(1));
    draw_text(upper.canvas(), 2, 2, "A A", plain(1));
    EXPECT_EQ(lower.bytes, upper.bytes);
    {
        const M12KeepLetterCase keep;
        draw_text(kept.canvas(), 2, 2, "a^a", plain(1));
        EXPECT_EQ(m12_text_width("a^a", plain(1)), m12_text_width("A A", plain(1)));
    }
    EXPECT_NE(kept.bytes, upper.bytes);
    // A file name's underscore is drawn as the name is written, not as the
    // space a word of the interface would show.
    Picture named(60, 20), spaced(60, 20);
    {
        const M12KeepLetterCase keep;
        draw_text(named.canvas(), 2, 2, "a_b", plain(1));
        draw_text(spaced.canvas(), 2, 2, "a b", plain(1));
    }
    EXPECT_NE(named.bytes, spaced.bytes);
    draw_text(caret.canvas(), 2, 2, "^", plain(1));
    EXPECT_EQ(caret.count(M12Color{0, 0, 0}), 40 * 20);

    // The missing glyph is a plain 8 x 10 dot frame.
    Picture box(40, 30);
    draw_text(box.canvas(), 3, 4, "\xF4\x8F\xBF\xBC", plain(2));
    int x0, y0, x1, y1;
    ASSERT_TRUE(box.bounds(k_white, &x0, &y0, &x1, &y1));
    EXPECT_EQ(x0, 3);
    EXPECT_EQ(y0, 4);
    EXPECT_EQ(x1, 3 + 16 - 1);
    EXPECT_EQ(y1, 4 + 20 - 1);
    EXPECT_EQ(box.count(k_white), 16 * 20 - 12 * 16);
    // Characters the built-in table lacks come from the system's fonts
    // (setup.sh installs them) in the table's shapes: a Polish letter 9
    // dots wide, a Japanese one 14 by 14, both drawn with dots; at scale 2
    // the wide ones take dots of 1, as tall as a line of letters.
    const struct {
        const char *text;
        uint32_t codepoint;
        int width, rows, pixels;
    } made[] = {{"\xC5\x82", 0x142, 9, 11, 18}, {"\xE3\x83\x86", 0x30C6, 14, 14, 14}, {"\xE8\xA8\xAD", 0x8A2D, 14, 14, 14}};
    for (const auto &m : made) {
        const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(m.codepoint);
        ASSERT_NE(g, nullptr) << m.text;
        EXPECT_EQ(g->width, m.width) << m.text;
        EXPECT_EQ(g->rows, m.rows) << m.text;
        EXPECT_EQ(M12_FindUnicodeGlyph(m.codepoint), g) << m.text;  // made once
        EXPECT_EQ(m12_text_width(m.text, s), m.pixels) << m.text;
        EXPECT_EQ(M12_UnicodeTextMissingGlyphCount(m.text), 0) << m.text;
        Picture drawn(60, 60);
        draw_text(drawn.canvas(), 4, 10, m.text, plain(2));
        EXPECT_GT(drawn.count(k_white), 20) << m.text;
    }
    // The accented letter draws from its own glyph.
    Picture e(40, 40);
    draw_text(e.canvas(), 0, 0, "\xC3\xA9", plain(1));
    EXPECT_GT(e.count(k_white), 10);
    const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(0xE9);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 9);
    EXPECT_EQ(g->rows, 11);
}

TEST(ModernToolkit, ShadowAndSoftEdgeSurroundEachDot) {
    Picture p(20, 20);
    const M12TextStyleRGBA s{2, 1, 1, k_white, M12Color{10, 20, 30}};
    draw_text(p.canvas(), 4, 4, ".", s);  // "." lights rows 5-6, columns 1-2
    // The dot at column 1, row 5: its face at (6, 14), the shadow square one
    // pixel down and right where no face covers it, the soft edge left of it.
    EXPECT_TRUE(same(p.color(6, 14), k_white));
    EXPECT_TRUE(same(p.color(10, 18), M12Color{10, 20, 30}));
    EXPECT_TRUE(same(p.color(5, 14), M12Color{52, 52, 52}));
}

TEST(ModernToolkit, FittedTextShortensInTheMiddle) {
    // At scale 2 "ABCDEFGHIJKL" is 142 wide. Width 110 takes "ABC...JKL";
    // width 100 takes nothing but "...".
    const M12TextStyleRGBA s = plain(2);
    auto drawn_as = [&](int32_t max_width, const char *text) {
        Picture fit(300, 20), expected(300, 20);
        draw_text_centered_fit(fit.canvas(), 150, 2, text, s, max_width);
        for (const char *candidate : {"ABC...JKL", "...", "ABCDEFGHIJKL"}) {
            expected = Picture(300, 20);
            draw_text_centered(expected.canvas(), 150, 2, candidate, s);
            if (expected.bytes == fit.bytes) return std::string(candidate);
        }
        return std::string("?");
    };
    EXPECT_EQ(drawn_as(110, "ABCDEFGHIJKL"), "ABC...JKL");
    EXPECT_EQ(drawn_as(100, "ABCDEFGHIJKL"), "...");
    EXPECT_EQ(drawn_as(142, "ABCDEFGHIJKL"), "ABCDEFGHIJKL");

    // A 300-byte text is cut to 255 bytes first and never splits a code
    // point; what fits at last keeps whole characters.
    std::string longer;
    for (int i = 0; i < 150; ++i) longer += "\xC3\xA9";
    Picture wide(1200, 30);
    draw_text_centered_fit(wide.canvas(), 600, 2, longer.c_str(), plain(1), 400);
    EXPECT_GT(wide.count(k_white), 0);
    // A cut code point would draw the missing-glyph box: a row of 8 lit
    // dots, which no accented letter and no dot of "..." has.
    for (int y = 0; y < wide.h; ++y) {
        int run = 0;
        for (int x = 0; x < wide.w; ++x) {
            run = same(wide.color(x, y), k_white) ? run + 1 : 0;
            ASSERT_LT(run, 8) << "box at " << x << "," << y;
        }
    }
}

TEST(ModernToolkit, TrueTypeFittingTriesSizesDownToTen) {
    ASSERT_EQ(m11_ttf_renderer_init(), 1);
    M11_UIScale_SetPercent(100);
    Picture p(400, 60);
    int32_t width11 = 0;
    if (!m11_ttf_measure_string("SCAN", 11, &width11)) GTEST_SKIP() << "no interface font";
    // Size 11 fits its own width; size 9 is below the smallest size tried.
    EXPECT_NE(draw_ttf_centered_fit(p.canvas(), 200, 10, "SCAN", width11, 11, M12_IVORY), 0);
    Picture q(400, 60);
    EXPECT_EQ(draw_ttf_centered_fit(q.canvas(), 200, 10, "SCAN", 400, 9, M12_IVORY), 0);
    EXPECT_EQ(q.count(M12Color{0, 0, 0}), 400 * 60);
    // 11 does not fit one pixel less and 9 is never tried.
    EXPECT_EQ(draw_ttf_centered_fit(q.canvas(), 200, 10, "SCAN", width11 - 1, 11, M12_IVORY), 0);
    EXPECT_EQ(draw_ttf_centered_fit(q.canvas(), 200, 10, "", 400, 17, M12_IVORY), 0);
    EXPECT_EQ(draw_ttf_centered_fit(q.canvas(), 200, 10, "SCAN", 0, 17, M12_IVORY), 0);
    m11_ttf_renderer_shutdown();
}

TEST(ModernToolkit, EveryLanguageNameAndCatalogueTextHasItsGlyphs) {
    for (int32_t i = 0; i < M12_LAUNCHER_LANGUAGE_COUNT; ++i) {
        EXPECT_EQ(M12_UnicodeTextMissingGlyphCount(g_languageNames[i]), 0) << g_languageNames[i];
    }
    // Every msgstr of the committed launcher catalogues.
    for (int32_t i = 0; i < M12_LAUNCHER_LANGUAGE_COUNT; ++i) {
        const std::string path = std::string(GK_SOURCE_DIR) + "/po/startup-menu." + g_languages[i] + ".po";
        std::ifstream in(path);
        if (!in) continue;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("msgstr", 0) != 0 && line.rfind("\"", 0) != 0) continue;
            EXPECT_EQ(M12_UnicodeTextMissingGlyphCount(line.c_str()), 0) << path << ": " << line;
        }
    }
    // A private-use character no font has.
    EXPECT_EQ(M12_UnicodeTextMissingGlyphCount("\xF4\x8F\xBF\xBC \xC3\xA9"), 1);
    EXPECT_EQ(M12_UnicodeTextMissingGlyphCount("\xC3\x28"), 1);  // a broken byte counts
    EXPECT_EQ(M12_UnicodeTextMissingGlyphCount(nullptr), 0);
    // The table is sorted and every record fits its row words.
    for (int32_t i = 0; i < g_m12UnicodeGlyphCount; ++i) {
        const M12UnicodeGlyph &g = g_m12UnicodeGlyphs[i];
        EXPECT_TRUE((g.width == 9 && g.rows == 11) || (g.width == 14 && g.rows == 14)) << g.codepoint;
        if (i > 0) {
            EXPECT_LT(g_m12UnicodeGlyphs[i - 1].codepoint, g.codepoint);
        }
    }
    // The German capitals' umlaut is two dots apart, not a bar.
    for (uint32_t cp : {0xC4u, 0xD6u, 0xDCu}) {
        const M12UnicodeGlyph *g = M12_FindUnicodeGlyph(cp);
        ASSERT_NE(g, nullptr) << cp;
        int first = -1, last = -1, set = 0;
        for (int x = 0; x < 16; ++x) {
            if (!(g->bits[0] & (0x8000 >> x))) continue;
            if (first < 0) first = x;
            last = x;
            ++set;
        }
        EXPECT_GE(set, 2) << cp;
        EXPECT_LT(set, last - first + 1) << cp;  // a gap between the dots
    }
}

}  // namespace
