// Title A's PC 3.4 save file: the 512-byte header with its scrambled second
// half and balancing word, the five scrambled and checksummed parts, and the
// small byte, path and list-repair routines every reader and writer of the
// format uses.
//
// Words are 16-bit and stored little-endian in the byte buffers these
// routines take (the `_order` helpers also take big-endian words, for the
// byte-swapped headers the classifier recognises). Scrambling is its own
// inverse; a part's checksum is the same whether taken while scrambling or
// from the stored words.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_PC34_HEADER_SIZE = 512,
    TK1_PC34_HEADER_KEY_WORD = 10,
    TK1_PC34_HEADER_FILLER_WORDS = 127,
    TK1_PC34_GLOBAL_PART_SIZE = 128,
    TK1_PC34_PARTY_PART_SIZE = 1404,
    TK1_PC34_CHAMPION_RECORD_SIZE = 319,
    TK1_PC34_PARTY_INFO_OFFSET = 1276,
    TK1_PC34_PARTY_INFO_SIZE = 128,
    TK1_PC34_EVENT_SIZE = 10,
    TK1_PC34_ACTIVE_GROUP_SIZE = 16,
    TK1_PC34_PORTRAIT_SIZE = 464,
    TK1_PC34_PORTRAIT_BLOCK_SIZE = 1856,
    TK1_PC34_PART_LENGTH_LIMIT = 5120,
    TK1_PC34_FIXED_TAIL_BASE = 3900,  // 512 + 128 + 1,404 + 1,856
    // Second-half offsets of the header.
    TK1_PC34_HEADER_BYTE298 = 298,
    TK1_PC34_HEADER_FORMAT = 299,
    TK1_PC34_HEADER_GAME_ID = 306,
    TK1_PC34_HEADER_KEYS = 310,
    TK1_PC34_HEADER_CHECKSUMS = 342,
    TK1_PC34_HEADER_WORD374 = 374,
    TK1_PC34_HEADER_WORD376 = 376,
    // Global-data offsets.
    TK1_PC34_GLOBAL_TIME = 0,
    TK1_PC34_GLOBAL_CHAMPIONS = 10,
    TK1_PC34_GLOBAL_X = 12,
    TK1_PC34_GLOBAL_Y = 14,
    TK1_PC34_GLOBAL_FACING = 16,
    TK1_PC34_GLOBAL_MAP = 18,
    TK1_PC34_GLOBAL_LEADER = 20,
    TK1_PC34_GLOBAL_TIMELINE_COUNT = 24,
    TK1_PC34_GLOBAL_FIRST_UNUSED = 26,
    TK1_PC34_GLOBAL_EVENT_SLOTS = 28,
    TK1_PC34_GLOBAL_GROUPS_IN_USE = 30,
    TK1_PC34_GLOBAL_GROUP_CAPACITY = 46,
};

// Codes of the import and export routines.
enum : int {
    TK1_PC34_MANIFEST_OK = 1,
    TK1_PC34_OK = 0,
    TK1_PC34_NULL_ARGUMENT = -1,
    TK1_PC34_BUFFER_TOO_SMALL = -2,
    TK1_PC34_BAD_HEADER = -3,
    TK1_PC34_BAD_VERSION = -4,
    TK1_PC34_BAD_FILE_SIZE = -5,
    TK1_PC34_BAD_CHECKSUM = -6,
    TK1_PC34_UNSUPPORTED = -7,
    TK1_PC34_INTERNAL = -8,
    TK1_PC34_UNKNOWN = -9,
    TK1_PC34_MANIFEST_BAD_MAGIC = -10,
    TK1_PC34_MANIFEST_BAD_VERSION = -11,
    TK1_PC34_MANIFEST_WRONG_GAME = -12,
    TK1_PC34_MANIFEST_TRUNCATED = -13,
    TK1_PC34_MANIFEST_ABSENT = -14,
};
// The code's text ("bad checksum"); "unknown" for any other code.
const char *F0797_SAVEGAME_PC34ErrorToString_Compat(int code);

// --- Parts -----------------------------------------------------------------

