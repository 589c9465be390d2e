/*
 * Moves projectiles and explosions through the dungeon, one timeline event at a time. A move event
 * gathers what the step rules need to see, lets them decide, then carries out their answer:
 * damage, a new explosion, door events, a falling object or the next move. Explosions go through a
 * similar cycle, and wall launchers feed new projectiles in. Arrays beside the slot lists hold the
 * champion behind a slot plus one, zero for nobody. An event acts only while its slot still agrees
 * with it in place and tick, so slot and event must be updated together.
 */
#include "rqz/runtime/rqz_v1_projectile_events.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_sensor_eval.h"

namespace {

// Both tables are indexed by direction: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};
// Bounds the walks along thing links, so a chain that loops back on itself still ends.
constexpr int kWalkLimit = 127;

// A thing word holds the cell in its top two bits, the type in the next four and the index in the
// low ten. 0x9403 is cell 2, type 5, index 3.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

uint8_t *record_of(const RqzV1Dungeon *d, uint16_t thing, int *size) {
    int n = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &n);
    // The size is 0 when there is no record, so a caller never sees a stale length.
    if (size) *size = r ? n : 0;
    return r;
}

int square_kind(const RqzV1Dungeon *d, int map, int x, int y) {
    return rqz_v1_dungeon_get_square_type(d, map, x, y);
}

bool square_exists(const RqzV1Dungeon *d, int map, int x, int y) {
    // A negative raw square is how this code recognises a place outside the dungeon.
    return d && d->data && rqz_v1_dungeon_get_raw_square(d, map, x, y) >= 0;
}

bool active_teleporter(const RqzV1Dungeon *d, int map, int x, int y) {
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    // Type 5 is a teleporter, and it redirects things only while bit 3 of the raw square is set.
    return raw >= 0 && square_kind(d, map, x, y) == 5 && (raw & 8);
}

bool party_on(const RqzV1Runtime *rt, int map, int x, int y) {
    // Coordinates left in the runtime count for nothing while no party is active.
    return rt->party_active && (int)rt->party_map == map && (int)rt->party_x == x &&
           (int)rt->party_y == y;
}

bool non_material(int creature_type) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(creature_type);
    // A creature type without a profile counts as material.
    return p && (p->attributes & 0x40);
}

// The first group of a square with its record, or 0xFFFE.
uint16_t group_on(const RqzV1Dungeon *d, int map, int x, int y, uint8_t **rec) {
    const uint16_t g = rqz_v1_f0217_find_group_thing_pc34_compat(d, map, x, y);
    if (g > 0xFFFD) return RQZ_THING_END;
    int size = 0;
    uint8_t *r = record_of(d, g, &size);
    // Callers read the type at byte 4, the cells at byte 5 and the health words from byte 6, so a
    // shorter record is treated as no group at all.
    if (!r || size < 16) return RQZ_THING_END;
    if (rec) *rec = r;
    return g;
}

int door_state_of(int raw, int kind) {
    if (kind != 4) return -1;
    // The low three bits hold the state, 0 to 5. The values 6 and 7 give -1, as a square that is
    // no door does.
    return (raw & 7) <= 5 ? raw & 7 : -1;
}

// The door thing of a square: its kind (byte 2 bit 0) and whether it can
// be broken (byte 3 bit 0); null for none.
const uint8_t *door_thing(const RqzV1Dungeon *d, int map, int x, int y) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative head becomes the end marker, so the walk below does not start.
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        int size = 0;
        const uint8_t *r = record_of(d, t, &size);
        if (!r || size < 2) return nullptr;
        // Type 0 is a door. Callers read its bytes 2 and 3, hence the four-byte minimum.
        if (thing_type(t) == 0) return size >= 4 ? r : nullptr;
        // The first word of a record links to the next thing on the square.
        t = gk_le16(r);
    }
    return nullptr;
}

// A blow of `strength` at a door: its destruction is queued when the door
// can be broken and the blow reaches its defence. The step rules ask for
// the door's harm on every closed door they meet; queuing the destruction
// of any door whatever its strength would let one thrown dagger open an
// unbreakable one, so the door's own defence decides here as it does for
// a champion's bash.
void door_blow(RqzV1Runtime *rt, int map, int x, int y, int strength, uint32_t tick) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    // A door already in state 5 takes no further blow.
    if (raw < 0 || square_kind(d, map, x, y) != 4 || (raw & 7) == 5) return;
    const uint8_t *door = door_thing(d, map, x, y);
    if (!door || !(door[3] & 1)) return;
    // Bit 0 of the door's byte 2 chooses between the two door sets of its map, and the set gives
    // the defence.
    const int defense = rqz_door_get_defense_points((door[2] & 1) ? d->door_set1[map]
                                                                    : d->door_set0[map]);
    // Strength equal to the defence is enough: 40 against 40 breaks the door, 39 does not. A
    // negative defence is never overcome.
    if (defense < 0 || strength < defense) return;
    rqz_v1_runtime_add_timeline_event(rt, 2, map, tick, x, y, 0, 0, 0);
}

bool real_object(uint16_t thing) {
    // Weeds out words that name no object to be carried: zero, the markers above 0xFFFD,
    // projectiles themselves and indexes above 510.
    return thing != 0 && thing <= 0xFFFD && thing_type(thing) != 14 && (thing & 0x3FF) <= 510;
}

// The object a stopped projectile carried falls on the impact square, on
// its cell, with the floor sensors and the square's consequences.
void drop_carried(RqzV1Runtime *rt, uint16_t thing, int map, int x, int y, int cell) {
    RqzV1Dungeon *d = rt->own_dungeon;
    if (!real_object(thing)) return;
    int size = 0;
    uint8_t *r = record_of(d, thing, &size);
    if (!r || size < 2) return;
    // The old cell bits are replaced by the impact cell: thing 0x1403 falling in cell 2 becomes
    // 0x9403.
    const uint16_t placed = (uint16_t)((thing & 0x3FFF) | ((cell & 3) << 14));
    // The link is ended before the object joins the new chain, or whatever it used to point at
    // would come along with it.
    gk_put_le16(r, RQZ_THING_END);
    // The sensors and consequences below assume an object that lies on the square, so a failed
    // append stops here.
    if (rqz_v1_runtime_append_thing_to_square_tail(d, placed, map, x, y) != 1) return;
    rqz_v1_runtime_process_object_floor_sensors_at(rt, d, placed, map, x, y, 1);
    // The consequences take the thing and its place by pointer, so they are given copies. Nothing
    // here depends on what they write back.
    uint16_t moved = placed;
    int m = map, mx = x, my = y;
    rqz_v1_runtime_apply_object_consequences_at_square(rt, d, &moved, cell & 3, &m, &mx, &my);
}

