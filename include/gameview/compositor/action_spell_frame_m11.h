// The pieces of title A's receipt-checked action and spell presentation
// that stand on their own: the four pictures and the font the presentation
// is checked against, taken from the loader, their combined hash, and the
// clearing of an area whose check failed (missing graphics show as a black
// area, never as a mix of old and new pictures). Main thread only.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_action_spell_presentation.h"
#include "tk1/view/tk1_live_action_effects.h"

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

// What the final paint hands to the drawer: the box to clear, the area's
// graphic and zone, and the two fingerprints of the checked commands
// (apply, order). Both valid flags are set when it was consumed.
struct M11Tk1ActionSpellConsumption {
    int32_t valid[2];
    int32_t hud_state;
    int32_t box_x, box_y, box_width, box_height;
    int32_t graphic, zone;
    uint32_t fingerprints[2];
    Tk1V1ActionSpellRuntimeCapture capture;
};

// Draws the action or spell area of the newest live action effect after
// checking it against the loaded pictures. 1 presented and verified; 0 no
// live effect applies (the caller draws the plain overlays); -1 a check
// failed and the area was cleared to black. A redraw in the same tick of
// the presentation already verified for that tick draws the area again
// and answers 1 without new capture evidence.
int m11_draw_tk1_v1_action_spell_receipt_frame(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                               int32_t height);

// Carries the checked presentation through the final paint and its chain
// of host records; 1 with the consumption filled when every record agrees
// and the area's picture is the one the commands were admitted against.
// At most one paint per world tick: a second one in the same tick fails.
int m11_tk1_v1_action_spell_final_paint_consume(M11GameView *view, const Tk1V1LiveActionEffect *effect,
                                                const Tk1V1ActionHudPresentation *presentation,
                                                const Tk1V1ActionSpellExecutionReceipt *receipt,
                                                const Tk1V1ActionHudMaterials *materials,
                                                const Tk1V1ActionSpellAdmitted *admitted,
                                                const Tk1V1ActionSpellPresentation *state,
                                                const Tk1V1ActionSpellFrameOrder *order,
                                                M11Tk1ActionSpellConsumption *out);

// Fills the consumption's box with colour 0 (clipped) when both its valid
// flags are set.
void m11_tk1_v1_action_spell_final_paint_clear_commands(const M11Tk1ActionSpellConsumption *consumption,
                                                        uint8_t *framebuffer, int32_t width, int32_t height);

// The presentation last chosen by the receipt frame (zeroed until one is).
const Tk1V1ActionHudPresentation *m11_tk1_v1_action_spell_last_presentation(void);
// Paints counted for the game view that painted last (0 after another
// view takes over or after a reset).
uint32_t m11_tk1_v1_action_spell_paint_count(void);
// Forgets the process-wide paint state (as when another game view paints).
void m11_tk1_v1_action_spell_frame_reset(void);
