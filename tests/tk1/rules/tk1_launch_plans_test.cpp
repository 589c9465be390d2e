// The weight walk over objects and their contents, the throw and shot
// values, and the projectile requests built for objects, spells and creatures.
#include "tk1/rules/tk1_launch_plans.h"

#include <gtest/gtest.h>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

// Checks how a thing's weight and a champion's values become a throw or a shot, and how that
// becomes the projectile request that starts the flight. Tests that need records fill a
// DungeonBuilder, load it as a LoadedDungeon and go on only if ok is 1; the others fill plain
// input structs. For throws and spells a plan comes first, and the request carries its energies
// and subtype. Outputs are often preset to a value such as -1 or 7, so that a refusal has to be
// seen overwriting them. The last tests tie a request and an ending projectile to the raw records
// behind them.
TEST(ObjectWeight, ContainersWeighFiftyPlusTheirContents) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    const uint16_t potion = b.add_potion({.type = 20});       // 1
    const uint16_t heavy_potion = b.add_potion({.type = 3});  // 3
    const uint16_t scroll = b.add_scroll({});                 // 1
    const uint16_t lamp = b.add_junk({.type = 1, .charge_count = 3});  // 3 + 6
    const uint16_t sword = b.add_weapon({.type = 8});
    const uint16_t inner = b.add_container({.contents = potion});
    b.chain({potion, heavy_potion});
    const uint16_t outer = b.add_container({.contents = inner});
    b.chain({inner, scroll, lamp, sword});
    b.place(outer, m, 1, 1);
    // loop_a is loaded as an ordinary empty container; its contents are bent back onto itself only
    // after loading, through the raw record.
    const uint16_t loop_a = b.add_container({});
    const uint16_t loop_b = b.add_scroll({});
    b.chain({loop_a});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // The sword's weight comes from the weapon table, so the sum for the outer container follows
    // that table instead of repeating a number.
    Tk1WeaponInfo info{};
    ASSERT_EQ(tk1_weapon_info_pc34(8, &info), 1);

    struct Case {
        const char *name;
        uint16_t thing;
        int result;
        int32_t weight;
    };
    // The walk adds up level by level: the inner container is 50 + 1 + 3 = 54, so the outer one is
    // 50 + 54 + 1 + 9 = 114 plus the sword. 0xFFFF is a valid "nothing" that weighs 0 with result
    // 1, while the list end 0xFFFE also writes 0 but is refused with result 0.
    const Case cases[] = {
        {"light potion", potion, 1, 1},
        {"other potion", heavy_potion, 1, 3},
        {"lit lamp with its charges", lamp, 1, 3 + 6},
        {"inner container", inner, 1, 50 + 1 + 3},
        {"container in a container", outer, 1, 50 + (50 + 1 + 3) + 1 + 9 + info.weight},
        {"no thing", 0xFFFF, 1, 0},
        {"end of a list", 0xFFFE, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No expected weight is -1, so the two cases that expect 0 prove that the call wrote it.
        int32_t w = -1;
        EXPECT_EQ(tk1_v1_dungeon_get_object_weight_f0140_pc34(&d.t, c.thing, &w), c.result);
        EXPECT_EQ(w, c.weight);
    }

    // A container whose contents lead back to itself runs out of budget.
    (void)loop_b;
    // Container records lie 8 bytes apart, and bytes 2 and 3 hold the first thing inside, low byte
    // first. Writing loop_a there makes the container its own content.
    const int index = tk1_thing_index(loop_a);
    uint8_t *record = d.t.raw[TK1_THING_CONTAINER] + index * 8;
    record[2] = (uint8_t)loop_a;
    record[3] = (uint8_t)(loop_a >> 8);
    int32_t w = -1;
    // Each pass through the loop would add another 50. The failed walk must hand back 0, not the
    // sum reached when the budget ran out.
    EXPECT_EQ(tk1_v1_dungeon_get_object_weight_f0140_pc34(&d.t, loop_a, &w), 0);
    EXPECT_EQ(w, 0);
}

