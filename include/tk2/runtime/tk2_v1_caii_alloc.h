// Giving a title C creature its AI slot and think timer, and taking them
// away again. Creatures are found on the square of the map the call names:
// the dungeon holds every map at once.
#pragma once
#include <cstdint>

#include "tk2_v1_caii.h"
#include "tk2_v1_dungeon.h"
#include "tk2_v1_source_timer.h"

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
// The square's creature (which must have a slot) thinks again at tick + 1:
// its pending think is cancelled and the new ticket stored. 1, or 0.
int tk2_v1_caii_schedule_creature_at(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots,
                                     Tk2TimerQueue *timers, int map, uint32_t tick, int x, int y);
