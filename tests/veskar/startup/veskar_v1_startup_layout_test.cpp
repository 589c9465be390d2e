// Title D's start-up rows, their hit test and the actions keys and clicks
// make, on the source picture's coordinates.
#include "veskar/startup/veskar_v1_startup_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "veskar/saves/veskar_v1_continue.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/view/veskar_vp.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Parallel tables indexed by roster number: entry 4 pairs HAKAR with WIZARD, and the soul room
// tests expect that pair on mirror 0. Reordering one table without the other breaks those
// expectations.
const char *const kNames[8] = {"VESKAR", "MARA",  "LINOS", "HEXA",
                               "HAKAR",  "TIRAN", "DOTAN", "PENTAI"};
const char *const kTitles[8] = {"HERO",   "FIGHTER", "NINJA", "PRIEST",
                                "WIZARD", "FIGHTER", "NINJA", "PRIEST"};

// A start-up screen under test, owning a world and a request that points to it. The world sits on
// the heap, so the request's pointer holds for as long as the Screen lives. Tests change request
// fields between calls to vary the screen.
struct Screen {
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    VeskarV1StartupLayoutRequest request{};
    // The state index is the stage number less one: dungeon_states[1] opens stage 2 and
    // dungeon_states[3] opens stage 4. The stage select tests depend on this pattern of open and
    // locked stages.
    Screen(uint32_t phase, int stage) {
        veskar_v1_world_init(world.get());
        VeskarV1Progression &p = world->progression;
        p.current_dungeon = 1;
        // Locking all states first means the open ones are the two set next, whatever
        // veskar_v1_world_init put there.
        for (uint32_t &s : p.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
        p.dungeon_states[1] = VESKAR_DUNGEON_AVAILABLE;
        p.dungeon_states[3] = VESKAR_DUNGEON_IN_PROGRESS;
        request.phase = phase;
        request.stage = stage;
        request.world = world.get();
        request.names = kNames;
        request.titles = kTitles;
        request.roster_count = 8;
        // With both slots at -1 and no save marked available, the stage select has no continue
        // row, as its nine-row case expects.
        request.vksv_slot = request.srm_slot = -1;
    }
    // Turns the request into a layout and the layout into rows. The vector starts at full capacity
    // so the builder has room to write, then shrinks to the count it returns. A capacity below the
    // row count cuts rows off the end.
    std::vector<VeskarV1StartupRow> rows(int capacity = 16) const {
        VeskarV1StartupLayout layout;
        EXPECT_EQ(veskar_v1_startup_layout_state_from_request(&request, &layout), 1);
        std::vector<VeskarV1StartupRow> out((size_t)capacity);
        out.resize((size_t)veskar_v1_startup_layout_build(&layout, out.data(), capacity));
        return out;
    }
    // Builds the rows afresh on each call, so a hit reflects the request as it stands at that
    // moment. The optional result receives the hit test's return value, which the title test uses
    // to tell a miss from a hit.
    VeskarV1StartupHit hit(int x, int y, int *result = nullptr) const {
        const std::vector<VeskarV1StartupRow> r = rows();
        VeskarV1StartupHit h;
        const int got =
            veskar_v1_startup_layout_hit_at(request.phase, r.data(), (int)r.size(), x, y, &h);
        if (result) *result = got;
        return h;
    }
};

TEST(VeskarStartupLayout, TitleRowsAndItsPanel) {
    const Screen title(VESKAR_STARTUP_TITLE, 1);
    const std::vector<VeskarV1StartupRow> rows = title.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].label, "VESKARIAD");
    EXPECT_EQ(rows[1].kind, VESKAR_ROW_CHAPTER);
    // Points on the panel and just past its far edges: x 275 and y 171 still hit, while x 276 and
    // y 172 miss with result 0 and kind 0.
    struct {
        int x, y, result;
        uint32_t kind;
    } points[] = {{34, 22, 1, 2}, {275, 171, 1, 2}, {276, 100, 0, 0}, {100, 172, 0, 0}};
    for (const auto &p : points) {
        int result = -1;
        EXPECT_EQ(title.hit(p.x, p.y, &result).kind, p.kind) << p.x << "," << p.y;
        EXPECT_EQ(result, p.result);
    }
}

