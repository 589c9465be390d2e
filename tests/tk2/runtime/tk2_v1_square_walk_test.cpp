/*
 * Checks the walk along the records chained on one dungeon square, then creature code that works
 * from such squares: the think timer handler, the area walk that strikes or removes creatures, and
 * action 85. A small dungeon is written to bytes and loaded again, so the tests go through the
 * real loader. Links returned while placing things serve later as the expected values, and the
 * record bytes behind them lead to each creature's slot. Counters and receipts carry most of the
 * results, since the return value alone often does not tell cases apart.
 */
#include "tk2/runtime/tk2_v1_square_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"

namespace {

// Two maps of 6 x 6. Map 1 (2, 2): a text, a weapon, a creature of type 7
// whose bytes 8-9 are 0x0102. Map 1 (3, 2): a creature of type 8, bytes 8-9
// 0x0102. Map 1 (4, 4): a creature of type 9, bytes 8-9 0x0333. Map 1
// (1, 1): a marker text (bits 1-2 of byte 2 = 1, byte 3 bits 3-7 = 1) and a
// creature. Map 0 (2, 2): a creature of type 5.
struct World {
    gktest::Tk2DungeonWriter w;
    uint16_t text = 0, weapon = 0, first = 0, second = 0, third = 0, marked = 0, on_map0 = 0;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        for (int m = 0; m < 2; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = 6;
            spec.height = 6;
            w.add_map(spec);
            // The inner squares 1 to 4 become squares of value 1 on both maps. (3, 3) is one of
            // them and gets no thing, so it serves as the empty square.
            for (int x = 1; x < 5; ++x)
                for (int y = 1; y < 5; ++y) w.set_square(m, x, y, 1);
        }
        w.set_party(1, 1, 0);
        // Bytes 0-1 hold the link to the next record, low byte first: 0xFE, 0xFF is 0xFFFE, the
        // end of a chain. Byte 5 starts as 255, no slot. The word is split the same way, so 0x0102
        // is stored as 0x02, 0x01.
        auto creature = [&](uint8_t type, uint16_t word8) {
            return w.add_record_bytes(4, {0xFE, 0xFF, type, 255, 50, 0, (uint8_t)word8,
                                          (uint8_t)(word8 >> 8), 0, 0, 0, 0, 0, 0});
        };
        // The order of these three calls is the order the walk must report on (2, 2): text,
        // weapon, creature.
        text = w.place(w.add_record_bytes(2, {0, 0}), 1, 2, 2);
        weapon = w.place(w.add_record(5, {1}), 1, 2, 2);
        first = w.place(creature(7, 0x0102), 1, 2, 2);
        second = w.place(creature(8, 0x0102), 1, 3, 2);
        third = w.place(creature(9, 0x0333), 1, 4, 4);
        w.place(w.add_record_bytes(2, {0x02, 0x08}), 1, 1, 1);
        marked = w.place(creature(10, 0), 1, 1, 1);
        on_map0 = w.place(creature(5, 0x0102), 0, 2, 2);
        // Loading comes last because it takes the writer's bytes as they are now; a thing placed
        // after this would not be in the loaded dungeon.
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    Tk2Dungeon *d() const { return loaded->get(); }
    // Points into the loaded dungeon itself, so the tests can alter a record through it and see
    // byte 5 change once a slot is given. The pointer must not outlive the World.
    uint8_t *record(uint16_t link) const {
        return tk2_v1_dungeon_get_thing_record(d(), link, nullptr, nullptr, nullptr);
    }
};

struct Visits {
    std::vector<uint16_t> links;
    size_t stop_after = 0;  // 0 never
};
// The link is stored before the count is compared, so the record that stops the walk is among
// those seen: stop_after 2 leaves two links and answers 1 on the second.
int note(void *c, uint16_t link, uint8_t *) {
    auto *v = static_cast<Visits *>(c);
    v->links.push_back(link);
    return v->stop_after && v->links.size() == v->stop_after ? 1 : 0;
}

}  // namespace

