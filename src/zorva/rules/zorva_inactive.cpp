// The inactive rule modules: every operation answers its fixed value and
// changes nothing, as the original's do.
#include "zorva/rules/zorva_inactive.h"

// No function of this group touches the ZorvaStatus it is given. In particular the init call does
// not zero the structure, so code that reads its members directly has to clear it first.
void zorva_v1_status_init(ZorvaStatus *) {}
void zorva_v1_status_apply(ZorvaStatus *, int, int, int) {}
void zorva_v1_status_remove(ZorvaStatus *, int) {}
int zorva_v1_status_is_active(const ZorvaStatus *, int) { return 0; }
int zorva_v1_status_strength(const ZorvaStatus *, int) { return 0; }
int zorva_v1_status_tick(ZorvaStatus *) { return 0; }
int zorva_v1_status_poison_damage(const ZorvaStatus *) { return 0; }
int zorva_v1_status_defense_bonus(const ZorvaStatus *) { return 0; }

void zorva_v1_xp_init(ZorvaXp *) {}
void zorva_v1_xp_add(ZorvaXp *, int, int) {}
int zorva_v1_xp_check_levelup(const ZorvaXp *, int) { return 0; }
// A threshold of 0 is met by any non-negative total, so it cannot serve as a level test. The
// level-up checks do not consult it and answer 0 on their own.
int zorva_v1_xp_threshold(int) { return 0; }
void zorva_v1_experience_init() {}
void zorva_v1_experience_award_combat(ZorvaChampion *, int) {}
void zorva_v1_experience_award_spell(ZorvaChampion *, int) {}
void zorva_v1_experience_award_kill(ZorvaChampion *, int) {}
int zorva_v1_experience_level_for_xp(int) { return 0; }
int zorva_v1_stat_level_for_xp(int) { return 0; }
int zorva_v1_skill_level_for_index(const ZorvaChampion *, int) { return 0; }
int zorva_v1_stat_init_value(int) { return 0; }
int zorva_v1_experience_check_levelup(ZorvaChampion *) { return 0; }
void zorva_v1_gain_experience(ZorvaChampion *, int, int) {}

void zorva_v1_rest_init(ZorvaRest *) {}
// Starting a rest records nothing: afterwards zorva_v1_rest_is_resting still answers 0, and a loop
// waiting for zorva_v1_rest_all_full to turn non-zero would not end.
void zorva_v1_rest_start(ZorvaRest *) {}
void zorva_v1_rest_stop(ZorvaRest *) {}
void zorva_v1_rest_interrupt(ZorvaRest *) {}
int zorva_v1_rest_tick(ZorvaRest *) { return 0; }
int zorva_v1_rest_is_resting(const ZorvaRest *) { return 0; }
int zorva_v1_rest_all_full(const ZorvaRest *) { return 0; }

void zorva_v1_combat_seed(uint32_t) {}
// The seed is discarded and the draw is 0 for any argument, so a caller that rolls again until it
// gets another value would never finish.
int zorva_v1_combat_random(int) { return 0; }
// The empty braces value-initialise the returned structure, so the caller gets a defined result by
// value although neither fighter is read or hurt.
ZorvaAttackResult zorva_v1_champion_melee_attack(ZorvaChampion *, ZorvaCreature *) { return {}; }
ZorvaAttackResult zorva_v1_creature_melee_attack(ZorvaCreature *, ZorvaChampion *) { return {}; }
ZorvaAttackResult zorva_v1_attack(int, int) { return {}; }
int zorva_v1_champion_take_damage(ZorvaChampion *, int) { return 0; }
int zorva_v1_creature_take_damage(ZorvaCreature *, int) { return 0; }
int zorva_v1_take_damage(int, int) { return 0; }

