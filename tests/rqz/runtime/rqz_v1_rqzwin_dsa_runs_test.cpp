// Dungeon scripts in the running game: saved timers that fall due at a DSA
// actuator run its program inside the tick, the filters the game asks, and
// the scratch-copy run whose effects reach the live game only after its
// checks pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/runtime/rqz_v1_dsa_creature_edits.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/rqzwin_save_writer.h"

namespace {

using namespace gktest::dsa;
using gktest::DsaCell;

// Deleter for a runtime that World takes from calloc. The cleanup call has to come before the
// free, because it works on the struct and the struct's memory is gone afterwards. Plain delete
// would not match calloc, which is why the unique_ptr needs this type.
struct RuntimeFree {
    void operator()(RqzV1Runtime *r) const {
        rqz_v1_runtime_cleanup(r);
        std::free(r);
    }
};
using RuntimePtr = std::unique_ptr<RqzV1Runtime, RuntimeFree>;

// The index among the imported programs and the index within the level differ here, and the level
// map set in World's constructor is the one link between them: local 5 of level 0 leads to program
// 3. Code that mixed up the two indexes would look at another entry and the binding tests would
// fail.
constexpr int kDsa = 3;     // the DSA's index among the imported programs
constexpr int kLocal = 5;   // its index within level 0
constexpr int kX = 2, kY = 2;  // the actuator's square
// Location codes hold y in bits 0 to 4 and x from bit 5. The codes built further down put the
// level from bit 10 and a cell, position or direction from bit 16. For (2, 2) on level 0 the value
// is 2 | 64 = 66.
constexpr uint32_t kOn = (uint32_t)kY | kX << 5;  // its location code

// One dungeon-pool page holding one keyed record whose payload is `where`.
std::vector<uint8_t> pool_page(uint32_t key, uint32_t where) {
    // The page is 64 little-endian words, and put32 takes word numbers, not byte offsets.
    std::vector<uint8_t> page(256, 0);
    auto put32 = [&](int word, uint32_t v) { gk_put_le32(page.data() + 4 * word, v); };
    put32(0, 4u << 16);
    put32(3, key);
    put32(4, where);
    // The 32-bit product wraps and the shift keeps its top 5 bits, a number from 0 to 31, so the
    // entry lands in words 32 to 63, the second half of the page. A key written without this entry
    // would sit in the page with nothing in that half leading to it.
    put32(32 + (int)((key * 0xBB40E62Du) >> 27), 2);
    return page;
}

// A complete small game for one test: a two-level dungeon with one DSA actuator, the imported
// programs, a party of two and an empty live timer pool. Tests reach the runtime through
// operator-> and get(), queue work with add_timer, advance with tick_to and compare whole states
// with image(). The public ids name things in the built dungeon, so they are valid only for the
// World they were read from.
struct World {
    RuntimePtr rt{static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)))};
    uint16_t sensor = 0, text = 0, fake_wall_x = 4, group = 0, missile = 0;
    // With `objects`: on (1, 6) a weapon in cell 0, a junk, a sensor and a
    // weapon in cell 1 and a potion in cell 2; on (6, 1) a junk in cell 3;
    // on (1, 1) a type-2 then a type-0 sensor; on (1, 2) a type-0 then a
    // type-6 sensor. Ids carry their cell bits.
    uint16_t weapon0 = 0, junk1 = 0, sensor1 = 0, weapon1 = 0, potion2 = 0, far_junk = 0;
    uint16_t plain_sensor = 0, generator_fallback = 0, generator_first = 0, generator = 0;

    // `filter_key`: a dungeon filter record (0x3000000 + kind) naming the
    // actuator's square.
    explicit World(const std::vector<DsaCell> &cells, uint32_t mode = 0, int state = 0, uint32_t filter_key = 0,
                   bool objects = false) {
        // The runtime was zero-filled by calloc before this call, so fields that neither the init
        // call nor the code below sets are zero.
        rqz_v1_runtime_init(rt.get(), nullptr);
        gktest::DungeonBuilder b;
        b.add_map(8, 8);
        b.add_map(4, 4, 1);
        // Squares 1 to 6 in both directions become open corridor on the 8 by 8 level 0, while the
        // border is left as add_map made it. Level 1 below is opened completely, which lets the
        // teleport test land on its square (2, 1).
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) b.set_square(0, x, y, 1);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) b.set_square(1, x, y, 1);
        // This has to follow the loop, which would otherwise overwrite the square at (4, 1) with a
        // corridor. Element 6 is the fake wall that the cell-information and square-writing tests
        // use.
        b.set_square(0, fake_wall_x, 1, 6);
        text = b.add_text("THE GATE OPENS");
        // Three creatures in cells 0, 1 and 2 at (5, 5).
        group = b.place(b.add_group({.creature_type = 9,
                                     .cells = 0 | 1 << 2 | 2 << 4,
                                     .health = {10, 11, 12, 0},
                                     .count_field = 2}),
                        0, 5, 5);
        // The low five bits of the data are the index within the level and the state sits above
        // them: state 1 gives 5 | 32 = 37. In the stored record the data starts at bit 7 of the
        // word at bytes 2 and 3, so the state ends up in the high nibble of byte 3, where later
        // tests read it.
        sensor = b.place(b.add_sensor({.type = 47, .data = kLocal | state << 5}), 0, kX, kY, 1);
        // The payload is the actuator's location with cell 1 from bit 16, 66 + 65536 = 65602,
        // matching the cell the sensor was placed in. With a key of 0 the page is left out and the
        // dungeon names no filter.
        if (filter_key) b.add_raw(11, pool_page(filter_key, kOn | 1u << 16));
        b.add_raw(3, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});  // a free sensor record
        // A missile in flight whose move is pool timer 0.
        missile = b.add_projectile({.object = 0xFFFE, .kinetic_energy = 50, .attack = 9, .event_index = 0});
        // The order of these calls is the order of the things in each square's list, and tests
        // depend on it: the skip count of a move and the choice between two generator sensors both
        // follow list order.
        if (objects) {
            weapon0 = b.place(b.add_weapon({.type = 3}), 0, 1, 6, 0);
            junk1 = b.place(b.add_junk({.type = 4}), 0, 1, 6, 1);
            sensor1 = b.place(b.add_sensor({.type = 1}), 0, 1, 6, 1);
            weapon1 = b.place(b.add_weapon({.type = 5}), 0, 1, 6, 1);
            potion2 = b.place(b.add_potion({.type = 2}), 0, 1, 6, 2);
            far_junk = b.place(b.add_junk({.type = 6}), 0, 6, 1, 3);
            plain_sensor = b.place(b.add_sensor({.type = 2}), 0, 1, 1);
            generator_fallback = b.place(b.add_sensor({.type = 0}), 0, 1, 1);
            generator_first = b.place(b.add_sensor({.type = 0}), 0, 1, 2);
            generator = b.place(b.add_sensor({.type = 6}), 0, 1, 2);
            // One spare list head allows exactly one move of an object to a square that has no
            // things yet. The move test uses it up and then expects a second such move to be
            // refused.
            b.add_spare_first_things(1);  // for an object moved to a square without things
        }
        const auto body = b.body();
        auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
        // A constructor cannot use the ASSERT macros, because they return from the enclosing
        // function with a value expression, so a failed load is reported here and the constructor
        // carries on.
        EXPECT_EQ(rqz_v1_dungeon_load(d, body.data(), body.size()), 0);
        rt->own_dungeon = d;
        rqz_v1_dungeon_set_current(d);  // as the boot makes it
        // The ids are read again from the loaded dungeon, so they are what the square lists hold,
        // cell bits in the top two bits included. Tests compare them directly with ids returned by
        // the game.
        sensor = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, kX, kY);
        group = (uint16_t)rqz_v1_dungeon_get_first_thing(d, 0, 5, 5);

        RqzV1Runtime &r = *rt;
        // Mode 1 marks an rqzwin game. The leader-hand filter test sets it to 0 and then no filter
        // runs.
        r.rqzwin_mode = 1;
        r.random_state = 77;
        // Without this flag the actuator does not bind to its program, as the "no extended state"
        // case shows.
        r.rqzwin.metadata.present = 1;
        const gktest::RqzwinBytes pool = gktest::rqzwin_pool({{0x05070000u, {1}}}, false, {2, 2, 2, 4, 4, 28, 29});
        RqzV1RqzwinExpoolBlock &e = r.rqzwin.expool;
        e.present = 1;
        e.length = e.copied = pool.size();
        std::memcpy(e.bytes, pool.data(), pool.size());
        // The hash must be taken after the bytes are copied and must match them: a binding is
        // refused when the two disagree. Any code that appends or replaces a pool record therefore
        // has to refresh the hash as well.
        e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, pool.size());
        const gktest::RqzwinBytes prefix = gktest::dsa_prefix(cells, mode);
        EXPECT_GE(rqz_v1_vorrag_import_extended_save_dsas(&r.dsa, prefix.data(), prefix.size()), 1);
        // Importing the programs is not enough to run them. The actuator on level 0 carries local
        // index 5, and this entry turns it into program index 3; with the entry unused or naming
        // an absent DSA, nothing binds.
        rqz_v1_runtime_set_rqzwin_dsa_level_entry(&r, 0, kLocal, kDsa);

        r.party_active = 1;
        // The champion count and the party's square are each held twice, in the runtime and in its
        // party record, and both copies are set together here. A test that moves or enlarges the
        // party has to change both, as the creature attack test does.
        r.party.champion_count = r.champion_count = 2;
        r.active_champion = 0;
        r.party.leader = 0;
        for (int k = 0; k < 2; ++k) {
            RqzV1Champion &ch = r.party.champions[k];
            // High health keeps champions alive through small losses, so tests can read an exact
            // loss as the difference from 500.
            ch.health = ch.max_health = 500;
            ch.cell = (uint8_t)k;
        }
        r.party_x = r.party.map_x = 3;
        r.party_y = r.party.map_y = 3;

        RqzV1RqzwinTimerPool &p = r.rqzwin_timers;
        rqz_v1_rqzwin_pool_clear(&p);
        p.live = 1;
        // The capacity and the end count start equal at 16 records. The creature-timer test lowers
        // the end count to 3 to make the pool unsound, and the edit is then refused.
        p.capacity = p.end_count = 16;
    }
    RqzV1Runtime *operator->() { return rt.get(); }
    RqzV1Runtime *get() { return rt.get(); }

    // A saved timer on the actuator's square, due at `tick`, and its event.
    int add_timer(int type, int action, int position, uint32_t tick, int x = kX, int y = kY) {
        RqzV1RqzwinTimer t{};
        t.time = tick;
        t.type = (uint8_t)type;
        t.x = (uint8_t)x;
        t.y = (uint8_t)y;
        t.byte8 = (uint8_t)position;
        t.byte9 = (uint8_t)action;
        // The timeline event comes first because the pool record is linked to the event's slot.
        // The function returns the pool record's index, not its queue position; the two can differ
        // once several timers are queued, so tests look the position up in the heap.
        const int slot = rqz_v1_runtime_add_timeline_event(rt.get(), type, 0, tick, x, y, 0, position, action);
        EXPECT_GE(slot, 0);
        return rqz_v1_rqzwin_pool_add(&rt->rqzwin_timers, &t, slot);
    }
    // Fires ticks until the game has passed the given tick, so work due at that tick has run on
    // return: tick_to(2) leaves the game at tick 3. Calling it with a tick already passed does
    // nothing.
    void tick_to(uint32_t tick) {
        while (rt->game_tick <= tick) rqz_v1_fire_tick(rt.get());
    }
    // The whole live state but the receipt records that every run resets.
    std::vector<uint8_t> image() {
        // Two images are equal when the runtime's bytes and the dungeon's bytes are equal. The
        // dungeon data is appended because the runtime holds just a pointer to it, and a changed
        // square or thing would not show otherwise. Changes behind other pointers are not seen.
        // The two receipts are zeroed in a copy, so the live runtime is not touched; tests of
        // failed runs check their valid flags apart.
        std::vector<uint8_t> out(sizeof(RqzV1Runtime));
        RqzV1Runtime copy = *rt;
        std::memset(&copy.dsa_receipt, 0, sizeof copy.dsa_receipt);
        std::memset(&copy.dsa_last, 0, sizeof copy.dsa_last);
        std::memcpy(out.data(), &copy, sizeof copy);
        const RqzV1Dungeon *d = rt->own_dungeon;
        out.insert(out.end(), d->data, d->data + d->data_size);
        return out;
    }
};

// Makes one program of the test DSA for a state and a column. The column is what a timer or a
// filter selects by, action + 3 x position, so column 0 answers action 0 at position 0.
DsaCell cell(int column, Words words, uint32_t state = 0) { return {kDsa, state, (uint32_t)column, std::move(words)}; }

// The text id is the first pushed value and therefore word 1 of the assembled program. The test
// below builds the program before the dungeon has given the text an id, and replaces that word
// afterwards.
Words show_text(uint16_t text) { return program({push(text), push(0), sub(103), push(0), push(0), sub(104)}); }

// ---- Saved timers in the tick -------------------------------------------------------------

