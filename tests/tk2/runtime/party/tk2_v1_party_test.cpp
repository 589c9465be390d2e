/*
 * Checks the champion and party record routines on plain structs, with no game or runtime behind
 * them. Most cases start from one made-up champion with a chosen strength and full health and
 * stamina, then set the few fields a routine reads and compare exact results. Several checks reuse
 * the same record further down a test, so their order matters: cooldowns, luck and flags carry
 * over from one call to the next.
 */
#include "tk2/runtime/party/tk2_v1_party.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

Tk2Champion fighter(int strength) {
    Tk2Champion c;
    tk2_v1_party_hero_init(&c);
    // Index 0 is the current value and index 1 the maximum; equal values keep the cap out of play
    // until a test changes one of them.
    c.stats[TK2_STAT_STRENGTH][0] = c.stats[TK2_STAT_STRENGTH][1] = (uint8_t)strength;
    c.stamina = c.max_stamina = 100;
    c.health = c.max_health = 50;
    return c;
}

}  // namespace

TEST(Tk2Party, InitialisedParty) {
    Tk2PartyState p;
    // The 0x33 fill makes a checked field that the initialiser skips show up, instead of passing
    // on memory that happened to be zero.
    std::memset(&p, 0x33, sizeof p);
    tk2_v1_party_state_init(&p);
    EXPECT_EQ((int64_t)p.champion_count, 0);
    EXPECT_EQ((int64_t)p.leader, -1);
    EXPECT_EQ((int64_t)p.acting_ordinal, 0);
    for (uint8_t b : p.selection) EXPECT_EQ(b, 0);
    for (uint8_t b : p.tail) EXPECT_EQ(b, 0xFF);
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(&p);
    // Four champion records of 263 bytes and 4 more bytes put the leader at byte 1056, so padding
    // in either struct would break this.
    EXPECT_EQ(gk_le32(raw + 4 * 263 + 4), 0xFFFFFFFFu);  // the leader word on the record's own offset
}

TEST(Tk2Party, MaximumLoad) {
    struct Case {
        int strength;
        uint16_t wounds;
        int stamina;
        int want;
    };
    // The base is strength * 8 + 100, so 50 gives 500. Wound 0x10 takes a quarter (125) and wound
    // 0x01 an eighth (62), and the result goes up to the next multiple of 10.
    const Case cases[] = {
        {50, 0, 100, 500},
        {50, 0x10, 100, 380},  // 375 rounded up
        {50, 0x01, 100, 440},  // 500 - 62 = 438
        {200, 0, 100, 1700},
        {50, 0, 25, 380},      // below half stamina: 250 + 25*250/50 = 375
        {240, 0, 100, 1860},   // clamped to 220
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " " << c.wounds << " " << c.stamina);
        Tk2Champion h = fighter(c.strength);
        h.wounds = c.wounds;
        h.stamina = (uint16_t)c.stamina;
        EXPECT_EQ(tk2_v1_hero_get_max_load_raw(&h, 0), c.want);
    }
    // A strength potion raises the current value: 50 + (r mod 40) + 4.
    Tk2Champion h = fighter(50);
    // With r = 41 the potion adds 41 mod 40 = 1 and then 4, so 55 * 8 + 100 = 540.
    h.potion_kind = 3;
    h.potion_power = 100;
    EXPECT_EQ(tk2_v1_hero_get_max_load_raw(&h, 41), (50 + 1 + 4) * 8 + 100);
}