TEST(Tk2SquareWalk, VisitsTheChainInOrder) {
    World world;
    ASSERT_TRUE(world.loaded->ok);
    struct Case {
        const char *name;
        int map, x, y;
        size_t stop_after;
        int answer;
        std::vector<uint16_t> links;
        int stopped, ended;
    } cases[] = {
        {"an empty square", 1, 3, 3, 0, 1, {}, 0, 1},
        {"a square outside the map", 1, 9, 9, 0, 1, {}, 0, 1},
        {"the whole chain", 1, 2, 2, 0, 1, {world.text, world.weapon, world.first}, 0, 1},
        {"stopped by the visitor", 1, 2, 2, 2, 1, {world.text, world.weapon}, 1, 0},
        {"the same square of map 0", 0, 2, 2, 0, 1, {world.on_map0}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Visits v;
        v.stop_after = c.stop_after;
        Tk2WalkReport r;
        // An empty square, one outside the map and a walk cut short all answer 1; stopped and
        // ended in the report tell a cut from a full walk.
        EXPECT_EQ(tk2_v1_tile_record_walk(world.d(), c.map, c.x, c.y, note, &v, &r), c.answer);
        std::vector<uint16_t> got;
        // Links are compared by their low 14 bits, so a difference in the top two bits does not
        // fail the test.
        for (uint16_t l : v.links) got.push_back(l & 0x3FFF);
        std::vector<uint16_t> want;
        for (uint16_t l : c.links) want.push_back(l & 0x3FFF);
        EXPECT_EQ(got, want);
        EXPECT_EQ(r.visited, (int)c.links.size());
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(r.failure, 0);
    }
    // The end link 0xFFFE means a square with nothing on it, while -1 means the question could not
    // be answered.
    EXPECT_EQ(tk2_v1_tile_record_link(world.d(), 1, 3, 3), 0xFFFE);
    EXPECT_EQ(tk2_v1_tile_record_link(nullptr, 1, 3, 3), -1);
    Tk2WalkReport r;
    EXPECT_EQ(tk2_v1_tile_record_walk(world.d(), 1, 2, 2, nullptr, nullptr, &r), 0);
}

// A chain that leads back into itself ends at the bound with the failure
// flag; the creature lookup on it ends too.
TEST(Tk2SquareWalk, CircularChainEndsAtTheBound) {
    World world;
    Tk2Dungeon *d = world.d();
    // Bytes 0-1 of the last record now lead to the first one, making the loop text, weapon,
    // creature, text.
    tk2_v1_dungeon_write_record_u16(d, world.record(world.first), world.text);
    Visits v;
    Tk2WalkReport r;
    EXPECT_EQ(tk2_v1_tile_record_walk(d, 1, 2, 2, note, &v, &r), 0);
    EXPECT_EQ(r.failure, 1);
    EXPECT_EQ(r.ok, 0);
    // No sound chain can be longer than the number of records, so one visit more than that proves
    // a loop without marking records.
    EXPECT_EQ((int64_t)r.visited, tk2_v1_dungeon_total_records(d) + 1);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 1, 2, 2), world.first & 0x3FFF);
    // A free link in the chain fails as well.
    tk2_v1_dungeon_write_record_u16(d, world.record(world.first), 0xFFFF);
    // The visitor still holds the links of the first walk; that does no harm, as stop_after is 0
    // and just the report is checked.
    EXPECT_EQ(tk2_v1_tile_record_walk(d, 1, 2, 2, note, &v, &r), 0);
    EXPECT_EQ(r.failure, 1);
}

namespace {
struct Thinks {
    std::vector<uint16_t> links;
    int answer = 1;
};
int think(void *c, uint16_t link, const Tk2Timer *, int, int, int, int) {
    auto *t = static_cast<Thinks *>(c);
    t->links.push_back(link);
    return t->answer;
}
// The map goes in the top byte of due_map above the tick, and y above x in word_a: map 1, square
// (2, 2) gives 0x0100000A and 0x0202.
Tk2Timer timer(int type, int map, int x, int y) {
    Tk2Timer t{};
    t.due_map = 10u | (uint32_t)map << 24;
    t.type = (uint8_t)type;
    t.word_a = (uint16_t)(y << 8 | x);
    return t;
}
}  // namespace

