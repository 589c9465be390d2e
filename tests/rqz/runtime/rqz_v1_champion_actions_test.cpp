// Title B's champion actions on the runtime booted from the synthetic
// Atari ST edition: launchers and their ammunition, and the ready hand's
// refill from the quiver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Weapon subtypes of the shared weapon table and their classes.
constexpr int kBow = 25;    // class 20
constexpr int kSling = 29;  // class 39
constexpr int kArrow = 27;  // class 10
constexpr int kStone = 30;  // class 11
constexpr int kDagger = 8;  // class 2, no launcher

// The fixture boots a runtime and gives it one living champion with empty slots. Cases take weapon
// records that already exist in the booted dungeon and rewrite their subtype, so nothing has to be
// allocated.
class RqzChampionActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, dir_.path().c_str());
        ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir_.path().c_str(), nullptr));
        rt->party_active = 1;
        // The party and the runtime each hold a champion count, and the two are set together so
        // that they agree.
        rt->party.champion_count = rt->champion_count = 1;
        RqzV1Champion &c = rt->party.champions[0];
        c.health = 40;
        // 0xFFFF marks an empty slot.
        for (uint16_t &s : c.slots) s = 0xFFFF;
        // The dungeon's weapon records, turned into whatever a case needs.
        for (int i = 0; i < rt->own_dungeon->thing_count[5]; ++i)
            weapons.push_back((uint16_t)((5 << 10) | i));
        // A thing word carries its type above bit 10 and its index below, so weapon 2 is 5 << 10 |
        // 2 = 0x1402. The cases use entries 0 to 4.
        ASSERT_GE(weapons.size(), 5u);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    // This changes the dungeon's record in place and hands back the same thing word. A second call
    // with the same n therefore also changes what an earlier slot holds, so things that must
    // differ at the same time need different n.
    uint16_t weapon(int n, int subtype) {
        uint8_t *r =
            rqz_v1_dungeon_get_thing_record(rt->own_dungeon, weapons[n], nullptr, nullptr, nullptr);
        r[2] = (uint8_t)subtype;
        return weapons[n];
    }
    RqzV1Champion &champion() { return rt->party.champions[0]; }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    std::vector<uint16_t> weapons;
};

// Launcher classes 16 to 31 go with ammunition class 10 and classes 32 to 47 with class 11. The
// rows test the edges of both ranges, 15 and 48 just outside them, and crossed pairs.
TEST(RqzLauncherAmmunition, ClassesThatFit) {
    struct Case {
        int launcher, ammunition, fits;
    } table[] = {{16, 10, 1}, {31, 10, 1}, {20, 11, 0}, {32, 11, 1}, {47, 11, 1},
                 {39, 10, 0}, {15, 10, 0}, {48, 11, 0}, {2, 10, 0},  {20, 12, 0}};
    for (const Case &c : table)
        EXPECT_EQ(c.fits, rqz_v1_launcher_takes_ammunition(c.launcher, c.ammunition))
            << c.launcher << " with " << c.ammunition;
}

TEST_F(RqzChampionActionsTest, WeaponInfoOfThings) {
    Tk1WeaponInfo info;
    ASSERT_EQ(1, rqz_v1_runtime_weapon_info_for_thing(rt, weapon(0, kBow), &info));
    EXPECT_EQ(20, info.weapon_class);
    ASSERT_EQ(1, rqz_v1_runtime_weapon_info_for_thing(rt, weapon(0, kStone), &info));
    EXPECT_EQ(11, info.weapon_class);
    EXPECT_EQ(0, rqz_v1_runtime_weapon_info_for_thing(rt, weapon(0, 46), &info))
        << "past the table";
    // A failed lookup resets the class, so the 11 from the stone before it cannot be taken for an
    // answer.
    EXPECT_EQ(-1, info.weapon_class);
    EXPECT_EQ(0, rqz_v1_runtime_weapon_info_for_thing(rt, 0xFFFF, &info));
    // The type field is 6 rather than 5, so the record must not be read as a weapon.
    EXPECT_EQ(0, rqz_v1_runtime_weapon_info_for_thing(rt, (uint16_t)(6 << 10), &info)) << "armour";
}

