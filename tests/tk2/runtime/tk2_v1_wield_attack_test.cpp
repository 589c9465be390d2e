#include "tk2/runtime/tk2_v1_wield_attack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "support/tk2_committed_game.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_runtime_world_check.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"

namespace {

void set_experience(Tk2Champion *c, int index, uint32_t value) {
    std::memcpy(reinterpret_cast<uint8_t *>(c) + offsetof(Tk2Champion, skill_experience) + 4 * (size_t)index,
                &value, sizeof value);
}

TEST(Tk2WieldAttack, SkillLevelFromExperience) {
    struct Case {
        uint32_t experience;
        int level;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {256, 3}, {0xFFFFFFFFu, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.experience);
        Tk2Champion ch{};
        set_experience(&ch, 6, c.experience);  // four on from skill 2
        EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 2), c.level);
        EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 6), 0) << "skill 6 reads entry 10";
    }
    // Skills 16-19 read their own entry, not the skill bonus bytes.
    Tk2Champion ch{};
    set_experience(&ch, 17, 256);
    std::memset(ch.skill_bonus, 0x7F, sizeof ch.skill_bonus);
    EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 17), 3);
    EXPECT_EQ(tk2_runtime_wield_skill_level(&ch, 20), -1);
    EXPECT_EQ(tk2_runtime_wield_skill_level(nullptr, 0), -1);
}

struct Rolls {
    int calls = 0;
    int32_t value = 0x7FFF;
    static int32_t roll(int32_t, void *u) {
        Rolls *r = static_cast<Rolls *>(u);
        ++r->calls;
        return r->value;
    }
    static int32_t word(int32_t, int32_t index, void *) { return index == 9 ? 40 : 0; }
    static int32_t weight(int32_t, void *) { return 12; }
};

TEST(Tk2WieldAttack, ProjectileImpacts) {
    Rolls rolls;
    Tk2ProjectileImpactInput in{0xFF86, -1, 40, 0, 0, nullptr, nullptr, Rolls::roll, &rolls};
    Tk2ProjectileImpact r{};
    ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&in, &r), 1);
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.sub_kind, 3);
    EXPECT_EQ(r.secondary, 20);
    EXPECT_EQ(r.attack, 3);
    EXPECT_EQ(rolls.calls, 0) << "the poison cloud draws nothing";
    EXPECT_EQ(r.random_used, 0);

    // Energy 0 caps every attack at 0, whatever the rolls.
    struct Case {
        int32_t link, database;
    } zero[] = {{0xFF81, -1}, {0xFF82, -1}, {0xFF80, -1}, {5 << 10 | 3, -1}, {7, 6}};
    for (const Case &c : zero) {
        SCOPED_TRACE(c.link);
        Tk2ProjectileImpactInput z{c.link, c.database, 0, 500, 15, Rolls::word, Rolls::weight, Rolls::roll, &rolls};
        ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&z, &r), 1);
        EXPECT_EQ(r.attack, 0);
        EXPECT_EQ(r.valid, 1);
    }

    // An object: word 9 of 40, strength 0 (s = 3), energy 32, weight 12,
    // no rolls: base = (9 × (40 + 16)) >> 7 = 3, then + 12; h = ((15 + 32)
    // >> 4) + 1 = 3; attack 3.
    Tk2ProjectileImpactInput obj{5 << 10, -1, 32, 0, 0, Rolls::word, Rolls::weight, nullptr, nullptr};
    ASSERT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&obj, &r), 1);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.word9, 40);
    EXPECT_EQ(r.weight, 12);
    EXPECT_EQ(r.attack, 3);
    EXPECT_EQ(r.word9_queried + r.word13_queried + r.weight_queried, 3);

    EXPECT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(nullptr, &r), 0);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&in, nullptr), 0);
}

