// The pieces of title A's receipt-checked action and spell presentation
// that stand on their own: the four pictures and the font the presentation
// is checked against, taken from the loader, their combined hash, and the
// clearing of an area whose check failed (missing graphics show as a black
// area, never as a mix of old and new pictures). Main thread only.
#pragma once
#include <cstdint>

#include "tk1_live_action_effects.h"

struct M11GameView;

enum : int32_t {
    M11_ACTION_SPELL_MATERIALS = 4,  // graphics 14, 10, 9 and the font
};

// Fills the four slots (damage graphic 14, action area 10, spell area 9,
// the font as 1,024 x 6 bits in 768 bytes) and the list naming them. 1
// when filled; 0 with the slots cleared when the assets are not loaded,
// the view's own font is not the active font of graphic 557 or 695, or a
// picture is missing or empty.
int m11_tk1_v1_action_spell_materials_from_loader(M11GameView *view,
                                                  Tk1V1ActionHudMaterial slots[M11_ACTION_SPELL_MATERIALS],
                                                  Tk1V1ActionHudMaterials *list);

// The FNV-1a 32 over each slot's bytes folded with its graphic number; 0
// unless the list holds exactly the four complete slots.
uint32_t m11_tk1_v1_action_spell_material_fnv1a(const Tk1V1ActionHudMaterials *list);

// State 4 clears the action area (224, 77, 96 x 45), any other state the
// spell area (224, 42, 96 x 33).
void m11_clear_tk1_v1_action_spell_receipt_region(int32_t state, uint8_t *framebuffer, int32_t width, int32_t height);
