/*
 * Carries out clicks on the inventory, the status-box hands, an open chest, the mouth and the eye,
 * mostly by moving objects between a slot and the leader's hand. A point is first turned into a
 * slot box number through the mouse route tables: 0-7 are the status-box hands, 8-37 the shown
 * champion's slots and 38-45 the chest's. The handlers share the leader's hand, the open chest
 * with its list of slots, and the panel flags, and a thing of 0xFFFE or above counts as no object.
 * Title B and the Apple IIGS edition branch off to their own exchanges. The exchanges made here
 * test what they can before changing anything and refresh the hash once something has moved.
 */
#include "gameview/inventory_clicks_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/iigs_equipment_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_pointer_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "tk1/rules/tk1_chest.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/rules/tk1_consumables.h"
#include "tk1/rules/tk1_inventory.h"
#include "gameview/tk1/use_items_m11.h"
#include "gameview/session_dialog_layout_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_mouse_routes.h"
#include "tk1/view/tk1_object_descriptions.h"
#include "gameview/v1_hud_geometry_m11.h"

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

// The present mark alone is not enough, because 0xFFFE and 0xFFFF also stand for an empty hand.
bool holds_object(const M11GameView *view) {
    return view->leader_hand_present && view->leader_hand_thing <= 0xFFFD;
}

// The champion whose inventory is shown: the one named by the view, else
// the leader; -1 when that is no present champion of the party.
int32_t shown_champion(const M11GameView *view) {
    const Tk1Party &p = view->world.party;
    // The ordinal counts from 1 so that 0 can mean nobody was named: ordinal 3 shows champion 2.
    const int32_t c = view->inventory_champion_ordinal > 0 ? view->inventory_champion_ordinal - 1 : p.leader;
    // The bounds come before the present test, which indexes the array.
    if (c < 0 || c > 3 || c >= p.champion_count || !p.champions[c].present) return -1;
    return c;
}

// An open chest is left open: a chest slot click needs it to stay, while the eye and the mouth
// close it themselves.
void clear_panels(M11GameView *view) {
    view->object_description = 0;
    view->statistics_view = 0;
    view->panel.eye_held = 0;
}

// The first 8 characters of the name, unprintable ones as spaces and
// trailing spaces dropped; "EMPTY" when nothing is left.
void short_name(const Tk1Champion &c, char out[9]) {
    int n = 0;
    // The name is not read up to a zero byte. Zeros turn into spaces like other unprintable
    // characters and are then trimmed at the end, so "ZED" followed by zeros stays "ZED".
    for (int i = 0; i < 8 && i < (int)sizeof c.name; ++i) {
        const char ch = c.name[i];
        out[n++] = ch >= 32 && ch < 127 ? ch : ' ';
    }
    while (n > 0 && out[n - 1] == ' ') --n;
    out[n] = 0;
    if (!n) std::snprintf(out, 9, "EMPTY");
}

}  // namespace

int m11_action_set_index_for_object(int32_t thing_type, int32_t object_type) {
    if (object_type < 0) return 0;
    switch (thing_type) {
        // The bound keeps the subtype inside the 46-entry table; the negative case has already
        // left above.
        case TK1_THING_WEAPON: return object_type < 46 ? kWeaponActionSets[object_type] : 0;
        case TK1_THING_ARMOUR: return armour_action_set(object_type);
        case TK1_THING_POTION: return potion_action_set(object_type);
        case TK1_THING_JUNK: return junk_action_set(object_type);
        default: return 0;
    }
}

// Gives the same sets as the function above, but takes the subtype from the dungeon's own record
// of the thing.
int m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing) {
    if (!view || thing > 0xFFFD) return 0;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t) return 0;
    const int32_t index = tk1_thing_index(thing);
    switch (tk1_thing_type(thing)) {
        case TK1_THING_WEAPON:
            // Three things have to hold before the table is read: the records exist, the index
            // lies inside them, and the stored subtype is below 46. The cases below follow the
            // same pattern with their own limits.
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
    // A mask of 0 fails the tests made with it, so without dungeon things a held object cannot be
    // put into a slot.
    if (!view || !view->world.dungeon_things) return 0;
    return tk1_v1_dungeon_get_object_allowed_slots_pc34(view->world.dungeon_things, thing);
}

