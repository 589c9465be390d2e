// Feeds an arbitrary program image to title B's FM Towns champion editor
// program checks: the P3 header against the image's own size, then the icon
// palette and pictures A and B at offsets the input picks. A passed header
// lies inside the image; a read palette has components below 64; pictures
// are taken only from inside the image; a failure zeroes the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rqz/media/rqz_v1_fmtowns_utility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4 || size > 0x100000) return 0;
    const uint32_t offset = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    RqzV1FmtownsUtility u;
    std::memset(&u, 0, sizeof u);
    u.bytes = data;
    u.bytes_length = uint32_t(size);
    if (rqz_v1_fmtowns_utility_p3_header_open(&u, uint32_t(size), &u) == 1) {
        if (!u.p3_checked || u.header_size < 128 || u.header_size > size || u.image_offset < u.header_size ||
            uint64_t(u.image_offset) + u.image_size > size)
            std::abort();
    } else if (u.bytes || u.p3_checked) {
        std::abort();
    }
    u.bytes = data;
    u.bytes_length = uint32_t(size);
    if (rqz_v1_fmtowns_utility_icon_palette_open(&u, offset, &u) == 1) {
        if (!u.palette_found || uint64_t(offset) + 68 > size) std::abort();
        for (const auto &c : u.palette)
            if (c[0] > 63 || c[1] > 63 || c[2] > 63) std::abort();
    } else if (u.bytes || u.palette_found) {
        std::abort();
    }
    // Pictures A and B at offsets the input picks: the spans must lie in
    // the image, and only pictures of the known program are kept.
    const uint32_t a = uint32_t(data[2]) << 8 | data[3], b = offset ^ 0x5555u;
    u.bytes = data;
    u.bytes_length = uint32_t(size);
    u.language = data[0] & 1;
    if (rqz_v1_fmtowns_utility_static_art_open(&u, a, b, &u) == 1) {
        if (!u.pictures_found || uint64_t(a) + RQZ_V1_FMTOWNS_PICTURE_A_BYTES > size ||
            uint64_t(b) + RQZ_V1_FMTOWNS_PICTURE_B_BYTES > size)
            std::abort();
    } else if (u.bytes || u.pictures_found) {
        std::abort();
    }
    return 0;
}
