// Title A's top row drawn only from proved pictures: the material records
// of the shield borders and of the invisibility recolouring, the re-finding
// of the cached picture behind a recorded material slot, the combined hash
// of the top row's pictures, the consumption of one top-row frame as one
// step (a clear pass, then a draw pass) through the top-row lifecycle, the
// status bars drawn from their commands, and the hand-over of the drawn row
// to the inventory view.
//
// Every operation answers 1 (a non-zero hash, a picture) when the chain is
// consistent and 0 (none) otherwise; the caller then clears the affected
// zones instead of mixing sources. The lifecycle, render-bridge and
// consumption states are process-wide and belong to one game view at a
// time: a frame of another view resets them first. Main thread only.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_top_row.h"
#include "tk1/view/tk1_top_row_redraw.h"
#include "gameview/compositor/top_row_m11.h"

struct M11GameView;
struct M11Picture;

struct M11InvisibilityMaterial {
    int32_t valid;
    int32_t remap_valid;
    int32_t strip_graphic;  // 28
    const uint8_t *table;   // the 16-entry recolouring
    int32_t font_graphic;
};

// A material slot as a receipt recorded it.
struct M11TopRowSourceSlot {
    int32_t graphic;
    const uint8_t *pixels;
    int32_t source_x;
    int32_t source_y;
    int32_t width;
    int32_t height;
};

// The bar palette of the PC layout: 16 colours of 8-bit red, green, blue.
extern const uint8_t kM11Tk1StatusBarPalettePc[48];

int m11_tk1_v1_f0659_shield_material_ready(M11GameView *view, M11ShieldMaterial *out);
int m11_tk1_v1_f0662_invisibility_material_ready(M11GameView *view, M11InvisibilityMaterial *out);
const M11Picture *m11_tk1_v1_top_row_receipt_source_slot(M11GameView *view, const M11TopRowSourceSlot *slot);
// The same without a source offset: the picture must be at least the slot's size.
const M11Picture *m11_tk1_v1_redraw_receipt_source_slot(M11GameView *view, const M11TopRowSourceSlot *slot);
// FNV-1a fold over the five material slots of a valid record; 0 when one
// is missing or empty.
uint32_t m11_tk1_v1_top_row_material_fnv1a(const Tk1V1TopRowPresentation *record);
int m11_tk1_v1_top_row_atomic_host_consume(M11GameView *view, const Tk1V1TopRowPresentation *record,
                                           uint8_t *framebuffer, int32_t width, int32_t height);
int m11_draw_tk1_v1_status_bar_frame_receipt(M11GameView *view, const Tk1V1TopRowPresentation *record,
                                             uint8_t *framebuffer, int32_t width, int32_t height);
int m11_tk1_v1_party_inventory_handoff_from_frame(M11GameView *view, const Tk1V1TopRowPresentation *frame,
                                                  Tk1V1RedrawOverlays *overlays, Tk1V1RedrawPriority *handoff,
                                                  Tk1V1InventoryHandoff *result);
