// Moving title C's flying missiles between squares for the missile timers:
// every chain edit is made in both copies of the world's records, the record
// database and the dungeon image's thing records (in the dungeon's byte
// order), so the two stay mirrors. Every chain walk stops after the total
// number of records, so a looping chain fails the move instead of hanging.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_record_pool.h"

struct Tk2Runtime;

// 1 when the record was moved, or cut when both squares are the same (a
// square it leaves empty gives its square-list entry back); 0 otherwise (a
// link with bit 15, a looping or broken chain, a record not on the source
// square).
int tk2_runtime_missile_move_pool_between_tiles(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                                int source_map, int source_x, int source_y,
                                                int map, int x, int y, uint16_t link);
// Cuts the record from the square's chain in both copies, its own next
// link the end in both; a square left empty gives its entry in the
// dungeon's square list back. 1 when cut; 0 changes nothing (a record on
// no chain of the square, a chain that cannot be followed).
int tk2_runtime_cut_record_from_square(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon, int map, int x,
                                       int y, uint16_t link);
// The next links of the square's chain as the image holds them, copied
// into the record database's records, for an edit the game's own routine
// made in the image alone. 1 when copied; 0 changes nothing (a chain that
// does not end, a record missing in either copy).
int tk2_runtime_mirror_square_links(Tk2RecordPoolSet *pool, const Tk2Dungeon *dungeon, int map, int x, int y);
// The same for a link that changes on the way: low 16 bits of `packed` the
// record's link now, high 16 bits the link it takes on the destination.
int tk2_runtime_missile_move_between_tiles(Tk2RecordPoolSet *pool, Tk2Dungeon *dungeon,
                                           int source_map, int source_x, int source_y, int map,
                                           int x, int y, uint32_t packed);
// 1 with the target of the teleporter on (map, x, y) and the missile's link
// turned with it; 0 when the square is no teleporter; -1 when its target
// cannot be had or a creature stands there (the outs keep -1 and the link).
int tk2_runtime_missile_resolve_teleporter(const Tk2RecordPoolSet *pool, const Tk2Dungeon *dungeon,
                                           int map, int x, int y, uint16_t link, int32_t *out_map,
                                           int32_t *out_x, int32_t *out_y, uint16_t *out_link);
// 1 with the first square (rows from y 0, each from x 0) whose chain holds
// the creature; 0 leaves the outs untouched.
int tk2_runtime_find_creature_tile(const Tk2RecordPoolSet *pool, const Tk2Dungeon *dungeon, int map,
                                   uint16_t creature, int32_t *out_x, int32_t *out_y);
// A square a missile flies on: a passage whose square type is 1, 2 or 3.
bool tk2_runtime_missile_is_plain_passage(const Tk2Dungeon *dungeon, int map, int x, int y);
// The flying item's graphics-data word `entry` (type 11) for its two
// classes, as the projectile routines read item properties (-1 when the
// graphics data has none); 0 for a link past 0xFFFF, an entry outside
// 0-255 or no runtime. The weight is entry 1. `runtime` is a Tk2Runtime,
// as the impact routine's callbacks take it.
int32_t tk2_runtime_projectile_query_word(int32_t item, int32_t entry, void *runtime);
int32_t tk2_runtime_projectile_query_weight(int32_t item, void *runtime);
// A draw of the runtime's generator modulo n + 1 (modulo 0x8000 from n
// 0x7FFF on); 0 without a draw for a negative n.
int32_t tk2_runtime_projectile_rand_mask(int32_t n, Tk2Runtime *runtime);
