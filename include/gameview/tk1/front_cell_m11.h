// Game view: the square in front of the party as the keyboard reaches it
// (inspection, doors, attack targets), the map overlay, and the material
// checks of the hall-of-champions and end screens.
#pragma once
#include <cstdint>

struct M11GameView;

// Reports what the party faces (a text, a door, creatures, a pit, stairs or
// a teleporter); 1 when something was reported, 0 for an empty square.
int m11_inspect_front_cell(M11GameView *view);
// Opens, closes or reports the door in front; 1 when acted on.
int m11_toggle_front_door(M11GameView *view);
// 1 when a creature group stands in front of the party.
int m11_front_cell_has_attack_target(const M11GameView *view);
// 1 when the square in front is a door square.
int m11_front_cell_is_door(const M11GameView *view);
// 1 with the index of the first sensor on the square in front.
int m11_front_mirror_first_sensor_index_pc34(const M11GameView *view, int32_t *out);
// Shows or hides the host map overlay; the new state (0 when refused).
int M11_GameView_ToggleMapOverlay(M11GameView *view);
// 1 when the hall's rename screen has its input material.
int m11_tk1_hoc_c027_input_material_ready(const M11GameView *view);
// 1 when the hall's candidate screen has its input material.
int m11_tk1_hoc_c040_input_material_ready(const M11GameView *view);
// The end screen's pictures: indexed pixels with their graphic number,
// size and FNV-1a 32 hash (null pixels: the picture is missing).
struct M11Tk1EndgamePicture {
    const uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t graphic;
    uint32_t hash;
};
struct M11Tk1EndgamePictures {
    M11Tk1EndgamePicture the_end;      // "THE END" (6)
    M11Tk1EndgamePicture mirror;       // the champion mirror frame (346)
    M11Tk1EndgamePicture portraits;    // the portrait sheet (26)
    M11Tk1EndgamePicture full_screen;  // the closing full-screen picture (5)
};
// Binds the end screen's four pictures and the credits palette and asks the
// title's end-screen admission: 1 when admitted, the pictures then in `out`
// (may be null). 0, `out` cleared, without the title's own graphics, with a
// picture missing, empty or of a zero hash, or when the admission refuses.
int m11_tk1_f0444_endgame_material_bound(M11GameView *view, M11Tk1EndgamePictures *out);
