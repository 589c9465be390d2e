/*
 * Checks the steps of choosing a champion at a hall mirror, from the click through panel,
 * confirmation and apply to the presented frame, and reports each step as a receipt. Nothing here
 * changes game state: a builder compares the facts it is handed and fills the caller's struct.
 * Each builder clears that struct first, so a refused step leaves no stale data behind. A return
 * of 0 means a pointer needed to begin was null; 1 means only that the facts were evaluated, so
 * callers must read admitted to learn the result. Some receipts feed later builders: the opened
 * panel goes into the click presentation, that goes into the click admission, and a confirmation
 * goes into the apply bridge and the closing panel.
 */
#include "tk1/startup/tk1_hoc_candidate_receipts.h"

#include "shared/core/gk_fnv.h"

namespace {

// The standard 32-bit FNV-1a offset basis, used as the seed of the presented-frame hash. Changing
// it changes each hash that builder produces.
constexpr uint32_t k_basis = 2166136261u;

uint32_t fold(uint32_t h, uint32_t word) { return gk_fnv1a32_word(h, word); }

const char k_panel_text[] = "hall candidate panel: portrait click, panel open and close (F0280, F0282)";
const char k_click_text[] = "hall mirror click: front-wall sensor and portrait (F0172, F0174, F0280)";
const char k_admission_text[] = "hall mirror click admission: render decision, portrait blit (F0172, F0174)";
const char k_selection_text[] = "hall candidate selection (F0280)";
const char k_confirmation_text[] = "hall candidate confirmation (F0282, F0344)";
const char k_bridge_text[] = "hall candidate list after confirmation (F0282, F0345)";
const char k_apply_text[] = "hall candidate apply (F0346, F0347)";
const char k_presentation_text[] = "hall candidate presentation after apply (F0347, F0352)";
const char k_frame_text[] = "hall runtime frame: panel and portrait (F0352, portrait blit)";
const char k_capture_text[] = "hall live and final capture (F0352)";
const char k_consumer_text[] = "hall presented frame materials (portrait blit)";

// A range test, so it depends on the command values staying contiguous with resurrect lowest and
// cancel highest. A command numbered outside that span would be refused by all callers.
bool is_command(int32_t c) { return c >= TK1_HOC_COMMAND_RESURRECT && c <= TK1_HOC_COMMAND_CANCEL; }

// Graphic, source corner and destination corner must equal the decided ones exactly. Width and
// height need only be positive, because they are not compared with the decision.
bool material_matches(const Tk1V1HocMaterial &m, const Tk1V1ChampionMirrorHostMaterial &decided) {
    return m.present && m.width > 0 && m.height > 0 && m.graphic == decided.portrait_graphic &&
           m.source_x == decided.source_x && m.source_y == decided.source_y && m.dest_x == decided.dest_x &&
           m.dest_y == decided.dest_y;
}

}  // namespace

// Refusal texts replace the usual provenance string in a receipt that is not admitted, so a caller
// can tell these particular refusals from the general ones, which keep the step's own text.
const char kTk1HocCancelNeedsLiveMirrorRefusal[] =
    "cancel refused: the mirror's sensor and portrait must still be live to be drawn again";
const char kTk1HocApplyKeepNeedsRetiredSensorRefusal[] =
    "resurrect and reincarnate refused: the mirror's sensor must be retired and its portrait gone";
const char kTk1HocApplyCancelNeedsLivePortraitRefusal[] =
    "cancel refused: the mirror, its portrait, panel and sensor must still be live";

// These accessors return the same static strings the builders store in provenance. The caller must
// not free them, and they stay usable for the life of the program.
const char *TK1_V1_HocCandidatePanel_SourceEvidencePc34(void) { return k_panel_text; }
const char *TK1_V1_HocCandidateClickPresentation_SourceEvidencePc34(void) { return k_click_text; }
const char *TK1_V1_HocMirrorCandidateClickAdmission_SourceEvidencePc34(void) { return k_admission_text; }
const char *TK1_V1_HocCandidateSelectionState_SourceEvidencePc34(void) { return k_selection_text; }
const char *TK1_V1_HocCandidateConfirmation_SourceEvidencePc34(void) { return k_confirmation_text; }
const char *TK1_V1_HocCandidateConfirmationApplyBridge_SourceEvidencePc34(void) { return k_bridge_text; }
const char *TK1_V1_HocCandidateApply_SourceEvidencePc34(void) { return k_apply_text; }
const char *TK1_V1_HocCandidatePresentation_SourceEvidencePc34(void) { return k_presentation_text; }
const char *TK1_V1_HocCandidateRuntimeFrameAdmission_SourceEvidencePc34(void) { return k_frame_text; }
const char *TK1_V1_HocLiveFinalRuntimeCapture_SourceEvidencePc34(void) { return k_capture_text; }
const char *tk1_v1_hoc_presented_frame_consumer_SourceEvidencePc34(void) { return k_consumer_text; }

