// A title C dungeon image parsed into a `Tk2Dungeon` on the heap and freed
// at the end of the scope; `ok` is the parse's answer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tk2/data/tk2_v1_dungeon.h"

namespace gktest {

struct Tk2Loaded {
    std::unique_ptr<Tk2Dungeon> d = std::make_unique<Tk2Dungeon>();
    bool ok = false;
    explicit Tk2Loaded(const std::vector<uint8_t> &image) {
        ok = tk2_v1_dungeon_load(d.get(), image.data(), image.size()) == 0;
    }
    ~Tk2Loaded() { tk2_v1_dungeon_free(d.get()); }
    Tk2Loaded(const Tk2Loaded &) = delete;
    Tk2Loaded &operator=(const Tk2Loaded &) = delete;
    Tk2Dungeon *operator->() const { return d.get(); }
    Tk2Dungeon *get() const { return d.get(); }
    std::vector<uint8_t> image() const { return std::vector<uint8_t>(d->image, d->image + d->size); }
    // G1: little-endian with an extension block.
    bool g1() const { return ok && !d->big_endian && d->extension_offset >= 0; }
};

// The free entries at the end of the dungeon's square list: the room left
// for squares that have no records yet.
inline int tk2_square_list_room(const Tk2Dungeon *d) {
    int room = 0;
    for (int i = d->thing_list_count - 1; i >= 0; --i, ++room) {
        const int64_t at = d->thing_list_offset + 2 * (int64_t)i;
        if (at < 0 || at + 2 > (int64_t)d->size ||
            tk2_v1_dungeon_read_record_u16(d, d->image + at) != TK2_LINK_FREE)
            break;
    }
    return room;
}

}  // namespace gktest
