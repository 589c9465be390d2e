// The door overlay plan: which commands each door in view gets, where its
// panels and side frames go, the far panels shrunk from the nearest image
// and darkened by the door light palette, the checks the door pass relies
// on, and the door pass drawing from the plan in source-material mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/golden.h"
#include "support/tk2_door_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

using gktest::Tk2DoorGraphics;

// Loads a door archive, turns the squares of a view into a door plan, turns that into an overlay
// plan of draw commands, and renders from it. Owner holds the archive, View the viewport and its
// target, and Overlay the command plan; an Owner must outlive whatever was made from its loader.
// The usual order is doors, door plan, overlay, optional light step, handing the plan to the
// viewport, then render. The plan's hash covers its commands, so an edited command needs a hash
// refresh before the plan counts as valid. A refused plan shows up as a counted miss and an
// untouched target.
struct Owner {
    Tk2BootProfile profile{};
    explicit Owner(const Tk2DoorGraphics &g = Tk2DoorGraphics{}) {
        const std::vector<uint8_t> bytes = g.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
    const Tk2GdatLoader *loader() const { return &profile.graphics_owner->loader; }
};

// A viewport in source-material mode that draws into its own 224 by 136 buffer. It draws through
// the pointer given at init, so target must not be resized afterwards; the golden tests clear it
// with std::fill for that reason.
struct View {
    std::unique_ptr<Tk2Viewport> v{new Tk2Viewport()};
    std::vector<uint8_t> target;
    explicit View(const Owner &o) {
        // 0xEE marks pixels nobody has written, and touched counts the others. A pixel drawn with
        // the value 0xEE would not be counted.
        target.assign((size_t)224 * 136, 0xEE);
        tk2_v1_viewport_init(v.get(), target.data(), 224);
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 1);
        v->loader = o.loader();
        v->source_materials_required = 1;
        v->scene_control_valid = 1;
        v->graphics_set = Tk2DoorGraphics::set;
        v->scene_words[1] = 10;
    }
    // Resets the whole square before setting the door fields, so nothing from an earlier use
    // remains, and returns it so that a test can add a button or an ornament. The type goes into
    // both the index and the type field.
    Tk2ViewSquare &door(int square, int type, int state, int open_pct, int side = 0) {
        Tk2ViewSquare &q = v->squares[square];
        q = Tk2ViewSquare{};
        q.flags = 2;
        q.door_type_valid = 1;
        q.door_record_found = 1;
        q.door_type_index = (uint8_t)type;
        q.door_type = (uint8_t)type;
        q.door_state = (uint8_t)state;
        q.door_open_pct = (uint8_t)open_pct;
        q.door_side = (uint8_t)side;
        return q;
    }
    // Reads the squares as they are at the time of the call; a square changed later needs a new
    // plan.
    Tk2DoorPlan plan() const {
        Tk2DoorPlan p;
        tk2_v1_viewport_build_door_render_plan(v.get(), &p);
        return p;
    }
    int touched() const {
        return (int)std::count_if(target.begin(), target.end(), [](uint8_t p) { return p != 0xEE; });
    }
};

// Owns one command plan, built in the constructor and freed in the destructor even when the build
// failed. ok keeps the build's return value for the test to check. Plain struct copies of p, such
// as halved further down, share its picture pointers, so they are not freed and must not outlive
// it.
struct Overlay {
    Tk2DoorOverlayPlan p{};
    int ok = 0;
    Overlay(const Tk2GdatLoader *l, const Tk2DoorPlan &doors, int movement = 0) {
        ok = tk2_v1_gdat_door_overlay_m11_command_plan_build_for_movement(l, &doors, movement, &p);
    }
    ~Overlay() { tk2_v1_gdat_door_overlay_m11_command_plan_free(&p); }
    // Keeps the order of the plan, which the split-door test relies on. The pointers lead into p
    // and hold only as long as this Overlay lives.
    std::vector<const Tk2DoorOverlayCommand *> of(int type) const {
        std::vector<const Tk2DoorOverlayCommand *> out;
        for (int i = 0; i < p.command_count; ++i)
            if (p.commands[i].type == type) out.push_back(&p.commands[i]);
        return out;
    }
};

TEST(Tk2DoorOverlay, RectNumbersByPosition) {
    // A 0 stands for a refusal that also sets the number to 0. Position 0 has a panel but no
    // button, while 1 and 12 have neither.
    struct Case {
        int position, panel, button;
    } cases[] = {{0, 3730, 0}, {3, 3760, 1952}, {6, 3790, 1953}, {9, 3810, 1954}, {1, 0, 0}, {12, 0, 0}};
    for (const Case &c : cases) {
        // Starting from -1 shows that the number is written on a refusal too.
        int panel = -1, button = -1;
        EXPECT_EQ(tk2_v1_gdat_door_overlay_panel_rect_number(c.position, &panel), c.panel ? 1 : 0);
        EXPECT_EQ(panel, c.panel) << c.position;
        EXPECT_EQ(tk2_v1_gdat_door_overlay_button_rect_number(c.position, &button), c.button ? 1 : 0);
        EXPECT_EQ(button, c.button) << c.position;
    }
}

