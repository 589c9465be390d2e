// The HUD probes over graphics files written here: what they count and
// hash per edition, what makes them fail, and that the kept answer is the
// one worked out afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_hud_probe.h"

namespace {

// Builds a small graphics file in memory, loads it and hangs it on a boot profile. The profile
// only borrows the graphics: its loader pointer leads into the object that the destructor frees,
// so neither may be used after the Archive is gone.
struct Archive {
    Tk2Graphics *graphics = nullptr;
    std::unique_ptr<Tk2BootProfile> profile{new Tk2BootProfile()};
    Archive(int portraits, bool second_scene_image, int edition = 0) {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> px(6 * 4);
        // Pixel values run through 0 to 15 and start again, which keeps them within sixteen
        // colours.
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i % 16);
        // Portraits are the entries (22, n, 0), numbered from 0 without gaps.
        for (int n = 0; n < portraits; ++n) g.add_image8(22, (uint8_t)n, 0, 6, 4, px);
        g.add_image8(8, 0, 0, 6, 4, px);
        if (second_scene_image) g.add_image8(8, 0, 1, 6, 4, px);
        // Each pair gives the last two parts of a table's key. The first also sets the length, 8
        // plus its value, and the second the fill byte: (9, 254) becomes 17 bytes of 255 and (9,
        // 0) 17 bytes of 1. Thus (7, 0) and (7, 2), equal in length, still differ in content.
        const int tables[6][2] = {{9, 254}, {13, 254}, {7, 0}, {7, 2}, {6, 0}, {9, 0}};
        for (const auto &t : tables)
            g.add({1, 0, (uint8_t)t[0], (uint8_t)t[1]},
                  std::vector<uint8_t>(8 + t[0], (uint8_t)(t[1] + 1)));
        const std::vector<uint8_t> file = g.bytes();
        graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        profile->graphics_owner = graphics;
        // A failed load leaves null here instead of following a null pointer, and the test then
        // reports it through its own ASSERT.
        profile->graphics = graphics ? &graphics->loader : nullptr;
        profile->edition = edition;
    }
    ~Archive() { tk2_v1_boot_graphics_free(graphics); }
    // Runs the raw or the decoded probe behind one signature, so that the tests can loop over
    // both. As the checks below use them, out[0] is the number of portraits, out[2] in the decoded
    // probe their pixels, and out[5] the number of tables.
    int probe(bool decoded, uint32_t out[6]) const {
        return decoded ? tk2_v1_boot_runtime_decoded_gdat_hud_probe(profile.get(), &out[0], &out[1],
                                                                    &out[2], &out[3], &out[4],
                                                                    &out[5])
                       : tk2_v1_boot_runtime_raw_gdat_hud_probe(profile.get(), &out[0], &out[1],
                                                                &out[2], &out[3], &out[4],
                                                                &out[5]);
    }
};

TEST(Tk2HudProbe, WholeArchivePerEdition) {
    struct Case {
        int edition;
        uint32_t tables;
    };
    // Slot 0 is for edition 0 and slot 1 for edition 6, compared after the loop.
    uint32_t raw_bytes[2] = {};
    for (const Case c : {Case{0, 5}, Case{6, 4}}) {
        SCOPED_TRACE(c.edition);
        Archive a(8, true, c.edition);
        ASSERT_NE(a.graphics, nullptr);
        for (bool decoded : {false, true}) {
            SCOPED_TRACE(decoded);
            uint32_t out[6];
            ASSERT_EQ(a.probe(decoded, out), 1);
            EXPECT_EQ(out[0], 8u);
            EXPECT_NE(out[1], 0u);
            EXPECT_NE(out[3], 0u);
            EXPECT_EQ(out[5], c.tables);
            if (decoded) EXPECT_EQ(out[2], 8u * 24u);  // pixels of eight 6 x 4 portraits
            if (!decoded) raw_bytes[c.edition == 6] = out[4];
            // The kept answer is the fresh one, on the first call and after.
            uint32_t fresh[6], again[6];
            // The fresh call works the answer out again, while the probe call after it may return
            // the kept one. Comparing both with the same numbers shows that keeping the answer
            // does not change it.
            ASSERT_EQ(tk2_v1_boot_runtime_gdat_hud_probe_fresh(a.profile.get(), decoded, fresh), 1);
            ASSERT_EQ(a.probe(decoded, again), 1);
            for (int k = 0; k < 6; ++k) {
                EXPECT_EQ(out[k], fresh[k]) << k;
                EXPECT_EQ(again[k], fresh[k]) << k;
            }
        }
        // Raw and decoded answers are kept separately in the graphics object, one slot each. Both
        // are filled because the loop above asked for both.
        EXPECT_EQ(a.graphics->hud_probes[0].computed, 1);
        EXPECT_EQ(a.graphics->hud_probes[1].computed, 1);
    }
    // The Amiga edition hashes (9, 0) where the others hash (9, 254) and
    // (13, 254): different bytes.
    EXPECT_NE(raw_bytes[0], raw_bytes[1]);
}

