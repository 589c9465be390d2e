// Title B's Amiga title animation and language screen on the frame (the
// game view's 320x200 title frame in its own 16 colours), and the
// entrance with its doors and its credits, drawn from the edition's own
// graphics file in their fixed 16 colours.
#pragma once
#include <cstdint>

struct M11GameView;

// Draws the title frame while the title stage shows it (the animation has
// started, or the language screen is ready); 0 when there is nothing to
// draw, leaving the frame to the other presenters.
int m11_rqz_present_amiga_titl_startup(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// Puts the presenter in the frame services' Amiga title slot.
void m11_rqz_install_amiga_title_presenter(void);

// The credits (graphic 5, 320 x 200) while they show, on a cleared target
// of at least 320 x 200 at its top left; 0 for another edition, without
// the Amiga graphics file, a smaller target or picture.
int m11_rqz_present_amiga_entrance_credits(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// The entrance while its stage runs and the credits do not show: the
// background (graphic 4, 320 x 200), then both doors (2 and 3, wider than
// 104 and 126, taller than 160) at y 28, whole while shut and pushed aside
// step by step while they open. 0 as for the credits.
int m11_rqz_present_amiga_entrance(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// Puts both in the frame services' Amiga entrance slots, which the frame
// tries before the running game's: while the entrance stage runs, or the
// credits show, the frame is theirs.
void m11_rqz_install_amiga_entrance_presenters(void);
