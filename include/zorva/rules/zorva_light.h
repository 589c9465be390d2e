// Title E's magical light: the spell and light-power rules, the timeline of
// at most 100 pending light events that takes each change back one power
// step at a time, and its two front ends: the light runtime (whose 1,640-byte
// "ZVLT" blob a full save may carry as its tail) and the cast path (with its
// compact "GZVL" blob). The action-level rules are not proven against the
// original, so `zorva_v1_action_semantics_proven` answers 0 and the game
// keeps its light runtime uninitialised. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int { ZORVA_LIGHT_KIND_LIGHT = 0, ZORVA_LIGHT_KIND_TORCH = 1, ZORVA_LIGHT_KIND_DARKNESS = 2 };
enum : int {
    ZORVA_LIGHT_OVERFLOW_NONE = 0,
    ZORVA_LIGHT_OVERFLOW_TIMELINE_FULL = 1,
    ZORVA_LIGHT_OVERFLOW_BLEED_NEGATIVE = 2,
    ZORVA_LIGHT_OVERFLOW_CAST_REJECTED = 3,
};
enum : int { ZORVA_LIGHT_SLOTS = 100, ZORVA_LIGHT_EVENT_TYPE = 70 };
enum : size_t { ZORVA_LIGHT_RUNTIME_BLOB_SIZE = 1640 };

struct ZorvaLightEvent {
    uint8_t type;
    int16_t power;  // negative: a light fading out; positive: a darkness fading out
    uint32_t fire_time;
    uint8_t in_use;
};

struct ZorvaLightTimeline {
    ZorvaLightEvent slots[ZORVA_LIGHT_SLOTS];
    uint64_t active;
    uint32_t current_time;
    uint32_t casts;
    uint32_t decays;
    uint32_t dropped;
    int32_t guard;
};

struct ZorvaLightRuntime {
    int32_t initialised;
    int32_t guard_mode;
    int32_t amount;
    ZorvaLightTimeline timeline;
    uint64_t casts_applied, casts_rejected, decays_observed, drops_observed;
    int32_t overflow_kind;
    int32_t guard_state;
    int32_t last_kind, last_ordinal;
};

struct ZorvaLightCastPath {
    int32_t amount;
    ZorvaLightTimeline timeline;
    int32_t mode;
};

struct ZorvaLightCastResult {
    int32_t overflow_kind;
    int32_t power;
    int32_t no_effect;
    int32_t amount;
};

int zorva_v1_action_semantics_proven(void);

int16_t zorva_v1_light_power_to_amount(int power);  // the table entry; 100 for 16 or more
int zorva_v1_light_spellpower_for_ordinal(int ordinal);
int zorva_v1_light_initial_power_for_light(int power);
int zorva_v1_light_initial_power_for_torch(int power);
int zorva_v1_light_initial_power_for_darkness(int power);
int zorva_v1_light_amount_for_power(int power);

void zorva_v1_light_state_init(int32_t *amount);
void zorva_v1_light_timeline_init(ZorvaLightTimeline *timeline, int guard);
int zorva_v1_light_timeline_cast(ZorvaLightTimeline *timeline, int32_t *amount, int kind, int ordinal);
int zorva_v1_light_timeline_tick(ZorvaLightTimeline *timeline, int32_t *amount);
int zorva_v1_light_timeline_advance(ZorvaLightTimeline *timeline, int32_t *amount, uint32_t ticks);
int zorva_v1_light_overflow_classify(const ZorvaLightTimeline *timeline, const int32_t *amount);
int zorva_v1_light_overflow_should_guard(const ZorvaLightTimeline *timeline, const int32_t *amount);

