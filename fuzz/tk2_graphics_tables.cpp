// Arbitrary bytes as a stored layout-rectangle table of title C's graphics
// data: compressed into a chain (the marker is put in front so the ranges
// are reached), every id of every range looked up and resolved, with the
// first bytes also picking the size and the anchor override.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2_v1_rects.h"

namespace {

struct Pool {
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
    static void *allocate(void *user, size_t size, int) {
        auto *p = static_cast<Pool *>(user);
        p->blocks.emplace_back(new uint64_t[(size + 7) / 8]);
        return p->blocks.back().get();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const int w = data[0] % 64, h = data[1] % 64, kind = (int)data[2] % 24 - 4;
    std::vector<uint8_t> table(size - 3 + 2);
    table[0] = 0x0D;
    table[1] = 0xFC;
    std::memcpy(table.data() + 2, data + 3, size - 3);
    Pool pool;
    Tk2RectAllocator allocator{&pool, Pool::allocate};
    Tk2RectTable t;
    tk2_v1_xrect_init(&t);
    tk2_v1_compress_rects(&t, &allocator, table.data(), table.size(), nullptr);
    int budget = 4096;
    for (Tk2RectNode *n = t.head; n && budget > 0; n = n->next) {
        if (n->last < n->first) std::abort();
        for (int id = n->first; id <= n->last && budget > 0; ++id, --budget) {
            if (id != 0 && !tk2_v1_query_rect(&t, id)) std::abort();  // a compressed id is found
            Tk2ScreenRect out;
            int ww = w, hh = h;
            if (tk2_v1_query_blit_rect(&t, nullptr, nullptr, &out, id, &ww, &hh, kind) &&
                (out.width < 1 || out.height < 1))
                std::abort();
            tk2_v1_query_expanded_rect(&t, nullptr, id, &out);
            tk2_v1_scale_rect(&t, nullptr, id, 5000, 20000, &out);
            tk2_v1_query_topleft_of_rect(&t, nullptr, id);
        }
    }
    return 0;
}
