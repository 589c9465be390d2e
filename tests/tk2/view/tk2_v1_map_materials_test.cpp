// Weapon and container sets checked against the viewport's fetch, the
// animation frames of a creature set, and the image sub of a static
// object's descriptor.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/view/tk2_v1_map_materials.h"
#include "tk2/data/tk2_v1_map_queries.h"

namespace {

// Weapons 3 (6 x 4) and 5 (8 x 2), and container 3 (6 x 4).
struct Archive {
    // The archive owns graphics, while the profile just points to it and to the loader inside it.
    // Nothing reached through the profile may be used once the archive is gone.
    Tk2Graphics *graphics = nullptr;
    std::unique_ptr<Tk2BootProfile> profile{new Tk2BootProfile()};
    Archive() {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> a(24), b(16);
        // The two pictures get opposite ramps, 0 upward and 15 downward, so their decoded checks
        // can be expected to differ.
        for (size_t i = 0; i < a.size(); ++i) a[i] = (uint8_t)(i % 16);
        for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(15 - i % 16);
        g.add_image8(16, 3, 249, 6, 4, a);
        g.add_image8(16, 5, 249, 8, 2, b);
        g.add_image8(20, 3, 249, 6, 4, a);
        const std::vector<uint8_t> file = g.bytes();
        graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        profile->graphics_owner = graphics;
        // The loader is a member of the graphics object, so its address may be formed only after a
        // successful load.
        profile->graphics = graphics ? &graphics->loader : nullptr;
    }
    ~Archive() { tk2_v1_boot_graphics_free(graphics); }
    // Builds a list entry with the raw size found in the archive but the width and height claimed
    // by the caller, so a test can state dimensions that the picture does not have. It reads
    // through graphics, which must have loaded.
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

// A set is completed as a whole: each entry's picture is fetched, compared with the entry's
// dimensions and given a check of its decoded pixels. One entry that fails empties the list, even
// when the entries before it were good.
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
        // The previous case has emptied the list, so the flag, the count and both entries are set
        // again on each pass.
        list->complete = 1;
        list->count = 2;
        list->e[0] = a.chip(16, 3, 6, 4);
        list->e[1] = a.chip(c.category, c.type, c.w, c.h);
        // Gives the missing picture a nonzero raw size, so the entry looks filled in and it is the
        // absent image that has to be noticed.
        if (c.type == 9) list->e[1].image.raw_size = 16;
        EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 16, list.get()), 0);
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->complete, 0u);
        EXPECT_EQ(list->e[0].decoded_check, 0u);  // the good entry went with the set
    }
    // A container set is read from category 20.
    list->count = 1;
    list->e[0] = a.chip(20, 3, 6, 4);
    // The complete flag is still 0 from the last failure, and the set is accepted all the same;
    // the creature version further down refuses a list whose flag is 0.
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 20, list.get()), 1);
    list->count = 1;
    list->e[0] = a.chip(20, 3, 6, 4);
    // The entry is the one that has just passed; category 17 alone makes the call fail.
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(a.profile.get(), 17, list.get()), 0);
    EXPECT_EQ(tk2_v1_boot_complete_item_chip_materials(nullptr, 16, list.get()), 0);
}

