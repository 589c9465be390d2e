// The Macintosh editions' clicks on the dungeon view: a click is routed to
// the click target of the last drawn frame that owns the point, an item on
// the floor is picked up into the leader's hand, and a wall button is
// pressed (a rotating actuator turns, a push button switches its doors).
// The record database and the dungeon image change together and must
// agree afterwards; on any failure both are put back.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_runtime_record.h"

struct Tk2ClickRoute {
    int32_t found, valid, index, kind;
    uint16_t link;
    uint8_t cell;
    int16_t x, y, width, height;
};
// 1 when a target of the last frame owns the point (targets drawn by the
// view answer only where the view's owner map names them).
int tk2_v1_runtime_route_viewport_click(int x, int y, Tk2ClickRoute *out);

struct Tk2MacPickupResult {
    int32_t done, valid, index;
    uint16_t link;
    int32_t map, x, y;
};
// 1 when the floor item of target `index` went into the empty hand of a
// living leader. Afterwards no click resolves until the next frame.
int tk2_v1_runtime_pickup_mac_floor_target(int index, Tk2MacPickupResult *out);
// The same on every edition: every edition's view keeps its floor items'
// targets, and the other editions' screens take the same click on them.
int tk2_v1_runtime_pickup_floor_target(int index, Tk2MacPickupResult *out);

struct Tk2MacWallResult {
    int32_t handled, one, button, index, square_id, map, x, y;
    int32_t actuator_type, enabled, rotated, switched;
    uint32_t check;
};
// Button 0-2 by the screen's thirds (x below 106, below 213, the rest).
int tk2_v1_runtime_activate_mac_wall_button(int button, Tk2MacWallResult *out);
int tk2_v1_runtime_activate_mac_wall_target(int index, Tk2MacWallResult *out);
extern int32_t g_tk2_mac_wall_requested_target;  // -1: by position

// The wall-button rotation's list over the record database and the
// dungeon's squares of one map: the square's first link (0xFFFE without a
// dungeon), a record's next link in the database (0xFFFE when unreadable),
// writing a record's next link in the database's byte order, and storing
// the square's first link. The writers answer 1 when written.
struct Tk2MacWallListContext {
    Tk2Dungeon *dungeon;
    Tk2RecordPoolSet *pools;
    int32_t map;
};
int tk2_v1_mac_wall_get_tile_link(void *context, int x, int y);
int tk2_v1_mac_wall_get_next_link(void *context, int link);
int tk2_v1_mac_wall_set_next_link(void *context, int link, int next);
int tk2_v1_mac_wall_set_tile_link(void *context, int x, int y, int link);

// After a frame kept its targets (in view coordinates): a wall target (kind
// 4) for each wall square of the view, nearest first, whose square in the
// current map is a wall with a rotating actuator (type 23, 24 or 26) in its
// chain and that has none yet, while fewer than 13 targets exist. The
// number appended.
int tk2_v1_runtime_append_mac_wall_targets(void);

// 1 when the square's chain is the same in the record database and the
// dungeon image up to its end link; whether it holds `link` and an actuator.
int tk2_runtime_record_chain_mirrors_complete(const Tk2Runtime *rt, const Tk2Dungeon *dungeon, int map, int x, int y,
                                              uint16_t link, int *found, int *actuator);

// 1 when the item in the leader's hand was put down where the view shows
// floor: rects 760-763 of the view (inside rect 7) are cells 0-3, the first
// two on the party's square, the others on the square in front.
int tk2_v1_runtime_place_mac_hand_on_floor(int x, int y);
// The same on every edition whose graphics place the floor cells (rects
// 760-763).
int tk2_v1_runtime_place_hand_on_floor_at(int x, int y);

// The keys' take and put-down, on every edition (no view target needed):
// the first item on the party's square, else on the open floor in front,
// goes into the empty hand of a living leader; the item in hand is put
// down on the party's square at its front left cell. 1 when done.
int tk2_v1_runtime_pickup_floor_item(Tk2MacPickupResult *out);
int tk2_v1_runtime_put_hand_on_party_square(void);
