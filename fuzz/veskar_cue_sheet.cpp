// Feeds arbitrary text to title D's CUE grammar and checks what a parsed
// record promises: terminated paths, a known layout, and the flags that
// follow from each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/admission/glimmerak_veskar_media.h"

namespace {

bool terminated(const char *text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    GlimmerakVeskarMedia m;
    const int rc = GlimmerakVeskarMedia_ParseCue(reinterpret_cast<const char *>(data), size, &m);
    if (rc != 0 && rc != -1) std::abort();
    if (!terminated(m.data_path, sizeof m.data_path) || !terminated(m.cue_path, sizeof m.cue_path) ||
        !terminated(m.track01_path, sizeof m.track01_path) || !terminated(m.track02_path, sizeof m.track02_path) ||
        !terminated(m.track03_path, sizeof m.track03_path)) {
        std::abort();
    }
    if (rc != 0) return 0;
    if (m.layout < VESKAR_MEDIA_LAYOUT_UNKNOWN || m.layout > VESKAR_MEDIA_LAYOUT_OGG_ONLY) std::abort();
    if (m.pair_complete && !(m.track01_ok && m.single_data_track)) std::abort();
    if (m.single_data_track && m.data_sector_size != 2048 && m.data_sector_size != 2352) std::abort();
    if (m.track02_candidate && !m.single_data_track) std::abort();
    if (m.layout == VESKAR_MEDIA_LAYOUT_OGG_ONLY && m.track02_candidate) std::abort();
    if (m.has_data_track && m.data_track_number != 2) std::abort();
    return 0;
}
