// Title B's runtime record: the whole live state of one title B game,
// advanced in 55 ms ticks. Only the party's placement exists so far, the
// part the modern presentation follows; the rest of the record (dungeon,
// champions, timeline, groups, scripts ...) joins it as the runtime is built.
// Caller-owned plain data.
#pragma once
#include <cstdint>

struct RqzV1Runtime {
    uint32_t party_x;          // square; 5 at init
    uint32_t party_y;          // 5 at init
    uint32_t party_level;      // the party's map index
    uint32_t party_direction;  // 0 north, 1 east, 2 south, 3 west (low two bits)
};
