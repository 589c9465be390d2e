// Commanding a minion from its minion map item (title C): command 44 sets
// the minion's mode to 0x33, command 45 to 0x32 (the hand commands 45 and
// 46, counted from 0); an item whose minion does not exist yet makes one of
// creature type 50 next to the given square. The hand command 44 sends the
// minion to a square: the item's destination word.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_runtime_hand_callbacks.h"

// The minion's database 14 record: the first possession of the item's
// first content (a creature) whose word at bytes 2-3 names the item;
// 0xFFFF when the item holds no such minion. -1 when the item itself
// cannot be read.
int32_t tk2_runtime_minion_record_of(Tk2Runtime *runtime, uint16_t minion_map);

// Only for commands 44 and 45 on a database 9 item, with the context on the
// current map. Sets *out_created when a new minion was made. 1 when the
// minion was created or now holds the command's mode (a minion already in it
// is left untouched, and so is one whose creature is on no square of the
// dungeon), 0 otherwise with nothing changed.
int tk2_runtime_minion_missile(Tk2HandCommandContext *context, int32_t *out_created, int command,
                               uint16_t minion_map, const Tk2MinionCreation *creation);

// The minion of the database 9 item leaves its master: its creature, found
// on the current map first and then on the others in index order, is told
// to go (AI state 19). 1 when the item has no minion, when the minion's
// creature is nowhere in the dungeon (nothing changes) or when it was told;
// 0 for another item or a creature that cannot be told.
int tk2_runtime_release_minion(Tk2Runtime *runtime, uint16_t minion_map);

// Sends the minion of the database 9 item to (x, y) of `map`: the item's
// destination word (bytes 6-7, both copies) becomes x | y << 5 | map << 10.
// 1 when it was written; 0 with both copies unchanged for another item, a
// map that does not exist or a square off it.
int tk2_runtime_set_minion_destination(Tk2Runtime *runtime, uint16_t minion_map, int x, int y, int map);
