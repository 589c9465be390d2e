/*
 * Walks and edits the lists of things on dungeon squares, and works out where a moved thing comes
 * to rest after teleporters, pits and stairs. The mover calls the resolver first and then the
 * sensor pass and the linker, while the drop functions bring new or carried things into the same
 * lists. A record is free while its link is TK1_THING_NONE and taken once it holds the end marker
 * or another thing. Links exist both decoded and as stored bytes, and the code refuses records
 * where the two disagree or writes both together. Removing a group closes the gap in the arrays
 * that the mover's group code appends to.
 */
#include "tk1/world/tk1_thing_moves.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/rules/tk1_melee_aftermath.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/rules/tk1_world_sensors.h"

namespace {

constexpr int kWalkLimit = 64;
// Bounds the steps of one move through teleporters, pits and stairs, which may lead back to each
// other.
constexpr int kChainLimit = 100;
constexpr int32_t kSquareStateKind = 11;
constexpr uint32_t kBuzzSound = 14;

// Width and height are exclusive bounds, and the map number is tested before it is used as an
// index.
bool in_map(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    return h && h->maps && map >= 0 && map < h->map_count && x >= 0 && y >= 0 &&
           x < h->maps[map].width && y < h->maps[map].height;
}

// The square byte, or -1.
int square_byte(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    uint8_t byte = 0;
    return orch_read_square_byte_compat(h, map, x, y, &byte) == 1 ? byte : -1;
}

uint16_t first_thing(const Tk1World *w, int32_t map, int32_t x, int32_t y) {
    return F0511_DUNGEON_GetSquareFirstThing_Compat(w->dungeon_header, w->dungeon_things, map, x, y);
}

// The second word packs target x in bits 0-4, target y in 5-9, rotation in 10-11, the absolute
// flag in 12, scope in 13-14 and audible in 15. So 0x4C43 means x 3, y 2, rotation 3 and scope 2.
// The target map is the high byte of the third word. The caller must have checked that the
// teleporter table exists and that the index lies inside it.
bool teleporter_agrees(const Tk1DungeonThings *t, int32_t index) {
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_TELEPORTER, index);
    if (!raw) return false;
    const Tk1ThingTeleporter &p = t->teleporters[index];
    const uint16_t w1 = gk_le16(raw + 2);
    return p.link == gk_le16(raw) && p.target_x == (w1 & 31) && p.target_y == ((w1 >> 5) & 31) &&
           p.rotation == ((w1 >> 10) & 3) && p.absolute_rotation == ((w1 >> 12) & 1) &&
           p.scope == ((w1 >> 13) & 3) && p.audible == ((w1 >> 15) & 1) &&
           p.target_map == (gk_le16(raw + 4) >> 8);
}

}  // namespace

// Compares type and index and ignores the cell bits, so a thing is found even when the caller's
// copy names another cell. The walk gives up after 64 things and then answers 0.
int orch_f0267_thing_is_present_on_square_compat(const Tk1World *world, int32_t map, int32_t x,
                                                 int32_t y, uint16_t thing) {
    if (!tk1_world_things_loaded(world) || thing > 0xFFFD) return 0;
    uint16_t current = first_thing(world, map, x, y);
    for (int n = 0; n < kWalkLimit && current <= 0xFFFD; ++n) {
        if ((current & 0x3FFF) == (thing & 0x3FFF)) return 1;
        current = orch_next_thing_compat(world->dungeon_things, current);
    }
    return 0;
}

// Copies out the first teleporter in the square's list. The output is cleared before the search,
// so after a 0 it holds no leftover target.
int orch_find_teleporter_on_square_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                          Tk1ThingTeleporter *out) {
    if (out) *out = Tk1ThingTeleporter{};
    if (!tk1_world_things_loaded(world) || !out) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t current = first_thing(world, map, x, y);
    for (int n = 0; n < kWalkLimit && current <= 0xFFFD; ++n) {
        const int32_t index = tk1_thing_index(current);
        if (tk1_thing_type(current) == TK1_THING_TELEPORTER && t->teleporters &&
            index < t->teleporter_count) {
            // A teleporter whose two copies disagree ends the search with 0; a later one in the
            // list is not tried instead.
            if (!teleporter_agrees(t, index)) return 0;
            *out = t->teleporters[index];
            return 1;
        }
        current = orch_next_thing_compat(t, current);
    }
    return 0;
}