TEST(RqzDsaRuns, ADueTimerRunsItsActuatorsProgramOnce) {
    // Columns 0 + 0 = 0 and 2 + 9 = 11 are tested. The DSA holds a program in just the expected
    // column, so a wrongly computed column would find nothing and no sound would be requested.
    struct Case {
        const char *name;
        int action, position;
    };
    // The column is action + 3 x position; only that column's program runs.
    for (const Case &c : std::vector<Case>{{"action 0 at position 0", 0, 0}, {"action 2 at position 3", 2, 3}}) {
        // Pushes sound 5, value 1 and a last argument 0 for operation 69. The request counter and
        // the recorded sound make a run visible from outside, which is why this program returns
        // throughout the tests as the sign that a script ran.
        World w({cell(c.action + 3 * c.position, program({push(5), push(1), push(0), sub(69)}))});
        w.add_timer(102, c.action, c.position, 3);
        // The timer is due at tick 3, so after tick 2 nothing may have run yet.
        w.tick_to(2);
        EXPECT_EQ(w->audio.requests_taken, 0u) << c.name;
        w.tick_to(3);
        EXPECT_EQ(w->audio.requests_taken, 1u) << c.name << ": the script's sound is played";
        EXPECT_EQ(w->dsa_sound.sound, 5) << c.name;
        EXPECT_EQ(w->dsa_last.valid, 1u) << c.name;
        EXPECT_EQ(w->dsa_last.column, c.action + 3 * c.position) << c.name;
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1) << c.name;
        RqzV1DsaChainReceipt chain;
        EXPECT_EQ(rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(w.get(), &chain), 1) << c.name;
        EXPECT_EQ(chain.last_present, 1u) << c.name;
        // Seven more ticks pass without a second sound, so the timer was used up by its run and
        // not left in the queue.
        w.tick_to(10);
        EXPECT_EQ(w->audio.requests_taken, 1u) << c.name << ": once";
    }
}

TEST(RqzDsaRuns, TimerEffectsReachTheLiveGame) {
    {
        // The program is assembled with text id 0 because World, which yields the real id, needs
        // the program to be constructed.
        World w({cell(0, show_text(0))});
        // The text thing's id is only known once the dungeon is built.
        w->dsa.programs[0].words[1] = w.text;
        w.add_timer(102, 0, 0, 2);
        w.tick_to(2);
        EXPECT_STREQ(w->text_message, "THE GATE OPENS");
        EXPECT_EQ(w->text_message_active, 1u);
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1);
        // A receipt describes what the run left behind. It counts as current while those values
        // still stand in the live game, so overwriting the shown message is enough to end it, with
        // no further run or tick.
        std::strcpy(w->text_message, "SOMETHING ELSE");
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 0) << "the text group no longer holds";
    }
    {
        // Teleport to (2, 1) on map 1 facing south: the party moves, turns
        // and its champions turn with it.
        const uint32_t to = 1 | 2u << 5 | 1u << 10 | 2u << 16;
        // The destination code is 1 | 64 | 1024 | 131072 = 132161: y 1, x 2, level 1 and direction
        // 2. Champion 1 stands in cell 1 and the half turn adds 2, which gives cell 3.
        World w({cell(0, program({push((int32_t)to), sub(62)}))});
        w.add_timer(102, 0, 0, 2);
        // The group at (5, 5) is activated first, so the count is 1 before the teleport. Without
        // that, the 0 expected afterwards would hold even if the level change replaced nothing.
        ASSERT_EQ(rqz_v1_runtime_f0195_group_add_all_active_groups(w.get()), 1);
        EXPECT_EQ(w->active_group_count, 1);
        w.tick_to(2);
        EXPECT_EQ(w->active_group_count, 0) << "map 1's groups (none) replace map 0's";
        EXPECT_EQ(w->party_map, 1u);
        EXPECT_EQ(w->party_level, 1u);
        EXPECT_EQ(w->party_x, 2u);
        EXPECT_EQ(w->party_y, 1u);
        EXPECT_EQ(w->party_direction, 2u);
        EXPECT_EQ(w->party.champions[1].cell, 3) << "cell 1 turned twice";
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1);
    }
    {
        // A fake-wall square written open: its bit 0.
        const uint32_t at = 1 | 4u << 5;
        // Locals 0 and 1 form the start of a cell record {6, 1}: the element the square must
        // already have, then its new value. The pushed 0 is where the record starts and 2 is the
        // mask bit for word 1. A record whose element differs from the square's is refused, as the
        // cell-information test shows.
        World w({cell(0, program({push(6), store_local(0), push(1), store_local(1), push((int32_t)at), push(0),
                                  push(2), sub(58)}))});
        w.add_timer(102, 0, 0, 2);
        int kind = -1;
        // The pointer is taken before the tick and read again after it, so the second read shows a
        // change in the live dungeon's own bytes.
        const uint8_t *sq = rqz_v1_runtime_square_byte_ptr(w.get(), 0, 4, 1, &kind);
        ASSERT_TRUE(sq);
        EXPECT_EQ(*sq & 1, 0);
        w.tick_to(2);
        EXPECT_EQ(*sq & 1, 1);
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1);
    }
}

// Each run poisons champion 1 once and then looks for a follow-up event carrying the amount less
// one: 3 looks for 2, 128 for 127, and an amount of 1 leaves nothing to queue. The poison field
// counts the waiting events, while poison_total holds the whole amount.
TEST(RqzDsaRuns, APoisoningCostsHealthAndQueuesTheNextEvent) {
    struct Case {
        const char *name;
        int amount;
        int loss;
        bool next_event;
    };
    for (const Case &c : std::vector<Case>{{"amount 1: one point, no event", 1, 1, false},
                                           {"amount 3: one point, an event with 2", 3, 1, true},
                                           {"amount 128: two points", 128, 2, true}}) {
        World w({cell(0, program({push(c.amount), push(1), sub(110)}))});
        w.add_timer(102, 0, 0, 2);
        w.tick_to(2);
        const RqzV1Champion &ch = w->party.champions[1];
        EXPECT_EQ(ch.health, 500 - c.loss) << c.name;
        EXPECT_EQ(ch.poison_total, c.amount) << c.name;
        int slot = -1;
        uint32_t due = 0;
        EXPECT_EQ(rqz_v1_runtime_find_cause_poison_event(w.get(), 1, c.amount - 1, &slot, &due), c.next_event ? 1 : 0)
            << c.name;
        EXPECT_EQ(ch.poison, c.next_event ? 1 : 0) << c.name;
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1) << c.name;
        // The receipt recorded the health the poisoning left, so a different health makes it out
        // of date although the rest of its effects still stand.
        w->party.champions[1].health = 10;
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 0) << c.name << ": health changed since";
    }
}

// Shows what a receipt covers: the skill's experience, its base skill's experience and the
// champions' carried words. A champion's stamina is outside what the run recorded, so changing it
// leaves the receipt current.
TEST(RqzDsaRuns, TheReceiptStaysCurrentUntilTheGameMovesAwayFromIt) {
    // Experience 50 in skill 5 for champion 0, then the receipt is read
    // against later changes of what it recorded.
    struct Case {
        const char *name;
        void (*change)(RqzV1Runtime *);
        int current;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](RqzV1Runtime *) {}, 1},
        {"the skill's experience", [](RqzV1Runtime *r) { r->party.champions[0].experience[5] += 1; }, 0},
        {"the base skill's experience", [](RqzV1Runtime *r) { r->party.champions[0].experience[0] += 1; }, 0},
        {"a champion's carried word", [](RqzV1Runtime *r) { r->party.champions[1].carried_4052 ^= 1; }, 0},
        {"something the run did not touch", [](RqzV1Runtime *r) { r->party.champions[1].stamina += 1; }, 1},
    };
    for (const Case &c : cases) {
        World w({cell(0, program({push(0), push(5), push(50), sub(113)}))});
        RqzV1Champion &ch = w->party.champions[0];
        // Experience is given only to a champion whose experience is marked valid. Skill 5 goes
        // with base skill 0, so both start at 100 and both rise by 50 to 150, well below the 500
        // at which the base skill would gain a level.
        ch.experience_valid = 1;
        ch.experience[5] = 100;
        ch.experience[0] = 100;
        w.add_timer(102, 0, 0, 2);
        w.tick_to(2);
        ASSERT_EQ(ch.experience[5], 150u) << c.name;
        ASSERT_EQ(w->dsa_receipt.experience.present, 1u) << c.name;
        c.change(w.get());
        EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), c.current) << c.name;
    }
}

TEST(RqzDsaRuns, RemovingACreatureShiftsTheCreatureTimers) {
    // Creature 1 of the three at (5, 5) goes: its attack timer (39) and its
    // event vanish, creature 2's (40) becomes 39, and the group keeps the
    // health of creatures 0 and 2.
    const uint32_t at = 5 | 5u << 5;
    World w({cell(0, program({push((int32_t)at), push(1), sub(95)}))});
    // Creature k of a group has the timer type 38 + k. The three are due at tick 50, long after
    // the script's run at tick 2, so what is left at the end is the work of the removal and not of
    // timers having fired.
    for (int type : {38, 39, 40}) ASSERT_GE(w.add_timer(type, 0, 0, 50, 5, 5), 0);
    w.add_timer(102, 0, 0, 2);
    w.tick_to(2);
    std::vector<int> pool, events;
    const RqzV1RqzwinTimerPool &p = w->rqzwin_timers;
    // A timer exists twice, as a pool record and as a timeline event, and both sides are gathered
    // because an edit must keep them equal. The x test leaves out timers of the actuator's square.
    // Heap order is not sorted order, so both lists are sorted before they are compared.
    for (uint32_t i = 0; i < p.heap_count; ++i) {
        const RqzV1RqzwinTimer &t = p.records[p.heap[i]];
        if (t.live && t.x == 5) pool.push_back(t.type);
    }
    for (uint32_t i = 0; i < w->timeline.count; ++i) events.push_back(w->timeline.events[w->timeline.heap[i]].type);
    std::sort(pool.begin(), pool.end());
    std::sort(events.begin(), events.end());
    EXPECT_EQ(pool, (std::vector<int>{38, 39}));
    EXPECT_EQ(events, (std::vector<int>{38, 39}));
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(w->own_dungeon, w.group, nullptr, nullptr, nullptr);
    // Bits 5 and 6 of byte 14 hold the creature count less one, so 1 means two creatures. The
    // healths move up, 12 from the third place to the second, and the cells are packed the same
    // way: 0 | 2 << 2 = 8.
    EXPECT_EQ((r[14] >> 5) & 3, 1) << "two creatures";
    EXPECT_EQ(gk_le16(r + 6), 10);
    EXPECT_EQ(gk_le16(r + 8), 12);
    EXPECT_EQ(r[5], 0 | 2 << 2) << "the cells of creatures 0 and 2";
}

TEST(RqzDsaRuns, CreatureTimerEditsNeedAModelAndASoundPool) {
    World w({cell(0, program({push(1), store(0)}))});
    // With no creature timer on the square the edit succeeds and adds nothing.
    EXPECT_EQ(rqz_v1_runtime_dsa_mutate_monster_timers(w.get(), 0, 5, 5, 1, 1, 1), 1) << "no timers: nothing to copy";
    EXPECT_EQ(w->timeline.count, 0u);
    ASSERT_GE(w.add_timer(38, 0, 0, 50, 5, 5), 0);
    // With the timer of creature 0 present, the same call makes a type-39 timer for creature 1 as
    // pool record 1 and adds its timeline event, so the count goes from 1 to 2 on both sides.
    EXPECT_EQ(rqz_v1_runtime_dsa_mutate_monster_timers(w.get(), 0, 5, 5, 1, 1, 1), 1);
    EXPECT_EQ(w->timeline.count, 2u);
    EXPECT_EQ(w->rqzwin_timers.records[1].type, 39);
    w->rqzwin_timers.end_count = 3;  // the pool's counts disagree
    // The image is taken after the count is spoiled, so the comparison shows that the refused edit
    // left both pool and timeline alone.
    const std::vector<uint8_t> before = w.image();
    EXPECT_EQ(rqz_v1_runtime_dsa_mutate_monster_timers(w.get(), 0, 5, 5, 0, 0, 0), 0);
    EXPECT_TRUE(w.image() == before);
}

TEST(RqzDsaRuns, AParameterMessageQueuesItsTimerWithItsWords) {
    // Action 1 at position 0 of the actuator's square, in 4 ticks, with no
    // words: the type-101 timer and its (empty) parameter record.
    World w({cell(0, program({push(1), push((int32_t)kOn), push(0), push(4), sub(42)}))});
    w.add_timer(102, 0, 0, 2);
    w.tick_to(2);
    const RqzV1RqzwinTimerPool &p = w->rqzwin_timers;
    int found = -1;
    // The index of the new timer is not known to the test, so the records are searched for a live
    // one of type 101. The index matters because it is also the key of the parameter record:
    // 0x1000000 plus the index.
    for (uint32_t n = 0; n < p.capacity; ++n)
        if (p.records[n].live && p.records[n].type == 101) found = (int)n;
    ASSERT_GE(found, 0);
    // The script ran at tick 2 and asked for a delay of 4, so the message is due at 6.
    EXPECT_EQ(p.records[found].time, 6u);
    EXPECT_EQ(p.records[found].byte9, 1);
    const uint8_t *data = nullptr;
    size_t size = 0;
    EXPECT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(w.get(), 0x1000000u + (uint32_t)found, &data,
                                                                    &size),
              1);
    // Appending the parameter record changes the pool's bytes. The stored hash must already match
    // the new bytes, because a stale one would keep every actuator from binding at the next timer.
    EXPECT_EQ(w->rqzwin.expool.hash, rqz_v1_rqzwin_fnv1a32(w->rqzwin.expool.bytes, (size_t)w->rqzwin.expool.copied));
}

