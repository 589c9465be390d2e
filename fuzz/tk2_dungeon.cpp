// Feeds arbitrary bytes to title C's dungeon parse, then asks every
// read-only question of the result: the record-graph check, each square's
// tile, effective values one square outside, first record and walk, and the
// record addressing of every link a square names; then the census of every
// map with all its lists, possession chains, mirrors and corpus receipts;
// the G1 evidence, boot, map checks, lists and map-5 texts; and the text
// decoder at every word of the text block.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"

namespace {

// Asks for every list of every map and compares the counts that separate routines reach. The lists
// are static, which keeps them off the stack; they are reused between maps and inputs and not
// cleared here.
void census(const Tk2Dungeon &d) {
    static Tk2MapObjectList objects;
    static Tk2MapDoorList doors;
    static Tk2MapTeleporterList teleporters;
    static Tk2MapActuatorList actuators;
    static Tk2MapTextList texts;
    static Tk2MapCreatureList creatures;
    static Tk2MapCorpusReceipt corpus;
    static Tk2GroundStackCorpusReceipt stack;
    tk2_v1_dungeon_collect_g1_map_corpus_receipt(&d, &corpus);
    tk2_v1_dungeon_collect_g1_ground_stack_map_corpus_receipt(&d, &stack);
    for (int m = 0; m < d.map_count; ++m) {
        Tk2RuntimeMapCheck check;
        const int ok = tk2_v1_dungeon_validate_file_header_runtime_map(&d, m, &check);
        const int walked = tk2_v1_dungeon_walk_file_header_runtime_map(&d, m, nullptr, nullptr);
        // A walk that succeeds needs a map that also validates, with the same number of records.
        // The reverse is not demanded: a valid map whose walk answers a negative number passes.
        if (walked >= 0 && (!ok || walked != check.records)) std::abort();
        Tk2MapSceneCensus scene;
        // The scene total is compared only when that census succeeds. It is compared with a failed
        // walk too, so a total of 0 or more beside a negative walk result aborts.
        if (tk2_v1_dungeon_collect_file_header_runtime_map_scene_census(&d, m, &scene) && scene.total != walked)
            std::abort();
        Tk2MapTileCensus tiles;
        tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(&d, m, &tiles);
        tk2_v1_dungeon_collect_file_header_runtime_map_objects(&d, m, &objects);
        tk2_v1_dungeon_collect_file_header_runtime_map_doors(&d, m, &doors);
        tk2_v1_dungeon_materialize_file_header_runtime_map_doors(&d, m, &doors);
        tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(&d, m, &teleporters);
        tk2_v1_dungeon_materialize_file_header_runtime_map_teleporters(&d, m, &teleporters);
        tk2_v1_dungeon_collect_file_header_runtime_map_actuators(&d, m, &actuators);
        tk2_v1_dungeon_materialize_file_header_runtime_map_actuators(&d, m, &actuators);
        tk2_v1_dungeon_materialize_file_header_runtime_map_texts(&d, m, &texts);
        if (tk2_v1_dungeon_materialize_file_header_runtime_map_creatures(&d, m, &creatures)) {
            // The creature list is read only after it was materialized successfully; the chain
            // call takes a position in this list, not a record index.
            for (int i = 0; i < creatures.h.count; ++i) {
                Tk2PossessionChain chain;
                tk2_v1_dungeon_collect_file_header_creature_possession_chain(&d, &creatures, i, &chain);
            }
        }
    }
    Tk2ChampionMirrorList mirrors;
    tk2_v1_dungeon_collect_g1_champion_mirrors(&d, &mirrors);
}

// Runs the G1 routines whether or not the dungeon boots as one, so their refusals are exercised as
// well. Only the scene classification is held back until the boot has succeeded.
void g1(const Tk2Dungeon &d) {
    static Tk2G1RecordPoolEvidence evidence;
    static Tk2G1PartialMapBoot boot;
    static Tk2MapDoorList doors;
    static Tk2MapActuatorList actuators;
    static Tk2G1CreatureList creatures;
    static Tk2G1WeaponList weapons;
    static Tk2G1ContainerList containers;
    static Tk2G1FirstMapRuntime first;
    static Tk2G1Map5TextList texts;
    static Tk2G1Map5Messages messages;
    tk2_v1_dungeon_collect_g1_record_pool_evidence(&d, &evidence);
    const int booted = tk2_v1_dungeon_materialize_g1_partial_map_boot(&d, &boot);
    for (int m = 0; m < d.map_count; ++m) {
        Tk2G1MapCheck check;
        // No single map may pass the G1 check when the boot of the whole dungeon failed.
        if (tk2_v1_dungeon_validate_g1_runtime_map(&d, m, &check) && !booted) std::abort();
        tk2_v1_dungeon_materialize_g1_runtime_map_doors(&d, m, &doors);
        tk2_v1_dungeon_materialize_g1_runtime_map_actuators(&d, m, &actuators);
        tk2_v1_dungeon_materialize_g1_runtime_map_creatures(&d, m, &creatures);
        tk2_v1_dungeon_materialize_g1_runtime_map_weapons(&d, m, &weapons);
        tk2_v1_dungeon_materialize_g1_runtime_map_containers(&d, m, &containers);
        // Each classification checks the whole dungeon again: a few squares
        // a map.
        if (!booted) continue;
        for (int i = 0; i < 4; ++i) {
            Tk2G1SceneClass scene;
            // The remainders keep the squares on the map: on a 10 by 8 map they are (0, 0), (7,
            // 5), (4, 2) and (1, 7).
            tk2_v1_dungeon_classify_g1_direct_root_scene(&d, m, (i * 7) % d.width[m], (i * 5) % d.height[m], &scene);
        }
    }
    tk2_v1_dungeon_materialize_g1_first_map_runtime(&d, &first);
    // The messages are built from the text list, so they are asked for only when that list was
    // made.
    if (tk2_v1_dungeon_materialize_g1_map5_text_runtime(&d, &texts))
        tk2_v1_dungeon_materialize_g1_map5_text_messages(&d, &texts, &messages);
    char text[128];
    // Decoding starts at every word, also in the middle of a text, and stops after 4096 words to
    // bound the time.
    for (int i = 0; i < d.text_words && i < 4096; ++i) {
        int words = 0;
        // The buffer is examined only after a successful decode, which must leave at most 127
        // characters before the terminator and use at least one word.
        if (tk2_v1_g1_decode_dungeon_text(&d, i, text, &words) && (std::strlen(text) > 127 || words < 1))
            std::abort();
    }
}

// Counts the records a square walk hands over, through the int behind user, and aborts on a null
// record or a size below 1.
int count_visit(void *user, uint16_t, int, int, uint8_t *record, int size, int, int, int) {
    if (!record || size <= 0) std::abort();
    ++*(int *)user;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tk2Dungeon d;
    if (tk2_v1_dungeon_load(&d, data, size) != 0) {
        // A failed load must leave no image behind, since this path returns without freeing.
        if (d.image) std::abort();
        return 0;
    }
    if (d.size != size || d.map_count < 1 || d.map_count > 64) std::abort();
    // The answer is ignored on purpose of coverage: the questions below must also hold on a
    // dungeon whose record graph is broken.
    tk2_v1_dungeon_validate_record_graph(&d);
    int visited = 0;
    // The loop goes one map past the last to try an invalid number; width and height are then
    // taken as 1 so that the arrays are not read for it.
    for (int m = 0; m <= d.map_count; ++m) {
        tk2_v1_dungeon_get_map_graphics_style(&d, m);
        tk2_v1_dungeon_is_outdoor(&d, m);
        const int w = m < d.map_count ? d.width[m] : 1, h = m < d.map_count ? d.height[m] : 1;
        // For a width of 3 this visits -2 to 3, two columns before the map and one after it.
        for (int x = -2; x <= w; ++x) {
            for (int y = -2; y <= h; ++y) {
                tk2_v1_dungeon_c_map_get_tile_value(&d, m, x, y);
                tk2_v1_dungeon_c_map_is_tile_solid(&d, m, x, y);
                int index = 0, pos = 0;
                // An answer of 1 promises an index inside the thing list and a position with room
                // for a two-byte link in the image.
                if (tk2_v1_dungeon_compute_object_index_for_square(&d, m, x, y, &index, &pos) == 1 &&
                    (index < 0 || index >= d.thing_list_count || pos < 0 || (size_t)pos + 2 > d.size))
                    std::abort();
                uint16_t link = 0;
                int offset = 0;
                const uint8_t *r = tk2_v1_dungeon_c_map_get_address_of_tile_record(&d, m, x, y, &link, &offset);
                if (r && (offset < 0 || r != d.image + offset)) std::abort();
                int n = 0;
                const int got = tk2_v1_dungeon_walk_square_things(&d, m, x, y, 64, count_visit, &n);
                // A walk may fail partway with a negative answer; otherwise its answer must equal
                // the number of visits.
                if (got >= 0 && got != n) std::abort();
                visited += n;
            }
        }
    }
    // Steps of 0x3FF raise the upper six bits by one while the index falls by one: 0x3FF, 0x7FE,
    // 0xBFD. All 64 upper values are met in 65 links. The counter is 32 bits wide because a 16-bit
    // one would never reach 0x10000.
    for (uint32_t link = 0; link < 0x10000; link += 0x3FF) {
        int db = 0, index = 0, rsize = 0;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(&d, (uint16_t)link, &db, &index, &rsize);
        // The whole record, not just its first byte, must lie inside the image.
        if (r && (r < d.image || r + rsize > d.image + d.size)) std::abort();
        tk2_v1_dungeon_get_next_thing(&d, (uint16_t)link);
    }
    (void)visited;
    census(d);
    g1(d);
    tk2_v1_dungeon_free(&d);
    return 0;
}
