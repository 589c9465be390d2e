// The ornament lists of title A's maps as the dungeon file stores them after
// each map's squares, read once per map into the game view, and the current
// map's alcove list handed to the dungeon view.
//
// The sensor effects the host triggered and the champions' carried loads
// belong here too.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1SensorEffectList;

// Fills the map's wall, floor and door tables once (maps 0-31).
void m11_ensure_ornament_cache(M11GameView *view, int32_t map);
// Forgets every map's tables and the wired alcove list's dungeon: a game
// that starts or loads a save may run on another dungeon, read afresh when
// next asked.
void m11_forget_ornament_cache(M11GameView *view);
// Wires the dungeon view's alcove list from the map's wall ornaments, or
// clears it when the map's lists cannot be had.
void m11_tk1_wire_current_map_alcove_list(M11GameView *view, int32_t map);

// Applies the first 7 sensor effects the world core listed (once-only
// sensors, clicks, party moves, texts, square changes, doors, delayed
// events, experience, and the last wall rotation); the number applied.
int m11_apply_sensor_effects(M11GameView *view, const Tk1SensorEffectList *effects);
// Recomputes every present champion's carried load and maximum load (title A
// kinds); nothing is stored when a weight cannot be had.
void m11_tk1_refresh_carried_loads(M11GameView *view);
// 1 with the weight of a carried thing (an open chest with the things shown
// in it); 0 when the dungeon cannot tell.
int m11_tk1_carried_object_weight(const M11GameView *view, uint16_t thing, int32_t *out_weight);

// The random wound masks of a healing potion or an altar rebirth: batches of
// values from the generator (the first max(1, length / 42) values, then one)
// until a batch clears a bit of `wound_mask`, 10 batches or 15 values. The
// number written to `out` (room for 15).
int m11_tk1_v1_fill_vi_wound_random_masks_pc34(uint32_t *random_state, int32_t length,
                                              uint16_t wound_mask, uint16_t *out);
