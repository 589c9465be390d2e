/*
 * Checks the spell rules step by step: runes are packed into a sequence, looked up in the spell
 * table and priced, the cast is validated, an effect is produced, and the effect is applied to the
 * magic state, a champion or a timeline event. The functions take plain records, so each test
 * starts a step with hand-made input and need not run the ones before it. Random draws are
 * repeated on a second generator from the same seed. Refusals come back in two ways, as a return
 * value of 0 or as a status and reason inside the output record.
 */
#include "tk1/rules/tk1_magic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/world/tk1_random.h"

namespace {

// The list may hold at most four runes, the number of places in the record. Places not filled stay
// 0, which the encoder turns into zero bytes.
Tk1RuneSequence runes(std::initializer_list<int32_t> list) {
    Tk1RuneSequence r{};
    r.count = (int32_t)list.size();
    int i = 0;
    for (int32_t v : list) r.runes[i++] = v;
    return r;
}

// The defaults satisfy the conditions on caster, mana and objects, so each test breaks just the
// one it is about.
Tk1SpellCastRequest request(int32_t level, int32_t wisdom) {
    Tk1SpellCastRequest q{};
    q.caster = 0;
    q.mana = 100;
    q.level = level;
    q.wisdom = wisdom;
    q.has_empty_flask = 1;
    q.has_magic_map = 1;
    return q;
}

}  // namespace

