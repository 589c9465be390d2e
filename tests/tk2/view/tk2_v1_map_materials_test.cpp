// Weapon and container sets checked against the viewport's fetch, the
// animation frames of a creature set, and the image sub of a static
// object's descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_builders.h"
#include "tk2_dungeon_writer.h"
#include "tk2_graphics_writer.h"
#include "tk2_loaded_dungeon.h"
#include "tk2_v1_boot_launch.h"
#include "tk2_v1_boot_profile.h"
#include "tk2_v1_creature_ai_table.h"
#include "tk2_v1_gdat.h"
#include "tk2_v1_map_materials.h"
#include "tk2_v1_map_queries.h"

namespace {

// Weapons 3 (6 x 4) and 5 (8 x 2), and container 3 (6 x 4).
struct Archive {
    Tk2Graphics *graphics = nullptr;
    std::unique_ptr<Tk2BootProfile> profile{new Tk2BootProfile()};
    Archive() {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> a(24), b(16);
        for (size_t i = 0; i < a.size(); ++i) a[i] = (uint8_t)(i % 16);
        for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(15 - i % 16);
        g.add_image8(16, 3, 249, 6, 4, a);
        g.add_image8(16, 5, 249, 8, 2, b);
        g.add_image8(20, 3, 249, 6, 4, a);
        const std::vector<uint8_t> file = g.bytes();
        graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        profile->graphics_owner = graphics;
        profile->graphics = graphics ? &graphics->loader : nullptr;
    }
    ~Archive() { tk2_v1_boot_graphics_free(graphics); }
    Tk2ItemChip chip(int category, int type, int w, int h) const {
        Tk2ItemChip e{};
        e.type = (uint8_t)type;
        uint64_t size = 0;
        tk2_v1_query_gdat_entry_data_length(&graphics->loader, category, type, 1, 249, &size);
        e.image.raw_size = (uint32_t)size;
        e.image.width = w;
        e.image.height = h;
        return e;
    }
};

TEST(Tk2MapMaterials, WeaponSetCompletedOrEmptied) {
    Archive a;
    ASSERT_NE(a.graphics, nullptr);
    std::unique_ptr<Tk2ItemChipList> list(new Tk2ItemChipList());
    list->complete = 1;
    list->count = 2;
    list->e[0] = a.chip(16, 3, 6, 4);
    list->e[1] = a.chip(16, 5, 8, 2);
    ASSERT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 16, list.get()), 1);
    EXPECT_GT(list->e[0].decoded_check, 1u);
    EXPECT_GT(list->e[1].decoded_check, 1u);
    EXPECT_NE(list->e[0].decoded_check, list->e[1].decoded_check);
    EXPECT_EQ(list->count, 2);

    struct Case {
        const char *what;
        int category, type, w, h;
    };
    const Case bad[] = {
        {"width differs from the fetched image", 16, 5, 7, 2},
        {"height differs", 16, 5, 8, 3},
        {"no such image", 16, 9, 8, 2},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.what);
        list->complete = 1;
        list->count = 2;
        list->e[0] = a.chip(16, 3, 6, 4);
        list->e[1] = a.chip(c.category, c.type, c.w, c.h);
        if (c.type == 9) list->e[1].image.raw_size = 16;
        EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 16, list.get()), 0);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->complete, 0u);
        EXPECT_EQ(list->e[0].decoded_check, 0u);  // the good entry went with the set
    }
    // A container set is read from category 20.
    list->count = 1;
    list->e[0] = a.chip(20, 3, 6, 4);
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 20, list.get()), 1);
    list->count = 1;
    list->e[0] = a.chip(20, 3, 6, 4);
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 17, list.get()), 0);
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(nullptr, 16, list.get()), 0);
}

