// Title A's party panel: the champion top row (frame rows 0-28) drawn from
// the title's own pictures through the top-row record chain and its
// receipts, or left cleared when any step of that chain disagrees. The
// path is chosen anew on every call (the top-row gate of top_row_m11.h);
// every outcome is reported through the HUD-state log under --debug.
#pragma once
#include <cstdint>

struct M11GameView;

void m11_draw_party_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
