/*
 * Carries out the champion actions that are not melee blows, chosen by action number. The
 * dispatcher sends title B to its own runtime; for the rest a helper typically gathers the
 * champion's state and a random roll into an input, lets a planning function decide, and then
 * applies the plan to mana, hand slots, magic counters, creatures, timeline or projectiles.
 * Randomness and world changes thus stay here and the rules in the planners. Helpers share the
 * object in the action hand, whose charges are spent through one common routine, and a 0 result
 * tells the caller that the action did not succeed.
 */
#include "gameview/tk1/non_melee_actions_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/tk1/endgame_actions_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/settings/gk_po.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/rules/tk1_creature_info.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_weapon_info.h"
#include "gameview/world_services_m11.h"

namespace {

// Slot numbers: the action hand holds the launcher or the charged object, the ready hand below
// holds the ammunition.
constexpr int kActionHand = 20;
constexpr int kReadyHand = 19;
constexpr int kSkillInfluence = 14;
constexpr int kSkillShoot = 11;
constexpr int kSkillHeal = 13;
constexpr int kSkillEarth = 18;
// Steps for directions 0 to 3: y - 1, x + 1, y + 1, x - 1.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

bool title_a_kind(const M11GameView *view) { return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// Gives null for an index outside the party, one at or beyond the champion count, or a champion
// who is not present. The dispatcher checks this once, so the helpers index the champions
// directly.
Tk1Champion *party_champion(M11GameView *view, int32_t champion) {
    Tk1Party &p = view->world.party;
    if (champion < 0 || champion >= TK1_PARTY_SIZE || champion >= p.champion_count) return nullptr;
    return p.champions[champion].present ? &p.champions[champion] : nullptr;
}

// Draws from the world's own random state, so an added, dropped or reordered call changes the
// later results of the game.
int random_below(M11GameView *view, int n) { return F0732_COMBAT_RngRandom_Compat(&view->world.random_state, n); }

// The level lookup answers -1 when it cannot read a level; the planners are given 0 instead.
int skill_level(const M11GameView *view, int champion, int skill) {
    const int level = M11_GameView_GetSkillLevel(view, champion, skill);
    return level < 0 ? 0 : level;
}

// Turns the champion the way the party looks. The fright actions do not call this and use the
// facing the champion already has.
void turn_champion(M11GameView *view, Tk1Champion &c) {
    const int facing = view->world.party.direction & 3;
    if (c.facing != facing) c.facing = (uint8_t)facing;
}

// Places an event on the party's present square, delay ticks from now: a delay of 50 at tick 100
// fires at tick 150. What w6 to w8 carry depends on the event kind.
void schedule(M11GameView *view, int32_t kind, uint32_t delay, int32_t w6, int32_t w7, int32_t w8) {
    Tk1World &w = view->world;
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.fire_tick = w.tick + delay;
    e.map = w.party.map;
    e.x = w.party.x;
    e.y = w.party.y;
    e.w5 = -1;
    e.w6 = w6;
    e.w7 = w7;
    e.w8 = w8;
    // A full timeline drops the event unreported, as the original does.
    F0721_TIMELINE_Schedule_Compat(&w.timeline, &e);
}

// Tries to scare the group in front of the champion. Returns 0 when there is no group, when no
// plan can be made or when the group resists.
int fright_attempt(M11GameView *view, int32_t champion, int32_t action) {
    Tk1World &w = view->world;
    const Tk1Champion &c = w.party.champions[champion];
    // The target follows the champion's own facing, not the party's: facing 1 on square 5,5 aims
    // at 6,5.
    const int tx = w.party.x + kDx[c.facing & 3];
    const int ty = w.party.y + kDy[c.facing & 3];
    Tk1DungeonThings *t = w.dungeon_things;
    int ai = -1;
    int group = -1;
    const uint16_t found = m11_find_group_on_square(&w, w.party.map, tx, ty);
    if (found <= 0xFFFD) {
        group = tk1_thing_index(found);
        ai = m11_find_creature_ai_on_square(view, w.party.map, tx, ty);
    } else {
        ai = m11_find_creature_ai_on_square(view, w.party.map, tx, ty);
        // No group lies in the square's chain, so a creature AI entry for the square, if there is
        // one, names the group instead.
        if (ai >= 0) group = w.creature_ai[ai].words[TK1_AI_WORD_GROUP_INDEX];
    }
    // Both ways of finding the group end here, so one bounds check guards the array access for
    // either.
    if (group < 0 || !t || !t->groups || group >= t->group_count) return 0;
    Tk1ThingGroup &g = t->groups[group];
    Tk1CreatureInfo info{};
    if (!F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, g.creature_type) ||
        !F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, g.creature_type, &info))
        return 0;
    const int influence = skill_level(view, champion, kSkillInfluence);
    // Resistance is the four bits from bit 4 up, so a properties value of 0x52 gives 5.
    const int resistance = (int)((info.properties >> 4) & 15);
    const int32_t range = tk1_v1_action_fright_random_range_f0401_pc34(action, influence);
    int roll = 0;
    // A resistance of 15 or an empty range draws no number at all and leaves the random state as
    // it was.
    if (range > 0 && resistance != 15) roll = random_below(view, range);
    const Tk1V1FrightInput input{action, influence, resistance, roll, (int32_t)info.movement_ticks};
    Tk1V1FrightPlan plan{};
    if (!tk1_v1_action_fright_plan_f0401_pc34(&input, &plan) || !plan.ok) return 0;
    // A failed attempt still earns the experience the plan grants, though the action counts as
    // unsuccessful.
    if (plan.resisted) {
        m11_add_influence_experience(view, champion, plan.experience);
        return 0;
    }
    // The unpacked group changes first and is then written to its stored record, so that both hold
    // the new behaviour.
    g.behaviour = 5;
    orch_write_raw_group_compat(t, group);
    // A group may have no AI entry, and then the change to the group itself is all that happens.
    // With one, the entry also gets its behaviour and the fear time as its counter.
    if (ai >= 0 && ai < TK1_WORLD_CREATURE_AI_SLOTS) {
        w.creature_ai[ai].words[TK1_AI_WORD_BEHAVIOUR] = 2;
        w.creature_ai[ai].words[TK1_AI_BRAIN_STATE_COUNTER] = plan.fear_time;
    }
    m11_add_influence_experience(view, champion, plan.experience);
    if (!plan.frightened) return 0;
    m11_log_event(view, 7, "T%u: THE GROUP FLEES", w.tick);
    return plan.frightened;
}

