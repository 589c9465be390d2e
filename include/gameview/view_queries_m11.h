// Game view: the per-tick animation of the view and the questions the
// compositor, probes and tests ask about a title A world's dungeon view,
// answered without touching the game view's record from outside.
#pragma once
#include <cstdint>

struct M11GameView;

// Counts the HUD timers down once per game tick.
void M11_GameView_TickAnimation(M11GameView *view);

void M11_GameView_SetCameraOffset(M11GameView *view, int32_t x, int32_t y, int16_t flag);
// Zeros without a view; any out may be none.
void M11_GameView_GetCameraOffset(const M11GameView *view, int32_t *x, int32_t *y, int16_t *flag);
// The dungeon view's light amount; 0 when it cannot be computed.
int32_t M11_GameView_GetLightLevel(const M11GameView *view);
int32_t M11_GameView_GetDungeonPaletteIndex(const M11GameView *view);
// Wall graphics 86-125 of wall set 0 moved to `wall_set` (a negative set
// counts as 0); every other graphic as given.
int32_t M11_GameView_GetWallSetGraphicIndex(int32_t wall_set, int32_t graphic);

int M11_GameView_GetC3200CreatureZonePoint(int32_t set, int32_t depth_index, int32_t count, int32_t cell,
                                           int16_t *x, int16_t *y);
int M11_GameView_GetC3200CreatureSideZonePoint(int32_t set, int32_t depth_index, int32_t lateral, int32_t count,
                                               int32_t cell, int16_t *x, int16_t *y);
int M11_GameView_GetObjectPileShiftIndices(int32_t pile_position, int32_t *first, int32_t *second);
int32_t M11_GameView_GetObjectShiftValue(int32_t shift_set, int32_t step);
int32_t M11_GameView_GetObjectAspectGraphicInfo(int32_t aspect);
int32_t M11_GameView_GetObjectAspectCoordinateSet(int32_t aspect);
// The aspect's flip flag for sides 1 and 3; 0 for an object without aspect.
int M11_GameView_ObjectUsesFlipOnRight(int32_t type, int32_t subtype, int32_t side);

// The far row (flag 0) or near row entry at `colour`, clamped to 0-15.
int32_t M11_GameView_GetCreaturePaletteChange(int32_t flag, int32_t colour);
// Where a creature stands in front: (x, y) for the coordinate set 0-2,
// depth 0-2, creature count and slot 0-3; defaults otherwise. Either out
// may be none.
void M11_GameView_GetCreatureFrontSlotPoint(int32_t set, int32_t depth, int32_t count, int32_t slot, int32_t *x,
                                            int32_t *y);
// True when champion 0-3 shows an action icon that cannot be used now.
int M11_GameView_ShouldHatchV1ActionIconCell(const M11GameView *view, int32_t champion);

struct M11SourceBox {
    int32_t x1, x2, y1, y2;  // inclusive
};
int m11_point_in_source_box(int32_t x, int32_t y, const M11SourceBox *box);
