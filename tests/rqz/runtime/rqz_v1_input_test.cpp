// Title B's input: menu tokens and pointer clicks through the input queue
// into the party's moves, and a long walk whose world hash after every tick
// is stored and must come out the same from two separately booted runtimes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_runtime_digest.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_click_zones.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using Synth = gktest::RqzSyntheticDungeon;

// Each test gets a freshly written edition in its own directory, a catalogue and one heap-held
// runtime. The tests place the party by writing party_x, party_y and party_direction directly,
// then drive it through menu() or the bridge calls.
class RqzInputTest : public ::testing::Test {
protected:
    // The edition has to be on disk before boot(), which hands its directory to the runtime.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        boot();
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    // Restarts the world in the same runtime object, so a test can call it again to get back to
    // the starting map and square. Cleanup comes before init, so what the previous boot left is
    // released before it is overwritten.
    void boot() {
        rqz_v1_runtime_cleanup(rt);
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        rt->party_active = 1;
        // The champion count and the leader are each held twice, in the party and in the runtime,
        // and both copies are set to agree.
        rt->party.champion_count = rt->champion_count = 4;
        rt->party.leader = rt->active_champion = 0;
        for (int k = 0; k < 4; ++k) {
            RqzV1Champion &c = rt->party.champions[k];
            // Health runs 400, 410, 420, 430 and stamina 2500 to 2503, so no two champions look
            // alike in the walk's stamina field.
            c.health = c.max_health = (int16_t)(400 + 10 * k);
            c.stamina = (int16_t)(2500 + k);
            c.max_stamina = 3000;
            c.cell = (uint8_t)k;
            c.hide_damage_event = c.action_event = -1;
        }
    }
    // Sends one menu input through the bridge with every other argument zero except the gate. The
    // result starts zeroed on each call and overwrites all of *out, so flags from an earlier call
    // can't linger in a reused struct.
    int menu(int input, int gate = 0, RqzV1InputBridgeResult *out = nullptr) {
        RqzV1InputBridgeResult r{};
        const int v =
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, input, 0, 0, gate, 0, 0, &r);
        if (out) *out = r;
        return v;
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    // The empty parentheses value-initialise the runtime, which matters because the first boot()
    // runs cleanup on it before any init.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Must stay declared after holder_, since members are initialised in declaration order and
    // this one reads holder_.
    RqzV1Runtime *rt = holder_.get();
};

// Six arrows lie in two rows of three. The route command and the menu input number them
// differently: (270, 130) is command 3 but menu input 1. The last two cases miss, one by button
// and one by position, and both numbers must then read 0.
TEST(RqzPointerGeometry, MovementArrows) {
    struct Case {
        int x, y;
        uint32_t buttons;
        int found, command, menu_input;
    } cases[] = {{240, 130, 2, 1, 1, 7}, {270, 130, 2, 1, 3, 1}, {300, 130, 2, 1, 2, 8},
                 {240, 150, 2, 1, 6, 5}, {270, 150, 2, 1, 5, 2}, {300, 150, 2, 1, 4, 6},
                 {240, 130, 1, 0, 0, 0}, {100, 100, 2, 0, 0, 0}};
    for (const Case &c : cases) {
        RqzV1CommandGeometry g{};
        EXPECT_EQ(c.found,
                  RQZ_V1_CommandInputGeometryFromPointerPc34Compat(c.x, c.y, c.buttons, &g))
            << c.x << c.y;
        EXPECT_EQ(c.command, g.route_command) << c.x << "," << c.y;
        EXPECT_EQ(c.menu_input, g.menu_input) << c.x << "," << c.y;
    }
}

