// Title D's start-up sequence as a state machine: the title, the stage
// select, the Soul Room with its seven mirrors, and the forcefield that builds
// the party and enters the chosen dungeon. The flow is a small value: the
// host keeps it as a snapshot, and every action rebuilds a flow from the
// snapshot, runs one plan on it and hands the new state back. No screen
// geometry and no drawing here; nothing global.
#pragma once
#include <cstddef>
#include <cstdint>

struct VeskarV1Party;
struct VeskarV1Progression;
struct VeskarV1World;

enum : uint32_t {
    VESKAR_STARTUP_TITLE = 0,
    VESKAR_STARTUP_STAGE_SELECT = 1,
    VESKAR_STARTUP_SOUL_ROOM = 2,
    VESKAR_STARTUP_READY = 3,
    VESKAR_STARTUP_IN_DUNGEON = 4,
};

enum : int {
    VESKAR_STARTUP_OK = 0,
    VESKAR_STARTUP_NULL = -1,
    VESKAR_STARTUP_BAD_STAGE = -2,
    VESKAR_STARTUP_STAGE_LOCKED = -3,
    VESKAR_STARTUP_BAD_MIRROR = -4,
    VESKAR_STARTUP_DUPLICATE_MIRROR = -5,
    VESKAR_STARTUP_PARTY_FULL = -6,
    VESKAR_STARTUP_NO_STAGE = -7,
    VESKAR_STARTUP_NOT_READY = -8,
    VESKAR_STARTUP_MIRROR_NOT_SELECTED = -9,
    VESKAR_STARTUP_DUNGEON_ENTRY = -10,
    VESKAR_STARTUP_LEVEL_LOAD = -11,
};

enum : uint32_t {
    VESKAR_ACTION_NONE = 0,
    VESKAR_ACTION_RETURN_TO_LAUNCHER = 1,
    VESKAR_ACTION_SHOW_STAGE_SELECT = 2,
    VESKAR_ACTION_MOVE_STAGE_CURSOR = 3,
    VESKAR_ACTION_CONTINUE_SAVE = 4,
    VESKAR_ACTION_CHOOSE_STAGE = 5,
    VESKAR_ACTION_MOVE_SOUL_CURSOR = 6,
    VESKAR_ACTION_TOGGLE_MIRROR = 7,
    VESKAR_ACTION_ENTER_FORCEFIELD = 8,
};

enum : int { VESKAR_MIRRORS = 7, VESKAR_MIRROR_SLOTS = 3 };

struct VeskarV1StartupFlow {
    uint32_t phase;
    int32_t stage;  // 1-7, 0 before a stage was chosen
    uint8_t mirror_mask;
    uint8_t mirror_count;
    uint8_t mirrors[VESKAR_MIRROR_SLOTS];  // in selection order, 255 empty
    uint8_t soul_room_open;
    uint8_t entered;
};

struct VeskarV1StartupSnapshot {
    uint32_t phase;
    uint32_t stage;
    uint8_t mirror_mask;
    uint8_t mirror_count;
    int32_t mirrors[VESKAR_MIRROR_SLOTS];  // -1 none
};

// Loose facts a snapshot can be made from.
struct VeskarV1StartupFlowRequest {
    uint32_t phase;
    uint32_t stage;
    uint32_t mirror_mask;  // the low byte is taken
    int32_t mirror_count;  // clamped to 0-3
    const int32_t *mirrors;
    size_t mirror_list_length;
};

struct VeskarV1StartupAction {
    uint32_t kind;
    int32_t stage;
    int32_t soul_cursor;  // 0-6 a mirror, 7 the forcefield
    int32_t continue_selected;
    int32_t mirror;  // -1 none
};

struct VeskarV1StartupPlan {
    uint32_t kind;
    int32_t stage;
    int32_t soul_cursor;
    int32_t continue_selected;  // 0 or 1
    int32_t mirror;
    const char *title;
    const char *message;
    const char *alt_message;
    const char *failure_message;
};

struct VeskarV1StartupExecution {
    int32_t result;
    int32_t handled;
    int32_t flow_changed;
    int32_t soul_cursor_set;
    int32_t soul_cursor;  // -1 when not set
    int32_t continue_set;
    int32_t continue_selected;
    int32_t mirror_added;
};

VeskarV1StartupFlow *veskar_v1_startup_flow_init(VeskarV1StartupFlow *flow);
void veskar_v1_startup_flow_snapshot_init(VeskarV1StartupSnapshot *snapshot);
void veskar_v1_startup_action_init(VeskarV1StartupAction *action);
void veskar_v1_startup_action_plan_init(VeskarV1StartupPlan *plan);
void veskar_v1_startup_execution_init(VeskarV1StartupExecution *execution);

