// The game-load candidate: validity, switching the current map, chain
// checks, record moves, the census of a square, waking and detaching a
// creature's think timer, and the move-record timer step, with failures
// that leave the candidate byte-identical.
#include "tk2/world/tk2_v1_game_load_candidate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_candidate_fixture.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

using gktest::Tk2TestCandidate;

namespace {

// Two 6 x 6 floor maps. Map 0: the party at (1, 1), a moving creature at
// (3, 3), an item at (4, 4). Map 1: a moving creature at (2, 2), another at
// (4, 4) standing on an actuator, and one at (3, 3), the same x and y as
// map 0's. Map 0 has stairs at (5, 0) and a wall at (0, 5).
struct Layout {
    gktest::Tk2DungeonWriter w;
    // The links that place() returns. The tests use them as handles: they look records up in the
    // pool and the image, go into timers as payload, and show which record a call found.
    uint16_t walker, item, far_walker, guarded, twin, generator;
    // Floor goes down on both maps before anything is placed. The tests rely on these exact
    // squares, so moving a record here changes what several of them check.
    Layout() {
        for (int m = 0; m < 2; ++m) {
            w.add_map({.width = 6, .height = 6});
            for (int x = 0; x < 6; ++x)
                for (int y = 0; y < 6; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        }
        // A creature's record is its chain link followed by the seven words of creature(), 16
        // bytes in all. Byte 4 is the type 2, byte 5 the slot number, 0xFF until the creature is
        // woken, and the word at offset 8 is 0xFFFF.
        walker = w.place(creature(), 0, 3, 3);
        item = w.place(w.add_record(5, {0x0008}), 0, 4, 4);
        far_walker = w.place(creature(), 1, 2, 2);
        // The actuator shares its square with the creature placed next, so a walk of (4, 4) on map
        // 1 meets both. ChainChecks and the refusal of the guarded creature depend on that.
        w.place(w.add_record(3, {5, 0x04}), 1, 4, 4);
        guarded = w.place(creature(), 1, 4, 4);
        twin = w.place(creature(), 1, 3, 3);
        // A tick generator at (2, 5) aiming at side 1 of (1, 4).
        generator = w.place(w.add_record(3, {53 | 10 << 7, 0, 1 << 4 | 1 << 6 | 4 << 11}), 0, 2, 5);
        // Overwrites two squares of the floor laid by the loop. Neither holds a record, so
        // ClassifyMove has to class them from the tile.
        w.set_square(0, 5, 0, gktest::kTk2Stairs);
        w.set_square(0, 0, 5, gktest::kTk2Wall);
        // The same square that Fixture hands to the candidate, (1, 1).
        w.set_party(1, 1, 0);
    }
    // Type 2, no slot, word 8 = -1 (think timer type 33).
    uint16_t creature() { return w.add_record(4, {0xFFFE, 0xFF02, 0, 0xFFFF, 0, 0, 0}); }
};

// Row 23 given here is the AI row that ClassifyMove later patches through ai_source; the two
// numbers have to stay the same.
std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);  // type 2 moves (AI row 23)
    // Its one animation frame stands at sub-position 2, the north edge.
    g.add({15, 2, 7, 253}, {0, 0, 0, 0, 2, 0, 0, 0});
    return g.bytes();
}

// A fresh candidate over the layout. The layout must be declared before c, because members are
// built in declaration order and c is built from the layout's bytes.
struct Fixture {
    Layout layout;
    Tk2TestCandidate c;
    Fixture() : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), graphics(), 0, 1, 1) {}
    // Reaches the fields of the candidate itself, as in f->queue, while f.c is the owner with the
    // test helpers.
    Tk2GameLoadCandidate *operator->() const { return c.get(); }
    // Gives the creature a slot and a think timer where it stands.
    bool wake(uint16_t link, int map, int x, int y) {
        // Activation takes no map argument and works on the current map, so the creature's map is
        // made current around it and the old one restored. If activation fails, the chain of &&
        // stops before the restore, so callers assert on the answer.
        const int before = c->current_map;
        return tk2_v1_game_load_runtime_candidate_change_current_map(c.get(), map, 0) &&
               tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(c.get(), link, x, y,
                                                                                nullptr) &&
               tk2_v1_game_load_runtime_candidate_change_current_map(c.get(), before, 0);
    }
};

// Everything the operations may change, byte for byte.
struct State {
    // A copy taken at one moment. Tests build one before a call and another after it, and equality
    // means the snapshot bytes did not change.
    std::vector<uint8_t> bytes;
    explicit State(const Tk2TestCandidate &c) : bytes(c.snapshot()) {}
    bool operator==(const State &o) const { return bytes == o.bytes; }
};

// Checks the heap rule: no entry is due before its parent. heap holds indexes into entries, and
// the parent of position i is (i - 1) / 2, so position 4 is compared with position 1. Equal ticks
// pass, and a queue of none or one is in order.
bool heap_in_order(const Tk2HeapTimerQueue &q) {
    for (int i = 1; i < q.count; ++i)
        if (tk2_timer_tick(q.entries[q.heap[(i - 1) / 2]]) > tk2_timer_tick(q.entries[q.heap[i]]))
            return false;
    return true;
}

