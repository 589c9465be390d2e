// Title D's dungeon rules: moving and turning the party, clicks on a
// square, doors, pits, teleporters, the Altar of Vi, pools, alarms and
// triggers, and the upkeep each move costs. On a level verified from
// Track 02 the disc's own events carry the logic and the invented rules
// step aside: pits, stairs and the special squares do nothing, items must
// prove their Track 02 identity, and the upkeep is one world tick.
#pragma once
#include <cstdint>

#include "veskar/world/veskar_v1_world_record.h"

enum : int {
    VESKAR_MOVE_MOVED = 0,
    VESKAR_MOVE_BLOCKED = 1,
    VESKAR_MOVE_THROUGH_DOOR = 2,  // predicted only
    VESKAR_MOVE_PIT = 3,
    VESKAR_MOVE_TELEPORTED = 4,
    VESKAR_MOVE_STAIRS = 5,
    VESKAR_MOVE_LEFT_DUNGEON = 6,
};

// A move result above; `direction` is taken modulo 4.
int veskar_v1_move_party(VeskarV1World *world, int direction);
// Commands 3 ahead, 4 right, 5 back, 6 left; the facing never changes.
// 1 (blocked) for any other command.
int veskar_v1_move_party_original_command(VeskarV1World *world, int command);
// 0 turned, -1 refused (a full event queue).
int veskar_v1_turn_party(VeskarV1World *world, int delta);
// 1 turns left, 2 right; -1 for any other command.
int veskar_v1_turn_party_original_command(VeskarV1World *world, int command);

// Route 1 walk toward, 2 and 7 the square code, 3 use (open a door),
// 4 pick up, 5 attack; -1 refused.
int veskar_v1_click_route(VeskarV1World *world, int x, int y, int type);

int veskar_v1_door_open(VeskarV1World *world, int x, int y);
int veskar_v1_door_close(VeskarV1World *world, int x, int y);
int veskar_v1_door_is_open(VeskarV1World *world, int x, int y);
int veskar_v1_door_is_locked(VeskarV1World *world, int x, int y);
int veskar_v1_door_unlock_with_key(VeskarV1World *world, int x, int y, int item_id);
int veskar_v1_pit_check_and_trigger(VeskarV1World *world, int x, int y);
// 0 with a kind-2 transition prepared and the party on the destination,
// -1 when the teleporter (or its chain of at most 100 hops) leads nowhere.
int veskar_v1_teleporter_resolve(VeskarV1World *world, int x, int y);
int veskar_v1_altar_of_vi_resurrect(VeskarV1World *world, int x, int y);
int veskar_v1_pool_use(VeskarV1World *world, int x, int y);
int veskar_v1_alarm_trigger(VeskarV1World *world, int x, int y);
int veskar_v1_trigger_activate(VeskarV1World *world, int x, int y);
void veskar_v1_apply_post_move_effects(VeskarV1World *world);

int veskar_v1_source_level_requires_item_provenance(const VeskarV1World *world);
// The item id the party would carry for an object; 0 not collectable.
int object_item_id(const VeskarV1Object *object);
int veskar_v1_source_item_record_matches_object(const VeskarV1World *world, const VeskarV1Object *object);
int veskar_v1_source_item_occurrence_exists(const VeskarV1World *world, const VeskarV1Object *object);
// The move result a move would give, with 2 for an open door; nothing
// changes.
int veskar_v1_get_move_result(const VeskarV1World *world, int direction);
const char *veskar_v1_mechanics_source_evidence(void);