// Unlike the attack results this one is not left at its empty value: kind becomes 65535 and both
// entries of last become -1. Code that tests for a failed lookup has to compare with these, not
// with zero.
ZorvaSpellResult zorva_v1_spell_lookup(int, int, int, int) {
    ZorvaSpellResult r{};
    r.kind = 65535;
    r.last[0] = r.last[1] = -1;
    return r;
}
// The cost is negative, not zero. Subtracting it without looking at the sign would raise a mana
// total by one.
int zorva_v1_spell_mana_cost(int) { return -1; }
int zorva_v1_cast_spell(ZorvaChampion *, int) { return -1; }
int zorva_v1_spell_damage(int, int) { return 0; }
int zorva_v1_spell_category(int) { return 2; }

void zorva_v1_action_timers_init(ZorvaActionTimers *) {}
void zorva_v1_action_timers_tick(ZorvaActionTimers *) {}
void zorva_v1_action_start_cooldown(ZorvaActionTimers *, int, int) {}
// Nothing is ever ready here, although the remaining time is also 0. Readiness must therefore be
// asked for directly and not inferred from zorva_v1_action_remaining.
int zorva_v1_action_is_ready(const ZorvaActionTimers *, int) { return 0; }
int zorva_v1_action_remaining(const ZorvaActionTimers *, int) { return 0; }
int zorva_v1_action_fraction(const ZorvaActionTimers *, int) { return 0; }

void zorva_v1_door_manager_init(ZorvaDoorManager *) {}
void zorva_v1_door_tick(ZorvaDoorManager *) {}
// The negative answer agrees with zorva_v1_door_find, which finds no door afterwards. It must not
// be used as an array index.
int zorva_v1_door_register(ZorvaDoorManager *, int, int, int) { return -1; }
int zorva_v1_door_find(const ZorvaDoorManager *, int, int) { return -1; }
int zorva_v1_door_close(ZorvaDoorManager *, int) { return -1; }
int zorva_v1_door_toggle(ZorvaDoorManager *, int, int) { return -1; }
// Answers 2 where the neighbouring door calls answer -1, so a check for a negative result does not
// catch this one.
int zorva_v1_door_try_open(ZorvaDoorManager *, int, int) { return 2; }
int zorva_v1_door_is_passable(const ZorvaDoorManager *, int) { return 0; }
float zorva_v1_door_anim_progress(const ZorvaDoorManager *, int) { return 0.0f; }

void zorva_v1_trap_manager_init(ZorvaTrapManager *) {}
void zorva_v1_trap_tick(ZorvaTrapManager *) {}
// The 0 is no proof that a trap was stored: zorva_v1_trap_find still returns null after it.
int zorva_v1_trap_add(ZorvaTrapManager *, int, int, int) { return 0; }
const ZorvaTrap *zorva_v1_trap_find(const ZorvaTrapManager *, int, int) { return nullptr; }
ZorvaTrapResult zorva_v1_trap_trigger(ZorvaTrapManager *, int, int) { return {}; }
void zorva_v1_projectiles_init(ZorvaProjectiles *) {}
int zorva_v1_projectile_spawn(ZorvaProjectiles *, int, int, int, int, int, int, int) { return -1; }
// The hit array is left unwritten. A caller may read only as many entries as the returned count,
// which is none.
int zorva_v1_projectiles_tick(ZorvaProjectiles *, const uint8_t *, ZorvaProjectileHit *, int) {
    return 0;
}
int zorva_v1_projectile_count(const ZorvaProjectiles *) { return 0; }

void zorva_v2_smooth_movement_runtime_init() {}
void zorva_v2_smooth_movement_runtime_shutdown() {}
void zorva_v2_smooth_movement_runtime_set_gate_config(int) {}
void zorva_v2_smooth_movement_runtime_tick() {}
void zorva_v2_smooth_movement_runtime_start_walk(int, int) {}
void zorva_v2_smooth_movement_runtime_start_turn(int) {}
void zorva_v2_smooth_movement_runtime_start_stairs(int) {}
// Even this call does not switch the runtime on; zorva_v2_smooth_movement_runtime_is_active keeps
// answering 0.
void zorva_v2_smooth_movement_runtime_force_active_for_test(int) {}
int zorva_v2_smooth_movement_runtime_is_active() { return 0; }
int zorva_v2_smooth_movement_runtime_tick_count() { return 0; }
// There is no state object behind this, so the pointer must be checked before it is followed.
const ZorvaV2SmoothMovementState *zorva_v2_smooth_movement_runtime_get_state() { return nullptr; }
const char *zorva_v2_smooth_movement_runtime_source_evidence() {
    return "title E smooth-movement route blocked: no movement source for the dungeon view";
}

