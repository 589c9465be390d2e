// Feeds arbitrary text to the reader of an archive program's listing, as
// 7-Zip's technical listing or as another program's name-per-line output
// (the first byte decides). Every entry has a name that fits its buffer and
// a size the reader allows, and the reader ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_external_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int seven = data[0] & 1;
    FILE *in = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r");
    if (!in) return 0;
    ExternalListing listing;
    external_listing_begin(&listing, in, seven);
    const char *name = nullptr;
    int64_t member_size = 0;
    size_t entries = 0;
    while (external_listing_next(&listing, &name, &member_size)) {
        const size_t n = std::strlen(name);
        if (n > (seven ? 511u : 1023u) || (!seven && n == 0)) std::abort();
        if (seven ? member_size < 0 || member_size > 0xFFFFFFFFll : member_size != -1) std::abort();
        // Every entry takes at least one line of the text.
        if (++entries > size) std::abort();
    }
    if (external_listing_next(&listing, &name, &member_size)) std::abort();
    external_listing_end(&listing);
    std::fclose(in);
    return 0;
}
