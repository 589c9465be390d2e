// Creatures, items and projectiles in title C's dungeon view: their render
// plans, the shared far-to-near order, the blit descriptors, and the passes
// with their receipts, misses and click targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "support/golden.h"
#include "support/tk2_busy_objects.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_missile_plan.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// The target is filled with this value so that drawn pixels can be counted. A test image must not
// use it as a colour, or its pixels would pass for undrawn ones.
constexpr uint8_t k_untouched = 0xEE;

// Stands in for the game's graphics: the viewport asks for an image by index through the two
// static callbacks, with this object as their user pointer.
struct Images {
    struct Image {
        std::vector<uint8_t> pixels;
        int w, h;
    };
    std::map<Tk2GraphicIndex, Image> by_index;
    // Makes an image of one solid colour. Adding an index again replaces its pixels, which ends
    // the life of a pointer fetched for it before.
    void add(Tk2GraphicIndex index, int w, int h, uint8_t colour) {
        by_index[index] = Image{std::vector<uint8_t>((size_t)w * h, colour), w, h};
    }
    // A missing index returns -1 and leaves the outputs alone; this is how a test plays an image
    // that does not exist. On success the pixels still belong to the map, and the stride equals
    // the width because the rows are packed.
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        auto &m = static_cast<Images *>(user)->by_index;
        auto it = m.find(index);
        if (it == m.end()) return -1;
        *pixels = it->second.pixels.data();
        *w = it->second.w, *h = it->second.h, *stride = it->second.w;
        return 0;
    }
    // Gives the identity map, so image colours reach the target unchanged. The check is the hash
    // of that same map, and the creature chips further down must carry an equal value to be
    // accepted.
    static int palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        for (int i = 0; i < 16; ++i) map[i] = (uint8_t)i;
        *check = tk2_v1_plan_palette_map_hash(map);
        return 0;
    }
};

// A viewport with its own target and images. The viewport is given pointers to both, so a Scene
// has to stay at one address and outlive the draws made with it.
struct Scene {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>((size_t)320 * 200, k_untouched);
    Images images;
    // The party stands at (5, 5) unless a test moves it, so with facing 0 the square ahead is (5,
    // 4).
    explicit Scene(int facing = 0, bool backbuffer = false) {
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), backbuffer ? 1 : 0);
        tk2_v1_viewport_set_party(v.get(), facing, 5, 5);
        tk2_v1_viewport_set_asset_provider(v.get(), Images::fetch, &images);
        tk2_v1_viewport_set_asset_palette_provider(v.get(), Images::palette, &images);
    }
    // Counts target pixels that no longer hold the fill value; a draw that covers only colour-key
    // pixels would count as none.
    int touched() const {
        return (int)std::count_if(target.begin(), target.end(),
                                  [](uint8_t p) { return p != k_untouched; });
    }
};

// Makes a creature that is shown by its field graphic and takes its place from the rect14 table.
// Tests clear field_flag afterwards to get a body without a placement. The link is derived from
// the type, so creatures of different types have different links.
Tk2CreatureSlot creature(int type, int map_x, int map_y, int x, int y) {
    Tk2CreatureSlot c{};
    c.type = (uint8_t)type;
    c.draw_mode = 2;
    c.field_flag = 1;
    c.field_present = 1;
    c.map_x = (int16_t)map_x;
    c.map_y = (int16_t)map_y;
    c.x = (int16_t)x;
    c.y = (int16_t)y;
    c.link = (int16_t)(0x100 + type);
    return c;
}

// Fills the four directions alike, so the facing does not matter to the result. A scale of 64
// leaves the image at its own size.
Tk2Rect14Entry rect14(int position, int image) {
    Tk2Rect14Entry e{};
    e.position = (uint8_t)position;
    for (int d = 0; d < 4; ++d) {
        e.image[d] = (uint8_t)image;
        e.scale[d] = 64;
    }
    return e;
}

// Finds the view cell of a map square for a party at (5, 5). For a square outside the view the
// result is -1 and pass is set to -1 as well.
int cell_of(int map_x, int map_y, int facing, int *pass) {
    int cell = -1;
    tk2_v1_viewport_static_object_cell_for_map(map_x, map_y, facing, 5, 5, &cell, pass);
    return cell;
}

// A floor item placed by a source plan, drawn from a static material of
// 8 x 8 pixels: colour 3 with a checkerboard of colour-key pixels.
struct PlacedItem {
    Tk2ItemPlanEntry e{};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64);
    Tk2StaticItemMaterial material{};
    // The plan entry and the material are filled with the same category, item, graphic, link,
    // square, cell and key, so that the one can be found for the other.
    PlacedItem(int map_x, int map_y) {
        // Pixel 0 has colour 3, pixel 1 the key colour 10, and so on; half of the 64 pixels are
        // see-through.
        for (int i = 0; i < 64; ++i) pixels[i] = ((i / 8 + i % 8) & 1) ? 10 : 3;
        e.category = 16;
        e.item_index = 2;
        e.graphic = tk2_v1_viewport_item_graphic_index(16, 2, 0);
        // The words hold the object's link and its map square; the click target reports the same
        // three values.
        e.words[0] = 77;
        e.words[1] = (int16_t)map_x;
        e.words[2] = (int16_t)map_y;
        e.placement[1] = 1;
        e.placement[3] = 1;
        // The cell stays 3 whatever square is passed in. The click target tests can therefore vary
        // the square alone, without moving the pixels.
        e.cell = 3;
        e.pass = tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(3);
        e.source_rect = 5000;
        e.x = 100;
        e.y = 100;
        // The key words run from 1 to 4 because the setter refuses a material with a zero among
        // them.
        for (int k = 0; k < 4; ++k) e.material_key[k] = (uint32_t)(k + 1);
        material.valid = 1;
        material.category = 16;
        material.item_index = 2;
        material.graphic = e.graphic;
        material.link = 77;
        material.map_x = (int16_t)map_x;
        material.map_y = (int16_t)map_y;
        material.cell = 3;
        for (int k = 0; k < 4; ++k) material.key[k] = (uint32_t)(k + 1);
        // The material points into this object's own vector, so the PlacedItem must live for as
        // long as its material may be drawn.
        material.pixels = pixels.data();
        material.width = material.rows = material.stride = 8;
        for (int i = 0; i < 16; ++i) material.colour_map[i] = (uint8_t)i;
    }
};

