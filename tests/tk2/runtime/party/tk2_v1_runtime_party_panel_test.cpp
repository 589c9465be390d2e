#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_hand_command_world.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_moneybox_game.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/timers/tk2_runtime_cloud_missile_timers.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace {

// A ready party of `count` champions on cells 0, 1, 2, 3, facing east, all
// alive unless told otherwise; reset when it goes.
struct Party {
    explicit Party(int count, int facing = 1) {
        tk2_v1_runtime_init(nullptr);
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = 1;
        rt.control.session_ready = 1;
        rt.pools.valid = 1;
        rt.party.champion_count = (uint16_t)count;
        rt.party.facing = (uint16_t)facing;
        for (int i = 0; i < count; ++i) {
            Tk2Champion &c = rt.party.champions[i];
            c.name[0] = (char)('A' + i);
            c.health = c.max_health = 50;
            c.cell = (uint8_t)i;
            c.direction = 0;
            for (int k = 0; k < 30; ++k) c.items[k] = 0xFFFF;
        }
    }
    ~Party() { tk2_v1_runtime_init(nullptr); }
    Party(const Party &) = delete;
    Party &operator=(const Party &) = delete;
    Tk2Champion &champion(int i) { return g_tk2_runtime.party.champions[i]; }
};

}  // namespace

TEST(Tk2RuntimePartyPanel, DraggingChampionsBetweenPositions) {
    // Facing east: position p is cell (p + 1) & 3, so champion A (cell 0)
    // stands at position 3 and B (cell 1) at position 0.
    {
        SCOPED_TRACE("a champion dropped on its own position only clears the drag");
        Party p(2);
        p.champion(0).direction = 1;
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(3), 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragged, 3);
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(3), 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 0);
        EXPECT_EQ(+p.champion(0).cell, 0);
        EXPECT_EQ(+p.champion(1).cell, 1);
        EXPECT_EQ(+p.champion(0).direction, 1);
    }
    {
        SCOPED_TRACE("A dropped on B swaps their cells and faces the party's way");
        Party p(2);
        p.champion(0).direction = 3;
        ASSERT_EQ(tk2_v1_runtime_change_player_pos(3), 1);
        ASSERT_EQ(tk2_v1_runtime_change_player_pos(0), 1);
        EXPECT_EQ(+p.champion(0).cell, 1);
        EXPECT_EQ(+p.champion(1).cell, 0);
        EXPECT_EQ(+p.champion(0).direction, 1);
        EXPECT_EQ(+p.champion(1).direction, 0);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 0);
    }
    {
        SCOPED_TRACE("a released drag puts the champion down where it was dragged from");
        Party p(2);
        p.champion(1).direction = 2;
        ASSERT_EQ(tk2_v1_runtime_change_player_pos(0), 1);
        EXPECT_EQ(tk2_v1_runtime_recompute_player_pos(), 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 0);
        EXPECT_EQ(+p.champion(1).cell, 1);
        EXPECT_EQ(+p.champion(1).direction, 2);  // a release does not turn it
    }
    {
        SCOPED_TRACE("an empty position picks nobody up; a dead champion is nobody");
        Party p(2);
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(1), 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 0);
        p.champion(1).health = 0;
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(0), 1);
        EXPECT_EQ(g_tk2_runtime.formation.dragging, 0);
        EXPECT_EQ(tk2_runtime_formation_get_player_at_position(&g_tk2_runtime, 1), -1);
        EXPECT_EQ(tk2_runtime_formation_get_player_at_position(&g_tk2_runtime, 0), 0);
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(5), 0);
        g_tk2_runtime.control.session_ready = 0;
        EXPECT_EQ(tk2_v1_runtime_change_player_pos(3), 0);
        EXPECT_EQ(tk2_v1_runtime_recompute_player_pos(), 0);
    }
}

TEST(Tk2RuntimePartyPanel, CyclingTheActionChampion) {
    {
        SCOPED_TRACE("one living champion among four, already acting: 0");
        Party p(4);
        for (int i : {0, 1, 3}) {
            p.champion(i).name[0] = 0;
            p.champion(i).health = p.champion(i).max_health = 0;
        }
        g_tk2_runtime.action.champion_ordinal = 3;
        EXPECT_EQ(tk2_v1_runtime_cycle_action_champion(), 0);
        g_tk2_runtime.action.champion_ordinal = 0;
        EXPECT_EQ(tk2_v1_runtime_cycle_action_champion(), 1);
        EXPECT_EQ(g_tk2_runtime.action.champion_ordinal, 3);
        EXPECT_EQ(g_tk2_runtime.party.acting_ordinal, 3);
    }
    {
        SCOPED_TRACE("two of three take turns");
        Party p(3);
        p.champion(1).name[0] = 0;
        p.champion(1).health = p.champion(1).max_health = 0;
        std::vector<int> seen;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(tk2_v1_runtime_cycle_action_champion(), 1);
            seen.push_back(g_tk2_runtime.action.champion_ordinal);
        }
        EXPECT_EQ(seen, (std::vector<int>{1, 3, 1, 3}));
    }
}

