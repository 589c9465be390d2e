/*
 * Saves, damages, exports and reloads title A games on real files in a temporary folder and checks
 * what the running game looks like afterwards. Most tests follow one path: save, note the world's
 * hash and the file bytes, alter the live world or the files, then load and compare. A load that
 * succeeds must bring the noted hash back, and one that is refused must leave the hash of the
 * running world unchanged. QuickSaveFixture holds the game, the folder and the environment
 * variable that points the save path into it. Write failures come from the save writer's fault
 * switches, which outlive a test unless they are cleared.
 */
#include "gameview/quicksave_m11.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "support/fmtowns_edition.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/tk1/party_death_m11.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::StandardDungeon;

// A file that cannot be read gives an empty vector, the same as an empty file, so tests that ask
// whether a file is there use file_exists instead.
Bytes read_bytes(const std::string &path) {
    std::string s;
    if (!gktest::read_file(path, &s)) return {};
    return Bytes(s.begin(), s.end());
}

// The hash is taken over the world alone. Fields of the view, such as leader_hand_present or
// explored, do not enter it and need checks of their own. If hashing fails, the test is marked
// failed but goes on with the hash as it stands.
uint32_t hash_of(const M11GameView &v) {
    uint32_t h = 0;
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(&v.world, &h), 1);
    return h;
}

// Files in the folder whose name ends in ".tmp".
int temporaries(const std::string &folder) {
    int n = 0;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            // The length test comes first because size() - 4 would wrap around on a shorter name
            // such as "." and compare would throw.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) ++n;
        }
        closedir(d);
    }
    return n;
}

// Play the quick load must undo: the door square opened, an object taken
// off its square, the map-0 group's health lowered, time gone by.
void change_the_world(M11GameView &v) {
    // Failed assertions here return from this helper alone; the calling test carries on. A second
    // call on the same world flips the door back but still moves the tick, so the hash of a world
    // should be taken after the call, not assumed.
    Tk1World &w = v.world;
    // Squares lie column by column, five to a column, so the square at x, y is byte x * 5 + y.
    uint8_t &door = w.dungeon_header->map_squares[0].bytes[StandardDungeon::kDoorX * 5 + StandardDungeon::kDoorY];
    door = (uint8_t)(door ^ 7);
    Tk1DungeonThings &t = *w.dungeon_things;
    ASSERT_GT(t.group_count, 0);
    // Group health is held twice, decoded in groups and as stored in raw, and both copies are set
    // to 1. The stored word has its low byte first, hence 1 in byte 8 and 0 in byte 9.
    t.groups[0].health[0] = 1;
    t.raw[TK1_THING_GROUP][8] = 1;  // in the stored record's health words
    t.raw[TK1_THING_GROUP][9] = 0;
    ASSERT_GT(t.first_thing_count, 0);
    // An end-of-list marker in place of the first thing cuts the whole list off its square.
    t.first_things[0] = TK1_THING_END_OF_LIST;
    w.tick += 37;
    w.party.x = 2;
}

// The saves' path is moved while games run, so no view here makes a sound.
struct QuickSaveFixture {
    // Member order matters. path is built from dir, and env from path, so dir and path must come
    // first. Destruction runs backwards: the variable is restored before the folder goes, and the
    // game goes last.
    gktest::FixtureGameView f{{.sound = false}};
    gktest::TempDir dir;
    std::string path = dir.file("q.sav");
    gktest::ScopedEnv env{"GLIMMERAK_QUICKSAVE_PATH", path.c_str()};
    M11GameView &v() { return f.view(); }
    ~QuickSaveFixture() {
        // The fault switches belong to the writer, not to this fixture. Clearing them in the
        // destructor covers a test that leaves early on a failed assertion.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
        tk1_save_writer_fail_only_for(nullptr);
    }
};

