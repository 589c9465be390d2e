// A whole title D dungeon from the Track 02 user-data stream into the world:
// its item names, retrieval texts and campaign mask, its levels, its text
// and every thing on every square, with a summary of what was met on the
// way. A failed load leaves what it bound before the failure in the world,
// so callers load into a scratch world and keep it only on success.
#pragma once
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_dungeon.h"
#include "veskar/formats/veskar_v1_track02_items.h"
#include "veskar/world/veskar_v1_world_record.h"

enum : int { VESKAR_DUNGEON_OCCURRENCES_MAX = 2048 };

struct VeskarV1Track02ThingOccurrence {
    uint16_t thing_id;
    uint16_t next_thing;
    uint8_t type;
    uint16_t index;
    uint8_t cell;
    uint8_t size;  // 1-16
    uint8_t record[16];
    uint16_t level, x, y;
    uint32_t decoded;
    VeskarV1Track02Item item;
};

struct VeskarV1Track02DungeonLoad {
    int32_t levels_loaded;
    uint32_t things_visited;
    uint32_t values_translated;
    uint32_t objects_placed;
    uint32_t doors;
    uint32_t teleporters;
    uint32_t actuators;
    uint32_t items_materialized;
    uint32_t things_decoded;
    uint32_t things_decoded_high;  // type 4 and above
    uint32_t monsters_items_other;
    uint32_t items_rematerialized;  // these two rise together, for every item
    uint32_t items_named;           // materialised, whether it got a name or not
    uint32_t item_names_bound;
    uint64_t property_offset;
    uint16_t text_word_count;
    uint16_t text_words[VESKAR_DUNGEON_TEXT_WORDS_MAX];
    uint32_t occurrence_count;
    uint32_t type_occurrences[16];
    uint8_t item_codes[16][32];  // bit b of set t: a decoded type-t thing has item code b
    VeskarV1Track02ThingOccurrence occurrences[VESKAR_DUNGEON_OCCURRENCES_MAX];
};

// 0 when dungeon 1-7 was loaded, -1 otherwise (the summary says how far it
// went). Variant 1 Japanese, 2 US, 3 a stream from the table origin.
int veskar_v1_track02_load_full_dungeon_for_variant(VeskarV1World *world, int dungeon, const uint8_t *stream,
                                                    uint64_t length, int variant, VeskarV1Track02DungeonLoad *out);
int veskar_v1_track02_load_full_dungeon(VeskarV1World *world, int dungeon, const uint8_t *stream, uint64_t length,
                                        VeskarV1Track02DungeonLoad *out);

// The chains of things of a decoded map and thing data walked into the
// world (the load's last step): 0, or -1 when a thing fails. Ground
// references must match the map's squares with things.
int veskar_v1_track02_bind_dungeon_things(VeskarV1World *world, int dungeon, const VeskarV1Track02DungeonMap *map,
                                          const VeskarV1Track02ThingData *things, VeskarV1Track02DungeonLoad *out);

// The item code a decoded thing carries (types 4-8 and 10), else -1.
int veskar_v1_track02_item_code(const VeskarV1Track02Item *item);
// Appends one occurrence; 1, or 0 for a bad size or a full table.
int retain_source_object_occurrence(VeskarV1Track02DungeonLoad *summary, uint16_t thing_id, uint8_t type,
                                    uint16_t index, uint8_t cell, const uint8_t *record, uint32_t size, uint16_t level,
                                    uint16_t x, uint16_t y, const VeskarV1Track02Item *decoded);
// Gives an item object (types 5-10) its identity, kind, code and details,
// and for a code of 65 or less its class, name and property from the
// name source. 1 done (`named` says whether a name was given), 0 refused.
int materialize_source_item(VeskarV1Object *object, uint8_t type, uint8_t cell, uint16_t thing_id, uint16_t index,
                            const uint8_t *record, uint32_t size, const VeskarV1Track02Item *decoded,
                            const VeskarV1Track02ItemNameSource *names, int *named);