// Creature type 2 takes the static AI row 5, type 3 row 30, which is not
// static; both have a frame table of five frames, frame k's bytes k + 1,
// 16, 0, k.
TEST(Tk2MapMaterials, CreatureSetFramesFromTheRecords) {
    // An entry without a usable animation does not fail the call, unlike a bad picture in an item
    // set: it is marked missing and the list keeps its four entries. The one success checks the
    // whole path from the record's frame base and animation word to a frame of the table.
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
    // Bit 0 of the first byte marks a static creature. These checks guard the premise of the test,
    // which needs one type of each sort.
    ASSERT_EQ(tk2_v1_creature_ai_spec(2)->bytes[0] & 1, 1);
    ASSERT_EQ(tk2_v1_creature_ai_spec(3)->bytes[0] & 1, 0);

    // Creature records: words after the link are the possessions, type and
    // AI slot, hit points, frame base and animation word.
    gktest::Tk2DungeonWriter w;
    const int m = w.add_map({.width = 4, .height = 4});
    for (int x = 1; x < 3; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
    // Shifts bind tighter than the or, so the word is 0x9000 | 0x80 | 3 = 0x9083. Completing the
    // entry stores it back as 0x8003, with bits 0x1000 and 0x80 cleared.
    const uint16_t restart = 0x9000 | 2 << 6 | 3;  // three frames, phase restarted
    // The second word packs the type in the low byte and the AI slot in the high one; 255 there
    // means no slot. The last number of the third record asks for offset 3 on base 4, which is
    // frame 7 and past the five in the table.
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
        // Preset to a value that is neither 0 nor 1, so both outcomes have to be written by the
        // call.
        list->e[i].animation_missing = 7;
    }
    list->count = 4;
    ASSERT_EQ(tk2_v1_boot_complete_creature_chip_materials(profile.get(), list.get()), 1);
    // Frame 1 holds the bytes 2, 16, 0, 1, which read as a little-endian word are 0x01001002. The
    // third entry keeps its offset of 3 although the frame is missing.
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
    // The link takes bytes 0 and 1 and the five words given above follow it, so the animation word
    // is at byte 10.
    EXPECT_EQ(gktest::get_le16(std::vector<uint8_t>(rec, rec + size), 10), 0x8003u);

    list->complete = 0;
    EXPECT_EQ(tk2_v1_boot_complete_creature_chip_materials(profile.get(), list.get()), 0);
    // Set again so that the null profile is the one reason left for the refusal.
    list->complete = 1;
    EXPECT_EQ(tk2_v1_boot_complete_creature_chip_materials(nullptr, list.get()), 0);
    tk2_v1_boot_graphics_free(graphics);
}

TEST(Tk2MapMaterials, StaticObjectImageSub) {
    // Category 20 takes sub 0 or 4 and returns it as the image; 16 and 21 take sub 0. Sub 2, rect
    // 0 and the categories on either side, 15 and 22, are refused.
    struct Case {
        int category, sub, rect, ok, image;
    };
    const Case cases[] = {
        {20, 4, 9, 1, 4}, {20, 0, 9, 1, 0}, {16, 4, 9, 0, 0}, {16, 0, 9, 1, 0},
        {21, 0, 9, 1, 0}, {20, 2, 9, 0, 0}, {20, 4, 0, 0, 0}, {15, 0, 9, 0, 0},
        {22, 0, 9, 0, 0},
    };
    for (const Case &c : cases) {
        // The -1 shows that a refusal writes 0 to the output.
        int image = -1;
        EXPECT_EQ(tk2_v1_static_object_image_sub(c.category, c.sub, c.rect, &image), c.ok)
            << c.category << "/" << c.sub << "/" << c.rect;
        EXPECT_EQ(image, c.image) << c.category << "/" << c.sub;
    }
    EXPECT_EQ(tk2_v1_static_object_image_sub(20, 0, 9, nullptr), 0);
}

// The view slot a static weapon or container is selected with comes from
// the graphics data's image offset of its category's entry 254 (an open
// container's from sub 4), 0 where the data have none.
TEST(Tk2MapMaterials, StaticSelectorsTakeTheirSlotFromTheGraphicsData) {
    // The last number of each offset entry is the one that becomes the slot: 5, 7 and 9. They
    // differ, so a selector that reads the wrong category or sub is noticed.
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_offset(16, 254, 0, 1, 5);
    g.add_offset(20, 254, 0, 0, 7);
    g.add_offset(20, 254, 4, 2, 9);
    const std::vector<uint8_t> file = g.bytes();
    Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(graphics, nullptr);
    Tk2BootProfile profile{};
    profile.graphics_owner = graphics;
    profile.graphics = &graphics->loader;
    Tk2BootProfile bare{};
    // Missing graphics data does not make a selector fail: it still returns 1 with slot 0. The
    // state comes from the object, so an open container has state 4 even then.
    struct Case {
        const char *name;
        Tk2BootProfile *profile;
        bool container, open;
        uint8_t slot, state;
    } cases[] = {
        {"weapon", &profile, false, false, 5, 0},
        {"closed container", &profile, true, false, 7, 0},
        {"open container", &profile, true, true, 9, 4},
        {"weapon without graphics data", &bare, false, false, 0, 0},
        {"container without graphics data", &bare, true, true, 0, 4},
    };
    for (const Case &c : cases) {
        Tk2StaticObject o{};
        o.link = 0x5402;
        o.item_type = 3;
        o.open = c.open ? 1 : 0;
        Tk2MaterialSelector sel{};
        const int r = c.container ? tk2_v1_boot_g1_static_container_selector(c.profile, &o, &sel)
                                  : tk2_v1_boot_g1_static_weapon_selector(c.profile, &o, &sel);
        EXPECT_EQ(r, 1) << c.name;
        EXPECT_EQ(sel.view_slot, c.slot) << c.name;
        EXPECT_EQ(sel.cls, c.container ? 20 : 16) << c.name;
        EXPECT_EQ(sel.state, c.state) << c.name;
    }
    Tk2MaterialSelector sel{};
    EXPECT_EQ(tk2_v1_boot_g1_static_weapon_selector(&profile, nullptr, &sel), 0);
    tk2_v1_boot_graphics_free(graphics);
}

