#include "shared/formats/tk1_dungeon_things.h"

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_fmtowns_dungeon.h"

namespace {

constexpr int kRecordSize[TK1_THING_TYPE_COUNT] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
constexpr int kMaxThingIndex = 1024;  // ten index bits in a thing id

bool type_has_records(int type) { return type >= 0 && type < 16 && kRecordSize[type] > 0; }

// The unpacked array of a type, seen generically: every element starts with
// its link.
struct UnpackedSlot {
    void **array;
    int32_t *count;
    size_t element_size;
};

template <typename T>
UnpackedSlot slot_of(T **array, int32_t *count) {
    return UnpackedSlot{reinterpret_cast<void **>(array), count, sizeof(T)};
}

UnpackedSlot unpacked_slot(Tk1DungeonThings *t, int type) {
    switch (type) {
    case TK1_THING_DOOR: return slot_of(&t->doors, &t->door_count);
    case TK1_THING_TELEPORTER: return slot_of(&t->teleporters, &t->teleporter_count);
    case TK1_THING_TEXTSTRING: return slot_of(&t->text_strings, &t->text_string_count);
    case TK1_THING_SENSOR: return slot_of(&t->sensors, &t->sensor_count);
    case TK1_THING_GROUP: return slot_of(&t->groups, &t->group_count);
    case TK1_THING_WEAPON: return slot_of(&t->weapons, &t->weapon_count);
    case TK1_THING_ARMOUR: return slot_of(&t->armour, &t->armour_count);
    case TK1_THING_SCROLL: return slot_of(&t->scrolls, &t->scroll_count);
    case TK1_THING_POTION: return slot_of(&t->potions, &t->potion_count);
    case TK1_THING_CONTAINER: return slot_of(&t->containers, &t->container_count);
    case TK1_THING_JUNK: return slot_of(&t->junk, &t->junk_count);
    case TK1_THING_PROJECTILE: return slot_of(&t->projectiles, &t->projectile_count);
    case TK1_THING_EXPLOSION: return slot_of(&t->explosions, &t->explosion_count);
    default: return UnpackedSlot{nullptr, nullptr, 0};
    }
}

void unpack_record(int type, const uint8_t *r, void *out) {
    uint16_t w1 = gk_le16(r + 2);
    switch (type) {
    case TK1_THING_DOOR: {
        auto *d = static_cast<Tk1ThingDoor *>(out);
        d->link = gk_le16(r);
        d->door_type = w1 & 1;
        d->ornament = (w1 >> 1) & 15;
        d->vertical = (w1 >> 5) & 1;
        d->button = (w1 >> 6) & 1;
        d->bit7 = (w1 >> 7) & 1;
        d->bit8 = (w1 >> 8) & 1;
        break;
    }
    case TK1_THING_TELEPORTER: {
        auto *p = static_cast<Tk1ThingTeleporter *>(out);
        p->link = gk_le16(r);
        p->target_x = w1 & 31;
        p->target_y = (w1 >> 5) & 31;
        p->rotation = (w1 >> 10) & 3;
        p->absolute_rotation = (w1 >> 12) & 1;
        p->scope = (w1 >> 13) & 3;
        p->audible = (w1 >> 15) & 1;
        p->target_map = (uint8_t)(gk_le16(r + 4) >> 8);
        break;
    }
    case TK1_THING_TEXTSTRING: {
        auto *s = static_cast<Tk1ThingTextString *>(out);
        s->link = gk_le16(r);
        s->visible = w1 & 1;
        s->text_offset = (uint16_t)(w1 >> 3);
        break;
    }
    case TK1_THING_SENSOR: {
        auto *s = static_cast<Tk1ThingSensor *>(out);
        uint16_t w2 = gk_le16(r + 4);
        uint16_t w3 = gk_le16(r + 6);
        s->link = gk_le16(r);
        s->sensor_type = w1 & 127;
        s->data = (uint16_t)(w1 >> 7);
        s->once_only = (w2 >> 2) & 1;
        s->effect = (w2 >> 3) & 3;
        s->revert_effect = (w2 >> 5) & 1;
        s->audible = (w2 >> 6) & 1;
        s->value = (w2 >> 7) & 15;
        s->local_effect = (w2 >> 11) & 1;
        s->ornament = (uint8_t)(w2 >> 12);
        s->target_cell = (w3 >> 4) & 3;
        s->target_y = (w3 >> 6) & 31;
        s->target_x = (uint8_t)(w3 >> 11);
        s->local_action = (uint16_t)(w3 & 0xFFF);
        break;
    }
    case TK1_THING_GROUP: {
        auto *g = static_cast<Tk1ThingGroup *>(out);
        uint16_t w7 = gk_le16(r + 14);
        g->link = gk_le16(r);
        g->possessions = w1;
        g->creature_type = r[4];
        g->cells = r[5];
        for (int i = 0; i < 4; ++i) g->health[i] = gk_le16(r + 6 + 2 * i);
        g->behaviour = w7 & 15;
        g->count_field = (w7 >> 5) & 3;
        g->direction = (w7 >> 8) & 3;
        g->bit10 = (w7 >> 10) & 1;
        break;
    }
    case TK1_THING_WEAPON: {
        auto *w = static_cast<Tk1ThingWeapon *>(out);
        w->link = gk_le16(r);
        w->type = w1 & 127;
        w->bit7 = (w1 >> 7) & 1;
        w->cursed = (w1 >> 8) & 1;
        w->poisoned = (w1 >> 9) & 1;
        w->charge_count = (w1 >> 10) & 15;
        w->broken = (w1 >> 14) & 1;
        w->bit15 = (w1 >> 15) & 1;
        break;
    }
    case TK1_THING_ARMOUR: {
        auto *a = static_cast<Tk1ThingArmour *>(out);
        a->link = gk_le16(r);
        a->type = w1 & 127;
        a->bit7 = (w1 >> 7) & 1;
        a->cursed = (w1 >> 8) & 1;
        a->charge_count = (w1 >> 9) & 15;
        a->broken = (w1 >> 13) & 1;
        break;
    }
    case TK1_THING_SCROLL: {
        auto *s = static_cast<Tk1ThingScroll *>(out);
        s->link = gk_le16(r);
        s->text_string_index = (uint16_t)(w1 & 0x3FF);
        s->state = (uint8_t)(w1 >> 10);
        break;
    }
    case TK1_THING_POTION: {
        auto *p = static_cast<Tk1ThingPotion *>(out);
        p->link = gk_le16(r);
        p->power = (uint8_t)(w1 & 0xFF);
        p->type = (w1 >> 8) & 127;
        p->bit15 = (w1 >> 15) & 1;
        break;
    }
    case TK1_THING_CONTAINER: {
        auto *c = static_cast<Tk1ThingContainer *>(out);
        c->link = gk_le16(r);
        c->contents = w1;
        c->container_type = (gk_le16(r + 4) >> 1) & 3;
        break;
    }
    case TK1_THING_JUNK: {
        auto *j = static_cast<Tk1ThingJunk *>(out);
        j->link = gk_le16(r);
        j->type = w1 & 127;
        j->bit7 = (w1 >> 7) & 1;
        j->bit8 = (w1 >> 8) & 1;
        j->charge_count = (uint8_t)(w1 >> 14);
        break;
    }
    case TK1_THING_PROJECTILE: {
        auto *p = static_cast<Tk1ThingProjectile *>(out);
        p->link = gk_le16(r);
        p->object = w1;
        p->kinetic_energy = r[4];
        p->attack = r[5];
        p->event_index = gk_le16(r + 6);
        break;
    }
    case TK1_THING_EXPLOSION: {
        auto *e = static_cast<Tk1ThingExplosion *>(out);
        e->link = gk_le16(r);
        e->type = w1 & 127;
        e->centred = (w1 >> 7) & 1;
        e->attack = (uint8_t)(w1 >> 8);
        break;
    }
    default: break;
    }
}

// Builds every unpacked array from the raw records.
bool things_build_unpacked(Tk1DungeonThings *t) {
    for (int type = 0; type < 16; ++type) {
        UnpackedSlot slot = unpacked_slot(t, type);
        if (!slot.array) continue;
        int32_t n = t->thing_counts[type];
        *slot.count = 0;
        if (n <= 0) continue;
        auto *array = static_cast<uint8_t *>(std::calloc((size_t)n, slot.element_size));
        if (!array) return false;
        for (int32_t i = 0; i < n; ++i) {
            unpack_record(type, t->raw[type] + (size_t)i * kRecordSize[type],
                          array + (size_t)i * slot.element_size);
        }
        *slot.array = array;
        *slot.count = n;
    }
    return true;
}

int32_t things_total(const Tk1DungeonThings *t) {
    int32_t total = 0;
    for (int type = 0; type < 16; ++type) {
        if (type_has_records(type)) total += t->thing_counts[type];
    }
    return total;
}

// A thing whose record exists (cell bits ignored).
bool thing_valid(const Tk1DungeonThings *t, uint16_t thing) {
    if (thing >= TK1_THING_END_OF_LIST) return false;
    int type = tk1_thing_type(thing);
    return type_has_records(type) && t->raw[type] && tk1_thing_index(thing) < t->thing_counts[type];
}

bool same_thing(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

uint16_t thing_link(const Tk1DungeonThings *t, uint16_t thing) {
    int type = tk1_thing_type(thing);
    return gk_le16(t->raw[type] + (size_t)tk1_thing_index(thing) * kRecordSize[type]);
}

// Writes a link into the raw record and its unpacked mirror.
void thing_set_link(Tk1DungeonThings *t, uint16_t thing, uint16_t link) {
    int type = tk1_thing_type(thing);
    int index = tk1_thing_index(thing);
    gk_put_le16(t->raw[type] + (size_t)index * kRecordSize[type], link);
    UnpackedSlot slot = unpacked_slot(t, type);
    if (slot.array && *slot.array && index < *slot.count) {
        auto *element = static_cast<uint8_t *>(*slot.array) + (size_t)index * slot.element_size;
        std::memcpy(element, &link, sizeof link);
    }
}

// Walks from `start` to the last thing of its list. Fails on a damaged list
// (free or missing record, self link, more steps than there are things) and
// when the list already holds `thing`, which linking again would turn into
// a loop.
bool chain_find_last(const Tk1DungeonThings *t, uint16_t start, uint16_t thing, uint16_t *last) {
    int32_t limit = things_total(t);
    uint16_t cur = start;
    for (int32_t steps = 0; steps <= limit; ++steps) {
        if (!thing_valid(t, cur) || same_thing(cur, thing)) return false;
        uint16_t next = thing_link(t, cur);
        if (next == TK1_THING_END_OF_LIST) {
            *last = cur;
            return true;
        }
        if (next == TK1_THING_NONE || same_thing(next, cur)) return false;
        cur = next;
    }
    return false;
}

// Gives the thing before `thing` in the list from `start` the successor of
// `thing`. The list head itself is never removed this way.
bool chain_unlink(Tk1DungeonThings *t, uint16_t start, uint16_t thing) {
    int32_t limit = things_total(t);
    uint16_t successor = thing_link(t, thing);
    uint16_t cur = start;
    for (int32_t steps = 0; steps <= limit; ++steps) {
        if (!thing_valid(t, cur)) return false;
        uint16_t next = thing_link(t, cur);
        if (next >= TK1_THING_END_OF_LIST || same_thing(next, cur)) return false;
        if (same_thing(next, thing)) {
            thing_set_link(t, cur, successor);
            thing_set_link(t, thing, TK1_THING_END_OF_LIST);
            return true;
        }
        cur = next;
    }
    return false;
}

// The square's byte, or null when the square is outside the loaded maps.
uint8_t *square_byte(const Tk1DungeonHeader *h, int map, int x, int y) {
    if (!h || !h->squares_loaded || !h->map_squares || !h->maps || map < 0 || map >= h->map_count)
        return nullptr;
    const Tk1MapDescriptor &m = h->maps[map];
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return nullptr;
    const Tk1MapSquares &sq = h->map_squares[map];
    int32_t at = x * m.height + y;
    if (!sq.bytes || at >= sq.size) return nullptr;
    return sq.bytes + at;
}

// Global column number of (map, x), or -1 beyond the column table.
int square_column(const Tk1DungeonHeader *h, int map, int x) {
    int c = x;
    for (int m = 0; m < map; ++m) c += h->maps[m].width;
    return c < h->column_count ? c : -1;
}

// Where a square's entry sits (or would sit) in the first-thing table.
int square_table_position(const Tk1DungeonHeader *h, int map, int x, int y, int column) {
    int index = h->column_table[column];
    for (int row = 0; row < y; ++row) {
        if (*square_byte(h, map, x, row) & TK1_SQUARE_THING_BIT) ++index;
    }
    return index;
}

void things_clear(Tk1DungeonThings *things) {
    F0504_DUNGEON_FreeThingData_Compat(things);
    std::memset(things, 0, sizeof *things);
}

bool file_read(FILE *fp, void *out, size_t n) { return n == 0 || std::fread(out, 1, n, fp) == n; }

// Copies `words` little-endian words from `src` into a new host array.
uint16_t *words_from_le(const uint8_t *src, size_t words) {
    if (words == 0) return nullptr;
    auto *out = static_cast<uint16_t *>(std::malloc(words * sizeof(uint16_t)));
    if (!out) return nullptr;
    for (size_t i = 0; i < words; ++i) out[i] = gk_le16(src + 2 * i);
    return out;
}

// Parses a whole little-endian dungeon body (no checksum) into both records.
bool parse_body(const uint8_t *body, size_t len, Tk1DungeonHeader *h, Tk1DungeonThings *t) {
    if (len < (size_t)TK1_DUNGEON_HEADER_SIZE) return false;
    h->header_word0 = gk_le16(body);
    h->map_data_byte_count = gk_le16(body + 2);
    h->map_count = body[4];
    h->header_byte5 = body[5];
    h->text_word_count = gk_le16(body + 6);
    h->party_location = gk_le16(body + 8);
    h->first_thing_count = gk_le16(body + 10);
    for (int type = 0; type < 16; ++type) h->thing_counts[type] = gk_le16(body + 12 + 2 * type);
    int map_count = h->map_count;
    if (map_count < 1 || map_count > TK1_DUNGEON_MAX_MAPS) return false;
    size_t off = TK1_DUNGEON_HEADER_SIZE;
    if (len < off + (size_t)map_count * TK1_DUNGEON_MAP_RECORD_SIZE) return false;

    h->maps = static_cast<Tk1MapDescriptor *>(std::calloc((size_t)map_count, sizeof(Tk1MapDescriptor)));
    if (!h->maps) return false;
    size_t width_sum = 0;
    for (int m = 0; m < map_count; ++m, off += TK1_DUNGEON_MAP_RECORD_SIZE) {
        tk1_dungeon_unpack_map_record(body + off, &h->maps[m]);
        width_sum += h->maps[m].width;
    }

    auto take_words = [&](size_t words, uint16_t **out) {
        if (words > (len - off) / 2) return false;
        *out = words_from_le(body + off, words);
        off += 2 * words;
        return words == 0 || *out != nullptr;
    };
    if (!take_words(width_sum, &h->column_table)) return false;
    h->column_count = (int32_t)width_sum;
    if (!take_words(h->first_thing_count, &t->first_things)) return false;
    t->first_thing_count = h->first_thing_count;
    if (!take_words(h->text_word_count, &t->text_words)) return false;
    t->text_word_count = h->text_word_count;

    for (int type = 0; type < 16; ++type) {
        size_t bytes = (size_t)h->thing_counts[type] * (size_t)kRecordSize[type];
        if (bytes > len - off) return false;
        if (bytes > 0) {
            t->raw[type] = static_cast<uint8_t *>(std::malloc(bytes));
            if (!t->raw[type]) return false;
            std::memcpy(t->raw[type], body + off, bytes);
            t->thing_counts[type] = h->thing_counts[type];
        }
        off += bytes;
    }

    size_t square_data = off;
    size_t map_bytes = h->map_data_byte_count;
    if (len - off != map_bytes) return false;
    h->map_squares = static_cast<Tk1MapSquares *>(std::calloc((size_t)map_count, sizeof(Tk1MapSquares)));
    if (!h->map_squares) return false;
    for (int m = 0; m < map_count; ++m) {
        Tk1MapDescriptor &map = h->maps[m];
        size_t n = (size_t)map.width * map.height;
        size_t trailing = map.trailing_byte_count;
        if (n == 0 || map.square_data_offset + n + trailing > map_bytes) return false;
        h->map_squares[m].bytes = static_cast<uint8_t *>(std::malloc(n));
        if (!h->map_squares[m].bytes) return false;
        h->map_squares[m].size = (int32_t)n;
        const uint8_t *src = body + square_data + map.square_data_offset;
        std::memcpy(h->map_squares[m].bytes, src, n);
        std::memcpy(map.trailing_bytes, src + n, trailing);
        const size_t lists = (size_t)tk1_dungeon_map_ornament_list_length(&map);
        if (map.square_data_offset + n + trailing + lists <= map_bytes) {
            std::memcpy(map.ornament_list_bytes, src + n + trailing, lists);
            map.ornament_list_byte_count = (uint8_t)lists;
        }
    }
    if (!things_build_unpacked(t)) return false;
    h->square_data_offset = (int64_t)square_data;
    h->header_loaded = 1;
    h->squares_loaded = 1;
    t->loaded = 1;
    return true;
}

int dungeon_load_memory(const uint8_t *bytes, size_t size, bool big_endian, size_t checksum_len,
                        Tk1DungeonHeader *header, Tk1DungeonThings *things) {
    if (!bytes || !header || !things) return 0;
    std::memset(header, 0, sizeof *header);
    std::memset(things, 0, sizeof *things);
    if (size < (size_t)TK1_DUNGEON_HEADER_SIZE + checksum_len) return 0;
    size_t body_len = size - checksum_len;
    if (checksum_len) {
        uint32_t sum = 0;
        for (size_t i = 0; i < body_len; ++i) sum += bytes[i];
        const uint8_t *stored = bytes + body_len;
        if ((sum & 0xFFFF) != (big_endian ? gk_be16(stored) : gk_le16(stored))) return 0;
    }
    uint8_t *copy = nullptr;
    const uint8_t *body = bytes;
    if (big_endian) {
        copy = static_cast<uint8_t *>(std::malloc(body_len));
        if (!copy) return 0;
        std::memcpy(copy, bytes, body_len);
        tk1_dungeon_body_to_little_endian(copy, body_len);
        body = copy;
    }
    bool ok = parse_body(body, body_len, header, things);
    std::free(copy);
    if (!ok) {
        F0500_DUNGEON_FreeDatHeader_Compat(header);
        std::memset(header, 0, sizeof *header);
        things_clear(things);
        return 0;
    }
    header->file_size = (int64_t)size;
    return 1;
}

void clear_both(Tk1DungeonHeader *header, Tk1DungeonThings *things) {
    if (header) std::memset(header, 0, sizeof *header);
    if (things) std::memset(things, 0, sizeof *things);
}

}  // namespace

void tk1_thing_decode_sensor(const uint8_t *record, Tk1ThingSensor *out) {
    if (record && out) unpack_record(TK1_THING_SENSOR, record, out);
}

int tk1_thing_record_size(int type) { return type >= 0 && type < 16 ? kRecordSize[type] : 0; }

const uint8_t *tk1_thing_stored_record(const Tk1DungeonThings *t, int type, int32_t index) {
    if (!t || type < 0 || type >= TK1_THING_TYPE_COUNT || index < 0 || !t->raw[type] ||
        index >= t->thing_counts[type])
        return nullptr;
    return t->raw[type] + static_cast<size_t>(index) * static_cast<size_t>(tk1_thing_record_size(type));
}

uint8_t *tk1_thing_stored_record(Tk1DungeonThings *t, int type, int32_t index) {
    return const_cast<uint8_t *>(
        tk1_thing_stored_record(static_cast<const Tk1DungeonThings *>(t), type, index));
}

int F0504_DUNGEON_LoadThingData_Compat(const char *path, const Tk1DungeonHeader *header,
                                       Tk1DungeonThings *things) {
    if (!things) return 0;
    std::memset(things, 0, sizeof *things);
    if (!path || !header || !header->header_loaded) return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    int64_t start = TK1_DUNGEON_HEADER_SIZE + (int64_t)TK1_DUNGEON_MAP_RECORD_SIZE * header->map_count +
                    2 * (int64_t)header->column_count;
    bool ok = fseeko(fp, (off_t)start, SEEK_SET) == 0;
    auto read_words = [&](size_t words, uint16_t **out) {
        if (!ok || words == 0) return;
        auto *bytes = static_cast<uint8_t *>(std::malloc(words * 2));
        ok = bytes && file_read(fp, bytes, words * 2);
        if (ok) {
            *out = words_from_le(bytes, words);
            ok = *out != nullptr;
        }
        std::free(bytes);
    };
    read_words(header->first_thing_count, &things->first_things);
    if (ok) things->first_thing_count = header->first_thing_count;
    read_words(header->text_word_count, &things->text_words);
    if (ok) things->text_word_count = header->text_word_count;
    for (int type = 0; ok && type < 16; ++type) {
        size_t bytes = (size_t)header->thing_counts[type] * (size_t)kRecordSize[type];
        if (bytes == 0) continue;
        things->raw[type] = static_cast<uint8_t *>(std::malloc(bytes));
        ok = things->raw[type] && file_read(fp, things->raw[type], bytes);
        if (ok) things->thing_counts[type] = header->thing_counts[type];
    }
    std::fclose(fp);
    if (ok) ok = things_build_unpacked(things);
    if (!ok) {
        things_clear(things);
        return 0;
    }
    things->loaded = 1;
    return 1;
}

void F0504_DUNGEON_FreeThingData_Compat(Tk1DungeonThings *things) {
    if (!things) return;
    std::free(things->first_things);
    things->first_things = nullptr;
    things->first_thing_count = 0;
    for (int type = 0; type < 16; ++type) {
        UnpackedSlot slot = unpacked_slot(things, type);
        if (slot.array) {
            std::free(*slot.array);
            *slot.array = nullptr;
            *slot.count = 0;
        }
        std::free(things->raw[type]);
        things->raw[type] = nullptr;
        things->thing_counts[type] = 0;
    }
    std::free(things->text_words);
    things->text_words = nullptr;
    things->text_word_count = 0;
    things->pools_reserved = 0;
    things->loaded = 0;
}

int F0504_DUNGEON_LoadTailBuffer_Compat(const uint8_t *bytes, size_t size, Tk1DungeonHeader *header,
                                        Tk1DungeonThings *things) {
    return dungeon_load_memory(bytes, size, false, 2, header, things);
}

int F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(const uint8_t *bytes, size_t size,
                                                    Tk1DungeonHeader *header,
                                                    Tk1DungeonThings *things) {
    if (size != 33705 && size != 33687) {
        clear_both(header, things);
        return 0;
    }
    return dungeon_load_memory(bytes, size, false, 0, header, things);
}

int F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(const uint8_t *bytes, size_t size,
                                                  Tk1DungeonHeader *header,
                                                  Tk1DungeonThings *things) {
    Tk1FmtownsDungeonReceipt receipt;
    if (size != 33931 || tk1_v1_fmtowns_dungeon_receipt(bytes, size, &receipt) != 0 ||
        receipt.kind != TK1_FMTOWNS_DUNGEON_JAPANESE || receipt.map_count != 14) {
        clear_both(header, things);
        return 0;
    }
    return dungeon_load_memory(bytes, size, false, 0, header, things);
}

int F0505_DUNGEON_LoadTailBufferAmigaBE_Compat(const uint8_t *bytes, size_t size,
                                               Tk1DungeonHeader *header,
                                               Tk1DungeonThings *things) {
    return dungeon_load_memory(bytes, size, true, 2, header, things);
}

int F0510_DUNGEON_GetSquareFirstThingIndex_Compat(const Tk1DungeonHeader *header, int map, int x,
                                                  int y) {
    const uint8_t *byte = square_byte(header, map, x, y);
    if (!byte || !(*byte & TK1_SQUARE_THING_BIT) || !header->column_table) return -1;
    int column = square_column(header, map, x);
    if (column < 0) return -1;
    return square_table_position(header, map, x, y, column);
}

uint16_t F0511_DUNGEON_GetSquareFirstThing_Compat(const Tk1DungeonHeader *header,
                                                  const Tk1DungeonThings *things, int map, int x,
                                                  int y) {
    if (!things || !things->loaded || !things->first_things) return TK1_THING_END_OF_LIST;
    int index = F0510_DUNGEON_GetSquareFirstThingIndex_Compat(header, map, x, y);
    if (index < 0 || index >= things->first_thing_count) return TK1_THING_END_OF_LIST;
    return things->first_things[index];
}

uint16_t F0512_DUNGEON_GetThingNext_Compat(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things || !things->loaded || !thing_valid(things, thing)) return TK1_THING_END_OF_LIST;
    return thing_link(things, thing);
}

