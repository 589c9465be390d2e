// Written from the file layout alone, without the loaders' code, so a test
// that loads a built dungeon checks the loaders against an independent writer.
#include "support/byte_builders.h"
#include "support/dungeon_builder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace gktest {

namespace {

// Type 11 is title B's extended pool of 256-byte records; title A's files
// have none.
constexpr int kRecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 256, 0, 0, 8, 4};

// Letters, space, full stop and newline take one 5-bit code. Lower-case a to x and digits 0 to 7
// take two: 29, then 0 to 23 or 24 to 31. "Ab7" gives 0, 29, 1, 29, 31 and the closing 31. Any
// other character throws, so a typo in a test does not change the text silently.
std::vector<int> codes_of(const std::string &text) {
    std::vector<int> codes;
    for (char ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            codes.push_back(ch - 'A');
        } else if (ch == ' ') {
            codes.push_back(26);
        } else if (ch == '.') {
            codes.push_back(27);
        } else if (ch == '\n') {
            codes.push_back(28);
        } else if (ch >= 'a' && ch <= 'x') {
            codes.push_back(29);
            codes.push_back(ch - 'a');
        } else if (ch >= '0' && ch <= '7') {
            codes.push_back(29);
            codes.push_back(24 + ch - '0');
        } else {
            throw std::invalid_argument("character has no text code");
        }
    }
    codes.push_back(31);
    return codes;
}

}  // namespace

// Returns the index that the other methods take as `map`. Both sides stop at 32 because body()
// stores width - 1 and height - 1 in five bits each.
int DungeonBuilder::add_map(int width, int height, int level, int origin_x, int origin_y) {
    if (width < 1 || width > 32 || height < 1 || height > 32)
        throw std::invalid_argument("map size must be 1 to 32");
    Map m;
    m.width = width;
    m.height = height;
    m.level = level;
    m.origin_x = origin_x;
    m.origin_y = origin_y;
    // Squares and thing lists are parallel arrays stored column by column, so square (x, y) is at
    // x * height + y in both.
    m.squares.assign((size_t)width * height, 0);
    m.lists.resize((size_t)width * height);
    maps_.push_back(std::move(m));
    return (int)maps_.size() - 1;
}

// The height is part of the square index, so a taller map moves every column after the first.
// Growing from height 5 to 8 moves (2, 1) from index 11 to 17. New squares are 0 and have no
// things. Links between things live in the records and need no change.
void DungeonBuilder::grow_map(int map, int width, int height) {
    Map &m = maps_.at((size_t)map);
    if (width < m.width || height < m.height || width > 32 || height > 32)
        throw std::invalid_argument("a map only grows, up to 32 by 32");
    std::vector<uint8_t> squares((size_t)width * height, 0);
    std::vector<std::vector<uint16_t>> lists((size_t)width * height);
    for (int x = 0; x < m.width; ++x) {
        for (int y = 0; y < m.height; ++y) {
            squares[(size_t)x * height + y] = m.squares[(size_t)x * m.height + y];
            lists[(size_t)x * height + y] = std::move(m.lists[(size_t)x * m.height + y]);
        }
    }
    m.width = width;
    m.height = height;
    m.squares = std::move(squares);
    m.lists = std::move(lists);
}

// Replaces whole words, including the ornament counts that set_ornament_lists() keeps in word_a
// and word_b, so call this first when using both. Bits 4 to 7 of word_b have no effect, as body()
// fills them with the trailing byte count.
void DungeonBuilder::set_map_words(int map, uint16_t word2, uint16_t word4, uint16_t word_a,
                                   uint16_t word_b, uint16_t word_c) {
    Map &m = maps_.at((size_t)map);
    m.word2 = word2;
    m.word4 = word4;
    m.word_a = word_a;
    m.word_b = word_b;
    m.word_c = word_c;
}

void DungeonBuilder::set_ornament_lists(int map, const std::vector<uint8_t> &wall,
                                        const std::vector<uint8_t> &floor, const std::vector<uint8_t> &door) {
    if (wall.size() > 15 || floor.size() > 15 || door.size() > 15)
        throw std::invalid_argument("at most 15 ornaments in a list");
    Map &m = maps_.at((size_t)map);
    // Each count is a 4-bit field, hence the limit of 15; the neighbouring bits are kept. Three
    // wall and two floor ornaments put 0x0203 into word_a.
    m.word_a = (uint16_t)((m.word_a & 0xF0F0) | wall.size() | (floor.size() << 8));
    m.word_b = (uint16_t)((m.word_b & 0xFFF0) | door.size());
    // One joined list in wall, floor, door order; only the three counts tell where each part ends.
    m.ornament_lists = wall;
    m.ornament_lists.insert(m.ornament_lists.end(), floor.begin(), floor.end());
    m.ornament_lists.insert(m.ornament_lists.end(), door.begin(), door.end());
}