// Two rows come before the stages, so stage n is rows[n + 1] without a continue row and rows[n +
// 2] with one. Stage rows lie 13 lines apart: stage 7 is at 66 + 6 * 13 = 144. A continue row
// moves them down by 12, to 78 for stage 1 and 156 for stage 7.
TEST(VeskarStartupLayout, StageSelectRows) {
    Screen plain(VESKAR_STARTUP_STAGE_SELECT, 4);
    std::vector<VeskarV1StartupRow> rows = plain.rows();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[2].stage, 1);
    EXPECT_EQ(rows[2].box[1], 66);
    EXPECT_EQ(rows[8].box[1], 144);
    EXPECT_EQ(rows[3].enabled, 1);
    EXPECT_EQ(rows[2].enabled, 0);
    EXPECT_EQ(rows[5].highlighted, 1);  // stage 4, the cursor

    Screen with_continue(VESKAR_STARTUP_STAGE_SELECT, 4);
    // Availability, slot and selection are separate request fields. The row takes its slot from
    // srm_slot, and continue_selected moves the highlight off stage 4 although the request's stage
    // is still 4.
    with_continue.request.srm_available = 1;
    with_continue.request.srm_slot = 2;
    with_continue.request.continue_selected = 1;
    rows = with_continue.rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_STREQ(rows[2].label, "CONTINUE SRM");
    EXPECT_EQ(rows[2].continue_source, 2);
    EXPECT_EQ(rows[2].continue_slot, 2);
    EXPECT_EQ(rows[2].highlighted, 1);
    EXPECT_EQ(rows[3].box[1], 78);
    EXPECT_EQ(rows[9].box[1], 156);
    EXPECT_EQ(rows[6].highlighted, 0);  // the continue row holds the cursor
    // Room for nine of the ten rows: the two leading ones, the continue row and stages 1 to 6.
    // Stage 7 is dropped and the count returned is 9.
    EXPECT_EQ(with_continue.rows(9).back().stage, 6);

    // A locked stage's row: the panel, with the stage written.
    const VeskarV1StartupHit locked = plain.hit(50, 66 + 13 * 2 + 3);
    // The click was at y 95, three lines into stage 3's row, which starts at 66 + 26 = 92.
    EXPECT_EQ(locked.kind, VESKAR_HIT_PANEL);
    EXPECT_EQ(locked.stage, 3);
    VeskarV1StartupAction a;
    // The action follows the hit's kind: a panel hit makes none even though it carries stage 3,
    // while the stage hit below chooses its stage.
    veskar_v1_startup_handle_hit_with_progression(VESKAR_STARTUP_STAGE_SELECT, 4,
                                                  &plain.world->progression, 0, 0, 0, &locked, &a);
    EXPECT_EQ(a.kind, VESKAR_ACTION_NONE);
    const VeskarV1StartupHit open = plain.hit(50, 66 + 13 + 3);
    EXPECT_EQ(open.kind, VESKAR_HIT_STAGE);
    veskar_v1_startup_handle_hit_with_progression(VESKAR_STARTUP_STAGE_SELECT, 4,
                                                  &plain.world->progression, 0, 0, 0, &open, &a);
    EXPECT_EQ(a.kind, VESKAR_ACTION_CHOOSE_STAGE);
    EXPECT_EQ(a.stage, 2);
}

