/*
 * Runs the timed reactions of creature groups on the party's map. rqz_v1_runtime_apply_group_event
 * finds the group on the event's square and hands it, by event type, to flee, disturbed,
 * party_adjacent or rethink. These work on the state in the low four bits of record byte 14, move
 * the group through step_onto, and usually queue a follow-up event at the square where the group
 * then stands. Facings and targets live in the runtime's active_groups entries, which the exported
 * setters create when absent. The other exported functions test squares, views and maps, or queue
 * strikes.
 */
#include "rqz/runtime/rqz_v1_group_reactions.h"

#include <algorithm>
#include <cstdlib>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_random.h"

namespace {

// Directions run 0 to 3 as y-1, x+1, y+1, x-1, so (dir + 2) & 3 is the opposite one. The two-bit
// facings use the same order.
constexpr int kEast[4] = {0, 1, 0, -1};
constexpr int kSouth[4] = {-1, 0, 1, 0};

// The runtime generator's next value, bits 8 and up.
uint32_t draw(RqzV1Runtime *rt) {
    // The unsigned constant makes the multiply wrap instead of overflow. Each call advances
    // random_state, so adding or reordering a draw changes later results.
    rt->random_state = rt->random_state * 3141592621u + 11u;
    return rt->random_state >> 8;
}
// Yields 0 to n - 1; with n of zero or less it returns 0 without advancing the generator.
int below(RqzV1Runtime *rt, int n) { return n > 0 ? (int)((draw(rt) & 0xFFFF) % (uint32_t)n) : 0; }

int partner_rule(const uint8_t *rec) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(rec[4]);
    return p ? p->attributes & 3 : 0;
}
int attributes(const uint8_t *rec) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(rec[4]);
    return p ? p->attributes : 0;
}

// The direction from a square toward another: along the longer axis, x on
// a tie.
int toward(int x, int y, int tx, int ty) {
    const int dx = tx - x, dy = ty - y;
    // From (5,5) to (7,3) both distances are 2, so x wins and the result is 1. Equal squares fail
    // the dx != 0 test and give 0.
    if (std::abs(dx) >= std::abs(dy) && dx != 0) return dx > 0 ? 1 : 3;
    return dy > 0 ? 2 : 0;
}

// Syncs an entry in from the record when the group has none. The second lookup can still fail, so
// callers must handle a negative index.
int entry_of(RqzV1Runtime *rt, uint16_t group, const uint8_t *rec, int map, int x, int y) {
    int e = rqz_v1_runtime_find_active_group(rt, group);
    if (e < 0) {
        rqz_v1_runtime_sync_active_group_state_from_record(rt, group, rec, map, x, y, 0, 0);
        e = rqz_v1_runtime_find_active_group(rt, group);
    }
    return e;
}

// Working view of one group during an event. rec is not owned and is written in place; map, x and
// y must follow each move, because events find their group by square.
struct Group {
    uint16_t thing;
    uint8_t *rec;
    int map, x, y;
};

bool party_here(const RqzV1Runtime *rt, int map, int x, int y) {
    return rt->party.champion_count > 0 && rt->party_map == (uint32_t)map &&
           rt->party_x == (uint32_t)x && rt->party_y == (uint32_t)y;
}

void refresh(RqzV1Runtime *rt, const Group &g, bool moved) {
    rqz_v1_runtime_sync_active_group_state_from_record(rt, g.thing, g.rec, g.map, g.x, g.y, 0,
                                                       moved ? 1 : 0);
}

