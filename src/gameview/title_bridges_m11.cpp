#include "title_bridges_m11.h"

#include "game_view_m11.h"

int m11_tk2_preselection_input_active(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_intro_blocks_input(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_game_prepared(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_zorva_engine_ready(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_ZORVA && view->zorva_engine ? 1 : 0;
}

int m11_rqz_atari_title_animation_active(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_party_positions_changed(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_sync_tk2_state_from_runtime(M11GameView *view) {
    (void)view;
    return 0;
}
