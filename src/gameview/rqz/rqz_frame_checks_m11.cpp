/*
 * Checks that presented RQZ start-up frames are the ones the playback itself would draw, and names
 * the palette they belong to. Binding the release receipt rasterizes four title frames on a copy
 * of the session and stores their hashes with the session's generations. Matching a presented
 * frame first requires that receipt to fit the session still showing, then compares the
 * framebuffer with the current plan, so a bind must have succeeded earlier. Receipt, lifecycle and
 * the last presented facts share one M11RqzStartupCapture.
 */
#include "gameview/rqz/rqz_frame_checks_m11.h"

#include <cstdlib>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/startup/rqz_v1_startup_snapshot.h"

namespace {

// The title frames of the four phases (presents, logo zoom, logo hold,
// subtitle) and the title stage each must rasterize as.
const struct {
    int32_t frame, stage;
} k_release_stages[RQZ_RELEASE_CAPTURE_STAGES] = {{0, 1}, {60, 2}, {79, 2}, {101, 3}};

// No capture source is handed over with a launch: its stage count is the
// least there is.
constexpr int32_t k_stage_count = 1;

bool is_rqz(const M11GameView *view) { return view && view->kind == M11_GAME_KIND_RQZ; }

// The session's frames are rasterized on a copy: its pictures are shared,
// its latches (frame number, credits and entrance frames) stay the
// playback's own.
RqzV1StartupAssetSession *copy_of(const RqzV1StartupAssetSession *session) {
    // A shallow copy: callers free only this block and leave what its pointers lead to, which the
    // session still uses. The result is null when memory runs out.
    auto *copy = static_cast<RqzV1StartupAssetSession *>(std::malloc(sizeof *session));
    if (copy) *copy = *session;
    return copy;
}

uint32_t title_stage_hash(RqzV1StartupAssetSession *copy, int32_t frame, int32_t stage) {
    // The plan is built as if the title stood at the given frame, whatever the session is showing.
    // A result of 0 means the frame gave no usable picture.
    RqzV1StartupPlanFacts facts{};
    facts.active = facts.title_active = 1;
    facts.title_frame = frame;
    RqzV1StartupRenderPlan plan;
    // The schedule must agree with the table: frame 101, for example, has to come out as stage 3.
    if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan) || plan.kind != 1 ||
        plan.title_stage != stage ||
        !rqz_v1_boot_startup_title_capture_plan_admit_pc34(&plan, frame))
        return 0;
    RqzV1StartupHostSurface surface;
    if (!rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(
            copy, &plan, m11_rqz_startup_source_tick_of(1, frame, 0), &surface))
        return 0;
    // Taken before the release below, after which the surface's raster must not be read.
    const uint32_t hash = surface.stage_code == RQZ_STARTUP_SURFACE_TITLE &&
                                  surface.raster.pixels && surface.raster.complete
                              ? surface.raster.pixel_fold
                              : 0;
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    return hash;
}

// The capture and its lifecycle still describe the session showing.
bool capture_current(const M11RqzStartupCapture &checks, const RqzV1StartupAssetSession &session) {
    // The first two counters are the session and runtime generations, so a change in either since
    // the bind makes the receipt stale. The lifecycle must hold the same counters and a chain that
    // the stored hashes still produce.
    const RqzV1StartupReleaseCaptureReceipt &capture = checks.release;
    const RqzV1StartupReleaseLifecycle &life = checks.lifecycle;
    return capture.bound && life.ok &&
           capture.package_identity == (uint32_t)session.view_open_word &&
           life.package_identity == capture.package_identity &&
           life.chain == rqz_v1_startup_release_chain_pc34(capture.title_hashes,
                                                           RQZ_RELEASE_CAPTURE_STAGES) &&
           std::memcmp(life.counters, capture.counters, sizeof life.counters) == 0 &&
           capture.counters[0] == session.session_generation &&
           capture.counters[1] == session.runtime_generation;
}

