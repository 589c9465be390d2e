// What a stopped projectile leaves behind: sounds and log lines, creature
// and champion damage, the carried object's landing, and explosion damage
// spread over the party and a group; the torch drain of the hands.
#include "tk1/rules/tk1_impact_plans.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "support/loaded_dungeon.h"
#include "tk1/rules/tk1_lifecycle.h"

namespace {

// Every test projectile starts at slot 7, map 1, square (4, 5), cell 2, and later tests build
// their expected values from these numbers. Fields not set here are zero, including flags and
// poison_attack, so a test that needs them must set them itself.
Tk1Projectile projectile(int32_t cls, int32_t subtype, int32_t kinetic, int32_t attack = 0) {
    Tk1Projectile p{};
    p.slot = 7;
    p.projectile_class = cls;
    p.subtype = subtype;
    p.kinetic_energy = kinetic;
    p.attack = attack;
    p.map = 1;
    p.x = 4;
    p.y = 5;
    p.cell = 2;
    // 0xFFFF means nothing is carried, whereas zero could be read as a real thing word. Tests of a
    // carried object overwrite this.
    p.associated_thing = 0xFFFF;
    p.live = 1;
    return p;
}

// The second argument is the index of the last creature, not a count: a lone creature passes 0 and
// a group of three passes 2. cells packs two bits per creature with creature 0 lowest, or holds
// 255 for a centred group. The health list must fit the group's health array, because the copy
// loop has no bound of its own.
Tk1ThingGroup group(int type, int last, uint8_t cells, std::initializer_list<uint16_t> health) {
    Tk1ThingGroup g{};
    g.link = 0xFFFE;
    g.possessions = 0xFFFE;
    g.creature_type = static_cast<uint8_t>(type);
    g.cells = cells;
    g.count_field = static_cast<uint8_t>(last);
    int k = 0;
    for (uint16_t h : health) g.health[k++] = h;
    return g;
}

// Only the outcome code and the ended mark are set. has_explosion and has_damage stay 0, so a test
// must switch on each part it wants the code under test to see.
Tk1ProjectileStepOutcome stop(int32_t kind) {
    Tk1ProjectileStepOutcome o{};
    o.outcome = kind;
    o.ended = 1;
    return o;
}

// An explosion, when there is one, picks the sound; otherwise the projectile's class, subtype and
// remaining energy do. A result of -1 means silence.
TEST(ImpactSound, ByExplosionAndProjectile) {
    struct Case {
        const char *name;
        int32_t kind;
        int32_t cls, subtype, kinetic;
        int32_t explosion_type;  // -1 none
        int32_t power;
        int32_t sound;
    };
    // Several rows sit on either side of a limit: burst power 80 gives sound 6 and 81 gives 5, a
    // poison bolt falls silent at energy 3 but not 4, and lightning at 1 but not 2. The class 0
    // object with subtype 134 still sounds at energy 1, so the energy limit belongs to class 1.
    // The last two rows show that the outcome can silence an impact that would otherwise be heard.
    const Case cases[] = {
        {"fireball burst, weak", kTk1ProjHitObstacle, 1, 128, 90, 0, 80, 6},
        {"fireball burst, strong", kTk1ProjHitGroup, 1, 128, 90, 0, 81, 5},
        {"lightning burst", kTk1ProjHitDoor, 1, 130, 90, 2, 40, 6},
        {"smoke is silent", kTk1ProjHeadOn, 1, 128, 90, 40, 200, -1},
        {"poison cloud", kTk1ProjHitParty, 1, 135, 90, 7, 40, 16},
        {"spent poison bolt", kTk1ProjHitObstacle, 1, 134, 3, -1, 0, -1},
        {"poison bolt", kTk1ProjHitObstacle, 1, 134, 4, -1, 0, 16},
        {"spent lightning", kTk1ProjHitObstacle, 1, 130, 1, -1, 0, -1},
        {"lightning", kTk1ProjHitObstacle, 1, 130, 2, -1, 0, 4},
        {"object carrying 134", kTk1ProjHitObstacle, 0, 134, 1, -1, 0, 16},
        {"thrown potion", kTk1ProjHitObstacle, 0, 128, 20, -1, 0, 4},
        {"plain arrow", kTk1ProjHitGroup, 0, 0, 20, -1, 0, 0},
        {"absorbed: no sound", kTk1ProjAbsorbed, 1, 128, 90, 0, 50, -1},
        {"spent: no sound", kTk1ProjSpent, 0, 0, 20, -1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Tk1Projectile p = projectile(c.cls, c.subtype, c.kinetic);
        Tk1ProjectileStepOutcome o = stop(c.kind);
        // Explosion type 0 is a real type, used by the first two rows, so the table marks "no
        // explosion" with -1 and has_explosion stays 0.
        if (c.explosion_type >= 0) {
            o.has_explosion = 1;
            o.explosion.type = c.explosion_type;
            o.explosion.power = c.power;
        }
        EXPECT_EQ(tk1_v1_projectile_impact_source_sound_index_pc34(&p, &o), c.sound);
    }
}

TEST(ImpactLog, CodesAndNames) {
    const int32_t expected[] = {0, 1, 2, 0, 0, 3, 4, 5, 6, 0, -3};
    for (int32_t kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        // The eleventh pass replaces the kind with -3, to check that a negative outcome gives code
        // 0 and no line instead of being passed through.
        Tk1ProjectileStepOutcome o = stop(kind == 10 ? -3 : kind);
        Tk1V1ImpactLogPlan plan{};
        ASSERT_EQ(tk1_v1_projectile_impact_log_plan_pc34(&o, &plan), 1);
        const int32_t want = kind == 10 ? 0 : expected[kind];
        EXPECT_EQ(plan.code, want);
        // Code 0 and a missing line go together, so outcomes 3, 4 and 9 are handled successfully,
        // with return value 1, yet print nothing.
        EXPECT_EQ(plan.has_line, want != 0);
    }
    EXPECT_STREQ(tk1_v1_projectile_subtype_name_pc34(0), "MISSILE");
    EXPECT_STREQ(tk1_v1_projectile_subtype_name_pc34(130), "LIGHTNING BOLT");
    // Subtype 133 has no name of its own here and gets the general word, which differs from the
    // "MISSILE" of subtype 0.
    EXPECT_STREQ(tk1_v1_projectile_subtype_name_pc34(133), "PROJECTILE");
}

TEST(ImpactExplosion, RequestCarriesPoisonTickAndSlot) {
    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitGroup);
    Tk1ExplosionRequest r{};
    // The odd starting value shows that a refused call still clears the request: type must come
    // back as 0, not 99.
    r.type = 99;
    EXPECT_EQ(tk1_v1_projectile_explosion_create_input_pc34(&o, 50, &r), 0);
    EXPECT_EQ(r.type, 0);

    o.has_explosion = 1;
    // The values are positional, so moving or inserting a field in the struct silently changes
    // what this line means. Cell 255 comes with the centred mark set.
    o.explosion = Tk1ExplosionOnImpact{-1, 7, 2, 3, 4, 255, 1, 40, 0, 30, 12, 0, 1, 9, 17, 0, 0, 0};
    ASSERT_EQ(tk1_v1_projectile_explosion_create_input_pc34(&o, 500, &r), 1);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(r.power, 40);
    EXPECT_EQ(r.cell, 255);
    EXPECT_EQ(r.centred, 1);
    EXPECT_EQ(r.kept, 12);
    // The start tick is the 500 passed to the call; the outcome itself does not supply it.
    EXPECT_EQ(r.start_tick, 500u);
    EXPECT_EQ(r.source_a, 1);
    EXPECT_EQ(r.source_b, 9);
    EXPECT_EQ(r.extra, 17);
}

// A creature keeps a thrown weapon only if every condition holds at once, so each refusing row
// changes a single input of the "kept" row.
TEST(ImpactKeepWeapon, OnlySurvivingKeepersOfSharpThrownWeapons) {
    const uint16_t dagger = tk1_thing_make(TK1_THING_WEAPON, 3);
    const uint16_t flask = tk1_thing_make(TK1_THING_POTION, 3);
    struct Case {
        const char *name;
        uint16_t thing;
        int32_t flags, outcome, attributes, weapon_type;
        int32_t attach;
    };
    // Outcome 3 is a creature that survived and 4 one that died, attribute bit 0x400 marks a
    // creature that keeps weapons, and types 8 and 32 are both sharp. Flags 6 differ from 4 only
    // in bit 2, and that alone is enough to refuse.
    const Case cases[] = {
        {"kept", dagger, 4, 3, 0x400, 8, 1},
        {"every sharp type", dagger, 4, 3, 0x400, 32, 1},
        {"blunt weapon", dagger, 4, 3, 0x400, 9, 0},
        {"creature died", dagger, 4, 4, 0x400, 8, 0},
        {"creature does not keep", dagger, 4, 3, 0x040, 8, 0},
        {"explosive subtype", dagger, 6, 3, 0x400, 8, 0},
        {"not a weapon", flask, 4, 3, 0x400, 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1Projectile p = projectile(0, 0, 30);
        p.associated_thing = c.thing;
        p.flags = c.flags;
        Tk1V1GroupSlotMaterialization m{};
        // The return value is 1 even when the weapon is not kept. The decision is in
        // attach_to_group, so a caller must not take success for permission.
        ASSERT_EQ(tk1_v1_projectile_group_slot_materialization_plan_pc34(
                      &p, c.outcome, c.attributes, c.weapon_type, &m),
                  1);
        EXPECT_EQ(m.attach_to_group, c.attach);
    }
    // The sweep goes past the highest accepted type, 32, so it catches both a missing sharp type
    // and an extra one within 0 to 40.
    for (int t = 0; t <= 40; ++t) {
        const bool sharp = t == 8 || t == 27 || t == 28 || t == 31 || t == 32;
        EXPECT_EQ(tk1_v1_thrown_sharp_weapon_type_kept_by_creature_pc34(t), sharp ? 1 : 0) << t;
    }
}

// The receipt does not walk the dungeon. The caller hands over the chain as an array in link
// order, and the plan names the thing after which the new one is to be linked.
TEST(ImpactChainAttach, FirstAfterLastOrTooLong) {
    const uint16_t arrow = tk1_thing_make(TK1_THING_WEAPON, 5);
    const uint16_t a = tk1_thing_make(TK1_THING_JUNK, 1);
    const uint16_t b = tk1_thing_make(TK1_THING_ARMOUR, 2);
    const uint16_t chain[] = {a, b, 0xFFFE, 0};
    Tk1V1ChainAttachPlan plan{};

    // With 0xFFFE as the first thing the list is empty, so a null chain of length 0 is accepted
    // and the arrow becomes the first thing.
    ASSERT_EQ(
        tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(arrow, 0xFFFE, nullptr, 0, &plan),
        1);
    EXPECT_EQ(plan.as_first, 1);
    EXPECT_EQ(plan.after, 0xFFFE);

    ASSERT_EQ(tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(arrow, a, chain, 4, &plan), 1);
    EXPECT_EQ(plan.as_first, 0);
    EXPECT_EQ(plan.chain_too_long, 0);
    // The walk stops at the 0xFFFE in the third place, so b is the last thing and the trailing 0
    // is never taken for one.
    EXPECT_EQ(plan.after, b);

    // The end marker lies beyond the given length: nothing is attached.
    ASSERT_EQ(tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(arrow, a, chain, 2, &plan), 1);
    // The call still returns 1 here. A caller has to look at chain_too_long before using after,
    // which holds only the end marker and names nothing to link to.
    EXPECT_EQ(plan.chain_too_long, 1);
    EXPECT_EQ(plan.after, 0xFFFE);

    // The end marker is not a thing and cannot be attached, and an explosion is refused even with
    // a complete chain.
    EXPECT_EQ(tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(0xFFFE, a, chain, 4, &plan),
              0);
    EXPECT_EQ(tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(
                  tk1_thing_make(TK1_THING_EXPLOSION, 1), a, chain, 4, &plan),
              0);

    // On a square the cell bits stay on the thing; a first thing of 0xFFFF
    // is an empty square too.
    const uint16_t in_cell_3 = static_cast<uint16_t>(arrow | (3 << 14));
    ASSERT_EQ(
        tk1_v1_projectile_square_attach_receipt_f0215_pc34(in_cell_3, 0xFFFF, nullptr, 0, &plan),
        1);
    EXPECT_EQ(plan.as_first, 1);
    // The cell bits tell where on the square the thing lies, so losing them would move the object
    // to cell 0.
    EXPECT_EQ(plan.thing, in_cell_3);
    ASSERT_EQ(tk1_v1_projectile_square_attach_receipt_f0215_pc34(in_cell_3, a, chain, 4, &plan), 1);
    EXPECT_EQ(plan.after, b);
    // Cell bits of 1 are added to show that the type is still recognised beneath them: an
    // explosion is refused in any cell it is given here, not just in cell 0.
    EXPECT_EQ(tk1_v1_projectile_square_attach_receipt_f0215_pc34(
                  static_cast<uint16_t>(tk1_thing_make(TK1_THING_EXPLOSION, 1) | (1 << 14)), a,
                  chain, 4, &plan),
              0);
}

TEST(ImpactMaterialization, FlaskBreaksDropsOrStays) {
    const uint16_t flask = tk1_thing_make(TK1_THING_POTION, 2);
    const uint16_t dagger = tk1_thing_make(TK1_THING_WEAPON, 4);
    struct Case {
        const char *name;
        uint16_t thing;
        int32_t flags, has_explosion, keep, potions;
        int32_t disposition;
    };
    // The flask has index 2, so it needs at least 3 potion records to exist. With only 2 it is not
    // consumed but kept, which avoids touching a record beyond the table. A flask flagged as
    // explosive but with no burst is kept too, while the same flask without the flag drops like
    // any object.
    const Case cases[] = {
        {"flask breaks in its own burst", flask, 1, 1, 0, 3, kTk1CarriedConsumed},
        {"flask beyond the potion records", flask, 1, 1, 0, 2, kTk1CarriedKept},
        {"flask without a burst", flask, 1, 0, 0, 3, kTk1CarriedKept},
        {"thrown flask that is no explosive", flask, 0, 1, 0, 3, kTk1CarriedDropped},
        {"dagger drops", dagger, 0, 0, 0, 3, kTk1CarriedDropped},
        {"dagger kept by the creature", dagger, 0, 0, 1, 3, kTk1CarriedKept},
        {"no carried thing", 0xFFFF, 0, 0, 0, 3, kTk1CarriedNone},
        {"a creature is not carried", tk1_thing_make(TK1_THING_GROUP, 1), 0, 0, 0, 3,
         kTk1CarriedNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1Projectile p = projectile(0, 0, 30);
        p.associated_thing = c.thing;
        p.flags = c.flags;
        Tk1ProjectileStepOutcome o = stop(kTk1ProjHitObstacle);
        o.has_explosion = c.has_explosion;
        Tk1V1MaterializationPlan plan{};
        ASSERT_EQ(tk1_v1_projectile_materialization_plan_pc34(&p, &o, c.keep, c.potions, &plan), 1);
        EXPECT_EQ(plan.disposition, c.disposition);
        // flask_breaks and drop repeat the disposition as flags. For "kept" and "none" both are 0,
        // so those two cases can be told apart only by the disposition.
        EXPECT_EQ(plan.flask_breaks, c.disposition == kTk1CarriedConsumed);
        EXPECT_EQ(plan.drop, c.disposition == kTk1CarriedDropped);
    }
}

TEST(ImpactMaterialization, PartyHitLandsWhereTheChampionStands) {
    Tk1Projectile p = projectile(0, 0, 30);
    p.associated_thing = tk1_thing_make(TK1_THING_WEAPON, 4);
    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitParty);
    // The outcome is placed at (5, 5) cell 3 while the projectile is at (4, 5) cell 2. Only x and
    // cell differ, so these are the fields that show which position was used.
    o.map = 1;
    o.x = 5;
    o.y = 5;
    o.cell = 3;

    // Without a damage action the projectile's own square and cell count.
    Tk1V1MaterializationReceipt r{};
    ASSERT_EQ(
        tk1_v1_projectile_materialization_receipt_f0215_pc34(&p, &o, 0, 0, 0xFFFE, nullptr, 0, &r),
        1);
    EXPECT_EQ(r.plan.x, 4);
    EXPECT_EQ(r.plan.cell, 2);
    // The landing cell goes into the top two bits of the thing word: cell 2 gives 0x8000 and cell
    // 3, further down, gives 0xC000, each combined with the dagger's own word.
    EXPECT_EQ(r.plan.thing, (2 << 14) | p.associated_thing);

    // Setting has_damage alone moves the landing place from the projectile's position to that of
    // the outcome.
    o.has_damage = 1;
    const uint16_t first = tk1_thing_make(TK1_THING_JUNK, 1);
    const uint16_t chain[] = {first, 0xFFFE};
    ASSERT_EQ(
        tk1_v1_projectile_materialization_receipt_f0215_pc34(&p, &o, 0, 0, first, chain, 2, &r), 1);
    EXPECT_EQ(r.plan.x, 5);
    EXPECT_EQ(r.plan.cell, 3);
    EXPECT_EQ(r.plan.thing, (3 << 14) | p.associated_thing);
    // The projectile's own word keeps its old cell 2 although the dagger lands in cell 3, because
    // that is where the projectile is still linked. The parts are 0x8000, 0x3800 and slot 7,
    // together 0xB807.
    EXPECT_EQ(r.projectile_thing, (2 << 14) | 0x3800 | 7);
    EXPECT_EQ(r.projectile_x, 4);
    EXPECT_EQ(r.attach.valid, 1);
    EXPECT_EQ(r.attach.after, first);

    // The slot shares its word with the type and has ten bits, 0 to 1023. Slot 1024 would spill
    // into the type bits, so the whole receipt is refused.
    p.slot = 1024;
    EXPECT_EQ(
        tk1_v1_projectile_materialization_receipt_f0215_pc34(&p, &o, 0, 0, first, chain, 2, &r), 0);
}

// A flying projectile's word contains its cell, so even a move within one square changes the word
// and requires relinking.
TEST(ImpactRelink, OnlyWhenSquareOrCellChanged) {
    Tk1Projectile p = projectile(1, 128, 50, 50);
    Tk1ProjectileStepOutcome plan{};
    plan.outcome = kTk1ProjFlewOn;
    plan.map = 1;
    plan.x = 4;
    plan.y = 5;
    plan.cell = 3;
    plan.direction = 1;
    plan.kinetic_energy = 49;
    plan.attack = 49;
    // The event must repeat the plan's map, square, cell, direction, energy and attack. The
    // receipt compares the two and refuses when they disagree.
    Tk1V1ProjectileMoveEvent event{1, 4, 5, 3, 1, 49, 49};
    Tk1V1FlightRelink r{};
    ASSERT_EQ(tk1_v1_projectile_flight_relink_receipt_f0219_pc34(&p, &event, &plan, &r), 1);
    EXPECT_EQ(r.relink, 1);
    // The old word is built from the projectile's cell 2 and the new one from the plan's cell 3:
    // 0xB807 becomes 0xF807.
    EXPECT_EQ(r.old_thing, (2 << 14) | 0x3800 | 7);
    EXPECT_EQ(r.new_thing, (3 << 14) | 0x3800 | 7);

    // Both are changed together so that they still agree. The energy has dropped from 50 to 49,
    // but square and cell match the projectile, so the call succeeds and asks for no relink.
    plan.cell = event.cell = 2;
    ASSERT_EQ(tk1_v1_projectile_flight_relink_receipt_f0219_pc34(&p, &event, &plan, &r), 1);
    EXPECT_EQ(r.relink, 0);

    event.kinetic_energy = 48;  // the event disagrees with the plan
    EXPECT_EQ(tk1_v1_projectile_flight_relink_receipt_f0219_pc34(&p, &event, &plan, &r), 0);
    event.kinetic_energy = 49;
    // The energy is put back first, so the outcome alone causes this refusal: a projectile that
    // has struck a group is not flying on.
    plan.outcome = kTk1ProjHitGroup;
    EXPECT_EQ(tk1_v1_projectile_flight_relink_receipt_f0219_pc34(&p, &event, &plan, &r), 0);
}

TEST(ImpactCreature, CreatureByCell) {
    // Three creatures in cells 1, 2, 3 (creature 0 in cell 1).
    const Tk1ThingGroup g = group(9, 2, 1 | (2 << 2) | (3 << 4), {10, 10, 10});
    EXPECT_EQ(tk1_v1_group_creature_index_for_cell_pc34(&g, 1), 0);
    EXPECT_EQ(tk1_v1_group_creature_index_for_cell_pc34(&g, 3), 2);
    // The unused fourth place also reads as cell 0, but it lies past the last index 2. Nobody
    // stands in cell 0, and the search must not report creature 3.
    EXPECT_EQ(tk1_v1_group_creature_index_for_cell_pc34(&g, 0), -1);
    EXPECT_EQ(tk1_v1_group_creature_index_for_cell_pc34(&g, 4), -1);
    const Tk1ThingGroup centred = group(9, 0, 255, {10});
    // Read as packed cells, 255 would put everyone in cell 3. It means centred instead, so asking
    // for cell 2 still finds creature 0.
    EXPECT_EQ(tk1_v1_group_creature_index_for_cell_pc34(&centred, 2), 0);
}

TEST(ImpactCreature, FireballFeedsTheBlackFlameUpTo1000) {
    Tk1Projectile fireball = projectile(1, kTk1ProjFireball, 40, 40);
    // Health 990 leaves room for only 10 more points, so feeding on a fireball of attack 40 must
    // stop at the cap of 1000, not reach 1030.
    const Tk1ThingGroup flame = group(11, 0, 255, {990});
    Tk1V1CreatureDamagePlan plan{};
    ASSERT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(
                  &fireball, &flame, 0, 50, kTk1ImpactAttrNonMaterial, &plan),
              1);
    EXPECT_EQ(plan.effect, kTk1ImpactHeal);
    EXPECT_EQ(plan.health[0], 1000);

    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitGroup);
    o.has_damage = 1;
    o.damage.kind = kTk1DamageOnGroup;
    o.damage.damage = 40;
    o.damage.cell = 1;
    int32_t creature = -1, health = 0;
    // This call only reports the creature and its new health. The group is const and stays at 990,
    // so the action path below can start from the same state.
    ASSERT_EQ(tk1_v1_black_flame_fireball_heal_pc34(&fireball, &o, &flame, &creature, &health), 1);
    EXPECT_EQ(creature, 0);
    EXPECT_EQ(health, 1000);