int m11_finish_v1_eye_press(M11GameView *view) {
    if (!view || !view->eye_press_active) return 0;
    // Cleared first, so one press is finished once; a second call returns 0.
    view->eye_press_active = 0;
    // With the inventory closed the press still ends and counts as handled, but there is no panel
    // to change.
    if (!view->inventory_open) return 1;
    const int32_t c = shown_champion(view);
    // Without a shown champion the hand is treated as empty.
    const uint16_t action_hand =
        c >= 0 ? view->world.party.champions[c].slots[TK1_CHAMPION_SLOT_ACTION_HAND] : (uint16_t)0xFFFF;
    clear_panels(view);
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    // -1 is neither a scroll nor a container, so an empty action hand brings up the statistics
    // below.
    const int type = action_hand < 0xFFFE ? tk1_thing_type(action_hand) : -1;
    if (view->kind >= 0 && view->kind <= 2 && type != TK1_THING_SCROLL && type != TK1_THING_CONTAINER)
        view->statistics_view = 1;
    // A chest in the action hand comes back after the eye is let go, which is why this follows the
    // closing above.
    if (type == TK1_THING_CONTAINER) TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view);
    return 1;
}

namespace {

int status_hand_box_click(M11GameView *view, int32_t box) {
    if (!view || !view->started || box < 0 || box > 7 || view->kind == M11_GAME_KIND_RQZ) return 0;
    if (view->mirror_candidate_pending) return 0;
    Tk1Party &p = view->world.party;
    // Each champion has two neighbouring boxes, the odd one being the action hand: box 5 is the
    // action hand of champion 2.
    const int32_t c = box / 2;
    const int32_t slot = box & 1 ? TK1_CHAMPION_SLOT_ACTION_HAND : TK1_CHAMPION_SLOT_READY_HAND;
    if (c >= p.champion_count) return 0;
    // While a champion's inventory is shown, the status-box hands of that same champion do not
    // answer.
    if (view->inventory_open && shown_champion(view) == c) return 0;
    Tk1Champion &champion = p.champions[c];
    // A champion without health neither gives nor takes objects.
    if (!champion.present || champion.health[0] == 0) return 0;
    const uint16_t old = champion.slots[slot];
    if (holds_object(view)) {
        const uint16_t held = view->leader_hand_thing;
        // The mask is the one of inventory boxes 8 and 9, so a hand accepts the same objects in
        // both places.
        if (!(m11_allowed_slots_for_state_thing(view, held) & m11_v1_inventory_source_slot_box_mask(8 + (box & 1))))
            return 0;
        champion.slots[slot] = held;
        TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
        // The held object is already in the slot and the hand is clear, so the old object can take
        // its place. If the hand refuses it, both go back and the click counts as nothing moved.
        // An empty slot skips this.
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
    // The slot was emptied before the hand was asked, so a refusal has to put the object back or
    // it would be lost.
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old)) {
        champion.slots[slot] = old;
        return 0;
    }
    m11_refresh_hash(view);
    return 1;
}

}  // namespace

int m11_process_v1_mouth_click(M11GameView *view) {
    if (!view || !view->inventory_open) return 0;
    if (!holds_object(view)) {
        // With an empty hand the first click brings the panel up; while it is showing, another
        // click does nothing and returns 0.
        if (view->statistics_view) return 0;
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
        clear_panels(view);
        view->statistics_view = 1;
        m11_set_status(view, "MOUTH", "FOOD/WATER");
        return 1;
    }
    const int32_t c = shown_champion(view);
    // The empty-hand panel above does not need a living champion, but eating and drinking do.
    if (c < 0 || view->world.party.champions[c].health[0] == 0) return 0;
    // Title B's hand and champions are its runtime's.
    if (view->kind == M11_GAME_KIND_RQZ) return m11_rqz_mouth_consume(view, c);
    const int type = tk1_thing_type(view->leader_hand_thing);
    // Only potions and junk go on from here; the object stays in the hand otherwise.
    if (type != TK1_THING_POTION && type != TK1_THING_JUNK) {
        m11_set_status(view, "MOUTH", "CANNOT EAT THIS");
        return 0;
    }
    Tk1Champion &eater = view->world.party.champions[c];
    const uint16_t thing = view->leader_hand_thing;
    // Looked up before anything is consumed, because the status line at the end describes the
    // object as it was.
    const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                                   view->world.party.direction);
    Tk1V1InventoryUseResult result{};
    if (type == TK1_THING_POTION) {
        if (!m11_apply_source_potion_effect_pc34(view, &eater, thing, &result)) return 0;
    } else {
        // Food and water go through a separate record and reach the champion only when the plan
        // was applied, so a refused object leaves both values as they were.
        Tk1V1ConsumerStatistics statistics{};
        statistics.food = eater.food;
        statistics.water = eater.water;
        // Kept because the food value is overwritten before the food command below asks for the
        // earlier one.
        const int16_t food_before = eater.food;
        if (!m11_v1_mouth_live_inventory_transaction(view, &eater, thing, &statistics, nullptr, 0, &result) ||
            !result.plan.applied)
            return 0;
        eater.food = statistics.food;
        eater.water = statistics.water;
        // An object that is not used up stays in the hand, ready for another click.
        if (result.plan.used_up) {
            TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
            // The ordinary mouth animation is started only when the food command did not take the
            // event over.
            if (!m11_start_i34e_food_command(view, &result.plan, c, food_before))
                m11_start_v1_mouth_animation(view, &result.plan);
        }
    }
    // A running mouth animation suppresses the sound at this point.
    if (!view->mouth.active) m11_audio_emit_source_sound_with_volume(view, TK1_SOUND_SWALLOW, 3, 0);
    // Junk with icon 8 or 9 reports DRINK and WATER, other junk EAT and FOOD CONSUMED.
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
    // Kinds 0 to 2 do not let a dead champion lead; the other kinds are not checked for it here.
    if (title_a && p.champions[champion].health[0] == 0) return 0;
    // Choosing the present leader succeeds without a new status line or readout.
    if (p.leader == champion) return 1;
    // Title B's leader is its runtime's; the view follows the mirror.
    if (view->kind == M11_GAME_KIND_RQZ && !m11_rqz_runtime_set_leader(view, champion)) return 0;
    // Written only after title B's runtime has agreed, so the view never shows a leader the
    // runtime refused.
    p.leader = champion;
    if (title_a) p.champions[champion].facing = (uint8_t)p.direction;
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    m11_set_status(view, "CHAMP", "ACTIVE CHAMPION READY");
    char name[9];
    short_name(p.champions[champion], name);
    char heading[24];
    // The name has at most 8 characters, so with " READY" and the final zero 15 of the 24 bytes
    // are used.
    std::snprintf(heading, sizeof heading, "%s READY", name);
    m11_set_inspect_readout(view, heading, "CLICK OR TAB TO SWAP, CLICK CENTER TO COMMIT, SPACE ACTS, ENTER INSPECTS");
    return 1;
}

