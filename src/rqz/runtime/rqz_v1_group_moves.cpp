/*
 * Moves creature groups between squares, carries them through teleporters and pits, and removes
 * creatures that die. The group's record, its place in a square's list, its entry in the active
 * table and its queued events all describe the same creatures, so each move or death has to bring
 * them into step. The consequence loop decodes a square, moves the group, lets the floor sensors
 * react, applies fall damage and at the end syncs the active table. A death goes through one
 * packing function, which drops possessions and rolls everything back on failure.
 */
#include "rqz/runtime/rqz_v1_group_moves.h"

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_projectile_events.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// A thing word has its cell in bits 14 and 15, its type in bits 10 to 13 and its index in the low
// ten bits: 0x9003 is type 4, index 3, on cell 2.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

uint8_t *record(const RqzV1Dungeon *d, uint16_t thing, int *size) {
    return rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, size);
}

// The thing moves act on the current dungeon's current map; each call puts
// the map back as it found it.
struct OnMap {
    int saved;
    explicit OnMap(int map) : saved(rqz_v1_dungeon_get_current_level()) {
        rqz_v1_dungeon_set_current_level(map);
    }
    ~OnMap() { rqz_v1_dungeon_set_current_level(saved); }
};

bool is_current(const RqzV1Dungeon *d) { return d && d == rqz_v1_dungeon_get_current(); }

// The per-type ordinal and the sound table it indexes; ordinal 2 is
// silent. One table for the group rules and the moves.
constexpr int8_t kSoundOrdinal[27] = {4, 0, 6, 0, 1, 0, 3, 7, 2, 10, 2, 0, 11, 9,
                                      0, 5, 10, 0, 11, 0, 8, 3, 0, 0, 1, 0, 0};
constexpr int8_t kOrdinalSound[11] = {33, -1, 31, 31, 31, 30, 31, 32, 29, 30, 34};

const Tk1CreatureProfile *profile_of(const uint8_t *group) {
    return group ? CREATURE_GetProfile_Compat(group[4]) : nullptr;
}

// Tells if a teleporter may send a group to the square. Doors pass in states 0, 1 and 5, and kind
// 6 passes with bit 0 or bit 2 set; kind 0 and unreadable squares are refused.
bool admits_group(const RqzV1Dungeon *d, int map, int x, int y) {
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    const int kind = rqz_v1_dungeon_get_square_type(d, map, x, y);
    if (raw < 0 || kind <= 0) return false;
    if (kind == 4) return (raw & 7) == 0 || (raw & 7) == 1 || (raw & 7) == 5;
    if (kind == 6) return (raw & 5) != 0;
    return true;
}

}  // namespace

// Gives the address of the word that names the square's first thing, so a caller can relink the
// list in place. It is null when the square has no list, unless create is set: then the thing
// itself is linked there, which gives the square its slot. The pointer goes into the dungeon's own
// data and isn't the caller's to free.
uint8_t *rqz_v1_runtime_create_square_first_thing_ptr(RqzV1Dungeon *dungeon, int map, int x,
                                                      int y, uint16_t thing, int create) {
    if (!is_current(dungeon) || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES || map < 0 ||
        map >= dungeon->map_count)
        return nullptr;
    OnMap on(map);
    int slot = rqz_dungeon_square_list_slot(dungeon, x, y, 1);
    if (slot < 0 && create && thing <= 0xFFFD) {
        if (rqz_dungeon_move_thing_default(thing, -1, -1, x, y) != 0) return nullptr;
        // The slot is looked up again because it exists only since the thing was placed.
        slot = rqz_dungeon_square_list_slot(dungeon, x, y, 1);
    }
    if (slot < 0 || slot >= dungeon->first_thing_count) return nullptr;
    return dungeon->data + dungeon->first_thing_offset + 2 * (int64_t)slot;
}

