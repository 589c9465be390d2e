/*
 * Carries a champion's action from the choice in the view to its effects on the world. A non-melee
 * action is begun, performed, followed by one idle world tick, then completed and rewarded, in
 * that order. Melee, movement and idle commands go through one tick function that also writes the
 * status and readout text. These paths share the view's per-champion wait and completion arrays
 * and the world's timeline, where an event marks the end of a champion's wait. Smaller helpers
 * name actions, find icons, read scrolls, refill the ready hand and cure poison.
 */
#include "gameview/tk1/action_cycle_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/tk1/creature_behaviour_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_tables.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/view_queries_m11.h"

namespace {

constexpr int32_t kLastAction = 43;
// Its type bits read as 15, so an empty slot can never pass for a weapon or a scroll.
constexpr uint16_t kNoThing = 0xFFFF;
constexpr int kReadyHand = 19;
constexpr int kActionHand = 20;
// Slots are tried in this order, not by number, and the first match wins.
constexpr int kQuiverOrder[4] = {7, 9, 8, 10};
constexpr int kThingTypeWeapon = 5;
constexpr int kThingTypeScroll = 7;
// The host's re-enable event and the poison event, by their words.
constexpr int32_t kEnableKind = 22;
constexpr int32_t kEnableMark = 11;
constexpr int32_t kPoisonKind = 13;
constexpr int32_t kPoisonMark = 75;

// Bits 10 to 13 hold the type and the low ten bits the index: 0x1C05 is type 7, a scroll, with
// index 5. The top two bits are ignored.
int thing_type(uint16_t thing) { return (thing >> 10) & 0x0F; }

// A dead champion is still returned. Callers that need one able to act use living_champion
// instead.
Tk1Champion *party_champion(M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion > 3 || champion >= view->world.party.champion_count)
        return nullptr;
    Tk1Champion &c = view->world.party.champions[champion];
    return c.present ? &c : nullptr;
}

Tk1Champion *living_champion(M11GameView *view, int32_t champion) {
    Tk1Champion *c = party_champion(view, champion);
    return c && c->health[0] > 0 ? c : nullptr;
}

// Falls back to 0 when there is no header or the party's map number is out of range, so the
// experience award can always be given a value.
int32_t map_difficulty(const Tk1World &world) {
    const Tk1DungeonHeader *h = world.dungeon_header;
    const int32_t map = world.party.map;
    if (!h || !h->maps || map < 0 || map >= h->map_count) return 0;
    return tk1_dungeon_map_traits(&h->maps[map]).difficulty;
}

bool is_enable_event(const Tk1TimelineEvent &e, int32_t champion) {
    return e.kind == kEnableKind && e.w6 == kEnableMark && e.w8 == kEnableMark &&
           e.w10 == champion;
}

}  // namespace

// Never returns null, so callers may test the first character directly.
const char *M11_GameView_GetActionName(int32_t action) {
    if (action < 0 || action > kLastAction) return "";
    const char *name = tk1_v1_action_name_f0384_pc34(action);
    return name ? name : "";
}

const char *m11_action_name_for_state(const M11GameView *view, int32_t action) {
    (void)view;
    // Title B's runtime and the FM Towns action-name table are not built:
    // every title shows the plain name, translated.
    const char *name = M11_GameView_GetActionName(action);
    return name[0] ? gk_po_gettext_in_domain("tk1", name) : name;
}

int32_t M11_GameView_GetActingChampionOrdinal(const M11GameView *view) {
    // The view keeps the acting champion's index (-1 none); callers see 1-4.
    return view && view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
}

int32_t m11_resolve_action_set_for_champion(const M11GameView *view, int32_t champion) {
    // The cast only lets the shared lookup be used; nothing is written through the pointer. A dead
    // or missing champion gives set 0, an empty hand set 2.
    Tk1Champion *c = living_champion(const_cast<M11GameView *>(view), champion);
    if (!c) return 0;
    const uint16_t thing = c->slots[kActionHand];
    if (thing == kNoThing) return 2;
    return m11_action_set_index_for_state_thing(view, thing);
}

int32_t M11_GameView_GetObjectIconIndexForThing(const M11GameView *view, uint16_t thing) {
    return view ? m11_object_icon_index_for_thing(view, view->world.dungeon_things, thing) : -1;
}