TEST(Tk2Party, HandCooldownAndSmallValues) {
    Tk2Champion h = fighter(50);
    tk2_v1_hero_adjust_hand_cooldown(&h, 0, 10, 0);
    EXPECT_EQ(h.cooldown[0], 14);
    // A hand still cooling down takes only half of the new time: 14 + 14 / 2 = 21.
    tk2_v1_hero_adjust_hand_cooldown(&h, 0, 10, 0);
    EXPECT_EQ(h.cooldown[0], 21);
    EXPECT_EQ(h.cooldown[1], 0);
    h.cooldown[2] = 250;
    // Hand -1 reaches both slots checked below: the idle one takes the full 52, the busy one stops
    // at the byte's limit of 255.
    tk2_v1_hero_adjust_hand_cooldown(&h, -1, 40, 0);  // t = 52: 250 + 26 capped
    EXPECT_EQ(h.cooldown[2], 255);
    EXPECT_EQ(h.cooldown[1], 52);

    // Up to 20 the value is halved, rounding down but never below 1 (7 gives 3, 0 gives 1); above
    // that it grows more slowly.
    const int e23[][2] = {{0, 1}, {1, 1}, {7, 3}, {19, 9}, {20, 10}, {21, 10}, {30, 12}, {50, 10 + 7 + 2}};
    for (const auto &c : e23) EXPECT_EQ(tk2_v1_hero_2c1d_0e23(c[0]), c[1]) << c[0];
    // 0x1FF counts as 255 here, so the result is 765 >> 4 = 47.
    EXPECT_EQ(tk2_v1_hero_2c1d_132c(0x1FF, 1), 255 * 3 >> 4);
    EXPECT_EQ(tk2_v1_timproc_3a15_1da8(2, 1), 0);
    EXPECT_EQ(tk2_v1_timproc_3a15_1da8(0, 9), 1);
}

TEST(Tk2Party, StatisticRoutines) {
    Tk2Champion h = fighter(50);
    h.stats[TK2_STAT_WISDOM][0] = 5;
    h.stats[TK2_STAT_WISDOM][1] = 230;
    h.stat_bonus[TK2_STAT_WISDOM] = 2;
    // Results are held within 10 to 220, which hides the bonus of 2 at both ends.
    EXPECT_EQ(tk2_v1_hero_get_adj_ability1_raw(&h, TK2_STAT_WISDOM, 0, 0), 10);
    EXPECT_EQ(tk2_v1_hero_get_adj_ability1_raw(&h, TK2_STAT_WISDOM, 1, 0), 220);
    h.stats[TK2_STAT_ANTI_FIRE][0] = 160;
    EXPECT_EQ(tk2_v1_hero_get_adj_ability2_raw(&h, TK2_STAT_ANTI_FIRE, 800, 0), 100);
    h.stats[TK2_STAT_ANTI_FIRE][0] = 150;  // m = 20
    EXPECT_EQ(tk2_v1_hero_get_adj_ability2_raw(&h, TK2_STAT_ANTI_FIRE, 1 << 20, 0), 7);

    // Damped change: 30 points past the maximum lose a quarter once.
    h.stats[TK2_STAT_VITALITY][0] = 100;
    h.stats[TK2_STAT_VITALITY][1] = 90;
    // The quarter comes off the change, not the total: 20 shrinks to 15, and 100 + 15 = 115.
    EXPECT_EQ(tk2_v1_hero_2c1d_0300(&h, TK2_STAT_VITALITY, 20), 115);

    // Luck moves against the outcome, within 10 and its capped maximum.
    h.stats[TK2_STAT_LUCK][0] = 40;
    h.stats[TK2_STAT_LUCK][1] = 41;
    EXPECT_EQ(tk2_v1_hero_use_luck_raw(&h, 5, 0, 0, 50), 1);
    EXPECT_EQ(h.stats[TK2_STAT_LUCK][0], 38);
    // Two failures add 2 each: 38 goes to 40, then 42 is cut to the maximum of 41.
    EXPECT_EQ(tk2_v1_hero_use_luck_raw(&h, 70, 0, 0, 50), 0);
    EXPECT_EQ(tk2_v1_hero_use_luck_raw(&h, 70, 0, 0, 50), 0);
    EXPECT_EQ(h.stats[TK2_STAT_LUCK][0], 41);
    EXPECT_EQ(tk2_v1_hero_use_luck_raw(&h, 3, 1, 50, 0), 1);  // the flag's early answer
}

