// Title D's runtime evidence chain, last group: what the game view would
// consume and draw once the graphics and the level are proven. The level
// consumption names the dungeon-level bank selected for the transition's
// target level; the dungeon draw route takes the five squares and the
// objects of the first-person view at the party's position; the level-1
// draw blocker records why level 1 cannot be drawn.
//
// The chain's conventions hold (see veskar_v1_runtime_chain.h). These steps
// only read the world.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_runtime_chain.h"
#include "veskar/trace/veskar_v1_runtime_publish.h"
#include "veskar/trace/veskar_v1_runtime_render_assets.h"
#include "veskar/world/veskar_v1_world_record.h"

// The Soul Room bank the game view would consume before the transition.
struct VeskarV1SoulRoomConsumption {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t route_count;  // the Soul Room bank's route bit, 4
    uint32_t route_width, route_height;
    uint32_t bank_words[5];    // the Soul Room bank's
    uint32_t vector_words[5];  // the vector's kind-2 route's
    uint32_t view_width, view_height;
    uint32_t origin_x, origin_y;
    uint32_t scale_x, scale_y;
    uint32_t consumption_hash;
    uint32_t proofs[3];
};

// The dungeon-level bank the game view would consume for a transition's
// target level.
struct VeskarV1LevelConsumption {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t dungeon, source_level, target_level;
    uint32_t route_kind;  // 2
    uint32_t route_count;
    uint32_t route_width, route_height;
    uint32_t bank_words[5];  // route bit, span offset and end (low 32), rows digest, data length
    uint32_t view_width, view_height;
    uint32_t origin_x, origin_y;
    uint32_t scale_x, scale_y;
    uint32_t bank_word;    // the selected bank's rows digest
    uint32_t vector_word;  // the bitmap palette vector's hash
    uint32_t consumption_hash;
    uint32_t proofs[3];
    uint32_t blockers[1];
};

struct VeskarV1DungeonDrawRoute {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record, dungeon, target_level, route_kind;
    uint32_t level_width, level_height;
    int32_t party_x, party_y, facing;
    uint32_t party_square, square_ahead;
    uint32_t squares, open_squares, wall_squares, feature_squares;
    uint32_t objects_count, objects_hash;
    uint32_t squares_hash, draw_route_hash;
    uint32_t view_width, view_height;
    uint32_t origin_x, origin_y;
    uint32_t route_width, route_height;
    uint32_t proofs[4];
    uint32_t blockers[1];
};

struct VeskarV1Level1DrawBlocker {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record, dungeon, level, route_kind;  // level 1, route kind 2
    uint32_t consumption_word, vector_word;
    uint32_t level1_loaded, transition_loaded;
    uint32_t objects_placed, level_object_count;
    uint32_t world_objects;  // the world's objects on level 1 of the dungeon
    uint32_t objects_agree;
    uint32_t proofs[2];
};

// The presentation the game view would draw the level bank with.
struct VeskarV1ViewPresentation {
    int32_t view_width, view_height;  // positive
    int32_t origin_x, origin_y;       // not negative
    int32_t scale_x, scale_y;         // 1
};

// Selects the Soul Room's bank (level 0) in the world, the one change it
// makes. The vector's kind-2 route is the world's dungeon-level bank, not
// the Soul Room's: the vector's route is checked against that bank, and the
// Soul Room bank against the vector's edition. A refusal, before or after
// the selection, leaves the world's selected bank and its generation as
// they were.
int veskar_v1_runtime_bind_track02_m11_soul_room_consumption(
    const VeskarV1Track02BitmapPaletteVector *vector, VeskarV1World *world,
    const VeskarV1ViewPresentation *view, VeskarV1SoulRoomConsumption *out);

// Selects the target level's bank in the world (the one change it makes).
// A refusal, before or after the selection, leaves the world's selected
// bank and its generation as they were.
int veskar_v1_runtime_bind_track02_m11_level_consumption(
    const VeskarV1Track02BitmapPaletteVector *vector,
    const VeskarV1Track02LevelTransitionReceipt *transition, VeskarV1World *world,
    const VeskarV1ViewPresentation *view, VeskarV1LevelConsumption *out);

// 1 (receipt filled) when every square and object check passes; 0 with the
// receipt cleared otherwise.
int veskar_v1_runtime_bind_track02_m11_dungeon_draw_route(
    const VeskarV1LevelConsumption *consumption,
    const VeskarV1Track02LevelTransitionReceipt *transition, const VeskarV1World *world,
    VeskarV1DungeonDrawRoute *out);

// 1 with the blocker filled when the consumption and the transition are
// for level 1, no draw route was bound for it and level 1 cannot be shown
// as proven: not loaded, or its objects disagree. 0 (receipt cleared) when
// there is no blocker or the step does not apply.
int veskar_v1_runtime_bind_track02_level1_draw_blocker(
    const VeskarV1LevelConsumption *consumption,
    const VeskarV1Track02LevelTransitionReceipt *transition,
    const VeskarV1Track02BitmapPaletteVector *vector, const VeskarV1World *world,
    const VeskarV1DungeonDrawRoute *route, VeskarV1Level1DrawBlocker *out);