int32_t m11_object_icon_index_for_thing(const M11GameView *view, const Tk1DungeonThings *things,
                                        uint16_t thing) {
    if (!view || !things) return -1;
    return tk1_v1_dungeon_get_object_icon_index_pc34(things, thing, view->world.party.direction);
}

int TK1_V1_M11Runtime_DecodeInventoryActionHandScrollTextPc34Compat(const M11GameView *view,
                                                                   char *output, size_t capacity) {
    if (!output || capacity == 0) return 0;
    // Cleared before the other checks, so each refusal below leaves the caller an empty string.
    output[0] = '\0';
    if (!view || !view->world.dungeon_things) return 0;
    const Tk1Party &party = view->world.party;
    int32_t champion = party.leader;
    // An open inventory names its champion by ordinal, from 1, and takes precedence over the
    // leader: ordinal 3 reads champion 2.
    if (view->inventory_open && view->inventory_champion_ordinal >= 1)
        champion = view->inventory_champion_ordinal - 1;
    if (champion < 0 || champion > 3 || champion >= party.champion_count ||
        !party.champions[champion].present)
        return 0;
    uint16_t scroll = party.champions[champion].slots[kActionHand];
    // While the eye is held, a scroll in the leader's hand is read instead of the one in the
    // action hand. Anything else in that hand leaves the choice as it was.
    if (view->panel.eye_held && view->leader_hand_present &&
        thing_type(view->leader_hand_thing) == kThingTypeScroll)
        scroll = view->leader_hand_thing;
    if (scroll == kNoThing || thing_type(scroll) != kThingTypeScroll) return 0;
    // Capped before the conversion, so a very large capacity cannot turn into a negative int.
    const int size = capacity > 4096 ? 4096 : static_cast<int>(capacity);
    if (F0509_DUNGEON_DecodeScrollText_Compat(view->world.dungeon_things, scroll & 0x3FF, output,
                                              size) < 0) {
        // A failed decode leaves no partial text behind.
        output[0] = '\0';
        return 0;
    }
    return 1;
}

int m11_apply_action_begin_plan_f0407(M11GameView *view, int32_t champion, int32_t action,
                                      Tk1V1ActionBeginPlan *plan) {
    Tk1Champion *c = living_champion(view, champion);
    if (!c || !plan) return 0;
    const Tk1V1ActionBeginInput input{action,         champion,       static_cast<int32_t>(view->world.tick),
                                      c->stamina[0], c->stamina[1], c->health[0]};
    // The champion is changed only once the plan is accepted, so a refused action leaves defence
    // and action index as they were.
    if (!tk1_v1_action_begin_plan_f0407_pc34(&input, plan) || !plan->ok) return 0;
    c->action_defense += plan->defense_change;
    c->action_index = static_cast<uint8_t>(action);
    return 1;
}