// Returns -1 when no spell could be planned, which the dispatcher takes as a reason to log
// nothing, and otherwise the launch result of 0 or 1.
int projectile_spell(M11GameView *view, int32_t champion, int32_t action, int32_t roll_127,
                     int32_t roll_6) {
    Tk1Champion &c = view->world.party.champions[champion];
    // The descriptor comes first because it names the skill whose level the plan needs.
    Tk1V1ProjectileSpellDescriptor descriptor{};
    if (!tk1_v1_action_projectile_spell_descriptor_f0407_pc34(action, &descriptor) || !descriptor.ok)
        return -1;
    const Tk1V1ProjectileSpellInput input{action, skill_level(view, champion, descriptor.skill), c.mana[0],
                                          c.mana[1], roll_127, roll_6};
    Tk1V1ProjectileSpellPlan plan{};
    if (!tk1_v1_action_projectile_spell_plan_f0407_pc34(&input, &plan) || !plan.ok) return -1;
    turn_champion(view, c);
    // From here on the spell is paid for: the mana and any charge are spent even if the launch
    // then fails.
    c.mana[0] = (uint16_t)(plan.mana_left < 0 ? 0 : plan.mana_left);
    // Cell -1 lets the launcher pick the cell from where the champion stands, and thing 0xFFFF
    // means that no object flies along.
    const int launched = m11_spawn_action_projectile_ex(
        view, champion, plan.subtype, plan.launch, plan.kinetic_energy, plan.attack, plan.attack_type,
        -1, view->world.party.direction, plan.step_energy, 0, 0xFFFF, 0);
    if (plan.use_charge) m11_decrement_action_hand_charges_f0405(view, champion);
    return launched;
}

