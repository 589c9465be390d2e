// Title B's Atari edition saves: the decoder's verdicts on damaged files,
// the layouts with and without a magic, the champions read from the party
// block, the write-back that patches a copy (byte-identical when nothing
// changed), and the one-step hand-off into a runtime that either takes the
// whole save or stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_save_writer.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

using gktest::RqzAtariBytes;
using gktest::RqzAtariSaveRecipe;
using Synth = gktest::RqzSyntheticDungeon;

// Builds saves from recipes and runs them through decoding, patching and the hand-off into a
// runtime. The recipe writer fills in valid checksums, so a test either edits the recipe to get a
// well-formed file with an odd value, or flips bytes afterwards to get a damaged one. Decoding
// yields a layout and a party; patching takes a pose and a party and writes a changed copy; the
// hand-off prepares a candidate that owns its dungeon and commits it as a whole. The dungeon bytes
// are made once and shared by all tests.
const RqzAtariBytes &synthetic_dungeon() {
    static const RqzAtariBytes d = gktest::rqz_synthetic_dungeon_loaded();
    return d;
}

// Two champions on the synthetic dungeon's map 0 at (4, 3) facing south.
RqzAtariSaveRecipe save_with_dungeon() {
    RqzAtariSaveRecipe s;
    s.x = 4;
    s.y = 3;
    s.direction = 2;
    s.clock = 500;
    s.seed = 0xCAFEBABE;
    s.leader_hand = 0x1C05;
    s.champions.resize(2);
    s.champions[0].name = "ALDRIC";
    s.champions[1].name = "BRENNA";
    // A cell that differs from a zeroed record, so that reading the second champion from the wrong
    // offset shows.
    s.champions[1].cell = 3;
    s.dungeon = synthetic_dungeon();
    return s;
}

// A small file: no dungeon worth loading, three timers, two groups.
RqzAtariSaveRecipe small_save() {
    RqzAtariSaveRecipe s;
    // The decoder does not look inside the dungeon, so nine arbitrary bytes are enough wherever no
    // runtime loads the save.
    s.dungeon = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return s;
}

