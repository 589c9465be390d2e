/*
 * Checks how the settings record and the smaller save manifest travel through JSON files: what is
 * written, what an import accepts and what it must leave alone. Import cases are rows of document
 * text, written to a temporary file before the import runs, while export cases read the file back
 * as text or through the matching import. A record usually starts from the defaults and gets a few
 * marked values, and rejected input is judged by comparing the whole record with a copy taken
 * before the call. The token reader and the string helpers are also called directly.
 */
#include "shared/settings/config_json_m12.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "support/test_support.h"

namespace {

using gktest::TempDir;

// The local record starts with indeterminate bytes, so the memcmp checks in these tests depend on
// SetDefaults giving the record a repeatable content, unused ends of text fields included.
M12Config defaults() {
    M12Config c;
    M12_Config_SetDefaults(&c);
    return c;
}

std::string read_text(const std::string &path) {
    std::string text;
    gktest::read_file(path, &text);
    return text;
}

// Imports `json` (written to a file) into a copy of `base`.
int import_text(const std::string &json, M12Config *config) {
    TempDir dir;
    const std::string path = dir.file("in.json");
    gktest::write_file(path, json);
    return M12_Config_ImportJSON(config, path.c_str());
}

std::string wrap(const std::string &members) { return "{" + members + "}"; }

TEST(ConfigJson, RoundTripKeepsTheRecordExceptThePerMachineFields) {
    TempDir dir;
    // Nothing here makes the folder sub, so the export has to create the parent before it writes.
    const std::string path = dir.file("sub/export.json");
    M12Config out = defaults();
    out.language_index = 7;
    out.presentation_mode_index = 2;
    out.colorblind_mode = 2;
    out.minimap_size = 200;
    out.tk1_v2_palette_brightness = -20;
    out.game_speed_multiplier = 150;
    out.cloud_sync_policy = 3;
    out.streamer_mode = 1;
    out.game_god_mode[3] = 1;
    out.game_speed[4] = 9;
    out.game_version_index[1] = 4;
    std::snprintf(out.retroachievements_token, sizeof out.retroachievements_token, "tok\"en\\");
    std::snprintf(out.data_dir, sizeof out.data_dir, "/games/with\ttab");
    std::snprintf(out.last_save_path, sizeof out.last_save_path, "/saves/a.sav");
    std::snprintf(out.audio_device_name, sizeof out.audio_device_name, "speakers");
    ASSERT_EQ(M12_Config_ExportJSON(&out, path.c_str()), 1);

    // The export holds the achievements token: its owner's eyes only.
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(gktest::file_exists(path + ".tmp"));

    // The receiving record gets its own device name, overlay switch, migration version and asset
    // switch, so an import that overwrites one of these machine-bound fields is caught.
    M12Config in = defaults();
    std::snprintf(in.audio_device_name, sizeof in.audio_device_name, "headphones");
    in.show_fps_overlay = 1;
    in.layout_migration_version = 42;
    in.v22_modern_assets_installed = 1;
    ASSERT_EQ(M12_Config_ImportJSON(&in, path.c_str()), 1);

    M12Config expected = out;
    // The whole array is copied, not just the text up to its terminator, because memcmp also
    // compares the bytes behind it.
    std::memcpy(expected.audio_device_name, in.audio_device_name, sizeof in.audio_device_name);
    expected.show_fps_overlay = 1;
    expected.layout_migration_version = 42;
    expected.v22_modern_assets_installed = 1;
    EXPECT_EQ(std::memcmp(&expected, &in, sizeof in), 0);
    EXPECT_STREQ(in.retroachievements_token, "tok\"en\\");
    EXPECT_STREQ(in.data_dir, "/games/with\ttab");
    EXPECT_EQ(in.game_god_mode[3], 1);
}

TEST(ConfigJson, ExportLayoutEndsWithTheGameOptionsArray) {
    TempDir dir;
    const std::string path = dir.file("export.json");
    M12Config c = defaults();
    ASSERT_EQ(M12_Config_ExportJSON(&c, path.c_str()), 1);
    const std::string text = read_text(path);
    EXPECT_EQ(text.rfind("{\n  \"version\": \"1.0\",\n  \"type\": \"glimmerak-launcher-settings\",\n", 0),
              0u);
    EXPECT_NE(text.find("  \"last_save_path\": \"\"\n,\n  \"game_options\": [\n    {\n"
                        "      \"use_patch\": 0,\n"),
              std::string::npos);
    EXPECT_NE(text.find("      \"resolution\": 0\n    }\n  ]\n}\n"), std::string::npos);
    EXPECT_EQ(text.find("show_fps_overlay"), std::string::npos);
    // The search also matches presentation_mode_index, so neither key may be present. The mode
    // still survives the round trip above, which means it has to travel under another key.
    EXPECT_EQ(text.find("presentation_mode"), std::string::npos);
}

TEST(ConfigJson, ImportValueRules) {
    struct Case {
        const char *members;
        std::function<int32_t(const M12Config &)> field;
        int32_t expected;
    };
    // minimap_size is 96 before each import, so an expected 96 means the value was ignored: a
    // number in quotes and 12x do not count as numbers. In the first game_options row god_mode 5
    // becomes 1 and the speeds are 3 and 8, so the sum is 1 * 100 + 3 * 10 + 8 = 138. The next row
    // has a sixth element, one more than there are slots, and its speed must not land in the last
    // slot.
    const Case cases[] = {
        {"\"audio_muted\": true", [](const M12Config &c) { return c.audio_muted; }, 1},
        {"\"audio_muted\": 5", [](const M12Config &c) { return c.audio_muted; }, 1},
        {"\"minimap_size\": \"128\"", [](const M12Config &c) { return c.minimap_size; }, 96},
        {"\"minimap_size\": 12x", [](const M12Config &c) { return c.minimap_size; }, 96},
        // Out-of-range values come in as the settings file would keep them.
        {"\"colorblind_mode\": 9", [](const M12Config &c) { return c.colorblind_mode; }, 3},
        {"\"minimap_size\": 10", [](const M12Config &c) { return c.minimap_size; }, 64},
        {"\"game_speed_multiplier\": 7", [](const M12Config &c) { return c.game_speed_multiplier; }, 100},
        {"\"integer_scaling\": 4", [](const M12Config &c) { return c.integer_scaling; }, 1},
        {"\"language_explicit\": true", [](const M12Config &c) { return c.language_explicit; }, 0},
        {"\"game_options\": [{\"god_mode\": 5, \"speed\": 3}, {\"speed\": 8}]",
         [](const M12Config &c) { return c.game_god_mode[0] * 100 + c.game_speed[0] * 10 + c.game_speed[1]; },
         138},
        {"\"game_options\": [{}, {}, {}, {}, {}, {\"speed\": 8}]",
         [](const M12Config &c) { return c.game_speed[4]; }, 0},
        {"\"version\": \"2.0\", \"unknown\": 3", [](const M12Config &c) { return c.minimap_size; }, 96},
    };
    for (const Case &k : cases) {
        M12Config c = defaults();
        c.minimap_size = 96;
        ASSERT_EQ(import_text(wrap(k.members), &c), 1) << k.members;
        EXPECT_EQ(k.field(c), k.expected) << k.members;
    }
}

TEST(ConfigJson, NonStringValueEmptiesATextField) {
    M12Config c = defaults();
    std::snprintf(c.data_dir, sizeof c.data_dir, "/somewhere");
    // A number for a text field clears it, unlike a wrong type for minimap_size above, which keeps
    // the old value.
    ASSERT_EQ(import_text(wrap("\"data_dir\": 5"), &c), 1);
    EXPECT_STREQ(c.data_dir, "");
}

TEST(ConfigJson, RejectedDocumentsLeaveTheRecord) {
    // The first three documents hold a readable minimap_size of 100 ahead of the error, so an
    // import that stored values while still parsing would change the record and fail the
    // comparison.
    const char *docs[] = {
        "{\"minimap_size\": 100}{}",         // a token after the object
        "{\"minimap_size\": 100",            // no closing brace
        "{\"minimap_size\": 100, \"x\": [1]}",  // unknown key with an array value
        "[\"minimap_size\", 100]",           // not an object
        "{\"minimap_size\" 100}",            // no colon
        "{100: 1}",                          // a key that is not a string
        "{\"game_options\": [1]}",           // an element that is not an object
        "",
    };
    for (const char *doc : docs) {
        M12Config c = defaults();
        const M12Config before = c;
        EXPECT_EQ(import_text(doc, &c), 0) << doc;
        EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0) << doc;
    }
    M12Config c = defaults();
    EXPECT_EQ(M12_Config_ImportJSON(&c, "/nonexistent/file.json"), 0);
    EXPECT_EQ(M12_Config_ImportJSON(nullptr, nullptr), 0);
    EXPECT_EQ(M12_Config_ExportJSON(nullptr, nullptr), 0);
}

