/*
 * Drives the debug trace functions with hand-built game views and checks the exact text they write
 * to stderr; a few tests run the whole program instead and search its output. The trace functions
 * remember what they last printed, so most tests call them twice and expect the second call to add
 * nothing. Much of that memory is tied to the launch serial, which new_launch() raises so that one
 * test's snapshots do not leak into the next. The start-up frame trace instead keeps its memory in
 * an M11DebugStartupTrace that the test holds. CaptureStderr and GetCapturedStderr must be called
 * in pairs around the calls under test.
 */
#include "host/debug_trace_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "host/event_pump_m11.h"
#include "gameview/game_view_m11.h"
#include "host/launch_handoff_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "support/tk2_committed_game.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"
#include "veskar/veskar_track02_spawn.h"

#include "support/test_support.h"

namespace {

// Counts the lines of text that begin with prefix. When last is given it ends up holding the final
// matching line; with no match it is left as it was, so a string reused between calls can still
// hold an older line.
int count_lines_starting(const std::string &text, const char *prefix, std::string *last = nullptr) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 can match nowhere but at the start of the line, so a prefix that
        // turns up in the middle of a line does not count.
        if (line.rfind(prefix, 0) == 0) {
            ++n;
            if (last) *last = line;
        }
    }
    return n;
}

// Runs the program twice, with and without the debug switch, and expects the hardware, display and
// first-frame lines from the first run alone.
TEST(DebugTrace, HardwareLogOnlyWithDebug) {
    const gktest::RunResult r = gktest::run_glimmerak({"--debug", "--duration", "0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Both streams are joined so that the counts do not depend on which of the two a line was
    // written to.
    const std::string all = r.out + r.err;
    std::string hardware;
    std::string display;
    // The prefix stops at "arch=" so the value stays open here; the whole line is kept in hardware
    // for the closer checks that follow.
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware version=v3.0.426 build=release os=Linux arch=",
                                   &hardware),
              1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware-cpu-features sse2="), 1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: hardware-macos model="), 1);
    EXPECT_EQ(count_lines_starting(all, "glimmerak: display id=", &display), 1);
    EXPECT_NE(display.find(" video-driver=dummy "), std::string::npos) << display;
    EXPECT_EQ(hardware.find("arch=arm64"), std::string::npos) << "not this machine's architecture";
    EXPECT_NE(hardware.find(" system-load-15m="), std::string::npos);
    // The first launcher frame is named once, with when it was presented:
    // before the start-up scan's result, which only a later frame adopts.
    std::string first;
    // The prefix ends before the number because the time differs from run to run. The line itself
    // is kept in first so that its scan-running field can be checked.
    EXPECT_EQ(count_lines_starting(all, "glimmerak: launcher first-frame presented process-ms=", &first), 1);
    EXPECT_NE(first.find(" scan-running=1"), std::string::npos) << first;
    // Compares offsets in the joined text: the smaller offset was written earlier. The count above
    // has already shown that the first-frame line is there.
    EXPECT_LT(all.find("glimmerak: launcher first-frame"), all.find("glimmerak: scan complete ")) << all;

    const gktest::RunResult quiet = gktest::run_glimmerak({"--duration", "0"});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
    // Without a space after "hardware" the prefix also covers the hardware-cpu-features and
    // hardware-macos lines, so one count of 0 rules out all three.
    EXPECT_EQ(count_lines_starting(quiet.out + quiet.err, "glimmerak: hardware"), 0);
    EXPECT_EQ(count_lines_starting(quiet.out + quiet.err, "glimmerak: display"), 0);
    EXPECT_EQ(count_lines_starting(quiet.out + quiet.err, "glimmerak: launcher first-frame"), 0);
}

