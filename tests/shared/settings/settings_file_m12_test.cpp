#include "shared/settings/settings_file_m12.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/settings/gamepad_map_m12.h"
#include "shared/settings/key_bindings_m11.h"
#include "support/test_support.h"
#include "shared/settings/touch_layout_m12.h"

namespace {

// Every line the reader gives, from memory and from a file holding the same
// bytes; the two must agree.
std::vector<std::string> lines_of(const std::string &bytes, size_t line_size) {
    std::vector<std::string> from_text;
    M12SettingsLines lines;
    m12_settings_lines_from_text(&lines, bytes.data(), bytes.size());
    std::vector<char> line(line_size);
    while (m12_settings_next_line(&lines, line.data(), line.size())) from_text.emplace_back(line.data());

    gktest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    EXPECT_TRUE(gktest::write_file(path, bytes));
    std::vector<std::string> from_file;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return from_text;
    m12_settings_lines_from_file(&lines, f);
    while (m12_settings_next_line(&lines, line.data(), line.size())) from_file.emplace_back(line.data());
    std::fclose(f);
    EXPECT_EQ(from_text, from_file) << bytes;
    return from_text;
}

}  // namespace

TEST(SettingsLines, SplitAtNewlinesWithTheTailOfALongLineDropped) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines want;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a = 1", {"a = 1"}},
        {"a = 1\nb = 2\n", {"a = 1", "b = 2"}},
        {"a\r\n\nb", {"a\r", "", "b"}},
        // 7 bytes a line: the rest of a longer line never becomes a line.
        {"abcdefghij = 1\nk = 2\n", {"abcdefg", "k = 2"}},
        {"abcdefg\nabcdefgh", {"abcdefg", "abcdefg"}},
    };
    for (const Case &c : cases) EXPECT_EQ(lines_of(c.bytes, 8), c.want) << c.bytes;
}

TEST(SettingsLines, TrimBlankAndSplitFollowTheFileRules) {
    char text[] = " \t key = value with spaces \r\n";
    char *line = m12_settings_trim(text);
    EXPECT_STREQ(line, "key = value with spaces");
    EXPECT_EQ(m12_settings_line_is_blank(line), 0);
    char *key = nullptr;
    char *value = nullptr;
    ASSERT_EQ(m12_settings_split(line, &key, &value), 1);
    EXPECT_STREQ(key, "key");
    EXPECT_STREQ(value, "value with spaces");

    char first_eq[] = "a = b = c";
    ASSERT_EQ(m12_settings_split(first_eq, &key, &value), 1);
    EXPECT_STREQ(key, "a");
    EXPECT_STREQ(value, "b = c");

    char no_eq[] = "just words";
    key = value = nullptr;
    EXPECT_EQ(m12_settings_split(no_eq, &key, &value), 0);
    EXPECT_EQ(key, nullptr);

    char spaces[] = " \t\r\n";
    EXPECT_EQ(m12_settings_line_is_blank(m12_settings_trim(spaces)), 1);
    char comment[] = "# a = 1";
    EXPECT_EQ(m12_settings_line_is_blank(comment), 1);
}

