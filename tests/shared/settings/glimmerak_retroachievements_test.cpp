// The RetroAchievements client without a backend: status transitions,
// the event ring, unlocks while the service is out of reach, the toasts the
// events make and the panel's draw commands.
#include "shared/settings/glimmerak_retroachievements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Polls until the ring is empty, so the next check sees only events raised after this call. Tests
// also call it just to discard events they don't care about.
std::vector<GlimmerakRaEvent> drain(GlimmerakRaRuntime &rt) {
    std::vector<GlimmerakRaEvent> out;
    GlimmerakRaEvent e;
    while (glimmerak_ra_poll_event(&rt, &e)) out.push_back(e);
    return out;
}

// Starts from the defaults and changes only the switch and the credentials, so hardcore stays on.
// A null user or token is stored as an empty string.
GlimmerakRaConfig config_with(int enabled, const char *user, const char *token) {
    GlimmerakRaConfig c;
    glimmerak_ra_config_init(&c);
    c.enabled = enabled;
    glimmerak_ra_set_credentials(&c, user, token);
    return c;
}

TEST(RetroAchievements, ConfigDefaultsAndTokenRedaction) {
    GlimmerakRaConfig c;
    glimmerak_ra_config_init(&c);
    EXPECT_EQ(c.enabled, 0);
    EXPECT_EQ(c.hardcore, 1);
    EXPECT_STREQ(c.user, "");
    EXPECT_STRNE(c.endpoint, "");
    glimmerak_ra_set_credentials(&c, std::string(100, 'u').c_str(), nullptr);
    // 100 characters go in and 63 come out, cut rather than refused.
    EXPECT_EQ(std::string(c.user), std::string(63, 'u'));
    EXPECT_STREQ(c.token, "");

    // The mask is four stars and the last four characters, cut to the buffer. "abcdefgh" in 8
    // bytes gives "****efg", seven characters and the terminator. In 7 bytes the tail is left out
    // altogether and only "****" remains. A token of four characters shows none of them, since its
    // tail would be the whole token.
    struct Case {
        const char *token;
        size_t size;
        const char *want;
    } cases[] = {
        {"abcdefgh", 32, "****efgh"}, {"abcd", 32, "****"}, {"abcde", 32, "****bcde"},
        {"abcdefgh", 8, "****efg"},   {"abcdefgh", 7, "****"}, {"abcdefgh", 3, "**"},
        {"", 32, ""},                 {nullptr, 32, ""},
    };
    for (const Case &k : cases) {
        // The old content makes sure that an empty or null token really clears the buffer.
        char out[32] = "junk";
        glimmerak_ra_redact_token(k.token, out, k.size);
        EXPECT_STREQ(out, k.want) << (k.token ? k.token : "(null)") << " in " << k.size;
    }
}

