/*
 * Decides how champions come back at an altar, how a candidate picked from a mirror joins or
 * leaves the party, and how a reincarnated champion is renamed. The plan, route and receipt
 * builders read facts or a packed word and return a cleared struct with fields set as checks pass,
 * so a refusal shows as unset flags. For candidates, F0873 is the entry that ties F0871, for the
 * opening click, to F0872, for the panel's answer. The rename functions change a caller's gate
 * instead: init must run first, then it takes keys or commands until confirm closes it.
 */
#include "tk1/startup/tk1_resurrection.h"

#include <cstring>

namespace {

constexpr int32_t kResurrect = 160;
constexpr int32_t kReincarnate = 161;
constexpr int32_t kCancel = 162;
constexpr uint16_t kRedrawMask = 0x9400;

constexpr int32_t kNameCaretX = 177, kNameCaretY = 91;
constexpr int32_t kTitleCaretX = 105, kTitleCaretY = 109;
// The caret stands at the field's start plus 6 for each letter held: three letters of a name put
// it at 177 + 18 = 195.
constexpr int32_t kCaretStep = 6;
// Letters only, without the closing zero. Append writes that zero just after the last letter, so
// the buffers need at least 8 and 20 bytes.
constexpr int32_t kNameMax = 7, kTitleMax = 19;

// The letters A to P are the digits 0 to 15, four bits each.
bool letter_ok(char c) { return c >= 'A' && c <= 'P'; }

// The low half is the candidate's place counted from 1, the high half the party count: 0x00030003
// is the third of three.
uint16_t candidate_ordinal(uint32_t packed) { return (uint16_t)(packed & 0xFFFFu); }
uint16_t candidate_party_count(uint32_t packed) { return (uint16_t)(packed >> 16); }

// The candidate is the last party member: equal, non-zero halves.
bool candidate_is_last(uint32_t packed) {
    // Cancel simply lowers the party count by one, which is right only for the last member.
    // 0x00040002, the second of four, is refused.
    return candidate_ordinal(packed) != 0 && candidate_ordinal(packed) == candidate_party_count(packed);
}

// This range test holds only while the three command numbers stay consecutive, with resurrect
// lowest and cancel highest.
bool panel_command(int32_t command) { return command >= kResurrect && command <= kCancel; }

void clear_name_tail(Tk1V1RenameGate *g, int32_t length) {
    // Zeroes the whole tail, not just one byte, so no old letters stay behind the end. The length
    // must lie within the buffer, or the unsigned subtraction wraps.
    std::memset(g->name + length, 0, sizeof g->name - (size_t)length);
}

void to_title_field(Tk1V1RenameGate *g) {
    // The length counts letters of the current field only. Once it restarts for the title, the
    // name's length survives only in its text, and backspace and confirm measure it again from
    // there.
    g->field = 2;
    g->length = 0;
    g->caret_x = kTitleCaretX;
    g->caret_y = kTitleCaretY;
}

// Confirm sets done, after which no edit gets through. The null test here also covers append,
// to_title, backspace and confirm, which all ask this first.
bool gate_open(const Tk1V1RenameGate *g) { return g && g->active && !g->done; }

int append(Tk1V1RenameGate *g, int32_t c) {
    if (!gate_open(g)) return 0;
    // Folding comes before the check, so 'a' is stored as 'A'. Digits and other marks are refused.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    const bool allowed = (c >= 'A' && c <= 'Z') || c == ' ' || c == ',' || c == '.' || c == ':' || c == ';';
    if (!allowed) return 0;
    if (g->field == 1) {
        // A name cannot begin with a space, so one that has any text has a real character first. A
        // title may begin with one.
        if (c == ' ' && g->length == 0) {
            ++g->refused_leading_spaces;
            return 0;
        }
        if (g->length >= kNameMax) return 0;
        g->name[g->length++] = (char)c;
        g->name[g->length] = 0;
        g->caret_x += kCaretStep;
        // A full name hands over to the title, so an eighth letter lands there.
        if (g->length == kNameMax) to_title_field(g);
        return 1;
    }
    // Field 1 is the name and 2 the title; any other value takes no text.
    if (g->field != 2) return 0;
    if (g->length >= kTitleMax) {
        ++g->refused_title_characters;
        return 0;
    }
    g->title[g->length++] = (char)c;
    g->title[g->length] = 0;
    g->caret_x += kCaretStep;
    return 1;
}

int to_title(Tk1V1RenameGate *g) {
    // The title opens only after at least one name letter. Trailing spaces in the name are left
    // for confirm to cut.
    if (!gate_open(g) || g->field != 1 || g->length < 1) return 0;
    to_title_field(g);
    return 1;
}

int backspace(Tk1V1RenameGate *g) {
    if (!gate_open(g)) return 0;
    if (g->field == 1) {
        if (g->length == 0) {
            ++g->refused_backspaces;
            return 0;
        }
        g->name[--g->length] = 0;
        g->caret_x -= kCaretStep;
        return 1;
    }
    if (g->field != 2) return 0;
    if (g->length > 0) {
        g->title[--g->length] = 0;
        g->caret_x -= kCaretStep;
        return 1;
    }
    // Backspace in an empty title goes back into the name and takes its last letter.
    g->field = 1;
    // The length has been counting title letters and is 0 here, so the name is measured from its
    // text.
    const int32_t name_length = (int32_t)strnlen(g->name, sizeof g->name - 1);
    // With no name letter to take, the result is 0, yet the field has still moved back to the name
    // and the caret to its start.
    if (name_length == 0) {
        g->length = 0;
        g->caret_x = kNameCaretX;
        g->caret_y = kNameCaretY;
        return 0;
    }
    // From "ABCDEFG" this leaves "ABCDEF", length 6 and the caret at 177 + 36 = 213, ready for
    // another seventh letter.
    g->length = name_length - 1;
    clear_name_tail(g, g->length);
    g->caret_x = kNameCaretX + kCaretStep * g->length;
    g->caret_y = kNameCaretY;
    return 1;
}

int confirm(Tk1V1RenameGate *g) {
    if (!gate_open(g)) return 0;
    // An empty title is accepted, while confirming straight from the name field needs at least one
    // letter typed.
    if (g->field != 2 && !(g->field == 1 && g->length >= 1)) return 0;
    // Trailing spaces are cut from the name: "AB" followed by two spaces ends with n = 2. The
    // title is stored as typed.
    int32_t n = (int32_t)strnlen(g->name, sizeof g->name - 1);
    while (n > 0 && g->name[n - 1] == ' ') --n;
    if (n == 0) return 0;
    clear_name_tail(g, n);
    // In the title field the length belongs to the title, so the trimmed name must not overwrite
    // it.
    if (g->field == 1) g->length = n;
    g->done = 1;
    g->accepted = 1;
    return 1;
}

// The single test for a mirror click, shared by F0866 and F0871 so that both judge a click alike.
// A null pointer fails it. The slot is the zero-based place the candidate will take, which keeps
// the party at four or fewer.
bool click_passes(const Tk1V1MirrorClickFacts *f) {
    return f && f->command == 80 && f->hand_empty && f->square_ready && f->sensor_ready && f->refusal == 0 &&
           f->sensor_type == 127 && f->wall_side == f->party_side && f->party_slot <= 3;
}

// The facts must already have passed click_passes, since they are read here unchecked. Slot 2
// gives ordinal 3 and a party of 3, the equal pair that candidate_is_last expects when the panel
// is answered.
Tk1V1CandidateSelection selection_of(const Tk1V1MirrorClickFacts *f) {
    Tk1V1CandidateSelection s{};
    s.valid = 1;
    s.accepted = 1;
    s.sensor_data = f->sensor_data;
    s.party_slot = f->party_slot;
    s.candidate_ordinal = f->party_slot + 1;
    s.party_slot_again = f->party_slot;
    s.party_count_after = f->party_slot + 1;
    s.first_champion = f->party_slot == 0;
    s.candidate_opened = s.panel_opened = s.portrait_shown = 1;
    return s;
}

}  // namespace