TEST(DebugTrace, AccessibilityManifestNeedsItsSwitch) {
    // HOME is pointed at a temporary directory, so a manifest that already sits in the real home
    // directory cannot decide the result.
    gktest::TempDir home;
    const gktest::RunResult r =
        gktest::run_glimmerak({"--duration", "0"}, {"HOME=" + home.path(), "GK_ACCESSIBILITY"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(gktest::file_exists(home.path() + "/.glimmerak/accessibility.json"));
}

TEST(DebugTrace, InputNames) {
    // Tokens with a known name are mixed with ones that must fall back to "other": 0, 3 (a gap
    // between named tokens), 49 (one past the named 48) and the largest 32-bit value.
    struct {
        uint32_t token;
        const char *name;
    } cases[] = {
        {0, "other"}, {1, "forward"}, {3, "other"}, {8, "turn-right"}, {19, "spell-rune-1"},
        {24, "spell-rune-6"}, {36, "champion-4-inventory"}, {48, "zorva-cycle-champion-previous"},
        {49, "other"}, {0xFFFFFFFFu, "other"},
    };
    // The token is added to the failure message because the two names alone would not tell which
    // row failed when several rows share "other".
    for (const auto &k : cases) EXPECT_STREQ(m11_debug_input_name(k.token), k.name) << k.token;
}

// The lines of `text` that start with one of the prefixes, in order.
std::string lines_starting(const std::string &text, std::initializer_list<const char *> prefixes) {
    // Unlike count_lines_starting this keeps the text of the matches, so a test can compare
    // several kinds of line and their order in one go while ignoring the rest of the output.
    std::istringstream in(text);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        for (const char *p : prefixes) {
            if (line.rfind(p, 0) == 0) {
                // getline strips the newline, so it is put back. The result therefore ends in a
                // newline whenever a line was kept, and expected texts must end in one too.
                kept += line + "\n";
                // Stops at the first prefix that fits; a line that fits two prefixes would
                // otherwise be kept twice.
                break;
            }
        }
    }
    return kept;
}

// Builds the smallest view the trace functions will speak for: started, with debug on, a kind, a
// game id and a 320x200 frame. A test adds the fields it needs on top. Kind and id are set
// separately because some lines go by the id; the launch lines, for instance, are tested with kind
// 0 throughout.
std::unique_ptr<M11GameView> traced_view(const char *game_id, int32_t kind) {
    auto view = std::make_unique<M11GameView>();
    // started and debug are both raised here so that a test can switch one off again, as the quiet
    // view in ActionAndPointerLines does with debug.
    view->started = 1;
    view->debug = 1;
    view->kind = kind;
    std::snprintf(view->game_id, sizeof view->game_id, "%s", game_id);
    view->frame_width = 320;
    view->frame_height = 200;
    return view;
}

// Checks the three lines written at hand-off: launch, presentation and speed. The expected texts
// show the mode numbers as 0 for v1, 1 for v20, 2 for v21 and 3 for v22, with -1 for unknown.
TEST(DebugTrace, LaunchSelectionLines) {
    struct {
        const char *game;
        int32_t requested;
        int32_t resolved;
        const char *presentation;
    } cases[] = {
        {"tk1", 3, 2,
         "glimmerak: presentation phase=game-handoff game=tk1 requested=v22 resolved=v21 "
         "framebuffer=320x200 fallback=1 fallback_reason=approved-tk1-modern-art-unavailable"},
        {"tk2", 3, 2,
         "glimmerak: presentation phase=game-handoff game=tk2 requested=v22 resolved=v21 "
         "framebuffer=320x200 fallback=1 fallback_reason=tk2-modern-art-runtime-unavailable"},
        {"rqz", 3, 0,
         "glimmerak: presentation phase=game-handoff game=rqz requested=v22 resolved=v1 "
         "framebuffer=320x200 fallback=1 fallback_reason=requested-mode-not-admitted-by-runtime"},
        {"zorva", 1, 1,
         "glimmerak: presentation phase=game-handoff game=zorva requested=v20 resolved=v20 "
         "framebuffer=320x200"},
        // Without a launcher and a mode of its own the request is unknown.
        {"veskar", -1, 0,
         "glimmerak: presentation phase=game-handoff game=veskar requested=unknown resolved=v1 "
         "framebuffer=320x200 fallback=1 fallback_reason=requested-mode-not-admitted-by-runtime"},
    };
    // A fallback is reported when the requested and resolved modes differ. The zorva row asks for
    // 1 and gets 1, so its line ends after the framebuffer size; the tk1 row asks for 3 and gets
    // 2, so it carries fallback=1 and a reason that depends on the game.
    for (const auto &c : cases) {
        auto view = traced_view(c.game, 0);
        // The resolved mode is read from the view, while the requested one is handed to the call
        // as an argument; the two must be set apart to produce a fallback.
        view->presentation_mode = c.resolved;
        testing::internal::CaptureStderr();
        // The first argument is null here, and the launch line then reports platform, edition and
        // source as unknown.
        m11_debug_log_launch_selection(nullptr, view.get(), "direct", c.requested);
        const std::string err = testing::internal::GetCapturedStderr();
        // The expected line is put together from the row's game id, so a new row needs no text of
        // its own for the launch and speed lines.
        const std::string launch = std::string("glimmerak: launch phase=game-handoff mode=direct game=") +
                                   c.game + " platform=unknown edition=unknown source=unknown\n";
        // The speed the game starts at follows.
        const std::string speed = std::string("glimmerak: game-speed phase=game-handoff game=") + c.game +
                                  " percent=" + std::to_string(m11_qol_speed_percent()) + "\n";
        // The comparison is on the whole capture, so the order of the three lines counts and an
        // extra line fails the test.
        EXPECT_EQ(err, launch + c.presentation + "\n" + speed) << c.game;
    }
    // Only the five titles are traced.
    auto other = traced_view("launcher", 0);
    testing::internal::CaptureStderr();
    // A requested mode of 3 against the view's untouched mode would normally call for a fallback
    // line; the id "launcher" silences all of it.
    m11_debug_log_launch_selection(nullptr, other.get(), "menu", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Makes all its calls under one capture and compares the result in order, so calls that must stay
// silent are proved silent by the absence of a line between their neighbours.
TEST(DebugTrace, ActionAndPointerLines) {
    auto tk1 = traced_view("tk1", M11_GAME_KIND_TK1);
    // These values come back in the expected text as tick=77, party=3,4, dir=2, active-champion=1
    // and champions=2. They are all different from 0, so a field left unread would show.
    tk1->world.tick = 77;
    tk1->world.party.x = 3;
    tk1->world.party.y = 4;
    tk1->world.party.direction = 2;
    tk1->world.party.leader = 1;
    tk1->world.party.champion_count = 2;
    std::snprintf(tk1->status_title, sizeof tk1->status_title, "MOVE");
    ++tk1->status_serial;  // the input's own status
    auto tk2 = traced_view("tk2", M11_GAME_KIND_TK2);
    auto quiet = traced_view("tk1", M11_GAME_KIND_TK1);
    // A copy of the title A view with debug off; the call made with it below must add nothing.
    quiet->debug = 0;

    testing::internal::CaptureStderr();
    m11_debug_game_action(tk1.get(), 1, 1);
    // With a null name the line says input=pointer; the tk2 call further down passes
    // "pointer-left" and gets that name instead.
    m11_debug_game_pointer(tk1.get(), nullptr, 10, 20, 0);
    // Token 49 has no name, so the line reads input=other. A tk2 view prints tick=native and no
    // party position, since the world in the view is not the one title C plays in.
    m11_debug_game_action(tk2.get(), 49, 0);
    m11_debug_game_pointer(tk2.get(), "pointer-left", 5, 6, 1);
    // A mapped pointer event: window point 640,400 stands for source point 160,100. The 2 becomes
    // button-mask=0x2, and the 0 is the active champion before the event, printed as 0->1 because
    // the view's leader is now 1.
    m11_debug_pointer_dispatch(tk1.get(), "down-left", 640, 400, 1, 160, 100, 2, 0, 1);
    // With the mapped flag at 0 the source point is left out and the line says mapped=no and
    // result=not-dispatched, whatever the last argument holds.
    m11_debug_pointer_dispatch(tk1.get(), "down-right", 2, 3, 0, 0, 0, 1, 1, 0);
    m11_debug_pointer_dispatch(tk2.get(), "down-left", 2, 3, 0, 0, 0, 2, 0, 0);  // title A only
    // An input that set no status (a fall down a pit, the graphics popup)
    // is not given the words the status still holds.
    tk1->input_status_serial = tk1->status_serial;
    m11_debug_game_action(tk1.get(), 37, 1);
    m11_debug_game_action(quiet.get(), 1, 1);
    // A null view must be accepted and print nothing.
    m11_debug_game_action(nullptr, 1, 1);
    // The state dumps that follow each title A action are tested apart.
    EXPECT_EQ(lines_starting(testing::internal::GetCapturedStderr(),
                             {"glimmerak: game-action ", "glimmerak: tk1-pointer "}),
              "glimmerak: game-action game=tk1 tick=77 input=forward result=1 action=\"MOVE\" "
              "outcome=\"(none)\" party=3,4 dir=2 active-champion=1\n"
              "glimmerak: game-action game=tk1 tick=77 input=pointer point=10,20 result=0 "
              "action=\"MOVE\" outcome=\"(none)\" party=3,4 dir=2 active-champion=1\n"
              "glimmerak: game-action game=tk2 tick=native input=other result=0 "
              "last-ui-action=\"(none)\" last-ui-outcome=\"(none)\" "
              "compatibility-world=not-authoritative\n"
              "glimmerak: game-action game=tk2 tick=native input=pointer-left point=5,6 result=1 "
              "last-ui-action=\"(none)\" last-ui-outcome=\"(none)\" "
              "compatibility-world=not-authoritative\n"
              "glimmerak: tk1-pointer event=down-left window=640,400 source=160,100 "
              "button-mask=0x2 active-champion=0->1 champions=2 result=1\n"
              "glimmerak: tk1-pointer event=down-right window=2,3 mapped=no button-mask=0x1 "
              "active-champion=1 result=not-dispatched\n"
              "glimmerak: game-action game=tk1 tick=77 input=graphics-popup result=1 action=\"(none)\" "
              "outcome=\"(none)\" party=3,4 dir=2 active-champion=1\n");
}

// Snapshots belong to a launch: each test starts one of its own.
void new_launch() { ++g_m11_sync_launch_serial; }

// A health line needs an earlier value to compare with, so the first events pass of a launch sets
// the snapshot and later passes report differences. The test then goes through the cases where the
// snapshot must be dropped instead of compared.
TEST(DebugTrace, HealthChangesFromTheSecondPassOfALaunch) {
    new_launch();
    auto view = traced_view("tk1-variant", M11_GAME_KIND_TK1_VARIANT);
    // Both groups live on the stack and the view's world points at them, so changing a group
    // between passes is enough to act out a blow.
    Tk1ThingGroup groups[2] = {};
    groups[0].creature_type = 9;
    groups[0].count_field = 1;  // two creatures
    groups[0].health[0] = 40;
    groups[0].health[1] = 12;
    groups[0].health[2] = 77;  // beyond the count: not a creature
    groups[1].creature_type = 3;
    groups[1].health[0] = 5;
    Tk1DungeonThings things{};
    things.groups = groups;
    things.group_count = 2;
    view->world.dungeon_things = &things;
    view->world.tick = 5;
    view->world.party.champion_count = 1;
    view->world.party.champions[0].health[0] = 50;

    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the first pass only remembers";

    // Slot 0 goes from 40 to 31 and is printed with delta=-9. Slot 2 goes from 77 to 10 in the
    // same pass but lies beyond the two creatures, so it gives no line.
    groups[0].health[0] = 31;
    groups[0].health[2] = 10;
    groups[1].creature_type = 4;  // another group in that slot
    // Health falls from 5 to 1 here, but the type in the slot changed from 3 to 4 as well.
    // Comparing the two would report a wound on a creature that was never hit.
    groups[1].health[0] = 1;
    // A rise is reported too, with an explicit plus sign: 50 to 55 gives delta=+5.
    view->world.party.champions[0].health[0] = 55;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: game-health game=tk1-variant tick=5 target=monster group=0 creature=0 "
              "type=9 hp=40->31 delta=-9\n"
              "glimmerak: game-health game=tk1-variant tick=5 target=champion index=0 "
              "hp=50->55 delta=+5\n");

    // The party moved: the snapshot starts over.
    view->world.party.x = 1;
    // 31 to 20 would be a delta of -11 had the party stayed where it was.
    groups[0].health[0] = 20;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // So does a new launch.
    new_launch();
    // The party has not moved since the last pass, so the new launch serial alone must be what
    // hides the step from 20 to 2.
    groups[0].health[0] = 2;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // things was declared after view and is destroyed before it, so the pointer is cleared to keep
    // the view from outliving what it points to.
    view->world.dungeon_things = nullptr;
}

// Puts two emissions in the tick result and runs two passes over it. The result stays in the view
// after the first pass, so the trace has to remember that it has printed it.
TEST(DebugTrace, EmissionsPrintOncePerChange) {
    new_launch();
    auto view = traced_view("tk1-variant", M11_GAME_KIND_TK1_VARIANT);
    view->world.tick = 8;
    Tk1TickResult &r = view->last_tick_result;
    r.tick_before = 7;
    r.tick_after = 8;
    r.emission_count = 2;
    // The payload is spelled out by type: 2,3,40,1 becomes champion=2 group=3 amount-field=40
    // outcome-code=1. The raw payload is printed as well.
    r.emissions[0] = Tk1TickEmission{1, 0, 16, {2, 3, 40, 1}};
    // Type 22 is one past the last named type, so it prints as unknown and its detail points to
    // the payload instead of naming fields.
    r.emissions[1] = Tk1TickEmission{22, 0, 16, {1, 2, 3, 4}};
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    m11_debug_game_events(view.get());  // the same emissions: nothing more
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: game-event game=tk1-variant tick=8 type=damage-dealt "
              "detail={champion=2 group=3 amount-field=40 outcome-code=1} payload=2,3,40,1 "
              "action=\"(none)\" outcome=\"(none)\" party=0,0 dir=0 champions=0 "
              "active-champion=0\n"
              "glimmerak: game-event game=tk1-variant tick=8 type=unknown "
              "detail={fields=see-payload} payload=1,2,3,4 action=\"(none)\" "
              "outcome=\"(none)\" party=0,0 dir=0 champions=0 active-champion=0\n");
    // Each side of the comparison is a truth value, so the loop checks both directions at once: 1
    // to 21 must have a name, and 0 and 22 must not.
    for (uint32_t k = 0; k <= 22; ++k) {
        EXPECT_EQ(std::string(m11_debug_emission_name(k)) == "unknown", k == 0 || k == 22) << k;
    }
    EXPECT_STREQ(m11_debug_emission_name(21), "level-up");
    EXPECT_STREQ(m11_debug_emission_name(16), "champion-damaged");
}

// Title A reports through receipts in a ring in its world, not through tick emissions. The test
// covers a single receipt, an overrun of the ring, and two titles that have no such receipts to
// show.
TEST(DebugTrace, TitleAReceiptsAndOtherTitlesStreams) {
    new_launch();
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    Tk1RuntimeEventReceipt receipt{};
    receipt.type = TK1_RECEIPT_PLAYER_ATTACK;
    receipt.group = 4;
    receipt.damage = 9;
    receipt.health_before = 40;
    receipt.health_after = 31;
    view->world.tick = 3;
    // The first receipt published in this world prints as sequence=1; the sequence number is what
    // lets a later pass tell new receipts from ones already printed.
    TK1_RuntimeEventReceiptPublish_Compat(&view->world, &receipt);
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    m11_debug_game_events(view.get());  // nothing new
    // Filtered to the event lines, because a pass may write lines of other kinds that this test
    // does not judge.
    EXPECT_EQ(lines_starting(testing::internal::GetCapturedStderr(), {"glimmerak: game-event "}),
              "glimmerak: game-event game=tk1 tick=3 type=player-attack "
              "source=corvex-derived-simulation sequence=1 map=0 group=4 creature=0 "
              "creature-type=0 champion=0 outcome=0 attack-power=0 damage=9 hp=40->31 "
              "from=0,0 to=0,0\n");
    // 129 more: the ring keeps 128, so one is reported lost.
    for (int i = 0; i < 129; ++i) TK1_RuntimeEventReceiptPublish_Compat(&view->world, &receipt);
    testing::internal::CaptureStderr();
    // Sequence 1 was printed before, and 2 to 130 are new. The ring still holds the last 128 of
    // them, 3 to 130, so sequence 2 is the one that was dropped.
    m11_debug_game_events(view.get());
    const std::string err = testing::internal::GetCapturedStderr();
    // A result of 0 from rfind means the capture starts with this text: the gap is told before the
    // receipts that survived it.
    EXPECT_EQ(err.rfind("glimmerak: game-event game=tk1 type=runtime-receipt-gap "
                        "source=corvex-derived-simulation dropped=1\n",
                        0),
              0u)
        << err;
    EXPECT_EQ(count_lines_starting(err, "glimmerak: game-event game=tk1 tick=3 type=player-attack "), 128);

    auto zorva = traced_view("zorva", M11_GAME_KIND_ZORVA);
    auto rqz = traced_view("rqz", M11_GAME_KIND_RQZ);
    testing::internal::CaptureStderr();
    // A zorva view says once that its stream is unavailable and why, while the rqz view adds no
    // line at all; the exact comparison below covers both.
    m11_debug_game_events(zorva.get());
    m11_debug_game_events(rqz.get());  // its runtime is not there to read yet
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: game-event-stream game=zorva source=native-runtime status=unavailable "
              "reason=compatibility-tick-result-is-not-authoritative\n");
}

