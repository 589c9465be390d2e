// Title D's Track 01 preparation on fuzzed bytes: the input written as a CUE
// sheet beside a small Track 01, Track 02 and Ogg twin, prepared for Track
// 01, and as a WAVE file for the data-span check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/runtime/veskar_v1_cdda.h"

namespace {

const std::string &folder() {
    static const std::string dir = [] {
        char name[] = "/tmp/gk-fuzz-cdda-XXXXXX";
        const char *made = mkdtemp(name);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void put(const std::string &path, const void *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool once = [] {
        static const uint8_t sectors[2352 * 2] = {};
        put(folder() + "/a.bin", sectors, sizeof sectors);
        put(folder() + "/b.bin", sectors, sizeof sectors);
        put(folder() + "/c.ogg", "OggS", 4);
        return true;
    }();
    (void)once;
    const std::string cue = folder() + "/s.cue", wav = folder() + "/w.wav";
    put(cue, data, size);
    put(wav, data, size);
    VeskarV1CddaHandoff h;
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    const int r = veskar_v1_track01_cdda_handoff_from_verified_media(cue.c_str(), md5 && md5[0] ? md5 : "x", &h);
    if (r < -2 || r > 1 || (r == 1 && h.status != 1)) std::abort();
    if (r == 1 && !h.ogg && h.start_offset + h.sector_count * 2352 != h.file_size) std::abort();
    uint64_t offset = 0, length = 0;
    if (vkr_pcm_wave_data_span(wav.c_str(), size, &offset, &length) &&
        (length == 0 || length % 2352 || offset + length > size))
        std::abort();
    return 0;
}
