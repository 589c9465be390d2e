/*
 * Exercises the menu drawing code from the bottom up: rectangle fills and block copies, then the
 * whole panel, then single glyphs, strings and mixed Shift-JIS text. The tests draw into a small
 * in-memory Frame and check both the returned counts and the pixels left behind. Where the code
 * hands text to a callback, recording callbacks store the arguments in a vector reached through
 * the user data pointer, so positions and labels can be checked without real glyphs. A made-up
 * font keeps the expected pixels easy to work out.
 */
#include "shared/formats/tk1_fmtowns_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/formats/tk1_fmtowns_tables.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A menu font in which every glyph has pixels: glyph c's row r holds
// (c + r) | 0x10, so its leftmost pixel is always set.
Bytes test_font() {
    // The 768 bytes are 6 rows of 128 glyphs, stored row by row: the next row of the same glyph is
    // 128 bytes further on.
    Bytes f(768);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 128; ++c) f[128 * r + c] = (uint8_t)(((c + r) & 0x0F) | 0x10);
    }
    return f;
}

// A frame of one byte per pixel, cleared to 0. pitch is declared before pixels because members are
// initialised in declaration order and the size of pixels is computed from it.
struct Frame {
    int width, height, pitch;
    Bytes pixels;
    Frame(int w, int h, int p = 0) : width(w), height(h), pitch(p ? p : w), pixels((size_t)pitch * h, 0) {}
    uint8_t at(int x, int y) const { return pixels[(size_t)y * pitch + x]; }
    // Scans the visible width only, so the padding bytes of a wider pitch are not counted.
    size_t count(uint8_t v) const {
        size_t n = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) n += at(x, y) == v;
        }
        return n;
    }
};

uint64_t fill(Frame &f, int x1, int y1, int x2, int y2, int colour) {
    return tk1_v1_fmtowns_egb_fill_rect_pc34(f.pixels.data(), f.width, f.height, f.pitch, x1, y1, x2, y2, colour);
}

