// The start-up's receipts on the dungeon file for a new game: the entrance
// square, the world as a whole (every map's doors, teleporters, texts and
// actuators), the tick generators, one map's check, the champion behind
// each mirror and the graphics each champion needs. The new-game world
// checks them against each other and folds their check values into its
// random seed. Every receipt is cleared first and is valid (both ok flags
// set) only when all of it could be built.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_gdat_select.h"
#include "tk2/runtime/party/tk2_v1_party.h"

struct Tk2NewGameTransaction;  // tk2_v1_champion_selection.h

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

// The square walk's visitor that lists the items lying before a mirror:
// things of type 4 or above on `cell` (the cell opposite the party's
// facing), their link, next link, type and index appended to the
// candidate's list. 0 to go on; -1 stops the walk for a 31st item, a
// record of fewer than 2 bytes or none, or a negative type, index, map or
// position.
struct Tk2ChampionItemCollector {
    const Tk2Dungeon *dungeon;
    int32_t cell;
    Tk2ChampionCandidate *candidate;
};
int tk2_v1_boot_collect_champion_tile_item(void *collector, uint16_t link, int database, int index,
                                           uint8_t *record, int record_size, int map, int x, int y);

// One map's records of the dungeon file through the profile: each clears
// its record and answers the dungeon census's own operation for a verified
// pair's loaded dungeon, 0 otherwise.
int tk2_v1_boot_file_header_map_scene_census(const Tk2BootProfile *profile, int map, Tk2MapSceneCensus *out);
int tk2_v1_boot_file_header_map_tile_census(const Tk2BootProfile *profile, int map, Tk2MapTileCensus *out);
int tk2_v1_boot_file_header_map_objects_receipt(const Tk2BootProfile *profile, int map, Tk2MapObjectList *out);
int tk2_v1_boot_file_header_map_texts_receipt(const Tk2BootProfile *profile, int map, Tk2MapTextList *out);
int tk2_v1_boot_file_header_map_doors_receipt(const Tk2BootProfile *profile, int map, Tk2MapDoorList *out);
int tk2_v1_boot_file_header_map_teleporters_receipt(const Tk2BootProfile *profile, int map,
                                                    Tk2MapTeleporterList *out);
int tk2_v1_boot_file_header_map_actuators_receipt(const Tk2BootProfile *profile, int map,
                                                  Tk2MapActuatorList *out);
// The graphics owner's mirror table, copied when it is complete and holds
// 1 to 16 mirrors; 0 with it cleared otherwise.
int tk2_v1_boot_champion_mirror_receipt(const Tk2BootProfile *profile, Tk2ChampionMirrorList *out);
// The dialogue box's plan for the profile's graphics; 0 without them.
struct Tk2DialogueBoxPlan;  // tk2_v1_dialogue.h
int tk2_v1_boot_dialogue_box_draw_plan(const Tk2BootProfile *profile, Tk2DialogueBoxPlan *out);

// One chosen champion: the mirror's square, the facing the party chose it
// with, and the mirror's record link, which names the champion (20 bytes,
// the link at byte 16).
struct Tk2ChampionSelection {
    int32_t map, x, y, facing;
    uint16_t mirror_link, spare;
};
static_assert(sizeof(Tk2ChampionSelection) == 20);

struct Tk2ChampionAdmission {
    int32_t ok, ok_again;
    Tk2NewGameEntrance entrance;
    Tk2ChampionCandidate candidate;
    Tk2GdatSelectionReceipt selection;
    uint32_t check;
};

struct Tk2NewGameParty {
    int32_t ok, ok_again;
    int32_t count;  // 1-4
    Tk2ChampionAdmission admissions[4];
    Tk2PartyState party;
    uint32_t start_seed, end_seed;
    uint32_t party_check, check;
};

struct Tk2NewGamePlacement {
    uint8_t champion, slot, type, class1, class2;
    uint16_t link, next, bare_link;
    int32_t fit;
};

