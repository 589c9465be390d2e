// Saves written by the rqzwin source port of title B: the Atari edition's
// scrambled 512-byte first block and five checksummed sections, in either
// byte order and with the key at word 29 ("RQZ") or word 10 ("TK"),
// optionally behind an extended prefix (features block, data map, DSA
// programs, tail text, saved skins) and followed by a remainder (an appended
// pool of keyed records, a saved dungeon, or nothing).
//
// Everything here only reads; results are 0 for success and the negative
// codes each function lists (rqz_v1_rqzwin_512_xor_pad_result_name names
// them). The records are large (the body holds a 64 KiB copy of the
// remainder): allocate them, do not put them on a small stack.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZWIN_OK = 0,
    RQZWIN_ERR_ARGUMENT = -1,
    RQZWIN_ERR_TOO_SMALL = -2,
    RQZWIN_ERR_BAD_KEYS = -3,
    RQZWIN_ERR_CHECKSUM = -4,
    RQZWIN_ERR_EXPOOL = -5,
    RQZWIN_ERR_DSA = -6,
    RQZWIN_ERR_SKINS = -7,
};

enum : int {
    RQZWIN_BLOCK_SIZE = 512,
    RQZWIN_SECTION_COUNT = 5,
    RQZWIN_CHARACTER_SIZE = 800,
    RQZWIN_PARTY_SIZE = 3328,  // four characters and the party tail
    RQZWIN_ITEM16_KEPT = 64,
    RQZWIN_TIMERS_KEPT = 512,
    RQZWIN_TIMER_COPY_MAX = 8192,
    RQZWIN_REMAINDER_MAX = 65536,
    RQZWIN_EXPOOL_PAGE_WORDS = 64,
    RQZWIN_SKIN_LEVELS = 64,
    RQZWIN_SKIN_COLUMNS = 32,
    RQZWIN_DATA_MAP_MAX = 4096,
    RQZWIN_DSA_PROGRAMS_MAX = 256,
    RQZWIN_FEATURES_MAGIC_SIZE = 20,
};
enum : uint32_t {
    RQZWIN_KIND_DSA_TRACES = 0x05070000u,
    RQZWIN_EXPOOL_HASH_MULTIPLIER = 0xBB40E62Du,
};

struct RqzV1RqzwinFirstBlock {
    int32_t verdict;      // 0 neither, 1 key at word 29, 2 key at word 10
    int32_t key_word;     // 29 or 10
    int32_t byte_order;   // 1 little-endian, 2 big-endian
    uint16_t d6w;
    uint16_t d6w_again;
    uint16_t word0;       // decoded, read little-endian
    uint8_t byte262;      // decoded byte at block offset 262
    uint32_t words4_5;
    uint16_t words6_21[16];
    uint16_t words22_37[16];
    uint16_t word38, word39;
    uint8_t bytes40_55[32];  // as they lie
    uint16_t word22_raw;     // as it lies
    uint16_t word25;
    uint32_t words26_27;
    uint16_t section_keys[5];  // words 28-32
    uint32_t words33_34;
    uint16_t section_checksums[5];  // words 44-48
    uint16_t word60, word61;
    uint8_t bytes62_127[132];  // as they lie
};

struct RqzV1RqzwinSection {
    int32_t number;
    uint32_t offset;
    uint32_t length;
    uint16_t key;
    uint16_t stored_checksum;
    uint8_t bytes_present;
    uint8_t checksum_ok;
};

struct RqzV1RqzwinSkill {
    uint16_t temporary_experience;
    uint32_t experience;
};

struct RqzV1RqzwinChampionSummary {
    uint8_t present;
    char name[9];
    char title[17];
    uint16_t word24;
    uint8_t bytes28_33[6];
    uint32_t raw34_37;
    uint8_t bytes40_43[4];
    uint16_t words44_69[13];
    uint8_t statistics[21];  // bytes 70-90
    RqzV1RqzwinSkill skills[20];
    uint16_t inventory[30];
    uint16_t word272, word274;
    uint32_t dword276;
    uint16_t word280, word282, word284;
    uint8_t bytes336_799[464];
};

struct RqzV1RqzwinPartyTail {
    uint16_t word3200;
    uint8_t byte3202, byte3203;
    uint16_t word3204, word3206, word3208;
    uint8_t bytes3210_3213[4];
    uint16_t words3214[24];
    uint8_t bytes3262[24];
    uint16_t raw3286;
};

struct RqzV1RqzwinItem16Summary {
    uint8_t present;
    uint8_t beyond_64;
    uint16_t word;  // the group's thing
    uint8_t bytes[14];
};

struct RqzV1RqzwinTimerSummary {
    uint32_t present;
    uint32_t beyond_512;
    uint32_t time_word;  // raw copy, read little-endian
    uint8_t type;
    uint8_t byte5;
    uint8_t x, y;
    uint8_t byte8, byte9;
    uint16_t sequence;  // R 12 and 16, raw
    uint8_t map;        // R 16
    uint16_t index;
};

