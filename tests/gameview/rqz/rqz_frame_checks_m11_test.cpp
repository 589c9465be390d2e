// Title B's presented start-up frames against their source, on the
// synthetic Atari ST edition's start-up pictures played in front of the
// game: the release capture bound as the pictures open, the source tick
// through the title and after it, the special palette of each screen, a
// presented frame that matches its source at every stage and the
// differences that make it no match, and the record of a match.
#include "gameview/rqz/rqz_frame_checks_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t kIdentity = 0x5EEDu;

class RqzFrameChecks : public ::testing::Test {
protected:
    void SetUp() override {
        M11GameView *view = v.get();
        view->kind = M11_GAME_KIND_RQZ;
        view->started = 1;
        std::snprintf(view->game_id, sizeof view->game_id, "rqz");
        auto *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        rqz_v1_boot_profile_init(p, dir.path().c_str());
        const std::string path = dir.file("GRAPHICS.DAT");
        ASSERT_TRUE(gktest::write_bytes(path, gktest::rqz_atari_graphics_dat()));
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", path.c_str());
        p->variant = 4;
        p->assets_ready = p->graphics_found = 1;
        rqz_v1_boot_startup_assets_resolve_pc34(p);
        // The launch entered the game behind the start-up: the doors open
        // onto it.
        p->state = RQZ_BOOT_STATE_IN_GAME;
        view->rqz.boot_profile = p;
        view->rqz.variant = 4;
        view->rqz.package_identity = kIdentity;
        ASSERT_EQ(m11_rqz_front_begin(view), 1);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) M11_GameView_AdvanceIdleTick(v.get());
    }
    // The frame the start-up shows now, as the view draws it.
    std::vector<uint8_t> drawn() {
        std::vector<uint8_t> fb(320 * 200, 0);
        EXPECT_EQ(m11_draw_rqz_startup_entrance(v.get(), fb.data(), 320, 200), 1);
        return fb;
    }
    M11RqzStartupCapture *checks() { return m11_rqz_front_capture(v.get()); }
    int matches(const std::vector<uint8_t> &fb, int palette) {
        return M11_GameView_RQZPresentedFrameMatchesCurrentSource(v.get(), fb.data(), 320, 200,
                                                                  palette);
    }

    gktest::TempDir dir;
    gktest::OwnedGameView v;
};

TEST_F(RqzFrameChecks, TheStartUpBindsItsTitleStagesAsItsReleaseCapture) {
    const RqzV1StartupReleaseCaptureReceipt &capture = checks()->release;
    ASSERT_EQ(capture.bound, 1u);
    EXPECT_EQ(capture.package_identity, kIdentity);
    EXPECT_EQ(capture.stages, 4);
    EXPECT_EQ(capture.stage_count, 1);
    const int32_t stages[4] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(capture.title_stages[i], stages[i]);
        EXPECT_NE(capture.title_hashes[i], 0u);
        for (int j = 0; j < i; ++j) EXPECT_NE(capture.title_hashes[i], capture.title_hashes[j]);
    }
    const uint32_t chain = rqz_v1_startup_release_chain_pc34(capture.title_hashes, 4);
    EXPECT_EQ(capture.identity, chain);
    EXPECT_EQ(capture.identity_xor_count, chain ^ 1u);
    const RqzV1StartupReleaseLifecycle &life = checks()->lifecycle;
    EXPECT_EQ(life.ok, 1u);
    EXPECT_EQ(life.chain, chain);
    EXPECT_EQ(life.tick, 1);
    // Binding again at the same tick is no later step of the lifecycle.
    // The stages are rasterized on a copy: the playback's own frame number
    // stays.
    const int32_t frame = m11_rqz_front_session(v.get())->current_frame;
    EXPECT_EQ(m11_rqz_bind_release_app_capture_receipt(v.get()), 0);
    EXPECT_EQ(m11_rqz_front_session(v.get())->current_frame, frame);
    EXPECT_EQ(checks()->release.bound, 0u);
    ticks(1);
    EXPECT_EQ(m11_rqz_bind_release_app_capture_receipt(v.get()), 1);
    EXPECT_EQ(checks()->lifecycle.tick, 2);

    // The capture goes with its session; a new start-up binds afresh.
    m11_rqz_front_release(v.get());
    EXPECT_EQ(checks(), nullptr);
    EXPECT_EQ(m11_rqz_bind_release_app_capture_receipt(v.get()), 0);
    ASSERT_EQ(m11_rqz_front_begin(v.get()), 1);
    EXPECT_EQ(checks()->release.bound, 1u);
    EXPECT_EQ(checks()->lifecycle.tick, 1);
}

