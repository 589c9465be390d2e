/*
 * Turns an action code and the caller's numbers into plan records: experience, stamina, disabled
 * time, spell power, door effects. The plan functions change no game state and draw no random
 * numbers; rolls and ticks arrive in the input, and the caller carries out the result. A plan is
 * reset before it is filled, so a return of 0 leaves it zeroed, while 1 means it can be read. The
 * begin plan builds on the prelude plan, and the completion and adjust functions share one rule
 * for failed actions. The actuator functions at the end differ, since they write map bytes
 * directly.
 */
#include "tk1/rules/tk1_action_plans.h"

#include <algorithm>
#include <cstring>

#include "tk1/rules/tk1_action_tables.h"
#include "tk1/rules/tk1_skills.h"

namespace {

// These values are row numbers in the action tables, so 19 selects the row named BERZERK. Changing
// a number here without moving its row would join a rule to another action's figures.
enum : int32_t {
    kBlock = 1,
    kChop = 2,
    kBlowHorn = 4,
    kKick = 7,
    kWarCry = 8,
    kClimbDown = 10,
    kSwing = 13,
    kParry = 17,
    kHack = 18,
    kBerzerk = 19,
    kFireball = 20,
    kDispell = 21,
    kConfuse = 22,
    kLightning = 23,
    kInvoke = 27,
    kBash = 30,
    kShoot = 32,
    kSpellShield = 33,
    kFireShield = 34,
    kFluxcage = 35,
    kCalm = 37,
    kSpit = 40,
    kBrandish = 41,
    kThrow = 42,
    kFuse = 43,
};

// Means none in the action and stored-byte fields. Zero could not serve, because valid_action
// accepts 0 as a code.
constexpr int32_t kNoAction = 255;
constexpr int32_t kRedrawAttributes = 0x0300;  // statistics and bar graphs

bool valid_action(int action) { return action >= 0 && action < TK1_ACTION_COUNT; }

// After this, later code sets just the fields that differ from zero. It suits plain records alone,
// since a member with its own constructor would be overwritten as raw bytes.
template <typename T>
void clear(T *record) {
    std::memset(record, 0, sizeof *record);
}

// A thing type of -1, which the freeze life wrapper passes for no object, fails this test and so
// never spends a charge.
bool charge_carrier(int32_t type) { return type == 5 || type == 6 || type == 10; }

// A damage factor is not enough to be listed: code 15 has a factor of 66 and still does not count
// as door breaking.
bool door_breaking(int32_t action) {
    switch (action) {
    case kChop: case kKick: case kSwing: case kHack: case kBerzerk: case kBash:
        return true;
    default:
        return false;
    }
}

// base_range is the number of possible rolls before the influence level is added. experience is
// the full award, which is halved when the target resists.
struct Fright {
    int32_t action;
    int32_t base_range;
    int32_t experience;
};
constexpr Fright kFrights[] = {
    {kBlowHorn, 6, 20}, {kWarCry, 3, 12}, {kConfuse, 12, 45}, {kCalm, 7, 35}, {kBrandish, 6, 30},
};

const Fright *fright_of(int32_t action) {
    for (const Fright &f : kFrights)
        if (f.action == action) return &f;
    // Null means the action frightens nobody, and both callers turn it into a 0 result.
    return nullptr;
}

// Kind 0 doubles as the answer for an action that launches nothing, so real kinds start at 1.
int32_t projectile_spell_kind(int32_t action) {
    switch (action) {
    case kFireball: return 1;
    case kDispell: return 2;
    case kLightning: return 3;
    case kSpit: return 4;
    case kInvoke: return 5;
    default: return 0;
    }
}

// The stamina rule shared by the begin plan and the stand-alone application.
void apply_stamina(int32_t stamina, int32_t max_stamina, int32_t health, int32_t cost,
                   int32_t *changed, int32_t *new_stamina, int32_t *new_health, int32_t *lost,
                   int32_t *damaged, int32_t *attributes) {
    *new_stamina = stamina;
    *new_health = health;
    // A zero or negative cost passes stamina and health through, with the changed and redraw
    // fields left at zero.
    if (cost <= 0) return;
    *changed = 1;
    *attributes = kRedrawAttributes;
    // The test is strict, so a cost equal to the stamina takes the path below with a shortfall of
    // 0: stamina ends at 0 and health is untouched.
    if (cost < stamina) {
        *new_stamina = std::min(max_stamina, stamina - cost);
        return;
    }
    *new_stamina = 0;
    // Cost 10 against stamina 3 gives a shortfall of 7, so 3 health is lost. With only 2 health,
    // the new health stops at 0 while the reported loss stays 3.
    const uint32_t shortfall = static_cast<uint32_t>(cost) - static_cast<uint32_t>(stamina);
    *lost = static_cast<int32_t>(shortfall / 2);
    // Kept from the original: a shortfall of one point halves to no health.
    if (shortfall > 1) {
        *new_health = std::max(0, health - *lost);
        *damaged = 1;
    }
}

// Directions run 0 to 3 as y - 1, x + 1, y + 1, x - 1. Other numbers give no movement, which is
// why the caller masks with 3 first.
int32_t direction_dx(int32_t d) { return d == 1 ? 1 : d == 3 ? -1 : 0; }
int32_t direction_dy(int32_t d) { return d == 0 ? -1 : d == 2 ? 1 : 0; }

// True for cells facing + 1 and facing + 2, counted modulo 4. Facing 0 gives cells 1 and 2, and
// facing 3 gives cells 0 and 1.
bool right_side(int32_t facing, int32_t cell) {
    return (((facing + 1) ^ cell) & 3) == 0 || ((facing ^ cell) & 3) == 2;
}

}  // namespace

