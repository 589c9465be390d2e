// Title E's rule modules whose operations are in place but do nothing:
// status effects, experience, rest, combat, spells, action timers, the
// second door manager, traps, projectiles and this title's smooth-movement
// and touch runtimes. Each answers a fixed value, so the rules that call
// them see no status, no experience, no spell, no hit, no trap and no
// projectile. The combat module's constant tables are kept as the original
// holds them; nothing reads them.
#pragma once
#include <cstdint>

// Both types are used here only through pointers, so this header does not depend on the champion
// or creature layouts.
struct ZorvaChampion;
struct ZorvaCreature;

// Reserved space the engine keeps for each module; nothing fills it.
struct ZorvaStatus {
    int32_t words[8];
};
struct ZorvaXp {
    int32_t words[4];
};
// Has the same size as ZorvaXp but is a separate type, so the compiler rejects a rest record
// passed to an experience call.
struct ZorvaRest {
    int32_t words[4];
};
struct ZorvaActionTimers {
    int32_t words[8];
};
struct ZorvaDoorManager {
    int32_t words[16];
};
struct ZorvaTrapManager {
    int32_t words[16];
};
// This is the full definition behind the forward declaration in zorva_features.h, where the throw
// module takes a pointer to it.
struct ZorvaProjectiles {
    int32_t words[16];
};

void zorva_v1_status_init(ZorvaStatus *status);
// Leaves no trace in the record, so a following zorva_v1_status_is_active still reports no status.
// Callers must not count on an effect having been stored.
void zorva_v1_status_apply(ZorvaStatus *status, int kind, int strength, int duration);
void zorva_v1_status_remove(ZorvaStatus *status, int kind);
int zorva_v1_status_is_active(const ZorvaStatus *status, int kind);
int zorva_v1_status_strength(const ZorvaStatus *status, int kind);
int zorva_v1_status_tick(ZorvaStatus *status);
int zorva_v1_status_poison_damage(const ZorvaStatus *status);
int zorva_v1_status_defense_bonus(const ZorvaStatus *status);

// Experience has two entry points: these calls work on a ZorvaXp record, and the
// zorva_v1_experience_ calls below take a champion or a bare number. The two share no argument
// through which one could see the other's state.
void zorva_v1_xp_init(ZorvaXp *xp);
void zorva_v1_xp_add(ZorvaXp *xp, int skill, int amount);
int zorva_v1_xp_check_levelup(const ZorvaXp *xp, int skill);
int zorva_v1_xp_threshold(int level);
void zorva_v1_experience_init();
void zorva_v1_experience_award_combat(ZorvaChampion *champion, int amount);
void zorva_v1_experience_award_spell(ZorvaChampion *champion, int amount);
void zorva_v1_experience_award_kill(ZorvaChampion *champion, int creature_type);
// Takes only a number, so the answer cannot depend on a particular champion.
// zorva_v1_skill_level_for_index is the call that receives one.
int zorva_v1_experience_level_for_xp(int xp);
int zorva_v1_stat_level_for_xp(int xp);
int zorva_v1_skill_level_for_index(const ZorvaChampion *champion, int index);
int zorva_v1_stat_init_value(int stat);
int zorva_v1_experience_check_levelup(ZorvaChampion *champion);
void zorva_v1_gain_experience(ZorvaChampion *champion, int skill, int amount);

void zorva_v1_rest_init(ZorvaRest *rest);
void zorva_v1_rest_start(ZorvaRest *rest);
void zorva_v1_rest_stop(ZorvaRest *rest);
void zorva_v1_rest_interrupt(ZorvaRest *rest);
int zorva_v1_rest_tick(ZorvaRest *rest);
int zorva_v1_rest_is_resting(const ZorvaRest *rest);
// Receives the rest record but no champions, so the party's health cannot reach it through its
// arguments.
int zorva_v1_rest_all_full(const ZorvaRest *rest);

// Test hit before using damage. As attacks here report no hit, callers that do so skip their
// damage step.
struct ZorvaAttackResult {
    int32_t hit, damage, words[4];
};

