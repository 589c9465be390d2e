// Title C's creature command loop: when a creature's think timer falls due
// (type 34 starts a command, type 33 continues its animation) the loop
// chooses or continues its command, walks the frames of the command's
// animation, hands every command frame to the host's executor and queues
// the next think at the tick the animation asks for. The commands are the
// host's; the loop knows only their numbers, timing flags and frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

inline constexpr int TK2_CCM_GROUPS = 22;

// The command's group (0-21); numbers above 85 are group 0.
int tk2_v1_ccm_dispatch_source_group(int command);
// The group's name; "?" above 21.
const char *tk2_v1_ccm_dispatch_group_name(int group);
// Per command: bit 4 runs the command to its end, bits 0-1 stamp the tick.
extern const uint8_t s_timing_table[86];
// The entry and *valid 1 for commands 0-85, else 0 and *valid 0.
int tk2_v1_ccm_dispatch_timing_flags(int command, int *valid);
// 1 when the command's entry has bit 0 or 1 set (8, 10, 14, 15, 38-40).
int tk2_v1_ccm_dispatch_writes_gametick(int command);

// The goal callback sets the slot's command (nonzero when it did); the
// validate callback answers 0 to cancel it; the executor runs one command
// frame and answers command bits, 0, or TK2_CCM_TOOK_TIMER when the
// command moved the creature together with its timer.
inline constexpr uint32_t TK2_CCM_TOOK_TIMER = 0x80000000u;
typedef int (*Tk2CcmGoalFn)(void *context, Tk2CaiiSlot *slot, int creature_type, uint32_t tick);
typedef int (*Tk2CcmValidateFn)(void *context, Tk2CaiiSlot *slot, int creature_type);
typedef uint32_t (*Tk2CcmExecutorFn)(void *context, int command, int creature_type,
                                     Tk2CaiiSlot *slot, uint16_t sequence, uint16_t frame,
                                     uint32_t tick);

struct Tk2CcmLoopInput {
    Tk2Dungeon *dungeon;  // the world's records
    Tk2CaiiSlots *slots;
    Tk2TimerQueue *timers;
    const Tk2GdatLoader *loader;
    uint32_t *seed;  // the creature generator
    uint16_t link;
    Tk2Timer *timer;  // the due timer; the template of the next one
    uint16_t index_word;
    uint16_t *anim_words;  // [0] sequence, [1] frame; updated in place
    const uint8_t **cursor;  // the current 4-byte frame entry
    int32_t *class_cache;    // -1 until read
    int32_t handled;
    int32_t timer_map;
    int32_t postpone;
    int32_t map_a, map_b, sleeping;
    uint32_t tick;
    Tk2CcmGoalFn goal;
    void *goal_context;
    Tk2CcmValidateFn validate;
    void *validate_context;
    Tk2CcmExecutorFn executor;
    void *executor_context;
};

struct Tk2CcmLoopResult {
    int32_t success;
    // What refused, one flag each.
    int32_t bad_arguments, no_creature, no_slot, no_ai_row, no_goal, goal_refused,
        no_validate, invalid_command, class_missing, no_frame, no_seed, no_executor,
        advance_failed, delay_failed, requeue_failed;
    // What happened.
    int32_t postponed, waited, cancelled, started, continued, removing;
    int32_t command_before, command_after, group;
    uint32_t executor_answer;
    int32_t command_frames, advances, frame_result;
    int32_t rolls, roll_passed;
    int32_t removal_sound;  // 0 none
    int32_t handled;
    uint32_t due_tick, ticket;
    const char *provenance;
};

// 1 when the creature's next think was queued or handed to the command.
int tk2_v1_ccm_message_loop(const Tk2CcmLoopInput *in, Tk2CcmLoopResult *result);

// Queues the creature's next think: type 33 when the frame result is 1,
// else 34, copying the timer's actor, square and payload, due at `due_map`
// (tick bits 0-23, map 24-31). Nothing is queued when handled. The slot's
// pending think is cancelled first and the new ticket stored; 0 for no
// creature, no slot or a full queue.
int tk2_v1_caii_ccm_end_requeue(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                uint16_t link, const Tk2Timer *timer, uint16_t index_word,
                                int frame_result, int handled, uint32_t due_map,
                                Tk2CcmLoopResult *result);
// Queues the timer unchanged in place of the slot's pending think.
int tk2_v1_ccm_requeue_tail(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                            uint16_t link, const Tk2Timer *timer, uint16_t index_word,
                            Tk2CaiiSlot *slot, Tk2CcmLoopResult *result);
// One frame advance: 2 the sequence ended, 1 the new frame goes on, 0 not,
// -1 past the frame table (also one shorter than an entry).
int tk2_v1_ccm_50cb(const Tk2GdatLoader *loader, int creature_type, uint16_t sequence,
                    uint16_t *frame_word, const uint8_t **cursor, Tk2CcmLoopResult *result);

struct Tk2CcmDispatchReceipt {
    int32_t success, removing, new_command, postponed, handled;
    int32_t notified, notify_answer;
    Tk2CcmLoopResult loop;
};
typedef int (*Tk2CcmNotifyFn)(void *context, int record_index, int value);
void tk2_v1_ccm_dispatch_receipt_init(Tk2CcmDispatchReceipt *receipt);
// Runs the loop; on success tells `notify` (record index, 1).
int tk2_v1_creature_ccm_dispatch(const Tk2CcmLoopInput *in, Tk2CcmNotifyFn notify,
                                 void *notify_context, Tk2CcmDispatchReceipt *receipt);
const char *tk2_v1_ccm_dispatch_source_evidence(void);
