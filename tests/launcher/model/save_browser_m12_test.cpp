// The save browser: which file names are saves and of which title, which
// folders it walks and in what order it lists, what it tells of the
// program's own title A saves, its commands and its armed deletion, and
// the launcher's road through it (open, delete, resume).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/dungeon_builder.h"
#include "shared/core/fsp_paths.h"
#include "support/launcher_model_fixture.h"
#include "support/pc34_save_builder.h"
#include "support/rqz_synthetic_saves.h"
#include "launcher/model/save_browser_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/saves/tk1_own_save.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/saves/tk2_v1_session.h"
#include "support/veskar_bram_builder.h"
#include "support/zorva_save_fixture.h"

namespace {

std::string user_saves(const char *game) {
    char user[1024];
    EXPECT_EQ(FSP_GetUserDataDir(user, sizeof user), 1);
    const std::string folder = std::string(user) + "/saves/" + game;
    std::filesystem::create_directories(folder);
    return folder;
}

void put(const std::string &path, const std::string &bytes, time_t when) {
    ASSERT_TRUE(gktest::write_file(path, bytes));
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// The program's quick save envelope: the magic, the body length, a hash,
// then `body` bytes, and `extra` bytes more.
std::string quick_save(uint32_t body, size_t extra = 0) {
    std::string b = "GKM11QS1";
    for (int i = 0; i < 4; ++i) b.push_back((char)(body >> (8 * i)));
    b += std::string(4, '\x5a');
    return b + std::string(body + extra, '\x01');
}

class SaveBrowserFolders : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char *game : {"tk1", "rqz", "tk2", "zorva", "veskar"}) gktest::remove_tree(user_saves(game));
    }
    std::unique_ptr<M12SaveBrowser> scan(const std::string &data_dir) {
        auto b = std::make_unique<M12SaveBrowser>();
        M12_SaveBrowser_Scan(b.get(), data_dir.c_str());
        return b;
    }
    gktest::TempDir data_;
};

