// The screenshot gallery's readers of the player's picture files: the
// header read that lists a picture's size, and the picture read that shows
// it, into a small box and a box of another shape. A shown picture always
// fits its box, and a header size, when read, is a real size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "launcher/model/screenshot_gallery_m12.h"
#include "launcher/model/screenshot_picture_m12.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int32_t w = -1, h = -1;
    if (M12_ScreenshotGallery_ReadHeader(data, size, &w, &h)) {
        if (w <= 0 || h <= 0) std::abort();
    } else if (w != -1 || h != -1) {
        std::abort();
    }
    static const int32_t k_boxes[][2] = {{64, 40}, {7, 130}};
    for (const auto &box : k_boxes) {
        std::vector<uint8_t> rgba((size_t)box[0] * (size_t)box[1] * 4);
        int32_t pw = 0, ph = 0;
        if (M12_ScreenshotPicture_Decode(data, size, box[0], box[1], rgba.data(), &pw, &ph)) {
            if (pw < 1 || ph < 1 || pw > box[0] || ph > box[1]) std::abort();
        }
    }
    return 0;
}
