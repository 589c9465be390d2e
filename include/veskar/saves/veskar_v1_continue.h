// Continuing title D from the Backup RAM: the hero and the campaign restored
// from the player's image, the world put at the progression's dungeon and
// level, and the receipts the start-up shows. Other continue sources (the
// program's own containers, emulator save-RAM envelopes) are refused as
// resume routes. Whether the start-up offers Continue at all.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/world/veskar_v1_world_record.h"

struct VeskarV1World;
struct VeskarV1StartupPlan;
struct VeskarV1StartupStateReceipt;
struct VeskarV1StartupHostReceipt;
// The start-up media of the disc; its capture is not built yet, so a
// request naming one is refused as incomplete.
struct VeskarV1StartupMediaReceipt;

// reserved, stage, available, slot, available again (the start-up rows read
// the second copy).
struct VeskarV1ContinueAvailability {
    int32_t reserved;
    int32_t stage;
    int32_t available;
    int32_t slot;
    int32_t available_again;
};

struct VeskarV1ContinueRequest {
    int32_t kind;   // a resume claim code 0-3
    int32_t stage;  // -1 none
    const char *save_root;
    int32_t slot;    // -1 none
    int32_t source;  // 1 the Backup RAM, -1 none
    const char *path;
    const VeskarV1StartupMediaReceipt *media;
};

struct VeskarV1ContinueResult {
    int32_t kind;  // 2 after a Backup RAM continue
    int32_t slot;
    int32_t source;
    int32_t dungeon;
    uint64_t reserved64;
    int32_t reserved32;
    int32_t party_x, party_y, facing;
    int32_t progression_dungeon;
    int32_t progression_level;
    int32_t quest_mask;
    int32_t has_champions;
    int32_t champion_count;
    uint32_t altar_credit;
    int32_t media_present;
    VeskarV1StartupMediaReceipt media;  // a copy of the request's, when bound
    VeskarV1SelectedBank selected_bank;
    uint64_t tick_count;
};

struct VeskarV1ContinueApplyReceipt {
    int32_t applied;
    int32_t kind;
    int32_t slot, source;
    int32_t dungeon, level;
    int32_t quest_mask;
    int32_t has_champions;
    int32_t champion_count;
    uint32_t altar_credit;
    int32_t media_present;
    uint32_t media_atlas_mask, media_atlas_hash;
    uint32_t media_route_mask;
    int32_t media_route_count;
    VeskarV1SelectedBank selected_bank;
    const char *title;
    const char *text;
    const char *name;
    char detail[320];
};

void veskar_v1_startup_continue_availability_init(VeskarV1ContinueAvailability *availability);
// Available only for the Backup RAM source (1) with a resume claim of kind 2
// or 3 and a slot of 0-2. 1 with the record filled, 0 without one.
int veskar_v1_startup_continue_availability_from_state(int32_t kind, int32_t stage, int32_t slot,
                                                       int32_t source,
                                                       VeskarV1ContinueAvailability *availability);

void veskar_v1_startup_continue_request_init(VeskarV1ContinueRequest *request);
void veskar_v1_startup_continue_result_init(VeskarV1ContinueResult *result);
void veskar_v1_startup_continue_apply_receipt_init(VeskarV1ContinueApplyReceipt *receipt);

// The hero and campaign from the image whose slot byte is `slot`, the world
// put at the progression's dungeon and level: 1, or 0 with the message.
int veskar_v1_startup_continue_srm_apply(VeskarV1World *world, const char *path, int32_t slot,
                                         char *message, size_t message_size);
int veskar_v1_startup_continue_apply_request(VeskarV1World *world,
                                             const VeskarV1ContinueRequest *request,
                                             VeskarV1ContinueResult *result, char *message,
                                             size_t message_size);
int veskar_v1_startup_continue_apply_request_with_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const char *chapter_text, VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state, char *message, size_t message_size);
int veskar_v1_startup_continue_apply_receipt(const VeskarV1StartupPlan *plan,
                                             const VeskarV1ContinueResult *result,
                                             const char *message, const char *chapter_text,
                                             VeskarV1ContinueApplyReceipt *receipt);