// ---- common bookkeeping -------------------------------------------------

int tk1_v1_action_xp_route(int action, Tk1V1ActionXpRoute *out) {
    if (!out) return 0;
    clear(out);
    if (!valid_action(action)) return 0;
    const int32_t skill = tk1_v1_graphic560_action_skill_index_get_pc34(action);
    const int32_t xp = tk1_v1_g0497_get_pc34(action);
    // The table getters answer -1 for an index they do not hold. An experience of 0 is still a
    // valid route, as for code 3.
    if (skill < 0 || xp < 0) return 0;
    *out = {1, skill, tk1_skill_get_base_index(skill), xp};
    return 1;
}

// Block has a damage factor of 15 in the table, so it must be excluded by name or it would count
// as a melee contact.
int tk1_v1_action_is_melee_contact_f0407_pc34(int action) {
    return valid_action(action) && action != kBlock &&
                   tk1_v1_graphic560_action_damage_factor_get_pc34(action) > 0
               ? 1
               : 0;
}

int tk1_v1_action_is_party_shield_f0407_pc34(int action) {
    return action == kSpellShield || action == kFireShield ? 1 : 0;
}

// Matters when the caller's halving flag is off; adjust then halves experience for these codes but
// keeps the full disabled time.
int tk1_v1_action_halves_xp_on_f0327_failure_pc34(int action) {
    switch (action) {
    case kFireball: case kDispell: case kLightning: case kInvoke: case kSpit:
        return 1;
    default:
        return 0;
    }
}

// Adds one point whenever action, champion and tick sum to an odd number, so the cost alternates
// from tick to tick. Action 2 costs 10 in the table; with champion 1 at tick 100 the sum is 103
// and the cost is 11. Unsigned addition keeps the parity right for negative or wrapping ticks.
int32_t tk1_v1_action_stamina_cost_f0407_pc34(int action, int champion, int32_t tick) {
    if (!valid_action(action) || champion < 0) return 0;
    const uint32_t parity = static_cast<uint32_t>(action) + static_cast<uint32_t>(champion) +
                            static_cast<uint32_t>(tick);
    return tk1_v1_graphic560_action_stamina_get_pc34(action) + static_cast<int32_t>(parity & 1u);
}

int32_t tk1_v1_action_disabled_ticks_f0407_pc34(int action) {
    return valid_action(action) ? tk1_v1_graphic560_action_disabled_ticks_get_pc34(action) : 0;
}

int tk1_v1_action_prelude_plan_f0407_pc34(const Tk1V1ActionPreludeInput *in,
                                          Tk1V1ActionPreludePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    Tk1V1ActionXpRoute route;
    // The route acts as the gate: once it succeeds the action code is known to be in range, so the
    // lookups below cannot yield the -1 marker.
    if (!tk1_v1_action_xp_route(in->action, &route)) return 0;
    plan->ok = 1;
    plan->skill = route.skill;
    plan->base_skill = route.base_skill;
    plan->experience = route.experience;
    plan->disabled_ticks = tk1_v1_action_disabled_ticks_f0407_pc34(in->action);
    plan->stamina_cost = tk1_v1_action_stamina_cost_f0407_pc34(in->action, in->champion, in->tick);
    plan->melee_contact = tk1_v1_action_is_melee_contact_f0407_pc34(in->action);
    return 1;
}

int tk1_v1_action_begin_plan_f0407_pc34(const Tk1V1ActionBeginInput *in,
                                        Tk1V1ActionBeginPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    // apply_stamina depends on these checks. A non-negative stamina keeps the unsigned shortfall
    // from exceeding the cost, and a non-negative maximum keeps the new stamina from dropping
    // below zero.
    if (!in || in->stamina < 0 || in->max_stamina < 0 || in->health < 0) return 0;
    const Tk1V1ActionPreludeInput prelude_in{in->action, in->champion, in->tick};
    Tk1V1ActionPreludePlan prelude;
    if (!tk1_v1_action_prelude_plan_f0407_pc34(&prelude_in, &prelude)) return 0;
    plan->ok = 1;
    plan->skill = prelude.skill;
    plan->base_skill = prelude.base_skill;
    plan->experience = prelude.experience;
    plan->disabled_ticks = prelude.disabled_ticks;
    plan->stamina_cost = prelude.stamina_cost;
    plan->melee_contact = prelude.melee_contact;
    // The same table value that the defense apply plan reports, so acting on both would count it
    // twice.
    plan->defense_change = tk1_v1_graphic560_action_defense_get_pc34(in->action);
    plan->action = in->action;
    apply_stamina(in->stamina, in->max_stamina, in->health, prelude.stamina_cost,
                  &plan->stamina_applied, &plan->new_stamina, &plan->new_health,
                  &plan->health_lost, &plan->health_damaged, &plan->attributes);
    return 1;
}