void zorva_v2_touch_runtime_init(ZorvaV2TouchRuntime *) {}
void zorva_v2_touch_runtime_shutdown(ZorvaV2TouchRuntime *) {}
void zorva_v2_touch_runtime_set_gate_config(ZorvaV2TouchRuntime *, int) {}
void zorva_v2_touch_runtime_force_active_for_test(ZorvaV2TouchRuntime *, int) {}
// Writes the output although it answers 0: a = 3 and b = 7 give {0, 3, 7}. The two inputs pass
// through unchanged, and a null output pointer is accepted.
int zorva_v2_touch_runtime_translate_affordance(ZorvaV2TouchRuntime *, int a, int b,
                                                ZorvaV2TouchTranslation *out) {
    if (out) *out = {0, a, b};
    return 0;
}
int zorva_v2_touch_runtime_is_active(const ZorvaV2TouchRuntime *) { return 0; }
int zorva_v2_touch_runtime_translation_count(const ZorvaV2TouchRuntime *) { return 0; }
const char *zorva_v2_touch_runtime_source_evidence() {
    return "title E touch and controller route blocked: no affordance source";
}

// Holds each value from 0 to 7 exactly once, so it maps eight indices one to one; index 0 gives 2
// and index 6 gives 0. Repeating a value in an edit would lose that property.
const uint8_t g_attack_perm[8] = {2, 3, 1, 4, 7, 5, 0, 6};
// Entry i is 40 * (i + 1), so index 2 gives 120. The last one, 240, still fits a uint8_t; a
// seventh step of 280 would not.
const uint8_t g_xp_thresholds[6] = {40, 80, 120, 160, 200, 240};
// Entry i is 1 shifted left by i, so index 3 gives 8.
const uint8_t g_stat_bits[6] = {1, 2, 4, 8, 16, 32};
const uint8_t g_special_items[6] = {149, 0, 152, 0, 151, 0};
const uint8_t g_stat_indices[6] = {0, 1, 2, 3, 4, 5};
const uint8_t g_damage_thresholds[6] = {128, 128, 128, 128, 128, 0};
const uint8_t g_class_param_a[8] = {4, 0, 18, 0, 11, 0, 25, 0};
const uint8_t g_class_param_b[8] = {0, 0, 5, 0, 40, 0, 26, 0};
const uint8_t g_type_indices[10] = {1, 21, 17, 18, 23, 15, 19, 0, 0, 0};
const uint8_t g_flag_bits[16] = {32, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0};
const uint8_t g_action_perm[6] = {0, 4, 2, 5, 1, 0};

// The accessors hand out a bare pointer to static data without its length. The lengths differ (6,
// 8, 10 or 16 entries), so the caller must keep its index within the right one.
const uint8_t *zorva_v1_combat_attack_perm() { return g_attack_perm; }
const uint8_t *zorva_v1_combat_xp_thresholds() { return g_xp_thresholds; }
const uint8_t *zorva_v1_combat_stat_bits() { return g_stat_bits; }
const uint8_t *zorva_v1_combat_special_items() { return g_special_items; }
const uint8_t *zorva_v1_combat_stat_indices() { return g_stat_indices; }
const uint8_t *zorva_v1_combat_damage_thresholds() { return g_damage_thresholds; }
const uint8_t *zorva_v1_combat_class_param_a() { return g_class_param_a; }
const uint8_t *zorva_v1_combat_class_param_b() { return g_class_param_b; }
const uint8_t *zorva_v1_combat_type_indices() { return g_type_indices; }
const uint8_t *zorva_v1_combat_flag_bits() { return g_flag_bits; }
const uint8_t *zorva_v1_combat_action_perm() { return g_action_perm; }
