/*
 * Ties kind-4 timeline events to the explosion things lying in the dungeon, and checks what a
 * blast does to champions, groups and doors. An event, its entry in the explosion list and the
 * stored thing repeat the same facts, among them a fingerprint of the thing's four bytes, and the
 * lookup succeeds only while all of them agree. An explosion must therefore exist before its event
 * can be resolved, and a continuation must update the thing and the fingerprint together. The
 * later tests cover the digest of a square, damage, the finders, door defence and hand strength,
 * often comparing the random state to prove whether a draw took place.
 */
#include "tk1/world/tk1_explosion_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_info.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// The first kind-4 event of the timeline.
Tk1TimelineEvent explosion_event(const Tk1World &w) {
    // The event is returned by value, so a test can spoil its copy without touching the timeline.
    for (uint32_t i = 0; i < w.timeline.count; ++i)
        if (w.timeline.events[i].kind == 4) return w.timeline.events[i];
    // A kind of -1 marks that nothing was found; check the kind before using w6 as an index into
    // the explosion list.
    return Tk1TimelineEvent{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// A source explosion of the fixture's free explosion record on (2,2), cell 1.
void create_source_explosion(Tk1World &w, int type = 7, int power = 90) {
    Tk1ExplosionRequest rq{};
    rq.type = type;
    rq.power = power;
    rq.map = 0;
    rq.x = 2;
    rq.y = 2;
    rq.start_tick = w.tick;
    rq.source_a = -1;
    rq.source_b = -1;
    // ASSERT_EQ returns from the function it stands in, so this helper has to be void, and a
    // failure ends the helper but not the calling test.
    ASSERT_EQ(F0887_ORCH_CreateSourceExplosion_Compat(&w, &rq, 1), 1);
}

const uint8_t *explosion_raw(const Tk1World &w, uint16_t thing) {
    // Explosion records are four bytes long, so index 2 starts at byte 8. The index is extracted
    // first because a thing value also carries its type and cell. Byte 3 of the record is the
    // attack.
    return w.dungeon_things->raw[TK1_THING_EXPLOSION] + 4 * tk1_thing_index(thing);
}

TEST(Tk1ExplosionEvents, SourceThingOfACreatedExplosion) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    create_source_explosion(w);
    const Tk1TimelineEvent ev = explosion_event(w);
    ASSERT_EQ(ev.kind, 4);
    uint16_t thing = 0;
    ASSERT_EQ(orch_c25_find_source_thing_compat(&w, &ev, &thing), 1);
    EXPECT_EQ(tk1_thing_type(thing), TK1_THING_EXPLOSION);
    EXPECT_EQ(tk1_thing_index(thing), tk1_thing_index(tw.s.free_explosion));
    EXPECT_EQ(tk1_thing_cell(thing), 1);

    // Every disagreement between event, list entry and thing loses it.
    const struct {
        const char *what;
        void (*spoil)(Tk1World &, Tk1TimelineEvent &);
    } cases[] = {
        {"other attack", [](Tk1World &, Tk1TimelineEvent &e) { e.w8 += 1; }},
        {"other type", [](Tk1World &, Tk1TimelineEvent &e) { e.w7 += 1; }},
        {"other cell", [](Tk1World &, Tk1TimelineEvent &e) { e.w5 = 2; }},
        {"zero fingerprint", [](Tk1World &, Tk1TimelineEvent &e) { e.w9 = 0; }},
        {"continuation 256", [](Tk1World &, Tk1TimelineEvent &e) { e.w10 = 256; }},
        {"slot 32", [](Tk1World &, Tk1TimelineEvent &e) { e.w6 = 32; }},
        {"not kind 4", [](Tk1World &, Tk1TimelineEvent &e) { e.kind = 14; }},
        {"entry not live", [](Tk1World &x, Tk1TimelineEvent &e) { x.explosions.slots[e.w6].live = 0; }},
        {"entry moved", [](Tk1World &x, Tk1TimelineEvent &e) { x.explosions.slots[e.w6].x = 3; }},
        {"entry fingerprint",
         [](Tk1World &x, Tk1TimelineEvent &e) { x.explosions.slots[e.w6].alt_source_a ^= 1; }},
        {"decoded attack",
         [](Tk1World &x, Tk1TimelineEvent &) {
             // The decoded attack is flipped in every record while the raw bytes stay the same, so
             // a refusal shows that the lookup checks the decoded copy as well as the fingerprint.
             for (int i = 0; i < x.dungeon_things->explosion_count; ++i)
                 x.dungeon_things->explosions[i].attack ^= 1;
         }},
    };
    // Spoiling may change the world as well as the event, so each row builds its own. The event is
    // read first because several rows use its w6 to reach the list entry.
    for (const auto &c : cases) {
        TestWorld other;
        ASSERT_EQ(other.ok(), 1);
        create_source_explosion(other.w());
        Tk1TimelineEvent e = explosion_event(other.w());
        c.spoil(other.w(), e);
        uint16_t t = 0;
        EXPECT_EQ(orch_c25_find_source_thing_compat(&other.w(), &e, &t), 0) << c.what;
        // The output starts at 0, so finding TK1_THING_NONE proves that a failed lookup overwrites
        // it and leaves no stale thing behind.
        EXPECT_EQ(t, TK1_THING_NONE) << c.what;
    }
}

TEST(Tk1ExplosionEvents, TwoIdenticalExplosionThingsInACellFailTheLookup) {
    // Two records alike to the byte: the second one's list loops onto itself,
    // so both carry the same next thing.
    for (int copies : {1, 2}) {
        // One copy is the control that must be found. With two, nothing can tell which record the
        // event means, so the lookup has to refuse and not take the first.
        StandardDungeon s = gktest::make_standard_dungeon();
        const uint16_t a = s.builder.add_explosion({.type = 7, .attack = 60});
        s.builder.place(a, 0, 2, 2, 3);
        uint16_t b = 0;
        if (copies == 2) {
            b = s.builder.add_explosion({.type = 7, .attack = 60});
            s.builder.place(b, 0, 2, 2, 3);
            // The first record already points to b. Pointing b to itself, with cell 3 in the top
            // two bits, gives both records the same link bytes. The square's list then has no end,
            // so a walk along it must have a limit.
            s.builder.force_link(b, (uint16_t)(b | 3 << 14));
        }
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        if (copies == 2) {
            ASSERT_EQ(std::memcmp(explosion_raw(w, a), explosion_raw(w, b), 4), 0);
        }
        // The fingerprint is taken from record a but fits b as well, since their four bytes are
        // equal.
        const uint32_t fingerprint = tk1_v1_c15_layout_fingerprint_pc34(explosion_raw(w, a), 4);
        Tk1Explosion &entry = w.explosions.slots[5];
        entry = Tk1Explosion{};
        entry.slot = 5;
        entry.type = 7;
        entry.power = 60;
        entry.map = 0;
        entry.x = 2;
        entry.y = 2;
        entry.cell = 3;
        entry.alt_source_a = (int32_t)fingerprint;
        entry.live = 1;
        // Entry and event are built by hand here and must agree: w5 is cell 3, w6 slot 5, w7 type
        // 7, w8 attack 60 and w9 the fingerprint.
        const Tk1TimelineEvent ev{4, 1, 0, 2, 2, 3, 5, 7, 60, (int32_t)fingerprint, 0};
        uint16_t thing = 0;
        EXPECT_EQ(orch_c25_find_source_thing_compat(&w, &ev, &thing), copies == 1 ? 1 : 0)
            << copies;
    }
}

TEST(Tk1ExplosionEvents, ContinuationRestampsTheThing) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    create_source_explosion(w, 7, 90);
    const Tk1TimelineEvent ev = explosion_event(w);
    uint16_t thing = 0;
    ASSERT_EQ(orch_c25_find_source_thing_compat(&w, &ev, &thing), 1);

    Tk1TimelineEvent next = ev;
    next.fire_tick += 1;
    next.w8 = 87;
    next.w9 = 12345;  // carries another fingerprint: refused, nothing written
    EXPECT_EQ(orch_c25_prepare_continuation_owner_compat(&w, &ev, &next), 0);
    EXPECT_EQ(explosion_raw(w, thing)[3], 90);
    EXPECT_EQ(next.w9, 12345);

    // The next event must arrive with the old fingerprint. The attack goes from 90 to 87 in the
    // record first, and only then can the new fingerprint be taken, because byte 3 is part of it.
    next.w9 = ev.w9;
    next.w10 = 77;
    ASSERT_EQ(orch_c25_prepare_continuation_owner_compat(&w, &ev, &next), 1);
    EXPECT_EQ(explosion_raw(w, thing)[3], 87);
    // Raw and decoded attack have to change together; the lookup compares both and would lose the
    // thing on the next tick otherwise.
    EXPECT_EQ(w.dungeon_things->explosions[tk1_thing_index(thing)].attack, 87);
    EXPECT_EQ((uint32_t)next.w9, tk1_v1_c15_layout_fingerprint_pc34(explosion_raw(w, thing), 4));
    EXPECT_NE(next.w9, ev.w9);
    // The 77 set above is overwritten with the w10 of the event being continued.
    EXPECT_EQ(next.w10, ev.w10);
}

