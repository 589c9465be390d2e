#include "inventory_clicks_m11.h"

#include <cstdio>

#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "leader_hand_m11.h"
#include "ornament_cache_m11.h"
#include "status_queries_m11.h"
#include "tick_emissions_m11.h"
#include "tk1_consumables.h"
#include "tk1_inventory.h"
#include "use_items_m11.h"
#include "tk1_dungeon_access.h"
#include "tk1_dungeon_things.h"
#include "v1_hud_geometry_m11.h"

namespace {

// Action sets by object subtype; 0 offers no action.
const uint8_t kWeaponActionSets[46] = {43, 7,  5,  6,  8,  9,  10, 11, 12, 13, 13, 14, 15, 15, 16, 17,
                                       18, 19, 20, 21, 22, 22, 23, 24, 24, 27, 27, 26, 26, 27, 42, 40,
                                       42, 5,  5,  28, 29, 30, 31, 32, 33, 5,  35, 36, 27, 1};

int32_t armour_action_set(int32_t subtype) {
    switch (subtype) {
        case 28: case 29: case 30: case 31: case 42: case 47: case 52: return 41;
        default: return 0;
    }
}

int32_t potion_action_set(int32_t subtype) { return subtype == 3 || subtype == 19 ? 42 : 0; }

int32_t junk_action_set(int32_t subtype) {
    if (subtype >= 6 && subtype <= 8) return 37;
    if (subtype == 42 || subtype == 43) return 38;
    return subtype == 45 ? 39 : 0;
}

bool holds_object(const M11GameView *view) {
    return view->leader_hand_present && view->leader_hand_thing <= 0xFFFD;
}

// The champion whose inventory is shown: the one named by the view, else
// the leader; -1 when that is no present champion of the party.
int32_t shown_champion(const M11GameView *view) {
    const Tk1Party &p = view->world.party;
    const int32_t c = view->inventory_champion_ordinal > 0 ? view->inventory_champion_ordinal - 1 : p.leader;
    if (c < 0 || c > 3 || c >= p.champion_count || !p.champions[c].present) return -1;
    return c;
}

void clear_panels(M11GameView *view) {
    view->object_description = 0;
    view->statistics_view = 0;
}

// The first 8 characters of the name, unprintable ones as spaces and
// trailing spaces dropped; "EMPTY" when nothing is left.
void short_name(const Tk1Champion &c, char out[9]) {
    int n = 0;
    for (int i = 0; i < 8 && i < (int)sizeof c.name; ++i) {
        const char ch = c.name[i];
        out[n++] = ch >= 32 && ch < 127 ? ch : ' ';
    }
    while (n > 0 && out[n - 1] == ' ') --n;
    out[n] = 0;
    if (!n) std::snprintf(out, 9, "EMPTY");
}

}  // namespace

int m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing) {
    if (!view || thing > 0xFFFD) return 0;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t) return 0;
    const int32_t index = tk1_thing_index(thing);
    switch (tk1_thing_type(thing)) {
        case TK1_THING_WEAPON:
            if (!t->weapons || index >= t->weapon_count || t->weapons[index].type >= 46) return 0;
            return kWeaponActionSets[t->weapons[index].type];
        case TK1_THING_ARMOUR:
            if (!t->armour || index >= t->armour_count || t->armour[index].type >= 58) return 0;
            return armour_action_set(t->armour[index].type);
        case TK1_THING_POTION:
            if (!t->potions || index >= t->potion_count || t->potions[index].type >= 20) return 0;
            return potion_action_set(t->potions[index].type);
        case TK1_THING_JUNK:
            if (!t->junk || index >= t->junk_count || t->junk[index].type >= 53) return 0;
            return junk_action_set(t->junk[index].type);
        default: return 0;
    }
}

uint16_t m11_allowed_slots_for_state_thing(const M11GameView *view, uint16_t thing) {
    if (!view || !view->world.dungeon_things) return 0;
    return tk1_v1_dungeon_get_object_allowed_slots_pc34(view->world.dungeon_things, thing);
}

int m11_finish_v1_eye_press(M11GameView *view) {
    if (!view || !view->eye_press_active) return 0;
    view->eye_press_active = 0;
    if (!view->inventory_open) return 1;
    const int32_t c = shown_champion(view);
    const uint16_t action_hand =
        c >= 0 ? view->world.party.champions[c].slots[TK1_CHAMPION_SLOT_ACTION_HAND] : (uint16_t)0xFFFF;
    clear_panels(view);
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    const int type = action_hand < 0xFFFE ? tk1_thing_type(action_hand) : -1;
    if (view->kind >= 0 && view->kind <= 2 && type != TK1_THING_SCROLL && type != TK1_THING_CONTAINER)
        view->statistics_view = 1;
    if (type == TK1_THING_CONTAINER) TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view);
    return 1;
}

