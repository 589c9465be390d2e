/*
 * Checks which font file a language number resolves to, by laying out small data folders on disk
 * and comparing the returned path. The cache is process-wide state, so the fixture shuts it down
 * and restarts it around each case. The order of search under test is the folder in
 * GLIMMERAK_ASSET_DIR, then GLIMMERAK_DATA, then a folder under the home directory, with a
 * language's own file before a shared one and the system's fonts last. A case must set its
 * environment before the first lookup of a language, since a found path is kept.
 */
#include "shared/video/glimmerak_font_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "support/test_support.h"

namespace {

using gktest::ScopedEnv;

// Each case starts from an empty cache and a data folder of its own.
class FontCache : public ::testing::Test {
protected:
    // Shutdown comes before init so that paths resolved by an earlier case are dropped. The fonts
    // folder is made here because font() writes straight into it.
    void SetUp() override {
        glimmerak_font_cache_shutdown();
        glimmerak_font_cache_init();
        mkdir((dir_.path() + "/fonts").c_str(), 0777);
    }
    void TearDown() override { glimmerak_font_cache_shutdown(); }

    std::string font(const std::string &name) {
        std::string path = dir_.path() + "/fonts/" + name;
        EXPECT_TRUE(gktest::write_file(path, "font bytes"));
        return path;
    }

    gktest::TempDir dir_;
    // A case that needs one of these variables declares its own ScopedEnv as a local, which is
    // destroyed before these members are.
    ScopedEnv asset_{"GLIMMERAK_ASSET_DIR", nullptr};
    ScopedEnv data_{"GLIMMERAK_DATA", nullptr};
};

// Building a std::string from a null pointer is undefined, so a failed lookup is turned into text
// that shows up in the mismatch message.
std::string str(const char *s) { return s ? s : "(null)"; }

bool is_system_font(const char *path) {
    // rfind with start position 0 can match at the very beginning alone, which makes it a prefix
    // test. The null check must stay first, as the later terms read the string.
    return path && gktest::file_exists(path) && std::string(path).rfind("/usr/share/fonts/", 0) == 0;
}

}  // namespace

TEST_F(FontCache, NothingBeforeInitAndNothingForIndonesianOrOutOfRange) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    // The file is in place before the shutdown, so the null results below come from the stopped
    // cache and not from a missing font.
    font("NotoSans-Regular.ttf");
    glimmerak_font_cache_shutdown();
    EXPECT_EQ(glimmerak_font_cache_get_path(0), nullptr);
    EXPECT_EQ(glimmerak_font_cache_has(0), 0);

    glimmerak_font_cache_init();
    EXPECT_NE(glimmerak_font_cache_get_path(0), nullptr);
    // Indonesian has no row, so not even the shared Latin file or the
    // system's fonts are offered.
    EXPECT_EQ(glimmerak_font_cache_get_path(19), nullptr);
    EXPECT_EQ(glimmerak_font_cache_get_path(20), nullptr);
    EXPECT_EQ(glimmerak_font_cache_get_path(-1), nullptr);
}

TEST_F(FontCache, EmptyAssetDirFallsThroughToGlimmerakData) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", "");
    ScopedEnv data("GLIMMERAK_DATA", dir_.path().c_str());
    std::string de = font("NotoSans-de.ttf");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(2)), de);
}

TEST_F(FontCache, AssetDirWinsOverGlimmerakData) {
    gktest::TempDir other;
    mkdir((other.path() + "/fonts").c_str(), 0777);
    // Both folders hold a file of the same name, so the folder part of the result tells which one
    // was searched first.
    ASSERT_TRUE(gktest::write_file(other.path() + "/fonts/NotoSans-de.ttf", "x"));
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    ScopedEnv data("GLIMMERAK_DATA", other.path().c_str());
    std::string de = font("NotoSans-de.ttf");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(2)), de);
}

TEST_F(FontCache, HomeDataFolderIsTheDefault) {
    std::string fonts = gktest::home_dir() + "/.glimmerak/data/fonts";
    // mkdir makes one level at a time, so the parents are created from the top down.
    mkdir((gktest::home_dir() + "/.glimmerak").c_str(), 0777);
    mkdir((gktest::home_dir() + "/.glimmerak/data").c_str(), 0777);
    mkdir(fonts.c_str(), 0777);
    ASSERT_TRUE(gktest::write_file(fonts + "/NotoSans-fi.ttf", "x"));
    EXPECT_EQ(str(glimmerak_font_cache_get_path(16)), fonts + "/NotoSans-fi.ttf");
    // This tree lies outside dir_, so the case removes it itself; left behind, it would take part
    // in later lookups that reach the home folder.
    gktest::remove_tree(gktest::home_dir() + "/.glimmerak");
}