void log_teleport(RqzV1Runtime *rt, int slot, const Tk1Projectile &p) {
    const uint64_t n = rt->teleport_log_count;
    // Once the log is full, a new teleport overwrites the last entry and the count stays at the
    // capacity. The earlier entries are kept.
    RqzV1TeleportLogEntry &e = rt->teleport_log[n < RQZ_RUNTIME_TELEPORT_LOG
                                                     ? n
                                                     : RQZ_RUNTIME_TELEPORT_LOG - 1];
    e = RqzV1TeleportLogEntry{1, slot, p.x, p.y, p.map, p.direction, rt->game_tick};
    if (n < RQZ_RUNTIME_TELEPORT_LOG) ++rt->teleport_log_count;
}

// The projectile's own thing: type 14, index = its slot, in its cell.
uint16_t projectile_thing(int slot, int cell) {
    // Slot 5 in cell 2 gives 0xB805. Reporting and withdrawing both build the word this way, so
    // the cell in the slot must not change between the two.
    return (uint16_t)(((cell & 3) << 14) | (14 << 10) | (slot & 0x3FF));
}

// A projectile that arrived through a teleporter waits on its square as a
// thing of the dungeon, so the view can vouch for it there, until its next
// move takes it off again. The slot's record must be free (a record in
// use elsewhere is left alone, and the view then shows nothing for it).
void report_teleported(RqzV1Runtime *rt, int slot, const Tk1Projectile &p) {
    RqzV1Dungeon *d = rt->own_dungeon;
    int size = 0;
    const uint16_t thing = projectile_thing(slot, p.cell);
    uint8_t *r = record_of(d, thing, &size);
    if (!r || size < 8 || gk_le16(r) != RQZ_THING_NONE) return;
    gk_put_le16(r, RQZ_THING_END);
    // The record's second word names the carried object, or the end marker when there is none, as
    // with a blast.
    gk_put_le16(r + 2, real_object((uint16_t)p.associated_thing) ? (uint16_t)p.associated_thing
                                                                 : (uint16_t)RQZ_THING_END);
    r[4] = (uint8_t)p.kinetic_energy;
    r[5] = (uint8_t)p.attack;
    gk_put_le16(r + 6, (uint16_t)slot);
    if (rqz_v1_runtime_append_thing_to_square_tail(d, thing, p.map, p.x, p.y) != 1) {
        // The record is freed again when the square would not take it; otherwise this slot could
        // not be reported at a later teleport.
        gk_put_le16(r, RQZ_THING_NONE);
        return;
    }
    if (rt->teleported_count < 0) rt->teleported_count = 0;
    // A full list takes no further entry, but the thing stays on its square all the same.
    if (rt->teleported_count < RQZ_RUNTIME_TELEPORTED_PROJECTILES)
        rt->teleported[rt->teleported_count++] = RqzV1TeleportedProjectile{1, slot, p.map, p.x, p.y, p.cell & 3};
}

// Takes a waiting projectile's thing off its square and frees its record;
// nothing when it does not lie there.
void withdraw_teleported(RqzV1Runtime *rt, int slot, const Tk1Projectile &p) {
    RqzV1Dungeon *d = rt->own_dungeon;
    const uint16_t thing = projectile_thing(slot, p.cell);
    // The record is freed only after the unlink succeeds. Its first word is also the chain link,
    // so marking it free while still linked would cut the square's chain there.
    if (rqz_v1_runtime_unlink_thing_from_square(d, thing, p.map, p.x, p.y) != 1) return;
    if (uint8_t *r = record_of(d, thing, nullptr)) gk_put_le16(r, RQZ_THING_NONE);
}

// A cell of a square: the map, x, y and cell words as a projectile holds
// them side by side, taken as two 64-bit words so that a slot is compared
// with two loads.
struct ProjectileCell {
    uint64_t map_x, y_cell;
};
static_assert(offsetof(Tk1Projectile, x) == offsetof(Tk1Projectile, map) + 4 &&
                  offsetof(Tk1Projectile, y) == offsetof(Tk1Projectile, map) + 8 &&
                  offsetof(Tk1Projectile, cell) == offsetof(Tk1Projectile, map) + 12,
              "a projectile's square and cell are four words in a row");

// Takes map, x, y and cell in that order and copies them by bytes as cell_of does, so the two
// results compare equal on a machine of either byte order.
ProjectileCell cell_from_words(const int32_t (&words)[4]) {
    ProjectileCell c;
    std::memcpy(&c.map_x, words, 8);
    std::memcpy(&c.y_cell, words + 2, 8);
    return c;
}

ProjectileCell cell_of(const Tk1Projectile &p) {
    // Reads sixteen bytes starting at map, which holds good only for the field order asserted
    // above.
    const unsigned char *at =
        reinterpret_cast<const unsigned char *>(&p) + offsetof(Tk1Projectile, map);
    ProjectileCell c;
    std::memcpy(&c.map_x, at, 8);
    std::memcpy(&c.y_cell, at + 8, 8);
    return c;
}

// Which other projectiles in flight (any slot but `self`) stand in either
// cell: bit 0 for `here`, bit 1 for `ahead`. The slots are asked in slot
// order, as the step rules ask, until both are answered; only a slot
// standing in one of the cells is asked whether it flies. In a busy hall
// the slots' squares follow no order a branch predictor learns: a test per
// word of each slot mispredicted so often that the scan was two fifths of
// a tick with every slot in flight.
uint32_t other_projectiles_in(const Tk1ProjectileList &list, int self, const ProjectileCell &here,
                              const ProjectileCell &ahead) {
    uint32_t found = 0;
    for (int i = 0; i < kTk1ProjectileCapacity; ++i) {
        const Tk1Projectile &o = list.slots[i];
        const ProjectileCell at = cell_of(o);
        // The result is zero only when all four values agree, since a single differing bit
        // survives the XOR and the OR.
        const uint64_t off_here = (at.map_x ^ here.map_x) | (at.y_cell ^ here.y_cell);
        const uint64_t off_ahead = (at.map_x ^ ahead.map_x) | (at.y_cell ^ ahead.y_cell);
        if (off_here && off_ahead) continue;
        // The projectile itself stands in its own cell and would otherwise be reported as sharing
        // it.
        if (!o.live || i == self || o.slot < 0) continue;
        // A slot may answer both questions at once when the two cells are the same, so the bits
        // are set independently.
        found |= (off_here ? 0u : 1u) | (off_ahead ? 0u : 2u);
        if (found == 3) break;  // no later slot can change the answer
    }
    return found;
}

