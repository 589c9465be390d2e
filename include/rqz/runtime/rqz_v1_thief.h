// Title B's thief: a thieving creature's attack takes objects from the
// champion it faces and carries them as its possessions.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

struct RqzV1StealOutcome {
    int32_t stolen_mask;  // bit i: slot i given to the thief
    int32_t count;
    int32_t fled;
};
// The steal of creature `creature` of the thief group at (map, x, y) from
// `champion`, then its re-think (type 37) when it flees, else its next
// aspect update. 1 when done, 0 refused with nothing changed.
int rqz_v1_runtime_apply_revorer_steal_timeline_record(RqzV1Runtime *runtime, uint16_t group,
                                                       int map, int x, int y, int creature,
                                                       int champion, RqzV1StealOutcome *outcome);
