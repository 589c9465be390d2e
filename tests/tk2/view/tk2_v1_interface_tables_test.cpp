// The interface tables read from the graphics owner: font, rect14 table and
// its placements, HUD layout, palette and the raw-item proofs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

struct Owner {
    Tk2BootProfile profile{};
    // Serializes the writer at once, so entries have to be added before the Owner is built; later
    // ones do not reach the loaded graphics. As the destructor frees the pointer, an Owner must
    // not be copied.
    explicit Owner(gktest::Tk2GraphicsWriter &w) {
        const std::vector<uint8_t> bytes = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

// Builds records of 14 bytes that differ in their first byte alone, the square: it counts up from
// the given one, so two records take squares 12 and 13.
std::vector<uint8_t> rect14(int records, uint8_t square = 12) {
    std::vector<uint8_t> b;
    for (int r = 0; r < records; ++r) {
        const uint8_t rec[14] = {(uint8_t)(square + r), 3, 1, 2, 3, 4, 64, 32, 16, 8, 0, 1, 0, 1};
        b.insert(b.end(), rec, rec + 14);
    }
    return b;
}

// The font must be exactly 768 bytes, and 767 and 769 both fail. The rect14 table must be a whole
// number of 14-byte records: 28 bytes give two, 14 give one, 27 are refused. Each entry is judged
// alone, so the last case loses the font and keeps the table.
TEST(Tk2InterfaceTables, FontAndRect14SizesAreExact) {
    struct Case {
        size_t font_size, rect14_size;
        int font_ok, rect14_ok, records;
    } cases[] = {
        {768, 28, 1, 1, 2},
        {767, 27, 0, 0, 0},
        {769, 14, 0, 1, 1},
    };
    for (const Case &c : cases) {
        gktest::Tk2GraphicsWriter w;
        w.add({1, 0, 7, 0}, std::vector<uint8_t>(c.font_size, 0x5A));
        std::vector<uint8_t> r = rect14(3);
        r.resize(c.rect14_size);
        w.add({1, 0, 7, 10}, r);
        Owner o(w);
        ASSERT_NE(o.profile.graphics_owner, nullptr);
        const uint8_t *font = nullptr;
        uint32_t check = 0;
        EXPECT_EQ(tk2_v1_boot_interface_font_table(&o.profile, &font, &check), c.font_ok)
            << c.font_size;
        EXPECT_EQ(font != nullptr, c.font_ok == 1);
        if (c.font_ok)
            EXPECT_EQ(check, tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, font, 768));
        else
            EXPECT_EQ(check, 0u);
        const Tk2Rect14Entry *table = nullptr;
        // Starts at -1 so that a refused table is seen to write a count of 0.
        int32_t count = -1;
        EXPECT_EQ(tk2_v1_boot_interface_rect14_table(&o.profile, &table, &count, &check),
                  c.rect14_ok)
            << c.rect14_size;
        EXPECT_EQ(count, c.records);
        if (c.rect14_ok) EXPECT_EQ(table[0].position, 12);
    }
}

TEST(Tk2InterfaceTables, Rect14PlacementReceipt) {
    gktest::Tk2GraphicsWriter w;
    std::vector<uint8_t> r = rect14(2);
    // Byte 14 is the first byte of the second record. The bad record is passed over while the
    // first still counts; a table with no usable record, as in the second half of the test, fails
    // as a whole.
    r[14] = 25;  // the second record's square is off the grid: skipped
    w.add({1, 0, 7, 10}, r);
    Owner o(w);
    uint32_t check = 0, mask = 0;
    int32_t count = 0, largest = 0;
    ASSERT_EQ(tk2_v1_boot_runtime_interface_rect14_placement_receipt(&o.profile, &check, &count,
                                                                     &mask, &largest),
              1);
    EXPECT_EQ(count, 4) << "one record at four distances";
    EXPECT_EQ(mask, 1u << 12) << "the centre square rotates onto itself";
    EXPECT_EQ(largest, 64) << "scale 64 at full size";
    EXPECT_NE(check, 0u);

    gktest::Tk2GraphicsWriter none;
    none.add({1, 0, 7, 10}, rect14(1, 30));
    Owner n(none);
    EXPECT_EQ(tk2_v1_boot_runtime_interface_rect14_placement_receipt(&n.profile, &check, &count,
                                                                     &mask, &largest),
              0);
    EXPECT_EQ(count, 0);
}

TEST(Tk2InterfaceTables, HudLayoutFromTheRectTable) {
    // Portrait 173 and bar 197 + 1 expand; names do not.
    std::vector<uint8_t> t;
    auto word = [&](uint16_t v) { gktest::append_le16(t, v); };
    const uint16_t rows[][5] = {{173, 1, 300, 10, 20}, {198, 1, 300, 1, 2}, {300, 9, 0, 32, 29}};
    word(0xFC0D);
    word(3);
    // Each rect is a range of its own, so its number is written as both first and last. The comma
    // operator runs the calls from left to right, which keeps the words in table order.
    for (const auto &r : rows) word(r[0]), word(r[0]);
    for (const auto &r : rows) word(r[1]), word(r[2]), word(r[3]), word(r[4]);
    gktest::Tk2GraphicsWriter w;
    w.add({1, 0, 4, 0}, t);
    Owner o(w);
    Tk2InterfaceHudLayout l{};
    ASSERT_EQ(tk2_v1_boot_interface_hud_layout(&o.profile, &l), 1);
    EXPECT_EQ(l.portrait_mask, 1);
    EXPECT_EQ(l.name_mask, 0);
    EXPECT_EQ(l.bar_masks[1], 2) << "rect 197 + 1 is slot 1's second bar";
    EXPECT_EQ(l.portrait[0][0], 10);
    EXPECT_EQ(l.portrait[0][2], 32);
    // Rect 198 takes its position from its own row and its size from the shared area 300, as the
    // portrait does.
    EXPECT_EQ(l.bar[1][1][1], 2);
    EXPECT_EQ(l.table_check, tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, t.data(), t.size()));

