/*
 * Works out the damage of flying objects and clouds, and carries out a champion's blow against a
 * creature. The impact rule is self-contained and reaches item data and random numbers through
 * callbacks in its input. The blow gathers champion, item and creature values, passes them to the
 * combat routine and leaves its traces in two globals, one for the attempt and one for the last
 * damage dealt. The wield functions at the end wrap that blow for a context holding a single
 * creature, and read the damage back from the second global.
 */
#include "tk2/runtime/tk2_v1_wield_attack.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "tk2/rules/tk2_v1_combat.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_attack.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/runtime/party/tk2_v1_formation.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

int tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(const Tk2ProjectileImpactInput *p,
                                                          Tk2ProjectileImpact *r) {
    if (!r) return 0;
    *r = Tk2ProjectileImpact{};
    if (!p) return 0;
    // The answer is masked again here, so a callback may return more bits than asked for. Without
    // a callback each roll is 0, which makes the result fixed.
    auto rand = [&](int32_t mask) { return p->random ? p->random(mask, p->context) & mask : 0; };
    const int32_t link = p->link & 0xFFFF;
    // A negative database means that it should be taken from bits 10 to 13 of the link.
    const int32_t db = p->database < 0 ? (link >> 10) & 15 : p->database;
    const int32_t e = std::max(p->energy, 0);
    r->valid = 1;
    r->kind = 3;
    r->energy = e;
    r->second_energy = std::max(p->second_energy, 0);
    int32_t base = 0;
    if (db == 15) {
        if (link == 0xFF81) {
            r->sub_kind = 1;
            r->random_used = 1;
            const int32_t a = rand(15);
            // The same roll feeds both values: secondary is 10 to 25, and base adds a second roll
            // of 0 to 31.
            r->secondary = a + 10;
            base = rand(31) + a;
        } else if (link > 0xFF82) {
            r->kind = 5;
            r->sub_kind = link == 0xFF86 ? 3 : 4;
            // These clouds return before the common roll and cap. For 0xFF86 an energy of 64 gives
            // secondary 32 and attack 5; the others keep an attack of 0.
            if (link == 0xFF86) {
                r->secondary = e / 2;
                r->attack = e / 16 + 1;
            }
            return 1;
        } else {
            base = rand(15) + rand(15) + 10;
            r->kind = 1;
            r->sub_kind = 2;
            r->random_used = 1;
            if (link == 0xFF82) {
                r->kind = 7;
                base = e + 16 * base;
            }
        }
    } else {
        if (p->word) {
            r->word9 = p->word(link, 9, p->context);
            r->word9_queried = 1;
        }
        if (r->word9 != 0) {
            r->kind = 4;
            const int32_t s = (p->strength_word & 15) + 3;
            // The low four strength bits plus 3 give a factor of 3 to 18, which is squared. With
            // strength 7, word 9 at 20 and energy 24, this is 100 * 32 / 128 = 25.
            base = (s * s * (r->word9 + e / 2)) >> 7;
            r->word13 = p->word ? p->word(link, 13, p->context) : 0;
            r->word13_queried = 1;
            r->secondary = r->word13;
            // A roll above the energy weakens the secondary value by at most half. At energy 127
            // or more the roll can never exceed it, so the full value stays.
            if (r->word13 != 0 && rand(127) > e)
                r->secondary = std::max(r->secondary - (rand(r->word13 / 2) & (r->word13 / 2)), 0);
        }
        r->random_used = 1;
        const int32_t b = rand(1);
        if (p->weight) {
            r->weight = p->weight(link, p->context);
            r->weight_queried = 1;
        }
        base = b + base + r->weight;
        // The chance to double grows with the second energy: never at 0, and certain from 512
        // upwards.
        if (rand(511) < r->second_energy) base *= 2;
    }
    // With base 40 and energy 24, h is 5, the masked roll adds 0 or 2 and the last one 0 or 1, so
    // the attack lies between 5 and 8. The cap of twice the energy forces it to 0 when no energy
    // is left.
    const int32_t h = ((base + e) >> 4) + 1;
    const int32_t m = h + (rand(h / 2) & (h / 2)) + rand(1);
    r->attack = std::max(std::min(m, 2 * e), 0);
    return 1;
}