TEST(Tk1Magic, EncodeLookUpAndPrice) {
    const Tk1RuneSequence low = runes({96, 102, 111});
    uint32_t seq = 0;
    // The first rune goes into the top byte: 96, 102 and 111 are 0x60, 0x66 and 0x6F, and the
    // unused fourth place stays 0.
    ASSERT_EQ(F0750_MAGIC_EncodeRuneSequence_Compat(&low, &seq), 1);
    EXPECT_EQ(seq, 0x60666F00u);
    int32_t index = -1;
    Tk1SpellDefinition d{};
    ASSERT_EQ(F0752_MAGIC_LookupSpellInTable_Compat(seq, &index, &d), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(d.sequence, 0x666F00);
    EXPECT_EQ(d.difficulty, 2);
    EXPECT_EQ(d.skill, 15);
    EXPECT_EQ(d.kind, 3);
    EXPECT_EQ(d.effect, 4);
    EXPECT_EQ(d.duration, 30);
    int32_t cost = -1;
    ASSERT_EQ(F0753_MAGIC_ComputeManaCost_Compat(&low, &cost), 1);
    EXPECT_EQ(cost, 10);

    // Another power rune finds the same table row, because the rows hold the sequence without its
    // top byte. The power changes only the price, from 10 to 37. The lookup also accepts a null
    // definition when the index is enough.
    const Tk1RuneSequence high = runes({101, 102, 111});
    ASSERT_EQ(F0750_MAGIC_EncodeRuneSequence_Compat(&high, &seq), 1);
    ASSERT_EQ(F0752_MAGIC_LookupSpellInTable_Compat(seq, &index, nullptr), 1);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(F0753_MAGIC_ComputeManaCost_Compat(&high, &cost), 1);
    EXPECT_EQ(cost, 37);

    struct Bad {
        Tk1RuneSequence r;
    };
    const Bad bad[] = {
        {runes({96, 110})},       // a form rune in second place
        {runes({102, 108})},      // no power rune first
        {runes({96, 102, 115})},  // a class rune in third place
        {runes({})},
    };
    for (const Bad &b : bad) {
        // Reset to -1 for each row, so the 0 checked below must have been written by the refusal
        // itself.
        cost = -1;
        EXPECT_EQ(F0753_MAGIC_ComputeManaCost_Compat(&b.r, &cost), 0);
        EXPECT_EQ(cost, 0);
    }
    const Tk1RuneSequence four = runes({97, 103, 109, 115});
    ASSERT_EQ(F0753_MAGIC_ComputeManaCost_Compat(&four, &cost), 1);
    // Each product is divided and cut on its own: 2 + 4 + 7 + 3 = 16. Dividing the sum once would
    // give 2 + 120 / 8 = 17.
    EXPECT_EQ(cost, 2 + 12 * 3 / 8 + 12 * 5 / 8 + 12 * 2 / 8);

    const Tk1RuneSequence too_high = runes({96, 120});
    EXPECT_EQ(F0750_MAGIC_EncodeRuneSequence_Compat(&too_high, &seq), 0);
    // The index still holds 0 from the last match; an unknown sequence has to replace it with -1,
    // or the caller would take it for row 0.
    EXPECT_EQ(F0752_MAGIC_LookupSpellInTable_Compat(0x60FFFFFF, &index, &d), 0);
    EXPECT_EQ(index, -1);
}

TEST(Tk1Magic, DecodeCountsTheRunes) {
    struct Case {
        uint32_t sequence;
        int32_t count;
    };
    // The count is the place of the last byte that is not zero, and at least 1. Zero bytes before
    // it are counted too, so 0x00000072 has four runes.
    const Case cases[] = {{0x60000000, 1}, {0, 1}, {0x60660000, 2}, {0x60666F00, 3}, {0x60666F72, 4}, {0x00000072, 4}};
    for (const Case &c : cases) {
        Tk1RuneSequence r{};
        ASSERT_EQ(F0751_MAGIC_DecodeRuneSequence_Compat(c.sequence, &r), 1);
        EXPECT_EQ(r.count, c.count) << std::hex << c.sequence;
        EXPECT_EQ(r.runes[0], (int32_t)(c.sequence >> 24));
        EXPECT_EQ(r.runes[3], (int32_t)(c.sequence & 0xFF));
    }
    Tk1SpellDefinition d{};
    ASSERT_EQ(F0752b_MAGIC_LookupSpellByTableIndex_Compat(22, &d), 1);
    EXPECT_EQ(d.sequence, 0x6B7076);
    EXPECT_EQ(d.effect, 13);
    EXPECT_EQ(d.duration, 63);
    // 25 is past the last row accepted, and the call refuses it with 0.
    EXPECT_EQ(F0752b_MAGIC_LookupSpellByTableIndex_Compat(25, &d), 0);
}

TEST(Tk1Magic, SkillRollsAgainstWisdom) {
    int32_t missing = -1;
    // The level needed is difficulty plus power, 2 + 3 = 5. Level 2 is 3 short, and level 5 is
    // just enough.
    EXPECT_EQ(F0755_MAGIC_CheckSkillRequired_Compat(2, 3, 2, &missing), 0);
    EXPECT_EQ(missing, 3);
    EXPECT_EQ(F0755_MAGIC_CheckSkillRequired_Compat(2, 3, 5, &missing), 1);
    EXPECT_EQ(missing, 0);

    Tk1SpellDefinition d{};
    d.difficulty = 2;
    d.kind = TK1_SPELL_KIND_OTHER;
    // Level 2 for power 3 and difficulty 2: three rolls; with wisdom 120
    // the limit is 115, so the cast fails exactly when a roll is above it.
    const Tk1SpellCastRequest q = request(2, 120);
    int passed = 0;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        // The rule and the loop below start from the same seed. Rolling stops at the first
        // failure, so a failed cast may use one, two or three draws; comparing the generators
        // afterwards checks that number too.
        uint32_t rng = seed;
        int32_t reason = -1;
        const int result = F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &d, 3, &rng, &reason);
        uint32_t g = seed;
        int rolls = 0;
        bool ok = true;
        while (rolls < 3 && ok) {
            ok = F0732_COMBAT_RngRandom_Compat(&g, 128) <= 115;
            ++rolls;
        }
        EXPECT_EQ(result, ok ? 1 : 0) << seed;
        EXPECT_EQ(reason, 0);
        EXPECT_EQ(rng, g) << seed;
        passed += result;
    }
    // A roll passes for 116 of 128 values, so three pass about 74 times in 100, or near 297 of the
    // 399 seeds. The bound leaves room below that and guards against a loop in which nearly all
    // casts fail.
    EXPECT_GT(passed, 250);
    // Without a generator any missing level fails.
    int32_t reason = -1;
    // The reason stays 0 when skill is lacking, so the caller has to look at the return value to
    // see the failure.
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &d, 3, nullptr, &reason), 0);
    EXPECT_EQ(reason, 0);
    // Level 5 has nothing missing, so no roll is made; neither the wisdom of 0 nor the null
    // generator matters.
    const Tk1SpellCastRequest skilled = request(5, 0);
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&skilled, &d, 3, nullptr, &reason), 1);
}

