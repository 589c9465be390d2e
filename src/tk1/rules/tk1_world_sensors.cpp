/*
 * Finds the sensors on a dungeon square and turns them into effects when an object, a group or the
 * party comes or goes. A square leads to its first thing by counting, the thing list is walked
 * link by link, and the sensors met are copied into a fixed-size enumeration. Those that pass the
 * filters are mostly judged by the floor evaluator against a context describing square and actor,
 * and fired ones join the caller's effect list. The dungeon is only read, so acting on the effects
 * is left to the caller. Effects can also be packed into little-endian bytes and read back.
 */
#include "tk1/rules/tk1_world_sensors.h"

#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"
#include "shared/core/gk_bytes.h"

namespace {

// Bounds every walk, so a list whose links form a loop still ends.
constexpr int kMaxWalk = 64;
constexpr int kEffectHold = 3;
constexpr int kLocalActionExperience = 10;
constexpr int kOutsideSquareType = 255;

// The top two bits are masked off, so references differing only there name the same thing: 0x4005
// and 0xC005 both compare as 0x0005.
bool same_thing(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

// The square's byte, or -1 off the loaded maps.
int square_byte(const Tk1DungeonHeader *h, int map, int x, int y) {
    if (!h || !h->squares_loaded || !h->maps || !h->map_squares || map < 0 || map >= h->map_count)
        return -1;
    const Tk1MapDescriptor &m = h->maps[map];
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return -1;
    const Tk1MapSquares &sq = h->map_squares[map];
    // Squares are stored column by column, so x is scaled by the height: in a map 10 high, x 3 and
    // y 4 give 34. The offset is still checked against the stored size, which may be smaller than
    // the map.
    const int at = x * m.height + y;
    if (!sq.bytes || at >= sq.size) return -1;
    return sq.bytes[at];
}

int square_type_of(const Tk1DungeonHeader *h, int map, int x, int y) {
    const int byte = square_byte(h, map, x, y);
    // The top three bits hold the type, so a byte of 0x68 gives 3. A real type is at most 7 and
    // can't be confused with the 255 used for a missing square.
    return byte < 0 ? kOutsideSquareType : byte >> 5;
}

// Walks the square's first 64 things; `visit` returns true to stop. Answers
// whether the list went on past the 64th thing.
template <typename Visit>
bool walk_square(const Tk1DungeonHeader *h, const Tk1DungeonThings *t, int map, int x, int y,
                 Visit visit) {
    const int entry = sensor_find_sft_index(h, map, x, y);
    // A square without things and a position beyond the loaded first-thing array both answer
    // false, the same as a list that was walked to its end.
    if (entry < 0 || !t || !t->first_things || entry >= t->first_thing_count) return false;
    uint16_t thing = t->first_things[entry];
    for (int n = 0; n < kMaxWalk && thing < TK1_THING_END_OF_LIST; ++n) {
        // A stop asked for by the visitor also answers false, so true means just one thing: 64
        // things were visited and more follow.
        if (visit(thing)) return false;
        thing = sensor_step_thing(t, thing, nullptr, nullptr);
    }
    return thing < TK1_THING_END_OF_LIST;
}

template <typename T>
uint16_t link_of(const T *array, int32_t count, int index) {
    // Works for any record type with a link member. A missing array or an index past its end gives
    // TK1_THING_NONE instead of reading beyond the records.
    return array && index < count ? array[index].link : static_cast<uint16_t>(TK1_THING_NONE);
}

bool list_full(const Tk1SensorEffectList *list) { return list->count >= TK1_SENSOR_EFFECT_CAPACITY; }

void append(Tk1SensorEffectList *list, const Tk1SensorEffect &effect) {
    // A full list drops the effect silently, so callers may append without checking but can't tell
    // that something was lost.
    if (!list_full(list)) list->effects[list->count++] = effect;
}

// The effect of a fired evaluation, as the object and party passes list it.
Tk1SensorEffect effect_of(const Tk1ThingSensor &sensor, const Tk1SensorEvaluation &e, int map,
                          int x, int y, int sensor_index) {
    Tk1SensorEffect effect{};
    effect.sensor_type = sensor.sensor_type;
    // A local effect points at the sensor's own square and has no cell, hence -1. A remote one
    // takes its target from the evaluation and leaves the map at -1. Local action 10 becomes
    // experience, and every other local action becomes a rotation.
    if (e.local) {
        effect.kind = e.local_action == kLocalActionExperience ? TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE
                                                               : TK1_SENSOR_EFFECT_LOCAL_ROTATE;
        effect.map = map;
        effect.x = x;
        effect.y = y;
        effect.cell = -1;
        effect.action = e.local_action;
    } else {
        effect.kind = TK1_SENSOR_EFFECT_REMOTE;
        effect.map = -1;
        effect.x = e.target_x;
        effect.y = e.target_y;
        effect.cell = e.target_cell;
        effect.action = e.effect;
    }
    effect.delay = sensor.value;
    effect.sensor_index = sensor_index;
    effect.once_only = sensor.once_only;
    effect.audible = sensor.audible;
    return effect;
}

// A plain remote effect aimed at an enumerated sensor's target.
Tk1SensorEffect entry_effect(const Tk1SensorEnumerationEntry &entry, int32_t action, int32_t delay) {
    // Fields not set below keep their zero, so sensor_index, once_only and audible say nothing
    // about the sensor. An index of 0 here must not be read as sensor 0.
    Tk1SensorEffect effect{};
    effect.kind = TK1_SENSOR_EFFECT_REMOTE;
    effect.sensor_type = entry.sensor_type;
    effect.map = -1;
    effect.x = entry.target_x;
    effect.y = entry.target_y;
    effect.cell = entry.target_cell;
    effect.action = action;
    effect.delay = delay;
    return effect;
}

const Tk1ThingSensor *sensor_of(const Tk1DungeonThings *t, int index) {
    return t && t->sensors && index >= 0 && index < t->sensor_count ? &t->sensors[index] : nullptr;
}

void write_effect(const Tk1SensorEffect &e, uint8_t *p) {
    // The order is the saved layout and must match read_effect word for word. The delay, sensor
    // index, once-only and audible fields are not stored.
    const int32_t words[7] = {e.kind, e.sensor_type, e.map, e.x, e.y, e.cell, e.action};
    for (int i = 0; i < 7; ++i) gk_put_le32(p + 4 * i, (uint32_t)words[i]);
}

void read_effect(const uint8_t *p, Tk1SensorEffect &e) {
    // The casts restore negative values: a map of -1 is stored as 0xFFFFFFFF and comes back as -1.
    // Fields outside the seven words are left as the caller had them.
    e.kind = (int32_t)gk_le32(p);
    e.sensor_type = (int32_t)gk_le32(p + 4);
    e.map = (int32_t)gk_le32(p + 8);
    e.x = (int32_t)gk_le32(p + 12);
    e.y = (int32_t)gk_le32(p + 16);
    e.cell = (int32_t)gk_le32(p + 20);
    e.action = (int32_t)gk_le32(p + 24);
}

}  // namespace

int sensor_find_sft_index(const Tk1DungeonHeader *header, int map, int x, int y) {
    if (!header || !header->header_loaded) return -1;
    // A byte of 0 or more also proves that the map number is in range and both map arrays exist,
    // so the loop below can index them without further checks.
    const int byte = square_byte(header, map, x, y);
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT)) return -1;
    // The first-thing array has one entry per square with the thing bit, in map order and then
    // column by column, so the index is the number of such squares before this one. With 5 on map
    // 0 and the target at x 1, y 2 of a map 1 that is 10 high, the first 12 squares of map 1 are
    // scanned; if 3 have the bit, the index is 8.
    int index = 0;
    for (int m = 0; m <= map; ++m) {
        const Tk1MapDescriptor &d = header->maps[m];
        const Tk1MapSquares &sq = header->map_squares[m];
        const int squares = d.width * d.height;
        // Each map up to the target must have all its squares loaded, because a gap would make the
        // count too low and lead to another square's things.
        if (!sq.bytes || sq.size < squares) return -1;
        const int before = m < map ? squares : x * d.height + y;
        for (int i = 0; i < before; ++i) index += (sq.bytes[i] & TK1_SQUARE_THING_BIT) ? 1 : 0;
    }
    return index;
}