TEST(Tk2RuntimePartyPanel, OpeningAnActionHand) {
    // Champions of hero type 0 have one empty-hand command for either hand.
    gktest::Tk2GraphicsWriter g;
    g.add_text(22, 0, 8, "CM4 SK0 LV0", true);
    const std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
    Tk2BootProfile profile{};
    profile.graphics = &loader;
    struct Case {
        const char *name;
        int cooldown, health, hero_type;
        int answer;
    };
    const Case cases[] = {
        {"a hand with a command opens", 0, 50, 0, 1},
        {"a hand still cooling down does not", 6, 50, 0, 0},
        {"a dead champion's does not", 0, 0, 0, 0},
        {"a hand without commands does not", 0, 50, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party p(2);
        g_tk2_runtime.profile = &profile;
        p.champion(1).cooldown[0] = (uint8_t)c.cooldown;
        p.champion(1).health = (uint16_t)c.health;
        p.champion(1).hero_type = (uint8_t)c.hero_type;
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand(1, 0), c.answer);
        EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), c.answer ? 1 : -1);
        EXPECT_EQ(tk2_v1_runtime_get_active_hand(), c.answer ? 0 : -1);
        EXPECT_EQ(g_tk2_runtime.action.open[0], c.answer);
        g_tk2_runtime.profile = nullptr;
    }
    {
        SCOPED_TRACE("by position, and the spell panel");
        Party p(2);
        g_tk2_runtime.profile = &profile;
        // Facing east, position 0 is cell 1: champion B.
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand_at_position(0, 1), 1);
        EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), 1);
        EXPECT_EQ(tk2_v1_runtime_get_active_hand(), 1);
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand_at_position(1, 1), 0);  // nobody on cell 2
        EXPECT_EQ(tk2_v1_runtime_enter_spell_mode(0, 0), 1);
        EXPECT_EQ(g_tk2_runtime.action.mode[0], 2);
        EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), 0);
        EXPECT_EQ(tk2_v1_runtime_select_spell_champion(1), 1);
        EXPECT_EQ(g_tk2_runtime.action.champion_ordinal, 2);
        EXPECT_EQ(tk2_v1_runtime_select_spell_champion(2), 0);
        g_tk2_runtime.profile = nullptr;
    }
    tk2_v1_asset_loader_free(&loader);
}

