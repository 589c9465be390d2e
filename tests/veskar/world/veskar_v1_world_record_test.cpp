// Title D's world record on worlds the tests build: object ids, squares and
// their runtime overrides, dropping and swapping carried items, timers and
// the dungeon reset.
#include "veskar/world/veskar_v1_world_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<VeskarV1World> new_world() {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    return w;
}

// A 10 x 8 level of dungeon 2, level 1, made current: floor everywhere but
// a raw type-6 square at (3, 4) and a type-2 pit at (5, 5).
VeskarV1LevelState &load_level(VeskarV1World &w, bool verified) {
    w.current_dungeon = 2;
    w.current_level = 1;
    VeskarV1LevelState &s = w.levels[1][1];
    s = VeskarV1LevelState{};
    s.level = 1;
    s.width = 10;
    s.height = 8;
    s.source_verified = verified ? 1 : 0;
    for (auto &row : s.squares) std::memset(row, 1, sizeof row);
    for (auto &row : s.raw_squares) std::memset(row, 1 << 5, sizeof row);
    // A raw square keeps its type in the top three bits and its state in the low five: 6 << 5 | 1
    // = 0xC1. Rows come first, so the square (3, 4) is [4][3].
    s.raw_squares[4][3] = (6 << 5) | 0x01;
    s.squares[4][3] = 11;
    s.raw_squares[5][5] = (2 << 5);
    s.squares[5][5] = 2;
    w.level_loaded[1][1] = 1;
    return s;
}

// A record whose id agrees with its own fields: type 7 and index 0x21 give 0x8000 | 0x1C00 | 0x21
// = 0x9C21. The index must stay below 1024, or it would run into the type bits.
VeskarV1InventorySource carried(uint8_t type, uint16_t index) {
    VeskarV1InventorySource s{};
    s.present = 1;
    s.thing_type = type;
    s.name_index = 12;
    s.cell = 2;
    s.thing_index = index;
    s.thing_id = static_cast<uint16_t>((2u << 14) | (uint32_t(type) << 10) | index);
    s.next_thing = 0xFFFE;
    s.from_track02 = 1;
    s.source_dungeon = 2;
    s.source_level = 1;
    s.source_x = 7;
    s.source_y = 3;
    s.data_length = 4;
    s.data[0] = 0xFE;
    s.data[1] = 0xFF;
    s.data[2] = 12;
    // A value that appears nowhere else in the record, so it can be recognised in the dropped
    // object's value_a.
    s.attributes[7] = 0x33;
    s.confirmed = 1;
    return s;
}

}  // namespace

TEST(VeskarWorld, InitAndObjectIds) {
    auto w = new_world();
    EXPECT_EQ(w->current_dungeon, 1);
    EXPECT_EQ(w->hash_seed, 0xcbf29ce484222325ull);
    EXPECT_EQ(w->progression.current_dungeon, 1u);
    EXPECT_EQ(w->party.champions[3].slot_marks[17], 0xFF);

    VeskarV1Object o{};
    ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    EXPECT_EQ(o.id, 1);
    w->objects[0].id = 1;
    // The ids now read 1, 5, 3. The next one must be 6, the highest plus one; counting the objects
    // or looking at the last one would give 4.
    for (int32_t id : {5, 3}) {
        ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
        w->objects[w->object_count - 1].id = id;
    }
    ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    EXPECT_EQ(o.id, 6);
    EXPECT_EQ(veskar_v1_object_by_id(w.get(), 6), &w->objects[3]);

    // One more than INT_MAX does not fit an id, so placing has to fail. The kind 7 set below would
    // show up in the slot if the failed attempt left anything behind.
    w->objects[1].id = INT_MAX;
    const uint32_t count = w->object_count;
    o.kind = 7;
    EXPECT_EQ(veskar_v1_object_place(w.get(), &o), -1);
    EXPECT_EQ(w->object_count, count);
    EXPECT_EQ(w->objects[count].kind, 0) << "the undone slot is zeroed";

    // Removal shortens the table and does not keep its order: 1, INT_MAX, 3, 6 becomes 6, INT_MAX,
    // 3. Pointers and indices held from before may then mean another object, while ids still find
    // the right one.
    EXPECT_EQ(veskar_v1_object_remove(w.get(), 1), 0);
    EXPECT_EQ(w->objects[0].id, 6) << "the last object moves into the gap";
    EXPECT_EQ(veskar_v1_object_remove(w.get(), 1), -1);
    EXPECT_EQ(veskar_v1_object_remove(w.get(), 0), -1);
    // Flag 0x8 only marks the object as removed; it keeps its slot and id. The lookup by position
    // passes over it and finds the next object on that square.
    EXPECT_EQ(veskar_v1_object_set_flag(w.get(), 6, 0x8), 0);
    EXPECT_EQ(veskar_v1_object_at(w.get(), 0, 0, 0), &w->objects[1]) << "a removed object is skipped";
    EXPECT_EQ(veskar_v1_object_set_state(w.get(), 99, 1), -1);

    // The table is emptied first because the INT_MAX id would make every further placing fail.
    std::memset(w->objects, 0, sizeof w->objects);
    w->object_count = 0;
    o = VeskarV1Object{};
    for (int i = 0; i < VESKAR_MAX_OBJECTS; ++i) ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    EXPECT_EQ(veskar_v1_object_place(w.get(), &o), -1);
}