TEST(ObjectWeight, JunkAndArmourTables) {
    // Type 53 lies outside the junk table and gives -1, which cannot be mistaken for a weight; 0
    // would look like a thing that weighs nothing.
    EXPECT_EQ(tk1_v1_throw_junk_base_weight_f0140_pc34(25), 81);
    EXPECT_EQ(tk1_v1_throw_junk_base_weight_f0140_pc34(53), -1);
    // Each charge adds 2 to junk type 1, so two charges make 3 + 2 x 2 = 7. A negative count adds
    // nothing, and type 0 stays at 1 whatever its charges.
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(1, 2), 3 + 4);
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(1, -2), 3);
    EXPECT_EQ(tk1_v1_throw_junk_weight_f0140_pc34(0, 5), 1);
    EXPECT_EQ(tk1_v1_throw_armour_weight_f0140_pc34(-1), -1);
    EXPECT_GT(tk1_v1_throw_armour_weight_f0140_pc34(0), 0);
}


TEST(Throwing, StaminaCostGrowsPastTwentyOneTenths) {
    // The costs fit this rule: halve the weight, hold that to 1..10, then keep taking 10 from the
    // half and add half of what remains while it is above 0. Weight 60 gives a half of 30, so 10 +
    // 20 / 2 + 10 / 2 = 25. Weight 22 leaves a remainder of 1, whose half rounds down to 0, so the
    // cost is still 10.
    const struct {
        int32_t weight, cost;
    } cases[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 1}, {19, 9}, {20, 10}, {21, 10},
                 {22, 10}, {24, 11}, {40, 15}, {60, 25}};
    for (const auto &c : cases)
        EXPECT_EQ(tk1_v1_throwing_stamina_cost_from_weight_pc34(c.weight), c.cost) << c.weight;
}

// Strength 50 (load 500: q 31, t 40), a 20-tenth object, full stamina,
// no weapon, throw skill 2, party facing east, thrown from the right.
Tk1V1ThrowPlanInput base_throw() {
    // Fields not set here stay 0: no wound, no weapon info, and a max_load of 0, which makes the
    // plan work with the load that belongs to the strength.
    Tk1V1ThrowPlanInput in{};
    in.weight = 20;
    in.strength = 50;
    in.stamina = 100;
    in.max_stamina = 100;
    in.throw_skill_level = 2;
    in.random_strength = 5;
    in.random_kinetic = 3;
    in.random_attack = 7;
    // A thing word holds the type from bit 10 up and the index below it, so this is junk number 4.
    // The type is also passed on its own and has to agree.
    in.thing = (TK1_THING_JUNK << 10) | 4;
    in.thing_type = TK1_THING_JUNK;
    in.party_direction = 1;
    in.side = 1;
    return in;
}

TEST(Throwing, PlanOfAnOrdinaryThrow) {
    const Tk1V1ThrowPlanInput in = base_throw();
    Tk1V1ThrowProjectilePlan p{};
    ASSERT_EQ(tk1_v1_throw_projectile_plan_f0328_pc34(&in, &p), 1);
    EXPECT_EQ(p.ok, 1);
    // Strength 50 and the random 5 make 55; a weight of at most q adds itself less 12, giving 63,
    // and the final halving rounds down to 31.
    EXPECT_EQ(p.strength, (50 + 5 + 20 - 12) / 2);
    EXPECT_EQ(p.stamina_cost, 10);
    EXPECT_EQ(p.experience, 8);
    // The 16 is half of k, followed by the skill level 2 and the random 3, which makes 53.
    EXPECT_EQ(p.kinetic_energy, 32 + 16 + 2 + 3);  // k = strength + 1
    EXPECT_EQ(p.attack, 40);                       // 2 x 8 + 7, raised to the floor
    // The step energy falls as the skill rises: 11 - 2 = 9 here, with a floor of 5 that a later
    // test reaches at skill 9.
    EXPECT_EQ(p.step_energy, 9);
    EXPECT_EQ(p.action_disable_ticks, 4);
    EXPECT_EQ(p.movement_disable_ticks, 4);
    EXPECT_EQ(p.sound, 13);
    EXPECT_EQ(p.potion_subtype, 0);
    // The right front cell is one past the facing direction: 1 + 1 = 2.
    EXPECT_EQ(p.launch_cell, 2);
    EXPECT_EQ(p.direction, 1);
}