namespace {

// The first three values name route tables. kViewRelative is a coordinate mode that a lookup
// reports, and the last two identify the chest panel as a whole.
enum : int32_t {
    kInterfaceRoutes = 1,
    kInventoryRoutes = 3,
    kChestRoutes = 5,
    kViewRelative = 2,
    kChestPanelCommand = 81,
    kChestPanelZone = 101,
};

// The slot box a route table answers for a point, -1 for none: the
// status-box hands (commands 20-27 in zones 211-218), the shown champion's
// slots (28-57 in 507-536) and the chest's (58-65 in 537-544), the last two
// in dungeon-view coordinates.
int32_t routed_slot_box(int32_t list, int32_t x, int32_t y) {
    int32_t mode = 0, zone = 0;
    const int32_t command = TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(list, x, y, 2, &mode, &zone);
    // Command and zone have to agree: command 23 counts only in zone 214 and gives box 3.
    if (command >= 20 && command <= 27 && zone == 191 + command) return command - 20;
    if (mode != kViewRelative) return -1;
    // Command 30 in zone 509 is box 10, and command 58 in zone 537 is box 38, the first of the
    // chest.
    if (command >= 28 && command <= 65 && zone == 479 + command) return command - 20;
    return -1;
}

// The inventory slot box under a point: the chest panel answers for the
// chest's slots only while the open chest can be used.
int32_t inventory_slot_box(const M11GameView *view, int32_t x, int32_t y) {
    int32_t mode = 0, zone = 0;
    const int32_t command = TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(kInventoryRoutes, x, y, 2, &mode, &zone);
    // The inventory table knows the chest panel only as one area, so a hit there leads to a second
    // lookup in the chest's own table.
    if (command == kChestPanelCommand && zone == kChestPanelZone && mode == kViewRelative) {
        if (!m11_v1_open_chest_valid(view)) return -1;
        const int32_t box = routed_slot_box(kChestRoutes, x, y);
        return box >= 38 ? box : -1;
    }
    const int32_t box = routed_slot_box(kInventoryRoutes, x, y);
    // Boxes outside the champion's 30 slots are turned away, so a chest slot can be reached only
    // through the checked way above.
    return box >= 8 && box <= 37 ? box : -1;
}

// Moves the hand's object into champion slot `slot` and the slot's object
// into the hand; with an empty hand only the second. 1 when something
// moved; a hand that cannot take the old object puts both back.
int swap_with_hand(M11GameView *view, Tk1Champion &champion, int32_t slot, uint16_t mask) {
    // Read before the slot is overwritten; it goes to the hand, or back into the slot when the
    // hand refuses it.
    const uint16_t old = champion.slots[slot];
    if (holds_object(view)) {
        const uint16_t held = view->leader_hand_thing;
        // Tested before anything changes, so an object that does not fit stays in the hand and the
        // slot keeps its own.
        if (!(m11_allowed_slots_for_state_thing(view, held) & mask)) return 0;
        champion.slots[slot] = held;
        TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
        if (old < 0xFFFE && !TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old)) {
            champion.slots[slot] = old;
            TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, held);
            return 0;
        }
        // Only the action hand is tied to the chest panel. The panel gets both the object that
        // left and the one that came, since either may be a chest.
        if (slot == TK1_CHAMPION_SLOT_ACTION_HAND) m11_refresh_v1_action_hand_chest_panel(view, old, held);
        return 1;
    }
    // An empty hand on an empty slot moves nothing.
    if (old >= 0xFFFE) return 0;
    champion.slots[slot] = 0xFFFF;
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old)) {
        champion.slots[slot] = old;
        return 0;
    }
    // The chest in the action hand closes as it leaves the hand.
    if (slot == TK1_CHAMPION_SLOT_ACTION_HAND && old == view->open_chest_thing)
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    return 1;
}

