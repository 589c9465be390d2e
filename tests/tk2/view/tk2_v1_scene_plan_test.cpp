// The scene plan of a graphics set: its control words, the floor and
// ceiling planes and where they go, their lighting, and the light receipts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"

namespace {

// The synthetic graphics are written under this set number alone, so k_set + 1 serves below as a
// set with no entries.
constexpr int k_set = 3;

// Loads an archive from memory into a boot profile and frees it at the end of the scope. Declare
// it before any Plan built from it, so that the plan goes first and the archive outlives it. The
// loader can return null, which the tests assert against before they use the profile.
struct Owner {
    Tk2BootProfile profile{};
    explicit Owner(const gktest::Tk2SceneGraphics &s) {
        // The byte vector ends with this constructor, while the tests go on reading through
        // graphics_owner afterwards.
        const std::vector<uint8_t> bytes = s.bytes({k_set});
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

// A built plan freed at the end of the scope.
struct Plan {
    Tk2ScenePlan p{};
    // Holds the builder's own answer, 1 for a built plan and 0 for a refused one, so a test can
    // check the refusal and still look at what was left in p.
    int ok = 0;
    Plan(const Tk2BootProfile *profile, int set) {
        ok = tk2_v1_boot_gdat_scene_m11_command_plan(profile, set, &p);
    }
    // Runs for refused plans as well, so the free function also receives plans that hold no
    // pixels. The tests copy p freely, but those copies are never freed themselves: they share the
    // pointers that this one call releases.
    ~Plan() { tk2_v1_gdat_scene_m11_command_plan_free(&p); }
};

TEST(Tk2ScenePlan, BuildsFloorAndCeiling) {
    // The same set is written in both byte orders and has to give the same plan values, since none
    // of the expectations below depend on the order.
    for (bool big : {false, true}) {
        gktest::Tk2SceneGraphics s;
        s.big_endian = big;
        // Word 112 is given and word 113 is not, so the presence flags can be told apart from the
        // values.
        s.word112 = 4;
        Owner o(s);
        ASSERT_NE(o.profile.graphics_owner, nullptr);
        Plan plan(&o.profile, k_set);
        ASSERT_EQ(plan.ok, 1) << big;
        const Tk2ScenePlan &p = plan.p;
        EXPECT_EQ(p.graphics_set, k_set);
        EXPECT_EQ(p.word100, 10);
        EXPECT_EQ(p.word104, 7);
        EXPECT_EQ(p.word112, 4);
        EXPECT_EQ(p.word112_present, 1);
        EXPECT_EQ(p.word113_present, 0);
        EXPECT_NE(p.plan_hash, 0u);
        // The order holds plane indexes: the ceiling, plane 1, is drawn first and the floor, plane
        // 0, after it.
        EXPECT_EQ(p.draw_order[0], 1);
        EXPECT_EQ(p.draw_order[1], 0);
        EXPECT_EQ(tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(&p), 1);
        const Tk2ScenePlaneCommand &floor = p.planes[0], &ceiling = p.planes[1];
        EXPECT_EQ(floor.width, 32);
        EXPECT_EQ(floor.image_format, 4u);
        EXPECT_EQ(std::vector<uint8_t>(floor.palette_map, floor.palette_map + 16),
                  gktest::Tk2SceneGraphics::floor_map());
        // With rows 32 pixels wide, index 33 is 1 * 32 + 1, the second pixel of the second row. A
        // wrong row length or a swapped x and y would show here and not at pixel 0.
        EXPECT_EQ(floor.pixels[33], gktest::Tk2SceneGraphics::floor_colour(1, 1));
        EXPECT_EQ(floor.map_hash, tk2_v1_plan_palette_map_hash(floor.palette_map));
        EXPECT_EQ(floor.raw_hash, tk2_v1_plan_fnv(floor.raw, (size_t)floor.raw_size));
        EXPECT_NE(floor.raw_receipt_check, 0u);
        // The floor sits at the bottom of the view, the ceiling at the top.
        EXPECT_EQ(p.geometry[0].rect_number, 701);
        // 136 - 10 = 126, so the floor takes rows 126 to 135 of a view 136 rows high.
        EXPECT_EQ(p.geometry[0].y, 136 - 10);
        EXPECT_EQ(p.geometry[1].rect_number, 700);
        EXPECT_EQ(p.geometry[1].y, 0);
        EXPECT_EQ(p.geometry[1].height, 12);
        // The stored hash is worked out again from the command together with its rectangle, so a
        // plane that is moved needs a new geometry hash too.
        EXPECT_EQ(ceiling.geometry_hash,
                  tk2_v1_gdat_scene_m11_command_geometry_hash(&ceiling, &p.geometry[1]));
        // A changed command no longer matches its stored draw-order hash.
        Tk2ScenePlan changed = p;
        // Only the field is written, not the hash. Code that alters a plane has to renew
        // draw_order_hash as well, as the light palette call does, or the plan fails this check.
        changed.planes[0].darkness = 5;
        EXPECT_EQ(tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(&changed), 0);
    }
}

TEST(Tk2ScenePlan, RefusedSets) {
    struct Case {
        const char *what;
        // Each change starts from fresh default graphics, which do build, so a refusal can be put
        // down to that one change.
        void (*change)(gktest::Tk2SceneGraphics &);
    } cases[] = {
        {"word 109 of 9", [](gktest::Tk2SceneGraphics &s) { s.word109 = 9; }},
        {"no word 100", [](gktest::Tk2SceneGraphics &s) { s.word100 = false; }},
        {"no word 101", [](gktest::Tk2SceneGraphics &s) { s.word101 = false; }},
        {"a floor 225 pixels wide", [](gktest::Tk2SceneGraphics &s) { s.floor_w = 225; }},
        {"a ceiling 137 rows high", [](gktest::Tk2SceneGraphics &s) { s.ceiling_h = 137; }},
        {"a floor rect of type 12", [](gktest::Tk2SceneGraphics &s) { s.floor_rect_type = 12; }},
        {"a view area of 320 x 200",
         [](gktest::Tk2SceneGraphics &s) { s.area_w = 320, s.area_h = 200; }},
    };
    for (const Case &c : cases) {
        gktest::Tk2SceneGraphics s;
        c.change(s);
        Owner o(s);
        // The archive itself still loads; the refusal has to come from the plan builder.
        ASSERT_NE(o.profile.graphics_owner, nullptr) << c.what;
        Plan plan(&o.profile, k_set);
        EXPECT_EQ(plan.ok, 0) << c.what;
        EXPECT_EQ(plan.p.valid, 0u) << c.what;
        EXPECT_EQ(plan.p.planes[0].pixels, nullptr) << c.what;
    }
    // A big-endian archive never looks past the rect's own row.
    gktest::Tk2SceneGraphics s;
    // The same 320 x 200 area is refused in the last case above, so the byte order alone decides
    // the outcome here.
    s.big_endian = true;
    s.area_w = 320;
    s.area_h = 200;
    Owner o(s);
    Plan plan(&o.profile, k_set);
    EXPECT_EQ(plan.ok, 1);

    Owner fine{gktest::Tk2SceneGraphics{}};
    Plan other(&fine.profile, k_set + 1);
    EXPECT_EQ(other.ok, 0) << "a set with nothing";
    Plan too_far(&fine.profile, 256);
    EXPECT_EQ(too_far.ok, 0);
}

// A command's raw bytes are matched to their entry by address and size,
// never by content.
TEST(Tk2ScenePlan, RawBytesAreMatchedToTheirEntry) {
    Owner o{gktest::Tk2SceneGraphics{}};
    const Tk2GdatLoader *l = &o.profile.graphics_owner->loader;
    uint64_t size = 0;
    // The pointer has to come from the loader itself, because the lookups compare addresses.
    const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(l, 8, k_set, 1, 0, &size);
    ASSERT_NE(raw, nullptr);
    int entry = -1;
    uint32_t check = 0;
    // This lookup yields the entry index and a check value; the scene and HUD lookups below have
    // to find the same index, or receipts made through different paths would name different
    // entries.
    ASSERT_EQ(tk2_v1_plan_raw_material(l, raw, size, &entry, &check), 1);
    EXPECT_EQ(tk2_v1_scene_source_raw_index(l, raw, size), entry);
    EXPECT_EQ(tk2_v1_gdat_hud_source_raw_index(l, raw, size), entry);
    EXPECT_NE(check, 0u);
    const std::vector<uint8_t> copy(raw, raw + size);
    struct Case {
        const char *what;
        const uint8_t *bytes;
        uint64_t size;
    } cases[] = {{"a copy elsewhere", copy.data(), size}, {"one byte short", raw, size - 1},
                 {"no bytes", raw, 0}, {"null", nullptr, size}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_scene_source_raw_index(l, c.bytes, c.size), -1) << c.what;
        // entry and check still hold the results of the successful lookup when the loop starts, so
        // a failed one has to overwrite them with -1 and 0 and not merely return 0.
        EXPECT_EQ(tk2_v1_plan_raw_material(l, c.bytes, c.size, &entry, &check), 0) << c.what;
        EXPECT_EQ(entry, -1) << c.what;
        EXPECT_EQ(check, 0u) << c.what;
    }
}

TEST(Tk2ScenePlan, SceneControlWords) {
    gktest::Tk2SceneGraphics s;
    s.word100 = false;
    s.word109 = 2;
    Owner o(s);
    Tk2SceneControlWords w{};
    // Without word 100 the answer is 0, yet the record is still filled with the words that were
    // found. A caller must go by the return value and not by a non-empty record.
    EXPECT_EQ(tk2_v1_boot_graphicsset_scene_control(&o.profile, k_set, &w), 0);
    // 101 (slot 1), 104 (slot 4) and 109 (slot 9) are there.
    EXPECT_EQ(w.present_mask, (1u << 1) | (1u << 4) | (1u << 9));
    EXPECT_EQ(w.present_count, 3u);
    EXPECT_EQ(w.word109, 2);
    EXPECT_NE(w.check, 0u);

    Owner full{gktest::Tk2SceneGraphics{}};
    Tk2SceneControlWords a{}, b{};
    EXPECT_EQ(tk2_v1_boot_graphicsset_scene_control(&full.profile, k_set, &a), 1);
    EXPECT_EQ(a.word100, 10);
    EXPECT_EQ(tk2_v1_boot_graphicsset_scene_control(&full.profile, k_set + 1, &b), 0);
    EXPECT_EQ(b.present_mask, 0u);
    EXPECT_NE(a.check, b.check) << "the set and what was found go into the check";
    EXPECT_EQ(tk2_v1_boot_graphicsset_scene_control(&full.profile, -1, &b), 0);
    EXPECT_EQ(b.check, 0u);
}

TEST(Tk2ScenePlan, LightPalette) {
    Owner o{gktest::Tk2SceneGraphics{}};
    Plan plan(&o.profile, k_set);
    ASSERT_EQ(plan.ok, 1);
    // A plain copy, pointers included. The light call changes a plan in place, so each case below
    // starts from its own copy of this one.
    const Tk2ScenePlan unlit = plan.p;

    // Darkness 0 leaves the colours as the ramps give them back but marks
    // the planes lit for the key.
    Tk2ScenePlan lit = unlit;
    ASSERT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 0, 0x1234, &lit), 1);
    EXPECT_EQ(std::memcmp(lit.planes[0].palette_map, unlit.planes[0].palette_map, 16), 0);
    EXPECT_EQ(lit.planes[0].light_key, 0x1234u);
    EXPECT_NE(lit.planes[0].light_hash, 0u);
    EXPECT_NE(lit.draw_order_hash, unlit.draw_order_hash);
    EXPECT_EQ(tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(&lit), 1);
    // Standing still, the floor uses table 0 and the ceiling table 1. Moving adds 9 to each, which
    // gives the 9 and 10 expected further down.
    EXPECT_EQ(lit.planes[0].translation_sub, 0);
    EXPECT_EQ(lit.planes[1].translation_sub, 1);
    const std::vector<uint8_t> t1 = gktest::Tk2SceneGraphics::translation_table(1);
    EXPECT_EQ(lit.planes[1].translation_hash, tk2_v1_plan_fnv(t1.data(), 256));
    // Only the key differs from the first call, 0x1235 against 0x1234, and that alone has to
    // change the light hash.
    Tk2ScenePlan other_key = unlit;
    ASSERT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 0, 0x1235, &other_key), 1);
    EXPECT_NE(other_key.planes[0].light_hash, lit.planes[0].light_hash);

    // Darkness 64 takes every ramp to its darkest; the key entry stays.
    Tk2ScenePlan dark = unlit;
    ASSERT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 1, 64, 9, &dark), 1);
    EXPECT_EQ(dark.planes[0].palette_map[3], 100);
    EXPECT_EQ(dark.planes[0].palette_map[10], 10);
    EXPECT_EQ(dark.planes[1].palette_map[2], 52) << "below ramp 2's first level: its last position";
    EXPECT_EQ(dark.planes[0].darkness, 64);
    EXPECT_EQ(dark.planes[0].translation_sub, 9) << "moving: tables 9 and 10";
    EXPECT_EQ(dark.planes[1].translation_sub, 10);
    // The map was rewritten by the lighting, so its hash has to be taken again from the new
    // entries.
    EXPECT_EQ(dark.planes[0].map_hash, tk2_v1_plan_palette_map_hash(dark.planes[0].palette_map));

    Tk2ScenePlan refused = unlit;
    // 64 is the highest darkness accepted, so 65 is just out of range. The next call has a valid
    // darkness but a key of 0, which is the key an unlit plane carries.
    EXPECT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 65, 9, &refused), 0);
    EXPECT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 10, 0, &refused), 0);
    EXPECT_EQ(std::memcmp(&refused, &unlit, sizeof refused), 0) << "the plan is left alone";
}

