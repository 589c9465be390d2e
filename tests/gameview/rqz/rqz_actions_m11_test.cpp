// Title B's non-melee champion actions carried out by its runtime, through
// the game view's action entry, on a running game of the synthetic Atari
// ST edition with two champions (ALDA leading, BERT).
#include "gameview/rqz/rqz_actions_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "gameview/party_commands_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_running_game.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/rules/tk1_spells.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

enum { kThrow = 42, kShoot = 32, kFireball = 20, kClimbDown = 10 };

std::string newest_line(M11GameView *view) {
    const char *line = M11_GameView_GetMessageLogEntry(view, 0);
    return line ? line : "";
}

int projectiles(const RqzV1Runtime *rt) { return rt->projectiles.count; }

// The first weapon type of a class in the range.
int weapon_type_of_class(int low, int high) {
    for (int type = 0; type < 46; ++type) {
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(type, &info) == 1 && info.weapon_class >= low && info.weapon_class <= high)
            return type;
    }
    return -1;
}

void set_weapon_type(RqzV1Runtime *rt, uint16_t thing, int type) {
    uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    gk_put_le16(record + 2, (uint16_t)((gk_le16(record + 2) & ~0x7F) | type));
}

class RqzActions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.ok()) << game.error; }
    RqzV1Runtime *rt() { return game.runtime(); }
    M11GameView *view() { return game.view(); }
    int act(int action, int32_t *climb_failed = nullptr) {
        return m11_perform_non_melee_action(view(), 0, action, "ALDA", nullptr, climb_failed);
    }
    // The torch of (3, 3) into ALDA's hand of the runtime's slot `slot`.
    uint16_t torch_in_hand(int slot) {
        const uint16_t torch = game.take_from_floor(3, 3, 4, 7);
        rt()->party.leader_hand = 0xFFFF;
        rt()->party.champions[0].slots[slot] = torch;
        return torch;
    }
    gktest::RqzRunningGame game;
};

TEST_F(RqzActions, AThrowLaunchesTheActionHandsObject) {
    // An empty action hand: nothing thrown, nothing launched.
    EXPECT_EQ(act(kThrow), 0);
    EXPECT_EQ(newest_line(view()), "ALDA HAS NOTHING TO THROW");
    EXPECT_EQ(projectiles(rt()), 0);

    const uint16_t torch = torch_in_hand(1);
    ASSERT_NE(torch, 0xFFFF);
    rt()->party_direction = 2;  // the champion turns to the party's facing
    EXPECT_EQ(act(kThrow), 1);
    EXPECT_EQ(newest_line(view()), "ALDA THROWS");
    EXPECT_EQ(projectiles(rt()), 1);
    EXPECT_EQ(rt()->party.champions[0].slots[1], 0xFFFF);
    EXPECT_EQ(rt()->party.champions[0].direction, 2);
    // The view's mirror follows the runtime: the action hand is empty.
    EXPECT_EQ(view()->world.party.champions[0].slots[20], 0xFFFF);
}

TEST_F(RqzActions, AShotLaunchesTheAmmunitionAndPlaysItsSound) {
    const int bow = weapon_type_of_class(16, 31), arrow = weapon_type_of_class(10, 10);
    ASSERT_GE(bow, 0);
    ASSERT_GE(arrow, 0);
    // Without ammunition the launcher does nothing.
    const uint16_t launcher = torch_in_hand(1);
    ASSERT_NE(launcher, 0xFFFF);
    set_weapon_type(rt(), launcher, bow);
    const uint32_t plays = view()->host_sound_plays;
    EXPECT_EQ(act(kShoot), 0);
    EXPECT_EQ(newest_line(view()), "ALDA HAS NO AMMUNITION");
    EXPECT_EQ(view()->host_sound_plays, plays);

    const uint16_t ammunition = game.take_from_floor(3, 3, 0, 255);
    ASSERT_NE(ammunition, 0xFFFF);
    rt()->party.leader_hand = 0xFFFF;
    rt()->party.champions[0].slots[0] = ammunition;
    set_weapon_type(rt(), ammunition, arrow);
    EXPECT_EQ(act(kShoot), 1);
    EXPECT_EQ(newest_line(view()), "ALDA SHOOTS");
    EXPECT_EQ(projectiles(rt()), 1);
    EXPECT_EQ(rt()->party.champions[0].slots[0], 0xFFFF);
    EXPECT_EQ(view()->world.party.champions[0].slots[19], 0xFFFF);
    EXPECT_EQ(view()->host_sound_plays, plays + 1);
    EXPECT_EQ(view()->last_host_sound_index, 13);
}