TEST(SaveBrowserNames, TellSavesAndTheirTitles) {
    const struct {
        const char *name;
        int save;
        const char *game_id;
    } cases[] = {
        {"TKGAME.DAT", 1, "tk1"},
        {"tkgame.dat", 1, "tk1"},
        {"TKSAVEG.BAK", 1, "tk1"},
        {"RQZGAME4.BAK", 1, "rqz"},
        {"MINI.DAT", 1, "rqz"},
        {"WMSave.bak", 1, "tk2"},
        {"wmsave09.DAT", 1, "tk2"},
        {"wmsave0.dat", 1, "tk2"},  // the original's own slot names
        {"WMSAVE9.DAT", 1, "tk2"},
        {"veskar-original.bram", 1, "veskar"},
        {"veskar-original.bram.bak", 0, ""},
        {"WMSave10.dat", 0, ""},
        {"zorva_save_07.dat", 1, "zorva"},
        {"ZORVA_SAVE_00.DAT", 1, "zorva"},
        {"zorva_save_08.dat", 0, ""},
        {"zorva-save-01.dat", 0, ""},
        {"glimmerak-tk1-tk1save.sav", 1, "tk1"},
        {"glimmerak-tk1-save.sav", 1, "tk1"},
        {"glimmerak-tk1.sav", 1, "tk1"},
        {"glimmerak-tk2-save.sav", 1, "tk2"},
        {"glimmerak-zorva-quicksave.sav", 1, "zorva"},
        {"glimmerak-zorva-save.sav", 1, "zorva-save"},
        {"glimmerak-x.sav", 1, "x"},
        {"glimmerak-.sav", 0, ""},
        {"GLIMMERAK-TK1.SAV", 0, ""},
        {"glimmerak-tk1.savx", 0, ""},
        {"notes.txt", 0, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(m12_save_browser_is_save_name(c.name), c.save) << c.name;
        if (!c.save) continue;
        char id[32];
        m12_save_browser_game_id(c.name, id, sizeof id);
        EXPECT_STREQ(id, c.game_id) << c.name;
    }
    EXPECT_EQ(m12_save_browser_is_save_name(nullptr), 0);
    EXPECT_STREQ(m12_save_browser_basename("a/b\\c.dat"), "c.dat");
    EXPECT_STREQ(m12_save_browser_basename("a\\b/c.dat"), "c.dat");
    EXPECT_STREQ(m12_save_browser_basename("c.dat"), "c.dat");
}

TEST_F(SaveBrowserFolders, ListsTheProgramsOwnQuickSavesAndTheRestAsUnreadable) {
    const std::string tk1 = user_saves("tk1");
    put(tk1 + "/TKGAME.DAT", std::string(100, 'x'), 500);
    put(tk1 + "/glimmerak-tk1-save.sav", quick_save(100), 400);
    put(tk1 + "/glimmerak-tk1.sav", quick_save(100, 1), 300);  // one byte too many
    put(tk1 + "/glimmerak-zorva-save.sav", quick_save(100), 200);  // not title A's
    put(user_saves("rqz") + "/RQZGAME.DAT", std::string(10, 'x'), 100);
    const auto b = scan(data_.path());
    ASSERT_EQ(b->count, 5);
    const struct {
        const char *file, *game_id, *title;
        int loadable;
        uint16_t code;
    } rows[] = {
        {"TKGAME.DAT", "tk1", "tk1 (corrupt/unreadable)", 0, 209},
        {"glimmerak-tk1-save.sav", "tk1", "tk1 (quick save)", 1, 209},
        {"glimmerak-tk1.sav", "tk1", "tk1 (corrupt/unreadable)", 0, 209},
        {"glimmerak-zorva-save.sav", "zorva-save", "zorva-save (corrupt/unreadable)", 0, 0},
        {"RQZGAME.DAT", "rqz", "rqz (corrupt/unreadable)", 0, 197},
    };
    for (int i = 0; i < 5; ++i) {
        const M12SaveBrowserEntry &e = b->saves[i];
        EXPECT_STREQ(e.file_name, rows[i].file);
        EXPECT_STREQ(e.game_id, rows[i].game_id) << rows[i].file;
        EXPECT_STREQ(e.title, rows[i].title) << rows[i].file;
        EXPECT_EQ(e.loadable, rows[i].loadable) << rows[i].file;
        EXPECT_EQ(e.game_code, rows[i].code) << rows[i].file;
        EXPECT_EQ(e.level, -1) << rows[i].file;
    }
    EXPECT_EQ(b->saves[0].size, 100u);
    EXPECT_EQ(b->saves[0].modified, 500);
    EXPECT_EQ(std::string(b->saves[1].path), tk1 + "/glimmerak-tk1-save.sav");
    EXPECT_EQ(M12_SaveBrowser_FirstTk1Save(b.get()), 1);
}

TEST_F(SaveBrowserFolders, KeepsTheFirst64InFolderOrderAndSortsNewestFirstThenByName) {
    for (int i = 0; i < 40; ++i) put(data_.file("glimmerak-d" + std::to_string(100 + i) + ".sav"), "", 10);
    const std::string user = user_saves("tk1");
    for (int i = 0; i < 25; ++i) put(user + "/glimmerak-u" + std::to_string(100 + i) + ".sav", "", 1000 + i);
    const auto b = scan(data_.path());
    ASSERT_EQ(b->count, 64);
    int from_data = 0;
    for (int i = 0; i < 64; ++i) from_data += b->saves[i].file_name[10] == 'd' ? 1 : 0;
    EXPECT_EQ(from_data, 40);  // the data folder comes first, whatever the times
    EXPECT_STREQ(b->saves[24].file_name, "glimmerak-d100.sav");  // equal times by name
    EXPECT_STREQ(b->saves[25].file_name, "glimmerak-d101.sav");
    EXPECT_EQ(b->saves[0].modified > b->saves[1].modified, true);
    // One name in two folders at one time: the paths decide, so the list
    // reads alike on every run whatever order the folders come in.
    gktest::TempDir twice;
    std::filesystem::create_directories(twice.file("saves/tk1"));
    put(twice.file("glimmerak-tk1-save.sav"), "", 50);
    put(twice.file("saves/tk1/glimmerak-tk1-save.sav"), "", 50);
    gktest::remove_tree(user);
    const auto both = scan(twice.path());
    ASSERT_EQ(both->count, 2);
    EXPECT_EQ(std::string(both->saves[0].path), twice.file("glimmerak-tk1-save.sav"));
    EXPECT_EQ(std::string(both->saves[1].path), twice.path() + "/saves/tk1/glimmerak-tk1-save.sav");

    // A file whose path would pass 255 characters is not listed; the
    // folders beside and inside the data folder are.
    gktest::TempDir other;
    std::string deep = other.path();
    while (deep.size() < 240) deep += "/folder";
    std::filesystem::create_directories(deep + "/saves/rqz");
    std::filesystem::create_directories(other.file("saves/zorva"));
    std::filesystem::create_directories(other.file("data"));
    put(deep + "/glimmerak-long-name.sav", "", 1);
    put(other.file("saves/zorva/zorva_save_03.dat"), "", 2);
    put(deep + "/saves/rqz/MINI.DAT", "", 3);
    gktest::remove_tree(user);
    const auto nested = scan(deep);
    EXPECT_EQ(nested->count, 0);
    const auto beside = scan(other.file("data"));
    ASSERT_EQ(beside->count, 1);
    EXPECT_STREQ(beside->saves[0].game_id, "zorva");
}

std::unique_ptr<M12SaveBrowser> listed(int n) {
    auto b = std::make_unique<M12SaveBrowser>();
    b->count = n;
    for (int i = 0; i < n; ++i) {
        b->saves[i].valid = 1;
        b->saves[i].loadable = i % 2;
        std::snprintf(b->saves[i].path, sizeof b->saves[i].path, "/nonexistent/save%d", i);
    }
    return b;
}

TEST(SaveBrowserCommands, MoveWithinEightRowsAndConfirmOnlyLoadableSaves) {
    auto b = listed(12);
    for (int i = 0; i < 7; ++i) M12_SaveBrowser_HandleInput(b.get(), 2);
    EXPECT_EQ(b->selection, 7);
    EXPECT_EQ(b->top_row, 0);
    M12_SaveBrowser_HandleInput(b.get(), 2);  // down from the eighth visible row
    EXPECT_EQ(b->selection, 8);
    EXPECT_EQ(b->top_row, 1);
    for (int i = 0; i < 7; ++i) M12_SaveBrowser_HandleInput(b.get(), 1);
    EXPECT_EQ(b->top_row, 1);
    M12_SaveBrowser_HandleInput(b.get(), 1);  // up from the top row
    EXPECT_EQ(b->selection, 0);
    EXPECT_EQ(b->top_row, 0);
    EXPECT_EQ(M12_SaveBrowser_HandleInput(b.get(), 5), 0);
    M12_SaveBrowser_HandleInput(b.get(), 2);
    EXPECT_EQ(M12_SaveBrowser_HandleInput(b.get(), 5), 1);
    // Armed, then up: the deletion ends and the up is not carried out.
    M12_SaveBrowser_HandleInput(b.get(), 7);
    EXPECT_EQ(b->delete_armed, 1);
    M12_SaveBrowser_HandleInput(b.get(), 1);
    EXPECT_EQ(b->delete_armed, 0);
    EXPECT_EQ(b->selection, 1);
    EXPECT_EQ(b->count, 12);
    // A file that cannot be removed stays listed.
    M12_SaveBrowser_HandleInput(b.get(), 7);
    EXPECT_EQ(M12_SaveBrowser_HandleInput(b.get(), 5), 0);
    EXPECT_EQ(b->count, 12);
    EXPECT_EQ(b->delete_armed, 0);
    EXPECT_EQ(M12_SaveBrowser_DeleteSelected(b.get()), -1);

    auto empty = listed(0);
    for (int32_t command : {1, 2, 5, 7}) EXPECT_EQ(M12_SaveBrowser_HandleInput(empty.get(), command), 0);
    EXPECT_EQ(empty->delete_armed, 0);
    EXPECT_EQ(M12_SaveBrowser_GetSelected(empty.get()), nullptr);
}

// A file title B cannot read is chosen all the same, for its start to say
// why in the launcher's box; another title's unreadable file is not.
TEST_F(SaveBrowserFolders, AnUnreadableSaveIsChosenOnlyForTitleB) {
    put(data_.file("RQZGAME.DAT"), std::string(300, 'x'), 20);
    put(data_.file("TKGAME.DAT"), std::string(300, 'x'), 10);
    auto b = scan(data_.path());
    ASSERT_EQ(b->count, 2);
    for (int i = 0; i < 2; ++i) {
        const M12SaveBrowserEntry *e = M12_SaveBrowser_GetSelected(b.get());
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->file_name);
        EXPECT_EQ(e->loadable, 0);
        EXPECT_EQ(M12_SaveBrowser_HandleInput(b.get(), 5), std::string(e->game_id) == "rqz" ? 1 : 0);
        M12_SaveBrowser_HandleInput(b.get(), 2);
    }
}