// Handles three moments of the panel's life, selected by kind, each with its own conditions and
// its own source for the party count and candidate ordinal. An unknown kind is refused.
int TK1_V1_HocCandidatePanel_BuildReceiptPc34(const Tk1V1HocCandidatePanelFacts *facts,
                                              Tk1V1HocCandidatePanelReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocCandidatePanelReceipt{};
    out->provenance = k_panel_text;
    if (!facts) return 0;
    const Tk1V1HocCandidatePanelFacts &f = *facts;
    // The result is gathered in a local and copied out only at the end, so a refusal halfway
    // through leaves the caller's struct cleared apart from provenance.
    Tk1V1HocCandidatePanelReceipt r{};
    r.provenance = k_panel_text;
    r.kind = f.kind;
    r.portrait_ordinal = f.portrait_ordinal;
    switch (f.kind) {
    case TK1_HOC_PANEL_OPENED:
        // The sensor's data value doubles as the portrait ordinal, so a selection made at one
        // mirror cannot open the panel for another portrait. Both drawings must also be ready.
        if (!f.runtime.admitted || !f.runtime.selection.accepted ||
            (int32_t)f.runtime.selection.sensor_data != f.portrait_ordinal || !f.panel_ready || !f.portrait_ready) {
            return 1;
        }
        r.panel_open = 1;
        r.portrait_drawn = 1;
        r.party_count = f.runtime.selection.party_count_after;
        r.candidate_ordinal = f.runtime.selection.candidate_ordinal;
        break;
    case TK1_HOC_PANEL_APPLIED:
        // A reincarnation still waiting for its name has not been finalized, so its panel cannot
        // be reported as applied yet.
        if (!f.runtime.admitted || f.runtime.waiting_for_rename || !is_command(f.command)) return 1;
        if (f.command == TK1_HOC_COMMAND_CANCEL) {
            // Cancel puts the portrait back on the wall, which requires the mirror's sensor and
            // portrait to be live still. This refusal alone in the function gets its own
            // provenance text.
            if (!f.mirror_sensor_live || !f.mirror_portrait_live) {
                out->provenance = kTk1HocCancelNeedsLiveMirrorRefusal;
                return 1;
            }
            r.portrait_restored = 1;
            r.portrait_drawn = 1;
        } else {
            r.sensor_retired = 1;
        }
        r.panel_closed = 1;
        // Counts come from the finalize result here, not from the selection used when opening,
        // because the command may have changed the party.
        r.party_count = f.runtime.finalize.party_count_after;
        r.candidate_ordinal = f.runtime.finalize.candidate_index;
        break;
    case TK1_HOC_PANEL_CLOSED:
        // Closing relies on an admitted confirmation for the same portrait; a null one is refused
        // with 1, not 0. The candidate must be the last party member: with a party of 3 its
        // ordinal has to be 3.
        if (!f.confirmation || !f.confirmation->valid || !f.confirmation->admitted ||
            f.confirmation->portrait_ordinal != f.portrait_ordinal || f.candidate_ordinal != f.party_count) {
            return 1;
        }
        r.panel_closed = 1;
        r.party_count = f.party_count;
        r.candidate_ordinal = f.candidate_ordinal;
        break;
    default: return 1;
    }
    r.valid = 1;
    r.admitted = 1;
    *out = r;
    return 1;
}

