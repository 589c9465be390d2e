#include "rqz_v1_custom_background_compositor.h"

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
    // The unaligned general form is not built: such a layer is refused.
    if (r.source_x % 16 != 0 || r.target_x % 16 != 0) return 0;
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
            // its group, as the original does, not pixel for pixel.
            const uint32_t m = (uint32_t)r.mask[y * groups + g] * 65537u;
            v[2 * g] = (v[2 * g] & ~m) | (s[2 * g] & m);
            v[2 * g + 1] = (v[2 * g + 1] & ~m) | (s[2 * g + 1] & m);
            written += 2;
        }
    }
    return written;
}
