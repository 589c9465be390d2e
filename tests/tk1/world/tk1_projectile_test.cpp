// Projectile and explosion lists and their step rules: creation limits, the
// flight through cells and squares, collisions with doors, groups and the
// party, the explosion a projectile leaves, explosion frames and the saved
// forms.
#include "tk1/world/tk1_projectile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"

namespace {

// Square element codes for element and target_element in the move facts. A projectile ends at
// kWall, while kDoor is used with door_state.
constexpr int kCorridor = 1;
constexpr int kWall = 0;
constexpr int kDoor = 4;
// Heading east, cells 1 and 2 are the front half of a square and cells 0 and 3 the back half. A
// step from the back half stays on the square (0 to 1, 3 to 2); a step from the front half enters
// the next square (1 to 0, 2 to 3).
constexpr int kEast = 1;

// A valid creation request that tests then bend one field at a time; fields not set here stay
// zero. With launch_tick 1000 the first move event falls due at tick 1001.
Tk1ProjectileRequest request(int32_t subtype = 0, int32_t cls = 0) {
    Tk1ProjectileRequest r{};
    r.projectile_class = cls;
    r.subtype = subtype;
    r.map = 0;
    r.x = 5;
    r.y = 5;
    r.cell = 0;
    r.direction = kEast;
    r.kinetic_energy = 100;
    r.attack = 50;
    r.step_energy = 1;
    r.launch_tick = 1000;
    return r;
}

// Builds a projectile in flight without going through creation, so a step can be tested from any
// state. The default cell 1 is in the front half for east, so one step tries to leave the square.
// first_move stays 0, so that step already pays step_energy.
Tk1Projectile projectile(int32_t subtype = 0, int32_t cls = 0) {
    Tk1Projectile p{};
    // Slot 7 is an arbitrary mark that later shows up in w6 of the move event and in
    // projectile_slot of an explosion, proving that the slot is carried along.
    p.slot = 7;
    p.projectile_class = cls;
    p.subtype = subtype;
    p.source_a = 1;
    p.source_b = 2;
    p.map = 0;
    p.x = 5;
    p.y = 5;
    p.cell = 1;
    p.direction = kEast;
    p.kinetic_energy = 100;
    p.attack = 50;
    p.step_energy = 1;
    // Class 1 gets attack type 1 here, whereas creation leaves it at 0 when the request gives
    // none. Tests of creation therefore must not compare against this helper.
    p.attack_type = cls == 1 ? 1 : 3;
    // Flag 4 is set on each projectile built here, and flag 2 only when the subtype leaves an
    // explosion. Flag 1, added by hand in the impact test, makes the projectile explode with its
    // own explosion_power.
    p.flags = 4 | (tk1_projectile_subtype_creates_explosion(subtype) ? 2 : 0);
    p.associated_thing = 0xFFFF;
    p.live = 1;
    return p;
}

// The projectile on (0, 5, 5) looking at the corridor square to the east.
Tk1ProjectileMoveFacts open_corridor() {
    Tk1ProjectileMoveFacts f{};
    f.map = 0;
    f.x = 5;
    f.y = 5;
    f.element = kCorridor;
    f.target_map = 0;
    f.target_x = 6;
    f.target_y = 5;
    f.target_element = kCorridor;
    // Zero would mean an open door, so the absence of a door needs -1. In the same way
    // reorientation uses -1 for "keep direction and cell", since zero-initialising alone would not
    // say so.
    f.door_state = -1;
    f.reorientation = -1;
    return f;
}

// The two results of one step: the projectile as it stands afterwards, which can be fed into the
// next step, and what the caller has to act on.
struct Step {
    Tk1Projectile after;
    Tk1ProjectileStepOutcome outcome;
};

// Runs one step and expects it to be accepted, so malformed input has to call F0811 directly. The
// random state is a local copy of the seed: two calls with the same arguments roll the same
// numbers, and nothing carries over between steps.
Step advance(const Tk1Projectile &p, const Tk1ProjectileMoveFacts &f, uint32_t tick = 2000,
             uint32_t seed = 1) {
    Step s{};
    uint32_t rng = seed;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns Step.
    EXPECT_EQ(F0811_PROJECTILE_Advance_Compat(&p, &f, tick, &rng, &s.after, &s.outcome), 1);
    return s;
}

// Adds n default projectiles. A refusal ends the whole process with code 3, which the death test's
// parent reports as a wrong exit code; a test that calls this directly would take the test program
// down with it.
void fill_projectiles(Tk1ProjectileList *list, int n) {
    for (int i = 0; i < n; ++i) {
        Tk1ProjectileRequest r = request();
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        if (!F0810_PROJECTILE_Create_Compat(&r, list, &slot, &e)) std::exit(3);
    }
}

// Body of the death-test child. Its exit code tells which check failed: 3 for a refusal among the
// first 60, 4 for an accepted overflow, 5 for a count that moved away from 60. Five refusals are
// made so that a message printed per refusal would show up as more than one line.
void overflow_projectiles_child() {
    auto list = std::make_unique<Tk1ProjectileList>();
    fill_projectiles(list.get(), 60);
    for (int i = 0; i < 5; ++i) {
        Tk1ProjectileRequest r = request();
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        if (F0810_PROJECTILE_Create_Compat(&r, list.get(), &slot, &e) != 0) std::exit(4);
    }
    std::exit(list->count == 60 ? 0 : 5);
}

void overflow_explosions_child() {
    auto list = std::make_unique<Tk1ExplosionList>();
    // Requests 0 to 31 must be accepted and request 32, the thirty-third, refused; either mismatch
    // exits with 4.
    for (int i = 0; i < 33; ++i) {
        Tk1ExplosionRequest r{};
        r.type = kTk1ExplSmoke;
        r.power = 60;
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        if (F0821_EXPLOSION_Create_Compat(&r, list.get(), &slot, &e) != (i < 32 ? 1 : 0))
            std::exit(4);
    }
    std::exit(0);
}

TEST(ProjectileList, TheSixtyFirstIsRefusedWithOneLineHoweverManyAreRefused) {
    // The threadsafe style starts the test program afresh for the child, so what earlier tests did
    // in this process cannot affect how often the message appears.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends and so has to cover the child's entire error output. A
    // second copy of the line, or any other output, fails the test.
    EXPECT_EXIT(overflow_projectiles_child(), testing::ExitedWithCode(0),
                "^BUG0_16: projectile list full \\(count=60, cap=60\\)\\. Glimmerak silently "
                "drops the overflow per PJE-05; the original Corvex F0220 would overflow its per-dungeon "
                "list\\.\n$");
}

TEST(ExplosionList, TheThirtyThirdIsRefusedSilently) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty anchored pattern demands that nothing at all is written to the error stream, in
    // contrast to the projectile list.
    EXPECT_EXIT(overflow_explosions_child(), testing::ExitedWithCode(0), "^$");
}

