/*
 * Builds seven small dungeons as in-memory models and writes their bytes at fixed positions of a
 * disc stream. dungeons() makes the models once, on first use: squares and things are laid first,
 * then ids are given out, then chains are linked, because a record stores the id of the thing
 * after it. add_dungeon_regions serialises the models, and the offset functions walk them in the
 * same order, so the two must change together. The region map counts offsets from the ISO stream,
 * while the public offset functions count from the start of dungeon_stream, which has zero sectors
 * in front.
 */
#include "support/veskar_disc_dungeons.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "support/veskar_disc_words.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"

namespace gktest::veskar {

namespace {

// Quest-block tables, typed again: map header, squares, ground references,
// first region, second region, text words.
constexpr size_t kUsTable[7][6] = {
    {172273, 172759, 174129, 175375, 178176, 182744},      {434995, 435689, 437157, 438321, 440320, 446156},
    {698812, 699261, 700469, 701641, 702464, 707784},      {959259, 959656, 960860, 961998, 964608, 971308},
    {1223484, 1223861, 1225263, 1226461, 1226752, 1233158}, {1482804, 1483296, 1485036, 1486316, 1488896, 1493124},
    {1746993, 1747436, 1749061, 1750205, 1751040, 1756174},
};
// There is no sixth column because no text words are written for this edition; column 5 must not
// be read from this table. In both tables the second region starts on a multiple of 2048, here
// 176128 = 86 * 2048.
constexpr size_t kJpTable[7][5] = {
    {170269, 170755, 172125, 173371, 176128}, {433488, 434182, 435650, 436814, 438272},
    {696929, 697378, 698586, 699758, 700416}, {957255, 957652, 958856, 959994, 962560},
    {1221579, 1221956, 1223358, 1224556, 1224704}, {1480800, 1481292, 1483032, 1484312, 1486848},
    {1744963, 1745406, 1747031, 1748175, 1748992},
};
// Levels by dungeon number less one. The first entry matches the four levels dungeon_one lays by
// hand; small_dungeon reads the others.
constexpr int kLevels[7] = {4, 8, 5, 6, 3, 4, 4};
// Sizes in 16-bit words, with three text codes to a word: dungeon 1's 316 words are 632 bytes made
// from 948 codes.
constexpr int kTextWords[7] = {316, 208, 224, 232, 224, 217, 232};
// Thing types below this number go to the first region, the rest to the second. With 1, dungeon 5
// keeps just its doors in the first.
constexpr int kFirstRegionTypes[7] = {4, 3, 3, 3, 1, 4, 3};
// Bytes per record by thing type. put() cuts or pads a record to this size, and
// thing_record_offset multiplies by it, so both depend on the same entry.
constexpr int kRecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
// Table offset t lies at t + this in the edition's ISO stream.
size_t table_shift(Edition e) { return e == Edition::Us ? 0 : 2048; }
// Length of the roster at the start of dungeon 1's text words, left out when those are written
// here.
constexpr size_t kRosterBytes = 360;

// Stores the low byte first over two bytes that must already exist; it never grows the string,
// which is why callers append two spaces before calling it.
void le16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v & 0xFF);
    b[at + 1] = (char)(v >> 8);
}

struct Thing {
    int type;
    // 0 to 3: it becomes the top two bits of the id.
    int cell;
    std::string record;  // its size; the next-thing word is filled at the end
    // Stays 0 until dungeons() has all things of a dungeon and numbers them.
    uint16_t id = 0;
};

struct Level {
    int width, height;
    std::vector<uint8_t> squares;  // [x * height + y]
    // Keyed by (x, y); the values are indexes into Dungeon::things in chain order, the first being
    // the one the ground reference names.
    std::map<std::pair<int, int>, std::vector<size_t>> chains;
    // Squares run down a column before moving right. x and y must lie inside the level: a y equal
    // to height would land on the top of the next column.
    uint8_t &at(int x, int y) { return squares[(size_t)x * (size_t)height + (size_t)y]; }
};

struct Dungeon {
    std::vector<Level> levels;
    std::vector<Thing> things;
    DungeonCounts counts{};