TEST(Tk2DoorOverlay, SplitDoorHalvesFrameAndSideFrames) {
    Owner o;
    View s(o);
    // Type 1 in state 2, half open, is drawn as two panel halves that slide apart, not as one
    // panel.
    s.door(6, 1, 2, 50);
    const Tk2DoorPlan doors = s.plan();
    ASSERT_EQ(doors.count, 1);
    ASSERT_GT(doors.entries[0].panel_rect.width, 0) << "the panel rect comes from the archive";
    Overlay ov(o.loader(), doors);
    ASSERT_EQ(ov.ok, 1);
    const auto panels = ov.of(TK2_DOOR_PART_PANEL);
    ASSERT_EQ(panels.size(), 2u);
    // The right half first, then the left.
    EXPECT_EQ(panels[0]->rect_number, 3790 + 2 + 6);
    // The right half reads the picture from its middle column and the left half from column 0.
    // Their rects, 3798 and 3795, both count from 3790, the base for position 6.
    EXPECT_EQ(panels[0]->src_x, Tk2DoorGraphics::panel_w / 2);
    EXPECT_EQ(panels[1]->rect_number, 3790 + 2 + 3);
    EXPECT_EQ(panels[1]->src_x, 0);
    for (const auto *c : panels) {
        EXPECT_EQ(c->src_width, Tk2DoorGraphics::panel_w / 2);
        EXPECT_EQ(c->dest_width, Tk2DoorGraphics::panel_w / 2);
        // Scale 64 is full size: the source and destination widths are the same.
        EXPECT_EQ(c->scale, 64);
        EXPECT_EQ(c->distance, 1);
        EXPECT_EQ(c->colour_key, 10);
        EXPECT_NE(c->geometry_hash, 0u);
    }
    EXPECT_EQ(panels[0]->x, 40 + 8);
    EXPECT_EQ(ov.of(TK2_DOOR_PART_FRAME).size(), 1u);
    ASSERT_EQ(ov.of(TK2_DOOR_PART_LEFT_SIDE).size(), 1u);
    ASSERT_EQ(ov.of(TK2_DOOR_PART_RIGHT_SIDE).size(), 1u);
    const Tk2DoorOverlayCommand &left = *ov.of(TK2_DOOR_PART_LEFT_SIDE)[0];
    const Tk2DoorOverlayCommand &right = *ov.of(TK2_DOOR_PART_RIGHT_SIDE)[0];
    EXPECT_EQ(left.rect_number, 5010 + 25 * 3);
    EXPECT_EQ(right.rect_number, 5014 + 25 * 3);
    EXPECT_EQ(left.side_frame_mirror, 0);
    // The right side frame is drawn mirrored and the left one is not.
    EXPECT_EQ(right.side_frame_mirror, 1);
    // Left-bottom and right-bottom anchors of a 4 x 20 image.
    EXPECT_EQ(left.x, 10);
    // The bottom row 60 is itself covered, so an image 20 high starts at 60 - 20 + 1 = 41. Across,
    // the right edge 200 and a width of 4 give 197.
    EXPECT_EQ(left.y, 60 - 20 + 1);
    EXPECT_EQ(right.x, 200 - 4 + 1);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 1);
    // The stored hash must be the one computed afresh over the finished plan.
    EXPECT_EQ(ov.p.plan_hash, tk2_v1_gdat_door_overlay_command_plan_hash(&ov.p));
}