// What the projectile's step sees: its square, the square ahead (or where
// a chain of teleporters there ends), the party, a group and the other
// projectiles. `teleported` says whether a chain redirected it.
void build_projectile_facts(const RqzV1Runtime *rt, const Tk1Projectile &p,
                            Tk1ProjectileMoveFacts *out, bool *teleported) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    Tk1ProjectileMoveFacts &f = *out;
    f = Tk1ProjectileMoveFacts{};
    *teleported = false;
    f.map = f.target_map = p.map;
    f.x = p.x;
    f.y = p.y;
    f.element = square_kind(d, p.map, p.x, p.y);
    // Zero is a real door state and a real direction, so these two need -1 to say that there is
    // none.
    f.door_state = -1;
    f.reorientation = -1;
    const int dir = p.direction & 3;
    int tx = p.x + kStepX[dir], ty = p.y + kStepY[dir], tmap = p.map, tdir = dir;
    // The front cells are the two on the side the projectile flies towards: cells 0 and 1 for
    // direction 0. From the back cells it stays on its square, so a teleporter ahead does not
    // matter yet.
    const bool front = p.cell == dir || p.cell == ((dir + 1) & 3);
    // The next cell along the flight. For direction 0, cell 3 leads to 0 on the same square, and
    // cell 0 leads to 3 on the next one.
    int tcell = (((p.cell ^ dir) & 1) ? p.cell + 1 : p.cell - 1) & 3;
    if (front && active_teleporter(d, tmap, tx, ty)) {
        int m = 0, x = 0, y = 0, nd = 0, nc = 0;
        if (rqz_v1_runtime_projectile_resolve_teleporter_chain(rt, dir, tmap, tx, ty, tcell, &m,
                                                               &x, &y, &nd, &nc) > 0) {
            // From here on, the square ahead is where the chain ends, so the door, party and group
            // looked up below are those at the far end.
            tmap = m;
            tx = x;
            ty = y;
            tdir = nd;
            tcell = nc;
            *teleported = true;
            // Direction and cell are packed as 4 + 4 * direction + cell, so direction 2 with cell
            // 3 is 15. Values below 4 carry a direction alone.
            f.reorientation = nc >= 0 ? 4 + 4 * (nd & 3) + (nc & 3) : (nd & 3);
        }
    }
    f.target_map = tmap;
    f.target_x = tx;
    f.target_y = ty;
    // The other projectiles: one in this one's own cell, and one on the
    // square ahead standing in the cell this one flies into, head on.
    const int across = (tcell - ((tcell ^ tdir) & 1) * 2 + 3) & 3;
    const int32_t ahead_words[4] = {tmap, tx, ty, across};
    const uint32_t others =
        other_projectiles_in(rt->projectiles, p.slot, cell_of(p), cell_from_words(ahead_words));
    f.shares_cell = (int32_t)(others & 1);
    f.head_on = (int32_t)(others >> 1);
    const int raw = rqz_v1_dungeon_get_raw_square(d, tmap, tx, ty);
    if (raw < 0) {
        // Nothing can be looked up outside the map, so the remaining facts keep their empty values
        // and door_state stays -1.
        f.target_off_map = 1;
        return;
    }
    const int kind = square_kind(d, tmap, tx, ty);
    f.target_element = kind;
    // A type 6 square counts as open when bit 0 or bit 2 of the raw square is set.
    f.target_fake_wall_open = kind == 6 && (raw & 5) ? 1 : 0;
    f.door_state = door_state_of(raw, kind);
    if (f.door_state >= 0) {
        const uint8_t *door = door_thing(d, tmap, tx, ty);
        f.door_flag2 = door && (door[2] & 0x40) ? 1 : 0;
    }
    if (party_on(rt, tmap, tx, ty)) {
        f.party_struck = 1;
        f.party_direction = (int32_t)(rt->party_direction & 3);
        f.party_cell_mask = rqz_v1_runtime_party_champion_cell_mask(rt);
    }
    uint8_t *rec = nullptr;
    if (group_on(d, tmap, tx, ty, &rec) <= 0xFFFD) {
        f.group_struck = 1;
        f.creature_type = rec[4];
        // All four cells are reported as occupied. The creature is looked up by exact cell later
        // in hit_group, which does nothing when no creature stands there.
        f.group_cell_mask = 15;
        f.group_non_material = non_material(rec[4]) ? 1 : 0;
    }
}

// A hit on the group of the impact square: the creature standing in the
// projectile's cell takes the damage. 1 when the carried weapon stayed
// with the group.
int hit_group(RqzV1Runtime *rt, int slot, const Tk1Projectile &p,
              const Tk1ProjectileStepOutcome &step) {
    // The array holds the champion plus one, so a stored 3 is champion 2 and a stored 0 becomes
    // -1, nobody.
    const int thrower = (int)rt->projectile_champion[slot] - 1;
    RqzV1Dungeon *d = rt->own_dungeon;
    const Tk1DamageAction &a = step.damage;
    if (a.damage <= 0) return 0;
    uint8_t *rec = nullptr;
    const uint16_t group = group_on(d, a.map, a.x, a.y, &rec);
    if (group > 0xFFFD) return 0;
    uint32_t rng = 0;
    // This generator is separate from the one the move event runs on, and is used here only when a
    // creature dies. Its seed comes from the game's seed word, the tick, the slot and the square,
    // so the same state repeats the same draws.
    F0730_COMBAT_RngInit_Compat(
        &rng, rt->seed_word ^ rt->game_tick ^ ((uint32_t)(slot & 0xFF) * 16u) ^
                  ((((uint32_t)a.y * 1048576u) & 0xFFFFFFFu) | (((uint32_t)a.x * 4096u) & 0xFFFFFu)) ^
                  0xF0190u);
    const int count = rqz_v1_runtime_group_record_count(rec);
    int creature = -1;
    // With 255 in the cell byte no creature has a cell of its own, and creature 0 is struck
    // whatever the projectile's cell.
    if (rec[5] == 255) {
        creature = 0;
    } else {
        // Byte 5 holds two bits per creature, the first lowest. In 0x1B creature 0 stands in cell
        // 3, creature 1 in cell 2, creature 2 in cell 1 and creature 3 in cell 0.
        for (int n = 0; n < count && creature < 0; ++n)
            if (((rec[5] >> (2 * n)) & 3) == (step.cell & 3)) creature = n;
    }
    if (creature < 0) return 0;
    const int health = gk_le16(rec + 6 + 2 * creature);
    // Damage equal to the remaining health kills, so a survivor keeps at least 1.
    if (health > a.damage) {
        gk_put_le16(rec + 6 + 2 * creature, (uint16_t)(health - a.damage));
        rqz_v1_runtime_note_creature_hit(rt, a.damage, 0, thrower);
        // The weapon can stay only with a group whose struck creature survives. A result of 1
        // tells the move event not to drop it on the floor as well.
        return rqz_v1_runtime_maybe_attach_projectile_weapon_to_group_slot(d, rec, &p);
    }
    // A kill is noted with the health that was left, not with the full damage of the blow.
    rqz_v1_runtime_note_creature_hit(rt, health, 1, thrower);
    rqz_v1_runtime_pack_dead_group_creature(rt, group, a.map, a.x, a.y, creature, &rng);
    return 0;
}

