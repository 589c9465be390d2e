/*
 * Plans what follows a melee blow on a creature group: damage, death smoke, dropped possessions,
 * the flight of survivors, removal of a dead group and repair of its timeline events. The kill
 * outcome of the damage step feeds the aftermath plan, whose mutation record is split by the
 * dispatch plan into drop, killed-some and killed-all parts. The caller then makes a fear roll
 * from the dispatch and passes the result back in to complete the killed-some part. The damage
 * step hands the live group to the combat code, while the aftermath and dispatch stages read const
 * input and write their output struct. Outputs are generally reset to neutral values before the
 * input is checked, so a failed call still leaves a defined result with ok at 0.
 */
#include "tk1/rules/tk1_melee_aftermath.h"

#include <cstring>

#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_group_behaviour.h"

namespace {

// Events of another kind are not tied to a creature here, so timeline cleanup keeps them as they
// are.
constexpr int kReactionEventKind = 19;
constexpr int32_t kFleeingBehaviour = 5;
constexpr int32_t kFightingBehaviour = 6;
constexpr int32_t kFleeingSecondValue = 2;
// Attribute bit tested when one creature dies and others remain. The death of a whole group drops
// fixed possessions without looking at it.
constexpr int32_t kDropsFixedOnKill = 0x200;
// Cell value for a creature in the middle of the square. It is compared before any masking,
// because 255 & 3 would turn it into corner cell 3.
constexpr int32_t kCentred = 255;

// Zeroes the bytes of the whole struct, so T must stay trivially copyable; a member with a
// constructor or owned memory would break this. Fields whose neutral value is not 0 have to be set
// afterwards.
template <typename T>
void clear(T *out) {
    std::memset(out, 0, sizeof *out);
}

// Cells are packed two bits per creature, creature 0 lowest. With cells 0xE4, creature 2 gives
// (0xE4 >> 4) & 3 = 2. The value 255 is taken as a centred group, not as four creatures in cell 3.
int32_t creature_cell(const Tk1ThingGroup &g, int32_t creature) {
    return g.cells == kCentred ? kCentred : (g.cells >> (2 * creature)) & 3;
}

// Reduces a cell to 0..3 but lets the centred value through. Other values wrap instead of being
// rejected: 6 becomes 2.
int32_t masked_cell(int32_t cell) { return cell == kCentred ? kCentred : cell & 3; }

// Neutral request used wherever no smoke is wanted. Map and position are -1, since 0 would be a
// usable coordinate.
Tk1ExplosionRequest no_smoke() {
    Tk1ExplosionRequest r{};
    r.map = r.x = r.y = -1;
    r.cell = kCentred;
    r.source_b = -1;
    r.extra = -1;
    return r;
}

// Builds the request shared by the aftermath, single-smoke and moving-group plans. The centred
// flag is derived from the cell, so the two cannot disagree. Range checks on the cell are left to
// the callers.
Tk1ExplosionRequest smoke_at(int32_t power, int32_t map, int32_t x, int32_t y, int32_t cell,
                             int32_t tick) {
    Tk1ExplosionRequest r{};
    r.type = TK1_DEATH_SMOKE_TYPE;
    r.power = power;
    r.map = map;
    r.x = x;
    r.y = y;
    r.cell = cell;
    r.centred = cell == kCentred ? 1 : 0;
    r.kept = 0;
    r.start_tick = (uint32_t)tick;
    r.source_a = 0;
    r.source_b = -1;
    r.extra = -1;
    return r;
}

void empty_drop(Tk1V1DropRequest &d) {
    clear(&d);
    d.creature_type = d.map = d.x = d.y = -1;
    d.cell = kCentred;
}

void empty_some(Tk1V1KilledSomeRecord &s) {
    clear(&s);
    s.new_behaviour = s.second_value = -1;
    s.group = s.creature = s.highest_creature = -1;
    s.map = s.x = s.y = -1;
}

void empty_all(Tk1V1KilledAllRecord &a) {
    clear(&a);
    a.group = a.map = a.x = a.y = -1;
}

// Clearing the outer struct zeroes its three parts as well, so each part must be given its -1
// defaults after that, not before.
void empty_dispatch(Tk1V1MutationDispatchPlan &p) {
    clear(&p);
    empty_drop(p.drop);
    empty_some(p.some);
    empty_all(p.all);
}

// Builds the input for the fear roll. The position is read from the record, so s.x and s.y must be
// set first. Callers reach this after their on-party-map test, which is why one map serves for
// group and party, and after the behaviour test, which is why the state is a constant.
void fill_context(Tk1V1KilledSomeRecord &s, int32_t party_x, int32_t party_y, int32_t party_map,
                  int32_t properties, int32_t creature_type, int32_t highest) {
    Tk1V1GroupBehaviorContext &c = s.context;
    clear(&c);
    c.group_x = s.x;
    c.group_y = s.y;
    c.party_x = party_x;
    c.party_y = party_y;
    c.party_map = party_map;
    c.group_map = party_map;
    c.creature.properties = (uint32_t)properties;
    c.creature_type = creature_type;
    c.behaviour_state = kFightingBehaviour;
    c.highest_creature = highest;
}

// Turns a successful fear roll into a change of behaviour. Without a valid record, the party's map
// or a frightened result, the record stays as it was, with new_behaviour and second_value at -1 if
// they came from a fresh plan.
void set_flee(Tk1V1KilledSomeRecord &s, int32_t frightened, int32_t flee_delay) {
    if (!s.ok || !s.on_party_map || !frightened) return;
    s.flee = 1;
    s.new_behaviour = kFleeingBehaviour;
    s.second_value = kFleeingSecondValue;
    s.flee_delay = flee_delay;
}

// Lists cells from the highest creature down to creature 0. count_field is the highest index, not
// the number of creatures: with count_field 2 and cells 0x1B the list is 1, 2, 3 and count is 3.
// Values above 3 are capped, and a negative one gives an empty list.
void fill_cells(const Tk1ThingGroup &g, Tk1V1DropCells &out) {
    clear(&out);
    out.ok = 1;
    const int32_t highest = g.count_field > 3 ? 3 : g.count_field;
    for (int32_t k = highest; k >= 0; --k) out.cells[out.count++] = creature_cell(g, k);
}

// The creature of the square's group an event belongs to, or -1.
int32_t event_creature(int32_t kind, int32_t map, int32_t x, int32_t y, int32_t w8,
                       int32_t square_map, int32_t square_x, int32_t square_y) {
    // Position must match as well as kind, because the creature number in an event has meaning
    // only within its own square's group.
    if (kind != kReactionEventKind || map != square_map || x != square_x || y != square_y)
        return -1;
    // Two separate bands of w8 map to creatures 0..3, so 35 gives creature 2 and 39 gives creature
    // 1. The value 37 between them belongs to neither band and gives -1.
    if (w8 >= 33 && w8 <= 36) return w8 - 33;
    if (w8 >= 38 && w8 <= 41) return w8 - 38;
    return -1;
}

// The leading 0 is the done flag. The receipt functions raise it after their work succeeds, so a
// failed receipt still names its routine.
Tk1V1MeleeRoutineReceipt routine(const char *name, int32_t first, int32_t last) {
    return {0, name, first, last};
}

}  // namespace

