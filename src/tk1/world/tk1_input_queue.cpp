/*
 * Turns key codes and mouse clicks into numbered commands and holds them in arrival order until
 * they are taken off one at a time. An event goes through the key table or the screen zones of
 * command_for_mouse, then a limit test, then append; command 0 means nothing to do and is not
 * queued. ProcessOne looks at entry 0, leaves it there while a cooldown holds the step back, and
 * otherwise shifts the rest down. A click that meets a raised lock waits in a single slot until
 * ProcessOne replays it. The pending-motion queue further down is a separate ring of tokens.
 */
#include "tk1/world/tk1_input_queue.h"

#include <cstring>

namespace {

// Pairs a key code with its command. Several codes may share one command: 75 and 127 both give 1.
struct KeyCommand {
    int32_t key_code;
    int32_t command;
};

// The title's key table; codes not listed are ignored without counting a drop.
constexpr KeyCommand kKeyCommands[] = {
    {1, 147},     {2, 7},       {3, 8},       {4, 9},       {5, 10},      {75, 1},
    {76, 3},      {77, 2},      {79, 6},      {80, 5},      {81, 4},      {127, 1},
    {2079, 140},  {39743, 2},   {39745, 3},   {39746, 5},   {39747, 4},   {39748, 6},
    {39763, 5},   {39764, 3},   {39776, 4},   {39777, 6},   {39791, 2},   {39935, 1},
    {43825, 6},   {43826, 5},   {43827, 4},   {43828, 1},   {43829, 3},   {43830, 2},
};

// Searches from the top of the table, so the first match would win if a code were listed twice.
// The 0 for an unlisted code is what callers test as no command.
int32_t command_for_key(int32_t key_code) {
    for (const KeyCommand &k : kKeyCommands)
        if (k.key_code == key_code) return k.command;
    return 0;
}

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Commands 254 and 129 may follow five ordinary ones.
uint32_t limit_for(int32_t command) {
    // With five ordinary commands waiting, a further step is refused but a 254 or 129 still fits,
    // so a burst of ordinary input cannot keep those two out.
    return (command == 254 || command == 129) ? kTk1V1InputQueueSlots
                                              : kTk1V1InputQueueOrdinaryLimit;
}

// Makes no bounds test of its own. The callers compare count with a limit first, and a new caller
// must do the same.
void append(Tk1V1InputCommandQueue *q, int32_t command, int32_t x, int32_t y) {
    q->commands[q->count] = Tk1V1InputCommand{command, x, y};
    q->count += 1;
}

// Ring position of i, also for a damaged (negative or huge) head.
int32_t ring_index(int64_t i) {
    // The argument is 64 bits wide so that head plus count cannot overflow. C++ gives a negative
    // remainder for a negative i: -1 stays -1 and then becomes the last slot.
    const int64_t r = i % kTk1V1PendingMotionSlots;
    return static_cast<int32_t>(r < 0 ? r + kTk1V1PendingMotionSlots : r);
}

// A damaged count must not let the queue index past its seven entries.
void clamp_count(Tk1V1InputCommandQueue *q) {
    // Needed before entries are walked or shifted, as in ProcessOne and DiscardAllInput. The
    // enqueue paths only compare count with a limit, so an oversized count simply reads as full
    // there.
    if (q->count > kTk1V1InputQueueSlots) q->count = kTk1V1InputQueueSlots;
}

// One click can wait at a time, and a later one overwrites it. Position and buttons are kept
// beside the command so that a click parked with command 0 can be looked up at replay.
void park_click(Tk1V1InputCommandQueue *q, int32_t command, int32_t x, int32_t y,
                uint32_t buttons) {
    q->pending_click = 1;
    q->pending_x = x;
    q->pending_y = y;
    q->pending_buttons = buttons;
    q->pending_command = command;
}

// Takes up a parked click: it goes to the end of the queue within its limit.
void replay_parked_click(Tk1V1InputCommandQueue *q) {
    if (!q->pending_click) return;
    int32_t command = q->pending_command;
    if (command == 0) command = command_for_mouse(q->pending_x, q->pending_y, q->pending_buttons);
    // The slot is emptied and the replay counted before the outcome is known. A click that maps to
    // no command, or finds the queue full, is therefore used up and not tried again.
    q->pending_click = 0;
    q->pending_command = 0;
    q->pending_replays += 1;
    if (command == 0) return;
    if (q->count < limit_for(command))
        append(q, command, q->pending_x, q->pending_y);
    else
        q->dropped += 1;
}

// Returns 1 only when the command was appended. A parked click returns 0 although it is still
// held, and a click refused by the limit returns 0 and is counted as dropped.
int enqueue_mouse(Tk1V1InputCommandQueue *q, int32_t command, int32_t x, int32_t y,
                  uint32_t buttons) {
    // The lock is tested ahead of the command, so a click without a command is parked as well.
    if (q->locked) {
        park_click(q, command, x, y, buttons);
        return 0;
    }
    if (command == 0) return 0;
    if (q->count >= limit_for(command)) {
        q->dropped += 1;
        return 0;
    }
    append(q, command, x, y);
    return 1;
}

}  // namespace

