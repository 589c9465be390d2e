/*
 * Checks how the m11_v22 functions derive the manifest path, keep their flags and grade a
 * manifest's text. manifest() builds a valid document in which a test can replace the wall_shapes
 * entry or the head, and validate() writes a text to the fixture's folder and returns its grade.
 * Path and flags are kept by the tested module, so TearDown resets them for the next test.
 */
#include "tk1v2/tk1_v22_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tk1v2/tk1_v22_famg.h"
#include "support/test_support.h"

namespace {

const char kSlot[] =
    R"({"id": "x_01", "source_file": "x.png", "width": 64, "height": 48})";

// A manifest with the five required categories, each given as `slot`
// unless overridden.
std::string manifest(const std::string &wall = kSlot, const std::string &head =
                         R"("manifestVersion": "2.2", "packId": "fixture",)") {
    // creature_shapes is given as a bare object and the other categories as arrays, so the valid
    // case covers both forms. A replaced head must bring its own closing comma.
    return "{\n  " + head + "\n" +
           "  \"wall_shapes\": [" + wall + "],\n" +
           "  \"floor_shapes\": [" + kSlot + "],\n" +
           "  \"creature_shapes\": " + kSlot + ",\n" +
           "  \"ui_chrome\": [" + kSlot + "],\n" +
           "  \"champion_portraits\": [" + kSlot + "]\n}\n";
}

class Tk1V22Manifest : public ::testing::Test {
protected:
    void TearDown() override {
        m11_v22_set_manifest_path("");
        m11_v22_set_installed(0);
        m11_v22_set_epx_cache_warm(0);
    }
    // Uses EXPECT because ASSERT needs a function returning void; if the write fails, the grade is
    // still taken and returned.
    int validate(const std::string &text) {
        std::string path = dir_.file("modern_asset_manifest.json");
        EXPECT_TRUE(gktest::write_file(path, text));
        return m11_v22_validate_manifest(path.c_str());
    }
    gktest::TempDir dir_;
};

}  // namespace

TEST_F(Tk1V22Manifest, PathComesFromTheDataPathsModernFolder) {
    std::string data = dir_.path() + "/collection/tk1";
    mkdir((dir_.path() + "/collection").c_str(), 0777);
    mkdir(data.c_str(), 0777);
    EXPECT_EQ(m11_v22_set_manifest_path(data.c_str()), 1);
    const std::string folder = dir_.path() + "/assets/tk1/modern";
    EXPECT_EQ(std::string(m11_v22_get_manifest_path()), folder + "/modern_asset_manifest.json");
    EXPECT_EQ(std::string(m11_v22_get_modern_asset_root()), folder);
    // The finished-art gate looks at the same file.
    EXPECT_EQ(std::string(tk1_v22_famg_get_manifest_path()), m11_v22_get_manifest_path());

    EXPECT_EQ(m11_v22_set_manifest_path(""), 0);
    EXPECT_STREQ(m11_v22_get_manifest_path(), "");
    EXPECT_STREQ(m11_v22_get_modern_asset_root(), "");
    EXPECT_STREQ(tk1_v22_famg_get_manifest_path(), "");
    EXPECT_EQ(m11_v22_set_manifest_path(nullptr), 0);
    // A path of 2000 characters is refused with 0 and leaves the stored path empty, not cut short.
    EXPECT_EQ(m11_v22_set_manifest_path(std::string(2000, 'p').c_str()), 0);
    EXPECT_STREQ(m11_v22_get_manifest_path(), "");
}

TEST_F(Tk1V22Manifest, FlagsAreKeptAsGiven) {
    m11_v22_set_installed(1);
    // Any nonzero value is not kept as such: 7 reads back as 1.
    m11_v22_set_epx_cache_warm(7);
    EXPECT_EQ(m11_v22_get_installed(), 1);
    EXPECT_EQ(m11_v22_get_epx_cache_warm(), 1);
    m11_v22_set_installed(0);
    EXPECT_EQ(m11_v22_get_installed(), 0);
}

TEST_F(Tk1V22Manifest, ValidationGradesTheManifest) {
    struct Case {
        std::string text;
        // 1 means that the required categories hold complete entries, 0 that the document is
        // readable but falls short, -1 that it cannot be used, as with a missing or empty
        // manifestVersion, text around the outer object or an empty file.
        int result;
    } cases[] = {
        {manifest(), 1},
        {manifest(R"({"id": "w", "source_file": "w.png", "width": 0, "height": 48})"), 0},
        {manifest(R"({"id": "w", "source_file": "", "width": 4, "height": 48})"), 0},
        {manifest(R"({"id": "w", "width": 4, "height": 48})"), 0},
        {manifest(R"({"id": "w", "source_file": "w.png", "width": 4})"), 0},
        // The category's object is taken up to its first closing brace.
        {manifest(R"({"id": "w", "meta": {"a": 1}, "source_file": "w.png", "width": 4, "height": 4})"), 0},
        {manifest(R"({"id": "w", "source_file": "w.png", "width": 4, "height": 4, "pad": ")" +
                  std::string(1000, 'p') + "\"}"), 0},
        {"{\"manifestVersion\": \"1\", \"packId\": \"p\"}", 0},
        {manifest(kSlot, R"("packId": "fixture",)"), -1},
        {manifest(kSlot, R"("manifestVersion": "", "packId": "fixture",)"), -1},
        // A line break between the colon and the value hides it.
        {manifest(kSlot, "\"manifestVersion\":\n\"2.2\", \"packId\": \"fixture\","), -1},
        {manifest() + "trailing", -1},
        {"[" + manifest() + "]", -1},
        {"", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(validate(c.text), c.result) << c.text;
    EXPECT_EQ(m11_v22_validate_manifest(dir_.file("missing.json").c_str()), -1);
    EXPECT_EQ(m11_v22_validate_manifest(""), -1);
    EXPECT_EQ(m11_v22_validate_manifest(nullptr), -1);
}

TEST_F(Tk1V22Manifest, ManifestsAboveOneMebibyteCountAsMissing) {
    std::string text = manifest();
    // Exactly 1048576 bytes still pass and one more space gives -1, so the limit itself is
    // allowed. Trailing spaces, unlike other trailing text, do no harm.
    std::string exact = text + std::string(1048576 - text.size(), ' ');
    EXPECT_EQ(validate(exact), 1);
    EXPECT_EQ(validate(exact + " "), -1);
}