TEST(RetroAchievements, StatusFollowsTheConfigAndTheBackend) {
    GlimmerakRaRuntime rt;
    glimmerak_ra_runtime_init(&rt);
    EXPECT_EQ(rt.backend_kind, 1);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_DISABLED);

    // A user without a token: a status event and a login-required event.
    GlimmerakRaConfig c = config_with(1, "alice", nullptr);
    glimmerak_ra_runtime_apply_config(&rt, &c);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS);
    std::vector<GlimmerakRaEvent> events = drain(rt);
    ASSERT_EQ(events.size(), 2u);
    // Events come out in the order they were raised: the status change (kind 1) before the login
    // request (kind 5).
    EXPECT_EQ(events[0].kind, 1);
    EXPECT_EQ(events[1].kind, 5);
    EXPECT_STREQ(events[1].title, "RetroAchievements login required");
    EXPECT_STREQ(events[1].text, "Set username and API token.");

    c = config_with(1, "alice", "x");
    glimmerak_ra_runtime_apply_config(&rt, &c);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE);
    // With both credentials set, only the status change is reported and no login is asked for.
    EXPECT_EQ(drain(rt).size(), 1u);
    // Logging in without a backend says so and changes nothing else.
    EXPECT_EQ(glimmerak_ra_login_begin(&rt), 0);
    events = drain(rt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 4);
    EXPECT_STREQ(events[0].title, "RetroAchievements backend unavailable");
    EXPECT_STREQ(events[0].text, "Login will run when the backend is available.");

    // A backend arriving makes the client ready; then a login runs.
    glimmerak_ra_backend_configure(&rt, 2, 7);
    EXPECT_EQ(rt.backend_available, 1);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_READY);
    EXPECT_EQ(glimmerak_ra_login_begin(&rt), 1);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_LOGGING_IN);
    // A null message falls back to a fixed text, which last_error then holds.
    EXPECT_EQ(glimmerak_ra_login_failed(&rt, nullptr), 1);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_LOGIN_FAILED);
    EXPECT_STREQ(rt.last_error, "Login failed");
    // Discards the events of the failed login, so that the success below can be counted alone.
    drain(rt);
    // The success is taken straight from the failed state, without another login_begin. The empty
    // name falls back to the configured user, the score of -5 is shown as 0, and the old error
    // text is cleared.
    EXPECT_EQ(glimmerak_ra_login_succeeded(&rt, "", -5, 3, 2, "badge.png"), 1);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_READY);
    EXPECT_STREQ(rt.display_name, "alice");
    EXPECT_STREQ(rt.last_error, "");
    events = drain(rt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].text, "Score 0, softcore 3, unread 2");
    EXPECT_STREQ(events[0].badge, "badge.png");

    // Disabled again: logged out, logins ignored.
    c.enabled = 0;
    // The credentials in c are still complete, so the switch alone is what disables the client and
    // drops the login.
    glimmerak_ra_runtime_apply_config(&rt, &c);
    EXPECT_EQ(glimmerak_ra_status(&rt), GLIMMERAK_RA_STATUS_DISABLED);
    EXPECT_EQ(rt.logged_in, 0);
    EXPECT_EQ(glimmerak_ra_login_begin(&rt), 0);
    // A login result that arrives after disabling must not log the user in again.
    EXPECT_EQ(glimmerak_ra_login_succeeded(&rt, "x", 1, 1, 1, nullptr), 0);

    EXPECT_STREQ(glimmerak_ra_status_label(3), "backend-unavailable");
    EXPECT_STREQ(glimmerak_ra_status_label(6), "unknown");
    EXPECT_STREQ(glimmerak_ra_game_label(4), "zorva");
    EXPECT_STREQ(glimmerak_ra_game_label(0), "none");
}

TEST(RetroAchievements, TheRingDropsItsOldestEvent) {
    GlimmerakRaRuntime rt;
    glimmerak_ra_runtime_init(&rt);
    // Seventeen events go into a ring that holds sixteen, so value 1 is lost.
    for (int i = 1; i <= 17; ++i) glimmerak_ra_push_event(&rt, 4, i, "t", nullptr, 0, nullptr);
    std::vector<GlimmerakRaEvent> events = drain(rt);
    ASSERT_EQ(events.size(), 16u);
    // The survivors are 2 to 17 in their old order, which puts value i + 2 at index i.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(events[i].value, i + 2);
    GlimmerakRaEvent e;
    EXPECT_EQ(glimmerak_ra_poll_event(&rt, &e), 0);
    // Long texts are cut to their fields.
    glimmerak_ra_push_event(&rt, 4, 0, std::string(200, 'a').c_str(), std::string(300, 'b').c_str(), 0,
                            std::string(200, 'c').c_str());
    ASSERT_EQ(glimmerak_ra_poll_event(&rt, &e), 1);
    // Each text loses its end and keeps its terminator inside the field: 95 of 200 title
    // characters, 159 of 300 text characters and 127 of 200 badge characters.
    EXPECT_EQ(std::string(e.title).size(), 95u);
    EXPECT_EQ(std::string(e.text).size(), 159u);
    EXPECT_EQ(std::string(e.badge).size(), 127u);
}