// A parameter message hands its words to the program it starts. The test prepares a runner without
// running it and checks which record sizes are taken: 26 words is the largest, 27 is refused.
TEST(RqzDsaRuns, ParameterRecordsOfUpTo104BytesPass) {
    struct Case {
        const char *name;
        size_t words;
        bool bytes_off;  // a length that is not whole words
        int result;
    };
    for (const Case &c : std::vector<Case>{{"26 words (104 bytes)", 26, false, 1},
                                           {"27 words (108 bytes)", 27, false, 0},
                                           {"not whole words", 3, true, 0}}) {
        // The program sits in column 1 because the message has action 1 at position 0. The timer
        // is type 101, the type whose pool record carries the parameters.
        World w({cell(1, program({push(9), push(1), push(0), sub(69)}))});
        const int n = w.add_timer(101, 1, 0, 5);
        ASSERT_GE(n, 0);
        std::vector<uint8_t> bytes(4 * c.words, 0x11);
        if (c.bytes_off) bytes.resize(bytes.size() - 2);
        // The pool takes whole words only: an odd record is written raw.
        if (!c.bytes_off) {
            // The pool itself stores records of 27 words, so the refusal of that case comes from
            // the runner's limit on parameters and not from a record that was never written.
            ASSERT_EQ(rqz_v1_runtime_replace_rqzwin_expool_record(w.get(), 0x1000000u + (uint32_t)n, bytes.data(),
                                                                  bytes.size(), 0),
                      c.words <= 29 ? 1 : 0)
                << c.name;
        }
        RqzV1DsaStackRunner runner;
        const RqzV1DsaImportedAction *action = nullptr;
        int32_t params[RQZ_DSA_RUN_PARAMETERS];
        int count = 0, queue = -1;
        uint32_t hash = 0;
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        const int expect = c.bytes_off ? 1 : c.result;
        EXPECT_EQ(rqz_v1_runtime_prepare_rqzwin_parameter_message_dsa_timer_stack_runner(
                      w.get(), w->own_dungeon, &loc, &w->rqzwin_timers.records[n], &runner, &action, params, &count,
                      &queue, &hash),
                  expect)
            << c.name;
        if (expect && !c.bytes_off) {
            // 104 bytes are 26 words. The last one, index 25, is four bytes of 0x11 and reads
            // 0x11111111, so the record was copied to its very end.
            EXPECT_EQ(count, 26) << c.name;
            EXPECT_EQ(params[25], 0x11111111) << c.name;
        }
    }
}

// ---- Binding and selection -----------------------------------------------------------------

TEST(RqzDsaRuns, ActuatorsBindOnlyThroughTheLevelMap) {
    // Each case breaks one link of the chain from actuator to program: the sensor's kind, the
    // level-map entry, the program it names, the pool hash or the extended state. Any one of them
    // is enough to refuse the binding.
    struct Case {
        const char *name;
        void (*spoil)(World &);
        int bound;
    };
    const std::vector<Case> cases = {
        {"as built", [](World &) {}, 1},
        {"sensor kind not 47",
         [](World &w) {
             // The low seven bits of byte 2 are the sensor's kind and the top bit is the lowest
             // bit of its data. For kind 47 and data 5 the word is 47 | 5 << 7 = 0x2AF, so the
             // byte goes from 0xAF to 0xAE and the local index stays intact. The kind is then the
             // one thing that differs.
             uint8_t *r = rqz_v1_dungeon_get_thing_record(w->own_dungeon, w.sensor, nullptr, nullptr, nullptr);
             r[2] = (uint8_t)((r[2] & 0x80) | 46);
         },
         0},
        {"level-map entry unused",
         [](World &w) { rqz_v1_runtime_set_rqzwin_dsa_level_entry(w.get(), 0, kLocal, RQZ_DSA_LEVEL_NONE); }, 0},
        {"level-map entry names an absent DSA",
         [](World &w) { rqz_v1_runtime_set_rqzwin_dsa_level_entry(w.get(), 0, kLocal, 9); }, 0},
        {"pool hash stale", [](World &w) { w->rqzwin.expool.hash ^= 1; }, 0},
        {"no extended state", [](World &w) { w->rqzwin.metadata.present = 0; }, 0},
    };
    for (const Case &c : cases) {
        World w({cell(0, program({push(1), store(0)}))});
        c.spoil(w);
        RqzV1DsaFilterBinding b;
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(w.get(), w->own_dungeon, &loc, &b), c.bound)
            << c.name;
        if (c.bound) {
            EXPECT_EQ(b.global_index, kDsa);
            EXPECT_EQ(b.local_index, kLocal);
        }
    }
    World w({cell(0, program({push(1), store(0)}))});
    RqzV1DsaFilterBinding b;
    // Level 63 has no entry for this actuator and level 64 is out of range; both give a plain
    // refusal.
    for (int level : {63, 64}) {
        const RqzV1DsaLocation loc{level, kX, kY, 1, 0, 0, w.sensor};
        EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(w.get(), w->own_dungeon, &loc, &b), 0) << level;
    }
    // The setter refuses level 64 and local index 32. The limit of 32 fits the five bits the
    // actuator has for its local index.
    EXPECT_EQ(rqz_v1_runtime_set_rqzwin_dsa_level_entry(w.get(), 64, 0, 1), 0);
    EXPECT_EQ(rqz_v1_runtime_set_rqzwin_dsa_level_entry(w.get(), 0, 32, 1), 0);
}

TEST(RqzDsaRuns, TheStateComesFromTheModeAndTheOrdinalCountsOnlyItsOwnState) {
    // State 1 holds columns 4, 0 and 2 in that table order; state 0 one
    // more action before them that the ordinal must not count.
    const std::vector<DsaCell> cells = {cell(0, program({push(1), store(0)}), 0),
                                        cell(4, program({push(2), store(0)}), 1),
                                        cell(0, program({push(3), store(0)}), 1),
                                        cell(2, program({push(4), store(0)}), 1)};
    // The result has two parts: the state the mode picks and the ordinal, which is the place of
    // the action among those of the same state in table order.
    struct Case {
        const char *name;
        uint32_t mode;
        int nibble;  // the actuator's high nibble
        int action, position;
        int state, ordinal;
        int result;
    };
    // With nibble 1 and action 2 at position 0 the column is 2, the third entry of state 1, hence
    // ordinal 2. Action 1 at position 1 gives column 4 and ordinal 0. Column 1 has no program and
    // state 2 does not exist, so both are refused. In mode 1 the nibble 1 is ignored and the
    // header's state 0 decides.
    for (const Case &c : std::vector<Case>{{"mode 0, state from the nibble", 0, 1, 2, 0, 1, 2, 1},
                                           {"mode 0, column 4", 0, 1, 1, 1, 1, 0, 1},
                                           {"mode 0, a column with no action", 0, 1, 1, 0, 0, 0, 0},
                                           {"mode 0, a state beyond the count", 0, 2, 0, 0, 0, 0, 0},
                                           {"mode 1, the header's fixed state", 1, 1, 0, 0, 0, 0, 1},
                                           {"mode 2, the fourth word", 2, 0, 0, 0, 0, 0, 1}}) {
        World w(cells, c.mode, c.nibble);
        RqzV1DsaTimerAction a;
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(w.get(), w->own_dungeon, &loc, c.action, c.position,
                                                                  &a),
                  c.result)
            << c.name;
        if (!c.result) continue;
        EXPECT_EQ(a.state, c.state) << c.name;
        EXPECT_EQ(a.ordinal, c.ordinal) << c.name;
        EXPECT_EQ(a.column, c.action + 3 * c.position) << c.name;
        // The position goes from bit 16 of the code. Position 1 on this square gives 66 + 65536 =
        // 65602.
        EXPECT_EQ(a.location_code, kOn | (uint32_t)c.position << 16) << c.name;
    }
    World w(cells);
    RqzV1DsaTimerAction a;
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    // Actions run from 0 to 2 and positions from 0 to 3. Without the limit, action 3 at position 0
    // would give column 3, which belongs to action 0 at position 1.
    EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(w.get(), w->own_dungeon, &loc, 3, 0, &a), 0);
    EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(w.get(), w->own_dungeon, &loc, 0, 4, &a), 0);
}

TEST(RqzDsaRuns, ATimerHeldAtTwoQueuePositionsOrAtNoneCannotRun) {
    World w({cell(0, program({push(5), push(1), push(0), sub(69)}))});
    const int n = w.add_timer(102, 0, 0, 5);
    ASSERT_EQ(n, 0);
    RqzV1RqzwinTimerPool &p = w->rqzwin_timers;
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    int q = -1;
    EXPECT_EQ(rqz_v1_runtime_find_saved_timer_queue_slot(w.get(), &p.records[n], &q), 1);
    EXPECT_EQ(q, 0);
    // A run needs to know the one queue position its timer holds. With the record in the heap
    // twice there is no single answer, so both the search and the run at position 0 are refused.
    p.heap[p.heap_count++] = (uint16_t)n;  // the same record twice
    EXPECT_EQ(rqz_v1_runtime_find_saved_timer_queue_slot(w.get(), &p.records[n], &q), 0);
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(w.get(), w->own_dungeon, &loc, 0), 0);
    p.heap_count = 0;
    EXPECT_EQ(rqz_v1_runtime_find_saved_timer_queue_slot(w.get(), &p.records[n], &q), 0);
    // Raising the count again brings back the first entry, which was never overwritten.
    p.heap_count = 1;
    // The search compares contents: a copy of the timer with another action is not found although
    // the rest agrees.
    RqzV1RqzwinTimer other = p.records[n];
    other.byte9 = 1;
    EXPECT_EQ(rqz_v1_runtime_find_saved_timer_queue_slot(w.get(), &other, &q), 0) << "a timer that differs";
    // The timer is due at tick 5 and the game has not ticked, yet the run is allowed: this entry
    // point checks the queue position and not the due time. The restored-timer path further down
    // does check it.
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(w.get(), w->own_dungeon, &loc, 0), 1);
    EXPECT_EQ(w->dsa_last.queue_index, 0);
    EXPECT_EQ(w->dsa_last.pool_index, 0);
    EXPECT_EQ(w->dsa_receipt.timer.recorded, 1u);
    EXPECT_EQ(w->dsa_receipt.timer.type, 102);
    RqzV1DsaExecutionReceipt copy;
    EXPECT_EQ(rqz_v1_runtime_get_last_rqzwin_dsa_execution_receipt(w.get(), &copy), 1);
    // By its pool record: only the activating types run that way.
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_saved_timer_dsa_stack_action(w.get(), w->own_dungeon, &loc, &p.records[n]),
              1);
    // A copy with type 5 is refused, because that type does not start a program. The typed
    // resolver below is stricter still and wants the timer's type to equal the one the caller
    // names.
    RqzV1RqzwinTimer as_text = p.records[n];
    as_text.type = 5;
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_saved_timer_dsa_stack_action(w.get(), w->own_dungeon, &loc, &as_text), 0);
    RqzV1DsaTimerAction typed;
    EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_typed_dsa_timer_action(w.get(), w->own_dungeon, &loc, &p.records[n], 102,
                                                                    &typed),
              1);
    EXPECT_EQ(rqz_v1_runtime_resolve_rqzwin_typed_dsa_timer_action(w.get(), w->own_dungeon, &loc, &p.records[n], 6,
                                                                    &typed),
              0);
}

// The chain receipt ties each live timeline event to one queue position, its pool record and a
// bound actuator. The cases break one of these ties at a time.
TEST(RqzDsaRuns, TheChainReceiptRefusesATimelineThatDisagreesWithThePool) {
    struct Case {
        const char *name;
        void (*spoil)(World &);
        int result;
    };
    const std::vector<Case> cases = {
        {"as queued", [](World &) {}, 1},
        {"one queue position reached from two live events",
         [](World &w) {
             // slot_map leads from a timeline slot to a queue position. The second event is
             // pointed at position 0, which already belongs to the first, so two events claim one
             // timer and the receipt is refused.
             const int slot = rqz_v1_runtime_add_timeline_event(w.get(), 102, 0, 9, kX, kY, 0, 0, 0);
             w->rqzwin_timers.slot_map[slot] = 0;
         },
         0},
        {"a live event whose time differs from its timer's",
         [](World &w) { w->timeline.events[w->timeline.heap[0]].map_time += 1; }, 0},
        {"no level map", [](World &w) { rqz_v1_runtime_set_rqzwin_dsa_level_entry(w.get(), 0, kLocal, RQZ_DSA_LEVEL_NONE); },
         0},
    };
    for (const Case &c : cases) {
        World w({cell(0, program({push(1), store(0)}))});
        ASSERT_EQ(w.add_timer(102, 0, 0, 9), 0);
        c.spoil(w);
        RqzV1DsaChainReceipt chain;
        EXPECT_EQ(rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(w.get(), &chain), c.result) << c.name;
        if (!c.result) {
            // A refused receipt comes back with the none values 255 and 0xFFFF, so a caller that
            // ignores the result does not find a usable index 0 in it.
            EXPECT_EQ(chain.dsa_index, 255) << c.name;
            EXPECT_EQ(chain.queue_index, 0xFFFF) << c.name;
        }
    }
}

// ---- The checked run -----------------------------------------------------------------------

