// The moves of creature groups between squares in the world core: where a
// group lands after open teleporters and pits, what a fall costs it, what
// it leaves behind when it dies on the way or may not live where it lands,
// how it is linked on its square again (or told to try again later), the
// group a creature generator makes, and the moves of everything on a square
// whose teleporter or pit has just opened. Beside them the unlink that
// remembers where a thing was, so it can be put back.
//
// A group is moved as its record index; its thing is the index with type 4
// (cell 0). Every walk along a square's things stops after 64 things; a
// group's teleporter chain after 100 teleports and its pit chain after 100
// falls.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_world.h"

// Where an unlinked thing was: the square's first-thing table index, the
// thing, the thing before it (0xFFFF when it was first) and after it; with
// `emptied` set the thing was the square's last and its first-thing entry
// went with it (the square is map, x, y).
struct Tk1SquareUnlinkReceipt {
    int32_t done;
    int32_t index;
    uint16_t thing;
    uint16_t previous;
    uint16_t next;
    uint16_t emptied;
    int32_t map, x, y;
};

// 1 when the party stands on the square or a creature group is among its
// first 64 things.
int orch_square_has_group_or_party_compat(const Tk1World *world, int32_t map, int32_t x,
                                          int32_t y);

// 1 when the group's creature type is among those the map allows.
int orch_is_group_creature_allowed_on_map_compat(const Tk1World *world, const Tk1ThingGroup *group,
                                                 int32_t map);

// The fall's damage, 17 + random(6) per creature from the last down to the
// first. Each creature it kills (but the last of the group) leaves its cell
// in `out_cells` (at most 4, counted in `out_count`) and the creatures after
// it close up; when the group's only creature dies its health becomes 0 and
// its cell (255 for a centred creature) goes to `out_last_cell`. 0 none
// killed, 1 some killed, 2 the group killed; 0 for bad input too.
int orch_damage_group_by_pit_fall_compat(Tk1World *world, Tk1ThingGroup *group, uint8_t *out_cells,
                                         int32_t *out_count, int32_t *out_last_cell);

// Sends group `group_index` along the chain of open teleporters whose scope
// takes creatures, from (map, x, y): its creatures turn with each
// teleporter, and every audible teleporter passed goes to `buzzes` (which
// is cleared first). 1 with the final square; 0 for bad input.
int orch_resolve_group_f0267_teleporter_destination_compat(Tk1World *world, int32_t group_index,
                                                           int32_t *map, int32_t *x, int32_t *y,
                                                           Tk1TeleporterBuzzList *buzzes);

// Lets the group fall through open pits from (map, x, y), one level each,
// with the fall damage. The cells of creatures killed on the way are added
// to `cells` (`count` of them, at most 4 in all); a group killed sets
// `out_killed` and `out_last_cell` and stops there. 1 with the final
// square; 0 for bad input.
int orch_resolve_group_f0267_pit_destination_compat(Tk1World *world, Tk1ThingGroup *group,
                                                    int32_t *map, int32_t *x, int32_t *y,
                                                    int32_t *out_killed, uint8_t *cells,
                                                    int32_t *count, int32_t *out_last_cell);

// The fixed possessions of the creatures of `creature_type` killed while
// moving (their cells in `cells`) dropped on the square. The number of
// things placed.
int orch_drop_moving_fixed_possessions_compat(Tk1World *world, int32_t creature_type,
                                              const uint8_t *cells, int32_t count, int32_t map,
                                              int32_t x, int32_t y);

// A group killed on the way or not allowed on the map it reached leaves the
// world: the possessions of its creatures killed on the way, those of its
// remaining creatures (last first) and the things it carried fall on the
// square; its record is freed and its active entry removed. 1 when the
// group was removed, 0 when it may stay (nothing done) or for bad input.
int orch_apply_group_move_removal_plan_f0267_compat(Tk1World *world, Tk1ThingGroup *group,
                                                    const uint8_t *cells, int32_t count,
                                                    int32_t killed, int32_t allowed, int32_t map,
                                                    int32_t x, int32_t y);

// The group tries to enter the square again five ticks from now: a kind-17
// event (w6 the group index, w7 its thing, w8 the move event's type 60).
// The timeline's answer; 0 for bad input.
int orch_schedule_deferred_group_move_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                             int32_t group_index);

// Links the group first on the square (its thing, cell 0, takes the former
// first thing as its next; a square without a list gets one). The full form
// then gives the group its active state and its first wandering event,
// whose failures do not change the result. 1 when linked.
int orch_link_existing_group_to_square_compat(Tk1World *world, int32_t group_index, int32_t map,
                                              int32_t x, int32_t y);
int orch_link_existing_group_to_square_head_only_compat(Tk1World *world, int32_t group_index,
                                                        int32_t map, int32_t x, int32_t y);

// The death smoke of a group killed whole while moving: at the event's
// square and the last creature's cell (0 for a centred group). 1 when
// made; 0 without `killed_all` or creature info.
int orch_apply_moving_killed_all_afterplay_f0190_compat(
    Tk1World *world, int32_t group_index, const Tk1ThingGroup *group, int32_t killed_all,
    int32_t event_map, int32_t event_x, int32_t event_y, int32_t last_cell,
    int32_t destination_map, int32_t destination_x, int32_t destination_y);

// Makes the group a creature generator's result asks for on the
// generator's square (which must have a thing list): the first free group
// record, sent through teleporters and pits from there; it is linked where
// it lands, told to try again in five ticks when that square holds a group
// or the party, or removed when the fall killed it or the map does not
// allow it. The audible teleporters it passed go to `buzzes`. 1 when the
// group lives (linked or waiting); 0 otherwise.
int orch_materialize_generated_group_compat(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                            const Tk1GeneratorResult *plan,
                                            Tk1TeleporterBuzzList *buzzes);

// Moves every object, projectile and explosion of the square (at most 64)
// from the square to itself, so that the square's open teleporter or pit
// takes them; their timeline events follow. The number moved.
int orch_f0249_move_non_group_square_things_compat(Tk1World *world, int32_t map, int32_t x,
                                                   int32_t y);

// The first creature group of a square whose teleporter or pit opened:
// the projectiles in its cells strike it first; a surviving group is taken
// off the square and moved at once as a deferred group move of this tick.
// 1 when there was no group or it was handled; 0 on a failed impact, or
// when the move failed and the group was put back in its place on the
// square.
int orch_f0249_move_group_first_square_thing_compat(Tk1World *world, int32_t map, int32_t x,
                                                    int32_t y, Tk1TickResult *result);

// Unlinks the thing (any cell) found among the square's first 64 things:
// the thing before it (or the square's first-thing entry) takes its next,
// and its own next becomes 0xFFFE. A square left without things gives its
// first-thing entry back, as the dungeon's own unlink does: empty entries
// left behind would use up the table's spare entries, and a group could
// then no longer step onto a square that held nothing. The receipt
// (cleared first) says where it was. 1 when unlinked.
int orch_unlink_thing_from_square_with_receipt_compat(Tk1World *world, int32_t map, int32_t x,
                                                      int32_t y, uint16_t thing,
                                                      Tk1SquareUnlinkReceipt *receipt);
// Puts the thing back where the receipt says: after its previous thing, or
// first (with a new first-thing entry when the unlink emptied the square).
// 1 when restored.
int orch_restore_unlinked_thing_receipt_compat(Tk1World *world,
                                               const Tk1SquareUnlinkReceipt *receipt);
