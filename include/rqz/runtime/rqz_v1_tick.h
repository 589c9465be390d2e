// Title B's 55 ms tick and what the due timeline events do to the world:
// the two gated tick entries, one tick in its fixed order (sounds handed on,
// due events dispatched 64 at most, their side effects, pending champion
// damage, clocks), the event-type table of doors, false walls, pits,
// teleporters, texts, wall sensors, champion timers and sounds, and the
// harm champions take outside their own attacks (poison, death, falls,
// the defender snapshot, room messages).
//
// Projectile moves (48, 49) and explosion advances (25) go to their own
// rules (rqz_v1_projectile_events.h), creature blows (33-36, 38-41) to
// rqz_v1_creature_attacks.h.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_v1_event_queue.h"

// 1 when it ticked; 0 without a runtime or while paused, party_dead or
// game_won is set.
int rqz_v1_runtime_tick_v1(RqzV1Runtime *runtime);
// Adds the milliseconds and fires every tick they make due (gates read
// once, before the first). The number of ticks fired, 0 behind a gate.
int rqz_v1_runtime_tick(RqzV1Runtime *runtime, uint32_t elapsed_ms);
// One tick, ungated; the entries above are the callers.
void rqz_v1_fire_tick(RqzV1Runtime *runtime);

// An event at `tick` (low 24 bits) on the map; the slot, or -1 when the
// timeline is full or the type is 0.
int rqz_v1_runtime_add_timeline_event(RqzV1Runtime *runtime, int type, int map, uint32_t tick,
                                      int x, int y, int byte5, int byte8, int byte9);
// A sound at a square, as loud as its distance from the party allows by
// the edition's sound table (mode 0 at once, 1 and 2 compete for the
// pending slot; the FM Towns editions defer mode 2 through the timeline).
// 1 when requested.
int rqz_v1_runtime_request_source_sound(RqzV1Runtime *runtime, int sound, int x, int y, int mode);

// The square's byte in the runtime's own dungeon (byte layout only), with
// its kind (byte >> 5, -1 when none).
uint8_t *rqz_v1_runtime_square_byte_ptr(RqzV1Runtime *runtime, int map, int x, int y,
                                        int *out_kind);
// 1 when a group of a creature whose profile lacks the non-material flag
// 0x40 (or has no profile) stands on the square, 0 none, -1 for a broken
// list or one past 127 things.
int rqz_v1_runtime_square_has_material_group(const RqzV1Dungeon *dungeon, int map, int x, int y);

// The side effects of the dispatch block: `before` is the timeline as the
// tick began, `slots` the slot of each dispatched event (-1 unknown).
void rqz_v1_runtime_apply_timeline_dispatch_side_effects(RqzV1Runtime *runtime,
                                                         const Tk1V1EventQueue *before,
                                                         const int16_t *slots, int count);

// Harm.
void rqz_v1_runtime_mark_champion_dead(RqzV1Runtime *runtime, int champion);
// A blow the champion took and lived: its box shows the damage until the
// champion's hide-damage event (type 12), five ticks after the first blow
// it shows, clears it; a later blow meanwhile shows its own damage.
void rqz_v1_runtime_show_champion_damage(RqzV1Runtime *runtime, int champion, int damage);
void rqz_v1_runtime_apply_poison_attack_to_champion(RqzV1Runtime *runtime, int champion,
                                                    int amount);
// The slot of the type 75 event, or -1.
int rqz_v1_runtime_schedule_poison_champion_event(RqzV1Runtime *runtime, int champion, int amount);

struct RqzV1FallRecord {
    int32_t champions_hurt;
    int32_t total_damage;
    int32_t wounds;
};
void rqz_v1_runtime_apply_party_fall_damage(RqzV1Runtime *runtime, RqzV1FallRecord *fall, int map,
                                            int x, int y);
// 1 when filled; 0 for a champion outside the party, dead or at 0 health.
int rqz_v1_runtime_fill_defender_combat_snapshot(const RqzV1Runtime *runtime, int champion,
                                                 Tk1DefenderSnapshot *snapshot);