TEST(ProjectileList, CreationClampsAndGivesTheFirstMoveEvent) {
    auto list = std::make_unique<Tk1ProjectileList>();
    Tk1ProjectileRequest r = request();
    // Each value lies outside what is stored: 300 and 256 come back as 255, -4 as 0, and
    // first_move 7 as 1. The strength of 255 sits on the limit and must pass unchanged.
    r.kinetic_energy = 300;
    r.attack = -4;
    r.step_energy = 256;
    r.strength = 255;
    r.first_move = 7;
    r.source_a = 11;
    r.source_b = 12;
    r.cell = 2;
    int32_t slot = -1;
    Tk1TimelineEvent e{};
    ASSERT_EQ(F0810_PROJECTILE_Create_Compat(&r, list.get(), &slot, &e), 1);
    const Tk1Projectile &p = list->slots[0];
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(p.kinetic_energy, 255);
    EXPECT_EQ(p.attack, 0);
    EXPECT_EQ(p.step_energy, 255);
    EXPECT_EQ(p.strength, 255);
    EXPECT_EQ(p.first_move, 1);
    EXPECT_EQ(p.attack_type, 3);  // an object with no attack type given
    EXPECT_EQ(p.associated_thing, 0xFFFF);
    EXPECT_EQ(p.launch_tick_plus1, 1001u);
    EXPECT_EQ(p.flags, 4);
    // The event repeats what is needed to find the projectile again: w5 is the cell, w6 the slot,
    // w7 and w8 the source pair. Kind 3 is the move event, due one tick after launch.
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.fire_tick, 1001u);
    EXPECT_EQ(e.w5, 2);
    EXPECT_EQ(e.w6, 0);
    EXPECT_EQ(e.w7, 11);
    EXPECT_EQ(e.w8, 12);
    EXPECT_EQ(e.w9, 0);

    // A magical projectile keeps attack type 0; a fireball potion explodes
    // with its own power.
    Tk1ProjectileRequest potion = request(kTk1ProjFireball, 1);
    potion.associated_thing = tk1_thing_make(TK1_THING_POTION, 3);
    ASSERT_EQ(F0810_PROJECTILE_Create_Compat(&potion, list.get(), &slot, &e), 1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(list->slots[1].attack_type, 0);
    // Here 4 is the base flag, 2 comes from the exploding subtype and 1 from the potion as the
    // associated thing.
    EXPECT_EQ(list->slots[1].flags, 4 | 2 | 1);

    Tk1ProjectileRequest bad = request();
    // Directions and cells run from 0 to 3, so 4 and -1 are the nearest values outside. Creation
    // refuses them instead of clamping as it does for the energies.
    bad.direction = 4;
    EXPECT_EQ(F0810_PROJECTILE_Create_Compat(&bad, list.get(), &slot, &e), 0);
    bad = request();
    bad.cell = -1;
    EXPECT_EQ(F0810_PROJECTILE_Create_Compat(&bad, list.get(), &slot, &e), 0);

    // A despawned slot is the next one handed out.
    EXPECT_EQ(F0813_PROJECTILE_Despawn_Compat(list.get(), 0), 1);
    // A free slot is marked by slot -1. The second despawn of the same slot returns 0 and must not
    // lower the count again, which is why one projectile of two is still counted.
    EXPECT_EQ(list->slots[0].slot, -1);
    EXPECT_EQ(F0813_PROJECTILE_Despawn_Compat(list.get(), 0), 0);
    EXPECT_EQ(list->count, 1);
    ASSERT_EQ(F0810_PROJECTILE_Create_Compat(&r, list.get(), &slot, &e), 1);
    EXPECT_EQ(slot, 0);
}