TEST(Tk2DoorOverlay, FarPanelFromTheNearestImageAndItsLight) {
    Owner full;
    // The door plan comes from the full archive, while the overlay is built from one without the
    // far panel. The door therefore has its proper place, but its picture must be shrunk from the
    // nearest one.
    View s(full);
    s.door(0, 1, 4, 0);
    const Tk2DoorPlan doors = s.plan();
    ASSERT_EQ(doors.count, 1);

    Tk2DoorGraphics without;
    without.far_panel = false;
    Owner o(without);
    Overlay ov(o.loader(), doors);
    ASSERT_EQ(ov.ok, 1);
    ASSERT_EQ(ov.of(TK2_DOOR_PART_PANEL).size(), 1u);
    // A copy, because the light step changes the command in place and the colour map from before
    // is needed for the comparison.
    const Tk2DoorOverlayCommand before = *ov.of(TK2_DOOR_PART_PANEL)[0];
    EXPECT_EQ(before.sub, 0);
    // 28 against 64 for full size, so the picture is drawn at a little under half its width.
    EXPECT_EQ(before.scale, 28);
    EXPECT_EQ(before.stretch_index, 3);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 1);

    ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&o.profile, 0, 0x1234, &ov.p), 1);
    const Tk2DoorOverlayCommand &lit = *ov.of(TK2_DOOR_PART_PANEL)[0];
    // The light itself adds nothing here, being 0; the 28 comes from stretch index 3.
    EXPECT_EQ(lit.darkness, 28);
    EXPECT_EQ(lit.light_key, 0x1234u);
    EXPECT_NE(lit.light_hash, 0u);
    EXPECT_EQ(lit.palette_map[10], 10) << "the colour key is not darkened";
    EXPECT_NE(std::memcmp(lit.palette_map, before.palette_map, 16), 0);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 1);
    // The door pass draws the darkened panel under the light it was lit
    // for: its colour map's check value is the one the light step stored.
    s.v->light_match = 1;
    // The view's light check has to equal the key the plan was lit with. Below, the same plan
    // under 0x9999 is refused and draws nothing.
    s.v->light_check = 0x1234;
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &ov.p);
    tk2_v1_render_doors(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->door_draws[0], 1);
    EXPECT_GT(s.touched(), 0);
    View other_light(full);
    other_light.door(0, 1, 4, 0);
    other_light.v->light_match = 1;
    other_light.v->light_check = 0x9999;
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(other_light.v.get(), &ov.p);
    tk2_v1_render_doors(other_light.v.get());
    EXPECT_EQ(other_light.v->pass_miss_count, 1u) << "lit for another light";
    EXPECT_EQ(other_light.touched(), 0);

    Overlay dark(o.loader(), doors);
    // 64 is the highest darkness taken. Shrunk commands end up at 64, and commands with stretch
    // index 0 are not darkened at all.
    ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&o.profile, 64, 7, &dark.p), 1);
    for (int i = 0; i < dark.p.command_count; ++i)
        EXPECT_EQ(dark.p.commands[i].darkness, dark.p.commands[i].stretch_index ? 64 : 0);

    // Refused: no light key, darkness past 64.
    Overlay other(o.loader(), doors);
    EXPECT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&o.profile, 0, 0, &other.p), 0);
    EXPECT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&o.profile, 65, 1, &other.p), 0);

    // Without an action table the far panel cannot be lit, except on the
    // FM Towns edition, which keeps the plan as it is.
    Tk2DoorGraphics bare = without;
    bare.action_table = false;
    Owner b(bare);
    Overlay plain(b.loader(), doors);
    ASSERT_EQ(plain.ok, 1);
    EXPECT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&b.profile, 0, 1, &plain.p), 0);
    b.profile.edition = 3;
    // Copied after the refused call, so the byte comparison covers just what the FM Towns call
    // did: return 1 and change nothing.
    const Tk2DoorOverlayPlan kept = plain.p;
    EXPECT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&b.profile, 0, 1, &plain.p), 1);
    EXPECT_EQ(std::memcmp(&kept, &plain.p, sizeof kept), 0);
}

// A plan as bytes: its words, every command with its image in place of
// the image's address.
std::vector<uint8_t> plan_bytes(const Tk2DoorOverlayPlan &p) {
    std::vector<uint8_t> out;
    auto add = [&](const void *bytes, size_t n) {
        out.insert(out.end(), (const uint8_t *)bytes, (const uint8_t *)bytes + n);
    };
    add(&p.valid, sizeof p.valid);
    add(&p.command_count, sizeof p.command_count);
    add(&p.plan_hash, sizeof p.plan_hash);
    for (int i = 0; i < p.command_count; ++i) {
        // Working on a copy lets the address be cleared without harming the plan.
        Tk2DoorOverlayCommand c = p.commands[i];
        // The picture goes in by content, one byte a pixel, and a negative height counts as 0. Two
        // plans with equal pictures at different addresses then compare equal.
        if (c.pixels) add(c.pixels, (size_t)c.width * (size_t)std::max<int16_t>(c.height, 0));
        c.pixels = nullptr;
        add(&c, sizeof c);
    }
    return out;
}

