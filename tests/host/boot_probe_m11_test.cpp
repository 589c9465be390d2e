// Boot probes: the synchronous script, the frame advance, the small
// predicates and the verdict over a game view's receipt, plus the program's
// refusal of a bad probe script.
#include "host/boot_probe_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gameview/game_view_m11.h"
#include "host/phase_a_options_m11.h"
#include "platform/platform_events.h"
#include "shared/video/render_m11.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Everything not set here stays zero: no dungeon, no party position, tick 0. The id and the kind
// are separate arguments, so a test can build a view whose kind disagrees with its id. snprintf
// cuts an id that is too long for the field and still ends it with a null.
M11GameView running_view(const char *game_id, int32_t kind) {
    M11GameView view{};
    view.started = 1;
    std::snprintf(view.game_id, sizeof view.game_id, "%s", game_id);
    view.kind = kind;
    return view;
}

// Starts from the program's own defaults, so an expectation counts only when a test sets it
// afterwards.
M11PhaseAOptions probe_options(const char *game_id) {
    M11PhaseAOptions o;
    M11_PhaseA_SetDefaultOptions(&o);
    o.game_id = game_id;
    o.boot_probe = 1;
    return o;
}

// The verdict and what it printed.
struct Judged {
    // In these tests 0 is a pass and 4 a failure, however many expectations failed.
    int verdict;
    std::string lines;
};

// The verdict function writes to a FILE, so a temporary file stands in for standard error and its
// text is read back whole, newlines included. Tests can then compare the exact wording. A null
// view is passed through as it is.
Judged judge(const M11PhaseAOptions &o, const M11GameView *view) {
    FILE *err = std::tmpfile();
    Judged j{m11_phase_a_boot_probe_verdict(&o, view, err), ""};
    // The stream was just written to. C requires a reposition or flush before the same stream is
    // read, and reading must start at the beginning anyway.
    std::rewind(err);
    // A line longer than 511 characters arrives in several pieces, which the loop joins again, so
    // the buffer size never changes the result.
    char buf[512];
    while (std::fgets(buf, sizeof buf, err)) j.lines += buf;
    std::fclose(err);
    return j;
}

// Keys given by scancode carry the mask bit, while letters and digits are passed as plain
// characters. So key(88) and '1' can stand in one table without clashing.
constexpr int32_t key(int32_t scancode) { return scancode | PLAT_KEY_SCANCODE_MASK; }

TEST(BootProbePredicates, SourceKindsAndRuntimePhaseNames) {
    // Ids are matched with their case. "tk1" is known with kind 0 and "TK1" is unknown, also with
    // kind 0, so a caller must look at the return value and not at the kind to tell them apart.
    const struct {
        const char *id;
        int known;
        int32_t kind;
    } kinds[] = {{"tk1", 1, 0}, {"zorva", 1, 3}, {"veskar", 1, 4}, {"rqz", 1, 5},
                 {"tk2", 1, 7}, {"TK1", 0, 0},   {"", 0, 0},       {nullptr, 0, 0}};
    for (const auto &k : kinds) {
        // 99 is no expected result. An unknown id must set the output to 0, and a function that
        // left it untouched would fail here.
        int32_t kind = 99;
        // Streaming a null char pointer is undefined, so the message swaps in a word for the null
        // row.
        EXPECT_EQ(m11_boot_probe_expected_source_kind(k.id, &kind), k.known) << (k.id ? k.id : "null");
        EXPECT_EQ(kind, k.kind) << (k.id ? k.id : "null");
    }
    // A phase is a runtime phase when it is exactly "runtime" or ends in "-runtime" with something
    // before the hyphen. So "x-runtime" passes, while "-runtime", "runtimes" and "Runtime" do not.
    const struct {
        const char *phase;
        int runtime;
    } phases[] = {{"runtime", 1},     {"x-runtime", 1}, {"-runtime", 0}, {"zorva-runtime", 1},
                  {"runtimes", 0},    {"Runtime", 0},   {"", 0},         {nullptr, 0},
                  {"title-runtime-x", 0}};
    for (const auto &p : phases) {
        EXPECT_EQ(m11_boot_probe_expected_phase_is_runtime(p.phase), p.runtime)
            << (p.phase ? p.phase : "null");
    }
}

