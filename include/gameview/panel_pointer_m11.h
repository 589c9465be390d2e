// Game view: presses on the spell area, the action icons, the dialog
// choices and the graphics popup.
//
// The spell area (x 233-319, y 42-74; 8 rows lower in the Japanese FM
// Towns layouts of titles A and B) opens the spell panel when it is closed
// and otherwise enters runes, takes the last one back, casts or picks the
// caster by its tab. The popup's setting changes are written to the
// settings file at once. Main thread only.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_mouse_routes.h"

struct M11GameView;

// The spell area of titles A and B: 1 when the press was taken (or the
// answer of the operation it started), 0 when the point is not the area's
// or the operation refused.
int m11_handle_tk1_spell_area_pointer(M11GameView *view, int32_t x, int32_t y);
// Takes back the last rune of the open spell panel; 1 when one was removed.
int m11_tk1_spell_panel_recant_last_rune(M11GameView *view);
// The action-area route of the champion whose action icon holds the point:
// 1 with it, else 0 with the route cleared.
int m11_resolve_action_icon_pointer(const M11GameView *view, int32_t x, int32_t y, ActionAreaRoute *route);

// The graphics popup (close box, four tabs, the rows of the open tab):
// every press is consumed (1), or the answer of the row's adjustment. A
// press on a row selects it; a press on the selected row raises its
// setting, or lowers it with the secondary button.
int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// The title slot of the per-title settings ("game_%d_..." keys) for a game
// kind: 1 title B, 2 title C, 3 title E, 4 title D, else 0 (title A).
int32_t m11_graphics_popup_title_slot(int32_t kind);
// The name of presentation mode 1-3, "ORIGINAL (V1)" for any other.
const char *m11_graphics_popup_mode_name(int32_t mode);
// Rows of popup tab 0 (display), 1 (filters), 2 (effects) or 3 (cheats)
// for the view's title.
int32_t m11_graphics_popup_row_count(const M11GameView *view, int32_t tab);
// Changes the selected row's setting by d (+1 or -1), applies it and saves
// the settings file. 0 for d = 0 or a refused presentation mode, else 1
// (also for the filter and effect tabs of a title or mode without them,
// which change and save nothing).
int m11_graphics_popup_adjust(M11GameView *view, int32_t d);
// Sets the presentation mode (0-3) when the title allows it, with the
// status "GRAPHICS" and the mode's name; 1 when set, 0 when refused.
int m11_graphics_popup_apply_mode(M11GameView *view, int32_t mode);

// The 1-based choice of the open dialog under the point, 0 for none: the
// two halves of the return question's button row, else the choice buttons
// of the dialog drawn in the dungeon view.
int m11_dialog_choice_at_point(const M11GameView *view, int32_t x, int32_t y);
// A press on the visible dialog: the return question's confirm answers 2
// (after saving an unsaved game; a failed save keeps the question, 1), its
// cancel or a press beside it 1; any other dialog records the choice under
// the point and closes (1).
int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