int shoot(M11GameView *view, int32_t champion, const char *name) {
    Tk1World &w = view->world;
    Tk1Champion &c = w.party.champions[champion];
    const Tk1DungeonThings *t = w.dungeon_things;
    const uint16_t launcher = c.slots[kActionHand];
    const uint16_t ammunition = c.slots[kReadyHand];
    // Gives the weapon type of a slot's content, or -1 for an empty slot, another kind of thing or
    // an index past the weapon records.
    auto weapon_type = [t](uint16_t thing) {
        if (!t || !t->weapons || thing > 0xFFFD || tk1_thing_type(thing) != TK1_THING_WEAPON) return -1;
        const int index = tk1_thing_index(thing);
        return index < t->weapon_count ? (int)t->weapons[index].type : -1;
    };
    Tk1WeaponInfo launcher_info{}, ammunition_info{};
    Tk1RangedShootPlan plan{};
    const int lt = weapon_type(launcher), at = weapon_type(ammunition);
    // The comma expression turns the champion once both weapons are known and before the shot is
    // resolved, so the turn remains even if the resolver refuses.
    if (lt < 0 || at < 0 || tk1_weapon_info_pc34(lt, &launcher_info) != 1 ||
        tk1_weapon_info_pc34(at, &ammunition_info) != 1 ||
        (turn_champion(view, c),
         !tk1_ranged_shoot_resolve_pc34(&launcher_info, &ammunition_info, ammunition, c.cell,
                                        w.party.direction, skill_level(view, champion, kSkillShoot),
                                        &plan)) ||
        !plan.ok) {
        // Every refusal ends here with the same message, a missing launcher included, and clears
        // the request to refill the hand.
        view->refill_after_shoot[champion] = 0;
        m11_log_event(view, 9, "T%u: %s HAS NO AMMUNITION", w.tick, name);
        return 0;
    }
    const int launched = m11_spawn_action_projectile_ex(view, champion, 0, 0, plan.kinetic_energy, plan.attack,
                                                        0, plan.launch_cell, plan.direction, plan.step_energy,
                                                        0, (uint16_t)plan.ammunition_thing, 0);
    // The ammunition leaves the hand only once its projectile exists, so a failed launch loses
    // nothing. The message and the sound below come in both cases.
    if (launched) {
        c.slots[kReadyHand] = 0xFFFF;
        view->refill_after_shoot[champion] = 1;
    }
    m11_log_event(view, 11, "T%u: %s SHOOTS", w.tick, name);
    m11_audio_emit_source_sound(view, 13, 3);
    return launched;
}

// Serves both shields: the flag chooses the magic counter, the planner input and the message.
// Charges are used only when the plan reports the action as paid, while the message is logged
// regardless.
int shield(M11GameView *view, int32_t champion, const char *name, bool spell_shield) {
    Tk1World &w = view->world;
    Tk1Champion &c = w.party.champions[champion];
    // A reference, so the assignment further down writes straight into the world's magic state.
    int32_t &defence = spell_shield ? w.magic.spell_shield : w.magic.fire_shield;
    const Tk1V1ShieldInput input{spell_shield ? 1 : 0, 1, c.mana[0], 280, defence};
    Tk1V1ShieldPlan plan{};
    int result = 0;
    if (tk1_v1_action_shield_plan_f0403_pc34(&input, &plan) && plan.ok) {
        c.mana[0] = (uint16_t)(plan.mana_left < 0 ? 0 : plan.mana_left);
        // The higher defence and its timed event go together; the event carries the increment and
        // the champion. With no duration neither happens, though the mana is still taken.
        if (plan.duration > 0) {
            defence = plan.new_shield;
            schedule(view, 13, (uint32_t)plan.duration, plan.event_type, plan.increment, champion);
        }
        result = plan.paid;
    }
    if (spell_shield)
        m11_log_event(view, 14, "T%u: %s RAISES SPELL SHIELD", w.tick, name);
    else
        m11_log_event(view, 9, "T%u: %s RAISES FIRE SHIELD", w.tick, name);
    if (result) m11_decrement_action_hand_charges_f0405(view, champion);
    return result;
}

