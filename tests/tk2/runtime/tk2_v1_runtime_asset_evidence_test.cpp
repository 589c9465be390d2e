// The distinct images a title C frame drew: the list's limit and overflow,
// a wall panel accounted for only while its bytes still hash to what its
// plan recorded, and the record a real frame leaves.
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

// The add call answers 1 for a key newly listed, 0 for one it ignores and -1 when the list is
// full. The 300 distinct keys here split into 256 and 44.
TEST(Tk2RuntimeAssetEvidence, AtMost256DistinctKeys) {
    Tk2RuntimeAssetEvidence e;
    tk2_runtime_reset_viewport_asset_evidence(&e);
    EXPECT_EQ(e.source_hash, TK2_ASSET_EVIDENCE_SOURCE_SEED);
    EXPECT_EQ(e.decoded_hash, TK2_ASSET_EVIDENCE_DECODED_SEED);
    int added = 0, full = 0;
    for (int i = 0; i < 300; ++i) {
        const int r = tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -(0x10000 + i));
        added += r == 1;
        full += r == -1;
    }
    EXPECT_EQ(added, 256);
    EXPECT_EQ(full, 44);
    EXPECT_EQ(e.key_count, 256);
    EXPECT_EQ(e.overflow, 1);
    EXPECT_EQ(e.keys[255], -(0x10000 + 255)) << "the first 256 are kept, in order";
    // Keys turned away by the full list are not counted as missing; otherwise this would be 300.
    EXPECT_EQ(e.missing, 256) << "no graphics owner accounts for them";
    EXPECT_EQ(e.resolved, 0);

    tk2_runtime_reset_viewport_asset_evidence(&e);
    // The reset must clear the full list and its counts, or this key could not be added as the
    // first one.
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -5), 1);
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, -5), 0)
        << "a key already present";
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(&e, nullptr, 0), 0) << "no image";
    EXPECT_EQ(e.key_count, 1);
    // The repeated key and key 0 add nothing to the counts, so a picture drawn twice weighs the
    // same as one drawn once.
    EXPECT_EQ(e.missing, 1);
    EXPECT_EQ(tk2_runtime_add_viewport_asset_evidence(nullptr, nullptr, -5), 0);
}

// The command carries the bytes together with the hashes taken when it was planned. Adding it
// hashes the bytes again, and the panel is resolved only if both the raw and the pixel hash still
// match.
TEST(Tk2RuntimeAssetEvidence, WallPanelAccountedForByItsOwnHashes) {
    std::vector<uint8_t> raw = {1, 2, 3, 4, 5}, pixels(6 * 4, 7);
    Tk2WallCommand c{};
    c.image_sub = 5;
    c.raw = raw.data();
    c.raw_size = raw.size();
    c.pixels = pixels.data();
    c.width = 6;
    c.height = 4;
    // Both hashes are taken from the unspoiled buffers and stay fixed through the cases below,
    // while the data pointers move to copies.
    c.raw_hash = tk2_v1_plan_fnv(raw.data(), raw.size());
    c.pixel_hash = tk2_v1_plan_fnv(pixels.data(), pixels.size());
    struct Case {
        const char *name;
        void (*spoil)(std::vector<uint8_t> &raw, std::vector<uint8_t> &pixels);
        int resolved;
    } cases[] = {
        {"as planned", [](std::vector<uint8_t> &, std::vector<uint8_t> &) {}, 1},
        {"a raw byte changed since",
         [](std::vector<uint8_t> &r, std::vector<uint8_t> &) { r[2] ^= 1; }, 0},
        {"a pixel changed since",
         [](std::vector<uint8_t> &, std::vector<uint8_t> &p) { p[23] ^= 1; }, 0},
    };
    for (const Case &k : cases) {
        // Each case spoils its own copies, so one case's change does not reach the next.
        std::vector<uint8_t> r = raw, p = pixels;
        k.spoil(r, p);
        c.raw = r.data();
        c.pixels = p.data();
        Tk2RuntimeAssetEvidence e;
        tk2_runtime_reset_viewport_asset_evidence(&e);
        // A panel whose bytes changed is still listed and still returns 1; the mismatch shows in
        // resolved and missing.
        ASSERT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 3, &c), 1) << k.name;
        // The key packs set and image below a wall base: set 3, image 5 gives 3 * 256 + 5 = 0x305,
        // so the key is -0xE00305.
        EXPECT_EQ(e.keys[0], -(3 * 256 + 5) - 0xE00000) << k.name;
        EXPECT_EQ(e.resolved, k.resolved) << k.name;
        EXPECT_EQ(e.missing, 1 - k.resolved) << k.name;
        if (k.resolved) {
            // One step of the running hash: the previous value times 33 plus the panel's raw hash.
            // Starting from the seed, a single panel gives exactly this, so the order of additions
            // affects the result.
            EXPECT_EQ(e.source_hash, TK2_ASSET_EVIDENCE_SOURCE_SEED * 33u + c.raw_hash);
            EXPECT_EQ(e.source_bytes, 5u);
            // 6 by 4 pixels make 24, counted apart from the 5 raw bytes.
            EXPECT_EQ(e.decoded_pixels, 24u);
        }
    }
    Tk2RuntimeAssetEvidence e;
    tk2_runtime_reset_viewport_asset_evidence(&e);
    // The image number takes the low 256 values of the key, and set 256 is refused outright. A
    // missing command is refused in the same way.
    EXPECT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 256, &c), 0) << "no such graphics set";
    EXPECT_EQ(tk2_runtime_add_wall_asset_evidence(&e, 0, nullptr), 0);
}