namespace {

// The move by hand: the group out of the source list, then before the
// destination's first thing of type 4 or more (after its sensors, texts
// and teleporters), or at the end. A failure puts it back.
bool relink_group(RqzV1Dungeon *d, uint16_t group, int from_map, int from_x, int from_y,
                  int to_map, int to_x, int to_y) {
    uint8_t *source = rqz_v1_runtime_create_square_first_thing_ptr(d, from_map, from_x, from_y,
                                                                   0xFFFF, 0);
    if (!source) return false;
    uint8_t *link = source;  // the word that names the group
    uint8_t *rec = nullptr;
    // Each record begins with its link to the next thing, so link can point to the square's own
    // word or to the record before the group, and one store at link unlinks in both cases. Nothing
    // has been written yet when this loop returns false.
    for (int step = 0;; ++step) {
        const uint16_t t = gk_le16(link);
        if (t > 0xFFFD || step >= 127) return false;
        int size = 0;
        uint8_t *r = record(d, t, &size);
        if (!r || size < 2) return false;
        if (t == group) {
            if (size < 16) return false;
            rec = r;
            break;
        }
        link = r;
    }
    const uint16_t old_next = gk_le16(rec);
    gk_put_le16(link, old_next);
    // Two words have changed so far, the one that named the group and the group's own link, so
    // writing both back restores the source list.
    auto put_back = [&] {
        gk_put_le16(link, group);
        gk_put_le16(rec, old_next);
        return false;
    };
    uint8_t *entry = rqz_v1_runtime_create_square_first_thing_ptr(d, to_map, to_x, to_y, 0xFFFF, 0);
    if (!entry) {
        // An empty destination has no word to link into. The group becomes its only thing, so its
        // link must be the end mark.
        gk_put_le16(rec, RQZ_THING_END);
        if (!rqz_v1_runtime_create_square_first_thing_ptr(d, to_map, to_x, to_y, group, 1))
            return put_back();
        gk_put_le16(rec, RQZ_THING_END);
        return true;
    }
    uint8_t *at = entry;
    for (int step = 0;; ++step) {
        const uint16_t t = gk_le16(at);
        // Sensors and the other types below 4 must stay in front, because the sensor walk stops at
        // the first thing of type 4 or more. With a list of types 3 and 5 the group goes between
        // them; at the end mark the same two stores append it.
        if (t == RQZ_THING_END || (t <= 0xFFFD && ((t >> 10) & 15) >= 4)) {
            gk_put_le16(rec, t);
            gk_put_le16(at, group);
            return true;
        }
        if (t > 0xFFFD || step >= 127) return put_back();
        int size = 0;
        uint8_t *r = record(d, t, &size);
        if (!r || size < 2) return put_back();
        at = r;
    }
}

}  // namespace

// Links the thing as given, cell bits included. It doesn't take it off another square, so a caller
// must have unlinked it first. Returns 1 on success and 0 with a bad thing, map or dungeon.
int rqz_v1_runtime_append_thing_to_square_tail(RqzV1Dungeon *dungeon, uint16_t thing, int map,
                                               int x, int y) {
    int size = 0;
    if (thing > 0xFFFD || !record(dungeon, thing, &size) || size < 2 || !is_current(dungeon) ||
        map < 0 || map >= dungeon->map_count)
        return 0;
    OnMap on(map);
    return rqz_dungeon_move_thing_default(thing, -1, -1, x, y) == 0 ? 1 : 0;
}

// Moves the group's link and runs the floor sensors, but leaves the active table alone; the
// consequence loop syncs that itself. A move to the same square is refused.
int rqz_v1_runtime_move_group_thing_to_square(RqzV1Runtime *runtime, RqzV1Dungeon *dungeon,
                                              uint16_t group, int from_map, int from_x,
                                              int from_y, int to_map, int to_x, int to_y) {
    if (!runtime || !is_current(dungeon) || thing_type(group) != 4 ||
        (from_map == to_map && from_x == to_x && from_y == to_y))
        return 0;
    // The shared move removes the thing and appends it at the destination,
    // restoring everything when it fails; then the links are set by hand.
    if (rqz_dungeon_move_thing_between_levels_default(group, from_map, from_x, from_y, to_map,
                                                      to_x, to_y) != 0 &&
        !relink_group(dungeon, group, from_map, from_x, from_y, to_map, to_x, to_y))
        return 0;
    ++runtime->dungeon_changes;
    // Both lists are already changed here, so the sensors of the old square see it without the
    // group and those of the new one see it there. Leaving comes before arriving.
    rqz_v1_runtime_process_group_creature_floor_sensors_at(runtime, group, from_map, from_x,
                                                           from_y, 0);
    rqz_v1_runtime_process_group_creature_floor_sensors_at(runtime, group, to_map, to_x, to_y, 1);
    return 1;
}

// Queues the group's arrival at map, x, y for five ticks later and takes it off the square where
// it stands now. Callers use it when the destination is occupied.
int rqz_v1_runtime_schedule_move_group_event(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                             int y, int audible) {
    if (!runtime || !runtime->own_dungeon) return 0;
    RqzV1GroupReceipt where;
    bool known = rqz_v1_runtime_f0265_group_retry_receipt_pc34(runtime, group, map, x, y, audible,
                                                               &where) == 1;
    // Without a receipt a valid group record is enough, and then nothing is unlinked below.
    if (!known) {
        int size = 0;
        if (thing_type(group) != 4 || !record(runtime->own_dungeon, group, &size) || size < 16)
            return 0;
    }
    // Map and coordinates must each fit in a byte.
    if (map < 0 || x < 0 || y < 0 || map > 255 || x > 255 || y > 255) return 0;
    // The group word is split over the last two values: 0x1203 is stored as 0x03 and 0x12. The
    // event is added before the group is unlinked, so a refused event leaves the group on its
    // square.
    const int slot = rqz_v1_runtime_add_timeline_event(runtime, audible ? 61 : 60, map,
                                                       runtime->game_tick + 5, x, y, 0,
                                                       group & 0xFF, group >> 8);
    if (slot < 0) return 0;
    if (known && rqz_v1_runtime_unlink_thing_from_square(runtime->own_dungeon, group, where.map,
                                                         where.x, where.y)) {
        // A group in flight has no square, so it leaves the active table
        // until it lands (the move syncs it back). Kept, its entry would
        // name a square it is not on and make every level change of the
        // party refuse to empty the table.
        const int entry = rqz_v1_runtime_find_active_group(runtime, group);
        if (entry >= 0) {
            runtime->active_groups[entry] = RqzV1ActiveGroup{};
            if (runtime->active_group_count) --runtime->active_group_count;
        }
        ++runtime->dungeon_changes;
        rqz_v1_runtime_process_group_creature_floor_sensors_at(runtime, group, where.map,
                                                               where.x, where.y, 0);
    }
    return 1;
}