// The first weapon record of the committed game's pools, drawn from then
// on with graphics data of the test's own that give it the command string
// `command` for its attack mode 0 and its words, and (unless empty) the
// first champion's type the empty hand's command `fist`; 0xFFFF when none.
uint16_t arm_with_sword(gktest::Tk2CommittedGame &game, const std::string &command, const std::string &fist) {
    uint8_t c1 = 255, c2 = 255;
    uint16_t sword = 0xFFFF;
    for (int i = 0; i < 64 && sword == 0xFFFF; ++i) {
        const uint16_t link = (uint16_t)(5 << 10 | i);
        Tk2ItemClassResult r{};
        if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, link) &&
            tk2_v1_wmproject_query_cls1_from_record_ex(link, game.dungeon(), &c1) && c1 != 255 &&
            tk2_v1_wmproject_query_cls2_from_record(link, game.dungeon(), &c2, &r) && c2 != 255)
            sword = link;
    }
    if (sword == 0xFFFF) return sword;
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_text(c1, c2, 8, command, true);  // attack mode 0
    g.add_word(c1, c2, 1, 10);              // its weight term
    g.add_word(c1, c2, 8, 4);
    if (!fist.empty()) g.add_text(22, g_tk2_runtime.party.champions[0].hero_type, 8, fist, true);
    // Only the item's records are read from these graphics; whether a scene
    // comes up from them does not matter here.
    game.draw_from(g.bytes());
    return game.swapped ? sword : 0xFFFF;
}

// A committed new game whose first champion holds a sword of the dungeon
// in hand 0, with graphics data of the test's own that give the sword's
// attack command string (`command`) and its words, standing south of
// map 2's creature and facing it.
struct Armed : gktest::Tk2CommittedGame {
    uint16_t sword = 0xFFFF;
    int creature = -1;
    explicit Armed(const std::string &command, const std::string &fist = "") {
        if (!ok) return;
        ok = false;
        sword = arm_with_sword(*this, command, fist);
        if (sword == 0xFFFF) return;
        creature = tk2_v1_get_creature_at(dungeon(), 2, 5, 6);
        if (creature < 0) return;
        // The edition's creature rows, as a launch loads them, and a
        // thinking slot for the creature.
        if (tk2_v1_creature_load_ai_table_from_gdat(&hall.p.owner->loader) < 0) return;
        const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, creature);
        const Tk2AiDefinition *row = nullptr;
        if (!record || !tk2_v1_creature_ai_spec_def(record[4], &row) || !row || record[4] % 2 != 0) return;
        if (record[5] == 255 && !tk2_v1_caii_alloc_to_creature(dungeon(), &g_tk2_runtime.caii, &g_tk2_runtime.timers,
                                                              2, g_tk2_runtime.tick_count, (uint16_t)creature, 5, 6))
            return;
        position.map = 2;
        position.x = 5;
        position.y = 7;
        position.facing = 0;
        g_tk2_runtime.current_map = 2;
        g_tk2_runtime.facing = 0;
        Tk2PartyState &party = g_tk2_runtime.party;
        party.acting_ordinal = 1;
        party.acting_hand = 0;
        Tk2Champion &c = party.champions[0];
        c.items[0] = sword;
        c.hand_command[0] = 0;
        c.health = c.max_health = 200;
        c.stamina = c.max_stamina = 200;
        c.stats[TK2_STAT_STRENGTH][0] = c.stats[TK2_STAT_STRENGTH][1] = 120;
        c.stats[TK2_STAT_DEXTERITY][0] = c.stats[TK2_STAT_DEXTERITY][1] = 200;
        c.load = 0;
        // A champion new to fighting (party power 1) but trained in the
        // sword's skill, against the creature's defence of 200.
        for (int k = 0; k < 4; ++k) c.skill_experience[k] = 0;
        c.skill_experience[4] = 256;
        ok = true;
    }
    ~Armed() { tk2_v1_creature_reset_ai_table(); }
    int attack(int strike) {
        return tk2_runtime_attack_creature_at(&g_tk2_runtime, dungeon(), 2, 5, 7, 5, 6, creature, strike);
    }
};

constexpr const char *kPlainAttack = "CM1:SK0:BZ8:TR4:AT10:DM200:PB3";
constexpr const char *kStrikeOnly = "CM8:SK0:BZ8:TR4:DM200:PB3";

