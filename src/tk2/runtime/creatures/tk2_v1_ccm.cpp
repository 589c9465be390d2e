/*
 * Runs one timer event of a creature: starts or continues its command, walks the animation frames,
 * hands command frames to an executor and queues the next timer. The dispatch function wraps the
 * message loop, which finds the slot through the creature's record and then works on that slot,
 * the caller's animation words and the frame cursor. Timer type 34 starts a command and type 33
 * continues the running one; the last animation answer decides which comes next. Goals, target
 * checks and command effects are callbacks. A failure sets a flag in the result and does not undo
 * what was already written to the slot.
 */
#include "tk2/runtime/creatures/tk2_v1_ccm.h"

#include "shared/core/gk_bytes.h"

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

constexpr int kCreatureDb = 4;
constexpr int kCommands = 86;
// Lies outside the 86 command numbers, so a slot still holding it fails the validity check.
constexpr uint8_t kNoCommand = 255;

// Indexed by the group numbers of kRanges below, so the order must match them: command 25 is in
// group 14, which reads PUTS_DOWN_ITEM.
const char *const kGroupNames[TK2_CCM_GROUPS] = {
    "NONE",          "WALK_NOW",         "CCM03",
    "JUMPS",         "CCM06",            "ATTACKS_PARTY",
    "STEAL_FROM_CHAMPION", "CCM0B",      "CCM0C",
    "SHOOT_ITEM",    "KILL_ON_TIMER_POSITION", "ROTATES_TARGET_CREATURE",
    "PLACE_MERCHANDISE", "TAKE_MERCHANDISE", "PUTS_DOWN_ITEM",
    "TAKES_ITEM",    "CAST_SPELL",       "ACTIVATES_WALL",
    "USES_LADDER_HOLE", "TRANSFORM",     "EXPLODE_OR_SUMMON",
    "TK2_1B7D5",
};

constexpr const char *kProvenance =
    "Title C creature command loop: postpone gate, new command (type 34) or\n"
    "continuation (type 33), the frame loop with its executor calls and one\n"
    "diagnostic roll, then the next think from the animation's delay.\n";

// Null unless the link leads to a creature record of at least 16 bytes, because the loop reads up
// to byte 15 unchecked.
uint8_t *creature_record(Tk2Dungeon *d, uint16_t link) {
    int db = -1, size = 0;
    uint8_t *r = d ? tk2_v1_dungeon_get_thing_record(d, link, &db, nullptr, &size) : nullptr;
    return r && db == kCreatureDb && size >= 16 ? r : nullptr;
}

// Byte 5 of the record is the slot index, with 255 for a creature that has none.
Tk2CaiiSlot *slot_of(Tk2CaiiSlots *slots, const uint8_t *record) {
    if (!record || record[5] == 255 || !slots || !slots->valid || record[5] >= slots->capacity)
        return nullptr;
    return tk2_v1_caii_slot(slots, record[5]);
}

// A result of 0 or more can index tk2_v1_table1d607e directly; a missing or too large class gives
// -1.
int creature_class(int type) {
    uint16_t cls = 0;
    if (!tk2_v1_creature_gdat_word1(type, &cls) || cls >= TK2_CREATURE_CLASSES) return -1;
    return cls;
}

int fail(Tk2CcmLoopResult &r, int32_t Tk2CcmLoopResult::*flag) {
    r.*flag = 1;
    r.success = 0;
    return 0;
}

}  // namespace

// One entry per command number. The gametick test looks at the two low bits: 17 and 18 have one of
// them set, 8, 16 and 20 have neither, which picks out commands 8, 10, 14, 15 and 38 to 40.
const uint8_t s_timing_table[86] = {
    8,  20, 20, 20, 20, 20, 16, 16, 17, 20, 17, 8,  8,  8,  18, 18, 8,  16, 8,  16, 16, 16,
    16, 8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  17, 18, 18, 8,  8,  8,
    8,  8,  8,  8,  8,  8,  16, 16, 16, 20, 20, 20, 20, 20, 20, 16, 16, 8,  8,  8,  8,  8,
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  16,
};

