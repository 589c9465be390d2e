/*
 * Computes how food, water, stamina, mana and health change on a periodic tick, and also maintains
 * a scent list and sizes value bars. The time effects read an input and a context record and write
 * only to the output record, so applying the changes is left to the caller. The scent functions
 * work directly on the caller's list and bring its count within capacity before using it as a
 * bound. The bar command builder uses the same span and colour rules as the separate width and
 * colour functions.
 */
#include "tk1/rules/tk1_needs.h"

#include <cstdint>
#include <cstring>

#include "tk1/rules/tk1_lifecycle.h"

namespace {

int scent_count(const Tk1V1ScentList *list) {
    return list->count > TK1_SCENT_CAPACITY ? int{TK1_SCENT_CAPACITY} : int{list->count};
}

// Needs a count already clamped to the capacity and an index below it, which both callers ensure.
// The vacated last slot is zeroed, and first_index and last_index move down only when they lie
// beyond the removed entry, so they keep naming the same entries.
void remove_scent(Tk1V1ScentList *list, int index) {
    const int count = list->count;
    for (int i = index; i + 1 < count; ++i) list->entries[i] = list->entries[i + 1];
    std::memset(&list->entries[count - 1], 0, sizeof list->entries[0]);
    list->count = static_cast<uint16_t>(count - 1);
    if (list->first_index > index) --list->first_index;
    if (list->last_index > index) --list->last_index;
}

// The arguments are narrowed to 16 bits before comparing, so a coordinate of -1 matches a stored
// 65535.
bool at_square(const Tk1V1Scent &s, int map, int x, int y) {
    return s.map == static_cast<uint16_t>(map) && s.x == static_cast<uint16_t>(x) &&
           s.y == static_cast<uint16_t>(y);
}

// The part of the bar's 3,072 steps a value fills (the value runs from
// -1,024 to 2,047).
int64_t bar_span(int32_t value) {
    // Widening comes before the addition, so a value near the int32 maximum cannot overflow. The
    // cap of 3071 is what 2047 gives.
    const int64_t v = static_cast<int64_t>(value) + 1024;
    return v < 3071 ? v : 3071;
}

}  // namespace

int TK1_V1_Needs_TimeEffectsDuePc34Compat(uint32_t tick, int sleeping) {
    // Due on every 64th tick awake and every 16th asleep: tick 48 is due only when sleeping.
    return ((tick & 0xFF) & (sleeping ? 15u : 63u)) == 0 ? 1 : 0;
}

int tk1_needs_compute_stamina_amount(int32_t maximum_stamina) {
    // The lifecycle's amount with neither sleep nor idleness.
    return F0831_LIFECYCLE_ComputeStaminaAmount_Compat(maximum_stamina, 0, 0, 0);
}

int tk1_needs_compute_health_gain(int32_t maximum_health, int sleeping, int bonus) {
    // A maximum of 500 gives 3 + 1 = 4, doubled to 8 by sleep, and the bonus then adds 4 + 1 for
    // 13. The bonus works on the doubled figure, so the order of the two steps matters.
    int g = (maximum_health >> 7) + 1;
    if (sleeping) g *= 2;
    if (bonus) g += g / 2 + 1;
    return g;
}

// Returns the damage owed when the stamina cannot cover the amount: half of the shortfall, rounded
// down. Stamina 10 and amount 25 leave 0 stamina and return 7. A negative amount raises the
// stamina, but not above the maximum.
int32_t tk1_needs_decrement_stamina(int32_t *stamina, int32_t maximum, int32_t amount) {
    if (!stamina) return 0;
    if (amount < *stamina) {
        const int32_t s = *stamina - amount;
        *stamina = s < maximum ? s : maximum;
        return 0;
    }
    const int64_t damage = (static_cast<int64_t>(amount) - *stamina) / 2;
    *stamina = 0;
    return damage > INT32_MAX ? INT32_MAX : static_cast<int32_t>(damage);
}

