/*
 * Checks both directions of a fight: a creature attacking the party or one champion, and a
 * champion's blow reaching a creature. The attack code asks the party's side through callbacks
 * with a context pointer; small structs here play that side, giving fixed answers and recording
 * calls, so a test can compare them with the result struct. Outcomes depend on a seed passed by
 * address, which is why several checks run over a range of seeds and assert bounds. The last test
 * needs a loaded dungeon, a creature slot and a timer queue.
 */
#include "tk2/runtime/tk2_v1_creature_attack.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"

namespace {

Tk2AiDefinition row_with(uint16_t flags, uint8_t attack = 40, uint8_t defence = 30,
                         uint8_t kind = 0) {
    Tk2AiDefinition r{};
    r.bytes[0] = (uint8_t)flags;
    r.bytes[1] = (uint8_t)(flags >> 8);
    r.bytes[6] = attack;
    r.bytes[8] = defence;
    r.bytes[28] = kind;
    return r;
}

// Records what the party's side was asked.
struct Party {
    std::vector<int> struck;
    std::vector<int> effects;
    // A negative limit leaves the number of blows alone; 3 cuts four blows to three but never
    // raises a smaller number.
    int limit = -1, value = 200;
    static int strike(void *c, int champion) {
        static_cast<Party *>(c)->struck.push_back(champion);
        return 10 + champion;
    }
    static int limit_blows(void *c, int blows) {
        const int l = static_cast<Party *>(c)->limit;
        return l >= 0 && l < blows ? l : blows;
    }
    static int command_value(void *c, int) { return static_cast<Party *>(c)->value; }
    static void effect(void *c, int, int, int, int direction, int code) {
        static_cast<Party *>(c)->effects.push_back(direction * 1000 + code);
    }
};

Tk2PartyAttackInput party_attack(const Tk2AiDefinition *row) {
    // The creature at 4, 5 has the party on the square in front of it, so the input is in reach as
    // it stands and a case changes only what it tests.
    Tk2PartyAttackInput in{};
    in.row = row;
    in.facing = 1;  // east, towards the party
    in.creature_x = 4;
    in.creature_y = 5;
    in.party_x = 5;
    in.party_y = 5;
    in.champion_count = 4;
    for (int c = 0; c < 4; ++c) {
        in.present[c] = 1;
        in.cells[c] = (uint8_t)c;
    }
    in.passthrough = 31;
    return in;
}

}  // namespace

