// Scripted input: the step language (menu words, key names, waits, event
// steps), boot-probe validation, step reading for the loop and the events a
// step pushes into the queue.
#include "host/script_input_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/event_pump_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "support/test_support.h"

namespace {

// Measures up to the terminator, so a trailing blank is part of the word: "up " is looked up as
// three characters and gives 0.
uint32_t word(const char *text) { return m11_map_script_token(text, std::strlen(text)); }

TEST(ScriptWords, MenuWordsAreComparedOverTheirWholeLength) {
    const struct {
        const char *text;
        uint32_t token;
    } cases[] = {
        {"u", 1},         {"up", 1},     {"down", 2},       {"sl", 5},      {"strafe-right", 6},
        {"home", 7},      {"end", 8},    {"return", 9},     {"escape", 10}, {"space", 11},
        {"champ", 12},    {"rest", 15},  {"descend", 16},   {"grab", 17},   {"put", 18},
        {"rune1", 19},    {"rune6", 24}, {"spell", 25},     {"clear", 26},  {"drink", 27},
        {"x", 0},         {"up ", 0},    {"UP", 0},         {"rune7", 0},   {"", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(word(c.text), c.token) << '"' << c.text << '"';
    // The lookup must stop at the given length and not at a terminator: two characters of "update"
    // read as "up", token 1.
    EXPECT_EQ(m11_map_script_token("update", 2), 1u);  // only the given length counts
    // A null text with a nonzero length gives the same 0 as an unknown word.
    EXPECT_EQ(m11_map_script_token(nullptr, 2), 0u);
}

TEST(ScriptWords, KeyNamesGiveTheirKeyCodes) {
    // There are three kinds of result. A known name gives its code, with or without a modifier
    // prefix, so "command+up" equals "up". An empty name, or a prefix with nothing after it, gives
    // 0. A name the table lacks gives M11_SCRIPT_KEY_UNKNOWN. Case counts: "f1" is known and "F1"
    // is not.
    const struct {
        const char *name;
        int32_t key;
    } cases[] = {
        {"up", 0x40000052},      {"command+up", 0x40000052}, {"left", 0x40000050},
        {"end", 0x4000004D},     {"return", 13},             {"enter", 13},
        {"kp-enter", 0x40000058}, {"kp-1", 0x40000059},      {"kp9", 0x40000061},
        {"space", 32},           {"esc", 27},                {"f1", 0x4000003A},
        {"f5", 0x4000003E},      {"f11", 0x40000044},        {"comma", 44},
        {"period", 46},          {"3", '3'},                 {"w", 'w'},
        {"z", 'z'},              {"", 0},                    {"command+", 0},
        {"ctrl+s", 's'},         {"ctrl+", 0},               {"shift+esc", 27},
        {"f12", 0x40000045},     {"insert", 0x40000049},     {"backtick", '`'},
        {"F1", M11_SCRIPT_KEY_UNKNOWN}, {"f6", M11_SCRIPT_KEY_UNKNOWN},
        {"Insert", M11_SCRIPT_KEY_UNKNOWN}, {"7", M11_SCRIPT_KEY_UNKNOWN},
        {"b", M11_SCRIPT_KEY_UNKNOWN},  {"kp0", M11_SCRIPT_KEY_UNKNOWN},
        {"kp-10", M11_SCRIPT_KEY_UNKNOWN},
    };
    for (const auto &c : cases) EXPECT_EQ(m11_script_keycode_from_name(c.name), c.key) << c.name;
}

// The list the usage text prints is the table itself: every name in it
// is known, and it holds the keys a player's guide names.
TEST(ScriptWords, TheListedKeyNamesAreTheKnownOnes) {
    std::vector<std::string> names;
    for (int i = 0; i < m11_script_key_name_count(); ++i) {
        const char *name = m11_script_key_name(i);
        ASSERT_NE(name, nullptr) << i;
        // Each listed name goes back through the lookup, so a name that is printed but not
        // accepted fails here.
        EXPECT_NE(m11_script_keycode_from_name(name), M11_SCRIPT_KEY_UNKNOWN) << name;
        names.push_back(name);
    }
    // One past the last index and a negative index both give null instead of reading outside the
    // table.
    EXPECT_EQ(m11_script_key_name(m11_script_key_name_count()), nullptr);
    EXPECT_EQ(m11_script_key_name(-1), nullptr);
    for (const char *wanted : {"f12", "insert", "f1", "f4", "f5", "f9", "f10", "f11", "home", "end", "esc",
                               "tab", "space", "enter", "kp-5", "w", "s", "a", "d", "q", "e", "g", "p", "u", "i",
                               "r", "x", "c", "v", "1", "6"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    }
}

TEST(BootProbeScript, CountsInvalidStepsAndNamesTheFirst) {
    const std::string long_step(128, 'u');
    // Each row gives the number of invalid steps and the text of the first one. Blank steps
    // between commas are not counted, as in "up, ,rest".
    const struct {
        const char *label;
        std::string script;
        int invalid;
        const char *first;
    } cases[] = {
        {"empty", "", 0, ""},
        {"words and waits", "up, ,rest,wait:3,frames7,wait0,drop", 0, ""},
        {"events", "click:10:20,move:-5:+6,leftdown:1:2,rightup:3:4,key:command+f5,touch-swipe-up", 0, ""},
        {"screenshot and title B's turn", "key:f12,key:insert", 0, ""},
        {"title C steps", "wait-tk2-menu,click:tk2-new-game,wait-tk2-preselection", 0, ""},
        {"loop-only waits", "wait-scan-complete,wait-game-runtime,wait-tk2-title", 3,
         "wait-scan-complete"},
        {"bare waits", "wait,wait:,frames:", 3, "wait"},
        {"unknown word and trailing blank", "up ,x", 2, "up "},
        {"unknown key", "key:f6,key:,key:command+", 3, "key:f6"},
        {"pointer junk", "click:1:2x,click:1,move:a:b,click:99999999999:1", 4, "click:1:2x"},
        {"overlong step", "up," + long_step, 1, "uuuu"},
        {"marks", "mark:new-game,mark:A_1.b," + std::string("mark:") + std::string(63, 'm'), 0, ""},
        {"bad marks", "mark:,mark:a b,mark:a/b,mark:" + std::string(64, 'm'), 4, "mark"},
    };
    // Rows worth noting: "click:1:2x" fails for its trailing letter, "click:1" for its missing y,
    // and 99999999999 does not fit in 32 bits. A mark takes up to 63 characters, so 63 times 'm'
    // passes and 64 fails. The 128-character step counts once and is not split into several.
    for (const auto &c : cases) {
        // Filled beforehand so that a script without invalid steps must overwrite it with an empty
        // string. Five bytes hold four characters and the terminator, so "wait-scan-complete" has
        // to arrive cut to "wait".
        char first[5] = "junk";
        EXPECT_EQ(M11_BootProbeScript_Validate(c.script.c_str(), first, sizeof first), c.invalid)
            << c.label;
        EXPECT_EQ(std::string(first), std::string(c.first).substr(0, 4)) << c.label;
    }
    // A null script has no invalid steps. The output buffer is optional: the next call still
    // counts its bad step without one.
    EXPECT_EQ(M11_BootProbeScript_Validate(nullptr, nullptr, 0), 0);
    EXPECT_EQ(M11_BootProbeScript_Validate("bogus", nullptr, 0), 1);
}

// Runs each test on a live event queue and keeps the values that m11_next_script_input writes.
// next() reads one step of a script, and events() then shows what that step pushed.
class ScriptSteps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
        // Start-up may leave events of its own in the queue; they would shift the indexes and
        // counts that the tests check.
        drain();
    }
    void TearDown() override { PLAT_Quit(); }
    void drain() {
        PLAT_Event e;
        // The second round pumps again, for events that arrive only after the first emptying.
        for (int round = 0; round < 2; ++round) {
            PLAT_PumpEvents();
            while (PLAT_PollEvent(&e)) {
            }
        }
    }
    // Takes the events out as it collects them, in the order they were queued, so a second call
    // returns only newer ones.
    std::vector<PLAT_Event> events() {
        std::vector<PLAT_Event> out;
        PLAT_Event e;
        PLAT_PumpEvents();
        while (PLAT_PollEvent(&e)) out.push_back(e);
        return out;
    }
    // Returns the step's menu token, or 0 for waits, event steps and unknown words. The cursor
    // belongs to the caller, and the reader moves it on, so successive calls walk through the
    // script.
    uint32_t next(const char **cursor) {
        return m11_next_script_input(cursor, &frames, &runtime, &scan, &title, &menu, &preselection,
                                     &view, 0);
    }
    // They start at -1, a value no test expects, so a 0 seen later was written by the reader.
    int32_t frames = -1, runtime = -1, scan = -1, title = -1, menu = -1, preselection = -1;
    M11GameView view{};
};

TEST_F(ScriptSteps, ReadingGivesOneStepAtATimeWithItsWaits) {
    // Steps that are blank or empty are passed over within one call, and blanks before a step are
    // dropped. The first call therefore skips " " and reads "up ", and the second skips the empty
    // step and reads the wait.
    const char *script = " ,up ,, wait:250000,wait-scan-complete,frames12,drop";
    const char *cursor = script;
    EXPECT_EQ(next(&cursor), 0u);  // "up " keeps its blank: no word
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(next(&cursor), 0u);
    // The 250000 frames asked for are cut to the limit.
    EXPECT_EQ(frames, M11_SCRIPT_WAIT_MAX);
    EXPECT_EQ(next(&cursor), 0u);
    // Each call sets the waits anew: the frame count returns to 0 when the scan wait is read, and
    // the scan flag returns to 0 at the step after it.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(scan, 1);
    EXPECT_EQ(next(&cursor), 0u);
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(scan, 0);
    // "drop" gives the same token as "put" in the word table, 18.
    EXPECT_EQ(next(&cursor), 18u);
    EXPECT_EQ(next(&cursor), 0u);
    // The return value alone cannot mark the end, because waits give 0 too. The cursor resting on
    // the terminator does, and a further call there gives 0 again.
    EXPECT_EQ(*cursor, '\0');
    EXPECT_EQ(next(&cursor), 0u);
}

TEST_F(ScriptSteps, NewGameClickWaitsForTitleCsMenuAndIsReadAgain) {
    const char *script = "click:tk2-new-game,up";
    const char *cursor = script;
    EXPECT_EQ(next(&cursor), 0u);
    EXPECT_EQ(menu, 1);
    // Had the cursor moved on, the click would be lost, since this call only asks for the wait and
    // pushes nothing.
    EXPECT_EQ(cursor, script);  // the same step comes again
    EXPECT_TRUE(events().empty());
}

TEST_F(ScriptSteps, NewGameClickWithoutTitleCsMenuIsItsConfirmKey) {
    // With this game kind and its menu marked unavailable, a wait for the menu would never be met.
    // The step then returns the accept token and the cursor moves on, which is why the next call
    // reads "up".
    view.kind = M11_GAME_KIND_TK2;
    view.tk2.menu_unavailable = 1;
    const char *script = "click:tk2-new-game,up";
    const char *cursor = script;
    EXPECT_EQ(next(&cursor), (uint32_t)M12_MENU_INPUT_ACCEPT);
    EXPECT_EQ(menu, 0) << "nothing to wait for";
    EXPECT_EQ(next(&cursor), 1u);
    EXPECT_TRUE(events().empty());
}

TEST_F(ScriptSteps, EventStepsPushWhatAPlayerWouldDo) {
    const char *script =
        "click:12:-3,key:command+kp-2,key:w,touch-swipe-left,rightdown:1:2,move:5:6,key:ctrl+s,key:shift+esc";
    const char *cursor = script;
    // Event steps return no menu token, so 0 is right for each of the eight. Their effect is in
    // the queue: two events for the click, three for the swipe and one for each of the other six,
    // 11 in all.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(next(&cursor), 0u);
    const std::vector<PLAT_Event> got = events();
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[0].type, (uint32_t)PLAT_EVENT_MOUSE_BUTTON_DOWN);
    EXPECT_EQ(got[0].button, 1);
    EXPECT_EQ(got[0].x, 12.0f);
    EXPECT_EQ(got[0].y, -3.0f);
    EXPECT_EQ(got[1].type, (uint32_t)PLAT_EVENT_MOUSE_BUTTON_UP);
    // A key step presses and never releases; the keypad names press the
    // keypad key itself.
    EXPECT_EQ(got[2].type, (uint32_t)PLAT_EVENT_KEY_DOWN);
    EXPECT_EQ(got[2].key, 0x4000005A);
    // The scancode is the low part of the key code: 0x4000005A without its high bit is 0x5A, or
    // 90.
    EXPECT_EQ(got[2].scancode, 90);
    // "command" sets the left and right bits together, while "ctrl" and "shift" below set the left
    // bit alone.
    EXPECT_EQ(got[2].mod, (uint32_t)(PLAT_KMOD_LGUI | PLAT_KMOD_RGUI));
    EXPECT_EQ(got[3].type, (uint32_t)PLAT_EVENT_KEY_DOWN);
    EXPECT_EQ(got[3].key, 'w');
    // The modifier of the step before must not carry over to this key.
    EXPECT_EQ(got[3].mod, 0u);
    const uint32_t swipe[3] = {PLAT_EVENT_FINGER_DOWN, PLAT_EVENT_FINGER_MOTION, PLAT_EVENT_FINGER_UP};
    // The finger goes down at 0.6, moves left to 0.32 and lifts where the motion ended, with y
    // unchanged.
    const float xs[3] = {0.6f, 0.32f, 0.32f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[4 + i].type, swipe[i]);
        EXPECT_FLOAT_EQ(got[4 + i].x, xs[i]);
        EXPECT_FLOAT_EQ(got[4 + i].y, 0.4f);
        EXPECT_EQ(got[4 + i].touch_id, 1u);
        EXPECT_EQ(got[4 + i].finger_id, 0u);
    }
    // Index 6 is the lift, the last of the three swipe events at 4 to 6.
    EXPECT_FLOAT_EQ(got[6].pressure, 0.0f);
    EXPECT_EQ(got[7].type, (uint32_t)PLAT_EVENT_MOUSE_BUTTON_DOWN);
    EXPECT_EQ(got[7].button, 3);
    EXPECT_EQ(got[8].type, (uint32_t)PLAT_EVENT_MOUSE_MOTION);
    EXPECT_EQ(got[8].x, 5.0f);
    // Control held with the key, as title B's disk menu asks.
    EXPECT_EQ(got[9].type, (uint32_t)PLAT_EVENT_KEY_DOWN);
    EXPECT_EQ(got[9].key, 's');
    // The mask covers both control keys, so this also fails if the right one is set.
    EXPECT_EQ(got[9].mod & PLAT_KMOD_CTRL, (uint32_t)PLAT_KMOD_LCTRL);
    EXPECT_EQ(got[10].key, 27);
    EXPECT_EQ(got[10].mod, (uint32_t)PLAT_KMOD_LSHIFT);
}

