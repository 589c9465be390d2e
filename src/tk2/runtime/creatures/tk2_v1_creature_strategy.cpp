/*
 * Chooses what a creature does next and carries out small creature commands such as turning,
 * searching possessions and shooting. The dungeon, records and game actions are reached through
 * callbacks, many of them optional, and a missing one either refuses the call or skips its step.
 * The strategy choice is passed on through the creature's slot: callbacks write its command, and
 * the code here reads it back. Possessions form a chain of links, where the first word of each
 * record names the next and 0xFFFE or 0xFFFF ends it. The context and animation entry points near
 * the end do no work beyond filling in a result.
 */
#include "tk2/runtime/creatures/tk2_v1_creature_strategy.h"

#include <cstdio>
#include <cstring>

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"

namespace {

constexpr int kCreatureDb = 4;
// Bounds each walk along a possession chain, so a chain that loops back on itself still ends.
constexpr int kChainLimit = 4096;
constexpr int kGoalTries = 33;
constexpr const char *kStrategyTag = "creature strategy: class bit 6, go-there, goal list";
constexpr const char *kThinkTag = "think creature: may act, action, done";

// Bits 10 to 13 hold the pool and the top two bits the cell: 0x5405 is pool 5, cell 1.
int database_of(uint16_t link) { return link >> 10 & 15; }

}  // namespace

// The -1 values mean "not asked" and "no command", which keeps them apart from a real answer or
// command of 0.
void tk2_v1_creature_strategy_receipt_init(Tk2StrategyResult *r) {
    if (!r) return;
    *r = {};
    r->go_there_answer = -1;
    r->command = -1;
    r->tag = kStrategyTag;
}

// Settles the command in three stages: a class that never chooses gets 0, then go_there may
// decide, then the goal list is tried. It returns 1 once a command is settled; on 0, failure gives
// the stage that stopped it: 1 record or slot, 2 class, 3 go_there missing, 4 goal list missing.
int tk2_v1_creature_strategy_select(Tk2Dungeon *dungeon, Tk2CaiiSlots *slots, uint16_t link,
                                    int creature_type, const int32_t *square_values,
                                    Tk2GoThereFn go_there, void *go_there_context,
                                    Tk2GoalListFn goal_list, void *goal_list_context,
                                    int32_t list_argument, Tk2StrategyResult *result) {
    Tk2StrategyResult scratch;
    Tk2StrategyResult &r = result ? *result : scratch;
    tk2_v1_creature_strategy_receipt_init(&r);
    int db = -1, size = 0;
    const uint8_t *rec = dungeon && slots && slots->valid
                             ? tk2_v1_dungeon_get_thing_record(dungeon, link, &db, nullptr, &size)
                             : nullptr;
    Tk2CaiiSlot *slot = rec && db == kCreatureDb && size >= 16 && rec[5] < slots->capacity
                            ? tk2_v1_caii_slot(slots, rec[5])
                            : nullptr;
    if (!slot) {
        r.failure = 1;
        return 0;
    }
    uint16_t cls = 0;
    if (!tk2_v1_creature_gdat_word1(creature_type, &cls) || cls >= TK2_CREATURE_CLASSES) {
        r.failure = 2;
        return 0;
    }
    const uint8_t bits = tk2_v1_table1d607e[cls][0];
    r.valid = 1;
    // Tested before the callbacks are required, so such a class succeeds without them.
    if (bits & 0x40) {
        r.never_chooses = 1;
        slot->command = 0;
        r.command = 0;
        return 1;
    }
    if (!go_there) {
        r.failure = 3;
        r.valid = 0;
        return 0;
    }
    r.go_there_called = 1;
    r.go_there_answer = go_there(go_there_context, slot, (bits & 0x20) ? 4 : 5, square_values, -1);
    // A non-zero answer means go_there has settled the matter, so the command it left in the slot
    // is reported as it stands.
    if (r.go_there_answer != 0) {
        slot->target = 255;
        r.command = slot->command;
        return 1;
    }
    // 255 marks "nothing chosen". The goal list answers by overwriting it, not through a return
    // value, so the mark must be set before the loop.
    slot->command = 255;
    if (!goal_list) {
        r.failure = 4;
        r.valid = 0;
        return 0;
    }
    for (int attempt = 0; attempt < kGoalTries; ++attempt) {
        goal_list(goal_list_context, slot, attempt, list_argument);
        r.list_tries = attempt + 1;
        if (slot->command != 255) break;
    }
    // A choice at attempt 31 makes list_tries 32 and is kept; one at attempt 32 makes it 33 and is
    // replaced by 0.
    if (r.list_tries == kGoalTries) {
        slot->command = 0;  // the last try ends the search whatever it chose
    } else {
        r.list_chose = 1;
    }
    r.command = slot->command;
    return 1;
}

