// Title B's live frame over a small running game: where the view stands
// per edition, frames too small to draw in, the projectiles carried through
// a teleporter brought in as impacts for one frame, and the first-live-frame
// receipt's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_running_game.h"
#include "rqz/view/rqz_v1_boot_frame.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kCorridor = 1;

// A running game on a 7 x 9 hall: the party at (3, 7) facing north, a
// projectile lying in cell 2 of (3, 5) and the runtime's slot of it active.
struct Game {
    RqzV1BootProfile *profile = nullptr;
    RqzV1Dungeon dungeon{};
    RqzV1BootLiveFrame live{};
    uint16_t projectile = 0;
    int32_t slot = 0;

    Game() {
        gktest::DungeonBuilder b;
        b.add_map(7, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 7; ++x) b.set_square(0, x, y, kCorridor);
        projectile = b.place(b.add_projectile({.kinetic_energy = 90}), 0, 3, 5, 2);
        const Bytes body = b.body();
        EXPECT_EQ(0, rqz_v1_dungeon_load_source_bytes(&dungeon, body.data(), body.size()));
        profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        rqz_v1_boot_profile_init(profile, "");
        profile->state = RQZ_BOOT_STATE_IN_GAME;
        RqzV1Runtime &rt = profile->runtime;
        rt.own_dungeon = &dungeon;
        rt.party_map = 0;
        rt.party_x = 3;
        rt.party_y = 7;
        rt.party_direction = 0;
        for (Tk1Projectile &p : rt.projectiles.slots) p.slot = -1;
        slot = projectile & 0x3FF;
        Tk1Projectile &p = rt.projectiles.slots[slot];
        p.slot = slot;
        p.live = 1;
        p.subtype = 133;  // aspect 0, drawn from graphic 715
        p.map = 0;
        p.x = 3;
        p.y = 5;
        p.cell = 2;
    }
    ~Game() {
        // The dungeon is this fixture's, not the runtime's to free.
        profile->runtime.own_dungeon = nullptr;
        rqz_v1_boot_profile_free(profile);
        rqz_v1_dungeon_free(&dungeon);
    }
    RqzV1PendingTeleport arrived() const { return RqzV1PendingTeleport{1, slot, 0, 3, 5, 2}; }
    void pend(const RqzV1PendingTeleport &p) { live.pending[live.pending_count++] = p; }
};

struct Drawn {
    int projectiles = 0;
    static int draw(void *u, const void *, uint8_t *, int32_t) {
        ++static_cast<Drawn *>(u)->projectiles;
        return 1;
    }
};

// Every picture the view asks for: a plain 224 x 136 block of colour 9.
int solid_picture(void *, int16_t, const uint8_t **pixels, int32_t *w, int32_t *h) {
    static const Bytes block((size_t)224 * 136, 9);
    *pixels = block.data();
    *w = 224;
    *h = 136;
    return 1;
}

TEST(RqzBootFrame, ViewOriginByEdition) {
    const struct {
        int32_t variant, x, y;
    } cases[] = {{3, 48, 33}, {4, 48, 33}, {5, 0, 33}, {6, 0, 33}, {11, 0, 33}, {12, 0, 33}, {9, 0, 33}, {10, 0, 31}};
    RqzV1BootProfile *p = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    for (const auto &c : cases) {
        p->variant = c.variant;
        int32_t x = -1, y = -1;
        rqz_v1_boot_viewport_origin_pc34(p, &x, &y);
        EXPECT_EQ(c.x, x) << c.variant;
        EXPECT_EQ(c.y, y) << c.variant;
    }
    std::free(p);
    int32_t x = -1, y = -1;
    rqz_v1_boot_viewport_origin_pc34(nullptr, &x, &y);
    EXPECT_EQ(48, x);
    EXPECT_EQ(33, y);
    rqz_v1_boot_viewport_origin_pc34(nullptr, nullptr, nullptr);
}

