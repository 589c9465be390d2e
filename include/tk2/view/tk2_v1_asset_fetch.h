// The graphics owner's image caches and the providers the viewport draws
// through: graphic index to decoded 8-bit pixels, graphic index to local
// colour map.
//
// Images stay with the owner. One that a keyed slot gives up for another
// index is not released at once but at the start of the next frame
// (tk2_v1_boot_graphics_frame_begin), so every pointer handed out during a
// frame stays readable until that frame ends, however many images the frame
// pushes through a slot.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2BootProfile;
struct Tk2Graphics;

struct Tk2ImageSlot {
    uint8_t *pixels;  // absent: empty slot
    int32_t width, height;
    int32_t key;  // the graphic index held, for keyed slots
};

struct Tk2GraphicsCache {
    Tk2ImageSlot scene[32];  // 16 scene materials x 2 entries
    Tk2ImageSlot wall[64];   // keyed by index, direct by sub
    Tk2ImageSlot interface_[32];
    Tk2ImageSlot small_door[4];  // keyed by index, direct by sub
    Tk2ImageSlot category12[8];
    Tk2ImageSlot shared[8];  // categories 11 and 14
    Tk2ImageSlot category9[8];
    Tk2ImageSlot category15[16];
    Tk2ImageSlot high[16];  // categories 16-21 by full address
    Tk2ImageSlot mid[16];   // categories 13-21, sub 249
    Tk2ImageSlot category24;
    Tk2ImageSlot floor_chip[256], wall_chip[256], door_chip[256];
    Tk2ImageSlot weather[9];
    Tk2ImageSlot portrait[8];
    Tk2ImageSlot hud_core[256];
    Tk2ImageSlot hand_action[4];
    Tk2ImageSlot dialogue_box;
    Tk2ImageSlot menu_picture;  // (5, 0, 1), copied out on each fetch
    // Images given up during the current frame.
    uint8_t **retired;
    int32_t retired_count, retired_capacity;
};

// 1 with a new empty cache in the owner (or one already there); 0 on OOM.
int tk2_v1_boot_graphics_cache_attach(Tk2Graphics *graphics);
// Releases every cached and retired image and the cache itself.
void tk2_v1_boot_graphics_cache_release(Tk2Graphics *graphics);
// Releases the images given up during the frame before. Call before drawing.
void tk2_v1_boot_graphics_frame_begin(Tk2Graphics *graphics);

// The viewport's providers; `profile` is the Tk2BootProfile holding the
// graphics owner. 0 with the cached image (pitch = width) or the 16-entry
// colour map and its check value; -1 with every output cleared. A weather
// image (category 23) takes the weather's own colour map.
int tk2_v1_boot_viewport_asset_fetch(void *profile, Tk2GraphicIndex index, const uint8_t **pixels,
                                     int32_t *width, int32_t *height, int32_t *pitch);
int tk2_v1_boot_viewport_asset_palette_fetch(void *profile, Tk2GraphicIndex index,
                                             uint8_t colour_map[16], uint32_t *check);

// What a graphic index's image is made of: its address, the raw entry's
// check value (seeded "RVD2") and size, and the decoded image's size, pitch,
// check value (seeded "DVD2") and pixel count. The fetch fills the cache.
struct Tk2AssetEvidence {
    int32_t graphic_index, category, gdat_index, sub;
    uint32_t raw_check;
    int32_t raw_bytes;
    int32_t width, height, pitch;
    uint32_t decoded_check;
    int32_t decoded_pixels;
};
// 1 when the raw check, raw size and decoded area are all nonzero; 0
// otherwise, with what was found so far in the record.
int tk2_v1_boot_viewport_asset_evidence(void *profile, Tk2GraphicIndex index,
                                        Tk2AssetEvidence *out);

// The first picture among subs 0-15 of a record's icon: the handle holds
// the record database (5, 6, 7 or 10: categories 16, 17, 18, 21) in bits
// 24-27 and the record index (below 256) in bits 0-23. 0 with new pixels
// the caller frees with tk2_v1_boot_object_icon_asset_free; -1 otherwise.
int tk2_v1_boot_object_icon_asset_fetch(void *profile, uint32_t handle, uint8_t **pixels,
                                        int32_t *width, int32_t *height, int32_t *pitch);
void tk2_v1_boot_object_icon_asset_free(uint8_t *pixels);

// Start-up pictures by (category, index, sub) in new pixels the caller
// frees with tk2_v1_boot_gdat_image_asset_free. The full-screen title
// (5, 0, 4) is taken raw when its entry is exactly 320 x 200 bytes.
int tk2_v1_boot_gdat_image_asset_fetch(const Tk2BootProfile *profile, int category, int index,
                                       int sub, uint8_t **pixels, int32_t *width, int32_t *height,
                                       int32_t *pitch);
void tk2_v1_boot_gdat_image_asset_free(uint8_t *pixels);
