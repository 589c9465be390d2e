/*
 * Drives the startup sequence over one shared asset session and vouches for what it showed. The
 * session's playback_stage moves from IDLE through SWOOSH, TITLE and ENTRANCE to HUD, and a step
 * called out of order returns 0 and leaves the stage as it was. Title frames gather phase bits in
 * the session, and the entrance opens only once the whole set is there. The entrance view is
 * cropped from its picture, laid into a raster with the doors drawn over it, and bound into the
 * host surface's hash. The receipt functions then read the session's latches and surfaces and
 * report whether the run reached the required state.
 */
#include "rqz/startup/rqz_v1_startup_playback.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"

namespace {

// Common gate of the playback steps. Null is accepted and gives false, so callers may test a
// session pointer here before reading its stage.
bool usable(const RqzV1StartupAssetSession *s) {
    return s && s->complete && s->opened && s->title_bound && s->entrance_credits_ready &&
           s->set.geometry_flags[0];
}

// Exact match, not a minimum: code that passes this test goes on to use fixed strides such as 320,
// so a picture of another width must be refused here.
bool surface_is(const RqzV1StartupSurface &s, int graphic, int width, int height, int transparent) {
    return s.valid && s.pixels && s.graphic == graphic && s.width == width && s.height == height &&
           s.transparent == transparent;
}

bool from_graphics_file(const RqzV1StartupSurface &s, int row, int graphic, int width, int height,
                        int transparent) {
    return surface_is(s, graphic, width, height, transparent) && s.source_kind == RQZ_STARTUP_SOURCE_GRAPHICS &&
           s.source_column == 0 && s.source_row == row;
}

// The three bands f[2], f[3] and f[1] start at rows 0, 80 and 137 of graphic 1. Their heights 80 +
// 57 + 16 add up to 153, so they tile the shorter title without gap or overlap. The same rows and
// heights are expected by the capture plan check below, so change both together.
bool title_contract(const RqzV1StartupAssetSession &s) {
    const RqzV1StartupSurface *f = s.set.surfaces;
    // The opening admitted the title's height by edition (the Atari ST
    // editions' is the full 200 rows, the others' 153).
    return s.set.geometry_flags[0] &&
           (from_graphics_file(f[0], 0, 1, 320, 153, -1) || from_graphics_file(f[0], 0, 1, 320, 200, -1)) &&
           from_graphics_file(f[1], 137, 1, 320, 16, -1) && from_graphics_file(f[2], 0, 1, 320, 80, -1) &&
           from_graphics_file(f[3], 80, 1, 320, 57, 0);
}

bool opening_contract(const RqzV1StartupAssetSession &s) {
    const RqzV1StartupSurface *f = s.set.surfaces;
    return s.set.geometry_flags[0] && from_graphics_file(f[6], 0, 4, 320, 200, -1) &&
           from_graphics_file(f[4], 0, 2, 105, 161, -1) && from_graphics_file(f[5], 0, 3, 128, 161, -1);
}

// The view is required in every case. The panel may be absent only when the view came from the
// RQZGRAPHICS source.
bool hud_contract(const RqzV1StartupAssetSession &s) {
    const RqzV1StartupSurface &view = s.set.surfaces[RQZ_STARTUP_SLOT_HUD_VIEW];
    const RqzV1StartupSurface &panel = s.set.surfaces[RQZ_STARTUP_SLOT_HUD_PANEL];
    if (!s.hud_graphics_ready || !surface_is(view, 17, 224, 136, -1)) return false;
    // A panel that is valid and has a height is still held to the full check below, even with an
    // RQZGRAPHICS view. Only a missing or empty one is excused.
    if (view.source_kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS && (!panel.valid || panel.height <= 0)) return true;
    return surface_is(panel, 40, 144, 73, 6);
}

// After the credits, the entrance must have been shown again later.
bool credits_return_holds(const RqzV1StartupAssetSession &s) {
    // Credits are optional, so a run without them has nothing to prove. Once shown, zero in a
    // frame or hash counts as not recorded, and the return must be strictly later: credits at
    // frame 40 need a return at 41 or after.
    if (!s.credits_shown) return true;
    return s.entrance_after_credits && s.credits_frame && s.credits_fact_hash && s.credits_pixel_hash &&
           s.return_frame > s.credits_frame && s.return_fact_hash && s.return_pixel_hash;
}

// A clickable box and the command it gives. Both ends of each range are inside the box.
struct Route {
    int32_t command;
    int x0, x1, y0, y1;
};
// The boxes have separate y ranges, so a point can hit one at most and the order of rows does not
// matter. Command 201 has no row because it shares the box of 200 and is told apart by the button.
const Route kRoutes[] = {
    {200, 244, 298, 45, 58},
    {202, 244, 298, 76, 93},
    {216, 243, 292, 110, 124},
    {203, 248, 293, 186, 199},
};

}  // namespace

