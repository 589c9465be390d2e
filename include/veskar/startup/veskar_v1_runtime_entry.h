// Title D's way from the Soul Room's forcefield into the world: the chosen
// dungeon is loaded from the player's own Track 02 bytes into a scratch
// world, which replaces the caller's world only when the whole entry
// worked. A failed entry leaves world and flow byte for byte as they were,
// and its result says how the failure is classed. There is no stand-in
// room: a dungeon that cannot be read from the disc is not entered.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_all_dungeon_routes.h"
#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_world_record.h"

// ------------------------------------------------------------ loaders
// These write into the world they are given, also when they fail part-way:
// callers hand them scratch copies. 1 loaded, 0 not (with the message).

// The whole dungeon 1-7 decoded from Track 02, the party on level 0's
// entrance. Raw images (variants 1-3) must be whole sectors; variant 4 only
// from its joined image.
int veskar_v1_startup_runtime_load_source_dungeon(VeskarV1World *world, const uint8_t *track02,
                                                  uint64_t length, const char *md5, int dungeon,
                                                  char *message, size_t size);
// Dungeon 1's level 0 through the disc's own loader data, after the
// stage-three loader check.
int veskar_v1_startup_runtime_load_initial_level(VeskarV1World *world, const uint8_t *track02,
                                                 uint64_t length, const char *md5, int dungeon,
                                                 char *message, size_t size);
// The continue road's form: a verified identity first, then the source
// dungeon, then the initial level.
int veskar_v1_startup_runtime_load_initial_level_verified_only(VeskarV1World *world,
                                                               const uint8_t *track02,
                                                               uint64_t length, const char *md5,
                                                               int dungeon, char *message,
                                                               size_t size);
int veskar_v1_startup_runtime_inspect_track02_initial_level(VeskarV1World *world,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *md5, int stage,
                                                            char *message, size_t size);
// Binds the stage's start-up pictures for the Soul Room: on a scratch copy
// of the world the complete start-up media receipt of the bytes is bound
// and the stage's level bank (kind 1, level 0) selected; the copy replaces
// the world only when all of it worked. Needs bytes that match their MD5
// and a ready stage-three loader. The receipt and the selected bank are
// handed out when their buffers are given. 1 bound, 0 not (world as it
// was, receipt cleared).
int veskar_v1_startup_runtime_bind_track02_soul_room_handoff(VeskarV1World *world, const uint8_t *track02,
                                                             uint64_t length, const char *md5, int stage,
                                                             VeskarV1StartupMediaReceipt *receipt,
                                                             VeskarV1SelectedBank *bank);
// 1 when the disc's stage-three loader is proven for the bytes; the ISO
// variants need no proof.
int veskar_v1_startup_runtime_stage3_loader_ready(const uint8_t *track02, uint64_t length,
                                                  const char *md5);
// 1 when a stage-two hand-off built from the disc shows every fixed fact
// of a valid one (the read call, the windows and addresses, the header
// record's counts) and its manifest copies agree.
struct VeskarV1Stage2Handoff;
struct VeskarV1Track02Proof;
int veskar_v1_startup_runtime_stage2_handoff_holds(const VeskarV1Stage2Handoff *handoff);

// ------------------------------------------------------------ boot-profile hand-off
// The initial-level record a bound capture proved, taken from the player's
// bytes. Only a capture admission leads here, and none is granted yet.

struct VeskarV1InitialPayloadReceipt {
    int32_t consumed, ok;
    int32_t loader_value;  // the raw sector the loader reads
    int32_t load_address;  // 0x3800
    int32_t size;          // 2,048
    uint32_t digest;       // FNV-1a 32 of the sector's user bytes
    uint64_t byte_offset;  // sector x 2,352 + 16
    const char *label;
};

struct VeskarV1InitialRouteReceipt {
    int32_t received, ok, attempted;
    int32_t loader_value;
    uint64_t byte_offset;
    uint32_t sector_digest, envelope_offset, envelope_length, envelope_digest;
    int32_t dungeon, level;
    int32_t route_value;
    uint32_t sector_digest_again, envelope_digest_again;
    int32_t reserved;
    const char *label;
};

