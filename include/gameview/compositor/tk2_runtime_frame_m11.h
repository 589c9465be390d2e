// Title C's running-game frame pieces: the inventory panel picture copied
// into the frame through its 16-entry colour map. Main thread only.
#pragma once
#include <cstdint>

// Where the inventory panel's region of its picture goes in the frame.
struct M11Tk2PanelPlacement {
    int32_t source_x, source_y;
    int32_t target_x, target_y;
    int32_t width, height;
};

// Copies the placed region of a 4-bit picture (image_w x image_h, one
// pixel a byte) into the frame, every pixel through the colour map. 0
// without copying for a placement with a negative coordinate, an empty
// size, or a region outside the picture or the frame; 0 at the first
// pixel above 15, the rows and pixels before it already copied. 1 when
// the whole region was copied.
int m11_tk2_copy_inventory_panel_region(const uint8_t *image, int32_t image_w, int32_t image_h,
                                        const M11Tk2PanelPlacement *placement,
                                        const uint8_t *colour_map, uint8_t *framebuffer,
                                        int32_t width, int32_t height);
