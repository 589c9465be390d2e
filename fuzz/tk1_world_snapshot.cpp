// Feeds arbitrary bytes to the world snapshot reader, over a small world
// with a dungeon (two 6x5 maps with a door, a pit, a teleporter, two groups
// and a few free records). Half the inputs are read as they come; the other
// half patch a valid snapshot of that world (offset and byte pairs, then a
// cut), which reaches the dungeon changes and the last sections. A snapshot
// that reads must write again, hash, and read back to the same hash; one that
// does not read must leave the world as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "fuzz/tk1_fixture_dungeon.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}


struct World {
    Tk1World *w = nullptr;
    explicit World(const Tk1World *source) {
        w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
        check(w && tk1_world_clone_with_own_dungeon(source, w) == 1);
    }
    ~World() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// The source world: built once, with its dungeon and the copy as built.
const Tk1World *source_world() {
    static Tk1World *world = [] {
        auto *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
        auto *h = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
        auto *t = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
        check(w && h && t);
        check(F0504_DUNGEON_LoadTailBuffer_Compat(fuzzfixture::kDungeon,
                                                  sizeof fuzzfixture::kDungeon, h, t) == 1);
        w->dungeon_header = h;
        w->dungeon_things = t;
        w->owns_dungeon = 1;
        check(F0881_WORLD_InitDefault_Compat(w, 61861) == 1);
        check(tk1_world_capture_dungeon_baseline(w) == 1);
        w->creature_ai_count = 1;
        w->dungeon_header->map_squares[0].bytes[16] ^= 3;  // a door on its way
        return w;
    }();
    return world;
}

std::vector<uint8_t> snapshot_of(const Tk1World *w) {
    std::vector<uint8_t> out(F0899_WORLD_SerializedSize_Compat(w));
    size_t written = 0;
    check(tk1_world_snapshot_write(w, out.data(), out.size(), &written) == 1);
    out.resize(written);
    return out;
}

uint32_t hash_of(const Tk1World *w) {
    uint32_t h = 0;
    check(F0891_ORCH_WorldHash_Compat(w, &h) == 1);
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const Tk1World *source = source_world();
    std::vector<uint8_t> bytes;
    if (data[0] & 1) {
        bytes.assign(data + 1, data + size);
    } else {
        static const std::vector<uint8_t> valid = snapshot_of(source);
        bytes = valid;
        size_t i = 1;
        for (; i + 4 <= size; i += 4) {
            const size_t at = ((size_t)data[i] << 16 | (size_t)data[i + 1] << 8 | data[i + 2]) % bytes.size();
            bytes[at] = data[i + 3];
        }
        if (i < size && (data[i] & 1)) bytes.resize(bytes.size() - (size_t)data[i] * 25);
    }
    World target(source);
    const uint32_t before = hash_of(target.w);
    size_t consumed = 0;
    const int read = tk1_world_snapshot_read(target.w, bytes.data(), bytes.size(), &consumed);
    if (read != 1) {
        check(read < 0 && consumed == 0);
        check(hash_of(target.w) == before);
        return 0;
    }
    check(consumed <= bytes.size());
    const std::vector<uint8_t> again = snapshot_of(target.w);
    World copy(source);
    check(tk1_world_snapshot_read(copy.w, again.data(), again.size(), &consumed) == 1);
    check(hash_of(copy.w) == hash_of(target.w));
    return 0;
}
