/*
 * Turns pointer presses and menu inputs into party commands and runs them one at a time against
 * the dungeon. A screen point becomes a command, the command a menu input, the menu input a key
 * event, and the event goes into the runtime's command queue. One queue step may then release a
 * command: 1 and 2 turn the party, 3 to 6 step it, and floor sensors, stairs and blocked moves are
 * settled in a fixed order. What happened is gathered in a dispatch record, and the raw queue
 * result is also kept in the runtime for later reading.
 */
#include "rqz/runtime/rqz_v1_input.h"

#include <cstring>

#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_input_queue.h"
#include "tk1/view/tk1_mouse_routes.h"

namespace {

// A runtime's own dungeon takes precedence over the globally current one. The result can still be
// null, which callers test for.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *rt) {
    return rt->own_dungeon ? rt->own_dungeon : rqz_v1_dungeon_get_current();
}

// The party's map index is used when it lies below the map count, otherwise the dungeon module's
// current level if that is in range. The result is -1 when there is no dungeon, it has no maps, or
// neither index fits.
int level_of(const RqzV1Runtime *rt) {
    const RqzV1Dungeon *d = dungeon_of(rt);
    if (!d || d->map_count < 1) return -1;
    if ((int)rt->party_map < d->map_count) return (int)rt->party_map;
    const int m = rqz_v1_dungeon_get_current_level();
    return m >= 0 && m < d->map_count ? m : -1;
}

bool has_group(const RqzV1Dungeon *d, int map, int x, int y) {
    // A negative head, meaning no first thing was found, is replaced by the end marker before the
    // value is narrowed to 16 bits.
    int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // The walk ends at 0xFFFE or 0xFFFF and after at most 127 links, so a list that loops back on
    // itself cannot hang the game.
    for (int step = 0; step < 127 && t <= 0xFFFD; ++step) {
        // Bits 10 to 13 of a thing reference hold its type, and 4 is a group. For example 0x1005
        // shifted right by 10 gives 4, so it matches.
        if (((t >> 10) & 15) == 4) return true;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    return false;
}

}  // namespace

// Zero means that the input has no key. Inputs 3 and 4 fall in that gap, and callers treat zero as
// a refusal.
int32_t rqz_v1_menu_input_key_code(int menu_input) {
    switch (menu_input) {
    case 1: return 43829;
    case 2: return 43826;
    case 5: return 43825;
    case 6: return 43827;
    case 7: return 43828;
    case 8: return 43830;
    default: return 0;
    }
}

int RQZ_V1_CommandInputGeometryFromPointerPc34Compat(int32_t x, int32_t y, uint32_t buttons,
                                                     RqzV1CommandGeometry *out) {
    // Cleared before the button test, so a rejected press leaves zeros and not the previous hit.
    if (out) *out = RqzV1CommandGeometry{};
    if (!out || !(buttons & 2)) return 0;
    int32_t mode = 0, zone = 0;
    const int32_t command =
        TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(2, x, y, 2, &mode, &zone);
    // The range check also guards the table index below. Command 3, for instance, reads entry 2
    // and gives menu input 1, which later maps to key code 43829.
    if (mode != 1 || command < 1 || command > 6) return 0;
    static const int32_t kMenuInput[6] = {7, 8, 1, 6, 2, 5};
    *out = RqzV1CommandGeometry{1, command, zone, kMenuInput[command - 1]};
    return 1;
}

// The event is filled before the key lookup, so with an unknown menu input the caller gets 0 back
// but its event has already been overwritten.
int RQZ_V1_InputCommandBridge_MenuInputToEventPc34Compat(int menu_input, int32_t value,
                                                         int32_t second_value,
                                                         Tk1V1InputEvent *out) {
    if (!out) return 0;
    *out = Tk1V1InputEvent{1, 0, value, second_value, 0};
    const int32_t code = rqz_v1_menu_input_key_code(menu_input);
    if (!code) return 0;
    out->key_code = code;
    return 1;
}

int rqz_v1_runtime_enqueue_input_command(RqzV1Runtime *runtime, int32_t command, int32_t x,
                                         int32_t y) {
    return runtime ? TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&runtime->input_queue,
                                                                       command, x, y)
                   : 0;
}