// Ties a mouse click to an opened panel. It tests the click position, then the sensor, then the
// wall and slot, then rebuilds the runtime receipt and the panel receipt from the supplied facts
// and requires both to be admitted.
int TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(const Tk1V1HocClickPresentationFacts *facts,
                                                          Tk1V1HocClickPresentationReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocClickPresentationReceipt{};
    out->provenance = k_click_text;
    if (!facts) return 0;
    const Tk1V1HocClickPresentationFacts &f = *facts;
    // The mirror's click box in the dungeon view.
    if (f.x < 96 || f.x > 127 || f.y < 35 || f.y > 63 || !f.inside_view) return 1;
    // Portrait ordinals run from 0 to 23, both ends included, so 23 passes and 24 is refused. The
    // sensor has to carry the very ordinal the caller claims.
    if (f.sensor_type != 127 || f.sensor_data != f.portrait_ordinal || f.sensor_data < 0 || f.sensor_data > 23) {
        return 1;
    }
    // The party must face the wall that holds the mirror, and the candidate must land in the slot
    // the caller expected; a negative slot is refused even if both values agree.
    if (f.wall_side != f.party_side || f.candidate_slot < 0 || f.candidate_slot != f.expected_slot) return 1;
    const Tk1V1CandidateRuntimeReceipt runtime = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&f.runtime, 80);
    if (!runtime.admitted || !runtime.selection.accepted || (int32_t)runtime.selection.sensor_data != f.portrait_ordinal) {
        return 1;
    }
    Tk1V1HocCandidatePanelReceipt panel{};
    // The return value is ignored because it does not signal admission. The test on panel_open
    // matters as well: a closed or applied panel can be admitted, but only the opened kind sets
    // that flag.
    TK1_V1_HocCandidatePanel_BuildReceiptPc34(&f.panel, &panel);
    if (!panel.valid || !panel.admitted || !panel.panel_open || !panel.portrait_drawn) return 1;
    out->valid = 1;
    out->admitted = 1;
    out->portrait_ordinal = f.portrait_ordinal;
    // Stored one higher so that zero, the value in a cleared receipt, cannot be mistaken for slot
    // 0. Slot 0 is stored as 1, and the admission builder subtracts one again.
    out->candidate_slot_plus_one = f.candidate_slot + 1;
    return 1;
}

// Joins a render decision and a click presentation that were built beforehand, and checks that the
// materials to be drawn are the ones decided on. All four inputs are required; a null one gives 0.
int TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(
    const Tk1V1ChampionMirrorRuntimeDecision *decision, const Tk1V1HocClickPresentationReceipt *presentation,
    const Tk1V1HocMaterial *portrait, const Tk1V1HocMaterial *panel, Tk1V1HocClickAdmissionReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocClickAdmissionReceipt{};
    out->provenance = k_admission_text;
    if (!decision || !presentation || !portrait || !panel) return 0;
    const Tk1V1ChampionMirrorRuntimeDecision &d = *decision;
    // The sensor must be a mirror, the decision must be complete at every level, and at least one
    // of the two drawing routes, host or viewport, must be set.
    const bool complete = d.valid && d.sensor.valid && d.sensor.is_mirror && d.render.valid && d.material.ready &&
                          (d.material.host_draws || d.material.viewport_draws);
    if (!complete || !presentation->valid || !presentation->admitted ||
        presentation->portrait_ordinal != d.sensor.portrait_number) {
        return 1;
    }
    if (!material_matches(*portrait, d.material)) return 1;
    // The decision is not consulted for the panel, so it is checked against the fixed panel
    // graphic and for a positive size instead.
    if (!panel->present || panel->graphic != TK1_HOC_PANEL_GRAPHIC || panel->width <= 0 || panel->height <= 0) return 1;
    out->valid = 1;
    out->admitted = 1;
    out->portrait_ordinal = d.sensor.portrait_number;
    out->candidate_slot = presentation->candidate_slot_plus_one - 1;
    out->portrait = *portrait;
    out->panel = *panel;
    out->decision = d;
    out->presentation = *presentation;
    return 1;
}

