// Creature types from the synthetic RLOWFIX.BIN, placing creatures and
// actors, and the creature rules with the inactive random source.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "zorva/rules/zorva_creatures.h"
#include "support/zorva_disc_files.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Fills a creature manager from a synthetic disc file or by hand, places creatures and actors in
// it, runs ticks against a small floor map and reads the resulting fields back. A manager starts
// with 30 named but unbound types; loading the creature table fills and binds them, while the rule
// tests write the type fields themselves. Spawned creatures share one array and are addressed by
// the index that spawning returns, so the order of spawns fixes the indexes. Random draws come
// from the inactive source, which makes every step repeatable.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

std::unique_ptr<ZorvaCreatureManager> manager() {
    auto m = std::make_unique<ZorvaCreatureManager>();
    zorva_v1_creatures_init_production(m.get());
    return m;
}

// An open 64 x 64 floor with a wall at (5, 5).
struct Floor {
    uint8_t squares[64 * 64];
    Floor() {
        for (uint8_t &s : squares) s = 1;
        // The map is 64 squares to a row, with 1 for floor and 0 for wall. Equal coordinates give
        // index 325 whichever axis is taken as the row.
        squares[64 * 5 + 5] = 0;
    }
};

TEST(ZorvaCreatures, TypesFromCret) {
    auto m = manager();
    EXPECT_EQ(m->type_count, 30);
    EXPECT_STREQ(m->types[12].name, "RAT.MNS");
    EXPECT_STREQ(zorva_v1_creature_mns_name(29), "OBAKE.MNS");
    EXPECT_EQ(zorva_v1_creature_mns_name(30), nullptr);
    EXPECT_EQ(m->types[0].spare, -1);
    EXPECT_EQ(m->types[0].ai_word, -1);

    const std::string &b = gktest::zorva_disc_file("RLOWFIX.BIN");
    ASSERT_EQ(zorva_v1_creatures_load_cret_bytes(m.get(), u8(b), b.size()), 30);
    // The length 8 must be given, because a string built from the literal alone would end at the
    // first zero byte and match a bare CRET.
    const size_t tag = b.find(std::string("CRET\0\0\0\0", 8));
    ASSERT_NE(tag, std::string::npos);
    for (int k = 0; k < 30; ++k) {
        // Each 96-byte record is compared with the raw file bytes, after the 8-byte tag and zeros,
        // so the expected values do not come from the loader under test.
        const uint8_t *r = u8(b) + tag + 8 + 96 * k;
        const ZorvaCreatureType &t = m->types[k];
        EXPECT_EQ(t.hit_points, 20 + k);
        EXPECT_EQ(t.damage, r[11]);
        EXPECT_EQ(t.action_value, r[49]);
        EXPECT_EQ(t.awareness, r[14]);
        EXPECT_EQ(t.ranged_kind, r[4]);
        EXPECT_EQ(t.raw[95], r[95]);
        EXPECT_EQ(t.bound, 1);
    }

    // The same table with its tag below offset 257 is not found.
    std::string early(8 + 30 * 96 + 300, '\0');
    // The buffer has 3188 bytes and the table 2888. Placed at 100 the table fits whole, so its
    // position is the sole reason for the 0 below.
    early.replace(100, 8 + 30 * 96, b.substr(tag, 8 + 30 * 96));
    auto other = manager();
    EXPECT_EQ(zorva_v1_creatures_load_cret_bytes(other.get(), u8(early), early.size()), 0);
    EXPECT_EQ(other->types[0].bound, 0);
    // The second copy starts at 300 and ends exactly at byte 3188. It overwrites the tail of the
    // first but leaves the tag at 100, which the search must pass over to load all thirty.
    early.replace(300, 8 + 30 * 96, b.substr(tag, 8 + 30 * 96));
    EXPECT_EQ(zorva_v1_creatures_load_cret_bytes(other.get(), u8(early), early.size()), 30);
    // One byte short of the thirty records.
    EXPECT_EQ(zorva_v1_creatures_load_cret_bytes(other.get(), u8(early), 300 + 8 + 30 * 96 - 1), 0);
    EXPECT_EQ(zorva_v1_creatures_load_cret(other.get(), "/nonexistent/RLOWFIX.BIN"), 0);
}

