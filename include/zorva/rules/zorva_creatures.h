// Title E's creatures: 30 types named after the disc's creature model files
// with statistics from RLOWFIX.BIN's creature table, up to 128 creatures
// placed in the current level, the actor binding table that maps a model to
// a type, and the creature rules (awareness, hunting, fleeing, wandering,
// the alarm, the melee roll and area damage).
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    ZORVA_CREATURE_TYPES = 30,
    ZORVA_CREATURE_TYPE_SLOTS = 64,
    ZORVA_MAX_CREATURES = 128,
    ZORVA_MAX_BINDINGS = 64,
    ZORVA_CRET_RECORD = 96,
};

enum : int32_t {
    ZORVA_CREATURE_IDLE = 0,
    ZORVA_CREATURE_WANDERING = 1,
    ZORVA_CREATURE_HUNTING = 2,
    ZORVA_CREATURE_ATTACKING = 3,
    ZORVA_CREATURE_FLEEING = 4,
};

struct ZorvaCreatureType {
    char name[32], model_name[32];
    int32_t hit_points, damage, defence, action_value, kill_experience, awareness, byte0, byte1,
        flags, ranged_kind, poison, spare, bound;
    uint8_t raw[ZORVA_CRET_RECORD];
    int32_t model_file_bound, model_file_size;
    uint64_t model_file_key;
    int32_t ai_word;
};

struct ZorvaCreature {
    int32_t type, hit_points, x, y, facing, active, state, ticks, level, actor, is_static;
    uint8_t model_index;
    uint64_t model_key;
    int32_t wander_x, wander_y, spare;
};

struct ZorvaActorBinding {
    uint64_t model_key;
    uint8_t model_index;
    int32_t type;
};

struct ZorvaCreatureManager {
    ZorvaCreatureType types[ZORVA_CREATURE_TYPE_SLOTS];
    int32_t type_count;
    ZorvaCreature creatures[ZORVA_MAX_CREATURES];
    int32_t creature_count, alarm_timer;
    ZorvaActorBinding bindings[ZORVA_MAX_BINDINGS];
    int32_t binding_count, actor_count;
};

extern const char *const g_mns_names[ZORVA_CREATURE_TYPES];
extern const int32_t g_creature_ai_funcs[ZORVA_CREATURE_TYPES];

const char *zorva_v1_creature_mns_name(int index);
void zorva_v1_creatures_init_production(ZorvaCreatureManager *manager);
void zorva_v1_creatures_init(ZorvaCreatureManager *manager, int ignored);
// The number of types filled, 0 when there is no table.
int zorva_v1_creatures_load_cret_bytes(ZorvaCreatureManager *manager, const uint8_t *bytes,
                                       size_t size);
int zorva_v1_creatures_load_cret(ZorvaCreatureManager *manager, const char *path);
// The instance index, or -1.
int zorva_v1_creature_spawn(ZorvaCreatureManager *manager, int type, int x, int y, int facing);
int zorva_v1_creature_spawn_on_level(ZorvaCreatureManager *manager, int type, int x, int y,
                                     int facing, int level);
int zorva_v1_creature_spawn_actor(ZorvaCreatureManager *manager, int x, int y, int facing,
                                  int level, int is_static, int model_index, uint64_t model_key);
void zorva_v1_creatures_tick(ZorvaCreatureManager *manager, int party_x, int party_y,
                             const uint8_t *squares, int level);
int zorva_v1_creature_distance(int x1, int y1, int x2, int y2);
void zorva_v1_creatures_alert_all(ZorvaCreatureManager *manager, int level);
// 1 when the creature hits.
int zorva_v1_creature_attack(ZorvaCreatureManager *manager, int instance, int target_armour,
                             int *damage);
// The number of creatures killed.
int zorva_v1_creature_manager_damage_at(ZorvaCreatureManager *manager, int x, int y, int damage);
void zorva_v1_creatures_reset_active(ZorvaCreatureManager *manager);
int zorva_v1_creature_bind_mns_metadata(ZorvaCreatureManager *manager, int type, const char *path);
int zorva_v1_creature_bind_actor_model(ZorvaCreatureManager *manager, uint64_t model_key,
                                       int model_index, int type);
int zorva_v1_creature_actor_type_for(const ZorvaCreatureManager *manager, uint64_t model_key,
                                     int model_index);
int zorva_v1_creature_rebind_unbound(ZorvaCreatureManager *manager);
