// Title B's message area in the game view: texts wrapped to the area's
// width in 6-pixel cells, the newest at the bottom, shown until 70 ticks
// after the last one, in the player's words; and the digest the leave
// question measures unsaved changes by.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gameview/compositor/message_area_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/rqz/rqz_quicksave_m11.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/rqz_running_game.h"

namespace {

std::vector<std::string> wrap(const char *text, int columns, int max_lines = 4) {
    char lines[4][128] = {};
    const int n = m11_rqz_wrap_message(text, columns, lines, max_lines);
    return std::vector<std::string>(lines, lines + n);
}

TEST(RqzMessageWrap, LinesBreakAtSpacesWithinTheWidth) {
    const struct {
        const char *text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"HALDOR HITS FOR 5", 37, {"HALDOR HITS FOR 5"}},
        // The Atari ST area's 37 cells: the answer a cast gives, which ran
        // past the old line's edge, in two lines.
        {"HALDOR NEEDS MORE PRACTICE WITH THIS WIZARD SPELL.", 37,
         {"HALDOR NEEDS MORE PRACTICE WITH THIS", "WIZARD SPELL."}},
        {"HALDOR NEEDS MORE PRACTICE WITH THIS WIZARD SPELL.", 53,
         {"HALDOR NEEDS MORE PRACTICE WITH THIS WIZARD SPELL."}},
        // A word that fills the line exactly, then the next.
        {"ABCDE FGHIJ", 5, {"ABCDE", "FGHIJ"}},
        // A word longer than the line is cut.
        {"ABCDEFGHIJKL MN", 5, {"ABCDE", "FGHIJ", "KL MN"}},
        {"  LEADING  SPACES  ", 20, {"LEADING  SPACES"}},
        {"", 10, {}},
        // Four lines at most.
        {"A B C D E", 1, {"A", "B", "C", "D"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap(c.text, c.columns), c.lines);
    }
    EXPECT_EQ(m11_rqz_wrap_message(nullptr, 10, nullptr, 4), 0);
    // A fixed buffer that cut its last character short: the wrap stops at
    // the text's end (the buffer is exactly the text, so a read past it is
    // caught).
    const std::vector<char> cut = {'A', 'B', ' ', (char)0xE3, (char)0x81, '\0'};
    EXPECT_EQ(wrap(cut.data(), 10), std::vector<std::string>{"AB \xE3\x81"});
}

TEST(RqzMessageWrap, ThePlayersWordsLeaveOutTheProgramsPrefixAndWords) {
    char out[64];
    const struct {
        const char *program, *player;
    } cases[] = {
        {"RQZ MEANINGLESS SPELL", "MEANINGLESS SPELL"},
        {"RQZ QUICKSAVE WRITTEN", "GAME SAVED"},
        {"RQZ DOORS", "THE DOORS OPEN"},
        {"UNFROZEN", "GAME GOES ON"},
        {"CHAMPION READY", ""},  // the inventory shows itself
        {"RQZWIN SAVE", "RQZWIN SAVE"},
        {"HALDOR HITS FOR 5", "HALDOR HITS FOR 5"},
        {"RQZ DOORS OPEN", "DOORS OPEN"},  // only whole texts are put in other words
    };
    for (const auto &c : cases) EXPECT_STREQ(m11_rqz_player_text(c.program, out, sizeof out), c.player) << c.program;
}

class RqzMessages : public ::testing::Test {
protected:
    gktest::RqzRunningGame game{{"HALDOR", "IMRA"}};
    M11GameView *view = game.view();
    RqzV1Runtime *rt = game.runtime();

