// The quality-of-life settings: how the settings file and the setters clamp
// them, and the function keys pushed through the real event pump with the
// runtime's hooks installed (the game speed steps and its messages).
#include "gameview/qol_runtime_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/settings/config_m12.h"
#include "host/event_pump_m11.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"
#include "shared/video/render_m11.h"

namespace {

// The wanted columns follow four rules. Speed goes up to the next of 50, 100, 150 and 200, so 51
// becomes 100 and 400 stops at 200, while 0 and negative values give 100. A size outside 64 to 256
// becomes 128, a corner outside 0 to 3 becomes 0, and a line count outside 50 to 500 becomes 200.
TEST(QolRuntime, SettingsFileValuesAreClamped) {
    struct Case {
        int32_t speed, size, corner, lines;
        int32_t want_speed, want_size, want_corner, want_lines;
    } cases[] = {
        {0, 128, 0, 200, 100, 128, 0, 200},    // 0 in the file means normal speed
        {-20, 64, 3, 50, 100, 64, 3, 50},
        {1, 256, 2, 500, 50, 256, 2, 500},
        {51, 300, 4, 501, 100, 128, 0, 200},
        {101, 63, -1, 49, 150, 128, 0, 200},
        {151, 16, 1, 0, 200, 128, 1, 200},
        {400, 200, 1, 100, 200, 200, 1, 100},
    };
    for (const Case &c : cases) {
        M12Config cfg{};
        cfg.game_speed_multiplier = c.speed;
        cfg.minimap_size = c.size;
        cfg.minimap_corner = c.corner;
        cfg.combat_log_max_lines = c.lines;
        // Flags are reduced to 0 or 1: both 7 and -1 read back as 1.
        cfg.minimap_enabled = 7;
        cfg.auto_map_enabled = 0;
        cfg.combat_log_enabled = -1;
        EXPECT_EQ(M11_QolRuntime_InitFromConfig(&cfg), &cfg);
        EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), c.want_speed) << c.speed;
        EXPECT_EQ(M11_QolRuntime_GetMinimapSize(), c.want_size) << c.size;
        EXPECT_EQ(M11_QolRuntime_GetMinimapCorner(), c.want_corner) << c.corner;
        EXPECT_EQ(M11_QolRuntime_GetCombatLogMaxLines(), c.want_lines) << c.lines;
        EXPECT_EQ(M11_QolRuntime_GetMinimapEnabled(), 1);
        EXPECT_EQ(M11_QolRuntime_GetAutoMapEnabled(), 0);
        EXPECT_EQ(M11_QolRuntime_GetCombatLogEnabled(), 1);
    }
    // A null record changes nothing.
    EXPECT_EQ(M11_QolRuntime_InitFromConfig(nullptr), nullptr);
    // 200 is left from the last table row, whose speed was 400, so a new row at the end changes
    // this number.
    EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), 200);
}

// The setter differs from the settings file at the bottom of the range: 0 and -5 snap to 50 here,
// not to 100. Other values go up to the next step as before, 149 to 150 for example.
TEST(QolRuntime, SettersSnapAndCycle) {
    struct Case {
        int32_t in, want;
    } speeds[] = {{0, 50}, {-5, 50}, {50, 50}, {51, 100}, {100, 100}, {149, 150}, {151, 200}, {9999, 200}};
    for (const Case &c : speeds) {
        M11_QolRuntime_SetSpeedMultiplier(c.in);
        EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), c.want) << c.in;
    }
    // The runtime's values outlive a test, so the cycle starts from a speed set here.
    M11_QolRuntime_SetSpeedMultiplier(150);
    EXPECT_EQ(M11_QolRuntime_CycleSpeedMultiplier(), 200);
    EXPECT_EQ(M11_QolRuntime_CycleSpeedMultiplier(), 50);
    EXPECT_EQ(M11_QolRuntime_CycleSpeedMultiplier(), 100);

    // A size below the floor is not raised to it: 16 falls back to 128, and corner 9 falls back to
    // 0.
    M11_QolRuntime_SetMinimapLayout(16, 9);  // the setter's floor is 64
    EXPECT_EQ(M11_QolRuntime_GetMinimapSize(), 128);
    EXPECT_EQ(M11_QolRuntime_GetMinimapCorner(), 0);
    // 1000 likewise falls back to 200 and is not cut to the upper bound of 500.
    M11_QolRuntime_SetCombatLogMaxLines(1000);
    EXPECT_EQ(M11_QolRuntime_GetCombatLogMaxLines(), 200);

    M11_QolRuntime_SetMinimapEnabled(0);
    EXPECT_EQ(M11_QolRuntime_ToggleMinimap(), 1);
    EXPECT_EQ(M11_QolRuntime_ToggleMinimap(), 0);
    M11_QolRuntime_SetCombatLogEnabled(5);
    EXPECT_EQ(M11_QolRuntime_GetCombatLogEnabled(), 1);
    EXPECT_EQ(M11_QolRuntime_ToggleCombatLog(), 0);
}

