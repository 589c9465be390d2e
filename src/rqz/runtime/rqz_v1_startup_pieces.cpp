/*
 * Holds small, separate rules used around start-up: the engine version text, clicks that rearrange
 * the party formation, the choice of creature colours 9 and 10, and checks on captured start-up
 * words. Only the version text and its flag are shared state; the rest works on structures the
 * caller passes in. Formation and colour functions check their input before they write the
 * caller's formation or colours. The four start-up steps each test their own words and pass the
 * verdict to one helper, which fills an accepted or a blocked result.
 */
#include "rqz/runtime/rqz_v1_startup_pieces.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Process-wide like the original's version string: the boot profile turns
// it on when it starts title B and off at its clean-up.
char s_engine_version[5] = "v2.0";
// Must agree with the text above, which is why one setter writes both; 0 goes with "v2.0".
int s_engine_version_rqz = 0;

// The other editions' colours by set: depth 3, then the nearer depths.
constexpr uint8_t kDepth3Colours[RQZ_REPLACEMENT_SETS] = {9, 0, 10, 0, 10, 0, 0, 9, 5, 3, 10, 0, 5};
// Both tables are indexed by the chosen set. Set 8, for example, gives colour 5 at depth 3 and
// colour 10 at the nearer depths.
constexpr uint8_t kNearerColours[RQZ_REPLACEMENT_SETS] = {9, 0, 10, 9, 9, 10, 9, 10, 10, 5, 10, 12, 10};

int champion_at(const RqzV1Formation &f, int cell) {
    for (int i = 0; i < f.champion_count; ++i)
        if (f.cells[i] == cell) return i;
    return -1;
}

// Rejects a formation before its values are used as indexes or in cell arithmetic. No two
// champions may share a cell, so champion_at has at most one match; held runs from 0, nothing
// held, to 4.
bool formation_ok(const RqzV1Formation &f) {
    if (f.champion_count < 1 || f.champion_count > 4 || f.facing < 0 || f.facing > 3 || f.held < 0 || f.held > 4)
        return false;
    for (int i = 0; i < f.champion_count; ++i) {
        if (f.cells[i] > 3 || f.directions[i] > 3) return false;
        for (int j = 0; j < i; ++j)
            if (f.cells[i] == f.cells[j]) return false;
    }
    return true;
}

bool choose(RqzV1ReplacementChoice *c, uint32_t type, uint32_t set, const RqzV1ReplacementColourData &d) {
    // The bound protects the set data here and the colour tables later, which are indexed by the
    // stored set without another check.
    if (set >= (uint32_t)RQZ_REPLACEMENT_SETS) return false;
    c->found = 1;
    c->creature_type = type;
    c->set = set;
    std::memcpy(c->bytes, d.sets[set], RQZ_REPLACEMENT_SET_SIZE);
    return true;
}

bool common_words(const RqzV1StartupCapture &c) {
    for (int i : {0, 1, 15, 16, 17, 18, 20})
        if (c.w[i] == 0) return false;
    return true;
}

bool title_words(const RqzV1StartupCapture &c) {
    return c.w[2] && c.w[3] && c.w[4] && c.w[5] && c.w[6] == 15 && c.w[7] == 4 && c.w[8] == 4;
}

// Word 14 may go up to 30, the last of 31 steps when counted from 0.
bool door_animation_words(const RqzV1StartupCapture &c) {
    return c.w[11] && c.w[12] && c.w[13] == 31 && c.w[14] <= 30 && c.w[19];
}

// Shared verdict for the step functions. The caller works out its own test as specific, and the
// common words must hold as well. Acceptance adds to the result, but a blocked step clears it
// first, including bits accepted by earlier steps, and then sets its own bit in blocked_bits.
int step(const RqzV1StartupCapture *capture, RqzV1StartupStepResult *result, uint32_t bit, bool specific,
         const char *note) {
    if (!result) return 0;
    if (capture && common_words(*capture) && specific)
        return rqz_v1_startup_runtime_mark_accepted_pc34(result, bit, capture, note);
    rqz_v1_startup_runtime_coupling_receipt_init_pc34(result);
    result->blocked_bits = bit;
    result->words7_10[3] = 1;
    result->note = note;
    return 0;
}

}  // namespace

// ------------------------------------------------------------ engine version

const char *rqz_v1_engine_version_display_get() { return s_engine_version; }

int rqz_v1_engine_version_display_set_rqz(int on) {
    // The flag is reduced to 0 or 1, while the return value is the argument as given.
    s_engine_version_rqz = on ? 1 : 0;
    std::snprintf(s_engine_version, sizeof s_engine_version, "%s", on ? "v2.1" : "v2.0");
    return on;
}

int rqz_v1_engine_version_display_is_rqz() { return s_engine_version_rqz; }

// ------------------------------------------------------------ formation

