/*
 * Moves and turns the party and carries out what the squares then do to it. A step pays stamina,
 * passes a block test and changes the position; the destination chain then follows pits and
 * teleporters until the party comes to rest, and the floor sensor pass handles the square left and
 * the square reached. The position is held in the runtime and, for an active party, in the party
 * record too, so both must change together. A level change removes the active groups before the
 * move and adds them again after it.
 */
#include "rqz/runtime/rqz_v1_movement.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Bounds a walk along a square's list of things, so that a list whose links form a loop still
// ends.
constexpr int kWalkLimit = 127;
constexpr int kChainLimit = 100;
// Offsets by direction, with 0 towards smaller y. Adding 1 and masking with 3 gives the direction
// to the right, which the sideways steps rely on.
const int kDx[4] = {0, 1, 0, -1};
const int kDy[4] = {-1, 0, 1, 0};

// Bits 10 to 13 of a thing reference hold the type and bits 14 and 15 the cell: 0x4C05 is type 3
// in cell 1.
int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

// The runtime's own dungeon goes before the shared current one. The result can be null, so callers
// test it.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *rt) {
    return rt->own_dungeon ? rt->own_dungeon : rqz_v1_dungeon_get_current();
}

// Falls back from the party's map to the current level, and then to map 0, when a number does not
// fit the dungeon.
int current_map(const RqzV1Runtime *rt) {
    const RqzV1Dungeon *d = dungeon_of(rt);
    if (d && (int)rt->party_map < d->map_count) return (int)rt->party_map;
    const int m = rqz_v1_dungeon_get_current_level();
    return d && m >= 0 && m < d->map_count ? m : 0;
}

// Turns a negative answer into the end mark, so a walk needs just the one test against 0xFFFD.
uint16_t first_thing(const RqzV1Dungeon *d, int map, int x, int y) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    return head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
}

// Type 4 is a group; the walk goes on past things of other types until it meets one.
bool has_group(const RqzV1Dungeon *d, int map, int x, int y) {
    uint16_t t = first_thing(d, map, x, y);
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        if (thing_type(t) == 4) return true;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    return false;
}

// Sets the copies of the position together, including the dungeon module's current level. A level
// change must have removed the old level's active groups before this call, and reload_groups must
// follow it.
void place_party(RqzV1Runtime *rt, int map, int x, int y) {
    rt->party_map = rt->party_level = (uint32_t)map;
    rt->party_x = (uint32_t)x;
    rt->party_y = (uint32_t)y;
    if (rt->party_active) {
        rt->party.map_x = x;
        rt->party.map_y = y;
    }
    rqz_v1_dungeon_set_current_level(map);
}

// A failed reload is reported through the dispatch and the move stands, since the party is already
// on its new square.
void reload_groups(RqzV1Runtime *rt, RqzV1InputDispatch *dispatch) {
    if (rqz_v1_runtime_f0195_group_add_all_active_groups(rt) < 0 && dispatch) {
        dispatch->groups_reload_failed = 1;
    }
}

// Turn champions' cells and directions by d without touching the party's
// own facing.
void turn_champions(RqzV1Runtime *rt, int d) {
    // The record has four champion slots, so a larger count is cut to four before it is used as a
    // loop bound.
    const int count = rt->party.champion_count < 4 ? rt->party.champion_count : 4;
    for (int k = 0; k < count; ++k) {
        RqzV1Champion &ch = rt->party.champions[k];
        ch.cell = (uint8_t)((ch.cell + d) & 3);
        ch.direction = (uint8_t)((ch.direction + d) & 3);
    }
}

// The first word of a thing's record is the reference to the next thing on the square.
uint16_t link_of(const RqzV1Dungeon *d, uint16_t thing) {
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    return r ? gk_le16(r) : (uint16_t)RQZ_THING_NONE;
}

bool set_link(const RqzV1Dungeon *d, uint16_t thing, uint16_t link) {
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    if (!r) return false;
    gk_put_le16(r, link);
    return true;
}

// A negative cell accepts a sensor in any of the four cells.
bool sensor_matches(uint16_t thing, int cell) {
    return thing_type(thing) == 3 && (cell < 0 || (thing >> 14) == cell);
}

// A room's text on arrival, decoded by the dungeon text decoder over the
// dungeon's own text words, then staged (or the message slot cleared).
void stage_room_text(RqzV1Runtime *rt, const RqzV1Dungeon *d, uint16_t thing,
                     const uint8_t *record) {
    const uint16_t word = gk_le16(record + 2);
    const int64_t start = d->text_offset, words = d->text_word_count;
    // Bit 0 must be set for the text to show, and the bits from 3 up are its start, counted in
    // words. That start must lie inside the text words, and the text words inside the dungeon
    // data; otherwise a null message is staged.
    if (!(word & 1) || words <= 0 || (word >> 3) >= words || start < 0 ||
        start + 2 * words > d->data_size) {
        rqz_v1_runtime_stage_openroom_text_message(rt, thing, nullptr);
        return;
    }
    // The words' buffer is kept from one arrival to the next: a step onto a
    // text square belongs to the tick, which takes nothing from the heap.
    thread_local std::vector<uint16_t> text;
    text.resize((size_t)words);
    for (int64_t i = 0; i < words; ++i) text[(size_t)i] = gk_le16(d->data + start + 2 * i);
    // The decoder expects a table of things, so a table with one text entry is built on the stack
    // and decoded as entry 0. It borrows the word buffer filled above.
    Tk1ThingTextString ts{};
    ts.link = gk_le16(record);
    ts.visible = 1;
    ts.text_offset = (uint16_t)(word >> 3);
    Tk1DungeonThings things{};
    things.text_strings = &ts;
    things.text_string_count = 1;
    things.text_words = text.data();
    things.text_word_count = (int32_t)words;
    char message[200];
    // The limit of 193 stays below the buffer's 200 bytes. A decode that yields nothing stages an
    // empty string.
    if (F0508_DUNGEON_DecodeTextStringThing_Compat(&things, 0, TK1_TEXT_SCROLL, message, 193) < 1)
        message[0] = 0;
    rqz_v1_runtime_stage_openroom_text_message(rt, thing, message);
}

}  // namespace