// Takes off a sixty-fourth of the maximum plus one, then sets current health to half of the rest.
// The new maximum returns in the low half and the current value in the high half: 1000 gives 1000
// - 15 - 1 = 984 and 492.
uint32_t F0863_RESURRECTION_ComputeRebirthHealth_Compat(int16_t maximum_health) {
    // The shift is arithmetic on the signed value, as in the original.
    int32_t m = static_cast<int16_t>(maximum_health - (maximum_health >> 6) - 1);
    // The floor may raise a weak champion: a maximum of 20 becomes 19, then 25, with 12 as current
    // health. Negative input ends at 25 too.
    if (m < 25) m = 25;
    // The maximum is now between 25 and 32255, so its half is at most 16127 and the mask drops
    // nothing.
    const uint32_t current = static_cast<uint32_t>(m >> 1) & 0x3FFFu;
    return (current << 16) | (static_cast<uint32_t>(m) & 0xFFFFu);
}

Tk1V1BonesCreation F0860_RESURRECTION_ComputeBonesCreation_Compat(int32_t champion, int32_t value) {
    // Only the low two bits of the champion number are kept, so it is always 0 to 3. F0862 takes
    // the same two bits back out of the charges.
    return Tk1V1BonesCreation{1, 0x0105, champion & 3, value};
}