// Mirror m is rows[m + 2], and the forcefield follows the seven mirrors as rows[9]. Selection
// entries are mirror numbers, and their place counted from 1 is the order shown: {3, 1} gives
// mirror 3 order 1 and mirror 1 order 2.
TEST(VeskarStartupLayout, SoulRoomRows) {
    Screen room(VESKAR_STARTUP_READY, 2);
    // The request keeps a pointer and a length, so this array has to outlive the rows() and hit()
    // calls on the room.
    const int32_t selection[] = {3, 1};
    room.request.resurrected_mask = 0x0A;
    room.request.selection = selection;
    room.request.selection_length = 2;
    room.request.soul_cursor = 1;
    std::vector<VeskarV1StartupRow> rows = room.rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_STREQ(rows[2].label, "HAKAR");  // mirror 0 shows roster 4
    EXPECT_STREQ(rows[2].title, "WIZARD");
    EXPECT_EQ(rows[3].highlighted, 1);
    EXPECT_EQ(rows[3].selection_order, 2);
    EXPECT_EQ(rows[5].selection_order, 1);
    EXPECT_EQ(rows[5].marked, 1);
    EXPECT_EQ(rows[2].class_index, -1);
    EXPECT_EQ(rows[9].kind, VESKAR_ROW_FORCEFIELD);
    EXPECT_EQ(rows[9].enabled, 1);
    // Ten lines high on an eleven-line pitch: y 88 lies between mirrors.
    EXPECT_EQ(room.hit(100, 87).mirror, 0);
    // Mirror 0 covers y 78 to 87, and mirror 1 starts at 78 + 11 = 89.
    EXPECT_EQ(room.hit(100, 89).mirror, 1);
    EXPECT_EQ(room.hit(100, 88).kind, VESKAR_HIT_PANEL);

    // No roster: every mirror unavailable, a name-less title kept.
    Screen empty(VESKAR_STARTUP_SOUL_ROOM, 2);
    // The name table is still set, so it is the zero count that makes the mirrors unavailable.
    empty.request.roster_count = 0;
    for (const VeskarV1StartupRow &r : empty.rows()) {
        if (r.kind != VESKAR_ROW_MIRROR) continue;
        EXPECT_STREQ(r.label, "UNAVAILABLE");
        EXPECT_EQ(r.enabled, 0);
    }
    // y 80 falls within mirror 0, but a disabled row answers as the panel around it, the same rule
    // as for a locked stage.
    EXPECT_EQ(empty.hit(100, 80).kind, VESKAR_HIT_PANEL);
    // The empty name is roster 4's, which mirror 0 shows, hence the checks on rows[2].
    const char *no_name[8] = {"VESKAR", "MARA", "LINOS", "HEXA", "", "TIRAN", "DOTAN", "PENTAI"};
    Screen nameless(VESKAR_STARTUP_SOUL_ROOM, 2);
    nameless.request.names = no_name;
    rows = nameless.rows();
    EXPECT_STREQ(rows[2].label, "UNAVAILABLE");
    EXPECT_STREQ(rows[2].title, "WIZARD");

    Screen entered(VESKAR_STARTUP_IN_DUNGEON, 2);
    // The forcefield row stays in the list once the dungeon is entered, but disabled.
    EXPECT_EQ(entered.rows()[9].enabled, 0);
    EXPECT_EQ(entered.hit(100, 163).kind, VESKAR_HIT_PANEL);
}