// 1 when the profile's hand-off is manifest-complete, names the profile's
// verified Track 02, places the record where its object boundary found it,
// and the record's sector, envelope and post-envelope read from the bytes
// have the recorded digests and equal the stored copies; the receipt is
// filled then, cleared otherwise.
int veskar_v1_startup_runtime_consume_boot_profile_initial_payload(const VeskarV1BootProfile *profile,
                                                                   const uint8_t *track02, uint64_t length,
                                                                   VeskarV1InitialPayloadReceipt *receipt);
// Stage 1 only: after the payload is consumed the world takes the loader
// record; the level route itself is received only when the disc's loader
// reports one matching the hand-off, which it never does, so the answer is
// 0 with the receipt marked attempted and the world holding the loader
// record. 0 with the world untouched when the payload or the record is
// refused.
int veskar_v1_startup_runtime_receive_boot_profile_initial_route(const VeskarV1BootProfile *profile,
                                                                 VeskarV1World *world, const uint8_t *track02,
                                                                 uint64_t length, int stage,
                                                                 VeskarV1InitialRouteReceipt *receipt);

// ------------------------------------------------------------ entry records
struct VeskarV1RuntimeEntryRequest {
    const uint8_t *track02;
    uint64_t length;
    const char *md5;
    const char *const *roster_names;  // up to 8
    int32_t roster_count;             // 0-8
};

enum : int32_t {
    VESKAR_ROUTE_FALLBACK_ROOM = 1,
    VESKAR_ROUTE_TRACK02_SEMANTIC = 2,
    VESKAR_ROUTE_TRACK02_BLOCKED = 3,
    VESKAR_ROUTE_NONE = 4,
    VESKAR_ROUTE_TRACK02_MEDIA = 5,
};

enum : int32_t {
    VESKAR_ENTRY_NO_INPUT = -1,
    VESKAR_ENTRY_IDENTITY = -8,    // bytes that do not match their MD5, or no scratch world
    VESKAR_ENTRY_ADMISSION = -10,  // boot-profile entry: the trial load failed
    VESKAR_ENTRY_INITIAL_LEVEL = -11,
};

// What an entry keeps of its all-dungeon route receipt: the completeness
// flags, counters, masks and digests, and the anchor parts of both routes.
struct VeskarV1RuntimeEntryRouteSummary {
    int32_t captured, complete;
    int32_t dungeon_count;
    uint32_t dungeon_mask;
    int32_t semantic_count, all_semantic, all_objects;
    int32_t object_route_count;
    uint32_t object_route_mask;
    int32_t object_route_total;
    uint32_t object_digest;
    uint32_t route_flags;
    int32_t object_table_captured;
    int32_t object_counts[2];
    int32_t level_captured;
    int32_t level_counts[2];
    int32_t level_count;
    uint32_t level_evidence;
    uint32_t object_table_digest, level_digest;
    int32_t object_count;
    uint32_t combined_digest;
    VeskarV1ObjectRouteAnchor object_anchor;
    VeskarV1LevelRouteAnchor level_anchor;
};

struct VeskarV1RuntimeEntryResult {
    int32_t status;  // 0, one of the codes above, or a start-up flow result
    int32_t captured;
    int32_t route;
    int32_t semantic;
    int32_t media_present;
    VeskarV1StartupMediaReceipt media;  // kept when its routes are complete
    int32_t fallback_blocked, structured, text_route;
    VeskarV1SelectedBank selected_bank;  // the world's after entry
    VeskarV1RuntimeEntryRouteSummary route_summary;
    int32_t party_x, party_y, facing;
    uint64_t tick_count;
};

struct VeskarV1RuntimeEntryApplyReceipt {
    int32_t applied;
    const char *title;
    const char *text;
    const char *name;
    char summary[320];
    int32_t route;
    int32_t semantic;
    // The media receipt's atlas kinds, checksum and bitmap routes.
    uint32_t media_atlas;
    uint32_t media_checksum;
    int32_t media_routes;
    uint64_t media_route_tiles[4];
    int32_t fallback_blocked, structured, text_route;
    VeskarV1SelectedBank level_bank;
    VeskarV1RuntimeEntryRouteSummary route_summary;
    int32_t summary_present;
    const char *message;
};