TEST(FmtownsMenu, FillAndClip) {
    Frame f(320, 200);
    // Both corners are included and may come in either order: 318 - 232 + 1 = 87 columns by 121 -
    // 77 + 1 = 45 rows gives 3915.
    EXPECT_EQ(fill(f, 318, 121, 232, 77, 5), 3915u);
    EXPECT_EQ(f.count(5), 3915u);
    Frame g(320, 200);
    EXPECT_EQ(fill(g, 232, 77, 318, 121, 5), 3915u);
    EXPECT_EQ(f.pixels, g.pixels);
    EXPECT_EQ(f.at(232, 77), 5);
    EXPECT_EQ(f.at(318, 121), 5);
    EXPECT_EQ(f.at(319, 121), 0);

    Frame h(320, 200);
    EXPECT_EQ(fill(h, -10, 5, -1, 9, 7), 0u) << "larger x negative";
    EXPECT_EQ(fill(h, 5, -9, 9, -1, 7), 0u) << "larger y negative";
    EXPECT_EQ(fill(h, 320, 5, 330, 9, 7), 0u) << "smaller x past the width";
    // Of columns -10 to 2, three survive the clip: 0, 1 and 2.
    EXPECT_EQ(fill(h, -10, 0, 2, 0, 0x107), 3u) << "clipped to column 0";
    EXPECT_EQ(h.at(0, 0), 7) << "the colour's low byte";
    EXPECT_EQ(tk1_v1_fmtowns_egb_fill_rect_pc34(h.pixels.data(), 320, 200, 319, 0, 0, 5, 5, 1), 0u) << "pitch";

    // Each axis is put in order and clamped by itself: x 400 and -5 become 0 and 319, while y 150
    // and 10 merely swap.
    int x1 = 400, y1 = 150, x2 = -5, y2 = 10;
    ASSERT_EQ(tk1_v1_fmtowns_egb_clip_rect_pc34(320, 200, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x2, 319);
    EXPECT_EQ(y2, 150);
    int a = 1, b = 2, c = 3, d = 4;
    EXPECT_EQ(tk1_v1_fmtowns_egb_clip_rect_pc34(0, 200, &a, &b, &c, &d), 0);
    EXPECT_EQ(a, 1) << "nothing written on a miss";
}

TEST(FmtownsMenu, PutBlock) {
    // The 9s are the fourth byte of each row, past the block's width of 3, so they belong to no
    // pixel and must not be drawn.
    const Bytes block = {1, 0, 2, 9, 0, 3, 0, 9};  // 3 x 2, pitch 4
    Frame f(8, 4);
    std::fill(f.pixels.begin(), f.pixels.end(), 7);
    // At x 6, y 3 the 8 by 4 frame has room for two columns and one row, so the values 1 and 0 are
    // written and counted.
    EXPECT_EQ(tk1_v1_fmtowns_egb_put_block_pc34(f.pixels.data(), 8, 4, 8, 6, 3, block.data(), 3, 2, 4, -1), 2u)
        << "clipped at the right and bottom edges";
    EXPECT_EQ(f.at(6, 3), 1);
    EXPECT_EQ(f.at(7, 3), 0) << "copying writes the zero pixels too";
    // The last argument picks the mode: -1 copies the block's own values, while a colour is
    // painted wherever the block is non-zero. With x at -1 the first block column is lost, which
    // leaves one non-zero pixel in each row, 2 and 3, and both become 4.
    EXPECT_EQ(tk1_v1_fmtowns_egb_put_block_pc34(f.pixels.data(), 8, 4, 8, -1, 0, block.data(), 3, 2, 4, 4), 2u);
    EXPECT_EQ(f.at(0, 0), 7) << "a zero block pixel stays untouched";
    EXPECT_EQ(f.at(1, 0), 4);
    EXPECT_EQ(f.at(0, 1), 4);
    // A block pitch of 2 cannot hold rows of 3 pixels, so nothing is drawn.
    EXPECT_EQ(tk1_v1_fmtowns_egb_put_block_pc34(f.pixels.data(), 8, 4, 8, 0, 0, block.data(), 3, 2, 2, -1), 0u);
    EXPECT_EQ(tk1_v1_fmtowns_egb_put_block_pc34(f.pixels.data(), 8, 4, 8, 0, 0, nullptr, 3, 2, 4, -1), 0u);

    Frame m(320, 200);
    const uint8_t record[4] = {0, 3, 255, 255};
    // With the last argument 1 the result counts the panel area twice, though the final colour 79
    // covers it once. With 0 it counts the area once and turns the panel back to 0, so the whole
    // frame is 0 again.
    EXPECT_EQ(tk1_v1_fmtowns_egb_draw_dmenu_backdrop_pc34(m.pixels.data(), 320, 200, 320, record, 1), 2u * 3915);
    EXPECT_EQ(m.count(79), 3915u);
    EXPECT_EQ(tk1_v1_fmtowns_egb_draw_dmenu_backdrop_pc34(m.pixels.data(), 320, 200, 320, record, 0), 3915u);
    EXPECT_EQ(m.count(0), 320u * 200);
}

struct Call {
    int x, y;
    uint32_t language, slot;
    std::string label;
};

// Records the arguments instead of drawing. data must be the address of a std::vector<Call>, since
// the cast is unchecked.
int record_call(void *data, uint8_t *, int, int, int, int x, int y, uint8_t, uint8_t, uint32_t language,
                uint32_t slot, const char *label) {
    static_cast<std::vector<Call> *>(data)->push_back({x, y, language, slot, label});
    return slot == 1 ? 0 : 1;  // slot 1 "draws nothing"
}

TEST(FmtownsMenu, PanelRender) {
    const Bytes font = test_font();
    std::vector<Call> calls;
    // Bytes 1 to 3 name the entries of the three slots, here 20, 1 and 43; the value 255 marks an
    // empty slot.
    const uint8_t record[4] = {0, 20, 1, 43};
    Tk1FmtownsMenuConfig config = {0, record, font.data(), record_call, &calls, 15, 0};
    Frame f(320, 200);
    Tk1FmtownsMenuRenderReceipt r;
    ASSERT_EQ(tk1_v1_fmtowns_menu_render_pc34(f.pixels.data(), 320, 200, 320, &config, &r), 1);
    EXPECT_EQ(r.panel_filled, 1u);
    EXPECT_EQ(r.pixels_filled, 3915u);
    EXPECT_EQ(r.panel_colour, 11);
    EXPECT_EQ(r.x1, 232u);
    EXPECT_EQ(r.y2, 121u);
    // All three slots are visited, but the callback returns 0 for slot 1, so two count as drawn.
    EXPECT_EQ(r.slots_visited, 3u);
    EXPECT_EQ(r.slots_drawn, 2u);
    EXPECT_EQ(r.slot_results[1], 0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].label, "FIREBALL");
    EXPECT_EQ(calls[2].label, "FUSE");
    EXPECT_EQ(calls[2].x, 232);
    // Slot 2 starts 14 rows below the panel's top row, 77.
    EXPECT_EQ(calls[2].y, 77 + 14);

    // Japanese labels go to the callback in Shift-JIS.
    calls.clear();
    config.language = 1;
    ASSERT_EQ(tk1_v1_fmtowns_menu_render_pc34(f.pixels.data(), 320, 200, 320, &config, &r), 1);
    ASSERT_EQ(calls.size(), 3u);
    // Slot 1 holds entry 1 in the record, so its text is label 1 of the Japanese table.
    EXPECT_EQ(calls[1].label, tk1_v1_fmtowns_dyna_button_label_ja_pc34(1));
    EXPECT_EQ(calls[1].language, 1u);

    // Three empty slots: the panel in colour 11, no label.
    calls.clear();
    const uint8_t empty[4] = {0, 255, 255, 255};
    config.menu_record = empty;
    ASSERT_EQ(tk1_v1_fmtowns_menu_render_pc34(f.pixels.data(), 320, 200, 320, &config, &r), 1);
    EXPECT_EQ(r.panel_colour, 11);
    EXPECT_EQ(r.slots_visited, 3u);
    EXPECT_EQ(r.slots_drawn, 0u);
    EXPECT_TRUE(calls.empty());

    // Without a font the labels are not drawn.
    config.menu_record = record;
    // The result is still 1 with three filled slots and no label drawn, because the panel itself
    // was filled.
    config.font = nullptr;
    ASSERT_EQ(tk1_v1_fmtowns_menu_render_pc34(f.pixels.data(), 320, 200, 320, &config, &r), 1);
    EXPECT_TRUE(calls.empty());
}

