// Feeds arbitrary bytes to the CAPS raw reader and unpacks every chunk it
// hands over: revolutions and density values.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/media/containers/asset_caps_raw.h"

// Unpacks chunks inside the reader's callback: kind 1 yields revolutions whose lengths must add up
// to the chunk's unpacked size, and other kinds go to the density unpacker. The entry point then
// checks the reader's status, where success means two delivered chunks per track read.
static int unpack(const CapsRawTrackChunk *chunk, void *) {
    if (chunk->kind == 1) {
        CapsRawTracks t;
        if (glimmerak_caps_raw_unpack_tracks(chunk, &t) == CAPS_RAW_OK) {
            uint64_t total = 0;
            for (uint64_t r = 0; r < t.revolution_count; ++r) total += t.revolution_lengths[r];
            if (total != chunk->unpacked_size || !t.data) std::abort();
            volatile uint8_t last = t.data[total - 1];
            (void)last;
        }
        glimmerak_caps_raw_free_tracks(&t);
    } else if (chunk->unpacked_size <= (1u << 20)) {
        // Density chunks above 1,048,576 unpacked bytes are skipped, which bounds this allocation.
        std::vector<uint8_t> out(chunk->unpacked_size + 4);
        glimmerak_caps_raw_unpack_density(chunk, out.data(), out.size());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CapsRawReadStatus st;
    int rc = glimmerak_caps_raw_read(data, size, unpack, nullptr, &st);
    if (rc < 0 || rc > CAPS_RAW_CODEC_ERROR || st.fault_offset > size) std::abort();
    if (rc == CAPS_RAW_OK && st.chunks_delivered != 2 * st.tracks_read) std::abort();
    return 0;
}