TEST_F(RqzFrameChecks, TheSourceTickCountsTheTitleThenTheTicksAfterIt) {
    const struct {
        int title_active;
        int32_t counter, stage, tick;
    } formula[] = {
        {1, 0, 0, 1},     {1, 59, 0, 60}, {1, 101, 7, 102}, {1, -1, 0, 1},     {1, -50, 0, 1},
        {0, 101, 0, 103}, {0, 0, 5, 108}, {0, 3, -1, 103},  {0, -4, -20, 103}, {0, 0, 1800, 1903},
    };
    for (const auto &f : formula) {
        SCOPED_TRACE(testing::Message() << f.title_active << " " << f.counter << " " << f.stage);
        EXPECT_EQ(m11_rqz_startup_source_tick_of(f.title_active, f.counter, f.stage), f.tick);
    }

    // Through the start-up itself: title frame + 1 during the title (its
    // last frame is 101), then 102 + the ticks at the entrance + 1.
    const struct {
        int advance;
        int32_t screen, tick;
    } walk[] = {
        {0, M11_RQZ_FRONT_TITLE, 1},      {59, M11_RQZ_FRONT_TITLE, 60},
        {42, M11_RQZ_FRONT_TITLE, 102},   {1, M11_RQZ_FRONT_ENTRANCE, 103},
        {5, M11_RQZ_FRONT_ENTRANCE, 108},
    };
    for (const auto &w : walk) {
        ticks(w.advance);
        SCOPED_TRACE(w.tick);
        ASSERT_EQ(m11_rqz_front_screen(v.get()), w.screen);
        EXPECT_EQ(m11_rqz_startup_source_tick(v.get()), w.tick);
    }
    m11_rqz_front_release(v.get());
    EXPECT_EQ(m11_rqz_startup_source_tick(v.get()), 0);
}

// Every screen of the start-up is presented in its own special palette and
// what the view drew for it is its source's frame; the game after the
// doors has neither.
TEST_F(RqzFrameChecks, EachStartUpScreenMatchesItsSourceInItsPalette) {
    const struct {
        const char *name;
        std::function<void(M11GameView *)> go;
        int32_t screen;
        int palette;
    } stages[] = {
        {"title presents", [](M11GameView *) {}, M11_RQZ_FRONT_TITLE, 4},
        {"logo zoom", [this](M11GameView *) { ticks(60); }, M11_RQZ_FRONT_TITLE, 5},
        {"logo hold", [this](M11GameView *) { ticks(25); }, M11_RQZ_FRONT_TITLE, 5},
        {"subtitle", [this](M11GameView *) { ticks(15); }, M11_RQZ_FRONT_TITLE, 6},
        {"entrance", [this](M11GameView *) { ticks(2); }, M11_RQZ_FRONT_ENTRANCE, 7},
        {"credits",
         [](M11GameView *view) {
             ASSERT_EQ(M11_GameView_HandlePointerButton(view, 260, 190, M11_POINTER_PRIMARY), 1);
         },
         M11_RQZ_FRONT_CREDITS, 0},
        {"entrance after the credits",
         [](M11GameView *view) {
             ASSERT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_BACK), 1);
         },
         M11_RQZ_FRONT_ENTRANCE, 7},
        {"the doors' wait",
         [](M11GameView *view) {
             ASSERT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT), 1);
         },
         M11_RQZ_FRONT_DOORS, 7},
        {"the doors opening", [this](M11GameView *) { ticks(30); }, M11_RQZ_FRONT_DOORS, 7},
    };
    std::vector<uint8_t> last;
    for (const auto &s : stages) {
        SCOPED_TRACE(s.name);
        s.go(v.get());
        ASSERT_EQ(m11_rqz_front_screen(v.get()), s.screen);
        ASSERT_EQ(M11_GameView_GetPresentationSpecialPalette(v.get()), s.palette);
        const std::vector<uint8_t> fb = drawn();
        EXPECT_EQ(matches(fb, s.palette), 1);
        // The same frame in another palette is not this screen's.
        EXPECT_EQ(matches(fb, s.palette == 7 ? 4 : 7), 0);
        last = fb;
    }
    ticks(21);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_HUD);
    EXPECT_EQ(M11_GameView_GetPresentationSpecialPalette(v.get()), -1);
    // The doors' last frame is no source of the game's.
    EXPECT_EQ(matches(last, 7), 0);
    ticks(1);
    EXPECT_EQ(m11_rqz_front_screen(v.get()), 0);
    EXPECT_EQ(M11_GameView_GetPresentationSpecialPalette(v.get()), -1);
}

