/*
 * Checks the pixel sources behind the action and spell areas, the clearing of those areas, and a
 * frame that presents the newest live effect. The loader and the active font fill four material
 * slots, and one hash covers them all. The receipt frame returns 1 when it presents, 0 when it
 * leaves the drawing to its caller and -1 when it refuses and blanks the area. It paints once per
 * world tick and shows that paint again for redraws within the tick. The last presentation and the
 * paint count live outside the view, so the receipt fixture resets them before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gameview/compositor/action_spell_frame_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"

namespace {

class ActionSpellMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        view_.reset(new M11GameView{});
        ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "materials"), 1);
        // These three pictures and the font below are the four materials. The sizes are part of
        // what the tests expect of each slot.
        install(14, 88, 45);
        install(10, 87, 45);
        install(9, 87, 25);
        std::vector<uint8_t> bits(768);
        // Varied bytes (5, 18, 31, ...) give the font real content to hash and to draw.
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 13 + 5);
        M11_Font_Init(&view_->font);
        ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, 695, bits.data(), bits.size()), 1);
        view_->font_loaded = 1;
        g_activeOriginalFont = &view_->font;
    }
    void TearDown() override {
        g_activeOriginalFont = nullptr;
        M11_AssetLoader_Shutdown(&view_->asset_loader);
    }
    // Pixel values are 1 to 15, never 0, so picture content can be told from a blanked area. The
    // salt changes every pixel but not the size: the first pixel of graphic 9 is 10 without it and
    // 11 with a salt of 1.
    void install(int graphic, int w, int h, uint8_t salt = 0) {
        std::vector<uint8_t> px((size_t)w * h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i + graphic + salt) % 15);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view_->asset_loader, graphic, px.data(), w, h), 1);
    }
    std::unique_ptr<M11GameView> view_;
    Tk1V1ActionHudMaterial slots_[M11_ACTION_SPELL_MATERIALS];
    // Its entries pointer refers to slots_, so a change to a slot is seen by the next hash without
    // loading again.
    Tk1V1ActionHudMaterials list_{};
};

}  // namespace

TEST_F(ActionSpellMaterials, FourSlotsAndTheirCombinedHash) {
    ASSERT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 1);
    EXPECT_EQ(list_.count, 4);
    EXPECT_EQ(list_.entries, slots_);
    // Pictures count one byte per pixel, 88 * 45 = 3960. The font packs eight pixels into a byte,
    // so 1024 x 6 gives 768.
    const int want[4][4] = {{14, 88, 45, 88 * 45}, {10, 87, 45, 87 * 45}, {9, 87, 25, 87 * 25}, {695, 1024, 6, 768}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slots_[i].graphic, want[i][0]) << i;
        EXPECT_EQ(slots_[i].width, want[i][1]) << i;
        EXPECT_EQ(slots_[i].height, want[i][2]) << i;
        EXPECT_EQ(slots_[i].pixel_count, want[i][3]) << i;
        EXPECT_EQ(slots_[i].valid, 1) << i;
    }
    const uint32_t h = m11_tk1_v1_action_spell_material_fnv1a(&list_);
    // 0 is the answer for a refused list, so a good list must not produce it.
    EXPECT_NE(h, 0u);

    // Any changed pixel, or a slot that is not what it claims, changes or
    // refuses the hash.
    install(9, 87, 25, 1);
    ASSERT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 1);
    EXPECT_NE(m11_tk1_v1_action_spell_material_fnv1a(&list_), h);
    // Each altered field is put back before the next one is changed, so each refusal has a single
    // cause.
    slots_[1].pixel_count -= 1;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u);
    slots_[1].pixel_count += 1;
    slots_[3].height = 7;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u) << "a font slot is 1,024 x 6";
    slots_[3].height = 6;
    list_.count = 3;
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(&list_), 0u);
    EXPECT_EQ(m11_tk1_v1_action_spell_material_fnv1a(nullptr), 0u);
}

TEST_F(ActionSpellMaterials, RefusalsClearTheSlots) {
    struct Case {
        const char *what;
        // A plain function pointer, so the changes cannot capture the fixture and work only on the
        // view they are given.
        void (*change)(M11GameView *);
    };
    const Case cases[] = {
        {"damage graphic missing",
         [](M11GameView *v) {
             M11_AssetLoader_Shutdown(&v->asset_loader);
             M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "materials");
             // One buffer serves both pictures: 87 x 25 needs only the first 2175 of its 3915
             // bytes. Graphic 14 is the one left out.
             std::vector<uint8_t> px(87 * 45, 3);
             M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 10, px.data(), 87, 45);
             M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 9, px.data(), 87, 25);
         }},
        {"another font active", [](M11GameView *) { g_activeOriginalFont = nullptr; }},
        {"font flag off", [](M11GameView *v) { v->font_loaded = 0; }},
        {"font of another graphic", [](M11GameView *v) { v->font.graphic = 558; }},
    };
    for (const Case &c : cases) {
        // Each change damages the view or the global font pointer, so every case starts from a
        // complete set of materials.
        TearDown();
        SetUp();
        c.change(view_.get());
        // Fills the slots with junk so that the zeroed fields checked below must have been written
        // by the refusing call.
        std::fill(reinterpret_cast<uint8_t *>(slots_), reinterpret_cast<uint8_t *>(slots_) + sizeof slots_, 0x77);
        EXPECT_EQ(m11_tk1_v1_action_spell_materials_from_loader(view_.get(), slots_, &list_), 0) << c.what;
        EXPECT_EQ(slots_[0].valid, 0) << c.what;
        EXPECT_EQ(slots_[3].pixels, nullptr) << c.what;
        EXPECT_EQ(list_.count, 0) << c.what;
    }
}

TEST(ActionSpellRegion, StateFourClearsTheActionAreaAnyOtherTheSpellArea) {
    for (int state : {4, 5, 0}) {
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        m11_clear_tk1_v1_action_spell_receipt_region(state, fb.data(), 320, 200);
        // State 4 covers rows 77 to 121, the other two states rows 42 to 74. Both are 96 columns
        // wide, from 224 to 319, so the black pixels number 4320 or 3168.
        const int y0 = state == 4 ? 77 : 42, h = state == 4 ? 45 : 33;
        EXPECT_EQ(std::count(fb.begin(), fb.end(), 0), 96 * h) << state;
        EXPECT_EQ(fb[(size_t)y0 * 320 + 224], 0) << state;
        EXPECT_EQ(fb[(size_t)(y0 + h - 1) * 320 + 319], 0) << state;
        EXPECT_EQ(fb[(size_t)(y0 - 1) * 320 + 224], 0xEE) << state;
    }
}

// ------------------------------------------------------------ receipt frame

namespace {

// A party of two with champion 0 casting, the area pictures and the late
// font loaded, at world tick 10.
class ActionSpellReceiptFrame : public ActionSpellMaterials {
protected:
    void SetUp() override {
        ActionSpellMaterials::SetUp();
        // These records outlive a view. Left over from another test, they could carry a later tick
        // or a paint count into this one.
        m11_tk1_v1_action_spell_frame_reset();
        m11_tk1_hall_frame_records_reset();
        prepare(view_.get());
        fb_.assign(320 * 200, 0xEE);
    }
    void TearDown() override {
        m11_tk1_v1_action_spell_frame_reset();
        m11_tk1_hall_frame_records_reset();
        ActionSpellMaterials::TearDown();
    }
    // Static and given its view, because one test prepares a second view the same way.
    static void prepare(M11GameView *v) {
        v->started = 1;
        v->kind = M11_GAME_KIND_TK1;
        v->world.tick = 10;
        v->acting_champion = -1;
        Tk1Party &party = v->world.party;
        party.champion_count = 2;
        for (int s = 0; s < 2; ++s) {
            Tk1Champion &c = party.champions[s];
            c.present = 1;
            std::memcpy(c.name, s ? "BORIN   " : "ALDA    ", 8);
            c.health[0] = 40;
            c.health[1] = 60;
            for (uint16_t &slot : c.slots) slot = 0xFFFF;
        }
        v->spell_panel_open = 1;
        v->spell.caster = 0;
        v->spell.lines[0].count = 1;
        v->spell.lines[0].runes[0] = 97;
    }
    // Appends without checking for room. Kind 4 presents the action menu and kind 5 the spell
    // area. The effect is stamped with the view's current tick, so set the tick first; the highest
    // sequence is the one presented.
    static void add_effect(M11GameView *v, int32_t kind, uint32_t sequence) {
        Tk1V1LiveActionEffects &t = v->live_action_effects;
        Tk1V1LiveActionEffect &e = t.effects[t.count++];
        e = kind == 4 ? Tk1V1LiveActionEffect{4, 0, 0, 0, 0, 0, 0, 20, v->world.tick, sequence}
                      : Tk1V1LiveActionEffect{5, 0, 0, 40, 2, 0, 0, 20, v->world.tick, sequence};
    }
    // The result is 1 for a presented area, 0 when nothing was touched and the caller should draw,
    // -1 when the area was blanked.
    int draw() { return m11_draw_tk1_v1_action_spell_receipt_frame(view_.get(), fb_.data(), 320, 200); }
    // Pixels of the rectangle that are neither black nor the fill.
    int drawn(int x, int y, int w, int h) const {
        // Blanked and untouched pixels both count as nothing, so a result above 0 means picture,
        // cell or text pixels are there.
        int n = 0;
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) n += fb_[(size_t)row * 320 + col] != 0 && fb_[(size_t)row * 320 + col] != 0xEE;
        return n;
    }
    bool black(int x, int y, int w, int h) const {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                if (fb_[(size_t)row * 320 + col] != 0) return false;
        return true;
    }
    // Publishes the current frame first and then reads the record at index 3, so call it after
    // draw(). The reference points into the shared receipt, not to a copy.
    const M11Tk1CaptureRouteRecord &route8() {
        m11_tk1_runtime_capture_publish(view_.get(), fb_.data(), 320, 200);
        return m11_tk1_runtime_capture_receipt()->routes[3];
    }
    std::vector<uint8_t> fb_;
};

}  // namespace

TEST_F(ActionSpellReceiptFrame, WithoutAUsableEffectTheCallerDrawsPlainly) {
    EXPECT_EQ(draw(), 0) << "no live effect";
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), 0xEE), 320 * 200);
    // The action menu needs an acting champion.
    add_effect(view_.get(), 4, 3);
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), 0xEE), 320 * 200);
    // The debug HUD and other titles take no part.
    add_effect(view_.get(), 5, 4);
    view_->debug_hud = 1;
    EXPECT_EQ(draw(), 0);
    view_->debug_hud = 0;
    view_->kind = M11_GAME_KIND_RQZ;
    EXPECT_EQ(draw(), 0);
}

TEST_F(ActionSpellReceiptFrame, PresentsTheNewestEffectWithItsEvidence) {
    // Opened before the draw, so that the presentation can leave its evidence for route8() to
    // read.
    m11_tk1_runtime_capture_routes_open(view_.get());
    add_effect(view_.get(), 5, 5);
    add_effect(view_.get(), 5, 9);
    ASSERT_EQ(draw(), 1);
    // Of sequences 5 and 9 the larger wins, and both effects together make a single paint.
    EXPECT_EQ(m11_tk1_v1_action_spell_last_presentation()->sequence, 9u);
    EXPECT_EQ(m11_tk1_v1_action_spell_paint_count(), 1u);
    EXPECT_GT(drawn(224, 42, 96, 33), 0) << "the spell area is shown";
    const M11Tk1CaptureRouteRecord &r = route8();
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.proven, 1);
    EXPECT_EQ(r.tick, 10u);
    EXPECT_NE(r.hash, 0u);
}

TEST_F(ActionSpellReceiptFrame, RedrawsWithinATickShowTheAreaAgain) {
    add_effect(view_.get(), 5, 7);
    ASSERT_EQ(draw(), 1);
    const std::vector<uint8_t> first = fb_;
    // The main loop draws again before the next tick: the verified paint is
    // shown again, not blanked.
    std::fill(fb_.begin(), fb_.end(), 0xEE);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(fb_, first);
    EXPECT_EQ(m11_tk1_v1_action_spell_paint_count(), 1u);

    // A different presentation in the same tick is refused and blanks the area.
    add_effect(view_.get(), 5, 8);
    EXPECT_EQ(draw(), -1);
    EXPECT_TRUE(black(224, 42, 96, 33));

    // The next tick paints afresh; going back to an older tick fails.
    view_->world.tick = 11;
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(m11_tk1_v1_action_spell_paint_count(), 2u);
    // Tick 9 lies before the last painted tick, 11. The frame is wiped first so that the black
    // area can only come from this draw.
    view_->world.tick = 9;
    std::fill(fb_.begin(), fb_.end(), 0xEE);
    EXPECT_EQ(draw(), -1);
    EXPECT_TRUE(black(224, 42, 96, 33));
}

TEST_F(ActionSpellReceiptFrame, AnotherGameViewStartsItsOwnPaintCount) {
    add_effect(view_.get(), 5, 7);
    ASSERT_EQ(draw(), 1);
    view_->world.tick = 11;
    ASSERT_EQ(draw(), 1);
    ASSERT_EQ(m11_tk1_v1_action_spell_paint_count(), 2u);
    std::unique_ptr<M11GameView> other(new M11GameView{});
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&other->asset_loader, "other"), 1);
    const int pictures[3][3] = {{14, 88, 45}, {10, 87, 45}, {9, 87, 25}};
    for (const auto &g : pictures) {
        std::vector<uint8_t> px((size_t)g[1] * g[2], 6);
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&other->asset_loader, g[0], px.data(), g[1], g[2]), 1);
    }
    // The font is copied into the second view, and the global pointer has to move to that copy,
    // because materials are refused when the active font is not the view's own.
    other->font = view_->font;
    other->font_loaded = 1;
    g_activeOriginalFont = &other->font;
    prepare(other.get());
    other->world.tick = 3;  // older than the first view's tick: its own count
    add_effect(other.get(), 5, 1);
    EXPECT_EQ(m11_draw_tk1_v1_action_spell_receipt_frame(other.get(), fb_.data(), 320, 200), 1);
    EXPECT_EQ(m11_tk1_v1_action_spell_paint_count(), 1u);
    // Moves the pointer back before the second view is destroyed at the end of the test, or it
    // would be left dangling.
    g_activeOriginalFont = &view_->font;
    M11_AssetLoader_Shutdown(&other->asset_loader);
}

TEST_F(ActionSpellReceiptFrame, AFailedCheckBlanksTheAreaWithoutEvidence) {
    m11_tk1_runtime_capture_routes_open(view_.get());
    // The loader is restarted because install() can add or replace a picture but not remove one.
    M11_AssetLoader_Shutdown(&view_->asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(&view_->asset_loader, "materials"), 1);
    install(10, 87, 45);
    install(9, 87, 25);  // graphic 14 missing
    add_effect(view_.get(), 5, 7);
    EXPECT_EQ(draw(), -1);
    EXPECT_TRUE(black(224, 42, 96, 33));
    // 96 * 33 = 3168 black pixels is exactly the spell area, so the blanking did not spill over.
    EXPECT_EQ(std::count(fb_.begin(), fb_.end(), 0), 96 * 33) << "nothing else is touched";
    EXPECT_EQ(route8().valid, 0);
}

TEST_F(ActionSpellReceiptFrame, AFontTheCommandsAreNotLaidOutForLeavesThePlainOverlays) {
    std::vector<uint8_t> bits(768, 0x5A);
    // Replaces the font with another graphic. The result is 0 and an untouched frame, unlike a
    // missing picture, which gives -1 and a black area.
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&view_->font, M11_FONT_ITEM, bits.data(), bits.size()), 1);
    ASSERT_EQ(M11_GameView_SetActingChampion(view_.get(), 1), 1);
    for (int kind : {5, 4}) {
        add_effect(view_.get(), kind, 3 + (uint32_t)kind);
        EXPECT_EQ(draw(), 0) << kind;
        EXPECT_EQ(std::count(fb_.begin(), fb_.end(), 0xEE), 320 * 200) << kind;
    }
}

TEST_F(ActionSpellReceiptFrame, TheActionMenuOfTheActingChampion) {
    ASSERT_EQ(M11_GameView_SetActingChampion(view_.get(), 1), 1);
    add_effect(view_.get(), 4, 3);
    ASSERT_EQ(draw(), 1);
    EXPECT_EQ(m11_tk1_v1_action_spell_last_presentation()->hud_state, 4);
    // 21 rows is the height of the menu for a single action, so this part is covered whatever the
    // number of actions.
    EXPECT_GT(drawn(233, 77, 87, 21), 0) << "the menu";
    EXPECT_GT(drawn(224, 42, 96, 33), 0) << "the runes stay while the menu is open";
    // A redraw in the tick keeps the menu.
    std::fill(fb_.begin(), fb_.end(), 0xEE);
    EXPECT_EQ(draw(), 1);
    EXPECT_GT(drawn(233, 77, 87, 21), 0);
}
