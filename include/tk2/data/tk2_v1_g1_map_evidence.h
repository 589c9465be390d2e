// The G1 layout's own map operations. A G1 dungeon belongs to one known
// file: each square holds a single direct root record and the extension
// block holds further actuators and creatures. The partial map boot proves
// a dungeon is that file by its fixed totals, which the load keeps as the
// dungeon's recognition; the map check, the direct root queries, the
// first-record lists, the first map summary and map 5's texts all stand on
// that recognition. Nothing here but the recognition writes into the
// dungeon.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

// The known G1 dungeon's totals.
inline constexpr int TK2_G1_MARKED_SQUARES = 883, TK2_G1_FILE_ROOTS = 676,
                     TK2_G1_EXT_ACTUATOR_ROOTS = 174, TK2_G1_EXT_CREATURE_ROOTS = 28,
                     TK2_G1_RESOLVED_ROOTS = 878, TK2_G1_UNRESOLVED_ROOTS = 5;

struct Tk2G1RecordPoolEvidence {
    int32_t complete = 0;
    int32_t records_start = 0, records_start_again = 0, records_end = 0, record_bytes = 0;
    int32_t table_offset[TK2_DUNGEON_DATABASES] = {};
    int32_t things_examined = 0, things_end = 0, things_file = 0, things_extension = 0,
            things_other = 0;
    int32_t firsts_examined = 0, firsts_end = 0, firsts_file = 0, firsts_extension = 0,
            firsts_other = 0;
    int32_t start_plus_gap = 0, gap_nonzero = 0;
};

struct Tk2G1UnresolvedRoot {
    int32_t map = 0, x = 0, y = 0;
    uint16_t link = 0;
    int32_t database = 0, index = 0;
};

struct Tk2G1PartialMapBoot {
    int32_t complete = 0, one = 0, map_count = 0, layout = 0;
    int32_t map_data_offset = 0, thing_list_offset = 0, thing_list_count = 0;
    int32_t text_offset = 0, text_words = 0, records_start = 0, records_end = 0;
    int32_t extension_offset = 0, extension_size = 0, map_data_offset_again = 0;
    int32_t graph_valid = 0, map_count_again = 0;
    int32_t marked_squares = 0, file_roots = 0;
    int32_t file_roots_by_database[TK2_DUNGEON_DATABASES] = {};
    int32_t extension_actuator_roots = 0, extension_creature_roots = 0;
    int32_t resolved_roots = 0;
    int32_t unresolved_count = 0;
    Tk2G1UnresolvedRoot unresolved[5] = {};
    int32_t unresolved_by_database[TK2_DUNGEON_DATABASES] = {};
    int32_t unresolved_by_map[TK2_DUNGEON_MAX_MAPS] = {};
};

struct Tk2G1MapCheck {
    int32_t valid = 0, one = 0, map = 0, width = 0, height = 0;
    int32_t map_data_offset = 0, square_offset = 0, squares = 0;
    uint32_t squares_hash = 0;
    int32_t roots = 0, file_roots = 0, extension_actuator_roots = 0,
            extension_creature_roots = 0, unresolved_roots = 0;
    int32_t zero_a = 0, zero_b = 0;
};

struct Tk2G1DirectRoot {
    int32_t valid = 0, one = 0, map = 0, x = 0, y = 0;
    uint16_t link = 0;
    uint8_t database = 0;
    uint16_t index = 0;
    int32_t offset = 0, size = 0;
};

struct Tk2G1ChainRecord {
    uint16_t link = 0;
    uint8_t database = 0;
    uint16_t index = 0;
    int32_t offset = 0, size = 0;
};

struct Tk2G1DirectRootChain {
    int32_t complete = 0, one = 0, map = 0, x = 0, y = 0, count = 0;
    Tk2G1ChainRecord e[16] = {};
};

struct Tk2G1SceneClass {
    int32_t valid = 0, one = 0, map = 0, x = 0, y = 0;
    int32_t tile = 0;
    int32_t square_kind = 0;  // 1 wall, 2 floor, 3 door
    int32_t chain_kind = 0;   // 3 creature first, 2 door first, 1 otherwise
    Tk2G1DirectRootChain chain;
};

struct Tk2G1ListHeader {
    int32_t complete = 0, one = 0, map = 0, count = 0, count_again = 0, zero_a = 0, zero_b = 0;
};

struct Tk2G1CreatureEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t byte15_bits0_1 = 0, type = 0;
    uint16_t word6 = 0;
    uint8_t byte5 = 0;
    uint8_t bytes8_11[4] = {};
};
struct Tk2G1CreatureList {
    Tk2G1ListHeader h;
    Tk2G1CreatureEntry e[64];
};

struct Tk2G1WeaponEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0, type = 0, bit7 = 0, bits10_13 = 0;
};
struct Tk2G1WeaponList {
    Tk2G1ListHeader h;
    Tk2G1WeaponEntry e[32];
};

struct Tk2G1ContainerEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0, byte4_bit0 = 0, byte4_bits1_2 = 0;
    // The item type its pictures are chosen by, as the floor items read it:
    // bits 1-2 of the record's third word times 8, plus its bits 13-15.
    uint8_t item_type = 0;
};
struct Tk2G1ContainerList {
    Tk2G1ListHeader h;
    Tk2G1ContainerEntry e[16];
};

struct Tk2G1RootEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0;
    int32_t database = 0, index = 0;
};

