// Giving a title C creature its AI slot and think timer, and taking them
// away again. Creatures are found on the square of the map the call names:
// the dungeon holds every map at once.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

// The first creature record (database 4) on the square; -1 for none or a
// square outside the map.
int tk2_v1_get_creature_at(const Tk2Dungeon *dungeon, int map, int x, int y);
// Queues a think for the square's creature, due at tick + 1: type 33 when its
// record bytes 8-9 are 0xFFFF, else 34. 1 with the ticket; 0 for no creature
// or a full queue.
int tk2_v1_creature_schedule_at(const Tk2Dungeon *dungeon, Tk2TimerQueue *timers, int map,
                                uint32_t tick, int x, int y, uint32_t *out_ticket);
// Gives the creature (link) a free slot and queues its first think: 1, also
// when no timer could be queued; 0 when it has a slot, none is free or an
// argument is out of range.
int tk2_v1_caii_alloc_to_creature(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                  int map, uint32_t tick, uint16_t link, int x, int y);
// Cancels the creature's pending think; 1 only when a timer was removed.
int tk2_v1_caii_delete_timer(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                             uint16_t link);
// Releases a taken slot: its timer cancelled, the record's slot byte 255.
int tk2_v1_caii_free_slot(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                          int index);

// What striking a creature did.
struct Tk2AttackCreatureResult {
    int32_t refused;  // no creature, no slot, flags or class unknown, bad square
    int32_t forced, roused, reacted, rescheduled;
    int32_t turn_command;  // -1 none
    uint16_t damage_total;
    uint32_t ticket;
};
// A creature struck for `damage` (ATTACK_CREATURE): its damage since it last
// thought grows, it may be roused, turn towards the attacker and react; 1
// when it was rescheduled to think at tick + 1. The creature is the given
// link, or with link -1 the one on the call's map at the creature square.
// `flags`: bits 0-4 a creature flag bit, 13 may always reschedule, 14 force
// a reaction by a draw, 15 clear the bit and never rouse. `chance` in percent.
int tk2_v1_caii_attack_creature(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                uint32_t *seed, int map, uint32_t tick, int link, int x, int y,
                                int attacker_x, int attacker_y, uint16_t flags, int chance,
                                int damage, Tk2AttackCreatureResult *result);
// A host's own answers and timer operations for a strike (a world being
// prepared supplies them); every entry is optional. The type queries fall
// back to the installed callbacks; the timer operations are used only when
// all three are given, else the timer queue.
struct Tk2AttackCreatureHost {
    void *context;
    Tk2AiFlagsFn flags;
    Tk2AiBaseHpFn base_hp;
    Tk2GdatWord1Fn creature_class;
    int (*flags_ctx)(void *context, int type, uint16_t *out);
    int (*base_hp_ctx)(void *context, int type, int16_t *out);
    int (*class_ctx)(void *context, int type, uint16_t *out);
    int (*alloc)(void *context, uint16_t link, int map, int x, int y, uint32_t tick);
    int (*cancel)(void *context, uint16_t link);
    int (*schedule)(void *context, int map, int x, int y, uint32_t tick, uint32_t *ticket);
};
int tk2_v1_caii_attack_creature_context(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots,
                                        Tk2TimerQueue *timers, uint32_t *seed, int map,
                                        uint32_t tick, int link, int x, int y, int attacker_x,
                                        int attacker_y, uint16_t flags, int chance, int damage,
                                        const Tk2AttackCreatureHost *host,
                                        Tk2AttackCreatureResult *result);
// The square's creature (which must have a slot) thinks again at tick + 1:
// its pending think is cancelled and the new ticket stored. 1, or 0.
int tk2_v1_caii_schedule_creature_at(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots,
                                     Tk2TimerQueue *timers, int map, uint32_t tick, int x, int y);

// First half of removing a creature: the creature on the square of `map`
// has its slot's command set to 0 when its type is known and not static.
// 1 when a creature stands there; `invoke_message` (optional) tells whether
// its class asks for the removal message.
int tk2_v1_caii_delete_creature_record_head(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, int map,
                                            int x, int y, int *invoke_message);
// Second half: the record leaves the square's chain of `map` and is freed
// (its link word 0xFFFF). 0 when the link is not on the square.
int tk2_v1_caii_delete_creature_record_tail(Tk2Dungeon *dungeon, uint16_t link, int map, int x,
                                            int y);
// 1 static, 0 not static or not a creature record, -1 when the type's flags
// are unknown.
int tk2_v1_caii_attack_guard_allows_alloc(const Tk2Dungeon *dungeon, uint16_t link);
// The creature's pending command becomes `command` (link -1: the creature on
// the square of `map`). With `rearm` it also acts on it: a command that runs
// to its end is marked with command_bits 1, any other is rescheduled to
// think at tick + 1. 0 without a slot, while the creature is being removed
// (command 19), or for a current command above 85 when rearming.
int tk2_v1_caii_ai_13e4_0360(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                             int map, uint32_t tick, int link, int x, int y, int command,
                             int rearm);
// A floor mechanism animates the square's creature on `map`: a static one
// without a slot is given one. 1 when its type's flags were known.
int tk2_v1_caii_animate_activation(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                   int map, uint32_t tick, int x, int y);
// The creature record moved onto (map, x, y): without a slot a non-static
// creature is given one (a static one stays without and answers 0); with a
// pending think, the timer moves to the new square and map. 1 otherwise.
int tk2_v1_caii_moverec_activation(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                   int map, uint32_t tick, uint16_t link, int x, int y);
