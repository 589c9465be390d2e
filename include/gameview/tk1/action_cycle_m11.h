// Game view: a champion's action from its start to the moment the champion
// may act again.
//
// The world core plans every step from its action table (what an action
// costs, how long it disables the champion, what it earns); the host applies
// the plans to the world record and to its own per-champion action state:
// disabled ticks, the action shown while disabled, the completion state
// (0 waiting for the re-enable event, 21 a throw's, 255 idle) and the flag
// that refills the ready hand after a shot. Also here: action names, the
// action set and icon of an object, the text of a scroll in the action hand,
// the refill after a shot and the removal of poison.
//
// Every operation checks the view, the champion index, presence and health
// first and then changes nothing (answering 0).
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_action_plans.h"

struct M11GameView;
struct Tk1DungeonThings;
struct Tk1World;

// The plain name of action 0-43, the empty text otherwise.
const char *M11_GameView_GetActionName(int32_t action);
// The name the running title shows for an action (translated).
const char *m11_action_name_for_state(const M11GameView *view, int32_t action);
// 1-4, 0 when no champion acts.
int32_t M11_GameView_GetActingChampionOrdinal(const M11GameView *view);
// The action set of the champion's action-hand object: 2 for an empty hand,
// 0 for a champion outside the party, absent or dead.
int32_t m11_resolve_action_set_for_champion(const M11GameView *view, int32_t champion);
// The icon index of an object with the party's facing; -1 when none.
int32_t M11_GameView_GetObjectIconIndexForThing(const M11GameView *view, uint16_t thing);
int32_t m11_object_icon_index_for_thing(const M11GameView *view, const Tk1DungeonThings *things,
                                        uint16_t thing);
// The text of the scroll in the leader's (or the inventory champion's)
// action hand; 1 with the text, else 0 with the empty text.
int TK1_V1_M11Runtime_DecodeInventoryActionHandScrollTextPc34Compat(const M11GameView *view,
                                                                   char *output, size_t capacity);

// Starts an action: adds its defence and makes it the champion's current
// action. 1 with the plan (stamina is charged at completion).
int m11_apply_action_begin_plan_f0407(M11GameView *view, int32_t champion, int32_t action,
                                      Tk1V1ActionBeginPlan *plan);
// Ends an action: sets how long the champion cannot act (scheduling the
// re-enable event), charges stamina (a shortfall costs health and flashes the
// HUD) and refills the ready hand after a shot. `experience` (may be null)
// takes the experience to award.
void m11_apply_action_completion_plan_f0407(M11GameView *view, int32_t champion, int32_t action,
                                            int32_t performed, int32_t climb_failed,
                                            int32_t hit_outcome, int32_t stamina_cost,
                                            int32_t experience_in, int32_t *experience,
                                            int32_t disabled_ticks);
// Awards an action's experience in its skill at the party map's difficulty.
void m11_award_action_xp_f0407(M11GameView *view, int32_t champion, int32_t action,
                               int32_t experience);
// The host's re-enable schedule: `ticks` from now (nothing below 1); an
// event already queued for the champion is replaced and the waits merge
// (old + ticks / 2 + 1 when the new time is not later, else new + (old -
// now + 1) / 2); one tick earlier when asked. The timeline's answer (0 when
// full). The world core's own three-argument form merges by other rules.
int TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(Tk1World *world, int32_t champion,
                                                        int32_t ticks, int32_t one_tick_early);
// Moves the first quiver weapon (slots 7, 9, 8, 10) that the action-hand
// launcher shoots into an empty ready hand.
void m11_refill_ready_hand_after_shoot(M11GameView *view, int32_t champion);
// Removes champion 0-3's poison events and sets its poison to 0.
void m11_unpoison_champion_f0323(M11GameView *view, int32_t champion);

// One world tick that carries a command: 16 a melee strike of `champion`
// (the leader when negative) with `action`, 0 a plain wait, any other a
// movement command. Presents the emissions, runs the creatures and marks
// the explored square; the status title is `verb`. 1 when the tick ran; 0
// when no game runs or the world refused the tick ("TICK REJECTED").
int m11_apply_tick_with_attack_action(M11GameView *view, int32_t command, const char *verb,
                                      int32_t action, int32_t champion);
// 1 when the last strike met a closed door: among the timeline events from
// index `first_new_event` on, the door events the strike scheduled. The door
// result byte (when above 0) goes to `door_result`.
int m11_last_attack_tick_performed_closed_door_f0407(M11GameView *view, int32_t action,
                                                     uint32_t first_new_event,
                                                     int32_t *door_result);
// A non-melee action of champion 0-3 started directly (the champion becomes
// the leader); the action's result, 0 when refused.
int M11_GameView_TriggerNonMeleeActionByIndex(M11GameView *view, int32_t champion,
                                              int32_t action);

// Title B: the view's health, stamina and mana of champion 0-3 written
// into its runtime's champion, so that what an action cost there stays
// once the view mirrors the runtime again. Nothing for other titles.
void m11_write_rqz_runtime_champion_vitals(M11GameView *view, int32_t champion);
