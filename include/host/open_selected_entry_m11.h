// Opening the launcher's selected entry: the launcher's state (selected
// entry, scan result, launch intent, options) becomes a launch request for
// the game view, which starts it; then the session timer is armed and a
// title A game is marked as launched from the launcher.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "launcher/model/launch_intent_m12.h"
#include "launcher/model/startup_menu_m12.h"

// The run's --verbose switch, which a launch passes on (READY lines).
extern int32_t g_m11_launch_verbose;

// 1 when a game started, else 0 (nothing changed without view or launcher).
int M11_GameView_OpenSelectedMenuEntry(M11GameView *view, M12StartupMenu *menu);
// Takes a built launch intent's choices into the game view's request
// (the quick-resume save, title B's party import, art pack, presentation,
// resolution, runtime options); nothing for an intent that was not built.
void m11_request_take_launch_intent(M11LaunchRequest *request, const M12LaunchIntent *intent);
// Arms the session timer from the launcher's limit (none without a launcher).
void M11_GameView_InitFromMenuSessionTimer(M11GameView *view, const M12StartupMenu *menu);
// Fills the game view's launcher questions (language codes, the
// multi-language dungeon files) with the launcher's answers.
void m11_install_game_view_launcher_ops(void);
