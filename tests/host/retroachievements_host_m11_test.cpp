// The run driver's start of the RetroAchievements client: which config the
// command line, the launcher's settings and the environment give, the
// --debug status line, and the toasts the start-up leaves in the overlay.
#include "host/retroachievements_host_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/platform_core.h"
#include "support/test_support.h"

namespace {

// Runs the start with the log going to a temporary file and returns it.
std::string start_and_log(GlimmerakRaRuntime *rt, const M11PhaseAOptions *o, const M12StartupMenu *menu) {
    FILE *log = std::tmpfile();
    EXPECT_NE(log, nullptr);
    m11_start_retroachievements(rt, o, menu, log);
    std::string text;
    std::rewind(log);
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, log)) text.append(buf, n);
    std::fclose(log);
    return text;
}

M11PhaseAOptions options() {
    M11PhaseAOptions o;
    M11_PhaseA_SetDefaultOptions(&o);
    return o;
}

TEST(RetroAchievementsHost, DebugLinesForMissingAndPresentCredentials) {
    GlimmerakRaRuntime rt;
    M11PhaseAOptions o = options();
    o.debug = 1;
    o.retroachievements = 1;
    o.ra_user = "alice";
    EXPECT_EQ(start_and_log(&rt, &o, nullptr),
              "RetroAchievements: needs-credentials user=alice credentials=missing hardcore=1\n");
    o.ra_token = "x";
    o.ra_hardcore = 0;
    EXPECT_EQ(start_and_log(&rt, &o, nullptr),
              "RetroAchievements: backend-unavailable user=alice credentials=configured hardcore=0\n");
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE);

    // Without --debug nothing is printed; without the client nothing at all.
    o.debug = 0;
    EXPECT_EQ(start_and_log(&rt, &o, nullptr), "");
    o = options();
    o.debug = 1;
    EXPECT_EQ(start_and_log(&rt, &o, nullptr), "");
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_DISABLED);
    EXPECT_EQ(rt.event_count, 0);
}

TEST(RetroAchievementsHost, SourcesOfEachValueInOrder) {
    auto menu = std::make_unique<M12StartupMenu>();
    menu->retroachievements_enabled = 1;
    menu->retroachievements_hardcore = 0;
    std::snprintf(menu->retroachievements_user, sizeof menu->retroachievements_user, "bob");
    std::snprintf(menu->retroachievements_endpoint, sizeof menu->retroachievements_endpoint, "https://ra.example/x");
    ASSERT_EQ(PLAT_setenv("GLIMMERAK_RA_USER", "carol", 1), 1);
    ASSERT_EQ(PLAT_setenv("GLIMMERAK_RA_TOKEN", "envtoken", 1), 1);

    GlimmerakRaRuntime rt;
    M11PhaseAOptions o = options();
    o.debug = 1;
    // The setting enables the client: hardcore and user from the launcher,
    // the token from the environment.
    EXPECT_EQ(start_and_log(&rt, &o, menu.get()),
              "RetroAchievements: backend-unavailable user=bob credentials=configured hardcore=0\n");
    EXPECT_STREQ(rt.config.token, "envtoken");
    EXPECT_STREQ(rt.config.endpoint, "https://ra.example/x");
    // The option wins for hardcore and the user; empty launcher values fall
    // through to the environment.
    o.retroachievements = 1;
    o.ra_user = "alice";
    menu->retroachievements_user[0] = '\0';
    std::snprintf(menu->retroachievements_token, sizeof menu->retroachievements_token, "menutoken");
    o.ra_endpoint = "https://opt.example/";
    start_and_log(&rt, &o, menu.get());
    EXPECT_STREQ(rt.config.user, "alice");
    EXPECT_STREQ(rt.config.token, "menutoken");
    EXPECT_EQ(rt.config.hardcore, 1);
    EXPECT_STREQ(rt.config.endpoint, "https://opt.example/");
    o.ra_user = nullptr;
    start_and_log(&rt, &o, menu.get());
    EXPECT_STREQ(rt.config.user, "carol");
    PLAT_unsetenv("GLIMMERAK_RA_USER");
    PLAT_unsetenv("GLIMMERAK_RA_TOKEN");
}

TEST(RetroAchievementsHost, StartUpLeavesOneLoginRequiredToast) {
    GlimmerakRaRuntime rt;
    M11PhaseAOptions o = options();
    o.retroachievements = 1;
    o.ra_user = "alice";
    start_and_log(&rt, &o, nullptr);
    GlimmerakRaOverlay overlay;
    glimmerak_ra_overlay_init(&overlay);
    EXPECT_EQ(m11_drain_retroachievements_events(&rt, &overlay), 1);
    EXPECT_EQ(rt.event_count, 0);
    glimmerak_ra_overlay_tick(&overlay, 16);
    ASSERT_EQ(overlay.visible_flag, 1);
    EXPECT_STREQ(overlay.visible.title, "RetroAchievements login required");
    EXPECT_STREQ(overlay.visible.text, "Set username and API token.");
    // Credentials but no backend: a status change only, no toast.
    o.ra_token = "x";
    start_and_log(&rt, &o, nullptr);
    EXPECT_EQ(m11_drain_retroachievements_events(&rt, &overlay), 0);
    EXPECT_EQ(m11_drain_retroachievements_events(nullptr, &overlay), 0);
}

}  // namespace