void attack(RqzV1Runtime *rt, Group &g) {
    const int count = rqz_v1_runtime_group_record_count(g.rec);
    // Mask 0x60 keeps bits 5 and 6, from which the strike scheduling takes the highest creature
    // index. Byte 0x27 becomes 0x26: state 6, index 1, two strikes.
    g.rec[14] = (uint8_t)((g.rec[14] & 0x60) | 6);
    rqz_v1_runtime_set_active_group_target(rt, g.thing, g.map, g.x, g.y, (int)rt->party_x,
                                           (int)rt->party_y);
    rqz_v1_runtime_turn_active_group_toward_attack(rt, g.thing, g.rec, g.map, g.x, g.y,
                                                   toward(g.x, g.y, (int)rt->party_x,
                                                          (int)rt->party_y),
                                                   count, partner_rule(g.rec));
    rqz_v1_runtime_schedule_c38_attack_events(rt, g.map, g.x, g.y, g.rec[4], g.rec[14]);
}

// Moves the group one square in `direction` to a free square; false when
// the group did not survive what the square did to it.
bool step_onto(RqzV1Runtime *rt, Group &g, int direction, int nx, int ny, bool turn_always) {
    RqzV1Dungeon *d = rt->own_dungeon;
    // A refused move leaves g untouched and still returns true, since the result speaks only of
    // survival. Callers carry on from the old square.
    if (!rqz_v1_runtime_move_group_thing_to_square(rt, d, g.thing, g.map, g.x, g.y, g.map, nx, ny))
        return true;
    if (rqz_v1_creature_movement_sound(g.rec[4]) >= 0)
        rqz_v1_runtime_request_creature_movement_sound(rt, g.rec[4], nx, ny);
    int map = g.map, x = nx, y = ny, alive = 1;
    // The square's effects can carry the group further, so map, x and y are passed by address and
    // copied into g only once the group is known to be alive.
    const int steps = rqz_v1_runtime_apply_group_consequences_at_square(rt, g.thing, &map, &x, &y,
                                                                        &alive);
    if (!alive) return false;
    const int count = rqz_v1_runtime_group_record_count(g.rec);
    const int old_x = g.x, old_y = g.y;
    g.map = map;
    g.x = x;
    g.y = y;
    if (turn_always || steps == 0)
        rqz_v1_runtime_set_active_group_direction_group(rt, g.thing, g.rec, g.map, g.x, g.y,
                                                        direction, count, partner_rule(g.rec));
    // Refresh as moved, from the square it left.
    const int e = entry_of(rt, g.thing, g.rec, g.map, g.x, g.y);
    // Putting the old coordinates back makes the entry name the square just left when the refresh
    // with the moved flag runs.
    if (e >= 0) {
        RqzV1ActiveGroup &a = rt->active_groups[e];
        a.x = old_x;
        a.y = old_y;
    }
    refresh(rt, g, true);
    return true;
}

bool taken(const RqzV1Runtime *rt, int map, int x, int y) {
    return rqz_v1_runtime_group_destination_has_party_or_group(rt, map, x, y) != 0;
}

// Flight or danger: the first free neighbour from a random direction.
void flee(RqzV1Runtime *rt, Group &g) {
    const int first = rt->random_enabled ? (int)(draw(rt) & 3) : 0;
    refresh(rt, g, false);
    const int e = rqz_v1_runtime_find_active_group(rt, g.thing);
    for (int k = 0; k < 4; ++k) {
        const int dir = (first + k) & 3;
        const int nx = g.x + kEast[dir], ny = g.y + kSouth[dir];
        // The square the group came from is skipped three times in four, which damps pacing back
        // and forth. The draw stands last, so it is spent only when that square comes up.
        if (e >= 0 && rt->active_groups[e].previous_x == nx &&
            rt->active_groups[e].previous_y == ny && rt->random_enabled && (draw(rt) & 3) != 0)
            continue;
        if (rqz_v1_runtime_f0202_destination_is_blocked(rt->own_dungeon, g.map, nx, ny,
                                                        attributes(g.rec)) ||
            taken(rt, g.map, nx, ny))
            continue;
        const int old_x = g.x, old_y = g.y;
        if (!step_onto(rt, g, dir, nx, ny, true)) return;
        if ((g.rec[14] & 15) == 6) {
            rqz_v1_runtime_delete_group_events_at_square(rt, g.map, old_x, old_y);
            g.rec[14] = (uint8_t)((g.rec[14] & 0xF0) | 7);
        }
        // The wait is movement ticks - 1 plus 0 to 3: a creature with 10 movement ticks waits 9 to
        // 12. The floor of 1 keeps the delay positive for very low tick values.
        int delay = (int)(draw(rt) & 3) + rqz_v1_creature_movement_ticks(g.rec[4]) - 1;
        rqz_v1_runtime_schedule_c37_group_event(rt, g.map, g.x, g.y, g.rec[4], delay < 1 ? 1 : delay);
        return;
    }
}