TEST(RetroAchievements, UnlocksWaitWhileTheServiceIsOutOfReach) {
    GlimmerakRaRuntime rt;
    glimmerak_ra_runtime_init(&rt);
    EXPECT_EQ(glimmerak_ra_trigger_local_achievement(&rt, 5, "First"), 0);  // disabled: ignored
    EXPECT_EQ(rt.event_count, 0);
    GlimmerakRaConfig c = config_with(1, "alice", "x");
    glimmerak_ra_runtime_apply_config(&rt, &c);
    drain(rt);
    // A queued unlock returns 0, just like an ignored one. The caller can tell them apart only by
    // pending_unlocks and the event.
    EXPECT_EQ(glimmerak_ra_trigger_local_achievement_ex(&rt, 5, "First", "Open a door", 10, "b"), 0);
    // A negative number is refused before it is queued: the count stays at 1 and no event is
    // added.
    EXPECT_EQ(glimmerak_ra_trigger_local_achievement(&rt, -1, "Bad"), 0);
    EXPECT_EQ(rt.pending_unlocks, 1);
    std::vector<GlimmerakRaEvent> events = drain(rt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 4);
    // The waiting event carries the achievement number as its value, along with its points.
    EXPECT_EQ(events[0].value, 5);
    EXPECT_EQ(events[0].points, 10);
    // The reconnect text depends on the unlocks still waiting. With one queued it announces a
    // sync; after the count is set to -3, which is treated as none, it only reports the
    // connection.
    glimmerak_ra_server_reconnected(&rt);
    glimmerak_ra_set_pending_unlocks(&rt, -3);
    glimmerak_ra_server_reconnected(&rt);
    glimmerak_ra_server_disconnected(&rt, nullptr);
    events = drain(rt);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_STREQ(events[0].text, "Queued unlocks can now sync.");
    EXPECT_STREQ(events[1].text, "Connection restored.");
    EXPECT_EQ(events[2].kind, 10);
    EXPECT_STREQ(events[2].text, "Unlocks will be queued locally.");

    // Ready: an unlock is immediate. Binding carries the game number.
    glimmerak_ra_backend_configure(&rt, 1, 1);
    // Removes the events of the backend change, so the three counted below come from binding and
    // unlocking.
    drain(rt);
    // Game 0 and a third argument of -1 are both refused without an event.
    EXPECT_EQ(glimmerak_ra_bind_game(&rt, 0, 3, "x", "h"), 0);
    EXPECT_EQ(glimmerak_ra_bind_game(&rt, 2, -1, "x", "h"), 0);
    // A third argument of 0 is accepted: the game is bound, but a second event (kind 9) says that
    // it has no achievement set.
    EXPECT_EQ(glimmerak_ra_bind_game(&rt, 2, 0, "Rekzaal", "abc"), 1);
    // No login has run in this test. The configured backend is enough for the unlock to count at
    // once and return 1.
    EXPECT_EQ(glimmerak_ra_trigger_local_achievement(&rt, 9, "Nine"), 1);
    events = drain(rt);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, 2);
    EXPECT_STREQ(events[0].text, "abc");
    EXPECT_EQ(events[1].kind, 9);
    EXPECT_STREQ(events[1].text, "No RetroAchievements set for this game.");
    EXPECT_EQ(events[2].kind, 3);
    // The unlock call names no game; the event takes it from the binding made just before.
    EXPECT_EQ(events[2].game, 2);
}

// Everything not passed in is zero, including value, game and badge. Overlong texts are cut to
// their fields.
GlimmerakRaEvent event_of(int32_t kind, const char *title, const char *text, int32_t points = 0) {
    GlimmerakRaEvent e{};
    e.kind = kind;
    e.points = points;
    std::snprintf(e.title, sizeof e.title, "%s", title);
    std::snprintf(e.text, sizeof e.text, "%s", text);
    return e;
}