// Walks each square of each map and stops at the first whose chain in the pool does not match the
// image. It is run after moves, where a link updated in only one of the two copies would show.
bool chains_sound(const Tk2GameLoadCandidate *c) {
    for (int m = 0; m < c->dungeon.map_count; ++m)
        for (int x = 0; x < c->dungeon.width[m]; ++x)
            for (int y = 0; y < c->dungeon.height[m]; ++y) {
                int found = 0, actuator = 0;
                // The -1 asks for no particular record, so found and actuator are filled but not
                // used here.
                if (!tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &c->dungeon, m, x, y,
                                                                    -1, &found, &actuator))
                    return false;
            }
    return true;
}

}  // namespace

TEST(Tk2GameLoadCandidate, Validity) {
    // Each case breaks one field of a sound candidate. The lambdas capture nothing, which lets
    // them convert to the plain function pointer in the table.
    struct Case {
        const char *what;
        void (*spoil)(Tk2GameLoadCandidate *);
    } cases[] = {
        {"five champions", [](Tk2GameLoadCandidate *c) { c->party_state.champion_count = 5; }},
        {"no champion", [](Tk2GameLoadCandidate *c) { c->party_state.champion_count = 0; }},
        {"the leader index equal to the count",
         [](Tk2GameLoadCandidate *c) { c->party_state.leader = c->party_state.champion_count; }},
        {"a party word not zero", [](Tk2GameLoadCandidate *c) { c->party_state.zero[1] = 1; }},
        {"the first flag", [](Tk2GameLoadCandidate *c) { c->party_state.flags[0] = 1; }},
        {"the second flag", [](Tk2GameLoadCandidate *c) { c->party_state.flags[1] = 3; }},
        {"the third flag 1", [](Tk2GameLoadCandidate *c) { c->party_state.flags[2] = 1; }},
        {"no third identity word", [](Tk2GameLoadCandidate *c) { c->id3 = 0; }},
        {"a queue header on other arrays", [](Tk2GameLoadCandidate *c) { --c->queue.capacity; }},
        {"no current-map context", [](Tk2GameLoadCandidate *c) { c->map_context.valid = 0; }},
        {"a sound owner without its second word",
         [](Tk2GameLoadCandidate *c) { c->sound.second_valid = 0; }},
    };
    for (const Case &k : cases) {
        // A new fixture for each case, so that one spoiled field cannot hide behind another.
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        k.spoil(f.c.get());
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_is_valid(f.c.get()), 0) << k.what;
        // Operations refuse an invalid candidate and change nothing.
        const State before(f.c);
        // MovingARecord makes this same move on a sound candidate and gets 1, so the refusal here
        // comes from the spoiled field and not from the squares.
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_move_record_to(
                      f.c.get(), f.layout.item, 4, 4, 3, 3, nullptr),
                  0)
            << k.what;
        EXPECT_TRUE(State(f.c) == before) << k.what;
    }
    // The third flag is refused at 1 in the table above but accepted at 2.
    Fixture f;
    f->party_state.flags[2] = 2;
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_is_valid(f.c.get()), 1);

    // Without the magic the record is only cleared: its pointers are not ours.
    Tk2GameLoadCandidate stray{};
    // Stack memory, which must not reach the heap's free. The candidate is zeroed, so its magic is
    // 0 and free has to leave this pointer alone.
    uint8_t not_heap[4];
    stray.timers = reinterpret_cast<Tk2Timer *>(not_heap);
    // A value other than zero, so that the 0 found afterwards shows the record was cleared and not
    // just left as it was.
    stray.id1 = 5;
    tk2_v1_game_load_runtime_session_candidate_free(&stray);
    EXPECT_EQ(stray.timers, nullptr);
    EXPECT_EQ(stray.id1, 0u);
}

TEST(Tk2GameLoadCandidate, SwitchingTheCurrentMap) {
    {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f->map_context.width = 99;  // untouched by a switch that does nothing
        // Map 0 is already current, so the call succeeds at once and leaves the false width 99 in
        // place.
        EXPECT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), 0, 0), 1);
        EXPECT_EQ(f->map_context.width, 99);
        // The layout has two maps, so 2 is the first index past the end; -1 is refused as well.
        EXPECT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), 2, 0), 0);
        EXPECT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), -1, 1), 0);
        // A real switch rebuilds the context, and the width goes from 99 back to the map's 6. With
        // nothing pending, the party keeps its x of 1 and no transition is marked.
        ASSERT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), 1, 0), 1);
        EXPECT_EQ(f->current_map, 1);
        EXPECT_EQ(f->party_state.map, 1);
        EXPECT_EQ(f->map_context.width, 6);
        EXPECT_EQ(f->placement.transition, 0);
        EXPECT_EQ(f->placement.x, 1);
    }
    // A pending transition is taken or refused by its last field alone: the two cases differ in
    // nothing else.
    struct Case {
        int allowed;
        int answer;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case &k : cases) {
        Fixture f;
        // The 5, 4 and 2 are the x, y and facing that the placement must show once the switch to
        // map 1 is made.
        f->pending = {1, 1, 5, 4, 2, k.allowed};
        // Taken after pending is set, so the comparison covers only what the refused switch does.
        const State before(f.c);
        EXPECT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), 1, 0), k.answer);
        if (!k.answer) {
            EXPECT_TRUE(State(f.c) == before);
            continue;
        }
        EXPECT_EQ(f->placement.map, 1);
        EXPECT_EQ(f->placement.x, 5);
        EXPECT_EQ(f->placement.y, 4);
        EXPECT_EQ(f->placement.facing, 2);
        EXPECT_EQ(f->placement.transition, 1);
    }
}

