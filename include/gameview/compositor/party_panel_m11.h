// Title A's party panel: the champion top row (frame rows 0-28) drawn from
// the title's own pictures through the top-row record chain and its
// receipts, or left cleared when any step of that chain disagrees. The
// path is chosen anew on every call (the top-row gate of top_row_m11.h);
// every outcome is reported through the HUD-state log under --debug.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1V1TopRowCommand;

void m11_draw_party_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);

// One hand-slot box of the source-graphics row (a command of kind 8): the
// slot box, then the object icon of the hand its zone names, when that
// zone is one of the command's own slot and the champion lives. A zone of
// another slot leaves the box without an icon; other commands draw nothing.
void m11_draw_tk1_v1_top_row_hand_slot(M11GameView *view, const Tk1V1TopRowCommand *command, uint8_t *framebuffer,
                                       int32_t width, int32_t height);
