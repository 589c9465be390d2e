// The small routines a title C creature's commands need besides the command
// loop: choosing its next goal, the facing rule of commands 6 and 7, the
// think entry that asks the host whether a creature may act, turning a
// creature with its possessions, finding an item it can take, the item
// condition codes, shooting an item, and the action flags of its current
// action row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"

struct Tk2StrategyResult {
    int32_t valid;
    int32_t never_chooses;  // class-table bit 6
    int32_t go_there_called, go_there_answer;
    int32_t list_tries, list_chose;
    int32_t command;  // the slot's command after the call, -1 none
    int32_t failure;  // 1 bad records, 2 class unknown, 3 no go-there, 4 no goal list
    const char *tag;
};
void tk2_v1_creature_strategy_receipt_init(Tk2StrategyResult *result);

// mode 4 or 5, the square values, -1; nonzero when it set a goal.
typedef int (*Tk2GoThereFn)(void *context, Tk2CaiiSlot *slot, int mode, const int32_t *square_values,
                            int extra);
// One try of the goal list; it sets the slot's command when it chose.
typedef void (*Tk2GoalListFn)(void *context, Tk2CaiiSlot *slot, int attempt, int32_t argument);
// 1 when a goal was set (or the class never chooses one: command 0).
int tk2_v1_creature_strategy_select(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, uint16_t link,
                                    int creature_type, const int32_t *square_values,
                                    Tk2GoThereFn go_there, void *go_there_context,
                                    Tk2GoalListFn goal_list, void *goal_list_context,
                                    int32_t list_argument, Tk2StrategyResult *result);

// The facing rule: the target facing, unless the creature faces away from
// it; then one draw turns it a quarter from the target.
typedef uint32_t (*Tk2DrawFn)(void *context);
int tk2_v1_creature_ccm06(int target_facing, int current_facing, Tk2DrawFn draw, void *context);

struct Tk2ThinkMainResult {
    int32_t creature;  // -1 none
    int32_t may_act, acted, done_called;
    const char *tag;
};
void tk2_v1_think_creature_main_receipt_init(Tk2ThinkMainResult *result);
typedef int (*Tk2MayActFn)(void *context, uint16_t link, int x, int y, int32_t value);
typedef void (*Tk2ThinkDoneFn)(void *context, int answer);
typedef void (*Tk2ThinkAction3Fn)(void *context, uint16_t link, int zero, int32_t value);
typedef void (*Tk2ThinkAction2Fn)(void *context, uint16_t link, int32_t value);
// 1 when the creature acted or no creature stood there.
int tk2_v1_think_creature_main(const Tk2Dungeon *dungeon, int map, int x, int y, int32_t value,
                               Tk2MayActFn may_act, void *may_act_context, Tk2ThinkDoneFn done,
                               void *done_context, Tk2ThinkAction3Fn first, void *first_context,
                               Tk2ThinkAction2Fn second, void *second_context,
                               Tk2ThinkMainResult *result);

// Record access for the routines below; words in the world's byte order.
struct Tk2CreatureRecordOps {
    uint8_t *(*record)(void *context, uint16_t link);
    uint16_t (*read_word)(void *context, const uint8_t *p);
    void (*write_word)(void *context, uint8_t *p, uint16_t value);
    int (*ai_flags)(void *context, int creature_type, uint16_t *out);
    int (*accept)(void *context, uint16_t link, int32_t value);  // item search
};
// New facing = amount (absolute) or old + amount; a static creature's
// possessions turn with it. 0 when the record is unknown.
int tk2_v1_creature_ops_rotate_creature(uint16_t link, int absolute, int amount,
                                        const Tk2CreatureRecordOps *ops, void *context);
// The first item (databases 5-13) in the cell (255 any) the host accepts;
// -2 at the chain's end (or a broken chain).
int32_t tk2_v1_creature_can_handle_item_in(int32_t value, uint16_t head, int cell,
                                           const Tk2CreatureRecordOps *ops, void *context);

struct Tk2ItemConditionOps {
    int (*first_test)(void *context, uint16_t link);
    int (*second_test)(void *context, uint16_t link);
    int (*bit_index)(void *context, uint16_t link);  // 0-511, -1 none
    void (*bit_set)(void *context, int32_t value, int number, int database, uint8_t out[64]);
};
// Conditions of kind 4 and 5; 1 or 0.
int tk2_v1_creature_can_handle_it_source_state(int kind, uint16_t code, int32_t value,
                                               uint16_t link, const Tk2ItemConditionOps *ops,
                                               void *context);

struct Tk2KillOps {
    void (*kill)(void *context, int x, int y, int mode, int flag);
    int32_t *done;
};
void tk2_v1_creature_kill_on_timer_position(int x, int y, const Tk2KillOps *ops, void *context);

struct Tk2ShotRecord {
    uint16_t link, head;
    uint16_t launch_words[2];
    uint8_t launch_bytes[2];
    uint8_t power_base;
    uint8_t last;
};
struct Tk2ShootOps {
    int32_t (*find)(void *context, uint16_t link, uint16_t head, int cell);  // -2 none
    void (*cut)(void *context, uint16_t item, uint16_t head);
    int (*random)(void *context, int n);
    int (*clamp)(void *context, int value, int low, int high);
    void (*launch)(void *context, uint16_t item, const uint16_t words[2], const uint8_t bytes[2],
                   int energy, int last, int kind);
};
// 0 when an item was shot, 1 when there was none.
int tk2_v1_creature_shoot_item_with_base(const Tk2ShotRecord *shot, int base,
                                         const Tk2ShootOps *ops, void *context);
int tk2_v1_creature_shoot_item(const Tk2ShotRecord *shot, const Tk2ShootOps *ops, void *context);
int tk2_v1_creature_shoot_item_v4(const Tk2ShotRecord *shot, int value, const Tk2ShootOps *ops,
                                  void *context);

// The original AI module's refusals.
struct Tk2AiStubResult {
    int32_t refused, released, done;
    char text[96];
};
struct Tk2AiContextInfo {
    int32_t handle, x, y, map, timer_type;
};
int tk2_v1_prepare_creature_ai_context(const Tk2AiContextInfo *info, Tk2AiStubResult *out);
int tk2_v1_unprepare_creature_ai_context(int32_t value, Tk2AiStubResult *out);
int tk2_v1_init_creature_ai_state(Tk2AiStubResult *out);
int tk2_v1_creature_animation_timing_4000(Tk2AiStubResult *out);
int tk2_v1_creature_animation_timing_2000(Tk2AiStubResult *out);

struct Tk2ActionFlagsResult {
    int32_t row, flags, suppressed;
};
// Bits 5-7 of byte 5 of the creature's current action row (row 255: none;
// rows of `row_size` bytes, at least 6); 0 for a value below 20. Between
// different sides (a != b) an answer of 0x40 counts as 0.
int tk2_v1_get_creature_action_flags(int row, int32_t value, const uint8_t *actions,
                                     size_t row_count, size_t row_size, int a, int b,
                                     Tk2ActionFlagsResult *out);
const char *tk2_v1_creature_ai_loop_source_evidence(void);