void zorva_v1_light_runtime_init(ZorvaLightRuntime *runtime, int guard_mode);
void zorva_v1_light_runtime_shutdown(ZorvaLightRuntime *runtime);
int zorva_v1_light_runtime_apply_cast(ZorvaLightRuntime *runtime, int kind, int ordinal);
int zorva_v1_light_runtime_tick(ZorvaLightRuntime *runtime, uint32_t elapsed);
int zorva_v1_light_runtime_classify(const ZorvaLightRuntime *runtime);
int zorva_v1_light_runtime_should_guard(const ZorvaLightRuntime *runtime);
uint64_t zorva_v1_light_runtime_total_casts_applied(const ZorvaLightRuntime *runtime);
uint64_t zorva_v1_light_runtime_total_casts_rejected(const ZorvaLightRuntime *runtime);
uint64_t zorva_v1_light_runtime_total_decays_observed(const ZorvaLightRuntime *runtime);
uint64_t zorva_v1_light_runtime_total_drops_observed(const ZorvaLightRuntime *runtime);
int32_t zorva_v1_light_runtime_magical_light_amount(const ZorvaLightRuntime *runtime);
const char *zorva_v1_light_runtime_kind_name(int kind);
const char *zorva_v1_light_runtime_overflow_kind_name(int kind);
size_t zorva_v1_light_runtime_blob_size(void);
// 1,640, or 0 for a null runtime or buffer, a short buffer or an
// uninitialised runtime.
size_t zorva_v1_light_runtime_serialize(const ZorvaLightRuntime *runtime, uint8_t *buffer, size_t capacity);
// 1 when restored; 0 otherwise (a failure past the header leaves the
// runtime initialised and empty).
int zorva_v1_light_runtime_deserialize(ZorvaLightRuntime *runtime, const uint8_t *bytes, size_t size);
uint32_t zorva_v1_light_runtime_state_hash(const ZorvaLightRuntime *runtime);
// 1 when the bytes start with the "ZVLT" magic and carry 100 slots: the
// test the save loader makes of a tail before handing it over.
int zorva_v1_light_runtime_blob_recognised(const uint8_t *bytes, size_t size);

// The standard CRC-32 (0 for no bytes).
uint32_t gzvl_crc32(const uint8_t *bytes, size_t size);

void zorva_v1_light_cast_path_init(ZorvaLightCastPath *path, int mode);
void zorva_v1_light_cast_path_reset(ZorvaLightCastPath *path);
void zorva_v1_light_cast_path_set_mode(ZorvaLightCastPath *path, int mode);
int zorva_v1_light_cast_path_get_mode(const ZorvaLightCastPath *path);
ZorvaLightCastResult zorva_v1_light_cast_path_cast(ZorvaLightCastPath *path, int kind, int ordinal);
int zorva_v1_light_cast_path_tick(ZorvaLightCastPath *path);
int zorva_v1_light_cast_path_advance(ZorvaLightCastPath *path, uint32_t ticks);
int zorva_v1_light_cast_path_classify(const ZorvaLightCastPath *path);
int zorva_v1_light_cast_path_should_guard(const ZorvaLightCastPath *path);
int32_t zorva_v1_light_cast_path_light_amount(const ZorvaLightCastPath *path);
uint32_t zorva_v1_light_cast_path_cast_count(const ZorvaLightCastPath *path);
uint32_t zorva_v1_light_cast_path_decay_count(const ZorvaLightCastPath *path);
uint32_t zorva_v1_light_cast_path_dropped_count(const ZorvaLightCastPath *path);
uint64_t zorva_v1_light_cast_path_active_count(const ZorvaLightCastPath *path);
size_t zorva_v1_light_cast_path_save_size(const ZorvaLightCastPath *path);
size_t zorva_v1_light_cast_path_save(const ZorvaLightCastPath *path, uint8_t *buffer, size_t capacity);
// 0, or -1 (null), -3 (magic), -4 (version), -5 (CRC), -6 (short, more than
// 100 events, an event past the end).
int zorva_v1_light_cast_path_load(ZorvaLightCastPath *path, const uint8_t *bytes, size_t size);
int zorva_v1_light_cast_path_probe(const uint8_t *bytes, size_t size);
