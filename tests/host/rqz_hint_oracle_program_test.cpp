// Title B's hint oracle through the program: the synthetic Atari edition
// with its hint files, a saved game named by --save, and the profile the
// save's marker word picks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_hint_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

struct Edition {
    gktest::TempDir dir;
    std::string catalogue;
    explicit Edition(bool hints) {
        std::string error;
        EXPECT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
        if (hints) EXPECT_TRUE(gktest::write_rqz_hint_files(dir.path()));
        catalogue = dir.file("synthetic.catalogue");
        EXPECT_TRUE(gktest::write_file(catalogue, gktest::rqz_atari_catalogue_text() +
                                                      (hints ? gktest::rqz_hint_catalogue_text() : "")));
    }
    std::string save(uint16_t magic) {
        gktest::RqzAtariSaveRecipe r;
        r.magic = magic;
        r.x = 2, r.y = 2;
        const auto d = gktest::rqz_synthetic_dungeon_loaded();
        r.dungeon.assign(d.begin(), d.end());
        const auto bytes = gktest::rqz_atari_save(r);
        const std::string path = dir.file("SAVE" + std::to_string(magic) + ".DAT");
        EXPECT_TRUE(gktest::write_file(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }
    gktest::RunResult run(const std::string &save) {
        return gktest::run_testbuild({"--game", "rqz", "--rqz-hint-oracle", "--data-dir", dir.path(), "--save", save,
                                      "--duration", "0"},
                                     {"GLIMMERAK_TEST_CATALOGUE=" + catalogue});
    }
    // The frame when the script has run, as the program's screenshot.
    bool shot(const std::string &save, const std::string &script, gktest::Image *image) {
        const std::string shots = dir.file("shots");
        ::mkdir(shots.c_str(), 0755);
        const gktest::RunResult r = gktest::run_testbuild(
            // A window of the frame's own size: script clicks land on frame pixels.
            {"--game", "rqz", "--rqz-hint-oracle", "--data-dir", dir.path(), "--save", save, "--duration", "-1",
             "--width", "320", "--height", "200", "--script", script},
            {"GLIMMERAK_TEST_CATALOGUE=" + catalogue, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
             "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots});
        const std::string all = r.out + r.err, tag = "AUTOTEST SCREENSHOT: ";
        const size_t at = all.find(tag);
        EXPECT_NE(at, std::string::npos) << all;
        if (at == std::string::npos) return false;
        std::string error;
        const bool ok = gktest::read_bmp(all.substr(at + tag.size(), all.find('\n', at) - at - tag.size()), image,
                                         &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
};

TEST(RqzHintOracleProgram, TheSaveNamesTheOraclesFiles) {
    Edition e(true);
    struct Case {
        uint16_t magic;
        const char *source;
    };
    for (const Case &c : std::vector<Case>{{0, "source=atari-r1"}, {0xDEAD, "source=amiga-au2-en"}}) {
        const gktest::RunResult r = e.run(e.save(c.magic));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "RQZ HINT ORACLE READY: save=")) << r.out;
        EXPECT_TRUE(contains(r.out, c.source)) << r.out;
    }
}

// LOAD shows the hints for the save's square, a row its first page and
// NEXT the second; with the other profile's files the buttons carry the
// graphics file's texts.
TEST(RqzHintOracleProgram, TheScreensThroughTheProgram) {
    Edition e(true);
    struct Case {
        uint16_t magic;
        const char *script;
        const char *golden;
    };
    const std::vector<Case> cases = {
        {0, "wait2,click:150:185,wait2", "program-hint-list"},
        {0, "wait2,click:150:185,wait2,click:100:41,wait2,click:150:185,wait2", "program-second-page"},
        {0xDEAD, "wait2", "program-intro-au2"},
    };
    for (const Case &c : cases) {
        gktest::Image image;
        ASSERT_TRUE(e.shot(e.save(c.magic), c.script, &image)) << c.golden;
        EXPECT_TRUE(gktest::matches_golden(std::string("rqz_hint_oracle/") + c.golden, image));
    }
}

// The same screens by keys: Return loads the save and opens the hint, an
// arrow marks the hint it opens, right turns to the second page; Escape
// goes back a screen at a time and leaves the oracle from its first, for
// the launcher, as every other way out of a title does.
TEST(RqzHintOracleProgram, TheKeysWalkTheScreensAndEscapeLeaves) {
    Edition e(true);
    const std::string save = e.save(0);
    struct Case {
        const char *script;
        const char *golden;
    };
    const std::vector<Case> cases = {
        {"wait2,key:return,wait2", "program-hint-list"},
        {"wait2,key:return,wait2,key:down,wait2", "program-hint-list-chosen"},
        {"wait2,key:return,wait2,key:down,wait2,key:return,wait2,key:right,wait2", "program-second-page"},
        {"wait2,key:return,wait2,key:return,wait2,key:escape,wait2", "program-hint-list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        gktest::Image image;
        ASSERT_TRUE(e.shot(save, c.script, &image));
        EXPECT_TRUE(gktest::matches_golden(std::string("rqz_hint_oracle/") + c.golden, image));
    }
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--rqz-hint-oracle", "--data-dir", e.dir.path(), "--save", save, "--duration", "-1",
         "--debug", "--script", "wait2,key:return,wait2,key:escape,wait2,key:escape,wait2,key:escape,wait20"},
        {"GLIMMERAK_TEST_CATALOGUE=" + e.catalogue, "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: direct game ended; opening the start menu as asked")) << r.err;
}

TEST(RqzHintOracleProgram, WithoutHintFilesTheLaunchIsRefused) {
    Edition e(false);
    const gktest::RunResult r = e.run(e.save(0));
    EXPECT_NE(r.exit_code, 0);
    EXPECT_TRUE(contains(r.err, "glimmerak: RQZ Hint Oracle requires")) << r.err;
    EXPECT_FALSE(contains(r.out, "READY")) << r.out;
}

}  // namespace