TEST_F(RqzActions, AFireballSpendsManaAndTellsTheDebugLog) {
    // Quiet without the debug switch.
    testing::internal::CaptureStderr();
    ASSERT_EQ(act(kFireball), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    rt()->party.champions[0].mana = 40;
    const int16_t mana = rt()->party.champions[0].mana;
    view()->debug = 1;
    testing::internal::CaptureStderr();
    const int cast = act(kFireball);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(cast, 1) << newest_line(view());
    EXPECT_EQ(newest_line(view()), "ALDA CASTS FIREBALL");
    EXPECT_EQ(projectiles(rt()), 2);
    EXPECT_LT(rt()->party.champions[0].mana, mana);
    const std::string head = "glimmerak: game-action game=rqz tick=" + std::to_string(rt()->game_tick) +
                             " type=projectile-launch champion=0 action=20 slot=";
    EXPECT_NE(err.find(head), std::string::npos) << err;
    EXPECT_NE(err.find(" subtype=128 "), std::string::npos) << err;  // the fireball's explosion
}

TEST_F(RqzActions, ClimbingDownMovesThePartyIntoThePitAhead) {
    // A pit of map 0 with a corridor beside it, from which the party faces it.
    const RqzV1Dungeon *d = rt()->own_dungeon;
    static const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    int px = -1, py = -1, facing = -1;
    for (int y = 0; y < d->height[0] && px < 0; ++y)
        for (int x = 0; x < d->width[0] && px < 0; ++x) {
            if (rqz_v1_dungeon_get_square_type(d, 0, x, y) != 2) continue;
            for (int f = 0; f < 4 && px < 0; ++f)
                if (rqz_v1_dungeon_get_square_type(d, 0, x - kDx[f], y - kDy[f]) == 1) {
                    px = x - kDx[f];
                    py = y - kDy[f];
                    facing = f;
                }
        }
    ASSERT_GE(px, 0);
    // Facing a corridor the climb fails and nothing is logged.
    rt()->party_direction = (uint32_t)((facing + 2) & 3);
    rt()->party_x = (uint32_t)px;
    rt()->party_y = (uint32_t)py;
    int32_t failed = 0;
    const int lines = M11_GameView_GetMessageLogCount(view());
    if (rqz_v1_dungeon_get_square_type(d, 0, px - kDx[facing], py - kDy[facing]) != 2) {
        EXPECT_EQ(act(kClimbDown, &failed), 0);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(M11_GameView_GetMessageLogCount(view()), lines);
    }
    rt()->party_direction = (uint32_t)facing;
    EXPECT_EQ(act(kClimbDown, &failed), 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(newest_line(view()), "ALDA CLIMBS DOWN");
    // The party left its square for the pit (and fell through an open one).
    EXPECT_TRUE(rt()->party_x != (uint32_t)px || rt()->party_y != (uint32_t)py || rt()->party_map != 0);
    EXPECT_EQ(view()->world.party.x, (int32_t)rt()->party_x);
    EXPECT_EQ(view()->world.party.map, (int32_t)rt()->party_map);
}

// The action menu's set comes from the runtime's action hand: the bare
// hand's set, the held object's, none for a fallen champion; the menu then
// opens for a living one.
TEST_F(RqzActions, TheMenusSetIsTheRuntimesActionHands) {
    EXPECT_EQ(m11_rqz_action_hand_action_set(view(), 0), M11_ACTION_SET_EMPTY_HAND);
    ASSERT_NE(torch_in_hand(1), 0xFFFF);
    EXPECT_EQ(m11_rqz_action_hand_action_set(view(), 0), 5);  // a torch swings
    EXPECT_EQ(M11_GameView_SetActingChampion(view(), 0), 1);
    uint8_t rows[3] = {};
    ASSERT_EQ(M11_GameView_GetActingActionIndices(view(), rows), 1);
    EXPECT_EQ(rows[0], 13);
    M11_GameView_ClearActingChampion(view());
    rt()->party.champions[1].health = 0;
    EXPECT_EQ(m11_rqz_action_hand_action_set(view(), 1), 0);
    EXPECT_EQ(m11_rqz_action_hand_action_set(view(), 2), 0);  // nobody there
    EXPECT_EQ(m11_rqz_action_hand_action_set(nullptr, 0), 0);
}

// The runes of a line, entered as the spell panel keeps them.
struct Runes {
    int32_t codes[4];
    int32_t count;
};

// The first potion of the dungeon made an empty flask.
uint16_t empty_flask(RqzV1Runtime *rt) {
    for (uint16_t i = 0; i < 1024; ++i) {
        const uint16_t thing = (uint16_t)((8 << 10) | i);
        int size = 0;
        uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, &size);
        if (!record) break;
        if (size < 4) continue;
        gk_put_le16(record + 2, (uint16_t)(20 << 8));
        return thing;
    }
    return 0xFFFF;
}

int potion_type(RqzV1Runtime *rt, uint16_t thing) {
    const uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, nullptr, nullptr, nullptr);
    return record ? (gk_le16(record + 2) >> 8) & 0x7F : -1;
}

