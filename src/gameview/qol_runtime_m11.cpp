/*
 * Keeps the speed, minimap, automap and combat log settings in file-level variables, so all views
 * in the process share them. M11_QolRuntime_InitFromConfig loads the whole set, and the setters,
 * toggles and speed cycle then change it piecemeal. Incoming values are normalised before they are
 * stored, which lets the getters return them unchecked. Changes are not written back to the
 * configuration here. M11_QolRuntime_GetHooks offers part of this as a table of function pointers,
 * together with the map and log overlays.
 */
#include "gameview/qol_runtime_m11.h"

#include <cstring>

#include "gameview/tk1/tk1_automap.h"
#include "gameview/tk1/tk1_combat_log.h"

namespace {

// One set for the whole run.
int32_t g_speedMultiplier = 100;
int32_t g_minimapEnabled = 0;
int32_t g_minimapSize = 128;
int32_t g_minimapCorner = M11_QOL_MINIMAP_TOP_RIGHT;
int32_t g_autoMapEnabled = 1;
int32_t g_combatLogEnabled = 0;
int32_t g_combatLogMaxLines = 200;

// These repeat the starting values of g_minimapSize and g_combatLogMaxLines; change them together,
// or a rejected value falls back to something other than the initial setting.
constexpr int32_t k_default_minimap_size = 128;
constexpr int32_t k_default_combat_lines = 200;

// Rounds up to the next step and caps at the last: 101 gives 150, 400 gives 200, and 0 or less
// gives 50.
int32_t snap_speed(int32_t percent) {
    if (percent <= 50) return 50;
    if (percent <= 100) return 100;
    if (percent <= 150) return 150;
    return 200;
}

// A size out of range is replaced, not clamped: 300 becomes 128, not 256.
int32_t valid_minimap_size(int32_t size) {
    return size >= 64 && size <= 256 ? size : k_default_minimap_size;
}

// The range test needs the corner constants to be consecutive, with top right lowest and bottom
// left highest.
int32_t valid_corner(int32_t corner) {
    return corner >= M11_QOL_MINIMAP_TOP_RIGHT && corner <= M11_QOL_MINIMAP_BOTTOM_LEFT
               ? corner
               : M11_QOL_MINIMAP_TOP_RIGHT;
}

int32_t valid_combat_lines(int32_t lines) {
    return lines >= 50 && lines <= 500 ? lines : k_default_combat_lines;
}

// The hooks take a mutable view; the overlays only read it.
int hook_export_current_level(M11GameView *view) { return TK1_V1_AutoMap_ExportCurrentLevelPc34Compat(view); }
void hook_record_visit(M11GameView *view) { TK1_V1_AutoMap_RecordVisitPc34Compat(view); }
void hook_render_minimap(M11GameView *view, uint8_t *frame, int width, int height) {
    TK1_V1_Minimap_RenderPc34Compat(view, frame, width, height);
}
void hook_render_combat_log(M11GameView *view, uint8_t *frame, int width, int height) {
    TK1_CombatLog_Render(view, frame, width, height);
}

}  // namespace

// Null changes no setting. The returned pointer is the caller's own config, still holding its raw
// values: a minimap_size of 300 stays 300 there while the getter reports 128.
const M12Config *M11_QolRuntime_InitFromConfig(const M12Config *config) {
    if (!config) return nullptr;
    // A 0 in the settings file means "not set": normal speed, whereas the
    // setter takes 0 as the slowest step.
    g_speedMultiplier = snap_speed(config->game_speed_multiplier <= 0 ? 100 : config->game_speed_multiplier);
    g_minimapEnabled = config->minimap_enabled ? 1 : 0;
    g_minimapSize = valid_minimap_size(config->minimap_size);
    g_minimapCorner = valid_corner(config->minimap_corner);
    g_autoMapEnabled = config->auto_map_enabled ? 1 : 0;
    g_combatLogEnabled = config->combat_log_enabled ? 1 : 0;
    g_combatLogMaxLines = valid_combat_lines(config->combat_log_max_lines);
    return config;
}

