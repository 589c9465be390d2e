/*
 * Keeps a small table of timed action effects, turns an effect into HUD drawing instructions, and
 * places ceiling-pit bitmaps in a viewport buffer. Effects enter through materialize and are aged
 * by advance, and both rely on the table being packed from index 0 to count. A presentation is
 * built from an effect or from a spell-failure message, then matched against loaded graphics to
 * give a binding. The pit half is separate and shares no state with the table: it looks up a fixed
 * box and copies the source pixels into it. Functions with an out struct clear it before
 * validating, so a refused call leaves it empty.
 */
#include "tk1/view/tk1_live_action_effects.h"

#include <cstring>

namespace {

constexpr int32_t kFont = 695;
constexpr int32_t kFailureFont = 557;

// Needs 0 <= i < count. Removing the last effect copies it onto itself and then clears it, so that
// case needs no branch. Table order is not kept, which is why age is judged by sequence and not by
// index.
void remove_at(Tk1V1LiveActionEffects *t, int32_t i) {
    // The last effect fills the hole, so the table stays packed.
    t->effects[i] = t->effects[t->count - 1];
    t->effects[t->count - 1] = Tk1V1LiveActionEffect{};
    --t->count;
}

}  // namespace

// Also drops the sequence counter and last tick, so numbering and ageing start afresh.
void tk1_v1_live_action_effects_reset_pc34(Tk1V1LiveActionEffects *table) {
    if (table) *table = Tk1V1LiveActionEffects{};
}

// Stores one effect in a slot chosen in this order: the same champion's existing kind 4 effect,
// then the oldest slot if the table is full, then the next free slot.
int tk1_v1_live_action_effect_materialize_pc34(Tk1V1LiveActionEffects *table,
                                               const Tk1V1LiveActionInput *input,
                                               Tk1V1LiveActionResult *out) {
    if (out) *out = Tk1V1LiveActionResult{};
    if (!table || !input || input->kind <= 0) return 0;
    // A count outside the table would make the loops below index past the array, so the table is
    // treated as empty instead.
    if (table->count < 0 || table->count > TK1_LIVE_ACTION_EFFECT_SLOTS) table->count = 0;
    int32_t slot = -1;
    // Kind 4 is held at most once per champion, so a new one overwrites the old. Other kinds may
    // pile up.
    if (input->kind == 4) {
        for (int32_t i = 0; i < table->count; ++i)
            if (table->effects[i].kind == 4 && table->effects[i].champion == input->champion) {
                slot = i;
                break;
            }
    }
    // With no free slot, the effect with the lowest sequence is given up. Expiry of a kind 4
    // effect evicted here is not reported by advance.
    if (slot < 0 && table->count == TK1_LIVE_ACTION_EFFECT_SLOTS) {
        slot = 0;
        for (int32_t i = 1; i < table->count; ++i)
            if (table->effects[i].sequence < table->effects[slot].sequence) slot = i;
    }
    // True both for a refreshed kind 4 effect and for an evicted slot; count grows only when it is
    // false.
    const bool reused = slot >= 0;
    if (!reused) slot = table->count++;
    Tk1V1LiveActionEffect &e = table->effects[slot];
    e.kind = input->kind;
    e.champion = input->champion;
    e.value1 = input->value1;
    e.value2 = input->value2;
    e.value3 = input->value3;
    e.extra1 = input->extra1;
    e.extra2 = input->extra2;
    // Caps large lifetimes before masking, so 300 is stored as 255 and not as its low byte, 44.
    e.lifetime = (input->lifetime > 255 ? 255 : input->lifetime) & 0xFF;
    e.tick = input->tick;
    // A refreshed effect gets a new number too, making it the newest for eviction.
    e.sequence = ++table->sequence_counter;
    if (out) *out = Tk1V1LiveActionResult{1, 1, reused ? 1 : 0, slot};
    return 1;
}

