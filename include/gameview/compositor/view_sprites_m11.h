// Things in title A's dungeon view that every edition draws the same way:
// floor items (outside the Atari ST and Amiga sets, whose own object drawer
// places them), thrown objects in flight and the composed centre door.
// Each writes into the game view's 320x200 frame, the view at row 33.
#pragma once
#include <cstdint>

#include "gameview/compositor/view_blits_m11.h"

struct M11GameView;

enum : int32_t {
    M11_ITEM_RECEIPT_NONE = 0,
    M11_ITEM_RECEIPT_FLOOR = 1,
    M11_ITEM_RECEIPT_ALCOVE = 2,
};

// A floor item (thing type and subtype) in its zone (view coordinates): the
// item's picture placed, scaled and shaded by the item blit plan. The
// receipt kind carries M11_ITEM_RECEIPT_* in its high half; a non-zero low
// half with a non-negative `transparent` replaces the plan's transparent
// colour. 1 if drawn.
int m11_draw_item_sprite_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t zone_x,
                                  int32_t zone_y, int32_t zone_w, int32_t zone_h, int32_t type, int32_t subtype,
                                  int32_t view_cell, int32_t depth, int32_t source_zone, int32_t transparent,
                                  int32_t receipt_kind);
// The same for the item at pile position `pile` of its cell (0 the first),
// which shifts it by the pile's offsets. Writes only inside the view
// (frame rows 33-168, columns 0-223).
int m11_draw_item_sprite_material_in_pile(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                          int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                          int32_t type, int32_t subtype, int32_t view_cell, int32_t pile,
                                          int32_t depth, int32_t source_zone, int32_t transparent,
                                          int32_t receipt_kind);

// What the last floor (or alcove) item drew (diagnostics only; nothing drawn reads it):
// the target rectangle in frame coordinates and its hashes before and after
// the draw. `changed` is 1 when both hashes are non-zero and differ.
struct M11Tk1ItemHostReceipt {
    int32_t valid;
    int32_t floor;  // 1 floor item
    int32_t graphic;
    int32_t transparent;
    int32_t aspect;
    int32_t view_cell;
    int32_t flip;
    int32_t scale_class;
    int32_t x, y, width, height;
    int32_t source_width, source_height;
    uint32_t hash_before, hash_after;
    int32_t changed;
    // 1 when the floor-object material receipt took the draw (the item
    // sprite drawer's check of the picture it used).
    int32_t material;
};
// Copies the receipt out (1; 0 without a record).
int M11_GameView_GetTk1FloorItemHostPresentationReceipt(M11Tk1ItemHostReceipt *out);
// The same for the last item drawn in an alcove (`floor` 0).
int M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(M11Tk1ItemHostReceipt *out);
void M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
void M11_GameView_ClearTk1AlcoveItemHostPresentationReceipt();
// The other object drawers record theirs here: a floor item's (`floor` 1)
// or an alcove item's.
void m11_record_tk1_item_host_receipt(const M11Tk1ItemHostReceipt *receipt);

// A thrown object (graphic 498 or above) in cell 0-3 of the square at
// (depth, lateral); direction -1, 0 or 1 as the flip request. 1 if drawn.
int m11_draw_thrown_object_projectile_sprite(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                             int32_t graphic, int32_t cell, int32_t depth, int32_t lateral,
                                             int32_t direction);

// A thrown object's picture through the thrown-object plan with its inputs
// (object aspect, depth, view cell, flip request, C2900 row), recording the
// projectile receipt. 1 if drawn.
int m11_draw_thrown_object_plan(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t graphic,
                                int32_t aspect, int32_t depth, int32_t cell, int32_t flip_request, int32_t row);

// Up to five zone blits; pieces from `first_flipped` on take `flip` (bit 0
// left-right, bit 1 upside down), the ones before it none.
struct M11Tk1CenterDoorComposed {
    int32_t count;
    M11Tk1Zone pieces[5];
    int32_t flip;
    int32_t first_flipped;
    int32_t identity[3];  // the door's depth index, state and sideways flag
};
// 1 when every piece was drawn; stops at the first that was not. Records
// the door receipt.
int m11_draw_tk1_center_door_material_receipt(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                              const M11Tk1CenterDoorComposed *plan);

// What the last composed centre door drew (diagnostics only): its
// identity, the first flipped piece, the pieces drawn and each piece's
// graphic and frame rectangle.
struct M11Tk1DoorHostReceipt {
    int32_t valid;
    int32_t identity[3];
    int32_t first_flipped;
    int32_t drawn;
    int32_t graphic[5], x[5], y[5], width[5], height[5];
};
// Copies the receipt out (1; 0 without a record).
int M11_GameView_GetTk1DoorHostPresentationReceipt(M11Tk1DoorHostReceipt *out);
void M11_GameView_ClearTk1DoorHostPresentationReceipt();