// The slot runs from 0 to 7, as the caller has limited the box to 38-45.
int chest_slot_click(M11GameView *view, int32_t chest_slot) {
    if (!m11_v1_open_chest_valid(view)) return 0;
    const uint16_t chest = view->open_chest_thing;
    uint16_t slots[8];
    // Changes are made to this copy and stored at the end, so the refusals below leave the view's
    // list as it was.
    if (!m11_v1_read_open_chest_slots(view, slots)) return 0;
    const uint16_t old = slots[chest_slot];
    const bool holding = holds_object(view);
    if (holding) {
        const uint16_t held = view->leader_hand_thing;
        // Chest slot 0 is judged by the mask of box 38, slot 7 by that of box 45.
        if (!(m11_allowed_slots_for_state_thing(view, held) & m11_v1_inventory_source_slot_box_mask(38 + chest_slot)))
            return 0;
        slots[chest_slot] = held;
        if (!view->mirror_candidate_pending) {
            TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
            clear_panels(view);
        }
    } else {
        if (old >= 0xFFFE) return 0;
        slots[chest_slot] = 0xFFFF;
    }
    if (old < 0xFFFE) {
        // The object leaves the chest's chain before it is held.
        m11_v1_set_state_thing_next(view, old);
        TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old);
    }
    std::memcpy(view->open_chest_slots, slots, sizeof view->open_chest_slots);
    // The list is stored together with the chest it belongs to and the valid mark, so that it is
    // not taken for the contents of another chest.
    view->open_chest_slots_chest = chest;
    view->open_chest_slots_valid = 1;
    view->open_chest_field = 0;
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}

int inventory_box_click(M11GameView *view, int32_t box) {
    // The status-box hands, boxes 0 to 7, do not come this way; they have their own handler.
    if (!view || !view->started || !view->inventory_open || box < 8 || box > 45) return 0;
    // Title B's inventory and chests are its runtime's; the Apple IIGS
    // exchange is not held by the view yet.
    if (view->kind == M11_GAME_KIND_RQZ)
        return box < 38 ? m11_rqz_inventory_slot_click(view, shown_champion(view), box)
                        : m11_v1_open_chest_valid(view) && m11_rqz_chest_slot_click(view, shown_champion(view), box - 38);
    // The edition numbers its slots from 0, so box 8 is slot 0. Chest boxes become slots 30 to 37,
    // which that exchange refuses.
    if (view->tk1_iigs.source) return m11_iigs_exchange_slot(view, shown_champion(view), box - 8);
    if (box >= 38) return chest_slot_click(view, box - 38);
    const int32_t c = shown_champion(view);
    if (c < 0) return 0;
    Tk1Champion &champion = view->world.party.champions[c];
    // Box numbers and champion slot numbers follow different orders, so the box has to be
    // translated and the answer checked before it indexes the slots.
    const int32_t slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(box);
    if (champion.health[0] == 0 || slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) return 0;
    if (!swap_with_hand(view, champion, slot, m11_v1_inventory_source_slot_box_mask(box))) return 0;
    m11_refresh_hash(view);
    return 1;
}

// A slot click says what it moved, so that what is traced and shown for the
// click is its own outcome and not the one of the tick before.
int slot_click_with_status(M11GameView *view, int32_t box, const char *title,
                           int (*click)(M11GameView *, int32_t)) {
    if (!view || !view->started) return 0;
    // Title B's and the Apple IIGS edition's panels speak for themselves.
    if (view->kind == M11_GAME_KIND_RQZ || view->tk1_iigs.source) return click(view, box);
    // The hand has to be looked at on both sides of the click, because the outcome is told from
    // its change.
    const bool held_before = holds_object(view);
    const int moved = click(view, box);
    const bool held_after = holds_object(view);
    // Empty before and moved means taken; full before and after means swapped; full before and
    // empty after means placed.
    const char *outcome = !moved         ? "NOTHING MOVED"
                          : !held_before ? "ITEM TAKEN"
                          : held_after   ? "ITEMS SWAPPED"
                                         : "ITEM PLACED";
    m11_set_status(view, title, outcome);
    return moved;
}

}  // namespace

