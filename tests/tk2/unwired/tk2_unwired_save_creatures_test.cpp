// Saved-game load record tools without a live caller: the candidate
// readiness report, the creature slot census, a creature's think timer,
// the recycler's commits and the flying missiles it may take. Every tool
// that refuses leaves the record byte for byte.
#include "tk2/unwired/tk2_unwired_save_creatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/tk2_resumed_record.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/world/tk2_v1_save_creatures.h"

namespace {

constexpr uint16_t kEnd = 0xFFFE;

// The record's bytes and everything it owns that a tool may change.
std::vector<uint8_t> image_of(const Tk2SaveLoadRecord *r) {
    std::vector<uint8_t> b(reinterpret_cast<const uint8_t *>(r),
                           reinterpret_cast<const uint8_t *>(r) + sizeof *r);
    auto add = [&](const void *p, size_t n) {
        if (p)
            b.insert(b.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    };
    for (const Tk2RecordPool &p : r->set.pools) {
        add(p.records, (size_t)p.count * p.record_size);
        add(p.extension, (size_t)p.extension_count * p.record_size);
    }
    add(r->map_owner.tiles, r->map_owner.tile_size);
    add(r->map_owner.first_records, r->map_owner.first_record_count * 2);
    add(r->queue_timers, 120 * sizeof(Tk2Timer));
    add(r->queue_heap, 120 * sizeof(int16_t));
    return b;
}

const gktest::Tk2EditionPlaces &places() { return gktest::tk2_edition_files().places; }

// The first creature of the group on the party's map.
Tk2SaveCreatureEntry group_creature(const Tk2SaveLoadRecord *r) {
    std::vector<Tk2SaveCreatureEntry> list;
    tk2_v1_wmsave_owner_list_creatures(r, 0, &list);
    for (const Tk2SaveCreatureEntry &e : list)
        if (e.position == (uint32_t)(places().group_x | places().group_y << 5)) return e;
    return {};
}

// A save with a missile in flight on the party's map, its flight timer due
// at `tick`; on the square between the group's first two creatures, or on
// the first creature's own square.
gktest::Tk2ResumableSave save_with_missile(uint32_t tick, bool beside_creature) {
    gktest::Tk2ResumableSave save;
    const int x = places().group_x + (beside_creature ? 0 : 1), y = places().group_y;
    const uint16_t flight = (uint16_t)save.timers.size();
    const uint16_t missile =
        save.dungeon.place(save.dungeon.add_record(14, {0xFF85, 0x0A0B, flight}), 0, x, y, 2);
    save.timers.push_back({tick, 0, 30, 0, (int16_t)missile, (int16_t)(x | y << 5)});
    return save;
}

}  // namespace

TEST(Tk2UnwiredSaveCreatures, ARecordIsAdmittedOnceItsCreaturesHaveSlots) {
    gktest::Tk2ResumedRecord loaded{gktest::Tk2ResumableSave()};
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    Tk2SaveLoadAdmission a{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(r, &a), 0);
    EXPECT_EQ(a.record_usable, 1);
    EXPECT_EQ(a.creatures_ready, 0);
    for (int32_t ready : {a.champions_ok, a.map_ready, a.queue_ready, a.sound_ready,
                          a.records_ready, a.state_copied, a.identity_ok})
        EXPECT_EQ(ready, 1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(r, nullptr), 1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(r, &a), 1);
    EXPECT_EQ(a.champion_count, 2);
    EXPECT_EQ(a.typed_timers, r->queue.count);
    EXPECT_EQ(a.caii_capacity, r->creatures.capacity);

    Tk2SaveLoadRecord cleared{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(&cleared, &a), 0);
    EXPECT_EQ(a.record_usable, 0);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(r, nullptr), 0);
}

// Before the slots, no moving creature has a think timer in the synthetic
// save; after them, each has exactly one. A save that already queued two
// for the group's first creature counts it among the several.
TEST(Tk2UnwiredSaveCreatures, TheCensusCountsSlotsAndThinkTimers) {
    gktest::Tk2ResumableSave twice;
    for (uint32_t tick : {1502u, 1503u})
        twice.timers.push_back(
            {tick, 0, 34, 2, (int16_t)(places().group_x | places().group_y << 8), 0});
    struct Case {
        const char *name;
        gktest::Tk2ResumableSave save;
        bool slots;
        int one, several;  // -1: every moving creature
    } cases[] = {
        {"as saved", gktest::Tk2ResumableSave(), false, 0, 0},
        {"with slots", gktest::Tk2ResumableSave(), true, -1, 0},
        {"two saved thinks", twice, false, 0, 1},
    };
    for (const Case &c : cases) {
        gktest::Tk2ResumedRecord loaded(c.save);
        ASSERT_TRUE(loaded.ok) << c.name;
        Tk2SaveLoadRecord *r = loaded.get();
        if (c.slots)
            ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(r, nullptr), 1)
                << c.name;
        Tk2SaveCaiiCensus census{}, preview{};
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_caii_admission(r, &census), 1) << c.name;
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_caii_reset_fill_preview(r, &preview), 1) << c.name;
        const int moving =
            census.dynamic_one_think + census.dynamic_several_thinks + census.dynamic_no_think;
        EXPECT_GT(moving, 0) << c.name;
        // As saved, every creature's slot byte holds what the save left
        // there (0 in the synthetic save); the slots clear the still ones'.
        const int still = census.static_with_slot + census.static_without_slot;
        EXPECT_GT(still, 0) << c.name;
        EXPECT_EQ(census.static_without_slot, c.slots ? still : 0) << c.name;
        EXPECT_EQ(census.dynamic_one_think, c.one < 0 ? moving : c.one) << c.name;
        EXPECT_EQ(census.dynamic_several_thinks, c.several) << c.name;
        EXPECT_EQ(preview.slot_bytes_set, c.slots ? moving : census.creatures) << c.name;
        EXPECT_EQ(census.check, 0u) << "only the preview folds a check";
        EXPECT_NE(preview.check, 0u) << c.name;
    }
}