int tk1_dungeon_set_thing_next(Tk1DungeonThings *things, uint16_t thing, uint16_t next) {
    if (!things || !things->loaded || !thing_valid(things, thing)) return 0;
    thing_set_link(things, thing, next);
    return 1;
}

uint16_t F0513_DUNGEON_GetSquareFirstObject_Compat(const Tk1DungeonHeader *header,
                                                   const Tk1DungeonThings *things, int map, int x,
                                                   int y) {
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    int32_t limit = things ? things_total(things) : 0;
    for (int32_t steps = 0; steps <= limit; ++steps) {
        if (tk1_thing_type(thing) >= TK1_THING_GROUP) return thing;
        if (!thing_valid(things, thing)) return TK1_THING_END_OF_LIST;
        uint16_t next = thing_link(things, thing);
        if (same_thing(next, thing)) return TK1_THING_END_OF_LIST;
        thing = next;
    }
    return TK1_THING_END_OF_LIST;
}

int F0514_DUNGEON_LinkThingToList_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things,
                                         uint16_t thing, uint16_t list_head, int map, int x,
                                         int y) {
    if (thing == TK1_THING_END_OF_LIST) return 1;
    if (!things || !things->loaded || !thing_valid(things, thing)) return 0;
    if (x < 0) {
        uint16_t last = 0;
        if (list_head >= TK1_THING_END_OF_LIST || !chain_find_last(things, list_head, thing, &last))
            return 0;
        thing_set_link(things, thing, TK1_THING_END_OF_LIST);
        thing_set_link(things, last, thing);
        return 1;
    }
    uint8_t *byte = square_byte(header, map, x, y);
    if (!byte || !header->column_table || !things->first_things) return 0;
    int column = square_column(header, map, x);
    if (column < 0) return 0;
    int index = square_table_position(header, map, x, y, column);
    if (*byte & TK1_SQUARE_THING_BIT) {
        // A square beyond an overfilled table has no entry to write.
        if (index >= things->first_thing_count) return 0;
        uint16_t first = things->first_things[index];
        if (first < TK1_THING_END_OF_LIST) {
            uint16_t last = 0;
            if (!chain_find_last(things, first, thing, &last)) return 0;
            thing_set_link(things, thing, TK1_THING_END_OF_LIST);
            thing_set_link(things, last, thing);
        } else {
            thing_set_link(things, thing, TK1_THING_END_OF_LIST);
            things->first_things[index] = thing;
        }
        return 1;
    }
    int count = things->first_thing_count;
    if (count <= 0 || things->first_things[count - 1] != TK1_THING_NONE || index >= count) return 0;
    std::memmove(things->first_things + index + 1, things->first_things + index,
                 (size_t)(count - 1 - index) * sizeof(uint16_t));
    things->first_things[index] = thing;
    *byte |= TK1_SQUARE_THING_BIT;
    for (int c = column + 1; c < header->column_count; ++c) ++header->column_table[c];
    thing_set_link(things, thing, TK1_THING_END_OF_LIST);
    return 1;
}

