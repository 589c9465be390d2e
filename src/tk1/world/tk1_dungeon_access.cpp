/*
 * Answers questions about creature groups and objects from the raw dungeon records, and updates
 * where a group's creatures stand and face. A bounds-checked record finder yields null for a thing
 * without a usable record, and its callers turn that into 0, -1 or an empty result. A group on the
 * party's map has its cells and directions in the active creature list; elsewhere they come from
 * the group record. Object questions run as a chain from subtype to info index to type, and on to
 * icon or allowed slots. The last functions do the group searches on plain data passed in by the
 * caller and can fill a receipt with the details.
 */
#include "tk1/world/tk1_dungeon_access.h"

#include <cstring>

// Two rows for each direction from the group towards the attacker, chosen by attack_row. A row
// gives the order in which the cells of the group's square are tried, and the first cell with a
// creature decides the target. Row 0 tries 0, 1, 3, 2 and row 1 starts from the other cell of the
// same side: 1, 0, 2, 3.
const uint8_t kOrderedCellsToAttack[8][4] = {
    {0, 1, 3, 2}, {1, 0, 2, 3}, {1, 2, 0, 3}, {2, 1, 3, 0},
    {3, 2, 0, 1}, {2, 3, 1, 0}, {0, 3, 1, 2}, {3, 0, 2, 1},
};

