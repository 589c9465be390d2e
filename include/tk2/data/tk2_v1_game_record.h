// The small record title C's start-up creates when it enters a game: two
// values carried from the loaded dungeon, the current map, map 0's outdoor
// flag, the host context and the global variables.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_glob_var.h"

struct Tk2GameRecord {
    uint64_t dungeon_value;
    uint32_t dungeon_small;  // 0-3
    int32_t current_map;
    int32_t outdoor;
    void *host;
    Tk2GlobalVariables globals;
};

// Zeroes the record and keeps the host context; returns the record.
Tk2GameRecord *tk2_v1_init(Tk2GameRecord *record, void *host);
// Entry points the game record keeps for the original's shape; they do
// nothing and answer -1.
int tk2_v1_load_dungeon(void);
int tk2_v1_enter_shop(void);
int tk2_v1_is_outdoor(const Tk2GameRecord *record);
// 0 for a null record.
uint32_t tk2_v1_game_get_glob_var(const Tk2GameRecord *record, int variable);
// Arguments are taken as 16-bit signed numbers; 0 for a null record.
int16_t tk2_v1_game_update_glob_var(Tk2GameRecord *record, int variable, int operation, int value);
