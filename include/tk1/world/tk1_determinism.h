// Two checks that a world replays itself: two copies run on the same inputs
// agree tick by tick, and saving and restoring a snapshot midway does not
// change the outcome. Each copy runs on a deep copy of the dungeon, so the
// checks leave the world they start from, and its dungeon, as they were.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_tick_records.h"

struct Tk1World;

// 1 when two copies advanced over the inputs give equal tick results and
// hashes (a tick other than a normal one ends the run after its
// comparison) and equal final hashes; 0 otherwise, also for a missing
// argument, a negative n or memory running out.
int F0892_ORCH_VerifyDeterminism_Compat(const Tk1World *world, const Tk1TickInput *inputs,
                                        int32_t n);

// 1 when a copy run over all n inputs ends with the same hash as a copy run
// over the first `split`, saved as a snapshot, read into a fresh world and
// run over the rest; 0 otherwise (also for split outside 0..n).
int F0893_ORCH_VerifyResumeEquivalence_Compat(const Tk1World *world, const Tk1TickInput *inputs,
                                              int32_t n, int32_t split);
