// Title A's clickable screen as one table of 104 touch-click zones (command,
// zone number, coordinate mode, buttons, rectangle, dotted name), the hit
// tests over it, and the mappings that turn a point of a scaled,
// letterboxed window into a point of the 320x200 frame or of the 224x136
// dungeon view and then into a command.
//
// Coordinate modes: 1 screen, 2 relative to the view's corner (0, 33).
// Buttons are masks: 1 right, 2 left. Rectangles are half-open. Pure
// functions over constant tables; nothing is allocated.
#pragma once
#include <cstdint>

struct TouchClickZone {
    int32_t command;
    int32_t zone;
    int32_t mode;
    int32_t buttons;
    int32_t x, y, width, height;
    const char *name;
    const char *evidence;
};
static_assert(sizeof(TouchClickZone) == 48);

// Always in screen coordinates: a viewport point has 33 added to y.
struct TouchClickDispatch {
    int32_t x;
    int32_t y;
    int32_t buttons;
    int32_t command;
    int32_t zone;
    int32_t mode;
    const char *name;
};
static_assert(sizeof(TouchClickDispatch) == 32);

int32_t TOUCHCLICK_Compat_GetZoneCount(void);
// 1 with row `index` copied; 0 out of range or without a record.
int TOUCHCLICK_Compat_GetZone(int32_t index, TouchClickZone *out);
// 0, 33, 224, 136; 1 only when all four outputs are given.
int TOUCHCLICK_Compat_GetSourceViewportRect(int32_t *x, int32_t *y, int32_t *w, int32_t *h);

// The smallest screen-mode row holding the point (the earlier on equal
// areas); 1 with it copied, else 0 with the record cleared.
int TOUCHCLICK_Compat_HitTest(int32_t x, int32_t y, TouchClickZone *out);
// The same; a row also needs buttons 0 or a bit shared with its mask.
int TOUCHCLICK_Compat_HitTestWithButton(int32_t x, int32_t y, int32_t buttons, TouchClickZone *out);
// The same over the rows of coordinate mode `mode`.
int TOUCHCLICK_Compat_HitTestInCoordMode(int32_t x, int32_t y, int32_t mode, int32_t buttons,
                                         TouchClickZone *out);
// The primary interface pairs, then the secondary movement pairs, each
// looked up in the whole table (screen mode, a shared button, holding the
// point): the first found wins. Buttons 0 fail.
int TOUCHCLICK_Compat_HitTestPrimaryThenSecondary(int32_t x, int32_t y, int32_t buttons,
                                                  TouchClickZone *out);

// A window point into a w x h picture shown letterboxed in the window: 1
// inside the picture, else 0 with both outputs 0; 0 with the outputs
// untouched for a size that is not positive or a missing output.
int TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(int32_t px, int32_t py, int32_t window_width,
                                                          int32_t window_height, int32_t source_width,
                                                          int32_t source_height, int32_t *out_x,
                                                          int32_t *out_y);
int TOUCHCLICK_Compat_NormalizeScaledScreenPoint(int32_t px, int32_t py, int32_t window_width,
                                                 int32_t window_height, int32_t *out_x, int32_t *out_y);
int TOUCHCLICK_Compat_NormalizeScaledViewportPoint(int32_t px, int32_t py, int32_t window_width,
                                                   int32_t window_height, int32_t *out_x, int32_t *out_y);
// The window point mapped into 320x200, then the button-filtered hit test.
int TOUCHCLICK_Compat_HitTestScaledScreenPoint(int32_t px, int32_t py, int32_t window_width,
                                               int32_t window_height, int32_t buttons, TouchClickZone *out);

// The dispatch mappings clear their record first; buttons 0, a window size
// that is not positive or no hit give 0.
int TOUCHCLICK_Compat_MapViewportLocalPointToDispatch(int32_t x, int32_t y, int32_t buttons,
                                                      TouchClickDispatch *out);
int TOUCHCLICK_Compat_MapDungeonViewportLocalPointToDispatch(int32_t x, int32_t y, int32_t buttons,
                                                             TouchClickDispatch *out);
int TOUCHCLICK_Compat_MapScaledScreenPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                     int32_t window_height, int32_t buttons,
                                                     TouchClickDispatch *out);
int TOUCHCLICK_Compat_MapScaledViewportPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                       int32_t window_height, int32_t buttons,
                                                       TouchClickDispatch *out);
int TOUCHCLICK_Compat_MapScaledDungeonViewportPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                              int32_t window_height, int32_t buttons,
                                                              TouchClickDispatch *out);
const char *TOUCHCLICK_Compat_GetSourceEvidence(void);