TEST(RqzDsaRuns, AFailedRunOrAFailedCheckLeavesTheLiveGameByteIdentical) {
    // The cases fail at different depths: before any effect, after a sound was queued, and after a
    // completed run. The live state must be the same afterwards in all three.
    struct Case {
        const char *name;
        Words words;
    };
    // Operation 68 has no binding and ends the run. The second program queues a sound and then
    // pops from an empty stack. The third teleports the party to level 1, plays a sound, poisons
    // champion 1 and asks for state 5; its effects are complete on the scratch copy before the new
    // state is found to be out of range.
    const std::vector<Case> cases = {
        {"a program whose operation no binding fills", program({push(1), store(0), sub(68)})},
        {"a program that pops an empty stack", program({push(5), push(1), push(0), sub(69), sub(7)})},
        // Everything applied on the scratch copy, then the new state (5)
        // is beyond the DSA's one state: the persistence check fails.
        {"a state the DSA does not have",
         program({push((int32_t)(1 | 2u << 5 | 1u << 10)), sub(62), push(5), push(1), push(0), sub(69), push(1),
                  push(1), sub(110), push(5), sub(26)})},
    };
    for (const Case &c : cases) {
        World w({cell(0, c.words)});
        w.add_timer(102, 0, 0, 2);
        // The game stops one tick before the timer is due, so the timer is still queued and the
        // test can start the run itself and see its result.
        w.tick_to(1);
        const std::vector<uint8_t> before = w.image();
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        int q = -1;
        ASSERT_EQ(rqz_v1_runtime_find_saved_timer_queue_slot(w.get(), &w->rqzwin_timers.records[0], &q), 1);
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(w.get(), w->own_dungeon, &loc, q),
                  0)
            << c.name;
        EXPECT_TRUE(w.image() == before) << c.name;
        // image() blanks the two receipts, so their valid flags are checked here: a failed run
        // leaves neither of them valid.
        EXPECT_EQ(w->dsa_receipt.valid, 0u) << c.name;
        EXPECT_EQ(w->dsa_last.valid, 0u) << c.name;
    }
}

TEST(RqzDsaRuns, TheNewStateIsKeptWhereTheModeKeepsIt) {
    // Two states; the program of state 0 ends with a result of 1.
    const std::vector<DsaCell> cells = {cell(0, program({push(1), sub(26)}), 0), cell(0, program({push(0), sub(26)}), 1)};
    {
        // Mode 0 keeps the state in the actuator, so two actuators of one DSA can stand in
        // different states.
        World w(cells, 0, 0);
        w.add_timer(102, 0, 0, 2);
        w.tick_to(2);
        // The record pointer is read again after the second run, so the state is written into the
        // live record itself. State 0's program results in 1 and state 1's in 0, and the nibble
        // goes 0, 1, 0.
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(w->own_dungeon, w.sensor, nullptr, nullptr, nullptr);
        EXPECT_EQ(r[3] >> 4, 1) << "mode 0: the actuator's nibble";
        w.add_timer(102, 0, 0, 4);
        w.tick_to(4);
        EXPECT_EQ(r[3] >> 4, 0) << "state 1's program sends it back";
    }
    {
        World w(cells, 1, 0);
        w.add_timer(102, 0, 0, 2);
        w.tick_to(2);
        // In mode 1 the state belongs to the DSA, so it is written to the program's header and the
        // receipt says which of the two places was used.
        EXPECT_EQ(w->dsa.dsas[kDsa].fixed_state, 1u) << "mode 1: the header";
        EXPECT_EQ(w->dsa_receipt.persistence.mode1, 1u);
    }
}

// ---- Filters -------------------------------------------------------------------------------

TEST(RqzDsaFilters, TheDeathFilterRunsBeforeTheKillAndTheChampionDiesAnyway) {
    // The filter shows what it was told through a sound: sound = word 0,
    // value = word 1.
    for (bool program_fails : {false, true}) {
        // With a working program the pushed words 0 and 1 become the sound and its value.
        // Operation 68 makes the other case fail at once. In both cases the champion must be dead
        // afterwards: the filter is told of the death but cannot prevent it.
        World w({cell(0, program_fails ? program({sub(68)}) : program({push_var(0), push_var(1), push(1), sub(69)}))},
                0, 0, 0x3000000u + RQZ_DSA_FILTER_DEATH);
        rqz_v1_runtime_mark_champion_dead(w.get(), 1);
        EXPECT_TRUE(rqz_v1_champion_is_dead(&w->party.champions[1])) << program_fails;
        if (program_fails) {
            EXPECT_EQ(w->audio.requests_taken, 0u);
        } else {
            // Sound 1 with value 1: the words (1, champion 1) reached it.
            EXPECT_EQ(w->dsa_sound.sound, 1);
            EXPECT_EQ(w->dsa_sound.value, 1);
            EXPECT_EQ(w->audio.requests_taken, 1u);
        }
    }
}

TEST(RqzDsaFilters, TheDamageFilterDecidesTheBlow) {
    // The result and the damage answer different questions. Result 1 means the filter decided,
    // even with a damage of 0; result 0 means it did not, and the caller goes on with the damage
    // it had. A caller that looked at the damage alone could not tell the two apart.
    struct Case {
        const char *name;
        Words words;
        int result, damage;
    };
    // Word 3 (D) is the damage the filter may change.
    const std::vector<Case> cases = {
        {"returns 5", program({push(5), store(3)}), 1, 5},
        {"returns 0: nothing lands", program({push(0), store(3)}), 1, 0},
        {"negative: the incoming damage stays", program({push(-3), store(3)}), 0, -1},
        {"a failing program", program({sub(68)}), 0, -1},
    };
    for (const Case &c : cases) {
        World w({cell(0, c.words)}, 0, 0, 0x3000000u + RQZ_DSA_FILTER_DAMAGE);
        int out = -1;
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_damage_character_filter(w.get(), 0, 40, 3, 7, &out), c.result)
            << c.name;
        EXPECT_EQ(out, c.damage) << c.name;
    }
    World w({cell(0, program({push(5), store(3)}))}, 0, 0, 0x3000000u + RQZ_DSA_FILTER_DAMAGE);
    int out = -1;
    // 32768 is one more than a signed 16-bit number holds and is refused before the program can
    // change it to 5.
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_damage_character_filter(w.get(), 0, 32768, 0, 0, &out), 0);
    EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_damage_character_filter(w.get(), 2, 10, 0, 0, &out), 0) << "no champion 2";
}

TEST(RqzDsaFilters, TheDamageFilterDecidesWhatACreaturesBlowCosts) {
    // The group at (5, 5), melee creatures of type 9, attacks the party
    // standing south of it at (5, 6); each tick's seed decides whether a
    // blow lands. With the filter answering 5 every landed blow costs 5;
    // answering 0, no blow costs anything or wounds anyone.
    const int attacker = 9;
    struct Case {
        const char *name;
        int answer;
        uint32_t key;
    };
    for (const Case &c : std::vector<Case>{{"answers 5", 5, 0x3000000u + RQZ_DSA_FILTER_DAMAGE},
                                           {"answers 0", 0, 0x3000000u + RQZ_DSA_FILTER_DAMAGE},
                                           {"no filter", -1, 0}}) {
        // With key 0 the dungeon names no filter, so the program exists but is not asked. That
        // case shows that the blows cost something else when the rules alone decide.
        World w({cell(0, program({push(c.answer), store(3)}))}, 0, 0, c.key);
        // The party moves to the square south of the group so that the creatures can reach it, and
        // grows to four so that each cell has a champion to hit.
        w->party_x = w->party.map_x = 5;
        w->party_y = w->party.map_y = 6;
        w->party.champion_count = w->champion_count = 4;
        for (int k = 0; k < 4; ++k) {
            w->party.champions[k].health = w->party.champions[k].max_health = 900;
            w->party.champions[k].cell = (uint8_t)k;
        }
        uint8_t *g = rqz_v1_dungeon_get_thing_record(w->own_dungeon, w.group, nullptr, nullptr, nullptr);
        g[4] = (uint8_t)attacker;
        g[5] = 0x24;  // creatures in cells 0, 1 and 2
        ASSERT_GE(rqz_v1_runtime_f0195_group_add_all_active_groups(w.get()), 0) << c.name;
        // Count field 2 goes in bits 5 and 6 and 6 in the low bits: 64 | 6 = 70. Written before
        // the activation, the attacking behaviour would be lost, and no blow would be struck.
        g[14] = (uint8_t)((2 << 5) | 6);  // attacking (the activation settles it first)
        int landed = 0, other = 0;
        uint16_t wounds = 0;
        // The loop plays 290 separate ticks, because one attack may miss. The clock is set by hand
        // instead of firing ticks, and the event queue starts afresh each time so that follow-up
        // events of earlier attacks do not pile up.
        for (uint32_t tick = 10; tick < 300; ++tick) {
            w->game_tick = tick;
            tk1v1_event_queue_init(&w->timeline, tick);
            int before = 0, after = 0;
            for (int k = 0; k < 4; ++k) before += w->party.champions[k].health;
            const RqzV1DispatchRecord r{10, 38, 0, 5, 5, 0, 0, 0, 0};
            rqz_v1_runtime_apply_creature_attack_event(w.get(), &r);
            // Health goes back to 900 after it is counted, so no champion dies and each tick
            // starts from the same sum of 3600. Wounds are collected over the whole loop and not
            // reset.
            for (int k = 0; k < 4; ++k) {
                after += w->party.champions[k].health;
                wounds |= w->party.champions[k].wounds;
                w->party.champions[k].health = 900;
            }
            // A drop of exactly 5 counts as a filtered blow, and any other drop as one the filter
            // did not decide. With the answer 5 the second counter must stay at 0; with the answer
            // 0 both must.
            if (before - after == 5) ++landed;
            else if (before != after) ++other;
        }
        if (c.answer == 5) {
            EXPECT_GT(landed, 0) << c.name;
            EXPECT_EQ(other, 0) << c.name;
        } else if (c.answer == 0) {
            EXPECT_EQ(landed + other, 0) << c.name;
            EXPECT_EQ(wounds, 0) << c.name;
        } else {
            EXPECT_GT(other, 0) << c.name << ": the blows land as the rules give them";
        }
    }
}

TEST(RqzDsaFilters, EquipAndCursorFiltersRunOnlyForRealObjects) {
    // Action 1 (taken out) fails; action 0 (put in) plays a sound.
    const std::vector<DsaCell> cells = {cell(1, program({sub(68)})), cell(0, program({push(3), push(1), push(0), sub(69)}))};
    {
        World w(cells, 0, 0, 0x3000000u + RQZ_DSA_FILTER_EQUIP);
        // The third argument is the slot, followed by the object taken out and the one put in.
        // Each real object means one run, first action 1 for the old one, then action 0 for the
        // new one.
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_equip_filter(w.get(), 0, 1, 0x1234, 0x2345), 0);
        EXPECT_EQ(w->audio.requests_taken, 0u) << "a failed take-out skips the put-in run";
        // 0xFFFF stands for no object, so the failing take-out program is not asked and the put-in
        // program plays its sound.
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_equip_filter(w.get(), 0, 1, 0xFFFF, 0x2345), 1);
        EXPECT_EQ(w->audio.requests_taken, 1u);
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_equip_filter(w.get(), 0, 1, 0xFFFF, 0xFFFF), 1) << "nothing to run";
        EXPECT_EQ(w->audio.requests_taken, 1u);
        // Slot 30 is beyond the last slot, 29, and is refused although the object is a real one.
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_equip_filter(w.get(), 0, 30, 0xFFFF, 0x2345), 0) << "slot 30";
    }
    {
        // The cursor filter hears the object and the reason word: sound
        // = reason (1 read game, 9 resume), value = 1.
        World w({cell(0, program({push_var(1), push(1), push(0), sub(69)}))}, 0, 0,
                0x3000000u + RQZ_DSA_FILTER_CURSOR);
        // The result counts the filters that ran. For 0xFFFE just the read-game filter runs and
        // the sound is its reason, 1. For 0x1400 both run, and the sound left at the end is the
        // resume filter's 9, which shows their order.
        EXPECT_EQ(rqz_v1_runtime_rqzwin_leader_hand_filters(w.get(), 0xFFFE), 1) << "only the read-game filter";
        EXPECT_EQ(w->dsa_sound.sound, 1);
        EXPECT_EQ(rqz_v1_runtime_execute_rqzwin_cursor_resume_saved_game_filter(w.get(), 0xFFFF), 0);
        EXPECT_EQ(rqz_v1_runtime_rqzwin_leader_hand_filters(w.get(), 0x1400), 2);
        EXPECT_EQ(w->dsa_sound.sound, 9);
        w->rqzwin_mode = 0;
        EXPECT_EQ(rqz_v1_runtime_rqzwin_leader_hand_filters(w.get(), 0x1400), 0) << "not an rqzwin game";
    }
}