// Takes its cost from the caller instead of the action tables, and adds no parity point. A cost of
// 0 or less still returns 1, with changed left at 0.
int tk1_v1_action_stamina_apply_plan_f0325_pc34(const Tk1V1StaminaApplyInput *in,
                                                Tk1V1StaminaApplyPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || in->stamina < 0 || in->max_stamina < 0 || in->health < 0) return 0;
    plan->ok = 1;
    apply_stamina(in->stamina, in->max_stamina, in->health, in->cost, &plan->changed,
                  &plan->new_stamina, &plan->new_health, &plan->health_lost,
                  &plan->health_damaged, &plan->attributes);
    return 1;
}

// The action arrives by pointer so that null can mean no action, which is refused like an invalid
// code.
int tk1_v1_action_defense_apply_plan_f0407_pc34(const int32_t *action,
                                                Tk1V1ActionDefensePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!action || !valid_action(*action)) return 0;
    *plan = {1, tk1_v1_graphic560_action_defense_get_pc34(*action), *action};
    return 1;
}

// Mirrors the apply plan: block adds 36 there and gives -36 here. The sum returns to its start
// only if the same code is passed, so the stored action must be read before this plan's 255
// replaces it.
int tk1_v1_action_defense_remove_plan_f0407_pc34(const int32_t *action,
                                                 Tk1V1ActionDefensePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!action || !valid_action(*action)) return 0;
    *plan = {1, -tk1_v1_graphic560_action_defense_get_pc34(*action), kNoAction};
    return 1;
}

int tk1_v1_action_direct_dispatch_plan_f0407_pc34(const int32_t *action,
                                                  Tk1V1ActionDirectDispatchPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!action || !valid_action(*action)) return 0;
    const int32_t factor = tk1_v1_graphic560_action_damage_factor_get_pc34(*action);
    plan->ok = 1;
    // Parry has a damage factor of 8 and is still dispatched directly, which makes it the one code
    // with both this flag and has_damage set. Block is also direct, but its factor of 15 is
    // ignored.
    plan->dispatch_directly = *action == kBlock || *action == kParry || factor == 0 ? 1 : 0;
    plan->has_damage = *action != kBlock && factor > 0 ? 1 : 0;
    plan->is_parry = *action == kParry ? 1 : 0;
    return 1;
}

namespace {

// Result of the failure rule: experience and disabled ticks, neither of them ever negative nor
// capped from above.
struct Adjusted {
    int32_t experience;
    int32_t ticks;
};

// Applies the outcome of an action to its experience and disabled time. A failed code 20 with 35
// experience and 42 ticks gives 17 and 21 when halving is set, but 17 and 42 when it is not. A
// failed code 33 with 20 and 30 gives 5 and 15 without halving.
Adjusted adjust(int32_t action, int32_t performed, int32_t experience, int32_t ticks,
                int32_t climb_refused, int32_t halving) {
    Adjusted a{std::max(experience, 0), 0};
    const int32_t t = std::max(ticks, 0);
    const bool failed = !performed;
    // Half the time is the starting point for the first two branches; the last one puts the full
    // time back.
    a.ticks = t / 2;
    // Tested before the shield case, so with halving set a failed shield keeps half its experience
    // instead of a quarter.
    if (halving && failed) {
        a.experience /= 2;
    } else if (failed && tk1_v1_action_is_party_shield_f0407_pc34(action)) {
        a.experience /= 4;
    } else {
        a.ticks = t;
        if (failed && tk1_v1_action_halves_xp_on_f0327_failure_pc34(action)) a.experience /= 2;
        // A refused climb-down leaves the champion's actions enabled.
        if (action == kClimbDown && climb_refused) a.ticks = 0;
        // A failed shot earns nothing yet keeps its full disabled time, unlike the refused climb
        // above, which loses the time and keeps its experience.
        if (action == kShoot && failed) a.experience = 0;
    }
    return a;
}

}  // namespace

int tk1_v1_action_completion_plan_f0407_pc34(const Tk1V1ActionCompletionInput *in,
                                             Tk1V1ActionCompletionPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || !valid_action(in->action)) return 0;
    const Adjusted a = adjust(in->action, in->performed, in->experience, in->disabled_ticks,
                              in->climb_down_refused, in->halving);
    plan->ok = 1;
    plan->experience = a.experience;
    // Leaves early with disabled_ticks and action still 0 from the reset, so restore_byte is what
    // tells the caller to use stored_byte. Throw has 0 disabled ticks in the table, so a
    // successful throw with table values comes this way.
    if (in->action == kThrow && in->performed && a.ticks == 0) {
        plan->stored_byte = in->stored_byte > 0 ? in->stored_byte : kNoAction;
        plan->restore_byte = 1;
        return 1;
    }
    if (a.ticks > 0) {
        // A longer time is cut to 255, the same limit the disable plan uses.
        plan->disabled_ticks = std::min(a.ticks, 255);
        plan->action = in->action;
        plan->stored_byte =
            in->stored_byte >= 1 && in->stored_byte <= 255 ? in->stored_byte : kNoAction;
    } else {
        plan->action = kNoAction;
        plan->stored_byte = kNoAction;
        // Reached only when no disabled time remains; a pending shot during a delay leaves this
        // flag at 0.
        plan->refill_ready_hand = in->shot_pending ? 1 : 0;
    }
    return 1;
}

