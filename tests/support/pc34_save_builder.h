// Writes title A's PC 3.4 save files for tests, in both layouts (each part
// preceded by its byte length, or the parts back to back), written from the
// file layout alone and not from the program's readers. See tests/README.md.
//
//   gktest::Pc34SaveBuilder b;
//   b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
//   b.leader = 0;
//   b.tail = gktest::make_standard_dungeon().builder.with_checksum();
//   gktest::Pc34SaveImage img = b.build();     // bytes and where each part lies
//   img.bytes[img.part_offset[2] + 5] ^= 1;     // damage any stored byte
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"

namespace gktest {

enum class Pc34Layout { Fixed, LengthPrefixed };

// One saved champion: the 319-byte record without its portrait. The setters
// write the fields at their offsets; anything else can be set in `bytes`.
struct Pc34Champion {
    std::array<uint8_t, 319> bytes{};

    // A living champion with modest values and empty hands.
    static Pc34Champion basic(const std::string &name);
    Pc34Champion &name(const std::string &text);               // bytes 0-7
    Pc34Champion &title(const std::string &text);              // bytes 8-27
    Pc34Champion &direction_cell(int direction, int cell);     // bytes 28, 29
    Pc34Champion &health(int current, int maximum);            // 52, 54
    Pc34Champion &stamina(int current, int maximum);           // 56, 58
    Pc34Champion &mana(int current, int maximum);              // 60, 62
    Pc34Champion &food_water(int food, int water);             // 66, 68
    // Statistic k (0-5, strength first): its triple begins at byte 73 + 3k
    // with the maximum, then the current value; the triple at 70 is unused.
    Pc34Champion &statistic(int k, int current, int maximum);
    Pc34Champion &experience(int skill, uint32_t value);       // 93 + 6 skill
    // Saved slot box 8 + box (0-29) at byte 211 + 2 box.
    Pc34Champion &slot_box(int box, uint16_t thing);
};

// One saved event, ten bytes: 24-bit time, map, type, priority, then the
// location bytes B0, B1 and the two bytes of the C word.
struct Pc34Event {
    uint32_t time = 0;
    uint8_t map = 0, type = 0, priority = 0;
    uint8_t b0 = 0, b1 = 0, c0 = 0, c1 = 0;
};

// Where the built file's pieces lie: part k's stored bytes begin at
// part_offset[k] (after its length word in the length-prefixed layout).
struct Pc34SaveImage {
    std::vector<uint8_t> bytes;
    std::array<size_t, 5> part_offset{};
    std::array<size_t, 5> part_size{};
    std::array<uint16_t, 5> part_checksum{};
    size_t portrait_offset = 0;
    size_t tail_offset = 0;  // == bytes.size() when there is no tail
};

class Pc34SaveBuilder {
public:
    Pc34Layout layout = Pc34Layout::LengthPrefixed;
    // The Amiga edition's form: every word big-endian (the champions' and
    // the party information's too), 320-byte champion records (skills at
    // 94-112, slots at 212, the word after them at 272), a 1,408-byte party
    // part and group records whose thing word and bytes 12-15 are
    // big-endian. amiga() also sets the order, the fixed layout and header
    // words 3 and 10; the tail is the caller's (a big-endian dungeon).
    bool amiga_records = false;
    static Pc34SaveBuilder amiga();
    // Order of every 16-bit word of the header and of the parts' envelope
    // (length words, scrambling and the global-data words). Big gives the
    // byte-swapped header that classification also recognises.
    ByteOrder order = ByteOrder::Little;

    // Header, second half.
    uint8_t header_byte298 = 1;
    uint8_t format = 5;
    uint16_t word374 = 9, word376 = 10;
    uint32_t game_id = 0x00C0FFEE;
    std::array<uint16_t, 5> keys = {0x1357, 0x2468, 0x0BAD, 0xF00D, 0x4242};
    // The 127 filler words of the header's first half (word 10 is the key of
    // the second half); the builder balances them with word 127.
    std::array<uint16_t, 127> filler = default_filler(7);

    // Global data.
    uint32_t game_time = 500;
    std::vector<Pc34Champion> champions;  // at most four; the count follows
    int champion_count = -1;              // >= 0 overrides the count written
    int16_t leader = -1;
    uint16_t party_x = 1, party_y = 1, party_facing = 1, party_map = 0;
    std::array<uint8_t, 128> party_info{};

    // Active groups: each record's 16 bytes (group thing in bytes 0-1).
    std::vector<std::array<uint8_t, 16>> groups;
    int group_capacity = -1;  // >= 0 overrides; default the record count
    int groups_in_use = -1;   // >= 0 overrides; default the record count

    // Events and the timeline. The slot count defaults to the event count,
    // the timeline count to the timeline's length and the first unused
    // index (second event count) to the event count.
    std::vector<Pc34Event> events;
    std::vector<uint16_t> timeline;
    int event_slots = -1;
    int timeline_count = -1;
    int first_unused = -1;

    std::array<std::array<uint8_t, 464>, 4> portraits{};
    // The dungeon in its current state with its trailing byte sum, e.g.
    // DungeonBuilder::with_checksum(); empty for a file without a tail.
    std::vector<uint8_t> tail;

    // Damage hooks, run on the plain bytes before scrambling: edit_part gets
    // part k (0-4), edit_header the whole plain header after balancing.
    std::function<void(int, std::vector<uint8_t> &)> edit_part;
    std::function<void(std::vector<uint8_t> &)> edit_header;
    // >= 0: the length word written before part k (length-prefixed layout).
    std::array<int, 5> length_word = {-1, -1, -1, -1, -1};

    Pc34SaveImage build() const;
    std::vector<uint8_t> bytes() const { return build().bytes; }

    // The plain 128-byte global-data part this builder writes.
    std::vector<uint8_t> global_part() const;

    static std::array<uint16_t, 127> default_filler(uint32_t seed);

    // Changes one stored byte of part k at or after `at` so that the part's
    // checksum no longer matches, and returns the offset changed. The
    // format's checksum misses a flipped bit wherever the scramble key has
    // a 1 bit, so the builder picks a bit whose key bit is 0.
    size_t damage_part(Pc34SaveImage &img, int part, size_t at) const;
};

// The part checksum of n plain words scrambled with `key`, and the stored
// words, as the format defines them (written here apart from the program).
uint16_t pc34_scramble(std::vector<uint8_t> &bytes, uint16_t key, ByteOrder order);

// The saved record of the standard dungeon's first group at its square:
// its thing, a whole directions byte (0xE6), byte 4 set to 4 and bytes 10
// and 11 to 9 and 10; callers set any other byte themselves.
std::array<uint8_t, 16> pc34_standard_group0(const StandardDungeon &s);

}  // namespace gktest