// Turns the outcome of an action into its lasting effects: the experience earned, the wait before
// the champion may act again, the stamina paid and, after a shot, the next piece of ammunition.
// The plan decides which of these apply, and this function writes them to the view and the world.
void m11_apply_action_completion_plan_f0407(M11GameView *view, int32_t champion, int32_t action,
                                            int32_t performed, int32_t climb_failed,
                                            int32_t hit_outcome, int32_t stamina_cost,
                                            int32_t experience_in, int32_t *experience,
                                            int32_t disabled_ticks) {
    if (!view || champion < 0 || champion > 3 || !experience) return;
    const Tk1V1ActionCompletionInput input{
        action,
        performed,
        experience_in,
        disabled_ticks < 0 ? 0 : disabled_ticks > 255 ? 255 : disabled_ticks,
        climb_failed,
        hit_outcome,
        view->refill_after_shoot[champion] ? 1 : 0,
        view->pending_completion_kind[champion]};
    Tk1V1ActionCompletionPlan plan{};
    // A refused plan stops everything, the stamina cost included, and leaves *experience
    // untouched. The caller must therefore set it beforehand.
    if (!tk1_v1_action_completion_plan_f0407_pc34(&input, &plan) || !plan.ok) return;
    *experience = plan.experience;
    // This branch starts no wait: the disabled ticks, the pending action and the timeline stay as
    // they are. A stored byte outside 0 to 255 is ignored.
    if (plan.restore_byte) {
        // A throw that leaves the champion free at once: only its
        // completion state changes.
        if (plan.stored_byte >= 0 && plan.stored_byte <= 255)
            view->pending_completion_kind[champion] = static_cast<uint8_t>(plan.stored_byte);
    } else {
        view->action_disabled_ticks[champion] = static_cast<uint8_t>(plan.disabled_ticks);
        view->pending_action_index[champion] = static_cast<uint8_t>(plan.action);
        view->pending_completion_kind[champion] = static_cast<uint8_t>(plan.stored_byte);
        if (plan.disabled_ticks > 0) {
            const int32_t ticks = plan.disabled_ticks > 255 ? 255 : plan.disabled_ticks;
            Tk1V1LiveActionInput effect{4, champion, plan.action, 0, 0, 0, 0, ticks,
                                        view->world.tick};
            tk1_v1_live_action_effect_materialize_pc34(&view->live_action_effects, &effect,
                                                       nullptr);
            // Written again after clamping, since the plain cast above would have turned 300 into
            // 44, where this stores 255. The completion kind is also cleared once a wait begins.
            view->action_disabled_ticks[champion] = static_cast<uint8_t>(ticks);
            view->pending_completion_kind[champion] = 0;
            // The final 1 asks for the event one tick early. With nothing already waiting, 6 ticks
            // from tick 100 fire at 105.
            TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(&view->world, champion, ticks, 1);
        }
    }
    // Only a living champion pays. The payment can also take health, and so may itself kill.
    Tk1Champion *c = living_champion(view, champion);
    if (stamina_cost > 0 && c) {
        const Tk1V1StaminaApplyInput pay{c->stamina[0], c->stamina[1], c->health[0],
                                         stamina_cost};
        Tk1V1StaminaApplyPlan paid{};
        if (tk1_v1_action_stamina_apply_plan_f0325_pc34(&pay, &paid) && paid.ok) {
            c->stamina[0] = static_cast<uint16_t>(paid.new_stamina);
            c->health[0] = static_cast<uint16_t>(paid.new_health);
            if (paid.health_lost > 0) {
                // The HUD's damage flash with no particular target.
                view->damage_flash_timer = 4;
                view->attack_cue_timer = 3;
                view->attack_cue_target = -1;
            }
        }
    }
    if (plan.refill_ready_hand) {
        // The flag is dropped even if nothing suitable is found. The refill comes after the
        // payment and looks for a living champion, so one killed by the cost gets no ammunition.
        view->refill_after_shoot[champion] = 0;
        m11_refill_ready_hand_after_shoot(view, champion);
    }
}

void m11_award_action_xp_f0407(M11GameView *view, int32_t champion, int32_t action,
                               int32_t experience) {
    // Being present is enough: a champion who died from the action still receives its experience.
    if (!party_champion(view, champion)) return;
    const Tk1V1ActionXpAwardInput input{action, experience};
    Tk1V1ActionXpAwardPlan plan{};
    if (!tk1_v1_action_xp_award_plan_f0407_pc34(&input, &plan) || !plan.ok || !plan.award ||
        plan.experience <= 0)
        return;
    F0884_WORLD_AwardSkillExperience_Compat(&view->world, champion, plan.skill, plan.experience,
                                            map_difficulty(view->world), nullptr);
}