// The ranges do not overlap, so their order does not matter. Gaps such as 16 to 18, the waits 50
// to 52 and numbers past the table give group 0, so this does not tell whether a command is valid.
int tk2_v1_ccm_dispatch_source_group(int command) {
    static const struct {
        uint8_t first, last, group;
    } kRanges[] = {
        {1, 2, 1},   {9, 9, 1},   {3, 4, 2},   {5, 5, 3},   {6, 7, 4},   {8, 8, 5},
        {38, 38, 5}, {10, 10, 6}, {11, 11, 7}, {12, 13, 8}, {14, 15, 9}, {19, 19, 10},
        {21, 22, 11}, {23, 23, 12}, {24, 24, 13}, {25, 25, 14}, {41, 42, 14}, {45, 46, 14},
        {26, 26, 15}, {43, 44, 15}, {39, 40, 16}, {47, 49, 17}, {53, 58, 18}, {59, 60, 19},
        {61, 64, 20}, {85, 85, 21},
    };
    for (const auto &r : kRanges)
        if (command >= r.first && command <= r.last) return r.group;
    return 0;
}

const char *tk2_v1_ccm_dispatch_group_name(int group) {
    return group >= 0 && group < TK2_CCM_GROUPS ? kGroupNames[group] : "?";
}

int tk2_v1_ccm_dispatch_timing_flags(int command, int *valid) {
    const bool ok = command >= 0 && command < kCommands;
    if (valid) *valid = ok ? 1 : 0;
    return ok ? s_timing_table[command] : 0;
}

int tk2_v1_ccm_dispatch_writes_gametick(int command) {
    int valid = 0;
    return (tk2_v1_ccm_dispatch_timing_flags(command, &valid) & 3) != 0 ? 1 : 0;
}

// Queues the caller's timer as it stands, type included, for the postponed and waiting paths. If
// queueing fails the slot is left with ticket 0xFFFF, because any former timer is already
// cancelled.
int tk2_v1_ccm_requeue_tail(Tk2Dungeon *, Tk2CaiiSlots *, Tk2TimerQueue *timers, uint16_t,
                            const Tk2Timer *timer, uint16_t index_word, Tk2CaiiSlot *slot,
                            Tk2CcmLoopResult *result) {
    if (!timers || !timer || !slot) return 0;
    if (slot->ticket != 0xFFFF && slot->ticket != 0) tk2_v1_source_timer_cancel(timers, slot->ticket);
    const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(timers, timer, index_word, nullptr);
    slot->ticket = ticket ? (uint16_t)ticket : 0xFFFF;
    if (result) {
        result->ticket = ticket;
        result->due_tick = tk2_timer_tick(*timer);
    }
    return ticket ? 1 : 0;
}

// Queues the next think after a full frame walk. It changes a copy, so the caller's timer keeps
// its type and due time. With handled set it succeeds without touching the queue.
int tk2_v1_caii_ccm_end_requeue(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, Tk2TimerQueue *timers,
                                uint16_t link, const Tk2Timer *timer, uint16_t index_word,
                                int frame_result, int handled, uint32_t due_map,
                                Tk2CcmLoopResult *result) {
    Tk2CaiiSlot *slot = slot_of(slots, creature_record(dungeon, link));
    if (!slot || !timer || !timers) return 0;
    Tk2Timer next = *timer;
    next.type = frame_result == 1 ? 33 : 34;
    next.due_map = due_map;
    if (handled) return 1;
    // Has to come before slot->ticket is overwritten, as the slot has room for one ticket and the
    // old one would be lost.
    tk2_v1_caii_delete_timer(dungeon, slots, timers, link);
    const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(timers, &next, index_word, nullptr);
    if (!ticket) return 0;
    slot->ticket = (uint16_t)ticket;
    if (result) {
        result->ticket = ticket;
        result->due_tick = due_map & 0xFFFFFFu;
    }
    return 1;
}

// Moves the animation on by one frame and counts the attempt, even one the resolver fails. The
// loop takes a negative answer as failure and 2 as the end of the walk.
int tk2_v1_ccm_50cb(const Tk2GdatLoader *loader, int creature_type, uint16_t sequence,
                    uint16_t *frame_word, const uint8_t **cursor, Tk2CcmLoopResult *result) {
    if (!frame_word || !cursor) return -1;
    const int answer = tk2_v1_creature_animation_frame_resolve(loader, creature_type, sequence,
                                                               frame_word, cursor, nullptr);
    if (result) ++result->advances;
    return answer;
}

