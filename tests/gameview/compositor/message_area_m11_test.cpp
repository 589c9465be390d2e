#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "shared/video/builtin_font_m11.h"
#include "shared/video/render_m11.h"
#include "support/test_support.h"

namespace {

// Every printable character of this font is a full 6 x 6 block, so a row
// of text shows as a solid band whose columns count its characters.
std::vector<uint8_t> block_font_bitmap() {
    std::vector<uint8_t> bits(768, 0);
    for (int code = 33; code < 127; ++code)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const int x = 8 * code + 3 + c;
                bits[(size_t)r * 128 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
    return bits;
}

constexpr uint8_t kUntouched = 0xEE;

class MessageArea : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        view_->started = 1;
        view_->kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "messages"), 1);
        M11_Font_Init(&view_->font);
        const std::vector<uint8_t> bits = block_font_bitmap();
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 557, bits.data(), bits.size()), 1);
        view_->font_loaded = 1;
        g_activeOriginalFont = &view_->font;
        tk1_v1_text_init(&view_->text_area);
        reset(320);
    }
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    void reset(int width) {
        width_ = width;
        fb_.assign((size_t)width * 200, kUntouched);
    }
    void draw() { m11_draw_v1_message_area(view_.get(), fb_.data(), width_, 200); }
    uint8_t at(int x, int y) const { return fb_.at((size_t)y * width_ + x); }
    void set_row(int row, const char *text, int colour) {
        std::snprintf(view_->text_area.rows[row].text, sizeof view_->text_area.rows[row].text, "%s", text);
        view_->text_area.rows[row].colour = colour;
    }
    // The rightmost column of row y holding that colour, -1 for none.
    int last_column(int y, uint8_t colour) const {
        for (int x = width_ - 1; x >= 0; --x)
            if (at(x, y) == colour) return x;
        return -1;
    }
    void log(const char *text, uint8_t colour) {
        M11MessageLog &l = view_->message_log;
        std::snprintf(l.entries[l.head].text, sizeof l.entries[l.head].text, "%s", text);
        l.entries[l.head].colour = colour;
        l.head = (l.head + 1) % M11_MESSAGE_LOG_ENTRIES;
        if (l.count < M11_MESSAGE_LOG_ENTRIES) ++l.count;
    }
    std::unique_ptr<M11GameView> view_;
    std::vector<uint8_t> fb_;
    int width_ = 320;
};

}  // namespace

TEST_F(MessageArea, TitleARowsSevenPixelsApartInTheirColoursOverAClearedZone) {
    set_row(0, "AB", 4);
    set_row(1, "", 5);
    set_row(2, "C", 6);
    set_row(3, "D\xC3\xA9", 7);
    draw();
    EXPECT_EQ(at(0, 172), kUntouched) << "the zone starts at row 173";
    const int tops[4] = {173, 180, 187, 194};
    const int colours[4] = {4, 0, 6, 7};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(at(0, tops[row]), colours[row]) << "row " << row;
        EXPECT_EQ(at(5, tops[row] + 5), colours[row]) << "row " << row;
        if (row < 3) { EXPECT_EQ(at(0, tops[row] + 6), 0) << "row " << row << ": a 6-pixel glyph leaves the seventh row clear"; }
    }
    EXPECT_EQ(last_column(173, 4), 6 + 5) << "two characters in the title's 6-pixel cells";
    EXPECT_EQ(at(319, 199), 0) << "the whole 320 x 27 zone is cleared";
    int accent = -1;
    for (int y = 194; y < 200; ++y) accent = std::max(accent, last_column(y, 7));
    EXPECT_GT(accent, 8) << "an accented letter is drawn after D";
}

// The row model wraps words at column 53: a full row of 53 characters ends
// inside the 320-pixel area (the last cell at x 312-317), not past its edge.
TEST_F(MessageArea, TitleAFullRowOfFiftyThreeCharactersFitsTheArea) {
    set_row(3, std::string(53, 'X').c_str(), 7);
    draw();
    EXPECT_EQ(last_column(194, 7), 52 * 6 + 5);
}

TEST_F(MessageArea, JapaneseFmTownsZoneLeavesTheRightColumnsAlone) {
    view_->fmtowns_edition = 1;
    view_->fmtowns_receipt.valid = 1;
    view_->fmtowns_receipt.native_kind = 2;
    const Tk1V1Rect zone = m11_v1_message_area_zone(view_.get());
    EXPECT_EQ(zone.x, 0);
    EXPECT_EQ(zone.y, 167);
    EXPECT_EQ(zone.width, 224);
    EXPECT_EQ(zone.height, 33);
    set_row(0, "A", 9);
    draw();
    EXPECT_EQ(at(0, 166), kUntouched);
    EXPECT_EQ(at(0, 167), 9) << "row 0 at the zone's top";
    EXPECT_EQ(at(223, 199), 0);
    for (int y = 167; y < 200; ++y) ASSERT_EQ(at(224, y), kUntouched) << y;
    EXPECT_EQ(at(319, 199), kUntouched);

    // The English program keeps the PC zone.
    view_->fmtowns_receipt.native_kind = 1;
    EXPECT_EQ(m11_v1_message_area_zone(view_.get()).y, 173);
}