// Finds the square at the same absolute position one level further down. With origin (10, 5),
// local (2, 3) is absolute (12, 8), and in a lower map with origin (8, 8) that becomes (4, 0). The
// first map that covers the point wins. The result is its number with x and y rewritten, or -1
// with both unchanged.
int orch_group_level_change_location_compat(const Tk1DungeonHeader *header, int32_t map,
                                            int32_t *x, int32_t *y) {
    if (!header || !header->maps || !x || !y || map < 0 || map >= header->map_count) return -1;
    const Tk1MapDescriptor &from = header->maps[map];
    const int32_t ax = *x + from.origin_x, ay = *y + from.origin_y;
    for (int m = 0; m < header->map_count; ++m) {
        const Tk1MapDescriptor &to = header->maps[m];
        if (to.level != from.level + 1) continue;
        // The far edges are exclusive: origin 8 with width 5 covers 8 to 12.
        if (ax < to.origin_x || ay < to.origin_y || ax >= to.origin_x + to.width ||
            ay >= to.origin_y + to.height)
            continue;
        *x = ax - to.origin_x;
        *y = ay - to.origin_y;
        return m;
    }
    return -1;
}

// Tells which way a staircase opens, as 0 to 3 for north, east, south and west. Bit 3 of the
// square byte picks the axis, and only the north or east neighbour is looked at: if it is a
// corridor or pit the exit is there, otherwise it is the opposite side. A neighbour outside the
// map counts as closed, and an unreadable staircase gives 0.
int orch_f0267_stairs_exit_direction_compat(const Tk1DungeonHeader *header, int32_t map,
                                            int32_t x, int32_t y) {
    const int byte = square_byte(header, map, x, y);
    if (byte < 0) return 0;
    const bool north_south = (byte & 8) != 0;
    const int32_t nx = north_south ? x : x + 1, ny = north_south ? y - 1 : y;
    const int neighbour = square_byte(header, map, nx, ny);
    const int type = neighbour < 0 ? -1 : neighbour >> 5;
    const bool open = type == TK1_ELEMENT_CORRIDOR || type == TK1_ELEMENT_PIT;
    if (north_south) return open ? 0 : 2;
    return open ? 1 : 3;
}

