// Feeds arbitrary bytes to the art pack's picture header checks as a PNG and
// as a BMP file, against a size taken from the input. The sizes read back
// are within a picture's range, and a match means the size asked for.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_file.h"
#include "tk1v2/tk1_v22_famg.h"

static std::string s_png;
static std::string s_bmp;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_png = fuzzfile::scratch_path("fuzz-art", ".png");
    s_bmp = fuzzfile::scratch_path("fuzz-art", ".bmp");
    return 0;
}

static void check(int rc, int32_t want_w, int32_t want_h, int32_t w, int32_t h) {
    if (rc != 0 && rc != 1) std::abort();
    if (w < 0 || w > 32768 || h < 0 || h > 32768) std::abort();
    if (rc == 1 && (w != want_w || h != want_h)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const int32_t want_w = (int32_t)(data[0] | data[1] << 8);
    const int32_t want_h = (int32_t)(data[2] | data[3] << 8);
    data += 4;
    size -= 4;
    int32_t w = -1, h = -1;
    if (fuzzfile::put(s_png, data, size)) {
        check(tk1_v22_famg_png_header_matches(s_png.c_str(), want_w, want_h, &w, &h), want_w, want_h, w, h);
    }
    w = h = -1;
    if (fuzzfile::put(s_bmp, data, size)) {
        check(tk1_v22_famg_bmp_header_matches(s_bmp.c_str(), want_w, want_h, &w, &h), want_w, want_h, w, h);
    }
    return 0;
}
