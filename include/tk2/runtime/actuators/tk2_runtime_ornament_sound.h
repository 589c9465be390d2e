// Animated ornaments of title C's live game: how long an ornament's
// animation runs, and the sound and the noise timer (type 90) an actuator
// starts when it sets its ornament going. The actuator routines reach
// these through their animation-length and activation-sound callbacks.
//
// The ornament is named by bits 12-15 of the actuator's flags word (its
// ordinal in the map's wall or floor ornament list, 1 the first); the
// actuator's words are read in the dungeon's byte order, as every other
// reader of actuators takes them.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

// The animation length of the actuator's ornament on the current map (wall
// list with `wall` set, else the floor list): the graphics data's length,
// 1 when the graphics data has none or the ornament is not animated (or the
// actuator names none); 0 without a runtime, dungeon or graphics data.
int tk2_runtime_get_ornate_anim_len(const Tk2Runtime *rt, const uint8_t *record, int wall);

// Where the activation sound goes: null queue means sound is off.
struct Tk2OrnamentSoundOutput {
    Tk2SoundQueue *queue;
    const Tk2SoundListener *listener;
};

// The actuator `link` (its record in the dungeon image) on (map, x, y) set
// its ornament going at `tick`. Type 50, audible: the ornament's sound now.
// Type 44, audible and not yet started: a type-90 noise timer at the next
// end of the animation (the phase from the graphics data's entry 136 and
// the actuator's counter), the started bit (bit 15 of the type word) set in
// both copies of the record, and, when the animation is at its start, the
// sound now as well. 0 when done or nothing applied; -1 when the timer
// could not be queued (nothing changed).
int tk2_runtime_queue_ornate_activation_sound(Tk2Runtime *rt, uint16_t link, const uint8_t *record, int map, int x,
                                              int y, uint32_t tick, int wall, const Tk2OrnamentSoundOutput *sound);

// What an actuate timer handler hands the actuator walk for ornaments: the
// runtime, the side it walks (wall 1, floor 0) and where sounds go. A noise
// timer that could not be queued sets `failed`, on which the handler puts
// the world back as for any failed walk.
struct Tk2OrnamentCallbacks {
    Tk2Runtime *rt;
    int32_t wall;
    Tk2OrnamentSoundOutput sound;
    int32_t failed;
};
// Fills the walk context's animation-length and activation-sound callbacks
// with the two above over `binding`, which must outlive the walk.
void tk2_runtime_bind_ornament_callbacks(Tk2ActuationContext *context, Tk2OrnamentCallbacks *binding);

// The noise timer (type 90) of an animated ornament, the context being the
// runtime: word A is the square (x, y << 8), word B the actuator. It needs
// a ready party on the timer's map, the record pools and a bound sound
// queue. While the actuator's flags word has bit 0 set, the ornament's
// noise is heard on the square and the timer comes back after one more run
// of the animation; otherwise the type word's high byte (the started bit
// and the counter's top) is cleared and the noise ends. 1 when done; 0
// with the timers and sounds as they were for an actuator, square or
// ornament that is not there, or a queue that refuses.
int32_t tk2_runtime_ornate_noise_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                       Tk2TimerRunRecord *run);