int F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(int32_t in_alcove, int32_t vi_altar, int32_t object_icon) {
    return in_alcove && vi_altar && object_icon == 147 ? 1 : 0;
}

int32_t F0862_RESURRECTION_GetChampionIndexFromBones_Compat(int32_t charges) { return charges & 3; }

// Fills the plan in stages and returns at the first check that fails. What was set before stays
// set, so a caller must test the later flags, such as champion_matches and health_computed, and
// not triggered alone.
Tk1V1ViAltarPlan F0868_RESURRECTION_RunViAltarFullCycle_Compat(const Tk1V1ViAltarFacts *facts) {
    Tk1V1ViAltarPlan p{};
    if (!facts) return p;
    // The request is copied before any check, so a plan that did not trigger still reports what
    // was asked. Null facts give an all-zero plan.
    p.expected_champion = facts->expected_champion;
    p.requested_cell = facts->requested_cell;
    p.cell = facts->requested_cell;
    p.maximum_health = facts->maximum_health;
    p.passed_value = facts->passed_value;
    if (!F0861_RESURRECTION_ShouldTriggerViAltarRebirth_Compat(facts->in_alcove, facts->vi_altar, facts->object_icon))
        return p;
    p.triggered = 1;
    p.event_type = 13;
    p.champion = F0862_RESURRECTION_GetChampionIndexFromBones_Compat(facts->bones_charge);
    p.first_step = 2;
    p.explosion_thing = 0xFFE4;
    p.event_word_a = 100;
    p.event_word_b = 5;
    // On a mismatch the event and explosion fields remain filled in, but no cell is checked and no
    // health is worked out.
    if (p.champion != facts->expected_champion) return p;
    p.champion_matches = 1;
    // This number comes from its own fact and is not masked like the one from the charges, so it
    // needs its own range check.
    p.bones_champion_valid = facts->bones_champion <= 3;
    if (!p.bones_champion_valid) return p;
    p.cell_checked = 1;
    p.health_computed = 1;
    const uint16_t cell = facts->requested_cell;
    // A set bit marks a taken cell. If the requested one is taken, the lowest free cell replaces
    // it: mask 0b0011 with request 1 gives 2. With all four taken the request stands, as does a
    // request above 3, which is also kept out of the shift.
    if (cell <= 3 && (facts->cell_mask & (1u << cell))) {
        for (uint16_t c = 0; c < 4; ++c) {
            if (!(facts->cell_mask & (1u << c))) {
                p.cell = c;
                break;
            }
        }
    }
    const uint32_t health = F0863_RESURRECTION_ComputeRebirthHealth_Compat((int16_t)facts->maximum_health);
    p.new_maximum_health = (uint16_t)(health & 0xFFFF);
    p.new_current_health = (uint16_t)(health >> 16);
    p.redraw_mask = kRedrawMask;
    return p;
}

// Halves six values, rounding down, so 45 becomes 22, and deals twelve points over seven counters
// by random byte. A null array leaves its part of the result at zero.
Tk1V1ReincarnationResult F0864_RESURRECTION_ComputeReincarnation_Compat(const uint16_t values[6],
                                                                       const uint8_t random[12]) {
    Tk1V1ReincarnationResult r{};
    if (values)
        for (int i = 0; i < 6; ++i) r.halves[i] = (uint16_t)(values[i] >> 1);
    // Each byte adds one point to the counter named by its remainder: 20 % 7 = 6 raises the last
    // one. The seven counters together always hold 12.
    if (random)
        for (int i = 0; i < 12; ++i) ++r.points[random[i] % 7];
    return r;
}