int rqz_v1_creature_movement_sound(int creature_type) {
    if (creature_type < 0 || creature_type > 26) return -1;
    const int o = kSoundOrdinal[creature_type];
    // Ordinals count from 1, and 0 means no sound. Creature type 0 has ordinal 4, which gives
    // sound 31; type 8 has ordinal 2, which gives -1.
    return o >= 1 ? kOrdinalSound[o - 1] : -1;
}

void rqz_v1_runtime_request_creature_movement_sound(RqzV1Runtime *runtime, int creature_type,
                                                    int x, int y) {
    const int sound = rqz_v1_creature_movement_sound(creature_type);
    if (runtime && sound >= 0) rqz_v1_runtime_request_source_sound(runtime, sound, x, y, 1);
}

// Returns -1 for bad arguments or a square that isn't a teleporter, 0 for one that is closed or
// has no usable record, and 1 with teleporter and scope filled in. Values 0xA0 to 0xBF are those
// with 5 in the top three bits.
int rqz_v1_runtime_decode_group_teleporter_at_square(const RqzV1Dungeon *dungeon, int map, int x,
                                                     int y, int square_value,
                                                     RqzV1GroupTeleporter *teleporter,
                                                     int *scope) {
    if (!dungeon || !teleporter || !scope || square_value < 0xA0 || square_value > 0xBF)
        return -1;
    *teleporter = RqzV1GroupTeleporter{};
    *scope = 0;
    // Bit 3 marks the teleporter as open.
    if (!(square_value & 8)) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        const uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        if (thing_type(t) == 1 && size >= 6) {
            // With w = 0x3443 the fields cut from it are 3, 2, 1, 1 and 0 in the order written,
            // and scope is 1.
            const uint16_t w = gk_le16(r + 2);
            *teleporter = RqzV1GroupTeleporter{w & 31, (w >> 5) & 31, r[5], (w >> 10) & 3,
                                               (w >> 12) & 1, (w >> 15) & 1};
            *scope = (w >> 13) & 3;
            return 1;
        }
        t = gk_le16(r);
    }
    return 0;
}

// Follows the group from square to square until one has no further effect, updating map, x and y
// after each move, and returns the number of moves. A group sent off by a scheduled event adds no
// move. If alive comes back 0, the whole group died in a fall and its record must not be used any
// more.
int rqz_v1_runtime_apply_group_consequences_at_square(RqzV1Runtime *runtime, uint16_t group,
                                                      int *map, int *x, int *y, int *alive) {
    if (alive) *alive = 1;
    if (!runtime || !map || !x || !y || !runtime->own_dungeon) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    int steps = 0;
    bool living = true;
    // The limit ends a ring of teleporters that would send the group round without end.
    for (; steps < 100;) {
        const int raw = rqz_v1_dungeon_get_raw_square(d, *map, *x, *y);
        const int kind = rqz_v1_dungeon_get_square_type(d, *map, *x, *y);
        if (raw < 0) break;
        int size = 0;
        uint8_t *rec = record(d, group, &size);
        if (kind == 5) {
            RqzV1GroupTeleporter tp;
            int scope = 0;
            if (rqz_v1_runtime_decode_group_teleporter_at_square(d, *map, *x, *y, raw, &tp,
                                                                 &scope) != 1 ||
                !(scope & 1) || tp.target_map >= d->map_count ||
                (tp.target_map == *map && tp.target_x == *x && tp.target_y == *y) ||
                !admits_group(d, tp.target_map, tp.target_x, tp.target_y) || !rec || size < 16)
                break;
            // A square holding the party or another group can't take this one, so the group waits
            // in the timeline and this walk ends.
            if (rqz_v1_runtime_group_destination_has_party_or_group(runtime, tp.target_map,
                                                                    tp.target_x, tp.target_y)) {
                rqz_v1_runtime_schedule_move_group_event(runtime, group, tp.target_map,
                                                         tp.target_x, tp.target_y, tp.audible);
                break;
            }
            const Tk1CreatureProfile *p = profile_of(rec);
            const RqzV1TeleporterInput in{tp.target_x, tp.target_y, tp.target_map,
                                          tp.rotation, tp.absolute, 0};
            RqzV1TeleporterGroupInput g{(rec[14] >> 5) & 3,
                                        p ? p->attributes & 3 : 0,
                                        (rec[15] & 3) * 85,
                                        rec[5],
                                        rec[14] & 15,
                                        0,
                                        *map,
                                        (int32_t)runtime->party_map};
            RqzV1TeleporterGroupResult out{};
            // The rotation is worked out before the move, so if it fails the group is still where
            // it was.
            if (rqz_v1_teleporter_rotation_apply_group_pc34_compat(&in, &g, &out) != 0) break;
            if (!rqz_v1_runtime_move_group_thing_to_square(runtime, d, group, *map, *x, *y,
                                                           tp.target_map, tp.target_x,
                                                           tp.target_y))
                break;
            // The record is written only after the move has succeeded. Of the turned directions
            // the lowest two bits, those of creature 0, go back into it.
            rec = record(d, group, &size);
            rec[5] = (uint8_t)out.cells;
            rec[15] = (uint8_t)((rec[15] & ~3) | (out.directions & 3));
            *map = tp.target_map;
            *x = tp.target_x;
            *y = tp.target_y;
            ++steps;
            // The new square may be a teleporter or pit too, so it is looked at in turn.
            continue;
        }
        if (kind == 2) {
            const Tk1CreatureProfile *p = rec && size >= 16 ? profile_of(rec) : nullptr;
            // A group falls only through a square with bit 3 set and bit 0 clear, and attribute
            // 0x20 keeps it from falling.
            if (!(raw & 8) || (raw & 1) || !p || (p->attributes & 0x20)) break;
            int lx = *x, ly = *y;
            const int below = rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, *map, 1,
                                                                                     &lx, &ly);
            if (below < 0 || rqz_v1_dungeon_get_raw_square(d, below, lx, ly) < 0) break;
            if (rqz_v1_runtime_group_destination_has_party_or_group(runtime, below, lx, ly)) {
                rqz_v1_runtime_schedule_move_group_event(runtime, group, below, lx, ly, 0);
                break;
            }
            if (!rqz_v1_runtime_move_group_thing_to_square(runtime, d, group, *map, *x, *y, below,
                                                           lx, ly))
                break;
            *map = below;
            *x = lx;
            *y = ly;
            ++steps;
            // Result 2 means nobody survived, so the group has no record left to sync.
            if (rqz_v1_runtime_apply_group_fall_damage(runtime, group, below, lx, ly) == 2) {
                living = false;
                break;
            }
            continue;
        }
        break;
    }
    if (alive) *alive = living ? 1 : 0;
    // One sync after the last move is enough, since only the final square counts for the active
    // table.
    if (steps > 0 && living) {
        int size = 0;
        const uint8_t *rec = record(d, group, &size);
        if (rec && size >= 16)
            rqz_v1_runtime_sync_active_group_state_from_record(runtime, group, rec, *map, *x, *y,
                                                               0, 0);
    }
    return steps;
}

