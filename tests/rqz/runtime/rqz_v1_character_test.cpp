// Title B's champion and party records: loads, speed, death and the
// altar's two rites, title A party files, skill levels and the spell
// caster.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/dungeon_builder.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/test_support.h"

namespace {

// Builds the champion for the load and speed cases. rqz_v1_champion_init has to run first, because
// the assignments below replace some of its defaults. Strength goes into statistics[0][1] alone:
// the first index picks the statistic, and the load rules read this second column, so 50 gives a
// maximum of 500 when nothing reduces it.
RqzV1Champion strong(int strength, int stamina, int max_stamina, uint16_t wounds = 0) {
    RqzV1Champion c;
    rqz_v1_champion_init(&c);
    c.statistics[0][1] = (int16_t)strength;
    c.stamina = (int16_t)stamina;
    c.max_stamina = (int16_t)max_stamina;
    c.wounds = wounds;
    return c;
}

TEST(RqzChampionTest, MaximumLoadAndSpeed) {
    // Strength is 50 in each row. Stamina below half its maximum scales the load down, a leg wound
    // then takes an integer quarter and a foot wound an eighth, and the result is rounded up to a
    // multiple of ten: 375 becomes 380, 282 becomes 290.
    struct Case {
        int stamina, max_stamina;
        uint16_t wounds;
        int want;
    } cases[] = {
        {10, 40, 0, 380},               // 250 + 10 x 250 / 20 = 375
        {10, 40, RQZ_WOUND_LEGS, 290},  // 375 - 93 = 282
        {10, 40, RQZ_WOUND_FEET, 330},  // 375 - 46 = 329
        {30, 40, 0, 500},               // not tired
        {0, 0, 0, 500},                 // no stamina to halve
    };
    for (const Case &k : cases) {
        const RqzV1Champion c = strong(50, k.stamina, k.max_stamina, k.wounds);
        EXPECT_EQ(k.want, rqz_v1_champion_get_maximum_load(&c))
            << k.stamina << "/" << k.max_stamina << " " << k.wounds;
    }
    RqzV1Champion c = strong(50, 30, 40);
    c.load = 100;
    EXPECT_EQ(2, rqz_v1_champion_get_movement_ticks(&c));
    c.load = 400;  // 8 x 400 > 5 x 500
    EXPECT_EQ(3, rqz_v1_champion_get_movement_ticks(&c));
    // Above the maximum the count is 4 + 4 x (load - maximum) / maximum, here 4 + 4 x 250 / 500 =
    // 6.
    c.load = 750;
    EXPECT_EQ(6, rqz_v1_champion_get_movement_ticks(&c));
    EXPECT_EQ(1, rqz_v1_champion_is_overloaded(&c));
    // A foot wound counts twice: it cuts the maximum from 500 to 438, rounded up to 440, and adds
    // 2 ticks. With integer division that is 4 + 1240 / 440 + 2 = 8.
    c.wounds = RQZ_WOUND_FEET;
    EXPECT_EQ(4 + 4 * (750 - 440) / 440 + 2, rqz_v1_champion_get_movement_ticks(&c));
    // Null is accepted: the speed falls back to 2 ticks, as for a light load, and the maximum load
    // to 0.
    EXPECT_EQ(2, rqz_v1_champion_get_movement_ticks(nullptr));
    EXPECT_EQ(0, rqz_v1_champion_get_maximum_load(nullptr));
}

TEST(RqzChampionTest, DeathResurrectionAndReincarnation) {
    RqzV1Champion c;
    rqz_v1_champion_init(&c);
    EXPECT_EQ(255, c.action_index);
    EXPECT_EQ(0xFFFF, c.slots[29]);
    EXPECT_EQ(30, rqz_v1_champion_get_stat(&c, 6, 0));
    // A maximum health of 0 brings out the floor of 1 that the rite applies.
    c.max_health = 0;
    c.health = 0;
    c.max_stamina = 40;
    c.stamina = 3;
    c.statistics[0][0] = 30;
    c.statistics[0][1] = 60;
    c.statistics[0][2] = 60;
    c.statistics[6][1] = c.statistics[6][2] = 77;  // luck is left alone
    c.legacy_skill_levels[3] = 9;
    c.wounds = RQZ_WOUND_LEGS;
    c.reincarnation_boosts = 0;
    // Health is already 0, yet the rite does nothing until rqz_v1_champion_kill has run. It
    // returns 0 either way, so the untouched strength of 60 is what tells a skipped rite from a
    // performed one.
    EXPECT_EQ(0, rqz_v1_champion_reincarnate(&c));  // alive: nothing
    EXPECT_EQ(60, c.statistics[0][1]);
    EXPECT_EQ(0, rqz_v1_champion_kill(&c));
    EXPECT_EQ(1, rqz_v1_champion_is_dead(&c));
    // The rites work in place. Running them on copies keeps the dead champion in c as the common
    // starting point for r, b1, b2 and s.
    RqzV1Champion r = c;
    EXPECT_EQ(0, rqz_v1_champion_reincarnate(&r));
    EXPECT_EQ(1, r.health);
    EXPECT_EQ(1, r.max_health);
    EXPECT_EQ(1, r.stamina);
    // Maximum stamina is halved, and strength loses an integer eighth: 60 - 60 / 8 = 53.
    EXPECT_EQ(20, r.max_stamina);
    EXPECT_EQ(53, r.statistics[0][1]);
    EXPECT_EQ(53, r.statistics[0][2]);
    EXPECT_EQ(77, r.statistics[6][1]);
    EXPECT_EQ(0, r.legacy_skill_levels[3]);
    EXPECT_EQ(0, r.wounds);
    EXPECT_EQ(0, rqz_v1_champion_is_dead(&r));
    EXPECT_EQ(RQZ_CHAMPION_REINCARNATED,
              r.status & (RQZ_CHAMPION_REINCARNATED | RQZ_CHAMPION_DEAD));
    // The boosts are the same on every reincarnation.
    RqzV1Champion b1 = c, b2 = c;
    // r came from the same c with 0 boosts, so the difference in column 1 is what the 12 boosts
    // added. The loop stops before statistic 6, the luck.
    b1.reincarnation_boosts = b2.reincarnation_boosts = 12;
    rqz_v1_champion_reincarnate(&b1);
    rqz_v1_champion_reincarnate(&b2);
    int total = 0;
    for (int k = 0; k < 6; ++k) total += b1.statistics[k][1] - r.statistics[k][1];
    EXPECT_GT(total, 0);
    EXPECT_LE(total, 12);
    // The two calls ran one after the other, so a random draw that moved on between them would
    // show up here.
    EXPECT_EQ(0, std::memcmp(&b1, &b2, sizeof b1));

    RqzV1Champion s = c;
    s.max_health = 50;
    s.max_mana = 0;
    s.mana = 4;
    EXPECT_EQ(0, rqz_v1_champion_resurrect(&s));
    EXPECT_EQ(50, s.health);
    EXPECT_EQ(40, s.stamina);
    // Health and stamina are filled to their maxima, but mana is not brought down to its maximum
    // of 0.
    EXPECT_EQ(4, s.mana);
    EXPECT_EQ(0, s.action_index);
    EXPECT_EQ(0, rqz_v1_champion_is_dead(&s));
    EXPECT_EQ(-1, rqz_v1_champion_resurrect(nullptr));
}

// A title A party file: the count byte, 23 more header bytes, then one
// 116-byte record per champion.
std::vector<uint8_t> tk1_party(const std::vector<std::string> &names,
                               const std::vector<int> &health) {
    // The two vectors must be equally long, since health[i] is read for each name. The count byte
    // comes from names.size(), so a caller can resize the result to make the count and the real
    // length disagree.
    std::vector<uint8_t> out(24, 0);
    out[0] = (uint8_t)names.size();
    for (size_t i = 0; i < names.size(); ++i) {
        std::vector<uint8_t> r(116, 0);
        // The name field is 8 bytes wide: shorter names are padded with spaces, longer ones cut.
        for (size_t k = 0; k < 8; ++k) r[k] = k < names[i].size() ? (uint8_t)names[i][k] : ' ';
        gktest::put_le16(r, 8, (uint16_t)health[i]);
        gktest::put_le16(r, 10, 60);
        gktest::put_le16(r, 14, 40);
        r[20] = 12;  // strength below the floor
        r[21] = 45;
        // Skill levels start at byte 24 of the record, so this is skill 2, which the import caps
        // at 16.
        r[24 + 2] = 20;  // a skill level above 16
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

TEST(RqzPartyTest, TitleAPartyFiles) {
    auto party = std::make_unique<RqzV1PartyState>();
    const std::vector<uint8_t> file = tk1_party({"ALDA", "BORIN WOL"}, {0, 30});
    ASSERT_EQ(2, rqz_v1_character_import_tk1_buffer(party.get(), file.data(), file.size()));
    const RqzV1Champion &a = party->champions[0];
    EXPECT_STREQ("ALDA", a.name);
    // The ninth character does not fit the field. The import also drops the padding behind ALDA.
    EXPECT_STREQ("BORIN WO", party->champions[1].name);
    EXPECT_EQ(1, rqz_v1_champion_is_dead(&a));
    EXPECT_EQ(0, rqz_v1_champion_is_dead(&party->champions[1]));
    // Champion 0 has 0 health and arrives dead, so the lead goes to the first living champion.
    EXPECT_EQ(1, party->leader);
    // The 12 in the file is raised to 30 in all three columns, while 45 is kept. Statistics 4 to
    // 6, which tk1_party never sets, read 30 too.
    for (int w = 0; w < 3; ++w) EXPECT_EQ(30, rqz_v1_champion_get_stat(&a, 0, w));
    EXPECT_EQ(45, rqz_v1_champion_get_stat(&a, 1, 2));
    for (int k = 4; k < 7; ++k) EXPECT_EQ(30, rqz_v1_champion_get_stat(&a, k, 1));
    EXPECT_EQ(1500, a.food);
    EXPECT_EQ(16, rqz_v1_runtime_imported_skill_level(&a, 2));
    EXPECT_EQ(1, rqz_v1_runtime_imported_skill_level(&a, 17));
    EXPECT_EQ(1, party->imported);
    EXPECT_EQ(2, party->import_source);

    // Only dead champions: champion 0 leads; a record cut short is left out.
    std::vector<uint8_t> dead = tk1_party({"X", "Y", "Z"}, {0, 0, 0});
    // The count byte still says 3, but the data ends 50 bytes into the third record.
    dead.resize(24 + 116 * 2 + 50);
    ASSERT_EQ(2, rqz_v1_character_import_tk1_buffer(party.get(), dead.data(), dead.size()));
    EXPECT_EQ(0, party->leader);
    EXPECT_EQ(2, party->champion_count);

    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_bytes(dir.file("party"), dead));
    ASSERT_EQ(2, rqz_v1_character_import_tk1_save(party.get(), dir.file("party").c_str()));
    EXPECT_EQ(dir.file("party"), party->import_path);
    std::vector<uint8_t> none = tk1_party({}, {});
    // 200 bytes have room for the header and one record, so the refusal is due to the count of 0
    // and not to the length.
    none.resize(200, 0);
    ASSERT_TRUE(gktest::write_bytes(dir.file("none"), none));
    EXPECT_EQ(-1, rqz_v1_character_import_tk1_save(party.get(), dir.file("none").c_str()));
    EXPECT_EQ(2, party->champion_count);  // untouched
    EXPECT_EQ(-1, rqz_v1_character_import_tk1_buffer(party.get(), none.data(), none.size()));
    // The smallest file with a champion is 24 + 116 = 140 bytes; this is one byte short.
    EXPECT_EQ(-1, rqz_v1_character_import_tk1_buffer(party.get(), dead.data(), 139));
    EXPECT_EQ(-1, rqz_v1_character_import_tk1_save(party.get(), dir.file("missing").c_str()));
    // A FIFO is refused at once instead of blocking the import.
    ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
    EXPECT_EQ(-1, rqz_v1_character_import_tk1_save(party.get(), dir.file("fifo").c_str()));
    EXPECT_EQ(2, party->champion_count);
}

// A party of three without any game data: champions 0 and 1 live, champion 2 is dead by both flag
// and health. party_active is set by hand because the caster and party speed calls answer
// differently without it.
struct PartyRuntime {
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    PartyRuntime() {
        rqz_v1_runtime_init(rt.get(), nullptr);
        rt->party_active = 1;
        rt->party.champion_count = 3;
        for (int i = 0; i < 3; ++i) rt->party.champions[i].health = 20;
        rt->party.champions[2].status |= RQZ_CHAMPION_DEAD;
        rt->party.champions[2].health = 0;
    }
};

TEST(RqzPartyTest, MagicCaster) {
    PartyRuntime p;
    RqzV1Runtime *rt = p.rt.get();
    // The rows run in order on one runtime, so each depends on the caster left by the one before.
    // 1 means changed, 0 already set, -1 refused with the caster kept; -1 as the argument clears
    // the caster.
    struct Case {
        int caster, want, after;
    } cases[] = {{1, 1, 1},  {1, 0, 1},   {2, -1, 1},  {3, -1, 1},
                 {4, -1, 1}, {-2, -1, 1}, {-1, 1, -1}, {-1, 0, -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.want, rqz_v1_runtime_set_magic_caster(rt, c.caster)) << c.caster;
        EXPECT_EQ(c.after, rt->party.magic_caster) << c.caster;
    }
    rt->party_active = 0;
    EXPECT_EQ(-1, rqz_v1_runtime_set_magic_caster(rt, 0));
    EXPECT_EQ(0, rqz_v1_runtime_first_living_champion(&rt->party));
    // Zero health is enough to be passed over, even without the dead flag.
    rt->party.champions[0].health = 0;
    EXPECT_EQ(1, rqz_v1_runtime_first_living_champion(&rt->party));
}

TEST(RqzPartyTest, SkillLevels) {
    PartyRuntime p;
    RqzV1Runtime *rt = p.rt.get();
    RqzV1Champion &c = rt->party.champions[0];
    c.experience_valid = 1;
    // Levels start at 1 and rise at 500 and at each doubling after it, so 999 is still level 2.
    c.experience[1] = 2000;  // 500, 1000, 2000: level 4
    c.temporary_experience[1] = 0;
    c.experience[5] = 0;  // a hidden skill of base skill 0... (5 - 4) / 4 = 0
    c.experience[0] = 999;
    EXPECT_EQ(4, rqz_v1_runtime_get_champion_skill_level(rt, 0, 1));
    EXPECT_EQ(2, rqz_v1_runtime_get_champion_skill_level(rt, 0, 0));
    EXPECT_EQ(1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 5));  // (0 + 999) / 2
    // One temporary point in the base skill lifts the average from 499 to 500, the edge of level
    // 2. Bit 15 in the skill argument leaves temporary experience out, which gives level 1 again.
    c.temporary_experience[0] = 1;
    EXPECT_EQ(2, rqz_v1_runtime_get_champion_skill_level(rt, 0, 5));  // (0 + 1000) / 2
    EXPECT_EQ(1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 5 | 1 << 15));
    EXPECT_EQ(-1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 1 | 1 << 13));
    // Skills end at 19 and champions at champion_count - 1, so 20 and champion 3 are both refused.
    EXPECT_EQ(-1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 20));
    EXPECT_EQ(-1, rqz_v1_runtime_get_champion_skill_level(rt, 3, 1));
    rt->skill_override = 1;
    EXPECT_EQ(1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 1));
    rt->skill_override = 0;
    // Bit 31 on the Atari ST editions is level 1.
    c.experience[2] = 0x80000000u;
    rt->variant = 3;
    EXPECT_EQ(1, rqz_v1_runtime_get_champion_skill_level(rt, 0, 2));
    // 0x80000000 can be halved 23 times before it falls below 500, which makes level 1 + 23 = 24.
    rt->variant = 5;
    EXPECT_EQ(24, rqz_v1_runtime_get_champion_skill_level(rt, 0, 2));

    // The scripts' level-up test.
    uint32_t e = 0, be = 0;
    int base = -1;
    EXPECT_EQ(1, rqz_v1_runtime_rqzwin_prepare_add_to_skill(rt, 0, 1, 10, &e, &be, &base));
    EXPECT_EQ(2010u, e);
    EXPECT_EQ(2010u, be);
    EXPECT_EQ(1, base);
    // 999 + 1 reaches 1000 and so level 3: -2 reports that the addition would raise the level. The
    // temporary point is not counted, or the level would already be 3. 2000 + 10 above stays in
    // level 4 and returns 1.
    EXPECT_EQ(-2, rqz_v1_runtime_rqzwin_prepare_add_to_skill(rt, 0, 0, 1, &e, &be, &base));
    EXPECT_EQ(-1, rqz_v1_runtime_rqzwin_prepare_add_to_skill(rt, 0, 0, 0, &e, &be, &base));
    RqzV1LevelUpReceipt r{};
    // Hidden skill 5 is judged through base skill 0: 999 + 2 = 1001 gives level 3. The receipt
    // stays current only while the experience it recorded is unchanged, so setting it to 5 makes
    // it stale.
    ASSERT_EQ(1, rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_receipt_pc34(rt, 0, 5, 2, &r));
    EXPECT_EQ(0u, r.base_skill);
    EXPECT_EQ(999u, r.old_base_experience);
    EXPECT_EQ(3u, r.new_base_level);
    EXPECT_EQ(1, rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_current_pc34(rt, &r));
    c.experience[0] = 5;
    EXPECT_EQ(0, rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_current_pc34(rt, &r));
    c.health = 0;
    EXPECT_EQ(0, rqz_v1_runtime_rqzwin_prepare_add_to_skill(rt, 0, 1, 10, &e, &be, &base));
}

TEST(RqzPartyTest, PartySpeedFollowsTheSlowestLivingChampion) {
    PartyRuntime p;
    RqzV1Runtime *rt = p.rt.get();
    for (int i = 0; i < 3; ++i) rt->party.champions[i].statistics[0][1] = 50;
    rt->party.champions[1].load = 750;   // maximum 500: 6 ticks
    // If counted, this load would give 4 + 4 x 4500 / 500 = 40 ticks and hide the 6 of champion 1.
    rt->party.champions[2].load = 5000;  // dead: not counted
    EXPECT_EQ(500, rqz_v1_runtime_champion_maximum_load_pc34_compat(rt, 0));
    EXPECT_EQ(6, rqz_v1_runtime_party_movement_ticks_pc34_compat(rt));
    // Index 3 is outside the party and gets the same 2 ticks as a null champion.
    EXPECT_EQ(2, rqz_v1_runtime_champion_movement_ticks_pc34_compat(rt, 3));
    rt->party_active = 0;
    EXPECT_EQ(1, rqz_v1_runtime_party_movement_ticks_pc34_compat(rt));
}

}  // namespace
