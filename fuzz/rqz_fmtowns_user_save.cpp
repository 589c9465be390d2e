// Feeds an arbitrary file to title B's FM Towns user save reader: the open
// and check, then for a file that passes, the state load from the file.
// Whatever the file says, a refused open leaves a zeroed record, an
// accepted one names offsets inside the file, and a load either fills the
// state with its owners resolved or leaves it zeroed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_file.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("rqzgame", ".dat");
    if (!fuzzfile::put(path, data, size)) return 0;
    static auto *profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    profile->assets_ready = profile->graphics_found = profile->dungeon_found = 1;
    std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "fuzz::CDATA/DUNGEON.DAT");
    RqzV1FmtownsGame game{};
    game.opened = 1;
    game.language = (size && (data[0] & 1)) ? 0 : 1;
    game.variant = game.language ? 9 : 10;
    RqzV1FmtownsUserSave save;
    const int opened = rqz_v1_fmtowns_game_user_save_open(profile, &game, path.c_str(), &save);
    if (opened != 0 && opened != 1) std::abort();
    if (!opened) {
        if (save.valid || save.file_size) std::abort();
        return 0;
    }
    if (save.file_size != size || (uint64_t)save.tail_offset + save.tail_length + 2 != size ||
        save.tail_offset != save.portrait_offset + 1856u) {
        std::abort();
    }
    auto *state = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
    if (!state) std::abort();
    if (rqz_v1_fmtowns_game_load_user_save_state(&save, state) == 1) {
        if (state->owner_count != state->expected_group_count || !state->owns_dungeon) std::abort();
    } else if (state->loaded || state->owns_dungeon) {
        std::abort();
    }
    rqz_v1_fmtowns_game_startup_state_free(state);
    std::free(state);
    return 0;
}