namespace {

// Larger values do not name a record, so record_of refuses them before splitting them into type
// and index.
constexpr uint16_t kLastThing = 0xFFFD;
// The type sits in bits 10 to 13 of a thing, so a type can be tested by masking and comparing with
// a shifted constant.
constexpr uint16_t kTypeMask = 0x3C00;
constexpr uint16_t kGroupBits = (uint16_t)(TK1_THING_GROUP << 10);
constexpr uint16_t kWeaponBits = (uint16_t)(TK1_THING_WEAPON << 10);
// A square's list is never walked further than this many things.
constexpr int kMaxListWalk = 64;

// Indexed by creature type. half_square_type reads just the low two bits: type 4 has 0x0701, which
// gives 1 and counts as half-square, while type 0 has 0x0482, which gives 2 and does not.
constexpr uint16_t kCreatureAttributes[TK1_CREATURE_TYPE_COUNT] = {
    0x0482, 0x0480, 0x4510, 0x04B4, 0x0701, 0x0581, 0x070C, 0x0300, 0x5864,
    0x0282, 0x1480, 0x18C6, 0x1280, 0x14A2, 0x05B8, 0x0381, 0x0680, 0x04A0,
    0x0280, 0x4060, 0x10DE, 0x0082, 0x1480, 0x78AA, 0x068A, 0x78AA, 0x78AA,
};

// Object type by object-info index; also the object's base icon.
constexpr uint8_t kObjectInfoType[TK1_OBJECT_INFO_COUNT] = {
    30,  144, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,  //
    158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 195, 16,   //
    18,  4,   14,  20,  23,  25,  27,  32,  33,  34,  35,  36,   //
    37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,   //
    49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,   //
    61,  62,  63,  64,  65,  66,  135, 143, 28,  80,  81,  82,   //
    112, 114, 67,  83,  68,  84,  69,  70,  85,  86,  71,  87,   //
    119, 72,  88,  113, 89,  73,  74,  90,  103, 104, 96,  97,   //
    98,  105, 106, 108, 107, 75,  91,  76,  92,  99,  115, 100,  //
    77,  93,  116, 109, 101, 78,  94,  117, 110, 102, 79,  95,   //
    118, 111, 140, 141, 142, 194, 196, 0,   8,   10,  12,  146,  //
    147, 125, 126, 127, 176, 177, 178, 179, 180, 181, 182, 183,  //
    184, 185, 186, 187, 188, 189, 190, 191, 128, 129, 130, 131,  //
    168, 169, 170, 171, 172, 173, 174, 175, 120, 121, 122, 123,  //
    124, 132, 133, 134, 136, 137, 138, 139, 192, 193, 197, 198,
};

// Inventory slots an object may go into, by object-info index.
constexpr uint16_t kObjectInfoAllowedSlots[TK1_OBJECT_INFO_COUNT] = {
    0x500, 0x200, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x501, 0x501,  //
    0x501, 0x501, 0x501, 0x501, 0x501, 0x501, 0x501, 0x501, 0x500, 0x500,  //
    0x500, 0x500, 0x500, 0x500, 0x500, 0x400, 0x400, 0x40,  0x40,  0x40,   //
    0x40,  0x5C0, 0x40,  0x40,  0x40,  0x40,  0x40,  0x40,  0x40,  0x40,   //
    0x40,  0x40,  0x40,  0x40,  0x40,  0x440, 0x40,  0x40,  0x40,  0x40,   //
    0x5C0, 0x5C0, 0x440, 0x5C0, 0x5C0, 0x5C0, 0x40,  0x40,  0x540, 0x540,  //
    0x40,  0x40,  0x40,  0x40,  0x440, 0x40,  0x440, 0x40,  0x40,  0x40C,  //
    0x40C, 0x410, 0x420, 0x420, 0x408, 0x410, 0x408, 0x410, 0x408, 0x408,  //
    0x410, 0x410, 0x408, 0x410, 0x420, 0x408, 0x410, 0x420, 0x410, 0x408,  //
    0x408, 0x410, 0x402, 0x402, 0x402, 0x402, 0x402, 0x400, 0x200, 0x200,  //
    0x200, 0x408, 0x410, 0x408, 0x410, 0x402, 0x420, 0x402, 0x8,   0x10,   //
    0x420, 0x200, 0x402, 0x8,   0x10,  0x420, 0x200, 0x402, 0x8,   0x10,   //
    0x420, 0x200, 0x402, 0x408, 0x10,  0x420, 0x408, 0x500, 0x501, 0x504,  //
    0x504, 0x500, 0x400, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500,  //
    0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500, 0x500,  //
    0x500, 0x500, 0x200, 0x500, 0x500, 0x500, 0x501, 0x501, 0x501, 0x501,  //
    0x401, 0x401, 0x501, 0x501, 0x504, 0x504, 0x504, 0x504, 0x504, 0x500,  //
    0x500, 0x500, 0x400, 0x500, 0x500, 0x504, 0x500, 0x500, 0x0,   0x400,
};

// Turns a four-bit torch charge into a step from 0 to 3 that is added to icon 4, so a lit torch
// shows one of the icons 4 to 7.
constexpr uint8_t kTorchChargeStep[16] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
// Repeats one direction in all four two-bit fields: direction 2 is binary 10, which becomes
// 10101010, or 0xAA.
constexpr uint8_t kDirectionToAllCreatures[4] = {0x00, 0x55, 0xAA, 0xFF};

// This cells value must be tested before unpacking. Read as four two-bit fields, it would put
// every creature in cell 3.
constexpr int kCellsCentred = 255;

bool is_group(uint16_t thing) { return (thing & kTypeMask) == kGroupBits; }

// Returns null for a thing above the last valid value, a type with no record size, a type with no
// loaded data, or an index at or past that type's count. Callers rely on that null instead of
// checking these cases themselves.
const uint8_t *record_of(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things || !things->loaded || thing > kLastThing) return nullptr;
    int type = tk1_thing_type(thing);
    int size = tk1_thing_record_size(type);
    if (size <= 0 || !things->raw[type]) return nullptr;
    int index = tk1_thing_index(thing);
    if (index >= things->thing_counts[type]) return nullptr;
    return things->raw[type] + (size_t)index * (size_t)size;
}

// A group index the cells and directions accessors may use: both arrays
// present and the index below both counts.
bool group_index_ok(const Tk1DungeonThings *things, int group_index) {
    return things && things->loaded && things->groups && things->raw[TK1_THING_GROUP] &&
           group_index >= 0 && group_index < things->group_count &&
           group_index < things->thing_counts[TK1_THING_GROUP];
}

