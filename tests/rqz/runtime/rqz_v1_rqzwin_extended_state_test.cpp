// rqzwin saves staged into a copy of a runtime booted from the synthetic
// Atari ST edition: pose, champions and their skill levels, item16 groups
// claimed on their squares, the timeline and timer pool rebuilt from the
// save's queue, the extended metadata and provenance; the saves refused
// before anything is written; and the pool rows of the tick on timers that
// came from a save.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/saves/rqz_v1_rqzwin_dungeon_tail.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/rqz_synthetic_saves.h"
#include "support/rqzwin_save_writer.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/rules/tk1_creature_ai.h"

namespace {

using Synth = gktest::RqzSyntheticDungeon;

// Tries types 0 to 26 in order and returns the first whose attribute bit 0x40 matches the request;
// the tests treat that bit as the mark of a non-material creature. Types without a profile are
// passed over, and -1 means that none matched.
int creature_type(bool non_material) {
    for (int t = 0; t < 27; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        // The masked value is 0 or 0x40, so it is turned into a bool before it is compared with
        // non_material.
        if (p && ((p->attributes & 0x40) != 0) == non_material) return t;
    }
    return -1;
}

// Holds a live runtime booted from an edition written into a temporary directory. A test describes
// a save with save(), turns it into a parsed body with verified(), stages that into the result of
// copy_of_live(), and then commits the copy or drops it.
class RqzwinStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT here ends SetUp and gtest skips the test body, but TearDown still runs,
        // so the cleanup may meet a runtime that was never booted.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // Two champions at (4, 3) of map 0 facing south, the three groups as
    // item16 records (and one empty record), three timers of which two
    // are queued.
    gktest::RqzwinBodySpec save() const {
        // The baseline save that the tests accept as valid. Most tests change a field or two of
        // it, so a change here reaches the refusal cases as well, where each case must stay wrong
        // in its one intended way.
        gktest::RqzwinBodySpec s;
        s.x = 4;
        s.y = 3;
        s.direction = 2;
        s.clock = 500;
        s.seed = 0xCAFEBABE;
        s.champions.resize(2);
        s.champions[0].name = "ALDRIC  ";
        s.champions[1].name = "BRENNA";
        s.champions[0].experience[0] = 499;
        s.champions[0].experience[1] = 500;
        // This amount also feeds hidden skill 12, whose base skill is 2: half of 1,000 is 500, the
        // same step at which skill 1 reaches level 2.
        s.champions[0].experience[2] = 1000;
        s.champions[0].experience[3] = 64000;
        s.champions[1].cell = 3;
        s.champions[1].direction = 1;
        // Names champion 1 as the leader. Valid leaders run from 0 to the champion count less one;
        // the count itself stands for no leader.
        s.word10 = 1;
        s.word11 = 0;
        // The records keep only the low ten bits of each group's thing reference, its index
        // without the type bits. The empty record sits in the middle, so a reader that stopped at
        // the first 0xFFFF would lose the thief group.
        s.item16 = {(uint16_t)(synth_.melee_group & 0x3FF), (uint16_t)(synth_.missile_group & 0x3FF), 0xFFFF,
                    (uint16_t)(synth_.thief_group & 0x3FF)};
        // The records are deliberately out of time order: record 0 is due at 520 and record 1 at
        // 510. Record 2 has type 0 and so is not a timer that a queue may name.
        s.timers = {{.time = 520, .type = 5, .x = 1, .y = 1},
                    {.time = 510, .type = 1, .x = 6, .y = 6, .byte9 = 1},
                    {.time = 0, .type = 0}};
        // Entries are record numbers, earliest timer first: record 1 at 510, then record 0 at 520.
        s.queue = {1, 0};
        return s;
    }

    // Parses the bytes into a body on the heap. It uses EXPECT because gtest's ASSERT macros need
    // a function returning void, so after a failed parse the caller still gets a body object.
    std::unique_ptr<RqzV1RqzwinBody> verified(const gktest::RqzwinBytes &bytes) {
        auto b = std::make_unique<RqzV1RqzwinBody>();
        EXPECT_EQ(rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(bytes.data(), bytes.size(), b.get()).code, 0);
        return b;
    }

