// Title A's Apple IIGS entrance as the host plays it: the entrance picture
// with the corridor of the game's own IIGS renderer behind the closed
// doors, the wait for the player's click, and the doors drawn back in 31
// steps of one 60 Hz blank. Main thread only; the player pumps events.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"

// The screen's 256 colours (4-bit components) from the edition's program
// tables: the interface colours for entries 0-15 and the brightest
// dungeon colours for the corridor's entries 16-31, the pair repeated over
// the rest.
void m11_tk1_iigs_entrance_palette(const M11GameView *view, uint8_t rgb4[768]);

// The entrance over a started IIGS view: 1 entered, 2 quit, 0 failed (a
// picture of the wrong size, a corridor that does not draw, a refused
// present). `version` (20 or 21) and `graphics_path` only name the
// edition in the diagnostics. Input is by mouse only; a headless run
// enters by itself.
int m11_tk1_iigs_entrance_play(M11GameView *view, int32_t version, const char *graphics_path);

// The launch's entrance: 1 at once for an edition other than title A's
// Apple IIGS, -1 (skipped) for a boot probe or with
// GLIMMERAK_EXIT_AFTER_LAUNCH set, 0 for a view that is not running or a
// version or installation that is not found; else as the player above.
int m11_play_tk1_iigs_entrance_f0441(M12StartupMenu *menu, const M12LauncherEntry *entry, M11GameView *view,
                                     int boot_probe);
