// Game view: presses on the spell area, the action icons, the dialog
// choices and the graphics popup.
//
// The spell area (x 233-319, y 42-74; 8 rows lower in the Japanese FM
// Towns layouts of titles A and B) opens the spell panel when it is closed
// and otherwise enters runes, takes the last one back, casts or picks the
// caster by its tab. Main thread only.
#pragma once
#include <cstdint>

#include "tk1_mouse_routes.h"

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
// The graphics popup's rows; every press is consumed.
int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// The visible dialog's choices; every press is consumed.
int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