TEST(Tk2GameLoadCandidate, ChainChecks) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    int found = 0, actuator = 0;
    // The square holds an actuator and the guarded creature. One walk therefore finds the record
    // asked for and also reports the actuator.
    EXPECT_EQ(tk2_v1_game_load_record_chain_mirrors_complete(&f->pool, &f->dungeon, 1, 4, 4,
                                                             f.layout.guarded, &found, &actuator),
              1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(actuator, 1);
    // The end mark 0xFFFE is an empty chain and counts as bounded, while 0xFFFF is not the start
    // of a chain.
    EXPECT_EQ(tk2_v1_game_load_record_chain_is_bounded(&f->pool, 0xFFFE, -1, &found), 1);
    EXPECT_EQ(tk2_v1_game_load_record_chain_is_bounded(&f->pool, 0xFFFF, -1, &found), 0);
    // A record pointing at itself in the pool: unbounded, and no longer the image's chain.
    uint8_t *r = tk2_v1_record_pool_address_mut(&f->pool, f.layout.item);
    ASSERT_NE(r, nullptr);
    // Writes the record's own link as its next link, in the pool only. The image keeps the old
    // link, so the two copies now disagree as well.
    tk2_v1_record_pool_write_word(&f->pool, r, f.layout.item);
    // A plain walk would go round this record for ever. The answer 0 shows that the check gives up
    // on a loop.
    EXPECT_EQ(tk2_v1_game_load_record_chain_is_bounded(&f->pool, f.layout.item, -1, &found), 0);
    EXPECT_EQ(tk2_v1_game_load_record_chain_mirrors_complete(&f->pool, &f->dungeon, 0, 4, 4, -1,
                                                             &found, &actuator),
              0);
}

TEST(Tk2GameLoadCandidate, MovingARecord) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    // The cases share one fixture, which works because each refusal must leave the candidate as it
    // was. The map is 6 wide, so x = 6 is the first column outside it.
    struct Refusal {
        const char *what;
        uint16_t link;
        int fx, fy, tx, ty;
    } refusals[] = {
        {"onto its own square", f.layout.item, 4, 4, 4, 4},
        {"from a square that does not hold it", f.layout.item, 3, 3, 4, 4},
        {"onto a square without records", f.layout.item, 4, 4, 2, 2},
        {"outside the map", f.layout.item, 4, 4, 6, 1},
        {"the end mark", 0xFFFE, 4, 4, 3, 3},
    };
    for (const Refusal &k : refusals) {
        const State before(f.c);
        Tk2CandidateMoveResult r{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_move_record_to(f.c.get(), k.link, k.fx,
                                                                            k.fy, k.tx, k.ty, &r),
                  0)
            << k.what;
        EXPECT_TRUE(State(f.c) == before) << k.what;
    }
    Tk2CandidateMoveResult r{};
    // The walker already stands at (3, 3). The item joins behind it, so the head of the chain is
    // still the walker.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_move_record_to(f.c.get(), f.layout.item, 4,
                                                                        4, 3, 3, &r),
              1);
    EXPECT_EQ(r.target_head_after, f.layout.walker);
    EXPECT_NE(r.check, 0u);
    EXPECT_TRUE(chains_sound(f.c.get()));
    int found = 0;
    // Starts from the first thing the image gives for (3, 3) and walks the links in the pool.
    // Finding the item this way shows that both copies lead to it.
    EXPECT_EQ(
        tk2_v1_game_load_record_chain_is_bounded(
            &f->pool, tk2_v1_dungeon_get_first_thing(&f->dungeon, 0, 3, 3), f.layout.item, &found),
        1);
    EXPECT_EQ(found, 1);
}

TEST(Tk2GameLoadCandidate, Census) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    Tk2CandidateCensusResult r{};
    // An empty square is a valid census with nothing walked. Its check is a fixed value, so a
    // change in how the check is worked out shows here even with no records.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_census_moverec_square(f.c.get(), 2, 2, &r),
              1);
    EXPECT_EQ(r.check, 0x7AAEA2E1u);
    EXPECT_EQ(r.walked, 0);
    for (uint16_t n : r.per_database) EXPECT_EQ(n, 0);
    // Puts the item beside the walker, so the next census counts one record of database 4 and one
    // of database 5, two walked in all. No result is wanted from the move, and it accepts a null
    // pointer for it.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_move_record_to(f.c.get(), f.layout.item, 4,
                                                                        4, 3, 3, nullptr),
              1);
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_census_moverec_square(f.c.get(), 3, 3, &r),
              1);
    EXPECT_EQ(r.walked, 2);
    EXPECT_EQ(r.per_database[4], 1);
    EXPECT_EQ(r.per_database[5], 1);
    // x = 6 is off the map. The call fails but still fills the result, with bad_square telling
    // why.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_census_moverec_square(f.c.get(), 6, 0, &r),
              0);
    EXPECT_EQ(r.bad_square, 1);
    // The square (0, 0) lies on the map, so what is refused is the missing result. Unlike the
    // move, the census needs one.
    EXPECT_EQ(
        tk2_v1_game_load_runtime_session_candidate_census_moverec_square(f.c.get(), 0, 0, nullptr),
        0);
}