TEST(RqzAtariSaveDecode, DamagedFilesGetTheirCodes) {
    const RqzAtariSaveRecipe base = small_save();
    const RqzAtariBytes good = gktest::rqz_atari_save(base);
    const size_t groups = 16u * base.group_capacity, timers = 10u * base.timer_capacity;
    // Section starts for a file without a magic: two groups of 16 bytes put the party block at
    // 672, its 3328 bytes put the timers at 4000, and three timers of 10 bytes put the queue at
    // 4030.
    const size_t s1 = 640, s2 = s1 + groups, s3 = s2 + 3328, s4 = s3 + timers;
    // Every bit of a word's low byte: a checksum that takes each word both
    // plain and scrambled cannot see a single bit that its key has set.
    auto flip = [](size_t at) {
        // Setting bit 0 of the offset picks the low byte of a big-endian word, so 552 damages byte
        // 553.
        return [at](RqzAtariBytes &b) { b[at | 1] ^= 0xFF; };
    };
    // Rebuilds the whole file from an edited recipe instead of damaging the good one. Its
    // checksums therefore hold, and the refusal comes from the value itself.
    auto with = [](std::function<void(RqzAtariSaveRecipe &)> f) {
        return [f](RqzAtariBytes &b) {
            RqzAtariSaveRecipe s = small_save();
            f(s);
            b = gktest::rqz_atari_save(s);
        };
    };
    struct Case {
        const char *name;
        std::function<void(RqzAtariBytes &)> damage;
        int code;
    };
    // Each section has its own code, and a file too short for its sections gets -2. The limits lie
    // just below the refused values: capacities of 1024 groups and 4096 timers, and no more in use
    // than the capacity, which is 2 groups and 3 timers here. Capacities of zero are valid.
    const Case cases[] = {
        {"intact", [](RqzAtariBytes &) {}, 0},
        {"ends after game block 2", [](RqzAtariBytes &b) { b.resize(640); }, -2},
        {"shorter than the first block", [](RqzAtariBytes &b) { b.resize(600); }, -2},
        {"timer queue cut short", [s4](RqzAtariBytes &b) { b.resize(s4 + 1); }, -2},
        {"clear half", flip(0), -3},
        {"scrambled half", flip(300), -3},
        {"game block 2", flip(512 + 40), -4},
        {"active groups", flip(s1 + 3), -5},
        {"party block", flip(s2 + 100), -6},
        {"timers", flip(s3 + 5), -7},
        {"timer queue", flip(s4 + 1), -8},
        {"group capacity 1025", with([](RqzAtariSaveRecipe &s) { s.group_capacity = 1025; }), -9},
        {"timer capacity 4097", with([](RqzAtariSaveRecipe &s) { s.timer_capacity = 4097; }), -9},
        {"groups in use above capacity", with([](RqzAtariSaveRecipe &s) { s.groups_in_use = 3; }), -9},
        {"timers in use above capacity", with([](RqzAtariSaveRecipe &s) { s.timers_in_use = 4; }), -9},
        {"empty group and timer spans", with([](RqzAtariSaveRecipe &s) { s.group_capacity = s.timer_capacity = 0; }),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RqzAtariBytes b = good;
        c.damage(b);
        RqzV1AtariSaveLayout l;
        // The filler makes a layout that the decoder left untouched differ from the zeroed one
        // expected after a refusal.
        std::memset(&l, 0x5A, sizeof l);
        EXPECT_EQ(rqz_v1_atari_save_decode_pc34_compat(b.data(), b.size(), &l), c.code);
        if (c.code != 0) {
            const RqzV1AtariSaveLayout zero{};
            EXPECT_EQ(std::memcmp(&l, &zero, sizeof l), 0) << "a refused decode leaves the layout zeroed";
        }
    }
    RqzV1AtariSaveLayout l;
    // Null pointers have a code of their own, so a caller can tell misuse from a damaged file.
    EXPECT_EQ(rqz_v1_atari_save_decode_pc34_compat(nullptr, 10, &l), -1);
    EXPECT_EQ(rqz_v1_atari_save_decode_pc34_compat(good.data(), good.size(), nullptr), -1);
}

TEST(RqzAtariSaveDecode, MagicChoosesTheSizesAndTheDungeonStart) {
    struct Case {
        uint16_t magic;
        uint64_t p, party, record;
    };
    // Without a magic the dungeon starts at 640 + 32 + 3328 + 36 = 4036. With either magic two
    // bytes come first and the party block shrinks to 1408, giving 2 + 640 + 32 + 1408 + 36 =
    // 2118.
    for (const Case c : {Case{0, 0, 3328, 800}, Case{0xDEAD, 2, 1408, 320}, Case{0x5223, 2, 1408, 320}}) {
        SCOPED_TRACE(c.magic);
        RqzAtariSaveRecipe s = save_with_dungeon();
        s.magic = c.magic;
        const RqzAtariBytes b = gktest::rqz_atari_save(s);
        RqzV1AtariSaveLayout l;
        ASSERT_EQ(rqz_v1_atari_save_decode_pc34_compat(b.data(), b.size(), &l), 0);
        EXPECT_EQ(l.magic_length, c.p);
        EXPECT_EQ(l.magic_word, c.magic);
        EXPECT_EQ(l.party_block_size, c.party);
        EXPECT_EQ(l.champion_record_size, c.record);
        // Each timer counts twice here: 10 bytes for its record and 2 for its entry in the queue,
        // so three timers take 36.
        EXPECT_EQ(l.dungeon_offset, c.p + 640 + 16 * 2 + c.party + 12 * 3);
        EXPECT_EQ(l.dungeon_length, synthetic_dungeon().size());
        EXPECT_EQ(l.game_clock, 500u);
        EXPECT_EQ(l.random_seed, 0xCAFEBABEu);
        EXPECT_EQ(l.leader_hand, 0x1C05);
        EXPECT_EQ(l.champion_count, 2);
        EXPECT_EQ(l.map_x, 4);
        EXPECT_EQ(l.map_y, 3);
        EXPECT_EQ(l.direction_word, 2);
        // The second champion lies one record further whatever its size.
        RqzV1PartyState party;
        ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(b.data(), b.size(), &party, nullptr), 0);
        EXPECT_STREQ(party.champions[1].name, "BRENNA");
        EXPECT_EQ(party.champions[1].cell, 3);
    }
}