int blocks_view(void *user, int32_t x, int32_t y) {
    return rqz_v1_runtime_f0199_square_blocks_view(x, y, user);
}

// Decides whether the group perceives the party: facing first, then range with some luck, then an
// unblocked path between the squares. A type without a profile notices nothing.
bool notices(RqzV1Runtime *rt, Group &g) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(g.rec[4]);
    Tk1CreatureInfo info{};
    if (!p || !F0890d_ORCH_GetCreatureInfoPc34Compat(g.rec[4], &info)) return false;
    const int px = (int)rt->party_x, py = (int)rt->party_y;
    if (rt->magic.type71 && !(p->attributes & 0x800)) return false;
    if (!(p->attributes & 2)) {
        bool facing = false;
        const int count = rqz_v1_runtime_group_record_count(g.rec);
        const int e = rqz_v1_runtime_find_active_group(rt, g.thing);
        // One creature looking the party's way is enough. Facings are packed two bits per
        // creature, creature 0 lowest; without an active entry the record's single direction
        // stands in.
        for (int n = 0; n < count && !facing; ++n) {
            const int dir = e >= 0 ? (rt->active_groups[e].directions >> (2 * n)) & 3 : g.rec[15] & 3;
            facing = F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(dir, g.x, g.y, px, py);
        }
        if (!facing) return false;
    }
    int range = (int)(info.ranges & 15);
    // Without attribute 0x1000 a higher palette index shortens the range: 6 at index 4 becomes 4.
    // The result can fall below zero.
    if (!(p->attributes & 0x1000)) range -= rt->dungeon_view_palette_index / 2;
    const int distance = std::abs(g.x - px) + std::abs(g.y - py);
    if (distance > range) {
        // At distance 1 this is reached only when the range is 0 or less, so an adjacent party
        // gets extra chances to be noticed.
        if (distance == 1) {
            range += below(rt, (int)((info.ranges >> 4) & 15) + 1);
            range += below(rt, (int)((info.ranges >> 8) & 15) + 1);
            if ((draw(rt) & 7) == 0) range += 5 + (int)(draw(rt) & 1);
        }
        const int r = (int)(draw(rt) & 7);
        // Luck shifts the range by -3 to +4. With range 3 and distance 5, r must be 5 or more, 3
        // chances in 8.
        if (range + r - 3 < distance) return false;
    }
    return F0817f_TK1_GROUP_GetDistanceBetweenUnblockedSquares_Compat(
               g.x, g.y, px, py, blocks_view, rt) != 0;
}

void disturbed(RqzV1Runtime *rt, Group &g) {
    const int state = g.rec[14] & 15;
    if (state == 5 || state == 6) return;
    refresh(rt, g, false);
    // The group flees outright one time in four, or whenever random_enabled is off. Otherwise
    // noticing the party adds another one in four, 7 in 16 altogether; a group that does not
    // notice it picks a random facing.
    if (!rt->random_enabled || (draw(rt) & 3) == 0) {
        flee(rt, g);
        return;
    }
    if (notices(rt, g)) {
        if ((draw(rt) & 3) != 0) return;
        flee(rt, g);
        return;
    }
    const int turn = (int)(draw(rt) & 3);
    rqz_v1_runtime_set_active_group_direction_group(rt, g.thing, g.rec, g.map, g.x, g.y, turn,
                                                    rqz_v1_runtime_group_record_count(g.rec),
                                                    partner_rule(g.rec));
}