TEST_F(RqzChampionActionsTest, RefillTriesTwelveSevenEightNine) {
    RqzV1Champion &c = champion();
    c.slots[1] = weapon(0, kBow);
    c.slots[12] = weapon(1, kStone);  // does not fit a bow
    // Slot 12 comes first but its stone is passed over, and slot 7 wins over 9 by its place in the
    // order. The arrow moves: the ready hand, slot 0, gains it and slot 7 is emptied.
    c.slots[7] = weapon(2, kArrow);
    c.slots[9] = weapon(3, kArrow);
    int slot = 0;
    uint16_t thing = 0;
    ASSERT_EQ(1, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, 0, &slot, &thing));
    EXPECT_EQ(7, slot);
    EXPECT_EQ(weapons[2], thing);
    EXPECT_EQ(weapons[2], c.slots[0]);
    EXPECT_EQ(0xFFFF, c.slots[7]);

    EXPECT_EQ(0, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, 0, &slot, &thing))
        << "the ready hand is full";
    // The slot output is reset on refusal, so the 7 from the call before does not linger.
    EXPECT_EQ(-1, slot);
    // Emptying the hand stands in for a shot. Slot 7 was used up by the first refill, so the
    // search goes on to 9.
    c.slots[0] = 0xFFFF;
    ASSERT_EQ(1, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, 0, &slot, &thing));
    EXPECT_EQ(9, slot);
    c.slots[0] = 0xFFFF;
    EXPECT_EQ(0, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, 0, &slot, &thing));
    EXPECT_EQ(weapons[1], c.slots[12]) << "the stone stays";

    // A sling takes the stone from slot 12 first.
    c.slots[1] = weapon(0, kSling);
    // Stones now lie in both 12 and 8, so the result shows the order and not just the fit.
    c.slots[8] = weapon(4, kStone);
    ASSERT_EQ(1, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, 0, &slot, &thing));
    EXPECT_EQ(12, slot);
}

TEST_F(RqzChampionActionsTest, RefillRefusals) {
    RqzV1Champion &c = champion();
    // This arrow would suit a bow, so the rows for the dead and the missing champion fail for that
    // reason alone.
    c.slots[7] = weapon(1, kArrow);
    struct Case {
        const char *what;
        int action_hand;  // subtype, -1 empty
        int health;
        int champion;
    } cases[] = {
        {"no launcher in the action hand", -1, 40, 0},
        {"a dagger is no launcher", kDagger, 40, 0},
        {"a sling with only arrows", kSling, 40, 0},
        {"a dead champion", kBow, 0, 0},
        {"no such champion", kBow, 40, 1},
    };
    for (const Case &k : cases) {
        c.slots[1] = k.action_hand < 0 ? 0xFFFF : weapon(0, k.action_hand);
        c.health = (int16_t)k.health;
        // Null outputs are accepted, and a refused refill leaves both the hand and the quiver as
        // they were.
        EXPECT_EQ(0, rqz_v1_runtime_refill_ready_hand_after_shoot(rt, k.champion, nullptr, nullptr))
            << k.what;
        EXPECT_EQ(0xFFFF, c.slots[0]) << k.what;
        EXPECT_EQ(weapons[1], c.slots[7]) << k.what;
    }
    EXPECT_EQ(0, rqz_v1_runtime_refill_ready_hand_after_shoot(nullptr, 0, nullptr, nullptr));
}

}  // namespace