TEST(Tk2HudProbe, MissingPiecesFailWithZeroOutputs) {
    struct Case {
        const char *what;
        int portraits;
        bool second_scene_image;
    };
    // Each archive lacks just one thing, so neither failure can hide behind the other.
    for (const Case c : {Case{"no (8, 0, 1)", 8, false}, Case{"three portraits", 3, true}}) {
        SCOPED_TRACE(c.what);
        Archive a(c.portraits, c.second_scene_image);
        ASSERT_NE(a.graphics, nullptr);
        for (bool decoded : {false, true}) {
            // The sevens show that the zeros checked below were written by the failing call and
            // were not simply there before.
            uint32_t out[6] = {7, 7, 7, 7, 7, 7};
            EXPECT_EQ(a.probe(decoded, out), 0);
            for (uint32_t v : out) EXPECT_EQ(v, 0u);
            uint32_t fresh[6] = {7, 7, 7, 7, 7, 7};
            EXPECT_EQ(tk2_v1_boot_runtime_gdat_hud_probe_fresh(a.profile.get(), decoded, fresh), 0);
            for (uint32_t v : fresh) EXPECT_EQ(v, 0u);
        }
    }
    uint32_t out[6];
    EXPECT_EQ(tk2_v1_boot_runtime_raw_gdat_hud_probe(nullptr, &out[0], &out[1], &out[2], &out[3],
                                                     &out[4], &out[5]),
              0);
    // The archive is complete this time, which leaves the missing output pointer as the only cause
    // of the refusal.
    Archive a(8, true);
    EXPECT_EQ(tk2_v1_boot_runtime_raw_gdat_hud_probe(a.profile.get(), &out[0], nullptr, &out[2],
                                                     &out[3], &out[4], &out[5]),
              0);
}

TEST(Tk2HudProbe, HashAddersLeaveValuesAloneOnAMiss) {
    Archive a(8, true);
    // The adders continue from the values they are given, so a chain of them can run over many
    // entries. A miss must leave both numbers as they were, or it would spoil what the earlier
    // entries added.
    uint32_t check = 5, bytes = 9;
    EXPECT_EQ(tk2_v1_boot_runtime_raw_gdat_hash_add(a.profile.get(), 22, 9, 0, &check, &bytes), 0);
    EXPECT_EQ(tk2_v1_boot_runtime_decoded_gdat_hash_add(a.profile.get(), 22, 9, 0, &check, &bytes),
              0);
    EXPECT_EQ(tk2_v1_boot_runtime_typed_raw_gdat_hash_add(a.profile.get(), 1, 0, 9, 3, &check,
                                                          &bytes),
              0);
    EXPECT_EQ(check, 5u);
    EXPECT_EQ(bytes, 9u);
    EXPECT_EQ(tk2_v1_boot_runtime_typed_raw_gdat_hash_add(a.profile.get(), 1, 0, 9, 254, &check,
                                                          &bytes),
              1);
    // The entry (9, 254) is 8 + 9 = 17 bytes long, added to the 9 already there.
    EXPECT_EQ(bytes, 9u + 17u);
    EXPECT_NE(check, 5u);
}

// A category's map chips count one by one, only those whose raw entry and
// decoded image both fold in; a chip that does not decode changes nothing.
TEST(Tk2HudProbe, MapChipCategoryCountsWholeEntriesOnly) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> px(6 * 4, 3);
    // Sub 249 is what makes an entry a map chip here. Entries 1 and 5 are good, entry 2 has three
    // bytes that do not decode, and entry 6 is an image under another sub.
    g.add_image8(10, 1, 249, 6, 4, px);
    g.add({10, 2, 1, 249}, std::vector<uint8_t>(3, 0xEE));  // not an image
    g.add_image8(10, 5, 249, 6, 4, px);
    g.add_image8(10, 6, 0, 6, 4, px);  // not a map chip
    const std::vector<uint8_t> file = g.bytes();
    Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(graphics, nullptr);
    Tk2BootProfile profile{};
    profile.graphics_owner = graphics;
    profile.graphics = &graphics->loader;
    struct Case {
        // A count of 8 reaches entries 1 and 5 and passes over the broken one between them; a
        // count of 1 reaches entry 1 alone. Category 9 has no entries at all, which gives 0 just
        // as a count of 0 does.
        int category, count, folded;
    } cases[] = {{10, 8, 2}, {10, 1, 1}, {10, 0, 0}, {9, 8, 0}};
    uint32_t first[4] = {};
    for (const Case &c : cases) {
        // In order these are the raw hash and byte total, then the decoded hash and pixel total.
        // Starting values other than zero show that the call adds to them: two chips give 44 + 2 *
        // 24 = 92 pixels.
        uint32_t v[4] = {11, 22, 33, 44};
        EXPECT_EQ(tk2_v1_boot_runtime_map_chip_category_hash_add(&profile, c.category, c.count, &v[0], &v[1],
                                                                 &v[2], &v[3]),
                  c.folded)
            << c.category << "/" << c.count;
        if (c.folded == 0) {
            EXPECT_EQ(v[1], 22u);
            EXPECT_EQ(v[3], 44u);
        } else {
            EXPECT_EQ(v[3], 44u + 24u * (uint32_t)c.folded) << "pixels of whole entries";
            EXPECT_NE(v[0], 11u);
            EXPECT_NE(v[2], 33u);
        }
        // Keeps the result of the one-chip case for the comparison after the loop.
        if (c.count == 1) std::copy(v, v + 4, first);
    }
    // The first chip alone is what a single fold gives from the same start.
    uint32_t one[4] = {11, 22, 33, 44};
    ASSERT_EQ(tk2_v1_boot_runtime_raw_gdat_hash_add(&profile, 10, 1, 249, &one[0], &one[1]), 1);
    ASSERT_EQ(tk2_v1_boot_runtime_decoded_gdat_hash_add(&profile, 10, 1, 249, &one[2], &one[3]), 1);
    EXPECT_TRUE(std::equal(one, one + 4, first));
    // The category does hold chips, so the 0 is due to the null output.
    EXPECT_EQ(tk2_v1_boot_runtime_map_chip_category_hash_add(&profile, 10, 8, nullptr, &one[1], &one[2], &one[3]),
              0);
    tk2_v1_boot_graphics_free(graphics);
}

}  // namespace
