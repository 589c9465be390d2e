// What the game-load candidate's operations share between their files: the
// square bounds, the creature record and AI row look-ups, the door flag word,
// the timers they build and the queue put back after a failed step
// (internal: nothing outside src/tk2/world includes this).
#pragma once
#include <cstdint>
#include <vector>

#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/sound/tk2_v1_sound_queue.h"

namespace tk2_candidate_internal {

constexpr uint16_t kEnd = 0xFFFE;

bool in_map(const Tk2Dungeon &d, int map, int x, int y);

// A creature's record (database 4, 16 bytes or more) in the image, or null.
uint8_t *creature_record(Tk2GameLoadCandidate *c, uint16_t link);
const Tk2AiDefinition *ai_row(const Tk2GameLoadCandidate *c, int type);

// The party as the listener of a sound made on `map` at `tick`: it hears
// on the sound owner's two audible maps, and a sound travels the squares
// apart, straight, from the party.
Tk2SoundListener party_listener(Tk2GameLoadCandidate *c, int map, uint32_t tick);

// The door record's flag word: in the image's order when the chain check
// reads it big-endian.
uint16_t door_flags(const Tk2GameLoadCandidate *c, const uint8_t *r);

// An actuate timer (type 4) for the square; the actor byte repeats the
// action (0 set, 1 clear, 2 toggle) as its code.
Tk2Timer actuate_timer(int map, uint32_t due, int action, int x, int y, int side);
// The action code an actuate timer's actor byte carries for `action` 0-2.
uint8_t action_code(int action);

// The think timer of the creature record on its square, due the tick after
// `tick`: type 33 for a creature without possessions, 34 with them.
Tk2Timer think_timer(const Tk2GameLoadCandidate *c, const uint8_t *creature, int map, int x, int y,
                     uint32_t tick);

// Sets the queue's clock to `tick`: the type of the first timer when it is
// due, else -1.
int due_head_type(Tk2GameLoadCandidate *c, uint32_t tick);

// The timer queue and current map as they were, put back when a step fails.
struct QueueSnapshot {
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    Tk2HeapTimerQueue queue{};
    int current_map = -1;

    explicit QueueSnapshot(const Tk2GameLoadCandidate *c);
    // The queue's arrays and state; the current map only when `with_map`.
    void restore(Tk2GameLoadCandidate *c, bool with_map = true) const;
};

}  // namespace tk2_candidate_internal
