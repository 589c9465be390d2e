// Title E's world record: objects, events, timers, transitions, the tick,
// the digest and the "GZVW" blob, checked against the blob's layout as
// written here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/byte_builders.h"
#include "zorva/world/zorva_world.h"

namespace {

// A world on the heap that is initialised as soon as it is declared, so a test can hold several
// side by side. The wrapper owns it, and the pointers from get() end with the wrapper.
struct World {
    std::unique_ptr<ZorvaWorld> w = std::make_unique<ZorvaWorld>();
    World() { zorva_v1_world_init(w.get()); }
    ZorvaWorld *operator->() { return w.get(); }
    ZorvaWorld *get() { return w.get(); }
};

// The size depends on the lists: 72 bytes for an empty world, plus the records of each object,
// event and timer. The write must fill exactly the size that was asked for.
std::vector<uint8_t> blob_of(ZorvaWorld *w) {
    std::vector<uint8_t> out(zorva_v1_world_serialize_size(w));
    EXPECT_EQ(zorva_v1_world_serialize(w, out.data(), out.size()), out.size());
    return out;
}

TEST(ZorvaWorld, FreshWorldIsSeventyTwoBytesOfItsDefaults) {
    World w;
    const std::vector<uint8_t> b = blob_of(w.get());
    ASSERT_EQ(b.size(), 72u);
    EXPECT_EQ(std::memcmp(b.data(), "GZVW", 4), 0);
    EXPECT_EQ(gktest::get_le16(b, 4), 1u);
    // Bytes 8 to 23 hold four words that start at -1, which reads as 0xFFFFFFFF unsigned.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gktest::get_le32(b, 8 + 4 * i), 0xFFFFFFFFu) << i;
    for (size_t at : {24u, 28u, 32u, 36u, 40u, 44u, 48u, 52u, 56u, 60u}) EXPECT_EQ(gktest::get_le32(b, at), 0u) << at;
    // The digest is the last 8 bytes, low half first. The cast comes before the shift because
    // shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(gktest::get_le32(b, 64) | (uint64_t)gktest::get_le32(b, 68) << 32, 0xcbf29ce484222325ull);
    // Zero is the failure value, for a null buffer as well as for one that is a single byte short
    // of 72.
    EXPECT_EQ(zorva_v1_world_serialize(w.get(), nullptr, 72), 0u);
    std::vector<uint8_t> small(71);
    EXPECT_EQ(zorva_v1_world_serialize(w.get(), small.data(), small.size()), 0u);
}

TEST(ZorvaWorld, ObjectsFillToTwoHundredFiftySixAndRemoveMovesTheLast) {
    World w;
    ZorvaWorldObject o{};
    int32_t ids[3];
    for (int i = 0; i < 3; ++i) {
        o.x = i;
        ids[i] = zorva_v1_object_place(w.get(), &o);
        ASSERT_GT(ids[i], 0);
    }
    EXPECT_EQ(ids[1], ids[0] + 1);
    // Removing the middle of three moves the last object into index 1, so an index or pointer may
    // name another object after a removal. Only the identifier stays valid, and a removed one is
    // not found again.
    ASSERT_EQ(zorva_v1_object_remove(w.get(), ids[1]), 0);
    EXPECT_EQ(w->object_count, 2);
    EXPECT_EQ(w->objects[1].id, ids[2]);
    EXPECT_EQ(w->objects[1].x, 2);
    EXPECT_EQ(zorva_v1_object_remove(w.get(), ids[1]), -1);
    EXPECT_EQ(zorva_v1_object_remove(w.get(), 0), -1);

    // A hidden object is not "at" its square; the next one there is.
    o = ZorvaWorldObject{};
    o.level = 3;
    o.x = 5;
    o.y = 6;
    // Both objects stand on the same square, the hidden one first. The lookup takes the first
    // visible match in array order, so it gives the second until the flag is cleared and then the
    // first again.
    const int32_t hidden = zorva_v1_object_place(w.get(), &o);
    const int32_t shown = zorva_v1_object_place(w.get(), &o);
    ASSERT_EQ(zorva_v1_object_set_flag(w.get(), hidden, ZORVA_WORLD_OBJECT_HIDDEN), 0);
    ASSERT_NE(zorva_v1_object_at(w.get(), 3, 5, 6), nullptr);
    EXPECT_EQ(zorva_v1_object_at(w.get(), 3, 5, 6)->id, shown);
    EXPECT_EQ(zorva_v1_object_clear_flag(w.get(), hidden, ZORVA_WORLD_OBJECT_HIDDEN), 0);
    EXPECT_EQ(zorva_v1_object_at(w.get(), 3, 5, 6)->id, hidden);
    EXPECT_EQ(zorva_v1_object_set_state(w.get(), 999999, 1), -1);

    while (w->object_count < ZORVA_WORLD_MAX_OBJECTS) ASSERT_GT(zorva_v1_object_place(w.get(), &o), 0);
    // The 257th object is refused with -1 and the count stays at 256.
    EXPECT_EQ(zorva_v1_object_place(w.get(), &o), -1);
    EXPECT_EQ(w->object_count, 256);
    EXPECT_EQ(zorva_v1_object_place(w.get(), nullptr), -1);
}

TEST(ZorvaWorld, TimersFireCountDownAndPause) {
    World w;
    // The last two numbers are the first delay and the period. This timer fires once at tick 3;
    // the next fires at tick 2 and then every 5 ticks, so at 7 and not again until 12.
    const int32_t once = zorva_v1_timer_add(w.get(), 0, 1, 3, 0, nullptr);
    const int32_t again = zorva_v1_timer_add(w.get(), 1, 1, 2, 5, nullptr);
    const int32_t paused = zorva_v1_timer_add(w.get(), 0, 1, 1, 0, nullptr);
    ASSERT_EQ(zorva_v1_timer_pause(w.get(), paused), 0);
    // Nine slots let the tick number be the index; slot 0 stays unused.
    std::vector<int32_t> fired_at_tick[9];
    for (int t = 1; t <= 8; ++t) {
        // Ticking the timers does not clear the queue, so only events past the old count belong to
        // this tick. Each carries the identifier of its timer in a.
        const int32_t before = w->event_count;
        zorva_v1_tick_timers(w.get());
        for (int32_t i = before; i < w->event_count; ++i) {
            EXPECT_EQ(w->events[i].type, ZORVA_WORLD_EVENT_TIMER);
            EXPECT_EQ(w->events[i].level, 1);
            fired_at_tick[t].push_back(w->events[i].a);
        }
    }
    EXPECT_EQ(fired_at_tick[2], std::vector<int32_t>{again});
    EXPECT_EQ(fired_at_tick[3], std::vector<int32_t>{once});
    EXPECT_EQ(fired_at_tick[7], std::vector<int32_t>{again});
    for (int t : {1, 4, 5, 6, 8}) EXPECT_TRUE(fired_at_tick[t].empty()) << t;
    // A one-shot timer that has fired is only marked inactive and keeps its slot, which is why the
    // paused one is still at index 2.
    EXPECT_EQ(w->timers[0].flags & ZORVA_WORLD_TIMER_ACTIVE, 0u);
    EXPECT_EQ(w->timers[2].remaining, 1);  // the paused one never counted
    ASSERT_EQ(zorva_v1_timer_resume(w.get(), paused), 0);
    // This is the ninth tick: the paused timer has 1 left and fires at once, while the repeating
    // one waits until 12, so the last event must be the paused timer's.
    zorva_v1_tick_timers(w.get());
    EXPECT_EQ(w->events[w->event_count - 1].a, paused);

    // Thirty-two active timers fill the table.
    World full;
    for (int i = 0; i < ZORVA_WORLD_MAX_TIMERS; ++i) ASSERT_GT(zorva_v1_timer_add(full.get(), 0, 0, 9, 0, nullptr), 0);
    EXPECT_EQ(zorva_v1_timer_add(full.get(), 0, 0, 9, 0, nullptr), -1);
}

TEST(ZorvaWorld, TransitionMovesThePartyAndDropsTheOldLevel) {
    World w;
    zorva_v1_party_place(w.get(), 1, 4, 5, 2);
    zorva_v1_party_place(w.get(), 1, 4, 5, -1);  // a negative facing keeps it
    EXPECT_EQ(w->party_facing, 2);
    // The two timers and three events are split between level 1, which the party is about to
    // leave, and level 3. A delay of 50 keeps the timers from firing and adding events of their
    // own.
    zorva_v1_timer_add(w.get(), 0, 1, 50, 0, nullptr);
    const int32_t other = zorva_v1_timer_add(w.get(), 0, 3, 50, 0, nullptr);
    zorva_v1_event_fire(w.get(), 1, 1, 0, 0, 0, 0);
    zorva_v1_event_fire(w.get(), 2, 3, 0, 0, 0, 0);
    zorva_v1_event_fire(w.get(), 3, 1, 0, 0, 0, 0);

    // Refused targets leave nothing pending, so the execute that follows has no transition to
    // carry out and returns -1.
    EXPECT_EQ(zorva_v1_transition_queue(w.get(), 16, 1, 1), -1);
    EXPECT_EQ(zorva_v1_transition_queue(w.get(), -1, 1, 1), -1);
    EXPECT_EQ(zorva_v1_transition_execute(w.get()), -1);
    ASSERT_EQ(zorva_v1_transition_queue(w.get(), 2, 7, 8), 0);
    // Queueing only records the target; the tick carries it out. No facing is passed along, so the
    // party keeps facing 2.
    zorva_v1_world_tick(w.get());

    EXPECT_EQ(w->party_level, 2);
    EXPECT_EQ(w->party_x, 7);
    EXPECT_EQ(w->party_y, 8);
    EXPECT_EQ(w->party_facing, 2);
    EXPECT_EQ(w->transition_pending, 0);
    EXPECT_EQ(w->tick, 1u);
    EXPECT_EQ(w->party_ticks, 1);
    // The two events of level 1 are gone, the one of level 3 has moved up to index 0, and the
    // arrival is added behind it.
    ASSERT_EQ(w->event_count, 2);
    EXPECT_EQ(w->events[0].type, 2);
    EXPECT_EQ(w->events[1].type, ZORVA_WORLD_EVENT_ARRIVED);
    EXPECT_EQ(w->events[1].level, 2);
    EXPECT_EQ(w->events[1].x, 7);
    EXPECT_EQ(w->events[1].pending, 1);
    // Unlike events, timers are not moved together: the one on the old level stays in slot 0 as
    // inactive, and the other keeps slot 1.
    EXPECT_EQ(w->timers[0].flags & ZORVA_WORLD_TIMER_ACTIVE, 0u);
    EXPECT_EQ(w->timers[1].id, other);
    EXPECT_NE(w->timers[1].flags & ZORVA_WORLD_TIMER_ACTIVE, 0u);

    // A full queue takes no arrival event but still moves the party.
    zorva_v1_events_clear_all(w.get());
    // The events are put on level 9 because the party leaves level 2: dropping the old level's
    // events then frees no room for the arrival.
    for (int i = 0; i < ZORVA_WORLD_MAX_EVENTS; ++i) ASSERT_EQ(zorva_v1_event_fire(w.get(), 1, 9, 0, 0, 0, 0), 0);
    EXPECT_EQ(zorva_v1_event_fire(w.get(), 1, 9, 0, 0, 0, 0), -1);
    zorva_v1_transition_queue(w.get(), 4, 1, 1);
    EXPECT_EQ(zorva_v1_transition_execute(w.get()), 0);
    EXPECT_EQ(w->party_level, 4);
    EXPECT_EQ(w->event_count, 128);
}

TEST(ZorvaWorld, BlobRoundTripsAndIdentifiersStayInTheTarget) {
    World w;
    zorva_v1_party_place(w.get(), 3, 10, 11, 1);
    // The negative state and the flag in the top bit would show a field saved too narrow or read
    // back with the wrong sign.
    ZorvaWorldObject o{0, 7, 2, 5, 6, 3, -9, 12, 0x80000001u};
    zorva_v1_object_place(w.get(), &o);
    zorva_v1_event_fire(w.get(), 99, 3, 1, 2, -3, 4);
    zorva_v1_timer_add(w.get(), 1, 3, 9, 9, nullptr);
    zorva_v1_transition_queue(w.get(), 5, 1, 2);
    // Hashing also stores the result in the world, so the blob carries a computed digest and the
    // comparison below means something.
    zorva_v1_world_hash(w.get());
    const std::vector<uint8_t> b = blob_of(w.get());
    ASSERT_EQ(b.size(), 72u + 26 + 32 + 24);
    // The object count is at byte 28 and its records follow directly, 26 bytes each: two single
    // bytes, then six 32-bit words from byte 34. The event and timer counts come after the records
    // before them, so their offsets move with the lists.
    EXPECT_EQ(b[32], 7);  // object kind
    EXPECT_EQ(gktest::get_le32(b, 34), 5u);

    World back;
    ASSERT_EQ(zorva_v1_world_deserialize(back.get(), b.data(), b.size()), 0);
    EXPECT_EQ(back->objects[0].id, 0);  // identifiers are not saved
    // The identifier is copied over first so that the comparison of the whole struct tests
    // everything else.
    back->objects[0].id = w->objects[0].id;
    EXPECT_EQ(std::memcmp(&back->objects[0], &w->objects[0], sizeof o), 0);
    EXPECT_EQ(back->events[0].a, -3);
    EXPECT_EQ(back->timers[0].period, 9);
    EXPECT_EQ(back->transition_level, 5);
    EXPECT_EQ(back->digest, w->digest);
    // Saving the loaded world again must give the same bytes, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(blob_of(back.get()), b);
}

TEST(ZorvaWorld, BlobRefusals) {
    World w;
    const std::vector<uint8_t> fresh = blob_of(w.get());
    struct Case {
        const char *what;
        size_t at;      // where a 32-bit word is changed (0: nothing)
        uint32_t word;
        size_t size;    // bytes handed over (0: all)
        int code;
    };
    // Offsets 28, 32 and 36 are the object, event and timer counts only because the lists are
    // empty. One object more would need 72 + 26 = 98 bytes and only 72 are there, while 300, 129
    // and 33 are beyond the table limits.
    const Case cases[] = {
        {"seven bytes", 0, 0, 7, -2},
        {"another magic", 0, 0x57565A48, 0, -3},
        {"version 2", 4, 2, 0, -4},
        {"thirty-one bytes", 0, 0, 31, -2},
        {"300 objects", 28, 300, 0, -2},
        {"one object past the end", 28, 1, 0, -2},
        {"129 events", 32, 129, 0, -2},
        {"33 timers", 36, 33, 0, -2},
        {"a short tail", 0, 0, 71, -2},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> b = fresh;
        // A zero word means no change, so this table cannot express a case that writes zero.
        if (c.word) gktest::put_le32(b, c.at, c.word);
        World target;
        EXPECT_EQ(zorva_v1_world_deserialize(target.get(), b.data(), c.size ? c.size : b.size()), c.code) << c.what;
    }
    // Null arguments give -1, apart from the codes -2 to -4 that describe the blob.
    EXPECT_EQ(zorva_v1_world_deserialize(nullptr, fresh.data(), fresh.size()), -1);
    EXPECT_EQ(zorva_v1_world_deserialize(w.get(), nullptr, 72), -1);
}

TEST(ZorvaWorld, LoadedTimerIdentifierRaisesTheCounter) {
    World w;
    zorva_v1_timer_add(w.get(), 0, 0, 5, 0, nullptr);
    // Timer identifiers are saved, unlike those of objects. If the counter were not raised past 40
    // on load, a later timer could get the same identifier as a loaded one.
    w->timers[0].id = 40;
    const std::vector<uint8_t> b = blob_of(w.get());
    World back;
    ASSERT_EQ(zorva_v1_world_deserialize(back.get(), b.data(), b.size()), 0);
    EXPECT_GE(zorva_v1_timer_add(back.get(), 0, 0, 5, 0, nullptr), 41);
}

TEST(ZorvaWorld, DigestFollowsStateAndInjectionIsFixed) {
    World a, b;
    EXPECT_EQ(zorva_v1_world_hash(a.get()), zorva_v1_world_hash(b.get()));
    zorva_v1_world_tick(b.get());
    const uint64_t ticked = zorva_v1_world_hash(b.get());
    EXPECT_NE(zorva_v1_world_hash(a.get()), ticked);
    EXPECT_EQ(b->digest, ticked);
    // A non-pending event is left out of the digest.
    zorva_v1_event_fire(b.get(), 5, 0, 1, 1, 0, 0);
    // The queue was empty, so the new event is at index 0. The digest stays the same although the
    // event count is now 1, so the plain count is not hashed either.
    b->events[0].pending = 0;
    EXPECT_EQ(zorva_v1_world_hash(b.get()), ticked);

    // One world is fresh and the other has ticked, yet the same injected number gives the same
    // digest, so neither the world's state nor its earlier digest takes part.
    zorva_v1_world_hash_inject(a.get(), 0);
    const uint64_t injected = a->digest;
    zorva_v1_world_hash_inject(b.get(), 0);
    EXPECT_EQ(b->digest, injected);
    zorva_v1_world_hash_inject(b.get(), 1);
    EXPECT_NE(b->digest, injected);
    EXPECT_EQ(zorva_v1_world_hash(nullptr), 0u);
}

TEST(ZorvaWorld, ResetKeepsPartyAndTarget) {
    World w;
    zorva_v1_party_place(w.get(), 2, 3, 4, 1);
    zorva_v1_transition_queue(w.get(), 6, 1, 1);
    ZorvaWorldObject o{};
    zorva_v1_object_place(w.get(), &o);
    // The tick carries out the queued transition, so the party already stands on level 6 when the
    // reset comes. The reset keeps that level and the last target but clears the pending mark.
    zorva_v1_world_tick(w.get());
    zorva_v1_world_reset(w.get());
    EXPECT_EQ(w->object_count, 0);
    EXPECT_EQ(w->tick, 0u);
    EXPECT_EQ(w->transition_pending, 0);
    EXPECT_EQ(w->party_level, 6);
    EXPECT_EQ(w->transition_level, 6);
}

TEST(ZorvaTransitionTable, FindsTheFirstMatchAndAppliesIt) {
    ZorvaTransitionTable t;
    zorva_v1_transition_table_init(&t);
    ZorvaTransition e{1, 1, 2, 3, 4, 5, 6, -1};
    ZorvaTransition inactive = e;
    inactive.active = 0;
    // Here 0 means not added and 1 added, unlike the world calls, where 0 is success.
    EXPECT_EQ(zorva_v1_transition_add(&t, &inactive), 0);
    ASSERT_EQ(zorva_v1_transition_add(&t, &e), 1);
    // This second entry leaves from the same square but leads to level 9, so finding level 4 below
    // shows that the earlier entry wins.
    e.to_level = 9;
    ASSERT_EQ(zorva_v1_transition_add(&t, &e), 1);
    const ZorvaTransition *found = zorva_v1_transition_find(&t, 1, 2, 3);
    ASSERT_NE(found, nullptr);
    int32_t level = 0, x = 0, y = 0, facing = 0;
    EXPECT_EQ(zorva_v1_transition_apply(found, &level, &x, &y, &facing), 1);
    EXPECT_EQ(level, 4);
    // The facing of -1 is handed on as stored; zorva_v1_party_place reads a negative facing as
    // keeping the current one.
    EXPECT_EQ(facing, -1);
    EXPECT_EQ(zorva_v1_transition_find(&t, 1, 2, 4), nullptr);
    EXPECT_EQ(zorva_v1_transition_apply(&inactive, &level, nullptr, nullptr, nullptr), 0);
    while (t.count < ZORVA_TRANSITION_MAX) ASSERT_EQ(zorva_v1_transition_add(&t, &e), 1);
    // A full table answers with the same 0 as an inactive entry, so the return value alone does
    // not tell the two apart.
    EXPECT_EQ(zorva_v1_transition_add(&t, &e), 0);
}

}  // namespace
