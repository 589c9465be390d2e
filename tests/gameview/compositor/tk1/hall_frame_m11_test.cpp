// The hall-of-champions frame: the candidate panel's admission and capture,
// the zones blanked when they do not hold, and the frame's capture receipt
// with its routes; on the fixture game with its mirror champion as the
// candidate being looked at.
#include "gameview/compositor/tk1/hall_frame_m11.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "support/golden.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/png_image.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "support/ornament_layout_item.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "gameview/compositor/tk1/view_inscription_m11.h"
#include "gameview/compositor/tk1/view_ornaments_m11.h"
#include "shared/video/vga_palette_tk1.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/compositor/view_schedule_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/view_things_m11.h"

namespace {

constexpr int32_t W = 320, H = 200;

uint32_t fnv(const std::vector<uint8_t> &bytes) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    return h;
}

class HallFrame : public ::testing::Test {
protected:
    void SetUp() override {
        m11_tk1_hall_frame_records_reset();
        m11_tk1_frame_hud_reset();
        ASSERT_EQ(f_.started, 1);
        fb_.assign((size_t)W * H, 0);
    }
    void TearDown() override {
        m11_tk1_frame_hud_reset();
        m11_tk1_hall_frame_records_reset();
    }
    M11GameView &view() { return f_.view(); }
    // The party faces the fixture's mirror and selects its champion, who
    // joins as slot 0 and is looked at as the candidate.
    void look_at_candidate() {
        M11GameView &v = view();
        v.world.tick = 40;
        ASSERT_EQ(M11_GameView_SelectFrontMirrorCandidate(&v), 1);
        ASSERT_EQ(v.hall_candidate_ordinal, 0);
        ASSERT_EQ(v.hall_party_index, 0);
        ASSERT_EQ(v.inventory_open, 1);
    }
    static void place_mirror(gktest::StandardDungeon &d) {
        d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                        gktest::StandardDungeon::kMirrorY, 1);
        d.builder.set_party(1, 2, 3);
    }
    bool zone_is(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) const {
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i)
                if (fb_[(size_t)j * W + i] != colour) return false;
        return true;
    }
    gktest::ScopedEnv chrome_{"GLIMMERAK_V1_CHROME", nullptr};
    gktest::FixtureGameView f_{{.edit = place_mirror}};
    std::vector<uint8_t> fb_;
};

TEST_F(HallFrame, WithoutACandidateNothingIsNeededOrPublished) {
    M11Tk1HocFrameAdmission out{};
    out.kind = 99;
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), &out), 1);
    EXPECT_EQ(out.kind, 99);  // nothing copied
    EXPECT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 0);
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission()->owner, nullptr);
}

TEST_F(HallFrame, ACandidatesAdmissionIsCurrentForItsTickAndPictures) {
    look_at_candidate();
    ASSERT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 1);
    const M11Tk1HocFrameAdmission &a = *m11_tk1_hoc_runtime_frame_admission();
    EXPECT_EQ(a.owner, &view());
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.tick, 40u);
    EXPECT_EQ(a.panel.x, 80);
    EXPECT_EQ(a.panel.y, 52);
    EXPECT_EQ(a.panel.width, 144);
    EXPECT_EQ(a.panel.height, 73);
    EXPECT_NE(a.panel_hash, 0u);
    EXPECT_NE(a.portrait_hash, 0u);

    M11Tk1HocFrameAdmission copy{};
    ASSERT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), &copy), 1);
    EXPECT_EQ(copy.panel_hash, a.panel_hash);
    M11Tk1HocFinalCapture capture{};
    EXPECT_EQ(m11_tk1_hoc_final_runtime_capture_current(&view(), &copy, &capture), 1);
    EXPECT_EQ(capture.rejected, 0);
    EXPECT_EQ(capture.live, 1);

    // A tick later the admission is stale, and so is its capture.
    view().world.tick = 41;
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), &copy), 0);
    EXPECT_EQ(m11_tk1_hoc_final_runtime_capture_current(&view(), &copy, &capture), 0);
    view().world.tick = 40;
    // The portrait sheet changed since the admission: its capture no longer
    // echoes it.
    const M11Picture *sheet = M11_AssetLoader_Load(&view().asset_loader, 26);
    ASSERT_NE(sheet, nullptr);
    std::vector<uint8_t> other((size_t)sheet->width * sheet->height, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 26, other.data(), sheet->width,
                                                   sheet->height),
              1);
    EXPECT_EQ(m11_tk1_hoc_final_runtime_capture_current(&view(), &copy, &capture), 0);
    EXPECT_EQ(m11_tk1_hoc_final_runtime_capture_current(&view(), nullptr, &capture), 0);
    EXPECT_EQ(m11_tk1_hoc_final_runtime_capture_current(&view(), &copy, nullptr), 0);
}