// Does no checking, so group_index_ok must have passed first. A group record is 16 bytes long.
uint8_t *raw_group(Tk1DungeonThings *things, int group_index) {
    return things->raw[TK1_THING_GROUP] + (size_t)group_index * 16;
}

// The list is scanned in order and the first entry with this group index wins. A missing list and
// a missing entry both give -1.
int find_active(const Tk1CreatureAiState *active, int active_count, int group_index) {
    if (!active) return -1;
    for (int i = 0; i < active_count; ++i)
        if (active[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index) return i;
    return -1;
}

// Bits 5-6 of byte 14: the creature count minus one.
int highest_creature(const uint8_t *group_record) { return (group_record[14] >> 5) & 3; }

// The range test comes first because the type is used as a table index.
bool half_square_type(int creature_type) {
    return creature_type >= 0 && creature_type < TK1_CREATURE_TYPE_COUNT &&
           (kCreatureAttributes[creature_type] & 3) == 1;
}

// The creature search shared by the dungeon and view forms. `alive` may be
// null (every creature counts). Returns the creature index or -1, and the
// cell it matched.
int search_cell(int highest, int cells, int direction, bool half_square, int cell,
                const int32_t *alive_health, int *matched_cell) {
    *matched_cell = -1;
    // A half-square creature fills two neighbouring cells, so the wanted cell is widened to the
    // pair it belongs to. With direction 0, cell 0 gives first = 3 and second = 0, and cell 1
    // gives 1 and 2. With direction 1, cells 0 and 1 both give the pair 0 and 1. For other sizes
    // both values are the cell itself.
    int first = cell;
    if (half_square && (direction & 1) == (cell & 1)) first = (cell - 1) & 3;
    int second = half_square ? ((first + 1) & 3) : first;
    // The scan runs downwards, so when two creatures match, the one with the higher index is
    // returned.
    for (int creature = highest; creature >= 0; --creature) {
        if (alive_health && alive_health[creature] <= 0) continue;
        // Each creature has two bits, creature 0 in the lowest. With cells = 0xE4, creatures 0 to
        // 3 stand in cells 0 to 3 in turn.
        int at = (cells >> (2 * creature)) & 3;
        if (at == first || at == second) {
            *matched_cell = at;
            return creature;
        }
    }
    return -1;
}

// The attacker's cell picks one of the two rows of a direction. For even directions cells 0 and 3
// give bit 0 and cells 1 and 2 give bit 1; for odd ones cells 0 and 1 give 0 and cells 2 and 3
// give 1. Direction 0 with cell 2 gives (2 + 1) >> 1 = 1, hence row 1. The masks keep the row
// within 0 to 7.
int attack_row(int direction, int attacker_cell) {
    int bit = ((attacker_cell + ((direction & 1) == 0 ? 1 : 0)) >> 1) & 1;
    return 2 * (direction & 3) + bit;
}

}  // namespace

const uint8_t *tk1_v1_dungeon_get_thing_data_pc34(const Tk1DungeonThings *things, uint16_t thing) {
    return record_of(things, thing);
}

// The cast only removes the const that record_of added, since the caller passed writable things.
// Null comes back in the same cases as from the read-only form.
uint8_t *F7018_GetThingData(Tk1DungeonThings *things, uint16_t thing) {
    return const_cast<uint8_t *>(record_of(things, thing));
}

int tk1_v1_dungeon_get_group_cells_f0145_pc34(const Tk1DungeonThings *things,
                                              const Tk1CreatureAiState *active, int active_count,
                                              int party_map, int group_map, int group_index,
                                              uint8_t *cells) {
    // The output is cleared before any check, so it holds 0 after a failure. As 0 is also a valid
    // cells value, only the return value tells the two apart.
    if (cells) *cells = 0;
    if (!cells || !group_index_ok(things, group_index)) return 0;
    if (group_map == party_map) {
        int slot = find_active(active, active_count, group_index);
        // A group on the party's map that is missing from the active list is a failure; the value
        // in its record is not used instead.
        if (slot < 0) return 0;
        *cells = (uint8_t)active[slot].words[TK1_AI_WORD_CELLS];
        return 1;
    }
    *cells = things->raw[TK1_THING_GROUP][(size_t)group_index * 16 + 5];
    return 1;
}