// body() writes these between the map's squares and its ornament lists, and their count into four
// bits of word_b.
void DungeonBuilder::set_trailing_bytes(int map, const std::vector<uint8_t> &bytes) {
    if (bytes.size() > 15) throw std::invalid_argument("at most 15 trailing bytes");
    maps_.at((size_t)map).trailing = bytes;
}

// The element goes in bits 5 to 7 and the low bits in 0 to 3, so element 4 with 4 gives 0x84. Bit
// 4, the flag for a square with things, comes out clear, so set a square before placing things on
// it.
void DungeonBuilder::set_square(int map, int x, int y, int element, int low_bits) {
    set_square_byte(map, x, y, (uint8_t)((element << 5) | (low_bits & 15)));
}

void DungeonBuilder::set_square_byte(int map, int x, int y, uint8_t byte) {
    Map &m = maps_.at((size_t)map);
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) throw std::out_of_range("square");
    m.squares[(size_t)x * m.height + y] = byte;
}

uint8_t DungeonBuilder::square_byte(int map, int x, int y) const {
    const Map &m = maps_.at((size_t)map);
    return m.squares.at((size_t)x * m.height + y);
}

// Column in bits 0 to 4, row in bits 5 to 9, direction in bits 10 and 11. Position (1, 3) with
// direction 2 gives 0x0861.
void DungeonBuilder::set_party(int x, int y, int direction) {
    party_location_ = (uint16_t)((x & 31) | ((y & 31) << 5) | ((direction & 3) << 10));
}

// Words fill the record from offset 2, after the link; missing ones stay 0 and extra ones are
// ignored. The id holds the type in bits 10 to 13 and, below it, the position among records of
// that type, so the third weapon (type 5) is 0x1402. Bits 14 and 15 are left clear for the cell
// that place() adds.
uint16_t DungeonBuilder::add_record(int type, const std::vector<uint16_t> &words) {
    Record r{type, std::vector<uint8_t>((size_t)kRecordSize[type], 0)};
    r.bytes[0] = 0xFF;  // free until linked
    r.bytes[1] = 0xFF;
    for (size_t i = 0; i < words.size() && 2 * (i + 1) < r.bytes.size(); ++i) {
        // Records are held low byte first whatever the output order; body() swaps on writing.
        r.bytes[2 * (i + 1)] = (uint8_t)(words[i] & 0xFF);
        r.bytes[2 * (i + 1) + 1] = (uint8_t)(words[i] >> 8);
    }
    int index = 0;
    for (const Record &other : records_) index += other.type == type;
    // The index has ten bits in an id, so a type holds at most 1024 records. The check comes
    // before the push, so a refused record leaves the builder unchanged.
    if (index >= 1024) throw std::length_error("too many things of one type");
    records_.push_back(std::move(r));
    return (uint16_t)((type << 10) | index);
}

// Types 12 and 13 have record size 0 and are refused. The given bytes start at offset 0 and so
// replace the link too, until place(), chain() or set_link() writes a new one. A short record
// keeps 0xFF in any link byte it does not cover and 0 after that; a long one is cut.
uint16_t DungeonBuilder::add_raw(int type, const std::vector<uint8_t> &record) {
    if (type < 0 || type > 15 || kRecordSize[type] == 0) throw std::invalid_argument("thing type");
    uint16_t id = add_record(type, {});
    std::vector<uint8_t> &bytes = records_.back().bytes;
    for (size_t i = 0; i < bytes.size() && i < record.size(); ++i) bytes[i] = record[i];
    return id;
}

uint16_t DungeonBuilder::add_door(const DoorFields &s) {
    return add_record(0, {(uint16_t)((s.door_type & 1) | ((s.ornament & 15) << 1) | (s.vertical << 5) |
                                     (s.button << 6) | (s.bit7 << 7) | (s.bit8 << 8))});
}