int rqz_v1_startup_session_c001_title_contract_pc34(const RqzV1StartupAssetSession *session) {
    return session && title_contract(*session) ? 1 : 0;
}

int rqz_v1_startup_session_opening_surface_contract_pc34(const RqzV1StartupAssetSession *session) {
    return session && opening_contract(*session) ? 1 : 0;
}

int rqz_v1_startup_session_hud_surface_contract_pc34(const RqzV1StartupAssetSession *session) {
    return session && hud_contract(*session) ? 1 : 0;
}

int rqz_v1_startup_session_full_surface_contract_pc34(const RqzV1StartupAssetSession *session) {
    return session && title_contract(*session) && opening_contract(*session) && hud_contract(*session) ? 1 : 0;
}

// Starts only from IDLE, so a second call returns 0 and cannot restart a running sequence. The
// optional stage output is written on success alone.
int rqz_v1_boot_startup_playback_begin_pc34(RqzV1StartupAssetSession *session, int32_t *stage) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_IDLE) return 0;
    session->playback_stage = RQZ_PLAYBACK_SWOOSH;
    session->swoosh_active = 1;
    session->playback_begun = 1;
    if (stage) *stage = RQZ_PLAYBACK_SWOOSH;
    return 1;
}

// Clears the phase mask on entry to the title, so the phases needed to leave it must all be
// gathered from frames admitted after this point.
int rqz_v1_boot_startup_playback_complete_swoosh_pc34(RqzV1StartupAssetSession *session, int32_t *stage) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_SWOOSH || !session->swoosh_active) return 0;
    session->playback_stage = RQZ_PLAYBACK_TITLE;
    session->last_title_stage = 1;
    session->last_title_frame = 0;
    session->title_phase_mask = 0;
    session->swoosh_active = 0;
    if (stage) *stage = RQZ_PLAYBACK_TITLE;
    return 1;
}

// Maps a title frame to the phase bits it proves: 1 for stage 1, 2 for stage 2, 4 for stage 2 at
// step 21, and 8 for stage 3. An unknown stage proves nothing and gives 0.
uint32_t rqz_v1_startup_playback_title_phase_mask_pc34(int32_t title_stage, int32_t frame) {
    switch (title_stage) {
    case 1:
        return 1;
    case 2:
        return rqz_v1_startup_title_source_step_for_frame_pc34(frame) == 21 ? 4 : 2;
    // 12 is 4 | 8, so a run that skipped the frames of step 21 can still earn bit 4 here.
    case 3:
        // The first subtitle frame also counts as the hold's last.
        return frame == RQZ_STARTUP_PRESENTS_TICKS + RQZ_STARTUP_ZOOM_TICKS + RQZ_STARTUP_HOLD_TICKS ? 12 : 8;
    default:
        return 0;
    }
}

// Checks a title plan against the frame it claims to be for. Stage and step are worked out again
// from the frame, so a plan built for another step is refused even if its rectangles look right.
int rqz_v1_boot_startup_title_capture_plan_admit_pc34(const RqzV1StartupRenderPlan *plan, int32_t frame) {
    if (!plan || plan->kind != 1 || plan->background_graphic != 1 || frame < 0) return 0;
    const int32_t stage = rqz_v1_startup_title_stage_for_frame_pc34(frame);
    const int32_t step = rqz_v1_startup_title_source_step_for_frame_pc34(frame);
    if (plan->title_source_step != step || plan->title_stage != stage) return 0;
    const RqzV1StartupRect &t = plan->title;
    switch (stage) {
    case 1:
        return step == 1 && t.sy == 137 && t.sw == 320 && t.sh == 16 && t.dy == 90 && plan->title_layer_kind == 1;
    case 2:
        // The target size changes during this stage, so it only has to be positive, while the
        // source band is fixed.
        return step >= 2 && step <= 21 && t.sy == 0 && t.sw == 320 && t.sh == 80 && t.dw > 0 && t.dh > 0 &&
               plan->title_layer_kind == 2;
    case 3:
        return step > 20 && t.sy == 80 && t.sw == 320 && t.sh == 57 && t.dy == 118 && plan->title_layer_kind == 1 &&
               plan->title_transparent == 0;
    default:
        return 0;
    }
}

