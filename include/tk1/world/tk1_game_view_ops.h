// What the world core asks of the game view, which lives above it: a small
// table the game view fills at start-up (M11_InstallTitleServices).
//
// While the table is empty a decoded creature group the world core changed
// is not written back into its stored record: the stored form keeps its
// old values until the table is filled.
#pragma once
#include <cstdint>

struct Tk1DungeonThings;

struct Tk1GameViewWorldOps {
    // Writes the decoded group back into its stored 16-byte record.
    void (*write_raw_group)(Tk1DungeonThings *things, int32_t group_index);
};

// Copies the table; null empties it.
void tk1_world_set_game_view_ops(const Tk1GameViewWorldOps *ops);
// Through the table; nothing while it is empty.
void tk1_world_write_raw_group(Tk1DungeonThings *things, int32_t group_index);