// Waking a creature gives it a slot and a think timer due next tick; waking
// it again re-points that timer, which then keeps its place in heap order.
TEST(Tk2GameLoadCandidate, ActivateAndDetach) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    Tk2CandidateActivateResult a{};
    // Works on map 0, which is current in a new fixture, and wakes the creature that stands at (3,
    // 3) there.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
                  f.c.get(), f.layout.walker, 3, 3, &a),
              1);
    EXPECT_EQ(a.activated, 1);
    EXPECT_EQ(a.timer_type, 33);
    EXPECT_EQ(a.due, 1001u);
    // The waking must show in the record too: byte 5 held 0xFF and now names the slot, and bit 2
    // of byte 15, clear in the layout, is set.
    const uint8_t *rec = f.c.record(f.layout.walker);
    EXPECT_EQ(rec[5], a.slot);
    EXPECT_EQ(rec[15] & 4, 4);
    EXPECT_EQ(f->caii_slots.slots[a.slot].command, 17);
    // Push the think timer late behind others, then re-point it to now.
    f->timers[a.timer].due_map = 5000;
    // The due time was written straight into the timer, so the heap has to be put in order by hand
    // before anything else is queued.
    tk2_v1_timer_reheapify(&f->queue, a.timer);
    // Five timers due before 5000, so the think timer no longer stands at the root.
    for (uint32_t t : {1500u, 2000u, 2500u, 3000u, 3500u}) f.c.queue_timer(7, t, 0, 1, 1, 0);
    // Earlier than 1500, the first of the queued timers. A timer re-pointed to this moment has to
    // rise past the others.
    f->queue.now = 1200;
    Tk2CandidateActivateResult again{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
                  f.c.get(), f.layout.walker, 3, 3, &again),
              1);
    // The same timer index comes back, so no second timer was made. If the due time had changed
    // without a re-sort, the timer due at 1500 would still be at the root.
    EXPECT_EQ(again.repointed, 1);
    EXPECT_EQ(again.timer, a.timer);
    EXPECT_TRUE(heap_in_order(f->queue));
    EXPECT_EQ(f->heap[0], a.timer);

    Tk2CandidateDetachResult d{};
    // Removes the think timer and sets the slot's ticket to 0xFFFF, the mark for no timer. The
    // five timers of type 7 stay queued.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(f.c.get(),
                                                                           f.layout.walker, &d),
              1);
    EXPECT_EQ(d.timer, a.timer);
    EXPECT_EQ(f->caii_slots.slots[a.slot].ticket, 0xFFFF);
    EXPECT_EQ(f->queue.count, 5);
    // A creature whose timer is already gone is refused, and so is a record that is not a
    // creature. Neither call may change anything.
    const State before(f.c);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(f.c.get(),
                                                                           f.layout.walker, &d),
              0);
    EXPECT_EQ(
        tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(f.c.get(), f.layout.item, &d),
        0);
    EXPECT_TRUE(State(f.c) == before);
}

TEST(Tk2GameLoadCandidate, MoveRecordTimerRefusals) {
    // link is a function because the links are known only once a fixture's layout is built. The
    // wake fields say where the creature stands, and map, x and y where the timer sends it. The
    // link 0xFFFF stands for the party.
    struct Case {
        const char *what;
        uint16_t (*link)(const Layout &);
        int wake_map, wake_x, wake_y;  // map -1: left without a slot
        int map, x, y;
    } cases[] = {
        {"a creature without a slot", [](const Layout &l) { return l.walker; }, -1, 0, 0, 0, 4, 4},
        {"a creature on another map on an actuator square",
         [](const Layout &l) { return l.guarded; }, 1, 4, 4, 0, 2, 2},
        {"the party onto a square with records", [](const Layout &) { return (uint16_t)0xFFFF; },
         -1, 0, 0, 0, 4, 4},
        {"the party on another map", [](const Layout &) { return (uint16_t)0xFFFF; }, -1, 0, 0, 1,
         1, 1},
        {"a creature already on the target", [](const Layout &l) { return l.walker; }, 0, 3, 3, 0,
         3, 3},
        {"a creature onto another creature", [](const Layout &l) { return l.far_walker; }, 1, 2, 2,
         0, 3, 3},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        const uint16_t link = k.link(f.layout);
        if (k.wake_map >= 0) {
            ASSERT_TRUE(f.wake(link, k.wake_map, k.wake_x, k.wake_y)) << k.what;
        }
        // Due at 1000, the very time passed to the step, so none of the refusals can be for a
        // timer that is not yet due.
        f.c.queue_timer(60, 1000, k.map, k.x, k.y, link);
        // Counted with the new timer in the queue. A refused step must leave it there and not
        // consume it.
        const int queued = f->queue.count;
        const State before(f.c);
        Tk2CandidateMoveTimerResult r{};
        EXPECT_EQ(
            tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(f.c.get(), 1000, &r),
            0)
            << k.what;
        EXPECT_EQ(f->queue.count, queued) << k.what;
        EXPECT_TRUE(State(f.c) == before) << k.what;
    }
}