TEST(Throwing, PlanStrengthAndItsInputs) {
    // Each edit changes a new copy of base_throw(), so a row shows the effect of its own fields
    // alone and the order of the rows does not matter.
    struct Case {
        const char *name;
        void (*edit)(Tk1V1ThrowPlanInput &);
        int32_t strength;
    };
    // The limits follow from the load: q is load / 16 and t is q + (q - 12) / 2, so 500 gives 31
    // and 40, and 160 gives 10 and 9. Above t the strength loses twice the excess: 55 - 2 x (20 -
    // 9) = 33, halved to 16. Stamina below half its maximum keeps half the value and scales the
    // other half, 31 + 6 = 37, halved to 18.
    const Case cases[] = {
        {"a load of 500 given is the load of strength 50", [](Tk1V1ThrowPlanInput &in) { in.max_load = 500; }, 31},
        {"a smaller load makes the same object heavy",  // q 10, t 9: 55 - 22
         [](Tk1V1ThrowPlanInput &in) { in.max_load = 160; }, 16},
        {"between q and t adds half the excess",  // q 31, t 40: 55 + 4
         [](Tk1V1ThrowPlanInput &in) { in.weight = 39; }, 29},
        {"a far too heavy object gives 0, never less",
         [](Tk1V1ThrowPlanInput &in) { in.weight = 400; }, 0},
        {"low stamina scales the strength",  // 63/2 + 10 x 31 / 50
         [](Tk1V1ThrowPlanInput &in) { in.stamina = 10; }, 18},
        {"a wound halves it", [](Tk1V1ThrowPlanInput &in) { in.wounded = 1; }, 15},
        {"a weapon adds its bonus and twice the class skill",
         [](Tk1V1ThrowPlanInput &in) {
             // The bonus and the doubled skill go in before the halving: 63 + 3 + 2 x 2 = 70,
             // which gives 35.
             in.weapon_info_present = 1;
             in.weapon_strength_bonus = 3;
             in.class_skill_bonus = 2;
         },
         35},
        {"strength is bounded to 100",
         [](Tk1V1ThrowPlanInput &in) {
             // 400 + 5 + 0 - 12 = 393 halves to 196, well over the bound. The weight of 0 keeps
             // the load from taking anything away.
             in.strength = 400;
             in.weight = 0;
         },
         100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1ThrowPlanInput in = base_throw();
        c.edit(in);
        Tk1V1ThrowProjectilePlan p{};
        ASSERT_EQ(tk1_v1_throw_projectile_plan_f0328_pc34(&in, &p), 1);
        EXPECT_EQ(p.strength, c.strength);
    }

    // One negative input among these four is enough to refuse the whole plan. The pointers are
    // taken anew in each round because they point into that round's own copy.
    for (int field = 0; field < 4; ++field) {
        Tk1V1ThrowPlanInput in = base_throw();
        int32_t *bad[] = {&in.weight, &in.strength, &in.stamina, &in.max_stamina};
        *bad[field] = -1;
        Tk1V1ThrowProjectilePlan p{};
        // 7 is neither success nor failure, so reading 0 afterwards shows that the refusal itself
        // cleared the flag.
        p.ok = 7;
        EXPECT_EQ(tk1_v1_throw_projectile_plan_f0328_pc34(&in, &p), 0) << field;
        EXPECT_EQ(p.ok, 0);
    }
    Tk1V1ThrowProjectilePlan p{};
    EXPECT_EQ(tk1_v1_throw_projectile_plan_f0328_pc34(nullptr, &p), 0);
}

TEST(Throwing, WeaponsOfThrownClassesAddTheirEnergy) {
    // Weapon energy counts only when weapon info is present and the class is a thrown one: class
    // 12 qualifies, 13 does not. It then adds a quarter to the experience, 40 / 4 = 10, and
    // replaces the plain + 1 in the kinetic energy: 31 + 40 = 71, plus half of that, 35. The final
    // 5 is skill 2 plus the low four bits of the random 0x13, which are 3.
    const struct {
        int32_t is_weapon, info, weapon_class, energy, xp, kinetic;
    } cases[] = {
        {0, 0, 0, 0, 8, 32 + 16 + 5},
        {1, 0, 0, 40, 12, 32 + 16 + 5},
        {1, 1, 12, 40, 12 + 10, 31 + 40 + 35 + 5},
        {1, 1, 13, 40, 12, 32 + 16 + 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weapon_class);
        EXPECT_EQ(tk1_v1_throw_xp_for_object_pc34(c.is_weapon, c.info, c.weapon_class, c.energy),
                  c.xp);
        EXPECT_EQ(tk1_v1_throw_kinetic_energy_pc34(31, 2, c.info, c.weapon_class, c.energy, 0x13),
                  c.kinetic);
    }
    // 8 x 30 + 31 = 271 is cut to the ceiling of 200, the opposite end from the floor of 40 seen
    // in the ordinary throw.
    EXPECT_EQ(tk1_v1_throw_attack_pc34(30, 31), 200);
    EXPECT_EQ(tk1_v1_throw_step_energy_pc34(9), 5);
    // Facing east, the champions in cells 2 and 3 stand on the right.
    EXPECT_EQ(tk1_v1_throw_side_pc34(2, 1) * 10 + tk1_v1_throw_side_pc34(3, 1), 11);
    EXPECT_EQ(tk1_v1_throw_side_pc34(0, 1) * 10 + tk1_v1_throw_side_pc34(1, 1), 0);
}

TEST(Throwing, ThrownPotionsBecomeFireballsOrPoisonClouds) {
    // Only types 19 and 3 turn into a projectile of their own. Type 20 keeps subtype 0 and flies
    // as a plain object, and the plan then drops its power to 0 even though the input said 33.
    const struct {
        int32_t potion_type, subtype, poison;
    } cases[] = {{19, 128, 0}, {3, 135, 33}, {20, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.potion_type);
        Tk1V1ThrowPlanInput in = base_throw();
        in.thing = (TK1_THING_POTION << 10) | 9;
        in.thing_type = TK1_THING_POTION;
        in.potion_type = c.potion_type;
        in.potion_power = 33;
        Tk1V1ThrowProjectilePlan p{};
        ASSERT_EQ(tk1_v1_throw_projectile_plan_f0328_pc34(&in, &p), 1);
        EXPECT_EQ(p.potion_subtype, c.subtype);
        EXPECT_EQ(p.potion_power, c.subtype ? 33 : 0);

        Tk1V1ObjectLaunch l{};
        l.champion = 2;
        l.champion_cell = 3;
        l.party_direction = 0;
        l.tick = 500;
        l.subtype = p.potion_subtype;
        l.kinetic_energy = p.kinetic_energy;
        l.attack = p.attack;
        l.strength = p.attack;
        // -1 in an override means none: the cell then comes from the champion's cell and the
        // direction from the party.
        l.cell_override = -1;
        l.direction_override = -1;
        l.step_energy = p.step_energy;
        l.associated_thing = in.thing;
        l.potion_power = p.potion_power;
        Tk1ProjectileRequest r{};
        ASSERT_EQ(tk1_v1_build_projectile_create_input_pc34(&l, &r), 1);
        EXPECT_EQ(r.subtype, c.subtype);
        // Only the poison cloud takes the potion's power as its poison attack. The fireball
        // carries the same 33 as explosion power but poisons nobody.
        EXPECT_EQ(r.poison_attack, c.poison);
        EXPECT_EQ(r.explosion_power, p.potion_power);
        EXPECT_EQ(r.cell, 0);  // the front cell on the champion's side
        EXPECT_EQ(r.associated_thing, in.thing);
        EXPECT_EQ(r.source_b, 2);
        EXPECT_EQ(r.first_move, 1);
    }
}

TEST(ObjectLaunch, CellsOverridesAndClampedWords) {
    // Party facing north: cells 0 and 1 are the front, 3 and 2 behind them.
    const struct {
        int32_t champion_cell, direction, cell;
    } cells[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0},
                 {1, 1, 1}, {2, 1, 2}, {0, 2, 3}, {1, 2, 2}, {3, 3, 3}, {0, 3, 0}};
    for (const auto &c : cells)
        EXPECT_EQ(tk1_v1_projectile_launch_cell_pc34(c.champion_cell, c.direction), c.cell)
            << c.champion_cell << " facing " << c.direction;

    Tk1V1ObjectLaunch l{};
    l.champion = 0;
    l.champion_cell = 2;
    l.party_direction = 1;
    l.subtype = kTk1ProjPoisonBolt;
    l.attack = 70;
    // Without the overrides this champion would launch from cell 2 in direction 1, so the 3 and 2
    // expected below can only come from them.
    l.cell_override = 3;
    l.direction_override = 2;
    l.step_energy = 0;
    l.associated_thing = 0xFFFE;
    l.potion_power = 12;
    Tk1ProjectileRequest r{};
    ASSERT_EQ(tk1_v1_build_projectile_create_input_pc34(&l, &r), 1);
    EXPECT_EQ(r.cell, 3);
    EXPECT_EQ(r.direction, 2);
    // A step energy of 0 is raised to 1, and the list end 0xFFFE becomes 0xFFFF, the word for no
    // thing.
    EXPECT_EQ(r.step_energy, 1);
    EXPECT_EQ(r.associated_thing, 0xFFFF);
    EXPECT_EQ(r.poison_attack, 70);  // no potion behind it: the attack

    l.champion = -1;
    // The 9 is put there to show that a refused build clears the request instead of leaving the
    // previous one to be used again.
    r.map = 9;
    EXPECT_EQ(tk1_v1_build_projectile_create_input_pc34(&l, &r), 0);
    EXPECT_EQ(r.map, 0);
}