// Keeps a single waiting event in play for a champion by folding an earlier one into the new one.
// A wait below one tick schedules nothing and leaves an earlier event in place.
int TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(Tk1World *world, int32_t champion,
                                                        int32_t ticks, int32_t one_tick_early) {
    if (!world || ticks < 1) return 0;
    const uint32_t now = world->tick;
    uint32_t time = now + static_cast<uint32_t>(ticks);
    Tk1Timeline &timeline = world->timeline;
    for (uint32_t i = 0; i < timeline.count && i < kTk1TimelineCapacity; ++i) {
        if (!is_enable_event(timeline.events[i], champion)) continue;
        // Saved before the removal, after which index i may hold a different event. At tick 100
        // with 10 new ticks, an old event at 120 gives 120 + 5 + 1 = 126, while an old one at 104
        // gives 110 + 5 / 2 = 112.
        const uint32_t old = timeline.events[i].fire_tick;
        tk1_timeline_remove_at(&timeline, i, nullptr);
        // A champion already waiting waits on by half of the new wait, or
        // by half of what was left of the old one.
        if (time <= old)
            time = old + static_cast<uint32_t>(ticks) / 2 + 1;
        else
            time = time + (old - now + 1) / 2;
        break;
    }
    // Applied after the merge, so the two results above become 125 and 111.
    if (one_tick_early) --time;
    Tk1TimelineEvent e{};
    e.kind = kEnableKind;
    e.fire_tick = time;
    e.map = world->party.map;
    e.w6 = kEnableMark;
    e.w8 = kEnableMark;
    e.w10 = champion;
    return F0721_TIMELINE_Schedule_Compat(&timeline, &e);
}

void m11_refill_ready_hand_after_shoot(M11GameView *view, int32_t champion) {
    Tk1Champion *c = living_champion(view, champion);
    if (!c || !view->world.dungeon_things) return;
    const Tk1DungeonThings *things = view->world.dungeon_things;
    const uint16_t launcher = c->slots[kActionHand];
    // Nothing moves unless the ready hand is free and the action hand holds a weapon, so a refill
    // never overwrites what is being held.
    if (c->slots[kReadyHand] != kNoThing || launcher == kNoThing ||
        thing_type(launcher) != kThingTypeWeapon)
        return;
    Tk1WeaponInfo launcher_info{};
    if (tk1_v1_dungeon_get_weapon_info_pc34(things, launcher, &launcher_info) < 1) return;
    for (const int slot : kQuiverOrder) {
        const uint16_t ammunition = c->slots[slot];
        if (ammunition == kNoThing || thing_type(ammunition) != kThingTypeWeapon) continue;
        Tk1WeaponInfo info{};
        // Ammunition that cannot be looked up or does not fit the launcher's class is passed over,
        // and the search goes on to the next slot.
        if (tk1_v1_dungeon_get_weapon_info_pc34(things, ammunition, &info) < 1 ||
            !tk1_v1_shoot_ammunition_matches_pc34(launcher_info.weapon_class, info.weapon_class))
            continue;
        // The thing moves rather than being copied: if slot 9 is the first match, slot 19 receives
        // it and slot 9 becomes empty. Leaving out either write would lose the thing or leave it
        // in two slots.
        c->slots[kReadyHand] = ammunition;
        c->slots[slot] = kNoThing;
        return;
    }
}

void m11_unpoison_champion_f0323(M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion > 3) return;
    Tk1Timeline &timeline = view->world.timeline;
    // A count beyond the queue's capacity means a damaged queue: it is left
    // alone rather than walked.
    if (timeline.count <= kTk1TimelineCapacity) {
        // The index stays put after a removal so that the event now at that place is tested too.
        // Advancing could skip one when two poison events stand together.
        for (uint32_t i = 0; i < timeline.count;) {
            const Tk1TimelineEvent &e = timeline.events[i];
            if (e.kind == kPoisonKind && e.w6 == kPoisonMark && e.w10 == champion)
                tk1_timeline_remove_at(&timeline, i, nullptr);
            else
                ++i;
        }
    }
    // Both counters are cleared even when the queue was left alone, and for a dead champion as
    // well.
    view->world.lifecycle.slots[champion].poison_count = 0;
    view->world.party.champions[champion].poison = 0;
}

