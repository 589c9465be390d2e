// Title B's party mirrored into title A champion records for the game
// view's panels: printable padded texts, vitals with a usable maximum, the
// slot map, the leader's fallbacks and the portrait's two forms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

// Each test edits a two-champion party in the runtime, has the mirror call fill one receipt, and
// checks the title A records in it. The setup applies the default party first and then its own
// counts, position and health, so the defaults cannot overwrite them. The receipt is shared by all
// calls within a test, so later calls must replace what earlier ones left.
class RqzPartyMirror : public ::testing::Test {
protected:
    void SetUp() override {
        rqz_v1_runtime_init(rt, ".");
        rqz_v1_character_init_default(&rt->party);
        rt->party_active = 1;
        rt->party.champion_count = rt->champion_count = 2;
        rt->party_x = 4;
        rt->party_y = 7;
        // Deliberately outside 0 to 3: the mirror keeps the low two bits, so 6 comes out as facing
        // 2.
        rt->party_direction = 6;
        for (int i = 0; i < 2; ++i) rt->party.champions[i].health = rt->party.champions[i].max_health = 40;
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    // Members are initialised in the order they are declared, so the holder has to stand above
    // this pointer.
    RqzV1Runtime *rt = holder_.get();
    std::unique_ptr<RqzV1PartyMirrorReceipt> r_{new RqzV1PartyMirrorReceipt()};
};

TEST_F(RqzPartyMirror, ChampionsAsTitleARecords) {
    RqzV1Champion &c = rt->party.champions[0];
    // A hex escape takes in every hex digit that follows; Z is none, so the escape ends at 80.
    std::strcpy(c.name, "A\x80Z");
    std::strcpy(c.title, "OF THE\tNORTH");
    c.max_health = 0;
    c.health = 35;
    c.stamina = -5;
    // The third entry of a vital is twice its maximum: 32767 gives 65534, which still fits 16
    // unsigned bits but not 16 signed ones.
    c.max_stamina = 32767;
    c.slots[0] = 0x0401;
    c.slots[10] = 0x0402;
    c.slots[25] = 0x0403;
    c.statistics[5][1] = 44;
    c.poison = 9;
    c.direction = 7;
    ASSERT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(rt, r_.get()), 1);
    const RqzV1PartyMirrorReceipt &r = *r_;
    EXPECT_EQ(r.valid, 1u);
    EXPECT_EQ(r.champion_count, 2);
    EXPECT_EQ(r.facing, 2);
    EXPECT_EQ(r.party_x, 4);
    const Tk1Champion &t = r.champions[0];
    EXPECT_EQ(std::string(t.name, 8), "A Z     ") << "a byte above 126 is a space; the rest is padded";
    EXPECT_EQ(std::string(t.title, 20), "OF THE NORTH        ");
    EXPECT_EQ(t.health[0], 35);
    EXPECT_EQ(t.health[1], 35) << "no maximum: the current value stands in";
    EXPECT_EQ(t.health[2], 70);
    // A negative current value is raised to 0.
    EXPECT_EQ(t.stamina[0], 0);
    EXPECT_EQ(t.stamina[2], 65534);
    // The two titles number their slots differently: 0 goes to 19 and 10 to 1, while 25 stays. A
    // slot without a counterpart, such as 30, maps to -1.
    EXPECT_EQ(t.slots[19], 0x0401);
    EXPECT_EQ(t.slots[1], 0x0402);
    EXPECT_EQ(t.slots[25], 0x0403);
    EXPECT_EQ(t.stat_current[5], 44);
    EXPECT_EQ(t.facing, 3);
    EXPECT_GE(t.base_skill_level[0], 1);
    EXPECT_EQ(r.poison[0], 9);
    EXPECT_EQ(r.champions[2].present, 0);
    EXPECT_EQ(rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(30), -1);
    EXPECT_EQ(rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(12), 7);
}

TEST_F(RqzPartyMirror, LeaderFallsBackAndNoPartyGivesNone) {
    struct Case {
        int active, leader, count, expected;
    };
    // The active champion comes first, then the party's leader, then champion 0; an index outside
    // the count is passed over. With 5 and 7 in a party of two the result is 0, and with no
    // champions it is -1.
    for (const Case c : {Case{1, 0, 2, 1}, Case{5, 1, 2, 1}, Case{5, 7, 2, 0}, Case{-1, -1, 0, -1}}) {
        rt->active_champion = c.active;
        rt->party.leader = c.leader;
        rt->party.champion_count = c.count;
        ASSERT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(rt, r_.get()), 1);
        EXPECT_EQ(r_->leader, c.expected) << c.active << " " << c.leader;
    }
    rt->party_active = 0;
    // Having no party is still a successful result with an empty receipt; a null runtime is the
    // failure, and it clears the valid mark.
    ASSERT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(rt, r_.get()), 1);
    EXPECT_EQ(r_->champion_count, 0);
    EXPECT_EQ(r_->leader, -1);
    EXPECT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(nullptr, r_.get()), 0);
    EXPECT_EQ(r_->valid, 0u);
}

TEST_F(RqzPartyMirror, PortraitInEitherForm) {
    RqzV1Champion &c = rt->party.champions[0];
    // The wide form: pixel words 0 and 1 make the first byte.
    std::memset(c.portrait, 0, sizeof c.portrait);
    // A wide pixel takes four bytes, and its value may lie in either odd one. Pixels 500 and 501
    // share byte 500 / 2 = 250, the even pixel in the high half: 0xC3.
    c.portrait[4 * 500 + 1] = 0x0C;  // pixel 500 -> byte 250, high nibble
    c.portrait[4 * 501 + 3] = 0x03;  // pixel 501 -> byte 250, low nibble
    ASSERT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(rt, r_.get()), 1);
    EXPECT_EQ(r_->champions[0].portrait_present, 1);
    EXPECT_EQ(r_->champions[0].portrait[250], 0xC3);
    EXPECT_EQ(r_->champions[0].portrait[0], 0);
    // The packed form is taken as it lies.
    c.portrait[3] = 0x5A;
    // 0x5A does not fit a four-bit pixel, and with it the same buffer is read as packed. Byte 250
    // is then source byte 250, which is 0; the two wide pixels lie far beyond it, at 2001 and
    // 2007.
    ASSERT_EQ(rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(rt, r_.get()), 1);
    EXPECT_EQ(r_->champions[0].portrait[3], 0x5A);
    EXPECT_EQ(r_->champions[0].portrait[250], 0);
    EXPECT_EQ(r_->champions[1].portrait_present, 0);
}

}  // namespace