// A frame one column or one row short draws nothing and leaves the counts
// reset, whatever they held; the full frame draws at the Japanese FM Towns
// origin's row 31 and nowhere above it.
TEST(RqzBootFrame, FrameTooSmallDrawsNothingAndTheViewStandsAtItsOrigin) {
    Game g;
    for (auto size : {std::pair<int, int>{319, 200}, {320, 199}}) {
        Bytes frame((size_t)size.first * size.second, 0x5A);
        RqzV1ViewportDrawCounts counts;
        std::memset(&counts, 7, sizeof counts);
        EXPECT_EQ(0, rqz_v1_boot_render_viewport_frame_pc34(g.profile, &g.live, frame.data(), size.first,
                                                             size.second, nullptr, &counts));
        EXPECT_EQ(Bytes(frame.size(), 0x5A), frame);
        EXPECT_EQ(0, counts.object_sprites);
        EXPECT_EQ(0, counts.impacts);
        EXPECT_EQ(0, counts.explosions);
    }
    g.profile->variant = 10;
    Bytes frame((size_t)320 * 200, 0x5A);
    RqzV1ViewportDrawers d{};
    d.graphic_provider = solid_picture;
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(g.profile, &g.live, frame.data(), 320, 200, &d, nullptr));
    for (int x = 0; x < 320; ++x) EXPECT_EQ(0x5A, frame[30 * 320 + x]) << x;
    int changed = 0;
    for (int y = 31; y < 31 + 136; ++y)
        for (int x = 0; x < 224; ++x) changed += frame[(size_t)y * 320 + x] != 0x5A;
    EXPECT_GT(changed, 0);
    for (int y = 31; y < 200; ++y) EXPECT_EQ(0x5A, frame[(size_t)y * 320 + 224]) << y;
    // Without a running game there is nothing to draw from.
    g.profile->state = RQZ_BOOT_STATE_INITIALISED;
    EXPECT_EQ(0, rqz_v1_boot_render_viewport_frame_pc34(g.profile, &g.live, frame.data(), 320, 200, nullptr, nullptr));
}

TEST(RqzBootFrame, PendingTeleportsBecomeImpactsOnlyWhileTheyStillHold) {
    const struct {
        const char *what;
        void (*change)(Game &g, RqzV1PendingTeleport &p);
        int32_t admitted;
    } cases[] = {
        {"the projectile arrived", [](Game &, RqzV1PendingTeleport &) {}, 1},
        {"its slot is no longer active",
         [](Game &g, RqzV1PendingTeleport &) { g.profile->runtime.projectiles.slots[g.slot].slot = -1; }, 0},
        {"another square", [](Game &, RqzV1PendingTeleport &p) { p.x = 4; }, 0},
        {"another cell", [](Game &, RqzV1PendingTeleport &p) { p.cell = 1; }, 0},
        {"a record not valid", [](Game &, RqzV1PendingTeleport &p) { p.valid = 0; }, 0},
        {"slot 60", [](Game &, RqzV1PendingTeleport &p) { p.slot = 60; }, 0},
        {"behind the party", [](Game &g, RqzV1PendingTeleport &) { g.profile->runtime.party_direction = 2; }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        RqzV1PendingTeleport p = g.arrived();
        c.change(g, p);
        g.pend(p);
        EXPECT_EQ(c.admitted, rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(g.profile, &g.live));
        EXPECT_EQ((uint64_t)c.admitted, g.live.impact_count);
        EXPECT_EQ(0, g.live.pending_count);
        if (c.admitted) {
            EXPECT_EQ(g.projectile, g.live.impacts[0].thing);
            EXPECT_EQ(1, g.live.impacts[0].valid);
        }
    }
}

TEST(RqzBootFrame, NinePendingGiveEightAndTheNextFrameNone) {
    Game g;
    for (int i = 0; i < 9; ++i) g.pend(g.arrived());
    EXPECT_EQ(8, rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(g.profile, &g.live));
    EXPECT_EQ(8u, g.live.impact_count);
    RqzV1ImpactHandoff out;
    EXPECT_EQ(0, rqz_v1_boot_admit_post_teleport_projectile_impact_pc34(g.profile, &g.live, 0, 3, 5, g.projectile,
                                                                        715, 0, 0, &out));
    EXPECT_EQ(0, out.valid);
    // The frame after the last one was reported holds no impacts.
    EXPECT_EQ(0, rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(g.profile, &g.live));
    EXPECT_EQ(0u, g.live.impact_count);
    EXPECT_EQ(0, g.live.sync_active);
}

// On its arrival frame the projectile is drawn once, through its impact;
// on the next it is the table's entry again.
TEST(RqzBootFrame, ArrivedProjectileIsDrawnOnceAsAnImpact) {
    Game g;
    Bytes frame((size_t)320 * 200, 0);
    Drawn drawn;
    RqzV1ViewportDrawers d{};
    d.projectile = Drawn::draw;
    d.projectile_user = &drawn;
    d.projectile_sprites_enabled = 1;
    g.pend(g.arrived());
    RqzV1ViewportDrawCounts counts;
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(g.profile, &g.live, frame.data(), 320, 200, &d, &counts));
    EXPECT_EQ(1, counts.impacts);
    EXPECT_EQ(0, counts.projectiles);
    EXPECT_EQ(1, drawn.projectiles);
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(g.profile, &g.live, frame.data(), 320, 200, &d, &counts));
    EXPECT_EQ(0, counts.impacts);
    EXPECT_EQ(1, counts.projectiles);
    EXPECT_EQ(2, drawn.projectiles);
}