struct RqzV1FloorSensorReceipt {
    int32_t events_added;
    int32_t last_type;
};
// The event a sensor fires on its target square, typed by the square's
// kind (wall 6, corridor 5, pit 9, door 10, teleporter 8, false wall 7;
// stairs and unknown kinds add nothing). 1 when added, else 0.
int rqz_v1_runtime_trigger_floor_sensor_event(RqzV1Runtime *runtime, int map, int effect, int x,
                                              int y, int cell, int delay,
                                              RqzV1FloorSensorReceipt *receipt);
// The same event for a triggered sensor on `map`; 1 when queued, else 0
// (a stairs target or an unreadable square queues nothing).
int rqz_v1_runtime_trigger_remote_sensor_event_after(RqzV1Runtime *runtime, int map, int effect,
                                                     int x, int y, int cell, int delay);
// The same on the party's map, due now.
int rqz_v1_runtime_queue_remote_square_event(RqzV1Runtime *runtime, int effect, int x, int y,
                                             int cell);

// A sensor's four words unpacked.
struct RqzV1SensorWords {
    uint16_t link;
    int32_t kind, data;
    int32_t once_only, bit3, revert, audible;  // word 2 bits 2, 3, 5, 6
    int32_t effect;                            // word 2 bits 7-10
    int32_t local;                             // word 2 bit 11
    int32_t high;                              // word 2 bits 12-15
    int32_t cell, target_x, target_y;          // word 3 bits 4-5, 6-10, 11-15
    int32_t low12;                             // word 3 bits 0-11
};
void rqz_v1_runtime_decode_sensor_words(uint16_t word0, uint16_t word1, uint16_t word2,
                                        uint16_t word3, RqzV1SensorWords *out);

// Follow-ups the square events schedule: the door's next step one tick on,
// the generator's re-enabling after `delay` ticks. The slot, or -1.
int rqz_v1_runtime_schedule_door_animation_followup(RqzV1Runtime *runtime,
                                                    const RqzV1DispatchRecord *record, int effect);
int rqz_v1_runtime_schedule_enable_group_generator_record(RqzV1Runtime *runtime,
                                                          const RqzV1DispatchRecord *record,
                                                          int delay);
// False wall (kind 6, bit 4), teleporter (5, bit 8) or pit (2, bit 8) opened,
// closed or toggled by the record.
void rqz_v1_runtime_apply_square_state_timeline_record(RqzV1Runtime *runtime,
                                                       const RqzV1DispatchRecord *record,
                                                       int square_kind, int bit);

// A room's message: only a text that starts with a line break and holds no
// other is staged (without the break). 1 when staged; else the slot is
// cleared and 0.
int rqz_v1_runtime_stage_openroom_text_message(RqzV1Runtime *runtime, uint16_t thing,
                                               const char *message);

// Diagnostic probes of the timeline's head and of one tick.
struct RqzV1FirstEventProbe {
    int32_t found, expired, count, first_slot;
    uint32_t clock, first_time;
    int32_t first_type;
    const char *reason;
};
int rqz_v1_runtime_f0240_is_first_event_expired(const RqzV1Runtime *runtime,
                                                RqzV1FirstEventProbe *receipt);
struct RqzV1TickProbe {
    int32_t fired;
    uint32_t count_before, clock_before, count_after, clock_after;
    int32_t dispatched;
    const char *reason;
};
// 1 when a tick ran.
int rqz_v1_runtime_f0261_process_tick(RqzV1Runtime *runtime, RqzV1TickProbe *receipt);

// Small steps of the timeline's square and launcher events.
uint8_t *F0243_TIMELINE_ProcessEvent2_DoorDestruction(uint8_t *square);
// The runtime generator's step: bit 8 of the new state, or (state >> 8) &
// mask. 1, or 0 for a null argument.
int rqz_v1_f0247_launcher_next_random_bit_pc34_compat(uint32_t *state, int *bit);
int rqz_v1_f0247_launcher_next_random_masked_pc34_compat(uint32_t *state, uint32_t mask,
                                                         uint32_t *value);
// 1 while a staged message shows: active, not empty, staged fewer than 70
// ticks ago.
int rqz_v1_runtime_text_message_active_pc34(const RqzV1Runtime *runtime);
