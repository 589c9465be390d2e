/*
 * Clicks the slots of a money box and checks what moves between the box's chain of records and the
 * leader's hand. A hand-built game fills the global g_tk2_runtime with one box, one coin and an
 * optional load, and its destructor resets that runtime, so two such games must not be alive at
 * once. The tests then look at the hand, the chain, the champion's load and flags, and byte copies
 * of the dungeon image and the party. The last test makes the same round trip in a full committed
 * game and compares two runs.
 */
#include "tk2/runtime/tk2_v1_runtime_moneybox_click.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_moneybox_game.h"
#include "support/tk2_runtime_world_check.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Coins of kinds 4 (worth 10) and 7 (worth 5); a money box (a container of
// item type 0) whose slots show kinds 4 then 7, holding one coin of kind 4;
// champion 0 of a ready party holds it in hand 0 and, in slots 2 and 3,
// `weapons` swords of 20,000 each; the leader's hand is empty.
struct Wallet {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    // The bytes the loader is initialised from. As a member they outlive the loader's use, because
    // ~Wallet frees the loader before any member is destroyed.
    std::vector<uint8_t> graphics;
    Tk2GdatLoader loader{};
    Tk2PartyPosition position{3, 4, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    // Record links: the record type sits in bits 10 to 13 and the index in the low ten bits.
    uint16_t box = 0, coin = 0, swords[2] = {};
    // Stays false when the constructor returns early, so a test has to assert it before touching
    // the runtime.
    bool ok = false;

    // `weapons` may be 0 to 2, the size of `swords`.
    explicit Wallet(int weapons = 0, int edition = 0) {
        w.add_map({.width = 8, .height = 8});
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_party(3, 4, 0);
        // The values given to add_record come after the record's own link word: the coin's 0x0004
        // is its kind, and the box's first value is the head of its contents, which contents()
        // reads at byte 2.
        coin = w.add_record(10, {0x0004});
        box = w.place(w.add_record(9, {coin, 0, 0}), 0, 6, 6);
        // 0xFFFE in the link word ends the chain after this coin.
        w.record_words(coin)[0] = 0xFFFE;  // the box's only content
        for (int i = 0; i < 2; ++i) swords[i] = w.place(w.add_record(5, {1}), 0, 5, 5);
        for (int i = 0; i < 3; ++i) w.add_record(10, {});  // room for new coins
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        gktest::Tk2GraphicsWriter g;
        // One sword makes a load of 20,000, which a click accepts; two make 40,000, which it
        // refuses.
        g.add_word(16, 1, 1, 20000);  // a sword's weight
        // Slot 0 gets kind 4 and slot 1 kind 7; slot 2 is left without a kind, which the refusals
        // rely on.
        g.add_text(20, 0, 64, "J4 J7");
        for (auto [entry, value] : {std::pair{4, 10}, std::pair{7, 5}}) {
            g.add_word(21, (uint8_t)entry, 0, 0x4000);
            g.add_word(21, (uint8_t)entry, 2, (uint16_t)value);
        }
        graphics = g.bytes();
        // An early return still completes the object, so ~Wallet runs even then and resets the
        // runtime.
        if (tk2_v1_asset_loader_init(&loader, graphics.data(), graphics.size()) != 0) return;
        profile.edition = edition;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        profile.graphics = &loader;
        if (tk2_v1_runtime_bind_boot_profile(&profile) != 1 ||
            tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, loaded->get()) != 1)
            return;
        profile.committed = 1;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = rt.control.session_ready = 1;
        rt.party.champion_count = 1;
        // The ordinal counts from 1, so 1 means champion 0, while acting_hand counts from 0 and
        // picks items[0], where the box goes.
        rt.party.acting_ordinal = 1;
        rt.party.acting_hand = 0;
        // The leader's empty hand is -1 in a wider integer, not the 0xFFFF that marks an empty
        // item slot below.
        rt.hands.leader_hand_link = -1;
        Tk2Champion &c = rt.party.champions[0];
        c.health = c.max_health = 40;
        for (int k = 0; k < 30; ++k) c.items[k] = 0xFFFF;
        c.items[0] = box;
        for (int i = 0; i < weapons; ++i) c.items[2 + i] = swords[i];
        ok = true;
    }
    ~Wallet() {
        // The runtime lets go first, because the bound profile points at the loader and the
        // position held here.
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&loader);
    }
    // A copy would carry a profile pointing into the first object and would reset the shared
    // runtime a second time.
    Wallet(const Wallet &) = delete;
    Wallet &operator=(const Wallet &) = delete;

    // The box's contents in order.
    std::vector<uint16_t> contents() const {
        // Follows the links from the box's content word until 0xFFFE or above. The limit of 64
        // ends the walk if a chain loops, and a box without a record counts as empty.
        std::vector<uint16_t> out;
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, box);
        uint16_t link = r ? tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2) : 0xFFFE;
        for (int n = 0; link < 0xFFFE && n < 64; ++n) {
            out.push_back(link);
            if (tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, link, &link) != 1) break;
        }
        return out;
    }
    std::vector<uint8_t> image() const { return std::vector<uint8_t>(loaded->d->image, loaded->d->image + loaded->d->size); }
};

}  // namespace