bool lies_on(const RqzV1Dungeon *d, uint16_t thing, int map, int x, int y) {
    int first = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    for (uint16_t t = first < 0 ? 0xFFFE : (uint16_t)first; t <= 0xFFFD;) {
        if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, nullptr);
        if (!r) return false;
        t = gk_le16(r);
    }
    return false;
}

// The running game booted from the synthetic Atari ST edition, its groups
// asleep and its timeline empty, so that only the flights move.
struct SyntheticGame {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    RqzV1BootProfile *profile = nullptr;
    std::string error;
    bool ok = false;

    SyntheticGame() {
        profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
        rqz_v1_boot_profile_init(profile, "");
        if (!gktest::write_rqz_atari_edition(dir.path(), &error) ||
            !catalogue.install(gktest::rqz_atari_catalogue_text(), &error))
            return;
        RqzV1Runtime *rt = &profile->runtime;
        rqz_v1_runtime_init(rt, dir.path().c_str());
        if (rqz_v1_runtime_boot(rt, dir.path().c_str(), nullptr) != 0) {
            error = "the runtime did not boot";
            return;
        }
        profile->state = RQZ_BOOT_STATE_IN_GAME;
        rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
        tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
        ok = true;
    }
    ~SyntheticGame() { rqz_v1_boot_profile_free(profile); }
    SyntheticGame(const SyntheticGame &) = delete;
    SyntheticGame &operator=(const SyntheticGame &) = delete;
};