TEST(RqzAtariSaveParty, ChampionFieldsFromTheRecord) {
    RqzAtariSaveRecipe s = small_save();
    s.champions.resize(3);
    struct Name {
        std::string field;
        const char *name;
    };
    // A name ends at its first zero byte and then loses its trailing spaces, while a space inside
    // stays. The explicit length of 8 is needed because a plain literal would stop at the first
    // zero.
    const Name names[] = {
        {"ABCD    ", "ABCD"},
        {std::string("AB\0\0\0\0\0\0", 8), "AB"},
        {std::string("A B \0\0\0\0", 8), "A B"},
    };
    for (size_t i = 0; i < 3; ++i) s.champions[i].name = names[i].field;
    // The reference stays valid because the champions were resized before it was taken; a later
    // resize could leave it dangling.
    gktest::RqzAtariChampionRecipe &c = s.champions[0];
    c.title = "OF THE NORTH    ";
    // The three values probe the narrowing to level bytes: 300 is capped at 255, 255 passes
    // unchanged, and entry 16 lies past the sixteen level bytes, so its 77 does not appear in the
    // party.
    c.temporary[0] = 300;
    c.temporary[15] = 255;
    c.temporary[16] = 77;
    c.experience[3] = 123456;
    c.slots[1] = 0x0402;
    c.health = 41;
    c.status = RQZ_CHAMPION_MALE;
    const RqzAtariBytes b = gktest::rqz_atari_save(s);
    RqzV1PartyState p;
    RqzV1AtariSaveLayout l;
    ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(b.data(), b.size(), &p, &l), 0);
    EXPECT_EQ(p.champion_count, 3);
    EXPECT_EQ(p.leader, 0);
    EXPECT_EQ(p.magic_caster, -1);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.leader_hand, 0xFFFF);
    for (size_t i = 0; i < 3; ++i) EXPECT_STREQ(p.champions[i].name, names[i].name) << i;
    const RqzV1Champion &d = p.champions[0];
    EXPECT_STREQ(d.title, "OF THE NORTH");
    EXPECT_EQ(d.legacy_skill_levels[0], 255) << "a temporary value of 300 reads as 255";
    EXPECT_EQ(d.legacy_skill_levels[15], 255);
    EXPECT_EQ(d.temporary_experience[16], 0);
    EXPECT_EQ(d.experience[3], 123456u);
    EXPECT_EQ(d.experience_valid, 1);
    EXPECT_EQ(d.slots[1], 0x0402);
    EXPECT_EQ(d.health, 41);
    EXPECT_EQ(d.max_mana, 10);
    EXPECT_EQ(d.status, RQZ_CHAMPION_MALE);
    // Luck comes first in the file, each as maximum, current, minimum.
    EXPECT_EQ(d.statistics[6][2], 45);
    EXPECT_EQ(d.statistics[6][1], 40);
    EXPECT_EQ(d.statistics[6][0], 30);
    EXPECT_EQ(d.statistics[0][2], 50);  // strength
    EXPECT_EQ(d.statistics[5][1], 70);  // anti-fire
    EXPECT_EQ(p.champions[3].action_index, 255) << "a record past the count stays as initialised";

    struct Refusal {
        int count;
        int code;
    };
    // These are the nearest counts outside the accepted range of one to four. The file around them
    // is intact, so the count alone causes the refusal.
    for (const Refusal r : {Refusal{0, -9}, Refusal{5, -9}}) {
        RqzAtariSaveRecipe bad = small_save();
        bad.champion_count = r.count;
        const RqzAtariBytes f = gktest::rqz_atari_save(bad);
        EXPECT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(f.data(), f.size(), &p, nullptr), r.code) << r.count;
    }
    RqzAtariBytes damaged = b;
    damaged[521] ^= 0xFF;
    EXPECT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(damaged.data(), damaged.size(), &p, nullptr), -3);
    EXPECT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(b.data(), b.size(), nullptr, nullptr), -1);
}