// Starts from raw facts: it builds the decision and the presentation itself, then leaves the final
// judgement to the builder above. The early tests make sure the separate fact groups describe one
// click on one sensor.
int TK1_V1_HocMirrorCandidateClickAdmission_BuildReceiptPc34(const Tk1V1HocClickAdmissionFacts *facts,
                                                             Tk1V1HocClickAdmissionReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocClickAdmissionReceipt{};
    out->provenance = k_admission_text;
    if (!facts) return 0;
    const Tk1V1HocClickAdmissionFacts &f = *facts;
    if (f.sensor_type != 127 || f.wall_side != f.party_side) return 1;
    const Tk1V1MirrorClickFacts &c = f.click;
    // The click facts carry their own copy of the sensor and wall values. Requiring the same
    // sensor data in both copies stops a click on one mirror from being paired with facts about
    // another.
    if (c.command != 80 || c.sensor_type != 127 || c.wall_side != c.party_side || (int32_t)c.sensor_data != f.sensor_data) {
        return 1;
    }
    if (!f.render.things) return 1;
    Tk1V1ChampionMirrorRuntimeDecision decision{};
    // Both results start zeroed and both return values are dropped. That works because the last
    // builder checks their valid flags, so a refusal in either ends as a receipt that is not
    // admitted.
    TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(&f.render, &decision);
    Tk1V1HocClickPresentationReceipt presentation{};
    TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&f.presentation, &presentation);
    // The portrait must use the fixed portrait graphic here and also match the decided graphic
    // later, so a decision that names any other graphic cannot be admitted.
    if (f.portrait.graphic != TK1_HOC_PORTRAIT_GRAPHIC) return 1;
    // This call clears the output again and sets the same provenance. All its pointers are
    // non-null at this point, so it returns 1 whether or not it admits the click.
    const int built = TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(
        &decision, &presentation, &f.portrait, &f.panel, out);
    return built;
}

// Accepts a new selection only from a complete state with no candidate open before it and neither
// a rename nor the panel in progress.
int TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(const Tk1V1HocSelectionFacts *facts,
                                                       Tk1V1HocSelectionReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocSelectionReceipt{};
    out->provenance = k_selection_text;
    if (!facts) return 0;
    const Tk1V1HocSelectionFacts &f = *facts;
    if (!f.state_complete || f.candidate_open_before || f.rename_busy || f.panel_busy) return 1;
    // The new candidate is the last member, and ordinals count from 1 while slots count from 0.
    // Joining slot 2 needs candidate ordinal 3 and a party count of 3 afterwards. The slot test
    // matters because slot -1 would otherwise agree with ordinal 0.
    if (f.portrait_ordinal != f.state_portrait_ordinal || f.party_count_after != f.candidate_ordinal ||
        f.slot < 0 || f.candidate_ordinal != f.slot + 1) {
        return 1;
    }
    out->valid = 1;
    out->admitted = 1;
    out->candidate_ordinal = f.candidate_ordinal;
    out->candidate_ordinal_again = f.candidate_ordinal;
    out->portrait_ordinal = f.portrait_ordinal;
    out->mirror_sensor_enabled = 1;
    out->panel_drawn = 1;
    return 1;
}

// Turns a panel command into a confirmation that later steps can rely on. The finalize function
// works out the outcome from the packed value; this builder first makes sure the request still
// matches the current state.
int TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(const Tk1V1HocConfirmationFacts *facts,
                                                     Tk1V1HocCandidateConfirmationReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocCandidateConfirmationReceipt{};
    out->provenance = k_confirmation_text;
    if (!facts) return 0;
    const Tk1V1HocConfirmationFacts &f = *facts;
    // The request is compared with the state field by field, including tick and generation. A
    // request prepared at tick 100 is refused once the state has reached 101, even if candidate,
    // party and portrait are unchanged.
    if (!f.state_complete || f.candidate_ordinal != f.state_candidate_ordinal || f.party_count != f.state_party_count ||
        f.portrait_ordinal != f.state_portrait_ordinal || f.tick != f.state_tick ||
        f.generation != f.state_generation || !is_command(f.command)) {
        return 1;
    }
    const Tk1V1CandidateFinalize fin =
        F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(f.packed, f.command, f.rename_done);
    // Tested before fin.valid so that the waiting case is reported whatever that flag holds.
    // Because valid and admitted stay 0, the apply bridge and the closing panel refuse this
    // receipt; the confirmation has to be built again once rename_done is set.
    if (fin.waiting_for_rename) {
        // Reincarnation waits for the new name: reported, not admitted.
        out->rename_pending = 1;
        out->command = f.command;
        return 1;
    }
    if (!fin.valid) return 1;
    out->valid = 1;
    out->admitted = 1;
    out->command = f.command;
    out->resurrect = fin.resurrect ? 1 : 0;
    out->reincarnate = fin.reincarnate ? 1 : 0;
    out->cancel = fin.cancel ? 1 : 0;
    out->portrait_ordinal = f.portrait_ordinal;
    // Index and party count come from the finalize result, since the incoming facts describe the
    // party before the command took effect.
    out->candidate_index = fin.candidate_index;
    out->party_count_after = fin.party_count_after;
    out->tick = f.tick;
    out->generation = f.generation;
    return 1;
}

