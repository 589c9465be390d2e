// The full dungeon load: the dungeon's words first, then its levels and
// text, then a walk over every square's chain of things, each thing bound
// as a source object and, by type, placed as a door, teleporter, actuator,
// monster group or item.
#include "veskar/formats/veskar_v1_track02_full_load.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "veskar/formats/veskar_v1_campaign_mask.h"
#include "veskar/formats/veskar_v1_track02_actuators.h"
#include "veskar/formats/veskar_v1_track02_words.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_tick.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

// A square's chain is cut here, so a chain that loops cannot stall the load.
constexpr int kChainLimit = 100;

// Working storage for one load. It is allocated on the heap and released before any creatures are
// spawned.
struct LoadBuffers {
    VeskarV1Track02DungeonMap map;
    VeskarV1Track02ThingData things;
    VeskarV1Track02ItemNameSource names;
    VeskarV1Track02RetrievalTexts retrieval;
    VeskarV1Track02CampaignMaskSource mask;
};

bool level_valid(const VeskarV1Track02DungeonMap &map, uint32_t level) { return level < map.level_count; }

// A position outside the map reads as 0, whose top three bits are also 0, so callers need no
// bounds check of their own.
uint8_t square_byte(const VeskarV1Track02DungeonMap &map, uint32_t level, uint32_t x, uint32_t y) {
    return level_valid(map, level) && x < 32 && y < 32 ? map.levels[level].squares[x][y] : 0;
}

}  // namespace

// The field that holds the code depends on the type. Type 9 has no code and gives -1, as do types
// outside 4 to 10 and a null item.
int veskar_v1_track02_item_code(const VeskarV1Track02Item *item) {
    if (!item) return -1;
    switch (item->type) {
    case 4: return item->fields[1];
    case 5:
    case 6:
    case 10: return item->fields[0];
    case 7: return item->fields[2];
    case 8: return item->fields[1];
    default: return -1;
    }
}

// Appends a copy of one thing's raw record and position to the load report. It returns 0 for
// unusable arguments or a full list, and load_thing then fails the whole load.
int retain_source_object_occurrence(VeskarV1Track02DungeonLoad *s, uint16_t thing_id, uint8_t type, uint16_t index,
                                    uint8_t cell, const uint8_t *record, uint32_t size, uint16_t level, uint16_t x,
                                    uint16_t y, const VeskarV1Track02Item *decoded) {
    if (!s || !record || size < 1 || size > 16 || s->occurrence_count >= VESKAR_DUNGEON_OCCURRENCES_MAX || type > 15)
        return 0;
    VeskarV1Track02ThingOccurrence &o = s->occurrences[s->occurrence_count];
    o = VeskarV1Track02ThingOccurrence{};
    o.thing_id = thing_id;
    // A one-byte record cannot hold a 16-bit link, so its single byte is stored instead.
    o.next_thing = size >= 2 ? gk_le16(record) : record[0];
    o.type = type;
    o.index = index;
    o.cell = cell;
    o.size = (uint8_t)size;
    std::memcpy(o.record, record, size);
    o.level = level;
    o.x = x;
    o.y = y;
    // A decoded item of another type is ignored, but the occurrence is still kept.
    if (decoded && decoded->type == type) {
        o.decoded = 1;
        o.item = *decoded;
        const int code = veskar_v1_track02_item_code(decoded);
        // Each type has a bitmap with one bit per code: code 10 sets bit 2 of byte 1. The range
        // check keeps the byte index below 32, and a code seen twice simply sets its bit again.
        if (code >= 0 && code < 256 && type >= 4 && type <= 10 && type != 9)
            s->item_codes[type][code >> 3] = (uint8_t)(s->item_codes[type][code >> 3] | (1u << (code & 7)));
    }
    ++s->occurrence_count;
    ++s->type_occurrences[type];
    return 1;
}

