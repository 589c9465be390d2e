// Title C's timer dispatch: every due timer of the runtime's queue goes to
// the handler of its type (actuate timers, type 4, to the handler of their
// square's class), and the per-type routines that carry out one timer each
// through the caller's callbacks.
//
// Handlers answer 1 handled, 0 declined, -1 not now: the timer goes back
// into the queue and the tick's run ends. Every callback may be absent; the
// step that needs it is skipped. A per-type routine answers 0 and does
// nothing without its table or the record its first callback fetches.
#pragma once
#include <cstdint>

#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/rules/tk2_v1_timer.h"

inline constexpr int TK2_TIMER_TYPE_SLOTS = 96;
inline constexpr int TK2_TIMER_SQUARE_CLASSES = 7;

struct Tk2TimerRunRecord;
typedef int32_t (*Tk2TimerHandler)(void *context, const Tk2Timer *timer, uint16_t index_word,
                                   Tk2TimerRunRecord *run);
typedef int32_t (*Tk2TimerSquareClassifier)(void *context, int map, int x, int y);

// 105 pointer-sized slots.
struct Tk2TimerDispatchTable {
    void *context;
    Tk2TimerHandler handlers[TK2_TIMER_TYPE_SLOTS];
    Tk2TimerHandler actuate_by_class[TK2_TIMER_SQUARE_CLASSES];
    Tk2TimerSquareClassifier classifier;
};
static_assert(sizeof(Tk2TimerDispatchTable) == 105 * sizeof(void *));

struct Tk2TimerRunRecord {
    int32_t ok;
    int32_t tick;
    int32_t taken;
    int32_t handled;
    int32_t unknown;
    int32_t no_handler;
    int32_t declined;
    int32_t requeued;
    int32_t taken_again;  // kept a second time, as the original did
    int32_t last_map;     // -1 before the first timer
    int32_t by_type[TK2_TIMER_TYPE_SLOTS];
    int32_t actuate_by_class[TK2_TIMER_SQUARE_CLASSES];
    int32_t actuate_class_no_handler[TK2_TIMER_SQUARE_CLASSES];
};

// 1 after a run (also when nothing was due); 0 for a missing queue or run
// record, or when a not-now timer could not go back (it is then lost).
int tk2_v1_proceed_timers(Tk2TimerQueue *queue, uint32_t tick, const Tk2TimerDispatchTable *table,
                          Tk2TimerRunRecord *run);
int tk2_v1_timer_type_is_known(int type);
const char *tk2_v1_proceed_timers_source_evidence(void);

// ---- per-type routines -------------------------------------------------

// Type 70, light. The light table, its length and the light level live in
// the table; requeue schedules the next step `delay` ticks later.
struct Tk2LightTimerCallbacks {
    const int16_t *light_table;
    int light_table_length;
    int16_t *light_level;
    void (*requeue)(void *context, int next_strength, int delay);
};
// The next strength, or 0 when the light has run its course (or on bad input).
int tk2_v1_process_timer_light_tile(int strength, const Tk2LightTimerCallbacks *cb, void *context);

struct Tk2RecordFetchCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
};
// Type 88: the button record's pressed bit (bit 3 of byte 3) is cleared.
int tk2_v1_process_timer_release_door_button(uint16_t link, const Tk2RecordFetchCallbacks *cb,
                                             void *context);

struct Tk2DoorTileCallbacks {
    uint8_t *(*door_record)(void *context, int x, int y);
};
// Type 2: the door is destroyed (state 5); on the caller's own map the
// refresh flag becomes 3.
int tk2_v1_process_timer_destroy_door_tile(int x, int y, int timer_map, int current_map,
                                           int *refresh_flag, const Tk2DoorTileCallbacks *cb,
                                           void *context);

struct Tk2MoveTileCallbacks {
    int (*test)(void *context, uint16_t link, int a, int b, int x, int y);
    void (*finish)(void *context, int x, int y);
};
int tk2_v1_process_timer_3d_tile(int type, uint16_t link, int x, int y, const Tk2MoveTileCallbacks *cb,
                                 void *context);

