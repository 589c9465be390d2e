/*
 * The tests call the party's timer handlers directly and check what each one leaves in the global
 * g_tk2_runtime, in the dungeon image and in the record pools. Two fixtures prepare that global
 * state: each binds a boot profile, builds the record pools from the profile's dungeon and fills
 * in a small party. Their destructors reset the runtime, so one fixture must be gone before the
 * next is built. A test makes a timer by hand, passes it to a handler, expects 1 for handled or 0
 * for refused, and then reads back champions, records, queued timers or sounds. Records exist
 * twice, in the image and in the pools, and several tests check that both copies agree.
 */
#include "tk2/runtime/timers/tk2_v1_runtime_party_timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/tk2_boot_profile_fixture.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"

namespace {

// The synthetic edition's dungeon bound and taken as committed, with
// `champions` living champions of 100 health in the party and the record
// pools built.
struct Party {
    // The runtime is bound to the address of this member's profile, so a test can still change
    // f.profile after construction and have the handlers see it.
    gktest::Tk2BootProfileFixture f;
    // ASSERT macros return from the function they stand in and cannot be used in a constructor, so
    // the outcome is kept here for the test body to assert.
    bool ok = false;
    explicit Party(int champions = 2) {
        // The pools are built from the dungeon once the bind has succeeded; if it fails, the &&
        // skips the pools and ok stays false.
        ok = tk2_v1_runtime_bind_boot_profile(&f.profile) == 1 &&
             tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, f.dungeon.get()) == 1;
        f.profile.committed = 1;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = 1;
        // The gate names a champion counting from 1, as the poison test shows with gate 1 for
        // champion 0. A gate of 4 therefore matches nobody in the parties of two or three used
        // here.
        rt.control.poison_gate = 4;
        rt.party.champion_count = (uint16_t)champions;
        for (int i = 0; i < champions; ++i) {
            rt.party.champions[i].health = 100;
            rt.party.champions[i].max_health = 100;
        }
    }
    // The destructor body runs before the members are destroyed, so the global runtime is reset
    // while the profile and dungeon it was bound to still exist.
    ~Party() { tk2_v1_runtime_init(nullptr); }
    // A copy's destructor would reset the one global runtime while the first object was still in
    // use.
    Party(const Party &) = delete;
    Party &operator=(const Party &) = delete;

    // Builds a timer due at the current tick. The tick is read when this is called, so tick_count
    // has to be set before the timer is made.
    static Tk2Timer timer(int type, uint16_t square, int actor = 0, uint16_t payload = 0, int map = 0) {
        Tk2Timer t{};
        // The shift binds tighter than the or: the map takes the top 8 bits and the tick the low
        // 24. Tick 40 on map 3 gives 0x03000028. The tick must stay below 2^24 or it would run
        // into the map.
        t.due_map = g_tk2_runtime.tick_count | (uint32_t)map << 24;
        t.type = (uint8_t)type;
        t.actor = (uint8_t)actor;
        t.word_a = square;
        t.word_b = payload;
        return t;
    }
    // Lists the queued timers in the order they would be popped, without taking them off the
    // runtime's queue.
    std::vector<Tk2Timer> queued() const {
        std::vector<Tk2Timer> out;
        // Popping removes entries, so it is done on a copy. The time 0xFFFFFF is the largest
        // 24-bit tick, which makes every queued timer count as due.
        Tk2TimerQueue copy = g_tk2_runtime.timers;
        Tk2Timer t{};
        uint16_t word = 0;
        while (tk2_v1_source_timer_pop_due(&copy, 0xFFFFFF, &t, &word) == 0) out.push_back(t);
        return out;
    }
};

}  // namespace