uint16_t sensor_step_thing(const Tk1DungeonThings *things, uint16_t thing, int *out_type,
                           int *out_index) {
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    // Type and index are decoded from the reference alone, so they are written even when there are
    // no things to follow.
    if (out_type) *out_type = type;
    if (out_index) *out_index = index;
    if (!things) return TK1_THING_NONE;
    switch (type) {
    case TK1_THING_DOOR: return link_of(things->doors, things->door_count, index);
    case TK1_THING_TELEPORTER: return link_of(things->teleporters, things->teleporter_count, index);
    case TK1_THING_TEXTSTRING: return link_of(things->text_strings, things->text_string_count, index);
    case TK1_THING_SENSOR: return link_of(things->sensors, things->sensor_count, index);
    case TK1_THING_GROUP: return link_of(things->groups, things->group_count, index);
    case TK1_THING_WEAPON: return link_of(things->weapons, things->weapon_count, index);
    case TK1_THING_ARMOUR: return link_of(things->armour, things->armour_count, index);
    case TK1_THING_SCROLL: return link_of(things->scrolls, things->scroll_count, index);
    case TK1_THING_POTION: return link_of(things->potions, things->potion_count, index);
    case TK1_THING_CONTAINER: return link_of(things->containers, things->container_count, index);
    case TK1_THING_JUNK: return link_of(things->junk, things->junk_count, index);
    case TK1_THING_PROJECTILE: return link_of(things->projectiles, things->projectile_count, index);
    case TK1_THING_EXPLOSION: return link_of(things->explosions, things->explosion_count, index);
    default: return TK1_THING_NONE;  // 11-13 have no records
    }
}

