#include "tk2/runtime/tk2_v1_caii_alloc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

// Four maps; a creature of type 10 on map 0, one of type 20 on map 2 and
// one of type 40 on map 3 at the same square (3, 4), and a type-30 creature
// whose bytes 8-9 are 0xFFFF on map 2 at (5, 5).
struct World {
    gktest::Tk2DungeonWriter w;
    uint16_t on_map0 = 0, on_map2 = 0, on_map3 = 0, waiting = 0;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        for (int m = 0; m < 4; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = 8;
            spec.height = 8;
            spec.level = m;
            w.add_map(spec);
            for (int x = 1; x < 7; ++x)
                for (int y = 1; y < 7; ++y) w.set_square(m, x, y, 1);
        }
        w.set_party(1, 1, 0);
        auto creature = [&](uint8_t type, uint8_t b8) {
            return w.add_record_bytes(4, {0xFE, 0xFF, type, 255, 50, 0, b8, b8, 0, 0, 0, 0, 0, 0});
        };
        on_map0 = w.place(creature(10, 0), 0, 3, 4);
        on_map2 = w.place(creature(20, 0), 2, 3, 4);
        waiting = w.place(creature(30, 0xFF), 2, 5, 5);
        on_map3 = w.place(creature(40, 0), 3, 3, 4);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    uint8_t *record(uint16_t link) const {
        return tk2_v1_dungeon_get_thing_record(loaded->get(), link, nullptr, nullptr, nullptr);
    }
};

}  // namespace

TEST(Tk2CaiiAlloc, SlotsAndThinkTimersOnTheCallsMap) {
    World world;
    ASSERT_TRUE(world.loaded->ok);
    Tk2Dungeon *d = world.loaded->get();
    EXPECT_EQ(tk2_v1_get_creature_at(d, 2, 3, 4), world.on_map2 & 0x3FFF);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 3, 4), world.on_map0 & 0x3FFF);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 1, 3, 4), -1);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 2, 9, 4), -1);

    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 3), nullptr);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 2, 1000, world.on_map2, 3, 4), 1);
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(world.record(world.on_map2)[5], 0);
    EXPECT_EQ(world.record(world.on_map0)[5], 255);
    const Tk2CaiiSlot *slot = tk2_v1_caii_slot(&s, 0);
    EXPECT_EQ(slot->command, 0);
    EXPECT_EQ(slot->position, 3 | 4 << 5 | 2 << 10);
    Tk2Timer t;
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), slot->ticket, &t), 1);
    EXPECT_EQ(t.type, 34);
    EXPECT_EQ(t.actor, 20);  // map 2's creature, not map 0's
    EXPECT_EQ(tk2_timer_map(t), 2);
    EXPECT_EQ(tk2_timer_tick(t), 1001u);

    // A second allocation for the same creature fails and changes nothing.
    EXPECT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 2, 1000, world.on_map2, 3, 4), 0);
    EXPECT_EQ(s.in_use, 1);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 2, 1000, world.waiting, 5, 5), 1);
    const Tk2CaiiSlot *second = tk2_v1_caii_slot(&s, 1);
    EXPECT_EQ(second->command, 17);
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), second->ticket, &t), 1);
    EXPECT_EQ(t.type, 33);
    EXPECT_EQ(q->count, 2u);

    // Freeing the map-2 creature's slot leaves map 0's creature alone.
    ASSERT_EQ(tk2_v1_caii_free_slot(d, &s, q.get(), 0), 1);
    EXPECT_EQ(world.record(world.on_map2)[5], 255);
    EXPECT_EQ(world.record(world.on_map0)[5], 255);
    EXPECT_EQ(tk2_v1_caii_slot(&s, 0)->record, 0xFFFF);
    EXPECT_EQ(q->count, 1u);
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(tk2_v1_caii_free_slot(d, &s, q.get(), 0), 0);  // a second free
    EXPECT_EQ(s.in_use, 1);

    // Rescheduling replaces the pending think rather than adding one.
    const uint16_t before = tk2_v1_caii_slot(&s, 1)->ticket;
    ASSERT_EQ(tk2_v1_caii_schedule_creature_at(d, &s, q.get(), 2, 2000, 5, 5), 1);
    EXPECT_EQ(q->count, 1u);
    EXPECT_NE(tk2_v1_caii_slot(&s, 1)->ticket, before);
    EXPECT_EQ(tk2_v1_caii_schedule_creature_at(d, &s, q.get(), 0, 2000, 3, 4), 0);  // no slot
    EXPECT_EQ(tk2_v1_caii_delete_timer(d, &s, q.get(), world.waiting), 1);
    EXPECT_EQ(q->count, 0u);
    EXPECT_EQ(tk2_v1_caii_delete_timer(d, &s, q.get(), world.waiting), 0);
    EXPECT_EQ(tk2_v1_caii_slot(&s, 1)->ticket, 0xFFFF);
    EXPECT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 64, 1000, world.on_map0, 3, 4), 0);
    tk2_v1_caii_array_free(&s);
}