int creature_type_with(bool non_material) {
    // Searches for a type whose attribute bit 0x40 has the wanted state, so that the test depends
    // on no particular creature number. The result is -1 if none of the 27 types fits.
    for (int type = 0; type < 27; ++type) {
        Tk1CreatureInfo info{};
        if (F0890d_ORCH_GetCreatureInfoPc34Compat(type, &info) == 1 &&
            ((info.attributes & 0x40) != 0) == non_material)
            return type;
    }
    return -1;
}

TEST(Tk1ExplosionEvents, DigestOfTheSquare) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1Explosion x{};
    x.map = 0;
    x.x = StandardDungeon::kStartX;
    x.y = StandardDungeon::kStartY;
    Tk1ProjectileMoveFacts d{};
    ASSERT_EQ(orch_build_explosion_digest_compat(&w, &x, &d), 1);
    EXPECT_EQ(d.party_struck, 1);
    // 15 has the bits of all four cells set: the blast covers the whole square and not a single
    // cell.
    EXPECT_EQ(d.party_cell_mask, 15);
    EXPECT_EQ(d.party_direction, StandardDungeon::kStartDirection);
    EXPECT_EQ(d.element, TK1_ELEMENT_CORRIDOR);
    EXPECT_EQ(d.target_element, TK1_ELEMENT_CORRIDOR);
    EXPECT_EQ(d.target_x, x.x);
    EXPECT_EQ(d.door_state, -1);
    EXPECT_EQ(d.group_struck, 0);
    EXPECT_EQ(d.target_off_map, 0);
    EXPECT_EQ(d.reorientation, -1);

    x.x = StandardDungeon::kDoorX;
    x.y = StandardDungeon::kDoorY;
    // The same digest is used again without being cleared. The party flag dropping from 1 to 0
    // shows that each call rewrites the old values.
    ASSERT_EQ(orch_build_explosion_digest_compat(&w, &x, &d), 1);
    EXPECT_EQ(d.party_struck, 0);
    EXPECT_EQ(d.element, TK1_ELEMENT_DOOR);
    // Squares are stored column by column with five to a column, so column 3, row 1 is byte 3 * 5
    // + 1 = 16. The low three bits are the door's state.
    EXPECT_EQ(d.door_state, w.dungeon_header->map_squares[0].bytes[3 * 5 + 1] & 7);

    x.x = 6;  // beyond the map's width
    // A square off the map is not an error: the call returns 1 and reports it through
    // target_off_map, with element 0 and no door state.
    ASSERT_EQ(orch_build_explosion_digest_compat(&w, &x, &d), 1);
    EXPECT_EQ(d.target_off_map, 1);
    EXPECT_EQ(d.element, 0);
    EXPECT_EQ(d.door_state, -1);

    // The group part comes from the active groups, first one on the square.
    const int ghost = creature_type_with(true), solid = creature_type_with(false);
    ASSERT_GE(ghost, 0);
    ASSERT_GE(solid, 0);
    const struct {
        int type;
        int non_material;
    } groups[] = {{ghost, 1}, {solid, 0}, {30, 0}};
    // Both active groups stand on the same square and the second is always the solid type, so
    // reading back the row's type proves that the first one wins. Type 30 lies beyond the 27 types
    // searched above; it is still reported, but never as non-material.
    for (const auto &g : groups) {
        w.creature_ai_count = 2;
        for (int i = 0; i < 2; ++i) {
            int32_t *words = w.creature_ai[i].words;
            words[TK1_AI_WORD_GROUP_INDEX] = i;
            words[TK1_AI_WORD_MAP] = 0;
            words[TK1_AI_WORD_X] = StandardDungeon::kGroup0X;
            words[TK1_AI_WORD_Y] = StandardDungeon::kGroup0Y;
            words[TK1_AI_WORD_CREATURE_TYPE] = i == 0 ? g.type : solid;
        }
        x.x = StandardDungeon::kGroup0X;
        x.y = StandardDungeon::kGroup0Y;
        ASSERT_EQ(orch_build_explosion_digest_compat(&w, &x, &d), 1);
        EXPECT_EQ(d.group_struck, 1);
        EXPECT_EQ(d.creature_type, g.type);
        EXPECT_EQ(d.group_cell_mask, 15);
        EXPECT_EQ(d.group_non_material, g.non_material) << g.type;
    }
    EXPECT_EQ(orch_build_explosion_digest_compat(nullptr, &x, &d), 0);
}