// The runtime's kept plan serves again while the doors, the light and the
// graphics stay the same, equal in every byte (images included) to a plan
// built and lit afresh; any change builds it anew.
TEST(Tk2DoorOverlay, KeptPlanIsTheRebuiltOne) {
    Tk2DoorGraphics without;
    without.far_panel = false;  // the far panel is shrunk and darkened
    Owner o(without), full;
    // The view places the far panel by its own image, as the full archive has it.
    auto doors_of = [&](int state, int open_pct) {
        View s(full);
        s.door(0, 1, 4, 0);
        s.door(6, 1, state, open_pct);
        return s.plan();
    };
    // The plan to compare with, built and lit from nothing. It uses the profile's current edition,
    // so a case must set the edition before calling it.
    auto fresh = [&](const Tk2DoorPlan &doors, int darkness, uint32_t key) {
        Overlay ov(o.loader(), doors);
        EXPECT_EQ(ov.ok, 1);
        EXPECT_EQ(tk2_v1_boot_gdat_door_overlay_apply_light_palette(&o.profile, darkness, key, &ov.p),
                  1);
        return plan_bytes(ov.p);
    };
    const Tk2DoorPlan doors = doors_of(2, 50);
    ASSERT_EQ(doors.count, 2);
    Tk2DoorOverlayPlanKeeper keeper{};
    int reused = -1;
    ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(&o.profile, &doors, 20, 0x1234,
                                                                  &keeper, &reused),
              1);
    EXPECT_EQ(reused, 0);
    // More than two commands for two doors, so the comparison covers more than the bare panels,
    // and command 0 exists for the pointer check.
    ASSERT_GT(keeper.plan.command_count, 2);
    const uint8_t *pixels = keeper.plan.commands[0].pixels;
    ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(&o.profile, &doors, 20, 0x1234,
                                                                  &keeper, &reused),
              1);
    EXPECT_EQ(reused, 1);
    EXPECT_EQ(keeper.plan.commands[0].pixels, pixels) << "nothing decoded again";
    EXPECT_EQ(plan_bytes(keeper.plan), fresh(doors, 20, 0x1234));

    // The rows build on each other: each keeps the changes of the row before and alters one more
    // input. The keeper still holds the previous row's plan, so every rebuild has exactly one
    // cause: darkness, then light key, then doors, then edition.
    struct Case {
        const char *what;
        Tk2DoorPlan doors;
        int darkness;
        uint32_t key;
        int edition;
    } cases[] = {
        {"darker", doors, 40, 0x1234, 0},
        {"another light", doors, 40, 0x99, 0},
        {"a door moved on", doors_of(3, 25), 40, 0x99, 0},
        {"another edition", doors_of(3, 25), 40, 0x99, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        o.profile.edition = c.edition;
        ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(&o.profile, &c.doors, c.darkness,
                                                                      c.key, &keeper, &reused),
                  1);
        EXPECT_EQ(reused, 0);
        EXPECT_EQ(plan_bytes(keeper.plan), fresh(c.doors, c.darkness, c.key));
    }
    o.profile.edition = 0;

    // A plan that cannot be lit is not kept: without an action table the
    // far panel cannot be darkened.
    Tk2DoorGraphics bare = without;
    bare.action_table = false;
    Owner b(bare);
    // The keeper goes in holding the last good plan. After the failure it must hold none, or the
    // next call could serve a plan that belongs to other graphics.
    ASSERT_EQ(tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(&b.profile, &doors, 20, 0x1234,
                                                                  &keeper, &reused),
              0);
    EXPECT_EQ(reused, 0);
    EXPECT_EQ(keeper.kept, 0);
    EXPECT_EQ(keeper.plan.command_count, 0);
    // The keeper owns its plan between calls, so it is freed by hand here.
    tk2_v1_door_overlay_plan_keeper_free(&keeper);
}

TEST(Tk2DoorOverlay, LightDarknessTable) {
    struct Case {
        int light, stretch, out;
    } cases[] = {{0, 0, 0}, {0, 2, 12}, {0, 3, 28}, {0, 4, 46}, {32, 3, 46}, {64, 1, 64}};
    for (const Case &c : cases) {
        int out = -1;
        ASSERT_EQ(tk2_v1_gdat_door_light_palette_darkness(c.light, c.stretch, &out), 1);
        EXPECT_EQ(out, c.out) << c.light << " " << c.stretch;
    }
    int out = 0;
    // Light 64 and index 4 are the last values accepted in the table above; one more of either is
    // refused.
    EXPECT_EQ(tk2_v1_gdat_door_light_palette_darkness(65, 0, &out), 0);
    EXPECT_EQ(tk2_v1_gdat_door_light_palette_darkness(0, 5, &out), 0);
}

TEST(Tk2DoorOverlay, WhatFailsTheBuild) {
    Owner o;
    View s(o);
    s.door(9, 1, 4, 0);
    Tk2DoorPlan doors = s.plan();
    ASSERT_EQ(doors.count, 1);
    {
        // The unchanged door plan builds, so the failure below can only come from the panel that
        // is swapped in.
        Overlay ok(o.loader(), doors);
        EXPECT_EQ(ok.ok, 1);
    }
    // Door type 3 has no panel at all: the nearest door cannot shrink another.
    doors.entries[0].panel = tk2_v1_viewport_door_panel_graphic_index_for_record(9, 3, 0);
    Overlay missing(o.loader(), doors);
    EXPECT_EQ(missing.ok, 0);
    // A failed build leaves no commands behind, not even those of parts that were found.
    EXPECT_EQ(missing.p.command_count, 0);
    EXPECT_EQ(missing.p.valid, 0u);

    Tk2DoorPlan none{};
    // A plan without doors is refused as well; it does not count as a valid plan with nothing to
    // draw.
    Overlay empty(o.loader(), none);
    EXPECT_EQ(empty.ok, 0);
}

