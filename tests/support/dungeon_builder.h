// Writes small title A/B dungeon files for tests: plain, compressed, and the
// in-memory form with its trailing checksum. See tests/README.md.
//
//   gktest::DungeonBuilder b;
//   int m = b.add_map(6, 5);                      // all walls
//   b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
//   b.set_party(1, 1, 2);
//   uint16_t door = b.add_door({.ornament = 3});
//   b.place(door, m, 1, 1);                       // sets the square's thing bit
//   std::vector<uint8_t> file = b.body();         // what DUNGEON.DAT holds
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

enum class ByteOrder { Little, Big };

// Thing records, one struct per type, fields as the dungeon file packs them.
// Unset fields are zero; a record's link is set by place() and chain().
struct DoorFields {
    int door_type = 0;
    int ornament = 0;
    bool vertical = false;
    bool button = false;
    bool bit7 = false;
    bool bit8 = false;
};
struct TeleporterFields {
    int target_map = 0;
    int target_x = 0;
    int target_y = 0;
    int rotation = 0;
    bool absolute_rotation = false;
    int scope = 0;
    bool audible = false;
};
struct SensorFields {
    int type = 0;
    int data = 0;
    bool once_only = false;
    int effect = 0;
    bool revert_effect = false;
    bool audible = false;
    int value = 0;
    bool local_effect = false;
    int ornament = 0;
    int target_x = 0;
    int target_y = 0;
    int target_cell = 0;
};
struct GroupFields {
    int creature_type = 0;
    int cells = 0;
    uint16_t health[4] = {0, 0, 0, 0};
    int behaviour = 0;
    int count_field = 0;  // creatures minus one
    int direction = 0;
    bool bit10 = false;
    uint16_t possessions = 0xFFFE;
};
struct WeaponFields {
    int type = 0;
    bool cursed = false;
    bool poisoned = false;
    int charge_count = 0;
    bool broken = false;
};
struct ArmourFields {
    int type = 0;
    bool cursed = false;
    int charge_count = 0;
    bool broken = false;
};
struct ScrollFields {
    int text_string_index = 0;
    int state = 0;
};
struct PotionFields {
    int type = 0;
    int power = 0;
};
struct ContainerFields {
    int container_type = 0;
    uint16_t contents = 0xFFFE;
};
struct JunkFields {
    int type = 0;
    int charge_count = 0;
};
struct ProjectileFields {
    uint16_t object = 0xFFFE;
    int kinetic_energy = 0;
    int attack = 0;
    uint16_t event_index = 0;
};
struct ExplosionFields {
    int type = 0;
    bool centred = false;
    int attack = 0;
};

class DungeonBuilder {
public:
    // Header fields written as given.
    uint16_t header_word0 = 99;
    uint8_t header_byte5 = 0;

    // A map of all walls; returns its index. Width and height 1 to 32.
    int add_map(int width, int height, int level = 0, int origin_x = 0, int origin_y = 0);
    // Widens and lengthens a map to the right and downwards (1 to 32 each,
    // never smaller than it is); the new squares are walls and everything
    // already placed keeps its coordinates.
    void grow_map(int map, int width, int height);
    // Raw parts of a map record: the two stored words, the nibble words
    // (word B's bits 4-7 are always the trailing byte count) and the bytes
    // that follow its squares (0 to 15).
    void set_map_words(int map, uint16_t word2, uint16_t word4, uint16_t word_a, uint16_t word_b,
                       uint16_t word_c);
    void set_trailing_bytes(int map, const std::vector<uint8_t> &bytes);
    // The map's wall, floor and door ornament lists (0 to 15 each), stored
    // after its trailing bytes; their counts go into word A bits 0-3 and
    // 8-11 and word B bits 0-3.
    void set_ornament_lists(int map, const std::vector<uint8_t> &wall, const std::vector<uint8_t> &floor,
                            const std::vector<uint8_t> &door);

    // Element type in bits 5-7, element bits in 0-3. The thing bit (0x10) is
    // managed by place(); setting it here marks a square with no list.
    void set_square(int map, int x, int y, int element, int low_bits = 0);
    void set_square_byte(int map, int x, int y, uint8_t byte);
    uint8_t square_byte(int map, int x, int y) const;
    void set_party(int x, int y, int direction);

    // Each add_ returns the new thing's id (cell 0). A record nobody links
    // stays free (link 0xFFFF).
    uint16_t add_door(const DoorFields &fields);
    uint16_t add_teleporter(const TeleporterFields &fields);
    uint16_t add_sensor(const SensorFields &fields);
    uint16_t add_group(const GroupFields &fields);
    uint16_t add_weapon(const WeaponFields &fields);
    uint16_t add_armour(const ArmourFields &fields);
    uint16_t add_scroll(const ScrollFields &fields);
    uint16_t add_potion(const PotionFields &fields);
    uint16_t add_container(const ContainerFields &fields);
    uint16_t add_junk(const JunkFields &fields);
    uint16_t add_projectile(const ProjectileFields &fields);
    uint16_t add_explosion(const ExplosionFields &fields);
    // Any record as its little-endian bytes (padded or cut to the type's size;
    // type 11, title B's extended pool, takes 256-byte records).
    uint16_t add_raw(int type, const std::vector<uint8_t> &record);