TEST(Shooting, LaunchersAmmunitionAndAttack) {
    // Classes 16 to 31 take ammunition class 10 and classes 32 to 47 take 11; the step energy is
    // the distance from the start of the group, so 31 gives 15 and 32 starts again at 0. A
    // launcher that is refused writes step 0, so the result has to be read to tell it from class
    // 16.
    const struct {
        int32_t launcher_class, ok, step;
        int32_t matching_ammunition;
    } cases[] = {{15, 0, 0, -1}, {16, 1, 0, 10}, {31, 1, 15, 10},
                 {32, 1, 0, 11}, {47, 1, 15, 11}, {48, 0, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.launcher_class);
        int32_t step = -1;
        EXPECT_EQ(tk1_v1_shoot_step_energy_pc34(c.launcher_class, &step), c.ok);
        EXPECT_EQ(step, c.step);
        for (int32_t ammunition : {10, 11})
            EXPECT_EQ(tk1_v1_shoot_ammunition_matches_pc34(c.launcher_class, ammunition),
                      ammunition == c.matching_ammunition ? 1 : 0);
    }
    // Launcher attack and skill are added and doubled: (100 + 20) x 2 = 240, while (120 + 8) x 2 =
    // 256 is held at 255, the largest value of a byte.
    EXPECT_EQ(tk1_v1_shoot_attack_pc34(100, 20), 240);
    EXPECT_EQ(tk1_v1_shoot_attack_pc34(120, 8), 255);
    EXPECT_EQ(tk1_v1_legacy_throw_attack_probe_pc34(120, 8), 255);
}

