// The small values the status area and the inventory panel draw with: the
// graphics-data key of a hand-action picture, which inventory slots are
// equipment, a champion's skill level from its experience, a stat bar's
// percentage, the bar colours, and the bridge that turns the champions'
// health, stamina and mana into bar percentages.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_suppress.h"

struct Tk2GdatKey {
    uint8_t category, klass, entry, fourth;
};

// Hand a (0-1), active b (0-1), champion cell c (0-3), party facing d
// (0-3): 1 with (1, 4, 2 + 2a + b, 70 + ((c - d) & 3) for hand 1, else 74 +
// ((c - d) & 3)); 0 (key cleared) for inputs out of range.
int tk2_v1_hand_action_gdat_route(int a, int b, int c, int d, Tk2GdatKey *out);
struct Tk2GdatLoader;
// The hand-action picture of that route (category 1, class 4, entry
// 2 + 2a + b), to be freed with tk2_v1_asset_free_pixels; `out_key` gets
// the routed key packed low byte first (category, class, entry, fourth).
// Null, with the key 0, for inputs out of range or a picture that does not
// load.
uint8_t *tk2_v1_hand_action_gdat_load_image(const Tk2GdatLoader *loader, int a, int b, int c, int d,
                                            uint32_t *out_key, int *out_width, int *out_height, int *out_format);

// 1 for slots -1 to 5 and 10 (the hands and the worn slots); 0 otherwise.
int tk2_v1_inventory_slot_is_equipment(int slot);
// No slot carries a label: always 0.
int tk2_v1_inventory_slot_label(void);

// A name the inventory panel shows for one record link.
struct Tk2InventoryItemName {
    uint32_t link;
    const char *name;
};
struct Tk2InventorySelection {
    int32_t present;
    uint32_t link;
    int32_t kind;  // the record's table, -1 when the resolver does not know it
    char name[64];  // the first matching name, at most 63 characters
};
// The item of slot -1 (the leader's hand: `leader_link`, which may be
// absent) or 0-29 (`slot_links`, required): 1 with the selection (an empty
// slot, link 0, is not present); 0 for another slot, missing slot links or
// no output.
int tk2_v1_inventory_panel_select_item(const uint32_t *slot_links, const uint32_t *leader_link, int slot,
                                       const Tk2DbTableRow *resolver, const Tk2InventoryItemName *names,
                                       int name_count, Tk2InventorySelection *out);

// What one of the routines below did.
struct Tk2ChampionHudReceipt {
    int32_t valid, failed, done;
    const char *routine;
    int32_t answer;
    int32_t bonus_applied;
    int32_t percent, changed;
    int32_t drawn;
};
void tk2_v1_champion_hud_receipt_clear(Tk2ChampionHudReceipt *receipt);

struct Tk2SkillLevelInput {
    uint32_t experience;
    uint16_t base_level, bonus, limit;
};
// The level the experience buys from the base level: each level n + 1
// costs (n + 1) x 1,024; the limit (1-15, else 15) caps it with the bonus
// added. -1 (receipt failed) without an input.
int tk2_v1_QUERY_PLAYER_SKILL_LV(const Tk2SkillLevelInput *input, Tk2ChampionHudReceipt *receipt);

struct Tk2StatDisplayInput {
    int32_t value, maximum, previous_value, previous_maximum, colour;
};
struct Tk2StatDisplay {
    int32_t maximum, value, colour, percent;
    int32_t value_changed, maximum_changed, changed;
};
// 1 with the bar: value capped at the maximum, percent at most 100; 0 for a
// maximum below 1, a value of 32,768 or more or a negative colour.
int tk2_v1_REFRESH_PLAYER_STAT_DISP(const Tk2StatDisplayInput *input, Tk2StatDisplay *out,
                                    Tk2ChampionHudReceipt *receipt);
// Colour + 256 (drawn), or the fallback for a negative colour.
int tk2_v1_QUERY_FOOD_WATER_BAR_COLOR(int colour, int fallback, Tk2ChampionHudReceipt *receipt);
// The colour, or the fallback for a negative colour.
int tk2_v1_QUERY_3STAT_BAR_COLOR(int colour, int fallback, Tk2ChampionHudReceipt *receipt);

struct Tk2ChampionStats {
    uint16_t health, max_health, stamina, max_stamina, mana, max_mana;
    uint16_t passed;
};
struct Tk2ChampionStatBar {
    uint8_t health, stamina, mana;  // percent
    uint16_t colours[3];
    uint8_t alive;
    uint16_t passed;
    uint8_t health_changed, stamina_changed, mana_changed;
};
struct Tk2ChampionStatBridge {
    int32_t valid, count;
    Tk2ChampionStatBar champions[4];
};
// 1 with the bars of `count` (1-4) champions; `previous` (may be null: all
// changed) are the values of the last call. 0 (cleared) for a negative
// colour, no stats or another count. A dead champion's bars stay 0.
int tk2_v1_champion_stat_bridge_compute(const Tk2ChampionStats *stats, const Tk2ChampionStats *previous,
                                        int count, int colour, Tk2ChampionStatBridge *out);

const char *tk2_v1_champion_hud_helpers_source_evidence(void);
const char *tk2_v1_champion_stat_bridge_source_evidence(void);