TEST(Tk2ObjectPlans, CreaturesOffTheViewAreLeftOut) {
    // The limits are those of the surface drawn on: 320 wide for the full screen, 224 x 136 for
    // the back buffer. The last column is kept and the next one is not.
    struct Case {
        const char *name;
        bool backbuffer;
        int x, y;
        bool kept;
    } cases[] = {
        {"full screen, last column", false, 319, 100, true},
        {"full screen, x 320", false, 320, 100, false},
        {"back buffer, last column", true, 223, 100, true},
        {"back buffer, x 224", true, 224, 100, false},
        {"back buffer, y 136", true, 100, 136, false},
        {"negative x", false, -1, 100, false},
    };
    for (const Case &c : cases) {
        Scene s(0, c.backbuffer);
        s.v->objects.creatures[0] = creature(4, 5, 4, c.x, c.y);
        s.v->objects.creature_count = 1;
        Tk2CreaturePlan plan;
        // The call succeeds even when the creature is left out; only the count tells. The plan is
        // passed in uninitialised, so the builder has to set that count itself.
        ASSERT_EQ(tk2_v1_viewport_build_creature_render_plan(s.v.get(), &plan), 1);
        EXPECT_EQ(plan.count, c.kept ? 1 : 0) << c.name;
    }
    Tk2CreaturePlan empty;
    // A null viewport is not an error either: it gives an empty plan.
    EXPECT_EQ(tk2_v1_viewport_build_creature_render_plan(nullptr, &empty), 1);
    EXPECT_EQ(empty.count, 0);
}

TEST(Tk2ObjectPlans, CreaturesSortFarToNearOnlyWhenAllArePlaced) {
    const Tk2Rect14Entry table[1] = {rect14(12, 5)};
    // The second round takes the field flag from slot 1 only. One creature without a placement is
    // enough to keep the whole plan in slot order.
    for (bool body_without_field : {false, true}) {
        Scene s;
        tk2_v1_viewport_set_gdat_interface_rect14(s.v.get(), table, 1, 14);
        // Slot 0 one square ahead, slot 1 two squares ahead (farther).
        s.v->objects.creatures[0] = creature(7, 5, 4, 100, 80);
        s.v->objects.creatures[1] = creature(9, 5, 3, 110, 70);
        if (body_without_field) s.v->objects.creatures[1].field_flag = 0;
        s.v->objects.creature_count = 2;
        Tk2CreaturePlan plan;
        ASSERT_EQ(tk2_v1_viewport_build_creature_render_plan(s.v.get(), &plan), 1);
        ASSERT_EQ(plan.count, 2);
        if (!body_without_field) {
            // The creature two squares ahead comes first although it sits in the later slot,
            // because the lower pass is drawn earlier and lies farther away.
            EXPECT_EQ(plan.e[0].slot, 1);
            EXPECT_LT(plan.e[0].pass, plan.e[1].pass);
            // The 5 is the image named by the rect14 entry; the body graphic in the other round
            // uses image 0.
            EXPECT_EQ(plan.e[0].graphic, tk2_v1_viewport_creature_field_graphic_index(9, 5));
            EXPECT_EQ(plan.e[0].rect14_present, 1);
            continue;
        }
        // The body keeps its graphic but no placement, so nothing is sorted.
        EXPECT_EQ(plan.e[0].slot, 0);
        EXPECT_EQ(plan.e[1].slot, 1);
        EXPECT_EQ(plan.e[1].graphic, tk2_v1_viewport_creature_graphic_index(9, 0));
        EXPECT_EQ(plan.e[1].rect14_present, 0);
        // -1 marks the missing place. It would sort before pass 0, so such an entry must not take
        // part in a comparison by pass.
        EXPECT_EQ(plan.e[1].position, -1);
        EXPECT_EQ(plan.e[1].pass, -1);
    }
}

