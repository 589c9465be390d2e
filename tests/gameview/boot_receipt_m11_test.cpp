// The boot-probe receipt's defaults and world facts, the trace receipt built
// from it, and title B's entrance raster receipt.
#include "gameview/boot_receipt_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"

namespace {

// A view on the heap, zeroed and initialised for one test. Members are initialised in declaration
// order, so holder must stay above view, which borrows its pointer. The destructor's body runs
// before holder is destroyed, so the shutdown still has a live view to work on.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    View() {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

// An initialised view with no game still gives a receipt: the call returns 1 and the world fields
// read 0, not the -1 reported when there is no view.
TEST(BootReceipt, AnUnstartedViewReportsLoadingAndNoWorld) {
    View v;
    M11BootProbeReceipt r;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(v.view, &r), 1);
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(r.source_kind, 0);
    EXPECT_EQ(r.level_loaded, 0);
    EXPECT_EQ(r.map_index, 0);
    EXPECT_EQ(r.party_x, 0);
    EXPECT_EQ(r.party_y, 0);
    EXPECT_EQ(r.champion_count, 0);
    EXPECT_STREQ(r.phase, "loading");
    EXPECT_STREQ(r.startup_animation, "loading");
    EXPECT_EQ(r.title_ready, 0);
    EXPECT_EQ(r.title_frame, -1);

    M11GameViewTraceReceipt t;
    ASSERT_EQ(M11_GameView_GetStartupTraceReceipt(v.view, &t), 1);
    EXPECT_EQ(t.active, 0);
    EXPECT_EQ(t.level_loaded, 0);
}

TEST(BootReceipt, WithoutAViewOnlyTheDefaults) {
    M11BootProbeReceipt r;
    // The fill gives each byte a known wrong value, so a field the call left unwritten fails its
    // check below instead of passing on leftover memory.
    std::memset(&r, 0x5A, sizeof r);
    // The result is 0, yet the receipt is still filled in, so a caller that ignores the result
    // reads "inactive" and -1, not garbage.
    EXPECT_EQ(m11_get_boot_receipt(nullptr, &r, 1), 0);
    EXPECT_STREQ(r.phase, "inactive");
    EXPECT_STREQ(r.startup_animation, "none");
    EXPECT_EQ(r.title_ready, 1);
    EXPECT_EQ(r.map_index, -1);
    EXPECT_EQ(r.party_x, -1);
    EXPECT_EQ(r.champion_count, -1);
    EXPECT_EQ(M11_GameView_GetBootProbeReceipt(nullptr, &r), 0);
}

// One fixture is changed step by step, so the order matters: the "tk1" phases are read before the
// game id is overwritten, and "custom" then stays in place to the end.
TEST(BootReceipt, TitleAReportsItsWorldAndOtherGameIdsTheirRuntimePhase) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11BootProbeReceipt r;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&f.view(), &r), 1);
    EXPECT_EQ(r.level_loaded, 1);
    EXPECT_EQ(r.party_x, f.view().world.party.x);
    EXPECT_EQ(r.party_direction, f.view().world.party.direction);
    // Title A's phase is its start-up's: the runtime once the dungeon is
    // loaded, "direct" when the intro was bypassed.
    ASSERT_STREQ(f.view().game_id, "tk1");
    EXPECT_STREQ(r.phase, "tk1-runtime");
    f.view().intro_bypassed = 1;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&f.view(), &r), 1);
    EXPECT_STREQ(r.phase, "tk1-runtime-direct");
    f.view().intro_bypassed = 0;
    // Any other game id on title A's world reports whether it runs.
    std::snprintf(f.view().game_id, sizeof f.view().game_id, "custom");
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&f.view(), &r), 1);
    EXPECT_STREQ(r.phase, "runtime");
    EXPECT_STREQ(r.startup_animation, "runtime");
    EXPECT_EQ(r.title_ready, 1);
    EXPECT_EQ(r.level_loaded, 1);
    // An Apple IIGS view whose resources are not loaded gives no receipt.
    f.view().tk1_iigs.source = 1;
    EXPECT_EQ(M11_GameView_GetBootProbeReceipt(&f.view(), &r), 0);
    f.view().tk1_iigs.resources_loaded = 1;
    ASSERT_EQ(M11_GameView_GetBootProbeReceipt(&f.view(), &r), 1);
    // The game id is still "custom" here, so the IIGS source decides the phase ahead of the id.
    EXPECT_STREQ(r.phase, "tk1-iigs-runtime");
    EXPECT_STREQ(r.startup_animation, "none");
    f.view().tk1_iigs.source = 0;
}

