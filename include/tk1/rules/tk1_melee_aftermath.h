// What follows a blow on a title A creature group: the damage put into the
// group, the smoke where a creature died, the things the dead drop, the
// removal of a creature's timeline events, the fear of the survivors, the
// removal of a wiped-out group, the write-back of the group record, the kill
// notice and the group's reaction event.
//
// Every operation is a pure plan: it clears its output record, fills it from
// its input and returns 1 (0 for a missing pointer or an input out of
// range). None draws a random number or touches the world; the world core
// and the game view carry out what the records ask for and read them field
// by field, so the field order of every record is part of the contract.
// Index and square fields that a plan does not fill hold -1.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

enum : int32_t {
    TK1_KILL_WOUNDED = 3,        // the creature was hurt
    TK1_KILL_CREATURE = 4,       // it died, others of its group live
    TK1_KILL_GROUP = 5,          // the group's last creature died
    TK1_DEATH_SMOKE_TYPE = 40,
    TK1_MELEE_REACTION_CODE = 31,
    TK1_CHAIN_ENTRIES = 64,
};

// The blow as resolved: outcome 0 miss, 1 hit without damage, 2 damage,
// 7 no exchange.
struct Tk1V1MeleeBlow {
    int32_t outcome;
    int32_t damage;
};

struct Tk1V1GroupDamagePlan {
    int32_t ok;
    int32_t applied;
    int32_t highest_creature;  // before the damage
    int32_t cell;              // of the struck creature, 255 centred
    int32_t kill_outcome;      // the blow outcome when no damage was applied
    int32_t damage;
};

// Damages creature `creature` of the group record (which changes only when
// the damage is above 0).
int tk1_v1_melee_apply_group_damage_plan_f0190_pc34(const Tk1V1MeleeBlow *blow,
                                                    Tk1ThingGroup *group, int32_t creature,
                                                    Tk1V1GroupDamagePlan *plan);
// The same with the plan's kill outcome field as the only output.
int tk1_v1_melee_apply_group_damage_f0190_pc34(const Tk1V1MeleeBlow *blow, Tk1ThingGroup *group,
                                               int32_t creature, int32_t *out_outcome);

struct Tk1V1AftermathInput {
    int32_t group;
    int32_t creature;
    int32_t creature_type;
    int32_t attributes;
    int32_t properties;
    int32_t behaviour;         // the group's behaviour state byte
    int32_t highest_creature;  // before the damage
    int32_t current_map;
    int32_t party_x, party_y, party_map;
    int32_t target_x, target_y;  // the square struck, in front of the party
    int32_t tick;
    int32_t cell;
    int32_t kill_outcome;  // -1 none
    int32_t blow_outcome;
    int32_t fear_changed;  // 1 when a fear roll has already put the group to flight
};

struct Tk1V1KillNotice {
    int32_t group, creature, kill_outcome, creature_type;
};

struct Tk1V1ReactionRequest {
    int32_t time, map, x, y, group, creature_type;
};

struct Tk1V1MutationRecord {
    int32_t kill_outcome;
    int32_t group;
    int32_t behaviour;
    int32_t creature;
    int32_t highest_creature;
    int32_t creature_type;
    int32_t attributes;
    int32_t properties;
    int32_t cell;  // unmasked
    int32_t party_map;
    int32_t target_x, target_y;
    int32_t current_map;
    int32_t party_x, party_y;
};

struct Tk1V1AftermathPlan {
    int32_t ok;
    int32_t outcome;  // the kill outcome, or the blow outcome when there is none
    int32_t mutation_wanted;
    int32_t smoke_wanted;
    int32_t smoke_power;  // 110
    int32_t smoke_cell;   // 255
    int32_t some_killed;
    int32_t all_killed;
    int32_t damage_applied;  // the group record is to be written back
    int32_t kill_notice_wanted;
    int32_t reaction_wanted;
    int32_t reaction_code;  // 31
    Tk1V1KillNotice notice;
    Tk1V1ReactionRequest reaction;
    Tk1ExplosionRequest smoke;
    Tk1V1MutationRecord mutation;
};

int tk1_v1_melee_aftermath_plan_f0231_pc34(const Tk1V1AftermathInput *input,
                                           Tk1V1AftermathPlan *plan);

// What the dead drop.
struct Tk1V1DropRequest {
    int32_t ok;
    int32_t all_fixed;     // every creature's fixed possessions
    int32_t carried;       // the group's carried things
    int32_t killed_fixed;  // the killed creature's fixed possessions
    int32_t creature_type;
    int32_t cell;  // 255 or 0-3
    int32_t map, x, y;
};

