// Rebirth and reincarnation arithmetic, the letter-coded mirror values, the
// candidate panel's routing and receipts, and the rename gate.
#include "tk1/startup/tk1_resurrection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The new maximum is maximum - maximum / 64 - 1 in whole numbers, raised to 25 if it is lower;
// current health is half of that, rounded down. For 999: 999 / 64 = 15, so 999 - 15 - 1 = 983, and
// half is 491.
TEST(RebirthHealth, LosesASixtyFourthAndAPointButNeverGoesBelow25) {
    struct Case {
        // Signed, so that the table can include a maximum below zero, which also ends at 25.
        int16_t maximum;
        uint16_t new_maximum, new_current;
    };
    const Case cases[] = {
        {100, 98, 49}, {20, 25, 12}, {25, 25, 12}, {26, 25, 12}, {27, 26, 13},
        {999, 983, 491}, {0, 25, 12}, {-40, 25, 12},
    };
    for (const Case &c : cases) {
        // Both results share one 32-bit word: the new maximum in the low 16 bits, the new current
        // health in the high 16 bits.
        const uint32_t r = F0863_RESURRECTION_ComputeRebirthHealth_Compat(c.maximum);
        EXPECT_EQ(r & 0xFFFF, c.new_maximum) << c.maximum;
        EXPECT_EQ(r >> 16, c.new_current) << c.maximum;
    }
}

// Each of the six values is halved and loses its remainder. Each of the twelve bytes then adds one
// point to the entry numbered byte mod 7, so the seven entries always add up to 12.
TEST(Reincarnation, HalvesDownwardsAndSpreadsTwelvePoints) {
    const uint16_t values[6] = {7, 0, 1, 65535, 100, 3};
    uint8_t sixes[12];
    // Twelve equal bytes put all twelve points in entry 6, which shows that one entry has no lower
    // cap.
    std::memset(sixes, 6, sizeof sixes);
    Tk1V1ReincarnationResult r = F0864_RESURRECTION_ComputeReincarnation_Compat(values, sixes);
    const uint16_t halves[6] = {3, 0, 0, 32767, 50, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.halves[i], halves[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.points[i], 0) << i;
    EXPECT_EQ(r.points[6], 12);
    // Bytes 0, 7 and 14 all fall on entry 0 and give it 3 points; 6 and 13 both fall on entry 6.
    // The bytes above 6 show that the remainder is used and nothing is thrown away.
    const uint8_t spread[12] = {0, 7, 14, 1, 8, 2, 255, 3, 4, 5, 6, 13};
    r = F0864_RESURRECTION_ComputeReincarnation_Compat(values, spread);
    const uint8_t want[7] = {3, 2, 1, 2, 1, 1, 2};  // 255 mod 7 = 3
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.points[i], want[i]) << i;
}

// A stands for 0 and P for 15, with the most significant letter first, so "BA" is 1 * 16 + 0 = 16.
// One to four letters fit in 16 bits; a count of 0 or 5 is refused.
TEST(MirrorLetters, DecodeNibblesAThroughP) {
    struct Case {
        const char *letters;
        int count;
        int ok;
        int value;
    };
    // Q and @ are the characters just after P and just before A, so they test both ends of the
    // range. Lower case is refused and not converted.
    const Case cases[] = {
        {"AP", 2, 1, 15}, {"BA", 2, 1, 16}, {"P", 1, 1, 15}, {"PPPP", 4, 1, 65535}, {"Q", 1, 0, 0},
        {"AAAAA", 5, 0, 0}, {"AA", 0, 0, 0}, {"Ab", 2, 0, 0}, {"A@", 2, 0, 0},
    };
    for (const Case &c : cases) {
        const Tk1V1DecodedValue d = F0869_RESURRECTION_DecodeChampionValue_Compat(c.letters, c.count);
        // A refusal also gives value 0, the same as a decoded "A", so callers must look at ok and
        // not at the value.
        EXPECT_EQ(d.ok, c.ok) << c.letters << " " << c.count;
        EXPECT_EQ(d.value, c.value) << c.letters;
        EXPECT_EQ(d.count, c.ok ? c.count : 0) << c.letters;
    }
}