// Moves the first matching sensor of a square behind the last matching one, so that the next in
// line comes first: A, B, C becomes B, C, A. A negative cell matches all sensors. Returns 0 when
// nothing was moved, as with fewer than two matches.
int rqz_v1_runtime_rotate_wall_cell_sensors(RqzV1Dungeon *dungeon, int map, int x, int y,
                                            int cell) {
    if (!dungeon || map < 0 || map >= dungeon->map_count) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(dungeon, map, x, y);
    if (head < 0) return 0;
    uint16_t prev = RQZ_THING_NONE, s1 = (uint16_t)head;
    int steps = 0;
    // On leaving this loop, prev is the thing just before the first match, or still the initial
    // mark when the match heads the list.
    while (s1 <= 0xFFFD && !sensor_matches(s1, cell) && steps++ < 128) {
        prev = s1;
        s1 = link_of(dungeon, s1);
    }
    if (s1 > 0xFFFD || !sensor_matches(s1, cell)) return 0;
    uint16_t s2 = link_of(dungeon, s1);
    // A second match is required, since a lone sensor has nothing to change places with.
    for (steps = 0; s2 <= 0xFFFD && !sensor_matches(s2, cell) && steps < 128; ++steps)
        s2 = link_of(dungeon, s2);
    if (s2 > 0xFFFD || !sensor_matches(s2, cell)) return 0;
    uint16_t last = s2, t = link_of(dungeon, s2);
    // The search for the last match stays within the unbroken run of sensors after the second one
    // and stops at the first thing of another type.
    for (steps = 0; t <= 0xFFFD && thing_type(t) == 3 && steps < 127; ++steps) {
        if (sensor_matches(t, cell)) last = t;
        t = link_of(dungeon, t);
    }
    const uint16_t after_s1 = link_of(dungeon, s1);
    if (prev == RQZ_THING_NONE) {
        // The head lives in the first-thing table of the square.
        const int saved = rqz_v1_dungeon_get_current_level();
        // The slot lookup takes no map argument, so the wanted map is made current for the call
        // and the former level is put back right after it.
        rqz_v1_dungeon_set_current_level(map);
        const int slot = rqz_dungeon_square_list_slot(dungeon, x, y, 1);
        rqz_v1_dungeon_set_current_level(saved);
        // Table entries take two bytes each. The slot and its end are checked against the table
        // and the data before the write, and a failure here returns with the list unchanged.
        const int64_t at = (int64_t)dungeon->first_thing_offset + 2 * (int64_t)slot;
        if (slot < 0 || slot >= dungeon->first_thing_count || at + 2 > dungeon->data_size) return 0;
        gk_put_le16(dungeon->data + at, after_s1);
    } else {
        set_link(dungeon, prev, after_s1);
    }
    // The moved sensor must take over the follower of the last one before the last one is pointed
    // at it. In the other order it would link to itself and the list would loop.
    set_link(dungeon, s1, link_of(dungeon, last));
    set_link(dungeon, last, s1);
    return 1;
}

// With single set, the active champion gets the full 300. Otherwise 300 is divided by the party's
// size and given to those with health left; the share of a champion without health is not passed
// on. A party of four gives 75 each, and 75 / 8 = 9 temporary points.
void rqz_v1_runtime_add_party_steal_skill_experience(RqzV1Runtime *runtime, int single) {
    if (!runtime || !runtime->party_active || runtime->party.champion_count < 1) return;
    const int count = runtime->party.champion_count < 4 ? runtime->party.champion_count : 4;
    auto give = [](RqzV1Champion &ch, int amount, int temporary) {
        // Entry 8 is one of the four that add up to entry 1 when a champion joins from a mirror,
        // so both grow by the same amount.
        ch.experience[8] += (uint32_t)amount;
        ch.experience[1] += (uint32_t)amount;
        // Stopping at 31999 leaves room for the largest addition: 31999 + 37 still fits in 16
        // bits.
        if (ch.temporary_experience[8] <= 31999)
            ch.temporary_experience[8] = (int16_t)(ch.temporary_experience[8] + temporary);
    };
    if (single) {
        const int leader = runtime->active_champion;
        // With no active champion, or an index beyond the party, nobody gains anything.
        if (leader >= 0 && leader < count) give(runtime->party.champions[leader], 300, 37);
        return;
    }
    const int f = 300 / count;
    for (int k = 0; k < count; ++k) {
        if (runtime->party.champions[k].health != 0) give(runtime->party.champions[k], f, f / 8);
    }
}

// Turns the whole party to an absolute direction. The champions turn by the difference so that
// their formation keeps its shape: from 3 to 0 the difference is (0 - 3) & 3 = 1. Facing that way
// already counts as success, and nothing is written.
int rqz_v1_runtime_rotate_party(RqzV1Runtime *runtime, int direction) {
    if (!runtime || direction < 0 || direction > 3) return -1;
    const int old = (int)(runtime->party_direction & 3);
    if (old == direction) return 0;
    turn_champions(runtime, (direction - old) & 3);
    runtime->party_direction = (uint32_t)direction;
    runtime->party.facing = direction;
    return 0;
}