void add_champion(Tk1World &w, int slot, uint16_t health) {
    Tk1Champion &c = w.party.champions[slot];
    std::memset(&c, 0, sizeof c);
    c.identity = slot;
    c.present = 1;
    c.health[0] = health;
    c.health[1] = c.health[2] = 200;
    for (int i = 0; i < 6; ++i) c.stat_current[i] = c.stat_maximum[i] = 40;
    for (uint16_t &s : c.slots) s = 0xFFFF;
    c.cell = (uint8_t)slot;
    // The count only grows and covers the highest slot used: adding slot 2 makes it at least 3,
    // even when the slots below are empty or hold dead champions.
    if (w.party.champion_count < slot + 1) w.party.champion_count = slot + 1;
}

TEST(Tk1ExplosionEvents, PartyDamageReachesLivingChampionsAndReportsDeaths) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // With 1 point of health any damage kills, whatever the draw. Champion 2 has 200 points
    // against an attack of 40, so he can be hurt without dying.
    add_champion(w, 0, 1);    // dies
    add_champion(w, 1, 0);    // already dead: skipped, no draw
    add_champion(w, 2, 200);  // survives
    Tk1DamageAction rq{};
    rq.kind = kTk1DamageOnParty;
    rq.mask = 63;
    rq.attack_type = 1;
    rq.damage = 40;
    Tk1TickResult result{};
    ASSERT_EQ(orch_apply_explosion_party_action_compat(&w, &rq, &result), 1);
    EXPECT_EQ(w.party.champions[0].health[0], 0);
    EXPECT_EQ(w.party.champions[1].health[0], 0);
    EXPECT_LT(w.party.champions[2].health[0], 200);
    EXPECT_GT(w.party.champions[2].health[0], 0);
    // Exactly one report: champion 1 was dead before the blast, and his zero health must not count
    // as a new death.
    ASSERT_EQ(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_CHAMPION_DIED);
    EXPECT_EQ(result.emissions[0].args[0], 0u);

    // A second blast finds champion 0 dead and reports no death again.
    Tk1TickResult again{};
    ASSERT_EQ(orch_apply_explosion_party_action_compat(&w, &rq, &again), 1);
    // Other kinds of emission are allowed here. The check also needs champion 2 to live through
    // the second blast.
    for (int i = 0; i < again.emission_count; ++i)
        EXPECT_NE(again.emissions[i].kind, TK1_EMIT_CHAMPION_DIED);

    // No attack: nothing drawn, nothing changed.
    const uint32_t state = w.random_state;
    rq.damage = 0;
    // Zero damage is turned away before any random draw, so a blast without force cannot shift
    // later results. A request meant for a group is refused in the same way.
    EXPECT_EQ(orch_apply_explosion_party_action_compat(&w, &rq, &again), 0);
    EXPECT_EQ(w.random_state, state);
    rq.damage = 40;
    rq.kind = kTk1DamageOnGroup;
    EXPECT_EQ(orch_apply_explosion_party_action_compat(&w, &rq, &again), 0);
}

