#include "tk2_v1_caii_alloc.h"

#include <gtest/gtest.h>

#include <memory>

#include "tk2_dungeon_writer.h"
#include "tk2_loaded_dungeon.h"
#include "tk2_synthetic_edition.h"

namespace {

// Three maps; a creature of type 10 on map 0 and one of type 20 on map 2 at
// the same square (3, 4), and a type-30 creature whose bytes 8-9 are 0xFFFF
// on map 2 at (5, 5).
struct World {
    gktest::Tk2DungeonWriter w;
    uint16_t on_map0 = 0, on_map2 = 0, waiting = 0;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        for (int m = 0; m < 3; ++m) {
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
