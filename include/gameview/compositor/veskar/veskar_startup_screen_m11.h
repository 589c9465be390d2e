// Title D's start-up screens drawn from the game view's start-up state:
// the disc's start-up plan through the drawing callbacks over the plan's
// background, and the host's own rows where the title allows its fallback.
#pragma once
#include <cstdint>

struct M11GameView;
struct VeskarV1BootStartupFullStartReceipt;

// Fills the full-start receipt of the running title D's start-up state; the
// graphics operations (may be null) draw the plan while it is built. 1 built.
int m11_veskar_boot_runtime_startup_full_start_receipt(M11GameView *view, const void *graphics_ops,
                                                       VeskarV1BootStartupFullStartReceipt *receipt);
// Draws the start-up screen into the 8-bit target (the plan's 320 x 200
// coordinates, clipped). 1 drawn; 0 (target untouched) without a running
// title D on its start-up screens or a receipt to draw from.
int m11_veskar_draw_startup_screen(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