    // A byte copy of the live runtime, as a resume stages into.
    std::unique_ptr<RqzV1Runtime> copy_of_live() {
        // The copy takes over the live runtime's pointers too, so both refer to the same storage
        // until staging replaces something. Only the live runtime goes through
        // rqz_v1_runtime_cleanup; running it on a copy as well would release the shared storage
        // twice.
        auto c = std::make_unique<RqzV1Runtime>();
        std::memcpy(static_cast<void *>(c.get()), rt, sizeof *rt);
        return c;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    Synth synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Members are initialised in the order they are declared, so holder_ has to stay above this
    // line.
    RqzV1Runtime *rt = holder_.get();
};

// Takes one save the whole way: the resume report, the group claims, the timeline with its pool,
// the provenance, the export of the champions and at last the commit. The steps build on each
// other's results, so their order matters.
TEST_F(RqzwinStagingTest, StagedSaveFillsTheCopy) {
    const gktest::RqzwinBytes bytes = gktest::rqzwin_save(save());
    auto body = verified(bytes);
    auto copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    RqzV1Runtime &c = *copy;
    EXPECT_EQ(c.party_x, 4u);
    EXPECT_EQ(c.party_y, 3u);
    EXPECT_EQ(c.party_direction, 2u);
    EXPECT_EQ(c.party_map, 0u);
    EXPECT_EQ(c.game_tick, 500u);
    EXPECT_EQ(c.random_state, 0xCAFEBABEu);
    EXPECT_EQ(c.rqzwin_mode, 1u);
    EXPECT_EQ(c.party_active, 1u);
    EXPECT_EQ(c.party.champion_count, 2);
    EXPECT_EQ(c.active_champion, 1);
    // The save puts nothing in the leader's hand, and 0xFFFF is how an empty hand is held.
    EXPECT_EQ(c.party.leader_hand, 0xFFFF);
    // The save pads this name with two spaces, which staging has to strip; the unpadded name below
    // must come through unchanged.
    EXPECT_STREQ(c.party.champions[0].name, "ALDRIC");
    EXPECT_STREQ(c.party.champions[1].name, "BRENNA");
    EXPECT_STREQ(c.party.champions[0].title, "THE BOLD");
    EXPECT_EQ(c.party.champions[1].cell, 3);
    EXPECT_EQ(c.party.champions[1].direction, 1);
    EXPECT_EQ(c.party.champions[0].experience_valid, 1);
    // Levels from experience: 499 -> 1, 500 -> 2, 1,000 -> 3, 64,000 -> 9.
    const int levels[4] = {1, 2, 3, 9};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(c.party.champions[0].legacy_skill_levels[j], levels[j]) << j;
    // A hidden skill takes half of itself and its base skill's experience.
    EXPECT_EQ(c.party.champions[0].legacy_skill_levels[12], 2);  // (0 + 1,000) / 2
    // The save has two champions, so the third place must stay blank.
    EXPECT_EQ(c.party.champions[2].name[0], '\0');
    EXPECT_EQ(c.party.champions[0].statistics[6][2], 30);  // luck's maximum, the record's first byte

    // The empty item16 record makes no group; the others are claimed on
    // the squares the dungeon holds them.
    ASSERT_EQ(c.rqzwin.item16_groups.count, 3);
    // With 0 as the second argument the claim fills in map and square but schedules nothing:
    // movement_event stays 0 below and the timeline still holds just the two saved timers.
    EXPECT_EQ(rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(&c, 0), 3);
    for (int i = 0; i < 3; ++i) {
        const RqzV1Item16Group &g = c.rqzwin.item16_groups.groups[i];
        int map, x, y;
        // The expected square is looked up in the dungeon and not written here as numbers, so the
        // check holds wherever the synthetic groups stand.
        ASSERT_TRUE(rqz_v1_runtime_find_group_thing_location(c.own_dungeon, g.thing, &map, &x, &y));
        EXPECT_EQ(g.claimed, 1u);
        EXPECT_EQ(g.map, map);
        EXPECT_EQ(g.x, x);
        EXPECT_EQ(g.y, y);
        EXPECT_EQ(g.movement_event, 0u);
        // The save dropped the type bits, so staging must have put type 4, a group, back into bits
        // 10 to 13.
        EXPECT_EQ((g.thing >> 10) & 15, 4);
    }
    EXPECT_EQ(rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(&c, 0), 0) << "already claimed";

    // The timeline holds the queued timers, earliest first, each slot
    // mapped to its queue position; the pool holds the same records.
    ASSERT_EQ(c.timeline.count, 2u);
    // The heap holds slot numbers and not events, so the earliest event is reached through
    // heap[0].
    const Tk1V1Event &first = c.timeline.events[c.timeline.heap[0]];
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.map_time, 510u);
    EXPECT_EQ(c.rqzwin.summaries.slot_map[c.timeline.heap[0]], 0);
    EXPECT_EQ(c.rqzwin_timers.live, 1u);
    EXPECT_EQ(c.rqzwin_timers.heap_count, 2u);
    EXPECT_EQ(c.rqzwin_timers.records[1].type, 1);
    // Follows the chain that ties an event to its record: timeline slot to pool heap position 0,
    // and that position to record 1, the timer due at 510.
    EXPECT_EQ(c.rqzwin_timers.heap[c.rqzwin_timers.slot_map[c.timeline.heap[0]]], 1);