// A negative number leaves the party without a leader. Naming the present leader again succeeds at
// once, before the checks on slot and health. The runtime and the party record each hold the
// leader, and both are updated.
int rqz_v1_runtime_set_leader(RqzV1Runtime *runtime, int champion) {
    if (!runtime || !runtime->party_active) return -1;
    if (runtime->active_champion == champion) return 0;
    if (champion < 0) {
        runtime->active_champion = -1;
        runtime->party.leader = -1;
        return 0;
    }
    if (champion > 3 || champion >= runtime->party.champion_count) return -1;
    RqzV1Champion &ch = runtime->party.champions[champion];
    if (rqz_v1_champion_is_dead(&ch) || ch.health <= 0) return -1;
    runtime->active_champion = champion;
    runtime->party.leader = champion;
    // The new leader is turned to look the way the party faces, whatever way that champion looked
    // before.
    ch.direction = (uint8_t)(runtime->party_direction & 3);
    return 0;
}

// Changes position and facing, and nothing else: making the target map current and exchanging the
// active groups is left to the caller, as the destination chain does around this call.
int rqz_v1_teleporter_rotation_apply_party_pc34_compat(RqzV1Runtime *runtime,
                                                       const RqzV1TeleporterInput *teleporter,
                                                       RqzV1TeleporterPartyReceipt *receipt) {
    if (!runtime || !teleporter) return -1;
    RqzV1TeleporterPartyReceipt r{};
    r.old_x = (int32_t)runtime->party_x;
    r.old_y = (int32_t)runtime->party_y;
    r.old_map = (int32_t)runtime->party_map;
    r.old_direction = (int32_t)(runtime->party_direction & 3);
    runtime->party_x = (uint32_t)teleporter->x;
    runtime->party_y = (uint32_t)teleporter->y;
    runtime->party_map = runtime->party_level = (uint32_t)teleporter->map;
    if (runtime->party_active) {
        runtime->party.map_x = teleporter->x;
        runtime->party.map_y = teleporter->y;
    }
    // An absolute rotation is the new facing itself; a relative one is added to the old. Facing 3
    // with a relative rotation of 2 ends at 1.
    const int facing = (teleporter->rotation + (teleporter->absolute ? 0 : r.old_direction)) & 3;
    // Goes through the party turn so that the champions' cells and directions follow the new
    // facing.
    if (rqz_v1_runtime_rotate_party(runtime, facing) != 0) return -1;
    r.new_x = teleporter->x;
    r.new_y = teleporter->y;
    r.new_map = teleporter->map;
    r.new_direction = facing;
    r.absolute = teleporter->absolute ? 1 : 0;
    r.extra = teleporter->extra ? 1 : 0;
    // Compares with the values saved at the start, so a teleporter that leads to its own square
    // without a turn reports no change.
    r.changed = r.new_x != r.old_x || r.new_y != r.old_y || r.new_map != r.old_map ||
                facing != r.old_direction;
    if (receipt) *receipt = r;
    return 0;
}

// Answers 1 for blocked. A missing dungeon or a square that cannot be read counts as blocked too,
// so the party cannot leave the map this way.
int rqz_v1_runtime_party_destination_is_blocked(RqzV1Runtime *runtime, int x, int y) {
    const RqzV1Dungeon *d = runtime ? dungeon_of(runtime) : nullptr;
    if (!d || d->map_count < 1) return 1;
    const int map = current_map(runtime);
    const int value = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if (value < 0) return 1;
    const int element = rqz_v1_dungeon_get_square_type(d, map, x, y);
    if (element == 0) return 1;
    // Element 6 lets the party through when bit 0 or bit 2 of the square value is set: 4 passes
    // and 2 blocks.
    if (element == 6 && !(value & 5)) return 1;
    if (element == 4) {
        // The low three bits are the state of element 4; states 0, 1 and 5 let the party through.
        const int state = value & 7;
        if (state != 0 && state != 1 && state != 5) return 1;
    }
    return has_group(d, map, x, y) ? 1 : 0;
}

// The same test in the shape of a callback for the movement step; the user pointer is ignored.
int rqz_v1_runtime_party_destination_is_blocked_test(RqzV1Runtime *runtime, int x, int y, void *) {
    return rqz_v1_runtime_party_destination_is_blocked(runtime, x, y);
}