// A projectile striking the party hurts the champion standing in its cell.
// The step rules only say who is struck and how hard; a missile or a
// thrown object that reached a champion and did nothing would be plainly
// wrong, so the blow lands as an explosion's does, on that one champion.
void hit_party(RqzV1Runtime *rt, const Tk1Projectile &p, const Tk1DamageAction &a,
               uint32_t *rng) {
    if (a.damage <= 0 || !party_on(rt, a.map, a.x, a.y)) return;
    const int count = std::min<int>(rt->party.champion_count, 4);
    for (int c = 0; c < count; ++c) {
        RqzV1Champion &ch = rt->party.champions[c];
        if ((ch.cell & 3) != (a.cell & 3) || ch.health <= 0 || rqz_v1_champion_is_dead(&ch))
            continue;
        // Just one champion can be struck, so a failure here ends the hit rather than passing it
        // on to another.
        Tk1DefenderSnapshot snap{};
        if (!rqz_v1_runtime_fill_defender_combat_snapshot(rt, c, &snap)) return;
        int32_t damage = 0, wounds = 0, draws = 0;
        // Scaling comes before the choice of wounds, which works from the scaled damage. Both draw
        // from the same generator, so swapping them would change the results.
        F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(a.attack_type, a.damage, (uint32_t)a.mask,
                                                         &snap, rng, &damage, &draws);
        if (damage <= 0) return;
        F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(damage, (uint32_t)a.mask, &snap, rng,
                                                          &wounds, &draws);
        // New wounds are added to those the champion already has.
        ch.wounds = (uint16_t)(ch.wounds | wounds);
        if (damage >= ch.health) {
            ch.health = 0;
            rqz_v1_runtime_mark_champion_dead(rt, c);
            return;
        }
        ch.health = (int16_t)(ch.health - damage);
        rqz_v1_runtime_show_champion_damage(rt, c, damage);
        // Poison is applied to a survivor only, because the fatal case has returned above.
        if (p.poison_attack > 0) rqz_v1_runtime_apply_poison_attack_to_champion(rt, c, p.poison_attack);
        return;
    }
}

}  // namespace

// Returns how many teleporters were passed. The outputs, any of which may be null, hold the last
// place reached, or the starting values when the count is 0. A negative cell means that none is
// tracked, and it comes back unchanged.
int rqz_v1_runtime_projectile_resolve_teleporter_chain(const RqzV1Runtime *runtime, int direction,
                                                       int map, int x, int y, int cell,
                                                       int *out_map, int *out_x, int *out_y,
                                                       int *out_direction, int *out_cell) {
    int passed = 0;
    int m = map, px = x, py = y, dir = direction & 3, c = cell;
    const RqzV1Dungeon *d = runtime ? runtime->own_dungeon : nullptr;
    // The limit ends a ring of teleporters that lead to one another; the place reached at the
    // hundredth step is then the answer.
    while (d && passed < 100 && active_teleporter(d, m, px, py)) {
        RqzV1GroupTeleporter tp{};
        int scope = 0;
        // A failed decode, scope 1 or a target outside the dungeon ends the chain on the square
        // reached so far, and the steps already taken still count.
        if (rqz_v1_runtime_decode_group_teleporter_at_square(
                d, m, px, py, rqz_v1_dungeon_get_raw_square(d, m, px, py) & 0xFF, &tp, &scope) != 1 ||
            scope == 1 || tp.target_map < 0 || tp.target_map >= d->map_count ||
            !square_exists(d, tp.target_map, tp.target_x, tp.target_y))
            break;
        const RqzV1TeleporterInput in{tp.target_x, tp.target_y, tp.target_map, tp.rotation,
                                      tp.absolute, 0};
        RqzV1TeleporterProjectileResult rotated{};
        // The rotation works on a thing word, so the cell is put into the top two bits of a
        // projectile word with index 0 and read back afterwards. Without a cell, 0 is passed in
        // and the turned value is ignored.
        const uint16_t thing = (uint16_t)((14 << 10) | ((c < 0 ? 0 : c & 3) << 14));
        rqz_v1_teleporter_rotation_apply_projectile_pc34_compat(&in, thing, dir, &rotated);
        dir = rotated.direction & 3;
        if (c >= 0) c = (rotated.thing >> 14) & 3;
        // This must be compared before the position is overwritten. A teleporter aimed at its own
        // square counts as one step and turns the projectile once, instead of spinning it up to
        // the limit.
        const bool same = tp.target_map == m && tp.target_x == px && tp.target_y == py;
        m = tp.target_map;
        px = tp.target_x;
        py = tp.target_y;
        ++passed;
        if (same) break;
    }
    if (out_map) *out_map = m;
    if (out_x) *out_x = px;
    if (out_y) *out_y = py;
    if (out_direction) *out_direction = dir;
    if (out_cell) *out_cell = c;
    return passed;
}

int rqz_v1_runtime_party_champion_cell_mask(const RqzV1Runtime *runtime) {
    if (!runtime || !runtime->party_active) return 0;
    int mask = 0;
    const int count = std::min<int>(runtime->party.champion_count, 4);
    for (int c = 0; c < count; ++c) {
        const RqzV1Champion &ch = runtime->party.champions[c];
        // Living champions in cells 0 and 3 give 1 + 8 = 9. Two in the same cell set the same bit.
        if (ch.health > 0 && !rqz_v1_champion_is_dead(&ch)) mask |= 1 << (ch.cell & 3);
    }
    return mask;
}

