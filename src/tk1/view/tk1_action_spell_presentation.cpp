/*
 * Turns an action or spell effect into a short list of HUD draw commands, checks the list against
 * the loaded pictures, and ends in the clear and blit steps for one box. The first half runs in
 * order: sequence, admission to material indices, fingerprinted receipt, then frame_begin and
 * apply, which store the list in per-frame state for the frame order. The second half builds a
 * paint stage and hands equal copies of it down a chain of records, while caller-held lifecycles
 * refuse frames that run backwards. Functions with an output blank it first and fill it after
 * their last check, so a 0 return never leaves a partial result.
 */
#include "tk1/view/tk1_action_spell_presentation.h"

#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_top_row.h"

namespace {

// Graphic numbers, not sizes. Text commands must name one of these two, and materials are looked
// up by the same numbers.
constexpr int32_t kFont = 695;
constexpr int32_t kFailureFont = 557;
// The box runs from column 233 to 319, since 233 + 87 = 320. The wider areas, 224 + 96, end at the
// same column.
constexpr int32_t kBoxX = 233;
constexpr int32_t kBoxWidth = 87;

bool font_graphic(int32_t g) { return g == kFont || g == kFailureFont; }
// States 5 to 8 share the spell layout when plans, sequences and frame orders are built. The final
// paint further down takes the narrower range 5 to 7.
bool spell_state(int32_t s) { return s >= 5 && s <= 8; }

// Zone for one, two or three rows. The 0 for any other count doubles as the "bad row count" mark,
// which works because admission refuses zones of 0 or less.
int32_t action_row_zone(int32_t rows) { return rows == 1 ? 79 : rows == 2 ? 77 : rows == 3 ? 11 : 0; }

// The sizes the areas' pictures must have; entries of another size are
// not the picture the area was laid out for.
bool size_expected(int32_t graphic, int32_t width, int32_t height) {
    switch (graphic) {
    case 9:
        return width == 87 && height == 25;
    case 10:
        return width == 87 && height == 45;
    case 11:
        return width == 14 && height == 39;
    case 14:
        return width == 88 && height == 45;
    default:
        // Graphics without a fixed layout here, the two fonts among them, pass at any size.
        return true;
    }
}

// Must hold before the pixels are read: the other helpers index the array on the strength of the
// pointer and the positive sizes checked here.
bool has_pixels(const Tk1V1ActionHudMaterial &m) {
    return m.valid && m.pixels && m.pixel_count > 0 && m.width > 0 && m.height > 0;
}

bool any_non_zero(const Tk1V1ActionHudMaterial &m) {
    // Scans the whole entry, so a picture that is entirely index 0 counts as not loaded. The
    // caller has to run has_pixels first, because the pointer is not checked here.
    for (int32_t i = 0; i < m.pixel_count; ++i)
        if (m.pixels[i] != 0) return true;
    return false;
}

bool rect_fits(const Tk1V1ActionHudMaterial &m, int32_t x, int32_t y, int32_t w, int32_t h) {
    // An empty rectangle does not fit, so a blit command of zero width or height is refused
    // instead of passing as a no-op.
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    // The sums are widened to 64 bits because x near the 32-bit limit plus a width would overflow
    // and could appear to lie inside the picture.
    if ((int64_t)x + w > m.width || (int64_t)y + h > m.height) return false;
    // Width and height alone do not prove that the pixels exist. An 87 by 45 picture needs at
    // least 3915 of them before row * width + column may be used as an index.
    return (int64_t)m.pixel_count >= (int64_t)m.width * m.height;
}

// Appends a command with source offset 0,0. There is no bound check, so callers must stay within
// the fixed array; the longest list built here is the three-row action menu with five commands.
void add(Tk1V1ActionSpellSequence &s, int32_t kind, int32_t graphic, int32_t zone, int32_t count, int32_t w = 0,
         int32_t h = 0) {
    s.commands[s.count++] = Tk1V1ActionSpellCommand{kind, graphic, zone, count, 0, 0, w, h};
}

// FNV-1a over the little-endian bytes of each command's values; the order
// fingerprint leaves the kind out.
uint32_t fingerprint(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count, bool with_kind) {
    // Sized for the longer form. A command gives nine values, 36 bytes, with its kind and eight
    // values, 32 bytes, without it.
    uint8_t bytes[TK1_ACTION_SPELL_MAX_COMMANDS * 9 * 4];
    size_t n = 0;
    for (int32_t i = 0; i < count && i < TK1_ACTION_SPELL_MAX_COMMANDS; ++i) {
        const Tk1V1ActionSpellCommand &c = commands[i].command;
        // The order of these values is part of the fingerprint. Reordering them, or adding one,
        // changes every result, and a receipt made with the old layout would no longer match. The
        // material index is included, so the same command bound to another table entry hashes
        // differently.
        const int32_t values[9] = {c.kind, c.graphic, c.zone, c.count, c.source_x,
                                   c.source_y, c.width, c.height, commands[i].material};
        // Starting at index 1 skips the kind. Writing explicit little-endian bytes keeps the
        // result the same on hosts of either byte order, which hashing the struct memory would
        // not.
        for (int32_t v = with_kind ? 0 : 1; v < 9; ++v, n += 4) gk_put_le32(bytes + n, (uint32_t)values[v]);
    }
    // The view's FNV-1a of a byte run; an empty run gives the offset basis.
    return n ? tk1_v1_champion_panel_material_fnv1a_pc34(bytes, n) : 0x811C9DC5u;
}

// Compares field by field, so padding bytes cannot affect the result. A field added to the command
// has to be added here and in the fingerprint.
bool same_command(const Tk1V1ActionSpellCommand &a, const Tk1V1ActionSpellCommand &b) {
    return a.kind == b.kind && a.graphic == b.graphic && a.zone == b.zone && a.count == b.count &&
           a.source_x == b.source_x && a.source_y == b.source_y && a.width == b.width && a.height == b.height;
}

// Full match against a blit drawn once from the picture's top left corner; any source offset or
// other count fails.
bool is_blit(const Tk1V1ActionSpellCommand &c, int32_t graphic, int32_t zone, int32_t w, int32_t h) {
    return same_command(c, Tk1V1ActionSpellCommand{TK1_ACTION_SPELL_BLIT, graphic, zone, 1, 0, 0, w, h});
}

// Accepts either font. A caller that needs one particular font, or the same font throughout, has
// to test the graphic itself.
bool is_text(const Tk1V1ActionSpellCommand &c, int32_t zone, int32_t count) {
    return c.kind == TK1_ACTION_SPELL_TEXT && font_graphic(c.graphic) && c.zone == zone && c.count == count &&
           c.source_x == 0 && c.source_y == 0 && c.width == 0 && c.height == 0;
}

}  // namespace