void party_adjacent(RqzV1Runtime *rt, Group &g) {
    const int state = g.rec[14] & 15;
    // These groups only have their target set to the party's square; their state and queued events
    // stay as they are.
    if (g.rec[4] > 26 || state == 5 || state == 6) {
        rqz_v1_runtime_set_active_group_target(rt, g.thing, g.map, g.x, g.y, (int)rt->party_x,
                                               (int)rt->party_y);
        return;
    }
    // Clear the square first: attack queues its strikes on this same square, and clearing
    // afterwards would remove them.
    rqz_v1_runtime_delete_group_events_at_square(rt, g.map, g.x, g.y);
    attack(rt, g);
}

// One step toward (tx, ty) for an approaching group; false when the event
// ends with no new re-think.
bool approach_step(RqzV1Runtime *rt, Group &g, int tx, int ty, bool *alive) {
    int dir;
    // Unlike toward, this closes the y distance first and moves along x only once the rows match:
    // from (2,2) to (6,3) the first step is to (2,3).
    if (ty == g.y) {
        if (tx == g.x) return false;
        dir = tx > g.x ? 1 : 3;
    } else {
        dir = ty > g.y ? 2 : 0;
    }
    int nx = g.x + kEast[dir], ny = g.y + kSouth[dir];
    const RqzV1Dungeon *d = rt->own_dungeon;
    if (rqz_v1_runtime_group_destination_is_blocked(d, g.map, nx, ny)) {
        const int jx = nx + kEast[dir], jy = ny + kSouth[dir];
        // Attribute 0x2000 lets the group pass a blocked square by landing beyond it: heading east
        // from (5,5) with (6,5) blocked, it lands on (7,5) if that is free.
        if ((attributes(g.rec) & 0x2000) && !rqz_v1_runtime_group_destination_is_blocked(d, g.map, jx, jy) &&
            !taken(rt, g.map, jx, jy)) {
            rqz_v1_runtime_request_source_sound(rt, 14, jx, jy, 1);
            *alive = step_onto(rt, g, dir, jx, jy, false);
            return true;
        }
        // With no way through, the group only turns toward the obstacle; returning true lets
        // rethink queue another try.
        refresh(rt, g, false);
        rqz_v1_runtime_set_active_group_direction_group(rt, g.thing, g.rec, g.map, g.x, g.y, dir,
                                                        rqz_v1_runtime_group_record_count(g.rec),
                                                        partner_rule(g.rec));
        return true;
    }
    // This must precede the taken test, which covers the party as well: the party is attacked,
    // while another group leads to a queued move.
    if (party_here(rt, g.map, nx, ny)) {
        attack(rt, g);
        return false;
    }
    if (taken(rt, g.map, nx, ny)) {
        rqz_v1_runtime_schedule_move_group_event(rt, g.thing, g.map, nx, ny, 0);
        return false;
    }
    *alive = step_onto(rt, g, dir, nx, ny, false);
    return true;
}

