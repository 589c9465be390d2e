// Title C's original saved game for tests: the 42-byte slot header, the
// dungeon prefix (a Tk2DungeonWriter's tables) and the SUPPRESS bit stream
// with the savegame buffer, the fixed globals, the champions, the save
// state, the timers and the direct roots (item records, a container with
// its contents), each written
// with its mask, then any further bits of the record stream as given. The
// bits go through the program's own SUPPRESS writer; the program's masks
// give the layout. A "T2RS" payload (the program's session import form) is
// built by Tk2T2rsBuilder.
//
//   gktest::Tk2SaveBuilder s;
//   s.prefix = writer.save_prefix();
//   s.set_party(3, 4, 1, 0);
//   s.add_timer({.tick = 120, .map = 1, .type = 5});
//   std::vector<uint8_t> file = s.file();          // header + payload
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tk2/data/tk2_suppress.h"

namespace gktest {

// One direct root: an item record of database 5-10 (its bytes in memory
// order, word 0 the link, which is not stored), or none. A container
// (database 9) carries its kind (bits 1-2 of byte 4) and the records it
// holds, each written after it as the record list of its word 1.
struct Tk2SaveRoot {
    int database = -1;  // -1: no record (one 0 bit)
    std::vector<uint8_t> bytes;
    std::vector<Tk2SaveRoot> contents;
};

struct Tk2SaveTimer {
    uint32_t tick = 0;  // 24 bits
    uint8_t map = 0, type = 0, actor = 0;
    int16_t a = 0, b = 0;
};

// Appends values to a SUPPRESS stream: for each value byte, the bits its mask
// selects from bit 7 down, most significant stream bit first.
class Tk2SuppressWriter {
public:
    void write(const uint8_t *value, const uint8_t *mask, size_t length);
    void write_bits(const std::vector<bool> &bits);
    size_t bit_count() const { return bits_; }
    std::vector<uint8_t> bytes() const;  // the last byte padded with 0 bits

private:
    Tk2SuppressStreamWriter state_{};
    std::vector<uint8_t> bytes_;  // completed bytes
    size_t bits_ = 0;
};

struct Tk2SaveBuilder {
    std::string name = "SYNTHETIC SAVE";
    std::array<uint8_t, 4> tag{};  // the header tag, offsets 38-41
    bool big_endian = false;
    std::vector<uint8_t> prefix;  // the dungeon prefix
    std::array<uint8_t, 60> savegame_buffer{};
    std::array<uint8_t, 8> flags8{};
    std::array<uint8_t, 64> bytes64{};
    std::array<uint16_t, 64> words64{};
    std::vector<std::array<uint8_t, 263>> champions;
    std::array<uint8_t, 6> save_state{};
    std::vector<Tk2SaveTimer> timers;
    // The direct roots after the timers: 30 possession slots a champion,
    // then the object in the leader's hand; missing ones are empty.
    std::vector<Tk2SaveRoot> roots;
    std::vector<bool> record_bits;  // the rest of the record stream, after the roots

    // Savegame buffer fields, 16-bit in the save's byte order.
    void set_word(size_t offset, uint16_t value);
    void set_tick(uint32_t tick);
    void set_party(int x, int y, int facing, int map);
    void set_leader(int leader) { set_word(18, (uint16_t)leader); }
    // A champion whose first bytes hold the name (7 bits a character).
    void add_champion(const std::string &champion_name);
    void add_timer(const Tk2SaveTimer &t) { timers.push_back(t); }
    // An item in champion c's slot s, or (c = champion count) in the hand.
    void set_root(size_t champion, size_t slot, const Tk2SaveRoot &root);

    // The 12 bytes of a timer as the save layout holds them (bytes 10-11 0).
    static std::array<uint8_t, 12> timer_bytes(const Tk2SaveTimer &t);
    // The bit stream alone, and the whole payload, and the slot file.
    std::vector<uint8_t> stream() const;
    std::vector<uint8_t> payload() const;
    std::vector<uint8_t> file() const;
};

// A "T2RS" payload: the tag, the SUPPRESS-coded 56-byte game state, then one
// coded 263-byte champion chunk per hero, each behind its 32-bit
// little-endian length. The count the game state announces (bytes 8-9) is
// the caller's, so it may differ from the chunks given.
//
//   gktest::Tk2T2rsBuilder t;
//   t.set_state_word(8, 1);
//   t.add_hero("ALDA")[54] = 45;
//   std::vector<uint8_t> payload = t.payload();
struct Tk2T2rsBuilder {
    std::array<uint8_t, TK2_SUPPRESS_GAMESTATE> state{};
    std::vector<std::array<uint8_t, 263>> heroes;

    void set_state_word(size_t offset, uint16_t value);  // little-endian
    std::array<uint8_t, 263> &add_hero(const std::string &hero_name);
    std::vector<uint8_t> payload() const;
};

}  // namespace gktest
