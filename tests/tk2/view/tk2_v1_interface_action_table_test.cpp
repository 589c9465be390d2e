// The interface action table: reading its ramps and darkening colour maps
// through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_interface_action_table.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Levels and colours run in parallel: the colour at a position has the level at the same position.
// Both must have the same length, because the item stores one length for the two.
struct Ramp {
    std::vector<uint8_t> levels, colours;
};

// Ramp 0: levels 0 20 40 60, colours 100-103. Ramp 1: one colour, 200.
// Ramp 2: levels 10 30 50 (nothing brackets a target below 10), colours
// 50-52. Every other palette colour sits at ramp 0 position 0.
std::vector<uint8_t> action_bytes(size_t colour_index_size = 512) {
    const std::vector<Ramp> ramps = {
        {{0, 20, 40, 60}, {100, 101, 102, 103}}, {{30}, {200}}, {{10, 30, 50}, {50, 51, 52}}};
    // Lays the item out as the reader expects it: the number of ramps, one length byte per ramp,
    // then for each ramp its levels followed by its colours, and last the colour index with two
    // bytes for each of the 256 palette colours, ramp first and position second.
    std::vector<uint8_t> b = {(uint8_t)ramps.size()};
    for (const Ramp &r : ramps) b.push_back((uint8_t)r.levels.size());
    for (const Ramp &r : ramps) {
        b.insert(b.end(), r.levels.begin(), r.levels.end());
        b.insert(b.end(), r.colours.begin(), r.colours.end());
    }
    // The zeros are meaningful, since a pair of zeros names position 0 of ramp 0. Only colours
    // with another place need an entry below.
    std::vector<uint8_t> index(512, 0);
    for (int p = 0; p < 4; ++p) index[2 * (100 + p)] = 0, index[2 * (100 + p) + 1] = (uint8_t)p;
    index[2 * 200] = 1;
    for (int p = 0; p < 3; ++p) index[2 * (50 + p)] = 2, index[2 * (50 + p) + 1] = (uint8_t)p;
    // A smaller size cuts the index at its end; 511 loses the last byte of the pair for colour
    // 255.
    index.resize(colour_index_size);
    b.insert(b.end(), index.begin(), index.end());
    return b;
}

TEST(Tk2ActionTable, ReadsRampsAndRefusesMalformedItems) {
    const std::vector<uint8_t> b = action_bytes();
    Tk2InterfaceActionTable t{};
    ASSERT_EQ(tk2_v1_interface_action_table_from_bytes(b.data(), b.size(), &t), 1);
    EXPECT_EQ(t.ramp_count, 3u);
    EXPECT_EQ(t.level_total, 8u);
    EXPECT_EQ(t.colour_index_offset, 1u + 3u + 16u);
    EXPECT_EQ(t.colour_index_size, 512u);
    // The three lengths end at offset 4. Ramp 0 has its levels at 4 and colours at 8, ramp 1 a
    // single byte of each at 12 and 13, ramp 2 levels at 14 and colours at 17, and the index
    // follows at 20.
    EXPECT_EQ(t.ramps[0].level_offset, 4u);
    EXPECT_EQ(t.ramps[0].colour_offset, 8u);
    EXPECT_EQ(t.ramps[1].level_offset, 12u);
    EXPECT_EQ(t.ramps[2].colour_offset, 17u);
    // The check covers every byte of the item, the colour index as well as the ramps.
    EXPECT_EQ(t.check, tk2_v1_plan_mix_bytes(0x49374154u, b.data(), b.size()));

    // Each item stops being readable at a later point than the one before. The last promises a
    // ramp of three, which needs 1 + 1 + 3 + 3 = 8 bytes, and has seven.
    struct Bad {
        const char *what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"no ramps", {0, 1, 2, 3}},
        {"lengths cut", {3, 1}},
        {"a ramp of length 0", {2, 1, 0, 5, 5}},
        {"ramps cut", {1, 3, 0, 10, 20, 1, 2}},
    };
    for (const Bad &c : bad) {
        // The table was filled by the good read above, so a refused item must clear it, data
        // pointer included.
        t.valid = 7;
        EXPECT_EQ(tk2_v1_interface_action_table_from_bytes(c.bytes.data(), c.bytes.size(), &t), 0)
            << c.what;
        EXPECT_EQ(t.valid, 0u) << c.what;
        EXPECT_EQ(t.data, nullptr) << c.what;
    }
}