TEST(QuickSave, SavedAndLoadedTheWorldIsAsItWas) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    const uint32_t saved_tick = v.world.tick;
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    EXPECT_STREQ(v.status_title, "SAVE");
    EXPECT_STREQ(v.status_message, "QUICKSAVE WRITTEN");
    EXPECT_STREQ(v.readout_heading, "SAVE SLOT READY");
    EXPECT_EQ(std::string(v.readout_detail), "F9 RESTORES TICK " + std::to_string(saved_tick) + " FROM " + q.path);
    const uint32_t saved_hash = hash_of(v);

    const Bytes file = read_bytes(q.path);
    ASSERT_GE(file.size(), 16u);
    // The 16-byte header is the magic, then at byte 8 the length of what follows and at byte 12
    // the world hash, both low byte first.
    EXPECT_EQ(0, std::memcmp(file.data(), "GKM11QS1", 8));
    EXPECT_EQ(gktest::get_le32(file, 8), file.size() - 16);
    EXPECT_EQ(gktest::get_le32(file, 12), saved_hash);
    // After the header come the snapshot and, at the end, an identity block of fixed size, so the
    // snapshot's length is what remains of the file.
    const size_t snapshot = file.size() - 16 - M11_QUICKSAVE_IDENTITY_SIZE;
    // The snapshot grows by 76 bytes for each creature AI record: with two of them it is 79596 +
    // 152 = 79748 bytes. A change to the snapshot's layout shows up here.
    EXPECT_EQ(snapshot, 79596u + 76u * v.world.creature_ai_count);
    // The explored map is 32 words of 4 bytes, 128 in all, written without a header.
    EXPECT_EQ(read_bytes(q.path + ".explored").size(), 128u);
    EXPECT_EQ(read_bytes(q.path + ".v1runtime").size(), 48u);
    // A game started from the dungeon file needs no tail; the tail appears once a game was resumed
    // from an original save that carries its own dungeon.
    EXPECT_FALSE(gktest::file_exists(q.path + ".pc34tail"));
    EXPECT_EQ(temporaries(q.dir.path()), 0);

    // Play the quick load must undo: a walk onto the floor sensor, which
    // changes the door, an object taken off its square and a group hurt.
    Tk1World &w = v.world;
    // door, and t further down, refer to storage inside the live world, and they are read again
    // after the quick load. The checks therefore rely on the load refilling that storage and not
    // replacing it.
    const uint8_t &door = w.dungeon_header->map_squares[0].bytes[StandardDungeon::kDoorX * 5 + StandardDungeon::kDoorY];
    const uint8_t door_before = door;
    ASSERT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_UP), 1);
    EXPECT_EQ(w.party.x, StandardDungeon::kSensorX);
    // The door does not move in the step itself but in a later tick. The limit of eight ticks
    // keeps the test from hanging if it stays put.
    for (int i = 0; i < 8 && door == door_before; ++i) M11_GameView_AdvanceIdleTick(&v);
    ASSERT_NE(door, door_before) << "the sensor moves the door";
    Tk1DungeonThings &t = *w.dungeon_things;
    ASSERT_GT(t.group_count, 0);
    t.groups[0].health[0] = 1;
    t.raw[TK1_THING_GROUP][8] = 1;
    t.raw[TK1_THING_GROUP][9] = 0;
    ASSERT_GT(t.first_thing_count, 0);
    const uint16_t first_thing = t.first_things[0];
    t.first_things[0] = TK1_THING_END_OF_LIST;
    // Proves that the changes show in the hash. Without this, the equality after the load would
    // hold even if the load did nothing.
    ASSERT_NE(hash_of(v), saved_hash);
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1);
    EXPECT_EQ(door, door_before);
    EXPECT_EQ(t.first_things[0], first_thing);
    EXPECT_NE(t.groups[0].health[0], 1);
    EXPECT_STREQ(v.status_title, "LOAD");
    EXPECT_STREQ(v.status_message, "QUICKSAVE RESTORED");
    EXPECT_STREQ(v.readout_heading, "RESTORED");
    char detail[600];
    // The receipt prints the hash as eight capital hex digits, padded with zeros.
    std::snprintf(detail, sizeof detail, "TICK %u HASH %08X RELOADED FROM %s", saved_tick, saved_hash, q.path.c_str());
    EXPECT_STREQ(v.readout_detail, detail);
    EXPECT_EQ(hash_of(v), saved_hash);
    EXPECT_EQ((uint32_t)v.world_hash, saved_hash);
    EXPECT_EQ(v.world.tick, saved_tick);
    // A quick load leaves 2 here; a resumed PC 3.4 save leaves 1 and an Amiga save 3.
    EXPECT_EQ(v.resume_source, 2);
}

// A party killed after the save and loaded back alive can die again: the
// deaths reported before the load go with the world they happened in.
TEST(QuickSave, APartyLoadedAliveAfterItsDeathCanDieAgain) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    Tk1Party &p = v.world.party;
    p.champion_count = 1;
    p.champions[0].present = 1;
    // Entries 0 and 1 of health are both set to 50, and kill() lowers entry 0.
    p.champions[0].health[0] = p.champions[0].health[1] = 50;
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);

    // Used twice, before and after the load. The probe must return 1 both times, which it can do
    // the second time if the first report has been forgotten.
    auto kill = [&] {
        v.world.party.champions[0].health[0] = 0;
        EXPECT_EQ(M11_GameView_ProbeCheckPartyDeath(&v), 1);
        EXPECT_EQ(v.world.party_dead, 1);
        EXPECT_STREQ(v.readout_heading, "GAME OVER");
    };
    kill();
    // A quick save pressed out of habit after the death must not put the
    // dead party over the last save the player can still go back to.
    const Bytes saved = read_bytes(q.path);
    // The refusal is checked on the bytes as well as on the return value: the file with the living
    // party must be the one the next quick load reads.
    EXPECT_EQ(M11_GameView_QuickSave(&v), 0);
    EXPECT_STREQ(v.status_message, "PARTY IS DEAD");
    EXPECT_EQ(read_bytes(q.path), saved);
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1);
    EXPECT_EQ(v.world.party_dead, 0);
    EXPECT_EQ(v.world.party.champions[0].health[0], 50);
    // These two fields sit in the view and not in the world, so putting the world back does not
    // clear them by itself.
    EXPECT_EQ(v.party_dead_reported, 0);
    EXPECT_EQ(v.fallen_champions_reported, 0u);
    // With 50 health again the probe finds no death. This also shows that the following kill()
    // reports a new one.
    EXPECT_EQ(M11_GameView_ProbeCheckPartyDeath(&v), 0);
    kill();
}

