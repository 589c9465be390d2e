// Feeds bytes to title E's disc reader as an image in memory: an open that
// succeeds lists at most 256 files, every listed file reads whole or fails
// cleanly, and nothing is read outside the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zorva_iso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader wants at least a descriptor's sector: small inputs are
    // placed at the cooked descriptor so that the walk is reached.
    const size_t image_size = size < 34816 ? 34816 + size : size;
    uint8_t *image = static_cast<uint8_t *>(std::calloc(image_size, 1));
    if (!image) return 0;
    if (size < 34816) {
        std::memcpy(image + 32768, data, size);
    } else {
        std::memcpy(image, data, size);
    }
    std::unique_ptr<ZorvaIso> iso(new ZorvaIso);
    const int count = zorva_iso_open_memory(iso.get(), image, image_size, "fuzz");
    if (count > 256) std::abort();
    for (int i = 0; i < count; ++i) {
        const ZorvaIsoEntry &e = iso->entries[i];
        if (std::strlen(e.name) >= sizeof e.name) std::abort();
        if (e.size > (64u << 20)) continue;
        std::unique_ptr<uint8_t[]> out(new uint8_t[e.size + 1]);
        const int64_t n = zorva_iso_read_file(iso.get(), &e, out.get(), (int64_t)e.size);
        if (n != -1 && n != (int64_t)e.size) std::abort();
        uint8_t chunk[100];
        const int64_t c = zorva_iso_read_file_chunk(iso.get(), &e, e.size / 2, chunk, e.size - e.size / 2 < 100 ? e.size - e.size / 2 : 100);
        if (c < -1) std::abort();
    }
    zorva_iso_close(iso.get());
    return 0;
}