// Applies the same failure rule as the completion plan but returns the bare numbers, without the
// 255 limit: 300 ticks stay 300 here.
int tk1_v1_action_adjust_f0407_tail_pc34(const Tk1V1ActionAdjustInput *in,
                                         Tk1V1ActionAdjustOut *out) {
    if (!out) return 0;
    clear(out);
    if (!in || !valid_action(in->action)) return 0;
    const Adjusted a = adjust(in->action, in->performed, in->experience, in->disabled_ticks,
                              in->climb_down_refused, in->halving);
    *out = {1, a.experience, a.ticks};
    return 1;
}

int tk1_v1_action_disable_plan_f0407_pc34(const Tk1V1ActionDisableInput *in,
                                          Tk1V1ActionDisablePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || !valid_action(in->action)) return 0;
    plan->ok = 1;
    // Negative times become 0, and 0 then decides the rest: both the action and the stored byte
    // turn into 255, even if a usable stored byte was passed.
    plan->ticks = std::clamp(in->ticks, 0, 255);
    plan->action = plan->ticks > 0 ? in->action : kNoAction;
    plan->stored_byte =
        plan->ticks > 0 && in->stored_byte >= 1 && in->stored_byte <= 255 ? in->stored_byte
                                                                           : kNoAction;
    plan->flag = in->flag;
    return 1;
}

int tk1_v1_action_f0407_tail_pc34(int action, Tk1V1ActionTail *out) {
    if (!out) return 0;
    clear(out);
    if (!valid_action(action)) return 0;
    out->ok = 1;
    out->damage_factor = tk1_v1_graphic560_action_damage_factor_get_pc34(action);
    // This is the plain table cost, without the extra point that depends on the tick.
    out->stamina = tk1_v1_graphic560_action_stamina_get_pc34(action);
    out->disabled_ticks = tk1_v1_graphic560_action_disabled_ticks_get_pc34(action);
    out->melee_contact = tk1_v1_action_is_melee_contact_f0407_pc34(action);
    out->party_shield = tk1_v1_action_is_party_shield_f0407_pc34(action);
    out->halves_on_failure = tk1_v1_action_halves_xp_on_f0327_failure_pc34(action);
    return 1;
}

// The amount comes from the caller, normally already adjusted for failure; the route only checks
// the action and supplies the skills. With 0 experience the plan is still valid, but award is 0.
int tk1_v1_action_xp_award_plan_f0407_pc34(const Tk1V1ActionXpAwardInput *in,
                                           Tk1V1ActionXpAwardPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    Tk1V1ActionXpRoute route;
    if (!tk1_v1_action_xp_route(in->action, &route)) return 0;
    plan->ok = 1;
    plan->experience = std::max(in->experience, 0);
    plan->award = plan->experience > 0 ? 1 : 0;
    plan->skill = route.skill;
    plan->base_skill = route.base_skill;
    return 1;
}

// ---- action plans ---------------------------------------------------------

int tk1_v1_action_f0405_charge_plan_pc34(const Tk1V1ChargeInput *in, Tk1V1ChargePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    // Zero means the thing cannot hold charges or its index is negative. A carrier that is merely
    // empty still gives a valid plan, with the charge flag at 0.
    if (!in || !charge_carrier(in->thing_type) || in->thing_index < 0) return 0;
    *plan = {1, in->charges > 0 ? 1 : 0, in->thing_type, in->thing_index};
    return 1;
}

namespace {

constexpr int32_t kFreezeLifeCap = 200;

int32_t freeze_amount(int32_t junk_subtype) {
    return junk_subtype == 42 ? 30 : junk_subtype == 43 ? 125 : 70;
}

// These two subtypes are used up whole, while other things can at most lose a charge. The list
// must match the special amounts in freeze_amount.
bool consumed_by_freeze(int32_t junk_subtype) { return junk_subtype == 42 || junk_subtype == 43; }

}  // namespace

int tk1_v1_action_freeze_life_object_plan_f0407_pc34(const Tk1V1FreezeLifeObjectInput *in,
                                                     Tk1V1FreezeLifeObjectPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    plan->ok = 1;
    plan->amount = freeze_amount(in->junk_subtype);
    // The sum is formed in 64 bits so that a huge current value cannot overflow before the cap
    // applies. With 150 ticks running, subtype 43 adds 125 and the 275 is cut to 200.
    plan->new_ticks = static_cast<int32_t>(std::min<int64_t>(
        int64_t{std::max(in->current_ticks, 0)} + plan->amount, kFreezeLifeCap));
    plan->consume_object = consumed_by_freeze(in->junk_subtype) ? 1 : 0;
    // Consuming the object and spending a charge exclude each other, so at most one of the two
    // flags is set.
    plan->use_charge = !plan->consume_object && charge_carrier(in->thing_type) &&
                               in->thing_index >= 0 && in->charges > 0
                           ? 1
                           : 0;
    plan->thing_type = in->thing_type;
    plan->thing_index = in->thing_index;
    return 1;
}