// A light timer carries a signed strength. Each step changes light_total by an amount that depends
// on the strength, then queues a timer one step nearer to zero, until strength 1 or -1 ends the
// series.
TEST(Tk2RuntimePartyTimers, LightFades) {
    struct Case {
        int strength;
        int change;
        int next;  // 0: nothing queued
    };
    // From a total of 100, strength 5 gives 114 and queues 4, while -5 gives 93 and queues -4. The
    // steps are uneven: 15 adds just 6, and the last step adds 10 for strength 1 but takes 5 for
    // -1.
    for (const Case &c : {Case{1, 10, 0}, Case{-1, -5, 0}, Case{5, 14, 4}, Case{-5, -7, -4}, Case{15, 6, 14}}) {
        SCOPED_TRACE(c.strength);
        Party p;
        ASSERT_TRUE(p.ok);
        g_tk2_runtime.tick_count = 40;
        g_tk2_runtime.control.light_total = 100;
        // The cast stores a negative strength as two's complement, so -5 becomes 0xFFFB. The check
        // on the queued timer casts word_a back to int16_t to recover the sign.
        const Tk2Timer t = Party::timer(70, (uint16_t)c.strength);
        EXPECT_EQ(tk2_runtime_light_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        EXPECT_EQ(g_tk2_runtime.control.light_total, 100 + c.change);
        const std::vector<Tk2Timer> q = p.queued();
        if (c.next == 0) {
            EXPECT_TRUE(q.empty());
        } else {
            // This has to be an ASSERT, because the lines after it index q[0], which does not
            // exist in an empty vector.
            ASSERT_EQ(q.size(), 1u);
            EXPECT_EQ(q[0].type, 70);
            // The next step is due 8 ticks after the current one: 40 + 8 = 48.
            EXPECT_EQ(tk2_timer_tick(q[0]), 48u);
            EXPECT_EQ((int16_t)q[0].word_a, c.next);
        }
    }
    {
        SCOPED_TRACE("a next step the full queue refuses is lost, this step's light stays");
        Party p;
        ASSERT_TRUE(p.ok);
        g_tk2_runtime.control.light_total = 100;
        // Fills every slot, so that the handler's own enqueue must fail. Enqueue returns 0 on
        // success, unlike the handlers, which return 1.
        for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
            const Tk2Timer filler = Party::timer(21, 0);
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &filler, 0), 0);
        }
        const Tk2Timer t = Party::timer(70, 5);
        EXPECT_EQ(tk2_runtime_light_timer(&g_tk2_runtime, &t, 0, nullptr), 0);
        // The handler reports 0, yet the 14 for strength 5 has already been added: 100 + 14 = 114.
        // A caller cannot read 0 as "nothing changed" here.
        EXPECT_EQ(g_tk2_runtime.control.light_total, 114);
        EXPECT_EQ(g_tk2_runtime.timers.count, (uint64_t)TK2_TIMER_QUEUE_SLOTS);
    }
    Party p;
    // Strength 15 is accepted in the table above; 16 is one past it and is refused. The next timer
    // has a valid strength but names map 3, and is refused as well.
    const Tk2Timer far = Party::timer(70, 16);
    EXPECT_EQ(tk2_runtime_light_timer(&g_tk2_runtime, &far, 0, nullptr), 0);
    const Tk2Timer elsewhere = Party::timer(70, 1, 0, 0, 3);
    EXPECT_EQ(tk2_runtime_light_timer(&g_tk2_runtime, &elsewhere, 0, nullptr), 0);
}

// A poison timer wounds its champion, takes its strength off the poison total and, while strength
// remains, queues a weaker successor. The champion's poison and poison_count must keep matching
// the timers still queued for them.
TEST(Tk2RuntimePartyTimers, Poison) {
    {
        SCOPED_TRACE("strength 3000 on an amount of 500 queues 2572");
        Party p;
        ASSERT_TRUE(p.ok);
        Tk2Champion &c = g_tk2_runtime.party.champions[1];
        c.poison_count = 1;
        // The total of 3500 is this timer's 3000 plus 500 from elsewhere. The 500 that remains is
        // the amount from which the next strength is worked out.
        c.poison = 3500;
        g_tk2_runtime.tick_count = 10;
        const Tk2Timer t = Party::timer(75, 3000, 1);
        EXPECT_EQ(tk2_runtime_poison_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        // The wound is 3030 / 64 = 47, rounded down. The unary plus hands the macro a promoted
        // copy in place of a reference to the member, and makes small integer types print as
        // numbers.
        EXPECT_EQ(+c.pending_damage, (3000 + 30) / 64);
        EXPECT_EQ(c.flags & 0x2800, 0x2800);
        // 3500 - 3000 leaves 500, and the queued successor's 2572 is added back: 3072. The count
        // stays at 1 because one timer ended and one was queued.
        EXPECT_EQ(+c.poison, 3072);
        EXPECT_EQ(+c.poison_count, 1);
        const std::vector<Tk2Timer> q = p.queued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].word_a, 2572);
        EXPECT_EQ(q[0].actor, 1);
        // The successor is due 36 ticks later: 10 + 36 = 46.
        EXPECT_EQ(tk2_timer_tick(q[0]), 46u);
    }
    {
        SCOPED_TRACE("strength 1 wounds by 1 and stops");
        Party p;
        Tk2Champion &c = g_tk2_runtime.party.champions[0];
        c.poison_count = 1;
        c.poison = 1;
        const Tk2Timer t = Party::timer(75, 1, 0);
        EXPECT_EQ(tk2_runtime_poison_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        // The formula of the first case would give (1 + 30) / 64 = 0, so this shows that a wound
        // is at least 1.
        EXPECT_EQ(+c.pending_damage, 1);
        EXPECT_EQ(+c.poison_count, 0);
        EXPECT_TRUE(p.queued().empty());
    }
    {
        SCOPED_TRACE("the gate's champion only counts down");
        Party p;
        // Gate 1 stands for champion 0. The timer's 50 still comes off the total, 100 - 50 = 50,
        // but there is no wound and no successor.
        g_tk2_runtime.control.poison_gate = 1;
        Tk2Champion &c = g_tk2_runtime.party.champions[0];
        c.poison_count = 2;
        c.poison = 100;
        const Tk2Timer t = Party::timer(75, 50, 0);
        EXPECT_EQ(tk2_runtime_poison_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        EXPECT_EQ(+c.pending_damage, 0);
        EXPECT_EQ(+c.poison, 50);
        EXPECT_TRUE(p.queued().empty());
    }
    {
        SCOPED_TRACE("a full queue changes nothing");
        Party p;
        Tk2Champion &c = g_tk2_runtime.party.champions[0];
        c.poison_count = 1;
        c.poison = 100;
        for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
            const Tk2Timer filler = Party::timer(21, 0);
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &filler, 0), 0);
        }
        // The whole champion is kept and compared byte by byte, so a handler that changed anything
        // before finding the queue full would be caught, including fields not named here. The
        // light timer differs: it keeps its change.
        const Tk2Champion before = c;
        const Tk2Timer t = Party::timer(75, 50, 0);
        EXPECT_EQ(tk2_runtime_poison_timer(&g_tk2_runtime, &t, 0, nullptr), 0);
        EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
    }
}