TEST_F(RqzInputTest, MenuInputsMoveTurnAndWaitBehindTheGate) {
    // The party starts at (2, 2) facing east.
    RqzV1InputBridgeResult r{};
    EXPECT_EQ(1, menu(1, 0, &r));
    EXPECT_EQ(1, r.moved_forward);
    EXPECT_EQ(3u, rt->party_x);
    EXPECT_EQ(1, menu(8, 0, &r));
    EXPECT_EQ(1, r.turned);
    EXPECT_EQ(2u, rt->party_direction);
    // Menu inputs 3 and 4 are refused without touching the queue.
    const Tk1V1InputCommandQueue before = rt->input_queue;
    EXPECT_EQ(0, menu(3, 0, &r));
    EXPECT_EQ(0, r.accepted);
    EXPECT_EQ(0, menu(4));
    // Comparing the whole struct catches a refused input that wrote to a slot or moved an index,
    // which the count alone would not show.
    EXPECT_EQ(0, std::memcmp(&before, &rt->input_queue, sizeof before));
    // A move under a set gate stays queued and returns 0; the next call
    // without the gate takes it.
    EXPECT_EQ(0, menu(1, 5, &r));
    EXPECT_EQ(1, r.deferred);
    EXPECT_EQ(1u, rt->input_queue.count);
    // The party faces direction 2, so the deferred step would have raised party_y; it stays 2
    // until the queue is processed below and then becomes 3.
    EXPECT_EQ(2u, rt->party_y);
    RqzV1InputDispatch d{};
    EXPECT_EQ(1, rqz_v1_runtime_process_input_queue(rt, &rt->input_queue, 0, 0, 0, &d));
    EXPECT_EQ(3u, rt->party_y);
    // A wall ahead: blocked, stamina spent.
    rt->party_x = 1;
    rt->party_y = 1;
    rt->party_direction = 0;
    const int stamina = rt->party.champions[0].stamina;
    // The return value says that the command was handled, not that the party moved: a blocked step
    // still returns 1.
    EXPECT_EQ(1, menu(1, 0, &r));
    EXPECT_EQ(1, r.dispatch.blocked);
    EXPECT_EQ(1u, rt->party_y);
    EXPECT_EQ(stamina - 1, rt->party.champions[0].stamina);
    // Into the closed door at (6, 2): blocked by a door.
    rt->party_x = 5;
    rt->party_y = 2;
    rt->party_direction = 1;
    EXPECT_EQ(1, menu(1, 0, &r));
    EXPECT_EQ(1, r.dispatch.blocked_by_door);
}

TEST_F(RqzInputTest, ArrowClicksEnqueuedInputsAndTheLastQueueStep) {
    // A click on the forward arrow moves the party straight through the bridge.
    RqzV1CommandGeometry g{};
    RqzV1InputBridgeResult r{};
    // The click goes all the way in one call: the point gives menu input 1, and the bridge carries
    // it out, taking party_x from 2 to 3.
    EXPECT_EQ(1, RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(rt, 270, 130, 2, 0, 0, 0, &g, &r));
    EXPECT_EQ(1, g.menu_input);
    EXPECT_EQ(1, r.moved_forward);
    EXPECT_EQ(3u, rt->party_x);
    // No arrow under the point, or the right button: nothing queued.
    EXPECT_EQ(0, RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(rt, 100, 100, 2, 0, 0, 0, &g, &r));
    EXPECT_EQ(0, RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(rt, 270, 130, 1, 0, 0, 0, &g, &r));
    // A null runtime gives -1, which keeps it apart from the 0 of a click that hits nothing.
    EXPECT_EQ(-1, RQZ_V1_CommandInputGeometryProcessPointerPc34Compat(nullptr, 270, 130, 2, 0, 0, 0, &g, &r));
    EXPECT_EQ(0u, rt->input_queue.count);

    // An enqueued input waits until one command is processed.
    EXPECT_EQ(0, RQZ_V1_InputCommandBridge_EnqueueMenuInputPc34Compat(rt, 3, 0, 0)) << "no key code";
    EXPECT_EQ(0u, rt->input_queue.count);
    ASSERT_EQ(1, RQZ_V1_InputCommandBridge_EnqueueMenuInputPc34Compat(rt, 1, 0, 0));
    EXPECT_EQ(1u, rt->input_queue.count);
    EXPECT_EQ(3u, rt->party_x);
    EXPECT_EQ(0, rqz_v1_runtime_process_one_input_command(rt, 5, 0, 0)) << "the gate keeps it queued";
    Tk1V1QueueStepResult last{};
    rqz_v1_runtime_get_last_input_dispatch(rt, &last);
    // The gated attempt is still recorded as the last queue step, with cooldown_blocked set and
    // nothing dequeued.
    EXPECT_EQ(1u, last.cooldown_blocked);
    EXPECT_EQ(0u, last.dequeued);
    EXPECT_EQ(1, rqz_v1_runtime_process_one_input_command(rt, 0, 0, 0));
    EXPECT_EQ(4u, rt->party_x);
    EXPECT_EQ((int32_t)last.pending_replays, rqz_v1_runtime_get_last_input_dispatch(rt, &last));
    EXPECT_EQ(1u, last.dequeued);
    // Menu input 1 is stored as route command 3, the same pairing the pointer table gives for
    // (270, 130).
    EXPECT_EQ(3, last.command);
    EXPECT_EQ(-1, rqz_v1_runtime_process_one_input_command(nullptr, 0, 0, 0));
    EXPECT_EQ(-1, rqz_v1_runtime_get_last_input_dispatch(nullptr, &last));
    EXPECT_EQ(-1, RQZ_V1_InputCommandBridge_ProcessMenuInputFromBootProfilePc34Compat(nullptr, 1, 0, 0, 0, 0, 0, &r));
    EXPECT_EQ(0, r.accepted);
}

