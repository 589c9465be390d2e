// Title A champion actions as plans: what an action costs (stamina, defence,
// disabled time), what it earns and what it does, for the caller to apply to
// the champion, the party and the timeline. Also the executor that changes a
// square byte when a sensor fires an actuator.
//
// Nothing here keeps state or draws random numbers: the caller rolls and
// passes the roll in. Every plan function clears its output first and returns
// 1 with the output's first field 1; it returns 0 with the output cleared for
// a missing pointer or an action code outside 0-43, unless said otherwise.
#pragma once
#include <cstdint>

// ---- common bookkeeping -------------------------------------------------

struct Tk1V1ActionXpRoute {
    int32_t ok;
    int32_t skill;
    int32_t base_skill;
    int32_t experience;
};
int tk1_v1_action_xp_route(int action, Tk1V1ActionXpRoute *out);

// A blow that meets its target: every striking action but "BLOCK".
int tk1_v1_action_is_melee_contact_f0407_pc34(int action);
int tk1_v1_action_is_party_shield_f0407_pc34(int action);
int tk1_v1_action_halves_xp_on_f0327_failure_pc34(int action);
// The table's stamina plus one on alternate ticks and champions; 0 for a bad
// code or a negative champion.
int32_t tk1_v1_action_stamina_cost_f0407_pc34(int action, int champion, int32_t tick);
int32_t tk1_v1_action_disabled_ticks_f0407_pc34(int action);

struct Tk1V1ActionPreludeInput {
    int32_t action;
    int32_t champion;
    int32_t tick;
};
struct Tk1V1ActionPreludePlan {
    int32_t ok;
    int32_t skill;
    int32_t base_skill;
    int32_t experience;
    int32_t disabled_ticks;
    int32_t stamina_cost;
    int32_t melee_contact;
};
int tk1_v1_action_prelude_plan_f0407_pc34(const Tk1V1ActionPreludeInput *in,
                                          Tk1V1ActionPreludePlan *plan);

struct Tk1V1ActionBeginInput {
    int32_t action;
    int32_t champion;
    int32_t tick;
    int32_t stamina;
    int32_t max_stamina;
    int32_t health;
};
struct Tk1V1ActionBeginPlan {
    int32_t ok;
    int32_t skill;
    int32_t base_skill;
    int32_t experience;
    int32_t disabled_ticks;
    int32_t stamina_cost;
    int32_t melee_contact;
    int32_t defense_change;
    int32_t action;
    int32_t stamina_applied;
    int32_t new_stamina;
    int32_t new_health;
    int32_t health_lost;
    int32_t health_damaged;
    int32_t attributes;  // champion redraw bits
};
int tk1_v1_action_begin_plan_f0407_pc34(const Tk1V1ActionBeginInput *in,
                                        Tk1V1ActionBeginPlan *plan);

struct Tk1V1StaminaApplyInput {
    int32_t stamina;
    int32_t max_stamina;
    int32_t health;
    int32_t cost;
};
struct Tk1V1StaminaApplyPlan {
    int32_t ok;
    int32_t changed;
    int32_t new_stamina;
    int32_t new_health;
    int32_t health_lost;
    int32_t health_damaged;
    int32_t attributes;
};
// A cost beyond the stamina is paid half in health, but a shortfall of one
// point costs no health. Fails for a negative stamina, maximum or health.
int tk1_v1_action_stamina_apply_plan_f0325_pc34(const Tk1V1StaminaApplyInput *in,
                                                Tk1V1StaminaApplyPlan *plan);

struct Tk1V1ActionDefensePlan {
    int32_t ok;
    int32_t defense;  // the change to add to the champion's defence
    int32_t action;   // the code (apply) or 255 (remove)
};
int tk1_v1_action_defense_apply_plan_f0407_pc34(const int32_t *action, Tk1V1ActionDefensePlan *plan);
int tk1_v1_action_defense_remove_plan_f0407_pc34(const int32_t *action,
                                                 Tk1V1ActionDefensePlan *plan);

struct Tk1V1ActionDirectDispatchPlan {
    int32_t ok;
    int32_t dispatch_directly;
    int32_t has_damage;
    int32_t is_parry;
};
int tk1_v1_action_direct_dispatch_plan_f0407_pc34(const int32_t *action,
                                                  Tk1V1ActionDirectDispatchPlan *plan);