// Handles the recurring event that keeps a group active. Reaching the end re-arms it; the early
// returns have queued something else or let the chain stop.
void rethink(RqzV1Runtime *rt, Group &g) {
    const int state = g.rec[14] & 15;
    const int px = (int)rt->party_x, py = (int)rt->party_y;
    const int dx = std::abs(g.x - px), dy = std::abs(g.y - py);
    const bool aligned = g.x == px || g.y == py;
    const bool calm = state == 0 || state == 2 || state == 3;
    const int count = rqz_v1_runtime_group_record_count(g.rec);
    bool alive = true;
    // A calm group in the party's row or column wakes. At (3,5) with the party at (7,5), dx + dy
    // is 4, so it enters state 7, faces 1 and acts again next tick; at a distance below 2 it
    // enters state 6 and strikes.
    if (calm && aligned) {
        const bool adjacent = dx + dy < 2;
        g.rec[14] = (uint8_t)((g.rec[14] & 0xF0) | (adjacent ? 6 : 7));
        rqz_v1_runtime_set_active_group_target(rt, g.thing, g.map, g.x, g.y, px, py);
        const int dir = toward(g.x, g.y, px, py);
        if (adjacent) {
            rqz_v1_runtime_turn_active_group_toward_attack(rt, g.thing, g.rec, g.map, g.x, g.y,
                                                           dir, count, partner_rule(g.rec));
            rqz_v1_runtime_schedule_c38_attack_events(rt, g.map, g.x, g.y, g.rec[4], g.rec[14]);
        } else {
            rqz_v1_runtime_set_active_group_direction_all(rt, g.thing, g.rec, g.map, g.x, g.y, dir);
            rqz_v1_runtime_schedule_c37_group_event(rt, g.map, g.x, g.y, g.rec[4], 1);
        }
        return;
    }
    if (state == 7) {
        if (aligned && dx + dy < 2) {
            attack(rt, g);
            return;
        }
        if (aligned) {
            rqz_v1_runtime_set_active_group_target(rt, g.thing, g.map, g.x, g.y, px, py);
            if (!approach_step(rt, g, px, py, &alive)) return;
        } else {
            // Out of line with the party, the group heads for the last stored target. Arriving
            // there returns it to state 0.
            const int e = rqz_v1_runtime_find_active_group(rt, g.thing);
            if (e < 0) return;
            const int tx = rt->active_groups[e].target_x, ty = rt->active_groups[e].target_y;
            if (tx == g.x && ty == g.y) {
                g.rec[14] = (uint8_t)(g.rec[14] & 0xF0);
                rqz_v1_runtime_set_active_group_direction_group(
                    rt, g.thing, g.rec, g.map, g.x, g.y, g.rec[15] & 3, count, partner_rule(g.rec));
                return;
            }
            if (!approach_step(rt, g, tx, ty, &alive)) return;
        }
    } else if (state == 1) {
        // State 1 retreats along the shared line: at (4,5) with the party at (4,8) it steps to
        // (4,4). Sharing neither row nor column gives direction 0.
        const int dir = g.x == px ? (g.y < py ? 0 : 2) : g.y == py ? (g.x < px ? 3 : 1) : 0;
        const int nx = g.x + kEast[dir], ny = g.y + kSouth[dir];
        if (!rqz_v1_runtime_group_destination_is_blocked(rt->own_dungeon, g.map, nx, ny) &&
            !taken(rt, g.map, nx, ny))
            alive = step_onto(rt, g, dir, nx, ny, true);
    } else if (!calm) {
        return;
    } else if (rt->random_enabled && (draw(rt) & 1)) {
        // A calm group wanders on half of its events and otherwise just waits for the next one.
        const int first = (int)(draw(rt) & 3);
        const int e = rqz_v1_runtime_find_active_group(rt, g.thing);
        for (int k = 0; k < 4; ++k) {
            const int dir = (first + k) & 3;
            const int nx = g.x + kEast[dir], ny = g.y + kSouth[dir];
            if (e >= 0 && rt->active_groups[e].previous_x == nx &&
                rt->active_groups[e].previous_y == ny && (draw(rt) & 3) != 0)
                continue;
            if (rqz_v1_runtime_f0202_destination_is_blocked(rt->own_dungeon, g.map, nx, ny,
                                                            attributes(g.rec)) ||
                taken(rt, g.map, nx, ny))
                continue;
            alive = step_onto(rt, g, dir, nx, ny, true);
            break;
        }
    }
    if (!alive) return;
    const int ticks = rqz_v1_creature_movement_ticks(g.rec[4]);
    // g.x and g.y already name the square after a step, which is where the next event must look
    // for the group.
    rqz_v1_runtime_schedule_c37_group_event(rt, g.map, g.x, g.y, g.rec[4], ticks < 1 ? 1 : ticks);
}

}  // namespace