// Reads one to four letters as a number in base 16, highest digit first: "AAGE" is 0, 0, 6, 4, or
// 100. Four letters are the limit because the value has 16 bits. A refused text leaves ok and
// value at 0.
Tk1V1DecodedValue F0869_RESURRECTION_DecodeChampionValue_Compat(const char *letters, int32_t count) {
    Tk1V1DecodedValue d{};
    if (!letters || count < 1 || count > 4) return d;
    uint32_t v = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!letter_ok(letters[i])) return d;
        v = (v << 4) | (uint32_t)(letters[i] - 'A');
    }
    d.ok = 1;
    d.value = (uint16_t)v;
    d.count = count;
    return d;
}

// Works all or nothing: everything is checked and decoded into locals before the first write, so a
// result of 0 leaves the caller's buffers as they were.
int tk1_v1_resurrection_materialize_candidate_text_stats_pc34(
    const char *name, int32_t name_length, const char *title, int32_t title_length, const char *health_letters,
    const char *stamina_letters, const char *mana_letters, const char *statistics_letters,
    int32_t statistics_count, int32_t candidate_present, char *name_buffer, size_t name_size, char *title_buffer,
    size_t title_size, uint16_t out_vitals[3], uint8_t out_statistics[7]) {
    // Fourteen letters make seven statistics of two letters each. The three vital texts are not
    // tested here because F0869 refuses null itself.
    if (!candidate_present || statistics_count != 14 || !statistics_letters || !name_buffer || !title_buffer ||
        !out_vitals || !out_statistics)
        return 0;
    // The extra byte is for the closing zero. An empty name is refused, but an empty title is
    // allowed, even with a null pointer.
    if (!name || name_length <= 0 || (size_t)name_length + 1 > name_size) return 0;
    if (title_length < 0 || (title_length > 0 && !title) || (size_t)title_length + 1 > title_size) return 0;
    uint16_t vitals[3];
    const char *vital_letters[3] = {health_letters, stamina_letters, mana_letters};
    for (int i = 0; i < 3; ++i) {
        const Tk1V1DecodedValue d = F0869_RESURRECTION_DecodeChampionValue_Compat(vital_letters[i], 4);
        if (!d.ok) return 0;
        vitals[i] = d.value;
    }
    uint8_t statistics[7];
    for (int i = 0; i < 7; ++i) {
        const char hi = statistics_letters[2 * i], lo = statistics_letters[2 * i + 1];
        if (!letter_ok(hi) || !letter_ok(lo)) return 0;
        // The first letter is the high digit: "DC" gives 3 * 16 + 2 = 50.
        statistics[i] = (uint8_t)((hi - 'A') * 16 + (lo - 'A'));
    }
    // Nothing below can fail, so the outputs change together.
    std::memcpy(name_buffer, name, (size_t)name_length);
    name_buffer[name_length] = 0;
    if (title_length > 0) std::memcpy(title_buffer, title, (size_t)title_length);
    title_buffer[title_length] = 0;
    std::memcpy(out_vitals, vitals, sizeof vitals);
    std::memcpy(out_statistics, statistics, sizeof statistics);
    return 1;
}

Tk1V1StartResetPlan F0870_RESURRECTION_ResetDataToStartGamePlan_Compat(const Tk1V1StartResetFacts *facts) {
    Tk1V1StartResetPlan p{};
    // Minus one means none. Zero would name the first slot, so these defaults must be set even for
    // a plan that is refused.
    p.leader = -1;
    p.no_leader = 1;
    p.optional_a = p.optional_b = -1;
    if (!facts || facts->refusal != 0) return p;
    p.valid = 1;
    p.leader = facts->leader;
    p.leader_hand = facts->leader_hand;
    // Without a leader the hand is forced to -1, whatever the facts hold for it.
    if (facts->leader == -1) {
        p.leader_hand = -1;
        p.leader_cleared = 1;
    } else {
        p.no_leader = 0;
        p.restore_leader = p.restore_leader_hand = 1;
        p.leader_again = facts->leader;
    }
    // The count is clamped to 0 through 4: -2 becomes 0 and 6 becomes 4.
    p.party_count = facts->party_count < 0 ? 0 : facts->party_count > 4 ? 4 : facts->party_count;
    p.attribute_clear_mask = 0xFF80;
    p.redraw_mask = kRedrawMask;
    p.masks_set = 1;
    // A value of -1 leaves the option unset. The separate flag tells the caller whether to apply
    // it.
    if (facts->optional_a != -1) {
        p.optional_a = facts->optional_a;
        p.optional_a_set = 1;
    }
    if (facts->optional_b != -1) {
        p.optional_b = facts->optional_b;
        p.optional_b_set = 1;
    }
    return p;
}