// Hurts each living creature of the group after a fall. Returns 0 if none died, 1 if some did and
// 2 if the group is gone.
int rqz_v1_runtime_apply_group_fall_damage(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                           int y) {
    if (!runtime || !runtime->own_dungeon) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    RqzV1GroupReceipt at;
    int size = 0;
    uint8_t *rec = record(d, group, &size);
    // The group must be the one that stands on this square, and its 16 bytes must match the hash
    // in the receipt.
    if (!rec || size < 16 || !rqz_v1_runtime_f0175_group_thing_receipt_pc34(d, map, x, y, &at) ||
        (uint16_t)at.thing != group || gk_fnv1a32(rec, 16) != at.hash)
        return 0;
    // The seed comes from the runtime's seed word, the tick and the square, so the same state
    // gives the same damage.
    uint32_t rng = 0;
    F0730_COMBAT_RngInit_Compat(&rng, runtime->seed_word ^ runtime->game_tick ^
                                          ((uint32_t)map << 4) ^ ((uint32_t)x << 8) ^
                                          ((uint32_t)y << 16) ^ 0xF0191u);
    bool died = false;
    // Goes from the last creature to the first, because a death moves later ones down a number.
    // With three creatures, killing number 2 leaves 0 and 1 in place for the steps to come.
    for (int n = rqz_v1_runtime_group_record_count(rec) - 1; n >= 0; --n) {
        rec = record(d, group, &size);
        if (!rec || size < 16) return died ? 2 : 0;
        const int health = gk_le16(rec + 6 + 2 * n);
        if (health == 0) continue;
        const int damage = 17 + F0732_COMBAT_RngRandom_Compat(&rng, 6);
        // Damage equal to the health kills: with 20 health, 17 damage leaves 3 and 20 damage is a
        // death.
        if (damage < health) {
            gk_put_le16(rec + 6 + 2 * n, (uint16_t)(health - damage));
            continue;
        }
        // Read before the packing, which clears the record when the last creature dies.
        const bool last = rqz_v1_runtime_group_record_count(rec) == 1;
        if (!rqz_v1_runtime_pack_dead_group_creature(runtime, group, map, x, y, n, &rng))
            return died ? 1 : 0;
        if (last) return 2;
        died = true;
    }
    rec = record(d, group, &size);
    if (!rec || size < 16) return died ? 2 : 0;
    // This mark in the link is what the packing writes into the record of a deleted group.
    if (gk_le16(rec) == RQZ_THING_NONE) return 2;
    rqz_v1_runtime_sync_active_group_state_from_record(runtime, group, rec, map, x, y, 0, 0);
    return died ? 1 : 0;
}