TEST_F(SaveBrowserFolders, ConfirmedDeletionsKeepTheSelectionInTheList) {
    put(data_.file("glimmerak-a.sav"), "a", 20);
    put(data_.file("glimmerak-b.sav"), "b", 10);
    auto b = scan(data_.path());
    ASSERT_EQ(b->count, 2);
    M12_SaveBrowser_HandleInput(b.get(), 2);
    M12_SaveBrowser_HandleInput(b.get(), 7);
    M12_SaveBrowser_HandleInput(b.get(), 5);
    EXPECT_FALSE(gktest::file_exists(data_.file("glimmerak-b.sav")));
    ASSERT_EQ(b->count, 1);
    EXPECT_EQ(b->selection, 0);
    EXPECT_EQ(M12_SaveBrowser_DeleteSelected(b.get()), 0);
    EXPECT_FALSE(gktest::file_exists(data_.file("glimmerak-a.sav")));
    EXPECT_EQ(b->count, 0);
    EXPECT_EQ(b->selection, 0);
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

TEST_F(SaveBrowserFolders, ExportsAndImportsNeverReplaceAFile) {
    put(data_.file("glimmerak-tk1-quick.sav"), quick_save(40), 10);
    auto b = scan(data_.path());
    ASSERT_EQ(b->count, 1);
    gktest::TempDir out;
    char written[512];
    ASSERT_EQ(M12_SaveBrowser_ExportSelected(b.get(), out.path().c_str(), written, sizeof written), 0);
    EXPECT_EQ(std::string(written), out.file("glimmerak-tk1-quick.sav"));
    std::string copied;
    ASSERT_TRUE(gktest::read_file(written, &copied));
    EXPECT_EQ(copied, quick_save(40));
    // The player's file of that name stays as it is.
    ASSERT_TRUE(gktest::write_file(written, "mine"));
    EXPECT_EQ(M12_SaveBrowser_ExportSelected(b.get(), out.path().c_str(), written, sizeof written), -1);
    EXPECT_STREQ(written, "");
    ASSERT_TRUE(gktest::read_file(out.file("glimmerak-tk1-quick.sav"), &copied));
    EXPECT_EQ(copied, "mine");
    EXPECT_EQ(files_in(out.path()).size(), 1u);  // no temporary file left
    EXPECT_EQ(M12_SaveBrowser_ExportSelected(b.get(), "", written, sizeof written), -1);
    EXPECT_EQ(M12_SaveBrowser_ExportSelected(nullptr, out.path().c_str(), written, sizeof written), -1);
    EXPECT_EQ(M12_SaveBrowser_ExportSelected(b.get(), out.file("missing").c_str(), written, sizeof written), -1);

    gktest::TempDir from;
    const struct {
        const char *name;
        int result;
    } imports[] = {{"TKGAME.DAT", 0}, {"glimmerak-tk1-save.sav", 0}, {"RQZGAME.DAT", -1},
                   {"WMSave01.dat", -1}, {"zorva_save_02.dat", -1}, {"notes.txt", -1}};  // unreadable C and E files
    for (const auto &c : imports) {
        ASSERT_TRUE(gktest::write_file(from.file(c.name), "save bytes"));
        EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), from.file(c.name).c_str(), written, sizeof written),
                  c.result)
            << c.name;
        EXPECT_EQ(gktest::file_exists(out.file(c.name)), c.result == 0) << c.name;
    }
    EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), from.file("TKGAME.DAT").c_str(), written, sizeof written),
              -1);
    EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), from.file("gone.sav").c_str(), written, sizeof written),
              -1);
    EXPECT_EQ(m12_save_browser_copy_file(from.file("TKGAME.DAT").c_str(), from.file("TKGAME.DAT").c_str()), -1);
}

