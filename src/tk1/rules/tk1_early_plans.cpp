/*
 * Offers small rule helpers that mostly compute a value or fill a plan for the caller to carry
 * out. The ornament functions build on each other: the wall function draws four ordinals, each
 * ordinal comes from the index hash, and the alcove test then strikes some out. The two quiver
 * entries share plan_refill; the planning one only searches, while the applying one also checks
 * the weapon's records and moves it. Besides output plans, the caller's data changes in three
 * places: the random state, the relocated timeline events and the quiver slots.
 */
#include "tk1/rules/tk1_early_plans.h"

#include <cstring>

#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"
#include "shared/core/gk_bytes.h"

namespace {

bool fits16(int v) { return v >= -32768 && v <= 32767; }

// The quiver slots a refill searches, in the order it searches them.
constexpr int kQuiverOrder[4] = {7, 9, 8, 10};

// Returns 1 whenever the arguments are usable, even if there is nothing to refill; found tells
// whether a weapon turned up. A target slot that is already filled ends the search at once with
// found 0.
int plan_refill(const uint16_t *slots, int champion_index, int target_slot,
                Tk1V1QuiverRefillPlan *out) {
    if (!slots || !out || target_slot < 0 || target_slot >= TK1_CHAMPION_SLOT_COUNT) return 0;
    *out = Tk1V1QuiverRefillPlan{1, 0, champion_index, target_slot, -1, -1};
    if (slots[target_slot] != TK1_CHAMPION_EMPTY_SLOT) return 1;
    for (int s : kQuiverOrder) {
        const uint16_t thing = slots[s];
        // The two highest codes are screened out before the type bits are read, so they cannot
        // pass for weapons.
        if (thing <= 0xFFFD && tk1_thing_type(thing) == TK1_THING_WEAPON) {
            out->found = 1;
            out->source_slot = s;
            out->weapon = thing;
            break;
        }
    }
    return 1;
}

}  // namespace

int tk1_v1_f0019_display_error_plan_pc34(int32_t code, int enable_a, int enable_b, int enable_c,
                                         Tk1V1ErrorDisplayPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!enable_a || !enable_b || !enable_c) return 0;
    // Splits the code into two characters: 42 gives '4' and '2'. The code must lie between 0 and
    // 99 for both to be digits.
    const int32_t tens = code / 10;
    plan->ok = 1;
    plan->value = 8;
    plan->tens = static_cast<char>(tens + '0');
    plan->units = static_cast<char>(code - 10 * tens + '0');
    plan->flags[0] = plan->flags[1] = plan->flags[2] = 1;
    return 1;
}

// Admits a request without copying a pixel. The source bitmap must have pixels and positive
// measures, whereas the destination is only tested for null; on refusal out stays zeroed.
int tk1_v1_f0020_f0021_blit_admission_pc34(const Tk1V1BlitRequest *request, Tk1V1BlitAdmission *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!request || !request->source || !request->destination || request->size <= 0 ||
        !request->enabled || (request->mode != 1 && request->mode != 2))
        return 0;
    const Tk1V1BlitBitmap &b = *request->source;
    if (!b.pixels || b.width <= 0 || b.height <= 0 || b.byte_width <= 0 || b.format <= 0) return 0;
    *out = Tk1V1BlitAdmission{1, request->mode, request->value, {1, 1}};
    return 1;
}

// Passes the number of blanks on as given and does not wait itself.
int tk1_v1_f0022_delay_plan_pc34(int32_t vertical_blanks, int enable_a, int enable_b,
                                 Tk1V1DelayPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!enable_a || !enable_b) return 0;
    *plan = Tk1V1DelayPlan{1, vertical_blanks, {1, 1}};
    return 1;
}

int32_t tk1_v1_f0023_get_absolute_value_pc34(int32_t value) {
    // Negating as unsigned keeps the lowest 32-bit value from overflowing.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The result is cut to 16 bits and read as signed: -5 gives 5, but 40000 gives -25536 and
    // -32768 stays -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(magnitude));
}

