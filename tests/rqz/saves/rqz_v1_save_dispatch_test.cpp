// Title B saves by path: the program's own format written and read back
// into a fresh runtime, the files it refuses without touching the game,
// and the dispatch that picks a reader for each kind of file together with
// the resume check's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using gktest::Bytes;

Bytes read_all(const std::string &path) {
    uint8_t *b = nullptr;
    size_t n = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(path.c_str(), &b, &n) != 1) return {};
    Bytes out(b, b + n);
    std::free(b);
    return out;
}

void put32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

class RqzSaveDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        boot(a_.get());
    }
    void TearDown() override {
        rqz_v1_runtime_cleanup(a_.get());
        rqz_v1_runtime_cleanup(b_.get());
    }
    void boot(RqzV1Runtime *rt) {
        rqz_v1_runtime_init(rt, media_.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
    }
    static Bytes body_of(const RqzV1Runtime *rt) {
        Bytes b(RQZ_OWN_SAVE_BODY_SIZE);
        EXPECT_EQ(rqz_v1_runtime_build_save_body(rt, b.data()), 0);
        return b;
    }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<RqzV1Runtime> a_{new RqzV1Runtime()}, b_{new RqzV1Runtime()};
};

TEST_F(RqzSaveDispatch, OwnFormatReproducesTheGameInAFreshRuntime) {
    RqzV1Runtime *a = a_.get();
    for (int i = 0; i < 120; ++i) rqz_v1_runtime_tick_v1(a);
    a->party.champion_count = 1;
    std::strcpy(a->party.champions[0].name, "ALDRIC");
    a->party.champions[0].health = 30;
    a->champion_count = 1;
    a->party_active = 1;
    a->save_slot = 3;
    const std::string path = saves_.file("rqz_save_3.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(a, path.c_str()), 0);
    const Bytes saved = body_of(a);
    const Bytes file = read_all(path);
    // The fixed body, then the dungeon's bytes behind their length and hash.
    ASSERT_EQ(file.size(), 512u + RQZ_OWN_SAVE_BODY_SIZE + 8 + (size_t)a->own_dungeon->data_size);
    // The same fixed body, marked as followed by the dungeon.
    EXPECT_EQ(file[512 + 4], 13);
    EXPECT_TRUE(std::equal(saved.begin() + 8, saved.end(), file.begin() + 512 + 8));
    rqz_v1_runtime_cleanup(a);

    RqzV1Runtime *b = b_.get();
    boot(b);
    EXPECT_EQ(rqz_v1_runtime_can_load_resume_path(path.c_str()), 1);
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(b, path.c_str()), 0);
    EXPECT_EQ(b->game_tick, 120u);
    EXPECT_STREQ(b->party.champions[0].name, "ALDRIC");
    const Bytes again = body_of(b);
    const auto differ = std::mismatch(again.begin(), again.end(), saved.begin());
    EXPECT_TRUE(differ.first == again.end()) << "writing the loaded game again gives the same body; first difference at "
                                              << (differ.first - again.begin());

    // A second save keeps the first as ".backup".
    for (int i = 0; i < 5; ++i) rqz_v1_runtime_tick_v1(b);
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(b, path.c_str()), 0);
    EXPECT_EQ(read_all(path + ".backup"), file);
    // A clock that the timeline does not share is not saved.
    b->timeline.tick++;
    EXPECT_EQ(rqz_v1_runtime_save_game_to_path(b, path.c_str()), -1);
}