// The function keys as a player presses them: key events pushed into the
// platform queue and taken by the event pump, which reaches the runtime
// through its hooks.
class QolKeys : public ::testing::Test {
protected:
    // The window has to exist before its id can be read, and the events its opening causes are
    // drained before the pump's state is reset.
    void SetUp() override {
        ASSERT_EQ(M11_Render_InitWithWindowMode(640, 400, 4, 0), 0);
        window_id_ = PLAT_GetWindowID(M11_Render_GetWindow());
        drain();
        m11_event_pump_reset();
        M11QolHooks hooks;
        M11_QolRuntime_GetHooks(&hooks);
        m11_set_qol_hooks(&hooks);
    }
    void TearDown() override {
        drain();
        m11_set_qol_hooks(nullptr);
        M11_Render_Shutdown();
    }
    // The second round takes events that reach the queue while the first one is being emptied.
    void drain() {
        PLAT_Event e;
        for (int round = 0; round < 2; ++round) {
            PLAT_PumpEvents();
            while (PLAT_PollEvent(&e)) {
            }
        }
    }
    // Presses one key and returns what the pump printed.
    std::string press(int32_t key, int32_t scancode) {
        // With the queue emptied first, the pump's output comes from the key pushed below.
        drain();
        PLAT_Event e{};
        e.type = PLAT_EVENT_KEY_DOWN;
        e.key = key;
        e.scancode = scancode;
        e.window_id = window_id_;
        EXPECT_EQ(PLAT_PushEvent(&e), 1);
        testing::internal::CaptureStderr();
        int32_t quit = 0;
        int changed = 0;
        // Cleared for this press, so a 1 afterwards cannot be left from an earlier one.
        game_result_ = 0;
        m11_poll_menu_input(&view_, &menu_, nullptr, nullptr, 1, &game_result_, &quit, &changed);
        return testing::internal::GetCapturedStderr();
    }
    uint32_t window_id_ = 0;
    M11GameView view_{};
    M12StartupMenu menu_{};
    int game_result_ = 0;
};

// A function key's code is its scancode with bit 30 set: 63 gives 0x4000003F.
constexpr int32_t kKeyF6 = 63 | (1 << 30);
constexpr int32_t kKeyF7 = 64 | (1 << 30);

TEST_F(QolKeys, F6StepsTheGameSpeedAndWrapsToHalfSpeed) {
    view_.started = 1;
    view_.kind = M11_GAME_KIND_ZORVA;
    M11_QolRuntime_SetSpeedMultiplier(100);
    const char *const expected[] = {
        "QoL: game speed 150% (1.5x)\n",
        "QoL: game speed 200% (2.0x)\n",
        "QoL: game speed 50% (0.5x)\n",
        "QoL: game speed 100% (1.0x)\n",
    };
    const int32_t speeds[] = {150, 200, 50, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(press(kKeyF6, 63), expected[i]);
        EXPECT_EQ(M11_QolRuntime_GetSpeedMultiplier(), speeds[i]);
        EXPECT_EQ(m11_qol_speed_percent(), speeds[i]);
        EXPECT_EQ(game_result_, 1);  // the running game is redrawn
    }
}

TEST_F(QolKeys, F7SwitchesTheMinimapOnlyInGame) {
    // view_ starts zeroed, so started is 0 for the first press and the key must change and print
    // nothing.
    M11_QolRuntime_SetMinimapEnabled(0);
    EXPECT_EQ(press(kKeyF7, 64), "");  // the launcher is in front
    EXPECT_EQ(M11_QolRuntime_GetMinimapEnabled(), 0);
    view_.started = 1;
    EXPECT_EQ(press(kKeyF7, 64), "QoL: minimap on\n");
    EXPECT_EQ(press(kKeyF7, 64), "QoL: minimap off\n");
}

}  // namespace
