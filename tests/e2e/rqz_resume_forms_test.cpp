// Title B's saved game resumed with --save through the test build of the
// program, on the synthetic Atari ST and Amiga 3.1 editions (multilanguage
// and English): a save of the edition's own running game, its party moved
// off the start, brings the game straight to the saved square on each
// form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rqz_amiga31_edition.h"
#include "rqz_atari_edition.h"
#include "rqz_v1_boot_startup.h"
#include "rqz_v1_save_dispatch.h"
#include "test_catalogue_file.h"
#include "test_support.h"

namespace {

struct Form {
    const char *name, *folder, *catalogue;
};

class RqzResumeForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("atari"), &error)) << error;
        ASSERT_TRUE(gktest::write_file(dir_->file("atari.txt"), gktest::rqz_atari_catalogue_text()));
        ASSERT_TRUE(gktest::write_rqz_amiga31_edition(dir_->file("amiga")));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga.txt"), gktest::rqz_amiga31_catalogue_text()));
        ASSERT_TRUE(gktest::write_file(dir_->file("amiga-en.txt"), gktest::rqz_amiga31_english_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // A save of the form's new game with the party one square east of the
    // start, facing south; empty when it could not be made.
    static std::string save_of(const Form &form) {
        gktest::ScopedTestCatalogue catalogue;
        std::string error, catalogue_text;
        if (!gktest::read_file(dir_->file(form.catalogue), &catalogue_text) ||
            !catalogue.install(catalogue_text, &error))
            return "";
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        if (!p) return "";
        rqz_v1_boot_profile_init(p, dir_->file(form.folder).c_str());
        const bool entered = rqz_v1_boot_scan_assets(p) == 0 && rqz_v1_boot_enter_game(p) == 0;
        p->runtime.party_x = 3;
        p->runtime.party_direction = 2;
        const std::string save = dir_->file(std::string(form.folder) + ".gkav");
        const bool saved = entered && rqz_v1_runtime_save_game_to_path(&p->runtime, save.c_str()) == 0;
        rqz_v1_boot_profile_free(p);
        return saved ? save : "";
    }

    static gktest::TempDir *dir_;
};

gktest::TempDir *RqzResumeForms::dir_ = nullptr;

TEST_F(RqzResumeForms, ASavedGameResumesAtItsSquareOnEachForm) {
    // The Amiga 3.1 editions start with a title, a language screen or an
    // entrance of their own, which a resumed game skips as the others do.
    const Form forms[] = {{"Atari ST", "atari", "atari.txt"},
                          {"Amiga 3.1 multilanguage", "amiga", "amiga.txt"},
                          {"Amiga 3.1 English", "amiga", "amiga-en.txt"}};
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        const std::string save = save_of(form);
        ASSERT_FALSE(save.empty());
        const gktest::RunResult r = gktest::run_testbuild(
            {"--game", "rqz", "--data-dir", dir_->file(form.folder), "--save", save, "--boot-probe",
             "--boot-probe-frames", "1"},
            {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file(form.catalogue)});
        const std::string all = r.out + r.err;
        ASSERT_EQ(r.exit_code, 0) << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "phase"), "runtime") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "startupActive"), "0") << all;
        EXPECT_EQ(gktest::boot_probe_field(all, "party"), "3,2,2") << all;
    }
}

}  // namespace