TEST(VeskarWorld, SquaresAndTheirOverrides) {
    auto w = new_world();
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 0, 0), 0) << "nothing loaded";
    VeskarV1LevelState &s = load_level(*w, true);
    // Squares outside the level and on levels that are not loaded read as 0, so a caller gets a
    // value for any coordinates.
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 2, 2), 1);
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 10, 2), 0) << "(width, y)";
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 2, 8), 0);
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), -1, 2), 0);
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 3, 4), 11) << "closed: bit 2 clear";

    // An override may differ from the raw square only in the bit its type allows: bit 2 for type
    // 6, so 0x01 may become 0x05 but not 0x03, and bit 3 for type 2. Other overrides are ignored
    // and the square reads as before.
    const struct {
        const char *what;
        uint8_t x, y, stored;
        int tile_ok;
        int square;
    } cases[] = {
        {"type 6 opened", 3, 4, (6 << 5) | 0x05, 1, 1},
        {"type 6 with another bit changed", 3, 4, (6 << 5) | 0x03, 0, 11},
        {"type 6 overridden by another type", 3, 4, (2 << 5) | 0x01, 0, 11},
        {"type 2 with its bit 3", 5, 5, (2 << 5) | 0x08, 1, 2},
        {"type 1 overridden", 1, 1, (1 << 5) | 0x04, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row overwrites the same entry, in the order dungeon, level, x, y and stored byte,
        // so only one override exists at a time.
        w->square_states[0] = {2, 1, c.x, c.y, c.stored};
        w->square_state_count = 1;
        uint8_t b = 0;
        EXPECT_EQ(veskar_v1_world_track02_runtime_tile(w.get(), 2, 1, c.x, c.y, &b), c.tile_ok);
        if (c.tile_ok) {
            EXPECT_EQ(b, c.stored);
        }
        EXPECT_EQ(veskar_v1_world_get_square(w.get(), c.x, c.y), c.square);
    }
    // An unverified level has no effective bytes.
    s.source_verified = 0;
    EXPECT_EQ(veskar_v1_world_track02_runtime_tile(w.get(), 2, 1, 2, 2, nullptr), 0);
    // Level 2 was never loaded, so the square that read 1 on level 1 now reads 0.
    w->current_level = 2;
    EXPECT_EQ(veskar_v1_world_get_square(w.get(), 2, 2), 0);
}