// The box range is checked before the wrapper runs, so a wrong box does not leave a status line
// behind.
int m11_process_v1_status_hand_slot_box_click(M11GameView *view, int32_t box) {
    if (!view || box < 0 || box > 7) return 0;
    return slot_click_with_status(view, box, "HAND SLOT", status_hand_box_click);
}

int m11_process_v1_inventory_slot_box_click(M11GameView *view, int32_t box) {
    if (!view || !view->inventory_open || box < 8 || box > 45) return 0;
    return slot_click_with_status(view, box, box >= 38 ? "CHEST SLOT" : "INVENTORY SLOT", inventory_box_click);
}

int m11_process_v1_inventory_pointer_target(M11GameView *view, int32_t x, int32_t y) {
    if (!view || !view->inventory_open) return 0;
    // Title B's Atari ST inventory lies where its own layout draws it.
    const int32_t own = m11_rqz_inventory_slot_box_at(view, x, y);
    // A box found by that layout settles the click, even if nothing moves. Any smaller answer goes
    // on to the route tables.
    if (own >= 8) return m11_process_v1_inventory_slot_box_click(view, own) ? 1 : 0;
    const int32_t box = inventory_slot_box(view, x, y);
    return box >= 8 && m11_process_v1_inventory_slot_box_click(view, box) ? 1 : 0;
}

// Asks only and changes nothing. It is called before each use of the chest, since the remembered
// thing may no longer be a container that can be opened.
int m11_v1_open_chest_valid(const M11GameView *view) {
    if (!view) return 0;
    const uint16_t chest = view->open_chest_thing;
    if (chest >= 0xFFFE || tk1_thing_type(chest) != TK1_THING_CONTAINER) return 0;
    // Title B's containers live in its runtime.
    if (view->kind == M11_GAME_KIND_RQZ) {
        uint16_t slots[8];
        // Without a boot profile there is no runtime to ask. A negative answer means the slots
        // could not be read, while 0 still counts as a usable chest.
        return view->rqz.boot_profile &&
                       rqz_v1_runtime_read_container_slots(&view->rqz.boot_profile->runtime, chest, slots) >= 0
                   ? 1
                   : 0;
    }
    const Tk1DungeonThings *t = view->world.dungeon_things;
    // The index is checked against the container records before the chest rules are asked.
    if (!t || !t->containers || tk1_thing_index(chest) >= t->container_count) return 0;
    Tk1V1ChestContents contents{};
    return tk1_v1_chest_open_admit_f0333_pc34(t, chest, &contents) && contents.admitted ? 1 : 0;
}

int m11_v1_slot_box_at_point(const M11GameView *view, int32_t x, int32_t y) {
    if (!view) return -1;
    // The status-box hands are asked first and answer even with the inventory closed; the
    // inventory's boxes need it open.
    const int32_t hand = routed_slot_box(kInterfaceRoutes, x, y);
    if (hand >= 0 && hand < 8) return hand;
    return view->inventory_open ? inventory_slot_box(view, x, y) : -1;
}