int veskar_v1_startup_show_stage_select(VeskarV1StartupFlow *flow, int stage);
int veskar_v1_startup_choose_stage(VeskarV1StartupFlow *flow,
                                   const VeskarV1Progression *progression, int stage);
int veskar_v1_startup_select_mirror(VeskarV1StartupFlow *flow, int mirror);
int veskar_v1_startup_deselect_mirror(VeskarV1StartupFlow *flow, int mirror);
int veskar_v1_startup_toggle_mirror(VeskarV1StartupFlow *flow, int mirror, int *added);

int veskar_v1_startup_flow_rebuild_from_snapshot(const VeskarV1StartupSnapshot *snapshot,
                                                 const VeskarV1Progression *progression,
                                                 VeskarV1StartupFlow *flow);
int veskar_v1_startup_flow_snapshot_from_request(const VeskarV1StartupFlowRequest *request,
                                                 VeskarV1StartupSnapshot *snapshot);
int veskar_v1_startup_flow_rebuild_from_request(const VeskarV1StartupFlowRequest *request,
                                                const VeskarV1Progression *progression,
                                                VeskarV1StartupFlow *flow);
int veskar_v1_startup_flow_rebuild_from_facts(uint32_t phase, uint32_t stage, uint32_t mirror_mask,
                                              int32_t mirror_count, const int32_t *mirrors,
                                              size_t mirror_list_length,
                                              const VeskarV1Progression *progression,
                                              VeskarV1StartupFlow *flow);
void veskar_v1_startup_flow_capture_snapshot(const VeskarV1StartupFlow *flow,
                                             VeskarV1StartupSnapshot *snapshot);

// 1 with a plan, 0 for a missing argument or an unknown kind.
int veskar_v1_startup_plan_for_action(const VeskarV1StartupAction *action,
                                      VeskarV1StartupPlan *plan);
// 1 when the plan's kind is one the flow applies (2, 3, 5, 6, 7).
int veskar_v1_startup_execute_flow_plan(const VeskarV1StartupPlan *plan,
                                        const VeskarV1Progression *progression,
                                        VeskarV1StartupFlow *flow,
                                        VeskarV1StartupExecution *execution);

// Builds the party from the flow on the verified Track 02 image and enters
// the dungeon phase; a refused refresh restores flow and party.
int veskar_v1_startup_enter_forcefield_with_track02_roster(
    VeskarV1StartupFlow *flow, VeskarV1Party *party, const uint8_t *image, uint64_t image_size,
    const char *track02_md5, const char *const *roster_names, size_t roster_name_count);
// The same entry taking the caller's proof of the image for the refresh.
struct VeskarV1Track02Proof;
int veskar_v1_startup_enter_forcefield_with_proven_track02_roster(
    VeskarV1StartupFlow *flow, VeskarV1Party *party, const uint8_t *image, uint64_t image_size,
    const char *track02_md5, const char *const *roster_names, size_t roster_name_count,
    const VeskarV1Track02Proof *proof);
int veskar_v1_startup_enter_forcefield(VeskarV1StartupFlow *flow, VeskarV1Party *party);
int veskar_v1_startup_enter_forcefield_with_roster(VeskarV1StartupFlow *flow, VeskarV1Party *party);

// Non-zero on success; may write a reason into detail.
typedef int (*VeskarV1LevelLoadFn)(VeskarV1World *world, int stage, void *context, char *detail,
                                   size_t detail_size);
int veskar_v1_startup_enter_runtime_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                    VeskarV1LevelLoadFn load_level, void *context,
                                                    char *text, size_t text_size);
int veskar_v1_startup_enter_world_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world);
int veskar_v1_startup_return_to_stage_select_after_exit(VeskarV1World *world,
                                                        VeskarV1StartupFlow *flow, char *text,
                                                        size_t text_size);

const char *veskar_v1_startup_phase_name(uint32_t phase);
const char *veskar_v1_startup_result_name(int result);
const char *veskar_v1_startup_action_name(uint32_t kind);
const char *veskar_v1_startup_class_name(int class_index);
int veskar_v1_startup_roster_index_for_mirror(int mirror);
int veskar_v1_startup_mirror_index_for_roster(int roster);
int veskar_v1_startup_stage_available(const VeskarV1Progression *progression, int stage);
// No per-mirror data is kept: always none.
const void *veskar_v1_startup_mirror_meta(int mirror);
const char *veskar_v1_startup_flow_source_evidence(void);

extern const int g_vkr_mirror_to_track02_roster_index[VESKAR_MIRRORS];