    // Scheduling gives each group a movement event once.
    EXPECT_EQ(rqz_v1_runtime_claim_rqzwin_item16_ai_ownership(&c), 0);
    // The call above returned 0 because all three groups were claimed. Clearing one mark by hand
    // lets that group through again, which adds one event and takes the timeline from 2 to 3.
    c.rqzwin.item16_groups.groups[0].claimed = 0;
    EXPECT_EQ(rqz_v1_runtime_claim_rqzwin_item16_ai_ownership(&c), 1);
    EXPECT_EQ(c.rqzwin.item16_groups.groups[0].movement_event, 1u);
    EXPECT_EQ(c.timeline.count, 3u);

    // The 0 is the offset of the body in the file: this save has no prefix, so the body starts at
    // the first byte.
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_provenance(&c, "/saves/RQZGAME.DAT", bytes.data(), bytes.size(), 0,
                                                     body.get()),
              0);
    RqzV1RqzwinProvenance p;
    ASSERT_EQ(rqz_v1_runtime_get_rqzwin_save_provenance(&c, &p), 0);
    EXPECT_EQ(p.file_size, bytes.size());
    EXPECT_EQ(p.key_kind, 1);
    EXPECT_STREQ(p.path, "/saves/RQZGAME.DAT");
    EXPECT_EQ(rqz_v1_runtime_get_rqzwin_save_provenance(rt, &p), -1) << "the live runtime has none yet";

    // The champions go back out as the writer will want them.
    auto out = std::make_unique<RqzV1RqzwinBody>();
    EXPECT_EQ(rqz_v1_runtime_export_rqzwin_champion_summaries(&c, out.get()), 2);
    // The range 336 to 799 includes both ends, hence 799 - 336 + 1 = 464 bytes. They must survive
    // the trip through the runtime unchanged.
    EXPECT_EQ(std::memcmp(out->champions[1].bytes336_799, body->champions[1].bytes336_799, 464), 0);
    EXPECT_EQ(std::memcmp(out->champions[0].statistics, body->champions[0].statistics, 21), 0);
    EXPECT_EQ(out->champions[0].skills[3].experience, 64000u);
    EXPECT_EQ(out->word10, 1);

    // Up to this call the live runtime was untouched, which is why the check that it has no
    // provenance had to come earlier.
    rqz_v1_runtime_commit_rqzwin_staging(rt, &c);
    EXPECT_EQ(rt->party_x, 4u);
}