TEST(ConfigJson, DefaultPathsLieInTheConfigurationFolder) {
    gktest::ScopedEnv xdg("XDG_CONFIG_HOME", (gktest::home_dir() + "/cfg").c_str());
    EXPECT_EQ(std::string(M12_Config_GetExportPath()),
              gktest::home_dir() + "/cfg/Glimmerak/glimmerak-settings-export.json");
    EXPECT_EQ(std::string(M12_Config_GetSaveExportPath()),
              gktest::home_dir() + "/cfg/Glimmerak/glimmerak-save-export-manifest.json");
    M12Config c = defaults();
    ASSERT_EQ(M12_Config_ExportJSON(&c, nullptr), 1);
    EXPECT_TRUE(gktest::file_exists(M12_Config_GetExportPath()));
}

TEST(ConfigJson, TokenReaderAndStringHelpers) {
    TempDir dir;
    const std::string path = dir.file("t.json");
    // Eight tokens are expected. A string keeps its quotes and its escapes, and the escaped quote
    // does not end it; a colon inside tru:e does not split a bare word, while a comma or a bracket
    // ends one; a string still open at the end of the file is returned as far as it goes.
    gktest::write_file(path, " {\"a\\\"b\":tru:e,12]\"open");
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char token[M12_JSON_TOKEN_SIZE];
    std::string seen;
    while (m12_json_next_token(f, token)) seen += std::string("|") + token;
    std::fclose(f);
    EXPECT_EQ(seen, "|{|\"a\\\"b\"|:|tru:e|,|12|]|\"open");

    struct {
        const char *token;
        size_t size;
        const char *expected;
    } contents[] = {
        {"\"a\\\"b\\\\c\\nd\\te\\u\"", 64, "a\"b\\c\nd\teu"},
        {"bare", 64, ""},
        {"\"abcdef\"", 4, "abc"},
        {"\"end\\", 64, "end\\"},
    };
    for (const auto &k : contents) {
        char out[64];
        m12_json_read_string_content(k.token, out, k.size);
        EXPECT_STREQ(out, k.expected) << k.token;
    }

    std::FILE *w = std::fopen(path.c_str(), "wb");
    m12_json_write_string(w, "q\"\\\t\n\r\x01");
    // A null pointer is written as an empty string, which accounts for the last two quotes of the
    // expected text. The byte 0x01 before them passes through unescaped.
    m12_json_write_string(w, nullptr);
    std::fclose(w);
    EXPECT_EQ(read_text(path), "\"q\\\"\\\\\\t\\n\\r\x01\"\"\"");

    EXPECT_EQ(m12_manifest_path_is_valid("/a/b", 5), 1);
    EXPECT_EQ(m12_manifest_path_is_valid("/a/bc", 5), 0);
    EXPECT_EQ(m12_manifest_path_is_valid("a\x7f", 64), 0);
    EXPECT_EQ(m12_manifest_path_is_valid("a\nb", 64), 0);
}

