// Title C's graphics-data tables on arbitrary bytes. An odd first byte: the
// rest is the head of a zero-filled graphics data file of the smallest
// accepted size (bit 1 picks the band), and every picture's metadata and
// local palette is read. An even one: the rest is a stored layout-rectangle
// table, compressed into a chain (the marker is put in front so the ranges
// are reached), every id of every range looked up and resolved, with the
// next bytes picking the size and the anchor override.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/rules/tk2_v1_rects.h"

namespace {

struct Pool {
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
    static void *allocate(void *user, size_t size, int) {
        auto *p = static_cast<Pool *>(user);
        p->blocks.emplace_back(new uint64_t[(size + 7) / 8]);
        return p->blocks.back().get();
    }
};

void pictures(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> file(2097152, 0);
    const size_t head = std::min(size, file.size());
    std::memcpy(file.data(), data, head);
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), (data[0] & 2) ? 1048576 : file.size()) == 0) {
        Tk2GdatCursor c = {0, 0, 240, -1, 1, -1};
        Tk2GdatEntryDescriptor d;
        for (int i = 0; i < 64 && c.position < l.record_count; ++i) {
            if (tk2_v1_query_next_gdat_entry(&l, &c, &d) != 1) continue;
            Tk2ImageMetadata m;
            if (tk2_v1_asset_load_image_metadata(&l, d.category, d.index, d.sub, &m) &&
                (m.width < 1 || m.width > 1023 || m.height < 1 || m.height > 1023 || (m.format != 4 && m.format != 8)))
                std::abort();
            uint8_t palette[16];
            uint32_t check;
            tk2_v1_asset_load_image_local_palette(&l, d.category, d.index, d.sub, palette, &check);
        }
    }
    tk2_v1_asset_loader_free(&l);
    std::memset(file.data(), 0, head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    if (data[0] & 1) {
        pictures(data + 1, size - 1);
        return 0;
    }
    ++data, --size;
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
