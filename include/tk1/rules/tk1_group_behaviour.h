// Title A's rules for what a creature group does when one of its reaction
// events comes due: wander, turn towards or approach the party, attack it in
// melee or with a projectile, steal from it, flee, or step aside. The caller
// fills the behaviour context and the active-group view (tk1_group_sight.h),
// passes the world's generator and receives a plan. Nothing here changes the
// world; the dispatcher writes the view's target square and flee delay, and
// the facing rules the view's directions, in place.
//
// random(n) is F0732_COMBAT_RngRandom_Compat on the generator passed; every
// draw is taken where the title takes it, and the order is part of the
// behaviour. A null generator takes every draw as 0.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_group_sight.h"

// Behaviour states.
enum : int {
    TK1_GROUP_STATE_WANDER = 0,
    TK1_GROUP_STATE_FLEE = 5,
    TK1_GROUP_STATE_ATTACK = 6,
    TK1_GROUP_STATE_APPROACH = 7,
};

// Reaction plan outcomes.
enum : int {
    TK1_GROUP_OUTCOME_NONE = 0,
    TK1_GROUP_OUTCOME_MOVE = 1,
    TK1_GROUP_OUTCOME_ATTACK = 2,
    TK1_GROUP_OUTCOME_FLEE_MOVE = 3,
    TK1_GROUP_OUTCOME_TURN = 4,
    TK1_GROUP_OUTCOME_FROZEN = 5,
    TK1_GROUP_OUTCOME_STEAL = 7,
    TK1_GROUP_OUTCOME_SHIFT_CELL = 8,
};

struct Tk1V1GroupReactionPlan {
    int32_t outcome;
    int32_t new_state;
    int32_t move_direction;  // -1 none
    int32_t destination_x, destination_y;
    int32_t projectile_launch_cell;
    int32_t projectile_launched;
    int32_t face_direction;
    int32_t next_event_type;  // 0 none
    int32_t next_event_delay;
    int32_t random_turn;
    int32_t all_creatures;
    int32_t reset;  // the behaviour returned to wandering
    int32_t attack_start;
    struct {
        int32_t stolen, first_slot, slot_mask, count, flee_delay, random_start;
    } steal;
    struct {
        int32_t subtype_code, kinetic_energy, attack, step_energy, direction, flag_word;
    } projectile;
    int32_t cells_changed;
    int32_t new_cells;
    int32_t moved_creature_cell;
    int32_t archenemy_double_move;
    int32_t facing;  // 1 when face_direction was chosen
};

struct Tk1V1CreatureProjectileAttack {
    int32_t launched;
    int32_t subtype_code;  // -1 none; the low byte is the projectile subtype
    int32_t launch_cell;   // -1 none
    int32_t direction;
    int32_t kinetic_energy;  // 20-255
    int32_t attack;          // the creature's dexterity
    int32_t step_energy;     // 8
    int32_t flag_word;       // 0 for creature type 1, else 1
    int32_t unused;
};

struct Tk1V1StealResult {
    int32_t stolen;
    int32_t first_slot;  // -1 none
    int32_t slot_mask;
    int32_t count;
    int32_t attempts;
    int32_t random_start;  // 0-7
    int32_t flee;
    int32_t flee_delay;
    int32_t new_state;  // 5 flee or 6 attack
};

struct Tk1V1GroupAddEventPlan {
    int32_t valid;
    int32_t event_type;
    int32_t first_delay;
    int32_t remainder;
    int32_t split;
};

// One object a killed creature drops.
struct Tk1V1FixedPossessionDrop {
    int32_t thing_type;  // weapon, armour or junk
    int32_t kind;        // within its class
    int32_t cell;
    int32_t type_flag;   // 1 for creature type 18
    int32_t position;    // 1-based in the creature type's list
    int32_t random_mark; // the entry drops only on a draw
};
enum : int { TK1_FIXED_POSSESSION_LIST = 10 };
struct Tk1V1FixedPossessionDrops {
    int32_t count;
    int32_t weapon_dropped;
    Tk1V1FixedPossessionDrop drops[TK1_FIXED_POSSESSION_LIST];
};
// The caller's say over each drop (non-zero keeps it) and its creation.
typedef int (*Tk1V1PossessionFilter)(void *user_data, const Tk1V1FixedPossessionDrop *drop);
typedef void (*Tk1V1PossessionCreate)(void *user_data, const Tk1V1FixedPossessionDrop *drop);

// Directions a group tried so far, for the first-possible search.
struct Tk1V1MovementTestState {
    int32_t tried[4];
};

// Whether the group may step in `direction`; the out flags say what stopped
// it (a blocking square, a closed door, the party, another group).
int F0811_TK1_GROUP_IsMovementPossible_Compat(const Tk1V1GroupBehaviorContext *context,
                                              int direction, int allow_imaginary,
                                              int32_t *out_blocked, int32_t *out_door,
                                              int32_t *out_party, int32_t *out_group);
int F0812_TK1_GROUP_GetFirstPossibleMovementDir_Compat(const Tk1V1GroupBehaviorContext *context,
                                                       int allow_imaginary,
                                                       int32_t *out_direction);
int F0812a_TK1_GROUP_GetFirstPossibleMovementDirWithTestState_Compat(
    const Tk1V1GroupBehaviorContext *context, Tk1V1MovementTestState *state, int allow_imaginary,
    int32_t *out_direction);
// Whether an archenemy stepping in `direction` may step once more onto the
// square whose facts are `second`. A set blocked flag answers no.
int F0812b_TK1_GROUP_IsArchenemyDoubleMovementPossible_Compat(
    const Tk1V1GroupBehaviorContext *context, int direction, int blocked,
    const Tk1V1GroupSquareFacts *second, int32_t *out_possible);