TEST(Tk2ObjectPlans, ItemComesBeforeCreatureAtTheSamePassAndOrder) {
    Scene s;
    int pass = -1;
    const int cell = cell_of(5, 4, 0, &pass);
    ASSERT_GE(cell, 1);
    ASSERT_LE(cell, 15);
    Tk2StaticObjectSourcePlan sp;
    // This plan is made only to learn where the item will lie. The rect14 entry is then given the
    // same position, which puts the creature on the very spot of the item and forces a tie.
    ASSERT_EQ(tk2_v1_viewport_static_object_source_plan(
                  cell, pass, 16, 0, 0, 0, 0, 1, tk2_v1_viewport_static_object_visibility_bit(0, 0),
                  &sp),
              1);
    const Tk2Rect14Entry table[1] = {rect14(sp.position, 5)};
    tk2_v1_viewport_set_gdat_interface_rect14(s.v.get(), table, 1, 14);
    // The creature takes the first slot of both plans.
    s.v->objects.creatures[0] = creature(7, 5, 4, 100, 80);
    s.v->objects.creature_count = 1;
    Tk2ItemSlot &it = s.v->objects.items[0];
    it.category = 16;
    it.item_index = 1;
    it.x = 100;
    it.y = 90;
    it.placement[3] = 1;
    it.cell = (uint8_t)cell;
    it.pass = (int8_t)pass;
    // The slot repeats the inputs of the source plan above, so that the builder arrives at the
    // same place from them.
    it.source_value = 1;
    // The plan's rect number has its top bit set and the slot's has not: for cell 3 it is 5000 +
    // 75 + the position.
    it.source_rect = (uint16_t)(sp.rect_number & 0x7FFF);
    s.v->objects.item_count = 1;

    Tk2ItemPlan items;
    Tk2CreaturePlan creatures;
    Tk2IndoorDrawOrder order;
    ASSERT_EQ(tk2_v1_viewport_build_item_render_plan(s.v.get(), &items), 1);
    ASSERT_EQ(tk2_v1_viewport_build_creature_render_plan(s.v.get(), &creatures), 1);
    // Without an accepted source plan the item would have no place, and the tie below would not be
    // tested.
    ASSERT_EQ(items.e[0].sp_present, 1);
    ASSERT_EQ(tk2_v1_viewport_build_indoor_draw_order(s.v.get(), &items, &creatures, &order), 1);
    ASSERT_EQ(order.placed, 2);
    EXPECT_EQ(order.any_unplaced, 0);
    // Kind 1 is an item and kind 2 a creature. Pass and order are equal, so the kind alone
    // decides.
    EXPECT_EQ(order.e[0].kind, 1);
    EXPECT_EQ(order.e[1].kind, 2);
    EXPECT_EQ(order.e[0].pass, order.e[1].pass);
    EXPECT_EQ(order.e[0].order, order.e[1].order);

    // A creature without a placement follows as unplaced.
    s.v->objects.creatures[0].field_flag = 0;
    // Only the creature plan is built again. The order is written over the earlier result, so its
    // counts must start afresh: placed falls from 2 to 1.
    ASSERT_EQ(tk2_v1_viewport_build_creature_render_plan(s.v.get(), &creatures), 1);
    ASSERT_EQ(tk2_v1_viewport_build_indoor_draw_order(s.v.get(), &items, &creatures, &order), 1);
    EXPECT_EQ(order.placed, 1);
    EXPECT_EQ(order.unplaced_creatures, 1);
    EXPECT_EQ(order.any_unplaced, 1);
    EXPECT_EQ(order.e[1].kind, 2);
    // The unplaced creature still has a row after the placed ones, so it is drawn, but it is
    // marked as having no place.
    EXPECT_EQ(order.e[1].placed, 0);
}

TEST(Tk2ObjectBlits, FramesOfAnImage) {
    struct Case {
        // An image is a strip of square frames only if its width is a whole multiple of its
        // height: 96 / 32 gives 3, while 100 x 32 counts as one frame of 100.
        int w, h, count, frame_width;
    } cases[] = {{96, 32, 3, 32}, {100, 32, 1, 100}, {32, 32, 1, 32}, {20, 40, 1, 20}};
    for (const Case &c : cases) {
        int32_t fw = 0;
        EXPECT_EQ(tk2_v1_object_frame_count(c.w, c.h, &fw), c.count) << c.w << "x" << c.h;
        EXPECT_EQ(fw, c.frame_width) << c.w << "x" << c.h;
    }
    // In a strip of four, a creature seen from the side shows its second
    // frame.
    Tk2CreaturePlanEntry e{};
    // The graphic must not be 0, since that means there is no image and the blit would be refused.
    e.graphic = -5;
    e.body_frame = 0;
    e.facing = 1;
    Tk2ObjectBlit b;
    ASSERT_EQ(tk2_v1_viewport_creature_asset_blit(&e, 128, 32, 0, 0, &b), 1);
    // 128 x 32 makes four frames of 32, and the second starts at column 32. The stride stays that
    // of the whole strip, so the rows are still read correctly.
    EXPECT_EQ(b.src_x, 32);
    EXPECT_EQ(b.src_width, 32);
    EXPECT_EQ(b.stride, 128);
    EXPECT_EQ(b.colour_key, 10);
}

TEST(Tk2ObjectBlits, DepthScalesWithinLimits) {
    struct Case {
        const char *name;
        bool projectile;
        // The images are square, so one expected number serves for width and height. Creatures are
        // held between 8 and 64 pixels, projectiles between 3 and 32, whatever the depth would
        // give.
        int size, depth, expected;
    } cases[] = {
        {"creature 40 at depth 3", false, 40, 3, 19},
        {"creature 10 at depth 3: the minimum", false, 10, 3, 8},
        {"creature 100 near: the maximum", false, 100, 0, 64},
        {"creature 40 at depth 1", false, 40, 1, 32},
        {"projectile 20 at depth 3", true, 20, 3, 10},
        {"projectile 4 at depth 3: the minimum", true, 4, 3, 3},
        {"projectile 60 near: the maximum", true, 60, 0, 32},
    };
    for (const Case &c : cases) {
        Tk2ObjectBlit b;
        if (c.projectile) {
            Tk2ProjectilePlanEntry e{};
            e.graphic = -0x60101;
            e.depth = c.depth;
            e.x = 100;
            e.y = 50;
            // No seed is passed because this entry is not a cloud and its mirror does not matter
            // here.
            ASSERT_EQ(tk2_v1_viewport_projectile_asset_blit(&e, c.size, c.size, 0, 0, 0, nullptr,
                                                            &b),
                      1)
                << c.name;
        } else {
            Tk2CreaturePlanEntry e{};
            e.graphic = -0x20101;
            e.depth = c.depth;
            e.x = 100;
            e.y = 50;
            ASSERT_EQ(tk2_v1_viewport_creature_asset_blit(&e, c.size, c.size, 0, 0, &b), 1)
                << c.name;
        }
        EXPECT_EQ(b.width, c.expected) << c.name;
        EXPECT_EQ(b.height, c.expected) << c.name;
    }
    Tk2CreaturePlanEntry none{};
    Tk2ObjectBlit b;
    // An entry with graphic 0 is refused, and the blit's graphic becomes -1 so that it cannot be
    // taken for a real index.
    EXPECT_EQ(tk2_v1_viewport_creature_asset_blit(&none, 40, 40, 0, 0, &b), 0);
    EXPECT_EQ(b.graphic, -1);
}