// A committed new game on map 1 between its doors, drawn from scene
// graphics of our own: floor, ceiling and the walls in view, each once,
// every one accounted for; a frame that stops keeps the record.
TEST(Tk2RuntimeAssetEvidence, WhatAFrameDrew) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    gktest::Tk2SceneGraphics s;
    s.view_x = 0;
    s.view_y = 0;
    // Standing and flipped walls are both supplied, so that whichever panels the frame picks have
    // an image behind them; missing must come out as 0 below.
    s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
    for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
    ASSERT_EQ(g.draw_from(s.bytes({0, 1, 2, 3})), 1);
    Tk2RuntimeAssetEvidence e;
    // The call answers 0 but still writes the output: e was not initialised, and its key_count
    // must read 0 afterwards.
    EXPECT_EQ(tk2_v1_runtime_last_asset_evidence(&e), 0) << "before any frame";
    EXPECT_EQ(e.key_count, 0);

    g_tk2_runtime.current_map = 1;
    g_tk2_runtime.outdoor = 0;
    // Comes after the map and outdoor fields are set and before the frame is drawn, so the context
    // is refreshed for map 1.
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    std::vector<uint8_t> fb(320 * 200);
    ASSERT_EQ(tk2_v1_runtime_render_frame(0, 6, 12, fb.data(), 320, 320, 200), 0);
    ASSERT_EQ(tk2_v1_runtime_last_asset_evidence(&e), 1);
    // Read after the frame, so the expected floor and ceiling keys use the same graphics set as
    // the scene.
    const int set = g_tk2_runtime.scene.graphics_set;
    const Tk2GraphicIndex floor = tk2_v1_viewport_scene_material_graphic_index(set, 0),
                          ceiling = tk2_v1_viewport_scene_material_graphic_index(set, 1);
    const Tk2GraphicIndex *begin = e.keys, *end = e.keys + e.key_count;
    EXPECT_NE(std::find(begin, end, floor), end);
    EXPECT_NE(std::find(begin, end, ceiling), end);
    // Wall keys run downward from -0xE00000: set 0, image 0 is the base itself, and set 3, image 5
    // is -0xE00305. The range excludes -0xF00000.
    EXPECT_NE(
        std::find_if(begin, end, [](Tk2GraphicIndex k) { return k <= -0xE00000 && k > -0xF00000; }),
        end)
        << "a wall panel";
    // Sorting a copy brings equal keys together for adjacent_find and leaves e in drawing order
    // for the comparisons further down.
    std::vector<Tk2GraphicIndex> sorted(begin, end);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each image once";
    EXPECT_EQ(e.overflow, 0);
    EXPECT_EQ(e.missing, 0);
    // Together with missing at 0 this means each listed image was accounted for, not just that no
    // failure was counted.
    EXPECT_EQ(e.resolved, e.key_count);
    EXPECT_GT(e.source_bytes, 0u);
    EXPECT_EQ(e.complete, 1);

    g_tk2_runtime.current_map = 64;
    // Map 64 makes the frame stop with -1. The earlier record must survive whole, so a caller that
    // asks after a failed frame gets the last frame that was drawn.
    ASSERT_EQ(tk2_v1_runtime_render_frame(0, 6, 12, fb.data(), 320, 320, 200), -1);
    Tk2RuntimeAssetEvidence after;
    ASSERT_EQ(tk2_v1_runtime_last_asset_evidence(&after), 1);
    EXPECT_EQ(std::memcmp(&after, &e, sizeof e), 0);
    // The global key list must match the record as well: the stopped frame may not leave it empty
    // or half filled.
    EXPECT_EQ(g_tk2_viewport_evidence_key_count, e.key_count) << "the kept list is the frame's";
    EXPECT_TRUE(std::equal(e.keys, e.keys + e.key_count, g_tk2_viewport_evidence_keys));

    // A new runtime forgets it.
    tk2_v1_runtime_init(nullptr);
    // Initialising the runtime brings back the state before any frame, both in the query's answer
    // and in the global count.
    EXPECT_EQ(tk2_v1_runtime_last_asset_evidence(&after), 0);
    EXPECT_EQ(after.key_count, 0);
    EXPECT_EQ(g_tk2_viewport_evidence_key_count, 0);
}

