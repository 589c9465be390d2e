// Projectile and explosion things in the dungeon: reservations that give the
// record back byte for byte, the fluxcage and per-cell questions over square
// chains, impact attacks and the door verdicts.
#include "tk1/world/tk1_thing_pools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_random.h"

namespace {

using gktest::LoadedDungeon;
using gktest::StandardDungeon;

// Every stored and decoded byte of both pools and the first-thing table.
struct PoolSnapshot {
    // The raw copies hold the stored records, 8 bytes for a projectile and 4 for an explosion,
    // while the two vectors below hold the decoded forms. Both are kept because a pool call has to
    // change them together.
    std::vector<uint8_t> raw14, raw15, first;
    std::vector<Tk1ThingProjectile> projectiles;
    std::vector<Tk1ThingExplosion> explosions;

    explicit PoolSnapshot(const Tk1DungeonThings &t)
        : raw14(t.raw[14], t.raw[14] + t.thing_counts[14] * 8),
          raw15(t.raw[15], t.raw[15] + t.thing_counts[15] * 4),
          first(reinterpret_cast<const uint8_t *>(t.first_things),
                reinterpret_cast<const uint8_t *>(t.first_things + t.first_thing_count)),
          projectiles(t.projectiles, t.projectiles + t.projectile_count),
          explosions(t.explosions, t.explosions + t.explosion_count) {}

    // Takes a second snapshot and compares the two. The raw vectors compare by length and content
    // first, and the decoded structs then compare byte by byte, any padding included, so a record
    // that is merely equivalent does not pass.
    bool same_as(const Tk1DungeonThings &t) const {
        PoolSnapshot now(t);
        return raw14 == now.raw14 && raw15 == now.raw15 && first == now.first &&
               std::memcmp(projectiles.data(), now.projectiles.data(),
                           projectiles.size() * sizeof(Tk1ThingProjectile)) == 0 &&
               std::memcmp(explosions.data(), now.explosions.data(),
                           explosions.size() * sizeof(Tk1ThingExplosion)) == 0;
    }
};

// Follows the square's chain from its first thing. The mask drops the top two bits of each
// reference, so a thing is found whatever they hold, and the limit of 100 steps ends the walk
// should a chain loop back on itself.
bool on_square(const LoadedDungeon &d, uint16_t thing, int map, int x, int y) {
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(&d.h, &d.t, map, x, y);
    for (int n = 0; t < TK1_THING_END_OF_LIST && n < 100; ++n) {
        if ((t & 0x3FFF) == (thing & 0x3FFF)) return true;
        t = F0512_DUNGEON_GetThingNext_Compat(&d.t, t);
    }
    return false;
}

// Each launch gets past the reservation and fails while linking. The failing call must undo the
// reservation by itself, which also lets the next row reserve the same record again.
TEST(ThingPools, AFailedLaunchLeavesTheRecordFreeAndNoThingInAChain) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    const PoolSnapshot before(d.t);
    struct Case {
        const char *name;
        int32_t kinetic_energy, cell, x;
    };
    // Every row breaks one argument and leaves the others valid: x 99 lies outside the map, 256 is
    // the first energy that needs a ninth bit, and cells run from 0 to 3.
    const Case cases[] = {
        {"square off the map", 50, 1, 99},
        {"kinetic energy past a byte", 256, 1, 1},
        {"cell above 3", 50, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1ThingPoolReservation r{};
        ASSERT_EQ(tk1_v1_c14_pool_reserve_pc34(&d.t, &r), 1);
        EXPECT_EQ(r.thing, s.free_projectile);
        EXPECT_FALSE(before.same_as(d.t));  // the record is marked in use
        EXPECT_EQ(tk1_v1_c14_pool_initialize_and_link_pc34(&r, &d.h, 0xFFFF, c.kinetic_energy, 9,
                                                           0, c.cell, 0, c.x, 1),
                  0);
        EXPECT_TRUE(before.same_as(d.t));
        EXPECT_EQ(r.reserved, 0);
        // The failed link has already cleared the reserved flag, so a caller that also rolls back
        // gets 0 and the pool is not restored twice.
        EXPECT_EQ(tk1_v1_c14_pool_rollback_pc34(&r), 0);  // nothing left to give back
    }
}

// The fixture has one explosion record to give. While the first reservation holds it the second
// gets 0, and after the rollback the second receives that very record.
TEST(ThingPools, ASecondReservationFindsTheRecordOnlyAfterRollback) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    const PoolSnapshot before(d.t);
    Tk1V1ThingPoolReservation first{}, second{};
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &first), 1);
    EXPECT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &second), 0);
    ASSERT_EQ(tk1_v1_c15_pool_rollback_pc34(&first), 1);
    EXPECT_TRUE(before.same_as(d.t));
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &second), 1);
    EXPECT_EQ(second.thing, s.free_explosion);

    // Linked, then rolled back: unlinked and restored.
    ASSERT_EQ(tk1_v1_c15_pool_initialize_and_link_pc34(&second, &d.h, 40, 7, 1, 2, 0, 1, 1), 1);
    // Linking was asked for cell 2 and sets it in the reservation's own thing reference, so the
    // value to look for is read after the link.
    EXPECT_EQ(tk1_thing_cell(second.thing), 2);
    EXPECT_TRUE(on_square(d, second.thing, 0, 1, 1));
    // Copied first, so that the search after the rollback does not depend on what the rollback
    // leaves in the reservation.
    const uint16_t linked = second.thing;
    ASSERT_EQ(tk1_v1_c15_pool_rollback_pc34(&second), 1);
    EXPECT_FALSE(on_square(d, linked, 0, 1, 1));
    EXPECT_TRUE(before.same_as(d.t));
}

