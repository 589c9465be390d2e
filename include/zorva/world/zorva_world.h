// Title E's world record: what a save carries besides the champion pool
// (party place, placed objects, world events, timers, a pending level
// transition, the tick counter and a digest), its operations and its
// "GZVW" blob, and the square-transition table the engine keeps for the
// mechanics. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    ZORVA_WORLD_LEVELS = 16,
    ZORVA_WORLD_SIDE = 64,
    ZORVA_WORLD_MAX_OBJECTS = 256,
    ZORVA_WORLD_MAX_EVENTS = 128,
    ZORVA_WORLD_MAX_TIMERS = 32,
    ZORVA_TRANSITION_MAX = 64,
};

enum : int { ZORVA_WORLD_EVENT_ARRIVED = 7, ZORVA_WORLD_EVENT_TIMER = 8 };
enum : uint32_t { ZORVA_WORLD_TIMER_ACTIVE = 1u, ZORVA_WORLD_TIMER_PAUSED = 2u };
enum : uint32_t { ZORVA_WORLD_OBJECT_HIDDEN = 1u };

struct ZorvaWorldObject {
    int32_t id;
    uint8_t kind;
    uint8_t state;
    int32_t x, y, level;
    int32_t a, b;
    uint32_t flags;
};

struct ZorvaWorldEvent {
    int32_t type;
    int32_t level, x, y;
    int32_t a, b;
    int32_t pending;
    int32_t second;
};

struct ZorvaWorldTimer {
    int32_t id;
    int32_t repeat;
    int32_t level;
    int32_t remaining;
    int32_t period;
    uint32_t flags;
    void *pointer;  // the caller's; never saved
};

struct ZorvaWorld {
    int32_t debug;
    uint8_t grid[ZORVA_WORLD_LEVELS][ZORVA_WORLD_SIDE][ZORVA_WORLD_SIDE];
    int32_t party_level, party_x, party_y, party_facing;
    int32_t party_ticks;
    ZorvaWorldObject objects[ZORVA_WORLD_MAX_OBJECTS];
    int32_t object_count;
    ZorvaWorldEvent events[ZORVA_WORLD_MAX_EVENTS];
    int32_t event_count;
    ZorvaWorldTimer timers[ZORVA_WORLD_MAX_TIMERS];
    int32_t spare;
    uint64_t tick;
    int32_t transition_pending;
    int32_t transition_level, transition_x, transition_y;
    uint64_t digest;
};

struct ZorvaTransition {
    int32_t active;
    int32_t from_level, from_x, from_y;
    int32_t to_level, to_x, to_y;
    int32_t to_facing;  // negative: the party keeps its facing
};

struct ZorvaTransitionTable {
    ZorvaTransition entries[ZORVA_TRANSITION_MAX];
    int32_t count;
};

void zorva_v1_world_init(ZorvaWorld *world);
void zorva_v1_world_init_with_debug(ZorvaWorld *world, int debug);
void zorva_v1_world_reset(ZorvaWorld *world);

void zorva_v1_party_place(ZorvaWorld *world, int32_t level, int32_t x, int32_t y, int32_t facing);

// Objects: the identifier, or -1 when 256 are placed (or no object).
int32_t zorva_v1_object_place(ZorvaWorld *world, const ZorvaWorldObject *object);
int zorva_v1_object_remove(ZorvaWorld *world, int32_t id);
ZorvaWorldObject *zorva_v1_object_at(ZorvaWorld *world, int32_t level, int32_t x, int32_t y);
ZorvaWorldObject *zorva_v1_object_by_id(ZorvaWorld *world, int32_t id);
int zorva_v1_object_set_state(ZorvaWorld *world, int32_t id, uint8_t state);
int zorva_v1_object_set_flag(ZorvaWorld *world, int32_t id, uint32_t bits);
int zorva_v1_object_clear_flag(ZorvaWorld *world, int32_t id, uint32_t bits);

int zorva_v1_event_fire(ZorvaWorld *world, int32_t type, int32_t level, int32_t x, int32_t y, int32_t a, int32_t b);
void zorva_v1_events_clear_level(ZorvaWorld *world, int32_t level);
void zorva_v1_events_clear_all(ZorvaWorld *world);

int32_t zorva_v1_timer_add(ZorvaWorld *world, int32_t repeat, int32_t level, int32_t ticks, int32_t period,
                           void *pointer);
int zorva_v1_timer_remove(ZorvaWorld *world, int32_t id);
int zorva_v1_timer_pause(ZorvaWorld *world, int32_t id);
int zorva_v1_timer_resume(ZorvaWorld *world, int32_t id);
void zorva_v1_tick_timers(ZorvaWorld *world);
void zorva_v1_timers_clear_level(ZorvaWorld *world, int32_t level);

int zorva_v1_transition_queue(ZorvaWorld *world, int32_t level, int32_t x, int32_t y);
int zorva_v1_transition_execute(ZorvaWorld *world);
void zorva_v1_world_tick(ZorvaWorld *world);

uint64_t zorva_v1_world_hash(ZorvaWorld *world);
void zorva_v1_world_hash_inject(ZorvaWorld *world, uint64_t seed);

// The "GZVW" blob: 72 + 26 per object + 32 per event + 24 per active timer.
size_t zorva_v1_world_serialize_size(const ZorvaWorld *world);
size_t zorva_v1_world_serialize(const ZorvaWorld *world, uint8_t *buffer, size_t capacity);
// 0, or -1 (null), -2 (short, a count out of range, a record past the end),
// -3 (magic), -4 (version). On an error the world is partly filled.
int zorva_v1_world_deserialize(ZorvaWorld *world, const uint8_t *bytes, size_t size);

void zorva_v1_transition_table_init(ZorvaTransitionTable *table);
int zorva_v1_transition_add(ZorvaTransitionTable *table, const ZorvaTransition *entry);
const ZorvaTransition *zorva_v1_transition_find(const ZorvaTransitionTable *table, int32_t level, int32_t x,
                                                int32_t y);
int zorva_v1_transition_apply(const ZorvaTransition *entry, int32_t *level, int32_t *x, int32_t *y,
                              int32_t *facing);