TEST(Tk2DoorOverlay, DoorWord64LeavesOnlyTheButton) {
    Owner o;
    View s(o);
    // The same square with door type 1 gets a frame and side frames. Type 2 gets none, so only the
    // whole panel and the button remain.
    Tk2ViewSquare &q = s.door(6, 2, 4, 0);
    q.door_button_present = 1;
    const Tk2DoorPlan doors = s.plan();
    ASSERT_EQ(doors.count, 1);
    ASSERT_EQ(doors.entries[0].button_kind, 1);
    Overlay ov(o.loader(), doors);
    ASSERT_EQ(ov.ok, 1);
    EXPECT_EQ(ov.p.command_count, 2);
    EXPECT_EQ(ov.of(TK2_DOOR_PART_PANEL).size(), 1u);
    EXPECT_EQ(ov.of(TK2_DOOR_PART_BUTTON).size(), 1u);
    EXPECT_EQ(ov.of(TK2_DOOR_PART_PANEL)[0]->door_word64, 1);
}

TEST(Tk2DoorOverlay, SixtyFourCommandsAtMost) {
    Owner o;
    View s(o);
    Tk2ViewSquare &q = s.door(6, 1, 2, 50);
    q.door_ornate = 1;
    q.door_button_present = 1;
    const Tk2DoorPlan one = s.plan();
    ASSERT_EQ(one.count, 1);
    {
        Overlay seven(o.loader(), one);
        ASSERT_EQ(seven.ok, 1);
        // Two halves, a frame, two side frames, the ornament and the button.
        ASSERT_EQ(seven.p.command_count, 7);
    }
    Tk2DoorPlan many{};
    for (int i = 0; i < 9; ++i) many.entries[many.count++] = one.entries[0];  // 63 commands
    // Nine copies give 9 * 7 = 63 commands. This entry is stripped of everything but a panel drawn
    // in one piece, so it adds exactly the 64th.
    Tk2DoorPlanEntry lone = one.entries[0];
    lone.door_state = 4;
    lone.ornate = lone.frame = lone.button = 0;
    lone.button_kind = 0;
    lone.side_frame[0] = lone.side_frame[1] = 0;
    many.entries[many.count++] = lone;
    {
        Overlay full(o.loader(), many);
        EXPECT_EQ(full.ok, 1);
        EXPECT_EQ(full.p.command_count, 64);
    }
    many.entries[9].door_state = 2;  // two halves: the 65th command
    Overlay over(o.loader(), many);
    // Going past the limit fails the whole build; the list is not cut short at 64.
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(over.p.command_count, 0);
}

TEST(Tk2DoorOverlay, DrawControls) {
    Owner o;
    View s(o);
    s.door(6, 1, 2, 50);
    // The door plan is a temporary that ends with this statement, so the overlay plan must not
    // point into it.
    Overlay ov(o.loader(), s.plan());
    ASSERT_EQ(ov.ok, 1);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 1);
    ov.p.commands[0].pixel_hash ^= 1;
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 0);
    // The refresh makes the plan valid again after this edit. The scale edit below stays refused
    // even after a refresh, because the scale is also checked against the door's position.
    ASSERT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(&ov.p), 1);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 1);
    ov.p.commands[0].scale = 113;  // not the scale of position 6
    ASSERT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(&ov.p), 1);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&ov.p), 0);
    Tk2DoorOverlayPlan zero{};
    // An empty plan hashes to 0, and a plan without commands is not valid for drawing.
    EXPECT_EQ(tk2_v1_gdat_door_overlay_command_plan_hash(&zero), 0u);
    EXPECT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(&zero), 0);
}

TEST(Tk2DoorOverlay, DoorPassDrawsThePlan) {
    Owner o;
    View s(o);
    Tk2ViewSquare &q = s.door(6, 1, 2, 50);
    q.door_button_present = 1;
    q.door_button_state = 1;  // pressed
    Overlay ov(o.loader(), s.plan());
    ASSERT_EQ(ov.ok, 1);
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &ov.p);
    tk2_v1_render_doors(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 0u);
    EXPECT_EQ(s.v->door_draws[0], 2) << "two halves";
    EXPECT_EQ(s.v->door_draws[2], 3) << "frame and both side frames";
    EXPECT_EQ(s.v->door_draws[3], 1);
    // Checked first, since two empty layer masks would also compare equal on the next line.
    EXPECT_NE(s.v->door_expected_layers, 0);
    EXPECT_EQ(s.v->door_drawn_layers, s.v->door_expected_layers);
    EXPECT_GT(s.v->door_overlay_matches, 0);
    EXPECT_GT(s.touched(), 0);
    // Drawing the door's button also registers one click target, tied to square 6, where the door
    // stands.
    ASSERT_EQ(s.v->click_target_count, 1);
    EXPECT_EQ(s.v->click_targets[0].kind, 4);
    EXPECT_EQ(s.v->click_targets[0].cell_side, 6);
    EXPECT_EQ(s.v->click_targets[0].object_link, 0xFFFF);
    EXPECT_EQ(s.v->click_targets[0].x, 160);
}