// Runs a table of saves that are each wrong in one way. Every one of them still passes verified(),
// so the refusal has to come from staging and not from the parser.
TEST_F(RqzwinStagingTest, RefusedSavesLeaveTheRuntimeAsItWas) {
    // A case spoils the save at one of two points: edit changes the description before it is
    // written out, while damage changes the parsed body afterwards. A null damage means the edit
    // alone is enough.
    struct Case {
        const char *what;
        void (*edit)(gktest::RqzwinBodySpec &);
        void (*damage)(RqzV1RqzwinBody &);
    } cases[] = {
        {"a second champion without summary", [](gktest::RqzwinBodySpec &) {},
         [](RqzV1RqzwinBody &b) { b.champions[1].present = 0; }},
        {"a queue naming one timer twice", [](gktest::RqzwinBodySpec &s) { s.queue = {1, 1}; }, nullptr},
        {"a queued timer of type 0", [](gktest::RqzwinBodySpec &s) { s.queue = {2}; }, nullptr},
        {"x on the edge of the 12-wide map", [](gktest::RqzwinBodySpec &s) { s.x = 12; }, nullptr},
        {"y of 32", [](gktest::RqzwinBodySpec &s) { s.y = 32; }, nullptr},
        {"a map the dungeon lacks", [](gktest::RqzwinBodySpec &s) { s.map = 5; }, nullptr},
        {"five champions", [](gktest::RqzwinBodySpec &s) { s.champion_count = 5; }, nullptr},
        {"a slot holding 0xFFFE", [](gktest::RqzwinBodySpec &s) { s.champions[1].inventory[4] = 0xFFFE; }, nullptr},
        {"a leader beyond the party holding an object",
         [](gktest::RqzwinBodySpec &s) {
             // Leader 2 of two champions means no leader, which is accepted at the end of this
             // test. It is the object in the hand that makes this save wrong, since nobody is
             // there to hold it.
             s.word10 = 2;
             s.leader_hand = 0x0C01;
         },
         nullptr},
    };
    const size_t size = sizeof *rt;
    std::vector<uint8_t> before(size);
    // The later comparisons cover the raw bytes, padding and pointers included. That works because
    // the copies are made with memcpy; a copy by assignment need not reproduce the padding.
    std::memcpy(before.data(), static_cast<const void *>(rt), size);
    for (const Case &k : cases) {
        gktest::RqzwinBodySpec spec = save();
        k.edit(spec);
        auto body = verified(gktest::rqzwin_save(spec));
        if (k.damage) k.damage(*body);
        auto copy = copy_of_live();
        EXPECT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), -1) << k.what;
        // Refused before the first write: neither the copy nor the live
        // runtime changed.
        EXPECT_EQ(std::memcmp(static_cast<const void *>(copy.get()), before.data(), size), 0) << k.what;
        EXPECT_EQ(std::memcmp(static_cast<const void *>(rt), before.data(), size), 0) << k.what;
        rqz_v1_runtime_discard_rqzwin_staging(copy.get(), rt);
    }

    // The resume straight from a body takes only a remainder that is a pool.
    for (size_t remainder : {(size_t)0, (size_t)300}) {
        gktest::RqzwinBodySpec spec = save();
        // Both sizes get through verified(). An empty remainder means the save has no pool and is
        // accepted, while 300 zero bytes are there but do not form a pool, so apply returns -1.
        spec.remainder.assign(remainder, 0);
        auto body = verified(gktest::rqzwin_save(spec));
        auto copy = copy_of_live();
        EXPECT_EQ(rqz_v1_runtime_apply_rqzwin_resume_report(copy.get(), body.get()), remainder ? -1 : 0) << remainder;
    }

    // Word 10 equal to the champion count is accepted with no leader.
    gktest::RqzwinBodySpec spec = save();
    spec.word10 = 2;
    auto body = verified(gktest::rqzwin_save(spec));
    auto copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    // Having no leader must show in both places, the runtime's own index and the party's, as -1
    // and not as the saved 2.
    EXPECT_EQ(copy->active_champion, -1);
    EXPECT_EQ(copy->party.leader, -1);
}

