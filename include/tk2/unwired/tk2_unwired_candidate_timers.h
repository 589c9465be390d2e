// Title C's second set of timer processors for the game-load candidate: each
// processor takes the candidate's earliest due timer when it is of its own
// type and either applies the whole effect or leaves the candidate as it
// was. This header holds what every processor shares: the timer-type table,
// the timer field accessors the original reads, the check word, and the
// frame every processor runs in (save, set the clock, test the head, check,
// switch map, take the timer, apply, then keep or put everything back).
// It also holds the three processors of this module: the weather step, the
// record-flag timer and the guarded map switch.
//
// No live path calls any of this yet; the runtime's forwarders are the only
// entry points outside the unwired folder.
#pragma once
#include <cstdint>
#include <vector>

#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/rules/tk2_v1_timer.h"
#include "tk2/rules/tk2_v1_weather.h"

// Which processor a timer type goes to.
enum Tk2CandidateTimerProcessor : uint8_t {
    TK2_CANDIDATE_TIMER_NONE = 0,
    TK2_CANDIDATE_TIMER_DOOR_STEP,          // 1
    TK2_CANDIDATE_TIMER_DESTROY_DOOR,       // 2
    TK2_CANDIDATE_TIMER_ACTUATE,            // 4
    TK2_CANDIDATE_TIMER_CHAMPION_RESET,     // 12
    TK2_CANDIDATE_TIMER_RESURRECTION,       // 13
    TK2_CANDIDATE_TIMER_ITEM_BONUS,         // 14
    TK2_CANDIDATE_TIMER_SOUND,              // 21
    TK2_CANDIDATE_TIMER_CLOUD,              // 25
    TK2_CANDIDATE_TIMER_MISSILE,            // 30
    TK2_CANDIDATE_TIMER_THINK,              // 33, 34
    TK2_CANDIDATE_TIMER_MOVE_RECORD,        // 60, 61
    TK2_CANDIDATE_TIMER_LIGHT,              // 70
    TK2_CANDIDATE_TIMER_ENCHANT_COUNTDOWN,  // 71
    TK2_CANDIDATE_TIMER_ENCHANT_POWER,      // 72
    TK2_CANDIDATE_TIMER_POISON,             // 75
    TK2_CANDIDATE_TIMER_WEATHER,            // 84
    TK2_CANDIDATE_TIMER_ORNAMENT_ANIMATOR,  // 85
    TK2_CANDIDATE_TIMER_TICK_GENERATOR,     // 86
    TK2_CANDIDATE_TIMER_RECORD_FLAG,        // 88, 89, 91, 92
    TK2_CANDIDATE_TIMER_ORNAMENT_NOISE,     // 90
    TK2_CANDIDATE_TIMER_NEW_CREATURE,       // 94
};

// The processor of a timer type; NONE for every type the candidate does not
// run (among them 29 and 93, which only the runtime handles).
Tk2CandidateTimerProcessor tk2_candidate_timer_processor(int type);

#define TK2_CANDIDATE_RESURRECTION_TIMER_TYPE 13
#define TK2_CANDIDATE_CLOUD_TIMER_TYPE 25
#define TK2_CANDIDATE_MISSILE_TIMER_TYPE 30
#define TK2_CANDIDATE_WEATHER_TIMER_TYPE 84
#define TK2_CANDIDATE_NEW_CREATURE_TIMER_TYPE 94
// The resurrection cloud's sound (category 13, item 100) has the key byte
// -127, which the sound tables hold as the byte 0x81.
#define TK2_CANDIDATE_CLOUD_SOUND_KEY 0x81

// The 24-bit due tick is tk2_timer_tick (tk2_v1_timer.h). A timer queued
// again one tick after its due tick gets 1 added to its whole first word;
// as in the original, a due tick of 0xFFFFFF carries into the map byte.
inline Tk2Timer tk2_candidate_timer_one_tick_later(Tk2Timer t) {
    t.due_map += 1u;
    return t;
}
// Bytes 6 and 7 as unsigned square coordinates, byte 8 alone, and the high
// byte of the word at 8.
inline int tk2_candidate_timer_byte6(const Tk2Timer &t) { return t.word_a & 0xFF; }
inline int tk2_candidate_timer_byte7(const Tk2Timer &t) { return t.word_a >> 8; }
inline int tk2_candidate_timer_byte8(const Tk2Timer &t) { return t.word_b & 0xFF; }
inline int tk2_candidate_timer_byte9(const Tk2Timer &t) { return t.word_b >> 8; }

// A processor's check word on success: the candidate's two identity words
// and the processor's event value, folded with the digest step.
uint32_t tk2_candidate_timer_check(const Tk2GameLoadCandidate *candidate, uint32_t event);

// What a frame saves besides the queue and the current map.
enum : uint32_t {
    TK2_FRAME_SAVE_PARTY = 1u << 0,  // the party block
    TK2_FRAME_SAVE_POOL = 1u << 1,   // a deep copy of the record pool
    TK2_FRAME_SAVE_IMAGE = 1u << 2,  // the dungeon image (and its grown block)
    TK2_FRAME_SAVE_CAII = 1u << 3,   // the creature slot array and its count
    TK2_FRAME_SAVE_SOUND = 1u << 4,  // a deep copy of the sound owner
    TK2_FRAME_SAVE_SEED = 1u << 5,   // the random seed
};

