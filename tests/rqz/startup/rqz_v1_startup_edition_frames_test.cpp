// Title B's start-up played on the synthetic Atari ST edition's own graphics
// file: the title at its presents, zoom and hold frames, the entrance with
// the doors closed, the credits, the doors half open and the first HUD
// frame, each a 320 x 200 picture kept as a golden, and the whole run twice
// giving the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/rqz_atari_edition.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};

// Sixteen well-separated colours, only so a person can tell the pictures
// apart in the goldens; the frames themselves are compared index by index.
const uint8_t kPalette[16 * 3] = {
    0,   0,   0,   40,  40,  120, 90,  90,  90,  150, 150, 150, 150, 90,  40,  190, 130, 60,
    255, 0,   255, 110, 60,  30,  0,   100, 0,   200, 40,  40,  60,  60,  200, 90,  160, 220,
    230, 200, 0,   0,   200, 200, 200, 200, 40,  255, 255, 255,
};

// Plays the start-up through the session and keeps the named frames.
std::map<std::string, Bytes> play_start_up(const std::string &folder) {
    std::map<std::string, Bytes> shots;
    const std::string path = folder + "/GRAPHICS.DAT";
    if (!gktest::write_bytes(path, gktest::rqz_atari_graphics_dat())) return shots;
    std::unique_ptr<RqzV1BootProfile, ProfileFree> profile(
        static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
    rqz_v1_boot_profile_init(profile.get(), folder.c_str());
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "%s", path.c_str());
    profile->variant = 4;
    profile->assets_ready = profile->graphics_found = 1;
    rqz_v1_boot_startup_assets_resolve_pc34(profile.get());
    auto session = std::make_unique<RqzV1StartupAssetSession>();
    EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile.get(), session.get()), 1);
    int32_t stage = -1;
    EXPECT_EQ(rqz_v1_boot_startup_playback_begin_pc34(session.get(), &stage), 1);
    EXPECT_EQ(rqz_v1_boot_startup_playback_complete_swoosh_pc34(session.get(), &stage), 1);

    auto keep = [&](const char *name, const RqzV1StartupRenderPlan &plan, int frame) {
        RqzV1StartupHostSurface h;
        const int ok = rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session.get(), &plan, frame, &h);
        EXPECT_EQ(ok, 1) << name;
        if (ok && name) shots[name] = Bytes(h.raster.pixels, h.raster.pixels + RQZ_STARTUP_FRAME_BYTES);
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&h);
    };
    for (int f = 0; f <= 101; ++f) {
        RqzV1StartupRenderPlan plan;
        EXPECT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(session.get(), f, &plan, nullptr), 1) << f;
        keep(f == 0 ? "title-0" : f == 70 ? "title-70" : f == 100 ? "title-100" : nullptr, plan, f);
    }
    RqzV1StartupRenderPlan plan;
    EXPECT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(session.get(), 102, &plan, &stage), 1);
    auto facts_plan = [](const RqzV1StartupPlanFacts &facts) {
        RqzV1StartupRenderPlan p;
        EXPECT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &p), 1);
        return p;
    };
    RqzV1StartupPlanFacts entrance{};
    entrance.active = 1;
    entrance.entrance_stage = 4;
    RqzV1StartupPlanFacts credits = entrance;
    credits.credits_active = 1;
    keep("entrance", facts_plan(entrance), 110);
    keep("credits", facts_plan(credits), 120);
    keep(nullptr, facts_plan(entrance), 130);
    for (int step = 1; step <= 31; ++step) {
        RqzV1StartupPlanFacts doors{};
        doors.active = doors.door_opening_active = 1;
        doors.entrance_stage = 6;
        doors.door_step = step;
        keep(step == 10 ? "doors-10" : nullptr, facts_plan(doors), 140 + step - 1);
    }
    EXPECT_EQ(rqz_v1_boot_startup_playback_enter_hud_pc34(session.get()), 1);
    Bytes hud(RQZ_STARTUP_FRAME_BYTES, 0);
    EXPECT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(session.get(), 1, hud.data(), 320, 200, nullptr), 1);
    shots["hud"] = hud;
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session.get());
    return shots;
}

TEST(RqzStartupEditionFrames, EachScreenOfTheStartUpAsDrawn) {
    gktest::TempDir dir;
    const std::map<std::string, Bytes> shots = play_start_up(dir.path());
    for (const char *name : {"title-0", "title-70", "title-100", "entrance", "credits", "doors-10", "hud"}) {
        SCOPED_TRACE(name);
        const auto it = shots.find(name);
        ASSERT_NE(it, shots.end());
        EXPECT_TRUE(gktest::matches_golden(std::string("rqz_startup/") + name,
                                           gktest::Image::indexed(320, 200, it->second.data(), kPalette, 16)));
    }
    // The title's phases are distinct pictures, and the doors leave the
    // entrance behind them.
    EXPECT_NE(shots.at("title-0"), shots.at("title-70"));
    EXPECT_NE(shots.at("title-70"), shots.at("title-100"));
    EXPECT_NE(shots.at("entrance"), shots.at("doors-10"));
    gktest::TempDir again;
    EXPECT_TRUE(play_start_up(again.path()) == shots) << "a second run draws other frames";
}

}  // namespace
