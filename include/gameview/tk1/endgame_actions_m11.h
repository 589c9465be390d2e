// Game view: the three champion actions that change title A's dungeon and
// end it: climbing down through an open pit ahead, the fluxcage, and the
// fuse that, on a caged final enemy (creature type 23), plays its mutation
// steps, queues the dungeon's ending texts and starts the endgame
// countdowns. Rule outcomes (the plans, the fuse evaluation, the mutation
// plan) are the world core's. A new fluxcage puts the final enemy beside it
// in danger when two more cages already stand around him.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1EndgameFusePlan;

// Lowers the party through the open pit ahead. 1 when the plan ran (also
// for a failed climb, then `failed` is 1), 0 without a dungeon.
int m11_perform_climb_down_f0407(M11GameView *view, int32_t *failed);
// Builds a fluxcage on the square; the length of the logged line.
int m11_perform_fluxcage_action(M11GameView *view, const char *champion_name, int32_t map, int32_t x,
                                int32_t y);
// The final enemy (creature type 23) on a neighbour of a new cage on (map,
// x, y), with exactly two other cages around him, reacts to the danger
// (neighbours tried north, west, east, south; the first final enemy ends
// the search). 1 when his reaction was scheduled.
int m11_schedule_fluxcage_danger_reaction_f0224(M11GameView *view, int32_t map, int32_t x, int32_t y);
// Fuses the square; 1 when carried out (also when it fused nothing), 0 for a
// map outside the dungeon or a refused plan.
int m11_perform_fuse_action_at(M11GameView *view, const char *champion_name, int32_t map, int32_t x,
                               int32_t y);
// 1 with a free neighbour (flags in the order x - 1, x + 1, y - 1, y + 1)
// the party could enter, tried from a random direction; 0 when none.
int m11_find_lord_vorrag_escape_square_f0225(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                             const int32_t flags[4], int32_t *out_x, int32_t *out_y);
// Moves a creature group thing and its AI records to another square.
int m11_move_group_thing_f0225(M11GameView *view, int32_t map, int32_t x, int32_t y, int32_t nx,
                               int32_t ny, uint16_t group);
// Despawns every fluxcage explosion of the square.
void m11_remove_fluxcages_on_square_f0446(M11GameView *view, int32_t map, int32_t x, int32_t y);
// Plays the fuse's mutation steps on the square.
void m11_apply_fuse_mutation_plan_f0446(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                        const Tk1EndgameFusePlan *plan);
// Queues the dungeon's ending texts (square (0, 0) of the map, letters A, B,
// ... in turn); the message log is left holding the last.
void m11_print_endgame_text_messages_f0446(M11GameView *view, int32_t map);
// Copies the plan's final values into the endgame record.
void m11_apply_fuse_final_endgame_params_f0446(M11GameView *view, const Tk1EndgameFusePlan *plan);
// Probe: champion 0-3 leads and fuses the square ahead of the party.
int M11_GameView_ProbeF0407FuseImmediate(M11GameView *view, int32_t champion);