// A write that fails part way (the file-size limit stands in for a full
// disk) leaves neither the file nor its temporary file.
TEST(SaveBrowserCopy, AFailedWriteLeavesNothingBehind) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("big.sav"), std::string(64 * 1024, 'b')));
    std::filesystem::create_directories(dir.file("out"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int result = m12_save_browser_copy_file(dir.file("big.sav").c_str(), dir.file("out/big.sav").c_str());
        _exit(result == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(files_in(dir.file("out")).empty());
}

// An original PC 3.4 save lists its party and carries the details of its
// round trip; one whose dungeon part is damaged is listed by its header
// alone and cannot be started.
TEST_F(SaveBrowserFolders, ListsOriginalPcSavesWithTheirParty) {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions.push_back(gktest::Pc34Champion::basic("BORK"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    gktest::Pc34SaveImage img = b.build();
    const std::string tk1 = user_saves("tk1");
    put(tk1 + "/TKGAME.DAT", std::string(img.bytes.begin(), img.bytes.end()), 200);
    b.tail.back() ^= 0x40;  // the dungeon tail's sum no longer holds
    const auto damaged = b.bytes();
    put(data_.file("TKSAVEG.DAT"), std::string(damaged.begin(), damaged.end()), 100);
    const auto list = scan(data_.path());
    ASSERT_EQ(list->count, 2);
    const M12SaveBrowserEntry &good = list->saves[0];
    EXPECT_EQ(good.loadable, 1);
    EXPECT_EQ(good.champion_count, 2);
    EXPECT_STREQ(good.party_names, "ALDA, BORK");
    const std::string title = good.title;
    EXPECT_EQ(title, "tk1  L" + std::to_string(good.level) + "  [ALDA, BORK]  (original PC34 save)");
    EXPECT_EQ(good.pc34_details, 1);
    EXPECT_EQ(good.details_marker, 1);
    EXPECT_EQ(good.original_save_kind, 5);
    EXPECT_GT(good.part_total, 0);
    EXPECT_EQ(good.round_trip_verified, 1);
    EXPECT_GT(good.byte_count, 0);
    EXPECT_NE(good.handoff_fingerprint, 0u);
    const M12SaveBrowserEntry &header_only = list->saves[1];
    EXPECT_EQ(header_only.loadable, 0);
    EXPECT_STREQ(header_only.title, ("tk1  L" + std::to_string(header_only.level) + "  (PC34 header only)").c_str());
    EXPECT_STREQ(header_only.party_names, "");
    EXPECT_EQ(header_only.pc34_details, 0);
    EXPECT_EQ(header_only.byte_count, 0);
    // Nothing that is not an original header is taken so.
    put(data_.file("TKSAVEG.DAT"), std::string(600, 'z'), 100);
    EXPECT_STREQ(scan(data_.path())->saves[1].title, "tk1 (corrupt/unreadable)");
}

// The program's own title A save that carries its dungeon (one made from an
// original PC save) names its party; the file is read, not trusted by name.
TEST_F(SaveBrowserFolders, ListsAnOwnSaveCarryingItsDungeonWithItsParty) {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions.push_back(gktest::Pc34Champion::basic("BORK"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const gktest::Pc34SaveImage img = b.build();
    ASSERT_TRUE(gktest::write_file(data_.file("original.dat"), std::string(img.bytes.begin(), img.bytes.end())));
    Tk1World *world = F0880_WORLD_AllocDefault_Compat();
    ASSERT_NE(world, nullptr);
    Tk1SaveHeader header{};
    ASSERT_EQ(TK1_LoadGame(data_.file("original.dat").c_str(), world, &header), TK1_SAVE_OK);
    const std::string own = user_saves("tk1") + "/glimmerak-tk1-tk1save.sav";
    ASSERT_EQ(TK1_SaveGame(world, own.c_str(), 1, 1, 0), TK1_SAVE_OK);
    const int32_t map = world->party.map;
    F0883_WORLD_Free_Compat(world);
    std::free(world);
    Tk1SaveHeader written{};
    ASSERT_EQ(TK1_ValidateSaveFile(own.c_str(), &written), TK1_SAVE_OK);
    ASSERT_GT(tk1_save_carried_dungeon_size(&written), 0u);
    const auto list = scan(data_.path());
    ASSERT_EQ(list->count, 1);
    const M12SaveBrowserEntry &e = list->saves[0];
    EXPECT_EQ(e.loadable, 1);
    EXPECT_EQ(e.champion_count, 2);
    EXPECT_STREQ(e.party_names, "ALDA, BORK");
    EXPECT_EQ(std::string(e.title), "tk1  L" + std::to_string(map) + "  [ALDA, BORK]  (Glimmerak native save)");
}

// The program's sectioned container of title A is listed with its party's
// map and the names of its present champions.
TEST_F(SaveBrowserFolders, ListsASectionedContainerWithItsParty) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const char *names[] = {"ALDA    ", "        ", "BORK"};
    for (int k = 0; k < 3; ++k) {
        w.party.champions[k].present = 1;
        std::memset(w.party.champions[k].name, 0, sizeof w.party.champions[k].name);
        std::memcpy(w.party.champions[k].name, names[k], std::strlen(names[k]));
    }
    w.party.champion_count = 3;
    w.party.map = 2;
    Tk1MovementResultWords movement{};
    Tk1CombatState combat{};
    Tk1SectionedSave save{};
    F0775_SAVEGAME_InitEmpty_Compat(&save);
    save.party = &w.party;
    save.movement = &movement;
    save.sensors = &w.sensor_effects;
    save.timeline = &w.timeline;
    save.combat = &combat;
    save.magic = &w.magic;
    save.delta = &w.dungeon_delta;
    const std::string path = user_saves("tk1") + "/glimmerak-tk1-save.sav";
    ASSERT_EQ(F0785_SAVEGAME_SaveToFile_Compat(path.c_str(), &save), 0);
    const auto list = scan(data_.path());
    ASSERT_EQ(list->count, 1);
    const M12SaveBrowserEntry &e = list->saves[0];
    EXPECT_EQ(e.loadable, 1);
    EXPECT_EQ(e.level, 2);
    EXPECT_EQ(e.champion_count, 3);
    EXPECT_STREQ(e.party_names, "ALDA, BORK");
    EXPECT_STREQ(e.title, "tk1  L2  [ALDA, BORK]");
}

// A title A save that carries the program's export manifest is not read as
// an original save: what its manifest names decides how it is listed.
TEST_F(SaveBrowserFolders, AnExportManifestDecidesHowASaveNoReaderTookIsListed) {
    auto with_manifest = [](uint16_t version, uint16_t game_code) {
        gktest::Pc34SaveBuilder b;
        b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
        b.leader = 0;
        b.tail = gktest::make_standard_dungeon().builder.with_checksum();
        b.edit_header = [=](std::vector<uint8_t> &h) {
            std::memcpy(h.data() + 378, "LSV01KRV", 8);
            h[386] = (uint8_t)version;
            h[387] = (uint8_t)(version >> 8);
            h[388] = (uint8_t)game_code;
            h[389] = (uint8_t)(game_code >> 8);
        };
        const std::vector<uint8_t> bytes = b.bytes();
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string tk1 = user_saves("tk1");
    const struct {
        const char *name;
        std::string bytes;
        int32_t state, loadable;
        uint16_t code;
        const char *title;
    } cases[] = {
        {"TKGAME.DAT", with_manifest(1, 209), M12_SAVE_MANIFEST_THIS_TITLE, 1, 209, "tk1 (PC34 TK1 save)"},
        {"TKGAMEF.DAT", with_manifest(1, 197), M12_SAVE_MANIFEST_OTHER_TITLE, 0, 197, "tk1 (wrong-game save is RQZ)"},
        {"TKGAMEG.DAT", with_manifest(2, 209), M12_SAVE_MANIFEST_UNSUPPORTED, 0, 0, "tk1 (unsupported save manifest)"},
        {"TKSAVEF.DAT", std::string(100, 'x'), M12_SAVE_MANIFEST_NONE, 0, 0, "tk1 (corrupt/unreadable)"},
    };
    int64_t time = 400;
    for (const auto &c : cases) put(tk1 + "/" + c.name, c.bytes, time--);
    const auto list = scan(data_.path());
    ASSERT_EQ(list->count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        const M12SaveBrowserEntry &e = list->saves[i];
        EXPECT_STREQ(e.file_name, cases[i].name);
        EXPECT_EQ(e.manifest_state, cases[i].state);
        EXPECT_EQ(e.manifest_game_code, cases[i].code);
        EXPECT_EQ(e.loadable, cases[i].loadable);
        EXPECT_STREQ(e.title, cases[i].title);
        EXPECT_EQ(e.level, -1);
    }
}

// Each save is listed under the title whose content it holds, its name as
// it is on disk: title A's PC save under the name TKSAVE.DAT (which title
// B's party files share) is title A's, beside title B's, title E's and
// the backup memory image title D keeps in its save folder.
TEST_F(SaveBrowserFolders, ListsEachSaveUnderTheTitleItsContentBelongsTo) {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const gktest::Pc34SaveImage img = b.build();
    const std::string tk1_save(img.bytes.begin(), img.bytes.end());
    put(data_.file("TKSAVE.DAT"), tk1_save, 300);
    put(user_saves("tk1") + "/tksave.bak", tk1_save, 250);
    const std::vector<uint8_t> rqz = gktest::rqz_synthetic_rqzgame3_dat();
    put(data_.file("RqzGame3.dat"), std::string(rqz.begin(), rqz.end()), 200);
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(gktest::write_zorva_three_champion_save(home).empty());
    const std::vector<uint8_t> bram = gktest::veskar_bram_image();
    put(user_saves("veskar") + "/veskar-original.bram", std::string(bram.begin(), bram.end()), 150);
    const auto list = scan(data_.path());
    const struct {
        const char *name, *game_id;
        uint16_t code;
    } expected[] = {{"TKSAVE.DAT", "tk1", M12_SAVE_GAME_CODE_TK1},
                    {"tksave.bak", "tk1", M12_SAVE_GAME_CODE_TK1},
                    {"RqzGame3.dat", "rqz", M12_SAVE_GAME_CODE_RQZ},
                    {"zorva_save_00.dat", "zorva", M12_SAVE_GAME_CODE_ZORVA},
                    {"veskar-original.bram", "veskar", M12_SAVE_GAME_CODE_VESKAR}};
    ASSERT_EQ(list->count, (int32_t)(sizeof expected / sizeof expected[0]));
    for (const auto &e : expected) {
        const M12SaveBrowserEntry *found = nullptr;
        for (int32_t i = 0; i < list->count; ++i) {
            if (std::string(list->saves[i].file_name) == e.name) found = &list->saves[i];
        }
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_STREQ(found->game_id, e.game_id) << e.name << ": " << found->title;
        EXPECT_EQ(found->game_code, e.code) << e.name;
        EXPECT_EQ(found->loadable, 1) << e.name << ": " << found->title;
        EXPECT_EQ(std::string(found->title).rfind(std::string(e.game_id) + " ", 0), 0u) << found->title;
        // Title E's line: the party's level and square, and the save's own name.
        if (e.code == M12_SAVE_GAME_CODE_ZORVA) EXPECT_STREQ(found->title, "zorva  L1  X6 Y4  (Zorva V1 save)");
    }
    // A file of the shared name that is neither title's stays title B's,
    // unreadable.
    put(data_.file("TKSAVE.DAT"), "not a save", 300);
    const auto again = scan(data_.path());
    bool seen = false;
    for (int32_t i = 0; i < again->count; ++i) {
        if (std::string(again->saves[i].file_name) != "TKSAVE.DAT") continue;
        seen = true;
        EXPECT_STREQ(again->saves[i].game_id, "rqz");
        EXPECT_EQ(again->saves[i].loadable, 0);
    }
    EXPECT_TRUE(seen);
}

// The launcher's road: nothing saved shows the message; a listed save is
// deleted only after the prompt, and a loadable one resumes its title.
TEST_F(SaveBrowserFolders, LauncherOpensDeletesAfterThePromptAndResumes) {
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", data_.file("settings.toml").c_str());
    auto menu = gktest::make_launcher_model();
    gktest::mark_title_found(*menu, "tk1");
    EXPECT_EQ(M12_StartupMenu_OpenSaveBrowser(menu.get()), -1);
    EXPECT_EQ(menu->view, M12_VIEW_MESSAGE);
    EXPECT_STREQ(menu->message_lines[0], "NO SAVES FOUND");
    EXPECT_STREQ(menu->message_lines[1], "SAVE A GAME FIRST");

    const std::string tk1 = user_saves("tk1");
    put(tk1 + "/TKGAME.DAT", std::string(100, 'x'), 200);
    put(tk1 + "/glimmerak-tk1-tk1save.sav", quick_save(64), 100);
    menu->view = M12_VIEW_SETTINGS;
    ASSERT_EQ(M12_StartupMenu_OpenSaveBrowser(menu.get()), 0);
    ASSERT_EQ(menu->view, M12_VIEW_SAVE_BROWSER);
    EXPECT_EQ(menu->save_browser_return_view, 1);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_ACTION);
    EXPECT_EQ(menu->save_browser.delete_armed, 1);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_BACK);  // keeps the file, stays
    EXPECT_EQ(menu->save_browser.delete_armed, 0);
    EXPECT_EQ(menu->view, M12_VIEW_SAVE_BROWSER);
    EXPECT_TRUE(gktest::file_exists(tk1 + "/TKGAME.DAT"));
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_ACTION);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_ACCEPT);
    EXPECT_FALSE(gktest::file_exists(tk1 + "/TKGAME.DAT"));
    ASSERT_EQ(menu->save_browser.count, 1);
    EXPECT_EQ(menu->launch_requested, 0);
    M12_StartupMenu_HandleInput(menu.get(), M12_INPUT_ACCEPT);
    EXPECT_EQ(menu->launch_requested, 1);
    EXPECT_EQ(menu->launch_request.resume_requested, 1);
    EXPECT_STREQ(menu->launch_request.game_id, "tk1");
    EXPECT_EQ(std::string(menu->launch_request.save_path), tk1 + "/glimmerak-tk1-tk1save.sav");
}

// The browser the launcher opens writes each save's kind in the launcher's
// language; names and figures stay as they are.
TEST_F(SaveBrowserFolders, LauncherWritesTheKindsInItsLanguage) {
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", data_.file("settings.toml").c_str());
    gktest::ScopedEnv locale("GLIMMERAK_LOCALE_DIR", (std::string(GK_SOURCE_DIR) + "/po").c_str());
    const std::string tk1 = user_saves("tk1");
    put(tk1 + "/TKGAME.DAT", std::string(100, 'x'), 200);
    put(tk1 + "/glimmerak-tk1-save.sav", quick_save(64), 100);
    const struct {
        int32_t language;
        const char *unreadable, *quick;
    } cases[] = {
        {0, "tk1 (corrupt/unreadable)", "tk1 (quick save)"},
        {3, "tk1 (BESCHÄDIGT/UNLESBAR)", "tk1 (SCHNELLSPEICHERSTAND)"},
        {4, "tk1 (破損/読み込み不可)", "tk1 (クイックセーブ)"},
    };
    for (const auto &c : cases) {
        auto menu = gktest::make_launcher_model();
        menu->language_index = c.language;
        menu->language_explicit = 1;
        ASSERT_EQ(M12_StartupMenu_OpenSaveBrowser(menu.get()), 0) << c.language;
        ASSERT_EQ(menu->save_browser.count, 2);
        EXPECT_STREQ(menu->save_browser.saves[0].file_name, "TKGAME.DAT");
        EXPECT_STREQ(menu->save_browser.saves[0].title, c.unreadable) << c.language;
        EXPECT_STREQ(menu->save_browser.saves[1].title, c.quick) << c.language;
    }
}

// The list shows each entry's summary as the browser wrote it, and the file
// name of an entry that has none.
TEST(SaveBrowserDisplayLine, TheSummaryOrElseTheFileName) {
    const struct {
        const char *title, *file_name, *shown;
    } cases[] = {
        {"tk1 (quick save)", "glimmerak-tk1-tk1save.sav", "tk1 (quick save)"},
        {"tk1  L2  [ALDA, BORK]  (original PC34 save)", "TKGAME.DAT", "tk1  L2  [ALDA, BORK]  (original PC34 save)"},
        {"", "unknown.sav", "unknown.sav"},
    };
    for (const auto &c : cases) {
        M12SaveBrowserEntry e{};
        std::snprintf(e.title, sizeof e.title, "%s", c.title);
        std::snprintf(e.file_name, sizeof e.file_name, "%s", c.file_name);
        EXPECT_STREQ(M12_SaveBrowser_DisplayLine(&e), c.shown) << c.file_name;
    }
    EXPECT_STREQ(M12_SaveBrowser_DisplayLine(nullptr), "");
}

// The classic view's hook only reads: times it cannot convert (far past
// any calendar, or before 1970) change neither the list nor the picture.
TEST(SaveBrowserDraw, ChangesNeitherTheListNorThePicture) {
    auto browser = std::make_unique<M12SaveBrowser>();
    *browser = M12SaveBrowser{};
    browser->count = 12;
    browser->top_row = 3;
    const int64_t times[] = {0, -1, 1767225600, INT64_MAX, INT64_MIN};
    for (int i = 0; i < 12; ++i) browser->saves[i].modified = times[i % 5];
    const auto before = std::make_unique<M12SaveBrowser>(*browser);
    std::vector<uint8_t> picture(64, 0xEE);
    M12_SaveBrowser_Draw(browser.get(), picture.data());
    M12_SaveBrowser_Draw(browser.get(), nullptr);
    M12_SaveBrowser_Draw(nullptr, picture.data());
    EXPECT_EQ(std::memcmp(browser.get(), before.get(), sizeof *browser), 0);
    EXPECT_EQ(picture, std::vector<uint8_t>(64, 0xEE));
}

}  // namespace

// Title C's original saved game (the synthetic DOS edition's, under the
// original's one-digit slot name and under the two-digit one) is listed
// loadable with its level and its champions' names; cut short it is
// unreadable.
TEST_F(SaveBrowserFolders, ListsTitleCSavesWithTheirParty) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    const std::string folder = user_saves("tk2");
    auto as_text = [](const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); };
    const struct {
        const char *name;
        std::string bytes;
        int loadable;
        const char *title;
    } cases[] = {
        {"wmsave0.dat", as_text(files.dos_save), 1, "tk2  L0  [ALMER, BRISK]  (TK2 original save)"},
        {"WMSave03.dat", as_text(files.dos_save), 1, "tk2  L0  [ALMER, BRISK]  (TK2 original save)"},
        {"wmsave5.dat", as_text(files.dos_save).substr(0, files.dos_save.size() / 2), 0, "tk2 (corrupt/unreadable)"},
    };
    int64_t time = 100;
    for (const auto &c : cases) put(folder + "/" + c.name, c.bytes, time--);
    const auto b = scan(data_.path());
    ASSERT_EQ(b->count, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const M12SaveBrowserEntry &e = b->saves[i];
        EXPECT_STREQ(e.file_name, cases[i].name);
        EXPECT_STREQ(e.game_id, "tk2");
        EXPECT_EQ(e.game_code, 210);
        EXPECT_EQ(e.loadable, cases[i].loadable);
        EXPECT_STREQ(e.title, cases[i].title);
        EXPECT_STREQ(e.party_names, cases[i].loadable ? "ALMER, BRISK" : "");
        EXPECT_EQ(e.champion_count, cases[i].loadable ? 2 : 0);
    }
}