TEST(Tk1ExplosionEvents, GroupDamage) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1DungeonThings &t = *w.dungeon_things;
    const int g = tk1_thing_index(tw.s.group0);
    Tk1DamageAction rq{};
    rq.kind = kTk1DamageOnGroup;
    rq.damage = 5;
    rq.map = 0;
    rq.x = StandardDungeon::kGroup0X;
    rq.y = StandardDungeon::kGroup0Y;
    const uint16_t before = t.groups[g].health[0];
    // The group has to outlive the first hit, so that the differences below measure damage and not
    // a death.
    ASSERT_GT(before, 5);

    // With stored group records the door-or-explosion damage applies (an
    // attack of 5 deals 4 or 5) and the stored record follows.
    EXPECT_EQ(orch_apply_explosion_group_action_compat(&w, &rq), 1);
    const uint16_t after = t.groups[g].health[0];
    EXPECT_GE(before - after, 4);
    EXPECT_LE(before - after, 5);
    // Group records are 16 bytes long, and the first creature's health is in bytes 6 and 7, low
    // byte first: 300 would be stored as 2C 01.
    const uint8_t *raw = t.raw[TK1_THING_GROUP] + (size_t)g * 16;
    EXPECT_EQ(raw[6] | raw[7] << 8, after);

    // Decoded records alone take the plain damage plan.
    uint8_t *stored = t.raw[TK1_THING_GROUP];
    // Without the raw pointer the function takes its other path, which subtracts exactly 5 with no
    // random part. The pointer is put back straight after the call, since nothing else here keeps
    // hold of the stored records.
    t.raw[TK1_THING_GROUP] = nullptr;
    EXPECT_EQ(orch_apply_explosion_group_action_compat(&w, &rq), 1);
    t.raw[TK1_THING_GROUP] = stored;
    EXPECT_EQ(t.groups[g].health[0], after - 5);

    rq.x = StandardDungeon::kStartX;  // no group there
    rq.y = StandardDungeon::kStartY;
    EXPECT_EQ(orch_apply_explosion_group_action_compat(&w, &rq), 0);
}