// Runs the input handler with stages 2 and 4 open. In the table, phase 0 is the title, 1 the stage
// select, 2 and 3 the soul room and 4 the dungeon; input 1 is up, 2 down, 3 left, 4 right, 5
// enter, 6 action and 7 back.
TEST(VeskarStartupLayout, InputsBecomeActions) {
    VeskarV1Progression p{};
    p.current_dungeon = 1;
    for (uint32_t &s : p.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
    p.dungeon_states[1] = VESKAR_DUNGEON_AVAILABLE;
    p.dungeon_states[3] = VESKAR_DUNGEON_AVAILABLE;
    // Fields up to input go to the handler; kind and the want fields are the action expected back.
    // An action carries the whole cursor state even when nothing moves, so cases without an action
    // still expect their stage and cursor.
    struct Case {
        const char *name;
        uint32_t phase;
        int stage, soul_cursor, continue_selected, continue_available, input;
        uint32_t kind;
        int want_stage, want_cursor, want_continue, want_mirror;
    };
    // Vertical moves skip locked stages: up from 4 gives 2. The continue row sits above the first
    // open stage, so entering or leaving it keeps stage 2 and changes just the flag. The soul
    // cursor runs 0 to 7, with 7 the forcefield, and wraps at both ends. A cursor outside that
    // range restarts at 0, so 12 moved right gives 1.
    const Case cases[] = {
        {"back in the soul room", 2, 4, 3, 0, 0, 7, 2, 4, 0, 0, -1},
        {"back in the stage select", 1, 4, 3, 0, 0, 7, 1, 4, 3, 0, -1},
        {"enter on the title", 0, 4, 3, 0, 0, 5, 2, 4, 0, 0, -1},
        {"left on the title", 0, 4, 3, 0, 0, 3, 0, 4, 3, 0, -1},
        {"up to the next open stage below", 1, 4, 0, 0, 1, 1, 3, 2, 0, 0, -1},
        {"up from the first open stage to continue", 1, 2, 0, 0, 1, 1, 3, 2, 0, 1, -1},
        {"up from the first open stage, no continue", 1, 2, 0, 0, 0, 1, 3, 2, 0, 0, -1},
        {"down leaves the continue row", 1, 2, 0, 1, 1, 2, 3, 2, 0, 0, -1},
        {"down to the next open stage", 1, 2, 0, 0, 1, 2, 3, 4, 0, 0, -1},
        {"down from the last open stage stays", 1, 4, 0, 0, 1, 2, 3, 4, 0, 0, -1},
        {"enter on continue", 1, 2, 0, 1, 1, 5, 4, 2, 0, 1, -1},
        {"enter on a stage", 1, 4, 0, 0, 1, 5, 5, 4, 0, 0, -1},
        {"right in the stage select", 1, 4, 0, 0, 1, 4, 0, 4, 0, 0, -1},
        {"down from the forcefield wraps", 2, 4, 7, 0, 0, 2, 6, 4, 0, 0, -1},
        {"up from mirror 0 wraps", 3, 4, 0, 0, 0, 1, 6, 4, 7, 0, -1},
        {"a cursor of 12 counts as 0", 3, 4, 12, 0, 0, 4, 6, 4, 1, 0, -1},
        {"enter on a mirror", 3, 4, 5, 0, 0, 5, 7, 4, 5, 0, 5},
        {"enter on the forcefield", 3, 4, 7, 0, 0, 5, 8, 4, 7, 0, -1},
        {"action on a mirror", 3, 4, 2, 0, 0, 6, 8, 4, 2, 0, -1},
        {"in the dungeon only back acts", 4, 4, 2, 0, 0, 5, 0, 4, 2, 0, -1},
        {"no input", 1, 4, 2, 0, 0, 0, 0, 4, 2, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1StartupAction a;
        // The return value is 0 even when the resulting action is none, so the call's success and
        // the action's kind are checked apart.
        ASSERT_EQ(veskar_v1_startup_handle_input_with_progression(
                      c.phase, c.stage, &p, c.soul_cursor, c.continue_selected,
                      c.continue_available, c.input, &a),
                  0);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.stage, c.want_stage);
        EXPECT_EQ(a.soul_cursor, c.want_cursor);
        EXPECT_EQ(a.continue_selected, c.want_continue);
        EXPECT_EQ(a.mirror, c.want_mirror);
    }
    // Codes 10 and 11 cross over: 10 is back (input 7) and 11 is action (input 6). Code 12 gives
    // no input.
    const struct {
        int code, input;
    } codes[] = {{0, 0}, {1, 1}, {5, 3}, {8, 4}, {9, 5}, {10, 7}, {11, 6}, {12, 0}};
    for (const auto &c : codes)
        EXPECT_EQ(veskar_v1_startup_input_from_glimmerak_menu_code(c.code), c.input) << c.code;
}

// Continue needs kind 2 or 3, a slot below 3 and a source that is set; each refused case breaks
// one of these. The same facts go through the availability call and the session build, which must
// agree.
TEST(VeskarStartupLayout, ContinueRowFromTheSaveFacts) {
    struct {
        int kind, slot, source, available;
    } cases[] = {{2, 0, 1, 1}, {3, 2, 1, 1}, {1, 0, 1, 0},
                 {2, 3, 1, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}};
    for (const auto &c : cases) {
        VeskarV1ContinueAvailability a;
        ASSERT_EQ(
            veskar_v1_startup_continue_availability_from_state(c.kind, 0, c.slot, c.source, &a), 1);
        EXPECT_EQ(a.available_again, c.available) << c.kind << " " << c.slot << " " << c.source;

        Screen s(VESKAR_STARTUP_STAGE_SELECT, 2);
        VeskarV1StartupFacts f;
        // f is declared without an initialiser, so this has to run before the fields below are
        // set.
        veskar_v1_startup_session_facts_init(&f);
        f.phase = VESKAR_STARTUP_STAGE_SELECT;
        f.stage = 2;
        f.world = s.world.get();
        f.resume_state = c.kind;
        f.resume_srm_slot = c.slot;
        f.resume_srm_present = c.source;
        VeskarV1StartupRow rows[16];
        const int n = veskar_v1_startup_layout_build_from_session(&f, rows, 16);
        // An available continue adds one row, and it takes index 2 from stage 1.
        EXPECT_EQ(n, c.available ? 10 : 9);
        EXPECT_EQ(rows[2].kind, c.available ? VESKAR_ROW_CONTINUE : VESKAR_ROW_STAGE);
    }
}

}  // namespace