TEST(RetroAchievements, EventsBecomeToasts) {
    GlimmerakRaRuntime rt;
    glimmerak_ra_runtime_init(&rt);  // hardcore on by default
    // Empty titles and texts are replaced by defaults chosen by the kind, and given ones are
    // mostly kept. Kind 5 is the exception shown here: its title "whatever" is replaced. Unlocks
    // stay for 6000 ms and the other toasts for 5000. Their detail joins points and mode, so 10
    // points give "10 points hardcore" and 0 points give just "hardcore". Where queued is 0, the
    // remaining columns are placeholders that are not compared.
    struct Case {
        GlimmerakRaEvent event;
        int queued;
        int32_t style;
        const char *title, *text, *detail;
        int32_t duration;
    } cases[] = {
        {event_of(1, "", ""), 0, 0, "", "", "", 0},
        {event_of(2, "", ""), 1, 0, "Game identified", "Achievement set ready.", "", 5000},
        {event_of(8, "Rekzaal", "Achievement set identified."), 1, 0, "Rekzaal", "Achievement set identified.", "", 5000},
        {event_of(3, "", "", 10), 1, 4, "Achievement unlocked", "Achievement unlocked.", "10 points hardcore", 6000},
        {event_of(3, "Nine", "", 0), 1, 4, "Nine", "Achievement unlocked.", "hardcore", 6000},
        {event_of(4, "", ""), 1, 2, "RetroAchievements pending", "Waiting for backend.", "", 5000},
        {event_of(5, "whatever", "Set username and API token."), 1, 2, "RetroAchievements login required",
         "Set username and API token.", "", 5000},
        {event_of(6, "alice", "Score 1, softcore 0, unread 0"), 1, 1, "alice", "Score 1, softcore 0, unread 0", "", 5000},
        {event_of(7, "", "bad password"), 0, 0, "", "", "", 0},
        {event_of(9, "", "No set."), 1, 2, "Unsupported game", "No set.", "", 5000},
        {event_of(11, "RetroAchievements online", "Connection restored."), 1, 1, "RetroAchievements online",
         "Connection restored.", "", 5000},
        {event_of(12, "x", "y"), 0, 0, "", "", "", 0},
    };
    for (const Case &c : cases) {
        // A new overlay for each case keeps that case's toast at queue[0].
        GlimmerakRaOverlay o;
        glimmerak_ra_overlay_init(&o);
        ASSERT_EQ(glimmerak_ra_overlay_push_event(&o, &rt, &c.event), c.queued) << c.event.kind;
        // A refused event leaves no toast to compare.
        if (!c.queued) continue;
        const GlimmerakRaToast &t = o.queue[0];
        EXPECT_EQ(t.style, c.style) << c.event.kind;
        EXPECT_STREQ(t.title, c.title) << c.event.kind;
        EXPECT_STREQ(t.text, c.text) << c.event.kind;
        EXPECT_STREQ(t.detail, c.detail) << c.event.kind;
        EXPECT_EQ(t.duration_ms, c.duration);
        EXPECT_EQ(t.remaining_ms, c.duration);
    }
    // Without a runtime there is no hardcore mode.
    GlimmerakRaOverlay o;
    glimmerak_ra_overlay_init(&o);
    GlimmerakRaEvent unlock = event_of(3, "", "", 5);
    ASSERT_EQ(glimmerak_ra_overlay_push_event(&o, nullptr, &unlock), 1);
    EXPECT_STREQ(o.queue[0].detail, "5 points");
}

// A duration of 0 asks for the overlay's default, which the timing test sees as 5000 ms.
GlimmerakRaToast toast_titled(const char *title, int32_t duration = 0) {
    GlimmerakRaToast t{};
    std::snprintf(t.title, sizeof t.title, "%s", title);
    t.duration_ms = duration;
    return t;
}

TEST(RetroAchievements, ToastQueueAndTiming) {
    GlimmerakRaOverlay o;
    glimmerak_ra_overlay_init(&o);
    const GlimmerakRaToast untitled = toast_titled("");
    // A toast without a title is refused, so it cannot take up a place in the queue.
    EXPECT_EQ(glimmerak_ra_overlay_push(&o, &untitled), 0);
    const GlimmerakRaToast first = toast_titled("first");
    ASSERT_EQ(glimmerak_ra_overlay_push(&o, &first), 1);
    // A tick of no length still moves the first queued toast to the screen, and none of its time
    // is used up.
    glimmerak_ra_overlay_tick(&o, 0);
    ASSERT_EQ(o.visible_flag, 1);
    EXPECT_STREQ(o.visible.title, "first");
    EXPECT_EQ(o.visible.remaining_ms, 5000);
    // Nine more: the oldest queued is dropped, the visible one stays.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "t" + std::to_string(i);
        const GlimmerakRaToast t = toast_titled(name.c_str(), 100);
        // The visible toast has left the queue and takes no place in it. Of t0 to t8 only eight
        // fit, so the last push drops t0.
        glimmerak_ra_overlay_push(&o, &t);
    }
    EXPECT_EQ(o.count, 8);
    EXPECT_STREQ(o.visible.title, "first");
    glimmerak_ra_overlay_tick(&o, -50);  // no time passes
    EXPECT_EQ(o.visible.remaining_ms, 5000);
    // Leaves exactly 1 ms, the last moment at which the toast must still be shown.
    glimmerak_ra_overlay_tick(&o, 4999);
    EXPECT_STREQ(o.visible.title, "first");
    // The tick that ends a toast shows the next one at once.
    glimmerak_ra_overlay_tick(&o, 1);
    EXPECT_EQ(o.visible_flag, 1);
    EXPECT_STREQ(o.visible.title, "t1");
    // The next toast starts with its full time; the tick that ended the previous one is not
    // charged to it.
    EXPECT_EQ(o.visible.remaining_ms, 100);
    // The toasts t1 to t8 last 100 ms each, so eight ticks use them up and the last one finds no
    // successor.
    for (int i = 0; i < 8; ++i) glimmerak_ra_overlay_tick(&o, 100);
    EXPECT_EQ(o.visible_flag, 0);
}

