// Title B's FM Towns switch screen ("SWITCHTW.EXP"): the program's palette,
// two 320 x 200 page backgrounds and the button pictures (IMG2), found by
// their sizes; a page composed from them, and clicks routed to buttons.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/rqz_v1_graphics_files.h"

enum : uint32_t {
    RQZ_V1_FMTOWNS_SWITCH_BUTTONS = 6,  // A, B, C, D (page 0), D again, E (page 1)
    RQZ_V1_FMTOWNS_SWITCH_MIN_PROGRAM = 16000,
};

struct RqzV1FmtownsSwitchButton {
    RqzV1Img2Receipt receipt;
    uint16_t x, y, width, height;
    uint32_t offset;
    uint32_t compressed;
};

struct RqzV1FmtownsSwitch {
    int32_t parsed;
    uint32_t file_fnv1a;
    uint32_t palette_offset;
    uint32_t palette_size;  // 68
    uint8_t palette[16][3];
    uint32_t page_offset[2];
    uint32_t page_size[2];  // 7,314 and 6,541
    RqzV1FmtownsSwitchButton buttons[RQZ_V1_FMTOWNS_SWITCH_BUTTONS];
};

struct RqzV1FmtownsSwitchHit {
    int32_t hit;
    uint8_t index;   // 0-3
    uint8_t action;  // A-C: index + 1 on page 0, index + 4 on page 1; the fourth button 0
    int32_t button;  // index + 1
};

// 1 with the record filled; 0 (record zeroed) when the program holds no
// such pictures or no palette before them.
int rqz_v1_fmtowns_switch_parse(const uint8_t *program, size_t length, RqzV1FmtownsSwitch *sw);
// Draws page 0 or 1 (colour indices) into a 320 x 200 frame. 1 on success.
int rqz_v1_fmtowns_switch_compose_page(const uint8_t *program, size_t length, const RqzV1FmtownsSwitch *sw, int page,
                                       uint8_t *frame, size_t capacity);
// The button under a pressed point of a page; 1 with a hit.
int rqz_v1_fmtowns_switch_route_click(const RqzV1FmtownsSwitch *sw, int page, int x, int y, int pressed,
                                      RqzV1FmtownsSwitchHit *hit);
