/*
 * Decides what a creature group does in one tick, and packs its state, input and result into
 * bytes. A tick runs in a fixed order: freeze gate, perception, state transition, adjustments by
 * creature type, then a blow, a move or a wait, and last the event for the next tick. The world is
 * not changed here; the outcome is in the result and the new state record, for the caller to
 * apply. States 0 to 6 and the cooldowns persist in the state's words between ticks. Random draws
 * advance the caller's generator, so their number and order are part of the behaviour.
 */
#include "tk1/rules/tk1_creature_ai.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/world/tk1_random.h"

namespace {

// The row position is the creature type used for lookup, and the first number repeats it, so rows
// cannot be reordered.
constexpr Tk1CreatureProfile kProfiles[TK1_CREATURE_PROFILE_COUNT] = {
    {0, 3, 1, 8, 20, 150, 55, 150, 55, 240, 4, 0xFD40, 0x0482, 40, 1, 10667},
    {1, 2, 1, 15, 32, 80, 20, 110, 20, 15, 3, 0xFC41, 0x0480, 30, 1, 13225},
    {2, 6, 3, 3, 5, 10, 50, 10, 110, 0, 0, 0xFD20, 0x4510, 20, 1, 28938},
    {3, 10, 2, 10, 21, 58, 30, 40, 80, 0, 5, 0xF910, 0x04B4, 25, 1, 38570},
    {4, 4, 5, 9, 8, 90, 45, 101, 65, 0, 4, 0xFE93, 0x0701, 40, 1, 22783},
    {5, 2, 2, 20, 18, 30, 100, 60, 30, 0, 3, 0xFFD6, 0x0581, 25, 1, 17208},
    {6, 1, 1, 120, 10, 5, 5, 165, 5, 0, 6, 0xFC84, 0x070C, 10, 1, 4337},
    {7, 3, 4, 185, 15, 40, 170, 50, 10, 5, 4, 0xFD93, 0x0300, 35, 1, 9668},
    {8, 3, 4, 11, 16, 55, 15, 30, 80, 0, 6, 0xFB30, 0x5864, 45, 1, 18052},
    {9, 3, 0, 21, 14, 219, 240, 120, 35, 0, 3, 0xF920, 0x0282, 50, 1, 15359},
    {10, 4, 2, 17, 12, 20, 25, 33, 40, 0, 3, 0xFB20, 0x1480, 45, 1, 21655},
    {11, 2, 3, 255, 8, 105, 45, 80, 60, 0, 1, 0xFD95, 0x18C6, 40, 1, 21925},
    {12, 3, 0, 7, 7, 22, 22, 20, 80, 0, 4, 0xFA30, 0x1280, 50, 1, 26006},
    {13, 3, 3, 5, 10, 90, 42, 39, 88, 100, 4, 0xFA30, 0x14A2, 55, 1, 22341},
    {14, 5, 3, 10, 20, 75, 47, 44, 90, 0, 5, 0xFD60, 0x05B8, 40, 1, 55634},
    {15, 1, 10, 18, 19, 45, 72, 70, 35, 35, 4, 0xFFC5, 0x0381, 50, 1, 5547},
    {16, 3, 3, 13, 8, 25, 28, 20, 41, 0, 3, 0xFC30, 0x0680, 45, 1, 8520},
    {17, 2, 4, 1, 16, 28, 180, 8, 150, 20, 4, 0xF710, 0x04A0, 45, 1, 6653},
    {18, 5, 0, 14, 6, 105, 140, 60, 70, 0, 4, 0xFA30, 0x0280, 45, 1, 31487},
    {19, 8, 2, 5, 18, 61, 15, 33, 65, 0, 5, 0xFC40, 0x4060, 60, 1, 44183},
    {20, 1, 3, 25, 25, 66, 75, 144, 50, 0, 3, 0xFD93, 0x10DE, 40, 1, 30361},
    {21, 2, 5, 7, 15, 130, 33, 77, 60, 0, 4, 0xFC30, 0x0082, 55, 1, 26986},
    {22, 4, 3, 10, 14, 100, 68, 100, 75, 0, 3, 0xF920, 0x1480, 60, 1, 48633},
    {23, 9, 3, 12, 22, 210, 255, 180, 130, 0, 5, 0xFB52, 0x78AA, 100, 1, 65447},
    {24, 5, 6, 13, 28, 255, 110, 255, 70, 0, 4, 0xFC30, 0x068A, 70, 1, 49084},
    {25, 9, 3, 12, 22, 210, 255, 180, 130, 0, 5, 0xFB52, 0x78AA, 100, 1, 65468},
    {26, 9, 3, 255, 255, 210, 255, 180, 130, 0, 5, 0xFB52, 0x78AA, 100, 1, 65520},
};

// Direction 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1, so flipping bit 1 (direction ^ 2)
// gives the opposite direction.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Search orders for picking a champion cell. Each row names every cell once, so an open cell is
// found whichever row is used.
constexpr int kCellOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};