TEST(MirrorLetters, MaterializerWritesEverythingOrNothing) {
    char name[8], title[20];
    uint16_t vitals[3];
    uint8_t stats[7];
    // Refills all outputs with marker bytes before each call. Without this the refusals would find
    // the results of the successful call and could not show that nothing was written.
    auto run = [&](const char *hp, const char *statistics, int count, int present, int name_len, size_t name_size) {
        std::memset(name, 'x', sizeof name);
        std::memset(title, 'x', sizeof title);
        std::memset(vitals, 0xEE, sizeof vitals);
        std::memset(stats, 0xEE, sizeof stats);
        return tk1_v1_resurrection_materialize_candidate_text_stats_pc34(
            "HALKRIS", name_len, "THE BOLD", 8, hp, "AAKA", "AABP", statistics, count, present, name, name_size,
            title, sizeof title, vitals, stats);
    };
    // Each vital takes four letters and each of the seven statistics two, hence 14 letters. "ABAA"
    // is 0x0100, and the pair "CD" is 2 * 16 + 3 = 35.
    ASSERT_EQ(run("ABAA", "BAPPAAAPCDEFGH", 14, 1, 7, sizeof name), 1);
    EXPECT_STREQ(name, "HALKRIS");
    EXPECT_STREQ(title, "THE BOLD");
    EXPECT_EQ(vitals[0], 0x0100);
    EXPECT_EQ(vitals[1], 0x00A0);
    EXPECT_EQ(vitals[2], 0x001F);
    const uint8_t want[7] = {16, 255, 0, 15, 2 * 16 + 3, 4 * 16 + 5, 6 * 16 + 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(stats[i], want[i]) << i;

    struct Refusal {
        const char *what, *hp, *statistics;
        int count, present, name_len;
        size_t name_size;
    };
    // Each row breaks one condition. The bad letter Q comes last, so it catches code that writes
    // values while it is still decoding. A buffer of 7 is too small for HALKRIS because the name
    // needs an eighth byte for its terminator.
    const Refusal refusals[] = {
        {"13 statistics letters", "ABAA", "BAPPAAAPCDEFG", 13, 1, 7, sizeof name},
        {"lower-case vital", "ABaA", "BAPPAAAPCDEFGH", 14, 1, 7, sizeof name},
        {"statistic letter Q", "ABAA", "BAPPAAAPCDEFGQ", 14, 1, 7, sizeof name},
        {"no candidate", "ABAA", "BAPPAAAPCDEFGH", 14, 0, 7, sizeof name},
        {"empty name", "ABAA", "BAPPAAAPCDEFGH", 14, 1, 0, sizeof name},
        {"name buffer too small", "ABAA", "BAPPAAAPCDEFGH", 14, 1, 7, 7},
    };
    for (const Refusal &r : refusals) {
        EXPECT_EQ(run(r.hp, r.statistics, r.count, r.present, r.name_len, r.name_size), 0) << r.what;
        EXPECT_EQ(name[0], 'x') << r.what;
        // Two marker bytes of 0xEE read back as one 16-bit 0xEEEE.
        EXPECT_EQ(vitals[0], 0xEEEE) << r.what;
        EXPECT_EQ(stats[0], 0xEE) << r.what;
    }
}

TEST(ViAltar, BonesTriggerTheRebirthOfTheirOwnChampionOnAFreeCell) {
    const Tk1V1BonesCreation b = F0860_RESURRECTION_ComputeBonesCreation_Compat(6, 42);
    EXPECT_EQ(b.thing_word, 0x0105);
    EXPECT_EQ(b.charges, 2);
    EXPECT_EQ(b.value, 42);
    // The trigger needs both flags and icon 147; the next two lines drop one condition each.
    EXPECT_EQ(F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(1, 1, 147), 1);
    EXPECT_EQ(F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(1, 0, 147), 0);
    EXPECT_EQ(F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(1, 1, 146), 0);

    Tk1V1ViAltarFacts f{};
    f.expected_champion = 2;
    f.requested_cell = 1;
    // One bit per cell, set when the cell is taken. Here 0 and 1 are taken, so the requested cell
    // 1 gives way to cell 2.
    f.cell_mask = 0b0011;
    f.maximum_health = 100;
    f.in_alcove = f.vi_altar = 1;
    f.object_icon = 147;
    f.bones_charge = 6;  // champion 2
    f.bones_champion = 2;
    Tk1V1ViAltarPlan p = F0868_RESURRECTION_RunViAltarFullCycle_Compat(&f);
    EXPECT_EQ(p.triggered, 1);
    EXPECT_EQ(p.event_type, 13);
    EXPECT_EQ(p.explosion_thing, 0xFFE4);
    EXPECT_EQ(p.champion_matches, 1);
    EXPECT_EQ(p.cell, 2);  // cell 1 is taken: the lowest free one
    // The same arithmetic as the rebirth health above: 100 - 1 - 1 = 98, and half is 49.
    EXPECT_EQ(p.new_maximum_health, 98);
    EXPECT_EQ(p.new_current_health, 49);
    EXPECT_EQ(p.redraw_mask, 0x9400);
    f.cell_mask = 0xF;
    // With all four bits set there is no free cell, and the plan keeps the requested one.
    EXPECT_EQ(F0868_RESURRECTION_RunViAltarFullCycle_Compat(&f).cell, 1);  // nowhere to go
    // The match follows the charge: bones_champion still says 2, yet the plan no longer matches.
    // It is still triggered, but health and redraw mask are 0, so a caller must read
    // champion_matches before applying it.
    f.bones_charge = 5;  // another champion's bones
    p = F0868_RESURRECTION_RunViAltarFullCycle_Compat(&f);
    EXPECT_EQ(p.triggered, 1);
    EXPECT_EQ(p.champion_matches, 0);
    EXPECT_EQ(p.redraw_mask, 0);
    EXPECT_EQ(p.new_maximum_health, 0);
}

TEST(StartReset, PlanWithAndWithoutALeader) {
    // The facts are filled by position, so a change in the order of the struct's fields would
    // change what this test feeds in. With leader -1, the 77 is not carried into leader_hand.
    Tk1V1StartResetFacts f{0, -1, 77, -1, 3, 9};
    Tk1V1StartResetPlan p = F0870_RESURRECTION_ResetDataToStartGamePlan_Compat(&f);
    EXPECT_EQ(p.leader, -1);
    EXPECT_EQ(p.no_leader, 1);
    EXPECT_EQ(p.leader_hand, -1);
    EXPECT_EQ(p.leader_cleared, 1);
    EXPECT_EQ(p.party_count, 4);
    EXPECT_EQ(p.attribute_clear_mask, 0xFF80);
    EXPECT_EQ(p.optional_a_set, 0);
    EXPECT_EQ(p.optional_b, 3);
    // With a leader, the hand value 77 is passed on and the plan names the same leader a second
    // time to restore it.
    f.leader = 1;
    p = F0870_RESURRECTION_ResetDataToStartGamePlan_Compat(&f);
    EXPECT_EQ(p.no_leader, 0);
    EXPECT_EQ(p.leader_hand, 77);
    EXPECT_EQ(p.leader_again, 1);
    EXPECT_EQ(p.restore_leader, 1);
    // A refusal outweighs the leader, who is still set to 1: the plan is invalid and reports -1.
    f.refusal = 1;
    p = F0870_RESURRECTION_ResetDataToStartGamePlan_Compat(&f);
    EXPECT_EQ(p.valid, 0);
    EXPECT_EQ(p.leader, -1);
}

// Gives a click that the router accepts, so each test can spoil one fact and know what caused the
// refusal. The two sides are equal because differing sides are refused.
Tk1V1MirrorClickFacts good_click(uint16_t slot) {
    Tk1V1MirrorClickFacts f{};
    f.command = 80;
    f.hand_empty = 1;
    f.square_ready = f.sensor_ready = 1;
    f.sensor_type = 127;
    f.sensor_data = 9;
    f.wall_side = f.party_side = 2;
    f.party_slot = slot;
    return f;
}

TEST(CandidatePanel, PortraitClickRoutingAndSelection) {
    const Tk1V1MirrorClickFacts first_slot = good_click(0);
    Tk1V1PortraitClickRoute r = F0866_RESURRECTION_RouteChampionPortraitClick_Compat(&first_slot);
    EXPECT_EQ(r.accepted, 1);
    // Ordinals count from 1 and slots from 0, so slot 0 gives 1, and slot 2 further down gives 3.
    EXPECT_EQ(r.candidate_ordinal, 1);
    EXPECT_EQ(r.first_champion, 1);
    EXPECT_EQ(r.sensor_data, 9);
    struct Spoil {
        const char *what;
        // Takes a reference, so the change is made to the loop's own copy of the click.
        void (*spoil)(Tk1V1MirrorClickFacts &);
    };
    const Spoil spoils[] = {
        {"command", [](Tk1V1MirrorClickFacts &f) { f.command = 81; }},
        {"full hand", [](Tk1V1MirrorClickFacts &f) { f.hand_empty = 0; }},
        {"refusal", [](Tk1V1MirrorClickFacts &f) { f.refusal = 1; }},
        {"sensor type", [](Tk1V1MirrorClickFacts &f) { f.sensor_type = 3; }},
        {"sides", [](Tk1V1MirrorClickFacts &f) { f.party_side = 0; }},
        {"slot 4", [](Tk1V1MirrorClickFacts &f) { f.party_slot = 4; }},
    };
    for (const Spoil &s : spoils) {
        // Uses slot 2, which is accepted when unspoiled, and a new copy for each row so that one
        // fault does not hide the next.
        Tk1V1MirrorClickFacts f = good_click(2);
        s.spoil(f);
        EXPECT_EQ(F0866_RESURRECTION_RouteChampionPortraitClick_Compat(&f).accepted, 0) << s.what;
    }
    const Tk1V1MirrorClickFacts f = good_click(2);
    // The same good click is refused below when the last flag becomes 1 or the one before it
    // becomes 0.
    Tk1V1CandidateSelection sel = F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(&f, 1, 1, 0);
    EXPECT_EQ(sel.valid, 1);
    EXPECT_EQ(sel.candidate_ordinal, 3);
    // The candidate already counts as a member: slot 2 makes a party of three.
    EXPECT_EQ(sel.party_count_after, 3);
    EXPECT_EQ(sel.first_champion, 0);
    EXPECT_EQ(F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(&f, 1, 1, 1).valid, 0);
    EXPECT_EQ(F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(&f, 1, 0, 0).valid, 0);

    // The type 127 entry is passed over and the first type 3 entry wins, although a second one
    // follows. The list is const, so the call reports the entry and leaves it unchanged.
    const Tk1V1MirrorSensorEntry sensors[3] = {{127, 4}, {3, 11}, {3, 12}};
    const Tk1V1FirstMirrorSensor first = F0867a_RESURRECTION_DisableFirstMirrorSensor_Compat(sensors, 3);
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.data, 11);
    // A count of 1 hides the type 3 entries, so nothing is found. The index is then -1, which must
    // not be used to reach into the list.
    const Tk1V1FirstMirrorSensor none = F0867a_RESURRECTION_DisableFirstMirrorSensor_Compat(sensors, 1);
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.index, -1);
}

