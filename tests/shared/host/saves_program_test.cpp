// Saves through the program: the fixture started with --game tk1, where F5
// then F9 in a scripted run write and restore a quick save.
#include <gtest/gtest.h>

#include <string>

#include "fixture_game_view.h"
#include "test_support.h"

namespace {

TEST(SavesProgram, ScriptedQuickSaveAndQuickLoad) {
    gktest::FixtureProgram p;
    ASSERT_TRUE(p.ok);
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