int rqz_v1_boot_startup_playback_accepts_title_plan_pc34(const RqzV1StartupAssetSession *session,
                                                         const RqzV1StartupRenderPlan *plan, int32_t frame) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_TITLE || !plan) return 0;
    return plan->title_stage == rqz_v1_startup_title_stage_for_frame_pc34(frame) &&
           rqz_v1_boot_startup_title_capture_plan_admit_pc34(plan, frame);
}

// Has two uses, split by the frame number. Below RQZ_STARTUP_TITLE_TICKS it builds and checks the
// plan for that frame and records its phase. From that tick on it ends the title, and then plan is
// not touched and may be null.
int rqz_v1_boot_startup_playback_title_frame_pc34(RqzV1StartupAssetSession *session, int32_t frame,
                                                  RqzV1StartupRenderPlan *plan, int32_t *stage) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_TITLE || frame < 0) return 0;
    if (frame >= RQZ_STARTUP_TITLE_TICKS) {
        // Reaching the end by the clock is not enough. If a phase was not seen, the session stays
        // in TITLE, and the missing frame can still be played before trying again.
        if (session->title_phase_mask != RQZ_TITLE_PHASES_ALL) return 0;
        session->playback_stage = RQZ_PLAYBACK_ENTRANCE;
        session->title_finished = 1;
        if (stage) *stage = RQZ_PLAYBACK_ENTRANCE;
        return 1;
    }
    if (!plan) return 0;
    RqzV1StartupPlanFacts facts{};
    facts.active = facts.title_active = 1;
    facts.title_frame = frame;
    // The session is updated only after the plan has been built and accepted. A refused plan is
    // zeroed, so the caller is not left with a half-valid one to draw.
    if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, plan) ||
        !rqz_v1_boot_startup_playback_accepts_title_plan_pc34(session, plan, frame)) {
        std::memset(plan, 0, sizeof *plan);
        return 0;
    }
    session->last_title_frame = frame;
    session->last_title_stage = plan->title_stage;
    // Bits are only added, so frames may be skipped or repeated as long as each phase is hit at
    // least once.
    session->title_phase_mask |= rqz_v1_startup_playback_title_phase_mask_pc34(plan->title_stage, frame);
    if (stage) *stage = RQZ_PLAYBACK_TITLE;
    return 1;
}

// Tells whether the title may give way to the entrance. It changes nothing and is asked again by
// the later steps and receipts.
int rqz_v1_startup_session_title_handoff_complete_pc34(const RqzV1StartupAssetSession *session) {
    if (!session || !session->complete || !session->opened || !session->playback_begun) return 0;
    // Once the handoff has been given, its token alone decides, and the band, phase and surface
    // checks below are no longer consulted.
    if (session->title_handoff_given) return session->title_handoff_token != 0 ? 1 : 0;
    return session->presents_ready && session->logo_ready && session->subtitle_ready &&
                   session->title_phase_mask == RQZ_TITLE_PHASES_ALL && title_contract(*session)
               ? 1
               : 0;
}

// Latches the entrance as complete but leaves the stage at ENTRANCE. The move to HUD is made by
// the next function.
int rqz_v1_boot_startup_playback_complete_entrance_pc34(RqzV1StartupAssetSession *session) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_ENTRANCE || !session->title_finished ||
        !rqz_v1_startup_session_title_handoff_complete_pc34(session) || !credits_return_holds(*session) ||
        !session->door_leaves_ready || !session->hud_graphics_ready)
        return 0;
    session->entrance_complete = 1;
    session->playback_begun = 1;
    return 1;
}

int rqz_v1_boot_startup_playback_enter_hud_pc34(RqzV1StartupAssetSession *session) {
    if (!usable(session) || session->playback_stage != RQZ_PLAYBACK_ENTRANCE || !session->title_finished) return 0;
    // Completes the entrance on demand if the caller has not done so. If the latch is already set,
    // its conditions are not tested again. On refusal the stage stays at ENTRANCE, so the call can
    // be repeated later.
    if (!session->entrance_complete && !rqz_v1_boot_startup_playback_complete_entrance_pc34(session)) return 0;
    session->playback_stage = RQZ_PLAYBACK_HUD;
    return 1;
}