// The admission names the candidate store's two chain words: one that
// names other words, even by a single bit, is not current.
TEST_F(HallFrame, TheAdmissionIsCurrentOnlyForTheStoresChainWords) {
    look_at_candidate();
    ASSERT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 1);
    uint32_t chain[2] = {};
    ASSERT_EQ(m11_tk1_hoc_candidate_chain_words(&view(), chain), 1);
    EXPECT_NE(chain[0], 0u);
    const M11Tk1HocFrameAdmission published = *m11_tk1_hoc_runtime_frame_admission();
    EXPECT_EQ(published.source[0], chain[0]);
    EXPECT_EQ(published.source[1], chain[1]);
    ASSERT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), nullptr), 1);

    // The record is process-wide; the cases spoil it in place, as a stale
    // or foreign publication would leave it.
    auto &record = const_cast<M11Tk1HocFrameAdmission &>(*m11_tk1_hoc_runtime_frame_admission());
    struct Case {
        const char *name;
        void (*spoil)(M11Tk1HocFrameAdmission &);
    };
    const Case cases[] = {
        {"first chain word, lowest bit", [](M11Tk1HocFrameAdmission &a) { a.source[0] ^= 1u; }},
        {"second chain word, highest bit", [](M11Tk1HocFrameAdmission &a) { a.source[1] ^= 0x80000000u; }},
        {"candidate slot", [](M11Tk1HocFrameAdmission &a) { a.candidate ^= 1u; }},
        {"tick", [](M11Tk1HocFrameAdmission &a) { ++a.tick; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record = published;
        c.spoil(record);
        M11Tk1HocFrameAdmission out{};
        out.kind = 99;
        EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), &out), 0);
        EXPECT_EQ(out.kind, 99);
    }
    record = published;
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), nullptr), 1);

    // Cancelled and chosen again at the same tick: the same mirror, slot
    // and tick, but the chain has moved on, so the admission of the first
    // choice is not the current one until the frame publishes again.
    ASSERT_EQ(M11_GameView_CancelMirrorCandidate(&view()), 1);
    uint32_t after_cancel[2] = {};
    ASSERT_EQ(m11_tk1_hoc_candidate_chain_words(&view(), after_cancel), 1);
    EXPECT_EQ(after_cancel[0], chain[0] + 1);
    look_at_candidate();
    uint32_t again[2] = {};
    ASSERT_EQ(m11_tk1_hoc_candidate_chain_words(&view(), again), 1);
    EXPECT_EQ(again[0], chain[0] + 2);
    EXPECT_NE(again[1], chain[1]);
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), nullptr), 0);
    ASSERT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 1);
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission_current(&view(), nullptr), 1);

    // Another view's store is not this one's: nothing to admit on.
    const auto other = std::make_unique<M11GameView>();
    EXPECT_EQ(m11_tk1_hoc_candidate_chain_words(other.get(), chain), 0);
    EXPECT_EQ(chain[0], 0u);
}