struct Tk2G1FirstMapRuntime {
    int32_t complete = 0, one = 0, map = 0, width = 0, height = 0;
    int32_t roots = 0, direct_roots = 0, extension_roots = 0, teleporters = 0, failures = 0;
    Tk2G1RootEntry root[64] = {};
    Tk2MapTeleporterEntry teleporter[64] = {};
};

struct Tk2G1Map5TextEntry {
    int32_t x = 0, y = 0;
    uint16_t link = 0, index = 0;
    uint8_t cell = 0, bit0 = 0, kind = 0;
    uint16_t text_index = 0;  // word 1 bits 3-15
};
struct Tk2G1Map5TextList {
    Tk2G1ListHeader h;
    Tk2G1Map5TextEntry e[16];
};

struct Tk2G1Map5Message {
    int32_t x = 0, y = 0;
    uint16_t link = 0, text_index = 0;
    char text[128] = {};
    int32_t words = 0;
};
struct Tk2G1Map5Messages {
    int32_t complete = 0, map = 0, examined = 0, messages = 0, failed = 0, skipped = 0;
    Tk2G1Map5Message e[16];
};

struct Tk2G1Map5GdatMessage {
    int32_t x = 0, y = 0;
    uint16_t link = 0, text_index = 0;
    uint8_t low_byte = 0;
    uint32_t size = 0, hash = 0;
};
struct Tk2G1Map5GdatMessages {
    int32_t complete = 0, map = 0, examined = 0, messages = 0, zero = 0;
    Tk2G1Map5GdatMessage e[16];
};

// Graphics-data text lookup: (user, 3, 0, the index's low byte) → nonzero
// with the text's bytes and size.
typedef int (*Tk2G1TextLookup)(void *user, int category, int type, int index,
                               const uint8_t **data, size_t *size);

int tk2_v1_dungeon_collect_g1_record_pool_evidence(const Tk2Dungeon *d, Tk2G1RecordPoolEvidence *out);
int tk2_v1_g1_link_has_extension_shape(const Tk2Dungeon *d, int link);
int tk2_v1_dungeon_validate_record_pools(const Tk2Dungeon *d);
int tk2_v1_dungeon_materialize_g1_partial_map_boot(const Tk2Dungeon *d, Tk2G1PartialMapBoot *out);
// Decides from the dungeon as it stands (its file, when called by the load)
// whether it is the known one, and keeps the answer and each map's
// unresolved roots in it for the game's life; returns the answer. The map
// check, the lists, the first map summary and map 5's texts go by it.
int tk2_v1_dungeon_recognise_g1(Tk2Dungeon *d);
// A dungeon loaded from a copy of `from`'s image after play (a running
// game's, or a save verified as of that dungeon) is the known one when
// `from` was and both have the same maps, tables and blocks; returns
// `to`'s answer afterwards.
int tk2_v1_dungeon_keep_g1_recognition(Tk2Dungeon *to, const Tk2Dungeon *from);
int tk2_v1_dungeon_validate_g1_runtime_map(const Tk2Dungeon *d, int map, Tk2G1MapCheck *out);
int tk2_v1_dungeon_resolve_g1_direct_root_record(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2G1DirectRoot *out);
int tk2_v1_dungeon_collect_g1_direct_root_chain(const Tk2Dungeon *d, int map, int x, int y,
                                                Tk2G1DirectRootChain *out);
int tk2_v1_dungeon_classify_g1_direct_root_scene(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2G1SceneClass *out);
int tk2_v1_dungeon_materialize_g1_runtime_map_doors(const Tk2Dungeon *d, int map, Tk2MapDoorList *out);
int tk2_v1_g1_runtime_map_door_at(const Tk2MapDoorList *list, int x, int y,
                                  const Tk2MapDoorEntry **out);
int tk2_v1_dungeon_materialize_g1_runtime_map_actuators(const Tk2Dungeon *d, int map,
                                                        Tk2MapActuatorList *out);
int tk2_v1_g1_runtime_map_actuator_at(const Tk2MapActuatorList *list, int x, int y,
                                      const Tk2MapActuatorEntry **out);
int tk2_v1_dungeon_materialize_g1_runtime_map_creatures(const Tk2Dungeon *d, int map,
                                                        Tk2G1CreatureList *out);
int tk2_v1_dungeon_materialize_g1_runtime_map_weapons(const Tk2Dungeon *d, int map,
                                                      Tk2G1WeaponList *out);
int tk2_v1_dungeon_materialize_g1_runtime_map_containers(const Tk2Dungeon *d, int map,
                                                         Tk2G1ContainerList *out);
int tk2_v1_dungeon_materialize_g1_first_map_runtime(const Tk2Dungeon *d, Tk2G1FirstMapRuntime *out);
int tk2_v1_dungeon_materialize_g1_map5_text_runtime(const Tk2Dungeon *d, Tk2G1Map5TextList *out);
int tk2_v1_dungeon_materialize_g1_map5_text_messages(const Tk2Dungeon *d, const Tk2G1Map5TextList *list,
                                                     Tk2G1Map5Messages *out);
// 1 when a non-empty text was decoded into `text` (128 bytes, NUL-ended).
int tk2_v1_g1_decode_dungeon_text(const Tk2Dungeon *d, int text_index, char *text, int *out_words);
int tk2_v1_dungeon_materialize_g1_map5_gdat_text_messages(const Tk2G1Map5TextList *list,
                                                          Tk2G1TextLookup lookup, void *user,
                                                          Tk2G1Map5GdatMessages *out);
