// Title B's Amiga title animation and language screen on the frame: the
// game view's 320x200 title frame in its own 16 colours.
#pragma once
#include <cstdint>

struct M11GameView;

// Draws the title frame while the title stage shows it (the animation has
// started, or the language screen is ready); 0 when there is nothing to
// draw, leaving the frame to the other presenters.
int m11_rqz_present_amiga_title(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// Puts the presenter in the frame services' Amiga title slot.
void m11_rqz_install_amiga_title_presenter(void);