TEST(Tk1Magic, ValidationReasons) {
    Tk1SpellDefinition potion{};
    potion.kind = TK1_SPELL_KIND_POTION;
    Tk1SpellDefinition map{};
    map.kind = TK1_SPELL_KIND_MAGIC_MAP;
    Tk1SpellCastRequest q = request(10, 50);
    uint32_t rng = 1;
    int32_t reason = -1;

    // A missing object returns 3, apart from the 0 of a failed cast, and the reason tells which
    // one: 10 for the flask, 11 for the map.
    q.has_empty_flask = 0;
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &potion, 1, &rng, &reason), 3);
    EXPECT_EQ(reason, 10);
    // The flask is still missing here, but a map spell looks only at the map, so the reason is 11.
    q.has_magic_map = 0;
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &map, 1, &rng, &reason), 3);
    EXPECT_EQ(reason, 11);
    // The map is missing as well, yet reason 1 wins: the caster is checked before the objects. A
    // null request gives the same reason.
    q.caster = 4;
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &map, 1, &rng, &reason), 0);
    EXPECT_EQ(reason, 1);
    EXPECT_EQ(F0754_MAGIC_ValidateCastRequest_Compat(nullptr, &map, 1, &rng, &reason), 0);
    EXPECT_EQ(reason, 1);

    // The unpaid form prices the sequence: 37 for runes 101, 102, 111, and
    // 1 for runes that make no spell.
    Tk1SpellDefinition other{};
    other.kind = TK1_SPELL_KIND_OTHER;
    q = request(10, 50);
    q.sequence = 0x65666F00;
    // One point short of the price of 37. Level 10 covers power 6 with difficulty 0, so no roll
    // can disturb the result.
    q.mana = 36;
    EXPECT_EQ(F0754_MAGIC_ValidateCastRequest_Compat(&q, &other, 6, &rng, &reason), 0);
    EXPECT_EQ(reason, 12);
    // The same 36 mana pass here, because the paid form takes the price as already settled and
    // does not look at the mana.
    EXPECT_EQ(F0754_MAGIC_ValidatePaidCastRequest_Compat(&q, &other, 6, &rng, &reason), 1);
    q.mana = 37;
    EXPECT_EQ(F0754_MAGIC_ValidateCastRequest_Compat(&q, &other, 6, &rng, &reason), 1);
    EXPECT_EQ(reason, 0);
    // 0x6E is 110, a form rune where a power rune belongs. The pricing rule refuses it, but the
    // cast still asks for 1 mana, so 0 fails and 1 passes.
    q.sequence = 0x6E000000;
    q.mana = 0;
    EXPECT_EQ(F0754_MAGIC_ValidateCastRequest_Compat(&q, &other, 6, &rng, &reason), 0);
    EXPECT_EQ(reason, 12);
    q.mana = 1;
    EXPECT_EQ(F0754_MAGIC_ValidateCastRequest_Compat(&q, &other, 6, &rng, &reason), 1);
}

TEST(Tk1Magic, ProjectileStrength) {
    struct Case {
        int32_t power, level, effect, strength;
    };
    // The rows fit (power + 2) x (4 + 2 x level), held within 21 to 255, with the level doubled
    // for effect 4. Power 3 at level 2 gives 5 x 8 = 40 for effect 0 and 5 x 12 = 60 for effect 4.
    // Power 1 at level 0 gives 12, raised to 21.
    const Case cases[] = {{1, 0, 0, 21}, {6, 10, 4, 255}, {3, 2, 0, 40}, {3, 2, 4, 60}, {6, 30, 0, 255}};
    for (const Case &c : cases) {
        Tk1SpellDefinition d{};
        d.effect = c.effect;
        Tk1SpellEffect e{};
        ASSERT_EQ(F0756_MAGIC_ProduceProjectileEffect_Compat(&d, c.power, c.level, 0, &e), 1);
        EXPECT_EQ(e.strength, c.strength) << c.power << " " << c.level << " " << c.effect;
        EXPECT_EQ(e.attack, 90);
        EXPECT_EQ(e.kind, TK1_SPELL_KIND_PROJECTILE);
        EXPECT_EQ(e.event_kind, 3);
        EXPECT_EQ(e.event_w6, 0xFF80 + c.effect);
        EXPECT_EQ(e.payload, c.effect);
    }
    Tk1SpellDefinition d{};
    Tk1SpellEffect e{};
    // Powers run from 1 to 6; both neighbours of that range are refused.
    EXPECT_EQ(F0756_MAGIC_ProduceProjectileEffect_Compat(&d, 7, 0, 0, &e), 0);
    EXPECT_EQ(F0756_MAGIC_ProduceProjectileEffect_Compat(&d, 0, 0, 0, &e), 0);
}