// Follows teleporters, pits and stairs until the thing rests, rewriting its cell bits and its
// position on the way. It only reads the world, so the caller may still refuse the move
// afterwards. A result of 0 means the chain left the map or a rotation failed, and the outputs may
// then hold a position from halfway.
int orch_f0267_resolve_non_group_chain_compat(Tk1World *world, uint16_t *thing, int32_t *map,
                                              int32_t *x, int32_t *y,
                                              Tk1ThingMoveReceipt *receipt) {
    if (!tk1_world_things_loaded(world) || !thing || !map || !x || !y) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    const bool projectile = tk1_thing_type(*thing) == TK1_THING_PROJECTILE;
    for (int transitions = 0; transitions < kChainLimit; ++transitions) {
        if (!in_map(h, *map, *x, *y)) return 0;
        const int byte = square_byte(h, *map, *x, *y);
        if (byte < 0) return 0;
        const int type = byte >> 5;
        // Bit 3 of the square byte must be set for the teleporter to act; with it clear the thing
        // simply rests on that square.
        if (type == TK1_ELEMENT_TELEPORTER && (byte & 8)) {
            Tk1ThingTeleporter tp{};
            // Things that are not groups need scope bit 1, so scopes 2 and 3 carry them on while 0
            // and 1 leave them lying on the teleporter. The map test keeps the next pass from
            // starting on a map that does not exist.
            if (!orch_find_teleporter_on_square_compat(world, *map, *x, *y, &tp) ||
                !(tp.scope & 2) || tp.target_map >= h->map_count)
                return 1;
            // Worked out before the position is overwritten. A teleporter that targets its own
            // square turns the thing once and the chain ends; without this test it would turn it
            // again on each pass up to the limit.
            const bool own_square = tp.target_map == *map && tp.target_x == *x && tp.target_y == *y;
            *map = tp.target_map;
            *x = tp.target_x;
            *y = tp.target_y;
            int32_t cell = tk1_thing_cell(*thing);
            // A projectile's cell and direction turn together, so one rule computes both. The new
            // direction is stored only if the old one was known, because otherwise the turn
            // started from a placeholder of 0.
            if (projectile) {
                int32_t direction = receipt ? receipt->direction : 0;
                int32_t new_direction = 0, new_cell = 0;
                if (!TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(TK1_ROTATE_PROJECTILE, 0, &tp,
                                                                   direction, cell, &new_direction,
                                                                   &new_cell))
                    return 0;
                cell = new_cell;
                if (receipt && receipt->direction_known) receipt->direction = new_direction;
            } else if (!tp.absolute_rotation) {
                // Cell 3 with rotation 2 gives 5 & 3 = 1. A teleporter with absolute rotation
                // leaves the cell of such a thing as it was.
                cell = (cell + tp.rotation) & 3;
            }
            *thing = static_cast<uint16_t>((*thing & 0x3FFF) | ((cell & 3) << 14));
            if (receipt) ++receipt->teleports;
            if (own_square) return 1;
        } else if (type == TK1_ELEMENT_PIT && (byte & 8) && !(byte & 1) && !projectile) {
            // Reached for a pit with bit 3 set and bit 0 clear; projectiles pass over it. The
            // lookup changes x and y only when it succeeds, so with no map below the thing stays
            // on the pit's square.
            const int lower = orch_group_level_change_location_compat(h, *map, x, y);
            if (lower < 0) return 1;
            *map = lower;
            if (receipt) ++receipt->pit_falls;
        } else if (type == TK1_ELEMENT_STAIRS && !(byte & 4) && !projectile) {
            // Stairs with bit 2 clear lead down. The lookup works on copies because the final
            // position is not the lower staircase itself but the square next to it.
            int32_t lx = *x, ly = *y;
            const int lower = orch_group_level_change_location_compat(h, *map, &lx, &ly);
            if (lower < 0) return 1;
            // The thing comes out one step beyond the lower stairs, on the side they open to. The
            // next pass tests that square like any other, so it may fall or teleport again from
            // there, or fail if the step leads off the map.
            const int d = orch_f0267_stairs_exit_direction_compat(h, lower, lx, ly);
            static constexpr int kStepX[4] = {0, 1, 0, -1};
            static constexpr int kStepY[4] = {-1, 0, 1, 0};
            *map = lower;
            *x = lx + kStepX[d];
            *y = ly + kStepY[d];
            const int old_cell = tk1_thing_cell(*thing);
            // The old cell chooses between two landing cells, d ^ 2 and the next one round. With d
            // 1, old cell 2 gives b 0 and cell 3, while old cell 0 gives -2 >> 1 = -1, so b is 1
            // and the cell wraps to 0.
            const int b = ((old_cell - d - 1) >> 1) & 1;
            const int cell = ((d ^ 2) + b) & 3;
            *thing = static_cast<uint16_t>((*thing & 0x3FFF) | (cell << 14));
            if (receipt) ++receipt->stairs_taken;
        } else {
            return 1;
        }
    }
    // After 100 steps without rest the thing stays where the chain has brought it. That counts as
    // success, and loop_limit is what tells the caller.
    if (receipt) receipt->loop_limit = 1;
    return 1;
}