void rqz_v1_runtime_apply_group_event(RqzV1Runtime *runtime, const RqzV1DispatchRecord *r) {
    // Events off the party's map are dropped. The helpers rely on this: they compare bare
    // coordinates with the party's, and the view test reads the party's map.
    if (!runtime || !r || !runtime->own_dungeon || runtime->champion_count < 1 ||
        r->map != runtime->party_map)
        return;
    Group g{};
    g.map = (int)r->map;
    g.x = (int)r->x;
    g.y = (int)r->y;
    g.thing = rqz_v1_f0217_find_group_thing_pc34_compat(runtime->own_dungeon, g.map, g.x, g.y);
    int size = 0;
    g.rec = g.thing <= 0xFFFD ? rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, g.thing,
                                                               nullptr, nullptr, &size)
                              : nullptr;
    // Byte 15 is the highest one used here, hence the 16-byte minimum.
    if (!g.rec || size < 16) return;
    switch (r->type) {
    case 29: {
        const int state = g.rec[14] & 15;
        if (state != 5 && state != 6) flee(runtime, g);
        break;
    }
    case 30: disturbed(runtime, g); break;
    case 31: party_adjacent(runtime, g); break;
    case 37: rethink(runtime, g); break;
    default: break;
    }
}

void rqz_v1_runtime_set_active_group_direction_creature(RqzV1Runtime *runtime, uint16_t group,
                                                        uint8_t *record, int map, int x, int y,
                                                        int direction, int creature,
                                                        uint64_t count_and_flag) {
    // The low 32 bits carry the group size and bit 32 the pair flag, so a paired group of four
    // arrives as 0x100000004.
    const int count = (int)(count_and_flag & 0xFFFFFFFFu);
    const bool paired = (count_and_flag >> 32) & 1;
    if (!runtime || !record || creature < 0 || creature > 3 || creature >= count) return;
    // The note holds the last group that turned as a pair and its tick, so a repeated paired call
    // for it in that tick does nothing. Checking before the writes keeps record and facings in
    // step.
    if (paired && runtime->turn_note_set && runtime->turn_note_tick == runtime->game_tick &&
        runtime->turn_note_group == group)
        return;
    const int e = entry_of(runtime, group, record, map, x, y);
    if (e < 0) return;
    RqzV1ActiveGroup &a = runtime->active_groups[e];
    record[15] = (uint8_t)((record[15] & ~3) | (direction & 3));
    const int present = (a.directions >> (2 * creature)) & 3;
    int now = direction & 3;
    // An about-turn becomes a quarter turn to a random side: facing 0 and asked for 2, the
    // creature ends at 3 or 1. The record byte still takes the requested direction.
    if (((present + 2) & 3) == now) {
        uint32_t rng = runtime->game_tick ^ runtime->seed_word ^
                       ((uint32_t)group * 128u | (uint32_t)creature * 131072u) ^ 0xF0205u;
        now = (now + ((F0732_COMBAT_RngRandom_Compat(&rng, 65536) & 1) ? 1 : 3)) & 3;
    }
    a.directions = (uint16_t)((a.directions & ~(3 << (2 * creature))) | (now << (2 * creature)));
    if (paired) {
        const int partner = creature ^ 1;
        a.directions = (uint16_t)((a.directions & ~(3 << (2 * partner))) | (now << (2 * partner)));
        runtime->turn_note_set = 1;
        runtime->turn_note_tick = runtime->game_tick;
        runtime->turn_note_group = group;
    }
}

