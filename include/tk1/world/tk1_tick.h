// One game tick of a title A world, and its pieces: the party's map
// transition, the pending damage, the periodic effects; beside them the two
// batch runners that advance a world over a list of tick inputs.
//
// A tick: the generator steps as the input asks, the player's command is
// applied, the party moves between maps when a map is pending (at most four
// transitions) with the due timeline events dispatched after each pass
// (at least once), pending damage lands, then the end of play is decided or
// time advances with the periodic effects, and the world is hashed.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_tick_records.h"

struct Tk1World;

enum : int {
    TK1_TICK_ERROR = 0,
    TK1_TICK_NORMAL = 1,
    TK1_TICK_PARTY_DEAD = -1,
    TK1_TICK_GAME_WON = -2,
    TK1_TICK_TRANSITION_PASSES = 4,
};

// 1 normal tick, -1 party dead, -2 game won (both still advance the tick and
// emit kind 9 or 8 again), 0 for a missing argument or a failed map
// transition (then the tick is not advanced and no hash stored).
int F0884_ORCH_AdvanceOneTick_Compat(Tk1World *world, const Tk1TickInput *input,
                                     Tk1TickResult *result);

// Runs inputs 0..n-1, stopping after the first tick that returns 0, -1 or
// -2 (that tick counts). With `records`, one 24-byte record per tick run;
// with `final_hash`, the world hash after the run. The number of ticks run;
// 0 for a missing world or inputs or a negative n.
int F0885_ORCH_RunNTicks_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t n,
                                Tk1TickStreamRecord *records, uint32_t *final_hash);

// As F0885, but after every normal tick `condition` is asked and a true
// answer stops the run (that tick counts). With n = 0 only the hash is
// stored.
int F0886_ORCH_RunUntilCondition_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t n,
                                        int (*condition)(const Tk1World *world),
                                        Tk1TickStreamRecord *records, uint32_t *final_hash);

// Moves the party to `map`, all or nothing: the active groups of the map it
// leaves are written back into their dungeon records, the groups of the new
// map become active. 1, or 0 with the world and its dungeon unchanged.
int F0003_WORLD_TransitionPartyMap_Compat(Tk1World *world, int32_t map);

// Pending champion and party-wide damage lands (kinds 16 and 7 emitted, a
// "champion-damaged" receipt published); with no champion left alive the
// party is dead. The result may be absent.
void F0889_ORCH_ApplyPendingDamage_Compat(Tk1World *world, Tk1TickResult *result);

// After the tick advanced: movement timers and freeze-life count down, the
// torches in the champions' hands burn down every 512 ticks, the lifecycle
// notes the tick.
void F0890_ORCH_ApplyPeriodicEffects_Compat(Tk1World *world);