TEST(ProjectileFlight, StepEnergyEqualToKineticEnergySurvivesOnlyTheFirstMove) {
    Tk1Projectile p = projectile();
    // With 6 against 6 the projectile cannot afford a paid step. The first move is free: energy
    // stays 6 and first_move drops to 0. The second step finds kinetic energy no greater than the
    // step energy and ends the flight as spent.
    p.kinetic_energy = 6;
    p.step_energy = 6;
    p.first_move = 1;
    p.cell = 0;  // back half: the first move stays on the square
    const Tk1ProjectileMoveFacts f = open_corridor();
    Step first = advance(p, f);
    EXPECT_EQ(first.outcome.outcome, kTk1ProjFlewOn);
    EXPECT_EQ(first.outcome.ended, 0);
    EXPECT_EQ(first.after.first_move, 0);
    EXPECT_EQ(first.after.kinetic_energy, 6);
    Step second = advance(first.after, f);
    EXPECT_EQ(second.outcome.outcome, kTk1ProjSpent);
    EXPECT_EQ(second.outcome.ended, 1);
}

TEST(ProjectileFlight, EastFromCellThreeCrossesItsSquareThenEntersTheNext) {
    Tk1Projectile p = projectile();
    p.cell = 3;
    // A step energy of 2 is taken from both kinetic energy and attack, giving 98 and 48 after one
    // step.
    p.step_energy = 2;
    const Tk1ProjectileMoveFacts f = open_corridor();
    Step first = advance(p, f, 2000);
    EXPECT_EQ(first.outcome.moves_to_other_square, 0);
    EXPECT_EQ(first.after.cell, 2);
    EXPECT_EQ(first.after.x, 5);
    EXPECT_EQ(first.after.kinetic_energy, 98);
    EXPECT_EQ(first.after.attack, 48);
    EXPECT_EQ(first.outcome.event.kind, 3);
    EXPECT_EQ(first.outcome.event.fire_tick, 2001u);
    // The same facts serve again because the projectile has not left (5, 5) yet. After this step
    // they would be stale, since they describe the way from that square to (6, 5).
    Step second = advance(first.after, f, 2001);
    EXPECT_EQ(second.outcome.moves_to_other_square, 1);
    EXPECT_EQ(second.after.cell, 3);
    EXPECT_EQ(second.after.x, 6);
    EXPECT_EQ(second.outcome.x, 6);
    EXPECT_EQ(second.outcome.cell, 3);
    EXPECT_EQ(second.outcome.event.x, 6);
    EXPECT_EQ(second.outcome.event.w5, 3);
    EXPECT_EQ(second.outcome.event.w6, 7);
}

TEST(ProjectileFlight, ChangingMapsWaitsThreeTicksUnlessNormalised) {
    Tk1Projectile p = projectile();
    Tk1ProjectileMoveFacts f = open_corridor();
    f.target_map = 1;
    f.target_x = 2;
    f.target_y = 9;
    // The direction is stored in fours above the cell, with an offset of 4: the sum is 13, which
    // gives direction 2 and cell 1. These replace the values the flight east would have produced,
    // namely direction 1 and cell 0.
    f.reorientation = 4 + 2 * 4 + 1;  // face south, cell 1
    // This option is global and not part of the projectile or the facts. The test sets it before
    // each step and puts it back to 0 before the last check, so a failing check cannot leave it on
    // for later tests.
    rqz_v1_projectile_speed_normalization_set(0);
    Step slow = advance(p, f, 500);
    EXPECT_EQ(slow.outcome.event.fire_tick, 503u);
    EXPECT_EQ(slow.after.map, 1);
    EXPECT_EQ(slow.after.direction, 2);
    EXPECT_EQ(slow.after.cell, 1);
    rqz_v1_projectile_speed_normalization_set(1);
    Step quick = advance(p, f, 500);
    rqz_v1_projectile_speed_normalization_set(0);
    EXPECT_EQ(quick.outcome.event.fire_tick, 501u);
}

