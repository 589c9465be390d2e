// Game view: pointer and touch dispatch. Mouse buttons, mouse motion and
// touch reach a running game through a press, a release, a motion and a raw
// touch entry point, each with a point already mapped into the 320x200
// source picture. A press is offered to the title-specific routes in a
// fixed order; a release finishes an eye press or a slot drag; motion
// tracks the pointer and the hovered control; touch gestures become clicks
// or menu-input tokens.
//
// Button mask: 2 primary (left or middle button, a tap), 1 secondary (right
// button, a long press), 16 forwarded to title B's start-up dispatcher.
// Results as the token dispatch's: 0 ignored, 1 redraw, 2 back to the
// launcher (3, restart, only passed through). Any point and any mask are
// accepted; a null view gives 0.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_POINTER_PRIMARY = 2,
    M11_POINTER_SECONDARY = 1,
    M11_POINTER_RQZ_STARTUP = 16,
};

// Title D's mouse controls in the dungeon: 4 rows of 19 pixels from y 123, 3
// columns of 44 pixels from x 182, each a menu-input token.
extern const uint32_t g_m11_veskar_mouse_inputs[4][3];
// The token of the control under a source point, 0 outside the grid.
uint32_t m11_veskar_mouse_grid_input_at(int32_t x, int32_t y);

int M11_GameView_HandlePointerButton(M11GameView *view, int x, int y, int button_mask);
// The release of the primary button: 0 or 1 (or a title B hand-off's 1/0).
int M11_GameView_HandlePointerButtonRelease(M11GameView *view, int x, int y, int button_mask);
// Records the pointer; 1 when the hovered control changed or an object is
// held under the cursor.
int M11_GameView_HandlePointerMove(M11GameView *view, int x, int y);
// Touch type 1 down, 2 motion, 3 up, 4 cancel, at a source point, with the
// host's millisecond time.
int M11_GameView_HandleTouchEvent(M11GameView *view, int type, int x, int y, uint64_t ms);
// The menu-input token of a gesture command for a gesture-gate title slot
// (5 title D: commands 16-21; other slots: movement commands 1-6); 0 for
// none.
uint32_t m11_touch_gesture_command_to_input(int32_t slot, int32_t command);
// A primary press when `pressed` is non-zero (else an ignored press); a
// handled press refreshes the stored world hash.
int M11_GameView_HandlePointer(M11GameView *view, int x, int y, int pressed);
// Title A's dungeon view: 0, 33, 224, 136 through the non-null pointers; 1.
int M11_GameView_GetViewportRect(int *x, int *y, int *width, int *height);
// 1 when GLIMMERAK_V2_VERTICAL_SLICE is set to anything but "" or "0";
// otherwise 1 for a kind above 2 (title B excepted) or presentation mode 3,
// and 0 for a null view, title B or presentation mode 0.
int m11_v2_vertical_slice_enabled(const M11GameView *view);
// The party panel's champion boxes: first x, step, width (12, 77, 71 with
// the vertical slice, else 0, 69, 67).
int32_t m11_party_panel_x(const M11GameView *view);
int32_t m11_party_slot_step(const M11GameView *view);
int32_t m11_party_slot_w(const M11GameView *view);
