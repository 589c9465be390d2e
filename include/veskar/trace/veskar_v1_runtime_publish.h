// The end of title D's runtime evidence chain: the object gameplay
// semantics of a level published into the world, the level transition
// hand-off proven from its evidence text, and the transition carried out.
// Only these steps change state, and only that of the world they are given.
//
// Both publishes are all or nothing: a refusal leaves the world
// byte-identical to what it was, whatever step refused.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_runtime_evidence.h"
#include "veskar/world/veskar_v1_world_record.h"

struct VeskarV1Track02ObjectPublishReceipt {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t dungeon, level;
    uint32_t record_count;
    uint32_t removed, placed;
    uint32_t world_object_count;
    uint32_t proofs[2];
    uint32_t current_level;
    uint32_t level_object_count;
    uint64_t world_hash_before, world_hash_after;
    uint32_t blockers[2];
};

struct VeskarV1Track02LevelTransitionReceipt {
    uint32_t bound[3];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t dungeon, source_level, target_level;
    uint32_t pending_before;
    uint32_t pending_after;  // the world's pending transition word once carried out: 0
    uint32_t loaded;
    uint32_t current_level;
    int32_t party_x, party_y, facing;
    uint32_t placed;
    uint32_t level_object_count;
    uint64_t world_hash_before, world_hash_after;
    uint32_t blockers[2];
};

// The selected level's records replace the world's objects of that dungeon
// (1-7) and level, in table order; the world's other objects keep their
// order. Refused (world untouched) unless the semantics are filled for that
// dungeon and agree with the table, the level is loaded, every record of it
// has a kind of 1-16 or 128 and lies inside the level, and the world's
// objects after the publish fit in 4,096.
int veskar_v1_runtime_publish_track02_object_gameplay_state(
    VeskarV1World *world, int dungeon, const VeskarV1Track02EvidenceReceipt *semantics,
    const VeskarV1Track02ObjectTable *table, VeskarV1Track02ObjectPublishReceipt *out);

// The transition's evidence: the source level's publish receipt, the target
// level's gameplay semantics and the transition's evidence text.
int veskar_v1_runtime_bind_track02_level_transition_handoff(
    const VeskarV1Track02ObjectPublishReceipt *source, const VeskarV1Track02EvidenceReceipt *target,
    const char *text, VeskarV1Track02EvidenceReceipt *out);

// Loads the target level state into its slot, publishes its objects, puts
// the party on the level state's entrance (facing kept) and clears the
// pending transition. A failure at any point, the object publish included,
// leaves the world byte-identical: the level slot and its loaded word are
// put back with everything else.
int veskar_v1_runtime_publish_track02_level_transition(
    VeskarV1World *world, const VeskarV1Track02EvidenceReceipt *handoff,
    const VeskarV1LevelState *target_state, const VeskarV1Track02ObjectTable *table,
    const VeskarV1Track02EvidenceReceipt *target_semantics,
    VeskarV1Track02LevelTransitionReceipt *out);
