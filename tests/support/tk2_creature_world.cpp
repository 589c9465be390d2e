/*
 * Answers the creature routines' callbacks from one parsed dungeon and from values the test sets,
 * and logs what the routines ask for. A callback turns `user` back into the world, then reads the
 * dungeon or returns a preset field. Queued timers, cancellations and deletions only land in
 * vectors. A map switch is logged too, but it also changes `map`, which later lookups on the
 * current map read, so the order of calls matters.
 */
#include "support/tk2_creature_world.h"

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace gktest {

namespace {

// The cast is unchecked, so `user` must be the address of a Tk2CreatureWorld, as the bind
// templates set it.
Tk2CreatureWorld &world(void *user) { return *static_cast<Tk2CreatureWorld *>(user); }

// The map number is tested before it indexes `width` and `height`. A null dungeon counts as
// outside, so a world over a failed load() answers these lookups as if no square existed.
bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

}  // namespace

uint8_t *Tk2CreatureWorld::record(uint16_t link, int *size) const {
    int n = 0;
    // 0xFFFE and 0xFFFF name no record, so they skip the lookup and give null with size 0.
    uint8_t *r = link >= 0xFFFE ? nullptr
                                : tk2_v1_dungeon_get_thing_record(dungeon, link, nullptr, nullptr, &n);
    if (size) *size = r ? n : 0;
    return r;
}

Tk2HandMap::Tk2HandMap(int width, int height, uint8_t fill) {
    // The writer is empty here, so the new map has index 0. A side above 32 gets -1 instead, and
    // set_square() then throws from its at().
    const int m = writer.add_map({.width = width, .height = height});
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) writer.set_square(m, x, y, fill);
    writer.set_party(0, 0, 0);
}

Tk2Dungeon *Tk2HandMap::load() {
    // Replaces the Tk2Loaded of an earlier call, so the pointer that call returned must no longer
    // be used. Squares changed in the writer afterwards show up only after another load().
    loaded = std::make_unique<Tk2Loaded>(writer.bytes(Tk2DungeonLayout::Plain));
    return loaded->ok ? loaded->get() : nullptr;
}

int tk2_creature_world_tile_on(void *user, int map, int x, int y) {
    Tk2CreatureWorld &w = world(user);
    // Counted before the bounds test, so refused squares are in the total as well.
    ++w.tile_calls;
    if (!inside(w.dungeon, map, x, y)) return -1;
    return tk2_v1_dungeon_get_tile_raw(w.dungeon, map, x, y);
}

int tk2_creature_world_tile(void *user, int x, int y) {
    return tk2_creature_world_tile_on(user, world(user).map, x, y);
}

int tk2_creature_world_first_link(void *user, int x, int y) {
    Tk2CreatureWorld &w = world(user);
    ++w.first_link_calls;
    if (!inside(w.dungeon, w.map, x, y)) return 0xFFFE;
    const int f = tk2_v1_dungeon_get_first_thing(w.dungeon, w.map, x, y);
    // Folds a negative answer and 0xFFFF into 0xFFFE, which leaves the caller one value for an
    // empty square.
    return f < 0 || f == 0xFFFF ? 0xFFFE : f;
}

int tk2_creature_world_next_link(void *user, uint16_t link) {
    Tk2CreatureWorld &w = world(user);
    ++w.next_link_calls;
    return tk2_v1_dungeon_get_next_thing(w.dungeon, link);
}

const uint8_t *tk2_creature_world_record(void *user, uint16_t link, int *size) {
    Tk2CreatureWorld &w = world(user);
    ++w.record_calls;
    return w.record(link, size);
}

int tk2_creature_world_door_record(void *user, int x, int y) {
    Tk2CreatureWorld &w = world(user);
    if (!inside(w.dungeon, w.map, x, y)) return -1;
    int link = tk2_v1_dungeon_get_first_thing(w.dungeon, w.map, x, y);
    // The limit of 256 steps ends the walk even when a chain loops back on itself.
    for (int n = 0; n < 256 && link >= 0 && link < 0xFFFE; ++n) {
        // Bits 10-13 of a link hold the database, and 0 is the doors. Link 0x8003 gives 0 and is
        // returned with its cell bits; 0x8403 gives 1 and is passed over.
        if (((link >> 10) & 15) == 0) return link;
        link = tk2_v1_dungeon_get_next_thing(w.dungeon, (uint16_t)link);
    }
    return -1;
}