// Scrambles `word_count` words in place with the start key and returns the
// part checksum; the key itself for no buffer or no words.
uint16_t F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(uint8_t *words, size_t word_count,
                                                           uint16_t key);
// The checksum of stored (scrambled) words, which stay as they are.
uint16_t F0418_SAVEUTIL_GetChecksumPC34_Compat(const uint8_t *bytes, size_t word_count,
                                               uint16_t key);
// The same as F0417 under another name.
uint16_t F0798_SAVEGAME_PC34CPSCObfuscate_Compat(uint8_t *words, size_t word_count, uint16_t key);

// The two above with the words' byte order chosen (1 big-endian).
uint16_t tk1_pc34_scramble_words_order(uint8_t *words, size_t word_count, uint16_t key,
                                       int big_endian);
uint16_t tk1_pc34_checksum_words_order(const uint8_t *bytes, size_t word_count, uint16_t key,
                                       int big_endian);

// Writes the length word and the part, scrambled; length + 2, -1 for a
// missing pointer, -2 for an odd length, one above 65,534 or too little room.
int tk1_v1_original_save_pc34_write_part_f0420(uint8_t *destination, size_t capacity,
                                               const uint8_t *source, size_t length, uint16_t key,
                                               uint16_t *checksum_out);
// Reads the length-prefixed part at the cursor into `destination` (plain)
// and moves the cursor past it: 0, -6 for a checksum that differs (the part
// is still delivered), -5 for a bad length or a truncated file (the cursor
// then stands after the length word when it was read), -1 for a missing
// pointer.
int tk1_v1_original_save_pc34_read_part_f0419(const uint8_t *file, size_t file_size,
                                              size_t *cursor, uint16_t key, uint16_t expected,
                                              uint8_t *destination, size_t capacity,
                                              size_t *length_out, uint16_t *checksum_out);

// --- Header ----------------------------------------------------------------

// The fold of the first half (32 groups of four words) and the sum of the
// plain second half of a header whose second half is already plain.
uint16_t tk1_pc34_header_fold_order(const uint8_t *header, int big_endian);
uint16_t tk1_pc34_header_sum_order(const uint8_t *header, int big_endian);

// Copies 512 bytes at the cursor, advances it by 512, unscrambles the
// copy's second half; 1 when the header checksum holds, else 0 (the copy
// and the advance stay). 0 with nothing done for a bad size or too few bytes.
int tk1_v1_original_save_pc34_f0429_read_header(const uint8_t *file, size_t file_size,
                                                size_t *cursor, uint8_t *header_out,
                                                size_t header_size);
// Puts the 127 filler words into words 0-126 of the caller's (plain)
// header, balances word 127 and writes the header with its second half
// scrambled at the cursor; the caller's second half stays plain. 1, or 0
// (nothing written) for bad sizes or fewer than 512 bytes of room.
int tk1_v1_original_save_pc34_f0430_write_obfuscated_header(uint8_t *file, size_t file_size,
                                                            size_t *cursor, uint8_t *header,
                                                            size_t header_size,
                                                            const uint16_t *filler,
                                                            size_t filler_count);

// The keys and filler this program writes: five part keys from the game id
// and 128 filler words (word 10 the second-half key; word 127 is replaced by
// the balancing word). Any keys and filler are valid; these are repeatable.
void tk1_v1_original_save_pc34_writer_keys(uint32_t game_id, uint16_t keys[5],
                                           uint16_t filler[128]);

// --- The family with the key word's position given (title B's FM Towns) -----

uint16_t corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(uint8_t *bytes, size_t length,
                                                               uint16_t key);
uint16_t corvex_f7056_saveutil_get_checksum_pc34(const uint8_t *bytes, size_t length, uint16_t key);
// Unscrambles in place; 1 when the checksum equals `expected`.
int corvex_f7057_read_save_part_with_checksum_pc34(uint8_t *bytes, size_t length, uint16_t key,
                                                   uint16_t expected);
// The checksum the plain bytes will have once scrambled; the bytes stay
// plain. 1, or 0 for bad arguments.
int corvex_f7058_write_save_part_with_checksum_pc34(const uint8_t *bytes, size_t length,
                                                    uint16_t key, uint16_t *checksum_out);
