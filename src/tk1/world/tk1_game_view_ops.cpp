/*
 * Forwards raw group writes to one shared callback table, and drops them while no callback is set.
 */
#include "tk1/world/tk1_game_view_ops.h"

namespace {
Tk1GameViewWorldOps g_ops{};
}  // namespace

void tk1_world_set_game_view_ops(const Tk1GameViewWorldOps *ops) {
    g_ops = ops ? *ops : Tk1GameViewWorldOps{};
}

void tk1_world_write_raw_group(Tk1DungeonThings *things, int32_t group_index) {
    if (g_ops.write_raw_group) g_ops.write_raw_group(things, group_index);
}