// Builds a save of three parts, a prefix, a body and a pool. The inspection of the tail finds
// where the body starts, and the stages then run in the order a resume needs.
TEST_F(RqzwinStagingTest, ExtendedMetadataAndTracing) {
    gktest::RqzwinPrefixSpec prefix;
    prefix.flags = 1;
    prefix.text = "The runes glow.";
    // The three numbers come back below as skins[0][4] == 2. A place that was not given, such as
    // [0][5], reads 0xFFFF.
    prefix.skins = {{{0, 4, 2}}};
    gktest::RqzwinBodySpec spec = save();
    // The words hold 0xF and a final 1, so 4 + 1 = 5 bits are set, the number expected in
    // bits_set.
    spec.remainder = gktest::rqzwin_pool({{RQZWIN_KIND_DSA_TRACES, {0xF, 0, 0, 0, 0, 0, 0, 1}}});
    const gktest::RqzwinBytes bytes = gktest::rqzwin_save(spec, &prefix);
    RqzV1RqzwinExtendedFeatures f;
    RqzV1RqzwinDsaSection d;
    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(bytes.data(), bytes.size(), tail.get(), &d, &f), 0);
    // verified() expects the body at the first byte it is given, so the prefix is cut off first.
    gktest::RqzwinBytes body_bytes(bytes.begin() + tail->body_offset, bytes.end());
    auto body = verified(body_bytes);
    auto copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_extended_state(copy.get(), bytes.data(), bytes.size(), &f, tail.get()), 0);
    // This stage gets only the copy and no bytes, so it has to follow the stages that stored the
    // save's data there.
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_tracing(copy.get()), 0);
    const RqzV1RqzwinState &s = copy->rqzwin;
    EXPECT_STREQ(s.metadata.tail_text, "The runes glow.");
    EXPECT_EQ(s.metadata.skins[0][4], 2);
    EXPECT_EQ(s.metadata.skins[0][5], 0xFFFF);
    // Bit 0x80 is the one that TheEditionsSavesStage tests to choose the layout argument for the
    // body.
    EXPECT_EQ(s.metadata.flag_word, 0x80u);
    EXPECT_EQ(s.dsa_tracing.present, 1);
    EXPECT_EQ(s.dsa_tracing.bits_set, 5u);
    EXPECT_EQ(s.expool.present, 1u);
    EXPECT_EQ(s.expool.length, spec.remainder.size());

    // Committing hands the text to the live runtime; its cleanup frees it.
    rqz_v1_runtime_commit_rqzwin_staging(rt, copy.get());
    EXPECT_STREQ(rt->rqzwin.metadata.tail_text, "The runes glow.");

    // A second staging that is dropped frees only its own text.
    auto again = copy_of_live();
    // The fresh copy starts with the live runtime's text pointer in it. Staging must put its own
    // text there without freeing the old one, or the live runtime would be left with a dangling
    // pointer.
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_extended_state(again.get(), bytes.data(), bytes.size(), &f, tail.get()), 0);
    EXPECT_NE(again->rqzwin.metadata.tail_text, rt->rqzwin.metadata.tail_text);
    rqz_v1_runtime_discard_rqzwin_staging(again.get(), rt);
    EXPECT_STREQ(rt->rqzwin.metadata.tail_text, "The runes glow.");
}