TEST_F(MessageArea, WhenNothingOrOnlyTheClearIsDrawn) {
    set_row(3, "A", 9);
    struct Case {
        const char *what;
        void (*change)(M11GameView *);
        bool cleared;
        bool text;
    };
    const Case cases[] = {
        {"plain", [](M11GameView *) {}, true, true},
        {"debug HUD card", [](M11GameView *v) { v->debug_hud = 1; }, false, false},
        {"font not bound", [](M11GameView *v) { v->font_loaded = 0; }, true, false},
        {"another font active", [](M11GameView *) { g_activeOriginalFont = nullptr; }, true, false},
        {"title A ignores the presentation mode", [](M11GameView *v) { v->presentation_mode = 2; }, true, true},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        set_row(3, "A", 9);
        c.change(view_.get());
        draw();
        EXPECT_EQ(at(300, 180), c.cleared ? 0 : kUntouched) << c.what;
        EXPECT_EQ(at(0, 194), c.text ? 9 : c.cleared ? 0 : kUntouched) << c.what;
    }
    // Title A is not subject to the chrome switches.
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    gktest::ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", "1");
    reset(320);
    draw();
    EXPECT_EQ(at(0, 194), 9);
    m11_draw_v1_message_area(nullptr, fb_.data(), 320, 200);
    m11_draw_v1_message_area(view_.get(), nullptr, 320, 200);
}

TEST_F(MessageArea, OtherTitlesShowTheNewestPlayerFacingLogLinesNewestAtTheBottom) {
    view_->kind = M11_GAME_KIND_TK2;
    g_activeOriginalFont = nullptr;  // the built-in 6-pixel font
    log("T1: FIRST", 1);
    log("SECOND", 2);
    log("", 3);
    log("T22: THIRD", 4);
    log("FOURTH", 5);
    log("FIFTH", 6);
    log("SIXTH", 7);
    draw();
    // Six entries, one empty: the four newest player-facing ones, bottom up.
    const int tops[4] = {173, 180, 187, 194};
    const uint8_t colours[4] = {4, 5, 6, 7};
    for (int line = 0; line < 4; ++line) {
        bool found = false;
        for (int y = tops[line]; y < tops[line] + 7 && y < 200; ++y) found |= last_column(y, colours[line]) >= 0;
        EXPECT_TRUE(found) << "line " << line;
    }
    for (int y = 173; y < 200; ++y) {
        ASSERT_EQ(last_column(y, 1), -1) << "overwritten by the sixth";
        ASSERT_EQ(last_column(y, 2), -1) << "a fifth player-facing line has no room";
    }

    // A switch or a presentation mode keeps the zone as it was.
    const struct {
        const char *name;
        const char *value;
        int mode;
    } off[] = {{"GLIMMERAK_V1_CHROME", "0", 0}, {"GLIMMERAK_V2_VERTICAL_SLICE", "yes", 0}, {"GLIMMERAK_V1_CHROME", "1", 1}};
    for (const auto &c : off) {
        gktest::ScopedEnv env(c.name, c.value);
        view_->presentation_mode = c.mode;
        reset(320);
        draw();
        EXPECT_EQ(at(0, 199), kUntouched) << c.name << " " << c.mode;
    }
}

TEST_F(MessageArea, LogLinesAreCutToTheZoneWidthUnderAScaleOverride) {
    view_->kind = M11_GAME_KIND_ZORVA;
    g_activeOriginalFont = nullptr;
    g_m11_font_scale_override = 3;
    log(std::string(79, 'W').c_str(), 9);
    reset(640);
    draw();
    EXPECT_EQ(g_m11_font_scale_override, 3) << "the override is put back";
    g_m11_font_scale_override = 0;
    // 53 cells of 6 pixels fit in 320; the 54th would reach column 323.
    int last = -1;
    for (int y = 194; y < 200; ++y) last = std::max(last, last_column(y, 9));
    EXPECT_GE(last, 312);
    EXPECT_LT(last, 320);
}