TEST(BootProbePredicates, KeyTokensFollowTheRunningTitle) {
    const M11GameView tk1 = running_view("tk1", M11_GAME_KIND_TK1);
    const M11GameView rqz = running_view("rqz", M11_GAME_KIND_RQZ);
    // Several keys may share a token: 'a', key(80) and key(89) all give 5. Token 0 means the key
    // has no command, as for 'z' and key(58).
    const struct {
        const M11GameView *view;
        int32_t keycode;
        uint32_t token;
    } cases[] = {
        {&tk1, PLAT_KEY_TAB, 12},    {&tk1, PLAT_KEY_RETURN, 9}, {&tk1, key(88), 9},
        {&tk1, PLAT_KEY_ESCAPE, 10}, {&tk1, PLAT_KEY_SPACE, 11}, {&tk1, '1', 19},
        {&tk1, '6', 24},             {&tk1, 'a', 5},             {&tk1, key(80), 5},
        {&tk1, key(89), 5},          {&tk1, 'c', 25},            {&tk1, key(79), 6},
        {&tk1, key(94), 8},          {&tk1, 'i', 29},            {&tk1, 'm', 28},
        {&tk1, key(92), 7},          {&tk1, 's', 2},             {&tk1, key(82), 1},
        {&tk1, key(93), 1},          {&tk1, 'x', 16},            {&tk1, 'z', 0},
        {&tk1, key(58), 0},
        // Title B's keyboard commands take over where they have a token.
        {&rqz, key(82), 1},          {&rqz, 'x', 16},
    };
    for (const auto &c : cases) {
        // The Ctrl and Shift arguments are left to their defaults here; the calls after the loop
        // pass them explicitly.
        EXPECT_EQ(m11_boot_probe_key_token(c.view, c.keycode), c.token)
            << c.view->game_id << " key " << c.keycode;
    }
    // Ctrl+S is title B's disk menu; S alone steps back as in title A, and
    // title A's S stays a step back with Ctrl held.
    EXPECT_EQ(m11_boot_probe_key_token(&rqz, 's', 1), 32u);
    EXPECT_EQ(m11_boot_probe_key_token(&rqz, 's', 0), 2u);
    EXPECT_EQ(m11_boot_probe_key_token(&tk1, 's', 1), 2u);
    // Escape freezes title B; with Shift it is the way back, as the
    // window's key routing has it.
    EXPECT_EQ(m11_boot_probe_key_token(&rqz, PLAT_KEY_ESCAPE, 0, 0), 31u);
    // Token 10 is what a plain Escape gives in title A, so both titles reach the same command by
    // different keys.
    EXPECT_EQ(m11_boot_probe_key_token(&rqz, PLAT_KEY_ESCAPE, 0, 1), 10u);
}