// Gives the explosion the same kind of facts a projectile step gets. The digest is emptied first,
// so a result of 0 leaves no old facts in it.
int rqz_v1_runtime_build_explosion_digest(const RqzV1Runtime *runtime, const Tk1Explosion *explosion,
                                          Tk1ProjectileMoveFacts *digest) {
    if (!digest) return 0;
    *digest = Tk1ProjectileMoveFacts{};
    if (!runtime || !explosion || !runtime->own_dungeon) return 0;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int m = explosion->map, x = explosion->x, y = explosion->y;
    const int raw = rqz_v1_dungeon_get_raw_square(d, m, x, y);
    if (raw < 0) return 0;
    Tk1ProjectileMoveFacts &f = *digest;
    // An explosion does not travel, so its own square and the target square are the same.
    f.map = f.target_map = m;
    f.x = f.target_x = x;
    f.y = f.target_y = y;
    f.element = f.target_element = square_kind(d, m, x, y);
    f.door_state = door_state_of(raw, f.element);
    f.target_fake_wall_open = f.element == 6 && (raw & 5) ? 1 : 0;
    f.reorientation = -1;
    if (party_on(runtime, m, x, y)) {
        f.party_struck = 1;
        f.party_direction = (int32_t)(runtime->party_direction & 3);
        f.party_cell_mask = rqz_v1_runtime_party_champion_cell_mask(runtime);
    }
    const int head = rqz_v1_dungeon_get_first_thing(d, m, x, y);
    if (head >= 0 && head <= 0xFFFD && thing_type((uint16_t)head) == 4) {
        int size = 0;
        const uint8_t *rec = record_of(d, (uint16_t)head, &size);
        // The creature type is read from byte 4, and a record too short to be a group leaves the
        // digest without one.
        if (rec && size >= 16) {
            f.group_struck = 1;
            f.creature_type = rec[4];
            f.group_cell_mask = 15;
            f.group_non_material = non_material(rec[4]) ? 1 : 0;
        }
    }
    return 1;
}

// Strikes all living champions, each with a draw of its own. The action's kind alone decides that
// the party is hit; unlike hit_party, this does not compare the party's square.
void rqz_v1_runtime_apply_explosion_party_action(RqzV1Runtime *runtime,
                                                 const Tk1DamageAction *action, uint32_t *rng) {
    if (!runtime || !action || !rng || action->kind != kTk1DamageOnParty || action->damage <= 0 ||
        !runtime->party_active)
        return;
    const int attack = action->damage;
    const int count = std::min<int>(runtime->party.champion_count, 4);
    for (int c = 0; c < count; ++c) {
        RqzV1Champion &ch = runtime->party.champions[c];
        if (ch.health <= 0 || rqz_v1_champion_is_dead(&ch)) continue;
        const int draw = F0732_COMBAT_RngRandom_Compat(rng, (attack / 8) * 2 + 2);
        // For an attack of 40 the draw is made over 12 values, and a draw of 0 leaves 40 - 5 - 1 =
        // 34, each point drawn adding one. The floor of 1 matters for tiny attacks: 1 with a draw
        // of 0 would give 0.
        const int base = std::max(1, attack + draw - attack / 8 - 1);
        Tk1DefenderSnapshot snap{};
        // One champion without a snapshot is passed over and the rest are still struck.
        if (!rqz_v1_runtime_fill_defender_combat_snapshot(runtime, c, &snap)) continue;
        int32_t damage = 0, draws = 0;
        F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(action->attack_type, base,
                                                         (uint32_t)action->mask, &snap, rng,
                                                         &damage, &draws);
        if (damage <= 0) continue;
        int32_t wounds = 0;
        F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(damage, (uint32_t)action->mask, &snap,
                                                          rng, &wounds, &draws);
        ch.wounds = (uint16_t)(ch.wounds | wounds);
        if (damage >= ch.health) {
            // Health is brought to 0 before the death is announced, so the handler never meets a
            // dead champion with health left.
            ch.health = 0;
            rqz_v1_runtime_mark_champion_dead(runtime, c);
        } else {
            ch.health = (int16_t)(ch.health - damage);
            rqz_v1_runtime_show_champion_damage(runtime, c, damage);
        }
    }
}

namespace {

// The group action of an explosion whose blows are `champion`'s (-1 none).
void explosion_group_action(RqzV1Runtime *runtime, const Tk1DamageAction *action, uint32_t *rng, int champion);

}  // namespace

void rqz_v1_runtime_apply_explosion_group_action(RqzV1Runtime *runtime,
                                                 const Tk1DamageAction *action, uint32_t *rng) {
    // Callers from outside name no champion, so the hits are credited to nobody.
    explosion_group_action(runtime, action, rng, -1);
}

namespace {

void explosion_group_action(RqzV1Runtime *runtime, const Tk1DamageAction *action, uint32_t *rng, int champion) {
    if (!runtime || !action || !rng || !runtime->own_dungeon ||
        action->kind != kTk1DamageOnGroup || action->damage <= 0)
        return;
    RqzV1GroupReceipt receipt;
    if (!rqz_v1_runtime_f0175_group_thing_receipt_pc34(runtime->own_dungeon, action->map,
                                                       action->x, action->y, &receipt))
        return;
    const uint16_t group = (uint16_t)receipt.thing;
    const int f = action->damage;
    int size = 0;
    uint8_t *rec = record_of(runtime->own_dungeon, group, &size);
    if (!rec || size < 16) return;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(rec[4]);
    const bool unharmed = profile && profile->defence == 255;
    // Counting down keeps the numbers still to come valid if removing a dead creature shifts those
    // behind it.
    for (int n = rqz_v1_runtime_group_record_count(rec) - 1; n >= 0; --n) {
        // The record is looked up again in each round, since a death in the round before may have
        // changed the group.
        rec = record_of(runtime->own_dungeon, group, &size);
        if (!rec || size < 16) return;
        const int health = gk_le16(rec + 6 + 2 * n);
        if (health <= 0) continue;
        // The draw is made even for a creature that cannot be harmed, so the generator moves on
        // equally either way.
        const int draw = F0732_COMBAT_RngRandom_Compat(rng, (f / 8) * 2 + 2);
        if (unharmed) continue;
        // For an action of 20 this is 20 - 2 - 1 = 17 plus the draw, and at least 1.
        const int damage = std::max(1, f - f / 8 - 1 + draw);
        if (damage < health) {
            gk_put_le16(rec + 6 + 2 * n, (uint16_t)(health - damage));
            rqz_v1_runtime_note_creature_hit(runtime, damage, 0, champion);
            continue;
        }
        rqz_v1_runtime_note_creature_hit(runtime, health, 1, champion);
        // The count has to be taken before the removal, after which the group's record may no
        // longer be there to ask.
        const bool last = rqz_v1_runtime_group_record_count(rec) == 1;
        if (!rqz_v1_runtime_pack_dead_group_creature(runtime, group, action->map, action->x,
                                                     action->y, n, rng) ||
            last)
            return;
    }
}

}  // namespace