// A door's pieces join the record only as far as they were drawn; a piece
// drawn without an image to name leaves the record incomplete.
TEST(Tk2RuntimeAssetEvidence, DoorPiecesAsDrawn) {
    // All four keys are filled in from the start. What gets listed depends on the panels, frames
    // and buttons counts, so the first case lists nothing in spite of them.
    Tk2RuntimeDoorRender door{};
    door.valid = 1;
    door.panel_key = -0x310001;
    door.frame_keys[0] = -0x310002;
    door.frame_keys[1] = -0x310003;
    door.button_key = -0x310004;
    struct Case {
        const char *name;
        int32_t panels, frames, buttons;
        Tk2GraphicIndex button_key;
        int keys, missing;
    } cases[] = {
        {"nothing drawn", 0, 0, 0, -0x310004, 0, 0},
        {"panel only", 1, 0, 0, -0x310004, 1, 1},
        {"panel, both frames and the button", 1, 2, 1, -0x310004, 4, 4},
        {"a button drawn with no image named", 1, 0, 1, 0, 1, 2},
    };
    // In the third case one panel, two frames and one button give four keys. In the last, the
    // panel is listed and unresolved, and the unnamed button adds to missing without a key, giving
    // one key and two missing.
    for (const Case &k : cases) {
        door.panels = k.panels;
        door.frames = k.frames;
        door.buttons = k.buttons;
        door.button_key = k.button_key;
        Tk2RuntimeAssetEvidence e;
        tk2_runtime_reset_viewport_asset_evidence(&e);
        tk2_runtime_add_door_asset_evidence(&e, nullptr, &door);
        EXPECT_EQ(e.key_count, k.keys) << k.name;
        // No graphics owner here: every key listed is unaccounted for.
        EXPECT_EQ(e.missing, k.missing) << k.name;
    }
    // The counts from the last case are still set, so the refusal comes from valid alone.
    door.valid = 0;
    Tk2RuntimeAssetEvidence e;
    tk2_runtime_reset_viewport_asset_evidence(&e);
    EXPECT_EQ(tk2_runtime_add_door_asset_evidence(&e, nullptr, &door), 0) << "no door record";
}

