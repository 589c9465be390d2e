// The host's part in projectile and explosion moves, on the launched fixture
// view: the world's timeline moves every entry; the host only hands it the
// live entries no event names.
#include "gameview/tk1/projectiles_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

namespace {

using gktest::StandardDungeon;

// The fire ticks of the timeline's events of `kind` naming `slot`.
std::vector<uint32_t> events_for(const Tk1World &w, int32_t kind, int32_t slot) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        if (w.timeline.events[i].kind == kind && w.timeline.events[i].w6 == slot)
            out.push_back(w.timeline.events[i].fire_tick);
    return out;
}

// A thrown object flying east from (x, y) of `map`, its move event lost.
int32_t throw_east(Tk1World &w, int32_t map, int32_t x, int32_t y) {
    Tk1ProjectileRequest r{};
    r.map = map;
    r.x = x;
    r.y = y;
    r.cell = 0;
    r.direction = 1;
    r.kinetic_energy = 200;
    r.attack = 10;
    r.step_energy = 1;
    r.launch_tick = w.tick;
    r.associated_thing = 0xFFFF;
    int32_t slot = -1;
    Tk1TimelineEvent dropped{};
    EXPECT_EQ(F0810_PROJECTILE_Create_Compat(&r, &w.projectiles, &slot, &dropped), 1);
    return slot;
}

TEST(HostProjectiles, EntriesNoEventNamesAreHandedToTheTimelineOnce) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    Tk1World &w = v.world;
    w.tick = 40;
    const int32_t here = throw_east(w, 0, 1, 2);
    const int32_t there = throw_east(w, 1, 1, 1);
    const int32_t lost = throw_east(w, 0, 1, 2);
    w.projectiles.slots[lost].x = 99;  // off its map
    const Tk1Projectile before = w.projectiles.slots[lost];

    EXPECT_EQ(m11_advance_projectiles_v1(&v, 0), 2);
    EXPECT_EQ(events_for(w, 3, here), std::vector<uint32_t>{41});
    EXPECT_EQ(events_for(w, 3, there), std::vector<uint32_t>{43});
    EXPECT_TRUE(events_for(w, 3, lost).empty());
    EXPECT_EQ(std::memcmp(&w.projectiles.slots[lost], &before, sizeof before), 0);
    // Owned now: neither call hands them over again.
    EXPECT_EQ(m11_advance_projectiles_v1(&v, 0), 0);
    EXPECT_EQ(m11_advance_projectiles_v1(&v, 1), 0);
    EXPECT_EQ(events_for(w, 3, here).size(), 1u);
}

// The explicit advances hand over only what the tick's own step would: an
// entry the timeline owns is never handed over again, so nothing moves
// twice; the counters see the live entries square by square.
TEST(HostProjectiles, ExplicitAdvancesAndCountsOfTheLists) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    Tk1World &w = v.world;
    EXPECT_EQ(M11_GameView_GetProjectileCount(nullptr), 0);
    EXPECT_EQ(M11_GameView_GetProjectileCount(&v), 0);
    const int32_t a = throw_east(w, 0, 1, 2);
    throw_east(w, 0, 1, 2);
    EXPECT_EQ(M11_GameView_GetProjectileCount(&v), 2);
    EXPECT_EQ(M11_GameView_CountCellProjectiles(&w, 0, 1, 2), 2);
    EXPECT_EQ(M11_GameView_CountCellProjectiles(&w, 0, 2, 2), 0);
    EXPECT_EQ(M11_GameView_CountCellProjectiles(&w, 0, -1, 2), 0);
    EXPECT_EQ(M11_GameView_CountCellProjectiles(nullptr, 0, 1, 2), 0);
    EXPECT_EQ(M11_GameView_CountCellExplosions(&w, 0, 1, 2), 0);
    EXPECT_EQ(M11_GameView_AdvanceProjectilesOnce(&v), 2);
    EXPECT_EQ(M11_GameView_AdvanceProjectilesOnce(&v), 0);
    EXPECT_EQ(events_for(w, 3, a).size(), 1u);
    EXPECT_EQ(M11_GameView_AdvanceExplosionsOnce(&v), 0);
    // Nothing carried: no weapon kind; a free slot neither.
    EXPECT_EQ(m11_projectile_associated_weapon_type(&v, a), -1);
    EXPECT_EQ(m11_projectile_associated_weapon_type(&v, 59), -1);
    EXPECT_EQ(m11_projectile_associated_weapon_type(&v, 60), -1);
}