// Target map 1 at (4, 1) with scope 3, audible and the rest zero gives the words 0xE024 and
// 0x0100. The target map takes the high byte of the second word.
uint16_t DungeonBuilder::add_teleporter(const TeleporterFields &s) {
    return add_record(1, {(uint16_t)((s.target_x & 31) | ((s.target_y & 31) << 5) | ((s.rotation & 3) << 10) |
                                     (s.absolute_rotation << 12) | ((s.scope & 3) << 13) | (s.audible << 15)),
                          (uint16_t)((s.target_map & 0xFF) << 8)});
}

// Three words: type and data, then behaviour flags with value and ornament, then the target. The
// target's cell starts at bit 4, its row at bit 6 and its column at bit 11.
uint16_t DungeonBuilder::add_sensor(const SensorFields &s) {
    return add_record(3, {(uint16_t)((s.type & 127) | ((s.data & 511) << 7)),
                          (uint16_t)((s.once_only << 2) | ((s.effect & 3) << 3) | (s.revert_effect << 5) |
                                     (s.audible << 6) | ((s.value & 15) << 7) | (s.local_effect << 11) |
                                     ((s.ornament & 15) << 12)),
                          (uint16_t)(((s.target_cell & 3) << 4) | ((s.target_y & 31) << 6) |
                                     ((s.target_x & 31) << 11))});
}

// Changes one health word of an existing group in place, so its id and links stay valid. Creature
// 0 is at offset 6 and creature 3 at offset 12.
void DungeonBuilder::set_group_health(uint16_t group, int creature, uint16_t health) {
    Record *r = record_of(group);
    if (!r || r->type != 4 || creature < 0 || creature > 3) throw std::invalid_argument("group creature");
    // Link, possessions and one word before the four health words.
    const size_t at = 2 * (3 + (size_t)creature);
    r->bytes[at] = (uint8_t)(health & 0xFF);
    r->bytes[at + 1] = (uint8_t)(health >> 8);
}

void DungeonBuilder::set_group_creature_type(uint16_t group, int creature_type) {
    Record *r = record_of(group);
    if (!r || r->type != 4 || creature_type < 0 || creature_type > 26) throw std::invalid_argument("group type");
    r->bytes[4] = (uint8_t)creature_type;
}

// The zero word only reserves offsets 4 and 5, which are then filled as two single bytes. Packing
// them as a word would let the byte order swap them.
uint16_t DungeonBuilder::add_group(const GroupFields &s) {
    uint16_t id = add_record(4, {s.possessions, 0, s.health[0], s.health[1], s.health[2], s.health[3],
                                 (uint16_t)((s.behaviour & 15) | ((s.count_field & 3) << 5) |
                                            ((s.direction & 3) << 8) | (s.bit10 << 10))});
    std::vector<uint8_t> &bytes = records_.back().bytes;
    bytes[4] = (uint8_t)s.creature_type;
    bytes[5] = (uint8_t)s.cells;
    return id;
}

uint16_t DungeonBuilder::add_weapon(const WeaponFields &s) {
    return add_record(5, {(uint16_t)((s.type & 127) | (s.cursed << 8) | (s.poisoned << 9) |
                                     ((s.charge_count & 15) << 10) | (s.broken << 14))});
}

// There is no poisoned bit here, so the charge count and the broken bit sit one place lower than
// in a weapon.
uint16_t DungeonBuilder::add_armour(const ArmourFields &s) {
    return add_record(6, {(uint16_t)((s.type & 127) | (s.cursed << 8) | ((s.charge_count & 15) << 9) |
                                     (s.broken << 13))});
}

// The ten-bit mask drops type and cell, so an id from add_text() can be passed as the string
// index: 0x0803 becomes 3.
uint16_t DungeonBuilder::add_scroll(const ScrollFields &s) {
    return add_record(7, {(uint16_t)((s.text_string_index & 0x3FF) | ((s.state & 63) << 10))});
}

uint16_t DungeonBuilder::add_potion(const PotionFields &s) {
    return add_record(8, {(uint16_t)((s.power & 0xFF) | ((s.type & 127) << 8))});
}

// `contents` is the id of the first thing inside; link any further things with chain(). The
// container type sits in bits 1 and 2 of the next word.
uint16_t DungeonBuilder::add_container(const ContainerFields &s) {
    return add_record(9, {s.contents, (uint16_t)((s.container_type & 3) << 1), 0});
}

