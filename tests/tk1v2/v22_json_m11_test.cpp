/*
 * Checks a small JSON reader and the file and folder lookups that go with it.
 * m11_v22_json_document_is_object judges a whole text strictly in its structure, while the extract
 * and read functions only search for a quoted key and take what follows, so they accept text that
 * the first would refuse. The last test covers how the modern-art folder is chosen and kept
 * between asset_find_batch_begin and asset_find_batch_end.
 */
#include "tk1v2/v22_json_m11.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "shared/media/asset_find_md5.h"
#include "shared/core/fsp_paths.h"
#include "support/test_support.h"

TEST(V22Json, DocumentMustBeOneObjectOfTheAcceptedSubset) {
    // Structure is strict and numbers are loose: a trailing comma, a raw control character or a
    // second value after the object is refused, while .5, +1 and the overflowing 1e400 pass.
    struct Case {
        std::string text;
        int ok;
    } cases[] = {
        {"{}", 1},
        {"  \r\n\t{ }\n ", 1},
        {R"({"a": 1, "b": [1, -2.5e3, {"c": null}], "d": {"e": false}})", 1},
        {R"({"s": "esc \\ \" \/ \b \f \n \r \t \u00e9"})", 1},
        {R"({"a": truex})", 0},  // true, then an x where a comma belongs
        {R"({"a": [truex]})", 0},
        {R"({"a": tru})", 0},
        {R"({"a": .5, "b": +1, "c": 1e400})", 1},  // what the C conversion takes
        {R"({"a": 1,})", 0},
        {R"({"a" 1})", 0},
        {R"({a: 1})", 0},
        {R"({"a": "\x"})", 0},
        {R"({"a": "\u12G4"})", 0},
        {"{\"a\": \"tab\there\"}", 0},  // raw control character
        {R"({"a": "open)", 0},
        {"[1, 2]", 0},
        {"{} {}", 0},
        {"{}x", 0},
        {"", 0},
        {"   ", 0},
        {R"({"a": [1 2]})", 0},
        {R"({"a": [,]})", 0},
        {R"({"a": []})", 1},
        {R"({"a": -})", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m11_v22_json_document_is_object(c.text.c_str()), c.ok) << c.text;
    }
    EXPECT_EQ(m11_v22_json_document_is_object(nullptr), 0);
}

TEST(V22Json, NestingStopsAt64Levels) {
    auto nested = [](int levels) {
        // The document's object is level 1; each further level an array.
        const size_t arrays = (size_t)levels - 1;
        // For 64 levels this makes 63 arrays inside the object, the deepest nesting that is
        // accepted.
        return "{\"a\":" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "}";
    };
    EXPECT_EQ(m11_v22_json_document_is_object(nested(64).c_str()), 1);
    EXPECT_EQ(m11_v22_json_document_is_object(nested(65).c_str()), 0);
    // Deep enough to overflow a stack without the limit.
    EXPECT_EQ(m11_v22_json_document_is_object(nested(200000).c_str()), 0);
}

