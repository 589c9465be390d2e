#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "platform/platform_gamepad.h"

namespace {

// The names the library gives its controller buttons and axes in mapping
// strings, listed in the numbering the host's files use. A table entry in
// the wrong place shows up here as a wrong name.
const char *const k_button_names[PLAT_GAMEPAD_BUTTON_COUNT] = {
    "a",        "b",          "x",           "y",            "back",    "guide",
    "start",    "leftstick",  "rightstick",  "leftshoulder", "rightshoulder",
    "dpup",     "dpdown",     "dpleft",      "dpright",      "misc1",
    "paddle1",  "paddle2",    "paddle3",     "paddle4",      "touchpad",
};
const char *const k_axis_names[PLAT_GAMEPAD_AXIS_COUNT] = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

class GamepadSubsystem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(PLAT_InitSubSystem(PLAT_INIT_GAMEPAD), 1) << PLAT_GetError();
        PLAT_Event e;
        PLAT_PumpEvents();
        while (PLAT_PollEvent(&e)) {
        }
    }
    void TearDown() override { PLAT_Quit(); }
};

}  // namespace

TEST(PlatformGamepadNumbering, EveryButtonAndAxisMapsToTheLibrarysOwnName) {
    std::set<int> library_buttons;
    for (int b = 0; b < PLAT_GAMEPAD_BUTTON_COUNT; ++b) {
        SCOPED_TRACE(b);
        const char *name = PLAT_GetGamepadStringForButton(b);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, k_button_names[b]);
        const int lib = PLAT_GamepadButtonToLibrary(b);
        EXPECT_EQ(PLAT_GamepadButtonFromLibrary(lib), b);
        library_buttons.insert(lib);
    }
    EXPECT_EQ(library_buttons.size(), (size_t)PLAT_GAMEPAD_BUTTON_COUNT);
    for (int a = 0; a < PLAT_GAMEPAD_AXIS_COUNT; ++a) {
        SCOPED_TRACE(a);
        EXPECT_STREQ(PLAT_GetGamepadStringForAxis(a), k_axis_names[a]);
        EXPECT_EQ(PLAT_GamepadAxisFromLibrary(PLAT_GamepadAxisToLibrary(a)), a);
    }
    for (int bad : {-1, 21, 1000}) {
        EXPECT_EQ(PLAT_GamepadButtonToLibrary(bad), -1);
        EXPECT_EQ(PLAT_GetGamepadStringForButton(bad), nullptr);
    }
    for (int bad : {-1, 6}) {
        EXPECT_EQ(PLAT_GamepadAxisToLibrary(bad), -1);
        EXPECT_EQ(PLAT_GetGamepadStringForAxis(bad), nullptr);
    }
    EXPECT_EQ(PLAT_GamepadButtonFromLibrary(-1), -1);
    EXPECT_EQ(PLAT_GamepadAxisFromLibrary(99), -1);
}

TEST(PlatformGamepadNumbering, CallsWithoutTheSubsystemFailQuietly) {
    int32_t ids[4] = {7, 7, 7, 7};
    EXPECT_EQ(PLAT_GetGamepads(ids, 4), 0);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(PLAT_HasGamepad(), 0);
    EXPECT_EQ(PLAT_OpenGamepad(1), nullptr);
    EXPECT_EQ(PLAT_AttachVirtualGamepad("x"), 0);
    EXPECT_EQ(PLAT_GamepadConnected(nullptr), 0);
    EXPECT_EQ(PLAT_GetGamepadName(nullptr), nullptr);
    EXPECT_EQ(PLAT_GetGamepadID(nullptr), 0);
    EXPECT_EQ(PLAT_GetGamepadButton(nullptr, 0), 0);
    EXPECT_EQ(PLAT_GetGamepadAxis(nullptr, 0), 0);
    PLAT_CloseGamepad(nullptr);
    PLAT_UpdateGamepads();
}

