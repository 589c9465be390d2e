// Fuzzes the ornament-cache reader: arbitrary bytes stand as the dungeon
// file at the game view's dungeon path, plain or behind the compressed
// signature, against the loaded standard test dungeon's header; each map's
// lists are read once and the current map's alcove list wired.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "fuzz/tk1_fixture_dungeon.h"

namespace {

struct Fixture {
    Tk1DungeonHeader header{};
    Tk1DungeonThings things{};
    int loaded = 0;
    Fixture() {
        loaded = F0504_DUNGEON_LoadTailBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon,
                                                     &header, &things);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    static Fixture *fixture = new Fixture();
    if (fixture->loaded != 1) return 0;
    static const std::string path = fuzzfile::scratch_path("ornament_cache", ".DAT");

    // The first byte chooses the form: odd values put the rest behind the
    // compressed signature with a size taken from the next two bytes.
    std::vector<uint8_t> file;
    if (data[0] & 1) {
        const uint32_t expanded = size >= 3 ? (uint32_t)(data[1] | data[2] << 8) : 0;
        const uint8_t head[8] = {0x81, 0x04, (uint8_t)(expanded >> 24), (uint8_t)(expanded >> 16),
                                 (uint8_t)(expanded >> 8), (uint8_t)expanded, 0, 0};
        file.assign(head, head + 8);
        if (size > 3) file.insert(file.end(), data + 3, data + size);
    } else {
        file.assign(data + 1, data + size);
    }
    if (!fuzzfile::put(path, file.data(), file.size())) return 0;

    static M11GameView *view = new M11GameView{};
    std::memset(view->ornament_cache, 0, sizeof view->ornament_cache);
    view->alcove_list_dungeon = nullptr;
    std::snprintf(view->dungeon_path, sizeof view->dungeon_path, "%s", path.c_str());
    view->world.dungeon_header = &fixture->header;
    view->world.dungeon_things = &fixture->things;
    for (int map = 0; map < 3; ++map) {
        m11_ensure_ornament_cache(view, map);
        m11_tk1_wire_current_map_alcove_list(view, map);
        const M11OrnamentCacheMap &c = view->ornament_cache[map < 32 ? map : 0];
        for (int i = 0; i < 16; ++i)
            if (c.wall[i] < -1 || c.wall[i] > 255 || c.floor[i] < -1 || c.floor[i] > 255 || c.door[i] < -1 ||
                c.door[i] > 255)
                std::abort();
    }
    return 0;
}
