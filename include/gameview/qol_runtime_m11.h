// Quality-of-life settings of the game view: game speed, the minimap, the
// automap and the combat log. Conveniences the original titles did not
// have, kept outside the game rules: one set of values for the whole run,
// taken from the settings file at start-up and from the launcher's options
// when a game starts, and changed for the rest of the run by the function
// keys (never saved by them).
//
// The overlays (tk1_automap.h, tk1_combat_log.h) read the running game
// through M11QolViewFacts, the handful of game-view facts they need.
// Main thread only.
#pragma once
#include <cstdint>

#include "shared/settings/config_m12.h"
#include "gameview/game_view_m11.h"
#include "shared/formats/tk1_dungeon_header.h"

enum : int32_t {
    M11_QOL_MINIMAP_TOP_RIGHT = 0,
    M11_QOL_MINIMAP_TOP_LEFT = 1,
    M11_QOL_MINIMAP_BOTTOM_RIGHT = 2,
    M11_QOL_MINIMAP_BOTTOM_LEFT = 3,
};

// Copies the seven settings: a speed of 0 or less counts as 100, then it
// is snapped up to 50, 100, 150 or 200; a minimap size outside 64-256 is
// 128, a corner outside 0-3 is 0, a line count outside 50-500 is 200.
// Returns the record (null for null, which changes nothing).
const M12Config *M11_QolRuntime_InitFromConfig(const M12Config *config);

// Percent: up to 50 (0 and negatives included) -> 50, up to 100 -> 100, up
// to 150 -> 150, else 200.
void M11_QolRuntime_SetSpeedMultiplier(int32_t percent);
int32_t M11_QolRuntime_GetSpeedMultiplier(void);
// 50 -> 100 -> 150 -> 200 -> 50 (any other value -> 50); the new value.
int32_t M11_QolRuntime_CycleSpeedMultiplier(void);

void M11_QolRuntime_SetMinimapEnabled(int enabled);
int M11_QolRuntime_GetMinimapEnabled(void);
int M11_QolRuntime_ToggleMinimap(void);  // the new state
// Size outside 64-256 -> 128; corner outside 0-3 -> 0.
void M11_QolRuntime_SetMinimapLayout(int32_t size, int32_t corner);
int32_t M11_QolRuntime_GetMinimapSize(void);
int32_t M11_QolRuntime_GetMinimapCorner(void);

void M11_QolRuntime_SetAutoMapEnabled(int enabled);
int M11_QolRuntime_GetAutoMapEnabled(void);

void M11_QolRuntime_SetCombatLogEnabled(int enabled);
int M11_QolRuntime_GetCombatLogEnabled(void);
int M11_QolRuntime_ToggleCombatLog(void);  // the new state
// Outside 50-500 -> 200.
void M11_QolRuntime_SetCombatLogMaxLines(int32_t lines);
int32_t M11_QolRuntime_GetCombatLogMaxLines(void);

// Draws a text with the running title's own font: returns the width drawn.
// The style carries the scale in its upper 16 bits.
typedef int (*M11QolFontDrawFn)(const void *font, uint8_t *frame, int width, int height, int x,
                                int y, const char *text, int colour, int style);

// What the overlays read of the running game.
struct M11QolViewFacts {
    int32_t active;
    int32_t kind;   // M11GameKind
    uint32_t tick;  // the title A/B world's tick counter
    // The loaded dungeon (header, maps and, once loaded, squares), or null.
    const Tk1DungeonHeader *dungeon;
    int32_t party_level;
    int32_t party_x;
    int32_t party_y;
    // Explored squares of the party's level: 32 words, word x holds bit y.
    // Null when the view keeps none.
    const uint32_t *explored;
    // The view's font; used only when loaded and drawable.
    const void *font;
    int32_t font_loaded;
    M11QolFontDrawFn draw_font_string;
};

// Fills the facts of a view (all zero for null) from its world and its
// explored squares. The view's font is not handed on: the overlays draw
// with the built-in font.
void m11_qol_view_facts(const M11GameView *view, M11QolViewFacts *out);

// The runtime as the event pump's function keys and the main loop's
// overlays reach it (the host installs them with m11_set_qol_hooks; without
// them the game runs at 100 % and the function keys do nothing).
struct M11QolHooks {
    int32_t (*get_speed_percent)(void);
    int32_t (*cycle_speed_percent)(void);  // returns the new percent
    int (*toggle_minimap)(void);           // returns the new state
    int (*toggle_combat_log)(void);        // returns the new state
    int (*export_current_level)(M11GameView *view);  // 1 written
    void (*record_visit)(M11GameView *view);
    void (*render_minimap)(M11GameView *view, uint8_t *framebuffer, int width, int height);
    void (*render_combat_log)(M11GameView *view, uint8_t *framebuffer, int width, int height);
};

// The runtime's operations, for the host to install.
void M11_QolRuntime_GetHooks(M11QolHooks *out);