TEST(ProjectileFlight, FrontHalfObstaclesEndTheFlight) {
    struct Case {
        const char *name;
        int element;
        int fluxcage, head_on, off_map;
        int32_t outcome;
    };
    const Case cases[] = {
        {"wall", kWall, 0, 0, 0, kTk1ProjHitObstacle},
        {"edge", kCorridor, 0, 0, 1, kTk1ProjHitObstacle},
        {"fluxcage", kCorridor, 1, 0, 0, kTk1ProjAbsorbed},
        {"head-on", kCorridor, 0, 1, 0, kTk1ProjHeadOn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1ProjectileMoveFacts f = open_corridor();
        f.target_element = c.element;
        f.target_fluxcage = c.fluxcage;
        f.head_on = c.head_on;
        // The "edge" row keeps a corridor as the target element, so only the off-map flag can stop
        // the projectile. It has to count as an obstacle whatever the element says.
        f.target_off_map = c.off_map;
        Tk1Projectile p = projectile();
        // The projectile needs a real thing to carry, otherwise there would be nothing to drop. A
        // wall, the map edge and a head-on meeting leave it behind with drop code 0, but a
        // fluxcage swallows it.
        p.associated_thing = tk1_thing_make(TK1_THING_WEAPON, 4);
        Step s = advance(p, f);
        EXPECT_EQ(s.outcome.outcome, c.outcome);
        EXPECT_EQ(s.outcome.ended, 1);
        // The projectile stays on its own square when the way is blocked; it is not moved first
        // and then taken back.
        EXPECT_EQ(s.after.x, 5);
        EXPECT_EQ(s.outcome.drop, c.outcome == kTk1ProjAbsorbed ? 0 : 1);
        EXPECT_EQ(s.outcome.drop_code, 0);
    }
}

TEST(ProjectileImpact, ExplosionPowerFollowsTheSubtype) {
    struct Case {
        int32_t subtype;
        int32_t type;
        int32_t power;
        int32_t cell;
    };
    // At kinetic energy 100, fireball and poison cloud explode with the full 100, lightning with
    // 50 and the poison bolt with 25. The poison cloud alone fills the whole square, shown by cell
    // 255 in place of the projectile's cell 1.
    const Case cases[] = {
        {kTk1ProjLightning, kTk1ExplLightning, 50, 1},
        {kTk1ProjPoisonBolt, kTk1ExplPoisonBolt, 25, 1},
        {kTk1ProjFireball, kTk1ExplFireball, 100, 1},
        {kTk1ProjPoisonCloud, kTk1ExplPoisonCloud, 100, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subtype);
        Tk1Projectile p = projectile(c.subtype, 1);
        p.poison_attack = 9;
        const Tk1ProjectileMoveFacts f = open_corridor();
        Tk1ProjectileStepOutcome o{};
        uint32_t rng = 1;
        // Calls the collision rule directly with result 1, an obstacle, so no step is paid
        // beforehand and the powers come from the untouched 100.
        ASSERT_EQ(F0820_PROJECTILE_ResolveCollision_Compat(&p, &f, 1, 10, &rng, &o), 1);
        EXPECT_EQ(o.has_explosion, 1);
        EXPECT_EQ(o.drop, 0);
        EXPECT_EQ(o.explosion.type, c.type);
        EXPECT_EQ(o.explosion.power, c.power);
        EXPECT_EQ(o.explosion.cell, c.cell);
        EXPECT_EQ(o.explosion.x, 5);  // an obstacle explodes the projectile where it is
        EXPECT_EQ(o.explosion.poison_attack, 9);
        EXPECT_EQ(o.explosion.projectile_slot, 7);
        EXPECT_EQ(o.explosion.frame_limit, tk1_explosion_frame_limit(c.type));
    }
    // Its own power wins over the kinetic energy; zero power leaves none.
    Tk1Projectile potion = projectile(kTk1ProjFireball, 0);
    potion.flags |= 1;
    potion.explosion_power = 33;
    Tk1ProjectileStepOutcome o{};
    const Tk1ProjectileMoveFacts f = open_corridor();
    // Result 6 places the explosion on the target square, x 6, while result 1 above left it at x
    // 5.
    ASSERT_EQ(F0820_PROJECTILE_ResolveCollision_Compat(&potion, &f, 6, 10, nullptr, &o), 1);
    EXPECT_EQ(o.explosion.power, 33);
    EXPECT_EQ(o.explosion.x, 6);
    potion.explosion_power = 0;
    // The outcome is cleared so that has_explosion from the previous call cannot be mistaken for a
    // result of this one. Zero power still counts as a handled collision, returning 1 with no
    // explosion.
    o = {};
    ASSERT_EQ(F0820_PROJECTILE_ResolveCollision_Compat(&potion, &f, 6, 10, nullptr, &o), 1);
    EXPECT_EQ(o.has_explosion, 0);
    // Result 7 is not a collision this rule knows: it returns 0 and marks the outcome invalid.
    EXPECT_EQ(F0820_PROJECTILE_ResolveCollision_Compat(&potion, &f, 7, 10, nullptr, &o), 0);
    EXPECT_EQ(o.outcome, kTk1ProjInvalid);
}

TEST(ProjectileImpact, NonMaterialGroupsLetOrdinaryProjectilesFlyOn) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.group_struck = 1;
    // Flying east from cell 1 leads into cell 0 of the next square, so bit 0 is the one that makes
    // the group stand in the way. The mask is tested against the cell entered, not the one left.
    f.group_cell_mask = 1 << 0;  // the cell the projectile enters
    f.group_non_material = 1;
    f.creature_type = 14;
    // The group is in the path, yet the ordinary projectile goes on to x 6 and gets its next move
    // event as if the cell were empty.
    Step arrow = advance(projectile(0, 0), f);
    EXPECT_EQ(arrow.outcome.outcome, kTk1ProjFlewOn);
    EXPECT_EQ(arrow.outcome.has_damage, 0);
    EXPECT_EQ(arrow.after.x, 6);
    EXPECT_EQ(arrow.outcome.event.kind, 3);

    // The same facts stop the harm bolt. Damage and explosion are both placed on the target
    // square, x 6, although the projectile started on x 5.
    Step harm = advance(projectile(kTk1ProjHarmNonMaterial, 1), f);
    EXPECT_EQ(harm.outcome.outcome, kTk1ProjHitGroup);
    EXPECT_EQ(harm.outcome.ended, 1);
    EXPECT_EQ(harm.outcome.damage.kind, kTk1DamageOnGroup);
    EXPECT_EQ(harm.outcome.damage.x, 6);
    EXPECT_EQ(harm.outcome.damage.cell, 0);
    EXPECT_EQ(harm.outcome.damage.cell_or_creature_type, 14);
    EXPECT_GT(harm.outcome.damage.damage, 0);
    EXPECT_EQ(harm.outcome.has_explosion, 1);
    EXPECT_EQ(harm.outcome.explosion.type, kTk1ExplHarmNonMaterial);
    EXPECT_EQ(harm.outcome.explosion.x, 6);
}