// A quick save tells the dungeon it was made in, which the launcher's
// resume card goes by to start the edition that plays it: the fixture's
// own dungeon file (as loaded from memory) is it; the FM Towns edition's dungeon and bytes no layout reads are
// not; a file that is no quick save tells nothing.
TEST(QuickSave, TellsTheDungeonItWasMadeIn) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    ASSERT_EQ(M11_GameView_QuickSave(&q.v()), 1);
    const Bytes own = read_bytes(q.f.dungeon_path());
    ASSERT_GT(own.size(), 2u);
    const Bytes &other = gktest::fmtowns_edition_files(gktest::FmtownsDungeon::Playable).dungeon;
    // The junk is as long as the real dungeon, so its length alone cannot be the reason it is
    // turned down.
    const Bytes junk(own.size(), 0x5a);
    // The last argument chooses the form compared: 0 takes the dungeon bytes as they are, 1 takes
    // them as a PC edition's new game grows them.
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.path.c_str(), own.data(), own.size(), 0), 1);
    // As a PC edition's new game grows it, the dungeon is not the one the
    // fixture's game played.
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.path.c_str(), own.data(), own.size(), 1), 0);
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.path.c_str(), other.data(), other.size(), 0), 0);
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.path.c_str(), junk.data(), junk.size(), 0), 0);
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.path.c_str(), nullptr, 0, 0), 0);
    // The dungeon file stands in the save's place here. -1 for a file that is no quick save is
    // distinct from 0, a quick save of some other dungeon.
    EXPECT_EQ(M11_GameView_Tk1QuickSaveMadeInDungeon(q.f.dungeon_path().c_str(), own.data(), own.size(), 0), -1);
}

TEST(QuickSave, ThePathWithoutTheVariable) {
    gktest::FixtureGameView f({.sound = false});
    gktest::ScopedEnv env("GLIMMERAK_QUICKSAVE_PATH", nullptr);
    char path[1024], data[1024];
    // Without a view the file name uses "tk1"; with one it uses the view's game_id, as the second
    // call shows.
    ASSERT_EQ(M11_GameView_GetQuickSavePath(nullptr, path, sizeof path), 1);
    ASSERT_EQ(FSP_GetUserDataDir(data, sizeof data), 1);
    EXPECT_EQ(std::string(path), std::string(data) + "/saves/tk1/glimmerak-tk1-tk1save.sav");
    ASSERT_EQ(M11_GameView_GetQuickSavePath(&f.view(), path, sizeof path), 1);
    EXPECT_EQ(std::string(path), std::string(data) + "/saves/tk1/glimmerak-" + f.view().game_id + "-tk1save.sav");
    // The folder is made by the save.
    ASSERT_EQ(M11_GameView_QuickSave(&f.view()), 1);
    EXPECT_TRUE(gktest::file_exists(path));
    // Eight bytes cannot hold the path, and the call reports that with 0 instead of a shortened
    // path.
    char small[8];
    EXPECT_EQ(M11_GameView_GetQuickSavePath(&f.view(), small, sizeof small), 0);
}

TEST(QuickSave, DamagedFilesAreRefusedAndTheWorldStays) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    const Bytes good = read_bytes(q.path);

    // The same save made in a dungeon with one more junk record.
    Bytes other;
    {
        gktest::TempDir odir;
        gktest::StandardDungeon variant = gktest::make_standard_dungeon();
        variant.builder.add_junk({});
        gktest::FixtureGameView g({.sound = false});
        ASSERT_EQ(g.started, 1);
        // Rebuild the second view on the variant dungeon.
        const Bytes body = variant.builder.with_checksum();
        // The fixture's world is released before the variant is built in its place, since the same
        // Tk1World is filled a second time.
        F0883_WORLD_Free_Compat(&g.view().world);
        ASSERT_EQ(F0882_WORLD_InitFromDungeonDatBuffer_Compat(body.data(), body.size(), 3, &g.view().world), 1);
        const std::string opath = odir.file("other.sav");
        // This setting covers the outer one until the block ends. Afterwards the variable names
        // q's path again, and the bytes kept in other outlive the folder they were read from.
        gktest::ScopedEnv oenv("GLIMMERAK_QUICKSAVE_PATH", opath.c_str());
        ASSERT_EQ(M11_GameView_QuickSave(&g.view()), 1);
        other = read_bytes(opath);
    }

    Bytes flipped = good;
    // 3000 bytes past the header lies well inside the snapshot. The header's length and hash stay
    // as they were, so the damage has to be noticed from the contents.
    flipped[16 + 3000] ^= 0x20;
    Bytes size_zero(16, 0);
    // With the magic in place the header is recognised, and the length word of 0 is what gets
    // refused.
    std::memcpy(size_zero.data(), "GKM11QS1", 8);
    Bytes size_five = size_zero;
    // The header promises 5 bytes and none follow.
    gktest::put_le32(size_five, 8, 5);
    Bytes short_magic(size_zero.begin(), size_zero.begin() + 12);
    Bytes over_cap = size_zero;
    gktest::put_le32(over_cap, 8, M11_QUICKSAVE_BODY_LIMIT + 1);
    // The file really is as long as its length word says, one byte over the limit, so the cap is
    // what refuses it and not a length mismatch.
    over_cap.resize(16 + M11_QUICKSAVE_BODY_LIMIT + 1, 0);
    struct Case {
        const char *what;
        std::function<void()> make;
        std::vector<std::string> messages;
    };
    // A row may accept more than one message: a flipped byte can be caught by the hash or while
    // the snapshot is decoded. Each row puts its own file in place, so rows can be added or moved
    // freely.
    const Case cases[] = {
        {"missing", [&] { std::remove(q.path.c_str()); }, {"NO QUICKSAVE FOUND"}},
        {"16 bytes, size 0", [&] { gktest::write_bytes(q.path, size_zero); }, {"SAVE SIZE INVALID"}},
        {"size word 5", [&] { gktest::write_bytes(q.path, size_five); }, {"SAVE LENGTH MISMATCH"}},
        {"a flipped snapshot byte", [&] { gktest::write_bytes(q.path, flipped); },
         {"SAVE HASH MISMATCH", "SAVE DATA INVALID"}},
        {"12 bytes of the magic", [&] { gktest::write_bytes(q.path, short_magic); }, {"SAVE HEADER INVALID"}},
        {"a body over the cap", [&] { gktest::write_bytes(q.path, over_cap); }, {"SAVE SIZE INVALID"}},
        {"another dungeon", [&] { gktest::write_bytes(q.path, other); }, {"SAVE IS FOR ANOTHER DUNGEON"}},
    };
    // The running world now differs from the saved one, so a refused load that had already
    // restored part of it would change the hash.
    change_the_world(v);
    const uint32_t before = hash_of(v);
    for (const Case &c : cases) {
        c.make();
        EXPECT_EQ(M11_GameView_QuickLoad(&v), 0) << c.what;
        EXPECT_STREQ(v.status_title, "LOAD") << c.what;
        bool named = false;
        for (const std::string &m : c.messages) named = named || m == v.status_message;
        EXPECT_TRUE(named) << c.what << ": " << v.status_message;
        EXPECT_EQ(hash_of(v), before) << c.what;
    }
}

