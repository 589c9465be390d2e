// Title B Atari edition saves as files: the campaign and ".BAK" names, the
// campaign start loaded out of the synthetic disk image, and the quick save
// back into the original: what it writes, when it refuses, the ".BAK" it
// keeps and what an interrupted write leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/test_support.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

using gktest::Bytes;

// Checks how save files are named, loaded and written back on disk. The name rules come first;
// after that a fixture with separate media and save directories loads a save, changes the runtime
// through play_on and writes it out again. A load makes the runtime remember its source, and a
// write is accepted only while the named source is that file with those bytes. The tests therefore
// load before they write, then compare file bytes and the directory's list of names to see what
// was replaced, backed up or left alone.
TEST(RqzAtariSaveNames, CampaignAndBackupNames) {
    struct Case {
        const char *path;
        int campaign;
        const char *backup;  // null: none
    };
    // The last component decides, whether it follows a slash, a backslash or the "::" of an image
    // member, and case does not matter. A backup name keeps the spelling of the stem and changes
    // just the extension, so rqzgame2.dat gives rqzgame2.BAK.
    const Case cases[] = {
        {"/d/MINI.DAT", 1, nullptr},
        {"/d/mini.dat", 1, nullptr},
        {"C:\\games\\MINIG.DAT", 1, nullptr},
        {"/d/RQZ-B.ST::MINI.DAT", 1, nullptr},
        {"/d/a.7z::Disk B.st::minif.dat", 1, nullptr},
        {"/d/MINI.DATX", 0, nullptr},
        {"", 0, nullptr},
        {"/d/rqzgame2.dat", 0, "/d/rqzgame2.BAK"},
        {"/d/RQZGAME.DAT", 0, "/d/RQZGAME.BAK"},
        {"x\\RQZGAME4.DAT", 0, "x\\RQZGAME4.BAK"},
        {"/d/RQZGAME5.DAT", 0, nullptr},
        {"/d/SAVE.DAT", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rqz_v1_runtime_is_original_campaign_mini_path(c.path), c.campaign);
        char out[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
        EXPECT_EQ(rqz_v1_runtime_original_atari_backup_path(c.path, out), c.backup ? 1 : 0);
        // A refusal has to write an empty string: the buffer is uninitialised, so reading it would
        // otherwise be undefined.
        EXPECT_STREQ(out, c.backup ? c.backup : "");
    }
    // The file name alone would qualify, but the path comes to 1 + 1020 + 12 = 1033 characters and
    // has to be refused, not cut short.
    const std::string too_long = "/" + std::string(1020, 'd') + "/RQZGAME.DAT";
    char out[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
    EXPECT_EQ(rqz_v1_runtime_original_atari_backup_path(too_long.c_str(), out), 0);
    EXPECT_EQ(rqz_v1_runtime_is_original_campaign_mini_path(nullptr), 0);
}

// The save directory starts with a copy of the campaign start under a quick save name, since that
// name may be written to while MINI.DAT may not. No save is loaded here; each test does that
// itself.
class RqzAtariQuickSave : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        rqz_v1_runtime_init(rt, media_.path().c_str());
        save_ = saves_.file("RQZGAME.DAT");
        bak_ = saves_.file("RQZGAME.BAK");
        mini_ = gktest::rqz_synthetic_mini_dat();
        ASSERT_TRUE(gktest::write_bytes(save_, mini_));
    }
    void TearDown() override {
        // The fault setting does not belong to the runtime, so it is cleared here too, in case a
        // test ends before doing so.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        rqz_v1_runtime_cleanup(rt);
    }

    // Reads through the runtime's own reader, which hands over a buffer that the caller must free.
    // A file that cannot be read gives an empty result, so a missing file differs from one with
    // content.
    static Bytes bytes_of(const std::string &path) {
        uint8_t *b = nullptr;
        size_t n = 0;
        if (rqz_v1_runtime_read_original_atari_save_file(path.c_str(), &b, &n) != 1) return {};
        Bytes out(b, b + n);
        std::free(b);
        return out;
    }
    // Bare names of everything in the directory, so a temporary file left behind shows up as an
    // extra entry.
    std::set<std::string> names_in_saves() const {
        std::set<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(saves_.path())) names.insert(e.path().filename());
        return names;
    }
    // The game moved on from what the file says.
    void play_on(uint32_t tick) {
        // Both clocks move together. The party_active flag is not set here, so a test that clears
        // it has to restore it itself.
        rt->game_tick = tick;
        rt->timeline.tick = tick;
        rt->party_x = 5;
        rt->party_y = 4;
        rt->party_direction = 3;
        rt->random_state = 0x0BADF00D;
        rt->party.leader_hand = 0x0C07;
        rt->party.champions[1].health = 3;
    }

    gktest::TempDir media_, saves_;
    std::string save_, bak_;
    Bytes mini_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzAtariQuickSave, CampaignStartLoadsFromTheDiskImage) {
    const std::string member = media_.file("RQZ-B.ST") + "::MINI.DAT";
    EXPECT_EQ(rqz_v1_runtime_can_prepare_original_atari_save_file(member.c_str()), 1);
    ASSERT_EQ(rqz_v1_runtime_try_load_original_atari_save_file(rt, member.c_str()), 0);
    EXPECT_STREQ(rqz_v1_runtime_original_atari_save_source_path(rt), member.c_str());
    EXPECT_EQ(rqz_v1_runtime_original_atari_save_source_current(rt), 1);
    EXPECT_EQ(rt->party_x, (uint32_t)gktest::RqzSyntheticDungeon::kStartX);
    EXPECT_EQ(rt->party_direction, (uint32_t)gktest::RqzSyntheticDungeon::kStartFacing);
    EXPECT_STREQ(rt->party.champions[0].name, "ALDRIC");
    // The loaded dungeon has to be the global current one as well, because the dungeon functions
    // can be reached through either.
    EXPECT_EQ(rt->own_dungeon, rqz_v1_dungeon_get_current());
    // A campaign start is never written to, even when it is the source.
    play_on(40);
    EXPECT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, member.c_str(), saves_.file("MINI.DAT").c_str()),
              -1);
    EXPECT_TRUE(names_in_saves() == std::set<std::string>{"RQZGAME.DAT"});

    // Neither a missing member nor a file that is no save loads; the game
    // stays as it was.
    const uint32_t tick = rt->game_tick;
    // One name is absent from the image, the other exists but holds no save; both end in the same
    // code, and the remembered source stays the earlier member.
    for (const std::string &bad : {media_.file("RQZ-B.ST") + "::NOPE.DAT", media_.file("RQZ-B.ST") + "::DUNGEON.DAT"}) {
        EXPECT_EQ(rqz_v1_runtime_try_load_original_atari_save_file(rt, bad.c_str()), -3) << bad;
        EXPECT_EQ(rqz_v1_runtime_can_prepare_original_atari_save_file(bad.c_str()), 0) << bad;
    }
    EXPECT_EQ(rt->game_tick, tick);
    EXPECT_STREQ(rqz_v1_runtime_original_atari_save_source_path(rt), member.c_str());
}