// Cuts the HUD-sized window out of the entrance picture into the caller's buffer and fills the
// receipt that the compose step asks for. Frame 0 and generation 0 are refused as unset. Plan kind
// 5 is accepted here, although compose takes only kinds 3 and 6.
int rqz_v1_startup_entrance_f0128_produce_pc34(RqzV1StartupAssetSession *session, const RqzV1StartupRenderPlan *plan,
                                               int32_t frame, RqzV1StartupEntranceView *view,
                                               RqzV1StartupEntranceViewReceipt *receipt, uint8_t *pixels,
                                               size_t size) {
    // Cleared before any check, so an early refusal leaves zeros and not the results of an earlier
    // call.
    if (view) std::memset(view, 0, sizeof *view);
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!session || !plan || !view || !receipt || !pixels || frame == 0 || size != RQZ_ENTRANCE_VIEW_BYTES ||
        session->session_generation == 0 || (plan->kind != 3 && plan->kind != 5 && plan->kind != 6))
        return 0;
    RqzV1StartupFrameSources sources;
    if (!rqz_v1_boot_startup_runtime_asset_session_frame_pc34(session, plan, frame, &sources)) return 0;
    const RqzV1StartupSurface &entrance = session->set.surfaces[RQZ_STARTUP_SLOT_ENTRANCE];
    // Compares addresses, not contents: the frame must draw from this session's own entrance slot.
    // The decode hash must be nonzero because compose refuses a receipt whose picture_hash is 0.
    if (sources.background != &entrance || !surface_is(entrance, 4, 320, 200, -1) ||
        entrance.source_kind != RQZ_STARTUP_SOURCE_GRAPHICS || !entrance.receipt.decoded ||
        !entrance.receipt.fully_consumed || !entrance.receipt.output_hash)
        return 0;
    // Copies from column 0, starting RQZ_STARTUP_HUD_TOP rows down. The source stride is the 320
    // checked above, while the output rows are packed with no gap. RQZ_ENTRANCE_VIEW_BYTES must
    // cover rows times columns for the copy to fit.
    for (int y = 0; y < RQZ_STARTUP_HUD_ROWS; ++y)
        std::memcpy(pixels + (size_t)y * RQZ_STARTUP_HUD_COLUMNS,
                    entrance.pixels + (size_t)(RQZ_STARTUP_HUD_TOP + y) * 320, RQZ_STARTUP_HUD_COLUMNS);
    // Plain FNV-1a here: a result of 0 is kept (and then refused below).
    uint32_t h = gk_fnv1a32(pixels, size);
    view->ok = 1;
    view->constant_one = 1;
    view->picture_hash = entrance.receipt.output_hash;
    view->ones[0] = view->ones[1] = view->ones[2] = 1;
    receipt->ok = 1;
    receipt->constant_one = 1;
    receipt->count = 1;
    receipt->picture_hash = entrance.receipt.output_hash;
    receipt->view_hash = h;
    // A zero hash counts as failure, in line with compose, which refuses a view_hash of 0.
    return h != 0 ? 1 : 0;
}

// Draws the plan's frame, lays the view over it, puts the doors back on top and renews the hashes.
// On success the caller owns the raster and must release it.
int rqz_v1_boot_startup_entrance_f0128_raster_compose_pc34(const RqzV1StartupFrameSources *sources,
                                                           const RqzV1StartupRenderPlan *plan,
                                                           const RqzV1StartupEntranceViewReceipt *vr,
                                                           const uint8_t *view, size_t size,
                                                           RqzV1StartupRaster *raster) {
    if (!raster) return 0;
    // Must come before the checks. The caller below passes an uninitialised raster and releases it
    // on failure, so after an early refusal that release has to find zeros.
    std::memset(raster, 0, sizeof *raster);
    if (!sources || !plan || !vr || !view || size != RQZ_ENTRANCE_VIEW_BYTES || !vr->ok || !vr->constant_one ||
        vr->failed || vr->count < 1 || !vr->picture_hash || !vr->view_hash || (plan->kind != 3 && plan->kind != 6))
        return 0;
    if (!rqz_v1_boot_startup_runtime_frame_rasterize_pc34(sources, plan, raster)) return 0;
    RqzV1StartupRaster &r = *raster;
    for (int y = 0; y < RQZ_STARTUP_HUD_ROWS; ++y)
        std::memcpy(r.pixels + (size_t)(RQZ_STARTUP_HUD_TOP + y) * RQZ_STARTUP_FRAME_WIDTH,
                    view + (size_t)y * RQZ_STARTUP_HUD_COLUMNS, RQZ_STARTUP_HUD_COLUMNS);
    // The doors stand in front of the dungeon view: drawn again over it.
    auto blit = [&](const RqzV1StartupSurface *door, const RqzV1StartupRect &q) {
        return rqz_v1_startup_raster_blit_pc34(r.pixels, RQZ_STARTUP_FRAME_WIDTH, RQZ_STARTUP_FRAME_HEIGHT, door, q.sx,
                                               q.sy, q.sw, q.sh, q.dx, q.dy, q.dw, q.dh, -1) == 1;
    };
    bool doors = true;
    // Kind 3 needs both leaves drawn. For kind 6 a strip with no width left is skipped and counts
    // as success, since that door has nothing more to show.
    if (plan->kind == 3) {
        doors = blit(sources->left_door, plan->left_leaf) && blit(sources->right_door, plan->right_leaf);
    } else {
        if (plan->left_strip.dw > 0) doors = blit(sources->left_door, plan->left_strip);
        if (doors && plan->right_strip.dw > 0) doors = blit(sources->right_door, plan->right_strip);
    }
    // Only the view counts as a new layer. The doors were already counted when the frame was first
    // rasterized.
    ++r.layers;
    // The rasterizer's fold covered the pixels before the view went in, so it is taken again. The
    // fact hash is extended and not replaced, which ties the frame to this very picture and view.
    r.pixel_fold = rqz_v1_startup_pixel_fold(r.pixels, RQZ_STARTUP_FRAME_BYTES);
    r.fact_hash = rqz_v1_startup_fold(rqz_v1_startup_fold(r.fact_hash, vr->picture_hash), vr->view_hash);
    r.complete = doors && r.pixel_fold != 0 && r.doors_drawn && r.background_drawn ? 1 : 0;
    if (!r.complete) {
        rqz_v1_boot_startup_runtime_raster_release_pc34(raster);
        return 0;
    }
    return 1;
}