// Starts from a view and receipt that pass, then spoils one condition at a time. That shows each
// listed condition is needed by itself.
TEST(BootProbePredicates, AppleIIgsReadinessNeedsTheWholeEdition) {
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    view.tk1_iigs.source = 1;
    view.tk1_iigs.resources_loaded = 1;
    view.tk1_iigs.graphics_variant = 21;
    std::snprintf(view.tk1_iigs.disk_path, sizeof view.tk1_iigs.disk_path, "%s", "/m/disk.2mg");
    // source_kind stays 0 from the braces, which is the value the check accepts; the "kind 5" row
    // below changes it.
    M11BootProbeReceipt good{};
    good.active = 1;
    good.level_loaded = 1;
    std::snprintf(good.source_id, sizeof good.source_id, "tk1");
    std::snprintf(good.asset_md5, sizeof good.asset_md5, "1045a36952e64eb2bc7b4c7b2965b112");
    // The path must equal the one in the view. The "other disk" row turns it into "/x/disk.2mg",
    // which is a well-formed path but a different one.
    std::snprintf(good.disk_path, sizeof good.disk_path, "/m/disk.2mg");
    EXPECT_EQ(m11_boot_probe_iigs_source_ready(&view, &good, "tk1"), 1);
    // The same good receipt fails when asked about another title, so the id argument is really
    // compared.
    EXPECT_EQ(m11_boot_probe_iigs_source_ready(&view, &good, "rqz"), 0);

    struct Change {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing. They edit
        // through references, so they must be handed copies.
        void (*apply)(M11GameView &, M11BootProbeReceipt &);
    };
    const Change changes[] = {
        {"not the IIGS source", [](M11GameView &v, M11BootProbeReceipt &) { v.tk1_iigs.source = 0; }},
        {"resources missing", [](M11GameView &v, M11BootProbeReceipt &) { v.tk1_iigs.resources_loaded = 0; }},
        {"variant G19", [](M11GameView &v, M11BootProbeReceipt &) { v.tk1_iigs.graphics_variant = 19; }},
        {"inactive", [](M11GameView &, M11BootProbeReceipt &r) { r.active = 0; }},
        {"no level", [](M11GameView &, M11BootProbeReceipt &r) { r.level_loaded = 0; }},
        {"kind 5", [](M11GameView &, M11BootProbeReceipt &r) { r.source_kind = 5; }},
        {"other MD5", [](M11GameView &, M11BootProbeReceipt &r) { r.asset_md5[0] = '2'; }},
        {"other disk", [](M11GameView &, M11BootProbeReceipt &r) { r.disk_path[1] = 'x'; }},
    };
    for (const Change &c : changes) {
        // Fresh copies each round keep the changes from piling up; otherwise a later row could
        // fail because of an earlier one.
        M11GameView v = view;
        M11BootProbeReceipt r = good;
        c.apply(v, r);
        EXPECT_EQ(m11_boot_probe_iigs_source_ready(&v, &r, "tk1"), 0) << c.what;
    }
}

class BootProbeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before the
        // renderer is initialised. The dummy driver lets the tests run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Clears any renderer left by an earlier test in the same process, so the window size
        // asked for below is the one in use.
        M11_Render_Shutdown();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(M11_Render_Init(640, 400, 4), 0);
    }
    void TearDown() override { M11_Render_Shutdown(); }
};

TEST_F(BootProbeRunTest, ScriptCountsInputStepsAndTheFramesBetweenThem) {
    // Rest, a wait of 3 and drop at 2 frames a step: two input steps and
    // 2 + 3 + 2 frames. "x" and the event words name no menu input and are
    // skipped without frames.
    // A movement step also runs one tick of its own (moved).
    const struct {
        // Steps are split at commas. A blank before a word is ignored but one after it is not, so
        // "up , down" applies just the second step.
        const char *script;
        // Frames run after each applied input step, on top of any waits. A negative number counts
        // as zero: with -4, "up" runs no frames.
        int32_t per_step;
        // Waits add frames but are not counted as applied. "key:w,key:f5,wait:2500" applies 2
        // steps and runs 2 + 2500 = 2502 frames.
        int32_t applied;
        int32_t frames;
        int32_t moved;
    } cases[] = {
        {"rest,wait:3,drop", 2, 2, 7, 0},
        {"rest,x,wait3,touch-swipe-up,drop", 2, 2, 7, 0},
        {"up , down", 1, 1, 1, 1},  // "up " with its blank is no menu word
        {"frames:0,up", -4, 1, 0, 1},
        // A long wait runs every one of its frames (the count's ceiling is
        // the script reader's, tested with it).
        {"key:w,key:f5,wait:2500", 1, 2, 2502, 1},
        {"", 2, 0, 0, 0},
    };
    for (const auto &c : cases) {
        M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
        // Starting from -1 shows that the count is written even when the script runs nothing, as
        // with the empty string.
        int32_t frames = -1;
        EXPECT_EQ(m11_phase_a_apply_boot_probe_script(&view, c.script, c.per_step, &frames), c.applied)
            << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
        // Every frame is one idle tick of the running title.
        EXPECT_EQ(view.world.tick, (uint32_t)(c.frames + c.moved)) << c.script;
    }
    // A view that was never started takes no input and runs no frames, not even those of an
    // explicit wait.
    M11GameView idle{};
    int32_t frames = -1;
    EXPECT_EQ(m11_phase_a_apply_boot_probe_script(&idle, "up,wait:4", 2, &frames), 0);
    EXPECT_EQ(frames, 0);
}

