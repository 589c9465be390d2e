// Saved-game load record tools that no live path calls yet: the
// initialisation that stops where the record restore needs the recycler,
// the recycler's search for a door, and a deep copy of a whole record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_wmsave_restore.h"

// Like the initialisation, for a save whose restore stops where a full
// database must give up a record: 1 only when it stopped there, the record
// then at the recycler boundary (never playable).
int tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary_ordered(
    Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length, uint16_t header_word, int big_endian,
    const Tk2Dungeon *dungeon, const Tk2GdatLoader *loader, Tk2WmsaveAiCallback ai, void *ai_user_data);
int tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary(Tk2SaveLoadRecord *record, const uint8_t *payload,
                                                            size_t length, uint16_t header_word,
                                                            const Tk2Dungeon *dungeon, const Tk2GdatLoader *loader,
                                                            Tk2WmsaveAiCallback ai, void *ai_user_data);

// A deep copy of an initialised record into `out` (whose old record is
// freed): records, squares, bound dungeon, sounds and timer queue, none of
// it shared. The payload the squares were read from stays the caller's. 1,
// or 0 with `out` untouched.
int tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(Tk2SaveLoadRecord *out, const Tk2SaveLoadRecord *record);

// The recycler's search for a door (database 0).
int tk2_v1_wmsave_game_load_owner_db0_recycler_candidate(const Tk2SaveLoadRecord *record,
                                                         Tk2RecyclerCandidate *candidate);
