/*
 * Checks the creature helper functions through their callbacks. Tests that need a creature build a
 * tiny dungeon, load it into a creature world and let bound ops record what a helper switches,
 * cancels, queues or deletes. Others pass captureless lambdas whose state travels through a user
 * pointer, so call counts and arguments can be checked. Several calls reuse one state, world or
 * result record, so the order of expectations within a test matters. Looping chains and
 * self-containing records are fed in on purpose, to show that the helpers return.
 */
#include "tk2/unwired/tk2_unwired_creature_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/tk2_creature_world.h"

namespace {

using gktest::Tk2CreatureWorld;
using gktest::Tk2HandMap;

// A creature record's words after its link: possessions, type and slot,
// pending timer, the word at byte 8.
std::vector<uint16_t> creature(uint8_t type, uint8_t slot, uint16_t timer, uint16_t word8) {
    // With the link in bytes 0-1, these words land at bytes 2, 4, 6 and 8. The slot is the high
    // byte of the second word, byte 5, and bit 7 of byte 7 is bit 15 of the timer: 0x8000 sets it.
    return {0xFFFE, (uint16_t)(type | slot << 8), timer, word8};
}

}  // namespace

TEST(Tk2UnwiredCreatureHelpers, MapSwitchCallsOnlyForAnotherMap) {
    Tk2HandMap hand(2, 2);
    Tk2CreatureWorld w(hand.load());
    Tk2CreatureHelperOps ops{};
    gktest::tk2_creature_world_bind_helpers(ops, w);
    Tk2MapChangeState s{3, 5, {1, 2, 3, 4}, {7, 8, 9}, {0, 0, 0, 0}};
    Tk2CreatureEcho r;
    // Asking for the map that is already current returns it without a switch and leaves out
    // untouched, which is why out starts as zeros.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0648(3, &s, &ops, &r), 3);
    EXPECT_TRUE(w.switched.empty());
    EXPECT_EQ(s.out[0], 0);
    // Another map: the stored square; the party's map: the party's values.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0648(4, &s, &ops, &r), 4);
    EXPECT_EQ(s.out[0], 1);
    EXPECT_EQ(s.out[3], 4);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0648(5, &s, &ops, &r), 5);
    EXPECT_EQ(s.out[0], 7);
    EXPECT_EQ(s.out[2], 9);
    // The party supplies three values, 7, 8 and 9, so the fourth output is the map number 5 and
    // not the stored 4.
    EXPECT_EQ(s.out[3], 5);
    // The list covers all three calls: the first added nothing, and the later two added one switch
    // each, in call order.
    EXPECT_EQ(w.switched, (std::vector<int>{4, 5}));
    EXPECT_EQ(s.current_map, 5);
}

TEST(Tk2UnwiredCreatureHelpers, ThinkTimersAreCancelledAndQueued) {
    // (x, 0) holds a creature per case.
    struct Case {
        const char *what;
        uint8_t slot;
        uint16_t timer, word8;
        // A cancelled value of -1 means that no cancel is expected; type is that of the timer
        // queued afterwards, which happens in all three cases.
        int cancelled, type;
    };
    // Slot 255 changes two things: the valid-looking timer 0x0012 is left alone and the new timer
    // has type 33. With slot 2 the type is 34 whether or not a timer was pending, and only 0x0103,
    // with bit 15 clear, is cancelled.
    const Case cases[] = {
        {"slot 255: its timer stays", 255, 0x0012, 0xFFFF, -1, 33},
        {"no timer (bit 7 of byte 7)", 2, 0x8000, 0x0000, -1, 34},
        {"a pending timer", 2, 0x0103, 0x0000, 0x0103, 34},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(3, 1);
        const uint16_t link =
            hand.writer.place(hand.writer.add_record(4, creature(6, c.slot, c.timer, c.word8)), 0, 1, 0);
        Tk2CreatureWorld w(hand.load());
        Tk2CreatureHelperOps ops{};
        gktest::tk2_creature_world_bind_helpers(ops, w);
        Tk2ThinkTimerResult r;
        // The new timer is due one tick after the time passed in: 1000 gives 1001. Its data
        // matches the type byte 6 written into the record.
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0cf7(1, 0, 1000, &ops, &r), 1) << c.what;
        EXPECT_EQ(r.cancelled, c.cancelled) << c.what;
        EXPECT_EQ(w.cancelled.size(), c.cancelled < 0 ? 0u : 1u) << c.what;
        ASSERT_EQ(w.queued.size(), 1u) << c.what;
        EXPECT_EQ(w.queued[0].type, c.type) << c.what;
        EXPECT_EQ(w.queued[0].data, 6);
        EXPECT_EQ(w.queued[0].x, 1);
        EXPECT_EQ(w.queued[0].due, 1001u);
        EXPECT_EQ(r.queued, 7);
        // Cancelling alone: the same timer, and only for a creature link.
        w.cancelled.clear();
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0db0(link, &ops, &r), c.cancelled >= 0) << c.what;
        EXPECT_EQ(w.cancelled.size(), c.cancelled < 0 ? 0u : 1u);
        // Masking with 0x3FF keeps the record index but clears the type in bits 10-13, so a
        // creature link (type 4, 0x1000 and up) becomes a type 0 link and is refused.
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0db0((uint16_t)(link & 0x3FF), &ops, &r), 0);
        // No creature on the square: nothing queued.
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0cf7(2, 0, 1000, &ops, &r), 0);
        EXPECT_EQ(w.queued.size(), 1u);
    }
}