TEST(Tk2RuntimePartyPanel, InventoryChoiceAndChampionQueries) {
    Party p(2);
    Tk2BootProfile profile{};
    profile.edition = 3;
    g_tk2_runtime.profile = &profile;
    g_tk2_runtime.party.leader = 1;
    EXPECT_EQ(tk2_v1_runtime_click_inventory_eye(), 0);  // the leader's flag word is 0
    p.champion(1).flags = 0x0800;
    EXPECT_EQ(tk2_v1_runtime_click_inventory_eye(), 1);
    EXPECT_EQ(g_tk2_runtime.control.inventory_ordinal_towns, 2);
    EXPECT_EQ(tk2_v1_runtime_get_inventory_eye_champion_index(), 1);
    EXPECT_EQ(tk2_v1_runtime_select_mac_charsheet_champion(0), 1);
    EXPECT_EQ(tk2_v1_runtime_get_inventory_eye_champion_index(), 0);
    EXPECT_EQ(tk2_v1_runtime_select_mac_charsheet_champion(2), 0);  // no third champion
    EXPECT_EQ(tk2_v1_runtime_select_mac_charsheet_champion(-1), 1);
    EXPECT_EQ(tk2_v1_runtime_get_inventory_eye_champion_index(), -1);

    uint8_t byte = 0;
    EXPECT_EQ(tk2_v1_runtime_get_source_aura_of_speed(&byte), 0);
    g_tk2_runtime.control.haste_enable = 1;
    g_tk2_runtime.control.haste_counter = 12;
    EXPECT_EQ(tk2_v1_runtime_get_source_aura_of_speed(&byte), 1);
    EXPECT_EQ(byte, 12);
    g_tk2_runtime.control.type71_count = 3;
    EXPECT_EQ(tk2_v1_runtime_get_source_47_count(&byte), 1);
    EXPECT_EQ(byte, 3);
    profile.edition = 0;
    EXPECT_EQ(tk2_v1_runtime_get_source_47_count(&byte), 0);
    p.champion(0).timer_word = -1;
    int16_t timer = 0;
    uint16_t flags = 1, health = 0;
    EXPECT_EQ(tk2_v1_runtime_get_source_hero_timer_state(0, &timer, &flags, &health), 1);
    EXPECT_EQ(timer, -1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(health, 50);
    EXPECT_EQ(tk2_v1_runtime_get_source_hero_timer_state(2, &timer, &flags, &health), 0);
    EXPECT_EQ(tk2_v1_runtime_get_champion_count(), 2);
    // Item slots: slot 30 and champion 4 are refused.
    struct Slot {
        int champion, slot, answer;
    };
    for (const Slot &c : {Slot{0, 29, 0}, Slot{0, 30, -1}, Slot{4, 0, -1}, Slot{2, 0, -1}, Slot{-1, 0, -1}}) {
        EXPECT_EQ(tk2_v1_runtime_set_champion_inventory_object(c.champion, c.slot, 0xFFFF), c.answer)
            << c.champion << "/" << c.slot;
        EXPECT_EQ(tk2_v1_runtime_get_champion_inventory_object(c.champion, c.slot), 0);
    }
    g_tk2_runtime.control.session_ready = 0;
    EXPECT_EQ(tk2_v1_runtime_get_champion_count(), 0);
    g_tk2_runtime.profile = nullptr;
}

// A hand command that needs a charge opens only on an item with one: the
// charges are read from the item's second word, where a weapon keeps them
// in bits 10-13.
TEST(Tk2RuntimePartyPanel, ChargedCommandsReadTheItemsSecondWord) {
    for (int charges : {3, 0}) {
        SCOPED_TRACE(charges);
        gktest::Tk2DungeonWriter w;
        w.add_map({.width = 4, .height = 4});
        w.set_square(0, 1, 1, gktest::kTk2Floor);
        w.set_party(1, 1, 0);
        const uint16_t wand = w.place(w.add_record(5, {(uint16_t)(1 | charges << 10)}), 0, 1, 1);
        gktest::Tk2Loaded loaded(w.bytes(gktest::Tk2DungeonLayout::Plain));
        ASSERT_TRUE(loaded.ok);
        gktest::Tk2GraphicsWriter g;
        g.add_text(16, 1, 8, "CM9 NC1 SK0 LV0", true);  // one charge per use
        const std::vector<uint8_t> bytes = g.bytes();
        Tk2GdatLoader loader{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
        Tk2BootProfile profile{};
        profile.graphics = &loader;
        profile.dungeon = loaded.get();
        Party p(1);
        g_tk2_runtime.profile = &profile;
        ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, loaded.get()), 1);
        p.champion(0).items[0] = wand;
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), charges ? 1 : 0);
        tk2_v1_record_pool_set_free(&g_tk2_runtime.pools);
        g_tk2_runtime.profile = nullptr;
        tk2_v1_asset_loader_free(&loader);
    }
}

using gktest::Tk2HandCommandWorld;

// The wand's first command queues the party's attack timer and uses one of
// its charges; anything the command cannot be carried out with refuses it
// and leaves the wand, the timers and the champion as they were.
TEST(Tk2RuntimePartyPanel, HandCommands) {
    constexpr const char *kTimer = "CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0";
    struct Case {
        const char *name;
        const char *command;
        int slot, variant;
        int haste_enable, health;
        int answer, refused, dead, charges_left, timers;
    };
    const Case cases[] = {
        {"a wand with 3 charges leaves 2", kTimer, 0, 0, 1, 50, 1, 0, 0, 2, 1},
        {"the other variant needs no repeat field", "CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 AT0", 0, 1, 1, 50, 1, 0,
         0, 2, 1},
        {"a command code outside the list", "CM9 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 0, 0, 1, 50, 0, 1, 0, 3,
         0},
        {"releasing a minion with a wand", "CM48 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 0,
         0, 1, 50, 0, 1, 0, 3, 0},
        {"a command slot above 2", kTimer, 3, 0, 1, 50, 0, 1, 0, 3, 0},
        {"an empty command slot", kTimer, 1, 0, 1, 50, 0, 1, 0, 3, 0},
        {"a variant above 1", kTimer, 0, 2, 1, 50, 0, 1, 0, 3, 0},
        {"a command for the other hand", "CM2 WH2 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 0, 0, 1, 50, 0, 1, 0, 3,
         0},
        {"a missing stamina field", "CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 RP0 AT0", 0, 0, 1, 50, 0, 1, 0, 3, 0},
        {"a missing repeat field", "CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 AT0", 0, 0, 1, 50, 0, 1, 0, 3, 0},
        {"without the aura-of-speed enable word", kTimer, 0, 0, 0, 50, 0, 1, 0, 3, 0},
        {"a dead acting champion", kTimer, 0, 0, 1, 0, 0, 0, 1, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2HandCommandWorld world(c.command, 3);
        ASSERT_TRUE(world.ok);
        Tk2Champion &hero = world.champion();
        g_tk2_runtime.control.haste_enable = (uint16_t)c.haste_enable;
        hero.health = (uint16_t)c.health;
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command_variant(c.slot, c.variant, &q), c.answer);
        EXPECT_EQ(q.refused, c.refused);
        EXPECT_EQ(q.dead, c.dead);
        EXPECT_EQ(world.charges(), c.charges_left);
        EXPECT_EQ(g_tk2_runtime.timers.count, c.timers);
        EXPECT_EQ(g_tk2_runtime.control.type71_count, c.timers);
        if (c.answer) {
            EXPECT_EQ(+hero.hand_command[0], c.slot);
            EXPECT_EQ(hero.stamina, 48);
            EXPECT_NE(hero.cooldown[0], 0);
            EXPECT_NE(hero.flags & 0x0800, 0);
        } else {
            EXPECT_EQ(+hero.hand_command[0], 0xFF);
            EXPECT_EQ(hero.stamina, 50);
            EXPECT_EQ(hero.cooldown[0], 0);
            EXPECT_EQ(hero.flags, 0);
        }
    }
}

