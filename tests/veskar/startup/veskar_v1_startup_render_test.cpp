// Title D's start-up render plan, its shape executor through recorded
// callbacks, and the same screens as text rows.
#include "veskar/startup/veskar_v1_startup_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Names and titles share the roster number as index, and the texts expected below are built from
// both: MARA=SWORD is entry 1 of each. Mirror numbers are not always roster numbers, as mirror 0
// shows name 4.
const char *const kNames[8] = {"VESKAR", "MARA",  "LINOS", "HEXA",
                               "HAKAR",  "TIRAN", "DOTAN", "PENTAI"};
const char *const kTitles[8] = {"HERO",  "SWORD", "BLADE",  "PRAYER",
                                "STAFF", "AXE",   "SHADOW", "STAR"};

// Takes one screen from request to result: build turns the request into a layout and rows, and
// plan and text_rows both read those. A test may change the request after construction, but the
// change shows only after the next build. The request points at the world held here.
struct Screen {
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    VeskarV1StartupLayoutRequest request{};
    VeskarV1StartupLayout layout{};
    std::vector<VeskarV1StartupRow> rows;
    Screen(uint32_t phase, int stage, bool with_rows = true) {
        veskar_v1_world_init(world.get());
        for (uint32_t &s : world->progression.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
        world->progression.dungeon_states[0] = VESKAR_DUNGEON_AVAILABLE;
        request.phase = phase;
        request.stage = stage;
        request.world = world.get();
        request.names = kNames;
        request.titles = kTitles;
        request.roster_count = 8;
        // Slot 0 is a real slot, used by the stage test below, so -1 stands for no slot.
        request.vksv_slot = request.srm_slot = -1;
        // Leaving rows empty is how a test asks for a plan without rows: build then skips the row
        // step and plan passes a null pointer.
        if (with_rows) rows.resize(16);
    }
    void build() {
        // ASSERT needs a function that returns nothing. plan returns a value, so it has to use
        // EXPECT and gives back its plan even after a failure.
        ASSERT_EQ(veskar_v1_startup_layout_state_from_request(&request, &layout), 1);
        if (!rows.empty())
            rows.resize((size_t)veskar_v1_startup_layout_build(&layout, rows.data(), 16));
    }
    VeskarV1StartupRenderPlan plan() {
        auto p = VeskarV1StartupRenderPlan{};
        EXPECT_EQ(veskar_v1_startup_render_plan_build(&layout, rows.empty() ? nullptr : rows.data(),
                                                      (int)rows.size(), &p),
                  1);
        return p;
    }
    // Returns as many lines as the builder reports written. A smaller capacity shows how the list
    // is cut: with 3 the first three rows come back.
    std::vector<std::string> text_rows(int capacity = 16) {
        std::vector<VeskarV1StartupTextRow> out((size_t)capacity);
        const int n = veskar_v1_startup_render_rows_build(&layout, rows.data(), (int)rows.size(),
                                                          out.data(), capacity);
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.push_back(out[(size_t)i].text);
        return lines;
    }
};

// Every text of a plan in the disc's 8-pixel font ends inside the
// 320-pixel screen.
void expect_inside_the_screen(const VeskarV1StartupRenderPlan &p) {
    for (int i = 0; i < p.text_count; ++i) {
        const VeskarV1StartupTextCommand &t = p.texts[i];
        EXPECT_GE(t.x, 0) << t.text;
        // The end is the start plus 8 pixels a letter. The stage select's hint has 36 letters and
        // starts at 26, so it ends at 26 + 288 = 314.
        EXPECT_LE(t.x + 8 * (int)std::strlen(t.text), 320) << t.text;
    }
}

// The texts inside the panel (from row 48 down) end inside its frame, at
// x `right`, and no two texts' 8 x 8 letters overlap. The closing hint, the
// last text, is the screen's own fixed line: it may cross the frame, and
// only has to end inside the screen.
void expect_inside_the_frame_apart(const VeskarV1StartupRenderPlan &p, int right) {
    for (int i = 0; i < p.text_count; ++i) {
        const VeskarV1StartupTextCommand &a = p.texts[i];
        const int a_end = a.x + 8 * (int)std::strlen(a.text);
        // The last index is left out for the hint: on the stage select it ends at 314, past the
        // frame's 298.
        if (a.y >= 48 && i + 1 < p.text_count) EXPECT_LE(a_end, right) << a.text;
        // Starting at i + 1 compares each pair once and no text with itself.
        for (int j = i + 1; j < p.text_count; ++j) {
            const VeskarV1StartupTextCommand &b = p.texts[j];
            const int b_end = b.x + 8 * (int)std::strlen(b.text);
            const bool across = a.x < b_end && b.x < a_end;
            const bool down = a.y < b.y + 8 && b.y < a.y + 8;
            EXPECT_FALSE(across && down) << "\"" << a.text << "\" over \"" << b.text << "\"";
        }
    }
}

std::vector<std::string> texts_of(const VeskarV1StartupRenderPlan &p) {
    std::vector<std::string> t;
    for (int i = 0; i < p.text_count; ++i) t.push_back(p.texts[i].text);
    return t;
}

TEST(VeskarStartupRender, PlansOfEveryScreen) {
    Screen title(VESKAR_STARTUP_TITLE, 1);
    title.build();
    VeskarV1StartupRenderPlan p = title.plan();
    EXPECT_EQ(p.shape_count, 4);
    EXPECT_EQ(p.text_count, 3);
    // The mask differs by screen: 1 for the title, 2 for the stage select and 15, all four routes,
    // for the soul room.
    EXPECT_EQ(p.route_mask, 1u);
    EXPECT_EQ(p.texts[0].style, VESKAR_STYLE_TITLE);
    EXPECT_EQ(p.panel[4], 11);

    // Without rows the plan has no shapes at all, but the heading, the roster and the hint are
    // still there.
    Screen bare(VESKAR_STARTUP_STAGE_SELECT, 1, false);
    bare.build();
    p = bare.plan();
    EXPECT_EQ(p.shape_count, 0);
    EXPECT_EQ(texts_of(p),
              (std::vector<std::string>{"CHOOSE A STAGE", "ROSTER: VESKAR MARA LINOS HEXA",
                                        "HAKAR TIRAN DOTAN PENTAI", "UP/DOWN SELECT  ENTER OPEN SOUL ROOM"}));
    // The roster breaks onto the line above the hint, which keeps its place.
    EXPECT_EQ(p.texts[1].y, 155);
    EXPECT_EQ(p.texts[2].y, 164);
    EXPECT_EQ(p.texts[3].x, 26) << "the hint starts further left to end inside the screen";
    expect_inside_the_screen(p);

    Screen stages(VESKAR_STARTUP_STAGE_SELECT, 1);
    stages.request.srm_available = 1;
    stages.request.srm_slot = 0;
    stages.request.continue_selected = 1;
    stages.build();
    p = stages.plan();
    // Two shapes for the panel, its fill and its frame, then eight bars: the continue row and
    // seven stages.
    EXPECT_EQ(p.shape_count, 2 + 8);
    const std::vector<std::string> t = texts_of(p);
    EXPECT_EQ(t[t.size() - 1], "UP/DOWN SELECT  ENTER CONTINUE/STAGE");
    // Below the seventh stage's bar the whole roster on its two lines, then
    // the hint, all inside the panel, which reaches down to hold them.
    EXPECT_EQ(t[3], "ROSTER: VESKAR MARA LINOS HEXA");
    EXPECT_EQ(t[4], "HAKAR TIRAN DOTAN PENTAI");
    EXPECT_EQ(t[5], "> CONTINUE  SRM SLOT 0");
    EXPECT_EQ(p.texts[6].style,
              VESKAR_STYLE_PLAIN);  // stage 1: open, not highlighted while continue is
    // The highlighted row starts with ">". While continue is selected, stage 1 has a space there.
    EXPECT_EQ(t[6].front(), ' ');
    // The last 8 letters are two spaces and LOCKED.
    EXPECT_EQ(t[7].substr(t[7].size() - 8), "  LOCKED");
    EXPECT_EQ(p.texts[7].style, VESKAR_STYLE_LOCKED);
    // Stage 1 is text 6, so stage 7 is text 12.
    EXPECT_EQ(p.texts[12].y, 156) << "the seventh stage";
    // Behind the two panel shapes, bar 0 belongs to the continue row, so bar 7 is the seventh
    // stage. The check of extra confirms it before its edges are used.
    const VeskarV1StartupShape &seventh_bar = p.shapes[2 + 7];
    EXPECT_EQ(seventh_bar.extra, 7);
    EXPECT_LE(seventh_bar.y + seventh_bar.height, p.texts[3].y) << "the roster clears the seventh stage's bar";
    EXPECT_EQ(p.texts[4].y, p.texts[3].y + 9);
    const VeskarV1StartupShape &panel = p.shapes[1];
    EXPECT_EQ(panel.kind, VESKAR_SHAPE_FRAME);
    EXPECT_LE(panel.y + panel.height, 200);
    // The bottom line of the frame itself is taken off, so that a letter may not sit on it.
    for (int i = 0; i < p.text_count; ++i)
        EXPECT_LE(p.texts[i].y + 8, panel.y + panel.height - 1) << p.texts[i].text << " inside the frame";
    EXPECT_EQ(p.route_mask, 2u);
    expect_inside_the_screen(p);
    expect_inside_the_frame_apart(p, 298);
    expect_inside_the_frame_apart(bare.plan(), 298);

    Screen room(VESKAR_STARTUP_READY, 1);
    // The order in this list gives the party numbers: mirror 3 is #1 and mirror 1 is #2.
    const int32_t selection[] = {3, 1};
    // 0x0A has bits 1 and 3, the same mirrors as the list. 0x40 adds bit 6, which the list lacks,
    // so that mirror reads as resurrected but gets no number.
    room.request.resurrected_mask = 0x0A | 0x40;  // mirror 6 is marked but not in the host's list
    room.request.selection = selection;
    room.request.selection_length = 2;
    room.build();
    p = room.plan();
    EXPECT_EQ(p.route_mask, 15u);
    EXPECT_EQ(p.route_count, 4);
    // The panel's two shapes, seven mirrors and the forcefield.
    EXPECT_EQ(p.shape_count, 2 + 7 + 1);
    EXPECT_EQ(p.shapes[2 + 4].y, 118);  // mirror 4 in the lower line
    const std::vector<std::string> r = texts_of(p);
    EXPECT_EQ(r[3], "VESKAR WAITS AT THE FORCEFIELD");
    // The mirrors' texts follow the line at index 3, so mirror 0 is text 4, mirror 1 is text 5 and
    // mirror 6 is text 10.
    EXPECT_NE(r[5].find("UNKNOWN RESURRECTED #2"), std::string::npos) << r[5];
    EXPECT_NE(r[10].find("RESURRECTED"), std::string::npos) << r[10];
    EXPECT_EQ(r[10].find("#"), std::string::npos) << r[10];
    EXPECT_EQ(r.back(), "ENTER SELECTS MIRROR  ACTION ENTERS");
    // The name column is as wide as the longest name, so the state column
    // stays on the screen.
    EXPECT_EQ(r[5], "  MARA   UNKNOWN RESURRECTED #2");
    expect_inside_the_screen(p);
    // 302 is the right edge of this room's frame, which starts at 18 and is 284 wide.
    expect_inside_the_frame_apart(p, 302);
}

// Past the title the chapter line names the stage chosen, not the one the
// progression stands at.
TEST(VeskarStartupRender, TheChapterLineFollowsTheChosenStage) {
    VeskarV1ChapterProfile profile{};
    for (uint32_t phase : {VESKAR_STARTUP_TITLE, VESKAR_STARTUP_STAGE_SELECT, VESKAR_STARTUP_SOUL_ROOM}) {
        SCOPED_TRACE(phase);
        // Stage 4 is asked for on all three screens while the world stands at chapter 1, so the
        // two sources can be told apart: the title goes by the world, the others by the request.
        Screen screen(phase, 4);
        screen.request.profile = &profile;
        screen.build();
        const VeskarV1DungeonMeta *first = veskar_v1_dungeon_meta(1), *fourth = veskar_v1_dungeon_meta(4);
        ASSERT_TRUE(first && fourth);
        const std::string want = phase == VESKAR_STARTUP_TITLE ? std::string("Chapter 1: ") + first->name
                                                               : std::string("Chapter 4: ") + fourth->name;
        EXPECT_EQ(std::string(screen.rows[1].label), want);
    }
}

// Writes each drawing call down as text, so that kind, place, size, colour and order can be
// compared at once. The methods are static because the ops record takes plain function pointers;
// the recorder comes back to them as the first argument.
struct Recorder {
    std::vector<std::string> calls;
    static void fill(void *u, int x, int y, int w, int h, int c) {
        static_cast<Recorder *>(u)->calls.push_back(
            "fill " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
            std::to_string(h) + " " + std::to_string(c));
    }
    static void frame(void *u, int x, int y, int w, int h, int c) {
        static_cast<Recorder *>(u)->calls.push_back(
            "frame " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
            std::to_string(h) + " " + std::to_string(c));
    }
    // Plots are counted and not compared, so their place and colour are dropped.
    static void plot(void *u, int, int, int) {
        static_cast<Recorder *>(u)->calls.push_back("plot");
    }
};

TEST(VeskarStartupRender, ShapesPlayThroughTheHostsCallbacks) {
    Screen room(VESKAR_STARTUP_SOUL_ROOM, 1);
    room.request.soul_cursor = 7;
    room.build();
    VeskarV1StartupRenderPlan p = room.plan();
    Recorder rec;
    // The first field is the pointer handed back to each callback, so rec has to outlive the calls
    // made with ops.
    VeskarV1StartupGraphicsOps ops{&rec, Recorder::fill, Recorder::frame, Recorder::plot, nullptr};
    // draw_shapes has not been set yet, so just the panel's fill and frame are played, although
    // the plan holds the mirrors too.
    ASSERT_EQ(veskar_v1_startup_execute_graphics_plan(&p, &ops), 1);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"fill 18,48 284x138 1", "frame 18,48 284x138 11"}));

    p.draw_shapes = 1;
    // Cleared so that the indexes below count from the start of the second run.
    rec.calls.clear();
    ASSERT_EQ(veskar_v1_startup_execute_graphics_plan(&p, &ops), 1);
    // Mirror 0: its side panel in colour 3 (no tint), then the forcefield
    // outline and its eight inner frames.
    EXPECT_EQ(rec.calls[4], "fill 32,86 18x20 3");
    // The forcefield is drawn last: one outline and eight inner frames are nine calls, so its
    // outline is the ninth from the end.
    const size_t forcefield = rec.calls.size() - 9;
    EXPECT_EQ(rec.calls[forcefield], "frame 108,150 104x28 15");
    EXPECT_EQ(rec.calls[forcefield + 1], "frame 154,155 12x18 14");
    EXPECT_EQ(rec.calls.back().rfind("frame 112,", 0), 0u) << rec.calls.back();

    Screen title(VESKAR_STARTUP_TITLE, 1);
    title.build();
    p = title.plan();
    p.draw_shapes = 1;
    rec.calls.clear();
    ASSERT_EQ(veskar_v1_startup_execute_graphics_plan(&p, &ops), 1);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "plot"), 2 * 57);
    // The title's shapes call plot, and with no plot callback the run answers 0.
    ops.plot = nullptr;
    EXPECT_EQ(veskar_v1_startup_execute_graphics_plan(&p, &ops), 0);
}

