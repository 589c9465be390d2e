// Title C's dungeon file written from its layout alone, in the three layouts
// the program reads: big-endian (magic 0x3093, 0x3094 or 0x313B), plain
// (little-endian, map data right after the records) and G1 (little-endian,
// a 256-byte gap before the column table and an extension block of records
// beyond the header's counts). The column table, the thing list (free 0xFFFF
// entries last), the record links, the text block and each map's ornament
// lists are derived from what was added, so they always agree.
//
//   gktest::Tk2DungeonWriter w;
//   int m = w.add_map({.width = 8, .height = 6});       // all walls
//   w.set_square(m, 1, 1, gktest::kTk2Floor);            // type, low bits
//   uint16_t door = w.add_record(0, {0x0003});           // words after the link
//   w.place(door, m, 2, 1);                              // appends to the square
//   w.set_party(1, 1, 2);
//   std::vector<uint8_t> file = w.bytes(gktest::Tk2DungeonLayout::G1);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

enum class Tk2DungeonLayout { BigEndian, Plain, G1 };

// Square types (tile bits 5-7).
enum : uint8_t {
    kTk2Wall = 0,
    kTk2Floor = 1,
    kTk2Pit = 2,
    kTk2Stairs = 3,
    kTk2Door = 4,
    kTk2Teleporter = 5,
    kTk2TrickWall = 6,
    kTk2Outside = 7,
};

// Record sizes in bytes by database (doors, teleporters, texts, actuators,
// creatures, weapons, clothing, scrolls, potions, containers, miscellaneous,
// three empty ones, missiles, clouds).
inline constexpr int kTk2RecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// The one extension shape the program recognises: 725 actuators, then 5,800
// bytes in, 127 creatures, in a block of 8,237 (or 7,841) bytes, when the
// header counts 299 actuators and 173 creatures.
inline constexpr int kTk2G1Actuators = 299, kTk2G1Creatures = 173;
inline constexpr int kTk2ExtActuators = 725, kTk2ExtCreatures = 127;
inline constexpr int kTk2ExtCreatureOffset = 5800, kTk2ExtBlockSize = 8237;

struct Tk2MapSpec {
    int width = 1, height = 1;
    int origin_x = 0, origin_y = 0;
    int level = 0;
    int style = 0;                // descriptor word 14 bits 4-7
    int door_a = 0, door_b = 0;   // word 14 bits 8-11 and 12-15
    bool door_a_present = false;  // word 2 bit 7
    bool door_b_present = false;  // word 2 bit 8
    std::vector<uint8_t> wall_ornaments{}, floor_ornaments{}, door_ornaments{};  // at most 15 each
    int light = 0;  // descriptor word 12 bits 12-15: a dark map's light term (0 lit)
};

class Tk2DungeonWriter {
public:
    // A map of all walls; returns its number. At most 64 maps of 1-32 by 1-32.
    int add_map(const Tk2MapSpec &spec);
    int map_count() const { return (int)maps_.size(); }
    const Tk2MapSpec &map(int m) const { return maps_[(size_t)m].spec; }

    // Bits 5-7 the type, bits 0-3 as given; bit 4 is the writer's (set when
    // the square holds records).
    void set_square(int map, int x, int y, uint8_t type, uint8_t low_bits = 0);
    uint8_t square(int map, int x, int y) const;
    bool marked(int map, int x, int y) const;

    // A record of the database with these words after the link word (missing
    // words are 0); returns its link (database << 10 | index). A record
    // nobody places or chains stays free (link word 0xFFFF).
    uint16_t add_record(int db, const std::vector<uint16_t> &words);
    // The same from the record's bytes after the link word, in memory order
    // (byte 2 first); pairs become words low byte first.
    uint16_t add_record_bytes(int db, const std::vector<uint8_t> &bytes);
    // A record of the extension block (databases 3 and 4 only); its index
    // follows the header's count.
    uint16_t add_extension_record(int db, const std::vector<uint16_t> &words);
    int record_count(int db) const { return (int)records_[db].size(); }
    int extension_count(int db) const { return (int)ext_[db].size(); }
    std::vector<uint16_t> &record_words(uint16_t link);

    // Appends the record (with the cell in bits 14-15 of the link that
    // names it) to the square's chain; returns the link as stored.
    uint16_t place(uint16_t link, int map, int x, int y, int cell = 0);
    // Links records after `first` one after another (possessions, contents).
    void chain(uint16_t first, const std::vector<uint16_t> &rest);
    // A thing-list entry that names no record of this file (a link past a
    // table, 0xFFFF): the square is marked and holds only this entry.
    void set_raw_root(int map, int x, int y, uint16_t entry);
    // The square's thing-list entry as it will be written (0xFFFE when not
    // marked).
    uint16_t root(int map, int x, int y) const;

    // A text in the text block; returns its word index. Letters A-Z, space,
    // '.', '\n'; other characters are refused (returns 0xFFFF).
    uint16_t add_text(const std::string &text);
    // Raw 5-bit codes, three a word, ended by code 31.
    uint16_t add_text_codes(const std::vector<uint8_t> &codes);
    int text_words() const { return (int)text_.size(); }

    void set_party(int x, int y, int facing) { party_x_ = x, party_y_ = y, party_facing_ = facing; }
    // Free thing-list entries after the used ones (big-endian and plain; the
    // G1 count is fixed by the party start square, which shares its word).
    void set_spare_things(int n) { spare_ = n; }
    // The size of the extension block (G1 and magic 0x3093/0x3094); at least
    // the records added, 8,237 by default.
    void set_extension_block_size(int n) { ext_block_ = n; }

    // The file in a layout; empty when the content cannot be written in it
    // (a G1 start square whose word is below the number of marked squares, a
    // database 15 count that is not map 0's square offset, an extension that
    // does not fit, ornament lists past the end of the map data).
    std::vector<uint8_t> bytes(Tk2DungeonLayout layout, uint16_t magic = 0x3094,
                               std::string *why = nullptr) const;

    // The dungeon part of an original saved game of the G1 dungeon: its
    // tables laid out as in the plain layout (the same thing-list count and
    // map offsets; the extension records after the file records of their
    // database, so every link names the same record) with bytes 2-3 holding
    // the map data size.
    std::vector<uint8_t> save_prefix(bool big_endian = false) const;

    // Totals of what the writer holds, as the program counts them.
    int marked_squares() const;
    // The thing-list entry count and the G1 party word for the party.
    int g1_thing_count() const;

private:
    struct Map {
        Tk2MapSpec spec;
        std::vector<uint8_t> tiles;   // column by column
        std::vector<uint16_t> roots;  // per square, 0xFFFE when none
        std::vector<uint16_t> tails;  // last link of the chain, per square
    };
    std::vector<Map> maps_;
    std::vector<std::vector<uint16_t>> records_[16];  // words after... word 0 included
    std::vector<std::vector<uint16_t>> ext_[16];
    std::vector<uint16_t> text_;
    int party_x_ = 0, party_y_ = 0, party_facing_ = 0;
    int spare_ = 4;
    int ext_block_ = kTk2ExtBlockSize;

    std::vector<uint16_t> *record_at(uint16_t link);
    std::vector<uint8_t> write(Tk2DungeonLayout layout, uint16_t magic, bool save, bool save_big,
                               std::string *why) const;
    static size_t sq(const Map &m, int x, int y) {
        return (size_t)x * (size_t)m.spec.height + (size_t)y;
    }
};

}  // namespace gktest
