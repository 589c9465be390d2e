// Title A's Amiga 3.6 entrance as the host plays it: the receipt built from
// the edition's own graphics file (the entrance pictures, the screen layout
// item and the corridor behind the doors) and its display driver
// ("VDEO.HMX", whose tables pace the palette fades), then the entrance
// itself: the closed doors faded in from black, the wait for the player's
// command, the credits, and the doors drawn back two pixels a frame onto
// the corridor. Main thread only; the player pumps events itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_amiga36_entrance.h"

// The receipt with the corridor it was checked against.
struct M11Tk1Amiga36Entrance {
    Tk1V1Amiga36EntranceReceipt receipt;
    int32_t view_ready;  // the corridor below was drawn
    uint8_t corridor[TK1_AMIGA36_VIEW_BYTES];
};

// The graphics file's item that lays out the entrance screen.
inline constexpr int32_t M11_TK1_AMIGA36_LAYOUT_ITEM = 696;

// The receipt from the view's pictures and the layout item of `graphics`
// (the file the view's pictures come from), bound to the display driver
// `driver`. 1 with `out` filled and the corridor drawn; 0 (cleared)
// otherwise.
int m11_tk1_amiga36_entrance_receipt_from_files(M11GameView *view, const uint8_t *graphics, size_t graphics_size,
                                                const uint8_t *driver, size_t driver_size,
                                                M11Tk1Amiga36Entrance *out);

// The same for the launch: only for title A's selected "amiga36-multi"
// edition whose graphics file is the one the view runs, with "VDEO.HMX"
// beside it. 1 with `out` filled; 0 (cleared) otherwise.
int m11_tk1_amiga36_entrance_f0441_receipt_if_selected(M12StartupMenu *menu, const M12LauncherEntry *entry,
                                                       M11GameView *view, M11Tk1Amiga36Entrance *out);

// Fades the framebuffer's picture from one 16-colour palette (0x0RGB words)
// to another in the driver's 15 steps of 20 ms. 1 when done; 0 for a
// refused step or present; -1 when interrupted (quit or the run's time).
int m11_tk1_amiga36_fade(const Tk1V1Amiga36EntranceReceipt *receipt, const uint16_t from[16],
                         const uint16_t to[16], uint8_t *framebuffer);

// The entrance: 1 entered (the doors opened), 2 resume, -1 quit or
// interrupted, 0 failed (a receipt without its corridor, a picture that
// does not compose, a failed present).
int m11_play_tk1_amiga36_entrance(M11GameView *view, int32_t input_mode, const M11Tk1Amiga36Entrance *entrance);

// The credits' 16 colours.
extern const uint16_t g_m11_tk1_amiga36_credits_palette[16];