int m11_process_v1_status_hand_slot_box_click(M11GameView *view, int32_t box) {
    if (!view || !view->started || box < 0 || box > 7 || view->kind == M11_GAME_KIND_RQZ) return 0;
    if (view->mirror_candidate_pending) return 0;
    Tk1Party &p = view->world.party;
    const int32_t c = box / 2;
    const int32_t slot = box & 1 ? TK1_CHAMPION_SLOT_ACTION_HAND : TK1_CHAMPION_SLOT_READY_HAND;
    if (c >= p.champion_count) return 0;
    if (view->inventory_open && shown_champion(view) == c) return 0;
    Tk1Champion &champion = p.champions[c];
    if (!champion.present || champion.health[0] == 0) return 0;
    const uint16_t old = champion.slots[slot];
    if (holds_object(view)) {
        const uint16_t held = view->leader_hand_thing;
        if (!(m11_allowed_slots_for_state_thing(view, held) & m11_v1_inventory_source_slot_box_mask(8 + (box & 1))))
            return 0;
        champion.slots[slot] = held;
        TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
        if (old < 0xFFFE && !TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old)) {
            champion.slots[slot] = old;
            TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, held);
            return 0;
        }
        m11_refresh_hash(view);
        return 1;
    }
    if (old >= 0xFFFE) return 0;
    champion.slots[slot] = 0xFFFF;
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old)) {
        champion.slots[slot] = old;
        return 0;
    }
    m11_refresh_hash(view);
    return 1;
}

int m11_process_v1_mouth_click(M11GameView *view) {
    if (!view || !view->inventory_open) return 0;
    if (!holds_object(view)) {
        if (view->statistics_view) return 0;
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
        clear_panels(view);
        view->statistics_view = 1;
        m11_set_status(view, "MOUTH", "FOOD/WATER");
        return 1;
    }
    const int32_t c = shown_champion(view);
    if (c < 0 || view->world.party.champions[c].health[0] == 0) return 0;
    const int type = tk1_thing_type(view->leader_hand_thing);
    if (type != TK1_THING_POTION && type != TK1_THING_JUNK) {
        m11_set_status(view, "MOUTH", "CANNOT EAT THIS");
        return 0;
    }
    Tk1Champion &eater = view->world.party.champions[c];
    const uint16_t thing = view->leader_hand_thing;
    const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                                   view->world.party.direction);
    Tk1V1InventoryUseResult result{};
    if (type == TK1_THING_POTION) {
        if (!m11_apply_source_potion_effect_pc34(view, &eater, thing, &result)) return 0;
    } else {
        Tk1V1ConsumerStatistics statistics{};
        statistics.food = eater.food;
        statistics.water = eater.water;
        const int16_t food_before = eater.food;
        if (!m11_v1_mouth_live_inventory_transaction(view, &eater, thing, &statistics, nullptr, 0, &result) ||
            !result.plan.applied)
            return 0;
        eater.food = statistics.food;
        eater.water = statistics.water;
        if (result.plan.used_up) {
            TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
            if (!m11_start_i34e_food_command(view, &result.plan, c, food_before))
                m11_start_v1_mouth_animation(view, &result.plan);
        }
    }
    if (!view->mouth.active) m11_audio_emit_source_sound_with_volume(view, TK1_SOUND_SWALLOW, 3, 0);
    const bool water = type == TK1_THING_JUNK && (icon == 8 || icon == 9);
    m11_set_status(view, type == TK1_THING_POTION || water ? "DRINK" : "EAT",
                   type == TK1_THING_POTION ? "POTION CONSUMED" : water ? "WATER" : "FOOD CONSUMED");
    m11_refresh_hash(view);
    return 1;
}

int m11_set_active_champion(M11GameView *view, int32_t champion) {
    if (!view || !view->started || champion < 0 || champion > 3) return 0;
    Tk1Party &p = view->world.party;
    if (champion >= p.champion_count || !p.champions[champion].present) return 0;
    const bool title_a = view->kind >= 0 && view->kind <= 2;
    if (title_a && p.champions[champion].health[0] == 0) return 0;
    if (p.leader == champion) return 1;
    p.leader = champion;
    if (title_a) p.champions[champion].facing = (uint8_t)p.direction;
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    m11_set_status(view, "CHAMP", "ACTIVE CHAMPION READY");
    char name[9];
    short_name(p.champions[champion], name);
    char heading[24];
    std::snprintf(heading, sizeof heading, "%s READY", name);
    m11_set_inspect_readout(view, heading, "CLICK OR TAB TO SWAP, CLICK CENTER TO COMMIT, SPACE ACTS, ENTER INSPECTS");
    return 1;
}

int m11_process_v1_inventory_pointer_target(M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return 0;
}

int m11_v1_open_chest_valid(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_v1_slot_box_at_point(const M11GameView *view, int32_t x, int32_t y) {
    (void)view;
    (void)x;
    (void)y;
    return -1;
}
