// The hall's candidate receipts: each step admitted only when its facts
// agree, with the click box, the rename that reincarnation waits for, the
// live mirror a cancel needs, the frame's hashes and the presented frame's
// materials as the deciding cases.
#include "tk1/startup/tk1_hoc_candidate_receipts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/core/gk_fnv.h"

namespace {

// Portraits lie eight to a row in a 256 by 87 sheet of 32 by 29 pictures, so ordinals run from 0
// to 23. Number 13 is column 5 of row 1 and starts at x 160, y 29.
constexpr int32_t kPortrait = 13;

// A click on the mirror of portrait 13 by a party of one, whose candidate
// takes slot 1.
Tk1V1HocClickPresentationFacts good_click() {
    // The base case that the tests spoil one fact at a time. Position, sensor, portrait and side
    // are given both for the view and for the click inside the runtime facts, and the two sets
    // have to be kept in step when this is changed.
    Tk1V1HocClickPresentationFacts f{};
    f.x = 100;
    f.y = 40;
    f.inside_view = 1;
    f.sensor_type = 127;
    f.sensor_data = kPortrait;
    f.portrait_ordinal = kPortrait;
    f.wall_side = f.party_side = 2;
    f.candidate_slot = f.expected_slot = 1;
    // A reference into f.runtime, so what is set through it is already in place when the runtime
    // receipt is built further down.
    Tk1V1MirrorClickFacts &c = f.runtime.click;
    c.command = 80;
    c.hand_empty = 1;
    c.square_ready = c.sensor_ready = 1;
    c.sensor_type = 127;
    c.sensor_data = kPortrait;
    c.wall_side = c.party_side = 2;
    c.party_slot = 1;
    f.runtime.runtime_ready = 1;
    f.runtime.candidate_flag = 1;
    f.runtime.panel_ready = 1;
    f.runtime.mirror_copied = 1;
    f.runtime.atlas_ready = 1;
    f.panel.kind = TK1_HOC_PANEL_OPENED;
    // Built from f.runtime, so it must come after all the runtime fields are set. It is a result
    // and not a live view: a test that changes f.runtime later leaves this receipt as it was. The
    // 80 is the same command as in the click.
    f.panel.runtime = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&f.runtime, 80);
    f.panel.portrait_ordinal = kPortrait;
    f.panel.panel_ready = f.panel.portrait_ready = 1;
    return f;
}