// The identities of what a frame drew: the same pictures give the same
// value, another picture or order another, and a group whose records
// disagree with the viewport's counts has none.
TEST(Tk2RuntimeAssetEvidence, DrawnMaterialIdentities) {
    // make_unique value-initialises the viewport, so the drawn counts start at zero.
    auto v = std::make_unique<Tk2Viewport>();
    EXPECT_EQ(tk2_runtime_creature_drawn_material_identity(v.get()), 0u) << "none drawn";
    EXPECT_EQ(tk2_runtime_projectile_drawn_material_identity(v.get()), 0u);
    EXPECT_EQ(tk2_runtime_item_drawn_material_identity(v.get()), 0u);
    EXPECT_EQ(tk2_runtime_creature_drawn_material_identity(nullptr), 0u);

    Tk2ViewObjects &o = v->objects;
    o.drawn_creature_count = 2;
    o.drawn_creatures[0] = -0x20100;
    o.drawn_creatures[1] = -0x20200;
    const uint32_t two = tk2_runtime_creature_drawn_material_identity(v.get());
    // 0 stands for no identity, so a real one must differ from it; the test also rules out 1.
    EXPECT_GT(two, 1u);
    std::swap(o.drawn_creatures[0], o.drawn_creatures[1]);
    EXPECT_NE(tk2_runtime_creature_drawn_material_identity(v.get()), two) << "order counts";
    // Four creature slots are the limit. Five gives no identity at all, not one built from the
    // first four.
    o.drawn_creature_count = 5;
    EXPECT_EQ(tk2_runtime_creature_drawn_material_identity(v.get()), 0u) << "more than four slots";

    o.drawn_projectile_count = 16;
    // Sixteen different keys fill the projectile limit exactly; the count of 17 below is the first
    // one refused.
    for (int i = 0; i < 16; ++i) o.drawn_projectiles[i] = -(0x40000 + i);
    EXPECT_GT(tk2_runtime_projectile_drawn_material_identity(v.get()), 1u) << "sixteen in flight";
    o.drawn_projectile_count = 17;
    EXPECT_EQ(tk2_runtime_projectile_drawn_material_identity(v.get()), 0u);

    // Items: one floor item and one carried, each with its pass.
    o.items_drawn = 1;
    o.carried_drawn = 1;
    // The traces must account for each draw: one floor item plus one carried item makes two.
    o.trace_count = 2;
    o.traces[0].kind = 1;
    o.traces[0].graphic = -0x50001;
    o.traces[1].kind = 3;
    o.traces[1].graphic = -0x50002;
    const uint32_t items = tk2_runtime_item_drawn_material_identity(v.get());
    EXPECT_GT(items, 1u);
    // The graphics and counts stay the same and just the kind changes, so a different value shows
    // that the pass goes into the identity.
    o.traces[1].kind = 2;
    EXPECT_NE(tk2_runtime_item_drawn_material_identity(v.get()), items) << "the pass is named";
    // One floor and two carried draws make three against two traces, and that disagreement leaves
    // no identity.
    o.carried_drawn = 2;
    EXPECT_EQ(tk2_runtime_item_drawn_material_identity(v.get()), 0u) << "a draw without a trace";
    // 16 and 2 agree with the 18 traces, so this 0 does not come from a mismatch of counts.
    o.items_drawn = 16;
    o.carried_drawn = 2;
    o.trace_count = 18;
    EXPECT_EQ(tk2_runtime_item_drawn_material_identity(v.get()), 0u) << "eighteen or more";
}

