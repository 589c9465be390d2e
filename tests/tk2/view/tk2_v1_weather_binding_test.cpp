// The weather receipts reached through a boot profile over the test
// support's weather graphics: the same answers as the loader's own, the
// six placed commands, and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_weather_binding.h"
#include "support/tk2_weather_graphics.h"

namespace {

// Loads the scene's file buffer and hands the result to the profile twice: graphics_owner gets the
// whole object, graphics the loader inside it. The destructor body runs before the members are
// destroyed, so the graphics are freed while the buffer they were loaded from still exists. A
// failed load leaves both profile pointers null, and the test's first assertion then stops it.
struct Bound {
    gktest::Tk2WeatherOutdoorScene scene;
    Tk2Graphics *graphics = nullptr;
    std::unique_ptr<Tk2BootProfile> profile{new Tk2BootProfile()};
    Bound() {
        graphics = tk2_v1_boot_graphics_load_from_buffer(scene.file.data(), scene.file.size());
        profile->graphics_owner = graphics;
        profile->graphics = graphics ? &graphics->loader : nullptr;
    }
    ~Bound() { tk2_v1_boot_graphics_free(graphics); }
};

TEST(Tk2WeatherBinding, ThroughTheProfile) {
    Bound b;
    ASSERT_NE(b.graphics, nullptr);
    ASSERT_EQ(b.scene.made, 1);
    const int set = b.scene.graphics.set;
    std::unique_ptr<Tk2WeatherSetReceipt> r(new Tk2WeatherSetReceipt());
    ASSERT_EQ(tk2_v1_boot_weather_gdat_receipt(b.profile.get(), set, r.get()), 1);
    EXPECT_EQ(r->check, b.scene.set->check);
    EXPECT_EQ(r->command_mask, b.scene.set->command_mask);

    Tk2WeatherDestinationReceipt d;
    ASSERT_EQ(tk2_v1_boot_weather_gdat_destination_receipt(b.profile.get(), set, &d), 1);
    // 0x3F is six set bits, one for each placed command.
    EXPECT_EQ(d.mask, 0x3F);
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.graphics_set, set);
    EXPECT_NE(d.check, 0u);
    for (const Tk2WeatherDestination &x : d.destinations) EXPECT_EQ(x.ok, 1);
    Tk2WeatherDestinationReceipt again;
    ASSERT_EQ(tk2_v1_boot_weather_gdat_destination_receipt(b.profile.get(), set, &again), 1);
    EXPECT_EQ(again.check, d.check);

    // Refusals clear what they were given.
    r->valid = 9;
    // The 9 planted in valid has to be overwritten by the refusal. 256 is the first set number
    // that no longer fits in a byte.
    EXPECT_EQ(tk2_v1_boot_weather_gdat_receipt(b.profile.get(), 256, r.get()), 0);
    EXPECT_EQ(r->valid, 0);
    EXPECT_EQ(tk2_v1_boot_weather_gdat_receipt(nullptr, set, r.get()), 0);
    d.valid = 9;
    // d still holds the mask 0x3F of the successful call, so a mask of 0 afterwards shows that old
    // results are cleared along with the flag.
    EXPECT_EQ(tk2_v1_boot_weather_gdat_destination_receipt(b.profile.get(), set + 1, &d), 0);
    EXPECT_EQ(d.valid, 0);
    EXPECT_EQ(d.mask, 0);

    Tk2WeatherRendererReceipt out;
    Tk2WeatherPosition position{};
    Tk2WeatherRestoredState restored{};
    Tk2DistantEnvironment env[3] = {};
    // env has three entries, so 0 and 4 lie just outside the counts it can back; accepting 4 would
    // mean reading past the array.
    for (int count : {0, 4}) {
        EXPECT_EQ(tk2_v1_boot_weather_renderer_receipt(b.profile.get(), set, &restored, env, count,
                                                       &position, &out),
                  0)
            << count;
        EXPECT_EQ(out.ok, 0);
    }
    EXPECT_EQ(tk2_v1_boot_weather_renderer_receipt(b.profile.get(), set, nullptr, env, 1,
                                                   &position, &out),
              0);
}

}  // namespace
