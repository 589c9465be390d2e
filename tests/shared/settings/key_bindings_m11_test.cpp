// Key bindings: the defaults, lookups, and the "keybinds.ini" file written
// and read back, with damaged lines leaving bindings alone.
#include "shared/settings/key_bindings_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

// Gives each test a home folder of its own, so saving and loading stay away from the user's file.
// The bindings are shared by the whole process, so each test also has to start by resetting them.
class KeyBindings : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOME", home_.path().c_str(), 1);
        M11_Input_SetDefaults();
    }
    // Runs before home_ is destroyed, so HOME does not go on naming a removed folder.
    void TearDown() override { setenv("HOME", gktest::home_dir().c_str(), 1); }
    std::string file() const { return home_.path() + "/.glimmerak/keybinds.ini"; }
    gktest::TempDir home_;
};

TEST_F(KeyBindings, DefaultsAndLookups) {
    EXPECT_EQ(M11_Input_ActionForScancode(26), M11_KEY_MOVE_FORWARD);  // W
    EXPECT_EQ(M11_Input_ActionForScancode(82), M11_KEY_MOVE_FORWARD);  // Up
    EXPECT_EQ(M11_Input_ActionForScancode(25), M11_KEY_INVENTORY);     // V, a secondary
    EXPECT_EQ(M11_Input_ActionForScancode(41), M11_KEY_ACTION_NONE);   // Escape
    EXPECT_EQ(M11_Input_ActionForScancode(0), M11_KEY_ACTION_NONE);    // 19 has no key at all
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_SCREENSHOT), 69);
    EXPECT_EQ(M11_Input_GetScancode(20), 0);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(-1), 0);
    EXPECT_STREQ(M11_Input_ActionName(M11_KEY_MOVE_BACKWARD), "MOVE BACK");
    EXPECT_STREQ(M11_Input_ActionName(20), "UNKNOWN");
    EXPECT_STREQ(M11_Input_ScancodeName(0), "[NONE]");
    // The lowest action wins when two share a key.
    M11_Input_SetBinding(M11_KEY_DROP, 1, 26);
    EXPECT_EQ(M11_Input_ActionForScancode(26), M11_KEY_MOVE_FORWARD);
    // Takes 26 out of the secondary slot of the forward action; its primary key 82 stays. The next
    // lookup finds the other holder of the key at once.
    M11_Input_SetBinding(M11_KEY_MOVE_FORWARD, 1, 0);
    EXPECT_EQ(M11_Input_ActionForScancode(26), M11_KEY_DROP);
    M11_Input_SetBinding(M11_KEY_DROP, 2, 30);  // no such slot
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_DROP), 26);
}

TEST_F(KeyBindings, SavedFileHasItsHeaderAndReadsBackTheSame) {
    M11_Input_SetBinding(M11_KEY_ATTACK, 1, 88);
    M11_Input_SetBinding(M11_KEY_MOVE_FORWARD, 0, 96);
    ASSERT_EQ(M11_Input_Save(), 1);
    // A finished save must not leave its temporary file beside the real one.
    EXPECT_FALSE(gktest::file_exists(file() + ".tmp"));
    std::string text;
    ASSERT_TRUE(gktest::read_file(file(), &text));
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(text.rfind("# Glimmerak engine key bindings (M11)\n"
                         "# Format: action = primary_scancode[,secondary_scancode]\n"
                         "# Scancode values are SDL_Scancode integers (see SDL_scancode.h).\n"
                         "\n"
                         "move_forward = 96,26\n"
                         "move_backward = 81,22\n",
                         0),
              0u)
        << text;
    // The line breaks on both sides make this match a whole line. Only the secondary was set, and
    // the default primary 44 is written with it.
    EXPECT_NE(text.find("\nattack = 44,88\n"), std::string::npos);
    // A secondary of 0 is left out together with its comma, while a primary of 0 is still written,
    // as the next check shows.
    EXPECT_NE(text.find("\nspell = 6\n"), std::string::npos);
    EXPECT_NE(text.find("\nscreenshot_mode = 0\n"), std::string::npos);

    // Without this reset the checks below would pass even if loading did nothing.
    M11_Input_SetDefaults();
    ASSERT_EQ(M11_Input_Load(), 1);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_MOVE_FORWARD), 96);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_ATTACK), 88);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_SPELL), 0);
}

TEST_F(KeyBindings, DamagedLinesLeaveTheDefaultBindings) {
    // More than 300 characters stand before "rest = 99". A reader that takes long lines in pieces
    // could mistake the tail for a binding of its own.
    const std::string long_comment = "#" + std::string(300, ' ') + "rest = 99\n";
    const std::string text =
        "turn_left=20\n"                 // no blanks: primary 20, secondary 0
        "  ; map = 1\n"                  // a comment after blanks
        "Move_Forward = 5\n"             // upper case is no name
        "move_backward = abc\n"          // no number
        "strafe_left = 99999999999\n"    // does not fit a number
        "pickup = 3, x\n"                // second number damaged: the first holds
        "drop\n"                         // no equals sign
        "unknown_action = 7\n" +
        long_comment;
    ASSERT_EQ(std::string(M11_Input_GetConfigPath()), file());  // makes the folder
    ASSERT_TRUE(gktest::write_file(file(), text));
    // Damaged lines do not make the load fail; it still returns 1 and applies the good ones.
    ASSERT_EQ(M11_Input_Load(), 1);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_TURN_LEFT), 20);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_TURN_LEFT), 0);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_MAP), 16);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_MOVE_FORWARD), 82);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_MOVE_BACKWARD), 81);
    // A line without a usable primary changes neither slot.
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_MOVE_BACKWARD), 22);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_STRAFE_LEFT), 80);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_PICKUP), 3);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_PICKUP), 0);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_DROP), 19);
    // Text deep in an overlong comment line is not a line of its own.
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_REST), 21);
}

TEST_F(KeyBindings, MissingFileKeepsTheBindingsAndUnwritableFolderFailsCleanly) {
    M11_Input_SetBinding(M11_KEY_REST, 0, 55);
    EXPECT_EQ(M11_Input_Load(), 0);
    // A failed load keeps the changed binding and does not fall back to the defaults.
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_REST), 55);
    // A file where the folder should be: nothing can be written or read.
    gktest::TempDir other;
    ASSERT_TRUE(gktest::write_file(other.path() + "/.glimmerak", "not a folder"));
    setenv("HOME", other.path().c_str(), 1);
    EXPECT_EQ(M11_Input_Save(), 0);
    EXPECT_EQ(M11_Input_Load(), 0);
}

// Uses no fixture because no file is touched, so it has to reset the shared bindings itself.
TEST(KeyBindingsParse, InMemoryTextReadsLikeTheFile) {
    M11_Input_SetDefaults();
    const char text[] = "rest = 7 , 8\r\nmap= 9\n# use_stairs = 1";
    // The result counts the bindings read: rest and map, but not the comment. Blanks around the
    // comma, a carriage return and a last line without a line break are all accepted.
    EXPECT_EQ(m11_input_parse(text, sizeof text - 1), 2);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_REST), 7);
    EXPECT_EQ(M11_Input_GetSecondaryScancode(M11_KEY_REST), 8);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_MAP), 9);
    EXPECT_EQ(M11_Input_GetScancode(M11_KEY_USE_STAIRS), 27);
    EXPECT_EQ(m11_input_parse(nullptr, 4), 0);
}

}  // namespace