struct Tk2ItemRetypeCallbacks {
    uint32_t (*item_size)(void *context);
    uint8_t *(*record)(void *context, uint16_t link);
    uint8_t *(*allocate)(void *context, uint32_t size);
    void (*release)(void *context, uint8_t *buffer);
    void (*set_item_type)(void *context, uint16_t link, int item_type);
    void (*item_bonus)(void *context, int hero, uint16_t link, int sign, int final_argument);
    void (*copy)(uint8_t *destination, const uint8_t *source, uint32_t length);  // optional
};
// Type 14: re-types an item for one bonus pass, then restores its record.
// The link is the record index with database and cell from the timer word.
int tk2_v1_process_timer_0e(uint16_t record_index, uint16_t word, int hero, int item_type,
                            int final_argument, const Tk2ItemRetypeCallbacks *cb, void *context);

struct Tk2OrnateAnimatorCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    int (*animation_length)(void *context, const uint8_t *record);
    void (*rearm)(void *context, uint16_t link);
};
// Type 85: 1 while the animation runs on, 0 when it stopped.
int tk2_v1_continue_ornate_animator(uint16_t link, const Tk2OrnateAnimatorCallbacks *cb, void *context);

struct Tk2TickGeneratorCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    void (*invoke)(void *context, uint8_t *record, int action, int second);
    void (*requeue)(void *context, int period, uint8_t payload);
};
// Type 86. state[0] the timer's payload low byte, state[1] an output.
int tk2_v1_continue_tick_generator(uint16_t link, uint8_t *state, const Tk2TickGeneratorCallbacks *cb,
                                   void *context);

struct Tk2TickGeneratorActivationCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    void (*schedule)(void *context, uint16_t link, int multiplier, uint32_t due);
};
// Activation by an actuator of type 30 or 51-55.
int tk2_v1_activate_tick_generator_cb(int actuator_type, uint16_t link, uint32_t now,
                                      const Tk2TickGeneratorActivationCallbacks *cb, void *context);

struct Tk2WallActuatorCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    uint16_t (*find)(void *context, int x, int y);
    void (*act)(void *context, uint16_t link, int a, int b);
};
int tk2_v1_wmw_3a15_0d5c(uint16_t link, int argument, const Tk2WallActuatorCallbacks *cb, void *context);

// Type 12.
int tk2_v1_process_timer_0c_cb(int16_t *slot, uint16_t flag_word, uint16_t *flags);

typedef void (*Tk2TimerWordCallback)(void *context, uint16_t word, void *context_again);
// Types 21 and 84.
int tk2_v1_process_timer_sound(uint16_t sound_word, Tk2TimerWordCallback cb, void *context);
int tk2_v1_process_timer_update_weather(uint16_t word, Tk2TimerWordCallback cb, void *context);

// Type 71: hero h is 1-based; the tables have four entries.
int tk2_v1_process_timer_hero_ench_flag(uint8_t *counter, int hero, const uint16_t *enchantments,
                                        uint16_t *hero_flags);
// Type 72.
int tk2_v1_process_timer_ench_power(int count, uint32_t mask, const uint16_t *active, int16_t *power,
                                    int amount);
// Type 75: hero a is 0-based.
int tk2_v1_process_timer_poison(int hero, uint8_t *poison_timer_counts, int16_t *poison_values,
                                int amount, void (*cb)(void *context, int hero, int amount),
                                void *context);
// Type 89.
int tk2_v1_process_timer_59(uint16_t link, int timer_map, int caller_map, uint32_t *flag,
                            const Tk2RecordFetchCallbacks *cb, void *context);

struct Tk2MoveRotateCallbacks {
    void (*move)(void *context, uint16_t link, int map, int x, int y);
    void (*rotate)(void *context, int rotation);
};
// Type 93.
int tk2_v1_process_timer_move_record_rotate(uint16_t word, int timer_map, int caller_map,
                                            const Tk2MoveRotateCallbacks *cb, void *context);

