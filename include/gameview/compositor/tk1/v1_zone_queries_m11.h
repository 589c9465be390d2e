// The game view's questions about title A's V1 screen layout: the graphic
// numbers of interface pictures, the rectangles of the movement arrows, the
// object description, the end screen and the view's floor and ceiling, and
// the mapping between champion slots and their slot boxes. Each is a
// constant or a forward to title A's own layout tables.
//
// Rectangles are x, y, width, height in the 320x200 frame. Out values may be
// null and are then skipped, except where a query says all are required.
// Pure functions; any thread.
#pragma once
#include <cstdint>

// Graphic numbers in title A's graphics file.
int32_t M11_GameView_GetV1ActionAreaGraphicId(void);                // 10
int32_t M11_GameView_GetV1MovementArrowsGraphicId(void);            // 13
int32_t M11_GameView_GetV1InventoryBackdropGraphicId(void);         // 17
int32_t M11_GameView_GetV1DialogBackdropGraphicId(void);            // 17
int32_t M11_GameView_GetV1ArrowOrEyeGraphicId(int32_t eye);         // 19 the eye, else 18 the arrow
int32_t M11_GameView_GetV1InventoryPanelGraphicId(void);            // 20
int32_t M11_GameView_GetV1ObjectDescriptionPanelGraphicId(void);    // 20
int32_t M11_GameView_GetV1ChampionIconGraphicId(void);              // 28
int32_t M11_GameView_GetV1ObjectDescriptionCircleGraphicId(void);   // 29
int32_t M11_GameView_GetV1FoodLabelGraphicId(void);                 // 30
int32_t M11_GameView_GetV1WaterLabelGraphicId(void);                // 31
int32_t M11_GameView_GetV1PoisonLabelGraphicId(void);               // 32
int32_t M11_GameView_GetV1SlotBoxWoundedGraphicId(void);            // 34
int32_t M11_GameView_GetV1EndgameTheEndGraphicId(void);             // 6
int32_t M11_GameView_GetV1EndgameChampionMirrorGraphicId(void);     // 346

// Movement arrow 0-5 (turn left, turn right, forward, right, backward,
// left); 0 for another arrow, with nothing written.
int M11_GameView_GetV1MovementArrowZone(int32_t arrow, int32_t *x, int32_t *y, int32_t *w, int32_t *h);
// The object description's circle (103, 53, 32, 27) and icon (111, 59, 16,
// 16); always 1.
int M11_GameView_GetV1ObjectDescriptionCircleZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h);
int32_t M11_GameView_GetV1ObjectDescriptionCircleZoneId(void);  // 504
int M11_GameView_GetV1ObjectDescriptionIconZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h);
int32_t M11_GameView_GetV1ObjectDescriptionIconZoneId(void);  // 505
// The name of a text_w x text_h text: (134, 68 - (text_h + 1) / 2); 0 with
// nothing written when either size is 0 or less.
int M11_GameView_GetV1ObjectDescriptionNameZoneForText(int32_t text_w, int32_t text_h, int32_t *x,
                                                       int32_t *y, int32_t *w, int32_t *h);
int32_t M11_GameView_GetV1ObjectDescriptionNameZoneId(void);  // 506
// Where the description goes on after a line break: (108, 59). Always 1.
int M11_GameView_GetV1ObjectDescriptionContinuationOrigin(int32_t *x, int32_t *y);
// The fixed text naming the layout definitions followed.
const char *M11_GameView_GetV1ObjectDescriptionLayoutEvidence(void);

// The end screen: "THE END" (120, 95, 80, 14) and the restart and quit
// boxes, inner or outer. All four outs are required: 0 when one is missing.
int M11_GameView_GetV1EndgameTheEndZone(int32_t *x, int32_t *y, int32_t *w, int32_t *h);
int M11_GameView_GetV1EndgameRestartBox(int32_t inner, int32_t *x, int32_t *y, int32_t *w, int32_t *h);
int M11_GameView_GetV1EndgameQuitBox(int32_t inner, int32_t *x, int32_t *y, int32_t *w, int32_t *h);

// Part 0 the ceiling (graphic 79 at 0, 0, 224 x 39), part 1 the floor
// (graphic 78 at 0, 39, 224 x 97); 0 with nothing written for another part.
int M11_GameView_GetV1ViewportBaseGraphic(int32_t part, int32_t *graphic, int32_t *x, int32_t *y,
                                          int32_t *w, int32_t *h);

// Slot box 8-37 to the champion slot 0-29 (-1 outside), and back (0
// outside 0-29).
int32_t M11_GameView_GetV1ChampionSlotForInventorySourceSlotBox(int32_t box);
int32_t M11_GameView_GetV1InventorySourceSlotBoxForChampionSlot(int32_t slot);
