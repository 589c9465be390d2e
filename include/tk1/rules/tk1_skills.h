// Title A's twenty skills (four base skills, the classes, and four hidden
// skills under each), skill levels with the bonuses of particular objects, the
// experience rule with its level-up gains, skill and level names, and the
// order in which a dead champion's inventory slots are dropped.
#pragma once
#include <cstdint>

struct Tk1Champion;
struct Tk1DungeonThings;

enum : int {
    TK1_SKILL_COUNT = 20,
    TK1_SKILL_BASE_COUNT = 4,
    TK1_SLOT_DROP_ORDER_SIZE = 30,
    TK1_SKILL_GAIN_COUNT = 9,
};

enum : int {
    TK1_SKILL_FIGHTER = 0,
    TK1_SKILL_NINJA = 1,
    TK1_SKILL_PRIEST = 2,
    TK1_SKILL_WIZARD = 3,
    TK1_SKILL_SWING = 4,
    TK1_SKILL_THRUST = 5,
    TK1_SKILL_CLUB = 6,
    TK1_SKILL_PARRY = 7,
    TK1_SKILL_STEAL = 8,
    TK1_SKILL_FIGHT = 9,
    TK1_SKILL_THROW = 10,
    TK1_SKILL_SHOOT = 11,
    TK1_SKILL_IDENTIFY = 12,
    TK1_SKILL_HEAL = 13,
    TK1_SKILL_INFLUENCE = 14,
    TK1_SKILL_DEFEND = 15,
    TK1_SKILL_FIRE = 16,
    TK1_SKILL_AIR = 17,
    TK1_SKILL_EARTH = 18,
    TK1_SKILL_WATER = 19,
};

// Level flags.
enum : int {
    TK1_SKILL_NO_TEMPORARY = 1,  // leave the temporary experience out
    TK1_SKILL_NO_BONUS = 2,      // no object bonuses
};

struct Tk1Skill {
    int16_t temporary_experience;
    int32_t experience;
};

struct Tk1SkillState {
    Tk1Skill skills[TK1_SKILL_COUNT];
};

// What the champion holds, for the object bonuses. Object codes are -1 for an
// empty hand or neck, or a thing that is neither weapon nor junk.
struct Tk1SkillQuery {
    int32_t resting;           // while the party rests every level reads 1
    int32_t action_hand_code;
    int32_t neck_code;
};

// The time of an experience award.
struct Tk1SkillTime {
    int32_t map_difficulty;        // taken as at least 1
    int64_t last_creature_attack;  // game time of the last creature attack
    int64_t game_time;
};

// Level-up gains of a base skill (all 0 when no level was gained): 0-2 the
// class gains, 3-4 the alternating-level gains, 5 magic, 6 health-type,
// 7 stamina-type, 8 mana-type. Which statistics receive them is the caller's
// choice.
struct Tk1SkillGains {
    int32_t gain[TK1_SKILL_GAIN_COUNT];
};

void tk1_skill_state_init(Tk1SkillState *skills);
int tk1_skill_get_base_index(int skill);

// The object code (third record byte) of a junk or weapon thing, else -1.
int tk1_skill_icon_index_for_thing(const Tk1DungeonThings *things, uint16_t thing);
// Fills the query from the champion's action hand and neck. 1 when the
// champion and the query are given.
int tk1_skill_build_query_from_champion_inventory(const Tk1Champion *champion,
                                                  const Tk1DungeonThings *things, int resting,
                                                  Tk1SkillQuery *query);

// Level with bonuses. Policy 0 reads the temporary experience signed and
// halves arithmetically; policy 1 reads it unsigned and halves unsigned.
int tk1_skill_get_level_policy(const Tk1SkillState *skills, int skill, int flags,
                               const Tk1SkillQuery *query, int policy);
int tk1_skill_get_level_ex(const Tk1SkillState *skills, int skill, int flags,
                           const Tk1SkillQuery *query);
// Level without bonuses; 1 for a missing record or a skill above 19.
int tk1_skill_get_level(const Tk1SkillState *skills, int skill, int flags);
// Experience, plus the temporary experience when asked; 0 out of range.
int64_t tk1_skill_get_experience(const Tk1SkillState *skills, int skill, int with_temporary);
// Adds experience (to the base skill too for a hidden skill) and returns the
// gains of a level-up of the base skill. `rng` is the caller's xorshift32
// state; without one every draw is 0.
Tk1SkillGains tk1_skill_add_experience(Tk1SkillState *skills, int skill, int32_t amount,
                                       const Tk1SkillTime *time, uint32_t *rng);

// First experience of a level: 500 x 2^(level - 2) from level 2; 0 below.
int64_t tk1_skill_level_threshold(int level);
const char *tk1_skill_level_name(int level);   // "NONE" at 0 or below
const char *tk1_skill_index_name(int skill);   // "UNKNOWN" out of range
const char *tk1_skill_base_name(int base);     // "UNKNOWN" out of range

// Slot numbers of the title's own order, in the order a dead champion drops them.
const int32_t *tk1_v1_slot_drop_order_table_pc34();
int32_t tk1_v1_slot_drop_order_size_pc34();
int32_t tk1_v1_slot_drop_order_get_pc34(int position);  // -1 at 30 and beyond
int32_t tk1_v1_slot_drop_order_first_pc34();
int32_t tk1_v1_slot_drop_order_last_pc34();

struct Tk1SlotDropOrderReceipt {
    int32_t ok;
    int32_t order[TK1_SLOT_DROP_ORDER_SIZE];
    int32_t size;
    int32_t no_repeats;            // no slot appears twice
    int32_t covers_13_to_29;       // every slot 13-29 appears
};
int tk1_v1_slot_drop_order_run_pc34(Tk1SlotDropOrderReceipt *receipt);

const char *tk1_skill_pass601_skill_source_evidence();