namespace {

// The loose forms read the same screen as the record forms: names and
// titles from blocks of 16 and 32 characters.
TEST(VeskarStartupLayout, LooseFormsAgreeWithTheRecordForms) {
    // Fixed strides: name k starts at 16 * k and title k at 32 * k, so roster 4's title starts at
    // byte 128. snprintf ends an entry with a zero inside its own slot.
    char names[8 * 16] = {}, titles[8 * 32] = {};
    for (int k = 0; k < 8; ++k) {
        std::snprintf(names + 16 * k, 16, "%s", kNames[k]);
        std::snprintf(titles + 32 * k, 32, "%s", kTitles[k]);
    }
    Screen room(VESKAR_STARTUP_SOUL_ROOM, 2);
    room.request.soul_cursor = 3;
    const std::vector<VeskarV1StartupRow> want = room.rows();
    // The roster count sits in the low 32 bits and the resurrected mask in the high 32. A plain 8
    // is eight heroes with an empty mask, matching room's request.
    const uint64_t count_mask = 8;
    VeskarV1StartupRow rows[16];
    ASSERT_EQ(veskar_v1_startup_layout_build_from_session_facts(
                  VESKAR_STARTUP_SOUL_ROOM, 2, nullptr, room.world.get(), 3, 0, 0, 0, 0, 0, nullptr,
                  names, titles, count_mask, nullptr, 0, rows, 16),
              (int)want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_STREQ(rows[i].label, want[i].label) << i;
        EXPECT_EQ(rows[i].highlighted, want[i].highlighted) << i;
    }
    VeskarV1StartupAction a;
    // Starts at 9 so that the 0 expected below must have been written by the call, whose own
    // return value is 1.
    int result = 9;
    EXPECT_EQ(veskar_v1_startup_handle_pointer_from_facts(
                  VESKAR_STARTUP_SOUL_ROOM, 2, nullptr, room.world.get(), 3, 0, 0, -1, 0, nullptr,
                  names, titles, count_mask, nullptr, 0, 100, 80, &result, &a),
              1);
    EXPECT_EQ(result, 0);
    // The click at y 80 lies in mirror 0's lines, so mirror 0 is toggled although the cursor is on
    // 3.
    EXPECT_EQ(a.kind, VESKAR_ACTION_TOGGLE_MIRROR);
    EXPECT_EQ(a.mirror, 0);
    EXPECT_EQ(veskar_v1_startup_handle_input_from_facts(
                  VESKAR_STARTUP_SOUL_ROOM, 2, nullptr, room.world.get(), 3, 0, 0, -1, 0, nullptr,
                  names, titles, count_mask, nullptr, 0, VESKAR_INPUT_DOWN, &a),
              0);
    EXPECT_EQ(a.soul_cursor, 4);
    EXPECT_EQ(veskar_v1_startup_handle_input_from_facts(
                  VESKAR_STARTUP_SOUL_ROOM, 2, nullptr, nullptr, 3, 0, 0, -1, 0, nullptr, names,
                  titles, count_mask, nullptr, 0, VESKAR_INPUT_DOWN, nullptr),
              -1);
}

}  // namespace