int tk1_v1_dungeon_set_group_cells_f0146_pc34(Tk1DungeonThings *things, Tk1CreatureAiState *active,
                                              int active_count, int party_map, int group_map,
                                              int group_index, int cells) {
    if (!group_index_ok(things, group_index)) return 0;
    if (group_map == party_map) {
        int slot = find_active(active, active_count, group_index);
        if (slot < 0) return 0;
        // Only the active entry changes here. The group record keeps its former cells.
        active[slot].words[TK1_AI_WORD_CELLS] = cells & 0xFF;
        return 1;
    }
    // The parsed group and the raw record hold the same value and are written together, because
    // the getter reads the raw byte while other code may read the parsed field.
    things->groups[group_index].cells = (uint8_t)cells;
    raw_group(things, group_index)[5] = (uint8_t)cells;
    return 1;
}

int tk1_v1_dungeon_get_group_directions_f0147_pc34(const Tk1DungeonThings *things,
                                                   const Tk1CreatureAiState *active,
                                                   int active_count, int party_map, int group_map,
                                                   int group_index, uint8_t *directions) {
    if (directions) *directions = 0;
    if (!directions || !group_index_ok(things, group_index)) return 0;
    if (group_map == party_map) {
        int slot = find_active(active, active_count, group_index);
        if (slot < 0) return 0;
        *directions = (uint8_t)active[slot].words[TK1_AI_WORD_DIRECTIONS];
        return 1;
    }
    // Away from the party a group has one direction for all its creatures.
    int direction = things->raw[TK1_THING_GROUP][(size_t)group_index * 16 + 15] & 3;
    *directions = kDirectionToAllCreatures[direction];
    return 1;
}

int tk1_v1_dungeon_set_group_directions_f0148_pc34(Tk1DungeonThings *things,
                                                   Tk1CreatureAiState *active, int active_count,
                                                   int party_map, int group_map, int group_index,
                                                   int directions) {
    if (!group_index_ok(things, group_index)) return 0;
    if (group_map == party_map) {
        // The active entry holds a full byte with two bits per creature, so a value that does not
        // fit is refused. The other branch needs no such test because it keeps only the low two
        // bits.
        if (directions < 0 || directions > 255) return 0;
        int slot = find_active(active, active_count, group_index);
        if (slot < 0) return 0;
        active[slot].words[TK1_AI_WORD_DIRECTIONS] = directions;
        return 1;
    }
    // Only creature 0's direction survives here. A uniform 0xAA is stored as 2 and reads back as
    // 0xAA, but a mixed 0xE4 is stored as 0 and reads back as 0x00.
    things->groups[group_index].direction = (uint8_t)(directions & 3);
    uint8_t *raw = raw_group(things, group_index);
    // The upper six bits of byte 15 belong to other data and must be kept.
    raw[15] = (uint8_t)((raw[15] & 0xFC) | (directions & 3));
    return 1;
}

int tk1_v1_dungeon_get_creature_attributes_f0144_pc34(const Tk1DungeonThings *things,
                                                      uint16_t group_thing, uint16_t *attributes) {
    if (attributes) *attributes = 0;
    if (!attributes || !is_group(group_thing)) return 0;
    const uint8_t *record = record_of(things, group_thing);
    if (!record) return 0;
    int type = record[4];
    // The type comes from a data byte that can exceed the table, so it is checked before indexing.
    if (type >= TK1_CREATURE_TYPE_COUNT) return 0;
    *attributes = kCreatureAttributes[type];
    return 1;
}