TEST(Tk2SquareWalk, ThinkTimersReachTheThinkStep) {
    World world;
    Tk2ThinkBinding b;
    tk2_v1_think_creature_binding_init(&b, world.d());
    EXPECT_EQ(b.last_link, -1);
    EXPECT_EQ(b.last_creature_type, -1);
    Thinks seen;
    // A type other than the 33 and 34 used below is declined with 0 and leaves the counters alone.
    const Tk2Timer other = timer(35, 1, 2, 2);
    EXPECT_EQ(tk2_v1_think_creature_timer_handler(&b, &other), 0);
    EXPECT_EQ(b.handled, 0);
    // Before the think step is bound the timer is handled and counted.
    const Tk2Timer on_map1 = timer(34, 1, 2, 2);
    EXPECT_EQ(tk2_v1_think_creature_timer_handler(&b, &on_map1), 1);
    EXPECT_EQ(b.without_callback, 1);
    b.think = think;
    b.think_context = &seen;
    const Tk2Timer empty = timer(33, 1, 3, 3);
    EXPECT_EQ(tk2_v1_think_creature_timer_handler(&b, &empty), 1);
    EXPECT_EQ(b.without_creature, 1);
    EXPECT_TRUE(seen.links.empty());
    EXPECT_EQ(tk2_v1_think_creature_timer_handler(&b, &on_map1), 1);
    // The step's answer changes a counter and not the handler's result: with 0 here the timer
    // still counts as handled.
    seen.answer = 0;
    const Tk2Timer on_map0 = timer(33, 0, 2, 2);
    EXPECT_EQ(tk2_v1_think_creature_timer_handler(&b, &on_map0), 1);
    ASSERT_EQ(seen.links.size(), 2u);
    EXPECT_EQ(seen.links[0] & 0x3FFF, world.first & 0x3FFF);
    EXPECT_EQ(seen.links[1] & 0x3FFF, world.on_map0 & 0x3FFF);
    // Four timers were handled: (2, 2) of map 1 twice, the empty square and map 0. Three of them
    // found a creature, but the first came before the step was bound, so just two links were seen,
    // one answered 1 and one 0.
    EXPECT_EQ(b.handled, 4);
    EXPECT_EQ(b.with_creature, 3);
    EXPECT_EQ(b.answered_nonzero, 1);
    EXPECT_EQ(b.answered_zero, 1);
    EXPECT_EQ(b.last_creature_type, 5);
    EXPECT_EQ(b.last_map, 0);
}

namespace {
int moving(int, uint16_t *out) {
    *out = 0;
    return 1;
}
int class_three(int, uint16_t *out) {
    *out = 3;
    return 1;
}
}  // namespace