TEST(SpellLaunch, EnergiesSubtypesAndRefusals) {
    const Tk1V1SpellCaster caster{.champion = 1, .champion_cell = 1, .map = 2, .x = 5, .y = 6,
                                  .tick = 1234};
    // ok and launch are separate answers: a spell of another kind is understood (ok 1) but
    // launches nothing, while a code without a subtype is an error (ok 0).
    struct Case {
        const char *name;
        Tk1V1SpellLaunchResult result;
        int ok;
        int32_t launch, subtype, attack_type, kinetic, step;
    };
    // A kinetic energy below four times the step energy gains 3 and the step loses 1, but never
    // drops under 1: 10 < 4 x 3 gives 13 and 2, while 10 with step 1 stays. The subtype is the
    // code's low byte, so -128 and 0xFF80 both mean 128. Codes run from -128 to -121, and -123
    // within them has no subtype.
    const Case cases[] = {
        {"weak spell gains energy", {1, 1, -128, 10, 3, 0}, 1, 1, 128, 1, 13, 2},
        {"strong enough stays", {1, 1, -126, 10, 1, 0}, 1, 1, 130, 7, 10, 1},
        {"step stays at least 1", {1, 1, -125, 2, 1, 0}, 1, 1, 131, 5, 5, 1},
        {"step 0 counts as 1", {1, 1, -122, 2, 0, 0}, 1, 1, 134, 0, 5, 1},
        {"poison cloud", {1, 1, -121, 40, 2, 0}, 1, 1, 135, 0, 40, 2},
        {"other kind launches nothing", {2, 1, -128, 10, 3, 0}, 1, 0, 0, 0, 0, 0},
        {"no launch flag", {1, 0, -128, 10, 3, 0}, 1, 0, 0, 0, 0, 0},
        {"no subtype for the sixth thing", {1, 1, -123, 10, 3, 0}, 0, 0, 0, 0, 0, 0},
        {"below the table", {1, 1, -129, 10, 3, 0}, 0, 0, 0, 0, 0, 0},
        {"above the table", {1, 1, -120, 10, 3, 0}, 0, 0, 0, 0, 0, 0},
        {"code read as 16 bits", {1, 1, 0xFF80, 10, 3, 0}, 1, 1, 128, 1, 13, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1SpellLaunchPlan p{};
        ASSERT_EQ(tk1_v1_spell_projectile_launch_plan_f0327_pc34(&c.result, &caster, &p), c.ok);
        EXPECT_EQ(p.launch, c.launch);
        EXPECT_EQ(p.subtype, c.subtype);
        EXPECT_EQ(p.attack_type, c.attack_type);
        EXPECT_EQ(p.kinetic_energy, c.kinetic);
        EXPECT_EQ(p.step_energy, c.step);
        // The plan keeps the energies asked for beside the adjusted ones, so the weak spell still
        // reports 10 and 3 next to 13 and 2.
        if (c.launch) {
            EXPECT_EQ(p.requested_kinetic_energy, c.result.kinetic_energy);
            EXPECT_EQ(p.requested_step_energy, c.result.step_energy);
        }
        Tk1ProjectileRequest r{};
        // The builder does not pass on the difference between "nothing to launch" and "bad code":
        // both return 0, and only the plan tells them apart.
        ASSERT_EQ(tk1_v1_build_spell_projectile_create_input_f0327_pc34(&c.result, &caster, &r),
                  c.launch);
        if (!c.launch) continue;
        EXPECT_EQ(r.projectile_class, 1);
        EXPECT_EQ(r.source_a, 0);
        EXPECT_EQ(r.source_b, 1);
        // Map 2, x 5 and y 6 are checked as one number: 200 + 50 + 6.
        EXPECT_EQ(r.map * 100 + r.x * 10 + r.y, 256);
        EXPECT_EQ(r.kinetic_energy, c.kinetic);
        EXPECT_EQ(r.step_energy, c.step);
        EXPECT_EQ(r.attack, 90);
        EXPECT_EQ(r.strength, 90);
        EXPECT_EQ(r.poison_attack, 0);
        EXPECT_EQ(r.attack_type, c.attack_type);
        EXPECT_EQ(r.launch_tick, 1234u);
        EXPECT_EQ(r.associated_thing, 0xFFFF);
        EXPECT_EQ(r.cell, 1);
    }
    Tk1V1SpellCaster nobody = caster;
    nobody.champion = -1;
    const Tk1V1SpellLaunchResult fireball{1, 1, -128, 10, 3, 0};
    Tk1V1SpellLaunchPlan p{};
    EXPECT_EQ(tk1_v1_spell_projectile_launch_plan_f0327_pc34(&fireball, &nobody, &p), 0);
}

TEST(CreatureLaunch, EverySpecialThing) {
    // The subtype is the low byte of 0xFF80 to 0xFF87, with 0xFF85 left out. Both neighbours of
    // that range and the ordinary thing 0x1405 are refused.
    const struct {
        int32_t thing;
        int ok;
        int32_t subtype, attack_type, poison;
    } cases[] = {
        {0xFF80, 1, 128, 1, 0}, {0xFF81, 1, 129, 0, 0}, {0xFF82, 1, 130, 7, 0},
        {0xFF83, 1, 131, 5, 0}, {0xFF84, 1, 132, 5, 0}, {0xFF85, 0, -1, 0, 0},
        {0xFF86, 1, 134, 0, 0}, {0xFF87, 1, 135, 0, 60}, {0xFF7F, 0, -1, 0, 0},
        {0xFF88, 0, -1, 0, 0},  {0x1405, 0, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.thing);
        // The start value 0 differs from the -1 that a refusal must write; 0 would not do as a
        // failure mark, since it is the subtype of a plain object.
        int32_t subtype = 0;
        EXPECT_EQ(tk1_v1_projectile_subtype_from_thing_pc34(c.thing, &subtype), c.ok == 1);
        EXPECT_EQ(subtype, c.subtype);
        const Tk1V1CreatureLaunch l{.owner = 0x0C03, .map = 1, .x = 2, .y = 3, .thing = c.thing,
                                    .cell = 2, .direction = 3, .kinetic_energy = 80,
                                    .attack = 60, .step_energy = 0, .tick = 77};
        Tk1ProjectileRequest r{};
        ASSERT_EQ(tk1_v1_build_creature_projectile_create_input_pc34(&l, &r), c.ok);
        if (!c.ok) {
            // The -1 must not leak into the request, whose subtype stays 0 when the build is
            // refused.
            EXPECT_EQ(r.subtype, 0);
            continue;
        }
        EXPECT_EQ(r.projectile_class, 1);
        EXPECT_EQ(r.subtype, c.subtype);
        // source_a tells the two origins apart: 1 for a creature, with its owner in source_b, and
        // 0 for a champion's spell, with the champion there.
        EXPECT_EQ(r.source_a, 1);
        EXPECT_EQ(r.source_b, 0x0C03);
        EXPECT_EQ(r.attack_type, c.attack_type);
        EXPECT_EQ(r.poison_attack, c.poison);
        EXPECT_EQ(r.attack, 60);
        EXPECT_EQ(r.strength, 60);
        EXPECT_EQ(r.step_energy, 1);
        EXPECT_EQ(r.associated_thing, 0xFFFF);
        EXPECT_EQ(r.cell * 10 + r.direction, 23);
    }
    EXPECT_EQ(tk1_v1_projectile_attack_type_for_subtype_pc34(0), 0);
    EXPECT_EQ(tk1_v1_projectile_attack_type_for_subtype_pc34(133), 0);
}

TEST(ObjectLaunch, ASourceBoundRequestHoldsToTheThrownThingsRecord) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    const uint16_t cloud = b.add_potion({.type = 3, .power = 77});
    const uint16_t dagger = b.add_weapon({.type = 8});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    Tk1V1ObjectLaunch launch{};
    launch.champion = 1;
    launch.subtype = kTk1ProjPoisonCloud;
    launch.kinetic_energy = 40;
    launch.attack = 30;
    launch.step_energy = 5;
    launch.cell_override = -1;
    launch.direction_override = -1;
    launch.associated_thing = cloud;
    launch.potion_power = 77;
    Tk1V1SourceBoundProjectileRequest r{};
    ASSERT_EQ(tk1_v1_build_projectile_create_input_source_bound_pc34(&launch, &d.t, &r), 1);
    EXPECT_EQ(r.request.poison_attack, 77);
    EXPECT_NE(r.record_hash, 0u);
    EXPECT_NE(r.bound_hash, r.record_hash);
    // r is filled anew by each later call, so both hashes are copied now for comparison with the
    // dagger's.
    const uint32_t potion_hash = r.record_hash, bound = r.bound_hash;

    // A power the record does not hold, a thing without a record, nothing
    // thrown at all: built, but not bound.
    struct Case {
        const char *name;
        int32_t thing;
        int32_t power;
        int32_t found;
    };
    // thing_found separates the reasons: the first row finds the potion but disagrees on 77
    // against 76, while the other two find no record at all.
    const Case refused[] = {
        {"another power", cloud, 76, 1},
        {"no such potion", tk1_thing_make(TK1_THING_POTION, 40), 77, 0},
        {"nothing thrown", 0xFFFF, 0, 0},
    };
    for (const Case &c : refused) {
        launch.associated_thing = c.thing;
        launch.potion_power = c.power;
        EXPECT_EQ(tk1_v1_build_projectile_create_input_source_bound_pc34(&launch, &d.t, &r), 0) << c.name;
        EXPECT_EQ(r.built, 1) << c.name;
        EXPECT_EQ(r.thing_found, c.found) << c.name;
    }

    // The loop left potion_power at 0 with its last case, so the dagger is bound as a plain object
    // without any power to compare.
    launch.subtype = 0;
    launch.associated_thing = dagger;
    ASSERT_EQ(tk1_v1_build_projectile_create_input_source_bound_pc34(&launch, &d.t, &r), 1);
    EXPECT_NE(r.record_hash, potion_hash);
    EXPECT_NE(r.bound_hash, bound);
    // Here the build itself fails, so built is 0 as well, unlike the refused bindings above.
    launch.champion = -1;
    EXPECT_EQ(tk1_v1_build_projectile_create_input_source_bound_pc34(&launch, &d.t, &r), 0);
    EXPECT_EQ(r.built, 0);
}