TEST(ProjectileImpact, AHitAfterAMoveUsesTheAttackFromBeforeThePayment) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.party_struck = 1;
    f.party_cell_mask = 1 << 0;
    Tk1Projectile p = projectile();
    // A step energy of 10 separates the two attack values: the party is struck with the 50 from
    // before the payment, while the outcome reports the remaining 40. Damage to a door uses the
    // value after payment instead.
    p.step_energy = 10;
    p.source_b = 3;
    Step s = advance(p, f);
    EXPECT_EQ(s.outcome.outcome, kTk1ProjHitParty);
    EXPECT_EQ(s.outcome.damage.kind, kTk1DamageOnParty);
    EXPECT_EQ(s.outcome.damage.mask, 6);
    EXPECT_EQ(s.outcome.damage.damage, 50);
    EXPECT_EQ(s.outcome.damage.cell, 0);
    EXPECT_EQ(s.outcome.damage.source, 3);
    EXPECT_EQ(s.outcome.attack, 40);
}

TEST(ProjectileDoor, ThePassTestByClassAndDoor) {
    // One door situation per row; mask and code describe the thing the projectile carries, and
    // passes is the expected answer.
    struct Case {
        const char *name;
        int32_t cls, subtype, state, lets, mask, code, attack;
        int32_t passes;
    };
    // States 0 and 5 let everything listed through, even a fireball. At state 4 the door must let
    // projectiles pass at all, and then the class decides: of the magical bolts only the harm bolt
    // gets through, while an object needs slot bit 0x100, an allowed code and enough attack.
    const Case cases[] = {
        {"open door", 0, 0, 0, 0, 0, 0, 50, 1},
        {"destroyed door", 1, 128, 5, 0, 0, 0, 50, 1},
        {"fireball at a grate", 1, 128, 4, 1, 0, 0, 50, 0},
        {"harm bolt at a grate", 1, 131, 4, 1, 0, 0, 50, 1},
        {"open-door bolt at a grate", 1, 132, 4, 1, 0, 0, 50, 0},
        {"harm bolt at a solid door", 1, 131, 4, 0, 0, 0, 50, 0},
        {"arrow without the slot bit", 0, 0, 4, 1, 0, 0, 255, 0},
        {"arrow with full attack", 0, 0, 4, 1, 0x100, 0, 255, 1},
        {"arrow with no attack", 0, 0, 4, 1, 0x100, 0, 0, 0},
        {"object code never passing", 0, 0, 4, 1, 0x100, 180, 255, 0},
        {"other class", 2, 0, 4, 1, 0x100, 0, 255, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1Projectile p = projectile(c.subtype, c.cls);
        p.associated_slot_mask = c.mask;
        p.associated_code = c.code;
        // For an object, attack acts as the chance to slip through: 255 passes and 0 does not. The
        // table stays at these extremes because values between them would hang on the random roll.
        p.attack = c.attack;
        Tk1ProjectileMoveFacts f = open_corridor();
        f.door_state = c.state;
        f.door_lets_projectiles = c.lets;
        uint32_t rng = 99;
        // Starts at -1, which matches no row, so a call that forgot to write its answer would be
        // noticed.
        int32_t passes = -1;
        ASSERT_EQ(F0816_PROJECTILE_DoesPassThroughDoor_Compat(&p, &f, &rng, &passes), 1);
        EXPECT_EQ(passes, c.passes);
    }
}

TEST(ProjectileDoor, AClosedDoorTakesDamageAndTheOpenDoorBoltAnimatesIt) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.target_element = kDoor;
    f.door_state = 4;
    Tk1Projectile arrow = projectile();
    arrow.attack = 20;
    arrow.associated_thing = tk1_thing_make(TK1_THING_JUNK, 2);
    Step hit = advance(arrow, f, 700);
    EXPECT_EQ(hit.outcome.outcome, kTk1ProjHitDoor);
    EXPECT_EQ(hit.outcome.has_door_damage_event, 1);
    // The outcome has a single event, shared by all results: kind 3 moves the projectile, 10
    // damages a door and 9 animates one. The has_ flags tell which door case applies.
    EXPECT_EQ(hit.outcome.event.kind, 10);
    EXPECT_EQ(hit.outcome.event.fire_tick, 701u);
    EXPECT_EQ(hit.outcome.event.x, 6);
    EXPECT_EQ(hit.outcome.event.w8, 2);
    EXPECT_EQ(hit.outcome.event.w9, 1);
    // attack after payment (19) + 1 + random(20)
    EXPECT_GE(hit.outcome.event.w6, 20);
    EXPECT_LE(hit.outcome.event.w6, 39);
    EXPECT_EQ(hit.outcome.drop, 1);
    EXPECT_EQ(hit.outcome.drop_code, 4);

    // With door_flag2 set, the open-door bolt acts on the door before the question of passing
    // arises. An arrow would fly through state 0, but the bolt ends here and sends event kind 9.
    f.door_flag2 = 1;
    f.door_state = 0;  // even an open door turns the open-door bolt
    Step bolt = advance(projectile(kTk1ProjOpenDoor, 1), f, 700);
    EXPECT_EQ(bolt.outcome.outcome, kTk1ProjHitDoor);
    EXPECT_EQ(bolt.outcome.has_door_event, 1);
    EXPECT_EQ(bolt.outcome.event.kind, 9);
    EXPECT_EQ(bolt.outcome.event.w6, 10);
    EXPECT_EQ(bolt.outcome.event.w7, 2);
    EXPECT_EQ(bolt.outcome.event.w8, kTk1ProjOpenDoor);
    EXPECT_EQ(bolt.outcome.drop_code, 4);
}