    // The reference points into the vector, so it holds only until the next add_level call.
    Level &add_level(int w, int h) {
        levels.push_back({w, h, std::vector<uint8_t>((size_t)w * (size_t)h, 0), {}});
        return levels.back();
    }
    // A thing on (x, y) of a level, appended to the square's chain.
    void put(int level, int x, int y, int type, const std::string &record, int cell = 0) {
        Thing t{type, cell, record};
        // Brings the record to the fixed size of its type, so a short one is filled with zeros.
        t.record.resize((size_t)kRecordSize[type], '\0');
        // The index is taken before the push below, when size() is still the position the new
        // thing will get.
        levels[(size_t)level].chains[{x, y}].push_back(things.size());
        // Bit 0x10 marks a square that holds things. Since it is OR-ed in, the square's own value
        // has to be set before put(): a door's 0x80 becomes 0x90, and assigning 0x80 afterwards
        // would lose the mark.
        levels[(size_t)level].at(x, y) |= 0x10;
        things.push_back(t);
        // Counted here for all types; the per-type counters are raised by the code that calls
        // put().
        ++counts.occurrences;
    }
};

std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += (char)b;
    return s;
}

std::string door() { return bytes({0, 0, 0, 0}); }

std::string teleporter(int tx, int ty, int level) {
    std::string r(6, '\0');
    // Target x takes the low five bits and y the bits from 5 up: (1, 1) gives 1 | 32 = 0x21.
    le16(r, 2, (uint16_t)(tx | (ty << 5)));
    r[5] = (char)level;
    return r;
}

// A party-event (type 3) or generator (type 6) actuator.
std::string actuator(int type, int value, int effect, int delay, int tx, int ty, int cell = 0, int once = 0) {
    // The fields are shifted but not masked, so a value too wide spills into its neighbour.
    // Dungeon 1's plate, type 3 with effect 1, delay 2 and target (4, 1), gives the words 0x0003,
    // 0x0108 and 0x0900.
    std::string r(8, '\0');
    le16(r, 2, (uint16_t)(type | (value << 7)));
    le16(r, 4, (uint16_t)((once << 2) | (effect << 3) | (delay << 7)));
    le16(r, 6, (uint16_t)((cell << 4) | (tx << 6) | (ty << 11)));
    return r;
}

std::string monster(int kind, int hp0, int hp1, int member_code) {
    std::string r(16, '\0');
    le16(r, 2, 0x0123);
    r[4] = (char)kind;
    r[5] = 0x09;
    le16(r, 6, (uint16_t)hp0);
    le16(r, 8, (uint16_t)hp1);
    // The member code sits in the top three bits, so code 1 is stored as 0x20.
    r[14] = (char)(member_code << 5);
    r[15] = 0x02;
    return r;
}

// An item of thing type 5-10 with its item code where the type keeps it.
std::string item(int type, int code) {
    // The code is in the low seven bits of byte 2 for types 5, 6 and 10, above the low three bits
    // of byte 3 for type 7, and in the low five bits of byte 3 for type 8. Type 9 ignores it.
    switch (type) {
    case 5: return bytes({0, 0, code & 0x7F, 0x05});
    case 6: return bytes({0, 0, code & 0x7F, 0x0B});
    case 7: return bytes({0, 0, 0x2A, (code << 3) | 0x05});
    case 8: return bytes({0, 0, 0x11, code & 0x1F});
    case 9: return bytes({0, 0, 0x34, 0x12, 0x78, 0x56, 0, 0});
    default: return bytes({0, 0, code & 0x7F, 0x40});
    }
}

// Every item materialises once the dungeon's names are bound; those with a
// name index (not type 9, code 65 or less) are the ones that get a name.
void count_item(Dungeon &d, int code, int type) {
    // In dungeon 1 the six items give 6, 6 and 4: type 9 and the type-10 item of code 70 are left
    // out of the last count.
    ++d.counts.items;
    ++d.counts.items_named;
    if (type != 9 && code <= 65) ++d.counts.items_with_names;
}