// Runs the floor sensors of one square for a thing that arrives or leaves. Enumeration and
// evaluation decide which sensors fire; each remote one becomes a pending effect record and, for
// some kinds of target, an event on the timeline. The result is the number of evaluations, which
// can include sensors that did not fire.
int orch_f0267_sensor_pass_dispatch_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                           uint16_t thing, int arriving,
                                           Tk1ThingMoveReceipt *receipt) {
    if (!tk1_world_things_loaded(world) || thing > 0xFFFD) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int type = tk1_thing_type(thing);
    // Stays -1 for types outside the weapon to junk range and for a thing without a stored record.
    // Otherwise it is the low seven bits of byte 2, the byte that orch_reserve_fixed_drop writes
    // the kind to.
    int32_t kind = -1;
    if (type >= TK1_THING_WEAPON && type <= TK1_THING_JUNK)
        if (const uint8_t *raw = tk1_thing_stored_record(t, type, tk1_thing_index(thing))) kind = raw[2] & 0x7F;

    Tk1FloorSensorContext context{};
    context.x = x;
    context.y = y;
    // Groups are actor 1 and projectiles 3; anything else, explosions included, counts as 2.
    context.actor_kind = type == TK1_THING_GROUP ? 1 : type == TK1_THING_PROJECTILE ? 3 : 2;
    context.object_type = kind;
    context.party_present = world->party.map == map && world->party.x == x && world->party.y == y;
    context.champion_count = world->party.champion_count;
    context.arriving = arriving ? 1 : 0;
    context.policy_bound = static_cast<int32_t>(h->sensor_policy_present);
    context.policy_stairs = static_cast<int32_t>(h->sensor_policy.stairs_sensor);
    context.policy_version_flag = static_cast<int32_t>(h->sensor_policy.version_sensor);
    context.policy_version = static_cast<int32_t>(h->sensor_policy.version);

    Tk1SensorEnumeration enumeration{};
    const int entries = F0717_SENSOR_EnumerateOnSquare_Compat(h, t, map, x, y, &enumeration);
    if (entries <= 0) return 0;
    Tk1SensorEvaluationList list{};
    if (!F0725_SENSOR_ProcessFloorSquare_Compat(&enumeration, entries, t->sensors, t->sensor_count,
                                                &context, &list))
        return 0;

    const int32_t enabled = h->event_priority ? 1 : 0;
    for (int i = 0; i < list.count && i < TK1_SENSOR_EVALUATION_CAPACITY; ++i) {
        const Tk1SensorEvaluation &ev = list.evaluations[i];
        if (!ev.fired || ev.sensor_index < 0 || ev.sensor_index >= t->sensor_count) continue;
        const Tk1ThingSensor sensor = t->sensors[ev.sensor_index];
        // A local effect sends nothing to another square, so all that is done for it here is to
        // switch off a once-only sensor.
        if (ev.local) {
            if (sensor.once_only) F0272_SENSOR_DisableOnceOnly_Compat(world, ev.sensor_index);
            continue;
        }
        // The kind of target square decides which event follows, so a target that cannot be read
        // is skipped and the remaining sensors still run.
        const int target_byte = square_byte(h, map, ev.target_x, ev.target_y);
        if (target_byte < 0) continue;
        const int target_type = target_byte >> 5;
        Tk1SensorEvaluation d{};
        if (!F0724_SENSOR_ResolveEffectDispatch_Compat(&sensor, ev.effect, target_type, x, y, &d) ||
            d.event_type <= 0)
            continue;
        // A full list costs the record and sets overflow, but the loop goes on.
        if (world->sensor_effects.count >= TK1_SENSOR_EFFECT_CAPACITY) {
            if (receipt) receipt->overflow = 1;
        } else {
            Tk1SensorEffect &e = world->sensor_effects.effects[world->sensor_effects.count++];
            e = Tk1SensorEffect{};
            e.kind = TK1_SENSOR_EFFECT_REMOTE;
            e.sensor_type = d.action_code;
            e.map = -1;
            e.x = d.target_x;
            e.y = d.target_y;
            // Only a wall needs the sensor's target cell in the record; for other squares it is 0.
            e.cell = target_type == TK1_ELEMENT_WALL ? sensor.target_cell : 0;
            e.action = d.effect;
            if (receipt) ++receipt->effects_recorded;
        }
        // Scheduled whether or not the pending list had room: nothing
        // empties that list, so a door, pit, teleporter or fake wall would
        // otherwise stop answering its plates for good once it filled up.
        if (d.event_type >= 7 && d.event_type <= 10) {
            int32_t priority = 0;
            TK1_V1_F0268_EventPriority_Compat(d.effect, enabled, &priority);
            Tk1TimelineEvent e{};
            e.kind = kSquareStateKind;
            // A delay below 1 is raised to 1, so the event falls after the current tick: at tick
            // 500 a delay of 0 fires at 501.
            e.fire_tick = world->tick + static_cast<uint32_t>(d.delay > 1 ? d.delay : 1);
            e.map = map;
            e.x = d.target_x;
            e.y = d.target_y;
            e.w5 = d.target_cell;
            e.w6 = d.event_type;
            e.w7 = d.effect;
            e.w10 = priority;
            if (F0721_TIMELINE_Schedule_Compat(&world->timeline, &e) != 1 && receipt)
                receipt->overflow = 1;
        }
    }
    // Comes after the loop, once the effects of this pass have been dispatched. The receipt is
    // tested last in the condition, because testing it earlier would skip the rotation itself
    // whenever the caller passes none.
    const Tk1SensorRotationRequest &r = list.rotation;
    if (r.present && (r.value == 1 || r.value == 2) &&
        F0271_SENSOR_ProcessRotation_Compat(world, map, x, y, r.side, r.value) == 1 && receipt) {
        ++receipt->rotations;
        receipt->rotation_present = 1;
        receipt->rotation_value = r.value;
        receipt->rotation_x = r.x;
        receipt->rotation_y = r.y;
    }
    return list.count;
}