TEST(Tk2ObjectBlits, ItemPlacements) {
    // The three placements have a rank: a rect14 entry comes first, then the source plan, then the
    // depth. An item is centred on its point, so 32 x 16 at full size starts at (100 - 16, 50 - 8)
    // = (84, 42).
    struct Case {
        const char *name;
        int r14, r14_offset, sp;
        int x, y, width, mirror;
    } cases[] = {
        // 32 x 16 at (100, 50), half size: 16 x 8 from (92, 46).
        {"rect14 alone", 1, 0, 0, 92, 46, 16, 1},
        {"rect14, zero offset, source plan: slot and packed offsets", 1, 0, 1, 92 + 3 + 1,
         46 - 2 - 1, 16, 1},
        {"rect14 offset wins over the source plan", 1, 64, 1, 92 - 7, 46, 16, 1},
        {"source plan alone: its stretch and mirror", 0, 0, 1, 84 + 4, 42 - 3, 32, 0},
        {"by depth: a strip of two 16-pixel frames", 0, 0, 0, 92, 42, 16, 2},
    };
    for (const Case &c : cases) {
        Tk2ItemPlanEntry e{};
        e.graphic = -0x10100100;
        e.x = 100;
        e.y = 50;
        // The entry's own mirror, 2, shows up only in the last case; the other placements bring
        // theirs, 1 from rect14 and 0 from the source plan.
        e.mirror = 2;
        // The high byte is the horizontal shift and the low byte the vertical one, read as signed:
        // 0xFF is -1. It is added only where the source plan's shifts are, so the first and last
        // cases stay centred.
        e.packed_offset = (1 << 8) | 0xFF;  // dx 1, dy -1
        e.r14_present = c.r14;
        // Scales are in 64ths, so 32 halves the image.
        e.r14_scale = 32;
        e.r14_offset = c.r14_offset;
        e.r14_mirror = 1;
        e.sp_present = c.sp;
        e.sp_stretch = 64;
        e.sp_dx = 3;
        e.sp_dy = -2;
        Tk2ObjectBlit b;
        ASSERT_EQ(tk2_v1_viewport_item_asset_blit(&e, 32, 16, 0, 0, 4, 32, &b), 1) << c.name;
        EXPECT_EQ(b.x, c.x) << c.name;
        EXPECT_EQ(b.y, c.y) << c.name;
        EXPECT_EQ(b.width, c.width) << c.name;
        EXPECT_EQ(b.mirror, c.mirror) << c.name;
    }
}

TEST(Tk2ObjectBlits, CloudMirrorDrawsOneStepFromTheCallersSeed) {
    Tk2ProjectilePlanEntry e{};
    e.graphic = -0x60101;
    e.cloud = 1;
    e.kind = 1;
    e.x = 100;
    e.y = 50;
    // For a start of 7 the next seed is 516311878; shifted right by 8 its last two bits are 3, so
    // the mirror is 3.
    for (uint32_t start : {12345u, 0xDEADBEEFu, 7u}) {
        uint32_t seed = start;
        Tk2ObjectBlit b;
        ASSERT_EQ(tk2_v1_viewport_projectile_asset_blit(&e, 96, 32, 0, 0, 3, &seed, &b), 1);
        // The arithmetic is unsigned and wraps at 32 bits, which the generator relies on. The
        // mirror is taken from the new seed, not from the one passed in.
        const uint32_t next = start * 0xBB40E62Du + 11u;
        EXPECT_EQ(seed, next);
        EXPECT_EQ(b.seed_before, start);
        EXPECT_EQ(b.seed_after, next);
        EXPECT_EQ(b.mirror, (int)((next >> 8) & 3));
        EXPECT_EQ(b.frame, 2);  // an odd tick
    }
    Tk2ObjectBlit b;
    // Without a seed nothing can be drawn from it and the mirror is 0. The even tick shows frame
    // 1, where the odd one showed frame 2.
    ASSERT_EQ(tk2_v1_viewport_projectile_asset_blit(&e, 96, 32, 0, 0, 4, nullptr, &b), 1);
    EXPECT_EQ(b.mirror, 0);
    EXPECT_EQ(b.frame, 1);
    // With a rect14 placement the seed is left alone.
    e.r14_present = 1;
    // Half scale applies to one frame of the strip: 32 pixels become 16.
    e.r14_scale = 32;
    e.r14_mirror = 1;
    uint32_t seed = 99;
    // The mirror comes from the placement, so no random step is needed. A step taken all the same
    // would shift the mirrors of later clouds.
    ASSERT_EQ(tk2_v1_viewport_projectile_asset_blit(&e, 96, 32, 0, 0, 3, &seed, &b), 1);
    EXPECT_EQ(seed, 99u);
    EXPECT_EQ(b.mirror, 1);
    EXPECT_EQ(b.width, 16);
}

TEST(Tk2ObjectPasses, FloorItemWithTheNeverImageIsNeverDrawn) {
    for (bool source : {true, false}) {
        Scene s;
        // Both settings are tried because they differ in the bookkeeping: a refused item counts as
        // a miss only when source materials are required.
        tk2_v1_viewport_set_source_materials_required(s.v.get(), source ? 1 : 0);
        PlacedItem item(5, 5);
        // The helper sets placement[1]; here placement[2] is used instead, together with the image
        // override 249.
        item.e.placement[1] = 0;
        item.e.placement[2] = 1;
        item.e.image_override = 249;
        ASSERT_EQ(tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(),
                                                                            &item.material, 1),
                  1);
        // Both the material and an ordinary image are supplied, so drawing nothing is due to the
        // override and not to missing pixels.
        s.images.add(item.e.graphic, 8, 8, 3);
        EXPECT_EQ(tk2_v1_render_item_row(s.v.get(), &item.e, 0), 0);
        EXPECT_EQ(s.touched(), 0);
        EXPECT_EQ(s.v->objects.items_drawn, 0);
        EXPECT_EQ(s.v->pass_miss_count, source ? 1u : 0u);
        EXPECT_EQ(s.v->pass_miss_mask, source ? TK2_PASS_FLOOR_ITEMS : 0u);
    }
}