// Returns 1 when the weapon now hangs on the group's own chain, and 0 with nothing changed
// otherwise. A caller that gets 1 must not place the weapon anywhere else, or it would be in two
// chains.
int rqz_v1_runtime_maybe_attach_projectile_weapon_to_group_slot(RqzV1Dungeon *dungeon,
                                                                uint8_t *group_record,
                                                                const Tk1Projectile *projectile) {
    if (!dungeon || !group_record || !projectile || (projectile->flags & 2)) return 0;
    const uint16_t weapon = (uint16_t)projectile->associated_thing;
    if (weapon > 0xFFFD || thing_type(weapon) != 5) return 0;
    int size = 0;
    uint8_t *w = record_of(dungeon, weapon, &size);
    if (!w || size < 4) return 0;
    const int kind = w[2] & 0x7F;
    // Just these weapon kinds can stay with a group, and below only with creatures whose profile
    // has attribute bit 0x400.
    if (kind != 8 && kind != 27 && kind != 28 && kind != 31 && kind != 32) return 0;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(group_record[4]);
    if (!profile || !(profile->attributes & 0x400)) return 0;
    // Bytes 2 and 3 of the group record hold the head of its chain. The pointer moves from one
    // link word to the next, so an empty chain and a long one end with the same write.
    uint8_t *link = group_record + 2;
    for (int step = 0; step < kWalkLimit && gk_le16(link) <= 0xFFFD; ++step) {
        int psize = 0;
        uint8_t *r = record_of(dungeon, gk_le16(link), &psize);
        if (!r || psize < 2) return 0;
        link = r;
    }
    // A walk stopped by the limit has not found the end, and writing here would cut off the rest
    // of the chain.
    if (gk_le16(link) <= 0xFFFD) return 0;
    // The weapon's own link is ended before the chain points to it.
    gk_put_le16(w, RQZ_THING_END);
    gk_put_le16(link, weapon);
    return 1;
}

// Returns the slot, or -1 with no explosion left behind. Success means that the advance event is
// in the timeline as well.
int rqz_v1_runtime_create_explosion(RqzV1Runtime *runtime, const Tk1ExplosionRequest *request) {
    if (!runtime || !request) return -1;
    int32_t slot = -1;
    Tk1TimelineEvent first{};
    if (!F0821_EXPLOSION_Create_Compat(request, &runtime->explosions, &slot, &first) || slot < 0)
        return -1;
    const Tk1Explosion &x = runtime->explosions.slots[slot];
    // The slot may have belonged to another champion's blast. A caller with someone to credit
    // fills this in after the call.
    runtime->explosion_champion[slot] = 0;
    // The event must name exactly the explosion just made, or it would
    // never find it again.
    const RqzV1ExplosionAdvanceRequest advance{first.kind, slot, x.map, x.x, x.y,
                                               x.cell & 0xFF, x.type & 0xFF, x.first_advance_tick};
    if (first.kind != 4 || first.w6 != slot || (uint32_t)first.fire_tick != x.first_advance_tick ||
        rqz_v1_runtime_schedule_explosion_advance_event(runtime, &advance) < 0) {
        // An explosion without its event would never advance and would hold its slot, so it is
        // taken out again.
        F0824_EXPLOSION_Despawn_Compat(&runtime->explosions, slot);
        return -1;
    }
    return slot;
}

void rqz_v1_runtime_apply_projectile_move_event(RqzV1Runtime *runtime,
                                                const RqzV1DispatchRecord *r) {
    if (!runtime || !r || !runtime->own_dungeon || r->byte5 >= (uint32_t)kTk1ProjectileCapacity)
        return;
    const int slot = (int)r->byte5;
    // A copy is used throughout, so the old square, cell and cargo stay readable after the slot
    // has been overwritten or freed.
    Tk1Projectile p = runtime->projectiles.slots[slot];
    // An event left over from an earlier flight in the same slot is ignored here. Ticks are
    // compared in their low 24 bits only, so 0x1000005 matches 5.
    if (p.slot != slot || !p.live || p.map != (int)r->map || p.x != (int)r->x ||
        p.y != (int)r->y || p.cell != (int)r->byte8 ||
        (p.launch_tick_plus1 & 0xFFFFFF) != (runtime->game_tick & 0xFFFFFF) ||
        !square_exists(runtime->own_dungeon, p.map, p.x, p.y))
        return;
    // The waiting thing is found by the old square and cell, so it must come off before the slot
    // takes the new ones.
    withdraw_teleported(runtime, slot, p);
    Tk1ProjectileMoveFacts facts;
    bool teleported = false;
    build_projectile_facts(runtime, p, &facts, &teleported);
    uint32_t rng = 0;
    // The slot goes in from bit 24, y from bit 16 and x from bit 8, so projectiles moving in the
    // same tick start from different seeds.
    F0730_COMBAT_RngInit_Compat(&rng, runtime->seed_word ^ ((uint32_t)slot * 16777216u) ^
                                          runtime->game_tick ^ ((uint32_t)p.x * 256u) ^
                                          ((uint32_t)p.y * 65536u));
    Tk1Projectile moved{};
    Tk1ProjectileStepOutcome step{};
    if (!F0811_PROJECTILE_Advance_Compat(&p, &facts, runtime->game_tick, &rng, &moved, &step)) {
        F0813_PROJECTILE_Despawn_Compat(&runtime->projectiles, slot);
        runtime->projectile_champion[slot] = 0;
        return;
    }
    if (step.has_explosion) {
        const Tk1ExplosionOnImpact &e = step.explosion;
        Tk1ExplosionRequest req{};
        req.type = e.type;
        req.power = e.power;
        req.map = e.map;
        req.x = e.x;
        req.y = e.y;
        req.cell = e.cell;
        req.centred = e.centred;
        req.kept = e.poison_attack;
        req.start_tick = runtime->game_tick;
        req.source_a = e.source_a;
        req.source_b = e.source_b;
        req.extra = slot;
        // The blast is the thrower's as the missile was.
        const int blast = rqz_v1_runtime_create_explosion(runtime, &req);
        // This has to happen before the projectile's entry is cleared further down, or the blast
        // would lose its champion.
        if (blast >= 0) runtime->explosion_champion[blast] = runtime->projectile_champion[slot];
    }
    // The hit is settled before the end of the flight, because kept decides whether the carried
    // object still has to fall.
    int kept = 0;
    if (step.has_damage && step.damage.kind == kTk1DamageOnGroup)
        kept = hit_group(runtime, slot, p, step);
    if (step.has_damage && step.damage.kind == kTk1DamageOnParty)
        hit_party(runtime, p, step.damage, &rng);
    // Door damage goes through door_blow and its defence test, while the plain door event below is
    // queued as the rules gave it.
    if (step.has_door_damage_event)
        door_blow(runtime, step.event.map, step.event.x, step.event.y, step.event.w6,
                  step.event.fire_tick);
    if (step.has_door_event)
        rqz_v1_runtime_add_timeline_event(runtime, 10, step.event.map, step.event.fire_tick,
                                          step.event.x, step.event.y, 0, step.event.w5,
                                          step.event.w7 & 0xFF);
    if (step.ended) {
        // What a fluxcage absorbed is gone. A thrown potion that burst in
        // its own explosion is used up and its record freed: dropping it
        // whole would let the same flask be thrown again and again.
        const uint16_t carried = (uint16_t)p.associated_thing;
        if ((p.flags & 1) && step.has_explosion && real_object(carried)) {
            if (uint8_t *r = record_of(runtime->own_dungeon, carried, nullptr))
                gk_put_le16(r, RQZ_THING_NONE);
        } else if (!kept && step.outcome != kTk1ProjAbsorbed && step.outcome != kTk1ProjInvalid) {
            // The object falls where the step says the flight ended, which can be the square ahead
            // and not the one the projectile started from.
            drop_carried(runtime, carried, step.map, step.x, step.y, step.cell);
        }
        F0813_PROJECTILE_Despawn_Compat(&runtime->projectiles, slot);
        runtime->projectile_champion[slot] = 0;
        return;
    }
    // The slot must hold the tick of the coming event, because the check at the top of the next
    // move compares the two and drops the event if they differ.
    moved.launch_tick_plus1 = step.event.fire_tick;
    runtime->projectiles.slots[slot] = moved;
    if (teleported) {
        log_teleport(runtime, slot, moved);
        // Reporting uses the new square and cell, the same values the next event will find in the
        // slot when it withdraws the thing.
        report_teleported(runtime, slot, moved);
    }
    // Scheduling is told only the slot number, so the moved projectile has to be stored first.
    rqz_v1_runtime_schedule_projectile_move_event(runtime, slot);
}

