// Quick resume: which last save paths the launcher offers to continue, and
// as which title, from files made here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/dungeon_builder.h"
#include "support/launcher_model_fixture.h"
#include "support/pc34_save_builder.h"
#include "support/rqz_synthetic_saves.h"
#include "support/tk2_synthetic_edition.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "shared/media/asset_status_m12.h"
#include "support/test_support.h"

namespace {

// The program's quick save envelope with a body of `body` bytes and
// `extra` bytes more.
std::string quick_save(uint32_t body, size_t extra = 0) {
    std::string b = "GKM11QS1";
    for (int i = 0; i < 4; ++i) b.push_back((char)(body >> (8 * i)));
    b += std::string(4, '\x5a');
    return b + std::string(body + extra, '\x01');
}

// Original saves of title A: the PC editions' save disk writes the PC 3.4
// form at the save path; the Amiga editions resume their own.
std::string original_save(bool amiga) {
    gktest::Pc34SaveBuilder b = amiga ? gktest::Pc34SaveBuilder::amiga() : gktest::Pc34SaveBuilder();
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum(amiga ? gktest::ByteOrder::Big
                                                                          : gktest::ByteOrder::Little);
    const std::vector<uint8_t> bytes = b.bytes();
    return std::string(bytes.begin(), bytes.end());
}

TEST(QuickResume, OffersOnlySavesItCanResumeAsTheirTitle) {
    gktest::TempDir dir;
    const std::string pc = original_save(false), amiga = original_save(true);
    const std::vector<uint8_t> rqz_bytes = gktest::rqz_synthetic_rqzgame3_dat();
    const std::string rqz(rqz_bytes.begin(), rqz_bytes.end());
    const struct {
        const char *name;
        std::string bytes;
        int resumable;
        const char *game_id;
    } cases[] = {
        {"glimmerak-tk1.sav", quick_save(100), 1, "tk1"},
        {"glimmerak-tk1-tk1save.sav", quick_save(100), 1, "tk1"},
        {"glimmerak-tk1-save.sav", quick_save(100, 1), 0, ""},  // 117 bytes: no quick save
        {"glimmerak-tk1-short.sav", quick_save(100).substr(0, 15), 0, ""},
        {"glimmerak-tk1-empty.sav", quick_save(0), 0, ""},
        {"glimmerak-veskar-3.sav", quick_save(100), 0, ""},  // never, whatever it holds
        {"glimmerak-rqz-save.sav", quick_save(100), 0, ""},  // tried as title B only
        {"TKGAME.DAT", quick_save(8), 1, "tk1"},             // no name to go by: title A first
        {"zorva_save_08.dat", quick_save(8), 1, "tk1"},
        {"glimmerak-tk1-big.sav", std::string(2u << 20, 'x'), 0, ""},
        {"glimmerak-tk1-pc.sav", pc, 1, "tk1"},
        {"glimmerak-tk1-pccut.sav", pc.substr(0, pc.size() - 1000), 0, ""},
        {"TKGAMEF.DAT", amiga, 1, "tk1"},
        {"tkgameg.bak", amiga, 1, "tk1"},  // by its content
        // Title B's saves its runtime resumes, their names in any case.
        {"RQZGAME3.DAT", rqz, 1, "rqz"},
        {"rqzgame3.dat", rqz, 1, "rqz"},
        {"RQZGAME2.DAT", rqz.substr(0, rqz.size() / 2), 0, ""},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(gktest::write_file(dir.file(c.name), c.bytes));
        char id[32] = "junk";
        EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, dir.file(c.name).c_str(), id), c.resumable) << c.name;
        EXPECT_STREQ(id, c.game_id) << c.name;
    }
    char id[32];
    // A missing save whose backup the game reads instead.
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, dir.file("tkgameg.dat").c_str(), id), 1);
    ASSERT_TRUE(gktest::write_file(dir.file("glimmerak-tk1-gone.sav.bak"), pc));
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, dir.file("glimmerak-tk1-gone.sav").c_str(), id), 1);
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, dir.file("missing.sav").c_str(), id), 0);
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, "", id), 0);
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, nullptr, id), 0);
    EXPECT_EQ(m12_try_quick_resume_candidate(nullptr, "tk1", "", id), 0);
    EXPECT_EQ(m12_try_quick_resume_candidate(nullptr, "other", dir.file("TKGAME.DAT").c_str(), id), 0);
}

// Title C's original saved game resumes on the PC edition only: its other
// editions' starts read no save the card could hand them.
TEST(QuickResume, TitleCSlotFilesResumeOnItsPcEditionOnly) {
    gktest::TempDir dir;
    const std::vector<uint8_t> &save = gktest::tk2_edition_files().dos_save;
    ASSERT_TRUE(gktest::write_file(dir.file("wmsave0.dat"), std::string(save.begin(), save.end())));
    ASSERT_TRUE(gktest::write_file(dir.file("wmsave1.dat"), std::string(save.begin(), save.begin() + 40)));
    auto menu = gktest::make_launcher_model();
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("tk2");
    const struct {
        int32_t architecture;
        const char *name;
        int resumable;
    } cases[] = {{M12_ARCH_PC, "wmsave0.dat", 1}, {M12_ARCH_PC, "wmsave1.dat", 0}, {M12_ARCH_AMIGA, "wmsave0.dat", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.architecture));
        menu->game_options[slot].architecture = c.architecture;
        char id[32];
        EXPECT_EQ(m12_try_quick_resume_candidate(menu.get(), "tk2", dir.file(c.name).c_str(), id), c.resumable);
        if (c.resumable) EXPECT_STREQ(id, "tk2");
    }
}

TEST(QuickResume, ProbeCopiesTheLastSavePathAndOffersItOnlyWhenSwitchedOn) {
    gktest::TempDir dir;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", dir.file("settings.toml").c_str());
    const std::string save = dir.file("glimmerak-tk1-tk1save.sav");
    ASSERT_TRUE(gktest::write_file(save, quick_save(32)));
    ASSERT_TRUE(gktest::write_file(dir.file("settings.toml"), "last_save_path = \"" + save + "\"\n"));
    auto menu = gktest::make_launcher_model();
    menu->quick_resume_enabled = 1;
    m12_probe_quick_resume(menu.get());
    EXPECT_EQ(menu->quick_resume_available, 1);
    EXPECT_STREQ(menu->launch_request.game_id, "tk1");
    EXPECT_EQ(std::string(menu->launch_request.save_path), save);

    menu->quick_resume_enabled = 0;
    m12_probe_quick_resume(menu.get());
    EXPECT_EQ(menu->quick_resume_available, 0);
    EXPECT_STREQ(menu->launch_request.game_id, "");
    EXPECT_EQ(std::string(menu->launch_request.save_path), save);

    ASSERT_TRUE(gktest::write_file(save, quick_save(32, 1)));
    menu->quick_resume_enabled = 1;
    m12_probe_quick_resume(menu.get());
    EXPECT_EQ(menu->quick_resume_available, 0);
}

}  // namespace
