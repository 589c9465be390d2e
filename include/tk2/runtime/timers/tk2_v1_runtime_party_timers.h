// The live game's smaller timers: record flags a timer sets or clears
// (types 89, 91, 92), the champion timers (12, 13 revival, 71, 72, 75
// poison), the fading light (70), the ornament animation (85), the tick
// generator (86) and a noise that waited (21). Each is a
// handler of the tick's dispatch table with the runtime as context and
// answers 1 handled or 0 declined; a handler that queues a follow-up timer
// the full queue refuses changes nothing and declines, but for the fading
// light, whose step stays made.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"

// The light a fading step of strength s (1-15) gives or takes: the
// difference of entries s and s - 1.
extern const uint16_t tk2_runtime_light_steps[16];

int32_t tk2_runtime_process_timer_59(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_5b_record_clear(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_5c_record_set(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_process_0c_timer(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
// Type 13, the rebirth of the actor's champion in three stages (payload
// word / 256): 0 revives, 1 takes the champion's bones off the timer's
// square, 2 lays the rebirth glow there (a cloud with its noise and its
// cloud timer five ticks on). A stage that cannot be finished changes
// nothing; 1 for every stage, 0 without the champion or past stage 2.
int32_t tk2_runtime_resurrection_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                       Tk2TimerRunRecord *run);
int32_t tk2_runtime_ench_power_timer(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_hero_ench_flag_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *run);
int32_t tk2_runtime_poison_timer(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_light_timer(void *context, const Tk2Timer *timer, uint16_t index_word, Tk2TimerRunRecord *run);
int32_t tk2_runtime_ornate_animator_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                          Tk2TimerRunRecord *run);
// Type 86: the running tick generator named by the square word fires its
// actuation and comes back one period later; a full queue changes nothing.
int32_t tk2_runtime_tick_generator_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *run);

// Type 21: the noise waiting in slot word A (0-7) of the sound queue's
// later noises is offered now when it is on a map the party hears; the
// slot is freed in any case. Always 1.
int32_t tk2_runtime_process_sound_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                        Tk2TimerRunRecord *run);

// The tick generator's steps (the context a Tk2TickGeneratorContext): its
// record; its actuation, queued on its target's square after the record's
// own delay; and its own timer again after `period` x `count` ticks. A
// queue with no room sets `failed`.
struct Tk2TickGeneratorContext {
    Tk2Runtime *runtime;
    const Tk2Timer *timer;
    uint16_t index_word;
    uint8_t *record;
    int32_t failed;
};
uint8_t *tk2_runtime_tick_generator_record(void *holder, uint16_t link);
void tk2_runtime_tick_generator_invoke(void *context, uint8_t *record, int kind, int second);
void tk2_runtime_tick_generator_requeue(void *context, int period, uint8_t count);

// The item timer (type 14) in play: its item (record 0 of the database and
// cell of the square word's low 10 bits) takes the type of payload word 0
// for one bonus pass of the actor's champion (final argument 0xFFFE), then
// its record is as before, in the record database and the dungeon image
// alike. Always 1.
int32_t tk2_runtime_process_0e_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                     Tk2TimerRunRecord *run);
// Its record operations; the context is a Tk2ItemTimerContext.
struct Tk2ItemTimerContext {
    Tk2Runtime *runtime;
    int32_t database;  // of the item being handled
    int32_t failed;
};
uint8_t *tk2_0e_get_record(void *context, uint16_t link);
void tk2_0e_set_itemtype(void *context, uint16_t link, int type);
uint32_t tk2_0e_get_item_size(int database);
uint8_t *tk2_0e_alloc(void *context, uint32_t size);
void tk2_0e_dealloc(void *context, uint8_t *block);
void tk2_0e_copy_memory(uint8_t *destination, const uint8_t *source, uint32_t length);
// With a party and a champion below its count, the item's bonus on the
// champion (`slot` and `mode` as the item timer passes them).
void tk2_0e_process_item_bonus(void *context, int champion, uint16_t link, int slot, int mode);

// Puts the handlers above into their slots of the tick's table.
void tk2_runtime_install_party_timer_handlers(Tk2TimerDispatchTable *table);
