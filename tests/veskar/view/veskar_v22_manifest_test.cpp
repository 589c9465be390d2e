// Title D's modern shapes manifest: the provenance check, the validator's
// section rules, availability, the shape-source fall-backs and the shape
// lookup, each over small manifests written for the case.
#include "veskar/view/veskar_v22_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// The fields share one line and the closing brace stands on the next. The layout matters, because
// the manifest code works by lines and treats the same entry differently when it is spread out or
// closed at once.
std::string entry(const char *id, int w = 32, int h = 32) {
    return std::string("    { \"id\": \"") + id + "\", \"source_file\": \"" + id +
           ".png\", \"width\": " + std::to_string(w) + ", \"height\": " + std::to_string(h) +
           ",\n    }\n";
}

// The key and its opening bracket share a line, which the replacements in the tests below search
// for. The trailing commas would stop a strict JSON parser, but the validator accepts them.
std::string category(const char *key, const std::string &entries) {
    return std::string("  \"") + key + "\": [\n" + entries + "  ],\n";
}

// The order matters: manifest(n) makes the first n valid, so manifest(3) leaves intact just the
// wall, floor and creature categories that availability asks for.
const char *const kFive[5] = {"wall_shapes", "floor_shapes", "creature_shapes", "ui_chrome",
                              "champion_portraits"};

// All five categories are written whatever the count; the ones past valid_categories are present
// but broken. manifest(4) therefore spoils only champion_portraits.
std::string manifest(int valid_categories, const char *provenance = "authenticated_track02") {
    std::string text = std::string("{\n  \"source_provenance\": \"") + provenance + "\",\n";
    for (int i = 0; i < 5; ++i) {
        // An invalid category: its first entry has no height.
        text += category(kFive[i], i < valid_categories ? entry("s1") : entry("s1", 32, 0));
    }
    return text + "}\n";
}

// The manifest path, the installed flag and the cache flag are process-wide, so TearDown resets
// all three to keep one test's settings from reaching the next.
class VeskarV22Manifest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.path() + "/games/veskar";
        modern = dir.path() + "/assets/veskar/modern";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(modern);
        ASSERT_EQ(veskar_v22_set_manifest_path(data.c_str()), 1);
        // The manifest path is derived from the data folder: games/veskar under a root leads to
        // assets/veskar/modern under the same root. Later tests write to whatever path the getter
        // returns.
        ASSERT_EQ(std::string(veskar_v22_get_manifest_path()),
                  modern + "/modern_asset_manifest.json");
    }
    void TearDown() override {
        veskar_v22_set_manifest_path(nullptr);
        veskar_v22_set_installed(0);
        veskar_v22_set_epx_cache_warm(0);
    }
    std::string write(const std::string &text) {
        const std::string path = veskar_v22_get_manifest_path();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the path.
        EXPECT_TRUE(gktest::write_file(path, text));
        return path;
    }

    gktest::TempDir dir;
    std::string data, modern;
};

TEST_F(VeskarV22Manifest, ProvenanceMustBeExactlyTheAuthenticatedText) {
    // The cases rule out prefix matches in both directions, a value whose closing quote is
    // missing, and a key that only ends like the right one.
    struct Case {
        const char *text;
        int result;
    } cases[] = {
        {R"({"source_provenance":"authenticated_track02"})", 1},
        {R"({"source_provenance":   "authenticated_track02" })", 1},
        {R"({"source_provenance": "authenticated_track02_extra"})", 0},
        {R"({"source_provenance": "authenticated_track0"})", 0},
        {R"({"source_provenance": "authenticated_track02)", 0},
        {R"({"provenance": "authenticated_track02"})", 0},
    };
    for (const Case &c : cases) {
        const std::string path = write(c.text);
        EXPECT_EQ(veskar_v22_manifest_has_authenticated_source(path.c_str()), c.result) << c.text;
    }
    // A file filling the whole read is too long, however it begins.
    std::string big = R"({"source_provenance": "authenticated_track02"})";
    // The blanks go after the closing brace, so the content stays the same and only the length
    // decides: 65,534 bytes pass and 65,535 do not.
    big.resize(65534, ' ');
    EXPECT_EQ(veskar_v22_manifest_has_authenticated_source(write(big).c_str()), 1);
    big.resize(65535, ' ');
    EXPECT_EQ(veskar_v22_manifest_has_authenticated_source(write(big).c_str()), 0);
    EXPECT_EQ(veskar_v22_manifest_has_authenticated_source(write("").c_str()), 0);
    EXPECT_EQ(veskar_v22_manifest_has_authenticated_source(nullptr), 0);
}