TEST(Tk2ObjectPasses, FloorItemClickTargets) {
    // A click can reach the party's own square and the one straight ahead. For those side is 0 and
    // 3, whichever way the party faces; items elsewhere are drawn but get no target.
    struct Case {
        const char *name;
        int facing, map_x, map_y;
        int side;  // -1: no target
    } cases[] = {
        {"facing east, the square ahead", 1, 6, 5, 3},
        {"facing north, the square ahead", 0, 5, 4, 3},
        {"the party's own square", 2, 5, 5, 0},
        {"the square to the left", 0, 4, 5, -1},
        {"two squares ahead", 1, 7, 5, -1},
    };
    for (const Case &c : cases) {
        Scene s(c.facing);
        tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
        PlacedItem item(c.map_x, c.map_y);
        ASSERT_EQ(tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(),
                                                                            &item.material, 1),
                  1);
        ASSERT_EQ(tk2_v1_render_item_row(s.v.get(), &item.e, 0), 1) << c.name;
        EXPECT_EQ(s.v->objects.static_item_draws, 1);
        if (c.side < 0) {
            EXPECT_EQ(s.v->click_target_count, 0) << c.name;
            // 0 in the click map means no target. An item without one must leave the map as it
            // was.
            EXPECT_EQ(std::count(std::begin(s.v->click_map), std::end(s.v->click_map), 0),
                      320 * 200)
                << c.name;
            continue;
        }
        ASSERT_EQ(s.v->click_target_count, 1) << c.name;
        const Tk2ViewportClickTarget &t = s.v->click_targets[0];
        EXPECT_EQ(t.cell_side, c.side) << c.name;
        EXPECT_EQ(t.object_link, 77);
        EXPECT_EQ(t.map_x, c.map_x);
        EXPECT_EQ(t.map_y, c.map_y);
        EXPECT_EQ(t.kind, 1);
        // The loops below cover 8 x 8 pixels, so a target of another size has to stop the test
        // first.
        ASSERT_EQ(t.width, 8);
        ASSERT_EQ(t.height, 8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                // The map holds the target's index plus 1. See-through pixels keep 0, so a click
                // through a hole in the item does not hit it.
                const uint8_t want = item.pixels[i * 8 + j] == 10 ? 0 : 1;
                EXPECT_EQ(s.v->click_map[(t.y + i) * 320 + t.x + j], want) << c.name;
            }
    }
}

TEST(Tk2ObjectPasses, FourteenthFloorItemIsDrawnWithoutATarget) {
    Scene s;
    tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
    PlacedItem item(5, 5);
    ASSERT_EQ(
        tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(), &item.material, 1),
        1);
    // The same row is drawn at the same spot each time, so the targets lie exactly on top of one
    // another.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(tk2_v1_render_item_row(s.v.get(), &item.e, i), 1);
    // The full target list must not stop the drawing: 14 items are drawn while the targets stay at
    // the limit.
    EXPECT_EQ(s.v->objects.items_drawn, 14);
    EXPECT_EQ(s.v->click_target_count, TK2_CLICK_TARGETS);
    // Later targets over the same pixels take them over.
    EXPECT_EQ(s.v->click_map[(item.e.y - 4) * 320 + item.e.x - 4], 13);
}

TEST(Tk2ObjectPasses, CarriedItemOffScreenDrawsAndRecordsNothing) {
    // The two positions lie on either side of the right edge: 320 is the first column off the
    // screen.
    for (int x : {320, 319}) {
        Scene s;
        Tk2ItemSlot &c = s.v->objects.carried;
        c.category = 17;
        c.item_index = 3;
        c.image_field = 2;
        c.x = (int16_t)x;
        c.y = 50;
        s.v->objects.carried_present = 1;
        // The image exists in both rounds, so at 320 the position alone keeps the item from being
        // drawn.
        s.images.add(tk2_v1_viewport_item_graphic_index(17, 3, 2), 16, 16, 5);
        tk2_v1_render_carried_item(s.v.get());
        const bool drawn = x < 320;
        EXPECT_EQ(s.v->objects.carried_drawn, drawn ? 1 : 0) << x;
        EXPECT_EQ(s.v->objects.item_receipt.valid, drawn ? 1 : 0) << x;
        // The receipt and the trace must tell only of real draws, or a reader would take the item
        // for visible.
        EXPECT_EQ(s.v->objects.trace_count, drawn ? 1 : 0) << x;
        EXPECT_EQ(s.touched() > 0, drawn) << x;
    }
}

TEST(Tk2ObjectPasses, MaterialTraceHoldsSeventeen) {
    Scene s;
    // A note with graphic 0 names no image and is not recorded.
    tk2_v1_viewport_note_item_material(s.v.get(), 1, 0);
    EXPECT_EQ(s.v->objects.trace_count, 0);
    // The 18 notes carry the graphics -100 to -117. The list keeps the first 17, so its last entry
    // is -116 and the eighteenth is dropped without moving the others.
    for (int i = 0; i < 18; ++i) tk2_v1_viewport_note_item_material(s.v.get(), 2, -(100 + i));
    EXPECT_EQ(s.v->objects.trace_count, TK2_MATERIAL_TRACES);
    EXPECT_EQ(s.v->objects.trace_count_copy, TK2_MATERIAL_TRACES);
    EXPECT_EQ(s.v->objects.traces[16].graphic, -116);
}