// Builds the normal host surface first, then swaps its raster for the composed one. On any failure
// after that first step both are released, so the caller has nothing to clean up.
int rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(
    RqzV1StartupAssetSession *session, const RqzV1StartupRenderPlan *plan, int32_t frame,
    const RqzV1StartupEntranceViewReceipt *vr, const uint8_t *view, size_t size, RqzV1StartupHostSurface *surface) {
    if (!surface) return 0;
    if (!rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session, plan, frame, surface)) return 0;
    RqzV1StartupRaster composed;
    // Full count is 4, less one for each strip that has no width. With a left strip of 12 and a
    // right strip of 0 this gives 4 - 0 - 1 = 3, and with both gone it gives 2.
    const int32_t expected_layers =
        plan->kind == 3 ? 4 : 4 - (plan->left_strip.dw > 0 ? 0 : 1) - (plan->right_strip.dw > 0 ? 0 : 1);
    // vr and view are checked inside compose, so the reads of vr further down are reached only
    // when it is not null.
    if (!rqz_v1_boot_startup_entrance_f0128_raster_compose_pc34(&surface->sources, plan, vr, view, size, &composed) ||
        composed.layers != expected_layers) {
        rqz_v1_boot_startup_runtime_raster_release_pc34(&composed);
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(surface);
        return 0;
    }
    // The old raster is released before it is overwritten, or its memory would be lost. The
    // assignment hands composed over to surface, so composed must not be released after it.
    rqz_v1_boot_startup_runtime_raster_release_pc34(&surface->raster);
    surface->raster = composed;
    // The surface's earlier fact hash described the frame without the view, so it is rebuilt from
    // all parts. The order of the terms is part of the value.
    uint32_t h = 2166136261u;
    for (uint32_t v : {surface->sources.fact_hash, composed.fact_hash, composed.pixel_fold, surface->stage_code,
                       surface->sources.hud_hash_chain, vr->picture_hash, vr->view_hash})
        h = rqz_v1_startup_fold(h, v);
    surface->fact_hash = h;
    return 1;
}

// Turns a pointer press into an action number from 1 to 5. At (250, 120) with button bit 1 the
// third box matches, giving command 216 and action 5. At (250, 50) with only bit 16 set it gives
// command 201 and action 2.
int rqz_v1_startup_entrance_pointer_action_pc34(int title_active, int x, int y, uint32_t buttons, int32_t *action) {
    if (action) *action = 0;
    // While the title is up the press is reported as handled with action 0, so a return of 1 alone
    // does not mean there is a command to run.
    if (title_active) return 1;
    const uint32_t b = buttons | ((buttons & 1u) << 1);
    for (const Route &r : kRoutes) {
        if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) continue;
        int32_t command = 0;
        // Bit 1 wins when both are held. Bit 16 has a meaning only over the box of command 200.
        if (b & 1u)
            command = r.command;
        else if (r.command == 200 && (b & 16u))
            command = 201;
        if (!command) return 0;
        // The action is the position in this table plus one. The table in the reverse function
        // below must keep the same order, or presses would run the wrong command.
        static const int32_t commands[5] = {200, 201, 202, 203, 216};
        for (int32_t i = 0; i < 5; ++i)
            if (commands[i] == command && action) *action = i + 1;
        return 1;
    }
    return 0;
}