// Every creature of the first synthetic edition map that has any gets a
// slot and a think timer of its own in the 128-slot queue.
TEST(Tk2CaiiAlloc, SyntheticEntranceMapCreaturesAllThink) {
    gktest::Tk2Loaded d(gktest::tk2_edition_files().dos_dungeon);
    ASSERT_TRUE(d.ok);
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 64), nullptr);
    int creatures = 0;
    for (int m = 0; m < d->map_count && creatures == 0; ++m)
        for (int x = 0; x < d->width[m] && x < 32; ++x)
            for (int y = 0; y < d->height[m] && y < 32; ++y) {
                const int link = tk2_v1_get_creature_at(d.get(), m, x, y);
                if (link < 0) continue;
                ++creatures;
                // The synthetic records carry slot byte 0; a world starts its
                // creatures without slots.
                tk2_v1_dungeon_get_thing_record(d.get(), (uint16_t)link, nullptr, nullptr,
                                                nullptr)[5] = 255;
                ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d.get(), &s, q.get(), m, 500,
                                                        (uint16_t)link, x, y),
                          1);
            }
    ASSERT_GT(creatures, 0);
    ASSERT_LE(creatures, 64);
    EXPECT_EQ(s.in_use, creatures);
    EXPECT_EQ(q->count, (uint64_t)creatures);
    for (int i = 0; i < creatures; ++i) {
        Tk2Timer t;
        ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), tk2_v1_caii_slot(&s, i)->ticket, &t), 1);
        EXPECT_EQ(tk2_timer_tick(t), 501u);
    }
    tk2_v1_caii_array_free(&s);
}

namespace {

int moving(int, uint16_t *out) {
    *out = 0;
    return 1;
}
int base_ten(int, int16_t *out) {
    *out = 10;
    return 1;
}
// Class 3: byte 0 bit 7, so the creature never turns and draws nothing for it.
int class_three(int, uint16_t *out) {
    *out = 3;
    return 1;
}

struct Installed {
    Installed() {
        tk2_v1_caii_set_ai_spec_flags_fn(moving);
        tk2_v1_caii_set_ai_base_hp_fn(base_ten);
        tk2_v1_caii_set_gdat_word1_fn(class_three);
    }
    ~Installed() {
        tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
        tk2_v1_caii_set_ai_base_hp_fn(nullptr);
        tk2_v1_caii_set_gdat_word1_fn(nullptr);
    }
};

int draws_between(uint32_t from, uint32_t to) {
    for (int n = 0; n < 8; ++n, tk2_v1_rand(&from))
        if (from == to) return n;
    return -1;
}

}  // namespace

