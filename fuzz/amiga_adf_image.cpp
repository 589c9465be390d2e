// Feeds arbitrary bytes to the Amiga disk reader (plain, extended and CAPS
// images are told apart by their first bytes) and to the MFM track scanner
// with the input as one track.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_amiga_adf.h"

static int touch(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    if (!name || !bytes || size == 0 || std::strlen(name) > 30 || size > AMIGA_MAX_FILE_BYTES) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    *static_cast<unsigned *>(ctx) += sum;
    return 0;
}

static int sink(const AmigaMfmSector *s, void *ctx) {
    if (s->sector >= 22 || s->sectors_to_gap < 1 || s->sectors_to_gap > 22) std::abort();
    ++*static_cast<int *>(ctx);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned sum = 0;
    int files = glimmerak_amiga_adf_visit_ofs_files(data, size, touch, &sum);
    if (files < -1) std::abort();
    if (size >= 1 && size <= 32768) {
        int got = 0;
        int n = glimmerak_amiga_mfm_scan_track(data, size, (uint64_t)size * 8, size % 160, (size & 1) ? 11 : 22,
                                               sink, &got);
        // The scanner refuses tracks shorter than 64 bits; longer ones
        // deliver exactly the sectors they count.
        if (size * 8 < 64 ? n != -1 || got != 0 : n != got) std::abort();
    }
    return 0;
}