TEST_F(RqzAtariQuickSave, WritesTheGameBackAndKeepsTheFirstAsBak) {
    ASSERT_EQ(rqz_v1_runtime_try_load_original_atari_save_file(rt, save_.c_str()), 0);
    play_on(777);
    ASSERT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), save_.c_str()), 0);
    const Bytes first = bytes_of(save_);
    // The backup is the previous file byte for byte, not a save written anew.
    EXPECT_EQ(bytes_of(bak_), mini_);
    RqzV1AtariSaveLayout src, l;
    ASSERT_EQ(rqz_v1_atari_save_decode_pc34_compat(mini_.data(), mini_.size(), &src), 0);
    ASSERT_EQ(rqz_v1_atari_save_decode_pc34_compat(first.data(), first.size(), &l), 0);
    EXPECT_EQ(l.game_clock, 777u);
    EXPECT_EQ(l.random_seed, 0x0BADF00Du);
    EXPECT_EQ(l.map_x, 5);
    EXPECT_EQ(l.map_y, 4);
    EXPECT_EQ(l.direction_word, 3);
    EXPECT_EQ(l.leader_hand, 0x0C07);
    // Asserted before the comparison, which reads as many bytes from the old file as the new one
    // has left; unequal lengths could run past its end.
    ASSERT_EQ(l.dungeon_length, src.dungeon_length);
    EXPECT_TRUE(std::equal(first.begin() + (long)l.dungeon_offset, first.end(), mini_.begin() + (long)src.dungeon_offset))
        << "the saved dungeon stays byte for byte";
    auto party = std::make_unique<RqzV1PartyState>();
    ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(first.data(), first.size(), party.get(), nullptr), 0);
    EXPECT_EQ(party->champions[1].health, 3);

    // The second quick save finds the first one as its source and keeps it.
    play_on(900);
    // This passes only if the first write also updated the remembered bytes, since a source that
    // differs from them is refused. One backup is kept, so the campaign bytes are now gone from
    // it.
    ASSERT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), save_.c_str()), 0);
    EXPECT_EQ(bytes_of(bak_), first);
    ASSERT_EQ(rqz_v1_atari_save_decode_pc34_compat(bytes_of(save_).data(), bytes_of(save_).size(), &l), 0);
    EXPECT_EQ(l.game_clock, 900u);
    EXPECT_TRUE(names_in_saves() == (std::set<std::string>{"RQZGAME.DAT", "RQZGAME.BAK"}));

    // Another destination leaves the source alone; a name without a ".BAK"
    // sibling simply takes the file.
    const Bytes source_now = bytes_of(save_);
    // Source and destination may differ: the source supplies the bytes to patch and is not
    // rewritten, so it still counts as current afterwards.
    ASSERT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), saves_.file("QUICK.DAT").c_str()), 0);
    EXPECT_EQ(bytes_of(save_), source_now);
    EXPECT_EQ(rqz_v1_runtime_original_atari_save_source_current(rt), 1);
}