// Performs one step for commands 3 to 6. A result of 1 covers a blocked step as well as a
// completed one, so callers must read blocked and applied. Other commands give 0 with unsupported
// set, and a null runtime gives -1.
int rqz_v1_movement_command_step_runtime_apply_pc34_compat(RqzV1Runtime *runtime, int command,
                                                           RqzV1BlockedTest blocked, void *user,
                                                           RqzV1MovementStep *step) {
    if (!runtime) return -1;
    RqzV1MovementStep s{};
    s.command = command;
    // Start, end and destination begin as the same square, so a step that is refused reports an
    // end equal to its start.
    s.from_x = s.to_x = s.destination_x = (int32_t)runtime->party_x;
    s.from_y = s.to_y = s.destination_y = (int32_t)runtime->party_y;
    s.from_facing = s.to_facing = (int32_t)(runtime->party_direction & 3);
    if (command < 3 || command > 6) {
        s.unsupported = 1;
        if (step) *step = s;
        return 0;
    }
    s.step_requested = s.attempted = 1;
    // Stamina is paid before the destination is tested, so walking against an obstacle costs as
    // much as moving.
    if (runtime->party_active && runtime->party.champion_count >= 1) {
        const int count = runtime->party.champion_count < 4 ? runtime->party.champion_count : 4;
        for (int k = 0; k < count; ++k) {
            RqzV1Champion &ch = runtime->party.champions[k];
            const int max_load = rqz_v1_runtime_champion_maximum_load_pc34_compat(runtime, k);
            // The cost is 1 plus three times the share of the maximum load carried, rounded down:
            // load 100 of 300 costs 2, load 50 costs 1. The lower bound of 1 on the divisor
            // prevents a division by zero.
            const int cost = 1 + 3 * ch.load / (max_load > 1 ? max_load : 1);
            s.stamina_cost[k] = cost;
            if (ch.stamina - cost > 0) {
                const int v = ch.stamina - cost;
                ch.stamina = (int16_t)(v < ch.max_stamina ? v : ch.max_stamina);
            } else {
                // Missing stamina turns into damage at half its amount, rounded down: a cost of 4
                // with 1 left falls short by 3 and hurts for 1. A shortfall of 0 or 1 does no
                // harm.
                const int shortfall = cost - ch.stamina;
                ch.stamina = 0;
                if (shortfall >= 2) {
                    // Damage is added to what is already pending for this champion and held at
                    // 65535, so that it cannot wrap in its 16 bits. Health is not touched here.
                    const int total = runtime->pending_damage[k] + shortfall / 2;
                    runtime->pending_damage[k] = (uint16_t)(total > 65535 ? 65535 : total);
                    s.exhaustion_damage[k] = shortfall / 2;
                }
            }
            ch.status |= 0x0300;
        }
        s.champions_processed = count;
    }
    // Commands 3 to 6 mean forward, right, back and left relative to the party's facing.
    static const int kForward[4] = {1, 0, -1, 0}, kRight[4] = {0, 1, 0, -1};
    const int f = kForward[command - 3], r = kRight[command - 3], facing = s.from_facing;
    // Facing 1 with command 4 has no forward part and steps along direction 2, so y grows by 1 and
    // x stays. The facing itself does not change.
    s.destination_x = s.from_x + f * kDx[facing] + r * kDx[(facing + 1) & 3];
    s.destination_y = s.from_y + f * kDy[facing] + r * kDy[(facing + 1) & 3];
    // Without a test function the step goes ahead to whatever square lies there, so a caller that
    // wants obstacles respected must pass one.
    if (blocked) {
        s.destination_test_called = 1;
        if (blocked(runtime, s.destination_x, s.destination_y, user)) {
            s.blocked = 1;
            if (step) *step = s;
            return 1;
        }
    }
    runtime->party_x = (uint32_t)s.destination_x;
    runtime->party_y = (uint32_t)s.destination_y;
    s.applied = 1;
    s.movement_cooldown = rqz_v1_runtime_party_movement_ticks_pc34_compat(runtime);
    if (runtime->party_active) {
        runtime->party.map_x = s.destination_x;
        runtime->party.map_y = s.destination_y;
        runtime->party.facing = facing;
    }
    s.to_x = s.destination_x;
    s.to_y = s.destination_y;
    s.changed = s.to_x != s.from_x || s.to_y != s.from_y;
    if (step) *step = s;
    return 1;
}

// Follows pits and teleporters from the party's square until it stands on one that does not move
// it on, adding up the results in the dispatch. It does nothing unless the dispatch says a step
// was applied.
void rqz_v1_runtime_apply_destination_chain(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch) {
    if (!runtime || !dispatch || !dispatch->applied) return;
    const RqzV1Dungeon *d = dungeon_of(runtime);
    if (!d) return;
    for (int steps = 0;; ++steps) {
        // Teleporters can point at each other, so the number of moves is bounded; the party then
        // stays where the last one left it.
        if (steps >= kChainLimit) {
            dispatch->chain_limit_reached = 1;
            return;
        }
        // Read again on each pass, because the pass before has moved the party.
        const int map = (int)runtime->party_map, x = (int)runtime->party_x,
                  y = (int)runtime->party_y;
        const int value = rqz_v1_dungeon_get_raw_square(d, map, x, y);
        if (value < 0) return;
        const int element = rqz_v1_dungeon_get_square_type(d, map, x, y);
        if (element == 2) {
            int nx = x, ny = y;
            // A pit drops the party when bit 3 of the square is set and bit 0 is clear: 8 falls, 9
            // does not. The call looks one level down and may change nx and ny to the position
            // there.
            const int below =
                (value & 8) && !(value & 1)
                    ? rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, map, 1, &nx, &ny)
                    : -1;
            // The groups are removed once a level below has been found, thanks to the order of the
            // two tests. If either fails, the party stays on the pit's square.
            if (below < 0 || rqz_v1_runtime_f0194_remove_all_active_groups_pc34(runtime) < 0) {
                if (!dispatch->pit_open_bit) dispatch->pit_open_bit = (value >> 3) & 1;
                return;
            }
            place_party(runtime, below, nx, ny);
            reload_groups(runtime, dispatch);
            RqzV1FallRecord fall{};
            // Damage comes after the party and the groups are in place on the lower level, and is
            // given that level's map and position.
            rqz_v1_runtime_apply_party_fall_damage(runtime, &fall, below, nx, ny);
            // The open bit describes the first pit of a chain, while the count of falls, the
            // damage and the wounds gather over all of them.
            if (!dispatch->fell) dispatch->pit_open_bit = (value >> 3) & 1;
            dispatch->fell = 1;
            ++dispatch->falls;
            dispatch->champions_hurt_by_falls += fall.champions_hurt;
            dispatch->total_fall_damage += fall.total_damage;
            dispatch->fall_wounds |= fall.wounds;
            ++dispatch->chain_steps;
            dispatch->map_after = (int32_t)runtime->party_map;
            continue;
        }
        if (element == 5) {
            const uint16_t t = first_thing(d, map, x, y);
            int size = 0;
            // A teleporter works when bit 3 of its square is set and the first thing on the square
            // is its record, type 1. Otherwise rec stays null and the chain ends below.
            const uint8_t *rec =
                (value & 8) && t <= 0xFFFD && thing_type(t) == 1
                    ? rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size)
                    : nullptr;
            const uint16_t w = rec && size >= 6 ? gk_le16(rec + 2) : 0;
            const int target_map = rec && size >= 6 ? rec[5] : -1;
            // Bit 14 must be set for the party to be taken. The target map is checked before the
            // groups are removed, so a bad target leaves them active.
            if (!rec || size < 6 || !(w & 0x4000) || target_map >= d->map_count ||
                rqz_v1_runtime_f0194_remove_all_active_groups_pc34(runtime) < 0) {
                if (!dispatch->teleporter_open_bit)
                    dispatch->teleporter_open_bit = (value >> 3) & 1;
                return;
            }
            // Word layout from the low end: five bits x, five bits y, two bits rotation, then the
            // absolute flag. 0x5C83 sends the party to x 3, y 4 with absolute facing 3.
            const RqzV1TeleporterInput in{w & 31,        (w >> 5) & 31, target_map,
                                          (w >> 10) & 3, (w >> 12) & 1, 0};
            if (rqz_v1_teleporter_rotation_apply_party_pc34_compat(runtime, &in, nullptr) != 0)
                return;
            // The call above changed coordinates and facing but not the current level, which must
            // be right before the groups are added again.
            rqz_v1_dungeon_set_current_level(target_map);
            reload_groups(runtime, dispatch);
            const int audible = (w >> 15) & 1;
            if (audible) rqz_v1_runtime_request_source_sound(runtime, 14, in.x, in.y, 1);
            // The details in the dispatch stay those of the first teleporter in a chain; later
            // ones just raise the counts.
            if (!dispatch->teleported) {
                dispatch->teleporter_open_bit = (value >> 3) & 1;
                dispatch->teleporter_scope = (w >> 13) & 3;
                dispatch->teleporter_absolute = in.absolute;
                dispatch->teleporter_rotation = in.rotation;
                dispatch->teleporter_audible = audible;
                dispatch->target_x = in.x;
                dispatch->target_y = in.y;
                dispatch->target_map = in.map;
            }
            dispatch->teleported = 1;
            ++dispatch->teleports;
            ++dispatch->chain_steps;
            dispatch->map_after = (int32_t)runtime->party_map;
            // A teleporter that targets its own square would fire again on each pass, so the chain
            // ends after it has acted once.
            if (in.x == x && in.y == y && in.map == map) return;
            continue;
        }
        return;
    }
}