// Plans the single box blit for a state. The row count matters in state 4 alone; the spell states
// ignore it, and any other state returns 0.
int tk1_v1_action_spell_m11_blit_plan_build_pc34(int32_t hud_state, int32_t action_rows,
                                                 Tk1V1ActionSpellBlitPlan *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellBlitPlan{};
    Tk1V1ActionSpellBlitPlan p{};
    p.hud_state = hud_state;
    p.blit_count = 1;
    p.enabled = 1;
    p.width = kBoxWidth;
    p.dest_x = kBoxX;
    if (hud_state == 4) {
        // Outside 1 to 3 the height formula below has no picture rows to stand for: four rows
        // would give 57 lines, more than the picture's 45.
        if (action_rows < 1 || action_rows > 3) return 0;
        p.area_x = tk1_v1_box_action_area_x_pc34();
        p.area_y = tk1_v1_box_action_area_y_pc34();
        p.area_width = tk1_v1_box_action_area_w_pc34();
        p.area_height = tk1_v1_box_action_area_h_pc34();
        p.graphic = 10;
        p.zone = action_row_zone(action_rows);
        p.height = 9 + 12 * action_rows;  // 21, 33, 45: the rows shown of the menu picture
        p.dest_y = 77;
    } else if (spell_state(hud_state)) {
        p.area_x = 224;
        p.area_y = 42;
        p.area_width = 96;
        p.area_height = 33;
        p.graphic = 9;
        p.zone = 13;
        p.height = 25;
        p.dest_y = 50;
    } else {
        return 0;
    }
    p.ok = 1;
    *out = p;
    return 1;
}

// Builds the command list in drawing order, picture first and text over it. The zones, counts and
// sizes written here are repeated in the order_validate functions below, so a change on one side
// makes the frame order fail until the other side follows.
int tk1_v1_action_spell_presentation_sequence_build_pc34(const Tk1V1ActionHudPresentation *presentation,
                                                         const Tk1V1ActionHudBinding *binding,
                                                         int32_t action_rows, Tk1V1ActionSpellSequence *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellSequence{};
    if (!presentation || !binding || !presentation->ok || !binding->ok) return 0;
    const Tk1V1ActionHudPresentation &p = *presentation;
    const Tk1V1ActionHudBinding &b = *binding;
    // Presentation and binding are filled separately, so both must describe the same state.
    // Otherwise the list could mix one state's layout with another state's pictures.
    if (b.hud_state != p.hud_state || b.bound_count < 1) return 0;
    Tk1V1ActionSpellSequence s{};
    s.hud_state = p.hud_state;
    s.bound_materials = b.bound_count;
    if (p.hud_state == 4) {
        // The binding carries its own row zone, which must agree with the row count passed in. For
        // two rows both have to give 77. A row count outside 1 to 3 maps to zone 0 and fails
        // first.
        if (!p.action_area || b.primary_graphic != 10 || b.second_graphic != 11 || b.font_graphic != kFont ||
            action_row_zone(action_rows) == 0 || b.action_row_zone != action_row_zone(action_rows)) {
            return 0;
        }
        add(s, TK1_ACTION_SPELL_BLIT, 10, 11, 1, 87, 45);
        // Zones 80 and 85 are present for every valid row count, 86 from two rows and 87 at three.
        // Two rows therefore give four commands: the blit and the texts for 80, 85 and 86.
        add(s, TK1_ACTION_SPELL_TEXT, kFont, 80, 1);
        add(s, TK1_ACTION_SPELL_TEXT, kFont, 85, 1);
        if (action_rows >= 2) add(s, TK1_ACTION_SPELL_TEXT, kFont, 86, 1);
        if (action_rows == 3) add(s, TK1_ACTION_SPELL_TEXT, kFont, 87, 1);
    } else if (p.hud_state == 1) {
        // This state has a picture of its own, and its blit and text share zone 75.
        if (b.primary_graphic != 14 || b.zone != 75 || b.font_graphic != kFont) return 0;
        add(s, TK1_ACTION_SPELL_BLIT, 14, 75, 1, 88, 45);
        add(s, TK1_ACTION_SPELL_TEXT, kFont, 75, 1);
    } else if (spell_state(p.hud_state)) {
        // The spell layout has no second picture, so a binding that still names one is refused.
        // Unlike the other two layouts it may use either font.
        if (!p.spell_area || b.primary_graphic != 9 || b.second_graphic != 0 || b.zone != 13 ||
            !font_graphic(b.font_graphic)) {
            return 0;
        }
        add(s, TK1_ACTION_SPELL_BLIT, 9, 13, 1, 87, 25);
        add(s, TK1_ACTION_SPELL_TEXT, b.font_graphic, 221, 1);
        // Repeats go into the count field, 6 here and 4 on the next line, so the spell list stays
        // at four commands.
        add(s, TK1_ACTION_SPELL_TEXT, b.font_graphic, 255, 6);
        add(s, TK1_ACTION_SPELL_TEXT, b.font_graphic, 261, 4);
    } else {
        return 0;
    }
    s.ok = s.valid = 1;
    *out = s;
    return 1;
}