TEST(Tk2CaiiAlloc, StrikingACreature) {
    Installed installed;
    struct Case {
        const char *name;
        int damage, chance, command;
        uint16_t flags;
        int roused, draws, answer;
    } cases[] = {
        {"31 rouses without a draw", 31, 0, 0, 0x000D, 1, 1, 0},
        {"5 draws once to rouse", 5, 0, 0, 0x000D, -1, 2, 0},
        {"3 of base 10 rouses", 3, 0, 0, 0x000D, 1, 1, 0},
        {"1 of base 10 does not", 1, 0, 0, 0x000D, 0, 1, 0},
        {"chance 0 never reacts by the roll", 40, 0, 0, 0x000D, 1, 1, 0},
        // Without a reaction, bit 13 still lets a creature that is not static
        // think at once when the chance was 0.
        {"chance 0 with bit 13", 3, 0, 0, 0x200D, 1, 1, 1},
        {"a lethal total reschedules", 50, 0, 0, 0x000D, 1, 1, 1},
        {"command 19 never reschedules", 50, 100, 19, 0x200D, 1, 1, 0},
        {"a sure reaction reschedules", 1, 100, 0, 0x200D, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        ASSERT_TRUE(world.loaded->ok);
        Tk2Dungeon *d = world.loaded->get();
        auto q = std::make_unique<Tk2TimerQueue>();
        tk2_v1_source_timer_queue_init(q.get());
        Tk2CaiiSlots s;
        ASSERT_NE(tk2_v1_caii_array_init(&s, 4), nullptr);
        ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &s, q.get(), 2, 100, world.on_map2, 3, 4), 1);
        tk2_v1_caii_slot(&s, 0)->command = (uint8_t)c.command;
        const uint16_t first_ticket = tk2_v1_caii_slot(&s, 0)->ticket;
        uint32_t seed = 4321;
        Tk2AttackCreatureResult r;
        // No link: the creature on map 2's square, not map 0's.
        EXPECT_EQ(tk2_v1_caii_attack_creature(d, &s, q.get(), &seed, 2, 200, -1, 3, 4, 3, 5,
                                              c.flags, c.chance, c.damage, &r),
                  c.answer);
        EXPECT_EQ(r.refused, 0);
        if (c.roused >= 0) {
            EXPECT_EQ(r.roused, c.roused);
        }
        EXPECT_EQ(draws_between(4321, seed), c.draws);
        EXPECT_EQ(r.damage_total, c.damage);
        EXPECT_EQ(world.record(world.on_map0)[10], 0);  // map 0's creature untouched
        EXPECT_EQ(world.record(world.on_map0)[5], 255);
        EXPECT_EQ((world.record(world.on_map2)[10] & 4) != 0, r.roused != 0);
        EXPECT_EQ(q->count, 1u);
        if (c.answer) {
            Tk2Timer t;
            EXPECT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), first_ticket, &t),
                      0);  // the old think is gone
            ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), tk2_v1_caii_slot(&s, 0)->ticket, &t),
                      1);
            EXPECT_EQ(tk2_timer_tick(t), 201u);
            EXPECT_EQ(t.actor, 20);
        }
        tk2_v1_caii_array_free(&s);
    }
}