// Who strikes and with what: the refusals before the blow leave the receipt
// cleared or only started; a strike-only weapon (CM 8) needs the strike flag.
// An empty hand strikes with the champion's own command (category 22 by its
// type), and not at all where the graphics data gives it none.
TEST(Tk2WieldAttack, TheActingChampionsWeaponStrikes) {
    constexpr const char *kFist = "CM8:SK0:BZ4:TR4:DM150:PB2";
    struct Case {
        const char *name;
        const char *command;
        int ordinal, strike;
        bool empty_hand, dead;
        bool started, blow;  // reached the receipt; reached the blow
        const char *fist = "";
    } cases[] = {
        {"no acting champion", kPlainAttack, 0, 0, false, false, false, false},
        {"an acting champion past the party", kPlainAttack, 2, 0, false, false, false, false},
        {"an empty hand without a command of its own", kPlainAttack, 1, 1, true, false, true, false},
        {"an empty hand striking with the champion's command", kPlainAttack, 1, 1, true, false, true, true, kFist},
        {"an empty hand's strike-only command walked in with", kPlainAttack, 1, 0, true, false, true, false, kFist},
        {"a dead champion", kPlainAttack, 1, 0, false, true, false, false},
        {"a plain attack", kPlainAttack, 1, 0, false, false, true, true},
        {"a plain attack with the strike flag", kPlainAttack, 1, 1, false, false, true, true},
        {"a strike-only weapon walked in with", kStrikeOnly, 1, 0, false, false, true, false},
        {"a strike-only weapon striking", kStrikeOnly, 1, 1, false, false, true, true},
        {"no attack command", "SK0:BZ8:TR4:AT10:DM200:PB3", 1, 1, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Armed g(c.command, c.fist);
        ASSERT_TRUE(g.ok) << "sword " << g.sword << " creature " << g.creature;
        Tk2Champion &champion = g_tk2_runtime.party.champions[0];
        g_tk2_runtime.party.acting_ordinal = (uint16_t)c.ordinal;
        if (c.empty_hand) champion.items[0] = 0xFFFF;
        if (c.dead) champion.health = 0;
        std::memset(&g_tk2_last_wield_attack, 0x5A, sizeof g_tk2_last_wield_attack);
        const int dealt = g.attack(c.strike);
        const Tk2WieldAttackReceipt &w = g_tk2_last_wield_attack;
        if (!c.started) {
            EXPECT_EQ(dealt, 0);
            const Tk2WieldAttackReceipt cleared{};
            EXPECT_EQ(std::memcmp(&w, &cleared, sizeof w), 0) << "the receipt is left cleared";
            continue;
        }
        EXPECT_EQ(w.started, 1);
        EXPECT_EQ(w.creature_found, 1);
        EXPECT_EQ(w.item, c.empty_hand ? 0xFFFF : g.sword);
        EXPECT_EQ(w.creature, g.creature);
        EXPECT_EQ(w.attack_factor, !c.blow ? 0 : c.empty_hand ? 150 : 200)
            << "the blow's inputs are filled only for a blow";
        if (!c.blow) EXPECT_EQ(dealt, 0);
    }
}

// A blow that lands adds its damage to the creature's slot and says so.
TEST(Tk2WieldAttack, BlowsReachTheCreature) {
    Armed g(kPlainAttack);
    ASSERT_TRUE(g.ok) << "sword " << g.sword << " creature " << g.creature;
    int landed = 0;
    for (int i = 0; i < 64 && !landed; ++i) landed = g.attack(0);
    const Tk2WieldAttackReceipt &w = g_tk2_last_wield_attack;
    ASSERT_EQ(landed, 1) << "a strong, deft champion hits within 64 blows: hit " << w.combat[0] << " damage "
                         << w.combat[1] << " accuracy " << w.accuracy << " defence " << w.defence << " armour "
                         << w.armour << " power " << w.party_power << " level " << w.map_level << " refused "
                         << w.strike_refused << " total " << w.damage_total;
    EXPECT_EQ(w.damage_dealt, 1);
    EXPECT_GT(w.combat[1], 0) << "the blow's damage";
    EXPECT_EQ(g_tk2_last_creature_damage.valid, 1);
    EXPECT_EQ(g_tk2_last_creature_damage.creature, g.creature);
    EXPECT_EQ(g_tk2_last_creature_damage.amount, w.combat[1]);
    EXPECT_GE(w.damage_total, w.combat[1]) << "the creature's damage since it last thought";
}

// Walking into the creature, the acting champion strikes it; the creature
// holds its square and the party stays where it stood.
TEST(Tk2WieldAttack, AStepOntoACreatureStrikesItFirst) {
    Armed walker(kPlainAttack);
    ASSERT_TRUE(walker.ok);
    g_tk2_last_wield_attack = Tk2WieldAttackReceipt{};
    EXPECT_EQ(tk2_v1_runtime_move(0), -1);
    EXPECT_EQ(walker.position.y, 7) << "the creature holds its square";
    EXPECT_EQ(g_tk2_last_perform_move.blocked, 1);
    EXPECT_EQ(g_tk2_last_wield_attack.started, 1) << "the acting champion struck first";
    EXPECT_EQ(g_tk2_last_wield_attack.creature, walker.creature);
    EXPECT_EQ(g_tk2_last_wield_attack.attack_factor, 200);
}

// The entrance map's creature group walks up to the party of a committed
// new game; the leader turns to the first creature beside it and uses the
// first command of the sword in its hand. The command's blow goes through
// the wield attack, which strikes only for a strike command (CM 8): its
// blow lands and the command is done; a swing command (CM 4) reaches the
// creature but lands no blow and fails, as the original game's wield
// attack admits no other command. Each command plays alike twice.
TEST(Tk2WieldAttack, AHandCommandStrikesTheCreatureAhead) {
    struct Case {
        const char *name;
        const char *command;
        int code;
        bool blow;
    } cases[] = {
        {"a strike command", "CM8:SK0:BZ8:TR4:TA6:EX1:NC0:RP0:DM200:PB3", 8, true},
        {"a swing command", "CM4:SK0:BZ8:TR4:TA6:EX1:NC0:ST2:RP0:AT10:DM200:PB3", 4, false},
    };
    constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t checks[2] = {};
        for (uint64_t &check : checks) {
            gktest::Tk2CommittedGame g;
            ASSERT_TRUE(g.ok);
            const int map = g.position.map;
            // Tick until an awake creature (one with a thinking slot) stands
            // next to the party.
            int facing = -1, creature = -1;
            for (int i = 0; i < 2000 && facing < 0; ++i) {
                tk2_v1_runtime_tick(nullptr);
                for (int f = 0; f < 4 && facing < 0; ++f) {
                    const int at = tk2_v1_get_creature_at(g.dungeon(), map, g.position.x + kDx[f],
                                                          g.position.y + kDy[f]);
                    const uint8_t *r = at >= 0 ? tk2_v1_record_pool_address(&g_tk2_runtime.pools, (uint16_t)at)
                                               : nullptr;
                    if (r && r[5] != 255) {
                        facing = f;
                        creature = at & 0xFFFF;
                    }
                }
            }
            ASSERT_GE(facing, 0) << "no creature came up to the party";
            g.position.facing = facing;
            g_tk2_runtime.facing = facing;
            g_tk2_runtime.party.facing = (uint16_t)facing;
            const uint16_t sword = arm_with_sword(g, c.command, "");
            ASSERT_NE(sword, 0xFFFF);
            ASSERT_GE(tk2_v1_creature_load_ai_table_from_gdat(&g.hall.p.owner->loader), 0);
            Tk2PartyState &party = g_tk2_runtime.party;
            party.acting_ordinal = 1;
            party.acting_hand = 0;
            Tk2Champion &leader = party.champions[0];
            leader.items[0] = sword;
            leader.health = leader.max_health = 200;
            leader.stamina = leader.max_stamina = 200;
            // Strong, deft, new to fighting (party power 1) but trained in
            // the sword's skill: the blow lands.
            leader.stats[TK2_STAT_STRENGTH][0] = leader.stats[TK2_STAT_STRENGTH][1] = 120;
            leader.stats[TK2_STAT_DEXTERITY][0] = leader.stats[TK2_STAT_DEXTERITY][1] = 200;
            for (int k = 0; k < 4; ++k) leader.skill_experience[k] = 0;
            leader.skill_experience[4] = 256;

            g_tk2_last_wield_attack = Tk2WieldAttackReceipt{};
            g_tk2_last_creature_damage = {};
            Tk2HandCommandResult q{};
            const int done = tk2_v1_runtime_proceed_hand_command(0, &q);
            const Tk2WieldAttackReceipt w = g_tk2_last_wield_attack;
            tk2_v1_creature_reset_ai_table();
            EXPECT_EQ(q.refused, 0);
            EXPECT_EQ(q.command, c.code);
            EXPECT_EQ(+leader.hand_command[0], 0);
            EXPECT_EQ(w.valid, 1);
            EXPECT_EQ(w.started, 1);
            EXPECT_EQ(w.creature_found, 1);
            EXPECT_EQ(w.item, sword);
            EXPECT_EQ(w.creature, creature);
            if (c.blow) {
                EXPECT_EQ(w.attack_factor, 200);
                EXPECT_EQ(w.strength, leader.stats[TK2_STAT_STRENGTH][0]);
                EXPECT_EQ(done, 1);
                EXPECT_EQ(q.engaged, 1);
                EXPECT_EQ(w.damage_dealt, 1);
                EXPECT_GT(w.combat[1], 0) << "the blow's damage";
                EXPECT_EQ(g_tk2_last_creature_damage.creature, creature);
                EXPECT_EQ(g_tk2_last_creature_damage.amount, w.combat[1]);
            } else {
                EXPECT_EQ(w.attack_factor, 0) << "no blow";
                EXPECT_EQ(w.damage_dealt, 0);
                EXPECT_EQ(done, 0);
                EXPECT_EQ(g_tk2_last_creature_damage.valid, 0);
            }
            for (int i = 0; i < 50; ++i) tk2_v1_runtime_tick(nullptr);
            check = gktest::tk2_runtime_world_check(g_tk2_runtime);
        }
        EXPECT_EQ(checks[0], checks[1]);
    }
}

}  // namespace

