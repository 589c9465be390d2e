// The CUE times of title D's intake: any text either parses to a frame count
// that the text's own three numbers give, or is refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/media/admission/veskar_track02_media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    uint32_t frames = 0;
    const int ok = veskar_v1_track02_media_parse_msf(text.c_str(), &frames);
    if (ok != 0 && ok != 1) std::abort();
    if (ok) {
        unsigned long long m = 0, s = 0, f = 0;
        if (std::sscanf(text.c_str(), "%llu:%llu:%llu", &m, &s, &f) != 3 || s > 59 || f > 74 ||
            m * 4500 + s * 75 + f != frames) {
            std::abort();
        }
    }
    const std::string line = "INDEX 01 " + text;
    uint32_t again = 0;
    if (veskar_v1_track02_media_parse_index01(line.c_str(), &again) != ok || (ok && again != frames)) std::abort();
    return 0;
}