TEST(Tk2Party, LeaderFlagsAndForce) {
    Tk2PartyState p;
    tk2_v1_party_state_init(&p);
    p.champion_count = 3;
    for (int i = 0; i < 3; ++i) p.champions[i] = fighter(40);
    p.champions[2].health = 0;
    tk2_v1_party_select_champion_leader(&p, 2, -1, 0);  // dead: nothing
    EXPECT_EQ((int64_t)p.leader, -1);
    // The acting ordinal counts from 1, so 2 means champion 1.
    tk2_v1_party_select_champion_leader(&p, 1, -1, 2);  // the acting one: no flags
    EXPECT_EQ((int64_t)p.leader, 1);
    EXPECT_EQ((int64_t)p.champions[1].flags, 0);
    tk2_v1_party_select_champion_leader(&p, 0, 1, 2);
    EXPECT_EQ((int64_t)p.champions[1].flags, 0x1400);
    EXPECT_EQ((int64_t)p.champions[0].flags, 0x1400);
    const int values[] = {10, 3, 50, 0};
    EXPECT_EQ(tk2_v1_party_get_special_force_raw(&p, values), 50 + 40 + 0);
    tk2_v1_party_state_set_hero_flags(&p);
    tk2_v1_party_reset_squad_dir(&p, 2);
    EXPECT_EQ((int64_t)p.champions[2].flags, 0x4000);
    EXPECT_EQ(p.champions[2].direction, 2);
    // Slot 3 lies past the champion count of 3 and keeps its direction, while the dead champion in
    // slot 2 is turned.
    EXPECT_EQ(p.champions[3].direction, 0);
}

// A Macintosh save stores every number big-endian; normalising must give
// the record a little-endian writer would have made, links beyond the hands
// and experience beyond the first skills included.
TEST(Tk2Party, BigEndianChampionNormalises) {
    Tk2Champion want = fighter(60);
    std::memcpy(want.name, "ODRAN", 5);
    want.timer_word = -1;
    want.poison = 3000;
    want.skill_experience[0] = 123456;
    want.skill_experience[12] = 70000;
    for (int k = 0; k < 30; ++k) want.items[k] = 0xFFFF;
    // Empty links of 0xFFFF read the same in either byte order, so two real links, one beyond the
    // hands, are needed to expose a missed swap.
    want.items[0] = 0x0C05;
    want.items[20] = 0x1403;
    want.load = 270;
    want.potion_power = 0x0102;
    want.value24 = 0x11223344;

    Tk2Champion big = want;
    uint8_t *b = reinterpret_cast<uint8_t *>(&big);
    // Bytes outside the ranges swapped here must come through normalising unchanged, since the
    // whole record is compared at the end.
    for (size_t at = 46; at <= 72; at += 2) gk_put_be16(b + at, gk_le16(b + at));
    for (size_t k = 0; k < 20; ++k) gk_put_be32(b + 95 + 4 * k, gk_le32(b + 95 + 4 * k));
    for (size_t k = 0; k < 30; ++k) gk_put_be16(b + 195 + 2 * k, gk_le16(b + 195 + 2 * k));
    gk_put_be16(b + 255, gk_le16(b + 255));
    gk_put_be16(b + 259, gk_le16(b + 259));

    Tk2Champion copy = big;
    // A flag of 0 must leave the record untouched; the copy keeps the big-endian bytes intact for
    // the real conversion below.
    tk2_v1_hero_normalize_original_words(&copy, 0);
    EXPECT_EQ(std::memcmp(&copy, &big, sizeof copy), 0);
    tk2_v1_hero_normalize_original_words(&big, 1);
    EXPECT_EQ(std::memcmp(&big, &want, sizeof big), 0);
    EXPECT_EQ((int64_t)big.items[20], 0x1403);
    EXPECT_EQ((int64_t)big.skill_experience[12], 70000u);
}