// Ages the table by one step per call with a new tick, whatever the gap: going from tick 10 to
// tick 15 takes one off a lifetime, not five. Repeating the last tick returns 0 and changes
// nothing in the table.
int tk1_v1_live_action_effects_advance_pc34(Tk1V1LiveActionEffects *table, uint32_t tick,
                                            Tk1V1LiveActionAdvance *out) {
    if (out) *out = Tk1V1LiveActionAdvance{};
    if (!table || tick == table->last_tick) return 0;
    table->last_tick = tick;
    if (table->count < 0 || table->count > TK1_LIVE_ACTION_EFFECT_SLOTS) table->count = 0;
    Tk1V1LiveActionAdvance adv{};
    adv.ok = 1;
    adv.valid = 1;
    int32_t i = 0;
    while (i < table->count) {
        Tk1V1LiveActionEffect &e = table->effects[i];
        // An effect is not aged on the tick it was made. Made at tick 10 with lifetime 2, it is
        // skipped at 10, drops to 1 at 11 and is removed at 12. Lifetimes 0 and 1 both end at the
        // first later tick.
        if (e.tick >= tick) {
            ++i;
            continue;
        }
        if (e.lifetime > 1) {
            --e.lifetime;
            ++i;
            continue;
        }
        // Expired kind 4 effects are handed back as champion and action pairs, because the effect
        // itself is gone after the removal below.
        if (e.kind == 4 && adv.expired_menu_count < TK1_LIVE_ACTION_EFFECT_SLOTS) {
            adv.champions[adv.expired_menu_count] = e.champion;
            adv.actions[adv.expired_menu_count] = e.value1;
            ++adv.expired_menu_count;
        }
        remove_at(table, i);  // the moved effect is examined next
    }
    if (out) *out = adv;
    return 1;
}

// Maps an effect to its HUD state, area and graphic numbers. The result is built in a local, so a
// refusal halfway through the switch leaves the caller's struct cleared.
int tk1_v1_live_action_effect_hud_presentation_pc34(const Tk1V1LiveActionEffect *effect,
                                                    Tk1V1ActionHudPresentation *out) {
    if (!out) return 0;
    *out = Tk1V1ActionHudPresentation{};
    if (!effect) return 0;
    const Tk1V1LiveActionEffect &e = *effect;
    // Kind 3 is the one kind accepted without a champion in 0 to 3.
    if (e.kind != 3 && (e.champion < 0 || e.champion > 3)) return 0;
    Tk1V1ActionHudPresentation p{};
    switch (e.kind) {
    case 1:
        if (e.value2 <= 0) return 0;
        p.hud_state = 1;
        p.area = 1;
        p.text_kind = 4;
        p.primary_graphic = 14;
        p.second_number = 75;
        break;
    // States 2 and 3 name no graphic, and the material binding below refuses them.
    case 2:
        p.hud_state = 2;
        p.area = 4;
        p.text_kind = 4;
        break;
    case 3:
        if (e.extra2 == 0) return 0;
        p.hud_state = 3;
        p.area = 4;
        break;
    case 4:
        if (e.value1 < 0 || e.lifetime == 0) return 0;
        p.hud_state = 4;
        p.area = 2;
        p.action_area = 1;
        p.primary_graphic = 10;
        p.second_number = 11;
        break;
    case 5:
        if (e.value2 <= 0) return 0;
        // The spell kind picks the state: 3 and 4 give 6, 2 gives 5, 1 gives 7. Any other value
        // shows nothing.
        if (e.value3 == 3 || e.value3 == 4) p.hud_state = 6;
        else if (e.value3 == 2) p.hud_state = 5;
        else if (e.value3 == 1) p.hud_state = 7;
        else return 0;
        p.area = 3;
        p.spell_area = 1;
        p.primary_graphic = 9;
        p.second_number = 13;
        p.spell_kind = e.value3;
        p.spell_power = e.value2;
        break;
    default:
        return 0;
    }
    p.ok = 1;
    p.valid = 1;
    p.effect_kind = e.kind;
    p.champion = e.champion;
    p.value1 = e.value1;
    p.value2 = e.value2;
    p.value3 = e.value3;
    p.lifetime = e.lifetime;
    p.presentation = 1;
    p.font_graphic = kFont;
    p.text = 1;
    p.tick = e.tick;
    p.sequence = e.sequence;
    p.citation = tk1_v1_live_action_effects_source_evidence_pc34();
    *out = p;
    return 1;
}

// Builds state 8 directly from a message, without a table entry, so lifetime, tick and sequence
// are left unset. It shares the spell area graphics with states 5 to 7 but uses its own font.
int tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(
    const Tk1V1SpellFailureMessage *message, int32_t champion, Tk1V1ActionHudPresentation *out) {
    if (!out) return 0;
    *out = Tk1V1ActionHudPresentation{};
    if (!message || champion < 0 || champion > 3 || !message->text1 || !message->text2 || message->kind < 0)
        return 0;
    Tk1V1ActionHudPresentation p{};
    p.ok = 1;
    p.valid = 1;
    p.effect_kind = 5;
    p.hud_state = 8;
    p.area = 3;
    p.champion = champion;
    p.text_kind = message->kind;
    p.presentation = 1;
    p.primary_graphic = 9;
    p.second_number = 13;
    p.font_graphic = kFailureFont;
    p.spell_area = 1;
    p.text = 1;
    // The size comes from the destination, so the message's details must be at least as large.
    std::memcpy(p.details, message->details, sizeof p.details);
    p.text1 = message->text1;
    p.text2 = message->text2;
    p.citation = tk1_v1_live_action_effects_source_evidence_pc34();
    *out = p;
    return 1;
}