TEST(HostProjectiles, ThePartysCellMaskHoldsTheLivingChampions) {
    // The world record is large: on the heap.
    const std::unique_ptr<Tk1World> world(new Tk1World());
    Tk1World &w = *world;
    EXPECT_EQ(m11_party_champion_cell_mask(nullptr), 0);
    EXPECT_EQ(m11_party_champion_cell_mask(&w), 0);
    const struct {
        int cell, health;
        bool present;
    } champions[4] = {{0, 10, true}, {3, 5, true}, {1, 0, true}, {6, 7, true}};  // cell 6 is cell 2
    for (int i = 0; i < 4; ++i) {
        w.party.champions[i].present = champions[i].present ? 1 : 0;
        w.party.champions[i].cell = (uint8_t)champions[i].cell;
        w.party.champions[i].health[0] = (uint16_t)champions[i].health;
    }
    EXPECT_EQ(m11_party_champion_cell_mask(&w), 0x1 | 0x8 | 0x4);
}

TEST(HostExplosions, EntriesNoEventNamesAreHandedToTheTimelineOnce) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    Tk1World &w = v.world;
    w.tick = 70;
    const struct {
        int32_t type;
        int32_t fingerprint;
        std::vector<uint32_t> due;
    } cases[] = {
        {100, 0, {75}},
        {0, 0, {71}},
        {7, 0x1234, {}},  // a dungeon explosion thing mirrors it
    };
    int32_t slots[3];
    for (int i = 0; i < 3; ++i) {
        Tk1ExplosionRequest r{};
        r.type = cases[i].type;
        r.map = 0;
        r.x = 2;
        r.y = 2;
        r.power = 40;
        Tk1TimelineEvent dropped{};
        ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&r, &w.explosions, &slots[i], &dropped), 1);
        w.explosions.slots[slots[i]].alt_source_a = cases[i].fingerprint;
    }
    EXPECT_EQ(m11_advance_explosions_v1(&v), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(events_for(w, 4, slots[i]), cases[i].due) << cases[i].type;
    EXPECT_EQ(m11_advance_explosions_v1(&v), 0);
}

// A fireball bursting on the party: the log names each burn; the health
// stays only with both the cheats and god mode switched on for the title.
TEST(HostExplosions, ABurnIsLoggedAndGodModeKeepsTheHealth) {
    const struct {
        int cheats, god_mode, kept;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto &c : cases) {
        gktest::FixtureGameView f({.champion = true});
        ASSERT_EQ(f.started, 1);
        M11GameView &v = f.view();
        Tk1World &w = v.world;
        Tk1Champion &champion = w.party.champions[0];
        champion.health[0] = 30;
        m11_play_settings(&v, 0);  // reads the settings file once
        v.play_settings_cheats[0] = c.cheats;
        v.play_settings_god_mode[0] = c.god_mode;
        Tk1ExplosionRequest r{};
        r.type = 0;
        r.power = 200;
        r.map = w.party.map;
        r.x = w.party.x;
        r.y = w.party.y;
        r.cell = 255;
        r.centred = 1;
        r.start_tick = w.tick;
        int32_t slot = -1;
        Tk1TimelineEvent dropped{};
        ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&r, &w.explosions, &slot, &dropped), 1);
        ASSERT_EQ(m11_advance_explosions_v1(&v), 1);
        EXPECT_EQ(w.spare_party_from_burns, (uint32_t)c.kept);
        int burned = 0;
        for (int tick = 0; tick < 8 && !burned; ++tick) {
            M11_GameView_AdvanceIdleTick(&v);
            for (int i = 0; i < M11_GameView_GetMessageLogCount(&v); ++i) {
                int n = 0;
                if (std::sscanf(M11_GameView_GetMessageLogEntry(&v, i), "FIREBALL BURNS PARTY FOR %d",
                                &n) == 1)
                    burned += n;
            }
        }
        ASSERT_GT(burned, 0) << c.cheats << c.god_mode;
        EXPECT_EQ(champion.health[0], c.kept ? 30 : (burned >= 30 ? 0 : 30 - burned))
            << c.cheats << c.god_mode;
    }
}

// Handed over, a projectile takes one step a tick (its energy drops by one
// each step; a step takes it to the next cell, every second one to the next
// square): the world moves it and the host never does as well.
TEST(HostProjectiles, AHandedProjectileTakesOneStepATick) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    Tk1World &w = v.world;
    const int32_t slot = throw_east(w, 0, 1, 2);
    ASSERT_EQ(m11_advance_projectiles_v1(&v, 0), 1);
    const Tk1Projectile &p = w.projectiles.slots[slot];
    int32_t energy = p.kinetic_energy;
    for (int tick = 0; tick < 4; ++tick) {
        M11_GameView_AdvanceIdleTick(&v);
        ASSERT_TRUE(p.live) << tick;
        EXPECT_GE(energy - p.kinetic_energy, 0) << tick;
        EXPECT_LE(energy - p.kinetic_energy, 1) << tick;
        energy = p.kinetic_energy;
        EXPECT_EQ(events_for(w, 3, slot).size(), 1u) << tick;
    }
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.kinetic_energy, 197);
}

}  // namespace
