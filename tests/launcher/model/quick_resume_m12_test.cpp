// Quick resume: which last save paths the launcher offers to continue, and
// as which title, from files made here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/dungeon_builder.h"
#include "support/fmtowns_edition.h"
#include "support/launcher_model_fixture.h"
#include "support/pc34_save_builder.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "support/synthetic_edition.h"
#include "support/test_world.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_synthetic_edition.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "shared/core/gk_bytes.h"
#include "shared/media/asset_status_m12.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_own_save.h"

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

// The program's own title A saves count when they load into a world: a
// whole header and checksum over a snapshot that does not read is no save
// to resume; a save made on a dungeon file (which a world of its own does
// not hold) counts by its header and checksum.
TEST(QuickResume, TitleAOwnSavesCountWhenTheyLoad) {
    gktest::TempDir dir;
    gktest::TestWorld played;
    ASSERT_EQ(played.ok(), 1);
    const std::string made = dir.file("glimmerak-tk1-own.sav");
    ASSERT_EQ(TK1_SaveGame(&played.w(), made.c_str(), 7, 1, 1), 0);
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(made, &bytes));
    // A version that carries its dungeon, with a checksum over bytes that
    // are neither snapshot nor dungeon.
    const std::string body(600, '\x33');
    Tk1SaveHeader h{};
    std::memcpy(h.magic, "GKTK1SV1", 8);
    h.version = TK1_SAVE_VERSION_WITH_DUNGEON;
    h.file_size = (uint32_t)(TK1_SAVE_HEADER_SIZE + body.size());
    h.crc32 = TK1_CRC32(reinterpret_cast<const uint8_t *>(body.data()), body.size());
    h.save_kind = TK1_SAVE_KIND_OWN;
    gk_put_le32(h.reserved, 100);  // the carried dungeon's size
    uint8_t head[TK1_SAVE_HEADER_SIZE];
    tk1_save_header_encode(&h, head);
    Tk1SaveHeader check{};
    const std::string garbled = std::string(reinterpret_cast<const char *>(head), sizeof head) + body;
    ASSERT_TRUE(gktest::write_file(dir.file("glimmerak-tk1-garbled.sav"), garbled));
    ASSERT_EQ(TK1_ValidateSaveFile(dir.file("glimmerak-tk1-garbled.sav").c_str(), &check), TK1_SAVE_OK);
    std::string cut = bytes;
    cut[TK1_SAVE_HEADER_SIZE + 10] ^= 0x40;
    ASSERT_TRUE(gktest::write_file(dir.file("glimmerak-tk1-flipped.sav"), cut));
    const struct {
        const char *name;
        int resumable;
    } cases[] = {{"glimmerak-tk1-own.sav", 1}, {"glimmerak-tk1-garbled.sav", 0}, {"glimmerak-tk1-flipped.sav", 0}};
    for (const auto &c : cases) {
        char id[32];
        EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, dir.file(c.name).c_str(), id), c.resumable) << c.name;
    }
}

// Title B's FM Towns user save is opened as that edition's start opens it:
// with the edition's media, not by its bytes alone. Only the exact names
// take that way.
TEST(QuickResume, TitleBFmtownsUserSavesAreOpenedWithTheirEditionsMedia) {
    if (!gktest::rqz_fmtowns_edition().error.empty()) GTEST_SKIP() << gktest::rqz_fmtowns_edition().error;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(gktest::rqz_fmtowns_catalogue_text(), &error)) << error;
    gktest::TempDir disc, bare, saves;
    for (const auto &f : gktest::rqz_fmtowns_edition().files) {
        std::filesystem::create_directories(std::filesystem::path(disc.file(f.first)).parent_path());
        ASSERT_TRUE(gktest::write_file(disc.file(f.first), f.second));
    }
    std::filesystem::create_directories(bare.file("CDATA"));
    ASSERT_TRUE(gktest::write_file(bare.file("CDATA/GRAPHICS.DAT"), "no media"));
    ASSERT_TRUE(gktest::write_file(saves.file("RQZGAME.DAT"), gktest::rqz_fmtowns_user_save()));
    ASSERT_TRUE(gktest::write_file(saves.file("rqzgame.dat"), gktest::rqz_fmtowns_user_save()));
    std::filesystem::create_directories(saves.file("cut"));
    std::string damaged = gktest::rqz_fmtowns_user_save();
    damaged.resize(damaged.size() - 40);
    ASSERT_TRUE(gktest::write_file(saves.file("cut/RQZGAME.DAT"), damaged));
    const struct {
        const char *media;
        const char *save;
        int resumable;
    } cases[] = {
        {"disc", "RQZGAME.DAT", 1},
        {"disc", "cut/RQZGAME.DAT", 0},
        {"bare", "RQZGAME.DAT", 0},  // the edition's start-up cannot be built
        {"disc", "rqzgame.dat", 0},  // not the user save's name: the runtime's resume check
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.media) + " " + c.save);
        auto menu = gktest::make_launcher_model();
        gktest::mark_title_found(*menu, "rqz");
        const std::string root = std::string(c.media) == "disc" ? disc.path() : bare.path();
        gktest::mark_edition_matched(*menu, "rqz", "fmtowns-en", (root + "/CDATA/GRAPHICS.DAT").c_str());
        char id[32];
        EXPECT_EQ(m12_try_quick_resume_candidate(menu.get(), "rqz", saves.file(c.save).c_str(), id), c.resumable);
    }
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

