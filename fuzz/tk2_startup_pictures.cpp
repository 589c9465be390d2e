// Feeds arbitrary bytes to title C's start-up picture drawing: the credits'
// palette record and colour map as read from the title's graphics file,
// a picture scaled to a fuzzer-chosen size so every write must stay in the
// picture, and the inventory panel's region copied at a fuzzer-chosen
// placement.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gameview/compositor/tk2/tk2_runtime_frame_m11.h"
#include "gameview/compositor/tk2/tk2_startup_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 20) return 0;
    const int32_t width = 1 + data[0] % 96, height = 1 + data[1] % 64, edition = data[2] % 8;
    uint8_t map[16];
    std::memcpy(map, data + 3, 16);
    const uint8_t *record = data + 19;
    const size_t record_size = size - 19;
    uint8_t palette[768];
    int32_t bits = 0;
    m11_tk2_credits_palette(record, record_size, map, edition, palette, &bits);

    std::vector<uint8_t> picture((size_t)320 * 200, 0);
    std::memcpy(picture.data(), record,
                record_size < picture.size() ? record_size : picture.size());
    std::vector<uint8_t> fb((size_t)width * height, 0);
    m11_tk2_draw_scaled_picture(picture.data(), 320, (data[2] & 8) ? map : nullptr, fb.data(),
                                width, height);
    M11Tk2PanelPlacement placement;
    std::memcpy(&placement, data + 3, 16);  // the first four fields from the map's bytes
    placement.width = (int32_t)(int8_t)data[0];
    placement.height = (int32_t)(int8_t)data[1];
    m11_tk2_copy_inventory_panel_region(picture.data(), 320, 200, &placement, map, fb.data(), width,
                                        height);
    return 0;
}
