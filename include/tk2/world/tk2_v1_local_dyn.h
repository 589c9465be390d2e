// What a game-load candidate's current map needs from the graphics data
// before play starts: the fixed prelude of marks ending with the map's own
// entry, the map scan (every record on the map, square by square) and the
// record effects (the decorations and actuator graphics the map's records
// call for). Each table has a valid flag and a non-zero check value.
//
// Candidates built from saved games read their tiles from the saved map
// data; that candidate is not built yet, so these tables serve candidates
// read from a dungeon.
#pragma once
#include <cstdint>

#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/rules/tk2_v1_map_load.h"

// The music track of each map 0-65 of a game started from the dungeon file
// (255: none).
extern const uint8_t tk2_v1_music_map[66];

struct Tk2LocalDynPrelude {
    int32_t valid;
    int32_t flag_a, flag_b;  // both 1
    uint16_t spare;
    uint16_t map;
    uint8_t music_track;
    uint8_t champion_count;
    uint16_t mark_count;
    uint16_t map_mark;  // index of the map's own mark
    Tk2DynLoadList marks;
    uint32_t check;
};

struct Tk2LocalDynScanEntry {
    uint16_t x, y, link, next, type_word;
    uint8_t database, record_size;
    uint32_t record_hash;
};

struct Tk2LocalDynMapScan {
    int32_t valid;
    uint16_t map, width, height;
    uint16_t squares_with_things, squares_with_records, listed, capacity;
    uint16_t per_database[16];
    uint32_t check;
    Tk2LocalDynScanEntry *list;  // owned, `capacity` entries
};

struct Tk2LocalDynRecordEffects {
    int32_t valid;
    int32_t map;
    uint8_t third_class[250], wall[250], floor[250];
    uint16_t decoration_texts, new_wall_or_floor, new_third_class, added_marks,
        teleporter_actuators;
    Tk2DynLoadList marks;
    uint32_t check;
};

// 1 with the prelude of the candidate's current map (0-63) and champion
// count (1-4); 0 with `out` untouched.
int tk2_v1_game_load_local_dyn_prelude_init(Tk2LocalDynPrelude *out,
                                            const Tk2GameLoadCandidate *candidate);
// 1 with the scan of the current map; `out` is cleared first and holds no
// list after a failure.
int tk2_v1_game_load_local_dyn_map_scan_init(Tk2LocalDynMapScan *out,
                                             const Tk2GameLoadCandidate *candidate);
void tk2_v1_game_load_local_dyn_map_scan_free(Tk2LocalDynMapScan *scan);
// 1 with the effects of the scanned records, from the prelude's marks; 0
// with `out` untouched. A start map holding a teleporter's actuator on the
// teleporter square is refused.
int tk2_v1_game_load_local_dyn_record_effects_init(Tk2LocalDynRecordEffects *out,
                                                   const Tk2GameLoadCandidate *candidate,
                                                   const Tk2LocalDynPrelude *prelude,
                                                   const Tk2LocalDynMapScan *scan);
// FNV-1a over each mark's word and key bytes; 0 for no list or more than
// 400 marks.
uint32_t tk2_v1_game_load_local_dyn_hash(const Tk2DynLoadList *marks);
// The tile value 0-255 of a square of the candidate's dungeon, or
// 0xFFFFFFFF.
uint32_t tk2_v1_game_load_candidate_tile_raw(const Tk2GameLoadCandidate *candidate, int map, int x,
                                             int y);