class RqzAtariWriteBack : public ::testing::Test {
protected:
    // Turns a decoded layout into the pose that writes the same state back. The direction is
    // masked because the patch refuses values above 3, while a file may hold more bits: 0x0103
    // becomes 3.
    RqzV1AtariSavePose pose_of(const RqzV1AtariSaveLayout &l) {
        return {l.game_clock, l.random_seed, l.leader_hand, (int16_t)l.map_x, (int16_t)l.map_y,
                (uint16_t)(l.direction_word & 3), (int16_t)l.map_index};
    }
    std::unique_ptr<RqzV1PartyState> party_{new RqzV1PartyState()};
};

TEST_F(RqzAtariWriteBack, WhatTheFileSaysWritesTheSameBytes) {
    for (const uint16_t magic : {0, 0xDEAD}) {
        SCOPED_TRACE(magic);
        RqzAtariSaveRecipe s = save_with_dungeon();
        s.magic = magic;
        // The party structure has no place for this value, so equal output shows that the patch
        // starts from the source bytes and does not build the record from nothing.
        s.champions[0].temporary[17] = 900;  // a skill beyond the level bytes keeps the file's value
        const RqzAtariBytes src = gktest::rqz_atari_save(s);
        RqzV1AtariSaveLayout l;
        ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(src.data(), src.size(), party_.get(), &l), 0);
        const RqzV1AtariSavePose pose = pose_of(l);
        RqzAtariBytes out(src.size());
        ASSERT_EQ(rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(src.data(), src.size(), &pose, party_.get(),
                                                                           out.data(), out.size(), nullptr),
                  0);
        // Equality over the whole file covers the checksums and the scrambled sections too, so
        // encoding has to undo decoding exactly.
        EXPECT_EQ(out, src);
        // The variant without a party has to give the same bytes; it reuses the output buffer,
        // which already holds a full result.
        ASSERT_EQ(rqz_v1_atari_save_patch_gameblock2_pc34_compat(src.data(), src.size(), &pose, out.data(), out.size(),
                                                                 nullptr),
                  0);
        EXPECT_EQ(out, src);
    }
}

