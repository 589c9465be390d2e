// Title A's start-up decisions as receipts the game view applies: where the
// dungeon comes from, whether the dungeon loaded, what the running view
// holds once the world is built (runtime start and graphics bind), how the
// game was launched (intro played or bypassed), and the outcome of the
// entrance sequence that hands the party over to the dungeon.
//
// Every builder clears its receipt first and fills it only for game id
// "tk1"; results are 1 built, 0 refused.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_entrance.h"

// How the game was launched: route 1 the launcher's selected entry, 2 the
// launcher's start-up sequence, 3 a direct start.
struct Tk1V1LaunchPathReceipt {
    int32_t valid;
    int32_t bypass_intro;
    int32_t launcher_route;
    int32_t reserved;
};

struct Tk1V1DungeonPathReceipt {
    int32_t valid;
    int32_t explicit_path;  // kind 2: the request named the file
    int32_t builtin_path;   // no path given: the built-in search applies
    char data_dir[512];
    char dungeon_path[512];
};

struct Tk1V1DungeonLoadReceipt {
    int32_t valid;
    int32_t loaded;
    char status_title[32];
    char status_message[64];
};

// The facts a title A start hands over once its world is built.
struct Tk1V1StartFacts {
    const char *game_id;
    const char *launch_label;
    const char *title;
    const char *edition_md5;
    const char *dungeon_path;
    int32_t kind;
    int32_t presentation_mode;
    int32_t frame_width;
    int32_t frame_height;
    int32_t ui_density;
    int32_t route;
};

struct Tk1V1RuntimeStartReceipt {
    int32_t handled;
    int32_t started;
    int32_t started_from_launcher;
    int32_t kind;
    char edition_md5[33];
    int32_t presentation_mode;
    int32_t frame_width;
    int32_t frame_height;
    int32_t ui_density;  // 1-3, else 0
    char title[64];
    char game_id[32];
    char dungeon_path[512];
    int32_t intro_bypass_valid;
    int32_t intro_bypass;
    char status_title[32];
    char status_message[64];
    char readout_heading[64];
    char readout_detail[512];
};

struct Tk1V1GraphicsBindReceipt {
    int32_t valid;
    int32_t bind_requested;
    char graphics_path[512];
};

// The hand-off receipt: whether the opened game takes over after the
// start-up sequence, and on the new-game path the checks of the hall's
// route receipt it was built from.
struct Tk1V1RuntimeHandoffReceipt {
    int32_t valid;
    int32_t media_valid;
    int32_t swoosh_planned;
    int32_t title_done;
    int32_t entrance_done;
    int32_t sequence_complete;
    int32_t new_game_path;
    int32_t resume_ready;
    int32_t route_ok;
    int32_t hall_idle;
    int32_t no_champion_choice;
    int32_t party_empty;
    int32_t first_entry_ready;
    int32_t entry_count;
    Tk1V1EntranceRouteEntry entries[4];
    int32_t new_game_verified;
    int32_t runtime_ready;
    int32_t runtime_ready_again;
    int32_t blocked;
    int32_t no_runtime;
    int32_t entrance_command;
    int32_t outcome_code;
    Tk1V1EntranceMenuRoute route;
    const char *outcome_text;
};

int tk1_v1_startup_launch_path_receipt_pc34(const char *game_id, int32_t route,
                                            Tk1V1LaunchPathReceipt *out);
// For "tk1": a non-empty dungeon path is taken (kind 2 marks it explicit);
// without one the built-in flag is set, except for kind 2, which must name
// its file (refused).
int tk1_v1_startup_dungeon_path_receipt_pc34(const char *game_id, const char *data_dir,
                                             const char *dungeon_path, int32_t kind,
                                             Tk1V1DungeonPathReceipt *out);
// "BOOT" with "GAME DATA LOADED" or "FAILED TO LOAD DUNGEON.DAT".
int tk1_v1_startup_dungeon_load_receipt_pc34(const char *game_id, int loaded,
                                             Tk1V1DungeonLoadReceipt *out);
// Both parts, or 0 (both cleared) for another game id, no dungeon path or
// a bare file name without a folder. The graphics path is the
// "GRAPHICS.DAT" beside the dungeon file, or beside the last member folder
// of a virtual path.
int tk1_v1_startup_runtime_ready_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1RuntimeStartReceipt *start,
                                              Tk1V1GraphicsBindReceipt *graphics);
// The three receipts a title A start is judged by, together: ready when
// the dungeon loaded, the runtime start was built and the graphics file
// found beside the dungeon; otherwise 0 with the parts as far as they were
// built (the dungeon load receipt always, for "tk1").
struct Tk1V1RuntimeReadyReceipt {
    int32_t ready;
    Tk1V1DungeonLoadReceipt dungeon_load;
    Tk1V1RuntimeStartReceipt runtime_start;
    Tk1V1GraphicsBindReceipt graphics_bind;
};
int tk1_v1_startup_runtime_ready_receipt_pc34(const Tk1V1StartFacts *facts, int dungeon_loaded,
                                              Tk1V1RuntimeReadyReceipt *out);
// Each part of the above on its own, by the same rules.
int tk1_v1_startup_runtime_start_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1RuntimeStartReceipt *out);
int tk1_v1_startup_graphics_bind_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1GraphicsBindReceipt *out);
// 1 when the id is "tk1" and the flag is set.
int tk1_v1_startup_intro_bypass_applies_to_source_pc34(const char *game_id, int flag);
