// Two readers of outside bytes on the automation and start-up paths: the
// intro backdrop loader gets the input as a picture file (it must load only
// a whole 480x270 picture), and the runtime probe's string quoting gets it
// as a text (the result must always be one valid JSON string).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/automation_outputs_m11.h"
#include "fuzz/fuzz_file.h"
#include "launcher/render/startup_intro_m12.h"

static std::string s_file;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_file = fuzzfile::scratch_path("fuzz-intro-backdrop", ".ppm");
    return 0;
}

// A JSON string literal: quotes around characters that are printable
// ASCII, well-formed UTF-8 or the escapes JSON allows.
static bool valid_json_string(const char *s, size_t n) {
    if (n < 2 || s[0] != '"' || s[n - 1] != '"') return false;
    for (size_t i = 1; i + 1 < n; ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (c == '"' || c < 0x20) return false;
        if (c == '\\') {
            if (i + 2 >= n) return false;
            const char e = s[++i];
            if (e == 'u') {
                if (i + 4 >= n) return false;
                for (int k = 1; k <= 4; ++k) {
                    if (!std::strchr("0123456789abcdefABCDEF", s[i + k])) return false;
                }
                i += 4;
            } else if (!std::strchr("\"\\/bfnrt", e)) {
                return false;
            }
        } else if (c >= 0x80) {
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
            if (more < 0 || c > 0xF4) return false;
            for (int k = 0; k < more; ++k) {
                if (i + 1 >= n - 1 || ((unsigned char)s[i + 1] & 0xC0) != 0x80) return false;
                ++i;
            }
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    M12_StartupIntro_ResetBackground();
    if (fuzzfile::put(s_file, data, size)) {
        const int loaded = M12_StartupIntro_LoadBackground(s_file.c_str());
        // Only a file holding a header ("P6480 270 255 " at the shortest)
        // and every pixel loads.
        if (loaded && size < (size_t)480 * 270 * 3 + 14) std::abort();
    }

    const std::string text(reinterpret_cast<const char *>(data), size);
    static char out[65536];
    const int n = m11_json_quote(text.c_str(), out, sizeof out);
    if (n >= 0 && (!valid_json_string(out, (size_t)n) || std::strlen(out) != (size_t)n)) std::abort();
    return 0;
}
