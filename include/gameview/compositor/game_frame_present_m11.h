// Game frame presentation: how a frame the game view drew into the 320x200
// indexed framebuffer reaches the window for the running title and its
// presentation mode, keeping the host mouse cursor in step with the game's
// own object cursor; what is published after a present (title B's
// presented-source captures); and the player's screenshot key.
//
// The window-point-to-source mapping that belongs with these lives in the
// event pump (m11_map_window_pointer_to_game_source, event_pump_m11.h).
// Main thread only; the buffers used per frame are fixed statics, except
// the copy of the presented picture for title B's RGBA filter pass.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"

struct M12StartupMenu;

// Presents the framebuffer (or the picture the running title shows
// instead) by the path of the view's title and presentation mode. 1 when the
// present call succeeded; *presented_out (may be null) receives the indexed
// frame that was presented, or null for an RGBA present. A null view
// presents the framebuffer as it is.
int m11_present_game_frame(M11GameView *view, const uint8_t **presented_out);

// Presents as above, then runs title B's RGBA filter pass over the
// presented picture when its V2.0 filters are on, and records and saves
// title B's presented-source captures. 1 on success; 0 when the present
// failed or the filter pass could not be done.
int m11_present_game_frame_and_publish_startup_capture(M11GameView *view, M12StartupMenu *menu);

// The player's screenshot key, only while a game runs. The folder is the
// settings' screenshot folder when set, else the screenshot default. Prints
// "SCREENSHOT: <path>" or "SCREENSHOT FAILED" (or the V2.1 reason) on
// standard error. 1 when a file was written.
int m11_capture_user_screenshot(M11GameView *view, M12StartupMenu *menu);

// 1 while the host cursor is hidden by the game frame presentation.
int m11_game_frame_host_cursor_hidden(void);
// Forgets the cursor state and title B's once-only capture marks (tests).
void m11_game_frame_present_reset(void);