// Distances and scores are worked out in 64 bits and saturate here instead of wrapping.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Goes through unsigned arithmetic, where overflow wraps by definition; a signed addition would be
// undefined at the limits.
int32_t wrap_add(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Stops at 0 and lifts a negative value to 0, so the later tests for a cooldown equal to 0 hold.
int32_t step_down(int32_t v) { return v <= 1 ? 0 : v - 1; }

int32_t &word(Tk1CreatureAiState &s, int i) { return s.words[i]; }
int32_t word(const Tk1CreatureAiState &s, int i) { return s.words[i]; }

bool same_map(const Tk1CreatureTickInput &in) { return in.map == in.party_map; }

// Coordinates are widened before subtracting, so the difference cannot overflow. Maps are not
// compared, so the number means something only after same_map has been checked.
int64_t party_distance(const Tk1CreatureTickInput &in) {
    return std::llabs(int64_t{in.x} - in.party_x) + std::llabs(int64_t{in.y} - in.party_y);
}

// The mask bit and a positive value are both required; one without the other leaves the cell
// closed.
bool cell_open(const Tk1CreatureTickInput &in, int cell) {
    return ((in.cell_mask >> cell) & 1) && in.cell_value[cell] > 0;
}

Tk1TimelineEvent tick_event(const Tk1CreatureTickInput &in, int64_t delay, int32_t type,
                            int32_t state) {
    Tk1TimelineEvent e{};
    e.kind = 1;
    e.fire_tick = static_cast<uint32_t>(in.tick) + static_cast<uint32_t>(delay);
    e.map = in.map;
    e.x = in.x;
    e.y = in.y;
    e.w6 = in.group;
    e.w7 = type;
    e.w8 = state;
    return e;
}

void clear_result(Tk1CreatureTickResult *result) {
    *result = Tk1CreatureTickResult{};
    // -1 stands for no next event, and the exits through state 6 leave it in place.
    result->event.kind = -1;
}

void put_word(uint8_t *out, int32_t value) {
    gk_put_le32(out, static_cast<uint32_t>(value));
}

int32_t get_word(const uint8_t *in) {
    return static_cast<int32_t>(gk_le32(in));
}

}  // namespace

const Tk1CreatureProfile *CREATURE_GetProfile_Compat(int type) {
    if (type < 0 || type >= TK1_CREATURE_PROFILE_COUNT) return nullptr;
    return &kProfiles[type];
}

int F0790_CREATURE_GetManhattanDistance_Compat(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                               int32_t *out) {
    if (!out) return 0;
    *out = clamp32(std::llabs(int64_t{x1} - x2) + std::llabs(int64_t{y1} - y2));
    return 1;
}

// Judges by map and line of sight alone. Sight range and invisibility are applied in
// F0792_CREATURE_Perceive_Compat instead.
int F0791_CREATURE_IsDestinationVisible_Compat(const Tk1CreatureTickInput *input, int32_t *out) {
    if (out) *out = 0;
    if (!input || !out || !same_map(*input)) return 0;
    if (input->line_of_sight) *out = clamp32(party_distance(*input));
    return input->line_of_sight ? 1 : 0;
}

// Returns 1 whenever the arguments are complete, even with the party on another map; the findings
// are in the outputs. distance is filled only when the party is seen, so a smell alone gives 0.
int F0792_CREATURE_Perceive_Compat(const Tk1CreatureTickInput *input,
                                   const Tk1CreatureProfile *profile, int32_t *sees,
                                   int32_t *distance, int32_t *smells) {
    if (sees) *sees = 0;
    if (distance) *distance = 0;
    if (smells) *smells = 0;
    if (!input || !profile || !sees || !distance || !smells) return 0;
    if (!same_map(*input)) return 1;
    // Smell needs neither a line of sight nor a visible party, but reaches just half its range,
    // rounded up: a smell range of 5 works up to distance 3.
    const int64_t d = party_distance(*input);
    const bool visible = !input->party_invisible || (profile->attributes & TK1_CREATURE_SEES_INVISIBLE);
    *sees = visible && d <= profile->sight_range && input->line_of_sight;
    *distance = *sees ? clamp32(d) : 0;
    *smells = profile->smell_range > 0 && d <= (int64_t{profile->smell_range} + 1) / 2;
    return 1;
}

