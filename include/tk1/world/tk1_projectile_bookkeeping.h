// Keeping a title A world's projectiles and explosions consistent with
// their dungeon things: the raw projectile records that must follow the
// decoded ones, the checks made before a projectile owns an impact or gets
// a move event, the facts a creature group's move needs about a square, the
// movement history of active groups, and the explosion that is also a
// dungeon thing (a source explosion), created all or nothing.
#pragma once
#include <cstdint>

#include "tk1/rules/tk1_group_sight.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;
struct Tk1DungeonThings;

// The facts of one square for a group's move. 1, or 0 with the facts
// cleared for bad input, a square of type 7, an inconsistent thing or a
// list of 64 things or more.
int orch_build_group_movement_facts_compat(const Tk1World *world, int32_t map, int32_t x,
                                           int32_t y, Tk1V1GroupSquareFacts *facts);
int F0890g_ORCH_BuildGroupMovementFacts_Compat(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, Tk1V1GroupSquareFacts *facts);

// Copies a decoded projectile over its raw record. 0 without things, for a
// negative index or a raw array shorter than the decoded one; 1 (nothing
// written) when the projectile has no record in either array.
int orch_write_raw_projectile_f0219_compat(Tk1DungeonThings *things, int32_t projectile);
// The same tests; otherwise 1 exactly when both records agree.
int orch_validate_raw_projectile_f0219_compat(const Tk1DungeonThings *things, int32_t projectile);

// 1 when the projectile may own an impact: its records agree and, when its
// event index names a projectile move event, that event names it.
int F0890g_ORCH_ValidateF0218ImpactOwner_Compat(const Tk1World *world, int32_t projectile);

// 1 when the projectile's move event may be inserted: the projectile and
// every projectile whose event the insertion would move keep agreeing
// records.
int orch_projectile_move_schedule_admissible_f0219_compat(const Tk1World *world,
                                                          int32_t projectile,
                                                          const Tk1TimelineEvent *event);
int F0890h_ORCH_AdmitF0219Reschedule_Compat(const Tk1World *world, int32_t projectile,
                                            const Tk1TimelineEvent *event);

// The movement history of an active group lives in the active-group block's
// group records (in use, group index, last x, last y, tick byte).
// Read: the view's prior square and last-move tick from the entry. 1 when
// the group's entry is valid.
int F0209_TK1_GROUP_ReadHistory_Compat(const Tk1World *world, int32_t group_index,
                                       Tk1V1ActiveGroupView *out_view);
// Commit: the entry takes x, y and the low byte of the tick; an entry not in
// use is not created here (0).
int F0209_TK1_GROUP_CommitMoveHistory_Compat(Tk1World *world, int32_t group_index, int32_t x,
                                             int32_t y);

// A projectile striking creature 0-3 of a group, before the impact event
// runs: the damage plan (the world's own creature tables when it has them;
// the world may be null) is applied to the decoded group's healths, last
// creature index and cells (the stored record is left to the caller). The
// damage (or health gained) dealt, with the plan copied to `plan` when
// given; 0 with nothing changed when nothing applies, and always for an
// archenemy, which projectiles never harm.
int32_t orch_apply_projectile_creature_precheck_with_plan_compat(const Tk1World *world,
                                                                 Tk1ThingGroup *group,
                                                                 int32_t creature,
                                                                 const Tk1Projectile *impact,
                                                                 Tk1V1CreatureDamagePlan *plan);
// The same without a world or a plan.
int32_t F0890a_ORCH_ApplyProjectileCreatureImpact_Compat(Tk1ThingGroup *group, int32_t creature,
                                                         const Tk1Projectile *impact);

// An explosion that is also a dungeon thing, on `cell` (0-3) of the
// request's square, created at the current tick: the thing is published on
// the square, the explosion joins the world's list and its event is
// scheduled (five ticks ahead for the rebirth explosion, type 100, one tick
// for every other). All or nothing: on any failure the explosion list, the
// timeline and the thing pool are as they were. 1 when created; the first
// burst follows a creation and does not undo it.
int F0887_ORCH_CreateSourceExplosion_Compat(Tk1World *world, const Tk1ExplosionRequest *request,
                                            int32_t cell);

// The burst a fireball or lightning explosion (types 0 and 2) does on the
// square it appears on, to the party there or else to the first creature
// group there (whose resistance may turn it away), with draws from the
// world generator. 1 when the burst was computed (its damage, if any,
// applied); 0
// for any other type, bad input or a burst that did not come about.
int orch_apply_initial_explosion_burst_compat(Tk1World *world, const Tk1Explosion *explosion);