// Stages three saves in turn, each with a timer due at once, and runs one tick after each commit.
// The pointers g, door and wall are taken once and read after later commits, so the test relies on
// the live dungeon staying in place.
TEST_F(RqzwinStagingTest, TickRunsThePoolRowsOfStagedTimers) {
    // A door closing over a solid creature stays open and re-arms as an
    // opening step.
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.melee_group, 0, 9, 3, 0, 6, 6));
    uint8_t *g = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, synth_.melee_group, nullptr, nullptr, nullptr);
    ASSERT_NE(g, nullptr);
    // Byte 4 of the group record is the creature type. Overwriting it makes the same group solid
    // or non-material, so no second group is needed.
    g[4] = (uint8_t)creature_type(false);
    uint8_t *door = rqz_v1_runtime_square_byte_ptr(rt, 0, 6, 6, nullptr);
    // The low three bits are the door's state, and 0 is open.
    ASSERT_EQ(*door & 7, 0);
    gktest::RqzwinBodySpec spec = save();
    // Clock and timer are both 0, so the first tick finds the timer due.
    spec.clock = 0;
    // Records past the queued ones are the pool's spare room for re-arms.
    spec.timers = {{.time = 0, .type = 1, .x = 6, .y = 6, .byte9 = 1}, {}, {}};
    // Type 0 marks a record as free, whatever type a default timer description carries.
    spec.timers[1].type = spec.timers[2].type = 0;
    spec.queue = {0};
    auto body = verified(gktest::rqzwin_save(spec));
    auto copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    rqz_v1_runtime_commit_rqzwin_staging(rt, copy.get());
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(*door & 7, 0);
    ASSERT_EQ(rt->timeline.count, 1u);
    const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[0]];
    EXPECT_EQ(e.type, 1);
    // The saved timer carried 1, closing; the one that took its place carries 0, opening.
    EXPECT_EQ(e.effect, 0);

    // A false wall over a non-material creature retries a tick later.
    uint8_t *wall = rqz_v1_runtime_square_byte_ptr(rt, 0, 7, 7, nullptr);
    *wall |= 4;
    // The group is now standing in the doorway at (6, 6), so the move below starts from there and
    // not from its first square.
    g[4] = (uint8_t)creature_type(true);
    ASSERT_EQ(0, rqz_dungeon_move_thing_between_levels_default(synth_.melee_group, 0, 6, 6, 0, 7, 7));
    // Time has moved on since the first save, so clock and timer are both set to the live tick to
    // make the timer due at once.
    spec.clock = rt->game_tick;
    spec.timers[0] = {.time = rt->game_tick, .type = 7, .x = 7, .y = 7, .byte9 = 1};
    body = verified(gktest::rqzwin_save(spec));
    copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    rqz_v1_runtime_commit_rqzwin_staging(rt, copy.get());
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(*wall & 4, 4);
    // The door's pending opening step is gone, because staging rebuilds the timeline from the
    // save's queue. The one event left is the wall's retry.
    ASSERT_EQ(rt->timeline.count, 1u);
    // The mask removes the map number from the top byte of the time word. A timer due at tick T is
    // retried at T + 1, which is what game_tick reads after the tick.
    EXPECT_EQ(rt->timeline.events[rt->timeline.heap[0]].map_time & 0xFFFFFF, rt->game_tick);

    // A save whose every timer record is in use still re-arms: the retry
    // takes the record it frees.
    spec.clock = rt->game_tick;
    spec.timers = {{.time = rt->game_tick, .type = 7, .x = 7, .y = 7, .byte9 = 1}};
    body = verified(gktest::rqzwin_save(spec));
    copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    // The capacity is the number of records in the save, here one, so there is no spare record for
    // the retry.
    ASSERT_EQ(copy->rqzwin_timers.capacity, 1u);
    rqz_v1_runtime_commit_rqzwin_staging(rt, copy.get());
    rqz_v1_runtime_tick_v1(rt);
    EXPECT_EQ(*wall & 4, 4);
    ASSERT_EQ(rt->timeline.count, 1u);
    EXPECT_EQ(rt->rqzwin_timers.heap_count, 1u);
    EXPECT_EQ(rt->rqzwin_timers.records[0].live, 1u);
}

