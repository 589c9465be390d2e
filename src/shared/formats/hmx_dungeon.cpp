#include "shared/formats/hmx_dungeon.h"

namespace {

struct HmxBitReader {
    const uint8_t *bytes;
    long size;
    long next;          // next stream byte to load
    uint32_t reservoir; // bits not yet used, right-aligned
    int count;          // how many bits the reservoir holds
};

// Takes `width` bits (at most 8) most significant first; refills a byte at a
// time only when the field needs more than the reservoir holds.
bool hmx_take_bits(HmxBitReader *r, int width, uint32_t *value) {
    while (r->count < width) {
        if (r->next >= r->size) return false;
        r->reservoir = (r->reservoir << 8) | r->bytes[r->next++];
        r->count += 8;
    }
    r->count -= width;
    *value = (r->reservoir >> r->count) & ((1u << width) - 1u);
    r->reservoir &= (1u << r->count) - 1u;
    return true;
}

}  // namespace

int hmx_decompress_dungeon(const uint8_t *stream, long stream_size, uint8_t *out, long out_size) {
    if (!stream || !out || out_size <= 0 || stream_size < HMX_DUNGEON_DICTIONARY_SIZE) return 0;
    const uint8_t *short_dict = stream;
    const uint8_t *long_dict = stream + 4;
    HmxBitReader r{stream, stream_size, HMX_DUNGEON_DICTIONARY_SIZE, 0, 0};
    for (long produced = 0; produced < out_size; ++produced) {
        uint32_t bit = 0;
        uint32_t value = 0;
        if (!hmx_take_bits(&r, 1, &bit)) return 0;
        if (bit == 0) {
            if (!hmx_take_bits(&r, 2, &value)) return 0;
            out[produced] = short_dict[value];
            continue;
        }
        if (!hmx_take_bits(&r, 1, &bit)) return 0;
        if (bit == 0) {
            if (!hmx_take_bits(&r, 4, &value)) return 0;
            out[produced] = long_dict[value];
        } else {
            if (!hmx_take_bits(&r, 8, &value)) return 0;
            out[produced] = (uint8_t)value;
        }
    }
    return 1;
}

long hmx_dungeon_max_stream_size(long out_size) {
    if (out_size <= 0) return HMX_DUNGEON_DICTIONARY_SIZE;
    return HMX_DUNGEON_DICTIONARY_SIZE + (out_size * 10 + 7) / 8;
}