bool host_view(const M11GameView *view, RqzV1StartupSnapshot *snapshot,
               RqzV1StartupHostViewReceipt *receipt) {
    // Initialized first, so the receipt is defined even when no snapshot can be had. Callers use
    // its plan only after a true result, which requires plan_built.
    rqz_v1_boot_startup_host_view_receipt_init_pc34(receipt);
    return m11_rqz_front_snapshot(view, snapshot) &&
           rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(snapshot, receipt) &&
           receipt->plan_built;
}

}  // namespace

int m11_rqz_bind_release_app_capture_receipt(M11GameView *view) {
    M11RqzStartupCapture *checks = m11_rqz_front_capture(view);
    if (!checks) return 0;
    RqzV1StartupReleaseCaptureReceipt &r = checks->release;
    // The old receipt is cleared before anything can fail, so a failed bind leaves bound at 0 and
    // no frame matches. The lifecycle is kept, because the next one is advanced from it.
    std::memset(&r, 0, sizeof r);
    const RqzV1StartupAssetSession *session = m11_rqz_front_session(view);
    RqzV1StartupFullRuntimeReceipt full;
    if (!view->rqz.boot_profile || !session ||
        !rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(session, &full))
        return 0;
    RqzV1StartupAssetSession *copy = copy_of(session);
    if (!copy) return 0;
    RqzV1StartupReleaseCaptureReceipt capture{};
    for (int32_t i = 0; i < RQZ_RELEASE_CAPTURE_STAGES; ++i) {
        capture.title_frames[i] = k_release_stages[i].frame;
        capture.title_stages[i] = k_release_stages[i].stage;
        capture.title_hashes[i] =
            title_stage_hash(copy, k_release_stages[i].frame, k_release_stages[i].stage);
    }
    std::free(copy);
    // Frames 60 and 79 share stage 2, so the stage alone cannot tell them apart; their hashes
    // must.
    if (!rqz_v1_startup_title_hashes_unique_pc34(capture.title_hashes, RQZ_RELEASE_CAPTURE_STAGES))
        return 0;
    capture.package_identity = (uint32_t)session->view_open_word;
    capture.stages = RQZ_RELEASE_CAPTURE_STAGES;
    capture.stage_count = k_stage_count;
    capture.counters[0] = session->session_generation;
    capture.counters[1] = session->runtime_generation;
    capture.counters[2] = capture.stages;
    capture.counters[3] = capture.stage_count;
    const uint32_t chain =
        rqz_v1_startup_release_chain_pc34(capture.title_hashes, RQZ_RELEASE_CAPTURE_STAGES);
    capture.identity = chain == 0 ? 1 : chain;
    capture.identity_xor_count = capture.identity ^ (uint32_t)capture.stage_count;
    RqzV1StartupReleaseLifecycle next;
    // An identity equal to the stage count would make the stored xor 0. As the count is 1, this
    // also turns away a chain of 0, which was replaced by 1 above.
    if (capture.identity == (uint32_t)capture.stage_count ||
        !rqz_v1_startup_release_lifecycle_advance_pc34(&checks->lifecycle, &capture,
                                                       m11_rqz_startup_source_tick(view), &next))
        return 0;
    // Receipt and lifecycle are stored together once every check has passed, since capture_current
    // compares one with the other.
    capture.bound = 1;
    r = capture;
    checks->lifecycle = next;
    return 1;
}

int32_t m11_rqz_startup_source_tick_of(int title_active, int32_t title_counter,
                                       int32_t stage_ticks) {
    // Ticks start at 1 and go on from the title into the later stages: title frame 60 gives 61,
    // and if the title lasted 120 ticks, stage tick 5 would give 126. Negative counters are
    // treated as 0.
    if (title_active) return title_counter < 0 ? 1 : title_counter + 1;
    const int32_t total = rqz_v1_startup_title_total_ticks_pc34();
    return stage_ticks < 0 ? total + 1 : total + stage_ticks + 1;
}