TEST_F(RqzAtariWriteBack, PoseAndChampionsGoInEverythingElseStays) {
    const RqzAtariSaveRecipe s = save_with_dungeon();
    const RqzAtariBytes src = gktest::rqz_atari_save(s);
    const RqzAtariBytes before = src;
    RqzV1AtariSaveLayout l;
    ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(src.data(), src.size(), party_.get(), &l), 0);
    // One number, one level byte and one shorter name are changed, across two records, so that
    // both records have to be encoded again.
    party_->champions[1].health = 7;
    party_->champions[1].legacy_skill_levels[2] = 9;
    std::strcpy(party_->champions[0].name, "ZED");
    const RqzV1AtariSavePose pose{7777, 0x01020304, 0x0C07, 5, 6, 3, 0};
    // A buffer larger than the file is accepted. The ten spare bytes are cut off below, before
    // decoding, because otherwise they would count as part of the dungeon at the end.
    RqzAtariBytes out(src.size() + 10, 0xEE);
    RqzV1AtariSaveLayout written;
    ASSERT_EQ(rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(src.data(), src.size(), &pose, party_.get(),
                                                                       out.data(), out.size(), &written),
              0);
    EXPECT_EQ(src, before) << "the source is never changed";
    out.resize(src.size());
    // The returned layout has to describe the patched file, so it carries the new pose and not the
    // one decoded from the source.
    EXPECT_EQ(written.game_clock, 7777u);
    EXPECT_EQ(written.random_seed, 0x01020304u);
    EXPECT_EQ(written.leader_hand, 0x0C07);
    EXPECT_EQ(written.map_x, 5);
    EXPECT_EQ(written.map_y, 6);
    EXPECT_EQ(written.direction_word, 3);
    EXPECT_EQ(written.champion_count, 2);
    // Decoding into a fresh party proves that the changes reached the file with matching
    // checksums; looking at party_ would just show the values set above.
    auto again = std::make_unique<RqzV1PartyState>();
    ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(out.data(), out.size(), again.get(), nullptr), 0);
    EXPECT_STREQ(again->champions[0].name, "ZED");
    EXPECT_EQ(again->champions[1].health, 7);
    EXPECT_EQ(again->champions[1].legacy_skill_levels[2], 9);
    // The active groups, timers, queue and saved dungeon stay byte for byte;
    // of the first block's clear half only the balancing word moves.
    const size_t sections_from = 512 + 128 + 32, party_end = sections_from + 3328;
    EXPECT_TRUE(std::equal(src.begin() + 640, src.begin() + sections_from, out.begin() + 640));
    EXPECT_TRUE(std::equal(src.begin() + party_end, src.end(), out.begin() + party_end));
    // The clear half is the first 256 bytes. Its last word, at 254 and 255, is exempt because it
    // balances the checksum and so follows the changed contents. Going byte by byte names the
    // offset that differs.
    for (size_t i = 0; i < 256; ++i)
        if (i != 254 && i != 255) {
            EXPECT_EQ(src[i], out[i]) << i;
        }

    // Without a party the party block is left as it lies.
    RqzAtariBytes pose_only(src.size());
    ASSERT_EQ(rqz_v1_atari_save_patch_gameblock2_pc34_compat(src.data(), src.size(), &pose, pose_only.data(),
                                                             pose_only.size(), nullptr),
              0);
    // The comparison now starts at the party block itself, so the changed health, level and name
    // in party_ must not have leaked into this output.
    EXPECT_TRUE(std::equal(src.begin() + sections_from, src.end(), pose_only.begin() + sections_from));
}

TEST_F(RqzAtariWriteBack, RefusedArguments) {
    RqzAtariSaveRecipe four = small_save();
    // Four champions in the file are what make a party of three a mismatch further down.
    four.champions.resize(4);
    const RqzAtariBytes src = gktest::rqz_atari_save(four);
    ASSERT_EQ(rqz_v1_atari_save_decode_party_pc34_compat(src.data(), src.size(), party_.get(), nullptr), 0);
    const RqzV1AtariSavePose good{1, 2, 0xFFFF, 1, 1, 1, 0};
    RqzAtariBytes out(src.size());
    struct Case {
        const char *name;
        std::function<int()> call;
        int code;
    };
    auto with_pose = [&](RqzV1AtariSavePose p) {
        // The pose is captured by value because the parameter is gone once with_pose returns; the
        // rest refer to locals that outlive the calls.
        return [&, p] {
            return rqz_v1_atari_save_patch_gameblock2_pc34_compat(src.data(), src.size(), &p, out.data(), out.size(),
                                                                  nullptr);
        };
    };
    // Each case spoils one argument and keeps the others valid. A bad value gives -9 and a null
    // pointer -1, while a damaged source passes on the decoder's own code: byte 701 lies in the
    // party block, which starts at 672, hence -6.
    const Case cases[] = {
        {"negative x", with_pose({1, 2, 0xFFFF, -1, 1, 1, 0}), -9},
        {"negative map", with_pose({1, 2, 0xFFFF, 1, 1, 1, -1}), -9},
        {"direction 4", with_pose({1, 2, 0xFFFF, 1, 1, 4, 0}), -9},
        {"output one byte short",
         [&] {
             return rqz_v1_atari_save_patch_gameblock2_pc34_compat(src.data(), src.size(), &good, out.data(),
                                                                   out.size() - 1, nullptr);
         },
         -9},
        {"party of three into four",
         [&] {
             // The party is copied before its count is lowered, so party_ keeps matching the file
             // for the other cases. A patch cannot add or remove champions, and the count has to
             // equal the one in the file.
             RqzV1PartyState three = *party_;
             three.champion_count = 3;
             return rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(src.data(), src.size(), &good, &three,
                                                                             out.data(), out.size(), nullptr);
         },
         -9},
        {"no party",
         [&] {
             return rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(src.data(), src.size(), &good, nullptr,
                                                                             out.data(), out.size(), nullptr);
         },
         -1},
        {"no pose",
         [&] {
             return rqz_v1_atari_save_patch_gameblock2_pc34_compat(src.data(), src.size(), nullptr, out.data(),
                                                                   out.size(), nullptr);
         },
         -1},
        {"damaged source",
         [&] {
             RqzAtariBytes bad = src;
             bad[701] ^= 0xFF;
             return rqz_v1_atari_save_patch_gameblock2_pc34_compat(bad.data(), bad.size(), &good, out.data(),
                                                                   out.size(), nullptr);
         },
         -6},
    };
    for (const Case &c : cases) EXPECT_EQ(c.call(), c.code) << c.name;
}