// A practised wizard and priest with mana to spare, her hands empty.
void practised(RqzV1Champion &c) {
    c.experience_valid = 1;
    for (uint32_t &e : c.experience) e = 1u << 20;
    c.mana = c.max_mana = 100;
}

// Casting ALDA's runes with the edition's table: a projectile spell flies,
// a potion spell fills the empty flask in her hand (and without one asks
// for it, keeping the line), a spell she has not practised fails with the
// title's message, a lasting effect feeds the party's magic, and runes that
// name no spell are left to the caller.
TEST_F(RqzActions, ACastRunsTheSpellOfTheEditionsTable) {
    const struct {
        const char *name;
        Runes runes;
        bool practised, flask;
        int result, projectiles;
        const char *status;
    } cases[] = {
        {"fireball", {{96, 105, 111}, 3}, true, false, 1, 1, "SPELL CAST"},
        {"health potion into the flask", {{97, 103}, 2}, true, true, 1, 0, "SPELL CAST"},
        {"health potion without a flask", {{97, 103}, 2}, true, false, 0, 0,
         "ALDA NEEDS AN EMPTY FLASK IN HAND FOR POTION."},
        {"fireball unpractised", {{101, 105, 111}, 3}, false, false, 1, 0,
         "ALDA NEEDS MORE PRACTICE WITH THIS WIZARD SPELL."},
        {"light", {{96, 104, 111, 118}, 4}, true, false, 1, 0, "SPELL CAST"},
        {"no spell", {{96, 104}, 2}, true, false, -1, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::RqzRunningGame fresh;
        ASSERT_TRUE(fresh.ok()) << fresh.error;
        RqzV1Runtime *runtime = fresh.runtime();
        RqzV1Champion &alda = runtime->party.champions[0];
        if (c.practised) practised(alda);
        const uint16_t flask = c.flask ? empty_flask(runtime) : 0xFFFF;
        if (c.flask) {
            ASSERT_NE(flask, 0xFFFF);
            alda.slots[1] = flask;
        }
        const int mana = alda.mana;
        EXPECT_EQ(m11_rqz_cast_spell(fresh.view(), 0, c.runes.codes, c.runes.count), c.result);
        EXPECT_EQ(projectiles(runtime), c.projectiles);
        if (c.status) {
            EXPECT_EQ(std::string(fresh.view()->status_message), c.status);
        }
        // The runes were paid as they were entered.
        EXPECT_EQ(alda.mana, mana);
        if (c.flask) {
            EXPECT_EQ(potion_type(runtime, flask), 14);  // the health potion
        }
    }
}

// The FM Towns program's table, once its media are open, is the one cast
// from: a line of its own spells (none of title A's) flies as its record
// says; without the media the world core's 25 spells stand.
TEST_F(RqzActions, TheFmTownsProgramsSpellTableIsCastFrom) {
    Tk1SpellEntry table[29];
    ASSERT_EQ(m11_rqz_spell_table(view(), table, 29), TK1_SPELL_TABLE_COUNT);
    EXPECT_EQ(0, std::memcmp(table, tk1_spells, sizeof tk1_spells));

    RqzV1FmtownsGame &g = view()->rqz.fmtowns_media.game;
    std::memset(g.spell_table, 0, sizeof g.spell_table);
    // Record 28: UM ZO EW, a lightning bolt of base level 1 in skill 17.
    uint8_t *r = g.spell_table + 8 * 28;
    gk_put_le32(r, 0x6B6D00);
    r[4] = 1;
    r[5] = 17;
    gk_put_le16(r + 6, 0x0022);
    g.spell_table_found = 1;
    view()->rqz.fmtowns_media.open = 1;
    ASSERT_EQ(m11_rqz_spell_table(view(), table, 29), 29);
    EXPECT_EQ(table[28].code, 0x6B6D00u);
    EXPECT_EQ(table[28].attributes, 0x0022);
    practised(rt()->party.champions[0]);
    view()->debug = 1;
    const Runes fireball{{96, 105, 111}, 3}, bolt{{97, 107, 109}, 3};
    EXPECT_EQ(m11_rqz_cast_spell(view(), 0, fireball.codes, fireball.count), -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_rqz_cast_spell(view(), 0, bolt.codes, bolt.count), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" subtype=130 "), std::string::npos) << err;
    EXPECT_EQ(projectiles(rt()), 1);
}