int rqz_v1_f0070_champion_formation_click_pc34(RqzV1Formation *formation, int clicked_cell,
                                               RqzV1FormationClickResult *result) {
    RqzV1FormationClickResult local;
    RqzV1FormationClickResult &r = result ? *result : local;
    std::memset(&r, 0, sizeof r);
    r.note = rqz_v1_f0070_champion_formation_source_evidence_pc34();
    r.found = -1;
    r.champion = -1;
    r.held_cell = -1;
    if (!formation || !formation_ok(*formation) || clicked_cell < 0 || clicked_cell > 3) return 0;
    // Changes are made on a copy and written back only on the paths that return 1, so a refused
    // click leaves the caller's formation untouched.
    RqzV1Formation f = *formation;
    // Clicks are counted relative to the party's facing, stored cells are not. With facing 1, a
    // click on 3 means stored cell (3 + 1) % 4 = 0.
    const int clicked = (clicked_cell + f.facing) % 4;
    const int there = champion_at(f, clicked);
    r.clicked_cell = clicked;
    r.found = there;
    if (f.held == 0) {
        if (there < 0) return 0;
        // Keeps the clicked position plus one so that 0 can mean nothing held. In the example
        // above held becomes 4, and the next click finds (1 + 4 - 1) % 4 = 0 again.
        f.held = clicked_cell + 1;
        r.changed = r.picked_up = r.pickup_marker = 1;
        r.held_cell = clicked;
        r.champion = there;
        *formation = f;
        return 1;
    }
    const int held_cell = (f.facing + f.held - 1) % 4;
    const int held = champion_at(f, held_cell);
    r.held_cell = held_cell;
    if (held < 0) return 0;
    f.held = 0;
    f.directions[held] = (uint8_t)f.facing;
    f.flags[held] |= RQZ_FORMATION_ICON_CHANGED;
    // Clicking the held champion's own cell skips the move, but the champion has still been turned
    // to the facing and put down.
    if (clicked != held_cell) {
        if (there < 0) {
            r.moved_to_empty = r.empty_marker = 1;
        } else {
            // Both champions were looked up before any cell changed, so the swap needs no
            // temporary. The displaced champion keeps its direction.
            f.cells[there] = (uint8_t)held_cell;
            f.flags[there] |= RQZ_FORMATION_ICON_CHANGED;
            r.swapped = 1;
        }
        f.cells[held] = (uint8_t)clicked;
    }
    r.changed = r.placed = 1;
    r.champion = held;
    *formation = f;
    return 1;
}

// ------------------------------------------------------------ replacement colours

int rqz_v1_f0093_build_replacement_palette_receipt_pc34(const RqzV1CreatureColourList *list,
                                                       const RqzV1ReplacementColourData *data,
                                                       RqzV1ReplacementPaletteReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!list || !data || !data->types || !data->sets || list->count > (uint32_t)RQZ_REPLACEMENT_LIST_MAX) return 0;
    // Built in a local receipt, so a bad type or set halfway through the list leaves the caller's
    // receipt zeroed instead of half filled.
    RqzV1ReplacementPaletteReceipt r{};
    for (uint32_t i = 0; i < list->count; ++i) {
        const uint32_t type = list->types[i];
        if (type >= (uint32_t)RQZ_REPLACEMENT_TYPES) return 0;
        const uint8_t entry = data->types[type];
        // Each half of the entry is a set number plus one, with 0 for no replacement. Entry 0x31
        // gives set 0 for colour 9 and set 2 for colour 10. When several creatures name a set for
        // the same colour, the last in the list wins.
        const uint32_t low = entry & 0x0F, high = entry >> 4;
        if (low && !choose(&r.colour9, type, low - 1, *data)) return 0;
        if (high && !choose(&r.colour10, type, high - 1, *data)) return 0;
    }
    *receipt = r;
    return 1;
}

int rqz_v1_f0093_apply_replacement_palette_for_profile_pc34(const RqzV1CreatureColourList *list,
                                                           const RqzV1ReplacementColourData *data,
                                                           int depth_code, int profile, uint8_t *map16) {
    RqzV1ReplacementPaletteReceipt r;
    if (!map16 || profile < 0 || profile > 2 || !rqz_v1_f0093_build_replacement_palette_receipt_pc34(list, data, &r))
        return 0;
    const bool nearer = depth_code < 2;
    // Defaults for a colour that no creature replaces. Only entries 9 and 10 of the map are
    // written, and only after the list has been accepted.
    map16[9] = map16[10] = nearer ? 10 : 5;
    const RqzV1ReplacementChoice *choices[2] = {&r.colour9, &r.colour10};
    for (int k = 0; k < 2; ++k) {
        const RqzV1ReplacementChoice &c = *choices[k];
        if (!c.found) continue;
        // Profile 0 reads the colour from the set's own bytes, 12 for nearer depths and 13
        // otherwise; profiles 1 and 2 share the fixed tables.
        map16[9 + k] = profile == 0 ? c.bytes[nearer ? 12 : 13] : (nearer ? kNearerColours : kDepth3Colours)[c.set];
    }
    return 1;
}