// Frees the group's entry only if it also names this square. The count is guarded so that it can't
// wrap below zero.
void rqz_v1_runtime_clear_active_group_state(RqzV1Runtime *runtime, uint16_t group, int map,
                                             int x, int y) {
    if (!runtime || thing_type(group) != 4) return;
    for (RqzV1ActiveGroup &g : runtime->active_groups) {
        if (g.in_use && (uint16_t)g.thing == group && g.map == map && g.x == x && g.y == y) {
            g = RqzV1ActiveGroup{};
            if (runtime->active_group_count) --runtime->active_group_count;
            return;
        }
    }
}

// Moves the later creatures' cells, directions and aspects down over the dead one; count is the
// number before the death. With cells 0xE4, count 4 and killed 1, creature 0 keeps cell 0, the
// next two get cells 2 and 3, and the result is 0x38.
void rqz_v1_runtime_compact_active_group_state_after_kill(RqzV1Runtime *runtime, uint16_t group,
                                                          int map, int x, int y, int killed,
                                                          int count) {
    if (!runtime || killed < 0 || killed >= count || count > 4) return;
    for (RqzV1ActiveGroup &g : runtime->active_groups) {
        if (!g.in_use || (uint16_t)g.thing != group || g.map != map || g.x != x || g.y != y)
            continue;
        int cells = g.cells, dirs = g.directions;
        for (int n = killed; n < count - 1; ++n) {
            // The value 255 isn't four packed cells but one mark for the whole group, so it stays
            // as it is.
            if (g.cells != 255) cells = (cells & ~(3 << (2 * n))) | (((cells >> (2 * (n + 1))) & 3) << (2 * n));
            dirs = (dirs & ~(3 << (2 * n))) | (((dirs >> (2 * (n + 1))) & 3) << (2 * n));
            g.aspects[n] = g.aspects[n + 1];
        }
        for (int n = count - 1; n < 4; ++n) {
            if (g.cells != 255) cells &= ~(3 << (2 * n));
            dirs &= ~(3 << (2 * n));
            g.aspects[n] = 0;
        }
        g.cells = (uint8_t)cells;
        g.directions = (uint16_t)dirs;
        return;
    }
}

// Takes the group out of the square's list by writing its link into the record before it, or into
// the square's own word if it came first. The group is left with an end mark as its link; the
// active table and events are not touched.
int rqz_v1_runtime_unlink_group_thing_from_square(RqzV1Dungeon *dungeon, uint16_t group, int map,
                                                  int x, int y) {
    if (thing_type(group) != 4) return 0;
    uint8_t *entry = rqz_v1_runtime_create_square_first_thing_ptr(dungeon, map, x, y, 0xFFFF, 0);
    if (!entry) return 0;
    uint8_t *previous = nullptr;
    uint16_t t = gk_le16(entry);
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        int size = 0;
        uint8_t *r = record(dungeon, t, &size);
        if (!r || size < 2) return 0;
        if (t == group) {
            gk_put_le16(previous ? previous : entry, gk_le16(r));
            gk_put_le16(r, RQZ_THING_END);
            return 1;
        }
        previous = r;
        t = gk_le16(r);
    }
    return 0;
}

namespace {

// A dead group's possessions fall on its square, each on a random cell,
// with the floor sensors and the square's consequences of each. A failure
// puts the dungeon and the runtime back as they were (0).
bool drop_group_possessions(RqzV1Runtime *runtime, RqzV1Dungeon *d, uint16_t group, int map,
                            int x, int y, uint32_t *rng) {
    int size = 0;
    uint8_t *rec = record(d, group, &size);
    if (!rec || size < 16) return false;
    // The word at offset 2 starts the list of what the group carries. An empty list is a success.
    if (gk_le16(rec + 2) > 0xFFFD) return true;
    uint32_t own = 0;
    if (!rng) {
        F0730_COMBAT_RngInit_Compat(&own, runtime->seed_word ^ runtime->game_tick ^
                                              ((uint32_t)map << 4) ^ ((uint32_t)x << 8) ^
                                              ((uint32_t)y << 16) ^ 0xF0188u);
        rng = &own;
    }
    const std::vector<uint8_t> data(d->data, d->data + d->data_size);
    std::unique_ptr<RqzV1Runtime> saved(new RqzV1Runtime(*runtime));
    const uint32_t saved_rng = *rng;
    auto restore = [&] {
        std::memcpy(d->data, data.data(), data.size());
        *runtime = *saved;
        *rng = saved_rng;
        return false;
    };
    bool only_weapons = true;
    uint16_t p = gk_le16(rec + 2);
    for (int n = 0; n < 63 && p <= 0xFFFD; ++n) {
        int psize = 0;
        uint8_t *pr = record(d, p, &psize);
        if (!pr || psize < 2) return restore();
        // The link has to be read now, as it is overwritten before the object is appended.
        const uint16_t next = gk_le16(pr);
        // The draw replaces the object's old cell bits.
        const uint16_t placed =
            (uint16_t)((p & 0x3FFF) | (F0732_COMBAT_RngRandom_Compat(rng, 4) << 14));
        gk_put_le16(pr, RQZ_THING_END);
        if (rqz_v1_runtime_append_thing_to_square_tail(d, placed, map, x, y) != 1)
            return restore();
        if (thing_type(p) != 5) only_weapons = false;
        rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, placed, map, x, y, 1);
        uint16_t moved = placed;
        int m = map, mx = x, my = y;
        rqz_v1_runtime_apply_object_consequences_at_square(runtime, d, &moved, placed >> 14, &m,
                                                           &mx, &my);
        p = next;
    }
    rec = record(d, group, &size);
    if (!rec || size < 16) return restore();
    // The objects now belong to the square, so the record must stop naming them.
    gk_put_le16(rec + 2, RQZ_THING_END);
    rqz_v1_runtime_request_source_sound(runtime, only_weapons ? 4 : 0, x, y, 0);
    return true;
}

}  // namespace