TEST(Tk2UnwiredSaveCreatures, AThinkTimerIsQueuedOnlyOnTheCreaturesOwnSquare) {
    gktest::Tk2ResumedRecord loaded{gktest::Tk2ResumableSave()};
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    const Tk2SaveCreatureEntry e = group_creature(r);
    ASSERT_NE(e.link, 0);
    const int map = 0, x = places().group_x, y = places().group_y;
    struct Refused {
        const char *name;
        uint16_t link;
        int map, x, y;
    } refused[] = {
        {"another square", e.link, map, x + 1, y},
        {"another map", e.link, 1, x, y},
        {"not a creature", (uint16_t)((e.link & 0x3FF) | 3 << 10), map, x, y},
    };
    const std::vector<uint8_t> before = image_of(r);
    Tk2ThinkTimerReceipt receipt{};
    for (const Refused &c : refused) {
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, c.link, c.map, c.x, c.y,
                                                                     &receipt),
                  0)
            << c.name;
        EXPECT_EQ(receipt.timer, -1) << c.name;
        EXPECT_EQ(image_of(r), before) << c.name;
    }
    r->busy = 1;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, e.link, map, x, y, &receipt), 0)
        << "busy";
    r->busy = 0;

    const uint16_t queued = r->queue.count;
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, e.link, map, x, y, &receipt),
              1);
    EXPECT_EQ(r->queue.count, queued + 1);
    ASSERT_GE(receipt.timer, 0);
    const Tk2Timer &t = r->queue_timers[receipt.timer];
    EXPECT_EQ(t.type, receipt.timer_type);
    EXPECT_EQ(t.actor, e.type);
    EXPECT_EQ(tk2_timer_tick(t), r->queue.now + 1);
    EXPECT_EQ(tk2_timer_map(t), map);
    EXPECT_EQ(tk2_timer_x(t), x);
    EXPECT_EQ(tk2_timer_y(t), y);
    // The synthetic creatures' possession word is an end link, not none.
    EXPECT_EQ(receipt.timer_type, 34);
    EXPECT_NE(std::string(receipt.text).find("timer 22 for creature type 02"), std::string::npos)
        << receipt.text;

    // A full queue refuses without a trace.
    while (tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, e.link, map, x, y, &receipt) ==
           1) {
    }
    EXPECT_EQ(r->queue.count, 120);
    const std::vector<uint8_t> full = image_of(r);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, e.link, map, x, y, &receipt),
              0);
    EXPECT_EQ(image_of(r), full);
}

// The recycler takes a decoration actuator away from the party's map: it
// leaves its square, is cleared to an end link, and its map becomes where
// the next search for actuators starts.
TEST(Tk2UnwiredSaveCreatures, ARecycledRecordLeavesItsSquare) {
    gktest::Tk2ResumedRecord loaded{gktest::Tk2ResumableSave()};
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    Tk2RecyclerCandidate found{};
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(r, 3, &found), 1);
    ASSERT_NE(found.map, r->fixed.current_map);

    const std::vector<uint8_t> before = image_of(r);
    uint16_t link = 0;
    for (int database : {1, 4, 5, 14, 16}) {
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_commit_direct_recycler(r, database, &link), 0)
            << database;
        EXPECT_EQ(link, kEnd) << database;
    }
    r->busy = 1;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_commit_direct_recycler(r, 3, &link), 0) << "busy";
    r->busy = 0;
    EXPECT_EQ(image_of(r), before);

    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_commit_direct_recycler(r, 3, &link), 1);
    EXPECT_EQ(link, found.link);
    int m = -1, x = -1, y = -1;
    EXPECT_EQ(tk2_v1_wmsave_owner_find_record_position(r, link, &m, &x, &y), 0)
        << "on no square any more";
    EXPECT_EQ(tk2_v1_record_pool_read_word(&r->set, tk2_v1_record_pool_address(&r->set, link)),
              kEnd);
    EXPECT_EQ(r->recycler.start_map[3], found.map);
    // Whatever the square held after the actuator is still there.
    std::vector<Tk2SaveCreatureEntry> list;
    EXPECT_EQ(tk2_v1_wmsave_owner_list_creatures(r, 0, &list), 1);

    // The door search takes a door the same way, or finds none.
    Tk2RecyclerCandidate door{};
    const int has_door = tk2_v1_wmsave_game_load_owner_recycler_candidate(r, 0, &door);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_commit_db0_recycler(r, &link), has_door);
    if (has_door) EXPECT_EQ(link, door.link);
}

