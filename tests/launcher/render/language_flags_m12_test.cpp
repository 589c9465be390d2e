// The language flags: the modern drawer's designs by code (and its
// fallback), the classic 18 x 12 designs by index with the high-contrast
// rule, and both drawers' clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/render/classic_primitives_m12.h"
#include "launcher/render/language_flags_m12.h"

namespace {

constexpr M12Color k_white{232, 232, 226};
constexpr M12Color k_edge{72, 78, 96};
constexpr M12Color k_blue{30, 66, 150};
constexpr M12Color k_red{196, 38, 42};
constexpr M12Color k_yellow{236, 196, 54};

struct Picture {
    int32_t w, h;
    std::vector<uint8_t> px;
    Picture(int32_t width, int32_t height) : w(width), h(height), px((size_t)width * height * 4, 0) {}
    M12Canvas canvas() { return M12Canvas{px.data(), w, h}; }
    char at(int x, int y) const {
        const uint8_t *p = px.data() + ((size_t)y * w + x) * 4;
        const M12Color c{p[0], p[1], p[2]};
        auto is = [&](M12Color k) { return c.r == k.r && c.g == k.g && c.b == k.b; };
        if (is(k_white)) return 'w';
        if (is(k_blue)) return 'b';
        if (is(k_red)) return 'r';
        if (is(k_yellow)) return 'y';
        if (is(k_edge)) return 'e';
        if (c.r == 0 && c.g == 0 && c.b == 0) return '.';
        return '?';
    }
    // The letters of a column from top to bottom (rows y0..y1).
    std::string column(int x, int y0, int y1) const {
        std::string s;
        for (int y = y0; y <= y1; ++y) s += at(x, y);
        return s;
    }
    std::string row(int y, int x0, int x1) const {
        std::string s;
        for (int x = x0; x <= x1; ++x) s += at(x, y);
        return s;
    }
};

TEST(LanguageFlags, EnglishFlagAtTheWorkedExample) {
    Picture p(60, 40);
    draw_language_flag(p.canvas(), 4, 4, 42, 28, "EN");
    // Interior columns 6-43, rows 6-29 blue; white rows 14-22 and columns
    // 21-28; red rows 16-19 and columns 23-26.
    EXPECT_EQ(p.column(10, 6, 29), "bbbbbbbbwwrrrrwwwbbbbbbb");
    EXPECT_EQ(p.row(10, 6, 43), "bbbbbbbbbbbbbbbwwrrrrwwbbbbbbbbbbbbbbb");
    EXPECT_EQ(p.at(24, 18), 'r');
    EXPECT_EQ(p.at(4, 18), 'e');  // the outline
    EXPECT_EQ(p.at(5, 18), 'w');  // the ground between outline and interior
}

TEST(LanguageFlags, AnythingButAnExactCodeDrawsTheFallback) {
    const std::string fallback = std::string(9, 'r') + std::string(6, 'b') + std::string(9, 'w');
    for (const char *code : {"AUTO", "en", "ENG", "E", "", static_cast<const char *>(nullptr)}) {
        Picture p(50, 40);
        draw_language_flag(p.canvas(), 0, 0, 42, 28, code);
        // Red rows y + 2 to y + 10, blue y + 11 to y + 16, white y + 17 to y + 25.
        EXPECT_EQ(p.column(20, 2, 25), fallback) << (code ? code : "(null)");
    }
}

TEST(LanguageFlags, DesignsKeepTheirShapesAtEverySize) {
    // "JA": a disc of radius h / 4 around the centre.
    const struct {
        int w, h, radius;
    } discs[] = {{42, 28, 7}, {36, 24, 6}, {38, 26, 6}};
    for (const auto &d : discs) {
        Picture p(60, 40);
        draw_language_flag(p.canvas(), 0, 0, d.w, d.h, "JA");
        const int cx = d.w / 2, cy = d.h / 2;
        EXPECT_EQ(p.row(cy, cx - d.radius - 1, cx + d.radius + 1), "w" + std::string(2 * d.radius + 1, 'r') + "w");
    }
    // "ZH": the stars stay at fixed offsets; at 36 x 24 the last ends at x + 28.
    Picture zh(60, 40);
    draw_language_flag(zh.canvas(), 0, 0, 36, 24, "ZH");
    EXPECT_EQ(zh.row(14, 24, 30), "ryyyyrr");
    EXPECT_EQ(zh.row(10, 8, 17), "yyyyyyyyrr");
    // "NO" at 42 x 28: the white cross x + 14 to x + 18 with blue inside.
    Picture no(60, 40);
    draw_language_flag(no.canvas(), 0, 0, 42, 28, "NO");
    EXPECT_EQ(no.row(4, 13, 19), "rwbbwwr");
    EXPECT_EQ(no.column(30, 11, 16), "rwbbwr");
    // Three-way splits leave the remainder as ground: "FR" at width 42
    // keeps x + 38 and x + 39 white, "DE" at 36 x 24 keeps two rows.
    Picture fr(60, 40);
    draw_language_flag(fr.canvas(), 0, 0, 42, 28, "FR");
    EXPECT_EQ(fr.row(10, 2, 39), std::string(12, 'b') + std::string(12, 'w') + std::string(12, 'r') + "ww");
    Picture de(60, 40);
    draw_language_flag(de.canvas(), 0, 0, 36, 24, "DE");
    EXPECT_EQ(de.column(10, 19, 21), "yww");
}

TEST(LanguageFlags, SmallFlagsDropBandsRatherThanSpill) {
    // A 4 x 4 flag has no interior: only ground and outline inside its box,
    // nothing outside it.
    for (const char *code : {"EN", "SV", "FR", "NL", "DE", "AUTO"}) {
        Picture p(20, 20);
        draw_language_flag(p.canvas(), 8, 8, 4, 4, code);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
                // The rounded corners may leave a pixel unpainted.
                const char c = p.at(x, y);
                const bool allowed = inside ? (c == 'w' || c == 'e' || c == '.') : c == '.';
                EXPECT_TRUE(allowed) << code << " " << x << "," << y << " " << c;
            }
        }
    }
    // At the picture's edge the flag is cut, never wrapped.
    Picture edge(30, 20);
    draw_language_flag(edge.canvas(), 20, 10, 42, 28, "EN");
    EXPECT_EQ(edge.at(0, 11), '.');
    EXPECT_EQ(edge.at(29, 19), 'b');
}