TEST(SettingsFiles, ReplaceByRenameAndReadBack) {
    gktest::TempDir dir;
    const std::string path = dir.file("settings.toml");
    ASSERT_TRUE(gktest::write_file(path, "old"));
    const std::string bytes("new\0bytes", 9);
    ASSERT_EQ(m12_settings_write_replace(path.c_str(), bytes.data(), bytes.size()), 1);
    EXPECT_FALSE(gktest::file_exists(path + ".tmp"));
    size_t size = 0;
    char *read = m12_settings_read_file(path.c_str(), "settings", 1u << 20, &size);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read, size), bytes);
    EXPECT_EQ(read[size], '\0');
    std::free(read);

    // A folder that is not there: nothing written, the old file untouched.
    const std::string missing = dir.file("no/such/settings.toml");
    EXPECT_EQ(m12_settings_write_replace(missing.c_str(), "x", 1), 0);
    EXPECT_EQ(m12_settings_read_file(missing.c_str(), "settings", 1u << 20, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(SettingsFiles, UserFilePathFallsBackToTheBareName) {
    char out[1024];
    ASSERT_EQ(m12_settings_user_file_path(out, sizeof out, "gamepad.toml"), 1);
    const std::string path = out;
    EXPECT_EQ(path.substr(path.size() - std::string("/gamepad.toml").size()), "/gamepad.toml");

    char tiny[8];
    EXPECT_EQ(m12_settings_user_file_path(tiny, sizeof tiny, "gamepad.toml"), 0);
    EXPECT_STREQ(tiny, "");
    char fits[16];
    EXPECT_EQ(m12_settings_user_file_path(fits, sizeof fits, "a.toml"), 1);
    EXPECT_STREQ(fits, "a.toml");
}

namespace {

std::string user_config_file(const char *name) {
    char dir[FSP_PATH_MAX];
    EXPECT_EQ(FSP_GetUserConfigDir(dir, sizeof dir), 1);
    EXPECT_EQ(FSP_CreateDirectoryRecursive(dir), 1);
    return std::string(dir) + "/" + name;
}

M12GamepadMap g_map;
M12TouchLayout g_layout;

// The per-user input files a player may edit by hand, each with its load
// into a fresh record, its save of that record, a text of settings with one
// line gone wrong, and whether the last load took that text's setting.
struct InputFile {
    const char *kind;
    std::string (*path)();
    int (*load)();
    int (*save)();
    const char *partial;
    bool (*took_partial)();
};

const InputFile kInputFiles[] = {
    {"gamepad map", [] { return user_config_file(M12_GAMEPAD_FILE_NAME); },
     [] { return M12_GamepadMap_Load(&g_map); }, [] { return M12_GamepadMap_Save(&g_map); },
     "[buttons]\naccept = east\n<<<<<<< mine\n", [] { return g_map.actions[M12_ACTION_ACCEPT].primary == 1; }},
    {"touch layout", [] { return user_config_file(M12_TOUCH_LAYOUT_FILE_NAME); },
     [] {
         M12_TouchLayout_SetDefaults(&g_layout);
         return M12_TouchLayout_Load(&g_layout);
     },
     [] { return M12_TouchLayout_Save(&g_layout); },
     "[layout]\npreset = \"Mine\"\n[[zone]]\naction = \"move_forward\"\nx = 5\nwidth: 80\n",
     [] { return g_layout.zone_count == 1 && g_layout.zones[0].x == 5; }},
    {"key bindings file", [] { return std::string(M11_Input_GetConfigPath()); },
     [] {
         M11_Input_SetDefaults();
         return M11_Input_Load();
     },
     [] { return M11_Input_Save(); }, "rest = 7\nnot a binding\n",
     [] { return M11_Input_GetScancode(M11_KEY_REST) == 7; }},
};

std::string read_text(const std::string &path) {
    std::string text;
    EXPECT_TRUE(gktest::read_file(path, &text)) << path;
    return text;
}

}  // namespace

// A damaged file, a hand edit gone wrong or another program's file in the
// place of an input file would be lost at the next save: it is kept aside
// and named, and whatever settings it held stay in force.
TEST(SettingsFiles, InputFileTextThatIsNotSettingsIsKeptAsideBeforeAnySave) {
    const struct {
        const char *name;
        std::string text;
        int line;
    } foreign[] = {
        {"binary bytes", std::string("PK\x03\x04\x00\x01\xff garbage\n\x00\x00", 18), 1},
        {"keys none of ours", "# mine\nwidth = 1000\nheight = 700\n", 1},
        {"text behind a NUL", std::string("\n\x00 the player's notes\n", 22), 2},
    };
    for (const InputFile &f : kInputFiles) {
        SCOPED_TRACE(f.kind);
        const std::string path = f.path();
        const std::string kept = path + ".unreadable";
        for (const auto &c : foreign) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(gktest::write_file(path, c.text));
            testing::internal::CaptureStderr();
            // Nothing of ours in it: read as no file, and none written.
            EXPECT_EQ(f.load(), 0);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(std::string("glimmerak: ") + f.kind + " " + path +
                                " has text that is not settings (line " + std::to_string(c.line) + "); kept as " +
                                kept + "\n"),
                      std::string::npos)
                << said;
            EXPECT_EQ(read_text(kept), c.text);
            EXPECT_FALSE(gktest::file_exists(path));
            gktest::remove_tree(kept);
        }

        // Settings with a broken line: what was read stays in force and is
        // written back whole, so the next load keeps it without a word.
        ASSERT_TRUE(gktest::write_file(path, f.partial));
        EXPECT_EQ(f.load(), 1);
        EXPECT_TRUE(f.took_partial());
        EXPECT_EQ(read_text(kept), f.partial);
        testing::internal::CaptureStderr();
        EXPECT_EQ(f.load(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(f.took_partial());
        EXPECT_FALSE(gktest::file_exists(kept + "-2"));
        gktest::remove_tree(kept);

        // Empty files and comments are no reason.
        for (const char *text : {"", "\n\n", "# only a comment\n"}) {
            ASSERT_TRUE(gktest::write_file(path, text));
            f.load();
            EXPECT_FALSE(gktest::file_exists(kept)) << text;
        }
        gktest::remove_tree(path);
    }
}

TEST(SettingsFiles, InputFileTextThatCannotBeKeptAsideIsNeverSavedOver) {
    for (const InputFile &f : kInputFiles) {
        SCOPED_TRACE(f.kind);
        const std::string path = f.path();
        // Every name a file could be kept under is taken.
        ASSERT_TRUE(gktest::write_file(path + ".unreadable", "kept"));
        for (int n = 2; n <= 99; ++n) ASSERT_TRUE(gktest::write_file(path + ".unreadable-" + std::to_string(n), "kept"));
        ASSERT_TRUE(gktest::write_file(path, "not settings\n"));
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.load(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = std::string("glimmerak: ") + f.kind + " " + path +
                                 " has text that is not settings (line 1) and could not be kept aside\n";
        EXPECT_EQ(gktest::count_of(said, line), 1) << said;
        EXPECT_EQ(f.save(), 0);
        EXPECT_EQ(read_text(path), "not settings\n");
        EXPECT_EQ(read_text(path + ".unreadable-99"), "kept");
        // Once the player has mended it, saving works again.
        ASSERT_TRUE(gktest::write_file(path, f.partial));
        gktest::remove_tree(path + ".unreadable");
        EXPECT_EQ(f.load(), 1);
        EXPECT_EQ(f.save(), 1);
        EXPECT_EQ(read_text(path + ".unreadable"), f.partial);
        gktest::remove_tree(path);
        gktest::remove_tree(path + ".unreadable");
        for (int n = 2; n <= 99; ++n) gktest::remove_tree(path + ".unreadable-" + std::to_string(n));
    }
}