void veskar_v1_startup_runtime_entry_request_init(VeskarV1RuntimeEntryRequest *request);
void veskar_v1_startup_runtime_entry_result_init(VeskarV1RuntimeEntryResult *result);
void veskar_v1_startup_runtime_entry_apply_receipt_init(VeskarV1RuntimeEntryApplyReceipt *receipt);
// "fallback-room", "track02-semantic", "track02-blocked", "track02-media",
// "none" for anything else.
const char *veskar_v1_startup_runtime_route_name(int route);

// ------------------------------------------------------------ entries
// The flow's level-load callback: `context` is the request.
int veskar_v1_startup_runtime_level_load_callback(VeskarV1World *world, int dungeon, void *context,
                                                  char *message, size_t size);
// The result from the world after entry: `media` says the start-up media
// receipt was captured, `semantic` that the dungeon came from Track 02.
// With complete media on a world whose runtime media is ready, the level
// bank of the world's dungeon and level is selected (in the world) and kept.
void veskar_v1_startup_runtime_entry_capture_result(VeskarV1World *world, int media,
                                                    int semantic,
                                                    const VeskarV1StartupMediaReceipt *receipt,
                                                    VeskarV1RuntimeEntryResult *result);

int veskar_v1_startup_runtime_enter_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                    const VeskarV1RuntimeEntryRequest *request,
                                                    VeskarV1RuntimeEntryResult *result,
                                                    char *message, size_t size);
// The same with a proof made by the image's owner: taken only when it names
// exactly the request's buffer, length and digest, else the bytes are hashed.
int veskar_v1_startup_runtime_enter_from_forcefield_proven(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                           const VeskarV1RuntimeEntryRequest *request,
                                                           const VeskarV1Track02Proof *proof,
                                                           VeskarV1RuntimeEntryResult *result, char *message,
                                                           size_t size);
int veskar_v1_startup_runtime_enter_from_forcefield_with_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const VeskarV1RuntimeEntryRequest *request,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
// Roster names: `roster_count` texts of 16 characters back to back. The
// plain form hands out the apply receipt, the host form the host receipt
// made from it.
int veskar_v1_startup_runtime_enter_from_forcefield_facts_with_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const char *md5, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
int veskar_v1_startup_runtime_enter_from_forcefield_facts_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const char *md5, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
// The live road. Variants 1-4 first try the stage's dungeon on a throw-away
// copy, so that a disc that cannot give it is refused before the flow moves.
int veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const VeskarV1BootProfile *profile, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
// The live road with the proof the image's owner keeps (null hashes); a proof
// for another buffer, length or digest is not taken.
int veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_proven_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const VeskarV1BootProfile *profile, const VeskarV1Track02Proof *proof, const char *roster_names,
    int32_t roster_count, const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message, size_t size);

// Dungeon 1's level 0 with the entry's result and receipts: the load form
// changes the world, the inspect form works on a copy. A failure is status
// -11, classed like a failed forcefield entry.
int veskar_v1_startup_runtime_load_initial_level_with_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
int veskar_v1_startup_runtime_inspect_initial_level_with_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);
int veskar_v1_startup_runtime_load_initial_level_with_host_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size);

// ------------------------------------------------------------ receipts
int veskar_v1_startup_runtime_entry_apply_receipt(const VeskarV1StartupPlan *plan,
                                                  const VeskarV1RuntimeEntryResult *result,
                                                  const char *summary_prefix,
                                                  VeskarV1RuntimeEntryApplyReceipt *apply);
int veskar_v1_startup_runtime_entry_failure_apply_receipt(const VeskarV1StartupPlan *plan,
                                                          const VeskarV1RuntimeEntryResult *result,
                                                          const char *message,
                                                          VeskarV1RuntimeEntryApplyReceipt *apply);
int veskar_v1_startup_runtime_entry_state_receipt_from_result(
    const VeskarV1StartupFlow *flow, const VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_host_receipt_from_runtime_entry_apply(
    const VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupHostReceipt *host);