namespace {

TEST(RqzActionStrength, WeightBonusByMaximumLoad) {
    // Strength 40: maximum load 420, q = 26, the band up to 33. A load of
    // 100 gives q = 6 and, with the arithmetic shift, a band ending at 3.
    struct Case {
        int load, weight, bonus;
    } table[] = {{420, 30, 2},   {420, 26, 14}, {420, 33, 3},  {420, 34, -2},
                 {420, 40, -14}, {420, 12, 0},  {420, 0, -12}, {100, 7, -8}};
    // The rows cover three ranges. Up to q the bonus is the weight less 12, so 26 gives 14. Up to
    // the band's end it is half the excess over q, so 30 gives (30 - 26) / 2 = 2. Beyond that it
    // is minus twice the excess over the band's end, so 40 gives -2 * (40 - 33) = -14, and for the
    // load of 100 a weight of 7 gives -2 * (7 - 3) = -8.
    for (const Case &c : table)
        EXPECT_EQ(c.bonus, rqz_v1_strength_weight_bonus(c.load, c.weight))
            << c.load << " carrying " << c.weight;
}

TEST_F(RqzChampionActionsTest, StrengthHalvesForWoundsAndTiredness) {
    RqzV1Champion &c = champion();
    c.statistics[0][1] = 60;
    c.max_stamina = 100;
    c.stamina = 100;
    const uint16_t dagger = weapon(0, kDagger);
    auto strength = [&] {
        // The generator starts from the same seed on each call, so two results differ by the
        // champion's state and not by the draw.
        uint32_t rng = 1234;
        return rqz_v1_runtime_f0312_action_hand_strength(rt, 0, dagger, &rng);
    };
    const int fresh = strength();
    // Small values would make a half hard to tell from the whole within the tolerance of 1 used
    // below, which allows for rounding.
    ASSERT_GT(fresh, 4);
    ASSERT_LE(fresh, 100);
    c.wounds = 8;
    EXPECT_NEAR(fresh / 2, strength(), 1) << "a wounded hand";
    c.wounds = 0x10;
    EXPECT_EQ(fresh, strength()) << "other wounds do not count";
    // Healed before the stamina is drained, so that the two halvings are measured one at a time.
    c.wounds = 0;
    c.stamina = 0;
    EXPECT_NEAR(fresh / 2, strength(), 1) << "no stamina left";
    c.statistics[0][1] = 250;
    c.stamina = 100;
    EXPECT_EQ(100, strength()) << "at most 100";
    uint32_t rng = 0;
    // Champion 1 is past the count of one, and the next call has no generator to draw from; both
    // give -1, which cannot be mistaken for a strength.
    EXPECT_EQ(-1, rqz_v1_runtime_f0312_action_hand_strength(rt, 1, dagger, &rng));
    EXPECT_EQ(-1, rqz_v1_runtime_f0312_action_hand_strength(rt, 0, dagger, nullptr));
}

}  // namespace