TEST(QuickSave, AFailedWriteKeepsThePreviousSaveWhole) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    const uint32_t first_tick = v.world.tick, first_hash = hash_of(v);
    const Bytes main = read_bytes(q.path), explored = read_bytes(q.path + ".explored"),
                runtime = read_bytes(q.path + ".v1runtime");
    change_the_world(v);
    // The explored map and the held object now differ from what was saved. If a failed quick save
    // touched the side files, their bytes would no longer match the copies taken above.
    v.explored[3] = 0xFFFF;
    v.leader_hand_present = 1;
    v.leader_hand_thing = 0x1400;
    // The fault is tied to the main file's path, so the side files are not made to fail
    // themselves. They must stay as they were because the main file could not be written.
    tk1_save_writer_fail_only_for(q.path.c_str());
    // The steps go in the order of a write: making the temporary file, writing half of it, syncing
    // it and renaming it over the old save.
    for (int step : {TK1_SAVE_FAULT_TEMPORARY, TK1_SAVE_FAULT_HALF_WRITE, TK1_SAVE_FAULT_SYNC, TK1_SAVE_FAULT_RENAME}) {
        tk1_save_writer_fail_at(step);
        EXPECT_EQ(M11_GameView_QuickSave(&v), 0) << step;
        EXPECT_EQ(read_bytes(q.path), main) << step;
        EXPECT_EQ(read_bytes(q.path + ".explored"), explored) << step;
        EXPECT_EQ(read_bytes(q.path + ".v1runtime"), runtime) << step;
        EXPECT_EQ(temporaries(q.dir.path()), 0) << step;
    }
    tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
    // The load proves that the files left behind still belong together: tick, hash and the empty
    // hand all come from the first save.
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1);
    EXPECT_EQ(v.world.tick, first_tick);
    EXPECT_EQ(hash_of(v), first_hash);
    EXPECT_EQ(v.leader_hand_present, 0);
}

TEST(QuickSave, MissingSideFilesDoNotLeaveTheRunningGamesState) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    ASSERT_EQ(std::remove((q.path + ".v1runtime").c_str()), 0);
    ASSERT_EQ(std::remove((q.path + ".explored").c_str()), 0);
    // The running game gets a held object and a fully explored map, so that anything not reset by
    // the load stands out.
    v.leader_hand_present = 1;
    v.leader_hand_thing = 0x1400;
    for (uint32_t &word : v.explored) word = 0xFFFFFFFFu;
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1);
    EXPECT_EQ(v.leader_hand_present, 0);
    // An empty hand is stored as 0xFFFF, not as 0.
    EXPECT_EQ(v.leader_hand_thing, 0xFFFF);
    const int x = v.world.party.x, y = v.world.party.y;
    // Word x holds column x with one bit for each y. With no map to read, the party's own square
    // is the one marked: at x 2, y 1, explored[2] would be 2 and the other words 0.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(v.explored[i], i == x ? 1u << y : 0u) << i;
}

// A tail file that is not the saved game's dungeon (left by hand beside a
// quick save of a game started from the dungeon file) is not taken for the
// world's dungeon, so the next save does not carry it.
TEST(QuickSave, AStrayTailIsNotTakenForTheWorldsDungeon) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    // The stray file is well formed, with the right magic, length and hash, so that its content is
    // the reason it is passed over.
    Bytes junk(16);
    std::memcpy(junk.data(), "GKM11TL1", 8);
    const Bytes body = {9, 8, 7, 6, 5};
    gktest::put_le32(junk, 8, (uint32_t)body.size());
    // The starting value of 32-bit FNV-1a.
    uint32_t h = 0x811C9DC5u;
    for (uint8_t c : body) h = gk_fnv1a32_byte(h, c);
    gktest::put_le32(junk, 12, h);
    junk.insert(junk.end(), body.begin(), body.end());
    ASSERT_TRUE(gktest::write_bytes(q.path + ".pc34tail", junk));
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1) << v.status_message;
    EXPECT_EQ(v.world.dungeon_header->imported_body_present, 0);
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    // The stray file was still in the folder before this save, so a quick save without a tail also
    // removes one that is lying there.
    EXPECT_FALSE(gktest::file_exists(q.path + ".pc34tail"));
}

