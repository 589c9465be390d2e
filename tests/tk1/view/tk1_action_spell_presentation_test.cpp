// The action and spell areas' checked presentation: the blit plan, the
// command sequence of each HUD state, admission against the pictures
// actually loaded, applying once per frame and the frame order.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk1/view/tk1_action_spell_presentation.h"

namespace {

// A material list whose pictures are all non-zero unless a test empties one.
struct Materials {
    // Owns the pixel bytes that the entries point into. Copying a Materials leaves the copy's
    // entries pointing at the source's buffers, so pass it by reference or move it.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<Tk1V1ActionHudMaterial> entries;
    int32_t rows = 1;

    // Returns the new entry's index, which is the number the admitted commands carry as their
    // material, so the order of the add calls matters to the tests. A fill of 0 makes a picture of
    // the right size with nothing to draw.
    int32_t add(int32_t graphic, int32_t width, int32_t height, uint8_t fill = 5) {
        pixels.emplace_back((size_t)width * height, fill);
        entries.push_back({graphic, width, height, width * height, nullptr, 1});
        // The new entry goes in with a null pixel pointer and gets its real one here. All entries
        // are pointed again, so a pointer set by hand on an earlier entry is lost at the next add.
        for (size_t i = 0; i < entries.size(); ++i) entries[i].pixels = pixels[i].data();
        return (int32_t)entries.size() - 1;
    }
    // The result borrows the entries and copies rows. Another add may move the entries and leave
    // an old list dangling, and a later change to rows shows only in a list taken afterwards.
    Tk1V1ActionHudMaterials list() const { return {entries.data(), (int32_t)entries.size(), rows}; }
};

// The positions are relied on below: graphic 9 is material 0 and graphic 10 is material 1. Graphic
// 695 is the one the expected text commands name, so it has to be present for them to be admitted.
Materials standard() {
    Materials m;
    m.add(9, 87, 25);
    m.add(10, 87, 45);
    m.add(11, 14, 39);
    m.add(14, 88, 45);
    m.add(695, 6, 8);
    m.add(557, 6, 8);
    return m;
}

// The effect, its presentation, binding, sequence and admission for one
// HUD state, built the way the HUD drawer builds them.
struct Chain {
    Tk1V1LiveActionEffect effect{};
    Tk1V1ActionHudPresentation presentation{};
    Tk1V1ActionHudBinding binding{};
    Tk1V1ActionSpellSequence sequence{};
    Tk1V1ActionSpellAdmitted admitted{};
    Tk1V1ActionSpellExecutionReceipt receipt{};
};

// Each step takes the output of the one before, so the order is fixed. The row count reaches the
// code twice, inside the list and as an argument, and both come from m.rows so that binding and
// sequence agree. The checks are EXPECTs: a failed step is reported, but the chain so far is still
// returned.
Chain build(const Materials &m, const Tk1V1LiveActionEffect &effect) {
    Chain c;
    c.effect = effect;
    const Tk1V1ActionHudMaterials list = m.list();
    EXPECT_EQ(tk1_v1_live_action_effect_hud_presentation_pc34(&c.effect, &c.presentation), 1);
    EXPECT_EQ(tk1_v1_live_action_effect_hud_bind_materials_pc34(&c.presentation, &list, &c.binding), 1);
    EXPECT_EQ(tk1_v1_action_spell_presentation_sequence_build_pc34(&c.presentation, &c.binding, m.rows, &c.sequence),
              1);
    EXPECT_EQ(tk1_v1_action_spell_render_command_admit_pc34(&c.sequence, &list, &c.admitted), 1);
    EXPECT_EQ(tk1_v1_action_spell_execution_receipt_build_pc34(&c.effect, &c.presentation, &c.admitted, &c.receipt),
              1);
    return c;
}

// The first value is the kind, which later picks the expected route: 4 leads to route 1 and 5 to
// route 2. The 7 is the tick, the earliest frame in which these effects may be applied.
Tk1V1LiveActionEffect menu_effect() { return {4, 1, 3, 0, 0, 0, 0, 20, 7, 11}; }
Tk1V1LiveActionEffect spell_effect() { return {5, 2, 0, 40, 2, 0, 0, 20, 7, 12}; }
Tk1V1LiveActionEffect damage_effect() { return {1, 0, 0, 9, 0, 0, 0, 20, 7, 13}; }

TEST(ActionSpellPresentation, BlitPlans) {
    struct Case {
        int32_t state, rows, result;
        Tk1V1ActionSpellBlitPlan plan;
    };
    // For state 4 the picture height grows by 12 for each row from a base of 9: 21, 33 and 45 for
    // one, two and three rows, each with its own zone. Zero or four rows are refused. States 6 and
    // 8 give the same rectangle with 0 and with 9 rows, so the row count does not matter there.
    const Case cases[] = {
        {4, 1, 1, {1, 4, 224, 77, 96, 45, 1, 10, 79, 1, 0, 0, 87, 21, 233, 77}},
        {4, 2, 1, {1, 4, 224, 77, 96, 45, 1, 10, 77, 1, 0, 0, 87, 33, 233, 77}},
        {4, 3, 1, {1, 4, 224, 77, 96, 45, 1, 10, 11, 1, 0, 0, 87, 45, 233, 77}},
        {6, 0, 1, {1, 6, 224, 42, 96, 33, 1, 9, 13, 1, 0, 0, 87, 25, 233, 50}},
        {8, 9, 1, {1, 8, 224, 42, 96, 33, 1, 9, 13, 1, 0, 0, 87, 25, 233, 50}},
        {4, 4, 0, {}},
        {4, 0, 0, {}},
        {1, 1, 0, {}},
        {9, 1, 0, {}},
    };
    for (const Case &c : cases) {
        Tk1V1ActionSpellBlitPlan p;
        // Filling the plan with junk first shows that the builder writes the whole struct. A
        // refused case expects all zeros, so a builder that returned early without clearing its
        // output would fail the comparison below.
        std::memset(&p, 0x7F, sizeof p);
        EXPECT_EQ(tk1_v1_action_spell_m11_blit_plan_build_pc34(c.state, c.rows, &p), c.result) << c.state << c.rows;
        EXPECT_EQ(std::memcmp(&p, &c.plan, sizeof p), 0) << c.state << " " << c.rows;
    }
}

TEST(ActionSpellPresentation, SequencesFollowTheHudState) {
    Materials m = standard();
    struct Case {
        Tk1V1LiveActionEffect effect;
        int32_t rows;
        std::vector<std::vector<int32_t>> commands;  // kind, graphic, zone, count, w, h
    };
    // A kind 1 command is a picture with its size; a kind 2 command is text and has width and
    // height 0. The menu has two commands ahead of its rows, so one row gives 3 commands and three
    // rows give 5, at zones 85, 86 and 87. In the spell case 255 + 6 = 261, the zone of the
    // command that follows.
    const Case cases[] = {
        {menu_effect(), 1, {{1, 10, 11, 1, 87, 45}, {2, 695, 80, 1, 0, 0}, {2, 695, 85, 1, 0, 0}}},
        {menu_effect(),
         3,
         {{1, 10, 11, 1, 87, 45},
          {2, 695, 80, 1, 0, 0},
          {2, 695, 85, 1, 0, 0},
          {2, 695, 86, 1, 0, 0},
          {2, 695, 87, 1, 0, 0}}},
        {damage_effect(), 1, {{1, 14, 75, 1, 88, 45}, {2, 695, 75, 1, 0, 0}}},
        {spell_effect(),
         1,
         {{1, 9, 13, 1, 87, 25}, {2, 695, 221, 1, 0, 0}, {2, 695, 255, 6, 0, 0}, {2, 695, 261, 4, 0, 0}}},
    };
    for (const Case &c : cases) {
        // Must be set before build, which reads it for the list and for the sequence.
        m.rows = c.rows;
        const Chain chain = build(m, c.effect);
        // Fatal on purpose: the loop below indexes the built commands by the table's length, which
        // only makes sense when the counts agree.
        ASSERT_EQ(chain.sequence.count, (int32_t)c.commands.size()) << c.effect.kind << " " << c.rows;
        for (size_t i = 0; i < c.commands.size(); ++i) {
            const Tk1V1ActionSpellCommand &got = chain.sequence.commands[i];
            // Puts the built command into the table's column order, so that one comparison covers
            // six fields. The source position is not among them.
            const std::vector<int32_t> want = {got.kind, got.graphic, got.zone, got.count, got.width, got.height};
            EXPECT_EQ(want, c.commands[i]) << c.effect.kind << " command " << i;
        }
        EXPECT_EQ(chain.admitted.count, chain.sequence.count);
        EXPECT_EQ(chain.receipt.command_count, chain.sequence.count);
    }

    // A binding of another state, or rows that do not match the binding, fail.
    m.rows = 2;
    Chain two = build(m, menu_effect());
    Tk1V1ActionSpellSequence s;
    // The binding was made for two rows, so asking for three contradicts it.
    EXPECT_EQ(tk1_v1_action_spell_presentation_sequence_build_pc34(&two.presentation, &two.binding, 3, &s), 0);
    // The next call goes back to the matching two rows, which leaves the changed state as the only
    // reason to refuse.
    two.binding.hud_state = 1;
    EXPECT_EQ(tk1_v1_action_spell_presentation_sequence_build_pc34(&two.presentation, &two.binding, 2, &s), 0);
    // The sequence was not initialised by the test, so the zero shows that a refused build clears
    // its output.
    EXPECT_EQ(s.count, 0);
}

TEST(ActionSpellPresentation, AdmissionNeedsThePicturesAsLaidOut) {
    // Only the sequence is used from here on. It holds graphic 9 first and then three text
    // commands with graphic 695, and it is admitted against several other lists.
    const Chain good = build(standard(), spell_effect());

    // Graphic 9 only one row short: no entry satisfies the blit.
    Materials short_bg;
    short_bg.add(9, 87, 24);
    // The font is there so that the short background is the only thing missing.
    short_bg.add(695, 6, 8);
    Tk1V1ActionHudMaterials list = short_bg.list();
    Tk1V1ActionSpellAdmitted a;
    EXPECT_EQ(tk1_v1_action_spell_render_command_admit_pc34(&good.sequence, &list, &a), 0);
    EXPECT_EQ(a.ok, 0);

    // An all-zero first entry is passed over for a drawable one.
    Materials twice;
    twice.add(9, 87, 25, 0);
    twice.add(695, 6, 8);
    twice.add(9, 87, 25);
    list = twice.list();
    ASSERT_EQ(tk1_v1_action_spell_render_command_admit_pc34(&good.sequence, &list, &a), 1);
    // Index 0 has the right graphic and size but only zero pixels, so the search goes on to index
    // 2. The text command finds the font at index 1.
    EXPECT_EQ(a.commands[0].material, 2);
    EXPECT_EQ(a.commands[1].material, 1);

    // Without any font the text commands find nothing.
    Materials no_font;
    no_font.add(9, 87, 25);
    list = no_font.list();
    EXPECT_EQ(tk1_v1_action_spell_render_command_admit_pc34(&good.sequence, &list, &a), 0);

    // The rectangle test.
    Materials sparse;
    sparse.add(10, 87, 45, 0);
    // The last pixel of the picture: 44 * 87 + 86 = 3914 of 3915. A rectangle of 45 rows reaches
    // it, one of 44 rows stops just above it.
    sparse.pixels[0][44 * 87 + 86] = 3;
    sparse.entries[0].pixels = sparse.pixels[0].data();
    EXPECT_EQ(tk1_v1_action_spell_render_nonempty_step_region_pc34(&sparse.entries[0], 0, 0, 87, 45), 1);
    EXPECT_EQ(tk1_v1_action_spell_render_nonempty_step_region_pc34(&sparse.entries[0], 0, 0, 87, 44), 0);
    // Columns 1 to 87 would take in the set pixel, but column 87 lies outside a picture 87 wide.
    // The result is 0 because the rectangle leaves the picture, not because it is blank.
    EXPECT_EQ(tk1_v1_action_spell_render_nonempty_step_region_pc34(&sparse.entries[0], 1, 0, 87, 45), 0);
    EXPECT_EQ(tk1_v1_action_spell_render_nonempty_step_region_pc34(&sparse.entries[0], -1, 0, 2, 2), 0);
}

TEST(ActionSpellPresentation, ApplyingOncePerFrame) {
    Materials m = standard();
    const Tk1V1ActionHudMaterials list = m.list();
    const Chain chain = build(m, menu_effect());
    Tk1V1ActionSpellPresentation state{};
    // A frame has to be begun before anything can be applied; the zeroed state at the end of this
    // test, which skips this call, is refused.
    ASSERT_EQ(tk1_v1_action_spell_presentation_frame_begin_pc34(&state, 9), 1);
    Tk1V1ActionSpellApplyResult r;
    ASSERT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &chain.receipt, &chain.admitted, &list, &r), 1);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.repeat, 0);
    // The same commands again in the same frame: a repeat.
    ASSERT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &chain.receipt, &chain.admitted, &list, &r), 1);
    // A repeat still returns 1. Callers tell it from a first application by these two flags, not
    // by the return value.
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(r.repeat, 1);
    // Other commands in the same frame (a receipt made for them) fail.
    m.rows = 2;
    // Two rows give four commands where the frame already holds three. The receipt belongs to
    // these commands, so the refusal comes from what the frame has applied and not from a mismatch
    // between the arguments.
    const Chain other = build(m, menu_effect());
    const Tk1V1ActionHudMaterials list2 = m.list();
    EXPECT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &other.receipt, &other.admitted, &list2, &r), 0);
    // A receipt whose fingerprint is not the commands' fails at once.
    Tk1V1ActionSpellPresentation fresh{};
    tk1_v1_action_spell_presentation_frame_begin_pc34(&fresh, 9);
    Tk1V1ActionSpellExecutionReceipt forged = chain.receipt;
    // One flipped bit is enough. The frame is new and the commands and pictures are good, so
    // nothing else can cause the refusal.
    forged.apply_fingerprint ^= 1;
    EXPECT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&fresh, &forged, &chain.admitted, &list, &r), 0);
    // The next frame starts afresh.
    ASSERT_EQ(tk1_v1_action_spell_presentation_frame_begin_pc34(&state, 10), 1);
    EXPECT_EQ(state.applied, 0);
    // The same commands that frame 9 refused are accepted once frame 10 has begun.
    ASSERT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &other.receipt, &other.admitted, &list2, &r), 1);
    EXPECT_EQ(r.applied, 1);
    // An effect of a tick after the frame, or a picture gone, is refused.
    tk1_v1_action_spell_presentation_frame_begin_pc34(&fresh, 6);
    // The effect's tick is 7 and the frame is 6.
    EXPECT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&fresh, &chain.receipt, &chain.admitted, &list, &r), 0);
    // Frame 11 is late enough for tick 7, so the next refusal is due to the picture alone.
    tk1_v1_action_spell_presentation_frame_begin_pc34(&fresh, 11);
    Materials gone = standard();
    // Entry 1 is graphic 10, the menu's background. Its pixels are still there; clearing the flag
    // is enough to make it unusable.
    gone.entries[1].valid = 0;
    const Tk1V1ActionHudMaterials gone_list = gone.list();
    EXPECT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&fresh, &chain.receipt, &chain.admitted, &gone_list, &r), 0);
    Tk1V1ActionSpellPresentation never{};
    // This state was zeroed but had no frame begun.
    EXPECT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&never, &chain.receipt, &chain.admitted, &list, &r), 0);
}