namespace {

// The heap holds indexes into the event array, and its first count entries are the pending ones.
// The result follows heap order, which is not sorted by time, so callers should rely on counts or
// on a single match.
std::vector<Tk1V1Event> timeline_of(const RqzV1Runtime *rt, int type) {
    std::vector<Tk1V1Event> out;
    for (uint32_t i = 0; i < rt->timeline.count; ++i) {
        const Tk1V1Event &e = rt->timeline.events[rt->timeline.heap[i]];
        if (e.type == type) out.push_back(e);
    }
    return out;
}

TEST_F(RqzChampionActionsTest, ThrowLaunchesTheActionHand) {
    rt->game_tick = 300;
    rt->party_direction = 1;
    RqzV1Champion &c = champion();
    c.cell = 2;  // facing + 1: the right side
    // A potion of type 19 explodes as type 128, with its power.
    const uint16_t potion = (uint16_t)(8 << 10);
    uint8_t *r =
        rqz_v1_dungeon_get_thing_record(rt->own_dungeon, potion, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, r);
    // Byte 2 of the potion's record is its power and byte 3 its type; they reappear below as the
    // explosion power of 90 and the subtype 128.
    r[2] = 90;
    r[3] = 19;
    c.slots[1] = potion;
    uint16_t thrown = 0;
    ASSERT_EQ(1, rqz_v1_runtime_throw_action_hand(rt, 0, &thrown));
    EXPECT_EQ(potion, thrown);
    EXPECT_EQ(0xFFFF, c.slots[1]);
    ASSERT_EQ(1, rt->projectiles.count);
    // The first move event names the projectile's slot.
    const std::vector<Tk1V1Event> moves = timeline_of(rt, 48);
    ASSERT_EQ(1u, moves.size());
    // The event's priority field is used as an index in the next line, so it is checked against
    // the capacity first.
    ASSERT_LT(moves[0].priority, kTk1ProjectileCapacity);
    const Tk1Projectile *p = &rt->projectiles.slots[moves[0].priority];
    EXPECT_EQ(potion, p->associated_thing);
    EXPECT_EQ(128, p->subtype);
    EXPECT_EQ(90, p->explosion_power);
    EXPECT_EQ(2, p->cell) << "(facing + side 1) & 3";
    EXPECT_EQ(1, p->direction);
    // The attack depends on the throw, so the test holds it to the range 40 to 200 rather than to
    // one number.
    EXPECT_GE(p->attack, 40);
    EXPECT_LE(p->attack, 200);
    EXPECT_EQ(rt->party_x, moves[0].x);
    EXPECT_EQ(2, moves[0].cell);
    EXPECT_EQ(1, moves[0].effect);

    // A dagger thrown from the left side; nothing left to throw after.
    c.slots[1] = weapon(0, kDagger);
    ASSERT_EQ(1, rqz_v1_runtime_throw_action_hand_from_side_pc34(rt, 0, 0, &thrown));
    EXPECT_EQ(2, rt->projectiles.count);
    EXPECT_EQ(0, rqz_v1_runtime_throw_action_hand(rt, 0, &thrown)) << "an empty hand";
    c.slots[1] = weapon(0, kDagger);
    // Sides 0 and 1 are left and right. Side 2 is refused, and the dagger must still be in the
    // hand afterwards.
    EXPECT_EQ(0, rqz_v1_runtime_throw_action_hand_from_side_pc34(rt, 0, 2, &thrown));
    EXPECT_EQ(weapons[0], c.slots[1]);
}

TEST_F(RqzChampionActionsTest, BowShootsAndSlingRefusesArrows) {
    rt->party_direction = 0;
    RqzV1Champion &c = champion();
    c.slots[1] = weapon(0, kBow);
    c.slots[0] = weapon(1, kArrow);
    int slot = -1;
    // The projectile is the arrow from the ready hand, while the bow stays in the action hand and
    // adds its kinetic energy to the arrow's. The step energy comes from the bow's class, 20 - 16
    // = 4.
    ASSERT_EQ(1, rqz_v1_runtime_shoot_ready_hand(rt, 0, &slot));
    ASSERT_GE(slot, 0);
    const Tk1Projectile &p = rt->projectiles.slots[slot];
    EXPECT_EQ(weapons[1], p.associated_thing);
    EXPECT_EQ(0xFFFF, c.slots[0]);
    EXPECT_EQ(32, c.action_index);
    EXPECT_EQ(4, p.step_energy) << "class 20 - 16";
    Tk1WeaponInfo bow, arrow;
    tk1_weapon_info_pc34(kBow, &bow);
    tk1_weapon_info_pc34(kArrow, &arrow);
    EXPECT_EQ(bow.kinetic_energy + arrow.kinetic_energy, p.kinetic_energy);
    EXPECT_EQ(1u, timeline_of(rt, 48).size());

    // A sling's class 39 does not take class 10 ammunition. The refusal resets the slot output,
    // keeps the arrow in hand and launches nothing, so the count is still the bow's one
    // projectile.
    c.slots[1] = weapon(0, kSling);
    c.slots[0] = weapon(2, kArrow);
    EXPECT_EQ(0, rqz_v1_runtime_shoot_ready_hand(rt, 0, &slot));
    EXPECT_EQ(-1, slot);
    EXPECT_EQ(weapons[2], c.slots[0]);
    EXPECT_EQ(1, rt->projectiles.count);
}

}  // namespace