int F0717_SENSOR_EnumerateOnSquare_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, int map, int x, int y,
                                          Tk1SensorEnumeration *out) {
    if (!out) return 0;
    // Clearing first leaves present at 0 in every entry that isn't filled.
    std::memset(out, 0, sizeof *out);
    if (!header || !things || !things->loaded) return 0;
    int found = 0;
    int filled = 0;
    walk_square(header, things, map, x, y, [&](uint16_t thing) {
        if (tk1_thing_type(thing) != TK1_THING_SENSOR) return false;
        const int index = tk1_thing_index(thing);
        const Tk1ThingSensor *s = sensor_of(things, index);
        // A sensor reference without a record is neither listed nor counted, but the walk goes on
        // past it.
        if (!s) return false;
        ++found;
        if (filled < TK1_SENSOR_ENUMERATION_CAPACITY) {
            Tk1SensorEnumerationEntry &e = out->entries[filled++];
            e.present = 1;
            e.sensor_index = index;
            e.sensor_type = s->sensor_type;
            e.sensor_data = s->data;
            e.effect = s->effect;
            e.local_effect = s->local_effect;
            // A local sensor is given its own square and cell 0 as target, and the target stored
            // in its record is ignored.
            if (s->local_effect) {
                e.target_x = x;
                e.target_y = y;
                e.target_cell = 0;
            } else {
                e.target_x = s->target_x;
                e.target_y = s->target_y;
                e.target_cell = s->target_cell;
            }
            e.thing_cell = tk1_thing_cell(thing);
            e.delay = s->value;
        }
        // The walk goes on even when the entries are full, so that found covers the later sensors
        // too.
        return false;
    });
    // The two totals differ on a crowded square: the return value stops at the capacity, while
    // sensor_count in each entry tells how many sensors were met.
    for (int i = 0; i < filled; ++i) out->entries[i].sensor_count = found;
    return filled;
}

int sensor_square_has_existing_group(const Tk1DungeonHeader *header,
                                     const Tk1DungeonThings *things, int map, int x, int y) {
    if (!header || !things || !things->loaded) return 0;
    bool found = false;
    walk_square(header, things, map, x, y, [&](uint16_t thing) {
        // The assignment both records the match and stops the walk. As a match ends it at once, no
        // later thing can reset found to false.
        return found = tk1_thing_type(thing) == TK1_THING_GROUP;
    });
    return found ? 1 : 0;
}

int sensor_square_has_existing_floor_weight(const Tk1DungeonHeader *header,
                                            const Tk1DungeonThings *things, int map, int x, int y) {
    if (!header || !things || !things->loaded) return 0;
    bool found = false;
    walk_square(header, things, map, x, y, [&](uint16_t thing) {
        const int type = tk1_thing_type(thing);
        // Groups count as weight as well as objects, so callers that need objects alone have to
        // test for a group separately.
        return found = type >= TK1_THING_GROUP && type <= 13;
    });
    return found ? 1 : 0;
}