struct RqzV1RqzwinBody {
    RqzV1RqzwinFirstBlock first_block;
    uint8_t first_block_verified;
    int32_t timer_record_size;
    // Game block 2, in the save's order.
    uint32_t game_clock;
    uint32_t random_seed;
    uint16_t leader_hand_object;  // word 4
    uint16_t item16_capacity;     // word 23 (S)
    uint16_t timer_capacity;      // word 14 (T)
    uint16_t timers_in_use;       // word 12
    uint16_t word13, word15, word24;
    uint16_t champion_count;      // word 5
    uint16_t party_x, party_y, party_direction, map_index;  // words 6-9
    uint16_t word10, word11;
    uint32_t words16_17, words18_19;
    uint16_t word20, word21, word22;
    int32_t sections_verified;
    uint32_t body_length;  // to the end of section 4
    RqzV1RqzwinSection sections[5];
    RqzV1RqzwinChampionSummary champions[4];
    RqzV1RqzwinPartyTail party_tail;
    int32_t item16_kept, item16_total;
    RqzV1RqzwinItem16Summary item16[RQZWIN_ITEM16_KEPT];
    int32_t timers_kept, timers_total;
    RqzV1RqzwinTimerSummary timers[RQZWIN_TIMERS_KEPT];
    uint32_t timer_copy_length;
    uint32_t timer_copy_hash;
    uint8_t timer_copy[RQZWIN_TIMER_COPY_MAX];
    int32_t queue_kept, queue_total;
    uint16_t queue[RQZWIN_TIMERS_KEPT];
    uint32_t queue_copy_length;
    uint32_t queue_copy_hash;
    uint8_t queue_copy[2 * RQZWIN_TIMERS_KEPT];
    uint64_t remainder_offset;
    uint64_t remainder_length;
    uint32_t remainder_copied;
    uint32_t remainder_hash;  // over the whole remainder
    uint8_t remainder_too_long;
    uint8_t remainder_whole_pages;
    uint16_t remainder_pages;
    uint8_t remainder[RQZWIN_REMAINDER_MAX];
};

struct RqzV1RqzwinExtendedFeatures {
    uint8_t present;
    uint8_t unsupported_feature;  // flag bit 2
    uint8_t parameter_a;          // byte 36
    uint8_t flags;                // byte 37
    uint32_t flag_word;           // offset 64
    uint16_t program_count;
    uint32_t map_entries;         // n
    uint8_t carried40_55[16];
    uint8_t carried56_63[8];
    uint8_t carried68_75[8];
    uint8_t carried76_91[16];
    uint32_t carried92;
    uint8_t carried96_103[8];
    uint32_t data_map_end;  // 512 + 3n
};

struct RqzV1RqzwinDataMapEntry {
    uint8_t byte;
    uint8_t low;
    uint8_t high;
    uint8_t pad;
    uint16_t word;
};

struct RqzV1RqzwinDsaSection {
    uint8_t present;
    uint32_t program_count;
    uint32_t total_entries;
    uint32_t total_sub_entries;
    uint32_t total_words;
    uint32_t start;
    uint32_t length;
    uint32_t computed_hash;
    uint32_t stored_hash;
    uint32_t end;  // after the hash
};

struct RqzV1RqzwinExtendedTail {
    uint8_t present;
    uint32_t text_offset;
    uint32_t text_length;
    uint32_t text_hash;
    uint8_t skin_records_flag;
    uint32_t skin_record_count;
    uint32_t body_offset;
    uint16_t skins[RQZWIN_SKIN_LEVELS][RQZWIN_SKIN_COLUMNS];  // 0xFFFF none
};

struct RqzV1RqzwinDsaTracing {
    uint8_t inspected;
    uint8_t present;
    uint32_t kind;
    uint32_t size;
    uint32_t bits_set;
    uint32_t hash;
    uint32_t words[8];
};

struct RqzV1RqzwinVerifyResult {
    int code;
    const uint8_t *end;  // just after section 4, or null
};

// --- Hashes -------------------------------------------------------------------------
// FNV-1a 32 over bytes (offset basis 0x811C9DC5); the extended hash
// h = h * 0xBB40E62D + byte + 11 from a given start.
uint32_t rqz_v1_rqzwin_fnv1a32(const uint8_t *bytes, size_t size);
uint32_t rqz_v1_rqzwin_extended_hash(const uint8_t *bytes, size_t size, uint32_t start);