int F0515_DUNGEON_UnlinkThingFromList_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things,
                                             uint16_t thing, uint16_t list_head, int map, int x,
                                             int y) {
    if (!things || !things->loaded || !thing_valid(things, thing)) return 0;
    if (x < 0) {
        if (list_head >= TK1_THING_END_OF_LIST) return 0;
        return chain_unlink(things, list_head, thing) ? 1 : 0;
    }
    uint8_t *byte = square_byte(header, map, x, y);
    if (!byte || !(*byte & TK1_SQUARE_THING_BIT) || !header->column_table || !things->first_things)
        return 0;
    int column = square_column(header, map, x);
    if (column < 0) return 0;
    int index = square_table_position(header, map, x, y, column);
    int count = things->first_thing_count;
    if (index >= count) return 0;
    uint16_t first = things->first_things[index];
    if (!same_thing(first, thing)) {
        if (first >= TK1_THING_END_OF_LIST) return 0;
        return chain_unlink(things, first, thing) ? 1 : 0;
    }
    uint16_t successor = thing_link(things, thing);
    if (successor < TK1_THING_END_OF_LIST) {
        things->first_things[index] = successor;
    } else {
        std::memmove(things->first_things + index, things->first_things + index + 1,
                     (size_t)(count - 1 - index) * sizeof(uint16_t));
        things->first_things[count - 1] = TK1_THING_NONE;
        *byte &= (uint8_t)~TK1_SQUARE_THING_BIT;
        for (int c = column + 1; c < header->column_count; ++c) {
            if (header->column_table[c] > 0) --header->column_table[c];
        }
    }
    thing_set_link(things, thing, TK1_THING_END_OF_LIST);
    return 1;
}

