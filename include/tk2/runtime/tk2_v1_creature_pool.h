// Unwired companions of title C's creature AI table: a creature instance
// pool that no game routine fills (spawning refuses, so it stays empty) with
// its damage and death bookkeeping, the command-program stubs (the graphics
// data carries no programs this program reads) and the runtime hooks.
#pragma once
#include <cstdint>

inline constexpr int TK2_CREATURE_POOL = 64;

struct Tk2CreatureInstance {
    uint32_t ai_row, x, y, map;
    int32_t hit_points;
    uint8_t active, hits, deaths, reserved;
};

struct Tk2CreatureDeathDrop {
    int32_t index;
    uint32_t first_fields[4];
    int32_t resolved, slots_used, total_count, first_kind;
};

struct Tk2CreatureLiveState {
    Tk2CreatureInstance entries[TK2_CREATURE_POOL];
    int32_t trailing;
};

struct Tk2CcmTick {
    uint32_t words[4];
};

int tk2_v1_creature_load_ccm_programs_from_gdat(void);
int tk2_v1_creature_load_ccm_programs_from_gdat_auto(const void *loader, int32_t *out);
int tk2_v1_creature_loaded_ccm_program_count(void);
int tk2_v1_creature_loaded_ccm_program_field(void);
void *tk2_v1_creature_reset_ccm_programs(void *programs);

const void *tk2_v1_creature_set_field_runtime(const void *record16);
void tk2_v1_creature_reset_field_runtime(void);
void tk2_v1_creature_tick(void);

int tk2_v1_creature_spawn(void);
int tk2_v1_creature_set_gdat_animation_state(void);
int tk2_v1_creature_restore_live_state(const Tk2CreatureLiveState *state);
int tk2_v1_creature_count(void);
int tk2_v1_creature_at(int x, int y, int map);
int tk2_v1_creature_deal_damage(int index, int damage);
int tk2_v1_creature_instance_hp(int index);
int tk2_v1_creature_instance_ai(int index);
const Tk2CreatureInstance *tk2_v1_creature_get_instance(int index);
int tk2_v1_creature_export_live_state(Tk2CreatureLiveState *out);
int tk2_v1_creature_live_state_valid(const Tk2CreatureLiveState *state);
// An active entry without hit points dies: its drops are resolved on the
// drop generator when its type has drop words. The number of slots used;
// -1 for an index outside the pool or an entry that does not die.
int tk2_v1_creature_death_check(int index);
int tk2_v1_creature_last_death_drop(Tk2CreatureDeathDrop *out);
int tk2_v1_creature_death_observer_count(void);
void tk2_v1_creature_reset_death_observer(void);
int tk2_v1_creature_last_ccm_tick(Tk2CcmTick *out);
void tk2_v1_creature_reset_ccm_tick_observer(void);
