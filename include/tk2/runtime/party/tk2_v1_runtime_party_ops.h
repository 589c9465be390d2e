// What the host asks of title C's running game between frames: where the
// party stands, a turn, a step, the champions' inventory slots and the
// leader's hand; the frame itself is drawn by tk2_v1_runtime_render.h.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

// From the bound profile's game record; 0 when none is bound.
int32_t tk2_v1_runtime_get_party_x(void);
int32_t tk2_v1_runtime_get_party_y(void);
int32_t tk2_v1_runtime_get_party_dir(void);

// Left for a negative amount, right for a positive one: 0 when done (also
// for 0, which changes nothing); -1 without a committed game or when the
// stairs the party stands on lead nowhere. Standing on stairs, a turn takes
// them; on an active teleporter of database 1, it fires the teleporter.
int tk2_v1_runtime_turn(int turn);
// 1 when the party of a committed game stands on stairs indoors, where a
// turn takes them; 0 otherwise.
int tk2_v1_runtime_party_on_stairs(void);
// One step in the absolute direction (its low two bits): 0 when the party
// moved (also down a pit or onto stairs, which take it to their level); -1
// without a committed game, or when the step is refused or blocked (the
// party then still turns to the direction). The movement check's plan is
// kept in g_tk2_last_perform_move. A saved game's step cooldown, or its
// blocked-direction cooldown for that direction, refuses the step until
// the tick has counted it down. With that saved movement record (every
// committed game has one) the original timing holds: each living
// champion's load-dependent walk delay sets the step cooldown (half the
// largest, in ticks) and each pays the step's stamina, also when the step
// is then blocked. Without it a second indoor step waits for the next tick.
// Indoors in the Macintosh editions a step off a map's edge goes on to the
// map of the same level laid beside it.
int tk2_v1_runtime_move(int direction);

// What the stamina routine is lent for one champion: a copy whose stamina
// and flag word the caller takes back, and the runtime whose champion a
// shortfall wounds.
struct Tk2StaminaView {
    struct Tk2Runtime *runtime;
    int32_t index;
    Tk2Champion champion;
};
// The view's champion when the index is its own, else null.
Tk2Champion *tk2_runtime_stamina_get_hero(void *view, int index);
// A shortfall's wound: a positive amount joins a living champion's pending
// damage (at most 0x7FFF); the champion and the view are marked (0x0800).
void tk2_runtime_stamina_wound_player(void *view, int index, int amount, int, int);

// Places the party (no host callback): 0 placed; -1 without a bound
// profile and position record, or for a square outside the dungeon's maps
// (the original took any map as given).
int tk2_v1_runtime_set_position(int map, int x, int y, int facing);
// The runtime's and the position record's outdoor flag (1 for any non-zero
// flag); nothing without a bound profile and position record.
void tk2_v1_runtime_set_outdoor(int outdoor);
// The runtime's weather word and intensity.
int32_t tk2_v1_runtime_get_weather(void);
int32_t tk2_v1_runtime_get_weather_intensity(void);

// The square reader of the stairs' arrival facing: the low byte of the
// stored value of (x, y) on the context's map, 0 when unreadable.
struct Tk2TurnTileContext {
    const Tk2Dungeon *dungeon;
    int map;
};
int tk2_runtime_turn_tile_value(int x, int y, void *context);

// The link in champion 0-3's slot 0-29; 0 for an empty slot, an unset
// party or invalid arguments.
int32_t tk2_v1_runtime_get_champion_inventory_object(int champion, int slot);
// 0 stored; -1 for invalid arguments, an unset party or a link that names
// no record. 0, 0xFFFF and a negative link all mean no object.
int tk2_v1_runtime_set_champion_inventory_object(int champion, int slot, int32_t link);
// 1 when a setter above takes the link: no object, or a link that names a
// record of the running game.
int tk2_v1_runtime_object_link_acceptable(int32_t link);
// 0 with the link in the leader's hand (no object as above); -1 when the
// party is not set up or the link names no record.
int tk2_v1_runtime_set_leader_hand_object(int32_t link);

// The saved-game hand-off record (tk2_runtime_frame_sources.h) as 32-bit
// words: armed, confirmed, dungeon size and hash, map, x, y, facing,
// required; `out` receives `count` words, zero-filled past the record. Its
// armed word.
uint32_t tk2_v1_runtime_last_raw_wmsave_handoff_receipt(uint32_t *out, int count);