namespace {

// The queued blows and aspect updates of the group's creatures on its
// square follow the creatures' new numbers: the dead one's go, a later
// one's move down a number.
void renumber_creature_events(RqzV1Runtime *runtime, int map, int x, int y, int killed) {
    Tk1V1EventQueue &q = runtime->timeline;
    int slots[kTk1V1EventQueueCapacity];
    int n = 0;
    // The slots are collected first, because deleting or moving an event reorders the heap this
    // loop walks.
    for (uint32_t i = 0; i < q.count && i < kTk1V1EventQueueCapacity; ++i) {
        const Tk1V1Event &e = q.events[q.heap[i]];
        if (((e.type >= 33 && e.type <= 36) || (e.type >= 38 && e.type <= 41)) &&
            (int)(e.map_time >> 24) == map && e.x == x && e.y == y)
            slots[n++] = q.heap[i];
    }
    for (int i = 0; i < n; ++i) {
        Tk1V1Event &e = q.events[slots[i]];
        // Types 33 to 36 and 38 to 41 each stand for creatures 0 to 3. If number 1 was killed,
        // events 34 and 39 go, 35 becomes 34 and 41 becomes 40.
        const int k = e.type - (e.type <= 36 ? 33 : 38);
        if (k == killed) {
            tk1v1_event_delete(&q, slots[i]);
        } else if (k > killed) {
            --e.type;
            // The type has changed under the queue, so the event's place in it must be set right
            // again.
            tk1v1_event_fix_existing_placement(&q, slots[i]);
        }
    }
}

// The low two attribute bits give the size; a creature without a profile gets the strongest smoke.
int smoke_strength(int creature_type) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(creature_type);
    const int size = p ? p->attributes & 3 : 2;
    return size == 0 ? 110 : size == 1 ? 190 : 255;
}

}  // namespace