int F0865_RESURRECTION_IsCommandValid_Compat(int32_t command, int32_t panel_open) {
    return panel_open && panel_command(command) ? 1 : 0;
}

Tk1V1PortraitClickRoute F0866_RESURRECTION_RouteChampionPortraitClick_Compat(const Tk1V1MirrorClickFacts *facts) {
    Tk1V1PortraitClickRoute r{};
    if (!click_passes(facts)) return r;
    r.accepted = 1;
    r.sensor_data = facts->sensor_data;
    r.candidate_ordinal = facts->party_slot + 1;
    r.party_slot = facts->party_slot;
    r.first_champion = facts->party_slot == 0;
    return r;
}

// Only finds the first sensor of type 3. The list is const, so switching the sensor off is left to
// the caller. With no match, or a count of 0 or less, the index stays -1.
Tk1V1FirstMirrorSensor F0867a_RESURRECTION_DisableFirstMirrorSensor_Compat(const Tk1V1MirrorSensorEntry *sensors,
                                                                           int32_t count) {
    Tk1V1FirstMirrorSensor r{0, -1, 0};
    if (!sensors) return r;
    for (int32_t i = 0; i < count; ++i) {
        if (sensors[i].type == 3) {
            r.found = 1;
            r.index = i;
            r.data = sensors[i].data;
            break;
        }
    }
    return r;
}

// For 0x00030003 the candidate index is 2. Cancel leaves a party of 2, while resurrect and
// reincarnate keep 3.
Tk1V1CandidateCommand F0867_RESURRECTION_ProcessCandidatePanelCommand_Compat(uint32_t packed, int32_t command) {
    Tk1V1CandidateCommand r{};
    if (!panel_command(command) || !candidate_is_last(packed)) return r;
    const int32_t ordinal = candidate_ordinal(packed);
    r.valid = 1;
    r.packed = packed;
    r.candidate_index = ordinal - 1;
    if (command == kCancel) {
        r.cancel = 1;
        r.party_count_after = ordinal - 1;  // the candidate leaves the party
    } else {
        r.champion_kept = 1;
        r.party_count_after = ordinal;
        r.resurrect = command == kResurrect;
        r.reincarnate = command == kReincarnate;
    }
    return r;
}

Tk1V1CandidateSelection F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(
    const Tk1V1MirrorClickFacts *facts, int32_t mirror_copied, int32_t atlas_ready, int32_t busy) {
    // The readiness checks come first, and any failure returns a selection whose valid flag is 0.
    if (!mirror_copied || !atlas_ready || busy || !click_passes(facts)) return Tk1V1CandidateSelection{};
    return selection_of(facts);
}

Tk1V1CandidateFinalize F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(uint32_t packed,
                                                                                       int32_t command,
                                                                                       int32_t rename_done) {
    Tk1V1CandidateFinalize r{};
    if (!panel_command(command) || !candidate_is_last(packed)) return r;
    const uint16_t ordinal = candidate_ordinal(packed);
    r.candidate_index = (uint16_t)(ordinal - 1);
    r.party_count_after = ordinal;
    // Reincarnation is answered in two calls. Until the rename is done, valid stays 0 and
    // waiting_for_rename is 1, so a caller must look at both flags; a later call with rename_done
    // set gives the final result.
    if (command == kReincarnate && !rename_done) {
        r.waiting_for_rename = 1;
        r.waiting_party_count = candidate_party_count(packed);
        return r;
    }
    r.valid = 1;
    if (command == kCancel) {
        r.cancel = 1;
        r.party_count_after = (uint16_t)(ordinal - 1);
        return r;
    }
    r.resurrect = command == kResurrect;
    r.reincarnate = command == kReincarnate;
    r.champion_kept = r.champion_kept_again = 1;
    return r;
}

