// Title C's blows between champions and creatures that need the creature
// slots: a champion's blow carried through to the struck creature, a
// creature's attack on the party and on one champion, and the two ways of
// spreading an attack over the party. The host supplies what lives in the
// champion records (values, luck, armour, wounds, poison).
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_combat.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"

struct Tk2ChampionBlowResult {
    Tk2ChampionMeleeResult melee;
    int32_t struck;
    Tk2AttackCreatureResult strike;
};
// The blow (hit test, damage); a hit with damage strikes the creature with
// attack flags 0x200D and the attack factor as the chance. The strike's
// answer, or whether the blow hit when nothing was struck.
int tk2_v1_combat_attack_creature_source(const Tk2ChampionMeleeInput *in, Tk2Dungeon *dungeon,
                                         Tk2CaiiSlots *slots, Tk2TimerQueue *timers, uint32_t *seed,
                                         int map, uint32_t tick, int creature_x, int creature_y,
                                         int attacker_x, int attacker_y,
                                         Tk2ChampionBlowResult *result,
                                         const Tk2AttackCreatureHost *host);

// What the host answers about one champion for a creature's blow.
struct Tk2CreatureStrikeHost {
    void *context;
    int (*champion_value)(void *context, int champion);          // the hit test's value
    int (*luck)(void *context, int champion, int chance);        // 1 when the test succeeds
    int (*armour)(void *context, int champion, int wound_type);  // L
    int (*wound)(void *context, int champion, int damage, int location_mask, int kind);  // dealt
    void (*hit_effect)(void *context, int champion);
    int (*poison_value)(void *context, int kind, int strength);
    void (*poison)(void *context, int champion, int value);
    void (*wake)(void *context);
};

struct Tk2CreatureStrikeInput {
    int32_t champion, champion_count;
    int32_t hit_points;          // must be non-zero
    const uint8_t *creature;     // the 16-byte creature record
    const Tk2AiDefinition *row;  // null: the type has none
    int32_t party_x, party_y;
    int32_t sleeping, watch_flag, watch_bonus;
};
struct Tk2CreatureStrikeResult {
    int32_t valid, refused, missed, hit, armour_stopped;
    int32_t location_mask, damage, dealt, poisoned;
};
// The damage dealt to the champion (0 for a miss or a refusal).
int tk2_v1_creature_attacks_player_receipt(const Tk2CreatureStrikeInput *in, uint32_t *seed,
                                           const Tk2CreatureStrikeHost *host,
                                           Tk2CreatureStrikeResult *result);

struct Tk2PartyAttackHost {
    void *context;
    // Optional: 1 when the party's square is out of reach for another reason.
    int (*square_out_of_reach)(void *context, int map, int x, int y);
    // Optional: the number of blows, from the one the creature would deal.
    int (*limit_blows)(void *context, int blows);
    // Strikes one champion; the damage.
    int (*strike)(void *context, int champion);
    // Command 38: the value of its parameter, and the effect on the party.
    int (*command_value)(void *context, int parameter);
    void (*effect)(void *context, int map, int x, int y, int direction, int code);
};

struct Tk2PartyAttackInput {
    uint16_t creature;  // link; bits 14-15 its cell
    int32_t facing, creature_x, creature_y;
    int32_t modifier;  // 6 reaches backwards
    int32_t command, cell_selector, parameter;
    const Tk2AiDefinition *row;
    int32_t party_x, party_y, creature_map, party_map;
    int32_t champion_count;
    uint8_t present[4];
    uint8_t cells[4];
    int32_t passthrough;
};
struct Tk2PartyAttackResult {
    int32_t valid, out_of_reach, attacked, blows, cell;
    int32_t damage[4];     // largest damage + 1 per champion, 0 untouched
    int32_t direction[4];  // where the blow came from
    int32_t effect;
    int32_t passthrough;
};
// 1 when evaluated (also when out of reach); 0 for missing inputs.
int tk2_v1_creature_attacks_party_full(const Tk2PartyAttackInput *in, uint32_t *seed,
                                       const Tk2PartyAttackHost *host,
                                       Tk2PartyAttackResult *result);

struct Tk2AttackPartyInput {
    int32_t count;  // 1-4
    int32_t attack;
    uint32_t random[4];
    uint8_t present[4];
    Tk2WoundInput wounds[4];  // damage is filled in from the attack
};
struct Tk2AttackPartyResult {
    int32_t values[4];
    Tk2WoundResult wounds[4];
};
// The mask of wounded champions; 0 for a count outside 1-4.
int tk2_v1_attack_party(const Tk2AttackPartyInput *in, Tk2AttackPartyResult *result);
// Each of `count` champions (1-4) gets random(2v + 2) + attack - v - 1 (at
// least 1) through `wound`, v being attack / 8; the mask of all of them.
int tk2_v1_creature_ops_attack_party(int32_t attack, int count, uint32_t *seed,
                                     void (*wound)(void *context, int champion, int value),
                                     void *context);
