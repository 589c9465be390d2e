// Spells as sequences of one to four runes (a power rune, then an element,
// a form and a class rune): encoding, the spell table, the mana price, the
// validation of a cast (mana, missing skill rolled against wisdom, the flask
// of a potion, the magic map of a map spell), the effect a spell produces
// (projectile, other, potion, magic map), its change to the party's magic
// state and its timeline event, and the adjustments of an attack on a
// champion for magical and psychic resistance.
//
// Runes are codes 96-119: power 96-101 (power = code - 95), element
// 102-107, form 108-113, class 114-119. An encoded sequence holds the first
// rune in its top byte and the fourth in its low byte, 0 for absent runes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_timeline.h"

enum : int {
    TK1_SPELL_TABLE_COUNT = 25,
    TK1_MAGIC_RUNE_SEQUENCE_SIZE = 20,
    TK1_MAGIC_CAST_REQUEST_SIZE = 64,
    TK1_MAGIC_SPELL_EFFECT_SIZE = 84,
    TK1_MAGIC_STATE_SIZE = 84,
    TK1_MAGIC_SPELL_DEFINITION_SIZE = 28,
};

// Spell kinds.
enum : int32_t {
    TK1_SPELL_KIND_POTION = 1,
    TK1_SPELL_KIND_PROJECTILE = 2,
    TK1_SPELL_KIND_OTHER = 3,
    TK1_SPELL_KIND_MAGIC_MAP = 4,
};

// Refusal reasons of a cast.
enum : int32_t {
    TK1_SPELL_REASON_MEANINGLESS = 1,
    TK1_SPELL_REASON_NEED_FLASK = 10,
    TK1_SPELL_REASON_NEED_MAGIC_MAP = 11,
    TK1_SPELL_REASON_NOT_ENOUGH_MANA = 12,
};

struct Tk1RuneSequence {
    int32_t count;  // 1-4
    int32_t runes[4];
};

struct Tk1SpellDefinition {
    int32_t sequence;    // element, form and class runes (no power rune)
    int32_t difficulty;
    int32_t skill;
    int32_t attributes;  // bits 0-3 kind, 4-9 effect, 10-15 duration value
    int32_t kind;
    int32_t effect;
    int32_t duration;
};

struct Tk1SpellCastRequest {
    int32_t caster;  // slot 0-3
    int32_t mana;
    int32_t word2;
    int32_t level;   // the caster's level in the spell's skill
    int32_t wisdom;
    int32_t word5;
    int32_t party[4];
    int32_t has_empty_flask;
    int32_t has_magic_map;  // the magic map in the action hand
    int32_t tick;
    int32_t spell_index;
    int32_t sequence;
    int32_t word15;
};

struct Tk1SpellEffect {
    int32_t status;  // w0: 1 produced, 3 refused
    int32_t reason;  // w1
    int32_t kind;    // w2
    int32_t effect;  // w3
    int32_t power;   // w4
    int32_t word5;
    int32_t strength;        // w6
    int32_t attack;          // w7
    int32_t duration;        // w8
    int32_t eighth;          // w9: spell shield change
    int32_t ninth;           // w10: fire shield change
    int32_t tenth;           // w11: party shield change
    int32_t light;           // w12
    int32_t freeze_ticks;    // w13: freeze-life ticks added
    int32_t event_flag;      // w14
    int32_t event_kind;      // w15, -1 none
    int32_t event_w6;        // w16
    int32_t payload;         // w17
    int32_t poison;          // w18: passed on by the impact on a champion
    int32_t word19;
    int32_t draw_taken;      // w20
};

struct Tk1MagicState {
    int32_t spell_shield;
    int32_t fire_shield;
    int32_t party_shield;
    int32_t light;
    int32_t word4;
    int32_t word5;
    int32_t status71_count;
    int32_t thieves_eye_count;  // status kind 73
    int32_t effect4_count;
    int32_t word9;
    int32_t effect8_count;
    int32_t effect6_count;
    int32_t freeze_life_ticks;
    int32_t effect6_flag;
    int32_t word14[4];
    int32_t trailing[3];  // effect 6 copies the first into the others
};

static_assert(sizeof(Tk1RuneSequence) == TK1_MAGIC_RUNE_SEQUENCE_SIZE);
static_assert(sizeof(Tk1SpellCastRequest) == TK1_MAGIC_CAST_REQUEST_SIZE);
static_assert(sizeof(Tk1SpellEffect) == TK1_MAGIC_SPELL_EFFECT_SIZE);
static_assert(sizeof(Tk1MagicState) == TK1_MAGIC_STATE_SIZE);
static_assert(sizeof(Tk1SpellDefinition) == TK1_MAGIC_SPELL_DEFINITION_SIZE);