// Fills a world object from an item record of types 5 to 10. It can return 0 after many fields
// have been written, for example when the names are missing, so 0 does not mean the object is
// untouched. named becomes 1 only when the property record was also read.
int materialize_source_item(VeskarV1Object *o, uint8_t type, uint8_t cell, uint16_t thing_id, uint16_t index,
                            const uint8_t *r, uint32_t size, const VeskarV1Track02Item *decoded,
                            const VeskarV1Track02ItemNameSource *names, int *named) {
    if (named) *named = 0;
    if (!o || !r || !decoded || size > 16 || size < 4 || type < 5 || type > 10) return 0;
    o->thing_id = thing_id;
    o->next_thing = gk_le16(r);
    o->thing_index = index;
    o->thing_type = type;
    o->cell = cell;
    o->data_length = (uint8_t)size;
    std::memcpy(o->data, r, size);
    const uint8_t b2 = r[2], b3 = r[3];
    int code = -1;
    switch (type) {
    case 5:
        o->kind = 9;
        code = b2 & 0x7F;
        o->attributes[1] = b2 >> 7;
        o->attributes[2] = b3 & 1;
        o->attributes[3] = (b3 >> 6) & 1;
        o->attributes[4] = (b3 >> 1) & 1;
        // These four bits lie between the single flags of byte 3. A byte of 0x2D gives attribute 2
        // as 1, attributes 3 and 4 as 0, and a value of 11.
        o->value_a = (b3 >> 2) & 0xF;
        break;
    case 6:
        o->kind = 10;
        code = b2 & 0x7F;
        o->attributes[1] = b2 >> 7;
        o->attributes[2] = b3 & 1;
        o->attributes[3] = (b3 >> 6) & 1;
        o->attributes[6] = (b3 >> 1) & 0x1F;
        break;
    case 7:
        o->kind = 6;
        code = b3 >> 3;
        o->attributes[5] = (b3 >> 2) & 1;
        // The ten bits are byte 2 and the two lowest bits of byte 3, so they overlap neither the
        // code nor the flag in bit 2.
        o->value16 = (int16_t)(gk_le16(r + 2) & 0x3FF);
        break;
    case 8:
        o->kind = 5;
        code = b3 & 0x1F;
        o->attributes[1] = b3 >> 7;
        o->attributes[7] = b2;
        break;
    case 9:
        o->kind = 1;
        // The general check above allows four bytes, but this type reads up to byte 5.
        if (size < 6) return 0;
        gk_put_le16(o->value32, gk_le16(r + 2));
        gk_put_le16(o->value32 + 2, gk_le16(r + 4));
        o->value_a = (int16_t)gk_le16(r + 2);
        // Type 9 has no code, so it leaves before the name and property lookup. The result is
        // success with named still 0 and confirmed not set.
        return 1;
    default:  // 10
        o->kind = 19;
        code = b2 & 0x7F;
        o->attributes[1] = b2 >> 7;
        o->extra_byte = (uint8_t)(b3 >> 6);  // the ninth detail byte
        o->value_a = 1;
        break;
    }
    o->attributes[0] = (uint8_t)code;
    // The name index doubles as the item id the party carries: an item the
    // party picks up, carries and drops keeps one number throughout.
    o->value_b = code;
    // The code has up to seven bits, but properties are looked up only for codes 0 to 65. Higher
    // codes succeed without a class marker or properties, and do not need a name source.
    if (code > 65) return 1;
    if (!names || !names->valid) return 0;
    o->class_marker = type == 5 ? 0x80 : type == 6 ? 0x81 : type == 10 ? 0x0A : 0x82;
    o->confirmed = 1;
    // A property record is six bytes, a 32-bit value and then a 16-bit one. Code 10 starts at byte
    // 60.
    const uint8_t *p = names->properties + 6 * code;
    o->property_a = (int32_t)gk_le32(p);
    o->property_b = (int16_t)gk_le16(p + 4);
    if (named) *named = 1;
    return 1;
}

