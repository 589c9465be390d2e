#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/platform_core.h"
#include "platform/platform_events.h"

TEST(PlatformEvents, InjectedCloseRequestComesBackForItsWindow) {
    PLAT_Event e;
    EXPECT_EQ(PLAT_PollEvent(nullptr), 0);
    ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    while (PLAT_PollEvent(&e)) {
    }
    ASSERT_EQ(PLAT_PushWindowCloseRequested(42), 1);
    PLAT_PumpEvents();
    ASSERT_EQ(PLAT_PollEvent(&e), 1);
    EXPECT_EQ(e.type, PLAT_EVENT_WINDOW_CLOSE_REQUESTED);
    EXPECT_EQ(e.window_id, 42u);
    EXPECT_EQ(PLAT_PollEvent(&e), 0);
    EXPECT_EQ(e.type, PLAT_EVENT_NONE);
    PLAT_Quit();
    // Without the event system nothing is queued or taken.
    EXPECT_EQ(PLAT_PushWindowCloseRequested(42), 0);
    EXPECT_EQ(PLAT_PollEvent(&e), 0);
}

// A wait ends as soon as an event is queued, leaving it to be taken; with
// an empty queue and no time left it comes back at once without one.
TEST(PlatformEvents, WaitForEventEndsOnAQueuedEventAndLeavesIt) {
    ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    PLAT_Event e;
    PLAT_PumpEvents();
    while (PLAT_PollEvent(&e)) {
    }
    EXPECT_EQ(PLAT_WaitForEvent(0), 0);
    ASSERT_EQ(PLAT_PushWindowCloseRequested(7), 1);
    // A far bound: only a wait that missed the event would reach it.
    EXPECT_EQ(PLAT_WaitForEvent(3600u * 1000u), 1);
    ASSERT_EQ(PLAT_PollEvent(&e), 1);
    EXPECT_EQ(e.type, PLAT_EVENT_WINDOW_CLOSE_REQUESTED);
    EXPECT_EQ(e.window_id, 7u);
    PLAT_Quit();
    // Without the event system it only sleeps out the time.
    EXPECT_EQ(PLAT_WaitForEvent(0), 0);
}