TEST(CandidatePanel, CommandsNeedTheCandidateAsTheLastMember) {
    // The high 16 bits hold the party count, the low 16 bits the candidate's ordinal, counted from
    // 1. The candidate is the last member when the two are equal.
    const uint32_t third_of_three = (3u << 16) | 3u;
    const uint32_t second_of_three = (3u << 16) | 2u;
    EXPECT_EQ(F0865_RESURRECTION_IsCommandValid_Compat(161, 1), 1);
    EXPECT_EQ(F0865_RESURRECTION_IsCommandValid_Compat(161, 0), 0);
    EXPECT_EQ(F0865_RESURRECTION_IsCommandValid_Compat(163, 1), 0);

    // Candidate 2 of 3 is refused. Cancelling lowers the count by one, which removes the right
    // member when the candidate stands last.
    EXPECT_EQ(F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(second_of_three, 160).valid, 0);
    EXPECT_EQ(F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(0, 160).valid, 0);
    Tk1V1CandidateCommand c = F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(third_of_three, 162);
    EXPECT_EQ(c.cancel, 1);
    EXPECT_EQ(c.champion_kept, 0);
    // The index counts from 0, so ordinal 3 becomes 2.
    EXPECT_EQ(c.candidate_index, 2);
    EXPECT_EQ(c.party_count_after, 2);
    c = F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(third_of_three, 161);
    EXPECT_EQ(c.reincarnate, 1);
    EXPECT_EQ(c.champion_kept, 1);
    EXPECT_EQ(c.party_count_after, 3);

    // Reincarnation is held back until the last argument says that the rename is done. Until then
    // valid is 0 and waiting_for_rename is 1, which sets a pending command apart from a refused
    // one.
    Tk1V1CandidateFinalize f = F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(third_of_three, 161, 0);
    EXPECT_EQ(f.valid, 0);
    EXPECT_EQ(f.waiting_for_rename, 1);
    EXPECT_EQ(f.candidate_index, 2);
    EXPECT_EQ(f.waiting_party_count, 3);
    f = F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(third_of_three, 161, 1);
    EXPECT_EQ(f.valid, 1);
    EXPECT_EQ(f.reincarnate, 1);
    EXPECT_EQ(f.champion_kept, 1);
    EXPECT_EQ(f.waiting_party_count, 0);
    // Cancelling does not wait for a rename.
    f = F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(third_of_three, 162, 0);
    EXPECT_EQ(f.cancel, 1);
    EXPECT_EQ(f.party_count_after, 2);
    EXPECT_EQ(F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(second_of_three, 160, 1).valid, 0);

    Tk1V1CandidateRuntimeFacts rt{};
    rt.packed = third_of_three;
    rt.panel_open = 1;
    rt.mirror_portrait_live = 1;
    Tk1V1CandidateRuntimeReceipt r = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 160);
    // The command itself is worked out, but admitted stays 0. The caller must act on admitted, not
    // on the finalize part alone.
    EXPECT_EQ(r.finalize.resurrect, 1);
    EXPECT_EQ(r.admitted, 0);  // the sensor it would retire is not reported
    rt.mirror_sensor_present = 1;
    EXPECT_EQ(F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 160).admitted, 1);
    EXPECT_EQ(F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 162).admitted, 1);
    r = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 161);
    EXPECT_EQ(r.waiting_for_rename, 1);
    EXPECT_EQ(r.admitted, 0);
    // With the panel closed not even the command number is reported.
    rt.panel_open = 0;
    EXPECT_EQ(F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&rt, 160).command, 0);
    // Starts from empty facts, because a portrait click (command 80) uses the click fields and not
    // the packed candidate.
    Tk1V1CandidateRuntimeFacts click{};
    click.click = good_click(0);
    click.runtime_ready = click.candidate_flag = click.mirror_copied = click.atlas_ready = 1;
    r = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&click, 80);
    // As with the panel commands, a valid selection is not yet admitted: it still waits for
    // panel_ready.
    EXPECT_EQ(r.selection.valid, 1);
    EXPECT_EQ(r.admitted, 0);
    click.panel_ready = 1;
    EXPECT_EQ(F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&click, 80).admitted, 1);
    // While a candidate is open, another click selects nobody.
    click.candidate_open = 1;
    EXPECT_EQ(F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&click, 80).selection.valid, 0);
}