// --- First block --------------------------------------------------------------------
// Tries key word 29 little-, then big-endian, then key word 10 in both
// orders. 0 (also when nothing verifies: verdict 0, D6W little-endian), -1,
// -2 shorter than 512.
int rqz_v1_rqzwin_512_xor_pad_classify(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out);
int rqz_v1_rqzwin_512_xor_pad_classify_rqz_key(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out);
int rqz_v1_rqzwin_512_xor_pad_classify_tk_key(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out);
// 1 when that key word and order verify (the record filled), else 0.
int rqz_v1_rqzwin_try_key(const uint8_t *block, int key_word, int byte_order, RqzV1RqzwinFirstBlock *out);
uint16_t rqz_v1_rqzwin_first_half_d6w(const uint8_t *block, int byte_order);

// One span with the section rule (the first reads words little-endian):
// 0; -1 null; -2 odd length or capacity too small; -4 checksum (out zeroed).
int rqz_v1_rqzwin_512_decode_stream_section(const uint8_t *bytes, size_t length, uint16_t key, uint16_t checksum,
                                            uint8_t *out, size_t capacity);
int rqz_v1_rqzwin_512_decode_stream_section_ordered(const uint8_t *bytes, size_t length, uint16_t key,
                                                    uint16_t checksum, int byte_order, uint8_t *out,
                                                    size_t capacity);

// --- Body ---------------------------------------------------------------------------
// Timer record size 10, 12 or 16 (0 means 16). Codes: 0; -1 null, another
// size or no memory; -2 short, a span beyond the end; -3 no key; -4 a
// section checksum.
RqzV1RqzwinVerifyResult rqz_v1_rqzwin_512_verify_save_body(const uint8_t *bytes, size_t size, int timer_size,
                                                           RqzV1RqzwinBody *out);
// Sizes 10, 12, 16 in turn; the first success, else the last code with the
// record zeroed.
RqzV1RqzwinVerifyResult rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(const uint8_t *bytes, size_t size,
                                                                          RqzV1RqzwinBody *out);

// --- Extended prefix ----------------------------------------------------------------
// 0 valid without programs; 3 valid with programs; 2 valid with flag bit 2
// (a feature not read here); 1 not extended; -1; -2 short; -4 a hash; -5 n
// above 4,096.
int rqz_v1_rqzwin_512_inspect_extended_features(const uint8_t *bytes, size_t size,
                                                RqzV1RqzwinExtendedFeatures *out);
// The data map's entries; -5 also when the capacity is too small.
int rqz_v1_rqzwin_512_inspect_extended_data_map(const uint8_t *bytes, size_t size, RqzV1RqzwinDataMapEntry *out,
                                                size_t capacity, size_t *count,
                                                RqzV1RqzwinExtendedFeatures *features);
// 0 (section absent when there are no programs); the features result when
// it is neither 0 nor 3; -5 more than 256 programs or a start beyond the
// file; -2 truncated; -6 a bad index, state, count or total; -4 hash.
int rqz_v1_rqzwin_512_inspect_extended_dsa_section(const uint8_t *bytes, size_t size, RqzV1RqzwinDsaSection *out,
                                                   RqzV1RqzwinExtendedFeatures *features);
// 0 extended (body offset set); 1 not extended; the DSA section's codes;
// -2 text or skin records beyond the file (no terminator); -7 a column of
// 32 or more or a repeated (level, column).
int rqz_v1_rqzwin_512_inspect_extended_tail(const uint8_t *bytes, size_t size, RqzV1RqzwinExtendedTail *out,
                                            RqzV1RqzwinDsaSection *section, RqzV1RqzwinExtendedFeatures *features);

// --- Appended expool ----------------------------------------------------------------
// 1 and the record's data ((s - 2) * 4 bytes, inside the body's copy) when
// the kind is found; else 0.
int rqz_v1_rqzwin_512_appended_expool_locate_record(const RqzV1RqzwinBody *body, uint32_t kind,
                                                    const uint8_t **data, size_t *data_size);
// The same over a pool of `size` bytes held anywhere (size a whole number
// of 256-byte pages, at most 65,536).
int rqz_v1_rqzwin_expool_locate(const uint8_t *pool, size_t size, uint32_t kind, const uint8_t **data,
                                size_t *data_size);
// 1 when the remainder is empty or a well-formed pool.
int rqz_v1_rqzwin_512_validate_appended_expool_tail(const RqzV1RqzwinBody *body);
int rqz_v1_rqzwin_expool_validate(const uint8_t *pool, size_t size);
// 0 found or absent (absent: only the inspected flag); -1; -5 unusable
// pool or a record that is not 32 bytes.
int rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(const RqzV1RqzwinBody *body, RqzV1RqzwinDsaTracing *out);

// --- Names --------------------------------------------------------------------------
const char *rqz_v1_rqzwin_512_xor_pad_result_name(int code);
const char *rqz_v1_rqzwin_512_xor_pad_verdict_name(int verdict);
const char *rqz_v1_rqzwin_512_xor_pad_source_evidence();