    std::vector<std::string> shown() {
        M11RqzV1MessageSource s{};
        EXPECT_EQ(1, m11_rqz_v1_message_source(view, &s));
        std::vector<std::string> out;
        if (!s.block_shown || s.runtime_tick - s.block_start_tick > 69) return out;
        for (const auto &line : s.block_lines) out.push_back(line);
        return out;
    }
};

TEST_F(RqzMessages, TheNewestLineIsAtTheBottomUntilSeventyTicksAfterTheLast) {
    ASSERT_TRUE(game.ok()) << game.error;
    view->rqz_atari_st_handoff_complete = 1;
    EXPECT_EQ(m11_rqz_message_columns(view), 37) << "under the Atari ST view";
    rt->game_tick = 100;
    m11_rqz_print_message(view, "HALDOR HITS FOR 5");
    EXPECT_EQ(shown(), (std::vector<std::string>{"", "", "", "HALDOR HITS FOR 5"}));
    rt->game_tick = 150;
    m11_rqz_print_message(view, "HALDOR NEEDS MORE PRACTICE WITH THIS WIZARD SPELL.");
    EXPECT_EQ(shown(), (std::vector<std::string>{"", "HALDOR HITS FOR 5", "HALDOR NEEDS MORE PRACTICE WITH THIS",
                                                 "WIZARD SPELL."}));
    rt->game_tick = 219;
    EXPECT_EQ(shown().size(), 4u) << "69 ticks after the last";
    rt->game_tick = 220;
    EXPECT_TRUE(shown().empty());
    // A message after the block expired starts a new one.
    m11_rqz_print_message(view, "HALDOR SLAYS A CREATURE");
    EXPECT_EQ(shown(), (std::vector<std::string>{"", "", "", "HALDOR SLAYS A CREATURE"}));
    // A save loaded from before the block leaves it unshown.
    rt->game_tick = 10;
    M11RqzV1MessageSource s{};
    ASSERT_EQ(1, m11_rqz_v1_message_source(view, &s));
    EXPECT_EQ(0, s.block_shown);
    view->rqz_atari_st_handoff_complete = 0;
    EXPECT_EQ(m11_rqz_message_columns(view), 53) << "across the foot";
}

// Drawn in the font's 6-pixel cells, a full line of the Atari ST area
// stays inside it (x 48-271): the font's own advance of 8 took a line of
// 37 letters 74 pixels past its right edge.
TEST_F(RqzMessages, AFullLineStaysInsideTheArea) {
    ASSERT_TRUE(game.ok()) << game.error;
    ASSERT_TRUE(view->font_loaded);
    view->rqz_atari_st_handoff_complete = 1;
    m11_rqz_print_message(view, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM MMMM");
    M11RqzV1MessageSource s{};
    ASSERT_EQ(1, m11_rqz_v1_message_source(view, &s));
    std::vector<uint8_t> fb(320 * 200, 0);
    const Tk1V1Rect box = m11_rqz_message_area_rect(view);
    EXPECT_EQ(box.x, 48);
    EXPECT_EQ(box.width, 224);
    EXPECT_EQ(2, m11_draw_rqz_v1_message_lines(&s, &view->font, fb.data(), 320, 200, box));
    int inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (!fb[(size_t)y * 320 + x]) continue;
            ASSERT_GE(x, box.x) << x << "," << y;
            ASSERT_LT(x, box.x + box.width) << x << "," << y;
            ASSERT_GE(y, box.y);
            ++inside;
        }
    EXPECT_GT(inside, 0);
}

// The leave question warns of what a save would keep: after the start
// nothing, after a recruit, a turn or a step it warns, after a save not.
TEST_F(RqzMessages, TheLeaveQuestionWarnsOfEveryChangeSinceTheLastSave) {
    ASSERT_TRUE(game.ok()) << game.error;
    view->rqz.runtime_entered = 1;
    auto ask = [&] {
        const int r = M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK);
        const std::string text = view->dialog_message;
        const int unsaved = view->dialog_unsaved;
        M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK);  // the question's own back: cancel
        EXPECT_EQ(0, view->dialog_overlay_open);
        return r == 1 ? (unsaved ? "UNSAVED: " : "SAVED: ") + text : std::string("no question");
    };
    const std::string saved = "SAVED: RETURN TO START MENU?", unsaved = "UNSAVED: GAME NOT SAVED. SAVE AND QUIT?";
    m11_rqz_mark_progress_saved(view);
    const struct {
        const char *what;
        std::function<void()> change;
        std::string answer;
    } steps[] = {
        {"as started", [] {}, saved},
        {"a recruit", [&] { rt->party.champion_count = 3; }, unsaved},
        {"saved", [&] { ASSERT_EQ(1, m11_rqz_quicksave(view)); }, saved},
        {"a turn", [&] { rt->party_direction = (rt->party_direction + 1) & 3; }, unsaved},
        {"saved again", [&] { ASSERT_EQ(1, m11_rqz_quicksave(view)); }, saved},
        {"a step", [&] { ++rt->party_x; }, unsaved},
        {"loaded", [&] { ASSERT_EQ(1, m11_rqz_quickload(view)); }, saved},
        {"a thing taken from the floor", [&] { rt->own_dungeon->data[0] ^= 1; }, unsaved},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(ask(), s.answer);
    }
}

}  // namespace
