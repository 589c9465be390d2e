// Track 02 records bound into title D's world tables.
#include <cstring>

#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

// Dungeons count from 1 and levels from 0, so dungeon 1 sits at index 0. The range tests come
// first because the last line indexes the tables with these values. That line passes only levels
// the dungeon loader has filled, so loading must precede binding; loading the dungeon again drops
// its bound records.
bool place_ok(const VeskarV1World *w, int dungeon, int level, int x, int y) {
    if (!w || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS || level < 0 || level >= VESKAR_WORLD_LEVELS) return false;
    if (x < 0 || x >= VESKAR_LEVEL_SIDE || y < 0 || y >= VESKAR_LEVEL_SIDE) return false;
    return w->level_loaded[dungeon - 1][level] && w->levels[dungeon - 1][level].source_verified;
}

}  // namespace

// Every refusal happens before the slot is touched, so -1 leaves the world as it was.
int veskar_v1_world_bind_track02_monster(VeskarV1World *w, int dungeon, int level, uint16_t thing_id,
                                         uint16_t thing_index, int x, int y, uint8_t creature_kind,
                                         uint8_t group_byte, const int16_t member_hp[4], uint64_t packed) {
    if (!place_ok(w, dungeon, level, x, y) || !member_hp || w->source_monster_count >= VESKAR_MAX_SOURCE_MONSTERS)
        return -1;
    // The low byte of packed is the member code and the other fields follow upwards. For example,
    // 0x0004000300020103 gives member_code 3, byte_15 1, word_14 2, zero_word 3 and raw_word 4.
    const uint8_t member_code = (uint8_t)packed;
    if (member_code >= 4) return -1;
    // One group is one thing: a chain that names it twice would publish its
    // members twice under the same creature ids, and a snapshot of such a
    // world could not be restored.
    for (uint32_t i = 0; i < w->source_monster_count; ++i) {
        const VeskarV1SourceMonster &m = w->source_monsters[i];
        // All four values must match, so the same thing id and index may still appear on another
        // level or in another dungeon.
        if (m.dungeon == dungeon && m.level == level && m.thing_id == thing_id && m.thing_index == thing_index)
            return -1;
    }
    VeskarV1SourceMonster &m = w->source_monsters[w->source_monster_count];
    m = VeskarV1SourceMonster{};
    m.dungeon = dungeon;
    m.level = level;
    m.x = x;
    m.y = y;
    m.thing_id = thing_id;
    m.thing_index = thing_index;
    m.creature_kind = creature_kind;
    m.byte_b = group_byte;
    m.member_code = member_code;
    m.byte_15 = (uint8_t)(packed >> 8);
    m.word_14 = (int16_t)(packed >> 16);
    m.zero_word = (int16_t)(packed >> 32);
    m.raw_word = (int16_t)(packed >> 48);
    // The size is taken from the destination array, since the parameter is only a pointer.
    std::memcpy(m.member_hp, member_hp, sizeof m.member_hp);
    ++w->source_monster_count;
    return 0;
}

int veskar_v1_world_bind_track02_generator(VeskarV1World *w, int dungeon, int level, uint16_t thing_id,
                                           uint16_t thing_index, int x, int y, int type, uint64_t first,
                                           uint64_t second) {
    if (!place_ok(w, dungeon, level, x, y) || type != 6 || w->generator_count >= VESKAR_MAX_GENERATORS) return -1;
    VeskarV1Generator &g = w->generators[w->generator_count];
    g = VeskarV1Generator{};
    g.dungeon = dungeon;
    g.level = level;
    g.x = x;
    g.y = y;
    g.thing_id = thing_id;
    g.thing_index = thing_index;
    g.type = 6;
    g.parameter_word = (int16_t)first;
    // The low two bytes of first went into parameter_word, so its bytes 2 to 7 fill p[0] to p[5]
    // and the eight bytes of second fill p[6] to p[13]. With first 0x0807060504030201,
    // parameter_word is 0x0201, p[0] is 3 and p[5] is 8.
    for (int k = 2; k < 8; ++k) g.p[k - 2] = (uint8_t)(first >> (8 * k));
    for (int k = 0; k < 8; ++k) g.p[6 + k] = (uint8_t)(second >> (8 * k));
    ++w->generator_count;
    return 0;
}