TEST(Tk2SquareWalk, CreatureKillerWalkAndAction85) {
    // These two hooks are shared by the whole process, so they are set before any slot is given
    // and cleared at the end of the test, lest later tests see them.
    tk2_v1_caii_set_ai_spec_flags_fn(moving);
    tk2_v1_caii_set_gdat_word1_fn(class_three);
    // Corner 3 takes in (3, 2) beside the centre, so both creatures with 0x0102 match; corner 2
    // leaves the centre alone. Mode 11 does not strike: by sub_mode it counts, removes, or ends at
    // the first match, where the second creature is not reached.
    struct Case {
        const char *name;
        int mode, sub_mode, corner;
        int answer, matched, struck, removed, ended;
    } cases[] = {
        {"strike within one square", 40, 60, 3, 1, 2, 2, 0, 0},
        {"strike, the centre only", 40, 60, 2, 1, 1, 1, 0, 0},
        {"remove", 11, 2, 3, 1, 2, 0, 2, 0},
        {"end at the first match", 11, 3, 3, 1, 1, 0, 0, 1},
        {"only counted", 11, 1, 3, 1, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own dungeon, queue and slots, because striking and removing leave
        // marks in the slots.
        World world;
        Tk2Dungeon *d = world.d();
        auto q = std::make_unique<Tk2TimerQueue>();
        tk2_v1_source_timer_queue_init(q.get());
        Tk2CaiiSlots s;
        ASSERT_NE(tk2_v1_caii_array_init(&s, 8), nullptr);
        // The first entry spells out std::tuple because the element type of the list is deduced
        // from it; the bare braces after it could not supply one.
        for (auto [link, x, y] :
             {std::tuple{world.first, 2, 2}, {world.second, 3, 2}, {world.third, 4, 4}})
            ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 1, 5, link, x, y), 1);
        uint32_t seed = 3;
        Tk2KillerWalkInput in{};
        in.map = 1;
        in.tick = 9;
        in.width = 6;
        in.centre_x = 2;
        in.centre_y = 2;
        in.corner_x = c.corner;
        in.corner_y = c.corner;
        in.sub_mode = c.sub_mode;
        in.wanted = 0x0102;
        in.mode = c.mode;
        Tk2KillerWalkResult r;
        EXPECT_EQ(tk2_v1_activate_creature_killer_walk(d, &s, q.get(), &seed, &in, &r), c.answer);
        EXPECT_EQ(r.matched, c.matched);
        EXPECT_EQ(r.struck, c.struck);
        EXPECT_EQ(r.removed, c.removed);
        EXPECT_EQ(r.ended_early, c.ended);
        if (c.struck) {
            // Byte 5 of the record now holds the slot's index. In the strike cases sub_mode is the
            // force, hence 60.
            EXPECT_EQ(tk2_v1_caii_slot(&s, world.record(world.first)[5])->damage, 60);
        }
        EXPECT_EQ(tk2_v1_caii_slot(&s, world.record(world.third)[5])->damage, 0);  // not wanted
        if (c.removed) {
            // Removal shows here as command 19 queued in the slot.
            EXPECT_EQ(tk2_v1_caii_slot(&s, world.record(world.second)[5])->next_command, 19);
        }
        tk2_v1_caii_array_free(&s);
    }

    // Action 85: the marker text on the square, or none.
    World world;
    Tk2Dungeon *d = world.d();
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 8), nullptr);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 1, 5, world.marked, 1, 1), 1);
    // The second creature is left without a slot on purpose, for the refusal at the end.
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 1, 5, world.third, 4, 4), 1);
    Tk2Xact85Result r;
    EXPECT_EQ(tk2_v1_proceed_xact_85(d, &s, q.get(), 1, 6, world.marked, 1, 1, &r), 1);
    // With a marker on the square the answer is 254 and the creature takes command 59. Without one
    // it is 253, command 51, with 19 queued to follow.
    EXPECT_EQ(r.answer, 254);
    EXPECT_EQ(r.marker, 1);
    EXPECT_EQ(tk2_v1_caii_slot(&s, world.record(world.marked)[5])->command, 59);
    EXPECT_EQ(tk2_v1_proceed_xact_85(d, &s, q.get(), 1, 6, world.third, 4, 4, &r), 1);
    EXPECT_EQ(r.answer, 253);
    EXPECT_EQ(r.found, 1);
    const Tk2CaiiSlot *third = tk2_v1_caii_slot(&s, world.record(world.third)[5]);
    EXPECT_EQ(third->command, 51);
    EXPECT_EQ(third->next_command, 19);
    EXPECT_EQ(tk2_v1_proceed_xact_85(d, &s, q.get(), 1, 6, world.second, 3, 2, &r), 0);  // no slot
    tk2_v1_caii_array_free(&s);
    tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
    tk2_v1_caii_set_gdat_word1_fn(nullptr);
}