// An 8-bit floor has the identity map and takes no light, while the 4-bit ceiling beside it does.
// The call still answers 1, so success does not mean that both planes were lit.
TEST(Tk2ScenePlan, PlanesThatNeedNoMapStayUnlit) {
    gktest::Tk2SceneGraphics s;
    s.floor_8bit = true;
    Owner o(s);
    Plan plan(&o.profile, k_set);
    ASSERT_EQ(plan.ok, 1);
    EXPECT_EQ(plan.p.planes[0].image_format, 8u);
    EXPECT_EQ(plan.p.planes[0].map_hash, k_tk2_identity_map_hash);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(plan.p.planes[0].palette_map[c], c);
    Tk2ScenePlan lit = plan.p;
    ASSERT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 30, 5, &lit), 1);
    EXPECT_EQ(lit.planes[0].light_key, 0u);
    EXPECT_EQ(lit.planes[0].light_hash, 0u);
    EXPECT_EQ(lit.planes[1].light_key, 5u);
}

// With no action table, lighting depends on the edition matching the image format. A mismatch is
// refused; a match records the light without changing colours.
TEST(Tk2ScenePlan, LightingWithoutAnActionTable) {
    gktest::Tk2SceneGraphics s;
    s.action_table = false;
    Owner o(s);
    Plan plan(&o.profile, k_set);
    ASSERT_EQ(plan.ok, 1);
    // Format-4 planes in a version-5 archive match neither the Amiga's
    // (format 3) nor the FM Towns' (version-4 images) rule.
    for (int edition : {0, 4, 6, 3}) {
        o.profile.edition = edition;
        Tk2ScenePlan lit = plan.p;
        EXPECT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&o.profile, 0, 20, 5, &lit), 0)
            << edition;
    }

    // s keeps action_table off from above, so this archive differs only in its image format and
    // byte order.
    s.img3 = true;
    s.big_endian = true;
    Owner amiga(s);
    Plan coded(&amiga.profile, k_set);
    ASSERT_EQ(coded.ok, 1);
    ASSERT_EQ(coded.p.planes[0].image_format, 3u);
    for (int edition : {0, 3, 6}) {
        amiga.profile.edition = edition;
        Tk2ScenePlan lit = coded.p;
        EXPECT_EQ(tk2_v1_boot_gdat_scene_m11_apply_light_palette(&amiga.profile, 0, 20, 5, &lit),
                  edition == 6 ? 1 : 0)
            << edition;
        if (edition != 6) continue;
        EXPECT_EQ(std::memcmp(lit.planes[0].palette_map, coded.p.planes[0].palette_map, 16), 0)
            << "the colours stay";
        // Darkness 20 was asked for, but the colours were left as they were, so the plane records
        // 0. The key and hash are still set, which marks the plane as lit.
        EXPECT_EQ(lit.planes[0].darkness, 0);
        EXPECT_EQ(lit.planes[0].light_key, 5u);
        EXPECT_NE(lit.planes[0].light_hash, 0u);
    }
}