TEST_F(HallFrame, RenamingOrAMissingPanelPictureIsNotPublished) {
    look_at_candidate();
    view().mirror_rename_active = 1;
    EXPECT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 0);
    view().mirror_rename_active = 0;
    std::vector<uint8_t> small(10 * 10, 4);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view().asset_loader, 40, small.data(), 10, 10), 1);
    EXPECT_EQ(m11_tk1_hoc_publish_runtime_frame_admission(&view()), 0);
    EXPECT_EQ(m11_tk1_hoc_runtime_frame_admission()->owner, nullptr);
}

TEST_F(HallFrame, ZonesBlankedFromTheAdmissionOrTheDefaults) {
    std::fill(fb_.begin(), fb_.end(), 5);
    m11_clear_tk1_hoc_runtime_frame_zones(fb_.data(), W, H, nullptr);
    EXPECT_TRUE(zone_is(80, 85, 144, 73, 0));
    EXPECT_TRUE(zone_is(96, 68, 32, 29, 0));
    EXPECT_TRUE(zone_is(0, 0, 320, 68, 5));
    EXPECT_EQ(fb_[(size_t)84 * W + 150], 5);
    EXPECT_EQ(fb_[(size_t)158 * W + 150], 5);

    std::fill(fb_.begin(), fb_.end(), 5);
    M11Tk1HocFrameAdmission a{};
    a.kind = 2;
    a.panel = {10, 20, 30, 40};
    a.portrait = {300, 160, 40, 40};  // clipped at the picture's edge
    m11_clear_tk1_hoc_runtime_frame_zones(fb_.data(), W, H, &a);
    EXPECT_TRUE(zone_is(10, 53, 30, 40, 0));
    EXPECT_TRUE(zone_is(300, 193, 20, 7, 0));
    EXPECT_TRUE(zone_is(80, 85, 10, 10, 5));
}

// Through the frame: the candidate's panel is drawn while its admission
// holds, and its zones are blanked when the admission published for the
// frame is not current.
TEST_F(HallFrame, TheFrameDrawsThePanelOnlyWhileItsAdmissionHolds) {
    static int panels = 0;
    panels = 0;
    M11Tk1FrameHud &hud = *m11_tk1_frame_hud();
    hud.draw_viewport = [](M11GameView *, uint8_t *fb, int32_t w, int32_t h) -> int {
        m11_fill_rect(fb, w, h, 0, 33, 224, 136, 5);
        return 1;
    };
    hud.draw_inventory_panel = [](M11GameView *, uint8_t *, int32_t, int32_t) -> int {
        ++panels;
        return 1;
    };
    look_at_candidate();
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    EXPECT_EQ(panels, 1);
    const M11Tk1RuntimeCaptureReceipt &r = *m11_tk1_runtime_capture_receipt();
    EXPECT_EQ(r.owner, &view());
    EXPECT_EQ(r.mask & M11_CAPTURE_ROUTE_HALL_PANEL, M11_CAPTURE_ROUTE_HALL_PANEL);
    EXPECT_EQ(r.hash, fnv(fb_));

    // An admission that went stale before the panel was to be drawn.
    hud.publish_hall_admission = [](M11GameView *v) -> int {
        const int published = m11_tk1_hoc_publish_runtime_frame_admission(v);
        ++v->world.tick;
        return published;
    };
    view().world.tick = 41;
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(zone_is(80, 85, 144, 73, 0));
    EXPECT_TRUE(zone_is(96, 68, 32, 29, 0));
    EXPECT_TRUE(zone_is(0, 33, 80, 136, 5));
    // A route seen without its proof: the receipt keeps the last frame.
    EXPECT_EQ(m11_tk1_runtime_capture_receipt()->tick, 40u);

    // Without a candidate the panel drawer decides alone.
    m11_tk1_frame_hud()->publish_hall_admission = [](M11GameView *) { return 0; };
    ASSERT_EQ(m11_draw_tk1_frame(&view(), fb_.data(), W, H), 1);
    EXPECT_EQ(panels, 2);
}