struct Tk1V1ActionCompletionInput {
    int32_t action;
    int32_t performed;
    int32_t experience;
    int32_t disabled_ticks;
    int32_t climb_down_refused;
    int32_t halving;  // set by the caller from a "PARRY" melee outcome
    int32_t shot_pending;
    int32_t stored_byte;  // the champion's stored action byte
};
struct Tk1V1ActionCompletionPlan {
    int32_t ok;
    int32_t experience;
    int32_t disabled_ticks;  // 0-255
    int32_t action;          // or 255
    int32_t stored_byte;
    int32_t restore_byte;
    int32_t refill_ready_hand;
};
int tk1_v1_action_completion_plan_f0407_pc34(const Tk1V1ActionCompletionInput *in,
                                             Tk1V1ActionCompletionPlan *plan);

struct Tk1V1ActionAdjustInput {
    int32_t action;
    int32_t performed;
    int32_t experience;
    int32_t disabled_ticks;
    int32_t climb_down_refused;
    int32_t halving;
};
struct Tk1V1ActionAdjustOut {
    int32_t ok;
    int32_t experience;
    int32_t disabled_ticks;
};
// The experience and disabled ticks of the completion rule without its byte
// handling.
int tk1_v1_action_adjust_f0407_tail_pc34(const Tk1V1ActionAdjustInput *in,
                                         Tk1V1ActionAdjustOut *out);

struct Tk1V1ActionDisableInput {
    int32_t action;
    int32_t ticks;
    int32_t flag;
    int32_t stored_byte;
};
struct Tk1V1ActionDisablePlan {
    int32_t ok;
    int32_t ticks;  // 0-255
    int32_t action; // or 255
    int32_t stored_byte;  // or 255
    int32_t flag;
};
int tk1_v1_action_disable_plan_f0407_pc34(const Tk1V1ActionDisableInput *in,
                                          Tk1V1ActionDisablePlan *plan);

struct Tk1V1ActionTail {
    int32_t ok;
    int32_t damage_factor;
    int32_t stamina;
    int32_t disabled_ticks;
    int32_t melee_contact;
    int32_t party_shield;
    int32_t halves_on_failure;
};
int tk1_v1_action_f0407_tail_pc34(int action, Tk1V1ActionTail *out);

struct Tk1V1ActionXpAwardInput {
    int32_t action;
    int32_t experience;
};
struct Tk1V1ActionXpAwardPlan {
    int32_t ok;
    int32_t award;
    int32_t skill;
    int32_t base_skill;
    int32_t experience;  // never negative
};
int tk1_v1_action_xp_award_plan_f0407_pc34(const Tk1V1ActionXpAwardInput *in,
                                           Tk1V1ActionXpAwardPlan *plan);

// ---- action plans ---------------------------------------------------------

struct Tk1V1ChargeInput {
    int32_t thing_type;
    int32_t thing_index;
    int32_t charges;
};
struct Tk1V1ChargePlan {
    int32_t ok;
    int32_t use_charge;
    int32_t thing_type;
    int32_t thing_index;
};
// Only weapons, armour and junk carry charges.
int tk1_v1_action_f0405_charge_plan_pc34(const Tk1V1ChargeInput *in, Tk1V1ChargePlan *plan);

struct Tk1V1FreezeLifeObjectInput {
    int32_t current_ticks;
    int32_t thing_type;   // of the action hand's thing, -1 none
    int32_t thing_index;  // -1 none
    int32_t charges;
    int32_t junk_subtype;
};
struct Tk1V1FreezeLifeObjectPlan {
    int32_t ok;
    int32_t amount;
    int32_t new_ticks;  // at most 200
    int32_t consume_object;
    int32_t use_charge;
    int32_t thing_type;
    int32_t thing_index;
};
int tk1_v1_action_freeze_life_object_plan_f0407_pc34(const Tk1V1FreezeLifeObjectInput *in,
                                                     Tk1V1FreezeLifeObjectPlan *plan);

struct Tk1V1FreezeLifeInput {
    int32_t current_ticks;
    int32_t junk_subtype;
};
struct Tk1V1FreezeLifePlan {
    int32_t ok;
    int32_t amount;
    int32_t new_ticks;
    int32_t consume_object;
    int32_t use_charge;  // always 0: no object is known here
};
int tk1_v1_action_freeze_life_plan_f0407_pc34(const Tk1V1FreezeLifeInput *in,
                                              Tk1V1FreezeLifePlan *plan);

struct Tk1V1HealInput {
    int32_t health;
    int32_t max_health;
    int32_t mana;
    int32_t heal_level;
};
struct Tk1V1HealPlan {
    int32_t ok;
    int32_t healed;
    int32_t already_full;
    int32_t no_mana;
    int32_t restored;
    int32_t mana_spent;
    int32_t experience;
};
// Fails only for a maximum health of 0 or less.
int tk1_v1_action_heal_plan_f0407_pc34(const Tk1V1HealInput *in, Tk1V1HealPlan *plan);