TEST(Tk2ActionTable, RemapChoosesTheNearestDarkerColourOfTheRamp) {
    const std::vector<uint8_t> b = action_bytes();
    Tk2InterfaceActionTable t{};
    ASSERT_EQ(tk2_v1_interface_action_table_from_bytes(b.data(), b.size(), &t), 1);
    // The colour's level is scaled by (64 - darkness) / 64, and the ramp position nearest to that
    // target is taken. Colour 103 has level 60: darkness 16 gives 60 * 48 / 64 = 45, nearest to
    // level 40 and so 102, while darkness 32 gives 30, halfway between 20 and 40, and the lower
    // position wins with 101. Colour 50 at darkness 64 has target 0, under ramp 2's first level of
    // 10, and goes to the last position, 52.
    struct Case {
        const char *what;
        uint8_t colour;
        int darkness;
        uint8_t expected;
    } cases[] = {
        {"darkness 0 keeps a colour", 102, 0, 102},
        {"darkness 0 keeps the top", 103, 0, 103},
        {"darkness 64 gives position 0", 103, 64, 100},
        {"beyond 64 counts as 64", 102, 300, 100},
        {"target 45 nearest 40", 103, 16, 102},
        {"a tie takes the lower position", 103, 32, 101},
        {"below the first level: last position", 50, 64, 52},
        {"a ramp of length 1 at darkness 0", 200, 0, 200},
        {"a ramp of length 1 at darkness 64", 200, 64, 200},
    };
    for (const Case &c : cases) {
        uint8_t map[1] = {c.colour};
        // With -1 for both of the last arguments no entry is exempt.
        EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, map, 1, c.darkness, -1, -1), 1)
            << c.what;
        EXPECT_EQ(map[0], c.expected) << c.what;
    }

    uint8_t map[16];
    for (int i = 0; i < 16; ++i) map[i] = (uint8_t)(100 + (i & 3));
    // Entry 10 is the exempt one and holds 100 + (10 & 3) = 102. 99 lies beyond the sixteen
    // entries and has no effect here.
    ASSERT_EQ(tk2_v1_interface_action_table_remap_palette(&t, map, 16, 64, 10, 99), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(map[i], i == 10 ? 102 : 100) << "entry " << i << ": the key keeps its colour";
}

TEST(Tk2ActionTable, RemapRefusals) {
    const std::vector<uint8_t> shortened = action_bytes(511);
    Tk2InterfaceActionTable t{};
    // Reading accepts the shortened index; it is the remap that insists on all 512 bytes. It
    // refuses even though the pairs for colours 100 and 101 are present.
    ASSERT_EQ(tk2_v1_interface_action_table_from_bytes(shortened.data(), shortened.size(), &t), 1);
    uint8_t map[2] = {100, 101};
    EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, map, 2, 0, -1, -1), 0);
    EXPECT_EQ(map[1], 101);

    std::vector<uint8_t> b = action_bytes();
    const size_t index = 1 + 3 + 16;
    b[index + 2 * 7] = 3;       // colour 7 names a ramp past the count
    b[index + 2 * 8 + 1] = 4;   // colour 8 a position past ramp 0's end
    // The reader does not look into the colour index, so both wrong pairs come to light only when
    // a map uses colour 7 or 8.
    ASSERT_EQ(tk2_v1_interface_action_table_from_bytes(b.data(), b.size(), &t), 1);
    for (uint8_t bad : {7, 8}) {
        uint8_t m[3] = {103, bad, 103};
        EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, m, 3, 64, -1, -1), 0);
        // The map is rewritten in place, entry by entry. After a return of 0 it may be half
        // darkened, so a caller that needs the old colours must keep a copy.
        EXPECT_EQ(m[0], 100) << "entries before the stop are rewritten";
        EXPECT_EQ(m[2], 103) << "entries after it are not";
    }
    uint8_t m[1] = {100};
    EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, m, 0, 0, -1, -1), 0);
    // The map holds one byte, so the count has to be refused before any entry is read.
    EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, m, 257, 0, -1, -1), 0);
    EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&t, nullptr, 1, 0, -1, -1), 0);
    Tk2InterfaceActionTable empty{};
    EXPECT_EQ(tk2_v1_interface_action_table_remap_palette(&empty, m, 1, 0, -1, -1), 0);
}

TEST(Tk2ActionTable, LoadsFromTheGraphicsOwner) {
    const std::vector<uint8_t> item = action_bytes();
    gktest::Tk2GraphicsWriter w;
    // This key is where the boot call looks for the table.
    w.add({1, 0, 7, 2}, item);
    const std::vector<uint8_t> file = w.bytes();
    Tk2BootProfile profile{};
    // Only graphics_owner is set and the profile's loader pointer stays null, so the lookup has to
    // go through the owner.
    profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(profile.graphics_owner, nullptr);
    Tk2InterfaceActionTable t{};
    EXPECT_EQ(tk2_v1_boot_interface_action_table(&profile, &t), 1);
    EXPECT_EQ(t.size, item.size());
    EXPECT_EQ(t.ramp_count, 3u);
    tk2_v1_boot_graphics_free(profile.graphics_owner);

    // A profile without graphics and a null profile are both answered with 0.
    Tk2BootProfile none{};
    EXPECT_EQ(tk2_v1_boot_interface_action_table(&none, &t), 0);
    EXPECT_EQ(tk2_v1_boot_interface_action_table(nullptr, &t), 0);
}

}  // namespace