TEST(Tk2DoorOverlay, DoorPassRefusesAnIncompletePlan) {
    Owner o;
    View s(o);
    s.door(6, 1, 2, 50);
    Overlay ov(o.loader(), s.plan());
    ASSERT_EQ(ov.ok, 1);
    // One half only: the door is drawn as two halves or not at all.
    Tk2DoorOverlayPlan halved = ov.p;
    // Drops command 0, one of the two halves, by moving the others down. The count and the hash
    // are then put right, so the plan is consistent in itself and the refusal comes from the
    // missing half alone.
    std::memmove(&halved.commands[0], &halved.commands[1],
                 sizeof(Tk2DoorOverlayCommand) * (size_t)(halved.command_count - 1));
    --halved.command_count;
    ASSERT_EQ(tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(&halved), 1);
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &halved);
    tk2_v1_render_doors(s.v.get());
    EXPECT_EQ(s.v->pass_miss_count, 1u);
    EXPECT_EQ(s.v->pass_miss_mask, TK2_PASS_DOORS);
    // The frame and side frames are still in the plan, but they are not drawn either.
    EXPECT_EQ(s.touched(), 0);

    // A plan built for movement does not serve a still view.
    View still(o);
    still.door(6, 1, 2, 50);
    Overlay moving(o.loader(), still.plan(), 1);
    // Building for movement succeeds; it is the door pass that turns the plan down, because the
    // view is not moving.
    ASSERT_EQ(moving.ok, 1);
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(still.v.get(), &moving.p);
    tk2_v1_render_doors(still.v.get());
    EXPECT_EQ(still.v->pass_miss_count, 1u);
    EXPECT_EQ(still.touched(), 0);
}

TEST(Tk2DoorOverlay, GoldenStillAndMoving) {
    // A closed far door, two doors drawn as halves (one with its button
    // up, one pressed with an ornament) and a destroyed near door, with
    // their frames and side frames, still and while the party moves.
    Owner o;
    // Holds the still picture first and the moving one below it, which is why the image is 2 * 136
    // rows high.
    std::vector<uint8_t> sheet;
    for (int moving = 0; moving < 2; ++moving) {
        View s(o);
        // Clears the 0xEE marks, so the golden image has a background of 0.
        std::fill(s.target.begin(), s.target.end(), 0);
        s.v->movement_active = moving;
        s.door(0, 1, 4, 0);
        s.door(3, 1, 1, 25).door_button_present = 1;
        Tk2ViewSquare &near = s.door(6, 1, 2, 50);
        near.door_ornate = 1;
        near.door_button_present = 1;
        near.door_button_state = 1;
        s.door(9, 0, 5, 0);
        // The overlay must be built with the same moving value as the view has, or the door pass
        // would refuse it.
        Overlay ov(o.loader(), s.plan(), moving);
        ASSERT_EQ(ov.ok, 1);
        tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &ov.p);
        tk2_v1_render_doors(s.v.get());
        EXPECT_EQ(s.v->pass_miss_count, 0u) << moving;
        EXPECT_EQ(s.v->door_drawn_layers, s.v->door_expected_layers) << moving;
        EXPECT_EQ(s.v->door_draws[0], 6) << "a whole panel, two pairs of halves and the destroyed door";
        sheet.insert(sheet.end(), s.target.begin(), s.target.end());
    }
    uint8_t rgb[768];
    // 37 and 256 have no common factor, so the 256 indexes get 256 different greys and a wrong
    // index shows in the picture.
    for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)((i * 37) % 256);
    const gktest::Image image = gktest::Image::indexed(224, 2 * 136, sheet.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/doors-overlay-source-224x136", image));
}