// Removes one dead creature from a group linked on the given square, or deletes the group if it
// was the last. Smoke and the creature's fixed drops come first, then the group's own possessions
// if nobody is left. Returns 1 when done and 0 on failure. Without a generator from the caller it
// seeds one from the tick and square.
int rqz_v1_runtime_pack_dead_group_creature(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                            int y, int creature, uint32_t *rng) {
    if (!runtime || !runtime->own_dungeon) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    int size = 0;
    uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(d, group, map, x, y, &size);
    if (!rec) return 0;
    const int count = rqz_v1_runtime_group_record_count(rec);
    if (creature < 0 || creature >= count) return 0;
    // The cells of the survivors are worked out while the record is still unchanged and are stored
    // near the end.
    RqzV1GroupReceipt compact;
    if (count > 1 && !rqz_v1_runtime_f0178_group_cells_compact_receipt_pc34(d, group, map, x, y,
                                                                            count, creature,
                                                                            &compact))
        return 0;
    uint32_t own = 0;
    if (!rng) {
        F0730_COMBAT_RngInit_Compat(&own, runtime->seed_word ^ runtime->game_tick ^
                                              ((uint32_t)map << 4) ^ ((uint32_t)x << 8) ^
                                              ((uint32_t)y << 16) ^ 0xF0190u);
        rng = &own;
    }
    // The whole death is one transaction: any failure puts the dungeon,
    // the runtime and the generator back.
    const std::vector<uint8_t> data(d->data, d->data + d->data_size);
    const std::unique_ptr<RqzV1Runtime> saved(new RqzV1Runtime(*runtime));
    const uint32_t saved_rng = *rng;
    auto fail = [&] {
        std::memcpy(d->data, data.data(), data.size());
        *runtime = *saved;
        *rng = saved_rng;
        return 0;
    };
    const int type = rec[4];
    // Two bits for each creature: with 0xE4, creature 2 is on cell 2. A group marked 255 has no
    // single cell, so its smoke is centred.
    const int cell = rec[5] == 255 ? 255 : (rec[5] >> (2 * creature)) & 3;
    Tk1ExplosionRequest smoke{};
    smoke.type = kTk1ExplSmoke;
    smoke.power = smoke_strength(type);
    smoke.map = map;
    smoke.x = x;
    smoke.y = y;
    smoke.cell = cell;
    smoke.centred = cell == 255 ? 1 : 0;
    smoke.start_tick = runtime->game_tick;
    rqz_v1_runtime_create_explosion(runtime, &smoke);
    RqzV1FixedDropContext drops{runtime, d, map, x, y, 0, RQZ_THING_NONE};
    Tk1V1FixedPossessionDrops report{};
    // The helper calls the reserve and publish functions at the end of the document's drop code
    // for the objects. Publishing returns nothing, so its failure is seen only through
    // drops.failed.
    if (!F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(
            type, cell, rng, rqz_reserve_fixed_drop, rqz_publish_fixed_drop, &drops, &report) ||
        drops.failed)
        return fail();
    rqz_v1_runtime_request_source_sound(runtime, report.weapon_dropped ? 0 : 4, x, y, 0);
    // The drops ran floor sensors and consequences, so the group must be found on its square again
    // before it is changed.
    rec = rqz_v1_runtime_linked_group_record_pc34(d, group, map, x, y, &size);
    if (!rec) return fail();
    if (count == 1) {
        // The possessions must leave the record before it is cleared below, or nothing would name
        // them any more.
        if (!drop_group_possessions(runtime, d, group, map, x, y, rng)) return fail();
        rec = rqz_v1_runtime_linked_group_record_pc34(d, group, map, x, y, &size);
        RqzV1GroupReceipt deletion;
        if (!rec ||
            !rqz_v1_runtime_f0189_group_delete_receipt_pc34(runtime, group, map, x, y, &deletion) ||
            deletion.hash != gk_fnv1a32(rec, 16) ||
            !rqz_v1_runtime_unlink_group_thing_from_square(d, group, map, x, y))
            return fail();
        rqz_v1_runtime_delete_group_events_at_square(runtime, map, x, y);
        rqz_v1_runtime_clear_active_group_state(runtime, group, map, x, y);
        // The cleared record gets the NONE mark in its link, which tells the fall damage code that
        // the group is gone.
        std::memset(rec, 0, 16);
        gk_put_le16(rec, RQZ_THING_NONE);
        gk_put_le16(rec + 2, RQZ_THING_END);
        ++runtime->dungeon_changes;
        return 1;
    }
    // This has to test the behaviour value before the fright below can turn it into 5.
    if ((rec[14] & 15) == 6) renumber_creature_events(runtime, map, x, y, creature);
    // Survivors can take fright only on the party's map. The count passed still includes the dead
    // creature.
    if ((uint32_t)map == runtime->party_map) {
        Tk1V1GroupBehaviorContext fear{};
        F0890d_ORCH_GetCreatureInfoPc34Compat(type, &fear.creature);
        int32_t frightened = 0, delay = 0;
        F0821_TK1_GROUP_ShouldFrighten_Compat(&fear, count, rng, &frightened, &delay);
        if (frightened) rec[14] = (uint8_t)((rec[14] & 0xF0) | 5);
    }
    // Health values are two bytes each from offset 6. Those after the dead creature move down one
    // place and the freed last one becomes 0.
    for (int n = creature; n < count - 1; ++n) gk_put_le16(rec + 6 + 2 * n, gk_le16(rec + 8 + 2 * n));
    gk_put_le16(rec + 6 + 2 * (count - 1), 0);
    rec[5] = (uint8_t)compact.new_cells;
    // The record stores the number of creatures less one in bits 5 and 6. From three creatures two
    // are left, so 3 - 2 = 1 is stored.
    rec[14] = (uint8_t)((rec[14] & ~0x60) | ((count - 2) << 5));
    rqz_v1_runtime_compact_active_group_state_after_kill(runtime, group, map, x, y, creature,
                                                         count);
    ++runtime->dungeon_changes;
    return 1;
}