// A map's sets are built only over a profile with graphics data and a
// dungeon holding the map; otherwise they stay empty, whatever they held.
TEST(Tk2MapMaterials, BindingsNeedGraphicsDataAndTheMap) {
    // The archive supplies graphics data, which leaves the dungeon and the map number as the
    // reasons for a refusal. The dungeon has one map, number 0, so 1 is the first number past it.
    Archive a;
    ASSERT_NE(a.graphics, nullptr);
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 4, .height = 4});
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    std::unique_ptr<Tk2ItemChipList> items(new Tk2ItemChipList());
    std::unique_ptr<Tk2CreatureChipList> creatures(new Tk2CreatureChipList());
    struct Case {
        const char *name;
        bool dungeon;
        int map;
    } cases[] = {{"no dungeon", false, 0}, {"a map past the dungeon", true, 1}, {"a negative map", true, -1}};
    for (const Case &c : cases) {
        a.profile->dungeon = c.dungeon ? d.get() : nullptr;
        // Stale contents are put in before the calls, so the zeros checked below prove that a
        // refused build clears its list.
        items->count = 3;
        items->complete = 1;
        creatures->count = 3;
        creatures->complete = 1;
        EXPECT_EQ(tk2_v1_boot_g1_weapon_map_chip_materials(a.profile.get(), c.map, items.get()), 0) << c.name;
        EXPECT_EQ(items->count, 0) << c.name;
        items->count = 3;
        EXPECT_EQ(tk2_v1_boot_g1_container_map_chip_materials(a.profile.get(), c.map, items.get()), 0) << c.name;
        EXPECT_EQ(items->complete, 0u) << c.name;
        EXPECT_EQ(tk2_v1_boot_g1_creature_map_chip_materials(a.profile.get(), c.map, creatures.get()), 0)
            << c.name;
        EXPECT_EQ(creatures->count, 0) << c.name;
    }
    // d is declared after a and so destroyed before it; without this the profile would hold a
    // pointer to a dungeon that is gone.
    a.profile->dungeon = nullptr;
}