// Unscrambles the second half in place with the word at `key_position` as
// key; 1 when the header checksum holds.
int corvex_f7061_is_read_save_header_successful_pc34(uint8_t *header, size_t size,
                                                     int key_position);
// Fills words 0-126 of `plain` with the filler, balances word 127 and writes
// the header with a scrambled second half into `destination` (not `plain`).
int corvex_f7062_prepare_obfuscated_save_header_pc34(uint8_t *plain, size_t size,
                                                     int key_position, const uint16_t *filler,
                                                     size_t filler_count, uint8_t *destination,
                                                     size_t destination_size);
const char *corvex_f7055_saveutil_source_evidence_pc34();
const char *corvex_f7061_save_header_pc34_source_evidence();
const char *corvex_f7062_save_header_pc34_source_evidence();

// --- Bytes and paths ---------------------------------------------------------

// Bounded copies at the cursor, which moves by count; 0 for a missing
// pointer or fewer than count bytes left.
int tk1_v1_original_save_pc34_f0415_read_bytes(const uint8_t *file, size_t file_size,
                                               size_t *cursor, uint8_t *destination, size_t count);
int tk1_v1_original_save_pc34_f0416_write_bytes(uint8_t *file, size_t file_size, size_t *cursor,
                                                const uint8_t *source, size_t count);
// The same, adding the copied bytes (unsigned) to a running 16-bit sum.
int tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(const uint8_t *file,
                                                             size_t file_size, size_t *cursor,
                                                             uint8_t *destination, size_t count,
                                                             uint16_t *sum);
int tk1_v1_original_save_pc34_f0422_write_bytes_with_checksum(uint8_t *file, size_t file_size,
                                                              size_t *cursor, const uint8_t *source,
                                                              size_t count, uint16_t *sum);
// Copies a zero-terminated name with every '~' replaced by the drive letter
// ('A'-'Z'); 1, or 0 with nothing written.
int tk1_v1_original_save_pc34_f0414_replace_tilde_by_drive_letter(char *destination,
                                                                  size_t destination_size,
                                                                  const char *source,
                                                                  size_t source_size,
                                                                  char drive_letter);

// --- Repair of things reachable twice ------------------------------------------

struct Tk1Pc34ClonedThingTables {
    uint16_t *first_things;  // the squares' first things
    size_t first_thing_count;
    uint8_t *tables[16];     // file-form records by type, first word the next thing
    uint16_t counts[16];
    uint16_t *slots;         // further thing slots (champion possessions, ...)
    size_t slot_count;
    uint16_t *single_slot;   // one more slot (the leader's hand), or none
};
struct Tk1Pc34ClonedThingCounters {
    uint32_t marked;
    uint32_t links_cut;
    uint32_t slots_cleared;
    uint32_t single_cleared;
};
// Walks every list once and drops the second way to reach a thing: a
// container's contents are cut before a thing seen already, a repeated slot
// becomes 0xFFFF. 1 on success; 0 for a zero flag, bad tables or a list
// that leads to no valid thing (the tables may then be half repaired).
int tk1_v1_original_save_pc34_f0423_fix_cloned_things(Tk1Pc34ClonedThingTables *tables, int flag,
                                                      Tk1Pc34ClonedThingCounters *out);

// --- Routines kept from the original with no caller ---------------------------

struct Tk1SaveutilPortHint {
    uint16_t words[10];
    uint16_t hash;
    uint16_t keys[13];
};
// Stores the words (or keeps those there), folds them into a 16-bit hash and
// derives thirteen key words. 1, or 0 for no record.
int F0417_SAVEUTIL_Port_Hint_Compat(Tk1SaveutilPortHint *record, const uint16_t *words);
// XORs each byte with low bytes of the record's words; no checksum despite
// its name. 1, or 0 for a missing argument.
int F0417_SAVEUTIL_GetChecksumAndObfuscate_Compat(const Tk1SaveutilPortHint *record,
                                                  uint8_t *bytes, size_t length);