// Command 80 opens a candidate and 160 to 162 answer the panel. The command is stored only once
// the checks pass, so 0 in the receipt means it was refused.
Tk1V1CandidateRuntimeReceipt F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(
    const Tk1V1CandidateRuntimeFacts *facts, int32_t command) {
    Tk1V1CandidateRuntimeReceipt r{};
    if (!facts) return r;
    if (command == 80) {
        if (!facts->runtime_ready || !facts->candidate_flag || facts->candidate_open) return r;
        // The busy argument is 0 because an open candidate was already turned away above.
        const Tk1V1CandidateSelection s = F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(
            &facts->click, facts->mirror_copied, facts->atlas_ready, 0);
        if (!s.valid) return r;
        r.command = command;
        r.selection = s;
        // A good click can still be unadmitted when the panel is not ready; the selection is
        // reported either way.
        r.admitted = facts->panel_ready ? 1 : 0;
        return r;
    }
    if (!panel_command(command) || !facts->panel_open) return r;
    const Tk1V1CandidateFinalize f =
        F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(facts->packed, command, facts->rename_done);
    if (!f.valid && !f.waiting_for_rename) return r;
    r.command = command;
    r.finalize = f;
    // While waiting, admitted stays 0 and only the state of the mirror is passed on.
    if (f.waiting_for_rename) {
        r.waiting_for_rename = 1;
        r.mirror_sensor_present = facts->mirror_sensor_present ? 1 : 0;
        r.mirror_portrait_live = facts->mirror_portrait_live ? 1 : 0;
        return r;
    }
    // A kept champion retires the mirror's sensor; a cancelled one leaves
    // the portrait to be drawn again.
    r.admitted = f.cancel ? (facts->mirror_portrait_live ? 1 : 0) : (facts->mirror_sensor_present ? 1 : 0);
    return r;
}

const char *tk1_v1_resurrection_GetEvidence() {
    return "title A resurrection: bones of junk type 5 with the champion in the charges, the altar of rebirth on "
           "icon 147, rebirth health, reincarnation halves and points, mirror-text letters A-P, candidate panel "
           "commands 160-162";
}

int tk1_v1_resurrection_GetInvariant() { return 1; }

// ---------------------------------------------------------------------------

Tk1V1RenameGate *tk1_v1_resurrection_rename_ui_gate_init_pc34(Tk1V1RenameGate *gate, int32_t command) {
    if (!gate) return gate;
    *gate = Tk1V1RenameGate{};
    gate->command = command;
    // Only reincarnate starts a rename. Any other command gives an inactive gate with no graphic,
    // which refuses every edit.
    gate->active = command == kReincarnate;
    gate->panel_graphic = gate->active ? 27 : -1;
    gate->panel_left = 80;
    gate->panel_right = 223;
    gate->panel_top = 52;
    gate->panel_bottom = 124;
    if (gate->active) {
        gate->field = 1;
        gate->caret_x = kNameCaretX;
        gate->caret_y = kNameCaretY;
    }
    return gate;
}

// Return only moves from name to title and never confirms; in the title it gives 0. Confirming
// takes command 166.
int tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(Tk1V1RenameGate *gate, int32_t character) {
    if (character == 13) return to_title(gate);
    if (character == 8) return backspace(gate);
    return append(gate, character);
}

int tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(Tk1V1RenameGate *gate, int32_t command) {
    // The commands run in alphabet order from 168 for A to 193 for Z, so 170 types C.
    if (command >= 168 && command <= 193) return append(gate, 'A' + (command - 168));
    switch (command) {
    case 165: return backspace(gate);
    case 166: return confirm(gate);
    case 167: return to_title(gate);
    case 194: return append(gate, ',');
    case 195: return append(gate, '.');
    case 196: return append(gate, ';');
    case 197: return append(gate, ':');
    case 198: return append(gate, ' ');
    default: return 0;
    }
}

int tk1_v1_resurrection_rename_ui_gate_host_active_pc34(int32_t game_running, int32_t gate_on,
                                                        int32_t candidate_present) {
    return game_running && gate_on && candidate_present ? 1 : 0;
}

