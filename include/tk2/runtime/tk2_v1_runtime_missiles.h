// Missiles and thrown items flying through title C's view as the running
// game knows them: where the viewport reads their records and graphics
// from, the move timer that carries each one, and a snapshot of the
// missile chains on the visible squares with their timers.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_missile_plan.h"
#include "tk2/view/tk2_v1_missile_snapshot.h"

struct Tk2Dungeon;
struct Tk2GdatLoader;

// The move timer of a missile (type 29 or 30).
struct Tk2LiveMissileTimerReceipt {
    int32_t valid;
    uint16_t index_word;
    uint8_t type, byte5;
    uint16_t link, position;
    uint8_t map, x, y, cell;
    uint32_t check;
};

struct Tk2LiveMissileSnapshotEntry {
    Tk2VisibleMissile missile;
    int32_t timer_found;
    Tk2LiveMissileTimerReceipt timer;  // zeroed without a timer
};

inline constexpr int TK2_MISSILE_SNAPSHOT_CAPACITY = 60;

// 1 with the running game's dungeon, its records as the viewport reads
// them and the graphics loader; 0 with all three cleared when the game's
// records are not ready or no profile with a dungeon and graphics is bound.
int tk2_v1_runtime_live_missile_selector_context(const Tk2Dungeon **dungeon, Tk2RecordPools *pools,
                                                 const Tk2GdatLoader **loader);

// The running game's flying item `missile` as the viewport draws it: 1 with
// its selection (graphics class and type) and its placement receipt; 0 with
// both cleared when no game runs or the item's classes are not known.
int tk2_v1_runtime_live_missile_selector_receipt(uint16_t missile, Tk2FlyingItemSelection *selector,
                                                 Tk2FlyingItemReceipt *placement);

// 1 with the one move timer of the missile `link` (database 14); 0 with
// `out` cleared for no record, no timer, two or more timers, or a queue
// whose count is past its 128 entries.
int tk2_v1_runtime_live_missile_timer_receipt(uint16_t link, Tk2LiveMissileTimerReceipt *out);

// The missiles on the listed squares of `map` (in list order), each with
// its timer: 1 with the count; 0 with the count 0 for a capacity above 60,
// no room, records not ready, a map of 256 or more or no dungeon.
int tk2_v1_runtime_snapshot_visible_missile_chains(int map, const Tk2MapPosition *squares, int square_count,
                                                   int facing, Tk2LiveMissileSnapshotEntry *out, int capacity,
                                                   int *count);

// The viewport's missile context over the running game (the timer test
// asks the game's queue); 1 when the context can be used.
int tk2_runtime_live_missile_context(Tk2LiveMissileContext *context, Tk2RecordPools *pools);

// The missiles in flight as the frame draws them: the viewport's
// projectile slots filled from its indoor live-missile plan over
// `context`, far to near, at most 16; each with its flying item's class,
// image and first byte, the direction its move timer carries it in, and
// its square and sub-cell, placed where the square projects on screen.
// The number of slots filled (0 outdoors or without a plan).
int tk2_runtime_fill_projectile_slots(Tk2Viewport *viewport, const Tk2LiveMissileContext *context);