TEST(ActionSpellPresentation, FrameOrderChecksTheExactListAndFingerprints) {
    Materials m = standard();
    const Tk1V1ActionHudMaterials list = m.list();
    for (const Tk1V1LiveActionEffect &effect : {damage_effect(), menu_effect(), spell_effect()}) {
        const Chain chain = build(m, effect);
        Tk1V1ActionSpellPresentation state{};
        // Frame 7 equals the effects' tick, the earliest frame that is accepted.
        tk1_v1_action_spell_presentation_frame_begin_pc34(&state, 7);
        Tk1V1ActionSpellApplyResult r;
        ASSERT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &chain.receipt, &chain.admitted, &list, &r), 1);
        Tk1V1ActionSpellFrameOrder o;
        ASSERT_EQ(tk1_v1_action_spell_command_frame_order_build_pc34(&state, &r, &list, &o), 1) << effect.kind;
        EXPECT_EQ(o.count, chain.admitted.count);
        EXPECT_EQ(o.materials[0], chain.admitted.commands[0].material);
        // Both fingerprints describe the same commands yet must differ, so one cannot be passed
        // off as the other.
        EXPECT_NE(o.order_fingerprint, o.apply_fingerprint);
        // The order fingerprint can be worked out again from the commands and their count alone;
        // frame and state do not enter into it.
        EXPECT_EQ(o.order_fingerprint,
                  tk1_v1_action_spell_order_fingerprint_pc34(chain.admitted.commands, chain.admitted.count));

        // A result of another frame, or a text zone out of order, fails.
        Tk1V1ActionSpellApplyResult stale = r;
        // The state is in frame 7, so a result that claims frame 6 no longer belongs to it.
        stale.frame = 6;
        EXPECT_EQ(tk1_v1_action_spell_command_frame_order_build_pc34(&state, &stale, &list, &o), 0);
        Tk1V1ActionSpellPresentation swapped = state;
        // Puts the first text command ahead of the background picture. The set of commands is
        // unchanged, which shows that their order is checked too.
        std::swap(swapped.commands[0], swapped.commands[1]);
        EXPECT_EQ(tk1_v1_action_spell_command_frame_order_build_pc34(&swapped, &r, &list, &o), 0) << effect.kind;
    }

    // The fingerprint is FNV-1a of the fields' little-endian bytes.
    Tk1V1ActionSpellAdmitted one{};
    one.count = 1;
    // Nine different values, with the material last, so that swapping or leaving out a field
    // changes the hash.
    one.commands[0] = {{1, 2, 3, 4, 5, 6, 7, 8}, 9};
    // The standard starting value of 32-bit FNV-1a. The loop then feeds 9 * 4 = 36 bytes, low byte
    // first, so the value 1 goes in as 1, 0, 0, 0. The command count is not hashed.
    uint32_t h = 0x811C9DC5u;
    for (int32_t v = 1; v <= 9; ++v) {
        for (int32_t b = 0; b < 4; ++b) {
            h = gk_fnv1a32_byte(h, (uint8_t)(((uint32_t)v >> (8 * b)) & 0xFF));
        }
    }
    EXPECT_EQ(tk1_v1_action_spell_apply_fingerprint_pc34(&one), h);
}