// Zeroing gives an empty, unlocked queue with no parked click and both counters at 0.
Tk1V1InputCommandQueue *TK1_V1_InputCommandQueue_InitPc34Compat(Tk1V1InputCommandQueue *queue) {
    if (queue) std::memset(queue, 0, sizeof *queue);
    return queue;
}

// Queues a command directly without looking at the lock. The ordinary limit holds for every
// command on this path, 254 and 129 included.
int TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(Tk1V1InputCommandQueue *queue,
                                                      int32_t command, int32_t x, int32_t y) {
    if (!queue || command == 0) return 0;
    if (queue->count >= kTk1V1InputQueueOrdinaryLimit) {
        queue->dropped += 1;
        return 0;
    }
    append(queue, command, x, y);
    return 1;
}

// Kind 1 is looked up as a key, and any other kind is handled as a mouse event. Callers whose
// records may hold further kinds should go through F1173, which filters them.
int TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(Tk1V1InputCommandQueue *queue,
                                                    const Tk1V1InputEvent *event) {
    if (!queue || !event) return 0;
    if (event->kind == 1) {
        // Keys ignore the lock and always use the ordinary limit.
        const int32_t command = command_for_key(event->key_code);
        if (command == 0) return 0;
        if (queue->count >= kTk1V1InputQueueOrdinaryLimit) {
            queue->dropped += 1;
            return 0;
        }
        append(queue, command, event->x, event->y);
        return 1;
    }
    const int32_t command = command_for_mouse(event->x, event->y, event->buttons);
    return enqueue_mouse(queue, command, event->x, event->y, event->buttons);
}

// Takes a command the caller has already worked out. The buttons matter only if the click is
// parked, where they help to resolve a command of 0.
int TK1_V1_InputCommandQueue_EnqueueMouseCommandPc34Compat(Tk1V1InputCommandQueue *queue,
                                                           int32_t command, int32_t x, int32_t y,
                                                           uint32_t buttons) {
    if (!queue) return 0;
    return enqueue_mouse(queue, command, x, y, buttons);
}

// Handles at most one command a call. In the result, dequeued means entry 0 was taken off and
// cooldown_blocked means it was left in place; both stay 0 when the queue was empty.
Tk1V1QueueStepResult TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
    Tk1V1InputCommandQueue *queue, int32_t party_direction, int32_t movement_cooldown,
    int32_t projectile_cooldown, int32_t projectile_direction) {
    Tk1V1QueueStepResult r{};
    if (!queue) return r;
    clamp_count(queue);
    queue->locked = 1;

    // With nothing queued, a parked click moves into entry 0 but is not run in this call; the next
    // call finds it there. No limit test is needed, as the queue is empty.
    if (queue->count == 0) {
        queue->locked = 0;
        if (queue->pending_click) {
            int32_t command = queue->pending_command;
            if (command == 0)
                command = command_for_mouse(queue->pending_x, queue->pending_y,
                                            queue->pending_buttons);
            queue->pending_click = 0;
            queue->pending_command = 0;
            queue->pending_replays += 1;
            if (command != 0) {
                queue->commands[0] = Tk1V1InputCommand{command, queue->pending_x,
                                                       queue->pending_y};
                queue->count = 1;
            }
        }
        r.pending_replays = queue->pending_replays;
        return r;
    }

    const int32_t c = queue->commands[0].command;
    // Filled in for a held-back command too, so callers must test dequeued before they act on it.
    r.command = c;
    const bool is_move = c >= 3 && c <= 6;
    // The absolute direction of a relative move: forward is the facing.
    const int32_t move_direction = static_cast<int32_t>(
        (static_cast<uint32_t>(c) + static_cast<uint32_t>(party_direction) + 1u) & 3u);
    // A movement cooldown holds back all four steps, a projectile cooldown just the step in the
    // projectile's direction. Turns and other commands pass.
    if (is_move && (movement_cooldown != 0 ||
                    (projectile_cooldown != 0 && projectile_direction == move_direction))) {
        r.cooldown_blocked = 1;
        queue->locked = 0;
        // No entry was freed on this path, so a replayed click is dropped if the queue stands at
        // its limit.
        replay_parked_click(queue);
    } else {
        // The count is at least 1 here, so count - 1 cannot wrap. With a single entry the move
        // covers zero bytes.
        std::memmove(&queue->commands[0], &queue->commands[1],
                     (queue->count - 1) * sizeof(Tk1V1InputCommand));
        queue->count -= 1;
        r.dequeued = 1;
        queue->locked = 0;
        // Replayed after the removal, so that the freed entry is available to the click.
        replay_parked_click(queue);
        r.turn = (c == 1 || c == 2) ? 1 : 0;
        r.move = is_move ? 1 : 0;
    }
    r.pending_replays = queue->pending_replays;
    return r;
}