TEST(Tk1ExplosionEvents, DoorAndGroupFinders) {
    StandardDungeon s = gktest::make_standard_dungeon();
    // A door behind 64 other things on (2,2) is out of reach; one behind 63 is found.
    for (int i = 0; i < 64; ++i) s.builder.place(s.builder.add_junk({}), 0, 2, 2);
    s.builder.place(s.builder.add_door({}), 0, 2, 2);
    // Things are counted along the square's list. With 63 in front the door is the 64th and the
    // last one examined; on (2,2) it is the 65th and is missed.
    for (int i = 0; i < 63; ++i) s.builder.place(s.builder.add_junk({}), 0, 2, 3);
    const uint16_t reachable = s.builder.add_door({});
    s.builder.place(reachable, 0, 2, 3);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const struct {
        const char *what;
        // Both finders share this signature, so a row can name either one and be run by the same
        // loop.
        int (*find)(const Tk1World *, int32_t, int32_t, int32_t, int32_t *);
        int x, y;
        int32_t expected;
    } cases[] = {
        {"fixture door", orch_cmd_attack_find_door_on_square_compat, StandardDungeon::kDoorX,
         StandardDungeon::kDoorY, tk1_thing_index(tw.s.door)},
        {"fixture group", orch_cmd_attack_find_group_on_square_compat, StandardDungeon::kGroup0X,
         StandardDungeon::kGroup0Y, tk1_thing_index(tw.s.group0)},
        {"no group on the door", orch_cmd_attack_find_group_on_square_compat,
         StandardDungeon::kDoorX, StandardDungeon::kDoorY, -1},
        {"empty corridor", orch_cmd_attack_find_door_on_square_compat, StandardDungeon::kStartX,
         StandardDungeon::kStartY, -1},
        {"65th thing", orch_cmd_attack_find_door_on_square_compat, 2, 2, -1},
        {"64th thing", orch_cmd_attack_find_door_on_square_compat, 2, 3, tk1_thing_index(reachable)},
        {"off the map", orch_cmd_attack_find_door_on_square_compat, 9, 9, -1},
    };
    for (const auto &c : cases) {
        // 99 is no expected answer, so a miss has to write -1 itself as well as return 0.
        int32_t index = 99;
        EXPECT_EQ(c.find(&w, 0, c.x, c.y, &index), c.expected >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(index, c.expected) << c.what;
    }
}

TEST(Tk1ExplosionEvents, DoorDefenceByKind) {
    const struct {
        int door_type, kind0, kind1;
        int32_t defence;
    } cases[] = {
        {0, 0, 3, 110}, {0, 1, 3, 42}, {0, 2, 0, 230}, {0, 3, 0, 255},
        {0, 6, 0, 230},  // only the class bits count
        {1, 0, 2, 230}, {1, 3, 1, 42},
    };
    for (const auto &c : cases) {
        StandardDungeon s = gktest::make_standard_dungeon();
        // The word holds two four-bit door kinds, and the door's type picks one: type 0 reads bits
        // 8 to 11, type 1 bits 12 to 15. Row {1, 3, 1} makes 0x1300, and type 1 reads kind 1,
        // defence 42. Kind 6 is masked to 6 & 3 = 2 and gives 230.
        s.builder.set_map_words(0, 0, 0, 0, 0, (uint16_t)(c.kind0 << 8 | c.kind1 << 12));
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1ThingDoor door{};
        door.door_type = (uint8_t)c.door_type;
        EXPECT_EQ(orch_cmd_attack_door_defense_pc34_compat(&tw.w(), &door), c.defence)
            << c.door_type << " " << c.kind0 << " " << c.kind1;
        // A party map that does not exist yields 255, the same defence as door kind 3. A missing
        // world and door give that value too.
        tw.w().party.map = 7;
        EXPECT_EQ(orch_cmd_attack_door_defense_pc34_compat(&tw.w(), &door), 255);
    }
    EXPECT_EQ(orch_cmd_attack_door_defense_pc34_compat(nullptr, nullptr), 255);
}

TEST(Tk1ExplosionEvents, ActionHandStrengthDrawsOnceAndFeelsTheWoundedHand) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    add_champion(w, 0, 100);
    Tk1Champion &c = w.party.champions[0];
    c.stamina[0] = c.stamina[1] = 100;
    c.max_load = 500;
    Tk1WeaponInfo sword{};
    ASSERT_EQ(tk1_weapon_info_pc34(8, &sword), 1);

    const uint32_t seed = w.random_state;
    const int32_t healthy = orch_cmd_attack_f0312_strength_action_hand_compat(&w, &c, 0, &sword, 1);
    // A copy of the seed is advanced by one raw draw. The world's state must equal it, which
    // proves that the strength takes exactly one random number.
    uint32_t once = seed;
    F0731_COMBAT_RngNextRaw_Compat(&once);
    EXPECT_EQ(w.random_state, once);
    EXPECT_GT(healthy, 0);

    // Going back to the same seed gives both calls the same draw, so the wound in bit 3 alone
    // explains the lower strength.
    w.random_state = seed;
    c.wounds = 1 << 3;
    const int32_t wounded = orch_cmd_attack_f0312_strength_action_hand_compat(&w, &c, 0, &sword, 1);
    EXPECT_LT(wounded, healthy);
    EXPECT_EQ(orch_cmd_attack_f0312_strength_action_hand_compat(&w, nullptr, 0, &sword, 1), 0);
}

}  // namespace