// Covers the first stage of the revival timer, with the stage number in the high byte of word_b,
// and timer type 12. Both name a map of their own, which must not move the party.
TEST(Tk2RuntimePartyTimers, RevivalAndTheMapOfAChampionTimer) {
    struct Case {
        int max_before, max_after, health_after;
    };
    // The maximum drops with its size but ends no lower than 25: 640 falls by 11 to 629, while 20
    // is raised to 25. Health becomes half the new maximum, rounded down: 314 and 12.
    for (const Case &c : {Case{20, 25, 12}, Case{640, 629, 314}}) {
        SCOPED_TRACE(c.max_before);
        Party p;
        ASSERT_TRUE(p.ok);
        Tk2Champion &ch = g_tk2_runtime.party.champions[1];
        ch.max_health = (uint16_t)c.max_before;
        ch.health = 0;
        // An item link to record 2 of database 5. Revival must empty the slot, which is written as
        // 0xFFFF.
        ch.items[3] = 0x1402;
        ch.potion_power = 9;
        const Tk2Timer t = Party::timer(13, 0, 1, 0, 1);  // on map 1
        EXPECT_EQ(tk2_runtime_resurrection_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        EXPECT_EQ(+ch.max_health, c.max_after);
        EXPECT_EQ(+ch.health, c.health_after);
        EXPECT_EQ(ch.flags & 0x4000, 0x4000);
        EXPECT_EQ(+ch.items[3], 0xFFFF);
        EXPECT_EQ(+ch.potion_power, 0);
        // Queued on another map, the timer leaves the party where it stands.
        EXPECT_EQ(g_tk2_runtime.current_map, 0);
        EXPECT_EQ(p.f.position.map, 0);
    }
    Party p;
    const Tk2Timer t = Party::timer(12, 0, 0, 0, 2);
    EXPECT_EQ(tk2_runtime_process_0c_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
    EXPECT_EQ(g_tk2_runtime.current_map, 0);
    EXPECT_EQ(p.f.position.map, 0);
    EXPECT_EQ(+g_tk2_runtime.party.champions[0].timer_word, -1);
    EXPECT_EQ(g_tk2_runtime.party.champions[0].flags & 0x0800, 0x0800);
    // Champion indexes start at 0, so with two champions index 2 is the first one out of range.
    const Tk2Timer nobody = Party::timer(12, 0, 2);  // a third champion the party lacks
    EXPECT_EQ(tk2_runtime_process_0c_timer(&g_tk2_runtime, &nobody, 0, nullptr), 0);
    // 768 is 3 << 8, stage 3. The stages used in these tests are 0, 1 and 2, so this is the first
    // one refused.
    const Tk2Timer late = Party::timer(13, 0, 0, 768);
    EXPECT_EQ(tk2_runtime_resurrection_timer(&g_tk2_runtime, &late, 0, nullptr), 0);
}

TEST(Tk2RuntimePartyTimers, EnchantmentTimers) {
    Party p(3);
    ASSERT_TRUE(p.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    rt.party.champions[0].potion_power = 10;
    rt.party.champions[1].potion_power = 10;
    rt.party.champions[2].potion_power = 10;
    rt.party.champions[2].health = 0;
    // For this timer the actor is a bit mask of champions, not an index: 0x07 selects the first
    // three. Each selected champion with health loses 4, so 10 becomes 6.
    const Tk2Timer power = Party::timer(72, 4, 0x07);
    EXPECT_EQ(tk2_runtime_ench_power_timer(&rt, &power, 0, nullptr), 1);
    EXPECT_EQ(+rt.party.champions[0].potion_power, 6);
    EXPECT_EQ(+rt.party.champions[1].potion_power, 6);
    EXPECT_EQ(+rt.party.champions[2].potion_power, 10);  // no health
    // Taking 20 from 6 stops at 0 rather than wrapping round the unsigned range. The mask 0x01
    // selects the first champion alone.
    const Tk2Timer more = Party::timer(72, 20, 0x01);
    EXPECT_EQ(tk2_runtime_ench_power_timer(&rt, &more, 0, nullptr), 1);
    EXPECT_EQ(+rt.party.champions[0].potion_power, 0);

    p.f.profile.edition = 0;
    // The ordinal counts from 1, so 2 means champions[1], the one whose flag is checked below.
    rt.control.inventory_ordinal = 2;
    // Two timers are counted as running. The first call brings the count to 1 and leaves the flags
    // alone; the second reaches 0, and only then is 0x4000 set on the champion whose inventory is
    // open.
    rt.control.type71_count = 2;
    const Tk2Timer flag = Party::timer(71, 0);
    EXPECT_EQ(tk2_runtime_hero_ench_flag_timer(&rt, &flag, 0, nullptr), 1);
    EXPECT_EQ(rt.control.type71_count, 1);
    EXPECT_EQ(rt.party.champions[1].flags & 0x4000, 0);
    EXPECT_EQ(tk2_runtime_hero_ench_flag_timer(&rt, &flag, 0, nullptr), 1);
    EXPECT_EQ(rt.control.type71_count, 0);
    EXPECT_EQ(rt.control.type71_mirror_a, 0);
    EXPECT_EQ(rt.party.champions[1].flags & 0x4000, 0x4000);
    rt.control.inventory_ordinal = 4;  // beyond the party
    EXPECT_EQ(tk2_runtime_hero_ench_flag_timer(&rt, &flag, 0, nullptr), 0);
}

TEST(Tk2RuntimePartyTimers, RecordFlags) {
    Party p;
    ASSERT_TRUE(p.ok);
    Tk2Dungeon *d = p.f.dungeon.get();
    // A link holds the record number in its low 10 bits, the database in the next 4 and the cell
    // in the top 2. So 3 << 10 = 0x0C00 is record 0 of database 3.
    const uint16_t actuator = 3 << 10;
    // The pointer leads into the dungeon image itself, so bytes set through it are seen by the
    // handlers, and their changes can be read back through it.
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, actuator, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    r[2] = 0;
    r[4] = 0x05;
    // Type 89 takes its record link from word_b, while types 91 and 92 below take theirs from
    // word_a. The same timer serves both calls; only the record's byte 4 differs between them.
    const Tk2Timer kept = Party::timer(89, 0, 0, actuator);
    EXPECT_EQ(tk2_runtime_process_timer_59(&g_tk2_runtime, &kept, 0, nullptr), 1);
    EXPECT_EQ(r[4], 0x05);  // bit 2 keeps it
    r[4] = 0x01;
    EXPECT_EQ(tk2_runtime_process_timer_59(&g_tk2_runtime, &kept, 0, nullptr), 1);
    EXPECT_EQ(r[4], 0x00);
    EXPECT_EQ(g_tk2_runtime.scene.refresh_request, 1);
    // Bits 0 and 1 are both set so that the result 0x02 proves that just bit 0 was cleared.
    r[4] = 0x03;
    const Tk2Timer clear = Party::timer(91, actuator);
    EXPECT_EQ(tk2_runtime_5b_record_clear(&g_tk2_runtime, &clear, 0, nullptr), 1);
    EXPECT_EQ(r[4], 0x02);
    // The setting timer works on bit 0 of byte 2, not on byte 4 as the clearing one does.
    const Tk2Timer set = Party::timer(92, actuator);
    EXPECT_EQ(tk2_runtime_5c_record_set(&g_tk2_runtime, &set, 0, nullptr), 1);
    EXPECT_EQ(r[2], 0x01);
    const Tk2Timer door = Party::timer(91, 0);  // a door record: too short
    EXPECT_EQ(tk2_runtime_5b_record_clear(&g_tk2_runtime, &door, 0, nullptr), 0);
}

// Runs an ornament's animation to its end, feeding each timer the handler queues back into it, as
// a dispatcher would.
TEST(Tk2RuntimePartyTimers, OrnamentOfLengthFourRearmsThreeTimes) {
    Party p;
    ASSERT_TRUE(p.ok);
    gktest::Tk2GraphicsWriter g;
    g.add_word(9, 7, 13, 4);  // wall ornament 7: four frames
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    p.f.profile.graphics = &loader;
    Tk2Runtime &rt = g_tk2_runtime;
    // The record names its wall ornament counting from 1, so ornament 1 in r[5] is slot 0 here.
    // That slot leads to graphics entry 7, whose word above gives the length 4.
    rt.ornaments.wall[0] = 7;
    rt.ornaments.wall_count = 1;
    const uint16_t actuator = 3 << 10;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(p.f.dungeon.get(), actuator, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    r[2] = 0;
    r[3] = 0;
    r[4] = 0x01;  // animating
    r[5] = 0x10;  // wall ornament 1
    int rearmed = 0;
    Tk2Timer t = Party::timer(85, actuator, 0, 1);
    // Bit 0 of r[4] stays set while the ornament animates and ends the loop when it clears. The
    // limit of 6 keeps a handler that never stops from hanging the test.
    for (int step = 0; step < 6 && (r[4] & 1); ++step) {
        EXPECT_EQ(tk2_runtime_ornate_animator_timer(&rt, &t, 0, nullptr), 1);
        const std::vector<Tk2Timer> q = p.queued();
        if (!q.empty()) {
            ++rearmed;
            t = q[0];
            // The queue is emptied after each step, so that q[0] in the next round is the newly
            // queued timer and not an old one.
            tk2_v1_source_timer_queue_init(&rt.timers);
        }
    }
    // A length of 4 takes four calls: the first three each queue a successor, and the fourth
    // clears bit 0 and queues nothing.
    EXPECT_EQ(rearmed, 3);
    EXPECT_EQ(r[4] & 1, 0);
    // Bytes 2 and 3 form a little-endian word whose upper 9 bits hold the step counter, which must
    // have reached 4.
    EXPECT_EQ((r[2] | r[3] << 8) >> 7, 4);
    // The profile is pointed back at the fixture's graphics before the loader is freed. The
    // fixture was declared first and is destroyed last, so it would otherwise be left with a
    // pointer to a dead local.
    p.f.profile.graphics = &p.f.graphics;
    tk2_v1_asset_loader_free(&loader);
}

// The item timer retypes its item only for the bonus pass: afterwards the
// item's record is as it was in the record database and the dungeon image
// alike, whatever the timer names, and the timer is always handled.
TEST(Tk2RuntimePartyTimers, ItemTimerLeavesItsItemAsItWas) {
    struct Case {
        const char *name;
        uint16_t square_word;
        int actor;
    } cases[] = {
        {"a weapon for the first champion", 5, 0},
        {"a weapon in another cell", 5 | 2 << 4, 1},
        {"a champion beyond the party", 5, 3},
        {"a database above 15", 16, 0},
        {"a database without records", 12, 0},
    };
    const uint16_t weapon = 5 << 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party p;
        ASSERT_TRUE(p.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2TimerDispatchTable table{};
        tk2_runtime_install_party_timer_handlers(&table);
        // The table is indexed by timer type, so type 14 must lead to the handler that is then
        // called directly.
        EXPECT_EQ(table.handlers[14], tk2_runtime_process_0e_timer);
        const uint8_t *record = tk2_v1_record_pool_address(&rt.pools, weapon);
        const uint8_t *image = tk2_v1_dungeon_get_thing_record(p.f.dungeon.get(), weapon, nullptr, nullptr, nullptr);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(image, nullptr);
        const int size = tk2_v1_record_pool_record_size(5);
        // Both copies of the record are saved before the call, since the two pointers keep looking
        // at live memory that the handler may write to.
        const std::vector<uint8_t> record_before(record, record + size), image_before(image, image + size);
        const Tk2Champion first = rt.party.champions[0];
        const Tk2Timer t = Party::timer(14, c.square_word, c.actor, 3);
        EXPECT_EQ(tk2_runtime_process_0e_timer(&rt, &t, 0, nullptr), 1);
        EXPECT_EQ(std::vector<uint8_t>(record, record + size), record_before);
        EXPECT_EQ(std::vector<uint8_t>(image, image + size), image_before);
        // The first champion may rightly change when the timer is meant for him. For another
        // actor, he must stay the same to the last byte.
        if (c.actor != 0) {
            EXPECT_EQ(std::memcmp(&first, &rt.party.champions[0], sizeof first), 0);
        }
        EXPECT_TRUE(p.queued().empty());
    }
}

namespace {

// Two maps of 6 x 6, floors inside, a weapon on (4, 4) of map 0; the party
// of two on map 0 at (1, 1) facing north, a wall on map 1 (a rebirth timer
// of map 1 that moved the party there would put it inside). The altar square (3, 3) of the map `altar_map` holds, in
// its chain, what the case puts there: a weapon, the bones of a champion
// (record 0 of the bones' database, its owner in the top two bits of its
// second word), a second weapon, an actuator.
constexpr int kAltarX = 3, kAltarY = 3;
// These are database numbers, as they stand in bits 10 to 13 of a link.
constexpr int kBonesDb = 10, kCloudDb = 15;

// What a case puts on the altar square. The defaults give the plain case: the bones of champion 1
// alone, on the party's own map.
struct AltarSpec {
    bool weapon_before = false, bones = true, weapon_after = false, actuator = false;
    int owner = 1;
    int altar_map = 0;
};

// Writes a small dungeon, loads it and binds it to the global runtime. The links of the placed
// records are kept so that tests can find them later; a record that was not placed keeps 0xFFFF.
struct Altar {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{1, 1, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t before = 0xFFFF, bones = 0xFFFF, after = 0xFFFF, actuator = 0xFFFF;
    bool ok = false;

    explicit Altar(const AltarSpec &s) {
        for (int m = 0; m < 2; ++m) {
            w.add_map({.width = 6, .height = 6});
            for (int x = 1; x < 5; ++x)
                for (int y = 1; y < 5; ++y)
                    if (m == 0 || x != 1 || y != 1) w.set_square(m, x, y, gktest::kTk2Floor);
        }
        w.set_party(1, 1, 0);
        // The record is made in every case, even when it is not placed on the altar. With owner 1
        // its word is 1 << 14 | 5 = 0x4005.
        const uint16_t remains = w.add_record(kBonesDb, {(uint16_t)(s.owner << 14 | 5)});
        w.place(w.add_record(5, {9}), 0, 4, 4);  // the dungeon's first map is never empty
        // The case names depend on the order of these placements: the first weapon comes before
        // the bones and the second after them.
        if (s.weapon_before) before = w.place(w.add_record(5, {7}), s.altar_map, kAltarX, kAltarY);
        if (s.actuator) actuator = w.place(w.add_record(3, {0, 0, 0}), s.altar_map, kAltarX, kAltarY);
        if (s.bones) bones = w.place(remains, s.altar_map, kAltarX, kAltarY);
        if (s.weapon_after) after = w.place(w.add_record(5, {8}), s.altar_map, kAltarX, kAltarY);
        // Free records for the glow's cloud, and a free thing-list entry
        // for a square that has no records yet.
        w.add_record(kCloudDb, {0});
        w.add_record(kCloudDb, {0});
        w.set_spare_things(2);
        std::string why;
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain, 0x3094, &why));
        EXPECT_EQ(why, "");
        profile.edition = 0;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        ok = tk2_v1_runtime_bind_boot_profile(&profile) == 1 &&
             tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, d()) == 1;
        profile.committed = 1;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = 1;
        rt.party.champion_count = 2;
        for (int i = 0; i < 2; ++i) rt.party.champions[i].max_health = 100;
        tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
        // The glow's noise is looked up by class 13 and id 100, so the queue needs this one
        // matching entry before it can be played.
        rt.sound.entries[0] = Tk2SoundQueueEntry{0, 13, 100, 0x81, 0, 0};
        rt.sound.entry_count = 1;
        rt.sound_bound = 1;
        rt.tick_count = 40;
    }
    // Runs before the writer, the loaded dungeon and the profile are destroyed, so the runtime
    // lets go of them while they still exist.
    ~Altar() { tk2_v1_runtime_init(nullptr); }
    Altar(const Altar &) = delete;
    Altar &operator=(const Altar &) = delete;

    Tk2Dungeon *d() const { return loaded->get(); }
    // Runs one stage of the revival timer on the altar square. The square is y in the high byte
    // and x in the low one, 0x0303, and the stage goes in the high byte of word_b, so stage 2 is
    // 0x0200. The default champion 1 matches the default owner of the bones.
    int32_t run(int stage, int map, int champion = 1) const {
        Tk2Timer t{};
        t.due_map = g_tk2_runtime.tick_count | (uint32_t)map << 24;
        t.type = 13;
        t.actor = (uint8_t)champion;
        t.word_a = (uint16_t)(kAltarY << 8 | kAltarX);
        t.word_b = (uint16_t)(stage << 8);
        return tk2_runtime_resurrection_timer(&g_tk2_runtime, &t, 0, nullptr);
    }
    // The altar's chain in the dungeon image and in the record pools,
    // links without their cells; they must agree.
    std::vector<uint16_t> chain(int map) const {
        std::vector<uint16_t> image, pooled;
        int link = tk2_v1_dungeon_get_first_thing(d(), map, kAltarX, kAltarY);
        // The walk stops at a negative result, at the end mark or after 64 links, so a chain that
        // was damaged into a ring fails the test rather than hanging it.
        for (int n = 0; link >= 0 && link < TK2_LINK_END && n < 64; ++n) {
            image.push_back((uint16_t)(link & 0x3FFF));
            link = tk2_v1_dungeon_get_next_thing(d(), (uint16_t)link);
        }
        // Both walks start from the dungeon's list of first things; it is the links from record to
        // record that are read from the pools the second time.
        link = tk2_v1_dungeon_get_first_thing(d(), map, kAltarX, kAltarY);
        for (int n = 0; link >= 0 && link < TK2_LINK_END && n < 64; ++n) {
            pooled.push_back((uint16_t)(link & 0x3FFF));
            uint16_t next = 0;
            if (tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, link, &next) != 1) break;
            link = next;
        }
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(image, pooled);
        return image;
    }
    // The first word of a record in the image and in the pools.
    std::pair<uint16_t, uint16_t> first_words(uint16_t link) const {
        const uint8_t *i = tk2_v1_dungeon_get_thing_record(d(), link, nullptr, nullptr, nullptr);
        const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
        return {i ? tk2_v1_dungeon_read_record_u16(d(), i) : 0, p ? tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p) : 0};
    }
    // A copy of the entire dungeon image, so that a test can show that nothing in it changed, not
    // just the altar's chain.
    std::vector<uint8_t> image() const { return {d()->image, d()->image + d()->size}; }
};

// Drops the two cell bits, so that a link returned by the writer or held in a timer can be
// compared with those from chain().
uint16_t bare(uint16_t link) { return (uint16_t)(link & 0x3FFF); }

}  // namespace