TEST(RqzDsaFilters, MovementAndAttackFiltersRunThroughTheCreatureRulesBindings) {
    // The program doubles word 1 of what it is handed (B = B + B).
    World w({cell(0, program({push_var(1), push_var(1), sub(1), store(1)}))});
    // The binding is filled in by hand here, so its level can be varied without building a dungeon
    // for each level. The actuator must still be the real one, because the DSA's state is read
    // from it.
    RqzV1DsaFilterBinding b{};
    b.bound = 1;
    b.global_index = kDsa;
    b.location = {0, kX, kY, 1, 0, 0, w.sensor};  // the DSA's state lives in this actuator
    RqzV1MovementFilterBinding m;
    RqzV1DsaFilterAdapter adapter;
    // Movement filters have a slot for levels 0 to 11. After each accepted bind the next slot,
    // wrapping from 11 to 0, must read -1. At level 11 that is the slot bound in the first round,
    // so a new bind clears the former one.
    for (int level : {0, 11, 12, 63}) {
        b.location.map = level;
        EXPECT_EQ(rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime(w.get(), &b, 0, 0, 0, 0, &m, &adapter),
                  level < 12 ? 1 : 0)
            << level;
        if (level < 12) {
            EXPECT_EQ(m.keys[0][level], kDsa);
            EXPECT_EQ(m.keys[0][(level + 1) % 12], -1);
        }
    }
    b.location.map = 3;
    ASSERT_EQ(rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime(w.get(), &b, 0, 0, 0, 7, &m, &adapter), 1);
    const int32_t values[4] = {1, 2, 3, 4};
    int context = 0;
    EXPECT_EQ(rqz_v1_dsa_filter_movement_preprocess_live(3, values, 0, 0, &context, &m), 1);
    // The binding belongs to level 3, so a movement on level 4 is not handed to the program.
    EXPECT_EQ(rqz_v1_dsa_filter_movement_preprocess_live(4, values, 0, 0, &context, &m), 0) << "an unbound level";

    RqzV1AttackFilterBinding a;
    ASSERT_EQ(rqz_v1_runtime_bind_rqzwin_attack_filter_stack_runtime(w.get(), &b, 0, 0, 0, 0, &a, &adapter), 1);
    // The refused bind is given the same binding and adapter as the successful one before it, and
    // the attack below still runs through them. A refusal must therefore leave what was bound
    // earlier in working order.
    EXPECT_EQ(rqz_v1_runtime_bind_rqzwin_attack_filter_stack_runtime(w.get(), &b, 0, 0, 0, -1, &a, &adapter), 0);
    RqzV1AttackParameters attack{};
    attack.words[1] = 21;
    ASSERT_EQ(rqz_v1_dsa_filter_attack_preprocess_live(&attack, &a), 1);
    EXPECT_EQ(attack.words[1], 42) << "the filtered record is written back";

    // Several movement filters: one slot each, one action each.
    RqzV1DsaFilterBinding two[2] = {b, b};
    // The two bindings differ in level but name the same state and ordinal of the same DSA, that
    // is, one action twice. Together they are refused; the first alone is accepted and serves
    // level 3.
    two[1].location.map = 5;
    const int32_t states[2] = {0, 0}, ordinals[2] = {0, 0};
    RqzV1DsaMultiRunner multi;
    EXPECT_EQ(rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime_multi(w.get(), two, states, ordinals, 2, 0, &m,
                                                                             &multi),
              0)
        << "two bindings of one action";
    EXPECT_EQ(rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime_multi(w.get(), two, states, ordinals, 1, 0, &m,
                                                                             &multi),
              1);
    EXPECT_EQ(rqz_v1_dsa_filter_movement_preprocess_live(3, values, 0, 0, &context, &m), 1);
}

// ---- Accessors -----------------------------------------------------------------------------

TEST(RqzDsaAccessors, CellInformationAndTexts) {
    World w({cell(0, program({push(1), store(0)}))});
    int32_t rec[5];
    // The result 5 is the number of words in a cell record, and word 0 is the square's element.
    EXPECT_EQ(rqz_v1_runtime_dsa_get_cell_info(w.get(), 1 | 4 << 5, rec), 5);
    EXPECT_EQ(rec[0], 6) << "the fake wall";
    const int32_t pit[5] = {2, 12, 0, 0, 0};
    int kind = -1;
    // The element is in the top three bits of a square byte, so 0x40 is element 2, the pit. Word 0
    // of the record to be written must name that element; the wall record with element 0 is
    // refused.
    uint8_t *sq = rqz_v1_runtime_square_byte_ptr(w.get(), 0, 3, 3, &kind);
    *sq = 0x40;  // a pit
    EXPECT_EQ(rqz_v1_runtime_dsa_set_cell_info(w.get(), 3 | 3 << 5, pit, 2), 1);
    EXPECT_EQ(*sq, 0x40) << "a pit's bits stay";
    EXPECT_EQ(rqz_v1_runtime_dsa_set_cell_info(w.get(), 3 | 3 << 5, pit, 0), 0) << "no mask";
    const int32_t wall[5] = {0, 1, 0, 0, 0};
    EXPECT_EQ(rqz_v1_runtime_dsa_set_cell_info(w.get(), 3 | 3 << 5, wall, 2), 0) << "another element";

    // A message may have at most 191 characters, must not be empty and must be a single line.
    EXPECT_EQ(rqz_v1_runtime_dsa_display_text(w.get(), std::string(191, 'A').c_str()), 1);
    EXPECT_EQ(rqz_v1_runtime_dsa_display_text(w.get(), std::string(192, 'A').c_str()), 0);
    EXPECT_EQ(rqz_v1_runtime_dsa_display_text(w.get(), "TWO\nLINES"), 0);
    EXPECT_EQ(rqz_v1_runtime_dsa_display_text(w.get(), ""), 0);
    char buf[64];
    EXPECT_EQ(rqz_v1_runtime_dsa_read_text(w.get(), w.text, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "THE GATE OPENS");
    EXPECT_EQ(rqz_v1_runtime_dsa_read_text(w.get(), w.sensor, buf, sizeof buf), 0) << "not a text";
    EXPECT_EQ(rqz_v1_runtime_dsa_play_sound(w.get(), 35, 1, 0), 0);
    EXPECT_EQ(rqz_v1_runtime_dsa_play_sound(w.get(), 3, 0, 0), 0);
}

TEST(RqzDsaAccessors, PoisonPrepareRefusesTheDeadAndTheAbsent) {
    World w({cell(0, program({push(1), store(0)}))});
    // Three answers are possible: 1 for a poisoning that can go ahead, 0 for a champion who is
    // absent or dead, and -1 for an amount outside 1 to 65535 or for no room to record another
    // event.
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 5), 1);
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 2, 5), 0) << "beyond the count";
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 0), -1);
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 65536), -1);
    // 255 events are already waiting. An amount of 2 would need one more and is refused, while an
    // amount of 1 queues nothing and still passes.
    w->party.champions[0].poison = 255;
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 2), -1) << "no room for another event";
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 1), 1);
    w->party.champions[0].health = 0;
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_cause_poison(w.get(), 0, 1), 0);
    // A poisoning that kills: health 1 and a loss of 2.
    w->party.champions[1].health = 1;
    EXPECT_EQ(rqz_v1_runtime_dsa_commit_cause_poison(w.get(), 1, 128), 1);
    EXPECT_TRUE(rqz_v1_champion_is_dead(&w->party.champions[1]));
}

}  // namespace

TEST(RqzDsaAccessors, ThingsCreaturesAndExperience) {
    World w({cell(0, program({push(1), store(0)}))});
    // Object properties belong to weapons, armour, potions and junk only.
    int32_t v = -1;
    // For a thing that is no object, property 3 reads as 0 and the call succeeds, while property 5
    // is refused with -1. Writing is refused in either case by normalising the value to a result
    // of 0.
    EXPECT_EQ(rqz_v1_runtime_dsa_get_object_property(w.get(), w.sensor, 3, &v), 1);
    EXPECT_EQ(v, 0) << "a sensor has no property 3";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_object_property(w.get(), w.sensor, 5, &v), -1);
    EXPECT_EQ(rqz_v1_runtime_dsa_normalize_object_property(w.get(), w.sensor, 0, 7, &v), 0);

    // A creature group's record.
    int32_t rec[8];
    // Word 0 is the number of creatures, word 1 their type, and word 3 the health of the second
    // creature, 11. When writing, bit n of the mask selects word n, so 1 << 3 changes that health
    // alone, and a mask of 0 is refused.
    ASSERT_EQ(rqz_v1_runtime_dsa_get_monster_info(w.get(), w.group, rec), 1);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(rec[1], 9);
    EXPECT_EQ(rec[3], 11);
    rec[3] = 99;
    EXPECT_EQ(rqz_v1_runtime_dsa_set_monster_info(w.get(), w.group, rec, 1 << 3), 1);
    ASSERT_EQ(rqz_v1_runtime_dsa_get_monster_info(w.get(), w.group, rec), 1);
    EXPECT_EQ(rec[3], 99);
    EXPECT_EQ(rqz_v1_runtime_dsa_set_monster_info(w.get(), w.group, rec, 0), 0) << "no mask";
    // For a sensor the call still returns 1; the type of -1 is what says that the thing is no
    // group. Callers have to look at the record and not just at the result.
    ASSERT_EQ(rqz_v1_runtime_dsa_get_monster_info(w.get(), w.sensor, rec), 1);
    EXPECT_EQ(rec[1], -1) << "not a group";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_monster_possession(w.get(), w.group, 0, &v), 1);
    EXPECT_EQ(v, -1) << "carries nothing";

    // Experience: allowed while the base skill's level stays.
    RqzV1Champion &ch = w->party.champions[0];
    ch.experience_valid = 1;
    ch.experience[5] = 100;
    ch.experience[0] = 400;
    // Skill 5 shares its experience with base skill 0. Adding 50 brings the base from 400 to 450
    // and is allowed; adding 150 would bring it to 550, past 500, and gives -2. Prepare and add
    // answer alike, and a refusal leaves both skills untouched.
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_experience_plus(w.get(), 0, 5, 50), 1);
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_experience_plus(w.get(), 0, 5, 150), -2) << "base skill 0 would level";
    EXPECT_EQ(rqz_v1_runtime_dsa_add_experience_plus(w.get(), 0, 5, 150), -2);
    EXPECT_EQ(ch.experience[5], 100u) << "a refusal changes nothing";
    EXPECT_EQ(rqz_v1_runtime_dsa_add_experience_plus(w.get(), 0, 5, 50), 1);
    EXPECT_EQ(ch.experience[5], 150u);
    EXPECT_EQ(ch.experience[0], 450u);
    EXPECT_EQ(rqz_v1_runtime_dsa_prepare_experience_plus(w.get(), 0, 20, 1), -1);

    // Possessions: the leader's hand for a negative champion.
    w->party.leader_hand = 0x1400;
    w->party.champions[1].slots[4] = 0x1401;
    // An absent champion gives result 1 with the object -1, as an empty hand would, so -1 in the
    // value is the sign to look for.
    EXPECT_EQ(rqz_v1_runtime_dsa_get_champion_possession(w.get(), -1, 0, &v), 1);
    EXPECT_EQ(v, 0x1400);
    EXPECT_EQ(rqz_v1_runtime_dsa_get_champion_possession(w.get(), 1, 4, &v), 1);
    EXPECT_EQ(v, 0x1401);
    EXPECT_EQ(rqz_v1_runtime_dsa_get_champion_possession(w.get(), 2, 4, &v), 1);
    EXPECT_EQ(v, -1) << "no champion 2";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_level_multiplier(w.get(), 9, &v), 1);
    EXPECT_EQ(v, 1) << "a map outside the dungeon";
}

TEST(RqzDsaAccessors, ObjectsAddedFetchedAndDeleted) {
    World w({cell(0, program({push(1), store(0)}))});
    // A copy of the DSA sensor goes behind it in cell 2, is found there by
    // cell and type, and can be taken away again; a group is never deleted.
    const int32_t at = (int32_t)kOn;
    // The cell is given as a mask with one bit, so 4 means cell 2. The top two bits of the id
    // found are that cell, and a mask with two bits, such as 3, is refused because the new thing
    // needs one cell.
    ASSERT_EQ(rqz_v1_runtime_dsa_add_object(w.get(), w.sensor, at, 4), 1);
    int32_t found = -1;
    // The arguments after the runtime are how many matches to pass over, the location, the cell
    // mask and a mask of thing types, where bit 3 stands for sensors. The original sensor is in
    // cell 1 and does not match mask 4, so passing over one match finds nothing.
    ASSERT_EQ(rqz_v1_runtime_dsa_fetch_object(w.get(), 0, at, 4, 1 << 3, &found), 1);
    ASSERT_NE(found, -1);
    EXPECT_EQ(found >> 14, 2);
    EXPECT_EQ(rqz_v1_runtime_dsa_fetch_object(w.get(), 1, at, 4, 1 << 3, &found), 1);
    EXPECT_EQ(found, -1) << "only one";
    EXPECT_EQ(rqz_v1_runtime_dsa_add_object(w.get(), w.sensor, at, 3), 0) << "two cells";
    ASSERT_EQ(rqz_v1_runtime_dsa_fetch_object(w.get(), 0, at, -1, 1 << 3, &found), 1);
    EXPECT_EQ(found, w.sensor) << "mask -1: the first thing's cell";
    ASSERT_EQ(rqz_v1_runtime_dsa_fetch_object(w.get(), 0, at, 4, 1 << 3, &found), 1);
    EXPECT_EQ(rqz_v1_runtime_dsa_delete_object(w.get(), found, at), 1);
    EXPECT_EQ(rqz_v1_runtime_dsa_fetch_object(w.get(), 0, at, 4, 1 << 3, &found), 1);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(rqz_v1_dungeon_get_first_thing(w->own_dungeon, 0, kX, kY), w.sensor);
    const int32_t group_at = 5 | 5 << 5;
    // Deleting a group reports 1 although nothing is removed, so the result alone does not prove a
    // deletion; the list does.
    EXPECT_EQ(rqz_v1_runtime_dsa_delete_object(w.get(), w.group, group_at), 1);
    EXPECT_EQ(rqz_v1_dungeon_get_first_thing(w->own_dungeon, 0, 5, 5), w.group) << "groups stay";

    // Mastery: a level per halving from 500, averaged with the base skill
    // for a hidden skill; flag bit 0 is required.
    RqzV1Champion &ch = w->party.champions[0];
    ch.experience_valid = 1;
    ch.experience[1] = 2000;
    ch.experience[5] = 0;
    int32_t level = 0;
    // 2000 is halved to 1000, 500 and 250 before it falls below 500, three times, and the level is
    // one more: 4. Skill 8 has no experience of its own, so its average with 2000 is 1000, halved
    // twice, level 3.
    EXPECT_EQ(rqz_v1_runtime_dsa_get_mastery(w.get(), 0, 1, 1, &level), 1);
    EXPECT_EQ(level, 4) << "2000: three halvings";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_mastery(w.get(), 4, 8, 1, &level), 1);
    EXPECT_EQ(level, 3) << "skill 8 averages with skill 1: 1000";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_mastery(w.get(), 0, 1, 0, &level), -1);
    EXPECT_EQ(rqz_v1_runtime_dsa_get_mastery(w.get(), 2, 1, 1, &level), 0);
}