void rqz_v1_runtime_set_active_group_direction_group(RqzV1Runtime *runtime, uint16_t group,
                                                     uint8_t *record, int map, int x, int y,
                                                     int direction, int count, int partner_rule) {
    if (!runtime || !record || count < 1) return;
    // Seeding from tick, group and direction leaves random_state alone and makes the coin flips
    // repeat for equal inputs.
    uint32_t rng = ((uint32_t)group * 32u) ^ ((uint32_t)direction * 524288u) ^ runtime->seed_word ^
                   0xF0206u ^ runtime->game_tick;
    // With pairing the loop starts one lower: for two creatures n is just 0, and creature 1
    // follows as its partner. Creature 0 is always asked to turn, the others on one flip in two.
    const int d = partner_rule == 1 && count != 1 ? 1 : 0;
    for (int n = count - 1 - d; n >= 0; --n) {
        if (n == 0 || F0732_COMBAT_RngRandom_Compat(&rng, 2) == 1)
            rqz_v1_runtime_set_active_group_direction_creature(
                runtime, group, record, map, x, y, direction, n,
                (uint64_t)(uint32_t)count | ((uint64_t)d << 32));
    }
}

void rqz_v1_runtime_set_active_group_direction_all(RqzV1Runtime *runtime, uint16_t group,
                                                   uint8_t *record, int map, int x, int y,
                                                   int direction) {
    if (!runtime || !record) return;
    record[15] = (uint8_t)((record[15] & ~3) | (direction & 3));
    const int e = entry_of(runtime, group, record, map, x, y);
    // 85 is binary 01010101, so the product copies the direction into four two-bit fields: 2 gives
    // 10101010. Here about-turns happen at once.
    if (e >= 0) runtime->active_groups[e].directions = (uint16_t)((direction & 3) * 85);
}

void rqz_v1_runtime_set_active_group_target(RqzV1Runtime *runtime, uint16_t group, int map, int x,
                                            int y, int target_x, int target_y) {
    if (!runtime || ((group >> 10) & 15) != 4 || target_x < 0 || target_y < 0) return;
    int size = 0;
    const uint8_t *rec =
        rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, group, nullptr, nullptr, &size);
    if (!rec || size < 16) return;
    const int e = entry_of(runtime, group, rec, map, x, y);
    if (e < 0) return;
    runtime->active_groups[e].target_x = target_x;
    runtime->active_groups[e].target_y = target_y;
}

void rqz_v1_runtime_turn_active_group_toward_attack(RqzV1Runtime *runtime, uint16_t group,
                                                    uint8_t *record, int map, int x, int y,
                                                    int direction, int count, int partner_rule) {
    if (!runtime || !record) return;
    rqz_v1_runtime_sync_active_group_state_from_record(runtime, group, record, map, x, y, 0, 0);
    const int e = rqz_v1_runtime_find_active_group(runtime, group);
    if (e < 0) return;
    uint32_t rng = runtime->game_tick ^ runtime->seed_word ^
                   ((uint32_t)direction * 2097152u | (uint32_t)group * 8u) ^ 0xF0209u;
    for (int n = count - 1; n >= 0; --n) {
        // Creatures already facing the right way are skipped. Creature 0 turns for certain and
        // alone, the others on a coin flip, so a group may need several calls to face its target.
        if (((runtime->active_groups[e].directions >> (2 * n)) & 3) == (direction & 3)) continue;
        if (n == 0) {
            rqz_v1_runtime_set_active_group_direction_creature(runtime, group, record, map, x, y,
                                                               direction, 0, (uint32_t)count);
        } else if (F0732_COMBAT_RngRandom_Compat(&rng, 2) == 0) {
            rqz_v1_runtime_set_active_group_direction_creature(
                runtime, group, record, map, x, y, direction, n,
                (uint64_t)(uint32_t)count | ((uint64_t)(partner_rule == 1) << 32));
        }
    }
}