// Searches the map's list of creature types for the type of this group. The receipt is filled on
// every path; its performed field separates a type that was looked up and not found from a lookup
// that could not be made, although both return false.
bool tk1_v1_dungeon_is_creature_allowed_on_map_f0139_pc34(const Tk1DungeonThings *things,
                                                          const Tk1DungeonHeader *header,
                                                          uint16_t group_thing, int map,
                                                          Tk1V1CreatureAllowedOnMapReceipt *receipt) {
    Tk1V1CreatureAllowedOnMapReceipt r{};
    r.thing = group_thing;
    r.group_index = -1;
    r.map = map;
    r.creature_type = -1;
    r.map_type_count = -1;
    r.found_position = -1;
    r.source_line_first = 1052;
    r.source_line_last = 1079;
    r.routine = "F0139_DUNGEON_IsCreatureAllowedOnMap";
    bool allowed = false;

    // A thing of another type must not reach record_of here, because byte 4 of its record would
    // then be taken for a creature type.
    const uint8_t *record = is_group(group_thing) ? record_of(things, group_thing) : nullptr;
    if (record) r.group_index = tk1_thing_index(group_thing);
    if (record && header && header->header_loaded && header->maps && map >= 0 &&
        map < header->map_count) {
        const Tk1MapDescriptor &m = header->maps[map];
        r.creature_type = record[4];
        // The map's creature types are the bytes that follow its squares.
        r.map_type_count = m.trailing_byte_count;
        // A longer list than either limit is not searched at all, which also keeps the loop inside
        // trailing_bytes. An empty list is searched and allows nothing.
        if (r.map_type_count <= 16 && r.map_type_count <= TK1_DUNGEON_MAX_TRAILING_BYTES) {
            r.performed = 1;
            for (int i = 0; i < r.map_type_count; ++i) {
                if (m.trailing_bytes[i] == r.creature_type) {
                    r.found_position = i;
                    allowed = true;
                    break;
                }
            }
        }
    }
    if (receipt) *receipt = r;
    return allowed;
}

