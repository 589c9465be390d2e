// What a title A creature group perceives of the party through the world:
// the squares that stop sight and smell, the party's invisibility, the
// published scent trail, and the bookkeeping of a group's reaction events on
// the timeline (stopping an attack, deleting pending reactions, admitting a
// group as the source of a new reaction).
//
// The group rules themselves (view cone, line of sight, smell routes) live
// in tk1_group_sight.h and work on a behaviour context; the operations here
// fill that context from the world and hand it on.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/rules/tk1_needs.h"

struct Tk1World;

// Clears the attacking bit (bit 7) of the view's four creature aspects, then
// removes the square's reaction events (kind 19, word 8 29-41) keeping the
// order of the rest. 1; 0 without world or view or for a corrupt timeline
// count above 256 (nothing changed).
int F0182_TK1_GROUP_StopAttacking_Compat(Tk1World *world, Tk1V1ActiveGroupView *view, int32_t map,
                                         int32_t x, int32_t y);
// The same removal without touching any view.
int orch_delete_group_reaction_events_f0181_compat(Tk1World *world, int32_t map, int32_t x,
                                                   int32_t y);

// 1 when group `group_index`, standing on (map, x, y), may be the source of
// a reaction: it is active, its stored and decoded records agree, and the
// square's thing list names it exactly once within 64 things.
int F0890b_ORCH_AdmitF0231ReactionSource_Compat(const Tk1World *world, int32_t group_index,
                                                int32_t map, int32_t x, int32_t y);

// FNV-1a 32 over the record's count, indexes and used entries; 0 for none.
uint32_t orch_party_scent_fingerprint_compat(const Tk1V1ScentList *scents);
// Stores a copy of a sound scent record with its own fingerprint and marks
// it published. 1 when stored; otherwise nothing is written.
int F0890d_ORCH_PublishPartyScentReceipt_Compat(Tk1World *world, const Tk1V1ScentList *scents,
                                                uint32_t fingerprint);

// The smell plan of a group on the party's map, with the published scent as
// a hint while its copy is intact. The result of the smell route, 0 on bad
// input (the plan is then cleared).
int F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(Tk1World *world,
                                                    const Tk1V1GroupBehaviorContext *context,
                                                    Tk1V1SmellPlan *out_plan);

// Square tests. The smell callback reads the party's map; user data is the
// world. The sight callback's user data is a Tk1V1SightSquareUser.
struct Tk1V1SightSquareUser {
    const Tk1World *world;
    int32_t map;
};
int orch_f0198_square_blocks_smell_callback_compat(void *world, int32_t x, int32_t y);
int orch_f0200_view_square_blocked_callback_compat(void *user, int32_t x, int32_t y);
// 1 when the square blocks sight: walls, closed fake walls, and door squares
// in state 3 or 4 whose first door is of class 1 or 2 (or has no door within
// 64 things). Any invalid input blocks.
int orch_f0199_square_blocks_view_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y);

// Distance to the party when the group of `context` sees it, else 0. The
// group faces the direction in the low two bits of the state's directions
// word. Draws from the world generator.
int32_t F0890c_ORCH_GetGroupVisibleDistance_Compat(Tk1World *world,
                                                   const Tk1V1GroupBehaviorContext *context,
                                                   const Tk1CreatureAiState *state);
// The same for an active group through the group sight rules, with the
// facings of the group standing on the context's square; `out_route` (may
// be null) gets the line-of-sight distance.
int32_t F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(Tk1World *world,
                                                         const Tk1V1GroupBehaviorContext *context,
                                                         int32_t *out_route);
