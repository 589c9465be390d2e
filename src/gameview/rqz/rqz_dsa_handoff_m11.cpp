#include "rqz_dsa_handoff_m11.h"

#include "game_view_m11.h"
#include "rqz_v1_rqzwin_dsa_restored.h"

namespace {

RqzV1Runtime *running(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ) return nullptr;
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    return profile && profile->state == RQZ_BOOT_STATE_IN_GAME ? &profile->runtime : nullptr;
}

void clear_outcome(M11GameView *view) {
    view->rqz.dsa_outcome_valid = 0;
    view->rqz.dsa_outcome = RqzV1DsaRestoredTimerReceipt{};
}

}  // namespace

int M11_GameView_BindRQZDSASaveRuntimeHandoff(M11GameView *view, const RqzV1DsaHandoff *handoff) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.dsa_handoff_pending = 1;
    rqz.dsa_handoff = RqzV1DsaHandoff{};
    clear_outcome(view);
    if (handoff) rqz.dsa_handoff = *handoff;
    if (handoff && m11_rqz_dsa_save_runtime_viewport_current(view)) return 1;
    rqz.dsa_handoff = RqzV1DsaHandoff{};
    return 0;
}

int m11_rqz_dsa_save_runtime_viewport_current(const M11GameView *view) {
    if (!view) return 0;
    const M11GameViewRqzStartup &rqz = view->rqz;
    if (!rqz.dsa_handoff_pending) return 1;
    const RqzV1Runtime *rt = running(view);
    if (!rt || rqz.package_identity == 0 || !rqz.dsa_handoff.made) return 0;
    RqzV1DsaChainReceipt chain{};
    return rqz_v1_rqzwin_dsa_handoff_current(rt, &rqz.dsa_handoff, &chain) == 1 ? 1 : 0;
}

int M11_GameView_CommitRQZDSARestoredTimerOutcome(M11GameView *view, const RqzV1DsaRestoredTimerReceipt *receipt) {
    if (!view) return 0;
    clear_outcome(view);
    if (!receipt) return 0;
    view->rqz.dsa_outcome = *receipt;
    view->rqz.dsa_outcome_valid = 1;
    const RqzV1Runtime *rt = running(view);
    if (rt && view->rqz.dsa_handoff_pending && m11_rqz_dsa_save_runtime_viewport_current(view) &&
        rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(rt, &view->rqz.dsa_handoff, receipt) == 1)
        return 1;
    clear_outcome(view);
    return 0;
}

int M11_GameView_ExecuteRQZDSARestoredTimer(M11GameView *view, const RqzV1DsaLocation *location, int32_t queue_index) {
    RqzV1Runtime *rt = running(view);
    if (!rt || !location || !view->rqz.dsa_handoff_pending || !m11_rqz_dsa_save_runtime_viewport_current(view)) {
        if (view) clear_outcome(view);
        return 0;
    }
    RqzV1DsaRestoredTimerReceipt receipt{};
    if (rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(rt, &view->rqz.dsa_handoff, location, queue_index, &receipt) != 1) {
        clear_outcome(view);
        return 0;
    }
    return M11_GameView_CommitRQZDSARestoredTimerOutcome(view, &receipt);
}