TEST(RqzDsaAccessors, AMissilesDirectionLivesInItsPoolTimer) {
    World w({cell(0, program({push(1), store(0)}))});
    // The missile's record names timer 0 as its move, so this timer has to be the first one in the
    // pool. Any timer added before it would make the missile read its direction from the wrong
    // record.
    ASSERT_EQ(w.add_timer(48, 0, 1 << 2, 9, 3, 3), 0);  // byte 8: direction 1 in bits 2-3
    int32_t m[4];
    ASSERT_EQ(rqz_v1_runtime_dsa_get_missile_info(w.get(), w.missile, m), 1);
    EXPECT_EQ(m[1], 50);
    EXPECT_EQ(m[2], 9);
    EXPECT_EQ(m[3], 1);
    // Word 0 is passed back as it was read; energy, attack and direction are changed.
    const int32_t changed[4] = {m[0], 60, 10, 3};
    ASSERT_EQ(rqz_v1_runtime_dsa_set_missile_info(w.get(), w.missile, changed), 1);
    ASSERT_EQ(rqz_v1_runtime_dsa_get_missile_info(w.get(), w.missile, m), 1);
    EXPECT_EQ(m[1], 60);
    EXPECT_EQ(m[3], 3);
    const Tk1V1Event &e = w->timeline.events[w->timeline.heap[0]];
    // The direction is stored in bits 2 and 3, so 3 becomes 12. The timeline event has its own
    // copy, and if it did not follow the pool record the missile would fly on in the old
    // direction.
    EXPECT_EQ(e.cell, 3 << 2) << "the live event follows the timer";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_missile_info(w.get(), w.sensor, m), 0) << "not a missile";
    EXPECT_EQ(m[0], -1);
    w->rqzwin_timers.live = 0;
    EXPECT_EQ(rqz_v1_runtime_dsa_get_missile_info(w.get(), w.missile, m), -1) << "no pool";
    const int32_t spell[4] = {1, 0, 0, -1};
    EXPECT_EQ(rqz_v1_runtime_dsa_cast_spell(w.get(), spell, 0), 1);
}

TEST(RqzDsaAccessors, ThingTypesAndSquareClasses) {
    World w({cell(0, program({push(1), store(0)}))});
    int32_t code = 0;
    ASSERT_EQ(rqz_v1_runtime_dsa_get_thing_type(w.get(), w.group, &code), 1);
    // The code is the thing's type times 10000 plus a detail: a group is type 4 with creature type
    // 9, giving 40009. For a sensor the detail holds the kind above its two lowest bits, so
    // shifting by 2 gives 47.
    EXPECT_EQ(code, 40009) << "a group: its creature type";
    ASSERT_EQ(rqz_v1_runtime_dsa_get_thing_type(w.get(), w.sensor, &code), 1);
    EXPECT_EQ(code / 10000, 3);
    EXPECT_EQ((code % 10000) >> 2, (kLocal << 7 | 47) & 127) << "a sensor: its kind and data bits";
    EXPECT_EQ(rqz_v1_runtime_dsa_get_thing_type(w.get(), 0x10000, &code), 1);
    EXPECT_EQ(code, -1);

    // Around (5, 4): north (5, 3) a corridor, east (6, 4) a corridor,
    // south (5, 5) the group's corridor, west (4, 4) a corridor, and the
    // square itself; the party stands at (3, 3).
    int32_t bits = 0;
    const int32_t at = 4 | 5 << 5;
    // Bit k of the answer stands for the k-th square asked, in the order north, east, south, west
    // and the square itself, and the last two numbers limit which of them are looked at. South is
    // number 2, hence 1 << 2.
    ASSERT_EQ(rqz_v1_runtime_dsa_inspect_cells(w.get(), at, 0x80000 | 1 << 30, 0, 4, &bits), 1);
    EXPECT_EQ(bits, 1 << 2) << "only the south square holds a group";
    ASSERT_EQ(rqz_v1_runtime_dsa_inspect_cells(w.get(), at, 0x80000 | 1 << 31, 0, 4, &bits), 1);
    EXPECT_EQ(bits, 0x1F & ~(1 << 2)) << "the other corridors are empty";
    ASSERT_EQ(rqz_v1_runtime_dsa_inspect_cells(w.get(), 3 | 4 << 5, 0x80000 | 1 << 29, 0, 4, &bits), 1);
    EXPECT_EQ(bits, 1 << 3) << "from (4, 3) the party stands west";
    // Asked for square 3 alone, the answer is in bit 0 and not in bit 3, so a caller that narrows
    // the range has to shift its own bit numbers too.
    ASSERT_EQ(rqz_v1_runtime_dsa_inspect_cells(w.get(), 3 | 4 << 5, 0x80000 | 1 << 29, 3, 3, &bits), 1);
    EXPECT_EQ(bits, 1) << "counted from the first square asked";
    EXPECT_EQ(rqz_v1_runtime_dsa_inspect_cells(w.get(), at, 1, 3, 2, &bits), -1) << "first after last";
}

TEST(RqzDsaRuns, AThrownFireballFliesInTheLiveGame) {
    // Kind -128 from (3, 3) facing east with energy 40, attack 20, step 5.
    const int32_t from = 3 | 3 << 5;
    World w({cell(0, program({push(-128), push(from), push(from), push(1), push(40), push(20), push(5), sub(61)}))});
    w.add_timer(102, 0, 0, 2);
    const int before = w->projectiles.count;
    w.tick_to(2);
    EXPECT_EQ(w->projectiles.count, before + 1);
    EXPECT_EQ(w->dsa_last.valid, 1u);
    // The array has the same seven values in the order in which the script above pushes them.
    int32_t v[7] = {-123, from, from, 1, 40, 20, 5};
    // Unknown kinds and directions above 3 report 1 like a real throw. The unchanged number of
    // projectiles shows that nothing was thrown.
    EXPECT_EQ(rqz_v1_runtime_dsa_throw_object(w.get(), v), 1) << "an unknown kind throws nothing";
    v[0] = -128;
    v[3] = 4;
    EXPECT_EQ(rqz_v1_runtime_dsa_throw_object(w.get(), v), 1) << "a direction above 3 throws nothing";
    EXPECT_EQ(w->projectiles.count, before + 1);
}

// The square's things in list order, ids with their cell bits.
std::vector<uint16_t> things_on(World &w, int x, int y) {
    std::vector<uint16_t> out;
    int t = rqz_v1_dungeon_get_first_thing(w->own_dungeon, 0, x, y);
    // Values from 0xFFFE up end the list, and negative ones mean there is none. The limit of 130
    // stops the walk if a damaged list leads back into itself, so a failing test ends instead of
    // hanging.
    while (t >= 0 && t <= 0xFFFD && out.size() < 130) {
        out.push_back((uint16_t)t);
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(w->own_dungeon, (uint16_t)t, nullptr, nullptr, nullptr);
        if (!r) break;
        // The first two bytes of a thing's record are the id of the next thing on the square.
        t = gk_le16(r);
    }
    return out;
}

TEST(RqzDsaAccessors, MoveObjectTakesTheChosenObjectToTheDestinationCell) {
    // The source is (1, 6), the usual destination (6, 1) and the empty square (6, 6), with y in
    // the low bits. The type masks have one bit per thing type: 5 weapons, 10 junk, 3 sensors and
    // 8 potions.
    constexpr int32_t kSrc = 6 | 1 << 5, kDst = 1 | 6 << 5, kEmpty = 6 | 6 << 5;
    constexpr int32_t W = 1 << 5, J = 1 << 10, S = 1 << 3, P = 1 << 8;
    enum Pick { None, Weapon0, Junk1, Weapon1, Potion2 };
    struct Case {
        const char *name;
        std::vector<int32_t> values;  // count, types, cells, source, skip, kind, destination, bits, same, spare
        int result;
        Pick moved;
        int cell;  // the moved object's cell on the destination
    };
    // Result 0 is a refusal; result 1 with nothing moved is an accepted request that has no
    // effect. In the skip case cell 1 holds a junk, a sensor and a weapon: the sensor does not
    // count, one skip passes the junk, and the weapon moves. With two skips in cells 0 and 1 both
    // weapons are passed over and nothing is left.
    const std::vector<Case> cases = {
        {"a count other than 1 is refused", {2, W, 1, kSrc, 0, 1, kDst, 8, 0, 0}, 0, None, 0},
        {"a kind other than 1 is refused", {1, W, 1, kSrc, 0, 0, kDst, 8, 0, 0}, 0, None, 0},
        {"source and destination the same square", {1, W, 1, kSrc, 0, 1, kSrc | 1 << 16, 8, 0, 0}, 1, None, 0},
        {"the same-square flag", {1, W, 1, kSrc, 0, 1, kDst, 8, 1, 0}, 1, None, 0},
        {"a destination level beyond the dungeon", {1, W, 1, kSrc, 0, 1, kDst | 5 << 10, 8, 0, 0}, 1, None, 0},
        {"a destination outside its map", {1, W, 1, kSrc, 0, 1, 1 | 9 << 5, 8, 0, 0}, 1, None, 0},
        {"several destination cell bits", {1, W, 1, kSrc, 0, 1, kDst, 3, 0, 0}, 0, None, 0},
        {"cell bits 0: the destination code's cell", {1, J, 2, kSrc, 0, 1, kDst | 2 << 16, 0, 0, 0}, 1, Junk1, 2},
        {"one cell bit names the cell", {1, W, 1, kSrc, 0, 1, kDst | 2 << 16, 8, 0, 0}, 1, Weapon0, 3},
        {"the skip count passes over matches", {1, W | J | S, 2, kSrc, 1, 1, kDst, 1, 0, 0}, 1, Weapon1, 0},
        {"a sensor is never an object", {1, S, 2, kSrc, 0, 1, kDst, 1, 0, 0}, 1, None, 0},
        {"the type mask leaves the junk", {1, W, 2, kSrc, 0, 1, kDst, 1, 0, 0}, 1, Weapon1, 0},
        {"cell mask -1: the source code's cell", {1, W | J | P, -1, kSrc | 2 << 16, 0, 1, kDst, 1, 0, 0}, 1,
         Potion2, 0},
        {"more skipped than there are matches", {1, W, 3, kSrc, 2, 1, kDst, 1, 0, 0}, 1, None, 0},
        {"an empty destination takes it as its first thing", {1, P, 4, kSrc, 0, 1, kEmpty, 2, 0, 0}, 1, Potion2, 1},
    };
    for (const Case &c : cases) {
        World w({cell(0, program({push(1), store(0)}))}, 0, 0, 0, true);
        // The ids are indexed by Pick, with a filler for None, so the table can name objects
        // before the World that gives them ids exists.
        const uint16_t ids[5] = {0, w.weapon0, w.junk1, w.weapon1, w.potion2};
        const bool empty = c.values[6] == kEmpty;
        std::vector<uint16_t> source = things_on(w, 1, 6), target = things_on(w, 6, empty ? 6 : 1);
        // The five things must be there at the start; otherwise a case expecting that nothing
        // moves could pass on an empty square.
        ASSERT_EQ(source.size(), 5u) << c.name;
        const std::vector<uint8_t> before = w.image();
        EXPECT_EQ(rqz_v1_runtime_dsa_move_object(w.get(), c.values.data()), c.result) << c.name;
        if (c.moved == None) {
            EXPECT_TRUE(before == w.image()) << c.name << ": nothing changes";
            continue;
        }
        const uint16_t moved = ids[c.moved];
        source.erase(std::find(source.begin(), source.end(), moved));
        // The object keeps its lower 14 bits, type and index, and gets new cell bits: for cell 3
        // the id gains 0xC000. The destination list must end with it, so a move appends and does
        // not insert.
        target.push_back((uint16_t)((moved & 0x3FFF) | c.cell << 14));
        EXPECT_EQ(things_on(w, 1, 6), source) << c.name;
        EXPECT_EQ(things_on(w, 6, empty ? 6 : 1), target) << c.name << ": at the end, in its new cell";
    }
    const int32_t none[10] = {1, W, 1, kSrc, 0, 1, kDst, 8, 0, 0};
    EXPECT_EQ(rqz_v1_runtime_dsa_move_object(nullptr, none), 0);

    // The dungeon's one spare list head goes to the first empty square; a
    // second one cannot take an object, which then stays on its square.
    World w({cell(0, program({push(1), store(0)}))}, 0, 0, 0, true);
    const int32_t first[10] = {1, P, 4, kSrc, 0, 1, kEmpty, 0, 0, 0};
    const int32_t second[10] = {1, W, 1, kSrc, 0, 1, 5 | 6 << 5, 0, 0, 0};
    ASSERT_EQ(rqz_v1_runtime_dsa_move_object(w.get(), first), 1);
    // The destination (6, 5) is empty too and the spare head is already used. The check for it has
    // to come before the weapon is unlinked, or the weapon would be on no square at all. Four
    // things remain because the potion left in the first move.
    EXPECT_EQ(rqz_v1_runtime_dsa_move_object(w.get(), second), 0);
    EXPECT_TRUE(things_on(w, 6, 5).empty());
    const std::vector<uint16_t> left = things_on(w, 1, 6);
    EXPECT_EQ(std::count(left.begin(), left.end(), w.weapon0), 1) << "the weapon is not lost";
    EXPECT_EQ(left.size(), 4u);
}

