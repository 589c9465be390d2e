/*
 * Judges from three host caller receipts, for title, menu and runtime, whether startup is fully
 * supported. It copies the receipts into the result, derives one flag per proof, and folds these
 * into a support mask and a start mask. A last gate sets the recorded fields and the status text
 * from them. Later flags are built on earlier ones, so the order of the assignments matters.
 */
#include <cstring>

#include "zorva/startup/zorva_startup_host_caller.h"

namespace {

int b(bool v) { return v ? 1 : 0; }

// Contract word n of a host caller receipt, whose copy starts with word 17.
uint32_t word(const ZorvaV1LauncherHostCallerReceipt &r, int n) { return r.ownership.contract.word[n - 1]; }

int bit_count(uint32_t v) {
    int n = 0;
    // v & (v - 1) drops the lowest set bit, so the loop runs once per set bit: 7, 6, 4, 0 counts
    // 3.
    for (; v; v &= v - 1) ++n;
    return n;
}

}  // namespace

void zorva_v1_launcher_complete_support_receipt_clear(ZorvaV1LauncherCompleteSupportReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_launcher_startup_host_caller_receipt_clear(&r->title);
    zorva_v1_launcher_startup_host_caller_receipt_clear(&r->menu);
    zorva_v1_launcher_startup_host_caller_receipt_clear(&r->runtime);
    r->expected_support_mask = 31;
    r->title_name = "ZORVA";
    r->status = "invalid";
}

