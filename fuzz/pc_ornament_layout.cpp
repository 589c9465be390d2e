// Fuzzes the PC ornament zone loader: the input is graphics item 696 inside
// a generated PC graphics file of 697 items, read through a game view's
// asset loader; a second call must answer from the stored state.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/tk1/ornament_layout_m11.h"

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)((v >> 8) & 0xFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65535) return 0;
    // The signed PC index: 0x8001, the item count, stored sizes, expanded
    // sizes, widths and heights; then the items (all empty but the last).
    const uint32_t count = 697;
    std::vector<uint8_t> file;
    put16(file, 0x8001);
    put16(file, count);
    for (uint32_t i = 0; i < count; ++i) put16(file, i == 696 ? (uint32_t)size : 0);
    for (uint32_t i = 0; i < count; ++i) put16(file, i == 696 ? (uint32_t)size : 0);
    for (uint32_t i = 0; i < count; ++i) {
        put16(file, 0);
        put16(file, 0);
    }
    file.insert(file.end(), data, data + size);

    // One game view for every run (it is large); the loader and the zone
    // state are fresh each time.
    static M11GameView *view = new M11GameView{};
    view->pc_ornament_zones_state = 0;
    view->asset_loader_bound = 0;
    if (!M11_AssetLoader_InitFromBuffer(&view->asset_loader, file.data(), file.size())) return 0;
    view->asset_loader_bound = 1;
    const int first = m11_tk1_pc_ornament_layout(view);
    const int second = m11_tk1_pc_ornament_layout(view);
    if (first != second) std::abort();
    if (first) {
        for (int k = 0; k < M11_PC_ORNAMENT_ZONE_COUNT; ++k)
            if (view->pc_ornament_zones[k][0] > 8 || view->pc_ornament_zones[k][1] != 4) std::abort();
    }
    M11_AssetLoader_Shutdown(&view->asset_loader);
    return 0;
}
