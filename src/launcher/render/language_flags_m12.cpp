/*
 * Paints small language flags in two forms: onto an M12Canvas, chosen by a two-letter code, and
 * into a buffer with one byte per pixel, chosen by a language number. Both lay down a framed
 * ground first and then paint bands and boxes over it, so a later shape covers an earlier one and
 * unpainted areas show the ground. Flag and ClassicFlag turn positions within a flag into drawing
 * calls and keep no state between flags. The two forms have separate designs and selectors, so a
 * new language needs a branch in both.
 */
#include "launcher/render/language_flags_m12.h"

#include <cstddef>
#include <cstring>

#include "launcher/render/classic_primitives_m12.h"

namespace {

constexpr M12Color k_white{232, 232, 226};
constexpr M12Color k_edge{72, 78, 96};
constexpr M12Color k_blue{30, 66, 150};
constexpr M12Color k_red{196, 38, 42};
constexpr M12Color k_yellow{236, 196, 54};
constexpr M12Color k_green{36, 138, 78};
constexpr M12Color k_black{18, 18, 20};

// The flag's interior and the bands laid across it.
struct Flag {
    // Held by reference, so a Flag must not outlive the canvas it was built from. The field order
    // matters too, because draw_language_flag fills the struct by position.
    const M12Canvas &c;
    int32_t x, y, w, h;
    // The interior starts two pixels in from the outer box, leaving the outline uncovered. A 48 by
    // 32 flag has an interior of 44 by 28.
    int32_t L() const { return x + 2; }
    int32_t T() const { return y + 2; }
    int32_t IW() const { return w - 4; }
    int32_t IH() const { return h - 4; }
    int32_t cx() const { return x + w / 2; }
    int32_t cy() const { return y + h / 2; }

    void interior(M12Color col) const { fill_rect(c, L(), T(), IW(), IH(), col); }
    // Rows [a, b) across the interior's width.
    void rows(int32_t a, int32_t b, M12Color col) const { fill_rect(c, L(), a, IW(), b - a, col); }
    // Columns [a, b) down the interior's height.
    void columns(int32_t a, int32_t b, M12Color col) const { fill_rect(c, a, T(), b - a, IH(), col); }
    // Three equal stripes; a remainder keeps the ground.
    void row_thirds(M12Color a, const M12Color *b, M12Color d) const {
        // With a height of 32, the interior's 28 rows give k = 9, and the last row stays ground. A
        // null b leaves the middle stripe as ground, which is how HU and NL get their white.
        const int32_t k = IH() / 3;
        rows(T(), T() + k, a);
        if (b) rows(T() + k, T() + 2 * k, *b);
        rows(T() + 2 * k, T() + 3 * k, d);
    }
    void column_thirds(M12Color a, M12Color d) const {
        // The middle third is left unpainted, along with the remainder: 44 columns give k = 14, so
        // the last two show the ground.
        const int32_t k = IW() / 3;
        columns(L(), L() + k, a);
        columns(L() + 2 * k, L() + 3 * k, d);
    }
    // A cross: the vertical bar at x + w/3, `bar` wide; the horizontal one
    // rows [cy + top, cy + top + thick).
    void cross(int32_t bar, int32_t top, int32_t thick, M12Color col) const {
        // The vertical bar sits left of centre. For a width of 48 it starts at x + 16.
        columns(x + w / 3, x + w / 3 + bar, col);
        rows(cy() + top, cy() + top + thick, col);
    }
};

// Shared by DA and NO; NO then lays its blue cross over the white one.
void nordic_red_white(const Flag &f) {
    f.interior(k_red);
    f.cross(f.w / 8, -2, 4, k_white);
}

}  // namespace