TEST(Tk2RuntimeMoneyboxClick, ACoinOutToTheHandAndBack) {
    Wallet m;
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.contents(), (std::vector<uint16_t>{m.coin}));
    // Slot 0 shows kind 4: the coin comes out into the leader's hand.
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(0), 1);
    EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, m.coin);
    EXPECT_TRUE(m.contents().empty());
    EXPECT_EQ(g_tk2_runtime.action.moneybox_changed, 1);
    // The flag is set on the champion holding the box, and the next test shows that it is set even
    // when no coin moves.
    EXPECT_EQ(g_tk2_runtime.party.champions[0].flags & 0x1000, 0x1000);
    // Any slot: the held coin goes back in.
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(3), 1);
    // Slot 3 shows no kind, yet the click is accepted: with a coin in hand the slot clicked does
    // not matter.
    EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
    EXPECT_EQ(m.contents(), (std::vector<uint16_t>{m.coin}));
}

TEST(Tk2RuntimeMoneyboxClick, AnEmptyKindChangesNothingButTheLoad) {
    Wallet m(1);
    ASSERT_TRUE(m.ok);
    const std::vector<uint8_t> image = m.image();
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(1), 1);  // kind 7: none in the box
    EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
    EXPECT_EQ(m.contents(), (std::vector<uint16_t>{m.coin}));
    EXPECT_EQ(m.image(), image);
    EXPECT_EQ(g_tk2_runtime.action.moneybox_changed, 0);
    // The click still works out the load: one sword of 20,000, with nothing added for the box or
    // its coin.
    EXPECT_EQ(+g_tk2_runtime.party.champions[0].load, 20000);
    EXPECT_EQ(g_tk2_runtime.party.champions[0].flags & 0x1000, 0x1000);
}

TEST(Tk2RuntimeMoneyboxClick, TooHeavyACarryUndoesTheWholeClick) {
    Wallet m(2);
    ASSERT_TRUE(m.ok);
    const std::vector<uint8_t> image = m.image();
    // The raw copy covers the whole party, so the load and the 0x1000 flag must be back to their
    // old values too, not just the items.
    std::vector<uint8_t> party(sizeof g_tk2_runtime.party);
    std::memcpy(party.data(), &g_tk2_runtime.party, party.size());
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(0), 0);
    EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
    EXPECT_EQ(m.contents(), (std::vector<uint16_t>{m.coin}));
    EXPECT_EQ(m.image(), image);
    EXPECT_EQ(std::memcmp(party.data(), &g_tk2_runtime.party, party.size()), 0);
    EXPECT_EQ(g_tk2_runtime.action.moneybox_changed, 0);
}

TEST(Tk2RuntimeMoneyboxClick, Refusals) {
    // Each pass destroys its wallet before the next one binds the runtime.
    for (int edition : {1, 2}) {
        Wallet m(0, edition);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(0), 0) << "edition " << edition;
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
    }
    Wallet m(0, 3);
    ASSERT_TRUE(m.ok);
    // Slots run from 0 to 5, so 6 is the first number out of range.
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(6), 0);
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(2), 0);  // a slot showing no kind
    EXPECT_EQ(m.contents(), (std::vector<uint16_t>{m.coin}));
    g_tk2_runtime.party.acting_hand = 1;  // no box in that hand
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(0), 0);
    g_tk2_runtime.party.acting_hand = 0;
    // The same slot now succeeds, which shows that the refusal just before came from the acting
    // hand and not from the setup.
    EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(0), 1);
}