TEST(Tk2CaiiAlloc, StrikingRefusals) {
    World world;
    Tk2Dungeon *d = world.loaded->get();
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 4), nullptr);
    uint32_t seed = 1;
    Tk2AttackCreatureResult r;
    // Flags unknown without the callback.
    EXPECT_EQ(
        tk2_v1_caii_attack_creature(d, &s, q.get(), &seed, 2, 0, -1, 3, 4, 3, 5, 0x0D, 50, 5, &r),
        0);
    EXPECT_EQ(r.refused, 1);
    Installed installed;
    // A moving creature without a slot, and an empty square.
    EXPECT_EQ(
        tk2_v1_caii_attack_creature(d, &s, q.get(), &seed, 2, 0, -1, 3, 4, 3, 5, 0x0D, 50, 5, &r),
        0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(
        tk2_v1_caii_attack_creature(d, &s, q.get(), &seed, 1, 0, -1, 3, 4, 3, 5, 0x0D, 50, 5, &r),
        0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(
        tk2_v1_caii_attack_creature(d, &s, q.get(), &seed, 2, 0, -1, 300, 4, 3, 5, 0x0D, 50, 5, &r),
        0);
    EXPECT_EQ(r.refused, 1);
    tk2_v1_caii_array_free(&s);
}

namespace {

// Type 30 is static, type 20 unknown; the others move.
int flags_by_type(int type, uint16_t *out) {
    *out = type == 30 ? 1 : 0;
    return type == 20 ? 0 : 1;
}

struct Slots {
    Tk2CaiiSlots s{};
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    Slots() {
        tk2_v1_source_timer_queue_init(q.get());
        tk2_v1_caii_array_init(&s, 8);
    }
    ~Slots() { tk2_v1_caii_array_free(&s); }
    Tk2CaiiSlot *of(const World &w, uint16_t link) {
        return tk2_v1_caii_slot(&s, w.record(link)[5]);
    }
};

}  // namespace

// A creature being removed is finished on its think timer's own map: the
// creature standing on the same square of map 0 keeps its command.
TEST(Tk2CaiiAlloc, RemovalFindsTheTimersMap) {
    Installed installed;
    World world;
    Tk2Dungeon *d = world.loaded->get();
    Slots k;
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 0, 10, world.on_map0, 3, 4), 1);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 3, 10, world.on_map3, 3, 4), 1);
    k.of(world, world.on_map0)->command = 5;
    k.of(world, world.on_map3)->command = 19;
    const int index = world.record(world.on_map3)[5];
    ASSERT_EQ(tk2_v1_caii_free_slot(d, &k.s, k.q.get(), index), 1);
    EXPECT_EQ(k.of(world, world.on_map0)->command, 5);
    EXPECT_EQ(world.record(world.on_map3)[5], 255);
    EXPECT_EQ(k.q->count, 1u);

    // The head on map 3 itself clears that creature's command.
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 3, 10, world.on_map3, 3, 4), 1);
    k.of(world, world.on_map3)->command = 12;
    int message = -1;
    EXPECT_EQ(tk2_v1_caii_delete_creature_record_head(d, &k.s, 3, 3, 4, &message), 1);
    EXPECT_EQ(k.of(world, world.on_map3)->command, 0);
    EXPECT_EQ(k.of(world, world.on_map0)->command, 5);
    EXPECT_EQ(message, 1);  // class 3: byte 0 bit 2 clear, the message follows
    EXPECT_EQ(tk2_v1_caii_delete_creature_record_head(d, &k.s, 1, 3, 4, nullptr), 0);

    // The tail takes the record off map 3's square only.
    EXPECT_EQ(tk2_v1_caii_delete_creature_record_tail(d, world.on_map3, 0, 3, 4), 0);
    ASSERT_EQ(tk2_v1_caii_delete_creature_record_tail(d, world.on_map3, 3, 3, 4), 1);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 3, 3, 4), -1);
    EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 3, 4), world.on_map0 & 0x3FFF);
    EXPECT_EQ(tk2_v1_dungeon_read_record_u16(d, world.record(world.on_map3)), 0xFFFF);
}

TEST(Tk2CaiiAlloc, PendingCommands) {
    Installed installed;
    struct Case {
        const char *name;
        int current, next, link_given, rearm, answer;
        int command_bits, rescheduled;
    } cases[] = {
        {"only noted", 0, 255, 1, 0, 1, 0, 0},
        {"runs to its end first", 1, 255, 1, 1, 1, 1, 0},
        {"thinks at once", 0, 255, 1, 1, 1, 0, 1},
        {"found on the call's map", 0, 255, 0, 1, 1, 0, 1},
        {"being removed", 19, 255, 1, 1, 0, 0, 0},
        {"about to be removed", 0, 19, 1, 1, 0, 0, 0},
        {"command out of range", 90, 255, 1, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Tk2Dungeon *d = world.loaded->get();
        Slots k;
        ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 2, 10, world.on_map2, 3, 4), 1);
        ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 0, 10, world.on_map0, 3, 4), 1);
        Tk2CaiiSlot *slot = k.of(world, world.on_map2);
        slot->command = (uint8_t)c.current;
        slot->next_command = (uint8_t)c.next;
        const uint16_t before = slot->ticket;
        EXPECT_EQ(tk2_v1_caii_ai_13e4_0360(d, &k.s, k.q.get(), 2, 50,
                                           c.link_given ? world.on_map2 : -1, 3, 4, 42, c.rearm),
                  c.answer);
        if (c.answer) {
            EXPECT_EQ(slot->next_command, 42);
        }
        EXPECT_EQ(slot->command_bits, c.command_bits);
        EXPECT_EQ(slot->ticket != before, c.rescheduled != 0);
        EXPECT_EQ(k.q->count, 2u);
        EXPECT_EQ(k.of(world, world.on_map0)->next_command, 255);
        if (c.rescheduled) {
            Tk2Timer t;
            ASSERT_EQ(tk2_v1_source_timer_peek_ticket(k.q.get(), slot->ticket, &t), 1);
            EXPECT_EQ(tk2_timer_tick(t), 51u);
            EXPECT_EQ(tk2_timer_map(t), 2);
        }
    }
}