int tk1_needs_apply_time_effects(const Tk1NeedsInput *in, const Tk1NeedsContext *context,
                                 Tk1NeedsOutput *out) {
    if (!in || !context || !out) return 0;
    // The output is cleared and food and water copied first, so an absent character still gets a
    // valid result with no changes.
    std::memset(out, 0, sizeof *out);
    out->food = in->food;
    out->water = in->water;
    if (!in->present) return 1;

    const int T = F0830_LIFECYCLE_ComputeTimeCriteria_Compat(context->tick);
    const bool sleeping = context->sleeping != 0;
    const int32_t max_stamina = in->maximum_stamina;
    int32_t damage = 0;

    // Mana, paid in stamina.
    int32_t working = in->stamina;
    const int64_t levels = static_cast<int64_t>(in->wizard_level) + in->priest_level;
    // Mana returns only while the time criterion is below wisdom plus both levels. A maximum of
    // 200 asleep gives 5 * 2 + 1 = 11 points; with levels adding up to 4, each point costs 16 - 4
    // = 12 stamina, 132 in all. The cost is taken on the full gain, before the remaining room
    // trims it.
    if (in->mana < in->maximum_mana && T < levels + in->wisdom) {
        int32_t gain = in->maximum_mana / 40;
        if (sleeping) gain *= 2;
        gain += 1;
        const int64_t per_point = 16 - levels > 7 ? 16 - levels : 7;
        // The cost is a 16-bit value, as in the original.
        const int16_t cost = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(gain * per_point)));
        const int32_t s = in->stamina - cost;
        if (s <= 0) {
            working = 0;
            // A shortfall of 1 causes no damage; a shortfall of 7 causes 3.
            if (-s > 1) {
                damage = -s / 2;
                out->damage_flag = 1;
            }
        } else {
            working = s < max_stamina ? s : max_stamina;
        }
        const int32_t room = in->maximum_mana - in->mana;
        out->mana_change = static_cast<int16_t>(gain < room ? gain : room);
    } else if (in->mana > in->maximum_mana) {
        out->mana_change = -1;
    }

    // Cycle count: grows while the stamina stays below the halved maximum.
    // The halving ends at 0, which a valid stamina never stays below; a
    // corrupt negative stamina must not halve for ever.
    int n = 2;
    int32_t m = max_stamina;
    do {
        m >>= 1;
        n += 2;
    } while (working < m && m > 0);

    int32_t amount = tk1_needs_compute_stamina_amount(max_stamina);
    if (sleeping) amount *= 2;
    // Unsigned subtraction keeps the idle time right when the tick counter wraps past zero.
    const uint32_t idle = context->tick - context->last_move_tick;
    if (idle > 250) amount += 2;
    else if (idle > 80) amount += 1;

    // The cycle count bounds the rounds here; no round cap as in the
    // lifecycle's own step.
    int16_t food = in->food, water = in->water;
    int64_t loss = 0;
    for (;;) {
        if (tk1_lifecycle_hunger_round(&food, &water, n, amount, &loss)) break;
        --n;
        // A negative loss is a recovery. Another round runs only while the recovery so far is
        // smaller than the stamina missing from the maximum.
        if (!(loss > working - max_stamina)) break;
    }

    const int32_t s = working - static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(loss)));
    int32_t final_stamina;
    if (s <= 0) {
        // Both branches measure the change from the input stamina, not from working, so the
        // stamina paid for mana is already included.
        out->stamina_change = static_cast<int16_t>(-in->stamina);
        if (-s > 1) {
            // Added to any damage the mana cost caused earlier, not put in its place.
            damage += -s / 2;
            out->damage_flag = 1;
        }
        final_stamina = 0;
    } else {
        final_stamina = s < max_stamina ? s : max_stamina;
        out->stamina_change = static_cast<int16_t>(final_stamina - in->stamina);
    }
    out->damage = static_cast<int16_t>(damage);
    out->food = food < -1023 ? -1024 : food;
    out->water = water < -1023 ? -1024 : water;

    // Healing depends on the stamina left after the mana cost and the rounds, so this step has to
    // come last. It needs at least a quarter of the maximum.
    if (in->health < in->maximum_health && final_stamina >= max_stamina / 4 && T < in->vitality + 12) {
        const int32_t g = tk1_needs_compute_health_gain(in->maximum_health, sleeping, in->health_bonus != 0);
        const int32_t room = in->maximum_health - in->health;
        out->health_gain = static_cast<int16_t>(g < room ? g : room);
    }
    return 1;
}