int tk1_v1_action_freeze_life_plan_f0407_pc34(const Tk1V1FreezeLifeInput *in,
                                              Tk1V1FreezeLifePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    // With -1 for the type and index and no charges, use_charge always comes out 0 here; only the
    // junk subtype and the running ticks matter.
    const Tk1V1FreezeLifeObjectInput object_in{in->current_ticks, -1, -1, 0, in->junk_subtype};
    Tk1V1FreezeLifeObjectPlan object;
    tk1_v1_action_freeze_life_object_plan_f0407_pc34(&object_in, &object);
    *plan = {1, object.amount, object.new_ticks, object.consume_object, object.use_charge};
    return 1;
}

// Heals in passes that each cost up to 2 mana. Health 50 of 60 with mana 10 and heal level 3
// restores 3, 3, 3 and 1, which spends 8 mana and earns 10 experience.
int tk1_v1_action_heal_plan_f0407_pc34(const Tk1V1HealInput *in, Tk1V1HealPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || in->max_health <= 0) return 0;
    plan->ok = 1;
    plan->healed = 1;
    if (in->health >= in->max_health) {
        plan->already_full = 1;
        return 1;
    }
    if (in->mana <= 0) {
        plan->no_mana = 1;
        return 1;
    }
    const int32_t per_pass = std::clamp(in->heal_level, 1, 10);
    // The difference is taken in 64 bits because health may be far below zero, where a 32-bit
    // subtraction could overflow.
    int64_t missing = int64_t{in->max_health} - in->health;
    int32_t mana = in->mana;
    int64_t restored = 0;
    // Starts at 2 and grows by 2 per pass, so a single pass earns 4.
    int64_t experience = 2;
    for (;;) {
        const int32_t before = mana;
        const int64_t now = std::min<int64_t>(missing, per_pass);
        restored += now;
        missing -= now;
        experience += 2;
        mana = mana > 2 ? mana - 2 : 0;
        // A pass begun with 1 or 2 mana still heals in full and is then the last; mana 3 therefore
        // buys two passes. Since mana falls on each pass, the loop must end even when much health
        // is missing.
        if (before < 3 || missing == 0) break;
    }
    plan->healed = restored > 0 ? 1 : 0;
    plan->restored = static_cast<int32_t>(restored);
    plan->mana_spent = in->mana - mana;
    plan->experience = restored > 0 ? static_cast<int32_t>(experience) : 0;
    return 1;
}

// Takes no input, so the plan is the same on each call. The values are matched to fields by
// position alone, and reordering the record would silently shift them.
int tk1_v1_action_light_plan_f0407_pc34(Tk1V1LightPlan *plan) {
    if (!plan) return 0;
    *plan = {1, 12, 1, 70, 0, -2, 2500, 1, 1};
    return 1;
}

// The caller needs this range before drawing the roll it hands to the window plan; a negative
// level counts as 0.
int32_t tk1_v1_action_window_random_range_f0407_pc34(int earth_level) {
    return earth_level < 0 ? 8 : earth_level + 8;
}

int tk1_v1_action_window_plan_f0407_pc34(const Tk1V1WindowInput *in, Tk1V1WindowPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    const int32_t range = tk1_v1_action_window_random_range_f0407_pc34(in->earth_level);
    // The roll must come from the same level. Level 3 gives range 11, so rolls 0 to 10 are
    // accepted and produce 5 to 15.
    if (in->roll < 0 || in->roll >= range) return 0;
    *plan = {1, range, in->roll + 5, 73, 1, 1};
    return 1;
}

int tk1_v1_action_shield_plan_f0403_pc34(const Tk1V1ShieldInput *in, Tk1V1ShieldPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || in->power <= 0) return 0;
    plan->ok = 1;
    plan->paid = 1;
    plan->mana_left = std::max(in->mana, 0);
    int32_t power = in->power;
    if (in->pays_mana) {
        // Without mana nothing is cast: the plan is valid, but paid, schedule and applied are all
        // 0.
        if (in->mana <= 0) {
            plan->paid = 0;
            return 1;
        }
        // Mana 10 with power 100 pays 4 and keeps the power. Mana 3 pays all 3 and casts at power
        // 50, with paid at 0 and weakened at 1.
        if (in->mana > 3) {
            plan->mana_spent = 4;
            plan->mana_left = in->mana - 4;
        } else {
            // Too little mana still casts, at half power, and the action
            // counts as failed.
            plan->mana_spent = in->mana;
            plan->mana_left = 0;
            plan->paid = 0;
            plan->weakened = 1;
            power /= 2;
        }
    }
    plan->event_type = in->spell_shield ? 77 : 78;
    plan->duration = power;
    // A strong shield grows more slowly: power 160 adds 5 while the shield is at most 50, but only
    // 1 from 51 upward.
    plan->increment = in->current_shield <= 50 ? power >> 5 : power >> 7;
    // The 64-bit sum stops at INT32_MAX instead of wrapping to a negative shield.
    plan->new_shield = static_cast<int32_t>(std::min<int64_t>(
        int64_t{std::max(in->current_shield, 0)} + plan->increment, INT32_MAX));
    plan->schedule = 1;
    plan->applied = 1;
    return 1;
}

int32_t tk1_v1_action_fright_random_range_f0401_pc34(int action, int influence_level) {
    const Fright *f = fright_of(action);
    if (!f) return 0;
    // Influence widens the range of rolls, which makes a roll below the target's resistance less
    // likely.
    return influence_level < 0 ? f->base_range : f->base_range + influence_level;
}