// Checks that a confirmation was entered in the candidate list exactly once, by comparing the
// list's totals with the totals before it.
int TK1_V1_HocCandidateConfirmationApplyBridge_BuildReceiptPc34(const Tk1V1HocApplyBridgeFacts *facts,
                                                                Tk1V1HocApplyBridgeReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocApplyBridgeReceipt{};
    out->provenance = k_bridge_text;
    if (!facts || !facts->confirmation) return 0;
    const Tk1V1HocApplyBridgeFacts &f = *facts;
    const Tk1V1HocCandidateConfirmationReceipt &c = *f.confirmation;
    // The list grows by one entry for a cancel as well as for a kept champion, so the total alone
    // cannot tell them apart; the next test does that.
    if (!c.valid || !c.admitted || c.portrait_ordinal != f.portrait_ordinal || f.candidate_ordinal != f.party_count ||
        f.list_count != f.count + 1) {
        return 1;
    }
    const bool cancel = c.cancel != 0;
    // Only keeping a champion retires a mirror. From count 2 with 1 retired, a kept champion must
    // give list count 3, 2 retired and the kept mark, while a cancel must give 3, still 1 retired,
    // and the cancel mark.
    if (cancel ? (f.list_retired != f.retired || !f.cancel_marked)
               : (f.list_retired != f.retired + 1 || !f.kept_marked)) {
        return 1;
    }
    out->valid = 1;
    out->admitted = 1;
    out->kept = cancel ? 0 : 1;
    out->cancelled = cancel ? 1 : 0;
    out->portrait_ordinal = f.portrait_ordinal;
    out->candidate_ordinal = f.candidate_ordinal;
    out->count_before = f.count;
    out->count_after = f.list_count;
    return 1;
}

// Verifies the state of the hall once a command has been applied. Cancel and keep demand opposite
// conditions of the portrait, panel and sensor, so each has its own refusal text.
int TK1_V1_HocCandidateApply_BuildReceiptPc34(const Tk1V1HocApplyFacts *facts, Tk1V1HocApplyReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocApplyReceipt{};
    out->provenance = k_apply_text;
    if (!facts) return 0;
    const Tk1V1HocApplyFacts &f = *facts;
    // The candidate must be the last member of a party that is not empty, and no other apply may
    // be pending. The catalogue index is zero-based: with a count of 24, index 23 passes and 24 is
    // refused.
    if (!f.state_complete || f.apply_pending || f.portrait_ordinal != f.state_portrait_ordinal ||
        f.candidate_ordinal != f.party_count || f.party_count == 0 || f.catalogue_index < 0 ||
        f.catalogue_index >= f.catalogue_count || !is_command(f.command)) {
        return 1;
    }
    if (f.command == TK1_HOC_COMMAND_CANCEL) {
        // After a cancel the mirror can be used again, so all four parts must still be live.
        if (!f.mirror_live || !f.portrait_live || !f.panel_live || !f.sensor_live) {
            out->provenance = kTk1HocApplyCancelNeedsLivePortraitRefusal;
            return 1;
        }
        out->portrait_restored = 1;
    } else {
        // Resurrect and reincarnate share this branch. The sensor must be marked retired and also
        // no longer be live; either fact alone is not enough.
        if (!f.sensor_retired || f.portrait_live || f.panel_live || f.sensor_live) {
            out->provenance = kTk1HocApplyKeepNeedsRetiredSensorRefusal;
            return 1;
        }
        out->sensor_retired = 1;
    }
    out->valid = 1;
    out->admitted = 1;
    out->portrait_ordinal = f.portrait_ordinal;
    out->catalogue_count = f.catalogue_count;
    return 1;
}

// Checks what is shown after the apply: the candidate and the panel must both be closed, and the
// portrait and party count must agree with the state.
int TK1_V1_HocCandidatePresentation_BuildReceiptPc34(const Tk1V1HocPresentationFacts *facts,
                                                     Tk1V1HocPresentationReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1HocPresentationReceipt{};
    out->provenance = k_presentation_text;
    if (!facts) return 0;
    const Tk1V1HocPresentationFacts &f = *facts;
    if (!is_command(f.command) || f.candidate_open || f.panel_open ||
        f.portrait_ordinal != f.state_portrait_ordinal || f.party_count != f.state_party_count) {
        return 1;
    }
    const bool cancel = f.command == TK1_HOC_COMMAND_CANCEL;
    // With 4 mirrors retired before, a cancel must leave 4 and show the portrait again, while a
    // kept champion must leave 5 and an empty mirror.
    if (cancel ? (f.retired_after != f.retired_before || !f.portrait_drawn)
               : (f.retired_after != f.retired_before + 1 || f.portrait_drawn)) {
        return 1;
    }
    out->valid = 1;
    out->admitted = 1;
    out->kept = cancel ? 0 : 1;
    out->cancelled = cancel ? 1 : 0;
    out->portrait_ordinal = f.portrait_ordinal;
    out->party_count = f.party_count;
    out->retired_count = f.retired_after;
    return 1;
}

