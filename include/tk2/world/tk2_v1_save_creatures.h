// A loaded saved game's creatures and their creature slots: the list of
// creatures standing on squares, the still creatures' frames, and the
// moving creatures' slots and think timers, made as a new game makes them.
// The resume runs the whole of it after the record's timer queue is built;
// every step works on copies and leaves the record as it was when it fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

// One present creature on a square, in map, column, row and chain order.
struct Tk2SaveCreatureEntry {
    uint32_t position;  // x | y << 5 | map << 10
    uint16_t link;      // database 4, no cell bits
    uint8_t type;
    uint8_t is_static;  // bit 0 of its type's AI flags
    uint16_t anim_word, word12;
    int16_t none;  // -1
};

// Every present creature record found on a square of the record's square
// model, each once. 1, or 0 for a chain that cannot be read, is longer than
// 65,536 records or names a creature twice, or a creature whose type has
// no AI row (with `need_rows`).
int tk2_v1_wmsave_owner_list_creatures(const Tk2SaveLoadRecord *record, int need_rows,
                                       std::vector<Tk2SaveCreatureEntry> *out);

// The still creatures' frames, once per record: every creature's slot byte
// cleared to none, then each still creature on a square takes the first
// frame of its idle sequence. Fails, restoring the records and the drop
// generator, when that drew a random number. 1, or 0.
int tk2_v1_wmsave_game_load_owner_materialize_static_caii(Tk2SaveLoadRecord *record);

struct Tk2SaveDynamicCaiiResult {
    int32_t ok, ran;
    uint16_t static_count, dynamic_count, assigned, scheduled;
    uint32_t check;
    Tk2DynamicCaiiResult world;  // what the new-game step reported
};
// The moving creatures' slots and think timers, made in a scratch new-game
// world over copies of the record's dungeon, records, AI rows, sounds and
// timer queue; on success the slots, queue, sounds and the creatures'
// records come back into the record. 1, or 0 with the record as it was.
int tk2_v1_wmsave_game_load_owner_materialize_dynamic_caii(Tk2SaveLoadRecord *record,
                                                           Tk2SaveDynamicCaiiResult *result);
// Both steps, as the resume runs them; once done, the stored outcome.
int tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(Tk2SaveLoadRecord *record,
                                                           Tk2SaveDynamicCaiiResult *result);
