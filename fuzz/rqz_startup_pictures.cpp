// Fuzzes the start-up picture decoders of title B: the input is taken once
// as an IMG3 item of the size its own header claims (either byte order, so
// that all three forms are reached) and once as a whole graphics file read
// through the PC-style path, whose items go through the LZW expander and
// the IMG3 forms in turn.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "shared/core/gk_bytes.h"
#include "rqz/startup/rqz_v1_startup_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    const int graphic = data[0] % 8;
    ++data;
    --size;
    for (int big = 0; big < 2; ++big) {
        const int w = big ? gk_be16(data) : gk_le16(data);
        const int h = big ? gk_be16(data + 2) : gk_le16(data + 2);
        if (w < 1 || h < 1 || (uint64_t)w * h > 65536) continue;
        std::vector<uint8_t> out((size_t)w * h);
        RqzV1StartupDecodeReceipt r;
        rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(data, size, w, h, out.data(), out.size(), &r);
    }
    static const std::string path = fuzzfile::scratch_path("rqz-startup-graphics", ".DAT");
    if (!fuzzfile::put(path, data, size)) return 0;
    uint8_t *pixels = nullptr;
    int w = 0, h = 0;
    RqzV1StartupDecodeReceipt r;
    if (rqz_v1_boot_decode_graphics_dat_asset_pc34(path.c_str(), graphic, &pixels, &w, &h, &r)) {
        volatile uint8_t last = pixels[(size_t)w * h - 1];
        (void)last;
    }
    std::free(pixels);
    return 0;
}
