/*
 * Pins down how a gamepad map behaves: default bindings, lenient text reading, axis arithmetic,
 * config files and named profiles, remapping and connection status. Tests on text and numbers work
 * in memory, with parsed() and defaults() handing them a filled map. Tests that touch the disk use
 * the GamepadFiles fixture, which deletes the shared config folder before and after each one, so
 * two of them cannot run side by side on the same folder. Actions, buttons and axes appear as
 * plain indexes, with -1 for an unbound slot.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "shared/settings/gamepad_map_m12.h"
#include "platform/platform_core.h"
#include "platform/platform_gamepad.h"
#include "support/test_support.h"

namespace {

std::string config_dir() {
    char dir[FSP_PATH_MAX];
    EXPECT_EQ(FSP_GetUserConfigDir(dir, sizeof dir), 1);
    return dir;
}

std::string config_file(const std::string &name) { return config_dir() + "/" + name; }

class GamepadFiles : public ::testing::Test {
protected:
    // The folder also goes before the test, since a run that crashed never reached TearDown. The
    // whole tree is removed, not just the files written here.
    void SetUp() override { gktest::remove_tree(config_dir()); }
    void TearDown() override { gktest::remove_tree(config_dir()); }
    // The folder must be made first, because SetUp has removed it. A failed ASSERT leaves this
    // helper but not the calling test, which then goes on without its file.
    void write_config(const std::string &name, const std::string &text) {
        ASSERT_EQ(FSP_CreateDirectoryRecursive(config_dir().c_str()), 1);
        ASSERT_TRUE(gktest::write_file(config_file(name), text));
    }
};

// The map goes in uninitialised, so the parser itself has to lay down the defaults before it
// applies lines. The reader cases depend on this for everything their text does not mention.
M12GamepadMap parsed(const std::string &text) {
    M12GamepadMap map;
    EXPECT_EQ(m12_gamepad_map_parse(&map, text.data(), text.size()), 1);
    return map;
}

M12GamepadMap defaults() {
    M12GamepadMap map;
    M12_GamepadMap_SetDefaults(&map);
    return map;
}

}  // namespace

TEST(GamepadMap, DefaultsBindTheTableButtonsAndAxes) {
    M12GamepadMap map = defaults();
    const struct {
        int action, primary;
    } bound[] = {{0, 11}, {1, 12}, {2, 13}, {3, 14}, {4, 9},  {5, 10}, {6, 0},   {7, 1},
                 {8, 2},  {9, 3},  {10, 4}, {11, -1}, {19, -1}, {20, 8}, {21, -1}, {23, 7},
                 {24, 6}, {25, -1}, {26, -1}};
    for (const auto &b : bound) {
        EXPECT_EQ(M12_GamepadMap_GetButton(&map, b.action), b.primary) << b.action;
    }
    for (int a = 0; a < M12_GAMEPAD_ACTION_COUNT; ++a) {
        EXPECT_EQ(map.actions[a].action, a);
        EXPECT_EQ(M12_GamepadMap_GetSecondaryButton(&map, a), -1);
    }
    // Index 0 is left_x, 1 left_y, 3 right_y, and 4 and 5 are the triggers. Role 1 is move, 3 is
    // look and 0 is disabled, so the triggers start without a role.
    const int roles[6] = {1, 1, 2, 3, 0, 0};
    for (int a = 0; a < 6; ++a) {
        const M12GamepadAxisConfig *c = M12_GamepadMap_GetAxisConfig(&map, a);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->role, roles[a]);
        EXPECT_EQ(c->deadzone, 4000);
        EXPECT_EQ(c->sensitivity, 5);
        EXPECT_EQ(c->inverted, 0);
    }
    EXPECT_EQ(map.enabled, 1);
    // Axis indexes end at 5 and action indexes at 26. A bad action gives -1, the same as an
    // unbound slot, so a caller cannot tell the two apart.
    EXPECT_EQ(M12_GamepadMap_GetAxisConfig(&map, 6), nullptr);
    EXPECT_EQ(M12_GamepadMap_GetAxisConfig(nullptr, 0), nullptr);
    EXPECT_EQ(M12_GamepadMap_GetButton(&map, 27), -1);
    EXPECT_EQ(M12_GamepadMap_GetButton(nullptr, 0), -1);
    EXPECT_EQ(M12_GamepadMap_SetDefaults(nullptr), nullptr);
}

TEST(GamepadMap, ActionForButtonTakesTheFirstActionAndSlot) {
    M12GamepadMap map = defaults();
    EXPECT_EQ(M12_GamepadMap_ActionForButton(&map, 0), 6);
    EXPECT_EQ(M12_GamepadMap_ActionForButton(&map, 15), M12_GAMEPAD_ACTION_NONE);
    // Unbound slots hold -1 themselves, so a plain search for -1 would match the first empty slot.
    // The lookup has to turn it away instead.
    EXPECT_EQ(M12_GamepadMap_ActionForButton(&map, -1), M12_GAMEPAD_ACTION_NONE);
    EXPECT_EQ(M12_GamepadMap_ActionForButton(nullptr, 0), M12_GAMEPAD_ACTION_NONE);
    // A secondary slot of an earlier action wins over a later primary.
    map.actions[2].secondary = 0;
    EXPECT_EQ(M12_GamepadMap_ActionForButton(&map, 0), 2);
    // Reading a line does not take the button from another action, so action 6 still holds 0 as
    // well. Action 0 answers because the lower index wins.
    map = parsed("[buttons]\nmove_forward = south, south\n");
    EXPECT_EQ(map.actions[0].primary, 0);
    EXPECT_EQ(map.actions[0].secondary, 0);
    EXPECT_EQ(M12_GamepadMap_ActionForButton(&map, 0), 0);
}

TEST(GamepadMap, ReaderTakesGoodLinesAndKeepsDefaultsForDamagedOnes) {
    struct Case {
        const char *text;
        // The skip mark is -2 because -1 is a real expected value, an unbound slot.
        int action, primary, secondary;  // -2: do not check
        int axis, role, deadzone, sensitivity, inverted;  // axis -1: do not check
        int enabled;  // -2: do not check
    };
    // A known key with a bad button name sets that slot to -1: banana, east gives -1 and 1, not
    // the default 13. A line without an equals sign, in the wrong section or with wrong letter
    // case in its key leaves 13. Numbers are brought into range, dead zones to 500..16000 and
    // sensitivity to 1..10, so 100 becomes 500 and 50 becomes 10. Digits count up to the first
    // other character, so 7000 units reads as 7000 and 0x1 as 0; without digits the default stays.
    const Case cases[] = {
        // Buttons.
        {"[buttons]\nturn_left = west, touchpad\n", 2, 2, 20, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nturn_left = west\n", 2, 2, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nturn_left = banana, east\n", 2, -1, 1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nturn_left = none, none\n", 2, -1, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nturn_left =\n", 2, -1, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nturn_left = South\n", 2, -1, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\n  turn_left\t=\t north ,\teast \r\n", 2, 3, 1, -1, 0, 0, 0, 0, -2},
        // Damaged or foreign lines leave the default alone.
        {"[buttons]\nturn_left west\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\nTurn_Left = west\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        {"turn_left = west\n[buttons]\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        {"[weird]\nturn_left = west\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        {"[buttons]\n# turn_left = west\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        {"[axes]\nturn_left = west\n", 2, 13, -1, -1, 0, 0, 0, 0, -2},
        // Axes.
        {"[axes]\nright_y.role = move\n", -2, 0, 0, 3, 1, 4000, 5, 0, -2},
        {"[axes]\nright_y.role = sideways\n", -2, 0, 0, 3, 0, 4000, 5, 0, -2},
        {"[axes]\nright_y.role =\n", -2, 0, 0, 3, 0, 4000, 5, 0, -2},
        {"[axes]\nleft_x.deadzone = 100\n", -2, 0, 0, 0, 1, 500, 5, 0, -2},
        {"[axes]\nleft_x.deadzone = abc\n", -2, 0, 0, 0, 1, 4000, 5, 0, -2},
        {"[axes]\nleft_x.deadzone = 99999999999999\n", -2, 0, 0, 0, 1, 16000, 5, 0, -2},
        {"[axes]\nleft_x.deadzone = 7000 units\n", -2, 0, 0, 0, 1, 7000, 5, 0, -2},
        {"[axes]\nleft_x.sensitivity = 0\n", -2, 0, 0, 0, 1, 4000, 1, 0, -2},
        {"[axes]\nleft_x.sensitivity = 50\n", -2, 0, 0, 0, 1, 4000, 10, 0, -2},
        {"[axes]\nleft_x.inverted = 7\n", -2, 0, 0, 0, 1, 4000, 5, 1, -2},
        {"[axes]\nleft_x.inverted = no\n", -2, 0, 0, 0, 1, 4000, 5, 0, -2},
        {"[axes]\nleft_x.colour = 7\nleft_x = 3\nnone.role = look\n", -2, 0, 0, 0, 1, 4000, 5, 0,
         -2},
        {"[axes] and more\nleft_trigger.role = look\n", -2, 0, 0, 4, 3, 4000, 5, 0, -2},
        // General.
        {"[general]\nenabled = 0x1\n", -2, 0, 0, -1, 0, 0, 0, 0, 0},
        {"[general]\nenabled = yes\n", -2, 0, 0, -1, 0, 0, 0, 0, 1},
        {"[general]\nenabled =\n", -2, 0, 0, -1, 0, 0, 0, 0, 1},
        {"[general]\nenabled = 0\n", -2, 0, 0, -1, 0, 0, 0, 0, 0},
        {"[general]\nenabled = 3\n", -2, 0, 0, -1, 0, 0, 0, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        M12GamepadMap map = parsed(c.text);
        if (c.action != -2) {
            EXPECT_EQ(map.actions[c.action].primary, c.primary);
            EXPECT_EQ(map.actions[c.action].secondary, c.secondary);
        }
        if (c.axis >= 0) {
            EXPECT_EQ(map.axes[c.axis].role, c.role);
            EXPECT_EQ(map.axes[c.axis].deadzone, c.deadzone);
            EXPECT_EQ(map.axes[c.axis].sensitivity, c.sensitivity);
            EXPECT_EQ(map.axes[c.axis].inverted, c.inverted);
        }
        if (c.enabled != -2) {
            EXPECT_EQ(map.enabled, c.enabled);
        }
    }
}

TEST(GamepadMap, OverlongLineIsCutAndItsTailIsNotReadAsALine) {
    // The tail beyond the reader's line limit looks like a binding; it must
    // not be applied.
    std::string text = "[buttons]\n# " + std::string(600, 'x') + "turn_left = west\n";
    M12GamepadMap map = parsed(text);
    EXPECT_EQ(map.actions[2].primary, 13);
    // Text without a final line break still counts; bytes after a NUL in a
    // line are not part of it.
    map = parsed(std::string("[buttons]\nturn_left = west\0junk", 30));
    EXPECT_EQ(map.actions[2].primary, 2);
    EXPECT_EQ(m12_gamepad_map_parse(nullptr, "", 0), 0);
}

TEST(GamepadMap, AxisProcessingFollowsDeadZoneSensitivityAndInversion) {
    struct Case {
        int deadzone, sensitivity, inverted;
        int32_t raw, want;
    };
    // The expected values fit integer steps that drop fractions: magnitude less dead zone, times
    // sensitivity / 5, times 32767 / (32767 - dead zone), then the sign. Raw 10000 gives 6000 *
    // 32767 / 28767 = 6834. At sensitivity 1, raw 32767 gives 28767 / 5 = 5753 and then 6552;
    // scaling in the other order would give 6553. Results beyond 32767 are capped, as in the
    // 500/10 row, and -32768 comes out as -32767, which keeps the range symmetric.
    const Case cases[] = {
        {4000, 5, 0, 4000, 0},       {4000, 5, 0, 3999, 0},      {4000, 5, 0, 4001, 1},
        {4000, 5, 0, 10000, 6834},   {4000, 5, 0, 32767, 32767}, {4000, 5, 0, -32768, -32767},
        {4000, 5, 0, -20000, -18224}, {4000, 5, 1, -20000, 18224}, {4000, 5, 1, 20000, -18224},
        {32767, 5, 0, 32767, 0},     {32767, 5, 0, -32768, 0},   {32766, 5, 0, 32767, 32767},
        {500, 10, 0, 20000, 32767},  {4000, 1, 0, 32767, 6552},  {0, 5, 0, 0, 0},
        {0, 5, 0, 1, 1},             {4000, -5, 0, 20000, 0},    {-100, 5, 0, -1, -100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.deadzone << "/" << c.sensitivity << "/" << c.inverted
                                        << " raw " << c.raw);
        // The struct is filled directly, so values the reader would clamp reach the calculation. A
        // dead zone of 32767 must give 0 rather than divide by 32767 - 32767.
        const M12GamepadAxisConfig cfg = {1, c.deadzone, c.sensitivity, c.inverted};
        EXPECT_EQ(M12_GamepadAxis_Process(&cfg, c.raw), c.want);
    }
    // Without a config the raw value passes through unchanged.
    EXPECT_EQ(M12_GamepadAxis_Process(nullptr, -1234), -1234);
}

TEST_F(GamepadFiles, MissingFileGivesDefaultsAndCreatesNothing) {
    M12GamepadMap map;
    // The junk pattern makes the comparison below prove that a load without a file still writes
    // the whole map; stale bytes would show as a difference.
    std::memset(&map, 0x5a, sizeof map);
    EXPECT_EQ(M12_GamepadMap_Load(&map), 0);
    M12GamepadMap want = defaults();
    EXPECT_EQ(std::memcmp(&map, &want, sizeof map), 0);
    EXPECT_FALSE(gktest::file_exists(config_file("gamepad.toml")));
    EXPECT_EQ(M12_GamepadProfile_Load("tk1", &map), 0);
    EXPECT_FALSE(gktest::file_exists(config_file("gamepad-tk1.toml")));
    EXPECT_EQ(M12_GamepadMap_Load(nullptr), 0);
}

TEST_F(GamepadFiles, SavedMapReadsBackEqualAndWritesTheDocumentedLines) {
    M12GamepadMap map = defaults();
    EXPECT_EQ(M12_GamepadMap_Save(&map), 1);
    std::string text;
    ASSERT_TRUE(gktest::read_file(config_file("gamepad.toml"), &text));
    // A search with rfind from position 0 can match at the very start or nowhere, so 0 means the
    // file begins with this text.
    EXPECT_EQ(text.rfind("# Glimmerak gamepad configuration\n"
                         "# Delete this file to reset to defaults.\n\n[general]\nenabled = 1\n\n"
                         "[buttons]\n# Format: action_name = primary_button [, secondary_button]\n"
                         "move_forward = dpad_up\n",
                         0),
              0u);
    EXPECT_NE(text.find("\nuse_stairs = none\n"), std::string::npos);
    EXPECT_NE(text.find("\n[axes]\n# Format: axis_name.property = value\nleft_x.role = move\n"
                        "left_x.deadzone = 4000\nleft_x.sensitivity = 5\nleft_x.inverted = 0\n"),
              std::string::npos);
    EXPECT_TRUE(text.size() > 0 && text.back() == '\n');

    // Every field changed, including out-of-table values that save as
    // "none" and read back as -1.
    for (int a = 0; a < M12_GAMEPAD_ACTION_COUNT; ++a) {
        // The values stay inside what the reader accepts, or the round trip would lose them:
        // buttons 0 to 20, dead zones 500 to 5500, sensitivities 1 to 6. Action 4 gets primary 28
        // % 21 = 7 and secondary 20.
        map.actions[a].primary = (a * 7) % 21;
        map.actions[a].secondary = a % 3 == 0 ? -1 : (a * 5) % 21;
    }
    for (int x = 0; x < 6; ++x) map.axes[x] = {(x + 2) % 4, 500 + 1000 * x, 1 + x, x % 2};
    map.enabled = 0;
    ASSERT_EQ(M12_GamepadMap_Save(&map), 1);
    M12GamepadMap back;
    ASSERT_EQ(M12_GamepadMap_Load(&back), 1);
    EXPECT_EQ(std::memcmp(&map, &back, sizeof map), 0);
    EXPECT_FALSE(gktest::file_exists(config_file("gamepad.toml.tmp")));

    // Numbers outside the button table are written as none. The secondary gets its own none
    // because it is not -1; an unset one is left off the line, as with use_stairs above.
    map.actions[4].primary = 99;
    map.actions[4].secondary = 42;
    ASSERT_EQ(M12_GamepadMap_Save(&map), 1);
    ASSERT_TRUE(gktest::read_file(config_file("gamepad.toml"), &text));
    EXPECT_NE(text.find("\nstrafe_left = none, none\n"), std::string::npos);
    ASSERT_EQ(M12_GamepadMap_Load(&back), 1);
    EXPECT_EQ(back.actions[4].primary, -1);
    EXPECT_EQ(back.actions[4].secondary, -1);
    EXPECT_EQ(M12_GamepadMap_Save(nullptr), 0);
}

TEST_F(GamepadFiles, FileLoadAppliesLinesAndAFailedSaveKeepsTheOldFile) {
    write_config("gamepad.toml", "[buttons]\r\naccept = east\r\n[axes]\r\nleft_y.inverted = 1\r\n");
    M12GamepadMap map;
    ASSERT_EQ(M12_GamepadMap_Load(&map), 1);
    // Actions 6 and 7 now both hold button 1, because loading does not resolve double bindings the
    // way remapping does.
    EXPECT_EQ(map.actions[6].primary, 1);
    EXPECT_EQ(map.axes[1].inverted, 1);
    EXPECT_EQ(map.actions[7].primary, 1);  // untouched default

    // A folder where the temporary file would go makes the write fail; the
    // old file must survive whole.
    std::string before;
    ASSERT_TRUE(gktest::read_file(config_file("gamepad.toml"), &before));
    ASSERT_EQ(mkdir(config_file("gamepad.toml.tmp").c_str(), 0700), 0);
    // Writing straight into gamepad.toml would bypass the blocked name, so this 0 also shows that
    // the save goes through the temporary file.
    EXPECT_EQ(M12_GamepadMap_Save(&map), 0);
    std::string after;
    ASSERT_TRUE(gktest::read_file(config_file("gamepad.toml"), &after));
    EXPECT_EQ(before, after);
}

TEST_F(GamepadFiles, ProfileNamesMustBeSafeFileNameCharacters) {
    M12GamepadMap map = defaults();
    const char *refused[] = {"../escape", "a b", "x/y", "dot.name", "tab\tname", "semi;colon",
                             "caf\xc3\xa9", "back\\slash"};
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        // The sense is the reverse of the other calls: nullptr means the name is fine, and a
        // non-null result means it is refused.
        EXPECT_NE(M12_GamepadProfile_NameProblem(name), nullptr);
        EXPECT_EQ(M12_GamepadProfile_Save(name, &map), M12_GAMEPAD_PROFILE_BAD_NAME);
        EXPECT_EQ(M12_GamepadProfile_Load(name, &map), M12_GAMEPAD_PROFILE_BAD_NAME);
        EXPECT_EQ(M12_GamepadProfile_Delete(name), M12_GAMEPAD_PROFILE_BAD_NAME);
    }
    // Nothing reached the disk, inside or outside the folder.
    EXPECT_FALSE(gktest::file_exists(config_dir()));
    EXPECT_FALSE(gktest::file_exists(gktest::home_dir() + "/.config/escape.toml"));

    // The limit is on the finished file name: gamepad- takes 8 characters and .toml takes 5, which
    // leaves 127 - 13 = 114. A longer name is refused, not cut, since a cut name could land on
    // another profile's file.
    const std::string longest(127 - 13, 'p');
    EXPECT_EQ(M12_GamepadProfile_NameProblem(longest.c_str()), nullptr);
    EXPECT_NE(M12_GamepadProfile_NameProblem((longest + "p").c_str()), nullptr);
    EXPECT_EQ(M12_GamepadProfile_Save((longest + "p").c_str(), &map),
              M12_GAMEPAD_PROFILE_BAD_NAME);
    EXPECT_EQ(M12_GamepadProfile_Save(longest.c_str(), &map), 1);
    EXPECT_TRUE(gktest::file_exists(config_file("gamepad-" + longest + ".toml")));

    EXPECT_EQ(M12_GamepadProfile_NameProblem("Pad_2-b"), nullptr);
    EXPECT_EQ(M12_GamepadProfile_Save("", &map), 0);
    EXPECT_EQ(M12_GamepadProfile_Save(nullptr, &map), 0);
    EXPECT_EQ(M12_GamepadProfile_Load(nullptr, &map), 0);
    EXPECT_EQ(M12_GamepadProfile_Delete(""), 0);
}

TEST_F(GamepadFiles, ProfilesSaveLoadListAndDelete) {
    M12GamepadMap map = defaults();
    map.actions[0].primary = 3;
    ASSERT_EQ(M12_GamepadProfile_Save("custom", &map), 1);
    map.actions[0].primary = 4;
    ASSERT_EQ(M12_GamepadProfile_Save("tk1", &map), 1);
    // Listing leaves this profile out, because it probes for known names rather than reading the
    // folder. The profile still loads by name.
    ASSERT_EQ(M12_GamepadProfile_Save("unlisted", &map), 1);
    EXPECT_EQ(M12_GamepadProfile_Save("tk2", nullptr), 0);

    M12GamepadMap back;
    ASSERT_EQ(M12_GamepadProfile_Load("custom", &back), 1);
    EXPECT_EQ(back.actions[0].primary, 3);
    ASSERT_EQ(M12_GamepadProfile_Load("unlisted", &back), 1);
    EXPECT_EQ(back.actions[0].primary, 4);

    char names[4][M12_GAMEPAD_PROFILE_SLOT_SIZE];
    ASSERT_EQ(M12_GamepadProfile_List(names, 4), 2);
    EXPECT_STREQ(names[0], "tk1");  // probe order, not save order
    EXPECT_STREQ(names[1], "custom");
    // The second argument is the room in names, and the result counts the names written, not the
    // profiles that exist.
    EXPECT_EQ(M12_GamepadProfile_List(names, 1), 1);
    EXPECT_STREQ(names[0], "tk1");
    EXPECT_EQ(M12_GamepadProfile_List(names, 0), 0);
    EXPECT_EQ(M12_GamepadProfile_List(nullptr, 4), 0);

    EXPECT_EQ(M12_GamepadProfile_Delete("tk1"), 1);
    EXPECT_EQ(M12_GamepadProfile_Delete("tk1"), 0);
    ASSERT_EQ(M12_GamepadProfile_List(names, 4), 1);
    EXPECT_STREQ(names[0], "custom");
    // The main file is not a profile.
    EXPECT_FALSE(gktest::file_exists(config_file("gamepad.toml")));
}

TEST(GamepadMap, NamesOfButtonsAxesAndRoles) {
    EXPECT_STREQ(M12_GamepadButton_Name(0), "A / Cross");
    EXPECT_STREQ(M12_GamepadButton_Name(9), "LB / L1");
    EXPECT_STREQ(M12_GamepadButton_Name(20), "Touchpad");
    EXPECT_STREQ(M12_GamepadButton_Name(-1), "None");
    EXPECT_STREQ(M12_GamepadButton_Name(21), "Unknown");
    EXPECT_STREQ(M12_GamepadButton_Name(-2), "Unknown");
    EXPECT_STREQ(M12_GamepadAxis_Name(5), "Right Trigger");
    EXPECT_STREQ(M12_GamepadAxis_Name(-1), "None");
    EXPECT_STREQ(M12_GamepadAxis_Name(6), "Unknown");
    EXPECT_STREQ(M12_AxisRole_Name(0), "Disabled");
    EXPECT_STREQ(M12_AxisRole_Name(3), "Look");
    EXPECT_STREQ(M12_AxisRole_Name(4), "Unknown");
    // These are the spellings used in config files, separate from the display names above.
    // Changing one would leave bindings in saved files unrecognised.
    EXPECT_STREQ(M12_GamepadButton_FileName(17), "left_paddle1");
    EXPECT_STREQ(M12_GamepadAxis_FileName(4), "left_trigger");
    EXPECT_STREQ(M12_GamepadAction_FileName(26), "quick_load");
    EXPECT_EQ(M12_GamepadAction_FileName(27), nullptr);
}

TEST(GamepadMap, RemappingMovesAButtonAndBackOrStartCancel) {
    M12GamepadMap map = defaults();
    M12GamepadRemap remap = {};
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, 0), 0);  // not active
    ASSERT_EQ(M12_GamepadRemap_Begin(&remap, 3, 0), 1);
    // Begin picked the primary of action 3, and the next button fills it. Button 0 moves there
    // from action 6, and the remap ends by itself.
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, 0), 1);
    EXPECT_EQ(map.actions[3].primary, 0);
    EXPECT_EQ(map.actions[6].primary, -1);  // its old owner lost it
    EXPECT_EQ(remap.active, 0);

    // The last argument picks the slot, 0 for primary and 1 for secondary. Button 13 is taken from
    // action 2 although it was a primary there.
    ASSERT_EQ(M12_GamepadRemap_Begin(&remap, 7, 1), 1);
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, 13), 1);
    EXPECT_EQ(map.actions[7].secondary, 13);
    EXPECT_EQ(map.actions[7].primary, 1);
    EXPECT_EQ(map.actions[2].primary, -1);

    // Buttons 4 and 6 cancel, so they cannot be assigned this way. Cancelling ends the remap and
    // leaves the map as it was.
    for (int cancel : {4, 6}) {
        const M12GamepadMap before = map;
        ASSERT_EQ(M12_GamepadRemap_Begin(&remap, 0, 0), 1);
        EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, cancel), 0);
        EXPECT_EQ(remap.active, 0);
        EXPECT_EQ(std::memcmp(&before, &map, sizeof map), 0);
    }
    ASSERT_EQ(M12_GamepadRemap_Begin(&remap, 0, 0), 1);
    M12_GamepadRemap_Cancel(&remap);
    EXPECT_EQ(remap.active, 0);

    // Bad slots and buttons never write outside the map.
    EXPECT_EQ(M12_GamepadRemap_Begin(&remap, 27, 0), 0);
    EXPECT_EQ(remap.active, 0);
    EXPECT_EQ(M12_GamepadRemap_Begin(&remap, -1, 0), 0);
    EXPECT_EQ(M12_GamepadRemap_Begin(&remap, 0, 2), 0);
    ASSERT_EQ(M12_GamepadRemap_Begin(&remap, 0, 0), 1);
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, 21), 0);
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, -1), 0);
    // Begin would refuse 500, so it is written into the struct directly. HandleButton cannot count
    // on Begin having checked the action.
    remap.action = 500;
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, &map, 2), 0);
    EXPECT_EQ(M12_GamepadRemap_HandleButton(nullptr, &map, 2), 0);
    EXPECT_EQ(M12_GamepadRemap_HandleButton(&remap, nullptr, 2), 0);
}

TEST(GamepadStatus, FollowsAVirtualGamepadThroughPlugAndUnplug) {
    M12GamepadStatus status = {};
    // The first update starts the gamepad subsystem itself, so status just has to be zeroed
    // beforehand. Started and connected are separate states, as the checks below show.
    M12_GamepadStatus_Update(&status);
    ASSERT_EQ(status.subsystem_started, 1) << PLAT_GetError();
    EXPECT_EQ(status.connected, 0);
    EXPECT_EQ(status.gamepad, nullptr);

    const int32_t id = PLAT_AttachVirtualGamepad("Status Pad");
    ASSERT_GT(id, 0);
    M12_GamepadStatus_Update(&status);
    EXPECT_EQ(status.connected, 1);
    EXPECT_EQ(status.instance_id, id);
    EXPECT_STREQ(status.name, "Status Pad");
    // Updates are repeated calls, so a pad that is still present must keep its handle; reopening
    // it would leave holders of the old pointer with a stale one.
    PLAT_Gamepad *opened = status.gamepad;
    M12_GamepadStatus_Update(&status);  // still there: same handle
    EXPECT_EQ(status.gamepad, opened);

    ASSERT_EQ(PLAT_DetachVirtualGamepad(id), 1);
    M12_GamepadStatus_Update(&status);
    EXPECT_EQ(status.connected, 0);
    EXPECT_EQ(status.gamepad, nullptr);
    EXPECT_EQ(status.instance_id, 0);
    EXPECT_STREQ(status.name, "");

    M12_GamepadStatus_Close(&status);
    // Close also shuts down the subsystem that Update started, which the PLAT_WasInit check
    // confirms.
    EXPECT_EQ(status.subsystem_started, 0);
    EXPECT_EQ(PLAT_WasInit(PLAT_INIT_GAMEPAD), 0u);
    M12_GamepadStatus_Update(nullptr);
    M12_GamepadStatus_Close(nullptr);
    PLAT_Quit();
}