TEST(ThingPools, PublishedFluxcageIsSeenUntilItsRecordIsAltered) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    // Starting from -1 shows that the call wrote the 0 itself; its return value only says whether
    // the question could be answered.
    int32_t flag = -1;
    ASSERT_EQ(tk1_v1_f0221_fluxcage_on_square_pc34(&d.h, &d.t, 0, 1, 1, &flag), 1);
    EXPECT_EQ(flag, 0);

    Tk1V1ThingPoolReservation r{};
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &r), 1);
    const Tk1V1ExplosionValues fluxcage{50, 0, 1, 0};
    Tk1V1ExplosionReceipt receipt{};
    ASSERT_EQ(tk1_v1_c15_c25_publish_pc34(&r, &d.h, &fluxcage, 0, 1, 1, 0x123456, 3, &receipt), 1);
    // The time 0x123456 takes the low 24 bits of the word, and the top byte is 0 with map 0.
    EXPECT_EQ(receipt.map_and_time, 0x00123456u);
    EXPECT_EQ(tk1_v1_c15_c25_receipt_is_live_pc34(&receipt, &d.h, &d.t), 1);
    ASSERT_EQ(tk1_v1_f0221_fluxcage_on_square_pc34(&d.h, &d.t, 0, 1, 1, &flag), 1);
    EXPECT_EQ(flag, 1);

    // Flips one bit in the last of the record's four raw bytes and leaves the decoded explosion
    // alone, so the two forms no longer agree.
    d.t.raw[TK1_THING_EXPLOSION][tk1_thing_index(receipt.thing) * 4 + 3] ^= 1;
    // The question itself fails here. That differs from success with the flag at 0, which would
    // mean that the square has no fluxcage.
    EXPECT_EQ(tk1_v1_f0221_fluxcage_on_square_pc34(&d.h, &d.t, 0, 1, 1, &flag), 0);
    EXPECT_EQ(tk1_v1_c15_c25_receipt_is_live_pc34(&receipt, &d.h, &d.t), 0);
}