TEST(ZorvaCreatures, PlacingAndActors) {
    auto m = manager();
    // Positions and facing are brought into range, not refused: x 100 becomes 63, y -3 becomes 0
    // and facing 5 becomes 1. A type outside 0 to 29 is refused, as the spawn of type 30 below
    // shows. Actors take their places from the same 128.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(zorva_v1_creature_spawn(m.get(), i % 30, i, -3, 5), i);
    EXPECT_EQ(zorva_v1_creature_spawn(m.get(), 0, 1, 1, 0), -1);  // the 129th
    EXPECT_EQ(m->creatures[100].x, 63);
    EXPECT_EQ(m->creatures[100].y, 0);
    EXPECT_EQ(m->creatures[100].facing, 1);
    EXPECT_EQ(m->creatures[100].state, ZORVA_CREATURE_WANDERING);
    EXPECT_EQ(zorva_v1_creature_spawn_actor(m.get(), 1, 1, 0, 1, 0, 2, 9), -1);
    zorva_v1_creatures_reset_active(m.get());
    EXPECT_EQ(m->creature_count, 0);
    EXPECT_EQ(zorva_v1_creature_spawn(m.get(), 30, 1, 1, 0), -1);

    // No bindings: no type, no hit points, idle.
    int a = zorva_v1_creature_spawn_actor(m.get(), 3, 3, 0, 1, 0, 2, 0);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(m->creatures[a].type, -1);
    EXPECT_EQ(m->creatures[a].hit_points, 0);
    EXPECT_EQ(m->creatures[a].state, 0);
    EXPECT_EQ(m->actor_count, 1);
    // Key 0 takes the first binding of the model index, once its type is bound.
    m->types[7].hit_points = 33;
    ASSERT_EQ(zorva_v1_creature_bind_actor_model(m.get(), 0x1234, 2, 7), 0);
    ASSERT_EQ(zorva_v1_creature_bind_actor_model(m.get(), 0x5678, 2, 8), 1);
    EXPECT_EQ(zorva_v1_creature_bind_actor_model(m.get(), 0x1234, 2, 30), -1);
    // Both bindings name model index 2, so the key decides: 0x5678 finds type 8, and key 0 falls
    // back to the binding made first, type 7.
    EXPECT_EQ(zorva_v1_creature_actor_type_for(m.get(), 0, 2), 7);
    EXPECT_EQ(zorva_v1_creature_actor_type_for(m.get(), 0x5678, 2), 8);
    a = zorva_v1_creature_spawn_actor(m.get(), 3, 3, 0, 1, 0, 2, 0);
    EXPECT_EQ(m->creatures[a].type, -1);  // type 7 not bound yet
    // Two actors were waiting with type -1: the one placed before a binding existed and the one
    // placed just now. Each takes its hit points from the type at this moment, hence the 33.
    EXPECT_EQ(zorva_v1_creature_rebind_unbound(m.get()), 2);
    EXPECT_EQ(m->creatures[a].type, 7);
    EXPECT_EQ(m->creatures[a].hit_points, 33);
    EXPECT_EQ(m->creatures[a].state, ZORVA_CREATURE_WANDERING);
    a = zorva_v1_creature_spawn_actor(m.get(), 3, 3, 0, 1, 1, 2, 0x1234);
    EXPECT_EQ(m->creatures[a].type, 7);
    EXPECT_EQ(m->creatures[a].state, 0);  // static
    EXPECT_EQ(m->creatures[a].is_static, 1);
}

