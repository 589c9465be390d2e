// Title D's dungeon rules driven by fuzzed commands over a dungeon whose
// two levels and things come from the same bytes: the squares (any type),
// the record counts and records, and the first thing of every square with
// things. The rest of the input is moves, turns, clicks, drops and ticks;
// after each the world must keep its tables within their capacity, its
// object and creature ids unique and the party on its level.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "veskar/rules/veskar_v1_mechanics.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/world/veskar_v1_world_tick.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

struct Reader {
    const uint8_t *data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

void check(const VeskarV1World &w) {
    if (w.object_count > VESKAR_MAX_OBJECTS || w.creature_count > VESKAR_MAX_CREATURES ||
        w.source_actuator_event_count > VESKAR_MAX_ACTUATOR_EVENTS ||
        w.square_state_count > VESKAR_MAX_SQUARE_STATES || w.object_state_count > VESKAR_MAX_OBJECT_STATES)
        std::abort();
    std::set<int32_t> ids;
    for (uint32_t i = 0; i < w.object_count; ++i)
        if (w.objects[i].id < 1 || !ids.insert(w.objects[i].id).second) std::abort();
    std::set<int32_t> creatures;
    for (uint32_t i = 0; i < w.creature_count; ++i)
        if (!creatures.insert(w.creatures[i].id).second) std::abort();
    if (w.current_dungeon != 1 || w.current_level < 0 || w.current_level > 1 || !w.level_loaded[0][w.current_level])
        std::abort();
    const VeskarV1LevelState &l = w.levels[0][w.current_level];
    if (w.party.x < 0 || w.party.y < 0 || w.party.x >= l.width || w.party.y >= l.height) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    static auto things = std::make_unique<VeskarV1Track02ThingData>();
    static auto summary = std::make_unique<VeskarV1Track02DungeonLoad>();
    static auto world = std::make_unique<VeskarV1World>();
    if (size == 0) return 0;
    Reader in{data, size};
    std::memset(static_cast<void *>(map.get()), 0, sizeof *map);
    std::memset(static_cast<void *>(things.get()), 0, sizeof *things);
    map->level_count = 2;
    uint32_t refs = 0;
    for (int l = 0; l < 2; ++l) {
        VeskarV1Track02MapLevel &level = map->levels[l];
        level.header[0] = in.next() % 8;
        level.header[1] = in.next() % 8;
        for (int x = 0; x <= level.header[0]; ++x) {
            for (int y = 0; y <= level.header[1]; ++y) {
                level.squares[x][y] = in.next();
                refs += (level.squares[x][y] & 0x10) ? 1 : 0;
            }
        }
    }
    for (int t = 0; t < 16; ++t) {
        map->type_counts[t] = things->type_counts[t] = in.next() % 4;
        const int bytes = map->type_counts[t] * veskar_v1_track02_thing_record_size(t);
        for (int k = 0; k < bytes; ++k) things->records[t][k] = in.next();
    }
    things->ground_ref_count = (uint16_t)refs;
    for (uint32_t k = 0; k < refs; ++k) {
        const uint8_t b = in.next();
        things->ground_refs[k] = (uint16_t)(((in.next() & 3) << 14) | ((b & 15) << 10) | (b >> 4 & 3));
    }

    VeskarV1World *w = world.get();
    veskar_v1_world_init(w);
    if (veskar_v1_world_load_track02_dungeon(w, 1, map.get()) != 2) std::abort();
    std::memset(static_cast<void *>(summary.get()), 0, sizeof *summary);
    // A failed load leaves a part-filled world that nobody plays.
    if (veskar_v1_track02_bind_dungeon_things(w, 1, map.get(), things.get(), summary.get()) != 0) return 0;
    if (summary->occurrence_count > VESKAR_DUNGEON_OCCURRENCES_MAX) std::abort();
    w->current_dungeon = 1;
    w->current_level = 0;
    if (veskar_v1_world_spawn_level_creatures(w) != 0) return 0;
    // Every other input plays the levels as unverified ones, where pits,
    // stairs and the special squares have their own rules.
    if (data[0] & 0x80) w->levels[0][0].source_verified = w->levels[0][1].source_verified = 0;
    w->party.champion_count = 1;
    w->party.leader = 0;
    w->party.champions[0].alive = 1;
    w->party.champions[0].hp = w->party.champions[0].hp_max = 200;
    veskar_v1_party_place(w, w->levels[0][0].entrance_x, w->levels[0][0].entrance_y, 1);
    check(*w);

    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    while (in.at < in.size) {
        const uint8_t op = in.next();
        const int ax = w->party.x + dx[w->party.facing & 3], ay = w->party.y + dy[w->party.facing & 3];
        switch (op % 8) {
        case 0:
        case 1: veskar_v1_move_party_original_command(w, 3 + (op >> 3) % 4); break;
        case 2: veskar_v1_turn_party_original_command(w, 1 + (op >> 3) % 2); break;
        case 3: veskar_v1_click_route(w, ax, ay, 1 + (op >> 3) % 7); break;
        case 4: veskar_v1_get_move_result(w, op >> 3); break;
        case 5: {
            const int slot = (op >> 3) % VESKAR_CHAMPION_SLOTS;
            if (w->party.champions[0].inventory[slot])
                veskar_v1_drop_inventory_source_item(w, 0, slot, w->party.x, w->party.y);
            break;
        }
        default:
            for (int k = 0; k <= (op >> 3) % 8; ++k) veskar_v1_world_tick(w);
        }
        check(*w);
    }
    return 0;
}
