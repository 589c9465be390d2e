// The launcher's settings: the six settings tabs with their rows, each
// row's label, value text and step; and the two directions between the
// launcher's working copy of the settings and the settings file (applying a
// loaded file with its clamps and side effects, and saving after every
// change). Main thread only.
#pragma once
#include <cstdint>

#include "gameview/launcher_runtime_options_m11.h"

struct M12StartupMenu;
struct M12StartupMenuInitOptions;

// Accessibility name and description of rows 0-51 (row 11 empty).
struct M12SettingsRowName {
    const char *name;
    const char *description;
};
extern const M12SettingsRowName kSettingsRows[52];

extern const char *const g_cheatsToggle[2];  // "OFF", "ON"
extern const char *const g_windowModes[3];
extern const char *const g_scaleModes[6];
extern const char *const g_displayAspectModes[5];
extern const char *const g_scalingFilters[2];
extern const char *const g_viewportStyleLabels[3];
extern const char *const g_inputModeLabels[4];
extern const char *const g_touchControlsLabels[4];
extern const char *const g_movementModeLabels[3];
extern const char *const g_debugOverlayLabels[4];
extern const char *const g_developerGatesLabels[3];
extern const char *const g_colorblindModes[4];
extern const char *const g_themeLabels[4];
extern const char *const g_bgPresetLabels[4];
extern const char *const g_sessionTimerLabels[5];
extern const char *const g_soundtrackLabels[3];

// ------------------------------------------------------------ rows

// The row ids of a tab in display order (tabs 1-5; any other number gives
// the game tab's 11 rows); the count through `count` when not null.
const int32_t *M12_StartupMenu_GetSettingsRowsForTab(int32_t tab, int32_t *count);
// The row's translated label; "" for rows without one.
const char *M12_StartupMenu_GetSettingsLabel(const M12StartupMenu *menu, int32_t row);
// The row's value text; "" for rows without one. Percent, data-folder,
// token and data-status texts live in static buffers that the next call
// for the same kind of row overwrites.
const char *M12_StartupMenu_GetSettingsValue(const M12StartupMenu *menu, int32_t row);
const char *M12_StartupMenu_GetRetroAchievementsStatusValue(const M12StartupMenu *menu);
const char *M12_StartupMenu_GetRetroAchievementsTokenValue(const M12StartupMenu *menu);
const char *M12_StartupMenu_GetRetroAchievementsEndpointValue(const M12StartupMenu *menu);
const char *M12_StartupMenu_GetDataStatusValue(const M12StartupMenu *menu);
// The data status: how many titles may start, else whether any original
// file was seen ("FILES FOUND", "NO VERIFIED DATA"); "UNKNOWN" for null.
const char *m12_scan_feedback_value(const M12StartupMenu *menu);
// The next (1) or previous (-1) row of the current tab, wrapping; the
// first or last row when the row is not in the tab.
int32_t m12_cycle_visible_settings_row(const M12StartupMenu *menu, int32_t row, int32_t direction);
// Applies the step (+1 or -1) of the current row and saves the settings.
void m12_cycle_setting(M12StartupMenu *menu, int32_t step);
// The launcher language a choice stands for: 20 (automatic) resolves to
// the system's language, anything else is clamped to 0-19.
int32_t m12_resolve_language_choice(int32_t choice);

// ------------------------------------------------------------ the file

// Loads the settings file (the data folder as override when given) and
// takes every value into the launcher with its clamp; sets the interface
// language, the renderer filters, the interface scale, the ambient sound,
// high contrast and the environment switches; then scans the media, or
// records the scan request when the options defer it.
void m12_apply_loaded_config(M12StartupMenu *menu, const char *data_dir, const char *game_id,
                             const M12StartupMenuInitOptions *options);
// Writes the launcher's values into the settings file read afresh, so keys
// the launcher does not hold keep their file values; values given for this
// run only keep the file's. 1 when written.
int m12_save_config(M12StartupMenu *menu);
// Resolves the card art of the nine entries in the catalogue's folder.
void m12_sync_card_art(M12StartupMenu *menu);

// The options a launched game reads: the game view's block, filled by the
// launcher.
using M12LauncherRuntimeOptions = M11LauncherRuntimeOptions;

// Fills the record for the title slot (0-4); zero-filled first, the three
// title fields stay 0 for another slot and everything for a null launcher.
void M12_StartupMenu_ExportLauncherRuntimeOptions(const M12StartupMenu *menu, int32_t slot,
                                                  M12LauncherRuntimeOptions *out);