// A throw sends the hand's item off the party's square as a missile on the
// champion's side, with its move timer; the hand is empty after it and the
// missile's first step carries the item one square on. Without a free
// missile record nothing leaves the hand.
TEST(Tk2RuntimePartyPanel, AThrowSendsTheHandsItemFlying) {
    constexpr const char *kThrow = "CM32 WH0 SK0 BZ10 TR3 TA6 EX1 NC0 ST2 RP0 AT0";
    {
        SCOPED_TRACE("thrown");
        Tk2HandCommandWorld world(kThrow, 3);
        ASSERT_TRUE(world.ok);
        world.champion().cell = 1;  // the front right: the missile leaves on cell 1 facing north
        Tk2HandCommandResult q{};
        ASSERT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 1);
        EXPECT_EQ(q.refused, 0);
        EXPECT_EQ((int)world.champion().items[0], 0xFFFF);
        ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
        const Tk2Timer t = g_tk2_runtime.timers.timers[0];
        EXPECT_EQ(t.type, 30);
        EXPECT_EQ(tk2_timer_tick(t), (uint32_t)(g_tk2_runtime.tick_count + 1) & 0xFFFFFFu);
        const uint16_t missile = t.word_a;
        EXPECT_EQ(missile >> 10 & 15, 14);
        EXPECT_EQ(missile >> 14, 1);
        // Power 10 flies as a weak missile spell: energy 14, 3 spent a square.
        EXPECT_EQ(t.word_b, 1 | 2 << 5 | 0 << 10 | 3 << 12);
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, missile);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2), world.wand);
        EXPECT_EQ(r[4], 14);
        EXPECT_EQ(r[5], 90);
        bool on_square = false;
        for (int link = tk2_v1_dungeon_get_first_thing(world.profile.dungeon, 0, 1, 2), n = 0;
             link >= 0 && link < 0xFFFE && n < 16; link = tk2_v1_dungeon_get_next_thing(world.profile.dungeon, (uint16_t)link), ++n)
            on_square = on_square || (link & 0x3FFF) == (missile & 0x3FFF);
        EXPECT_TRUE(on_square);

        g_tk2_runtime.timers.count = 0;  // taken off the queue, as the dispatcher does
        EXPECT_EQ(tk2_runtime_step_missile_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        ASSERT_EQ(g_tk2_runtime.timers.count, 1u);
        EXPECT_EQ(g_tk2_runtime.timers.timers[0].word_b, 1 | 1 << 5 | 0 << 10 | 3 << 12) << "one square north";
        EXPECT_EQ(r[4], 11);
    }
    {
        SCOPED_TRACE("no missile record free");
        Tk2HandCommandWorld world(kThrow, 3);
        ASSERT_TRUE(world.ok);
        int taken = 0;
        while (taken < 64 && tk2_v1_record_pool_alloc_new_record(&g_tk2_runtime.pools, 14) >= 0) ++taken;
        ASSERT_LT(taken, 64);
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 0);
        EXPECT_EQ((int)world.champion().items[0], (int)world.wand);
        EXPECT_EQ(g_tk2_runtime.timers.count, 0u);
        EXPECT_EQ(world.champion().flags & 0x0800, 0);
    }
}