// Title A's actions stay with title A: a title B view without a running
// game performs none.
TEST(RqzActionsRefused, WithoutARunningGameNothingIsPerformed) {
    gktest::RqzRunningGame game(std::vector<std::string>{});  // no champions
    ASSERT_TRUE(game.ok()) << game.error;
    EXPECT_EQ(m11_perform_rqz_non_melee_action(game.view(), 0, kThrow, "NOBODY", nullptr), 0);
    EXPECT_EQ(m11_perform_rqz_throw_action(nullptr, 0, "X"), 0);
    EXPECT_EQ(m11_spawn_rqz_champion_projectile(game.view(), 0, kFireball, 128, 0, 10, 10, 0, 1, 0), -1);
}

}  // namespace

// A creature's blow dispatched this tick shows its type in the attack pose
// for three of the runtime's ticks; a blow on another map shows nothing.
TEST_F(RqzActions, ACreaturesBlowShowsItsAttackPoseForThreeTicks) {
    const uint16_t melee = gktest::rqz_synthetic_dungeon().melee_group;
    int map = -1, x = -1, y = -1;
    ASSERT_EQ(rqz_v1_runtime_find_group_thing_location(rt()->own_dungeon, melee, &map, &x, &y), 1);
    ASSERT_EQ((uint32_t)map, rt()->party_map);
    RqzV1DispatchRecord blow{};
    blow.type = 38;
    blow.map = (uint32_t)map;
    blow.x = (uint32_t)x;
    blow.y = (uint32_t)y;
    rt()->dispatch[0] = blow;
    rt()->dispatch_count = 1;
    EXPECT_EQ(m11_rqz_note_creature_attacks(view()), 1);
    EXPECT_EQ(view()->attack_cue_target, 10) << "the hall's melee group is of type 10";
    EXPECT_EQ(view()->attack_cue_timer, 3);
    rt()->dispatch_count = 0;
    for (int left : {2, 1, 0, 0}) {
        EXPECT_EQ(m11_rqz_note_creature_attacks(view()), 0);
        EXPECT_EQ(view()->attack_cue_timer, left);
    }
    blow.map = (uint32_t)map + 1;
    rt()->dispatch[0] = blow;
    rt()->dispatch_count = 1;
    EXPECT_EQ(m11_rqz_note_creature_attacks(view()), 0);
    EXPECT_EQ(view()->attack_cue_timer, 0);
}