// The committed new game of the synthetic edition with the money box of
// its entrance hall in the leader's hand (coins of kinds 4 and 7, one coin
// of kind 4 in the box): the coin comes out into the leader's hand and goes
// back in, and the clicks and the ticks after them play alike twice.
TEST(Tk2RuntimeMoneyboxClick, ACoinOutAndBackInACommittedNewGame) {
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2MoneyboxGame m({{4, 10}, {7, 5}}, gktest::Tk2SceneGraphics{}, false);
        ASSERT_TRUE(m.ok);
        // A wallet holds coins only: the hall's box keeps its coin, in the
        // record pools and in the dungeon alike.
        Tk2RecordPoolSet &pools = g_tk2_runtime.pools;
        Tk2Dungeon *d = m.game.dungeon();
        uint16_t coin_link = 0xFFFF;
        uint16_t link = tk2_v1_record_pool_read_word(&pools, tk2_v1_record_pool_address(&pools, m.box) + 2);
        // Finds the type 10 record in the box's chain; if there are several, the last one is kept.
        for (int n = 0; n < 16 && link < 0xFFFE; ++n) {
            if ((link >> 10 & 15) == 10) coin_link = link;
            uint16_t next = 0xFFFE;
            ASSERT_EQ(tk2_v1_record_pool_next_link(&pools, link, &next), 1);
            link = next;
        }
        ASSERT_NE(coin_link, 0xFFFF) << "the box holds a coin";
        // The box's content word at byte 2 is pointed at the coin, and the coin's link word at
        // byte 0 is ended, which drops everything else from the chain.
        for (uint16_t at : {m.box, coin_link}) {
            const uint16_t word = at == m.box ? coin_link : (uint16_t)0xFFFE;
            uint8_t *in_game = tk2_v1_record_pool_address_mut(&pools, at);
            uint8_t *in_dungeon = tk2_v1_dungeon_get_thing_record(d, at, nullptr, nullptr, nullptr);
            ASSERT_TRUE(in_game && in_dungeon);
            uint8_t *word_at = at == m.box ? 2 + in_game : in_game;
            tk2_v1_record_pool_write_word(&pools, word_at, word);
            tk2_v1_dungeon_write_record_u16(d, at == m.box ? in_dungeon + 2 : in_dungeon, word);
        }
        Tk2MoneyboxCoins coins{};
        ASSERT_EQ(tk2_v1_runtime_get_active_moneybox_coins(m.box, 0, &coins), 1);
        ASSERT_EQ(coins.kinds, 2);
        // slot_kind holds an index into counts, negative for a slot without a kind, so it must be
        // checked before it is used.
        int slot = -1;
        for (int s = 0; s < 6 && slot < 0; ++s)
            if (coins.slot_kind[s] >= 0 && coins.counts[coins.slot_kind[s]] > 0) slot = s;
        ASSERT_GE(slot, 0) << "a slot shows the box's coin";
        ASSERT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
        EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(slot), 1);
        const int32_t coin = g_tk2_runtime.hands.leader_hand_link;
        ASSERT_GE(coin, 0) << "the coin reached the leader's hand";
        EXPECT_EQ(coin, coin_link);
        ASSERT_EQ(tk2_v1_runtime_get_active_moneybox_coins(m.box, 0, &coins), 1);
        EXPECT_EQ(coins.counts[0] + coins.counts[1], 0) << "the box is empty";
        EXPECT_EQ(tk2_v1_runtime_click_moneybox_slot(slot), 1);
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
        ASSERT_EQ(tk2_v1_runtime_get_active_moneybox_coins(m.box, 0, &coins), 1);
        EXPECT_EQ(coins.counts[0] + coins.counts[1], 1) << "the coin is back in the box";
        // The ticks run on the state the clicks left behind, so a difference that shows only later
        // still reaches the check value.
        for (int i = 0; i < 50; ++i) tk2_v1_runtime_tick(nullptr);
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
    }
    EXPECT_EQ(checks[0], checks[1]);
}