int rqz_v1_f0093_apply_replacement_palette_pc34(const RqzV1CreatureColourList *list,
                                               const RqzV1ReplacementColourData *data, int depth_code,
                                               RqzV1ReplacementColours *colours) {
    uint8_t map[16] = {};
    if (!colours || !rqz_v1_f0093_apply_replacement_palette_for_profile_pc34(list, data, depth_code, 0, map))
        return 0;
    colours->colour9 = map[9];
    colours->colour10 = map[10];
    return 1;
}

// ------------------------------------------------------------ start-up steps

void rqz_v1_startup_runtime_coupling_receipt_init_pc34(RqzV1StartupStepResult *result) {
    if (result) std::memset(result, 0, sizeof *result);
}

int rqz_v1_startup_runtime_mark_accepted_pc34(RqzV1StartupStepResult *result, uint32_t step_bit,
                                              const RqzV1StartupCapture *capture, const char *note) {
    if (!result) return 0;
    result->accepted = 1;
    // Bits add up over calls on the same result, so it must be initialised before the first step.
    result->accepted_bits |= step_bit;
    result->accepted_word = 1;
    // Without a capture the three ready flags keep their earlier values.
    if (capture) {
        result->title_ready = title_words(*capture) ? 1 : 0;
        result->entrance_ready = capture->w[9] && capture->w[10] ? 1 : 0;
        result->door_route_ready = door_animation_words(*capture) ? 1 : 0;
    }
    for (uint32_t &w : result->words7_10) w = 1;
    // Only the pointer is kept, so the text must outlive the result; the string literals returned
    // by the evidence functions do.
    result->note = note;
    return 1;
}

int F0437_STARTEND_DrawTitle(const RqzV1StartupCapture *c, RqzV1StartupStepResult *result) {
    return step(c, result, RQZ_STARTUP_STEP_TITLE, c && title_words(*c),
                rqz_v1_f0437_startend_draw_title_source_evidence_pc34());
}

int F0438_STARTEND_OpenEntranceDoors(const RqzV1StartupCapture *c, RqzV1StartupStepResult *result) {
    // Opening the doors needs the door animation words plus words 9 and 10.
    return step(c, result, RQZ_STARTUP_STEP_ENTRANCE_DOORS,
                c && c->w[9] && c->w[10] && c->w[11] && c->w[12] && c->w[13] == 31 && c->w[14] <= 30 && c->w[19],
                rqz_v1_f0438_startend_open_entrance_doors_source_evidence_pc34());
}

int F0580_ENTRANCE_DrawDoorAnimationStep(const RqzV1StartupCapture *c, RqzV1StartupStepResult *result) {
    return step(c, result, RQZ_STARTUP_STEP_DOOR_ANIMATION, c && door_animation_words(*c),
                rqz_v1_f0580_entrance_draw_door_step_source_evidence_pc34());
}

int F0581_ENTRANCE_BlitDoors(const RqzV1StartupCapture *c, RqzV1StartupStepResult *result) {
    // Drawing the doors does not depend on the step words 13 and 14.
    return step(c, result, RQZ_STARTUP_STEP_DOOR_BLIT, c && c->w[9] && c->w[12] && c->w[19],
                rqz_v1_f0581_entrance_blit_doors_source_evidence_pc34());
}

const char *rqz_v1_f0070_champion_formation_source_evidence_pc34() {
    return "F0070: a click on a formation cell picks a champion up, puts it back turned to the party's facing, "
           "moves it to an empty cell or swaps it with the champion there";
}
const char *rqz_v1_f0093_replacement_palette_source_evidence_pc34() {
    return "F0093: creature replacement colours 9 and 10 by creature type, nearer depths and depth 3";
}
const char *rqz_v1_f0437_startend_draw_title_source_evidence_pc34() {
    return "F0437_STARTEND_DrawTitle: fifteen title frames at four by four";
}
const char *rqz_v1_f0438_startend_open_entrance_doors_source_evidence_pc34() {
    return "F0438_STARTEND_OpenEntranceDoors: the entrance doors open over 31 steps";
}
const char *rqz_v1_f0580_entrance_draw_door_step_source_evidence_pc34() {
    return "F0580_ENTRANCE_DrawDoorAnimationStep: one step of the entrance doors";
}
// This text becomes the note of the result whether the step is accepted or blocked.
const char *rqz_v1_f0581_entrance_blit_doors_source_evidence_pc34() {
    return "F0581_ENTRANCE_BlitDoors: both entrance doors drawn";
}