// ------------------------------------------------------------ final paint

Tk1V1ActionSpellStage paint_of(int32_t hud_state, uint32_t frame, int32_t clear = 1) {
    // The request holds frame, state, kind and sequence, then two values that only have to be
    // non-zero here. The kind follows the state: 4 for state 4, and 5 for the spell states.
    const Tk1V1ActionSpellPaintRequest request{frame, hud_state, hud_state == 4 ? 4 : 5, 12, 0x1234, 0x5678};
    Tk1V1ActionSpellStage paint;
    EXPECT_EQ(tk1_v1_action_spell_final_hud_paint_build_pc34(&request, clear, &paint), 1);
    return paint;
}

TEST(ActionSpellFinalPaint, PaintsTheAreaOfItsState) {
    const Tk1V1ActionSpellStage action = paint_of(4, 3);
    EXPECT_EQ(action.route, 1);
    EXPECT_EQ(action.area_y, 77);
    EXPECT_EQ(action.area_height, 45);
    EXPECT_EQ(action.box_height, 45);
    EXPECT_EQ(action.graphic, 10);
    EXPECT_EQ(action.zone, 11);
    // The area that is cleared is taller than the picture's box, 33 rows against 25, whereas in
    // the action area both are 45.
    const Tk1V1ActionSpellStage spell = paint_of(7, 3);
    EXPECT_EQ(spell.route, 2);
    EXPECT_EQ(spell.area_y, 42);
    EXPECT_EQ(spell.area_height, 33);
    EXPECT_EQ(spell.box_height, 25);
    EXPECT_EQ(tk1_v1_action_spell_host_route_bridge_kind_pc34(&action), 1);
    EXPECT_EQ(tk1_v1_action_spell_host_route_bridge_kind_pc34(&spell), 2);

    // An incomplete request, or a state without an area, paints nothing.
    Tk1V1ActionSpellStage p;
    // The last value is 0, which makes the request incomplete although its state has an area.
    Tk1V1ActionSpellPaintRequest request{3, 4, 4, 12, 0x1234, 0};
    EXPECT_EQ(tk1_v1_action_spell_final_hud_paint_build_pc34(&request, 1, &p), 0);
    // This request is complete, so state 8 itself is the reason for the refusal. The blit plan
    // accepts state 8, but the final paint does not.
    request = {3, 8, 5, 12, 0x1234, 0x5678};
    EXPECT_EQ(tk1_v1_action_spell_final_hud_paint_build_pc34(&request, 1, &p), 0);
    EXPECT_EQ(p.ok, 0);

    // The steps: the area, the box, then the picture; without the area's
    // clear two; once painted none.
    const uint8_t pixels[1] = {1};
    // The values are the box's x, y, width and height, then graphic, zone and pixels. One byte is
    // enough because the bridge is only expected to hand the pointer on; a builder that read 87 by
    // 45 pixels would run past it.
    const Tk1V1ActionSpellPaintFrame frame{233, 77, 87, 45, 10, 11, pixels};
    Tk1V1ActionSpellPaintBridge b;
    ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&action, &frame, &b), 1);
    ASSERT_EQ(b.count, 3);
    EXPECT_EQ(b.steps[0].op, TK1_ACTION_SPELL_STEP_CLEAR_AREA);
    // The area starts at 224, nine columns to the left of the picture's box at 233.
    EXPECT_EQ(b.steps[0].x, 224);
    EXPECT_EQ(b.steps[1].op, TK1_ACTION_SPELL_STEP_CLEAR_BOX);
    EXPECT_EQ(b.steps[2].op, TK1_ACTION_SPELL_STEP_BLIT);
    EXPECT_EQ(b.steps[2].pixels, pixels);
    const Tk1V1ActionSpellStage no_clear = paint_of(4, 3, 0);
    ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&no_clear, &frame, &b), 1);
    EXPECT_EQ(b.count, 2);
    Tk1V1ActionSpellStage done = action;
    // A paint already done is still a success, with nothing left to do: the call returns 1 and the
    // step list is empty.
    done.done = 1;
    ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&done, &frame, &b), 1);
    EXPECT_EQ(b.count, 0);
    // A frame holding the other area's picture does not agree.
    const Tk1V1ActionSpellPaintFrame other{233, 42, 87, 25, 9, 13, pixels};
    EXPECT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&action, &other, &b), 0);
}