// Tells whether the rectangle holds any non-zero pixel. It returns 0 both for a blank rectangle
// and for one that cannot be read, so a caller cannot tell the two apart.
int tk1_v1_action_spell_render_nonempty_step_region_pc34(const Tk1V1ActionHudMaterial *picture, int32_t x,
                                                         int32_t y, int32_t width, int32_t height) {
    if (!picture || !has_pixels(*picture) || !rect_fits(*picture, x, y, width, height)) return 0;
    // These 32-bit sums cannot overflow, because rect_fits has already shown that they stay within
    // the picture's width and height.
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column)
            if (picture->pixels[(size_t)row * (size_t)picture->width + (size_t)column] != 0) return 1;
    return 0;
}

// Binds each command to a table entry that can be drawn now. It is all or nothing: one command
// without a usable entry fails the whole list, so a box is never admitted without its text.
int tk1_v1_action_spell_render_command_admit_pc34(const Tk1V1ActionSpellSequence *sequence,
                                                  const Tk1V1ActionHudMaterials *materials,
                                                  Tk1V1ActionSpellAdmitted *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellAdmitted{};
    if (!sequence || !materials || !materials->entries || !sequence->ok || sequence->count < 1 ||
        sequence->count > TK1_ACTION_SPELL_MAX_COMMANDS) {
        return 0;
    }
    Tk1V1ActionSpellAdmitted a{};
    a.hud_state = sequence->hud_state;
    a.count = sequence->count;
    for (int32_t i = 0; i < sequence->count; ++i) {
        const Tk1V1ActionSpellCommand &c = sequence->commands[i];
        // Kind, zone and count are checked again, so a sequence that was not built by the function
        // above meets the same rules.
        if ((c.kind != TK1_ACTION_SPELL_BLIT && c.kind != TK1_ACTION_SPELL_TEXT) || c.zone <= 0 || c.count < 1)
            return 0;
        if (c.kind == TK1_ACTION_SPELL_TEXT && !font_graphic(c.graphic)) return 0;
        int32_t found = -1;
        // The first usable entry wins. Unusable ones are stepped over, so a blank entry for
        // graphic 10 followed by a filled one yields the second index.
        for (int32_t e = 0; e < materials->count && found < 0; ++e) {
            const Tk1V1ActionHudMaterial &m = materials->entries[e];
            if (m.graphic != c.graphic || !has_pixels(m) || !size_expected(m.graphic, m.width, m.height) ||
                !any_non_zero(m)) {
                continue;
            }
            // A non-zero pixel somewhere in the picture is not enough for a blit; one must lie
            // inside the rectangle it copies. Text commands have zero width and height, so this
            // test would refuse them all.
            if (c.kind == TK1_ACTION_SPELL_BLIT &&
                !tk1_v1_action_spell_render_nonempty_step_region_pc34(&m, c.source_x, c.source_y, c.width,
                                                                      c.height)) {
                continue;
            }
            found = e;
        }
        if (found < 0) return 0;
        // The index, not a pointer, is kept. It has meaning for this table alone, so later steps
        // must be given the same table and check the index again before use.
        a.commands[i] = Tk1V1ActionSpellAdmittedCommand{c, found};
    }
    a.ok = a.valid = 1;
    *out = a;
    return 1;
}

// Ties an effect to the presentation made from it. Tick and sequence are compared as well as the
// contents, so an equal effect from another moment does not pass.
int tk1_v1_action_spell_effect_matches_presentation_pc34(const Tk1V1LiveActionEffect *effect,
                                                         const Tk1V1ActionHudPresentation *presentation,
                                                         int32_t admitted_count) {
    if (!effect || !presentation || !presentation->ok || !presentation->valid) return 0;
    if (admitted_count < 1 || admitted_count > TK1_ACTION_SPELL_MAX_COMMANDS) return 0;
    const Tk1V1ActionHudPresentation &p = *presentation;
    if (effect->kind != p.effect_kind || effect->champion != p.champion || effect->value1 != p.value1 ||
        effect->tick != p.tick || effect->sequence != p.sequence) {
        return 0;
    }
    // The second and third values are compared for kind 5 alone, where they carry the spell's
    // power and kind. For other kinds a difference in them is ignored.
    if (effect->kind == 5 && (effect->value2 != p.spell_power || effect->value3 != p.spell_kind)) return 0;
    return 1;
}

// Records which effect the admitted list belongs to and the list's fingerprint. Apply recomputes
// the fingerprint, so the list must not be changed between the two calls.
int tk1_v1_action_spell_execution_receipt_build_pc34(const Tk1V1LiveActionEffect *effect,
                                                     const Tk1V1ActionHudPresentation *presentation,
                                                     const Tk1V1ActionSpellAdmitted *admitted,
                                                     Tk1V1ActionSpellExecutionReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellExecutionReceipt{};
    // The effect pointer is not tested here because the matching function returns 0 for null, and
    // this test has to come before effect is read below.
    if (!admitted || !admitted->ok || !presentation || admitted->hud_state != presentation->hud_state ||
        !tk1_v1_action_spell_effect_matches_presentation_pc34(effect, presentation, admitted->count)) {
        return 0;
    }
    Tk1V1ActionSpellExecutionReceipt r{};
    r.effect_kind = effect->kind;
    r.hud_state = presentation->hud_state;
    r.champion = effect->champion;
    r.value1 = effect->value1;
    r.spell_kind = presentation->spell_kind;
    r.spell_power = presentation->spell_power;
    r.command_count = r.admitted_count = admitted->count;
    r.tick = effect->tick;
    r.sequence = effect->sequence;
    r.apply_fingerprint = tk1_v1_action_spell_apply_fingerprint_pc34(admitted);
    r.ok = r.valid = 1;
    *out = r;
    return 1;
}

uint32_t tk1_v1_action_spell_apply_fingerprint_pc34(const Tk1V1ActionSpellAdmitted *admitted) {
    // A bad list gives 0, while an empty but valid one gives the hash's offset basis, so the two
    // can be told apart.
    if (!admitted || admitted->count < 0 || admitted->count > TK1_ACTION_SPELL_MAX_COMMANDS) return 0;
    return fingerprint(admitted->commands, admitted->count, true);
}