// Works only for an attempted move, because the destination fields mean nothing otherwise. Returns
// the map that was read, or -1 with the dispatch left unchanged. The caller must have filled in
// attempted and the destination first.
int rqz_v1_runtime_sample_destination_square(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch) {
    if (!runtime || !dispatch || !dispatch->attempted) return -1;
    const RqzV1Dungeon *d = dungeon_of(runtime);
    if (!d) return -1;
    int map = level_of(runtime);
    // With no usable level the square is read from map 0.
    if (map < 0) map = 0;
    const int value =
        rqz_v1_dungeon_get_raw_square(d, map, dispatch->destination_x, dispatch->destination_y);
    if (value < 0) return -1;
    dispatch->destination_square_value = value;
    dispatch->destination_square_type =
        rqz_v1_dungeon_get_square_type(d, map, dispatch->destination_x, dispatch->destination_y);
    // For a door square, type 4, the low three bits are the door state: a raw value of 0x85 gives
    // 5. Other square types report 0.
    dispatch->destination_door_state = dispatch->destination_square_type == 4 ? value & 7 : 0;
    return map;
}

int rqz_v1_runtime_schedule_party_bump_group_reaction(RqzV1Runtime *runtime, int map, int x, int y,
                                                      RqzV1InputDispatch *dispatch) {
    // Map and coordinates must each fit in 0 to 255, otherwise nothing is scheduled and the result
    // is -1.
    if (!runtime || map < 0 || x < 0 || y < 0 || map > 255 || x > 255 || y > 255) return -1;
    // The event is due one tick after the current one, so the group reacts on the next tick and
    // not within this command.
    const int slot =
        rqz_v1_runtime_add_timeline_event(runtime, 31, map, runtime->game_tick + 1, x, y, 0, 0, 0);
    if (slot >= 0 && dispatch) dispatch->bump_reaction_scheduled = 1;
    return slot;
}

