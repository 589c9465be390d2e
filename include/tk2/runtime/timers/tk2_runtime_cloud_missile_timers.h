// The live game's cloud timer (type 25): each time it falls due, the cloud
// record it names (database 15, payload word) hurts the party and the
// creature on its square, then weakens and comes back a tick later, changes
// stage, or leaves the square. Poison clouds (type 7) lose 3 strength a
// step while they have at least 6, smoke (40) loses 40 while it has at
// least 56; stage 100 turns into 101 with its noise, and 101 goes. Fire,
// lightning and poison on a door square may also break the closed door.
//
// The handler always answers 1 (handled) so the tick's run goes on; a run
// report, when given, counts it as declined when it ended without acting.
// Everything it writes (record pools, dungeon image, timer queue, random
// seed, party, creature slots) is put back when a step fails, so a cloud
// step takes full effect or none.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"

int32_t tk2_runtime_process_cloud_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                        Tk2TimerRunRecord *run);

// The live game's missile timers (29 the launch, 30 every later step): the
// square word names the missile record (database 14: bytes 2-3 the object
// it carries, 4 its energy, 5 its second energy, 6-7 the index word of its
// timer); the payload word packs x (bits 0-4), y (5-9), the direction
// (10-11) and the energy a step costs (12-15). A timer whose index word is
// not the record's belongs to a missile that has gone and is ignored.
//
// A creature on the missile's square (for a launch, also on the square
// ahead) takes the impact and the missile goes; without one the missile
// pays its step and flies a square on (through a teleporter, or into an
// open square), or stays where it is when the square ahead takes nothing;
// once its energy is spent it goes. A carried object lands on the square
// where the missile goes. Without creature slots an impact waits a tick.
// Answers 1 like the cloud timer, with the same all-or-nothing rule;
// g_tk2_last_missile_impact and g_tk2_missile_impact_sequence tell what the
// last impact did.
int32_t tk2_runtime_step_missile_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                       Tk2TimerRunRecord *run);

// The live game's record-move timers (60 a plain move, 61 one the party
// hears): payload word 0 names the record, 0xFFFF the party, the timer's
// square is where it goes. The party moves only on its own map onto a floor
// without a creature; a creature (one with an AI slot) found on another map
// comes over when both squares are floors or pits and the target holds no
// creature; on the timer's map it moves from the square its walk set out
// from, or wherever it is found, and its AI slot follows it. A creature's
// move is logged (tk2_v1_runtime_party_panel.h). 1 moved; 0 failed with
// the world as before and the failure code in the runtime's record moves.
// A run report counts a failure as declined.
int32_t tk2_runtime_process_moverec_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                          Tk2TimerRunRecord *run);
// Moves the record from its square on one map to the end of a square's
// chain on another, in the record database and the dungeon image alike:
// both squares' chains must mirror each other whole, the first hold the
// record and the second not. 1 moved; 0 otherwise, with a partial move
// possible only when a copy was found broken half-way (the caller keeps
// what it saved).
int tk2_runtime_moverec_move_between_maps(Tk2Runtime *rt, Tk2Dungeon *dungeon, int from_map, int from_x,
                                          int from_y, int to_map, int to_x, int to_y, uint16_t link);

// The live game's party displacement (type 93): the party steps to the
// square of the square word (x bits 0-4, y bits 5-9) of its own map and
// faces bits 10-11, each champion's two direction bytes turning with it.
// Refused (0, nothing changed) off the party's map, outside it, onto a
// square that is neither floor nor pit or that a creature holds; 1 moved.
// A run report counts a refusal as declined.
int32_t tk2_runtime_move_record_rotate_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                             Tk2TimerRunRecord *run);

// The live game's new-creature timer (type 94): the creature type in the
// payload's low byte appears on the timer's square of the party's map,
// mostly facing the party, with 7/8 to 1 of seven times its base hit
// points, gets its AI slot and runs its AI start. Refused (0, nothing
// changed) without graphics data or a bound sound queue, off the party's
// map, outside the map, on the party's square or a creature's, for a type
// without hit points, or when the creature cannot be written or started;
// 1 when created. A run report counts a refusal as declined.
int32_t tk2_runtime_alloc_new_creature_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                             Tk2TimerRunRecord *run);

// The cloud routines' callbacks on the live runtime (the context): a
// record of the record database (null while it is not built), draws from
// the runtime's generator (rand16: 0 for n below 1; randbit bit 8 and
// randdir bits 8-9 of the new seed), signed 16-bit bounds, a creature
// type's AI definition, and a wound: a champion still living takes
// `amount` more pending damage (at most 0x7FFF, the HUD's flag 0x0800 set)
// and the amount is answered; 0 for anyone else.
uint8_t *tk2_runtime_cloud_get_record(void *runtime, uint16_t link);
int tk2_runtime_cloud_rand16(void *runtime, int n);
int tk2_runtime_cloud_randbit(void *runtime);
int tk2_runtime_cloud_randdir(void *runtime);
int tk2_runtime_cloud_min16(int a, int b);
int tk2_runtime_cloud_max16(int a, int b);
int tk2_runtime_cloud_max16_ctx(void *context, int a, int b);
const uint8_t *tk2_runtime_cloud_ai_spec_from_type_const(void *context, int creature_type);
struct Tk2AiDefinition;
const Tk2AiDefinition *tk2_runtime_cloud_ai_spec_from_type(void *context, int creature_type);
int tk2_runtime_cloud_ai_spec_flags(void *context, const Tk2AiDefinition *row);  // 0 without a row
// The poison a creature of the type takes from `poison` after its
// resistance (a draw from the runtime's generator); 0 when immune or
// unknown.
int tk2_runtime_cloud_poison_resistance(void *runtime, int creature_type, int poison);
int tk2_runtime_cloud_wound_party(void *runtime, int champion, int amount, int a, int b);

// The noise of an item shot from a wall at (map, x, y), keyed by the
// item's class bytes, kind 134 and the common sound 254: 1 when it was
// queued (with its timer when it asks for one); 0 with the sound and timer
// queues as they were when sound is off, the item has no class or the
// queue refuses it. The last argument is not used.
int tk2_runtime_queue_shooter_noise(void *runtime, uint16_t item, int map, int x, int y, int extra);

// A wall shooter firing in the live game (the actuators' shooter callback):
// types 7, 8, 10 and 14 shoot one missile, 9 and 15 two, onto the square
// in front of the wall side, each with its type-30 timer a tick later
// (energy bits 4-11 and step bits 12-15 of the actuator's fourth word). 8,
// 9 and 10 shoot the spell data - 128, 14 and 15 the first one or two
// objects lying on the shooter's square in the side's cell or the next,
// the others a new item of the data's item kind. A missile that finds no
// free record is dropped in front as the object itself. The runtime's
// record database is saved into the host before the first change, for the
// caller to put back when the square's actuation fails; the host's set may
// come in holding blocks of an earlier save, which the save reuses.
struct Tk2ShooterHost {
    Tk2Runtime *runtime;
    Tk2RecordPoolSet saved_pools;
    int32_t pools_saved;
    int32_t missiles;  // fired
};
int tk2_runtime_activate_shooter_live(void *host, const Tk2ActuatorWords *shooter, int map, int x, int y, int side,
                                      uint32_t tick);