TEST(ThingPools, PublishRefusesValuesOutsideTheirFieldsAndRollsBack) {
    StandardDungeon s = gktest::make_standard_dungeon();
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    const PoolSnapshot before(d.t);
    Tk1V1ThingPoolReservation r{};
    ASSERT_EQ(tk1_v1_c15_pool_reserve_pc34(&d.t, &r), 1);
    const Tk1V1ExplosionValues smoke{40, 0, 0, 0};
    Tk1V1ExplosionReceipt receipt{};
    // 0x1000000 is one more than 0xFFFFFF, the largest time that fits in 24 bits. The refusal also
    // gives the reserved record back, since the test makes no rollback of its own.
    EXPECT_EQ(tk1_v1_c15_c25_publish_pc34(&r, &d.h, &smoke, 0, 1, 1, 0x1000000, 3, &receipt), 0);
    EXPECT_TRUE(before.same_as(d.t));
    EXPECT_EQ(tk1_v1_c15_c25_receipt_is_live_pc34(&receipt, &d.h, &d.t), 0);
}

// Two extra records let the loop make three reservations. Each one links a thing into the dungeon
// and fills the list slot of the same index, and the count is right only while both sides agree.
TEST(ThingPools, ProjectilesAreCountedPerCellAgainstTheirSlots) {
    StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.add_projectile({});
    s.builder.add_projectile({});
    LoadedDungeon d(s.builder);
    ASSERT_EQ(d.ok, 1);
    auto list = std::make_unique<Tk1ProjectileList>();
    const int cells[] = {0, 0, 2};
    for (int cell : cells) {
        Tk1V1ThingPoolReservation r{};
        ASSERT_EQ(tk1_v1_c14_pool_reserve_pc34(&d.t, &r), 1);
        const int index = tk1_thing_index(r.thing);
        ASSERT_LT(index, kTk1ProjectileCapacity);
        ASSERT_EQ(tk1_v1_c14_pool_initialize_and_link_pc34(&r, &d.h, 0xFFFF, 30, 20, index, cell,
                                                           0, 1, 1),
                  1);
        // The pool calls are given the dungeon but not the list, so the test fills in the slot by
        // hand with the values it linked: map 0, square (1, 1) and the cell.
        Tk1Projectile &p = list->slots[index];
        p.slot = index;
        p.map = 0;
        p.x = 1;
        p.y = 1;
        p.cell = cell;
        p.live = 1;
    }
    const int32_t expected[] = {2, 0, 1, 0};
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(cell);
        int32_t count = -1;
        ASSERT_EQ(tk1_v1_f0218_count_authenticated_c14_at_cell_pc34(&d.h, &d.t, list.get(), 0, 1,
                                                                     1, cell, &count),
                  1);
        EXPECT_EQ(count, expected[cell]);
        // This count is given the list alone and cannot notice a disagreement with the dungeon. On
        // matching data both counts give 2, 0, 1 and 0 for the four cells.
        EXPECT_EQ(F0218_PROJECTILE_GetImpactCount_Compat(list.get(), 0, 1, 1, cell),
                  expected[cell]);
    }
    // A slot that disagrees with its thing makes the count fail.
    const int moved = tk1_thing_index(s.free_projectile);
    // The thing still lies on square (1, 1) while its slot now says x 2. The call returns 0
    // instead of quietly leaving the slot out.
    list->slots[moved].x = 2;
    int32_t count = -1;
    EXPECT_EQ(tk1_v1_f0218_count_authenticated_c14_at_cell_pc34(&d.h, &d.t, list.get(), 0, 1, 1,
                                                                 0, &count),
              0);
}

TEST(ThingPools, ImpactAttackOfASlot) {
    struct Case {
        int32_t attack, kinetic_energy, expected;
    };
    // A positive attack is used as it is, and an attack of 0 falls back to the kinetic energy,
    // here 40. A negative value in either field gives -1, even beside a usable attack of 5.
    const Case cases[] = {{12, 40, 12}, {0, 40, 40}, {-1, 40, -1}, {5, -3, -1}};
    for (const Case &c : cases) {
        Tk1Projectile p{};
        p.attack = c.attack;
        p.kinetic_energy = c.kinetic_energy;
        EXPECT_EQ(F0216_PROJECTILE_GetImpactAttack(&p), c.expected);
    }
    EXPECT_EQ(F0216_PROJECTILE_GetImpactAttack(nullptr), -1);
}