// Returns 1 when a command was taken from the queue, 0 when none was, and -1 on a null argument or
// a failed movement step. On -1 the out record is not written, and after a failed step the command
// has already left the queue.
int rqz_v1_runtime_process_input_queue(RqzV1Runtime *runtime, Tk1V1InputCommandQueue *queue,
                                       int32_t gate, int32_t blocked_direction_flag,
                                       int32_t blocked_direction, RqzV1InputDispatch *out) {
    if (!runtime || !queue) return -1;
    RqzV1InputDispatch d{};
    const int facing = (int)(runtime->party_direction & 3);
    d.from_x = d.to_x = (int32_t)runtime->party_x;
    d.from_y = d.to_y = (int32_t)runtime->party_y;
    d.from_facing = d.to_facing = facing;
    d.map_before = d.map_after = (int32_t)runtime->party_map;

    const Tk1V1QueueStepResult q = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
        queue, facing, gate, blocked_direction_flag, blocked_direction);
    d.command = q.command;
    d.queue_turned = (int32_t)q.turn;
    d.queue_moved = (int32_t)q.move;
    d.queue_deferred = (int32_t)q.cooldown_blocked;
    d.queue_taken = (int32_t)q.dequeued;
    d.queue_counter = (int32_t)q.pending_replays;
    // Stored before the dequeue test, so a step that released nothing is recorded as well.
    std::memcpy(runtime->input_last_result, &q, sizeof runtime->input_last_result);
    if (!q.dequeued) {
        if (out) *out = d;
        return 0;
    }
    ++runtime->input_dispatch_counter;

    const RqzV1Dungeon *dungeon = dungeon_of(runtime);
    const int level = level_of(runtime);
    // Square type 3 is stairs. This is read before anything moves, since it decides whether
    // command 5 or a turn takes the stairs the party is standing on.
    const bool on_stairs =
        level >= 0 && rqz_v1_dungeon_get_square_type(dungeon, level, (int)runtime->party_x,
                                                     (int)runtime->party_y) == 3;
    const int command = q.command;
    bool after_move = false;
    if (command >= 3 && command <= 6) {
        after_move = true;
        if (command == 5 && on_stairs) {
            // The movement step, which normally supplies these fields, is not run here, so they
            // are set by hand.
            d.attempted = d.applied = 1;
            d.movement_cooldown = rqz_v1_runtime_party_movement_ticks_pc34_compat(runtime);
            rqz_v1_runtime_take_current_stairs(runtime, &d);
        } else {
            RqzV1MovementStep s{};
            if (rqz_v1_movement_command_step_runtime_apply_pc34_compat(
                    runtime, command, rqz_v1_runtime_party_destination_is_blocked_test, nullptr,
                    &s) < 0) {
                return -1;
            }
            d.step_requested = s.step_requested;
            d.attempted = s.attempted;
            d.applied = s.applied;
            d.blocked = s.blocked;
            d.unsupported = s.unsupported;
            d.destination_x = s.destination_x;
            d.destination_y = s.destination_y;
            d.movement_cooldown = s.movement_cooldown;
            // Must follow the copying of attempted and the destination. The square type it stores
            // drives the blocked and stairs tests below.
            const int map = rqz_v1_runtime_sample_destination_square(runtime, &d);
            // The causes are tested in order and only one is reported. A group standing in a door
            // square therefore counts as blocked by the door, and no bump reaction is scheduled. A
            // map of 0 or more also guarantees that the dungeon is not null.
            if (s.blocked) {
                if (d.destination_square_type == 6)
                    d.blocked_by_fake_wall = 1;
                else if (d.destination_square_type == 4)
                    d.blocked_by_door = 1;
                else if (map >= 0 && has_group(dungeon, map, s.destination_x, s.destination_y)) {
                    d.blocked_by_group = 1;
                    rqz_v1_runtime_schedule_party_bump_group_reaction(runtime, map, s.destination_x,
                                                                      s.destination_y, &d);
                }
            }
            // Runs for blocked steps too, and comes before the stairs handling because the party
            // may fall or be teleported first.
            rqz_v1_runtime_apply_destination_chain(runtime, &d);
            if (d.applied && d.destination_square_type == 3) {
                d.arrival_pass = 1;
                rqz_v1_runtime_process_party_floor_sensors_at_level(
                    runtime, (int)runtime->party_map, d.destination_x, d.destination_y, 1, 0, &d);
            }
            // Sampling uses the party's current map, so after a fall, teleport or stairs the old
            // destination could be looked up on the wrong level. Those cases are left out.
            if (d.applied && !d.fell && !d.teleported && !d.stairs_taken && dungeon &&
                dungeon->map_count > 0) {
                if (rqz_v1_runtime_sample_destination_square(runtime, &d) >= 0 &&
                    d.destination_square_type == 3) {
                    // Walking onto stairs takes them.
                    rqz_v1_runtime_take_current_stairs(runtime, &d);
                }
            }
        }
    } else if (command == 1 || command == 2) {
        // A turn on a stairs square takes the stairs and leaves out the rotation. It is then
        // finished like a move, so that a level change gets recorded.
        if (on_stairs) {
            after_move = true;
            rqz_v1_runtime_take_current_stairs(runtime, &d);
        } else {
            d.leave_pass = 1;
            // The sensor pass comes before the rotation and so runs while the party still has its
            // old facing.
            rqz_v1_runtime_process_party_floor_sensors_at_level(runtime, (int)runtime->party_map,
                                                                (int)runtime->party_x,
                                                                (int)runtime->party_y, 0, 1, &d);
            // Adding 3 modulo 4 is one quarter turn down, adding 1 is one up. Facing 0 with
            // command 1 becomes 3, and facing 3 with command 2 wraps to 0.
            if (rqz_v1_runtime_rotate_party(runtime, (facing + (command == 1 ? 3 : 1)) & 3) != 0)
                d.unsupported = 1;
            rqz_v1_runtime_apply_party_turn_floor_sensor_add_consequences(runtime, &d);
        }
    } else {
        d.unsupported = 1;
    }
    if (after_move) {
        d.map_after = (int32_t)runtime->party_map;
        // Turning on stairs does not set applied in this function, so stairs_taken is tested as
        // well.
        if ((d.applied || d.stairs_taken) && d.map_after != d.map_before) {
            d.level_changed = 1;
            d.new_level = d.map_after;
        }
        rqz_v1_runtime_apply_party_floor_sensor_consequences(runtime, &d);
    }
    // Position, facing and map are read from the runtime again because the consequence calls above
    // may have changed them.
    d.to_x = (int32_t)runtime->party_x;
    d.to_y = (int32_t)runtime->party_y;
    d.to_facing = (int32_t)(runtime->party_direction & 3);
    d.map_after = (int32_t)runtime->party_map;
    d.runtime_changed = d.to_x != d.from_x || d.to_y != d.from_y || d.to_facing != d.from_facing ||
                        d.fell || d.teleported || d.stairs_taken || d.arrival_pass ||
                        d.map_after != d.map_before;
    if (out) *out = d;
    return 1;
}