TEST_F(HallFrame, CaptureReceiptOnlyWhenEveryRouteIsProven) {
    M11GameView &v = view();
    v.world.tick = 7;
    std::fill(fb_.begin(), fb_.end(), 9);

    m11_tk1_runtime_capture_routes_open(&v);
    EXPECT_EQ(m11_tk1_runtime_capture_publish(&v, fb_.data(), 0, H), 0);  // no picture
    m11_tk1_runtime_capture_route_evidence(&v, M11_CAPTURE_ROUTE_ACTION_SPELL, 0, 0, 0, 0);
    EXPECT_EQ(m11_tk1_runtime_capture_publish(&v, fb_.data(), W, H), 0);
    EXPECT_EQ(m11_tk1_runtime_capture_receipt()->owner, nullptr);

    m11_tk1_runtime_capture_routes_open(&v);
    m11_tk1_runtime_capture_route_evidence(&v, M11_CAPTURE_ROUTE_HALL_PANEL, 1, 3, 0, 0xABCu);
    m11_tk1_runtime_capture_route_evidence(&v, 3, 1, 3, 0, 0xABCu);  // not a single route: ignored
    ASSERT_EQ(m11_tk1_runtime_capture_publish(&v, fb_.data(), W, H), 1);
    const M11Tk1RuntimeCaptureReceipt &r = *m11_tk1_runtime_capture_receipt();
    EXPECT_EQ(r.tick, 7u);
    EXPECT_EQ(r.mask, M11_CAPTURE_ROUTE_HALL_PANEL);
    EXPECT_EQ(r.width, W);
    EXPECT_EQ(r.hash, fnv(fb_));
    EXPECT_EQ(r.routes[1].count, 3);

    // The same route proven again needs a later tick and no fewer items.
    struct Case {
        uint32_t tick;
        int32_t count;
        int published;
    };
    for (const Case &c : {Case{7, 3, 0}, Case{8, 2, 0}, Case{8, 3, 1}}) {
        SCOPED_TRACE(std::to_string(c.tick) + "/" + std::to_string(c.count));
        v.world.tick = c.tick;
        m11_tk1_runtime_capture_routes_open(&v);
        m11_tk1_runtime_capture_route_evidence(&v, M11_CAPTURE_ROUTE_HALL_PANEL, 1, c.count, 0, 0xABCu);
        EXPECT_EQ(m11_tk1_runtime_capture_publish(&v, fb_.data(), W, H), c.published);
    }
    // Not with the debug HUD.
    v.world.tick = 9;
    v.debug_hud = 1;
    m11_tk1_runtime_capture_routes_open(&v);
    EXPECT_EQ(m11_tk1_runtime_capture_publish(&v, fb_.data(), W, H), 0);
}

// The whole road in the program's own frame: the party faces the fixture's
// mirror, a click on it makes its champion the candidate, and the frame
// shows the candidate's panel under the admission published for it.
TEST(HallFrameGolden, TheCandidatePanelAfterAClickOnTheMirror) {
    m11_tk1_hall_frame_records_reset();
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
    gktest::FixtureGameView f{{.edit = [](gktest::StandardDungeon &d) {
        d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                        gktest::StandardDungeon::kMirrorY, 1);
        d.builder.set_party(1, 2, 3);
    }}};
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(M11_GameView_HandlePointerButton(&v, 112, 82, M11_POINTER_PRIMARY), 1);
    ASSERT_EQ(v.mirror_candidate_pending, 1);
    ASSERT_EQ(v.inventory_open, 1);

    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(M11_GameView_Draw(&v, fb.data(), W, H), 1);
    const M11Tk1HocFrameAdmission &a = *m11_tk1_hoc_runtime_frame_admission();
    EXPECT_EQ(a.owner, &v);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.tick, v.world.tick);
    EXPECT_EQ(m11_tk1_runtime_capture_receipt()->mask & M11_CAPTURE_ROUTE_HALL_PANEL, M11_CAPTURE_ROUTE_HALL_PANEL);
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/hall-candidate-panel",
                                       gktest::Image::indexed(W, H, fb.data(), palette.data(), 256)));
    m11_tk1_hall_frame_records_reset();
}