// Reverse of the lookup above. Numbers outside 1 to 5, including the 0 for no action, give 0,
// which is not a command.
int32_t rqz_v1_startup_entrance_command_for_pointer_action_pc34(int32_t action) {
    static const int32_t commands[5] = {200, 201, 202, 203, 216};
    return action >= 1 && action <= 5 ? commands[action - 1] : 0;
}

// Chains the two lookups. With the title active it returns 1 and command 0, so callers need to
// look at the command as well.
int rqz_v1_startup_entrance_command_for_pointer_pc34(int title_active, int x, int y, uint32_t buttons,
                                                     int32_t *command) {
    if (command) *command = 0;
    int32_t action = 0;
    if (!rqz_v1_startup_entrance_pointer_action_pc34(title_active, x, y, buttons, &action)) return 0;
    if (command) *command = rqz_v1_startup_entrance_command_for_pointer_action_pc34(action);
    return 1;
}

// Confirms that the session stands in the HUD with its opening and HUD pictures intact. Unlike the
// timeline receipt below, it does not ask about the credits' return or the door steps seen on the
// way. The flags are set all together or not at all.
int rqz_v1_startup_session_terminal_receipt_pc34(const RqzV1StartupAssetSession *session,
                                                 RqzV1StartupTerminalReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!session || !session->complete || !session->opened || !session->entrance_credits_ready ||
        !session->door_leaves_ready || !session->entrance_ready[0] || !session->playback_begun ||
        !rqz_v1_startup_session_title_handoff_complete_pc34(session) || session->playback_stage != RQZ_PLAYBACK_HUD ||
        !session->entrance_complete || !session->hud_graphics_ready || session->session_generation == 0 ||
        !opening_contract(*session) || !hud_contract(*session))
        return 0;
    for (auto &f : receipt->flags) f = 1;
    receipt->frame = session->current_frame;
    receipt->generation = session->session_generation;
    return 1;
}

// Confirms the route taken, not just the end state: the entrance and door frames were seen, and
// the last recorded door step is the final one with its successor one past the end.
int rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                                    RqzV1StartupTimelineReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!session || !session->complete || !session->opened || !session->entrance_ready[0] ||
        !session->playback_begun || !rqz_v1_startup_session_title_handoff_complete_pc34(session) ||
        session->playback_stage != RQZ_PLAYBACK_HUD || !session->entrance_complete ||
        !credits_return_holds(*session) || !session->entrance_frame_seen || !session->door_frame_seen ||
        session->last_door_step != RQZ_STARTUP_DOOR_STEPS || session->last_door_step_next != RQZ_STARTUP_DOOR_STEPS + 1 ||
        session->last_entrance_palette != 7 || !session->hud_graphics_ready || session->session_generation == 0)
        return 0;
    const RqzV1StartupSurface &view = session->set.surfaces[RQZ_STARTUP_SLOT_HUD_VIEW];
    const RqzV1StartupSurface &panel = session->set.surfaces[RQZ_STARTUP_SLOT_HUD_PANEL];
    if (!surface_is(view, 17, 224, 136, -1)) return 0;
    // A panel without pixels or height is noted as absent in the receipt and does not refuse it,
    // whatever source the view came from. One that is present must match exactly.
    const bool panel_counted = panel.valid && panel.pixels && panel.height > 0;
    if (panel_counted && !surface_is(panel, 40, 144, 73, 6)) return 0;
    for (auto &f : receipt->flags) f = 1;
    receipt->hud_view_present = 1;
    receipt->hud_panel_present = panel_counted ? 1 : 0;
    receipt->more_flags[0] = receipt->more_flags[1] = 1;
    receipt->frame = session->current_frame;
    receipt->generation = session->session_generation;
    return 1;
}

