// Bringing a dead title C champion back in the running game: the revival
// routine works on a snapshot of the four champion records, and the
// runtime's callbacks answer it from that snapshot.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/runtime/party/tk2_v1_party.h"

struct Tk2Runtime;

// The runtime pointer comes first: the callbacks take the snapshot as their
// runtime holder.
struct Tk2ResurrectSnapshot {
    Tk2Runtime *runtime;
    int32_t champion_count;
    int32_t party_facing;  // two bits
    Tk2Champion champions[4];
};

// Fills the callback table and the snapshot from the runtime's champions.
// 1, or 0 without a runtime or a table or snapshot to fill.
int tk2_runtime_prepare_resurrect_callbacks(Tk2Runtime *runtime, Tk2RevivalOps *ops,
                                            Tk2ResurrectSnapshot *snapshot);
// The champion's snapshot (index 0-3 below the count, with a party), or null.
Tk2Champion *tk2_runtime_resurrect_get_hero(void *holder, int index);
// The first champion in index order whose snapshot has hit points and
// stands on the cell; -1 when none.
int tk2_runtime_resurrect_player_at_position(void *holder, int cell);
// Every item slot of the champion's snapshot empty (0xFFFF).
void tk2_runtime_resurrect_clear_items(void *holder, int index);
// Brings the champion back through the revival routine and writes its hit
// points, status, cell and direction back into the runtime; 1 when it lives
// again, else 0 with the champions as they were. Only with a party of at
// most four and an index below the count.
int tk2_runtime_revive_champion(Tk2ResurrectSnapshot *snapshot, int index);