// Seeding cannot alter the outcome of later rolls, because the random call below gives 0 whatever
// the limit. A test such as random(100) < 30 therefore succeeds on every call, and a choice among
// n options picks the first.
void zorva_v1_combat_seed(uint32_t seed);
// The creature rules' only random source: always 0.
int zorva_v1_combat_random(int limit);
ZorvaAttackResult zorva_v1_champion_melee_attack(ZorvaChampion *champion, ZorvaCreature *target);
ZorvaAttackResult zorva_v1_creature_melee_attack(ZorvaCreature *creature, ZorvaChampion *target);
ZorvaAttackResult zorva_v1_attack(int attacker, int defender);
// Does no work on the champion, so hit points stay as they were. A caller that needs them lowered
// has to do it itself.
int zorva_v1_champion_take_damage(ZorvaChampion *champion, int damage);
int zorva_v1_creature_take_damage(ZorvaCreature *creature, int damage);
int zorva_v1_take_damage(int target, int damage);

// Check found before reading the other fields, since a lookup that finds no spell still returns a
// complete record. The 16-bit kind is followed by two padding bytes on the usual ABIs, which makes
// the record 32 bytes.
struct ZorvaSpellResult {
    int32_t found;
    uint16_t kind;
    int32_t words[4];
    int32_t last[2];
};

ZorvaSpellResult zorva_v1_spell_lookup(int rune1, int rune2, int rune3, int flag);
int zorva_v1_spell_mana_cost(int kind);
// Takes the kind number from a lookup result, not the runes. Since lookups find no spell, there is
// no valid kind to pass on from them.
int zorva_v1_cast_spell(ZorvaChampion *champion, int kind);
int zorva_v1_spell_damage(int kind, int power);
int zorva_v1_spell_category(int kind);

void zorva_v1_action_timers_init(ZorvaActionTimers *timers);
void zorva_v1_action_timers_tick(ZorvaActionTimers *timers);
// Stores no cooldown, so the readiness, remaining and fraction calls give the same answers before
// and after it.
void zorva_v1_action_start_cooldown(ZorvaActionTimers *timers, int slot, int ticks);
int zorva_v1_action_is_ready(const ZorvaActionTimers *timers, int slot);
int zorva_v1_action_remaining(const ZorvaActionTimers *timers, int slot);
int zorva_v1_action_fraction(const ZorvaActionTimers *timers, int slot);

// Separate from the g_doors table in zorva_features.h, and the two share no state. A door
// registered with zorva_doors_register is unknown to this manager, so door queries about the level
// belong to the other module.
void zorva_v1_door_manager_init(ZorvaDoorManager *doors);
void zorva_v1_door_tick(ZorvaDoorManager *doors);
int zorva_v1_door_register(ZorvaDoorManager *doors, int x, int y, int key);
int zorva_v1_door_find(const ZorvaDoorManager *doors, int x, int y);
int zorva_v1_door_close(ZorvaDoorManager *doors, int index);
// Addresses the door by square, while closing, opening and the passable test take an index. Two
// integers fit where the index and key are expected, so coordinates passed to
// zorva_v1_door_try_open would compile.
int zorva_v1_door_toggle(ZorvaDoorManager *doors, int x, int y);
int zorva_v1_door_try_open(ZorvaDoorManager *doors, int index, int key);
int zorva_v1_door_is_passable(const ZorvaDoorManager *doors, int index);
float zorva_v1_door_anim_progress(const ZorvaDoorManager *doors, int index);

// Left incomplete in this header, so a pointer from zorva_v1_trap_find can be compared with null
// but its fields cannot be read from here.
struct ZorvaTrap;
// Gives the same kind of answer as an attack: read triggered first, and use damage only when it is
// set.
struct ZorvaTrapResult {
    int32_t triggered, damage, words[2];
};

void zorva_v1_trap_manager_init(ZorvaTrapManager *traps);
void zorva_v1_trap_tick(ZorvaTrapManager *traps);
int zorva_v1_trap_add(ZorvaTrapManager *traps, int x, int y, int kind);
const ZorvaTrap *zorva_v1_trap_find(const ZorvaTrapManager *traps, int x, int y);
ZorvaTrapResult zorva_v1_trap_trigger(ZorvaTrapManager *traps, int x, int y);
// Initialising does not make spawning possible. A caller must handle the refusal and must not keep
// -1 as a projectile id.
void zorva_v1_projectiles_init(ZorvaProjectiles *projectiles);
// Always refused: -1.
int zorva_v1_projectile_spawn(ZorvaProjectiles *projectiles, int x, int y, int facing, int kind,
                              int damage, int flight_class, int owner);
