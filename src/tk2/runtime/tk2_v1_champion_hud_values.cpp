/*
 * Computes what a champion display needs from plain inputs: picture keys, the item in an inventory
 * slot, skill levels, and bar percentages and colours. The code here holds no state between calls,
 * so results depend on the arguments and on the loader or resolver passed in. Output structs are
 * cleared before the arguments are checked, so a refused call leaves blank output, not old data.
 * The skill, stat and colour routines also fill an optional receipt that repeats the answer for
 * the caller to inspect; the stat bridge works on a whole party and compares it with an earlier
 * snapshot.
 */
#include "tk2/runtime/tk2_v1_champion_hud_values.h"

#include <cstddef>

#include "tk2/data/tk2_v1_gdat_image.h"

namespace {

// Whole percent, rounded down: 37 of 80 gives 3700 / 80 = 46. The maximum is tested first so that
// zero is never a divisor, and an overfull value stops at 100.
int bar_percent(int value, int maximum) {
    if (maximum <= 0) return 0;
    if (value >= maximum) return 100;
    return value * 100 / maximum;
}

// Clearing comes before the name is set because the clear wipes the whole receipt. Callers may
// pass null when they want no receipt.
void begin(Tk2ChampionHudReceipt *r, const char *routine) {
    if (!r) return;
    tk2_v1_champion_hud_receipt_clear(r);
    r->routine = routine;
}

}  // namespace

int tk2_v1_hand_action_gdat_route(int a, int b, int c, int d, Tk2GdatKey *out) {
    if (out) *out = Tk2GdatKey{};
    // The ranges keep the entry between 2 and 5. The difference of c and d wraps modulo 4, so a=1,
    // b=0, c=0, d=3 gives entry 4 and a fourth part of 70 + (-3 & 3) = 71.
    if (!out || a < 0 || a > 1 || b < 0 || b > 1 || c < 0 || c > 3 || d < 0 || d > 3) return 0;
    *out = Tk2GdatKey{1, 4, (uint8_t)(2 + 2 * a + b), (uint8_t)((a == 1 ? 70 : 74) + ((c - d) & 3))};
    return 1;
}

int tk2_v1_inventory_slot_is_equipment(int slot) { return (slot >= -1 && slot <= 5) || slot == 10 ? 1 : 0; }

uint8_t *tk2_v1_hand_action_gdat_load_image(const Tk2GdatLoader *loader, int a, int b, int c, int d,
                                            uint32_t *out_key, int *out_width, int *out_height, int *out_format) {
    if (out_key) *out_key = 0;
    Tk2GdatKey key{};
    if (!loader || !tk2_v1_hand_action_gdat_route(a, b, c, d, &key)) return nullptr;
    uint8_t *pixels =
        tk2_v1_asset_load_image_field(loader, key.category, key.klass, key.entry, out_width, out_height, out_format);
    // The key is reported only when pixels came back, so a zero key means that nothing was loaded.
    // Its parts are packed from the low byte up: 1, 4, 4, 71 becomes 0x47040401.
    if (pixels && out_key)
        *out_key = (uint32_t)key.category | (uint32_t)key.klass << 8 | (uint32_t)key.entry << 16 |
                   (uint32_t)key.fourth << 24;
    return pixels;
}

int tk2_v1_inventory_slot_label(void) { return 0; }

// Returns 1 for an empty slot as well as a filled one; out->present tells them apart, and 0 means
// the arguments were refused. Slot -1 reads leader_link instead of the slot array, and a null
// leader_link counts as empty.
int tk2_v1_inventory_panel_select_item(const uint32_t *slot_links, const uint32_t *leader_link, int slot,
                                       const Tk2DbTableRow *resolver, const Tk2InventoryItemName *names,
                                       int name_count, Tk2InventorySelection *out) {
    if (!out) return 0;
    *out = Tk2InventorySelection{};
    out->kind = -1;
    if (slot < -1 || slot > 29 || (slot >= 0 && !slot_links)) return 0;
    const uint32_t link = slot < 0 ? (leader_link ? *leader_link : 0) : slot_links[slot];
    if (!link) return 1;
    out->present = 1;
    out->link = link;
    int table = -1;
    // An unresolved link is still a present item; its kind just stays at -1.
    if (resolver && tk2_db_resolve(link, resolver, &table, nullptr)) out->kind = table;
    for (int i = 0; names && i < name_count; ++i) {
        if (names[i].link != link || !names[i].name) continue;
        // Copies at most one byte less than the buffer holds. The struct was zeroed above, so the
        // last byte remains the terminator even when a long name is cut.
        for (size_t k = 0; k + 1 < sizeof out->name && names[i].name[k]; ++k) out->name[k] = names[i].name[k];
        break;
    }
    return 1;
}

void tk2_v1_champion_hud_receipt_clear(Tk2ChampionHudReceipt *receipt) {
    if (receipt) *receipt = Tk2ChampionHudReceipt{};
}