// Applies the blow to one creature through the combat code and reports the outcome. Despite the
// name this is not a dry run: the group is passed on as writable, so calling it twice applies the
// damage twice.
int tk1_v1_melee_apply_group_damage_plan_f0190_pc34(const Tk1V1MeleeBlow *blow,
                                                    Tk1ThingGroup *group, int32_t creature,
                                                    Tk1V1GroupDamagePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    plan->kill_outcome = -1;
    plan->cell = kCentred;
    // count_field is the highest valid index, so creature may equal it. A group with count_field 0
    // still has creature 0.
    if (!blow || !group || creature < 0 || creature > group->count_field) return 0;
    plan->ok = 1;
    // Highest creature and cell are recorded before the damage call, which has write access to the
    // group. Later stages thus get the values that held when the blow landed.
    plan->highest_creature = group->count_field;
    plan->cell = creature_cell(*group, creature);
    plan->damage = blow->damage;
    // A blow without damage skips the combat code and keeps its own outcome. The call succeeds
    // with applied at 0, which tells it apart from a blow that reached the group.
    if (blow->damage <= 0) {
        plan->kill_outcome = blow->outcome;
        return 1;
    }
    Tk1CombatResult result{};
    result.outcome = blow->outcome;
    result.damage = blow->damage;
    int32_t outcome = 0;
    if (!F0738_COMBAT_ApplyDamageToGroup_Compat(&result, group, creature, &outcome)) {
        plan->kill_outcome = -1;
        return 0;
    }
    plan->applied = 1;
    plan->kill_outcome = outcome;
    return 1;
}

// Shortcut for callers that need just the outcome. A null out_outcome returns before the group is
// touched; on other failures the outcome is -1.
int tk1_v1_melee_apply_group_damage_f0190_pc34(const Tk1V1MeleeBlow *blow, Tk1ThingGroup *group,
                                               int32_t creature, int32_t *out_outcome) {
    if (!out_outcome) return 0;
    Tk1V1GroupDamagePlan plan;
    const int r = tk1_v1_melee_apply_group_damage_plan_f0190_pc34(blow, group, creature, &plan);
    *out_outcome = plan.kill_outcome;
    return r;
}

// Chooses smoke power from the low two attribute bits: 0 and 3 give 110, 1 gives 190, 2 gives 255.
// The killed-all receipt accepts exactly these three powers, so a new value here must be added
// there too.
int32_t tk1_v1_melee_death_smoke_attack_f0190_pc34(int32_t attributes) {
    switch (attributes & 3) {
    case 1: return 190;
    case 2: return 255;
    default: return 110;
    }
}