TEST(FmtownsMenu, PanelClippingAndRefusals) {
    const uint8_t record[4] = {0, 20, 255, 255};
    Tk1FmtownsMenuConfig config = {0, record, nullptr, nullptr, nullptr, 15, 0};
    Frame narrow(300, 200);
    Tk1FmtownsMenuRenderReceipt r;
    ASSERT_EQ(tk1_v1_fmtowns_menu_render_pc34(narrow.pixels.data(), 300, 200, 300, &config, &r), 1);
    // The panel spans columns 232 to 318. In a frame 300 pixels wide 232 to 299 remain, which is
    // 68 columns, with all 45 rows.
    EXPECT_EQ(r.pixels_filled, 68u * 45);
    EXPECT_EQ(r.x2, 299u);
    // One filled slot gives colour 79 here, while three filled slots and three empty ones both
    // gave 11 in PanelRender.
    EXPECT_EQ(narrow.at(299, 100), 79);
    EXPECT_EQ(narrow.at(231, 100), 0);

    Frame small(200, 200);
    // In a frame 200 pixels wide the panel's first column, 232, is already outside.
    EXPECT_EQ(tk1_v1_fmtowns_menu_render_pc34(small.pixels.data(), 200, 200, 200, &config, &r), 0) << "nothing filled";
    EXPECT_EQ(r.panel_filled, 0u);
    Tk1FmtownsMenuConfig no_record = config;
    no_record.menu_record = nullptr;
    EXPECT_EQ(tk1_v1_fmtowns_menu_render_pc34(narrow.pixels.data(), 300, 200, 300, &no_record, &r), 0);
    EXPECT_EQ(tk1_v1_fmtowns_menu_render_pc34(narrow.pixels.data(), 300, 200, 299, &config, &r), 0);
}

TEST(FmtownsMenu, GlyphsAndStrings) {
    const Bytes font = test_font();
    Frame f(320, 200);
    // Glyph 'A' (65): row 0 is 65 & 15 | 0x10 = 0x11, so pixels 0 and 4.
    ASSERT_EQ(tk1_v1_fmtowns_font_rasterise_glyph_pc34(font.data(), f.pixels.data(), 320, 200, 320, 10, 20, 9, 3, 0,
                                                       'A'),
              1);
    EXPECT_EQ(f.at(10, 20), 9);
    EXPECT_EQ(f.at(11, 20), 0) << "not opaque: clear bits keep the frame";
    EXPECT_EQ(f.at(14, 20), 9);
    ASSERT_EQ(tk1_v1_fmtowns_font_rasterise_glyph_pc34(font.data(), f.pixels.data(), 320, 200, 320, 10, 20, 9, 3, 1,
                                                       'A'),
              1);
    EXPECT_EQ(f.at(11, 20), 3) << "opaque: clear bits in the paper";
    EXPECT_EQ(f.at(15, 20), 0) << "five pixels wide";
    EXPECT_EQ(tk1_v1_fmtowns_font_rasterise_glyph_pc34(font.data(), f.pixels.data(), 320, 200, 320, 10, 20, 9, 3, 0,
                                                       128),
              0);
    // Five pixels from x = -5 cover columns -5 to -1, so none reaches the frame.
    EXPECT_EQ(tk1_v1_fmtowns_font_rasterise_glyph_pc34(font.data(), f.pixels.data(), 320, 200, 320, -5, 20, 9, 3, 0,
                                                       'A'),
              0)
        << "wholly outside";

    const std::string sixty(60, 'M');
    Frame g(320, 200);
    // Characters advance by 6 pixels. The 53rd starts at 52 * 6 = 312 and still fits, while the
    // 54th would start at 318.
    EXPECT_EQ(tk1_v1_fmtowns_font_rasterise_string_pc34(font.data(), g.pixels.data(), 320, 200, 320, 0, 0, 1, 0, 0,
                                                        sixty.c_str()),
              53)
        << "character 54 would need x + 5 = 323";
    // The literal is split because the B would otherwise be read as another digit of the hex
    // escape. B then lands at x 6, straight after A, and its leftmost pixel is set as in every
    // glyph of the test font.
    EXPECT_EQ(tk1_v1_fmtowns_font_rasterise_string_pc34(font.data(), g.pixels.data(), 320, 200, 320, 0, 10, 1, 0, 0,
                                                        "A\xC8" "B"),
              2);
    EXPECT_EQ(g.at(6, 10), 1) << "a byte of 128 or more takes no room";
}

