// Title B's input: the game view's menu-input tokens and pointer clicks
// turned into the runtime's input queue, and one queued command processed
// against the runtime (turns, steps, stairs, floor sensors).
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_movement.h"

struct RqzV1BootProfile;

struct RqzV1CommandGeometry {
    int32_t found, route_command, zone, menu_input;
};

struct RqzV1InputBridgeResult {
    int32_t accepted, turned, moved_forward, event_made, key_code, value, second_value, zero;
    int32_t command, queue_turned, queue_moved, deferred, taken, counter;
    RqzV1InputDispatch dispatch;
    int32_t runtime_changed;
};

// The key code of menu inputs 1, 2, 5, 6, 7 and 8; 0 for any other.
int32_t rqz_v1_menu_input_key_code(int menu_input);

// Left clicks on the movement arrows (title A's movement routes): 1 with
// the route command, its zone and the menu input; else 0, `out` cleared.
int RQZ_V1_CommandInputGeometryFromPointerPc34Compat(int32_t x, int32_t y, uint32_t buttons,
                                                     RqzV1CommandGeometry *out);

int RQZ_V1_InputCommandBridge_MenuInputToEventPc34Compat(int menu_input, int32_t value,
                                                         int32_t second_value,
                                                         Tk1V1InputEvent *out);
// Enqueues the menu input and processes one command at once: 1 processed,
// 0 nothing taken (a gate keeps moves queued) or refused, -1 failure.
int RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(
    RqzV1Runtime *runtime, int menu_input, int32_t value, int32_t second_value, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1InputBridgeResult *result);

// The menu input as an event in the runtime's queue: the queue's answer,
// 0 for an input with no key code.
int RQZ_V1_InputCommandBridge_EnqueueMenuInputPc34Compat(RqzV1Runtime *runtime, int menu_input, int32_t value,
                                                         int32_t second_value);
// The same on the boot profile's runtime; -1 (result cleared) without one.
int RQZ_V1_InputCommandBridge_ProcessMenuInputFromBootProfilePc34Compat(
    RqzV1BootProfile *profile, int menu_input, int32_t value, int32_t second_value, int32_t gate,
    int32_t blocked_direction_flag, int32_t blocked_direction, RqzV1InputBridgeResult *result);
// A click on the movement arrows run straight through the bridge: -1 for a
// null argument, 0 when no arrow was hit, else the bridge's answer.
int RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(RqzV1Runtime *runtime, int32_t x, int32_t y,
                                                        uint32_t buttons, int32_t gate,
                                                        int32_t blocked_direction_flag, int32_t blocked_direction,
                                                        RqzV1CommandGeometry *geometry,
                                                        RqzV1InputBridgeResult *dispatch);
const char *RQZ_V1_CommandInputGeometrySourceEvidencePc34Compat();
const char *RQZ_V1_InputCommandBridge_SourceEvidencePc34Compat();

// One queued command processed on the runtime's own queue (the dispatch
// record discarded); -1 without a runtime.
int rqz_v1_runtime_process_one_input_command(RqzV1Runtime *runtime, int32_t gate, int32_t blocked_direction_flag,
                                             int32_t blocked_direction);
// The last queue step's result; its counter word, or -1.
int32_t rqz_v1_runtime_get_last_input_dispatch(const RqzV1Runtime *runtime, Tk1V1QueueStepResult *out);

int rqz_v1_runtime_enqueue_input_command(RqzV1Runtime *runtime, int32_t command, int32_t x,
                                         int32_t y);
// 1 a command was taken and applied, 0 none taken, -1 null arguments or a
// failed step.
int rqz_v1_runtime_process_input_queue(RqzV1Runtime *runtime, Tk1V1InputCommandQueue *queue,
                                       int32_t gate, int32_t blocked_direction_flag,
                                       int32_t blocked_direction, RqzV1InputDispatch *out);
// The destination square of the dispatch into its type, value and door
// state; the map used, or -1.
int rqz_v1_runtime_sample_destination_square(RqzV1Runtime *runtime, RqzV1InputDispatch *dispatch);
// A type-31 event for the group bumped into, next tick; the queue's slot or -1.
int rqz_v1_runtime_schedule_party_bump_group_reaction(RqzV1Runtime *runtime, int map, int x, int y,
                                                      RqzV1InputDispatch *dispatch);