Tk1V1RenameGate opened() {
    Tk1V1RenameGate g;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&g, 161);
    return g;
}

// Sends the text one character at a time and ignores the answers, so refused characters are simply
// skipped. The cast keeps bytes above 127 from turning negative, and "\r" in a text acts as the
// Return key.
void type(Tk1V1RenameGate *g, const char *text) {
    for (const char *p = text; *p; ++p) tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(g, (unsigned char)*p);
}

TEST(RenameGate, OpensOnlyForReincarnation) {
    Tk1V1RenameGate g;
    // Command 160 leaves the gate closed: no panel graphic, and typed letters are refused.
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&g, 160);
    EXPECT_EQ(g.active, 0);
    EXPECT_EQ(g.panel_graphic, -1);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, 'A'), 0);
    g = opened();
    EXPECT_EQ(g.panel_graphic, 27);
    EXPECT_EQ(g.field, 1);
    EXPECT_EQ(g.caret_x, 177);
    EXPECT_EQ(g.caret_y, 91);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_run_self_test_pc34(), 1);
}

TEST(RenameGate, CharactersLengthsAndFields) {
    Tk1V1RenameGate g = opened();
    // Lower case is turned into upper case on entry.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, 'a'), 1);
    EXPECT_STREQ(g.name, "A");
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, '!'), 0);
    EXPECT_STREQ(g.name, "A");

    g = opened();
    // A name cannot start with a space; the refusal is counted and the length stays 0.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, ' '), 0);
    EXPECT_EQ(g.refused_leading_spaces, 1);
    EXPECT_EQ(g.length, 0);
    // The name holds seven letters, so the eighth goes on into the title without a Return.
    type(&g, "abcdefgh");
    EXPECT_STREQ(g.name, "ABCDEFG");
    EXPECT_EQ(g.field, 2);
    EXPECT_STREQ(g.title, "H");
    EXPECT_EQ(g.caret_x, 111);
    EXPECT_EQ(g.caret_y, 109);

    // A space may start the title; the title stops at 19 characters.
    g = opened();
    type(&g, "AB\r");
    EXPECT_EQ(g.field, 2);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, ' '), 1);
    EXPECT_EQ(g.refused_leading_spaces, 0);
    // These 19 characters follow the space already in the title, which makes 20. The last one, Z,
    // is refused and counted.
    type(&g, "OF THE NORTH;:.,XYZ");
    EXPECT_EQ(g.length, 19);
    EXPECT_STREQ(g.title, " OF THE NORTH;:.,XY");
    EXPECT_EQ(g.refused_title_characters, 1);
    for (int c : {194, 195, 196, 197, 198, 168}) EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, c), 0);
    // The six refused commands add to the one refused letter: 1 + 6 = 7.
    EXPECT_EQ(g.refused_title_characters, 7);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 199), 0);
}