namespace {

uint16_t prepare_fresh_record(Tk1DungeonThings *things, int type, int index) {
    std::memset(things->raw[type] + (size_t)index * kRecordSize[type], 0, (size_t)kRecordSize[type]);
    UnpackedSlot slot = unpacked_slot(things, type);
    if (slot.array && *slot.array && index < *slot.count) {
        std::memset(static_cast<uint8_t *>(*slot.array) + (size_t)index * slot.element_size, 0,
                    slot.element_size);
    }
    uint16_t id = tk1_thing_make(type, index);
    thing_set_link(things, id, TK1_THING_END_OF_LIST);
    return id;
}

}  // namespace

uint16_t F0516_DUNGEON_GetUnusedThing_Compat(Tk1DungeonThings *things, int type,
                                             Tk1ThingDiscardHook hook, void *hook_data) {
    bool take_reserved = (type & TK1_THING_TAKE_RESERVED) != 0;
    int base = type & ~TK1_THING_TAKE_RESERVED;
    if (!things || !things->loaded || !type_has_records(base) || !things->raw[base])
        return TK1_THING_NONE;
    if (take_reserved && base != TK1_THING_JUNK) return TK1_THING_NONE;
    int count = things->thing_counts[base];
    int searched = count;
    if (base == TK1_THING_JUNK && !take_reserved) searched = count > 3 ? count - 3 : 0;
    // Records past the ten index bits cannot be named by an id of this type.
    if (searched > kMaxThingIndex) searched = kMaxThingIndex;
    for (int i = 0; i < searched; ++i) {
        if (gk_le16(things->raw[base] + (size_t)i * kRecordSize[base]) == TK1_THING_NONE)
            return prepare_fresh_record(things, base, i);
    }
    if (hook) {
        uint16_t answer = hook(hook_data, base);
        if (thing_valid(things, answer) && tk1_thing_type(answer) == base)
            return prepare_fresh_record(things, base, tk1_thing_index(answer));
    }
    return TK1_THING_NONE;
}

