// Starting a title C game: the start-up's game-load candidate committed
// into the live record, and the tick that then advances the game.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"

struct Tk2Runtime;

// 1 committed: the candidate's records and creature slots now belong to
// the runtime (the candidate no longer holds them), its timers are queued,
// and the party, its place, the seed and the weather are the candidate's.
// 0 refused with nothing changed: a profile that is not the bound one, is
// committed already, has no position record or candidate, a candidate that
// is not valid or not of the profile's new-game world, or one with no live
// timer or more than 128. A profile holding a saved game's load record
// commits only the candidate built from that record.
int tk2_v1_runtime_commit_source_game_load(Tk2BootProfile *profile);
// One 55 ms tick of a committed game; nothing before the commit. The
// argument is the host's and unused.
void tk2_v1_runtime_tick(void *host);
int tk2_v1_runtime_is_committed(void);
// The tick's step after its timers: each living champion's pending damage
// (blows, clouds, doors, poison, spent stamina) comes off its health, down
// to 0, which is death, and is cleared. The flag word's damage bit stays
// for the HUD. Nothing without a ready party.
void tk2_runtime_apply_pending_damage(Tk2Runtime *rt);
// Carries out a trigger's event: a door of the square toggled (closed from
// open, open from any other state), opened or closed; a message (at most
// 159 characters) kept as the last target message; the party moved to the
// square (the live runtime only). 1 applied; 0 for no event, an invalid one,
// another kind, a door event on a square that is not a door, or a square
// outside the dungeon.
struct Tk2TriggerEvent;
int tk2_runtime_apply_trigger_event(Tk2Runtime *rt, const Tk2TriggerEvent *event);
// 1 while a committed game's party has champions and none of them lives.
int tk2_v1_runtime_party_is_dead(void);
