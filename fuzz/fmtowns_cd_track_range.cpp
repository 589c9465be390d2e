// Feeds a cue sheet, an image size and a track number to the FM Towns CD
// track range of title A, and title B's track read over an image of the
// size's low 16 bits: whatever the sheet says, an accepted range is
// non-empty and lies wholly inside the image, and a read copies exactly
// its track, into a new block or the caller's buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameview/fmtowns_cd_audio_m11.h"
#include "rqz/media/rqz_v1_fmtowns_cd.h"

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
    RqzV1FmtownsCdTracks tracks;
    if (rqz_v1_fmtowns_cdda_parse_cue(cue, cue_size, &tracks) != 0 || tracks.count == 0) return 0;
    const RqzV1FmtownsCdTrack &t = tracks.tracks[(uint32_t)track % tracks.count];
    std::vector<uint8_t> image((size_t)(image_size & 0xFFFF), 0);
    uint8_t *pcm = nullptr;
    size_t n = 0;
    const int read = rqz_v1_fmtowns_cdda_read_alloc(image.data(), image.size(), &t, &pcm, &n);
    if (read == 0) {
        const uint64_t start = (uint64_t)t.start_sector * 2352;
        const uint64_t want = t.sector_count ? (uint64_t)t.sector_count * 2352 : image.size() - start;
        if (!pcm || n != want || start + n > image.size() || image.size() % 2352 != 0) std::abort();
    } else if (read != -1 || pcm || n) {
        std::abort();
    }
    // The copy into a caller's buffer agrees with the read, and never
    // writes past the buffer's guard byte.
    std::vector<uint8_t> buffer(image.size() + 1, 0xA5);
    const long copied = rqz_v1_fmtowns_cdda_extract(image.data(), image.size(), &t, buffer.data(), image.size());
    if (read == 0 ? copied != (long)n : copied != -1) std::abort();
    if (buffer[image.size()] != 0xA5) std::abort();
    std::free(pcm);
    return 0;
}
