// The synthetic title D disc's words: per edition the seven dungeons' item
// names (our own) with their type codes and the shared property table, the
// retrieval header block with its seven texts "VESKAR has retrieved the
// <name>." and region R with its four parts, and the hero roster (packed
// 5-bit words on the US stream, lines on the Japanese one). Every region the
// readers prove by FNV-1a 32 is forced to its constant here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

// Stream bytes before user-data sector 0 in the dungeon readers' stream
// (225 sectors US, 224 Japanese): a table offset t lies at t - base of the
// edition's ISO stream.
size_t words_stream_base(Edition edition);

// The names of dungeon 1-7, in order (the quest item at its index and one
// name of exactly 31 characters at index 1).
const std::vector<std::string> &item_names(Edition edition, int dungeon);
// The N type codes of dungeon 1-7.
const std::string &item_type_codes(Edition edition, int dungeon);
// The 396-byte property table (one table for every dungeon but the Japanese
// dungeon 2, whose hash differs).
const std::string &item_property_table(Edition edition, int dungeon);
// The quest item's name of dungeon 1-7 (also inside its retrieval text).
const std::string &quest_item_name(Edition edition, int dungeon);
// The seven texts as the decoder keeps them: US from 05 03 up to the NUL,
// Japanese from 81 96 through 81 97.
const std::vector<std::string> &retrieval_texts(Edition edition);
// The packed US roster (360 bytes) and the Japanese roster's lines.
const std::string &us_roster_bytes();
const std::string &jp_roster_bytes();

struct Hero {
    const char *name;
    const char *title;
    char letter;  // 0 for none
    char sex;
    uint16_t hit_points, stamina, mana;
    uint8_t attributes[7];
    uint8_t skills[16];
};
const Hero &hero(int index);  // 0-7
// Forces a changed US roster's hash again through the bytes of the last
// entry's unread field that forced the original.
bool reforce_us_roster(std::string &bytes);

// The 5-bit words of a list of codes, three a word (bits 10-14, 5-9, 0-4),
// padded with code 0.
std::vector<uint16_t> pack_codes(const std::vector<uint8_t> &codes);

// Track 19's 15 level labels (US 8 letters, Japanese 16 bytes before their
// 81 97) and the 876-byte start-up level envelope of both streams.
const std::vector<std::string> &track19_labels(Edition edition);
const std::string &startup_level_envelope();

// fnv_force for many forcings in a row: a small forward table and a lazy
// backward search, so a forcing costs milliseconds even under the
// sanitizers. The free bytes are best near the end of the bytes.
bool fnv_force_quick(std::string &bytes, std::vector<size_t> free, const std::string &alphabet, uint32_t target);

// Adds the edition's word regions to its stream's map.
void add_word_regions(RegionMap &map, Edition edition);

}  // namespace gktest::veskar