// A projectile that struck a square on this tick.
struct ZorvaProjectileHit {
    // The projectile id is what zorva_v1_throw_on_hit needs to find the thrown item, and x and y
    // give the square it struck. As no hits are written, code looping over the returned count runs
    // zero times.
    int32_t projectile, x, y, damage;
};
// The hits written into hits (at most capacity); always none.
int zorva_v1_projectiles_tick(ZorvaProjectiles *projectiles, const uint8_t *squares,
                              ZorvaProjectileHit *hits, int capacity);
int zorva_v1_projectile_count(const ZorvaProjectiles *projectiles);

// The calls below take no state argument, so there is a single module-wide movement runtime, not
// one per caller. The type is incomplete here, and the state pointer can only be passed along or
// compared.
struct ZorvaV2SmoothMovementState;
void zorva_v2_smooth_movement_runtime_init();
void zorva_v2_smooth_movement_runtime_shutdown();
void zorva_v2_smooth_movement_runtime_set_gate_config(int enabled);
void zorva_v2_smooth_movement_runtime_tick();
void zorva_v2_smooth_movement_runtime_start_walk(int dx, int dy);
void zorva_v2_smooth_movement_runtime_start_turn(int right);
void zorva_v2_smooth_movement_runtime_start_stairs(int down);
// Has its own entry point beside the gate setting, so a test can ask for the active state without
// going through the configuration. Neither call starts a movement.
void zorva_v2_smooth_movement_runtime_force_active_for_test(int active);
int zorva_v2_smooth_movement_runtime_is_active();
int zorva_v2_smooth_movement_runtime_tick_count();
const ZorvaV2SmoothMovementState *zorva_v2_smooth_movement_runtime_get_state();
const char *zorva_v2_smooth_movement_runtime_source_evidence();

// Unlike smooth movement, this runtime is passed in by the caller. The type is incomplete here, so
// code with only this header can hold a pointer to it but cannot create one or take its size.
struct ZorvaV2TouchRuntime;
// The two inputs come through unchanged beside command 0: a = 5 and b = 7 give {0, 5, 7}, and the
// call also answers 0. Callers should therefore not take a filled record as a sign that a touch
// became a command.
struct ZorvaV2TouchTranslation {
    int32_t command, a, b;
};
void zorva_v2_touch_runtime_init(ZorvaV2TouchRuntime *runtime);
void zorva_v2_touch_runtime_shutdown(ZorvaV2TouchRuntime *runtime);
void zorva_v2_touch_runtime_set_gate_config(ZorvaV2TouchRuntime *runtime, int enabled);
void zorva_v2_touch_runtime_force_active_for_test(ZorvaV2TouchRuntime *runtime, int active);
// Writes (0, a, b) when out is given; 0.
int zorva_v2_touch_runtime_translate_affordance(ZorvaV2TouchRuntime *runtime, int a, int b,
                                                ZorvaV2TouchTranslation *out);
int zorva_v2_touch_runtime_is_active(const ZorvaV2TouchRuntime *runtime);
int zorva_v2_touch_runtime_translation_count(const ZorvaV2TouchRuntime *runtime);
const char *zorva_v2_touch_runtime_source_evidence();

// The lengths differ from table to table, 86 bytes in all, and each element is a single byte that
// cannot exceed 255. An index valid for g_flag_bits, up to 15, runs past the end of the six-entry
// tables.
extern const uint8_t g_attack_perm[8], g_xp_thresholds[6], g_stat_bits[6], g_special_items[6],
    g_stat_indices[6], g_damage_thresholds[6], g_class_param_a[8], g_class_param_b[8],
    g_type_indices[10], g_flag_bits[16], g_action_perm[6];
// The accessors return a bare pointer, so the table's length is lost: sizeof on the result gives
// the size of a pointer. Take the bounds from the array declarations above, here indices 0 to 7.
const uint8_t *zorva_v1_combat_attack_perm();
const uint8_t *zorva_v1_combat_xp_thresholds();
const uint8_t *zorva_v1_combat_stat_bits();
const uint8_t *zorva_v1_combat_special_items();
const uint8_t *zorva_v1_combat_stat_indices();
const uint8_t *zorva_v1_combat_damage_thresholds();
const uint8_t *zorva_v1_combat_class_param_a();
const uint8_t *zorva_v1_combat_class_param_b();
// Ten entries, so indices 0 to 9 are valid. The next accessor's table has 16, and the last one's
// only six.
const uint8_t *zorva_v1_combat_type_indices();
const uint8_t *zorva_v1_combat_flag_bits();
const uint8_t *zorva_v1_combat_action_perm();