TEST(Tk1Magic, OtherEffects) {
    struct Case {
        int32_t effect, power;
        int32_t duration, light, event_kind, event_w6, flag;
    };
    // The sign of event_w6 is opposite to that of the light in the kind 7 rows: 24 light goes with
    // -3, and -12 with 2. ~2 and ~4 are -3 and -5, so effects 0 and 5 carry the same values. The
    // kind 13 rows set the flag that the state update counts later, and effect 7 schedules
    // nothing.
    const Case cases[] = {
        {0, 6, 20240, 40, 7, -5, 0},   {0, 1, 10000, 24, 7, -3, 0},
        {1, 1, 98, -12, 7, 2, 0},      {1, 6, 98, -40, 7, 5, 0},
        {2, 2, 36, 0, 13, 0x740100, 1}, {3, 1, 64, 0, 13, 0x740200, 1},
        {5, 1, 2640, 24, 7, ~2, 0},    {5, 6, 5200, 40, 7, ~4, 0},
        {6, 1, 64, 0, 13, 0x741000, 1}, {7, 3, 0, 0, -1, 0, 0},
    };
    Tk1MagicState state{};
    for (const Case &c : cases) {
        Tk1SpellDefinition d{};
        d.effect = c.effect;
        Tk1SpellEffect e{};
        ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, c.power, &state, &e), 1) << c.effect;
        EXPECT_EQ(e.duration, c.duration) << c.effect << " " << c.power;
        EXPECT_EQ(e.light, c.light) << c.effect << " " << c.power;
        EXPECT_EQ(e.event_kind, c.event_kind) << c.effect;
        EXPECT_EQ(e.event_w6, c.event_w6) << c.effect << " " << c.power;
        EXPECT_EQ(e.event_flag, c.flag) << c.effect;
        EXPECT_EQ(e.status, 1);
    }
    // The shields already up decide the party and fire shield amounts.
    Tk1SpellDefinition d{};
    Tk1SpellEffect e{};
    d.effect = 4;
    ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, 2, &state, &e), 1);
    EXPECT_EQ(e.duration, 144);
    EXPECT_EQ(e.tenth, 12);
    // Above 50 the new amount drops to a quarter, 12 / 4 = 3, while the duration rule stays the
    // same.
    state.party_shield = 51;
    ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, 2, &state, &e), 1);
    EXPECT_EQ(e.tenth, 3);
    d.effect = 8;
    ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, 2, &state, &e), 1);
    // The party shield is still at 51 here, but the fire amount comes out whole: each spell looks
    // only at its own shield.
    EXPECT_EQ(e.duration, 244);
    EXPECT_EQ(e.ninth, 244 / 32);
    state.fire_shield = 51;
    ASSERT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, 2, &state, &e), 1);
    // The quarter is taken in a single division, 244 / 128 = 1, against 244 / 32 = 7 before.
    EXPECT_EQ(e.ninth, 244 / 128);
    d.effect = 9;
    EXPECT_EQ(F0757_MAGIC_ProduceOtherEffect_Compat(&d, 2, &state, &e), 0);
}

