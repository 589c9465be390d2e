// The inventory panel's checked pictures and their blit.
#include "tk2/runtime/tk2_v1_inventory_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

namespace {

// Graphics data with two 8 by 6 pictures, opened through a loader for as long as the fixture
// lives. The pictures share their pixels and colour map, so differing receipts cannot come from
// the image content.
struct Data {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * 6);
    std::vector<uint8_t> map = std::vector<uint8_t>(16);
    std::vector<uint8_t> bytes;
    Tk2GdatLoader loader{};

    Data() {
        gktest::Tk2GraphicsWriter g;
        // Pixel i holds i % 16 and the map turns colour c into c + 32. Drawn bytes therefore lie
        // between 32 and 47, and colour 5 comes out as 37.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(i % 16);
        for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)(i + 32);
        g.add_image4(7, 0, 1, 8, 6, pixels, map);  // the survey frame
        g.add_image4(1, 4, 4, 8, 6, pixels, map);  // a hand-action picture
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    }
    ~Data() { tk2_v1_asset_loader_free(&loader); }
    // A copy would hold the same loader contents, and both destructors would then free them.
    Data(const Data &) = delete;
    Data &operator=(const Data &) = delete;
};

TEST(Tk2InventoryPanel, ReceiptPinsThePictureToItsId) {
    Data d;
    Tk2PanelImageReceipt r{};
    ASSERT_EQ(tk2_v1_inventory_panel_survey_frame_receipt(&d.loader, &r), 1);
    EXPECT_EQ(r.valid, 1);
    // The receipt carries the id the picture is pinned to, and the blit later refuses a
    // destination with a different one.
    EXPECT_EQ(r.expected_id, 494);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 6);
    EXPECT_EQ(r.colour_table[5], 37);
    EXPECT_NE(r.pixel_hash, 0u);
    EXPECT_NE(r.check, 0u);
    // The same picture under another id checks differently.
    Tk2PanelImageReceipt other{};
    ASSERT_EQ(inventory_panel_image_receipt(&d.loader, 7, 0, 1, 495, &other), 1);
    EXPECT_EQ(other.pixel_hash, r.pixel_hash);
    EXPECT_NE(other.check, r.check);

    // Hand 1, champion cell 2, facing 1 routes to entry 4 of class 4.
    Tk2PanelImageReceipt hand{};
    ASSERT_EQ(tk2_v1_inventory_panel_hand_slot_backdrop_receipt(&d.loader, 1, 0, 2, 1, &hand), 1);
    EXPECT_EQ(hand.category, 1);
    EXPECT_EQ(hand.klass, 4);
    EXPECT_EQ(hand.entry, 4);
    // The id joins the entry in the high byte with 71 in the low one: 4 * 256 + 71 = 1095.
    EXPECT_EQ(hand.expected_id, 4 << 8 | 71);

    const struct {
        const char *what;
        int category, klass, entry;
        uint16_t id;
    } refused[] = {{"id 0", 7, 0, 1, 0}, {"missing picture", 7, 0, 2, 494}};
    for (const auto &c : refused) {
        Tk2PanelImageReceipt x;
        // The fill makes valid and check non-zero beforehand, so the zeros below prove that a
        // refusal clears them.
        std::memset(&x, 0x5A, sizeof x);
        EXPECT_EQ(inventory_panel_image_receipt(&d.loader, c.category, c.klass, c.entry, c.id, &x), 0)
            << c.what;
        EXPECT_EQ(x.valid, 0) << c.what;
        EXPECT_EQ(x.check, 0u) << c.what;
    }
    Tk2PanelImageReceipt x{};
    EXPECT_EQ(tk2_v1_inventory_panel_hand_slot_backdrop_receipt(&d.loader, 0, 0, 0, 0, &x), 0)
        << "entry 2 is not in the data";
    EXPECT_EQ(tk2_v1_inventory_panel_hand_slot_backdrop_receipt(&d.loader, 2, 0, 0, 0, &x), 0);
}

TEST(Tk2InventoryPanel, BlitDrawsThroughTheColourTableOnlyWhereItFits) {
    Data d;
    Tk2PanelImageReceipt r{};
    ASSERT_EQ(tk2_v1_inventory_panel_survey_frame_receipt(&d.loader, &r), 1);
    // 0xEE is no colour the map can produce, so any pixel drawn outside the picture stands out.
    std::vector<uint8_t> screen(20 * 10, 0xEE);
    const Tk2PanelSurface surface{screen.data(), 20, 10, 20};
    // The picture just fits: 12 + 8 = 20 columns and 4 + 6 = 10 rows. One more in either direction
    // is among the refused cases below.
    const Tk2PanelDestination at{494, 12, 4, 8, 6, -1};
    Tk2PanelBlitResult res{};
    ASSERT_EQ(tk2_v1_inventory_panel_consume_survey_frame(&d.loader, &r, &at, &surface, &res), 1);
    EXPECT_EQ(res.valid, 1);
    EXPECT_EQ(res.pixel_count, 48u);
    EXPECT_NE(res.check, 0u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 12 && y >= 4 && y < 10;
            // Screen position (13, 4) takes picture pixel 1, whose value 1 is drawn as 33.
            const uint8_t want =
                inside ? (uint8_t)(32 + d.pixels[(size_t)((y - 4) * 8 + x - 12)]) : 0xEE;
            ASSERT_EQ(screen[(size_t)(y * 20 + x)], want) << x << "," << y;
        }

    struct Case {
        const char *what;
        Tk2PanelDestination dst;
        Tk2PanelSurface surface;
        bool stale;
    };
    // Each row breaks one condition of the blit that succeeded above. A picture that does not fit
    // is refused outright, not clipped, so no pixel may change in these cases.
    const Case nothing[] = {
        {"one column past the right edge", {494, 13, 4, 8, 6, -1}, surface, false},
        {"one row past the bottom", {494, 12, 5, 8, 6, -1}, surface, false},
        {"negative x", {494, -1, 0, 8, 6, -1}, surface, false},
        {"another id", {495, 0, 0, 8, 6, -1}, surface, false},
        {"another size", {494, 0, 0, 7, 6, -1}, surface, false},
        {"marker not -1", {494, 0, 0, 8, 6, 0}, surface, false},
        {"pitch below the width", {494, 0, 0, 8, 6, -1}, {screen.data(), 20, 10, 19}, false},
        {"receipt not of this data", {494, 0, 0, 8, 6, -1}, surface, true},
    };
    for (const Case &c : nothing) {
        std::vector<uint8_t> blank(20 * 10, 0xEE);
        Tk2PanelSurface s = c.surface;
        // Each case draws into its own buffer. The copied surface still points at the screen,
        // which already holds the picture, so the pointer has to be swapped.
        s.pixels = blank.data();
        Tk2PanelImageReceipt given = r;
        // One flipped bit is enough for the receipt's hash to disagree with the picture in the
        // data.
        if (c.stale) given.pixel_hash ^= 1;
        Tk2PanelBlitResult out{};
        // The 7 shows that a refused blit resets the result as well.
        out.valid = 7;
        EXPECT_EQ(inventory_panel_consume_receipt(&d.loader, &given, &c.dst, &s, &out), 0) << c.what;
        EXPECT_EQ(out.valid, 0) << c.what;
        EXPECT_EQ(blank, std::vector<uint8_t>(20 * 10, 0xEE)) << c.what;
    }
}

}  // namespace
