// Title A's champion lifecycle: time acting on champions. Hunger and thirst
// against stamina, regeneration, the drift of statistics back toward their
// maxima, skill experience with levels and level-ups, poison and the expiry of
// shields, lights and other timed states, and the movement delay from load
// and wounds. The rules work on the lifecycle block that the world record
// keeps beside the party: one slot per party slot plus party-wide counters.
//
// Results follow the house rule: 1 done, 0 refused or nothing to do, unless
// an operation says otherwise. Draws come from the world's generator
// (tk1_random.h) in a fixed order, so a level-up is reproducible.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_timeline.h"

struct Tk1Champion;

enum : int {
    TK1_LIFECYCLE_SKILL_COUNT = 20,
    TK1_LIFECYCLE_STAT_COUNT = 7,
    TK1_LIFECYCLE_SLOT_COUNT = 4,
    TK1_LIFECYCLE_SERIALIZED_SIZE = 872,
    TK1_LIFECYCLE_SLOT_SERIALIZED_SIZE = 208,
    // The span the world record reserves for the block.
    TK1_LIFECYCLE_BLOCK_SIZE = 888,
    TK1_LIFECYCLE_MAX_HUNGER_ROUNDS = 65,
};

// Lifecycle statistics, in the order the slot stores them.
enum : int {
    TK1_LIFECYCLE_STAT_LUCK = 0,
    TK1_LIFECYCLE_STAT_STRENGTH = 1,
    TK1_LIFECYCLE_STAT_DEXTERITY = 2,
    TK1_LIFECYCLE_STAT_WISDOM = 3,
    TK1_LIFECYCLE_STAT_VITALITY = 4,
    TK1_LIFECYCLE_STAT_ANTIMAGIC = 5,
    TK1_LIFECYCLE_STAT_ANTIFIRE = 6,
};

// The classes a level-up knows (the base skill of the skill that rose).
enum : int {
    TK1_LIFECYCLE_CLASS_FIGHTER = 0,
    TK1_LIFECYCLE_CLASS_NINJA = 1,
    TK1_LIFECYCLE_CLASS_PRIEST = 2,
    TK1_LIFECYCLE_CLASS_WIZARD = 3,
};

// Status kinds of the status-timeout events this block answers.
enum : int {
    TK1_STATUS_LIGHT = 70,
    TK1_STATUS_COUNTER_71 = 71,
    TK1_STATUS_CHAMPION_SHIELD = 72,
    TK1_STATUS_THIEVES_EYE = 73,
    TK1_STATUS_PARTY_SHIELD = 74,
    TK1_STATUS_POISON = 75,
    TK1_STATUS_SPELL_SHIELD = 77,
    TK1_STATUS_FIRE_SHIELD = 78,
    TK1_STATUS_COUNTER_79 = 79,
    TK1_STATUS_CHAMPION_COUNTER_FIRST = 80,
    TK1_STATUS_CHAMPION_COUNTER_LAST = 83,
};

// Timeline kinds the lifecycle produces.
enum : int {
    TK1_LIFECYCLE_EVENT_HUNGER = 6,
    TK1_LIFECYCLE_EVENT_STATUS = 13,
    TK1_LIFECYCLE_POISON_INTERVAL = 36,
};

struct Tk1LifecycleSkill {
    int32_t experience;
    int16_t temporary_experience;
    uint8_t carried[2];  // kept through the saved form only
};

struct Tk1LifecycleStatistic {
    uint8_t maximum;
    uint8_t current;
    uint8_t third;  // kept through the saved form only
};

struct Tk1LifecycleSlot {
    Tk1LifecycleSkill skills[TK1_LIFECYCLE_SKILL_COUNT];  // 0-3 base, 4-19 hidden
    int32_t carried_words[2];
    int16_t carried_word;
    uint8_t carried_bytes[2];
    int16_t champion_shield;  // lowered when a kind-72 status expires
    uint8_t poison_count;     // poison events running for the champion
    uint8_t carried_byte;
    int16_t food;
    int16_t water;
    Tk1LifecycleStatistic statistics[TK1_LIFECYCLE_STAT_COUNT];
    uint8_t carried_stat_byte;
    uint16_t maximum_health;   // at most 999 after a level-up
    uint16_t maximum_stamina;  // at most 9999
    uint16_t maximum_mana;     // at most 900
    // Champion c uses byte c; lowered by kinds 80-83. Never saved.
    uint8_t champion_counters[4];
};