// A slot file holding the runtime's own session record: the 42-byte slot
// header, then the serialised record of a party on `map` whose present
// champions carry these names.
std::string tk2_session_file(uint8_t map, const std::vector<std::string> &names) {
    Tk2SessionRecord r;
    std::memset(&r, 0, sizeof r);
    r.champion_count = (uint8_t)names.size();
    r.current_map = map;
    r.party_x = 3;
    r.party_y = 4;
    for (size_t i = 0; i < names.size(); ++i) {
        std::memcpy(r.champion_blocks[i], names[i].data(), names[i].size());
    }
    std::string payload(TK2_SESSION_SERIALISED_SIZE, '\0');
    EXPECT_EQ(tk2_v1_session_serialize(&r, reinterpret_cast<uint8_t *>(payload.data()), payload.size()),
              TK2_SESSION_SERIALISED_SIZE);
    std::string header(42, '\0');
    header[0] = 1;
    header.replace(2, 4, "SLOT");
    return header + payload;
}

// Title C's last-session and slot files that hold a session record are
// listed with the party's map, its names and which file of the title it
// is; the last session counts as slot 0.
TEST_F(SaveBrowserFolders, ListsTitleCSessionsAsLastSessionOrSlot) {
    const std::string folder = user_saves("tk2");
    // Without a data folder nothing is scanned, the list left as it was.
    put(folder + "/WMSave03.dat", tk2_session_file(1, {"KEPT"}), 50);
    M12SaveBrowser before{};
    before.count = 0;
    EXPECT_EQ(M12_SaveBrowser_Scan(&before, nullptr), 0);
    EXPECT_EQ(M12_SaveBrowser_Scan(nullptr, data_.path().c_str()), 0);
    gktest::remove_tree(folder + "/WMSave03.dat");
    const struct {
        const char *name;
        std::string bytes;
        const char *title;
        const char *names;
        int32_t champions;
    } cases[] = {
        {"WMSave.dat", tk2_session_file(2, {"TORHAM", "ELSA  "}), "tk2  L2  [TORHAM, ELSA]  (TK2 last session)",
         "TORHAM, ELSA", 2},
        {"WMSave07.dat", tk2_session_file(5, {"GRIM"}), "tk2  L5  [GRIM]  (TK2 slot 7)", "GRIM", 1},
        // A nameless champion is named by its place in the party.
        {"WMSave00.dat", tk2_session_file(1, {"ODO", "        "}), "tk2  L1  [ODO, CHAMPION 2]  (TK2 slot 0)",
         "ODO, CHAMPION 2", 2},
    };
    int64_t time = 300;
    for (const auto &c : cases) put(folder + "/" + c.name, c.bytes, time--);
    const auto b = scan(data_.path());
    ASSERT_EQ(b->count, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const M12SaveBrowserEntry &e = b->saves[i];
        EXPECT_STREQ(e.file_name, cases[i].name);
        EXPECT_STREQ(e.game_id, "tk2");
        EXPECT_EQ(e.game_code, 210);
        EXPECT_EQ(e.loadable, 1);
        EXPECT_STREQ(e.title, cases[i].title);
        EXPECT_STREQ(e.party_names, cases[i].names);
        EXPECT_EQ(e.champion_count, cases[i].champions);
    }
}