TEST(VeskarWorld, DroppingAndSwappingCarriedItems) {
    auto w = new_world();
    load_level(*w, false);
    w->party.champion_count = 2;
    VeskarV1Champion &c = w->party.champions[1];
    c.inventory[4] = 12;
    w->inventory_sources[1][4] = carried(7, 0x21);
    // The same thing lying in the dungeon as object 8.
    VeskarV1Object lying{};
    // The object repeats the carried record's id, next thing, index, type, cell, origin and data,
    // which is how the drop can recognise it as the same thing.
    lying.kind = 6;
    lying.flags = VESKAR_OBJECT_IN_DUNGEON;
    lying.thing_id = w->inventory_sources[1][4].thing_id;
    lying.next_thing = 0xFFFE;
    lying.thing_index = 0x21;
    lying.thing_type = 7;
    lying.cell = 2;
    lying.from_track02 = 1;
    lying.source_dungeon = 2;
    lying.source_level = 1;
    lying.source_x = 7;
    lying.source_y = 3;
    lying.data_length = 4;
    std::memcpy(lying.data, w->inventory_sources[1][4].data, 16);
    VeskarV1Object other{};
    // An unrelated object goes in first, so the matching one gets id 2 at index 1 and cannot be
    // hit by accident as the first entry.
    ASSERT_EQ(veskar_v1_object_place(w.get(), &other), 0);
    ASSERT_EQ(veskar_v1_object_place(w.get(), &lying), 0);
    ASSERT_EQ(lying.id, 2);

    // Champion 1, slot 4, to the square (6, 2). The result is the object's id, here that of the
    // object already lying in the dungeon.
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(w.get(), 1, 4, 6, 2), 2);
    EXPECT_EQ(w->object_count, 2u) << "moved, not added";
    const VeskarV1Object &moved = w->objects[1];
    EXPECT_EQ(moved.x, 6);
    EXPECT_EQ(moved.y, 2);
    EXPECT_EQ(moved.kind, 6);
    EXPECT_EQ(moved.value_a, 0x33);
    EXPECT_EQ(moved.value_b, 12);
    // The flags now hold the cell and nothing else: 2 << 28 is 0x20000000.
    EXPECT_EQ(moved.flags, 2u << 28);
    // A drop empties the byte and the source together and works out the champion's load again.
    EXPECT_EQ(c.inventory[4], 0);
    EXPECT_EQ(w->inventory_sources[1][4].present, 0);
    EXPECT_EQ(c.load, 0);

    // A new item is appended; a thing type without an object kind is refused.
    c.inventory[5] = 126;
    w->inventory_sources[1][5] = carried(10, 0x22);
    // No object matches index 0x22, so the thing gets the next id, 3. Its type 10 becomes kind 19,
    // while type 4 below has no kind and is refused.
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(w.get(), 1, 5, 1, 1), 3);
    EXPECT_EQ(w->objects[2].kind, 19);
    c.inventory[6] = 12;
    w->inventory_sources[1][6] = carried(4, 0x23);
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(w.get(), 1, 6, 1, 1), -1);
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(w.get(), 1, 7, 1, 1), -1) << "an empty slot";

    // On a verified level nothing is dropped without a proven identity.
    load_level(*w, true).item_authority = 1;
    c.inventory[8] = 12;
    w->inventory_sources[1][8] = carried(9, 0x24);
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(w.get(), 1, 8, 1, 1), -1);
    // The refused drop leaves the slot as it was; the swap below relies on slot 8 still being
    // filled.
    EXPECT_EQ(c.inventory[8], 12);

    // Swapping on an unverified level exchanges bytes and sources.
    load_level(*w, false);
    EXPECT_EQ(veskar_v1_swap_inventory_source_slots(w.get(), 1, 8, 9), 0);
    EXPECT_EQ(c.inventory[9], 12);
    EXPECT_EQ(w->inventory_sources[1][9].thing_index, 0x24);
    EXPECT_EQ(w->inventory_sources[1][8].present, 0);
    // A slot cannot be swapped with itself, and champion 4 is outside the party of two.
    EXPECT_EQ(veskar_v1_swap_inventory_source_slots(w.get(), 1, 9, 9), -1);
    EXPECT_EQ(veskar_v1_swap_inventory_source_slots(w.get(), 4, 1, 2), -1);
    // On a verified level an empty byte with a present source is refused.
    load_level(*w, true).item_authority = 1;
    w->inventory_sources[1][10].present = 1;
    EXPECT_EQ(veskar_v1_swap_inventory_source_slots(w.get(), 1, 10, 11), -1);
}