// Adds a thing to a list that already exists; a square without the thing bit is refused. The chain
// is read in full before the first write, so a broken or overlong list is turned away unchanged.
int orch_link_thing_to_square_tail_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                          uint16_t thing) {
    if (!tk1_world_things_loaded(world) || thing > 0xFFFD) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int byte = square_byte(h, map, x, y);
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT) || !t->first_things) return 0;
    const int entry = orch_square_first_thing_list_index_compat(h, map, x, y);
    if (entry < 0 || entry >= t->first_thing_count) return 0;

    // Has one place more than the walk limit, for the end marker stored after the last thing.
    uint16_t chain[kWalkLimit + 1];
    int n = 0;
    uint16_t current = t->first_things[entry];
    while (n < kWalkLimit && current <= 0xFFFD) {
        chain[n++] = current;
        current = orch_next_thing_compat(t, current);
    }
    if (current != TK1_THING_END_OF_LIST) return 0;  // no end within 64 things
    chain[n] = TK1_THING_END_OF_LIST;
    uint16_t after = n == 0 ? uint16_t{TK1_THING_END_OF_LIST} : chain[n - 1];
    // An explosion goes straight behind the last thing. For the other types the attach plan names
    // the thing to follow, or says that the new one comes first.
    if (tk1_thing_type(thing) != TK1_THING_EXPLOSION) {
        Tk1V1ChainAttachPlan plan{};
        if (!tk1_v1_projectile_square_attach_receipt_f0215_pc34(thing, t->first_things[entry], chain,
                                                                n + 1, &plan) ||
            plan.chain_too_long)
            return 0;
        // The end marker in after stands for having no predecessor, which makes the thing the
        // first of the list.
        after = plan.as_first ? uint16_t{TK1_THING_END_OF_LIST} : plan.after;
    }
    // The thing is closed off before anything points at it. Its old link would otherwise lead the
    // square's list on into whatever it was chained to before, and a failure here still leaves the
    // square untouched.
    if (!orch_set_next_thing_compat(t, thing, TK1_THING_END_OF_LIST)) return 0;
    if (after == TK1_THING_END_OF_LIST)
        t->first_things[entry] = thing;
    else
        orch_set_next_thing_compat(t, after, thing);
    return 1;
}