TEST(RetroAchievements, PanelDrawCommands) {
    GlimmerakRaOverlay o;
    glimmerak_ra_overlay_init(&o);
    GlimmerakRaDrawCommand cmds[8];
    EXPECT_EQ(glimmerak_ra_overlay_build_commands(&o, 320, 200, cmds, 8), 0);  // nothing visible
    GlimmerakRaToast t = toast_titled("Title");
    std::snprintf(t.text, sizeof t.text, "Text");
    std::snprintf(t.badge, sizeof t.badge, "B");
    t.style = GLIMMERAK_RA_TOAST_WARNING;
    glimmerak_ra_overlay_push(&o, &t);
    // Commands are built from the visible toast only, so the pushed one needs a tick before it can
    // be drawn.
    glimmerak_ra_overlay_tick(&o, 0);
    // The order is the drawing order: background, accent strip, badge, title, text. A detail line
    // adds a sixth command at the end.
    ASSERT_EQ(glimmerak_ra_overlay_build_commands(&o, 320, 200, cmds, 8), 5);
    EXPECT_EQ(cmds[0].kind, GLIMMERAK_RA_DRAW_RECT);
    // The panel sits 6 from the right edge: 86 + 228 = 314 on a screen 320 wide.
    EXPECT_EQ(cmds[0].x, 86);
    EXPECT_EQ(cmds[0].y, 6);
    EXPECT_EQ(cmds[0].width, 228);
    EXPECT_EQ(cmds[0].height, 50);
    EXPECT_EQ(cmds[0].colour, 0x101018E8u);
    EXPECT_EQ(cmds[1].width, 3);
    EXPECT_EQ(cmds[1].colour, 0xFFA64DFFu);
    EXPECT_EQ(cmds[2].kind, GLIMMERAK_RA_DRAW_BADGE);
    EXPECT_STREQ(cmds[2].text, "B");
    EXPECT_EQ(cmds[3].x, 136);
    EXPECT_EQ(cmds[3].y, 14);
    // The title starts 50 inside the panel, to the right of the badge, and ends at 306, 8 before
    // the panel's edge at 314.
    EXPECT_EQ(cmds[3].width, 170);
    EXPECT_EQ(cmds[3].height, 12);
    EXPECT_STREQ(cmds[3].text, "Title");
    EXPECT_EQ(cmds[4].y, 30);
    EXPECT_EQ(cmds[4].colour, 0xCFD5E6FFu);
    // Capacity limits the commands.
    EXPECT_EQ(glimmerak_ra_overlay_build_commands(&o, 320, 200, cmds, 2), 2);

    // A narrow screen: the panel spans the whole width; a detail line makes
    // it taller, and a short screen puts it at the top.
    std::snprintf(o.visible.detail, sizeof o.visible.detail, "10 points");
    // The detail line raises the height from 50 to 62. That is more than the 60 available, so the
    // panel is placed at 0 and runs over the lower edge.
    ASSERT_EQ(glimmerak_ra_overlay_build_commands(&o, 70, 60, cmds, 8), 6);
    EXPECT_EQ(cmds[0].x, 0);
    EXPECT_EQ(cmds[0].width, 70);
    EXPECT_EQ(cmds[0].height, 62);
    EXPECT_EQ(cmds[0].y, 0);
    EXPECT_EQ(cmds[5].y, 42);
    EXPECT_STREQ(cmds[5].text, "10 points");
    ASSERT_EQ(glimmerak_ra_overlay_build_commands(&o, 200, 100, cmds, 8), 6);
    // Between the two cases: 200 is too narrow for a panel of 228, so the width shrinks to what
    // remains after a margin of 6 on both sides.
    EXPECT_EQ(cmds[0].width, 188);
    EXPECT_EQ(cmds[0].x, 6);
    EXPECT_EQ(cmds[0].y, 6);
}

}  // namespace