// Receipts build on each other: the plan gives the scene receipt, that and the map's light input
// give the map receipt, and the darkness is read from both together.
TEST(Tk2ScenePlan, LightReceipts) {
    Owner o{gktest::Tk2SceneGraphics{}};
    Plan plan(&o.profile, k_set);
    ASSERT_EQ(plan.ok, 1);
    Tk2SceneLightReceipt scene{};
    ASSERT_EQ(tk2_v1_gdat_scene_light_m11_receipt(&plan.p, &scene), 1);
    EXPECT_EQ(scene.plan_hash, plan.p.plan_hash);
    EXPECT_EQ(scene.word104, 7);

    struct Case {
        const char *what;
        uint8_t descriptor_mode, mode, level, reduction;
        int ok, light_level, darkness;
    } cases[] = {
        {"mode 1, level 2 less 3", 1, 1, 2, 3, 1, 0, 0},
        {"mode 1, level 5", 1, 1, 5, 0, 1, 5, 50},
        {"mode 0 is always level 1", 0, 0, 5, 0, 1, 1, 10},
        {"mode 0 less 1", 0, 0, 5, 1, 1, 0, 0},
        {"modes differ", 0, 1, 5, 0, 0, 0, 0},
        {"level 6", 1, 1, 6, 0, 0, 0, 0},
        {"reduction 13", 1, 1, 2, 13, 0, 0, 0},
        {"mode 2", 2, 2, 2, 0, 0, 0, 0},
    };
    // Darkness is ten times the resulting level: level 5 gives 50. The reduction comes off first
    // and stops at 0, so level 2 less 3 gives 0, not -1. In mode 0 the input level of 5 is ignored
    // and 1 is used, which less 1 gives 0.
    for (const Case &c : cases) {
        const Tk2MapLightDescriptor d{1, c.descriptor_mode, 0xAB};
        const Tk2MapLightInput in{1, c.mode, c.level, c.reduction, 77};
        Tk2MapLightReceipt m{};
        EXPECT_EQ(tk2_v1_c_light_m11_receipt_build_for_map(&scene, &d, &in, &m), c.ok) << c.what;
        // Starting at -1 shows that a refusal writes 0 to the result. Since 0 is also a valid
        // darkness, only the return value tells the two apart.
        int darkness = -1;
        EXPECT_EQ(tk2_v1_c_light_m11_palette_darkness(&scene, &m, &darkness), c.ok) << c.what;
        EXPECT_EQ(darkness, c.darkness) << c.what;
        if (c.ok) {
            EXPECT_EQ(m.level, c.light_level) << c.what;
            EXPECT_EQ(m.map_value, 0xABu) << c.what;
        }
    }

    const Tk2MapLightInput in{1, 1, 3, 0, 77};
    Tk2MapLightReceipt m{};
    ASSERT_EQ(tk2_v1_c_light_m11_receipt_build(&scene, &in, &m), 1);
    // Built without a descriptor, the receipt has a map value of 0. A descriptor that itself
    // carries 0 is refused below, so 0 keeps the meaning of no map value.
    EXPECT_EQ(m.map_value, 0u);
    Tk2SceneLightReceipt other = scene;
    // One flipped bit in the plan hash is enough to separate the receipts, although all their
    // other fields still agree.
    other.plan_hash ^= 1;
    int darkness = -1;
    EXPECT_EQ(tk2_v1_c_light_m11_palette_darkness(&other, &m, &darkness), 0)
        << "a map receipt for another plan";
    EXPECT_EQ(darkness, 0);
    const Tk2MapLightDescriptor no_value{1, 1, 0};
    EXPECT_EQ(tk2_v1_c_light_m11_receipt_build_for_map(&scene, &no_value, &in, &m), 0);
    // m still held the receipt built above, so the refused build has to clear it or a stale
    // receipt would pass as current.
    EXPECT_EQ(m.valid, 0);
}

}  // namespace