namespace {

// The hand command's wield callbacks over the creature south of the party:
// its square alone answers it, and a blow always goes with the strike
// flag, so a strike-only weapon lands one; the damage stays in the context.
TEST(Tk2WieldAttack, TheWieldCallbacksStrikeTheCreatureAhead) {
    Armed g(kStrikeOnly);
    ASSERT_TRUE(g.ok) << "sword " << g.sword << " creature " << g.creature;
    Tk2WieldContext w{};
    w.runtime = &g_tk2_runtime;
    w.dungeon = g.dungeon();
    w.map = 2;
    w.party_x = 5;
    w.party_y = 7;
    w.creature = g.creature;
    w.creature_x = 5;
    w.creature_y = 6;
    EXPECT_EQ(tk2_runtime_wield_get_creature(&w, 5, 6), g.creature);
    EXPECT_EQ(tk2_runtime_wield_get_creature(&w, 5, 5), -1);
    EXPECT_EQ(tk2_runtime_wield_get_creature(&w, 4, 6), -1);
    EXPECT_EQ(tk2_runtime_wield_get_creature(nullptr, 5, 6), -1);

    int landed = 0;
    for (int i = 0; i < 64 && !landed; ++i) landed = tk2_runtime_wield_calc_damage(&w);
    ASSERT_EQ(landed, 1) << "a strike-only weapon strikes through the callbacks";
    EXPECT_GT(w.damage, 0);
    EXPECT_EQ(w.damage, g_tk2_last_creature_damage.amount);
    EXPECT_EQ(g_tk2_last_creature_damage.creature, g.creature);
    const Tk2WieldContext kept = w;
    tk2_runtime_wield_set_pending(&w, 99);
    EXPECT_EQ(std::memcmp(&kept, &w, sizeof w), 0) << "the pending step changes nothing";

    // No creature record: no blow, no damage kept.
    w.creature = -1;
    EXPECT_EQ(tk2_runtime_wield_calc_damage(&w), 0);
    EXPECT_EQ(w.damage, 0);
    w.creature = g.creature;
    w.runtime = nullptr;
    EXPECT_EQ(tk2_runtime_wield_calc_damage(&w), 0);
}

}  // namespace