// Lets the floor sensors of a square react to a group that arrives (1) or leaves (0). It reads the
// list as it stands, so the group must already be linked or unlinked.
void rqz_v1_runtime_process_group_creature_floor_sensors_at(RqzV1Runtime *runtime, uint16_t group,
                                                            int map, int x, int y, int arriving) {
    if (!runtime || !runtime->own_dungeon) return;
    RqzV1Dungeon *d = runtime->own_dungeon;
    if (d->layout != RQZ_DUNGEON_LAYOUT_BYTES || map < 0 || map >= d->map_count ||
        rqz_v1_dungeon_get_square_type(d, map, x, y) <= 0)
        return;
    // Another group on the square keeps kinds 1, 2 and 7 quiet.
    bool other_group = false;
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    int step = 0;
    for (; step < 127 && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 4 && t != group) other_group = true;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    // A list too long to walk to its end counts as holding another group, which keeps these
    // sensors quiet.
    if (step >= 127) other_group = true;
    t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // Sensors come before the first thing of type 4 or more, so the walk can stop there.
    for (step = 0; step < 127 && t <= 0xFFFD && thing_type(t) < 4; ++step) {
        int size = 0;
        uint8_t *s = record(d, t, &size);
        if (!s) break;
        const int kind = thing_type(t) == 3 && size >= 8 ? s[2] & 0x7F : 0;
        if ((kind == 1 || kind == 2 || kind == 7) && !other_group) {
            const uint16_t w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
            const int revert = (w2 >> 5) & 1;
            int effect = (w2 >> 3) & 3;
            bool acts;
            // Effect 3 acts both ways: with revert 0, arriving gives effect 0 and leaving gives 1.
            // The other effects act in one direction, on arrival with revert 0 and on leaving with
            // revert 1.
            if (effect == 3) {
                acts = true;
                effect = arriving == revert ? 1 : 0;
            } else {
                acts = arriving != revert;
            }
            if (acts) {
                // A sensor with bit 2 set works once. Its kind becomes 0, which none of the tests
                // above accept, and the top bit is kept.
                if (w2 & 4) s[2] &= 0x80;
                // Bit 11 marks an effect that triggers no event; of those, value 10 gives the
                // party experience and the others do nothing.
                if (w2 & 0x800) {
                    if ((w3 & 0xFFF) == 10)
                        rqz_v1_runtime_add_party_steal_skill_experience(runtime, 0);
                } else {
                    rqz_v1_runtime_trigger_floor_sensor_event(runtime, map, effect, (w3 >> 6) & 31,
                                                              (w3 >> 11) & 31, (w3 >> 4) & 3,
                                                              (w2 >> 7) & 15, nullptr);
                }
            }
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
}

// Returns the projectile subtype for things of type 8 with potion type 3 or 19, otherwise -1. The
// power is filled in for other potion types too, even though the result is -1.
int rqz_v1_runtime_potion_projectile_subtype(const RqzV1Runtime *runtime, uint16_t thing,
                                             int *power) {
    if (power) *power = 0;
    int size = 0;
    const uint8_t *r = runtime && thing_type(thing) == 8 ? record(runtime->own_dungeon, thing, &size)
                                                         : nullptr;
    if (!r || size < 4) return -1;
    if (power) *power = r[2];
    const int type = r[3] & 0x7F;
    return type == 3 ? 135 : type == 19 ? 128 : -1;
}

int rqz_v1_runtime_schedule_explosion_advance_event(RqzV1Runtime *runtime,
                                                    const RqzV1ExplosionAdvanceRequest *request) {
    // The slot travels in one event byte, hence the upper limit.
    if (!runtime || !request || request->kind != 4 || request->slot < 0 || request->slot > 255)
        return -1;
    return rqz_v1_runtime_add_timeline_event(runtime, 25, request->map, request->time, request->x,
                                             request->y, request->slot, request->byte8,
                                             request->byte9);
}

// First half of a fixed drop: takes an unused record and fills it in without linking it to a
// square. The finished thing word waits in the context for the publish step.
int rqz_reserve_fixed_drop(void *context, const Tk1V1FixedPossessionDrop *request) {
    RqzV1FixedDropContext *c = static_cast<RqzV1FixedDropContext *>(context);
    if (!c) return 0;
    // Reset first, so that a refused request can't make the publish step link the thing of an
    // earlier one.
    c->reserved = RQZ_THING_NONE;
    if (c->failed || !request || !c->dungeon) return 0;
    const int type = request->thing_type;
    if (type != 5 && type != 6 && type != 10) return 0;
    const uint16_t thing = rqz_v1_dungeon_f0166_get_unused_thing_pc34(c->dungeon, type, nullptr,
                                                                      nullptr);
    int size = 0;
    uint8_t *r = thing <= 0xFFFD ? record(c->dungeon, thing, &size) : nullptr;
    if (!r || size < 4) return 0;
    // The end mark also shows the record as taken, since NONE is the mark of a free one.
    gk_put_le16(r, RQZ_THING_END);
    r[2] = (uint8_t)(request->kind & 0x7F);
    r[3] = request->type_flag ? 1 : 0;
    // Type 5, index 3 and cell 2 give 0x9403.
    c->reserved = (uint16_t)((type << 10) | (thing & 0x3FF) | ((request->cell & 3) << 14));
    return 1;
}

// Second half of a fixed drop: links the reserved thing to the square, then runs the sensors and
// consequences for it.
void rqz_publish_fixed_drop(void *context, const Tk1V1FixedPossessionDrop *request) {
    RqzV1FixedDropContext *c = static_cast<RqzV1FixedDropContext *>(context);
    if (!c || !request || c->reserved > 0xFFFD) return;
    const uint16_t thing = (uint16_t)(((request->cell & 3) << 14) | (c->reserved & 0x3FFF));
    if (!rqz_v1_runtime_append_thing_to_square_tail(c->dungeon, thing, c->map, c->x, c->y)) {
        // The record is marked free again. The failed flag makes later reservations refuse and has
        // the packing roll the whole death back.
        if (uint8_t *r = record(c->dungeon, thing, nullptr)) gk_put_le16(r, RQZ_THING_NONE);
        c->failed = 1;
        return;
    }
    rqz_v1_runtime_process_object_floor_sensors_at(c->runtime, c->dungeon, thing, c->map, c->x,
                                                   c->y, 1);
    uint16_t moved = thing;
    int map = c->map, x = c->x, y = c->y;
    rqz_v1_runtime_apply_object_consequences_at_square(c->runtime, c->dungeon, &moved,
                                                       request->cell & 3, &map, &x, &y);
}