struct Tk2CreatureCreationCallbacks {
    int (*test)(void *context, int x, int y, uint16_t *second_answer);
    uint16_t (*create_at)(void *context, int x, int y, uint16_t a, uint16_t b);
    void (*place)(void *context, int cell, int kind, uint16_t link, int x, int y);
    uint16_t creature_a, creature_b;
};
// Type 94.
int tk2_v1_process_timer_alloc_new_creature(int x, int y, int cell, const Tk2CreatureCreationCallbacks *cb,
                                            void *context);

struct Tk2ResurrectionCallbacks {
    void (*finish)(void *context, int value);
    int (*first_link)(void *context, int x, int y);
    int (*next_link)(void *context, int link);
    int (*kind)(void *context, int link);
    int (*check)(void *context, int link);
    int (*owner)(void *context, int link, int a);
    void (*revive)(void *context, int link, int x, int y);
    void (*remove)(void *context, int link);
    void (*done)(void *context, int value);
    void (*message)(void *context, int code, int a, int x, int y, int cell);
};
// Type 13.
int tk2_v1_process_timer_resurrection_tile(int x, int y, int cell, int mode, int value,
                                           const Tk2ResurrectionCallbacks *cb, void *context);

struct Tk2CloudCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    int (*square_value)(void *context, int x, int y);
    int (*door_at)(void *context, int x, int y);
    int (*attack_value)(void *context, uint16_t cloud, int target);
    void (*door_damage)(void *context, int x, int y, int value, int a, int b);
    void (*party_damage)(void *context, int value, int a, int b);
    int (*creature_at)(void *context, int x, int y);
    int (*immune)(void *context, int creature);
    void (*creature_damage)(void *context, int creature, int x, int y, int kind, int a, int value);
    void (*sound)(void *context, int a, int b, int c, int d, int x, int y, int e, int f);
    void (*end)(void *context, uint16_t cloud, int x, int y);
    void (*remove)(void *context, uint16_t cloud);
    void (*rearm)(void *context, uint16_t cloud);
    int party_x, party_y;
    int map_a, map_b;
};
// Type 25.
int tk2_v1_process_cloud_tile(uint16_t cloud, int x, int y, const Tk2CloudCallbacks *cb, void *context);

struct Tk2MissileCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    int (*square_value)(void *context, int x, int y);
    int (*object_at)(void *context, int x, int y);
    int (*object_flags)(void *context, int object);
    void (*hit)(void *context, int target, int x, int y, int b4, int a, int b);
    void (*end)(void *context, uint16_t link, int x, int y);
    void (*leave)(void *context, uint16_t link, int x, int y);
    void (*enter)(void *context, uint16_t link, int x, int y);
    void (*place)(void *context, int kind, int x, int y, int dir, uint16_t link);
    void (*rearm)(void *context, uint16_t link);
    const int16_t *dx, *dy;  // four entries each
    int party_x, party_y;
    int missile_kind;
};
// Types 29 and 30.
int tk2_v1_step_missile(uint16_t link, int x, int y, const Tk2MissileCallbacks *cb, void *context);

struct Tk2OrnateNoiseCallbacks {
    uint8_t *(*record)(void *context, uint16_t link);
    int (*square_kind)(void *context, int x, int y);
    int (*outdoor_id)(void *context, const uint8_t *record);
    int (*indoor_id)(void *context, const uint8_t *record);
    void (*play)(void *context, uint8_t *record, int id);
    void (*finish)(void *context, uint16_t link);
    void (*sound)(void *context, int a, int id, int b, int c, int x, int y, int d, int e);
    int party_map;
};
// Type 90.
int tk2_v1_continue_ornate_noise(uint16_t link, int timer_map, int x, int y,
                                 const Tk2OrnateNoiseCallbacks *cb, void *context);