TEST(Tk2CaiiAlloc, ActivationsAndTheStaticGuard) {
    World world;
    Tk2Dungeon *d = world.loaded->get();
    Slots k;
    EXPECT_EQ(tk2_v1_caii_attack_guard_allows_alloc(d, world.waiting), -1);  // no callback
    tk2_v1_caii_set_ai_spec_flags_fn(flags_by_type);
    EXPECT_EQ(tk2_v1_caii_attack_guard_allows_alloc(d, world.waiting), 1);
    EXPECT_EQ(tk2_v1_caii_attack_guard_allows_alloc(d, world.on_map0), 0);
    EXPECT_EQ(tk2_v1_caii_attack_guard_allows_alloc(d, world.on_map2), -1);
    EXPECT_EQ(tk2_v1_caii_attack_guard_allows_alloc(d, 0x0000), 0);  // a door record

    // A floor mechanism wakes the static creature only.
    EXPECT_EQ(tk2_v1_caii_animate_activation(d, &k.s, k.q.get(), 0, 7, 3, 4), 1);
    EXPECT_EQ(world.record(world.on_map0)[5], 255);
    EXPECT_EQ(tk2_v1_caii_animate_activation(d, &k.s, k.q.get(), 2, 7, 5, 5), 1);
    EXPECT_NE(world.record(world.waiting)[5], 255);
    EXPECT_EQ(tk2_v1_caii_animate_activation(d, &k.s, k.q.get(), 2, 7, 3, 4), 0);  // flags unknown

    // A move: a static creature without a slot gets none, a moving one does;
    // a pending think follows the creature to its new square and map.
    world.record(world.waiting)[5] = 255;
    k.s.slots[0].record = 0xFFFF;
    k.s.in_use = 0;
    EXPECT_EQ(tk2_v1_caii_moverec_activation(d, &k.s, k.q.get(), 2, 7, world.waiting, 5, 5), 0);
    EXPECT_EQ(world.record(world.waiting)[5], 255);
    ASSERT_EQ(tk2_v1_caii_moverec_activation(d, &k.s, k.q.get(), 3, 7, world.on_map3, 3, 4), 1);
    const Tk2CaiiSlot *slot = k.of(world, world.on_map3);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(tk2_v1_caii_moverec_activation(d, &k.s, k.q.get(), 1, 8, world.on_map3, 6, 2), 1);
    Tk2Timer t;
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(k.q.get(), slot->ticket, &t), 1);
    EXPECT_EQ(tk2_timer_map(t), 1);
    EXPECT_EQ(tk2_timer_x(t), 6);
    EXPECT_EQ(tk2_timer_y(t), 2);
    EXPECT_EQ(tk2_v1_caii_moverec_activation(d, &k.s, k.q.get(), 64, 8, world.on_map3, 6, 2), 0);
    tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
}