// 1 with the encoded sequence; 0 for a count outside 1-4 or a rune outside
// 0-119.
int F0750_MAGIC_EncodeRuneSequence_Compat(const Tk1RuneSequence *runes, uint32_t *sequence);
int F0751_MAGIC_DecodeRuneSequence_Compat(uint32_t sequence, Tk1RuneSequence *runes);
// The first table entry the sequence names, without its power rune.
int F0752_MAGIC_LookupSpellInTable_Compat(uint32_t sequence, int32_t *index,
                                          Tk1SpellDefinition *definition);
int F0752b_MAGIC_LookupSpellByTableIndex_Compat(int index, Tk1SpellDefinition *definition);
// 1 with the mana price; 0 (price 0) for a sequence of the wrong runes.
int F0753_MAGIC_ComputeManaCost_Compat(const Tk1RuneSequence *runes, int32_t *cost);
// 1 when the level reaches difficulty + power, else 0 with the missing
// levels.
int F0755_MAGIC_CheckSkillRequired_Compat(int32_t difficulty, int32_t power, int32_t level,
                                          int32_t *missing);
// 1 castable; 3 refused for a missing flask (10) or magic map (11); 0 for a
// meaningless request (1), too little mana (12, the unpaid form only) or a
// failed skill roll (0).
int F0754_MAGIC_ValidateCastRequest_Compat(const Tk1SpellCastRequest *request,
                                           const Tk1SpellDefinition *definition, int32_t power,
                                           uint32_t *rng, int32_t *reason);
int F0754_MAGIC_ValidatePaidCastRequest_Compat(const Tk1SpellCastRequest *request,
                                               const Tk1SpellDefinition *definition, int32_t power,
                                               uint32_t *rng, int32_t *reason);

// The effect producers take a power of 1-6 and return 0 outside it.
int F0756_MAGIC_ProduceProjectileEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                               int32_t level, int32_t ignored,
                                               Tk1SpellEffect *effect);
int F0757_MAGIC_ProduceOtherEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                          const Tk1MagicState *state, Tk1SpellEffect *effect);
int F0758_MAGIC_ProducePotionEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                           int has_flask, uint32_t *rng, Tk1SpellEffect *effect);
int F0759_MAGIC_ProduceMagicMapEffect_Compat(const Tk1SpellDefinition *definition, int32_t power,
                                             int has_map, int32_t payload, int32_t eighth,
                                             Tk1SpellEffect *effect);
int F0760_MAGIC_ApplyStateDelta_Compat(const Tk1SpellEffect *effect, Tk1MagicState *state);
int F0763_MAGIC_BuildTimelineEvent_Compat(const Tk1SpellEffect *effect, int32_t map, int32_t x,
                                          int32_t y, int32_t fifth, uint32_t tick,
                                          Tk1TimelineEvent *event);

// Shields: [0] the spell shield, [1] the fire shield.
int F0759_MAGIC_ApplySpellImpactToChampion_Compat(const Tk1SpellEffect *effect,
                                                  const Tk1DefenderSnapshot *champion,
                                                  const int32_t shields[2], int32_t ignored,
                                                  Tk1CombatResult *result);
int F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(int attack_type,
                                                        const Tk1DefenderSnapshot *champion,
                                                        const int32_t shields[2], int32_t attack,
                                                        int32_t *out);
int F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(int32_t ignored, int32_t wisdom,
                                                        int32_t attack, int32_t *out);

// Saved forms: the words as they stand, little-endian. 1, or 0 for a
// missing argument or a short buffer.
int F0764_MAGIC_RuneSequenceSerialize_Compat(const Tk1RuneSequence *runes, uint8_t *buffer,
                                             size_t size);
int F0765_MAGIC_RuneSequenceDeserialize_Compat(Tk1RuneSequence *runes, const uint8_t *buffer,
                                               size_t size);
int F0766a_MAGIC_SpellCastRequestSerialize_Compat(const Tk1SpellCastRequest *request,
                                                  uint8_t *buffer, size_t size);
int F0766b_MAGIC_SpellCastRequestDeserialize_Compat(Tk1SpellCastRequest *request,
                                                    const uint8_t *buffer, size_t size);
int F0767a_MAGIC_SpellEffectSerialize_Compat(const Tk1SpellEffect *effect, uint8_t *buffer,
                                             size_t size);
int F0767b_MAGIC_SpellEffectDeserialize_Compat(Tk1SpellEffect *effect, const uint8_t *buffer,
                                               size_t size);
int F0768a_MAGIC_MagicStateSerialize_Compat(const Tk1MagicState *state, uint8_t *buffer, size_t size);
int F0768b_MAGIC_MagicStateDeserialize_Compat(Tk1MagicState *state, const uint8_t *buffer,
                                              size_t size);
int F0769a_MAGIC_SpellDefinitionSerialize_Compat(const Tk1SpellDefinition *definition,
                                                 uint8_t *buffer, size_t size);
int F0769b_MAGIC_SpellDefinitionDeserialize_Compat(Tk1SpellDefinition *definition,
                                                   const uint8_t *buffer, size_t size);