int sensor_floor_object_type(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things || !things->loaded || thing >= TK1_THING_END_OF_LIST) return -1;
    const int index = tk1_thing_index(thing);
    switch (tk1_thing_type(thing)) {
    case TK1_THING_WEAPON:
        // The raw weapon records are preferred when present. Each is 4 bytes with the type in the
        // low seven bits of byte 2, so weapon 3 is read at byte 14, and 0x85 there gives type 5.
        // The decoded array serves as fallback.
        if (things->raw[TK1_THING_WEAPON] && index < things->thing_counts[TK1_THING_WEAPON])
            return things->raw[TK1_THING_WEAPON][4 * index + 2] & 0x7F;
        return things->weapons && index < things->weapon_count ? things->weapons[index].type : -1;
    case TK1_THING_ARMOUR:
        return things->armour && index < things->armour_count ? things->armour[index].type : -1;
    case TK1_THING_POTION:
        return things->potions && index < things->potion_count ? things->potions[index].type : -1;
    case TK1_THING_CONTAINER:
        return things->containers && index < things->container_count ? things->containers[index].container_type : -1;
    case TK1_THING_JUNK:
        return things->junk && index < things->junk_count ? things->junk[index].type : -1;
    case TK1_THING_SCROLL: {
        const uint8_t *raw = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
        // A scroll answers with the whole 16-bit word at offset 2, so its value can be far above
        // the 127 that bounds a raw weapon type.
        return raw ? gk_le16(raw + 2) : -1;
    }
    default:
        // Groups end up here, so a moving group has kind -1 and F0276 never finds a matching type
        // for it.
        return -1;
    }
}

int sensor_build_party_possession_context(const Tk1DungeonThings *things, const Tk1Party *party,
                                          uint16_t carried, Tk1PartyPossessionContext *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Set before the party is checked, because the zero left by the memset would read as a
    // reference to a thing rather than as an empty hand.
    out->carried = TK1_THING_NONE;
    if (!party || party->champion_count < 0 || party->champion_count > TK1_PARTY_SIZE) return 0;
    out->champion_count = party->champion_count;
    // All places are copied whatever the champion count. An absent champion, or one with zero
    // health, is marked not alive.
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) {
        const Tk1Champion &c = party->champions[i];
        std::memcpy(out->slots[i], c.slots, sizeof out->slots[i]);
        out->alive[i] = c.present && c.health[0] != 0 ? 1 : 0;
    }
    // Only the pointer is kept, so the things must outlive the context.
    out->things = things;
    out->carried = carried;
    return 1;
}

int F0276_SENSOR_ProcessObjectFloorChange_Compat(const Tk1DungeonHeader *header,
                                                 const Tk1DungeonThings *things, int map, int x,
                                                 int y, uint16_t thing, int added,
                                                 Tk1SensorEffectList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Bad arguments answer 0. A thing of a type that floor sensors don't react to is a valid call
    // with nothing to do, so the next check answers 1 with an empty list.
    if (!header || !things || added < 0 || added >= 2 || !things->loaded) return 0;
    const int type = tk1_thing_type(thing);
    if (thing >= TK1_THING_END_OF_LIST || type < TK1_THING_GROUP || type > TK1_THING_JUNK) return 1;
    const int kind = sensor_floor_object_type(things, thing);
    bool group_present = false, object_present = false, same_type_present = false;
    const bool overlong = walk_square(header, things, map, x, y, [&](uint16_t other) {
        const int other_type = tk1_thing_type(other);
        // Skipping the moved thing makes the flags describe the rest of the square, whether or not
        // the caller has already linked or unlinked it.
        if (same_thing(other, thing)) return false;
        if (other_type == TK1_THING_GROUP) group_present = true;
        if (other_type >= TK1_THING_WEAPON && other_type <= TK1_THING_JUNK) {
            object_present = true;
            if (kind >= 0 && sensor_floor_object_type(things, other) == kind) same_type_present = true;
        }
        return false;
    });
    // Flags gathered from the first 64 things wouldn't describe all of a longer list, so no sensor
    // is evaluated at all.
    if (overlong) return 1;
    Tk1SensorEnumeration enumeration;
    const int n = F0717_SENSOR_EnumerateOnSquare_Compat(header, things, map, x, y, &enumeration);
    for (int i = 0; i < n; ++i) {
        const Tk1SensorEnumerationEntry &entry = enumeration.entries[i];
        const int st = entry.sensor_type;
        // Of the sensor types, only 1, 2, 4 and 7 are evaluated for objects and groups; the rest
        // are passed over without an effect.
        if (st != 1 && st != 2 && st != 4 && st != 7) continue;
        const Tk1ThingSensor *sensor = sensor_of(things, entry.sensor_index);
        if (!sensor || sensor->sensor_type != st) continue;
        Tk1FloorSensorContext c{};
        c.x = x;
        c.y = y;
        c.actor_kind = type == TK1_THING_GROUP ? TK1_FLOOR_ACTOR_GROUP : TK1_FLOOR_ACTOR_OBJECT;
        c.object_type = kind;
        c.object_present = object_present;
        c.group_present = group_present;
        c.same_type_present = same_type_present;
        c.arriving = added;
        Tk1SensorEvaluation e;
        F0722_SENSOR_EvaluateFloor_Compat(sensor, &c, &e);
        if (e.fired) append(out, effect_of(*sensor, e, map, x, y, entry.sensor_index));
    }
    return 1;
}