// Admits a runtime frame when the bridge's account of it and the host's render agree on tick,
// identity and material hashes.
int TK1_V1_HocCandidateRuntimeFrameAdmission_BuildReceiptPc34(const Tk1V1HocFrameBridgeReceipt *bridge,
                                                              const Tk1V1HocHostRenderReceipt *render, uint32_t tick,
                                                              Tk1V1HocRuntimeFrameAdmission *out) {
    if (!out) return 0;
    *out = Tk1V1HocRuntimeFrameAdmission{};
    out->provenance = k_frame_text;
    if (!bridge || !render) return 0;
    const Tk1V1HocFrameBridgeReceipt &b = *bridge;
    const Tk1V1HocHostRenderReceipt &r = *render;
    // Both receipts must carry the tick passed in, not merely the same tick as each other, so a
    // matching pair from an earlier frame is refused.
    if (!b.complete || !r.complete || b.tick != tick || r.tick != tick) return 1;
    for (int i = 0; i < 3; ++i) {
        if (b.identity[i] != r.identity[i]) return 1;
    }
    // The render reports two hashes per material and the bridge one. Both must equal the bridge's,
    // so a single differing copy is enough to refuse the frame.
    for (int i = 0; i < 2; ++i) {
        if (r.panel_hash[i] != b.panel_hash || r.portrait_hash[i] != b.portrait_hash) return 1;
    }
    if (r.panel_graphic != TK1_HOC_PANEL_GRAPHIC || r.portrait_graphic != TK1_HOC_PORTRAIT_GRAPHIC ||
        r.kind_words[0] != 2 || r.kind_words[1] != 3) {
        return 1;
    }
    out->valid = 1;
    out->admitted = 1;
    out->tick = tick;
    for (int i = 0; i < 3; ++i) out->identity[i] = b.identity[i];
    out->panel_hash = b.panel_hash;
    out->portrait_hash = b.portrait_hash;
    out->panel_graphic = r.panel_graphic;
    out->portrait_graphic = r.portrait_graphic;
    return 1;
}

// Records panel and portrait materials for a capture taken while the choice is open, after it has
// ended, or both.
int TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(const Tk1V1HocLiveCaptureFacts *facts,
                                                       Tk1V1HocLiveFinalCapture *out) {
    if (!out) return 0;
    *out = Tk1V1HocLiveFinalCapture{};
    out->provenance = k_capture_text;
    if (!facts) return 0;
    const Tk1V1HocLiveCaptureFacts &f = *facts;
    // Zero counts as no lifecycle, so two zeros do not pass as a match.
    if (!f.lifecycle || f.lifecycle != f.current_lifecycle) return 1;
    // A hash of 0 is treated as a material that was not captured, even when its graphic and size
    // are right.
    auto usable = [](const Tk1V1HocCaptureMaterial &m, int32_t graphic) {
        return m.graphic == graphic && m.width > 0 && m.height > 0 && m.hash != 0;
    };
    if (!usable(f.panel, TK1_HOC_PANEL_GRAPHIC) || !usable(f.portrait, TK1_HOC_PORTRAIT_GRAPHIC)) return 1;
    const bool live = f.panel_drawn && f.portrait_drawn && f.sensor_enabled;
    const bool final_state = f.sensor_retired && f.portrait_restored;
    // Either state is sufficient and they are not treated as exclusive, so readers should test
    // live and final_state separately.
    if (!live && !final_state) return 1;
    out->valid = 1;
    out->admitted = 1;
    out->live = live ? 1 : 0;
    out->final_state = final_state ? 1 : 0;
    out->lifecycle = f.lifecycle;
    out->panel = f.panel;
    out->portrait = f.portrait;
    return 1;
}