TEST_F(RqzSaveDispatch, RefusedOwnFilesLeaveTheRuntimeAsItWas) {
    RqzV1Runtime *a = a_.get();
    for (int i = 0; i < 30; ++i) rqz_v1_runtime_tick_v1(a);
    std::strcpy(a->dungeon_md5, "0123456789abcdef0123456789abcdef");
    std::strcpy(a->dungeon_tag, "rqz-0123456789abcdef0123456789abcdef");
    const std::string good = saves_.file("good.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(a, good.c_str()), 0);
    const Bytes file = read_all(good);
    for (int i = 0; i < 7; ++i) rqz_v1_runtime_tick_v1(a);  // the game goes on from what was saved

    struct Case {
        const char *name;
        std::function<void(Bytes &)> damage;
    };
    const size_t body = 512;
    const Case cases[] = {
        {"slot word", [&](Bytes &f) { f[body + 24] ^= 1; }},
        {"clock", [&](Bytes &f) { put32(f, body + 112, 31); }},
        {"timeline clock", [&](Bytes &f) { put32(f, body + 132, 31); }},
        {"version 9", [&](Bytes &f) { put32(f, body + 4, 9); }},
        {"size of another version", [&](Bytes &f) { put32(f, body + 8, 107036); }},
        {"direction 4", [&](Bytes &f) { put32(f, body + 56, 4); }},
        {"another dungeon", [&](Bytes &f) { f[body + 107036] = 'f'; }},
        {"a dungeon named where none plays", [](Bytes &) {}},
        // Found only after most blocks were read into the game.
        {"active-group count above the table", [&](Bytes &f) { f[body + 100428] = 111; }},
        {"expool longer than its remainder", [&](Bytes &f) { put32(f, body + 34872 + 8, 70000); }},
        {"header magic", [&](Bytes &f) { f[0] ^= 0x40; }},
        {"dungeon byte changed", [&](Bytes &f) { f.back() ^= 1; }},
        {"dungeon cut short", [&](Bytes &f) { f.pop_back(); }},
        {"dungeon of another size", [&](Bytes &f) {
             f.push_back(0);
             put32(f, body + 107120, (uint32_t)(f.size() - body - 107128));
         }},
        {"version 13 without its dungeon", [&](Bytes &f) { f.resize(body + 107120); }},
    };
    auto before = std::make_unique<RqzV1Runtime>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = file;
        c.damage(damaged);
        const std::string path = saves_.file("damaged.gkav");
        ASSERT_TRUE(gktest::write_bytes(path, damaged));
        if (std::strcmp(c.name, "a dungeon named where none plays") == 0) a->dungeon_md5[0] = 0;
        std::memcpy(static_cast<void *>(before.get()), a, sizeof *a);
        EXPECT_LT(rqz_v1_runtime_load_game_from_path(a, path.c_str()), 0);
        EXPECT_EQ(std::memcmp(before.get(), a, sizeof *a), 0);
        if (std::strcmp(c.name, "a dungeon named where none plays") == 0)
            std::strcpy(a->dungeon_md5, "0123456789abcdef0123456789abcdef");
    }
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(a, good.c_str()), 0);
    EXPECT_EQ(a->game_tick, 30u);
}

// Things the party moves are the dungeon's: an object taken from the floor
// is in the hand after a resume and no longer on the floor.
TEST_F(RqzSaveDispatch, ResumeKeepsAnObjectTakenFromTheFloor) {
    RqzV1Runtime *a = a_.get();
    a->party_active = 1;
    a->party.champion_count = a->champion_count = 1;
    a->party.leader = 0;
    a->party.champions[0].health = 50;
    a->party.leader_hand = 0xFFFF;
    // Facing north from (4, 4), view cell 2 is the armour on (4, 3).
    a->party_x = a->party_y = 4;
    a->party_direction = 0;
    auto floor = [](const RqzV1Runtime *rt) {
        std::vector<uint16_t> out;
        const int head = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 4, 3);
        for (uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head; t <= 0xFFFD && out.size() < 64;
             t = rqz_v1_dungeon_f0159_get_next_thing_pc34(rt->own_dungeon, t))
            out.push_back(t);
        return out;
    };
    const std::vector<uint16_t> before = floor(a);
    ASSERT_EQ(before.size(), 1u);
    uint16_t taken = 0xFFFF;
    ASSERT_EQ(rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(a, 2, &taken), 1);
    ASSERT_EQ(taken, before[0]);
    ASSERT_TRUE(floor(a).empty());
    const std::string path = saves_.file("taken.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(a, path.c_str()), 0);
    const Bytes dungeon(a->own_dungeon->data, a->own_dungeon->data + a->own_dungeon->data_size);

    RqzV1Runtime *b = b_.get();
    boot(b);  // the dungeon as the media gives it: the armour on the floor
    ASSERT_EQ(floor(b), before);
    EXPECT_EQ(rqz_v1_runtime_can_load_resume_path(path.c_str()), 1);
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(b, path.c_str()), 0);
    EXPECT_EQ(b->party.leader_hand, taken);
    EXPECT_TRUE(floor(b).empty()) << "the object is both in the hand and on the floor";
    ASSERT_EQ((size_t)b->own_dungeon->data_size, dungeon.size());
    EXPECT_TRUE(std::equal(dungeon.begin(), dungeon.end(), b->own_dungeon->data));

    // A file written before the dungeon was kept (version 12: the fixed
    // body alone) still resumes, on the dungeon the media gives.
    Bytes old = read_all(path);
    old.resize(512 + RQZ_OWN_SAVE_BODY_SIZE);
    put32(old, 512 + 4, 12);
    const std::string old_path = saves_.file("old.gkav");
    ASSERT_TRUE(gktest::write_bytes(old_path, old));
    rqz_v1_runtime_cleanup(b);
    boot(b);
    EXPECT_EQ(rqz_v1_runtime_can_load_resume_path(old_path.c_str()), 1);
    ASSERT_EQ(rqz_v1_runtime_load_game_from_path(b, old_path.c_str()), 0);
    EXPECT_EQ(b->party.leader_hand, taken);
    EXPECT_EQ(floor(b), before);
}