// ------------------------------------------------------------ classic

struct Indexed {
    int w = 40, h = 20;
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)40 * 20, 7);
    // The 16 x 10 interior of a flag at (1, 1) as rows of hex digits.
    std::string interior_row(int r) const {
        std::string s;
        for (int c = 0; c < 16; ++c) s += "0123456789abcdef"[px[(size_t)(2 + r) * w + 2 + c]];
        return s;
    }
};

TEST(LanguageFlags, ClassicDesignsByIndex) {
    g_m12_active_high_contrast = 0;
    Indexed en;
    m12_draw_language_flag(en.px.data(), en.w, en.h, 1, 1, 0);
    EXPECT_EQ(en.px[(size_t)1 * en.w + 1], 15);  // the white frame
    EXPECT_EQ(en.interior_row(0), "9999999cf9999999");
    EXPECT_EQ(en.interior_row(4), "cccccccccccccccc");
    EXPECT_EQ(en.interior_row(5), "fffffffcffffffff");
    for (int32_t index : {-3, 20, 99}) {
        Indexed other;
        m12_draw_language_flag(other.px.data(), other.w, other.h, 1, 1, index);
        EXPECT_EQ(other.px, en.px) << index;
    }
    Indexed fr;
    m12_draw_language_flag(fr.px.data(), fr.w, fr.h, 1, 1, 2);
    EXPECT_EQ(fr.interior_row(7), "99999ffffffccccc");
    Indexed ja;
    m12_draw_language_flag(ja.px.data(), ja.w, ja.h, 1, 1, 4);
    EXPECT_EQ(ja.interior_row(0), "0000000000000000");  // the light part stays black
    EXPECT_EQ(ja.interior_row(4), "00000cccccc00000");
    Indexed no;
    m12_draw_language_flag(no.px.data(), no.w, no.h, 1, 1, 14);
    EXPECT_EQ(no.interior_row(0), "cccccf9ccccccccc");
    EXPECT_EQ(no.interior_row(4), "ffffff9fffffffff");
    EXPECT_EQ(no.interior_row(5), std::string(16, '9'));
}