// Computes a transition without storing it. Seeing the party leads from 0 to 1 and then to 4;
// losing it leads from 3 to 4 and then to 1. States 2 and 5 wait for their counter to run out.
// State 3 is never entered from another state here: F0804_CREATURE_Tick_Compat sets it after a
// blow.
int F0793_CREATURE_ComputeNextState_Compat(const Tk1CreatureAiState *state,
                                           const Tk1CreatureTickInput *input, int sees, int smells,
                                           int32_t *new_state, int32_t *aggression_change) {
    if (new_state) *new_state = 0;
    if (aggression_change) *aggression_change = 0;
    if (!state || !input || !new_state || !aggression_change) return 0;
    bool party = false;
    // With no entry above zero the answer is state 6, whatever the creature perceives. That state
    // is final, since the switch below offers no way out of it.
    for (int32_t w : input->party) party = party || w > 0;
    if (!party) {
        *new_state = 6;
        return 1;
    }
    int32_t s = word(*state, TK1_AI_BRAIN_STATE);
    // A stored value outside the known states starts again from 0.
    if (s < 0 || s > 6) s = 0;
    const int32_t counter = word(*state, TK1_AI_BRAIN_STATE_COUNTER);
    int32_t next = s, change = 0;
    switch (s) {
    case 0:
        next = (sees || smells) ? 1 : 0;
        change = sees ? 5 : smells ? 3 : 0;
        break;
    case 1:
        next = sees ? 4 : 1;
        change = sees ? 5 : smells ? 0 : -1;
        break;
    case 2: next = counter <= 0 ? 4 : 2; break;
    case 3:
        next = sees ? 3 : 4;
        change = sees ? 1 : -1;
        break;
    case 4:
        next = (sees || smells) ? 4 : 1;
        change = sees ? 2 : smells ? 0 : -2;
        break;
    case 5: next = counter <= 0 ? 0 : 5; break;
    default: next = 6; break;
    }
    *new_state = next;
    *aggression_change = change;
    return 1;
}

int F0794_CREATURE_ApplyFreezeLifeGate_Compat(const Tk1CreatureTickInput *input,
                                              const Tk1CreatureProfile *profile, int32_t *frozen,
                                              int32_t *delay) {
    if (frozen) *frozen = 0;
    if (delay) *delay = 0;
    if (!input || !profile || !frozen || !delay) return 0;
    // Archenemies ignore the freeze. Other creatures get a delay of 4, after which the gate is
    // tested again.
    if (input->freeze_counter > 0 && !(profile->attributes & TK1_CREATURE_ARCHENEMY)) {
        *frozen = 1;
        *delay = 4;
    }
    return 1;
}

// Counts several ticks down at once and stops at 0: with n = 3 a cooldown of 5 becomes 2 and one
// of 2 becomes 0. A negative n is taken as 0, so it cannot lengthen a cooldown.
int F0795_CREATURE_DecrementCounters_Compat(Tk1CreatureAiState *state, int32_t n) {
    if (!state) return 0;
    const int32_t k = std::max(n, 0);
    for (int i : {TK1_AI_BRAIN_ATTACK_COOLDOWN, TK1_AI_BRAIN_MOVE_COOLDOWN, TK1_AI_BRAIN_STATE_COUNTER}) {
        int32_t &v = word(*state, i);
        v = v > k ? v - k : 0;
    }
    word(*state, TK1_AI_BRAIN_TICK_COUNT) = wrap_add(word(*state, TK1_AI_BRAIN_TICK_COUNT), k);
    return 1;
}

int F0796_CREATURE_PickChampion_Compat(const Tk1CreatureTickInput *input, int32_t *cell) {
    if (cell) *cell = -1;
    if (!input || !cell) return 0;
    int fallback = -1;
    for (int k = 0; k < 4 && fallback < 0; ++k)
        if (cell_open(*input, k)) fallback = k;
    // With a line of sight the direction itself picks the row, so direction 2 tries cells 2, 3, 0,
    // 1. Without it just rows 0 and 1 are used, chosen by the inverted lowest bit: direction 0
    // gives row 1 and direction 1 gives row 0.
    const int row = input->line_of_sight ? std::clamp(input->direction_to_party, 0, 3)
                                         : (~input->direction_to_party) & 1;
    int chosen = -1;
    for (int i = 0; i < 4 && chosen < 0; ++i)
        if (cell_open(*input, kCellOrder[row][i])) chosen = kCellOrder[row][i];
    if (chosen < 0) chosen = fallback;
    *cell = chosen;
    return chosen >= 0 ? 1 : 0;
}

// A shorter distance and a lower cell value both raise the score: distance 3 with value 40 gives
// 10000 - 30 - 40 = 9930. Closed cells get -1.
int F0797_CREATURE_ScoreCandidates_Compat(const Tk1CreatureTickInput *input, int32_t scores[4]) {
    if (!input || !scores) return 0;
    const int64_t d = party_distance(*input);
    for (int k = 0; k < 4; ++k)
        scores[k] = cell_open(*input, k) ? clamp32(10000 - 10 * d - input->cell_value[k]) : -1;
    return 1;
}