TEST(Tk2ObjectPasses, CreatureMustMatchItsMapChip) {
    // The two rounds differ only in the chip's square. Link, type, facing, size and palette check
    // agree in both, so the refusal can have no other cause.
    for (bool listed : {false, true}) {
        Scene s;
        tk2_v1_viewport_set_source_materials_required(s.v.get(), 1);
        Tk2CreaturePlanEntry e{};
        e.type = 6;
        // Draw mode 2 makes this a creature that is checked against its chip; mode 3, used further
        // down, is drawn without one.
        e.draw_mode = 2;
        e.link = 0x140;
        e.map_x = 5;
        e.map_y = 4;
        e.facing = 2;
        e.x = 120;
        e.y = 70;
        e.graphic = tk2_v1_viewport_creature_graphic_index(6, 0);
        s.images.add(e.graphic, 24, 24, 7);
        auto chips = std::make_unique<Tk2CreatureChipList>();
        *chips = Tk2CreatureChipList{};
        // The list is marked complete so that it counts as a full account of the map's creatures.
        chips->complete = 1;
        chips->count = 1;
        Tk2CreatureChip &c = chips->e[0];
        c.link = 0x140;
        c.x = 5;
        c.y = listed ? 4 : 3;  // the chip of another square does not vouch for it
        c.facing = 2;
        c.type = 6;
        c.image.width = c.image.height = 24;
        uint8_t identity[16];
        for (int i = 0; i < 16; ++i) identity[i] = (uint8_t)i;
        // This must be the hash that Images::palette reports, since the image is drawn with that
        // palette.
        c.image.palette_check = tk2_v1_plan_palette_map_hash(identity);
        tk2_v1_viewport_set_g1_creature_map_chip_materials(s.v.get(), chips.get());
        EXPECT_EQ(tk2_v1_render_creature_row(s.v.get(), &e, 0), listed ? 1 : 0);
        EXPECT_EQ(s.v->objects.creatures_drawn, listed ? 1 : 0);
        // A creature turned down here is recorded as a miss of the creature pass, so the gap in
        // the frame can be traced.
        EXPECT_EQ(s.v->pass_miss_mask, listed ? 0u : TK2_PASS_CREATURES);
        EXPECT_EQ(s.touched() > 0, listed);
    }
}

// The map's weapon and container lists are bound only when complete; an
// incomplete list or none leaves the viewport without one.
TEST(Tk2ObjectPasses, WeaponAndContainerListsBoundWhenComplete) {
    Scene s;
    auto list = std::make_unique<Tk2ItemChipList>();
    *list = Tk2ItemChipList{};
    // Both setters follow the same rule, so each is paired with the field it writes and run
    // through the same steps.
    const struct {
        void (*set)(Tk2Viewport *, const Tk2ItemChipList *);
        const Tk2ItemChipList *Tk2ViewObjects::*field;
        const char *name;
    } setters[] = {{tk2_v1_viewport_set_g1_weapon_map_chip_materials, &Tk2ViewObjects::weapon_chips, "weapons"},
                   {tk2_v1_viewport_set_g1_container_map_chip_materials, &Tk2ViewObjects::container_chips,
                    "containers"}};
    for (const auto &k : setters) {
        list->complete = 1;
        k.set(s.v.get(), list.get());
        // The viewport keeps the caller's pointer and no copy, so the list must outlive its
        // binding.
        EXPECT_EQ(s.v->objects.*k.field, list.get()) << k.name;
        list->complete = 0;
        // The list is still bound from the call before. An incomplete one has to remove that
        // binding, not merely be ignored.
        k.set(s.v.get(), list.get());
        EXPECT_EQ(s.v->objects.*k.field, nullptr) << k.name << ": incomplete";
        list->complete = 1;
        // The list is bound again so that the null call has something to clear.
        k.set(s.v.get(), list.get());
        k.set(s.v.get(), nullptr);
        EXPECT_EQ(s.v->objects.*k.field, nullptr) << k.name << ": cleared";
        // With a null viewport the call must simply return.
        k.set(nullptr, list.get());
    }
}

TEST(Tk2ObjectPasses, ProjectilesDrawAndAdvanceTheSeed) {
    Scene s;
    // An odd tick, so a strip of three frames shows frame 2; the 48 x 16 image below is such a
    // strip.
    s.v->game_tick = 5;
    s.v->objects.projectile_seed = 1000;
    Tk2ProjectileSlot &p = s.v->objects.projectiles[0];
    p.graphics_class = 2;
    p.image_index = 1;
    p.kind = 1;
    p.x = 60;
    p.y = 40;
    Tk2ProjectileSlot &q = s.v->objects.projectiles[1];
    // Copying the first slot gives the second the same image and position, so its map is what
    // keeps it from being drawn.
    q = p;
    q.kind = 0;
    q.map_relative = 1;
    q.map = 3;  // another level: left out
    s.v->objects.projectile_count = 2;
    s.images.add(tk2_v1_viewport_projectile_graphic_index(2, 1, 0), 48, 16, 4);
    tk2_v1_render_projectiles(s.v.get());
    EXPECT_EQ(s.v->objects.projectiles_drawn, 1);
    // One step from 1000, not two: a projectile that is left out must not use up a random number.
    EXPECT_EQ(s.v->objects.projectile_seed, 1000u * 0xBB40E62Du + 11u);
    EXPECT_EQ(s.v->objects.drawn_projectile_count, 1);
    EXPECT_EQ(s.v->objects.projectile_receipt.blit.frame, 2);
    EXPECT_GT(s.touched(), 0);
}

TEST(Tk2ObjectSetters, StaticItemMaterialsAreAllOrNothing) {
    Scene s;
    PlacedItem a(5, 5), b(5, 4);
    Tk2StaticItemMaterial two[2] = {a.material, b.material};
    // The first call succeeds and fills two places, so that the refusal below has something to
    // remove.
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(), two, 2), 1);
    EXPECT_EQ(s.v->objects.static_item_count, 2);
    two[1].key[2] = 0;
    // One bad key turns down the whole set, and the materials bound before go too. Keeping them
    // would leave items of an earlier scene behind.
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(), two, 2), 0);
    EXPECT_EQ(s.v->objects.static_item_count, 0);
    EXPECT_EQ(s.v->objects.static_items[0].valid, 0);
    // The array has two entries, so a count of 9 has to be turned down without reading that far.
    EXPECT_EQ(tk2_v1_viewport_set_g1_scene_static_item_materials_direct(s.v.get(), two, 9), 0);
}

}  // namespace

