// Title C's champion action commands: one command (1-54) of a hand item
// carried out for a champion — melee, spells and enchantments, light,
// explosions, minions, confusion and a few actions the host performs. The
// routine reports whether the action took place, its cooldown, stamina
// cost and experience; the caller applies them.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_light.h"
#include "tk2/runtime/party/tk2_v1_party.h"

// The melee operations of commands 4 and 8, with one context.
struct Tk2EngageMeleeOps {
    void *context;
    int (*creature_at)(void *context, int map_word, int x, int y);  // 0xFFFF none
    int (*creature_test)(void *context, int target);                // command 8 strikes on 0
    int (*attack)(void *context, Tk2Champion *champion, int target, int value, int zero);  // 0 missed
    void (*after_attack)(void *context, Tk2Champion *champion, int target);
};

// What the host carries out for the commands named; each may be absent.
struct Tk2EngageHostOps {
    void *context;
    int (*queue_timer)(void *context, int type, int power, int value, int map_word);  // 2
    int (*explosion)(void *context, int code, int strength, int x, int y, int map_word);  // 7
    int (*command10)(void *context, int x, int y, uint16_t word_a, uint16_t word_b);
    int (*command16)(void *context, Tk2Champion *champion, int power);
    int (*command17)(void *context, Tk2Champion *champion, int power);
    int (*command42)(void *context, int x, int y, int behind_or_right);
    int (*command44)(void *context, int value, int x, int y, int map_word);
    int (*minion_missile)(void *context, int index, uint16_t item, uint16_t minion_word, int x, int y, int facing);
    int (*create_minion)(void *context, int kind, int facing, int x, int y);
    int (*release_minion)(void *context, uint16_t minion_word, int index);
    int (*command54)(void *context, Tk2Champion *champion);
};

// Command 5. The creature's AI value gives its resistance in bits 4-7.
struct Tk2ConfuseOps {
    void *context;
    int (*creature_at)(void *context, int x, int y);  // 0xFFFF none
    int (*roll)(void *context, int power);
    int (*ai_value)(void *context, int creature);
    void (*strike)(void *context, int creature, int flags, int chance, int damage);
};

// Commands 3 and 32.
struct Tk2EngageMissile {
    int missile;
    int mana_cost;
    int champion_cell;
    int a, b, c;
    const Tk2LaunchOps *ops;
    void *user;
};

struct Tk2EngageInput {
    Tk2Champion *champion;
    int hit_points;
    int command;
    int cooldown;
    int power;
    int x, y, facing;
    int map_word;
    uint16_t target;        // 0xFFFF none
    uint16_t command_data;  // melee special when (data AND 0x1FE7) = 0x84
    int cost, experience;
    int no_reward;
    int edition_v4;  // commands 33-35 take the other enchantment routine
    int value;       // passed to the host's timer (2), attack (4, 8) and command 44
    int target_direction;  // command 42
    int maximum_value, resource_value;  // command 36
    int command2_first, command2_second;
    int command10_state, command10_sign;
    uint16_t command10_words[2];
    uint16_t minion_item, minion_word;
    const Tk2EngageMissile *missile;
    const Tk2LightSpellContext *light;
    void *light_caller;
    const Tk2ConfuseOps *confuse;
    Tk2EnchantmentHook enchantment;
    void *enchantment_user;
    const Tk2EngageMeleeOps *melee;
    const Tk2EngageHostOps *host;
};

// The command families, one bit each in the result.
enum : uint32_t {
    TK2_ENGAGE_TIMER = 1u << 0,
    TK2_ENGAGE_MISSILE_SPELL = 1u << 1,
    TK2_ENGAGE_MELEE = 1u << 2,
    TK2_ENGAGE_CONFUSE = 1u << 3,
    TK2_ENGAGE_LIGHT = 1u << 4,
    TK2_ENGAGE_EXPLOSION = 1u << 5,
    TK2_ENGAGE_POWER = 1u << 6,
    TK2_ENGAGE_HOST = 1u << 7,
    TK2_ENGAGE_ENCHANTMENT = 1u << 8,
    TK2_ENGAGE_SHOOT = 1u << 9,
    TK2_ENGAGE_RESOURCE = 1u << 10,
    TK2_ENGAGE_MINION = 1u << 11,
};

struct Tk2EngageResult {
    int32_t valid;
    int32_t refused;  // no champion, or one without hit points
    int32_t known;    // the command lies in 1-54
    int32_t index;    // command - 1
    int32_t success;
    uint32_t families;
    int32_t error;  // a callback the command needs is missing
    int32_t power_used;
    int32_t minion_answer;
    int32_t minion_kind;
    int32_t struck;
    int32_t special;
    int32_t command2_noted;
    uint16_t cooldown;
    uint16_t stamina_cost;
    uint16_t experience;
};

// 1 when the action took place; the result always says why not.
int tk2_v1_engage_command(const Tk2EngageInput *input, Tk2EngageResult *result);
// 1 when the creature at (x, y) was confused.
int tk2_v1_confuse_creature_simple(int power, int x, int y, int damage, const Tk2ConfuseOps *ops);

// By command: the minion kind (47-51) and enchantment kind (12-15); -1 for another.
int tk2_v1_engage_minion_kind(int command);
int tk2_v1_engage_enchantment_kind(int command);

const char *tk2_v1_engage_command_source_evidence(void);
