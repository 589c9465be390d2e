/*
 * Checks how the art manifest is located, validated and searched for provenance records. The path
 * given to either setter is held by the library and shared with the slot gate; provenance lookups
 * read the file at that path, whereas validation is handed a path of its own. Tests therefore
 * write a text, set the path and only then look up records. The manifest is read as text, partly
 * line by line, so line breaks in the strings below are part of what is tested. TearDown clears
 * the shared path for the next test.
 */
#include "tk1v2/rqz_v22_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tk1v2/rqz_v22_famg.h"
#include "support/test_support.h"

namespace {

// Has 64 hex digits in both cases; upper case is accepted and comes back unchanged. The bad hashes
// further down are cut from it.
const std::string kHash = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";

class RqzV22Manifest : public ::testing::Test {
protected:
    void TearDown() override { rqz_v22_set_manifest_file_path(""); }
    // Every call overwrites the same file, so an earlier path now leads to the new text. EXPECT is
    // used because the ASSERT macros return without a value and do not compile in a function that
    // returns a string.
    std::string write(const std::string &text) {
        std::string path = dir_.file("modern_asset_manifest.json");
        EXPECT_TRUE(gktest::write_file(path, text));
        return path;
    }
    gktest::TempDir dir_;
};

// The comma at the end stays even where this is the last entry of a list. Strict JSON forbids
// that, but the line-based validation accepts it.
const char kEntry[] = R"({"id": "a_01", "source_file": "a.png", "width": 32, "height": 32},)";

// Lists the five categories that validation wants. Only the floor entry can be replaced, so a
// failing case has a single cause. The bracket on its own line and the space before a colon are
// layouts that must pass too.
std::string categories(const std::string &floor_entry = kEntry) {
    return "{\n"
           "  \"wall_shapes\": [\n    " + std::string(kEntry) + "\n  ],\n"
           "  \"floor_shapes\": [\n    " + floor_entry + "\n  ],\n"
           "  \"creature_shapes\": [\n    " + kEntry + "\n  ],\n"
           "  \"ui_chrome\":\n  [\n    " + kEntry + "\n  ],\n"
           "  \"champion_portraits\" : [\n    " + kEntry + "\n  ]\n}\n";
}

// Index and dimensions are passed as ready-made text so that tests can write bad values or odd
// line breaks. dims has to bring its own line ends.
std::string provenance_object(const std::string &id, const std::string &category,
                              const std::string &index, const std::string &hash,
                              const std::string &dims) {
    return "    \"" + id + "\": {\n"
           "      \"id\": \"" + id + "\",\n"
           "      \"category\": \"" + category + "\",\n"
           "      \"sourceGraphicIndex\": " + index + ",\n"
           "      \"sourceRecordSha256\": \"" + hash + "\",\n" + dims +
           "    },\n";
}

const char kDims[] =
    "      \"sourceDimensions\": [48, 32],\n"
    "      \"outputDimensions\": [480, 320]\n";

}  // namespace

TEST_F(RqzV22Manifest, SettersPassThePathToTheGate) {
    std::string data = dir_.path() + "/lib/rqz";
    mkdir((dir_.path() + "/lib").c_str(), 0777);
    mkdir(data.c_str(), 0777);
    // The data directory <root>/lib/rqz is turned into a path below <root>/assets. Nothing exists
    // there in this test, so the setter does not depend on the file being present.
    EXPECT_EQ(rqz_v22_set_manifest_path(data.c_str()), 1);
    EXPECT_EQ(std::string(rqz_v22_get_manifest_path()),
              dir_.path() + "/assets/rqz/modern/modern_asset_manifest.json");
    EXPECT_STREQ(rqz_v22_famg_get_manifest_path(), rqz_v22_get_manifest_path());
    EXPECT_EQ(rqz_v22_set_manifest_file_path("/unpacked/modern_asset_manifest.json"), 1);
    EXPECT_STREQ(rqz_v22_famg_get_manifest_path(), "/unpacked/modern_asset_manifest.json");
    // A path of 1024 characters is refused, and the refusal also clears the previous path, for the
    // gate as well, instead of leaving the old one in force.
    EXPECT_EQ(rqz_v22_set_manifest_file_path(std::string(1024, 'p').c_str()), 0);
    EXPECT_STREQ(rqz_v22_get_manifest_path(), "");
    EXPECT_STREQ(rqz_v22_famg_get_manifest_path(), "");
    EXPECT_EQ(rqz_v22_set_manifest_path(""), 0);
    EXPECT_EQ(rqz_v22_modern_assets_available(), 0);

    rqz_v22_set_installed(1);
    rqz_v22_set_epx_cache_warm(1);
    EXPECT_EQ(rqz_v22_get_installed(), 1);
    EXPECT_EQ(rqz_v22_get_epx_cache_warm(), 1);
    // Both flags outlive the test and TearDown only clears the path, so they are put back here.
    rqz_v22_set_installed(0);
    rqz_v22_set_epx_cache_warm(0);
}