// Checks again that a stored material index still leads to the command's picture, since the table
// may have changed after admission. It looks at graphic number, presence and bounds but does not
// repeat the scan for non-zero pixels.
int tk1_v1_action_spell_order_surface_current_pc34(const Tk1V1ActionSpellAdmittedCommand *command,
                                                   const Tk1V1ActionHudMaterials *materials) {
    if (!command || !materials || !materials->entries) return 0;
    const int32_t index = command->material;
    if (index < 0 || index >= materials->count) return 0;
    const Tk1V1ActionHudMaterial &m = materials->entries[index];
    const Tk1V1ActionSpellCommand &c = command->command;
    if (m.graphic != c.graphic || !has_pixels(m)) return 0;
    // Text commands carry an empty rectangle, which rect_fits refuses, so bounds are tested for
    // blits alone.
    if (c.kind == TK1_ACTION_SPELL_BLIT && !rect_fits(m, c.source_x, c.source_y, c.width, c.height)) return 0;
    return 1;
}

// An empty list fails here, so success means that at least one command was checked.
int tk1_v1_action_spell_apply_materials_current_pc34(const Tk1V1ActionSpellAdmitted *admitted,
                                                     const Tk1V1ActionHudMaterials *materials) {
    if (!admitted || admitted->count < 1 || admitted->count > TK1_ACTION_SPELL_MAX_COMMANDS) return 0;
    for (int32_t i = 0; i < admitted->count; ++i)
        if (!tk1_v1_action_spell_order_surface_current_pc34(&admitted->commands[i], materials)) return 0;
    return 1;
}

int tk1_v1_action_spell_presentation_frame_begin_pc34(Tk1V1ActionSpellPresentation *state, uint32_t frame) {
    if (!state) return 0;
    // Calling this again with the same frame number keeps what was applied; a different number,
    // higher or lower, wipes it. Comparing the number alone would not do, because a zeroed state
    // asked to begin frame 0 has to become active too.
    if (!state->active || state->frame != frame) {
        *state = Tk1V1ActionSpellPresentation{};
        state->frame = frame;
        state->active = 1;
    }
    return 1;
}

// The first call in a frame stores the command list; later calls can only confirm it. Needs
// frame_begin first, because an inactive state is refused.
int tk1_v1_action_spell_presentation_apply_pc34(Tk1V1ActionSpellPresentation *state,
                                                const Tk1V1ActionSpellExecutionReceipt *receipt,
                                                const Tk1V1ActionSpellAdmitted *admitted,
                                                const Tk1V1ActionHudMaterials *materials,
                                                Tk1V1ActionSpellApplyResult *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellApplyResult{};
    if (!state || !state->active || !receipt || !receipt->ok || !admitted || !admitted->ok) return 0;
    // A receipt and a list that were each built correctly can still belong to different states, so
    // they are compared before anything is stored.
    if (receipt->hud_state != admitted->hud_state || receipt->admitted_count != admitted->count) return 0;
    // An effect of a later tick than the frame being drawn is not this frame's.
    if (receipt->tick > state->frame) return 0;
    // Materials are checked before the state is touched, so a failed call leaves the frame free
    // for a later valid one.
    if (!tk1_v1_action_spell_apply_materials_current_pc34(admitted, materials)) return 0;
    const uint32_t print = tk1_v1_action_spell_apply_fingerprint_pc34(admitted);
    if (print != receipt->apply_fingerprint) return 0;
    Tk1V1ActionSpellApplyResult r{};
    if (!state->applied) {
        state->applied = 1;
        state->hud_state = receipt->hud_state;
        state->champion = receipt->champion;
        state->tick = receipt->tick;
        state->sequence = receipt->sequence;
        state->apply_fingerprint = print;
        state->count = admitted->count;
        for (int32_t i = 0; i < admitted->count; ++i) state->commands[i] = admitted->commands[i];
        r.applied = 1;
    } else {
        // One effect per frame. After sequence 7 is applied, another call with 7 and the same list
        // is reported as a repeat, while sequence 8 is refused until a new frame begins.
        if (state->sequence != receipt->sequence || state->apply_fingerprint != print) return 0;
        r.repeat = 1;
    }
    r.ok = 1;
    // The result is read from the state and not from the receipt, so a repeat reports the values
    // that the first call stored.
    r.frame = state->frame;
    r.hud_state = state->hud_state;
    r.champion = state->champion;
    r.tick = state->tick;
    r.sequence = state->sequence;
    r.apply_fingerprint = state->apply_fingerprint;
    r.count = state->count;
    *out = r;
    return 1;
}

// Exactly the blit and one text in the main font; is_text would also accept the other font, hence
// the extra comparison.
int tk1_v1_action_spell_order_validate_damage_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count) {
    if (!commands || count != 2) return 0;
    return is_blit(commands[0].command, 14, 75, 88, 45) && is_text(commands[1].command, 75, 1) &&
                   commands[1].command.graphic == kFont
               ? 1
               : 0;
}

int tk1_v1_action_spell_order_validate_action_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count) {
    static const int32_t kTextZones[4] = {80, 85, 86, 87};
    // One blit plus two to four texts, matching one to three rows. The upper limit also keeps i -
    // 1 inside the four-entry zone table.
    if (!commands || count < 3 || count > 5) return 0;
    if (!is_blit(commands[0].command, 10, 11, 87, 45)) return 0;
    // The zones must appear in table order without gaps. With count 4 the texts have to be 80, 85
    // and 86; a list that skips 85 fails.
    for (int32_t i = 1; i < count; ++i)
        if (!is_text(commands[i].command, kTextZones[i - 1], 1)) return 0;
    return 1;
}

int tk1_v1_action_spell_order_validate_spell_pc34(const Tk1V1ActionSpellAdmittedCommand *commands, int32_t count) {
    if (!commands || count != 4) return 0;
    if (!is_blit(commands[0].command, 9, 13, 87, 25)) return 0;
    // The first text sets the font and the other two must use it, so a list cannot mix fonts even
    // though each one would pass alone.
    const int32_t font = commands[1].command.graphic;
    return is_text(commands[1].command, 221, 1) && is_text(commands[2].command, 255, 6) &&
                   is_text(commands[3].command, 261, 4) && commands[2].command.graphic == font &&
                   commands[3].command.graphic == font
               ? 1
               : 0;
}