uint16_t DungeonBuilder::add_junk(const JunkFields &s) {
    return add_record(10, {(uint16_t)((s.type & 127) | ((s.charge_count & 3) << 14))});
}

// As in a group, offsets 4 and 5 are two single bytes and the zero word holds their place. The
// event index follows at offset 6.
uint16_t DungeonBuilder::add_projectile(const ProjectileFields &s) {
    uint16_t id = add_record(14, {s.object, 0, s.event_index});
    std::vector<uint8_t> &bytes = records_.back().bytes;
    bytes[4] = (uint8_t)s.kinetic_energy;
    bytes[5] = (uint8_t)s.attack;
    return id;
}

uint16_t DungeonBuilder::add_explosion(const ExplosionFields &s) {
    return add_record(15, {(uint16_t)((s.type & 127) | (s.centred << 7) | ((s.attack & 0xFF) << 8))});
}

// Packs three 5-bit codes into a word, the first highest, with bit 15 clear. A last word that is
// not full is padded with 31: "AB" has codes 0, 1, 31 and gives 0x003F. The returned offset counts
// words, not bytes.
int DungeonBuilder::add_text_codes(const std::vector<int> &codes) {
    int offset = (int)text_words_.size();
    for (size_t i = 0; i < codes.size(); i += 3) {
        int c[3] = {31, 31, 31};
        for (size_t k = 0; k < 3 && i + k < codes.size(); ++k) c[k] = codes[i + k] & 31;
        text_words_.push_back((uint16_t)((c[0] << 10) | (c[1] << 5) | c[2]));
    }
    return offset;
}

// Stores the words unchanged, so a test can write text data that add_text_codes() would not
// produce.
int DungeonBuilder::add_text_words(const std::vector<uint16_t> &words) {
    int offset = (int)text_words_.size();
    text_words_.insert(text_words_.end(), words.begin(), words.end());
    return offset;
}

// The offset has 13 bits, from bit 3 up, so it reaches word 8191. Bit 0 is the visible flag.
uint16_t DungeonBuilder::add_text_string(int word_offset, bool visible) {
    return add_record(2, {(uint16_t)((visible ? 1 : 0) | ((word_offset & 0x1FFF) << 3))});
}

uint16_t DungeonBuilder::add_text(const std::string &text, bool visible) {
    return add_text_string(add_text_codes(codes_of(text)), visible);
}

// Ignores the cell in bits 14 and 15, so ids from before and after place() find the same record.
// 0xD003 is type 4, index 3. The index counts down only on records of the wanted type, which
// matches how add_record() numbers them.
DungeonBuilder::Record *DungeonBuilder::record_of(uint16_t thing) {
    int type = (thing >> 10) & 15;
    int index = thing & 0x3FF;
    for (Record &r : records_) {
        if (r.type == type && index-- == 0) return &r;
    }
    throw std::out_of_range("no such thing");
}

void DungeonBuilder::set_link(uint16_t thing, uint16_t link) {
    Record *r = record_of(thing);
    r->bytes[0] = (uint8_t)(link & 0xFF);
    r->bytes[1] = (uint8_t)(link >> 8);
}

// Appends to the end of the square's list. Use the returned id from then on if the cell matters:
// thing 0x1000 in cell 1 becomes 0x5000. A record has a single link word, so a thing belongs in
// one list only.
uint16_t DungeonBuilder::place(uint16_t thing, int map, int x, int y, int cell) {
    Map &m = maps_.at((size_t)map);
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) throw std::out_of_range("square");
    uint16_t id = (uint16_t)((thing & 0x3FFF) | ((cell & 3) << 14));
    std::vector<uint16_t> &list = m.lists[(size_t)x * m.height + y];
    // The previous last thing must point at the id with its cell bits, and the new one takes the
    // end mark 0xFFFE in place of its old link.
    if (!list.empty()) set_link(list.back(), id);
    set_link(id, 0xFFFE);
    list.push_back(id);
    // body() writes a first-thing entry only for squares with this bit, so without it the list
    // would not be reachable from the map.
    m.squares[(size_t)x * m.height + y] |= 0x10;
    return id;
}

// Links things without putting them on a square, as for possessions or a container's contents. The
// last gets the end mark, so a chain of one turns a free record (0xFFFF) into a used one.
void DungeonBuilder::chain(const std::vector<uint16_t> &things) {
    for (size_t i = 0; i < things.size(); ++i)
        set_link(things[i], i + 1 < things.size() ? things[i + 1] : (uint16_t)0xFFFE);
}