// Empties the queue except for commands 254 and 129, and forgets a parked click. The dropped and
// replay counters keep their values.
Tk1V1InputCommandQueue *TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(
    Tk1V1InputCommandQueue *queue) {
    if (!queue) return nullptr;
    clamp_count(queue);
    queue->locked = 1;
    uint32_t kept = 0;
    // Compacts in place: kept cannot run ahead of i, so no entry is overwritten before it is read.
    // From 3, 254, 5, 129 it leaves 254, 129.
    for (uint32_t i = 0; i < queue->count; ++i) {
        const int32_t c = queue->commands[i].command;
        if (c == 254 || c == 129) queue->commands[kept++] = queue->commands[i];
    }
    queue->count = kept;
    queue->pending_command = 0;
    queue->locked = 0;
    queue->pending_click = 0;
    return queue;
}

void F0357_COMMAND_DiscardAllInput(Tk1V1InputCommandQueue *queue) {
    TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(queue);
}

// Shows entry 0 without removing it. A null out just asks whether anything is queued, and out is
// not written when the queue is empty.
int TK1_V1_InputCommandQueue_PeekPc34Compat(const Tk1V1InputCommandQueue *queue,
                                            Tk1V1InputCommand *out) {
    if (!queue || queue->count == 0) return 0;
    if (out) *out = queue->commands[0];
    return 1;
}

// Returns the first zone that matches, so the order of the tests decides where zones overlap.
// Bounds are inclusive, and a point in a gap, such as x = 67 in the top row, goes on to the later
// tests.
int32_t command_for_mouse(int32_t x, int32_t y, uint32_t buttons) {
    const bool b0 = (buttons & 1u) != 0;
    const bool b1 = (buttons & 2u) != 0;
    // Tested before bit 1, so with both bits set at x = 10, y = 5 the answer is 7 and not 12.
    if (b0 && y <= 28) {
        if (in_range(x, 0, 66)) return 7;
        if (in_range(x, 69, 135)) return 8;
        if (in_range(x, 138, 204)) return 9;
        if (in_range(x, 207, 273)) return 10;
    }
    if (b1) {
        if (y <= 28) {
            // The narrow strips must come before the full boxes that contain them: x = 50 gives 7,
            // while x = 20 falls through to 12.
            if (in_range(x, 43, 66)) return 7;
            if (in_range(x, 112, 135)) return 8;
            if (in_range(x, 181, 204)) return 9;
            if (in_range(x, 250, 273)) return 10;
            if (in_range(x, 0, 66)) return 12;
            if (in_range(x, 69, 135)) return 13;
            if (in_range(x, 138, 204)) return 14;
            if (in_range(x, 207, 273)) return 15;
        }
        if (y <= 13) {
            if (in_range(x, 281, 299)) return 125;
            if (in_range(x, 301, 319)) return 126;
        }
        if (in_range(y, 15, 28)) {
            if (in_range(x, 301, 319)) return 127;
            if (in_range(x, 281, 299)) return 128;
        }
        if (in_range(x, 233, 319)) {
            if (in_range(y, 42, 74)) return 100;
            if (in_range(y, 77, 121)) return 111;
        }
    }
    // These two tests compare the whole button word. 33 includes bit 0, so it has to be tested
    // before the catch-all at the end; in the four top boxes it has already returned 7 to 10.
    if (buttons == 33) return 129;
    if (buttons == 4) return 254;
    if (b1) {
        // Two rows of three zones: turn left, forward and turn right above, step left, back and
        // step right below.
        if (in_range(y, 125, 145)) {
            if (in_range(x, 234, 261)) return 1;
            if (in_range(x, 263, 289)) return 3;
            if (in_range(x, 291, 318)) return 2;
        }
        if (in_range(y, 147, 167)) {
            if (in_range(x, 234, 261)) return 6;
            if (in_range(x, 263, 289)) return 5;
            if (in_range(x, 291, 318)) return 4;
        }
        if (in_range(x, 0, 223) && in_range(y, 33, 168)) return 80;
    }
    // Catch-all for bit 0 over the 320 by 200 screen, reached when no zone above took the click.
    if (b0 && in_range(x, 0, 319) && in_range(y, 0, 199)) return 83;
    return 0;
}