TEST(QuickSave, TheTailFileReader) {
    gktest::TempDir dir;
    const std::string path = dir.file("q.sav");
    // Both outputs start with values that cannot be right, which shows that the reader sets them
    // even when there is no file. A missing tail counts as success with nothing to read.
    uint8_t *tail = reinterpret_cast<uint8_t *>(1);
    size_t size = 9;
    ASSERT_EQ(m11_read_quicksave_pc34_tail(path.c_str(), &tail, &size), 1) << "no file: none";
    EXPECT_EQ(tail, nullptr);
    EXPECT_EQ(size, 0u);
    // length is written as given and not taken from body, and hash_delta shifts the stored hash. A
    // row can thus be wrong in one respect while the rest of its header stays right.
    auto file = [](const char *magic, uint32_t length, const Bytes &body, int hash_delta) {
        Bytes b(16);
        std::memcpy(b.data(), magic, 8);
        gktest::put_le32(b, 8, length);
        uint32_t h = 0x811C9DC5u;
        for (uint8_t c : body) h = gk_fnv1a32_byte(h, c);
        gktest::put_le32(b, 12, h + (uint32_t)hash_delta);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    const Bytes body = {1, 2, 3, 4, 5};
    Bytes trailing = file("GKM11TL1", 5, body, 0);
    // One byte beyond the declared 5: the length must match the file exactly, not merely fit into
    // it.
    trailing.push_back(0);
    // The row of length 2 has a matching body and hash, so its size is what is refused. 1,048,577
    // is one more than 1 MiB.
    const struct {
        const char *what;
        Bytes bytes;
        int result;
    } cases[] = {
        {"a good tail", file("GKM11TL1", 5, body, 0), 1},
        {"wrong magic", file("GKM11TLX", 5, body, 0), 0},
        {"length 2", file("GKM11TL1", 2, {1, 2}, 0), 0},
        {"length 1,048,577", file("GKM11TL1", 1048577, body, 0), 0},
        {"a trailing byte", trailing, 0},
        {"a wrong hash", file("GKM11TL1", 5, body, 1), 0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(gktest::write_bytes(path + ".pc34tail", c.bytes));
        // Reset for each row because the buffer is the caller's to free. A refused row then leaves
        // null, which free accepts.
        tail = nullptr;
        EXPECT_EQ(m11_read_quicksave_pc34_tail(path.c_str(), &tail, &size), c.result) << c.what;
        if (c.result == 1) { EXPECT_EQ(Bytes(tail, tail + size), body) << c.what; }
        std::free(tail);
    }
}

// The tail side file for a quick save: its header ("GKM11TL1", length,
// FNV-1a) and the bytes, the hash put off by hash_delta.
Bytes tail_file(uint32_t length, const Bytes &body, int hash_delta = 0) {
    Bytes b(16);
    std::memcpy(b.data(), "GKM11TL1", 8);
    // The caller's length goes in unchecked against the body, which lets a test declare a size
    // that does not fit.
    gktest::put_le32(b, 8, length);
    uint32_t h = 0x811C9DC5u;
    for (uint8_t c : body) h = gk_fnv1a32_byte(h, c);
    // A delta of 0 gives a valid file; 1 gives one that fails on its hash alone.
    gktest::put_le32(b, 12, h + (uint32_t)hash_delta);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Asks the classifier what the written file is, independently of the code that loads it. A failed
// assertion leaves this helper but not the calling test.
void expect_pc34_save(const std::string &path) {
    Tk1OriginalSaveClassification c;
    ASSERT_EQ(tk1_v1_original_save_classify_file(path.c_str(), &c), 1) << path;
    EXPECT_EQ(c.kind, TK1_ORIGINAL_SAVE_KIND_PC34) << c.reason;
    EXPECT_EQ(c.part_envelope_proven, 1) << c.reason;
}

TEST(QuickSaveExport, WritesAnOriginalSaveOrLeavesTheOutputAlone) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    v.world.party.x = 2;
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    // change_the_world later adds 37 to the live tick, so finding this tick in the export shows
    // that the state came from the quick save and not from the world passed in.
    const uint32_t tick = v.world.tick;
    const int32_t x = v.world.party.x, y = v.world.party.y;
    const std::string out = q.dir.file("export.sav");

    // An empty output path is refused even though a world is given.
    EXPECT_EQ(M11_GameView_ExportQuickSaveAsTK1PC34(q.path.c_str(), "", &v.world), 0);
    EXPECT_EQ(M11_GameView_ExportQuickSaveAsTK1PC34(q.path.c_str(), out.c_str(), nullptr), 0)
        << "no tail and no dungeon to write it on";
    EXPECT_FALSE(gktest::file_exists(out));

    // The game goes on after the quick save; the export holds the game as
    // it was saved, and a fresh game resumes from it.
    change_the_world(v);
    // The live world supplies the dungeon to write on, as this quick save has no tail. The party
    // and the tick still come from the save.
    ASSERT_EQ(M11_GameView_ExportQuickSaveAsTK1PC34(q.path.c_str(), out.c_str(), &v.world), 1);
    expect_pc34_save(out);
    {
        // Resuming in a second game checks the export by use, with nothing carried over from the
        // first.
        gktest::FixtureGameView fresh({.sound = false});
        ASSERT_EQ(fresh.started, 1);
        ASSERT_EQ(M11_GameView_LoadTk1SavePath(&fresh.view(), out.c_str(), nullptr), 1)
            << fresh.view().status_message;
        EXPECT_EQ(fresh.view().world.tick, tick);
        EXPECT_EQ(fresh.view().world.party.x, x);
        EXPECT_EQ(fresh.view().world.party.y, y);
    }

    // Each refusal leaves the file already at the output path byte for byte,
    // and no temporary file.
    const Bytes before = read_bytes(out);
    Bytes damaged = read_bytes(q.path);
    // The damage goes into a copy, so that the rows about tails and failing writes still start
    // from a good quick save.
    damaged[16 + 3000] ^= 0x20;
    const std::string damaged_path = q.dir.file("damaged.sav");
    ASSERT_TRUE(gktest::write_bytes(damaged_path, damaged));
    // from names the quick save to export, and make sets up the condition that has to stop it.
    const struct {
        const char *what;
        std::function<void()> make;
        const std::string *from;
    } cases[] = {
        {"a 2-byte tail", [&] { gktest::write_bytes(q.path + ".pc34tail", tail_file(2, {1, 2})); }, &q.path},
        {"a wrong FNV-1a", [&] { gktest::write_bytes(q.path + ".pc34tail", tail_file(3, {1, 2, 3}, 1)); }, &q.path},
        {"a changed snapshot byte", [] {}, &damaged_path},
        {"a write that fails",
         [&] {
             tk1_save_writer_fail_only_for(out.c_str());
             tk1_save_writer_fail_at(TK1_SAVE_FAULT_HALF_WRITE);
         },
         &q.path},
    };
    for (const auto &c : cases) {
        // A tail left by the row before would cause the refusal by itself and hide the one being
        // tested.
        std::remove((q.path + ".pc34tail").c_str());
        c.make();
        EXPECT_EQ(M11_GameView_ExportQuickSaveAsTK1PC34(c.from->c_str(), out.c_str(), &v.world), 0) << c.what;
        EXPECT_EQ(read_bytes(out), before) << c.what;
        EXPECT_EQ(temporaries(q.dir.path()), 0) << c.what;
        // Switched off again so that a row added after this one can write.
        tk1_save_writer_fail_at(TK1_SAVE_FAULT_NONE);
    }
}

TEST(QuickSaveExport, AQuickSaveWithATailIsWrittenOnItsOwnDungeon) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.game_time = 777;
    // The tail holds a whole dungeon, so the export below can do without a world.
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const std::string pc = q.dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_bytes(pc, b.bytes()));
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, pc.c_str(), nullptr), 1);
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    ASSERT_TRUE(gktest::file_exists(q.path + ".pc34tail"));

    const std::string out = q.dir.file("export.sav");
    // The same call with a null world is refused for a quick save without a tail; here the tail
    // supplies the dungeon.
    ASSERT_EQ(M11_GameView_ExportQuickSaveAsTK1PC34(q.path.c_str(), out.c_str(), nullptr), 1);
    expect_pc34_save(out);
    gktest::FixtureGameView fresh({.sound = false});
    ASSERT_EQ(fresh.started, 1);
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&fresh.view(), out.c_str(), nullptr), 1) << fresh.view().status_message;
    EXPECT_EQ(fresh.view().world.tick, v.world.tick);
    EXPECT_EQ(fresh.view().world.party.champion_count, 1);
}

