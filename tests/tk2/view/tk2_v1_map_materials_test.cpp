// Weapon and container sets checked against the viewport's fetch, and the
// image sub of a static object's descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tk2_graphics_writer.h"
#include "tk2_v1_boot_launch.h"
#include "tk2_v1_boot_profile.h"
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
