/*
 * Checks the pieces a dialog is drawn from: the box picture as backdrop, the patch copied over it
 * according to the number of choices, the split of a message into two lines, and the choice
 * captions. The fixture starts with a loader that holds no pictures, so a test installs the box as
 * graphic 17 when it needs one. Text is measured with the global active font: the block font once
 * a test sets it, the built-in cells while the pointer is null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/dialog_pieces_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"

namespace {

// box_pixel gives 0 or 0x31 to 0x3F, and patched pixels and captions stay below 16, so this byte
// can't be mistaken for a drawn one.
constexpr uint8_t kUntouched = 0xEE;

// Every printable character a full 6 x 6 block.
std::vector<uint8_t> block_font_bitmap() {
    std::vector<uint8_t> bits(768, 0);
    // A row is 128 bytes. A glyph covers bits 3 to 8 counted from its code's byte, so its last
    // column falls in the next byte. Code 126 reaches x 1016, byte 127, still inside the row; 127
    // would reach 1024 and run into the next row. Code 32 is left out, so a space has no ink.
    for (int code = 33; code < 127; ++code)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const int x = 8 * code + 3 + c;
                bits[(size_t)r * 128 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
    return bits;
}

// A box picture whose pixels carry high bits the patch must drop and whose
// every 16th pixel is the transparent colour 0.
uint8_t box_pixel(int x, int y) {
    // Opaque pixels have a nonzero low nibble: (1, 0) gives 7 and is stored as 0x37, which the
    // patch reduces to 7. After that masking, a 0 can come from a transparent pixel alone.
    const int v = (x * 7 + y * 3) % 16;
    return v == 0 ? 0 : (uint8_t)(0x30 | v);
}

class DialogPieces : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_TK1;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "dialog"), 1);
        fb_.assign(320 * 200, kUntouched);
    }
    // font_ belongs to the fixture, so the global pointer to it must be cleared before the next
    // test.
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    // A second call replaces the picture, which is how a test brings in a box of the wrong size.
    void install_box(int width = 224, int height = 136) {
        std::vector<uint8_t> px((size_t)width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) px[(size_t)y * width + x] = box_pixel(x, y);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, 17, px.data(), width, height), 1);
    }
    void use_block_font() {
        M11_Font_Init(&font_);
        const std::vector<uint8_t> bits = block_font_bitmap();
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font_, 557, bits.data(), bits.size()), 1);
        g_activeOriginalFont = &font_;
    }
    uint8_t at(int x, int y) const { return fb_.at((size_t)y * 320 + x); }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
    M11Font font_{};
};

}  // namespace

TEST_F(DialogPieces, BackdropIsTheBoxPictureAtTheViewportWithColourZeroTransparent) {
    EXPECT_EQ(m11_draw_tk_dialog_backdrop(view_.get(), fb_.data(), 320, 200), 0) << "no picture";
    install_box();
    ASSERT_EQ(m11_draw_tk_dialog_backdrop(view_.get(), fb_.data(), 320, 200), 1);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x) {
            // The backdrop keeps the picture's high bits, so 0x37 stays 0x37, unlike in the choice
            // patch.
            const uint8_t want = box_pixel(x, y) ? box_pixel(x, y) : kUntouched;
            ASSERT_EQ(at(x, y + 33), want) << x << "," << y;
        }
    EXPECT_EQ(at(0, 32), kUntouched);
    EXPECT_EQ(at(224, 33), kUntouched);

    // Only the 224 x 136 picture is drawn: nothing is stretched.
    install_box(224, 135);
    fb_.assign(fb_.size(), kUntouched);
    EXPECT_EQ(m11_draw_tk_dialog_backdrop(view_.get(), fb_.data(), 320, 200), 0);
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), kUntouched), 320 * 200);
    EXPECT_EQ(m11_draw_tk_dialog_backdrop(nullptr, fb_.data(), 320, 200), 0);
}

TEST_F(DialogPieces, ChoicePatchByChoiceCount) {
    install_box();
    struct Case {
        int choices;
        int applied;
        int sx, sy, w, h, tx, ty;  // ty in frame rows
    };
    // Source positions are in the picture, while target rows include the 33 rows above the view:
    // for two choices, 89 + 33 = 122. Three choices have no patch.
    const Case cases[] = {
        {0, 1, 0, 14, 224, 75, 0, 84},
        {1, 1, 0, 14, 224, 75, 0, 84},
        {2, 1, 102, 52, 21, 37, 102, 122},
        {3, 0, 0, 0, 0, 0, 0, 0},
        {4, 1, 102, 99, 21, 36, 102, 95},
    };
    for (const Case &c : cases) {
        fb_.assign(fb_.size(), kUntouched);
        view_->dialog_choice_count = c.choices;
        EXPECT_EQ(m11_apply_tk_dialog_choice_patch(view_.get(), fb_.data(), 320, 200), c.applied) << c.choices;
        int touched = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                if (at(x, y) == kUntouched) continue;
                ++touched;
                const int i = y - c.ty, j = x - c.tx;
                // Changed pixels must lie inside the target rectangle, and their count must equal
                // its area, 21 x 37 = 777 for two choices. Together this proves that the whole
                // rectangle was written.
                ASSERT_TRUE(i >= 0 && i < c.h && j >= 0 && j < c.w) << c.choices << ": " << x << "," << y;
                ASSERT_EQ(at(x, y), box_pixel(c.sx + j, c.sy + i) & 0x0F) << c.choices << ": " << x << "," << y;
            }
        EXPECT_EQ(touched, c.w * c.h) << c.choices << ": every patch pixel, transparent or not";
    }
    // Without the picture nothing is patched.
    M11_AssetLoader_Shutdown(&view_->asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "dialog"), 1);
    view_->dialog_choice_count = 2;
    EXPECT_EQ(m11_apply_tk_dialog_choice_patch(view_.get(), fb_.data(), 320, 200), 0);
}

TEST_F(DialogPieces, TwoLineSplit) {
    const std::string sixty = "HELLO AB CDEFG HIJKL MNOPQ RSTUV WXYZA BCDEF GHIJK LMNOP QRS";
    ASSERT_EQ(sixty.size(), 60u);
    const std::string long_word(200, 'W');
    struct Case {
        const char *what;
        bool title_font;
        std::string text;
        int width;
        int result;
        std::string first, second;
    };
    // Widths of 0 and -5 are treated as 77. With 6-pixel cells 68 / 6 = 11 characters fit, "HELLO
    // AB CD"; their last space is at index 8, the same split as in the title font, and that space
    // is dropped. A width of 1000 leaves 1000 - 125 = 875 pixels or 145 characters: the second
    // line starts at 145 while the first keeps 79, so characters 79 to 144 appear in neither.
    const Case cases[] = {
        // 77 - 77/8 = 68: eight 8-pixel characters fit, nine do not.
        {"title font, width 0", true, sixty, 0, 2, "HELLO AB", sixty.substr(9)},
        {"built-in 6-pixel cells", false, sixty, 0, 2, "HELLO AB", sixty.substr(9)},
        {"fits", true, "SHORT", 0, 1, "SHORT", ""},
        {"one word: after 68/6 characters, nothing skipped", false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", -5, 2,
         "ABCDEFGHIJK", "LMNOPQRSTUVWXYZ"},
        {"a leading space is no split point", false, " ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 2, " ABCDEFGHIJ",
         "KLMNOPQRSTUVWXYZ"},
        // 9 x 8 = 72 > 68, then the span is 72 - 9 = 63 and 63/6 = 10
        // would pass the text's end.
        {"short word in the title font", true, "ABCDEFGHI", 0, 2, "ABCDEFGHI", ""},
        {"first line at most 79 characters", false, long_word, 1000, 2, long_word.substr(0, 79),
         long_word.substr(145)},
        {"a whole text that fits is cut to 79", false, long_word.substr(0, 100), 1000, 1, long_word.substr(0, 79), ""},
        // A line break of the text itself decides, whatever the width.
        {"broken where the text breaks", true, "SYNTHETIC\nDUNGEON", 154, 2, "SYNTHETIC", "DUNGEON"},
        {"later breaks become spaces", false, "A\nB\nC", 0, 2, "A", "B C"},
        {"a break at the end leaves one line", false, "ALONE\n", 0, 1, "ALONE", ""},
    };
    for (const Case &c : cases) {
        if (c.title_font) use_block_font();
        else g_activeOriginalFont = nullptr;
        char first[M11_DIALOG_FIRST_LINE_SIZE];
        char second[M11_DIALOG_SECOND_LINE_SIZE];
        // Filled with x so that a missing terminator or an unwritten second line shows up in the
        // comparison.
        std::memset(first, 'x', sizeof first);
        std::memset(second, 'x', sizeof second);
        EXPECT_EQ(m11_dialog_source_split_two_lines(c.text.c_str(), first, second, c.width), c.result) << c.what;
        EXPECT_EQ(std::string(first), c.first) << c.what;
        EXPECT_EQ(std::string(second), c.second) << c.what;
    }
    char first[M11_DIALOG_FIRST_LINE_SIZE], second[M11_DIALOG_SECOND_LINE_SIZE];
    EXPECT_EQ(m11_dialog_source_split_two_lines(nullptr, first, second, 0), 0);
    EXPECT_EQ(m11_dialog_source_split_two_lines("A", nullptr, second, 0), 0);
    EXPECT_EQ(m11_dialog_source_split_two_lines("A", first, nullptr, 0), 0);
}

TEST_F(DialogPieces, ChoiceCaptionsCentredWithTheHighlightIn11) {
    use_block_font();
    view_->dialog_choice_count = 2;
    std::strcpy(view_->dialog_choices[0], "AB");
    view_->dialog_choice_highlight_active = 1;
    // The highlight counts from 1 and the array from 0, so 2 means dialog_choices[1].
    view_->dialog_choice_highlight = 2;  // the second caption, which is empty
    m11_draw_dialog_choices_source(view_.get(), fb_.data(), 320, 200);
    // "AB" is 16 pixels in the 192-pixel box at (16, 73 + 33): from x 104.
    EXPECT_EQ(at(103, 106), kUntouched);
    EXPECT_EQ(at(104, 106), 15);
    EXPECT_EQ(at(113, 111), 15);
    EXPECT_EQ(at(110, 107), 3) << "shadow one pixel right and down";
    EXPECT_EQ(at(105, 112), 3);
    const auto drawn = std::count_if(fb_.begin(), fb_.end(), [](uint8_t b) { return b != kUntouched; });
    // Two blocks and the edges of their shadows (a column and a row each).
    EXPECT_EQ(drawn, 2 * 36 + 2 * 11) << "the empty highlighted caption leaves its box as it was";

    // The highlighted choice in 11, the others in 15.
    fb_.assign(fb_.size(), kUntouched);
    view_->dialog_choice_count = 4;
    std::strcpy(view_->dialog_choices[1], "C");
    std::strcpy(view_->dialog_choices[3], "D");
    view_->dialog_choice_highlight = 4;
    m11_draw_dialog_choices_source(view_.get(), fb_.data(), 320, 200);
    // Half-width boxes of 86: "AB" at 16 + 35, "C" at 123 + 39, "D" at
    // 123 + 39 on row 110 + 33.
    EXPECT_EQ(at(51, 106), 15);
    EXPECT_EQ(at(162, 106), 15);
    EXPECT_EQ(at(162, 143), 11);
    EXPECT_EQ(at(16 + 39, 143), kUntouched) << "choice 3 is empty and not highlighted";

    // The index alone highlights nothing without the flag.
    view_->dialog_choice_highlight_active = 0;
    fb_.assign(fb_.size(), kUntouched);
    m11_draw_dialog_choices_source(view_.get(), fb_.data(), 320, 200);
    EXPECT_EQ(at(162, 143), 15);
}
