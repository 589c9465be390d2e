// Title B's Amiga swoosh program "SWSH.HMX": an HMX file of exactly a BSS,
// a data and a plain code segment, all checksums matching, whose expanded
// data (11,780 bytes) holds the swoosh picture, its palette steps and its
// sound sample. The caller identifies the file by its MD5 first.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    RQZ_V1_SWSH_PICTURE_SIZE = 2310,   // a 320 x 200 picture in the Amiga picture code
    RQZ_V1_SWSH_PALETTE_STEPS = 27,
    RQZ_V1_SWSH_SAMPLE_SIZE = 9078,    // 8-bit PCM
    RQZ_V1_SWSH_PERIOD = 334,          // the sample's Paula period
    RQZ_V1_SWSH_EXPANDED_SIZE = 11780,
    RQZ_V1_SWSH_PAUSE_STEP = 0xFFFF,   // a step that waits (units of 20 ms, at most 60)
};
enum : uint64_t { RQZ_V1_SWSH_MAX_FILE = 64ull << 20 };

// The 11,498-byte record, numbers in host order.
struct RqzV1AmigaSwoosh {
    uint8_t picture[RQZ_V1_SWSH_PICTURE_SIZE];
    // Colour register 0-15 and a 12-bit RGB value, or 0xFFFF and a pause.
    uint16_t palette_steps[RQZ_V1_SWSH_PALETTE_STEPS][2];
    uint8_t sample[RQZ_V1_SWSH_SAMPLE_SIZE];
    uint16_t period;
};
static_assert(sizeof(RqzV1AmigaSwoosh) == 11498, "the swoosh record is 11,498 bytes");

// 64-bit FNV-1a, as the catalogue names the swoosh program's three parts.
uint64_t rqz_v1_fnv1a64(const uint8_t *bytes, size_t size);

// 1 with the record filled; 0 with it all zero.
int rqz_v1_amiga_swsh_hmx_decode(const uint8_t *bytes, size_t size, RqzV1AmigaSwoosh *out);