// Title C's slot files and title E's saves are taken in once their own
// readers read them; the same names holding anything else are refused.
TEST_F(SaveBrowserFolders, ImportsTitleCAndESavesTheirReadersRead) {
    gktest::TempDir from, out;
    ASSERT_TRUE(gktest::write_file(from.file("WMSave02.dat"), tk2_session_file(3, {"GRIM"})));
    ASSERT_TRUE(gktest::write_file(from.file("WMSave.dat"), tk2_session_file(1, {"ODO"})));
    const std::string zorva = gktest::write_zorva_three_champion_save_in(from.file("e"));
    ASSERT_FALSE(zorva.empty());
    gktest::TempDir junk;
    for (const char *name : {"WMSave04.dat", "zorva_save_01.dat"})
        ASSERT_TRUE(gktest::write_file(junk.file(name), std::string(2000, 'J')));
    const struct {
        std::string source;
        const char *name;
        int result;
    } cases[] = {
        {from.file("WMSave02.dat"), "WMSave02.dat", 0},
        {from.file("WMSave.dat"), "WMSave.dat", 0},
        {zorva, "zorva_save_00.dat", 0},
        {junk.file("WMSave04.dat"), "WMSave04.dat", -1},
        {junk.file("zorva_save_01.dat"), "zorva_save_01.dat", -1},
    };
    for (const auto &c : cases) {
        char written[512];
        EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), c.source.c_str(), written, sizeof written), c.result)
            << c.name;
        EXPECT_EQ(gktest::file_exists(out.file(c.name)), c.result == 0) << c.name;
        if (c.result == 0) EXPECT_EQ(std::string(written), out.file(c.name));
    }
}