int tk1_v1_resurrection_rename_ui_gate_host_text_byte_pc34(int32_t byte) { return byte >= 0 && byte < 128 ? 1 : 0; }

// The result says whether the panel claims the byte, not whether it is usable: 200 gives 1 with
// accepted at 0, and the stored byte is then 0.
int tk1_v1_resurrection_rename_ui_gate_host_text_byte_decision_pc34(int32_t game_running, int32_t gate_on,
                                                                    int32_t candidate_present, int32_t byte,
                                                                    Tk1V1RenameTextDecision *out) {
    Tk1V1RenameTextDecision d{};
    d.routed = tk1_v1_resurrection_rename_ui_gate_host_active_pc34(game_running, gate_on, candidate_present);
    d.accepted = d.routed && tk1_v1_resurrection_rename_ui_gate_host_text_byte_pc34(byte);
    d.byte = d.accepted ? (uint8_t)byte : 0;
    if (out) *out = d;
    return d.routed;
}

int tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(const Tk1V1RenameGate *gate, int32_t key_class,
                                                                  Tk1V1RenameKeyDecision *out) {
    Tk1V1RenameKeyDecision d{};
    if (gate_open(gate)) {
        // While the gate is open every key counts as handled, even one that yields neither a
        // command nor text.
        d.handled = 1;
        // Escape acts as backspace here and does not close the panel.
        if (key_class == TK1_V1_RENAME_KEY_BACKSPACE || key_class == TK1_V1_RENAME_KEY_ESCAPE) {
            d.is_command = 1;
            d.command = 165;
        } else if (key_class == TK1_V1_RENAME_KEY_RETURN || key_class == TK1_V1_RENAME_KEY_KEYPAD_ENTER) {
            // Return means "next" in the name and "OK" in the title: byte 13 reaches to_title,
            // command 166 reaches confirm.
            if (gate->field == 1) {
                d.is_text = 1;
                d.text_byte = 13;
            } else {
                d.is_command = 1;
                d.command = 166;
            }
        }
    }
    if (out) *out = d;
    return d.handled;
}

int tk1_v1_resurrection_rename_ui_gate_host_keydown_route_pc34(int32_t game_running, int32_t gate_on,
                                                               int32_t candidate_present, const Tk1V1RenameGate *gate,
                                                               int32_t key_class, Tk1V1RenameKeyDecision *out) {
    if (!tk1_v1_resurrection_rename_ui_gate_host_active_pc34(game_running, gate_on, candidate_present)) {
        // The decision is cleared here too, so the caller never reads an old one.
        if (out) *out = Tk1V1RenameKeyDecision{};
        return 0;
    }
    return tk1_v1_resurrection_rename_ui_gate_host_keydown_decision_pc34(gate, key_class, out);
}

int tk1_v1_resurrection_rename_ui_gate_run_self_test_pc34() {
    Tk1V1RenameGate g;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&g, kReincarnate);
    if (!tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 193)) return 0;
    // Command 193 types Z and moves the caret from 177 to 183.
    if (std::strcmp(g.name, "Z") != 0 || g.length != 1 || g.caret_x != 183 || g.caret_y != 91) return 0;
    if (!tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 166) || !g.accepted) return 0;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&g, kReincarnate);
    // Seven letters, A to G, fill the name, and the last one must hand over to the empty title.
    for (int32_t c = 168; c <= 174; ++c)
        if (!tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, c)) return 0;
    if (std::strcmp(g.name, "ABCDEFG") != 0 || g.field != 2 || g.length != 0 || g.caret_x != kTitleCaretX ||
        g.caret_y != kTitleCaretY)
        return 0;
    // Backspace in the empty title must return to the name and take off the G.
    if (!tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&g, 165)) return 0;
    return g.field == 1 && g.length == 6 && std::strcmp(g.name, "ABCDEF") == 0 ? 1 : 0;
}

const char *tk1_v1_resurrection_rename_ui_gate_source_evidence_pc34() {
    return "title A rename panel of graphic 27 at (80, 52)-(223, 124): a 7-letter name from (177, 91), a "
           "19-letter title from (105, 109), 6 pixels a letter; commands 165 back, 166 OK, 167 to the title, "
           "168-198 letters and marks";
}
