// Feeds bytes to the level file's structure-1 layout and grid summary: every
// summary the layout marks valid lies inside the block and the bytes.
#include <cstdint>
#include <cstdlib>

#include "zorva_dgn.h"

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
    return 0;
}