// A blow at an empty square fails and the champion is no longer acting,
// but the swing still takes its time and stamina; a repeating command arms
// its hand's repeat record.
TEST(Tk2RuntimePartyPanel, FailedAndRepeatingHandCommands) {
    {
        SCOPED_TRACE("a blow at nothing");
        Tk2HandCommandWorld world("CM4 SK0 BZ10 TR3 TA6 EX1 NC0 ST2 RP0 AT0", 3);
        ASSERT_TRUE(world.ok);
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 0);
        EXPECT_EQ(q.engaged, 0);
        EXPECT_EQ(+world.champion().hand_command[0], 0);  // written before the port ran
        EXPECT_EQ(world.champion().flags & 0x0800, 0);
        EXPECT_EQ(world.champion().stamina, 48);
        EXPECT_NE(world.champion().cooldown[0], 0);
    }
    {
        SCOPED_TRACE("a repeat field arms the record");
        Tk2HandCommandWorld world("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP5 AT0", 3);
        ASSERT_TRUE(world.ok);
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 1);
        const Tk2HandRepeat &r = g_tk2_runtime.hand_repeat[0][0];
        EXPECT_EQ(r.armed, 1);
        EXPECT_EQ(r.repeat, 5);
        EXPECT_EQ(r.last_repeat, 5);
        EXPECT_EQ(world.charges(), q.charge_kept ? 3 : 2);
    }
    {
        SCOPED_TRACE("an item used up with its last charge leaves the hand");
        Tk2HandCommandWorld world("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 1, 0x0800);
        ASSERT_TRUE(world.ok);
        g_tk2_runtime.session.champions[0].items[0] = world.wand;
        g_tk2_runtime.session.champion_refresh = 0;
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 1);
        EXPECT_EQ(q.charges_emptied, 1);
        const uint16_t hand = world.champion().items[0];
        EXPECT_EQ(hand, 0xFFFF);
        EXPECT_EQ(g_tk2_runtime.session.champions[0].items[0], 0xFFFF) << "the session's copy shows it gone";
        EXPECT_EQ(g_tk2_runtime.session.champion_refresh, 1);
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, world.wand);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r), 0xFFFF) << "the record is free";
        const uint8_t *mirror =
            tk2_v1_dungeon_get_thing_record(world.loaded->get(), world.wand, nullptr, nullptr, nullptr);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(tk2_v1_dungeon_read_record_u16(world.loaded->get(), mirror), 0xFFFF);
    }
    {
        SCOPED_TRACE("the last charge used clears the repeat record");
        Tk2HandCommandWorld world("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 1);
        ASSERT_TRUE(world.ok);
        g_tk2_runtime.hand_repeat[0][0] = Tk2HandRepeat{0, 0, 1};
        Tk2HandCommandResult q{};
        EXPECT_EQ(tk2_v1_runtime_proceed_hand_command(0, &q), 1);
        EXPECT_EQ(q.charges_emptied, 1);
        EXPECT_EQ(world.charges(), 0);
        EXPECT_EQ(g_tk2_runtime.hand_repeat[0][0].armed, 0);
    }
}

// A minion command makes a minion of its kind on the square ahead of the
// party and uses a charge; with a wall ahead the command fails, never
// putting the minion on the party's own square, and the world keeps no
// trace of it.
TEST(Tk2RuntimePartyPanel, MinionCommandsMakeAMinionAhead) {
    constexpr const char *kSummon = "CM47 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0";
    struct AiTable {
        ~AiTable() { tk2_v1_creature_reset_ai_table(); }
    } table;
    for (bool walled : {false, true}) {
        SCOPED_TRACE(walled ? "a wall ahead" : "the square ahead is free");
        Tk2HandCommandWorld world(kSummon, 3);
        ASSERT_TRUE(world.ok);
        ASSERT_GT(tk2_v1_creature_load_ai_table_from_gdat(&world.loader), 0);
        Tk2Dungeon *d = world.loaded->get();
        // A wall square with a low bit set (plain values below 8 set a door's state).
        if (walled) ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, 0, 1, 1, gktest::kTk2Wall << 5 | 8), 0);
        if (walled) ASSERT_EQ(tk2_v1_dungeon_get_square_type(d, 0, 1, 1), gktest::kTk2Wall);
        const std::vector<uint8_t> image(d->image, d->image + d->size);
        const std::vector<uint8_t> creatures(g_tk2_runtime.pools.pools[4].records,
                                             g_tk2_runtime.pools.pools[4].records +
                                                 g_tk2_runtime.pools.pools[4].count * 16);
        Tk2HandCommandResult q{};
        const int done = tk2_v1_runtime_proceed_hand_command(0, &q);
        EXPECT_EQ(q.command, 47);
        EXPECT_EQ(world.charges(), 2) << "the charge is used either way";
        const int32_t minion = tk2_v1_get_creature_at(d, 0, 1, 1);
        if (walled) {
            EXPECT_EQ(done, 0);
            EXPECT_EQ(minion, -1);
            EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 1, 2), -1);
            EXPECT_EQ(std::vector<uint8_t>(d->image, d->image + d->size), image);
            EXPECT_EQ(std::vector<uint8_t>(g_tk2_runtime.pools.pools[4].records,
                                           g_tk2_runtime.pools.pools[4].records + creatures.size()),
                      creatures);
            continue;
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(q.engage.minion_kind, 48);
        ASSERT_GE(minion, 0) << "the minion stands ahead of the party";
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, minion);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[4], 48);
        EXPECT_EQ(tk2_v1_get_creature_at(d, 0, 1, 2), -1) << "not on the party's square";
    }
}

