// Feeds bytes to ITEM.IBS's verified parse: the input becomes the image
// block (directory, lookup tables, pixels) of a file whose records and
// graphics are otherwise valid, so short inputs reach the image walk;
// every parsed image's pixels lie inside its span. The raw input is parsed
// as a whole file too; parsed images decode.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zorva/formats/zorva_item_ibs.h"

namespace {

constexpr size_t k_block = 0xA800;

std::vector<uint8_t> base_file() {
    std::vector<uint8_t> f(ZORVA_ITEM_IBS_SIZE, 0);
    for (uint32_t i = 0; i < ZORVA_ITEM_COUNT; ++i) {
        f[0x0800 + 40 * i] = (uint8_t)i;
        f[0x0800 + 40 * i + 20] = f[0x0800 + 40 * i + 21] = 0xFF;  // no graphic
    }
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::vector<uint8_t> base = base_file();
    static std::vector<uint8_t> file(ZORVA_ITEM_IBS_SIZE);
    static const std::unique_ptr<ZorvaItemBank> bank = std::make_unique<ZorvaItemBank>();
    std::memcpy(file.data(), base.data(), base.size());
    const size_t n = size < file.size() - k_block ? size : file.size() - k_block;
    std::memcpy(file.data() + k_block, data, n);
    if (zorva_v1_item_ibs_parse_verified(file.data(), file.size(), 1, bank.get()) == 0) {
        for (uint32_t i = 0; i < bank->image_count; ++i) {
            const ZorvaItemImage &im = bank->images[i];
            if (im.pixel_bytes > im.data_span || im.pixel_bytes > ZORVA_ITEM_IMAGE_MAX_BYTES)
                std::abort();
            // Every parsed image decodes within 4,096 pixels once a capture
            // agrees with it.
            ZorvaItemIbsBindReceipt agreed{};
            agreed.all_matched = agreed.all_matched_again = 1;
            static uint8_t pixels[4096];
            ZorvaItemIbsDecodeReceipt decoded;
            zorva_v1_item_ibs_decode_0008_vdp1_4bpp(&im, &agreed, pixels, sizeof pixels, &decoded);
            if (decoded.pixels_written > sizeof pixels) std::abort();
        }
        // A capture of the first image made of the input's bytes.
        if (bank->image_count > 0 && size >= 64) {
            const ZorvaItemImage &im = bank->images[0];
            ZorvaItemIbsCapture capture{};
            capture.item_ibs_digest = capture.pixel_digest = capture.lookup_digest = 1;
            capture.colour_digest = capture.command_digest = 1;
            capture.present = 1;
            capture.pixel_bytes = im.pixel_bytes;
            capture.window_start = 1;
            capture.window_end = 2;
            capture.draw_address = 1;
            ZorvaItemIbsBindReceipt bind;
            const long pixel_length = im.pixel_bytes <= size ? (long)im.pixel_bytes : (long)size;
            zorva_v1_item_ibs_bind_0008_vdp1_capture(&im, file.data(), file.size(), 1, &capture,
                                                     data, pixel_length, data, 32, data, 16,
                                                     data + size - 32, 32, &bind);
        }
    }
    zorva_v1_item_ibs_parse_verified(data, size, 1, bank.get());
    return 0;
}
