/*
 * Checks the accessibility manifest, a JSON file that describes the elements on screen. A test
 * picks an output folder, switches the module on, begins a frame, adds elements and flushes; the
 * flush returns 1 when the file was written and 0 when it was not. The switch, folder and element
 * list are shared by the whole process, so the fixture shuts the module down after each test. The
 * remaining tests cover text escaping, the length limits and failed writes.
 */
#include "shared/video/gk_accessibility.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"

namespace {

using gktest::TempDir;

// The marker text keeps a file that cannot be read apart from one that is empty, and makes the
// comparison fail with a readable message.
std::string read_text(const std::string &path) {
    std::string text;
    if (!gktest::read_file(path, &text)) return "<missing>";
    return text;
}

// Every test starts switched off, with the default folder.
class Accessibility : public ::testing::Test {
protected:
    // Clean-up runs only afterwards, so the first test relies on the module's own starting state.
    void TearDown() override {
        gk_ax_shutdown();
        gk_ax_set_output_dir(nullptr);
    }
};

TEST_F(Accessibility, OneViewportElementWritesTheExactLine) {
    TempDir dir;
    gk_ax_set_output_dir(dir.path().c_str());
    gk_ax_set_enabled(1);
    gk_ax_begin_frame(320, 200, "gameplay");
    const GkAxElement viewport = {"VIEWPORT", "Dungeon View", GK_AX_REGION, 0, 33, 224, 136, 1, nullptr};
    // While the module is on, adding hands back the pointer it was given. The element's null value
    // must appear in the file as a bare null, not as an empty string.
    EXPECT_EQ(gk_ax_add_element(&viewport), &viewport);
    ASSERT_EQ(gk_ax_flush(), 1);
    EXPECT_EQ(read_text(dir.file("accessibility.json")),
              "{\"version\":1, \"app\":\"glimmerak\", \"gameState\":\"gameplay\", "
              "\"framebuffer\":{\"width\":320,\"height\":200}, \"elements\":[{\"id\":\"VIEWPORT\","
              "\"type\":\"region\",\"label\":\"Dungeon View\",\"bounds\":{\"x\":0,\"y\":33,\"w\":224,"
              "\"h\":136},\"enabled\":true, \"value\":null}]}\n");
}

TEST_F(Accessibility, SwitchedOffWritesNothing) {
    // HOME points to a folder that does not exist, so even creating the default folder would be
    // noticed at the end.
    gktest::ScopedEnv home("HOME", (gktest::home_dir() + "/off").c_str());
    gk_ax_begin_frame(320, 200, "gameplay");
    const GkAxElement e = {"A", "B", 0, 0, 0, 1, 1, 1, nullptr};
    gk_ax_add_element(&e);
    // The element was dropped on arrival, not merely left out of the file.
    EXPECT_EQ(gk_ax_element_count(), 0);
    EXPECT_EQ(gk_ax_flush(), 0);
    EXPECT_FALSE(gktest::file_exists(gktest::home_dir() + "/off"));
}

TEST_F(Accessibility, EscapesAndTypeNames) {
    struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"say \"hi\"\nnow", "say \\\"hi\\\"\\nnow"},
        {"a\tb\x01" "c\\", "a\\tb\\u0001c\\\\"},
        {"\b\f\r\x1f", "\\b\\f\\r\\u001f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {nullptr, ""},
    };
    for (const auto &k : cases) EXPECT_STREQ(gk_ax_json_escape(k.in), k.out);
    EXPECT_STREQ(gk_ax_type_name(18), "museum_bullet");
    EXPECT_STREQ(gk_ax_type_name(19), "unknown");
    EXPECT_STREQ(gk_ax_type_name(-1), "unknown");
}

TEST_F(Accessibility, EscapeNeverCutsAnEscapeOrACharacter) {
    // 509 plain bytes leave one byte: neither \" nor a two-byte character fits.
    for (const std::string tail : {"\"", "\xc3\xa9", "\x01"}) {
        // The trailing z characters would fit in the byte left over, but the text must end at the
        // first piece that does not fit, not skip it and go on.
        const std::string text = std::string(509, 'a') + tail + "zzz";
        EXPECT_EQ(std::string(gk_ax_json_escape(text.c_str())), std::string(509, 'a'));
    }
    // 508 plain bytes and a two-byte escape come to 510, the most the result can hold.
    const std::string exact = std::string(508, 'a') + "\"";
    EXPECT_EQ(std::string(gk_ax_json_escape(exact.c_str())), std::string(508, 'a') + "\\\"");
}