int veskar_v1_world_bind_track02_source_object(VeskarV1World *w, int dungeon, int level, uint16_t thing_id,
                                               uint16_t next_thing, uint16_t thing_index, uint8_t thing_type,
                                               uint8_t cell, uint64_t position, const uint8_t *data,
                                               uint32_t length) {
    // The low half is x and the high half y, so 0x0000000500000003 means x 3, y 5. Both stay
    // unsigned until checked against the side, so huge values are refused before the casts to int.
    const uint32_t x = (uint32_t)position, y = (uint32_t)(position >> 32);
    if (x >= VESKAR_LEVEL_SIDE || y >= VESKAR_LEVEL_SIDE || !place_ok(w, dungeon, level, (int)x, (int)y) || !data ||
        length < 1 || length > 16 || w->source_object_count >= VESKAR_MAX_SOURCE_OBJECTS)
        return -1;
    VeskarV1SourceObject &o = w->source_objects[w->source_object_count];
    o = VeskarV1SourceObject{};
    o.dungeon = dungeon;
    o.level = level;
    o.x = (int32_t)x;
    o.y = (int32_t)y;
    o.thing_id = thing_id;
    o.next_thing = next_thing;
    o.thing_index = thing_index;
    o.thing_type = thing_type;
    o.cell = cell;
    o.data_length = (uint8_t)length;
    std::memcpy(o.data, data, length);
    ++w->source_object_count;
    return 0;
}

// Returns 1 only when a source was copied; 0 means the world holds none.
int veskar_v1_world_bind_track02_spawn_source(VeskarV1World *w, const VeskarV1Track02SpawnSource *source,
                                              int edition) {
    if (!w) return 0;
    // Clearing first keeps an earlier source from outliving a refused one. The source must
    // therefore not point at the world's own record.
    std::memset(&w->spawn_source, 0, sizeof w->spawn_source);
    if (edition != 1 && edition != 2) {
        w->spawn_source_edition = 0;
        return 0;
    }
    // The edition is kept even if the source is then refused: edition 2 with a source of edition 1
    // records 2, leaves the source cleared and returns 0.
    w->spawn_source_edition = (uint32_t)edition;
    if (!source || !source->valid || source->edition != (uint32_t)edition) return 0;
    w->spawn_source = *source;
    return 1;
}

int veskar_v1_world_track02_spawn_category(const VeskarV1World *w, int zone) {
    // 255 is the answer whenever no category can be read, including for a bound source of edition
    // 1.
    if (!w || zone < 0 || zone >= VESKAR_SPAWN_ZONE_COUNT || !w->spawn_source.valid || w->spawn_source.edition != 2)
        return 255;
    return w->spawn_source.zones[zone].bytes[0];
}

int veskar_v1_world_apply_track02_object_table(VeskarV1World *w, int dungeon, int level, const uint8_t *entries,
                                               uint32_t count) {
    // A null table is accepted when count is 0.
    if (!w || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS || level < 0 || level >= VESKAR_WORLD_LEVELS ||
        (!entries && count))
        return -1;
    VeskarV1LevelState &s = w->levels[dungeon - 1][level];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = entries + 8 * (size_t)i;
        const uint8_t kind = e[1];
        const int x = e[2], y = e[3];
        // Entries for other levels are skipped, not treated as errors, so one table can serve a
        // whole dungeon. The level's own width and height bound the square writes below.
        if (e[4] != level || x >= s.width || y >= s.height || kind == 0) continue;
        // Low byte first: e[6] 0x34 and e[7] 0x12 give 0x1234.
        const int word = e[6] | (e[7] << 8);
        // A zero word becomes 1 here, or 20 for kind 17. Kind 12 with word 7 yields 7 in both
        // values and sets the square to 5.
        int value_a = word ? word : 1, value_c = 0;
        switch (kind) {
        case 2: s.squares[y][x] = 4; break;
        case 12:
            s.squares[y][x] = 5;
            value_c = word;
            break;
        case 18: s.squares[y][x] = 2; break;
        case 16: value_c = word; break;
        case 17: value_a = word ? word : 20; break;
        default: break;
        }
        VeskarV1Object o{};
        o.kind = kind;
        // State takes the low two bits while flags keeps the whole byte: 0x86 gives state 2 and
        // flags 0x86.
        o.state = e[5] & 3;
        o.x = x;
        o.y = y;
        o.level = level;
        o.dungeon = dungeon;
        o.value_a = value_a;
        o.value_c = value_c;
        o.flags = e[5];
        // A failed placement ends the pass; entries already applied stay, as does this entry's
        // square change.
        if (veskar_v1_object_place(w, &o) != 0) return -1;
        ++s.placed_object_count;
    }
    return 0;
}

int veskar_v1_world_apply_track02_object_table_for_dungeon(VeskarV1World *w, int dungeon, const uint8_t *entries,
                                                           uint32_t count) {
    if (!w || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS) return -1;
    for (int level = 0; level < VESKAR_WORLD_LEVELS; ++level) {
        // Each loaded level scans the full table and picks out its own entries. Apply the table
        // after loading the dungeon, because loading resets the squares and removes its objects.
        if (w->level_loaded[dungeon - 1][level] &&
            veskar_v1_world_apply_track02_object_table(w, dungeon, level, entries, count) != 0)
            return -1;
    }
    return 0;
}