// A monster-attack receipt can carry -1 as the health after the blow. The trace must print a real
// number in its place, taken from the matching damage receipt or, failing that, from the champion
// as it is now.
TEST(DebugTrace, CreatureBlowShowsTheHealthTheChampionWasLeftWith) {
    new_launch();
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    view->world.party.champions[1].present = 1;
    view->world.party.champions[1].health[0] = 0;
    view->world.tick = 12;
    // A heavy blow is staged (-1: not known when the receipt is made) and
    // taken at the end of the tick, which clamps the health at 0.
    Tk1RuntimeEventReceipt blow{};
    blow.type = TK1_RECEIPT_MONSTER_ATTACK;
    blow.champion = 1;
    blow.damage = 50;
    blow.health_before = 39;
    blow.health_after = -1;
    // A copy, so that the champion, damage and earlier health agree with the blow; the type and
    // the health after it are what differ.
    Tk1RuntimeEventReceipt taken = blow;
    taken.type = TK1_RECEIPT_CHAMPION_DAMAGED;
    taken.health_after = 0;
    TK1_RuntimeEventReceiptPublish_Compat(&view->world, &blow);
    TK1_RuntimeEventReceiptPublish_Compat(&view->world, &taken);
    // A later tick whose damage receipt is not in this batch: the health now.
    view->world.tick = 13;
    // Health 7 cannot be worked out from the receipt (20 less 50 is below zero), so hp=20->7 in
    // the output proves that the value was read from the party.
    view->world.party.champions[1].health[0] = 7;
    blow.health_before = 20;
    // The blow is sent again with its -1 still in place and becomes sequence=3, this time with no
    // damage receipt after it.
    TK1_RuntimeEventReceiptPublish_Compat(&view->world, &blow);
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    const std::string out =
        lines_starting(testing::internal::GetCapturedStderr(), {"glimmerak: game-event "});
    EXPECT_EQ(out.find("hp=39->-1"), std::string::npos) << out;
    // The pass runs when the world is at tick 13, yet this receipt prints tick=12: a receipt keeps
    // the tick at which it was published.
    EXPECT_EQ(count_lines_starting(out, "glimmerak: game-event game=tk1 tick=12 type=monster-attack "), 1);
    // The -1 of sequence 1 is replaced by the 0 from sequence 2, giving hp=39->0.
    EXPECT_NE(out.find("type=monster-attack source=corvex-derived-simulation sequence=1 map=0 group=0 "
                       "creature=0 creature-type=0 champion=1 outcome=0 attack-power=0 damage=50 "
                       "hp=39->0 "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("type=champion-damaged source=corvex-derived-simulation sequence=2 "), std::string::npos);
    EXPECT_NE(out.find("sequence=3 map=0 group=0 creature=0 creature-type=0 champion=1 outcome=0 "
                       "attack-power=0 damage=50 hp=20->7 "),
              std::string::npos)
        << out;
}

// Uses one trace record from start to end and changes the view in steps. A line appears when a
// reported value differs from the record, so each stage below changes something first.
TEST(DebugTrace, StartupFrameLinesOnlyWhenAValueChanged) {
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    // Starts zeroed, which stands for nothing printed yet; the first call therefore prints even
    // though the view is hardly filled in.
    M11DebugStartupTrace trace{};
    testing::internal::CaptureStderr();
    m11_debug_trace_startup_frame(&trace, view.get(), nullptr);
    m11_debug_trace_startup_frame(&trace, view.get(), nullptr);  // unchanged: nothing
    const std::string first = testing::internal::GetCapturedStderr();
    // ASSERT rather than EXPECT, since the searches below would be meaningless without this one
    // line.
    ASSERT_EQ(count_lines_starting(first, "glimmerak: startup-frame game=tk1 elapsed-ms="), 1) << first;
    // The CPU share is a rate over time and needs two readings, so the first line can say no more
    // than unavailable.
    EXPECT_NE(first.find(" process-cpu-of-one-core-percent=unavailable process-rss-bytes="),
              std::string::npos)
        << first;
    EXPECT_NE(first.find(" source=tk1 phase=tk1-loading active=0 frame=0 animation=none "),
              std::string::npos)
        << first;
    EXPECT_NE(first.find(" level-loaded=0 map=0 party=0,0 dir=0 champions=0\n"), std::string::npos)
        << first;

    // Before the start-up hands over, title A's four phases read 0; the
    // applied hand-off's media, swoosh, title and entrance facts after.
    EXPECT_NE(first.find(" tk1-phases=0000 "), std::string::npos) << first;
    view->tk1_handoff.applied = 1;
    // media_valid, swoosh_planned and title_done give the first three digits of tk1-phases. The
    // entrance fact is left unset, hence 1110.
    view->tk1_handoff.receipt.media_valid = view->tk1_handoff.receipt.swoosh_planned = 1;
    view->tk1_handoff.receipt.title_done = 1;
    testing::internal::CaptureStderr();
    m11_debug_trace_startup_frame(&trace, view.get(), nullptr);
    const std::string handed = testing::internal::GetCapturedStderr();
    EXPECT_NE(handed.find(" tk1-phases=1110 "), std::string::npos) << handed;

    // Another game kind is another source: a second line, its CPU share
    // measured once time has passed (else still unavailable).
    view->kind = M11_GAME_KIND_RQZ;
    std::snprintf(view->game_id, sizeof view->game_id, "rqz");
    // The line shows active=1 next to phase=inactive, so the two fields are read from different
    // facts about the start-up.
    view->rqz.startup_active = 1;
    testing::internal::CaptureStderr();
    m11_debug_trace_startup_frame(&trace, view.get(), "rqz");
    const std::string second = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_lines_starting(second, "glimmerak: startup-frame game=rqz elapsed-ms="), 1) << second;
    EXPECT_NE(second.find(" source=rqz phase=inactive active=1 "), std::string::npos) << second;

    // Title C's intro stream while it plays, then played; its Macintosh
    // movie as it runs.
    static uint8_t stream[1];
    view->kind = M11_GAME_KIND_TK2;
    std::snprintf(view->game_id, sizeof view->game_id, "tk2");
    std::snprintf(view->tk2.edition_label, sizeof view->tk2.edition_label, "fmtowns-ja");
    M11Tk2FmtownsTitle &intro = view->tk2.fmtowns_title;
    // A non-null picture is what prints as bound:1; the trace is given one byte, so the test also
    // relies on the stream's contents not being read.
    intro.picture = stream;
    // Frame 3 of 40 with a hold of 2 prints as frame:3/40 ticks-remaining:2.
    intro.frame_index = 3;
    intro.frame_count = 40;
    intro.hold = 2;
    intro.swoosh_phase = 1;
    testing::internal::CaptureStderr();
    m11_debug_trace_startup_frame(&trace, view.get(), "tk2");
    // The intro is moved to its end between two calls in one capture, so the capture holds one
    // line for the playing state and one for the finished state.
    intro.finished = 1;
    intro.frame_index = 40;
    intro.hold = 0;
    m11_debug_trace_startup_frame(&trace, view.get(), "tk2");
    // The platform name follows the edition here: it becomes mac-en although edition_label still
    // says fmtowns-ja. The intro's fields are untouched and go on printing 40/40.
    view->tk2.edition = M11_TK2_EDITION_MACINTOSH;
    view->tk2.mac_movie_active = 1;
    view->tk2.mac_movie_frame = 12;
    m11_debug_trace_startup_frame(&trace, view.get(), "tk2");
    const std::string tk2 = testing::internal::GetCapturedStderr();
    // The view does not own the static array, so the pointer is taken back before the view is
    // destroyed.
    intro.picture = nullptr;
    EXPECT_NE(tk2.find(" tk2-platform-intro={platform:fmtowns-ja bound:1 finished:0 rejected:0 swoosh:1 "
                       "frame:3/40 ticks-remaining:2} tk2-mac-movie={active:0 complete:0 rejected:0 frame:0} "),
              std::string::npos)
        << tk2;
    EXPECT_NE(tk2.find(" tk2-platform-intro={platform:fmtowns-ja bound:1 finished:1 rejected:0 swoosh:1 "
                       "frame:40/40 ticks-remaining:0} "),
              std::string::npos)
        << tk2;
    EXPECT_NE(tk2.find(" tk2-platform-intro={platform:mac-en bound:1 finished:1 rejected:0 swoosh:1 frame:40/40 "
                       "ticks-remaining:0} tk2-mac-movie={active:1 complete:0 rejected:0 frame:12} "),
              std::string::npos)
        << tk2;

    // Not one of the five titles: nothing.
    std::snprintf(view->game_id, sizeof view->game_id, "other");
    // The trace record still holds the tk2 values, so the changed id would count as a change; the
    // silence comes from the id not being a known title.
    testing::internal::CaptureStderr();
    m11_debug_trace_startup_frame(&trace, view.get(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Title B's Atari ST title animation: a present that skipped V-blanks
// prints the gap and the run's total; the hand-off prints one summary and
// the count starts again. Other editions and failed presents count nothing.
TEST(DebugTrace, TitleBAtariPresentsReportSkippedVblanks) {
    auto view = traced_view("rqz", M11_GAME_KIND_RQZ);
    M11GameViewRqzStartup &rqz = view->rqz;
    // Only its presence is read: the animation is open.
    rqz.atari_session = reinterpret_cast<RqzV1AtariStAnimationSession *>(&rqz);
    // Printed as required-vbl=90 in the summary. It is not compared with the last V-blank, which
    // reaches 10 in this test.
    rqz.waited_vblanks = 90;
    M11DebugStartupTrace trace{};

    rqz.variant = 7;  // not an Atari ST edition
    testing::internal::CaptureStderr();
    // The step from 1 to 5 would be a gap of three on an Atari ST edition, so an empty capture
    // shows that the variant is checked first.
    for (uint32_t vbl : {1u, 5u}) {
        rqz.vblank_count = vbl;
        m11_debug_trace_rqz_atari_present(&trace, view.get(), 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(trace.atari_tracked_presents, 0u);

    rqz.variant = 3;
    testing::internal::CaptureStderr();
    // A gap is the new V-blank less the previous one less 1. 2 has no predecessor and 3 follows
    // directly; 6 after 3 skips two. 9 failed and is ignored, so 10 is measured from 6 and skips
    // three, for a total of five. The second 10 skips nothing but still counts as a present.
    const struct {
        uint32_t vbl;
        int presented;
    } presents[] = {{2, 1}, {3, 1}, {6, 1}, {9, 0}, {10, 1}, {10, 1}};
    for (const auto &p : presents) {
        rqz.vblank_count = p.vbl;
        m11_debug_trace_rqz_atari_present(&trace, view.get(), p.presented);
    }
    // The summary counts 5 presents: 2, 3, 6, 10 and 10. The present that comes with the hand-off
    // is not among them.
    rqz.atari_handoff_done = 1;
    m11_debug_trace_rqz_atari_present(&trace, view.get(), 1);
    m11_debug_trace_rqz_atari_present(&trace, view.get(), 1);  // already summed up
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "glimmerak: startup-frame-gap game=rqz platform=atari phase=animate-scr previous-vbl=3 "
              "presented-vbl=6 skipped-source-frames=2 cumulative-skipped=2\n"
              "glimmerak: startup-frame-gap game=rqz platform=atari phase=animate-scr previous-vbl=6 "
              "presented-vbl=10 skipped-source-frames=3 cumulative-skipped=5\n"
              "glimmerak: startup-presentation-summary game=rqz platform=atari phase=animate-scr "
              "tracked-presents=5 last-vbl=10 skipped-source-frames=5 required-vbl=90\n");
    // The count is cleared with the summary, which is also why the second hand-off call had
    // nothing left to report.
    EXPECT_EQ(trace.atari_tracked_presents, 0u);
    // The pointer was aimed at rqz itself and never at a real session, so it must not stay in the
    // view when the view is destroyed.
    rqz.atari_session = nullptr;
}

// The loop looks at the view's movement outcomes before each draw: a new
// serial with a command is tracked and, drawn, presented; one without a
// command drops it.
TEST(DebugTrace, MotionOutcomesReportedByTheView) {
    new_launch();
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    testing::internal::CaptureStderr();
    // The two middle arguments are input event times and the last is the present time. Serial 0
    // means that the view has no outcome to track.
    m11_debug_motion_note_view(view.get(), 0, 0, 50);  // no outcome yet
    m11_debug_motion_drawn(view->motion_outcome_serial, 60);
    m11_debug_motion_presented(view.get(), 70);  // nothing tracked: silent
    view->motion_outcome_serial = 10;
    view->motion_outcome_command = 1;
    view->motion_outcome_moved = 1;
    view->motion_outcome_blocked = 0;
    // Non-zero event times here are what make the present line say input-event-timing=1; the 0,0
    // calls leave it without timing.
    m11_debug_motion_note_view(view.get(), 80, 90, 100);
    // Noting serial 10 a second time must not count as replacing it, or the line would say
    // superseded-before-present=1.
    m11_debug_motion_note_view(view.get(), 0, 0, 110);  // the same serial again: nothing new
    m11_debug_motion_drawn(view->motion_outcome_serial, 120);
    m11_debug_motion_presented(view.get(), 130);
    view->motion_outcome_serial = 11;
    view->motion_outcome_turned = 1;
    // Outcome 11 is tracked but not drawn, so it is still waiting when serial 12 arrives.
    m11_debug_motion_note_view(view.get(), 0, 0, 140);
    view->motion_outcome_serial = 12;
    view->motion_outcome_command = 0;
    // Serial 12 has no command, so there is nothing to measure for it. The discard line names 11,
    // the outcome that was dropped.
    m11_debug_motion_note_view(view.get(), 0, 0, 150);
    // Another kind of view is not followed.
    auto other = traced_view("rqz", M11_GAME_KIND_RQZ);
    other->motion_outcome_serial = 1;
    other->motion_outcome_command = 1;
    // Serial 1 of the rqz view is not tracked, and it must not disturb what is remembered about
    // the title A view either.
    m11_debug_motion_note_view(other.get(), 0, 0, 160);
    // The title A view still stands at serial 12, which was seen before, so no second discard may
    // follow.
    m11_debug_motion_note_view(view.get(), 0, 0, 170);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_lines_starting(err, "glimmerak: tk1-motion-present launch="), 1) << err;
    EXPECT_NE(err.find(" outcome-serial=10 moved=1 turned=0 blocked=0 superseded-before-present=0 "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(" input-event-timing=1 "), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: tk1-motion-discard outcome-serial=11 "
                       "reason=new-source-outcome-without-command\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(count_lines_starting(err, "glimmerak: tk1-motion-discard"), 1) << err;
}

// Feeds outcomes straight to the tracker instead of through a view. The arguments are serial,
// command, moved, turned, blocked, two input event times and the present time. An outcome has to
// be noted, drawn and presented in that order to give a present line.
TEST(DebugTrace, MotionLatencyFromOutcomeToPresent) {
    new_launch();
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    testing::internal::CaptureStderr();
    // Outcome 1 replaced by 2 before any present, 2 drawn and presented.
    m11_debug_motion_source_outcome(1, 1, 1, 0, 0, 0, 0, 100);
    // Outcome 2 takes the place of 1, which was never shown, and so its present line carries
    // superseded-before-present=1.
    m11_debug_motion_source_outcome(2, 1, 0, 1, 0, 0, 0, 200);
    m11_debug_motion_drawn(2, 300);
    m11_debug_motion_presented(view.get(), 400);
    // The present at 400 used up the tracked outcome; a later present with nothing new to show
    // must not repeat the line.
    m11_debug_motion_presented(view.get(), 500);  // nothing pending any more
    // A new outcome after the draw: the frame on screen is not its.
    m11_debug_motion_source_outcome(3, 1, 1, 0, 0, 0, 0, 600);
    m11_debug_motion_drawn(3, 700);
    // 3 has been drawn when 4 arrives, so the frame about to be presented does not show 4. Timing
    // 4 by that present would give too short a latency; it is discarded, and the discard line
    // names 4.
    m11_debug_motion_source_outcome(4, 1, 0, 0, 1, 0, 0, 800);
    m11_debug_motion_presented(view.get(), 900);
    // An outcome without a command drops the tracked one.
    m11_debug_motion_source_outcome(5, 1, 1, 0, 0, 0, 0, 1000);
    // The command flag is 0, so 5 is dropped and the present that follows finds nothing to report.
    m11_debug_motion_source_outcome(6, 0, 0, 0, 0, 0, 0, 1100);
    m11_debug_motion_presented(view.get(), 1200);
    // Another launch: what was tracked before is not presented.
    m11_debug_motion_source_outcome(7, 1, 1, 0, 0, 0, 0, 1300);
    m11_debug_motion_drawn(7, 1400);
    // The serial changes between draw and present. Outcome 7 then disappears without a present or
    // a discard line.
    new_launch();
    m11_debug_motion_presented(view.get(), 1500);
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string present = "glimmerak: tk1-motion-present launch=";
    // ASSERT stops the test here when the line is missing; substr below would throw if it were
    // given the npos of a failed find.
    ASSERT_EQ(count_lines_starting(err, present.c_str()), 1) << err;
    const size_t at = err.find(present);
    // Cuts the present line out of the capture, so that the field checks cannot be met by text
    // from one of the discard lines.
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find(" outcome-serial=2 moved=0 turned=1 blocked=0 superseded-before-present=1 "),
              std::string::npos)
        << line;
    // Without event times the queue age cannot be measured: it prints as 0.000 and
    // input-event-timing=0 marks it as no reading.
    EXPECT_NE(line.find(" input-event-timing=0 event-queue-age-ms=0.000 "), std::string::npos) << line;
    EXPECT_NE(line.find(" physical-scanout=unmeasured"), std::string::npos) << line;
    EXPECT_NE(err.find("glimmerak: tk1-motion-discard outcome-serial=4 "
                       "reason=new-source-outcome-after-draw\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("glimmerak: tk1-motion-discard outcome-serial=5 "
                       "reason=new-source-outcome-without-command\n"),
              std::string::npos)
        << err;
    // One present and two discards. The total also proves that outcomes 1, 3 and 7 left no line of
    // their own.
    EXPECT_EQ(count_lines_starting(err, "glimmerak: tk1-motion-"), 3) << err;
}

// Fills a small title A world and compares the whole dump: one state line, one line per champion
// and one for the monster group on the party's map. The same state is not printed twice, but a
// change prints all of it again.
TEST(DebugTrace, TitleAStateDumpOnChange) {
    new_launch();
    auto view = traced_view("tk1", M11_GAME_KIND_TK1);
    Tk1World &w = view->world;
    w.tick = 12;
    w.party.map = 1;
    w.party.x = 4;
    w.party.y = 5;
    w.party.direction = 3;
    w.party.leader = 0;
    w.party.champion_count = 2;
    // Both champions are present, giving present-mask=0x3, but champion 1 has health 0, so
    // alive-mask=0x1.
    w.party.champions[0].present = 1;
    w.party.champions[0].health[0] = 30;
    w.party.champions[0].health[1] = 60;
    w.party.champions[1].present = 1;  // present but down
    Tk1ThingGroup groups[3] = {};
    // count_field is one less than the number of creatures, so 1 prints as count=2. The group's hp
    // is the sum over them, 10 + 15 = 25.
    groups[2].count_field = 1;
    groups[2].health[0] = 10;
    groups[2].health[1] = 15;
    groups[2].behaviour = 6;
    Tk1DungeonThings things{};
    things.groups = groups;
    things.group_count = 3;
    w.dungeon_things = &things;
    w.creature_ai_count = 3;
    // Group index 0 is a real group, so zeroed records would all claim it. -1 marks a record as
    // unused, and the third one stays that way.
    for (auto &ai : w.creature_ai) ai.words[TK1_AI_WORD_GROUP_INDEX] = -1;
    int32_t *on_map = w.creature_ai[0].words;
    // This record stands on map 1 with the party, so it gets the monster line.
    on_map[TK1_AI_WORD_GROUP_INDEX] = 2;
    on_map[TK1_AI_WORD_MAP] = 1;
    on_map[TK1_AI_WORD_CREATURE_TYPE] = 7;
    on_map[TK1_AI_WORD_X] = 6;
    on_map[TK1_AI_WORD_Y] = 5;
    on_map[TK1_AI_WORD_CELLS] = 255;
    int32_t *elsewhere = w.creature_ai[1].words;
    // Group 0 is on map 0. It counts towards active-source-groups=2 but not towards
    // active-map-groups=1, and it has no line of its own.
    elsewhere[TK1_AI_WORD_GROUP_INDEX] = 0;
    elsewhere[TK1_AI_WORD_MAP] = 0;
    // No two of the four events share a kind, yet the dump reports two group moves, so that tally
    // takes in more than one kind.
    w.timeline.count = 4;
    w.timeline.events[0].kind = 1;
    w.timeline.events[1].kind = 19;
    w.timeline.events[2].kind = 17;
    w.timeline.events[3].kind = 18;

    testing::internal::CaptureStderr();
    // The second argument tells whether an action came before the call. With 0 the dump is printed
    // for a new or changed state, but without the capabilities line.
    m11_debug_native_game_state(view.get(), 0);
    m11_debug_native_game_state(view.get(), 0);  // unchanged: nothing
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first,
              "glimmerak: game-state game=tk1 source=corvex-derived-simulation tick=12 "
              "source-kind=0 platform={iigs:0 fmtowns:0 iigs-creature-profile:0} map=1 "
              "party=4,5 dir=3 champions=2 active-champion=0 present-mask=0x3 alive-mask=0x1 "
              "groups=3 active-source-groups=2 active-map-groups=1 "
              "timeline={count:4 creature-ticks:1 reactions:1 group-moves:2}\n"
              "glimmerak: game-entity game=tk1 type=champion slot=0 present=1 hp=30/60 "
              "stamina=0/0 mana=0/0 active=1\n"
              "glimmerak: game-entity game=tk1 type=champion slot=1 present=1 hp=0/0 "
              "stamina=0/0 mana=0/0 active=0\n"
              "glimmerak: game-entity game=tk1 type=monster group=2 creature-type=7 state=0 "
              "behavior=6 count=2 hp=25 map=1 at=6,5 cells=0xff target-champion=-1 "
              "cooldown={move:-1 attack:-1} aspect={00,00,00,00}\n");

    // A change reprints the dump; after an action the capabilities follow.
    groups[2].health[0] = 1;
    testing::internal::CaptureStderr();
    m11_debug_native_game_state(view.get(), 1);
    const std::string second = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_lines_starting(second, "glimmerak: game-state game=tk1 "), 1) << second;
    // 1 + 15: the sum is worked out afresh after the change, not kept from the first dump.
    EXPECT_NE(second.find(" count=2 hp=16 "), std::string::npos) << second;
    EXPECT_EQ(count_lines_starting(second, "glimmerak: game-debug-capabilities game=tk1 "), 1);
    // Cleared because things and groups are destroyed before the view that points at them.
    w.dungeon_things = nullptr;
}

// Title D's spawn tables, read through a stand-in of its world's record:
// printed with the first game events of a launch and not again until the
// next launch; a view without tables (every real launch until title D's
// runtime exists) prints only that its event stream is not available.
TEST(DebugTrace, TitleDSpawnTablesOncePerLaunch) {
    VeskarV1Track02SpawnSource tables{};
    tables.valid = 1;
    // Edition 2 prints as region=us and, further down, edition 1 as region=jp. In the same way raw
    // 1 gives layout=mode1-2352 and raw 0 gives mode1-2048.
    tables.edition = 2;
    tables.raw = 1;
    std::snprintf(tables.track02_md5, sizeof tables.track02_md5, "%s", "0123456789abcdef0123456789abcdef");
    // 2572312 is 0x274018. A pointer is four 16-bit words, so entry i lies 8 * i bytes further on;
    // entry 7 is at 0x274050.
    tables.pointer_table_offset = 2572312;
    // The third word of each pointer. Five are filled, as many as there are zones; entry 4 links
    // to zone 4, while entry 7 holds 0 and prints static_zone_link=-1.
    const uint16_t third[8] = {88, 215, 258, 297, 336, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        tables.pointers[i][0] = (uint16_t)(370 + i);
        tables.pointers[i][1] = 10122;
        tables.pointers[i][2] = third[i];
        tables.pointers[i][3] = 363;
    }
    for (int i = 0; i < 5; ++i) {
        // The zones begin 64 bytes after the pointer table, right behind its eight entries, and
        // are 40 bytes apart. Zone 4 is therefore at 2572536, or 0x2740f8.
        tables.zone_offsets[i] = 2572376u + 40u * (uint32_t)i;
        // The index goes into the first word and the last byte, so mixed-up zones would show. Zone
        // 4 gives 47 - 4 = 43, printed as 002b, and a last byte of 04.
        tables.zones[i] = VeskarV1Track02SpawnZone{{(uint16_t)(47 - i), 44}, {3, 5, 14, (uint8_t)i}};
    }
    new_launch();
    auto view = traced_view("veskar", M11_GAME_KIND_VESKAR);
    view->veskar_spawn_source = &tables;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    // The second pass belongs to the same launch, so the exact counts below would double if the
    // tables were printed again.
    m11_debug_game_events(view.get());
    std::string err = testing::internal::GetCapturedStderr();
    std::string last;
    EXPECT_EQ(count_lines_starting(err, "glimmerak: veskar-source kind=spawn-tables status=authenticated region=us "
                                        "track02_md5=0123456789abcdef0123456789abcdef layout=mode1-2352 "
                                        "pointer_ud=0x274018 pointer_count=8 zone_count=5 semantics=opaque"),
              1)
        << err;
    // last receives the eighth line, which allows the entry without a zone to be checked in full.
    EXPECT_EQ(count_lines_starting(err, "glimmerak: veskar-source kind=spawn-pointer ", &last), 8);
    EXPECT_EQ(last, "glimmerak: veskar-source kind=spawn-pointer index=7 source_ud=0x274050 "
                    "raw_words=0179,278a,0000,016b static_zone_link=-1");
    EXPECT_NE(err.find("kind=spawn-pointer index=4 source_ud=0x274038 raw_words=0176,278a,0150,016b "
                       "static_zone_link=4\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(count_lines_starting(err, "glimmerak: veskar-source kind=spawn-zone ", &last), 5);
    EXPECT_EQ(last, "glimmerak: veskar-source kind=spawn-zone index=4 source_ud=0x2740f8 raw_words=002b,002c "
                    "raw_bytes=03,05,0e,04");
    // Once a launch, however many ticks and actions follow.
    EXPECT_EQ(count_lines_starting(err, "glimmerak: game-event-stream game=veskar "), 1);

    // The tables are the same object as before with other contents; it is the new launch that
    // makes them print again.
    new_launch();
    tables.edition = 1;
    tables.raw = 0;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_lines_starting(err, "glimmerak: veskar-source kind=spawn-tables status=authenticated region=jp ",
                                   &last),
              1)
        << "again for the next launch";
    EXPECT_NE(last.find(" layout=mode1-2048 "), std::string::npos) << last;

    // Tables that are not an edition's own print nothing.
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // changes the tables it is given in a single respect.
        void (*spoil)(VeskarV1Track02SpawnSource &);
    };
    const Case unproven[] = {
        {"not read", [](VeskarV1Track02SpawnSource &t) { t.valid = 0; }},
        {"edition 3", [](VeskarV1Track02SpawnSource &t) { t.edition = 3; }},
        {"short MD5", [](VeskarV1Track02SpawnSource &t) { t.track02_md5[31] = 0; }},
        {"unended MD5", [](VeskarV1Track02SpawnSource &t) { std::memset(t.track02_md5, 'a', 33); }},
    };
    for (const Case &c : unproven) {
        // Needed for each case: within an old launch the silence about the tables could come from
        // the once-a-launch rule and would prove nothing.
        new_launch();
        // A fresh copy per case, so that one case's damage does not carry over and hide the check
        // the next case is aimed at.
        VeskarV1Track02SpawnSource spoilt = tables;
        c.spoil(spoilt);
        view->veskar_spawn_source = &spoilt;
        testing::internal::CaptureStderr();
        m11_debug_game_events(view.get());
        // The stream line still appears, so the pass did run and it was the tables alone that were
        // refused.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "glimmerak: game-event-stream game=veskar source=native-runtime status=unavailable "
                  "reason=compatibility-tick-result-is-not-authoritative\n")
            << c.what;
    }
    new_launch();
    // The view still points at a copy that lived inside the loop, so the pointer has to be cleared
    // before the next pass.
    view->veskar_spawn_source = nullptr;
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    EXPECT_EQ(count_lines_starting(testing::internal::GetCapturedStderr(), "glimmerak: veskar-source"), 0);
}

}  // namespace

