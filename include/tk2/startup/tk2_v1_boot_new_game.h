// The start-up's receipts on the dungeon file for a new game: the entrance
// square, the world as a whole (every map's doors, teleporters, texts and
// actuators), the tick generators, one map's check, the champion behind
// each mirror and the graphics each champion needs. The new-game world
// checks them against each other and folds their check values into its
// random seed. Every receipt is cleared first and is valid (both ok flags
// set) only when all of it could be built.
#pragma once
#include <cstdint>

#include "tk2_v1_boot_profile.h"
#include "tk2_v1_dungeon_census.h"
#include "tk2_v1_gdat_query.h"
#include "tk2_v1_gdat_select.h"

inline constexpr int TK2_CHAMPION_ITEMS = 30;
inline constexpr int TK2_MIRRORS = 16;

struct Tk2NewGameEntrance {
    int32_t ok, ok_again;
    int32_t zero;
    int32_t map;  // the start position lies on map 0
    int32_t x, y, facing;
    uint8_t tile, zero_byte;
    uint16_t first;
    int32_t things;
    int64_t record_count;  // the entrance map's record limit
    uint32_t check;
};

struct Tk2ChampionCandidateItem {
    uint16_t link, next;
    uint8_t type;
    uint16_t index;
};

// One champion behind a mirror and the items lying before it.
struct Tk2ChampionCandidate {
    int32_t valid, found;
    int32_t facing;
    Tk2ChampionMirror mirror;
    Tk2ChampionReviveData revive;
    int32_t item_count;
    Tk2ChampionCandidateItem items[TK2_CHAMPION_ITEMS];
    uint32_t item_check, check;
};

struct Tk2ChampionSelectionCensus {
    int32_t ok, ok_again;
    int32_t count;  // 1-16
    uint32_t check;
    Tk2ChampionCandidate candidates[TK2_MIRRORS];
};

struct Tk2ChampionDyn4Roster {
    int32_t ok, ok_again;
    int32_t count;
    uint32_t check;
    uint32_t keys[TK2_MIRRORS];
    Tk2GdatSelectionReceipt selections[TK2_MIRRORS];
};

struct Tk2WorldInteractionCensus {
    int32_t ok, ok_again;
    int32_t map_count;
    int64_t records, squares;
    int32_t doors, teleporters, texts, actuators;
    uint32_t check;
};

struct Tk2GeneratorCensus {
    int32_t ok, ok_again;
    int32_t map_count;
    int32_t actuators, generators, switched_on, switched_off;
    uint32_t check;
};

struct Tk2RuntimeMapReceipt {
    int32_t ok, ok_again;
    int32_t map;
    Tk2RuntimeMapCheck map_check;
    uint32_t check;
};

// Each answers 1 with its receipt valid, or 0 with it cleared.
int tk2_v1_boot_new_game_entrance_receipt(const Tk2BootProfile *profile, Tk2NewGameEntrance *out);
int tk2_v1_boot_champion_selection_candidate(const Tk2BootProfile *profile, int map, int x, int y,
                                             int facing, Tk2ChampionCandidate *out);
int tk2_v1_boot_file_header_world_interaction_receipt(const Tk2BootProfile *profile,
                                                      Tk2WorldInteractionCensus *out);
int tk2_v1_boot_file_header_actuator_generator_receipt(const Tk2BootProfile *profile,
                                                       Tk2GeneratorCensus *out);
int tk2_v1_boot_file_header_runtime_map_receipt(const Tk2BootProfile *profile, int map,
                                                Tk2RuntimeMapReceipt *out);
int tk2_v1_boot_champion_selection_census(const Tk2BootProfile *profile,
                                          Tk2ChampionSelectionCensus *out);
int tk2_v1_boot_champion_dyn4_roster_receipt(const Tk2BootProfile *profile,
                                             Tk2ChampionDyn4Roster *out);