    // Texts. add_text packs the text ('A'-'Z', ' ', '.', '\n', 'a'-'x',
    // '0'-'7') and adds a text-string thing pointing at it.
    uint16_t add_text(const std::string &text, bool visible = true);
    // Packs raw 5-bit codes (an end code is not added) and returns the word
    // offset where they start; the last word is filled with end codes.
    int add_text_codes(const std::vector<int> &codes);
    uint16_t add_text_string(int word_offset, bool visible = true);
    // Raw words appended to the text data; returns their offset.
    int add_text_words(const std::vector<uint16_t> &words);

    // Appends the thing to the square's list (in that order) and returns the
    // id with its cell bits, as stored in links and the first-thing table.
    uint16_t place(uint16_t thing, int map, int x, int y, int cell = 0);
    // Links things one after another (possessions, container contents); the
    // last one ends the list.
    void chain(const std::vector<uint16_t> &things);
    // Overwrites one creature's health in a group already added.
    void set_group_health(uint16_t group, int creature, uint16_t health);
    // Overwrites the creature type of a group already added.
    void set_group_creature_type(uint16_t group, int creature_type);
    // Overwrites a record's link after placing, to build damaged lists.
    void force_link(uint16_t thing, uint16_t link) { set_link(thing, link); }
    // Free (0xFFFF) entries after the used first-thing entries.
    void add_spare_first_things(int count);
    // Cuts or pads the first-thing table to exactly `count` entries.
    void force_first_thing_count(int count);

    // The dungeon file: header to squares.
    std::vector<uint8_t> body(ByteOrder order = ByteOrder::Little) const;
    // Body plus the 16-bit byte sum, as held in memory and in saves.
    std::vector<uint8_t> with_checksum(ByteOrder order = ByteOrder::Little) const;
    // The compressed file (signature, expanded size, stream) of body(order).
    std::vector<uint8_t> compressed(ByteOrder order = ByteOrder::Little) const;

    int map_count() const { return (int)maps_.size(); }

private:
    struct Map {
        int width = 1, height = 1, level = 0, origin_x = 0, origin_y = 0;
        uint16_t word2 = 0, word4 = 0, word_a = 0, word_b = 0, word_c = 0;
        std::vector<uint8_t> squares;   // column order
        std::vector<uint8_t> trailing;
        std::vector<uint8_t> ornament_lists;  // wall, floor and door, after the trailing bytes
        std::vector<std::vector<uint16_t>> lists;  // per square, column order
    };
    struct Record {
        int type;
        std::vector<uint8_t> bytes;  // little-endian
    };
    uint16_t add_record(int type, const std::vector<uint16_t> &words);
    Record *record_of(uint16_t thing);
    void set_link(uint16_t thing, uint16_t link);

    std::vector<Map> maps_;
    std::vector<Record> records_;
    std::vector<uint16_t> text_words_;
    uint16_t party_location_ = 0;
    int spare_first_things_ = 0;
    int forced_first_things_ = -1;
};

// Appends the 16-bit sum of every byte, in the given order.
std::vector<uint8_t> dungeon_with_checksum(std::vector<uint8_t> body, ByteOrder order);
// The compressed container of `expanded`: signature of the body's order, the
// expanded size (written in `size_order`; `size_field` overrides the value)
// and the code stream.
std::vector<uint8_t> dungeon_compressed(const std::vector<uint8_t> &expanded, ByteOrder body_order,
                                        ByteOrder size_order, int64_t size_field = -1);
// Dictionaries and code bits that expand to `bytes`.
std::vector<uint8_t> hmx_dungeon_stream(const std::vector<uint8_t> &bytes);
bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);

// The shared fixture: two 6x5 maps (levels 0 and 1, one above the other).
// Map 0: party start (1,1) facing east; floor sensor at (2,1) aimed at the
// door at (3,1); open pit at (1,3) onto map 1; teleporter at (4,3) to map 1
// (4,1); a group at (4,2); a mirror text on the wall (0,2). Map 1: corridor
// ring, a group at (2,2) carrying a weapon. Free records: 2 weapons, 4 junk,
// 1 projectile, 1 explosion. Two spare first-thing entries.
struct StandardDungeon {
    DungeonBuilder builder;
    uint16_t door, sensor, teleporter, mirror_text, group0, group1, carried_weapon;
    uint16_t free_weapons[2], free_junk[4], free_projectile, free_explosion;
    static constexpr int kStartX = 1, kStartY = 1, kStartDirection = 1;
    static constexpr int kSensorX = 2, kSensorY = 1;
    static constexpr int kDoorX = 3, kDoorY = 1;
    static constexpr int kPitX = 1, kPitY = 3;
    static constexpr int kTeleporterX = 4, kTeleporterY = 3;
    static constexpr int kGroup0X = 4, kGroup0Y = 2;
    static constexpr int kMirrorX = 0, kMirrorY = 2;
    static constexpr int kGroup1X = 2, kGroup1Y = 2;
    static constexpr const char *kMirrorText =
        "HALDOR\nSTONE\nWARDEN\nM\nAAGEAAEOAABE\nAADCDCDCDCDCDCAA\nAAAACACAAAAAAAAA";
};
StandardDungeon make_standard_dungeon();

}  // namespace gktest