namespace {

// A host that keeps its own think timers.
struct HostTimers {
    int allocs = 0, cancels = 0, schedules = 0;
    static int alloc(void *c, uint16_t, int, int, int, uint32_t) {
        return ++static_cast<HostTimers *>(c)->allocs, 1;
    }
    static int cancel(void *c, uint16_t) { return ++static_cast<HostTimers *>(c)->cancels, 1; }
    static int schedule(void *c, int, int, int, uint32_t, uint32_t *ticket) {
        *ticket = 777;
        return ++static_cast<HostTimers *>(c)->schedules, 1;
    }
    static int flags(void *, int, uint16_t *out) {
        *out = 0;
        return 1;
    }
};

}  // namespace

// A world being prepared strikes through its own callbacks and timers; the
// runtime's queue is not needed then.
TEST(Tk2CaiiAlloc, StrikingThroughTheHost) {
    World world;
    Tk2Dungeon *d = world.loaded->get();
    Slots k;
    {
        Installed installed;
        ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d, &k.s, k.q.get(), 2, 10, world.on_map2, 3, 4), 1);
    }
    HostTimers h;
    Tk2AttackCreatureHost host{};
    host.context = &h;
    host.flags_ctx = HostTimers::flags;
    host.alloc = HostTimers::alloc;
    host.cancel = HostTimers::cancel;
    host.schedule = HostTimers::schedule;
    uint32_t seed = 99;
    Tk2AttackCreatureResult r;
    // Damage 2 with no base hit points known neither rouses nor reacts.
    EXPECT_EQ(tk2_v1_caii_attack_creature_context(d, &k.s, nullptr, &seed, 2, 20, -1, 3, 4, 3, 5,
                                                  0x000D, 0, 2, &host, &r),
              0);
    EXPECT_EQ(r.refused, 0);
    // With bit 13 and chance 0 the creature thinks at once, through the host.
    EXPECT_EQ(tk2_v1_caii_attack_creature_context(d, &k.s, nullptr, &seed, 2, 20, -1, 3, 4, 3, 5,
                                                  0x200D, 0, 1, &host, &r),
              1);
    EXPECT_EQ(h.cancels, 1);
    EXPECT_EQ(h.schedules, 1);
    EXPECT_EQ(k.of(world, world.on_map2)->ticket, 777);
    EXPECT_EQ(k.q->count, 1u);  // the queue's own timer was left alone
    // Without the queue and without all three timer callbacks: refused.
    host.schedule = nullptr;
    EXPECT_EQ(tk2_v1_caii_attack_creature_context(d, &k.s, nullptr, &seed, 2, 20, -1, 3, 4, 3, 5,
                                                  0x200D, 0, 1, &host, &r),
              0);
    EXPECT_EQ(r.refused, 1);
}

// Twenty creatures re-armed through their slots 70,000 times in all: the
// 16-bit ticket a slot keeps always names its own think timer, so every
// cancel finds it and the queue never holds a stale one.
TEST(Tk2CaiiAlloc, SlotTicketsStayTrueOverManyReschedules) {
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = 20;
    spec.height = 2;
    w.add_map(spec);
    w.set_party(0, 1, 0);
    std::vector<uint16_t> links;
    for (int x = 0; x < 20; ++x) {
        w.set_square(0, x, 0, 1);
        links.push_back(w.place(
            w.add_record_bytes(4, {0xFE, 0xFF, (uint8_t)x, 255, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0,
            x, 0));
    }
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 20), nullptr);
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d.get(), &s, q.get(), 0, 0, links[(size_t)x], x, 0),
                  1);
    for (int n = 0; n < 70000; ++n) {
        const int x = n % 20;
        ASSERT_EQ(tk2_v1_caii_schedule_creature_at(d.get(), &s, q.get(), 0, (uint32_t)n, x, 0), 1)
            << n;
        Tk2Timer t;
        ASSERT_EQ(tk2_v1_source_timer_peek_ticket(q.get(), tk2_v1_caii_slot(&s, x)->ticket, &t), 1)
            << n;
        ASSERT_EQ(t.actor, x) << n;
        ASSERT_EQ(q->count, 20u) << n;
    }
    tk2_v1_caii_array_free(&s);
}
