/*
 * Tests how carried items change a champion's bonuses and load at three moments: starting a new
 * game, a timer adding or removing one item, and restoring a saved game. BonusWorld supplies a
 * graphics file with one bonus weapon and one plain coin, plus a dungeon holding a record of both.
 * party_with puts their links into a champion's slots, and the functions under test look the items
 * up through the dungeon and the loader. Two link values matter throughout: 0xFFFF is an empty
 * slot, 0xFFFE the end of a chain.
 */
#include "tk2/rules/tk2_v1_item_bonus_apply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"

namespace {

// Weapon type 5 (class pair 16, 5): weight 4, carries bonuses (flags word
// 0x2000), fits every slot (fit word 4 all set): strength +3, skill 0 +2
// always, further byte +1. Coins (21, 1) weigh 1 and carry none.
struct BonusWorld {
    // The loader is initialised from this buffer, so the two live side by side. The destructor
    // body frees the loader before the members, bytes included, are destroyed.
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> d;
    uint16_t sword = 0, coin = 0;
    BonusWorld() {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(16, 5, 0, 0x2000);
        g.add_word(16, 5, 1, 4);
        g.add_word(16, 5, 4, 0xFFFF);
        g.add_word(16, 5, 22, 0x0003);
        // The amount sits in the low bits below 0x8000: 0x8002 gives the +2 and 0x8001 further
        // down the +1.
        g.add_word(16, 5, 30, 0x8002);
        g.add_word(16, 5, 51, 0x8001);
        g.add_word(21, 1, 1, 1);
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
        gktest::Tk2MapSpec spec;
        spec.width = 2;
        spec.height = 2;
        w.add_map(spec);
        w.set_square(0, 1, 1, 1);
        w.set_party(1, 1, 0);
        sword = w.add_record_bytes(5, {5, 0});
        coin = w.add_record_bytes(10, {1, 0});
        // The first word of a record is its next link; these items lie on no square, so it ends
        // the chain at once. This must be set before the writer's bytes are turned into the loaded
        // dungeon.
        w.record_words(sword)[0] = 0xFFFE;
        w.record_words(coin)[0] = 0xFFFE;
        d = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    ~BonusWorld() { tk2_v1_asset_loader_free(&l); }
};

// Items go into slots from 0 upward, at most thirty. The slots are filled with 0xFFFF after the
// zeroing because 0 would be a link, not an empty slot.
std::unique_ptr<Tk2PartyState> party_with(std::initializer_list<uint16_t> items) {
    auto p = std::make_unique<Tk2PartyState>();
    std::memset(p.get(), 0, sizeof *p);
    p->champion_count = 1;
    for (int s = 0; s < 30; ++s) p->champions[0].items[s] = 0xFFFF;
    int s = 0;
    for (uint16_t i : items) p->champions[0].items[s++] = i;
    return p;
}

}  // namespace

TEST(Tk2ItemBonusApply, NewGame) {
    BonusWorld k;
    ASSERT_TRUE(k.d->ok);
    // The gap in slot 1 is passed over, so the coin in slot 2 still counts: load is 4 + 1 = 5, and
    // applied is 2 although the coin brings no bonus.
    auto party = party_with({k.sword, 0xFFFF, k.coin});
    Tk2BonusApplyReceipt r;
    ASSERT_EQ(tk2_v1_new_game_apply_source_item_bonuses(party.get(), k.d->get(), &k.l, &r), 1);
    const Tk2Champion &c = party->champions[0];
    EXPECT_EQ(c.stat_bonus[1], 3);
    EXPECT_EQ(c.skill_bonus[0], 2);
    EXPECT_EQ(c.walk_bonus, 1);
    EXPECT_EQ((int)c.load, 5);
    EXPECT_EQ((int)c.flags & 0x1000, 0x1000);
    EXPECT_EQ((int)c.flags & 0x3000, 0x3000);
    EXPECT_EQ(r.applied, 2);

    // A chain end in a slot stops the walk there.
    auto broken = party_with({k.coin, 0xFFFE});
    EXPECT_EQ(tk2_v1_new_game_apply_source_item_bonuses(broken.get(), k.d->get(), &k.l, &r), 0);
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(r.applied, 1);
    broken->champion_count = 0;
    EXPECT_EQ(tk2_v1_new_game_apply_source_item_bonuses(broken.get(), k.d->get(), &k.l, &r), 0);
}

TEST(Tk2ItemBonusApply, TimerAndSavedGame) {
    BonusWorld k;
    auto party = party_with({k.sword, k.coin});
    Tk2Champion &c = party->champions[0];
    Tk2BonusApplyReceipt r;
    ASSERT_EQ(
        tk2_v1_process_source_item_bonus_for_timer(&c, 0, k.sword, 0, 1, k.d->get(), &k.l, &r), 1);
    EXPECT_EQ(c.stat_bonus[1], 3);
    // The load started at 0 and only the sword was passed in, yet the coin's 1 is included: the
    // call weighs the champion's slots afresh.
    EXPECT_EQ((int)c.load, 5);
    // The sign -1 takes the same bonuses off again, bringing both fields back to 0.
    ASSERT_EQ(
        tk2_v1_process_source_item_bonus_for_timer(&c, 0, k.sword, 0, -1, k.d->get(), &k.l, &r), 1);
    EXPECT_EQ(c.stat_bonus[1], 0);
    EXPECT_EQ(c.skill_bonus[0], 0);
    // A reweigh that meets a chain end leaves the champion as it was.
    c.items[5] = 0xFFFE;
    const Tk2Champion before = c;
    EXPECT_EQ(
        tk2_v1_process_source_item_bonus_for_timer(&c, 0, k.sword, 0, 1, k.d->get(), &k.l, &r), 0);
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
    EXPECT_EQ(tk2_v1_process_source_item_bonus_for_timer(&c, 0, 0x0C00, 0, 1, k.d->get(), &k.l, &r),
              0);

    // After a saved game: slots holding 0xFFFE are repaired and counted,
    // the held object too; mode 0 adds the skill bonuses only.
    auto saved = party_with({0xFFFE, k.sword, 0xFFFE});
    uint16_t held = 0xFFFE;
    ASSERT_EQ(tk2_v1_wmsave_process_source_item_bonus_roots(saved->champions, 1, 0, &held,
                                                            k.d->get(), &k.l, &r),
              1);
    EXPECT_EQ((int)saved->champions[0].items[0], 0xFFFF);
    EXPECT_EQ((int)saved->champions[0].items[2], 0xFFFF);
    EXPECT_EQ(held, 0xFFFF);
    EXPECT_EQ(r.cleared, 2);
    EXPECT_EQ(r.held_cleared, 1);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(saved->champions[0].skill_bonus[0], 2);
    EXPECT_EQ(saved->champions[0].stat_bonus[1], 0);
    EXPECT_EQ(tk2_v1_wmsave_process_source_item_bonus_roots(saved->champions, 1, 1, &held,
                                                            k.d->get(), &k.l, &r),
              0);  // a leader past the count
}