int TK1_V1_Needs_GetScentOrdinalPc34Compat(const Tk1V1ScentList *list, int map, int x, int y) {
    if (!list) return 0;
    // Searches from the end, so when a square occurs more than once the highest ordinal is
    // returned. Ordinals start at 1 because 0 means not found.
    for (int i = scent_count(list) - 1; i >= 0; --i)
        if (at_square(list->entries[i], map, x, y)) return i + 1;
    return 0;
}

// Changes existing entries only and returns 0 when the square is not in the list. Bit 15 of value
// selects the mode: with it set the larger strength wins, so 0x8000 + 90 over 30 gives 90; without
// it the strengths add up to at most 80, so 70 + 20 gives 80.
int TK1_V1_Needs_AddScentStrengthPc34Compat(Tk1V1ScentList *list, int map, int x, int y, int value) {
    if (!list) return 0;
    list->count = static_cast<uint16_t>(scent_count(list));
    int strength = -1;
    for (int i = 0; i < list->count; ++i) {
        Tk1V1Scent &s = list->entries[i];
        if (!at_square(s, map, x, y)) continue;
        // Every entry of the square takes the strength computed from the first.
        if (strength < 0) {
            int v = value & 0x7FFF;
            if (v > 255) v = 255;
            if (value & 0x8000) {
                strength = v > s.strength ? v : s.strength;
            } else {
                strength = s.strength + v;
                if (strength > 80) strength = 80;
            }
        }
        s.strength = static_cast<uint8_t>(strength);
    }
    return strength >= 0 ? 1 : 0;
}

int TK1_V1_Needs_DeleteScentPc34Compat(Tk1V1ScentList *list, int index) {
    if (!list) return 0;
    list->count = static_cast<uint16_t>(scent_count(list));
    if (index < 0 || index >= list->count) return 0;
    remove_scent(list, index);
    return 1;
}

int TK1_V1_Needs_DecayScentsPc34Compat(Tk1V1ScentList *list) {
    if (!list) return 0;
    list->count = static_cast<uint16_t>(scent_count(list));
    if (list->count < 2) return 1;
    int i = 0;
    // The last entry is not aged. Only the entry at the front is removed at zero, and i stays put
    // so that its successor is aged next: strengths 1, 1, 5 end as a single 5. Entries further
    // back may rest at zero until they reach the front.
    while (i < list->count - 1) {
        Tk1V1Scent &s = list->entries[i];
        if (s.strength) --s.strength;
        if (i == 0 && s.strength == 0) {
            // The new oldest entry has not been aged yet in this call.
            remove_scent(list, 0);
            continue;
        }
        ++i;
    }
    return 1;
}

int TK1_V1_Needs_BarWidthPc34Compat(int32_t value, int32_t width) {
    // A value of 0 in a width of 24 fills 24 * 1024 / 3072 = 8 pixels; the highest value fills 23,
    // since the span stops at 3071.
    if (value < -1023 || width <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(width) * bar_span(value) / 3072);
}

int TK1_V1_Needs_BarColorPc34Compat(int32_t value, int32_t colour) {
    if (value < -512) return 8;
    if (value < 0) return 11;
    return colour;
}

int TK1_V1_Needs_BuildBarRenderCommandPc34Compat(int32_t x, int32_t y, int32_t width,
                                                 int32_t height, int32_t offset, int32_t value,
                                                 int32_t colour, Tk1V1NeedsBarCommand *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->x = x;
    out->y = y;
    out->height = height;
    out->shadow_x = x + offset;
    out->shadow_y = y + offset;
    out->shadow_height = height;
    out->colour = TK1_V1_Needs_BarColorPc34Compat(value, colour);
    if (width > 0 && value >= -1023 && height > 0) {
        const int64_t product = static_cast<int64_t>(width) * bar_span(value);
        // Below 3072 the division would give a width of zero, so has_fill stays 0. Positions,
        // heights and colour are set either way.
        if (product >= 3072) {
            out->has_fill = 1;
            out->width = static_cast<int32_t>(product / 3072);
            out->shadow_width = out->width;
        }
    }
    return 1;
}