// The tests run in order of precedence and the first match sets the code, so a wall hides a
// creature in the same direction. A door blocks unless its exception bit is set, and shares code 4
// with restricted squares. A bad call leaves code 1 and so reads as a wall.
int F0798_CREATURE_IsDirectionOpen_Compat(const Tk1CreatureTickInput *input,
                                          const Tk1CreatureProfile *profile, int direction,
                                          int allow_e, int32_t *code) {
    if (code) *code = 1;
    if (!input || !profile || !code || direction < 0 || direction > 3) return 0;
    const auto in = [direction](int32_t mask) { return ((mask >> direction) & 1) != 0; };
    int32_t c = 0;
    if (in(input->mask_wall)) c = 1;
    else if (in(input->mask_door) && !in(input->mask_door_exception)) c = 4;
    else if (in(input->mask_creature)) c = 2;
    else if (in(input->mask_material) && !(profile->attributes & TK1_CREATURE_NON_MATERIAL)) c = 3;
    else if (in(input->mask_restricted) && !allow_e && !(profile->attributes & TK1_CREATURE_PASSES_E))
        c = 4;
    *code = c;
    return c == 0 ? 1 : 0;
}

int F0799_CREATURE_PickMoveDirection_Compat(const Tk1CreatureTickInput *input,
                                            const Tk1CreatureProfile *profile, int primary,
                                            int secondary, int allow_e, uint32_t *rng,
                                            int32_t *direction) {
    if (direction) *direction = -1;
    if (!input || !profile || !direction || primary < 0 || primary > 3) return 0;
    int32_t code;
    if (F0798_CREATURE_IsDirectionOpen_Compat(input, profile, primary, allow_e, &code)) {
        *direction = primary;
        return 1;
    }
    // The order of these tests matters. The draw is made only for a valid second direction that
    // differs from the first, but before that direction is tested for being open; swapping the
    // last two would change the number of draws and with it later random results. When the draw is
    // not 0, the second direction is skipped even if it is open.
    if (secondary >= 0 && secondary <= 3 && secondary != primary &&
        F0732_COMBAT_RngRandom_Compat(rng, 2) == 0 &&
        F0798_CREATURE_IsDirectionOpen_Compat(input, profile, secondary, allow_e, &code)) {
        *direction = secondary;
        return 1;
    }
    const int opposite = primary ^ 2;
    if (F0798_CREATURE_IsDirectionOpen_Compat(input, profile, opposite, allow_e, &code)) {
        *direction = opposite;
        return 1;
    }
    // The original drew a random direction here and then gave up anyway;
    // the draw is kept because later draws depend on it.
    F0732_COMBAT_RngRandom_Compat(rng, 4);
    return 0;
}

// The state is checked for null and otherwise unused. Map and coordinates are the party's, where
// the blow lands, while group names the striker and target holds the champion cell.
int F0800_CREATURE_EmitCombatAction_Compat(const Tk1CreatureAiState *state,
                                           const Tk1CreatureTickInput *input,
                                           const Tk1CreatureProfile *profile, int cell,
                                           Tk1CombatAction *action) {
    if (!action) return 0;
    *action = Tk1CombatAction{};
    if (!state || !input || !profile || cell < 0 || cell > 3) return 0;
    action->kind = 2;
    action->word1 = 63;
    action->attack_type = profile->attack_type;
    action->attack = profile->attack;
    action->map = input->party_map;
    action->x = input->party_x;
    action->y = input->party_y;
    action->group = input->group;
    action->target = cell;
    action->delay = profile->attack_delay;
    return 1;
}

// Does not test whether the square can be entered, so the direction must already have been
// accepted by F0799_CREATURE_PickMoveDirection_Compat.
int F0801_CREATURE_EmitMovement_Compat(const Tk1CreatureAiState *state,
                                       const Tk1CreatureTickInput *input, int direction,
                                       Tk1CreatureTickResult *result) {
    if (!state || !input || !result || direction < 0 || direction > 3) return 0;
    result->move.x = wrap_add(input->x, kDx[direction]);
    result->move.y = wrap_add(input->y, kDy[direction]);
    result->move.direction = direction;
    result->move.second_square = 0;
    return 1;
}

// Expects the square reached by the first step and overwrites the move with the one beyond it:
// from (5, 5) in direction 1 the first step gives (6, 5) and this gives (7, 5).
int F0801b_CREATURE_EmitArchenemySecondSquare_Compat(int32_t x, int32_t y, int direction,
                                                     Tk1CreatureTickResult *result) {
    if (!result || direction < 0 || direction > 3) return 0;
    result->move.x = wrap_add(x, kDx[direction]);
    result->move.y = wrap_add(y, kDy[direction]);
    result->move.direction = direction;
    result->move.second_square = 1;
    return 1;
}