TEST(Tk2UnwiredSaveCreatures, AFlyingMissileAwayFromCreaturesIsDeletedWithItsTimer) {
    gktest::Tk2ResumedRecord loaded(save_with_missile(1505, false));
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    Tk2MissileCandidate m{};
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(r, &m), 1);
    EXPECT_EQ(m.map, 0);
    EXPECT_EQ(m.x, places().group_x + 1);
    EXPECT_EQ(m.y, places().group_y);
    ASSERT_GE(m.timer, 0);
    EXPECT_EQ(r->timers[m.timer].type, 30);
    const uint16_t queued = r->queue.count;

    uint16_t link = 0;
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_commit_db14_missile_delete(r, &link), 1);
    EXPECT_EQ(link, m.link);
    EXPECT_EQ(tk2_v1_wmsave_tile_has_creature(r, m.map, m.x, m.y), 0);
    uint16_t first = 0;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r->map_owner, m.map, m.x, m.y, &first), 1);
    EXPECT_EQ(first, kEnd) << "the square is empty again";
    EXPECT_EQ(tk2_v1_record_pool_read_word(&r->set, tk2_v1_record_pool_address(&r->set, link)),
              0xFFFF);
    EXPECT_EQ(r->timers[m.timer].type, 0);
    EXPECT_EQ(r->queue.count, queued - 1);
    EXPECT_EQ(r->queue_timers[m.timer].type, 0);
    for (int i = 0; i < r->queue.count; ++i) EXPECT_NE(r->queue.heap[i], m.timer);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(r, &m), 0)
        << "nothing left to take";
}

TEST(Tk2UnwiredSaveCreatures, AMissileBesideACreatureStays) {
    gktest::Tk2ResumedRecord loaded(save_with_missile(1490, true));
    ASSERT_TRUE(loaded.ok);
    Tk2SaveLoadRecord *r = loaded.get();
    const std::vector<uint8_t> before = image_of(r);
    Tk2MissileCandidate m{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(r, &m), 0);
    uint16_t link = 0;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_commit_db14_missile_delete(r, &link), 0);
    EXPECT_EQ(link, kEnd);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_missile_timer_candidate(r, &m), 0);
    EXPECT_EQ(m.beside_creature, 1) << "its timer is the one due";
    EXPECT_EQ(image_of(r), before);
}

// The queue's due timer at the save's tick (1500): the missile's flight
// when it is the earliest, else whatever comes first.
TEST(Tk2UnwiredSaveCreatures, TheDueTimerIsAMissileCandidateOnlyWhenItIsAFlight) {
    struct Case {
        const char *name;
        uint32_t flight;
        int found, other_type, nothing_due;
    } cases[] = {
        {"the flight is due", 1490, 1, 0, 0},
        // The synthetic save's earliest timer, a champion's at 1510, is not
        // due at 1500; with the flight later still, nothing is.
        {"nothing is due", 1530, 0, 0, 1},
    };
    for (const Case &c : cases) {
        gktest::Tk2ResumedRecord loaded(save_with_missile(c.flight, false));
        ASSERT_TRUE(loaded.ok) << c.name;
        Tk2SaveLoadRecord *r = loaded.get();
        const std::vector<uint8_t> before = image_of(r);
        Tk2MissileCandidate m{};
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_missile_timer_candidate(r, &m), c.found) << c.name;
        EXPECT_EQ(m.other_type, c.other_type) << c.name;
        EXPECT_EQ(m.nothing_due, c.nothing_due) << c.name;
        if (c.found) {
            EXPECT_EQ(m.x, places().group_x + 1) << c.name;
            EXPECT_EQ(r->queue_timers[m.timer].type, 30) << c.name;
        }
        EXPECT_EQ(image_of(r), before) << c.name;
    }
    gktest::Tk2ResumableSave early;
    early.timers.push_back({1400, 1, 5, 0, 0x0C00, 0});
    gktest::Tk2ResumedRecord loaded(early);
    ASSERT_TRUE(loaded.ok);
    Tk2MissileCandidate m{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_missile_timer_candidate(loaded.get(), &m), 0);
    EXPECT_EQ(m.other_type, 1) << "a door's timer is due";
}