// What a script presses reaches the game as the key itself would: Insert
// turns title B's party left.
TEST_F(ScriptSteps, ScriptedInsertTurnsTitleBsPartyLeft) {
    // Apart from the fixture's view, which next() goes on using; this one decides how the polled
    // key is translated.
    M11GameView rqz{};
    rqz.started = 1;
    std::snprintf(rqz.game_id, sizeof rqz.game_id, "rqz");
    rqz.kind = M11_GAME_KIND_RQZ;
    const char *cursor = "key:insert";
    EXPECT_EQ(next(&cursor), 0u);
    int game_result = 0, changed = 0;
    int32_t quit = 0;
    // SetUp emptied the queue, so the token can come only from the key pushed above.
    EXPECT_EQ(m11_poll_menu_input(&rqz, nullptr, nullptr, nullptr, 1, &game_result, &quit, &changed),
              (uint32_t)M12_MENU_INPUT_TURN_LEFT);
}

// A scripted F12 in a running game writes the screenshot a player's key
// would, into the screenshot folder of the user's own.
TEST(ScriptProgram, ScriptedF12WritesAScreenshot) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
    // Serves as the home folder of the started program, so the screenshot lands there and not in
    // the real one.
    gktest::TempDir home;
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.fix, "--duration", "-1", "--script", "wait1,key:f12,wait2"},
              {"HOME=" + home.path(), "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string path = gktest::text_after(r.err, "SCREENSHOT: ");
    ASSERT_FALSE(path.empty()) << r.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(path.rfind(home.path() + "/.glimmerak/screenshots/", 0), 0u) << path;
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(path, &bytes)) << path;
    // "BM" are the first two bytes of a BMP file.
    EXPECT_EQ(bytes.substr(0, 2), "BM");
}

TEST_F(ScriptSteps, OnlyEventStepsPushAnything) {
    // A click with one coordinate and a click on a named target are refused here as well, though
    // both start like an event step.
    for (const char *step : {"up", "wait:3", "click:1", "click:tk2-new-game", "touch-swipe-down"}) {
        EXPECT_EQ(m11_push_script_event_token(step, std::strlen(step)), 0) << step;
    }
    EXPECT_EQ(m11_push_script_event_token("click:1:1", 0), 0);
    EXPECT_EQ(m11_push_script_event_token(nullptr, 4), 0);
    EXPECT_TRUE(events().empty());
    // An unknown key name still presses a key no key map knows.
    EXPECT_EQ(m11_push_script_event_token("key:f6", 6), 1);
    // Validation counts "key:f6" as an invalid step, while the push accepts it and reports one
    // event.
    const std::vector<PLAT_Event> got = events();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, M11_SCRIPT_KEY_UNKNOWN);
}

}  // namespace