TEST_F(GamepadSubsystem, VirtualGamepadListsOpensAndReportsEveryButtonAndAxis) {
    EXPECT_EQ(PLAT_GetGamepads(nullptr, 0), 0);
    const int32_t id = PLAT_AttachVirtualGamepad("Test Pad");
    ASSERT_GT(id, 0) << PLAT_GetError();
    int32_t ids[4] = {};
    ASSERT_EQ(PLAT_GetGamepads(ids, 4), 1);
    EXPECT_EQ(ids[0], id);
    EXPECT_EQ(PLAT_HasGamepad(), 1);

    PLAT_Gamepad *pad = PLAT_OpenGamepad(id);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(PLAT_GamepadConnected(pad), 1);
    EXPECT_EQ(PLAT_GetGamepadID(pad), id);
    ASSERT_NE(PLAT_GetGamepadName(pad), nullptr);
    EXPECT_STREQ(PLAT_GetGamepadName(pad), "Test Pad");
    EXPECT_EQ(PLAT_OpenGamepad(id + 100), nullptr);

    for (int b = 0; b < PLAT_GAMEPAD_BUTTON_COUNT; ++b) {
        SCOPED_TRACE(b);
        ASSERT_EQ(PLAT_SetVirtualGamepadButton(id, b, 1), 1);
        PLAT_UpdateGamepads();
        for (int other = 0; other < PLAT_GAMEPAD_BUTTON_COUNT; ++other) {
            EXPECT_EQ(PLAT_GetGamepadButton(pad, other), other == b ? 1 : 0) << other;
        }
        ASSERT_EQ(PLAT_SetVirtualGamepadButton(id, b, 0), 1);
        PLAT_UpdateGamepads();
        EXPECT_EQ(PLAT_GetGamepadButton(pad, b), 0);
    }
    EXPECT_EQ(PLAT_SetVirtualGamepadButton(id, 21, 1), 0);
    EXPECT_EQ(PLAT_GetGamepadButton(pad, 21), 0);

    // Sticks keep their sign; each axis moves alone.
    for (int a = 0; a < 4; ++a) {
        SCOPED_TRACE(a);
        ASSERT_EQ(PLAT_SetVirtualGamepadAxis(id, a, -20000), 1);
        PLAT_UpdateGamepads();
        for (int other = 0; other < PLAT_GAMEPAD_AXIS_COUNT; ++other) {
            if (other == a) {
                EXPECT_EQ(PLAT_GetGamepadAxis(pad, other), -20000);
            } else if (other < 4) {
                EXPECT_EQ(PLAT_GetGamepadAxis(pad, other), 0) << other;
            }
        }
        ASSERT_EQ(PLAT_SetVirtualGamepadAxis(id, a, 0), 1);
        PLAT_UpdateGamepads();
    }
    // A fully pulled trigger reads as the top of the range.
    ASSERT_EQ(PLAT_SetVirtualGamepadAxis(id, PLAT_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767), 1);
    PLAT_UpdateGamepads();
    EXPECT_EQ(PLAT_GetGamepadAxis(pad, PLAT_GAMEPAD_AXIS_RIGHT_TRIGGER), 32767);
    EXPECT_EQ(PLAT_SetVirtualGamepadAxis(id, 6, 1), 0);

    PLAT_CloseGamepad(pad);
    EXPECT_EQ(PLAT_DetachVirtualGamepad(id), 1);
    EXPECT_EQ(PLAT_GetGamepads(nullptr, 0), 0);
    EXPECT_EQ(PLAT_DetachVirtualGamepad(id), 0);
}

TEST_F(GamepadSubsystem, EventsArriveThroughThePumpInOurNumbering) {
    const int32_t id = PLAT_AttachVirtualGamepad("Events Pad");
    ASSERT_GT(id, 0) << PLAT_GetError();
    PLAT_PumpEvents();
    PLAT_Event e;
    bool saw_added = false;
    while (PLAT_PollEvent(&e)) {
        if (e.type == PLAT_EVENT_GAMEPAD_ADDED && e.which == id) saw_added = true;
    }
    EXPECT_TRUE(saw_added);

    PLAT_Gamepad *pad = PLAT_OpenGamepad(id);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(PLAT_SetVirtualGamepadButton(id, PLAT_GAMEPAD_BUTTON_LEFT_PADDLE1, 1), 1);
    ASSERT_EQ(PLAT_SetVirtualGamepadAxis(id, PLAT_GAMEPAD_AXIS_RIGHTY, 12345), 1);
    PLAT_PumpEvents();
    bool saw_button = false, saw_axis = false;
    while (PLAT_PollEvent(&e)) {
        if (e.type == PLAT_EVENT_GAMEPAD_BUTTON_DOWN) {
            saw_button = true;
            EXPECT_EQ(e.which, id);
            EXPECT_EQ(e.button, PLAT_GAMEPAD_BUTTON_LEFT_PADDLE1);
        } else if (e.type == PLAT_EVENT_GAMEPAD_AXIS) {
            saw_axis = true;
            EXPECT_EQ(e.which, id);
            EXPECT_EQ(e.axis, PLAT_GAMEPAD_AXIS_RIGHTY);
            EXPECT_EQ(e.value, 12345);
        }
    }
    EXPECT_TRUE(saw_button);
    EXPECT_TRUE(saw_axis);

    // Unplugging is reported and the open handle notices.
    ASSERT_EQ(PLAT_DetachVirtualGamepad(id), 1);
    PLAT_PumpEvents();
    bool saw_removed = false;
    while (PLAT_PollEvent(&e)) {
        if (e.type == PLAT_EVENT_GAMEPAD_REMOVED && e.which == id) saw_removed = true;
    }
    EXPECT_TRUE(saw_removed);
    EXPECT_EQ(PLAT_GamepadConnected(pad), 0);
    EXPECT_EQ(PLAT_GetGamepadID(pad), 0);
    PLAT_CloseGamepad(pad);
}