// Renders each door step and records its hashes. It works only while the stage is ENTRANCE, so it
// has to be called before the HUD is entered. Step n uses frame first_frame + n - 1 and is stored
// at index n - 1.
int rqz_v1_boot_startup_door_opening_capture_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                                int32_t first_frame, RqzV1StartupDoorCapture *capture) {
    if (!capture) return 0;
    std::memset(capture, 0, sizeof *capture);
    if (!session || session->playback_stage != RQZ_PLAYBACK_ENTRANCE || !session->title_finished ||
        !rqz_v1_startup_session_title_handoff_complete_pc34(session))
        return 0;
    // The copy shares the pictures; only its latches move.
    RqzV1StartupAssetSession copy = *session;
    uint32_t chain = 2166136261u;
    for (int32_t step = 1; step <= RQZ_STARTUP_DOOR_STEPS; ++step) {
        RqzV1StartupPlanFacts facts{};
        facts.active = facts.door_opening_active = 1;
        facts.entrance_stage = 6;
        facts.door_step = step;
        RqzV1StartupRenderPlan plan;
        RqzV1StartupHostSurface h;
        // A failed step just leaves the loop. The step count then falls short, and the check after
        // the loop clears the whole capture.
        if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan) ||
            !rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(&copy, &plan, first_frame + step - 1,
                                                                               &h))
            break;
        const bool ok = h.stage_code == RQZ_STARTUP_SURFACE_DOORS && h.sources.door_step == step &&
                        h.raster.pixel_fold && h.fact_hash;
        capture->fact_hashes[step - 1] = h.fact_hash;
        capture->pixel_folds[step - 1] = h.raster.pixel_fold;
        // The hashes are copied out above because the surface is released here, before the test of
        // ok, so that a bad step does not keep its memory.
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&h);
        if (!ok) break;
        chain = rqz_v1_startup_fold(rqz_v1_startup_fold(chain, capture->fact_hashes[step - 1]),
                                    capture->pixel_folds[step - 1]);
        capture->steps = step;
    }
    // Requires every step to have its own fact hash, so a door that stood still in the records is
    // refused. Pixel folds are chained but not compared with each other.
    if (capture->steps != RQZ_STARTUP_DOOR_STEPS ||
        rqz_v1_boot_count_unique_hashes_pc34(capture->fact_hashes, RQZ_STARTUP_DOOR_STEPS) != RQZ_STARTUP_DOOR_STEPS) {
        std::memset(capture, 0, sizeof *capture);
        return 0;
    }
    capture->chain = chain;
    capture->ok = 1;
    return 1;
}

// Counts distinct hashes and skips 0, which stands for no hash: {5, 0, 5, 7} gives 2. Each entry
// is compared with those before it, which suits short lists.
int32_t rqz_v1_boot_count_unique_hashes_pc34(const uint32_t *hashes, int32_t count) {
    if (!hashes || count <= 0) return 0;
    int32_t unique = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!hashes[i]) continue;
        bool seen = false;
        for (int32_t j = 0; j < i && !seen; ++j) seen = hashes[j] == hashes[i];
        if (!seen) ++unique;
    }
    return unique;
}

// With exactly four entries and four distinct nonzero values, no title hash can be missing or
// repeated. Other counts are refused outright.
int rqz_v1_startup_title_hashes_unique_pc34(const uint32_t *hashes, int32_t count) {
    return count == 4 && rqz_v1_boot_count_unique_hashes_pc34(hashes, count) == 4 ? 1 : 0;
}

// Reports whether the assets are ready, whatever the playback stage. Unlike the receipts above, it
// keeps its fields when ok is 0, so the caller can see which part was not ready.
int rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(const RqzV1StartupAssetSession *session,
                                                               RqzV1StartupFullRuntimeReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!session) return 0;
    RqzV1StartupFullRuntimeReceipt &r = *receipt;
    const RqzV1StartupSurface *f = session->set.surfaces;
    r.session_opened = session->opened;
    r.title_bands = session->presents_ready && session->logo_ready && session->subtitle_ready ? 1 : 0;
    r.entrance_credits = session->entrance_credits_ready;
    r.hud = session->hud_graphics_ready && session->set.hud_viewport_usable && f[RQZ_STARTUP_SLOT_HUD_VIEW].valid &&
                    f[RQZ_STARTUP_SLOT_HUD_PANEL].valid
                ? 1
                : 0;
    r.door_leaves = session->door_leaves_ready;
    r.entrance_ready = session->entrance_ready[0];
    r.generation = session->session_generation;
    uint32_t h = 2166136261u;
    for (uint32_t v : {r.session_opened, r.title_bands, r.entrance_credits, r.hud, r.door_leaves,
                       (uint32_t)r.generation, r.entrance_ready})
        h = rqz_v1_startup_fold(h, v);
    r.fold = h;
    r.ok = r.session_opened && r.title_bands && r.entrance_credits && r.hud && r.door_leaves && r.generation &&
                   r.entrance_ready && r.fold
               ? 1
               : 0;
    return (int)r.ok;
}

// Builds a new receipt from the session and compares its frame and generation with the caller's,
// so an answer obtained for an earlier frame or session does not pass as current.
int rqz_v1_boot_startup_live_hud_terminal_receipt_current_pc34(const RqzV1StartupAssetSession *session,
                                                               int32_t frame, int32_t generation) {
    RqzV1StartupTimelineReceipt r;
    return rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(session, &r) && r.frame == frame &&
                   r.generation == generation
               ? 1
               : 0;
}