int F0802_CREATURE_EmitNextTickEvent_Compat(int32_t state_word, const Tk1CreatureTickInput *input,
                                            int flag, int32_t delay, Tk1TimelineEvent *event) {
    if (!event) return 0;
    *event = Tk1TimelineEvent{};
    event->kind = -1;
    if (!input || !flag) return 0;
    *event = tick_event(*input, std::max(delay, 1), 0, state_word);
    return 1;
}

int F0803_CREATURE_EmitSelfDamage_Compat(const Tk1CreatureTickInput *input,
                                         const Tk1CreatureProfile *profile,
                                         Tk1CombatAction *action) {
    if (!action) return 0;
    *action = Tk1CombatAction{};
    if (!input || !profile) return 0;
    const int32_t *f = input->self_damage;
    if (!f[0] && !f[1] && !f[2]) return 0;
    action->kind = 4;
    // The second flag takes precedence over the first, so type 5 is used only when the first is
    // set and the second is not.
    action->attack_type = f[1] ? 0 : f[0] ? 5 : 0;
    action->attack = input->self_damage_amount;
    action->map = input->map;
    action->x = input->x;
    action->y = input->y;
    action->group = input->group;
    action->target = input->group;
    return 1;
}

// Returns 0 with the outputs untouched when an argument is missing or the type has no profile.
// Cooldowns drop by one for each call that gets past the early exits, however many world ticks lie
// between two events.
int F0804_CREATURE_Tick_Compat(const Tk1CreatureAiState *state_in, const Tk1CreatureTickInput *input,
                               uint32_t *rng, Tk1CreatureAiState *state_out,
                               Tk1CreatureTickResult *result) {
    if (!state_in || !input || !rng || !state_out || !result) return 0;
    const Tk1CreatureProfile *profile = CREATURE_GetProfile_Compat(input->creature_type);
    if (!profile) return 0;
    const Tk1CreatureAiState in = *state_in;  // the two may be one record
    *state_out = in;
    Tk1CreatureAiState &st = *state_out;
    clear_result(result);
    // The reported difference is the change in the generator's value, not a number of draws; it is
    // 0 when nothing was drawn.
    const uint32_t before = *rng;
    auto difference = [&]() { return static_cast<int32_t>(*rng - before); };
    auto copy_counters = [&]() {
        result->move_cooldown = word(st, TK1_AI_BRAIN_MOVE_COOLDOWN);
        result->attack_cooldown = word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN);
        result->state_counter = word(st, TK1_AI_BRAIN_STATE_COUNTER);
    };

    int32_t frozen, frozen_delay;
    F0794_CREATURE_ApplyFreezeLifeGate_Compat(input, profile, &frozen, &frozen_delay);
    // This exit comes before the counters are touched, so a frozen group keeps its state and
    // cooldowns and merely gets a new event.
    if (frozen) {
        result->kind = TK1_CREATURE_RESULT_FROZEN;
        result->new_state = word(in, TK1_AI_BRAIN_STATE);
        result->delay = frozen_delay;
        result->event = tick_event(*input, frozen_delay, input->creature_type, result->new_state);
        copy_counters();
        return 1;
    }

    int32_t sees, distance, smells;
    F0792_CREATURE_Perceive_Compat(input, profile, &sees, &distance, &smells);
    if (!sees) distance = 0;

    // A group already in state 6 leaves without a next event, so this result gives nothing to wake
    // it again.
    if (word(in, TK1_AI_BRAIN_STATE) == 6) {
        result->kind = TK1_CREATURE_RESULT_NO_PARTY;
        result->new_state = 6;
        result->word7 = 1;
        copy_counters();
        return 1;
    }

    // Must come before the transition, which ends states 2 and 5 on a counter of 0: a counter of 1
    // therefore ends the wait in this very tick.
    word(st, TK1_AI_BRAIN_STATE_COUNTER) = step_down(word(st, TK1_AI_BRAIN_STATE_COUNTER));
    word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN) = step_down(word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN));
    word(st, TK1_AI_BRAIN_MOVE_COOLDOWN) = step_down(word(st, TK1_AI_BRAIN_MOVE_COOLDOWN));
    word(st, TK1_AI_BRAIN_TICK_COUNT) = wrap_add(word(st, TK1_AI_BRAIN_TICK_COUNT), 1);

    int32_t s, change;
    F0793_CREATURE_ComputeNextState_Compat(&st, input, sees, smells, &s, &change);
    // Aggression is held between 0 and 100. It is stored for later, but no choice of action in
    // this function depends on it.
    const int64_t sum = int64_t{word(st, TK1_AI_BRAIN_AGGRESSION)} + change;
    int32_t aggression = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, 100));

    bool strike = false, move = false;
    const int type = input->creature_type;
    const bool archenemy = (profile->attributes & TK1_CREATURE_ARCHENEMY) != 0;
    // Refers into the state record, so changes made through counter are saved without a further
    // store.
    int32_t &counter = word(st, TK1_AI_BRAIN_STATE_COUNTER);
    // Adjustments by type may replace the state just computed. They can also set strike or move,
    // which take the place of the state switch further down.
    switch (type) {
    case 1: case 14: case 20: case 24:
        strike = sees && s == 3 && distance >= 2;
        break;
    case 2:
        // Strikes once and backs off for a few ticks.
        if (s == 3 && sees && distance == 1) {
            result->engaged = 1;
            s = 2;
            counter = std::max(counter, 4);
            strike = true;
        }
        break;
    case 3:
        if (sees) {
            result->engaged = 1;
            // State 1 together with sight occurs only on the tick that leaves state 0, so this
            // type skips a step and moves at once.
            if (s == 1) {
                s = 4;
                move = true;
            }
        }
        break;
    case 4: aggression = std::min(aggression + aggression / 4, 100); break;
    case 5: aggression = aggression * 3 / 4; break;
    case 6:
        // strike is not set, so this type backs off after its first blow instead of striking again
        // from state 3.
        if (sees && s == 3) {
            s = 2;
            counter = std::max(counter, 8);
        }
        aggression = aggression * 2 / 3;
        break;
    case 7: case 8: case 11: case 13:
        strike = sees && s == 3;
        break;
    case 16:
        strike = sees && s == 3 && distance == 1;
        break;
    case 17:
        // 75 * 4 / 3 is exactly 100, so 76 is the first sum that needs the fixed value to stay in
        // range.
        aggression = sum >= 76 ? 100 : aggression * 4 / 3;
        strike = s == 3;
        break;
    case 21:
        if (sees && s == 3) result->engaged = 1;
        // 67 + 33 is 100, so the fixed value is needed from 68 up.
        aggression = sum >= 68 ? 100 : aggression + aggression / 2;
        break;
    case 23: case 25: case 26:
        // Asks do_move for a step of two squares. The flag is set whether or not a move follows.
        if (sees && (s == 4 || s == 1) && archenemy) result->second_square = 1;
        break;
    default: break;
    }
    if (strike) result->engaged = 1;
    word(st, TK1_AI_BRAIN_AGGRESSION) = aggression;

    // Starts the attack cooldown, so a further blow has to wait until it has been counted down to
    // 0. attack_emitted also keeps self damage from replacing this action.
    auto try_blow = [&](int32_t cell) {
        F0800_CREATURE_EmitCombatAction_Compat(&st, input, profile, cell, &result->action);
        result->kind = TK1_CREATURE_RESULT_ATTACK;
        result->attack_emitted = 1;
        word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN) = profile->attack_delay;
        word(st, TK1_AI_BRAIN_TARGET_CELL) = cell;
    };
    auto do_move = [&]() {
        int32_t direction;
        // The direction is picked before the cooldown is looked at, so a group that still has to
        // wait uses up the same random draws as one that moves.
        const int found = F0799_CREATURE_PickMoveDirection_Compat(
            input, profile, input->direction_to_party, input->second_direction_to_party, 0, rng,
            &direction);
        if (found && word(st, TK1_AI_BRAIN_MOVE_COOLDOWN) == 0) {
            F0801_CREATURE_EmitMovement_Compat(&st, input, direction, result);
            result->kind = TK1_CREATURE_RESULT_MOVE;
            result->move_emitted = 1;
            word(st, TK1_AI_BRAIN_LAST_MOVE_DIRECTION) = direction;
            word(st, TK1_AI_BRAIN_MOVE_COOLDOWN) = profile->move_delay;
            if (result->second_square && archenemy)
                F0801b_CREATURE_EmitArchenemySecondSquare_Compat(result->move.x, result->move.y,
                                                                 direction, result);
        } else {
            result->kind = TK1_CREATURE_RESULT_NOTHING;
        }
    };
    auto do_strike = [&]() {
        int32_t cell;
        const int has_cell = F0796_CREATURE_PickChampion_Compat(input, &cell);
        // A blow needs the party in sight at distance 1. Seen from further away, the state becomes
        // 4 so that the next tick approaches; during a cooldown the group keeps its state and does
        // nothing.
        if (has_cell && sees && distance == 1) {
            if (word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN) == 0) try_blow(cell);
            else result->kind = TK1_CREATURE_RESULT_NOTHING;
        } else {
            if (sees && distance > 1) s = 4;
            result->kind = TK1_CREATURE_RESULT_NOTHING;
        }
    };

    if (strike) {
        do_strike();
    } else if (move) {
        do_move();
    } else {
        switch (s) {
        case 1: do_move(); break;
        case 2:
            // The counter already dropped once at the start of the tick, so it falls by two per
            // tick here: 4 becomes 2, then 0, and the third tick goes on to state 4.
            if (counter > 0) --counter;
            result->kind = TK1_CREATURE_RESULT_BACKING_OFF;
            break;
        case 3: do_strike(); break;
        case 4: {
            int32_t cell;
            const int has_cell = F0796_CREATURE_PickChampion_Compat(input, &cell);
            // A successful blow leads to state 3. A group beside the party whose cooldown is still
            // running takes the other branch and tries to move.
            if (sees && distance == 1 && word(st, TK1_AI_BRAIN_ATTACK_COOLDOWN) == 0 && has_cell) {
                try_blow(cell);
                s = 3;
            } else {
                do_move();
            }
            break;
        }
        case 5:
            if (counter > 0) --counter;
            result->kind = TK1_CREATURE_RESULT_WAITING;
            break;
        case 6:
            // Reached when the party has just been found to have no entry above zero. The lowered
            // counters and the aggression are already stored, and no event is created.
            word(st, TK1_AI_BRAIN_STATE) = 6;
            result->kind = TK1_CREATURE_RESULT_NO_PARTY;
            result->new_state = 6;
            result->word7 = 1;
            copy_counters();
            result->generator_difference = difference();
            return 1;
        default: result->kind = TK1_CREATURE_RESULT_NOTHING; break;
        }
    }

    // Blow and self damage share one action slot, and F0803_CREATURE_EmitSelfDamage_Compat clears
    // it before filling it, so it may run only when no blow was made.
    if (!result->attack_emitted) {
        if (F0803_CREATURE_EmitSelfDamage_Compat(input, profile, &result->action)) result->self_damage = 1;
    }

    // The next event comes after the shorter of the two delays: 10 for moving and 4 for attacking
    // give 4. An attack delay of 0 is left out, as it would otherwise win the minimum.
    int64_t delay = profile->attack_delay > 0 ? std::min(profile->move_delay, profile->attack_delay)
                                               : profile->move_delay;
    if (delay < 1) delay = 1;
    result->event = tick_event(*input, delay, type, s);

    // These words are not cleared when the party is out of sight, so they keep the last known
    // position and its tick.
    if (sees) {
        word(st, TK1_AI_BRAIN_LAST_SEEN_X) = input->party_x;
        word(st, TK1_AI_BRAIN_LAST_SEEN_Y) = input->party_y;
        word(st, TK1_AI_BRAIN_LAST_SEEN_TICK) = input->tick;
    }
    word(st, TK1_AI_BRAIN_STATE) = s;
    result->new_state = s;
    result->delay = static_cast<int32_t>(delay);
    copy_counters();
    result->generator_difference = difference();
    word(st, TK1_AI_BRAIN_GENERATOR_DRIFT) =
        wrap_add(word(st, TK1_AI_BRAIN_GENERATOR_DRIFT), result->generator_difference);
    return 1;
}