    std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
    tk2_v1_viewport_init(v.get(), nullptr, 0);
    tk2_v1_viewport_set_gdat_interface_hud_layout(v.get(), &l);
    // The viewport keeps the address of the caller's layout, so l has to outlive its use there.
    EXPECT_EQ(v->hud_layout, &l);

    gktest::Tk2GraphicsWriter empty;
    // Three bytes hold the marker and half of the range count.
    empty.add({1, 0, 4, 0}, {0x0D, 0xFC, 0});
    Owner e(empty);
    EXPECT_EQ(tk2_v1_boot_interface_hud_layout(&e.profile, &l), 0);
    EXPECT_EQ(l.table_check, 0u) << "a table of 3 bytes is no table";
    // Reset first, so the 1 checked below can only come from the call that drops the layout.
    v->changed = 0;
    tk2_v1_viewport_set_gdat_interface_hud_layout(v.get(), &l);
    EXPECT_EQ(v->hud_layout, nullptr) << "an invalid layout is not kept";
    EXPECT_EQ(v->changed, 1);
}

TEST(Tk2InterfaceTables, RawProofsAndPalette) {
    gktest::Tk2GraphicsWriter w;
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    w.add_data(5, 0, 3, data);
    Owner o(w);
    uint32_t check = 0, size = 0;
    // The 77 is the starting value of the check: the item's bytes are mixed into it, so a caller
    // can chain proofs. A failed lookup sets the size back to 0.
    ASSERT_EQ(tk2_v1_boot_gdat_raw_asset_proof(&o.profile, 5, 0, 3, 77, &check, &size), 1);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(check, tk2_v1_plan_mix_bytes(77, data.data(), data.size()));
    EXPECT_EQ(tk2_v1_boot_gdat_raw_asset_proof(&o.profile, 5, 0, 4, 77, &check, &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(tk2_v1_boot_gdat_raw_asset_proof(&o.profile, -1, 0, 3, 77, &check, &size), 0);
    EXPECT_EQ(tk2_v1_boot_gdat_raw_asset_proof(nullptr, 5, 0, 3, 77, &check, &size), 0);

    Tk2Palette p{};
    Tk2BootProfile none{};
    EXPECT_EQ(tk2_v1_boot_interface_palette(&none, &p), 0);
    EXPECT_EQ(p.check, 0u);
}

}  // namespace