struct Tk2NewGamePossessions {
    int32_t ok, ok_again;
    int32_t count;
    int32_t seen, placed, not_placed;
    uint32_t party_receipt_check;
    Tk2PartyState party;  // the items in their slots
    Tk2NewGamePlacement placements[120];
    uint32_t item_check, party_check, check;
};

int tk2_v1_boot_new_game_champion_admission_receipt(const Tk2BootProfile *profile, int map, int x,
                                                    int y, int facing, Tk2ChampionAdmission *out);
// Builds the champion record of an admitted champion for a party that
// holds at most three: its place is the first free cell turning from the
// entrance's facing; food and water are drawn from `seed`.
int tk2_v1_boot_materialize_source_hero(const Tk2ChampionAdmission *admission,
                                        const Tk2PartyState *party, uint32_t *seed, int facing,
                                        Tk2Champion *out);
// A champion recruited in the running game at the mirror on the wall ahead,
// as the start area recruits: built as the next champion of the party
// with the items lying before the mirror in its slots.
struct Tk2MirrorRecruit {
    int32_t mirror, champion;  // the mirror's entry and its champion, -1 none
    int32_t index;             // the new champion's place in the party, -1 none
    int32_t items, left;       // items put into its slots; items left on the floor
};
// 1 when the champion joined; 0 when no mirror faces the party from the
// square ahead (or no game runs); -1 when the party holds four, -2 when
// the champion is in it already, -3 when it cannot be admitted or an item
// before the mirror fits no slot. Nothing changes unless it joins.
int tk2_v1_boot_runtime_recruit_mirror_ahead(Tk2BootProfile *profile, Tk2MirrorRecruit *out);
// The champion of one mirror built alone, as the first of a party: its
// admission, the champion made from the seed's start with the entrance's
// facing, the seed after it, and check values over the champion's bytes
// and over the whole. 1 when built; 0 with the record cleared.
struct Tk2NewGameFirstChampion {
    int32_t ok, ok_again;
    Tk2ChampionAdmission admission;
    Tk2Champion champion;
    uint32_t seed;
    uint32_t champion_check, check;
};
int tk2_v1_boot_new_game_first_champion_receipt(const Tk2BootProfile *profile, int map, int x, int y, int facing,
                                                Tk2NewGameFirstChampion *out);
int tk2_v1_boot_new_game_party_receipt(const Tk2BootProfile *profile,
                                       const Tk2ChampionSelection *choices, int count,
                                       Tk2NewGameParty *out);
// Every item before each champion's mirror put into one of its slots; 1
// only when every item found one.
int tk2_v1_boot_new_game_possession_receipt(const Tk2BootProfile *profile,
                                            const Tk2NewGameParty *party,
                                            Tk2NewGamePossessions *out);
// The whole start checked at once: entrance, world, generators, the
// entrance map's census and lists, roster, party and possessions. Filled
// as the new-game world keeps it.
int tk2_v1_boot_new_game_transaction_receipt(const Tk2BootProfile *profile,
                                             const Tk2ChampionSelection *choices, int count,
                                             Tk2NewGameTransaction *out);
// The picture of an item held in the leader's hand: 1 with the image field
// (sub) of the (category 16-21, index) picture for this tick and facing,
// chosen by the item's animation word (entry 6), when that picture is a
// 4-bit one with its own palette; 0 with the field 0 otherwise.
int tk2_v1_boot_leader_hand_image_field(const Tk2BootProfile *profile, int category, int index,
                                        uint32_t item_seed, uint32_t tick, int facing, int *field);
// The party, possession list, census entries and seed of a transaction
// from a party and its possessions (the check values are the caller's).
int tk2_v1_boot_new_game_transaction_fill(const Tk2NewGameParty *party,
                                          const Tk2NewGamePossessions *possessions,
                                          Tk2NewGameTransaction *transaction);