TEST_F(RqzAtariQuickSave, RefusalsChangeNothing) {
    ASSERT_EQ(rqz_v1_runtime_try_load_original_atari_save_file(rt, save_.c_str()), 0);
    play_on(50);
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::string source;
    };
    // Same bytes as the remembered save under another name, so the refusal of this source rests on
    // the path and not on the content.
    const std::string other = saves_.file("RQZGAME2.DAT");
    ASSERT_TRUE(gktest::write_bytes(other, mini_));
    const Case cases[] = {
        {"source is not the remembered save", [] {}, other},
        {"source changed by one byte", [&] { Bytes b = mini_; b.back() ^= 1; gktest::write_bytes(save_, b); }, save_},
        {"no party", [&] { rt->party_active = 0; }, save_},
        {"direction 4", [&] { rt->party_direction = 4; }, save_},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file and the runtime are put back before each arrange step, because the case before
        // may have altered either one.
        ASSERT_TRUE(gktest::write_bytes(save_, mini_));
        play_on(50);
        rt->party_active = 1;
        c.arrange();
        // Taken after the arrange step, so in the changed-byte case the altered file is what must
        // survive.
        const Bytes before = bytes_of(save_);
        EXPECT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, c.source.c_str(), save_.c_str()), -1);
        EXPECT_EQ(bytes_of(save_), before);
        EXPECT_TRUE(names_in_saves() == (std::set<std::string>{"RQZGAME.DAT", "RQZGAME2.DAT"}));
    }
    rt->party_active = 1;
    EXPECT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), ""), -1);
    EXPECT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(nullptr, save_.c_str(), save_.c_str()), -1);
}

TEST_F(RqzAtariQuickSave, InterruptedWriteLeavesSaveAndBakAsTheyWere) {
    ASSERT_EQ(rqz_v1_runtime_try_load_original_atari_save_file(rt, save_.c_str()), 0);
    play_on(300);
    ASSERT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), save_.c_str()), 0);
    const Bytes save_before = bytes_of(save_), bak_before = bytes_of(bak_);
    for (const int fault : {TK1_SAVE_FAULT_TEMPORARY, TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC,
                            TK1_SAVE_FAULT_RENAME}) {
        SCOPED_TRACE(fault);
        // The clock moves from the saved 300 to 301, so a write that got through would change the
        // file and be noticed.
        play_on(301);
        tk1_save_writer_fail_at(fault);
        EXPECT_EQ(rqz_v1_runtime_write_original_atari_save_to_path(rt, save_.c_str(), save_.c_str()), -1);
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        EXPECT_EQ(bytes_of(save_), save_before);
        EXPECT_EQ(bytes_of(bak_), bak_before);
        EXPECT_TRUE(names_in_saves() == (std::set<std::string>{"RQZGAME.DAT", "RQZGAME.BAK"}));
        // The source has to stay current after a failure; otherwise the next round would be
        // refused for that reason and not by its own fault.
        EXPECT_EQ(rqz_v1_runtime_original_atari_save_source_current(rt), 1);
    }
}

}  // namespace