// The second stage takes the reborn champion's bones off the timer's
// square, on whatever map the timer names, in both copies of the chain,
// and frees their record; bones of another champion stay.
TEST(Tk2RuntimePartyTimers, RebirthTakesTheChampionsBones) {
    struct Case {
        const char *name;
        AltarSpec spec;
        bool taken;
    };
    const Case cases[] = {
        {"alone on the square", {}, true},
        {"between two weapons", {.weapon_before = true, .weapon_after = true}, true},
        {"first, before a weapon", {.weapon_after = true}, true},
        {"on another map than the party's", {.weapon_before = true, .altar_map = 1}, true},
        {"another champion's bones", {.weapon_before = true, .owner = 0}, false},
        {"no bones", {.weapon_before = true, .bones = false}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Altar a(c.spec);
        ASSERT_TRUE(a.ok);
        const std::vector<uint16_t> before = a.chain(c.spec.altar_map);
        const std::vector<uint8_t> image = a.image();
        EXPECT_EQ(a.run(1, c.spec.altar_map), 1);
        // Finding no bones to take is no failure: the handler still returns 1, but the image must
        // be byte for byte the same.
        if (!c.taken) {
            EXPECT_EQ(a.image(), image);
            EXPECT_EQ(a.chain(c.spec.altar_map), before);
            continue;
        }
        // The expected chain is the old one without the bones, in the same order. This shows that
        // the neighbours were joined up, whether the bones stood first, in the middle or alone.
        std::vector<uint16_t> expected;
        for (uint16_t link : before)
            if (link != bare(a.bones)) expected.push_back(link);
        EXPECT_EQ(a.chain(c.spec.altar_map), expected);
        EXPECT_EQ(a.first_words(a.bones), std::make_pair(TK2_LINK_FREE, TK2_LINK_FREE));
        // Checked for the altar on map 1 too: the handler works on the timer's map but must leave
        // the party on map 0.
        EXPECT_EQ(g_tk2_runtime.current_map, 0);
        EXPECT_EQ(a.position.map, 0);
    }
}

// The third stage lays the glow at the end of the square's chain: a cloud
// of type 100 and strength 0 in both copies, its noise (class 13, id 100)
// and its cloud timer five ticks on. A square with an actuator gets none;
// without a bound sound queue, or when the timer cannot be queued, nothing
// changes.
TEST(Tk2RuntimePartyTimers, RebirthLaysItsGlow) {
    struct Case {
        const char *name;
        AltarSpec spec;
        bool laid;
        // An optional last change to the prepared runtime, made before the snapshots are taken, so
        // that the change itself is not counted as the handler's work.
        void (*before)(Altar &);
    };
    const Case cases[] = {
        {"after the square's records", {.weapon_before = true}, true, nullptr},
        {"on a square without records", {.bones = false}, true, nullptr},
        {"on another map than the party's", {.altar_map = 1}, true, nullptr},
        {"a square with an actuator", {.weapon_before = true, .actuator = true}, false, nullptr},
        {"sound not bound", {}, false, [](Altar &) { g_tk2_runtime.sound_bound = 0; }},
        {"no room for the cloud timer", {}, false,
         [](Altar &) {
             for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
                 Tk2Timer t{};
                 // Tick 9000 is far beyond the fixture's 40, so the fillers are not due during the
                 // test.
                 t.due_map = 9000;
                 t.type = 21;
                 ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0);
             }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Altar a(c.spec);
        ASSERT_TRUE(a.ok);
        if (c.before) c.before(a);
        const int map = c.spec.altar_map;
        const std::vector<uint16_t> before = a.chain(map);
        const std::vector<uint8_t> image = a.image();
        // The timers and sounds are copied along with the image, because a glow that cannot be
        // laid must leave no part behind: no noise without its cloud, and no cloud without its
        // timer.
        const Tk2TimerQueue timers = g_tk2_runtime.timers;
        const Tk2SoundQueue sound = g_tk2_runtime.sound;
        EXPECT_EQ(a.run(2, map), 1);
        EXPECT_EQ(g_tk2_runtime.current_map, 0);
        if (!c.laid) {
            EXPECT_EQ(a.image(), image);
            EXPECT_EQ(a.chain(map), before);
            EXPECT_EQ(std::memcmp(&timers, &g_tk2_runtime.timers, sizeof timers), 0);
            EXPECT_EQ(std::memcmp(&sound, &g_tk2_runtime.sound, sizeof sound), 0);
            continue;
        }
        const std::vector<uint16_t> after = a.chain(map);
        // This also guards the comparison below, which reads before.size() elements from after and
        // would run past the end of a shorter chain.
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        const uint16_t cloud = after.back();
        EXPECT_EQ((cloud >> 10) & 15, kCloudDb);
        const uint8_t *i = tk2_v1_dungeon_get_thing_record(a.d(), cloud, nullptr, nullptr, nullptr);
        const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, cloud);
        ASSERT_NE(i, nullptr);
        ASSERT_NE(p, nullptr);
        // The first two bytes are the little-endian link 0xFFFE, which ends the chain because the
        // cloud is its last record. Type 100 and strength 0 follow.
        EXPECT_EQ(std::vector<uint8_t>(i, i + 4), (std::vector<uint8_t>{0xFE, 0xFF, 100, 0}));
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0xFE, 0xFF, 100, 0}));
        ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
        const Tk2Timer &t = g_tk2_runtime.timers.timers[0];
        EXPECT_EQ(t.type, 25);
        EXPECT_EQ(tk2_timer_tick(t), 45u);
        EXPECT_EQ(tk2_timer_map(t), map);
        EXPECT_EQ(t.word_a, (uint16_t)(kAltarY << 8 | kAltarX));
        // The timer's link may carry cell bits that chain() has removed, so they are dropped
        // before comparing.
        EXPECT_EQ(bare(t.word_b), cloud);
        // Heard now by a party on the altar's map only.
        EXPECT_EQ(g_tk2_runtime.sound.immediate_count, map == 0 ? 1 : 0);
    }
}