// One scripted game: two champions walk the synthetic dungeon by menu
// inputs and pointer clicks (into its groups), and the body at three ticks.
std::vector<Bytes> scripted_bodies(RqzV1Runtime *rt) {
    auto party = std::make_unique<RqzV1PartyState>();
    rqz_v1_character_init_default(party.get());
    party->champion_count = 2;
    for (int i = 0; i < 2; ++i) {
        party->champions[i].health = party->champions[i].max_health = 60;
        party->champions[i].food = party->champions[i].water = 200;
    }
    EXPECT_EQ(rqz_v1_runtime_set_party_state(rt, party.get()), 0);
    static const int kMenu[] = {1, 1, 2, 5, 6, 7, 8, 1, 3};
    std::vector<Bytes> out;
    uint32_t s = 20261214u;
    for (uint32_t tick = 1; tick <= 1000; ++tick) {
        s = s * 1103515245u + 12345u;
        RqzV1InputBridgeResult r{};
        if ((s >> 16) % 4 == 0)
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, kMenu[(s >> 8) % 9], 0, 0, 0, 0, 0, &r);
        rqz_v1_runtime_tick_v1(rt);
        // Taken by the script's own step: a party the synthetic dungeon's
        // creatures strike down stops the game clock.
        if (tick == 100 || tick == 500 || tick == 1000) {
            Bytes b(RQZ_OWN_SAVE_BODY_SIZE);
            EXPECT_EQ(rqz_v1_runtime_build_save_body(rt, b.data()), 0);
            out.push_back(b);
        }
    }
    return out;
}

TEST_F(RqzSaveDispatch, TwoRunsOfOneGameGiveTheSameBodies) {
    const std::vector<Bytes> first = scripted_bodies(a_.get());
    const uint32_t hash = rqz_v1_runtime_world_hash(a_.get());
    const uint32_t x = a_->party_x, y = a_->party_y, map = a_->party_map;
    rqz_v1_runtime_cleanup(a_.get());
    boot(b_.get());
    const std::vector<Bytes> second = scripted_bodies(b_.get());
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(first[i] == second[i]) << i;
    EXPECT_FALSE(first[0] == first[2]) << "the game moved on";
    EXPECT_EQ(rqz_v1_runtime_world_hash(b_.get()), hash);
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(rqz_v1_runtime_world_hash(nullptr), 0u);
    // The walk went somewhere.
    EXPECT_TRUE(x != (uint32_t)gktest::RqzSyntheticDungeon::kStartX || y != (uint32_t)gktest::RqzSyntheticDungeon::kStartY ||
                map != 0);
}