// Runs the destination chain for a party that stands on a square without having stepped there. The
// local dispatch is marked as applied because the chain returns at once without that, and its
// results are dropped.
void rqz_v1_runtime_apply_open_square_party_consequences(RqzV1Runtime *runtime) {
    if (!runtime || !runtime->party_active) return;
    RqzV1InputDispatch dispatch{};
    dispatch.attempted = dispatch.applied = 1;
    dispatch.destination_x = (int32_t)runtime->party_x;
    dispatch.destination_y = (int32_t)runtime->party_y;
    dispatch.map_before = dispatch.map_after = (int32_t)runtime->party_map;
    rqz_v1_runtime_apply_destination_chain(runtime, &dispatch);
}

// Takes the party from the stairs it stands on to the other level and turns it to the exit
// direction found there. Returns 1 when it moved; otherwise position and facing are unchanged. The
// dispatch may be null.
int rqz_v1_runtime_take_current_stairs(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch) {
    const RqzV1Dungeon *d = runtime ? dungeon_of(runtime) : nullptr;
    if (!d || !d->data || d->map_count < 1) return 0;
    int map = (int)runtime->party_map;
    if (map >= d->map_count) map = rqz_v1_dungeon_get_current_level();
    if (map < 0 || map >= d->map_count) return 0;
    const int x = (int)runtime->party_x, y = (int)runtime->party_y;
    if (rqz_v1_dungeon_get_square_type(d, map, x, y) != 3) return 0;
    const int value = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    // Bit 2 of the square value set means the stairs lead up, which is a level change of -1; clear
    // means down, by +1.
    const int up = (value >> 2) & 1;
    if (dispatch) {
        dispatch->destination_x = x;
        dispatch->destination_y = y;
        dispatch->destination_square_type = 3;
        dispatch->destination_square_value = value;
        dispatch->map_before = dispatch->map_after = map;
        dispatch->stairs_up = up;
    }
    int nx = x, ny = y;
    const int to =
        rqz_v1_dungeon_f0154_get_location_after_level_change_pc34(d, map, up ? -1 : 1, &nx, &ny);
    const int exit =
        to < 0 ? -1 : rqz_v1_dungeon_f0155_get_stairs_exit_direction_pc34(d, to, nx, ny);
    // Target and exit are both known before the groups are removed, so stairs that lead nowhere do
    // not disturb the level.
    if (to < 0 || exit < 0 || rqz_v1_runtime_f0194_remove_all_active_groups_pc34(runtime) < 0)
        return 0;
    place_party(runtime, to, nx, ny);
    // Goes through the party turn so that the champions' formation turns towards the exit as well.
    rqz_v1_runtime_rotate_party(runtime, exit & 3);
    reload_groups(runtime, dispatch);
    if (dispatch) {
        dispatch->map_after = to;
        dispatch->stairs_taken = 1;
    }
    return 1;
}