struct Tk1V1KilledSomeRecord {
    int32_t ok;
    int32_t applies;
    int32_t on_party_map;
    int32_t flee;
    int32_t new_behaviour;  // -1 unchanged
    int32_t second_value;   // the active group's second value, -1 unchanged
    int32_t flee_delay;
    int32_t group, creature, highest_creature;
    int32_t map, x, y;
    // Filled only on the party's map.
    Tk1V1GroupBehaviorContext context;
};

struct Tk1V1KilledAllRecord {
    int32_t ok;
    int32_t unlink;
    int32_t clear_record;
    int32_t remove_active;
    int32_t delete_events;
    int32_t group, map, x, y;
};

struct Tk1V1MutationDispatchPlan {
    int32_t ok;
    int32_t drops_wanted;
    int32_t killed_some_wanted;
    int32_t killed_all_wanted;
    Tk1V1DropRequest drop;
    Tk1V1KilledSomeRecord some;
    Tk1V1KilledAllRecord all;
};

int tk1_v1_melee_mutation_dispatch_plan_f0190_pc34(const Tk1V1MutationRecord *record,
                                                   Tk1V1MutationDispatchPlan *plan);

struct Tk1V1AftermathApply {
    int32_t ok;
    int32_t smoke_wanted;
    int32_t mutation_wanted;  // the dispatch produced something
    int32_t writeback_wanted;
    int32_t kill_notice_wanted;
    int32_t reaction_wanted;
    Tk1ExplosionRequest smoke;
    Tk1V1MutationDispatchPlan dispatch;
    int32_t one;  // 1
    int32_t writeback;
    int32_t writeback_group;
    Tk1V1KillNotice notice;
    Tk1V1ReactionRequest reaction;
    int32_t reaction_code;
};

int tk1_v1_melee_aftermath_apply_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                 Tk1V1AftermathApply *apply);

struct Tk1V1GroupWriteback {
    int32_t ok, writeback, group;
};
int tk1_v1_melee_aftermath_raw_group_writeback_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                               Tk1V1GroupWriteback *out);
// The mutation dispatch of the aftermath's mutation record.
int tk1_v1_melee_aftermath_mutation_dispatch_plan_f0231_pc34(const Tk1V1AftermathPlan *plan,
                                                             Tk1V1MutationDispatchPlan *out);

struct Tk1V1ReactionInput {
    int32_t group;
    int32_t creature_type;  // -1 none
    int32_t map, x, y;
    int32_t tick;
    int32_t outcome;  // the aftermath's outcome field
};
struct Tk1V1ReactionPlan {
    int32_t ok, wake, time, map, x, y, group, creature_type, code;
};
int tk1_v1_melee_reaction_plan_f0231_pc34(const Tk1V1ReactionInput *input, Tk1V1ReactionPlan *plan);

// Smoke power by creature size (attributes AND 3): 1 -> 190, 2 -> 255,
// anything else 110.
int32_t tk1_v1_melee_death_smoke_attack_f0190_pc34(int32_t attributes);

struct Tk1V1DeathSmokeInput {
    int32_t create;
    int32_t power;
    int32_t cell;  // 0-3, 255 centred
    int32_t map, x, y;
    int32_t tick;
};
struct Tk1V1DeathSmokePlan {
    int32_t ok;
    int32_t wanted;
    Tk1ExplosionRequest smoke;
};
int tk1_v1_melee_death_smoke_plan_f0190_pc34(const Tk1V1DeathSmokeInput *input,
                                             Tk1V1DeathSmokePlan *plan);

// A group killed while moving. The three words are the caller's, carried.
struct Tk1V1MovingKilledInput {
    int32_t kill_outcome;
    int32_t group;
    int32_t attributes;
    int32_t map, x, y;
    int32_t cell;
    int32_t words[3];
    int32_t tick;
};
struct Tk1V1MovingKilledPlan {
    int32_t ok, smoke_wanted, removal_wanted;
    int32_t group;
    int32_t words[3];
    Tk1ExplosionRequest smoke;
};
// Fills the plan only for a whole group killed with sound fields; the
// result is the plan's ok field.
int tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(const Tk1V1MovingKilledInput *input,
                                                             Tk1V1MovingKilledPlan *plan);

struct Tk1V1DropInput {
    int32_t kill_outcome;
    int32_t creature_type;
    int32_t attributes;
    int32_t cell;
    int32_t map, x, y;
};
int tk1_v1_melee_possession_drop_plan_f0190_pc34(const Tk1V1DropInput *input,
                                                 Tk1V1DropRequest *request);

struct Tk1V1DropCells {
    int32_t ok;
    int32_t count;  // 0-4
    int32_t cells[4];
};
struct Tk1V1DropApply {
    int32_t ok;
    int32_t cells_listed;
    int32_t carried;
    int32_t killed_fixed;
    int32_t count;
    int32_t cells[4];
    int32_t creature_type;
    int32_t cell;
    int32_t map, x, y;
};
int tk1_v1_melee_possession_drop_apply_plan_f0190_pc34(const Tk1V1DropRequest *request,
                                                       const Tk1ThingGroup *group,
                                                       Tk1V1DropApply *apply);
