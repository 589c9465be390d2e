#include "tk2/runtime/tk2_runtime_resurrection.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// A party of three facing east: champions 0 and 2 alive on cell 2, 1 dead
// (its cell 1 kept).
struct Party {
    Tk2ResurrectSnapshot snapshot{};
    Tk2RevivalOps ops{};
    Party() {
        tk2_v1_runtime_init(nullptr);
        Tk2PartyState &p = g_tk2_runtime.party;
        p.champion_count = 3;
        p.facing = 1;
        const uint8_t cells[3] = {2, 1, 2};
        const uint16_t health[3] = {30, 0, 20};
        for (int i = 0; i < 3; ++i) {
            p.champions[i].cell = cells[i];
            p.champions[i].health = health[i];
            p.champions[i].max_health = 128;
            p.champions[i].pending_damage = 9;
            for (int k = 0; k < 30; ++k) p.champions[i].items[k] = 0xFFFF;
        }
        EXPECT_EQ(tk2_runtime_prepare_resurrect_callbacks(&g_tk2_runtime, &ops, &snapshot), 1);
    }
    ~Party() { tk2_v1_runtime_init(nullptr); }
};

}  // namespace

TEST(Tk2RuntimeResurrection, ChampionsByCell) {
    Party p;
    struct Case {
        int cell, champion;
    } cases[] = {{2, 0}, {1, -1}, {0, -1}, {4, -1}, {-1, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(tk2_runtime_resurrect_player_at_position(&p.snapshot, c.cell), c.champion) << c.cell;
    EXPECT_EQ(tk2_runtime_resurrect_get_hero(&p.snapshot, 2), &p.snapshot.champions[2]);
    EXPECT_EQ(tk2_runtime_resurrect_get_hero(&p.snapshot, 3), nullptr);  // past the count
    p.snapshot.champions[1].items[4] = 0x1402;
    tk2_runtime_resurrect_clear_items(&p.snapshot, 1);
    EXPECT_EQ((int)p.snapshot.champions[1].items[4], 0xFFFF);
}

TEST(Tk2RuntimeResurrection, ADeadChampionComesBack) {
    Party p;
    ASSERT_EQ(tk2_runtime_revive_champion(&p.snapshot, 1), 1);
    const Tk2Champion &c = g_tk2_runtime.party.champions[1];
    // 128 - 128 / 64 - 1 = 125 at most, half of it to start with; its own
    // cell was free, so it keeps it, facing the party's way.
    EXPECT_EQ((int)c.max_health, 125);
    EXPECT_EQ((int)c.health, 62);
    EXPECT_EQ((int)c.cell, 1);
    EXPECT_EQ((int)c.direction, 1);
    EXPECT_TRUE((int)c.flags & 0x4000);
    EXPECT_EQ((int)c.pending_damage, 0);
    // An index past the count, or no runtime, changes nothing.
    const Tk2PartyState before = g_tk2_runtime.party;
    EXPECT_EQ(tk2_runtime_revive_champion(&p.snapshot, 3), 0);
    Tk2ResurrectSnapshot none{};
    EXPECT_EQ(tk2_runtime_revive_champion(&none, 0), 0);
    EXPECT_EQ(std::memcmp(&before, &g_tk2_runtime.party, sizeof before), 0);
}
