/*
 * Carries out the start-up choices on a runtime and records the outcome in receipts for the
 * caller. The handoff loads a saved game or imports a party, and its receipt then feeds the
 * session options builder, which decides whether an import or a resume can be offered. A separate
 * plan step switches the bonus dungeon and may load a save. Receipts and options are cleared
 * before they are filled, so nothing from an earlier run survives.
 */
#include "rqz/runtime/rqz_v1_startup_handoff.h"

#include <cstdio>
#include <cstring>

#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/saves/rqz_v1_party_import.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"

namespace {

bool given(const char *text) { return text && text[0]; }

// Copies a text that fits whole; a longer one leaves the field empty.
bool copy_bounded(char *field, size_t size, const char *text) {
    // Emptied first, so a null text also leaves no stale path. With size 8, seven characters fit
    // and eight are refused, since the terminator needs a byte.
    field[0] = 0;
    if (!text || std::strlen(text) >= size) return false;
    std::memcpy(field, text, std::strlen(text) + 1);
    return true;
}

}  // namespace

void rqz_v1_runtime_startup_handoff_receipt_init_pc34(RqzV1StartupHandoffReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int rqz_v1_runtime_apply_startup_handoff_pc34(RqzV1Runtime *runtime, const char *resume_path,
                                              const char *import_path, RqzV1StartupHandoffReceipt *r) {
    if (!r) return 0;
    rqz_v1_runtime_startup_handoff_receipt_init_pc34(r);
    std::snprintf(r->status, sizeof r->status, "BOOT");
    // The failure text stands until a later branch replaces it, so a null runtime returns 0 with
    // this reason in the receipt.
    std::snprintf(r->reason, sizeof r->reason, "RQZ BOOT FAILED");
    if (!runtime) return 0;
    // A resume path wins over an import path: when both are given and the load fails, the function
    // returns 0 without trying the import.
    if (given(resume_path)) {
        r->kind = 1;
        const bool ok = rqz_v1_runtime_load_game_from_path(runtime, resume_path) == 0;
        r->resumed = ok;
        std::snprintf(r->reason, sizeof r->reason, ok ? "RQZ RESUMED" : "RQZ RESUME FAILED");
        return ok ? 1 : 0;
    }
    if (given(import_path)) {
        r->kind = 2;
        r->import_attempted = 1;
        // The loader above reports success as 0, but this import reports it as 1.
        const bool ok = rqz_v1_runtime_import_tk1_party_path(runtime, import_path, &r->import_count,
                                                             &r->import_state, r->import_prompt,
                                                             sizeof r->import_prompt) == 1;
        r->import_ready = ok;
        std::snprintf(r->reason, sizeof r->reason, ok ? "RQZ IMPORT READY" : "RQZ IMPORT FAILED");
        return ok ? 1 : 0;
    }
    std::snprintf(r->reason, sizeof r->reason, "RQZ READY");
    return 1;
}

int rqz_v1_runtime_build_startup_session_options_pc34(const RqzV1Runtime *runtime,
                                                      const RqzV1StartupHandoffReceipt *handoff,
                                                      const char *import_path, const char *resume_path,
                                                      RqzV1StartupSessionOptions *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (handoff) {
        out->import_state = handoff->import_state;
        // After a resume the options stay empty apart from import_state, and the call still
        // returns 1.
        if (handoff->resumed) return 1;
        // The receipt alone is not enough: the runtime must still hold an active, imported party.
        // The copy comes last in the chain, so a path too long for the field leaves import_ready
        // at 0.
        if (handoff->import_ready && runtime && runtime->party_active && runtime->party.champion_count > 0 &&
            runtime->party.imported && given(import_path) &&
            copy_bounded(out->import_path, sizeof out->import_path, import_path)) {
            out->import_ready = 1;
            out->import_count =
                handoff->import_count > 0 ? handoff->import_count : (uint32_t)runtime->party.champion_count;
            std::snprintf(out->import_prompt, sizeof out->import_prompt, "%.191s", handoff->import_prompt);
        }
    }
    if (given(resume_path) && rqz_v1_runtime_can_load_resume_path(resume_path) &&
        copy_bounded(out->resume_path, sizeof out->resume_path, resume_path))
        out->resume_ready = 1;
    return 1;
}

void rqz_v1_runtime_startup_runtime_plan_receipt_init_pc34(RqzV1StartupRuntimePlanReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int rqz_v1_runtime_apply_startup_runtime_plan_pc34(RqzV1Runtime *runtime, const RqzV1StartupRuntimePlan *plan,
                                                   const char *resume_path, RqzV1StartupRuntimePlanReceipt *receipt) {
    RqzV1StartupRuntimePlanReceipt local;
    RqzV1StartupRuntimePlanReceipt &r = receipt ? *receipt : local;
    rqz_v1_runtime_startup_runtime_plan_receipt_init_pc34(&r);
    if (!runtime || !plan || plan->kind == 0) return 0;
    // The bonus setting is applied before any resume. A failed dungeon or save load does not
    // change the return value, so callers must look at bonus_loaded and resumed.
    if (plan->bonus_given) {
        const int on = plan->bonus_value ? 1 : 0;
        rqz_v1_runtime_set_load_bonus_dungeon(runtime, on);
        r.bonus_applied = 1;
        r.bonus_enabled = (uint32_t)on;
        if (on) {
            r.bonus_loaded = rqz_v1_runtime_try_load_bonus_dungeon(runtime) == 1;
            if (r.bonus_loaded) r.runtime_changed = 1;
        }
    }
    if (plan->resume_requested) {
        r.resume_path_given = given(resume_path);
        if (r.resume_path_given && rqz_v1_runtime_load_game_from_path(runtime, resume_path) == 0) {
            r.resumed = 1;
            r.runtime_changed = 1;
            r.resume_applied = 1;
        }
    }
    return 1;
}