// Menu input 2 steps back, 7 and 8 turn. With the party already standing on the stairs, each of
// them must lead to map 1.
TEST_F(RqzInputTest, StepsBackAndTurnsOnStairsTakeThem) {
    struct Case {
        int menu_input;
    } cases[] = {{2}, {7}, {8}};
    for (const Case &c : cases) {
        // Without a new boot the party would still be on map 1 from the previous case, and the map
        // check would prove nothing.
        boot();
        rt->party_x = Synth::kStairsDownX;
        rt->party_y = Synth::kStairsDownY;
        rt->party_direction = 0;
        RqzV1InputBridgeResult r{};
        EXPECT_EQ(1, menu(c.menu_input, 0, &r));
        EXPECT_EQ(1, r.dispatch.stairs_taken) << c.menu_input;
        EXPECT_EQ(1u, rt->party_map) << c.menu_input;
        EXPECT_EQ(1, r.dispatch.level_changed);
    }
    // Walking onto the stairs takes them too.
    boot();
    rt->party_x = Synth::kStairsDownX - 1;
    rt->party_y = Synth::kStairsDownY;
    rt->party_direction = 1;
    RqzV1InputBridgeResult r{};
    EXPECT_EQ(1, menu(1, 0, &r));
    EXPECT_EQ(1u, rt->party_map);
}

// One step of the walk: a menu token, a click on an arrow, or a wait; one
// tick after each.
struct WalkStep {
    int kind;  // 0 wait, 1 menu input, 2 click
    // For a menu input a holds the token and b is 0; for a click they are the x and y of the
    // point; for a wait both are 0.
    int a, b;
};

// Builds the same 2000 steps on every call from a fixed seed; the unsigned arithmetic wraps, so
// the sequence does not depend on the platform. Changing the seed, the tables or the thresholds
// changes the walk and so no longer fits the stored trace.
std::vector<WalkStep> walk_script() {
    std::vector<WalkStep> out;
    uint32_t s = 20261214u;
    static const int kMenu[] = {1, 1, 1, 1, 2, 5, 6, 7, 8, 7, 8};
    static const int kClick[][2] = {{270, 130}, {240, 130}, {300, 130}, {270, 150}};
    for (int i = 0; i < 2000; ++i) {
        s = s * 1103515245u + 12345u;
        // Of the 100 values, 0 to 14 wait, 15 to 24 click and 25 to 99 send a menu input, so r =
        // 20 is a click. Four of the eleven kMenu entries are 1, which favours walking forward.
        const int r = (int)((s >> 16) % 100);
        if (r < 15)
            out.push_back({0, 0, 0});
        else if (r < 25) {
            // By the pointer table these four points stand for menu inputs 1, 7, 8 and 2.
            const int *c = kClick[(s >> 8) % 4];
            out.push_back({2, c[0], c[1]});
        } else
            out.push_back({1, kMenu[(s >> 4) % (sizeof kMenu / sizeof kMenu[0])], 0});
    }
    return out;
}

// Plays the whole script on an already booted runtime and adds one record per step. The input goes
// in before the tick and the record is taken after it, so a record shows the effect of both.
gktest::ReplayTrace run_walk(RqzV1Runtime *rt) {
    gktest::ReplayTrace trace;
    trace.unit = "tick";
    trace.ok = true;
    for (const WalkStep &st : walk_script()) {
        RqzV1InputBridgeResult r{};
        if (st.kind == 1) {
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, st.a, 0, 0, 0, 0, 0, &r);
        } else if (st.kind == 2) {
            RqzV1CommandGeometry g{};
            // The click is turned into a menu input here and then takes the same route as a token;
            // a point with no arrow would leave just the tick.
            if (RQZ_V1_CommandInputGeometryFromPointerPc34Compat(st.a, st.b, 2, &g)) {
                RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, g.menu_input, 0, 0, 0, 0,
                                                                     0, &r);
            }
        }
        rqz_v1_runtime_tick_v1(rt);
        gktest::ReplayRecord rec;
        rec.index = (long)rt->game_tick;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", rqztest::runtime_digest(*rt));
        char world[16];
        std::snprintf(world, sizeof world, "%08x", rqz_v1_runtime_world_hash(rt));
        // The two hashes show that something differs; the plain map, position, facing and stamina
        // fields help show what.
        rec.fields = {{"digest", hex},
                      {"world", world},
                      {"map", std::to_string(rt->party_map)},
                      {"x", std::to_string(rt->party_x)},
                      {"y", std::to_string(rt->party_y)},
                      {"facing", std::to_string(rt->party_direction)}};
        std::string stamina;
        for (int k = 0; k < 4; ++k)
            stamina += (k ? "," : "") + std::to_string(rt->party.champions[k].stamina);
        rec.fields.push_back({"stamina", stamina});
        trace.records.push_back(rec);
    }
    return trace;
}