TEST_F(VeskarV22Manifest, ValidatorCountsFiveValidSections) {
    // There are three answers: 1 for five valid categories with the right provenance, 0 when
    // categories exist but something in them or the provenance is wrong, and -1 when no category
    // is found or the file cannot be read.
    EXPECT_EQ(veskar_v22_validate_manifest(write(manifest(5)).c_str()), 1);
    EXPECT_EQ(veskar_v22_validate_manifest(write(manifest(4)).c_str()), 0);
    EXPECT_EQ(veskar_v22_validate_manifest(write(manifest(5, "unknown")).c_str()), 0);
    EXPECT_EQ(veskar_v22_validate_manifest(
                  write("{\n  \"source_provenance\": \"authenticated_track02\"\n}\n").c_str()),
              -1);
    EXPECT_EQ(veskar_v22_validate_manifest((modern + "/absent.json").c_str()), -1);
    EXPECT_EQ(veskar_v22_validate_manifest(""), -1);

    // An empty category closed on the next line is valid; its entries
    // spread over several lines are not.
    std::string text = manifest(4);
    // Rebuilds exactly the text manifest(4) wrote for its broken category. It has to stay in step
    // with manifest(), since a failed find would make replace throw.
    const std::string last = category("champion_portraits", entry("s1", 32, 0));
    std::string empty = text;
    empty.replace(empty.find(last), last.size(), "  \"champion_portraits\": [\n  ]\n");
    EXPECT_EQ(veskar_v22_validate_manifest(write(empty).c_str()), 1);
    std::string spread = text;
    spread.replace(spread.find(last), last.size(),
                   "  \"champion_portraits\": [\n    { \"id\": \"p\",\n      \"source_file\": "
                   "\"p.png\", \"width\": 8, \"height\": 8 }\n  ]\n");
    EXPECT_EQ(veskar_v22_validate_manifest(write(spread).c_str()), 0);
    // An empty array on the key line: whatever line follows is taken as the
    // category's first entry, and fails.
    std::string inline_empty = manifest(5);
    // 17 is the length of the replaced text, line break included. The old wall entries end up
    // under "spare", and the line that opens "spare" is what gets taken as the first wall entry.
    inline_empty.replace(inline_empty.find("\"wall_shapes\": [\n"), 17,
                         "\"wall_shapes\": [],\n  \"spare\": [\n");
    EXPECT_EQ(veskar_v22_validate_manifest(write(inline_empty).c_str()), 0);
}

TEST_F(VeskarV22Manifest, AvailabilityNeedsWallFloorAndCreatureIds) {
    EXPECT_EQ(veskar_v22_modern_assets_available(), 0);  // nothing written yet
    // The last two categories are broken here, yet the assets count as available: this check is
    // looser than the validator, which wants all five.
    write(manifest(3));
    EXPECT_EQ(veskar_v22_modern_assets_available(), 1);
    std::string no_creature = manifest(5);
    // The 17 characters are the key with its quotes; its entries stay in the file, so only the
    // missing category name makes the answer 0.
    no_creature.replace(no_creature.find("\"creature_shapes\""), 17, "\"creatures\"");
    write(no_creature);
    EXPECT_EQ(veskar_v22_modern_assets_available(), 0);
    write(manifest(5, "other"));
    EXPECT_EQ(veskar_v22_modern_assets_available(), 0);
    // Only three categories, each with an id on its entry line.
    write("{\"source_provenance\": \"authenticated_track02\",\n"
          "\"wall_shapes\": [ { \"id\": \"w\" } ],\n"
          "\"floor_shapes\": [\n{\n\"id\": \"f\"\n}\n],\n"
          "\"creature_shapes\": [\n{ \"id\": \"c\" }\n]\n}\n");
    EXPECT_EQ(veskar_v22_modern_assets_available(), 1);
    veskar_v22_set_manifest_path("");
    EXPECT_EQ(veskar_v22_modern_assets_available(), 0);
}