uint16_t F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(
    Tk1DungeonThings *things, int object_code, Tk1ThingDiscardHook hook, void *hook_data) {
    int type = TK1_THING_WEAPON;
    int subtype = 0;
    switch (object_code) {
    case 4: case 5: case 6: case 7: subtype = 2; break;
    case 32: subtype = 8; break;
    case 51: subtype = 27; break;
    case 52: subtype = 28; break;
    case 54: subtype = 30; break;
    case 55: subtype = 31; break;
    case 56: subtype = 32; break;
    case 128: type = TK1_THING_JUNK; subtype = 25; break;
    default: return TK1_THING_NONE;
    }
    uint16_t id = F0516_DUNGEON_GetUnusedThing_Compat(things, type, hook, hook_data);
    if (id == TK1_THING_NONE) return id;
    int index = tk1_thing_index(id);
    uint8_t *record = things->raw[type] + (size_t)index * kRecordSize[type];
    uint16_t w1 = gk_le16(record + 2);
    gk_put_le16(record + 2, (uint16_t)((w1 & ~0x7F) | subtype));
    if (type == TK1_THING_WEAPON) {
        things->weapons[index].type = (uint8_t)subtype;
    } else {
        things->junk[index].type = (uint8_t)subtype;
    }
    return id;
}