// A noise that waited is heard only on the listener's own map or its two
// further audible maps, whichever map the party stands on; its slot is
// freed either way.
TEST(Tk2RuntimePartyTimers, WaitingNoiseIsHeardOnTheListenersMaps) {
    struct Case {
        const char *name;
        bool used;
        int slot_map;
        // The first three values are the listener's own map and the two further maps it hears: {0,
        // 0, 2} hears maps 0 and 2.
        Tk2RuntimeSoundListener ears;
        bool heard;
    };
    const Case cases[] = {
        {"the listener's own map", true, 0, {0, 0, 2, 0, 0, 0}, true},
        {"its second audible map", true, 2, {0, 0, 2, 0, 0, 0}, true},
        {"the party's map, which the listener does not hear", true, 0, {1, 1, 2, 0, 0, 0}, false},
        {"a map nobody hears", true, 3, {0, 0, 2, 0, 0, 0}, false},
        {"an empty slot", false, 0, {0, 0, 2, 0, 0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party p;
        ASSERT_TRUE(p.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
        // The slot's class 13, id 100 and kind 0x81 are those of this entry, so a case that stays
        // silent does so because of its map or empty slot, not for want of a sound.
        rt.sound.entries[0] = Tk2SoundQueueEntry{0, 13, 100, 0x81, 0, 0};
        rt.sound.entry_count = 1;
        rt.sound_bound = 1;
        rt.listener = c.ears;
        Tk2SoundDeferred &slot = rt.sound.deferred[3];
        slot.used = c.used ? 1 : 0;
        slot.category = 13;
        slot.id = 100;
        slot.kind = 0x81;
        slot.map = (uint8_t)c.slot_map;
        slot.x = (uint8_t)p.f.position.x;  // on the party's square: no distance to walk
        slot.y = (uint8_t)p.f.position.y;
        slot.priority = 1;
        slot.volume = 100;
        // The timer's first word is the number of the waiting slot, 3, the same one that is filled
        // above.
        const Tk2Timer t = Party::timer(21, 3);
        EXPECT_EQ(tk2_runtime_process_sound_timer(&rt, &t, 0, nullptr), 1);
        EXPECT_EQ((int)rt.sound.deferred[3].used, 0);  // a packed field: read by value
        EXPECT_EQ(rt.sound.immediate_count, c.heard ? 1 : 0);
    }
}

// The listener's own map follows the party: after the stairs, a delayed
// noise on the map the party came to is heard, one on the map it left is
// not (unless that map is one the listener also hears).
TEST(Tk2RuntimePartyTimers, TheListenersMapFollowsThePartyToAnotherMap) {
    Party p;
    ASSERT_TRUE(p.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    ASSERT_GT(p.f.dungeon.get()->map_count, 1);
    rt.listener = Tk2RuntimeSoundListener{0, 0, 0, 0, 0, 0};
    // The listener is not touched after this call, so the next check shows that setting the
    // position also updates the listener's own map. This function returns 0 on success.
    ASSERT_EQ(tk2_v1_runtime_set_position(1, 0, 0, 0), 0);
    EXPECT_EQ(rt.listener.map, 1);
    tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
    rt.sound.entries[0] = Tk2SoundQueueEntry{0, 13, 100, 0x81, 0, 0};
    rt.sound.entry_count = 1;
    rt.sound_bound = 1;
    // The listener's two further maps are both 0, the map the party left, so that one would still
    // be heard. Map 2 is used for the silent case.
    for (const auto &[map, heard] : {std::pair{1, true}, std::pair{2, false}}) {
        SCOPED_TRACE(map);
        // Both passes share one runtime, so the count is cleared; otherwise the first pass's noise
        // would be counted in the second.
        rt.sound.immediate_count = 0;
        Tk2SoundDeferred &slot = rt.sound.deferred[3];
        // Clearing the slot leaves its x and y at 0, the square set for the party above, so
        // distance plays no part.
        slot = Tk2SoundDeferred{};
        slot.used = 1;
        slot.category = 13;
        slot.id = 100;
        slot.kind = 0x81;
        slot.map = (uint8_t)map;
        slot.priority = 1;
        slot.volume = 100;
        const Tk2Timer t = Party::timer(21, 3);
        EXPECT_EQ(tk2_runtime_process_sound_timer(&rt, &t, 0, nullptr), 1);
        EXPECT_EQ(rt.sound.immediate_count, heard ? 1 : 0);
    }
}

// A tick generator that has run out (its third word below 4) stops: bit 0
// of its byte 4 goes in the dungeon's copy and in the record pools' alike.
TEST(Tk2RuntimePartyTimers, TickGeneratorThatRanOutStopsInBothCopies) {
    Altar a({.bones = false, .actuator = true});
    ASSERT_TRUE(a.ok);
    uint8_t *image = tk2_v1_dungeon_get_thing_record(a.d(), a.actuator, nullptr, nullptr, nullptr);
    uint8_t *pooled = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, a.actuator);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(pooled, nullptr);
    // The image and the pools are separate memory, so the bit has to be set in both for the test
    // to see it cleared in both.
    image[4] = pooled[4] = 0x01;
    // The payload 3 is just below the limit of 4. The generator stops, and the empty queue checked
    // at the end shows that it did not arm itself again.
    const Tk2Timer t = Party::timer(86, a.actuator, 0, 3);
    EXPECT_EQ(tk2_runtime_tick_generator_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
    EXPECT_EQ(image[4], 0x00);
    EXPECT_EQ(pooled[4], 0x00);
    EXPECT_EQ(g_tk2_runtime.timers.count, 0u);
}