namespace {

// Title A's keys in title B's game: G takes the object of the party's
// square into the hand, P puts it down again, then (the hand empty) the
// leader's pouch's thing; U eats what the action hand holds; R rests and
// R again wakes, as does a creature's blow.
TEST_F(RqzActions, TitleAsKeysTakePutUseAndRest) {
    view()->rqz.runtime_entered = 1;
    RqzV1Runtime &r = *rt();
    auto key = [&](uint32_t token) {
        const int result = M11_GameView_HandleInput(view(), token);
        return std::to_string(result) + " " + view()->status_title + "/" + view()->status_message;
    };
    // On the torch's square facing east: its front-left cell holds the
    // square's other object.
    r.party_x = 3;
    r.party_y = 3;
    r.party_direction = 1;
    EXPECT_EQ(key(M12_MENU_INPUT_PICK_UP), "1 PICKUP/ITEM IN HAND");
    const uint16_t taken = r.party.leader_hand;
    ASSERT_LE(taken, 0xFFFD);
    EXPECT_EQ(key(M12_MENU_INPUT_PICK_UP), "1 PICKUP/LEADER HAND FULL");
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), "1 DROP/ITEM DROPPED");
    EXPECT_EQ(r.party.leader_hand, 0xFFFF);
    bool on_floor = false;
    for (uint16_t t = (uint16_t)rqz_v1_dungeon_get_first_thing(r.own_dungeon, 0, 3, 3); t <= 0xFFFD;
         t = (uint16_t)rqz_v1_dungeon_f0159_get_next_thing_pc34(r.own_dungeon, t))
        on_floor |= (t & 0x3FFF) == (taken & 0x3FFF);
    EXPECT_TRUE(on_floor);
    // With the hand empty, the key puts down what the leader carries.
    RqzV1Champion &alda = r.party.champions[0];
    int pouch = -1;
    for (int s = 0; s < RQZ_CHAMPION_SLOTS && pouch < 0; ++s)
        if (rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(s) == 11) pouch = s;
    ASSERT_GE(pouch, 0);
    alda.slots[pouch] = taken;
    ASSERT_EQ(1, rqz_v1_runtime_unlink_thing_from_square(r.own_dungeon, taken, 0, 3, 3));
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), "1 DROP/ITEM DROPPED");
    EXPECT_EQ(alda.slots[pouch], 0xFFFF);
    EXPECT_EQ(key(M12_MENU_INPUT_DROP), "1 DROP/NOTHING TO DROP");
    // Food in the action hand is eaten by the key.
    const uint16_t food = game.take_from_floor(4, 4, 0, 1000);
    ASSERT_LE(food, 0xFFFD);
    r.party.leader_hand = 0xFFFF;
    alda.slots[1] = food;
    alda.food = 100;
    EXPECT_EQ(key(M12_MENU_INPUT_USE_ITEM), "1 EAT/FOOD CONSUMED");
    EXPECT_EQ(alda.slots[1], 0xFFFF);
    EXPECT_GT(alda.food, 100);
    EXPECT_EQ(key(M12_MENU_INPUT_USE_ITEM), "1 USE/HANDS ARE EMPTY");
    // Rest, and the same key wakes; a creature's blow wakes too.
    EXPECT_EQ(key(M12_MENU_INPUT_REST), "1 REST/PARTY IS RESTING");
    EXPECT_EQ(view()->resting, 1);
    EXPECT_EQ(key(M12_MENU_INPUT_UP), "0 REST/PARTY IS RESTING") << "no step while asleep";
    EXPECT_EQ(key(M12_MENU_INPUT_REST), "1 REST/PARTY AWAKE");
    EXPECT_EQ(view()->resting, 0);
    key(M12_MENU_INPUT_REST);
    int map = -1, x = -1, y = -1;
    ASSERT_EQ(1, rqz_v1_runtime_find_group_thing_location(r.own_dungeon, gktest::rqz_synthetic_dungeon().melee_group,
                                                          &map, &x, &y));
    RqzV1DispatchRecord blow{};
    blow.type = 38;
    blow.map = (uint32_t)map;
    blow.x = (uint32_t)x;
    blow.y = (uint32_t)y;
    r.dispatch[0] = blow;
    r.dispatch_count = 1;
    m11_rqz_note_creature_attacks(view());
    EXPECT_EQ(view()->resting, 0);
    EXPECT_STREQ(view()->status_message, "PARTY AWAKE");
}

}  // namespace
