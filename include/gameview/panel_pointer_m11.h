// Game view: presses on the spell area, the action icons, the dialog
// choices and the graphics popup.
// 
// Not built yet: the spell area claims no point and the popup and dialog
// take no press; every route answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// The spell area and action icons of title A.
int m11_handle_tk1_spell_area_pointer(M11GameView *view, int32_t x, int32_t y);
// The graphics popup's rows; every press is consumed.
int m11_graphics_popup_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
// The visible dialog's choices; every press is consumed.
int m11_dialog_overlay_handle_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);