int F0813_TK1_GROUP_PickSingleSquareMove_Compat(const Tk1V1GroupBehaviorContext *context,
                                                int primary, int secondary, int allow_imaginary,
                                                uint32_t *generator, int32_t *out_direction);
int F0814_TK1_GROUP_ShouldAttack_Compat(const Tk1V1GroupBehaviorContext *context,
                                        int32_t *out_decision);
int F0815_TK1_GROUP_IsMeleeRange_Compat(const Tk1V1GroupBehaviorContext *context,
                                        int32_t *out_decision);
int F0816_TK1_GROUP_ShouldUseProjectile_Compat(const Tk1V1GroupBehaviorContext *context,
                                               uint32_t *generator, int32_t *out_decision);

// Facing of creature `creature_index` set to `direction`; the plain form
// refuses a creature facing the opposite way, the generator form turns it to
// a side instead. Half-square creatures (size 1) turn with their partner.
int F0817_TK1_GROUP_SetGroupDirection_Compat(Tk1V1ActiveGroupView *view, int direction,
                                             int creature_index, int size, int highest_index);
int F0817b_TK1_GROUP_SetCreatureDirectionWithRng_Compat(Tk1V1ActiveGroupView *view,
                                                        int direction, int creature_index,
                                                        int size, int highest_index,
                                                        uint32_t *generator);
int F0817a_TK1_GROUP_SetGroupDirectionsWithRng_Compat(Tk1V1ActiveGroupView *view, int direction,
                                                      int size, int highest_index,
                                                      uint32_t *generator);

// The 12-byte record of an active group that the removal writes back.
struct Tk1V1ActiveGroupRecord {
    int32_t group_index;  // -1 free
    int32_t directions;
    int32_t cells;
};
// Writes every active group back into its decoded group and frees the
// records; the number removed, or 0 when the records and the count disagree.
int F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(Tk1V1ActiveGroupRecord *records,
                                                  int record_count, int32_t *active_count,
                                                  Tk1ThingGroup *groups, int group_count);

int F0820_TK1_GROUP_GetFleeDirection_Compat(const Tk1V1GroupBehaviorContext *context,
                                            int32_t out_directions[2]);
int F0821_TK1_GROUP_ShouldFrighten_Compat(const Tk1V1GroupBehaviorContext *context,
                                          int fear_bonus, uint32_t *generator,
                                          int32_t *out_frightened, int32_t *out_flee_delay);
int F0822_TK1_REVORER_ResolveStealAttempt_Compat(int32_t champion_value, uint32_t occupied_slots,
                                                 uint32_t stop_bits, uint32_t *generator,
                                                 Tk1V1StealResult *out);
int F0823_TK1_GROUP_ResolveProjectileAttack_Compat(const Tk1V1GroupBehaviorContext *context,
                                                   const Tk1V1ActiveGroupView *view,
                                                   int creature_index, uint32_t *generator,
                                                   Tk1V1CreatureProjectileAttack *out);
// The fixed objects a killed creature of `creature_type` drops from
// `creature_cell` (255 centred). The list form fails (0) when more drop than
// `capacity` (at most 10); the callback form needs both callbacks.
int F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(int creature_type, int creature_cell,
                                                       uint32_t *generator, int capacity,
                                                       Tk1V1FixedPossessionDrops *out);
int F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(int creature_type, int creature_cell,
                                                           uint32_t *generator,
                                                           Tk1V1PossessionFilter filter,
                                                           Tk1V1PossessionCreate create,
                                                           void *user_data,
                                                           Tk1V1FixedPossessionDrops *out);
int F0264_TK1_MOVE_IsLevitating_Compat(int thing_type, uint32_t attributes);
int F0208_TK1_GROUP_BuildAddEventPlan_Compat(int event_type, int32_t event_delay_word,
                                             int32_t requested_delay,
                                             Tk1V1GroupAddEventPlan *out);

// The reaction to the context's event: what to do now and what to schedule.
int F0810_TK1_GROUP_DispatchBehavior_Compat(const Tk1V1GroupBehaviorContext *context,
                                            Tk1V1ActiveGroupView *view, uint32_t *generator,
                                            Tk1V1GroupReactionPlan *out);

// What the reaction handler writes for a plan.
struct Tk1V1GroupReactionApply {
    int32_t applied;
    int32_t state_word;  // the caller's word for the plan's state
    int32_t map, x, y;
    int32_t word;
    int32_t cells, directions;  // AI words 5 and 6
    uint32_t tick;
    int32_t state;
    int32_t follow_up;
    uint32_t follow_tick;
    int32_t follow_map, follow_x, follow_y;
    int32_t follow_words[2];
    int32_t follow_type;
};
// `state_words`: the words for flee, attack, approach and any other state.
int F0810b_TK1_GROUP_PlanReactionApply_Compat(const Tk1V1GroupReactionPlan *plan,
                                              const int32_t state_words[4], int32_t map,
                                              int32_t x, int32_t y, int32_t word,
                                              const Tk1CreatureAiState *ai_state, uint32_t tick,
                                              const int32_t follow_words[2],
                                              Tk1V1GroupReactionApply *out);
struct Tk1V1GroupReactionSchedule {
    int32_t scheduled;
    uint32_t tick;
    int32_t map, x, y;
    int32_t words[2];
    int32_t type;
};
int F0810c_TK1_GROUP_PlanReactionSchedule_Compat(const Tk1V1GroupReactionPlan *plan, uint32_t tick,
                                                 int32_t map, int32_t x, int32_t y,
                                                 const int32_t words[2],
                                                 Tk1V1GroupReactionSchedule *out);