TEST(Tk2GameLoadCandidate, MoveRecordTimerMoves) {
    {  // The party steps to an empty square.
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        // The link 0xFFFF moves the party, here one step from (1, 1) to (2, 1).
        f.c.queue_timer(61, 1000, 0, 2, 1, 0xFFFF);
        Tk2CandidateMoveTimerResult r{};
        ASSERT_EQ(
            tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(f.c.get(), 1000, &r),
            1);
        // The party's position is held in two places, and both must follow the step.
        EXPECT_EQ(f->party_x, 2);
        EXPECT_EQ(f->placement.x, 2);
        EXPECT_EQ(r.party_or_sound_dropped, 1);
        EXPECT_EQ(f->queue.count, 0);
    }
    // found_map is where the step had to look for the creature: 1 when it stood on map 1, and -2
    // when it was already on the timer's own map.
    struct Case {
        const char *what;
        uint16_t (*link)(const Layout &);
        int from_map, fx, fy, tx, ty;
        int found_map;
    } cases[] = {
        // Onto the item's square: the move needs a target that has records.
        {"on its own map", [](const Layout &l) { return l.walker; }, 0, 3, 3, 4, 4, -2},
        {"from another map", [](const Layout &l) { return l.far_walker; }, 1, 2, 2, 4, 4, 1},
        // Its x and y on map 1 equal the target's on map 0: it still moves.
        {"from the same x and y on another map", [](const Layout &l) { return l.twin; }, 1, 3, 3, 3,
         3, 1},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        const uint16_t link = k.link(f.layout);
        // The target is map 0's (3, 3), where the walker stands, and a creature may not move onto
        // another. The walker is moved while map 0 is current, since the move takes no map.
        if (link == f.layout.twin) {
            // The map 0 creature leaves (3, 3) first.
            ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_move_record_to(
                          f.c.get(), f.layout.walker, 3, 3, 4, 4, nullptr),
                      1);
        }
        ASSERT_TRUE(f.wake(link, k.from_map, k.fx, k.fy)) << k.what;
        // The step starts from another current map and leaves the timer's.
        ASSERT_EQ(tk2_v1_game_load_runtime_candidate_change_current_map(f.c.get(), 1, 0), 1);
        // The timer names map 0 while map 1 is current, so the step has to change maps by itself.
        f.c.queue_timer(61, 1000, 0, k.tx, k.ty, link);
        Tk2CandidateMoveTimerResult r{};
        ASSERT_EQ(
            tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(f.c.get(), 1000, &r),
            1)
            << k.what;
        EXPECT_EQ(r.found_map, k.found_map) << k.what;
        EXPECT_EQ(r.sound_queued, 1) << k.what;
        EXPECT_EQ(f->current_map, 0) << k.what;
        int found = 0, actuator = 0;
        // The creature must now be in the target's chain on map 0, with the pool and the image in
        // agreement.
        EXPECT_EQ(tk2_v1_game_load_record_chain_mirrors_complete(&f->pool, &f->dungeon, 0, k.tx,
                                                                 k.ty, link, &found, &actuator),
                  1)
            << k.what;
        EXPECT_EQ(found, 1) << k.what;
        EXPECT_TRUE(chains_sound(f.c.get())) << k.what;
        // The think timer has to follow its creature. Byte 5 of the record gives the slot, the
        // slot's ticket gives the timer, and the timer's word_a holds x in the low byte and y in
        // the high one: 4 | 4 << 8 = 1028 for (4, 4).
        const Tk2CaiiSlot &slot = f->caii_slots.slots[f.c.record(link)[5]];
        EXPECT_EQ(f->timers[slot.ticket].word_a, k.tx | k.ty << 8) << k.what;
        EXPECT_TRUE(heap_in_order(f->queue)) << k.what;
    }
}

// Moves onto stairs or a blocking tile are classed from the tiles alone;
// onto a creature by where it stands in its square as the party sees it;
// elsewhere by a creature near enough to the target. Map 0's creature at
// (3, 3) stands at the north edge of its square (sub-position 2).
TEST(Tk2GameLoadCandidate, ClassifyMove) {
    // nearest uses 1 as a mark for the creature at (3, 3), whose link is known only when the
    // fixture exists; 0xFFFF means that no creature was named.
    struct Case {
        const char *what;
        int kind, fx, fy, tx, ty;
        bool awake, aloof;  // aloof: AI flags bit 15
        int party_facing;
        int answer, move_class;
        uint16_t nearest;  // 1: the creature at (3, 3)
    } cases[] = {
        {"kind 2 from the stairs", 2, 5, 0, 4, 0, true, false, 0, 1, 1, 0xFFFF},
        {"another kind from the stairs, nobody near", 1, 5, 0, 4, 0, true, false, 0, 1, 6,
         0xFFFF},
        {"onto the stairs", 1, 4, 0, 5, 0, true, false, 0, 1, 2, 0xFFFF},
        {"onto a wall", 1, 1, 5, 0, 5, true, false, 0, 1, 3, 0xFFFF},
        {"onto a creature seen in line", 1, 3, 2, 3, 3, true, false, 0, 1, 4, 0xFFFF},
        {"onto a creature seen off the middle", 1, 3, 2, 3, 3, true, false, 1, 1, 5, 0xFFFF},
        {"next to a creature at the edge", 1, 2, 2, 3, 2, true, false, 0, 1, 5, 1},
        {"onto a creature that does not count", 1, 3, 2, 3, 3, true, true, 0, 1, 6, 1},
        {"near a creature that cannot be placed", 1, 2, 2, 3, 2, false, false, 0, 0, 0, 0xFFFF},
        {"outside the map", 1, 1, 1, 6, 1, true, false, 0, 0, 0, 0xFFFF},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        // The one case left asleep has no slot, so the creature's place in its square cannot be
        // told and the call answers 0.
        if (k.awake) ASSERT_TRUE(f.wake(f.layout.walker, 0, 3, 3)) << k.what;
        uint8_t *row = f->ai_source.rows[23].bytes;
        // Bit 15 of the flags is the top bit of byte 1. It is cleared as well as set, so each case
        // decides it whatever the row held. With it set the move is class 6, as if nobody were
        // near, though nearest still names the creature.
        row[1] = (uint8_t)(k.aloof ? row[1] | 0x80 : row[1] & 0x7F);
        row[35] = 2;  // size class: reaches the edge of the next square
        // The same creature and the same move give class 4 with the party facing 0 and class 5
        // with it facing 1.
        f->party_facing = (uint8_t)k.party_facing;
        Tk2CandidateClassifyResult r{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_classify_move(f.c.get(), k.kind, k.fx,
                                                                           k.fy, k.tx, k.ty, &r),
                  k.answer)
            << k.what;
        EXPECT_EQ(r.move_class, k.move_class) << k.what;
        EXPECT_EQ(r.nearest, k.nearest == 1 ? f.layout.walker : k.nearest) << k.what;
    }
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    ASSERT_TRUE(f.wake(f.layout.walker, 0, 3, 3));
    f->ai_source.rows[23].bytes[35] = 2;
    // x and y go in as the square asked about and come out as the square of the creature found.
    // Finding nobody is still answer 1, with x and y unchanged. The facing 255 is accepted, but 4,
    // one past the four facings, is not.
    struct Query {
        int x, y, facing;
        int answer, found_x, found_y;
        bool found;
    } queries[] = {
        {3, 3, 255, 1, 3, 3, true},  // its own square
        {3, 2, 255, 1, 3, 3, true},  // one step south
        {2, 2, 255, 1, 2, 2, false},
        {3, 3, 4, 0, 3, 3, false},
    };
    for (const Query &q : queries) {
        int x = q.x, y = q.y;
        // Starts at 0, so the 0xFFFF expected when nobody is found has to be written by the call,
        // on a refusal too.
        uint16_t link = 0;
        Tk2CandidateNearestResult n{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(
                      f.c.get(), &x, &y, q.facing, &link, &n),
                  q.answer)
            << q.x << " " << q.y;
        EXPECT_EQ(link, q.found ? f.layout.walker : 0xFFFF) << q.x << " " << q.y;
        EXPECT_EQ(x, q.found_x) << q.x << " " << q.y;
        EXPECT_EQ(y, q.found_y) << q.x << " " << q.y;
    }
}

