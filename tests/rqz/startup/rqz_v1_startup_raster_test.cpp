// Title B's start-up frames from an open asset session: the scaled blit,
// what each plan kind draws and when its host surface counts as complete,
// the credits and return latches, matching a presented frame, and the
// scaled blit itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_raster.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The profile's memory comes from calloc in open and its contents from the library, so
// rqz_v1_boot_profile_free must end it; the default deleter would call delete on it.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, ProfileFree>;

// A logo whose colour changes every 20 pixels both ways, so that a
// reduction shows which source pixels it took.
gktest::RqzPicture patterned_title() {
    // Only the top 80 rows of the shared title picture are repainted. The colours run from 1 to 14
    // and leave out 0, the value expected outside the logo, so a logo pixel can't be taken for
    // background. Pixel (40, 20), for example, gets 1 + (2 + 1) % 14 = 4.
    gktest::RqzPicture p = gktest::rqz_title_picture();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x) p.pixels[(size_t)y * 320 + x] = (uint8_t)(1 + (x / 20 + y / 20) % 14);
    return p;
}

// A test calls open once before it draws. The members are destroyed in reverse order, so the
// session object goes before the profile it was opened from, and the directory with the graphics
// file goes last.
class RqzStartupRaster : public ::testing::Test {
protected:
    // Writes the given pictures to a real file and takes the library's own path from there: init
    // the profile, point it at the file, resolve the assets, open the session. It returns void
    // because the ASSERT macros return from the function they stand in.
    void open(const gktest::RqzStartupPictures &pictures) {
        const std::string path = dir_.file("GRAPHICS.DAT");
        ASSERT_TRUE(gktest::write_file(path, pictures.graphics_file_text()));
        profile_.reset(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        rqz_v1_boot_profile_init(profile_.get(), dir_.path().c_str());
        // This has to follow the init call, which takes the whole profile and could overwrite a
        // path set earlier.
        std::snprintf(profile_->graphics_path, sizeof profile_->graphics_path, "%s", path.c_str());
        profile_->variant = 5;
        profile_->assets_ready = profile_->graphics_found = 1;
        rqz_v1_boot_startup_assets_resolve_pc34(profile_.get());
        session_ = std::make_unique<RqzV1StartupAssetSession>();
        ASSERT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile_.get(), session_.get()), 1);
    }
    void TearDown() override {
        // The session's contents are released here, before the members are destroyed. The test for
        // null covers an open that stopped before it created the session.
        if (session_) rqz_v1_boot_startup_runtime_asset_session_release_pc34(session_.get());
    }

    // EXPECT is used because this function returns a value, and ASSERT works only in functions
    // returning void.
    static RqzV1StartupRenderPlan plan_for(const RqzV1StartupPlanFacts &facts) {
        RqzV1StartupRenderPlan plan;
        EXPECT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan), 1);
        return plan;
    }
    static RqzV1StartupRenderPlan title_plan(int frame) {
        RqzV1StartupPlanFacts f{};
        f.active = f.title_active = 1;
        f.title_frame = frame;
        return plan_for(f);
    }
    static RqzV1StartupRenderPlan entrance_plan() {
        RqzV1StartupPlanFacts f{};
        f.active = 1;
        f.entrance_stage = 4;
        return plan_for(f);
    }
    static RqzV1StartupRenderPlan credits_plan() {
        RqzV1StartupPlanFacts f{};
        f.active = f.credits_active = 1;
        // The entrance stage stays at 4 while the credits flag is set, since the credits lie over
        // the waiting entrance and don't replace its stage.
        f.entrance_stage = 4;
        return plan_for(f);
    }
    // The pre-open delay stays 0, because a door step together with a delay builds no plan. Steps
    // run from 1 to 31.
    static RqzV1StartupRenderPlan door_plan(int step) {
        RqzV1StartupPlanFacts f{};
        f.active = f.door_opening_active = 1;
        f.entrance_stage = 6;
        f.door_step = step;
        return plan_for(f);
    }

    gktest::TempDir dir_;
    Profile profile_;
    std::unique_ptr<RqzV1StartupAssetSession> session_;
};

// Holds one receipt and releases it at the end of its scope. The receipt starts zeroed, so a
// surface whose drawing was refused can be released in the same way.
struct Surface {
    RqzV1StartupHostSurface s{};
    ~Surface() { rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&s); }
    // There is no bounds or null check: x must be 0 to 319, y 0 to 199, and the drawing must have
    // succeeded. That is why the tests use ASSERT on the result before they read pixels.
    uint8_t at(int x, int y) const { return s.raster.pixels[(size_t)y * 320 + x]; }
};

