#include "settings_file_m12.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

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
