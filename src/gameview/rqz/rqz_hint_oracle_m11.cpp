// Title B's hint oracle in the game view (game kind 6): the start decodes
// the player's saved game and loads the oracle's files for the profile the
// save names; each frame draws the oracle's screen, each press is a click
// on it, and state 4 (EXIT) hands back to the launcher.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/title_bridges_m11.h"

namespace {

// The search below the data folder for the oracle's files.
constexpr int kSearchDepth = 8;

}  // namespace

void m11_rqz_hint_oracle_release(M11GameView *view) {
    if (!view || !view->hint_oracle) return;
    rqz_hint_oracle_atari_runtime_free(view->hint_oracle);
    std::free(view->hint_oracle);
    view->hint_oracle = nullptr;
}

int M11_GameView_StartRqzHintOracle(M11GameView *view, const char *data_dir, const char *save_path) {
    if (!view || !data_dir || !data_dir[0]) return 0;
    m11_game_view_reset(view);
    if (!save_path || !save_path[0]) {
        m11_set_status(view, "HINT ORACLE", "NO SAVED GAME");
        return 0;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    RqzV1AtariSaveLayout save{};
    const bool decoded = asset_read_path_alloc(save_path, &bytes, &size) == 1 &&
                         rqz_v1_atari_save_decode_pc34_compat(bytes, size, &save) == RQZ_ATARI_SAVE_OK;
    std::free(bytes);
    if (!decoded) {
        m11_set_status(view, "HINT ORACLE", "SAVED GAME NOT READABLE");
        return 0;
    }
    // The save's marker word names the edition whose oracle files apply.
    const int profile = save.magic_word == 0xDEAD ? 1 : save.magic_word == 0 ? 0 : -1;
    if (profile < 0) {
        m11_set_status(view, "HINT ORACLE", "SAVED GAME OF ANOTHER EDITION");
        return 0;
    }
    auto *oracle = static_cast<RqzHintOracleRuntime *>(std::calloc(1, sizeof(RqzHintOracleRuntime)));
    if (!oracle) return 0;
    rqz_hint_oracle_atari_runtime_init(oracle);
    if (rqz_hint_oracle_atari_runtime_load_assets_for_profile(oracle, data_dir, nullptr, kSearchDepth, profile) != 0) {
        rqz_hint_oracle_atari_runtime_free(oracle);
        std::free(oracle);
        m11_set_status(view, "HINT ORACLE", "HINT FILES NOT FOUND");
        return 0;
    }
    view->hint_oracle = oracle;
    view->hint_oracle_save = save;
    view->kind = M11_GAME_KIND_RQZ_HINT_ORACLE;
    std::snprintf(view->hint_oracle_source_id, sizeof view->hint_oracle_source_id, "%s",
                  profile == 1 ? "rqz-hint-oracle-amiga-au2-en" : "rqz-hint-oracle-atari-r1");
    std::snprintf(view->game_id, sizeof view->game_id, "%s", "rqz");
    std::snprintf(view->title, sizeof view->title, "%s", "RQZ UTILITY DISK");
    m11_set_status(view, "RQZ UTILITY DISK", "HINT ORACLE");
    view->started = 1;
    return 1;
}

int m11_rqz_hint_oracle_click(M11GameView *view, int32_t x, int32_t y, int32_t *screen_state) {
    if (screen_state) *screen_state = 0;
    if (!view || !view->hint_oracle) return -1;
    const int rc = rqz_hint_oracle_atari_runtime_handle_click(view->hint_oracle, x, y, &view->hint_oracle_save);
    if (screen_state) *screen_state = view->hint_oracle->session.state;
    return rc;
}

int m11_rqz_hint_oracle_render(M11GameView *view, uint8_t *framebuffer, int32_t size, uint8_t palette16[48]) {
    if (!view || !view->hint_oracle || !framebuffer || size < 0 || !palette16) return -1;
    const int rc = rqz_hint_oracle_atari_runtime_render_frame(view->hint_oracle, framebuffer, (size_t)size);
    if (rc != 0) return rc;
    std::memcpy(palette16, view->hint_oracle->surface.palette, 48);
    return 0;
}