// A wall identity names the panels of the plan the viewport drew, and only
// those; a drawn cell the plan has no panel for leaves no identity.
TEST(Tk2RuntimeAssetEvidence, WallDrawnIdentity) {
    auto v = std::make_unique<Tk2Viewport>();
    Tk2WallPlan plan{};
    plan.valid = 1;
    plan.graphics_set = 2;
    plan.command_count = 3;
    plan.commands[0].cell = 3;
    plan.commands[0].image_sub = 10;
    plan.commands[1].cell = 5;
    plan.commands[1].image_sub = 11;
    plan.commands[2].cell = 9;
    plan.commands[2].image_sub = 12;
    EXPECT_EQ(tk2_runtime_wall_drawn_material_identity(v.get(), &plan), 0u) << "nothing drawn";
    // Bit n stands for cell n. Cells 3 and 5 are drawn, while the plan's third panel, in cell 9,
    // is not.
    v->wall_drawn_cells = 1u << 3 | 1u << 5;
    const uint32_t drawn = tk2_runtime_wall_drawn_material_identity(v.get(), &plan);
    EXPECT_GT(drawn, 1u);
    // Cell 9 has no bit set, so changing its image leaves the value alone; the change to cell 5
    // further down must show.
    plan.commands[2].image_sub = 13;
    EXPECT_EQ(tk2_runtime_wall_drawn_material_identity(v.get(), &plan), drawn)
        << "a panel not drawn is not named";
    plan.commands[1].image_sub = 14;
    EXPECT_NE(tk2_runtime_wall_drawn_material_identity(v.get(), &plan), drawn);
    // No command has cell 7. Cells 3 and 5 still match, but one drawn cell without a panel voids
    // the whole identity.
    v->wall_drawn_cells |= 1u << 7;
    EXPECT_EQ(tk2_runtime_wall_drawn_material_identity(v.get(), &plan), 0u)
        << "a wall drawn that the plan does not hold";
    // Cell 3 is in the plan and would match, so the 0 comes from the plan not being valid.
    plan.valid = 0;
    v->wall_drawn_cells = 1u << 3;
    EXPECT_EQ(tk2_runtime_wall_drawn_material_identity(v.get(), &plan), 0u);
}

// A creature placed from the map's creature list is named by its list
// entry: without the entry (another square, a list not complete) the plan
// has no identity.
TEST(Tk2RuntimeAssetEvidence, CreaturePlanIdentity) {
    auto v = std::make_unique<Tk2Viewport>();
    Tk2CreatureChipList chips{};
    chips.complete = 1;
    chips.count = 1;
    Tk2CreatureChip &chip = chips.e[0];
    chip.x = 5;
    chip.y = 6;
    chip.link = 0x1003;
    chip.type = 2;
    chip.image.hash = 0x1234;
    chip.image.raw_size = 40;
    chip.image.width = 8;
    chip.image.height = 5;
    chip.image.format = 4;
    chip.image.palette_check = 0x77;
    uint32_t chip_identity = 0;
    // Shows that the list entry has an identity by itself, so a 0 in the checks below comes from
    // the lookup or the list and not from a bad entry.
    ASSERT_EQ(tk2_v1_g1_creature_map_chip_material_identity(&chip, &chip_identity), 1)
        << "the fixture's entry is sound";
    Tk2ViewObjects &o = v->objects;
    // The viewport holds a pointer to the local list, so later changes to chips are seen without
    // binding it again.
    o.creature_chips = &chips;
    o.creature_count = 1;
    Tk2CreatureSlot &c = o.creatures[0];
    c.type = 2;
    c.draw_mode = 2;
    c.link = 0x1003;
    c.map_x = 5;
    c.map_y = 6;
    c.x = 100;
    c.y = 60;
    c.depth = 1;
    const uint32_t planned = tk2_runtime_creature_material_plan_identity(v.get());
    EXPECT_GT(planned, 1u);
    c.x = 101;
    EXPECT_NE(tk2_runtime_creature_material_plan_identity(v.get()), planned) << "placement counts";
    // The entry lies at (5, 6) and the creature now at (4, 6). Link and type still agree, so the
    // square is part of the match.
    c.map_x = 4;
    EXPECT_EQ(tk2_runtime_creature_material_plan_identity(v.get()), 0u) << "no entry for its square";
    // Put back so that the entry matches again and the next 0 is due to the list being marked
    // incomplete.
    c.map_x = 5;
    chips.complete = 0;
    EXPECT_EQ(tk2_runtime_creature_material_plan_identity(v.get()), 0u) << "an incomplete list";
    c.draw_mode = 0;
    EXPECT_EQ(tk2_runtime_creature_material_plan_identity(v.get()), 0u) << "nothing bound";
}

}  // namespace