// Finds the first usable entry for a graphic and records its number in the binding: slot 0 is
// primary, 1 second, 2 font. The binding is untouched on failure.
int tk1_v1_live_action_bind_surface_pc34(const Tk1V1ActionHudMaterials *materials, int32_t graphic,
                                         int32_t width, int32_t height,
                                         Tk1V1ActionHudBinding *binding, int32_t slot) {
    if (!materials || !materials->entries || !binding || slot < 0 || slot > 2) return 0;
    for (int32_t i = 0; i < materials->count; ++i) {
        const Tk1V1ActionHudMaterial &m = materials->entries[i];
        if (m.graphic != graphic || !m.valid || !m.pixels || m.pixel_count <= 0) continue;
        // Each asked size is checked on its own; 0 takes any.
        if ((width > 0 && m.width != width) || (height > 0 && m.height != height)) continue;
        // The product is taken in 64 bits so large sizes cannot overflow. An 87 by 45 request
        // needs at least 3915 pixels.
        if (width > 0 && height > 0 && (int64_t)m.pixel_count < (int64_t)width * height) continue;
        if (slot == 0) binding->primary_graphic = graphic;
        else if (slot == 1) binding->second_graphic = graphic;
        else binding->font_graphic = graphic;
        ++binding->bound_count;
        return 1;
    }
    return 0;
}

// Checks that the graphics a presentation needs are loaded. Binding goes into a local, so if the
// area is found but the font is not, no half-filled result gets out.
int tk1_v1_live_action_effect_hud_bind_materials_pc34(const Tk1V1ActionHudPresentation *presentation,
                                                      const Tk1V1ActionHudMaterials *materials,
                                                      Tk1V1ActionHudBinding *out) {
    if (!out) return 0;
    *out = Tk1V1ActionHudBinding{};
    if (!presentation || !presentation->ok || !materials) return 0;
    const Tk1V1ActionHudPresentation &p = *presentation;
    Tk1V1ActionHudBinding b{};
    b.hud_state = p.hud_state;
    switch (p.hud_state) {
    case 4: {
        const int32_t rows = materials->action_row_count;
        if (!p.action_area || p.primary_graphic != 10 || p.second_number != 11 || rows < 1 || rows > 3)
            return 0;
        if (!tk1_v1_live_action_bind_surface_pc34(materials, 10, 87, 45, &b, 0) ||
            !tk1_v1_live_action_bind_surface_pc34(materials, kFont, 0, 0, &b, 2))
            return 0;
        // Set directly without a material lookup, so bound_count stays at 2 here.
        b.second_graphic = 11;
        // One action row gives zone 79, two give 77 and three give 11.
        b.action_row_zone = rows == 1 ? 79 : rows == 2 ? 77 : 11;
        break;
    }
    case 1:
        if (!tk1_v1_live_action_bind_surface_pc34(materials, 14, 88, 45, &b, 0) ||
            !tk1_v1_live_action_bind_surface_pc34(materials, kFont, 0, 0, &b, 2))
            return 0;
        b.zone = 75;
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        if (!p.spell_area || p.primary_graphic != 9 || p.second_number != 13) return 0;
        // The font comes from the presentation because state 8 uses a different one from states 5
        // to 7.
        if (!tk1_v1_live_action_bind_surface_pc34(materials, 9, 87, 25, &b, 0) ||
            !tk1_v1_live_action_bind_surface_pc34(materials, p.font_graphic, 0, 0, &b, 2))
            return 0;
        b.zone = 13;
        break;
    default:
        return 0;
    }
    b.ok = 1;
    b.valid = 1;
    *out = b;
    return 1;
}

const char *tk1_v1_live_action_effects_source_evidence_pc34() {
    return "Action and spell areas: the damage, action-menu and spell feedback of the HUD, aged "
           "once per game tick; F0412 spell-failure messages in the spell area";
}

// ------------------------------------------------------------ ceiling pits

