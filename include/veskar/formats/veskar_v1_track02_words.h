// Title D's words on Track 02: the item-id and ornament tables, each
// dungeon's item names with their type codes and property table, the seven
// quest-item retrieval texts, the 5-bit packed text and the two hero rosters.
//
// Offsets are positions in the user-data stream of the dungeon readers: the
// user data of every raw sector of a BIN, or an ISO behind 460,800 (US) or
// 458,752 (Japanese) zero bytes; layout 1 Japanese, 2 US, 3 the US CloneCD
// image (every offset 460,800 lower). Every region is proven by its FNV-1a 32
// before a byte of it is believed. Decoders answer 1 or 0 and leave their
// record zeroed on 0.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_ITEM_NAMES_MAX = 80,
    VESKAR_ITEM_NAME_SLOT = 32,
    VESKAR_ITEM_PROPERTY_BYTES = 396,  // 66 entries of 6 bytes
    VESKAR_RETRIEVAL_TEXTS = 7,
    VESKAR_RETRIEVAL_TEXT_SLOT = 96,
    VESKAR_TEXT_STRINGS_MAX = 256,
    VESKAR_TEXT_STRING_SLOT = 256,
    VESKAR_TEXT_CODES_MAX = 3072,
    VESKAR_ROSTER_HEROES = 8,
};

// ------------------------------------------------------------ id and ornament tables
struct VeskarV1ItemIdMapEntry {
    int32_t source_id;
    int32_t translated_id;
    const char *name;
};

struct VeskarV1Ornament {
    int32_t ordinal;
    int32_t graphic;
    const char *name;
};

int veskar_v1_track02_translate_item_id(int id);
int veskar_v1_track02_item_id_map_count(void);
const VeskarV1ItemIdMapEntry *veskar_v1_track02_item_id_map(int index);
int veskar_v1_track02_akutuba_wall_ornament_count(int level);
const VeskarV1Ornament *veskar_v1_track02_akutuba_wall_ornaments(int level, int *count);
const VeskarV1Ornament *veskar_v1_track02_floor_ornaments(int dungeon_index, int level, int *count);

// ------------------------------------------------------------ item names
struct VeskarV1Track02ItemNameSource {
    uint32_t valid;
    uint32_t edition;  // 1 Japanese, 2 US (layout 3 too)
    uint32_t dungeon;  // 1-7
    uint64_t count;
    uint64_t names_offset;
    uint64_t names_bytes;  // up to, not including, the last name's NUL
    uint32_t names_hash;
    uint64_t prefix_offset;  // names offset - count - 6
    uint32_t prefix_hash;
    uint8_t prefix[VESKAR_ITEM_NAMES_MAX];  // the names' type codes
    char names[VESKAR_ITEM_NAMES_MAX][VESKAR_ITEM_NAME_SLOT];
    uint8_t name_lengths[VESKAR_ITEM_NAMES_MAX];
    uint64_t property_offset;  // starts at the last name's NUL
    uint32_t property_hash;
    uint8_t properties[VESKAR_ITEM_PROPERTY_BYTES];
    uint32_t complete;
    uint32_t override_flag;  // set by the world only
};

int veskar_v1_track02_decode_item_name_source(const uint8_t *stream, uint64_t length, int layout, int dungeon,
                                              VeskarV1Track02ItemNameSource *out);
// The dungeon's quest-item name: a pointer into the record's slot.
int veskar_v1_track02_quest_item_name_raw(const VeskarV1Track02ItemNameSource *source, const char **bytes,
                                          uint64_t *length);

// ------------------------------------------------------------ retrieval texts
struct VeskarV1Track02RetrievalTexts {
    uint32_t valid;
    uint32_t edition;
    uint16_t kept_word;
    uint64_t header_offset;
    uint64_t header_length;  // 2,048
    uint32_t header_hash;
    uint64_t text_offset;
    uint64_t text_length;
    uint32_t text_hash;
    uint64_t region_offset;
    uint32_t region_hash;
    uint64_t part_offsets[4];
    uint32_t part_hashes[4];
    uint8_t byte_two;        // 2
    uint16_t header_word22;  // 202
    uint16_t text_position;  // K
    char texts[VESKAR_RETRIEVAL_TEXTS][VESKAR_RETRIEVAL_TEXT_SLOT];
    uint8_t text_lengths[VESKAR_RETRIEVAL_TEXTS];
    uint32_t one_a, one_b, zero;
};