// Decides which follow-ups a blow calls for, without carrying them out. A kill asks for mutation,
// smoke and a notice together; the reaction is decided separately and can follow a blow that
// killed one creature or none.
int tk1_v1_melee_aftermath_plan_f0231_pc34(const Tk1V1AftermathInput *input,
                                           Tk1V1AftermathPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    plan->outcome = -1;
    plan->smoke_power = 110;
    plan->smoke_cell = kCentred;
    plan->reaction_code = TK1_MELEE_REACTION_CODE;
    plan->notice = {-1, -1, -1, -1};
    plan->reaction = {0, -1, -1, -1, -1, -1};
    plan->smoke = no_smoke();
    Tk1V1MutationRecord &m = plan->mutation;
    m.kill_outcome = -1;
    m.group = m.creature = m.highest_creature = m.creature_type = m.cell = -1;
    m.party_map = m.target_x = m.target_y = m.current_map = m.party_x = m.party_y = -1;
    if (!input) return 0;
    const Tk1V1AftermathInput &in = *input;
    plan->ok = 1;
    // A kill outcome of -1 means no damage result exists, so the outcome of the blow stands in.
    // The same test further down decides whether damage counts as applied.
    plan->outcome = in.kill_outcome != -1 ? in.kill_outcome : in.blow_outcome;
    plan->smoke_cell = masked_cell(in.cell);
    plan->smoke_power = tk1_v1_melee_death_smoke_attack_f0190_pc34(in.attributes);
    if (in.kill_outcome != -1) {
        plan->damage_applied = 1;
        if (in.kill_outcome == TK1_KILL_CREATURE || in.kill_outcome == TK1_KILL_GROUP) {
            plan->mutation_wanted = plan->smoke_wanted = plan->kill_notice_wanted = 1;
            plan->some_killed = in.kill_outcome == TK1_KILL_CREATURE;
            plan->all_killed = in.kill_outcome == TK1_KILL_GROUP;
            plan->notice = {in.group, in.creature, in.kill_outcome, in.creature_type};
            plan->smoke = smoke_at(plan->smoke_power, in.party_map, in.target_x, in.target_y,
                                   plan->smoke_cell, in.tick);
            // Filled by position, so the values must keep the member order of Tk1V1MutationRecord.
            // The cell goes in unmasked; the possession drop plan masks it later.
            m = {in.kill_outcome, in.group,     in.behaviour,  in.creature,   in.highest_creature,
                 in.creature_type, in.attributes, in.properties, in.cell,       in.party_map,
                 in.target_x,     in.target_y,  in.current_map, in.party_x,   in.party_y};
        }
    }
    // When fear has already changed the group's behaviour, no reaction is requested and its record
    // keeps the -1 defaults.
    if (in.fear_changed) {
        plan->reaction_wanted = 0;
    } else {
        plan->reaction_wanted = plan->outcome != TK1_KILL_GROUP;
        // The reaction details are filled even when the group died and no reaction is wanted, so
        // readers must check reaction_wanted. The group index here also serves the writeback plan
        // for damage without a kill. The reaction is timed one tick ahead: tick 100 gives 101.
        if (in.group >= 0)
            plan->reaction = {in.tick + 1,  in.party_map, in.target_x,
                              in.target_y, in.group,     in.creature_type};
    }
    return 1;
}

// Turns the aftermath plan into the set of actions to carry out, expanding the mutation record
// through the dispatch plan. Smoke, notice and reaction are copied across when their flags are set
// and otherwise keep neutral values.
int tk1_v1_melee_aftermath_apply_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                 Tk1V1AftermathApply *apply) {
    if (!apply) return 0;
    clear(apply);
    apply->smoke = no_smoke();
    empty_dispatch(apply->dispatch);
    apply->writeback_group = -1;
    apply->notice = {-1, -1, -1, -1};
    apply->reaction = {0, -1, -1, -1, -1, -1};
    if (!plan || !plan->ok) return 0;
    apply->smoke_wanted = plan->smoke_wanted;
    if (plan->smoke_wanted) apply->smoke = plan->smoke;
    if (plan->mutation_wanted || plan->some_killed || plan->all_killed) {
        if (!tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&plan->mutation, &apply->dispatch)) {
            // Calling again with a null plan resets the whole output, so the smoke copied above
            // does not survive a failed dispatch.
            tk1_v1_melee_aftermath_apply_plan_f0231_pc34(nullptr, apply);
            return 0;
        }
        const Tk1V1MutationDispatchPlan &d = apply->dispatch;
        // Narrower than the plan's own flag. Killing one creature that lacks the 0x200 attribute,
        // in a group whose behaviour is not 6, leaves nothing to drop or change, so this becomes
        // 0.
        apply->mutation_wanted =
            d.ok && (d.drops_wanted || d.killed_some_wanted || d.killed_all_wanted);
    }
    Tk1V1GroupWriteback w;
    tk1_v1_melee_aftermath_raw_group_writeback_plan_f0231_pc34(plan, &w);
    apply->one = 1;
    apply->writeback_wanted = apply->writeback = w.writeback;
    apply->writeback_group = w.group;
    apply->kill_notice_wanted = plan->kill_notice_wanted;
    if (plan->kill_notice_wanted) apply->notice = plan->notice;
    apply->reaction_wanted = plan->reaction_wanted;
    if (plan->reaction_wanted) apply->reaction = plan->reaction;
    apply->reaction_code = plan->reaction_code;
    apply->ok = 1;
    return 1;
}

// Says whether the damaged group record must be stored back, and which one. Applied damage is
// required, whether or not anything died.
int tk1_v1_melee_aftermath_raw_group_writeback_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                               Tk1V1GroupWriteback *out) {
    if (!out) return 0;
    *out = {0, 0, -1};
    if (!plan || !plan->ok) return 0;
    out->ok = 1;
    out->writeback = plan->damage_applied;
    // The mutation and notice groups are set on a kill alone, so damage without a kill falls
    // through to the reaction's group. If none gives an index, writeback is switched off, since
    // there is no record to write.
    if (plan->mutation.group >= 0)
        out->group = plan->mutation.group;
    else if (plan->notice.group >= 0)
        out->group = plan->notice.group;
    else
        out->group = plan->reaction.group;
    if (out->group < 0) out->writeback = 0;
    return 1;
}