// Codes are compared exactly, in capitals. A null or unknown code reaches the last branch and gets
// red, blue and white bands, so a flag is drawn in either case.
void draw_language_flag(const M12Canvas &c, int32_t x, int32_t y, int32_t w, int32_t h, const char *code) {
    // Ground and outline come first because several flags, such as JA, FI and PL, paint just part
    // of the interior and rely on this white.
    fill_rounded_rect(c, x, y, w, h, 4, k_white);
    stroke_rounded_rect(c, x, y, w, h, 4, k_edge);
    const Flag f{c, x, y, w, h};
    auto is = [&](const char *name) { return code && std::strcmp(code, name) == 0; };
    if (is("EN")) {
        f.interior(k_blue);
        // Both white bars go down before the red ones, so white doesn't cut the red cross where
        // they meet. At a height of 32, white covers rows cy - 4 to cy + 5 and red cy - 2 to cy +
        // 1.
        f.rows(f.cy() - h / 7, f.cy() - h / 7 + h / 3, k_white);
        f.columns(f.cx() - w / 10, f.cx() - w / 10 + w / 5, k_white);
        f.rows(f.cy() - h / 14, f.cy() - h / 14 + h / 7, k_red);
        f.columns(f.cx() - w / 20, f.cx() - w / 20 + w / 10, k_red);
    } else if (is("SV")) {
        f.interior(k_blue);
        f.cross(w / 7, -2, h / 5, k_yellow);
    } else if (is("FR")) {
        f.column_thirds(k_blue, k_red);
    } else if (is("DE")) {
        f.row_thirds(k_black, &k_red, k_yellow);
    } else if (is("JA")) {
        // Fills a disc pixel by pixel, 2r + 1 across. At a height of 32, r is 8: offset (0, 8)
        // gives 64 and is painted, while (1, 8) gives 65 and is not.
        const int32_t r = h / 4;
        for (int32_t j = -r; j <= r; ++j) {
            for (int32_t i = -r; i <= r; ++i) {
                if (i * i + j * j <= r * r) fill_rect(c, f.cx() + i, f.cy() + j, 1, 1, k_red);
            }
        }
    } else if (is("ZH")) {
        // The stars keep their places whatever the flag's size.
        f.interior(k_red);
        // These fixed places reach x + 28 and y + 17, so the interior must extend that far to
        // contain them.
        fill_rect(c, x + 8, y + 8, 8, 8, k_yellow);
        fill_rect(c, x + 20, y + 7, 4, 4, k_yellow);
        fill_rect(c, x + 25, y + 13, 4, 4, k_yellow);
    } else if (is("CS")) {
        f.row_thirds(k_white, &k_red, k_blue);
    } else if (is("DA")) {
        nordic_red_white(f);
    } else if (is("ES")) {
        f.interior(k_yellow);
        f.rows(f.T(), f.T() + h / 4, k_red);
        // Measured from the bottom edge, so the band touches it whatever h / 4 rounds to. At a
        // height of 32, eight red rows lie above and below twelve yellow ones.
        f.rows(y + h - 2 - h / 4, y + h - 2, k_red);
    } else if (is("FI")) {
        f.cross(w / 7, -2, h / 5, k_blue);
    } else if (is("HU")) {
        f.row_thirds(k_red, nullptr, k_green);
    } else if (is("IT")) {
        f.column_thirds(k_green, k_red);
    } else if (is("KO")) {
        fill_rect(c, f.cx() - 8, f.cy() - 8, 16, 8, k_red);
        fill_rect(c, f.cx() - 8, f.cy(), 16, 8, k_blue);
    } else if (is("NL")) {
        f.row_thirds(k_red, nullptr, k_blue);
    } else if (is("NO")) {
        nordic_red_white(f);
        // Must follow the white cross. At a width of 32 the white bar is four wide and this one
        // two, leaving one white pixel on either side.
        f.columns(x + w / 3 + 1, x + w / 3 + 3, k_blue);
        f.rows(f.cy() - 1, f.cy() + 1, k_blue);
    } else if (is("PL")) {
        f.rows(f.cy(), f.cy() + h / 2 - 2, k_red);
    } else if (is("PT")) {
        f.interior(k_red);
        f.columns(f.L(), f.L() + w / 3, k_green);
        fill_rect(c, x + w / 3 - 3, f.cy() - 4, 8, 8, k_yellow);
    } else if (is("RU")) {
        f.row_thirds(k_white, &k_blue, k_red);
    } else if (is("TR")) {
        f.interior(k_red);
        fill_rect(c, f.cx() - 10, f.cy() - 7, 10, 14, k_white);
    } else if (is("ID")) {
        f.rows(f.T(), f.T() + f.IH() / 2, k_red);
    } else {
        f.interior(k_blue);
        f.rows(f.T(), f.T() + h / 3, k_red);
        f.rows(y + h - 2 - h / 3, y + h - 2, k_white);
    }
}

// ------------------------------------------------------------ classic

namespace {

// Colour numbers of the classic picture; put passes them through m12_contrast_color before
// storing.
enum : uint8_t { k_c_black = 0, k_c_green = 2, k_c_blue = 9, k_c_red = 12, k_c_yellow = 14, k_c_white = 15 };

struct ClassicFlag {
    uint8_t *picture;
    int32_t width, height, x, y;