int32_t m11_rqz_startup_source_tick(const M11GameView *view) {
    RqzV1StartupSnapshot snapshot;
    // A result of 0 means there is no snapshot, as real ticks start at 1.
    if (!m11_rqz_front_snapshot(view, &snapshot)) return 0;
    const RqzV1StartupState &s = snapshot.state;
    return m11_rqz_startup_source_tick_of(s.title_active != 0, s.title_frame, snapshot.tick_count);
}

int M11_GameView_GetPresentationSpecialPalette(const M11GameView *view) {
    if (!is_rqz(view) || !view->started || !m11_rqz_startup_package_identity_current(view))
        return -1;
    const int32_t variant = view->rqz.variant;
    // No palette number is given while the FM Towns entrance shows over an opened game; its
    // colours are kept in rqz_fmtowns_special_palette.
    if ((variant == 9 || variant == 10) && view->rqz.fmtowns_media.open && view->rqz.entrance_stage)
        return -1;
    RqzV1StartupSnapshot snapshot;
    RqzV1StartupHostViewReceipt r;
    if (!host_view(view, &snapshot, &r)) return -1;
    if (r.route_kind != 1) {
        // Outside the title a palette from 0 to 7 is passed on as it is. Failing that, an entrance
        // stage falls back to 7 and anything else has none.
        if (r.presentation_palette >= 0 && r.presentation_palette < 8)
            return r.presentation_palette;
        return snapshot.state.entrance_stage ? 7 : -1;
    }
    // A title frame is presented in its stage's palette (4-6) only when
    // its plan is the schedule's and names that palette throughout.
    const int32_t palette = r.title_stage + 3;
    return r.title_stage >= 1 && r.title_stage <= 3 && r.title_admitted &&
                   rqz_v1_boot_startup_title_capture_plan_admit_pc34(&r.plan, r.title_frame) &&
                   r.presentation_palette == palette && r.plan.presentation_palette == palette &&
                   r.plan.title_palette == palette
               ? palette
               : -1;
}

int M11_GameView_RQZPresentedFrameMatchesCurrentSource(const M11GameView *view,
                                                       const uint8_t *framebuffer, int width,
                                                       int height, int palette) {
    if (!is_rqz(view) || palette < 0 || !framebuffer) return 0;
    const RqzV1StartupAssetSession *session = m11_rqz_front_session(view);
    const M11RqzStartupCapture *checks = m11_rqz_front_capture(view);
    // Without a receipt that still fits the session the answer is 0, before any pixel is compared.
    if (!session || !checks || !capture_current(*checks, *session)) return 0;
    RqzV1StartupSnapshot snapshot;
    RqzV1StartupHostViewReceipt r;
    // The receipt and its plan must both name the palette the caller presented with, so the right
    // pixels in other colours do not match.
    if (!host_view(view, &snapshot, &r) || r.presentation_palette != palette ||
        r.plan.presentation_palette != palette)
        return 0;
    RqzV1StartupAssetSession *copy = copy_of(session);
    if (!copy) return 0;
    const int matches = rqz_v1_boot_startup_runtime_host_surface_matches_indexed_frame_pc34(
        copy, &r.plan, m11_rqz_startup_source_tick(view), framebuffer, width, height, palette);
    std::free(copy);
    return matches == 1 ? 1 : 0;
}

void M11_GameView_RecordRQZPresentedIndexedFrame(M11GameView *view, const uint8_t *framebuffer,
                                                 int width, int height, int from_app_bundle,
                                                 int presented_available) {
    // Without a start-up session there is no record to keep.
    M11RqzStartupCapture *checks = is_rqz(view) ? m11_rqz_front_capture(view) : nullptr;
    if (!checks) return;
    // The flag is overwritten at each call, so a frame that yields no facts also invalidates those
    // recorded before it.
    checks->presented_valid =
        rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(
            m11_rqz_front_session(view), framebuffer, width, height, from_app_bundle,
            presented_available, &checks->presented);
}