namespace {

// Applying and breaking are separate results. A bash at a closed door applies even when the door
// holds, and a destroy event is queued just when the door is breakable and the strength reaches
// what its type needs: 42 breaks type 1 and 41 does not.
TEST_F(RqzChampionActionsTest, BashingAClosedDoor) {
    // The hall's closed door of kind 0 at (6, 2); the open one at (6, 6).
    RqzV1Dungeon *d = rt->own_dungeon;
    const int head = rqz_v1_dungeon_get_first_thing(d, 0, 6, 2);
    ASSERT_GE(head, 0);
    // Type 0 in bits 10 to 13 marks a door, so the record fetched next can be read as one.
    ASSERT_EQ(0, (head >> 10) & 15);
    uint8_t *door = rqz_v1_dungeon_get_thing_record(d, (uint16_t)head, nullptr, nullptr, nullptr);
    // Bit 0 of byte 2 is clear, so the door takes its type from the map's first door set, which is
    // the entry the loop rewrites.
    ASSERT_EQ(0, door[2] & 1);
    rt->game_tick = 500;
    struct Case {
        const char *what;
        int action, x, y, breakable, door_type, strength, applies, queued;
    } cases[] = {
        {"breakable, strong enough", 2, 6, 2, 1, 1, 42, 1, 1},
        {"breakable, too weak", 7, 6, 2, 1, 1, 41, 1, 0},
        {"too strong to break", 30, 6, 2, 1, 3, 100, 1, 0},
        {"not breakable", 13, 6, 2, 0, 1, 100, 1, 0},
        {"a door type past the table", 18, 6, 2, 1, 9, 100, 1, 0},
        {"not a bashing action", 6, 6, 2, 1, 1, 100, 0, 0},
        {"an open door", 2, 6, 6, 1, 1, 100, 0, 0},
        {"no door", 2, 5, 2, 1, 1, 100, 0, 0},
    };
    for (const Case &k : cases) {
        // Bit 0 of byte 3 is the breakable flag; the other bits of the byte are preserved.
        door[3] = (uint8_t)((door[3] & ~1) | k.breakable);
        d->door_set0[0] = k.door_type;
        // Events from earlier rows stay queued, so each row is measured against the count just
        // before it.
        const uint32_t before = rt->timeline.count;
        RqzV1MeleeResult r{};
        EXPECT_EQ(k.applies,
                  rqz_v1_runtime_try_closed_door_melee(rt, k.action, 0, k.x, k.y, k.strength, &r))
            << k.what;
        EXPECT_EQ(k.applies, r.door_attempted) << k.what;
        EXPECT_EQ(k.queued, r.door_event_queued[0]) << k.what;
        ASSERT_EQ(before + (uint32_t)k.queued, rt->timeline.count) << k.what;
        if (k.queued) {
            const std::vector<Tk1V1Event> destroy = timeline_of(rt, 2);
            ASSERT_EQ(1u, destroy.size());
            // The low 24 bits hold the tick, and the door goes two ticks after the blow: 500 + 2.
            EXPECT_EQ(502u, destroy[0].map_time & 0xFFFFFF);
            EXPECT_EQ(6, destroy[0].x);
            EXPECT_EQ(2, destroy[0].y);
        }
    }
}

}  // namespace