// The presented frame's consumer receipt of the hall (the map that holds
// champion mirrors). Facing the mirror, its materials are the mirror ahead
// (the mirror's picture and the champion's portrait cell, both with colour
// 10 left out), the floor items drawn and their squares, the 16 colours
// the view was presented in and the view's drawing order, and the hash
// folds the frame's serial with them in that order.
class HallPresentedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        m11_tk1_hall_frame_records_reset();
        ASSERT_EQ(f_.started, 1);
        // The synthetic graphics with an ornament zone table, without which
        // the PC graphics place no wall ornament, the mirror among them.
        gktest::GraphicsDatBuilder builder = gktest::synthetic_graphics_builder();
        builder.set_raw(696, gktest::ornament_layout_item(gktest::standard_ornament_zones()));
        file_ = builder.build();
        M11GameView &v = f_.view();
        M11_AssetLoader_Shutdown(&v.asset_loader);
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v.asset_loader, file_.data(), file_.size()), 1);
    }
    void TearDown() override { m11_tk1_hall_frame_records_reset(); }
    static void mirror_and_items(gktest::StandardDungeon &d) {
        d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                        gktest::StandardDungeon::kMirrorY, 1);
        d.builder.set_party(1, 2, 3);
        // Junk on every cell of the party's own square: the near ones are
        // drawn at the foot of the view.
        for (int cell = 0; cell < 4; ++cell) d.builder.place(d.free_junk[cell], 0, 1, 2, cell);
    }
    Tk1V1HocPresentedFrameConsumer draw() {
        EXPECT_EQ(M11_GameView_Draw(&f_.view(), fb_.data(), W, H), 1);
        Tk1V1HocPresentedFrameConsumer r{};
        M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(&r);
        return r;
    }
    static uint32_t fold(uint32_t h, uint32_t word) { return gk_fnv1a32_word(h, word); }
    // The combined hash this frame's material gives under a serial, from
    // the pictures, the palette and the receipts of what the view drew.
    uint32_t expected_hash(uint32_t serial) {
        M11GameView &v = f_.view();
        const M11Picture *glass = M11_AssetLoader_Load(&v.asset_loader, 346);
        const M11Picture *atlas = M11_AssetLoader_Load(&v.asset_loader, 26);
        EXPECT_TRUE(glass && atlas);
        if (!glass || !atlas) return 0;
        const std::vector<uint8_t> glass_pixels(glass->pixels,
                                                glass->pixels + (size_t)glass->width * glass->height);
        std::vector<uint8_t> cell;
        for (int y = 0; y < 29; ++y)
            cell.insert(cell.end(), atlas->pixels + (size_t)y * atlas->width,
                        atlas->pixels + (size_t)y * atlas->width + 32);
        uint32_t h = fold(fold(fold(0x811C9DC5u, serial), fnv(glass_pixels)), fnv(cell));
        M11Tk1ItemHostReceipt item{};
        EXPECT_EQ(M11_GameView_GetTk1FloorItemHostPresentationReceipt(&item), 1);
        const M11Tk1FrameFloorObjects &objects = *m11_tk1_view_frame_floor_objects();
        h = fold(h, item.hash_after);
        h = fold(fold(fold(h, objects.order_hash), 1u), 1u);  // one square, one depth
        std::vector<uint8_t> rgb;
        const int32_t level = m11_tk1_view_presented_palette();
        for (int c = 0; c < 16; ++c) {
            const uint8_t *colour = F9010_VGA_GetColorRgb_Compat(c, level);
            rgb.insert(rgb.end(), colour, colour + 3);
        }
        h = fold(h, fnv(rgb));
        M11Tk1F0128SchedulerReceipt schedule{};
        M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&schedule);
        EXPECT_GT(schedule.step_count, 0u);
        EXPECT_EQ(schedule.census_steps, schedule.step_count);
        return fold(fold(fold(h, schedule.step_count), schedule.census_steps), schedule.hash_lo);
    }
    gktest::ScopedEnv chrome_{"GLIMMERAK_V1_CHROME", nullptr};
    gktest::FixtureGameView f_{{.edit = mirror_and_items}};
    gktest::Bytes file_;
    std::vector<uint8_t> fb_ = std::vector<uint8_t>((size_t)W * H, 0);
};

