// Feeds an arbitrary save image to title B's FM Towns start-up readers: the
// header, parts and dungeon tail check, and for an image that passes, the
// state load and its install into a runtime. Whatever the image says, the
// checked offsets stay inside it, a refused load leaves a zeroed state and
// an installed one leaves the runtime on its own dungeon.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto game = std::make_unique<RqzV1FmtownsGame>();
    const int checked = rqz_v1_fmtowns_game_check_image(data, size, 7, game.get());
    if (checked != 0 && checked != 1) std::abort();
    if (!checked) return 0;
    if ((uint64_t)game->tail_offset + game->tail_length + 2 != size || game->portrait_offset > game->tail_offset) {
        std::abort();
    }
    // The record an open leaves for this image, its bytes borrowed.
    game->opened = 1;
    game->image_matches = 1;
    game->image_bytes = data;
    game->image_length = size;
    game->image_size = (uint32_t)size;
    game->image_fnv1a = fnv1a(data, size);
    auto *state = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
    auto *runtime = static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)));
    if (!state || !runtime) std::abort();
    rqz_v1_runtime_init(runtime, "");
    if (rqz_v1_fmtowns_game_load_startup_state(game.get(), state) == 1) {
        if (state->owner_count != state->expected_group_count || !state->owns_dungeon) std::abort();
        if (rqz_v1_fmtowns_game_apply_startup_state(state, runtime) == 1) {
            if (!runtime->own_dungeon || rqz_v1_dungeon_get_current() != runtime->own_dungeon) std::abort();
            if (runtime->party_map >= runtime->map_count) std::abort();
        }
    } else if (state->loaded || state->owns_dungeon) {
        std::abort();
    }
    rqz_v1_fmtowns_game_startup_state_free(state);
    rqz_v1_runtime_release(runtime);
    std::free(runtime);
    std::free(state);
    return 0;
}
