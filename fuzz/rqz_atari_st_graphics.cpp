// Fuzzes title B's Atari ST graphics file as the asset loader and the sound
// player read it from the player's media: the item index, then every item
// (plain or LZW-compressed) read into a buffer of exactly its expanded size,
// and once more into one byte less, which must be refused.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shared/formats/rqz_atari_st_graphics_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The record holds the index tables: too large for the stack of a
    // sanitizer build.
    std::unique_ptr<RqzV1AtariStGraphicsLoader> loader(new RqzV1AtariStGraphicsLoader);
    rqz_atari_st_graphics_loader_init(loader.get());
    if (!rqz_atari_st_graphics_loader_open_bytes(loader.get(), data, size)) {
        rqz_atari_st_graphics_loader_close(loader.get());
        return 0;
    }
    if (loader->item_count < 1 || loader->item_count > RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS) std::abort();
    std::vector<uint8_t> out;
    for (int item = -1; item <= loader->item_count; ++item) {
        const size_t expanded =
            item >= 0 && item < loader->item_count ? loader->expanded_sizes[item] : 16;
        // Buffers of the exact size, so that a write past the capacity is
        // caught.
        out.assign(expanded > 0 ? expanded : 1, 0);
        const int got = rqz_atari_st_graphics_loader_read_item(loader.get(), item, out.data(), expanded);
        if (got > 0 && (size_t)got != expanded) std::abort();
        if (got > 1) {
            out.assign(expanded - 1, 0);
            if (rqz_atari_st_graphics_loader_read_item(loader.get(), item, out.data(), expanded - 1) != -1) {
                std::abort();
            }
        }
    }
    rqz_atari_st_graphics_loader_close(loader.get());
    return 0;
}