TEST_F(BootProbeRunTest, PointerStepsCountAndAdvanceWhereverThePointFalls) {
    M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    int32_t frames = 0;
    // One point on the picture and one far outside the window.
    EXPECT_EQ(m11_phase_a_apply_boot_probe_script(
                  &view, "click:320:200,move:5:5,leftdown:1:1,rightup:-900:-900", 1, &frames),
              4);
    // Four steps at one frame each. A point that hits nothing still costs its frame, so script
    // timing does not depend on the layout.
    EXPECT_EQ(frames, 4);
}

// Under --debug each scripted input leaves the same action line the
// keyboard and the mouse do; without it the script is silent.
TEST_F(BootProbeRunTest, DebugTracesEveryScriptedInput) {
    for (const int debug : {1, 0}) {
        M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
        view.debug = debug;
        int32_t frames = 0;
        // The capture must begin before the script runs. Reading it back also ends it, so each
        // round of the loop sees its own output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_phase_a_apply_boot_probe_script(&view, "tr,key:w,click:320:200,move:5:5", 1, &frames), 4);
        const std::string err = testing::internal::GetCapturedStderr();
        // Prints the captured text with any failure below it in this scope.
        SCOPED_TRACE(err);
        // Comparing with debug == 1 checks both rounds at once: the line must be there in the
        // first and absent in the second.
        EXPECT_EQ(contains(err, "game-action game=tk1 tick=1 input=turn-right result=1"), debug == 1);
        EXPECT_EQ(contains(err, "input=forward"), debug == 1);
        EXPECT_EQ(contains(err, "input=pointer-left point="), debug == 1);
        // A pointer move is no action.
        EXPECT_FALSE(contains(err, "pointer-move"));
    }
}

TEST_F(BootProbeRunTest, FrameAdvanceTicksOnlyARunningGame) {
    // This title counts its frames in veskar_tick, not in the world.tick that the title A tests
    // read.
    M11GameView view = running_view("veskar", M11_GAME_KIND_VESKAR);
    m11_phase_a_advance_boot_probe_frames(&view, 5);
    EXPECT_EQ(view.veskar_tick, 5u);
    // Zero and negative counts are accepted and do nothing.
    m11_phase_a_advance_boot_probe_frames(&view, 0);
    m11_phase_a_advance_boot_probe_frames(&view, -3);
    EXPECT_EQ(view.veskar_tick, 5u);
    view.started = 0;
    m11_phase_a_advance_boot_probe_frames(&view, 5);
    EXPECT_EQ(view.veskar_tick, 5u);
}

TEST(BootProbeVerdict, AProbeWithoutExpectationsPassesWhenTheSourceIsTheGame) {
    const M11GameView view = running_view("rqz", M11_GAME_KIND_RQZ);
    const Judged j = judge(probe_options("rqz"), &view);
    EXPECT_EQ(j.verdict, 0) << j.lines;
    EXPECT_EQ(j.lines, "");
}