namespace {

const char *category_label(int32_t type) {
    switch (type) {
    case TK1_THING_WEAPON: return "WEAPON";
    case TK1_THING_ARMOUR: return "ARMOUR";
    case TK1_THING_SCROLL: return "SCROLL";
    case TK1_THING_POTION: return "POTION";
    case TK1_THING_CONTAINER: return "CONTAINER";
    case TK1_THING_JUNK: return "JUNK";
    case 15: return "MISC";
    default: return "OBJECT";
    }
}

void clear_object_panel(M11GameView *view) {
    view->object_description = 0;
    view->described_object = M11ObjectDescription{};
    // A cleared record would otherwise name thing 0, so the mark for no object has to be written
    // after the reset.
    view->described_object.thing = 0xFFFF;
    view->panel.eye_held = 0;
}

// The detail line of the eye's description of a held object.
void describe_object(M11GameView *view, int32_t champion, uint16_t thing, int32_t icon, char *name, size_t name_size,
                     char *detail, size_t detail_size) {
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const int32_t type = tk1_thing_type(thing);
    const int32_t index = tk1_thing_index(thing);
    char extra[128] = "";
    char buffer[64] = "";
    switch (type) {
    case TK1_THING_POTION: {
        // These two icons get fixed names, which stay unless the formatter below supplies another.
        if (icon == 163) std::snprintf(name, name_size, "WATER FLASK");
        else if (icon == 195) std::snprintf(name, name_size, "EMPTY FLASK");
        if (t && t->potions && index < t->potion_count) {
            // The wording depends on the priest level of the champion who looks, and a failed
            // query counts as level 0.
            int32_t priest = M11_GameView_GetSkillLevel(view, champion, 2);
            if (priest < 0) priest = 0;
            const Tk1ThingPotion &p = t->potions[index];
            // The name is an input of this call, so the result goes to a separate buffer and is
            // copied back only on success.
            if (INVENTORY_Compat_FormatPotionEyeDescription(type, icon, p.power, priest, name, buffer, sizeof buffer,
                                                            nullptr))
                std::snprintf(name, name_size, "%s", buffer);
        }
        std::snprintf(detail, detail_size, "POTION  ICON %d  PANEL %s", icon, name);
        return;
    }
    case TK1_THING_WEAPON: {
        // A missing record leaves a null pointer, and the line below then shows no flags and a
        // charge of 0.
        const Tk1ThingWeapon *w = t && t->weapons && index < t->weapon_count ? &t->weapons[index] : nullptr;
        std::snprintf(detail, detail_size, "WEAPON  ICON %d  CLASS %s  FLAGS%s%s%s  CHARGE %d", icon,
                      icon < 20 ? "MELEE" : "RANGED", w && w->cursed ? " CURSED" : "",
                      w && w->poisoned ? " POISONED" : "", w && w->broken ? " BROKEN" : "",
                      w ? w->charge_count : 0);
        return;
    }
    case TK1_THING_ARMOUR: {
        const Tk1ThingArmour *a = t && t->armour && index < t->armour_count ? &t->armour[index] : nullptr;
        if (a && INVENTORY_Compat_FormatArmourEyeDescription(type, a->cursed, a->broken, name, buffer, sizeof buffer,
                                                             extra, sizeof extra, nullptr) &&
            extra[0])
            std::snprintf(detail, detail_size, "ARMOUR  ICON %d  %s", icon, extra);
        else
            std::snprintf(detail, detail_size, "ARMOUR  ICON %d", icon);
        return;
    }
    case TK1_THING_SCROLL: std::snprintf(detail, detail_size, "SCROLL TEXT PANEL  ICON %d", icon); return;
    case TK1_THING_CONTAINER: std::snprintf(detail, detail_size, "CONTAINER CHEST PANEL  ICON %d", icon); return;
    case TK1_THING_JUNK: {
        const Tk1ThingJunk *j = t && t->junk && index < t->junk_count ? &t->junk[index] : nullptr;
        char state[64] = "";
        // Both texts have to be checked, as either may be empty; the space between them is written
        // only when both are there.
        if (j && INVENTORY_Compat_FormatJunkEyeDescription(type, icon, j->charge_count,
                                                           m11_allowed_slots_for_state_thing(view, thing), name,
                                                           buffer, sizeof buffer, state, sizeof state, extra,
                                                           sizeof extra, nullptr) &&
            (state[0] || extra[0]))
            std::snprintf(detail, detail_size, "JUNK  ICON %d  %s%s%s", icon, state, state[0] && extra[0] ? " " : "",
                          extra);
        else
            std::snprintf(detail, detail_size, "JUNK  ICON %d", icon);
        return;
    }
    default: std::snprintf(detail, detail_size, "%s  ICON %d", category_label(type), icon); return;
    }
}

// Shows the held object in one of three ways: a scroll text, a chest's contents or a description.
// Returns 0 when a container cannot be shown; the other ways end in the readout and status line at
// the bottom.
int eye_on_object(M11GameView *view, int32_t champion) {
    const uint16_t thing = view->leader_hand_thing;
    view->panel.eye_held = 0;
    view->statistics_view = 0;
    const int32_t type = tk1_thing_type(thing);
    const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                                   view->world.party.direction);
    char name[64];
    m11_get_source_item_name(view, view->world.dungeon_things, thing, name, sizeof name);
    const char *label = category_label(type);
    char heading[M11_READOUT_HEADING_SIZE];
    char detail[M11_READOUT_DETAIL_SIZE];
    Tk1EyePanelRoute route{};
    INVENTORY_Compat_ObjectEyePanelRoute(type, &route);
    if (route.route == 1) {
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
        clear_object_panel(view);
        // The held scroll is read in the panel while the eye is held.
        view->panel.eye_held = 1;
        std::snprintf(heading, sizeof heading, "%s: %.40s", label, name);
        std::snprintf(detail, sizeof detail, "SCROLL TEXT PANEL  ICON %d", icon);
    } else if (route.route == 2) {
        clear_object_panel(view);
        if (type != TK1_THING_CONTAINER) return 0;
        // A chest that is open already keeps its slot list; reading it again would replace what
        // slot clicks have stored there.
        if (thing != view->open_chest_thing) {
            TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
            Tk1V1ChestContents contents{};
            if (!view->world.dungeon_things ||
                !tk1_v1_chest_open_admit_f0333_pc34(view->world.dungeon_things, thing, &contents) ||
                !contents.admitted) {
                // The earlier chest is closed by now, so a refused one has to leave no chest
                // marked as open.
                view->open_chest_thing = 0xFFFF;
                view->open_chest_slots_valid = 0;
                return 0;
            }
            view->open_chest_thing = thing;
            std::memcpy(view->open_chest_slots, contents.things, sizeof view->open_chest_slots);
            view->open_chest_slots_chest = thing;
            view->open_chest_slots_valid = 1;
            view->open_chest_field = 0;
        }
        std::snprintf(heading, sizeof heading, "%s: %.40s", label, name);
        std::snprintf(detail, sizeof detail, "CONTAINER CHEST PANEL  ICON %d", icon);
    } else {
        TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
        // This may rewrite the name, as it does for flasks, so the heading has to be put together
        // afterwards.
        describe_object(view, champion, thing, icon, name, sizeof name, detail, sizeof detail);
        std::snprintf(heading, sizeof heading, "%s: %.40s", label, name);
        M11ObjectDescription &d = view->described_object;
        char panel_name[64], panel_text[256];
        int32_t panel_icon = -1, sheet = 0;
        // The dialog opens only when the panel's material could be built. Without it the
        // description is cleared, but the readout and the status line are still set.
        if (m11_build_v1_object_panel_source_material(view, thing, panel_name, panel_text, &panel_icon, &sheet)) {
            view->object_description = 1;
            d.thing = thing;
            d.icon = panel_icon;
            d.icon_sheet = sheet;
            d.valid = 1;
            std::snprintf(d.name, sizeof d.name, "%s", name);
            // The detail line is stored here, not the text built for the panel; the latter only
            // supplies the icon and its sheet.
            std::snprintf(d.text, sizeof d.text, "%.255s", detail);
            M11_GameView_ShowDialogOverlayChoices(view, heading, "OK", nullptr, nullptr, nullptr);
        } else {
            clear_object_panel(view);
        }
    }
    m11_set_inspect_readout(view, heading, detail);
    m11_set_status(view, "INSPECT", name);
    return 1;
}

