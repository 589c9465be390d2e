/*
 * Checks the path from a finger on the screen to a game command. Touch phases, in 320x200 source
 * coordinates with millisecond times, go to the recogniser, which names a gesture on release; the
 * translation then turns that gesture and a game index into a command, provided the gate is
 * initialised and the game enabled. Recogniser, flags and counters are shared by the whole
 * process, so the fixture puts them back before each test. The zone audit stands apart and
 * measures touch rectangles against minimum sizes. The last test runs the chain from the
 * platform's event queue and also looks up touch-control zones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameview/input_maps_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "gameview/touch_gestures_m11.h"
#include "shared/settings/touch_layout_m12.h"

namespace {

class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        // A second init changes nothing, so the gate has to be shut down first to start afresh.
        gk_gesture_gate_shutdown();
        ASSERT_EQ(gk_gesture_gate_init(), 1);
        // The enable flags survive a shutdown and must be turned off one by one. Index 4 is left
        // out because the gate refuses it.
        for (int g : {0, 1, 2, 3, 5}) gk_gesture_gate_set_enabled(g, 0);
        gk_gesture_recognizer_reset();
        now_ = 10000;
    }
    void TearDown() override { gk_gesture_gate_shutdown(); }

    // Feeds one phase that must be accepted, so refused phases have to be tested by calling the
    // recogniser directly. Starting at -1 shows whether the recogniser wrote its result, as 0
    // already means no gesture.
    int step(int phase, int x, int y, uint64_t t) {
        GkTouchPhase p = {phase, x, y, t};
        int32_t g = -1;
        EXPECT_EQ(gk_gesture_recognizer_step(&p, &g), 1);
        return g;
    }
    // Down at (x0,y0), up at (x1,y1) after `held` ms; returns the gesture.
    int stroke(int x0, int y0, int x1, int y1, uint64_t held) {
        // A second between strokes is well beyond the 300 ms double-tap limit, so two taps in a
        // row stay single taps.
        now_ += 1000;
        EXPECT_EQ(step(GK_TOUCH_PHASE_DOWN, x0, y0, now_), 0);
        // The halfway move must give 0, since a gesture is reported on release and not during the
        // stroke.
        EXPECT_EQ(step(GK_TOUCH_PHASE_MOVE, (x0 + x1) / 2, (y0 + y1) / 2, now_ + held / 2), 0);
        now_ += held;
        return step(GK_TOUCH_PHASE_UP, x1, y1, now_);
    }
    uint64_t now_ = 0;
};

}  // namespace

// Distance is judged per axis and not along the diagonal: 39 on both axes is still a drag, though
// the straight line is about 55 long. Up to 24 the hold time decides, with 500 ms the first long
// press.
TEST_F(Gestures, RecogniserThresholds) {
    struct Case {
        int x0, y0, x1, y1;
        uint64_t held;
        int want;
    };
    // The edge rows depend on where the stroke starts, not on its direction. A horizontal stroke
    // from x 62 or less strafes left even when it runs right, and one from 258 or more strafes
    // right; 63 and 257 give plain swipes.
    const Case cases[] = {
        {160, 100, 160, 100, 499, GK_GESTURE_TAP},
        {160, 100, 160, 100, 500, GK_GESTURE_LONG_PRESS},
        {160, 100, 184, 100, 100, GK_GESTURE_TAP},          // 24 is still a press
        {160, 100, 160, 76, 900, GK_GESTURE_LONG_PRESS},
        {160, 100, 185, 100, 100, GK_GESTURE_DRAG},         // 25..39 drag
        {160, 100, 199, 139, 100, GK_GESTURE_DRAG},
        {160, 100, 200, 100, 100, GK_GESTURE_SWIPE_RIGHT},  // 40 on one axis: swipe
        {160, 100, 120, 100, 100, GK_GESTURE_SWIPE_LEFT},
        {160, 100, 160, 140, 100, GK_GESTURE_SWIPE_DOWN},
        {160, 100, 160, 60, 100, GK_GESTURE_SWIPE_UP},
        {160, 100, 210, 150, 100, GK_GESTURE_SWIPE_DOWN},   // |dx| == |dy| counts as vertical
        {160, 100, 110, 50, 100, GK_GESTURE_SWIPE_UP},
        {62, 100, 122, 100, 100, GK_GESTURE_EDGE_STRAFE_LEFT},
        {62, 100, 2, 100, 100, GK_GESTURE_EDGE_STRAFE_LEFT},
        {63, 100, 123, 100, 100, GK_GESTURE_SWIPE_RIGHT},
        {63, 100, 3, 100, 100, GK_GESTURE_SWIPE_LEFT},
        {258, 100, 318, 100, 100, GK_GESTURE_EDGE_STRAFE_RIGHT},
        {258, 100, 198, 100, 100, GK_GESTURE_EDGE_STRAFE_RIGHT},
        {257, 100, 197, 100, 100, GK_GESTURE_SWIPE_LEFT},
        {20, 100, 30, 160, 100, GK_GESTURE_SWIPE_DOWN},     // edge start, but vertical
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1
                                        << " " << c.held << "ms");
        EXPECT_EQ(stroke(c.x0, c.y0, c.x1, c.y1, c.held), c.want);
        EXPECT_EQ(gk_gesture_recognizer_last_gesture(), c.want);
    }
}

// Both limits are inclusive: 300 ms and 32 pixels to either side still pair up, while 301 ms or 33
// pixels makes the second press a new tap.
TEST_F(Gestures, DoubleTapNeedsACloseTimeAndPlace) {
    struct Case {
        uint64_t gap;
        int offset;
        int want;
    };
    const Case cases[] = {{300, 32, GK_GESTURE_DOUBLE_TAP}, {301, 0, GK_GESTURE_TAP},
                          {0, 33, GK_GESTURE_TAP},          {100, -32, GK_GESTURE_DOUBLE_TAP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << "ms " << c.offset << "px");
        // Each case begins again at time 50000, so the release of the case before must not be left
        // to pair with.
        gk_gesture_recognizer_reset();
        uint64_t t = 50000;
        step(GK_TOUCH_PHASE_DOWN, 100, 100, t);
        EXPECT_EQ(step(GK_TOUCH_PHASE_UP, 100, 100, t + 50), GK_GESTURE_TAP);
        // The gap runs from release to release; the second press is short.
        const uint64_t second_up = t + 50 + c.gap;
        // The second press starts 40 ms before its release, far below a long press. With a gap of
        // 300 the times are 50310 and 50350. The test against 40 keeps the unsigned subtraction
        // from wrapping.
        step(GK_TOUCH_PHASE_DOWN, 100 + c.offset, 100, second_up > 40 ? second_up - 40 : 0);
        EXPECT_EQ(step(GK_TOUCH_PHASE_UP, 100 + c.offset, 100, second_up), c.want);
    }
    // A reset forgets the previous release.
    gk_gesture_recognizer_reset();
    step(GK_TOUCH_PHASE_DOWN, 100, 100, 100);
    EXPECT_EQ(step(GK_TOUCH_PHASE_UP, 100, 100, 150), GK_GESTURE_TAP);
}

TEST_F(Gestures, RecogniserStateAndRefusals) {
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), -1);
    step(GK_TOUCH_PHASE_DOWN, 10, 10, 1);
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), 0);
    gk_gesture_recognizer_reset();  // a finger down at reset gives nothing on release
    EXPECT_EQ(gk_gesture_recognizer_active_finger_id(), -1);
    // The finger has travelled 290 pixels since the press, yet the release gives nothing because
    // the reset dropped that press.
    EXPECT_EQ(step(GK_TOUCH_PHASE_UP, 300, 10, 2), 0);
    EXPECT_EQ(step(GK_TOUCH_PHASE_MOVE, 300, 10, 3), 0);

    // Phase 4 is refused, and the output is still overwritten with 0, so a caller does not keep
    // the old 5.
    GkTouchPhase bad = {4, 0, 0, 0};
    int32_t g = 5;
    EXPECT_EQ(gk_gesture_recognizer_step(&bad, &g), 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(gk_gesture_recognizer_step(nullptr, &g), 0);
    // Release earlier than the press (a clock that stepped back) is a tap.
    step(GK_TOUCH_PHASE_DOWN, 10, 10, 5000);
    // Times are unsigned: 10 minus 5000 taken directly would wrap to a huge hold and turn this
    // into a long press.
    EXPECT_EQ(step(GK_TOUCH_PHASE_UP, 10, 10, 10), GK_GESTURE_TAP);

    gk_gesture_gate_reset_counters();
    stroke(100, 100, 100, 100, 10);
    GkGestureCounters c = gk_gesture_gate_counters();
    // One stroke is three steps (down, move, up) and yields a single gesture.
    EXPECT_EQ(c.recognizer_steps, 3u);
    EXPECT_EQ(c.gestures_recognized, 1u);

    gk_gesture_gate_shutdown();
    GkTouchPhase down = {1, 0, 0, 0};
    // After a shutdown a step is refused and not counted, and the three steps counted above are
    // gone.
    EXPECT_EQ(gk_gesture_recognizer_step(&down, &g), 0);
    EXPECT_EQ(gk_gesture_gate_counters().recognizer_steps, 0u);
}

TEST_F(Gestures, GateFlagsAndActiveGame) {
    EXPECT_EQ(gk_gesture_gate_is_initialized(), 1);
    // Index 4 is a hole inside the range of games and is refused with -1 like 6 and -1, which lie
    // outside it.
    EXPECT_EQ(gk_gesture_gate_set_enabled(4, 1), -1);
    EXPECT_EQ(gk_gesture_gate_is_enabled(4), -1);
    EXPECT_EQ(gk_gesture_gate_set_enabled(6, 1), -1);
    EXPECT_EQ(gk_gesture_gate_set_enabled(-1, 1), -1);
    // The setter returns the previous flag, here 0, and stores any nonzero value as 1, so the 7
    // reads back as 1.
    EXPECT_EQ(gk_gesture_gate_set_enabled(5, 7), 0);
    EXPECT_EQ(gk_gesture_gate_is_enabled(5), 1);
    EXPECT_EQ(gk_gesture_gate_set_enabled(5, 1), 1);
    EXPECT_EQ(gk_gesture_gate_set_enabled(0, 1), 0);
    EXPECT_EQ(gk_gesture_gate_enabled_count(), 2);

    // The return value is the game that was active before. Game 3 is accepted although its flag is
    // off, and the refused 4 returns the current 3 and leaves it in place.
    EXPECT_EQ(gk_gesture_gate_set_active_game(3), 0);
    EXPECT_EQ(gk_gesture_gate_active_game(), 3);
    EXPECT_EQ(gk_gesture_gate_set_active_game(4), 3);
    EXPECT_EQ(gk_gesture_gate_active_game(), 3);

    // A second init changes nothing; shutdown keeps the flags.
    EXPECT_EQ(gk_gesture_gate_init(), 1);
    EXPECT_EQ(gk_gesture_gate_enabled_count(), 2);
    gk_gesture_gate_shutdown();
    EXPECT_EQ(gk_gesture_gate_is_initialized(), 0);
    // The count reads 0 once the gate is down, even though the flag of game 5 still reads 1; the
    // count alone does not tell which flags are stored.
    EXPECT_EQ(gk_gesture_gate_enabled_count(), 0);
    EXPECT_EQ(gk_gesture_gate_is_enabled(5), 1);
}

TEST_F(Gestures, TranslationTableAndReasons) {
    // Five games times twelve gestures.
    EXPECT_EQ(gk_gesture_per_game_table_size(), 60);
    for (int g : {0, 1, 2, 3, 5}) gk_gesture_gate_set_enabled(g, 1);
    // gesture -> command for titles A, B, C, E and for title D.
    const int classic[13] = {0, 3, 5, 1, 2, -1, 3, 6, 4, -1, -1, -1, -1};
    // Both arrays are indexed by gesture number; entry 0 is a filler that the loop never reads,
    // and -1 means no command. A swipe up is 1, so it gives 3 in the first array and 16 in this
    // one.
    const int veskar[13] = {0, 16, 17, 18, 19, -1, 16, 20, 21, -1, -1, -1, -1};
    for (int game : {0, 1, 2, 3, 5}) {
        for (int gesture = 1; gesture <= 12; ++gesture) {
            SCOPED_TRACE(testing::Message() << "game " << game << " gesture " << gesture);
            GkGestureDispatch d;
            int32_t reason = -1;
            const int rc = gk_gesture_translate_with_reason(game, gesture, &d, &reason);
            const int want_cmd = game == 5 ? veskar[gesture] : classic[gesture];
            // Tap and drag are refused, but the record is still filled with the gesture, the game
            // and a command of -1.
            const bool tapish = gesture == GK_GESTURE_TAP || gesture == GK_GESTURE_DRAG;
            EXPECT_EQ(rc, tapish ? 0 : 1);
            EXPECT_EQ(reason, tapish ? GK_GESTURE_REASON_TAP_NOT_MOVEMENT : GK_GESTURE_REASON_OK);
            EXPECT_EQ(d.dispatched, tapish ? 0 : 1);
            EXPECT_EQ(d.command, want_cmd);
            EXPECT_EQ(d.gesture, gesture);
            EXPECT_EQ(d.game_index, game);
            const bool turn = gesture == 3 || gesture == 4;
            const bool move = gesture == 1 || gesture == 2 || gesture == 6 || gesture == 7 ||
                              gesture == 8;
            EXPECT_EQ(d.turn, turn ? 1 : 0);
            EXPECT_EQ(d.movement, move ? 1 : 0);
            ASSERT_NE(d.citation, nullptr);
        }
    }
    // A long press is dispatched without a command.
    GkGestureDispatch d = gk_gesture_translate(0, GK_GESTURE_LONG_PRESS);
    // A caller therefore has to look at the command as well: dispatched alone does not promise
    // that there is one.
    EXPECT_EQ(d.dispatched, 1);
    EXPECT_EQ(d.command, -1);

    gk_gesture_gate_reset_counters();
    struct Reject {
        int game, gesture, reason;
    };
    // Only game 2 is switched off, so its row fails on the flag while the other supported games
    // stay enabled.
    gk_gesture_gate_set_enabled(2, 0);
    const Reject rejects[] = {{4, 1, GK_GESTURE_REASON_UNSUPPORTED_GAME},
                              {9, 1, GK_GESTURE_REASON_UNSUPPORTED_GAME},
                              {0, 0, GK_GESTURE_REASON_NO_PENDING_GESTURE},
                              {2, 1, GK_GESTURE_REASON_DISABLED},
                              {0, 13, GK_GESTURE_REASON_UNSUPPORTED_GESTURE},
                              {0, GK_GESTURE_TAP, GK_GESTURE_REASON_TAP_NOT_MOVEMENT}};
    for (const Reject &r : rejects) {
        GkGestureDispatch out;
        int32_t reason = -1;
        EXPECT_EQ(gk_gesture_translate_with_reason(r.game, r.gesture, &out, &reason), 0);
        EXPECT_EQ(reason, r.reason) << r.game << " " << r.gesture;
        EXPECT_EQ(out.dispatched, 0);
        EXPECT_EQ(out.command, -1);
    }
    int32_t reason = -1;
    EXPECT_EQ(gk_gesture_translate_with_reason(0, 1, nullptr, &reason), 0);
    EXPECT_EQ(reason, GK_GESTURE_REASON_NULL_ARG);
    GkGestureCounters c = gk_gesture_gate_counters();
    // One count for each of the six rows above.
    EXPECT_EQ(c.translations_rejected, 6u);  // the missing record is not counted
    EXPECT_EQ(c.translations_dispatched, 0u);

    gk_gesture_gate_shutdown();
    // The 99 proves that the record is reset even when the gate is down, so no stale command is
    // left in it.
    d.command = 99;
    EXPECT_EQ(gk_gesture_translate_with_reason(0, 1, &d, &reason), 0);
    EXPECT_EQ(reason, GK_GESTURE_REASON_NOT_INITIALIZED);
    EXPECT_EQ(d.command, -1);
}

// Numbers past either end of a name table give "unknown" instead of reading outside it. The
// evidence text is searched for fragments, so its wording and order may change as long as each
// fragment stays.
TEST_F(Gestures, NamesAndEvidence) {
    EXPECT_STREQ(gk_gesture_type_name(0), "none");
    EXPECT_STREQ(gk_gesture_type_name(7), "edge_strafe_left");
    EXPECT_STREQ(gk_gesture_type_name(12), "drag");
    EXPECT_STREQ(gk_gesture_type_name(13), "unknown");
    EXPECT_STREQ(gk_gesture_type_name(-1), "unknown");
    EXPECT_STREQ(gk_gesture_dispatch_reason_name(5), "tap_not_movement");
    EXPECT_STREQ(gk_gesture_dispatch_reason_name(8), "not_initialized");
    EXPECT_STREQ(gk_gesture_dispatch_reason_name(9), "unknown");
    const std::string ev = gk_gesture_gate_source_evidence();
    for (const char *cite : {"F0380", "G0448", "C001", "C006", "F0358", "F0359", "C083", "F0365",
                             "F0366", "T520", "T560", "HuC6260", "HuC6270", "24"}) {
        EXPECT_NE(ev.find(cite), std::string::npos) << cite;
    }
}

TEST_F(Gestures, ZoneAudit) {
    GkTouchZoneAudit audit;
    ASSERT_EQ(gk_gesture_audit_builtin_zones(&audit), 18);
    EXPECT_EQ(audit.floor, 24);
    EXPECT_EQ(audit.comfortable, 44);
    EXPECT_EQ(audit.zone_count, 18);
    // Movement arrows are 21 high, spell symbols 11, backpack 16: only the
    // champion boxes (67x29) clear the floor, none is comfortable.
    EXPECT_EQ(audit.below_floor, 14);
    // The champion boxes have a smaller side of 29, which passes 24 but not 44, so four zones
    // clear the floor and all 18 miss the comfortable size.
    EXPECT_EQ(audit.below_comfortable, 18);
    EXPECT_STREQ(audit.zones[6].name, "spell.symbol1");
    EXPECT_EQ(audit.zones[6].smaller_side, 11);
    EXPECT_EQ(audit.zones[17].meets_floor, 1);

    // Seventy zones go in to show the limit: the audit handles 64 and returns that number.
    std::vector<GkTouchZoneRect> zones(70, GkTouchZoneRect{0, 0, 50, 50, "big"});
    zones[1] = {0, 0, -5, 30, "negative"};
    gk_gesture_gate_reset_counters();
    // A floor of 0 and a comfortable size of -1 are replaced by the defaults 24 and 44.
    ASSERT_EQ(gk_gesture_audit_zones(zones.data(), 70, 0, -1, &audit), 64);
    EXPECT_EQ(audit.floor, 24);
    EXPECT_EQ(audit.comfortable, 44);
    EXPECT_EQ(audit.below_floor, 1);
    // A negative width counts as 0, so this is the one zone in the first 64 that misses the floor;
    // the others are 50 by 50.
    EXPECT_EQ(audit.zones[1].smaller_side, 0);
    EXPECT_EQ(audit.zones[1].meets_floor, 0);
    EXPECT_EQ(gk_gesture_audit_zones(zones.data(), 2, 60, 100, &audit), 2);
    EXPECT_EQ(audit.below_floor, 2);
    GkGestureCounters c = gk_gesture_gate_counters();
    EXPECT_EQ(c.zone_audits, 2u);
    // The counters add up over audits: one zone from the first and two from the second, where a
    // floor of 60 fails the 50 by 50 zone too.
    EXPECT_EQ(c.zones_below_floor, 3u);
    EXPECT_EQ(gk_gesture_audit_zones(zones.data(), 0, 24, 44, &audit), 0);
    EXPECT_EQ(gk_gesture_audit_zones(nullptr, 3, 24, 44, &audit), 0);
    EXPECT_EQ(gk_gesture_audit_zones(zones.data(), 3, 24, 44, nullptr), 0);
}

// Finger events pushed into the platform queue, taken out by the event
// pump and brought to source coordinates, become gestures, commands and
// zone tokens.
TEST_F(Gestures, PushedFingerEventsBecomeCommandsAndZoneTokens) {
    ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    gk_gesture_gate_set_enabled(GK_GESTURE_GAME_TK1, 1);
    gk_gesture_gate_set_enabled(GK_GESTURE_GAME_VESKAR, 1);
    M12TouchLayout layout;
    M12_TouchLayout_SetDefaults(&layout);

    // Positions are normalised to 0..1, as the platform's finger events carry them. A failed
    // assertion in here leaves only the lambda, not the test.
    auto push = [](uint32_t type, uint64_t finger, float x, float y) {
        PLAT_Event e = {};
        e.type = type;
        e.finger_id = finger;
        e.x = x;
        e.y = y;
        ASSERT_EQ(PLAT_PushEvent(&e), 1);
    };
    // The window shows the V2.0 picture (640x400); normalised points map
    // to the window, then to the 320x200 source.
    auto to_source = [](const PLAT_Event &e, int *sx, int *sy) {
        *sx = (int)(e.x * 640.0f);
        *sy = (int)(e.y * 400.0f);
        // A position of 1.0 gives 640, one past the last column, so it is pulled back to 639; rows
        // are treated the same way.
        if (*sx > 639) *sx = 639;
        if (*sy > 399) *sy = 399;
        M11_MapPresentedGamePointToSourceForPresentation(1, 640, 400, sx, sy);
    };

    struct Stroke {
        float x0, y0, x1, y1;
        int game;
        int gesture, command;
    };
    // The first row runs from 0.6 to 0.2 of the height, which is 240 to 80 in the window and 120
    // to 40 in the source. That is 80 upwards, a swipe up, and command 3. A start at 0.05 of the
    // width lands near source x 16, inside the left edge.
    const Stroke strokes[] = {
        {0.5f, 0.6f, 0.5f, 0.2f, GK_GESTURE_GAME_TK1, GK_GESTURE_SWIPE_UP, 3},
        {0.5f, 0.2f, 0.5f, 0.6f, GK_GESTURE_GAME_TK1, GK_GESTURE_SWIPE_DOWN, 5},
        {0.6f, 0.5f, 0.3f, 0.5f, GK_GESTURE_GAME_TK1, GK_GESTURE_SWIPE_LEFT, 1},
        {0.05f, 0.5f, 0.40f, 0.5f, GK_GESTURE_GAME_TK1, GK_GESTURE_EDGE_STRAFE_LEFT, 6},
        {0.95f, 0.5f, 0.60f, 0.5f, GK_GESTURE_GAME_VESKAR, GK_GESTURE_EDGE_STRAFE_RIGHT, 21},
        {0.3f, 0.5f, 0.6f, 0.5f, GK_GESTURE_GAME_VESKAR, GK_GESTURE_SWIPE_RIGHT, 19},
    };
    uint64_t t = 100000;
    for (const Stroke &s : strokes) {
        SCOPED_TRACE(gk_gesture_type_name(s.gesture));
        push(PLAT_EVENT_FINGER_DOWN, 7, s.x0, s.y0);
        push(PLAT_EVENT_FINGER_MOTION, 7, (s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2);
        push(PLAT_EVENT_FINGER_UP, 7, s.x1, s.y1);
        PLAT_PumpEvents();
        PLAT_Event e;
        int gesture = 0;
        while (PLAT_PollEvent(&e)) {
            // This range test needs the finger types to be consecutive, with down first and motion
            // last. Whatever in the range is neither of those is taken as a release below.
            if (e.type < PLAT_EVENT_FINGER_DOWN || e.type > PLAT_EVENT_FINGER_MOTION) continue;
            int sx = 0, sy = 0;
            to_source(e, &sx, &sy);
            const int phase = e.type == PLAT_EVENT_FINGER_DOWN     ? GK_TOUCH_PHASE_DOWN
                              : e.type == PLAT_EVENT_FINGER_MOTION ? GK_TOUCH_PHASE_MOVE
                                                             : GK_TOUCH_PHASE_UP;
            // Three events 60 ms apart make a stroke of 120 ms from press to release.
            t += 60;
            GkTouchPhase p = {phase, sx, sy, t};
            int32_t g = 0;
            ASSERT_EQ(gk_gesture_recognizer_step(&p, &g), 1);
            // Down and move give 0, so keeping only nonzero results leaves the gesture of the
            // release.
            if (g) gesture = g;
        }
        EXPECT_EQ(gesture, s.gesture);
        GkGestureDispatch d;
        int32_t reason = -1;
        EXPECT_EQ(gk_gesture_translate_with_reason(s.game, gesture, &d, &reason), 1);
        EXPECT_EQ(reason, GK_GESTURE_REASON_OK);
        EXPECT_EQ(d.command, s.command);
        t += 1000;
    }

    // A finger landing on a touch-control zone gives the zone's token
    // (touch zones share the gamepad's in-game token numbering).
    const struct {
        float x, y;
        uint32_t token;
    } taps[] = {
        {1150.0f / 1280, 530.0f / 720, 11},  // "Action"
        {60.0f / 1280, 50.0f / 720, 28},     // "Map"
        {1100.0f / 1280, 50.0f / 720, 30},   // "Save"
        {600.0f / 1280, 300.0f / 720, 0},    // no zone
    };
    for (const auto &tap : taps) {
        push(PLAT_EVENT_FINGER_DOWN, 9, tap.x, tap.y);
        PLAT_PumpEvents();
        PLAT_Event e;
        int downs = 0;
        uint32_t token = 0;
        // Drain the queue so no poll marker of the library is left behind.
        while (PLAT_PollEvent(&e)) {
            if (e.type != PLAT_EVENT_FINGER_DOWN) continue;
            ++downs;
            int rx = (int)(e.x * 1280.0f), ry = (int)(e.y * 720.0f);
            if (rx > 1279) rx = 1279;
            if (ry > 719) ry = 719;
            // A negative result means that no zone was hit; it must be checked before it is used
            // as an index, and becomes token 0.
            const int zone = M12_TouchLayout_HitTest(&layout, rx, ry);
            token = zone < 0 ? 0u : M11_GamepadActionToMenuInput(layout.zones[zone].action, 1);
        }
        // Exactly one press per tap shows that nothing from an earlier round was still in the
        // queue.
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(token, tap.token) << tap.x << "," << tap.y;
    }
    PLAT_Quit();
}