struct Tk1V1LightPlan {
    int32_t ok;
    int32_t light_added;
    int32_t schedule;
    int32_t event_type;
    int32_t reserved;
    int32_t expiry_light_change;
    int32_t delay;
    int32_t magical;
    int32_t use_charge;
};
int tk1_v1_action_light_plan_f0407_pc34(Tk1V1LightPlan *plan);

int32_t tk1_v1_action_window_random_range_f0407_pc34(int earth_level);
struct Tk1V1WindowInput {
    int32_t earth_level;
    int32_t roll;  // rolled by the caller below the range
};
struct Tk1V1WindowPlan {
    int32_t ok;
    int32_t range;
    int32_t duration;
    int32_t event_type;
    int32_t counter;
    int32_t use_charge;
};
int tk1_v1_action_window_plan_f0407_pc34(const Tk1V1WindowInput *in, Tk1V1WindowPlan *plan);

struct Tk1V1ShieldInput {
    int32_t spell_shield;  // 1 the spell shield, 0 the fire shield
    int32_t pays_mana;
    int32_t mana;
    int32_t power;  // the game view passes 280
    int32_t current_shield;
};
struct Tk1V1ShieldPlan {
    int32_t ok;
    int32_t paid;  // 0 makes the action count as failed
    int32_t mana_spent;
    int32_t mana_left;
    int32_t event_type;
    int32_t duration;
    int32_t increment;
    int32_t new_shield;
    int32_t schedule;
    int32_t weakened;
    int32_t applied;
};
int tk1_v1_action_shield_plan_f0403_pc34(const Tk1V1ShieldInput *in, Tk1V1ShieldPlan *plan);

// The fright range of a fright action at the INFLUENCE level; 0 for other
// codes.
int32_t tk1_v1_action_fright_random_range_f0401_pc34(int action, int influence_level);
struct Tk1V1FrightInput {
    int32_t action;
    int32_t influence_level;
    int32_t resistance;      // the target's fear resistance 0-15
    int32_t roll;            // below the range, 0 against resistance 15
    int32_t movement_ticks;  // the target's
};
struct Tk1V1FrightPlan {
    int32_t ok;
    int32_t base_range;
    int32_t range;
    int32_t range_again;
    int32_t experience;
    int32_t resisted;
    int32_t frightened;
    int32_t fear_time;
};
int tk1_v1_action_fright_plan_f0401_pc34(const Tk1V1FrightInput *in, Tk1V1FrightPlan *plan);

struct Tk1V1ProjectileSpellDescriptor {
    int32_t ok;
    int32_t skill;
    int32_t spell_kind;   // 1 fireball, 2 dispell, 3 lightning, 4 spit, 5 invoke
    int32_t random_kind;  // INVOKE picks its projectile by a roll
};
int tk1_v1_action_projectile_spell_descriptor_f0407_pc34(int action,
                                                         Tk1V1ProjectileSpellDescriptor *out);

struct Tk1V1ProjectileSpellInput {
    int32_t action;
    int32_t skill_level;
    int32_t mana;
    int32_t max_mana;
    int32_t roll_0_127;
    int32_t roll_0_5;
};
struct Tk1V1ProjectileSpellPlan {
    int32_t ok;
    int32_t skill;
    int32_t spell_kind;
    int32_t subtype;  // 128-135
    int32_t launch;
    int32_t attack_type;
    int32_t base_power;
    int32_t kinetic_energy;
    int32_t mana_cost;
    int32_t mana_spent;
    int32_t mana_left;
    int32_t step_energy;
    int32_t attack;
    int32_t attack_again;
    int32_t poison_attack;
    int32_t use_charge;
};
int tk1_v1_action_projectile_spell_plan_f0407_pc34(const Tk1V1ProjectileSpellInput *in,
                                                   Tk1V1ProjectileSpellPlan *plan);

struct Tk1V1ClimbDownInput {
    int32_t pit_ahead;
    int32_t group_blocks;
    int32_t move_attempted;
    int32_t move_succeeded;
};
struct Tk1V1ClimbDownPlan {
    int32_t ok;
    int32_t handled;
    int32_t try_move;
    int32_t moved;
    int32_t refused;
};
int tk1_v1_action_climb_down_plan_f0407_pc34(const Tk1V1ClimbDownInput *in,
                                             Tk1V1ClimbDownPlan *plan);

struct Tk1V1FlipInput {
    int32_t coin;  // 0 or 1
};
struct Tk1V1FlipPlan {
    int32_t ok;
    int32_t handled;
    int32_t coin;
    const char *message;
};
int tk1_v1_action_flip_plan_f0407_pc34(const Tk1V1FlipInput *in, Tk1V1FlipPlan *plan);

