// Title B's hint oracle in the game view (game kind 6): the start decodes
// the player's saved game and loads the oracle's files for the profile the
// save names; each frame draws the oracle's screen, each press is a click
// on it, and state 4 (EXIT) hands back to the launcher.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_vpath.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/title_bridges_m11.h"

namespace {

// The search below the data folder for the oracle's files.
constexpr int kSearchDepth = 8;

// The session's screens (the oracle's own numbers).
enum : int32_t { kIntro = 0, kList = 1, kPage = 2, kNoClues = 3, kClosed = 4 };

// The middle of a button's box, as each profile draws it: the keys press
// the buttons where a click would.
struct Point {
    int32_t x, y;
};
enum Button { kLoad, kLast, kNext, kDone, kOk, kExit };
Point button(const RqzHintOracleRuntime &oracle, Button b) {
    static constexpr Point kAtari[] = {{160, 185}, {66, 185}, {160, 185}, {255, 185}, {160, 185}, {255, 185}};
    static constexpr Point kAmiga[] = {{155, 185}, {65, 186}, {155, 185}, {250, 185}, {155, 185}, {250, 185}};
    return (oracle.profile == 1 ? kAmiga : kAtari)[b];
}
Point row_point(int32_t row) { return {160, 36 + 16 * row}; }

// A press on the oracle's screen, answered as the pointer's is.
int press(M11GameView *view, Point at) {
    int32_t state = 0;
    if (m11_rqz_hint_oracle_click(view, at.x, at.y, &state) != 0) return 0;
    return state == kClosed ? 2 : 1;
}

// The current hint's page count, 0 when it cannot be read.
uint64_t page_count(const RqzHintOracleRuntime &oracle) {
    const RqzHintSessionState &s = oracle.session;
    RqzHintRecord hint{};
    return s.state == kPage && rqz_hint_oracle_session_current_hint(&s, &hint) == 0 ? hint.page_count : 0;
}

bool is_left(uint32_t t) { return t == M12_MENU_INPUT_LEFT || t == M12_MENU_INPUT_STRAFE_LEFT; }
bool is_right(uint32_t t) { return t == M12_MENU_INPUT_RIGHT || t == M12_MENU_INPUT_STRAFE_RIGHT; }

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
    view->hint_oracle_row = -1;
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

int m11_rqz_hint_oracle_key(M11GameView *view, uint32_t token) {
    if (!view || !view->hint_oracle || token == 0) return 0;
    RqzHintOracleRuntime &oracle = *view->hint_oracle;
    const RqzHintSessionState &s = oracle.session;
    const bool confirm = token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION;
    // Title B's key layer makes Escape its freeze key: here it is the way
    // back, as the way back itself is.
    const bool back = token == M12_MENU_INPUT_BACK || token == M12_MENU_INPUT_FREEZE;
    switch (s.state) {
    case kIntro:
        view->hint_oracle_row = -1;
        if (confirm) return press(view, button(oracle, kLoad));
        return back ? press(view, button(oracle, kExit)) : 0;
    case kList: {
        const int32_t rows = (int32_t)s.row_count;
        if ((token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_DOWN) && rows > 0) {
            const int32_t at = view->hint_oracle_row < 0 ? 0 : view->hint_oracle_row;
            const int32_t step = token == M12_MENU_INPUT_UP ? rows - 1 : 1;
            view->hint_oracle_row = view->hint_oracle_row < 0 ? 0 : (at + step) % rows;
            return 1;
        }
        if (confirm) {
            const int32_t row = view->hint_oracle_row >= 0 && view->hint_oracle_row < rows ? view->hint_oracle_row : 0;
            return press(view, row_point(row));
        }
        return back ? press(view, button(oracle, kDone)) : 0;
    }
    case kPage: {
        const uint64_t pages = page_count(oracle);
        // A button that is not drawn is not pressed: the session would
        // refuse the step.
        if (is_left(token)) return s.current_page > 1 ? press(view, button(oracle, kLast)) : 0;
        if (is_right(token)) return s.current_page < pages ? press(view, button(oracle, kNext)) : 0;
        if (confirm) return press(view, button(oracle, s.current_page < pages ? kNext : kDone));
        return back ? press(view, button(oracle, kDone)) : 0;
    }
    case kNoClues: return confirm || back ? press(view, button(oracle, kOk)) : 0;
    default: return 0;
    }
}

int m11_rqz_hint_oracle_render(M11GameView *view, uint8_t *framebuffer, int32_t size, uint8_t palette16[48]) {
    if (!view || !view->hint_oracle || !framebuffer || size < 0 || !palette16) return -1;
    const int rc = rqz_hint_oracle_atari_runtime_render_frame(view->hint_oracle, framebuffer, (size_t)size);
    if (rc != 0) return rc;
    // The row the keys chose, once they chose one, marked left of its name.
    const RqzHintSessionState &s = view->hint_oracle->session;
    if (s.state == kList && view->hint_oracle_row >= 0 && (uint64_t)view->hint_oracle_row < s.row_count)
        rqz_hint_oracle_graphics_surface_blit_st_text(&view->hint_oracle->surface, framebuffer, (size_t)size, 28,
                                                      41 + 16 * view->hint_oracle_row, ">");
    std::memcpy(palette16, view->hint_oracle->surface.palette, 48);
    return 0;
}
