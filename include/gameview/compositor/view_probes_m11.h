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

struct M11Tk1SideWallRecord;

// The Atari ST/Amiga drawers with given inputs: a floor ornament (0-8, 15
// footprints) at view square 0-8; a thing drawn as an object; a flying
// thing of projectile aspect `aspect` at a cell, depth and lateral place.
int M11_GameView_ProbeDrawTk1Media009FloorOrnament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                   int32_t ornament, int32_t view_square, int32_t footprints_flip);
int M11_GameView_ProbeDrawTk1Media009Object(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            uint16_t thing, int32_t cell, int32_t pile, int32_t depth,
                                            int32_t lateral, int32_t in_alcove);
int M11_GameView_ProbeDrawTk1Media009Projectile(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                int32_t aspect, int32_t cell, int32_t depth, int32_t lateral);
// The Amiga run-time palette and rebanking with the given light and cover.
int M11_GameView_ProbeApplyTk1AmigaRuntimePalette(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                  int32_t light, int32_t covered);
int M11_GameView_ProbeDrawTk1ViewportBackground(M11GameView *view, uint8_t *fb, int32_t width, int32_t height);

// One piece of the Atari ST/Amiga set: kind 0 stairs and 1 door frames
// (depth, lateral, square value), 2 a door (depth, lateral, the door).
struct M11Tk1LegacyMaterialRequest {
    int32_t kind;
    int32_t depth, lateral;
    int32_t square;
    int32_t door_state, door_type, door_vertical, door_ornament;
};
int M11_GameView_ProbeDrawTk1LegacyMaterial(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                            const M11Tk1LegacyMaterialRequest *request);
// A wall of the Atari ST/Amiga set at a view square id: D1C, D2C and D3C
// draw front walls 0, 1 and 2, the others their side wall.
int M11_GameView_ProbeDrawTk1LegacyWall(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                        int32_t square_id);
int M11_GameView_ProbeDrawTk1SideWallHostReceipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                                 const M11Tk1SideWallRecord *record);
// Wall ornament 1 at view position 1.
int M11_GameView_ProbeDrawTk1SideWallOrnamentHostReceipt(M11GameView *view, uint8_t *fb, int32_t width,
                                                         int32_t height);
// 1 when the frame's floor-item capture holds and the floor-item receipt
// is a floor item's whose material check passed, in colour key 10.
int M11_GameView_ProbeTk1HoCFloorItemCaptureObserved(const M11GameView *view);

// The sampled square at (forward, lateral): its floor-ornament ordinal, and
// three views of it (0 when the sample fails).
int32_t M11_GameView_GetFloorOrnamentOrdinal(const M11GameView *view, int32_t forward, int32_t lateral);
struct M11ViewportCellProbe {
    int32_t map_x, map_y;
    int32_t square, element;
    int32_t facts[4];
    int32_t effective_element, open;  // the cell-class probe only
};
// Facts: floor items, creature groups, projectiles, explosions.
int M11_GameView_ProbeViewportArtifactCounts(const M11GameView *view, int32_t forward, int32_t lateral,
                                             M11ViewportCellProbe *out);
// Facts: thing count, first thing, door state, wall-ornament ordinal.
int M11_GameView_ProbeViewportRenderMetadata(const M11GameView *view, int32_t forward, int32_t lateral,
                                             M11ViewportCellProbe *out);
// Facts: door state, door type, door orientation, floor-ornament ordinal.
int M11_GameView_ProbeViewportCellClass(const M11GameView *view, int32_t forward, int32_t lateral,
                                        M11ViewportCellProbe *out);
// From the 3 x 3 samples of depths 1-3 and their lane visibility: whether
// the side lane at (forward 1-3, lateral -1/+1) is clear and its square
// empty; the nearest blocking centre depth (-1 none), that plus one and
// the blocking sample's element, first thing and door state (-1 each
// without one); the mask of depths whose centre content shows.
int M11_GameView_ProbeSideWallDrawEligibility(const M11GameView *view, int32_t forward, int32_t lateral,
                                              int32_t *lane_clear, int32_t *square_empty);
int M11_GameView_ProbeTk1NearestBlockingCenterDepth(const M11GameView *view, int32_t *depth, int32_t *depth_plus_one,
                                                    int32_t facts[3]);
int M11_GameView_ProbeTk1CenterContentVisibleDepthMask(const M11GameView *view, int32_t *mask);

// Forwarders of the view model's tables.
int32_t M11_GameView_GetF0115ViewSquareIndex(int32_t depth, int32_t lateral);
int32_t M11_GameView_GetObjectSourceScaleIndex(int32_t depth, int32_t view_cell);
int M11_GameView_GetC2900ProjectileZonePoint(int32_t scale_index, int32_t view_cell, int16_t *x, int16_t *y);
// The raw C2900 point of the row of a relative position; 0 without a row.
int M11_GameView_GetProjectileRawZonePointForRel(int32_t depth, int32_t lateral, int32_t view_cell, int16_t *x,
                                                 int16_t *y);
