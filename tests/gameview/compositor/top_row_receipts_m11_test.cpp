/*
 * Builds views with known pictures and four healthy champions, then checks what the top row's
 * drawing, hashing and material checks make of them. Each test calls make_view, puts a Shutdown
 * guard on the result and works on a view of its own. Where a presentation record is needed,
 * presentation derives it from the view's loader and party, so party values meant to show in it
 * are set before that call. The record then goes to the function under test together with the
 * view, and the results are read back as return codes, framebuffer bytes, hashes or filled
 * structs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/compositor/top_row_receipts_m11.h"

namespace {

// The graphic number is also the fill byte, so an entry added to the table needs a number from 1
// to 255: 256 would wrap to 0 when cast.
struct Pic {
    int graphic, w, h;
};

// Every picture the top row, its receipts and the inventory hand-over use,
// each filled with its own number (never 0, so no hash is 0).
const Pic kPictures[] = {{8, 67, 29},  {28, 76, 14}, {33, 18, 18}, {34, 18, 18}, {35, 18, 18}, {37, 67, 29},
                         {38, 67, 29}, {39, 67, 29}, {32, 96, 15}, {15, 45, 7},  {16, 32, 29}};

// Returns a view whose loader holds decoded pictures alone, so no graphics file is needed. The
// caller must shut the loader down, which the tests leave to a Shutdown guard. Failures in here
// are EXPECTs, as a function that returns a value cannot use ASSERT.
std::unique_ptr<M11GameView> make_view() {
    auto view = std::make_unique<M11GameView>();
    EXPECT_EQ(M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "receipts"), 1);
    for (const Pic &p : kPictures) {
        std::vector<uint8_t> px((size_t)p.w * p.h, (uint8_t)p.graphic);
        EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, p.graphic, px.data(), p.w, p.h), 1);
    }
    M11_Font_Init(&view->font);
    std::vector<uint8_t> bits(768, 0x5A);
    EXPECT_EQ(M11_Font_LoadFromRawBitmap(&view->font, 557, bits.data(), bits.size()), 1);
    view->font_loaded = 1;
    // -1 lies outside the party slots 0 to 3, so none of these three fields points at a champion.
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->acting_champion = -1;
    Tk1Party &party = view->world.party;
    party.champion_count = 4;
    party.leader = 0;
    for (int s = 0; s < 4; ++s) {
        Tk1Champion &c = party.champions[s];
        c.present = 1;
        c.portrait_present = 1;
        c.health[0] = c.health[1] = 100;
        c.stamina[0] = c.stamina[1] = 100;
        c.mana[0] = c.mana[1] = 100;
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
    }
    return view;
}

// Borrows the view and must be declared after the unique_ptr that owns it: locals are destroyed in
// reverse order, so the loader is shut down while the view still exists. It also runs when a
// failed ASSERT leaves the test early.
struct Shutdown {
    M11GameView *view;
    ~Shutdown() { M11_AssetLoader_Shutdown(&view->asset_loader); }
};

// Runs three steps that feed each other: assets from the loader, a frame from the party and the
// assets, then the record from both. The && stops at the first failure, so *out may be relied on
// only when this returns true.
bool presentation(M11GameView *view, Tk1V1TopRowPresentation *out) {
    Tk1V1TopRowAssets assets{};
    Tk1V1TopRowFrame frame{};
    return tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&view->asset_loader, &assets) &&
           tk1_v1_champion_top_row_frame_from_party_pc34(&view->world.party, 0, 0, &assets, &frame) &&
           tk1_v1_champion_top_row_presentation_from_frame_pc34(&frame, &assets, out);
}

}  // namespace

TEST(TopRowReceipts, BarsFromTheirCommands) {
    auto view = make_view();
    Shutdown guard{view.get()};
    struct Case {
        uint16_t current, maximum;
        int fill_rows;  // filled from the bottom; the rest of the 25 rows is colour 12
    };
    // A full bar has 25 rows and the fraction is cut off: 50/100 gives 12.5, so 12 rows. 1/100
    // would give a quarter row but still shows one, while 0/100 and 0/0 show none, the latter
    // without dividing by zero.
    const Case cases[] = {{100, 100, 25}, {1, 100, 1}, {0, 100, 0}, {0, 0, 0}, {50, 100, 12}};
    // Each party slot has its own fill colour, indexed by slot.
    const uint8_t kFill[4] = {7, 11, 8, 14};
    for (const Case &c : cases) {
        for (int s = 0; s < 4; ++s) {
            view->world.party.champions[s].mana[0] = c.current;
            view->world.party.champions[s].mana[1] = c.maximum;
        }
        // The record is built anew for each case, after the mana has been changed, because it is
        // derived from the party.
        auto record = std::make_unique<Tk1V1TopRowPresentation>();
        ASSERT_TRUE(presentation(view.get(), record.get()));
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        ASSERT_EQ(m11_draw_tk1_v1_status_bar_frame_receipt(view.get(), record.get(), fb.data(), 320, 200), 1)
            << c.current << "/" << c.maximum;
        for (int s = 0; s < 4; ++s) {
            const int x = 69 * s + 60;  // the mana bar
            for (int row = 0; row < 25; ++row) {
                // With 12 filled rows the test is row >= 13, so rows 13 to 24 have the champion's
                // colour and rows 0 to 12 the empty one.
                const uint8_t want = row >= 25 - c.fill_rows ? kFill[s] : 12;
                for (int col = 0; col < 4; ++col)
                    ASSERT_EQ(fb[(size_t)(2 + row) * 320 + x + col], want)
                        << c.current << "/" << c.maximum << " slot " << s << " row " << row;
            }
            // The row just above the bar keeps the buffer's initial 0xEE, so the bar does not
            // start too early.
            EXPECT_EQ(fb[(size_t)1 * 320 + x], 0xEE);
            EXPECT_EQ(fb[(size_t)2 * 320 + 69 * s + 46], kFill[s]) << "health stays full";
        }
    }
}

TEST(TopRowReceipts, ConsumptionClearsThenAdmitsTheDrawPassAndResetsPerView) {
    auto a = make_view();
    Shutdown guard_a{a.get()};
    // A maximum of 0 is the edge case here: the champion is alive but has no mana bar to scale.
    a->world.party.champions[1].mana[0] = a->world.party.champions[1].mana[1] = 0;  // no mana at all
    auto record = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_TRUE(presentation(a.get(), record.get()));
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    ASSERT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 1)
        << "a champion without mana keeps the top row";
    EXPECT_EQ(fb[0], 0) << "the clear pass fills the status boxes";
    // Boxes stand 69 columns apart and are 67 wide, so the fourth covers columns 207 to 273. Row
    // 28 is the last of 29, and column 274 is the first one left alone.
    EXPECT_EQ(fb[(size_t)28 * 320 + 273], 0);
    EXPECT_EQ(fb[(size_t)28 * 320 + 274], 0xEE);
    ASSERT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 1) << "next frame";

    // A draw pass that fails (a living champion without a portrait) does
    // not leave the view refused for good: the next good frame draws.
    a->world.party.champions[0].portrait_present = 0;
    // The record still dates from when the portrait was present, so this refusal comes from the
    // view's current party and not from the record.
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 0);
    a->world.party.champions[0].portrait_present = 1;
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 1);
    // A second good call shows that the recovery lasts beyond the one frame after the failure.
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 1);

    // A frame of a second view starts its own lifecycle, and the first
    // view's next frame starts over again.
    auto b = make_view();
    Shutdown guard_b{b.get()};
    auto record_b = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_TRUE(presentation(b.get(), record_b.get()));
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(b.get(), record_b.get(), fb.data(), 320, 200), 1);
    // Returning to the first view after the second one has drawn catches state kept from the wrong
    // view.
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), record.get(), fb.data(), 320, 200), 1);

    Tk1V1TopRowPresentation invalid{};
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(a.get(), &invalid, fb.data(), 320, 200), 0);
    EXPECT_EQ(m11_tk1_v1_top_row_atomic_host_consume(nullptr, record.get(), fb.data(), 320, 200), 0);
}

// Recomputes the hash by hand. Each picture's pixels are hashed on their own from the FNV-1a
// starting value, then that hash and the graphic number are folded into the total, in this order
// and in slot order. Changing either order changes the result.
TEST(TopRowReceipts, MaterialHashFoldsTheFiveSlots) {
    auto view = make_view();
    Shutdown guard{view.get()};
    auto record = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_TRUE(presentation(view.get(), record.get()));
    uint32_t want = 0x811C9DC5u;
    for (const Tk1V1PictureSlot &s : record->assets.pictures) {
        uint32_t h = 0x811C9DC5u;
        for (int i = 0; i < s.width * s.height; ++i) h = gk_fnv1a32_word(h, s.pixels[i]);
        want = gk_fnv1a32_word(gk_fnv1a32_word(want, h), (uint32_t)s.graphic);
    }
    EXPECT_EQ(m11_tk1_v1_top_row_material_fnv1a(record.get()), want);
    // One picture without rows makes the whole result 0 instead of a hash of the remaining
    // pictures, so 0 can be read as no material.
    record->assets.pictures[3].height = 0;
    EXPECT_EQ(m11_tk1_v1_top_row_material_fnv1a(record.get()), 0u);
    EXPECT_EQ(m11_tk1_v1_top_row_material_fnv1a(nullptr), 0u);
}

TEST(TopRowReceipts, SourceSlotsMustStillHoldTheRecordedPixels) {
    auto view = make_view();
    Shutdown guard{view.get()};
    const M11Picture *strip = M11_AssetLoader_Load(&view->asset_loader, 28);
    ASSERT_NE(strip, nullptr);
    // The slot starts at column 57 and is 19 wide, ending exactly at the picture's width of 76.
    // That is the widest slot accepted from this start.
    M11TopRowSourceSlot slot{28, strip->pixels, 57, 0, 19, 14};
    EXPECT_EQ(m11_tk1_v1_top_row_receipt_source_slot(view.get(), &slot), strip);
    slot.width = 29;  // 10 pixels past the cached picture
    EXPECT_EQ(m11_tk1_v1_top_row_receipt_source_slot(view.get(), &slot), nullptr);
    M11TopRowSourceSlot whole{28, strip->pixels, 0, 0, 76, 14};
    EXPECT_EQ(m11_tk1_v1_redraw_receipt_source_slot(view.get(), &whole), strip);
    whole.width = 86;
    EXPECT_EQ(m11_tk1_v1_redraw_receipt_source_slot(view.get(), &whole), nullptr);
    // The width is put back first, so that the foreign pixel pointer is the only reason left to
    // refuse the slot.
    whole.width = 76;
    const uint8_t other[4] = {};
    whole.pixels = other;
    EXPECT_EQ(m11_tk1_v1_redraw_receipt_source_slot(view.get(), &whole), nullptr);
    // Columns -1 to 17 end well inside the picture, so only a check of the start itself can refuse
    // this slot.
    M11TopRowSourceSlot negative{28, strip->pixels, -1, 0, 19, 14};
    EXPECT_EQ(m11_tk1_v1_top_row_receipt_source_slot(view.get(), &negative), nullptr);
}

TEST(TopRowReceipts, ShieldAndInvisibilityMaterial) {
    auto view = make_view();
    Shutdown guard{view.get()};
    M11ShieldMaterial shield{};
    ASSERT_EQ(m11_tk1_v1_f0659_shield_material_ready(view.get(), &shield), 1);
    EXPECT_EQ(shield.ready, 1);
    EXPECT_EQ(shield.transparent, 10);
    EXPECT_EQ(shield.font_graphic, 557);
    EXPECT_NE(shield.combined_hash, 0u);
    M11InvisibilityMaterial invisible{};
    ASSERT_EQ(m11_tk1_v1_f0662_invisibility_material_ready(view.get(), &invisible), 1);
    EXPECT_EQ(invisible.strip_graphic, 28);
    // The table sends colour 10 to 0.
    EXPECT_EQ(invisible.table[10], 0);

    // A 67 x 28 border makes the shield material not ready.
    std::vector<uint8_t> short_border(67 * 28, 38);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 38, short_border.data(), 67, 28), 1);
    EXPECT_EQ(m11_tk1_v1_f0659_shield_material_ready(view.get(), &shield), 0);
    // The struct still held ready = 1 from the successful call, so a failing call has to clear the
    // flag and not merely return 0.
    EXPECT_EQ(shield.ready, 0);
    // Without a font of its own and no graphics file to read one from.
    view->font_loaded = 0;
    EXPECT_EQ(m11_tk1_v1_f0662_invisibility_material_ready(view.get(), &invisible), 0);
}

TEST(TopRowReceipts, InventoryHandoffFromTheDrawnRow) {
    auto view = make_view();
    Shutdown guard{view.get()};
    view->world.party.champions[2].poison = 3;
    view->inventory_open = 1;
    // The ordinal counts from 1, so 2 means the champion at index 1, which is the new_owner
    // expected below. The poisoned champion is a different one, at index 2, which keeps the two
    // numberings apart.
    view->inventory_champion_ordinal = 2;
    auto record = std::make_unique<Tk1V1TopRowPresentation>();
    ASSERT_TRUE(presentation(view.get(), record.get()));
    Tk1V1RedrawOverlays overlays{};
    auto priority = std::make_unique<Tk1V1RedrawPriority>();
    auto result = std::make_unique<Tk1V1InventoryHandoff>();
    ASSERT_EQ(m11_tk1_v1_party_inventory_handoff_from_frame(view.get(), record.get(), &overlays, priority.get(),
                                                            result.get()),
              1);
    EXPECT_EQ(result->party_size, 4);
    EXPECT_EQ(result->new_owner, 1);
    EXPECT_EQ(overlays.poisoned.graphic, 32);
    bool poisoned = false;
    // Searches all the entries, so the test does not depend on where in the priority list the
    // poison entry stands.
    for (int i = 0; i < priority->count; ++i) poisoned |= priority->entries[i].kind == 2 && priority->entries[i].slot == 2;
    EXPECT_TRUE(poisoned);
    // The record alone is not enough: once the loader is shut down the same call must fail. The
    // guard shuts the loader down again at the end, so a repeated shutdown has to be harmless.
    M11_AssetLoader_Shutdown(&view->asset_loader);
    EXPECT_EQ(m11_tk1_v1_party_inventory_handoff_from_frame(view.get(), record.get(), &overlays, priority.get(),
                                                            result.get()),
              0);
}