namespace {

// One thing of a square's chain: bound, counted and placed. false fails the
// whole load.
bool load_thing(VeskarV1World *w, int dungeon, const VeskarV1Track02DungeonMap &map,
                const VeskarV1Track02ThingData &things, VeskarV1Track02DungeonLoad *s, uint16_t g,
                const VeskarV1Track02GroundRefPosition &at, const VeskarV1Track02ItemNameSource *names) {
    // A reference packs the cell in the top two bits, the type in the next four and the index in
    // the low ten. 0x8C05 is cell 2, type 3, index 5.
    const uint8_t type = (uint8_t)((g >> 10) & 0xF);
    const uint16_t index = g & 0x3FF;
    const uint8_t cell = (uint8_t)(g >> 14);
    if (type >= 11 && type <= 13) return false;
    const uint32_t size = (uint32_t)veskar_v1_track02_thing_record_size(type);
    // The index is not checked here: the caller must already have held it against the type's
    // count.
    const uint8_t *r = things.records[type] + (size_t)index * size;
    VeskarV1Object o{};
    o.x = (int32_t)at.x;
    o.y = (int32_t)at.y;
    o.level = (int32_t)at.level;
    o.dungeon = dungeon;
    // The cell sits in bits 28 and 29. The cases below add their own bits with |= so that it
    // survives.
    o.flags = (uint32_t)cell << 28;
    VeskarV1Track02Item item;
    if (!veskar_v1_track02_item_record_decode(type, r, size, &item)) return false;
    if (!retain_source_object_occurrence(s, g, type, index, cell, r, size, (uint16_t)at.level, (uint16_t)at.x,
                                         (uint16_t)at.y, &item))
        return false;
    ++s->things_decoded;
    if (type >= 4) ++s->things_decoded_high;
    // Column in the low half, row in the high half: column 3 row 2 is 0x200000003.
    const uint64_t position = (uint64_t)at.x | ((uint64_t)at.y << 32);
    if (veskar_v1_world_bind_track02_source_object(w, dungeon, (int)at.level, g, gk_le16(r), index, type, cell,
                                                   position, r, size) != 0)
        return false;
    o.thing_id = g;
    o.next_thing = gk_le16(r);
    o.thing_index = index;
    o.thing_type = type;
    o.cell = cell;
    o.from_track02 = 1;
    o.source_dungeon = (uint8_t)dungeon;
    o.source_level = (uint8_t)at.level;
    o.source_x = (uint8_t)at.x;
    o.source_y = (uint8_t)at.y;
    o.data_length = (uint8_t)size;
    std::memcpy(o.data, r, size);
    const bool valid_level = level_valid(map, at.level);
    const uint8_t sq = square_byte(map, at.level, at.x, at.y);
    switch (type) {
    case 0: {
        // The top three bits of the square are its type. A door must stand on type 4 and a
        // teleporter on type 5, and a mismatch fails the load instead of skipping the thing.
        if (!valid_level || (sq >> 5) != 4) return false;
        VeskarV1Track02Door d;
        veskar_v1_track02_door_decode(r, &d);
        o.kind = 2;
        o.value_a = d.value;
        o.flags |= (d.flag_a ? 0x10000u : 0) | (d.flag_b ? 0x20000u : 0) | (d.flag_c ? 0x40000u : 0) |
                   (d.flag_d ? 0x80000u : 0) | (d.flag_e ? 0x100000u : 0);
        ++s->doors;
        break;
    }
    case 1: {
        if (!valid_level || (sq >> 5) != 5) return false;
        VeskarV1Track02Teleporter t;
        veskar_v1_track02_teleporter_decode(r, &t);
        o.kind = 12;
        // The state comes from bit 3 of the square, not from the teleporter's record.
        o.state = (sq >> 3) & 1;
        o.value_a = t.mode;
        o.flags |= VESKAR_OBJECT_COORD_TELEPORTER | ((uint32_t)t.flag_a << 8) | ((uint32_t)t.flag_b << 9) |
                   ((uint32_t)t.rotation << 21);
        // The target is packed into one number: column 3, row 2, level 1 gives 3 + 64 + 1024 =
        // 1091.
        o.value_c = t.target_x + t.target_y * 32 + t.target_level * 1024;
        ++s->teleporters;
        break;
    }
    // Type 2 is kept as an occurrence and bound as a source object, but no world object is placed
    // for it.
    case 2: return true;
    case 3: {
        VeskarV1Track02Actuator a;
        veskar_v1_track02_actuator_decode(r, &a);
        const int square_type = valid_level ? sq >> 5 : 0;
        if (veskar_v1_track02_actuator_needs_value_fix(a.type, square_type == 0) == 1) {
            // The low byte names the item; a translated id replaces the
            // whole value.
            const int fixed = veskar_v1_track02_translate_item_id(a.value & 0xFF);
            // When the translation changes nothing, the value keeps its ninth bit: 0x105 is looked
            // up as 5 and stays 0x105 if 5 comes back.
            if (fixed != (a.value & 0xFF)) {
                a.value = (uint16_t)fixed;
                ++s->values_translated;
            }
        }
        // A generator is bound only on a square whose type is not 0. The first value holds the
        // 16-bit value in its two low bytes and then one field per byte. The actuator is still
        // placed as an object below.
        if (square_type != 0 && a.type == 6) {
            const uint64_t first = (uint64_t)a.value | ((uint64_t)a.once << 16) | ((uint64_t)a.effect << 24) |
                                   ((uint64_t)a.invert << 32) | ((uint64_t)a.aux_flag << 40) |
                                   ((uint64_t)a.delay << 48) | ((uint64_t)a.local << 56);
            // Byte 4 of the second value is the generator's armed byte.
            const uint64_t second = (uint64_t)a.high_nibble | ((uint64_t)a.target_x << 8) |
                                    ((uint64_t)a.target_y << 16) | ((uint64_t)a.target_cell << 24) |
                                    (1ull << 32) | ((uint64_t)a.generator_code << 40) |
                                    ((uint64_t)a.generator_bytes[0] << 48) | ((uint64_t)a.generator_bytes[1] << 56);
            if (veskar_v1_world_bind_track02_generator(w, dungeon, (int)at.level, g, index, (int)at.x, (int)at.y, 6,
                                                       first, second) != 0)
                return false;
        }
        o.kind = 20;
        o.state = a.type;
        o.value_a = a.value;
        // The record's fields use bits 8 and 9 and bits 16 to 23, clear of the cell in bits 28 and
        // 29.
        o.flags |= ((uint32_t)a.high_nibble << 16) | ((uint32_t)a.effect << 8) | (a.once ? 0x100000u : 0) |
                   (a.aux_flag ? 0x200000u : 0) | (a.local ? 0x400000u : 0) | (a.invert ? 0x800000u : 0);
        // Puts the cell, column and row back at the bit positions they had in the record's last
        // word. Cell 1, column 2, row 3 gives 16 + 128 + 6144 = 6288.
        o.value_c = a.target_cell * 16 + a.target_x * 64 + a.target_y * 2048;
        ++s->actuators;
        break;
    }
    case 4: {
        const int16_t hp[4] = {(int16_t)item.fields[3], (int16_t)item.fields[4], (int16_t)item.fields[5],
                               (int16_t)item.fields[6]};
        const uint64_t packed = (uint64_t)item.fields[7] | ((uint64_t)item.fields[8] << 8) |
                                ((uint64_t)item.fields[9] << 16) | ((uint64_t)item.fields[0] << 48);
        if (veskar_v1_world_bind_track02_monster(w, dungeon, (int)at.level, g, index, (int)at.x, (int)at.y,
                                                 (uint8_t)item.fields[1], (uint8_t)item.fields[2], hp, packed) != 0)
            return false;
        // This relies on the bind having added the monster at the end of the list. The check that
        // follows confirms it before the raw record is written there.
        VeskarV1SourceMonster &m = w->source_monsters[w->source_monster_count - 1];
        if (m.thing_id != g || m.thing_index != index) return false;
        m.raw_length = 16;
        std::memcpy(m.raw, r, 16);
        ++s->monsters_items_other;
        o.kind = 0;
        break;
    }
    case 14:
    // As with type 2, these things are recorded and counted but no object is placed.
    case 15: ++s->monsters_items_other; return true;
    default: {  // 5-10
        int named = 0;
        // A result of 0 does not stop the load: the object is still placed below with whatever was
        // filled in, and items_materialized rises either way.
        if (materialize_source_item(&o, type, cell, g, index, r, size, &item, names, &named)) {
            o.from_track02 = 1;
            o.source_dungeon = (uint8_t)dungeon;
            o.source_level = (uint8_t)at.level;
            o.source_x = (uint8_t)at.x;
            o.source_y = (uint8_t)at.y;
            // The two counters rise together for every item materialised,
            // named or not: the summary counts the two together.
            ++s->items_rematerialized;
            ++s->items_named;
        }
        ++s->items_materialized;
        ++s->monsters_items_other;
        break;
    }
    }
    // Only types that leave the switch by break arrive here. The counters rise after a successful
    // placement, so a refused object fails the load uncounted.
    if (veskar_v1_object_place(w, &o) != 0) return false;
    ++w->levels[dungeon - 1][at.level].placed_object_count;
    ++s->objects_placed;
    return true;
}

}  // namespace