TEST(ZorvaCreatures, Rules) {
    Floor floor;
    auto m = manager();
    // Type 0 moves (action value 1); type 1 never does with the inactive
    // random source (action value 2); type 2 shoots.
    m->types[0] = {};
    m->types[0].action_value = 1;
    m->types[0].awareness = 30;
    m->types[0].damage = 0;
    m->types[0].hit_points = 200;
    // Types 1 and 2 are copies, so type 0 must be complete before this line. A field set on it
    // later would not reach them.
    m->types[1] = m->types[0];
    m->types[1].action_value = 2;
    m->types[2] = m->types[0];
    m->types[2].ranged_kind = 6;
    const int mover = zorva_v1_creature_spawn_on_level(m.get(), 0, 10, 13, 0, 1);
    const int still = zorva_v1_creature_spawn_on_level(m.get(), 1, 11, 12, 0, 1);
    const int shooter = zorva_v1_creature_spawn_on_level(m.get(), 2, 11, 10, 0, 1);
    const int adjacent = zorva_v1_creature_spawn_on_level(m.get(), 0, 10, 11, 0, 1);
    const int away = zorva_v1_creature_spawn_on_level(m.get(), 0, 40, 40, 0, 1);
    const int other_level = zorva_v1_creature_spawn_on_level(m.get(), 0, 10, 12, 0, 2);
    // The party stands at (10, 10) on level 1. The mover and the still one are 3 squares away,
    // just within their radius, and hunt; the adjacent one attacks and keeps its place; the
    // shooter, also 1 away, backs off. The creature on level 2 is not ticked.
    zorva_v1_creatures_tick(m.get(), 10, 10, floor.squares, 1);
    const ZorvaCreature *c = m->creatures;
    EXPECT_EQ(c[mover].state, ZORVA_CREATURE_HUNTING);
    EXPECT_EQ(c[mover].y, 12);  // one step north towards the party
    EXPECT_EQ(c[mover].facing, 0);
    EXPECT_EQ(c[still].state, ZORVA_CREATURE_HUNTING);
    EXPECT_EQ(c[still].y, 12);
    EXPECT_EQ(c[still].x, 11);
    EXPECT_EQ(c[adjacent].state, ZORVA_CREATURE_ATTACKING);
    EXPECT_EQ(c[adjacent].y, 11);
    EXPECT_EQ(c[shooter].state, ZORVA_CREATURE_FLEEING);
    EXPECT_EQ(c[shooter].x, 12);  // away along x
    EXPECT_EQ(c[shooter].facing, 1);
    // Beyond its radius (3): wandering towards its position minus 3.
    EXPECT_EQ(c[away].state, ZORVA_CREATURE_WANDERING);
    EXPECT_EQ(c[away].y, 39);
    EXPECT_EQ(c[away].wander_x, 37);
    EXPECT_EQ(c[other_level].ticks, 0);
    EXPECT_EQ(zorva_v1_creature_distance(1, 2, 4, 0), 5);

    // A wall stops a step.
    const int walled = zorva_v1_creature_spawn_on_level(m.get(), 0, 5, 6, 0, 1);
    // The creature at (5, 6) is 3 from the party at (5, 3) and would step north onto the wall at
    // (5, 5), so it stays.
    zorva_v1_creatures_tick(m.get(), 5, 3, floor.squares, 1);
    EXPECT_EQ(m->creatures[walled].y, 6);

    zorva_v1_creatures_alert_all(m.get(), 1);
    EXPECT_EQ(m->alarm_timer, 60);
    EXPECT_EQ(m->creatures[away].state, ZORVA_CREATURE_HUNTING);
    zorva_v1_creatures_tick(m.get(), 10, 10, floor.squares, 1);
    EXPECT_EQ(m->creatures[away].state, ZORVA_CREATURE_HUNTING);  // far, but alarmed
    EXPECT_EQ(m->alarm_timer, 59);

    int damage = -1;
    // Type 0 has damage 0, which is raised to 1. Against a defence of 2 the halves are compared, 0
    // against 1, and the attack fails with damage 0.
    EXPECT_EQ(zorva_v1_creature_attack(m.get(), mover, 0, &damage), 1);
    EXPECT_EQ(damage, 1);                                                // at least 1
    EXPECT_EQ(zorva_v1_creature_attack(m.get(), mover, 2, &damage), 0);  // 1 / 2 < 2 / 2
    EXPECT_EQ(damage, 0);
    EXPECT_EQ(zorva_v1_creature_attack(m.get(), 99, 0, &damage), 0);

    const int here = zorva_v1_creature_spawn_on_level(m.get(), 0, 20, 20, 0, 1);
    zorva_v1_creature_spawn_on_level(m.get(), 0, 20, 20, 0, 3);  // any level
    EXPECT_EQ(zorva_v1_creature_manager_damage_at(m.get(), 20, 20, 0), 0);
    // The answer counts deaths, not hits. Both creatures on the square fall from 200 to 50 here
    // without dying, and the next 50 kills both, whatever their level.
    EXPECT_EQ(zorva_v1_creature_manager_damage_at(m.get(), 20, 20, 150), 0);
    EXPECT_EQ(zorva_v1_creature_manager_damage_at(m.get(), 20, 20, 50), 2);
    EXPECT_EQ(m->creatures[here].active, 0);
    EXPECT_EQ(m->creatures[here].hit_points, 0);
}