TEST(ThingPools, ImpactAttackOfAnObjectMissileFromItsRecord) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    const uint16_t scroll = b.add_scroll({});
    b.place(scroll, m, 1, 1);
    LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // Scroll (weight 1), kinetic energy 60, attack 255: base random(4).
    uint8_t record[8] = {0xFE, 0xFF, (uint8_t)scroll, (uint8_t)(scroll >> 8), 60, 255, 0, 0};
    // The seed is arbitrary for this test, because the checks on the attack are bounds that hold
    // for every random draw.
    uint32_t rng = 9;
    Tk1V1ImpactAttack out{};
    ASSERT_EQ(tk1_v1_projectile_get_impact_attack_f0216_from_source_pc34(&d.t, record, &rng, &out),
              1);
    EXPECT_EQ(out.attack_type, 3);
    // h = ((0..3 + 1 + 60) >> 4) + 1 = 4 or 5; s = h + random(h/2+1) + random(4);
    // attack = max(s >> 1, s + 31 - 32)
    EXPECT_GE(out.attack, 3);
    // The largest s is 5 + 2 + 3 = 10, which gives max(5, 9) = 9. The smallest is 4, which gives
    // max(2, 3) = 3.
    EXPECT_LE(out.attack, 10);
    record[2] = 0xFE;  // an end marker as object fails
    record[3] = 0xFF;
    EXPECT_EQ(tk1_v1_projectile_get_impact_attack_f0216_from_source_pc34(&d.t, record, &rng, &out),
              0);
}

TEST(DoorProjectileRule, VerdictsAroundTheDefence) {
    // The two results are separate answers and not opposites: a projectile may leave the door
    // whole without being rejected, as the row for type 1 shows.
    struct Case {
        int32_t door, attack, first, second;
        int32_t destroyed, rejected;
    };
    const Case cases[] = {
        {2, 229, 0, 1, 0, 1},  // iron survives 229
        {2, 230, 0, 1, 1, 0},  // and falls to 230
        {2, 500, 0, 0, 0, 1},  // without the second flag nothing breaks
        {1, 42, 1, 1, 0, 0},   // the first flag rejects only at type 3
        {3, 0, 1, 0, 0, 1},
        {0, -7, 0, 1, 0, 1},   // a negative attack counts as 0
    };
    for (const Case &c : cases) {
        // Joins type and attack into one number for the failure message, so 2229 is type 2 hit
        // with 229.
        SCOPED_TRACE(c.door * 1000 + c.attack);
        Tk1V1DoorProjectileVerdict v{};
        ASSERT_EQ(tk1_v1_ra_door_projectile_reject_simulate_pc34(c.door, c.attack, c.first,
                                                                  c.second, &v),
                  1);
        EXPECT_EQ(v.destroyed, c.destroyed);
        EXPECT_EQ(v.rejected, c.rejected);
    }
    Tk1V1DoorProjectileVerdict v{};
    // Door types run from 0 to 3. For type 4 the verdict call returns 0 and the lookup below gives
    // a null pointer, so a caller must test the pointer before reading a name.
    EXPECT_EQ(tk1_v1_ra_door_projectile_reject_simulate_pc34(4, 0, 0, 0, &v), 0);
    EXPECT_EQ(tk1_v1_ra_door_projectile_reject_door_info_pc34(4), nullptr);
    ASSERT_NE(tk1_v1_ra_door_projectile_reject_door_info_pc34(0), nullptr);
    EXPECT_STREQ(tk1_v1_ra_door_projectile_reject_door_info_pc34(0)->name, "portcullis");
    // A null pointer is accepted as long as the length is 0 and then gives the start value. With a
    // length of 4 there is nothing to read, and the result is 0.
    EXPECT_EQ(tk1_v1_c15_layout_fingerprint_pc34(nullptr, 0), 0x811C9DC5u);
    EXPECT_EQ(tk1_v1_c15_layout_fingerprint_pc34(nullptr, 4), 0u);
    const uint8_t a = 'a';
    EXPECT_EQ(tk1_v1_c15_layout_fingerprint_pc34(&a, 1), 0xE40C292Cu);
}

}  // namespace