TEST_F(VeskarV22Manifest, ShapeLookupFindsMultiLineEntriesWithAnImage) {
    // Images exist for bat, rat and mole but not for ghost, so the miss on rat can only come from
    // how its entry is laid out.
    std::filesystem::create_directories(modern + "/creature_shapes");
    ASSERT_TRUE(gktest::write_file(modern + "/creature_shapes/bat.png", "png"));
    ASSERT_TRUE(gktest::write_file(modern + "/creature_shapes/rat.png", "png"));
    ASSERT_TRUE(gktest::write_file(modern + "/creature_shapes/mole.png", "png"));
    // The id bat stands under two categories with different files, so a lookup that ignored the
    // category would meet wall.png first.
    write("{\n\"source_provenance\": \"authenticated_track02\",\n"
          "\"wall_shapes\": [\n{\n\"id\": \"bat\",\n\"source_file\": \"wall.png\"\n}\n],\n"
          "\"creature_shapes\": [\n"
          "{\n\"id\": \"bat\",\n\"source_file\": \"bat.png\"\n}\n"
          "{ \"id\": \"rat\", \"source_file\": \"rat.png\" }\n"
          "{\n\"id\": \"ghost\",\n\"source_file\": \"ghost.png\"\n}\n"
          // Values are trimmed of blanks at their ends, as lines are.
          "{\n\"id\": \" mole \",\n\"source_file\": \"\tmole.png \"\n}\n"
          "]\n}\n");
    char out[VESKAR_V22_PATH_SIZE];
    EXPECT_EQ(veskar_v22_get_shape_path("creature_shapes", "bat", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), modern + "/creature_shapes/bat.png");
    EXPECT_EQ(veskar_v22_get_shape_path("creature_shapes", "mole", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), modern + "/creature_shapes/mole.png");
    struct Case {
        const char *category;
        const char *id;
    } misses[] = {
        {"creature_shapes", "rat"},    // opened and closed on one line: never found
        {"creature_shapes", "ghost"},  // named, but its image is missing
        {"creature_shapes", "wolf"},
        {"floor_shapes", "bat"},
    };
    for (const Case &c : misses) {
        EXPECT_EQ(veskar_v22_get_shape_path(c.category, c.id, out, sizeof out), 0) << c.id;
    }
    // With no room for even a terminator the lookup answers 0, although the entry and its image
    // exist.
    EXPECT_EQ(veskar_v22_get_shape_path("creature_shapes", "bat", out, 0), 0);
    EXPECT_EQ(veskar_v22_get_shape_path(nullptr, "bat", out, sizeof out), 0);
}

TEST_F(VeskarV22Manifest, ShapeSourceFallsBackWithItsTwoLines) {
    // The fall-back goes down one step at a time: 3 without installed assets becomes 2, and 2 with
    // a cold cache becomes 1, so the first case prints both lines. With assets installed the cache
    // is not consulted. A lower request is never raised, and the unknown value 7 becomes 0.
    struct Case {
        int wanted, installed, warm, result;
        const char *lines;
    } cases[] = {
        {3, 0, 0, 1,
         "[V2.2] V2.2 modern assets not available, falling back to V2.1 upscaled\n"
         "[V2.2] EPX cache cold, falling back to V2.0 filtered\n"},
        {3, 0, 1, 2, "[V2.2] V2.2 modern assets not available, falling back to V2.1 upscaled\n"},
        {3, 1, 0, 3, ""},
        {2, 0, 0, 1, "[V2.2] EPX cache cold, falling back to V2.0 filtered\n"},
        {1, 0, 0, 1, ""},
        {0, 1, 1, 0, ""},
        {7, 1, 1, 0, ""},
    };
    for (const Case &c : cases) {
        veskar_v22_set_installed(c.installed);
        veskar_v22_set_epx_cache_warm(c.warm);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(veskar_v22_best_available_shape_source(c.wanted), c.result) << c.wanted;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.lines) << c.wanted;
    }
    EXPECT_STREQ(veskar_v22_shape_source_name(1), "V2_FILTERED");
    EXPECT_STREQ(veskar_v22_shape_source_name(4), "UNKNOWN");
    // Starting from 9 shows that the call really writes the zeros; null pointers are accepted as
    // well.
    int32_t w = 9, h = 9;
    EXPECT_EQ(veskar_v22_get_missing_placeholder(&w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(veskar_v22_get_missing_placeholder(nullptr, nullptr), 0);
}

TEST(VeskarV22Extract, SharesTheManifestStringReader) {
    // A capacity of 4 keeps three characters plus the terminator and still counts as found. An
    // unquoted number and an empty value both count as not found.
    struct Case {
        const char *text;
        size_t capacity;
        int result;
        const char *value;
    } cases[] = {
        // A backslash takes the next character literally, quote included,
        // so an escaped quote stays inside the value as JSON means it.
        {R"({"id": "a\"b"})", 64, 1, "a\"b"},
        {R"({"id": 12})", 64, 0, ""},
        {R"({"id": "abcdef"})", 4, 1, "abc"},
        {R"({"id": ""})", 64, 0, ""},
    };
    for (const Case &c : cases) {
        // The old content must be gone even when nothing is found, so callers see an empty string
        // and not leftovers.
        char out[64] = "junk";
        EXPECT_EQ(veskar_v22_extract_string(c.text, "id", out, c.capacity), c.result) << c.text;
        EXPECT_STREQ(out, c.value) << c.text;
    }
}

}  // namespace