TEST(ActionSpellFinalPaint, LifecyclesNeverGoBack) {
    using Apply = int (*)(Tk1V1ActionSpellLifecycle *, const Tk1V1ActionSpellStage *,
                          Tk1V1ActionSpellLifecycleResult *);
    // The four functions share one signature and one set of rules, so a single loop checks them
    // all, with a paint record standing in for each kind of stage.
    const Apply lifecycles[] = {tk1_v1_action_spell_final_hud_paint_lifecycle_apply_pc34,
                                tk1_v1_action_spell_host_route_lifecycle_apply_pc34,
                                tk1_v1_action_spell_m11_consumption_lifecycle_apply_pc34,
                                tk1_v1_action_spell_m11_host_render_lifecycle_apply_pc34};
    for (Apply apply : lifecycles) {
        Tk1V1ActionSpellLifecycle life{};
        Tk1V1ActionSpellLifecycleResult r;
        const Tk1V1ActionSpellStage six = paint_of(4, 6);
        ASSERT_EQ(apply(&life, &six, &r), 1);
        EXPECT_EQ(r.advanced, 1);
        EXPECT_EQ(r.route, 1);
        // Frame 5 after frame 6 is refused and changes nothing.
        const Tk1V1ActionSpellStage five = paint_of(4, 5);
        EXPECT_EQ(apply(&life, &five, &r), 0);
        // A refused record must leave the lifecycle as it was, or the exact repeat of frame 6
        // below would no longer match.
        EXPECT_EQ(life.frame, 6u);
        // The same frame must repeat exactly.
        ASSERT_EQ(apply(&life, &six, &r), 1);
        EXPECT_EQ(r.same_frame, 1);
        EXPECT_EQ(r.advanced, 0);
        // Same frame, other state. The next record has the same state but a newer frame and is
        // accepted, so the route may change only between frames.
        const Tk1V1ActionSpellStage changed = paint_of(5, 6);
        EXPECT_EQ(apply(&life, &changed, &r), 0);
        const Tk1V1ActionSpellStage seven = paint_of(5, 7);
        ASSERT_EQ(apply(&life, &seven, &r), 1);
        EXPECT_EQ(r.advanced, 1);
        EXPECT_EQ(r.route, 2);
        // An incomplete record never enters.
        Tk1V1ActionSpellStage broken = paint_of(5, 8);
        // The spell picture's zone is 13. Frame 8 is newer than frame 7, so the wrong zone is the
        // only ground for refusal.
        broken.zone = 12;
        EXPECT_EQ(apply(&life, &broken, &r), 0);
    }
}

