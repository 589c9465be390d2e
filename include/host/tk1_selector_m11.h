// Title A's PC 3.4 English selector, played by the host during a launch:
// the closed entrance with the first view of the dungeon behind its doors,
// the wait for the player's command, and the doors opening.
#pragma once

#include "shared/media/asset_status_m12.h"
#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"

// 1 entered or resumed, 0 no selector (missing or unverified media, or a
// failed compose or present), -1 quit.
int m11_play_tk1_i34e_selector_enter_if_available(M12StartupMenu *menu, const M12AssetVersionStatus *version,
                                                  M11GameView *view);

// The launch's selector step: the selector of the launcher's selected title A
// edition.
int m11_play_tk1_i34e_selector_service(M12StartupMenu *menu, M11GameView *view);
