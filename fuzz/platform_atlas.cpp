// The platform atlas loader gets any bytes as its picture file: it must
// load only a whole 384x256 binary picture, and once loaded the platform
// pictures drawn from it stay inside their picture.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "launcher/render/game_cards_m12.h"

static std::string s_file;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_file = fuzzfile::scratch_path("fuzz-platform-atlas", ".ppm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    m12_reset_platform_atlas();
    if (!fuzzfile::put(s_file, data, size)) return 0;
    m12_load_platform_atlas_file(s_file.c_str());
    // The shortest header is "P6384 256 255" and one byte after it.
    if (g_m12PlatformAtlasLoaded && size < (size_t)384 * 256 * 3 + 14) std::abort();
    if (g_m12PlatformAtlasLoaded) {
        static std::vector<uint8_t> picture((size_t)200 * 150 * 4);
        const M12Canvas c{picture.data(), 200, 150};
        for (int32_t arch = 0; arch <= 10; ++arch) m12_draw_platform_picture(c, arch, 80, 40, arch & 1);
    }
    return 0;
}