TEST(BootProbeVerdict, AWrongSourceKindOrAnInactiveGameFailsTheSelectedEntry) {
    // The id is right but the kind is another title's, so the id alone does not satisfy the check.
    M11GameView view = running_view("rqz", M11_GAME_KIND_TK2);
    Judged j = judge(probe_options("rqz"), &view);
    EXPECT_EQ(j.verdict, 4);
    EXPECT_EQ(j.lines,
              "glimmerak: boot-probe expected selected-entry source 'rqz' kind=5 but got active=1 "
              "sourceId='rqz' kind=7 startedFromLauncher=0 introBypassed=0\n");
    view = running_view("rqz", M11_GAME_KIND_RQZ);
    // Once the game is inactive the message shows an expected kind of 0, where the active case
    // above showed 5.
    view.started = 0;
    j = judge(probe_options("rqz"), &view);
    EXPECT_EQ(j.verdict, 4);
    EXPECT_TRUE(contains(j.lines, "expected selected-entry source 'rqz' kind=0 but got active=0"))
        << j.lines;
}

TEST(BootProbeVerdict, EveryFailedExpectationIsReportedInOrder) {
    const M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);  // title sequence: no level
    M11PhaseAOptions o = probe_options("tk1");
    o.boot_probe_expect_level_loaded = 1;
    // This flag switches on the party check; x, y and direction are then compared together and
    // reported on one line.
    o.boot_probe_expect_party_given = 1;
    o.boot_probe_expect_party_x = 1;
    o.boot_probe_expect_party_y = 2;
    o.boot_probe_expect_party_direction = 3;
    o.boot_probe_expect_runtime_tick_min = 5;
    o.boot_probe_expect_title_frame_boundary = 0;  // holds: 0 equals 0
    o.boot_probe_expect_startup_animation = "swoosh";
    const Judged j = judge(o, &view);
    EXPECT_EQ(j.verdict, 4);
    // The lines follow the order in which the verdict checks, not the order the options were set
    // in: party comes before levelLoaded. One failure does not stop the later checks.
    EXPECT_EQ(j.lines,
              "glimmerak: boot-probe expected party 1,2,3 but got 0,0,0\n"
              "glimmerak: boot-probe expected levelLoaded=1 but got 0\n"
              "glimmerak: boot-probe expected runtime tick >= 5 but got 0\n"
              "glimmerak: boot-probe expected startup animation 'swoosh' but got 'none'\n");

    M11PhaseAOptions none_loaded = probe_options("tk1");
    // Zero is a value to match here, so the view that failed levelLoaded=1 above now passes.
    none_loaded.boot_probe_expect_level_loaded = 0;
    EXPECT_EQ(judge(none_loaded, &view).verdict, 0);
}

TEST(BootProbeVerdict, ARuntimePhaseNameMustAlsoBeRuntimeReady) {
    const M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    M11PhaseAOptions o = probe_options("tk1");
    o.boot_probe_expect_phase = "";  // not checked
    EXPECT_EQ(judge(o, &view).verdict, 0);
    o.boot_probe_expect_phase = "tk1-runtime";
    Judged j = judge(o, &view);
    // A title A view whose dungeon is not loaded is still loading.
    EXPECT_EQ(j.lines, "glimmerak: boot-probe expected phase 'tk1-runtime' but got 'tk1-loading'\n");
    o.boot_probe_expect_runtime = 1;
    // Dropping the name leaves the handoff check alone, so its line is the only one printed.
    o.boot_probe_expect_phase = nullptr;
    j = judge(o, &view);
    EXPECT_EQ(j.lines,
              "glimmerak: boot-probe expected runtime handoff but got phase='tk1-loading' startupActive=0 "
              "levelLoaded=0\n");
}