TEST(Tk2UnwiredCreatureHelpers, SlotAllocationReclaimsOnceAtMost) {
    struct Slots {
        std::vector<int> used;
        // answer is what the reclaim callback returns, with -1 for nothing reclaimed; frees is the
        // slot it clears, or -1 for none. Keeping them apart allows a reclaim that claims success
        // but frees nothing.
        int reclaims = 0, answer = -1, frees = -1;
    };
    // The index is not checked here, so the helper must stay below the count it was given. The
    // empty list relies on that: it has no slot 0 to ask about.
    auto used = [](void *u, int i) { return static_cast<Slots *>(u)->used[(size_t)i]; };
    auto reclaim = [](void *u, int a, int b) {
        Slots &s = *static_cast<Slots *>(u);
        EXPECT_EQ(a, 4);
        EXPECT_EQ(b, 255);
        ++s.reclaims;
        if (s.frees >= 0) s.used[(size_t)s.frees] = 0;
        return s.answer;
    };
    struct Case {
        std::vector<int> used;
        int answer, frees;
        uint8_t marker;
        int want, slot, reclaims;
    };
    // In the first row the scan stops at the lowest free slot, 2, without a reclaim. In the third,
    // the full list causes one reclaim, and a second scan finds slot 3. Marker 4 returns 0 with no
    // reclaim even though slot 0 is free, because only 255 means that the creature has no slot
    // yet.
    const Case cases[] = {
        {{1, 1, 0, 0}, -1, -1, 255, 1, 2, 0},
        {{1, 1, 1, 1}, -1, -1, 255, 0, -1, 1},  // full and nothing reclaimed: 0, no loop
        {{1, 1, 1, 1}, 0, 3, 255, 1, 3, 1},     // a reclaim that frees slot 3
        {{1, 1, 1, 1}, 0, -1, 255, 0, -1, 1},   // a reclaim that frees nothing: once
        {{0, 0}, -1, -1, 4, 0, -1, 0},          // the creature has a slot already
        {{}, -1, -1, 255, 0, -1, 1},
    };
    for (const Case &c : cases) {
        Slots s{c.used, 0, c.answer, c.frees};
        // Starting at 99 shows that a failing call writes -1 to the slot instead of leaving the
        // caller's old value.
        int32_t slot = 99;
        Tk2SlotAllocResult r;
        EXPECT_EQ(tk2_v1_wmproject_alloc_caii_to_creature(c.marker, (int)c.used.size(), used, reclaim,
                                                          &s, &slot, &r),
                  c.want);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(s.reclaims, c.reclaims);
        // The flag follows the callback's answer, not the outcome: in the fourth row it is set
        // although no slot was gained and the call returns 0.
        EXPECT_EQ(r.reclaimed, c.reclaims && c.answer != -1);
    }
}