struct Tk1Lifecycle {
    Tk1LifecycleSlot slots[TK1_LIFECYCLE_SLOT_COUNT];
    int16_t party_shield;     // kind 74
    int16_t spell_shield;     // kind 77
    int16_t fire_shield;      // kind 78
    int16_t counter_71;
    int16_t thieves_eye;      // kind 73; the dungeon view consults it
    int16_t counter_79;
    int16_t light_counter;    // kind 70
    uint8_t carried_bytes_a[2];
    uint8_t resting;          // set while the party sleeps: no level-up applies
    uint8_t carried_bytes_b[3];
    uint32_t carried_words[2];
    int32_t last_creature_attack_tick;  // -200 after set-up
    uint32_t last_periodic_tick;
    uint8_t carried_tail[4];
};

static_assert(sizeof(Tk1LifecycleSkill) == 8);
static_assert(sizeof(Tk1LifecycleSlot) == 212);
static_assert(sizeof(Tk1Lifecycle) == TK1_LIFECYCLE_BLOCK_SIZE);

// The champion, class and levels of a level-up or of an award that gave none.
struct Tk1LifecycleLevelMarker {
    int32_t champion;  // -1 from a level-up applied on its own
    int32_t class_index;
    int32_t new_level;
    int32_t old_level;
};

struct Tk1LifecycleMoveTimer {
    uint32_t delay;
    uint32_t last_tick;
    uint32_t next_allowed_tick;
};

struct Tk1LifecycleHungerInput {
    int16_t stamina;
    int16_t maximum_stamina;
    uint32_t sleeping;
    uint32_t now;
    uint32_t last_move_tick;
};

struct Tk1LifecycleHungerOutput {
    int16_t food;
    int16_t water;
    int16_t stamina_decrease;  // old minus new
    int16_t damage;            // exhaustion
};

// Small rules.

// 64 x bit 6 + 32 x bit 7 + 16 x bit 8 of the tick (0-112).
int F0830_LIFECYCLE_ComputeTimeCriteria_Compat(uint32_t tick);
// The stamina amount of one hunger step.
int16_t F0831_LIFECYCLE_ComputeStaminaAmount_Compat(int32_t maximum_stamina, int sleeping,
                                                    uint32_t last_move_tick, uint32_t now);
int F0834_LIFECYCLE_ClampFoodWater_Compat(int16_t *food, int16_t *water);
// Ticks per step of a champion (0-65,535).
int32_t F0841_LIFECYCLE_ComputeMoveTicks_Compat(int32_t load, int32_t maximum_load, int32_t wounds,
                                                int32_t icon);
int F0842_LIFECYCLE_UpdateMoveTimer_Compat(Tk1LifecycleMoveTimer *timer, uint32_t now,
                                           uint32_t ticks);
int F0843_LIFECYCLE_CanChampionMove_Compat(const Tk1LifecycleMoveTimer *timer, uint32_t now);

// One hunger and thirst round, the part the world's and the host's hunger
// steps share: food and water fall, the loss (negative for a stamina gain)
// moves by the amount. Returns 1 when the rounds must end here because the
// cycle count has run down (a small cycle count below 2).
int tk1_lifecycle_hunger_round(int16_t *food, int16_t *water, int cycle_count, int amount,
                               int64_t *loss);

// Hunger and thirst: the stamina loss of one step (negative for a gain), at
// most 65 rounds; food and water are updated in the slot.
int32_t F0832_LIFECYCLE_TickHungerThirst_Compat(Tk1LifecycleSlot *slot, int amount, int32_t stamina);
int F0833_LIFECYCLE_ApplyHungerThirstFull_Compat(Tk1LifecycleSlot *slot,
                                                 const Tk1LifecycleHungerInput *input,
                                                 Tk1LifecycleHungerOutput *out);

// Regeneration and drift. The mana rule returns 2 when it lowered mana above
// its maximum.
int F0844_LIFECYCLE_ApplyHealthRegen_Compat(const Tk1LifecycleSlot *slot, int32_t *health,
                                            int32_t stamina, uint32_t tick, int sleeping,
                                            int32_t item_code);
int F0845_LIFECYCLE_ApplyManaRegen_Compat(const Tk1LifecycleSlot *slot, int32_t *mana,
                                          int32_t *stamina, int32_t priest_level,
                                          int32_t wizard_level, uint32_t tick, int sleeping);
int F0846_LIFECYCLE_ApplyStatDrift_Compat(Tk1LifecycleSlot *slot, uint32_t tick, int sleeping);
int F0847_LIFECYCLE_ApplyTemporaryXPDecay_Compat(Tk1LifecycleSlot *slot);

// Skills. `skills` is a slot's array of twenty.
int F0848_LIFECYCLE_ComputeSkillLevel_Compat(const Tk1LifecycleSkill *skills, int skill,
                                             int ignore_temporary);