int F0710_SENSOR_Execute_Compat(const Tk1DungeonThings *things,
                                const Tk1SensorEnumerationEntry *entry, int mode,
                                Tk1SensorEffectList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!things || !entry) return 0;
    // An empty entry or a mode other than arrival is a success with no effects, not an error.
    if (!entry->present || mode != TK1_PARTY_ARRIVES) return 1;
    const int type = entry->sensor_type;
    switch (type) {
    // An effect of 3 goes out as 0, while any other value is passed on unchanged.
    case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        // No trigger test here: the sensor simply acts, a hold as a set.
        append(out, entry_effect(*entry, entry->effect == kEffectHold ? 0 : entry->effect, entry->delay));
        return 1;
    case 0:
    case 6:
        return 1;
    case 9: {
        const Tk1ThingSensor *sensor = sensor_of(things, entry->sensor_index);
        if (!sensor || sensor->sensor_type != 9) return 1;
        // An unbound policy: the version check compares the data with 20.
        Tk1FloorSensorContext c{};
        c.arriving = 1;
        Tk1SensorEvaluation e;
        F0722_SENSOR_EvaluateFloor_Compat(sensor, &c, &e);
        if (e.fired) append(out, entry_effect(*entry, e.effect, sensor->value));
        return 1;
    }
    // Unknown types are reported with just their number, so the caller can notice them instead of
    // losing them silently.
    default: {
        Tk1SensorEffect effect{};
        effect.kind = TK1_SENSOR_EFFECT_UNHANDLED;
        effect.sensor_type = type;
        append(out, effect);
        return 1;
    }
    }
}