namespace {

TEST(Tk2ObjectPasses, BusySceneGolden) {
    Scene s;
    // The golden image is compared whole, background included, so it starts from colour 0 instead
    // of the fill value used for counting.
    std::fill(s.target.begin(), s.target.end(), 0);
    gktest::Tk2BusyObjects busy;
    // The objects have to be installed before the passes run, and busy must stay alive until they
    // are done.
    busy.install(s.v.get());
    gktest::Tk2BusyObjects::render(s.v.get());
    const Tk2ViewObjects &o = s.v->objects;
    // The counters are checked before the image because they tell which pass went wrong, where the
    // picture only shows that something did.
    EXPECT_EQ(o.creatures_drawn, 4);
    EXPECT_EQ(o.rect14_creature_draws, 3);
    EXPECT_EQ(o.items_drawn, 8);
    EXPECT_EQ(o.possessions_drawn, 3);
    EXPECT_EQ(o.projectiles_drawn, 16);
    EXPECT_EQ(o.carried_drawn, 1);
    EXPECT_EQ(o.trace_count, 12);
    // The shared order covers items and creatures: 8 + 4 = 12. Possessions, projectiles and the
    // carried item are not part of it.
    EXPECT_EQ(o.indoor_order.total, 12);
    EXPECT_EQ(o.indoor_order.unplaced_creatures, 1);
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    uint8_t rgb[768];
    for (int c = 0; c < 256; ++c) {
        // 37 is odd, so the red value is different for each of the 256 colours. A single wrong
        // index therefore changes the picture.
        rgb[3 * c] = (uint8_t)(c * 37), rgb[3 * c + 1] = (uint8_t)(c * 91 + 40);
        rgb[3 * c + 2] = (uint8_t)(c * 53 + 90);
    }
    const gktest::Image image = gktest::Image::indexed(320, 200, s.target.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/objects-busy-320x200", image));
}

}  // namespace

namespace {

// Missiles lying in a view cell are drawn again over the places after them
// where a creature was drawn: the indoor pass tells the missile draw plan
// which places its creatures cover.
TEST(Tk2ObjectPasses, DrawnCreaturesCoverTheMissilesBeforeThem) {
    // The party faces north from (4, 6), so the square ahead is (4, 5), well inside the 9 x 10
    // map.
    constexpr int kPartyX = 4, kPartyY = 6;
    gktest::Tk2DungeonWriter w;
    const int m = w.add_map({.width = 9, .height = 10});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 9; ++x) w.set_square(m, x, y, gktest::kTk2Floor);
    for (int i = 0; i < gktest::kTk2G1Actuators; ++i) w.add_record(3, {0});
    for (int i = 0; i < gktest::kTk2G1Creatures; ++i) w.add_record(4, {0xFFFE});
    // The sword is added before the missiles because each of them needs its reference.
    const uint16_t sword = w.add_record(5, {0x0003});
    const int sx = kPartyX, sy = kPartyY - 1;  // the square ahead
    // A missile record begins with the reference to the thing that flies, low byte first. The two
    // are placed at sub-positions 0 and 1 of the same square.
    for (int k = 0; k < 2; ++k)
        w.place(w.add_record_bytes(14, {(uint8_t)sword, (uint8_t)(sword >> 8), 9, 9, 0, 0}), m,
                sx, sy, k);
    w.set_party(kPartyX, kPartyY, 0);
    w.set_spare_things(0);
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::G1));
    ASSERT_TRUE(d.g1());
    d->direct_roots = 0;
    Tk2RecordPools pools{};
    tk2_v1_g1_record_pools_from_dungeon(d.get(), &pools);
    // The context only points to the dungeon and the pools, so both must outlive the scenes that
    // use it.
    const Tk2LiveMissileContext ctx{d.get(), &pools, nullptr, nullptr, nullptr};

    // Where the missiles lie, and the place after the last of them.
    auto missiles = std::make_unique<Tk2LiveMissilePlan>();
    {
        // A scene of its own keeps this first look from leaving anything behind in the scenes of
        // the cases.
        Scene probe;
        tk2_v1_viewport_set_party(probe.v.get(), 0, kPartyX, kPartyY);
        ASSERT_EQ(tk2_v1_viewport_build_indoor_live_missile_plan(probe.v.get(), &ctx,
                                                                 missiles.get()),
                  1);
    }
    ASSERT_EQ(missiles->count, 2);
    // The second entry is the later one in the drawing order; a creature meant to cover both
    // missiles must come after it.
    const int cell = missiles->e[1].cell, last = missiles->e[1].order;
    uint8_t order[TK2_GRID_POSITIONS];
    ASSERT_EQ(tk2_v1_viewport_static_object_display_order(cell, order), 25);
    // If the last missile lay in the final place, no position would be left for the creature.
    ASSERT_LT(last + 1, 25);
    // The step after the last missile is turned back into a grid position, because the rect14
    // table places things by position.
    const int cover = order[last + 1];

    // A creature covers missiles only if it is both drawn and placed. Each of the last two cases
    // takes away one of these conditions, and no missile is drawn again.
    struct Case {
        const char *name;
        bool placed, image;
        int drawn, again;
    } cases[] = {
        {"a creature drawn just after the missiles", true, true, 1, 2},
        {"a creature without an image", true, false, 0, 0},
        {"a body drawn without a place", false, true, 1, 0},
    };
    uint8_t identity[16];
    for (int i = 0; i < 16; ++i) identity[i] = (uint8_t)i;
    for (const Case &c : cases) {
        Scene s;
        tk2_v1_viewport_set_party(s.v.get(), 0, kPartyX, kPartyY);
        // The only entry has the position just found, so a placed creature lands there.
        const Tk2Rect14Entry table[1] = {rect14(cover, 5)};
        tk2_v1_viewport_set_gdat_interface_rect14(s.v.get(), table, 1, 14);
        Tk2CreatureSlot cr = creature(7, sx, sy, 112, 80);
        // Placed: neither body nor field, drawn unchecked. Unplaced: a body
        // without the field flag, vouched for by its map chip.
        if (c.placed) cr.draw_mode = 3;
        else cr.field_flag = 0;
        s.v->objects.creatures[0] = cr;
        s.v->objects.creature_count = 1;
        // The field graphic uses image 5 from the table entry; the unplaced body uses image 0. The
        // image has to be added under the index that will be asked for.
        const Tk2GraphicIndex g = c.placed ? tk2_v1_viewport_creature_field_graphic_index(7, 5)
                                           : tk2_v1_viewport_creature_graphic_index(7, 0);
        if (c.image) s.images.add(g, 16, 16, 3);
        auto chips = std::make_unique<Tk2CreatureChipList>();
        *chips = Tk2CreatureChipList{};
        chips->complete = 1;
        chips->count = 1;
        // The chip repeats the creature's link, square and type. Without a match the unplaced body
        // would not be drawn, and the last case would fail for the wrong reason.
        chips->e[0].link = (uint16_t)cr.link;
        chips->e[0].x = sx;
        chips->e[0].y = sy;
        chips->e[0].type = 7;
        chips->e[0].image.width = chips->e[0].image.height = 16;
        chips->e[0].image.palette_check = tk2_v1_plan_palette_map_hash(identity);
        tk2_v1_viewport_set_g1_creature_map_chip_materials(s.v.get(), chips.get());
        auto draw = std::make_unique<Tk2LiveMissileDrawPlan>();
        // The context and the output plan must be set before the pass runs, since the pass itself
        // builds both missile plans.
        s.v->objects.missile_context = &ctx;
        s.v->objects.missile_draw_plan_out = draw.get();
        tk2_v1_render_indoor_items_and_creatures(s.v.get());
        EXPECT_EQ(s.v->objects.missile_plan_result, 1) << c.name;
        ASSERT_EQ(s.v->objects.missile_draw_plan_result, 1) << c.name;
        EXPECT_EQ(s.v->objects.creatures_drawn, c.drawn) << c.name;
        int again = 0;
        // Kind 2 marks a missile drawn again over a creature; other kinds are not counted here.
        for (int k = 0; k < draw->count; ++k) again += draw->c[k].kind == 2;
        EXPECT_EQ(again, c.again) << c.name;
    }
}

}  // namespace

