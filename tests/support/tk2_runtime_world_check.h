// A check value of title C's running world: the record pools, the
// dungeon's squares, the timer queue, the party, the random seed and the
// tick. Two runs that should have played alike give the same value.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace gktest {

uint64_t tk2_runtime_world_check(const Tk2Runtime &runtime);

}  // namespace gktest