int32_t tk1_v1_f0025_get_maximum_value_pc34(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t tk1_v1_f0027_get_16bit_random_number_pc34(uint32_t *state) {
    if (!state) return 0;
    // Takes bits 8 to 23 of the raw draw, so the result runs from 0 to 65535 and is not negative.
    return static_cast<int32_t>((F0731_COMBAT_RngNextRaw_Compat(state) >> 8) & 0xFFFF);
}

int32_t tk1_v1_f0028_get_1bit_random_number_pc34(uint32_t *state) {
    if (!state) return 0;
    // This is bit 8 of the raw draw, the same bit that ends up lowest in the 16-bit version.
    return static_cast<int32_t>((F0731_COMBAT_RngNextRaw_Compat(state) >> 8) & 1);
}

int tk1_v1_dungeon_is_wall_ornament_an_alcove_pc34(int ornament_index, const int32_t *alcoves,
                                                   int count) {
    // Callers pass an ordinal less one, so "no ornament" arrives as -1 and must be refused here
    // before it can match an entry in the list.
    if (ornament_index < 0 || !alcoves) return 0;
    for (int i = 0; i < count; ++i)
        if (alcoves[i] == ornament_index) return 1;
    return 0;
}

int tk1_v1_dungeon_get_random_ornament_index_pc34(uint16_t value_1, uint16_t value_2,
                                                  uint32_t seed, int modulo) {
    if (modulo <= 0) return 0;
    // The sum is unsigned and may wrap. With values 2000 and 3000 and seed 0 it is 31417000 +
    // 33000 = 31450000; shifted right by two that is 7862500, and modulo 30 leaves index 10.
    const uint32_t mixed = seed + ((static_cast<uint32_t>(value_1) * 31417u) >> 1) +
                           static_cast<uint32_t>(value_2) * 11u;
    return static_cast<int>((mixed >> 2) % static_cast<uint32_t>(modulo));
}

int tk1_v1_dungeon_get_random_ornament_ordinal_pc34(int allowed, int ornament_count, int x, int y,
                                                    int map, int width, int height, uint32_t seed,
                                                    int modulo) {
    if (!fits16(x) || !fits16(y) || map < 0 || map > 32767 || width <= 0 || height <= 0 ||
        ornament_count <= 0 || modulo <= 0)
        return 0;
    // Both values wrap at 16 bits, as in the original.
    const uint16_t v1 = static_cast<uint16_t>(2000 + (static_cast<uint32_t>(x) << 5) + static_cast<uint32_t>(y));
    // This value is the same for all squares of a map, while the first one tells the squares
    // apart: x 3 and y 2 give 2098.
    const uint16_t v2 = static_cast<uint16_t>(3000 + (static_cast<uint32_t>(map) << 6) +
                                              static_cast<uint32_t>(width) + static_cast<uint32_t>(height));
    const int index = tk1_v1_dungeon_get_random_ornament_index_pc34(v1, v2, seed, modulo);
    // Ordinals start at 1, and 0 means no ornament. A modulo above the ornament count leaves walls
    // bare: with 3 ornaments and modulo 30, only indices 0 to 2 yield one.
    return allowed && index < ornament_count ? index + 1 : 0;
}

int tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(
    int32_t side_ordinals[4], const int32_t allowed[4], int ornament_count, int direction, int x,
    int y, int map, int width, int height, uint32_t seed, const int32_t *alcoves, int alcove_count) {
    if (!side_ordinals || !allowed) return 0;
    const int d = direction;
    // Each multiplier is the wall's absolute direction plus one: direction 0 gives 1, 2, 3, 4 and
    // direction 1 gives 2, 3, 4, 1. A wall thus keeps its ornament whichever way the viewer faces.
    const int multipliers[4] = {d + 1, ((d + 1) & 3) + 1, ((d + 2) & 3) + 1, ((d - 1) & 3) + 1};
    // Adding one keeps the four walls of row 0 apart, since a factor of 0 would make their
    // products equal. The 64-bit type keeps the product from overflowing.
    const int64_t Y = static_cast<int64_t>(y) + 1;
    for (int side = 0; side < 4; ++side) {
        const int64_t product = Y * multipliers[side];
        const bool fits = product >= -32768 && product <= 32767;
        side_ordinals[side] = fits ? tk1_v1_dungeon_get_random_ornament_ordinal_pc34(
                                         allowed[side], ornament_count, x, static_cast<int>(product),
                                         map, width, height, seed, TK1_ORNAMENT_MODULO)
                                   : 0;
    }
    // Beyond the map's edge alcoves are removed after the draw, leaving that wall bare; other
    // ornaments stay.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        for (int side = 0; side < 4; ++side)
            if (tk1_v1_dungeon_is_wall_ornament_an_alcove_pc34(side_ordinals[side] - 1, alcoves,
                                                               alcove_count))
                side_ordinals[side] = 0;
    }
    return 1;
}