// The running game on the synthetic dungeon: a dagger thrown east on map 1
// into the teleporter at (6, 6) comes out on (3, 3) of the hall, flying
// west, in front of a party at (5, 3) facing west. Its arrival frame shows
// it once, as an impact; the next frame shows it from the runtime's table;
// its next move takes it off the square again, and no impact follows.
TEST(RqzBootFrame, ProjectileThrownThroughTheSyntheticTeleporterIsDrawnOnceOnArrival) {
    SyntheticGame g;
    ASSERT_TRUE(g.ok) << g.error;
    RqzV1BootProfile *profile = g.profile;
    RqzV1Runtime *rt = &profile->runtime;
    rt->party_map = 0;
    rt->party_x = 5;
    rt->party_y = 3;
    rt->party_direction = 3;

    RqzV1Dungeon *d = rt->own_dungeon;
    const int32_t slot = gktest::rqz_throw_through_synthetic_teleporter(rt);
    ASSERT_LE(0, slot);
    const Tk1Projectile &p = rt->projectiles.slots[slot];
    ASSERT_EQ(1, rt->teleported_count);
    const uint16_t thing = (uint16_t)(((p.cell & 3) << 14) | 0x3800 | slot);
    EXPECT_TRUE(lies_on(d, thing, 0, 3, 3)) << "the dungeon vouches for it on its arrival square";

    RqzV1BootLiveFrame live{};
    Bytes frame((size_t)320 * 200, 0);
    Drawn drawn;
    RqzV1ViewportDrawers drawers{};
    drawers.projectile = Drawn::draw;
    drawers.projectile_user = &drawn;
    drawers.projectile_sprites_enabled = 1;
    RqzV1ViewportDrawCounts counts;
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(profile, &live, frame.data(), 320, 200, &drawers, &counts));
    EXPECT_EQ(1, counts.impacts);
    EXPECT_EQ(0, counts.projectiles);
    EXPECT_EQ(1, drawn.projectiles);
    ASSERT_EQ(1u, live.impact_count);
    EXPECT_EQ(thing, live.impacts[0].thing);
    EXPECT_EQ(0, rt->teleported_count) << "the report is consumed";

    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(profile, &live, frame.data(), 320, 200, &drawers, &counts));
    EXPECT_EQ(0, counts.impacts);
    EXPECT_EQ(1, counts.projectiles);
    EXPECT_EQ(2, drawn.projectiles);

    // Its next move takes the thing off (3, 3) and frees its record.
    for (int i = 0; i < 4 && p.live && p.x == 3; ++i) rqz_v1_runtime_tick_v1(rt);
    EXPECT_NE(3, p.x);
    EXPECT_FALSE(lies_on(d, thing, 0, 3, 3));
    const uint8_t *pr = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, pr);
    EXPECT_EQ(0xFFFF, gk_le16(pr));
    EXPECT_EQ(0, rt->teleported_count);
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(profile, &live, frame.data(), 320, 200, &drawers, &counts));
    EXPECT_EQ(0, counts.impacts);
}

// The projectile's record in the dungeon already in use: the arrival takes
// nothing from it and reports nothing, and the view shows the projectile
// from the runtime's table as on any other frame.
TEST(RqzBootFrame, AnArrivalWhoseRecordIsInUseLeavesItAlone) {
    SyntheticGame g;
    ASSERT_TRUE(g.ok) << g.error;
    RqzV1BootProfile *profile = g.profile;
    RqzV1Runtime *rt = &profile->runtime;
    rt->party_map = 0;
    rt->party_x = 5;
    rt->party_y = 3;
    rt->party_direction = 3;
    uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, 0x3800, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, record);
    gk_put_le16(record, 0xFFFE);
    const Bytes before(record, record + 8);
    ASSERT_EQ(0, gktest::rqz_throw_through_synthetic_teleporter(rt));
    EXPECT_EQ(0, rt->teleported_count);
    EXPECT_EQ(before, Bytes(record, record + 8));
    EXPECT_FALSE(lies_on(rt->own_dungeon, 0x3800, 0, 3, 3));
    RqzV1BootLiveFrame live{};
    Bytes frame((size_t)320 * 200, 0);
    Drawn drawn;
    RqzV1ViewportDrawers drawers{};
    drawers.projectile = Drawn::draw;
    drawers.projectile_user = &drawn;
    drawers.projectile_sprites_enabled = 1;
    RqzV1ViewportDrawCounts counts;
    ASSERT_EQ(1, rqz_v1_boot_render_viewport_frame_pc34(profile, &live, frame.data(), 320, 200, &drawers, &counts));
    EXPECT_EQ(0, counts.impacts);
    EXPECT_EQ(1, counts.projectiles);
}