// Full health or missing mana still returns 1, with a message and no change. Only a plan that
// heals less than 1 point, or no plan, returns 0.
int heal(M11GameView *view, int32_t champion, const char *name, int32_t *experience) {
    Tk1World &w = view->world;
    Tk1Champion &c = w.party.champions[champion];
    const Tk1V1HealInput input{c.health[0], c.health[1], c.mana[0], skill_level(view, champion, kSkillHeal)};
    Tk1V1HealPlan plan{};
    if (!tk1_v1_action_heal_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
    if (plan.already_full) {
        m11_log_event(view, 11, "T%u: %s IS ALREADY AT FULL HEALTH", w.tick, name);
        return 1;
    }
    if (plan.no_mana) {
        m11_log_event(view, 9, "T%u: %s HAS NO MANA TO HEAL", w.tick, name);
        return 1;
    }
    if (plan.healed < 1) return 0;
    // Added up in 32 bits and then capped at the maximum: 95 + 10 with a maximum of 100 leaves
    // 100.
    const int32_t health = c.health[0] + plan.healed;
    c.health[0] = (uint16_t)(health > c.health[1] ? c.health[1] : health);
    // The values are compared before subtracting, so the unsigned mana stops at 0 instead of
    // wrapping.
    c.mana[0] = (uint16_t)(c.mana[0] > plan.mana_spent ? c.mana[0] - plan.mana_spent : 0);
    // Written only after a real healing; on the other paths the caller's value stays as it was.
    if (experience) *experience = plan.experience;
    m11_log_event(view, 7, "T%u: %s HEALED %d HP", w.tick, name, plan.healed);
    return 1;
}

int freeze_life(M11GameView *view, int32_t champion, const char *name) {
    Tk1World &w = view->world;
    Tk1V1FreezeLifeObjectInput input{};
    // Its result needs no test, since with a valid output pointer it always returns 1; an empty
    // hand shows in the input's fields and is left to the planner.
    m11_build_freeze_life_object_input_f0407(view, champion, w.freeze_life_ticks, &input);
    Tk1V1FreezeLifeObjectPlan plan{};
    if (!tk1_v1_action_freeze_life_object_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
    // The remaining time is kept in two places in the world, and both must be given the same
    // value.
    w.freeze_life_ticks = plan.new_ticks;
    w.magic.freeze_life_ticks = plan.new_ticks;
    Tk1Champion &c = w.party.champions[champion];
    // An object is either used up or loses a charge, never both. The thing is read before the slot
    // is cleared, because its link still has to be reset.
    if (plan.consume_object) {
        const uint16_t thing = c.slots[kActionHand];
        c.slots[kActionHand] = 0xFFFF;
        m11_set_object_drop_next(w.dungeon_things, thing, 0xFFFF);
    } else if (plan.use_charge) {
        m11_decrement_action_hand_charges_f0405(view, champion);
    }
    m11_log_event(view, 14, "T%u: %s FREEZES TIME (%d TICKS)", w.tick, name, plan.amount);
    return 1;
}

int flip(M11GameView *view, const char *name) {
    // The coin is thrown before planning, so the draw is used even if the message then cannot be
    // shown.
    const Tk1V1FlipInput input{random_below(view, 2)};
    Tk1V1FlipPlan plan{};
    if (!tk1_v1_action_flip_plan_f0407_pc34(&input, &plan) || !plan.ok || !plan.message) return 0;
    const char *text = gk_po_gettext_in_domain("tk1", plan.message);
    // The text goes through the translation lookup first and then has the champion's name filled
    // in. The log line appears only if the message area took the text.
    if (!tk1_v1_text_print_message_after_replacements_f0381(&view->text_area, view->world.tick, text, name))
        return 0;
    m11_log_event(view, 4, "T%u: IT COMES UP %s.", view->world.tick, plan.coin ? "HEADS" : "TAILS");
    return plan.handled;
}

int light(M11GameView *view, int32_t champion, const char *name) {
    Tk1V1LightPlan plan{};
    if (!tk1_v1_action_light_plan_f0407_pc34(&plan) || !plan.ok) return 0;
    // The light rises at once, and the change planned for later travels in the event's w6. Casting
    // again adds to the present light.
    view->world.magic.light += plan.light_added;
    schedule(view, 7, (uint32_t)plan.delay, plan.expiry_light_change, 0, 0);
    if (plan.use_charge) m11_decrement_action_hand_charges_f0405(view, champion);
    m11_log_event(view, 7, "T%u: %s CREATES MAGICAL LIGHT", view->world.tick, name);
    return 1;
}

int window(M11GameView *view, int32_t champion, const char *name) {
    const int earth = skill_level(view, champion, kSkillEarth);
    const int32_t range = tk1_v1_action_window_random_range_f0407_pc34(earth);
    // The Earth skill sets the range of the roll and is also handed to the planner; a range of 0
    // or less means a roll of 0 without a draw.
    const Tk1V1WindowInput input{earth, range > 0 ? random_below(view, range) : 0};
    Tk1V1WindowPlan plan{};
    if (!tk1_v1_action_window_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
    schedule(view, 13, (uint32_t)plan.duration, plan.event_type, 0, 0);
    // This is a count and not a flag, so opening another window adds to it.
    if (plan.counter) ++view->world.magic.thieves_eye_count;
    if (plan.use_charge) m11_decrement_action_hand_charges_f0405(view, champion);
    m11_log_event(view, 7, "T%u: %s OPENS A MAGIC WINDOW", view->world.tick, name);
    return 1;
}

}  // namespace

// Runs one action by its number and gives the helper's result. Unknown numbers return 0 without
// effect, and of the title A actions only healing receives the experience pointer.
int m11_perform_non_melee_action(M11GameView *view, int32_t champion, int32_t action,
                                 const char *champion_name, int32_t *experience,
                                 int32_t *climb_failed) {
    // Reset before anything can return, so that the caller does not read an old value after an
    // action that is not a climb.
    if (climb_failed) *climb_failed = 0;
    if (!view || !party_champion(view, champion)) return 0;
    // Title B performs its actions in its runtime.
    if (view->kind == M11_GAME_KIND_RQZ)
        return m11_perform_rqz_non_melee_action(view, champion, action, champion_name, climb_failed);
    if (!title_a_kind(view) && view->kind != M11_GAME_KIND_RQZ_HINT_ORACLE) return 0;
    const char *name = champion_name ? champion_name : "";
    const uint32_t tick = view->world.tick;
    switch (action) {
    case 1:
    case 17:
        m11_log_event(view, 2, "T%u: %s TAKES A DEFENSIVE STANCE", tick, name);
        // Both actions log the same stance, but only action 1 counts as performed.
        return action == 1 ? 1 : 0;
    case 4:
    case 8:
        m11_log_event(view, 11, "T%u: %s %s", tick, name, action == 4 ? "BLOWS THE HORN" : "LETS OUT A WAR CRY");
        m11_audio_emit_source_sound(view, action == 4 ? 18 : 17, 4);
        return fright_attempt(view, champion, action);
    case 22:
        m11_log_event(view, 11, "T%u: %s %s", tick, name, "ATTEMPTS TO CONFUSE THE FOE");
        // The charge is spent before the attempt, whether or not the group takes fright.
        m11_decrement_action_hand_charges_f0405(view, champion);
        return fright_attempt(view, champion, action);
    case 37:
    case 41:
        m11_log_event(view, 11, "T%u: %s %s", tick, name,
                      action == 37 ? "TRIES TO CALM THE BEAST" : "BRANDISHES A FEARSOME WEAPON");
        return fright_attempt(view, champion, action);
    case 5: return flip(view, name);
    case 11: return freeze_life(view, champion, name);
    case 20:
    case 21:
    case 23:
    case 40: {
        // These four spells pass fixed zero rolls and draw no random numbers here.
        const int launched = projectile_spell(view, champion, action, 0, 0);
        if (launched < 0) return 0;
        const char *what = action == 20 ? "CASTS FIREBALL" : action == 21 ? "CASTS DISPELL"
                           : action == 23 ? "CASTS LIGHTNING" : "SPITS FIRE";
        m11_log_event(view, action == 23 ? 4 : action == 21 ? 14 : 9, "T%u: %s %s", tick, name, what);
        return launched;
    }
    case 27: {
        // The two draws must keep this order, as both come from the same random state.
        const int roll_127 = random_below(view, 128);
        const int roll_6 = random_below(view, 6);
        const int launched = projectile_spell(view, champion, action, roll_127, roll_6);
        if (launched < 0) return 0;
        // The wording follows the same roll the planner received: 0, 1 and 2 have their own names,
        // and 3 to 5 all read as a fireball.
        const char *what = roll_6 == 0 ? "POISON BOLT" : roll_6 == 1 ? "POISON CLOUD" : roll_6 == 2 ? "DISPELL"
                                                                                          : "FIREBALL";
        m11_log_event(view, 10, "T%u: %s INVOKES %s", tick, name, what);
        return launched;
    }
    case 10: {
        int32_t failed = 0;
        const int ran = m11_perform_climb_down_f0407(view, &failed);
        // Passed on before the exit below, so the caller can tell a failed climb from one that did
        // not run at all.
        if (climb_failed) *climb_failed = failed;
        if (!ran || failed) return 0;
        m11_log_event(view, 11, "T%u: %s CLIMBS DOWN", tick, name);
        return 1;
    }
    case 35:
    case 43: {
        Tk1World &w = view->world;
        Tk1Champion &c = w.party.champions[champion];
        const Tk1V1DirectionInput input{action, w.party.x, w.party.y, w.party.direction, c.facing, c.cell};
        Tk1V1DirectionPlan plan{};
        if (!tk1_v1_action_direction_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
        if (plan.turn_champion) turn_champion(view, c);
        // Action 43 hands back the result of the fuse attempt, whereas placing the fluxcage below
        // counts as done whatever comes of it.
        if (action == 43) return m11_perform_fuse_action_at(view, name, w.party.map, plan.target_x, plan.target_y);
        m11_perform_fluxcage_action(view, name, w.party.map, plan.target_x, plan.target_y);
        return 1;
    }
    case 32: return shoot(view, champion, name);
    case 33:
    case 34: return shield(view, champion, name, action == 33);
    case 36: return heal(view, champion, name, experience);
    case 38: return light(view, champion, name);
    case 39: return window(view, champion, name);
    default: return 0;
    }
}

// Creates a projectile on the party's square together with the event that moves it, and returns 1
// only if both exist. A negative direction means the party's, a negative cell means one chosen
// from the champion's position.
int m11_spawn_action_projectile_ex(M11GameView *view, int32_t champion, int32_t subtype,
                                   int32_t projectile_class, int32_t kinetic_energy, int32_t attack,
                                   int32_t attack_type, int32_t cell, int32_t direction,
                                   int32_t step_energy, int32_t extra, uint16_t thing, int32_t flag) {
    (void)flag;
    if (!view) return 0;
    Tk1Champion *c = party_champion(view, champion);
    if (!c) return 0;
    Tk1World &w = view->world;
    const int32_t dir = direction < 0 ? (w.party.direction & 3) : (direction & 3);
    int32_t launch_cell = cell;
    // Brings the champion's cell down to one of two launch cells for the direction. Facing 0,
    // cells 0 and 3 launch from cell 0 and cells 1 and 2 from cell 1; facing 1, the results are 1
    // and 2.
    if (launch_cell < 0) launch_cell = (((c->cell - dir - 1) & 2) == 0 ? dir + 1 : dir) & 3;
    Tk1V1ObjectLaunch launch{};
    launch.champion = champion;
    launch.champion_cell = c->cell;
    launch.map = w.party.map;
    launch.x = w.party.x;
    launch.y = w.party.y;
    launch.party_direction = w.party.direction;
    launch.tick = w.tick;
    launch.subtype = subtype;
    launch.projectile_class = projectile_class;
    launch.kinetic_energy = kinetic_energy;
    launch.attack = attack;
    launch.attack_type = attack_type;
    launch.cell_override = launch_cell & 3;
    launch.direction_override = dir;
    // Raised to at least 1, so a plan with no loss of energy per step still gives a positive
    // value.
    launch.step_energy = step_energy < 1 ? 1 : step_energy;
    launch.strength = extra;
    launch.associated_thing = thing;
    Tk1ProjectileRequest request{};
    if (!tk1_v1_build_projectile_create_input_pc34(&launch, &request)) return 0;
    int32_t slot = -1;
    Tk1TimelineEvent event{};
    if (!F0810_PROJECTILE_Create_Compat(&request, &w.projectiles, &slot, &event)) return 0;
    // A projectile without its move event would hang in the air for good.
    if (F0721_TIMELINE_Schedule_Compat(&w.timeline, &event) != 1) {
        F0813_PROJECTILE_Despawn_Compat(&w.projectiles, slot);
        return 0;
    }
    return 1;
}

// Takes one charge from the object in the action hand, in the unpacked record and in the stored
// word. Potions, other things and an empty hand are left alone.
void m11_decrement_action_hand_charges_f0405(M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion >= TK1_PARTY_SIZE) return;
    Tk1DungeonThings *t = view->world.dungeon_things;
    const uint16_t thing = view->world.party.champions[champion].slots[kActionHand];
    if (!t || thing > 0xFFFD) return;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    uint8_t *charges = nullptr;
    int shift = 0, width = 0;
    if (type == TK1_THING_WEAPON && t->weapons && index < t->weapon_count) {
        // The pointer, shift and width together describe where the type keeps its charges: four
        // bits from bit 10 for weapons, four from bit 9 for armour and two from bit 14 for junk.
        charges = &t->weapons[index].charge_count;
        shift = 10;
        width = 15;
    } else if (type == TK1_THING_ARMOUR && t->armour && index < t->armour_count) {
        charges = &t->armour[index].charge_count;
        shift = 9;
        width = 15;
    } else if (type == TK1_THING_JUNK && t->junk && index < t->junk_count) {
        charges = &t->junk[index].charge_count;
        shift = 14;
        width = 3;
    } else {
        return;
    }
    const Tk1V1ChargeInput input{type, index, *charges};
    Tk1V1ChargePlan plan{};
    // The test for 0 keeps the unsigned byte from wrapping to 255 when an empty object is used.
    if (!tk1_v1_action_f0405_charge_plan_pc34(&input, &plan) || !plan.ok || !plan.use_charge || *charges == 0)
        return;
    --*charges;
    if (uint8_t *raw = tk1_thing_stored_record(t, type, index)) {
        // Only the charge bits change. A weapon word of 0x1405 holds 5 charges; after one use the
        // count 4 goes back in as 0x1000, giving 0x1005 with the type untouched.
        const uint16_t word = gk_le16(raw + 2);
        const uint16_t mask = (uint16_t)(width << shift);
        gk_put_le16(raw + 2, (uint16_t)((word & ~mask) | ((*charges & width) << shift)));
    }
}

// Describes the object in the action hand for the freeze plan and changes nothing. An empty hand
// or invalid champion still returns 1, with the defaults for no object.
int m11_build_freeze_life_object_input_f0407(const M11GameView *view, int32_t champion,
                                             int32_t counter, Tk1V1FreezeLifeObjectInput *out) {
    if (!out) return 0;
    *out = Tk1V1FreezeLifeObjectInput{counter, -1, -1, 0, 0};
    if (!view || champion < 0 || champion >= TK1_PARTY_SIZE) return 1;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const uint16_t thing = view->world.party.champions[champion].slots[kActionHand];
    if (!t || thing > 0xFFFD) return 1;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    out->thing_type = type;
    out->thing_index = index;
    // The subtype is filled in for junk alone; weapons and armour report just their charges.
    if (type == TK1_THING_JUNK && t->junk && index < t->junk_count) {
        out->charges = t->junk[index].charge_count;
        out->junk_subtype = t->junk[index].type;
    } else if (type == TK1_THING_WEAPON && t->weapons && index < t->weapon_count) {
        out->charges = t->weapons[index].charge_count;
    } else if (type == TK1_THING_ARMOUR && t->armour && index < t->armour_count) {
        out->charges = t->armour[index].charge_count;
    }
    return 1;
}

// Awards influence experience, and an amount below 1 is ignored before the world is touched.
void m11_add_influence_experience(M11GameView *view, int32_t champion, int32_t amount) {
    if (!view || amount < 1) return;
    Tk1World &w = view->world;
    // Set before the award because the call below receives this world, edition code included.
    w.rules_edition_code = view->tk1_fmtowns_receipt_found ? 3 : 4;
    // The difficulty comes from the map the party is on and stays 0 when that map cannot be looked
    // up.
    int32_t difficulty = 0;
    const Tk1DungeonHeader *h = w.dungeon_header;
    if (h && h->maps && w.party.map >= 0 && w.party.map < h->map_count)
        difficulty = tk1_dungeon_map_traits(&h->maps[w.party.map]).difficulty;
    F0884_WORLD_AwardSkillExperience_Compat(&w, champion, kSkillInfluence, amount, difficulty, nullptr);
}