TEST(ActionSpellFinalPaint, TheChainCarriesOnlyAgreeingRecords) {
    // All stages share one record type. Paint feeds route, route feeds consumption and consumption
    // feeds render, and each builder checks its input before passing it on.
    const Tk1V1ActionSpellStage paint = paint_of(6, 4);
    Tk1V1ActionSpellStage route, consumption, render;
    ASSERT_EQ(tk1_v1_action_spell_host_route_bridge_build_pc34(&paint, &route), 1);
    ASSERT_EQ(tk1_v1_action_spell_m11_consumption_build_pc34(&route, &consumption), 1);
    EXPECT_EQ(tk1_v1_action_spell_m11_consumption_original_route_pc34(&consumption), 1);
    EXPECT_EQ(tk1_v1_action_spell_m11_consumption_lifecycle_same_pc34(&consumption, &paint), 1);
    ASSERT_EQ(tk1_v1_action_spell_m11_host_render_build_pc34(&consumption, &render), 1);
    EXPECT_EQ(tk1_v1_action_spell_m11_host_render_original_valid_pc34(&render), 1);
    Tk1V1ActionSpellStage moved = paint;
    // One row below the box's proper y of 42.
    moved.box_y = 43;
    EXPECT_EQ(tk1_v1_action_spell_host_route_bridge_build_pc34(&moved, &route), 0);
    // The route held a good record from the call above, so this shows that a failed build clears
    // it. The consumption was built earlier and is not affected.
    EXPECT_EQ(route.ok, 0);
    Tk1V1ActionSpellStage mislabelled = consumption;
    // The rest of the record still describes the spell area, so the label contradicts the
    // geometry.
    mislabelled.route = 1;
    EXPECT_EQ(tk1_v1_action_spell_m11_consumption_original_route_pc34(&mislabelled), 0);

    // Render consumption of stage 2 and 3 from the bridge's steps.
    const uint8_t pixels[1] = {1};
    const Tk1V1ActionSpellPaintFrame frame{233, 42, 87, 25, 9, 13, pixels};
    Tk1V1ActionSpellPaintBridge with_clear, without_clear;
    ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&paint, &frame, &with_clear), 1);
    const Tk1V1ActionSpellStage plain = paint_of(6, 4, 0);
    ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&plain, &frame, &without_clear), 1);
    Tk1V1ActionSpellRenderConsumption c;
    // The number passed must equal the bridge's step count: 3 with the area's clear and 2 without
    // it. The mixed pairs below are refused.
    ASSERT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&with_clear, 3, &c), 1);
    EXPECT_EQ(c.route, 2);
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&without_clear, 2, &c), 1);
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&without_clear, 3, &c), 0);
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&with_clear, 4, &c), 0);
    // The action area's clear before the spell area's paint is not its clear.
    Tk1V1ActionSpellPaintBridge crossed = with_clear;
    // These are the action area's y and height, while the box and the picture stay in the spell
    // area. The step count is still right, so the steps are compared by their geometry as well.
    crossed.steps[0].y = 77;
    crossed.steps[0].height = 45;
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&crossed, 3, &c), 0);
    Tk1V1ActionSpellLifecycle life{};
    Tk1V1ActionSpellLifecycleResult r;
    // Built again because the refused calls above wrote to the same output.
    ASSERT_EQ(tk1_v1_action_spell_render_consumption_build_pc34(&with_clear, 3, &c), 1);
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_lifecycle_apply_pc34(&life, &render, &c, &r), 1);
    // Frame 5 is later than the applied frame 4, so this is not a step back in time; it is refused
    // because the render is of route 1 and the consumption of route 2.
    const Tk1V1ActionSpellStage action_render = paint_of(4, 5);
    EXPECT_EQ(tk1_v1_action_spell_render_consumption_lifecycle_apply_pc34(&life, &action_render, &c, &r), 0);

    // The captured frame shows the spell area's picture once, from x 0.
    Tk1V1ActionSpellAdmittedCommand shown{{1, 9, 13, 1, 0, 0, 87, 25}, 0};
    Tk1V1ActionSpellRuntimeCapture capture;
    // The second paint is optional, and null means that only the render's own route is recorded.
    ASSERT_EQ(tk1_v1_action_spell_runtime_capture_build_pc34(&render, &shown, nullptr, &capture), 1);
    EXPECT_EQ(capture.route, 2);
    // The same frame as the render, 4, but the other area.
    const Tk1V1ActionSpellStage action_paint = paint_of(4, 4);
    ASSERT_EQ(tk1_v1_action_spell_runtime_capture_build_pc34(&render, &shown, &action_paint, &capture), 1);
    EXPECT_EQ(capture.second_route_recorded, 1);
    Tk1V1ActionSpellAdmittedCommand offset = shown;
    offset.command.source_x = 1;
    Tk1V1ActionSpellRuntimeCapture refused;
    EXPECT_EQ(tk1_v1_action_spell_runtime_capture_build_pc34(&render, &offset, nullptr, &refused), 0);
    Tk1V1ActionSpellLifecycle frames{};
    // Rebuilt without the second paint, so the admission below sees a capture of the spell route
    // alone.
    ASSERT_EQ(tk1_v1_action_spell_runtime_capture_build_pc34(&render, &shown, nullptr, &capture), 1);
    EXPECT_EQ(tk1_v1_action_spell_runtime_frame_admission_apply_pc34(&frames, &capture, &render, &r), 1);
    // The render is of frame 5 and route 1, the capture of frame 4 and route 2.
    EXPECT_EQ(tk1_v1_action_spell_runtime_frame_admission_apply_pc34(&frames, &capture, &action_render, &r), 0);
}

