#include "title_bridges_m11.h"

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
    (void)view;
    return 0;
}

int m11_rqz_atari_title_animation_active(const M11GameView *view) {
    (void)view;
    return 0;
}