// Covers the same values as the apply fingerprint except the kind, so for the same list the two
// are separate numbers and must not be compared with each other.
uint32_t tk1_v1_action_spell_order_fingerprint_pc34(const Tk1V1ActionSpellAdmittedCommand *commands,
                                                    int32_t count) {
    if (!commands || count < 0 || count > TK1_ACTION_SPELL_MAX_COMMANDS) return 0;
    return fingerprint(commands, count, false);
}

// Last check of the first half: the apply result must belong to the state, the pictures must still
// be there, and the list must have the exact shape its state requires.
int tk1_v1_action_spell_command_frame_order_build_pc34(const Tk1V1ActionSpellPresentation *state,
                                                       const Tk1V1ActionSpellApplyResult *applied,
                                                       const Tk1V1ActionHudMaterials *materials,
                                                       Tk1V1ActionSpellFrameOrder *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellFrameOrder{};
    if (!state || !applied || !state->active || !state->applied || !applied->ok) return 0;
    // Refuses a result kept from an earlier frame or effect. If the state has begun frame 41 and
    // the result still says 40, no order is built.
    if (applied->frame != state->frame || applied->tick != state->tick || applied->sequence != state->sequence ||
        applied->hud_state != state->hud_state || applied->count != state->count ||
        applied->apply_fingerprint != state->apply_fingerprint || state->count < 1 ||
        state->count > TK1_ACTION_SPELL_MAX_COMMANDS) {
        return 0;
    }
    for (int32_t i = 0; i < state->count; ++i)
        if (!tk1_v1_action_spell_order_surface_current_pc34(&state->commands[i], materials)) return 0;
    // Stays 0 for a state that has no validator, so an unknown state is refused and not passed
    // through unchecked.
    int valid = 0;
    if (state->hud_state == 1) {
        valid = tk1_v1_action_spell_order_validate_damage_pc34(state->commands, state->count);
    } else if (state->hud_state == 4) {
        valid = tk1_v1_action_spell_order_validate_action_pc34(state->commands, state->count);
    } else if (spell_state(state->hud_state)) {
        valid = tk1_v1_action_spell_order_validate_spell_pc34(state->commands, state->count);
    }
    if (!valid) return 0;
    Tk1V1ActionSpellFrameOrder o{};
    o.hud_state = state->hud_state;
    o.count = state->count;
    o.frame = state->frame;
    o.tick = state->tick;
    o.sequence = state->sequence;
    o.apply_fingerprint = state->apply_fingerprint;
    o.order_fingerprint = tk1_v1_action_spell_order_fingerprint_pc34(state->commands, state->count);
    // Indices into the caller's material table, in drawing order, so the order can be followed
    // only together with that table.
    for (int32_t i = 0; i < state->count; ++i) o.materials[i] = state->commands[i].material;
    o.ok = 1;
    *out = o;
    return 1;
}

// ------------------------------------------------------------ final paint

namespace {

// Fixed layout of one final-paint route. The route numbers, 1 for action and 2 for spell, travel
// through all the later records, and the box is drawn at the area's own top line.
struct AreaGeometry {
    int32_t route;
    int32_t area_y, area_height;
    int32_t box_height;
    int32_t graphic, zone;
};
constexpr AreaGeometry kActionArea{1, 77, 45, 45, 10, 11};
// The box is shorter than its area, 25 lines against 33, so clearing the box alone leaves the
// area's last eight lines as they were.
constexpr AreaGeometry kSpellArea{2, 42, 33, 25, 9, 13};

const AreaGeometry *geometry_of_route(int32_t route) {
    // Null for any other route; callers either test it or pass a route that has already been
    // matched.
    return route == 1 ? &kActionArea : route == 2 ? &kSpellArea : nullptr;
}

bool box_is(const Tk1V1ActionSpellStage &r, const AreaGeometry &g) {
    return r.box_x == kBoxX && r.box_y == g.area_y && r.box_width == kBoxWidth && r.box_height == g.box_height;
}

// Complete means that graphic, zone and box match a known layout. The stored route number is not
// compared here; pass_on does that as well.
bool stage_complete(const Tk1V1ActionSpellStage &r) {
    return r.ok && r.frame != 0 && tk1_v1_action_spell_host_route_bridge_kind_pc34(&r) != 0;
}

// Covers the flags too, so two records that differ only in clear_area or done are different. A new
// stage field has to be added here or a change in it would go unnoticed.
bool same_stage(const Tk1V1ActionSpellStage &a, const Tk1V1ActionSpellStage &b) {
    return a.ok == b.ok && a.frame == b.frame && a.hud_state == b.hud_state && a.effect_kind == b.effect_kind &&
           a.sequence == b.sequence && a.route == b.route && a.area_x == b.area_x && a.area_y == b.area_y &&
           a.area_width == b.area_width && a.area_height == b.area_height && a.box_x == b.box_x &&
           a.box_y == b.box_y && a.box_width == b.box_width && a.box_height == b.box_height &&
           a.graphic == b.graphic && a.zone == b.zone && a.clear_area == b.clear_area && a.done == b.done;
}

// The lifecycle rule shared by every record of the chain.
int lifecycle_apply(Tk1V1ActionSpellLifecycle *lifecycle, const Tk1V1ActionSpellStage *record,
                    Tk1V1ActionSpellLifecycleResult *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellLifecycleResult{};
    if (!lifecycle || !record || !stage_complete(*record)) return 0;
    Tk1V1ActionSpellLifecycleResult r{};
    if (lifecycle->valid) {
        if (record->frame < lifecycle->frame) return 0;
        if (record->frame == lifecycle->frame) {
            // A frame has one record. A second, different one for the same number is refused and
            // does not overwrite the first.
            if (!same_stage(*record, lifecycle->stored)) return 0;
            r.same_frame = 1;
        } else {
            r.advanced = 1;
        }
    } else {
        r.advanced = 1;
    }
    lifecycle->valid = 1;
    lifecycle->frame = record->frame;
    lifecycle->stored = *record;
    r.ok = r.valid = 1;
    r.route = record->route;
    r.graphic = record->graphic;
    r.zone = record->zone;
    r.box_x = record->box_x;
    r.box_y = record->box_y;
    r.box_width = record->box_width;
    r.box_height = record->box_height;
    *out = r;
    return 1;
}

// The next record of the chain: the same fields, accepted only when the
// route still classifies.
int pass_on(const Tk1V1ActionSpellStage *from, Tk1V1ActionSpellStage *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellStage{};
    if (!from || !stage_complete(*from) || from->route != tk1_v1_action_spell_host_route_bridge_kind_pc34(from))
        return 0;
    *out = *from;
    return 1;
}

bool step_is(const Tk1V1ActionSpellPaintStep &s, int32_t op, int32_t x, int32_t y, int32_t w, int32_t h) {
    return s.op == op && s.x == x && s.y == y && s.width == w && s.height == h;
}

}  // namespace

