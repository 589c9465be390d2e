/*
 * Checks a table of short-lived action effects, the panel shown for one of them, and the drawing
 * of ceiling pits. Effects are added to a table owned by the caller and aged by an advance call
 * that acts once per tick. A single effect is then turned into a presentation, and the bind step
 * looks up that presentation's pictures in a material list, so it must run second. The pit tests
 * are separate: graphic, bitmap and flip select a box in the view, and the draw copies a source
 * into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tk1/view/tk1_live_action_effects.h"

namespace {

// Leaves the three middle values at 0, so the tests name just the fields that decide slot, age and
// expiry.
Tk1V1LiveActionInput input(int32_t kind, int32_t champion, int32_t value1, int32_t value2,
                           int32_t lifetime, uint32_t tick) {
    return Tk1V1LiveActionInput{kind, champion, value1, value2, 0, 0, 0, lifetime, tick};
}

// Takes a reference so that a temporary input can be passed, since the function under test wants a
// pointer.
int add(Tk1V1LiveActionEffects *t, const Tk1V1LiveActionInput &in, Tk1V1LiveActionResult *r) {
    return tk1_v1_live_action_effect_materialize_pc34(t, &in, r);
}

TEST(LiveActionEffects, AddingReusesMenusAndOverwritesTheOldest) {
    Tk1V1LiveActionEffects t{};
    Tk1V1LiveActionResult r{};
    // Kind 4 is a menu. Sequences start at 1 and grow with each add, so this menu has 1, the next
    // effect 2 and the renewed menu 3.
    ASSERT_EQ(add(&t, input(4, 1, 7, 0, 5, 10), &r), 1);
    EXPECT_EQ(r.slot, 0);
    EXPECT_EQ(r.reused, 0);
    ASSERT_EQ(add(&t, input(1, 1, 0, 9, 5, 10), &r), 1);
    // A second menu of the same champion takes the first one's slot.
    ASSERT_EQ(add(&t, input(4, 1, 8, 0, 999, 11), &r), 1);
    EXPECT_EQ(r.slot, 0);
    EXPECT_EQ(r.reused, 1);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.effects[0].value1, 8);
    // The lifetime of 999 is capped at 255.
    EXPECT_EQ(t.effects[0].lifetime, 255);
    EXPECT_EQ(t.effects[0].sequence, 3u);
    // Kind 0 and a missing table are refused and use up neither a slot nor a sequence number.
    EXPECT_EQ(add(&t, input(0, 1, 0, 0, 1, 1), &r), 0);
    EXPECT_EQ(add(nullptr, input(1, 1, 0, 1, 1, 1), &r), 0);

    // A full table overwrites the effect with the smallest sequence: slot 1
    // (sequence 2) since slot 0 was renewed.
    for (int i = 0; i < 14; ++i) add(&t, input(2, 0, i, 0, 3, 12), &r);
    ASSERT_EQ(t.count, 16);
    ASSERT_EQ(add(&t, input(2, 2, 99, 0, 3, 12), &r), 1);
    EXPECT_EQ(r.slot, 1);
    // The reused flag covers both a renewed menu and an overwritten effect; the slot tells which
    // entry was lost.
    EXPECT_EQ(r.reused, 1);
    EXPECT_EQ(t.count, 16);
}

TEST(LiveActionEffects, AdvancingAgesRemovesAndReportsMenus) {
    Tk1V1LiveActionEffects t{};
    Tk1V1LiveActionResult r{};
    add(&t, input(4, 2, 6, 0, 1, 5), &r);   // expires first
    add(&t, input(1, 0, 0, 4, 2, 5), &r);   // lives one more
    add(&t, input(2, 1, 0, 0, 1, 20), &r);  // not yet due
    Tk1V1LiveActionAdvance a{};
    // At tick 6 the two effects from tick 5 lose one lifetime each and the one from tick 20 is
    // left alone. The menu goes from 1 to 0 and is reported with its champion and action, so the
    // caller can close it.
    ASSERT_EQ(tk1_v1_live_action_effects_advance_pc34(&t, 6, &a), 1);
    EXPECT_EQ(a.expired_menu_count, 1);
    EXPECT_EQ(a.champions[0], 2);
    EXPECT_EQ(a.actions[0], 6);
    ASSERT_EQ(t.count, 2);
    // The last effect moved into the freed slot and was examined there.
    EXPECT_EQ(t.effects[0].kind, 2);
    EXPECT_EQ(t.effects[0].lifetime, 1);
    EXPECT_EQ(t.effects[1].kind, 1);
    EXPECT_EQ(t.effects[1].lifetime, 1);
    // The same tick again changes nothing.
    EXPECT_EQ(tk1_v1_live_action_effects_advance_pc34(&t, 6, &a), 0);
    EXPECT_EQ(t.count, 2);
    ASSERT_EQ(tk1_v1_live_action_effects_advance_pc34(&t, 7, &a), 1);
    // The effect that ends at tick 7 is a kind 1, and only menus are reported. The count from the
    // earlier call does not carry over.
    EXPECT_EQ(a.expired_menu_count, 0);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.effects[0].kind, 2);
    // A tick far ahead compared unsigned: 0xFFFFFFFF is after 20.
    ASSERT_EQ(tk1_v1_live_action_effects_advance_pc34(&t, 0xFFFFFFFFu, &a), 1);
    EXPECT_EQ(t.count, 0);
}

TEST(LiveActionEffects, HudPresentationByKind) {
    struct Case {
        int32_t kind, champion, value1, value2, value3, extra2, lifetime;
        int32_t ok, state, area, graphic, second;
    };
    const Case cases[] = {
        {1, 0, 0, 12, 0, 0, 3, 1, 1, 1, 14, 75},
        {1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},  // no damage
        {2, 3, 0, 0, 0, 0, 3, 1, 2, 4, 0, 0},
        {3, 9, 0, 0, 0, 1, 3, 1, 3, 4, 0, 0},  // any champion for kind 3
        {3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
        {4, 1, 2, 0, 0, 0, 3, 1, 4, 2, 10, 11},
        {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no lifetime left
        {5, 2, 0, 30, 4, 0, 3, 1, 6, 3, 9, 13},
        {5, 2, 0, 30, 2, 0, 3, 1, 5, 3, 9, 13},
        {5, 2, 0, 30, 1, 0, 3, 1, 7, 3, 9, 13},
        {5, 2, 0, 30, 5, 0, 3, 0, 0, 0, 0, 0},
        {2, 4, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},  // champion out of range
        {6, 0, 0, 1, 0, 0, 3, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state);
        Tk1V1LiveActionEffect e{c.kind, c.champion, c.value1, c.value2, c.value3, 0, c.extra2, c.lifetime, 1, 1};
        Tk1V1ActionHudPresentation p{};
        ASSERT_EQ(tk1_v1_live_action_effect_hud_presentation_pc34(&e, &p), c.ok);
        EXPECT_EQ(p.hud_state, c.state);
        EXPECT_EQ(p.area, c.area);
        EXPECT_EQ(p.primary_graphic, c.graphic);
        EXPECT_EQ(p.second_number, c.second);
        // An accepted presentation names font 695 for the bind step to find.
        EXPECT_EQ(p.font_graphic, c.ok ? 695 : 0);
    }
}

TEST(LiveActionEffects, MaterialsBindOnlyAtTheirSizes) {
    // One buffer, as large as the biggest picture, serves for every entry, because these checks
    // turn on sizes and not on pixel values.
    std::vector<uint8_t> px(88 * 45, 1);
    std::vector<Tk1V1ActionHudMaterial> list = {
        {10, 87, 45, 87 * 45, px.data(), 1},
        {14, 88, 45, 88 * 45, px.data(), 1},
        {9, 87, 25, 87 * 25, px.data(), 1},
        {695, 1, 1, 1, px.data(), 1},
        {557, 1, 1, 1, px.data(), 1},
    };
    // Holds a pointer into the list, so later edits of an entry are seen through it; growing the
    // list could leave the pointer dangling.
    Tk1V1ActionHudMaterials m{list.data(), (int32_t)list.size(), 2};
    Tk1V1LiveActionEffect menu{4, 0, 1, 0, 0, 0, 0, 3, 1, 1};
    Tk1V1ActionHudPresentation p{};
    ASSERT_EQ(tk1_v1_live_action_effect_hud_presentation_pc34(&menu, &p), 1);
    Tk1V1ActionHudBinding b{};
    ASSERT_EQ(tk1_v1_live_action_effect_hud_bind_materials_pc34(&p, &m, &b), 1);
    // The two bound materials are the action picture 10 and the font 695.
    EXPECT_EQ(b.bound_count, 2);
    EXPECT_EQ(b.action_row_zone, 77);
    m.action_row_count = 4;
    EXPECT_EQ(tk1_v1_live_action_effect_hud_bind_materials_pc34(&p, &m, &b), 0);
    // Back to a valid row count first, so that the narrower picture is the one reason for the next
    // refusal.
    m.action_row_count = 1;
    list[0].width = 86;  // the action area picture one column short
    EXPECT_EQ(tk1_v1_live_action_effect_hud_bind_materials_pc34(&p, &m, &b), 0);
    EXPECT_EQ(b.ok, 0);

    // A spell failure binds its own font.
    const Tk1V1SpellFailureMessage msg{2, "A", "B", {1, 2, 3, 4}};
    ASSERT_EQ(tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(&msg, 1, &p), 1);
    EXPECT_EQ(p.hud_state, 8);
    EXPECT_EQ(p.text_kind, 2);
    // This succeeds although picture 10 is still 86 wide: the message does not use the action
    // picture.
    ASSERT_EQ(tk1_v1_live_action_effect_hud_bind_materials_pc34(&p, &m, &b), 1);
    EXPECT_EQ(b.font_graphic, 557);
    EXPECT_EQ(b.zone, 13);
    const Tk1V1SpellFailureMessage no_text{2, nullptr, "B", {0, 0, 0, 0}};
    EXPECT_EQ(tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(&no_text, 1, &p), 0);
    EXPECT_EQ(tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(&msg, 4, &p), 0);

    // A size asked on one side only is still checked on that side.
    const struct {
        int32_t width, height, ok;
    } sizes[] = {{87, 0, 0}, {0, 45, 1}, {88, 0, 1}, {0, 44, 0}, {0, 0, 1}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.width * 100 + c.height);
        Tk1V1ActionHudBinding one{};
        EXPECT_EQ(tk1_v1_live_action_bind_surface_pc34(&m, 14, c.width, c.height, &one, 0), c.ok);
    }
}

}  // namespace

namespace {

struct PitCase {
    int32_t profile, graphic, bitmap, flip;
    Tk1V1Rect box;  // all zero: none
};

void expect_pit(int result, const Tk1V1Rect &got, const PitCase &c) {
    // A box of width 0 stands for an expected refusal, so the four comparisons below also demand a
    // cleared rectangle.
    const bool some = c.box.width != 0;
    EXPECT_EQ(result, some ? 1 : 0) << c.profile << " " << c.graphic << " " << c.bitmap << " " << c.flip;
    EXPECT_EQ(got.x, c.box.x) << c.bitmap;
    EXPECT_EQ(got.y, c.box.y) << c.bitmap;
    EXPECT_EQ(got.width, c.box.width) << c.bitmap;
    EXPECT_EQ(got.height, c.box.height) << c.bitmap;
}

TEST(CeilingPits, ProfilesNameTheBoxOfEachNearSquare) {
    // Right-hand pits reuse the left graphic flipped, and their boxes end at the view's edge: 144
    // + 80 = 224. Profile 1 has the same nine boxes with bitmaps two higher and graphics one
    // higher, though its first box also accepts 63. So bitmap 864 is on the right in profile 0 and
    // on the left in profile 1. Profile 2 has no boxes.
    const PitCase cases[] = {
        {0, 63, 862, 0, {0, 19, 80, 5}},     {0, 64, 863, 0, {64, 19, 96, 5}},   {0, 63, 864, 1, {144, 19, 80, 5}},
        {0, 65, 865, 0, {0, 8, 64, 9}},      {0, 66, 866, 0, {32, 8, 160, 9}},   {0, 65, 867, 1, {160, 8, 64, 9}},
        {0, 67, 868, 0, {0, 0, 16, 4}},      {0, 68, 869, 0, {16, 0, 192, 4}},   {0, 67, 870, 1, {208, 0, 16, 4}},
        {0, 65, 867, 0, {}},                 // the right-hand bitmap without its flip
        {0, 64, 862, 0, {}},                 // profile 0 takes one graphic per box
        {0, 63, 871, 0, {}},                 // beyond its bitmaps
        {1, 63, 864, 0, {0, 19, 80, 5}},     {1, 64, 864, 0, {0, 19, 80, 5}},    {1, 65, 864, 0, {}},
        {1, 65, 865, 0, {64, 19, 96, 5}},    {1, 64, 866, 1, {144, 19, 80, 5}},  {1, 66, 867, 0, {0, 8, 64, 9}},
        {1, 67, 868, 0, {32, 8, 160, 9}},    {1, 66, 869, 1, {160, 8, 64, 9}},   {1, 68, 870, 0, {0, 0, 16, 4}},
        {1, 69, 871, 0, {16, 0, 192, 4}},    {1, 68, 872, 1, {208, 0, 16, 4}},   {1, 63, 862, 0, {}},
        {2, 63, 862, 0, {}},
    };
    for (const PitCase &c : cases) {
        // Filled with ones, so a refusal that left the rectangle untouched would fail.
        Tk1V1Rect got{1, 1, 1, 1};
        expect_pit(tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(c.profile, c.graphic, c.bitmap, c.flip, &got),
                   got, c);
    }
    // The rectangle is optional; without it the call just answers whether there is a box.
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(0, 63, 862, 0, nullptr), 1);
}

TEST(CeilingPits, TheUnprofiledLookupKnowsOnlyTheFarRow) {
    // Without a profile, bitmap 864 is ambiguous and the flip settles it: 63 unflipped is the left
    // box, 64 flipped the right one. Bitmaps 867 and 869, which have boxes in the profiles, give
    // none here.
    const PitCase cases[] = {
        {0, 63, 862, 0, {0, 19, 80, 5}},   {0, 64, 862, 1, {0, 19, 80, 5}},   {0, 65, 862, 0, {}},
        {0, 64, 863, 0, {64, 19, 96, 5}},  {0, 65, 865, 1, {64, 19, 96, 5}},  {0, 63, 863, 0, {}},
        {0, 63, 864, 0, {0, 19, 80, 5}},   {0, 64, 864, 1, {144, 19, 80, 5}}, {0, 64, 866, 1, {144, 19, 80, 5}},
        {0, 64, 866, 0, {}},               {0, 66, 867, 0, {}},               {0, 68, 869, 0, {}},
    };
    for (const PitCase &c : cases) {
        Tk1V1Rect got{1, 1, 1, 1};
        expect_pit(tk1_v1_ceiling_pit_viewport_rect_pc34(c.graphic, c.bitmap, c.flip, &got), got, c);
    }
}

TEST(CeilingPits, DrawingCopiesIntoTheBoxMirroredAndClipped) {
    // A 3x2 source with one transparent pixel, drawn into the D2L box.
    const uint8_t source[] = {1, 2, 10, 4, 5, 6};
    std::vector<uint8_t> view(224 * 136, 0);
    // The return value counts the pixels written: six in the source less the transparent one. The
    // source is not stretched to the 80x5 box but starts at its top left corner.
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(63, 862, 0, view.data(), 224, 136, 224, source, 3, 2), 5);
    EXPECT_EQ(view[19 * 224 + 0], 1);
    EXPECT_EQ(view[19 * 224 + 1], 2);
    EXPECT_EQ(view[19 * 224 + 2], 0);  // colour 10 left the target alone
    EXPECT_EQ(view[20 * 224 + 2], 6);

    // Mirrored into the D2R box: column 0 takes the source's last column.
    std::fill(view.begin(), view.end(), 0);
    // The mirror runs over the three source columns, not over the box width, so the first row
    // lands as 10, 2, 1 from x 144 on.
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(64, 864, 1, view.data(), 224, 136, 224, source, 3, 2), 5);
    EXPECT_EQ(view[19 * 224 + 144], 0);
    EXPECT_EQ(view[19 * 224 + 146], 1);
    EXPECT_EQ(view[20 * 224 + 144], 6);

    // A target narrower than the box keeps only its own columns and rows.
    std::vector<uint8_t> small(150 * 20, 0);
    // The box starts at 144, 19, so a 146x20 target keeps two columns of one row. Their mirrored
    // colours are 10 and 2, and the transparent one is not counted.
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(64, 864, 1, small.data(), 146, 20, 150, source, 3, 2), 1);
    EXPECT_EQ(small[19 * 150 + 145], 2);
    EXPECT_EQ(small[19 * 150 + 146], 0);  // beyond the width, inside the pitch

    // Refusals write nothing.
    std::fill(view.begin(), view.end(), 0);
    // In turn: a bitmap without its flip, so no box; a pitch below the width; an empty source; no
    // target.
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(66, 866, 0, view.data(), 224, 136, 224, source, 3, 2), 0);
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(63, 862, 0, view.data(), 224, 136, 223, source, 3, 2), 0);
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(63, 862, 0, view.data(), 224, 136, 224, source, 0, 2), 0);
    EXPECT_EQ(tk1_v1_ceiling_pit_viewport_draw_pc34(63, 862, 0, nullptr, 224, 136, 224, source, 3, 2), 0);
    // std::count returns a signed number, hence the cast of the size.
    EXPECT_EQ(std::count(view.begin(), view.end(), 0), (long)view.size());
}

}  // namespace
