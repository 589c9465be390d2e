// Game view: what a primary press inside title A's dungeon view means, from
// where it falls and what the leader holds, and the hit test of the
// champion mirror on the wall in front.
//
// The view drawing fills the drawn-target tables each frame (the object
// piles it drew with their screen rectangles, and the item drawn in the
// alcove in front); a click is judged against the most recent picture.
//
// Not built yet: title B's clicks, and the mirror's render receipts, so no
// mirror in front is ever hit and its material is never ready.
#pragma once
#include <cstdint>

struct M11GameView;

struct M11Tk1PileTarget {
    int32_t valid;
    uint16_t thing;
    int32_t map, x, y;
    int32_t left, top, width, height;
};
enum : int32_t { M11_TK1_PILE_TARGET_CAPACITY = 64 };
extern M11Tk1PileTarget s_m11_tk1_rendered_pile_targets[M11_TK1_PILE_TARGET_CAPACITY];
extern int32_t s_m11_tk1_rendered_pile_target_count;

struct M11Tk1AlcoveItemReceipt {
    int32_t valid;
    int32_t reserved;   // must be 0
    int32_t presented;
    int32_t marker;     // -1 when drawn without a source item
    int32_t left, top, width, height;
};
extern M11Tk1AlcoveItemReceipt s_m11_tk1_alcove_item_host_presentation_receipt;

// A primary press at (x, y) of the 320x200 picture inside the dungeon
// view; 1 when something happened, else 0.
int m11_process_v1_c080_click(M11GameView *view, int32_t x, int32_t y);
// 1 when the front mirror's portrait and frame graphics are loaded and
// agree with the mirror's render receipt.
int m11_front_mirror_host_material_ready(const M11GameView *view);
// 1 with the mirror ordinal when the view point (relative to the dungeon
// view's origin) lies on the champion mirror in front; 0 with -1 otherwise.
int m11_front_mirror_hit_test(const M11GameView *view, int32_t x, int32_t y, int32_t *ordinal);
