// Fuzzes the readers title A's start runs over untrusted bytes. The first
// input byte picks the road:
//   0  the big-endian dungeon normalisation
//   1  the compressed dungeon container with its declared-size check
//   2  the object-name splitter over an item's bytes
//   3  the object-name reader over a whole graphics file (the rest of the
//      input): its index, the item's LZW code and the splitter
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameview/tk1/tk1_startup_handoff_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t road = data[0] % 4;
    const uint8_t *bytes = data + 1;
    const size_t n = size - 1;
    switch (road) {
    case 0: {
        size_t length = n;
        uint8_t *copy = static_cast<uint8_t *>(std::malloc(n ? n : 1));
        if (!copy) return 0;
        if (n) std::memcpy(copy, bytes, n);
        M11_GameView_NormalizeTk1BigEndianDungeon(&copy, &length);
        std::free(copy);
        break;
    }
    case 1: {
        uint8_t *out = nullptr;
        size_t out_size = 0, declared = 0;
        if (m11_tk1_expand_compressed_dungeon(bytes, n, &out, &out_size, &declared)) {
            size_t length = out_size;
            M11_GameView_NormalizeTk1BigEndianDungeon(&out, &length);
        }
        std::free(out);
        break;
    }
    case 2: {
        std::vector<char> table(199 * 96);
        m11_tk1_split_object_names(bytes, n, table.data(), 199, 96);
        // A small table meets the row and length limits sooner.
        std::vector<char> small(3 * 4);
        m11_tk1_split_object_names(bytes, n, small.data(), 3, 4);
        break;
    }
    default: {
        std::vector<char> table(199 * 96);
        m11_tk1_object_names_from_graphics_bytes(bytes, n, table.data(), 199, 96);
        break;
    }
    }
    return 0;
}
