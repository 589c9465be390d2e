// Title D's level data blocks turned into level states.
#include "veskar/world/veskar_v1_level_load.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"

// The block is a 12-byte header, then one byte per square, row by row; even so, fewer than 16
// bytes are refused outright. A return of -1 leaves the state untouched, while later failures
// leave it cleared and partly filled. At -4, when no square has code 1, the whole map is in place
// but the entrance stays at (0,0).
int veskar_v1_level_load(VeskarV1LevelState *state, const uint8_t *block, uint64_t length, int dungeon, int level) {
    if (!state || !block || length < 16) return -1;
    std::memset(state, 0, sizeof *state);
    state->level = level;
    const int width = gk_be16(block), height = gk_be16(block + 2);
    if (width < 1 || width > VESKAR_LEVEL_SIDE || height < 1 || height > VESKAR_LEVEL_SIDE) return -3;
    state->width = width;
    state->height = height;
    state->block_value = (int32_t)gk_be32(block + 4);
    state->header_value = (int16_t)gk_be16(block + 8);
    state->load_words[0] = 0;
    state->load_words[1] = 1;
    // Widened before the multiplication so the size is computed in 64 bits. A 10 by 8 map needs 12
    // + 80 = 92 bytes.
    const uint64_t needed = 12 + (uint64_t)width * height;
    if (length < needed) {
        std::printf("veskar_v1_level_load: truncated \xE2\x80\x94 need %d, got %d\n", (int)needed,
                    (int)(length > 0x7FFFFFFF ? 0x7FFFFFFF : length));
        return -2;
    }
    bool found = false;
    const uint8_t *squares = block + 12;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the low five bits are the code: 0xE1 gives 1.
            const uint8_t code = squares[y * width + x] & 0x1F;
            state->squares[y][x] = code;
            // The first code 1 in row order wins; later ones stay ordinary squares.
            if (code == 1 && !found) {
                found = true;
                state->entrance_x = x;
                state->entrance_y = y;
            }
        }
    }
    state->placed_object_count = 0;
    std::printf("VKR level load: dungeon=%d level=%d size=%dx%d status=%s first-floor-candidate=(%d,%d)\n", dungeon,
                level, width, height, found ? "OK" : "NO_ENTRANCE", state->entrance_x, state->entrance_y);
    return found ? 0 : -4;
}

uint8_t veskar_v1_track02_square_code(uint8_t raw) {
    static const uint8_t kCodes[8] = {0, 1, 2, 14, 4, 5, 11, 12};
    return kCodes[raw >> 5];
}