// Writes the words in little-endian order, then the four state bytes unchanged. The record is
// zeroed first, so a byte not covered by either has a fixed value.
int F0805_CREATURE_AIStateSerialize_Compat(const Tk1CreatureAiState *state, uint8_t *buffer,
                                           size_t size) {
    if (!state || !buffer || size < TK1_CREATURE_AI_RECORD_SIZE) return 0;
    std::memset(buffer, 0, TK1_CREATURE_AI_RECORD_SIZE);
    for (int i = 0; i < TK1_CREATURE_AI_WORD_COUNT; ++i) put_word(buffer + 4 * i, state->words[i]);
    std::memcpy(buffer + 4 * TK1_CREATURE_AI_WORD_COUNT, state->bytes, 4);
    return TK1_CREATURE_AI_RECORD_SIZE;
}

// Checks the size but not the values read; an unknown brain state is dealt with later, in the
// transition function.
int F0806_CREATURE_AIStateDeserialize_Compat(Tk1CreatureAiState *state, const uint8_t *buffer,
                                             size_t size) {
    if (!state || !buffer || size < TK1_CREATURE_AI_RECORD_SIZE) return 0;
    for (int i = 0; i < TK1_CREATURE_AI_WORD_COUNT; ++i) state->words[i] = get_word(buffer + 4 * i);
    std::memcpy(state->bytes, buffer + 4 * TK1_CREATURE_AI_WORD_COUNT, 4);
    return TK1_CREATURE_AI_RECORD_SIZE;
}

