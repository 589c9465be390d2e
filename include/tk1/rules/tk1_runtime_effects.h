// Three small timed mechanisms of the world: creature generators (a floor
// sensor that makes a group and is then disabled, maybe re-enabled later),
// the decay of magical light (one power step every 4 ticks) and fluxcages
// (explosions of type 50, in the explosion list and as dungeon things).
// Pure rules the event dispatcher applies; only the fluxcage removals change
// the list they are given.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

// 16 words, 64 bytes.
struct Tk1GeneratorContext {
    int32_t sensor_index;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t creature_type;
    int32_t count_word;  // bits 0-2 the creature count
    int32_t randomise_count;
    int32_t health_multiplier;  // 0: use the fallback
    int32_t reenable_delay;     // ticks
    int32_t once;
    int32_t audible;
    int32_t fallback_multiplier;  // the map's
    int32_t limit_active_groups;
    int32_t active_groups_in_use;
    int32_t active_group_capacity;
    int32_t spare;
};

inline constexpr int32_t kTk1GeneratorNotSuppressed = 0;
inline constexpr int32_t kTk1GeneratorTooManyGroups = 1;
inline constexpr int32_t kTk1GeneratorBadCreatureType = 3;

// 112 bytes.
struct Tk1GeneratorResult {
    int32_t create;
    int32_t creature_type;
    int32_t highest_creature;  // 0-3
    int32_t facing;
    int32_t multiplier;
    int32_t sensor_disabled;
    int32_t reenable;
    uint32_t reenable_tick;
    int32_t audible;
    int32_t suppression;
    int32_t draws;
    int32_t cells;  // 2 bits per creature; 255 one creature centred
    int32_t health[4];
    int32_t spare;
    Tk1TimelineEvent reenable_event;
};

// 56 bytes.
struct Tk1LightDecayResult {
    int32_t light_change;
    int32_t finished;
    int32_t followup;
    Tk1TimelineEvent event;
};

struct Tk1FluxcageRemoval {
    int32_t removed;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t removed_again;
};

struct Tk1FluxcageRemovalRequest {
    int32_t slot;
    int32_t map;
    int32_t x;
    int32_t y;
};

struct Tk1GeneratorReEnableResult {
    int32_t found;
    int32_t sensor_index;  // -1 when none
};

static_assert(sizeof(Tk1GeneratorContext) == 64);
static_assert(sizeof(Tk1GeneratorResult) == 112);
static_assert(sizeof(Tk1LightDecayResult) == 56);
static_assert(sizeof(Tk1FluxcageRemoval) == 20);
static_assert(sizeof(Tk1GeneratorReEnableResult) == 8);

// Base health of creature types 0-26; 0 for any other.
int32_t tk1_runtime_creature_base_health(int32_t creature_type);

// The group a generator makes, from the world's generator when given (no
// draws without it). 1; 0 for a missing argument.
int F0860_RUNTIME_HandleGroupGenerator_Compat(const Tk1GeneratorContext *context, uint32_t *rng,
                                              uint32_t tick, Tk1GeneratorResult *out);
int F0861_RUNTIME_CheckGeneratorSuppression_Compat(const Tk1GeneratorContext *context,
                                                   int32_t *out_suppressed, int32_t *out_code);
int F0862_RUNTIME_ComputeSpawnedGroupHealth_Compat(int32_t creature_type, int32_t multiplier,
                                                   int32_t highest_creature, uint32_t *rng,
                                                   int32_t out_health[4], int32_t *out_draws);
int F0863_RUNTIME_BuildGeneratorReEnableEvent_Compat(const Tk1GeneratorContext *context,
                                                     uint32_t tick, Tk1TimelineEvent *out);

// One decay step of a light power -15..15; 0 outside that range.
int F0864_RUNTIME_HandleLightDecay_Compat(int32_t power, uint32_t tick, int32_t map_word,
                                          Tk1LightDecayResult *out);