// The object is left open, so rest has to bring the comma and, where wanted, the closing brace.
// The second game_options element has no version_index but nested arrays under an unknown key,
// which the manifest import has to skip.
std::string manifest(const std::string &type, const std::string &rest) {
    return "{\n  \"version\": \"1.0\",\n  \"type\": \"" + type +
           "\",\n  \"scope\": \"launcher-known-save-paths\",\n  \"data_dir\": \"/d\",\n"
           "  \"game_options\": [ {\"version_index\": 1}, {\"x\": [2, [3]]} ]" +
           rest;
}

constexpr char kManifestType[] = "glimmerak-launcher-save-export-manifest";

TEST(ConfigJson, SaveManifestExportWritesTheQuickResumeOnlyWithAUsablePath) {
    TempDir dir;
    const std::string path = dir.file("m/manifest.json");
    M12Config c = defaults();
    // Quick resume is on but there is no save path to resume from, so the manifest has to say 0
    // although the record says 1.
    c.quick_resume_enabled = 1;
    c.last_save_path[0] = '\0';
    c.game_version_index[2] = 3;
    c.game_language_index[2] = 5;
    ASSERT_EQ(M12_Config_ExportSaveManifestJSON(&c, path.c_str()), 1);
    const std::string text = read_text(path);
    EXPECT_NE(text.find("\"quick_resume_enabled\": 0,"), std::string::npos);
    EXPECT_NE(text.find("    {\"version_index\": 3, \"language_index\": 5},\n"), std::string::npos);

    std::snprintf(c.last_save_path, sizeof c.last_save_path, "/saves/x.sav");
    ASSERT_EQ(M12_Config_ExportSaveManifestJSON(&c, path.c_str()), 1);
    std::snprintf(c.data_dir, sizeof c.data_dir, "/games/originals");
    ASSERT_EQ(M12_Config_ExportSaveManifestJSON(&c, path.c_str()), 1);
    M12Config back = defaults();
    back.quick_resume_enabled = 0;
    ASSERT_EQ(M12_Config_ImportSaveManifestJSON(&back, path.c_str()), 1);
    EXPECT_EQ(back.quick_resume_enabled, 1);
    EXPECT_STREQ(back.last_save_path, "/saves/x.sav");
    EXPECT_STREQ(back.data_dir, "/games/originals");
    for (int slot = 0; slot < M12_CONFIG_GAME_SLOTS; ++slot) {
        EXPECT_EQ(back.game_version_index[slot], c.game_version_index[slot]) << slot;
        EXPECT_EQ(back.game_language_index[slot], c.game_language_index[slot]) << slot;
    }
}