TEST(QuickSave, OtherKindsCannotQuickSave) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    // kind is changed on a game that has already started, so the refusal comes from the kind and
    // not from a game that is not running.
    for (int32_t kind : {M11_GAME_KIND_ZORVA, M11_GAME_KIND_RQZ_HINT_ORACLE}) {
        v.kind = kind;
        EXPECT_EQ(M11_GameView_QuickSave(&v), 0);
        EXPECT_STREQ(v.status_message, "QUICKSAVE NOT AVAILABLE");
        EXPECT_FALSE(gktest::file_exists(q.path));
        EXPECT_EQ(M11_GameView_QuickLoad(&v), 0);
    }
}

TEST(LoadTk1SavePath, OwnAndOriginalSaves) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    const std::string own = q.dir.file("own.sav");
    // TK1_SaveGame returns 0 for success, unlike the view's functions around it, which return 1.
    ASSERT_EQ(TK1_SaveGame(&v.world, own.c_str(), 1, 1, 0), 0);  // music off
    const uint32_t saved = hash_of(v);
    change_the_world(v);

    // Changing the id alone makes the same file unacceptable. It is put back before the load that
    // has to succeed.
    std::snprintf(v.game_id, sizeof v.game_id, "%s", "rqz");
    EXPECT_EQ(M11_GameView_LoadTk1SavePath(&v, own.c_str(), nullptr), 0) << "another game id";
    std::snprintf(v.game_id, sizeof v.game_id, "%s", "tk1");
    // Music is switched on first, so the 0 checked afterwards can come from the save alone.
    v.music_enabled = 1;
    // Starts at -1 to show that the call writes it: 0 means the named file was read, 1 its backup.
    int backup = -1;
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, own.c_str(), &backup), 1);
    EXPECT_EQ(backup, 0);
    EXPECT_EQ(hash_of(v), saved);
    EXPECT_STREQ(v.status_title, "LOAD");
    EXPECT_STREQ(v.status_message, "TK1 SAVE RESTORED");
    EXPECT_STREQ(v.readout_heading, "RESTORED");
    EXPECT_EQ(std::string(v.readout_detail),
              "TICK " + std::to_string(v.world.tick) + " TK1 SAVE RELOADED FROM " + own);
    EXPECT_EQ(v.music_enabled, 0) << "a save written with music off resumes with music off";

    // A PC 3.4 save resumes the game on a PC edition and is refused on the
    // FM Towns edition, the running game untouched.
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    // No action under way: the snapshot reads an action index 0 with no
    // defence as "none", so a saved 0 would not survive the quick save.
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const std::string pc = q.dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_bytes(pc, b.bytes()));
    // One flag turns the running game into the FM Towns edition, with the world left as it is.
    v.fmtowns_edition = 1;
    const uint32_t running = hash_of(v);
    EXPECT_EQ(M11_GameView_LoadTk1SavePath(&v, pc.c_str(), nullptr), 0);
    EXPECT_EQ(hash_of(v), running);
    v.fmtowns_edition = 0;
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, pc.c_str(), nullptr), 1);
    EXPECT_EQ(v.resume_source, 1);
    EXPECT_EQ(v.world.party.champion_count, 1);

    // The resumed game's quick save keeps the tail, and F9 brings it back.
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    // The tail file is a 16-byte header followed by the save's dungeon bytes.
    EXPECT_EQ(read_bytes(q.path + ".pc34tail").size(), 16 + b.tail.size());
    const uint32_t resumed = hash_of(v);
    change_the_world(v);
    ASSERT_EQ(M11_GameView_QuickLoad(&v), 1) << v.status_message;
    EXPECT_EQ(hash_of(v), resumed);

    // F5 after F9 keeps the tail; after a restart, the running game holds
    // the edition's dungeon, and F9 resumes on the kept one.
    ASSERT_EQ(M11_GameView_QuickSave(&v), 1);
    EXPECT_EQ(read_bytes(q.path + ".pc34tail").size(), 16 + b.tail.size());
    gktest::FixtureGameView restarted({.sound = false});
    ASSERT_EQ(restarted.started, 1);
    // This game holds its own dungeon, and the load must replace it with the one from the tail
    // file. The champion count of 1 shows that the party came along.
    ASSERT_EQ(M11_GameView_QuickLoad(&restarted.view()), 1) << restarted.view().status_message;
    EXPECT_EQ(hash_of(restarted.view()), resumed);
    EXPECT_EQ(restarted.view().world.party.champion_count, 1);
    // Without the kept tail the save is another dungeon's, and the running
    // game stays as it was.
    gktest::FixtureGameView another({.sound = false});
    ASSERT_EQ(another.started, 1);
    // Removing the tail is the single change to the files since the load that worked.
    ASSERT_EQ(std::remove((q.path + ".pc34tail").c_str()), 0);
    const uint32_t fresh = hash_of(another.view());
    EXPECT_EQ(M11_GameView_QuickLoad(&another.view()), 0);
    EXPECT_STREQ(another.view().status_message, "SAVE IS FOR ANOTHER DUNGEON");
    EXPECT_EQ(hash_of(another.view()), fresh);
}

