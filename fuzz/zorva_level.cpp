// Feeds bytes to the level file's structure-1 layout and grid summary: every
// summary the layout marks valid lies inside the block and the bytes; the
// level load and its square queries over the same bytes.
#include <cstdint>
#include <cstdlib>

#include <memory>

#include "zorva_dgn.h"
#include "zorva_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZorvaDgnStructure1Layout l;
    if (zorva_v1_dgn_structure1_layout(&l, data, size) == 0) {
        const uint64_t end = (uint64_t)l.block_file_offset + l.block_byte_size;
        if (end > size || l.grid_end > l.block_byte_size) std::abort();
        for (const ZorvaDgnSlot &s : l.slots) {
            if (s.present && (uint64_t)s.value + s.size > l.block_byte_size) std::abort();
        }
        if (l.structure1f.valid &&
            (uint64_t)l.structure1f.slot_offset + l.structure1f.slot_size > l.block_byte_size)
            std::abort();
    }
    ZorvaDgnGeometryInfo info;
    zorva_v1_dgn_geometry_info(&info, data, size);
    static const std::unique_ptr<ZorvaLevel> level = std::make_unique<ZorvaLevel>();
    if (zorva_v1_level_load(level.get(), data, size, 1) == 0) {
        if (level->object_count > (int)ZORVA_LEVEL_MAX_OBJECTS ||
            level->texture_directory.texture_count > (int)ZORVA_LEVEL_MAX_TEXTURES)
            std::abort();
        ZorvaLevelCellGeometry g;
        for (int y = 0; y < 64; y += 9) {
            for (int x = 0; x < 64; x += 7) {
                zorva_v1_level_get_cell_geometry(level.get(), x, y, &g);
                zorva_v1_level_move_allowed(level.get(), x, y, x + 1, y);
            }
        }
    }
    return 0;
}