// Title C's running game: its state after an action; a champion's health
// change, the creatures' steps and a new combat receipt once each; nothing
// while no game is committed.
TEST(DebugTrace, TitleCStateStepsAndCombat) {
    new_launch();
    gktest::Tk2CommittedGame g;
    // Everything below reads the committed game, so the test cannot go on without one.
    ASSERT_TRUE(g.ok);
    auto view = traced_view("tk2", M11_GAME_KIND_TK2);
    // The profile comes from the committed game and in_game marks the game as running. Title C's
    // state is then read from the global runtime, not from the view's world.
    view->tk2.boot_profile = g.profile();
    view->tk2.in_game = 1;
    for (int i = 0; i < 3; ++i) tk2_v1_runtime_tick(nullptr);
    // Read back rather than assumed to be 3, as the game may have ticked before the loop.
    const int tick = (int)g_tk2_runtime.tick_count;
    const std::string at = "tick=" + std::to_string(tick) + " ";
    testing::internal::CaptureStderr();
    // The 1 says that an action came before, so the state line is followed by the capabilities
    // line.
    m11_debug_native_game_state(view.get(), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_starting(err, {"glimmerak: game-state ", "glimmerak: game-debug-capabilities "}),
              "glimmerak: game-state game=tk2 source=tk2-world " + at + "level=" +
                  std::to_string(g.position.map) + " party=" + std::to_string(g.position.x) + "," +
                  std::to_string(g.position.y) + " dir=" + std::to_string(g.position.facing) +
                  " outdoor=" + std::to_string(g_tk2_runtime.outdoor) +
                  " champions=unavailable\n"
                  "glimmerak: game-debug-capabilities game=tk2 source=tk2-runtime "
                  "actions=partial-observed player-attack=wield-source-receipt "
                  "monster-damage=think-and-missile-source-receipts "
                  "monster-movement=committed-ring-64 champion-health=source-party-state\n");

    // The first events pass below already reports this drop, so unlike title A's variant no
    // earlier events pass is needed to have a value to compare with. The champion must start with
    // at least 5 health, as the result is stored unsigned.
    g_tk2_runtime.party.champions[0].health = (uint16_t)(g_tk2_runtime.party.champions[0].health - 5);
    Tk2CreatureMovementReceipt step{};
    step.tick = 9;
    // 4 << 10 | 2 is 4098, the number that both the movement and the combat line print.
    step.creature = 4 << 10 | 2;
    step.type_id = 17;
    step.from_x = 3;
    step.from_y = 4;
    step.to_x = 3;
    step.to_y = 5;
    // The step is added behind those already recorded, so its sequence in the expected text is the
    // number of movements so far. Its tick stays 9, whatever the runtime's own count is.
    tk2_runtime_note_creature_movement(&g_tk2_runtime, &step);  // after the steps the ticks made
    Tk2WieldAttackReceipt &w = g_tk2_last_wield_attack;
    // The receipt is a global, so it is cleared before the fields are set; w is a reference, and
    // the changes further down alter the global as well.
    w = Tk2WieldAttackReceipt{};
    w.valid = w.started = w.creature_found = 1;
    w.creature = 4 << 10 | 2;
    w.combat[0] = 1;
    w.combat[1] = 12;
    w.damage_dealt = 1;
    // The receipt's contents alone do not make a blow new. The trace goes by this counter, and
    // without the step no combat line would appear.
    ++g_tk2_wield_attack_sequence;  // as the wield routine counts each blow it writes
    testing::internal::CaptureStderr();
    m11_debug_game_events(view.get());
    m11_debug_game_events(view.get());  // nothing new
    err = testing::internal::GetCapturedStderr();
    // Read after the drop, so the expected line runs from hp + 5 to hp.
    const int hp = g_tk2_runtime.party.champions[0].health;
    EXPECT_EQ(lines_starting(err, {"glimmerak: game-health ", "glimmerak: game-event ",
                                   "glimmerak: game-combat "}),
              "glimmerak: game-health game=tk2 " + at + "target=champion index=0 hp=" +
                  std::to_string(hp + 5) + "->" + std::to_string(hp) +
                  " delta=-5\n"
                  "glimmerak: game-event game=tk2 tick=9 type=monster-moved creature=4098 "
                  "type-id=17 from=0,3,4 to=0,3,5 sequence=" +
                  std::to_string(g_tk2_runtime.movements.count) + "\n"
                  "glimmerak: game-combat game=tk2 " +
                  at +
                  "type=player-attack admitted=1 creature-resolved=1 creature=4098 hit=1 "
                  "miss=0 raw-damage=12 final-damage=12 hp-applied=1 fail-closed=0\n");
    EXPECT_EQ(lines_starting(err, {"glimmerak: game-state "}), "") << "only after an action";

    // A missed blow prints, and a second miss with the same receipt prints
    // again: each blow is its own line. A game no longer committed prints
    // nothing.
    w.damage_dealt = 0;
    // combat[0] stays at 1, yet the line turns to hit=0 miss=1: with no damage in the receipt the
    // blow counts as a miss.
    w.combat[1] = 0;
    const std::string miss = "glimmerak: game-combat game=tk2 " + at +
                             "type=player-attack admitted=1 creature-resolved=1 creature=4098 hit=0 "
                             "miss=1 raw-damage=0 final-damage=0 hp-applied=0 fail-closed=0\n";
    for (int blow = 0; blow < 2; ++blow) {
        // The receipt is not touched between the two rounds, so the counter is the one thing that
        // tells the second miss from the first.
        ++g_tk2_wield_attack_sequence;
        testing::internal::CaptureStderr();
        m11_debug_game_events(view.get());
        // A second pass at the same count must stay silent; the comparison with a single miss line
        // would otherwise fail.
        m11_debug_game_events(view.get());
        EXPECT_EQ(lines_starting(testing::internal::GetCapturedStderr(), {"glimmerak: game-combat "}), miss)
            << "blow " << blow;
    }
    view->tk2.in_game = 0;
    testing::internal::CaptureStderr();
    // Even the call after an action, which printed two lines earlier, is silent once in_game is 0.
    m11_debug_native_game_state(view.get(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Puts the shared receipt back to empty so that later tests in the same process do not find
    // this blow in it.
    w = Tk2WieldAttackReceipt{};
    view->tk2.boot_profile = nullptr;
}
