// The start-up decision of a title B launch (resume a saved game, import a
// title A party, or start ready) and the records that describe it to the
// boot profile: the hand-off receipt with its reason text, the session
// options, and the start-up plan (bonus dungeon switch and resume).
#pragma once
#include <cstdint>

struct RqzV1Runtime;

struct RqzV1StartupHandoffReceipt {
    uint32_t kind;  // 0 none, 1 resume, 2 import
    uint32_t resumed;
    uint32_t import_attempted;
    uint32_t import_ready;
    uint32_t import_count;
    uint32_t import_state;  // 10 when the import flow finished
    char import_prompt[192];
    char status[16];  // "BOOT"
    char reason[32];  // "RQZ READY", "RQZ RESUMED", "RQZ RESUME FAILED", "RQZ IMPORT READY",
                      // "RQZ IMPORT FAILED", "RQZ BOOT FAILED"
};

struct RqzV1StartupSessionOptions {
    uint32_t resume_ready;
    char resume_path[512];
    uint32_t import_ready;
    uint32_t import_count;
    uint32_t reserved;
    uint32_t flag;
    uint32_t import_state;
    char import_path[512];
    char import_prompt[192];
};

struct RqzV1StartupRuntimePlan {
    uint32_t kind;  // 1-3; 0 no plan
    uint32_t bonus_given;
    uint32_t bonus_value;
    uint32_t resume_requested;
};
struct RqzV1StartupRuntimePlanReceipt {
    uint32_t resume_path_given, resumed, bonus_applied, bonus_enabled, bonus_loaded, runtime_changed,
        resume_applied;
};

void rqz_v1_runtime_startup_handoff_receipt_init_pc34(RqzV1StartupHandoffReceipt *receipt);
// The decision: a non-empty resume path is loaded; else a non-empty import
// path is imported; else the game starts ready. 1 on success, 0 on failure
// or without a receipt; the reason text says which.
int rqz_v1_runtime_apply_startup_handoff_pc34(RqzV1Runtime *runtime, const char *resume_path,
                                              const char *import_path, RqzV1StartupHandoffReceipt *receipt);
// The options a session starts with (1, or 0 without options): a finished
// import with its path, count and prompt, and a resume path that loads.
int rqz_v1_runtime_build_startup_session_options_pc34(const RqzV1Runtime *runtime,
                                                      const RqzV1StartupHandoffReceipt *handoff,
                                                      const char *import_path, const char *resume_path,
                                                      RqzV1StartupSessionOptions *out);
// Clears the receipt.
void rqz_v1_runtime_startup_runtime_plan_receipt_init_pc34(RqzV1StartupRuntimePlanReceipt *receipt);
// The plan: the bonus dungeon switch (and the bonus dungeon tried when it
// is on) and a resume. 1, or 0 for a null runtime or plan or plan kind 0.
int rqz_v1_runtime_apply_startup_runtime_plan_pc34(RqzV1Runtime *runtime, const RqzV1StartupRuntimePlan *plan,
                                                   const char *resume_path, RqzV1StartupRuntimePlanReceipt *receipt);
