// What a dungeon script's creature changes must keep in step: the rqzwin
// creature timers of a group's square (aspect timers 33-36 and attack
// timers 38-41, one per creature), the group record itself, and the walks
// a script uses to ask what is carried and which teleporter stands where.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// Adding copies the first creature's timer (type 33 or 38) as the type of
// creature `creature_offset`; without one nothing changes (1). Removing
// deletes creature `creature`'s timers and moves the later creatures' down
// one type. 1 done, 0 refused (nothing changed).
int rqz_v1_runtime_dsa_mutate_monster_timers(RqzV1Runtime *runtime, int map, int x, int y, int creature,
                                             int creature_offset, int add);

// The group on the code's square gains a creature in the lowest free cell
// of `cells` (add set) or loses creature `cells` (add clear); 1 also when
// nothing could change, 0 refused.
int rqz_v1_runtime_dsa_mutate_monster_group(RqzV1Runtime *runtime, uint32_t code, int32_t cells, int32_t add);

// Walks a thing chain (127 things a chain, 30 levels of containers). A
// negative target counts the things of type -target (-1 counts type 0); a
// non-negative one sets `found` when met. 1 walked, -1 broken or too deep.
int rqz_v1_runtime_dsa_carried_chain(const RqzV1Dungeon *dungeon, uint16_t first_thing, int32_t target,
                                     int32_t *count, int32_t *found, int depth);
// Who (0-3, 4 the current champion, 5 anyone) carries the thing: 256 x
// champion + slot, 255 for the leader's hand, -1 nobody; for a negative
// target, the count.
int rqz_v1_runtime_dsa_is_carried(RqzV1Runtime *runtime, int32_t who, int32_t thing, int32_t *out);
// The first teleporter thing among the square's first 128 things, or 0xFFFF.
uint16_t rqz_v1_runtime_dsa_find_teleporter_record_at(const RqzV1Dungeon *dungeon, int map, int x, int y);
