// Saves through the program: the fixture started with --game tk1, where F5
// then F9 in a scripted run write and restore a quick save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "dungeon_builder.h"
#include "fixture_game_view.h"
#include "synthetic_edition.h"
#include "test_support.h"

namespace {

struct FixtureProgram {
    gktest::TempDir dir;
    std::string fix, catalogue;
    FixtureProgram() {
        fix = dir.file("fix");
        EXPECT_EQ(::mkdir(fix.c_str(), 0755), 0);
        EXPECT_TRUE(gktest::write_fixture_folder(fix));
        const std::string graphics = gktest::md5_hex(gktest::synthetic_edition_files().graphics);
        const std::string dungeon = gktest::md5_hex(gktest::make_standard_dungeon().builder.body());
        catalogue = dir.file("catalogue.txt");
        EXPECT_TRUE(gktest::write_file(catalogue, "edition tk1 pc34-en " + graphics + "\n" +
                                                      "gameview tk1-pc34-checked.1 " + graphics + "\n" +
                                                      "required tk1 dungeon " + dungeon + "\n" +
                                                      "gameview tk1-pc34-dungeon.1 " + dungeon + "\n" +
                                                      "gameview builtin-dungeon.2 " + dungeon + "\n"));
    }
    gktest::RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + catalogue);
        return gktest::run_testbuild(args, env);
    }
};

TEST(SavesProgram, ScriptedQuickSaveAndQuickLoad) {
    FixtureProgram p;
    const std::string q = p.dir.file("q.sav");
    const gktest::RunResult r = p.run({"--game", "tk1", "--data-dir", p.fix, "--duration", "1500", "--script",
                                       "wait:5,up,key:f5,wait:5,key:f9"},
                                      {"GLIMMERAK_QUICKSAVE_PATH=" + q});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string all = r.out + r.err;
    const size_t saved = all.find("SAVE: quicksave written");
    ASSERT_NE(saved, std::string::npos) << all;
    EXPECT_NE(all.find("LOAD: quicksave restored", saved), std::string::npos) << all;
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(q, &bytes));
    EXPECT_EQ(bytes.compare(0, 8, "GKM11QS1"), 0);
}

}  // namespace