TEST(RqzDsaRuns, AScriptMovesAnObjectInTheLiveGame) {
    // The first weapon of cell 0 on (1, 6) goes to cell 3 of (6, 1).
    const int32_t from = 6 | 1 << 5, to = 1 | 6 << 5;
    World w({cell(0, program({push(1), push(1 << 5), push(1), push(from), push(0), push(1), push(to), push(8),
                              push(0), push(0), sub(73)}))},
            0, 0, 0, true);
    w.add_timer(102, 0, 0, 2);
    w.tick_to(2);
    EXPECT_EQ(w->dsa_last.valid, 1u);
    const std::vector<uint16_t> source = things_on(w, 1, 6);
    EXPECT_EQ(std::count(source.begin(), source.end(), w.weapon0), 0);
    // The junk that was on the square comes first, and the weapon follows with cell 3 in its id.
    // The program pushes the same ten values as the table in the accessor test, in the same order.
    EXPECT_EQ(things_on(w, 6, 1), (std::vector<uint16_t>{w.far_junk, (uint16_t)((w.weapon0 & 0x3FFF) | 3 << 14)}));
    EXPECT_EQ(rqz_v1_runtime_dsa_execution_receipt_current(w.get()), 1);
}

TEST(RqzDsaAccessors, AGeneratorDelayWithoutAType6SensorGoesToTheFirstType0Sensor) {
    World w({cell(0, program({push(1), store(0)}))}, 0, 0, 0, true);
    // The delay is read straight from byte 7 of the sensor's record, because the get accessor does
    // not report one held by a type-0 sensor.
    auto byte7 = [&](uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(w->own_dungeon, thing, nullptr, nullptr, nullptr)[7];
    };
    const int32_t fallback_at = 1 | 1 << 5, generator_at = 2 | 1 << 5;
    const uint8_t plain = byte7(w.plain_sensor), first = byte7(w.generator_first);
    ASSERT_EQ(rqz_v1_runtime_dsa_set_generator_delay(w.get(), fallback_at, 42), 1);
    EXPECT_EQ(byte7(w.generator_fallback), 42);
    EXPECT_EQ(byte7(w.plain_sensor), plain) << "a type-2 sensor is passed over";
    int32_t value = 0;
    ASSERT_EQ(rqz_v1_runtime_dsa_get_generator_delay(w.get(), fallback_at, &value), 1);
    EXPECT_EQ(value, -1) << "the read knows only type-6 sensors";

    ASSERT_EQ(rqz_v1_runtime_dsa_set_generator_delay(w.get(), generator_at, 43), 1);
    EXPECT_EQ(byte7(w.generator), 43);
    EXPECT_EQ(byte7(w.generator_first), first) << "a type-6 sensor wins over an earlier type-0 one";
    // The commit takes the value the caller believes to be there. 7 is not the current 43, so
    // nothing is written; with 43 the new delay 44 goes in. A caller working from an old value
    // thus cannot overwrite a newer one.
    EXPECT_EQ(rqz_v1_runtime_dsa_commit_generator_delay(w.get(), generator_at, 7, 44), 0) << "a stale value";
    EXPECT_EQ(byte7(w.generator), 43);
    EXPECT_EQ(rqz_v1_runtime_dsa_commit_generator_delay(w.get(), generator_at, 43, 44), 1);
    EXPECT_EQ(byte7(w.generator), 44);
}

TEST(RqzDsaRuns, AScriptsSkinIsKeptAsTheSavedSkinRecord) {
    // Skin 0x21 on (2, 2) of level 0: with an appended pool the run stores
    // the saved-skin record, which is committed with the pool (and so goes
    // out with a save); without a pool only the cache changes.
    const uint32_t at = kOn;
    World w({cell(0, program({push(0x21), push((int32_t)at), sub(132)}))});
    w.add_timer(102, 0, 0, 2);
    w.tick_to(2);
    const uint8_t *data = nullptr;
    size_t size = 0;
    // One record covers two columns of a level. Its key is 0x04000000 with the level from bit 4
    // and x / 2 in the low bits, here 0x04000001. Within it the byte is y x 2 plus the low bit of
    // x: 4 for (2, 2).
    ASSERT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(w.get(), 0x04000000u | 0 << 4 | kX / 2, &data,
                                                                    &size),
              1);
    ASSERT_GT(size, (size_t)((kY << 1) | (kX & 1)));
    EXPECT_EQ(data[(kY << 1) | (kX & 1)], 0x21);
    EXPECT_EQ(w->dsa_receipt.section_changed, 1u);
    int32_t skin = -1;
    EXPECT_EQ(rqz_v1_runtime_dsa_get_skin(w.get(), (int32_t)at, &skin), 1);
    EXPECT_EQ(skin, 0x21);
}

// ---- Restored work ------------------------------------------------------------------------

namespace {

// Tests copy this text into the runtime as its dungeon's MD5, and Corpus uses it by default for
// its saves. A save belongs to the running dungeon when the two texts are equal.
const char kMd5[] = "0123456789abcdef0123456789abcdef";

// A saved game in memory together with the candidate that describes it. The candidate points into
// the bytes of this object and at the caller's path, so the Corpus has to outlive every use of the
// candidate, copies in test tables included.
struct Corpus {
    gktest::RqzwinBytes bytes;
    RqzV1SaveCorpusCandidate candidate{};
    explicit Corpus(const char *path, const char *dungeon = kMd5) {
        gktest::RqzwinPrefixSpec prefix;
        prefix.text = "A SAVED GAME";
        bytes = gktest::rqzwin_save(gktest::RqzwinBodySpec{}, &prefix);
        candidate.kind = 1;
        candidate.path = path;
        candidate.bytes = bytes.data();
        candidate.length = bytes.size();
        const uint32_t h = rqz_v1_rqzwin_fnv1a32(bytes.data(), bytes.size());
        // A hash of 0 is refused as no hash, so a sum that happened to be 0 is stored as 1.
        candidate.hash = h ? h : 1;
        std::snprintf(candidate.save_md5, sizeof candidate.save_md5, "%s", kMd5);
        std::snprintf(candidate.dungeon_md5, sizeof candidate.dungeon_md5, "%s", dungeon);
    }
};

}  // namespace

TEST(RqzDsaRestored, DiscoveryAdmitsExactlyOneSaveOfTheRunningDungeon) {
    World w({cell(0, program({push(1), store(0)}))});
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    // The first two saves have the same contents and dungeon and differ in their path alone. That
    // is enough to make the choice ambiguous; discovery does not simply take the first.
    const Corpus a("RQZGAME.DAT"), b("RQZGAME2.DAT"), other("RQZGAMEF.DAT", "ffffffffffffffffffffffffffffffff");
    struct Case {
        const char *name;
        std::vector<RqzV1SaveCorpusCandidate> candidates;
        int result;
        uint32_t ambiguous;
    };
    // The candidate is otherwise right, so its refusal comes from comparing the hash with the
    // bytes. It is also not counted as ambiguous, since no save is left to choose from.
    RqzV1SaveCorpusCandidate stale = a.candidate;
    stale.hash ^= 1;
    for (const Case &c : std::vector<Case>{{"one save", {a.candidate}, 1, 0},
                                           {"one of the running dungeon beside another's", {other.candidate, a.candidate}, 1, 0},
                                           {"two saves of the running dungeon", {a.candidate, b.candidate}, 0, 1},
                                           {"only another dungeon's", {other.candidate}, 0, 0},
                                           {"a hash that is not the bytes'", {stale}, 0, 0}}) {
        RqzV1SaveCorpusDiscovery d;
        EXPECT_EQ(rqz_v1_rqzwin_save_corpus_discover_local_pc34(w.get(), c.candidates.data(), (int)c.candidates.size(), &d),
                  c.result)
            << c.name;
        EXPECT_EQ(d.ambiguous, c.ambiguous) << c.name;
    }
}

TEST(RqzDsaRestored, TheHandoffCarriesTheSavesAdmission) {
    World w({cell(0, program({push(1), store(0)}))});
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    const Corpus save("RQZGAME.DAT");
    RqzV1DsaRuntimeAdmission admission;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(w.get(), save.candidate.bytes, save.candidate.length,
                                                                    save.candidate.hash, &admission),
              1);
    RqzV1DsaHandoff h;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1);
    EXPECT_NE(admission.hash, 0u);
    // The handoff names the admission by its hash, which ties it to the exact bytes of one save.
    // Changing that one field makes both currency checks fail, even though the runtime has not
    // changed.
    EXPECT_EQ(h.admission_hash, admission.hash);
    ASSERT_EQ(rqz_v1_rqzwin_dsa_handoff_current(w.get(), &h, nullptr), 1);
    RqzV1DsaHandoff other = h;
    other.admission_hash ^= 1;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_handoff_current(w.get(), &other, nullptr), 0) << "another save's admission";
    EXPECT_EQ(rqz_v1_rqzwin_dsa_handoff_foundation_current(w.get(), &other), 0);
}

TEST(RqzDsaRestored, ARestoredTimerRunsOnlyAtItsTickAndRollsBackWhenItsChecksFail) {
    std::vector<DsaCell> cells = {cell(0, program({push(5), push(1), push(0), sub(69)}))};
    World w(cells);
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    const Corpus save("RQZGAME.DAT");
    // The runtime and its timeline each hold a tick, and both are set to 7. The first timer is
    // then due now and the second, at tick 9, is not.
    w->game_tick = 7;
    w->timeline.tick = 7;
    ASSERT_EQ(w.add_timer(102, 0, 0, 7), 0);
    ASSERT_EQ(w.add_timer(102, 0, 0, 9), 1);
    RqzV1DsaHandoff h;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1);
    RqzV1DsaChainReceipt chain;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_handoff_current(w.get(), &h, &chain), 1);
    EXPECT_EQ(chain.live_events, 2);
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    RqzV1RqzwinTimer timer;
    const RqzV1DsaImportedAction *action = nullptr;
    int index = -1;
    int later = -1;
    // The functions below take queue positions, not pool indexes, so the heap is searched for
    // records 1 and 0.
    for (uint32_t i = 0; i < w->rqzwin_timers.heap_count; ++i)
        if (w->rqzwin_timers.heap[i] == 1) later = (int)i;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_prepare_saved_timer(w.get(), &loc, later, &timer, &action, &index, nullptr, nullptr), 0)
        << "not due at this tick";

    const std::vector<uint8_t> before = w.image();
    RqzV1DsaRestoredTimerReceipt r;
    int due = -1;
    for (uint32_t i = 0; i < w->rqzwin_timers.heap_count; ++i)
        if (w->rqzwin_timers.heap[i] == 0) due = (int)i;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(w.get(), &h, &loc, due, &r), 1);
    EXPECT_EQ(w->audio.requests_taken, 1u);
    EXPECT_FALSE(w.image() == before);
    // The receipt still holds after the run although the image has changed: it is checked against
    // what the run left, not against the state before it.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(w.get(), &h, &r), 1);
    EXPECT_NE(r.owner_hash, 0u);
    RqzV1DsaRestoredTimerReceipt forged = r;
    forged.owner_hash ^= 1;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(w.get(), &h, &forged), 0) << "a changed owner";

    // The handoff holds only at its own tick.
    rqz_v1_fire_tick(w.get());
    // One tick is enough to end both the handoff and the receipt built on it, so a restored timer
    // has to be run and checked within the tick for which the handoff was made.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_handoff_current(w.get(), &h, &chain), 0);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(w.get(), &h, &r), 0);
}

TEST(RqzDsaRestored, TheTimerOwnerHashNamesEveryPartOfTheOwner) {
    World w({cell(0, program({push(1), store(0)}))});
    RqzV1DsaHandoff h{};
    h.hash = 0x1234;
    RqzV1RqzwinTimer t{};
    t.type = 102;
    t.map = 0;
    t.x = kX;
    t.y = kY;
    t.own_index = 3;
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    const RqzV1DsaImportedAction *a = &w->dsa.programs[0];
    // This is the hash all the variants are compared with. Each of them changes one input, so an
    // input left out of the hash would make that variant equal to the base.
    const uint32_t base = rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t, &loc, 0, a, 0, 0, 0);
    ASSERT_NE(base, 0u);
    struct Case {
        const char *name;
        uint32_t hash;
    };
    RqzV1DsaHandoff h2 = h;
    h2.hash ^= 1;
    RqzV1RqzwinTimer t2 = t;
    t2.own_index = 4;
    RqzV1DsaLocation loc2 = loc;
    loc2.actuator = (uint16_t)(loc.actuator + 1);
    for (const Case &c : std::vector<Case>{
             {"another handoff", rqz_v1_rqzwin_dsa_timer_owner_hash(&h2, &t, &loc, 0, a, 0, 0, 0)},
             {"another pool record", rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t2, &loc, 0, a, 0, 0, 0)},
             {"another actuator", rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t, &loc2, 0, a, 0, 0, 0)},
             {"another action index", rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t, &loc, 0, a, 1, 0, 0)},
             {"other parameters", rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t, &loc, 0, a, 0, 2, 77)}})
        EXPECT_NE(c.hash, base) << c.name;
    // 0 is the answer for an owner that cannot be named, which is why the base hash is first
    // checked to be something else.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_timer_owner_hash(&h, &t, &loc, 0, nullptr, 0, 0, 0), 0u) << "no action";
    EXPECT_EQ(rqz_v1_rqzwin_dsa_timer_owner_hash(nullptr, &t, &loc, 0, a, 0, 0, 0), 0u) << "no handoff";
}

