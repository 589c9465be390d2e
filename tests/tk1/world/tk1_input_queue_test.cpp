/*
 * Drives the input command queue and the pending motion ring through their functions and checks
 * exactly what they hold afterwards. Key and mouse events become command numbers, are appended up
 * to a limit and are taken out from the front. A mouse command that arrives while the queue is
 * locked is parked beside it; the next take-out clears the lock and tries to append the parked
 * command. Queues are filled with a nonzero pattern before they are initialised, so no expectation
 * leans on memory that happened to be zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/world/tk1_input_queue.h"

namespace {

// Kind 1 is a key, whose command comes from its code; kind 2 is a mouse click, whose command comes
// from position and button mask.
Tk1V1InputEvent key(int32_t code) { return Tk1V1InputEvent{1, code, 0, 0, 0}; }
Tk1V1InputEvent click(int32_t x, int32_t y, uint32_t buttons) {
    return Tk1V1InputEvent{2, 0, x, y, buttons};
}

// Reads only the first count entries, since slots past count hold nothing meaningful. Comparing
// the whole list checks order and length at once.
std::vector<int32_t> commands(const Tk1V1InputCommandQueue &q) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < q.count; ++i) out.push_back(q.commands[i].command);
    return out;
}

Tk1V1InputCommandQueue empty_queue() {
    Tk1V1InputCommandQueue q;
    // The pattern makes a field that initialisation forgets show up: an untouched count would read
    // 0x77777777 rather than 0.
    std::memset(&q, 0x77, sizeof q);
    TK1_V1_InputCommandQueue_InitPc34Compat(&q);
    return q;
}

}  // namespace

TEST(Tk1InputQueue, MouseZones) {
    struct Case {
        int32_t x, y;
        uint32_t buttons;
        int32_t command;
    };
    // Most points sit on the edge of a zone, so moving a border by one pixel fails a case. With
    // the right button, x 66 is still command 7, 67 falls in the gap and gets the general 83, and
    // 69 starts command 8. Mask 4 gives 254 even at (500,500) while mask 5 gives 0 there, so the
    // special masks are compared whole, not bit by bit. With both buttons (100,100) gives 80, not
    // 83: the left zones are tried before the right button's catch-all.
    const Case cases[] = {
        // Right button on the champion bars.
        {0, 0, 1, 7}, {66, 28, 1, 7}, {67, 10, 1, 83}, {69, 10, 1, 8}, {204, 0, 1, 9},
        {273, 28, 1, 10}, {10, 29, 1, 83},
        // Left button: champion hands first, then the bars.
        {43, 10, 2, 7}, {42, 10, 2, 12}, {135, 28, 2, 8}, {100, 0, 2, 13}, {181, 5, 2, 9},
        {150, 5, 2, 14}, {273, 5, 2, 10}, {207, 5, 2, 15},
        // Left button on the top-right icons.
        {281, 13, 2, 125}, {319, 0, 2, 126}, {300, 5, 2, 0}, {301, 15, 2, 127},
        {299, 28, 2, 128}, {290, 14, 2, 0},
        // Spell and action areas.
        {233, 42, 2, 100}, {319, 74, 2, 100}, {233, 77, 2, 111}, {300, 121, 2, 111},
        {240, 75, 2, 0},
        // Special button masks.
        {500, 500, 33, 129}, {500, 500, 4, 254}, {10, 10, 4, 254}, {500, 500, 5, 0},
        // Movement arrows.
        {234, 125, 2, 1}, {263, 145, 2, 3}, {318, 130, 2, 2}, {261, 147, 2, 6},
        {289, 167, 2, 5}, {291, 150, 2, 4}, {262, 130, 2, 0}, {250, 146, 2, 0},
        // Dungeon view.
        {0, 33, 2, 80}, {223, 168, 2, 80}, {224, 100, 2, 0}, {100, 169, 2, 0},
        // Right button anywhere else on screen.
        {319, 199, 1, 83}, {320, 100, 1, 0}, {100, 200, 1, 0}, {-1, 100, 1, 0},
        // Both buttons: the right-button bar zones come first.
        {43, 10, 3, 7}, {100, 100, 3, 80},
        {100, 100, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " b" << c.buttons);
        EXPECT_EQ(command_for_mouse(c.x, c.y, c.buttons), c.command);
    }
}

TEST(Tk1InputQueue, KeyTable) {
    // Each of commands 1 to 6 is reached from four different codes, for example command 1 from 75,
    // 127, 39935 and 43828. All of them must stay in step when a command number changes.
    const std::pair<int32_t, int32_t> keys[] = {
        {1, 147},    {2, 7},      {3, 8},      {4, 9},      {5, 10},     {75, 1},
        {76, 3},     {77, 2},     {79, 6},     {80, 5},     {81, 4},     {127, 1},
        {2079, 140}, {39743, 2},  {39745, 3},  {39746, 5},  {39747, 4},  {39748, 6},
        {39763, 5},  {39764, 3},  {39776, 4},  {39777, 6},  {39791, 2},  {39935, 1},
        {43825, 6},  {43826, 5},  {43827, 4},  {43828, 1},  {43829, 3},  {43830, 2},
    };
    for (const auto &[code, command] : keys) {
        SCOPED_TRACE(code);
        // A fresh queue for each key keeps the limit of five out of play and puts the result in
        // slot 0.
        Tk1V1InputCommandQueue q = empty_queue();
        // This route keeps the position given with a key event, unlike F1173, which stores 0 for
        // it.
        const Tk1V1InputEvent e{1, code, 11, 12, 0};
        ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &e), 1);
        EXPECT_EQ(q.commands[0].command, command);
        EXPECT_EQ(q.commands[0].x, 11);
        EXPECT_EQ(q.commands[0].y, 12);
    }
    // Several of these lie right beside or between known codes: 6 follows 5, 78 sits between 77
    // and 79, 39744 between 39743 and 39745. A lookup by range instead of by exact code would
    // accept them.
    for (int32_t code : {0, 6, 78, 128, 39744, 43831, -1}) {
        SCOPED_TRACE(code);
        Tk1V1InputCommandQueue q = empty_queue();
        const Tk1V1InputEvent e = key(code);
        EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &e), 0);
        EXPECT_EQ(q.count, 0u);
        EXPECT_EQ(q.dropped, 0u);  // unknown keys are not drops
    }
}

// Two limits share one queue. Ordinary commands stop at five entries, while 254 and 129 arriving
// as events may fill it up to seven.
TEST(Tk1InputQueue, FiveOrdinaryCommandsThenOnly254And129) {
    Tk1V1InputCommandQueue q = empty_queue();
    for (int i = 0; i < 5; ++i) {
        const Tk1V1InputEvent e = key(76);
        ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &e), 1);
    }
    const Tk1V1InputEvent sixth_key = key(77);
    const Tk1V1InputEvent sixth_click = click(240, 130, 2);
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &sixth_key), 0);
    EXPECT_EQ(q.dropped, 1u);
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &sixth_click), 0);
    EXPECT_EQ(q.dropped, 2u);
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, 254, 0, 0), 0);
    EXPECT_EQ(q.dropped, 3u);  // the direct enqueue applies 5 to every command

    const Tk1V1InputEvent c254 = click(1, 1, 4);
    const Tk1V1InputEvent c129 = click(500, 500, 33);
    // Five entries are present, so 254 becomes the sixth and 129 the seventh. The second 254 meets
    // the upper limit and counts as the fourth drop.
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &c254), 1);
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &c129), 1);
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &c254), 0);
    EXPECT_EQ(q.dropped, 4u);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{3, 3, 3, 3, 3, 254, 129}));

    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(nullptr, 3, 0, 0), 0);
    Tk1V1InputCommandQueue e = empty_queue();
    // Command 0 means no command: it is refused, but nothing was lost, so the drop counter stays
    // at 0.
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&e, 0, 0, 0), 0);
    EXPECT_EQ(e.dropped, 0u);
}

TEST(Tk1InputQueue, ClickWhileLockedIsParkedAndReplayedAtTheEnd) {
    Tk1V1InputCommandQueue q = empty_queue();
    ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, 3, 0, 0), 1);
    ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, 1, 0, 0), 1);
    // The test sets the lock by hand; ProcessOne is what clears it again.
    q.locked = 1;
    const Tk1V1InputEvent arrow = click(300, 160, 2);  // move right
    // The return value 0 means not queued, which here is not the same as lost: the click is
    // resolved to command 4 and kept in the pending fields.
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &arrow), 0);
    EXPECT_EQ(q.count, 2u);
    EXPECT_EQ(q.pending_click, 1u);
    EXPECT_EQ(q.pending_command, 4);
    const Tk1V1InputEvent k = key(77);  // keys ignore the lock
    EXPECT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &k), 1);

    // The queue holds 3, 1, 2 at this point. The call takes out 3, unlocks, and only then appends
    // the parked 4, which leaves 1, 2, 4. The click therefore ends up behind a key pressed after
    // it.
    const Tk1V1QueueStepResult r = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(&q, 0, 0, 0, 0);
    EXPECT_EQ(r.command, 3);
    EXPECT_EQ(r.dequeued, 1u);
    EXPECT_EQ(r.move, 1u);
    EXPECT_EQ(r.turn, 0u);
    EXPECT_EQ(r.pending_replays, 1u);
    EXPECT_EQ(q.locked, 0u);
    EXPECT_EQ(q.pending_click, 0u);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(q.commands[2].x, 300);
    EXPECT_EQ(q.commands[2].y, 160);
}

TEST(Tk1InputQueue, ParkedClickOnAnEmptyQueueBecomesTheOnlyEntry) {
    struct Case {
        const char *name;
        int32_t parked_command;
        uint32_t buttons;
        std::vector<int32_t> after;
    };
    // A parked command of 0 is worked out again from the stored position and buttons at replay
    // time. At (50,60) the left button gives 80, the dungeon view; with no button there is still
    // no command and the queue stays empty.
    const Case cases[] = {
        {"known command", 80, 2, {80}},
        {"command computed again", 0, 2, {80}},
        {"no command at all", 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1InputCommandQueue q = empty_queue();
        q.locked = 1;
        ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueMouseCommandPc34Compat(&q, c.parked_command, 50,
                                                                        60, c.buttons),
                  0);
        // The take-out looks at the queue before the replay, so it finds nothing to hand over. The
        // replayed entry has to wait for the next call.
        const Tk1V1QueueStepResult r = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(&q, 0, 0, 0, 0);
        EXPECT_EQ(r.command, 0);
        EXPECT_EQ(r.dequeued, 0u);
        // Counts replay attempts, not additions: it is 1 even in the case where nothing gets
        // queued.
        EXPECT_EQ(r.pending_replays, 1u);
        EXPECT_EQ(q.pending_click, 0u);
        EXPECT_EQ(q.pending_command, 0);
        EXPECT_EQ(q.locked, 0u);
        EXPECT_EQ(commands(q), c.after);
    }
}

TEST(Tk1InputQueue, CooldownsHoldMovesAtTheFront) {
    struct Case {
        const char *name;
        int32_t first;
        int32_t facing, move_cd, proj_cd, proj_dir;
        bool blocked;
    };
    // A step's direction is the facing plus 0 for forward, 1 for right, 2 for backward or 3 for
    // left, modulo 4. Facing 3 and stepping backward gives 3 + 2 = 5, so direction 1, which
    // matches the projectile's. The last case uses a cooldown of -1 and is still held, so the
    // check is not limited to values above zero.
    const Case cases[] = {
        {"movement cooldown holds a forward move", 3, 0, 2, 0, 0, true},
        {"movement cooldown does not hold a turn", 1, 0, 2, 0, 0, false},
        {"projectile direction 1 facing 0 holds a move right", 4, 0, 0, 1, 1, true},
        {"projectile direction 1 facing 0 lets a forward move pass", 3, 0, 0, 1, 1, false},
        {"projectile direction without its cooldown holds nothing", 4, 0, 0, 0, 1, false},
        {"facing 3: backward is direction 1", 5, 3, 0, 1, 1, true},
        {"facing 2: left is direction 1", 6, 2, 0, 1, 1, true},
        {"facing 1: forward is direction 1", 3, 1, 0, -1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1InputCommandQueue q = empty_queue();
        ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, c.first, 0, 0), 1);
        ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, 2, 0, 0), 1);
        const Tk1V1QueueStepResult r = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
            &q, c.facing, c.move_cd, c.proj_cd, c.proj_dir);
        // The front command is reported even when it is held, so a caller must look at dequeued or
        // cooldown_blocked before acting on it.
        EXPECT_EQ(r.command, c.first);
        EXPECT_EQ(r.cooldown_blocked, c.blocked ? 1u : 0u);
        EXPECT_EQ(r.dequeued, c.blocked ? 0u : 1u);
        EXPECT_EQ(q.locked, 0u);
        // Only the oldest entry is considered: the turn behind a held move waits.
        EXPECT_EQ(q.count, c.blocked ? 2u : 1u);
        EXPECT_EQ(q.commands[0].command, c.blocked ? c.first : 2);
    }
}

TEST(Tk1InputQueue, BlockedTakeOutStillReplaysAParkedClickWithinItsLimit) {
    Tk1V1InputCommandQueue q = empty_queue();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, 3, 0, 0), 1);
    q.locked = 1;
    // This click resolves to command 80, an ordinary command, so the limit of five applies to it
    // at replay as well.
    const Tk1V1InputEvent view = click(10, 40, 2);
    ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &view), 0);
    Tk1V1QueueStepResult r = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(&q, 0, 1, 0, 0);
    EXPECT_EQ(r.cooldown_blocked, 1u);
    EXPECT_EQ(r.pending_replays, 1u);
    EXPECT_EQ(q.count, 5u);  // full: the replayed click is a drop
    EXPECT_EQ(q.dropped, 1u);
    // A replay that finds the queue full gives the click up; it isn't parked a second time.
    EXPECT_EQ(q.pending_click, 0u);

    q.locked = 1;
    const Tk1V1InputEvent special = click(0, 0, 4);
    ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &special), 0);
    r = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(&q, 0, 1, 0, 0);
    // The replay count runs on across calls on the same queue: one from the step before and one
    // from this call. Command 254 gets in as the sixth entry because its limit is seven.
    EXPECT_EQ(r.pending_replays, 2u);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{3, 3, 3, 3, 3, 254}));
}

TEST(Tk1InputQueue, DiscardKeeps254And129InOrderAndForgetsTheParkedClick) {
    Tk1V1InputCommandQueue q = empty_queue();
    const int32_t cmds[] = {3, 254, 1, 129, 4};
    // The command number doubles as the x position, so the check on commands[1].x below shows that
    // whole entries are moved together and not just their numbers.
    for (int32_t c : cmds) ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&q, c, c, 0), 1);
    q.locked = 1;
    const Tk1V1InputEvent view = click(10, 40, 2);
    ASSERT_EQ(TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&q, &view), 0);
    ASSERT_EQ(TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(&q), &q);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{254, 129}));
    EXPECT_EQ(q.commands[1].x, 129);
    EXPECT_EQ(q.locked, 0u);
    EXPECT_EQ(q.pending_click, 0u);
    EXPECT_EQ(q.pending_command, 0);
    EXPECT_EQ(TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(nullptr), nullptr);

    Tk1V1InputCommand first{};
    ASSERT_EQ(TK1_V1_InputCommandQueue_PeekPc34Compat(&q, &first), 1);
    EXPECT_EQ(first.command, 254);
    // By now only 254 and 129 are left, so a second discard changes nothing. The count of 2 also
    // shows that the peek before it removed nothing.
    F0357_COMMAND_DiscardAllInput(&q);
    EXPECT_EQ(q.count, 2u);
    Tk1V1InputCommandQueue e = empty_queue();
    EXPECT_EQ(TK1_V1_InputCommandQueue_PeekPc34Compat(&e, &first), 0);
}

TEST(Tk1InputQueue, TitleInputRoutines) {
    Tk1V1InputCommandQueue q = empty_queue();
    // A key event's own position is not carried by the intake routine.
    const Tk1V1InputEvent k{1, 80, 99, 98, 7};
    EXPECT_EQ(F1173_AddUsioDataToInputQueue(&q, &k), 1);
    EXPECT_EQ(q.commands[0].x, 0);
    const Tk1V1InputEvent other{3, 80, 1, 1, 2};
    EXPECT_EQ(F1173_AddUsioDataToInputQueue(&q, &other), 0);
    EXPECT_EQ(F1694_AddMouseInputToQueue(&q, 100, 100, 2), 1);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{5, 80}));

    const Tk1V1InputEvent batch[] = {key(75), click(100, 100, 0), {3, 75, 0, 0, 0}, key(1),
                                     click(1, 1, 4)};
    // Only three of the five events count: key 75, key 1 and the click with mask 4. The click
    // without a button has no command and kind 3 is not an input this routine takes.
    EXPECT_EQ(F1172_QueueMouseAndKeyboardInput(&q, batch, 5), 3);
    EXPECT_EQ(commands(q), (std::vector<int32_t>{5, 80, 1, 147, 254}));

    Tk1V1InputEvent pending = click(100, 100, 2);
    uint32_t flag = 0;
    Tk1V1InputCommandQueue p = empty_queue();
    // With the flag at 0 the record is ignored, although it holds a usable click.
    EXPECT_EQ(F1174_AddPendingUsioDataToInputQueue(&p, &pending, &flag), 0);
    flag = 1;
    p.locked = 1;  // parked, not accepted: the pending record stays
    EXPECT_EQ(F1174_AddPendingUsioDataToInputQueue(&p, &pending, &flag), 0);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(pending.kind, 2);
    p.locked = 0;
    // Only an accepted event clears the flag and wipes the record, so a refused one can be offered
    // again.
    EXPECT_EQ(F1174_AddPendingUsioDataToInputQueue(&p, &pending, &flag), 1);
    EXPECT_EQ(flag, 0u);
    EXPECT_EQ(pending.kind, 0);
    EXPECT_EQ(pending.x, 0);
    EXPECT_EQ(pending.buttons, 0u);

    // The fields are buttons, x and y; mask 2 is the left button, so the record with mask 1 below
    // counts as not pressed.
    const Tk1V1MouseStatus src{2, 17, 23};
    Tk1V1MouseStatus dst{};
    EXPECT_EQ(F1684_GetMouseStatus(&dst, &src), 1);
    EXPECT_EQ(F1684_GetMouseStatus(nullptr, &src), 0);
    EXPECT_EQ(F1128_IsLeftMouseButtonDown(&dst), 1);
    EXPECT_EQ(F2008_IsLeftMouseButtonDown(&dst), 1);
    EXPECT_EQ(F2024_IsLeftMouseButtonDown(nullptr), 0);
    const Tk1V1MouseStatus right{1, 0, 0};
    EXPECT_EQ(F1128_IsLeftMouseButtonDown(&right), 0);
    EXPECT_EQ(F2009_GetMouseX(&dst), 17);
    EXPECT_EQ(F2047_GetMouseX(&dst), 17);
    EXPECT_EQ(F2010_GetMouseY(&dst), 23);
    EXPECT_EQ(F2048_GetMouseY(nullptr), 0);
    EXPECT_NE(std::strstr(TK1_V1_InputCommandQueue_SourceEvidencePc34Compat(), "F1173"), nullptr);
}

TEST(Tk1InputQueue, PendingMotionRingHoldsSevenInPushOrder) {
    Tk1V1PendingMotionQueue m;
    std::memset(&m, 0x55, sizeof m);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_InitPc34Compat(&m), &m);
    // Start off the ring's origin so the wrap-around is exercised.
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 100), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 101), 1);
    int32_t t = 0;
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t), 1);
    EXPECT_EQ(t, 100);
    // A null output pointer still removes the entry and merely drops its value.
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, nullptr), 1);
    EXPECT_EQ(m.head, 0);  // the ring returns to its origin when emptied
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 1), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 0), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 0), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t), 1);
    // One entry is left and the head has moved off 0. The six pushes that follow bring the count
    // to exactly seven.
    EXPECT_EQ(m.head, 1);

    for (int32_t i = 2; i <= 7; ++i) ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, i), 1);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_CountPc34Compat(&m), 7);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 8), 0);
    EXPECT_EQ(m.dropped, 1);
    std::vector<int32_t> out;
    while (TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t)) out.push_back(t);
    // Starts with the 0 left over from the setup, followed by 2 to 7. The refused 8 must not have
    // overwritten any of them.
    EXPECT_EQ(out, (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7}));

    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 9), 1);
    TK1_V1_PendingMotionQueue_ClearPc34Compat(&m);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_CountPc34Compat(&m), 0);
    EXPECT_EQ(m.dropped, 1);  // clearing keeps the drop count
    EXPECT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t), 0);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_CountPc34Compat(nullptr), 0);
    EXPECT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(nullptr, 1), 0);

    m.head = -12345;  // damaged: still stays inside the ring
    m.count = 0;
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PushPc34Compat(&m, 42), 1);
    ASSERT_EQ(TK1_V1_PendingMotionQueue_PopPc34Compat(&m, &t), 1);
    EXPECT_EQ(t, 42);
}

TEST(Tk1InputQueue, RoutingChecks) {
    EXPECT_EQ(TK1_V1_InputSourceIsActivePc34Compat(1, "tk1"), 1);
    EXPECT_EQ(TK1_V1_InputSourceIsActivePc34Compat(0, "tk1"), 0);
    EXPECT_EQ(TK1_V1_InputSourceIsActivePc34Compat(1, "rqz"), 0);
    // The name has to match in full; a longer one that merely begins the same way is refused.
    EXPECT_EQ(TK1_V1_InputSourceIsActivePc34Compat(1, "tk12"), 0);
    EXPECT_EQ(TK1_V1_InputSourceIsActivePc34Compat(1, nullptr), 0);
    // The same four numbers are the ones the menu code test of the movement pipeline maps to the
    // turn commands 1 and 2.
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(TK1_V1_InputMenuTokenIsImmediateTurnPc34Compat(t),
                  (t == 3 || t == 4 || t == 7 || t == 8) ? 1 : 0)
            << t;
}