TEST(Tk2CreatureAttack, ACreatureAttacksTheParty) {
    const Tk2AiDefinition plain = row_with(0), sideways = row_with(4), twice = row_with(8);
    Tk2AiDefinition once = row_with(8);
    // Flag 8 cuts the attack to two blows, and 0x20 in byte 9 brings it down to one.
    once.bytes[9] = 0x20;
    // A party on another map is not counted as out of reach, though no blow falls, whereas a party
    // with nobody present is. Mask 5 leaves champions 0 and 2, hence two blows. Modifier 6 lets
    // the creature hit the square behind it, and flag 4 the one beside it.
    struct Case {
        const char *name;
        const Tk2AiDefinition *row;
        int party_x, party_y, party_map, modifier, present_mask, limit;
        int out_of_reach, blows;
    } cases[] = {
        {"every champion in front", &plain, 5, 5, 0, 0, 15, -1, 0, 4},
        {"two squares away", &plain, 6, 5, 0, 0, 15, -1, 1, 0},
        {"beside, facing away", &plain, 4, 4, 0, 0, 15, -1, 1, 0},
        {"beside, reaching sideways", &sideways, 4, 4, 0, 0, 15, -1, 0, 4},
        {"reaching backwards", &plain, 3, 5, 0, 6, 15, -1, 0, 4},
        {"another map", &plain, 5, 5, 1, 0, 15, -1, 0, 0},
        {"nobody there", &plain, 5, 5, 0, 0, 0, -1, 1, 0},
        {"two blows", &twice, 5, 5, 0, 0, 15, -1, 0, 2},
        {"one blow", &once, 5, 5, 0, 0, 15, -1, 0, 1},
        {"the host's limit", &plain, 5, 5, 0, 0, 15, 3, 0, 3},
        {"as many as are present", &plain, 5, 5, 0, 0, 5, -1, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2PartyAttackInput in = party_attack(c.row);
        in.party_x = c.party_x;
        in.party_y = c.party_y;
        in.party_map = c.party_map;
        in.modifier = c.modifier;
        for (int i = 0; i < 4; ++i) in.present[i] = (uint8_t)((c.present_mask >> i) & 1);
        Party p;
        p.limit = c.limit;
        Tk2PartyAttackHost host{&p, nullptr, Party::limit_blows, Party::strike, nullptr, nullptr};
        uint32_t seed = 11;
        Tk2PartyAttackResult r;
        // The answer 1 says that the input was handled, not that a blow landed; the cases without
        // a blow get it too.
        EXPECT_EQ(tk2_v1_creature_attacks_party_full(&in, &seed, &host, &r), 1);
        EXPECT_EQ(r.out_of_reach, c.out_of_reach);
        EXPECT_EQ((int)p.struck.size(), c.blows);
        EXPECT_EQ(r.attacked, c.blows > 0 ? 1 : 0);
        EXPECT_EQ(r.passthrough, 31);
        for (int champion : p.struck) {
            // The result keeps one more than the callback returned: champion 2 answers 12 and is
            // stored as 13.
            EXPECT_EQ(r.damage[champion], 11 + champion);
            EXPECT_TRUE((c.present_mask >> champion) & 1);
        }
    }
    // The blow comes from the creature's side: it stands west of the party.
    Tk2PartyAttackInput in = party_attack(&plain);
    Party p;
    Tk2PartyAttackHost host{&p, nullptr, nullptr, Party::strike, nullptr, nullptr};
    Tk2PartyAttackResult r;
    uint32_t seed = 1;
    ASSERT_EQ(tk2_v1_creature_attacks_party_full(&in, &seed, &host, &r), 1);
    EXPECT_EQ(r.direction[0], 3);
    EXPECT_EQ(tk2_v1_creature_attacks_party_full(&in, &seed, nullptr, &r), 0);
}

// Command 38 calls the effect when the parameter's value is low enough and
// a 2-bit draw is not zero.
TEST(Tk2CreatureAttack, Command38Effect) {
    const Tk2AiDefinition plain = row_with(0);
    int with_effect = 0;
    for (uint32_t start = 1; start <= 40; ++start) {
        Tk2PartyAttackInput in = party_attack(&plain);
        in.command = 38;
        in.champion_count = 0;  // no blow draws in between
        Party p;
        p.value = 100;
        Tk2PartyAttackHost host{&p,           nullptr, nullptr, Party::strike, Party::command_value,
                                Party::effect};
        uint32_t seed = start;
        Tk2PartyAttackResult r;
        tk2_v1_creature_attacks_party_full(&in, &seed, &host, &r);
        // No champion is present: out of reach and no effect.
        EXPECT_TRUE(p.effects.empty());
        in.champion_count = 4;
        // The first call was given the seed by address and may have moved it on, so it is set back
        // to the start of the round.
        seed = start;
        tk2_v1_creature_attacks_party_full(&in, &seed, &host, &r);
        if (!p.effects.empty()) {
            ++with_effect;
            EXPECT_EQ(p.effects[0], 1 * 1000 + 254);
        }
    }
    // Three draws in four give the effect.
    EXPECT_GT(with_effect, 20);
    EXPECT_LT(with_effect, 40);
}

namespace {

struct Champion {
    int value = 0, luck_ok = 0, armour = 0;
    int wounds = 0, last_damage = 0, last_mask = 0, last_kind = -1, hits = 0, poisoned = 0,
        woken = 0;
    static int champion_value(void *c, int) { return static_cast<Champion *>(c)->value; }
    static int luck(void *c, int, int) { return static_cast<Champion *>(c)->luck_ok; }
    static int armour_of(void *c, int, int) { return static_cast<Champion *>(c)->armour; }
    static int wound(void *c, int, int damage, int mask, int kind) {
        auto *h = static_cast<Champion *>(c);
        ++h->wounds;
        h->last_damage = damage;
        h->last_mask = mask;
        h->last_kind = kind;
        return damage;
    }
    static void hit(void *c, int) { ++static_cast<Champion *>(c)->hits; }
    static void poison(void *c, int, int) { ++static_cast<Champion *>(c)->poisoned; }
    static void wake(void *c) { ++static_cast<Champion *>(c)->woken; }
    // The host holds a pointer to this object, so the object has to stay alive and in place while
    // the host is used.
    Tk2CreatureStrikeHost host() {
        return {this, champion_value, luck, armour_of, wound, hit, nullptr, poison, wake};
    }
};

}  // namespace

TEST(Tk2CreatureAttack, ACreatureStrikesOneChampion) {
    const uint8_t record[16] = {0xFE, 0xFF, 0xFE, 0xFF, 7, 0, 50, 0};
    const Tk2AiDefinition sure = row_with(0, 40, 30, 8), normal = row_with(0, 40, 30),
                          untouchable = row_with(0, 40, 255);
    // The first case shows that kind 8 gets through both luck and armour 100, since the loop
    // expects a damage of at least 1. Champion 2 is refused because the count is 2 and champions
    // are numbered from 0.
    struct Case {
        const char *name;
        const Tk2AiDefinition *row;
        int value, luck_ok, armour, sleeping, champion, hit_points;
        int refused, missed, woken;
    } cases[] = {
        {"kind 8 always hits", &sure, 0, 1, 100, 0, 0, 40, 0, 0, 0},
        {"luck spares the champion", &normal, 0, 1, 0, 0, 0, 40, 0, 1, 0},
        {"without luck the blow lands", &normal, 0, 0, 0, 0, 0, 40, 0, 0, 0},
        {"a sleeping party is hit and woken", &normal, 0, 1, 0, 1, 0, 40, 0, 0, 1},
        {"defence 255 skips the test", &untouchable, 0, 1, 0, 0, 0, 40, 0, 0, 0},
        {"a champion past the count", &normal, 0, 0, 0, 0, 2, 40, 1, 0, 0},
        {"a champion without hit points", &normal, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refused, missed and woken must come out the same for each seed; only the size of the
        // blow and the wound mask may vary.
        for (uint32_t start = 1; start <= 20; ++start) {
            Champion ch;
            ch.value = c.value;
            ch.luck_ok = c.luck_ok;
            ch.armour = c.armour;
            const Tk2CreatureStrikeHost host = ch.host();
            Tk2CreatureStrikeInput in{c.champion, 2, c.hit_points, record, c.row,
                                      5,          5, c.sleeping,   0,      0};
            uint32_t seed = start;
            Tk2CreatureStrikeResult r;
            const int dealt = tk2_v1_creature_attacks_player_receipt(&in, &seed, &host, &r);
            EXPECT_EQ(r.refused, c.refused);
            EXPECT_EQ(r.missed, c.missed);
            EXPECT_EQ(ch.woken, c.woken);
            if (c.refused || c.missed) {
                EXPECT_EQ(dealt, 0);
                EXPECT_EQ(ch.wounds, 0);
                continue;
            }
            // K = min(40, D) + 40 is at most 80 without armour, so the
            // spread gives at most 80 / 4 + 5.
            EXPECT_EQ(ch.wounds, 1);
            EXPECT_EQ(dealt, ch.last_damage);
            EXPECT_GE(dealt, 1);
            EXPECT_LE(dealt, 45);
            EXPECT_TRUE(ch.last_mask == 1 || ch.last_mask == 2);
            EXPECT_EQ(ch.last_kind, c.row->bytes[28]);
            EXPECT_EQ(ch.hits, 1);
        }
    }
}

// Heavy armour: the blow glances off (0) or keeps a token strength of 2-5,
// which the spread turns into at most 7.
TEST(Tk2CreatureAttack, ArmourTurnsABlow) {
    const uint8_t record[16] = {0xFE, 0xFF, 0xFE, 0xFF, 7, 0, 50, 0};
    const Tk2AiDefinition normal = row_with(0, 40, 30);
    int stopped = 0, dealt_any = 0;
    for (uint32_t start = 1; start <= 40; ++start) {
        Champion ch;
        ch.armour = 200;
        const Tk2CreatureStrikeHost host = ch.host();
        Tk2CreatureStrikeInput in{0, 1, 40, record, &normal, 5, 5, 0, 0, 0};
        uint32_t seed = start;
        Tk2CreatureStrikeResult r;
        const int dealt = tk2_v1_creature_attacks_player_receipt(&in, &seed, &host, &r);
        if (r.armour_stopped) {
            ++stopped;
            EXPECT_EQ(dealt, 0);
        } else if (dealt > 0) {
            ++dealt_any;
            EXPECT_LE(dealt, 7);
        }
    }
    // Both outcomes have to turn up within the 40 seeds, or one of the branches above would have
    // checked nothing.
    EXPECT_GT(stopped, 0);
    EXPECT_GT(dealt_any, 0);
}

namespace {
struct Wounds {
    // The values start at 0, so a champion the call passed over would fail the check for at least
    // 1.
    int values[4] = {};
    static void wound(void *c, int champion, int value) {
        static_cast<Wounds *>(c)->values[champion] = value;
    }
};
}  // namespace

TEST(Tk2CreatureAttack, SpreadingAnAttackOverTheParty) {
    Tk2AttackPartyInput in{};
    in.count = 3;
    in.attack = 40;  // b = 12
    in.random[0] = 0;
    in.random[1] = 11;
    in.random[2] = 25;
    in.present[0] = in.present[1] = 1;
    for (auto &w : in.wounds) {
        w.hit_points = 100;
        w.wound_flags = 1;
        w.armour[0] = 36;
    }
    Tk2AttackPartyResult r;
    // 0 + 40 - 5 - 1 = 34, 45, 35: the first is absorbed by its armour.
    EXPECT_EQ(tk2_v1_attack_party(&in, &r), 1 << 1);
    EXPECT_EQ(r.values[0], 34);
    EXPECT_EQ(r.values[1], 45);
    // An absent champion still gets a value: 25 modulo the spread of 12 is 1, and 34 + 1 = 35.
    EXPECT_EQ(r.values[2], 35);
    // 45 less the armour of 36 leaves 9, while 34 is below 36 and keeps champion 0 out of the
    // mask.
    EXPECT_EQ(r.wounds[1].remaining, 9);
    EXPECT_EQ(r.wounds[2].remaining, 0);  // not present
    // The arrays hold four champions, so a count of 5 is refused with an empty mask.
    in.count = 5;
    EXPECT_EQ(tk2_v1_attack_party(&in, &r), 0);

    for (int attack : {-20, 0, 7, 80}) {
        SCOPED_TRACE(attack);
        Wounds w;
        uint32_t seed = 9;
        EXPECT_EQ(tk2_v1_creature_ops_attack_party(attack, 4, &seed, Wounds::wound, &w), 15);
        // This is attack / 8 rounded towards zero: a negative attack adds 7 first, so -20 gives
        // -13 >> 3 = -2. The upper bound is attack + v, but at least 1: 90 for 80, 7 for 7, and 1
        // for 0 and -20.
        const int v = (attack + ((attack >> 28) & 7)) >> 3;
        for (int value : w.values) {
            EXPECT_GE(value, 1);
            EXPECT_LE(value, attack + v > 1 ? attack + v : 1);
        }
    }
    // With no champions there is nothing to draw for, so the null seed is accepted and the mask is
    // empty.
    EXPECT_EQ(tk2_v1_creature_ops_attack_party(10, 0, nullptr, Wounds::wound, nullptr), 0);
}

namespace {
int moving(int, uint16_t *out) {
    *out = 0;
    return 1;
}
}  // namespace

// A champion's blow that hits with damage strikes the creature on the
// call's map; a miss leaves it alone.
TEST(Tk2CreatureAttack, AChampionsBlowReachesTheCreature) {
    // The two maps are alike, and the creature stands on map 1 at the same coordinates as the
    // party. The call is given map 1, so a blow that looked on map 0 would find no creature there.
    gktest::Tk2DungeonWriter w;
    for (int m = 0; m < 2; ++m) {
        gktest::Tk2MapSpec spec;
        spec.width = 6;
        spec.height = 6;
        w.add_map(spec);
        w.set_square(m, 2, 2, 1);
    }
    w.set_party(2, 2, 0);
    const uint16_t target =
        w.place(w.add_record_bytes(4, {0xFE, 0xFF, 9, 255, 200, 0, 0, 0}), 1, 2, 2);
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    // The lookup is set beyond this test, so the last line takes it out again. It is in place
    // before the slot is allocated and gives the creature flags of 0, without the static bit.
    tk2_v1_caii_set_ai_spec_flags_fn(moving);
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 2), nullptr);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(d.get(), &s, q.get(), 1, 0, target, 2, 2), 1);
    Tk2ChampionMeleeInput in{};
    in.hit_points = 50;
    in.dexterity_roll = 100;
    in.creature_defence = 100;  // misses at a roll of 42 or less
    in.creature = target;
    in.attack_factor = 64;
    in.max_load = 100;
    in.packed_strength = 250u << 16;
    uint32_t seed = 3;
    Tk2ChampionBlowResult r;
    tk2_v1_combat_attack_creature_source(&in, d.get(), &s, q.get(), &seed, 1, 5, 2, 2, 2, 3, &r,
                                         nullptr);
    // These two are asserted, because comparing the damage in the slot says nothing unless the
    // blow landed with some damage.
    ASSERT_EQ(r.melee.hit, 1);
    ASSERT_GT(r.melee.damage, 0);
    EXPECT_EQ(r.struck, 1);
    EXPECT_EQ(tk2_v1_caii_slot(&s, 0)->damage, r.melee.damage);
    in.dexterity_roll = 0;  // a miss
    EXPECT_EQ(tk2_v1_combat_attack_creature_source(&in, d.get(), &s, q.get(), &seed, 1, 5, 2, 2, 2,
                                                   3, &r, nullptr),
              0);
    // The same result struct is reused, so the miss has to clear the mark left by the hit.
    EXPECT_EQ(r.struck, 0);
    tk2_v1_caii_array_free(&s);
    tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
}