// Gives the next facing towards target without ever turning half round in one go. From 0 to 2 the
// draw picks a side: bit 1 clear gives 3, set gives 1. The draw is taken just in that opposite
// case, so other turns use up no random number.
int tk2_v1_creature_ccm06(int target, int current, Tk2DrawFn draw, void *context) {
    if (((current - target) & 3) != 2) return target & 3;
    const uint32_t d = draw ? draw(context) : 0;
    return (int)((uint32_t)target + (d & 2) + 1) & 3;
}

void tk2_v1_think_creature_main_receipt_init(Tk2ThinkMainResult *r) {
    if (!r) return;
    *r = {};
    r->creature = -1;
    r->may_act = -1;
    r->tag = kThinkTag;
}

// Returns 1 when the square is empty or an action ran, and 0 when the creature could not act;
// result->creature stays -1 for the empty square. The value from may_act is handed to done after
// the action, and also when there is no action callback, but not when it is 0.
int tk2_v1_think_creature_main(const Tk2Dungeon *dungeon, int map, int x, int y, int32_t value,
                               Tk2MayActFn may_act, void *may_act_context, Tk2ThinkDoneFn done,
                               void *done_context, Tk2ThinkAction3Fn first, void *first_context,
                               Tk2ThinkAction2Fn second, void *second_context,
                               Tk2ThinkMainResult *result) {
    Tk2ThinkMainResult scratch;
    Tk2ThinkMainResult &r = result ? *result : scratch;
    tk2_v1_think_creature_main_receipt_init(&r);
    const int link = tk2_v1_get_creature_at(dungeon, map, x, y);
    if (link < 0) return 1;
    r.creature = link;
    if (!may_act) return 0;
    const int h = may_act(may_act_context, (uint16_t)link, x, y, value);
    r.may_act = h;
    if (h == 0) return 0;
    if (first) {
        first(first_context, (uint16_t)link, 0, value);
    } else if (second) {
        second(second_context, (uint16_t)link, value);
    } else {
        if (done) {
            done(done_context, h);
            r.done_called = 1;
        }
        return 0;
    }
    r.acted = 1;
    if (done) {
        done(done_context, h);
        r.done_called = 1;
    }
    return 1;
}

// Facing is the low two bits of byte 15; the other bits are kept. Without ai_flags, or with flag
// bit 0 clear, the possessions stay where they are and the call still succeeds.
int tk2_v1_creature_ops_rotate_creature(uint16_t link, int absolute, int amount,
                                        const Tk2CreatureRecordOps *ops, void *context) {
    if (!ops || !ops->record || !ops->read_word || !ops->write_word) return 0;
    uint8_t *rec = ops->record(context, link);
    if (!rec) return 0;
    const int old_facing = rec[15] & 3;
    const int facing = absolute ? amount : old_facing + amount;
    rec[15] = (uint8_t)((rec[15] & ~3) | (facing & 3));
    uint16_t flags = 0;
    if (!ops->ai_flags || !ops->ai_flags(context, rec[4], &flags) || !(flags & 1)) return 1;
    // A static creature's possessions lie in the cells around it and turn
    // with it.
    const int turn = facing - old_facing;
    // The first link sits at byte 2 of the creature, the later ones at the start of each item's
    // record. Each turned link is written back into whichever record held it.
    uint8_t *holder = rec + 2;
    for (int walked = 0; walked < kChainLimit; ++walked) {
        const uint16_t item = ops->read_word(context, holder);
        if (item == 0xFFFE || item == 0xFFFF) break;
        const uint16_t turned = (uint16_t)((item & 0x3FFF) | (((item >> 14) + turn) & 3) << 14);
        ops->write_word(context, holder, turned);
        uint8_t *next = ops->record(context, turned);
        if (!next) break;
        holder = next;
    }
    return 1;
}