    // The added 1 skips the frame, so (0, 0) is the first inner pixel. Clipping is done per pixel
    // and a null picture is ignored, which lets the callers draw partly outside the picture. Rows
    // are packed without padding: in a picture 320 wide, a flag at (10, 5) puts its first inner
    // pixel at 6 * 320 + 11 = 1931.
    void put(int32_t col, int32_t row, uint8_t color) const {
        const int32_t px = x + 1 + col, py = y + 1 + row;
        if (!picture || px < 0 || py < 0 || px >= width || py >= height) return;
        picture[(size_t)py * (size_t)width + (size_t)px] = m12_contrast_color(color);
    }
    // Inner columns c0-c1 and rows r0-r1, inclusive.
    void box(int32_t c0, int32_t c1, int32_t r0, int32_t r1, uint8_t color) const {
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t col = c0; col <= c1; ++col) put(col, r, color);
        }
    }
    // Bounds are inclusive, so 0 to 15 and 0 to 9 cover the 16 by 10 area inside the 18 by 12
    // frame.
    void field(uint8_t color) const { box(0, 15, 0, 9, color); }
    void columns(int32_t c0, int32_t c1, uint8_t color) const { box(c0, c1, 0, 9, color); }
    void rows(int32_t r0, int32_t r1, uint8_t color) const { box(0, 15, r0, r1, color); }
};

}  // namespace

void m12_draw_language_flag(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t language) {
    // Out-of-range numbers are clamped: -3 becomes 0 and 25 becomes 20. Both ends have no case of
    // their own and take the default.
    const int32_t index = language < 0 ? 0 : (language > 20 ? 20 : language);
    // Comes before the flag, since cases such as JA and PL leave part of what this call draws in
    // view.
    m12_draw_frame(picture, width, height, x, y, 18, 12, k_c_white, k_c_black);
    const ClassicFlag f{picture, width, height, x, y};
    switch (index) {
    case 1:  // SV
        f.field(k_c_blue);
        f.columns(5, 6, k_c_yellow);
        f.rows(3, 4, k_c_yellow);
        break;
    case 2:  // FR
        f.columns(0, 4, k_c_blue);
        // Sixteen columns don't divide by three, so the middle stripe takes six and the outer ones
        // five.
        f.columns(5, 10, k_c_white);
        f.columns(11, 15, k_c_red);
        break;
    case 3:  // DE
        f.rows(0, 2, k_c_black);
        f.rows(3, 5, k_c_red);
        // The last stripe takes four rows, as ten don't divide by three.
        f.rows(6, 9, k_c_yellow);
        break;
    case 4:  // JA
        f.box(5, 10, 2, 7, k_c_red);
        break;
    case 5:  // ZH
        f.field(k_c_red);
        f.box(2, 4, 2, 4, k_c_yellow);
        break;
    case 6:  // CS
        f.columns(0, 4, k_c_blue);
        // The box starts to the right of the blue columns, and the upper right keeps the ground.
        // The canvas form draws three stripes for this language instead.
        f.box(5, 15, 5, 9, k_c_red);
        break;
    case 7:   // DA
    case 14:  // NO: the Danish cross with a blue one inside
        f.field(k_c_red);
        f.columns(5, 6, k_c_white);
        f.rows(4, 5, k_c_white);
        // Blue takes the second line of both two-pixel bars, column 6 and row 5, so white remains
        // at column 5 and row 4.
        if (index == 14) {
            f.columns(6, 6, k_c_blue);
            f.rows(5, 5, k_c_blue);
        }
        break;
    case 8:  // ES
        f.rows(0, 1, k_c_red);
        f.rows(2, 7, k_c_yellow);
        f.rows(8, 9, k_c_red);
        break;
    case 9:  // FI
        f.columns(5, 6, k_c_blue);
        f.rows(4, 5, k_c_blue);
        break;
    case 10:  // HU
        f.rows(0, 2, k_c_red);
        // Rows 3 to 6 are left as ground for the middle stripe.
        f.rows(7, 9, k_c_green);
        break;
    case 11:  // IT
        f.columns(0, 4, k_c_green);
        f.columns(11, 15, k_c_red);
        break;
    case 12:  // KO
        f.box(5, 10, 2, 4, k_c_red);
        f.box(5, 10, 5, 7, k_c_blue);
        break;
    case 13:  // NL
        f.rows(0, 2, k_c_red);
        f.rows(7, 9, k_c_blue);
        break;
    case 15:  // PL
        f.rows(5, 9, k_c_red);
        break;
    case 16:  // PT
        f.columns(0, 5, k_c_green);
        f.columns(6, 15, k_c_red);
        break;
    case 17:  // RU
        f.rows(3, 5, k_c_blue);
        f.rows(6, 9, k_c_red);
        break;
    case 18:  // TR
        f.field(k_c_red);
        f.box(6, 9, 3, 6, k_c_white);
        break;
    case 19:  // ID
        f.rows(0, 4, k_c_red);
        break;
    default:  // EN, and AUTO shows English
        f.field(k_c_blue);
        f.rows(4, 5, k_c_white);
        f.columns(7, 8, k_c_white);
        // Red covers one line of each white bar, leaving white at row 5 and column 8. It must come
        // after both white bars, or the second would cut through it.
        f.rows(4, 4, k_c_red);
        f.columns(7, 7, k_c_red);
        break;
    }
}