int tk1_v1_melee_aftermath_mutation_dispatch_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                             Tk1V1MutationDispatchPlan *out) {
    if (!out) return 0;
    empty_dispatch(*out);
    if (!plan || !plan->ok) return 0;
    return tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(&plan->mutation, out);
}

// Plans the group's response on the next tick. Time and place are filled for any input, so callers
// must test wake, which stays 0 for a negative group or a group that was wiped out.
int tk1_v1_melee_reaction_plan_f0231_pc34(const Tk1V1ReactionInput *input,
                                          Tk1V1ReactionPlan *plan) {
    if (!plan) return 0;
    *plan = {0, 0, 0, -1, -1, -1, -1, -1, TK1_MELEE_REACTION_CODE};
    if (!input) return 0;
    const Tk1V1ReactionInput &in = *input;
    plan->ok = 1;
    plan->wake = in.group >= 0 && in.outcome != TK1_KILL_GROUP;
    plan->time = in.tick + 1;
    plan->map = in.map;
    plan->x = in.x;
    plan->y = in.y;
    plan->group = in.group;
    plan->creature_type = in.creature_type;
    return 1;
}

int tk1_v1_melee_death_smoke_plan_f0190_pc34(const Tk1V1DeathSmokeInput *input,
                                             Tk1V1DeathSmokePlan *plan) {
    if (!plan) return 0;
    clear(plan);
    plan->smoke = no_smoke();
    if (!input) return 0;
    const Tk1V1DeathSmokeInput &in = *input;
    // An out-of-range cell fails here, whereas the aftermath plan wraps it with a mask. Cell 5 is
    // refused by this function but becomes cell 1 there.
    if ((in.cell < 0 || in.cell > 3) && in.cell != kCentred) return 0;
    plan->ok = 1;
    plan->wanted = in.create ? 1 : 0;
    if (plan->wanted) plan->smoke = smoke_at(in.power, in.map, in.x, in.y, in.cell, in.tick);
    return 1;
}

// Covers a group killed while it is in movement. It demands a whole-group kill and non-negative
// indices, words and tick, and then asks for smoke and removal together; otherwise it returns 0
// with a neutral plan.
int tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(const Tk1V1MovingKilledInput *input,
                                                             Tk1V1MovingKilledPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    plan->group = -1;
    plan->words[0] = plan->words[1] = plan->words[2] = -1;
    plan->smoke = no_smoke();
    if (!input) return 0;
    const Tk1V1MovingKilledInput &in = *input;
    if (in.kill_outcome != TK1_KILL_GROUP || in.group < 0 || in.map < 0 || in.x < 0 ||
        in.y < 0 || in.words[0] < 0 || in.words[1] < 0 || in.words[2] < 0 || in.tick < 0)
        return 0;
    if ((in.cell < 0 || in.cell > 3) && in.cell != kCentred) return 0;
    plan->ok = plan->smoke_wanted = plan->removal_wanted = 1;
    plan->group = in.group;
    for (int i = 0; i < 3; ++i) plan->words[i] = in.words[i];
    plan->smoke = smoke_at(tk1_v1_melee_death_smoke_attack_f0190_pc34(in.attributes), in.map, in.x,
                           in.y, in.cell, in.tick);
    return 1;
}

// Translates the outcome into drop flags. A dead group drops the fixed possessions of every
// creature plus what it carried; a single dead creature drops its fixed possessions if attribute
// 0x200 is set. Other outcomes give a valid request with no flags.
int tk1_v1_melee_possession_drop_plan_f0190_pc34(const Tk1V1DropInput *input,
                                                 Tk1V1DropRequest *request) {
    if (!request) return 0;
    empty_drop(*request);
    if (!input) return 0;
    const Tk1V1DropInput &in = *input;
    request->ok = 1;
    request->creature_type = in.creature_type;
    request->cell = masked_cell(in.cell);
    request->map = in.map;
    request->x = in.x;
    request->y = in.y;
    if (in.kill_outcome == TK1_KILL_GROUP) {
        request->all_fixed = request->carried = 1;
    } else if (in.kill_outcome == TK1_KILL_CREATURE) {
        request->killed_fixed = (in.attributes & kDropsFixedOnKill) ? 1 : 0;
    }
    return 1;
}

// Adds the list of cells to a drop request. The group is needed only when all_fixed is set, and
// its record must then still hold the cells and count, so this has to run before that record is
// cleared.
int tk1_v1_melee_possession_drop_apply_plan_f0190_pc34(const Tk1V1DropRequest *request,
                                                       const Tk1ThingGroup *group,
                                                       Tk1V1DropApply *apply) {
    if (!apply) return 0;
    clear(apply);
    apply->creature_type = apply->map = apply->x = apply->y = -1;
    apply->cell = kCentred;
    if (!request || !request->ok) return 0;
    if (request->all_fixed) {
        Tk1V1DropCells cells;
        if (!tk1_v1_melee_group_fixed_drop_cells_plan_f0190_pc34(group, &cells)) return 0;
        apply->cells_listed = 1;
        apply->count = cells.count;
        // Copies the full array by the destination's size, so both structs must keep cell arrays
        // of equal size. Entries past count are zero from the earlier clear.
        std::memcpy(apply->cells, cells.cells, sizeof apply->cells);
    }
    apply->ok = 1;
    apply->carried = request->carried;
    apply->killed_fixed = request->killed_fixed;
    apply->creature_type = request->creature_type;
    apply->cell = request->cell;
    apply->map = request->map;
    apply->x = request->x;
    apply->y = request->y;
    return 1;
}