// Queues one menu input and then runs one queue step. A result of 0 covers a refused input, a full
// or refusing queue and a step that released nothing; accepted and taken in the result tell these
// apart.
int RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(
    RqzV1Runtime *runtime, int menu_input, int32_t value, int32_t second_value, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1InputBridgeResult *result) {
    RqzV1InputBridgeResult r{};
    Tk1V1InputEvent event{};
    if (!runtime || !RQZ_V1_InputCommandBridge_MenuInputToEventPc34Compat(menu_input, value,
                                                                          second_value, &event)) {
        if (result) *result = r;
        return 0;
    }
    r.accepted = 1;
    r.event_made = 1;
    r.key_code = event.key_code;
    r.value = value;
    r.second_value = second_value;
    if (!TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&runtime->input_queue, &event)) {
        if (result) *result = r;
        return 0;
    }
    RqzV1InputDispatch d{};
    const int processed = rqz_v1_runtime_process_input_queue(
        runtime, &runtime->input_queue, gate, blocked_direction_flag, blocked_direction, &d);
    if (processed < 0) {
        if (result) *result = r;
        return -1;
    }
    // The command reported is the one the queue released, which need not come from the input just
    // added if others were waiting.
    r.command = d.command;
    r.queue_turned = d.queue_turned;
    r.queue_moved = d.queue_moved;
    r.deferred = d.queue_deferred;
    r.taken = d.queue_taken;
    r.counter = d.queue_counter;
    // These flags follow the command and not its outcome: a step into a wall with command 3 still
    // sets moved_forward.
    if (d.queue_taken) {
        r.turned = d.command == 1 || d.command == 2;
        r.moved_forward = d.command == 3;
    }
    r.dispatch = d;
    r.runtime_changed = d.runtime_changed;
    if (result) *result = r;
    return processed;
}

// Only queues the input. It takes effect when a later call processes the queue.
int RQZ_V1_InputCommandBridge_EnqueueMenuInputPc34Compat(RqzV1Runtime *runtime, int menu_input, int32_t value,
                                                         int32_t second_value) {
    Tk1V1InputEvent event{};
    if (!runtime || !RQZ_V1_InputCommandBridge_MenuInputToEventPc34Compat(menu_input, value, second_value, &event))
        return 0;
    return TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&runtime->input_queue, &event);
}

int RQZ_V1_InputCommandBridge_ProcessMenuInputFromBootProfilePc34Compat(
    RqzV1BootProfile *profile, int menu_input, int32_t value, int32_t second_value, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1InputBridgeResult *result) {
    // A missing profile gives -1, whereas a refused menu input gives 0.
    if (!profile) {
        if (result) *result = RqzV1InputBridgeResult{};
        return -1;
    }
    return RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(&profile->runtime, menu_input, value, second_value,
                                                                gate, blocked_direction_flag, blocked_direction,
                                                                result);
}

// Unlike the menu input calls, this one requires both output records. A press that hits no arrow
// returns 0 with both of them cleared.
int RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(RqzV1Runtime *runtime, int32_t x, int32_t y,
                                                        uint32_t buttons, int32_t gate,
                                                        int32_t blocked_direction_flag, int32_t blocked_direction,
                                                        RqzV1CommandGeometry *geometry,
                                                        RqzV1InputBridgeResult *dispatch) {
    if (!runtime || !geometry || !dispatch) return -1;
    *dispatch = RqzV1InputBridgeResult{};
    if (!RQZ_V1_CommandInputGeometryFromPointerPc34Compat(x, y, buttons, geometry)) return 0;
    return RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(runtime, geometry->menu_input, 0, 0, gate,
                                                                blocked_direction_flag, blocked_direction, dispatch);
}

int rqz_v1_runtime_process_one_input_command(RqzV1Runtime *runtime, int32_t gate, int32_t blocked_direction_flag,
                                             int32_t blocked_direction) {
    if (!runtime) return -1;
    // The dispatch details are dropped here; the queue result remains readable through the
    // last-dispatch getter.
    RqzV1InputDispatch scratch{};
    return rqz_v1_runtime_process_input_queue(runtime, &runtime->input_queue, gate, blocked_direction_flag,
                                              blocked_direction, &scratch);
}

// Returns the pending replay count of the last queue step, so 0 is a valid answer and only -1
// signals a null argument.
int32_t rqz_v1_runtime_get_last_input_dispatch(const RqzV1Runtime *runtime, Tk1V1QueueStepResult *out) {
    if (!runtime || !out) return -1;
    // The copy made while processing the queue relies on this same size match, so a change to
    // either type stops the build here.
    static_assert(sizeof *out == sizeof runtime->input_last_result, "the last queue result is kept whole");
    std::memcpy(out, runtime->input_last_result, sizeof *out);
    return (int32_t)out->pending_replays;
}

// Points to a string literal, so the caller must not free or modify it.
const char *RQZ_V1_CommandInputGeometrySourceEvidencePc34Compat() {
    return "movement arrows: the secondary mouse route table's screen zones, commands 1-6 to menu inputs";
}

const char *RQZ_V1_InputCommandBridge_SourceEvidencePc34Compat() {
    return "menu input to key event, command queue enqueue and one queued command processed per input";
}