// The hand-off into a runtime that already plays the synthetic dungeon.
class RqzAtariHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory need not exist, because the dungeon comes out of the save itself.
        rqz_v1_runtime_init(rt, "/nonexistent");
        const RqzAtariBytes &d = synthetic_dungeon();
        ASSERT_FALSE(d.empty());
        RqzAtariSaveRecipe start = save_with_dungeon();
        // A clock of its own for the first state, so that a later hand-off that failed to replace
        // it would be noticed.
        start.clock = 10;
        const RqzAtariBytes b = saved(start);
        ASSERT_EQ(rqz_v1_atari_save_handoff_runtime_pc34_compat(rt, b.data(), b.size(), nullptr), 0);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    static RqzAtariBytes saved(const RqzAtariSaveRecipe &s) { return gktest::rqz_atari_save(s); }

    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzAtariHandoff, SaveReplacesDungeonPartyPoseClockAndSeed) {
    RqzAtariSaveRecipe s = save_with_dungeon();
    s.map = 1;
    s.x = 3;
    s.y = 4;
    // The decoder passes this word on unchanged and the hand-off masks it: 0x0103 & 3 = 3, the
    // direction expected below.
    s.direction = 0x0103;  // only the low two bits are the direction
    s.clock = 4321;
    s.champions[0].status = RQZ_CHAMPION_DEAD;
    s.champions[0].health = 0;
    const RqzV1Dungeon *old = rt->own_dungeon;
    // A dungeon has to be in place already, so that the hand-off replaces one and does not merely
    // fill an empty runtime.
    ASSERT_NE(old, nullptr);
    const RqzAtariBytes b = saved(s);
    RqzV1AtariSaveLayout admitted;
    ASSERT_EQ(rqz_v1_atari_save_handoff_runtime_pc34_compat(rt, b.data(), b.size(), &admitted), 0);
    EXPECT_EQ(admitted.game_clock, 4321u);
    EXPECT_EQ(rt->own_dungeon, rqz_v1_dungeon_get_current());
    EXPECT_EQ(rt->map_count, (uint32_t)Synth::kMaps);
    EXPECT_EQ(rt->party_map, 1u);
    EXPECT_EQ(rqz_v1_dungeon_get_current_level(), 1);
    EXPECT_EQ(rt->party_x, 3u);
    EXPECT_EQ(rt->party_y, 4u);
    EXPECT_EQ(rt->party_direction, 3u);
    EXPECT_EQ(rt->game_tick, 4321u);
    // Both clocks take the saved value; if they parted, events would be due at the wrong tick.
    EXPECT_EQ(rt->timeline.tick, 4321u);
    EXPECT_EQ(rt->random_state, 0xCAFEBABEu);
    EXPECT_EQ(rt->random_enabled, 1u);
    EXPECT_EQ(rt->party_active, 1u);
    EXPECT_EQ(rt->champion_count, 2);
    EXPECT_EQ(rt->active_champion, 1) << "the dead first champion does not lead";
    EXPECT_EQ(rt->party.leader, 1);
    EXPECT_STREQ(rt->party.champions[1].name, "BRENNA");
    // The groups awake are the new map's, none left from the dungeon that
    // was freed.
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        // Unused entries are skipped, since their map number means nothing.
        if (rt->active_groups[i].in_use) {
            EXPECT_EQ(rt->active_groups[i].map, 1) << i;
        }
    }
}

