// Game view: the record of the one game that runs, whatever the title, and
// the operations the host drives it with.
//
// No title runtime is built yet, so the view never opens a game: every
// start answers that nothing could be started and the view stays inactive.
#pragma once
#include <cstdint>

#include "audio_m11.h"

// Which title the view runs. Kinds 0-2 all mean title A.
enum M11GameKind : int32_t {
    M11_GAME_KIND_TK1 = 0,
    M11_GAME_KIND_TK1_VARIANT = 1,
    M11_GAME_KIND_TK1_DUNGEON_FILE = 2,
    M11_GAME_KIND_ZORVA = 3,
    M11_GAME_KIND_VESKAR = 4,
    M11_GAME_KIND_RQZ = 5,
    M11_GAME_KIND_RQZ_HINT_ORACLE = 6,
    M11_GAME_KIND_TK2 = 7,
};

// Pause reasons (bit values).
enum : int32_t {
    M11_PAUSE_SESSION_TIMER = 1,
    M11_PAUSE_FOCUS_LOST = 2,
};

struct M11GameView {
    // Launch state. The first field is the game-active flag: nonzero while a
    // title runs.
    int32_t started;
    int32_t started_from_launcher;
    int32_t intro_bypassed;
    int32_t startup_handoff_applied;
    // Launch identity.
    char title[64];
    char game_id[32];
    char edition_md5[33];
    int32_t kind;  // M11GameKind
    int32_t presentation_mode;
    int32_t frame_width;
    int32_t frame_height;
    int32_t graphics_popup_open;
    char hint_oracle_source_id[64];
    // Host switches.
    int32_t pause_reasons;
    int32_t debug_hud;  // GLIMMERAK_DEBUG_HUD starting with "1"
    int32_t show_fps;
    int32_t debug;
    int32_t gamepad_enabled;
    int32_t boot_probe_mode;
    // All sound of the run; started with the view, stopped with it.
    M11AudioState audio;
};

// Constructs the record in place and starts its audio; returns the random
// seed it drew (0 for a null record).
uint32_t M11_GameView_Init(M11GameView *view);
// Releases everything the record owns (its audio too) and zeroes it; safe
// on an inactive record and on null.
void M11_GameView_Shutdown(M11GameView *view);
void M11_GameView_SetBootProbeMode(M11GameView *view, int on);

// Title B's hint oracle: 1 when it runs. Nothing can run yet: 0.
int M11_GameView_StartRqzHintOracle(M11GameView *view, const char *data_dir,
                                    const char *save_path);
// Title B's FM Towns utility disk: 1 when entered. Nothing can run yet: 0.
int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view);