TEST(VeskarStartupRender, TextRows) {
    Screen stages(VESKAR_STARTUP_STAGE_SELECT, 1);
    stages.build();
    std::vector<std::string> lines = stages.text_rows();
    EXPECT_EQ(lines[2], "CHOOSE A STAGE");
    EXPECT_EQ(lines[3], "TRACK 02 ROSTER: VESKAR MARA LINOS HEXA HAKAR TIRAN DOTAN PENTAI");
    EXPECT_EQ(lines[4], "TRACK 02 TITLES: MARA=SWORD; PENTAI=STAR");
    EXPECT_EQ(lines[5], "> 1  " + std::string(veskar_v1_dungeon_name(1)));
    const char *no_title[8] = {"HERO", "", "BLADE", "PRAYER", "STAFF", "AXE", "SHADOW", "STAR"};
    stages.request.titles = no_title;
    stages.build();
    lines = stages.text_rows();
    EXPECT_EQ(lines[4].rfind("> 1", 0), 0u);

    Screen room(VESKAR_STARTUP_SOUL_ROOM, 1);
    room.build();
    // lines[1] comes from the stage select above. Both screens are for stage 1, so the chapter
    // line is the same.
    EXPECT_EQ(room.text_rows(3), (std::vector<std::string>{"VESKARIAD", lines[1], "SOUL ROOM"}));
    EXPECT_EQ(room.text_rows().back(), "ENTER SELECTS MIRROR  ACTION ENTERS");

    VeskarV1StartupTextRow one[1];
    EXPECT_EQ(vkr_startup_render_add_row(one, 1, 0, std::string(200, 'x').c_str()), 1);
    // The text is cut to 79 letters, which with the closing zero makes 80 bytes.
    EXPECT_EQ(std::string(one[0].text).size(), 79u);
    // The list is already full at 1 of 1. The count comes back unchanged, so callers can go on
    // adding without a test of their own.
    EXPECT_EQ(vkr_startup_render_add_row(one, 1, 1, "x"), 1);
}

}  // namespace

