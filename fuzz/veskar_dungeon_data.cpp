// Title D's dungeon map and thing-data loads over fuzzed bytes laid at a
// dungeon's map header inside an otherwise zero Track 02 stream (the first
// byte picks dungeon and layout, the second how much of the stream's tail is
// cut away), then the thing-record, door, teleporter and actuator decoders
// with the generator plan and the party-event rule on the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "veskar/formats/veskar_v1_track02_actuators.h"
#include "veskar/formats/veskar_v1_track02_dungeon.h"
#include "veskar/formats/veskar_v1_track02_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    // The stream outlives each run and must be all zero on entry. The wipe at the end restores
    // that, so a return added between the copy and the wipe would leak one input's bytes into the
    // next.
    static std::vector<uint8_t> stream(2300000, 0);
    static auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    static auto things = std::make_unique<VeskarV1Track02ThingData>();
    const int dungeon = data[0] % 7;
    // The whole byte picks the dungeon and its bits from 3 up the variant: 0x1A is 26, giving
    // dungeon 5 and, from 26 >> 3 = 3, variant 1.
    const int variant = 1 + (data[0] >> 3) % 3;
    VeskarV1Track02QuestBlockOffsets o;
    if (!veskar_v1_track02_dungeon_map_quest_block_offsets_for_variant(variant, dungeon, &o)) std::abort();
    const uint64_t at = (variant == 3 ? 0 : 460800) + o.map_header;
    // Clamped so the copy stays inside the stream; the wipe reuses the same n.
    const size_t n = size - 2 < stream.size() - at ? size - 2 : (size_t)(stream.size() - at);
    std::memcpy(stream.data() + at, data + 2, n);
    // At most 255 * 8000 = 2040000 bytes are cut, so length stays at 260000 or more and cannot
    // wrap. From data[1] = 230 it is 460000 or less, and for variants 1 and 2 the header then
    // starts past the end the loader is given.
    const uint64_t length = stream.size() - (uint64_t)data[1] * 8000;

    if (veskar_v1_track02_dungeon_map_load_for_variant(stream.data(), length, variant, dungeon, map.get())) {
        if (map->level_count != veskar_v1_track02_dungeon_map_count(dungeon) || map->extra_word_count > 256 ||
            map->header_end > length)
            std::abort();
        // Recounted from the squares, to check the position table and to tell the thing loader how
        // many references to expect. header[1] is the highest index, so 31 means 32 squares.
        uint32_t refs = 0;
        for (int l = 0; l < map->level_count; ++l) {
            const VeskarV1Track02MapLevel &level = map->levels[l];
            if (level.header[0] > 31 || level.header[1] > 31) std::abort();
            for (int x = 0; x <= level.header[0]; ++x)
                refs += veskar_v1_track02_compute_ground_ref_count(level.squares[x], level.header[1] + 1u);
        }
        static VeskarV1Track02GroundRefPosition table[2048];
        const int placed = build_gref_position_table(map.get(), table, 2048);
        // 2048 references must all be placed; 2049 overflow the table and must give -1, not a
        // partial count.
        if (refs <= 2048 ? placed != (int)refs : placed != -1) std::abort();
        if (veskar_v1_track02_thing_data_load_for_variant(stream.data(), length, variant, dungeon, map->type_counts,
                                                          refs, things.get()) &&
            (things->ground_ref_count != refs || things->text_word_count > 1024))
            std::abort();
    }
    VeskarV1Track02Item item;
    const int type = data[1] & 15;
    if (veskar_v1_track02_item_record_decode(type, data + 2, (uint32_t)(size - 2), &item) &&
        (item.field_count > VESKAR_ITEM_FIELDS_MAX || (size - 2) < (size_t)veskar_v1_track02_thing_record_size(type)))
        std::abort();
    // These decoders take no length, so the 8 bytes from data + 2 must exist before the call.
    if (size >= 10) {
        const uint8_t *r = data + 2;
        VeskarV1Track02Door door;
        VeskarV1Track02Teleporter teleporter;
        VeskarV1Track02Actuator actuator;
        if (veskar_v1_track02_door_decode(r, &door) != 0 || veskar_v1_track02_teleporter_decode(r, &teleporter) != 0 ||
            veskar_v1_track02_actuator_decode(r, &actuator) != 0)
            std::abort();
        if (teleporter.target_x > 31 || teleporter.target_y > 31 || actuator.target_cell > 3) std::abort();
        VeskarV1Track02GeneratorPlan plan;
        // A refused plan passes; an accepted one marked multiple must have a count of at least 1.
        if (veskar_v1_track02_actuator_generator_plan(&actuator, &plan) &&
            (plan.single_index > 3 || plan.count > 7 || (plan.multiple && plan.count == 0)))
            std::abort();
        uint8_t out[3];
        const int facing = (data[0] >> 5) & 3;
        if (veskar_v1_track02_actuator_evaluate_party_event(&actuator, data[1] & 1, (data[1] >> 1) & 1, data[1] >> 6,
                                                            facing, out) != 0 ||
            out[0] > 1 || out[2] > 1)
            std::abort();
    }
    std::memset(stream.data() + at, 0, n);
    return 0;
}