    Tk1V1CreatureActionPlan action{};
    // The apply call writes to the group, so it gets a copy and flame keeps its 990.
    Tk1ThingGroup fed = flame;
    ASSERT_EQ(tk1_v1_projectile_creature_action_plan_pc34(&fireball, &o.damage, &fed,
                                                          kTk1ImpactAttrNonMaterial, &action),
              1);
    EXPECT_EQ(action.feeds, 1);
    int32_t outcome = -1;
    ASSERT_EQ(tk1_v1_projectile_creature_action_apply_pc34(&action, &fed, &outcome), 1);
    EXPECT_EQ(fed.health[0], 1000);
    // Feeding is not a hit: the health rises, but the outcome stays 0 and none of the survive or
    // death codes 3 to 5 is reported.
    EXPECT_EQ(outcome, 0);

    // Another fire-eater does not feed; a plain non-material creature
    // shrugs the fireball off.
    const Tk1ThingGroup ghost = group(12, 0, 255, {50});
    // Type 12 has the same attribute as the flame and is struck by the same fireball, so the
    // creature type is what decides about feeding.
    EXPECT_EQ(tk1_v1_black_flame_fireball_heal_pc34(&fireball, &o, &ghost, &creature, &health), 0);
    ASSERT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(
                  &fireball, &ghost, 0, 50, kTk1ImpactAttrNonMaterial, &plan),
              1);
    EXPECT_EQ(plan.effect, kTk1ImpactNoEffect);
    EXPECT_EQ(plan.health[0], 50);
}