// The edition's two saves as a resume stages them: the extended one with
// its prefix and pool, the legacy one on the dungeon its tail carries.
TEST_F(RqzwinStagingTest, TheEditionsSavesStage) {
    // Reads one member of the disk image by a path of the form image::member. The loader allocates
    // the buffer and the caller has to free it, so the bytes are copied into a vector first.
    auto read = [&](const char *name) {
        uint8_t *bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(asset_read_virtual_path_alloc((dir_.file("RQZ-B.ST") + "::" + name).c_str(), &bytes, &size), 1);
        gktest::RqzwinBytes out(bytes, bytes + size);
        std::free(bytes);
        return out;
    };
    const gktest::RqzwinBytes extended = read("RQZGAME3.DAT");
    RqzV1RqzwinExtendedFeatures f;
    RqzV1RqzwinDsaSection d;
    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(extended.data(), extended.size(), tail.get(), &d, &f), 0);
    const size_t at = tail->body_offset;
    auto body = std::make_unique<RqzV1RqzwinBody>();
    // Bit 0x80 of the flag word picks 16 over 10 for this argument. The legacy variant used
    // further down takes no such argument.
    ASSERT_EQ(rqz_v1_rqzwin_512_verify_save_body(extended.data() + at, extended.size() - at, (f.flag_word & 0x80) ? 16 : 10,
                                                 body.get())
                  .code,
              0);
    auto copy = copy_of_live();
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()), 0);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_extended_state(copy.get(), extended.data(), extended.size(), &f, tail.get()),
              0);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_tracing(copy.get()), 0);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_provenance(copy.get(), "RQZGAME3.DAT", extended.data(), extended.size(), at,
                                                     body.get()),
              0);
    // This call and the next read what the earlier stages left in the copy, so they cannot be
    // moved up.
    ASSERT_EQ(rqz_v1_runtime_restore_rqzwin_expool_global_variables(copy.get()), 0);
    ASSERT_EQ(rqz_v1_runtime_restore_rqzwin_save_policy(copy.get()), 0);
    // The 0 again claims without scheduling, so the timeline count checked below is still that of
    // the saved timers.
    EXPECT_EQ(rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(copy.get(), 0), 3);
    EXPECT_EQ(copy->party_x, 2u);
    EXPECT_EQ(copy->party.champions[0].legacy_skill_levels[0], 3);
    EXPECT_EQ(copy->rqzwin.globals.count, 32u);
    EXPECT_EQ(copy->rqzwin.dsa_tracing.bits_set, 3u);
    EXPECT_EQ(copy->rqzwin.provenance.body_offset, at);
    EXPECT_EQ(copy->timeline.count, 2u);
    uint32_t kills = 0;
    EXPECT_EQ(rqz_v1_runtime_recover_rqzwin_monster_kill_count(copy.get(), 0, 2, 1, &kills), 1);
    EXPECT_EQ(kills, 5u);
    rqz_v1_runtime_commit_rqzwin_staging(rt, copy.get());
    // The pool's saved skin column shows in the party map's grid.
    std::vector<uint8_t> grid(32 * 32);
    int w = 0, h = 0, map = -1, fallback = 0;
    ASSERT_EQ(rqz_v1_runtime_custom_background_skin_grid(rt, grid.data(), (int)grid.size(), &w, &h, &map, &fallback), 1);
    EXPECT_EQ(grid[(size_t)(0 * w + 5)], 9);  // byte 1 of the record for columns 4 and 5: (y 0, x odd)

    // The legacy save: its tail's dungeon is the one the pose is checked on.
    const gktest::RqzwinBytes legacy = read("RQZGAME2.DAT");
    // The same body object is filled anew, which is fine because the extended save has already
    // been committed. The end pointer in the result points into the legacy bytes, so those must
    // outlive its use.
    const RqzV1RqzwinVerifyResult v =
        rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(legacy.data(), legacy.size(), body.get());
    ASSERT_EQ(v.code, 0);
    RqzV1RqzwinTailCandidate *candidate = nullptr;
    const size_t length = (size_t)(legacy.data() + legacy.size() - v.end);
    ASSERT_EQ(rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(v.end, length, &candidate), 0);
    auto second = copy_of_live();
    // This variant takes the dungeon to check against as an argument, so the pose is judged on the
    // tail's map and not on the one the runtime booted with.
    EXPECT_EQ(rqz_v1_runtime_stage_rqzwin_resume_report_on(second.get(), body.get(),
                                                           rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(candidate)),
              0);
    EXPECT_EQ(second->timeline.count, 2u);
    EXPECT_EQ(second->timeline.events[second->timeline.heap[0]].map_time, 1205u) << "big-endian time words";
    // The candidate can go now because the staged copy is discarded next and never committed, so
    // the live runtime does not come to depend on the candidate's dungeon.
    rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(candidate);
    rqz_v1_runtime_discard_rqzwin_staging(second.get(), rt);
}

