// Game view: the champion actions that strike nothing in melee, performed by
// the host on title A's world: shooting, projectile spells, shields, light,
// the magic window, healing, freeze life, the fright actions and the coin
// flip. Every number comes from the world core's action plans; the host
// applies them, logs one line and answers whether the action was performed.
//
// Title B's actions go to its runtime (rqz_actions_m11.h). Not built yet:
// title A's throwing (it needs the thrown-object launch), which answers 0.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1V1FreezeLifeObjectInput;

// Performs a non-melee action of champion 0-3; the action's result (0 when
// not performed, also for a champion outside the party). `experience` (when
// given) holds the completion's experience and may be replaced by the
// action's; `climb_failed` (when given) is set to 0.
int m11_perform_non_melee_action(M11GameView *view, int32_t champion, int32_t action,
                                 const char *champion_name, int32_t *experience = nullptr,
                                 int32_t *climb_failed = nullptr);

// Launches a projectile from the champion (cell < 0: beside it on the
// launch side; direction < 0: the party's facing) and schedules its first
// move. 1 when created; 0 for a champion outside the party or a full list.
int m11_spawn_action_projectile_ex(M11GameView *view, int32_t champion, int32_t subtype,
                                   int32_t projectile_class, int32_t kinetic_energy, int32_t attack,
                                   int32_t attack_type, int32_t cell, int32_t direction,
                                   int32_t step_energy, int32_t extra, uint16_t thing, int32_t flag);

// Spends one charge of the action hand's weapon, armour or junk when its
// charge plan says so.
void m11_decrement_action_hand_charges_f0405(M11GameView *view, int32_t champion);
// The freeze-life plan's input for the champion's action hand; 1 with an
// output.
int m11_build_freeze_life_object_input_f0407(const M11GameView *view, int32_t champion,
                                             int32_t counter, Tk1V1FreezeLifeObjectInput *out);
// Adds an amount of 1 or more to the champion's INFLUENCE experience.
void m11_add_influence_experience(M11GameView *view, int32_t champion, int32_t amount);