void rqz_v1_runtime_apply_explosion_advance_event(RqzV1Runtime *runtime,
                                                  const RqzV1DispatchRecord *r) {
    if (!runtime || !r || !runtime->own_dungeon || r->byte5 >= (uint32_t)kTk1ExplosionCapacity)
        return;
    const int slot = (int)r->byte5;
    const Tk1Explosion x = runtime->explosions.slots[slot];
    // The event must agree with the slot in square, cell, type and tick. One left from an earlier
    // explosion in the same slot does nothing.
    if (x.slot != slot || !x.live || x.map != (int)r->map || x.x != (int)r->x ||
        x.y != (int)r->y || (uint32_t)(x.cell & 0xFF) != r->byte8 ||
        (uint32_t)(x.type & 0xFF) != r->byte9 ||
        (x.first_advance_tick & 0xFFFFFF) != (runtime->game_tick & 0xFFFFFF))
        return;
    Tk1ProjectileMoveFacts digest;
    if (!rqz_v1_runtime_build_explosion_digest(runtime, &x, &digest)) return;
    uint32_t rng = 0;
    F0730_COMBAT_RngInit_Compat(&rng, runtime->seed_word ^ ((uint32_t)slot * 16777216u) ^
                                          runtime->game_tick ^ ((uint32_t)x.x * 256u) ^
                                          ((uint32_t)x.y * 65536u));
    Tk1Explosion working{};
    Tk1ExplosionFrameOutcome o{};
    if (!F0822_EXPLOSION_Advance_Compat(&x, &digest, runtime->game_tick, &rng, &working, &o)) {
        F0824_EXPLOSION_Despawn_Compat(&runtime->explosions, slot);
        return;
    }
    // Party and group share one generator, so striking the party first fixes which draws each of
    // them gets.
    if (o.has_party_action) rqz_v1_runtime_apply_explosion_party_action(runtime, &o.party, &rng);
    if (o.has_group_action)
        explosion_group_action(runtime, &o.group, &rng, (int)runtime->explosion_champion[slot] - 1);
    if (o.has_door_event)
        door_blow(runtime, o.event.map, o.event.x, o.event.y, o.event.w6, o.event.fire_tick);
    // An explosion that stays keeps its slot, and no further advance is scheduled for it here.
    if (o.outcome == kTk1ExplStays) {
        runtime->explosions.slots[slot] = working;
        return;
    }
    // Anything but a plain continuation with an advance event of kind 4 frees the slot, so no
    // explosion waits for an event that was never queued.
    if (o.outcome != kTk1ExplContinues || o.despawn || o.event.kind != 4) {
        F0824_EXPLOSION_Despawn_Compat(&runtime->explosions, slot);
        return;
    }
    // Slot and event are given the same tick; the check at the top would refuse the next advance
    // if they differed.
    working.first_advance_tick = o.event.fire_tick;
    runtime->explosions.slots[slot] = working;
    const RqzV1ExplosionAdvanceRequest advance{4, slot, working.map, working.x, working.y,
                                               working.cell & 0xFF, working.type & 0xFF,
                                               working.first_advance_tick};
    rqz_v1_runtime_schedule_explosion_advance_event(runtime, &advance);
}

namespace {

// The things of the launcher's own square it may throw, with their cells.
}  // namespace

