// Title D's runtime evidence chain, last steps: the render assets admitted
// for the game view, and a proven dungeon route handed to a host consumer
// under one fixed route name.
//
// The hand-off and the host proof need each other, and neither has another
// source: a dungeon hand-off given no proof is provisional (only its first
// two proof words set), a host proof accepts a provisional or a complete
// hand-off, and the consumer needs a complete one. The road is admission,
// provisional hand-off, proof, hand-off, consumer.
//
// The chain's conventions hold (see veskar_v1_runtime_chain.h).
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_runtime_chain.h"
#include "veskar/trace/veskar_v1_runtime_render_assets.h"

inline constexpr char VESKAR_HOST_DUNGEON_ROUTE[] = "veskar-v1-original-host-route-track02-dungeon";

// The eleven words every receipt below carries: the semantics' level and
// object entry values, anchor word and four consumer words, then the
// proof's level and object hashes, atlas checksum and palette hash.
enum : uint32_t { VESKAR_RENDER_ASSET_WORDS = 11 };

struct VeskarV1Track02RenderAssetAdmission {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t words[VESKAR_RENDER_ASSET_WORDS];
    uint32_t proofs[4];
    uint32_t admission_word;  // 1
};

struct VeskarV1Track02DungeonHandoff {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t words[VESKAR_RENDER_ASSET_WORDS];
    uint32_t proofs[4];   // provisional: 1, 1, 0, 0
    uint32_t final_word;  // 0 whatever the admission's word
};

struct VeskarV1HostDungeonConsumerProof {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t words[VESKAR_RENDER_ASSET_WORDS];
    uint32_t route_hash;  // FNV-1a 32 of the route name
    uint32_t proofs[6];
    uint32_t blockers[1];
};

struct VeskarV1HostDungeonConsumer {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t words[VESKAR_RENDER_ASSET_WORDS];
    uint32_t route_hash;
    uint32_t proofs[4];
};

void veskar_v1_runtime_track02_render_asset_admission_init(
    VeskarV1Track02RenderAssetAdmission *receipt);
void veskar_v1_runtime_track02_dungeon_handoff_init(VeskarV1Track02DungeonHandoff *receipt);
void veskar_v1_runtime_track02_host_dungeon_consumer_proof_init(
    VeskarV1HostDungeonConsumerProof *receipt);
void veskar_v1_runtime_track02_host_dungeon_consumer_init(VeskarV1HostDungeonConsumer *receipt);

int veskar_v1_runtime_bind_track02_render_asset_admission(
    const VeskarV1RuntimeConsumerSemantics *semantics, const VeskarV1Track02RenderAssetProof *proof,
    VeskarV1Track02RenderAssetAdmission *out);
// `proof` null: the provisional hand-off.
int veskar_v1_runtime_bind_track02_dungeon_handoff(
    const VeskarV1Track02RenderAssetAdmission *admission,
    const VeskarV1HostDungeonConsumerProof *proof, VeskarV1Track02DungeonHandoff *out);
int veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
    const VeskarV1Track02DungeonHandoff *handoff, const char *route_name,
    const uint32_t confirmations[4], uint32_t host_word, VeskarV1HostDungeonConsumerProof *out);
int veskar_v1_runtime_bind_track02_host_dungeon_consumer(
    const VeskarV1Track02DungeonHandoff *handoff, const VeskarV1HostDungeonConsumerProof *proof,
    VeskarV1HostDungeonConsumer *out);