// Puts the party onto the pit square ahead and lets the destination chain carry out the fall.
// Returns -1 for missing input, 0 when the square is no pit or holds a group, and 1 otherwise. If
// the pit does not drop the party, it simply stands on that square.
int rqz_v1_runtime_perform_climb_down_action(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch) {
    if (dispatch) *dispatch = RqzV1InputDispatch{};
    if (!runtime || !runtime->party_active || !runtime->own_dungeon || !dispatch) return -1;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int facing = (int)(runtime->party_direction & 3), map = (int)runtime->party_map;
    const int x = (int)runtime->party_x + kDx[facing], y = (int)runtime->party_y + kDy[facing];
    dispatch->from_x = dispatch->to_x = (int32_t)runtime->party_x;
    dispatch->from_y = dispatch->to_y = (int32_t)runtime->party_y;
    dispatch->from_facing = dispatch->to_facing = facing;
    dispatch->map_before = dispatch->map_after = map;
    if (rqz_v1_dungeon_get_square_type(d, map, x, y) != 2 || has_group(d, map, x, y)) return 0;
    // Still on the old map: the level change, the group exchange and the fall damage belong to the
    // chain.
    place_party(runtime, map, x, y);
    dispatch->step_requested = dispatch->attempted = dispatch->applied = 1;
    dispatch->destination_x = x;
    dispatch->destination_y = y;
    dispatch->destination_square_type = 2;
    dispatch->destination_square_value = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    rqz_v1_runtime_apply_destination_chain(runtime, dispatch);
    if (dispatch->map_after != dispatch->map_before) {
        dispatch->level_changed = 1;
        dispatch->new_level = dispatch->map_after;
    }
    // Must follow the chain, since it compares the map before with the map after to decide whether
    // an arrival is handled.
    rqz_v1_runtime_apply_party_floor_sensor_consequences(runtime, dispatch);
    dispatch->to_x = (int32_t)runtime->party_x;
    dispatch->to_y = (int32_t)runtime->party_y;
    dispatch->to_facing = (int32_t)(runtime->party_direction & 3);
    dispatch->map_after = (int32_t)runtime->party_map;
    dispatch->runtime_changed = 1;
    return 1;
}

