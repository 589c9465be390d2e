// What a screen reader or a test harness is told about a title A frame:
// while the accessibility manifest (gk_accessibility.h) is on, every drawn
// frame describes the screen the player is on and its named rectangles
// (dungeon view, movement arrows, spell area, inventory slots, dialog
// choices, hall-of-champions buttons, endgame mirrors, session-timer
// texts) and replaces the manifest with them. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_AX_STATE_GAMEPLAY = 0,
    M11_AX_STATE_INVENTORY = 1,
    M11_AX_STATE_MAP = 2,
    M11_AX_STATE_DIALOG = 3,
    M11_AX_STATE_ENTRANCE_MIRROR = 4,
    M11_AX_STATE_ENDGAME = 5,
    M11_AX_STATE_OTHER = 6,
    M11_AX_MAX_RECORDS = 80,
};

// Builds this frame's elements, hands them to the manifest and writes it:
// 1; 0 (nothing built, no file touched) while the manifest is off or
// without a view. A width or height below 1 counts as 320 or 200.
int m11_screen_reader_update_ex(const M11GameView *view, int32_t width, int32_t height);
// The screen state (M11_AX_STATE_*): endgame, then dialog, hall candidate
// panel, inventory, map, gameplay; "other" without a view.
int32_t m11_screen_reader_state_for(const M11GameView *view);
// "gameplay", "inventory", "map", "dialog", "entrance_mirror", "endgame",
// "other" (also for any value outside 0-6).
const char *m11_screen_reader_state_name(int32_t state);
const char *m11_screen_reader_view_name(const M11GameView *view);
// The last built frame's element count (at most 80).
int32_t m11_screen_reader_record_count(void);