TEST(ImpactCreature, PrecheckDamageKillsAndClosesUp) {
    // In these plans outcome 0 means nobody died, 1 that one of several died and 2 that the group
    // is gone. The action path uses 3, 4 and 5 for the same three cases, so the two sets must not
    // be mixed.
    struct Case {
        const char *name;
        int32_t subtype;
        int32_t attack;
        int32_t defence;
        int32_t attributes;
        Tk1ThingGroup g;
        int32_t creature;
        int32_t effect, damage, outcome, last;
        int32_t cells;
        uint16_t health[4];
    };
    // Creatures 0, 1 and 2 stand in cells 0, 1 and 2, packed as 0 + 4 + 32 = 36.
    const uint8_t three = 0 | (1 << 2) | (2 << 4);
    // The damage figures fit attack * 64 / defence, so attack 1 against 100 rounds down to 0 and
    // has no effect. When the first of three dies, healths 40 and 30 move down and the third
    // becomes 0. The cells move down as well, but the vacated third place keeps its old cell 2,
    // which is harmless because the last index is now 1.
    const Case cases[] = {
        {"wounds",
         0,
         32,
         64,
         0,
         group(9, 0, 255, {50}),
         0,
         kTk1ImpactDamage,
         32,
         0,
         0,
         255,
         {18, 0, 0, 0}},
        {"defence 0 counts as 64",
         0,
         32,
         0,
         0,
         group(9, 0, 255, {50}),
         0,
         kTk1ImpactDamage,
         32,
         0,
         0,
         255,
         {18, 0, 0, 0}},
        {"heavy armour stops a weak hit",
         0,
         1,
         100,
         0,
         group(9, 0, 255, {50}),
         0,
         kTk1ImpactNoEffect,
         0,
         0,
         0,
         255,
         {50, 0, 0, 0}},
        {"kills the only creature",
         0,
         60,
         64,
         0,
         group(9, 0, 255, {50}),
         0,
         kTk1ImpactDamage,
         60,
         2,
         0,
         255,
         {0, 0, 0, 0}},
        {"kills the first of three",
         0,
         60,
         64,
         0,
         group(9, 2, three, {50, 40, 30}),
         0,
         kTk1ImpactDamage,
         60,
         1,
         1,
         (1 | (2 << 2) | (2 << 4)),
         {40, 30, 0, 0}},
        {"kills the last of three",
         0,
         60,
         64,
         0,
         group(9, 2, three, {50, 40, 30}),
         2,
         kTk1ImpactDamage,
         60,
         1,
         1,
         three,
         {50, 40, 0, 0}},
        {"harm strikes the non-material",
         131,
         60,
         64,
         kTk1ImpactAttrNonMaterial,
         group(12, 0, 255, {100}),
         0,
         kTk1ImpactDamage,
         60,
         0,
         0,
         255,
         {40, 0, 0, 0}},
        {"arrow passes through a ghost",
         0,
         60,
         64,
         kTk1ImpactAttrNonMaterial,
         group(12, 0, 255, {100}),
         0,
         kTk1ImpactNoEffect,
         0,
         0,
         0,
         255,
         {100, 0, 0, 0}},
        {"the final boss is immune",
         131,
         60,
         64,
         kTk1ImpactAttrImmune,
         group(23, 0, 255, {100}),
         0,
         kTk1ImpactNoEffect,
         0,
         0,
         0,
         255,
         {100, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row with a subtype becomes a class 1 projectile, and a row with subtype 0 becomes a
        // plain thrown object.
        Tk1Projectile p = projectile(c.subtype ? 1 : 0, c.subtype, 90, c.attack);
        Tk1V1CreatureDamagePlan plan{};
        ASSERT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(
                      &p, &c.g, c.creature, c.defence, c.attributes, &plan),
                  1);
        EXPECT_EQ(plan.effect, c.effect);
        EXPECT_EQ(plan.damage, c.damage);
        EXPECT_EQ(plan.outcome, c.outcome);
        EXPECT_EQ(plan.last_index, c.last);
        EXPECT_EQ(plan.cells, c.cells);
        // All four places are compared, including those past the last index, so a dead creature's
        // health has to be cleared.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(plan.health[k], c.health[k]) << k;
    }

    Tk1Projectile p = projectile(0, 0, 90, 60);
    const Tk1ThingGroup one = group(9, 0, 255, {50});
    Tk1V1CreatureDamagePlan plan{};
    // The lone creature has index 0. Index 1 lies past the group's last index and 4 past the four
    // places, and both are refused, as is the negative attack below.
    EXPECT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(&p, &one, 1, 64, 0, &plan), 0);
    EXPECT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(&p, &one, 4, 64, 0, &plan), 0);
    p.attack = -1;
    EXPECT_EQ(tk1_v1_projectile_creature_precheck_damage_plan_pc34(&p, &one, 0, 64, 0, &plan), 0);
}

