// The facts a boot probe and the start-up trace print about the running
// title (M11BootProbeReceipt, game_view_m11.h), and title B's entrance
// raster receipt that its entrance drawing hands over.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;
struct M11BootProbeReceipt;

enum : int32_t {
    M11_RQZ_ENTRANCE_RASTER_SIZE = 224 * 136,  // the dungeon view
    M11_RQZ_ENTRANCE_RECEIPT_WORDS = 8,
    M11_RQZ_ENTRANCE_PALETTE_WORDS = 7,
};

struct M11RqzEntranceRasterReceipt {
    int32_t valid;
    uint32_t entrance[M11_RQZ_ENTRANCE_RECEIPT_WORDS];
    uint32_t palette[M11_RQZ_ENTRANCE_PALETTE_WORDS];
    uint8_t raster[M11_RQZ_ENTRANCE_RASTER_SIZE];
    uint32_t frame;
    uint32_t source_tick;
};

// Fills the receipt (probe mode adds what only a boot probe asks for). 1
// when filled; 0 without a receipt, or for the Apple IIGS edition before
// its world, graphics and dungeon are loaded. Without a view the receipt
// holds the defaults and the answer is 0.
int m11_get_boot_receipt(const M11GameView *view, M11BootProbeReceipt *out, int probe_mode);

// Clears the stored entrance raster receipt, then keeps the new one only
// when it is whole: a 30,464-byte raster, non-zero frame and source tick,
// entrance words 1, 2, 4 and 6-8 non-zero, palette words 1 and 2 non-zero,
// word 3 zero, word 4 at least 1, word 6 equal to entrance word 4 and word
// 7 non-zero. 1 when stored.
int M11_GameView_SetRqzEntranceF0128Raster(M11GameView *view, const uint32_t *entrance,
                                           const uint32_t *palette, const uint8_t *raster,
                                           size_t raster_size, uint32_t frame,
                                           uint32_t source_tick);