const char *tk2_v1_TK2_move_075f_06bd_source_evidence(void) {
    return "The impact attack of a flying object or a cloud: clouds by their kind (the\n"
           "poison cloud from half its energy, the others from rolls), objects from their\n"
           "damage and poison words, the thrower's strength and their weight; capped at\n"
           "twice the energy.\n";
}

int tk2_runtime_wield_skill_level(const Tk2Champion *c, int index) {
    if (!c || index < 0 || index >= 20) return -1;
    uint32_t experience = 0;
    std::memcpy(&experience, reinterpret_cast<const uint8_t *>(c) + offsetof(Tk2Champion, skill_experience) +
                                 4 * (size_t)(index < 16 ? index + 4 : index),
                sizeof experience);
    // Below 64 the level is 0, from 64 to 127 it is 1, and every further doubling adds one.
    // Experience 500 is halved to 250 and then 125, giving level 3.
    if (experience < 64) return 0;
    int level = 1;
    while (experience >= 128 && level < 31) {
        experience >>= 1;
        ++level;
    }
    return level;
}

Tk2WieldAttackReceipt g_tk2_last_wield_attack;

// Takes an untyped runtime because it is also handed over as a callback. 255 stands for no class,
// and tk2_runtime_attack_dbspec_index tests for that value before using it.
int tk2_runtime_attack_cls1(void *runtime, uint16_t link) {
    const auto *r = static_cast<const Tk2Runtime *>(runtime);
    uint8_t c = 255;
    if (!r || !r->profile || !tk2_v1_wmproject_query_cls1_from_record_ex(link, r->profile->dungeon, &c)) return 255;
    return c;
}

int tk2_runtime_attack_cls2(void *runtime, uint16_t link) {
    const auto *r = static_cast<const Tk2Runtime *>(runtime);
    uint8_t c = 255;
    Tk2ItemClassResult result{};
    if (!r || !r->profile || !tk2_v1_wmproject_query_cls2_from_record(link, r->profile->dungeon, &c, &result))
        return 255;
    return c;
}

int tk2_runtime_attack_dbspec_index(void *runtime, int cls1, int cls2, int type, int entry) {
    const auto *r = static_cast<const Tk2Runtime *>(runtime);
    uint16_t w = 0;
    if (!r || !r->profile || !r->profile->graphics || cls1 == 255 || cls2 == 255 ||
        !tk2_v1_query_gdat_entry_data_index(r->profile->graphics, cls1, cls2, type, entry, &w))
        return -1;
    // The stored word is read as signed, so values from 0x8000 up come back negative. A stored
    // 0xFFFF cannot be told from a failed query.
    return (int16_t)w;
}

namespace {

// Limits instead of truncating: cut to 16 bits, an experience of 70000 would drop to 4464.
int clamp16u(uint32_t v) { return (int)std::min<uint32_t>(v, 65535u); }

}  // namespace