// The order of the put() calls matters twice: it sets the chain order on a shared square and the
// index of a thing within its type. The type-3 things are the plate (0), the generator (1) and the
// facing square's actuator (2), and callers of thing_record_offset and thing_id rely on those
// numbers.
Dungeon dungeon_one() {
    Dungeon d;
    // Must not be used once the loop at the end adds levels 1 to 3, which may move the vector's
    // contents; put() takes a level index instead.
    Level &l0 = d.add_level(8, 5);
    auto floor = [&](int x, int y) { l0.at(x, y) = 0x20; };
    for (int x = 1; x <= 6; ++x) floor(x, 1);
    floor(1, 2);
    floor(1, 3);
    floor(3, 3);
    floor(4, 3);
    // The top three bits hold the square type: 0x20 is 1 for floor, 0x80 is 4, 0xA8 is 5 with bit
    // 0x08 set, and 0xC0 is 6.
    l0.at(d1::kDoor.x, d1::kDoor.y) = 0x80;
    l0.at(d1::kTeleporter.x, d1::kTeleporter.y) = 0xA8;  // active
    l0.at(d1::kWall.x, d1::kWall.y) = 0xC0;              // type-6 wall, closed
    using namespace d1;
    // Indexed by thing type less 5. The 0 belongs to type 9, whose record takes no code.
    const int codes[6] = {3, 4, 5, 7, 0, kUnnamedItemCode};
    for (int t = 5; t <= 7; ++t) {
        // The three items share one square but take cells 0, 1 and 2.
        d.put(0, kItems.x, kItems.y, t, item(t, codes[t - 5]), t - 5);
        count_item(d, codes[t - 5], t);
    }
    d.put(0, kPlate.x, kPlate.y, 3, actuator(3, 0, 1, kDoorDelay, kDoor.x, kDoor.y));
    ++d.counts.actuators;
    d.put(0, kDoor.x, kDoor.y, 0, door());
    ++d.counts.doors;
    // A generator is a type-3 thing too, so it raises both the actuator and the generator counter.
    d.put(0, kGenerator.x, kGenerator.y, 3, actuator(6, 2, 0, 9, 0, 0));
    ++d.counts.actuators;
    ++d.counts.generators;
    d.put(0, kTeleporter.x, kTeleporter.y, 1, teleporter(kLevel1Arrival.x, kLevel1Arrival.y, 1));
    ++d.counts.teleporters;
    // Placed before the items on this square, so the text heads the chain and its id is the ground
    // reference.
    d.put(0, kText.x, kText.y, 2, bytes({0, 0, 0x09, 0}));
    ++d.counts.texts;
    for (int t = 8; t <= 10; ++t) {
        d.put(0, kText.x, kText.y, t, item(t, codes[t - 5]), 1);
        count_item(d, codes[t - 5], t);
    }
    d.put(0, kFacing.x, kFacing.y, 3, actuator(3, 2, 0, 0, kWall.x, kWall.y));
    ++d.counts.actuators;
    d.put(0, kMonster.x, kMonster.y, 4, monster(2, 30, 30, 1));
    ++d.counts.monsters;

    // Levels 1-3: a corridor, the teleporters onward on 1 and 2.
    for (int l = 1; l <= 3; ++l) {
        Level &lv = d.add_level(6, 4);
        for (int x = 1; x <= 4; ++x) lv.at(x, 1) = 0x20;
        // Level 3 ends the line, which makes three teleporters in the dungeon.
        if (l < 3) {
            lv.at(4, 1) = 0xA8;
            d.put(l, 4, 1, 1, teleporter(1, 1, l + 1));
            ++d.counts.teleporters;
        }
    }
    return d;
}

// A small valid dungeon: a door, a named item and a monster group on
// level 0, plain corridors below. The items lie on the entrance, where the
// party cannot pick them up; dungeon 4's, whose names Track 19 also holds,
// lie on the square east of it instead, with no door on that narrow level.
Dungeon small_dungeon(int number) {
    Dungeon d;
    for (int l = 0; l < kLevels[number - 1]; ++l) {
        // Widths run from 4 to 7 and heights from 3 to 5, so row 1 is always inside the border.
        Level &lv = d.add_level(4 + (l + number) % 4, 3 + l % 3);
        for (int x = 1; x < lv.width - 1; ++x) lv.at(x, 1) = 0x20;
    }
    Level &l0 = d.levels[0];
    Square items{1, 1};
    if (number == 4) {
        items = d4::kItems;
    } else {
        l0.at(2, 1) = 0x80;
        d.put(0, 2, 1, 0, door());
        ++d.counts.doors;
    }
    // Gives 12 to 17, below the limit of 65, so both items of these dungeons count as having
    // names.
    const int code = number + 10;
    d.put(0, items.x, items.y, 5, item(5, code));
    count_item(d, code, 5);
    d.put(0, items.x, items.y, 8, item(8, number));
    count_item(d, number, 8);
    // Fails just for dungeon 4, whose level 0 is 4 wide: x = 3 is its border column there.
    if (l0.width > 4) {
        d.put(0, 3, 1, 4, monster(number, 10 * number, 0, 0));
        ++d.counts.monsters;
    }
    return d;
}