// Returns 0 on success and -1 on failure. Sources, levels and things go into the world step by
// step and nothing is rolled back here, so a failed load can leave the world partly filled.
int veskar_v1_track02_load_full_dungeon_for_variant(VeskarV1World *w, int dungeon, const uint8_t *stream,
                                                    uint64_t length, int variant, VeskarV1Track02DungeonLoad *s) {
    if (!w || !stream || !s || dungeon < 1 || dungeon > VESKAR_DUNGEON_COUNT) return -1;
    // The report is cleared before the variant is checked, so an unknown variant leaves it all
    // zero. The argument failures above leave it untouched.
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    if (variant < 1 || variant > 3) return -1;
    const int layout = variant;
    // Variants 2 and 3 are bound under the same edition but are still decoded with their own
    // layouts.
    const int edition = variant == 1 ? 1 : 2;
    std::unique_ptr<LoadBuffers> b(new (std::nothrow) LoadBuffers);
    // The allocation does not throw, so running out of memory shows up as a null pointer and
    // becomes an ordinary failure.
    if (!b) return -1;

    if (!veskar_v1_track02_decode_item_name_source(stream, length, layout, dungeon, &b->names) ||
        veskar_v1_world_bind_track02_item_name_source(w, &b->names, edition) != 1)
        return -1;
    s->item_names_bound = 1;
    s->property_offset = b->names.property_offset;
    if (!veskar_v1_track02_decode_retrieval_text_source(stream, length, layout, &b->retrieval) ||
        veskar_v1_world_bind_track02_retrieval_text_source(w, &b->retrieval, edition) != 1)
        return -1;
    if (!veskar_v1_track02_decode_campaign_mask_source(stream, length, layout, &b->mask) ||
        veskar_v1_world_bind_track02_campaign_mask_source(w, &b->mask, edition) != 1)
        return -1;

    if (!veskar_v1_track02_dungeon_map_load_for_variant(stream, length, variant, dungeon - 1, &b->map)) return -1;
    // The levels must be in the world before the things, since placing an object also updates its
    // level's counter.
    const int levels = veskar_v1_world_load_track02_dungeon(w, dungeon, &b->map);
    s->levels_loaded = levels;
    if (levels < 1) return -1;
    for (int l = 0; l < levels && l < VESKAR_WORLD_LEVELS; ++l) w->levels[dungeon - 1][l].item_authority = 1;

    // The number of ground references is not read from the header; it is the number of marked
    // squares, so the map has to be loaded and counted before the thing data.
    uint32_t refs = 0;
    for (int l = 0; l < b->map.level_count; ++l) {
        const uint32_t wd = b->map.levels[l].header[0] + 1u, ht = b->map.levels[l].header[1] + 1u;
        // Counting goes column by column and stops at the level's height, because a column in the
        // array can be longer than the level is high.
        for (uint32_t x = 0; x < wd; ++x) refs += veskar_v1_track02_compute_ground_ref_count(b->map.levels[l].squares[x], ht);
    }
    if (!veskar_v1_track02_thing_data_load_for_variant(stream, length, variant, dungeon - 1, b->map.type_counts, refs,
                                                       &b->things))
        return -1;

    if (b->things.text_word_count > VESKAR_DUNGEON_TEXT_WORDS_MAX) return -1;
    s->text_word_count = b->things.text_word_count;
    std::memcpy(s->text_words, b->things.text_words, sizeof s->text_words);
    if (veskar_v1_world_load_dungeon_text(w, b->things.text_words, b->things.text_word_count) < 0) return -1;
    w->text_source_dungeon = (uint32_t)dungeon;

    if (veskar_v1_track02_bind_dungeon_things(w, dungeon, &b->map, &b->things, s) != 0) return -1;
    b.reset();
    // Creatures are spawned at once only when the world's current dungeon is the one just loaded
    // and its current level is in range. A failed spawn fails the load.
    if (w->current_dungeon == dungeon && w->current_level >= 0 && w->current_level < VESKAR_WORLD_LEVELS &&
        veskar_v1_world_spawn_level_creatures(w) != 0)
        return -1;
    return 0;
}