uint16_t tk1_v1_group_get_thing_f0175_pc34(const Tk1DungeonHeader *header,
                                           const Tk1DungeonThings *things, int map, int x, int y) {
    if (!header || !things || !things->loaded) return TK1_THING_END_OF_LIST;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    // The step limit ends the walk even if the links form a loop. A list with no group in its
    // first 64 things gives the same answer as an empty square.
    for (int steps = 0; steps < kMaxListWalk && thing < TK1_THING_END_OF_LIST; ++steps) {
        if (is_group(thing)) return thing;
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return TK1_THING_END_OF_LIST;
}

int tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(const Tk1DungeonThings *things,
                                                         uint16_t group_thing, int cells,
                                                         int group_direction, int cell) {
    // Cells outside 0 to 3 are refused because search_cell would wrap them onto a real cell for
    // half-square creatures.
    if (!is_group(group_thing) || cell < 0 || cell > 3) return 0;
    const uint8_t *record = record_of(things, group_thing);
    if (!record) return 0;
    int type = record[4];
    if (type >= TK1_CREATURE_TYPE_COUNT) return 0;
    // A centred creature is hit through whichever cell is asked for, so the answer is ordinal 1
    // without a search.
    if ((cells & 0xFF) == kCellsCentred) return 1;
    int matched = -1;
    int creature = search_cell(highest_creature(record), cells & 0xFF, group_direction,
                               half_square_type(type), cell, nullptr, &matched);
    // Ordinals start at 1 and 0 means nobody, so the -1 of a failed search becomes 0. With two
    // creatures and cells = 0x04, creature 1 stands in cell 1, and asking for cell 1 gives ordinal
    // 2.
    return creature + 1;
}

int tk1_v1_group_get_melee_target_ordinal_f0177_pc34(const Tk1DungeonHeader *header,
                                                     const Tk1DungeonThings *things, int map,
                                                     int group_x, int group_y, int attacker_x,
                                                     int attacker_y, int attacker_cell,
                                                     int group_cells, int group_direction) {
    uint16_t group = tk1_v1_group_get_thing_f0175_pc34(header, things, map, group_x, group_y);
    if (group == TK1_THING_END_OF_LIST) return 0;
    int direction;
    // Finds the side of the group the attacker is on: 0 for smaller y, 1 for larger x, 2 for
    // larger y, 3 for smaller x. The distance does not matter, but a diagonal attacker or one on
    // the same square has no direction and hits nobody.
    if (attacker_x == group_x && attacker_y < group_y) direction = 0;
    else if (attacker_x == group_x && attacker_y > group_y) direction = 2;
    else if (attacker_y == group_y && attacker_x < group_x) direction = 3;
    else if (attacker_y == group_y && attacker_x > group_x) direction = 1;
    else return 0;
    const uint8_t *row = kOrderedCellsToAttack[attack_row(direction, attacker_cell)];
    for (int i = 0; i < 4; ++i) {
        int ordinal = tk1_v1_group_get_creature_ordinal_in_cell_f0176_pc34(
            things, group, group_cells, group_direction, row[i]);
        if (ordinal) return ordinal;
    }
    return 0;
}

// The subtype sits in a different byte for each type, so the thing's type decides how its record
// is read. A scroll has a single subtype, 0, and anything that is not an object gives -1.
int tk1_v1_dungeon_get_object_subtype_pc34(const Tk1DungeonThings *things, uint16_t thing) {
    const uint8_t *record = record_of(things, thing);
    if (!record) return -1;
    switch (tk1_thing_type(thing)) {
    case TK1_THING_WEAPON:
    case TK1_THING_ARMOUR:
    // The top bit of this byte is not part of the subtype and is masked off.
    case TK1_THING_JUNK: return record[2] & 0x7F;
    case TK1_THING_POTION: return record[3] & 0x7F;
    case TK1_THING_CONTAINER: return (record[4] >> 1) & 3;
    case TK1_THING_SCROLL: return 0;
    default: return -1;
    }
}

// Gives the position shared by the object tables: each type has a block with its own base, and the
// subtype is the offset within it.
int tk1_v1_dungeon_get_object_info_index_pc34(const Tk1DungeonThings *things, uint16_t thing) {
    int subtype = tk1_v1_dungeon_get_object_subtype_pc34(things, thing);
    if (subtype < 0) return -1;
    int index;
    switch (tk1_thing_type(thing)) {
    case TK1_THING_SCROLL: index = TK1_OBJECT_INFO_SCROLL; break;
    case TK1_THING_CONTAINER: index = TK1_OBJECT_INFO_CONTAINER + subtype; break;
    case TK1_THING_POTION: index = TK1_OBJECT_INFO_POTION + subtype; break;
    case TK1_THING_WEAPON: index = TK1_OBJECT_INFO_WEAPON + subtype; break;
    case TK1_THING_ARMOUR: index = TK1_OBJECT_INFO_ARMOUR + subtype; break;
    case TK1_THING_JUNK: index = TK1_OBJECT_INFO_JUNK + subtype; break;
    default: return -1;
    }
    // A seven-bit subtype added to a base can pass the end of the tables. Such a sum becomes -1,
    // which keeps the callers' table reads in range.
    return index < TK1_OBJECT_INFO_COUNT ? index : -1;
}

int F7019_GetObjectInfoIndex(const Tk1DungeonThings *things, uint16_t thing) {
    return tk1_v1_dungeon_get_object_info_index_pc34(things, thing);
}

int tk1_v1_dungeon_get_object_type_for_info_index_pc34(int info_index) {
    // This also takes the -1 of a failed info index lookup, so the thing-based form can pass its
    // result on unchecked.
    if (info_index < 0 || info_index >= TK1_OBJECT_INFO_COUNT) return -1;
    return kObjectInfoType[info_index];
}

int tk1_v1_dungeon_get_object_type_pc34(const Tk1DungeonThings *things, uint16_t thing) {
    return tk1_v1_dungeon_get_object_type_for_info_index_pc34(
        tk1_v1_dungeon_get_object_info_index_pc34(things, thing));
}

uint16_t tk1_v1_dungeon_get_object_allowed_slots_pc34(const Tk1DungeonThings *things,
                                                      uint16_t thing) {
    int index = tk1_v1_dungeon_get_object_info_index_pc34(things, thing);
    // A result of 0 may mean either that there is no such object or that its table entry allows no
    // slot.
    return index < 0 ? 0 : kObjectInfoAllowedSlots[index];
}

uint16_t tk1_v1_object_info_allowed_slots_pc34(int info_index) {
    return info_index < 0 || info_index >= TK1_OBJECT_INFO_COUNT ? 0
                                                                  : kObjectInfoAllowedSlots[info_index];
}

// Starts from the type, which is also the base icon, and adjusts it by the state kept in byte 3.
// The icons reached that way, such as 15 after 14 or 31 after 30, are not base icons in the type
// table, so they do not clash with another object.
int tk1_v1_dungeon_get_object_icon_index_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                              int party_direction) {
    int type = tk1_v1_dungeon_get_object_type_pc34(things, thing);
    if (type < 0) return -1;
    const uint8_t *record = record_of(things, thing);
    if (!record) return -1;
    int b = record[3];
    switch (type) {
    // Bits 2 to 5 hold the charge and any nonzero value selects the second icon. For type 14, b =
    // 0x04 gives 15 and b = 0x03 gives 14.
    case 14: case 16: case 18: case 20: case 23: case 25:  // charged objects
        return (b & 0x3C) ? type + 1 : type;
    // More than 63 means that at least one of the top two bits is set.
    case 8: case 10: case 12:
        return b > 63 ? type + 1 : type;
    case 30:  // scroll: open or closed
        return b > 3 ? type + 1 : type;
    // The top bit says whether the torch is lit, and the charge counts only then. With b = 0xA4
    // the charge is 9, the step is 3 and the icon is 7. A lit torch with charge 0 still shows icon
    // 4.
    case 4:   // torch: unlit, or lit by the charge left
        return (b & 0x80) ? 4 + kTorchChargeStep[(b >> 2) & 15] : 4;
    case 0:   // compass: points where the party faces
        return party_direction & 3;
    default:
        return type;
    }
}

