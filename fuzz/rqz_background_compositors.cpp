// Fuzzes both masked compositors of title B's custom room backgrounds with
// arbitrary layer records, masks, sources and word counts. Every buffer is
// exactly as long as the count the compositor is given, so a read or write
// past a count is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/view/rqz_v1_custom_background_compositor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 20) return 0;
    RqzV1CustomBackgroundRect r{};
    r.source_x = (int16_t)gk_le16(data);
    r.source_y = (int16_t)gk_le16(data + 2);
    r.target_x = (int16_t)gk_le16(data + 4);
    r.target_y = (int16_t)gk_le16(data + 6);
    r.width = (int16_t)gk_le16(data + 8);
    r.height = (int16_t)gk_le16(data + 10);
    const int32_t view_width = (int32_t)(int16_t)gk_le16(data + 12);
    const size_t view_words = gk_le16(data + 14) % 4096;
    const size_t mask_words = data[16] * 4u;
    const size_t source_words = data[17] * 8u + data[18];
    const bool general = data[19] & 1;
    data += 20;
    size -= 20;
    std::vector<uint16_t> mask(mask_words);
    std::vector<uint32_t> source(source_words), view(view_words);
    for (size_t i = 0; i < mask_words && 2 * i + 1 < size; ++i) mask[i] = gk_le16(data + 2 * i);
    for (size_t i = 0; i < source_words; ++i) {
        const size_t at = (4 * i + 2 * mask_words) % (size ? size : 1);
        source[i] = size >= 4 && at + 4 <= size ? gk_le32(data + at) : (uint32_t)(i * 2654435761u);
    }
    if (!source.empty() && size >= 1) source[0] = (source[0] & 0xFFFF0000u) | (uint32_t)(data[0] & 0xF0);
    for (size_t i = 0; i < view_words; ++i) view[i] = (uint32_t)i * 40503u;
    r.mask = mask.empty() ? nullptr : mask.data();
    r.mask_words = mask_words;
    const uint32_t *s = source.empty() ? nullptr : source.data();
    uint32_t *v = view.empty() ? nullptr : view.data();
    if (general)
        rqz_v1_apply_background3_pc34(&r, s, source_words, v, view_words, view_width);
    else
        rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&r, s, source_words, v, view_words, view_width);
    return 0;
}