// FLUXCAGE aims where the champion faces; THROW and FUSE where the party faces.
struct Tk1V1DirectionInput {
    int32_t action;
    int32_t x;
    int32_t y;
    int32_t party_facing;
    int32_t champion_facing;
    int32_t champion_cell;
};
struct Tk1V1DirectionPlan {
    int32_t ok;
    int32_t direction;
    int32_t turn_champion;
    int32_t right_side;  // THROW only: the champion stands on the right
    int32_t target_x;
    int32_t target_y;
};
int tk1_v1_action_direction_plan_f0407_pc34(const Tk1V1DirectionInput *in,
                                            Tk1V1DirectionPlan *plan);

struct Tk1V1ThrowInput {
    int32_t x;
    int32_t y;
    int32_t party_facing;
    int32_t champion_facing;
    int32_t champion_cell;
    int32_t has_object;
    int32_t thrown;  // the caller threw the object and asks again
};
// The fixed values of a throw are the original's numbers for the launch that
// the caller has already made; they are carried so the caller can record it.
struct Tk1V1ThrowPlan {
    int32_t ok;
    int32_t thrown;
    int32_t nothing_to_throw;
    int32_t turn_champion;
    int32_t has_object;
    int32_t clear_hand;
    int32_t value_20;
    int32_t value_4;
    int32_t value_4_again;
    int32_t direction;
    int32_t value_8;
    int32_t value_10;
    int32_t right_side;
};
int tk1_v1_action_throw_plan_f0407_pc34(const Tk1V1ThrowInput *in, Tk1V1ThrowPlan *plan);

struct Tk1V1ClosedDoorMeleeInput {
    int32_t action;
    int32_t door_found;
    int32_t pending;
};
struct Tk1V1ClosedDoorMeleePlan {
    int32_t ok;
    int32_t door_breaking;
    int32_t door_hit;
    int32_t hit_value;          // 6 on a hit
    int32_t destruction_delay;  // 2 on a hit
};
int tk1_v1_action_closed_door_melee_plan_f0407_pc34(const Tk1V1ClosedDoorMeleeInput *in,
                                                    Tk1V1ClosedDoorMeleePlan *plan);

struct Tk1V1ClosedDoorDestructionInput {
    int32_t door_present;
    int32_t breakable;  // the door record's flag
    int32_t strength;
    int32_t defense;
    int32_t delay;
    int32_t tick;
    int32_t map;
    int32_t x;
    int32_t y;
};
struct Tk1V1ClosedDoorDestructionPlan {
    int32_t ok;
    int32_t destroy;
    int32_t time;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t door_state;  // 5, destroyed
};
// Takes no action code: 0 only for a missing pointer.
int tk1_v1_action_closed_door_destruction_plan_f0232_pc34(const Tk1V1ClosedDoorDestructionInput *in,
                                                          Tk1V1ClosedDoorDestructionPlan *plan);

// ---- actuators ------------------------------------------------------------

// Target bits of an actuator request.
enum : int32_t {
    TK1_ACTUATOR_DOOR = 1,
    TK1_ACTUATOR_PIT = 2,
    TK1_ACTUATOR_FAKE_WALL = 4,
    TK1_ACTUATOR_WALL = 8,
    TK1_ACTUATOR_TELEPORTER = 16,
    TK1_ACTUATOR_CORRIDOR = 32,
};

// The actuator request the game view builds from a fired sensor. Only the
// active flag, x, y, target bits and effect (1 set, 2 clear, 3 toggle) are
// read here.
struct SensorActuatorDispatch_Compat {
    int32_t active;
    int32_t x;
    int32_t y;
    int32_t target_square_type;
    int32_t sensor_kind;
    int32_t target_bits;
    int32_t effect;
    int32_t effect_minus_one;
};

struct Tk1V1ActuatorResult {
    int32_t ok;
    int32_t old_value;  // door state, open bit or square type
    int32_t new_value;
    int32_t changed;
    int32_t x;
    int32_t y;
};

// Changes the byte of (x, y) in a map stored column by column (x x height + y).
int tk1_v1_actuator_execute_dispatch_pc34(const SensorActuatorDispatch_Compat *dispatch,
                                          uint8_t *map, int width, int height,
                                          Tk1V1ActuatorResult *result);
// Moves the door state of (x, y) one step toward `target` (0-7). 1 while the
// target is still not reached after the step; 0 once it is, when it already
// was, or outside the map.
int tk1_v1_actuator_door_animation_step_pc34(uint8_t *map, int width, int height, int x, int y,
                                             int target);
const char *tk1_v1_actuator_execution_source_evidence_pc34();