TEST_F(FontCache, SharedLatinAndCjkFilesServeTheirScriptsOnly) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    std::string latin = font("NotoSans-Regular.ttf");
    std::string cjk = font("NotoSansCJK-Regular.otf");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(1)), latin);   // Swedish
    EXPECT_EQ(str(glimmerak_font_cache_get_path(18)), latin);  // Turkish
    EXPECT_EQ(str(glimmerak_font_cache_get_path(12)), cjk);    // Korean
    EXPECT_EQ(str(glimmerak_font_cache_get_path(13)), cjk);    // Chinese
    // Russian is neither Latin nor CJK: the system's fonts serve it.
    EXPECT_TRUE(is_system_font(glimmerak_font_cache_get_path(10)))
        << str(glimmerak_font_cache_get_path(10));
}

TEST_F(FontCache, EachLanguageKeepsItsOwnPath) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    std::string sv = font("NotoSans-sv.ttf");
    std::string de = font("NotoSans-de.ttf");
    const char *sv_path = glimmerak_font_cache_get_path(1);
    const char *de_path = glimmerak_font_cache_get_path(2);
    // The first path is read after the second lookup. Were both languages to share one buffer,
    // sv_path would now show the German file.
    EXPECT_EQ(str(sv_path), sv);
    EXPECT_EQ(str(de_path), de);
    EXPECT_EQ(str(glimmerak_font_cache_get_path(1)), sv);
}

TEST_F(FontCache, FoundPathsStayForTheRunAndShutdownForgetsThem) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    std::string it = font("NotoSans-it.ttf");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(5)), it);
    // Environment changes after a language was resolved are not seen.
    ScopedEnv moved("GLIMMERAK_ASSET_DIR", "/nonexistent");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(5)), it);
    glimmerak_font_cache_shutdown();
    glimmerak_font_cache_init();
    // After the restart the lookup runs again with the folder that does not exist. Whether it ends
    // in another font or in null, str() gives something to compare.
    EXPECT_NE(str(glimmerak_font_cache_get_path(5)), it);
}

TEST_F(FontCache, JapaneseWithoutDataFontsFallsBackToTheSystem) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    font("NotoSans-Regular.ttf");  // Latin only: no use for Japanese
    const char *ja = glimmerak_font_cache_get_path(11);
    EXPECT_TRUE(is_system_font(ja)) << str(ja);
    // DejaVu Sans is the last resort every Linux install here has.
    EXPECT_TRUE(gktest::file_exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

TEST_F(FontCache, AFolderWithAFontsNameDoesNotCount) {
    ScopedEnv asset("GLIMMERAK_ASSET_DIR", dir_.path().c_str());
    // A directory passes a bare existence test, so the lookup has to check for a regular file and
    // go on to the shared Latin one.
    mkdir((dir_.path() + "/fonts/NotoSans-pl.ttf").c_str(), 0777);
    std::string latin = font("NotoSans-Regular.ttf");
    EXPECT_EQ(str(glimmerak_font_cache_get_path(8)), latin);
}

TEST_F(FontCache, ScriptOfEachLanguage) {
    // Languages 12 and 13 report 11, the number of Japanese, because they share its script.
    // Numbers without a row, such as 19, -1 and 40, report 0, the same as language 0.
    struct Case {
        int32_t language;
        int32_t script;
    } cases[] = {{0, 0},   {3, 3},   {9, 9},   {10, GLIMMERAK_FONT_SCRIPT_CYRILLIC},
                 {11, 11}, {12, 11}, {13, 11}, {14, 14},
                 {18, 18}, {19, 0},  {-1, 0},  {40, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(glimmerak_font_cache_get_script(c.language), c.script) << c.language;
    }
    // The table follows the built-in strings' numbering.
    for (int32_t i = 0; i < GLIMMERAK_FONT_TABLE_ROWS; ++i) EXPECT_EQ(kLangFontTable[i].language, i);
}