int tk1_v1_action_fright_plan_f0401_pc34(const Tk1V1FrightInput *in, Tk1V1FrightPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    const Fright *f = fright_of(in->action);
    if (!f) return 0;
    const int32_t range = tk1_v1_action_fright_random_range_f0401_pc34(in->action,
                                                                       in->influence_level);
    // A roll outside the range is refused, so it has to be drawn with the range function for the
    // same action and influence.
    if (in->roll < 0 || in->roll >= range) return 0;
    const int32_t resistance = std::clamp(in->resistance, 0, 15);
    plan->ok = 1;
    plan->base_range = f->base_range;
    plan->range = range;
    plan->range_again = range;
    plan->experience = f->experience;
    // Resistance 15 needs its own test because a wide range can yield a roll of 15 or more, which
    // the comparison alone would let through.
    if (resistance == 15 || in->roll < resistance) {
        plan->resisted = 1;
        plan->experience /= 2;
        return 1;
    }
    plan->frightened = 1;
    // Code 4 with influence 2 has range 8. Against resistance 4, rolls 0 to 3 are resisted for 10
    // experience; rolls 4 to 7 frighten, and with 8 movement ticks the time is 48 / 8 = 6. Taking
    // at least 1 for the ticks avoids dividing by zero.
    plan->fear_time = (64 - 4 * resistance) / std::max(in->movement_ticks, 1);
    return 1;
}

// The last value is 1 for invoke alone, whose real spell is not known until the rolls in the spell
// plan pick it.
int tk1_v1_action_projectile_spell_descriptor_f0407_pc34(int action,
                                                         Tk1V1ProjectileSpellDescriptor *out) {
    if (!out) return 0;
    clear(out);
    const int32_t kind = projectile_spell_kind(action);
    if (!kind) return 0;
    *out = {1, tk1_v1_graphic560_action_skill_index_get_pc34(action), kind,
            action == kInvoke ? 1 : 0};
    return 1;
}

int tk1_v1_action_projectile_spell_plan_f0407_pc34(const Tk1V1ProjectileSpellInput *in,
                                                   Tk1V1ProjectileSpellPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    Tk1V1ProjectileSpellDescriptor d;
    if (!tk1_v1_action_projectile_spell_descriptor_f0407_pc34(in->action, &d)) return 0;

    int32_t power = 0, attack_type = 0, subtype = 0;
    switch (in->action) {
    case kFireball: power = 150; attack_type = 1; subtype = 128; break;
    case kLightning: power = 180; attack_type = 7; subtype = 130; break;
    case kDispell: power = 150; attack_type = 5; subtype = 131; break;
    case kSpit: power = 250; attack_type = 1; subtype = 128; break;
    default:  // INVOKE
        // Only invoke looks at the rolls, so the other spells accept any values in these two
        // fields.
        if (in->roll_0_127 < 0 || in->roll_0_127 > 127 || in->roll_0_5 < 0 || in->roll_0_5 > 5)
            return 0;
        power = 100 + in->roll_0_127;
        // Rolls 3, 4 and 5 share the default, so half of the six outcomes give the same type and
        // subtype as fireball.
        switch (in->roll_0_5) {
        case 0: attack_type = 0; subtype = 134; break;
        case 1: attack_type = 0; subtype = 135; break;
        case 2: attack_type = 5; subtype = 131; break;
        default: attack_type = 1; subtype = 128; break;
        }
        break;
    }

    // Skill lowers the cost from 7 at level 0 to 1 at level 6 and above, so the division below
    // never meets a zero.
    const int32_t cost = 7 - std::min(std::max(in->skill_level, 0), 6);
    const int32_t mana = std::max(in->mana, 0);
    int32_t launched = power;
    if (mana < cost) {
        // Short mana weakens the launch in proportion: 3 mana at cost 7 and power 150 gives 450 /
        // 7 = 64. Even with no mana the spell leaves with energy 2.
        launched = mana * power / cost;
        if (launched < 3) launched = 2;
        plan->mana_spent = mana;
        plan->mana_left = 0;
    } else {
        plan->mana_spent = cost;
        plan->mana_left = mana - cost;
    }
    // Lies between 0 and 8, reaching 8 at a maximum mana of 64.
    const int32_t t = in->max_mana < 0 ? 0 : std::min(in->max_mana / 8, 8);
    // With maximum mana 40, t is 5 and the limit is 20. A launch of 18 becomes 21 with step energy
    // 4, while a launch of 20 stays 20 with step energy 5.
    const bool low = launched < 4 * (10 - t);

    plan->ok = 1;
    plan->skill = d.skill;
    plan->spell_kind = d.spell_kind;
    plan->subtype = subtype;
    plan->launch = 1;
    plan->attack_type = attack_type;
    plan->base_power = power;
    plan->kinetic_energy = low ? launched + 3 : launched;
    plan->mana_cost = cost;
    // Because t stops at 8, this never falls below 1.
    plan->step_energy = 9 - t + (low ? 0 : 1);
    plan->attack = 90;
    plan->attack_again = 90;
    // Only invoke rolls 0 and 1 select these subtypes.
    plan->poison_attack = subtype == 134 || subtype == 135 ? 90 : 0;
    plan->use_charge = 1;
    return 1;
}

