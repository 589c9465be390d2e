// A dungeon's header and things loaded in one step from memory (the in-memory
// form with its trailing checksum, as DungeonBuilder::with_checksum makes it)
// and both freed at the end of the scope, whether the load worked or not.
//
//   gktest::LoadedDungeon d(builder);  // or (bytes), (bytes, ByteOrder::Big)
//   ASSERT_EQ(d.ok, 1);
//   use d.h and d.t
#pragma once
#include <cstdint>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace gktest {

struct LoadedDungeon {
    Tk1DungeonHeader h{};
    Tk1DungeonThings t{};
    int ok = 0;  // the loader's answer

    LoadedDungeon() = default;
    explicit LoadedDungeon(const std::vector<uint8_t> &bytes, ByteOrder order = ByteOrder::Little) {
        ok = order == ByteOrder::Little
                 ? F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), &h, &t)
                 : F0505_DUNGEON_LoadTailBufferAmigaBE_Compat(bytes.data(), bytes.size(), &h, &t);
    }
    explicit LoadedDungeon(const DungeonBuilder &b) : LoadedDungeon(b.with_checksum()) {}
    ~LoadedDungeon() {
        F0500_DUNGEON_FreeDatHeader_Compat(&h);
        F0504_DUNGEON_FreeThingData_Compat(&t);
    }
    LoadedDungeon(const LoadedDungeon &) = delete;
    LoadedDungeon &operator=(const LoadedDungeon &) = delete;
};

}  // namespace gktest