// Adds up over calls, unlike the forced count below, where the last call wins.
void DungeonBuilder::add_spare_first_things(int count) { spare_first_things_ += count; }

void DungeonBuilder::force_first_thing_count(int count) { forced_first_things_ = count; }

// Builds the tables first, because the header needs their sizes, then writes header, map records,
// column table, first things, text, thing records and map data, in that order. The header is 44
// bytes and each map record 16. The builder is not changed, so one dungeon can be written in both
// byte orders.
std::vector<uint8_t> DungeonBuilder::body(ByteOrder order) const {
    if (maps_.empty()) throw std::logic_error("a dungeon needs a map");
    // First-thing table in map, column, row order; the column table points at
    // each column's first entry.
    std::vector<uint16_t> first_things, columns;
    for (const Map &m : maps_) {
        for (int x = 0; x < m.width; ++x) {
            // A column's entry is the number of first things before it, counted across all maps. A
            // column without things gets the same number as the next one.
            columns.push_back((uint16_t)first_things.size());
            for (int y = 0; y < m.height; ++y) {
                size_t at = (size_t)x * m.height + y;
                if (!(m.squares[at] & 0x10)) continue;
                // A square whose flag was set by hand still takes an entry, holding the end mark,
                // so that the entries after it stay in step with the flags.
                first_things.push_back(m.lists[at].empty() ? (uint16_t)0xFFFE : m.lists[at].front());
            }
        }
    }
    first_things.insert(first_things.end(), (size_t)spare_first_things_, 0xFFFF);
    // A forced count applies after the spare entries, and cuts the table or pads it with 0xFFFF.
    // The column table is already worked out and keeps its values.
    if (forced_first_things_ >= 0) first_things.resize((size_t)forced_first_things_, 0xFFFF);

    std::vector<uint8_t> squares;
    std::vector<uint16_t> map_offsets;
    for (const Map &m : maps_) {
        // Offsets count from the start of the map data, which is the last part of the body, not
        // from the start of the file.
        map_offsets.push_back((uint16_t)squares.size());
        squares.insert(squares.end(), m.squares.begin(), m.squares.end());
        squares.insert(squares.end(), m.trailing.begin(), m.trailing.end());
        squares.insert(squares.end(), m.ornament_lists.begin(), m.ornament_lists.end());
    }
    uint16_t counts[16] = {};
    for (const Record &r : records_) ++counts[r.type];

    std::vector<uint8_t> out;
    gktest::append16(out, header_word0, order == ByteOrder::Big);
    gktest::append16(out, (uint16_t)squares.size(), order == ByteOrder::Big);
    out.push_back((uint8_t)maps_.size());
    out.push_back(header_byte5);
    gktest::append16(out, (uint16_t)text_words_.size(), order == ByteOrder::Big);
    gktest::append16(out, party_location_, order == ByteOrder::Big);
    gktest::append16(out, (uint16_t)first_things.size(), order == ByteOrder::Big);
    for (uint16_t c : counts) gktest::append16(out, c, order == ByteOrder::Big);
    for (size_t i = 0; i < maps_.size(); ++i) {
        const Map &m = maps_[i];
        gktest::append16(out, map_offsets[i], order == ByteOrder::Big);
        gktest::append16(out, m.word2, order == ByteOrder::Big);
        gktest::append16(out, m.word4, order == ByteOrder::Big);
        out.push_back((uint8_t)m.origin_x);
        out.push_back((uint8_t)m.origin_y);
        // Sizes are stored less one so that 32 fits in five bits. A map 6 wide and 5 high on level
        // 1 gives 1 + (5 << 6) + (4 << 11) = 0x2141.
        gktest::append16(out, (uint16_t)((m.level & 63) | ((m.width - 1) << 6) | ((m.height - 1) << 11)), order == ByteOrder::Big);
        gktest::append16(out, m.word_a, order == ByteOrder::Big);
        gktest::append16(out, (uint16_t)((m.word_b & 0xFF0F) | ((m.trailing.size() & 15) << 4)), order == ByteOrder::Big);
        gktest::append16(out, m.word_c, order == ByteOrder::Big);
    }
    for (uint16_t c : columns) gktest::append16(out, c, order == ByteOrder::Big);
    for (uint16_t f : first_things) gktest::append16(out, f, order == ByteOrder::Big);
    for (uint16_t w : text_words_) gktest::append16(out, w, order == ByteOrder::Big);
    // Records may be added in any mix of types, but are written type by type, and within a type in
    // the order added. That order must hold, since the index in each id refers to it.
    for (int type = 0; type < 16; ++type) {
        for (const Record &r : records_) {
            if (r.type != type) continue;
            for (size_t at = 0; at < r.bytes.size(); at += 2) {
                // These two bytes of groups and projectiles keep their order in both formats; all
                // other record data is written as 16-bit words.
                if (at == 4 && (type == 4 || type == 14)) {
                    out.push_back(r.bytes[4]);  // two single bytes
                    out.push_back(r.bytes[5]);
                } else {
                    gktest::append16(out, gktest::get_le16(r.bytes, at), order == ByteOrder::Big);
                }
            }
        }
    }
    out.insert(out.end(), squares.begin(), squares.end());
    return out;
}

