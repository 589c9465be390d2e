#include "rqz/view/rqz_v1_custom_background_compositor.h"

namespace {

const RqzV1CustomBackgroundRoomSlotContract kContract = {
    1, 16, 7, {{0, 4}, {2, 6}, {1, 5}}, 5,
};

}  // namespace

const RqzV1CustomBackgroundRoomSlotContract *rqz_v1_viewport_custom_backgrounds_room_slot_contract_pc34() {
    return &kContract;
}

int rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(const RqzV1CustomBackgroundRect *layer,
                                                              const uint32_t *source, uint64_t source_words,
                                                              uint32_t *view, uint64_t view_words,
                                                              int32_t view_width) {
    if (!layer || !source || !view || !layer->mask || source_words == 0 || view_words == 0 ||
        layer->mask_words == 0)
        return 0;
    if (view_width <= 0 || view_width % 16 != 0) return 0;
    const RqzV1CustomBackgroundRect &r = *layer;
    if (r.source_x < 0 || r.source_y < 0 || r.target_x < 0 || r.target_y < 0) return 0;
    if (r.width <= 0 || r.height <= 0 || r.width % 16 != 0 || r.target_x > view_width) return 0;
    // The header's first 16-bit value, as the words were taken from the file.
    const uint32_t source_width = source[0] & 0xFFFFu;
    if (source_width == 0 || source_width % 16 != 0) return 0;
    if (r.source_x % 16 != 0 || r.target_x % 16 != 0)
        return rqz_v1_apply_background3_pc34(layer, source, source_words, view, view_words, view_width);
    const uint64_t groups = (uint64_t)r.width / 16;
    if (r.mask_words < groups * (uint64_t)r.height) return 0;
    if (groups * 2 * (uint64_t)r.height > 0x7FFFFFFFu) return 0;  // the count must fit the result
    if ((int64_t)r.target_x + r.width > view_width) return 0;
    const uint64_t source_row = source_width / 8, view_row = (uint64_t)view_width / 8;
    const uint64_t last_row = (uint64_t)r.height - 1;
    if (1 + ((uint64_t)r.source_y + last_row) * source_row + (uint64_t)r.source_x / 8 + groups * 2 > source_words)
        return 0;
    if (((uint64_t)r.target_y + last_row) * view_row + (uint64_t)r.target_x / 8 + groups * 2 > view_words) return 0;
    int written = 0;
    for (uint64_t y = 0; y < (uint64_t)r.height; ++y) {
        const uint32_t *s = source + 1 + ((uint64_t)r.source_y + y) * source_row + (uint64_t)r.source_x / 8;
        uint32_t *v = view + ((uint64_t)r.target_y + y) * view_row + (uint64_t)r.target_x / 8;
        for (uint64_t g = 0; g < groups; ++g) {
            // Each mask bit is applied bit for bit to both 32-bit words of
            // its group; with the view in its planar form that is one whole
            // pixel (bit b of all four plane words).
            const uint32_t m = (uint32_t)r.mask[y * groups + g] * 65537u;
            v[2 * g] = (v[2 * g] & ~m) | (s[2 * g] & m);
            v[2 * g + 1] = (v[2 * g + 1] & ~m) | (s[2 * g + 1] & m);
            written += 2;
        }
    }
    return written;
}

namespace {

// One pixel of a planar row: per 16-pixel group two 32-bit words holding
// the plane words 0 and 1, then 2 and 3, each in the low half first; bit 15
// of a plane word is the group's leftmost pixel.
inline uint32_t planar_get(const uint32_t *row, int64_t x) {
    const uint32_t *g = row + 2 * (x / 16);
    const int bit = 15 - (int)(x % 16);
    return (g[0] >> bit & 1) | (g[0] >> (bit + 16) & 1) << 1 | (g[1] >> bit & 1) << 2 | (g[1] >> (bit + 16) & 1) << 3;
}

inline void planar_set(uint32_t *row, int64_t x, uint32_t value) {
    uint32_t *g = row + 2 * (x / 16);
    const uint32_t bit = 1u << (15 - (int)(x % 16));
    const uint32_t both = bit | bit << 16;
    g[0] = (g[0] & ~both) | ((value & 1) ? bit : 0) | ((value & 2) ? bit << 16 : 0);
    g[1] = (g[1] & ~both) | ((value & 4) ? bit : 0) | ((value & 8) ? bit << 16 : 0);
}

}  // namespace

int rqz_v1_apply_background3_pc34(const RqzV1CustomBackgroundRect *layer, const uint32_t *source,
                                  uint64_t source_words, uint32_t *view, uint64_t view_words, int32_t view_width) {
    if (!layer || !source || !view || !layer->mask || source_words == 0 || view_words == 0 || layer->mask_words == 0)
        return 0;
    if (view_width <= 0 || view_width % 16 != 0) return 0;
    const RqzV1CustomBackgroundRect &r = *layer;
    if (r.source_x < 0 || r.source_y < 0 || r.target_y < 0) return 0;
    if (r.width <= 0 || r.height <= 0 || r.width % 16 != 0 || r.target_x > view_width) return 0;
    const uint32_t source_width = source[0] & 0xFFFFu;
    if (source_width == 0 || source_width % 16 != 0) return 0;
    const uint64_t groups = (uint64_t)r.width / 16;
    if (r.mask_words < groups * (uint64_t)r.height) return 0;
    const uint64_t source_row = source_width / 8, view_row = (uint64_t)view_width / 8;
    // The last source pixel read lies within the words given (a layer may
    // run on into the next source row, as the original reads it).
    const uint64_t last_source_pixel =
        ((uint64_t)r.source_y + (uint64_t)r.height - 1) * source_width + (uint64_t)r.source_x + (uint64_t)r.width - 1;
    if ((uint64_t)r.source_y + (uint64_t)r.height > (source_words - 1) / source_row ||
        1 + (last_source_pixel / 16) * 2 + 2 > source_words)
        return 0;
    if (((uint64_t)r.target_y + (uint64_t)r.height) * view_row > view_words) return 0;
    const int64_t first = r.target_x < 0 ? 0 : r.target_x;
    const int64_t end = (int64_t)r.target_x + r.width < view_width ? (int64_t)r.target_x + r.width : view_width;
    if (end <= first) return 0;
    const int32_t dest_phase = ((r.target_x % 16) + 16) % 16;
    const int32_t shift = ((dest_phase - r.source_x % 16) % 16 + 16) % 16;
    // The original realigns by whole bytes in one direction only: a
    // destination in a group's left half cannot take a shift of 8 or more.
    if (dest_phase < 8 && shift >= 8) return -2;
    const uint64_t touched_groups = (uint64_t)((end - 1) / 16 - first / 16 + 1);
    if (touched_groups * 2 * (uint64_t)r.height > 0x7FFFFFFFu) return 0;
    for (int64_t y = 0; y < r.height; ++y) {
        const uint16_t *mask_row = r.mask + (uint64_t)y * groups;
        const uint32_t *src = source + 1 + ((uint64_t)r.source_y + (uint64_t)y) * source_row;
        uint32_t *dst = view + ((uint64_t)r.target_y + (uint64_t)y) * view_row;
        for (int64_t dx = first; dx < end; ++dx) {
            const int64_t i = dx - r.target_x;
            if (!((mask_row[i / 16] >> (15 - i % 16)) & 1)) continue;
            planar_set(dst, dx, planar_get(src, (int64_t)r.source_x + i));
        }
    }
    return (int)(touched_groups * 2 * (uint64_t)r.height);
}