TEST(Tk2DoorOverlay, GoldenOtherStatesStillAndMoving) {
    // The states the golden above leaves out: a far door three quarters
    // open in two halves, an open door showing only its frame, a closed
    // door of the type that has no frame with its button up, and a near
    // door three quarters open with its ornament; still and moving.
    Owner o;
    std::vector<uint8_t> sheet;
    for (int moving = 0; moving < 2; ++moving) {
        View s(o);
        std::fill(s.target.begin(), s.target.end(), 0);
        s.v->movement_active = moving;
        s.door(0, 1, 3, 75);
        // A fully open door has no panel to draw, so it adds nothing to the panel count of 5
        // below.
        s.door(3, 1, 0, 100);
        // door returns the square itself, so the flag lands on it after the reset.
        s.door(6, 2, 4, 0).door_button_present = 1;
        s.door(9, 1, 3, 75).door_ornate = 1;
        Overlay ov(o.loader(), s.plan(), moving);
        ASSERT_EQ(ov.ok, 1);
        tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &ov.p);
        tk2_v1_render_doors(s.v.get());
        // A miss would leave a door out of the picture, so this is checked before the image is
        // compared.
        EXPECT_EQ(s.v->pass_miss_count, 0u) << moving;
        EXPECT_EQ(s.v->door_drawn_layers, s.v->door_expected_layers) << moving;
        EXPECT_EQ(s.v->door_draws[0], 5) << "two pairs of halves and the closed door";
        EXPECT_EQ(s.v->door_draws[3], 1) << "the one button";
        sheet.insert(sheet.end(), s.target.begin(), s.target.end());
    }
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)((i * 37) % 256);
    const gktest::Image image = gktest::Image::indexed(224, 2 * 136, sheet.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/doors-overlay-source-states-224x136", image));
}

// A wall button in source-material mode: a square showing only the button
// (category 7, picture 1) drawn from its fetched picture when the map's
// wall-graphics or wall-text materials list it for this square, material
// word and colour map; or from the scene's pressed wall-button material.
constexpr int kWallButton = 7;

// A view with one square that shows only a wall button, and a materials list that agrees with it
// in every field the test cases vary. A test changes one field and looks for the refusal. list
// points into bytes, so the object has to stay where it was built.
struct WallButtonView {
    // o is declared before s, so the archive with the button's picture is loaded by the time the
    // view takes its loader.
    Owner o{[] {
        Tk2DoorGraphics g;
        g.wall_button_category = kWallButton;
        return g;
    }()};
    View s{o};
    Tk2WallGfxMaterialList list{};
    uint8_t bytes[4] = {1, 2, 3, 4};
    explicit WallButtonView(int square = 6) {
        // The button's picture comes through the boot's providers.
        tk2_v1_viewport_set_asset_provider(s.v.get(), tk2_v1_boot_viewport_asset_fetch, &o.profile);
        tk2_v1_viewport_set_asset_palette_provider(
            s.v.get(), tk2_v1_boot_viewport_asset_palette_fetch, &o.profile);
        Tk2ViewSquare &q = s.v->squares[square];
        q = Tk2ViewSquare{};
        q.flags = 2;
        q.wall_button_present = 1;
        q.wall_button_category = kWallButton;
        q.wall_button_image = 1;
        // The position 3, 4 and the word 0x21 have to appear again in the list entry below.
        q.wall_button_map_x = 3;
        q.wall_button_map_y = 4;
        q.wall_button_word = 0x21;
        uint8_t map[16];
        uint32_t check = 0;
        // The check is read from the archive's own colour map, so the entry agrees with the
        // picture the door pass fetches. One refused case flips a single bit of it.
        EXPECT_EQ(tk2_v1_asset_load_image_local_palette(o.loader(), 9, kWallButton, 1, map, &check),
                  1);
        list.valid = 1;
        list.map_level = 0;
        list.count = 1;
        // The position, word, category and image repeat the square's fields, and 6 by 6 is the
        // picture's size. The entry's two pictures are the two halves of bytes, two bytes each.
        list.e[0] = Tk2WallGfxButtonMaterial{3, 4,     0x21,  kWallButton, 1, 6,
                                             6, check, bytes, bytes + 2,   2, 2};
    }
    // Builds the overlay from the squares as they are now, hands the lists over and runs the door
    // pass. A failed assertion leaves only this method, and the calling test goes on.
    void render(const Tk2WallGfxMaterialList *graphics, const Tk2WallGfxMaterialList *texts) {
        Overlay ov(o.loader(), s.plan(), s.v->movement_active);
        // A wall button alone is enough for the build to succeed, unlike a door plan with no
        // entries.
        ASSERT_EQ(ov.ok, 1);
        tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), &ov.p);
        tk2_v1_viewport_set_g1_wall_gfx_materials(s.v.get(), graphics, texts);
        tk2_v1_render_doors(s.v.get());
        // ov is freed at the end of this method, so the viewport must let go of its plan first.
        tk2_v1_viewport_set_gdat_door_overlay_material_plan(s.v.get(), nullptr);
    }
};