const std::array<Dungeon, 7> &dungeons() {
    static const std::array<Dungeon, 7> all = [] {
        std::array<Dungeon, 7> a;
        a[0] = dungeon_one();
        for (int n = 2; n <= 7; ++n) a[(size_t)n - 1] = small_dungeon(n);
        // Ids by type in order of addition, then every chain linked.
        for (Dungeon &d : a) {
            int next_index[16] = {};
            // Cell in bits 14-15, type in bits 10-13, index within the type below. Dungeon 1's
            // type-7 item in cell 2 gets 0x8000 | 0x1C00 | 0 = 0x9C00.
            for (Thing &t : d.things) t.id = (uint16_t)((t.cell << 14) | (t.type << 10) | next_index[t.type]++);
            for (Level &l : d.levels) {
                for (auto &[square, chain] : l.chains) {
                    for (size_t k = 0; k < chain.size(); ++k) {
                        // 0xFFFE ends a chain. On dungeon 1's item square the type-5 record stores
                        // 0x5800, the type-6 record 0x9C00 and the type-7 record 0xFFFE.
                        const uint16_t next = k + 1 < chain.size() ? d.things[chain[k + 1]].id : 0xFFFE;
                        le16(d.things[chain[k]].record, 0, next);
                    }
                }
            }
        }
        return a;
    }();
    return all;
}

// The header: nine arrays of n bytes, sixteen counts, n byte pairs, level
// words A and B, the extra words, 4 unread bytes, 8 tail bytes and a word.
std::string map_header(const Dungeon &d) {
    // For dungeon 1, with four levels and 22 extra words, the header comes to 152 bytes.
    const size_t n = d.levels.size();
    std::string h;
    uint32_t c = 0;
    for (size_t a = 0; a < 9; ++a) {
        for (size_t l = 0; l < n; ++l) {
            const Level &lv = d.levels[l];
            // The first two arrays hold width and height less one, so 8 is stored as 7. The other
            // seven are filler that differs by array and level: array 3, level 2 is 0x32.
            h += (char)(a == 0 ? lv.width - 1 : a == 1 ? lv.height - 1 : (int)(0x10 * a + l));
        }
    }
    // One extra word per column, less one per level.
    for (const Level &lv : d.levels) c += (uint32_t)lv.width - 1;
    int counts[16] = {};
    for (const Thing &t : d.things) ++counts[t.type];
    for (int t = 0; t < 16; ++t) {
        h += "  ";
        le16(h, h.size() - 2, (uint16_t)counts[t]);
    }
    for (size_t l = 0; l < n; ++l) h += bytes({(int)(0xA0 + l), (int)(0xB0 + l)});
    for (size_t l = 0; l < 2 * n; ++l) {
        h += "  ";
        // The first n words are the A words, 0x0100 plus the level, the next n the B words, 0x0200
        // plus the level.
        le16(h, h.size() - 2, (uint16_t)(0x0100 * (l / n + 1) + l % n));
    }
    for (uint32_t k = 0; k < c; ++k) {
        h += "  ";
        le16(h, h.size() - 2, (uint16_t)(0x3000 + k));
    }
    h += std::string(4, '\0');
    h += bytes({0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x78, 0x56, 0x34, 0x12});
    return h;
}

}  // namespace

const DungeonCounts &dungeon_counts(int dungeon) { return dungeons()[(size_t)dungeon - 1].counts; }

// Builds a new string at each call, so load_dungeon1 keeps its copy in a static.
std::string dungeon_stream(Edition edition) {
    return std::string(edition == Edition::Us ? 225 * kUserSector : 224 * kUserSector, '\0') +
           (edition == Edition::Us ? disc().us_stream : disc().jp_stream);
}

int load_dungeon1(VeskarV1World *world) {
    static const std::string stream = dungeon_stream(Edition::Us);
    veskar_v1_world_init(world);
    // The summary holds every thing occurrence: kept off the stack.
    const auto summary = std::make_unique<VeskarV1Track02DungeonLoad>();
    return veskar_v1_track02_load_full_dungeon(world, 1, reinterpret_cast<const uint8_t *>(stream.data()),
                                               stream.size(), summary.get());
}