TEST(LanguageFlags, ClassicHighContrastTurnsColoursWhite) {
    g_m12_active_high_contrast = 1;
    Indexed en, sv, de;
    m12_draw_language_flag(en.px.data(), en.w, en.h, 1, 1, 0);
    m12_draw_language_flag(sv.px.data(), sv.w, sv.h, 1, 1, 1);
    m12_draw_language_flag(de.px.data(), de.w, de.h, 1, 1, 3);
    g_m12_active_high_contrast = 0;
    for (int r = 0; r < 10; ++r) EXPECT_EQ(en.interior_row(r), std::string(16, 'f')) << r;
    EXPECT_EQ(sv.interior_row(0), "fffffeefffffffff");
    EXPECT_EQ(sv.interior_row(3), "eeeeeeeeeeeeeeee");
    EXPECT_EQ(de.interior_row(0), std::string(16, '0'));
    EXPECT_EQ(de.interior_row(4), std::string(16, 'f'));
    EXPECT_EQ(de.interior_row(9), std::string(16, 'e'));
}

TEST(LanguageFlags, ClassicFlagIsCutAtThePictureEdge) {
    std::vector<uint8_t> px((size_t)480 * 12 + 64, 7);
    m12_draw_language_flag(px.data(), 480, 12, 470, 0, 0);
    EXPECT_EQ(px[469], 7);
    EXPECT_EQ(px[470], 15);        // the frame
    EXPECT_EQ(px[480 + 477], 9);   // inner column 6, blue
    EXPECT_EQ(px[480 + 478], 12);  // inner column 7, the red bar
    EXPECT_EQ(px[480 + 479], 15);  // inner column 8, the white bar
    for (size_t i = (size_t)480 * 12; i < px.size(); ++i) EXPECT_EQ(px[i], 7);
    m12_draw_language_flag(nullptr, 480, 270, 0, 0, 0);  // nothing to draw into
}

TEST(LanguageFlags, ClassicFrameAndContrastRule) {
    g_m12_active_high_contrast = 0;
    std::vector<uint8_t> px(16 * 8, 3);
    m12_draw_frame(px.data(), 16, 8, 2, 1, 1, 5, 12, 4);  // 1 wide: all outline
    EXPECT_EQ(px[1 * 16 + 2], 12);
    EXPECT_EQ(px[3 * 16 + 2], 12);
    g_m12_active_high_contrast = 1;
    EXPECT_EQ(m12_contrast_color(8), 0);
    EXPECT_EQ(m12_contrast_color(1), 0);
    EXPECT_EQ(m12_contrast_color(12), 15);
    EXPECT_EQ(m12_contrast_color(14), 14);
    EXPECT_EQ(m12_contrast_color(3), 11);
    EXPECT_EQ(m12_contrast_color(200), 15);
    m12_draw_frame(px.data(), 16, 8, 5, 2, 4, 4, 8, 1);  // black on black
    EXPECT_EQ(px[2 * 16 + 5], 0);
    EXPECT_EQ(px[3 * 16 + 6], 0);
    g_m12_active_high_contrast = 0;
}

}  // namespace