TEST(RqzDsaRestored, TheRuntimeAdmitsOnlyTheBytesItsHashNames) {
    World w({cell(0, program({push(1), store(0)}))});
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    const Corpus save("RQZGAME.DAT");
    const uint8_t *bytes = save.candidate.bytes;
    const size_t n = save.candidate.length;
    RqzV1DsaRuntimeAdmission a;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(w.get(), bytes, n, save.candidate.hash, &a), 1);
    EXPECT_EQ(a.length, (uint32_t)n);
    EXPECT_LT(a.extended_offset, a.length);
    // The extended part starts inside the save and runs to its last byte, so offset and length add
    // up to the whole.
    EXPECT_EQ(a.extended_offset + a.extended_length, a.length);
    EXPECT_NE(a.hash, 0u);
    EXPECT_STREQ(a.dungeon_md5, kMd5);
    // The hash is computed over the same 16 bytes that are passed in. The cut save therefore
    // passes the hash comparison and is refused because its extended prefix is incomplete.
    const uint32_t short_hash = rqz_v1_rqzwin_fnv1a32(bytes, 16);
    struct Case {
        const char *name;
        size_t length;
        uint32_t hash;
    };
    for (const Case &c : std::vector<Case>{{"a hash that is not the bytes'", n, save.candidate.hash ^ 1},
                                           {"a zero hash", n, 0},
                                           {"the bytes cut inside the extended prefix", 16, short_hash ? short_hash : 1}})
        EXPECT_EQ(rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(w.get(), bytes, c.length, c.hash, &a), 0)
            << c.name;
    w->dungeon_md5[0] = 0;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(w.get(), bytes, n, save.candidate.hash, &a), 0)
        << "a runtime without its dungeon's MD5 text";
}

TEST(RqzDsaRestored, ARunWhosePostRunCheckFailsIsRolledBack) {
    // The run succeeds, but removing creature 1 at (5, 5) takes a queue
    // entry ahead of the timer that ran: the recorded queue position no
    // longer holds it, the chain check fails, and the game rolls back.
    const uint32_t at = 5 | 5u << 5;
    World w({cell(0, program({push((int32_t)at), push(1), sub(95)}))});
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    const Corpus save("RQZGAME.DAT");
    w->game_tick = 7;
    // These three are due at tick 5, before the script's timer at 7, so they come ahead of it in
    // the queue.
    for (int type : {38, 39, 40}) ASSERT_GE(w.add_timer(type, 0, 0, 5, 5, 5), 0);
    const int n = w.add_timer(102, 0, 0, 7);
    ASSERT_EQ(rqz_v1_runtime_reheapify_live_rqzwin_timer_queue(w.get()), 1);
    int due = -1;
    for (uint32_t i = 0; i < w->rqzwin_timers.heap_count; ++i)
        if (w->rqzwin_timers.heap[i] == n) due = (int)i;
    // Four timers fill positions 0 to 3 and the script's is last. Removing one creature's timer
    // leaves three entries, so position 3 no longer exists when the check after the run looks
    // there.
    ASSERT_EQ(due, 3);
    RqzV1DsaHandoff h;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1);
    const std::vector<uint8_t> before = w.image();
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    RqzV1DsaRestoredTimerReceipt r;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(w.get(), &h, &loc, due, &r), 0);
    // The creature, its timer and its event are all back, although the program itself had finished
    // without an error. A result of 0 means no effect is left, whichever stage refused.
    EXPECT_TRUE(w.image() == before);
}

TEST(RqzDsaRestored, AFailedRestoredRunLeavesTheGameAsItWas) {
    // The program fails (an operation no accessor provides) after queuing
    // a sound: the runtime and the dungeon bytes stay as they were.
    World w({cell(0, program({push(5), push(1), push(0), sub(69), sub(68)}))});
    std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
    const Corpus save("RQZGAME.DAT");
    ASSERT_EQ(w.add_timer(102, 0, 0, 0), 0);
    RqzV1DsaHandoff h;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1);
    const std::vector<uint8_t> before = w.image();
    const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
    RqzV1DsaRestoredTimerReceipt r;
    // The timer is due at tick 0 and the game has not ticked yet, so it is due now. It is the one
    // timer in the queue, hence position 0.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(w.get(), &h, &loc, 0, &r), 0);
    EXPECT_TRUE(w.image() == before);
    EXPECT_EQ(r.valid, 0u);
}

TEST(RqzDsaRestored, ARestoredMovementFilterRunsOnceAndIsCheckedAfter) {
    struct Case {
        const char *name;
        Words words;
        int level;
        int result;
        int32_t pair_after[2];  // the pair handed in is {3, 4}
    };
    // Words 5 and 6 of the program's variables hold the pair. The rewriting program puts 3 + 4 = 7
    // in the first and 9 in the second. The failing one has already stored 9 in word 5 when it
    // stops, and the caller's pair must still read {3, 4}.
    const std::vector<Case> cases = {
        {"a filter that accepts", program({push(5), push(1), push(0), sub(69)}), 0, 1, {3, 4}},
        // The pair comes back rewritten: first = first + second, second = 9.
        {"a filter that rewrites the pair",
         program({push(5), push(1), push(0), sub(69), push_var(5), push_var(6), sub(1), store(5), push(9), store(6)}), 0,
         1, {7, 9}},
        {"a filter whose program fails", program({push(9), store(5), sub(68)}), 0, 0, {3, 4}},
        {"a level the binding does not name", program({push(1), store(0)}), 1, 0, {3, 4}},
    };
    for (const Case &c : cases) {
        World w({cell(0, c.words)});
        std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
        const Corpus save("RQZGAME.DAT");
        RqzV1DsaHandoff h;
        ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1) << c.name;
        RqzV1DsaFilterBinding b;
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        // The binding is resolved on level 0, which is why the last case, asking for level 1, is
        // refused before its program can run.
        ASSERT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(w.get(), w->own_dungeon, &loc, &b), 1);
        const std::vector<uint8_t> before = w.image();
        const int32_t movement[4] = {1, 2, 3, 4};
        int32_t pair[2] = {3, 4};
        RqzV1DsaRestoredFilterReceipt r;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_execute_restored_movement_filter_pc34(w.get(), &h, &b, 0, 0, c.level, movement, pair, &r),
                  c.result)
            << c.name;
        EXPECT_EQ(pair[0], c.pair_after[0]) << c.name;
        EXPECT_EQ(pair[1], c.pair_after[1]) << c.name;
        if (!c.result) {
            EXPECT_TRUE(w.image() == before) << c.name;
            continue;
        }
        EXPECT_EQ(w->dsa_sound.sound, 5) << c.name;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_movement_receipt_current_pc34(w.get(), &h, &r), 1) << c.name;
        {
            static RqzV1DsaFilterAdapter adapter;
            RqzV1MovementFilterBinding filter;
            RqzV1DsaRestoredFilterReceipt bound;
            const uint32_t code = rqz_v1_dsa_encode_location(0, kX, kY, 0);
            ASSERT_EQ(rqz_v1_rqzwin_dsa_bind_restored_movement_filter_pc34(w.get(), &h, &b, 0, 0, code, 0, &filter,
                                                                           &adapter, &bound),
                      1)
                << c.name;
            // Binding the filter without running it names the same program as the run did, so the
            // two receipts can be matched by the program hash.
            EXPECT_EQ(bound.program_hash, r.program_hash) << c.name;
            EXPECT_EQ(rqz_v1_rqzwin_dsa_bind_restored_movement_filter_pc34(w.get(), &h, &b, 1, 0, code, 0, &filter,
                                                                           &adapter, &bound),
                      0)
                << "a state with no program";
            // The same receipt was valid a moment ago. A refused bind has to clear it, or the
            // caller would go on with the old one.
            EXPECT_EQ(bound.valid, 0u);
        }
        rqz_v1_fire_tick(w.get());
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_movement_receipt_current_pc34(w.get(), &h, &r), 0) << "a tick later";
    }
}

TEST(RqzDsaRestored, ARestoredAttackFilterWritesTheFilteredRecordBackOrNothing) {
    struct Case {
        const char *name;
        Words words;
        int level;
        int result;
    };
    // The program doubles word 1 of the attack block (B = B + B) after
    // queuing a sound, or fails after it.
    const std::vector<Case> cases = {
        {"a filter that doubles the blow",
         program({push(5), push(1), push(0), sub(69), push_var(1), push_var(1), sub(1), store(1)}), 0, 1},
        {"a filter whose program fails", program({push(5), push(1), push(0), sub(69), sub(68)}), 0, 0},
        {"a level the binding does not name", program({push(1), store(0)}), 1, 0},
    };
    for (const Case &c : cases) {
        World w({cell(0, c.words)});
        std::snprintf(w->dungeon_md5, sizeof w->dungeon_md5, "%s", kMd5);
        const Corpus save("RQZGAME.DAT");
        RqzV1DsaHandoff h;
        ASSERT_EQ(rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(w.get(), &save.candidate, &h), 1) << c.name;
        RqzV1DsaFilterBinding b;
        const RqzV1DsaLocation loc{0, kX, kY, 1, 0, 0, w.sensor};
        ASSERT_EQ(rqz_v1_runtime_resolve_rqzwin_dsa_filter_binding(w.get(), w->own_dungeon, &loc, &b), 1);
        const std::vector<uint8_t> before = w.image();
        RqzV1AttackParameters attack{}, filtered{};
        attack.words[1] = 21;
        // The -1 marks the output as untouched. After a refusal it must still be there, so a
        // caller is not given a half-filtered record.
        filtered.words[1] = -1;
        RqzV1DsaRestoredFilterReceipt r;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_execute_restored_attack_filter_pc34(w.get(), &h, &b, 0, 0, c.level, &attack,
                                                                        &filtered, &r),
                  c.result)
            << c.name;
        EXPECT_EQ(attack.words[1], 21) << "the caller's record is only read";
        if (!c.result) {
            EXPECT_TRUE(w.image() == before) << c.name;
            EXPECT_EQ(filtered.words[1], -1) << c.name;
            EXPECT_EQ(r.valid, 0u) << c.name;
            continue;
        }
        EXPECT_EQ(filtered.words[1], 42) << c.name;
        EXPECT_EQ(w->dsa_sound.sound, 5) << c.name;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_attack_receipt_current_pc34(w.get(), &h, &r), 1) << c.name;
        // Both filters use one receipt type, so each check has to look at which kind it was given
        // and not accept the other's.
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_movement_receipt_current_pc34(w.get(), &h, &r), 0)
            << "an attack receipt is no movement receipt";
        RqzV1DsaRestoredFilterReceipt forged = r;
        forged.output_hash ^= 1;
        // The receipt also covers the filter's output: with a changed output hash it no longer
        // counts as current, though the game itself has not moved.
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_attack_receipt_current_pc34(w.get(), &h, &forged), 0) << "a changed output";
        {
            static RqzV1DsaFilterAdapter adapter;
            RqzV1AttackFilterBinding filter;
            RqzV1DsaRestoredFilterReceipt bound;
            const uint32_t code = rqz_v1_dsa_encode_location(0, kX, kY, 0);
            ASSERT_EQ(rqz_v1_rqzwin_dsa_bind_restored_attack_filter_pc34(w.get(), &h, &b, 0, 0, code, 0, &filter,
                                                                         &adapter, &bound),
                      1);
            EXPECT_EQ(filter.keys[0], b.global_index);
            EXPECT_EQ(bound.program_hash, r.program_hash);
            EXPECT_EQ(rqz_v1_rqzwin_dsa_bind_restored_attack_filter_pc34(w.get(), &h, &b, 1, 0, code, 0, &filter,
                                                                         &adapter, &bound),
                      0)
                << "a state with no program";
            EXPECT_EQ(bound.valid, 0u);
        }
        rqz_v1_fire_tick(w.get());
        EXPECT_EQ(rqz_v1_rqzwin_dsa_restored_attack_receipt_current_pc34(w.get(), &h, &r), 0) << "a tick later";
    }
}

TEST(RqzDsaRestored, TheFilterTransactionPutsTheRuntimeAndTheDungeonBytesBack) {
    World w({cell(0, program({push(1), store(0)}))});
    const std::vector<uint8_t> before = w.image();
    RqzV1Runtime *snapshot = static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime)));
    ASSERT_NE(snapshot, nullptr);
    // The snapshot is a plain byte copy and shares the live runtime's pointers. It is released
    // with free alone at the end; running the runtime's cleanup on it would release what the live
    // runtime still uses.
    std::memcpy(static_cast<void *>(snapshot), w.get(), sizeof(RqzV1Runtime));
    RqzV1Dungeon *d = w->own_dungeon;
    ASSERT_TRUE(d && d->data && d->data_size > 0);
    const std::vector<uint8_t> bytes(d->data, d->data + d->data_size);

    // The runtime and the dungeon bytes are changed separately, because the snapshot covers just
    // the first. The dungeon's data lies behind a pointer and needs its own copy.
    w->party_x ^= 1;
    d->data[0] ^= 0xFF;
    // The length is compared before anything is written. One byte too few refuses the whole
    // transaction, and the runtime is not put back on its own either.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_restore_filter_transaction(w.get(), snapshot, bytes.data(), bytes.size() - 1), 0)
        << "bytes of another length";
    EXPECT_NE(d->data[0], bytes[0]) << "a refused transaction changes nothing";
    EXPECT_EQ(rqz_v1_rqzwin_dsa_restore_filter_transaction(w.get(), nullptr, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(rqz_v1_rqzwin_dsa_restore_filter_transaction(w.get(), snapshot, bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(w.image() == before);

    d->data[0] ^= 0xFF;
    // No bytes and a length of 0 is a valid request to restore the runtime alone, unlike a missing
    // snapshot, which is refused. The changed dungeon byte stays and is put back by hand below.
    ASSERT_EQ(rqz_v1_rqzwin_dsa_restore_filter_transaction(w.get(), snapshot, nullptr, 0), 1);
    EXPECT_NE(d->data[0], bytes[0]) << "without bytes only the runtime goes back";
    d->data[0] = bytes[0];
    std::free(snapshot);
}