int tk2_creature_world_door_type(void *user, uint16_t door) {
    int size = 0;
    const uint8_t *r = world(user).record(door, &size);
    return r && size > 2 ? r[2] & 1 : 0;
}

int tk2_creature_world_door_attribute(void *user, int door_type) {
    return world(user).door_attribute[door_type & 1];
}

int tk2_creature_world_door_pass(void *user, int, int) { return world(user).door_pass; }

int tk2_creature_world_creature_type(void *user, uint16_t creature) {
    int size = 0;
    const uint8_t *r = world(user).record(creature, &size);
    // Only links into database 4 count as creatures. Byte 4 is at most 255, so the type always
    // fits the `creature_attribute` table.
    return r && ((creature >> 10) & 15) == 4 && size > 4 ? r[4] : -1;
}

int tk2_creature_world_creature_attribute(void *user, uint16_t creature) {
    const int type = tk2_creature_world_creature_type(user, creature);
    return type < 0 ? 0 : world(user).creature_attribute[type];
}

int tk2_creature_world_creature_at(void *user, int x, int y) {
    Tk2CreatureWorld &w = world(user);
    return tk2_v1_get_creature_at(w.dungeon, w.map, x, y);
}

int tk2_creature_world_creature_search(void *user, int x, int y, int) {
    // The radius is ignored: the search covers just the given square.
    ++world(user).search_calls;
    return tk2_creature_world_creature_at(user, x, y);
}

int tk2_creature_world_other_level(void *user, int map, int direction, int *x, int *y) {
    Tk2CreatureWorld &w = world(user);
    if (!x || !y || !inside(w.dungeon, map, 0, 0)) return -1;
    std::vector<Tk2LevelDescriptor> levels(TK2_DUNGEON_MAX_MAPS);
    const int n = tk2_runtime_build_locate_map_descriptors(w.dungeon, map, *x, *y, levels.data());
    if (n <= 0 || map >= n) return -1;
    uint8_t candidates[TK2_DUNGEON_MAX_MAPS + 1];
    int count = 0;
    // Collects the maps whose depth lies `direction` away from this one. With depths 0, 1, 1, map
    // 0 and direction 1, the list is 1, 2 and the end mark 255, for which the array has its extra
    // byte.
    for (int i = 0; i < n; ++i)
        if (levels[(size_t)i].depth == levels[(size_t)map].depth + direction)
            candidates[count++] = (uint8_t)i;
    candidates[count] = 255;
    if (!count) return -1;
    // The search works on copies, so the caller's x and y stay unchanged when it finds no level.
    int32_t nx = *x, ny = *y, next = 0;
    const int found = tk2_v1_wmproject_locate_other_level(levels.data(), n, map, direction, &nx, &ny,
                                                          candidates, count, 0, &next);
    if (found < 0) return -1;
    *x = nx;
    *y = ny;
    return found;
}

int tk2_creature_world_passage(void *user, int, int, int, int) { return world(user).passage; }

const uint8_t *tk2_creature_world_allowed_list(void *user, int map, int *length) {
    Tk2CreatureWorld &w = world(user);
    if (length) *length = 0;
    // A map past the end of `allowed` has no list and gives null. An empty list gives length 0 as
    // well, and its data() may also be null, so the two cases can look alike.
    if (map < 0 || (size_t)map >= w.allowed.size()) return nullptr;
    if (length) *length = (int)w.allowed[(size_t)map].size();
    return w.allowed[(size_t)map].data();
}

int tk2_creature_world_queue_timer(void *user, int type, int data, int x, int y, uint32_t due) {
    Tk2CreatureWorld &w = world(user);
    w.queued.push_back({type, data, x, y, due});
    return w.next_timer++;
}

int tk2_creature_world_cancel_timer(void *user, int index) {
    world(user).cancelled.push_back(index);
    return 1;
}

int tk2_creature_world_delete_creature(void *user, uint16_t creature, int, int, int mode, int flag) {
    world(user).deleted.push_back(creature);
    // Pushed together with the link, so both vectors share an index. Mode 2 with flag 1 is stored
    // as 513.
    world(user).deleted_as.push_back(mode << 8 | flag);
    return 1;
}

int tk2_creature_world_destination(void *user, uint16_t, int) { return world(user).destination; }

int tk2_creature_world_switch_map(void *user, int map) {
    Tk2CreatureWorld &w = world(user);
    w.switched.push_back(map);
    // Not range-checked: after a switch to a map the dungeon lacks, the bounds-checked lookups
    // answer as for an outside square.
    w.map = map;
    return 1;
}

}  // namespace gktest