// Points the timeline events of a moved projectile or explosion at its new square and cell.
// Returns -1 for bad arguments, 0 for any other thing type, and otherwise the number of events
// changed.
int TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(Tk1TimelineEvent *events, int count,
                                                         int thing_type, int slot, int new_map,
                                                         int x, int y, int cell) {
    if (cell < 0 || cell > 3 || count < 0 || slot < 0 || new_map < 0 || (count > 0 && !events))
        return -1;
    int kind;
    if (thing_type == TK1_THING_PROJECTILE) kind = 3;
    else if (thing_type == TK1_THING_EXPLOSION) kind = 4;
    else return 0;
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        Tk1TimelineEvent &e = events[i];
        // The loop does not stop at the first match, so several events for the same slot all move
        // together.
        if (e.kind != kind || e.w6 != slot) continue;
        e.map = new_map;
        e.x = x;
        e.y = y;
        e.w5 = cell;
        ++changed;
    }
    return changed;
}

int TK1_V1_F0259_PlanQuiverRefillPc34Compat(const Tk1Champion *champion, int champion_index,
                                            int target_slot, Tk1V1QuiverRefillPlan *out) {
    if (!champion) return 0;
    return plan_refill(champion->slots, champion_index, target_slot, out);
}

int TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(uint16_t slots[30], int champion_index,
                                                        int target_slot,
                                                        const Tk1DungeonThings *things,
                                                        Tk1V1QuiverRefillPlan *out) {
    Tk1V1QuiverRefillPlan plan;
    if (!plan_refill(slots, champion_index, target_slot, &plan)) return 0;
    // The plan is handed out before the records are checked, so a return of 0 can come with found
    // set although no slot has moved.
    if (out) *out = plan;
    if (!plan.found) return 1;
    const uint16_t weapon = static_cast<uint16_t>(plan.weapon);
    const uint8_t *stored = tk1_v1_dungeon_get_thing_data_pc34(things, weapon);
    const int index = tk1_thing_index(weapon);
    if (!stored || !things->weapons || index >= things->weapon_count) return 0;
    // The unpacked record must agree with the stored one in every field, or
    // one of them has been changed behind the other's back.
    const Tk1ThingWeapon &w = things->weapons[index];
    // Bits 0 to 6 hold the type, 8 cursed, 9 poisoned, 10 to 13 the charges and 14 broken. 0x0905
    // reads as type 5, cursed, 2 charges.
    const uint16_t word = gk_le16(stored + 2);
    const bool agree = w.link == gk_le16(stored) && w.type == (word & 127) && w.bit7 == ((word >> 7) & 1) &&
                       w.cursed == ((word >> 8) & 1) && w.poisoned == ((word >> 9) & 1) &&
                       w.charge_count == ((word >> 10) & 15) && w.broken == ((word >> 14) & 1) &&
                       w.bit15 == (word >> 15);
    if (!agree) return 0;
    // The slots are written only after all the checks, so a failed refill leaves them as they
    // were.
    slots[target_slot] = weapon;
    slots[plan.source_slot] = TK1_CHAMPION_EMPTY_SLOT;
    return 1;
}