int tk1_v1_melee_group_fixed_drop_cells_plan_f0190_pc34(const Tk1ThingGroup *group,
                                                        Tk1V1DropCells *out) {
    if (!out) return 0;
    clear(out);
    if (!group) return 0;
    fill_cells(*group, *out);
    return 1;
}

// Takes one byte per creature instead of packed bits and lists them last to first. At most four
// are used, so a length of 6 yields cells[3] down to cells[0]. Length 0 succeeds with an empty
// list, even for a null pointer.
int tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(const uint8_t *cells, int32_t length,
                                                         Tk1V1DropCells *out) {
    if (!out) return 0;
    clear(out);
    if (length < 0 || (length > 0 && !cells)) return 0;
    out->ok = 1;
    const int32_t n = length < 4 ? length : 4;
    for (int32_t i = n - 1; i >= 0; --i) out->cells[out->count++] = cells[i] & 3;
    return 1;
}

// Follows a linked list of things through entries supplied in chain order and gives each one a
// cell. Problems in the chain do not fail the call: broken is set and the drops gathered so far
// are kept.
int tk1_v1_melee_group_slot_drop_plan_f0188_pc34(const Tk1V1ChainInput *input,
                                                 Tk1V1ChainPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    if (!input || input->entry_count < 0 || input->cell_count < 0) return 0;
    plan->ok = 1;
    // Values above 0xFFFD mark the end of a chain. An empty chain is a success with walked at 0,
    // and it leaves no_weapon_mark at 0 as well.
    if (input->first > 0xFFFD) return 1;
    plan->walked = 1;
    plan->one = 1;
    const int32_t entries =
        input->entry_count < TK1_CHAIN_ENTRIES ? input->entry_count : (int32_t)TK1_CHAIN_ENTRIES;
    const int32_t cell_bytes =
        input->cell_count < TK1_CHAIN_ENTRIES ? input->cell_count : (int32_t)TK1_CHAIN_ENTRIES;
    uint16_t current = input->first;
    bool ended = false;
    for (int32_t i = 0; i < entries; ++i) {
        if (current > 0xFFFD) {
            ended = true;
            break;
        }
        const Tk1V1ChainEntry &e = input->entries[i];
        // The entry must be the thing the previous link named. Going on after a mismatch would
        // drop things that are not part of this chain.
        if (e.thing != current) {
            plan->broken = 1;
            break;
        }
        Tk1V1ChainDrop &d = plan->drops[plan->count++];
        d.thing = e.thing;
        d.next = e.next;
        // Cells are matched to entries by position. When fewer cells than entries are given, the
        // remaining things land in cell 0.
        d.cell = i < cell_bytes ? input->cells[i] & 3 : 0;
        d.type = tk1_thing_type(e.thing);
        // The top two bits of a thing hold its cell and the lower fourteen identify it. Thing
        // 0x1405 placed in cell 2 becomes 0x9405. The original is kept in d.thing because the
        // links refer to that value.
        d.placed = (uint16_t)((e.thing & 0x3FFF) | (d.cell << 14));
        if (d.type == TK1_THING_WEAPON) plan->weapon_dropped = 1;
        current = e.next;
    }
    // The entries ran out before the end marker.
    if (!plan->broken && !ended && current <= 0xFFFD) plan->broken = 1;
    // Reached for chains that were walked, including broken ones, where it reflects just the drops
    // gathered before the break.
    plan->no_weapon_mark = plan->weapon_dropped ? 0 : 4;
    return 1;
}

int tk1_v1_melee_killed_some_state_plan_f0190_pc34(const Tk1V1KilledSomeInput *input,
                                                   Tk1V1KilledSomeRecord *record) {
    if (!record) return 0;
    empty_some(*record);
    if (!input) return 0;
    const Tk1V1KilledSomeInput &in = *input;
    Tk1V1KilledSomeRecord &s = *record;
    s.ok = 1;
    s.group = in.group;
    s.creature = in.creature;
    s.highest_creature = in.highest_creature;
    s.map = in.map;
    s.x = in.x;
    s.y = in.y;
    // Survivors are considered for flight only if their group was fighting when one creature died.
    // The index check keeps out a missing creature, marked -1.
    s.applies = in.kill_outcome == TK1_KILL_CREATURE && in.behaviour == kFightingBehaviour &&
                in.creature >= 0 && in.creature <= 3;
    // Fear is judged by the party's position, so it needs the group on the party's map. Elsewhere
    // the context stays zeroed and set_flee will refuse to act.
    s.on_party_map = s.applies && in.map == in.party_map;
    if (s.on_party_map)
        fill_context(s, in.party_x, in.party_y, in.party_map, in.properties, in.creature_type,
                     in.highest_creature);
    return 1;
}

int tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(const Tk1V1KilledSomeRecord *record,
                                                         Tk1V1KilledSomeApply *apply) {
    if (!apply) return 0;
    clear(apply);
    apply->group = apply->creature = apply->map = apply->x = apply->y = -1;
    apply->new_behaviour = apply->second_value = -1;
    if (!record || !record->ok) return 0;
    const Tk1V1KilledSomeRecord &s = *record;
    *apply = {1,      s.applies, s.flee,          s.group,        s.creature, s.map,
              s.x,    s.y,       s.new_behaviour, s.second_value, s.flee_delay};
    return 1;
}

// Runs the state plan and the fear result in one step, for callers that already know whether the
// group was frightened.
int tk1_v1_melee_killed_some_fear_apply_plan_f0190_pc34(const Tk1V1KilledSomeInput *input,
                                                        int32_t frightened, int32_t flee_delay,
                                                        Tk1V1KilledSomeRecord *record) {
    if (!tk1_v1_melee_killed_some_state_plan_f0190_pc34(input, record)) return 0;
    set_flee(*record, frightened, flee_delay);
    return 1;
}

int tk1_v1_melee_killed_some_fear_apply_from_state_plan_f0190_pc34(
    const Tk1V1KilledSomeRecord *record, int32_t frightened, int32_t flee_delay,
    Tk1V1KilledSomeRecord *out) {
    if (!out) return 0;
    if (!record) {
        empty_some(*out);
        return 0;
    }
    // The output may be the input record itself, in which case the copy is skipped and the record
    // is updated in place.
    if (out != record) *out = *record;
    set_flee(*out, frightened, flee_delay);
    return 1;
}

// Raises the four removal flags together, for a whole-group kill with a valid index. Any other
// input still gives a valid record, with its position filled in and no removal asked for.
int tk1_v1_melee_killed_all_state_plan_f0190_pc34(const Tk1V1KilledAllInput *input,
                                                  Tk1V1KilledAllRecord *record) {
    if (!record) return 0;
    empty_all(*record);
    if (!input) return 0;
    Tk1V1KilledAllRecord &a = *record;
    a.ok = 1;
    a.group = input->group;
    a.map = input->map;
    a.x = input->x;
    a.y = input->y;
    if (input->kill_outcome == TK1_KILL_GROUP && input->group >= 0)
        a.unlink = a.clear_record = a.remove_active = a.delete_events = 1;
    return 1;
}

int tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(const Tk1V1KilledAllRecord *record,
                                                        Tk1V1KilledAllApply *apply) {
    if (!apply) return 0;
    clear(apply);
    apply->group = apply->map = apply->x = apply->y = -1;
    apply->thing = apply->next = TK1_THING_NONE;
    if (!record || !record->ok) return 0;
    apply->ok = 1;
    apply->group = record->group;
    apply->map = record->map;
    apply->x = record->x;
    apply->y = record->y;
    if (record->group >= 0) {
        apply->unlink = record->unlink;
        apply->clear_record = record->clear_record;
        apply->remove_active = record->remove_active;
        apply->delete_events = record->delete_events;
        // Builds the thing from the group index in the low ten bits and the type above them. An
        // index of 1024 or more would wrap: 1029 becomes 5. The next link stays TK1_THING_NONE.
        apply->thing = (uint16_t)((record->group & 0x3FF) | (TK1_THING_GROUP << 10));
    }
    return 1;
}

// Splits one mutation record into possession drops, flight of survivors and group removal.
// Killed-some and killed-all depend on different outcomes, so one blow does not ask for both,
// while drops can accompany either.
int tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(const Tk1V1MutationRecord *record,
                                                   Tk1V1MutationDispatchPlan *plan) {
    if (!plan) return 0;
    empty_dispatch(*plan);
    if (!record) return 0;
    const Tk1V1MutationRecord &m = *record;
    plan->ok = 1;
    // An outcome without a death is a success with nothing wanted, and the three parts keep their
    // neutral values.
    if (m.kill_outcome != TK1_KILL_CREATURE && m.kill_outcome != TK1_KILL_GROUP) return 1;

    const Tk1V1DropInput drop = {m.kill_outcome, m.creature_type, m.attributes, m.cell,
                                 m.party_map,    m.target_x,      m.target_y};
    tk1_v1_melee_possession_drop_plan_f0190_pc34(&drop, &plan->drop);
    plan->drops_wanted =
        plan->drop.all_fixed || plan->drop.carried || plan->drop.killed_fixed ? 1 : 0;

    // The killed-some on-map test compares the party's map with the current
    // map here, where the state plan compares the square's.
    Tk1V1KilledSomeRecord &s = plan->some;
    s.ok = 1;
    s.group = m.group;
    s.creature = m.creature;
    s.highest_creature = m.highest_creature;
    s.map = m.party_map;
    s.x = m.target_x;
    s.y = m.target_y;
    s.applies = m.kill_outcome == TK1_KILL_CREATURE && m.behaviour == kFightingBehaviour &&
                m.creature >= 0 && m.creature <= 3;
    s.on_party_map = s.applies && m.party_map == m.current_map;
    if (s.on_party_map)
        fill_context(s, m.party_x, m.party_y, m.party_map, m.properties, m.creature_type,
                     m.highest_creature);
    plan->killed_some_wanted = s.applies;

    const Tk1V1KilledAllInput all = {m.kill_outcome, m.group, m.party_map, m.target_x,
                                     m.target_y};
    tk1_v1_melee_killed_all_state_plan_f0190_pc34(&all, &plan->all);
    plan->killed_all_wanted = m.kill_outcome == TK1_KILL_GROUP && m.group >= 0;
    return 1;
}

