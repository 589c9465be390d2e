// Title B's thief on the runtime booted from the synthetic Atari ST
// edition: the cellar's thief (map 2, (3, 3)) robbing champion 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_thief.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Sets up one champion with a few weapons and a thief that carries nothing, then applies the steal
// record at one game tick after another. Whether a theft succeeds, and whether the thief flees,
// depends on the tick, so the tests search for a tick with the outcome they need instead of fixing
// one. A theft changes both the runtime structure and the dungeon bytes that it points to, and a
// search that must start afresh each time restores both. The results are read back from the
// champion's slots, the linked object records and the timeline.
class RqzThiefTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        synth_ = gktest::rqz_synthetic_dungeon();
        // Points at the runtime's live dungeon, not a copy, so thefts show up in the records read
        // through it.
        d = rt->own_dungeon;
        thief = synth_.thief_group;
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 1;
        RqzV1Champion &c = rt->party.champions[0];
        c.health = 50;
        c.statistics[1][1] = 10;  // clumsy: easy to rob
        for (uint16_t &s : c.slots) s = 0xFFFF;
        // Weapons in the hands, the quiver and the backpack; each links on
        // to the torch, as things lifted from a square's chain may.
        const int slots[6] = {0, 1, 7, 8, 13, 14};
        // The second condition stops early if the dungeon has fewer than six things of type 5.
        for (int i = 0; i < 6 && i < d->thing_count[5]; ++i) {
            // A thing reference holds the type from bit 10 upwards and the index below it: index 2
            // of type 5 is 5120 + 2 = 0x1402.
            const uint16_t w = (uint16_t)((5 << 10) | i);
            c.slots[slots[i]] = w;
            gk_put_le16(rec(w), synth_.torch);
        }
        // Only the low four bits change, so 0x93 would become 0x96. The value 6 is the attacking
        // state in which the steal call is accepted.
        rec(thief)[14] = (uint8_t)((rec(thief)[14] & 0xF0) | 6);
        ASSERT_EQ(0xFFFE, gk_le16(rec(thief) + 2)) << "the thief carries nothing";
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // The pointer leads into the dungeon data itself, so writing through it changes the dungeon.
    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    }
    // Returns copies of the events of one type. They come in the order of the heap array, which is
    // not sorted by time, so callers should rely on an index only when there is a single match.
    std::vector<Tk1V1Event> timeline(int type) const {
        std::vector<Tk1V1Event> out;
        for (uint32_t i = 0; i < rt->timeline.count; ++i) {
            const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
            if (e.type == type) out.push_back(e);
        }
        return out;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::RqzSyntheticDungeon synth_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    RqzV1Dungeon *d = nullptr;
    uint16_t thief = 0;
};