namespace {

size_t table(Edition e, int dungeon, int column) {
    // 460800 is 225 sectors of 2048 bytes. It serves both editions: the Japanese stream has 224
    // sectors in front, and its table offsets lie one sector further on in the ISO stream.
    return 460800 + (e == Edition::Us ? kUsTable[dungeon - 1][column] : kJpTable[dungeon - 1][column]);
}

}  // namespace

size_t map_header_offset(Edition e, int dungeon) { return table(e, dungeon, 0); }

size_t square_offset(Edition e, int dungeon, int level, int x, int y) {
    const Dungeon &d = dungeons()[(size_t)dungeon - 1];
    // Skips the whole levels before this one. Level 1, square (4, 1) of dungeon 1 lies 40 + 4 * 4
    // + 1 = 57 bytes in.
    size_t at = table(e, dungeon, 1);
    for (int l = 0; l < level; ++l) at += d.levels[(size_t)l].squares.size();
    return at + (size_t)x * (size_t)d.levels[(size_t)level].height + (size_t)y;
}

size_t thing_record_offset(Edition e, int dungeon, int type, int index) {
    const Dungeon &d = dungeons()[(size_t)dungeon - 1];
    const int split = kFirstRegionTypes[dungeon - 1];
    size_t at = table(e, dungeon, type < split ? 3 : 4);
    // Adds up the smaller types that share the region. In dungeon 1 the facing square's actuator
    // (type 3, index 2) follows 4 bytes of doors, 18 of teleporters and 4 of texts, so it starts
    // at 26 + 2 * 8 = 42. The index is not checked against the things present.
    for (int t = type < split ? 0 : split; t < type; ++t) {
        for (const Thing &th : d.things) at += th.type == t ? th.record.size() : 0;
    }
    return at + (size_t)index * (size_t)kRecordSize[type];
}

uint16_t thing_id(int dungeon, int type, int index) {
    int seen = 0;
    for (const Thing &th : dungeons()[(size_t)dungeon - 1].things) {
        // seen advances on things of the wanted type alone. If there are too few, the result is
        // 0xFFFF, which differs from the chain end 0xFFFE.
        if (th.type == type && seen++ == index) return th.id;
    }
    return 0xFFFF;
}

namespace {

// The spawn tables at their ISO offsets (both editions): the pointer table,
// five zones, the edition's marker, and the consumer's 269 bytes forced to
// their hash.
void add_spawn_regions(RegionMap &map, Edition edition) {
    const bool us = edition == Edition::Us;
    const std::string tag = us ? "us spawn " : "jp spawn ";
    const uint16_t pointers[8][4] = {{370, 10122, 88, 363},  {370, 10122, 215, 363}, {408, 10122, 258, 363},
                                     {370, 10122, 297, 363}, {430, 10122, 336, 363}, {450, 10122, 0, 0},
                                     {463, 10122, 0, 0},     {476, 10122, 0, 0}};
    std::string table(64, '\0');
    for (size_t p = 0; p < 8; ++p)
        for (size_t k = 0; k < 4; ++k) le16(table, 8 * p + 2 * k, pointers[p][k]);
    map.add(tag + "pointers", 2111512, table);
    // The third word of pointer rows 0 to 4 gives the zone's place counted from 2111488: 88 leads
    // to 2111576 and 215 to 2111703. Move a zone and its pointer together.
    const size_t zones[5] = {2111576, 2111703, 2111746, 2111785, 2111824};
    const int zone_values[5][6] = {{47, 44, 3, 5, 14, 2}, {27, 24, 2, 4, 16, 2}, {23, 20, 2, 4, 16, 2},
                                   {23, 20, 2, 4, 16, 2}, {0, 24, 8, 10, 18, 2}};
    for (size_t z = 0; z < 5; ++z) {
        std::string zone(8, '\0');
        // Two words, then four single bytes.
        le16(zone, 0, (uint16_t)zone_values[z][0]);
        le16(zone, 2, (uint16_t)zone_values[z][1]);
        for (size_t k = 0; k < 4; ++k) zone[4 + k] = (char)zone_values[z][2 + k];
        map.add(tag + "zone " + std::to_string(z), zones[z], zone);
    }
    std::string marker;
    if (us) {
        for (const char *name : {"AKUTUBA", "DRATOR", "FORMIC", "SARMON", "SHADO", "THIEF", "DEMON"}) {
            std::string n = name;
            // Names are padded to seven characters plus one closing byte. That byte is 1 for the
            // first six and 0 for the last, which is added when the marker is 48 bytes long.
            n.resize(7, ' ');
            marker += n + (marker.size() < 48 ? '\x01' : '\0');
        }
    } else {
        marker = bytes({0x4E, 0x82, 0x60, 0x82, 0x6A, 0x82, 0x74, 0x82, 0x73, 0x82, 0x74, 0x82, 0x61, 0x82, 0x60, 0x81, 0x8F,
                        0x82, 0x63, 0x82, 0x71, 0x82, 0x60, 0x82, 0x73, 0x82, 0x6E, 0x82, 0x71, 0x81, 0x40, 0x81, 0x8F,
                        0x82, 0x65, 0x82, 0x6E, 0x82, 0x71, 0x82, 0x6C, 0x82, 0x68, 0x82, 0x62, 0x81, 0x40, 0x81, 0x8F});
    }
    map.add(tag + "marker", 2111983, marker);
    map.add_fnv(tag + "consumer", us ? 92389 : 92370, 269, us ? 0xEB241D19u : 0x7DC1E453u);
}

}  // namespace