TEST(ProjectileFlight, MalformedAndInactiveProjectiles) {
    const Tk1ProjectileMoveFacts f = open_corridor();
    Tk1Projectile p = projectile();
    p.live = 0;
    Tk1Projectile after{};
    Tk1ProjectileStepOutcome o{};
    // An inactive projectile is a valid call with nothing to do: it returns 1 and ended stays 0. A
    // malformed one, below, returns 0 and reports ended 1. Both carry the outcome kTk1ProjInvalid,
    // so that value alone does not tell them apart. Neither needs a random state.
    EXPECT_EQ(F0811_PROJECTILE_Advance_Compat(&p, &f, 1, nullptr, &after, &o), 1);
    EXPECT_EQ(o.outcome, kTk1ProjInvalid);
    EXPECT_EQ(o.ended, 0);
    p = projectile();
    p.direction = 9;
    EXPECT_EQ(F0811_PROJECTILE_Advance_Compat(&p, &f, 1, nullptr, &after, &o), 0);
    EXPECT_EQ(o.outcome, kTk1ProjInvalid);
    EXPECT_EQ(o.ended, 1);
}

// An explosion filling square (5, 5): cell 255 goes with centred 1. A test that wants it in one
// cell has to change both fields together.
Tk1Explosion explosion(int32_t type, int32_t power) {
    Tk1Explosion x{};
    x.slot = 3;
    x.type = type;
    x.map = 0;
    x.x = 5;
    x.y = 5;
    x.cell = 255;
    x.centred = 1;
    x.power = power;
    x.source_a = 1;
    x.source_b = 2;
    x.live = 1;
    return x;
}

TEST(ExplosionFrames, APoisonCloudOfTwentyRunsSixFrames) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.party_struck = 1;
    Tk1Explosion x = explosion(kTk1ExplPoisonCloud, 20);
    uint32_t rng = 5;
    std::vector<int32_t> powers;
    int frames = 0;
    for (;;) {
        // The power is recorded before the frame runs, so the list also holds the last frame's
        // power, for which no successor is taken over.
        powers.push_back(x.power);
        Tk1Explosion next{};
        Tk1ExplosionFrameOutcome o{};
        ASSERT_EQ(F0822_EXPLOSION_Advance_Compat(&x, &f, 100, &rng, &next, &o), 1);
        ++frames;
        // The party is hurt in the final frame too, so this check comes before the loop can end.
        ASSERT_EQ(o.has_party_action, 1);
        EXPECT_EQ(o.party.damage, 1);
        EXPECT_EQ(o.party.mask, 0);
        EXPECT_EQ(o.frames_done, frames);
        if (o.outcome == kTk1ExplFinished) {
            EXPECT_EQ(o.despawn, 1);
            break;
        }
        ASSERT_EQ(o.outcome, kTk1ExplContinues);
        EXPECT_EQ(o.event.kind, 4);
        EXPECT_EQ(o.event.fire_tick, 101u);
        // The event carries the power of the coming frame, not of the one just played: after the
        // first frame it holds 17, not 20.
        EXPECT_EQ(o.event.w8, next.power);
        // Keeps a cloud that never finishes from looping forever. Six frames are expected, each
        // costing 3 power: 20 falls to 5, and the frame at 5 is the last.
        ASSERT_LT(frames, 10);
        x = next;
    }
    EXPECT_EQ(powers, (std::vector<int32_t>{20, 17, 14, 11, 8, 5}));
}

TEST(ExplosionFrames, SmokeFluxcageAndRebirthStages) {
    struct Case {
        int32_t type, power;
        int32_t outcome, type_after, power_after;
        uint32_t fire;  // 0: no event
    };
    // Smoke at 56 loses 40 and goes on with 16, while at 55 it finishes with its power untouched,
    // which pins the limit between them. Fluxcage and rebirth stage 2 stay in the list without an
    // event, so no frame of their own ends them. Stage 1 turns into stage 2 five ticks later, at
    // 105.
    const Case cases[] = {
        {kTk1ExplSmoke, 56, kTk1ExplContinues, kTk1ExplSmoke, 16, 101},
        {kTk1ExplSmoke, 55, kTk1ExplFinished, kTk1ExplSmoke, 55, 0},
        {kTk1ExplFluxcage, 10, kTk1ExplStays, kTk1ExplFluxcage, 10, 0},
        {kTk1ExplRebirthStage2, 10, kTk1ExplStays, kTk1ExplRebirthStage2, 10, 0},
        {kTk1ExplRebirthStage1, 10, kTk1ExplContinues, kTk1ExplRebirthStage2, 10, 105},
        {kTk1ExplSlime, 10, kTk1ExplFinished, kTk1ExplSlime, 10, 0},
    };
    for (const Case &c : cases) {
        // Type times 1000 plus power gives each row its own number in a failure message.
        SCOPED_TRACE(c.type * 1000 + c.power);
        const Tk1ProjectileMoveFacts f = open_corridor();
        const Tk1Explosion x = explosion(c.type, c.power);
        Tk1Explosion next{};
        Tk1ExplosionFrameOutcome o{};
        // None of these types needs a random roll, so the frame has to work without a random
        // state.
        ASSERT_EQ(F0822_EXPLOSION_Advance_Compat(&x, &f, 100, nullptr, &next, &o), 1);
        EXPECT_EQ(o.outcome, c.outcome);
        EXPECT_EQ(next.type, c.type_after);
        EXPECT_EQ(o.power, c.power_after);
        EXPECT_EQ(o.despawn, c.outcome == kTk1ExplFinished ? 1 : 0);
        if (c.fire) {
            EXPECT_EQ(o.event.kind, 4);
            EXPECT_EQ(o.event.fire_tick, c.fire);
            EXPECT_EQ(o.event.w7, c.type_after);
        } else {
            // Kind -1 stands for "no event"; the caller must not schedule it.
            EXPECT_EQ(o.event.kind, -1);
        }
    }
}