namespace {

// Cells are packed two bits to a creature, the first creature lowest. 0x24 is binary 10 01 00, so
// creatures 0, 1 and 2 stand in cells 0, 1 and 2, and champion cell 1 picks creature 1. 0x1B puts
// creature 3 in cell 0. Cell 3 matches no creature in 0x24, and the result falls back to creature
// 0.
TEST(RqzMeleeTarget, CreatureFacingTheChampionsCell) {
    struct Case {
        int champion_cell, cells, count, creature;
    } table[] = {{2, 0xFF, 1, 0}, {2, 0x02, 1, 0}, {1, 0x24, 3, 1},
                 {2, 0x24, 3, 2}, {3, 0x24, 3, 0}, {0, 0x1B, 4, 3}};
    for (const Case &c : table)
        EXPECT_EQ(c.creature,
                  rqz_v1_runtime_target_group_creature_index(c.champion_cell, c.cells, c.count))
            << c.champion_cell << " against " << c.cells;
}

// The base fixture boots first, then the party is placed before a creature group with a strong
// champion. The synthetic dungeon is built again just to learn its thing numbers, which are valid
// in the booted one because both come from the same source.
class RqzMeleeTest : public RqzChampionActionsTest {
protected:
    void SetUp() override {
        RqzChampionActionsTest::SetUp();
        synth_ = gktest::rqz_synthetic_dungeon();
        // Facing the hall's melee group at (9, 3) from (8, 3).
        rt->party_x = 8;
        rt->party_y = 3;
        rt->party_direction = 1;
        RqzV1Champion &c = champion();
        c.health = 60;
        c.statistics[0][1] = 80;
        c.statistics[1][1] = 80;
        c.statistics[6][1] = c.statistics[6][2] = 60;
        c.stamina = c.max_stamina = 100;
        c.cell = 1;
        c.slots[1] = weapon(0, 9);  // a sword
    }
    // The pointer leads into the runtime's own dungeon, so writing through it sets up the state
    // the blow will see.
    uint8_t *rec(uint16_t thing) {
        return rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    }
    // Blows, one a tick, until one lands; its result.
    RqzV1MeleeResult land(int action) {
        RqzV1MeleeResult r{};
        for (uint32_t tick = 100; tick < 2000; ++tick) {
            rt->game_tick = tick;
            EXPECT_EQ(1, rqz_v1_runtime_perform_melee_action(rt, 0, action, &r));
            if (r.hit) break;
        }
        return r;
    }
    gktest::RqzSyntheticDungeon synth_;
};

TEST_F(RqzMeleeTest, BlowLowersTheCreaturesHealth) {
    const uint16_t g = synth_.melee_group;
    // Creature health is a 16-bit little-endian word at offset 6 of the group record, two bytes
    // per creature. 5000 is far more than one blow takes, so the group survives.
    gk_put_le16(rec(g) + 6, 5000);
    const RqzV1MeleeResult r = land(6);
    ASSERT_EQ(1, r.hit);
    EXPECT_EQ(g, r.group);
    EXPECT_EQ(0, r.creature);
    EXPECT_EQ(5000, r.health_before);
    EXPECT_EQ(5000 - r.damage, r.health_after);
    EXPECT_EQ(r.health_after, gk_le16(rec(g) + 6));
    EXPECT_EQ((std::vector<int>{6, 1, 0, 9, 3, 0}),
              (std::vector<int>{r.action, r.attempted, r.map, r.x, r.y, r.group_destroyed}));
    EXPECT_EQ(6, champion().action_index);
}

TEST_F(RqzMeleeTest, KillingTheLastCreatureFreesTheGroupAndDropsItsSword) {
    const uint16_t g = synth_.melee_group;
    // Offset 2 of the group record holds the first thing the group carries, read now because the
    // kill empties it.
    const uint16_t sword = gk_le16(rec(g) + 2);
    ASSERT_EQ(5, (sword >> 10) & 15);
    // With one point of health, the first blow that does damage kills.
    gk_put_le16(rec(g) + 6, 1);
    const RqzV1MeleeResult r = land(6);
    ASSERT_EQ(1, r.hit);
    EXPECT_EQ(0, r.health_after);
    EXPECT_EQ(1, r.group_destroyed);
    // The freed record has 0xFFFF in its link word, and its list of possessions is down to the end
    // marker 0xFFFE.
    EXPECT_EQ(0xFFFF, gk_le16(rec(g)));
    EXPECT_EQ(0xFFFE, gk_le16(rec(g) + 2));
    bool dropped = false, group_left = true;
    // This walks the square's list through the link in the first word of each record. The bound of
    // 0xFFFD stops at both 0xFFFE and 0xFFFF, and a negative first thing means an empty square.
    for (int t = rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 9, 3); t >= 0 && t <= 0xFFFD;
         t = gk_le16(rec((uint16_t)t))) {
        // The mask compares type and index and leaves out the top two bits, which may differ once
        // the sword lies on the floor.
        dropped |= (t & 0x3FFF) == (sword & 0x3FFF);
        // The flag starts true and turns false if the dead group is still linked to the square.
        group_left &= (t & 0x3FFF) != (g & 0x3FFF);
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(group_left);
    bool smoke = false;
    for (const Tk1Explosion &x : rt->explosions.slots)
        smoke |= x.live && x.type == kTk1ExplSmoke && x.x == 9 && x.y == 3;
    EXPECT_TRUE(smoke);
    EXPECT_FALSE(timeline_of(rt, 25).empty()) << "the smoke clears by its own events";
}

TEST_F(RqzMeleeTest, KillingTheMiddleOfThreeMovesTheThirdDown) {
    const uint16_t g = synth_.melee_group;
    uint8_t *r = rec(g);
    r[5] = 0x24;  // creatures in cells 0, 1 and 2; the champion stands in cell 1
    // Bits 5 and 6 hold the number of creatures less one, so 2 means three creatures and the 1
    // checked after the kill means two.
    r[14] = (uint8_t)((2 << 5) | 6);
    gk_put_le16(r + 6, 500);
    // Creature 1 is the one the champion in cell 1 strikes, so it gets a single point. The values
    // 500 and 333 around it are distinct, which shows which health word moved where.
    gk_put_le16(r + 8, 1);
    gk_put_le16(r + 10, 333);
    // Their queued blows: creature 1's go, creature 2's become creature 1's.
    for (int k = 0; k < 3; ++k)
        rqz_v1_runtime_add_timeline_event(rt, 38 + k, 0, 3000, 9, 3, 200, 0, 0);
    // The queued blows are due at tick 3000, beyond the last tick land() can reach. Types 38, 39
    // and 40 belong to creatures 0, 1 and 2; afterwards one 38 and one 39 remain, the latter being
    // the former 40.
    const RqzV1MeleeResult m = land(6);
    ASSERT_EQ(1, m.hit);
    EXPECT_EQ(1, m.creature);
    EXPECT_EQ(0, m.group_destroyed);
    EXPECT_EQ(500, gk_le16(r + 6));
    EXPECT_EQ(333, gk_le16(r + 8));
    EXPECT_EQ(0, gk_le16(r + 10));
    EXPECT_EQ(1, (r[14] >> 5) & 3);
    EXPECT_EQ(1u, timeline_of(rt, 38).size());
    EXPECT_EQ(1u, timeline_of(rt, 39).size());
    EXPECT_EQ(0u, timeline_of(rt, 40).size());
}

TEST_F(RqzMeleeTest, DoorsAndRefusals) {
    // A closed door ahead takes a bash with its two sounds, whatever its
    // strength; a fighting action at it does nothing.
    rt->party_x = 5;
    rt->party_y = 2;
    // Too strong to break: the bash is still heard, 13 then 4.
    uint8_t *door = rec((uint16_t)rqz_v1_dungeon_get_first_thing(rt->own_dungeon, 0, 6, 2));
    // With the breakable bit cleared, the bash cannot queue a destroy event whatever the blow's
    // strength.
    door[3] &= (uint8_t)~1;
    rt->audio.pending_sound = 0xFFFF;
    // One pending sound is kept at a time, so the two sounds are counted by the requests taken,
    // and either of them may be the one left pending.
    const uint32_t heard = rt->audio.requests_taken;
    RqzV1MeleeResult r{};
    ASSERT_EQ(1, rqz_v1_runtime_perform_melee_action(rt, 0, 2, &r));
    EXPECT_EQ(1, r.door_attempted);
    EXPECT_EQ(0, r.door_event_queued[0]);
    EXPECT_EQ(4, r.square_type);
    EXPECT_EQ(heard + 2, rt->audio.requests_taken);
    EXPECT_TRUE(rt->audio.pending_sound == 13 || rt->audio.pending_sound == 4);
    EXPECT_TRUE(timeline_of(rt, 2).empty());
    // The call still returns 1, since the action was allowed. The door field was 1 from the bash,
    // so reading 0 also shows that the result is cleared on each call.
    ASSERT_EQ(1, rqz_v1_runtime_perform_melee_action(rt, 0, 6, &r));
    EXPECT_EQ(0, r.door_attempted);
    EXPECT_EQ(0, r.hit);

    struct Case {
        const char *what;
        int champion, action, health, party;
    } table[] = {{"action past 255", 0, 256, 60, 1},
                 {"no such champion", 1, 6, 60, 1},
                 {"a champion without health", 0, 6, 0, 1},
                 {"no party", 0, 6, 60, 0}};
    for (const Case &c : table) {
        // Health and party are set anew in each row, so a row breaks one condition and does not
        // inherit the one before it. The action index is preset to 255 to show that a refused blow
        // leaves it alone.
        champion().health = (int16_t)c.health;
        rt->party_active = (uint32_t)c.party;
        champion().action_index = 255;
        EXPECT_EQ(0, rqz_v1_runtime_perform_melee_action(rt, c.champion, c.action, &r)) << c.what;
        EXPECT_EQ(0, r.attempted) << c.what;
        EXPECT_EQ(255, champion().action_index) << c.what;
    }
}

}  // namespace