// Every kind the host pushes comes back as it went in, in order.
TEST(PlatformEvents, PushedEventsComeBackWithTheirFields) {
    ASSERT_EQ(PLAT_Init(PLAT_INIT_EVENTS), 1) << PLAT_GetError();
    PLAT_Event e;
    for (int round = 0; round < 2; ++round) {
        PLAT_PumpEvents();
        while (PLAT_PollEvent(&e)) {
        }
    }
    std::vector<PLAT_Event> sent;
    auto add = [&](PLAT_Event ev) {
        ASSERT_EQ(PLAT_PushEvent(&ev), 1) << ev.type;
        sent.push_back(ev);
    };
    PLAT_Event key{};
    key.type = PLAT_EVENT_KEY_DOWN;
    key.window_id = 3;
    key.key = 'w';
    key.scancode = 26;
    key.mod = PLAT_KMOD_LCTRL | PLAT_KMOD_RGUI;
    key.repeat = 1;
    add(key);
    PLAT_Event up = key;
    up.type = PLAT_EVENT_KEY_UP;
    up.repeat = 0;
    add(up);
    PLAT_Event mouse{};
    mouse.type = PLAT_EVENT_MOUSE_BUTTON_DOWN;
    mouse.button = 3;
    mouse.x = 17.9f;  // window points are whole
    mouse.y = 4.0f;
    add(mouse);
    PLAT_Event motion{};
    motion.type = PLAT_EVENT_MOUSE_MOTION;
    motion.x = 5;
    motion.y = 6;
    add(motion);
    PLAT_Event finger{};
    finger.type = PLAT_EVENT_FINGER_MOTION;
    finger.touch_id = 2;
    finger.finger_id = 11;
    finger.x = 0.25f;
    finger.y = 0.75f;
    finger.pressure = 0.5f;
    add(finger);
    PLAT_Event cancel = finger;
    cancel.type = PLAT_EVENT_FINGER_CANCELED;
    add(cancel);
    PLAT_Event text{};
    text.type = PLAT_EVENT_TEXT_INPUT;
    std::snprintf(text.text, sizeof text.text, "h\xC3\xA9");
    add(text);
    PLAT_Event pixels{};
    pixels.type = PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
    pixels.window_id = 3;
    pixels.data1 = 1920;
    pixels.data2 = 1080;
    add(pixels);
    PLAT_Event focus{};
    focus.type = PLAT_EVENT_WINDOW_FOCUS_LOST;
    focus.window_id = 3;
    add(focus);
    PLAT_Event quit{};
    quit.type = PLAT_EVENT_QUIT;
    add(quit);

    const uint64_t before = PLAT_GetTicksNS();
    std::vector<PLAT_Event> got;
    PLAT_PumpEvents();
    while (PLAT_PollEvent(&e)) got.push_back(e);
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, sent[i].type) << i;
        EXPECT_LE(got[i].timestamp_ns, before + 1000000000ull) << i;
    }
    EXPECT_EQ(got[0].key, 'w');
    EXPECT_EQ(got[0].scancode, 26);
    EXPECT_EQ(got[0].mod, (uint32_t)(PLAT_KMOD_LCTRL | PLAT_KMOD_RGUI));
    EXPECT_EQ(got[0].repeat, 1);
    EXPECT_EQ(got[0].window_id, 3u);
    EXPECT_EQ(got[1].repeat, 0);
    EXPECT_EQ(got[2].button, 3);
    EXPECT_EQ(got[2].x, 17.0f);
    EXPECT_EQ(got[3].y, 6.0f);
    EXPECT_EQ(got[4].finger_id, 11u);
    EXPECT_EQ(got[4].touch_id, 2u);
    EXPECT_FLOAT_EQ(got[4].x, 0.25f);
    EXPECT_FLOAT_EQ(got[4].pressure, 0.5f);
    // The library has no finger cancel; a synthetic one keeps its finger.
    EXPECT_EQ(got[5].finger_id, 11u);
    EXPECT_STREQ(got[6].text, "h\xC3\xA9");
    EXPECT_EQ(got[7].data1, 1920);
    EXPECT_EQ(got[7].data2, 1080);
    EXPECT_EQ(got[8].window_id, 3u);

    // Kinds that only devices send, and nonsense, are refused.
    PLAT_Event pad{};
    pad.type = PLAT_EVENT_GAMEPAD_BUTTON_DOWN;
    EXPECT_EQ(PLAT_PushEvent(&pad), 0);
    PLAT_Event odd{};
    odd.type = 999;
    EXPECT_EQ(PLAT_PushEvent(&odd), 0);
    PLAT_Event no_button = mouse;
    no_button.button = 0;
    EXPECT_EQ(PLAT_PushEvent(&no_button), 0);
    EXPECT_EQ(PLAT_PushEvent(nullptr), 0);
    PLAT_Quit();
}

TEST(PlatformEvents, KeyboardQueriesNeedVideo) {
    int n = 7;
    EXPECT_EQ(PLAT_GetKeyboardState(&n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(PLAT_GetModState(), 0u);
    EXPECT_EQ(PLAT_GetClipboardText(), nullptr);
    EXPECT_STREQ(PLAT_GetScancodeName(0), "");
    EXPECT_STREQ(PLAT_GetScancodeName(100000), "");
    EXPECT_EQ(PLAT_GetKeyFromScancode(-1, 0), 0);
    EXPECT_STREQ(PLAT_GetScancodeName(26), "W");
    // With video the keyboard layout is there.
    ASSERT_EQ(PLAT_Init(PLAT_INIT_VIDEO), 1) << PLAT_GetError();
    EXPECT_EQ(PLAT_GetKeyFromScancode(26, 0), 'w');
    EXPECT_EQ(PLAT_GetScancodeFromKey('w'), 26);
    EXPECT_EQ(PLAT_GetScancodeFromKey(0x40000059), 89);
    ASSERT_NE(PLAT_GetKeyboardState(&n), nullptr);
    EXPECT_GT(n, 100);
    PLAT_Quit();
}
