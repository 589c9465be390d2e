// The champions of a new game: what the start-up's choice hands the world
// (the new party, its starting possessions and the census of each chosen
// champion), the checks of the possessions against the dungeon's records
// and of the party against its possessions, and the materialised party.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_eventqueue.h"
#include "tk2/runtime/party/tk2_v1_party.h"

struct Tk2NewGameWorld;

#define TK2_NEW_GAME_POSSESSIONS 120

struct Tk2NewGamePossession {
    uint8_t champion, database;
    uint16_t link, next, bare_link;  // bare: without the cell bits
};

struct Tk2NewGamePossessionList {
    int32_t ok, ok_again;
    uint16_t count, count_again;  // equal, 0-120
    uint16_t error;               // 0
    Tk2NewGamePossession e[TK2_NEW_GAME_POSSESSIONS];
};

struct Tk2NewGameCensusEntry {
    int32_t ok, ok_again;
    uint16_t source_id;
    uint8_t check_byte;  // the champion record's byte 257
};

// The start-up's answer to the champions chosen so far.
struct Tk2NewGameTransaction {
    int32_t ok, ok_again;
    uint16_t champion_count;
    Tk2PartyState party;
    Tk2NewGamePossessionList possessions;
    Tk2NewGameCensusEntry census[4];
    // The start-up receipts' check values the choice was made against, and
    // last the seed the party's draws ended with.
    uint32_t entrance_check, interaction_check, generator_check, roster_check;
    uint32_t seed;
};

struct Tk2SelectionBlock {
    int32_t valid;
    uint8_t count, flag;
    uint32_t word;  // 0xFFFF
    uint16_t positions[4];
    uint16_t source_ids[4];
    uint8_t cells[4];
    uint16_t spare;
    uint32_t check;
};

struct Tk2ChampionSelection;

// Each 1, or 0 with the world unchanged.
// Adds one chosen champion: the whole party is rebuilt for the choices so
// far and materialised. The same champion twice or a fifth is refused.
int tk2_v1_game_load_world_owner_select_champion(Tk2NewGameWorld *world,
                                                 const Tk2ChampionSelection *choice);
int tk2_v1_game_load_owner_validate_possessions(const Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_validate_selected_party(const Tk2NewGameWorld *world,
                                                   const Tk2PartyState *party);
int tk2_v1_game_load_world_owner_materialize_champion_selection(Tk2NewGameWorld *world);
