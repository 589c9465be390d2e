// Title A's two input queues: the source command queue, which reproduces the
// title's own queue (fixed key and screen-zone tables, a lock that parks a
// click arriving mid-command, refusal when full), and the seven-token ring
// in which the host holds movement tokens typed while the game is busy.
// Input only ever comes from caller-owned records; nothing here polls the
// keyboard or mouse.
#pragma once
#include <cstdint>

inline constexpr uint32_t kTk1V1InputQueueSlots = 7;
inline constexpr uint32_t kTk1V1InputQueueOrdinaryLimit = 5;
inline constexpr int32_t kTk1V1PendingMotionSlots = 7;

struct Tk1V1InputCommand {
    int32_t command;
    int32_t x;
    int32_t y;
};

struct Tk1V1InputCommandQueue {
    Tk1V1InputCommand commands[kTk1V1InputQueueSlots];  // oldest first
    uint32_t count;
    uint32_t locked;  // set while a command is taken out; clicks then park
    uint32_t pending_click;
    int32_t pending_x;
    int32_t pending_y;
    uint32_t pending_buttons;
    int32_t pending_command;  // 0: computed again when replayed
    uint32_t pending_replays;
    uint32_t dropped;  // commands refused because the queue was full
};

// Kind 1 is a key event; any other kind is a mouse event. Bit 1 of buttons
// is the left button.
struct Tk1V1InputEvent {
    int32_t kind;
    int32_t key_code;
    int32_t x;
    int32_t y;
    uint32_t buttons;
};

struct Tk1V1MouseStatus {
    uint32_t buttons;
    int32_t x;
    int32_t y;
};

struct Tk1V1QueueStepResult {
    int32_t command;  // the oldest entry's code (also when blocked), 0 for none
    uint32_t turn;    // the taken command was 1 or 2
    uint32_t move;    // the taken command was 3-6
    uint32_t cooldown_blocked;
    uint32_t dequeued;
    uint32_t pending_replays;  // the counter after this call
};

struct Tk1V1PendingMotionQueue {
    int32_t tokens[kTk1V1PendingMotionSlots];
    int32_t head;
    int32_t count;
    int32_t dropped;  // tokens refused because the ring was full
};

// Source command queue.
Tk1V1InputCommandQueue *TK1_V1_InputCommandQueue_InitPc34Compat(Tk1V1InputCommandQueue *queue);
// Appends a command whatever the lock, under the ordinary limit of 5 for
// every command (254 and 129 included, as in the original). 0 for no queue
// or command 0; 0 and a counted drop when full.
int TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(Tk1V1InputCommandQueue *queue,
                                                      int32_t command, int32_t x, int32_t y);
// 1 when the event produced a queued command, else 0 (also when a click was
// parked because the queue is locked).
int TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(Tk1V1InputCommandQueue *queue,
                                                    const Tk1V1InputEvent *event);
int TK1_V1_InputCommandQueue_EnqueueMouseCommandPc34Compat(Tk1V1InputCommandQueue *queue,
                                                           int32_t command, int32_t x, int32_t y,
                                                           uint32_t buttons);
Tk1V1QueueStepResult TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
    Tk1V1InputCommandQueue *queue, int32_t party_direction, int32_t movement_cooldown,
    int32_t projectile_cooldown, int32_t projectile_direction);
// Keeps only commands 254 and 129 (in order) and forgets a parked click.
Tk1V1InputCommandQueue *TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(
    Tk1V1InputCommandQueue *queue);
void F0357_COMMAND_DiscardAllInput(Tk1V1InputCommandQueue *queue);
int TK1_V1_InputCommandQueue_PeekPc34Compat(const Tk1V1InputCommandQueue *queue,
                                            Tk1V1InputCommand *out);
// The command of a click by the title's screen zones, 0 for none.
int32_t command_for_mouse(int32_t x, int32_t y, uint32_t buttons);
const char *TK1_V1_InputCommandQueue_SourceEvidencePc34Compat(void);

// The title's input routines, fed from caller-owned records.
int F1173_AddUsioDataToInputQueue(Tk1V1InputCommandQueue *queue, const Tk1V1InputEvent *event);
int F1174_AddPendingUsioDataToInputQueue(Tk1V1InputCommandQueue *queue,
                                         Tk1V1InputEvent *pending_event,
                                         uint32_t *pending_flag);
int F1694_AddMouseInputToQueue(Tk1V1InputCommandQueue *queue, int32_t x, int32_t y,
                               uint32_t buttons);
int F1172_QueueMouseAndKeyboardInput(Tk1V1InputCommandQueue *queue,
                                     const Tk1V1InputEvent *events, int count);
int F1684_GetMouseStatus(Tk1V1MouseStatus *destination, const Tk1V1MouseStatus *source);
int F1128_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status);
int F2008_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status);
int F2024_IsLeftMouseButtonDown(const Tk1V1MouseStatus *status);
int32_t F2009_GetMouseX(const Tk1V1MouseStatus *status);
int32_t F2047_GetMouseX(const Tk1V1MouseStatus *status);
int32_t F2010_GetMouseY(const Tk1V1MouseStatus *status);
int32_t F2048_GetMouseY(const Tk1V1MouseStatus *status);

// Fixed texts, one per input routine above, naming what each follows; they
// change nothing.
const char *F1173_AddUsioDataToInputQueue_SourceEvidencePc34Compat(void);
const char *F1174_AddPendingUsioDataToInputQueue_SourceEvidencePc34Compat(void);
const char *F1694_AddMouseInputToQueue_SourceEvidencePc34Compat(void);
const char *F1172_QueueMouseAndKeyboardInput_SourceEvidencePc34Compat(void);
const char *F1684_GetMouseStatus_SourceEvidencePc34Compat(void);
const char *F1128_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void);
const char *F2008_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void);
const char *F2024_IsLeftMouseButtonDown_SourceEvidencePc34Compat(void);
const char *TK1_V1_MousePosition_SourceEvidencePc34Compat(void);

// Pending motion ring.
Tk1V1PendingMotionQueue *TK1_V1_PendingMotionQueue_InitPc34Compat(
    Tk1V1PendingMotionQueue *queue);
// Empties the ring; the drop counter is kept.
void TK1_V1_PendingMotionQueue_ClearPc34Compat(Tk1V1PendingMotionQueue *queue);
int TK1_V1_PendingMotionQueue_PushPc34Compat(Tk1V1PendingMotionQueue *queue, int32_t token);
int TK1_V1_PendingMotionQueue_PopPc34Compat(Tk1V1PendingMotionQueue *queue, int32_t *out_token);
int32_t TK1_V1_PendingMotionQueue_CountPc34Compat(const Tk1V1PendingMotionQueue *queue);

// Input routing checks.
int TK1_V1_InputSourceIsActivePc34Compat(int flag, const char *game_id);
int TK1_V1_InputMenuTokenIsImmediateTurnPc34Compat(int menu_token);