// Creature type 2 takes the static AI row 5, type 3 row 30, which is not
// static; both have a frame table of five frames, frame k's bytes k + 1,
// 16, 0, k.
TEST(Tk2MapMaterials, CreatureSetFramesFromTheRecords) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> frames;
    for (uint8_t k = 0; k < 5; ++k) frames.insert(frames.end(), {(uint8_t)(k + 1), 16, 0, k});
    for (uint8_t type : {2, 3}) g.add({15, type, 7, 252}, frames);
    g.add_word(15, 2, 5, 5);
    g.add_word(15, 3, 5, 30);
    const std::vector<uint8_t> file = g.bytes();
    Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(tk2_v1_creature_ai_spec(2), nullptr);
    ASSERT_EQ(tk2_v1_creature_ai_spec(2)->bytes[0] & 1, 1);
    ASSERT_EQ(tk2_v1_creature_ai_spec(3)->bytes[0] & 1, 0);

    // Creature records: words after the link are the possessions, type and
    // AI slot, hit points, frame base and animation word.
    gktest::Tk2DungeonWriter w;
    const int m = w.add_map({.width = 4, .height = 4});
    for (int x = 1; x < 3; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
    const uint16_t restart = 0x9000 | 2 << 6 | 3;  // three frames, phase restarted
    const uint16_t links[] = {
        w.add_record(4, {0xFFFE, 2 | 255 << 8, 10, 1, restart}),  // static, frame 1 + 0
        w.add_record(4, {0xFFFE, 3 | 0 << 8, 10, 0, 0x0001}),    // has an AI slot
        w.add_record(4, {0xFFFE, 2 | 255 << 8, 10, 4, 0x0003}),  // static, frame 7 of 5
    };
    w.place(links[0], m, 1, 1);
    w.place(links[1], m, 2, 1);
    w.place(links[2], m, 2, 1);
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    std::unique_ptr<Tk2BootProfile> profile(new Tk2BootProfile());
    profile->dungeon = d.get();
    profile->graphics_owner = graphics;
    profile->graphics = &graphics->loader;

    std::unique_ptr<Tk2CreatureChipList> list(new Tk2CreatureChipList());
    list->complete = 1;
    const uint16_t types[] = {2, 3, 2, 2};
    const uint16_t chip_links[] = {links[0], links[1], links[2], 0x1000 | 40};  // the last names no record
    for (int i = 0; i < 4; ++i) {
        list->e[i].link = chip_links[i];
        list->e[i].type = (uint8_t)types[i];
        list->e[i].animation_missing = 7;
    }
    list->count = 4;
    ASSERT_EQ(tk2_v1_boot_complete_creature_chip_materials(profile.get(), list.get()), 1);
    struct Expect {
        uint8_t found, missing;
        uint16_t offset;
        uint32_t frame;
    } expect[] = {{1, 0, 0, 0x01001002u}, {0, 1, 0, 0}, {0, 1, 3, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->e[i].animation_found, expect[i].found);
        EXPECT_EQ(list->e[i].animation_missing, expect[i].missing);
        EXPECT_EQ(list->e[i].frame_offset, expect[i].offset);
        EXPECT_EQ(list->e[i].frame, expect[i].frame);
        EXPECT_EQ(list->e[i].frame_top_bit, 0);
    }
    EXPECT_EQ(list->count, 4) << "the set is kept whole";
    // The static creature's restarted word went back into its record.
    int db = -1, size = 0;
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d.get(), links[0], &db, nullptr, &size);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(gktest::get_le16(std::vector<uint8_t>(rec, rec + size), 10), 0x8003u);

    list->complete = 0;
    EXPECT_EQ(tk2_v1_boot_complete_creature_chip_materials(profile.get(), list.get()), 0);
    list->complete = 1;
    EXPECT_EQ(tk2_v1_boot_complete_creature_chip_materials(nullptr, list.get()), 0);
    tk2_v1_boot_graphics_free(graphics);
}

TEST(Tk2MapMaterials, StaticObjectImageSub) {
    struct Case {
        int category, sub, rect, ok, image;
    };
    const Case cases[] = {
        {20, 4, 9, 1, 4}, {20, 0, 9, 1, 0}, {16, 4, 9, 0, 0}, {16, 0, 9, 1, 0},
        {21, 0, 9, 1, 0}, {20, 2, 9, 0, 0}, {20, 4, 0, 0, 0}, {15, 0, 9, 0, 0},
        {22, 0, 9, 0, 0},
    };
    for (const Case &c : cases) {
        int image = -1;
        EXPECT_EQ(tk2_v1_static_object_image_sub(c.category, c.sub, c.rect, &image), c.ok)
            << c.category << "/" << c.sub << "/" << c.rect;
        EXPECT_EQ(image, c.image) << c.category << "/" << c.sub;
    }
    EXPECT_EQ(tk2_v1_static_object_image_sub(20, 0, 9, nullptr), 0);
}

}  // namespace