TEST(Tk1Magic, PotionAndMagicMapEffects) {
    Tk1SpellDefinition d{};
    d.kind = TK1_SPELL_KIND_POTION;
    d.effect = 11;
    Tk1SpellEffect e{};
    uint32_t rng = 77;
    // The call itself succeeds with 1; the missing flask is reported through status and reason.
    // The generator must not move, since no potion is made.
    ASSERT_EQ(F0758_MAGIC_ProducePotionEffect_Compat(&d, 3, 0, &rng, &e), 1);
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.reason, 10);
    EXPECT_EQ(e.event_kind, -1);
    EXPECT_EQ(rng, 77u);
    ASSERT_EQ(F0758_MAGIC_ProducePotionEffect_Compat(&d, 3, 1, &rng, &e), 1);
    uint32_t g = 77;
    // The base is 40 for each power step, 3 x 40 = 120, plus one draw of 0 to 15. g starts again
    // from 77 because rng was left untouched by the refused potion.
    EXPECT_EQ(e.attack, 120 + F0732_COMBAT_RngRandom_Compat(&g, 16));
    EXPECT_EQ(e.draw_taken, 1);
    ASSERT_EQ(F0758_MAGIC_ProducePotionEffect_Compat(&d, 3, 1, nullptr, &e), 1);
    EXPECT_EQ(e.attack, 120);
    EXPECT_EQ(e.draw_taken, 0);

    Tk1SpellDefinition map{};
    map.kind = TK1_SPELL_KIND_MAGIC_MAP;
    // The definition is a potion, so the wrong kind is refused outright with 0, unlike the missing
    // map in the next call, which returns 1 with a reason.
    EXPECT_EQ(F0759_MAGIC_ProduceMagicMapEffect_Compat(&d, 2, 1, 0, 0, &e), 0);
    ASSERT_EQ(F0759_MAGIC_ProduceMagicMapEffect_Compat(&map, 2, 0, 0, 0, &e), 1);
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.reason, 11);
    struct Case {
        int32_t effect, duration, event_w6;
    };
    // Power 2 becomes (2 + 1) x 4 = 12 and the duration is twice its square, 288. Effects 1 and 2
    // use 10 in place of 12, giving 200. The w6 values 80 to 83 are the status kinds that the
    // lifecycle rules expire again.
    const Case cases[] = {{0, 2 * 12 * 12, 80}, {1, 2 * 10 * 10, 81}, {2, 2 * 10 * 10, 82}, {3, 2 * 12 * 12, 83}};
    for (const Case &c : cases) {
        map.effect = c.effect;
        ASSERT_EQ(F0759_MAGIC_ProduceMagicMapEffect_Compat(&map, 2, 1, 555, 66, &e), 1);
        EXPECT_EQ(e.duration, c.duration) << c.effect;
        EXPECT_EQ(e.event_w6, c.event_w6);
        EXPECT_EQ(e.event_kind, 13);
        EXPECT_EQ(e.payload, 555);
        // The last argument, 66, is kept for effect 3 alone; the others must leave 0 in this
        // place.
        EXPECT_EQ(e.eighth, c.effect == 3 ? 66 : 0);
    }
    map.effect = 4;
    EXPECT_EQ(F0759_MAGIC_ProduceMagicMapEffect_Compat(&map, 2, 1, 0, 0, &e), 0);
}