// A think timer is consumed and names the creature on its square; nothing
// acts. A timer of another type first, or one not yet due, stays queued.
TEST(Tk2GameLoadCandidate, ThinkTimers) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    ASSERT_TRUE(f.wake(f.layout.far_walker, 1, 2, 2));  // think timer at 1001 on map 1
    const State before(f.c);
    Tk2CandidateThinkResult r{};
    // One tick too early. not_due sets this refusal apart from the others, and the timer stays
    // queued.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(f.c.get(), 1000, &r),
              0);
    EXPECT_EQ(r.not_due, 1);
    EXPECT_TRUE(State(f.c) == before);
    // It has the same tick as the think timer but is ordered ahead of it, as the removal below
    // confirms.
    f.c.queue_timer(60, 1001, 0, 2, 2, 0xFFFF);  // due first, of another type
    const State with_other(f.c);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(f.c.get(), 1001, &r),
              0);
    EXPECT_TRUE(State(f.c) == with_other);
    // Taking the other timer off by hand brings the think timer to the front, and the same call at
    // the same time now succeeds.
    Tk2Timer other;
    ASSERT_EQ(tk2_v1_timer_get_and_delete_next(&f->queue, &other), 1);
    ASSERT_EQ(other.type, 60);
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(f.c.get(), 1001, &r),
              1);
    EXPECT_EQ(r.creature, f.layout.far_walker);
    EXPECT_EQ(r.with_creature, 1);
    EXPECT_EQ(r.handler_called, 0);
    // wake() put map 0 back, so consuming a timer of map 1 changes the current map and leaves it
    // changed.
    EXPECT_EQ(r.map_changed, 1);
    EXPECT_EQ(f->current_map, 1);
    EXPECT_EQ(f->queue.count, 0);
    EXPECT_NE(r.check, 0u);

    // For 51, 53 and 55 the multiplier is 2 to the power of the kind less 48, so 53 gives 32. Kind
    // 30 gives 1, and 56 and 0 give 0.
    struct Kind {
        int kind, multiplier;
    } kinds[] = {{30, 1}, {51, 8}, {53, 32}, {55, 128}, {56, 0}, {0, 0}};
    for (const Kind &k : kinds)
        EXPECT_EQ(tk2_v1_game_load_owner_tick_multiplier(k.kind), k.multiplier) << k.kind;
}