// Carries out one blow by the acting champion and returns 1 only when damage was accepted. Strike
// loosens the rules for the item's command. The many early returns differ in how far the receipt
// has been filled.
int tk2_runtime_attack_creature_at(Tk2Runtime *rt, Tk2Dungeon *dungeon, int map, int px, int py, int tx, int ty,
                                   int creature, int strike) {
    Tk2WieldAttackReceipt &w = g_tk2_last_wield_attack;
    // Reset and counted before any test, so a refused attempt also wipes the previous receipt and
    // advances the sequence.
    w = Tk2WieldAttackReceipt{};
    ++g_tk2_wield_attack_sequence;
    if (!rt || !dungeon || !rt->control.party_ready || !rt->pools.valid || !rt->caii.valid || !rt->caii.slots ||
        !rt->profile || !rt->profile->position || map != rt->current_map || map != rt->profile->position->map)
        return 0;
    Tk2PartyState &party = rt->party;
    const int ordinal = party.acting_ordinal, hand = party.acting_hand;
    // The ordinal counts from 1, so 0 means that nobody is acting.
    if (ordinal < 1 || ordinal > party.champion_count || ordinal > 4 || hand > 1) return 0;
    Tk2Champion &c = party.champions[ordinal - 1];
    const uint16_t item = c.items[hand];
    // Item 0xFFFE is refused here, while 0xFFFF passes and is treated as an empty hand further
    // down.
    if (c.health == 0 || item == 0xFFFE) return 0;
    // Valid only says that a living champion with a usable hand was found. Later tests can still
    // refuse the blow, so damage_dealt is the field that tells whether it landed.
    w.valid = 1;
    w.started = 1;
    w.item = item;
    w.creature = (uint16_t)creature;
    // The creature: a record of database 4 whose type has an AI row.
    const uint8_t *record =
        creature >= 0 && ((creature >> 10) & 15) == 4 ? tk2_v1_record_pool_address_mut(&rt->pools, creature) : nullptr;
    if (!record) return 0;
    w.creature_found = 1;
    const Tk2AiDefinition *row = nullptr;
    const uint8_t mode = c.hand_command[hand];
    const Tk2GdatLoader *loader = rt->profile->graphics;
    if (!tk2_v1_creature_ai_spec_def(record[4], &row) || !row || !loader || mode > 2) return 0;

    // The champion.
    const int index = ordinal - 1;
    const int load = (int16_t)c.load;
    const int max_load = tk2_v1_hero_get_max_load_raw(&c, 0);
    // These rolls advance the shared drop seed even if the command lookup below refuses the blow.
    // Moving them after those tests would change every later roll from that seed.
    const int r1 = tk2_v1_drops_rand16(&rt->drop_seed, 8), r2 = tk2_v1_drops_rand16(&rt->drop_seed, 8),
              r3 = tk2_v1_drops_rand16(&rt->drop_seed, 8);
    const int accuracy =
        tk2_v1_hero_use_dexterity_attribute_raw(&c, load, max_load, rt->control.sleeping, r1, r2, r3);
    const int strength = c.stats[TK2_STAT_STRENGTH][0];

    // The item's command string for its attack mode; an empty hand's is the
    // champion's own (category 22 by its type), and with no item to weigh
    // its graphics-data words count 0.
    const bool empty = item == 0xFFFF;
    const int cls1 = empty ? 22 : tk2_runtime_attack_cls1(rt, item);
    const int cls2 = empty ? c.hero_type : tk2_runtime_attack_cls2(rt, item);
    const int entry = 8 + mode;
    auto field = [&](int key, int16_t *out) {
        return cls1 != 255 && cls2 != 255 && tk2_runtime_query_cmd_field(loader, cls1, cls2, entry, key, out) == 1;
    };
    int16_t command = 0, skill = 0, bz = 0, tr = 0, at = 0, factor = 0, pb = 0, hn = 0;
    // Command 1 is accepted for any caller, command 8 only for a strike.
    if (!field(2, &command) || !(command == 1 || (strike && command == 8))) return 0;
    // The fields 3 and 4 must be present, but their values do not enter the calculation.
    if (!field(0, &skill) || !field(3, &bz) || !field(4, &tr)) return 0;
    // Field 16 is mandatory only when this is not a strike; field 15 below is always optional.
    if (!field(16, &at) && !strike) return 0;
    if (!field(11, &factor) || !field(10, &pb)) return 0;
    if (!field(15, &hn)) hn = 0;
    (void)bz;
    (void)tr;
    (void)hn;
    if (skill < 0 || skill >= 20) return 0;
    const Tk2DbspecCallbacks words{tk2_runtime_attack_cls1, tk2_runtime_attack_cls2, tk2_runtime_attack_dbspec_index};
    const int w1 = tk2_v1_query_gdat_dbspec_word_value(item, 1, &words, rt);
    if (w1 < 0) return 0;
    // The raw value is kept beside the clamped one because its sign, lost by the clamp, later
    // decides whether word 9 counts.
    const int w5raw = tk2_v1_query_gdat_dbspec_word_value(item, 5, &words, rt);
    const int w5 = std::max(w5raw, 0);
    const int w8 = std::max(tk2_v1_query_gdat_dbspec_word_value(item, 8, &words, rt), 0);
    int w9 = std::max(tk2_v1_query_gdat_dbspec_word_value(item, 9, &words, rt), 0);
    const int level = tk2_runtime_wield_skill_level(&c, skill);

    // The attack value.
    const int ax = (max_load >> 4) & 0xFFF;
    const int ay = (uint16_t)(ax + (ax - 12) / 2);
    int v = strength + w1 - 12;
    // Weight adds to the value until it passes ax, then works against it. With strength 50 and
    // limits 30 and 39, w1 20 gives 58. For w1 41 the start is 79, less 5 for passing ax and 4 for
    // passing ay, which leaves 70.
    if (w1 > ax) {
        v -= (w1 - ax) / 2;
        if (w1 > ay) v += 2 * (ay - w1);
    }
    v += 2 * level;
    if (skill == 0 || (skill >= 4 && skill <= 7) || skill == 9) v += w8;
    if (skill == 1 || skill == 10 || skill == 11) {
        // Word 5 chooses which skills profit from word 9: skill 11 only when word 5 is negative,
        // skills 1 and 10 only when it is not.
        if ((skill == 11 && w5raw >= 0) || ((skill == 1 || skill == 10) && w5raw < 0)) w9 = 0;
        v += w9;
    }
    // Must hold before the value is packed, since only 16 bits of it are kept there.
    v = std::clamp(v, -32768, 32767);
    v = tk2_v1_hero_get_stamina_adj_raw(&c, v);

    // The party's power and the map's level.
    Tk2PartyPowerInput power{};
    power.champion_count = party.champion_count;
    for (int i = 0; i < party.champion_count && i < 4; ++i) {
        power.present[i] = 1;
        for (int k = 0; k < 4; ++k) power.values[i][k] = (uint16_t)clamp16u(party.champions[i].skill_experience[k]);
    }
    const int map_level = rt->light_descriptor.ok ? rt->light_descriptor.light_term : 0;
    const int party_power = tk2_v1_compute_party_power_level(&power);
    // A braced list is evaluated from left to right, so the order of the rolls is fixed. The
    // second one is not read below, but dropping it would shift the ones after it.
    const int draws[4] = {tk2_v1_drops_rand16(&rt->drop_seed, 256), tk2_v1_drops_rand16(&rt->drop_seed, 256),
                          tk2_v1_drops_rand16(&rt->drop_seed, 256), tk2_v1_drops_rand16(&rt->drop_seed, 256)};

    Tk2ChampionMeleeInput in{};
    in.champion = index;
    in.hit_points = (int16_t)c.health;
    in.dexterity_roll = (int16_t)accuracy;
    in.skill_level = (int16_t)level;
    in.creature = creature;
    in.creature_defence = row->bytes[8];
    in.creature_armour = row->bytes[2];
    in.creature_resistance = row->bytes[24];
    in.attack_factor = factor;
    in.defence_bonus = (int16_t)draws[0];
    in.armour_bonus = (int16_t)draws[2];
    in.special_threshold = (int16_t)draws[3];
    in.statistic = strength;
    in.max_load = max_load;
    in.weight = w1;
    in.bonus = w5;
    in.action_type = skill;  // the rest of the strength inputs are echoed back only
    in.strength_values[0] = w8;
    in.strength_values[1] = w9;
    in.strength_values[2] = skill;
    in.strength_values[3] = hand;
    // Byte 0 holds the wounds, byte 1 the hand and the upper half the attack value. Wounds 2, hand
    // 1 and value 70 give 0x00460102.
    in.packed_strength = (uint32_t)(c.wounds & 0xFF) | (uint32_t)hand << 8 | (uint32_t)(uint16_t)v << 16;
    in.wound_factor = (int16_t)(row->bytes[23] & 15);
    in.party_level_bonus = (int16_t)map_level;
    in.party_power = (int16_t)party_power;

    w.attack_factor = (uint16_t)factor;
    w.accuracy = (uint16_t)accuracy;
    w.strength = (uint16_t)strength;
    w.skill_level = (uint16_t)level;
    w.defence = row->bytes[8];
    w.armour = row->bytes[2];
    w.map_level = (uint16_t)map_level;
    w.party_power = (uint16_t)party_power;

    // The struck creature's flags, hit points and class come from the
    // creature table the launch loaded.
    Tk2AttackCreatureHost host{};
    host.flags = tk2_v1_creature_ai_spec_flags;
    host.base_hp = tk2_v1_creature_ai_base_hp;
    host.creature_class = tk2_v1_creature_gdat_word1;
    Tk2ChampionBlowResult blow{};
    // The target square comes before the party's square here, the reverse of this function's own
    // parameters. The drop seed is passed by address so that the blow continues the same roll
    // sequence.
    const int answer = tk2_v1_combat_attack_creature_source(&in, dungeon, &rt->caii, &rt->timers, &rt->drop_seed, map,
                                                            rt->tick_count, tx, ty, px, py, &blow, &host);
    // A blow can hit and still be refused by the strike. Only an accepted one is noted as a party
    // hit; anything else is noted as a miss with damage 0.
    const bool added = blow.struck && !blow.strike.refused;
    tk2_runtime_note_combat(rt, added ? TK2_COMBAT_PARTY_HIT : TK2_COMBAT_PARTY_MISS, index, record[4],
                            added ? blow.melee.damage : 0);
    if (answer || added) {
        w.combat[0] = (uint16_t)blow.melee.hit;
        w.combat[1] = blow.melee.damage;
        w.combat[2] = (uint16_t)blow.melee.special_blow;
        w.combat[3] = (uint16_t)blow.melee.wound;
        w.damage_total = blow.strike.damage_total;
        w.strike_refused = (uint16_t)blow.strike.refused;
    }
    if (!added) return 0;
    w.damage_dealt = 1;
    // Written only for an accepted blow. After a failed one this global still describes an earlier
    // hit, so read it only when the function returned 1.
    g_tk2_last_creature_damage = Tk2CreatureDamage{1, creature, map, tx, ty, blow.melee.damage, record[4], 0, 0, 0};
    return 1;
}

int32_t tk2_runtime_wield_get_creature(const Tk2WieldContext *c, int x, int y) {
    // The context knows one creature only, so any square but that creature's own answers -1.
    if (!c || c->creature < 0 || x != c->creature_x || y != c->creature_y) return -1;
    return c->creature;
}

// Performs the blow rather than just computing it: each call that gets through strikes the
// creature, and a second call strikes again. The context's damage is zeroed first, so a refused
// blow leaves 0 there.
int tk2_runtime_wield_calc_damage(Tk2WieldContext *c) {
    if (!c) return 0;
    c->damage = 0;
    if (!c->runtime || !c->dungeon || c->creature < 0 || ((c->creature >> 10) & 15) != 4 ||
        !tk2_v1_record_pool_address(&c->runtime->pools, (uint16_t)c->creature))
        return 0;
    if (tk2_runtime_attack_creature_at(c->runtime, c->dungeon, c->map, c->party_x, c->party_y, c->creature_x,
                                       c->creature_y, c->creature, 1) != 1)
        return 0;
    c->damage = g_tk2_last_creature_damage.amount;
    return 1;
}

void tk2_runtime_wield_set_pending(Tk2WieldContext *, int) {}
