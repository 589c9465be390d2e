// The creature profile table every creature rule reads, and a
// self-contained creature brain: perception, a seven-state machine with an
// aggression value, per-type behaviour, the choice of a champion to strike
// and of a direction to move, and what one creature tick emits (a blow, a
// move, self damage and the next tick's timeline event). The brain keeps
// its state in the world's 76-byte creature AI record; its state form is
// the one the world snapshot stores those records in. All randomness comes
// from the world generator passed in.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/world/tk1_timeline.h"

enum : int {
    TK1_CREATURE_PROFILE_COUNT = 27,
    TK1_CREATURE_TICK_INPUT_SIZE = 128,
    TK1_CREATURE_TICK_INPUT_READ_SIZE = 136,
    TK1_CREATURE_TICK_RESULT_SIZE = 176,
};

// Profile attribute bits the rules read.
enum : int32_t {
    TK1_CREATURE_PASSES_E = 0x20,         // passes squares of direction mask E
    TK1_CREATURE_NON_MATERIAL = 0x40,
    TK1_CREATURE_SEES_INVISIBLE = 0x800,
    TK1_CREATURE_ARCHENEMY = 0x2000,      // cannot be frozen, strides two squares
};

struct Tk1CreatureProfile {
    int32_t type;
    int32_t sight_range;
    int32_t smell_range;
    int32_t move_delay;    // ticks
    int32_t attack_delay;  // ticks
    int32_t attack;
    int32_t defence;
    int32_t base_health;
    int32_t dexterity;
    int32_t poison;
    int32_t attack_type;
    int32_t wound_probabilities;  // four 4-bit thresholds, lowest nibble first
    int32_t attributes;
    int32_t word13;
    int32_t word14;
    int32_t properties;  // bits 8-11 the experience multiplier
};
static_assert(sizeof(Tk1CreatureProfile) == 16 * 4);

// The brain's reading of the 18 words of Tk1CreatureAiState. The group
// rules of the running game read the same record their own way (the names
// in tk1_creature_ai_state.h); nothing in the program runs the brain on
// them.
enum : int {
    TK1_AI_BRAIN_STATE = 0,  // 0-6
    TK1_AI_BRAIN_LAST_MOVE_DIRECTION = 6,
    TK1_AI_BRAIN_TARGET_CELL = 7,
    TK1_AI_BRAIN_LAST_SEEN_X = 8,
    TK1_AI_BRAIN_LAST_SEEN_Y = 9,
    TK1_AI_BRAIN_LAST_SEEN_TICK = 10,
    TK1_AI_BRAIN_STATE_COUNTER = 11,
    TK1_AI_BRAIN_TICK_COUNT = 12,
    TK1_AI_BRAIN_ATTACK_COOLDOWN = 13,
    TK1_AI_BRAIN_MOVE_COOLDOWN = 14,
    TK1_AI_BRAIN_AGGRESSION = 15,      // 0-100
    TK1_AI_BRAIN_GENERATOR_DRIFT = 16, // sum of the ticks' generator differences
};

// Direction masks have bit d for direction d (0 north, 1 east, 2 south,
// 3 west).
struct Tk1CreatureTickInput {
    int32_t group;
    int32_t creature_type;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t word5;
    int32_t party[4];  // the party counts as gone when none is positive
    int32_t party_map;
    int32_t party_x;
    int32_t party_y;
    int32_t cell_mask;      // bit k: cell k of the party's square may be struck
    int32_t cell_value[4];  // a target only while positive; lower scores higher
    int32_t mask_wall;            // A
    int32_t mask_door;            // B
    int32_t mask_door_exception;  // C (not stored in the saved form, nor B)
    int32_t mask_material;        // D: blocks material creatures
    int32_t mask_restricted;      // E: blocks unless allowed
    int32_t mask_creature;        // F: another creature
    int32_t self_damage[3];
    int32_t self_damage_amount;
    int32_t tick;
    int32_t freeze_counter;
    int32_t party_invisible;
    int32_t line_of_sight;
    int32_t direction_to_party;
    int32_t second_direction_to_party;
};
static_assert(sizeof(Tk1CreatureTickInput) == 34 * 4);

struct Tk1CreatureMove {
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t second_square;
};

// Result kinds.
enum : int32_t {
    TK1_CREATURE_RESULT_NOTHING = 0,
    TK1_CREATURE_RESULT_MOVE = 1,
    TK1_CREATURE_RESULT_ATTACK = 2,
    TK1_CREATURE_RESULT_BACKING_OFF = 4,
    TK1_CREATURE_RESULT_WAITING = 5,
    TK1_CREATURE_RESULT_NO_PARTY = 6,
    TK1_CREATURE_RESULT_FROZEN = 7,
};

struct Tk1CreatureTickResult {
    int32_t kind;
    int32_t new_state;
    int32_t attack_emitted;
    int32_t engaged;
    int32_t move_emitted;
    int32_t self_damage;
    int32_t word6;
    int32_t word7;  // 1 for kind 6
    int32_t delay;
    int32_t move_cooldown;
    int32_t attack_cooldown;
    int32_t state_counter;
    int32_t generator_difference;  // state after minus state before, wrapping
    int32_t second_square;
    int32_t word14;
    int32_t word15;
    Tk1CombatAction action;
    Tk1CreatureMove move;
    Tk1TimelineEvent event;  // kind -1 when none
    int32_t last_word;
};
static_assert(sizeof(Tk1CreatureTickResult) == TK1_CREATURE_TICK_RESULT_SIZE);