TEST(LoadTk1SavePath, AmigaSavesOnAmigaEditions) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    gktest::Pc34SaveBuilder b = gktest::Pc34SaveBuilder::amiga();
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.champions[0].bytes[32] = 255;
    b.leader = 0;
    b.game_time = 2222;
    b.party_x = 2;
    b.party_y = 1;
    // The Amiga save carries its dungeon with the high byte first, unlike the PC saves built
    // elsewhere.
    b.tail = gktest::make_standard_dungeon().builder.with_checksum(gktest::ByteOrder::Big);
    const std::string game = q.dir.file("TKGAME.DAT");
    ASSERT_TRUE(gktest::write_bytes(game, b.bytes()));

    // The PC edition does not take it, and its game stays.
    const uint32_t running = hash_of(v);
    EXPECT_EQ(M11_GameView_LoadTk1SavePath(&v, game.c_str(), nullptr), 0);
    EXPECT_EQ(hash_of(v), running);

    // The same file that was refused above loads once this flag marks the edition as an Amiga one.
    v.asset_loader.tk1_amiga36 = 1;
    int backup = -1;
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, game.c_str(), &backup), 1) << v.status_message;
    EXPECT_EQ(backup, 0);
    EXPECT_EQ(v.resume_source, 3);
    EXPECT_EQ(v.world.tick, 2222u);
    EXPECT_EQ(v.world.party.x, 2);
    EXPECT_STREQ(v.status_message, "TK1 SAVE RESTORED");

    // A missing save is read from its backup.
    ASSERT_EQ(std::rename(game.c_str(), q.dir.file("TKGAME.BAK").c_str()), 0);
    // The tick is now 2222 + 37 = 2259, so reading 2222 again proves that the backup was loaded.
    // The path passed is still TKGAME.DAT.
    change_the_world(v);
    ASSERT_EQ(M11_GameView_LoadTk1SavePath(&v, game.c_str(), &backup), 1) << v.status_message;
    EXPECT_EQ(backup, 1);
    EXPECT_EQ(v.world.tick, 2222u);

    // A damaged Amiga save is refused with the running game untouched.
    std::vector<uint8_t> damaged = b.bytes();
    damaged.back() ^= 1;
    // TKGAME.BAK is still in the folder and good, yet the load fails: a backup replaces a save
    // that is missing, not one that is damaged.
    ASSERT_TRUE(gktest::write_bytes(game, damaged));
    const uint32_t before = hash_of(v);
    EXPECT_EQ(M11_GameView_LoadTk1SavePath(&v, game.c_str(), nullptr), 0);
    EXPECT_STREQ(v.status_message, "AMIGA SAVE INVALID");
    EXPECT_EQ(hash_of(v), before);
}