// Title C's status line sits in one row between its viewport and its
// champion boxes, in the brightest colour of the palette; it is cut there
// and never spills over either. A cleared status and the other titles draw
// nothing, and a line goes once its time has passed in game ticks.
TEST_F(MessageArea, TitleCStatusLineStaysInItsRow) {
    g_activeOriginalFont = nullptr;
    const Tk1V1Rect zone = m11_tk2_status_line_zone();
    // A game palette whose index 11 is dark blue and whose brightest colour
    // is 200.
    uint8_t palette[768] = {};
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = (uint8_t)(i % 40);
    palette[3 * 11] = palette[3 * 11 + 1] = 0, palette[3 * 11 + 2] = 20;
    palette[3 * 200] = palette[3 * 200 + 1] = palette[3 * 200 + 2] = 63;
    ASSERT_EQ(M11_Render_SetIndexedPaletteRgb6(palette), M11_RENDER_OK);
    const int ink = 200;
    auto status = [&](int kind, const char *title, const char *message) {
        view_->kind = kind;
        m11_set_status(view_.get(), title, message);
        reset(320);
        m11_draw_tk2_status_line(view_.get(), fb_.data(), width_, 200);
    };
    auto touched_outside = [&] {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) != kUntouched && (y < zone.y || y >= zone.y + zone.height || x >= zone.x + zone.width))
                    return true;
        return false;
    };
    status(M11_GAME_KIND_TK2, "SAVE", "QUICKSAVE NOT AVAILABLE");
    int last = -1;
    for (int y = zone.y; y < zone.y + zone.height; ++y) last = std::max(last, last_column(y, ink));
    // "SAVE - QUICKSAVE NOT AVAILABLE": 30 cells of 6 pixels.
    EXPECT_GE(last, 6 * 29);
    EXPECT_LT(last, 6 * 30);
    EXPECT_FALSE(touched_outside());

    status(M11_GAME_KIND_TK2, "SAVE", std::string(63, 'W').c_str());
    last = -1;
    for (int y = zone.y; y < zone.y + zone.height; ++y) last = std::max(last, last_column(y, ink));
    EXPECT_GE(last, zone.width - 12) << "cut, not dropped";
    EXPECT_FALSE(touched_outside());

    const struct {
        const char *name;
        int kind;
        const char *title, *message;
    } quiet[] = {{"cleared status", M11_GAME_KIND_TK2, "NONE", ""},
                 {"title A", M11_GAME_KIND_TK1, "SAVE", "QUICKSAVE NOT AVAILABLE"},
                 {"title E", M11_GAME_KIND_ZORVA, "SAVE", "QUICKSAVE NOT AVAILABLE"}};
    for (const auto &c : quiet) {
        status(c.kind, c.title, c.message);
        EXPECT_TRUE(std::all_of(fb_.begin(), fb_.end(), [](uint8_t b) { return b == kUntouched; })) << c.name;
    }

    // The line's time runs in the game's ticks: it stands until the tick
    // that ends it, only a status set again brings a line back, and a
    // sleeping party's line would stand (no game runs here to sleep).
    auto drawn = [&] {
        reset(320);
        m11_draw_tk2_status_line(view_.get(), fb_.data(), width_, 200);
        return !std::all_of(fb_.begin(), fb_.end(), [](uint8_t b) { return b == kUntouched; });
    };
    status(M11_GAME_KIND_TK2, "", "ALMER HITS BOG HOUND FOR 12");
    view_->tk2.frame_counter = 1000;
    EXPECT_TRUE(drawn()) << "set since the last tick";
    m11_tk2_age_status_line(view_.get());
    view_->tk2.frame_counter += M11_TK2_STATUS_LINE_TICKS - 1;
    EXPECT_TRUE(drawn()) << "the last tick of its time";
    view_->tk2.frame_counter += 1;
    EXPECT_FALSE(drawn()) << "its time is over";
    m11_tk2_age_status_line(view_.get());
    EXPECT_FALSE(drawn()) << "ageing again brings nothing back";
    m11_set_status(view_.get(), "", "BOG HOUND IS SLAIN");
    EXPECT_TRUE(drawn()) << "a new status";
    M11_Render_ClearIndexedPaletteRgb6();
}