namespace {

constexpr int32_t kAttackCommand = 16;
constexpr int kStrikeSound = 13;

// The name a status or log line gives a champion record, "EMPTY" when blank.
void record_name(const Tk1Champion &c, char *out, size_t size) {
    // The stored name may fill its whole field without a terminator, so it is copied to a buffer
    // one character longer and ended there.
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(name, c.name, TK1_CHAMPION_NAME_SIZE);
    name[TK1_CHAMPION_NAME_SIZE] = '\0';
    m11_format_champion_name(name, out, size);
}

// What follows every host-driven world tick: the creatures, the view
// animation, the party's death and the explored square.
// Whether a blow landed on a creature since the receipt count `before`: a
// swing at empty air or a miss is no strike.
bool struck_since(const Tk1World &world, uint64_t before) {
    // The reader takes the cursor by address, so it works on a local copy of the count noted
    // before the tick.
    uint64_t cursor = before;
    Tk1RuntimeEventReceipt receipts[TK1_RUNTIME_RECEIPT_CAPACITY];
    const size_t n = TK1_RuntimeEventReceiptsSince_Compat(&world, &cursor, receipts, TK1_RUNTIME_RECEIPT_CAPACITY,
                                                          nullptr);
    for (size_t i = 0; i < n; ++i)
        if (receipts[i].type == TK1_RECEIPT_PLAYER_ATTACK) return true;
    return false;
}

// The death check follows the creatures' turn, so a party they kill is noticed in the same tick.
// The caller must read map_before ahead of the tick, because the party may already stand on
// another map by now.
void after_world_tick(M11GameView *view, int32_t map_before) {
    m11_process_creature_ticks(view);
    M11_GameView_TickAnimation(view);
    m11_check_party_death(view);
    m11_mark_party_square_explored(view, map_before);
}

}  // namespace

// Runs one world tick for a player command and reports it in the status line. It returns 1 if the
// tick ran and 0 if it was refused, the view was not started or the party is dead. For the attack
// command a negative champion stands for the leader.
int m11_apply_tick_with_attack_action(M11GameView *view, int32_t command, const char *verb,
                                      int32_t action, int32_t champion) {
    if (!view || !view->started) return 0;
    // The game ends with the party: the world the death screen shows stands
    // still until a load or the way out.
    if (m11_party_is_dead(view)) return 0;
    Tk1World &world = view->world;
    const char *title = verb ? verb : "";
    // A full copy, since the tick changes the party in place and the messages below compare
    // position, map and direction with the old values.
    const Tk1Party before = world.party;
    const uint32_t tick_before = world.tick;
    const uint64_t hash_before = view->world_hash;
    const uint64_t receipts_before = world.receipts.published;
    Tk1TickInput input{};
    input.tick = world.tick;
    input.command = static_cast<uint8_t>(command);
    // The hint is changed only for this strike. It is put back before the result is checked, so a
    // rejected tick does not leave it set either.
    const uint32_t saved_flag = world.attack_target_hint_flag;
    const int32_t saved_value = world.attack_target_hint_value;
    if (command == kAttackCommand) {
        if (champion < 0) champion = world.party.leader;
        Tk1V1MeleeActionTickInput strike{champion, action, 0, 0};
        if (champion >= 0 && champion <= 3) {
            strike.present = world.party.champions[champion].present;
            strike.direction = world.party.champions[champion].facing;
        }
        Tk1V1MeleeActionTickPlan plan{};
        input.arg1 = static_cast<uint8_t>(champion);
        // These defaults and the plain attack command stand when the plan gives no command of its
        // own.
        input.arg2 = 255;
        input.arg3 = 255;
        if (tk1_v1_melee_action_tick_plan_f0402_pc34(&strike, &plan) && plan.ok &&
            plan.has_command) {
            input.command = static_cast<uint8_t>(plan.command);
            input.arg1 = static_cast<uint8_t>(plan.champion);
            input.arg2 = static_cast<uint8_t>(plan.target_group);
            input.arg_word = plan.command_word;
        }
        // Nobody attacks in another's place, except the mirror candidate
        // being tried out in a party slot.
        const int32_t slot = view->hall_party_index;
        const bool preview = view->mirror_candidate_pending && slot >= 0 && slot <= 3;
        world.attack_target_hint_flag = preview ? 1 : 0;
        world.attack_target_hint_value = preview ? slot : -1;
    }
    view->last_tick_result = Tk1TickResult{};
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&view->pipeline);
    const int ran = F0884_ORCH_AdvanceOneTick_Compat(&world, &input, &view->last_tick_result);
    if (command == kAttackCommand) {
        world.attack_target_hint_flag = saved_flag;
        world.attack_target_hint_value = saved_value;
    }
    // A rejected tick leaves the view's hash, its count and the action waits as they were. The
    // movement cooldowns have already gone down by then.
    if (ran == 0) {
        m11_set_status(view, title, "TICK REJECTED");
        return 0;
    }
    view->world_hash = view->last_tick_result.world_hash_after;
    ++view->world_hash_count;
    M11_GameView_ProcessTickEmissions(view);

    if (command == kAttackCommand) {
        m11_audio_emit_source_sound_with_volume(view, kStrikeSound, 3, 0);
        after_world_tick(view, before.map);
        char name[32] = "LEADER";
        // The striker's name comes from the copy made before the tick. Failing that, the current
        // leader's is used, and with no leader the word LEADER stays.
        if (champion >= 0 && champion <= 3 && before.champions[champion].present) {
            record_name(before.champions[champion], name, sizeof name);
        } else {
            const int32_t leader = world.party.leader;
            if (leader >= 0 && leader <= 3 && world.party.champions[leader].present)
                record_name(world.party.champions[leader], name, sizeof name);
        }
        int32_t roll = 0;
        for (int32_t i = 0; i < view->last_tick_result.emission_count; ++i) {
            const Tk1TickEmission &e = view->last_tick_result.emissions[i];
            // Only the first outcome that comes from the rules counts; without one the readout
            // shows a roll of 0.
            if (e.kind == TK1_EMIT_ATTACK_OUTCOME && e.origin == TK1_EMIT_ORIGIN_RULE) {
                roll = static_cast<int32_t>(e.args[2]);
                break;
            }
        }
        m11_set_status(view, title, struck_since(world, receipts_before) ? "STRIKE COMMITTED" : "NOTHING STRUCK");
        m11_format_presented_text(view, view->readout_heading, sizeof view->readout_heading,
                                  "%s ATTACKS", name);
        m11_format_presented_text(view, view->readout_detail, sizeof view->readout_detail,
                                  "FRONT CONTACT, ROLL %d, TICK %u", roll, world.tick);
    } else {
        after_world_tick(view, before.map);
        const Tk1Party &party = world.party;
        if (command == 5 || command == 6) {
            m11_set_status(view, title,
                           party.direction == before.direction ? "TURN IGNORED" : "FACING UPDATED");
        } else if (command == 0) {
            // Both tick and hash must be unchanged for the world to count as held; a change in
            // either means it advanced.
            const bool held = world.tick == tick_before && view->world_hash == hash_before;
            m11_set_status(view, title, held ? "IDLE TICK HELD" : "IDLE TICK ADVANCED");
        } else if (party.map == before.map) {
            const bool stayed = party.x == before.x && party.y == before.y;
            m11_set_status(view, title, stayed ? "MOVEMENT BLOCKED" : "PARTY MOVED");
        }
    }
    m11_tk1_refresh_carried_loads(view);
    m11_tk1_music_tick(view);
    m11_decrement_action_disabled_ticks(view);
    TK1_V1_VBlankTiming_ResetForNewTick(&view->tk1_vblank);
    return 1;
}