// Takes the first free record of the wanted type and fills it in. The new link is the end marker,
// which both marks the record as taken and is what the mover demands of a placement. The result
// waits in reserved for orch_publish_fixed_drop, so only one reservation can be pending in a
// placement at a time.
int orch_reserve_fixed_drop(void *placement, const Tk1V1FixedPossessionDrop *drop) {
    auto *p = static_cast<Tk1FixedDropPlacement *>(placement);
    if (!p) return 0;
    p->reserved = TK1_THING_NONE;
    if (!drop || !tk1_world_things_loaded(p->world)) return 0;
    const int type = drop->thing_type;
    if (type != TK1_THING_WEAPON && type != TK1_THING_ARMOUR && type != TK1_THING_JUNK) return 0;
    Tk1DungeonThings *t = p->world->dungeon_things;
    const int32_t count = type == TK1_THING_WEAPON ? t->weapon_count
                          : type == TK1_THING_ARMOUR ? t->armour_count
                                                     : t->junk_count;
    const uint8_t kind = static_cast<uint8_t>(drop->kind & 0x7F);
    const uint8_t flag = drop->type_flag ? 1 : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (orch_next_thing_compat(t, tk1_thing_make(type, i)) != TK1_THING_NONE) continue;
        uint8_t *raw = const_cast<uint8_t *>(tk1_thing_stored_record(t, type, i));
        // Where the type has a stored table, its link must say free as well. A record that is free
        // in one copy only is passed over.
        if (t->raw[type] && (!raw || gk_le16(raw) != TK1_THING_NONE)) continue;
        if (type == TK1_THING_WEAPON) {
            // The flag is bit 0 of the stored record's fourth byte.
            t->weapons[i] = Tk1ThingWeapon{TK1_THING_END_OF_LIST, kind, 0, flag, 0, 0, 0, 0};
        } else if (type == TK1_THING_ARMOUR) {
            t->armour[i] = Tk1ThingArmour{TK1_THING_END_OF_LIST, kind, 0, flag, 0, 0};
        } else {
            t->junk[i] = Tk1ThingJunk{TK1_THING_END_OF_LIST, kind, 0, flag, 0};
        }
        // Both copies get the same link, kind and flag, so that later comparisons and the next
        // search for a free record see one state.
        if (raw) {
            gk_put_le16(raw, TK1_THING_END_OF_LIST);
            raw[2] = kind;
            raw[3] = flag;
        }
        // The cell goes into the top two bits, so cell 2 sets 0x8000.
        p->reserved = static_cast<uint16_t>(tk1_thing_make(type, i) | ((drop->cell & 3) << 14));
        return 1;
    }
    return 0;
}

// Puts the reserved thing on the placement's square through the mover and counts it if that works.
// If the mover refuses, the link goes back to TK1_THING_NONE, the mark by which a later
// reservation finds free records; without that the record would stay taken although it lies on no
// square.
void orch_publish_fixed_drop(void *placement, const Tk1V1FixedPossessionDrop *drop) {
    auto *p = static_cast<Tk1FixedDropPlacement *>(placement);
    if (!p || p->reserved > 0xFFFD) return;
    const uint16_t thing = static_cast<uint16_t>((p->reserved & 0x3FFF) |
                                                 (((drop ? drop->cell : 0) & 3) << 14));
    // Cleared before the move, so a second call without a new reservation does nothing.
    p->reserved = TK1_THING_NONE;
    // The source fields are -1 because a placement never reads them.
    const Tk1ThingMoveRequest request = {thing, -1, -1, -1, p->map, p->x, p->y};
    if (orch_f0267_move_allocated_fixed_drop_compat(p->world, &request, nullptr, 1) == 1) {
        ++p->placed;
        return;
    }
    if (tk1_world_things_loaded(p->world))
        tk1_dungeon_set_thing_next(p->world->dungeon_things, thing, TK1_THING_NONE);
}

void orch_emit_teleporter_buzzes_compat(Tk1TickResult *result, const Tk1TeleporterBuzzList *buzzes) {
    if (!result || !buzzes) return;
    const int32_t count = buzzes->count < TK1_TELEPORTER_BUZZ_CAPACITY ? buzzes->count
                                                                       : TK1_TELEPORTER_BUZZ_CAPACITY;
    // A buzz is stored as map, x, y but emitted as x, y, map, hence the index order 1, 2, 0. The
    // loop ends early when the result has no room for more emissions, and the buzzes left over are
    // dropped.
    for (int32_t i = 0; i < count && result->emission_count < kTk1TickMaxEmissions; ++i)
        emit(result, TK1_EMIT_SOUND, kBuzzSound, static_cast<uint32_t>(buzzes->buzzes[i][1]),
             static_cast<uint32_t>(buzzes->buzzes[i][2]), static_cast<uint32_t>(buzzes->buzzes[i][0]));
}