TEST(ImpactCreature, PrecheckAftermath) {
    Tk1Projectile dagger = projectile(0, 0, 90, 20);
    dagger.associated_thing = tk1_thing_make(TK1_THING_WEAPON, 1);
    const Tk1ThingGroup g = group(9, 1, 0 | (1 << 2), {200, 200});
    Tk1V1CreatureDamagePlan plan{};
    // Attack 20 leaves health 180 of 200, so the creature survives and can both react and keep the
    // dagger.
    ASSERT_EQ(
        tk1_v1_projectile_creature_precheck_damage_plan_pc34(&dagger, &g, 0, 64, 0x400, &plan), 1);
    Tk1V1ImpactAftermath after{};
    ASSERT_EQ(tk1_v1_projectile_creature_precheck_aftermath_pc34(&plan, &dagger, 0x400, 8, &after),
              1);
    EXPECT_EQ(after.reaction, 1);
    EXPECT_EQ(after.attach_weapon, 1);
    // No weapon type (any value above 32): nothing to attach.
    ASSERT_EQ(tk1_v1_projectile_creature_precheck_aftermath_pc34(&plan, &dagger, 0x400, 33, &after),
              1);
    EXPECT_EQ(after.attach_weapon, 0);

    // Attack 250 kills the lone creature of health 200. With nobody left, there is no reaction and
    // no one to keep the weapon, although attribute 0x400 and type 8 are unchanged.
    dagger.attack = 250;
    const Tk1ThingGroup lone = group(9, 0, 255, {200});
    ASSERT_EQ(
        tk1_v1_projectile_creature_precheck_damage_plan_pc34(&dagger, &lone, 0, 64, 0x400, &plan),
        1);
    ASSERT_EQ(plan.outcome, 2);
    ASSERT_EQ(tk1_v1_projectile_creature_precheck_aftermath_pc34(&plan, &dagger, 0x400, 8, &after),
              1);
    EXPECT_EQ(after.reaction, 0);
    EXPECT_EQ(after.attach_weapon, 0);
}

