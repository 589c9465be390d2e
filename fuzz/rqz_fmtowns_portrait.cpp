// Feeds an arbitrary file to title B's FM Towns portrait file reader: a
// file that decodes gives 928 pixels of 0-15 whose encoding is the file's
// planar block again, and terminated name and title texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/formats/rqz_v1_fmtowns_portrait.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t pixels[RQZ_V1_FMTOWNS_PORTRAIT_PIXELS];
    RqzV1FmtownsPortraitInfo info;
    const int ok = rqz_v1_fmtowns_portrait_decode(data, size, pixels, sizeof pixels, &info);
    if (ok != rqz_v1_fmtowns_portrait_probe(data, size)) std::abort();
    if (!ok) {
        if (info.valid) std::abort();
        return 0;
    }
    if (!info.valid || info.name[8] || info.title[20] || info.pixel_hash < 1) std::abort();
    uint8_t planar[RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE];
    for (uint8_t p : pixels) {
        if (p > 15) std::abort();
    }
    if (!rqz_v1_fmtowns_portrait_encode_planar(pixels, sizeof pixels, planar, sizeof planar)) std::abort();
    if (std::memcmp(planar, data + 44, sizeof planar) != 0) std::abort();
    return 0;
}