namespace {

// Words of the tick input in their saved order: 0-18, then 21-33.
constexpr int stored_input_word(int i) { return i < 19 ? i : i + 2; }
// The input starts with 34 words but 32 are stored. Words 19 and 20 are left out, so stored word
// 19 is input word 21 and stored word 31 is input word 33.
constexpr int kStoredInputWords = 32;

}  // namespace

int F0807_CREATURE_TickInputSerialize_Compat(const Tk1CreatureTickInput *input, uint8_t *buffer,
                                             size_t size) {
    if (!input || !buffer || size < TK1_CREATURE_TICK_INPUT_READ_SIZE) return 0;
    int32_t words[34];
    // Copies the start of the structure as raw words, so it must begin with 34 consecutive 32-bit
    // values. Moving one of those fields changes the saved format.
    std::memcpy(words, input, sizeof words);
    for (int i = 0; i < kStoredInputWords; ++i) put_word(buffer + 4 * i, words[stored_input_word(i)]);
    return TK1_CREATURE_TICK_INPUT_SIZE;
}

int F0808_CREATURE_TickInputDeserialize_Compat(Tk1CreatureTickInput *input, const uint8_t *buffer,
                                               size_t size) {
    if (!input || !buffer || size < TK1_CREATURE_TICK_INPUT_READ_SIZE) return 0;
    int32_t words[34];
    // Starts from the caller's present values because words 19 and 20 are not in the buffer. They
    // come through unchanged, so the caller must have set them.
    std::memcpy(words, input, sizeof words);
    for (int i = 0; i < kStoredInputWords; ++i) words[stored_input_word(i)] = get_word(buffer + 4 * i);
    std::memcpy(input, words, sizeof words);
    return TK1_CREATURE_TICK_INPUT_SIZE;
}

