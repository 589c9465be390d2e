// Title A's classic HUD as positions and graphics of the 320x200 frame: the
// status row's hand slot boxes, the champion direction icons, the action
// icon cells and menu rows, the damage number, the front mirror's wall
// ornament, and which objects a slot box accepts.
//
// Every zone query answers 1 and writes its outputs (each may be none) when
// the element exists, else 0 with nothing written.
#pragma once
#include <cstdint>

struct M11GameView;

int M11_GameView_GetD1CWallOrnamentZone(const M11GameView *view, int32_t *x, int32_t *y, int32_t *width,
                                        int32_t *height);
int M11_GameView_GetV1StatusHandSlotBoxZone(int32_t champion, int32_t hand, int32_t *x, int32_t *y, int32_t *width,
                                            int32_t *height);
int M11_GameView_GetV1DamageNumberOriginPc34(int32_t champion, int32_t digits, int32_t inventory, int32_t *x,
                                             int32_t *y);
int M11_GameView_GetV1ChampionIconZone(int32_t icon, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
// The graphic behind a hand's slot box (hand 0 ready, 1 action); 0 for a
// slot beyond the party or an absent or dead champion.
int32_t M11_GameView_GetV1StatusHandSlotGraphic(const M11GameView *view, int32_t champion, int32_t hand);
int32_t M11_GameView_GetV1SlotBoxNormalGraphicId();
int32_t M11_GameView_GetV1SlotBoxActingHandGraphicId();
int M11_GameView_GetV1ActionIconCellZone(int32_t cell, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
int M11_GameView_GetV1ActionMenuRowZone(int32_t row, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
// The allowed-slot bits an object needs to go into slot box 0-45 (hands,
// the shown champion's slots, the open chest); 0 for any other box.
uint16_t m11_v1_inventory_source_slot_box_mask(int32_t box);