// Starts the stage chain. The area and box come from the fixed layout, and the request supplies
// the identity: frame, state, effect and sequence.
int tk1_v1_action_spell_final_hud_paint_build_pc34(const Tk1V1ActionSpellPaintRequest *request,
                                                   int32_t clear_area, Tk1V1ActionSpellStage *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellStage{};
    // Zero means "not set" for each of these, so frame 0 and sequence 0 cannot be painted.
    if (!request || !request->frame || !request->hud_state || !request->effect_kind || !request->sequence ||
        !request->apply_fingerprint || !request->order_fingerprint) {
        return 0;
    }
    // Only the action menu and spell states 5 to 7 have a final paint. State 1, although it has a
    // valid command list, returns 0 here.
    const AreaGeometry *g = request->hud_state == 4                               ? &kActionArea
                            : request->hud_state >= 5 && request->hud_state <= 7 ? &kSpellArea
                                                                                  : nullptr;
    if (!g) return 0;
    Tk1V1ActionSpellStage p{};
    p.frame = request->frame;
    p.hud_state = request->hud_state;
    p.effect_kind = request->effect_kind;
    p.sequence = request->sequence;
    p.route = g->route;
    p.area_x = 224;
    p.area_y = g->area_y;
    p.area_width = 96;
    p.area_height = g->area_height;
    p.box_x = kBoxX;
    p.box_y = g->area_y;
    p.box_width = kBoxWidth;
    p.box_height = g->box_height;
    p.graphic = g->graphic;
    p.zone = g->zone;
    p.clear_area = clear_area ? 1 : 0;
    p.ok = 1;
    *out = p;
    return 1;
}

// Turns a stage into at most three steps to be carried out in order: clear the area if asked,
// clear the box, then blit. A later clear would erase the picture.
int tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(const Tk1V1ActionSpellStage *paint,
                                                                const Tk1V1ActionSpellPaintFrame *frame,
                                                                Tk1V1ActionSpellPaintBridge *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellPaintBridge{};
    if (!paint || !frame || !paint->ok) return 0;
    // The picture must have been prepared for this very box, graphic and zone; a frame left over
    // from the other area is refused.
    if (paint->box_x != frame->box_x || paint->box_y != frame->box_y || paint->box_width != frame->box_width ||
        paint->box_height != frame->box_height || paint->graphic != frame->graphic || paint->zone != frame->zone) {
        return 0;
    }
    Tk1V1ActionSpellPaintBridge b{};
    // A stage already marked done succeeds with no steps, so painting it again draws nothing.
    if (!paint->done) {
        if (paint->clear_area && paint->area_width > 0 && paint->area_height > 0) {
            b.steps[b.count++] = {TK1_ACTION_SPELL_STEP_CLEAR_AREA, paint->area_x, paint->area_y, paint->area_width,
                                  paint->area_height, 0, 0, nullptr};
        }
        // Returning here after the area clear was added is harmless to the caller, because the
        // steps are still in the local copy.
        if (paint->box_width <= 0 || paint->box_height <= 0 || !frame->pixels) return 0;
        b.steps[b.count++] = {TK1_ACTION_SPELL_STEP_CLEAR_BOX, paint->box_x, paint->box_y, paint->box_width,
                              paint->box_height, 0, 0, nullptr};
        // The step borrows the frame's pixel pointer, so those pixels must stay in place until the
        // step has been carried out.
        b.steps[b.count++] = {TK1_ACTION_SPELL_STEP_BLIT, paint->box_x, paint->box_y, paint->box_width,
                              paint->box_height, paint->graphic, paint->zone, frame->pixels};
    }
    b.ok = 1;
    *out = b;
    return 1;
}

int tk1_v1_action_spell_final_hud_paint_same_pc34(const Tk1V1ActionSpellStage *a, const Tk1V1ActionSpellStage *b) {
    return a && b && same_stage(*a, *b) ? 1 : 0;
}

int tk1_v1_action_spell_final_hud_paint_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *paint,
                                                             Tk1V1ActionSpellLifecycleResult *out) {
    return lifecycle_apply(lifecycle, paint, out);
}

// Derives the route from graphic, zone and box, without reading the stored route, so the two can
// be checked against each other. Graphic 9 in zone 13 with box 233, 42, 87, 25 gives 2; the same
// box with graphic 10 gives 0.
int tk1_v1_action_spell_host_route_bridge_kind_pc34(const Tk1V1ActionSpellStage *record) {
    if (!record) return 0;
    for (const AreaGeometry *g : {&kActionArea, &kSpellArea})
        if (record->graphic == g->graphic && record->zone == g->zone && box_is(*record, *g)) return g->route;
    return 0;
}

// Second link of the chain, after the paint stage. The record that follows from it goes to
// consumption and then to host render, each an unchanged copy that had to pass the same check.
int tk1_v1_action_spell_host_route_bridge_build_pc34(const Tk1V1ActionSpellStage *paint,
                                                     Tk1V1ActionSpellStage *out) {
    return pass_on(paint, out);
}

int tk1_v1_action_spell_host_route_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                        const Tk1V1ActionSpellStage *route,
                                                        Tk1V1ActionSpellLifecycleResult *out) {
    return lifecycle_apply(lifecycle, route, out);
}