TEST(ExplosionFrames, AFireballOnAClosedDoorSquareHitsTheGroupAndTheDoor) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.group_struck = 1;
    f.creature_type = 9;
    f.door_state = 4;
    Tk1Explosion x = explosion(kTk1ExplFireball, 40);
    x.cell = 2;
    x.centred = 0;
    Tk1Explosion next{};
    Tk1ExplosionFrameOutcome o{};
    uint32_t rng = 3;
    ASSERT_EQ(F0822_EXPLOSION_Advance_Compat(&x, &f, 300, &rng, &next, &o), 1);
    EXPECT_EQ(o.outcome, kTk1ExplFinished);
    ASSERT_EQ(o.has_group_action, 1);
    EXPECT_EQ(o.has_party_action, 0);
    EXPECT_EQ(o.group.kind, kTk1DamageOnGroup);
    EXPECT_EQ(o.group.attack_type, 1);
    EXPECT_EQ(o.group.cell_or_creature_type, 9);
    // 20 + random(21) + 2
    EXPECT_GE(o.group.damage, 22);
    EXPECT_LE(o.group.damage, 42);
    ASSERT_EQ(o.has_door_event, 1);
    EXPECT_EQ(o.event.kind, 10);
    EXPECT_EQ(o.event.fire_tick, 301u);
    EXPECT_EQ(o.event.w5, 2);
    // Group and door share one roll: the door event holds exactly the damage the group took, not a
    // second random value.
    EXPECT_EQ(o.event.w6, o.group.damage);
    EXPECT_EQ(o.event.w8, 2);

    // A second source pair spares the creatures but not the door.
    x.alt_source_a = 1;
    // The frame writes its result to next and leaves x as it was, so the same explosion can be run
    // again with just the source changed. The outcome is reused as well, so has_group_action must
    // be reset by the call.
    ASSERT_EQ(F0822_EXPLOSION_Advance_Compat(&x, &f, 300, &rng, &next, &o), 1);
    EXPECT_EQ(o.has_group_action, 0);
    EXPECT_EQ(o.has_door_event, 1);
}

TEST(ExplosionFrames, InitialBurstRespectsTheGroupResistance) {
    Tk1ProjectileMoveFacts f = open_corridor();
    f.group_struck = 1;
    const Tk1Explosion x = explosion(kTk1ExplLightning, 40);
    Tk1ExplosionFrameOutcome o{};
    // One random state runs through all the calls, so adding or moving one may change later rolls.
    // That is why damage is checked as a range.
    uint32_t rng = 1;
    // Resistance 16 and 15 both keep the group from harm but differ in the return value, 0 against
    // 1. Once the party is struck as well, further down, resistance 16 returns 1 because there is
    // someone else to hit.
    EXPECT_EQ(F0213_EXPLOSION_ComputeInitialBurst_Compat(&x, &f, 16, &rng, &o), 0);
    EXPECT_EQ(F0213_EXPLOSION_ComputeInitialBurst_Compat(&x, &f, 15, &rng, &o), 1);
    EXPECT_EQ(o.has_group_action, 0);
    ASSERT_EQ(F0213_EXPLOSION_ComputeInitialBurst_Compat(&x, &f, 0, &rng, &o), 1);
    ASSERT_EQ(o.has_group_action, 1);
    // (20 + random(21) + 2) / 2, less random(1) = 0
    EXPECT_GE(o.group.damage, 11);
    EXPECT_LE(o.group.damage, 21);
    f.party_struck = 1;
    ASSERT_EQ(F0213_EXPLOSION_ComputeInitialBurst_Compat(&x, &f, 16, &rng, &o), 1);
    EXPECT_EQ(o.has_party_action, 1);
    // The mask 63 has its six lowest bits set.
    EXPECT_EQ(o.party.mask, 63);
    const Tk1Explosion smoke = explosion(kTk1ExplSmoke, 40);
    // Smoke is accepted yet harms nobody, even with the party on its square.
    EXPECT_EQ(F0213_EXPLOSION_ComputeInitialBurst_Compat(&smoke, &f, 16, &rng, &o), 1);
    EXPECT_EQ(o.has_party_action, 0);
}