// A wall text's wall graphic is kept with its raw entry; one whose picture
// is missing empties the whole set.
TEST(Tk2MapMaterials, TextWallGraphicsKeepTheirRawEntry) {
    // The outcomes separate a failure from nothing to do: a text of another kind is skipped and
    // the call succeeds with an empty list, while a wall text without its picture makes the call
    // return 0.
    struct Case {
        const char *name;
        bool picture;
        int kind;
        int result, count;
    } cases[] = {
        {"a wall text with its picture", true, 1, 1, 1},
        {"its picture missing", false, 1, 0, 0},
        {"no wall text (another kind)", false, 0, 1, 0},
    };
    for (const Case &c : cases) {
        gktest::Tk2GraphicsWriter g(5, false);
        // The words and the offset are written in all three cases, so in the second the picture is
        // the one thing lacking.
        for (uint8_t sub : {4, 5, 7, 10}) g.add_word(9, 3, sub, (uint16_t)(sub * 3));
        g.add_offset(9, 3, 253, 1, 2);
        std::vector<uint8_t> px(6 * 4, 5);
        std::vector<uint8_t> colours(16);
        for (size_t k = 0; k < colours.size(); ++k) colours[k] = (uint8_t)(15 - k);
        if (c.picture) g.add_image4(9, 3, 1, 6, 4, px, colours);
        const std::vector<uint8_t> file = g.bytes();
        Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        ASSERT_NE(graphics, nullptr) << c.name;
        Tk2BootProfile profile{};
        profile.graphics_owner = graphics;
        profile.graphics = &graphics->loader;
        std::unique_ptr<Tk2G1Map5TextList> texts(new Tk2G1Map5TextList());
        texts->h.complete = 1;
        texts->h.count = 1;
        texts->e[0].kind = (uint8_t)c.kind;
        // The low byte selects the ornament: 0x0203 gives 3, the index under which the words and
        // the picture were added.
        texts->e[0].text_index = 0x0203;  // ornament 3
        std::unique_ptr<Tk2TextWallGfxList> out(new Tk2TextWallGfxList());
        EXPECT_EQ(tk2_v1_boot_g1_text_wall_gfx_materials(&profile, texts.get(), out.get()), c.result) << c.name;
        EXPECT_EQ(out->count, c.count) << c.name;
        if (c.count) {
            const Tk2WallGfxMaterial &m = out->e[0].m;
            EXPECT_EQ(m.ornament, 3) << c.name;
            EXPECT_EQ(m.raw.found, 1) << c.name;
            EXPECT_NE(m.raw.bytes, nullptr) << c.name;
            EXPECT_NE(m.raw.data_check, 0u) << c.name;
            EXPECT_EQ(tk2_v1_g1_text_wall_gfx_allows_button_material(out.get(), 3, 1), 1) << c.name;
        }
        EXPECT_EQ(tk2_v1_boot_g1_text_wall_gfx_materials(&profile, nullptr, out.get()), 0) << c.name;
        tk2_v1_boot_graphics_free(graphics);
    }
    Tk2BootProfile bare{};
    std::unique_ptr<Tk2ActuatorWallGfxRecord> actuator(new Tk2ActuatorWallGfxRecord());
    // Set beforehand, so the 0 checked below has to come from the call.
    actuator->ok = 1;
    EXPECT_EQ(tk2_v1_boot_g1_actuator_wall_gfx_materials(&bare, 0, actuator.get()), 0);
    EXPECT_EQ(actuator->ok, 0u) << "cleared without graphics data";
}

// A rect table with rect 7 a 24 x 12 area at (4, 5): a header, one range
// of rects 6-7, then each rect's type, parent and corner.
std::vector<uint8_t> one_rect_table() {
    std::vector<uint8_t> b;
    // Reads as marker, one range from 6 to 7, then rect 6 as type 9 without a parent, 24 x 12, and
    // rect 7 as type 1 with parent 6 at (4, 5): 12 words, 24 bytes.
    for (uint16_t w : {0xFC0D, 1, 6, 7, 9, 0, 24, 12, 1, 6, 4, 5}) gktest::append16(b, w, false);
    return b;
}