TEST_F(RqzStartupRaster, LogoZoomIsANearestNeighbourReduction) {
    gktest::RqzStartupPictures pictures;
    pictures.pictures[1] = patterned_title();
    open(pictures);
    int frame = -1;
    // Looks for the first frame of the smallest logo, source step 2, through the schedule itself,
    // so the test holds no frame number of its own beyond the range 60 to 99.
    for (int f = 60; f < 100 && frame < 0; ++f)
        if (rqz_v1_startup_title_source_step_for_frame_pc34(f) == 2) frame = f;
    ASSERT_GE(frame, 0);
    const RqzV1StartupRenderPlan plan = title_plan(frame);
    ASSERT_EQ(plan.title.dw, 16);
    ASSERT_EQ(plan.title.dh, 4);
    Surface h;
    ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &plan, frame, &h.s),
              1);
    EXPECT_EQ(h.s.stage_code, RQZ_STARTUP_SURFACE_TITLE);
    EXPECT_EQ(h.s.raster.layers, 1);
    EXPECT_EQ(h.s.sources.title_phase_bit, 2u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The 16 x 4 logo is centred on (160, 80), hence x from 152 and y from 78. Both ways
            // it is a reduction by 20, the size of one pattern square, so neighbouring pixels
            // differ by one colour. At (155, 79) the value is 1 + (3 + 1) % 14 = 5.
            const bool inside = x >= 152 && x < 168 && y >= 78 && y < 82;
            const int expected = inside ? 1 + ((x - 152) + (y - 78)) % 14 : 0;
            ASSERT_EQ(h.at(x, y), expected) << x << "," << y;
        }
}

TEST_F(RqzStartupRaster, PlanKindsDrawTheirLayers) {
    open(gktest::RqzStartupPictures());
    struct Case {
        const char *name;
        RqzV1StartupRenderPlan plan;
        uint32_t stage_code;
        int layers;
        int x, y;
        uint8_t colour;  // at (x, y)
    };
    // The sample points follow from the door geometry, which moves 4 pixels a step. At step 10 the
    // left strip is 105 - 40 = 65 wide and the right one starts at 105 + 40 = 145, so x 150 hits
    // the right door and x 100 the entrance between them. At step 27 the left width would be below
    // zero, so that strip is dropped and the layers fall from 3 to 2.
    const Case cases[] = {
        {"presents band", title_plan(0), RQZ_STARTUP_SURFACE_TITLE, 1, 10, 95, 3},
        {"subtitle band", title_plan(100), RQZ_STARTUP_SURFACE_TITLE, 1, 10, 120, 2},
        {"closed doors", entrance_plan(), RQZ_STARTUP_SURFACE_ENTRANCE, 3, 10, 40, 4},
        {"entrance above the doors", entrance_plan(), RQZ_STARTUP_SURFACE_ENTRANCE, 3, 10, 10, 6},
        {"door step 10", door_plan(10), RQZ_STARTUP_SURFACE_DOORS, 3, 150, 40, 5},
        {"door step 10 gap", door_plan(10), RQZ_STARTUP_SURFACE_DOORS, 3, 100, 40, 6},
        {"door step 27 has no left strip", door_plan(27), RQZ_STARTUP_SURFACE_DOORS, 2, 10, 40, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Surface h;
        ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &c.plan, 5, &h.s),
                  1);
        EXPECT_EQ(h.s.stage_code, c.stage_code);
        EXPECT_EQ(h.s.raster.layers, c.layers);
        EXPECT_EQ(h.at(c.x, c.y), c.colour);
        EXPECT_NE(h.s.fact_hash, 0u);
        // Folding the 64000 pixels again ties the receipt's stored value to the pixels it hands
        // over.
        EXPECT_EQ(h.s.raster.pixel_fold, rqz_v1_startup_pixel_fold(h.s.raster.pixels, 64000));
    }
    // Two runs of one plan give the same frame.
    Surface a, b;
    const RqzV1StartupRenderPlan plan = door_plan(10);
    ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &plan, 9, &a.s), 1);
    ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &plan, 9, &b.s), 1);
    EXPECT_EQ(std::memcmp(a.s.raster.pixels, b.s.raster.pixels, 64000), 0);
    EXPECT_EQ(a.s.fact_hash, b.s.fact_hash);
    // The last row of the table drew step 27, so a 10 here shows that the later drawings updated
    // the session.
    EXPECT_EQ(session_->last_door_step, 10);
    EXPECT_EQ(session_->door_frame_seen, 1u);
}

TEST_F(RqzStartupRaster, AnAllZeroFrameIsNeverComplete) {
    gktest::RqzStartupPictures pictures;
    // These three pictures are what the entrance and door plans draw from. With colour 0
    // throughout, drawing can't leave a single nonzero pixel, and the surface is refused.
    pictures.pictures[2] = gktest::rqz_filled(105, 161, 0);
    pictures.pictures[3] = gktest::rqz_filled(128, 161, 0);
    pictures.pictures[4] = gktest::rqz_filled(320, 200, 0);
    open(pictures);
    for (const RqzV1StartupRenderPlan &plan : {entrance_plan(), door_plan(3)}) {
        Surface h;
        EXPECT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &plan, 1, &h.s),
                  0);
        // A refusal hands over no pixel buffer, so a caller must look at the result before it
        // reads the raster.
        EXPECT_EQ(h.s.raster.pixels, nullptr);
        EXPECT_EQ(h.s.ok, 0u);
    }
}

