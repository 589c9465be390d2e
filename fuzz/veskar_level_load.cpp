// Title D's level data block loader on fuzzed blocks: the entrance, when
// found, lies on a code-1 square inside the level.
#include <cstdint>
#include <cstdlib>

#include "veskar/world/veskar_v1_level_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static VeskarV1LevelState state;
    const int r = veskar_v1_level_load(&state, data, size, 1, 0);
    if (r != 0 && r != -1 && r != -2 && r != -3 && r != -4) std::abort();
    if (r == 0 && (state.entrance_x >= state.width || state.entrance_y >= state.height ||
                   state.squares[state.entrance_y][state.entrance_x] != 1))
        std::abort();
    return 0;
}