TEST(HocCandidateClick, OnlyInsideTheMirrorsBox) {
    struct Case {
        int32_t x, y, admitted;
    };
    // The box is 32 by 29 pixels with its corner at 96, 35, so the last admitted point is 96 + 31
    // = 127, 35 + 28 = 63. The refused points lie one pixel outside on each of the four sides,
    // with the other coordinate kept inside.
    for (const Case &c : {Case{96, 35, 1}, Case{127, 63, 1}, Case{95, 40, 0}, Case{128, 40, 0}, Case{100, 34, 0},
                          Case{100, 64, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Tk1V1HocClickPresentationFacts f = good_click();
        f.x = c.x;
        f.y = c.y;
        Tk1V1HocClickPresentationReceipt r{};
        // The result is 1 for a refused click as well; it only tells that a receipt was written.
        // The decision is in admitted, which valid follows here.
        ASSERT_EQ(TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&f, &r), 1);
        EXPECT_EQ(r.admitted, c.admitted);
        EXPECT_EQ(r.valid, c.admitted);
        if (c.admitted) {
            EXPECT_EQ(r.portrait_ordinal, kPortrait);
            // The slot is stored with one added, so slot 1 reads 2 and an empty receipt's 0 can't
            // be taken for slot 0.
            EXPECT_EQ(r.candidate_slot_plus_one, 2);
        }
        // Checked outside the condition, so a refused receipt has to carry a provenance text as
        // well.
        EXPECT_NE(r.provenance, nullptr);
    }
}

TEST(HocCandidateClick, EveryFactMustAgree) {
    // A spoiler without captures converts to a plain function pointer, so the table needs no
    // heavier wrapper.
    struct Case {
        const char *name;
        void (*spoil)(Tk1V1HocClickPresentationFacts &);
    };
    // Where two facts must agree, some rows change both so that another rule decides: portrait 24
    // matches its sensor and fails on the range alone, and the two slots of -1 match each other
    // and fail for being negative.
    const Case cases[] = {
        {"outside the view", [](Tk1V1HocClickPresentationFacts &f) { f.inside_view = 0; }},
        {"not a mirror", [](Tk1V1HocClickPresentationFacts &f) { f.sensor_type = 126; }},
        {"another portrait", [](Tk1V1HocClickPresentationFacts &f) { f.portrait_ordinal = 12; }},
        {"portrait beyond 23",
         [](Tk1V1HocClickPresentationFacts &f) { f.sensor_data = f.portrait_ordinal = 24; }},
        {"other side", [](Tk1V1HocClickPresentationFacts &f) { f.wall_side = 1; }},
        {"no slot", [](Tk1V1HocClickPresentationFacts &f) { f.candidate_slot = f.expected_slot = -1; }},
        {"unexpected slot", [](Tk1V1HocClickPresentationFacts &f) { f.expected_slot = 2; }},
        {"a candidate open", [](Tk1V1HocClickPresentationFacts &f) { f.runtime.candidate_open = 1; }},
        {"panel not ready", [](Tk1V1HocClickPresentationFacts &f) { f.panel.panel_ready = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for each row, so one spoiled fact never carries over to the next.
        Tk1V1HocClickPresentationFacts f = good_click();
        c.spoil(f);
        Tk1V1HocClickPresentationReceipt r{};
        ASSERT_EQ(TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&f, &r), 1);
        EXPECT_EQ(r.admitted, 0);
    }
    Tk1V1HocClickPresentationReceipt r{};
    EXPECT_EQ(TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(nullptr, &r), 0);
    const Tk1V1HocClickPresentationFacts f = good_click();
    EXPECT_EQ(TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&f, nullptr), 0);
}

TEST(HocCandidateClick, AdmissionFromTheRenderDecision) {
    const Tk1V1HocClickPresentationFacts click = good_click();
    Tk1V1HocClickPresentationReceipt presentation{};
    // The admission takes this receipt as input, so it has to be admitted first; otherwise the
    // refusals below could come from it and not from the materials.
    ASSERT_EQ(TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&click, &presentation), 1);
    ASSERT_EQ(presentation.admitted, 1);
    Tk1V1ChampionMirrorRuntimeDecision d{};
    d.valid = 1;
    d.sensor.valid = d.sensor.is_mirror = 1;
    d.sensor.portrait_number = kPortrait;
    d.render.valid = 1;
    d.material.ready = 1;
    d.material.host_draws = 1;
    // The decision's own idea of the portrait: graphic, source corner 160, 29 for portrait 13, and
    // target corner 96, 35, which is also the corner of the click box.
    d.material.portrait_graphic = TK1_HOC_PORTRAIT_GRAPHIC;
    d.material.source_x = 5 * 32;
    d.material.source_y = 29;
    d.material.dest_x = 96;
    d.material.dest_y = 35;
    // The same portrait as the host would draw it, 32 by 29 pixels from 160, 29 to 96, 35. It
    // repeats the decision's numbers because the two are compared.
    Tk1V1HocMaterial portrait{1, TK1_HOC_PORTRAIT_GRAPHIC, 32, 29, 5 * 32, 29, 96, 35};
    Tk1V1HocMaterial panel{1, TK1_HOC_PANEL_GRAPHIC, 144, 73, 0, 0, 80, 52};
    Tk1V1HocClickAdmissionReceipt r{};
    ASSERT_EQ(TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(&d, &presentation, &portrait,
                                                                                    &panel, &r),
              1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.portrait_ordinal, kPortrait);
    // The slot is given here without the added one, unlike in the click receipt, where the same
    // slot reads 2.
    EXPECT_EQ(r.candidate_slot, 1);

    Tk1V1HocMaterial moved = portrait;
    // One pixel to the right of the decision's target is enough for a refusal.
    moved.dest_x = 97;
    ASSERT_EQ(TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(&d, &presentation, &moved, &panel,
                                                                                    &r),
              1);
    EXPECT_EQ(r.admitted, 0);
    Tk1V1HocMaterial other_panel = panel;
    other_panel.graphic = 41;
    ASSERT_EQ(TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(&d, &presentation, &portrait,
                                                                                    &other_panel, &r),
              1);
    EXPECT_EQ(r.admitted, 0);
    // Changes the decision itself, so it stands after the rows that need a good one. The portrait
    // and panel passed along are the good ones again.
    d.material.ready = 0;
    ASSERT_EQ(TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(&d, &presentation, &portrait,
                                                                                    &panel, &r),
              1);
    EXPECT_EQ(r.admitted, 0);
    // A null decision is a failed call, unlike the refusals above, which return 1 with admitted at
    // 0.
    EXPECT_EQ(TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(nullptr, &presentation, &portrait,
                                                                                    &panel, &r),
              0);
}

