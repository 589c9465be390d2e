// What a click into title A's dungeon view does to the world: grabbing and
// dropping with the leader hand, the sensors of the wall in front, the
// fountain, a thrown object, and the small lookups those clicks and the
// view sampler share.
//
// Clicked cells: 0 and 1 lie on the party's own square, 2 and 3 on the
// square in front; clicked cell c is the square cell (c + facing) & 3.
#pragma once
#include <cstdint>

struct M11GameView;
struct M11ViewportCell;
struct Tk1Champion;

// The mirror ordinal of the catalogue entry made from text string
// `text_index`; -1 when the catalogue is not loaded or has none.
int32_t m11_f0115_mirror_ordinal_lookup(const M11GameView *view, int32_t text_index);
// Takes the first floor object of the clicked cell (0-3) into the empty
// leader hand; 1 when taken.
int m11_c080_grab_leader_hand(M11GameView *view, int32_t cell);
// Puts the held object onto the clicked cell (0-3, 4 meaning 2); 1 when put
// down.
int m11_c080_drop_leader_hand(M11GameView *view, int32_t cell);
// A click on the wall in front: its sensors on the side facing the party
// (at most 8, from the run of things that starts its chain) judge the
// leader's hand, and what fires is done: a champion mirror selects its
// candidate, buttons and locks send their effects to their targets,
// keyholes consume the held object, alcoves and exchangers move objects
// between the hand and that side of the wall, generators give one, and a
// once-only sensor goes dark. 1 when the wall's sensors were processed (or
// a mirror candidate was selected); 0 when the front square is not a wall,
// has no sensor, or none of them fired.
int m11_c080_process_front_wall_sensor_click(M11GameView *view, const M11ViewportCell *front);
// A click on a fountain on the wall in front: an empty hand lets the leader
// drink its fill, a held waterskin or empty flask is filled; 1 when the
// fountain was used (any other held object: 0).
int m11_tk1_apply_fountain_click(M11GameView *view, const M11ViewportCell *front);
// Corrects the leader's carried load by the thing's weight now less its
// weight before; 1 when corrected, 0 when the weight cannot be had.
int m11_tk1_apply_fountain_weight_delta(M11GameView *view, uint16_t thing, int32_t old_weight);
// Throws the thing from the champion's launch side (0 left, 1 right): the
// throw's sound, stamina, disabled time and experience, then the projectile
// carrying the thing. 1 when the throw was planned (the launch itself may
// still fail); 0 when the object cannot be thrown.
int m11_tk1_f0328_spawn_thrown_thing(M11GameView *view, int32_t champion, Tk1Champion *record, uint16_t thing,
                                     int32_t side);
