/*
 * Answers each front-cell query and command with 0 and leaves the view untouched, so callers take
 * the branch for no target or unready material, as when the mirror hall route ignores a key.
 */
#include "front_cell_m11.h"

int m11_inspect_front_cell(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_toggle_front_door(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_front_cell_has_attack_target(const M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ToggleMapOverlay(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk1_hoc_c027_input_material_ready(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk1_hoc_c040_input_material_ready(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk1_f0444_endgame_material_bound(M11GameView *view) {
    (void)view;
    return 0;
}