TEST(HocCandidateSelection, TheCandidateIsTheLastMember) {
    Tk1V1HocSelectionFacts f{};
    f.state_complete = 1;
    f.portrait_ordinal = f.state_portrait_ordinal = kPortrait;
    // The new member is the last one: with two in the party its ordinal is 2 and its slot, counted
    // from zero, is 1.
    f.party_count_after = f.candidate_ordinal = 2;
    f.slot = 1;
    Tk1V1HocSelectionReceipt r{};
    ASSERT_EQ(TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.candidate_ordinal_again, 2);
    EXPECT_EQ(r.mirror_sensor_enabled, 1);
    EXPECT_EQ(r.panel_drawn, 1);
    // An unfinished rename blocks the selection although all the other facts still agree.
    f.rename_busy = 1;
    ASSERT_EQ(TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    // Put back before the next case, so that the wrong slot is the only reason left.
    f.rename_busy = 0;
    f.slot = 0;  // the ordinal is not slot + 1
    ASSERT_EQ(TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
}

// The panel's packed state: the candidate (ordinal 2) is the last of a
// party of two.
constexpr uint32_t kPacked = (2u << 16) | 2u;

// Facts that agree in every pair: what the caller claims and what the state holds for ordinal,
// party count, portrait, tick and generation. A test changes one side of a pair to get a stale
// confirmation.
Tk1V1HocConfirmationFacts confirmation(int32_t command, int32_t rename_done) {
    Tk1V1HocConfirmationFacts f{};
    f.state_complete = 1;
    f.candidate_ordinal = f.state_candidate_ordinal = 2;
    f.party_count = f.state_party_count = 2;
    f.portrait_ordinal = f.state_portrait_ordinal = kPortrait;
    f.tick = f.state_tick = 500;
    f.generation = f.state_generation = 3;
    f.command = command;
    // Both halves of the packed word are 2, matching the ordinal and the party count above. A test
    // that changed those would have to change this word too.
    f.packed = kPacked;
    f.rename_done = rename_done;
    return f;
}

TEST(HocCandidateConfirmation, ReincarnationWaitsForTheRename) {
    struct Case {
        int32_t command, rename_done;
        int32_t admitted, pending, resurrect, reincarnate, cancel, count_after;
    };
    // Commands 160, 161 and 162 resurrect, reincarnate and cancel; 163 is outside them.
    // Reincarnation without a finished rename is not a plain refusal: it is not admitted but
    // marked pending. A cancel takes the candidate out, so the party goes from 2 to 1, while a
    // kept champion leaves it at 2.
    const Case cases[] = {
        {160, 0, 1, 0, 1, 0, 0, 2},
        {161, 0, 0, 1, 0, 0, 0, 0},
        {161, 1, 1, 0, 0, 1, 0, 2},
        {162, 0, 1, 0, 0, 0, 1, 1},
        {163, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.rename_done));
        const Tk1V1HocConfirmationFacts f = confirmation(c.command, c.rename_done);
        Tk1V1HocCandidateConfirmationReceipt r{};
        ASSERT_EQ(TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(&f, &r), 1);
        EXPECT_EQ(r.admitted, c.admitted);
        EXPECT_EQ(r.rename_pending, c.pending);
        EXPECT_EQ(r.resurrect, c.resurrect);
        EXPECT_EQ(r.reincarnate, c.reincarnate);
        EXPECT_EQ(r.cancel, c.cancel);
        EXPECT_EQ(r.party_count_after, c.count_after);
        // Tick and generation are compared only for admitted receipts, so nothing is promised here
        // about them in a refused or pending one.
        if (c.admitted) {
            EXPECT_EQ(r.tick, 500u);
            EXPECT_EQ(r.generation, 3u);
        }
    }
    Tk1V1HocConfirmationFacts stale = confirmation(160, 1);
    // The rename is done and the command is plain resurrection, so the state's tick of 501 against
    // 500 is the only thing that can refuse it.
    stale.state_tick = 501;
    Tk1V1HocCandidateConfirmationReceipt r{};
    ASSERT_EQ(TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(&stale, &r), 1);
    EXPECT_EQ(r.admitted, 0);
}

TEST(HocCandidateConfirmation, TheListAfterwardsMustAgree) {
    const Tk1V1HocConfirmationFacts kept_facts = confirmation(160, 1);
    const Tk1V1HocConfirmationFacts cancel_facts = confirmation(162, 0);
    Tk1V1HocCandidateConfirmationReceipt kept{}, cancelled{};
    // Both confirmations must be built before the table, which keeps pointers to them and not
    // copies.
    ASSERT_EQ(TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(&kept_facts, &kept), 1);
    ASSERT_EQ(TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(&cancel_facts, &cancelled), 1);
    struct Case {
        const Tk1V1HocCandidateConfirmationReceipt *confirmation;
        int32_t list_retired, kept_marked, cancel_marked, admitted;
    };
    // Three sensors were retired before. After a kept champion the list must show 3 + 1 = 4 and
    // the kept mark; after a cancel it must still show 3 and the cancel mark.
    const Case cases[] = {
        {&kept, 4, 1, 0, 1},       // a kept champion retires one more sensor
        {&kept, 3, 1, 0, 0},
        {&kept, 4, 0, 0, 0},
        {&cancelled, 3, 0, 1, 1},  // a cancel retires none
        {&cancelled, 4, 0, 1, 0},
    };
    for (const Case &c : cases) {
        Tk1V1HocApplyBridgeFacts f{};
        f.confirmation = c.confirmation;
        f.portrait_ordinal = kPortrait;
        f.candidate_ordinal = f.party_count = 2;
        f.count = 1;
        f.list_count = 2;
        f.retired = 3;
        f.list_retired = c.list_retired;
        f.kept_marked = c.kept_marked;
        f.cancel_marked = c.cancel_marked;
        Tk1V1HocApplyBridgeReceipt r{};
        ASSERT_EQ(TK1_V1_HocCandidateConfirmationApplyBridge_BuildReceiptPc34(&f, &r), 1);
        // Two rows share the same retired count, so the message adds whether the row used the kept
        // confirmation.
        EXPECT_EQ(r.admitted, c.admitted) << c.list_retired << " " << (c.confirmation == &kept);
    }
}

// The live flags belong to the command: a cancel needs the mirror, portrait, panel and sensor
// still there, while a kept champion needs its sensor retired and leaves the live flags at 0.
Tk1V1HocApplyFacts apply(int32_t command) {
    Tk1V1HocApplyFacts f{};
    f.state_complete = 1;
    f.portrait_ordinal = f.state_portrait_ordinal = kPortrait;
    f.candidate_ordinal = f.party_count = 2;
    f.catalogue_index = 13;
    f.catalogue_count = 24;
    f.command = command;
    if (command == TK1_HOC_COMMAND_CANCEL) {
        f.mirror_live = f.portrait_live = f.panel_live = f.sensor_live = 1;
    } else {
        f.sensor_retired = 1;
    }
    return f;
}

TEST(HocCandidateApply, RefusalsNameTheirRule) {
    Tk1V1HocApplyReceipt r{};
    for (int32_t command : {160, 161, 162}) {
        SCOPED_TRACE(command);
        const Tk1V1HocApplyFacts f = apply(command);
        ASSERT_EQ(TK1_V1_HocCandidateApply_BuildReceiptPc34(&f, &r), 1);
        EXPECT_EQ(r.admitted, 1);
        // Exactly one of the two outcomes is reported for each command: the sensor retired for 160
        // and 161, the portrait restored for 162.
        EXPECT_EQ(r.sensor_retired, command != 162 ? 1 : 0);
        EXPECT_EQ(r.portrait_restored, command == 162 ? 1 : 0);
    }
    // A cancel whose portrait is gone.
    Tk1V1HocApplyFacts gone = apply(162);
    gone.portrait_live = 0;
    ASSERT_EQ(TK1_V1_HocCandidateApply_BuildReceiptPc34(&gone, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_EQ(r.valid, 0);
    // The refusal's text is the only thing that tells which rule failed, so it is compared
    // exactly.
    EXPECT_STREQ(r.provenance, kTk1HocApplyCancelNeedsLivePortraitRefusal);
    // A kept champion whose mirror still shows its portrait.
    Tk1V1HocApplyFacts live = apply(160);
    // The sensor is still marked retired here. A live portrait beside it contradicts that, and the
    // refusal comes under the rule for kept champions.
    live.portrait_live = 1;
    ASSERT_EQ(TK1_V1_HocCandidateApply_BuildReceiptPc34(&live, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_STREQ(r.provenance, kTk1HocApplyKeepNeedsRetiredSensorRefusal);
    // Outside the catalogue: refused without a rule's text.
    Tk1V1HocApplyFacts outside = apply(160);
    // With 24 entries the last index is 23, so 24 is the first one outside. The receipt then
    // carries the general evidence text instead of a rule.
    outside.catalogue_index = 24;
    ASSERT_EQ(TK1_V1_HocCandidateApply_BuildReceiptPc34(&outside, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_STREQ(r.provenance, TK1_V1_HocCandidateApply_SourceEvidencePc34());
}

TEST(HocCandidatePanel, ACancelNeedsTheLiveMirror) {
    Tk1V1CandidateRuntimeFacts rt{};
    rt.packed = kPacked;
    rt.panel_open = 1;
    rt.mirror_portrait_live = 1;
    Tk1V1HocCandidatePanelFacts f{};
    f.kind = TK1_HOC_PANEL_APPLIED;
    // The runtime receipt is built for command 162 after its facts are complete, and the same
    // command is set again on the panel facts below.
    f.runtime = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 162);
    f.portrait_ordinal = kPortrait;
    f.command = 162;
    f.mirror_sensor_live = f.mirror_portrait_live = 1;
    Tk1V1HocCandidatePanelReceipt r{};
    ASSERT_EQ(TK1_V1_HocCandidatePanel_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.portrait_restored, 1);
    EXPECT_EQ(r.panel_closed, 1);
    // Only the panel's own flag for the sensor is cleared. The runtime receipt inside stays as
    // built, so the refusal comes from the panel's check of the mirror.
    f.mirror_sensor_live = 0;
    ASSERT_EQ(TK1_V1_HocCandidatePanel_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_STREQ(r.provenance, kTk1HocCancelNeedsLiveMirrorRefusal);
}

TEST(HocCandidatePresentation, KeptAndCancelledChampions) {
    struct Case {
        int32_t command, retired_after, portrait_drawn, admitted;
    };
    // With three sensors retired before, a kept champion needs 4 afterwards and no portrait drawn;
    // a cancel needs 3 and the portrait drawn again. Each refused row differs from an accepted
    // pattern in one of the two.
    for (const Case &c : {Case{160, 4, 0, 1}, Case{161, 4, 1, 0}, Case{160, 3, 0, 0}, Case{162, 3, 1, 1},
                          Case{162, 3, 0, 0}}) {
        Tk1V1HocPresentationFacts f{};
        f.command = c.command;
        f.portrait_ordinal = f.state_portrait_ordinal = kPortrait;
        f.party_count = f.state_party_count = 2;
        f.retired_before = 3;
        f.retired_after = c.retired_after;
        f.portrait_drawn = c.portrait_drawn;
        Tk1V1HocPresentationReceipt r{};
        ASSERT_EQ(TK1_V1_HocCandidatePresentation_BuildReceiptPc34(&f, &r), 1);
        EXPECT_EQ(r.admitted, c.admitted) << c.command << " " << c.retired_after << " " << c.portrait_drawn;
    }
}

TEST(HocCandidateFrame, TheBridgeAndTheHostRenderMustAgreeBitForBit) {
    // The bridge carries one hash for the panel and one for the portrait; the host render below
    // carries two of each, and both copies have to equal the bridge's.
    Tk1V1HocFrameBridgeReceipt bridge{1, 40, {7, 8, 9}, 0xCAFE0001u, 0xBEEF0002u};
    Tk1V1HocHostRenderReceipt render{};
    render.complete = 1;
    render.tick = 40;
    render.identity[0] = 7;
    render.identity[1] = 8;
    render.identity[2] = 9;
    render.panel_graphic = TK1_HOC_PANEL_GRAPHIC;
    render.portrait_graphic = TK1_HOC_PORTRAIT_GRAPHIC;
    render.kind_words[0] = 2;
    render.kind_words[1] = 3;
    render.panel_hash[0] = render.panel_hash[1] = 0xCAFE0001u;
    render.portrait_hash[0] = render.portrait_hash[1] = 0xBEEF0002u;
    Tk1V1HocRuntimeFrameAdmission r{};
    // The third argument is the tick that both sides must match, so a bridge and a render that
    // agree with each other on an older tick would not be enough.
    ASSERT_EQ(TK1_V1_HocCandidateRuntimeFrameAdmission_BuildReceiptPc34(&bridge, &render, 40, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.panel_hash, 0xCAFE0001u);

    struct Case {
        const char *name;
        void (*spoil)(Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &);
    };
    const Case cases[] = {
        {"panel hash one bit off", [](Tk1V1HocFrameBridgeReceipt &b, Tk1V1HocHostRenderReceipt &) { b.panel_hash ^= 1; }},
        {"second panel hash off", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.panel_hash[1] ^= 0x80000000u; }},
        {"portrait hash off", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.portrait_hash[0] ^= 4; }},
        {"identity", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.identity[2] = 10; }},
        {"tick", [](Tk1V1HocFrameBridgeReceipt &b, Tk1V1HocHostRenderReceipt &) { b.tick = 41; }},
        {"graphic", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.portrait_graphic = 27; }},
        {"kind words", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.kind_words[1] = 2; }},
        {"incomplete", [](Tk1V1HocFrameBridgeReceipt &, Tk1V1HocHostRenderReceipt &h) { h.complete = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The spoiler works on copies, so the next row starts again from the agreeing pair.
        Tk1V1HocFrameBridgeReceipt b = bridge;
        Tk1V1HocHostRenderReceipt h = render;
        c.spoil(b, h);
        ASSERT_EQ(TK1_V1_HocCandidateRuntimeFrameAdmission_BuildReceiptPc34(&b, &h, 40, &r), 1);
        EXPECT_EQ(r.admitted, 0);
        // The receipt still held the panel hash of the row admitted above, so zero shows that a
        // refusal clears it and no old hash can be read as current.
        EXPECT_EQ(r.panel_hash, 0u);
    }
}

TEST(HocCandidateFrame, LiveOrFinalCaptureOfTheCurrentLifecycle) {
    // These two only lend their addresses. Both hold 0, yet the second is refused below, so a
    // lifecycle is told by its address and not by its contents.
    int lifecycle = 0, other = 0;
    Tk1V1HocLiveCaptureFacts f{};
    f.lifecycle = f.current_lifecycle = &lifecycle;
    // Size and fingerprint of the two source graphics; the portrait entry is the whole 256 by 87
    // sheet and not one picture of it.
    f.panel = {TK1_HOC_PANEL_GRAPHIC, 144, 73, 0x1234};
    f.portrait = {TK1_HOC_PORTRAIT_GRAPHIC, 256, 87, 0x5678};
    f.panel_drawn = f.portrait_drawn = f.sensor_enabled = 1;
    Tk1V1HocLiveFinalCapture r{};
    ASSERT_EQ(TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.live, 1);
    EXPECT_EQ(r.final_state, 0);
    // With the panel gone the capture is no longer live, and nothing yet marks it as final, so it
    // falls between the two and is refused.
    f.panel_drawn = 0;
    ASSERT_EQ(TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    // A retired sensor together with the restored portrait makes the same facts a final capture,
    // although the panel is still not drawn.
    f.sensor_retired = f.portrait_restored = 1;
    ASSERT_EQ(TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.final_state, 1);
    f.current_lifecycle = &other;
    ASSERT_EQ(TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
    // The right lifecycle is put back before the hash is cleared, so the missing portrait
    // fingerprint is what refuses the last case.
    f.current_lifecycle = &lifecycle;
    f.portrait.hash = 0;
    ASSERT_EQ(TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 0);
}

// The smallest frame the tests use with real materials. Materials not marked present are left out
// of both the checks and the hash, so later tests can add them one by one.
Tk1V1HocPresentedFrameFacts presented_mirror_and_palette() {
    Tk1V1HocPresentedFrameFacts f{};
    f.serial = 5;
    f.mirror.present = 1;
    f.mirror.ornament_graphic = TK1_HOC_MIRROR_GRAPHIC;
    f.mirror.portrait_graphic = TK1_HOC_PORTRAIT_GRAPHIC;
    for (int32_t &s : f.mirror.sizes) s = 32;
    f.mirror.transparent[0] = f.mirror.transparent[1] = 10;
    f.mirror.hash[0] = 0x11;
    f.mirror.hash[1] = 0x22;
    f.palette.present = 1;
    f.palette.entries = 16;
    f.palette.hash = 0x33;
    return f;
}

TEST(HocPresentedFrame, MaterialsAndTheirCombinedHash) {
    Tk1V1HocPresentedFrameConsumer r{};
    Tk1V1HocPresentedFrameFacts none{};
    none.serial = 5;
    // A frame with a serial and no materials gives a valid receipt, but there is nothing to admit
    // and the hash stays 0.
    ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&none, &r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.admitted, 0);
    EXPECT_EQ(r.hash, 0u);

    const Tk1V1HocPresentedFrameFacts f = presented_mirror_and_palette();
    ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&f, &r), 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.mirror, 1);
    EXPECT_EQ(r.palette, 1);
    EXPECT_EQ(r.inscription, 0);
    // The hash starts from the usual FNV-1a value, folds serial 5, then the mirror's two hashes
    // and the palette's. Absent materials add no word at all, not even a zero.
    uint32_t h = gk_fnv1a32_word(2166136261u, 5u);
    for (uint32_t w : {0x11u, 0x22u, 0x33u}) h = gk_fnv1a32_word(h, w);
    EXPECT_EQ(r.hash, h);

    struct Case {
        const char *name;
        void (*spoil)(Tk1V1HocPresentedFrameFacts &);
    };
    // One bad material refuses the whole frame, even if the others are good. Marking a material
    // present turns its checks on: the floor list fails with its count of 0. The refused draw
    // order begins 1, 2, while those accepted further down begin 40, 40 or 41, 40 or 40, 39.
    const Case cases[] = {
        {"mirror transparent colour", [](Tk1V1HocPresentedFrameFacts &g) { g.mirror.transparent[1] = 0; }},
        {"mirror size", [](Tk1V1HocPresentedFrameFacts &g) { g.mirror.sizes[2] = 0; }},
        {"palette of 15", [](Tk1V1HocPresentedFrameFacts &g) { g.palette.entries = 15; }},
        {"draw order", [](Tk1V1HocPresentedFrameFacts &g) {
             g.draw_order.present = 1;
             g.draw_order.words[0] = 1;
             g.draw_order.words[1] = 2;
         }},
        {"an empty floor list", [](Tk1V1HocPresentedFrameFacts &g) { g.floor_objects.present = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1HocPresentedFrameFacts g = f;
        c.spoil(g);
        ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&g, &r), 1);
        EXPECT_EQ(r.admitted, 0);
        EXPECT_EQ(r.hash, 0u);
    }
    Tk1V1HocPresentedFrameFacts unpresented = f;
    // Serial 0 means the frame was never presented. It makes the receipt invalid, a stronger
    // answer than the empty frame above, which was valid but not admitted.
    unpresented.serial = 0;
    ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&unpresented, &r), 1);
    EXPECT_EQ(r.valid, 0);
}

// Every material of a full hall frame, each word distinct.
Tk1V1HocPresentedFrameFacts presented_full_frame() {
    // Starts from the mirror and palette so that their words are the same in both tests, and adds
    // the four other materials.
    Tk1V1HocPresentedFrameFacts f = presented_mirror_and_palette();
    f.inscription.present = 1;
    f.inscription.material = TK1_HOC_INSCRIPTION_MATERIAL;
    for (int i = 0; i < 7; ++i) f.inscription.sizes[i] = 1 + i;
    // The four hashes run from 0x40 to 0x43, so swapping two of them would change the combined
    // hash.
    for (int i = 0; i < 4; ++i) f.inscription.hash[i] = 0x40u + (uint32_t)i;
    f.floor_objects.present = 1;
    f.floor_objects.count = 2;
    f.floor_objects.transparent = 10;
    // Position 0 is a real position and does not count as missing, unlike a count of 0.
    f.floor_objects.position = 0;
    for (int32_t &v : f.floor_objects.sizes) v = 8;
    f.floor_objects.hash = 0x50;
    f.lanes.present = 1;
    f.lanes.counts[0] = 2;
    f.lanes.counts[1] = 1;
    f.lanes.hash = 0x60;
    f.draw_order.present = 1;
    f.draw_order.words[0] = 40;
    f.draw_order.words[1] = 40;
    f.draw_order.words[2] = 0x70;
    return f;
}

// The combined hash folds the serial, then the materials in their fixed
// order (mirror, inscription, floor objects, lanes with their counts,
// palette, draw order); a change of any one word of it changes the hash.
TEST(HocPresentedFrame, EveryMaterialWordFeedsTheCombinedHash) {
    const Tk1V1HocPresentedFrameFacts f = presented_full_frame();
    Tk1V1HocPresentedFrameConsumer r{};
    ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&f, &r), 1);
    ASSERT_EQ(r.admitted, 1);
    // Each flag is 0 or 1, so a sum of 6 means that all six materials were taken.
    EXPECT_EQ(r.mirror + r.inscription + r.floor_objects + r.lanes + r.palette + r.draw_order, 6);
    uint32_t h = gk_fnv1a32_word(2166136261u, 5u);
    // Fourteen words follow the serial. The lanes give their hash before their two counts, and the
    // palette comes after them although it was set first; any other order gives another result.
    for (uint32_t w : {0x11u, 0x22u, 0x40u, 0x41u, 0x42u, 0x43u, 0x50u, 0x60u, 2u, 1u, 0x33u, 40u, 40u, 0x70u})
        h = gk_fnv1a32_word(h, w);
    EXPECT_EQ(r.hash, h);
    // Kept apart because the receipt is written again by every call below.
    const uint32_t whole = r.hash;

    struct Case {
        const char *name;
        void (*change)(Tk1V1HocPresentedFrameFacts &);
    };
    // Each change leaves its material acceptable, for example a first lane count of 3 for 2.
    // Dropping the inscription takes out four words and dropping the floor objects one, which has
    // to move the hash too.
    const Case cases[] = {
        {"serial", [](Tk1V1HocPresentedFrameFacts &g) { g.serial = 6; }},
        {"mirror picture", [](Tk1V1HocPresentedFrameFacts &g) { g.mirror.hash[0] ^= 1; }},
        {"mirror portrait", [](Tk1V1HocPresentedFrameFacts &g) { g.mirror.hash[1] ^= 0x80000000u; }},
        {"inscription words", [](Tk1V1HocPresentedFrameFacts &g) { g.inscription.hash[0] ^= 1; }},
        {"inscription captured glyphs", [](Tk1V1HocPresentedFrameFacts &g) { g.inscription.hash[3] ^= 1; }},
        {"floor objects", [](Tk1V1HocPresentedFrameFacts &g) { g.floor_objects.hash ^= 1; }},
        {"lanes", [](Tk1V1HocPresentedFrameFacts &g) { g.lanes.hash ^= 1; }},
        {"lanes' first count", [](Tk1V1HocPresentedFrameFacts &g) { g.lanes.counts[0] = 3; }},
        {"lanes' second count", [](Tk1V1HocPresentedFrameFacts &g) { g.lanes.counts[1] = 2; }},
        {"palette", [](Tk1V1HocPresentedFrameFacts &g) { g.palette.hash ^= 1; }},
        {"draw order steps", [](Tk1V1HocPresentedFrameFacts &g) { g.draw_order.words[0] = 41; }},
        {"draw order census", [](Tk1V1HocPresentedFrameFacts &g) { g.draw_order.words[1] = 39; }},
        {"draw order hash", [](Tk1V1HocPresentedFrameFacts &g) { g.draw_order.words[2] ^= 1; }},
        {"no inscription", [](Tk1V1HocPresentedFrameFacts &g) { g.inscription.present = 0; }},
        {"no floor objects", [](Tk1V1HocPresentedFrameFacts &g) { g.floor_objects.present = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1HocPresentedFrameFacts g = f;
        c.change(g);
        ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&g, &r), 1);
        // This has to be checked along with the hash: a refused frame has hash 0, which would
        // differ from the whole one and let the row pass for the wrong reason.
        EXPECT_EQ(r.admitted, 1);
        EXPECT_NE(r.hash, whole);
    }
    // Words that are checked but not folded leave the hash as it was.
    Tk1V1HocPresentedFrameFacts g = f;
    // The new values still pass the checks. Two materials that differ only in such words can't be
    // told apart by the combined hash, so the hash must not be taken as proof of their count or
    // sizes.
    g.floor_objects.count = 3;
    g.inscription.sizes[6] = 288;
    ASSERT_EQ(tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(&g, &r), 1);
    EXPECT_EQ(r.hash, whole);
}

}  // namespace