// The model file check and the file form of the creature table, over files
// written to the test's temporary folder.
TEST(ZorvaCreatures, ModelFileAndTableFiles) {
    const std::string dir = ::testing::TempDir();
    auto write = [&](const std::string &name, const std::string &bytes) {
        const std::string path = dir + "/" + name;
        FILE *f = std::fopen(path.c_str(), "wb");
        // The lambda returns the path, so a fatal ASSERT is not possible here; the check on f
        // keeps a failed open from being written to.
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    };
    const std::string &rat = gktest::zorva_disc_file("RAT.MNS");
    ASSERT_EQ(rat.compare(0, 4, "TKDF"), 0);
    const std::string rat_path = write("zorva_creatures_rat.mns", rat);
    const std::string bad_path = write("zorva_creatures_bad.mns", "XKDF" + rat.substr(4));
    // The first 31 bytes keep the right tag, so this file is refused for its length alone.
    const std::string short_path = write("zorva_creatures_short.mns", rat.substr(0, 31));
    auto m = manager();
    EXPECT_EQ(zorva_v1_creature_bind_mns_metadata(m.get(), 12, rat_path.c_str()), 1);
    EXPECT_EQ(m->types[12].model_file_bound, 1);
    EXPECT_EQ(m->types[12].model_file_size, (int32_t)rat.size());
    EXPECT_EQ(m->types[12].model_file_key, zorva_v1_fnv1a64(u8(rat), rat.size()));
    // The type is bound when the loop starts, so the first failure shows that a refused file also
    // clears the earlier binding and its key.
    for (const std::string &path : {bad_path, short_path, dir + "/zorva_creatures_none.mns"}) {
        EXPECT_EQ(zorva_v1_creature_bind_mns_metadata(m.get(), 12, path.c_str()), 0) << path;
        EXPECT_EQ(m->types[12].model_file_bound, 0);
        EXPECT_EQ(m->types[12].model_file_key, 0u);
    }
    EXPECT_EQ(zorva_v1_creature_bind_mns_metadata(m.get(), 30, rat_path.c_str()), 0);

    const std::string cret_path =
        write("zorva_creatures_rlowfix.bin", gktest::zorva_disc_file("RLOWFIX.BIN"));
    EXPECT_EQ(zorva_v1_creatures_load_cret(m.get(), cret_path.c_str()), 30);
    EXPECT_EQ(m->types[29].hit_points, 49);
    for (const std::string &path : {rat_path, bad_path, short_path, cret_path})
        std::remove(path.c_str());
}

}  // namespace