int rqz_v1_runtime_f0202_destination_is_blocked(const RqzV1Dungeon *dungeon, int map, int x,
                                                int y, int attributes) {
    const int raw = rqz_v1_dungeon_get_raw_square(dungeon, map, x, y);
    const int kind = rqz_v1_dungeon_get_square_type(dungeon, map, x, y);
    if (raw < 0 || kind < 0) return 1;
    if (kind == 0 || kind == 3) return 1;
    if (kind == 2 && (raw & 8) && !(attributes & 0x20)) return 1;
    // Kind 6 passes only with bit 0 or bit 2 set: low bits 4 are let through, 2 are not.
    if (kind == 6 && !(raw & 5)) return 1;
    if ((attributes & 0x2000) && (raw & 0x10)) {
        // Such a creature keeps out of a fluxcage (an explosion of kind 50).
        const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
        uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
        // Each record's first two bytes hold the next thing. The 127-step cap ends the walk even
        // if the links form a loop.
        for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
            int size = 0;
            const uint8_t *r =
                rqz_v1_dungeon_get_thing_record(dungeon, t, nullptr, nullptr, &size);
            if (!r || size < 2) break;
            if (((t >> 10) & 15) == 15 && size >= 3 && r[2] == 0x32) return 1;
            t = gk_le16(r);
        }
    }
    if (kind == 4) {
        const int state = raw & 7;
        // State 5 skips the general check at the end, but not the fluxcage test above. States 0
        // and 1, or attribute 0x40, go on to that check.
        if (state == 5) return 0;
        // A door higher than a creature's reach (1) stops it unless it
        // passes doors.
        if (!(attributes & 0x40) && state > 1) return 1;
    }
    return rqz_v1_runtime_group_destination_is_blocked(dungeon, map, x, y);
}

int rqz_v1_runtime_creature_is_allowed_on_map(const RqzV1Dungeon *dungeon, int creature_type,
                                              int map) {
    if (!dungeon || !dungeon->data || dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES || map < 0 ||
        map >= dungeon->map_count)
        return 0;
    // The allowed types follow the map's squares, one byte per square: a 32 by 32 map has its list
    // 1024 bytes after square_offset.
    const int64_t at = (int64_t)dungeon->square_offset[map] +
                       (int64_t)dungeon->width[map] * dungeon->height[map];
    for (int i = 0; i < dungeon->creature_type_count[map]; ++i)
        if (at + i >= 0 && at + i < dungeon->data_size && dungeon->data[at + i] == creature_type)
            return 1;
    return 0;
}

int rqz_v1_runtime_f0199_square_blocks_view(int x, int y, void *context) {
    const RqzV1Runtime *rt = static_cast<const RqzV1Runtime *>(context);
    if (!rt || !rt->own_dungeon) return 1;
    const int map = (int)rt->party_map;
    const int raw = rqz_v1_dungeon_get_raw_square(rt->own_dungeon, map, x, y);
    const int kind = rqz_v1_dungeon_get_square_type(rt->own_dungeon, map, x, y);
    if (raw < 0 || kind < 0) return 1;
    // The square's low bits go in both whole and split: raw 5 gives 5, then 1 for bit 2 and 1 for
    // bit 0.
    Tk1V1GroupSquareDescription s{kind, raw & 7, 0, (raw >> 2) & 1, raw & 1};
    return F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(&s);
}

// Bits 5 and 6 of behaviour give the highest creature index: 0x46 holds 2, so events 40, 39 and 38
// are added. The result counts the additions that did not return a negative value.
int rqz_v1_runtime_schedule_c38_attack_events(RqzV1Runtime *runtime, int map, int x, int y,
                                              int creature_type, int behaviour) {
    if (!runtime) return 0;
    // Every creature strikes at the next tick, the last one's event first;
    // each then re-arms itself after its type's attack ticks, so a group's
    // creatures keep striking together, one blow a tick each at most.
    int added = 0;
    for (int n = (behaviour >> 5) & 3; n >= 0; --n)
        added += rqz_v1_runtime_add_timeline_event(runtime, 38 + n, map, runtime->game_tick + 1, x, y,
                                                   rqz_v1_group_event_priority(creature_type), 0, 0) >= 0;
    return added;
}
