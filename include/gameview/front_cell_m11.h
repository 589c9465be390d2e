// Game view: the front cell (inspection, doors, attack targets), the map
// overlay, and the material checks of the hall-of-champions and end screens.
// 
// Not built yet: nothing is found in front of the party, the overlay does not
// toggle and no material is ready; every operation answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// Shows what the party faces; the route's result.
int m11_inspect_front_cell(M11GameView *view);
// Opens or closes the door in front of the party; the route's result.
int m11_toggle_front_door(M11GameView *view);
// 1 when a creature group stands in front of the party.
int m11_front_cell_has_attack_target(const M11GameView *view);
// Shows or hides the map overlay; 1 when toggled.
int M11_GameView_ToggleMapOverlay(M11GameView *view);
// 1 when the hall's rename screen has its input material.
int m11_tk1_hoc_c027_input_material_ready(const M11GameView *view);
// 1 when the hall's candidate screen has its input material.
int m11_tk1_hoc_c040_input_material_ready(const M11GameView *view);
// 1 when the end screen's material is bound.
int m11_tk1_f0444_endgame_material_bound(M11GameView *view);
