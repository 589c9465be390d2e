// rqzwin saves of title B made from the format's rules, independently of
// the program's readers: the scrambled first block with its first-half
// check word, the five keyed and checksummed sections in either byte order
// with the key at word 29 or word 10 and timer records of 10, 12 or 16
// bytes; the extended prefix (features block with its hashes, data map,
// DSA section, tail text, saved skins); and an appended pool of keyed
// records for the remainder.
//
//   gktest::RqzwinBodySpec body;               // one champion at (1, 1)
//   body.timers = {{.time = 5, .type = 1}};
//   Bytes file = gktest::rqzwin_save(body);    // no prefix, no remainder
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gktest {

using RqzwinBytes = std::vector<uint8_t>;

struct RqzwinTimerSpec {
    uint32_t time = 0;  // written in the save's order
    uint8_t type = 1, byte5 = 0, x = 0, y = 0, byte8 = 0, byte9 = 0;
    uint16_t sequence = 0;
    uint8_t map = 0;
};

struct RqzwinChampionSpec {
    std::string name = "HERO", title = "THE BOLD";
    uint8_t cell = 0, direction = 0;  // record bytes 29 and 28
    std::array<uint32_t, 20> experience{};
    std::array<uint16_t, 20> temporary{};
    std::array<uint16_t, 30> inventory = filled_slots();
    uint16_t word24 = 0;
    static std::array<uint16_t, 30> filled_slots() {
        std::array<uint16_t, 30> a{};
        a.fill(0xFFFF);
        return a;
    }
};

struct RqzwinBodySpec {
    bool big_endian = false;
    int key_word = 29;    // 29 or 10
    int timer_size = 16;  // 10, 12 or 16
    uint32_t noise_seed = 1;
    uint32_t clock = 1000, seed = 0x12345678;
    uint16_t leader_hand = 0xFFFF;
    uint16_t x = 1, y = 1, direction = 1, map = 0;
    uint16_t word10 = 0, word11 = 0xFFFF, word13 = 0;
    // The champion count is written as given; records past the list are zeros.
    int champion_count = -1;  // -1: the number of champions listed
    std::vector<RqzwinChampionSpec> champions{RqzwinChampionSpec{}};
    std::vector<uint16_t> item16;  // the group things; S = its size
    std::vector<RqzwinTimerSpec> timers;  // T = its size
    std::vector<uint16_t> queue;           // up to T entries, the rest 0
    int timers_in_use = -1;                // -1: the queue's length
    RqzwinBytes remainder;
};

struct RqzwinDsaEntrySpec {
    uint32_t state = 0;
    std::vector<std::vector<uint16_t>> sub_entries{};  // the words of each
    std::vector<uint32_t> columns{};  // the column of each; 0xC0DE past the list
};
struct RqzwinDsaProgramSpec {
    uint32_t index = 0;
    uint32_t states = 4;
    std::vector<RqzwinDsaEntrySpec> entries{};
    std::array<uint32_t, 3> header_words{};  // bytes 84-95: fixed state, state mode, third word
};

struct RqzwinPrefixSpec {
    uint8_t parameter_a = 64;
    uint8_t flags = 0;  // bit 0 saved skins follow the text
    uint32_t flag_word = 0x80;
    uint32_t parameter_c = 0;
    std::vector<uint8_t> map_bytes;  // n entries
    std::vector<uint16_t> map_words;  // n entries, written big-endian
    std::vector<RqzwinDsaProgramSpec> programs;
    std::string text;
    std::vector<std::array<uint8_t, 3>> skins;  // (level, column, skin)
    bool skin_terminator = true;
};

struct RqzwinPoolRecord {
    uint32_t kind = 0;
    std::vector<uint32_t> data;  // 0 to 29 words
};

// The body (first block, sections, remainder).
RqzwinBytes rqzwin_body(const RqzwinBodySpec &spec);
// The extended prefix alone; the body follows it in a file.
RqzwinBytes rqzwin_prefix(const RqzwinPrefixSpec &spec);
RqzwinBytes rqzwin_save(const RqzwinBodySpec &body, const RqzwinPrefixSpec *prefix = nullptr);
// Offset of a section (0-4) and of the remainder inside a body.
size_t rqzwin_section_offset(const RqzwinBodySpec &spec, int section);
// A pool of whole 64-word pages holding the records; with `secondary`
// every bucket used leads through a 64-word secondary table.
// `spare` adds one free node of each listed size (2-31 words) to the free
// list of its size, room for records inserted later.
RqzwinBytes rqzwin_pool(const std::vector<RqzwinPoolRecord> &records, bool secondary = false,
                        const std::vector<int> &spare = {});

// The saved-dungeon tail of a dungeon held in the little-endian layout the
// dungeon loader keeps (header, descriptors, tables, text, sixteen record
// types, map data): swapped to big-endian by the tail's own rules, with
// 2-byte records of types 12 and 13, and closed by its 16-bit sum.
RqzwinBytes rqzwin_legacy_tail(const RqzwinBytes &loaded);
// Puts the closing sum of a tail right after a change.
void rqzwin_fix_tail_sum(RqzwinBytes &tail);

// The extended hash of the prefix, written here apart from the reader's.
uint32_t rqzwin_extended_hash_of(const uint8_t *bytes, size_t size, uint32_t start);

}  // namespace gktest