// Walks the chains using data already loaded. Item names are taken from the world, so they must be
// bound there first. The report is not cleared here; its counters grow from the values they
// already have.
int veskar_v1_track02_bind_dungeon_things(VeskarV1World *w, int dungeon, const VeskarV1Track02DungeonMap *map,
                                          const VeskarV1Track02ThingData *things, VeskarV1Track02DungeonLoad *s) {
    if (!w || !map || !things || !s || dungeon < 1 || dungeon > VESKAR_DUNGEON_COUNT) return -1;
    std::unique_ptr<VeskarV1Track02GroundRefPosition[]> positions(
        new (std::nothrow) VeskarV1Track02GroundRefPosition[VESKAR_DUNGEON_GROUND_REFS_MAX]);
    if (!positions) return -1;
    const int count = build_gref_position_table(map, positions.get(), VESKAR_DUNGEON_GROUND_REFS_MAX);
    // Position k belongs to reference k, so with unequal counts the things would land on the wrong
    // squares.
    if (count < 0 || (uint32_t)count != things->ground_ref_count) return -1;
    const VeskarV1Track02ItemNameSource *names = &w->item_name_sources[dungeon - 1];
    for (int k = 0; k < count; ++k) {
        uint16_t g = things->ground_refs[k];
        for (int handled = 0; handled < kChainLimit; ++handled) {
            // References 0xFFFE and 0xFFFF end a chain.
            if (g > 0xFFFD) break;
            const uint8_t type = (uint8_t)((g >> 10) & 0xF);
            const uint16_t index = g & 0x3FF;
            // An index beyond the type's count ends this chain quietly and the load goes on with
            // the next square. The check also protects the record reads in load_thing and below.
            if (index >= things->type_counts[type]) break;
            if (!load_thing(w, dungeon, *map, *things, s, g, positions[k], names)) return -1;
            ++s->things_visited;
            const uint32_t size = (uint32_t)veskar_v1_track02_thing_record_size(type);
            // The first word of a record is the reference to the next thing on the same square. It
            // is read from the loaded records, so nothing done to the placed object can change the
            // walk.
            g = gk_le16(things->records[type] + (size_t)index * size);
        }
    }
    return 0;
}

// The short form loads variant 2, the same default as in the map and thing data loaders.
int veskar_v1_track02_load_full_dungeon(VeskarV1World *w, int dungeon, const uint8_t *stream, uint64_t length,
                                        VeskarV1Track02DungeonLoad *out) {
    return veskar_v1_track02_load_full_dungeon_for_variant(w, dungeon, stream, length, 2, out);
}