// Meant to be asked twice. The first call, before any move, answers try_move; after trying it the
// caller calls again with the outcome and gets moved or refused. With no pit, or a group in the
// way, it refuses at once. Passing that refusal to the completion plan removes the disabled time.
int tk1_v1_action_climb_down_plan_f0407_pc34(const Tk1V1ClimbDownInput *in,
                                             Tk1V1ClimbDownPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    const bool open = in->pit_ahead && !in->group_blocks;
    plan->ok = 1;
    plan->handled = 1;
    plan->try_move = open && !in->move_attempted ? 1 : 0;
    plan->moved = open && in->move_attempted && in->move_succeeded ? 1 : 0;
    plan->refused = !plan->try_move && !plan->moved ? 1 : 0;
    return 1;
}

int tk1_v1_action_flip_plan_f0407_pc34(const Tk1V1FlipInput *in, Tk1V1FlipPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    // Any coin value other than 0 or 1 is refused instead of being read as heads.
    if (!in || (in->coin != 0 && in->coin != 1)) return 0;
    *plan = {1, 1, in->coin, in->coin ? "IT COMES UP HEADS." : "IT COMES UP TAILS."};
    return 1;
}

int tk1_v1_action_direction_plan_f0407_pc34(const Tk1V1DirectionInput *in,
                                            Tk1V1DirectionPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || (in->action != kFluxcage && in->action != kThrow && in->action != kFuse)) return 0;
    // Fluxcage follows the champion's own facing, the other two follow the party's. The mask wraps
    // the value into 0 to 3, so -1 becomes 3.
    const int32_t d = (in->action == kFluxcage ? in->champion_facing : in->party_facing) & 3;
    plan->ok = 1;
    plan->direction = d;
    plan->turn_champion = 1;
    plan->right_side = in->action == kThrow && right_side(d, in->champion_cell) ? 1 : 0;
    // The neighbouring square in that direction: from 5, 5 facing 1 it is 6, 5. Map limits are not
    // known here, so the target can lie outside them.
    plan->target_x = in->x + direction_dx(d);
    plan->target_y = in->y + direction_dy(d);
    return 1;
}

// Gives three valid outcomes: an empty hand, an object not yet thrown, and a completed throw. All
// three ask for the champion to turn, but only the last one clears the hand and fills in the
// launch values.
int tk1_v1_action_throw_plan_f0407_pc34(const Tk1V1ThrowInput *in, Tk1V1ThrowPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    const int32_t facing = in->party_facing & 3;
    plan->ok = 1;
    plan->turn_champion = 1;
    plan->right_side = right_side(facing, in->champion_cell) ? 1 : 0;
    if (!in->has_object) {
        plan->nothing_to_throw = 1;
        return 1;
    }
    plan->has_object = 1;
    if (!in->thrown) return 1;
    plan->thrown = 1;
    plan->clear_hand = 1;
    plan->value_20 = 20;
    plan->value_4 = 4;
    plan->value_4_again = 4;
    plan->direction = facing;
    plan->value_8 = 8;
    plan->value_10 = 10;
    return 1;
}

int tk1_v1_action_closed_door_melee_plan_f0407_pc34(const Tk1V1ClosedDoorMeleeInput *in,
                                                    Tk1V1ClosedDoorMeleePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in || !valid_action(in->action)) return 0;
    plan->ok = 1;
    // An action that cannot break doors is a valid question with a negative answer, so it returns
    // 1 with the door fields at 0.
    if (!door_breaking(in->action)) return 1;
    plan->door_breaking = 1;
    if (in->door_found || in->pending) {
        plan->door_hit = 1;
        plan->hit_value = 6;
        plan->destruction_delay = 2;
    }
    return 1;
}

int tk1_v1_action_closed_door_destruction_plan_f0232_pc34(
    const Tk1V1ClosedDoorDestructionInput *in, Tk1V1ClosedDoorDestructionPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!in) return 0;
    plan->ok = 1;
    plan->map = in->map;
    plan->x = in->x;
    plan->y = in->y;
    // One past the closed value 4 and still within the three bits that hold a door's state. It is
    // filled in, with the position, even when destroy stays 0.
    plan->door_state = 5;
    // Strength equal to the defense is enough. A delay of 0 or less blocks the destruction, so
    // time always lies after the current tick.
    if (in->door_present && in->breakable && in->strength >= in->defense && in->delay > 0) {
        plan->destroy = 1;
        // Unsigned addition lets the tick counter wrap without undefined behaviour.
        plan->time = static_cast<int32_t>(static_cast<uint32_t>(in->tick) +
                                          static_cast<uint32_t>(in->delay));
    }
    return 1;
}

// ---- actuators ------------------------------------------------------------