// The champion a new game takes at the corner mirror, chosen facing east
// as the DOS new game chooses it, carries the sword lying before that
// mirror into its first hand, and the sword's command opens that hand;
// chosen facing west it takes nothing, and the empty hand opens with the
// champion's own command (graphics category 22 by its type, which the
// edition gives every champion), which strikes the creature ahead.
TEST(Tk2RuntimePartyPanel, TheNewGamesChampionOpensItsSwordHand) {
    for (int facing : {1, 3}) {
        SCOPED_TRACE(facing);
        gktest::Tk2CommittedGame g(0, facing);
        ASSERT_TRUE(g.ok);
        const uint16_t held = g_tk2_runtime.party.champions[0].items[0];
        if (facing == 1)
            EXPECT_EQ(held >> 10 & 15, 5) << "a weapon in the first hand";
        else
            EXPECT_EQ(held, 0xFFFF);
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), 1);
        EXPECT_EQ(tk2_v1_runtime_get_active_hand(), 0);
        Tk2HandCommandResult q{};
        tk2_v1_runtime_proceed_hand_command(0, &q);
        EXPECT_EQ(q.command, 8) << "the strike";
        EXPECT_EQ(q.refused, 0) << "nothing to strike is no refusal of the hand";
    }
}

// The champion's hand stays where the panel showed it: after every turn,
// left or right, the press at its position opens it, and the positions
// where nobody stands open nothing.
TEST(Tk2RuntimePartyPanel, TheActionHandOpensAtItsPlaceAfterTurns) {
    gktest::Tk2CommittedGame g(0, 1);
    ASSERT_TRUE(g.ok);
    const Tk2Champion &hero = g_tk2_runtime.party.champions[0];
    const int place = (hero.cell - g_tk2_runtime.party.facing) & 3;
    for (int turn : {1, 1, -1, 1, 1, 1, -1, -1}) {
        SCOPED_TRACE(turn);
        ASSERT_EQ(tk2_v1_runtime_turn(turn), 0);
        for (int position = 0; position < 4; ++position) {
            g_tk2_runtime.party.acting_ordinal = 0;
            EXPECT_EQ(tk2_v1_runtime_activate_action_hand_at_position(position, 0), position == place ? 1 : 0)
                << "position " << position << ", facing " << g_tk2_runtime.party.facing;
            EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), position == place ? 0 : -1);
        }
    }
}

// The sword's blow leaves its hand cooling down: the hand refuses to open
// while the cooldown byte is set, the tick counts it down one a tick, and
// once it is 0 the hand opens again, so a champion can keep fighting.
TEST(Tk2RuntimePartyPanel, AHandOpensAgainOnceItsCooldownHasRunDown) {
    gktest::Tk2CommittedGame g(0, 1);
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), 1);
    Tk2HandCommandResult q{};
    tk2_v1_runtime_proceed_hand_command(0, &q);
    const Tk2Champion &hero = g_tk2_runtime.party.champions[0];
    const int cooldown = hero.cooldown[0];
    ASSERT_GT(cooldown, 0) << "the blow takes its time";
    for (int t = 1; t < cooldown; ++t) {
        tk2_v1_runtime_tick(nullptr);
        ASSERT_EQ(hero.cooldown[0], cooldown - t);
        ASSERT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), 0) << "tick " << t;
    }
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(hero.cooldown[0], 0);
    EXPECT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), 1);
    tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(hero.cooldown[0], 0) << "never below 0";
}