int tk1_v1_action_spell_m11_consumption_build_pc34(const Tk1V1ActionSpellStage *route, Tk1V1ActionSpellStage *out) {
    return pass_on(route, out);
}

// The test that pass_on makes, for a record that the caller already holds and does not want to
// copy.
int tk1_v1_action_spell_m11_consumption_original_route_pc34(const Tk1V1ActionSpellStage *consumption) {
    return consumption && stage_complete(*consumption) &&
                   consumption->route == tk1_v1_action_spell_host_route_bridge_kind_pc34(consumption)
               ? 1
               : 0;
}

int tk1_v1_action_spell_m11_consumption_lifecycle_same_pc34(const Tk1V1ActionSpellStage *a,
                                                            const Tk1V1ActionSpellStage *b) {
    return tk1_v1_action_spell_final_hud_paint_same_pc34(a, b);
}

int tk1_v1_action_spell_m11_consumption_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *consumption,
                                                             Tk1V1ActionSpellLifecycleResult *out) {
    return lifecycle_apply(lifecycle, consumption, out);
}

int tk1_v1_action_spell_m11_host_render_build_pc34(const Tk1V1ActionSpellStage *consumption,
                                                   Tk1V1ActionSpellStage *out) {
    return pass_on(consumption, out);
}

int tk1_v1_action_spell_m11_host_render_original_valid_pc34(const Tk1V1ActionSpellStage *render) {
    return tk1_v1_action_spell_m11_consumption_original_route_pc34(render);
}

int tk1_v1_action_spell_m11_host_render_lifecycle_same_pc34(const Tk1V1ActionSpellStage *a,
                                                            const Tk1V1ActionSpellStage *b) {
    return tk1_v1_action_spell_final_hud_paint_same_pc34(a, b);
}

int tk1_v1_action_spell_m11_host_render_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                             const Tk1V1ActionSpellStage *render,
                                                             Tk1V1ActionSpellLifecycleResult *out) {
    return lifecycle_apply(lifecycle, render, out);
}

// Accepts a clear of either whole area. It does not say which one, so the caller has to compare
// the position with its own route.
int tk1_v1_action_spell_render_consumption_prior_clear_pc34(const Tk1V1ActionSpellPaintStep *clear) {
    if (!clear) return 0;
    return step_is(*clear, TK1_ACTION_SPELL_STEP_CLEAR_AREA, 224, 42, 96, 33) ||
                   step_is(*clear, TK1_ACTION_SPELL_STEP_CLEAR_AREA, 224, 77, 96, 45)
               ? 1
               : 0;
}

// Finds the route from the steps themselves. Clear and blit must cover the same box, so a box
// cleared in one area with a picture drawn in the other gives 0.
int tk1_v1_action_spell_render_consumption_current_route_pc34(const Tk1V1ActionSpellPaintStep *clear,
                                                              const Tk1V1ActionSpellPaintStep *paint) {
    if (!clear || !paint || !paint->pixels) return 0;
    for (const AreaGeometry *g : {&kActionArea, &kSpellArea}) {
        if (step_is(*clear, TK1_ACTION_SPELL_STEP_CLEAR_BOX, kBoxX, g->area_y, kBoxWidth, g->box_height) &&
            step_is(*paint, TK1_ACTION_SPELL_STEP_BLIT, kBoxX, g->area_y, kBoxWidth, g->box_height) &&
            paint->graphic == g->graphic && paint->zone == g->zone) {
            return g->route;
        }
    }
    return 0;
}

// Reads a step list back into its roles. Stage 2 needs the box clear and the blit; stage 3 also
// needs the area clear before them. A done stage's empty list is refused, as it has fewer than two
// steps.
int tk1_v1_action_spell_render_consumption_build_pc34(const Tk1V1ActionSpellPaintBridge *bridge, int32_t stage,
                                                      Tk1V1ActionSpellRenderConsumption *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellRenderConsumption{};
    if (!bridge || !bridge->ok || (stage != 2 && stage != 3) || bridge->count < 2 || bridge->count > 3) return 0;
    Tk1V1ActionSpellRenderConsumption c{};
    c.stage = stage;
    // Counting from the end finds the same two steps whether or not an area clear precedes them.
    c.clear = bridge->steps[bridge->count - 2];
    c.paint = bridge->steps[bridge->count - 1];
    c.route = tk1_v1_action_spell_render_consumption_current_route_pc34(&c.clear, &c.paint);
    if (!c.route) return 0;
    if (stage == 3) {
        if (bridge->count != 3) return 0;
        c.prior_clear = bridge->steps[0];
        // The pointer cannot be null here: a non-zero route came from one of the two layouts.
        const AreaGeometry &g = *geometry_of_route(c.route);
        if (!tk1_v1_action_spell_render_consumption_prior_clear_pc34(&c.prior_clear) ||
            c.prior_clear.y != g.area_y) {
            return 0;
        }
    }
    c.ok = 1;
    *out = c;
    return 1;
}

int tk1_v1_action_spell_render_consumption_lifecycle_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                                const Tk1V1ActionSpellStage *render,
                                                                const Tk1V1ActionSpellRenderConsumption *consumed,
                                                                Tk1V1ActionSpellLifecycleResult *out) {
    if (out) *out = Tk1V1ActionSpellLifecycleResult{};
    // The steps must have painted the route that the render record names before the frame is
    // allowed to advance.
    if (!render || !consumed || !consumed->ok || consumed->route != render->route) return 0;
    return lifecycle_apply(lifecycle, render, out);
}

