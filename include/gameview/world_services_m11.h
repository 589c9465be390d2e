// The game view's services to the title A world core: writing a decoded
// creature group back into its stored record (handed to the world core
// through Tk1GameViewWorldOps at start-up) and finding a group's square, the
// callback the game view gives the creature behaviour bootstrap.
#pragma once
#include <cstdint>

struct Tk1DungeonThings;

// When the index is below both the decoded and the stored group count,
// writes the decoded group into its 16-byte stored record: next, possessions,
// creature type, cells, the four healths; byte 14 behaviour (bits 0-3) and
// highest creature index (bits 5-6) keeping bits 4 and 7; byte 15 direction
// (bits 0-1) and flag (bit 2) keeping bits 3-7. Nothing otherwise.
void orch_write_raw_group_compat(Tk1DungeonThings *things, int32_t group_index);

// `game_view` is an M11GameView; a Tk1V1GroupSquareCallback for
// tk1_v1_creature_behavior_bootstrap_pc34. Non-zero with the square of the group
// thing (type 4, this index) on the first map, in map order, whose squares
// hold it; 0 when it lies on none.
int m11_bootstrap_find_group_cb(void *game_view, int group_index, int32_t *out_map,
                                int32_t *out_x, int32_t *out_y);