// The cells every creature's fixed possessions fall on, from the last
// creature down to creature 0.
int tk1_v1_melee_group_fixed_drop_cells_plan_f0190_pc34(const Tk1ThingGroup *group,
                                                        Tk1V1DropCells *out);
// For a group that died while moving: the first (at most four) bytes of the
// move's cell list, last first.
int tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(const uint8_t *cells, int32_t length,
                                                         Tk1V1DropCells *out);

struct Tk1V1ChainEntry {
    uint16_t thing;
    uint16_t next;
};
struct Tk1V1ChainInput {
    uint16_t first;
    int32_t entry_count;
    Tk1V1ChainEntry entries[TK1_CHAIN_ENTRIES];
    int32_t cell_count;
    uint8_t cells[TK1_CHAIN_ENTRIES];
};
struct Tk1V1ChainDrop {
    uint16_t thing;
    uint16_t next;
    uint16_t placed;  // the thing with its cell in bits 14-15
    int32_t cell;
    int32_t type;
};
struct Tk1V1ChainPlan {
    int32_t ok;
    int32_t walked;
    int32_t one;
    int32_t count;
    int32_t broken;
    int32_t weapon_dropped;
    int32_t no_weapon_mark;  // 4 when no weapon was dropped, else 0
    Tk1V1ChainDrop drops[TK1_CHAIN_ENTRIES];
};
// The group's carried things as the caller listed them: each entry must
// hold the chain's current thing, else the chain is broken there.
int tk1_v1_melee_group_slot_drop_plan_f0188_pc34(const Tk1V1ChainInput *input,
                                                 Tk1V1ChainPlan *plan);

// Kill states.
struct Tk1V1KilledSomeInput {
    int32_t kill_outcome;
    int32_t behaviour;
    int32_t group, creature, highest_creature;
    int32_t map, x, y;
    int32_t party_map, party_x, party_y;
    int32_t creature_type;
    int32_t properties;
};
int tk1_v1_melee_killed_some_state_plan_f0190_pc34(const Tk1V1KilledSomeInput *input,
                                                   Tk1V1KilledSomeRecord *record);

struct Tk1V1KilledSomeApply {
    int32_t ok;
    int32_t cleanup;       // delete the creature's events
    int32_t change_state;  // the group flees
    int32_t group, creature;
    int32_t map, x, y;
    int32_t new_behaviour;
    int32_t second_value;
    int32_t flee_delay;
};
int tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(const Tk1V1KilledSomeRecord *record,
                                                         Tk1V1KilledSomeApply *apply);
// The state plan followed by the flee words of a fear roll.
int tk1_v1_melee_killed_some_fear_apply_plan_f0190_pc34(const Tk1V1KilledSomeInput *input,
                                                        int32_t frightened, int32_t flee_delay,
                                                        Tk1V1KilledSomeRecord *record);
int tk1_v1_melee_killed_some_fear_apply_from_state_plan_f0190_pc34(
    const Tk1V1KilledSomeRecord *record, int32_t frightened, int32_t flee_delay,
    Tk1V1KilledSomeRecord *out);

struct Tk1V1KilledAllInput {
    int32_t kill_outcome;
    int32_t group, map, x, y;
};
int tk1_v1_melee_killed_all_state_plan_f0190_pc34(const Tk1V1KilledAllInput *input,
                                                  Tk1V1KilledAllRecord *record);

struct Tk1V1KilledAllApply {
    int32_t ok;
    int32_t unlink, clear_record, remove_active, delete_events;
    int32_t group, map, x, y;
    uint16_t thing;  // the group's thing word, 0xFFFF without a group
    uint16_t next;   // 0xFFFF
};
int tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(const Tk1V1KilledAllRecord *record,
                                                        Tk1V1KilledAllApply *apply);

struct Tk1V1MutationApply {
    int32_t ok;
    int32_t drops_wanted;
    int32_t killed_some_wanted;
    int32_t fear_roll_wanted;
    int32_t killed_all_wanted;
    Tk1V1DropRequest drop;
    Tk1V1KilledSomeRecord some;
    Tk1V1KilledAllRecord all;
};
int tk1_v1_melee_mutation_dispatch_apply_plan_f0190_pc34(const Tk1V1MutationDispatchPlan *plan,
                                                         Tk1V1MutationApply *apply);

