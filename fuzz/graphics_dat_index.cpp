// Fuzzes the graphics file index (signed and legacy forms, either byte
// order), item selection, item reads through the block cache, the IMG3
// expansion of each item into a bitmap sized from the index, and the item
// classification.
#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/formats/tk1_graphics_dat.h"
#include "shared/formats/tk1_graphics_item_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk1GraphicsDatStream stream;
    std::memset(&stream, 0, sizeof stream);
    Tk1GraphicsDatIndex index;
    if (!F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(data, (int64_t)size, &stream, &index)) return 0;
    if (!F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(data, (int64_t)size, &stream)) {
        F0479_MEMORY_FreeGraphicsDatState_Compat(&index);
        return 0;
    }
    Tk1GraphicsDatHeader header{index.form, index.item_count, index.stored_sizes, index.expanded_sizes,
                                index.dimensions, index.data_end};
    int limit = index.item_count < 64 ? index.item_count : 64;
    for (int item = -1; item <= limit; ++item) {
        Tk1GraphicsDatSelection s{};
        Tk1GraphicsDatEntryClass c{};
        F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(&index, (uint32_t)item, &c);
        if (!F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, item, &s)) continue;
        std::vector<uint8_t> bytes(s.stored_size + 1u);
        if (!F0474_MEMORY_LoadGraphic_CPSDF_Compat(s.offset, s.stored_size, &stream, bytes.data())) continue;
        // Also a read that runs one byte past the item.
        F0474_MEMORY_LoadGraphic_CPSDF_Compat(s.offset, s.stored_size + 1, &stream, bytes.data());
        uint32_t stride = s.width + (s.width & 1u);
        size_t capacity = (size_t)stride * s.height / 2;
        if (capacity > (1u << 16)) continue;
        std::vector<uint8_t> block(4 + capacity + 1);
        F0488_MEMORY_ExpandGraphicToBitmap_Compat(bytes.data(), s.stored_size, block.data() + 4, capacity,
                                                  index.dimensions + item);
    }
    F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
    F0479_MEMORY_FreeGraphicsDatState_Compat(&index);
    return 0;
}