TEST_F(HallPresentedFrame, TheHallFramesMaterialIsWhatTheViewDrew) {
    const Tk1V1HocPresentedFrameConsumer r = draw();
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.serial, 1u);
    EXPECT_EQ(r.mirror, 1);
    EXPECT_EQ(r.floor_objects, 1);
    EXPECT_EQ(r.lanes, 1);
    EXPECT_EQ(r.palette, 1);
    EXPECT_EQ(r.draw_order, 1);
    EXPECT_EQ(r.inscription, 0);  // the mirror's wall carries no written text
    const M11Tk1FrameFloorObjects &objects = *m11_tk1_view_frame_floor_objects();
    EXPECT_GE(objects.items, 1);
    EXPECT_EQ(objects.squares, 1u << 2);  // the party's own square, depth 0
    EXPECT_EQ(r.hash, expected_hash(1));

    // The same frame again: the same material under the next serial.
    const Tk1V1HocPresentedFrameConsumer again = draw();
    EXPECT_EQ(again.serial, 2u);
    EXPECT_EQ(again.hash, expected_hash(2));
    // And from a fresh start the very same receipt.
    m11_tk1_hall_frame_records_reset();
    const Tk1V1HocPresentedFrameConsumer fresh = draw();
    EXPECT_EQ(fresh.serial, 1u);
    EXPECT_EQ(fresh.hash, r.hash);
}

// A picture the frame draws from changed by one pixel: the receipt of the
// same frame carries another hash.
TEST_F(HallPresentedFrame, AChangedPictureChangesTheHash) {
    struct Case {
        const char *name;
        int32_t graphic;
        int32_t x, y;  // the pixel changed
    };
    for (const Case &c : {Case{"the portrait's cell", 26, 5, 5}, Case{"the mirror's picture", 346, 3, 3}}) {
        SCOPED_TRACE(c.name);
        m11_tk1_hall_frame_records_reset();
        const uint32_t before = draw().hash;
        ASSERT_NE(before, 0u);
        M11GameView &v = f_.view();
        const M11Picture *p = M11_AssetLoader_Load(&v.asset_loader, c.graphic);
        ASSERT_TRUE(p && p->pixels);
        std::vector<uint8_t> pixels(p->pixels, p->pixels + (size_t)p->width * p->height);
        uint8_t &px = pixels[(size_t)c.y * p->width + c.x];
        px = px == 10 ? 11 : (uint8_t)(px ^ 1);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v.asset_loader, c.graphic, pixels.data(), p->width,
                                                       p->height),
                  1);
        m11_tk1_hall_frame_records_reset();
        const Tk1V1HocPresentedFrameConsumer r = draw();
        EXPECT_EQ(r.admitted, 1);
        EXPECT_NE(r.hash, before);
    }
}

// Turned away from the mirror, the frame is still the hall's, without the
// mirror among its materials.
TEST_F(HallPresentedFrame, AFrameAwayFromTheMirrorShowsTheRestOfTheHall) {
    f_.view().world.party.direction = 0;
    const Tk1V1HocPresentedFrameConsumer r = draw();
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.mirror, 0);
    EXPECT_EQ(r.palette, 1);
    EXPECT_EQ(r.draw_order, 1);
    EXPECT_NE(r.hash, 0u);
}