TEST(Tk2UnwiredCreatureHelpers, RemovalAndMinionRelease) {
    struct Case {
        int bound, index;
        uint16_t extra_bits;
        int reason, flags;
        int want;
        size_t cancelled, deleted;
    };
    // An accepted removal cancels the timer in each case, but deletion needs both reason 19 and
    // flag bit 0 clear. Index 4 under bound 5 is refused before anything is cancelled, and so is a
    // link with bit 15 set.
    const Case cases[] = {
        {0, 0, 0, 19, 1, 1, 1, 0},  // reason 19 with flag bit 0: cancels, deletes nothing
        {0, 0, 0, 19, 0, 1, 1, 1},
        {0, 0, 0, 18, 0, 1, 1, 0},
        {5, 4, 0, 19, 0, 0, 0, 0},  // the index below the bound
        {0, 0, 0x8000, 19, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2HandMap hand(2, 1);
        const uint16_t link =
            hand.writer.place(hand.writer.add_record(4, creature(3, 1, 0x0009, 0)), 0, 0, 0);
        Tk2CreatureWorld w(hand.load());
        Tk2CreatureHelperOps ops{};
        gktest::tk2_creature_world_bind_helpers(ops, w);
        Tk2ThinkTimerResult r;
        EXPECT_EQ(tk2_v1_wmproject_1c9a_0fcb(c.bound, c.index, (uint16_t)(link | c.extra_bits), c.reason,
                                             c.flags, 0, 0, &ops, &r),
                  c.want);
        EXPECT_EQ(w.cancelled.size(), c.cancelled);
        EXPECT_EQ(w.deleted.size(), c.deleted);
        if (c.deleted) {
            EXPECT_EQ(w.deleted_as[0], 0 << 8 | 1);
        }
    }
    // A minion goes to its destination's map, is deleted there and the map
    // switches back; no destination does nothing.
    Tk2HandMap hand(2, 1);
    Tk2CreatureWorld w(hand.load());
    Tk2CreatureHelperOps ops{};
    gktest::tk2_creature_world_bind_helpers(ops, w);
    // The destination packs x in bits 0-4, y in bits 5-9 and the map from bit 10 up, so this value
    // is map 3, x 5, y 7.
    w.destination = 3 << 10 | 7 << 5 | 5;
    Tk2ThinkTimerResult r;
    EXPECT_EQ(tk2_v1_wmproject_release_minion(0x1002, 1, &ops, &r), w.destination);
    // The second argument, 1, is the map to return to. Deletion has to come between the two
    // switches, while the destination's map is current.
    EXPECT_EQ(w.switched, (std::vector<int>{3, 1}));
    ASSERT_EQ(w.deleted.size(), 1u);
    EXPECT_EQ(w.deleted_as[0], 19 << 8 | 1);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 7);
    // Zero stands for no destination, although by the packing above it would also read as map 0,
    // square (0, 0). The deleted count stays at 1 from the previous call.
    w.destination = 0;
    EXPECT_EQ(tk2_v1_wmproject_release_minion(0x1002, 1, &ops, &r), 0);
    EXPECT_EQ(w.deleted.size(), 1u);
}

namespace {

// A record graph for the item drop: next links, container contents, and
// what the drop did.
struct Items {
    std::map<uint16_t, uint16_t> next, contents;
    std::vector<uint16_t> wanted, dropped, moved;
    int tests = 0;
    // The ops keep a pointer to this object, so it must outlive them and stay in place while they
    // are used.
    Tk2ItemDropOps ops() {
        Tk2ItemDropOps o{};
        o.user = this;
        o.next_link = [](void *u, uint16_t l) {
            auto &n = static_cast<Items *>(u)->next;
            // Checking count first keeps operator[] from inserting a zero link for an unknown key;
            // an unknown link ends the chain with 0xFFFE.
            return n.count(l) ? (int)n[l] : 0xFFFE;
        };
        o.test = [](void *u, uint16_t l, int) {
            Items &s = *static_cast<Items *>(u);
            ++s.tests;
            // Wanted links are stored without the side in bits 14-15, so the side is masked off
            // before comparing: 0x4800 matches 0x0800. Each call is counted, matched or not, to
            // measure the whole search.
            for (uint16_t w : s.wanted)
                if (w == (l & 0x3FFF)) return 1;
            return 0;
        };
        o.content_check = [](void *, uint16_t) { return 0; };
        o.first_content = [](void *u, uint16_t l) {
            auto &c = static_cast<Items *>(u)->contents;
            return c.count(l) ? (int)c[l] : 0xFFFE;
        };
        o.take = [](void *, uint16_t l, uint16_t, int, int) { return (int)l; };
        o.put = [](void *u, uint16_t l, uint16_t, int, int, int) {
            static_cast<Items *>(u)->moved.push_back(l);
            return 1;
        };
        o.drop = [](void *u, uint16_t l, int) {
            static_cast<Items *>(u)->dropped.push_back(l);
            return 1;
        };
        return o;
    }
};

}  // namespace