int F0865_RUNTIME_ComputeLightDecayDelta_Compat(int32_t power, int32_t *out_delta);
int F0866_RUNTIME_BuildLightDecayFollowupEvent_Compat(int32_t new_power, uint32_t tick,
                                                      int32_t map_word, Tk1TimelineEvent *out);
int F0867_RUNTIME_ComputeTotalLightAmount_Compat(int32_t a, int32_t b, int32_t *out_sum);

// Fluxcages in the explosion list.
int F0869_RUNTIME_IsFluxcageSlotLive_Compat(const Tk1ExplosionList *list, int32_t slot,
                                            int32_t *out_flag);
int F0871_RUNTIME_CountFluxcagesOnSquare_Compat(const Tk1ExplosionList *list, int32_t map,
                                                int32_t x, int32_t y, int32_t *out_count);
int F0868_RUNTIME_HandleRemoveFluxcage_Compat(const Tk1FluxcageRemovalRequest *request,
                                              Tk1ExplosionList *list, Tk1FluxcageRemoval *out);
int F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(Tk1ExplosionList *list, int32_t slot,
                                                    Tk1FluxcageRemoval *out);
// A fluxcage thing on a dungeon square (walls and stairs hold none). 1 when
// the square could be examined; 0 for a chain longer than 64 things.
int F0221_GROUP_IsFluxcageOnSquare_Compat(const Tk1DungeonHeader *header,
                                          const Tk1DungeonThings *things, int32_t map, int32_t x,
                                          int32_t y, int32_t *out_flag);

// Disabled sensors have type 0; a generator comes back as type 6.
int F0873_RUNTIME_FindDisabledSensorOnSquare_Compat(const Tk1ThingSensor *sensors, int32_t count,
                                                    int32_t *out_index);
int F0874_RUNTIME_ReEnableSensor_Compat(Tk1ThingSensor *sensor, int32_t new_type);
int F0872_RUNTIME_HandleGeneratorReEnable_Compat(int32_t flag, Tk1ThingSensor *sensors,
                                                 int32_t count, Tk1GeneratorReEnableResult *out);

// Saved forms: little-endian words, the events in the timeline's own form.
// 1, or 0 for a missing argument or a short buffer (nothing read).
int F0875_RUNTIME_GeneratorContextSerialize_Compat(const Tk1GeneratorContext *r, uint8_t *buffer,
                                                   size_t size);
int F0875_RUNTIME_GeneratorContextDeserialize_Compat(Tk1GeneratorContext *r,
                                                     const uint8_t *buffer, size_t size);
int F0876_RUNTIME_GeneratorResultSerialize_Compat(const Tk1GeneratorResult *r, uint8_t *buffer,
                                                  size_t size);
int F0876_RUNTIME_GeneratorResultDeserialize_Compat(Tk1GeneratorResult *r, const uint8_t *buffer,
                                                    size_t size);
int F0877_RUNTIME_LightDecayResultSerialize_Compat(const Tk1LightDecayResult *r, uint8_t *buffer,
                                                   size_t size);
int F0877_RUNTIME_LightDecayResultDeserialize_Compat(Tk1LightDecayResult *r,
                                                     const uint8_t *buffer, size_t size);
int F0878_RUNTIME_FluxcageRemoveResultSerialize_Compat(const Tk1FluxcageRemoval *r,
                                                       uint8_t *buffer, size_t size);
int F0878_RUNTIME_FluxcageRemoveResultDeserialize_Compat(Tk1FluxcageRemoval *r,
                                                         const uint8_t *buffer, size_t size);
int F0879_RUNTIME_GeneratorReEnableResultSerialize_Compat(const Tk1GeneratorReEnableResult *r,
                                                          uint8_t *buffer, size_t size);
int F0879_RUNTIME_GeneratorReEnableResultDeserialize_Compat(Tk1GeneratorReEnableResult *r,
                                                            const uint8_t *buffer, size_t size);