TEST(ProjectileEnd, TheTerminationReceiptCrossChecksRecordSlotAndEvent) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    const uint16_t dagger = b.add_weapon({.type = 8});
    b.add_projectile({.object = dagger, .kinetic_energy = 50, .attack = 60, .event_index = 2});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // The slot repeats what the record says, field by field, and the event names the same square
    // with the cell in w5 and the slot in w6. The receipt is granted only while the three agree.
    Tk1Projectile p{};
    p.slot = 0;
    p.map = m;
    p.x = 1;
    p.y = 1;
    p.cell = 2;
    p.kinetic_energy = 50;
    p.attack = 60;
    p.associated_thing = dagger;
    p.live = 1;
    Tk1TimelineEvent e{};
    e.kind = 3;
    e.map = m;
    e.x = 1;
    e.y = 1;
    e.w5 = 2;
    e.w6 = 0;
    Tk1V1ProjectileTerminationReceipt r{};
    ASSERT_EQ(tk1_v1_projectile_termination_source_receipt_f0213_f0215_pc34(&d.t, &p, &e, &r), 1);
    // A projectile's thing word has type 14 in bits 10 to 13 (0x3800), the cell in the top two
    // bits and the slot as index: slot 0 in cell 2 gives 0xB800.
    EXPECT_EQ(r.projectile_thing, 0x3800 | (2 << 14));
    EXPECT_NE(r.record_hash, 0u);
    EXPECT_NE(r.event_hash, 0u);

    struct Case {
        const char *name;
        // The record and event checks report separately, so a fault in one must leave the other at
        // 1. That shows which side broke the receipt.
        void (*spoil)(Tk1DungeonThings &, Tk1Projectile &, Tk1TimelineEvent &);
        int record, event;
    };
    const Case faults[] = {
        {"mirror differs", [](Tk1DungeonThings &t, Tk1Projectile &, Tk1TimelineEvent &) { t.projectiles[0].attack = 61; }, 0, 1},
        {"slot's energy differs", [](Tk1DungeonThings &, Tk1Projectile &q, Tk1TimelineEvent &) { q.kinetic_energy = 49; }, 0, 1},
        {"another object flies", [](Tk1DungeonThings &, Tk1Projectile &q, Tk1TimelineEvent &) { q.associated_thing = 0xFFFF; }, 0, 1},
        {"event of another slot", [](Tk1DungeonThings &, Tk1Projectile &, Tk1TimelineEvent &v) { v.w6 = 1; }, 1, 0},
        {"event in another cell", [](Tk1DungeonThings &, Tk1Projectile &, Tk1TimelineEvent &v) { v.w5 = 3; }, 1, 0},
        {"an explosion's event", [](Tk1DungeonThings &, Tk1Projectile &, Tk1TimelineEvent &v) { v.kind = 4; }, 1, 0},
    };
    for (const Case &c : faults) {
        // The first fault changes the dungeon itself, so each case loads its own; the slot and the
        // event are copied for the same reason.
        gktest::LoadedDungeon fresh(b);
        ASSERT_EQ(fresh.ok, 1);
        Tk1Projectile q = p;
        Tk1TimelineEvent v = e;
        c.spoil(fresh.t, q, v);
        EXPECT_EQ(tk1_v1_projectile_termination_source_receipt_f0213_f0215_pc34(&fresh.t, &q, &v, &r), 0) << c.name;
        EXPECT_EQ(r.record_agrees, c.record) << c.name;
        EXPECT_EQ(r.event_agrees, c.event) << c.name;
    }
    // The dungeon holds a single projectile, so slot 60 is refused even though the other fields
    // still match.
    p.slot = 60;
    EXPECT_EQ(tk1_v1_projectile_termination_source_receipt_f0213_f0215_pc34(&d.t, &p, &e, &r), 0);
}

}  // namespace
