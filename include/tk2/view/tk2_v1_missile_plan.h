// The missiles flying in the visible squares of an indoor view, in the
// order they are drawn: a plan of up to 60 missiles with their cell, pass
// and place in the cell's display order, and the draw commands that put
// each one in its slot and again over the later slots that would hide it.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_missile_snapshot.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_viewport.h"

inline constexpr int TK2_LIVE_MISSILES = 60;
inline constexpr int TK2_LIVE_MISSILE_COMMANDS = 480;
inline constexpr int TK2_MISSILE_PASSES = 21;  // 20 is the party's own square

// What the runtime gives the plan: its dungeon, record pools and item
// graphics, and whether each missile's move timer is found.
struct Tk2LiveMissileContext {
    const Tk2Dungeon *dungeon;
    const Tk2RecordPools *pools;
    const Tk2GdatLoader *loader;
    int (*move_timer_found)(void *user, uint16_t missile);  // may be null: none found
    void *user;
};

struct Tk2LiveMissileEntry {
    Tk2VisibleMissile missile;
    int32_t timer_found;
    Tk2FlyingItemReceipt receipt;
    uint32_t selection_hash;
    int16_t cell, pass, order;
};
struct Tk2LiveMissilePlan {
    int32_t valid, incomplete, count;
    Tk2LiveMissileEntry e[TK2_LIVE_MISSILES];
};

struct Tk2LiveMissileCommand {
    int16_t entry;
    uint16_t pass, order;
    uint8_t kind;  // 1 in its own slot, 2 drawn again over a later slot
    uint8_t source_order;
};
struct Tk2LiveMissileDrawPlan {
    int32_t valid, incomplete, count;
    Tk2LiveMissileCommand c[TK2_LIVE_MISSILE_COMMANDS];
};

// 1 with the plan (empty outdoors); 0 and invalid without a context, with
// a level that is not a map, a failed snapshot or more than 60 missiles.
int tk2_v1_viewport_build_indoor_live_missile_plan(const Tk2Viewport *viewport,
                                                   const Tk2LiveMissileContext *context,
                                                   Tk2LiveMissilePlan *out);
// 1 with the commands; 0 (invalid) for a plan that does not check out or
// more than 480 commands. `occluded[pass][j]` marks the display-order
// places j that cover the seven before them.
int tk2_v1_viewport_build_indoor_live_missile_draw_plan(
    const Tk2LiveMissilePlan *plan, const uint8_t occluded[TK2_MISSILE_PASSES][TK2_GRID_POSITIONS],
    Tk2LiveMissileDrawPlan *out);