// Combines the render record's frame and box with the blit command that was presented. The two are
// not compared here; the frame admission below does that.
int tk1_v1_action_spell_runtime_capture_build_pc34(const Tk1V1ActionSpellStage *render,
                                                   const Tk1V1ActionSpellAdmittedCommand *presented,
                                                   const Tk1V1ActionSpellStage *second,
                                                   Tk1V1ActionSpellRuntimeCapture *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellRuntimeCapture{};
    if (!render || !presented || !stage_complete(*render)) return 0;
    const Tk1V1ActionSpellCommand &c = presented->command;
    // Uses graphic and zone alone, because a command does not carry the box position that the
    // stage check relies on.
    auto pair_route = [](int32_t graphic, int32_t zone) {
        return graphic == 10 && zone == 11 ? 1 : graphic == 9 && zone == 13 ? 2 : 0;
    };
    const int32_t route = pair_route(c.graphic, c.zone);
    if (c.kind != TK1_ACTION_SPELL_BLIT || !route || c.source_x != 0 || c.count != 1) return 0;
    Tk1V1ActionSpellRuntimeCapture k{};
    if (second) {
        // The second record is optional, but when given it must name a known picture and zone. Its
        // box is not looked at.
        if (!pair_route(second->graphic, second->zone)) return 0;
        k.second_route_recorded = 1;
        k.second_graphic = second->graphic;
        k.second_zone = second->zone;
    }
    k.frame = render->frame;
    k.route = route;
    k.graphic = c.graphic;
    k.zone = c.zone;
    k.source_x = c.source_x;
    k.count = c.count;
    k.box_x = render->box_x;
    k.box_y = render->box_y;
    k.box_width = render->box_width;
    k.box_height = render->box_height;
    k.ok = 1;
    *out = k;
    return 1;
}

int tk1_v1_action_spell_runtime_frame_admission_apply_pc34(Tk1V1ActionSpellLifecycle *lifecycle,
                                                           const Tk1V1ActionSpellRuntimeCapture *capture,
                                                           const Tk1V1ActionSpellStage *presentation,
                                                           Tk1V1ActionSpellLifecycleResult *out) {
    if (out) *out = Tk1V1ActionSpellLifecycleResult{};
    if (!capture || !presentation || !capture->ok) return 0;
    const Tk1V1ActionSpellStage &p = *presentation;
    // Here the command's route meets the stage's. A capture made from a spell command and an
    // action render record has route 2 against 1 and is refused.
    if (capture->frame != p.frame || capture->route != p.route || capture->graphic != p.graphic ||
        capture->zone != p.zone || capture->box_x != p.box_x || capture->box_y != p.box_y ||
        capture->box_width != p.box_width || capture->box_height != p.box_height || capture->count != 1) {
        return 0;
    }
    return lifecycle_apply(lifecycle, presentation, out);
}

int tk1_v1_action_spell_source_asset_runtime_command_matches_pc34(const Tk1V1ActionSpellAdmittedCommand *a,
                                                                  const Tk1V1ActionSpellAdmittedCommand *b) {
    return a && b && same_command(a->command, b->command) && a->material == b->material ? 1 : 0;
}

// Finds both the picture in the table and the command that draws it. Both must exist for the route
// to count as ready.
int tk1_v1_action_spell_source_asset_runtime_route_pc34(int32_t route, const Tk1V1ActionSpellAdmitted *admitted,
                                                        const Tk1V1ActionHudMaterials *materials,
                                                        Tk1V1ActionSpellSourceAssetRoute *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellSourceAssetRoute{};
    const AreaGeometry *g = geometry_of_route(route);
    if (!g || !admitted || !admitted->ok || !materials || !materials->entries) return 0;
    const int32_t pixels = kBoxWidth * g->box_height;  // 2,175 or 3,915
    int32_t material = -1;
    for (int32_t e = 0; e < materials->count && material < 0; ++e) {
        // Stricter than admission: the pixel count must equal the box size exactly, where
        // admission is content with extra pixels.
        const Tk1V1ActionHudMaterial &m = materials->entries[e];
        if (m.graphic == g->graphic && has_pixels(m) && m.width == kBoxWidth && m.height == g->box_height &&
            m.pixel_count == pixels) {
            material = e;
        }
    }
    if (material < 0) return 0;
    int32_t command = -1;
    // The loop goes on after a match, because for route 2 a forbidden graphic 11 may still follow
    // the blit.
    for (int32_t i = 0; i < admitted->count && i < TK1_ACTION_SPELL_MAX_COMMANDS; ++i) {
        const Tk1V1ActionSpellCommand &c = admitted->commands[i].command;
        // The spell area's picture stands alone: no action-row picture.
        if (route == 2 && c.graphic == 11) return 0;
        if (command < 0 && is_blit(c, g->graphic, g->zone, kBoxWidth, g->box_height)) command = i;
    }
    if (command < 0) return 0;
    *out = Tk1V1ActionSpellSourceAssetRoute{1, route, admitted->hud_state, material, command};
    return 1;
}

// Checks that state, paint, route and admitted list all describe one effect before looking up the
// assets. Any disagreement returns 0.
int tk1_v1_action_spell_source_asset_runtime_build_pc34(const Tk1V1ActionSpellPresentation *state,
                                                        const Tk1V1ActionSpellStage *paint,
                                                        const Tk1V1ActionSpellStage *route,
                                                        const Tk1V1ActionSpellAdmitted *admitted,
                                                        const Tk1V1ActionHudMaterials *materials,
                                                        Tk1V1ActionSpellSourceAssetRoute *out) {
    if (!out) return 0;
    *out = Tk1V1ActionSpellSourceAssetRoute{};
    if (!state || !paint || !route || !admitted || !state->applied || !stage_complete(*route)) return 0;
    const int32_t kind = route->route;
    // The route must suit the applied state: 1 goes with state 4, and 2 with states 5 to 7.
    if (kind == 1 && state->hud_state != 4) return 0;
    if (kind == 2 && (state->hud_state < 5 || state->hud_state > 7)) return 0;
    if (paint->hud_state != state->hud_state || route->hud_state != state->hud_state ||
        paint->effect_kind != route->effect_kind || paint->sequence != state->sequence ||
        route->sequence != state->sequence || paint->route != kind) {
        return 0;
    }
    if (admitted->count != state->count) return 0;
    // Compares the list with the stored one command by command, material index included, so a list
    // admitted again to other table entries does not pass for the applied one.
    for (int32_t i = 0; i < state->count; ++i)
        if (!tk1_v1_action_spell_source_asset_runtime_command_matches_pc34(&admitted->commands[i],
                                                                           &state->commands[i]))
            return 0;
    return tk1_v1_action_spell_source_asset_runtime_route_pc34(kind, admitted, materials, out);
}