// Runs the sensors of one square for the party. With present 0 the party is leaving; present 1 and
// turning 0 is an arrival; both 1 is a turn on the spot. The list is walked twice: once to learn
// what lies on the square, and once to test and fire the sensors.
void rqz_v1_runtime_process_party_floor_sensors_at_level(RqzV1Runtime *runtime, int map, int x,
                                                         int y, int present, int turning,
                                                         RqzV1InputDispatch *dispatch) {
    const RqzV1Dungeon *d = runtime ? dungeon_of(runtime) : nullptr;
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0) return;
    uint16_t t = first_thing(d, map, x, y);
    if (t > 0xFFFD) return;
    bool objects = false, group = false;
    int texts = 0;
    // Conditions depend on the whole square, and the things they ask about can stand after the
    // sensor in the list, so this is gathered first.
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD; ++step) {
        const int type = thing_type(t);
        objects = objects || (type >= 5 && type <= 13);
        group = group || type == 4;
        texts += type == 2;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    const bool arrival = present && !turning;
    const bool on_stairs = rqz_v1_dungeon_get_square_type(d, map, x, y) == 3;
    int local_action = 0;
    t = first_thing(d, map, x, y);
    // Ends at the first thing of type 4 or above, and so counts on texts and sensors standing in
    // front of groups and objects.
    for (int step = 0; step < kWalkLimit && t <= 0xFFFD && thing_type(t) < 4; ++step) {
        int size = 0;
        uint8_t *s = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size);
        if (!s) break;
        // A text is staged on arrival and when it is the single text of the square, so that one
        // text does not replace another.
        if (thing_type(t) == 2 && size >= 4 && arrival && texts == 1 &&
            d->layout == RQZ_DUNGEON_LAYOUT_BYTES) {
            stage_room_text(runtime, d, t, s);
        }
        if (thing_type(t) == 3 && size >= 8) {
            // In the first word the low seven bits are the kind and the upper nine the data:
            // 0x0103 is kind 3 with data 2.
            const uint16_t w1 = gk_le16(s + 2), w2 = gk_le16(s + 4), w3 = gk_le16(s + 6);
            const int kind = w1 & 0x7F, data = w1 >> 7;
            bool c = false;
            switch (kind) {
            // Kind 1 wants a square free of objects and groups; kind 2 accepts objects and refuses
            // a group.
            case 1: c = arrival && !objects && !group; break;
            case 2: c = arrival && !group; break;
            case 3:
                // Data 0 answers to an arrival with at least one champion. Other data asks for a
                // facing one lower, so data 2 needs direction 1, and it is tested on a turn as
                // well.
                c = runtime->party.champion_count >= 1 &&
                    (data == 0 ? arrival
                               : present && (int)((runtime->party_direction + 1) & 3) == data);
                break;
            case 5: c = present && on_stairs; break;
            case 9:
                c = arrival && data <= 34 && runtime->timeline.tick == runtime->game_tick;
                break;
            case 8:
                c = present && rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(runtime, data);
                break;
            default: break;
            }
            // Kind 0 is a sensor that has been switched off, so its other words are not read as
            // orders.
            if (kind != 0) {
                const int revert = (w2 >> 5) & 1;
                int effect = (w2 >> 3) & 3;
                bool acts;
                // Effect 3 fires whether or not the condition holds, and picks its effect from it:
                // with revert 0, a met condition gives 0 and an unmet one gives 1. The other
                // effects fire when the condition differs from revert and are passed on unchanged.
                if (effect == 3) {
                    acts = true;
                    effect = (int)c == revert ? 1 : 0;
                } else {
                    acts = (int)c != revert;
                }
                if (acts) {
                    if (w2 & 0x40) {
                        rqz_v1_runtime_request_source_sound(runtime, 1, x, y, 1);
                        if (dispatch) ++dispatch->sensor_sounds;
                    }
                    // A sensor for single use loses its kind here and is skipped from then on. The
                    // top bit of the byte is kept because it belongs to the data.
                    if (w2 & 4) s[2] &= 0x80;
                    // Bit 11 marks a local action, whose number is the low 12 bits of the third
                    // word. Number 10 gives experience at once; another number waits for the end
                    // of the walk, and a later one replaces it.
                    if (w2 & 0x800) {
                        if ((w3 & 0xFFF) == 10)
                            rqz_v1_runtime_add_party_steal_skill_experience(runtime, 0);
                        else
                            local_action = w3 & 0xFFF;
                    } else {
                        RqzV1FloorSensorReceipt receipt{};
                        // A remote target is packed as two bits of cell from bit 4, five bits of x
                        // from bit 6 and five of y from bit 11: 0x1950 is x 5, y 3, cell 1.
                        const int tx = (w3 >> 6) & 31, ty = (w3 >> 11) & 31, tc = (w3 >> 4) & 3;
                        // The event counts as queued when the trigger reports success; the sensor
                        // itself is counted below in either case.
                        if (rqz_v1_runtime_trigger_floor_sensor_event(
                                runtime, map, effect, tx, ty, tc, (w2 >> 7) & 15, &receipt) &&
                            dispatch) {
                            ++dispatch->sensor_events_queued;
                            dispatch->last_event_type = receipt.last_type;
                        }
                    }
                    if (dispatch) {
                        ++dispatch->sensors_triggered;
                        dispatch->last_sensor_kind = kind;
                        dispatch->last_sensor_data = data;
                        dispatch->last_sensor_effect = effect;
                        dispatch->last_sensor_target_x = (w3 >> 6) & 31;
                        dispatch->last_sensor_target_y = (w3 >> 11) & 31;
                        dispatch->last_sensor_target_cell = (w3 >> 4) & 3;
                    }
                }
            }
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    // Rotation waits until the walk is over, because it rewrites the links the walk follows. The
    // -1 lets sensors of any cell take part.
    if (local_action == 1 || local_action == 2) {
        rqz_v1_runtime_rotate_wall_cell_sensors(const_cast<RqzV1Dungeon *>(d), map, x, y, -1);
    }
}

// Handles the square left first and the square reached second, so leaving effects come before
// arrival effects. The dispatch must already hold the final map, and a call without a step or
// stairs does nothing.
void rqz_v1_runtime_apply_party_floor_sensor_consequences(RqzV1Runtime *runtime,
                                                          RqzV1InputDispatch *dispatch) {
    if (!runtime || !dispatch || !(dispatch->applied || dispatch->stairs_taken)) return;
    dispatch->leave_pass = 1;
    rqz_v1_runtime_process_party_floor_sensors_at_level(
        runtime, dispatch->map_before, dispatch->from_x, dispatch->from_y, 0, 1, dispatch);
    // After a step onto stairs that were then taken, the stairs square has been left as well and
    // gets its own pass, with the party absent.
    if (dispatch->stairs_taken && dispatch->applied) {
        rqz_v1_runtime_process_party_floor_sensors_at_level(
            runtime, dispatch->map_before, dispatch->destination_x, dispatch->destination_y, 0, 0,
            dispatch);
    }
    // On a change of level no arrival pass is made here; arrival_pass stays as it was.
    if (dispatch->map_before == dispatch->map_after) {
        dispatch->arrival_pass = 1;
        rqz_v1_runtime_process_party_floor_sensors_at_level(runtime, (int)runtime->party_map,
                                                            (int)runtime->party_x,
                                                            (int)runtime->party_y, 1, 0, dispatch);
    }
}

// A turn keeps the party present but is no arrival, so conditions that need an arrival are false.
// Those that look at the facing, at stairs or at possessions can still hold.
void rqz_v1_runtime_apply_party_turn_floor_sensor_add_consequences(RqzV1Runtime *runtime,
                                                                   RqzV1InputDispatch *dispatch) {
    if (!runtime || (int32_t)runtime->party_map < 0) return;
    if (dispatch) dispatch->arrival_pass = 1;
    rqz_v1_runtime_process_party_floor_sensors_at_level(runtime, (int)runtime->party_map,
                                                        (int)runtime->party_x,
                                                        (int)runtime->party_y, 1, 1, dispatch);
}

int rqz_v1_teleporter_rotation_thing_cell_pc34_compat(uint16_t thing) { return thing >> 14; }

// Replaces the two cell bits and keeps the lower 14. A cell above 3 loses its upper bits in the
// 16-bit result.
uint16_t rqz_v1_teleporter_rotation_thing_with_cell_pc34_compat(uint16_t thing, int cell) {
    return (uint16_t)((cell << 14) | (thing & 0x3FFF));
}

// Packs four values of two bits, the first in the lowest place: 1, 2, 3, 0 gives 1 + 8 + 48 = 57.
int rqz_v1_teleporter_rotation_pack_values_pc34_compat(int a, int b, int c, int d) {
    return (a & 3) | (b & 3) << 2 | (c & 3) << 4 | (d & 3) << 6;
}

int rqz_v1_teleporter_rotation_get_packed_value_pc34_compat(int packed, int index) {
    return index < 0 || index > 3 ? -1 : (packed >> (2 * index)) & 3;
}

// Turns each creature of a group and its cell as the teleporter asks. The count index is the
// number of creatures less one, so 0 stands for a single creature.
int rqz_v1_teleporter_rotation_apply_group_pc34_compat(const RqzV1TeleporterInput *teleporter,
                                                       const RqzV1TeleporterGroupInput *group,
                                                       RqzV1TeleporterGroupResult *result) {
    if (!teleporter || !group || !result || group->count_index < 0 || group->count_index > 3)
        return -1;
    const int r = teleporter->rotation & 3;
    const bool absolute = teleporter->absolute != 0;
    int directions = 0, cells = group->cells & 0xFF;
    for (int k = 0; k <= group->count_index; ++k) {
        const int old = (group->directions >> (2 * k)) & 3;
        // An absolute teleporter gives all creatures the same direction; a relative one adds its
        // rotation to the direction each had.
        const int now = (absolute ? r : r + old) & 3;
        directions |= now << (2 * k);
        // The value 255 means the group has no separate cells, and it must pass through unchanged.
        if (group->cells != 255) {
            const int cell = (cells >> (2 * k)) & 3;
            // With an absolute teleporter the cell turns by as much as this creature itself
            // turned: from direction 3 to 0, cell 1 moves to (1 + 0 - 3) & 3 = 2.
            const int turned = (cell + (absolute ? r - old : r)) & 3;
            cells = (cells & ~(3 << (2 * k))) | turned << (2 * k);
        }
    }
    result->directions = directions;
    result->cells = cells;
    // The delay is 1 unless the group is on the party's map with behaviour 6; an added delay of 5
    // then gives 7.
    result->delay =
        group->group_map == group->party_map && group->behaviour == 6 ? group->added_delay + 2 : 1;
    result->absolute = absolute ? 1 : 0;
    return 0;
}

int rqz_v1_teleporter_rotation_apply_projectile_pc34_compat(
    const RqzV1TeleporterInput *teleporter, uint16_t thing, int direction,
    RqzV1TeleporterProjectileResult *result) {
    if (!teleporter || !result) return -1;
    const int r = teleporter->rotation & 3;
    const bool absolute = teleporter->absolute != 0;
    // The cell sits in the top two bits, so adding 0x4000 for each quarter turn rotates it, and
    // the 16-bit cast drops the carry: cell 3 turned by 2 becomes 1. An absolute teleporter sets
    // the direction and leaves the cell.
    result->thing = absolute ? thing : (uint16_t)(thing + r * 0x4000);
    result->zero = 0;
    result->direction = (r + (absolute ? 0 : direction)) & 3;
    result->absolute = absolute ? 1 : 0;
    return 0;
}

int rqz_v1_teleporter_rotation_apply_object_cell_pc34_compat(const RqzV1TeleporterInput *teleporter,
                                                             uint16_t thing, int mode,
                                                             RqzV1TeleporterObjectResult *result) {
    if (!teleporter || !result) return -1;
    *result = RqzV1TeleporterObjectResult{thing, 0, 0, 0};
    // Mode -2 hands the reference back untouched and marks it as skipped.
    if (mode == -2) {
        result->skipped = 1;
        return 0;
    }
    // A lone object has no direction to compare with, so an absolute teleporter keeps its cell; a
    // relative one turns it.
    if (!teleporter->absolute) {
        result->thing = (uint16_t)(thing + (teleporter->rotation & 3) * 0x4000);
        result->rotated = 1;
    }
    return 0;
}

// Takes at most one command from the queue and performs it as a step. Returns 0 when none was
// taken, 1 when one was, even if it was blocked or is no step command, and -1 on missing input.
int rqz_v1_movement_command_step_runtime_process_queue_pc34_compat(
    RqzV1Runtime *runtime, Tk1V1InputCommandQueue *queue, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1BlockedTest blocked,
    void *user, RqzV1MovementStep *step) {
    if (!runtime || !queue) return -1;
    RqzV1MovementStep local{};
    // The caller may pass no step record; a local one then takes the results, so the code below
    // need not test for null.
    RqzV1MovementStep &s = step ? *step : local;
    s = RqzV1MovementStep{};
    const Tk1V1QueueStepResult q = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
        queue, (int32_t)(runtime->party_direction & 3), gate, blocked_direction_flag,
        blocked_direction);
    // Nothing was taken, so the party stays where it is, and the queue's state still goes into the
    // record.
    if (!q.dequeued) {
        s.command = q.command;
        s.queue_turned = (int32_t)q.turn;
        s.queue_moved = (int32_t)q.move;
        s.queue_deferred = (int32_t)q.cooldown_blocked;
        s.queue_counter = (int32_t)q.pending_replays;
        return 0;
    }
    if (rqz_v1_movement_command_step_runtime_apply_pc34_compat(runtime, q.command, blocked, user,
                                                               &s) < 0)
        return -1;
    // Filled in after the step, because the step writes the whole record and would clear these
    // fields.
    s.queue_turned = (int32_t)q.turn;
    s.queue_moved = (int32_t)q.move;
    s.queue_deferred = (int32_t)q.cooldown_blocked;
    s.queue_taken = (int32_t)q.dequeued;
    s.queue_counter = (int32_t)q.pending_replays;
    return 1;
}