TEST_F(Accessibility, LongLabelStillGivesValidJson) {
    TempDir dir;
    gk_ax_set_output_dir(dir.path().c_str());
    gk_ax_set_enabled(1);
    std::string label;
    // The 100 two-byte letters and 100 quotes, with 300 more quotes below, make 600 bytes, or 1000
    // once escaped. Every text field therefore has to be shortened.
    for (int i = 0; i < 200; ++i) label += (i % 2) ? "\"" : "\xc3\xa9";
    label += std::string(300, '"');
    gk_ax_begin_frame(320, 200, label.c_str());
    const GkAxElement e = {label.c_str(), label.c_str(), 7, 1, 2, 3, 4, 0, label.c_str()};
    gk_ax_add_element(&e);
    ASSERT_EQ(gk_ax_flush(), 1);
    // A real JSON parser is the judge here, since a cut in the wrong place would break the quoting
    // of everything after it. The test needs python3 on the path.
    gktest::RunResult r =
        gktest::run_program({"python3", "-m", "json.tool", dir.file("accessibility.json")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(Accessibility, ListHoldsAtMost128Elements) {
    TempDir dir;
    gk_ax_set_output_dir(dir.path().c_str());
    gk_ax_set_enabled(1);
    gk_ax_begin_frame(320, 200, nullptr);
    // The strings live outside the loop so that the pointers in the elements stay valid until the
    // flush.
    std::string ids[129];
    for (int i = 0; i < 129; ++i) {
        ids[i] = "E" + std::to_string(i);
        const GkAxElement e = {ids[i].c_str(), "x", 0, 0, 0, 1, 1, 1, "v"};
        gk_ax_add_element(&e);
    }
    // The 129th element is dropped without disturbing the rest: E127 is the last one written.
    EXPECT_EQ(gk_ax_element_count(), 128);
    ASSERT_EQ(gk_ax_flush(), 1);
    const std::string text = read_text(dir.file("accessibility.json"));
    EXPECT_NE(text.find("\"E127\""), std::string::npos);
    EXPECT_EQ(text.find("\"E128\""), std::string::npos);
    // A null game state is written as an empty string, unlike a null element value.
    EXPECT_NE(text.find("\"gameState\":\"\""), std::string::npos);
}

TEST_F(Accessibility, FolderLengthLimits) {
    const std::string base = gktest::home_dir() + "/";
    // Padding brings the path to exactly 221 bytes. The test's home folder must be shorter than
    // that, because the subtraction is unsigned and would wrap around.
    const std::string home221 = base + std::string(221 - base.size(), 'h');
    {
        gktest::ScopedEnv home("HOME", home221.c_str());
        gk_ax_set_enabled(1);
        EXPECT_EQ(std::string(gk_ax_get_output_path()), home221 + "/.glimmerak/accessibility.json");
        EXPECT_EQ(home221.size() + std::string("/.glimmerak").size(), 232u);
    }
    const std::string home240 = base + std::string(240 - base.size(), 'h');
    {
        gktest::ScopedEnv home("HOME", home240.c_str());
        gk_ax_set_enabled(1);
        // 240 + 11 = 251 bytes is over the folder limit of 232. The path is left empty, not cut
        // short, and the flush then fails.
        EXPECT_STREQ(gk_ax_get_output_path(), "");
        EXPECT_EQ(gk_ax_flush(), 0);
    }
    gk_ax_set_output_dir(std::string(233, 'd').c_str());
    EXPECT_STREQ(gk_ax_get_output_path(), "");
    gk_ax_set_output_dir(std::string(232, 'd').c_str());
    // 19 is the length of "/accessibility.json", so the longest full path is 251 bytes.
    EXPECT_EQ(std::string(gk_ax_get_output_path()).size(), 232u + 19u);
}

TEST_F(Accessibility, FailedFlushKeepsTheLastManifest) {
    TempDir dir;
    gk_ax_set_output_dir(dir.path().c_str());
    gk_ax_set_enabled(1);
    gk_ax_begin_frame(320, 200, "first");
    ASSERT_EQ(gk_ax_flush(), 1);
    // The folder named by the manifest path is now a folder: the rename
    // fails after a complete write and the temporary file must go.
    const std::string manifest = dir.file("accessibility.json");
    // The text is read before the second flush, so the last check compares the whole manifest and
    // not just its presence.
    const std::string before = read_text(manifest);
    gk_ax_set_output_dir(dir.file("accessibility.json").c_str());
    gk_ax_begin_frame(320, 200, "second");
    EXPECT_EQ(gk_ax_flush(), 0);
    EXPECT_EQ(read_text(manifest), before);
}

}  // namespace