// The launcher's browser also lists title C's saves where its start-up and
// the resume card find them outside the data folder: the folder
// GLIMMERAK_TK2_SAVE_ROOT names and the downloads' "tk2" (the per-user
// folder is every title's); each once, newest first.
TEST_F(SaveBrowserFolders, LauncherListsTitleCSavesWhereTheResumeCardFindsThem) {
    gktest::ScopedEnv config("GLIMMERAK_CONFIG_PATH", data_.file("settings.toml").c_str());
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    const std::string save(files.dos_save.begin(), files.dos_save.end());
    gktest::TempDir root;
    gktest::ScopedEnv env("GLIMMERAK_TK2_SAVE_ROOT", root.path().c_str());
    const std::string downloads = std::string(std::getenv("HOME")) + "/Downloads/tk2";
    std::filesystem::create_directories(downloads);
    put(root.file("WMSave.dat"), save, 300);
    put(downloads + "/WMSave02.dat", save, 200);
    put(user_saves("tk2") + "/WMSave03.dat", save, 100);
    auto menu = gktest::make_launcher_model();
    ASSERT_EQ(M12_StartupMenu_OpenSaveBrowser(menu.get()), 0);
    const M12SaveBrowser &b = menu->save_browser;
    ASSERT_EQ(b.count, 3);
    const std::string paths[] = {root.file("WMSave.dat"), downloads + "/WMSave02.dat",
                                 user_saves("tk2") + "/WMSave03.dat"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(b.saves[i].path), paths[i]);
        EXPECT_STREQ(b.saves[i].game_id, "tk2");
        EXPECT_EQ(b.saves[i].loadable, 1) << paths[i];
    }
    gktest::remove_tree(std::string(std::getenv("HOME")) + "/Downloads");
}