// With an empty hand the eye reads the champion instead: health, stamina and mana first, then the
// skills and the attributes, all gathered in one line.
int eye_on_champion(M11GameView *view, int32_t champion) {
    const Tk1Champion &c = view->world.party.champions[champion];
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    clear_object_panel(view);
    view->statistics_view = 0;
    char name[9];
    short_name(c, name);
    const char *domain = m11_text_domain_for_kind(view->kind);
    char heading[M11_READOUT_HEADING_SIZE];
    std::snprintf(heading, sizeof heading, "%s STATS", name);
    char detail[512];
    std::snprintf(detail, sizeof detail, "HP %u/%u  STA %u/%u  MANA %u/%u", c.health[0], c.health[1], c.stamina[0],
                  c.stamina[1], c.mana[0], c.mana[1]);
    static const char *const kSkillShort[4] = {"FTR", "NIN", "PRI", "WIZ"};
    static const char *const kSkillNames[4] = {"FIGHTER", "NINJA", "PRIEST", "WIZARD"};
    for (int32_t skill = 0; skill < 4; ++skill) {
        const int32_t level = M11_GameView_GetSkillLevel(view, champion, skill);
        // Level 1 is left out as not worth a mention. A negative level is shown as 0 and gets no
        // level name.
        if (level == 1) continue;
        m11_appendf_pc34(detail, "  %s %u", kSkillShort[skill], (unsigned)(level < 0 ? 0 : level));
        if (level >= 0)
            m11_appendf_pc34(detail, " %s %s",
                             m11_translated_format_in_domain(domain, m11_tk1_v1_skill_level_name_pc34(level)),
                             m11_translated_format_in_domain(domain, kSkillNames[skill]));
    }
    static const char *const kStatShort[6] = {"STR", "DEX", "WIS", "VIT", "AM", "AF"};
    static const char *const kStatNames[6] = {"STRENGTH", "DEXTERITY", "WISDOM", "VITALITY", "ANTI-MAGIC",
                                              "ANTI-FIRE"};
    for (int32_t stat = 0; stat < 6; ++stat) {
        int32_t current = 0, maximum = 0;
        Tk1V1StatisticTextRun run{};
        // An attribute that cannot be read or turned into text is skipped, and the rest of the
        // line goes on.
        if (!F0677_CHAMPION_GetAttributeStatisticRow_Compat(&c, stat, &current, &maximum) ||
            !TK1_ChampionPanel_BuildStatisticTextRunModel(stat, current, maximum, &run))
            continue;
        m11_appendf_pc34(detail, "  %s %s%s %s", kStatShort[stat], run.current_text, run.maximum_text,
                         m11_translated_format_in_domain(domain, kStatNames[stat]));
    }
    m11_set_inspect_readout(view, heading, detail);
    m11_set_status(view, "INSPECT", heading);
    return 1;
}

}  // namespace

