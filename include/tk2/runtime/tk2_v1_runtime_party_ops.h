// What the host asks of title C's running game between frames: where the
// party stands, a turn, a step, the champions' inventory slots and the
// leader's hand, and the frame routine's entry with the counts of the last
// frame it drew.
#pragma once
#include <cstdint>

// From the bound profile's game record; 0 when none is bound.
int32_t tk2_v1_runtime_get_party_x(void);
int32_t tk2_v1_runtime_get_party_y(void);
int32_t tk2_v1_runtime_get_party_dir(void);

// -1 left, +1 right: 0 when the party turned; -1 without a committed game
// or for any other value.
int tk2_v1_runtime_turn(int turn);
// One step in the absolute direction 0-3: 0 when the party moved; -1
// without a committed game, for another direction, or when the step is
// refused. Only open floor and open or broken doors are entered: pits,
// stairs, teleporters and trick walls need their own square rules, which
// the runtime does not have yet, so a step onto them is refused rather than
// taken as a plain walk.
int tk2_v1_runtime_move(int direction);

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

// Stage 1 for no target, a pitch below 1, a width below 320 or a height
// below 200; stage 2 for no committed game, unverified media, no graphics
// owner or dungeon, or foreign viewport providers; stage 3 while the
// runtime's frame routine is not built. Always -1 until then: nothing is
// drawn, so the host never presents an empty frame as the game's.
int tk2_v1_runtime_render_frame(int facing, int x, int y, uint8_t *target, int pitch, int width,
                                int height);

// What the last frame drew, from graphics data (asset) or by a painter
// (fallback); all 0 while no frame was drawn.
struct Tk2RuntimeDrawnCounts {
    int32_t asset_hud_portraits, fallback_hud_portraits;
    int32_t asset_floor_ceiling, fallback_floor_ceiling;
    int32_t asset_walls, fallback_walls;
    int32_t asset_door_panels, asset_door_overlays, asset_door_frames, asset_door_buttons;
    int32_t fallback_doors;
    int32_t asset_creatures, fallback_creatures;
    int32_t asset_items, fallback_items;
    int32_t asset_possession_items, fallback_possession_items;
    int32_t asset_carried_items, fallback_carried_items;
    int32_t asset_projectiles, fallback_projectiles;
};
void tk2_v1_runtime_last_drawn_counts(Tk2RuntimeDrawnCounts *out);

// The save hand-off record of the last frame as 32-bit words (word 0
// valid); `out` receives `count` words, zero-filled past the record. Its
// word 0; 0 while no hand-off was recorded.
uint32_t tk2_v1_runtime_last_raw_wmsave_handoff_receipt(uint32_t *out, int count);
