// Title B's FM Towns start-up pictures: the title animation's frame under
// its own palette, and the switch screens' page under the switch program's
// palette, each fitted to the target. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

// The bound title animation's current frame (the animation's width and
// height at the top left of a black 320 x 200 picture). 1 when drawn.
int m11_rqz_present_fmtowns_title(M11GameView *view, uint8_t *target, int32_t width,
                                  int32_t height);
// The switch screens: black while the page waits for its delay, then the
// composed page. 1 when drawn (also the black frame).
int m11_rqz_present_fmtowns_switch(M11GameView *view, uint8_t *target, int32_t width,
                                   int32_t height);
// The English champion editor's picture under its icon palette. 1 when
// drawn; 0 while the English editor is not open.
int m11_rqz_present_fmtowns_utility(M11GameView *view, uint8_t *target, int32_t width,
                                    int32_t height);

// The entrance's small dungeon view (rqz_startup_m11.h) as the FM Towns
// editions draw it into a 224 x 136 buffer (pitch 224), cleared first,
// from the edition's pictures of the first floor and wall set. Needs an FM
// Towns edition whose game runs with its level in range; 1 drawn.
int m11_render_rqz_fmtowns_entrance_micro_viewport(M11GameView *view, uint8_t *buffer);
