// The live game's square timers: actuate timers on walls, floors, pits,
// doors, teleporters and trick walls, a door's step-by-step movement, a
// door's destruction, a door button's release and the weather step. Each is
// a handler of the tick's dispatch table: (runtime, timer, index word, run
// report) → 1 handled, 0 declined, -1 not now (the timer goes back and the
// tick's run ends).
//
// A handler that runs the actuators first keeps what they may write (the
// dungeon image, the timer queue, the random seed) and puts it back when
// they fail, so an actuation takes full effect or none.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"

// Door record flag word (bytes 2-3): bit 0 the map's door type 0 or 1, bit 5
// the door stops only creatures at least its size, bit 9 heading for state
// 0, bit 10 moving, bit 12 set by a step that did not arrive and by a
// bounce.
inline constexpr uint16_t TK2_DOOR_FLAG_TYPE = 0x0001, TK2_DOOR_FLAG_SIZED = 0x0020,
                          TK2_DOOR_FLAG_TO_OPEN = 0x0200, TK2_DOOR_FLAG_MOVING = 0x0400,
                          TK2_DOOR_FLAG_STEPPED = 0x1000;

// One game hour: a weather step that cannot run is tried again this much later.
inline constexpr uint32_t TK2_WEATHER_RETRY_TICKS = 1365;

int32_t tk2_runtime_actuate_wall_mecha_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                             Tk2TimerRunRecord *run);
int32_t tk2_runtime_actuate_floor_mecha_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                              Tk2TimerRunRecord *run);
int32_t tk2_runtime_actuate_pitfall_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                          Tk2TimerRunRecord *run);
// Whether a pit or teleporter may open under the square: 1 for a square of
// the map that is not the party's and holds nothing but doors, teleporters,
// texts and actuators (no creature, no item); 0 otherwise.
int tk2_runtime_advance_tiles_time_is_noop(const Tk2Runtime *rt, const Tk2Dungeon *dungeon, int map, int x, int y);
int32_t tk2_runtime_actuate_door_mecha_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                             Tk2TimerRunRecord *run);
int32_t tk2_runtime_teleporter_tile_timer_owner(void *context, const Tk2Timer *timer, uint16_t index_word,
                                                Tk2TimerRunRecord *run);
int32_t tk2_runtime_actuate_trickwall_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                            Tk2TimerRunRecord *run);
int32_t tk2_runtime_door_step_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                    Tk2TimerRunRecord *run);
// Writes a door's state into bits 0-2 of the square's raw tile, the rest
// of the tile kept; the door timers and the square's triggers set a door
// this way. 1 when written; 0 without a runtime holding a dungeon, for a
// square outside its map or a tile that cannot be written.
int tk2_runtime_set_target_door_state(void *runtime, int map, int x, int y, int state);
int32_t tk2_runtime_destroy_door_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                       Tk2TimerRunRecord *run);
int32_t tk2_runtime_release_door_button_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                              Tk2TimerRunRecord *run);
int32_t tk2_runtime_update_weather_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *run);

// Puts the handlers above, and those of tk2_v1_runtime_party_timers.h, into
// their slots of the tick's table.
void tk2_runtime_install_mechanism_handlers(Tk2TimerDispatchTable *table);

const char *tk2_runtime_mechanisms_source_evidence(void);