TEST_F(RqzAtariHandoff, RefusedSaveLeavesTheRuntimeAsItWas) {
    struct Case {
        const char *name;
        std::function<void(RqzAtariSaveRecipe &)> edit;
        size_t flip;  // a byte of the file to damage, 0 for none
        int code;
    };
    // The code tells the stage that refused: -2 for a save or party that does not decode, -3 for a
    // dungeon that does not load, -4 for a pose outside the dungeon. These cover different depths,
    // as the last one is found after the new dungeon has been loaded.
    const Case cases[] = {
        {"x beyond the map's width", [](RqzAtariSaveRecipe &s) { s.x = 12; }, 0, -4},
        {"y beyond the map's height", [](RqzAtariSaveRecipe &s) { s.y = 10; }, 0, -4},
        {"map beyond the dungeon", [](RqzAtariSaveRecipe &s) { s.map = 3; }, 0, -4},
        {"no champion", [](RqzAtariSaveRecipe &s) { s.champion_count = 0; }, 0, -2},
        {"dungeon not loadable", [](RqzAtariSaveRecipe &s) { s.dungeon.assign(40, 0x77); }, 0, -3},
        {"damaged party block", [](RqzAtariSaveRecipe &) {}, 701, -2},
    };
    auto snapshot = std::make_unique<RqzV1Runtime>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RqzAtariSaveRecipe s = save_with_dungeon();
        c.edit(s);
        RqzAtariBytes file = saved(s);
        // Flipped after the file is built, so the checksum no longer fits. Since 0 means no
        // damage, the first byte cannot be chosen here.
        if (c.flip) file[c.flip] ^= 0xFF;
        std::memcpy(static_cast<void *>(snapshot.get()), rt, sizeof *rt);
        // A copy of the structure alone: comparing it later shows whether a field or pointer
        // changed, not whether the bytes behind the pointers did.
        const RqzV1Dungeon dungeon_before = *rt->own_dungeon;
        EXPECT_EQ(rqz_v1_atari_save_handoff_runtime_pc34_compat(rt, file.data(), file.size(), nullptr), c.code);
        EXPECT_EQ(std::memcmp(snapshot.get(), rt, sizeof *rt), 0);
        EXPECT_EQ(std::memcmp(&dungeon_before, rt->own_dungeon, sizeof dungeon_before), 0);
        // Loading a candidate dungeon must not leave the global current one pointing at it, since
        // a refused candidate is released.
        EXPECT_EQ(rqz_v1_dungeon_get_current(), rt->own_dungeon);
    }
}

