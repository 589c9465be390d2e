// Feeds a cue sheet, an image size and a track number to the FM Towns CD
// track range of title A: whatever the sheet says, an accepted range is
// non-empty and lies wholly inside the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fmtowns_cd_audio_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 9) return 0;
    uint64_t image_size = 0;
    std::memcpy(&image_size, data, sizeof image_size);
    const int32_t track = data[8] % 32;
    const char *cue = reinterpret_cast<const char *>(data + 9);
    const size_t cue_size = size - 9;
    uint64_t offset = 7;
    uint64_t length = 7;
    const int ok = m11_fmtowns_cd_track_range(cue, cue_size, image_size, track, &offset, &length);
    if (ok != 0 && ok != 1) std::abort();
    if (!ok && (offset != 0 || length != 0)) std::abort();
    if (ok && (length == 0 || offset >= image_size || length > image_size - offset)) std::abort();
    return 0;
}