int m11_process_v1_eye_click(M11GameView *view) {
    if (!view || !view->started || !view->inventory_open) return 0;
    const bool own_choice = view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE || view->kind == M11_GAME_KIND_RQZ;
    const Tk1Party &p = view->world.party;
    // Titles outside this choice look at the leader even when the inventory names another
    // champion.
    const int32_t c = own_choice && view->inventory_champion_ordinal > 0 ? view->inventory_champion_ordinal - 1
                                                                        : p.leader;
    if (c < 0 || c > 3 || c >= p.champion_count || !p.champions[c].present) return 0;
    // What the hand holds decides: an object is described, an empty hand shows the champion.
    if (view->leader_hand_present && view->leader_hand_thing < 0xFFFE) return eye_on_object(view, c);
    return eye_on_champion(view, c);
}

int m11_iigs_exchange_slot(M11GameView *view, int32_t champion, int32_t slot) {
    if (!view || !view->tk1_iigs.source || !view->started || view->mouth.active) return 0;
    Tk1Party &party = view->world.party;
    if (champion < 0 || champion >= party.champion_count || champion > 3 || view->mirror_candidate_pending ||
        slot < 0 || slot > 29)
        return 0;
    Tk1Champion &c = party.champions[champion];
    if (!c.present || c.health[0] == 0) return 0;
    // Slots 0 to 29 are boxes 8 to 37. The slot number stays in use for the edition's mask table
    // and equipment calls, while index addresses the champion's own array.
    const int32_t index = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(slot + 8);
    if (index < 0 || index >= TK1_CHAMPION_SLOT_COUNT) return 0;
    // The edition keeps "no object" as 0xFFFF; a hand the game marks with
    // 0xFFFE holds nothing either.
    const uint16_t held = holds_object(view) ? view->leader_hand_thing : 0xFFFF;
    const uint16_t old = c.slots[index] == 0xFFFE ? 0xFFFF : c.slots[index];
    int32_t weight = 0;
    // Both objects are checked before anything changes, so a refusal leaves hand and slot alone.
    if (!m11_iigs_equipment_valid(view, held) || !m11_iigs_equipment_valid(view, old)) return 0;
    // The weights are not used further; the calls serve to refuse an object whose weight cannot be
    // found.
    if ((held != 0xFFFF && !m11_tk1_carried_object_weight(view, held, &weight)) ||
        (old != 0xFFFF && !m11_tk1_carried_object_weight(view, old, &weight)))
        return 0;
    if (held == 0xFFFF && old == 0xFFFF) return 0;
    if (held != 0xFFFF) {
        // The edition's own slot masks (the program's table of the 30
        // champion slots and the 8 chest slots), not the other editions'.
        const Tk1IigsMetadata &m = view->tk1_iigs.installation.metadata;
        // The entry is read byte by byte, low byte first, so the result does not depend on the
        // host's byte order: 0x34, 0x12 is 0x1234.
        const uint16_t mask = gk_le16(reinterpret_cast<const uint8_t *>(&m.word_table_c[slot]));
        if (!(m11_allowed_slots_for_state_thing(view, held) & mask)) return 0;
    }
    // The old object is taken off with -1 before the new one is put on with 1, and both happen
    // before the slot is rewritten.
    if (old != 0xFFFF) m11_iigs_equipment_change(view, champion, old, slot, -1);
    if (held != 0xFFFF) m11_iigs_equipment_change(view, champion, held, slot, 1);
    c.slots[index] = held;
    // The old object replaces the held one in the hand; an empty slot leaves the hand clear, since
    // its object now lies in the slot.
    if (old != 0xFFFF) {
        TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, old);
    } else {
        TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
    }
    // What the panel remembered may concern the objects just moved, so its marks go back to none.
    view->panel.inventory_thing = 0xFFFF;
    view->panel.inventory_slot = -1;
    view->panel.action_hand_thing = 0xFFFF;
    view->panel.action_hand_flag = 0;
    view->panel.eye_held = 0;
    view->statistics_view = 0;
    m11_refresh_hash(view);
    return 1;
}