// Moves what a group carries onto a square. It copies the chain with a random cell for each thing,
// has the plan work out the drops, and links them one by one. The result is the number linked, 0
// for a group that carries nothing, and -1 if the input or the plan is refused.
int orch_drop_group_slot_possessions_compat(Tk1World *world, Tk1ThingGroup *group, int32_t map,
                                            int32_t x, int32_t y, int32_t *out_sound) {
    if (out_sound) *out_sound = -1;
    if (!tk1_world_things_loaded(world) || !group) return -1;
    Tk1DungeonThings *t = world->dungeon_things;
    if (group->possessions > 0xFFFD) return 0;

    Tk1V1ChainInput chain{};
    chain.first = group->possessions;
    uint16_t current = group->possessions;
    while (chain.entry_count < TK1_CHAIN_ENTRIES && current <= 0xFFFD) {
        const uint16_t next = orch_next_thing_compat(t, current);
        chain.entries[chain.entry_count++] = {current, next};
        // Each thing costs one draw from the world's random state, in chain order. Adding or
        // leaving out a draw would shift the random results that come after it.
        chain.cells[chain.cell_count++] =
            static_cast<uint8_t>(F0732_COMBAT_RngRandom_Compat(&world->random_state, 4));
        current = next;
    }
    Tk1V1ChainPlan plan{};
    if (!tk1_v1_melee_group_slot_drop_plan_f0188_pc34(&chain, &plan) || !plan.ok) return -1;

    int32_t dropped = 0;
    // Linking a thing overwrites its next link, so the loop follows the plan's copy of the chain
    // and not the links in the dungeon. The first refusal ends it: with five planned and the
    // fourth refused, dropped is 3 and drops[3] becomes the group's first possession, its link to
    // the fifth still intact.
    for (int32_t i = 0; i < plan.count; ++i) {
        if (!orch_link_thing_to_square_tail_compat(world, map, x, y, plan.drops[i].placed)) break;
        ++dropped;
    }
    // Things that did not reach the square stay with the group rather than
    // being both carried and on the floor.
    if (dropped < plan.count)
        group->possessions = plan.drops[dropped].thing;
    else if (!plan.broken)
        group->possessions = TK1_THING_END_OF_LIST;
    else if (plan.count > 0)
        group->possessions = plan.drops[plan.count - 1].next;  // beyond the 64th thing
    // The group may be a copy held by the caller. Only one that lies inside the table has stored
    // bytes to update, and its index follows from its address.
    if (t->groups && group >= t->groups && group < t->groups + t->group_count)
        tk1_world_write_raw_group(t, static_cast<int32_t>(group - t->groups));

    // Whatever the creature, the things it carried land with a thud:
    // metallic (0) when a weapon fell among them, wooden (4) otherwise.
    if (out_sound && dropped > 0) *out_sound = plan.no_weapon_mark;
    return dropped;
}

// Takes out the entries for a group and slides the later ones down in order. With groups 4, 7 and
// 9 active, removing 7 moves 9 to position 1, clears position 2 and returns 1. Slot numbers travel
// with their entries, so the freed one can be given out again. A position read before the call may
// name another group afterwards.
int orch_remove_active_group_state_compat(Tk1World *world, int32_t group_index) {
    if (!world || group_index < 0) return 0;
    Tk1GroupStateBlock &b = world->group_state;
    // Capped at the record capacity, so the loops below stay inside the group_state arrays.
    const uint32_t count = world->creature_ai_count < TK1_GROUP_STATE_RECORDS
                               ? world->creature_ai_count
                               : static_cast<uint32_t>(TK1_GROUP_STATE_RECORDS);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index) continue;
        if (kept != i) {
            world->creature_ai[kept] = world->creature_ai[i];
            b.records[kept] = b.records[i];
            b.directions[kept] = b.directions[i];
            b.second[kept] = b.second[i];
            b.third[kept] = b.third[i];
            b.slot_valid[kept] = b.slot_valid[i];
            b.slot_table[kept] = b.slot_table[i];
        }
        ++kept;
    }
    // The vacated entries get group index -1, because a zeroed entry would read as belonging to
    // group 0, which is a valid index.
    for (uint32_t i = kept; i < count; ++i) {
        world->creature_ai[i] = Tk1CreatureAiState{};
        world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] = -1;
        b.records[i] = Tk1GroupStateRecord{};
        b.directions[i] = b.second[i] = b.third[i] = b.slot_valid[i] = 0;
        b.slot_table[i] = 0xFFFF;
    }
    const int removed = static_cast<int>(count - kept);
    if (removed > 0) {
        // Compares with the old creature count, so it has to come before that count is replaced on
        // the next line.
        if (b.active_count == world->creature_ai_count) b.active_count = kept;
        world->creature_ai_count = kept;
    }
    return removed;
}