// Returns the first link in the chain that accept approves, cell bits included, or -2 if there is
// none. Cell 255 matches every cell, and pools outside 5 to 13 are passed over but still followed.
int32_t tk2_v1_creature_can_handle_item_in(int32_t value, uint16_t head, int cell,
                                           const Tk2CreatureRecordOps *ops, void *context) {
    if (!ops || !ops->record || !ops->read_word) return -2;
    uint16_t link = head;
    for (int walked = 0; walked < kChainLimit && link != 0xFFFE && link != 0xFFFF; ++walked) {
        const int db = database_of(link);
        if (db >= 5 && db <= 13 && (cell == 255 || (link >> 14) == cell) && ops->accept &&
            ops->accept(context, link, value))
            return link;
        const uint8_t *rec = ops->record(context, link);
        if (!rec) break;
        link = ops->read_word(context, rec);
    }
    return -2;
}

// Bit 7 of code swaps yes and no, and the low six bits select the condition. Some codes are
// answered from the two tests alone; the rest become a set number, and the item's bit in that set
// decides.
int tk2_v1_creature_can_handle_it_source_state(int kind, uint16_t code, int32_t value,
                                               uint16_t link, const Tk2ItemConditionOps *ops,
                                               void *context) {
    if (kind != 4 && kind != 5) return 0;
    const int yes = (code & 0x80) ? 0 : 1, no = 1 - yes;
    const int c = code & 63;
    if (c == 63) return yes;
    const bool first = ops && ops->first_test && ops->first_test(context, link);
    const bool second = first && ops->second_test && ops->second_test(context, link);
    if (c == 62) return !first || second ? no : yes;
    int number;
    if (c == 41 && first) {
        if (kind == 4) return second ? yes : no;
        if (!second) return no;
        number = 41;
    } else if (c >= 16 && c <= 18) {
        // The value selects a group of three: code 17 with value 2 gives 23.
        number = c + 3 * value;
    } else if (c == 40) {
        if (kind == 4 && first && !second) return yes;
        number = 3 * value + (first && kind == 5 && !second ? 40 : 16);
    } else if (c == 41) {
        number = 7;
    } else {
        number = c;
    }
    const int db = database_of(link);
    // This returns a plain 0 and ignores the swap: an item that cannot be looked up does not
    // satisfy an inverted condition either.
    if (db < 3 || db > 10 || !ops || !ops->bit_index || !ops->bit_set) return 0;
    const int bit = ops->bit_index(context, link);
    // The set below is 64 bytes, so 511 is the highest bit it can hold.
    if (bit < 0 || bit > 511) return 0;
    uint8_t set[64] = {};
    ops->bit_set(context, value, number, 4, set);
    return (set[bit >> 3] >> (bit & 7)) & 1 ? yes : no;
}

void tk2_v1_creature_kill_on_timer_position(int x, int y, const Tk2KillOps *ops, void *context) {
    if (!ops) return;
    if (ops->kill) ops->kill(context, x, y, 0, 1);
    if (ops->done) *ops->done = 1;
}