int sensor_process_party_enter_leave(const Tk1DungeonHeader *header,
                                     const Tk1DungeonThings *things, int map, int x, int y,
                                     int mode, int party_present, const Tk1Party *party,
                                     uint16_t carried, Tk1SensorEffectList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!header || !things || mode < 0 || mode > 4) return 0;
    Tk1PartyPossessionContext possession;
    // The possession context stays uninitialised when there is no party, so it may be read only
    // when have_possession is true.
    const bool have_possession =
        party && sensor_build_party_possession_context(things, party, carried, &possession);
    Tk1SensorEnumeration enumeration;
    const int n = F0717_SENSOR_EnumerateOnSquare_Compat(header, things, map, x, y, &enumeration);
    const bool floor_weight = sensor_square_has_existing_floor_weight(header, things, map, x, y) != 0;
    const bool group_present = sensor_square_has_existing_group(header, things, map, x, y) != 0;
    const int square_type = square_type_of(header, map, x, y);
    const int32_t direction = party ? party->direction : 0;
    // Without a party the sensors are evaluated as if one champion stood there, facing direction
    // 0.
    const int32_t champions = party ? party->champion_count : 1;
    for (int i = 0; i < n && !list_full(out); ++i) {
        const Tk1SensorEnumerationEntry &entry = enumeration.entries[i];
        const int type = entry.sensor_type;
        const Tk1ThingSensor *sensor = sensor_of(things, entry.sensor_index);
        if (!sensor) continue;
        // Type 5 acts only on stairs. Type 7 is left to the object pass in F0276, and type 1 is
        // skipped while a group or object already weighs on the square.
        if (type == 5 && square_type != TK1_ELEMENT_STAIRS) continue;
        if (type == 7) continue;
        if (type == 1 && floor_weight) continue;
        if (type >= 1 && type <= 4) {
            if (type == 3 && !party) continue;
            Tk1FloorSensorContext c{};
            c.x = x;
            c.y = y;
            c.actor_kind = TK1_FLOOR_ACTOR_PARTY;
            c.object_type = -1;
            c.party_present = party_present;
            // A group hides the objects beside it: with both on the square, only group_present is
            // set.
            c.object_present = floor_weight && !group_present;
            c.group_present = group_present;
            c.square_type = square_type;
            c.party_direction = direction;
            c.champion_count = champions;
            // Any accepted mode other than arrival is evaluated as leaving.
            c.arriving = mode == TK1_PARTY_ARRIVES ? 1 : 0;
            c.policy_bound = (int32_t)header->sensor_policy_present;
            c.policy_stairs = (int32_t)header->sensor_policy.stairs_sensor;
            c.policy_version_flag = (int32_t)header->sensor_policy.version_sensor;
            c.policy_version = (int32_t)header->sensor_policy.version;
            Tk1SensorEvaluation e;
            F0722_SENSOR_EvaluateFloor_Compat(sensor, &c, &e);
            if (e.fired) append(out, effect_of(*sensor, e, map, x, y, entry.sensor_index));
        } else if (type == 8) {
            if (mode != TK1_PARTY_ARRIVES || !have_possession) continue;
            Tk1FloorSensorContext c{};
            c.actor_kind = TK1_FLOOR_ACTOR_PARTY;
            c.object_type = -1;
            c.party_present = party_present;
            c.party_direction = direction;
            c.champion_count = champions;
            c.possession_found = F0274_SENSOR_IsObjectInPartyPossession_Compat(entry.sensor_data, &possession);
            c.arriving = 1;
            Tk1SensorEvaluation e;
            F0722_SENSOR_EvaluateFloor_Compat(sensor, &c, &e);
            // Kept as the title lists it: even a local possession sensor
            // gives a remote effect aimed at its own square, with no index.
            if (e.fired) append(out, entry_effect(entry, e.effect, sensor->value));
        } else {
            // The remaining types go through F0710, which clears the list it is given. Passing out
            // itself would wipe the effects collected so far, hence the separate list and the
            // copy.
            Tk1SensorEffectList executed;
            F0710_SENSOR_Execute_Compat(things, &entry, mode, &executed);
            for (int k = 0; k < executed.count; ++k) append(out, executed.effects[k]);
        }
    }
    return 1;
}

int F0718_SENSOR_ProcessPartyEnterLeave_Compat(const Tk1DungeonHeader *header,
                                               const Tk1DungeonThings *things, int map, int x,
                                               int y, int mode, Tk1SensorEffectList *out) {
    // With no party, sensors of types 3 and 8 are skipped and can't add an effect.
    return sensor_process_party_enter_leave(header, things, map, x, y, mode, 0, nullptr,
                                            TK1_THING_NONE, out);
}

int F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(const Tk1DungeonHeader *header,
                                                        const Tk1DungeonThings *things, int map,
                                                        int x, int y, int mode, int party_present,
                                                        const Tk1Party *party, uint16_t carried,
                                                        Tk1SensorEffectList *out) {
    return sensor_process_party_enter_leave(header, things, map, x, y, mode, party_present, party,
                                            carried, out);
}