TEST(Tk2UnwiredCreatureHelpers, ItemDropSearchesContainersAndEndsOnAContainerInsideItself) {
    // A weapon (0x1400), a container (0x2400) holding a potion (0x2000) and
    // a text (0x0800) on side 1; the potion and the weapon are wanted.
    Items s;
    // The side is the top two bits of a link: 0x4800 is the text 0x0800 on side 1, while the
    // weapon and the container are on side 0.
    s.next = {{0x1400, 0x2400}, {0x2400, 0x4800}};
    s.contents = {{0x2400, 0x2000}};
    s.wanted = {0x1400, 0x2000, 0x0800};
    Tk2ItemDropOps ops = s.ops();
    Tk2ItemDropResult r;
    // Side 255 accepts every side. The search looks at the weapon, the container and, one level
    // down, the potion, which makes three looked at and two accepted. The text is wanted too, yet
    // it is neither counted nor dropped.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_078b(0x1001, 5, 255, 0x1400, &ops, &r), 0xFFFE);
    EXPECT_EQ(s.dropped, (std::vector<uint16_t>{0x1400, 0x2000}));
    EXPECT_EQ(r.accepted, 2);
    EXPECT_EQ(r.looked, 3);
    EXPECT_EQ(r.depth, 1);
    // Side 0 only: the text on side 1 is not looked at (nor is a text ever).
    s.dropped.clear();
    EXPECT_EQ(tk2_v1_wmproject_1c9a_078b(0x1001, 5, 0, 0x1400, &ops, &r), 0xFFFE);
    EXPECT_EQ(s.dropped.size(), 2u);

    // A container whose contents are itself: the search ends at the depth
    // bound and the call returns.
    Items loop;
    loop.contents = {{0x2401, 0x2401}};
    Tk2ItemDropOps lops = loop.ops();
    EXPECT_EQ(tk2_v1_wmproject_1c9a_078b(0x1001, 5, 255, 0x2401, &lops, &r), 0xFFFE);
    EXPECT_EQ(r.depth_bound, 1);
    // Levels count from 0 and each one looks at the same single container, so the deepest level is
    // one less than the number looked at.
    EXPECT_EQ(r.depth, TK2_CREATURE_DEPTH_BOUND - 1);
    EXPECT_EQ(r.looked, TK2_CREATURE_DEPTH_BOUND);
    // Contents that also loop sideways (each level a chain of itself) still end.
    loop.next = {{0x2401, 0x2401}};
    loop.tests = 0;
    EXPECT_EQ(tk2_v1_wmproject_1c9a_078b(0x1001, 5, 255, 0x2401, &lops, &r), 0xFFFE);
    EXPECT_EQ(r.chain_bound, 1);
    // With a loop both sideways and downwards, bounding each chain separately could multiply the
    // work at every level. The product checked here limits the tests over the whole search.
    EXPECT_LE(loop.tests, TK2_CREATURE_CHAIN_BOUND * TK2_CREATURE_DEPTH_BOUND);
}