// Both walks use one runtime object, booted again in between. A difference between first and
// second means that state survived the boot or a step is not repeatable; if only the stored trace
// differs, the behaviour or the script has changed.
TEST_F(RqzInputTest, TwoRuntimesWalkTheSameStoredTrace) {
    const gktest::ReplayTrace first = run_walk(rt);
    boot();
    const gktest::ReplayTrace second = run_walk(rt);
    const gktest::ReplayDifference diff = gktest::compare_traces(first, second);
    EXPECT_TRUE(diff.same) << diff.message;
    // The walk goes somewhere: several maps, plates and squares.
    int moves = 0;
    // Counts records whose x or y differs from the one before, so turns, waits and blocked steps
    // add nothing. A party stuck in place would give two equal traces as well, which is why a
    // minimum is required.
    for (size_t i = 1; i < first.records.size(); ++i) {
        moves += *first.records[i].field("x") != *first.records[i - 1].field("x") ||
                 *first.records[i].field("y") != *first.records[i - 1].field("y");
    }
    EXPECT_GT(moves, 200);
    EXPECT_TRUE(gktest::matches_stored_trace("rqz/walk", first));
}

}  // namespace

namespace {

TEST(RqzClickZones, TableAndHitTest) {
    EXPECT_EQ(147, RQZ_TOUCHCLICK_Compat_GetZoneCount());
    // Screens are numbered from 1, so entry 0 is padding. The other twelve add up to the 147 zones
    // expected above.
    const int per_screen[13] = {0, 8, 19, 4, 4, 9, 12, 38, 8, 3, 5, 2, 35};
    for (int s = 1; s <= 12; ++s)
        EXPECT_EQ(per_screen[s], RQZ_TOUCHCLICK_Compat_GetViewZoneCount(s)) << s;
    EXPECT_STREQ("entrance", RQZ_TOUCHCLICK_Compat_GetViewName(10));
    EXPECT_STREQ("unknown", RQZ_TOUCHCLICK_Compat_GetViewName(13));
    RqzTouchClickZone z{};
    // Valid indexes run from 0 to 146, so 147 is the first one past the end.
    EXPECT_EQ(0, RQZ_TOUCHCLICK_Compat_GetZone(147, &z));
    struct Case {
        int screen, x, y;
        uint32_t buttons;
        const char *hit;  // null: nothing
    } cases[] = {
        {10, 245, 50, 1, nullptr},
        {10, 245, 50, 16, "entrance.enter_bonus"},
        {10, 245, 50, 2, "entrance.enter"},
        {10, 250, 190, 2, "entrance.credits"},
        {7, 7, 86, 2, "inventory.ready_hand"},  // a view-relative box at y 53
        {7, 7, 53, 2, nullptr},
        {7, 7, 53, 1, "inventory.close_right"},
        {1, 240, 130, 2, "movement.turn_left"},
        {12, 108, 84 + 33, 2, "rename.a"},
        {3, 100, 100, 2, nullptr},
    };
    // The button mask is part of the match: on screen 10 the point (245, 50) gives nothing, the
    // bonus entry or the plain entry for masks 1, 16 and 2. View-relative boxes sit 33 lower on
    // the screen, so the one at y 53 is hit at 86.
    for (const Case &c : cases) {
        const int hit = RQZ_TOUCHCLICK_Compat_HitTestInView(c.screen, c.x, c.y, c.buttons, &z);
        EXPECT_EQ(c.hit ? 1 : 0, hit) << c.screen << " " << c.x << "," << c.y;
        // The name is compared just when a hit was both expected and found, because z is shared by
        // all cases and may hold an earlier zone after a miss.
        if (c.hit && hit) {
            EXPECT_STREQ(c.hit, z.name);
        }
    }
}

}  // namespace