int F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(const Tk1LifecycleSkill *skills, int skill,
                                                       int ignore_temporary, int policy);
// 1 when the base skill's level rose. The levels are written to the outputs
// that are given.
int F0849_LIFECYCLE_AddSkillExperienceWithPolicy_Compat(Tk1LifecycleSkill *skills, int skill,
                                                        int32_t experience, int32_t multiplier,
                                                        uint32_t now, uint32_t last_creature_attack,
                                                        int32_t *old_level, int32_t *new_level,
                                                        int policy);
int F0849_LIFECYCLE_AddSkillExperience_Compat(Tk1LifecycleSkill *skills, int skill,
                                              int32_t experience, int32_t multiplier, uint32_t now,
                                              uint32_t last_creature_attack, int32_t *old_level,
                                              int32_t *new_level);
// Raises the slot's statistic maxima and its maximum health, stamina and mana
// for reaching `level` (2-32767) in class 0-3. `generator` is the world's random state;
// without one no draw is made.
int F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(Tk1LifecycleSlot *slot, int class_index,
                                                     int level, int antimagic_range,
                                                     uint32_t *generator,
                                                     Tk1LifecycleLevelMarker *marker);
int F0850_LIFECYCLE_ApplyLevelUp_Compat(Tk1LifecycleSlot *slot, int class_index, int level,
                                        uint32_t *generator, Tk1LifecycleLevelMarker *marker);
// Award experience to a combat skill (4-11) or a magic skill (12-19) and
// apply the level-up it earns. 1 when a level-up was applied.
int F0851_LIFECYCLE_AwardCombatXP_Compat(Tk1LifecycleSlot *slot, int champion, int skill,
                                         int32_t experience, int32_t multiplier, uint32_t now,
                                         uint32_t last_creature_attack, uint32_t *generator,
                                         Tk1LifecycleLevelMarker *marker);
int F0852_LIFECYCLE_AwardMagicXP_Compat(Tk1LifecycleSlot *slot, int champion, int skill,
                                        int32_t experience, int32_t multiplier, uint32_t now,
                                        uint32_t last_creature_attack, uint32_t *generator,
                                        Tk1LifecycleLevelMarker *marker);
// Killing a creature earns nothing in this title: writes 0, returns 0.
int F0853_LIFECYCLE_AwardKillXP_Compat(Tk1LifecycleSlot *slot, int champion, int creature_type,
                                       int32_t *experience_out);
int F0856_LIFECYCLE_BuildLevelUpMarker_Compat(int champion, int class_index, int old_level,
                                              int new_level, Tk1LifecycleLevelMarker *out);

// Timed states. The status event's w6 is the kind, w7 the amount.
int F0835_LIFECYCLE_HandleStatusExpiry_Compat(Tk1Lifecycle *lifecycle,
                                              const Tk1TimelineEvent *event, int champion,
                                              Tk1TimelineEvent *out_event);
// 1 with a follow-up event, 2 when the poison ended.
int F0836_LIFECYCLE_HandlePoisonTick_Compat(Tk1LifecycleSlot *slot, int32_t amount, uint32_t tick,
                                            int32_t *damage, int32_t *remaining,
                                            Tk1TimelineEvent *event);
int F0837_LIFECYCLE_HandleShieldExpiry_Compat(Tk1Lifecycle *lifecycle, int champion,
                                              int per_champion, int32_t amount);
int F0838_LIFECYCLE_HandleMagicExpiry_Compat(Tk1Lifecycle *lifecycle, int fire, int32_t amount);
int F0839_LIFECYCLE_HandleCounterExpiry_Compat(Tk1Lifecycle *lifecycle, int kind);
int F0840_LIFECYCLE_HandleLightExpiry_Compat(Tk1Lifecycle *lifecycle);

// Events.
int F0854_LIFECYCLE_EmitTimelineEvent_Compat(int32_t kind, uint32_t tick, int32_t a, int32_t b,
                                             int32_t c, Tk1TimelineEvent *out);
int F0855_LIFECYCLE_ScheduleNextHungerThirst_Compat(uint32_t tick, int32_t champion,
                                                    Tk1TimelineEvent *out);

// The block. `champions` is the party's four records, or none.
int F0859_LIFECYCLE_Init_Compat(Tk1Lifecycle *lifecycle, const Tk1Champion *champions);
// The 872-byte little-endian form; 0 for a missing argument or a small buffer.
int F0857_LIFECYCLE_Serialize_Compat(const Tk1Lifecycle *lifecycle, uint8_t *out, size_t size);
// Clears the block first, so the per-champion counters restart at 0.
int F0858_LIFECYCLE_Deserialize_Compat(Tk1Lifecycle *lifecycle, const uint8_t *in, size_t size);