// Map timers (types 5-10) of a resumed rqzwin game go on the timeline
// without the ordinary merging; the save's duplicate-timer policy merges a
// timer of the same type, time and square (and cell, for type 6) instead.
TEST(RqzwinMapTimers, AddedWithoutTheOrdinaryMerging) {
    // Each case adds two events at the same time and square, the first with effect 0 and the
    // second with effect 1. A first slot that ends with effect 1 therefore shows that the second
    // was merged into it.
    struct Case {
        const char *what;
        uint32_t rqzwin, merge;
        int second_type;
        uint32_t count;
        int effect;  // of the first event added
    } cases[] = {
        {"an ordinary game merges", 0, 0, 6, 1, 1},
        {"an rqzwin game keeps both", 1, 0, 6, 2, 0},
        {"its policy merges", 1, 1, 6, 1, 1},
        {"another type stays apart", 1, 1, 7, 2, 0},
        {"an ordinary game lets a square event end a door event", 0, 0, 1, 1, -1},
    };
    for (const Case &c : cases) {
        auto holder = std::make_unique<RqzV1Runtime>();
        RqzV1Runtime *rt = holder.get();
        // No dungeon is booted; adding to the timeline needs only an initialised runtime.
        rqz_v1_runtime_init(rt, ".");
        rt->rqzwin_mode = c.rqzwin;
        rt->rqzwin.policy.delete_duplicate_timers = c.merge;
        const int first = c.second_type == 1 ? rqz_v1_runtime_add_timeline_event(rt, 1, 0, 9, 3, 4, 0, 2, 0)
                                             : rqz_v1_runtime_add_timeline_event(rt, 6, 0, 9, 3, 4, 0, 2, 0);
        ASSERT_GE(first, 0) << c.what;
        // A second_type of 1 swaps the roles: the door event goes in first and the square event
        // second.
        const int second = c.second_type == 1 ? rqz_v1_runtime_add_timeline_event(rt, 6, 0, 9, 3, 4, 0, 2, 1)
                                              : rqz_v1_runtime_add_timeline_event(rt, c.second_type, 0, 9, 3, 4, 0, 2, 1);
        // A merged event also returns a valid slot, so the count below and not this result tells
        // merging from adding.
        ASSERT_GE(second, 0) << c.what;
        EXPECT_EQ(rt->timeline.count, c.count) << c.what;
        // The last case says nothing about the first slot, as the square event ended the door
        // event that was in it.
        if (c.effect >= 0) {
            EXPECT_EQ(rt->timeline.events[first].effect, c.effect) << c.what;
        }
        rqz_v1_runtime_cleanup(rt);
    }
}

TEST(RqzwinStagingChecks, PoolNodesAndSkillLevels) {
    std::vector<uint32_t> pool(192, 0);
    // The pool is read in blocks of 64 words whose first word holds the node size in its upper
    // half: size 4 from word 64, size 5 from word 128. Nodes follow the header, so 65 and 69 are
    // valid, 64 is the header itself and 66 lies between nodes. The node at 125 would run over the
    // header at 128, and the one at 189 would end at 194, past the 192 words.
    pool[64] = 4u << 16;
    pool[128] = 5u << 16;
    struct Case {
        uint32_t offset, size;
        int valid;
    } cases[] = {{65, 4, 1}, {69, 4, 1}, {64, 4, 0}, {66, 4, 0}, {65, 5, 0}, {125, 4, 0},
                 {129, 5, 1}, {189, 5, 0}, {65, 1, 0}, {65, 32, 0}, {190, 4, 0}, {300, 4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(rqz_v1_runtime_expool_node_is_valid(pool.data(), 192, c.offset, c.size), c.valid)
            << c.offset << " " << c.size;
    EXPECT_EQ(rqz_v1_runtime_expool_node_is_valid(nullptr, 192, 65, 4), 0);

    uint32_t exp[20] = {};
    int16_t tmp[20] = {};
    // The 400 alone would give level 1; the 100 of temporary experience brings the sum to 500,
    // where level 2 starts.
    exp[0] = 400;
    tmp[0] = 100;
    EXPECT_EQ(rqz_v1_rqzwin_skill_level(exp, tmp, 0), 2) << "temporary experience counts";
    exp[1] = 0xFFFFFFFFu;
    EXPECT_EQ(rqz_v1_rqzwin_skill_level(exp, tmp, 1), 16) << "at most 16";
}

}  // namespace