int m11_last_attack_tick_performed_closed_door_f0407(M11GameView *view, int32_t action,
                                                     uint32_t first_new_event,
                                                     int32_t *door_result) {
    if (!view) return 0;
    const Tk1Timeline &timeline = view->world.timeline;
    int32_t door_event = 0;
    int32_t strike_event = 0;
    // Starts at the caller's index, so events queued before the swing are not credited to it.
    for (uint32_t i = first_new_event; i < timeline.count && i < kTk1TimelineCapacity; ++i) {
        const Tk1TimelineEvent &e = timeline.events[i];
        if (e.kind == 10) door_event = 1;
        if (e.kind == 15 && e.w5 == 0 && e.w6 == 4 && e.w7 == 0 && e.w8 == 20 && e.w9 == 0 &&
            e.w10 == 70)
            strike_event = 1;
    }
    const Tk1V1ClosedDoorMeleeInput input{action, door_event, strike_event};
    Tk1V1ClosedDoorMeleePlan plan{};
    if (!tk1_v1_action_closed_door_melee_plan_f0407_pc34(&input, &plan) || !plan.ok ||
        !plan.door_hit)
        return 0;
    // Written only for a positive value, so the caller's own value stands otherwise, even when 1
    // is returned.
    if (door_result && plan.hit_value > 0) *door_result = plan.hit_value;
    return 1;
}