TEST(RqzBootFrame, FirstLiveFrameReceiptRefusesWhatDoesNotVouchForTheHandOver) {
    Game g;
    g.profile->assets_ready = g.profile->graphics_found = g.profile->dungeon_found = 1;
    auto *session = static_cast<RqzV1StartupAssetSession *>(std::calloc(1, sizeof(RqzV1StartupAssetSession)));
    Bytes frame((size_t)320 * 200, 0);
    RqzV1ViewportDrawCounts counts;
    rqz_v1_viewport_runtime_draw_counts_reset(&counts);
    RqzV1FirstLiveFrameReceipt r;
    // A session the view opened itself, complete with both generations.
    session->view_open_flag = 1;
    session->complete = session->opened = session->hud_graphics_ready = 1;
    session->session_generation = 7;
    session->runtime_generation = 7;
    session->current_frame = 3;
    ASSERT_EQ(1, rqz_v1_boot_first_live_dungeon_frame_receipt_from_session_pc34(g.profile, session, &counts,
                                                                                 frame.data(), 320, 200, &r));
    EXPECT_EQ(7, r.generation);
    EXPECT_EQ(3, r.frame);
    EXPECT_EQ(1u, r.ready);
    EXPECT_NE(0u, r.view_hash);
    // The receipt's view hash is the view's own, which a game without a
    // session shows too: it covers the view's pixels only, from the
    // edition's origin.
    EXPECT_EQ(r.view_hash, rqz_v1_boot_view_hash_pc34(g.profile, frame.data(), 320, 200));
    Bytes outside = frame;
    outside[(size_t)32 * 320 + 48] = 9;  // the row above the view
    EXPECT_EQ(r.view_hash, rqz_v1_boot_view_hash_pc34(g.profile, outside.data(), 320, 200));
    Bytes inside = frame;
    inside[(size_t)33 * 320 + 48] = 9;
    EXPECT_NE(r.view_hash, rqz_v1_boot_view_hash_pc34(g.profile, inside.data(), 320, 200));
    EXPECT_EQ(0u, rqz_v1_boot_view_hash_pc34(g.profile, frame.data(), 319, 200));
    const struct {
        const char *what;
        void (*change)(Game &, RqzV1StartupAssetSession *);
        int32_t width, height;
    } refused[] = {
        {"no runtime generation", [](Game &, RqzV1StartupAssetSession *s) { s->runtime_generation = 0; }, 320, 200},
        {"HUD pictures missing", [](Game &, RqzV1StartupAssetSession *s) { s->hud_graphics_ready = 0; }, 320, 200},
        {"a session the view did not open and never played",
         [](Game &, RqzV1StartupAssetSession *s) { s->view_open_flag = 0; }, 320, 200},
        {"dungeon not found", [](Game &g, RqzV1StartupAssetSession *) { g.profile->dungeon_found = 0; }, 320, 200},
        {"frame 319 wide", [](Game &, RqzV1StartupAssetSession *) {}, 319, 200},
    };
    for (const auto &c : refused) {
        RqzV1StartupAssetSession copy = *session;
        Game other;
        other.profile->assets_ready = other.profile->graphics_found = other.profile->dungeon_found = 1;
        c.change(other, &copy);
        std::memset(&r, 0x11, sizeof r);
        EXPECT_EQ(0, rqz_v1_boot_first_live_dungeon_frame_receipt_from_session_pc34(other.profile, &copy, &counts,
                                                                                     frame.data(), c.width, c.height,
                                                                                     &r))
            << c.what;
        EXPECT_EQ(0u, r.ready) << c.what;
        EXPECT_EQ(0, r.generation) << c.what;
    }
    std::free(session);
}

}  // namespace