// Checks up to six kinds of presented material and folds those present into one hash. It is the
// one builder here where valid and admitted can differ.
int tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(const Tk1V1HocPresentedFrameFacts *facts,
                                                           Tk1V1HocPresentedFrameConsumer *out) {
    if (!out) return 0;
    *out = Tk1V1HocPresentedFrameConsumer{};
    out->provenance = k_consumer_text;
    if (!facts) return 0;
    const Tk1V1HocPresentedFrameFacts &f = *facts;
    if (!f.serial) return 1;
    auto positive = [](const int32_t *v, int n) {
        for (int i = 0; i < n; ++i) {
            if (v[i] <= 0) return false;
        }
        return true;
    };
    // Returns true only if none of the n hashes is zero; one missing hash fails the whole group.
    auto any_hash = [](const uint32_t *v, int n) {
        for (int i = 0; i < n; ++i) {
            if (v[i] == 0) return false;
        }
        return true;
    };
    const auto &m = f.mirror;
    const auto &in = f.inscription;
    const auto &fl = f.floor_objects;
    const auto &ln = f.lanes;
    const auto &pa = f.palette;
    const auto &dr = f.draw_order;
    // These checks run even for absent materials, but their results count only where the matching
    // present flag is set.
    const bool mirror_ok = m.ornament_graphic == TK1_HOC_MIRROR_GRAPHIC && m.portrait_graphic == TK1_HOC_PORTRAIT_GRAPHIC &&
                           positive(m.sizes, 4) && m.transparent[0] == 10 && m.transparent[1] == 10 &&
                           any_hash(m.hash, 2);
    const bool inscription_ok = in.material == TK1_HOC_INSCRIPTION_MATERIAL && positive(in.sizes, 7) && any_hash(in.hash, 4);
    const bool floor_ok = fl.count > 0 && fl.transparent == 10 && fl.position >= 0 && positive(fl.sizes, 4) && fl.hash;
    const bool lanes_ok = ln.counts[0] > 0 && ln.counts[1] > 0 && ln.hash;
    const bool palette_ok = pa.entries == 16 && pa.hash;
    // The first word must not be negative or smaller than the second: 5 then 3 passes, 3 then 5
    // fails.
    const bool order_ok = dr.words[0] >= 0 && dr.words[0] >= dr.words[1];
    // Set before the material checks, so valid with admitted 0 means the serial was usable but a
    // present material failed its check or none was present.
    out->valid = 1;
    out->serial = f.serial;
    // An absent material is no failure, but one bad material refuses the whole frame, and this
    // happens before any of the output flags are set.
    if ((m.present && !mirror_ok) || (in.present && !inscription_ok) || (fl.present && !floor_ok) ||
        (ln.present && !lanes_ok) || (pa.present && !palette_ok) || (dr.present && !order_ok)) {
        return 1;
    }
    out->mirror = m.present ? 1 : 0;
    out->inscription = in.present ? 1 : 0;
    out->floor_objects = fl.present ? 1 : 0;
    out->lanes = ln.present ? 1 : 0;
    out->palette = pa.present ? 1 : 0;
    out->draw_order = dr.present ? 1 : 0;
    if (!(out->mirror || out->inscription || out->floor_objects || out->lanes || out->palette || out->draw_order)) {
        return 1;
    }
    // The order of folding is part of the result: serial, mirror, inscription, floor objects,
    // lanes, palette, draw order. An absent material adds nothing, so serial 7 with only a palette
    // gives fold(fold(k_basis, 7), pa.hash). Reordering these steps would change the hash of an
    // identical frame.
    uint32_t h = fold(k_basis, f.serial);
    if (m.present) h = fold(fold(h, m.hash[0]), m.hash[1]);
    if (in.present) {
        for (uint32_t w : in.hash) h = fold(h, w);
    }
    if (fl.present) h = fold(h, fl.hash);
    // The two lane counts are folded along with the lane hash, so a change in either count alters
    // the input. Both are known to be positive here, so the casts keep their values.
    if (ln.present) h = fold(fold(fold(h, ln.hash), (uint32_t)ln.counts[0]), (uint32_t)ln.counts[1]);
    if (pa.present) h = fold(h, pa.hash);
    if (dr.present) {
        // A negative word converts to unsigned modulo 2^32, which is well defined, so -1 is folded
        // as 4294967295.
        for (int32_t w : dr.words) h = fold(h, (uint32_t)w);
    }
    out->admitted = 1;
    out->hash = h;
    return 1;
}