// With no party direction to go by, a compass comes out as icon 0.
int F7017_GetIconIndex(const Tk1DungeonThings *things, uint16_t thing) {
    return tk1_v1_dungeon_get_object_icon_index_pc34(things, thing, 0);
}

int tk1_v1_dungeon_get_weapon_info_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                        Tk1WeaponInfo *out) {
    if (!out) return 0;
    *out = Tk1WeaponInfo{0, 0, -1, 0, 0};
    // Other types are turned away before their byte 2 could be read as a weapon kind. The output
    // already holds its default values by now, so it is defined after a failure too.
    if ((thing & kTypeMask) != kWeaponBits) return 0;
    const uint8_t *record = record_of(things, thing);
    if (!record) return 0;
    int kind = record[2] & 0x7F;
    if (kind >= TK1_WEAPON_INFO_COUNT) return 0;
    tk1_weapon_info_pc34(kind, out);
    return 1;
}

// Follows links through a table given by the caller instead of the loaded dungeon. Without a
// table, or when no group turns up, the result is the end-of-list value.
uint16_t F0175_GROUP_GetThing(const uint16_t *next_table, int entry_count, uint16_t first,
                              Tk1V1GroupThingReceipt *receipt) {
    Tk1V1GroupThingReceipt r{0, TK1_THING_END_OF_LIST, -1, 0};
    uint16_t thing = first;
    if (next_table && entry_count > 0) {
        // A list without repeats cannot have more links than the table has entries, so this bound
        // stops a walk caught in a loop.
        while (thing != TK1_THING_END_OF_LIST && r.steps < entry_count) {
            if (is_group(thing) && thing <= kLastThing) {
                r.found = 1;
                r.thing = thing;
                r.record_index = tk1_thing_index(thing);
                break;
            }
            int index = tk1_thing_index(thing);
            if (index >= entry_count) break;
            // An entry takes two words and the second is the link: the thing with index 3
            // continues at word 7.
            thing = next_table[2 * index + 1];
            ++r.steps;
        }
    }
    if (receipt) *receipt = r;
    return r.thing;
}