// A lasting spell's effect, as title A's producer makes it, lands on the
// party's magic counter of its kind, and the event of that kind scheduled
// after the effect's duration ends it.
TEST_F(RqzChampionActionsTest, LastingSpellsFeedTheMagicCountersUntilTheirEvent) {
    const struct {
        int effect;
        int power;
        int type;  // the counter's timer type
    } cases[] = {{0, 2, 70}, {1, 1, 70}, {5, 3, 70}, {4, 2, 74}, {8, 1, 78}, {2, 1, 73}, {3, 1, 71}, {6, 1, 79}};
    // The light counter of type 70 is read back as a signed 16-bit value, so that a negative light
    // compares equal to the effect's own field.
    const auto counter = [&](int type) -> int32_t {
        const RqzV1MagicCounters &m = rt->magic;
        switch (type) {
        case 70: return (int16_t)m.type70;
        case 71: return m.type71;
        case 73: return m.type73;
        case 74: return m.type74;
        case 78: return m.type78;
        case 79: return m.type79;
        default: return -1;
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.effect);
        // Counters start from zero in each case, so the value after the spell is that spell's
        // share alone, and its event must bring it back to exactly zero.
        rt->magic = RqzV1MagicCounters{};
        rt->game_tick = 100;
        const uint32_t scheduled = rt->timeline.count;
        Tk1SpellDefinition definition{};
        definition.kind = TK1_SPELL_KIND_OTHER;
        definition.effect = c.effect;
        // The producer works on a copy of the party's state and returns an effect; the runtime's
        // counters change when that effect is applied.
        const Tk1MagicState state = rqz_v1_runtime_party_magic_state(rt);
        Tk1SpellEffect e{};
        ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&definition, c.power, &state, &e), 1);
        ASSERT_EQ(rqz_v1_runtime_apply_lasting_spell(rt, &e), 1);
        // Types 70, 74 and 78 add the amount the producer worked out, while the remaining ones
        // count spells, so one casting adds 1.
        const int32_t expected = c.type == 70 ? e.light : c.type == 74 ? e.tenth : c.type == 78 ? e.ninth : 1;
        EXPECT_NE(expected, 0);
        EXPECT_EQ(counter(c.type), expected);
        EXPECT_EQ(rt->timeline.count, scheduled + 1);
        // Not over a tick early, over at its tick.
        rt->game_tick = 100 + (uint32_t)e.duration - 1;
        // The clock is set straight to the tick before the end and not stepped there, so the event
        // has to be judged by its own due time.
        rqz_v1_fire_tick(rt);
        EXPECT_EQ(counter(c.type), expected);
        rt->game_tick = 100 + (uint32_t)e.duration;
        rqz_v1_fire_tick(rt);
        EXPECT_EQ(counter(c.type), 0);
    }
    // The item-making effect has no counter: refused, nothing scheduled.
    rt->magic = RqzV1MagicCounters{};
    const uint32_t scheduled = rt->timeline.count;
    Tk1SpellEffect make{};
    make.kind = TK1_SPELL_KIND_OTHER;
    make.status = 1;
    make.effect = 7;
    // Status 1 marks the effect as produced, so the refusal comes from effect 7 itself.
    EXPECT_EQ(rqz_v1_runtime_apply_lasting_spell(rt, &make), 0);
    EXPECT_EQ(rt->timeline.count, scheduled);
    // Nor is an effect that was not produced applied.
    Tk1SpellEffect refused = make;
    refused.effect = 0;
    refused.light = 20;
    // Effect 0 with a light of 20 would feed the type 70 counter; the status of 3 is what stops
    // it.
    refused.status = 3;
    EXPECT_EQ(rqz_v1_runtime_apply_lasting_spell(rt, &refused), 0);
    EXPECT_EQ(rt->magic.type70, 0);
}