const char *rqz_v1_movement_command_step_runtime_source_evidence_pc34_compat(void) {
    return "movement step: input command queue ProcessOne, stamina cost by load, destination "
           "test, F0154 level change, F0155 stairs exit, F0194/F0195 active groups";
}

// Describes one champion's portrait for drawing. The record is reset first, with champion -1, so a
// refused request leaves no pointer from an earlier one.
int rqz_v1_runtime_select_champion_portrait_render_source(
    const RqzV1Runtime *runtime, int champion, RqzV1ChampionPortraitRenderSource *source) {
    if (!source) return -1;
    *source = RqzV1ChampionPortraitRenderSource{};
    source->champion = -1;
    if (!runtime || !runtime->party_active || champion < 0 || champion > 3 ||
        champion >= runtime->party.champion_count)
        return -1;
    const RqzV1Champion &c = runtime->party.champions[champion];
    // The portrait, name and title point into the runtime's own party record and are not copied.
    // They follow later changes to that slot and must not outlive the runtime.
    source->portrait = c.portrait;
    source->bytes = (int32_t)sizeof c.portrait;
    source->width = 32;
    source->height = 29;
    // A row of 128 bytes is 32 pixels of 4 bytes each.
    source->row_bytes = 128;
    source->champion = champion;
    source->leader = champion == runtime->active_champion ? 1 : 0;
    source->name = c.name;
    source->title = c.title;
    return 0;
}
