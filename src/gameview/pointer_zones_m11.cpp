#include "pointer_zones_m11.h"

#include <cstring>

#include "audio_music_m11.h"
#include "front_cell_m11.h"
#include "game_view_input_m11.h"
#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "pointer_dispatch_m11.h"
#include "tk1_endgame.h"
#include "tk1_item_aspects.h"
#include "viewport_cell_m11.h"
#include "viewport_clicks_m11.h"

namespace {

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The movement routes' press in the dungeon view: command 80 in zone 7 in
// screen coordinates. The whole movement route table replaces this when it
// is built; until then no other movement route answers.
bool dungeon_view_route(int32_t x, int32_t y, int32_t buttons) {
    return (buttons & M11_POINTER_PRIMARY) && in(x, 0, 223) && in(y, 33, 168);
}

int dispatch_token(M11GameView *view, int32_t token) {
    return token ? M11_GameView_HandleInput(view, (uint32_t)token) : 0;
}

// Where the closing screen goes once a press is accepted: the end pictures
// take the screen for 300 ticks with the ending music.
int start_closing(M11GameView *view) {
    if (!m11_tk1_f0444_endgame_material_bound(view)) return 0;
    view->endgame.phase = 2;
    view->endgame.phase_countdown = 300;
    view->endgame.closing_hold = 0;
    if (view->song_bound) M11_Audio_RequestSourceMusicTrack(&view->audio, 3);
    return 1;
}

}  // namespace

int m11_iigs_handle_pointer_button(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_tk1_hoc_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    return 0;
}

int m11_endgame_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons) {
    if (!view) return 0;
    M11Endgame &e = view->endgame;
    Tk1EndgameScreenState state{};
    state.active = e.active;
    state.bypass_wait = e.done;
    state.text_pending = e.queued > 0;
    state.timers[0] = e.hold;
    state.timers[1] = e.phase_countdown;
    state.timers[2] = e.closing_hold;
    state.timers[3] = e.closing_hold_option;
    state.restart_allowed = e.choice_boxes;
    state.click = (buttons & M11_POINTER_PRIMARY) != 0;
    state.x = x;
    state.y = y;
    Tk1EndgameDecision decision{};
    tk1_v1_endgame_presentation_decide_pc34(&state, &decision);
    if (decision.decided && (e.phase == 0 || e.phase == 1)) return start_closing(view);
    if (decision.decided && e.phase == 3) return 2;
    if (e.phase == 2 && e.phase_countdown > 0) return 0;
    if (decision.action == kTk1EndgameActionQuit) {
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        return 2;
    }
    if (decision.action != kTk1EndgameActionRestart) return 0;
    e.restart_requested = 1;
    Tk1EndgameRestartRecord record{};
    record.restart_requested = 1;
    record.load_succeeded = M11_GameView_QuickLoad(view) == 1;
    record.graphics_admitted = m11_tk1_f0444_endgame_material_bound(view);
    Tk1EndgameRestartDecision restart{};
    tk1_v1_endgame_restart_load_decide_pc34(&record, &restart);
    if (restart.restarted) {
        e.active = e.done = e.phase = e.phase_countdown = e.closing_hold = 0;
        view->world.party_dead = 0;
        view->world.game_won = 0;
        e.choice_boxes = 1;
        e.restart_requested = 0;
        return 1;
    }
    e.restart_requested = 0;
    return restart.fall_back ? start_closing(view) : 0;
}

int m11_tk1_handle_interface_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *taken) {
    (void)view;
    (void)x;
    (void)y;
    (void)buttons;
    if (taken) *taken = 0;
    return 0;
}

int m11_tk1_handle_remaining_pointer_zones(M11GameView *view, int32_t x, int32_t y) {
    if (!view) return 0;
    if (view->debug_hud) {
        if (in(y, 56, 65)) {
            if (in(x, 222, 243)) return M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
            if (in(x, 250, 271)) return M11_GameView_QuickSave(view);
            if (in(x, 278, 299)) return M11_GameView_QuickLoad(view) == 1 ? 1 : 0;
        }
        if (in(x, 218, 303) && in(y, 28, 39)) return M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK);
    }
    const bool confirm_boxes = view->debug_hud || !m11_v1_chrome_mode_enabled(view);
    if (confirm_boxes && ((in(x, 104, 305) && in(y, 165, 178)) || (in(x, 218, 303) && in(y, 106, 139))))
        return M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT);
    if (in(x, 0, 223) && in(y, 33, 168)) {
        if (view->debug_hud) return dispatch_token(view, m11_pointer_viewport_input(view, x, y));
        return dungeon_view_route(x, y, M11_POINTER_PRIMARY) ? m11_process_v1_c080_click(view, x, y) : 0;
    }
    const bool strip = view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "tk1") != 0 ||
                       view->debug_hud || !m11_v1_chrome_mode_enabled(view);
    if (strip && in(x, 14, 101) && in(y, 165, 178) && in(y, 167, 176)) {
        int32_t token = 0;
        if (in(x, 18, 32)) token = M12_MENU_INPUT_STRAFE_LEFT;
        else if (in(x, 35, 49)) token = M12_MENU_INPUT_UP;
        else if (in(x, 52, 66)) token = M12_MENU_INPUT_STRAFE_RIGHT;
        else if (in(x, 69, 83)) token = M12_MENU_INPUT_DOWN;
        else if (in(x, 86, 97)) token = M12_MENU_INPUT_ACTION;
        if (token) return M11_GameView_HandleInput(view, (uint32_t)token);
    }
    return 0;
}

int32_t m11_pointer_viewport_input(const M11GameView *view, int32_t x, int32_t y) {
    if (!view || !view->started) return 0;
    if (x <= 73) return y <= 122 ? M12_MENU_INPUT_LEFT : M12_MENU_INPUT_STRAFE_LEFT;
    if (x >= 149) return y <= 122 ? M12_MENU_INPUT_RIGHT : M12_MENU_INPUT_STRAFE_RIGHT;
    M11ViewportCell cell;
    if (!m11_sample_viewport_cell(view, 1, 0, &cell) || !cell.sampled || y <= 122) return M12_MENU_INPUT_ACCEPT;
    if (cell.summary.creature_groups > 0) return M12_MENU_INPUT_ACTION;
    const auto &s = cell.summary;
    if (TK1_V1_Viewport_SquareIsOpenPc34Compat(cell.square_byte) && s.floor_items <= 0 && s.sensors <= 0 &&
        s.text_strings <= 0 && s.projectiles <= 0 && s.explosions <= 0 && cell.element != TK1_ELEMENT_PIT)
        return M12_MENU_INPUT_UP;
    return M12_MENU_INPUT_ACCEPT;
}
