/*
 * Applies timed changes to a magical light value and works out a light level from 0 to 5. The
 * first function starts the timer, changes the value and only then asks for a recalculation. The
 * second sums held light items, the magical value and map words, adds weather and hour outdoors,
 * and turns the total into a level through a row of thresholds.
 */
#include "tk2/rules/tk2_v1_light.h"

// The scale f runs from 8 to 32 and sets both the duration and the table index. Power 99 gives
// power1 100 and f 12, so kind 39 ends at tick + 12048 with index 5. An index past the table
// leaves the light value alone, but the timer and the recalculation still run.
int tk2_v1_proceed_light(int kind, int power, const Tk2LightSpellContext *ctx, void *caller) {
    if (!ctx || !ctx->magical_light || !ctx->light_table || ctx->table_length < 0) return 0;
    if (kind != 6 && kind != 38 && kind != 39) return 0;
    const int power1 = (int16_t)(power + 1);
    int f = 8;
    if (power1 >= 32) {
        f = power1 / 8;
        if (f > 32) f = 32;
        if (f < 8) f = 8;
    }
    uint32_t due;
    int index, strength, change_sign;
    if (kind == 39) {
        due = ctx->tick + 10000 + (uint32_t)((f - 8) * 512);
        index = f / 2 - 1;
        strength = -index;
        change_sign = 1;
    } else if (kind == 38) {
        due = ctx->tick + (uint32_t)(f * 128) + 1616;
        index = f / 4 + 1;
        // Kinds 38 and 39 hand the timer the negated index, kind 6 the plain one, so the sign
        // tells brightening from darkening.
        strength = -index;
        change_sign = 1;
    } else {
        due = ctx->tick + (uint32_t)(f * 16) - 112;
        index = f / 2 - 1;
        strength = index;
        change_sign = -2;
    }
    if (ctx->light_timer) ctx->light_timer(caller, strength, due);
    if (index >= 0 && index < ctx->table_length)
        *ctx->magical_light =
            (int16_t)(*ctx->magical_light + change_sign * ctx->light_table[index]);
    return ctx->recalculate ? ctx->recalculate(caller) : 1;
}

int tk2_v1_recalc_light_level_pc34(const Tk2LightLevelContext *c, void *caller) {
    if (!c || !c->map_word || !c->set_level) return -1;
    const int w = c->map_word(caller, c->map_number, 13);
    // Such maps get a fixed level from the time term alone, so the item and table callbacks may be
    // absent here.
    if (w <= 15) {
        const int level = c->time_term < 13 ? 1 : 0;
        c->set_level(caller, level);
        return level;
    }
    if (!c->leader_item || !c->hero_count || !c->hero_item || !c->item_flags || !c->item_charge ||
        !c->graphics_word || !c->light_table || c->light_length < 1 || !c->darkness_table ||
        c->darkness_length < 6)
        return -1;

    // Nine slots hold the leader's item and two for each of four heroes.
    int charges[9];
    int n = 0;
    auto consider = [&](int item) {
        if (n >= 9) return;
        if (!(c->item_flags(caller, item, 0) & 0x10)) return;
        const int charge = c->item_charge(caller, item, 0);
        if (charge >= 0) charges[n++] = charge;
    };
    consider(c->leader_item(caller));
    const int heroes = c->hero_count(caller);
    if (heroes < 0) return -1;
    for (int h = 0; h < heroes && h < 4; ++h) {
        consider(c->hero_item(caller, h, 0));
        consider(c->hero_item(caller, h, 1));
    }
    // One bubble pass only, as the original: the strongest source is sure to
    // end last, the order of the others is what a single pass leaves.
    for (int i = 0; i + 1 < n; ++i) {
        if (charges[i] > charges[i + 1]) {
            const int t = charges[i];
            charges[i] = charges[i + 1];
            charges[i + 1] = t;
        }
    }
    int total = 0;
    // Entry 0 counts in full, entry 1 by half, down to a 32nd for entry 5. Table values 40 and 30
    // give 40 + 15 = 55.
    for (int i = 0; i < n && i < 6; ++i) {
        int charge = charges[i];
        if (charge > c->light_length - 1) charge = c->light_length - 1;
        if (charge < 0) charge = 0;
        total += c->light_table[charge] >> i;
    }
    total +=
        c->magical_light + c->second_term + c->graphics_word(caller, 8, c->map_graphics, 11, 103);
    if (c->outdoor) {
        int dark = c->weather_index + c->hour_index;
        if (dark > 5) dark = 5;
        total += c->darkness_table[dark];
    }
    int level = -1;
    // The first threshold below the total sets the level. With thresholds 90, 70, 50, 30 and 10, a
    // total of 60 gives 2, while 10 gives 5 because the compare is strict.
    for (int i = 0; i < 4; ++i) {
        if (c->darkness_table[i] < total) {
            level = i;
            break;
        }
    }
    if (level < 0) level = c->darkness_table[4] >= total ? 5 : 4;
    const int floor_level = c->graphics_word(caller, 8, c->map_graphics, 11, 104);
    if (floor_level > level) level = floor_level;
    // Blackout comes after the map's minimum, so it overrides it; the decrement below may then
    // reach -1, which the clamp lifts to 0.
    if (c->outdoor && c->blackout) level = 0;
    if (c->time_term > 12) --level;
    if (level < 0) level = 0;
    if (level > 5) level = 5;
    c->set_level(caller, level);
    return level;
}

const char *tk2_v1_light_source_evidence(void) {
    return "Light of title C's party, after the original's routines:\n"
           "PROCEED_LIGHT (light spells 38 and 39, darkness 6, light timers),\n"
           "RECALC_LIGHT_LEVEL (held light sources weighted by halves, the map's\n"
           "light words 103 and 104, weather and hour darkness outdoors).\n";
}