void add_dungeon_regions(RegionMap &map, Edition edition) {
    add_spawn_regions(map, edition);
    const bool us = edition == Edition::Us;
    const std::string tag = us ? "us dungeon " : "jp dungeon ";
    for (int n = 1; n <= 7; ++n) {
        const Dungeon &d = dungeons()[(size_t)n - 1];
        size_t o[6];
        for (int k = 0; k < 5; ++k) o[k] = (us ? kUsTable[n - 1][k] : kJpTable[n - 1][k]) + table_shift(edition);
        // The 0 is never used, as the Japanese pass leaves the loop body before the text words.
        o[5] = us ? kUsTable[n - 1][5] : 0;
        const std::string name = tag + std::to_string(n);
        map.add(name + " map header", o[0], map_header(d));
        std::string squares, refs;
        for (const Level &lv : d.levels) {
            squares.append(lv.squares.begin(), lv.squares.end());
            for (int x = 0; x < lv.width; ++x) {
                for (int y = 0; y < lv.height; ++y) {
                    // One reference per occupied square, in the same order as the square bytes,
                    // naming the first thing of its chain.
                    auto chain = lv.chains.find({x, y});
                    if (chain == lv.chains.end()) continue;
                    refs += "  ";
                    le16(refs, refs.size() - 2, d.things[chain->second.front()].id);
                }
            }
        }
        map.add(name + " squares", o[1], squares);
        map.add(name + " ground references", o[2], refs);
        std::string regions[2];
        // Groups records by type and keeps the order of addition within one, which is what the
        // id's index and thing_record_offset count on.
        for (int t = 0; t < 16; ++t) {
            for (const Thing &th : d.things)
                if (th.type == t) regions[t < kFirstRegionTypes[n - 1] ? 0 : 1] += th.record;
        }
        // Dungeon 4 has no thing of types 0 to 2, so its first region is empty and gets no entry.
        if (!regions[0].empty()) map.add(name + " first region", o[3], regions[0]);
        if (!regions[1].empty()) map.add(name + " second region", o[4], regions[1]);
        if (!us) continue;
        // Our own text words; dungeon 1's start with the roster, which the
        // word regions already write.
        std::vector<uint8_t> codes;
        // Codes run from 1 to 26, and the dungeon number shifts the pattern so that the texts
        // differ.
        for (int k = 0; k < 3 * kTextWords[n - 1]; ++k) codes.push_back((uint8_t)(1 + (k * 7 + n) % 26));
        std::vector<uint16_t> words = pack_codes(codes);
        words.resize((size_t)kTextWords[n - 1]);
        std::string text(words.size() * 2, '\0');
        for (size_t k = 0; k < words.size(); ++k) le16(text, 2 * k, words[k]);
        // Dungeon 1 writes its last 632 - 360 = 272 bytes, starting 360 bytes further on, so the
        // roster is not overwritten.
        const size_t skip = n == 1 ? kRosterBytes : 0;
        map.add(name + " text words", o[5] + skip, text.substr(skip));
    }
}

}  // namespace gktest::veskar