namespace {

enum : int32_t { kEffectSet = 1, kEffectClear = 2, kEffectToggle = 3 };
constexpr int32_t kTypeWall = 0, kTypeCorridor = 1, kTypeFakeWall = 6;
// A square byte keeps the door state in bits 0 to 2, the open flag in bit 3 and the square type in
// bits 5 to 7. The writes below replace just their own part and keep the rest, including bit 4.
constexpr uint8_t kDoorStateMask = 0x07;
constexpr uint8_t kOpenBit = 0x08;
constexpr uint8_t kTypeMask = 0xE0;
constexpr int kTypeShift = 5;
constexpr int32_t kDoorClosed = 4;

// Squares are stored column by column: in a map 10 high, x 2 and y 3 give index 23. The product is
// taken in 64 bits so large maps do not overflow.
bool map_index(int width, int height, int x, int y, int64_t *index) {
    if (width <= 0 || height <= 0 || x < 0 || x >= width || y < 0 || y >= height) return false;
    *index = int64_t{height} * x + y;
    return true;
}

}  // namespace

int tk1_v1_actuator_execute_dispatch_pc34(const SensorActuatorDispatch_Compat *dispatch,
                                          uint8_t *map, int width, int height,
                                          Tk1V1ActuatorResult *result) {
    if (!result) return 0;
    clear(result);
    if (!dispatch || !map || !dispatch->active) return 0;
    int64_t index = 0;
    if (!map_index(width, height, dispatch->x, dispatch->y, &index)) return 0;
    const int32_t effect = dispatch->effect;
    // Checked before the square is touched, so the conditionals below can treat whatever is
    // neither set nor clear as a toggle.
    if (effect != kEffectSet && effect != kEffectClear && effect != kEffectToggle) return 0;
    // The first target bit in this order decides.
    constexpr int32_t kOrder[] = {TK1_ACTUATOR_DOOR,       TK1_ACTUATOR_PIT,
                                  TK1_ACTUATOR_FAKE_WALL,  TK1_ACTUATOR_WALL,
                                  TK1_ACTUATOR_TELEPORTER, TK1_ACTUATOR_CORRIDOR};
    int32_t target = 0;
    for (int32_t bit : kOrder) {
        if (dispatch->target_bits & bit) {
            target = bit;
            break;
        }
    }
    uint8_t &square = map[index];
    int32_t old_value = 0, new_value = 0;
    switch (target) {
    case TK1_ACTUATOR_DOOR:
        // Set opens to 0 and clear closes to 4, in one jump. Toggle opens a door in any state but
        // 0, so a half-closed door opens.
        old_value = square & kDoorStateMask;
        new_value = effect == kEffectSet     ? 0
                    : effect == kEffectClear ? kDoorClosed
                    : old_value == 0         ? kDoorClosed
                                             : 0;
        square = static_cast<uint8_t>((square & ~kDoorStateMask) | new_value);
        break;
    case TK1_ACTUATOR_PIT:
    case TK1_ACTUATOR_TELEPORTER:
        old_value = (square & kOpenBit) ? 1 : 0;
        new_value = effect == kEffectSet ? 1 : effect == kEffectClear ? 0 : !old_value;
        square = static_cast<uint8_t>(new_value ? square | kOpenBit : square & ~kOpenBit);
        break;
    case TK1_ACTUATOR_FAKE_WALL:
    case TK1_ACTUATOR_WALL:
    case TK1_ACTUATOR_CORRIDOR: {
        // A wall clears to type 0, while fake walls and corridors clear to type 6. Toggling a wall
        // target on 0x25 finds type 1 and writes 0x05, keeping the low five bits.
        const int32_t cleared = target == TK1_ACTUATOR_WALL ? kTypeWall : kTypeFakeWall;
        old_value = (square & kTypeMask) >> kTypeShift;
        new_value = effect == kEffectSet     ? kTypeCorridor
                    : effect == kEffectClear ? cleared
                    : old_value == cleared   ? kTypeCorridor
                                             : cleared;
        square = static_cast<uint8_t>((square & ~kTypeMask) | (new_value << kTypeShift));
        break;
    }
    default:
        // No known target bit was set; the map is unchanged and the result stays zeroed.
        return 0;
    }
    result->ok = 1;
    result->old_value = old_value;
    result->new_value = new_value;
    // Kept from the original: only a door reports a change; pits,
    // teleporters and walls always report none.
    result->changed = target == TK1_ACTUATOR_DOOR && old_value != new_value ? 1 : 0;
    result->x = dispatch->x;
    result->y = dispatch->y;
    return 1;
}

// Moves the door one state towards the target and returns 1 while more steps remain. From 0 to 4
// takes four calls, answering 1, 1, 1, 0. Zero also covers bad input and a door already there, so
// it cannot tell those apart.
int tk1_v1_actuator_door_animation_step_pc34(uint8_t *map, int width, int height, int x, int y,
                                             int target) {
    if (!map || target < 0 || target > kDoorStateMask) return 0;
    int64_t index = 0;
    if (!map_index(width, height, x, y, &index)) return 0;
    uint8_t &square = map[index];
    int state = square & kDoorStateMask;
    if (state == target) return 0;
    state += target < state ? -1 : 1;
    square = static_cast<uint8_t>((square & ~kDoorStateMask) | state);
    return state != target ? 1 : 0;
}

const char *tk1_v1_actuator_execution_source_evidence_pc34() {
    return "actuator execution: a fired sensor's set, clear or toggle of its target square and "
           "the door animation step; square byte masks 0xE0 square type, 0x08 open bit of a pit "
           "or teleporter, 0x07 door state; targets: door, pit, fake wall, wall, teleporter, "
           "corridor";
}
