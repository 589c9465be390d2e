// A title C world as the creature routines kept beside the live runtime see
// it: callbacks over one parsed dungeon (a committed game's, a saved game's,
// the synthetic edition's or a hand-made one written with
// tk2_dungeon_writer.h, up to 32 x 32), with the attributes and answers the
// routines only ask for (creature attribute words, door attributes, the
// pass and passage tests, the allowed creature types) set by the test, and
// logs of what the routines did through it (timers queued and cancelled,
// creatures deleted, maps switched) and of how often each callback ran.
//
// Every callback takes the world as `user`. The bind_* templates fill a
// routine's callback table by its member names, so this file needs none of
// the routines' headers:
//
//   gktest::Tk2HandMap hand(8, 3);               // a corridor of floor
//   hand.writer.set_square(0, 4, 1, gktest::kTk2Wall);
//   gktest::Tk2CreatureWorld world(hand.load());
//   Tk2SightContext sight{};
//   gktest::tk2_creature_world_bind_sight(sight, world);
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/data/tk2_v1_dungeon.h"

namespace gktest {

struct Tk2CreatureWorld {
    Tk2Dungeon *dungeon = nullptr;
    int map = 0;  // the current map
    // By creature type (byte 4 of the record).
    uint16_t creature_attribute[256] = {};
    int door_attribute[2] = {1, 1};  // by door type (bit 0 of the door record's byte 2)
    int door_pass = 1;
    int passage = -1;                // the passage test's answer
    std::vector<std::vector<uint8_t>> allowed;  // per map; absent: no list
    // Counts of the callbacks that ran.
    int tile_calls = 0, first_link_calls = 0, next_link_calls = 0, record_calls = 0,
        search_calls = 0;
    // What the routines did through the world.
    struct Queued {
        int type, data, x, y;
        uint32_t due;
    };
    std::vector<Queued> queued;
    std::vector<int> cancelled;       // timer indices
    std::vector<uint16_t> deleted;    // creature links
    std::vector<int> deleted_as;      // mode << 8 | flag, per deletion
    int destination = 0;              // a minion's packed destination square
    std::vector<int> switched;        // maps switched to
    int next_timer = 7;               // the index the next queued timer gets

    explicit Tk2CreatureWorld(Tk2Dungeon *d, int current_map = 0) : dungeon(d), map(current_map) {}
    Tk2CreatureWorld(const Tk2CreatureWorld &) = delete;
    Tk2CreatureWorld &operator=(const Tk2CreatureWorld &) = delete;

    // The record's bytes (null when the link names none) and its size.
    uint8_t *record(uint16_t link, int *size = nullptr) const;
};

// A hand-made map of floor squares (map 0, walls around nothing: every
// square is floor until changed), loaded on demand.
struct Tk2HandMap {
    Tk2DungeonWriter writer;
    std::unique_ptr<Tk2Loaded> loaded;
    Tk2HandMap(int width, int height, uint8_t fill = kTk2Floor);
    // Parses what the writer holds (plain layout); null when it cannot.
    Tk2Dungeon *load();
};

// The callbacks; `user` is a Tk2CreatureWorld.
int tk2_creature_world_tile(void *user, int x, int y);  // current map; -1 outside
int tk2_creature_world_tile_on(void *user, int map, int x, int y);
int tk2_creature_world_first_link(void *user, int x, int y);  // 0xFFFE none
int tk2_creature_world_next_link(void *user, uint16_t link);
const uint8_t *tk2_creature_world_record(void *user, uint16_t link, int *size);
int tk2_creature_world_door_record(void *user, int x, int y);  // the door's link, -1 none
int tk2_creature_world_door_type(void *user, uint16_t door);
int tk2_creature_world_door_attribute(void *user, int door_type);
int tk2_creature_world_door_pass(void *user, int x, int y);
int tk2_creature_world_creature_attribute(void *user, uint16_t creature);
int tk2_creature_world_creature_type(void *user, uint16_t creature);  // -1 not a creature
int tk2_creature_world_creature_search(void *user, int x, int y, int radius);
int tk2_creature_world_creature_at(void *user, int x, int y);
int tk2_creature_world_other_level(void *user, int map, int direction, int *x, int *y);
int tk2_creature_world_passage(void *user, int map, int x, int y, int direction);
const uint8_t *tk2_creature_world_allowed_list(void *user, int map, int *length);
// Logs the timer and answers its index.
int tk2_creature_world_queue_timer(void *user, int type, int data, int x, int y, uint32_t due);
int tk2_creature_world_cancel_timer(void *user, int index);  // 1
// Logs the creature (the mode and flag in `deleted_as`); 1.
int tk2_creature_world_delete_creature(void *user, uint16_t creature, int x, int y, int mode,
                                       int flag);
int tk2_creature_world_destination(void *user, uint16_t minion, int value);  // `destination`
int tk2_creature_world_switch_map(void *user, int map);  // makes it current; 1

template <class Sight> void tk2_creature_world_bind_sight(Sight &c, Tk2CreatureWorld &w) {
    c.user = &w;
    c.tile = tk2_creature_world_tile;
    c.door_record = tk2_creature_world_door_record;
    c.door_type = tk2_creature_world_door_type;
    c.door_attribute = tk2_creature_world_door_attribute;
    c.door_pass = tk2_creature_world_door_pass;
    c.first_link = tk2_creature_world_first_link;
    c.next_link = tk2_creature_world_next_link;
    c.record = tk2_creature_world_record;
    c.creature_attribute = tk2_creature_world_creature_attribute;
    c.creature_search = tk2_creature_world_creature_search;
}

template <class Ops> void tk2_creature_world_bind_transitions(Ops &o, Tk2CreatureWorld &w) {
    o.user = &w;
    o.tile = tk2_creature_world_tile_on;
    o.other_level = tk2_creature_world_other_level;
    o.passage = tk2_creature_world_passage;
}

template <class Ops> void tk2_creature_world_bind_allowed(Ops &o, Tk2CreatureWorld &w) {
    o.user = &w;
    o.attribute = tk2_creature_world_creature_attribute;
    o.type = tk2_creature_world_creature_type;
    o.allowed_list = tk2_creature_world_allowed_list;
}

template <class Ops> void tk2_creature_world_bind_helpers(Ops &o, Tk2CreatureWorld &w) {
    o.user = &w;
    o.creature_at = tk2_creature_world_creature_at;
    o.record = tk2_creature_world_record;
    o.cancel_timer = tk2_creature_world_cancel_timer;
    o.queue_timer = tk2_creature_world_queue_timer;
    o.delete_creature = tk2_creature_world_delete_creature;
    o.switch_map = tk2_creature_world_switch_map;
    o.destination = tk2_creature_world_destination;
}

}  // namespace gktest