TEST_F(RqzStartupRaster, CreditsShowOnlyOverTheEntranceAndLatchTheReturn) {
    open(gktest::RqzStartupPictures());
    const RqzV1StartupRenderPlan credits = credits_plan(), entrance = entrance_plan();
    Surface refused;
    EXPECT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &credits, 40,
                                                                                 &refused.s),
              0)
        << "playback not in its entrance stage";
    // Sets the entrance stage by hand instead of playing the title through. The same plan and
    // frame number that were refused above are now accepted, so the stage alone decides.
    session_->playback_stage = 3;
    {
        // The credits surface is released at the end of this block, before the entrance is drawn.
        // The latches checked afterwards live in the session and outlast it.
        Surface h;
        ASSERT_EQ(
            rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &credits, 40, &h.s), 1);
        EXPECT_EQ(h.s.stage_code, RQZ_STARTUP_SURFACE_CREDITS);
        EXPECT_EQ(h.at(0, 0), 7);
        EXPECT_EQ(session_->credits_shown, 1u);
        EXPECT_EQ(session_->credits_frame, 40);
        EXPECT_EQ(session_->entrance_after_credits, 0u);
    }
    Surface back;
    ASSERT_EQ(
        rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &entrance, 41, &back.s), 1);
    // The first entrance frame after the credits sets this latch, which was still 0 while they
    // showed, and stores its own frame number and pixel fold with it.
    EXPECT_EQ(session_->entrance_after_credits, 1u);
    EXPECT_EQ(session_->return_frame, 41);
    EXPECT_EQ(session_->return_pixel_hash, back.s.raster.pixel_fold);
}

TEST_F(RqzStartupRaster, PresentedFrameMustMatchEveryByte) {
    open(gktest::RqzStartupPictures());
    const RqzV1StartupRenderPlan plan = entrance_plan();
    Bytes frame;
    {
        Surface h;
        ASSERT_EQ(rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(session_.get(), &plan, 2, &h.s), 1);
        // The pixels belong to the receipt and go with it at the end of the block, so they are
        // copied out here.
        frame.assign(h.s.raster.pixels, h.s.raster.pixels + 64000);
    }
    auto matches = [&](const Bytes &f, int width, int palette) {
        return rqz_v1_boot_startup_runtime_host_surface_matches_indexed_frame_pc34(session_.get(), &plan, 2, f.data(),
                                                                                   width, 200, palette);
    };
    EXPECT_EQ(matches(frame, 320, 7), 1);
    EXPECT_EQ(matches(frame, 320, 0), 0) << "another palette";
    // The buffer is the right one, but a width of 319 is refused.
    EXPECT_EQ(matches(frame, 319, 7), 0);
    Bytes changed = frame;
    // This is the last of the 320 x 200 bytes, so the comparison has to run to the very end to
    // notice it.
    changed[63999] ^= 1;
    EXPECT_EQ(matches(changed, 320, 7), 0);
}

TEST(RqzStartupBlit, ScalesClipsAndRefuses) {
    Bytes pixels{1, 2, 3, 4, 5, 6};  // 3 x 2
    RqzV1StartupSurface s{};
    s.pixels = pixels.data();
    s.width = 3;
    s.height = 2;
    s.valid = 1;
    struct Case {
        const char *name;
        // A transparent value of -1 switches transparency off, since no 8-bit pixel can equal it.
        int sx, sy, sw, sh, dx, dy, dw, dh, transparent;
        int result;
        Bytes out;  // 4 x 2 destination after the blit, from zeros
    };
    // In "doubled width" the four target columns take source columns 0, 0, 1, 1. A target that
    // hangs over the edge is clipped and still gives 1: at (2, 1) only the pixels 1 and 2 land. It
    // gives 0 when nothing lands. The source is not clipped: 1 + 3 columns exceed the picture's 3,
    // so the whole blit is refused.
    const Case cases[] = {
        {"copy", 0, 0, 3, 2, 0, 0, 3, 2, -1, 1, {1, 2, 3, 0, 4, 5, 6, 0}},
        {"doubled width", 0, 0, 2, 1, 0, 0, 4, 1, -1, 1, {1, 1, 2, 2, 0, 0, 0, 0}},
        {"transparent colour", 0, 0, 3, 2, 0, 0, 3, 2, 5, 1, {1, 2, 3, 0, 4, 0, 6, 0}},
        {"clipped to the destination", 0, 0, 3, 2, 2, 1, 3, 2, -1, 1, {0, 0, 0, 0, 0, 0, 1, 2}},
        {"wholly outside", 0, 0, 3, 2, 4, 0, 3, 2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"source past the picture", 1, 0, 3, 2, 0, 0, 3, 2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative source", -1, 0, 2, 2, 0, 0, 2, 2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty rectangle", 0, 0, 0, 2, 0, 0, 2, 2, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh zeros for each case show that a refused blit leaves the target untouched.
        Bytes out(8, 0);
        EXPECT_EQ(rqz_v1_startup_raster_blit_pc34(out.data(), 4, 2, &s, c.sx, c.sy, c.sw, c.sh, c.dx, c.dy, c.dw, c.dh,
                                                  c.transparent),
                  c.result);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