namespace {

// The plan builders keep creatures inside the grid, but the rows a caller
// hands the indoor pass are not trusted: a drawn creature placed off the grid
// must neither mark a place nor write past the 21 passes of the cover grid.
TEST(Tk2ObjectPasses, DrawnCreatureOffTheGridCoversNothing) {
    // A mark goes to pass * 25 + order. Pass 0 with order 25 would give 25, the first place of
    // pass 1, so the order needs a check of its own even where the write would stay inside the
    // grid.
    struct Case {
        const char *name;
        int pass, order;
        bool marks;
    } cases[] = {
        {"a creature inside the grid", 3, 7, true},
        {"a creature at pass 21", 21, 0, false},
        {"a creature at order 25", 20, 25, false},
        {"a creature at order 25 of the first pass", 0, 25, false},
        {"a creature at a negative pass", -1, 4, false},
        {"a creature at a negative order", 2, -1, false},
    };
    for (const Case &c : cases) {
        Scene s;
        auto creatures = std::make_unique<Tk2CreaturePlan>();
        *creatures = Tk2CreaturePlan{};
        // The row is written by hand, which lets the test use places that the plan builder would
        // not give.
        Tk2CreaturePlanEntry &e = creatures->e[0];
        e.type = 7;
        e.draw_mode = 3;  // neither body nor field: drawn unchecked
        e.graphic = tk2_v1_viewport_creature_graphic_index(7, 0);
        e.x = 120;
        e.y = 70;
        e.position = 0;
        e.pass = c.pass;
        e.order = c.order;
        creatures->count = 1;
        s.images.add(e.graphic, 16, 16, 3);
        auto items = std::make_unique<Tk2ItemPlan>();
        *items = Tk2ItemPlan{};
        auto order = std::make_unique<Tk2IndoorDrawOrder>();
        *order = Tk2IndoorDrawOrder{};
        // The order has one row, for the creature in slot 0 of the plan; the item plan stays
        // empty.
        order->total = 1;
        order->e[0].kind = 2;
        order->e[0].placed = 1;
        // The order row and the creature get the same place, so the result does not depend on
        // which of them is read.
        order->e[0].pass = (int16_t)c.pass;
        order->e[0].order = (int16_t)c.order;
        // One spare pass after the grid catches a write past its end.
        std::vector<uint8_t> grid((size_t)(TK2_MISSILE_PASSES + 1) * TK2_GRID_POSITIONS, 0);
        // Views the flat vector as rows of one pass each, the shape the pass expects. Pass 21 with
        // order 0 falls on element 525, the start of the spare row.
        auto *covered = reinterpret_cast<uint8_t(*)[TK2_GRID_POSITIONS]>(grid.data());
        tk2_v1_render_indoor_rows(s.v.get(), items.get(), creatures.get(), order.get(), covered);
        // The creature is drawn in all six cases. A place off the grid costs it the mark, not its
        // picture.
        EXPECT_EQ(s.v->objects.creatures_drawn, 1) << c.name;
        std::vector<size_t> marked;
        for (size_t k = 0; k < grid.size(); ++k)
            if (grid[k]) marked.push_back(k);
        // Comparing the full list of marks shows that the right place was set and that no other
        // was.
        if (c.marks)
            EXPECT_EQ(marked, std::vector<size_t>{(size_t)(c.pass * TK2_GRID_POSITIONS + c.order)})
                << c.name;
        else
            EXPECT_TRUE(marked.empty()) << c.name;
    }
}

}  // namespace