namespace {

TEST(VeskarStartupRender, LooseFormsDrawTheSameScreen) {
    // The loose forms take one flat block, not a list of pointers: names every 16 bytes and titles
    // every 32. The steps in the loop have to match these sizes.
    char names[8 * 16] = {}, titles[8 * 32] = {};
    for (int k = 0; k < 8; ++k) {
        std::snprintf(names + 16 * k, 16, "%s", kNames[k]);
        std::snprintf(titles + 32 * k, 32, "%s", kTitles[k]);
    }
    Screen stages(VESKAR_STARTUP_STAGE_SELECT, 1);
    stages.build();
    const VeskarV1StartupRenderPlan want = stages.plan();
    auto plan = VeskarV1StartupRenderPlan{};
    ASSERT_EQ(veskar_v1_startup_render_plan_build_from_facts(
                  VESKAR_STARTUP_STAGE_SELECT, 1, nullptr, stages.world.get(), 0, 0, 0, -1, 0,
                  nullptr, names, titles, 8, nullptr, 0, &plan),
              1);
    ASSERT_EQ(texts_of(plan), texts_of(want));
    VeskarV1StartupTextRow rows[16];
    const int n = veskar_v1_startup_render_rows_build_from_facts(
        VESKAR_STARTUP_STAGE_SELECT, 1, nullptr, stages.world.get(), 0, 0, 0, -1, 0, nullptr, names,
        titles, 8, nullptr, 0, rows, 16);
    const std::vector<std::string> lines = stages.text_rows();
    // Has to hold before the loop, which uses n as an index into lines.
    ASSERT_EQ(n, (int)lines.size());
    for (int i = 0; i < n; ++i) EXPECT_EQ(lines[(size_t)i], rows[i].text);
    // With no plan to fill, the answer is 0.
    EXPECT_EQ(veskar_v1_startup_render_plan_build_from_facts(0, 1, nullptr, nullptr, 0, 0, 0, -1, 0,
                                                             nullptr, nullptr, nullptr, 0, nullptr,
                                                             0, nullptr),
              0);
}

// Names and titles that fill their fields have no zero after them: the
// screens take each up to its field's end and read nothing beyond (the
// fields sit in blocks of exactly their size, so a read past one is caught).
TEST(VeskarStartupRender, FullFieldsWithoutTheirZero) {
    const std::unique_ptr<char[]> names(new char[8 * 16]), titles(new char[8 * 32]);
    for (int k = 0; k < 8; ++k) {
        // Name k is 16 times the letter k places after A, so a text shows which field it came
        // from: B is name 1 and E is name 4.
        std::memset(names.get() + 16 * k, 'A' + k, 16);
        std::memset(titles.get() + 32 * k, 'a' + k, 32);
    }
    Screen stages(VESKAR_STARTUP_STAGE_SELECT, 1);
    VeskarV1StartupTextRow rows[16];
    const int n = veskar_v1_startup_render_rows_build_from_facts(
        VESKAR_STARTUP_STAGE_SELECT, 1, nullptr, stages.world.get(), 0, 0, 0, -1, 0, nullptr,
        names.get(), titles.get(), 8, nullptr, 0, rows, 16);
    // Rows 3 and 4 are read next, so at least five have to be filled.
    ASSERT_GE(n, 5);
    // Names stay whole in this row: the heading's 17 letters and three names with their spaces
    // make 67, and a fourth would need 84, more than the 79 a row holds.
    EXPECT_EQ(std::string(rows[3].text), "TRACK 02 ROSTER: " + std::string(16, 'A') + " " +
                                             std::string(16, 'B') + " " + std::string(16, 'C'));
    // Titles are cut in the middle instead. In full this line has 95 letters, so the second title
    // loses its end.
    EXPECT_EQ(std::string(rows[4].text),
              ("TRACK 02 TITLES: MARA=" + std::string(32, 'b') + "; PENTAI=" + std::string(32, 'h'))
                  .substr(0, VESKAR_TEXT_ROW_BYTES - 1));
    auto plan = VeskarV1StartupRenderPlan{};
    ASSERT_EQ(veskar_v1_startup_render_plan_build_from_facts(
                  VESKAR_STARTUP_STAGE_SELECT, 1, nullptr, stages.world.get(), 0, 0, 0, -1, 0,
                  nullptr, names.get(), titles.get(), 8, nullptr, 0, &plan),
              1);
    // Each full name read as its 16 letters and no more, and kept whole: a
    // line holds what fits inside the frame.
    const std::vector<std::string> texts = texts_of(plan);
    // One name to a line: "ROSTER: " with 16 letters is 192 pixels wide, and a second name with
    // its space would make it 328, wider than the screen.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ROSTER: " + std::string(16, 'A')), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(16, 'B')), texts.end());
    expect_inside_the_screen(plan);
    expect_inside_the_frame_apart(plan, 298);
    // The soul room's mirror rows keep what their label holds.
    const int m = veskar_v1_startup_render_rows_build_from_facts(
        VESKAR_STARTUP_SOUL_ROOM, 1, nullptr, stages.world.get(), 0, 0, 0, -1, 0, nullptr,
        names.get(), titles.get(), 8, nullptr, 0, rows, 16);
    ASSERT_GE(m, 5);
    const std::string mirror = rows[4].text;  // mirror 0 shows roster name 4
    // The two searches together fix the length: 15 letters of the name are found in the row, and
    // 16 are not.
    EXPECT_NE(mirror.find(std::string(15, 'E')), std::string::npos) << mirror;
    EXPECT_EQ(mirror.find(std::string(16, 'E')), std::string::npos) << mirror;
}

}  // namespace