std::vector<uint8_t> DungeonBuilder::with_checksum(ByteOrder order) const {
    return dungeon_with_checksum(body(order), order);
}

std::vector<uint8_t> DungeonBuilder::compressed(ByteOrder order) const {
    return dungeon_compressed(body(order), order, order);
}

// The checksum is the sum of all body bytes modulo 65536, added as one word in the given byte
// order. It does not count its own two bytes.
std::vector<uint8_t> dungeon_with_checksum(std::vector<uint8_t> body, ByteOrder order) {
    uint32_t sum = 0;
    for (uint8_t b : body) sum += b;
    gktest::append16(body, (uint16_t)(sum & 0xFFFF), order == ByteOrder::Big);
    return body;
}

// The output starts with a table of the 20 most frequent bytes. The first four are coded as 0 and
// two bits, the next 16 as 10 and four bits, and the rest as 11 and the byte itself: 3, 6 or 10
// bits. For input 7, 7, 9 the table starts 7, 9, 0, 1 and the codes 000 000 001 give the bytes
// 0x00 0x80.
std::vector<uint8_t> hmx_dungeon_stream(const std::vector<uint8_t> &bytes) {
    std::array<size_t, 256> freq{};
    for (uint8_t b : bytes) ++freq[b];
    std::array<int, 256> by_freq;
    for (int i = 0; i < 256; ++i) by_freq[(size_t)i] = i;
    // The stable sort keeps bytes of equal frequency in value order, so the same input gives the
    // same stream everywhere. It also fills the table with unused values when fewer than 20
    // different bytes occur.
    std::stable_sort(by_freq.begin(), by_freq.end(),
                     [&](int a, int b) { return freq[(size_t)a] > freq[(size_t)b]; });
    std::vector<uint8_t> out(20);
    std::array<int, 256> short_code, long_code;
    short_code.fill(-1);
    long_code.fill(-1);
    for (int i = 0; i < 20; ++i) {
        int byte = by_freq[(size_t)i];
        out[(size_t)i] = (uint8_t)byte;
        if (i < 4) {
            short_code[(size_t)byte] = i;
        } else {
            long_code[(size_t)byte] = i - 4;
        }
    }
    uint32_t acc = 0;
    int bits = 0;
    // Writes the highest bit first, and carries a part-filled byte over to the next call.
    auto emit = [&](uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++bits == 8) {
                out.push_back((uint8_t)acc);
                acc = 0;
                bits = 0;
            }
        }
    };
    for (uint8_t b : bytes) {
        if (short_code[b] >= 0) {
            emit(0, 1);
            emit((uint32_t)short_code[b], 2);
        } else if (long_code[b] >= 0) {
            emit(2, 2);
            emit((uint32_t)long_code[b], 4);
        } else {
            emit(3, 2);
            emit(b, 8);
        }
    }
    // Pads the last byte with zero bits. The stream has no end code, and the padding can look like
    // another short code, so a reader needs the expanded size to know where to stop.
    if (bits > 0) out.push_back((uint8_t)(acc << (8 - bits)));
    return out;
}