// The caller draws F0821_TK1_GROUP_ShouldFrighten_Compat with this fear
// bonus and context when the roll is wanted.
struct Tk1V1FearRoll {
    int32_t ok;
    int32_t roll_wanted;
    int32_t fear_bonus;  // the highest creature index
    Tk1V1GroupBehaviorContext context;
};
int tk1_v1_melee_mutation_dispatch_fear_roll_plan_f0190_pc34(const Tk1V1MutationApply *apply,
                                                             Tk1V1FearRoll *roll);
int tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(const Tk1V1MutationApply *apply,
                                                              int32_t frightened,
                                                              int32_t flee_delay,
                                                              Tk1V1KilledSomeRecord *out);

// Timeline clean-up after creature `creature` of the group on a square
// died: its own events go, those of later creatures move down one place.
struct Tk1V1CleanupEventInput {
    int32_t kind, map, x, y, w8;
    int32_t square_map, square_x, square_y;
    int32_t creature;
};
struct Tk1V1CleanupEventPlan {
    int32_t ok;
    int32_t keep;
    int32_t w8;
    int32_t event_creature;  // -1 when no creature event of that square
};
int tk1_v1_melee_timeline_cleanup_plan_f0190_pc34(const Tk1V1CleanupEventInput *input,
                                                  Tk1V1CleanupEventPlan *plan);

struct Tk1V1CleanupBatchInput {
    int32_t count;
    Tk1TimelineEvent events[kTk1TimelineCapacity];
    int32_t map, x, y;
    int32_t creature;
};
struct Tk1V1CleanupBatchPlan {
    int32_t ok;
    int32_t count_in;
    int32_t kept;
    int32_t deleted;
    Tk1TimelineEvent events[kTk1TimelineCapacity];
};
int tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(const Tk1V1CleanupBatchInput *input,
                                                        Tk1V1CleanupBatchPlan *plan);

// Confirms that an aftermath wiped out the group and names what the attack
// command does next; cleared (group, map, x and y -1) otherwise.
struct Tk1V1KilledAllAfterplayReceipt {
    int32_t apply_ok;        // the apply wants the mutation and the smoke
    int32_t dispatch_ok;
    int32_t killed_all_only;
    int32_t removal_ok;      // the killed-all apply succeeded
    int32_t removal_flags;   // unlink, active group and events
    int32_t smoke_ok;        // a death smoke of a known power
    int32_t group, map, x, y;
    Tk1V1KilledAllApply removal;
    Tk1ExplosionRequest smoke;
};
int tk1_v1_melee_killed_all_afterplay_receipt_f0190_pc34(const Tk1V1AftermathApply *apply,
                                                         Tk1V1KilledAllAfterplayReceipt *receipt);

// Receipts that name the title's routine a plan follows and its source line
// range, for the determinism and trace tools.
struct Tk1V1MeleeRoutineReceipt {
    int32_t done;
    const char *routine;
    int32_t line_first, line_last;
};

// A creature type's fixed drops, resolved with room for 10 things (the
// generator is stepped as the resolution draws).
struct Tk1V1FixedDropReceipt {
    Tk1V1MeleeRoutineReceipt head;  // "F0186_GROUP_DropCreatureFixedPossessions", 580-645
    int32_t creature_type, cell;
    int32_t count, weapon_dropped;
};
int tk1_v1_melee_drop_creature_fixed_possessions_receipt_f0186_pc34(int32_t creature_type,
                                                                    int32_t cell,
                                                                    uint32_t *generator,
                                                                    Tk1V1FixedDropReceipt *out);

struct Tk1V1MovingDropReceipt {
    Tk1V1MeleeRoutineReceipt head;  // "F0187_GROUP_DropMovingCreatureFixedPossessions", 648-674
    Tk1V1DropCells cells;
};
int tk1_v1_melee_drop_moving_creature_fixed_possessions_receipt_f0187_pc34(
    const uint8_t *cells, int32_t length, Tk1V1MovingDropReceipt *out);

struct Tk1V1GroupPossessionsReceipt {
    Tk1V1MeleeRoutineReceipt head;  // "F0188_GROUP_DropGroupPossessions", 676-737
    Tk1V1ChainPlan plan;
};
int tk1_v1_melee_drop_group_possessions_receipt_f0188_pc34(const Tk1V1ChainInput *input,
                                                           Tk1V1GroupPossessionsReceipt *out);

struct Tk1V1DeleteGroupReceipt {
    Tk1V1MeleeRoutineReceipt head;  // "F0189_GROUP_Delete", 739-762
    int32_t group, map, x, y;
    int32_t unlink, clear_record, remove_active, delete_events;
    uint16_t thing;  // for a valid group; 0xFFFF otherwise
    uint16_t next;   // 0xFFFF
};
int tk1_v1_melee_delete_group_receipt_f0189_pc34(const Tk1V1KilledAllRecord *record,
                                                 Tk1V1DeleteGroupReceipt *out);
