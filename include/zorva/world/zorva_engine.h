// Title E's engine record: so far only what its mouse pointer needs, the
// interface state, the pointer area and the pointer's own 16 x 16 picture.
// The engine that fills it is not built yet; until it is, no game view
// holds one and title E shows no pointer of its own.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    ZORVA_POINTER_SIZE = 16,
    ZORVA_POINTER_ROW_BYTES = 8,
    ZORVA_POINTER_RGBA_BYTES = ZORVA_POINTER_SIZE * ZORVA_POINTER_SIZE * 4,
    ZORVA_POINTER_AREA_ACTIVE = 40,
};

struct ZorvaEngine {
    int32_t interface_running;
    int32_t interface_modal;
    int32_t pointer_area_mode;  // ZORVA_POINTER_AREA_ACTIVE while the area takes the pointer
    int16_t pointer_area[4];    // x1, y1, x2, y2
    // Four-bit pixels, high nibble first; 0 is transparent.
    uint8_t pointer_sprite[ZORVA_POINTER_SIZE * ZORVA_POINTER_ROW_BYTES];
    uint16_t pointer_palette[16];  // 15-bit: red bits 0-4, green 5-9, blue 10-14
};

// 1 when the engine takes pointer input at (x, y): its interface runs and
// is not modal, its pointer area is active and holds the point (x1 <= x <=
// x2, y1 <= y <= y2); 0 otherwise or without an engine.
int zorva_pointer_area_holds(const ZorvaEngine *engine, int32_t x, int32_t y);

// The pointer as a 16 x 16 RGBA picture (row by row, 4 bytes a pixel):
// pixel 0 fully transparent, any other its palette colour with each 5-bit
// channel c widened to (c << 3) | (c >> 2) and alpha 255. 1 when written;
// 0 for a missing argument or fewer than ZORVA_POINTER_RGBA_BYTES bytes,
// leaving `rgba` untouched.
int zorva_pointer_rgba(const ZorvaEngine *engine, uint8_t *rgba, size_t capacity);