// How a frame's start went. Only READY goes on to take the timer.
enum Tk2CandidateFrameStart : int32_t {
    TK2_FRAME_READY = 0,
    TK2_FRAME_INVALID,             // no valid candidate: nothing touched
    TK2_FRAME_NO_QUEUE,            // no arrays, capacity 0 or nothing queued
    TK2_FRAME_COPY_FAILED,         // a saved copy could not be made
    TK2_FRAME_NOT_DUE,             // the head is not due yet
    TK2_FRAME_HEAD_OUT_OF_RANGE,   // the head's entry index is outside the table
    TK2_FRAME_OTHER_TYPE,          // the head is another processor's
};

// One processor call's saved state. Begin it, and end it with exactly one
// of keep or put_back; the destructor frees whatever is still held (and
// puts nothing back).
struct Tk2CandidateTimerFrame {
    Tk2GameLoadCandidate *candidate = nullptr;
    uint32_t saved = 0;  // TK2_FRAME_SAVE_* taken so far
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    Tk2HeapTimerQueue queue{};
    int32_t current_map = -1;
    // The last map change's record: switching back on a refusal writes a
    // new one, which must not outlive the refusal.
    Tk2ChangeMapResult map_context{};
    Tk2CandidateParty party{};
    Tk2RecordPoolSet pool{};
    std::vector<uint8_t> image, grown;
    std::vector<Tk2CaiiSlot> slots;
    int32_t slots_in_use = 0;
    Tk2GameLoadSoundOwner sound{};
    uint32_t seed = 0;
    // The head timer, its entry index, and whether it was taken.
    Tk2Timer head{};
    int16_t head_index = -1;
    int32_t taken = 0;

    Tk2CandidateTimerFrame() = default;
    ~Tk2CandidateTimerFrame();
    Tk2CandidateTimerFrame(const Tk2CandidateTimerFrame &) = delete;
    Tk2CandidateTimerFrame &operator=(const Tk2CandidateTimerFrame &) = delete;
};

// Steps up to the head test: without a valid candidate INVALID; without a
// queue NO_QUEUE (nothing saved); then saves the queue, the current map and
// what `saves` asks, sets the queue's clock to `tick` and tests the head
// against `accepts`. Anything but READY has already put back what it saved.
Tk2CandidateFrameStart tk2_candidate_timer_frame_begin(Tk2CandidateTimerFrame *frame,
                                                       Tk2GameLoadCandidate *candidate,
                                                       uint32_t tick, uint32_t saves,
                                                       bool (*accepts)(int type));
// Saves more once the processor knows it will change it (1, or 0 when a
// copy cannot be made). Already saved items are kept as first saved.
int tk2_candidate_timer_frame_save(Tk2CandidateTimerFrame *frame, uint32_t saves);
// Makes `map` current unless it already is; 1, or 0 for a bad map or a
// failed switch. `switched` (optional) tells whether the map changed.
int tk2_candidate_timer_frame_switch_map(Tk2CandidateTimerFrame *frame, int map,
                                         int32_t *switched = nullptr);
// Removes the head timer from the queue into `frame->head`; 1, or 0 when
// the queue gave nothing.
int tk2_candidate_timer_frame_take(Tk2CandidateTimerFrame *frame);
// Success: keeps every change and frees the copies.
void tk2_candidate_timer_frame_keep(Tk2CandidateTimerFrame *frame);
// Failure: puts the queue and every saved item back, and the saved current
// map (switching only when it differs), then frees the copies.
void tk2_candidate_timer_frame_put_back(Tk2CandidateTimerFrame *frame);

// The record-flag timer (types 88, 89, 91, 92).
struct Tk2CandidateRecordFlagResult {
    int32_t processed, consumed;
    int32_t invalid_candidate, nothing_due, other_type, map_failed, record_missing;
    int32_t kept, on_party_map, map_switched;
    int32_t map;
    uint16_t record_link;
    uint8_t type;
    uint8_t byte_index;  // 3, 4 or 2
    uint8_t old_byte, new_byte;
    uint16_t zero;
    uint32_t tick;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateRecordFlagResult *result);

// Makes `map` current through the candidate's own (unforced) map switch
// when the candidate carries its tag and valid word; 0 otherwise.
int tk2_v1_game_load_runtime_session_candidate_change_current_map_to(
    Tk2GameLoadCandidate *candidate, int map);

struct Tk2CandidateDueTimerResult;
// The weather timer (84): one weather step with the candidate's pattern,
// seed and queue, which queues the next weather timer. Writes processed,
// changed and the step's two reports into `result`; any failure copies the
// whole candidate record back.
void tk2_v1_game_load_candidate_proceed_weather(Tk2GameLoadCandidate *candidate, uint32_t tick,
                                                Tk2CandidateDueTimerResult *result);