// Carries the session through as many as two stages, from TITLE to ENTRANCE to HUD, and then
// issues the timeline receipt. In HUD it only issues the receipt; in IDLE or SWOOSH nothing moves
// and the receipt is refused.
int rqz_v1_boot_startup_authorize_live_hud_pc34(RqzV1StartupAssetSession *session,
                                                RqzV1StartupTimelineReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!session || !receipt) return 0;
    if (session->playback_stage == RQZ_PLAYBACK_TITLE) {
        RqzV1StartupRenderPlan plan;
        // Passing the tick limit takes the branch that ends the title, so the plan is only a
        // placeholder. If the next step then fails, the session stays in ENTRANCE and is not taken
        // back to the title.
        if (!rqz_v1_boot_startup_playback_title_frame_pc34(session, RQZ_STARTUP_TITLE_TICKS, &plan, nullptr)) return 0;
    }
    if (session->playback_stage == RQZ_PLAYBACK_ENTRANCE && !rqz_v1_boot_startup_playback_enter_hud_pc34(session))
        return 0;
    return rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(session, receipt);
}

// Describes a finished indexed frame for a capture. The frame must have the exact startup size,
// because the content hash reads RQZ_STARTUP_FRAME_BYTES from pixels whatever the arguments say.
int rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(
    const RqzV1StartupAssetSession *session, const uint8_t *pixels, int width, int height, int from_app_bundle,
    int presented_available, RqzV1StartupPresentedCaptureFacts *facts) {
    if (!facts) return 0;
    std::memset(facts, 0, sizeof *facts);
    if (!session || !pixels || width != RQZ_STARTUP_FRAME_WIDTH || height != RQZ_STARTUP_FRAME_HEIGHT) return 0;
    RqzV1StartupFullRuntimeReceipt full;
    if (!rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(session, &full)) return 0;
    RqzV1StartupPresentedCaptureFacts &f = *facts;
    f.title_bands = full.title_bands;
    f.entrance = full.entrance_credits;
    f.doors = full.door_leaves;
    f.hud = full.hud;
    // These two are the caller's word, reduced to 0 or 1. They are recorded but have no effect on
    // ok.
    f.from_app_bundle = from_app_bundle ? 1 : 0;
    f.presented_available = presented_available ? 1 : 0;
    f.constant_one = 1;
    f.width = RQZ_STARTUP_FRAME_WIDTH;
    f.height = RQZ_STARTUP_FRAME_HEIGHT;
    f.indexed = 1;
    f.whole_frame = 1;
    f.content_hash = rqz_v1_startup_content_hash(pixels, RQZ_STARTUP_FRAME_BYTES);
    f.ok = 1;
    return 1;
}

// Folds the hashes in order, so the same values in another order give another chain. A null list
// or a count of 0 gives the starting value, not 0.
uint32_t rqz_v1_startup_release_chain_pc34(const uint32_t *hashes, int32_t count) {
    uint32_t chain = 2166136261u;
    for (int32_t i = 0; hashes && i < count; ++i) chain = gk_fnv1a32_word(chain, hashes[i]);
    return chain;
}

// Accepts a capture as the next step of a release run. The first step takes any tick. Later ones
// must repeat the same chain, package identity and counters with a higher tick: after tick 10,
// another 10 is refused and 11 passes.
int rqz_v1_startup_release_lifecycle_advance_pc34(const RqzV1StartupReleaseLifecycle *previous,
                                                  const RqzV1StartupReleaseCaptureReceipt *receipt, int32_t tick,
                                                  RqzV1StartupReleaseLifecycle *next) {
    if (!next) return 0;
    // The previous step is read before `next` (which may be it) is written.
    const RqzV1StartupReleaseLifecycle before = previous ? *previous : RqzV1StartupReleaseLifecycle{};
    // Cleared before the checks, so a refusal leaves next zeroed, even when it is the same object
    // as previous.
    std::memset(next, 0, sizeof *next);
    if (!receipt || receipt->stages != RQZ_RELEASE_CAPTURE_STAGES) return 0;
    for (uint32_t h : receipt->title_hashes)
        if (h == 0) return 0;
    const uint32_t chain = rqz_v1_startup_release_chain_pc34(receipt->title_hashes, RQZ_RELEASE_CAPTURE_STAGES);
    if (before.ok && (before.chain != chain || before.package_identity != receipt->package_identity ||
                      std::memcmp(before.counters, receipt->counters, sizeof before.counters) != 0 ||
                      tick <= before.tick))
        return 0;
    next->ok = 1;
    next->chain = chain;
    next->package_identity = receipt->package_identity;
    std::memcpy(next->counters, receipt->counters, sizeof next->counters);
    next->tick = tick;
    return 1;
}
