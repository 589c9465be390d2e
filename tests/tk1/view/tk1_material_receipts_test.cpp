/*
 * Checks the receipts that confirm a panel's pictures, font and colour remap before they are used.
 * Materials builds entries whose stored hash matches their pixels; a receipt hashes the pixels
 * again, compares number, size and pixel count, and on success records the values it relied on.
 * The tests get one accepted receipt and then spoil one input at a time. Entries point into
 * buffers owned by Materials, so that object must outlive its copied entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk1/view/tk1_material_receipts.h"

namespace {

// Written apart from the receipts: FNV-1a 32.
uint32_t reference_fnv(const std::vector<uint8_t> &bytes) {
    // The standard starting value of FNV-1a 32. The byte step is shared with other code, so a
    // change there would alter this result too; the known hash of 'a' in the first test catches
    // that.
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    return h;
}

// Decoded pictures and fonts with the hashes stored at decoding.
struct Materials {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<Tk1V1MaterialEntry> entries;
    std::vector<uint8_t> font_bytes = std::vector<uint8_t>(768);
    Tk1V1FontMaterial font{};

    Materials() {
        for (size_t i = 0; i < font_bytes.size(); ++i) font_bytes[i] = (uint8_t)(i * 7);
        // The font keeps a pointer to font_bytes, so a copy of this struct would still point at
        // the first one's bytes.
        font = {1, 557, font_bytes.data(), 768, reference_fnv(font_bytes)};
        // Room for 16 keeps the references returned by add valid until a seventeenth entry.
        entries.reserve(16);
        pixels.reserve(16);
    }
    Tk1V1MaterialEntry &add(int32_t graphic, int32_t w, int32_t h) {
        std::vector<uint8_t> px((size_t)w * h);
        // The pattern starts at the picture number and wraps at 256, so nearby pictures of equal
        // size differ in content and hash.
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(graphic + i);
        pixels.push_back(px);
        // The pointer is taken from the copy stored in pixels, since px ends with this call.
        entries.push_back({1, graphic, w, h, w * h, pixels.back().data(), reference_fnv(px)});
        return entries.back();
    }
    int32_t count() const { return (int32_t)entries.size(); }
};

}  // namespace

TEST(Tk1MaterialReceipts, FnvMembers) {
    const uint8_t a = 'a';
    // The published FNV-1a 32 value for the single byte 'a'.
    EXPECT_EQ(tk1_v1_f0341_scroll_material_fnv1a_pc34(&a, 1), 0xE40C292Cu);
    EXPECT_EQ(tk1_v1_f0682_transparent_material_fnv1a_pc34(&a, 1), 0xE40C292Cu);
    // No data gives 0, not the FNV starting value, both for a null pointer with a length and for a
    // length of 0.
    EXPECT_EQ(tk1_v1_f0675_scaled_material_fnv1a_pc34(nullptr, 5), 0u);
    EXPECT_EQ(tk1_v1_f0659_shield_material_fnv1a_pc34(&a, 0), 0u);
}

TEST(Tk1MaterialReceipts, ScrollPanelNeedsItsStoredHash) {
    Materials m;
    m.add(23, 144, 73);
    Tk1V1MaterialReceipt r;
    ASSERT_EQ(tk1_v1_f0341_scroll_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r),
              1);
    const uint32_t expected =
        gk_fnv1a32_word(gk_fnv1a32_word(0x811C9DC5u, m.entries[0].stored_hash), m.font.stored_hash);
    EXPECT_EQ(r.combined, expected);
    EXPECT_EQ(r.font_graphic, 557);
    ASSERT_EQ(r.value_count, 9);
    EXPECT_EQ(r.values[0], 23);
    EXPECT_EQ(r.values[7], 557);
    // Widened to 64 bits so that a hash with its top bit set stays positive.
    EXPECT_EQ(r.values[8], (int64_t)expected);

    // One flipped bit in the stored hash looks the same as pixels changed after decoding. The
    // refusal also clears the combined hash of the earlier receipt.
    m.entries[0].stored_hash ^= 1;
    EXPECT_EQ(tk1_v1_f0341_scroll_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r),
              0);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.combined, 0u);
    m.entries[0].stored_hash ^= 1;

    // A font that is not one of the two accepted ones, or changed since decoding.
    Tk1V1FontMaterial fonts[2] = {m.font, m.font};
    fonts[1].graphic = 556;
    ASSERT_EQ(tk1_v1_f0341_scroll_material_receipt_pc34(m.entries.data(), m.count(), fonts, 2, &r),
              1);
    EXPECT_EQ(r.font_graphic, 557) << "only an accepted font counts";
    // Font 556 is still intact, but it is not accepted and cannot stand in for the damaged 557.
    fonts[0].stored_hash++;
    EXPECT_EQ(tk1_v1_f0341_scroll_material_receipt_pc34(m.entries.data(), m.count(), fonts, 2, &r),
              0);
}

TEST(Tk1MaterialReceipts, PanelsFindTheirPicturesBySize) {
    Materials m;
    m.add(18, 16, 9);
    m.add(20, 144, 73);
    m.add(29, 26, 26);
    Tk1V1MaterialReceipt r;
    // Picture 19 is missing from the list at this point.
    EXPECT_EQ(tk1_v1_f0352_eye_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r), 0)
        << "the eye needs both 18 and 19";
    m.add(19, 16, 9);
    EXPECT_EQ(tk1_v1_f0352_eye_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r), 1);
    EXPECT_EQ(r.values[5], 503);

    ASSERT_EQ(tk1_v1_f0342_object_description_material_receipt_pc34(m.entries.data(), m.count(),
                                                                     &m.font, 1, &r),
              1);
    EXPECT_EQ(r.value_count, 48);
    EXPECT_EQ(r.values[0], 557);
    // The combined hash closes the list of values here, as it does for the scroll.
    EXPECT_EQ(r.values[47], (int64_t)r.combined);
    EXPECT_EQ(tk1_v1_f0351_stats_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r),
              1);

    // The inventory needs its 224x136 backdrop; a 224x135 one is not it.
    m.add(33, 18, 18);
    m.add(17, 224, 135);
    EXPECT_EQ(
        tk1_v1_f0355_inventory_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r), 0);
    // The wrong 224x135 entry stays ahead of this one in the list, so the search must go on past a
    // matching number with the wrong size.
    m.add(17, 224, 136);
    EXPECT_EQ(
        tk1_v1_f0355_inventory_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r), 1);

    m.add(37, 67, 29);
    m.add(38, 67, 29);
    EXPECT_EQ(tk1_v1_f0659_shield_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r),
              0);
    // Pictures 37, 38 and 39 are needed together; two of them were not enough.
    m.add(39, 67, 29);
    EXPECT_EQ(tk1_v1_f0659_shield_material_receipt_pc34(m.entries.data(), m.count(), &m.font, 1, &r),
              1);
    EXPECT_EQ(tk1_v1_f0659_shield_material_receipt_pc34(nullptr, 0, &m.font, 1, &r), 0);
}

TEST(Tk1MaterialReceipts, RemapsMustBeExact) {
    Materials m;
    Tk1V1MaterialEntry icons = m.add(28, 76, 14);
    Tk1V1MaterialReceipt r;
    uint8_t remap[16];
    // Works on a copy because one entry is changed further down.
    std::memcpy(remap, tk1_v1_f0662_invisibility_palette_changes_pc34(), 16);
    EXPECT_EQ(remap[3], 0);
    EXPECT_EQ(remap[10], 0);
    ASSERT_EQ(tk1_v1_f0662_invisibility_material_receipt_pc34(&icons, &m.font, remap, 16, &r), 1);
    EXPECT_EQ(r.values[4], 16);
    EXPECT_EQ(tk1_v1_f0662_invisibility_material_receipt_pc34(&icons, &m.font, remap, 15, &r), 0);
    // The length is right again and one entry differs, so the contents are compared as well.
    remap[9] = 1;
    EXPECT_EQ(tk1_v1_f0662_invisibility_material_receipt_pc34(&icons, &m.font, remap, 16, &r), 0);

    // Transparent pictures: only 488 takes the smoke remap.
    const uint8_t *smoke = tk1_v1_f0663_smoke_palette_changes_pc34();
    EXPECT_EQ(smoke[6], 12);
    EXPECT_EQ(smoke[7], 1);
    Tk1V1MaterialEntry fire = m.add(487, 20, 10);
    // The remap belongs to the picture number: 487 is refused with a table that 488 accepts.
    EXPECT_EQ(tk1_v1_f0682_transparent_material_receipt_pc34(&fire, 0, smoke, 16, &r), 0);
    ASSERT_EQ(tk1_v1_f0682_transparent_material_receipt_pc34(&fire, 0, nullptr, 0, &r), 1);
    // No remap is recorded as hash 0.
    EXPECT_EQ(r.remap_hash, 0u);
    EXPECT_EQ(r.picture_hash, fire.stored_hash);
    EXPECT_EQ(tk1_v1_f0682_transparent_material_receipt_pc34(&fire, 1, nullptr, 0, &r), 0);
    Tk1V1MaterialEntry cloud = m.add(488, 20, 10);
    EXPECT_EQ(tk1_v1_f0682_transparent_material_receipt_pc34(&cloud, 0, smoke, 16, &r), 1);
    // This is still the altered invisibility table, so a table of the right length is not enough
    // for 488 either.
    EXPECT_EQ(tk1_v1_f0682_transparent_material_receipt_pc34(&cloud, 0, remap, 16, &r), 0);

    // A picture whose count is not its area is refused.
    Tk1V1MaterialEntry short_cloud = cloud;
    // The area is 20 * 10 = 200. The copy shares pixels and hash with the original, so the count
    // alone causes the refusal.
    short_cloud.pixel_count = 199;
    EXPECT_EQ(tk1_v1_f0675_scaled_material_receipt_pc34(&short_cloud, 10, 10, nullptr, 0, &r), 0);
    // The target may have another shape than the source, but neither side may be 0.
    ASSERT_EQ(tk1_v1_f0675_scaled_material_receipt_pc34(&cloud, 10, 5, smoke, 16, &r), 1);
    EXPECT_EQ(r.values[5], 16);
    EXPECT_EQ(tk1_v1_f0675_scaled_material_receipt_pc34(&cloud, 0, 5, nullptr, 0, &r), 0);
}

TEST(Tk1MaterialReceipts, SmokeNeedsEachPictureOnce) {
    Materials m;
    m.add(488, 8, 8);
    m.add(498, 8, 8);
    m.add(499, 8, 8);
    m.add(500, 8, 8);
    const uint8_t *smoke = tk1_v1_f0663_smoke_palette_changes_pc34();
    Tk1V1MaterialReceipt r;
    ASSERT_EQ(tk1_v1_f0663_smoke_material_receipt_pc34(m.entries.data(), 4, smoke, 16, &r), 1);
    EXPECT_NE(r.combined, 0u);
    // The list still has four valid entries, but 499 is there twice and 500 is gone, so counting
    // entries would not notice it.
    m.entries[3] = m.entries[2];
    EXPECT_EQ(tk1_v1_f0663_smoke_material_receipt_pc34(m.entries.data(), 4, smoke, 16, &r), 0);

    // The single-picture receipt is told which number to expect; entry 1 is 498, so asking for 499
    // fails although the entry is sound.
    EXPECT_EQ(tk1_v1_f0663_smoke_surface_receipt_pc34(&m.entries[1], 498, smoke, 16, &r), 1);
    EXPECT_EQ(tk1_v1_f0663_smoke_surface_receipt_pc34(&m.entries[1], 499, smoke, 16, &r), 0);
    EXPECT_EQ(tk1_v1_f0663_smoke_surface_receipt_pc34(&m.entries[1], 498, smoke, 15, &r), 0);
}

TEST(Tk1MaterialReceipts, DamageNeedsExactCountAndClearFlag) {
    Materials m;
    Tk1V1MaterialEntry damage = m.add(14, 88, 45);
    Tk1V1MaterialReceipt r;
    // The area 88 * 45 is 3960, so 3961 below is one too many, and the third argument must be 0.
    ASSERT_EQ(tk1_v1_f0661_damage_material_receipt_pc34(&damage, &m.font, 0, &r), 1);
    EXPECT_EQ(r.value_count, 10);
    EXPECT_EQ(tk1_v1_f0661_damage_material_receipt_pc34(&damage, &m.font, 1, &r), 0);
    damage.pixel_count = 3961;
    EXPECT_EQ(tk1_v1_f0661_damage_material_receipt_pc34(&damage, &m.font, 0, &r), 0);
}