int rqz_v1_runtime_collect_square_launcher_things(const RqzV1Dungeon *dungeon, int map, int x,
                                                  int y, Tk1LauncherSource *out) {
    if (!out) return 0;
    out->square_count = 0;
    if (!dungeon) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    int listed = 0;
    for (int step = 0; t != RQZ_THING_END; ++step) {
        // A chain that is too long or has an unreadable link gives no things at all, not the part
        // read so far.
        if (step >= kWalkLimit || t > 0xFFFD || !record_of(dungeon, t, nullptr)) {
            out->square_count = 0;
            return 0;
        }
        // Things beyond the capacity are not listed, but the walk goes on so that the rest of the
        // chain is still checked.
        if (listed < TK1_LAUNCHER_SQUARE_THING_CAPACITY) {
            out->square_things[listed] = t;
            out->square_types[listed] = thing_type(t);
            ++listed;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    out->square_count = listed;
    return listed;
}

int rqz_v1_runtime_launcher_result_has_loaded_destinations(const RqzV1Runtime *runtime, int map,
                                                           const Tk1LauncherPlan *result) {
    if (!runtime || !runtime->own_dungeon || !result) return 0;
    // An empty plan passes; the launcher has turned those away before it asks.
    for (int i = 0; i < result->projectile_count && i < 2; ++i)
        if (!square_exists(runtime->own_dungeon, map, result->projectiles[i].x,
                           result->projectiles[i].y))
            return 0;
    return 1;
}

int rqz_v1_f0247_launcher_create_failure_materialization_pc34_compat(
    uint16_t thing, int x, int y, int cell, RqzV1LauncherFailureResult *result) {
    if (!result) return 0;
    *result = RqzV1LauncherFailureResult{};
    // Types 5 to 13 are the ones that can fall to the floor as objects, so anything else is
    // refused with an emptied result.
    const int type = thing_type(thing);
    if (thing > 0xFFFD || type < 5 || type > 13 || x < 0 || y < 0 || cell < 0 || cell > 3)
        return 0;
    result->valid = 1;
    // The cell replaces the top two bits: 0x1403 in cell 1 becomes 0x5403.
    result->thing = (int32_t)((thing & 0x3FFF) | (cell << 14));
    result->x = x;
    result->y = y;
    result->cell = cell;
    return 1;
}

// Returns how many projectiles were launched. New objects are made first, the plan is worked out
// next, and the sensor and square are changed only once the plan is known to hold.
int rqz_v1_runtime_fire_wall_launcher(RqzV1Runtime *runtime, int map, int x, int y,
                                      int event_cell, int effect, uint16_t sensor) {
    if (!runtime || !runtime->own_dungeon || sensor > 0xFFFD || thing_type(sensor) != 3) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    int size = 0;
    uint8_t *s = record_of(d, sensor, &size);
    if (!s || size < 8) return 0;
    Tk1ThingSensor decoded{};
    tk1_thing_decode_sensor(s, &decoded);
    const int kind = decoded.sensor_type;
    // The top two bits of the sensor's thing word tell which side of the wall it is on.
    const int side = (sensor >> 14) & 3;
    // Kind 10 answers only to its own side and to effects 0 to 2.
    if (kind == 10 && (effect > 2 || side != event_cell)) return 0;
    if (kind != 7 && kind != 8 && kind != 9 && kind != 10 && kind != 14 && kind != 15) return 0;
    Tk1LauncherSource src{};
    // Zero would read as a thing word, so the two places start out marked as holding nothing.
    src.new_objects[0] = src.new_objects[1] = RQZ_THING_NONE;
    if ((kind == 7 || kind == 9) && side == event_cell) {
        // Kind 9 makes two objects and kind 7 one. When the second cannot be made, the first is
        // still offered to the plan.
        for (int n = 0; n < (kind == 9 ? 2 : 1); ++n) {
            RqzV1NewObjectReceipt made;
            if (!rqz_v1_runtime_f0167_new_object_receipt_pc34(d, sensor, &made)) break;
            src.new_objects[n] = (uint16_t)made.thing;
        }
    }
    if (kind == 14 || kind == 15) rqz_v1_runtime_collect_square_launcher_things(d, map, x, y, &src);
    Tk1LauncherPlan plan{};
    F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&decoded, event_cell, x, y, side, &src,
                                                            &plan);
    // The objects made above lie on no square yet, so a refused shot has to free their records or
    // they would stay in use with nothing pointing to them.
    auto free_new = [&] {
        for (uint16_t t : src.new_objects)
            if (t <= 0xFFFD)
                if (uint8_t *r = record_of(d, t, nullptr)) gk_put_le16(r, RQZ_THING_NONE);
    };
    if (!plan.fired || plan.projectile_count <= 0) {
        free_new();
        return 0;
    }
    // Checked before the sensor or the square is touched, so a shot that cannot go out neither
    // spends a single-use launcher nor takes things from the floor.
    if (!rqz_v1_runtime_launcher_result_has_loaded_destinations(runtime, map, &plan)) {
        free_new();
        return 0;
    }
    if (plan.once_only) s[2] &= 0x80;
    // Things thrown from the square leave it before they fly, or they would lie there and be in
    // the air at once.
    for (uint16_t t : plan.taken)
        if (t <= 0xFFFD) rqz_v1_runtime_unlink_thing_from_square(d, t, map, x, y);
    int launched = 0;
    static constexpr int kAttackClass[5] = {1, 0, 7, 5, 5};
    for (int i = 0; i < plan.projectile_count && i < 2; ++i) {
        const Tk1LaunchedProjectile &l = plan.projectiles[i];
        Tk1ProjectileRequest r{};
        const bool blast = l.thing >= 0xFF80;
        if (blast) {
            // Things from 0xFF80 up stand for a blast, not an object. 0xFF82 has code 2 and
            // subtype 130, whose low bits 2 pick attack type 7. Code 7 gets subtype 135, attack
            // type 0 and the explosion power, and codes outside 1 to 4 and 7 fall back to 128.
            const int code = l.thing - 0xFF80;
            r.projectile_class = 1;
            r.subtype = code >= 1 && code <= 4 ? 128 + code : code == 7 ? 135 : 128;
            r.attack_type = code == 7 ? 0 : (r.subtype & 7) < 5 ? kAttackClass[r.subtype & 7] : 0;
            if (code == 7) r.explosion_power = l.kinetic_energy;
            r.associated_thing = RQZ_THING_NONE;
        } else {
            r.attack_type = 3;
            // The cell bits are dropped because the request carries the cell separately.
            r.associated_thing = l.thing & 0x3FFF;
        }
        r.map = map;
        r.x = l.x;
        r.y = l.y;
        r.cell = l.cell & 3;
        r.direction = l.direction & 3;
        r.kinetic_energy = l.kinetic_energy;
        r.attack = r.strength = l.attack;
        r.step_energy = l.step_energy;
        r.launch_tick = runtime->game_tick;
        r.first_move = 1;
        int32_t slot = -1;
        Tk1TimelineEvent first{};
        if (F0810_PROJECTILE_Create_Compat(&r, &runtime->projectiles, &slot, &first) && slot >= 0) {
            // A wall has no champion behind it, and the slot may still name the last thrower.
            runtime->projectile_champion[slot] = 0;
            rqz_v1_runtime_schedule_projectile_move_event(runtime, slot);
            ++launched;
        } else if (!blast) {
            // When no projectile could be made, the object falls at its starting place instead of
            // being lost. A blast has no object to leave and simply does not happen.
            RqzV1LauncherFailureResult fallen;
            if (rqz_v1_f0247_launcher_create_failure_materialization_pc34_compat(
                    (uint16_t)(l.thing & 0x3FFF), l.x, l.y, l.cell & 3, &fallen))
                drop_carried(runtime, (uint16_t)fallen.thing, map, fallen.x, fallen.y,
                             fallen.cell);
        }
    }
    return launched;
}