TEST(ExplosionList, CreationClampsAndSchedulesTheFirstFrame) {
    auto list = std::make_unique<Tk1ExplosionList>();
    Tk1ExplosionRequest r{};
    r.type = kTk1ExplRebirthStage1;
    r.power = 400;
    r.cell = 255;
    r.centred = 5;
    r.start_tick = 50;
    r.source_a = 8;
    r.source_b = 9;
    int32_t slot = -1;
    Tk1TimelineEvent e{};
    ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&r, list.get(), &slot, &e), 1);
    const Tk1Explosion &x = list->slots[0];
    // The stored power is clamped to 255, but the event keeps the requested 400 in w8. The two
    // must not be taken for the same number.
    EXPECT_EQ(x.power, 255);
    EXPECT_EQ(x.centred, 1);
    EXPECT_EQ(x.frame_limit, 2);
    // Rebirth stage 1 waits five ticks for its first frame, 50 to 55. The unlisted type 200 below
    // is still accepted, with a frame limit of 1 and its first frame at the next tick, 51.
    EXPECT_EQ(x.first_advance_tick, 55u);
    EXPECT_EQ(e.kind, 4);
    EXPECT_EQ(e.fire_tick, 55u);
    EXPECT_EQ(e.w8, 400);
    EXPECT_EQ(e.w9, 8);
    EXPECT_EQ(e.w10, 9);
    r.type = 200;
    ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&r, list.get(), &slot, &e), 1);
    EXPECT_EQ(list->slots[1].frame_limit, 1);
    EXPECT_EQ(list->slots[1].first_advance_tick, 51u);
    EXPECT_EQ(F0824_EXPLOSION_Despawn_Compat(list.get(), 0), 1);
    EXPECT_EQ(F0824_EXPLOSION_Despawn_Compat(list.get(), 0), 0);
    EXPECT_EQ(list->count, 1);
}

TEST(ExplosionRules, HarmNonMaterialAttackOnTypeNineteen) {
    int32_t out = -1;
    // A negative attack becomes 0 for an ordinary creature type as well. The first three calls
    // pass no random state, so they have to be decided without a roll.
    EXPECT_EQ(F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(-5, 3, 1, 0x80, nullptr, &out), 1);
    EXPECT_EQ(out, 0);
    // For type 19 with third argument 1, the fourth decides: 0x7F gives no attack at all, 0x80
    // gives the rolled one. With third argument 0 the attack of 40 is returned unchanged.
    EXPECT_EQ(F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(40, 19, 1, 0x7F, nullptr, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(40, 19, 0, 0, nullptr, &out), 1);
    EXPECT_EQ(out, 40);
    uint32_t rng = 77;
    EXPECT_EQ(F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(40, 19, 1, 0x80, &rng, &out), 1);
    // 40 + random(4) + random(11) - 5
    EXPECT_GE(out, 35);
    EXPECT_LE(out, 48);
}

TEST(ProjectileSavedForms, RoundTripAndShortBuffers) {
    auto list = std::make_unique<Tk1ProjectileList>();
    // A value in the reserved field shows that it is saved too, not skipped or written as zero.
    list->reserved = -77;
    fill_projectiles(list.get(), 3);
    // This tick lies beyond the signed 32-bit range, so it only survives if all four bytes are
    // kept and read back as unsigned.
    list->slots[1].launch_tick = 0xFFFFFFF0u;
    std::vector<uint8_t> bytes(kTk1ProjectileListSize);
    // One byte too few is enough for a refusal, reported as size 0 and not as a partial write.
    EXPECT_EQ(F0829_PROJECTILE_ListSerialize_Compat(list.get(), bytes.data(), bytes.size() - 1), 0u);
    ASSERT_EQ(F0829_PROJECTILE_ListSerialize_Compat(list.get(), bytes.data(), bytes.size()),
              kTk1ProjectileListSize);
    // The count comes first in the saved form, lowest byte first.
    EXPECT_EQ(bytes[0], 3);
    auto back = std::make_unique<Tk1ProjectileList>();
    ASSERT_EQ(F0829_PROJECTILE_ListDeserialize_Compat(back.get(), bytes.data(), bytes.size()),
              kTk1ProjectileListSize);
    // Compares the lists as raw memory, so a field forgotten by either direction shows up without
    // being named. This relies on both lists starting out zeroed.
    EXPECT_EQ(std::memcmp(back.get(), list.get(), sizeof *list), 0);

    uint8_t one[kTk1ProjectileSize];
    ASSERT_EQ(F0827_PROJECTILE_InstanceSerialize_Compat(&list->slots[1], one, sizeof one),
              kTk1ProjectileSize);
    Tk1Projectile p{};
    ASSERT_EQ(F0827_PROJECTILE_InstanceDeserialize_Compat(&p, one, sizeof one), kTk1ProjectileSize);
    EXPECT_EQ(p.launch_tick, 0xFFFFFFF0u);
    EXPECT_EQ(F0827_PROJECTILE_InstanceDeserialize_Compat(&p, one, sizeof one - 1), 0u);

    auto explosions = std::make_unique<Tk1ExplosionList>();
    explosions->count = 2;
    // Slot 31 lies far beyond the count of 2. The whole slot array has to be saved, because used
    // slots need not sit together at the front.
    explosions->slots[31].power = 9;
    std::vector<uint8_t> xbytes(kTk1ExplosionListSize);
    ASSERT_EQ(F0829_EXPLOSION_ListSerialize_Compat(explosions.get(), xbytes.data(), xbytes.size()),
              kTk1ExplosionListSize);
    auto xback = std::make_unique<Tk1ExplosionList>();
    EXPECT_EQ(F0829_EXPLOSION_ListDeserialize_Compat(xback.get(), xbytes.data(), xbytes.size() - 1),
              0u);
    EXPECT_EQ(xback->count, 0);  // a refused read leaves the list alone
    ASSERT_EQ(F0829_EXPLOSION_ListDeserialize_Compat(xback.get(), xbytes.data(), xbytes.size()),
              kTk1ExplosionListSize);
    EXPECT_EQ(xback->slots[31].power, 9);
    uint8_t xone[kTk1ExplosionSize];
    EXPECT_EQ(F0828_EXPLOSION_InstanceSerialize_Compat(&explosions->slots[31], xone, sizeof xone),
              kTk1ExplosionSize);
}

}  // namespace