struct SjisCall {
    int x;
    uint8_t lead, trail;
};

int record_sjis(void *data, uint8_t *, int, int, int, int x, int, uint8_t, uint8_t, uint8_t lead, uint8_t trail) {
    static_cast<std::vector<SjisCall> *>(data)->push_back({x, lead, trail});
    return 1;
}

TEST(FmtownsMenu, MixedShiftJisText) {
    const Bytes font = test_font();
    Frame f(320, 200);
    std::vector<SjisCall> calls;
    // Empties calls first, so the recorded pairs belong to the latest text alone. The text is
    // passed with its length and drawn from x 0.
    auto render = [&](const Bytes &text, Tk1FmtownsSjisGlyphFn fn) {
        calls.clear();
        return tk1_v1_fmtowns_jtk_font_render_string_pc34(font.data(), fn, &calls, f.pixels.data(), 320, 200, 320, 0,
                                                          0, 1, 0, text.data(), text.size());
    };
    // A pair, an ASCII character, a half-width katakana byte, a pair.
    EXPECT_EQ(render({0x82, 0xB3, 'A', 0xBA, 0xE0, 0x40}, record_sjis), 3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 0);
    EXPECT_EQ(calls[1].x, 18) << "12 for the pair, 6 for 'A', none for the single byte";
    EXPECT_EQ(calls[1].lead, 0xE0);

    EXPECT_EQ(render({'A', 0x81}, record_sjis), 1) << "a lone lead byte at the end is skipped";
    EXPECT_TRUE(calls.empty());
    // 0x7F is below 128, so once the lead is dropped it is drawn from the menu font as one
    // character, which is the 1 returned.
    EXPECT_EQ(render({0x81, 0x7F}, record_sjis), 1) << "0x81 0x7F is no pair: the lead alone is skipped";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(render({0x82, 0xB3}, nullptr), 0) << "no double-byte source: a 12-pixel gap";

    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(0x81), 1);
    // 0xA0 falls in the gap between the two ranges of lead bytes; 0xBA in the text above lies in
    // the same gap and stands alone. Below, 0x7F and 0xFD are refused as trail bytes although 0x80
    // between them is accepted.
    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(0xA0), 0);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_lead_pc34(0xFC), 1);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(0x81, 0x7F), 0);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(0x81, 0x80), 1);
    EXPECT_EQ(tk1_v1_fmtowns_jtk_font_is_shift_jis_pair_pc34(0x81, 0xFD), 0);
}

TEST(FmtownsMenu, DefaultCallbackShowsOnlyAsciiOfJapaneseLabels) {
    Bytes font = test_font();
    Frame f(320, 200);
    // Clears the frame first, so the counts below show the latest label alone. The ink is 15 and
    // the paper 3.
    auto draw = [&](uint32_t language, const char *label) {
        std::fill(f.pixels.begin(), f.pixels.end(), 0);
        return tk1_v1_fmtowns_menu_default_glyph_draw_pc34(font.data(), f.pixels.data(), 320, 200, 320, 232, 77, 15,
                                                           3, language, 0, label);
    };
    EXPECT_EQ(draw(1, tk1_v1_fmtowns_dyna_button_label_ja_pc34(0)), 1) << "the label \"N\"";
    EXPECT_GT(f.count(15), 0u);
    EXPECT_EQ(draw(1, tk1_v1_fmtowns_dyna_button_label_ja_pc34(1)), 0);
    EXPECT_EQ(f.count(15), 0u) << "double-byte characters leave gaps";
    EXPECT_EQ(draw(0, "BLOCK"), 1);
    EXPECT_GT(f.count(15), 0u);
    EXPECT_EQ(f.count(3), 0u) << "the paper is never written";
}

}  // namespace
