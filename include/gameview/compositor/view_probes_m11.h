// Single-element draw probes of title A's dungeon view: each draws one
// thing with fixed or given inputs through the view's own drawer, which
// records its presentation receipt, and answers the drawer's result (0 for
// a missing game view). Diagnostics: nothing in the game calls them.
#pragma once
#include <cstdint>

struct M11GameView;

// An item (type, subtype) of view cell `cell` at `depth` in the zone (32,
// 65) 32 x 20, as a floor item: the floor-item receipt.
int M11_GameView_ProbeDrawTk1FloorItemHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                  int32_t type, int32_t subtype, int32_t cell, int32_t depth);
// A weapon (type 5, subtype 0) planned as the alcove item of the D1C front
// wall and drawn in the zone (32, 65) 32 x 20 as an alcove item: the
// alcove-item receipt. 0 when the plan fails or places nothing.
int M11_GameView_ProbeDrawTk1AlcoveItemForFloorItemReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                           int32_t height);
// Magic projectile 454 at full energy in view cell `cell` at `depth`, in
// the zone (48, 73) 24 x 16: the projectile receipt.
int M11_GameView_ProbeDrawTk1ProjectileForFloorItemReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                           int32_t height, int32_t cell, int32_t depth);
// Clears the creature receipt, then draws creature type 10 at depth 1 in
// the zone (48, 73) 96 x 72 with the type's transparent colour.
int M11_GameView_ProbeDrawTk1CreatureHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);
// Clears the projectile receipt, then draws thrown object 537 (aspect 38)
// at depth 1 in view cell 2 with C2900 row 2, unflipped.
int M11_GameView_ProbeDrawTk1ThrownObjectProjectileHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                               int32_t height);
// The centre door of depth index 0, state 4, seen sideways, with panel
// graphic 248: every piece of its material drawn, recording the door
// receipt. 0 when the material is incomplete.
int M11_GameView_ProbeDrawTk1CenterDoorHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);
// Clears the wall-ornament receipt, then resolves and draws the ornament
// (global 0-59) at view position 0-14: the wall-ornament receipt.
int M11_GameView_ProbeDrawTk1WallOrnamentAt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            int32_t ornament, int32_t position);
// The champion mirror seen at (depth, side): the wall position of that
// pair (1,-1 10; 1,+1 11; 2,-1 5; 2,0 8; 2,+1 9; 3,-2 13; 3,-1 2; 3,0 3;
// 3,+1 4; 3,+2 14), drawn when the mirror's projection there shows it
// unobstructed. 0 for any other pair.
int M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                              int32_t height, int32_t depth, int32_t side);
// The same at depth 1.
int M11_GameView_ProbeDrawTk1ChampionMirrorSideBackingHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                                  int32_t height, int32_t side);
// The wall position of a (depth, side) pair of the mirror probe, -1 for
// none.
int32_t m11_tk1_champion_mirror_probe_position(int32_t depth, int32_t side);