TEST(V22Json, ExtractIntNeedsANonZeroNumber) {
    // The key search does not validate: a doubled colon is skipped and 12px gives 12. A string, a
    // value on the next line and a number beyond int32_t all fail.
    struct Case {
        const char *text;
        int result;
        int32_t value;
    } cases[] = {
        {R"({"width": 64})", 1, 64},
        {R"({"width" : : 12})", 1, 12},
        {R"({"width": -7})", 1, -7},
        {R"({"width": 0})", 0, 0},
        {R"({"width": "64"})", 0, 0},
        {R"({"width":
64})", 0, 0},
        {R"({"height": 64})", 0, 0},
        {R"({"width": 99999999999})", 0, 0},
        {R"({"width": 12px})", 1, 12},
    };
    for (const Case &c : cases) {
        // Starting from 5 shows that a failure writes 0. A stored 0 is reported as a failure too,
        // so a caller cannot tell it from a missing key.
        int32_t v = 5;
        EXPECT_EQ(m11_v22_extract_int(c.text, "width", &v), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    int32_t v = 0;
    EXPECT_EQ(m11_v22_extract_int(nullptr, "width", &v), 0);
    EXPECT_EQ(m11_v22_extract_int("{}", "width", nullptr), 0);
}

TEST(V22Json, BoundedReadersStayInsideTheirRange) {
    const std::string text = R"({"id": "  padded id  ", "width": -3} {"id": "later"})";
    const char *b = text.c_str();
    // The range ends just after the first object, so the second "id" and its value lie outside it.
    const char *first_end = b + text.find('}') + 1;
    char out[64];
    EXPECT_EQ(m11_v22_read_string_after_key(b, first_end, "id", out, sizeof out), 1);
    EXPECT_STREQ(out, "padded id");
    char small[4];
    EXPECT_EQ(m11_v22_read_string_after_key(b, first_end, "id", small, sizeof small), 1);
    // Four bytes hold three characters and the terminator.
    EXPECT_STREQ(small, "pad");  // trimmed first, then cut
    int32_t w = 9;
    EXPECT_EQ(m11_v22_read_int_after_key(b, first_end, "width", &w), 1);
    // The bounded reader succeeds with 0 here, where m11_v22_extract_int would return the negative
    // number itself.
    EXPECT_EQ(w, 0);  // negative reads as 0
    // A key counts only when it lies wholly inside the range.
    const char *second = b + text.find("{\"id\": \"later");
    // The end is exclusive. The key with its quotes takes four characters, from second + 1 up to
    // second + 5; one less cuts off the closing quote.
    EXPECT_NE(m11_v22_find_quoted_key(second + 1, second + 5, "id"), nullptr);
    EXPECT_EQ(m11_v22_find_quoted_key(second + 1, second + 4, "id"), nullptr);
    EXPECT_EQ(m11_v22_read_string_after_key(b, b + 4, "id", out, sizeof out), 0);
    EXPECT_EQ(m11_v22_read_string_after_key(b, first_end, "id", out, 0), 0);
    EXPECT_EQ(m11_v22_read_int_after_key(b, first_end, "height", &w), 0);
}

TEST(V22Json, WholeFileReadRefusesOversizeAndFolders) {
    gktest::TempDir dir;
    std::string path = dir.file("m.json");
    ASSERT_TRUE(gktest::write_file(path, std::string(100, 'x')));
    size_t n = 0;
    // The limit is inclusive and leaves out the terminator, so 100 bytes pass a limit of 100 and
    // the text ends with a zero at index 100. The caller frees the buffer.
    char *text = m11_v22_read_text_file(path.c_str(), 100, &n);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(text[100], '\0');
    free(text);
    EXPECT_EQ(m11_v22_read_text_file(path.c_str(), 99, &n), nullptr);
    // A refusal also resets the size, so the 100 from the call before does not linger.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(m11_v22_read_text_file(dir.path().c_str(), 1000, &n), nullptr);
    EXPECT_EQ(m11_v22_read_text_file(dir.file("none").c_str(), 1000, &n), nullptr);
    EXPECT_EQ(m11_v22_file_opens(path.c_str()), 1);
    EXPECT_EQ(m11_v22_file_opens(dir.path().c_str()), 0);
    EXPECT_EQ(m11_v22_file_opens(""), 0);
}

// A scan's refreshes ask for the modern-art folder again and again: the
// answer is kept for the scan alone, so a manifest added while it runs is
// seen by the next scan, and outside a scan every ask goes to the system.
TEST(V22Json, ModernArtFolderIsKeptForOneScanOnly) {
    gktest::TempDir tmp;
    char real_tmp[FSP_PATH_MAX];
    // The temporary folder's own path may contain a link. Resolving it first keeps the expected
    // paths below comparable with resolved ones.
    ASSERT_NE(::realpath(tmp.path().c_str(), real_tmp), nullptr);
    const std::string base = real_tmp;
    gktest::ScopedEnv originals("GLIMMERAK_ORIGINALS_DIR", nullptr);
    ASSERT_EQ(FSP_CreateDirectoryRecursive((base + "/real/one/two/data").c_str()), 1);
    ASSERT_EQ(FSP_CreateDirectoryRecursive((base + "/links").c_str()), 1);
    // Two levels up from the link's text is base, but two levels up from its target is
    // base/real/one. The two readings therefore lead to different asset folders, and the test can
    // tell which was chosen.
    const std::string link = base + "/links/data";
    ASSERT_EQ(::symlink((base + "/real/one/two/data").c_str(), link.c_str()), 0);
    const std::string by_text = base + "/assets/tk1/modern";
    const std::string by_real = base + "/real/one/assets/tk1/modern";
    auto folder = [&](const char *game) {
        char out[FSP_PATH_MAX] = "junk";
        EXPECT_EQ(m11_v22_modern_asset_dir(out, sizeof out, link.c_str(), game), 1);
        return std::string(out);
    };

    asset_find_batch_begin(0);
    // Neither folder has a manifest yet, so the path as written wins.
    EXPECT_EQ(folder("tk1"), by_text);
    // The resolved path's candidate gains a manifest during the scan.
    ASSERT_EQ(FSP_CreateDirectoryRecursive(by_real.c_str()), 1);
    ASSERT_TRUE(gktest::write_file(by_real + "/modern_asset_manifest.json", "{}"));
    EXPECT_EQ(folder("tk1"), by_text);
    char manifest[FSP_PATH_MAX];
    // The manifest path is built on the kept folder as well, so both answers agree within one
    // scan.
    ASSERT_EQ(m11_v22_manifest_path_for_game(manifest, sizeof manifest, link.c_str(), "tk1"), 1);
    EXPECT_EQ(std::string(manifest), by_text + "/modern_asset_manifest.json");
    char small[8] = "junk";
    // A kept answer must still fit the caller's buffer; eight bytes are too few.
    EXPECT_EQ(m11_v22_modern_asset_dir(small, sizeof small, link.c_str(), "tk1"), 0);
    // Another question is its own.
    EXPECT_EQ(folder("rqz"), base + "/assets/rqz/modern");
    asset_find_batch_end(0);

    // With the scan over, the folder holding a manifest is found and preferred.
    EXPECT_EQ(folder("tk1"), by_real);
    asset_find_batch_begin(0);
    EXPECT_EQ(folder("tk1"), by_real);
    asset_find_batch_end(0);
}