// A static object's and a flying item's material receipts: the picture's
// raw entry, its colour map and the rect, each required; a container's
// open picture is image 4, a weapon has none.
TEST(Tk2MapMaterials, ObjectMaterialReceipts) {
    gktest::Tk2GraphicsWriter g(5, false);
    std::vector<uint8_t> px(6 * 4, 5), colours(16);
    for (size_t k = 0; k < colours.size(); ++k) colours[k] = (uint8_t)k;
    g.add_image4(16, 3, 0, 6, 4, px, colours);
    g.add_image4(20, 2, 0, 6, 4, px, colours);
    // The open picture is 5 x 3 and the closed one 6 x 4, so the two images of container 2 are not
    // alike.
    g.add_image4(20, 2, 4, 5, 3, px, colours);
    g.add_image4(14, 1, 9, 8, 2, std::vector<uint8_t>(16, 2), colours);
    g.add({1, 0, 4, 0}, one_rect_table());
    const std::vector<uint8_t> file = g.bytes();
    Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(graphics, nullptr);
    Tk2BootProfile profile{};
    profile.graphics_owner = graphics;
    profile.graphics = &graphics->loader;

    // A refused case departs from a working one in a single respect where it can: the rect, the
    // sub or the index. The flying weapon uses the picture and rect of the first case and is
    // refused by the flying query.
    struct Case {
        const char *name;
        bool flying;
        uint8_t category, index, sub;
        int rect, result, image_sub;
    } cases[] = {
        {"a weapon", false, 16, 3, 0, 7, 1, 0},
        {"a closed container", false, 20, 2, 0, 7, 1, 0},
        {"an open container", false, 20, 2, 4, 7, 1, 4},
        {"a weapon with sub 4", false, 16, 3, 4, 7, 0, 0},
        {"no rect", false, 16, 3, 0, 0, 0, 0},
        {"a rect the table lacks", false, 16, 3, 0, 9, 0, 0},
        {"a weapon without a picture", false, 16, 4, 0, 7, 0, 0},
        {"a flying item", true, 14, 1, 9, 7, 1, 9},
        {"a flying item of sub 11", true, 14, 1, 11, 7, 0, 0},
        {"a flying weapon", true, 16, 3, 0, 7, 0, 0},
    };
    for (const Case &c : cases) {
        Tk2G1MaterialDescriptor d{1, c.category, c.index, c.sub, 0x1234};
        Tk2G1MaterialReceipt r{};
        // Neither 0 nor 1, so the check of valid holds only if the call wrote it.
        r.valid = 7;
        const int got = c.flying ? tk2_v1_boot_g1_flying_item_material_receipt(&profile, &d, c.rect, &r)
                                 : tk2_v1_boot_g1_static_object_material_receipt(&profile, &d, c.rect, &r);
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(r.valid, c.result) << c.name << ": cleared on a failure";
        // The fields below carry a meaning only in a receipt that was filled in.
        if (!c.result) continue;
        EXPECT_EQ(r.image_sub, c.image_sub) << c.name;
        EXPECT_NE(r.raw, nullptr) << c.name;
        EXPECT_NE(r.palette_check, 0u) << c.name;
        EXPECT_NE(r.rect_check, 0u) << c.name;
        if (c.flying) {
            EXPECT_EQ(r.raw_width, 8) << c.name;
            EXPECT_EQ(r.raw_height, 2) << c.name;
            EXPECT_GT(r.check, 1u) << c.name;
            Tk2G1MaterialReceipt other{};
            // Nothing else in the descriptor changes, so a different check must come from this
            // word.
            d.last_word = 0x4321;
            ASSERT_EQ(tk2_v1_boot_g1_flying_item_material_receipt(&profile, &d, c.rect, &other), 1);
            EXPECT_NE(other.check, r.check) << "the descriptor's last word is checked";
        }
    }
    // The same category, index and sub as the weapon that passes, with the leading valid field at
    // 0.
    Tk2G1MaterialDescriptor invalid{0, 16, 3, 0, 0};
    Tk2G1MaterialReceipt r{};
    EXPECT_EQ(tk2_v1_boot_g1_static_object_material_receipt(&profile, &invalid, 7, &r), 0);
    tk2_v1_boot_graphics_free(graphics);
}

// A wall text's message read from the graphics data's texts through the
// profile; a text the data lack fails the list.
TEST(Tk2MapMaterials, WallTextMessagesFromTheGraphicsData) {
    gktest::Tk2GraphicsWriter g(5, false);
    const std::string tower = "THE TOWER";
    // The text goes in as its nine characters without a terminator, and the message size expected
    // below is the same nine.
    g.add({3, 0x11, 5, 0}, std::vector<uint8_t>(tower.begin(), tower.end()));
    const std::vector<uint8_t> file = g.bytes();
    Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
    ASSERT_NE(graphics, nullptr);
    Tk2BootProfile profile{};
    profile.graphics_owner = graphics;
    profile.graphics = &graphics->loader;
    std::unique_ptr<Tk2G1Map5TextList> texts(new Tk2G1Map5TextList());
    texts->h.complete = 1;
    texts->h.map = 5;
    texts->h.count = 1;
    texts->e[0].kind = 1;
    texts->e[0].bit0 = 1;
    // The low byte, 0x11, is the second number of the text's key in the graphics file. Changing it
    // to 0x12 further down names a text that was not added.
    texts->e[0].text_index = (uint16_t)(14 << 8 | 0x11);
    std::unique_ptr<Tk2G1Map5GdatMessages> out(new Tk2G1Map5GdatMessages());
    ASSERT_EQ(tk2_v1_boot_g1_gdat_text_materials(&profile, texts.get(), out.get()), 1);
    ASSERT_EQ(out->messages, 1);
    EXPECT_EQ(out->e[0].size, tower.size());
    texts->e[0].text_index = (uint16_t)(14 << 8 | 0x12);
    EXPECT_EQ(tk2_v1_boot_g1_gdat_text_materials(&profile, texts.get(), out.get()), 0) << "no such text";
    // The list held one message from the earlier call, so the failed one must have emptied it.
    EXPECT_EQ(out->messages, 0);
    Tk2BootProfile bare{};
    EXPECT_EQ(tk2_v1_boot_g1_gdat_text_materials(&bare, texts.get(), out.get()), 0);
    tk2_v1_boot_graphics_free(graphics);
}

}  // namespace