int F0506_DUNGEON_ReserveFreshPc34Pools_Compat(Tk1DungeonHeader *header, Tk1DungeonThings *things) {
    if (!header || !things || !header->header_loaded || !things->loaded) return 0;
    if (things->pools_reserved) return 1;
    if (things->first_thing_count > 65235 || things->first_thing_count != header->first_thing_count)
        return 0;
    for (int type = 0; type < 16; ++type) {
        int limit = type == TK1_THING_EXPLOSION ? 768 : 1024;
        if (things->thing_counts[type] > limit || things->thing_counts[type] != header->thing_counts[type])
            return 0;
    }
    struct Growth {
        int type;
        int extra;
    };
    static const Growth kGrowth[] = {
        {TK1_THING_GROUP, 75},  {TK1_THING_WEAPON, 100},     {TK1_THING_ARMOUR, 120},
        {TK1_THING_POTION, 5},  {TK1_THING_JUNK, 140},       {TK1_THING_PROJECTILE, 60},
        {TK1_THING_EXPLOSION, 50},
    };
    constexpr int kGrown = sizeof kGrowth / sizeof kGrowth[0];
    uint8_t *new_raw[kGrown] = {};
    void *new_unpacked[kGrown] = {};
    int new_count[kGrown] = {};
    int new_first_count = things->first_thing_count + 300;
    auto *new_first = static_cast<uint16_t *>(std::malloc((size_t)new_first_count * sizeof(uint16_t)));
    bool ok = new_first != nullptr;
    for (int g = 0; ok && g < kGrown; ++g) {
        int type = kGrowth[g].type;
        int limit = type == TK1_THING_EXPLOSION ? 768 : 1024;
        int old_count = things->thing_counts[type];
        int count = old_count + kGrowth[g].extra;
        if (count > limit) count = limit;
        new_count[g] = count;
        UnpackedSlot slot = unpacked_slot(things, type);
        size_t record = (size_t)kRecordSize[type];
        new_raw[g] = static_cast<uint8_t *>(std::calloc((size_t)count, record));
        new_unpacked[g] = std::calloc((size_t)count, slot.element_size);
        ok = count > 0 && new_raw[g] && new_unpacked[g];
        if (!ok) break;
        if (old_count > 0) {
            std::memcpy(new_raw[g], things->raw[type], (size_t)old_count * record);
            std::memcpy(new_unpacked[g], *slot.array, (size_t)old_count * slot.element_size);
        }
        for (int i = old_count; i < count; ++i) {
            uint16_t free_link = TK1_THING_NONE;
            gk_put_le16(new_raw[g] + (size_t)i * record, free_link);
            std::memcpy(static_cast<uint8_t *>(new_unpacked[g]) + (size_t)i * slot.element_size,
                        &free_link, sizeof free_link);
        }
    }
    if (!ok) {
        std::free(new_first);
        for (int g = 0; g < kGrown; ++g) {
            std::free(new_raw[g]);
            std::free(new_unpacked[g]);
        }
        return 0;
    }
    if (things->first_thing_count > 0)
        std::memcpy(new_first, things->first_things, (size_t)things->first_thing_count * sizeof(uint16_t));
    for (int i = things->first_thing_count; i < new_first_count; ++i) new_first[i] = TK1_THING_NONE;
    std::free(things->first_things);
    things->first_things = new_first;
    things->first_thing_count = new_first_count;
    header->first_thing_count = (uint16_t)new_first_count;
    for (int g = 0; g < kGrown; ++g) {
        int type = kGrowth[g].type;
        UnpackedSlot slot = unpacked_slot(things, type);
        std::free(things->raw[type]);
        things->raw[type] = new_raw[g];
        std::free(*slot.array);
        *slot.array = new_unpacked[g];
        *slot.count = new_count[g];
        things->thing_counts[type] = new_count[g];
        header->thing_counts[type] = (uint16_t)new_count[g];
    }
    things->pools_reserved = 1;
    return 1;
}