// Copies the dispatch and works out whether the caller has to make a fear roll: a creature died in
// a fighting group on the party's map. The copied killed-some part has no fear result yet; the
// fear apply function adds it.
int tk1_v1_melee_mutation_dispatch_apply_plan_f0190_pc34(const Tk1V1MutationDispatchPlan *plan,
                                                         Tk1V1MutationApply *apply) {
    if (!apply) return 0;
    clear(apply);
    if (!plan) {
        empty_drop(apply->drop);
        empty_some(apply->some);
        empty_all(apply->all);
        return 0;
    }
    apply->ok = plan->ok;
    apply->drops_wanted = plan->drops_wanted;
    apply->killed_some_wanted = plan->killed_some_wanted;
    apply->killed_all_wanted = plan->killed_all_wanted;
    apply->drop = plan->drop;
    apply->some = plan->some;
    apply->all = plan->all;
    apply->fear_roll_wanted =
        plan->killed_some_wanted && plan->some.ok && plan->some.on_party_map ? 1 : 0;
    return 1;
}

int tk1_v1_melee_mutation_dispatch_fear_roll_plan_f0190_pc34(const Tk1V1MutationApply *apply,
                                                             Tk1V1FearRoll *roll) {
    if (!roll) return 0;
    clear(roll);
    roll->fear_bonus = -1;
    if (!apply) return 0;
    // No killed-some part means there is nothing to roll for. The call still succeeds, so callers
    // must look at roll->ok and roll_wanted rather than the return value.
    if (!apply->ok || !apply->killed_some_wanted || !apply->some.ok) return 1;
    roll->ok = 1;
    roll->roll_wanted = apply->some.on_party_map;
    // The bonus is the highest creature index carried through the mutation record, so larger
    // groups pass a higher number.
    roll->fear_bonus = apply->some.highest_creature;
    roll->context = apply->some.context;
    return 1;
}

// Last step of the fear sequence: takes the caller's roll result and returns an updated copy of
// the killed-some part. The apply struct itself is const and keeps its state from before the roll.
int tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(const Tk1V1MutationApply *apply,
                                                              int32_t frightened,
                                                              int32_t flee_delay,
                                                              Tk1V1KilledSomeRecord *out) {
    if (!out) return 0;
    if (!apply) {
        empty_some(*out);
        return 0;
    }
    *out = apply->some;
    set_flee(*out, frightened, flee_delay);
    return 1;
}

// Decides what happens to one timeline event when a creature leaves a group. The default is to
// keep the event, so bad input deletes nothing, but w8 is then 0 and must not be used unless ok is
// set.
int tk1_v1_melee_timeline_cleanup_plan_f0190_pc34(const Tk1V1CleanupEventInput *input,
                                                  Tk1V1CleanupEventPlan *plan) {
    if (!plan) return 0;
    *plan = {0, 1, 0, -1};
    if (!input || input->creature < 0 || input->creature > 3) return 0;
    const Tk1V1CleanupEventInput &in = *input;
    plan->ok = 1;
    plan->w8 = in.w8;
    plan->event_creature = event_creature(in.kind, in.map, in.x, in.y, in.w8, in.square_map,
                                          in.square_x, in.square_y);
    if (plan->event_creature < 0) return 1;
    // Removing a creature moves those above it down one index, and their events must follow. If
    // creature 1 dies, w8 34 and 39 are deleted, 35 becomes 34, 40 becomes 39 and 33 stays. A
    // shifted event has index 1 or more, so subtracting 1 cannot leave its band.
    if (plan->event_creature == in.creature)
        plan->keep = 0;
    else if (plan->event_creature > in.creature)
        plan->w8 = in.w8 - 1;
    return 1;
}

// Applies the single-event rule to a whole list and packs the survivors together in their original
// order. On success kept plus deleted equals count_in.
int tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(const Tk1V1CleanupBatchInput *input,
                                                        Tk1V1CleanupBatchPlan *plan) {
    if (!plan) return 0;
    clear(plan);
    // The count is bounded before the loop reads or writes the event arrays. The creature is
    // checked here too, so the single-event call below cannot fail and its return value can be
    // ignored.
    if (!input || input->count < 0 || input->count > (int32_t)kTk1TimelineCapacity ||
        input->creature < 0 || input->creature > 3)
        return 0;
    plan->ok = 1;
    plan->count_in = input->count;
    for (int32_t i = 0; i < input->count; ++i) {
        const Tk1TimelineEvent &e = input->events[i];
        const Tk1V1CleanupEventInput one = {e.kind,   e.map,    e.x,      e.y,           e.w8,
                                            input->map, input->x, input->y, input->creature};
        Tk1V1CleanupEventPlan decision;
        tk1_v1_melee_timeline_cleanup_plan_f0190_pc34(&one, &decision);
        if (!decision.keep) {
            ++plan->deleted;
            continue;
        }
        Tk1TimelineEvent &kept = plan->events[plan->kept++];
        kept = e;
        // Must come after the whole event is copied, or the copy would overwrite the renumbered
        // value.
        kept.w8 = decision.w8;
    }
    return 1;
}