// The profile of creature types 0-26, else null.
const Tk1CreatureProfile *CREATURE_GetProfile_Compat(int type);

int F0790_CREATURE_GetManhattanDistance_Compat(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                               int32_t *out);
// The line-of-sight flag on the party's map (out: the distance when set);
// 0 on another map.
int F0791_CREATURE_IsDestinationVisible_Compat(const Tk1CreatureTickInput *input, int32_t *out);
int F0792_CREATURE_Perceive_Compat(const Tk1CreatureTickInput *input,
                                   const Tk1CreatureProfile *profile, int32_t *sees,
                                   int32_t *distance, int32_t *smells);
int F0793_CREATURE_ComputeNextState_Compat(const Tk1CreatureAiState *state,
                                           const Tk1CreatureTickInput *input, int sees, int smells,
                                           int32_t *new_state, int32_t *aggression_change);
int F0794_CREATURE_ApplyFreezeLifeGate_Compat(const Tk1CreatureTickInput *input,
                                              const Tk1CreatureProfile *profile, int32_t *frozen,
                                              int32_t *delay);
int F0795_CREATURE_DecrementCounters_Compat(Tk1CreatureAiState *state, int32_t n);
// 1 with the cell to strike, else 0 and -1.
int F0796_CREATURE_PickChampion_Compat(const Tk1CreatureTickInput *input, int32_t *cell);
int F0797_CREATURE_ScoreCandidates_Compat(const Tk1CreatureTickInput *input, int32_t scores[4]);
// 1 when the direction is open (code 0); else 0 with code 1 wall, 2
// creature, 3 material barrier, 4 door or restricted square.
int F0798_CREATURE_IsDirectionOpen_Compat(const Tk1CreatureTickInput *input,
                                          const Tk1CreatureProfile *profile, int direction,
                                          int allow_e, int32_t *code);
int F0799_CREATURE_PickMoveDirection_Compat(const Tk1CreatureTickInput *input,
                                            const Tk1CreatureProfile *profile, int primary,
                                            int secondary, int allow_e, uint32_t *rng,
                                            int32_t *direction);
int F0800_CREATURE_EmitCombatAction_Compat(const Tk1CreatureAiState *state,
                                           const Tk1CreatureTickInput *input,
                                           const Tk1CreatureProfile *profile, int cell,
                                           Tk1CombatAction *action);
int F0801_CREATURE_EmitMovement_Compat(const Tk1CreatureAiState *state,
                                       const Tk1CreatureTickInput *input, int direction,
                                       Tk1CreatureTickResult *result);
int F0801b_CREATURE_EmitArchenemySecondSquare_Compat(int32_t x, int32_t y, int direction,
                                                     Tk1CreatureTickResult *result);
// 1 with the event when the flag is set; else 0 and kind -1.
int F0802_CREATURE_EmitNextTickEvent_Compat(int32_t state_word, const Tk1CreatureTickInput *input,
                                            int flag, int32_t delay, Tk1TimelineEvent *event);
int F0803_CREATURE_EmitSelfDamage_Compat(const Tk1CreatureTickInput *input,
                                         const Tk1CreatureProfile *profile,
                                         Tk1CombatAction *action);
// One creature tick. 1, or 0 for a missing argument or a type above 26.
int F0804_CREATURE_Tick_Compat(const Tk1CreatureAiState *state_in, const Tk1CreatureTickInput *input,
                               uint32_t *rng, Tk1CreatureAiState *state_out,
                               Tk1CreatureTickResult *result);

// The 76-byte state form: the 18 words and then the 4 bytes, little-endian,
// uninterpreted. 76, or 0 for a missing argument or a short buffer.
int F0805_CREATURE_AIStateSerialize_Compat(const Tk1CreatureAiState *state, uint8_t *buffer,
                                           size_t size);
int F0806_CREATURE_AIStateDeserialize_Compat(Tk1CreatureAiState *state, const uint8_t *buffer,
                                             size_t size);
// The 128-byte tick input form (masks B and C are not stored; the reader
// leaves them alone). Both ask for 136 bytes, as the original did, and
// return 128; 0 otherwise.
int F0807_CREATURE_TickInputSerialize_Compat(const Tk1CreatureTickInput *input, uint8_t *buffer,
                                             size_t size);
int F0808_CREATURE_TickInputDeserialize_Compat(Tk1CreatureTickInput *input, const uint8_t *buffer,
                                               size_t size);
// The 176-byte tick result form. 176, or 0.
int F0809a_CREATURE_TickResultSerialize_Compat(const Tk1CreatureTickResult *result, uint8_t *buffer,
                                               size_t size);
int F0809b_CREATURE_TickResultDeserialize_Compat(Tk1CreatureTickResult *result,
                                                 const uint8_t *buffer, size_t size);
