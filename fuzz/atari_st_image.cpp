// Feeds arbitrary bytes to the Atari ST readers: as a plain sector image, as
// an MSA image (decoded, then walked) and as an STX image. Every file handed
// to the visitor is read to its end and must lie within the walk's limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_atari_st.h"

static int touch(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    if (!name || !bytes || std::strlen(name) > 12 || size > ATARI_ST_IMAGE_LIMIT) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    *static_cast<unsigned *>(ctx) += sum;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned sum = 0;
    if (atari_st_visit_files(data, size, touch, &sum) > 0) std::abort();
    if (atari_stx_visit_files(data, size, touch, &sum) > 0) std::abort();
    size_t n = 0;
    uint8_t *plain = atari_msa_decode_image(data, size, &n);
    if (plain) {
        if (n == 0 || n > ATARI_ST_IMAGE_LIMIT) std::abort();
        atari_st_visit_files(plain, n, touch, &sum);
        std::free(plain);
    } else if (n != 0) {
        std::abort();
    }
    return 0;
}