namespace {

// The runtime's values land in the facts: each 64-bit pair splits with its
// first value low, and the Track 02 image comes from the asset record.
TEST(VeskarStartupLayout, SessionFactsFromTheRuntimeSplitTheirPairs) {
    // The facts borrow what they are given: image, record and selection are compared by address
    // below, so those objects must live as long as the facts are read.
    auto asset = std::make_unique<VskAsset>();
    uint8_t image[4] = {1, 2, 3, 4};
    asset->track02 = image;
    asset->track02_size = sizeof image;
    const int32_t selection[2] = {4, 1};
    const char record[] = "/saves/veskar-original.bram";
    VeskarV1StartupFacts f;
    // The first pair, 2 and 5, becomes resume state 2 and VKSV slot 5; the last, 8 and 0x12,
    // becomes roster count 8 and mask 0x12. The high halves are widened to 64 bits before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    ASSERT_EQ(veskar_v1_startup_session_facts_from_runtime(
                  &f, VESKAR_STARTUP_READY, 3, nullptr, nullptr, asset.get(), 6, 1, 2u | (uint64_t)5u << 32,
                  1u | (uint64_t)1u << 32, record, "text", "names", "titles", 8u | (uint64_t)0x12u << 32, 2,
                  selection, 2),
              &f);
    EXPECT_EQ(f.phase, VESKAR_STARTUP_READY);
    EXPECT_EQ(f.stage, 3);
    EXPECT_EQ(f.track02_image, image);
    EXPECT_EQ(f.track02_image_size, sizeof image);
    EXPECT_EQ(f.soul_cursor, 6);
    EXPECT_EQ(f.continue_selected, 1);
    EXPECT_EQ(f.resume_state, 2);
    EXPECT_EQ(f.resume_vksv_slot, 5);
    EXPECT_EQ(f.resume_srm_slot, 1);
    EXPECT_EQ(f.resume_srm_present, 1);
    EXPECT_EQ(f.resume_record, record);
    EXPECT_EQ(f.roster_count, 8);
    EXPECT_EQ(f.resurrected_mask, 0x12u);
    EXPECT_EQ(f.resurrected_count, 2);
    EXPECT_EQ(f.selection, selection);
    EXPECT_EQ(f.selection_length, 2);

    // Reuses the filled record with no asset, so an image pointer or size left from the first call
    // would show.
    veskar_v1_startup_session_facts_from_runtime(&f, 1, 1, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr,
                                                 nullptr, nullptr, nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(f.track02_image, nullptr) << "the facts are cleared first";
    EXPECT_EQ(f.track02_image_size, 0u);
    EXPECT_EQ(veskar_v1_startup_session_facts_from_runtime(nullptr, 1, 1, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                                           nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, 0),
              nullptr);
}

}  // namespace
