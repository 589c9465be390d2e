// Title D's capture manifest text on fuzzed bytes: the parser (and its
// reasons), the field copier at every key, and the writer's text read back
// to the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veskar/startup/veskar_v1_capture_manifest.h"

namespace {

bool printable(const char *s) {
    if (!s[0]) return false;
    for (const unsigned char *p = (const unsigned char *)s; *p; ++p)
        if (*p < 32 || *p == 127) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    VeskarV1CaptureManifest m;
    if (veskar_v1_capture_manifest_parse(text.c_str(), &m)) {
        if (!m.valid || !printable(m.track02_path) || !printable(m.system_card_path) ||
            !printable(m.loader_trace_path) || !veskar_v1_capture_manifest_md5_is_valid(m.track02_md5) ||
            !veskar_v1_capture_manifest_md5_is_valid(m.system_card_md5) ||
            !veskar_v1_capture_manifest_md5_is_valid(m.loader_trace_md5))
            std::abort();
        char written[1024];
        VeskarV1CaptureManifest back;
        if (!veskar_v1_capture_manifest_write(&m, written, sizeof written) ||
            !veskar_v1_capture_manifest_parse(written, &back) || std::memcmp(&back, &m, sizeof m) != 0)
            std::abort();
        if (!veskar_v1_capture_manifest_matches(&m, m.track02_path, m.track02_md5, m.system_card_path,
                                                m.system_card_md5, m.loader_trace_path, m.loader_trace_md5))
            std::abort();
    } else if (m.valid || m.track02_path[0] || m.loader_trace_md5[0]) {
        std::abort();  // a refusal leaves the record cleared
    }
    // The parse that gives its reason takes and refuses exactly the same
    // texts, and a refusal always says which line and why.
    VeskarV1CaptureManifest again;
    char why[160];
    const int taken = veskar_v1_capture_manifest_parse_why(text.c_str(), &again, why, sizeof why);
    if (taken != (m.valid ? 1 : 0) || std::memcmp(&again, &m, sizeof m) != 0 || (taken ? why[0] != '\0' : !why[0]) ||
        std::strlen(why) >= sizeof why)
        std::abort();
    static const char *const keys[] = {"track02_path=", "track02_md5=", "", "x"};
    for (const char *key : keys) {
        for (size_t capacity : {1u, 2u, 33u, 256u}) {
            const char *cursor = text.c_str();
            char field[256];
            if (veskar_v1_capture_manifest_copy_field(&cursor, key, field, capacity)) {
                const size_t n = std::strlen(field);
                if (n < 1 || n >= capacity || cursor < text.c_str() || cursor > text.c_str() + text.size())
                    std::abort();
            } else if (cursor != text.c_str()) {
                std::abort();
            }
        }
    }
    return 0;
}