int zorva_v1_launcher_complete_support_receipt_from_host_routes(const ZorvaV1LauncherHostCallerReceipt *title,
                                                                const ZorvaV1LauncherHostCallerReceipt *menu,
                                                                const ZorvaV1LauncherHostCallerReceipt *runtime,
                                                                ZorvaV1LauncherCompleteSupportReceipt *r) {
    // Clearing comes before the null test, so a refused call leaves the status "invalid". The
    // three inputs must not point into r, or they would be wiped before they are copied.
    zorva_v1_launcher_complete_support_receipt_clear(r);
    if (!title || !menu || !runtime || !r) return 0;
    r->title = *title;
    r->menu = *menu;
    r->runtime = *runtime;
    const ZorvaV1LauncherHostCallerReceipt &t = r->title, &m = r->menu, &rt = r->runtime;
    const ZorvaV1LauncherRealAssetOwnershipReceipt &o = rt.ownership;
    const int32_t *plan = o.plan.after_entries;  // floors, ceilings, walls, their draw kinds, consistent

    r->title_support = b(word(t, 19) && word(t, 13) && word(t, 35) && t.host_handoff_ready);
    r->save_support = b(word(m, 20) && word(m, 14) && word(m, 35) && m.host_handoff_ready);
    r->champion_support = b(word(rt, 21) && word(rt, 15) && word(rt, 35) && rt.host_handoff_ready);
    r->dgn_text_matches = b(word(rt, 17) && o.dgn_handoff_text && std::strcmp(o.dgn_handoff_text, "runtime-dgn-handoff") == 0);

    // Each link is tested only when the one before held.
    const bool a = rt.coverage_proven && rt.matched_total == (uint32_t)rt.plan_entries &&
                   rt.matched_floor == (uint32_t)plan[0] && rt.matched_wall == (uint32_t)plan[2];
    // This flag also needs the floor and wall counts to match. With plan_consistent and
    // runtime_render_proven it forms a chain, and the first of the three that is 0 shows where it
    // broke.
    r->ceiling_counts_match = b(a && rt.matched_ceiling == (uint32_t)plan[1]);
    const bool c = r->ceiling_counts_match && rt.draw_kinds_agree;
    r->plan_consistent = b(c && plan[6] != 0);
    const bool e = r->plan_consistent && rt.runtime_ownership_complete;
    const bool f = e && rt.render_copy_proven;
    r->runtime_render_proven = b(f && rt.runtime_presentation_proven);

    r->imported_entries = rt.imported_entries;
    r->imported_surfaces = rt.imported_surfaces;
    r->imported_prs3_surfaces = rt.imported_prs3_surfaces;
    r->host_status = rt.host_status;
    r->host_ready = b(rt.host_ready);
    r->host_surface_check = b(rt.host_surface_check);
    r->host_handoff_read = b(rt.host_handoff_read);
    r->host_blocked = b(rt.host_blocked);
    r->coverage_flag = b(rt.coverage_flag);
    r->picture_digest = rt.picture_digest;
    // Leaves out host_blocked, which the three results below test for themselves.
    const bool viewport_ready = rt.host_ready && rt.host_surface_check && rt.host_handoff_read && rt.coverage_flag;

    r->runtime_route_supported = b(word(rt, 22) && r->dgn_text_matches && r->runtime_render_proven && viewport_ready &&
                                   rt.picture_digest != 0 && !rt.host_blocked && word(rt, 16) && word(rt, 6));
    // At least one plan entry is required, since an empty plan would otherwise match with 0
    // commands copied.
    r->runtime_viewport_copy_proven =
        b(r->plan_consistent && rt.runtime_owned && rt.dgn_copied && rt.render_copy_proven && viewport_ready &&
          rt.picture_digest != 0 && rt.plan_entries >= 1 && !rt.host_blocked &&
          rt.viewport_commands_copied == rt.plan_entries);
    r->viewport_proven = b(rt.view_ready && viewport_ready && rt.picture_digest != 0 && !rt.host_blocked &&
                           rt.draws_issued == (uint32_t)rt.plan_entries && rt.coverage_count > 0);

    const ZorvaV1LauncherHostCallerReceipt *all[3] = {&t, &m, &rt};
    // These start at 1 and one failing receipt turns them to 0. Each term has to pass through b
    // first, because 2 & 1 would give 0 for a flag that is set. hold_any works the other way, from
    // the 0 left by the clear.
    r->package_timing_proof_all = r->package_ready_all = r->proof_mask_agrees_all = r->closing_proof_all = 1;
    r->not_held_all = r->ready_not_held_all = 1;
    for (const ZorvaV1LauncherHostCallerReceipt *h : all) {
        r->package_timing_proof_all &= b(word(*h, 18));
        r->package_ready_all &= b(h->package_ready);
        r->proof_mask_agrees_all &= b(word(*h, 31));
        r->closing_proof_all &= b(word(*h, 35));
        r->not_held_all &= b(h->not_held);
        r->ready_not_held_all &= b(h->ready_not_held);
        r->hold_any |= b(h->ownership.hold);
    }
    // Bit 0 is set in any case. Title and save support alone give 1 + 2 + 4 = 7, and 31 needs all
    // of them. The viewport bit counts only when the copy and the runtime route are proven too.
    r->support_mask = 1u + 2u * (uint32_t)r->title_support + 4u * (uint32_t)r->save_support +
                      8u * (uint32_t)r->champion_support +
                      (r->runtime_viewport_copy_proven && r->runtime_route_supported ? 16u * (uint32_t)r->viewport_proven
                                                                                     : 0u);
    r->warning_frames_copy = t.warning_frames_copy;
    r->save_start_copy = m.save_start_copy;
    r->champion_start_copy = rt.champion_start_copy;
    r->runtime_start_frame = rt.runtime_start_frame;
    // Bit 0 is taken from the menu receipt and bits 1 and 2 from the runtime one, so masks of 1
    // and 6 combine to 7, the value start_frames_agree asks for.
    r->combined_start_mask = (m.start_mask & 1u) | (rt.start_mask & 6u);
    r->expected_start_masks = m.expected_start_mask | rt.expected_start_mask;
    r->combined_start_bits = bit_count(r->combined_start_mask);
    r->start_frames_agree = b(r->combined_start_mask == 7u && (r->combined_start_mask & ~r->expected_start_masks) == 0 &&
                              r->combined_start_bits == 3 && m.save_start_copy == m.start_ready_frames &&
                              rt.champion_start_copy == rt.start_ready_frames &&
                              rt.runtime_start_frame == rt.start_ready_frames);

    if (r->package_timing_proof_all && r->package_ready_all && r->title_support && r->save_support &&
        r->champion_support && r->proof_mask_agrees_all && r->closing_proof_all) {
        // The recorded fields stay 0 unless this gate passes, while start_frames_agree and
        // viewport_proven keep their results either way.
        r->start_frames_agree_recorded = r->start_frames_agree;
        if (r->runtime_viewport_copy_proven && r->start_frames_agree && r->runtime_route_supported)
            r->viewport_proven_recorded = r->viewport_proven;
        // 31 equals the expected_support_mask set by the clear; a further support bit would mean
        // changing the sum, the clear and this test together.
        if (r->viewport_proven_recorded && r->support_mask == 31 && r->not_held_all && r->ready_not_held_all) {
            r->complete = b(!r->hold_any);
            r->title_name = "ZORVA";
            r->status = r->complete ? "complete-support-ready" : "incomplete-startup-route-matrix";
            return 1;
        }
    }
    r->complete = 0;
    r->title_name = "ZORVA";
    r->status = r->viewport_proven ? "incomplete-startup-route-matrix" : "incomplete-dgn-runtime";
    // An incomplete result returns 1 as well, since 0 is kept for null arguments; callers must
    // read complete or status.
    return 1;
}