int veskar_v1_startup_continue_failure_apply_receipt(const VeskarV1StartupPlan *plan,
                                                     const VeskarV1ContinueResult *result,
                                                     const char *message,
                                                     VeskarV1ContinueApplyReceipt *receipt);
int veskar_v1_startup_continue_state_receipt_from_result(const VeskarV1ContinueResult *result,
                                                         VeskarV1StartupStateReceipt *state);
int veskar_v1_startup_host_receipt_from_continue_apply(const VeskarV1ContinueApplyReceipt *receipt,
                                                       VeskarV1StartupHostReceipt *host);

struct VeskarV1ChapterProfile;
struct VeskarV1StartupChapterInspectReceipt;

// The request's forms with other receipts. The host forms copy the apply
// receipt, made on success or failure, into the start-up host receipt; the
// inspect forms put the chapter line of the continued world after the
// message; the facts forms build the request from loose values without a
// media receipt.
int veskar_v1_startup_continue_apply_request_with_host_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const char *chapter_text, VeskarV1ContinueResult *result, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state, char *message, size_t message_size);
int veskar_v1_startup_continue_apply_request_with_inspect_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const VeskarV1ChapterProfile *profile, VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state, VeskarV1StartupChapterInspectReceipt *inspect, char *message,
    size_t message_size);
int veskar_v1_startup_continue_apply_facts_with_host_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const char *save_root, int32_t slot, int32_t source,
    const char *path, const VeskarV1StartupPlan *plan, VeskarV1ContinueResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message, size_t message_size);
int veskar_v1_startup_continue_apply_facts_with_inspect_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const char *save_root, int32_t slot, int32_t source,
    const char *path, const VeskarV1StartupPlan *plan, const VeskarV1ChapterProfile *profile,
    VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply, VeskarV1StartupStateReceipt *state,
    VeskarV1StartupChapterInspectReceipt *inspect, char *message, size_t message_size);
// The Backup RAM continue of one slot with receipts (a request of kind 2,
// source 1, no stage).
int veskar_v1_startup_continue_srm_apply_with_receipts(VeskarV1World *world, const char *path, int32_t slot,
                                                       const VeskarV1StartupPlan *plan,
                                                       VeskarV1ContinueResult *result,
                                                       VeskarV1ContinueApplyReceipt *apply,
                                                       VeskarV1StartupStateReceipt *state, char *message,
                                                       size_t message_size);
int veskar_v1_startup_continue_srm_apply_with_host_receipts(VeskarV1World *world, const char *path, int32_t slot,
                                                            const VeskarV1StartupPlan *plan,
                                                            VeskarV1ContinueResult *result,
                                                            VeskarV1StartupHostReceipt *host,
                                                            VeskarV1StartupStateReceipt *state, char *message,
                                                            size_t message_size);

// Refused resume routes: each writes its message, fills its failure
// receipts and answers 0.
int veskar_v1_startup_continue_vksv_apply(VeskarV1World *world, char *message, size_t message_size);
int veskar_v1_startup_continue_vksv_path_apply(VeskarV1World *world, const char *path, char *message,
                                               size_t message_size);
int veskar_v1_startup_continue_vksv_apply_with_host_receipts(VeskarV1World *world, const VeskarV1StartupPlan *plan,
                                                             VeskarV1StartupHostReceipt *host, char *message,
                                                             size_t message_size);
int veskar_v1_startup_continue_vksv_path_apply_with_host_receipts(VeskarV1World *world, const char *path,
                                                                  const VeskarV1StartupPlan *plan,
                                                                  VeskarV1StartupHostReceipt *host,
                                                                  char *message, size_t message_size);
int veskar_v1_startup_continue_srm_path_apply(VeskarV1World *world, const char *path, char *message,
                                              size_t message_size);
int veskar_v1_startup_continue_srm_path_apply_with_receipts(VeskarV1World *world, const char *path,
                                                            const VeskarV1StartupPlan *plan,
                                                            VeskarV1ContinueApplyReceipt *apply,
                                                            VeskarV1StartupStateReceipt *state, char *message,
                                                            size_t message_size);
int veskar_v1_startup_continue_srm_path_apply_with_host_receipts(VeskarV1World *world, const char *path,
                                                                 const VeskarV1StartupPlan *plan,
                                                                 VeskarV1StartupHostReceipt *host,
                                                                 char *message, size_t message_size);