TEST_F(RqzAtariHandoff, CandidateLifecycle) {
    const RqzAtariBytes b = saved(save_with_dungeon());
    auto c = std::make_unique<RqzV1AtariSaveHandoff>();
    // Preparing takes no runtime, so everything that can fail in the file is settled before the
    // running game is touched. The candidate owns its dungeon until it is committed or discarded.
    ASSERT_EQ(rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(b.data(), b.size(), c.get()), 0);
    ASSERT_NE(c->dungeon, nullptr);
    EXPECT_EQ(rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(nullptr, c.get(), nullptr), -1);
    // A party the runtime refuses leaves the candidate with its dungeon.
    c->party.champion_count = 5;
    EXPECT_EQ(rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(rt, c.get(), nullptr), -2);
    ASSERT_NE(c->dungeon, nullptr);
    // The refused commit consumed nothing, so the same candidate goes through once its count is
    // back in range.
    c->party.champion_count = 2;
    ASSERT_EQ(rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(rt, c.get(), nullptr), 0);
    EXPECT_EQ(c->dungeon, nullptr) << "the committed dungeon belongs to the runtime";
    // With its dungeon handed over, the candidate is empty and cannot be committed twice; two
    // commits would give one dungeon two owners.
    EXPECT_EQ(rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(rt, c.get(), nullptr), -1);
    rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(c.get());  // empty: harmless
    rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(nullptr);
    // The candidate object can be used again because it is empty by now. Preparing over one that
    // still held a dungeon would lose the pointer to it.
    ASSERT_EQ(rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(b.data(), b.size(), c.get()), 0);
    rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(c.get());
    EXPECT_EQ(c->dungeon, nullptr);
}

TEST(RqzPartyInstall, LeaderIsALivingChampion) {
    struct Case {
        const char *name;
        int count, leader;
        std::vector<int> dead;
        int expected;
    };
    // A named leader is kept if he is alive and within the count; otherwise the first living
    // champion takes over, or -1 if there is none. With two champions a leader of 3 becomes 0.
    const Case cases[] = {
        {"living leader kept", 3, 2, {}, 2},
        {"dead leader gives way to the first living", 3, 0, {0}, 1},
        {"leader past the count", 2, 3, {}, 0},
        {"nobody alive", 2, 0, {0, 1}, -1},
    };
    auto rt = std::make_unique<RqzV1Runtime>();
    auto party = std::make_unique<RqzV1PartyState>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rqz_v1_runtime_init(rt.get(), ".");
        // Clearing the party also sets its leader hand to 0, the value that has to be installed as
        // 0xFFFF.
        std::memset(party.get(), 0, sizeof *party);
        party->champion_count = c.count;
        party->leader = c.leader;
        party->magic_caster = 1;
        // Out of range on purpose: a facing of 6 wraps to 2, the direction expected below.
        party->facing = 6;
        // All four slots get health, including those past the count, so a leader of 3 in a party
        // of two is turned down for his position and not for being dead.
        for (int i = 0; i < 4; ++i) party->champions[i].health = 10;
        // Death is set through the status flag while health stays at 10, so the flag alone has to
        // rule a champion out.
        for (int d : c.dead) party->champions[d].status = RQZ_CHAMPION_DEAD;
        ASSERT_EQ(rqz_v1_runtime_set_party_state(rt.get(), party.get()), 0);
        EXPECT_EQ(rt->active_champion, c.expected);
        EXPECT_EQ(rt->party.leader, c.expected);
        EXPECT_EQ(rt->party_direction, 2u);
        EXPECT_EQ(rt->magic_caster, 1);
        EXPECT_EQ(rt->party.leader_hand, 0xFFFF) << "a leader hand of 0 means none";
        // Reads the party back into the same object and returns its count. The object is cleared
        // at the top of the loop, so nothing carries over to the next case.
        EXPECT_EQ(rqz_v1_runtime_get_party_state(rt.get(), party.get()), c.count);
        rqz_v1_runtime_cleanup(rt.get());
    }
    party->champion_count = 5;
    EXPECT_EQ(rqz_v1_runtime_set_party_state(rt.get(), party.get()), -1);
    // Initialised anew, so that the read below meets a runtime without a party.
    rqz_v1_runtime_init(rt.get(), ".");
    EXPECT_EQ(rqz_v1_runtime_get_party_state(rt.get(), party.get()), -1) << "no party installed yet";
    rqz_v1_runtime_cleanup(rt.get());
}

}  // namespace