void M11_QolRuntime_SetSpeedMultiplier(int32_t percent) { g_speedMultiplier = snap_speed(percent); }

int32_t M11_QolRuntime_GetSpeedMultiplier(void) { return g_speedMultiplier; }

int32_t M11_QolRuntime_CycleSpeedMultiplier(void) {
    switch (g_speedMultiplier) {
    case 50: g_speedMultiplier = 100; break;
    case 100: g_speedMultiplier = 150; break;
    case 150: g_speedMultiplier = 200; break;
    // Wraps from 200, the one step without a case of its own.
    default: g_speedMultiplier = 50; break;
    }
    return g_speedMultiplier;
}

void M11_QolRuntime_SetMinimapEnabled(int enabled) { g_minimapEnabled = enabled ? 1 : 0; }

int M11_QolRuntime_GetMinimapEnabled(void) { return g_minimapEnabled; }

int M11_QolRuntime_ToggleMinimap(void) {
    g_minimapEnabled = !g_minimapEnabled;
    return g_minimapEnabled;
}

// Size and corner are judged separately, so a bad corner does not discard a good size.
void M11_QolRuntime_SetMinimapLayout(int32_t size, int32_t corner) {
    g_minimapSize = valid_minimap_size(size);
    g_minimapCorner = valid_corner(corner);
}

int32_t M11_QolRuntime_GetMinimapSize(void) { return g_minimapSize; }

int32_t M11_QolRuntime_GetMinimapCorner(void) { return g_minimapCorner; }

void M11_QolRuntime_SetAutoMapEnabled(int enabled) { g_autoMapEnabled = enabled ? 1 : 0; }

int M11_QolRuntime_GetAutoMapEnabled(void) { return g_autoMapEnabled; }

void M11_QolRuntime_SetCombatLogEnabled(int enabled) { g_combatLogEnabled = enabled ? 1 : 0; }

int M11_QolRuntime_GetCombatLogEnabled(void) { return g_combatLogEnabled; }

int M11_QolRuntime_ToggleCombatLog(void) {
    g_combatLogEnabled = !g_combatLogEnabled;
    return g_combatLogEnabled;
}

void M11_QolRuntime_SetCombatLogMaxLines(int32_t lines) { g_combatLogMaxLines = valid_combat_lines(lines); }

int32_t M11_QolRuntime_GetCombatLogMaxLines(void) { return g_combatLogMaxLines; }

void m11_qol_view_facts(const M11GameView *view, M11QolViewFacts *out) {
    if (!out) return;
    // Cleared before the view is checked, so a null view reads as inactive with zeroed facts.
    std::memset(out, 0, sizeof *out);
    if (!view) return;
    out->active = view->started ? 1 : 0;
    out->kind = view->kind;
    out->tick = view->world.tick;
    // This pointer, like explored below, is borrowed from the view. A load can free the old
    // dungeon, so fetch the facts again afterwards.
    out->dungeon = view->world.dungeon_header;
    out->party_level = view->world.party.map;
    out->party_x = view->world.party.x;
    out->party_y = view->world.party.y;
    out->explored = view->explored;
}

void M11_QolRuntime_GetHooks(M11QolHooks *out) {
    if (!out) return;
    // Any hook not assigned below stays null.
    std::memset(out, 0, sizeof *out);
    out->get_speed_percent = M11_QolRuntime_GetSpeedMultiplier;
    out->cycle_speed_percent = M11_QolRuntime_CycleSpeedMultiplier;
    out->toggle_minimap = M11_QolRuntime_ToggleMinimap;
    out->toggle_combat_log = M11_QolRuntime_ToggleCombatLog;
    out->export_current_level = hook_export_current_level;
    out->record_visit = hook_record_visit;
    out->render_minimap = hook_render_minimap;
    out->render_combat_log = hook_render_combat_log;
}