namespace {

// The layout is 64 bytes of head words, the action, 16 bytes of move, the event and one last word.
// The assertion below stops the build if a nested size changes without the total.
constexpr size_t kResultHeadWords = 16;
constexpr size_t kResultActionAt = 4 * kResultHeadWords;
constexpr size_t kResultMoveAt = kResultActionAt + TK1_COMBAT_ACTION_SIZE;
constexpr size_t kResultEventAt = kResultMoveAt + 16;
constexpr size_t kResultLastAt = kResultEventAt + kTk1TimelineEventSize;
static_assert(kResultLastAt + 4 == TK1_CREATURE_TICK_RESULT_SIZE);

}  // namespace

int F0809a_CREATURE_TickResultSerialize_Compat(const Tk1CreatureTickResult *result, uint8_t *buffer,
                                               size_t size) {
    if (!result || !buffer || size < TK1_CREATURE_TICK_RESULT_SIZE) return 0;
    int32_t head[kResultHeadWords];
    std::memcpy(head, result, sizeof head);
    for (size_t i = 0; i < kResultHeadWords; ++i) put_word(buffer + 4 * i, head[i]);
    // A nested failure returns 0 after part of the buffer has been written, so the bytes count
    // only when the size is returned.
    if (!F0740_COMBAT_ActionSerialize_Compat(&result->action, buffer + kResultActionAt,
                                             TK1_COMBAT_ACTION_SIZE))
        return 0;
    const int32_t move[4] = {result->move.x, result->move.y, result->move.direction,
                             result->move.second_square};
    for (int i = 0; i < 4; ++i) put_word(buffer + kResultMoveAt + 4 * i, move[i]);
    if (!F0725_TIMELINE_EventSerialize_Compat(&result->event, buffer + kResultEventAt,
                                              kTk1TimelineEventSize))
        return 0;
    put_word(buffer + kResultLastAt, result->last_word);
    return TK1_CREATURE_TICK_RESULT_SIZE;
}

int F0809b_CREATURE_TickResultDeserialize_Compat(Tk1CreatureTickResult *result,
                                                 const uint8_t *buffer, size_t size) {
    if (!result || !buffer || size < TK1_CREATURE_TICK_RESULT_SIZE) return 0;
    // Decoding works on a copy that is assigned at the very end, so a nested failure leaves the
    // caller's result as it was.
    Tk1CreatureTickResult r = *result;
    int32_t head[kResultHeadWords];
    for (size_t i = 0; i < kResultHeadWords; ++i) head[i] = get_word(buffer + 4 * i);
    // The first 16 words are copied back as raw memory, so the structure must begin with them in
    // the order used when saving.
    std::memcpy(&r, head, sizeof head);
    if (!F0741_COMBAT_ActionDeserialize_Compat(&r.action, buffer + kResultActionAt,
                                               TK1_COMBAT_ACTION_SIZE))
        return 0;
    r.move.x = get_word(buffer + kResultMoveAt);
    r.move.y = get_word(buffer + kResultMoveAt + 4);
    r.move.direction = get_word(buffer + kResultMoveAt + 8);
    r.move.second_square = get_word(buffer + kResultMoveAt + 12);
    if (!F0726_TIMELINE_EventDeserialize_Compat(buffer + kResultEventAt, &r.event,
                                                kTk1TimelineEventSize))
        return 0;
    r.last_word = get_word(buffer + kResultLastAt);
    *result = r;
    return TK1_CREATURE_TICK_RESULT_SIZE;
}
