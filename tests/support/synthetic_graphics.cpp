/*
 * Makes the content of the synthetic GRAPHICS.DAT: patterned pictures stamped with their item
 * number, a small font, object names, square-wave sounds and a few data items.
 * synthetic_graphics_builder walks the PC 3.4 item table, picks a generator by the item's kind and
 * hands the bytes to a GraphicsDatBuilder, which synthetic_graphics_dat then turns into the file.
 * The generators depend only on the item's table entry or number, with no shared state or
 * randomness, so repeated builds get the same input.
 */
#include "support/synthetic_graphics.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "support/ornament_layout_item.h"

namespace gktest {

namespace {

// 3x5 digits, one row of three bits per entry, the leftmost pixel highest.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The font's glyphs: five rows of five pixels ('#' ink); the sixth row of
// every glyph stays blank.
struct Glyph {
    // The character code is also the glyph's column in the font bitmap, so it has to stay below
    // 128.
    char code;
    const char *rows[5];
};
// Codes without an entry here stay blank in the font. Capitals serve for the small letters too, so
// none are listed.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#####", "#...#", "#...#"}}, {'B', {"####.", "#...#", "####.", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", ".####"}}, {'D', {"####.", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "####.", "#....", "#####"}}, {'F', {"#####", "#....", "####.", "#....", "#...."}},
    {'G', {".####", "#....", "#..##", "#...#", ".####"}}, {'H', {"#...#", "#...#", "#####", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "#####"}}, {'J', {"..###", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "###..", "#..#.", "#...#"}}, {'L', {"#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}}, {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", ".###."}}, {'P', {"####.", "#...#", "####.", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#.#.#", "#..#.", ".##.#"}}, {'R', {"####.", "#...#", "####.", "#..#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "####."}}, {'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", ".###."}}, {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}}, {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}}, {'Z', {"#####", "...#.", "..#..", ".#...", "#####"}},
    {'0', {".###.", "#..##", "#.#.#", "##..#", ".###."}}, {'1', {"..#..", ".##..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "..##.", ".#...", "#####"}}, {'3', {"####.", "....#", ".###.", "....#", "####."}},
    {'4', {"#..#.", "#..#.", "#####", "...#.", "...#."}}, {'5', {"#####", "#....", "####.", "....#", "####."}},
    {'6', {".###.", "#....", "####.", "#...#", ".###."}}, {'7', {"#####", "....#", "...#.", "..#..", "..#.."}},
    {'8', {".###.", "#...#", ".###.", "#...#", ".###."}}, {'9', {".###.", "#...#", ".####", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", "..#.."}}, {',', {".....", ".....", ".....", "..#..", ".#..."}},
    {':', {".....", "..#..", ".....", "..#..", "....."}}, {';', {".....", "..#..", ".....", "..#..", ".#..."}},
    {'!', {"..#..", "..#..", "..#..", ".....", "..#.."}}, {'?', {".###.", "....#", "..##.", ".....", "..#.."}},
    {'-', {".....", ".....", ".###.", ".....", "....."}}, {'\'', {"..#..", "..#..", ".....", ".....", "....."}},
    {'/', {"....#", "...#.", "..#..", ".#...", "#...."}}, {'(', {"...#.", "..#..", "..#..", "..#..", "...#."}},
    {')', {".#...", "..#..", "..#..", "..#..", ".#..."}}, {'+', {".....", "..#..", ".###.", "..#..", "....."}},
    {'=', {".....", ".###.", ".....", ".###.", "....."}},
};

constexpr int kInventoryBackdropItem = 17;

// Three colours of a picture, all different and none the transparent one.
void pick_colours(int item, int transparent, int out[3]) {
    // Steps of 5 reach all 16 colours before repeating, because 5 and 16 share no factor, so the
    // loop finds three even after skipping the transparent one. Item 17 starts at (119 + 0 + 1) %
    // 16 = 8 and goes on to 13 and 2; with 13 transparent it takes 8, 2 and 7. A transparent value
    // of -1 excludes nothing.
    int count = 0;
    for (int k = 0; count < 3; ++k) {
        const int c = (item * 7 + k * 5 + (item / 16)) % 16;
        bool taken = c == transparent;
        for (int j = 0; j < count; ++j) taken = taken || out[j] == c;
        if (!taken) out[count++] = c;
    }
}

}  // namespace

// Stamps the number on a filled box and returns the box's width, which clipping does not reduce.
// The number must not be negative, since each character of its text is used as an index into
// kDigits.
int draw_item_number(Bytes &pixels, int width, int height, int x, int y, int number, int ink, int box) {
    char text[16];
    const int digits = std::snprintf(text, sizeof text, "%d", number);
    // Each digit takes three columns and a gap, plus one column at the left: three digits make a
    // box 13 wide. Its 7 rows are the five of a digit with one above and one below.
    const int box_width = 4 * digits + 1;
    auto put = [&](int px, int py, int colour) {
        // Clipping is done pixel by pixel, so a box wider than a tiny picture is cut off instead
        // of running into the next row or past the buffer.
        if (px >= 0 && py >= 0 && px < width && py < height) pixels[(size_t)py * (size_t)width + (size_t)px] = (uint8_t)colour;
    };
    for (int by = 0; by < 7; ++by) {
        for (int bx = 0; bx < box_width; ++bx) put(x + bx, y + by, box);
    }
    for (int d = 0; d < digits; ++d) {
        const uint8_t *rows = kDigits[text[d] - '0'];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Bit 2 is the left column: a row value of 6 (binary 110) inks the left and middle
                // pixels.
                if ((rows[r] >> (2 - c)) & 1) put(x + 1 + 4 * d + c, y + 1 + r, ink);
            }
        }
    }
    return box_width;
}

// Lays down background, pattern, plain rows and number in that order, each over the one before, so
// the number stays readable on top. The result has width x height bytes, one colour index each.
Bytes synthetic_picture_pixels(const Pc34Item &item) {
    if (item.kind != Pc34ItemKind::Picture || item.width < 1 || item.height < 1) {
        throw std::invalid_argument("not a picture item");
    }
    if (item.item == kPc34FontPictureItem) return synthetic_font_picture_pixels();
    const int w = item.width, h = item.height;
    const int t = item.transparent;
    Bytes px((size_t)w * (size_t)h, (uint8_t)(t >= 0 ? t : 0));
    int colours[3];
    pick_colours(item.item, t, colours);
    // A sprite keeps a one-pixel margin of its transparent colour so that the
    // drawers' cut-outs show; an opaque picture is pattern to its edges.
    const int inset = (t >= 0 && w > 4 && h > 4) ? 1 : 0;
    const int x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    // Stripe width follows the shorter side but never drops below 2, which also keeps the
    // divisions below from dividing by zero. An opaque 224 x 136 picture gets 136 / 6 = 22.
    const int band = std::max(2, std::min(x1 - x0, y1 - y0) / 6);
    // Neighbouring item numbers get different patterns: upright stripes, level stripes, a
    // checkerboard and diagonals. Item 17 gives 1, level stripes.
    const int style = item.item % 4;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int u = x - x0, v = y - y0;
            int phase;
            switch (style) {
            case 0: phase = (u / band) & 1; break;
            case 1: phase = (v / band) & 1; break;
            case 2: phase = ((u / band) + (v / band)) & 1; break;
            default: phase = ((u + v) / band) & 1; break;
            }
            // The third colour is kept for the frame, so the drawn area's border stands out from
            // both pattern colours.
            const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
            px[(size_t)y * (size_t)w + (size_t)x] = (uint8_t)(edge ? colours[2] : colours[phase]);
        }
    }
    // The inventory backdrop keeps its lowest rows plain, as the edition's
    // picture does, in a colour other than 13 so that the statistics lines
    // written there in 13 show (and other than 0, which the dialog drawn
    // from the same picture leaves transparent).
    if (item.item == kInventoryBackdropItem && w == 224 && h == 136) {
        // For item 17 this is normally 8. Were 8 the transparent colour, the three picks would be
        // 13, 2 and 7, and the last would be taken.
        const int plain = colours[0] != 13 ? colours[0] : colours[2];
        for (int y = 109; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) px[(size_t)y * (size_t)w + (size_t)x] = (uint8_t)plain;
    }
    // Box and ink both step aside from the transparent colour, so the label is never cut out of a
    // sprite: 0 gives way to 1, and 15 to 14.
    const int box = t == 0 ? 1 : 0;
    const int ink = t == 15 ? 14 : 15;
    draw_item_number(px, w, h, x0 + 1, y0 + 1, item.item, ink, box);
    return px;
}

Img3Style synthetic_picture_style(const Pc34Item &item) {
    // Pictures of up to 1,024 pixels count as small, so 32 x 32 still qualifies. Both conditions
    // must hold: item 17 is a multiple of 17, but at 224 x 136 it is packed.
    const bool small = item.width * item.height <= 1024;
    const bool chosen = item.item == 18 || item.item == 30 || item.item == 33 || item.item % 17 == 0;
    return small && chosen ? Img3Style::Literal : Img3Style::Packed;
}

Bytes synthetic_font_bitmap() {
    // Six rows of 128 bytes, one byte for each character in each row. Bytes 640 to 767, the sixth
    // row, are never drawn to and stay zero.
    Bytes bitmap(768, 0);
    auto draw = [&](int cell, const Glyph &g) {
        for (int r = 0; r < 5; ++r) {
            uint8_t bits = 0;
            for (int c = 0; c < 5; ++c) {
                // The five pixels sit in the low bits with the leftmost at bit 4, leaving the
                // cell's three left columns blank. "#...#" becomes 0x11.
                if (g.rows[r][c] == '#') bits |= (uint8_t)(0x10 >> c);
            }
            bitmap[(size_t)(128 * r + cell)] = bits;
        }
    };
    for (const Glyph &g : kGlyphs) {
        draw((unsigned char)g.code, g);
        // Small letters are drawn from the same glyph 32 cells further on: 'A' fills cells 65 and
        // 97.
        if (g.code >= 'A' && g.code <= 'Z') draw(g.code - 'A' + 'a', g);
    }
    return bitmap;
}

Bytes synthetic_font_picture_pixels() {
    const Bytes bitmap = synthetic_font_bitmap();
    Bytes px(1024 * 6, 0);
    for (int r = 0; r < 6; ++r) {
        for (int x = 0; x < 1024; ++x) {
            // Spreads the bitmap to one byte per pixel, highest bit leftmost. The cell of 'A'
            // starts at x 520, and its top row, 0x0E, lights x 524 to 526 in colour 15.
            if ((bitmap[(size_t)(128 * r + x / 8)] >> (7 - x % 8)) & 1) px[(size_t)(r * 1024 + x)] = 15;
        }
    }
    return px;
}

std::vector<std::string> synthetic_object_names() {
    std::vector<std::string> names;
    char text[32];
    for (int i = 0; i < kPc34ObjectNameCount; ++i) {
        // The first matching limit wins, so the limits must stay in rising order. Index 22 is the
        // last FLASK and 23 becomes "BLADE 023"; the number keeps every name distinct.
        const char *kind = i == 0     ? "SCROLL"
                           : i == 1   ? "CHEST"
                           : i <= 22  ? "FLASK"
                           : i <= 68  ? "BLADE"
                           : i <= 126 ? "GARB"
                           : i <= 179 ? "TRINKET"
                                      : "RELIC";
        std::snprintf(text, sizeof text, "%s %03d", kind, i);
        names.emplace_back(text);
    }
    return names;
}

Bytes synthetic_object_names_item(bool zero_terminated) {
    Bytes out;
    for (const std::string &name : synthetic_object_names()) {
        for (size_t i = 0; i < name.size(); ++i) {
            uint8_t c = (uint8_t)name[i];
            // Without terminators the end of a name is marked by the top bit of its last
            // character: the final '0' of "SCROLL 000" goes from 0x30 to 0xB0. This relies on
            // names being plain ASCII and not empty.
            if (!zero_terminated && i + 1 == name.size()) c |= 0x80;
            out.push_back(c);
        }
        if (zero_terminated) out.push_back(0);
    }
    return out;
}

Bytes synthetic_sound_samples(int ordinal) {
    if (ordinal < 0 || ordinal > 32) throw std::invalid_argument("sound ordinal");
    // A square wave of 300 + 50 x ordinal Hz for 100 + 10 x ordinal ms.
    const int count = 600 + 60 * ordinal;
    // Whole-number division makes the pitch approximate at 6,000 samples a second. Ordinal 0 gives
    // 10 samples per half wave, exactly 300 Hz; ordinal 1 gives 8, so 375 Hz and not 350. The
    // highest ordinal, 32, comes down to 1.
    const int half_period = std::max(1, 6000 / (2 * (300 + 50 * ordinal)));
    Bytes samples((size_t)count);
    // The wave swings 48 either side of the midpoint 128, starting low at 80 and then going to
    // 176.
    for (int i = 0; i < count; ++i) samples[(size_t)i] = (uint8_t)(((i / half_period) & 1) ? 128 + 48 : 128 - 48);
    return samples;
}

GraphicsDatBuilder synthetic_graphics_builder() {
    GraphicsDatBuilder b(kPc34ItemCount);
    const std::vector<int> &sounds = pc34_sound_items();
    for (const Pc34Item &item : pc34_graphics_items()) {
        switch (item.kind) {
        case Pc34ItemKind::Picture:
            b.set_picture(item.item, item.width, item.height, synthetic_picture_pixels(item),
                          synthetic_picture_style(item));
            break;
        case Pc34ItemKind::Sound: {
            // The sound's place in pc34_sound_items, not its item number, sets pitch and length,
            // so reordering that list changes the samples.
            const int ordinal = (int)(std::find(sounds.begin(), sounds.end(), item.item) - sounds.begin());
            b.set_sound(item.item, synthetic_sound_samples(ordinal), ordinal % 4);
            break;
        }
        case Pc34ItemKind::Names:
            // One copy coded, one stored as it is, so both forms of the
            // name readers are met.
            if (item.item == kPc34ObjectNamesItem) {
                b.set_compressed(item.item, synthetic_object_names_item(false));
            } else {
                b.set_raw(item.item, synthetic_object_names_item(true));
            }
            break;
        case Pc34ItemKind::Font: b.set_raw(item.item, synthetic_font_bitmap()); break;
        case Pc34ItemKind::Data: {
            Bytes data;
            if (item.item == 699) {
                static const char *const kActions[] = {"WAVE", "POKE", "SWAT", "JAB", "HURL", "CALL", "SPIN",
                                                       "DODGE", "MEND", "GLOW"};
                // Ten words serve 44 zero-terminated entries, so entries 0, 10, 20, 30 and 40 are
                // all "WAVE".
                for (int i = 0; i < 44; ++i) {
                    const std::string name = kActions[i % 10];
                    data.insert(data.end(), name.begin(), name.end());
                    data.push_back(0);
                }
                b.set_compressed(item.item, data);
            } else if (item.item == 698) {
                // Taking i % 10 stays on the ten visible characters and never reaches the
                // literal's null. The 96 bytes end in the middle of a repeat, after "SYNTHE", with
                // no terminator.
                for (int i = 0; i < 96; ++i) data.push_back((uint8_t)("SYNTHETIC "[i % 10]));
                b.set_compressed(item.item, data);
            } else if (item.item == 696) {
                // The ornament zones, so that wall ornaments and the hall's
                // champion mirrors are drawn.
                b.set_raw(item.item, ornament_layout_item(standard_ornament_zones()));
            } else {
                const int size = item.item == 697 ? 32 : 16;
                // The cast keeps the low eight bits. Item 697 starts at 185, since 697 - 512 =
                // 185, and wraps to 1 at i 24.
                for (int i = 0; i < size; ++i) data.push_back((uint8_t)(i * 3 + item.item));
                b.set_raw(item.item, data);
            }
            break;
        }
        }
    }
    return b;
}

// Builds the whole file anew on each call; synthetic_edition_files keeps a finished copy.
Bytes synthetic_graphics_dat() { return synthetic_graphics_builder().build(); }

}  // namespace gktest