TEST(ActionSpellFinalPaint, SourceAssetsBindTheAreaPicturesToTheRuntime) {
    Materials m = standard();
    const Tk1V1ActionHudMaterials list = m.list();
    for (const Tk1V1LiveActionEffect &effect : {menu_effect(), spell_effect()}) {
        const Chain chain = build(m, effect);
        Tk1V1ActionSpellPresentation state{};
        // The paint request below names the same frame, 8, so that presentation and paint can be
        // matched.
        tk1_v1_action_spell_presentation_frame_begin_pc34(&state, 8);
        Tk1V1ActionSpellApplyResult applied;
        ASSERT_EQ(tk1_v1_action_spell_presentation_apply_pc34(&state, &chain.receipt, &chain.admitted, &list, &applied),
                  1);
        // State, kind and sequence come from the applied presentation and its effect, not from
        // constants, so that the paint describes what was applied. The two ones meet the non-zero
        // condition.
        const Tk1V1ActionSpellPaintRequest request{8, state.hud_state, effect.kind, effect.sequence, 1, 1};
        Tk1V1ActionSpellStage paint, route;
        ASSERT_EQ(tk1_v1_action_spell_final_hud_paint_build_pc34(&request, 1, &paint), 1);
        ASSERT_EQ(tk1_v1_action_spell_host_route_bridge_build_pc34(&paint, &route), 1);
        Tk1V1ActionSpellSourceAssetRoute out;
        ASSERT_EQ(tk1_v1_action_spell_source_asset_runtime_build_pc34(&state, &paint, &route, &chain.admitted, &list,
                                                                       &out),
                  1)
            << effect.kind;
        EXPECT_EQ(out.route, effect.kind == 4 ? 1 : 2);
        EXPECT_EQ(out.command, 0);
        // The indices of graphic 10 and graphic 9 in standard(). Command 0 is the background
        // picture in both sequences.
        EXPECT_EQ(out.material, effect.kind == 4 ? 1 : 0);

        // Commands that differ from the frame's in one value are refused.
        Tk1V1ActionSpellAdmitted changed = chain.admitted;
        // Command 1 is a text command, so the comparison covers the whole list and not only the
        // area's picture.
        changed.commands[1].command.zone += 1;
        EXPECT_EQ(tk1_v1_action_spell_source_asset_runtime_build_pc34(&state, &paint, &route, &changed, &list, &out),
                  0);
    }
    // The spell route needs graphic 9 with exactly 87x25 pixels.
    Materials big;
    big.add(9, 87, 25);
    // 87 * 25 = 2175, so this is one pixel too many. The width and height still look right, which
    // means that the count is checked separately.
    big.entries[0].pixel_count = 2176;
    const Tk1V1ActionHudMaterials big_list = big.list();
    // Filled in by hand because the route check is called directly here, without a presentation or
    // a paint.
    Tk1V1ActionSpellAdmitted spell{};
    spell.ok = 1;
    spell.count = 1;
    spell.commands[0] = {{1, 9, 13, 1, 0, 0, 87, 25}, 0};
    Tk1V1ActionSpellSourceAssetRoute out;
    EXPECT_EQ(tk1_v1_action_spell_source_asset_runtime_route_pc34(2, &spell, &big_list, &out), 0);
    big.entries[0].pixel_count = 2175;
    const Tk1V1ActionHudMaterials exact = big.list();
    EXPECT_EQ(tk1_v1_action_spell_source_asset_runtime_route_pc34(2, &spell, &exact, &out), 1);
    // ... and no action-row picture among its commands.
    spell.count = 2;
    // Graphic 11 belongs to the action rows. The first command is still the one just accepted, so
    // the refusal comes from this addition.
    spell.commands[1] = {{1, 11, 79, 1, 0, 0, 14, 39}, 0};
    EXPECT_EQ(tk1_v1_action_spell_source_asset_runtime_route_pc34(2, &spell, &exact, &out), 0);
}

}  // namespace