// Returns 0 once an item was found and 1 when there was nothing to shoot. The item is cut from its
// chain before it is launched.
int tk2_v1_creature_shoot_item_with_base(const Tk2ShotRecord *shot, int base,
                                         const Tk2ShootOps *ops, void *context) {
    if (!shot || !ops || !ops->find) return 1;
    const int32_t item = ops->find(context, shot->link, shot->head, 255);
    if (item < 0) return 1;
    if (ops->cut) ops->cut(context, (uint16_t)item, shot->head);
    const int h = ops->random ? ops->random(context, base) : 0;
    // The second draw depends on the first, so their order matters. Base 10 with draws 4 and 9
    // gives 23; a sum of 12 would be raised to 20.
    const int l = ops->random ? ops->random(context, base + h) : 0;
    const int sum = base + h + l;
    const int energy = ops->clamp ? ops->clamp(context, sum, 20, 255)
                                  : sum < 20 ? 20 : sum > 255 ? 255 : sum;
    if (ops->launch)
        ops->launch(context, (uint16_t)item, shot->launch_words, shot->launch_bytes, energy,
                    shot->last, 8);
    return 0;
}

int tk2_v1_creature_shoot_item(const Tk2ShotRecord *shot, const Tk2ShootOps *ops, void *context) {
    // A power_base of 40 gives base 11. A null shot still gets a base here, and the called
    // function then turns it down.
    return tk2_v1_creature_shoot_item_with_base(shot, shot ? shot->power_base / 4 + 1 : 1, ops, context);
}

int tk2_v1_creature_shoot_item_v4(const Tk2ShotRecord *shot, int value, const Tk2ShootOps *ops,
                                  void *context) {
    return tk2_v1_creature_shoot_item_with_base(shot, value + 1, ops, context);
}

// Always refuses and returns 0, describing the request in text; a null info is reported as zeros.
int tk2_v1_prepare_creature_ai_context(const Tk2AiContextInfo *info, Tk2AiStubResult *out) {
    if (!out) return 0;
    *out = {};
    out->refused = 1;
    const Tk2AiContextInfo none{};
    const Tk2AiContextInfo &i = info ? *info : none;
    std::snprintf(out->text, sizeof out->text,
                  "creature AI context refused: handle %d at (%d, %d) map %d timer type %d",
                  (int)i.handle, (int)i.x, (int)i.y, (int)i.map, (int)i.timer_type);
    return 0;
}

// Sets its one flag without clearing the rest, so an earlier refusal and its text stay readable.
int tk2_v1_unprepare_creature_ai_context(int32_t, Tk2AiStubResult *out) {
    if (out) out->released = 1;
    return 0;
}

int tk2_v1_init_creature_ai_state(Tk2AiStubResult *out) {
    if (!out) return 0;
    *out = {};
    out->refused = 1;
    std::snprintf(out->text, sizeof out->text, "creature AI state is the live runtime's");
    return 0;
}

int tk2_v1_creature_animation_timing_4000(Tk2AiStubResult *out) {
    if (out) out->done = 1;
    return 0;
}

int tk2_v1_creature_animation_timing_2000(Tk2AiStubResult *out) {
    if (out) out->done = 1;
    return 0;
}

// Returns the top three bits of byte 5 in the row, or 0 when the value is below 20 or the row
// cannot be read. A 0 with suppressed set means flags were present but held back.
int tk2_v1_get_creature_action_flags(int row, int32_t value, const uint8_t *actions,
                                     size_t row_count, size_t row_size, int a, int b,
                                     Tk2ActionFlagsResult *out) {
    Tk2ActionFlagsResult scratch{};
    Tk2ActionFlagsResult &r = out ? *out : scratch;
    r = {};
    r.row = row;
    if (value < 20 || row == 255 || row < 0 || !actions || row_size < 6 || (size_t)row >= row_count)
        return 0;
    const int flags = actions[(size_t)row * row_size + 5] & 0xE0;
    // Held back when bit 6 is set, bit 5 is clear and a differs from b: 0xDF yields 0xC0 if they
    // are equal, otherwise 0.
    if (a != b && (flags & 0x60) == 0x40) {
        r.suppressed = 1;
        return 0;
    }
    r.flags = flags;
    return flags;
}

const char *tk2_v1_creature_ai_loop_source_evidence(void) {
    return "Title C creature strategy and small commands: goal choice through the\n"
           "go-there and goal-list callbacks (33 tries), the facing rule, turning a\n"
           "creature with its possessions, item search and item conditions, shooting.\n";
}