// Confirms that an aftermath was a pure whole-group kill with matching removal and smoke. It
// returns 1 for any non-null receipt; the flags inside carry the verdict, and they are raised
// together after all checks pass, so a partial match leaves them at 0.
int tk1_v1_melee_killed_all_afterplay_receipt_f0190_pc34(const Tk1V1AftermathApply *apply,
                                                         Tk1V1KilledAllAfterplayReceipt *receipt) {
    if (!receipt) return 0;
    clear(receipt);
    receipt->group = receipt->map = receipt->x = receipt->y = -1;
    receipt->removal.group = receipt->removal.map = receipt->removal.x = receipt->removal.y = -1;
    receipt->removal.thing = receipt->removal.next = TK1_THING_NONE;
    receipt->smoke = no_smoke();
    if (!apply || !apply->ok || !apply->mutation_wanted || !apply->smoke_wanted) return 1;
    const Tk1V1MutationDispatchPlan &d = apply->dispatch;
    if (!d.ok || !d.killed_all_wanted || d.killed_some_wanted) return 1;
    Tk1V1KilledAllApply removal;
    if (!tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(&d.all, &removal) ||
        !removal.unlink || !removal.remove_active || !removal.delete_events)
        return 1;
    const Tk1ExplosionRequest &s = apply->smoke;
    // Smoke must be of the death type and have one of the powers that
    // tk1_v1_melee_death_smoke_attack_f0190_pc34 can return.
    if (s.type != TK1_DEATH_SMOKE_TYPE || (s.power != 110 && s.power != 190 && s.power != 255))
        return 1;
    receipt->apply_ok = receipt->dispatch_ok = receipt->killed_all_only = 1;
    receipt->removal_ok = receipt->removal_flags = receipt->smoke_ok = 1;
    receipt->group = removal.group;
    receipt->map = removal.map;
    receipt->x = removal.x;
    receipt->y = removal.y;
    receipt->removal = removal;
    receipt->smoke = s;
    return 1;
}

// Lets the combat-side resolver work out the drops and keeps just their count and the weapon flag.
// If it fails, done and count stay 0 although creature type and cell are already filled in.
int tk1_v1_melee_drop_creature_fixed_possessions_receipt_f0186_pc34(int32_t creature_type,
                                                                    int32_t cell,
                                                                    uint32_t *generator,
                                                                    Tk1V1FixedDropReceipt *out) {
    if (!out) return 0;
    clear(out);
    out->head = routine("F0186_GROUP_DropCreatureFixedPossessions", 580, 645);
    out->creature_type = creature_type;
    out->cell = cell;
    Tk1V1FixedPossessionDrops drops{};
    if (!F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(creature_type, cell, generator, 10,
                                                            &drops))
        return 0;
    out->head.done = 1;
    out->count = drops.count;
    out->weapon_dropped = drops.weapon_dropped;
    return 1;
}

int tk1_v1_melee_drop_moving_creature_fixed_possessions_receipt_f0187_pc34(
    const uint8_t *cells, int32_t length, Tk1V1MovingDropReceipt *out) {
    if (!out) return 0;
    clear(out);
    out->head = routine("F0187_GROUP_DropMovingCreatureFixedPossessions", 648, 674);
    if (!tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(cells, length, &out->cells)) return 0;
    out->head.done = 1;
    return 1;
}

// Because the chain plan reports a broken chain as a success, done can be 1 while plan.broken is
// set; check both.
int tk1_v1_melee_drop_group_possessions_receipt_f0188_pc34(const Tk1V1ChainInput *input,
                                                           Tk1V1GroupPossessionsReceipt *out) {
    if (!out) return 0;
    clear(out);
    out->head = routine("F0188_GROUP_DropGroupPossessions", 676, 737);
    if (!tk1_v1_melee_group_slot_drop_plan_f0188_pc34(input, &out->plan)) return 0;
    out->head.done = 1;
    return 1;
}

// Restates a killed-all record as a receipt. done says that a record was given, not that removal
// was asked for; the four copied flags tell that. The thing is built as in the killed-all apply
// plan and stays TK1_THING_NONE for a negative group.
int tk1_v1_melee_delete_group_receipt_f0189_pc34(const Tk1V1KilledAllRecord *record,
                                                 Tk1V1DeleteGroupReceipt *out) {
    if (!out) return 0;
    clear(out);
    out->head = routine("F0189_GROUP_Delete", 739, 762);
    out->group = out->map = out->x = out->y = -1;
    out->thing = out->next = TK1_THING_NONE;
    if (!record) return 0;
    out->head.done = 1;
    out->group = record->group;
    out->map = record->map;
    out->x = record->x;
    out->y = record->y;
    out->unlink = record->unlink;
    out->clear_record = record->clear_record;
    out->remove_active = record->remove_active;
    out->delete_events = record->delete_events;
    if (record->group >= 0)
        out->thing = (uint16_t)((record->group & 0x3FF) | (TK1_THING_GROUP << 10));
    return 1;
}