TEST(Tk1Magic, StateDeltaAndEvent) {
    Tk1MagicState s{};
    s.spell_shield = 60;  // above 50: a quarter
    s.fire_shield = 60;
    s.party_shield = 10;
    s.trailing[0] = 9;
    Tk1SpellEffect e{};
    e.effect = 6;
    e.power = 2;
    e.eighth = 40;
    e.ninth = 40;
    e.tenth = 40;
    e.light = -5;
    e.freeze_ticks = 30;
    e.event_flag = 1;
    ASSERT_EQ(F0760_MAGIC_ApplyStateDelta_Compat(&e, &s), 1);
    // 60 is above 50, so a quarter of 40 is added: 60 + 10. The party shield stood at 10 and takes
    // the full 40.
    EXPECT_EQ(s.spell_shield, 70);
    EXPECT_EQ(s.fire_shield, 70);
    EXPECT_EQ(s.party_shield, 50);
    EXPECT_EQ(s.light, -5);
    EXPECT_EQ(s.freeze_life_ticks, 30);
    EXPECT_EQ(s.effect6_count, 1);
    EXPECT_EQ(s.effect6_flag, 1);
    // At power 2 the first trailing value is copied to both places behind it; at power 3 the
    // second copy becomes 0, as the next call shows.
    EXPECT_EQ(s.trailing[1], 9);
    EXPECT_EQ(s.trailing[2], 9);
    e.power = 3;
    s.trailing[0] = 4;
    F0760_MAGIC_ApplyStateDelta_Compat(&e, &s);
    EXPECT_EQ(s.trailing[1], 4);
    EXPECT_EQ(s.trailing[2], 0);

    // Effects 8 and 4 add their own shield whole.
    Tk1MagicState t{};
    // Both shields start above 50 and still gain the full 40. The amount was already cut to a
    // quarter when the effect was produced, so cutting it again here would leave a sixteenth.
    t.fire_shield = 60;
    t.party_shield = 60;
    Tk1SpellEffect f{};
    f.effect = 8;
    f.ninth = 40;
    f.event_flag = 1;
    F0760_MAGIC_ApplyStateDelta_Compat(&f, &t);
    EXPECT_EQ(t.fire_shield, 100);
    EXPECT_EQ(t.effect8_count, 1);
    // The record is cleared first, since a ninth left at 40 would be added to the fire shield
    // again.
    f = Tk1SpellEffect{};
    f.effect = 4;
    f.tenth = 40;
    F0760_MAGIC_ApplyStateDelta_Compat(&f, &t);
    EXPECT_EQ(t.party_shield, 100);
    f.effect = 2;
    f.tenth = 0;
    // The flag makes the state count a running effect: effect 2 raises the thieves' eye count and
    // effect 3 the count for status 71.
    f.event_flag = 1;
    F0760_MAGIC_ApplyStateDelta_Compat(&f, &t);
    EXPECT_EQ(t.thieves_eye_count, 1);
    f.effect = 3;
    F0760_MAGIC_ApplyStateDelta_Compat(&f, &t);
    EXPECT_EQ(t.status71_count, 1);

    Tk1SpellEffect g{};
    g.event_kind = 13;
    g.duration = 100;
    g.event_w6 = 0x740100;
    g.eighth = 1;
    g.ninth = 2;
    g.tenth = 3;
    Tk1TimelineEvent ev{};
    // The event is due at the current tick plus the duration, 1000 + 100. The position goes into
    // map, x, y and w5, and eighth and tenth go to w8 and w10.
    ASSERT_EQ(F0763_MAGIC_BuildTimelineEvent_Compat(&g, 2, 3, 4, 5, 1000, &ev), 1);
    EXPECT_EQ(ev.kind, 13);
    EXPECT_EQ(ev.fire_tick, 1100u);
    EXPECT_EQ(ev.w5, 5);
    EXPECT_EQ(ev.w6, 0x740100);
    EXPECT_EQ(ev.w7, 0);
    EXPECT_EQ(ev.w8, 1);
    EXPECT_EQ(ev.w10, 3);
    // An effect that schedules nothing returns 0 and overwrites the kind, so an event left in the
    // output from before is not taken for a new one.
    g.event_kind = -1;
    EXPECT_EQ(F0763_MAGIC_BuildTimelineEvent_Compat(&g, 2, 3, 4, 5, 1000, &ev), 0);
    EXPECT_EQ(ev.kind, -1);
}

