// Summaries of one square of a running world: its live projectiles and
// explosions, its thing counts and the creature groups and objects a frame
// would draw there.
#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_world.h"

namespace {

// Once this returns true, the header, its maps table and the thing tables are non-null and
// maps[map] can be indexed, so read_square and its callers dereference them without testing again.
// A null world gives false.
bool square_inside(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonHeader *h = world ? world->dungeon_header : nullptr;
    if (!h || !h->maps || !world->dungeon_things || map < 0 || map >= h->map_count) return false;
    return x >= 0 && y >= 0 && x < h->maps[map].width && y < h->maps[map].height;
}

// The square's first 32 things with their sensor kinds (from the sensor
// records) and text values; *more is set when the list goes on.
int32_t read_square(const Tk1World *world, int32_t map, int32_t x, int32_t y, Tk1V1TextValueFn text_value,
                    void *user, Tk1V1ThingRouteEntry entries[32], int32_t *more) {
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    int32_t n = 0;
    *more = 0;
    // Either 0xFFFE or 0xFFFF ends a list. The cap of 32 also stops the walk on a list that links
    // back to itself.
    while (thing != 0xFFFE && thing != 0xFFFF) {
        if (n == 32) {
            *more = 1;
            break;
        }
        // A thing packs its type in bits 10 to 13 and its index in bits 0 to 9. For 0x4C05 the
        // type is 3, the index 5 and the top two bits 1.
        const int32_t type = (thing >> 10) & 15;
        const int32_t index = thing & 0x3FF;
        int32_t kind = 0;
        if (type == 3 && t->sensors && index < t->sensor_count) kind = t->sensors[index].sensor_type;
        const int32_t value = type == 2 && text_value ? text_value(user, thing) : -1;
        entries[n++] = Tk1V1ThingRouteEntry{thing, kind, value};
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    // An end marker after the things read, so the route sees a whole list.
    if (n < 32 && !*more) entries[n] = Tk1V1ThingRouteEntry{0xFFFE, 0, -1};
    return n;
}

}  // namespace

// Counts the live entries on the square by scanning all projectile and explosion slots. The
// coordinates are not checked against the map, so only a null out or world returns 0.
int tk1_v1_f0115_runtime_instance_summary_pc34(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, Tk1V1RuntimeInstanceSummary *out) {
    if (!out) return 0;
    *out = Tk1V1RuntimeInstanceSummary{};
    if (!world) return 0;
    for (const Tk1Projectile &p : world->projectiles.slots)
        if (p.live && p.map == map && p.x == x && p.y == y) ++out->projectiles;
    for (const Tk1Explosion &e : world->explosions.slots)
        if (e.live && e.map == map && e.x == x && e.y == y) ++out->explosions;
    out->valid = 1;
    return 1;
}

// Passes no text callback, so the text value of each thing read is -1. A square that is refused
// leaves *out zeroed.
int tk1_v1_f0115_runtime_summary_from_world_pc34(const Tk1World *world, int32_t map, int32_t x,
                                                 int32_t y, Tk1V1RuntimeSummary *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_inside(world, map, x, y)) return 0;
    Tk1V1ThingRouteEntry entries[33];
    int32_t more = 0;
    const int32_t n = read_square(world, map, x, y, nullptr, nullptr, entries, &more);
    Tk1V1RuntimeInstanceSummary live{};
    tk1_v1_f0115_runtime_instance_summary_pc34(world, map, x, y, &live);
    return tk1_v1_f0115_runtime_summary_pc34(entries, more ? n : n + 1, map, live.projectiles,
                                             live.explosions, out);
}

// The result is built in the local c and copied out as the last step, so a refused square or route
// leaves *out zeroed, not half filled.
int tk1_v1_f0115_world_candidates_pc34(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                       Tk1V1TextValueFn text_value, void *user,
                                       Tk1V1WorldCandidates *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_inside(world, map, x, y)) return 0;
    Tk1V1ThingRouteEntry entries[33];
    int32_t more = 0;
    const int32_t n = read_square(world, map, x, y, text_value, user, entries, &more);
    Tk1V1WorldCandidates c{};
    if (!tk1_v1_f0115_thing_route_receipt_pc34(entries, more ? n : n + 1, 4, 0, map, 0, &c.route)) return 0;
    c.thing_count = n;
    c.more_things = more;
    const Tk1DungeonHeader *h = world->dungeon_header;
    const Tk1DungeonThings *t = world->dungeon_things;
    // Starts as true so that a square whose byte cannot be read yields no groups.
    bool wall = true;
    if (h->map_squares && h->map_squares[map].bytes) {
        // Squares are stored column by column: with a height of 10, x 2 and y 3 give byte 23. The
        // element sits in the top three bits of the byte.
        const int32_t at = x * h->maps[map].height + y;
        if (at < h->map_squares[map].size) wall = ((h->map_squares[map].bytes[at] >> 5) & 7) == TK1_ELEMENT_WALL;
    }
    for (int32_t i = 0; i < n && !wall; ++i) {
        const uint16_t thing = entries[i].thing;
        const int32_t index = thing & 0x3FF;
        if (((thing >> 10) & 15) != TK1_THING_GROUP || !t->groups || index >= t->group_count) continue;
        if (c.group_count == 8) break;
        const Tk1ThingGroup &g = t->groups[index];
        // count_field holds one less than the number of creatures, so a stored 0 means one.
        c.groups[c.group_count++] = Tk1V1CandidateGroup{thing, g.creature_type, g.count_field + 1, g.direction};
    }
    // Objects come from the route's list and are gathered on wall squares too. Those past the
    // eighth are dropped, so object_count can be lower than route.listed_count.
    for (int32_t i = 0; i < c.route.listed_count && i < 8; ++i) {
        const uint16_t thing = (uint16_t)c.route.listed[i];
        c.objects[c.object_count++] = Tk1V1CandidateObject{
            thing, (thing >> 10) & 15, tk1_v1_dungeon_get_object_subtype_pc34(t, thing), thing >> 14};
    }
    c.valid = 1;
    *out = c;
    return 1;
}