// A tick generator fires its actuate timer and runs again multiplier x data
// ticks after its previous due tick, or stops.
TEST(Tk2GameLoadCandidate, TickGenerators) {
    // The layout's generator has kind 53, multiplier 32, and data 10, so it runs every 320 ticks.
    // Its timer is due at 900 and handled at 1000, and the next is due at 1220, counted from 900
    // and not from 1000. In byte4, 0x04 is enabled and bits 3 and 4 give the effect; bit 0 is
    // cleared when the generator stops.
    struct Case {
        const char *what;
        uint8_t byte4;
        uint16_t payload;  // expected multiplier, phase in bit 8
        int answer, fired, action, stopped;
        uint32_t next_due;
        uint16_t next_payload;
        uint8_t byte4_after;
    } cases[] = {
        {"enabled, effect set", 0x04, 32, 1, 1, 0, 0, 900 + 320, 32, 0x04},
        {"enabled, effect toggle", 0x14, 32, 1, 1, 2, 0, 900 + 320, 32, 0x14},
        {"disabled, effect set: stops", 0x01, 32, 1, 0, 0, 1, 0, 0, 0x00},
        {"hold in phase 0 while disabled", 0x19, 32, 1, 1, 0, 0, 900 + 320, 0x120, 0x19},
        {"hold in phase 1 while disabled: stops", 0x19, 0x120, 1, 1, 1, 1, 0, 0, 0x18},
        {"another multiplier expected", 0x05, 16, 0, 0, 0, 0, 0, 0, 0x05},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        const uint16_t g = f.layout.generator;
        int db, index, size;
        uint8_t *rec = tk2_v1_dungeon_get_thing_record(&f->dungeon, g, &db, &index, &size);
        ASSERT_NE(rec, nullptr);
        // Byte 4 is written to the image and to the pool alike, since the two copies of a record
        // must agree.
        rec[4] = k.byte4;
        tk2_v1_record_pool_address_mut(&f->pool, g)[4] = k.byte4;
        // The generator's link is split into its low and high byte and passed as x and y, so
        // together they hold the link again. The payload is the multiplier the timer expects: 16
        // against the generator's 32 is refused.
        f.c.queue_timer(86, 900, 0, g & 0xFF, g >> 8, k.payload);
        const State before(f.c);
        Tk2CandidateTickResult r{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(f.c.get(),
                                                                                          1000, &r),
                  k.answer)
            << k.what;
        EXPECT_EQ(rec[4], k.byte4_after) << k.what;
        if (!k.answer) {
            EXPECT_TRUE(State(f.c) == before) << k.what;
            continue;
        }
        EXPECT_EQ(r.fired, k.fired) << k.what;
        EXPECT_EQ(r.stopped, k.stopped) << k.what;
        // One timer for a firing and one for the next run: two, one or none are left.
        EXPECT_EQ(f->queue.count, k.fired + !k.stopped) << k.what;
        Tk2Timer t;
        // Empties the queue and tells the two by type. Type 4 is the actuation, due now, with the
        // target (1, 4) in word_a and the action above side 1 in word_b. The other is the
        // generator's own next run.
        while (tk2_v1_timer_get_and_delete_next(&f->queue, &t)) {
            if (t.type == 4) {
                EXPECT_EQ(tk2_timer_tick(t), 1000u) << k.what;
                EXPECT_EQ(t.word_a, 1 | 4 << 8) << k.what;
                EXPECT_EQ(t.word_b, k.action << 8 | 1) << k.what;
            } else {
                EXPECT_EQ(t.type, 86) << k.what;
                EXPECT_EQ(tk2_timer_tick(t), k.next_due) << k.what;
                EXPECT_EQ(t.word_b, k.next_payload) << k.what;
            }
        }
    }
}

// The synthetic edition's dungeon as a candidate: every square's chain reads
// the same in the pool and the image (the edition's deliberately unresolved
// roots read as empty squares), and a census walks every square of the
// start map.
TEST(Tk2GameLoadCandidate, SyntheticEdition) {
    const auto &files = gktest::tk2_edition_files();
    Tk2TestCandidate c(files.dos_dungeon, files.dos_graphics, 0, files.places.start_x,
                       files.places.start_y, files.places.start_facing);
    ASSERT_TRUE(c.ok);
    int unresolved = 0;
    for (int m = 0; m < c->dungeon.map_count; ++m)
        for (int x = 0; x < c->dungeon.width[m]; ++x)
            for (int y = 0; y < c->dungeon.height[m]; ++y) {
                int found = 0, actuator = 0;
                if (tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &c->dungeon, m, x, y,
                                                                   -1, &found, &actuator))
                    continue;
                // A square whose chain fails is tolerated only if its first thing does not resolve
                // in the pool; anything else is reported with its map and square.
                const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, m, x, y);
                EXPECT_EQ(tk2_v1_record_pool_address(&c->pool, first), nullptr)
                    << m << " " << x << " " << y;
                ++unresolved;
            }
    // Roots that do not resolve read as empty squares, so no square should have come this far.
    EXPECT_EQ(unresolved, 0);
    // The census works on the current map, here map 0, so the loop takes its bounds from that map.
    for (int x = 0; x < c->dungeon.width[0]; ++x)
        for (int y = 0; y < c->dungeon.height[0]; ++y) {
            Tk2CandidateCensusResult r{};
            EXPECT_EQ(
                tk2_v1_game_load_runtime_session_candidate_census_moverec_square(c.get(), x, y, &r),
                1);
        }
}