const char *F0505_DUNGEON_GetThingTypeName_Compat(int type) {
    static const char *const kNames[16] = {
        "Door",   "Teleporter", "TextString", "Sensor",   "Group",    "Weapon",
        "Armour", "Scroll",     "Potion",     "Container", "Junk",    "Unused11",
        "Unused12", "Unused13", "Projectile", "Explosion"};
    if (type < 0 || type > 15) return "Unknown";
    return kNames[type];
}

namespace {

bool copy_bytes(const void *source, size_t bytes, void **out) {
    *out = nullptr;
    if (!source) return true;
    *out = std::malloc(bytes ? bytes : 1);
    if (!*out) return false;
    if (bytes) std::memcpy(*out, source, bytes);
    return true;
}

size_t raw_bytes(const Tk1DungeonThings *t, int type) {
    return t->thing_counts[type] > 0 ? (size_t)t->thing_counts[type] * (size_t)kRecordSize[type] : 0;
}

}  // namespace

int tk1_dungeon_refresh_unpacked_record(Tk1DungeonThings *things, int type, int index) {
    if (!things || !type_has_records(type) || !things->raw[type] || index < 0 ||
        index >= things->thing_counts[type])
        return 0;
    UnpackedSlot slot = unpacked_slot(things, type);
    if (!slot.array || !*slot.array || index >= *slot.count) return 0;
    unpack_record(type, things->raw[type] + (size_t)index * kRecordSize[type],
                  static_cast<uint8_t *>(*slot.array) + (size_t)index * slot.element_size);
    return 1;
}