// Performs one action that needs no melee strike and returns the result of the action itself, not
// of the tick that follows. It refuses while a mirror candidate is pending, during the champion's
// wait, and for actions the dispatch plan does not send here directly.
int M11_GameView_TriggerNonMeleeActionByIndex(M11GameView *view, int32_t champion,
                                              int32_t action) {
    if (!view || !view->started || view->mirror_candidate_pending) return 0;
    Tk1Champion *c = living_champion(view, champion);
    if (!c || view->action_disabled_ticks[champion] != 0 || action < 0 || action > kLastAction)
        return 0;
    Tk1V1ActionDirectDispatchPlan dispatch{};
    if (!tk1_v1_action_direct_dispatch_plan_f0407_pc34(&action, &dispatch) || !dispatch.ok ||
        !dispatch.dispatch_directly)
        return 0;
    Tk1World &world = view->world;
    char name[16];
    record_name(*c, name, sizeof name);
    const char *shown = m11_action_name_for_state(view, action);
    if (shown[0]) m11_log_event(view, 4, "T%u: %s: %s", world.tick, name, shown);
    view->acting_champion = champion;
    // The acting champion also becomes leader and remains so afterwards, even if the action is
    // then refused. Only acting_champion is reset.
    world.party.leader = champion;
    Tk1V1ActionBeginPlan begin{};
    if (!m11_apply_action_begin_plan_f0407(view, champion, action, &begin)) {
        view->acting_champion = -1;
        return 0;
    }
    m11_write_rqz_runtime_champion_vitals(view, champion);
    int32_t action_experience = begin.experience;
    const int result = m11_perform_non_melee_action(view, champion, action, name, &action_experience);
    m11_write_rqz_runtime_champion_vitals(view, champion);
    // The action may have started the endgame, in which case the world gets no further tick.
    // Otherwise the input carries command 0, an idle tick. If that tick is refused, the action is
    // still completed below.
    if (!view->endgame.active) {
        const int32_t map_before = world.party.map;
        Tk1TickInput input{};
        input.tick = world.tick;
        view->last_tick_result = Tk1TickResult{};
        if (F0884_ORCH_AdvanceOneTick_Compat(&world, &input, &view->last_tick_result) != 0) {
            view->world_hash = view->last_tick_result.world_hash_after;
            ++view->world_hash_count;
            M11_GameView_ProcessTickEmissions(view);
            after_world_tick(view, map_before);
            // Waits are counted down before the completion plan sets the new one, so the new wait
            // is not shortened by this tick.
            m11_decrement_action_disabled_ticks(view);
            TK1_V1_VBlankTiming_ResetForNewTick(&view->tk1_vblank);
        }
    }
    int32_t hit_outcome = 0;
    // Only a parry asks for a hit outcome; other actions complete with 0.
    if (dispatch.is_parry) {
        const Tk1V1MeleeOutcomeInput outcome_input{action, begin.disabled_ticks, 0, -1, 0, 0, 1};
        Tk1V1MeleeOutcomePlan outcome{};
        if (tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(&outcome_input, &outcome) &&
            outcome.ok)
            hit_outcome = outcome.halving;
    }
    // Stays 0 if the completion plan is refused, and the award below then gives nothing.
    int32_t experience = 0;
    m11_apply_action_completion_plan_f0407(view, champion, action, result ? 1 : 0, 0, hit_outcome,
                                           begin.stamina_cost, action_experience, &experience,
                                           begin.disabled_ticks);
    m11_award_action_xp_f0407(view, champion, action, experience);
    view->acting_champion = -1;
    return result;
}

void m11_write_rqz_runtime_champion_vitals(M11GameView *view, int32_t champion) {
    // Does nothing for other titles, so the action code can call it without checking which game is
    // running.
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile) return;
    // A champion the action's cost killed is written too: the runtime
    // sees the health it was left with.
    const Tk1Champion *c = party_champion(view, champion);
    if (!c) return;
    rqz_v1_boot_runtime_write_champion_vitals_pc34(view->rqz.boot_profile, champion, (int16_t)c->health[0],
                                                   (int16_t)c->stamina[0], (int16_t)c->mana[0]);
}

