// Fuzzes the title A world built from dungeon bytes and what the world core
// then does with the dungeon's squares and things: the constructors (the
// bytes get the right checksum appended so the body parser is reached),
// the activation of every map's groups, corridor and wall events on every
// square and cell with each effect, and moves of the objects found.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

constexpr int kSquareLimit = 32 * 32;

std::vector<uint8_t> with_sum(const uint8_t *data, size_t size) {
    std::vector<uint8_t> out(data, data + size);
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    out.push_back((uint8_t)sum);
    out.push_back((uint8_t)(sum >> 8));
    return out;
}

void exercise(Tk1World *w) {
    const Tk1DungeonHeader *h = w->dungeon_header;
    Tk1DungeonThings *t = w->dungeon_things;
    Tk1TickResult result{};
    for (int map = 0; map < h->map_count && map < 4; ++map) {
        w->current_map = (uint32_t)map;
        F0195_TK1_GROUP_AddAllActiveGroups_Compat(w);
        int squares = 0;
        for (int x = 0; x < h->maps[map].width; ++x) {
            for (int y = 0; y < h->maps[map].height && squares < kSquareLimit; ++y, ++squares) {
                for (int effect = 0; effect < 3; ++effect) {
                    Tk1TimelineEvent e{};
                    e.kind = 11;
                    e.map = map;
                    e.x = x;
                    e.y = y;
                    e.w7 = effect;
                    e.w6 = 5;
                    orch_dispatch_corridor_event_f0245_compat(w, &e, &result);
                    e.w6 = 6;
                    for (int cell = 0; cell < 4; ++cell) {
                        e.w5 = cell;
                        orch_dispatch_wall_event_f0248_compat(w, &e, &result);
                    }
                    result.emission_count = 0;
                }
                uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
                for (int n = 0; n < 4 && thing <= 0xFFFD; ++n) {
                    const uint16_t next = F0512_DUNGEON_GetThingNext_Compat(t, thing);
                    const Tk1ThingMoveRequest r = {thing, map, x, y, map, x + 1, y};
                    Tk1ThingMoveReceipt receipt{};
                    F0267_MOVE_MoveThingOnLoadedChain_Compat(w, &r, &receipt);
                    thing = next;
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t road = data[0] % 3;
    ++data;
    --size;
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    if (!w) return 0;
    int built = 0;
    if (road == 0) {
        const std::vector<uint8_t> bytes = with_sum(data, size);
        built = F0882_WORLD_InitFromDungeonDatBuffer_Compat(bytes.data(), bytes.size(), 61861, w);
    } else if (road == 1) {
        built = F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(data, size, 61861, w) ||
                F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(data, size, 61861, w);
    } else {
        // The Apple IIGS records come from the input's first 702 bytes.
        static constexpr size_t kRecords = 27 * 26;
        if (size > kRecords) {
            const std::vector<uint8_t> bytes = with_sum(data + kRecords, size - kRecords);
            built = F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(bytes.data(), bytes.size(), 61861,
                                                                     data, 27, w);
        }
    }
    if (built) exercise(w);
    F0883_WORLD_Free_Compat(w);
    std::free(w);
    return 0;
}