int veskar_v1_track02_decode_retrieval_text_source(const uint8_t *stream, uint64_t length, int layout,
                                                   VeskarV1Track02RetrievalTexts *out);

// ------------------------------------------------------------ 5-bit text
struct VeskarV1Track02TextToken {
    uint8_t code;
    uint16_t word_index;
    uint8_t position;  // 0-2 within the word
    uint32_t kind;     // 2 end code, 1 brace, 0 other
};

struct VeskarV1Track02TextTable {
    uint32_t string_count;
    uint32_t brace_count;
    uint32_t brace_flag;
    uint32_t code_count;
    uint8_t codes[VESKAR_TEXT_CODES_MAX];
    uint32_t token_count;
    VeskarV1Track02TextToken tokens[VESKAR_TEXT_CODES_MAX];
    char strings[VESKAR_TEXT_STRINGS_MAX][VESKAR_TEXT_STRING_SLOT];
};

// 0 done (content never fails; what passes a limit is dropped), -1 for a
// null pointer.
int veskar_v1_track02_text_decode(const uint16_t *words, uint64_t count, VeskarV1Track02TextTable *out);

// ------------------------------------------------------------ hero rosters
struct VeskarV1JpRosterEntry {
    uint32_t valid;
    uint32_t index;
    uint32_t start;
    uint32_t after_name;
    uint32_t end;
    char name[16];
    char title[32];
    uint8_t letter;
    uint8_t sex;  // 'M' or 'F'
    uint16_t hit_points, stamina, mana;
    uint8_t attributes[7];
    uint8_t skills[16];
};

struct VeskarV1UsRosterEntry {
    uint32_t valid;
    uint32_t index;
    uint32_t start;
    uint32_t end;
    char name[16];
    uint8_t letter;
    uint8_t sex;
    uint16_t hit_points, stamina, mana;
    uint8_t attributes[7];
    uint8_t skills[16];
};

// The image must be the one its MD5 text names (checked): the Japanese raw
// BIN or joined ISO; the US raw BIN, CloneCD image or ISO.
int veskar_v1_track02_jp_roster_read(const uint8_t *image, uint64_t length, const char *md5_text,
                                     VeskarV1JpRosterEntry out[VESKAR_ROSTER_HEROES]);
int veskar_v1_track02_us_roster_read(const uint8_t *image, uint64_t length, const char *md5_text,
                                     VeskarV1UsRosterEntry out[VESKAR_ROSTER_HEROES]);
// Both readers taking the caller's proof of the image instead of hashing it
// again; without a proof that covers the image they hash as above.
struct VeskarV1Track02Proof;
int veskar_v1_track02_jp_roster_read_proven(const uint8_t *image, uint64_t length, const char *md5_text,
                                            const VeskarV1Track02Proof *proof,
                                            VeskarV1JpRosterEntry out[VESKAR_ROSTER_HEROES]);
int veskar_v1_track02_us_roster_read_proven(const uint8_t *image, uint64_t length, const char *md5_text,
                                            const VeskarV1Track02Proof *proof,
                                            VeskarV1UsRosterEntry out[VESKAR_ROSTER_HEROES]);
const char *veskar_v1_track02_roster_name(int index);

// Helpers of the Japanese roster's lines.
namespace veskar_v1_jp_roster {
// Copies the line at *position (up to its line feed) into text when it is
// shorter than capacity; *position always moves past the line feed reached.
// 1 copied, 0 no line feed or too long.
int read_line(const uint8_t *buffer, uint64_t length, uint64_t *position, char *text, size_t capacity);
// Two letters "A"-"P" a byte, high nibble first; exactly 2 x byte_count.
int decode_nibbles(const char *letters, size_t letter_count, uint8_t *bytes, size_t byte_count);
// Exactly 16 letters "A"-"P", one value 0-15 each.
int decode_nibble_values(const char *letters, size_t letter_count, uint8_t values[16]);
}  // namespace veskar_v1_jp_roster