TEST_F(RqzThiefTest, StolenObjectsBecomeItsPossessions) {
    // The first tick whose seed takes something.
    RqzV1StealOutcome out{};
    // Taken once, ahead of the search; it stays correct because each tick without loot is rolled
    // back.
    std::vector<uint16_t> before(rt->party.champions[0].slots, rt->party.champions[0].slots + 30);
    for (uint32_t tick = 1; tick < 400; ++tick) {
        rt->game_tick = tick;
        // Copying the structure does not copy the dungeon bytes behind its pointer, so those are
        // saved separately. Without the rollback, a thief that fled empty-handed would no longer
        // be attacking and the next call would return 0.
        const std::unique_ptr<RqzV1Runtime> copy(new RqzV1Runtime(*rt));
        std::vector<uint8_t> data(d->data, d->data + d->data_size);
        ASSERT_EQ(
            1, rqz_v1_runtime_apply_revorer_steal_timeline_record(rt, thief, 2, 3, 3, 0, 0, &out));
        // Leaves before the rollback, so the state after the successful theft is kept for the
        // checks below.
        if (out.count >= 1) break;
        *rt = *copy;
        std::copy(data.begin(), data.end(), d->data);
    }
    ASSERT_GE(out.count, 1);
    // Every stolen slot is empty, and the thief's chain holds exactly the
    // stolen objects, the last one taken first, ending in 0xFFFE.
    std::vector<uint16_t> expected;
    for (int i = 0; i < 30; ++i) {
        if (out.stolen_mask & (1 << i)) {
            EXPECT_EQ(0xFFFF, rt->party.champions[0].slots[i]) << i;
            // Bit i of the mask stands for slot i. Inserting at the front puts higher slots first:
            // if slots 1 and 7 were robbed, the object from 7 leads to the one from 1.
            expected.insert(expected.begin(), before[i]);
        } else {
            EXPECT_EQ(before[i], rt->party.champions[0].slots[i]) << i;
        }
    }
    std::vector<uint16_t> chain;
    // The group's record keeps its first possession in bytes 2 and 3, while an object links on
    // through bytes 0 and 1. Both 0xFFFE and 0xFFFF end the walk, and the limit of 40 stops a
    // chain that loops.
    for (uint16_t t = gk_le16(rec(thief) + 2); t <= 0xFFFD && chain.size() < 40;
         t = gk_le16(rec(t)))
        chain.push_back(t);
    EXPECT_EQ(expected, chain);
    EXPECT_EQ(0xFFFE, gk_le16(rec(chain.back()))) << "not the torch it used to link to";

    // It either fled and re-thinks, or comes back for more next tick.
    if (out.fled) {
        ASSERT_EQ(1u, timeline(37).size());
        EXPECT_EQ(252, timeline(37)[0].priority);
    } else {
        const std::vector<Tk1V1Event> next = timeline(33);
        ASSERT_EQ(1u, next.size());
        // The tick is in the low 24 bits of map_time; the byte above is masked off.
        EXPECT_EQ(rt->game_tick + 1, next[0].map_time & 0xFFFFFF);
        EXPECT_EQ(4, next[0].effect);
    }

    // A thief that carries something puts the next theft in front of it.
    const uint16_t first = chain.front();
    // Fresh things for every slot it emptied: junk, then potions.
    int next_junk = 0, next_potion = 0;
    // Slots that were empty from the start are filled too, in slot order, until both kinds run
    // out; the rest stay 0xFFFF.
    for (uint16_t &slot : rt->party.champions[0].slots) {
        if (slot != 0xFFFF) continue;
        if (next_junk < d->thing_count[10])
            slot = (uint16_t)((10 << 10) | next_junk++);
        else if (next_potion < d->thing_count[8])
            slot = (uint16_t)((8 << 10) | next_potion++);
    }
    RqzV1StealOutcome again{};
    // There is no rollback here, since the earlier loot has to stay with the thief.
    for (uint32_t tick = rt->game_tick + 1; tick < 800 && again.count == 0; ++tick) {
        rt->game_tick = tick;
        // A failed attempt may have ended in flight, so the attacking state is set again before
        // each call.
        rec(thief)[14] = (uint8_t)((rec(thief)[14] & 0xF0) | 6);
        ASSERT_EQ(1, rqz_v1_runtime_apply_revorer_steal_timeline_record(rt, thief, 2, 3, 3, 0, 0,
                                                                        &again));
    }
    ASSERT_GE(again.count, 1);
    const uint16_t head = gk_le16(rec(thief) + 2);
    EXPECT_NE(first, head);
    uint16_t t = head;
    // Steps over the new loot to its last object: with two stolen, one step from the head reaches
    // the object that must link to the old first one.
    for (int n = 1; n < again.count; ++n) t = gk_le16(rec(t));
    EXPECT_EQ(first, gk_le16(rec(t))) << "the earlier loot follows";
}

TEST_F(RqzThiefTest, FleeingThiefRethinksAndDeadPartyEndsAttacks) {
    bool fled = false, stayed = false;
    for (uint32_t tick = 1; tick < 400 && !(fled && stayed); ++tick) {
        rt->game_tick = tick;
        // Set before the copy is taken, so the rollback keeps the party dead.
        rt->party_dead = 1;
        const std::unique_ptr<RqzV1Runtime> copy(new RqzV1Runtime(*rt));
        std::vector<uint8_t> data(d->data, d->data + d->data_size);
        RqzV1StealOutcome out{};
        ASSERT_EQ(
            1, rqz_v1_runtime_apply_revorer_steal_timeline_record(rt, thief, 2, 3, 3, 0, 0, &out));
        // Each outcome is checked the first time it turns up, and the search ends once both have
        // been seen.
        if (out.fled && !fled) {
            fled = true;
            EXPECT_EQ(1u, timeline(37).size()) << "a fleeing thief re-thinks";
            EXPECT_NE(6, rec(thief)[14] & 15);
        } else if (!out.fled && !stayed) {
            stayed = true;
            EXPECT_TRUE(timeline(33).empty()) << "no further attack after the party died";
        }
        *rt = *copy;
        std::copy(data.begin(), data.end(), d->data);
    }
    EXPECT_TRUE(fled);
    EXPECT_TRUE(stayed);

    // The last pass was rolled back as well, so the thief is attacking again until this line
    // changes its state to 5.
    rec(thief)[14] = (uint8_t)((rec(thief)[14] & 0xF0) | 5);
    EXPECT_EQ(0,
              rqz_v1_runtime_apply_revorer_steal_timeline_record(rt, thief, 2, 3, 3, 0, 0, nullptr))
        << "only an attacking thief steals";
    EXPECT_EQ(0, rqz_v1_runtime_apply_revorer_steal_timeline_record(rt, synth_.melee_group, 0, 9, 3,
                                                                    0, 0, nullptr));
}

}  // namespace