namespace {

// Boxes are x, y, width, height. The right-hand ones all end at x 224, such as 144 + 80, mirroring
// the left-hand ones that start at 0.
constexpr Tk1V1Rect kPitD2L{0, 19, 80, 5};
constexpr Tk1V1Rect kPitD2C{64, 19, 96, 5};
constexpr Tk1V1Rect kPitD2R{144, 19, 80, 5};
constexpr Tk1V1Rect kPitD1L{0, 8, 64, 9};
constexpr Tk1V1Rect kPitD1C{32, 8, 160, 9};
constexpr Tk1V1Rect kPitD1R{160, 8, 64, 9};
constexpr Tk1V1Rect kPitD0L{0, 0, 16, 4};
constexpr Tk1V1Rect kPitD0C{16, 0, 192, 4};
constexpr Tk1V1Rect kPitD0R{208, 0, 16, 4};

// One box per bitmap of profile 0: its graphic and whether it is the
// mirrored (right-hand) one. Profile 1's bitmaps are two higher and also
// accept the next graphic up.
struct PitEntry {
    int32_t graphic;
    int32_t flip;
    const Tk1V1Rect *box;
};
constexpr int32_t kFirstPitBitmap = 862;
constexpr PitEntry kPits[9] = {{63, 0, &kPitD2L}, {64, 0, &kPitD2C}, {63, 1, &kPitD2R},
                               {65, 0, &kPitD1L}, {66, 0, &kPitD1C}, {65, 1, &kPitD1R},
                               {67, 0, &kPitD0L}, {68, 0, &kPitD0C}, {67, 1, &kPitD0R}};

// A null out is allowed, so callers can ask just whether a box exists.
int found(const Tk1V1Rect &box, Tk1V1Rect *out) {
    if (out) *out = box;
    return 1;
}

}  // namespace

int tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(int32_t profile, int32_t graphic, int32_t bitmap,
                                                      int32_t flip, Tk1V1Rect *out) {
    if (out) *out = Tk1V1Rect{};
    if (profile != 0 && profile != 1) return 0;
    // Bitmap 866 gives index 4 in profile 0 but index 2 in profile 1, so the same number means a
    // different box in each. The order of kPits must therefore follow the bitmap numbers.
    const int32_t index = bitmap - kFirstPitBitmap - 2 * profile;
    if (index < 0 || index >= 9) return 0;
    const PitEntry &e = kPits[index];
    if ((flip != 0) != (e.flip != 0)) return 0;
    const bool graphic_fits = profile == 0 ? graphic == e.graphic : graphic == e.graphic || graphic == e.graphic + 1;
    return graphic_fits ? found(*e.box, out) : 0;
}

// Looks up a box without a profile and returns only the three D2 boxes. Flip matters just for
// bitmaps 864 and 866.
int tk1_v1_ceiling_pit_viewport_rect_pc34(int32_t graphic, int32_t bitmap, int32_t flip, Tk1V1Rect *out) {
    if (out) *out = Tk1V1Rect{};
    const bool far_pair = graphic == 63 || graphic == 64;
    switch (bitmap) {
    case 862:
        return far_pair ? found(kPitD2L, out) : 0;
    case 863:
    case 865:
        return graphic == 64 || graphic == 65 ? found(kPitD2C, out) : 0;
    case 864:
        // This bitmap is the mirrored third entry in profile 0 and the plain first entry in
        // profile 1, so flip decides the side.
        return far_pair ? found(flip ? kPitD2R : kPitD2L, out) : 0;
    case 866:
        return far_pair && flip ? found(kPitD2R, out) : 0;
    default:
        return 0;
    }
}

// Copies a bitmap unscaled into its box and returns the number of pixels written. Zero can mean a
// refused call or that nothing visible was left to draw.
int32_t tk1_v1_ceiling_pit_viewport_draw_pc34(int32_t graphic, int32_t bitmap, int32_t flip, uint8_t *target,
                                              int32_t width, int32_t height, int32_t pitch, const uint8_t *source,
                                              int32_t source_width, int32_t source_height) {
    Tk1V1Rect box;
    if (!tk1_v1_ceiling_pit_viewport_rect_pc34(graphic, bitmap, flip, &box)) return 0;
    if (!target || !source || width <= 0 || height <= 0 || pitch < width || source_width < 1 || source_height < 1)
        return 0;
    // Copies no more than both the box and the source hold.
    const int32_t rows = box.height < source_height ? box.height : source_height;
    const int32_t columns = box.width < source_width ? box.width : source_width;
    int32_t written = 0;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t y = box.y + row;
        // Box origins are never negative, so only the bottom and right edges need clipping.
        if (y >= height) continue;
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t x = box.x + column;
            if (x >= width) continue;
            // Mirroring reads from the right edge of the source: with width 80, column 0 reads 79.
            // A source wider than the box therefore shows its right part when flipped.
            const int32_t from = flip ? source_width - 1 - column : column;
            // Source rows are packed at source_width, while target rows are pitch apart.
            const uint8_t colour = source[(size_t)row * (size_t)source_width + (size_t)from];
            // Colour 10 is transparent: the target pixel stays and is not counted.
            if (colour == 10) continue;
            target[(size_t)y * (size_t)pitch + (size_t)x] = colour;
            ++written;
        }
    }
    return written;
}