// The order is postpone gate, command choice, frame walk, next due time. Callbacks are checked
// where they are used, so an event that needs no goal or executor runs without them. A
// postponement or a wait also returns 1.
int tk2_v1_ccm_message_loop(const Tk2CcmLoopInput *in, Tk2CcmLoopResult *result) {
    if (!result) return 0;
    Tk2CcmLoopResult &r = *result;
    r = {};
    r.provenance = kProvenance;
    r.command_before = r.command_after = -1;
    if (!in || !in->dungeon || !in->slots || !in->slots->valid || !in->timers || !in->anim_words ||
        !in->cursor || !in->class_cache || !in->timer)
        return fail(r, &Tk2CcmLoopResult::bad_arguments);
    uint8_t *rec = creature_record(in->dungeon, in->link);
    if (!rec) return fail(r, &Tk2CcmLoopResult::no_creature);
    Tk2CaiiSlot *slot = slot_of(in->slots, rec);
    if (!slot) return fail(r, &Tk2CcmLoopResult::no_slot);
    const int type = rec[4];
    const Tk2AiDefinition *row = nullptr;
    if (!tk2_v1_creature_ai_spec_def(type, &row) || !row)
        return fail(r, &Tk2CcmLoopResult::no_ai_row);
    const uint16_t ai_flags = gk_le16(row->bytes);
    Tk2Timer *timer = in->timer;
    uint16_t &sequence = in->anim_words[0];
    uint16_t &frame = in->anim_words[1];
    r.command_before = slot->command;

    // The gate lets through a creature whose AI flags have 0x1000 and one that is running or about
    // to run command 19, the removal.
    if (in->postpone && !(ai_flags & 0x1000) && slot->command != 19 && slot->next_command != 19) {
        // Adds four ticks within the low 24 bits and keeps the map in the top byte: tick 0xFFFFFE
        // becomes 0x000002. The type is unchanged, so the same step runs again then.
        timer->due_map = (timer->due_map & 0xFF000000u) | ((tk2_timer_tick(*timer) + 4) & 0xFFFFFFu);
        r.postponed = 1;
        if (!tk2_v1_ccm_requeue_tail(in->dungeon, in->slots, in->timers, in->link, timer,
                                     in->index_word, slot, &r))
            return fail(r, &Tk2CcmLoopResult::requeue_failed);
        r.success = 1;
        return 1;
    }

    int frame_result = 0;
    Tk2AnimResult anim{};
    if (timer->type == 34) {
        r.started = 1;
        slot->command = slot->next_command;
        if (slot->command == kNoCommand) {
            if (!in->goal) return fail(r, &Tk2CcmLoopResult::no_goal);
            if (in->goal(in->goal_context, slot, type, in->tick) == 0)
                return fail(r, &Tk2CcmLoopResult::goal_refused);
        }
        // Cleared after the goal has run, so a next command written by the goal does not survive.
        slot->next_command = kNoCommand;
        if (slot->target != 255) {
            if (!in->validate) return fail(r, &Tk2CcmLoopResult::no_validate);
            if (in->validate(in->validate_context, slot, type) == 0) {
                // 255 is not a valid command, so a refused target ends the event below with both
                // cancelled and invalid_command set.
                slot->command = kNoCommand;
                r.cancelled = 1;
            }
        }
        const int command = slot->command;
        r.command_after = command;
        r.group = tk2_v1_ccm_dispatch_source_group(command);
        int valid = 0;
        tk2_v1_ccm_dispatch_timing_flags(command, &valid);
        if (!valid) return fail(r, &Tk2CcmLoopResult::invalid_command);
        if (command == 6) {
            if (rec[15] != 0) slot->facing = (uint8_t)((rec[15] - 1) & 3);
        } else if (command == 7) {
            slot->facing = (uint8_t)((rec[15] + 1) & 3);
        } else if (command == 19) {
            r.removing = 1;
            // Kept before the animation lookup below gets the chance to overwrite both words.
            slot->anim_sequence = sequence;
            slot->anim_frame = frame;
            const int cls = creature_class(type);
            if (cls < 0) return fail(r, &Tk2CcmLoopResult::class_missing);
            *in->class_cache = cls;
            // A class with mask 8 set records no sound. Otherwise byte 35 of the AI row picks it:
            // 1 gives 190, 2 gives 255, anything else 110.
            if (!(tk2_v1_table1d607e[cls][0] & 8)) {
                const int level = row->bytes[35];
                r.removal_sound = level == 1 ? 190 : level == 2 ? 255 : 110;
            }
        }
        // These commands return before the frame walk. Command 51 at tick 100 on map 3 gives
        // 0x03000065, and the timer stays type 34, so a new command is chosen after the wait.
        if (command >= 50 && command <= 52) {
            // A wait of 0-2 ticks; the animation is left as it is.
            timer->due_map = ((in->tick + (uint32_t)(command - 50)) & 0xFFFFFFu) |
                             (uint32_t)(in->timer_map & 0xFF) << 24;
            r.waited = 1;
            if (!tk2_v1_ccm_requeue_tail(in->dungeon, in->slots, in->timers, in->link, timer,
                                         in->index_word, slot, &r))
                return fail(r, &Tk2CcmLoopResult::requeue_failed);
            r.success = 1;
            return 1;
        }
        frame_result = tk2_v1_creature_get_animation_frame(in->loader, in->seed, type, command,
                                                           &sequence, &frame, in->cursor, 0, &anim);
        if (frame_result < 0) return fail(r, &Tk2CcmLoopResult::no_frame);
    } else if (timer->type == 33) {
        r.continued = 1;
        r.command_after = slot->command;
        r.group = tk2_v1_ccm_dispatch_source_group(slot->command);
        frame_result = tk2_v1_creature_anim_4fcc(in->loader, in->seed, type, sequence, &frame,
                                                 in->cursor, &anim);
        if (frame_result < 0) return fail(r, &Tk2CcmLoopResult::no_frame);
    } else {
        return fail(r, &Tk2CcmLoopResult::bad_arguments);
    }

    bool rolled = false;
    int handled = in->handled;
    // One animation frame per round. In byte 2 of the entry, 0x80 marks a frame that runs the
    // command and 0x40 one that is followed by another. The walk ends when command_bits is 0, when
    // no frame follows, or when the advance answers 2.
    for (;;) {
        const uint8_t *e = *in->cursor;
        if (!e) return fail(r, &Tk2CcmLoopResult::no_frame);
        const bool goes_on = e[2] & 0x40;
        // In a continuation whose command has left bits set, frames that go on are passed over
        // without running the command again.
        const bool skip = timer->type != 34 && slot->command_bits != 0 && goes_on;
        if (!skip) {
            if (e[2] & 0x80) {
                if (!rolled) {
                    // The cache holds -1 until the class is known. The lookup comes before the
                    // draw, so a missing class fails without advancing the seed.
                    if (*in->class_cache == -1) {
                        const int cls = creature_class(type);
                        if (cls < 0) return fail(r, &Tk2CcmLoopResult::class_missing);
                        *in->class_cache = cls;
                    }
                    if (!in->seed) return fail(r, &Tk2CcmLoopResult::no_seed);
                    // Only recorded: the roll changes nothing but the seed,
                    // which must advance as the original's does.
                    const uint32_t draw = tk2_v1_rand(in->seed);
                    // n is an even number from 0 to 30: a word of 5 gives ~10 & 0x1E = 20. A draw
                    // of 30 then asks for 30 % 21 + 20 / 4 = 14 ticks since the last think.
                    const uint32_t n = ~((uint32_t)gk_le16(row->bytes + 16) << 1) & 0x1E;
                    // last_think keeps one byte of the tick, so the difference is taken modulo
                    // 256: tick 300 against 100 gives -56 as a signed byte and is put back to 200.
                    int since = (int8_t)(uint8_t)(in->tick - slot->last_think);
                    if (since < 0) since += 256;
                    r.roll_passed = (uint32_t)since >= (draw & 0xFFFF) % (n + 1) + n / 4 ? 1 : 0;
                    ++r.rolls;
                    rolled = true;
                }
                if (!in->executor) return fail(r, &Tk2CcmLoopResult::no_executor);
                uint32_t answer = in->executor(in->executor_context, slot->command, type, slot,
                                               sequence, frame, in->tick);
                r.executor_answer = answer;
                ++r.command_frames;
                // The executor has dealt with the timer itself. The answer counts as 0 for the
                // bits below, and no timer is queued at the end.
                if (answer == TK2_CCM_TOOK_TIMER) {
                    handled = 1;
                    answer = 0;
                }
                // Kept as the original has it: the creature-class table is
                // read by command number here, not by class.
                if (answer == 0 && slot->command <= 46 && (tk2_v1_table1d607e[slot->command][0] & 3))
                    slot->last_think = (uint8_t)in->tick;
                slot->command_bits = (uint8_t)(slot->command_bits | (answer & 0xFF));
            }
            if (slot->command_bits == 0) break;
        }
        if (!goes_on) break;
        const int advanced = tk2_v1_ccm_50cb(in->loader, type, sequence, &frame, in->cursor, &r);
        if (advanced < 0) return fail(r, &Tk2CcmLoopResult::advance_failed);
        frame_result = advanced;
        if (advanced == 2) break;
    }
    r.frame_result = frame_result;
    r.handled = handled;

    // Nothing is queued on this path; the caller's own timer gets the type for the next event
    // instead.
    if (handled) {
        timer->type = frame_result == 1 ? 33 : 34;
        r.success = 1;
        return 1;
    }
    // Can still be -1 when no command frame was met, and the delay calculation takes the class.
    if (*in->class_cache == -1) {
        const int cls = creature_class(type);
        if (cls < 0) return fail(r, &Tk2CcmLoopResult::class_missing);
        *in->class_cache = cls;
    }
    Tk2ThinkTiming timing{};
    timing.map_a = in->map_a;
    timing.map_b = in->map_b;
    timing.sleeping = in->sleeping;
    timing.postpone = in->postpone;
    timing.creature_class = *in->class_cache;
    timing.tick = in->tick;
    Tk2AnimResult delay{};
    const uint32_t due = tk2_v1_creature_something_1c9a_0a48(in->dungeon, in->slots, in->loader,
                                                             in->seed, in->link, &sequence, &frame,
                                                             in->cursor, &timing, &delay);
    if (!delay.valid) return fail(r, &Tk2CcmLoopResult::delay_failed);
    const uint32_t due_map = (due & 0xFFFFFFu) | (uint32_t)(in->timer_map & 0xFF) << 24;
    if (!tk2_v1_caii_ccm_end_requeue(in->dungeon, in->slots, in->timers, in->link, timer,
                                     in->index_word, frame_result, 0, due_map, &r))
        return fail(r, &Tk2CcmLoopResult::requeue_failed);
    r.success = 1;
    return 1;
}

