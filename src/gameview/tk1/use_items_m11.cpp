/*
 * Lets the party leader eat, drink or use what is in hand, and steps the mouth animation that can
 * follow. M11_GameView_UseItem picks the object and branches on its type: potions go through
 * m11_apply_source_potion_effect_pc34, junk through one of two local helpers chosen by game kind.
 * Potions and title A junk share m11_v1_mouth_live_inventory_transaction, which runs the rules on
 * a statistics block; its callers copy the results into the champion only on success. Title A food
 * that is used up may also start the animation, which then blocks further use while it is active.
 */
#include "gameview/tk1/use_items_m11.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_consumables.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Both hand numbers index Tk1Champion::slots directly. They are not the source slot box numbers
// that the transaction below translates from.
constexpr int kActionHand = 20;
constexpr int kReadyHand = 19;
constexpr int kWaterskin = 1;
constexpr int kFirstFood = 29;
constexpr int kLastFood = 36;
constexpr int kHealPotion = 14;
constexpr int kCurePotion = 10;

// Relies on the order of the enum: every kind up to and including M11_GAME_KIND_TK1_DUNGEON_FILE
// takes the title A path, so a kind inserted before it would too.
bool title_a_kind(const M11GameView *view) { return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// The stored name may fill its whole field with no terminator, so it is copied by size and
// terminated here before formatting.
void champion_label(const Tk1Champion &c, char *out, size_t size) {
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(name, c.name, TK1_CHAMPION_NAME_SIZE);
    name[TK1_CHAMPION_NAME_SIZE] = '\0';
    m11_format_champion_name(name, out, size);
}

int32_t rule_set(const M11GameView *view) {
    return tk1_inventory_statistic_rules_for_graphics_md5_pc34(view->edition_md5);
}

// Compares addresses, not contents, so a copy of a champion gives -1 even when its data is equal.
int champion_index(const M11GameView *view, const Tk1Champion *c) {
    for (int i = 0; i < TK1_PARTY_SIZE; ++i)
        if (&view->world.party.champions[i] == c) return i;
    return -1;
}

void set_readout(M11GameView *view, const char *heading, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void set_readout(M11GameView *view, const char *heading, const char *format, ...) {
    char detail[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    m11_set_inspect_readout(view, heading, detail);
}

// Title A's junk: eaten or drunk through the world core's rules.
int use_junk_title_a(M11GameView *view, Tk1Champion &c, int champion, uint16_t *held, uint16_t thing) {
    Tk1V1ConsumerStatistics statistics{};
    statistics.food = c.food;
    statistics.water = c.water;
    Tk1V1InventoryUseResult result{};
    // Kept before the write-back below, because the animation needs the food value from before the
    // meal.
    const int16_t food_before = c.food;
    if (!m11_v1_mouth_live_inventory_transaction(view, &c, thing, &statistics, nullptr, 0, &result) ||
        !result.plan.applied)
        return 0;
    c.food = statistics.food;
    c.water = statistics.water;
    // 0xFFFF marks a hand as empty. Drinking that does not use the object up leaves the hand as it
    // was.
    if (result.plan.used_up) *held = 0xFFFF;
    // The swallow sound is played here only when no animation starts, which includes each case
    // where the object was not used up.
    if (!m11_start_i34e_food_command(view, &result.plan, champion, food_before))
        m11_audio_emit_source_sound(view, TK1_SOUND_SWALLOW, 3);
    m11_set_status(view, "USE", result.plan.used_up ? "FOOD CONSUMED" : "DRANK WATER");
    m11_refresh_hash(view);
    return 1;
}

// The simple rule of the other kinds, from the decoded junk record.
int use_junk_simple(M11GameView *view, Tk1Champion &c, uint16_t *held, uint16_t thing, const char *object,
                    const char *name) {
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const int index = tk1_thing_index(thing);
    // -1 means nothing was changed and lets the caller show its general refusal; 1 means the
    // object was used.
    if (!t || !t->junk || index >= t->junk_count) return -1;
    const Tk1ThingJunk &j = t->junk[index];
    const uint32_t tick = view->world.tick;
    if (j.type == kWaterskin) {
        // Testing before adding caps water at 255: 215 becomes 255 by addition, and 216 is set to
        // 255 instead of reaching 256.
        c.water = (int16_t)(c.water > 215 ? 255 : c.water + 40);
        m11_log_event(view, 14, "T%u: %s DRINKS FROM WATERSKIN", tick, name);
        m11_set_status(view, "USE", "DRANK WATER");
        set_readout(view, "WATERSKIN", "%s QUENCHED THIRST", name);
        m11_refresh_hash(view);
        return 1;
    }
    if (j.type < kFirstFood || j.type > kLastFood) return -1;
    // The gain grows with the type number: type 29 gives 5 * 29 - 125 = 20 and type 36 gives 55.
    // Types outside 29 to 36 were turned away above, so the gain is never negative.
    const int gain = 5 * j.type - 125;
    // Summed as int and capped before narrowing: food 240 plus 55 is 295 and is stored as 255. The
    // messages still report the full gain of 55.
    const int food = c.food + gain;
    c.food = (int16_t)(food > 255 ? 255 : food);
    if (j.bit7)
        m11_log_event(view, 11, "T%u: %s ATE %s (KEEPS ITEM)", tick, name, object);
    else
        *held = 0xFFFF;
    m11_log_event(view, 7, "T%u: %s ATE %s (+%d FOOD)", tick, name, object, gain);
    m11_set_status(view, "USE", "FOOD CONSUMED");
    char heading[96];
    std::snprintf(heading, sizeof heading, "ATE %s", object);
    set_readout(view, heading, "%s FEELS LESS HUNGRY (+%d)", name, gain);
    m11_refresh_hash(view);
    return 1;
}

}  // namespace

// Runs the use on a temporary slot array, so the champion's own slots and statistics are not
// written here. The caller must copy back what it wants from statistics and empty the hand if the
// plan says the object is used up. Thing values above 0xFFFD are not objects and are refused.
int m11_v1_mouth_live_inventory_transaction(M11GameView *view, Tk1Champion *champion, uint16_t thing,
                                            Tk1V1ConsumerStatistics *statistics,
                                            const uint16_t *wound_masks, int32_t mask_count,
                                            Tk1V1InventoryUseResult *result) {
    if (!view || !champion || thing > 0xFFFD || !statistics || !result || !view->world.dungeon_things)
        return 0;
    Tk1DungeonThings *t = view->world.dungeon_things;
    uint16_t slots[TK1_INVENTORY_SLOT_COUNT];
    for (int i = 0; i < TK1_INVENTORY_SLOT_COUNT; ++i) {
        // Source slot boxes for the inventory start at 8, so entry i stands for box 8 + i and
        // entry 1 is the action hand. A box with no valid champion slot stops the whole use before
        // anything is changed.
        const int slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(8 + i);
        if (slot < 0 || slot >= TK1_CHAMPION_SLOT_COUNT) return 0;
        slots[i] = champion->slots[slot];
    }
    // The object is used as if it were held in the action hand.
    slots[1] = thing;
    Tk1V1InventoryLive live{};
    if (!tk1_v1_inventory_live_begin_pc34(&live, t, slots)) return 0;
    *result = Tk1V1InventoryUseResult{};
    if (!tk1_v1_inventory_live_use_action_hand_pc34(&live, statistics, wound_masks, mask_count, result) ||
        !result->ok || result->kind != TK1_INVENTORY_USE_CONSUMED)
        return 0;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    // The records exist twice, as stored bytes and as decoded arrays. The bytes are read again
    // after the use and decoded below, so that code reading the arrays sees the new state.
    const uint8_t *raw = tk1_thing_stored_record(t, type, index);
    if (!raw) return 0;
    if (type == TK1_THING_JUNK && t->junk && index < t->junk_count) {
        Tk1ThingJunk &j = t->junk[index];
        // Low byte first: bytes 0x34 and 0x12 give link 0x1234. A third byte of 0x9F gives type 31
        // with bit7 set, and a fourth of 0xC1 gives charge_count 3 with bit8 set.
        j.link = (uint16_t)(raw[0] | raw[1] << 8);
        j.type = raw[2] & 0x7F;
        j.bit7 = (raw[2] >> 7) & 1;
        j.bit8 = raw[3] & 1;
        j.charge_count = raw[3] >> 6;
        return 1;
    }
    if (type == TK1_THING_POTION && t->potions && index < t->potion_count) {
        Tk1ThingPotion &p = t->potions[index];
        p.link = (uint16_t)(raw[0] | raw[1] << 8);
        // Potions keep their power in the third byte and their type in the fourth, unlike junk: a
        // fourth byte of 0x83 gives type 3 with bit15 set.
        p.power = raw[2];
        p.type = raw[3] & 0x7F;
        p.bit15 = (raw[3] >> 7) & 1;
        return 1;
    }
    return 0;
}

// Copies the champion into a statistics block, runs the transaction on it and writes the block
// back only if that succeeds. The result argument may be null; a local one then takes its place.
int m11_apply_source_potion_effect_pc34(M11GameView *view, Tk1Champion *champion, uint16_t potion,
                                        Tk1V1InventoryUseResult *result) {
    if (!view || !champion || potion > 0xFFFD || tk1_thing_type(potion) != TK1_THING_POTION) return 0;
    Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const int index = tk1_thing_index(potion);
    if (!t || !t->potions || index >= t->potion_count) return 0;
    const int c = champion_index(view, champion);
    // Stays null for a champion that is not one of the party's own entries. The shield then counts
    // as 0 and is not written back, and no timeline event is scheduled.
    Tk1LifecycleSlot *life = c >= 0 ? &w.lifecycle.slots[c] : nullptr;
    Tk1V1ConsumerStatistics s{};
    s.strength = champion->stat_current[TK1_ATTR_STRENGTH];
    s.dexterity = champion->stat_current[TK1_ATTR_DEXTERITY];
    s.wisdom = champion->stat_current[TK1_ATTR_WISDOM];
    s.vitality = champion->stat_current[TK1_ATTR_VITALITY];
    s.health = (int16_t)champion->health[0];
    s.maximum_health = (int16_t)champion->health[1];
    s.stamina = (int16_t)champion->stamina[0];
    s.maximum_stamina = (int16_t)champion->stamina[1];
    s.mana = (int16_t)champion->mana[0];
    s.maximum_mana = (int16_t)champion->mana[1];
    s.shield = life ? life->champion_shield : 0;
    s.food = champion->food;
    s.water = champion->water;
    s.wounds = champion->wounds;
    s.poison = champion->poison;
    s.rule_set = rule_set(view);
    // Read before the transaction, which decodes the potion record afresh and can change its type.
    const int potion_type = t->potions[index].type;
    uint16_t masks[15];
    int32_t mask_count = 0;
    // The world's random state is handed over only for this potion type and only when there are
    // wounds, so other potions leave the random sequence alone.
    if (potion_type == kHealPotion && champion->wounds != 0)
        mask_count = m11_tk1_v1_fill_vi_wound_random_masks_pc34(&w.random_state, t->potions[index].power,
                                                                champion->wounds, masks);
    Tk1V1InventoryUseResult local{};
    Tk1V1InventoryUseResult &r = result ? *result : local;
    if (!m11_v1_mouth_live_inventory_transaction(view, champion, potion, &s, mask_count > 0 ? masks : nullptr,
                                                 mask_count, &r))
        return 0;
    champion->stat_current[TK1_ATTR_STRENGTH] = s.strength;
    champion->stat_current[TK1_ATTR_DEXTERITY] = s.dexterity;
    champion->stat_current[TK1_ATTR_WISDOM] = s.wisdom;
    champion->stat_current[TK1_ATTR_VITALITY] = s.vitality;
    // The block is signed but the champion's fields are not: without the clamp a health of -3
    // would be stored as 65533.
    champion->health[0] = (uint16_t)(s.health < 0 ? 0 : s.health);
    champion->stamina[0] = (uint16_t)(s.stamina < 0 ? 0 : s.stamina);
    champion->mana[0] = (uint16_t)(s.mana < 0 ? 0 : s.mana);
    champion->wounds = s.wounds;
    champion->poison = (uint16_t)(s.poison < 0 ? 0 : s.poison);
    champion->food = s.food;
    champion->water = s.water;
    if (life) life->champion_shield = s.shield;
    const int consumed = r.plan.applied;
    // Comes after the write-back, so the copied poison value cannot overwrite what this call does.
    if (consumed && potion_type == kCurePotion && c >= 0)
        m11_unpoison_champion_f0323(view, c);
    // A temporary effect needs a duration and an amount of at least 1. The event fires at the
    // current tick plus the duration, so tick 1000 with duration 50 gives 1050, and it carries the
    // amount and the champion's index.
    if (c >= 0 && consumed && r.plan.timeline_kind == 72 && r.plan.duration >= 1 && r.plan.amount >= 1) {
        Tk1TimelineEvent e{};
        e.kind = 13;
        e.fire_tick = w.tick + (uint32_t)r.plan.duration;
        e.map = w.party.map;
        e.x = w.party.x;
        e.y = w.party.y;
        e.w5 = -1;
        e.w6 = 72;
        e.w7 = r.plan.amount;
        e.w8 = 72;
        e.w9 = 0;
        e.w10 = c;
        F0721_TIMELINE_Schedule_Compat(&w.timeline, &e);
    }
    return 1;
}

// Loads the frame list and its durations but does not set active. If no frames come back, the
// animation state is left untouched.
int m11_start_v1_mouth_animation(M11GameView *view, const Tk1V1ConsumptionPlan *plan) {
    if (!view || !plan) return 0;
    const Tk1V1MouthRequest request{view->mouth.champion, plan->applied && plan->used_up ? 1 : 0, 1, 0};
    Tk1V1MouthFrame frames[TK1_MOUTH_FRAME_COUNT];
    const int count = tk1_inventory_consumables_mouth_animation_pc34(&request, frames, TK1_MOUTH_FRAME_COUNT);
    if (count <= 0) return 0;
    M11MouthAnimation &m = view->mouth;
    // The rule may return more frames than the view can hold, so the surplus is dropped.
    m.frame_count = count > M11_MOUTH_FRAMES ? M11_MOUTH_FRAMES : count;
    m.index = 0;
    for (int i = 0; i < m.frame_count; ++i) {
        m.frames[i] = frames[i].graphic;
        m.durations[i] = frames[i].duration;
    }
    m.current_frame = m.frames[0];
    m.countdown = m.durations[0];
    return 1;
}

// Returns 0 when the animation does not apply, and the caller then plays the sound itself. It
// needs a used-up object, a food clock with both parts non-zero, a title A kind and neither of the
// two excluded graphics sets.
int m11_start_i34e_food_command(M11GameView *view, const Tk1V1ConsumptionPlan *plan, int32_t champion,
                                int32_t food_before) {
    if (!view || !plan || !plan->applied || !plan->used_up) return 0;
    if (view->food_clock.numerator == 0 || view->food_clock.seconds == 0 || !title_a_kind(view)) return 0;
    if (m11_is_tk1_media009(view) || view->fmtowns_graphics) return 0;
    if (!m11_start_v1_mouth_animation(view, plan)) return 0;
    M11MouthAnimation &m = view->mouth;
    // Replaces the first frame that the call above has just loaded, so this must stay after it.
    m.current_frame = 0;
    m.waiting = 0;
    m.champion = champion;
    m.food_before = food_before;
    // From here UseItem returns 0 at once. The tick function below ends the frame list but does
    // not clear this flag.
    m.active = 1;
    m.present_next = 1;
    return 1;
}

// Returns 1 only on a call that moves to a new frame. A frame of duration 3 gives way on the third
// call; durations 0 and 1 both give way on the next. After the last frame, frame_count is 0 and
// further calls do nothing.
int m11_tick_v1_mouth_animation(M11GameView *view) {
    if (!view) return 0;
    M11MouthAnimation &m = view->mouth;
    if (m.frame_count <= 0) return 0;
    if (m.countdown > 0) --m.countdown;
    if (m.countdown > 0) return 0;
    ++m.index;
    if (m.index >= m.frame_count || m.index >= M11_MOUTH_FRAMES) {
        m.frame_count = 0;
        m.index = 0;
        return 0;
    }
    m.current_frame = m.frames[m.index];
    m.countdown = m.durations[m.index];
    return 1;
}

int M11_GameView_UseItem(M11GameView *view) {
    if (!view || view->mouth.active || !view->started || m11_party_is_dead(view) ||
        m11_tk1_hoc_menu_route_blocks_normal_input(view))
        return 0;
    Tk1Party &p = view->world.party;
    const int leader = p.leader;
    if (leader < 0 || leader >= TK1_PARTY_SIZE) {
        m11_set_status(view, "USE", "NO ACTIVE CHAMPION");
        return 0;
    }
    Tk1Champion &c = p.champions[leader];
    if (!c.present || c.health[0] == 0) {
        m11_set_status(view, "USE", "CHAMPION CANNOT ACT");
        return 0;
    }
    // The ready hand counts only while the action hand is empty; otherwise the action hand's
    // object is the one chosen, whatever the ready hand holds.
    const int slot = c.slots[kActionHand] <= 0xFFFD ? kActionHand : c.slots[kReadyHand] <= 0xFFFD ? kReadyHand : -1;
    // The G key puts what it picks up in the mouse hand: when neither of the
    // leader's hands holds a potion or food, the key uses what that hand
    // holds, so G then U drinks or eats what was just picked up.
    const bool hand_usable = slot >= 0 && (tk1_thing_type(c.slots[slot]) == TK1_THING_POTION ||
                                           tk1_thing_type(c.slots[slot]) == TK1_THING_JUNK);
    const bool mouse_hand = !hand_usable && view->leader_hand_present && view->leader_hand_thing <= 0xFFFD;
    // An unusable object in a hand does not stop here. It goes on and gets the refusal at the end
    // of the function.
    if (slot < 0 && !mouse_hand) {
        m11_set_status(view, "USE", "HANDS ARE EMPTY");
        m11_set_inspect_readout(view, "NOTHING TO USE", "PICK UP A POTION OR FLASK FIRST (G KEY)");
        return 0;
    }
    // A local copy, so the junk helpers can mark it empty through held just like a champion slot.
    // The view's own mouse hand is then changed only through the runtime calls below. With no hand
    // slot, held must point here, since slot is -1.
    uint16_t mouse_hand_thing = view->leader_hand_thing;
    uint16_t *held = mouse_hand ? &mouse_hand_thing : &c.slots[slot];
    const uint16_t thing = *held;
    char object[48];
    // Named before the use, because a drunk potion's record changes and would no longer give the
    // name for the messages.
    m11_get_source_item_name(view, view->world.dungeon_things, thing, object, sizeof object);
    char name[16];
    champion_label(c, name, sizeof name);
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    if (type == TK1_THING_POTION) {
        if (!t || !t->potions || index >= t->potion_count) {
            m11_set_status(view, "USE", "POTION DATA ERROR");
            return 0;
        }
        if (t->potions[index].type == TK1_POTION_EMPTY_FLASK) {
            m11_set_status(view, "USE", "FLASK IS EMPTY");
            m11_set_inspect_readout(view, "EMPTY FLASK", "NOTHING TO DRINK");
            return 0;
        }
        // Saved before drinking for the same reason: the award and the readout need the power the
        // potion had.
        const int power = t->potions[index].power;
        Tk1V1InventoryUseResult result{};
        if (!m11_apply_source_potion_effect_pc34(view, &c, thing, &result)) {
            m11_set_status(view, "USE", "POTION DATA ERROR");
            return 0;
        }
        if (title_a_kind(view))
            m11_audio_emit_source_sound(view, TK1_SOUND_SWALLOW, 3);
        else
            m11_award_magic_xp(view, leader, 13, power / 10 + 1);
        m11_set_status(view, "USE", "POTION CONSUMED");
        m11_format_presented_text(view, view->readout_heading, sizeof view->readout_heading, "DRANK %s", object);
        m11_format_presented_text(view, view->readout_detail, sizeof view->readout_detail, "%s USED %s (POWER %d)",
                                  name, object, power);
        // The drunk potion is an empty flask now: the mouse hand shows it so.
        if (mouse_hand) TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing);
        // The hash is refreshed last, after the potion's effects, the mouse hand and the death
        // check have made their changes.
        m11_check_party_death(view);
        m11_refresh_hash(view);
        return 1;
    }
    if (type == TK1_THING_JUNK) {
        const int used = title_a_kind(view) ? use_junk_title_a(view, c, leader, held, thing)
                                      : use_junk_simple(view, c, held, thing, object, name);
        // The mouse hand is cleared only if the helper emptied the local copy, so a waterskin or
        // an object that is kept stays in it.
        if (used == 1 && mouse_hand && mouse_hand_thing > 0xFFFD) TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
        // Only -1 goes on to the refusal below. A 0 from the title A helper returns without a new
        // message.
        if (used >= 0) return used;
    }
    m11_set_status(view, "USE", "CANNOT USE THIS ITEM");
    m11_set_inspect_readout(view, object, "THIS ITEM CANNOT BE USED DIRECTLY");
    return 0;
}