const char *TK1_V1_InputCommandQueue_SourceEvidencePc34Compat(void) {
    return "tk1 pc34 source input command queue: F0357_COMMAND_DiscardAllInput, "
           "F1172_QueueMouseAndKeyboardInput, F1173_AddUsioDataToInputQueue, "
           "F1174_AddPendingUsioDataToInputQueue, F1694_AddMouseInputToQueue, "
           "F1684_GetMouseStatus, F1128_IsLeftMouseButtonDown, F2008_IsLeftMouseButtonDown, "
           "F2024_IsLeftMouseButtonDown, F2009_GetMouseX, F2047_GetMouseX, F2010_GetMouseY, "
           "F2048_GetMouseY; input comes only from caller-owned data, the queue never polls "
           "the host's keyboard or mouse";
}

// Copies just the fields that belong to the kind, so a key event is queued at 0, 0 whatever
// position the caller's record held.
int F1173_AddUsioDataToInputQueue(Tk1V1InputCommandQueue *queue, const Tk1V1InputEvent *event) {
    if (!queue || !event) return 0;
    Tk1V1InputEvent converted{};
    if (event->kind == 2) {
        converted.kind = 2;
        converted.x = event->x;
        converted.y = event->y;
        converted.buttons = event->buttons;
    } else if (event->kind == 1) {
        converted.kind = 1;
        converted.key_code = event->key_code;
    } else {
        return 0;
    }
    return TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(queue, &converted);
}

// The flag and the event are cleared after the queue has accepted it, so an event refused by a
// full queue stays pending for a later call.
int F1174_AddPendingUsioDataToInputQueue(Tk1V1InputCommandQueue *queue,
                                         Tk1V1InputEvent *pending_event,
                                         uint32_t *pending_flag) {
    if (!queue || !pending_event || !pending_flag || *pending_flag == 0) return 0;
    if (!F1173_AddUsioDataToInputQueue(queue, pending_event)) return 0;
    *pending_flag = 0;
    pending_event->kind = 0;
    pending_event->x = 0;
    pending_event->y = 0;
    pending_event->buttons = 0;
    return 1;
}

int F1694_AddMouseInputToQueue(Tk1V1InputCommandQueue *queue, int32_t x, int32_t y,
                               uint32_t buttons) {
    // Filled by position, so this line depends on the field order of Tk1V1InputEvent: kind, key
    // code, x, y, buttons.
    const Tk1V1InputEvent event{2, 0, x, y, buttons};
    return TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(queue, &event);
}

// A refused event does not end the loop; the rest of the list is still offered. A count of zero or
// less accepts nothing.
int F1172_QueueMouseAndKeyboardInput(Tk1V1InputCommandQueue *queue,
                                     const Tk1V1InputEvent *events, int count) {
    if (!queue || !events) return 0;
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        if (events[i].kind != 1 && events[i].kind != 2) continue;
        accepted += F1173_AddUsioDataToInputQueue(queue, &events[i]);
    }
    return accepted;
}

// Returns 0 and leaves the destination as it was if either pointer is null.
int F1684_GetMouseStatus(Tk1V1MouseStatus *destination, const Tk1V1MouseStatus *source) {
    if (!destination || !source) return 0;
    *destination = *source;
    return 1;
}

// The conditional covers the null test as well, so a missing status reads as not pressed. The bit
// is the one command_for_mouse calls b1.
int F1128_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status) {
    return status && (status->buttons & 2u) ? 1 : 0;
}

int F2008_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status) {
    return F1128_IsLeftMouseButtonDown(status);
}

int F2024_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status) {
    return F1128_IsLeftMouseButtonDown(status);
}

int32_t F2009_GetMouseX(const Tk1V1MouseStatus *status) { return status ? status->x : 0; }
int32_t F2047_GetMouseX(const Tk1V1MouseStatus *status) { return F2009_GetMouseX(status); }
int32_t F2010_GetMouseY(const Tk1V1MouseStatus *status) { return status ? status->y : 0; }
int32_t F2048_GetMouseY(const Tk1V1MouseStatus *status) { return F2010_GetMouseY(status); }