// Writes an 8-byte header (mark, size, two zero bytes) and then the coded stream. A size_field of
// 0 or more replaces the true expanded size, and the size has its own byte order, so a test can
// make headers that do not match the body.
std::vector<uint8_t> dungeon_compressed(const std::vector<uint8_t> &expanded, ByteOrder body_order,
                                        ByteOrder size_order, int64_t size_field) {
    uint32_t size = size_field >= 0 ? (uint32_t)size_field : (uint32_t)expanded.size();
    std::vector<uint8_t> out;
    // Both forms are the word 0x8104, written in the body's byte order.
    if (body_order == ByteOrder::Little) {
        out = {0x04, 0x81};
    } else {
        out = {0x81, 0x04};
    }
    for (int i = 0; i < 4; ++i) {
        int shift = size_order == ByteOrder::Big ? 24 - 8 * i : 8 * i;
        out.push_back((uint8_t)(size >> shift));
    }
    out.push_back(0);
    out.push_back(0);
    std::vector<uint8_t> stream = hmx_dungeon_stream(expanded);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Replaces an existing file. Returns false if the file cannot be opened or the stream reports a
// failed write.
bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    return (bool)f;
}

// Ids depend on the order of the add calls, so a new record belongs after the existing ones of its
// type if known ids are to stay the same. Squares are set before anything is placed, since
// set_square() clears the flag that place() sets.
StandardDungeon make_standard_dungeon() {
    StandardDungeon d;
    DungeonBuilder &b = d.builder;
    constexpr int kCorridor = 1, kPit = 2, kDoor = 4, kTeleporter = 5;
    int m0 = b.add_map(6, 5, 0);
    int m1 = b.add_map(6, 5, 1);
    for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 3; ++y) {
            b.set_square(m0, x, y, kCorridor);
            // The second map gets only the ring around the block, so (2, 2) and (3, 2) stay 0. The
            // teleporter's target (4, 1) lies on this ring.
            if (x == 1 || x == 4 || y == 1 || y == 3) b.set_square(m1, x, y, kCorridor);
        }
    }
    b.set_party(StandardDungeon::kStartX, StandardDungeon::kStartY, StandardDungeon::kStartDirection);
    b.set_square(m0, StandardDungeon::kDoorX, StandardDungeon::kDoorY, kDoor, 4);  // 4: closed
    b.set_square(m0, StandardDungeon::kPitX, StandardDungeon::kPitY, kPit, 8);     // 8: open
    b.set_square(m0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY, kTeleporter, 8);
    // Sets this square whether or not it lies on the ring, so the group placed below has a
    // corridor square.
    b.set_square(m1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y, kCorridor);

    d.door = b.place(b.add_door({.ornament = 1}), m0, StandardDungeon::kDoorX, StandardDungeon::kDoorY);
    d.sensor = b.place(b.add_sensor({.type = 1, .effect = 2, .target_x = StandardDungeon::kDoorX,
                                     .target_y = StandardDungeon::kDoorY}),
                       m0, StandardDungeon::kSensorX, StandardDungeon::kSensorY);
    d.teleporter = b.place(b.add_teleporter({.target_map = 1, .target_x = 4, .target_y = 1,
                                             .scope = 3, .audible = true}),
                           m0, StandardDungeon::kTeleporterX, StandardDungeon::kTeleporterY);
    d.mirror_text = b.place(b.add_text(StandardDungeon::kMirrorText), m0, StandardDungeon::kMirrorX,
                            StandardDungeon::kMirrorY, 1);
    d.group0 = b.place(b.add_group({.creature_type = 9, .cells = 0xFF, .health = {40, 0, 0, 0},
                                    .direction = 2}),
                       m0, StandardDungeon::kGroup0X, StandardDungeon::kGroup0Y);
    // The weapon has to exist before its group, whose record stores the weapon's id. It is on no
    // square, so chain() gives it the end mark that place() would have set.
    d.carried_weapon = b.add_weapon({.type = 8});
    b.chain({d.carried_weapon});
    d.group1 = b.place(b.add_group({.creature_type = 12, .cells = 0xE4, .health = {30, 25, 0, 0},
                                    .count_field = 1, .possessions = d.carried_weapon}),
                       m1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y);
    // The records from here on are neither placed nor chained, so they keep the link 0xFFFF and
    // count as free. With the carried weapon at index 0, the free weapons are 0x1401 and 0x1402.
    d.free_weapons[0] = b.add_weapon({});
    d.free_weapons[1] = b.add_weapon({});
    for (uint16_t &j : d.free_junk) j = b.add_junk({});
    d.free_projectile = b.add_projectile({});
    d.free_explosion = b.add_explosion({});
    // Leaves two unused entries, 0xFFFF, at the end of the first-thing table.
    b.add_spare_first_things(2);
    return d;
}

}  // namespace gktest