TEST_F(RqzFrameChecks, AnythingThatDiffersIsNoMatch) {
    ticks(102);
    ASSERT_EQ(m11_rqz_front_screen(v.get()), M11_RQZ_FRONT_ENTRANCE);
    const std::vector<uint8_t> fb = drawn();
    ASSERT_EQ(matches(fb, 7), 1);
    RqzV1StartupAssetSession *session = m11_rqz_front_session(v.get());
    const int32_t frame_before = session->current_frame;
    const uint32_t seen_before = session->entrance_frame_seen;

    struct Case {
        const char *name;
        std::function<void(M11GameView *, std::vector<uint8_t> &, int &)> change;
    };
    const Case cases[] = {
        {"one pixel",
         [](M11GameView *, std::vector<uint8_t> &f, int &) { f[320 * 199 + 319] ^= 1; }},
        {"the credits' palette", [](M11GameView *, std::vector<uint8_t> &, int &p) { p = 0; }},
        {"no palette", [](M11GameView *, std::vector<uint8_t> &, int &p) { p = -1; }},
        {"no capture", [](M11GameView *view, std::vector<uint8_t> &,
                          int &) { m11_rqz_front_capture(view)->release.bound = 0; }},
        {"another start's capture",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_capture(view)->release.package_identity ^= 1;
         }},
        {"another start's session",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_session(view)->view_open_word ^= 1;
         }},
        {"another session generation",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_session(view)->session_generation = 2;
         }},
        {"a lifecycle of other counters",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_capture(view)->lifecycle.counters[3] = 2;
         }},
        {"a lifecycle of another chain",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_capture(view)->lifecycle.chain ^= 1;
         }},
        {"a capture of other title hashes",
         [](M11GameView *view, std::vector<uint8_t> &, int &) {
             m11_rqz_front_capture(view)->release.title_hashes[2] ^= 1;
         }},
        {"no lifecycle", [](M11GameView *view, std::vector<uint8_t> &,
                            int &) { m11_rqz_front_capture(view)->lifecycle.ok = 0; }},
        {"another title",
         [](M11GameView *view, std::vector<uint8_t> &, int &) { view->kind = M11_GAME_KIND_TK1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> frame = fb;
        int palette = 7;
        const RqzV1StartupReleaseCaptureReceipt saved_capture = checks()->release;
        const RqzV1StartupReleaseLifecycle saved_lifecycle = checks()->lifecycle;
        const RqzV1StartupAssetSession saved_session = *session;
        c.change(v.get(), frame, palette);
        EXPECT_EQ(matches(frame, palette), 0);
        checks()->release = saved_capture;
        checks()->lifecycle = saved_lifecycle;
        *session = saved_session;
        v->kind = M11_GAME_KIND_RQZ;
        EXPECT_EQ(matches(fb, 7), 1);
    }
    EXPECT_EQ(M11_GameView_RQZPresentedFrameMatchesCurrentSource(v.get(), nullptr, 320, 200, 7), 0);
    EXPECT_EQ(M11_GameView_RQZPresentedFrameMatchesCurrentSource(v.get(), fb.data(), 320, 199, 7),
              0);
    EXPECT_EQ(M11_GameView_RQZPresentedFrameMatchesCurrentSource(nullptr, fb.data(), 320, 200, 7),
              0);
    // The checks moved none of the playback's latches.
    EXPECT_EQ(session->current_frame, frame_before);
    EXPECT_EQ(session->entrance_frame_seen, seen_before);

    // A start-up of another start (its identity not current) has no
    // special palette.
    v->rqz.package_identity ^= 1;
    EXPECT_EQ(M11_GameView_GetPresentationSpecialPalette(v.get()), -1);
}

TEST_F(RqzFrameChecks, TheRecordKeepsTheFactsOfThePresentedFrame) {
    const std::vector<uint8_t> fb = drawn();
    M11_GameView_RecordRQZPresentedIndexedFrame(v.get(), fb.data(), 320, 200, 0, 1);
    ASSERT_EQ(checks()->presented_valid, 1);
    const RqzV1StartupPresentedCaptureFacts &facts = checks()->presented;
    EXPECT_EQ(facts.ok, 1u);
    EXPECT_EQ(facts.presented_available, 1u);
    EXPECT_EQ(facts.from_app_bundle, 0u);
    EXPECT_EQ(facts.content_hash, rqz_v1_startup_content_hash(fb.data(), fb.size()));
    // A record it cannot make leaves none behind.
    M11_GameView_RecordRQZPresentedIndexedFrame(v.get(), fb.data(), 320, 100, 0, 1);
    EXPECT_EQ(checks()->presented_valid, 0);
    EXPECT_EQ(checks()->presented.content_hash, 0u);
    M11_GameView_RecordRQZPresentedIndexedFrame(v.get(), fb.data(), 320, 200, 1, 1);
    EXPECT_EQ(checks()->presented_valid, 1);
    // Without a start-up nothing is recorded, and nothing fails.
    m11_rqz_front_release(v.get());
    M11_GameView_RecordRQZPresentedIndexedFrame(v.get(), fb.data(), 320, 200, 1, 1);
    M11_GameView_RecordRQZPresentedIndexedFrame(nullptr, fb.data(), 320, 200, 1, 1);
    EXPECT_EQ(checks(), nullptr);
}

}  // namespace
