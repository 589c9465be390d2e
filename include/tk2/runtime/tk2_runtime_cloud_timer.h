// The live game's cloud timer (type 25): each time it falls due, the cloud
// record it names (database 15, payload word) hurts the party and the
// creature on its square, then weakens and comes back a tick later, changes
// stage, or leaves the square. Poison clouds (type 7) lose 3 strength a
// step while they have at least 6, smoke (40) loses 40 while it has at
// least 56; stage 100 turns into 101 with its noise, and 101 goes. Fire,
// lightning and poison on a door square may also break the closed door.
//
// The handler always answers 1 (handled) so the tick's run goes on; a run
// report, when given, counts it as declined when it ended without acting.
// Everything it writes (record pools, dungeon image, timer queue, random
// seed, party, creature slots) is put back when a step fails, so a cloud
// step takes full effect or none.
#pragma once
#include <cstdint>

#include "tk2_v1_runtime_record.h"
#include "tk2_v1_timer_dispatch.h"

int32_t tk2_runtime_process_cloud_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                        Tk2TimerRunRecord *run);