// Input the setter accepts; each case below spoils a fresh copy. Entrance words 3 and 5 and
// palette words 3 and 5 are zero here, so zeros there are no ground for refusal.
struct Raster {
    uint32_t entrance[8] = {1, 2, 0, 4, 0, 6, 7, 8};
    uint32_t palette[7] = {1, 2, 0, 1, 0, 4, 9};
    // Parentheses give 30464 bytes of value 3; braces would be read as a list of two elements.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(30464, 3);
};

TEST(RqzEntranceRaster, KeepsOnlyAWholeReceiptAndClearsOnRefusal) {
    View v;
    Raster good;
    ASSERT_EQ(M11_GameView_SetRqzEntranceF0128Raster(v.view, good.entrance, good.palette,
                                                     good.pixels.data(), 30464, 5, 6),
              1);
    EXPECT_EQ(v.view->rqz_entrance_raster.valid, 1);
    EXPECT_EQ(v.view->rqz_entrance_raster.frame, 5u);
    EXPECT_EQ(v.view->rqz_entrance_raster.source_tick, 6u);
    // Index 30463 is the last of 30464 bytes, so the copy reached the end.
    EXPECT_EQ(v.view->rqz_entrance_raster.raster[30463], 3);
    EXPECT_EQ(v.view->rqz_entrance_raster.palette[6], 9u);

    struct Case {
        const char *what;
        // Size and frame are passed beside the raster because they are separate arguments of the
        // setter. The lambdas capture nothing, which lets them convert to this plain function
        // pointer.
        void (*spoil)(Raster &, size_t &, uint32_t &);
    };
    // Each case breaks one thing only. The names count words from one, so "entrance word 2" is
    // entrance[1].
    const Case cases[] = {
        {"30,463 bytes", [](Raster &, size_t &n, uint32_t &) { n = 30463; }},
        {"30,465 bytes", [](Raster &, size_t &n, uint32_t &) { n = 30465; }},
        {"frame 0", [](Raster &, size_t &, uint32_t &frame) { frame = 0; }},
        {"entrance word 2 zero", [](Raster &r, size_t &, uint32_t &) { r.entrance[1] = 0; }},
        {"entrance word 8 zero", [](Raster &r, size_t &, uint32_t &) { r.entrance[7] = 0; }},
        {"palette word 3 set", [](Raster &r, size_t &, uint32_t &) { r.palette[2] = 1; }},
        {"palette word 4 zero", [](Raster &r, size_t &, uint32_t &) { r.palette[3] = 0; }},
        {"palette word 6 differs", [](Raster &r, size_t &, uint32_t &) { r.palette[5] = 5; }},
        {"palette word 7 zero", [](Raster &r, size_t &, uint32_t &) { r.palette[6] = 0; }},
    };
    for (const Case &c : cases) {
        // A good raster is stored again before each case; without it, the cleared state left by
        // the previous refusal would satisfy the checks below.
        ASSERT_EQ(M11_GameView_SetRqzEntranceF0128Raster(v.view, good.entrance, good.palette,
                                                         good.pixels.data(), 30464, 5, 6),
                  1);
        Raster r;
        // One byte more than the accepted size, so the 30,465 case still describes memory that
        // exists.
        r.pixels.resize(30465, 3);
        size_t size = 30464;
        uint32_t frame = 5;
        c.spoil(r, size, frame);
        EXPECT_EQ(M11_GameView_SetRqzEntranceF0128Raster(v.view, r.entrance, r.palette,
                                                         r.pixels.data(), size, frame, 6),
                  0)
            << c.what;
        EXPECT_EQ(v.view->rqz_entrance_raster.valid, 0) << c.what;
        // The good raster left 3 here, so 0 shows that the refusal wiped the old pixels as well as
        // the valid flag.
        EXPECT_EQ(v.view->rqz_entrance_raster.raster[0], 0) << c.what;
    }
}

}  // namespace