TEST(Tk2UnwiredCreatureHelpers, WalkPathBindsOnlyAnActivePathWithAStep) {
    // Static storage lets the captureless pointer lambda below return into this array.
    static const uint16_t steps[4] = {0x11, 0x22, 0x0B, 0x13};  // last step at [3]
    Tk2WalkPathOps ops{};
    // The ops are zeroed, so the user pointer is null and the lookup succeeds for one key only.
    // Word 6 has the same low two bits as word 2 and finds the same data; word 1 finds none.
    ops.lookup = [](void *u, uint32_t key) { return key == 0x30000002u && !u ? 8 : -1; };
    ops.pointer = [](void *, uint32_t, int) { return steps + 3; };
    struct Case {
        uint8_t active, step, length;
        uint16_t word;
        int want, direction, bound;
        uint8_t after_step;
    };
    // Steps count from 1, so step 1 reads steps[0], and the low three bits are the direction: 0x11
    // gives 1. Step 5 of 4 still binds the data and keeps its step, unlike missing data, which
    // resets it.
    const Case cases[] = {
        {1, 0, 4, 2, 0, -1, 0, 0},  // step index 0: inactive, unbound
        {0, 2, 4, 2, 0, -1, 0, 2},  // not active
        {1, 1, 4, 2, 4, 1, 1, 1},   // the first step: 0x11 & 7
        {1, 3, 4, 6, 4, 3, 1, 3},   // bits 0-1 of the word select the data
        {1, 4, 4, 2, 4, 3, 1, 4},
        {1, 2, 4, 1, 0, -1, 0, 0},  // no such data: step and length reset
        {1, 5, 4, 2, 0, -1, 1, 5},  // past the length
    };
    for (const Case &c : cases) {
        // The path starts with a data pointer already set, so the unbound cases prove that a stale
        // pointer is cleared. The call returns the path itself even then.
        Tk2WalkPath p{c.active, c.step, c.length, 0, c.word, steps, 0};
        Tk2WalkPathResult r;
        EXPECT_EQ(tk2_v1_wmproject_set_current_thinking_creature_walk_path(&p, &ops, &r), &p);
        EXPECT_EQ(p.data != nullptr, c.bound != 0) << (int)c.step;
        // The path is rebuilt with null data, so the second helper has to bind it by itself. The
        // 0xEE in direction must survive each call that returns 0.
        p = {c.active, c.step, c.length, 0, c.word, nullptr, 0};
        uint8_t direction = 0xEE;
        EXPECT_EQ(tk2_v1_wmproject_1c9a_381c(&p, &direction, &ops, &r), c.want) << (int)c.step;
        EXPECT_EQ(direction, c.direction < 0 ? 0xEE : c.direction) << (int)c.step;
        EXPECT_EQ(p.step, c.after_step);
    }
    Tk2WalkPathResult r;
    EXPECT_EQ(tk2_v1_wmproject_1c9a_38a8(&r), -1);
    EXPECT_EQ(r.missing, 1u);
    tk2_v1_wmproject_find_walk_path_receipt_init(&r);
    EXPECT_EQ(r.missing, 0u);
}

