// How title C's creatures think and walk in the running game: the random
// and arithmetic callbacks the creature routines draw through, wounding a
// champion, whether a creature may stand on a square, the commands the
// runtime carries out itself (turning and walking a square, the move timer
// of type 60) and the breadth-first path towards the party.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/creatures/tk2_v1_ccm.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"

struct Tk2Runtime;

// Path results.
inline constexpr int TK2_PATH_FOUND = 0;
inline constexpr int TK2_PATH_REFUSED = 2;
inline constexpr int TK2_PATH_NO_GOAL = 3;
inline constexpr int TK2_PATH_BROKEN = 4;

// The runtime pointer comes first: the callbacks take the context as their
// runtime holder.
struct Tk2CreatureThinkContext {
    Tk2Runtime *runtime;
    Tk2Timer *timer;  // the think body's copy of the think timer being handled, or null
    Tk2Dungeon *dungeon;
    Tk2TimerQueue *timers;
    uint16_t link;
    int32_t map, x, y;  // the creature's square
    uint32_t tick;
    int32_t party_present, party_map, party_x, party_y;
    // What the calls left.
    int32_t path_result;  // -1 none stored
    int32_t path_calls, paths_found, walks, attacks;
    int32_t last_walk_map, last_walk_x, last_walk_y;
    uint16_t last_walk_link;
};

// The step of each direction (0 north, 1 east, 2 south, 3 west).
extern const int16_t tk2_v1_dir_dx[4];
extern const int16_t tk2_v1_dir_dy[4];

// What the last creature death dropped (diagnostics only): how many drops
// were placed and tried, how many tries placed nothing, the first drop's
// item kind word and database (-1 none), how many of its possessions
// were freed rather than dropped, and whether its record was freed.
extern int32_t g_tk2_last_wield_death_drop_count;
extern int32_t g_tk2_last_wield_death_drop_iterations;
extern int32_t g_tk2_last_wield_death_drop_alloc_failures;
extern int32_t g_tk2_last_wield_death_drop_first_itemspec;
extern int32_t g_tk2_last_wield_death_drop_first_db;
extern int32_t g_tk2_last_wield_death_drop_alloc_free_records;
extern int32_t g_tk2_last_wield_death_deallocated;
// The same, as the diagnostics read them.
int32_t tk2_v1_runtime_last_wield_death_drop_count();
int32_t tk2_v1_runtime_last_wield_death_drop_iterations();
int32_t tk2_v1_runtime_last_wield_death_drop_alloc_failures();
int32_t tk2_v1_runtime_last_wield_death_drop_first_itemspec();
int32_t tk2_v1_runtime_last_wield_death_drop_first_db();
int32_t tk2_v1_runtime_last_wield_death_drop_alloc_free_records();
int32_t tk2_v1_runtime_last_wield_death_deallocated();

struct Tk2AiDefinition;
// The creature routines' party questions: a creature type's AI definition
// (null for none); the first champion (0-3, within the count) with hit
// points on the cell, -1 when none or no party; with level 255 and the
// party on (x, y), the first champion with hit points, else -1.
const Tk2AiDefinition *tk2_runtime_ccm_ai_spec(void *holder, int creature_type);
int tk2_runtime_ccm_get_player_at_position(void *holder, int cell);
int tk2_runtime_ccm_find_hero_at(void *holder, int x, int y, int level);

// The generator callbacks on the runtime's seed.
uint32_t tk2_runtime_ccm_rand_raw(void *holder);
// n above 0: the draw modulo the low 16 bits of n as a signed 16-bit value;
// 0 without a draw otherwise.
int16_t tk2_runtime_ccm_rand16(void *holder, int32_t n);
int tk2_runtime_ccm_randdir(void *holder);
int tk2_runtime_ccm_randbit(void *holder);
int32_t tk2_runtime_ccm_rand_full(void *holder);
int16_t tk2_runtime_ccm_abs16(int32_t value);
int32_t tk2_runtime_ccm_min16(int32_t a, int32_t b);
// 1 east when x1 < x2, 3 west when x1 > x2, else 2 south when y1 < y2,
// else 0 north.
int tk2_runtime_ccm_vector_dir(void *runtime, int x1, int y1, int x2, int y2);
// Adds to the champion's pending damage (at most 32,767) and sets bit 11 of
// its status flags; the amount, or 0 for a champion without hit points.
int tk2_runtime_ccm_wound_player(void *holder, int champion, int amount);

// Whether a creature may stand on the square of the context's map.
int tk2_runtime_source_path_passable(const Tk2CreatureThinkContext *context, int x, int y);

// One creature's blow on a champion: the damage dealt, 0 for a miss or
// when the champion, the party or the creature record is missing.
int tk2_runtime_ccm_creature_attacks_player(Tk2CreatureThinkContext *context, uint16_t link,
                                            int champion);

// The runtime's own commands: 8 and 38 strike the party when the creature
// reaches it (1 when the attack was evaluated), 1, 2 and 9 walk a square in the slot's
// direction of travel (-2 when the move timer was queued), 6 and 7 turn,
// 3 and 4 turn then walk; 5 walks and carries the slot's destination along
// over its phases, its last phase re-placing the creature on its square
// and answering TK2_CCM_TOOK_TIMER with the timer copy pointed there; any
// other command answers 0.
int32_t tk2_runtime_ccm_proceed_walking(Tk2CreatureThinkContext *context, int command,
                                        Tk2CaiiSlot *slot, uint32_t tick);

// The breadth-first path from the creature's square to a free square next
// to the party (goal kind 4 or 5): 1 when one was found and its first step
// walked at once; the first direction and the steps minus one come out.
int tk2_runtime_ccm_go_there(Tk2CreatureThinkContext *context, Tk2CaiiSlot *slot, int goal_kind,
                             int target_x, int target_y, int32_t *first_direction,
                             int32_t *length);

// The goal callback of the command loop: command 8 when the creature
// attacks the party from where it stands, else the strategy's goal (with
// the path search). 1 with a new command in the slot.
int tk2_runtime_ccm_ai_goal(Tk2CreatureThinkContext *context, Tk2CaiiSlot *slot, int creature_type);

struct Tk2ThinkBodyResult {
    int32_t refused;
    int32_t damaged, hit_points_before, hit_points_after, damage;
    int32_t removing, died, death_failed;
    int32_t loop_ran, loop_success;
    Tk2CcmLoopResult loop;  // what the command loop reported
};
// One think of the creature on (map, x, y): the damage its slot gathered is
// applied first (0 stored hit points count as 1); a fatal blow removes it
// with its drops, or marks it for removal (command 19) when bit 0 of its
// first word is clear; a removal that cannot be done puts hit points and
// damage back. Then one step of its command program. 1 when it died and was
// removed or the step ran.
int tk2_runtime_think_body(Tk2Runtime *runtime, uint16_t link, const Tk2Timer *timer, int map, int x,
                           int y, Tk2ThinkBodyResult *result);

// Makes the runtime's think binding on first use: the record pools built
// from the dungeon when they are not, the binding over the dungeon with
// `tk2_runtime_think_body` as its think step, and the creature rules' AI
// questions answered by the AI table (one a caller installed stays). 1
// when the binding is ready; 0 without a bound dungeon or record pools.
int tk2_runtime_ensure_think_binding(Tk2Runtime *runtime);

// A think timer (type 33 or 34) of the tick's dispatch table, the context
// being the runtime: the creature on the timer's square thinks once,
// through the think binding. 1 for every think timer (also when no
// creature stands there), 0 for another type, no runtime or no binding.
int32_t tk2_runtime_think_creature_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *run);