// The creature-movement log keeps the last 64 steps; a reader whose cursor
// fell behind learns how many it lost and goes on from the oldest kept.
TEST(Tk2RuntimePartyPanel, CreatureMovementLog) {
    tk2_v1_runtime_init(nullptr);
    Tk2CreatureMovementReceipt out{};
    uint64_t cursor = 0, missed = 9;
    EXPECT_EQ(tk2_v1_runtime_last_creature_movement_receipt(&out), 0);
    EXPECT_EQ(tk2_v1_runtime_creature_movement_receipts_since(&cursor, &out, 1, &missed), 0);
    EXPECT_EQ(missed, 0u);
    for (int i = 1; i <= 100; ++i) {
        Tk2CreatureMovementReceipt step{};
        step.tick = (uint32_t)i;
        step.to_x = (int16_t)(i & 31);
        tk2_runtime_note_creature_movement(&g_tk2_runtime, &step);
    }
    ASSERT_EQ(tk2_v1_runtime_last_creature_movement_receipt(&out), 1);
    EXPECT_EQ(out.sequence, 100u);
    EXPECT_EQ(out.tick, 100u);

    struct Case {
        const char *name;
        uint64_t cursor;
        int capacity;
        int copied;
        uint64_t missed, first, cursor_after;
    };
    const Case cases[] = {
        {"a cursor that fell behind", 10, 64, 64, 26, 37, 100},
        {"a short array", 10, 5, 5, 26, 37, 41},
        {"a cursor within the ring", 90, 64, 10, 0, 91, 100},
        {"a cursor at the end", 100, 64, 0, 0, 0, 100},
        {"a cursor at the oldest kept", 36, 64, 64, 0, 37, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Tk2CreatureMovementReceipt> records(64);
        uint64_t at = c.cursor, lost = 99;
        EXPECT_EQ(tk2_v1_runtime_creature_movement_receipts_since(&at, records.data(), c.capacity, &lost), c.copied);
        EXPECT_EQ(lost, c.missed);
        EXPECT_EQ(at, c.cursor_after);
        for (int i = 0; i < c.copied; ++i) {
            EXPECT_EQ(records[i].sequence, c.first + (uint64_t)i);
            EXPECT_EQ(records[i].tick, c.first + (uint64_t)i);
        }
    }
    EXPECT_EQ(tk2_v1_runtime_creature_movement_receipts_since(nullptr, &out, 1, &missed), 0);
    EXPECT_EQ(tk2_v1_runtime_creature_movement_receipts_since(&cursor, nullptr, 1, &missed), 0);
    tk2_v1_runtime_init(nullptr);
}

// The fight's notes as the message line reads them: from a cursor on, the
// ring's last sixteen at most, and from the start again after the game was
// reset under a cursor (a new game or a resume in the same window).
TEST(Tk2RuntimePartyPanel, CombatNotesSinceACursor) {
    tk2_v1_runtime_init(nullptr);
    for (int i = 1; i <= 20; ++i) tk2_runtime_note_combat(&g_tk2_runtime, TK2_COMBAT_PARTY_HIT, 0, 9, i);
    struct Case {
        const char *name;
        uint64_t cursor;
        int copied, first_amount;
        uint64_t cursor_after;
    };
    const Case cases[] = {
        {"a cursor that fell behind the ring", 0, 16, 5, 20},
        {"a cursor within the ring", 17, 3, 18, 20},
        {"a cursor at the end", 20, 0, 0, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2CombatNote notes[TK2_COMBAT_NOTE_RING];
        uint64_t at = c.cursor;
        EXPECT_EQ(tk2_v1_runtime_combat_notes_since(&at, notes, TK2_COMBAT_NOTE_RING), c.copied);
        EXPECT_EQ(at, c.cursor_after);
        for (int i = 0; i < c.copied; ++i) EXPECT_EQ(notes[i].amount, c.first_amount + i);
    }
    uint64_t before_reset = 20;
    tk2_v1_runtime_init(nullptr);
    tk2_runtime_note_combat(&g_tk2_runtime, TK2_COMBAT_CREATURE_DIED, 0, 9, 0);
    tk2_runtime_note_combat(&g_tk2_runtime, TK2_COMBAT_PARTY_HIT, 1, 9, 7);
    Tk2CombatNote notes[TK2_COMBAT_NOTE_RING];
    ASSERT_EQ(tk2_v1_runtime_combat_notes_since(&before_reset, notes, TK2_COMBAT_NOTE_RING), 2);
    EXPECT_EQ(notes[0].kind, TK2_COMBAT_CREATURE_DIED);
    EXPECT_EQ(notes[1].amount, 7);
    EXPECT_EQ(before_reset, 2u);
    tk2_v1_runtime_init(nullptr);
}

// Charge use on the wand in the acting hand (its second word holds at most
// 15 charges): 16 counts as 15, 17 and 18 and a use of nothing take none;
// another hand or another item is refused with the charges as they were.
TEST(Tk2RuntimePartyPanel, HandCommandChargeUse) {
    struct Case {
        const char *name;
        int charges, hand, use;
        bool other_item;
        int answer, left, emptied;
    };
    const Case cases[] = {
        {"one charge", 3, 0, 1, false, 1, 2, 0},
        {"sixteen count as fifteen", 3, 0, 16, false, 1, 0, 1},
        {"sixteen on fifteen leave none", 15, 0, 16, false, 1, 0, 1},
        {"fifteen on fifteen leave none", 15, 0, 15, false, 1, 0, 1},
        {"one on fifteen leaves fourteen", 15, 0, 1, false, 1, 14, 0},
        {"seventeen take none", 3, 0, 17, false, 1, 3, 0},
        {"eighteen on fifteen take none", 15, 0, 18, false, 1, 15, 0},
        {"a use of nothing", 3, 0, 0, false, 1, 3, 0},
        {"the other hand", 3, 1, 1, false, 0, 3, 0},
        {"an item not in the hand", 3, 0, 1, true, 0, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2HandCommandWorld world("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", c.charges);
        ASSERT_TRUE(world.ok);
        const uint16_t item = c.other_item ? (uint16_t)(world.wand + 1) : world.wand;
        int emptied = -1;
        EXPECT_EQ(tk2_runtime_consume_hand_command_charge(0, c.hand, item, 16, 1, c.use, &emptied), c.answer);
        EXPECT_EQ(world.charges(), c.left);
        EXPECT_EQ(emptied, c.emptied);
    }
}

// A money box or a map in hand has no command, yet its hand opens (for the
// box's panel, or the map); a chest, which has no panel, stays shut. The
// container's sub-value names its item type: type 1 has no money-box
// entry in the graphics, so a box of that type is a chest.
TEST(Tk2RuntimePartyPanel, AMoneyBoxOrAMapOpensItsHandWithoutACommand) {
    struct Case {
        const char *name;
        uint16_t word;  // the container's word at bytes 4-5
        int answer;
    };
    const Case cases[] = {
        {"a money box", 0, 1},
        {"a map", 1 << 1, 1},
        {"a chest", 1 << 13, 0},
        {"a minion container", 2 << 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2MoneyboxGame m({{4, 10}, {7, 5}}, gktest::Tk2SceneGraphics{}, false);
        ASSERT_TRUE(m.ok);
        Tk2Dungeon *d = m.game.dungeon();
        uint8_t *in_dungeon = tk2_v1_dungeon_get_thing_record(d, m.box, nullptr, nullptr, nullptr);
        uint8_t *in_game = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, m.box);
        ASSERT_NE(in_dungeon, nullptr);
        ASSERT_NE(in_game, nullptr);
        tk2_v1_dungeon_write_record_u16(d, in_dungeon + 4, c.word);
        tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, in_game + 4, c.word);
        g_tk2_runtime.party.acting_ordinal = 0;
        g_tk2_runtime.action = {};
        EXPECT_EQ(tk2_v1_runtime_activate_action_hand(0, 0), c.answer);
        EXPECT_EQ(tk2_v1_runtime_get_active_champion_index(), c.answer ? 0 : -1);
        EXPECT_EQ(g_tk2_runtime.action.open[0], c.answer);
        EXPECT_EQ(g_tk2_runtime.action.mode[0], 0);
    }
}

// The hand cooldown adjusts the four cooldown bytes at byte 42 of the
// champion record: one slot 0-3 (3 is the byte after the spells'), or
// slots 0-2 for -1; nothing for another slot, no time or without the
// aura-of-speed enable word. Time 8 makes a step of 8 + 8 / 4 + 2 = 12:
// a byte below it becomes 12 + half of it, another gains 6.
TEST(Tk2RuntimePartyPanel, HandCooldownSlots) {
    struct Case {
        const char *name;
        int time, slot, enabled;
        uint8_t after[4];
    };
    const Case cases[] = {
        {"hand 0", 8, 0, 1, {17, 10, 20, 1}},
        {"hand 1", 8, 1, 1, {10, 17, 20, 1}},
        {"the spells", 8, 2, 1, {10, 10, 26, 1}},
        {"the fourth byte", 8, 3, 1, {10, 10, 20, 12}},
        {"all three", 8, -1, 1, {17, 17, 26, 1}},
        {"past the bytes", 8, 4, 1, {10, 10, 20, 1}},
        {"below -1", 8, -2, 1, {10, 10, 20, 1}},
        {"no time", 0, 0, 1, {10, 10, 20, 1}},
        {"the aura of speed not enabled", 8, 0, 0, {10, 10, 20, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tk2_v1_runtime_init(nullptr);
        g_tk2_runtime.control.haste_enable = (uint16_t)c.enabled;
        Tk2Champion hero{};
        const uint8_t before[4] = {10, 10, 20, 1};
        std::memcpy(reinterpret_cast<uint8_t *>(&hero) + 42, before, 4);
        tk2_runtime_apply_hand_cooldown(&hero, c.time, c.slot);
        uint8_t after[4];
        std::memcpy(after, reinterpret_cast<const uint8_t *>(&hero) + 42, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(+after[i], +c.after[i]) << i;
        EXPECT_EQ(hero.timer_word, 0) << "nothing past the four bytes";
    }
    tk2_v1_runtime_init(nullptr);
}