// A map without champion mirrors is not the hall: its frames carry no
// material, and their receipts are valid, not admitted and without a hash.
TEST(HallPresentedFrameElsewhere, AFrameOutsideTheHallHasNoMaterial) {
    m11_tk1_hall_frame_records_reset();
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
    gktest::FixtureGameView f{{.edit = [](gktest::StandardDungeon &d) { d.builder.set_party(1, 2, 3); }}};
    ASSERT_EQ(f.started, 1);
    std::vector<uint8_t> fb((size_t)W * H, 0);
    for (uint32_t serial : {1u, 2u}) {
        ASSERT_EQ(M11_GameView_Draw(&f.view(), fb.data(), W, H), 1);
        Tk1V1HocPresentedFrameConsumer r{};
        M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(&r);
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.serial, serial);
        EXPECT_EQ(r.admitted, 0);
        EXPECT_EQ(r.mirror + r.inscription + r.floor_objects + r.lanes + r.palette + r.draw_order, 0);
        EXPECT_EQ(r.hash, 0u);
    }
    m11_tk1_hall_frame_records_reset();
}

// In the hall, a wall ahead that carries written text instead of a mirror:
// the inscription the view wrote is the frame's material, with the hashes
// and sizes its drawing recorded.
TEST(HallPresentedFrameInscription, TheTextWrittenAheadIsMaterial) {
    m11_tk1_hall_frame_records_reset();
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", nullptr);
    gktest::FixtureGameView f{{.edit = [](gktest::StandardDungeon &d) {
        d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                        gktest::StandardDungeon::kMirrorY, 1);
        d.builder.place(d.builder.add_text("HALL OF\nCHAMPIONS"), 0, 0, 1, 1);
        d.builder.set_party(1, 1, 3);
    }}};
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    std::vector<uint8_t> fb((size_t)W * H, 0);
    ASSERT_EQ(M11_GameView_Draw(&v, fb.data(), W, H), 1);
    M11Tk1InscriptionPresentationReceipt ins{};
    ASSERT_EQ(M11_GameView_GetTk1InscriptionHostPresentationReceipt(&ins), 1);
    ASSERT_EQ(ins.drawn, 1);
    Tk1V1HocPresentedFrameConsumer r{};
    M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(&r);
    EXPECT_EQ(r.admitted, 1);
    EXPECT_EQ(r.inscription, 1);
    EXPECT_EQ(r.mirror, 0);
    EXPECT_EQ(r.palette, 1);
    EXPECT_EQ(r.draw_order, 1);
    // Nothing lies on the floor in view.
    EXPECT_EQ(r.floor_objects + r.lanes, 0);

    // The hash folds the inscription's four words between the serial and
    // the palette.
    M11Tk1F0128SchedulerReceipt schedule{};
    M11_GameView_GetTk1F0128PerSquareSchedulerReceipt(&schedule);
    std::vector<uint8_t> rgb;
    for (int c = 0; c < 16; ++c) {
        const uint8_t *colour = F9010_VGA_GetColorRgb_Compat(c, m11_tk1_view_presented_palette());
        rgb.insert(rgb.end(), colour, colour + 3);
    }
    uint32_t h = gk_fnv1a32_word(0x811C9DC5u, r.serial);
    for (uint32_t w : {ins.word_hash, ins.glyph_code_hash, ins.font_hash, ins.capture_hash, fnv(rgb),
                       schedule.step_count, schedule.census_steps, schedule.hash_lo})
        h = gk_fnv1a32_word(h, w);
    EXPECT_EQ(r.hash, h);
    m11_tk1_hall_frame_records_reset();
}

}  // namespace