TEST(BootProbeVerdict, HallOfChampionsExpectationsUseTitleAStartUpsDiagnostic) {
    const M11GameView view = running_view("tk1", M11_GAME_KIND_TK1);
    M11PhaseAOptions o = probe_options("tk1");
    o.boot_probe_expect_tk1_hoc_full_graphics = 1;
    o.boot_probe_expect_tk1_hoc_release_app_capture = 1;
    Judged j = judge(o, &view);
    EXPECT_EQ(j.verdict, 4);
    EXPECT_EQ(j.lines,
              "glimmerak: boot-probe expected TK1 HoC complete support but got missing TK1 HoC boot "
              "summary\n"
              "glimmerak: boot-probe expected TK1 HoC release-app host capture but got missing TK1 HoC "
              "boot summary\n");

    M11BootProbeStartupOps ops{};
    // Answers ready for mode 1 and refuses other modes with a reason. The full-graphics line then
    // disappears, while the release-app line remains and ends with this reason text.
    ops.hoc_expectation = [](const void *, int32_t mode, M11Tk1HocExpectationDiagnostic *out) {
        out->ready = mode == 1;
        std::snprintf(out->reason, sizeof out->reason, "capture not taken");
        return 1;
    };
    // The ops are shared by the whole process. The setter returns the old set, which must be put
    // back or later tests would run with this test's callbacks.
    const M11BootProbeStartupOps previous = m11_boot_probe_set_startup_ops(&ops);
    j = judge(o, &view);
    m11_boot_probe_set_startup_ops(&previous);
    EXPECT_EQ(j.lines,
              "glimmerak: boot-probe expected TK1 HoC release-app host capture but got capture not "
              "taken\n");
}

TEST(BootProbeVerdict, ATitleRuleOnTheSourceKindDecidesWhenItApplies) {
    M11BootProbeStartupOps ops{};
    // The rule replaces the usual kind for the title. "tk1" normally expects kind 0, but under
    // this rule kind 0 fails and kind 2 passes.
    ops.selected_source_kind = [](const char *, int32_t kind, int32_t *applies, int32_t *matches,
                                  int32_t *expected) {
        *applies = 1;
        *expected = 2;
        *matches = kind == 2;
        return 1;
    };
    const M11BootProbeStartupOps previous = m11_boot_probe_set_startup_ops(&ops);
    const M11GameView plain = running_view("tk1", M11_GAME_KIND_TK1);
    const M11GameView dungeon_file = running_view("tk1", M11_GAME_KIND_TK1_DUNGEON_FILE);
    // Both views are judged while the rule is installed; the results are checked after the old ops
    // are back.
    const Judged a = judge(probe_options("tk1"), &plain);
    const Judged b = judge(probe_options("tk1"), &dungeon_file);
    m11_boot_probe_set_startup_ops(&previous);
    EXPECT_EQ(a.verdict, 4);
    EXPECT_TRUE(contains(a.lines, "source 'tk1' kind=2 but got active=1 sourceId='tk1' kind=0"))
        << a.lines;
    EXPECT_EQ(b.verdict, 0) << b.lines;
}

// A null view must give a reported failure rather than a crash, and no other expectation is looked
// at.
TEST(BootProbeVerdict, NoGameViewMeansNoReceipt) {
    const Judged j = judge(probe_options("tk1"), nullptr);
    EXPECT_EQ(j.verdict, 4);
    EXPECT_EQ(j.lines, "glimmerak: boot-probe could not read runtime receipt for --game tk1\n");
}

TEST(BootProbeProgram, BareWaitAndUnknownWordsAreInvalidTokens) {
    // An empty home folder keeps the user's own settings out of the run.
    gktest::TempDir home;
    const gktest::RunResult r = gktest::run_glimmerak(
        {"--boot-probe", "--game", "tk1", "--script", "wait,up,bogus"}, {"HOME=" + home.path()});
    // The program exits with 1, while the rc=5 in its message is the inner run's code. Of the
    // three words only "up" is valid, hence two invalid tokens. The script function called
    // directly in the tests above skips unknown words instead.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "glimmerak: --boot-probe script contains 2 invalid token(s); first invalid token "
              "'wait'\n"
              "glimmerak: phase-a run failed (rc=5)\n");
}

}  // namespace