// Does the same search as the dungeon form but skips creatures without health, and takes the size
// from the view instead of a creature type. The checks on highest_creature keep the health reads
// within four entries.
int F0176_GROUP_GetCreatureOrdinalInCell(const Tk1V1GroupCreatureView *group, int cell,
                                         Tk1V1CreatureOrdinalReceipt *receipt) {
    Tk1V1CreatureOrdinalReceipt r{0, 0, -1, cell, -1};
    if (group && group->highest_creature >= 0 && group->highest_creature <= 3 && cell >= 0 &&
        cell <= 3) {
        // A centred group is judged by creature 0 alone, and the receipt repeats the cell that was
        // asked for.
        if ((group->cells & 0xFF) == kCellsCentred) {
            if (group->health[0] > 0) {
                r.found = 1;
                r.ordinal = 1;
                r.creature = 0;
                r.matched_cell = cell;
            }
        } else {
            // For a half-square creature the matched cell may differ from the cell asked for, as
            // either cell of the pair counts.
            int creature = search_cell(group->highest_creature, group->cells & 0xFF,
                                       group->direction, group->size == 1, cell, group->health,
                                       &r.matched_cell);
            if (creature >= 0) {
                r.found = 1;
                r.ordinal = creature + 1;
                r.creature = creature;
            }
        }
    }
    if (receipt) *receipt = r;
    return r.ordinal;
}

int F0177_GROUP_GetMeleeTargetCreatureOrdinal(const Tk1V1MeleeTargetQuery *query,
                                              Tk1V1MeleeTargetReceipt *receipt) {
    Tk1V1MeleeTargetReceipt r{0, 0, -1, -1, -1};
    if (query && query->group.highest_creature >= 0 && query->group.highest_creature <= 3 &&
        query->attacker_cell >= 0 && query->attacker_cell <= 3) {
        const Tk1V1GroupCreatureView &g = query->group;
        // This goes into the receipt for information and plays no part in choosing the target.
        for (int i = 0; i <= g.highest_creature; ++i) {
            if (g.health[i] > 0) {
                r.first_living = i;
                break;
            }
        }
        // Centred creatures need no cell order, so the row and matched cell stay -1 in the receipt
        // even on a hit.
        if ((g.cells & 0xFF) == kCellsCentred) {
            if (g.health[0] > 0) {
                r.found = 1;
                r.ordinal = 1;
            }
        } else {
            r.row = attack_row(query->direction, query->attacker_cell);
            // The search stops at the first cell that yields a living creature, so a dead one in a
            // nearer cell does not shield those behind it.
            for (int i = 0; i < 4 && !r.found; ++i) {
                Tk1V1CreatureOrdinalReceipt cell{};
                if (F0176_GROUP_GetCreatureOrdinalInCell(&g, kOrderedCellsToAttack[r.row][i], &cell)) {
                    r.found = 1;
                    r.ordinal = cell.ordinal;
                    r.matched_cell = cell.matched_cell;
                }
            }
        }
    }
    if (receipt) *receipt = r;
    return r.ordinal;
}

// Replaces one creature's two-bit field in a packed cells or directions value and leaves the other
// three alone. A creature outside 0 to 3 returns the value unchanged, which also keeps the shift
// at 6 or less.
int32_t F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(int32_t packed, int creature,
                                                          int32_t value) {
    if (creature < 0 || creature > 3) return packed;
    int shift = 2 * creature;
    // Only the low two bits of the value are used, so it cannot spill into a neighbour's field.
    // With packed = 0xE4, creature 1 and value 2, bits 2 and 3 are cleared to give 0xE0, and
    // adding 2 << 2 gives 0xE8.
    uint32_t result = ((uint32_t)packed & ~(3u << shift)) | (((uint32_t)value & 3u) << shift);
    return (int32_t)result;
}