// The Macintosh edition's statuses reach the player in words the line draws
// whole: no program label, every character one the built-in font has (a
// missing one is drawn blank, which lost the freeze key's name), and
// short enough for the row.
TEST(Tk2StatusWords, MacintoshStatusesReadWholeOnTheLine) {
    const int32_t row = m11_tk2_status_line_zone().width;
    for (const char *label : {"FROZEN", "ACTIVE", "WALL BUTTON ACTIVATED", "WALL BUTTON UNAVAILABLE",
                              "SOURCE ITEM MOVED", "ORIGINAL SAVE LOADED", "ORIGINAL SAVE NOT LOADED",
                              "NO COMPLETE ORIGINAL SAVE"}) {
        SCOPED_TRACE(label);
        char line[96];
        m11_tk2_status_line_text("TK2 MAC", label, line, sizeof line);
        ASSERT_NE(line[0], '\0');
        EXPECT_EQ(std::string(line).find("TK2"), std::string::npos) << line;
        EXPECT_STRNE(line, label) << "the player's words, not the label";
        for (const char *c = line; *c; ++c) {
            int32_t used = 0, extended = 0;
            uint8_t rows[M11_GLYPH_ROWS];
            EXPECT_EQ(m11_find_glyph_utf8(c, &used, rows, &extended), 1) << line << ": '" << *c << "'";
        }
        EXPECT_LE((int32_t)std::strlen(line) * 6, row) << line;
    }
}

TEST(RqzMessageArea, BlockLinesOnlyWhileYoungerThanSeventyTicks) {
    std::vector<uint8_t> bits = block_font_bitmap();
    M11Font font;
    M11_Font_Init(&font);
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, bits.data(), bits.size()), 1);
    M11RqzV1MessageSource source{};
    source.boot_profile = 1;
    source.block_shown = 1;
    source.block_start_tick = 100;
    std::strcpy(source.block_lines[0], "A");
    std::strcpy(source.block_lines[2], "B");
    std::strcpy(source.current_text, "C");
    source.message_active = 1;
    std::vector<uint8_t> fb(320 * 200, 0);
    const Tk1V1Rect box{0, 173, 320, 27};
    struct Case {
        int64_t tick;
        int active;
        int lines;
        int first_row;
    };
    const Case cases[] = {
        {169, 1, 2, 173},  // 69 ticks old: from the block
        {170, 1, 1, 173},  // 70 ticks old: the current message on the first line
        {170, 0, 0, -1},
    };
    for (const Case &c : cases) {
        std::fill(fb.begin(), fb.end(), 0);
        source.runtime_tick = c.tick;
        source.message_active = c.active;
        EXPECT_EQ(m11_draw_rqz_v1_message_lines(&source, &font, fb.data(), 320, 200, box), c.lines) << c.tick;
        if (c.first_row >= 0) { EXPECT_EQ(fb[(size_t)c.first_row * 320], 15) << c.tick; }
        EXPECT_EQ(fb[(size_t)187 * 320], c.lines == 2 ? 15 : 0) << c.tick;
    }

    // A line whose cells do not fit the box, or with nothing to draw, is
    // left out.
    source.runtime_tick = 100;
    std::strcpy(source.block_lines[0], std::string(54, 'A').c_str());
    std::strcpy(source.block_lines[2], "");
    EXPECT_EQ(m11_draw_rqz_v1_message_lines(&source, &font, fb.data(), 320, 200, box), 0);
    source.boot_profile = 0;
    std::strcpy(source.block_lines[0], "A");
    EXPECT_EQ(m11_draw_rqz_v1_message_lines(&source, &font, fb.data(), 320, 200, box), 0);
}

TEST_F(MessageArea, TitleBClearsItsBoxAndHasNoRuntimeSourceYet) {
    view_->kind = M11_GAME_KIND_RQZ;
    M11RqzV1MessageSource source;
    std::memset(&source, 0x55, sizeof source);
    EXPECT_EQ(m11_rqz_v1_message_source(view_.get(), &source), 0);
    EXPECT_EQ(source.boot_profile, 0);
    draw();
    EXPECT_EQ(at(0, 172), kUntouched);
    EXPECT_EQ(at(0, 173), 0);
    EXPECT_EQ(at(319, 199), 0);
    {
        gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
        reset(320);
        draw();
        EXPECT_EQ(at(0, 173), kUntouched);
    }
    // Only an exact "0" turns the chrome off, and a vertical slice of "0"
    // is no slice: the box is still drawn.
    const struct {
        const char *name;
        const char *value;
    } kept[] = {{"GLIMMERAK_V1_CHROME", "00"}, {"GLIMMERAK_V2_VERTICAL_SLICE", "0"}};
    for (const auto &c : kept) {
        gktest::ScopedEnv env(c.name, c.value);
        reset(320);
        draw();
        EXPECT_EQ(at(0, 173), 0) << c.name << "=" << c.value;
    }
    view_->kind = M11_GAME_KIND_TK1;
    reset(320);
    m11_clear_rqz_v1_message_area_source_owned(view_.get(), fb_.data(), 320, 200);
    EXPECT_EQ(at(0, 173), kUntouched) << "only title B's area";
}