TEST(ConfigJson, SaveManifestImportRules) {
    struct Case {
        std::string doc;
        int result;
    };
    // A manifest needs a non-empty last_save_path and the right type. The \t in one path is
    // decoded to a control byte and makes that path unusable. The outer brace may be missing, but
    // a nested value left open is an error.
    const Case cases[] = {
        {manifest(kManifestType, ",\n  \"quick_resume_enabled\": 1,\n  \"last_save_path\": \"/s/a.sav\"\n}"), 1},
        // The closing brace may be missing.
        {manifest(kManifestType, ",\n  \"last_save_path\": \"/s/a.sav\"\n"), 1},
        {manifest("glimmerak-launcher-settings", ",\n  \"last_save_path\": \"/s/a.sav\"\n}"), 0},
        {manifest(kManifestType, "\n}"), 0},
        {manifest(kManifestType, ",\n  \"quick_resume_enabled\": 1,\n  \"last_save_path\": \"\"\n}"), 0},
        {manifest(kManifestType, ",\n  \"last_save_path\": \"/s/a\\tb.sav\"\n}"), 0},
        {manifest(kManifestType, ",\n  \"last_save_path\": \"/s/a.sav\",\n  \"x\": {\"y\": [1]"), 0},
        {manifest(kManifestType, ",\n  \"last_save_path\" \"/s/a.sav\"\n}"), 0},
        {"[]", 0},
    };
    for (const Case &k : cases) {
        TempDir dir;
        const std::string path = dir.file("m.json");
        gktest::write_file(path, k.doc);
        M12Config c = defaults();
        c.quick_resume_enabled = 0;
        std::snprintf(c.last_save_path, sizeof c.last_save_path, "/old.sav");
        const M12Config before = c;
        ASSERT_EQ(M12_Config_ImportSaveManifestJSON(&c, path.c_str()), k.result) << k.doc;
        if (k.result == 1) {
            EXPECT_STREQ(c.last_save_path, "/s/a.sav");
            EXPECT_STREQ(c.data_dir, "/d");
            EXPECT_EQ(c.game_version_index[0], 1);
            EXPECT_EQ(c.game_version_index[1], before.game_version_index[1]);
        } else {
            EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0) << k.doc;
        }
    }
}

TEST(ConfigJson, SaveManifestRefusesBadPathsBeforeTouchingAFile) {
    TempDir dir;
    M12Config c = defaults();
    std::string long_path = dir.path() + "/";
    // Filled up to exactly 1024 bytes, which with the terminator no longer fits a 1024-byte
    // buffer.
    long_path += std::string(1024 - long_path.size(), 'a');
    ASSERT_EQ(long_path.size(), 1024u);
    const std::string lf_path = dir.file("a\nb.json");
    for (const std::string &p : {long_path, lf_path}) {
        EXPECT_EQ(M12_Config_ExportSaveManifestJSON(&c, p.c_str()), 0);
        EXPECT_FALSE(gktest::file_exists(p));
        EXPECT_FALSE(gktest::file_exists(p + ".tmp"));
    }
    // The file exists and holds an acceptable manifest, so the refusal must come from the line
    // feed in its path.
    gktest::write_file(lf_path, manifest(kManifestType, ",\"last_save_path\": \"/s.sav\"}"));
    EXPECT_EQ(M12_Config_ImportSaveManifestJSON(&c, lf_path.c_str()), 0);
}

TEST(ConfigJson, FailedExportLeavesNoFileBehind) {
    // A folder where the file should go: the rename fails after a complete
    // write, and neither the folder nor a temporary file may be left changed.
    TempDir dir;
    const std::string path = dir.file("export.json");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    gktest::write_file(path + "/keep", "x");
    M12Config c = defaults();
    EXPECT_EQ(M12_Config_ExportJSON(&c, path.c_str()), 0);
    EXPECT_EQ(M12_Config_ExportSaveManifestJSON(&c, path.c_str()), 0);
    EXPECT_EQ(read_text(path + "/keep"), "x");
    // Counting the entries finds a leftover under whatever temporary name; the folder export.json
    // is the one allowed.
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
