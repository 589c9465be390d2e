// Game view: the tick operations the input dispatch and the party commands
// call (the movement pipeline tick, the world tick with an attack or wait
// command, the action cycle's begin plan, the host-map block of the classic
// screen, the carried loads), now forwarding to their own modules; the
// callers can call those directly and this file can go.
#pragma once
#include <cstdint>

struct M11GameView;

// One movement pipeline tick: the command core and the post-move
// environment on the world's party, the world tick advanced, and the status
// `name` / "PARTY MOVED", "FACING UPDATED" or "MOVEMENT BLOCKED". 1 when the
// tick ran.
int m11_pending_process_pipeline_tick(M11GameView *view, const char *name);
// One world tick with a command (0 wait, 16 attack): the tick advances; 1.
int m11_pending_apply_tick_with_attack_action(M11GameView *view, int32_t command,
                                              const char *name, int32_t action,
                                              int32_t champion);
// The classic screen never blocks the host's map overlay here: 0.
int m11_pending_blocks_host_map_overlay(const M11GameView *view);
// The action set of a champion: 2 for an empty action hand, the hand
// object's set otherwise, 0 for a champion outside the party, absent or
// without health.
int32_t m11_pending_resolve_action_set_for_champion(const M11GameView *view, int32_t champion);
// No action can begin without the action cycle: 0.
int m11_pending_apply_action_begin_plan(M11GameView *view, int32_t champion, int32_t action);
void m11_pending_refresh_carried_loads(M11GameView *view);