TEST(VeskarWorld, TimersCountDownOnUnverifiedLevels) {
    auto w = new_world();
    load_level(*w, false);
    // The id counter is a global that lives on from test to test, so its value is read here and
    // not assumed to be 1.
    const int32_t first = g_next_timer_id;
    // The arguments after the world are the repeat flag, the level, the countdown, the period and
    // the payload.
    ASSERT_EQ(veskar_v1_timer_add(w.get(), 0, 1, 1, 0, 11), 0);  // one-shot, fires at once
    ASSERT_EQ(veskar_v1_timer_add(w.get(), 1, 1, 3, 3, 22), 0);  // repeating, period 3
    ASSERT_EQ(veskar_v1_timer_add(w.get(), 0, 1, 5, 0, 33), 0);  // one-shot, last
    EXPECT_EQ(w->timers[0].id, first);
    // Timer 11 goes from 1 to 0, fires and is removed. Timer 33 moves into slot 0 and is counted
    // from 5 to 4 there, so the loop has to look at a slot again after filling it.
    veskar_v1_tick_timers(w.get());
    ASSERT_EQ(w->timer_count, 2u);
    EXPECT_EQ(w->timers[0].payload, 33u) << "the last timer took the fired one's slot";
    EXPECT_EQ(w->timers[0].countdown, 4) << "and was counted in the same call";
    EXPECT_EQ(w->timers[1].countdown, 2);
    veskar_v1_tick_timers(w.get());
    veskar_v1_tick_timers(w.get());
    // The repeating timer went 3, 2, 1 and then 0, where it fired and was set back to its period
    // of 3.
    EXPECT_EQ(w->timers[1].countdown, 3) << "the repeating timer fired on the third count";
    EXPECT_EQ(w->timers[1].flags & VESKAR_TIMER_FIRED, 0u);
    ASSERT_EQ(veskar_v1_timer_pause(w.get(), w->timers[0].id), 0);
    veskar_v1_tick_timers(w.get());
    EXPECT_EQ(w->timers[0].countdown, 2) << "paused";
    EXPECT_EQ(w->timers[1].countdown, 2);
    EXPECT_EQ(veskar_v1_timer_resume(w.get(), w->timers[0].id), 0);
    EXPECT_EQ(veskar_v1_timer_pause(w.get(), 0), -1);

    while (w->timer_count < VESKAR_MAX_TIMERS) ASSERT_EQ(veskar_v1_timer_add(w.get(), 0, 2, 9, 0, 0), 0);
    EXPECT_EQ(veskar_v1_timer_add(w.get(), 0, 2, 9, 0, 0), -1) << "the 17th";
    veskar_v1_timers_clear_level(w.get(), 2);
    EXPECT_EQ(w->timer_count, 2u);
    EXPECT_EQ(veskar_v1_timer_remove(w.get(), w->timers[1].id), 0);
    EXPECT_EQ(w->timer_count, 1u);

    // A verified level neither takes nor counts timers.
    load_level(*w, true);
    // One timer is left and there is plenty of room, so the refusal comes from the verified level
    // and not from a full table.
    EXPECT_EQ(veskar_v1_timer_add(w.get(), 0, 1, 9, 0, 0), -1);
    const int32_t countdown = w->timers[0].countdown;
    veskar_v1_tick_timers(w.get());
    EXPECT_EQ(w->timers[0].countdown, countdown);
}

TEST(VeskarWorld, ADungeonResetKeepsLevelsAndEmptiesTheDungeonsTables) {
    auto w = new_world();
    load_level(*w, false);
    // Dungeon 7's level 7 is neither the current level nor in the dungeon being entered, so it
    // shows that the reset keeps levels well away from both.
    w->levels[6][7].width = 5;
    w->level_loaded[6][7] = 1;
    VeskarV1Object o{};
    ASSERT_EQ(veskar_v1_object_place(w.get(), &o), 0);
    ASSERT_EQ(veskar_v1_timer_add(w.get(), 1, 1, 3, 3, 0), 0);
    w->square_state_count = 1;
    w->square_states[0].x = 4;
    w->exit_open = 1;
    w->inventory_sources[0][0].present = 1;
    w->party.champion_count = 1;
    const uint64_t generation = w->runtime_media.generation;
    w->runtime_media.selected_bank.present = 1;
    veskar_v1_world_reset_for_dungeon(w.get(), 5);
    EXPECT_EQ(w->current_dungeon, 5);
    EXPECT_EQ(w->current_level, 0);
    EXPECT_EQ(w->object_count + w->timer_count + w->square_state_count, 0u);
    // The entries themselves are zeroed, not just their count.
    EXPECT_EQ(w->square_states[0].x, 0);
    EXPECT_EQ(w->exit_open, 0);
    // Raising the generation sets banks chosen before the reset apart from those chosen after it,
    // and the selected bank is dropped at the same time.
    EXPECT_EQ(w->runtime_media.generation, generation + 1);
    EXPECT_EQ(w->runtime_media.selected_bank.present, 0u);
    EXPECT_EQ(w->level_loaded[1][1], 1);
    EXPECT_EQ(w->levels[6][7].width, 5);
    EXPECT_EQ(w->inventory_sources[0][0].present, 1);
    EXPECT_EQ(w->party.champion_count, 1);
    EXPECT_EQ(w->hash_seed, 0xcbf29ce484222325ull);

    veskar_v1_party_place(w.get(), 3, 4, 6);
    // A facing outside 0 to 3 is wrapped: 6 becomes 2.
    EXPECT_EQ(w->party.facing, 2);
    // Champion 4 is outside the table and gives null, while slot 29 of champion 3 is still inside
    // and gives the world's own entry.
    EXPECT_EQ(veskar_v1_inventory_source_at(w.get(), 4, 0), nullptr);
    EXPECT_EQ(veskar_v1_inventory_source_at(w.get(), 3, 29), &w->inventory_sources[3][29]);
}