// With no last save to offer, the card looks for title C's saves, first in
// the folder GLIMMERAK_TK2_SAVE_ROOT names; a platform chosen other than the
// PC offers none, even with the PC edition matched.
TEST(QuickResume, ProbeOffersTitleCSavesOnlyWhereThePcEditionResumesThem) {
    gktest::TempDir dir, saves;
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", dir.file("settings.toml").c_str());
    gktest::ScopedEnv root("GLIMMERAK_TK2_SAVE_ROOT", saves.path().c_str());
    ASSERT_TRUE(gktest::write_file(dir.file("settings.toml"), "last_save_path = \"\"\n"));
    const std::vector<uint8_t> &save = gktest::tk2_edition_files().dos_save;
    ASSERT_TRUE(gktest::write_file(saves.file("wmsave3.dat"), std::string(save.begin(), save.end())));
    const struct {
        int32_t architecture;
        int available;
    } cases[] = {{M12_ARCH_AUTO, 1}, {M12_ARCH_PC, 1}, {M12_ARCH_AMIGA, 0}, {M12_ARCH_FM_TOWNS, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.architecture);
        auto menu = gktest::make_launcher_model();
        gktest::mark_title_found(*menu, "tk2");
        gktest::mark_edition_matched(*menu, "tk2", "fmtowns-ja", "/media/towns/GRAPHICS.DAT");
        gktest::mark_edition_matched(*menu, "tk2", "pc-en", "/media/pc/GRAPHICS.DAT");
        menu->game_options[M12_StartupMenu_GetGameOptionsSlot("tk2")].architecture = c.architecture;
        menu->quick_resume_enabled = 1;
        m12_probe_quick_resume(menu.get());
        EXPECT_EQ(menu->quick_resume_available, c.available);
        EXPECT_STREQ(menu->launch_request.game_id, c.available ? "tk2" : "");
        EXPECT_EQ(std::string(menu->launch_request.save_path), c.available ? saves.file("wmsave3.dat") : "");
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

// Through the program: a quick save made on the PC edition, then the FM
// Towns edition of the same collection started from the launcher (its
// platform card) and left without saving; the resume card then continues
// the PC save on the PC edition, where it was made, the party facing where
// it faced, and not a new FM Towns game. Picking the FM Towns card again
// afterwards starts that edition, as the options hold it.
TEST(QuickResume, TheResumeCardResumesTheSaveOnItsOwnEdition) {
    gktest::TempDir media, home;
    const std::string pc = media.file("pc"), towns = media.file("towns"), catalogue = media.file("catalogue.txt");
    std::string pc_catalogue;
    ASSERT_TRUE(gktest::write_synthetic_edition(pc));
    ASSERT_TRUE(gktest::write_synthetic_playable_catalogue(media.file("pc.catalogue")));
    ASSERT_TRUE(gktest::read_file(media.file("pc.catalogue"), &pc_catalogue));
    ASSERT_TRUE(gktest::write_fmtowns_edition(towns, gktest::FmtownsDungeon::Playable));
    ASSERT_TRUE(gktest::write_file(catalogue,
                                   pc_catalogue + gktest::fmtowns_edition_catalogue_text(gktest::FmtownsDungeon::Playable)));
    const std::string probe = home.file("probe.json");
    auto run = [&](const std::vector<std::string> &args, const std::string &script) {
        std::vector<std::string> all = args;
        // Tick-locked: the start-up screens on the way show without their
        // waits.
        all.insert(all.end(), {"--debug", "--duration", "-1", "--script-ticks", "--script", script});
        return gktest::run_testbuild(all, {"GLIMMERAK_TEST_CATALOGUE=" + catalogue, "HOME=" + home.path(),
                                           "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_SKIP_INTRO=1",
                                           "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
                                           "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + probe});
    };
    auto probed = [&](const std::string &key) {
        std::string json;
        gktest::read_file(probe, &json);
        const size_t at = json.find("\"" + key + "\": ");
        if (at == std::string::npos) return std::string();
        const size_t from = at + key.size() + 4;
        return json.substr(from, json.find_first_of(",}\n", from) - from);
    };
    const std::string save = home.file(".local/share/Glimmerak/saves/tk1/glimmerak-tk1-tk1save.sav");

    const gktest::RunResult saved = run({"--game", "tk1", "--data-dir", pc}, "wait1,tr,wait1,key:f5,wait1");
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    ASSERT_TRUE(gktest::file_exists(save)) << saved.err;
    EXPECT_EQ(probed("direction"), "2");

    // The title's card, the FM Towns card (the first), the original
    // presentation; in the game Esc, the arrow to QUIT and Enter leave it
    // unsaved.
    const gktest::RunResult towns_run =
        run({"--data-dir", media.path()}, "wait-scan-complete,enter,enter,enter,wait3,esc,wait1,right,enter,wait3");
    ASSERT_EQ(towns_run.exit_code, 0) << towns_run.err;
    EXPECT_NE(towns_run.err.find("launch phase=game-handoff mode=menu game=tk1 platform=FM Towns "), std::string::npos)
        << towns_run.err;
    EXPECT_NE(towns_run.err.find("outcome=\"BACK TO LAUNCHER UNSAVED\""), std::string::npos) << towns_run.err;

    const gktest::RunResult resumed = run({"--data-dir", media.path()}, "wait-scan-complete,left,enter,wait3");
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("launch phase=game-handoff mode=menu game=tk1 platform=PC edition=pc34-en "),
              std::string::npos)
        << resumed.err;
    EXPECT_NE(resumed.err.find("RESUME: loaded save from " + save), std::string::npos) << resumed.err;
    EXPECT_EQ(probed("active"), "1");
    EXPECT_EQ(probed("direction"), "2");

    const gktest::RunResult again =
        run({"--data-dir", media.path()}, "wait-scan-complete,enter,enter,enter,wait3");
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.err.find("launch phase=game-handoff mode=menu game=tk1 platform=FM Towns "), std::string::npos)
        << again.err;
}

}  // namespace