TEST(ImpactCreature, ActionApplyAndAftermath) {
    Tk1Projectile arrow = projectile(0, 0, 90, 20);
    arrow.associated_thing = tk1_thing_make(TK1_THING_WEAPON, 1);
    Tk1DamageAction hit{};
    hit.kind = kTk1DamageOnGroup;
    hit.cell = 0;

    struct Case {
        const char *name;
        int32_t damage;
        int32_t attributes, behaviour;
        Tk1ThingGroup g;
        int32_t outcome;
        Tk1V1ImpactAftermath after;
    };
    // Each creature has 50 health, so damage 10 leaves it alive and 60 kills it. The two rows with
    // one death in a pair share outcome 4 but differ in attributes and behaviour, which shows that
    // the aftermath depends on more than the outcome.
    const Case cases[] = {
        {"survives, keeps the arrow", 10, 0x400, 0, group(9, 0, 255, {50}), 3, {1, 0, 0, 0, 1}},
        {"one of two dies in a fight",
         60,
         0x200,
         6,
         group(9, 1, 0 | (1 << 2), {50, 50}),
         4,
         {1, 1, 1, 1, 0}},
        {"one of two dies elsewhere",
         60,
         0,
         2,
         group(9, 1, 0 | (1 << 2), {50, 50}),
         4,
         {1, 0, 0, 1, 0}},
        {"the group dies", 60, 0x200, 6, group(9, 0, 255, {50}), 5, {0, 0, 1, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Applying the plan changes the group, so each row works on a copy and the table entry
        // stays as it was.
        Tk1ThingGroup g = c.g;
        hit.damage = c.damage;
        Tk1V1CreatureActionPlan plan{};
        ASSERT_EQ(
            tk1_v1_projectile_creature_action_plan_pc34(&arrow, &hit, &g, c.attributes, &plan), 1);
        EXPECT_EQ(plan.hits, 1);
        int32_t outcome = 0;
        ASSERT_EQ(tk1_v1_projectile_creature_action_apply_pc34(&plan, &g, &outcome), 1);
        EXPECT_EQ(outcome, c.outcome);
        Tk1V1ImpactAftermath a{};
        ASSERT_EQ(tk1_v1_projectile_creature_action_aftermath_pc34(&plan, &arrow, c.attributes,
                                                                   c.behaviour, outcome, 8, &a),
                  1);
        EXPECT_EQ(a.reaction, c.after.reaction);
        EXPECT_EQ(a.cleanup_and_fear, c.after.cleanup_and_fear);
        EXPECT_EQ(a.drop_possessions, c.after.drop_possessions);
        EXPECT_EQ(a.death_smoke, c.after.death_smoke);
        EXPECT_EQ(a.attach_weapon, c.after.attach_weapon);

        // The uncalled twins answer the same.
        const Tk1ThingGroup original = c.g;
        // The twin plans from the untouched entry, because g has already taken the hit by now.
        Tk1V1CreatureActionPlan twin{};
        ASSERT_EQ(tk1_v1_projectile_creature_impact_plan_pc34(&arrow, &hit, &original,
                                                              c.attributes, &twin),
                  1);
        // Comparing bytes also covers the plan fields that no assertion above names.
        EXPECT_EQ(std::memcmp(&twin, &plan, sizeof twin), 0);
        Tk1V1ImpactAftermath twin_after{};
        ASSERT_EQ(tk1_v1_projectile_creature_impact_aftermath_pc34(&plan, &arrow, c.attributes,
                                                                   c.behaviour, outcome, 8,
                                                                   &twin_after),
                  1);
        EXPECT_EQ(std::memcmp(&twin_after, &a, sizeof a), 0);
    }

    // Refusals: no damage, a cell off the square, an empty cell, a party hit.
    Tk1ThingGroup g = group(9, 0, 1, {50});
    Tk1V1CreatureActionPlan plan{};
    hit.damage = 0;
    EXPECT_EQ(tk1_v1_projectile_creature_action_plan_pc34(&arrow, &hit, &g, 0, &plan), 0);
    hit.damage = 5;
    hit.cell = 4;
    EXPECT_EQ(tk1_v1_projectile_creature_action_plan_pc34(&arrow, &hit, &g, 0, &plan), 0);
    // The creature stands in cell 1 and is not centred, so a hit in cell 2 finds nobody.
    hit.cell = 2;
    EXPECT_EQ(tk1_v1_projectile_creature_action_plan_pc34(&arrow, &hit, &g, 0, &plan), 0);
    // The valid cell is restored first; otherwise the empty cell would cause the refusal and the
    // kind would not be tested.
    hit.cell = 1;
    hit.kind = kTk1DamageOnParty;
    EXPECT_EQ(tk1_v1_projectile_creature_action_plan_pc34(&arrow, &hit, &g, 0, &plan), 0);
}

// Everything but the health is zero, so in these tests the damage arrives unreduced: 12 planned is
// 12 dealt.
Tk1DefenderSnapshot defender(int32_t health) {
    Tk1DefenderSnapshot s{};
    s.health = health;
    return s;
}

// The steps build on each other: the plan is made first, the damage call reports what was dealt,
// and the poison call takes that figure, since a blow that dealt nothing does not poison.
TEST(ImpactChampion, DamageThenPoison) {
    Tk1Projectile bolt = projectile(1, kTk1ProjPoisonBolt, 40, 40);
    bolt.poison_attack = 130;
    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitParty);
    o.has_damage = 1;
    o.damage = Tk1DamageAction{kTk1DamageOnParty, 0, 0, 12, 1, 4, 5, 2, 0, 2, 0, 0};

    Tk1V1ChampionActionPlan plan{};
    ASSERT_EQ(tk1_v1_projectile_champion_impact_plan_pc34(&bolt, &o, 1, &plan), 1);
    EXPECT_EQ(plan.champion_cell, 2);
    EXPECT_EQ(plan.damage, 12);

    Tk1Champion champion{};
    champion.health[0] = 100;
    // The poison total is 16 bits wide. 0xFFF0 is 65520, and adding 130 would pass 65535 and wrap
    // to a small number if it were not capped.
    champion.poison = 0xFFF0;
    Tk1DefenderSnapshot s = defender(100);
    uint32_t rng = 1;
    Tk1V1ChampionDamageResult r{};
    ASSERT_EQ(tk1_v1_projectile_champion_damage_apply_pc34(&plan, &s, &rng, &champion, &r), 1);
    EXPECT_EQ(r.damage, 12);
    EXPECT_EQ(r.died, 0);
    EXPECT_EQ(champion.health[0], 88);
    // The damage call marks the plan as done. The poison call does not depend on that mark;
    // PoisonEdges uses it straight after planning.
    EXPECT_EQ(plan.done, 1);

    // An even coin: no poison.
    Tk1V1ChampionPoisonResult poison{};
    ASSERT_EQ(tk1_v1_projectile_champion_poison_apply_pc34(&plan, &bolt, r.damage, 0, 1000, 1, 4, 5,
                                                           2, &champion, &poison),
              1);
    EXPECT_EQ(poison.poisoned, 0);
    EXPECT_EQ(champion.health[0], 88);

    // The odd coin is the only change from the call above. Health goes from 88 to 86.
    ASSERT_EQ(tk1_v1_projectile_champion_poison_apply_pc34(&plan, &bolt, r.damage, 1, 1000, 1, 4, 5,
                                                           2, &champion, &poison),
              1);
    EXPECT_EQ(poison.poison_damage, 2);  // 130 / 64
    EXPECT_EQ(champion.health[0], 86);
    EXPECT_EQ(champion.poison, 0xFFFF);  // saturates
    ASSERT_EQ(poison.schedule, 1);
    EXPECT_EQ(poison.event.kind, TK1_LIFECYCLE_EVENT_STATUS);
    // The next poison step comes 36 ticks after the tick passed in: 1000 + 36.
    EXPECT_EQ(poison.event.fire_tick, 1036u);
    EXPECT_EQ(poison.event.w6, TK1_STATUS_POISON);
    // The event carries the poison attack less one, 130 - 1, so repeated poisoning grows weaker.
    EXPECT_EQ(poison.event.w7, 129);
    EXPECT_EQ(poison.event.w10, 2);
    EXPECT_EQ(poison.event.x, 4);
    EXPECT_EQ(tk1_v1_projectile_champion_poison_event_count_after_pc34(&poison, 3), 4);
    // The count stops at 255 and does not wrap to 0.
    EXPECT_EQ(tk1_v1_projectile_champion_poison_event_count_after_pc34(&poison, 255), 255);
}

TEST(ImpactChampion, PoisonEdges) {
    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitParty);
    o.has_damage = 1;
    o.damage = Tk1DamageAction{kTk1DamageOnParty, 0, 0, 5, 1, 4, 5, 0, 0, 0, 0, 0};
    struct Case {
        const char *name;
        int32_t poison_attack;
        uint16_t health;
        int32_t damage;
        int32_t poisoned, hurt, schedule, left;
    };
    // Poison damage is the attack divided by 64, at least 1 and at most the health left. Attack 1
    // gives 0, raised to 1, and leaves no strength for a later event. Attack 640 gives 10, cut to
    // the 3 points the champion has, and a dead champion gets no event.
    const Case cases[] = {
        {"attack 1 deals 1 and schedules nothing", 1, 50, 5, 1, 1, 0, 49},
        {"at most the health left; death schedules nothing", 640, 3, 5, 1, 3, 0, 0},
        {"no damage dealt", 100, 50, 0, 0, 0, 0, 50},
        {"no poison carried", 0, 50, 5, 0, 0, 0, 50},
        {"already dead", 100, 0, 5, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1Projectile bolt = projectile(1, kTk1ProjPoisonBolt, 40, 40);
        bolt.poison_attack = c.poison_attack;
        Tk1V1ChampionActionPlan plan{};
        ASSERT_EQ(tk1_v1_projectile_champion_impact_plan_pc34(&bolt, &o, 1, &plan), 1);
        Tk1Champion champion{};
        champion.health[0] = c.health;
        Tk1V1ChampionPoisonResult r{};
        ASSERT_EQ(tk1_v1_projectile_champion_poison_apply_pc34(&plan, &bolt, c.damage, 1, 0, 1, 4,
                                                               5, 0, &champion, &r),
                  1);
        EXPECT_EQ(r.poisoned, c.poisoned);
        EXPECT_EQ(r.poison_damage, c.hurt);
        EXPECT_EQ(r.schedule, c.schedule);
        EXPECT_EQ(champion.health[0], c.left);
        // The count follows the schedule mark, not the poisoning itself: attack 1 poisons and
        // hurts, yet the count stays at 7.
        EXPECT_EQ(tk1_v1_projectile_champion_poison_event_count_after_pc34(&r, 7),
                  c.schedule ? 8 : 7);
    }
}

TEST(ImpactChampion, PlanRefusalsDryRunAndDeath) {
    Tk1Projectile arrow = projectile(0, 0, 40, 40);
    Tk1DamageAction a{kTk1DamageOnParty, 0, 0, -1, 1, 4, 5, 0, 0, 0, 0, 0};
    Tk1V1ChampionActionPlan plan{};
    EXPECT_EQ(tk1_v1_projectile_champion_action_plan_pc34(&arrow, &a, 1, &plan), 0);
    a.damage = 30;
    a.kind = kTk1DamageOnGroup;
    EXPECT_EQ(tk1_v1_projectile_champion_action_plan_pc34(&arrow, &a, 1, &plan), 0);
    Tk1ProjectileStepOutcome o = stop(kTk1ProjHitParty);  // no damage action inside
    // The outcome form needs has_damage to be set and does not fall back on the party-hit code.
    EXPECT_EQ(tk1_v1_projectile_champion_impact_plan_pc34(&arrow, &o, 1, &plan), 0);

    // Without the apply flag nothing is hurt.
    a.kind = kTk1DamageOnParty;
    // In a dry run the generator and champion may both be null. The plan is still marked done, so
    // only applied tells whether anyone was hurt.
    ASSERT_EQ(tk1_v1_projectile_champion_action_plan_pc34(&arrow, &a, 0, &plan), 1);
    Tk1DefenderSnapshot s = defender(20);
    Tk1V1ChampionDamageResult r{};
    ASSERT_EQ(tk1_v1_projectile_champion_damage_apply_pc34(&plan, &s, nullptr, nullptr, &r), 1);
    EXPECT_EQ(plan.done, 1);
    EXPECT_EQ(r.applied, 0);
    EXPECT_EQ(s.health, 20);

    ASSERT_EQ(tk1_v1_projectile_champion_action_plan_pc34(&arrow, &a, 1, &plan), 1);
    // Damage 30 exceeds the health of 20, and the result stops at 0. Without a champion record the
    // loss is written to the snapshot alone.
    ASSERT_EQ(tk1_v1_projectile_champion_damage_apply_pc34(&plan, &s, nullptr, nullptr, &r), 1);
    EXPECT_EQ(r.died, 1);
    EXPECT_EQ(s.health, 0);
    EXPECT_EQ(tk1_v1_projectile_champion_party_death_check_pc34(r.died, s.health), 1);
    // Either sign is enough: a death in this hit or health already at 0. Only a living champion
    // with no death reported gives 0.
    EXPECT_EQ(tk1_v1_projectile_champion_party_death_check_pc34(0, 0), 1);
    EXPECT_EQ(tk1_v1_projectile_champion_party_death_check_pc34(0, 1), 0);
}

TEST(ExplosionParty, FanOutOverPresentLivingChampions) {
    Tk1V1ExplosionFanout f{};
    EXPECT_EQ(tk1_v1_explosion_party_damage_fanout_plan_pc34(0, 3, 1, &f), 0);
    // The figures fit a spread of attack / 8 + 1, taken off the attack for the base and doubled
    // for the range. Attack 7 has spread 1, giving 6 and 2; attack 100 has spread 13, giving 87
    // and 26.
    ASSERT_EQ(tk1_v1_explosion_party_damage_fanout_plan_pc34(7, 0, 0, &f), 1);
    EXPECT_EQ(f.base, 6);
    EXPECT_EQ(f.range, 2);
    ASSERT_EQ(tk1_v1_explosion_party_damage_fanout_plan_pc34(100, 0, 0, &f), 1);
    EXPECT_EQ(f.base, 87);
    EXPECT_EQ(f.range, 26);

    // The call for attack 100 overwrote f, so the plan for 7 is made again. Each champion then
    // takes 6 plus a draw of 0 or 1.
    ASSERT_EQ(tk1_v1_explosion_party_damage_fanout_plan_pc34(7, 0, 0, &f), 1);
    struct Case {
        int32_t present, health, random;
        int32_t applies, damage;
    };
    const Case cases[] = {{1, 30, 0, 1, 6}, {1, 30, 1, 1, 7}, {0, 30, 1, 0, 0}, {1, 0, 1, 0, 0}};
    for (const Case &c : cases) {
        Tk1V1ExplosionChampionPlan plan{};
        ASSERT_EQ(tk1_v1_explosion_party_champion_damage_plan_pc34(&f, 2, c.present, c.health,
                                                                   c.random, &plan),
                  1);
        EXPECT_EQ(plan.applies, c.applies);
        EXPECT_EQ(plan.damage, c.damage);
        Tk1DefenderSnapshot s = defender(c.health);
        Tk1Champion champion{};
        champion.health[0] = static_cast<uint16_t>(c.health);
        Tk1V1ChampionDamageResult r{};
        // The apply call also succeeds for a plan that does not apply, and then leaves the health
        // alone, so absent or dead champions need no special case here.
        ASSERT_EQ(tk1_v1_explosion_party_champion_apply_pc34(&plan, &s, nullptr, &champion, &r), 1);
        EXPECT_EQ(champion.health[0], c.health - c.damage);
    }

    // A weak blast still hurts by at least 1.
    ASSERT_EQ(tk1_v1_explosion_party_damage_fanout_plan_pc34(1, 0, 0, &f), 1);
    Tk1V1ExplosionChampionPlan plan{};
    // Attack 1 less its spread of 1 leaves a base of 0, and a draw of 0 adds nothing, so the
    // minimum of 1 is what counts.
    ASSERT_EQ(tk1_v1_explosion_party_champion_damage_plan_pc34(&f, 0, 1, 10, 0, &plan), 1);
    EXPECT_EQ(plan.damage, 1);
    // Champions are numbered 0 to 3, so 4 is refused.
    EXPECT_EQ(tk1_v1_explosion_party_champion_damage_plan_pc34(&f, 4, 1, 10, 0, &plan), 0);
}

TEST(ExplosionGroup, EveryLivingCreatureUntilTheGroupDies) {
    struct Case {
        const char *name;
        int32_t damage;
        Tk1ThingGroup g;
        int32_t hit, last_outcome, last_index;
        uint16_t health[4];
    };
    const uint8_t three = 0 | (1 << 2) | (2 << 4);
    // A death closes up the group while the blast is still being dealt, and no creature may be
    // skipped or struck twice. With damage 35 on 50, 30 and 40, the middle one dies and the others
    // are left with 15 and 5, so hit is 3 although only two remain. Damage 0 is accepted and
    // strikes nobody.
    const Case cases[] = {
        {"all survive", 10, group(9, 2, three, {50, 40, 30}), 3, 3, 2, {40, 30, 20, 0}},
        {"the middle one dies", 35, group(9, 2, three, {50, 30, 40}), 3, 3, 1, {15, 5, 0, 0}},
        {"all die", 60, group(9, 2, three, {50, 30, 40}), 3, 5, 0, {0, 0, 0, 0}},
        {"nothing to do", 0, group(9, 0, 255, {50}), 0, 0, 0, {50, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1ThingGroup g = c.g;
        Tk1DamageAction a{};
        a.kind = kTk1DamageOnGroup;
        a.damage = c.damage;
        Tk1V1ExplosionGroupResult r{};
        ASSERT_EQ(tk1_v1_explosion_group_apply_pc34(&a, &g, &r), 1);
        EXPECT_EQ(r.hit, c.hit);
        EXPECT_EQ(r.last_outcome, c.last_outcome);
        EXPECT_EQ(r.last_index, c.last_index);
        // Places past the last index are not looked at again.
        for (int k = 0; k <= c.last_index; ++k) EXPECT_EQ(g.health[k], c.health[k]) << k;
    }
    Tk1ThingGroup g = group(9, 0, 255, {50});
    Tk1DamageAction party{};
    party.kind = kTk1DamageOnParty;
    party.damage = 10;
    Tk1V1ExplosionGroupResult r{};
    // A party action is refused before the group is touched, hence the health check that follows.
    EXPECT_EQ(tk1_v1_explosion_group_apply_pc34(&party, &g, &r), 0);
    EXPECT_EQ(g.health[0], 50);
}

// A weapon record: link, then type in bits 0-6, the do-not-discard bit 7,
// charges in bits 10-13 and lit in bit 15.
std::vector<uint8_t> weapon_record(int type, int charges, bool lit, bool keep) {
    // Type 2 with 9 charges, lit and kept, gives 2 + 0x80 + 0x2400 + 0x8000 = 0xA482. Charges have
    // four bits, so a value above 15 would spill into the higher bits.
    const uint16_t word =
        static_cast<uint16_t>(type | (keep ? 0x80 : 0) | (charges << 10) | (lit ? 0x8000 : 0));
    // The link 0xFFFE ends the chain. Both words are stored low byte first, so 0xA482 is written
    // as 0x82, 0xA4.
    return {0xFE, 0xFF, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

TEST(TorchDrain, LitTorchesLoseACharge) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    // The five weapons cover one condition each: a torch on its last charge, one with plenty, one
    // unlit, one already at 0 charges, and a lit weapon of another type.
    const uint16_t last_charge = b.add_raw(TK1_THING_WEAPON, weapon_record(2, 1, true, true));
    const uint16_t bright = b.add_raw(TK1_THING_WEAPON, weapon_record(2, 9, true, true));
    const uint16_t unlit = b.add_raw(TK1_THING_WEAPON, weapon_record(2, 9, false, true));
    const uint16_t burnt = b.add_raw(TK1_THING_WEAPON, weapon_record(2, 0, true, false));
    const uint16_t sword = b.add_raw(TK1_THING_WEAPON, weapon_record(8, 3, true, true));
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // Reads the raw record, four bytes per weapon with the word at offset 2. The same change is
    // checked in the decoded weapons as well, because the two copies must stay in step.
    auto word = [&](uint16_t thing) {
        return gk_le16(d.t.raw[TK1_THING_WEAPON] + tk1_thing_index(thing) * 4 + 2);
    };

    // The array holds two hands for each of four champions. Three champions are passed, so the
    // first six entries count, and empty hands are 0xFFFF.
    const uint16_t hands[8] = {last_charge, 0xFFFF, bright, unlit, burnt, sword, 0xFFFF, 0xFFFF};
    Tk1V1TorchDrainReceipt r{};
    ASSERT_EQ(tk1_v1_torch_drain_f0338_pc34(&d.t, hands, 3, &r), 1);
    // Only last_charge and bright qualify. The others are unlit, out of charges or not of the
    // torch type.
    EXPECT_EQ(r.drained, 2);
    EXPECT_NE(r.hash, 0u);
    // The torch that burnt out may now be thrown away.
    EXPECT_EQ((word(last_charge) >> 10) & 15, 0);
    EXPECT_EQ(word(last_charge) & 0x80, 0);
    EXPECT_EQ(d.t.weapons[tk1_thing_index(last_charge)].charge_count, 0);
    EXPECT_EQ(d.t.weapons[tk1_thing_index(last_charge)].bit7, 0);
    EXPECT_EQ((word(bright) >> 10) & 15, 8);
    // A torch that still has charges keeps its do-not-discard bit; it is cleared only on the torch
    // that went from 1 to 0.
    EXPECT_EQ(word(bright) & 0x80, 0x80);
    EXPECT_EQ(d.t.weapons[tk1_thing_index(bright)].charge_count, 8);
    EXPECT_EQ((word(unlit) >> 10) & 15, 9);
    EXPECT_EQ((word(sword) >> 10) & 15, 3);

    // The same torch in two hands: nothing drains at all.
    const uint16_t twice[8] = {bright, bright, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    ASSERT_EQ(tk1_v1_torch_drain_f0338_pc34(&d.t, twice, 1, &r), 1);
    // The receipt is reset on each call, so the 2 from the first drain does not remain. The torch
    // stays at 8 and does not lose a charge for either hand.
    EXPECT_EQ(r.drained, 0);
    EXPECT_EQ((word(bright) >> 10) & 15, 8);

    // More than four champions: nothing happens.
    ASSERT_EQ(tk1_v1_torch_drain_f0338_pc34(&d.t, hands, 5, &r), 1);
    // Five champions would need ten hands while the array has eight. The call still returns 1, so
    // drained is what shows that nothing was done.
    EXPECT_EQ(r.drained, 0);
    EXPECT_EQ((word(bright) >> 10) & 15, 8);
}

}  // namespace