TEST_F(RqzSaveDispatch, EachKindOfFileFindsItsReader) {
    RqzV1Runtime *a = a_.get();
    const Bytes mini = gktest::rqz_synthetic_mini_dat();
    const std::string own = saves_.file("rqz_save_0.gkav");
    ASSERT_EQ(rqz_v1_runtime_save_game_to_path(a, own.c_str()), 0);
    Bytes damaged_own = read_all(own);
    damaged_own[0] ^= 0x40;
    struct File {
        const char *name;
        Bytes bytes;
    };
    const File files[] = {
        {"RQZGAME.DAT", mini},      {"SAVE1.DAT", mini},      {"rqzgame.dat", mini},
        {"RQZGAME3.DAT", gktest::rqz_synthetic_rqzgame3_dat()}, {"RQZGAME4.DAT", damaged_own},
        {"RQZGAME2.DAT", gktest::rqz_synthetic_rqzgame2_dat()},
        {"RQZGAME4.BAK", mini},     {"JUNK.DAT", Bytes(700, 0x41)},
    };
    for (const File &f : files) ASSERT_TRUE(gktest::write_bytes(saves_.file(f.name), f.bytes));

    ASSERT_TRUE(gktest::write_bytes(saves_.file("RQZGAME1.DAT"), Bytes(700, 0x41)));
    struct Case {
        std::string path;
        int can_resume;
        bool loads;
        bool original;  // remembered as the game's original Atari save
        const char *refusal = nullptr;  // why an rqzwin save is not resumed
    };
    const std::string tk_key = "its first block carries the tk key (word 10), not the rqz key (word 29)";
    const Case cases[] = {
        {media_.file("RQZ-B.ST") + "::MINI.DAT", 1, true, true},
        {saves_.file("RQZGAME.DAT"), 1, true, true},
        {saves_.file("SAVE1.DAT"), 1, true, true},
        {saves_.file("rqzgame.dat"), 1, true, true},
        {saves_.file("RQZGAME3.DAT"), 1, true, false},
        // The same saves on the edition's disk, named by their member.
        {media_.file("RQZ-B.ST") + "::RQZGAME3.DAT", 1, true, false},
        {media_.file("RQZ-B.ST") + "::RQZGAME2.DAT", 0, false, false, tk_key.c_str()},
        // A legacy rqzwin save whose dungeon comes with it is not resumed
        // yet, and its key is not the one the resume check takes.
        {saves_.file("RQZGAME2.DAT"), 0, false, false, tk_key.c_str()},
        {own, 1, true, false},
        {saves_.file("RQZGAME4.DAT"), 1, true, true},
        {saves_.file("JUNK.DAT"), 0, false, false},
        // A save's name alone makes no rqzwin save.
        {saves_.file("RQZGAME1.DAT"), 0, false, false},
        {saves_.file("MISSING.DAT"), 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rqz_v1_runtime_can_load_resume_path(c.path.c_str()), c.can_resume);
        const char *refusal = rqz_v1_runtime_rqzwin_resume_refusal(c.path.c_str());
        EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
        const int code = rqz_v1_runtime_load_game_from_path(a, c.path.c_str());
        EXPECT_EQ(code == 0, c.loads) << code;
        if (c.original && c.loads) {
            EXPECT_STREQ(rqz_v1_runtime_original_atari_save_source_path(a), c.path.c_str());
            EXPECT_EQ(rqz_v1_runtime_original_atari_save_source_current(a), 1);
        }
        if (c.loads && c.original) {
            EXPECT_STREQ(a->party.champions[0].name, "ALDRIC");
        }
        if (c.loads && !c.original) {
            EXPECT_EQ(rqz_v1_runtime_original_atari_save_source_path(a), nullptr);
        }
        if (c.loads && c.path.find("RQZGAME3") != std::string::npos) {
            EXPECT_EQ(a->rqzwin_mode, 1u);
            EXPECT_EQ(a->party_x, (uint32_t)gktest::RqzSyntheticDungeon::kStartX);
            EXPECT_STREQ(a->rqzwin.provenance.path, c.path.c_str());
        }
    }
    // The good ".BAK" took the damaged file's place.
    EXPECT_EQ(read_all(saves_.file("RQZGAME4.DAT")), mini);
    EXPECT_FALSE(std::filesystem::exists(saves_.file("RQZGAME4.BAK")));
    EXPECT_EQ(rqz_v1_runtime_load_game_from_path(nullptr, own.c_str()), -1);
    EXPECT_EQ(rqz_v1_runtime_load_game_from_path(a, ""), -1);
}

}  // namespace