int F0720_SENSOR_CountAudiblePartyPass_Compat(const Tk1DungeonHeader *header,
                                              const Tk1DungeonThings *things, int map, int x,
                                              int y, int mode, int party_present,
                                              const Tk1Party *party, uint16_t carried,
                                              int32_t *out_count) {
    if (out_count) *out_count = 0;
    // The count goes through out_count, so a return of 1 with a count of 0 means the pass ran and
    // nothing was heard. Only modes 0 and 1 are taken here, while the effect pass accepts 0 to 4.
    if (!header || !things || !out_count || mode < 0 || mode >= 2) return 0;
    const int byte = square_byte(header, map, x, y);
    if (byte < 0) return 0;
    Tk1PartyPossessionContext possession;
    const bool have_possession =
        party && sensor_build_party_possession_context(things, party, carried, &possession);
    Tk1FloorSensorContext base{};
    base.x = x;
    base.y = y;
    base.actor_kind = TK1_FLOOR_ACTOR_PARTY;
    base.object_type = -1;
    base.party_direction = party ? party->direction : 0;
    base.champion_count = party ? party->champion_count : 1;
    base.arriving = mode == TK1_PARTY_ARRIVES ? 1 : 0;
    base.party_present = party_present;
    base.square_type = byte >> 5;
    base.group_present = sensor_square_has_existing_group(header, things, map, x, y);
    base.object_present =
        !base.group_present && sensor_square_has_existing_floor_weight(header, things, map, x, y);
    Tk1SensorEnumeration enumeration;
    const int n = F0717_SENSOR_EnumerateOnSquare_Compat(header, things, map, x, y, &enumeration);
    for (int i = 0; i < n; ++i) {
        const Tk1ThingSensor *sensor = sensor_of(things, enumeration.entries[i].sensor_index);
        if (!sensor || !sensor->audible) continue;
        // Each sensor gets a fresh copy, so a possession result found for one type 8 sensor can't
        // leak into the next evaluation.
        Tk1FloorSensorContext c = base;
        if (sensor->sensor_type == 8) {
            if (!have_possession) continue;
            c.possession_found = F0274_SENSOR_IsObjectInPartyPossession_Compat(sensor->data, &possession);
        }
        Tk1SensorEvaluation e;
        F0722_SENSOR_EvaluateFloor_Compat(sensor, &c, &e);
        if (e.fired && e.audible) ++*out_count;
    }
    return 1;
}

int F0713_SENSOR_ListSerialize_Compat(const Tk1SensorEffectList *list, uint8_t *out, size_t size) {
    // The buffer must hold a full list even when few effects are stored, as the saved size is
    // fixed.
    if (!list || !out || size < (size_t)TK1_SENSOR_LIST_SAVED_SIZE) return 0;
    if (list->count < 0 || list->count > TK1_SENSOR_EFFECT_CAPACITY) return 0;
    // Slots beyond the count are written as zeros, so leftover buffer contents never reach the
    // saved bytes.
    std::memset(out, 0, TK1_SENSOR_LIST_SAVED_SIZE);
    gk_put_le32(out, (uint32_t)list->count);
    for (int i = 0; i < list->count; ++i)
        write_effect(list->effects[i], out + 4 + TK1_SENSOR_EFFECT_SAVED_SIZE * i);
    return 1;
}

int F0714_SENSOR_ListDeserialize_Compat(Tk1SensorEffectList *list, const uint8_t *bytes,
                                        size_t size) {
    if (!list) return 0;
    std::memset(list, 0, sizeof *list);
    if (!bytes || size < (size_t)TK1_SENSOR_LIST_SAVED_SIZE) return 0;
    const uint32_t count = gk_le32(bytes);
    // Read as unsigned, a negative count becomes a huge one, so this single test rejects both bad
    // cases. The list was cleared above and stays empty.
    if (count > (uint32_t)TK1_SENSOR_EFFECT_CAPACITY) return 0;
    list->count = (int32_t)count;
    for (uint32_t i = 0; i < count; ++i)
        read_effect(bytes + 4 + TK1_SENSOR_EFFECT_SAVED_SIZE * i, list->effects[i]);
    return 1;
}

int F0711_SENSOR_EffectSerialize_Compat(const Tk1SensorEffect *effect, uint8_t *out, size_t size) {
    if (!effect || !out || size < (size_t)TK1_SENSOR_EFFECT_SAVED_SIZE) return 0;
    write_effect(*effect, out);
    return 1;
}

int F0712_SENSOR_EffectDeserialize_Compat(Tk1SensorEffect *effect, const uint8_t *bytes,
                                          size_t size) {
    if (!effect || !bytes || size < (size_t)TK1_SENSOR_EFFECT_SAVED_SIZE) return 0;
    read_effect(bytes, *effect);
    // The delay isn't among the saved words, so it is cleared here rather than left at the
    // caller's old value.
    effect->delay = 0;
    return 1;
}