const char *F1173_AddUsioDataToInputQueue_SourceEvidencePc34Compat(void) {
    return "F1173: a caller-owned event of kind 2 becomes a mouse event with its x, y and "
           "buttons, kind 1 a key event with its key code at x = y = 0; other kinds are refused";
}

const char *F1174_AddPendingUsioDataToInputQueue_SourceEvidencePc34Compat(void) {
    return "F1174: a pending event is handed to F1173 only while its flag is set; the flag and "
           "the event's kind, position and buttons are cleared only when the queue took it";
}

const char *F1694_AddMouseInputToQueue_SourceEvidencePc34Compat(void) {
    return "F1694: a click at x, y with its buttons is queued as a mouse event";
}

const char *F1172_QueueMouseAndKeyboardInput_SourceEvidencePc34Compat(void) {
    return "F1172: every key and mouse event of a caller-owned list goes through F1173 in turn, "
           "other kinds are skipped, and the accepted ones are counted";
}

const char *F1684_GetMouseStatus_SourceEvidencePc34Compat(void) {
    return "F1684: the mouse status (buttons, x, y) is copied from a caller-owned record; the "
           "host's mouse is never polled";
}

const char *F1128_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void) {
    return "F1128: the left button is bit 1 of the status's buttons";
}

const char *F2008_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void) {
    return "F2008: the left button is bit 1 of the status's buttons, as F1128";
}

const char *F2024_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void) {
    return "F2024: the left button is bit 1 of the status's buttons, as F1128";
}

const char *TK1_V1_MousePosition_SourceEvidencePc34Compat(void) {
    return "F2009 and F2047 read the status's x, F2010 and F2048 its y; no status reads 0";
}

// Unlike Clear, this also resets the drop counter and the token slots.
Tk1V1PendingMotionQueue *TK1_V1_PendingMotionQueue_InitPc34Compat(
    Tk1V1PendingMotionQueue *queue) {
    if (queue) std::memset(queue, 0, sizeof *queue);
    return queue;
}

// Resetting head and count is enough to forget the tokens; the old slot contents stay until a push
// overwrites them.
void TK1_V1_PendingMotionQueue_ClearPc34Compat(Tk1V1PendingMotionQueue *queue) {
    if (!queue) return;
    queue->head = 0;
    queue->count = 0;
}

int TK1_V1_PendingMotionQueue_PushPc34Compat(Tk1V1PendingMotionQueue *queue, int32_t token) {
    if (!queue) return 0;
    // A damaged count is treated as full rather than trusted as an index.
    if (queue->count < 0 || queue->count >= kTk1V1PendingMotionSlots) {
        queue->dropped += 1;
        return 0;
    }
    // The token goes count slots after the head and wraps: with the head on the last slot and one
    // token held, it lands in slot 0.
    queue->tokens[ring_index(static_cast<int64_t>(queue->head) + queue->count)] = token;
    queue->count += 1;
    return 1;
}

// Takes the oldest token. A null out_token discards it, and on an empty queue out_token is not
// written.
int TK1_V1_PendingMotionQueue_PopPc34Compat(Tk1V1PendingMotionQueue *queue, int32_t *out_token) {
    if (!queue || queue->count <= 0) return 0;
    const int32_t token = queue->tokens[ring_index(queue->head)];
    queue->head = ring_index(static_cast<int64_t>(queue->head) + 1);
    queue->count -= 1;
    if (queue->count == 0) queue->head = 0;
    if (out_token) *out_token = token;
    return 1;
}

int32_t TK1_V1_PendingMotionQueue_CountPc34Compat(const Tk1V1PendingMotionQueue *queue) {
    return queue ? queue->count : 0;
}

// Needs a nonzero flag and an exact, case-sensitive match of the id; a null id counts as inactive.
int TK1_V1_InputSourceIsActivePc34Compat(int flag, const char *game_id) {
    return flag != 0 && game_id && std::strcmp(game_id, "tk1") == 0 ? 1 : 0;
}

// These are the four numbers that the menu-code table in the movement pipeline maps to turn
// commands 1 and 2.
int TK1_V1_InputMenuTokenIsImmediateTurnPc34Compat(int menu_token) {
    return menu_token == 3 || menu_token == 4 || menu_token == 7 || menu_token == 8 ? 1 : 0;
}