void tk2_v1_ccm_dispatch_receipt_init(Tk2CcmDispatchReceipt *receipt) {
    if (receipt) *receipt = {};
}

// Runs the loop and condenses its result. The notice goes out after a successful loop and its
// answer is just recorded, so it cannot turn the event into a failure.
int tk2_v1_creature_ccm_dispatch(const Tk2CcmLoopInput *in, Tk2CcmNotifyFn notify,
                                 void *notify_context, Tk2CcmDispatchReceipt *receipt) {
    Tk2CcmDispatchReceipt scratch{};
    Tk2CcmDispatchReceipt &s = receipt ? *receipt : scratch;
    s = {};
    const int ok = tk2_v1_ccm_message_loop(in, &s.loop);
    s.success = ok;
    s.removing = s.loop.removing;
    s.new_command = in && in->timer && s.loop.started ? 1 : 0;
    s.postponed = s.loop.postponed;
    s.handled = s.loop.handled;
    if (ok && notify) {
        s.notified = 1;
        s.notify_answer = notify(notify_context, in->link & 0x3FF, 1);
    }
    return ok;
}

const char *tk2_v1_ccm_dispatch_source_evidence(void) {
    return "Title C creature command dispatch: the loop's summary (removal, new\n"
           "command, postponement, a command that took its timer) and one notice\n"
           "with the creature's record index when the loop succeeded.\n";
}