TEST(Tk2UnwiredCreatureHelpers, MapChainsSlotsAndSmallAnswers) {
    // A 2 x 2 map with records on (0, 1) and (1, 0): chains of 2 and 1, and
    // a looping one ends after 256 links.
    const uint8_t tiles[4] = {0x20, 0x30, 0x30, 0x20};
    // Tiles with bit 4 set (0x30) have records, and there is one first link for each such tile, in
    // map order. The chains are 0x1400, 0x1401 and then 0x1402 alone: three links.
    const uint16_t firsts[2] = {0x1400, 0x1402};
    auto next = [](void *, uint16_t l) { return l == 0x1400 ? 0x1401 : l == 0x1405 ? 0x1405 : 0xFFFE; };
    Tk2MapChains m{2, 2, tiles, firsts, 2};
    Tk2MapChainsResult r;
    EXPECT_EQ(tk2_v1_wmproject_fill_caii_cur_map(&m, next, nullptr, &r), 2);
    EXPECT_EQ(r.squares, 2);
    EXPECT_EQ(r.links, 3);
    const uint16_t looping[2] = {0x1405, 0x1402};
    m.first_links = looping;
    EXPECT_EQ(tk2_v1_wmproject_fill_caii_cur_map(&m, next, nullptr, &r), 2);
    EXPECT_EQ(r.chain_bound, 1);
    // The looping chain is cut at 256 links and the walk still goes on to the second square, which
    // adds 1.
    EXPECT_EQ(r.links, 257);

    struct Slots {
        int read = 0;
        std::vector<int> consumed;
    } slots;
    auto read = [](void *u, int i) {
        ++static_cast<Slots *>(u)->read;
        return i * 10;
    };
    auto consume = [](void *u, int, int v) { static_cast<Slots *>(u)->consumed.push_back(v); };
    Tk2CreatureEcho e;
    EXPECT_EQ(tk2_v1_wmproject_fill_orphan_caii(2, 3, read, consume, &slots, &e), 20);
    EXPECT_EQ(slots.consumed, (std::vector<int>{0, 10, 20}));
    // Three reads feed the consumer, and one more fetches slot 2, whose value 20 is the return
    // value.
    EXPECT_EQ(slots.read, 4);

    // The watched square: within two squares, off the diagonal, in its direction.
    auto dir = [](void *, int x1, int y1, int x2, int y2) {
        // Directions are 0 for lower y, 1 for higher x, 2 for higher y and 3 for lower x, seen
        // from the asked square towards the watched one. From (3, 3) to (5, 3) that is 1, the
        // watch's direction; from (7, 3) it is 3.
        return x2 > x1 ? 1 : x2 < x1 ? 3 : y2 > y1 ? 2 : 0;
    };
    const Tk2SquareWatch watch{2, 2, 0, 0, 5, 3, 1};
    EXPECT_EQ(tk2_v1_wmproject_1c9a_17c7(3, 3, &watch, dir, nullptr, &e), 1);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_17c7(2, 3, &watch, dir, nullptr, &e), 0);  // three away
    EXPECT_EQ(tk2_v1_wmproject_1c9a_17c7(4, 2, &watch, dir, nullptr, &e), 0);  // diagonal
    EXPECT_EQ(tk2_v1_wmproject_1c9a_17c7(7, 3, &watch, dir, nullptr, &e), 0);  // the other way
    Tk2SquareWatch off = watch;
    off.off = 1;
    EXPECT_EQ(tk2_v1_wmproject_1c9a_17c7(3, 3, &off, dir, nullptr, &e), 0);

    auto answer = [](void *, int a) { return a * 2; };
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0694(3, 6, answer, nullptr, &e), 1);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0694(3, 5, answer, nullptr, &e), 0);
    // The value -2 matches anything, so this succeeds even without a callback.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0694(3, -2, nullptr, nullptr, &e), 1);
    auto two = [](void *, int a, int b) { return a == 9 ? -2 : a * 256 + b; };
    EXPECT_EQ(tk2_v1_wmproject_1c9a_06bd(-1, 1, two, nullptr, &e), 0);
    // The callback's own -2 is turned into 0, while an ordinary answer passes through: 2 * 256 + 1
    // is 513.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_06bd(9, 1, two, nullptr, &e), 0);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_06bd(2, 1, two, nullptr, &e), 513);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0958(2, 1, two, nullptr, &e), 4);
    auto five = [](void *, int a, int b, int c, int d, int f) { return a + b + c + d + f; };
    EXPECT_EQ(tk2_v1_wmproject_1c9a_19d4(1, 2, 6, five, nullptr, &e), 103);
    // 22 is 6 with bit 4 added. The result then holds the second argument in its high half and the
    // first in its low half, not the callback's sum.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_19d4(1, 2, 22, five, nullptr, &e), 0x00020001);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_1bae(1, 1, 1, 1, nullptr, nullptr, &e), 0);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_1a48(0x0400, next, nullptr, &e), -1);
    EXPECT_EQ(e.values[1], 1);
    EXPECT_EQ(tk2_v1_wmproject_creature_something_1c9a_0a48(&e), 0);
    EXPECT_EQ(e.missing, 1u);
    uint8_t b = 3;
    tk2_v1_wmproject_14cd_0802(&b);
    EXPECT_EQ(b, 255);

    Tk2HandMap hand(1, 1);
    const uint16_t c = hand.writer.place(hand.writer.add_record(4, creature(1, 1, 0, 0x0ABC)), 0, 0, 0);
    Tk2CreatureWorld w(hand.load());
    // The value is compared with the word at byte 8 of the creature's record, so a difference of
    // one already gives 0.
    EXPECT_EQ(tk2_v1_wmproject_1c9a_09b9(c, 0x0ABC, gktest::tk2_creature_world_record, &w, &e), 1);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_09b9(c, 0x0ABD, gktest::tk2_creature_world_record, &w, &e), 0);
    struct Call {
        int code = 0, value = 0, extra = 0;
    } call;
    auto record_call = [](void *u, uint16_t, int code, int value, int, int extra) {
        *static_cast<Call *>(u) = {code, value, extra};
        // The callback answers 0 but the helper still returns 1, so its result does not echo the
        // callback's.
        return 0;
    };
    EXPECT_EQ(tk2_v1_wmproject_1c9a_09db(c, 4, 5, record_call, &call, &e), 1);
    EXPECT_EQ(call.code, 17);
    EXPECT_EQ(call.extra, 5);
}