TEST_F(RqzV22Manifest, LineBasedValidation) {
    // The result has three values: 1 for a valid manifest, 0 when categories are found but one is
    // absent or its first entry is bad, and -1 when there is no known category or no readable
    // file.
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {categories(), 1},
        {categories(R"({"id": "f", "source_file": "f.png", "width": 0, "height": 32},)"), 0},
        {categories(R"({"id": "f", "width": 32, "height": 32},)"), 0},
        // Only the first entry line after the category counts.
        {categories("\"note\",\n    " + std::string(kEntry)), 0},
        {"{\n  \"wall_shapes\": [\n    " + std::string(kEntry) + "\n  ]\n}\n", 0},
        // The category's brackets closed before any entry line.
        {"{\n  \"wall_shapes\": [],\n  \"x\": \"" + std::string(kEntry) + "\"\n}\n", 0},
        {"{\n  \"slots\": []\n}\n", -1},
        {"", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(rqz_v22_validate_manifest(write(c.text).c_str()), c.result) << c.text;
    EXPECT_EQ(rqz_v22_validate_manifest(dir_.file("missing").c_str()), -1);
    EXPECT_EQ(rqz_v22_validate_manifest(nullptr), -1);
}

TEST_F(RqzV22Manifest, RouteProvenanceRecords) {
    const std::string split_dims =
        "      \"sourceDimensions\": [\n        48,\n        32\n      ],\n"
        "      \"outputDimensions\": [480,\n 320]\n";
    // Six records share one id. For wall_shapes the first four drop out: index 0, a hash of 63
    // digits, a hash ending in g, and another category. The fifth is the first to meet every
    // condition, and the sixth, equally good, shows that the search stops there.
    std::string text = "{\n  \"routeProvenance\": {\n" +
                       provenance_object("w_01", "wall_shapes", "0", kHash, kDims) +  // index 0
                       provenance_object("w_01", "wall_shapes", "3", kHash.substr(1), kDims) +
                       provenance_object("w_01", "wall_shapes", "3", kHash.substr(1) + "g", kDims) +
                       provenance_object("w_01", "floor_shapes", "4", kHash, kDims) +
                       provenance_object("w_01", "wall_shapes", "5", kHash, split_dims) +
                       provenance_object("w_01", "wall_shapes", "6", kHash, kDims) +
                       "    \"end\": {}\n  }\n}\n";
    ASSERT_EQ(rqz_v22_set_manifest_file_path(write(text).c_str()), 1);
    RqzV22RouteProvenance r;
    ASSERT_EQ(rqz_v22_get_route_provenance("wall_shapes", "w_01", &r), 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.source_graphic_index, 5);
    EXPECT_EQ(r.source_width, 48);
    EXPECT_EQ(r.source_height, 32);
    EXPECT_EQ(r.output_width, 480);
    EXPECT_EQ(r.output_height, 320);
    EXPECT_EQ(std::string(r.source_record_sha256), kHash);
    EXPECT_STREQ(r.category, "wall_shapes");

    // The category is part of the key: the same id now leads to the fourth record.
    ASSERT_EQ(rqz_v22_get_route_provenance("floor_shapes", "w_01", &r), 1);
    EXPECT_EQ(r.source_graphic_index, 4);
    EXPECT_EQ(rqz_v22_get_route_provenance("creature_shapes", "w_01", &r), 0);
    // r still held the record from the lookup before, so a failed lookup must reset found, or a
    // caller would take the old data for a hit.
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(rqz_v22_get_route_provenance("wall_shapes", "w_02", &r), 0);
    EXPECT_EQ(rqz_v22_get_route_provenance(nullptr, "w_01", &r), 0);

    // Records before the section do not count.
    std::string outside = "{\n" + provenance_object("w_01", "wall_shapes", "3", kHash, kDims) +
                          "  \"routeProvenance\": {\n  }\n}\n";
    ASSERT_EQ(rqz_v22_set_manifest_file_path(write(outside).c_str()), 1);
    EXPECT_EQ(rqz_v22_get_route_provenance("wall_shapes", "w_01", &r), 0);
}

// Both numbers must be positive, separated by a comma and within 32 bits: 99999999999 is refused,
// not wrapped.
TEST_F(RqzV22Manifest, IntPairs) {
    struct Case {
        const char *text;
        int result;
        int32_t a, b;
    } cases[] = {
        {R"({"d": [64, 48]})", 1, 64, 48},
        {R"({"d": [ 64 , 48 ]})", 1, 64, 48},
        {R"({"d": "x", "e": [3, 4]})", 1, 3, 4},  // the next bracket anywhere after the key
        {R"({"d": [0, 48]})", 0, 0, 0},
        {R"({"d": [64, -1]})", 0, 0, 0},
        {R"({"d": [64]})", 0, 0, 0},
        {R"({"d": [64; 48]})", 0, 0, 0},
        {R"({"d": [99999999999, 2]})", 0, 0, 0},
        {R"({"e": [1, 2]})", 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from 7 shows that a failure writes 0 to both outputs. With [64, -1] the valid
        // 64 is not handed out either.
        int32_t a = 7, b = 7;
        EXPECT_EQ(rqz_v22_extract_int_pair(c.text, "d", &a, &b), c.result) << c.text;
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
    }
    EXPECT_NE(std::string(rqz_v22_source_evidence()).find("routeProvenance"), std::string::npos);
}