TEST(Tk2GameLoadCandidate, FromANewGameWithOneChampion) {
    gktest::Tk2NewGameHall h(3);
    ASSERT_TRUE(h.ok) << "step " << h.failed;
    auto c = std::make_unique<Tk2GameLoadCandidate>();
    // A world without a champion is refused, and the zeroed candidate gets no magic, so it stays
    // unmarked.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_init(c.get(), h.w.get()), 0)
        << "no champion chosen yet";
    EXPECT_EQ(c->magic, 0u);
    const Tk2ChampionSelection first = h.choice(0);
    ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(h.w.get(), &first), 1);
    // Read before the build, to be compared with the candidate now and with the world again after
    // the second build.
    const uint32_t world_seed = h.w->seed;
    const uint16_t world_timers = h.w->queue.count;
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init(c.get(), h.w.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_is_valid(c.get()), 1);
    EXPECT_EQ(c->id2, world_seed);
    EXPECT_NE(c->id3, 0u);
    EXPECT_EQ(c->party_state.champion_count, 1);
    EXPECT_EQ(c->party_state.leader, 0);
    EXPECT_EQ(c->current_map, h.w->current_map);
    EXPECT_EQ(c->queue.count, world_timers);
    EXPECT_NE(c->timers, h.w->timers) << "its own timers";
    EXPECT_EQ(c->weather_on, 1);
    EXPECT_EQ(c->pool.pools[14].count, (uint32_t)h.w->pool_capacity[14])
        << "the missile database grown to its capacity";
    const Tk2RecordPool &missiles = c->pool.pools[14];
    // A first word of 0xFFFF marks a free record. The last one lies in the part added when the
    // database grew to its capacity.
    const uint8_t *last = missiles.records + (missiles.count - 1) * missiles.record_size;
    EXPECT_EQ(last[0], 0xFF);
    EXPECT_EQ(last[1], 0xFF);
    EXPECT_EQ(std::memcmp(c->party_state.champions[0].bytes, &h.w->party.champions[0], 263), 0);
    // Building reads the world only: a second candidate is the same.
    auto again = std::make_unique<Tk2GameLoadCandidate>();
    // An equal id3 shows that the check value comes from the world's contents and not from
    // addresses or from the order of builds.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init(again.get(), h.w.get()), 1);
    EXPECT_EQ(again->id3, c->id3);
    EXPECT_EQ(h.w->seed, world_seed);
    EXPECT_EQ(h.w->queue.count, world_timers);
    // Without the weather its terms stay out of the check value.
    h.w->weather_on = 0;
    // Builds over a candidate that is already in use; a successful build replaces it.
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init(again.get(), h.w.get()), 1);
    EXPECT_EQ(again->weather_on, 0);
    EXPECT_NE(again->id3, c->id3);
    h.w->weather_on = 1;
    // A weather pattern that is not the map's zone's refuses the candidate.
    const Tk2WeatherPattern pattern = h.w->weather;
    // One more than the pattern the world came with. The saved copy puts it back after the
    // refusal.
    h.w->weather.pattern = (uint16_t)(pattern.pattern + 1);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_init(again.get(), h.w.get()), 0);
    EXPECT_EQ(again->weather_on, 0) << "the refused build left the earlier candidate";
    h.w->weather = pattern;
    tk2_v1_game_load_runtime_session_candidate_free(again.get());
    tk2_v1_game_load_runtime_session_candidate_free(c.get());
}

TEST(Tk2GameLoadCandidate, DynamicPoolsGrowToTheirCapacity) {
    struct Case {
        const char *name;
        int missiles, clouds, missile_capacity, cloud_capacity, extension;
        int answer;
    } cases[] = {
        {"both grown", 2, 1, 5, 4, 0, 1},
        {"already at capacity", 5, 4, 5, 4, 0, 1},
        {"more records than room", 6, 1, 5, 4, 0, 0},
        {"no room for clouds", 2, 0, 5, 0, 0, 0},
        {"an extension block", 2, 1, 5, 4, 1, 0},
    };
    for (const Case &k : cases) {
        Tk2RecordPoolSet set{};
        // The missiles are database 14 and the clouds 15, which is why index i below goes with
        // pool 14 + i.
        const int counts[2] = {k.missiles, k.clouds};
        for (int i = 0; i < 2; ++i) {
            Tk2RecordPool &p = set.pools[14 + i];
            p.record_size = (uint32_t)s_tk2_db_record_size[14 + i];
            p.count = (uint32_t)counts[i];
            // Taken from the heap because the set is freed at the end of each case. At least one
            // record is asked for, even with a count of 0, so that the pointer can be told apart
            // from a failed allocation.
            p.records = (uint8_t *)std::calloc(counts[i] ? counts[i] : 1, p.record_size);
            // Byte 2 numbers the records from 1. The first word stays 0, so they do not look free,
            // and the number shows later whether growing kept them in place.
            for (int r = 0; r < counts[i]; ++r) p.records[r * p.record_size + 2] = (uint8_t)(r + 1);
        }
        if (k.extension) {
            set.pools[14].extension_count = 1;
            set.pools[14].extension = (uint8_t *)std::calloc(1, set.pools[14].record_size);
        }
        int16_t caps[16] = {};
        caps[14] = (int16_t)k.missile_capacity;
        caps[15] = (int16_t)k.cloud_capacity;
        // On a refusal this very pointer must still be in the pool. In the case with no room for
        // clouds, that shows the missiles were not grown before the clouds were refused.
        const uint8_t *before = set.pools[14].records;
        EXPECT_EQ(tk2_v1_game_load_runtime_candidate_materialize_dynamic_pools(&set, caps), k.answer)
            << k.name;
        if (k.answer) {
            const Tk2RecordPool &p = set.pools[14];
            EXPECT_EQ(p.count, (uint32_t)k.missile_capacity) << k.name;
            for (int r = 0; r < (int)p.count; ++r) {
                const uint8_t *rec = p.records + r * p.record_size;
                // With 2 missiles and a capacity of 5, records 0 and 1 keep their numbers and
                // records 2 to 4 must be marked free.
                if (r < k.missiles) {
                    EXPECT_EQ(rec[2], r + 1) << k.name << " keeps record " << r;
                } else {
                    EXPECT_EQ(rec[0] << 8 | rec[1], 0xFFFF) << k.name << " frees record " << r;
                }
            }
        } else {
            EXPECT_EQ(set.pools[14].records, before) << k.name << ": unchanged";
            EXPECT_EQ(set.pools[14].count, (uint32_t)k.missiles) << k.name;
        }
        tk2_v1_record_pool_set_free(&set);
    }
}