int tk2_v1_QUERY_PLAYER_SKILL_LV(const Tk2SkillLevelInput *in, Tk2ChampionHudReceipt *r) {
    begin(r, "QUERY_PLAYER_SKILL_LV");
    if (!in) {
        if (r) r->failed = 1;
        return -1;
    }
    // A limit outside 1 to 15 is not an error; it is replaced by 15.
    const int end = in->limit >= 1 && in->limit <= 15 ? in->limit : 15;
    int level = in->base_level < end ? in->base_level : end;
    uint32_t left = in->experience;
    // Going from level n to n + 1 costs (n + 1) * 1024 experience, paid out of what is left. From
    // base 0 with 3500, 1024 and then 2048 are paid, leaving 428, which is short of 3072, so the
    // level is 2.
    while (level < end && left >= (uint32_t)(level + 1) * 1024u) {
        left -= (uint32_t)(level + 1) * 1024u;
        ++level;
    }
    // The bonus is added after the experience is spent, so it does not alter the cost of a level,
    // and the sum is held to the same cap.
    const int answer = level + in->bonus < end ? level + in->bonus : end;
    if (r) {
        r->valid = r->done = 1;
        r->answer = answer;
        r->bonus_applied = in->bonus != 0;
    }
    return answer;
}

int tk2_v1_REFRESH_PLAYER_STAT_DISP(const Tk2StatDisplayInput *in, Tk2StatDisplay *out, Tk2ChampionHudReceipt *r) {
    begin(r, "REFRESH_PLAYER_STAT_DISP");
    if (out) *out = Tk2StatDisplay{};
    // The upper bound on value keeps the multiplication by 100 below well within int, and a
    // maximum of at least 1 keeps the division defined.
    if (!in || !out || in->maximum < 1 || in->value >= 32768 || in->colour < 0) {
        if (r) r->failed = 1;
        return 0;
    }
    out->maximum = in->maximum;
    out->value = in->value < in->maximum ? in->value : in->maximum;
    out->colour = in->colour;
    const int percent = in->value * 100 / in->maximum;
    out->percent = percent < 100 ? percent : 100;
    // Changes are judged on the raw input, not on the capped value: going from 120 to 130 with a
    // maximum of 100 still counts as a change, though the bar stays full.
    out->value_changed = in->value != in->previous_value;
    out->maximum_changed = in->maximum != in->previous_maximum;
    out->changed = out->value_changed || out->maximum_changed;
    if (r) {
        r->valid = r->done = 1;
        r->answer = r->percent = out->percent;
        r->changed = out->changed;
    }
    return 1;
}

int tk2_v1_QUERY_FOOD_WATER_BAR_COLOR(int colour, int fallback, Tk2ChampionHudReceipt *r) {
    begin(r, "QUERY_FOOD_WATER_BAR_COLOR");
    // An explicit colour is moved up by 256, so 5 becomes 261, while the fallback is returned
    // unshifted. The receipt's drawn flag records which of the two was used.
    const int answer = colour < 0 ? fallback : colour + 256;
    if (r) {
        r->valid = r->done = 1;
        r->answer = answer;
        r->drawn = colour >= 0;
    }
    return answer;
}

int tk2_v1_QUERY_3STAT_BAR_COLOR(int colour, int fallback, Tk2ChampionHudReceipt *r) {
    begin(r, "QUERY_3STAT_BAR_COLOR");
    // Unlike the food and water query, this one returns an explicit colour without an offset.
    const int answer = colour < 0 ? fallback : colour;
    if (r) {
        r->valid = r->done = 1;
        r->answer = answer;
        r->drawn = colour >= 0;
    }
    return answer;
}

int tk2_v1_champion_stat_bridge_compute(const Tk2ChampionStats *stats, const Tk2ChampionStats *previous, int count,
                                        int colour, Tk2ChampionStatBridge *out) {
    if (!out) return 0;
    *out = Tk2ChampionStatBridge{};
    // At most four champions are handled; stats, and previous when given, must hold at least count
    // entries.
    if (!stats || colour < 0 || count < 1 || count > 4) return 0;
    out->valid = 1;
    out->count = count;
    for (int i = 0; i < count; ++i) {
        const Tk2ChampionStats &s = stats[i];
        Tk2ChampionStatBar &b = out->champions[i];
        b.alive = s.health > 0;
        b.passed = s.passed;
        for (uint16_t &c : b.colours) c = (uint16_t)colour;
        // A champion without health keeps the zero bars from the clearing above, but still gets
        // colours and change flags.
        if (b.alive) {
            b.health = (uint8_t)bar_percent(s.health, s.max_health);
            b.stamina = (uint8_t)(s.stamina == 0 ? 0 : bar_percent(s.stamina, s.max_stamina));
            // Differs from bar_percent when the maximum is zero: positive mana then shows as 100,
            // not 0.
            b.mana = (uint8_t)(s.mana == 0 ? 0 : s.mana >= s.max_mana ? 100 : s.mana * 100 / s.max_mana);
        }
        // Without an earlier snapshot every bar counts as changed, which suits a first draw.
        const Tk2ChampionStats *p = previous ? &previous[i] : nullptr;
        b.health_changed = !p || p->health != s.health || p->max_health != s.max_health;
        b.stamina_changed = !p || p->stamina != s.stamina || p->max_stamina != s.max_stamina;
        b.mana_changed = !p || p->mana != s.mana || p->max_mana != s.max_mana;
    }
    return 1;
}

const char *tk2_v1_champion_hud_helpers_source_evidence(void) {
    return "Follows the original game's hand-action picture keys, its skill level query\n"
           "(QUERY_PLAYER_SKILL_LV), its stat bar refresh (REFRESH_PLAYER_STAT_DISP) and\n"
           "its food, water and three-stat bar colour queries.\n";
}

const char *tk2_v1_champion_stat_bridge_source_evidence(void) {
    return "Turns the champions' health, stamina and mana into the status bars'\n"
           "percentages as the original's stat display refresh computes them.\n";
}
