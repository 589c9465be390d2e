/*
 * Turns a click on one of four floor cells near the party, or on the button of the door ahead,
 * into a change to the dungeon. Grab and drop work around the leader's hand: both turn the view
 * cell into a square and an absolute cell by the party's facing, give up when a creature is in the
 * way, and change the hand after the square's list has changed. Drop then runs the square's floor
 * sensors and consequences. The door button doesn't move the door itself but queues a timeline
 * event for the next tick.
 */
#include "rqz/runtime/rqz_v1_floor_grab.h"

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"

namespace {

// Indexed by facing: 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

bool leader_ready(const RqzV1Runtime *rt) {
    return rt && rt->own_dungeon && rt->party_active && rt->party.leader >= 0 &&
           rt->party.leader < 4 && rt->party.leader < rt->party.champion_count;
}

}  // namespace

int rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(RqzV1Runtime *runtime, int view_cell,
                                                        uint16_t *thing) {
    if (thing) *thing = 0xFFFF;
    if (!leader_ready(runtime) || view_cell < 0 || view_cell > 3) return 0;
    // Both 0 and 0xFFFF count as an empty hand here.
    const uint16_t hand = runtime->party.leader_hand;
    if (hand != 0 && hand != 0xFFFF) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    const int facing = (int)(runtime->party_direction & 3);
    const int map = (int)runtime->party_map;
    int x = (int)runtime->party_x, y = (int)runtime->party_y;
    // View cells 0 and 1 lie on the party's own square, 2 and 3 on the square ahead. From (5, 5)
    // with facing 1, view cell 2 gives square (6, 5) and cell (2 + 1) & 3 = 3.
    if (view_cell >= 2) x += kDx[facing], y += kDy[facing];
    const int cell = (view_cell + facing) & 3;
    if (view_cell >= 2) {
        // A creature on the wanted cell keeps the hand away, unless its profile has attribute
        // 0x20; creatures on the square's other cells don't matter.
        RqzV1GroupReceipt group, ordinal;
        if (rqz_v1_runtime_f0175_group_thing_receipt_pc34(d, map, x, y, &group) &&
            rqz_v1_runtime_f0176_effective_creature_ordinal_receipt_pc34(
                runtime, (uint16_t)group.thing, map, x, y, cell, &ordinal) &&
            ordinal.ordinal != 0 && !(ordinal.profile_attributes & 0x20))
            return 0;
    }
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)0xFFFE : (uint16_t)head;
    uint16_t last = 0xFFFF;
    // The walk goes on after a match, so of several objects on the cell the last one in the list
    // is taken. The step limit ends a list that loops.
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        const int type = (t >> 10) & 15;
        if (type >= 5 && type <= 10 && (t >> 14) == cell &&
            rqz_v1_runtime_object_icon_index(runtime, t) >= 0)
            last = t;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    if (last == 0xFFFF || !rqz_v1_runtime_unlink_thing_from_square(d, last, map, x, y)) return 0;
    ++runtime->dungeon_changes;
    runtime->party.leader_hand = last;
    if (thing) *thing = last;
    return 1;
}

namespace {

// A square an object may be put down on from the party's place in front.
bool open_to_objects(const RqzV1Dungeon *d, int map, int x, int y) {
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if (raw < 0) return false;
    switch ((raw >> 5) & 7) {
    case 0: return false;                          // wall
    case 4: return (raw & 7) == 0 || (raw & 7) == 5;  // door: open or destroyed
    case 6: return (raw & 4) != 0;                 // fake wall: only an open one
    default: return true;
    }
}

}  // namespace

int rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(RqzV1Runtime *runtime, int view_cell,
                                                       uint16_t *thing) {
    if (thing) *thing = 0xFFFF;
    if (!leader_ready(runtime) || runtime->party_dead || view_cell < 0 || view_cell > 3) return 0;
    const uint16_t hand = runtime->party.leader_hand;
    const int type = (hand >> 10) & 15;
    // An empty hand also stops here: 0 has type 0 and 0xFFFF is above the last valid thing.
    if (hand > 0xFFFD || type < 5 || type > 10) return 0;
    RqzV1Dungeon *d = runtime->own_dungeon;
    const int facing = (int)(runtime->party_direction & 3);
    const int map = (int)runtime->party_map;
    int x = (int)runtime->party_x, y = (int)runtime->party_y;
    if (view_cell >= 2) x += kDx[facing], y += kDy[facing];
    const int cell = (view_cell + facing) & 3;
    if (view_cell >= 2) {
        if (!open_to_objects(d, map, x, y)) return 0;
        // Stricter than the grab: a creature on the cell blocks the drop whatever its attributes.
        RqzV1GroupReceipt group, ordinal;
        if (rqz_v1_runtime_f0175_group_thing_receipt_pc34(d, map, x, y, &group) &&
            rqz_v1_runtime_f0176_effective_creature_ordinal_receipt_pc34(
                runtime, (uint16_t)group.thing, map, x, y, cell, &ordinal) &&
            ordinal.ordinal != 0)
            return 0;
    }
    int size = 0;
    uint8_t *record = rqz_v1_dungeon_get_thing_record(d, hand, nullptr, nullptr, &size);
    if (!record || size < 4) return 0;
    // The object goes to the end of the list, so its own link must be the end mark before it is
    // appended. The old link is kept to undo this if the append fails.
    const uint16_t old_next = gk_le16(record);
    // The top two bits hold the cell: 0x1403 put on cell 2 becomes 0x9403.
    const uint16_t placed = (uint16_t)((hand & 0x3FFF) | (cell << 14));
    gk_put_le16(record, RQZ_THING_END);
    if (rqz_v1_runtime_append_thing_to_square_tail(d, placed, map, x, y) != 1) {
        gk_put_le16(record, old_next);
        return 0;
    }
    ++runtime->dungeon_changes;
    runtime->party.leader_hand = 0xFFFF;
    rqz_v1_runtime_process_object_floor_sensors_at(runtime, d, placed, map, x, y, 1);
    // The consequences work on copies, so the caller gets the thing as it was put down, not where
    // it may have gone from there.
    uint16_t moved = placed;
    int m = map, mx = x, my = y;
    rqz_v1_runtime_apply_object_consequences_at_square(runtime, d, &moved, cell, &m, &mx, &my);
    if (thing) *thing = placed;
    return 1;
}

int rqz_v1_runtime_trigger_front_door_button_click_pc34(RqzV1Runtime *runtime) {
    if (!leader_ready(runtime) || runtime->own_dungeon != rqz_v1_dungeon_get_current() ||
        (int)runtime->party_map != rqz_v1_dungeon_get_current_level() ||
        runtime->party.leader_hand != 0xFFFF)
        return 0;
    const RqzV1Dungeon *d = runtime->own_dungeon;
    const int facing = (int)(runtime->party_direction & 3);
    const int map = (int)runtime->party_map;
    const int x = (int)runtime->party_x + kDx[facing], y = (int)runtime->party_y + kDy[facing];
    const int raw = rqz_v1_dungeon_get_raw_square(d, map, x, y);
    if (raw < 0 || ((raw >> 5) & 7) != 4 || (raw & 7) == 5) return 0;
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    // The door has to be the first thing in the square's list.
    if (head < 0 || ((head >> 10) & 15) != 0) return 0;
    int size = 0;
    const uint8_t *door =
        rqz_v1_dungeon_get_thing_record(d, (uint16_t)head, nullptr, nullptr, &size);
    if (!door || size < 4 || !(door[2] & 0x40)) return 0;
    rqz_v1_runtime_request_source_sound(runtime, 1, (int)runtime->party_x, (int)runtime->party_y,
                                        1);
    return rqz_v1_runtime_add_timeline_event(runtime, 10, map, runtime->game_tick + 1, x, y, 0, 0,
                                             2) >= 0
               ? 1
               : 0;
}
