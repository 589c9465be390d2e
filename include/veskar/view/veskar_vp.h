// Title D's viewport record and the palette and tile set it embeds. The
// records only: the capture replay that fills them is not built yet, so
// every viewport stays as zero-initialised until something binds a capture.
#pragma once
#include <cstdint>

enum : int32_t {
    VKR_PALETTE_ENTRIES = 512,
    VKR_TILE_ENTRIES = 2048,
    VESKAR_VP_COLOUR_LIST = 256,
    VESKAR_VP_BAT_CELLS = 4096,
};

// One colour of the captured colour table: the 9-bit VCE word (bits 0-2
// blue, 3-5 red, 6-8 green) and the same colour as 0xAARRGGBB.
struct VkrPaletteEntry {
    uint16_t vce;
    uint32_t colour;
};

struct VkrTileEntry {
    const uint8_t *data;  // not owned: points into the viewport's VRAM copy
    int32_t format;       // bits per pixel, 2 or 4
    int32_t palette_group;
    int32_t source_tile;
    int32_t reserved;
    const char *label;
};

struct VkrTileSet {
    VkrPaletteEntry palette[VKR_PALETTE_ENTRIES];
    VkrTileEntry tiles[VKR_TILE_ENTRIES];
    int32_t tile_count;
};

struct VeskarVp {
    uint8_t *pixels;
    int32_t width, height, pitch;
    VkrTileSet tile_set;
    uint32_t ready;
    uint32_t synthetic_rendering_blocked;
    uint32_t capture_loaded;
    uint8_t *vram;
    uint8_t *vce;
    uint8_t *sprite_table;
    uint16_t *colour_frame;
    // The distinct palette indices (0-511) the replayed screen uses, in
    // first-use order: pixel value i of the frame shows colour_list[i].
    uint16_t colour_list[VESKAR_VP_COLOUR_LIST];
    uint16_t colour_count;
    int16_t bat_atlas_index[VESKAR_VP_BAT_CELLS];
    uint32_t palette_relation_verified;
    uint32_t palette_groups_used;
    uint32_t vdc_state_loaded;
    uint16_t vdc_registers[6];  // BXR, BYR, MWR, HDR, VDR, CR
    uint16_t bat_width, bat_height;
    uint16_t screen_width, screen_height;
    uint32_t sprite_table_loaded;
};