// The byte loaders behind the path: an original save's bytes resume the
// game on an edition that holds them, the receipt naming the source or a
// default; on any other edition (or for a receipt not accepted) nothing
// changes.
TEST(LoadTk1SaveBytes, OriginalSavesByEditionAndTheReceipt) {
    QuickSaveFixture q;
    ASSERT_EQ(q.f.started, 1);
    M11GameView &v = q.v();
    gktest::Pc34SaveBuilder pc;
    pc.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    pc.champions[0].bytes[32] = 255;
    pc.leader = 0;
    pc.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const std::vector<uint8_t> pc_bytes = pc.bytes();
    gktest::Pc34SaveBuilder amiga = gktest::Pc34SaveBuilder::amiga();
    amiga.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    amiga.champions[0].bytes[32] = 255;
    amiga.leader = 0;
    amiga.game_time = 2222;
    amiga.tail = gktest::make_standard_dungeon().builder.with_checksum(gktest::ByteOrder::Big);
    const std::vector<uint8_t> amiga_bytes = amiga.bytes();

    // Which edition may load a PC 3.4 save's bytes.
    EXPECT_EQ(m11_tk1_original_save_bytes_blocked_for_target(&v, pc_bytes.data(), pc_bytes.size()),
              0);
    v.fmtowns_edition = 1;
    EXPECT_EQ(m11_tk1_original_save_bytes_blocked_for_target(&v, pc_bytes.data(), pc_bytes.size()),
              1);
    const uint32_t running = hash_of(v);
    EXPECT_EQ(
        M11_GameView_LoadTk1OriginalPc34SaveBytes(&v, pc_bytes.data(), pc_bytes.size(), nullptr),
        0);
    EXPECT_STREQ(v.status_message, "PC 3.4 SAVE NEEDS THE PC 3.4 EDITION");
    EXPECT_EQ(hash_of(v), running);
    v.fmtowns_edition = 0;
    // 0 says that the edition does not block the bytes, not that they can be loaded. Null input
    // gets 0 here and is turned down by the loaders themselves.
    EXPECT_EQ(m11_tk1_original_save_bytes_blocked_for_target(&v, nullptr, 0), 0);
    EXPECT_EQ(
        m11_tk1_original_save_bytes_blocked_for_target(nullptr, pc_bytes.data(), pc_bytes.size()),
        0);

    // Bad input of every kind leaves the game as it was.
    const std::vector<uint8_t> cut(pc_bytes.begin(), pc_bytes.begin() + (long)pc_bytes.size() / 2);
    EXPECT_EQ(M11_GameView_LoadTk1OriginalPc34SaveBytes(&v, cut.data(), cut.size(), nullptr), 0);
    EXPECT_EQ(M11_GameView_LoadTk1OriginalPc34SaveBytes(&v, nullptr, 0, nullptr), 0);
    EXPECT_EQ(M11_GameView_LoadTk1OriginalPc34SaveBytes(nullptr, pc_bytes.data(), pc_bytes.size(),
                                                        nullptr),
              0);
    // Each loader takes its own format: complete Amiga bytes are refused by the PC loader.
    EXPECT_EQ(M11_GameView_LoadTk1OriginalPc34SaveBytes(&v, amiga_bytes.data(), amiga_bytes.size(),
                                                        nullptr),
              0);
    EXPECT_EQ(hash_of(v), running);

    ASSERT_EQ(
        M11_GameView_LoadTk1OriginalPc34SaveBytes(&v, pc_bytes.data(), pc_bytes.size(), nullptr), 1)
        << v.status_message;
    EXPECT_EQ(v.resume_source, 1);
    EXPECT_EQ(v.world.party.champion_count, 1);
    // No source name was passed, so the receipt falls back to this default. The Amiga load below
    // passes one and gets it back unchanged.
    EXPECT_NE(std::string(v.readout_detail).find("FROM original-pc34-snapshot"), std::string::npos)
        << v.readout_detail;

    // The Amiga bytes only on an Amiga edition.
    const uint32_t resumed = hash_of(v);
    // asset_loader.tk1_amiga36 is still 0, so valid Amiga bytes are refused because of the
    // edition.
    EXPECT_EQ(M11_GameView_LoadTk1OriginalAmigaSaveBytes(&v, amiga_bytes.data(), amiga_bytes.size(),
                                                         nullptr),
              0);
    EXPECT_EQ(hash_of(v), resumed);
    v.asset_loader.tk1_amiga36 = 1;
    ASSERT_EQ(M11_GameView_LoadTk1OriginalAmigaSaveBytes(&v, amiga_bytes.data(), amiga_bytes.size(),
                                                         "DF0:TKGAME.DAT"),
              1)
        << v.status_message;
    EXPECT_EQ(v.resume_source, 3);
    EXPECT_EQ(v.world.tick, 2222u);
    EXPECT_NE(std::string(v.readout_detail).find("FROM DF0:TKGAME.DAT"), std::string::npos)
        << v.readout_detail;

    // A receipt that is not accepted, or not title A's, changes nothing.
    Tk1SaveResumeReceipt receipt{};
    // valid is still 0 for the first call, and tk1_source is 0 for the second: each condition is
    // missing once while the other is met.
    receipt.tk1_source = 1;
    receipt.music = 1;
    // Set opposite to receipt.music, so a receipt applied by mistake would show.
    v.music_enabled = 0;
    EXPECT_EQ(m11_apply_tk1_save_resume_receipt(&v, &receipt), 0);
    receipt.valid = 1;
    receipt.tk1_source = 0;
    EXPECT_EQ(m11_apply_tk1_save_resume_receipt(&v, &receipt), 0);
    EXPECT_EQ(v.music_enabled, 0);
    EXPECT_EQ(m11_apply_tk1_save_resume_receipt(&v, nullptr), 0);
    receipt.tk1_source = 1;
    // With both conditions met, the tick goes to last_save_tick, and the music setting and the
    // status line are taken over too.
    receipt.tick = 77;
    std::snprintf(receipt.status, sizeof receipt.status, "%s", "TK1 SAVE RESTORED");
    ASSERT_EQ(m11_apply_tk1_save_resume_receipt(&v, &receipt), 1);
    EXPECT_EQ(v.last_save_tick, 77u);
    EXPECT_EQ(v.music_enabled, 1);
    EXPECT_STREQ(v.status_message, "TK1 SAVE RESTORED");
}

}  // namespace
