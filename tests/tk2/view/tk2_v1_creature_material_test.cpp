// The material receipt of a creature frame chosen from its animation tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_creature_material.h"

namespace {

// Loads a small graphics archive from memory, asks for the material receipt of one creature frame,
// and checks the fields it returns and the inputs it refuses. Owner turns the writer's bytes into
// a graphics owner and frees it when the test ends. The same receipt serves the accepted call and
// the later refused ones, so found must read 0 even after an earlier success.
struct Owner {
    Tk2BootProfile profile{};
    explicit Owner(gktest::Tk2GraphicsWriter &w) {
        const std::vector<uint8_t> bytes = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

TEST(Tk2CreatureMaterial, ReceiptOfASelectedFrame) {
    gktest::Tk2GraphicsWriter w;
    std::vector<uint8_t> map(16);
    // Entry c of the local palette is 60 + c, so the pixel value 3 used below maps to 63.
    for (int c = 0; c < 16; ++c) map[c] = (uint8_t)(60 + c);
    w.add_image4(15, 7, 12, 6, 4, std::vector<uint8_t>(24, 3), map);
    // The same picture under index 70 makes the type 64 case fail on the type and not on a missing
    // picture.
    w.add_image4(15, 70, 12, 6, 4, std::vector<uint8_t>(24, 3), map);
    Owner o(w);
    ASSERT_NE(o.profile.graphics_owner, nullptr);
    Tk2DynamicFrameSelection sel{1, 1, 7, 0, 0xFFFF, 10, 0, 13, 2, 12, 0xC0FFEE};
    Tk2DynamicCreatureMaterialReceipt r{};
    ASSERT_EQ(tk2_v1_boot_dynamic_creature_material_receipt_for_selection(&o.profile, 7, 5, 6, &sel, &r), 1);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(r.frame, 13);
    EXPECT_EQ(r.image_sub, 12);
    EXPECT_EQ(r.raw_width, 6);
    EXPECT_EQ(r.raw_height, 4);
    EXPECT_EQ(r.evidence.category, 15);
    EXPECT_EQ((uint64_t)r.evidence.raw_bytes, r.raw_size);
    EXPECT_NE(r.palette_check, 0u);
    EXPECT_NE(r.check, 0u);
    Tk2DynamicCreatureMaterialReceipt other{};
    Tk2DynamicFrameSelection changed = sel;
    // One flipped bit in the check, with the frame itself unchanged, must be enough to change the
    // receipt's check.
    changed.check ^= 1;
    ASSERT_EQ(tk2_v1_boot_dynamic_creature_material_receipt_for_selection(&o.profile, 7, 5, 6, &changed, &other), 1);
    EXPECT_NE(other.check, r.check) << "the selection's check value goes into the receipt's";

    struct Case {
        const char *what;
        int type;
        uint8_t sub;
    } refused[] = {{"no image at the sub", 7, 13}, {"type 64 and up", 70, 12}, {"another type", 8, 12}};
    for (const Case &c : refused) {
        Tk2DynamicFrameSelection s = sel;
        // The type goes into both the selection and the argument, so a refusal cannot come from
        // the two disagreeing.
        s.type = (uint8_t)c.type;
        s.image_sub = c.sub;
        EXPECT_EQ(tk2_v1_boot_dynamic_creature_material_receipt_for_selection(&o.profile, c.type, 5, 6, &s, &r), 0)
            << c.what;
        EXPECT_EQ(r.found, 0u) << c.what;
    }
    // The fixture has no animation tables for the creature: no selection.
    EXPECT_EQ(tk2_v1_boot_dynamic_creature_material_receipt(&o.profile, 7, 5, 6, 0, &r), 0);
    EXPECT_EQ(r.found, 0u);
}

}  // namespace