TEST(RenameGate, ConfirmBackspaceAndKeys) {
    Tk1V1RenameGate g = opened();
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 166), 0);  // empty name
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 165), 0);
    EXPECT_EQ(g.refused_backspaces, 1);
    type(&g, "AB ");
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 166), 1);
    // Confirming cuts the trailing space off the name.
    EXPECT_STREQ(g.name, "AB");
    EXPECT_EQ(g.done, 1);
    EXPECT_EQ(g.accepted, 1);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, 'C'), 0);  // done is final

    g = opened();
    type(&g, "ABC\r");
    ASSERT_EQ(g.field, 2);
    // Backspace in an empty title does two things in one step: it goes back to the name and
    // removes its last letter, C.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, 8), 1);
    EXPECT_EQ(g.field, 1);
    EXPECT_STREQ(g.name, "AB");
    EXPECT_EQ(g.length, 2);
    // The caret moves 6 pixels per letter in the name: 177 + 2 * 6 = 189.
    EXPECT_EQ(g.caret_x, 189);
    EXPECT_EQ(g.caret_y, 91);

    // Escape backspaces; Return moves to the title; keypad Enter there is OK.
    g = opened();
    type(&g, "ABC");
    Tk1V1RenameKeyDecision k;
    // Routing a key only decides what it means. The gate changes when the caller passes the result
    // on, as the next steps do.
    ASSERT_EQ(tk1_v1_resurrection_rename_ui_gate_host_keydown_route_pc34(1, 1, 1, &g, TK1_V1_RENAME_KEY_ESCAPE, &k), 1);
    EXPECT_EQ(k.is_command, 1);
    EXPECT_EQ(k.command, 165);
    tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, k.command);
    EXPECT_STREQ(g.name, "AB");
    ASSERT_EQ(tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(&g, TK1_V1_RENAME_KEY_RETURN, &k), 1);
    // Return comes out as text byte 13 and not as a command, so it has to go through the ASCII
    // call.
    EXPECT_EQ(k.is_text, 1);
    EXPECT_EQ(k.text_byte, 13);
    tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&g, k.text_byte);
    ASSERT_EQ(tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(&g, TK1_V1_RENAME_KEY_KEYPAD_ENTER, &k), 1);
    EXPECT_EQ(k.is_command, 1);
    EXPECT_EQ(k.command, 166);
    // The name is "AB" and the title is empty, so a blank title does not stop the confirmation.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, k.command), 1);
    // The gate is done, so no key is routed any more, and the old command 166 is cleared from the
    // decision.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(&g, TK1_V1_RENAME_KEY_BACKSPACE, &k), 0);
    EXPECT_EQ(k.command, 0);
    // Without a running game, the gate or a candidate, nothing is routed.
    g = opened();
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_host_keydown_route_pc34(1, 0, 1, &g, TK1_V1_RENAME_KEY_ESCAPE, &k), 0);
    Tk1V1RenameTextDecision t;
    // The return value says that the byte was routed, and accepted says whether it may be typed:
    // 200 is routed but not accepted.
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(1, 1, 1, 200, &t), 1);
    EXPECT_EQ(t.accepted, 0);
    EXPECT_EQ(t.byte, 0);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(1, 1, 0, 'a', &t), 0);
    EXPECT_EQ(tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(1, 1, 1, 'a', &t), 1);
    // The byte keeps its lower case here; the change to upper case happens when it is applied to
    // the gate.
    EXPECT_EQ(t.byte, 'a');
}

}  // namespace
