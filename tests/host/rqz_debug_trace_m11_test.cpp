// Title B's --debug lines from its runtime: the state, capabilities and
// group lines after an action; a moved group and a champion's damage to be
// taken (with its health) from the second pass of a launch on, while the
// party keeps its square; nothing across a launch or a step.
#include "host/rqz_debug_trace_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/rqz_running_game.h"

namespace {

// The lines one pass writes.
std::string pass(const RqzV1Runtime *rt, uint32_t launch, int after_action) {
    std::FILE *f = std::tmpfile();
    if (!f) return "(no temporary file)";
    m11_debug_rqz_native_state(f, rt, launch, after_action);
    std::string out;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) out += (char)c;
    std::fclose(f);
    return out;
}

size_t count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RqzDebugTrace, StateAfterAnActionThenMovesAndDamageWhileThePartyStays) {
    gktest::RqzRunningGame game({"ALDA", "BERT"});
    ASSERT_TRUE(game.ok()) << game.error;
    RqzV1Runtime *rt = game.runtime();
    int group = -1, groups = 0;
    for (int i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS; ++i) {
        if (!rt->active_groups[i].in_use) continue;
        ++groups;
        if (group < 0) group = i;
    }
    ASSERT_GE(group, 0) << "the hall's groups are awake";
    RqzV1ActiveGroup &g = rt->active_groups[group];

    const std::string first = pass(rt, 7, 1);
    char state[512];
    std::snprintf(state, sizeof state,
                  "glimmerak: game-state game=rqz source=rqz-runtime tick=%u level=0 party=2,2,0 dir=1 champions=2 "
                  "leader=0 active-monsters=%d pending-monster-behavior-events=",
                  rt->game_tick, groups);
    EXPECT_EQ(first.rfind(state, 0), 0u) << first;
    EXPECT_EQ(count(first, "glimmerak: game-debug-capabilities game=rqz source=rqz-runtime "), 1u) << first;
    EXPECT_EQ(count(first, " type=monster-group thing="), (size_t)groups) << first;
    char entity[128];
    std::snprintf(entity, sizeof entity, " type=monster-group thing=0x%04x map=%d x=%d y=%d creature-type=",
                  (unsigned)g.thing, g.map, g.x, g.y);
    EXPECT_NE(first.find(entity), std::string::npos) << first;
    EXPECT_EQ(first.find("game-event"), std::string::npos) << "the first pass of a launch says no change";

    // A group a square on, a champion to be struck: the next pass says so.
    const int from_x = g.x;
    ++g.x;
    rt->pending_damage[1] = 7;
    const int health = rt->party.champions[1].health;
    rt->party.champions[1].health = (int16_t)(health - 7);
    const std::string second = pass(rt, 7, 0);
    char moved[256], damage[256], hp[256];
    std::snprintf(moved, sizeof moved,
                  "glimmerak: game-event game=rqz tick=%u type=monster-moved group-thing=%u level=0 map=%d "
                  "from=%d,%d to=%d,%d\n",
                  rt->game_tick, (unsigned)g.thing, g.map, from_x, g.y, g.x, g.y);
    std::snprintf(damage, sizeof damage,
                  "glimmerak: game-event game=rqz tick=%u type=champion-pending-damage champion=1 amount=7 "
                  "previous=0\n",
                  rt->game_tick);
    std::snprintf(hp, sizeof hp, "glimmerak: game-health game=rqz tick=%u target=champion index=1 hp=%d->%d delta=-7\n",
                  rt->game_tick, health, health - 7);
    EXPECT_NE(second.find(moved), std::string::npos) << second;
    const size_t d = second.find(damage), h = second.find(hp);
    EXPECT_NE(d, std::string::npos) << second;
    EXPECT_NE(h, std::string::npos) << second;
    EXPECT_LT(d, h) << "the health follows its damage line";
    EXPECT_EQ(second.find("game-state"), std::string::npos) << "no state without an action";
    EXPECT_EQ(pass(rt, 7, 0), "") << "nothing changed since";

    // The party steps, or another launch begins: that pass compares with
    // nothing.
    ++g.x;
    ++rt->party_x;
    EXPECT_EQ(pass(rt, 7, 0), "");
    ++g.x;
    rt->pending_damage[1] = 0;
    EXPECT_EQ(pass(rt, 8, 0), "");
    EXPECT_EQ(pass(nullptr, 8, 1), "");
}

}  // namespace