TEST(Tk1Magic, ImpactOnAChampionAndResistances) {
    Tk1DefenderSnapshot c{};
    c.anti_fire = 42;   // 128/128: unchanged
    c.anti_magic = 106; // halves
    c.resting = 1;
    // The first entry is taken off magic damage and the second off fire damage; the different
    // values 5 and 10 reveal a mix-up.
    const int32_t shields[2] = {5, 10};
    Tk1SpellEffect e{};
    e.strength = 100;
    e.poison = 7;
    e.event_w6 = 0xFF80;
    Tk1CombatResult r{};
    struct Case {
        int32_t effect, damage;
    };
    // Resistance scales by (170 - value) / 128. Effect 0 uses anti-fire: 100 x 128 / 128 - 10 =
    // 90. Effect 3 uses anti-magic: 100 x 64 / 128 - 5 = 45. Effects 1, 2 and 7 are not reduced at
    // all.
    const Case cases[] = {{0, 90}, {1, 100}, {2, 100}, {7, 100}, {3, 45}};
    for (const Case &k : cases) {
        e.effect = k.effect;
        ASSERT_EQ(F0759_MAGIC_ApplySpellImpactToChampion_Compat(&e, &c, shields, 0, &r), 1);
        EXPECT_EQ(r.damage, k.damage) << k.effect;
        EXPECT_EQ(r.hit_roll, 100);
        EXPECT_EQ(r.defence_value, 100 - k.damage);
        EXPECT_EQ(r.outcome, 2);
        EXPECT_EQ(r.poison, 7);
        EXPECT_EQ(r.resting_defender, 1);
        EXPECT_EQ(r.event_kind, 13);
        EXPECT_EQ(r.word10, -1);
    }
    e.effect = 0;
    // The shield of 10 outweighs the strength of 5. The damage stops at 0 and does not turn into
    // healing, and the outcome changes from 2 to 1.
    e.strength = 5;
    ASSERT_EQ(F0759_MAGIC_ApplySpellImpactToChampion_Compat(&e, &c, shields, 0, &r), 1);
    EXPECT_EQ(r.damage, 0);
    EXPECT_EQ(r.outcome, 1);

    int32_t out = -1;
    EXPECT_EQ(F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(1, &c, shields, 100, &out), 1);
    EXPECT_EQ(out, 90);
    EXPECT_EQ(F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(5, &c, shields, 100, &out), 1);
    EXPECT_EQ(out, 45);
    EXPECT_EQ(F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(3, &c, shields, 100, &out), 1);
    EXPECT_EQ(out, 100);
    c.atari_rules = 1;  // anti-magic counts as 0
    EXPECT_EQ(F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(5, &c, shields, 100, &out), 1);
    // With a resistance of 0 the factor is above 1, so the result exceeds the attack: 17000 >> 7
    // is 132, minus 5 is 127.
    EXPECT_EQ(out, ((170 * 100) >> 7) - 5);

    // The results fit a factor of (115 - wisdom) / 64: wisdom 51 leaves the attack whole, and
    // wisdom 115 cancels it. A negative attack gives 0.
    EXPECT_EQ(F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(0, 51, 100, &out), 1);
    EXPECT_EQ(out, 100);
    EXPECT_EQ(F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(0, 115, 100, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(0, 51, -1, &out), 1);
    EXPECT_EQ(out, 0);
}

TEST(Tk1Magic, SavedFormsRoundTrip) {
    std::vector<uint8_t> buffer(100, 0xEE);
    // Runs one record type through its writer and reader. The buffer of 100 bytes is larger than
    // any of the forms, so only the size passed in decides whether a call is refused.
    auto round_trip = [&](auto record, auto write, auto read, size_t size) {
        using T = decltype(record);
        // The records are treated as plain rows of 32-bit words, so a field of another width would
        // break this fill. The product wraps as an unsigned number and the cast turns it into -1,
        // -8, -15 and so on, a different value for each word.
        for (size_t i = 0; i < sizeof(T) / 4; ++i) reinterpret_cast<int32_t *>(&record)[i] = (int32_t)(-7 * i - 1);
        EXPECT_EQ(write(&record, buffer.data(), size - 1), 0) << size;
        EXPECT_EQ(write(&record, buffer.data(), size), 1) << size;
        // The first word is -1, whose bytes are 0xFF in either byte order, so this shows that the
        // 0xEE filling was overwritten.
        EXPECT_EQ(buffer[0], 0xFF);
        T back{};
        EXPECT_EQ(read(&back, buffer.data(), size - 1), 0) << size;
        EXPECT_EQ(read(&back, buffer.data(), size), 1) << size;
        EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0) << size;
    };
    // 20 bytes are the count and four runes at 4 bytes each. The sizes are part of the saved form,
    // so adding a field to one of these records changes its number here.
    round_trip(Tk1RuneSequence{}, F0764_MAGIC_RuneSequenceSerialize_Compat,
               F0765_MAGIC_RuneSequenceDeserialize_Compat, 20);
    round_trip(Tk1SpellCastRequest{}, F0766a_MAGIC_SpellCastRequestSerialize_Compat,
               F0766b_MAGIC_SpellCastRequestDeserialize_Compat, 64);
    round_trip(Tk1SpellEffect{}, F0767a_MAGIC_SpellEffectSerialize_Compat,
               F0767b_MAGIC_SpellEffectDeserialize_Compat, 84);
    round_trip(Tk1MagicState{}, F0768a_MAGIC_MagicStateSerialize_Compat,
               F0768b_MAGIC_MagicStateDeserialize_Compat, 84);
    round_trip(Tk1SpellDefinition{}, F0769a_MAGIC_SpellDefinitionSerialize_Compat,
               F0769b_MAGIC_SpellDefinitionDeserialize_Compat, 28);
}
