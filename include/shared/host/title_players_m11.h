// Title A's title played by the host after the swoosh: the PC 3.4 English
// edition's TITLE animation, after a dissolve of the previous screen. It
// does nothing when its media is missing or does not match, so that the
// launch goes on without it.
//
// Main thread only; the player runs to its end inside one call.
#pragma once
#include <cstdint>

#include "asset_status_m12.h"
#include "game_view_m11.h"
#include "startup_menu_m12.h"

// 1 when the animation ended (its last frame stays on screen), 0 when it is
// not available or a present failed, -1 when the player quit, the run's
// duration ran out, or a frame could not be decoded or timed.
int m11_play_tk1_i34e_title_anim_if_available(M12StartupMenu *menu, const M12AssetVersionStatus *version);
// The launch services' slot: the player for the selected title A edition.
int m11_play_tk1_i34e_title_service(M12StartupMenu *menu, M11GameView *view);