int tk1_dungeon_things_copy(const Tk1DungeonThings *source, Tk1DungeonThings *copy) {
    if (!copy) return 0;
    std::memset(copy, 0, sizeof *copy);
    if (!source) return 0;
    *copy = *source;
    // Nothing of the source's may be freed through the copy.
    copy->first_things = nullptr;
    copy->text_words = nullptr;
    for (int type = 0; type < 16; ++type) {
        copy->raw[type] = nullptr;
        UnpackedSlot slot = unpacked_slot(copy, type);
        if (slot.array) *slot.array = nullptr;
    }
    void *p = nullptr;
    bool ok = source->first_thing_count >= 0 && source->text_word_count >= 0;
    ok = ok && copy_bytes(source->first_things, (size_t)source->first_thing_count * 2, &p);
    copy->first_things = static_cast<uint16_t *>(p);
    ok = ok && copy_bytes(source->text_words, (size_t)source->text_word_count * 2, &p);
    copy->text_words = ok ? static_cast<uint16_t *>(p) : nullptr;
    for (int type = 0; ok && type < 16; ++type) {
        ok = copy_bytes(source->raw[type], raw_bytes(source, type), &p);
        copy->raw[type] = static_cast<uint8_t *>(p);
        UnpackedSlot from = unpacked_slot(const_cast<Tk1DungeonThings *>(source), type);
        UnpackedSlot to = unpacked_slot(copy, type);
        if (ok && from.array) {
            ok = *from.count >= 0 &&
                 copy_bytes(*from.array, (size_t)*from.count * from.element_size, to.array);
        }
    }
    if (!ok) {
        F0504_DUNGEON_FreeThingData_Compat(copy);
        std::memset(copy, 0, sizeof *copy);
        return 0;
    }
    return 1;
}

int tk1_dungeon_things_same_shape(const Tk1DungeonThings *a, const Tk1DungeonThings *b) {
    if (!a || !b || a->first_thing_count != b->first_thing_count ||
        !a->first_things != !b->first_things || a->text_word_count != b->text_word_count ||
        !a->text_words != !b->text_words)
        return 0;
    for (int type = 0; type < 16; ++type) {
        if (a->thing_counts[type] != b->thing_counts[type] || !a->raw[type] != !b->raw[type])
            return 0;
        UnpackedSlot sa = unpacked_slot(const_cast<Tk1DungeonThings *>(a), type);
        UnpackedSlot sb = unpacked_slot(const_cast<Tk1DungeonThings *>(b), type);
        if (sa.array && (*sa.count != *sb.count || !*sa.array != !*sb.array)) return 0;
    }
    return 1;
}

int tk1_dungeon_things_copy_contents(const Tk1DungeonThings *source, Tk1DungeonThings *target) {
    if (!tk1_dungeon_things_same_shape(source, target)) return 0;
    if (source->first_things && source->first_thing_count > 0)
        std::memcpy(target->first_things, source->first_things,
                    (size_t)source->first_thing_count * 2);
    if (source->text_words && source->text_word_count > 0)
        std::memcpy(target->text_words, source->text_words, (size_t)source->text_word_count * 2);
    for (int type = 0; type < 16; ++type) {
        if (source->raw[type] && raw_bytes(source, type))
            std::memcpy(target->raw[type], source->raw[type], raw_bytes(source, type));
        UnpackedSlot from = unpacked_slot(const_cast<Tk1DungeonThings *>(source), type);
        UnpackedSlot to = unpacked_slot(target, type);
        if (from.array && *from.array && *from.count > 0)
            std::memcpy(*to.array, *from.array, (size_t)*from.count * from.element_size);
    }
    target->pools_reserved = source->pools_reserved;
    return 1;
}
