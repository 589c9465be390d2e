// Game view: using items from a hand: eating, drinking from a waterskin and
// drinking potions, through the world core's live-inventory model for title
// A (the object is used as if held in the action hand), with the classic
// eating presentation; other kinds use a simple built-in food and water
// rule.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1Champion;
struct Tk1V1ConsumerStatistics;
struct Tk1V1ConsumptionPlan;
struct Tk1V1InventoryUseResult;

// The leader eats or drinks the action hand's object, else the ready hand's;
// 1 when something was eaten or drunk.
int M11_GameView_UseItem(M11GameView *view);
// Uses the thing as the champion's action-hand object in a live inventory
// session; 1 when the world core consumed it and the decoded record was
// refreshed from the stored one.
int m11_v1_mouth_live_inventory_transaction(M11GameView *view, Tk1Champion *champion, uint16_t thing,
                                            Tk1V1ConsumerStatistics *statistics,
                                            const uint16_t *wound_masks, int32_t mask_count,
                                            Tk1V1InventoryUseResult *result);
// Drinks the potion and writes its effects back into the champion; 1 when
// drunk.
int m11_apply_source_potion_effect_pc34(M11GameView *view, Tk1Champion *champion, uint16_t potion,
                                        Tk1V1InventoryUseResult *result);
// Starts the eating presentation for title A's PC graphics; 1 when started.
int m11_start_i34e_food_command(M11GameView *view, const Tk1V1ConsumptionPlan *plan, int32_t champion,
                                int32_t food_before);
// Loads the mouth frames of the plan; 1 when it has frames.
int m11_start_v1_mouth_animation(M11GameView *view, const Tk1V1ConsumptionPlan *plan);
// One game tick of the mouth animation; 1 when a new frame became current.
int m11_tick_v1_mouth_animation(M11GameView *view);