TEST(Tk2DoorOverlay, AWallButtonInSourceMode) {
    struct Case {
        const char *name;
        void (*change)(Tk2WallGfxMaterialList &);
        bool as_text;  // listed among the wall texts
        bool drawn;
    } cases[] = {
        {"listed among the wall graphics", [](Tk2WallGfxMaterialList &) {}, false, true},
        {"listed among the wall texts", [](Tk2WallGfxMaterialList &) {}, true, true},
        {"another material word", [](Tk2WallGfxMaterialList &l) { l.e[0].word = 0x22; }, false,
         false},
        {"another square", [](Tk2WallGfxMaterialList &l) { l.e[0].map_x = 2; }, false, false},
        {"another colour map", [](Tk2WallGfxMaterialList &l) { l.e[0].check ^= 1; }, false, false},
        {"another size", [](Tk2WallGfxMaterialList &l) { l.e[0].width = 5; }, false, false},
        {"without its second picture", [](Tk2WallGfxMaterialList &l) { l.e[0].second = nullptr; },
         false, false},
        {"a list of another map", [](Tk2WallGfxMaterialList &l) { l.map_level = 1; }, false, false},
        {"an empty list", [](Tk2WallGfxMaterialList &l) { l.count = 0; }, false, false},
        {"no list at all", [](Tk2WallGfxMaterialList &l) { l.valid = 0; }, false, false},
    };
    for (const Case &c : cases) {
        // A new view for each case, so one change does not carry over into the next.
        WallButtonView w;
        c.change(w.list);
        // Just one of the two lists is given and the other is null, so a match in either must be
        // enough.
        w.render(c.as_text ? nullptr : &w.list, c.as_text ? &w.list : nullptr);
        EXPECT_EQ(w.s.v->door_draws[3], c.drawn ? 1 : 0) << c.name;
        // A button that is not listed counts as one miss for the pass; it is not passed over in
        // silence.
        EXPECT_EQ(w.s.v->pass_miss_count, c.drawn ? 0u : 1u) << c.name;
        EXPECT_EQ(w.s.touched() > 0, c.drawn) << c.name;
        if (c.drawn) EXPECT_EQ(w.s.v->door_drawn_layers, w.s.v->door_expected_layers) << c.name;
    }
    // The scene's pressed wall-button material needs no list.
    WallButtonView pressed;
    static const uint8_t pixels[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const uint8_t second[2] = {9, 9};
    const uint8_t map[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // FNV-1a over the pixels, byte by byte, starting from its usual offset basis. The setter takes
    // this hash along with the pixels.
    uint32_t hash = 0x811C9DC5u;
    for (uint8_t b : pixels) hash = gk_fnv1a32_byte(hash, b);
    uint32_t second_hash = 0x811C9DC5u;
    for (uint8_t b : second) second_hash = gk_fnv1a32_byte(second_hash, b);
    // Some arguments pack two 32-bit values: the size has 3 in the upper half and 4 in the lower
    // for the 12 pixels, and each hash sits above a 1.
    ASSERT_EQ(
        tk2_v1_viewport_set_g1_scene_wall_button_material_direct(
            pressed.s.v.get(), 1, 5, kWallButton, 1, 1, 2, 0x0C01, pixels, (uint64_t)3 << 32 | 4, 4,
            map, (uint64_t)hash << 32 | 1, 0, second, 2, (uint64_t)second_hash << 32 | 1),
        1);
    pressed.render(nullptr, nullptr);
    EXPECT_EQ(pressed.s.v->pass_miss_count, 0u);
    EXPECT_EQ(pressed.s.v->door_draws[3], 1);
    // The button is counted twice over, as a button layer of the door pass and as a wall-button
    // draw.
    EXPECT_EQ(pressed.s.v->wall_button_draws, 1);
}

TEST(Tk2DoorOverlay, GoldenWallButtonStillAndMoving) {
    // A wall button alone ahead and a closed door with its button up beside
    // it, in source-material mode, still and while the party moves.
    std::vector<uint8_t> sheet;
    for (int moving = 0; moving < 2; ++moving) {
        WallButtonView w;
        std::fill(w.s.target.begin(), w.s.target.end(), 0);
        w.s.v->movement_active = moving;
        // The door has to be in place before render, which builds the door plan from the squares.
        // It stands on square 3 and the wall button on 6.
        w.s.door(3, 1, 4, 0).door_button_present = 1;
        w.render(&w.list, nullptr);
        EXPECT_EQ(w.s.v->pass_miss_count, 0u) << moving;
        EXPECT_EQ(w.s.v->door_drawn_layers, w.s.v->door_expected_layers) << moving;
        EXPECT_EQ(w.s.v->door_draws[3], 2) << "the wall button and the door's";
        sheet.insert(sheet.end(), w.s.target.begin(), w.s.target.end());
    }
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (uint8_t)((i * 37) % 256);
    const gktest::Image image = gktest::Image::indexed(224, 2 * 136, sheet.data(), rgb, 256);
    EXPECT_TRUE(gktest::matches_golden("tk2/doors-overlay-source-wall-button-224x136", image));
}
}  // namespace
