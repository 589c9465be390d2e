/*
 * Turns save parts and headers into their scrambled stored form and back, checks them with 16-bit
 * sums, and repairs saves in which one thing can be reached twice. One word routine does both the
 * XOR scrambling and the sum; the part and header functions wrap it with their own argument checks
 * and return values. The readers and writers of parts and bytes move a caller's cursor along the
 * file buffer. A header has to be balanced before its second half is scrambled, and unscrambled
 * before it is checked. The thing repair edits the caller's tables and keeps its marks in a walk
 * object that lives for one call.
 */
#include "tk1/saves/tk1_pc34_save_format.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

uint16_t get_word(const uint8_t *p, int big_endian) { return gk_u16(p, big_endian != 0); }

void put_word(uint8_t *p, uint16_t v, int big_endian) {
    if (big_endian) {
        gk_put_be16(p, v);
    } else {
        gk_put_le16(p, v);
    }
}

// Seeds of this program's part keys and header filler. Any pair would do:
// the keys and the filler are stored in the file.
constexpr uint32_t kWriterSeedMix = 0x5A17C0DEu;
// Stands in for a zero generator state. The filler's xorshift steps turn zero into zero again, so
// without it a zero state would give filler made of zeros.
constexpr uint32_t kWriterSeedZero = 0x2545F491u;

// Bytes per record, indexed by the 4-bit type of a thing. Types 11 to 13 have size 0;
// CloneWalk::valid refuses them, so a walk does not ask for a record of these types.
constexpr int kRecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

}  // namespace

// Code 1 is a good result like 0, so a non-zero code is not by itself a failure. Code -9 and every
// unlisted code give the same text. The result is a string literal: it is not null and must not be
// freed.
const char *F0797_SAVEGAME_PC34ErrorToString_Compat(int code) {
    switch (code) {
    case 1: return "manifest ok";
    case 0: return "ok";
    case -1: return "null argument";
    case -2: return "buffer too small";
    case -3: return "bad magic / header";
    case -4: return "bad version";
    case -5: return "bad file size";
    case -6: return "bad checksum";
    case -7: return "unsupported format";
    case -8: return "internal error";
    case -9: return "unknown";
    case -10: return "manifest bad magic";
    case -11: return "manifest bad version";
    case -12: return "manifest wrong game";
    case -13: return "manifest body truncated";
    case -14: return "manifest not present";
    default: return "unknown";
    }
}

// Scrambles plain words in place, or unscrambles stored ones, and returns the checksum. The key
// changes by the number of words left and not by the data, so a second run with the same key and
// count undoes the first. With key 0x0010 and words 1, 2 the keys are 0x10 and 0x12, the stored
// words 0x11 and 0x10, and the sum 0x10+1+0x11+2+0x10 = 0x34. Empty input returns the key itself.
uint16_t tk1_pc34_scramble_words_order(uint8_t *words, size_t word_count, uint16_t key,
                                       int big_endian) {
    if (!words || word_count == 0) return key;
    uint16_t k = key;
    uint16_t sum = key;
    for (size_t i = 0; i < word_count; ++i) {
        uint16_t plain = get_word(words + 2 * i, big_endian);
        uint16_t stored = (uint16_t)(plain ^ k);
        // The sum takes both forms, so scrambling and unscrambling agree on it.
        sum = (uint16_t)(sum + plain + stored);
        put_word(words + 2 * i, stored, big_endian);
        // The step is word_count on the first word and 1 on the last, so the count is part of the
        // key stream: the same bytes handled as a shorter or longer run come out different.
        k = (uint16_t)(k + (uint16_t)(word_count - i));
    }
    return sum;
}

// Gives the same sum as the scrambling routine but leaves the bytes alone, which lets a part be
// checked inside a read-only file buffer. Since the sum adds each word in both forms, it does not
// matter whether the bytes passed in are plain or stored.
uint16_t tk1_pc34_checksum_words_order(const uint8_t *bytes, size_t word_count, uint16_t key,
                                       int big_endian) {
    if (!bytes || word_count == 0) return key;
    uint16_t k = key;
    uint16_t sum = key;
    for (size_t i = 0; i < word_count; ++i) {
        uint16_t stored = get_word(bytes + 2 * i, big_endian);
        sum = (uint16_t)(sum + stored + (uint16_t)(stored ^ k));
        k = (uint16_t)(k + (uint16_t)(word_count - i));
    }
    return sum;
}

uint16_t F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(uint8_t *words, size_t word_count,
                                                           uint16_t key) {
    return tk1_pc34_scramble_words_order(words, word_count, key, 0);
}

uint16_t F0418_SAVEUTIL_GetChecksumPC34_Compat(const uint8_t *bytes, size_t word_count,
                                               uint16_t key) {
    return tk1_pc34_checksum_words_order(bytes, word_count, key, 0);
}

uint16_t F0798_SAVEGAME_PC34CPSCObfuscate_Compat(uint8_t *words, size_t word_count, uint16_t key) {
    return tk1_pc34_scramble_words_order(words, word_count, key, 0);
}

// Writes a plain 16-bit length and then the scrambled data, and returns the bytes used, or -1 or
// -2. The length word is neither scrambled nor summed. Key 0x0010 and the single word 1 give the
// bytes 02 00 11 00, checksum 0x22 and result 4. The checksum is handed back and not written, so
// the caller has to store it for the reader.
int tk1_v1_original_save_pc34_write_part_f0420(uint8_t *destination, size_t capacity,
                                               const uint8_t *source, size_t length, uint16_t key,
                                               uint16_t *checksum_out) {
    if (!destination || (!source && length > 0) || !checksum_out) return -1;
    // The length must be even, as the data is handled in words, and 65534 is the largest even
    // value the 16-bit length word can hold.
    if ((length & 1) != 0 || length > 65534 || capacity < length + 2) return -2;
    gk_put_le16(destination, (uint16_t)length);
    if (length > 0) std::memmove(destination + 2, source, length);
    *checksum_out = tk1_pc34_scramble_words_order(destination + 2, length / 2, key, 0);
    return (int)length + 2;
}

// Reads one part at the cursor and unscrambles it into the destination. On -6 the data, length,
// checksum and cursor are all set as for a good part, so only the return value tells the two
// apart. An empty part has its key as checksum and passes only if the expected value equals the
// key.
int tk1_v1_original_save_pc34_read_part_f0419(const uint8_t *file, size_t file_size,
                                              size_t *cursor, uint16_t key, uint16_t expected,
                                              uint8_t *destination, size_t capacity,
                                              size_t *length_out, uint16_t *checksum_out) {
    if (!file || !cursor || !destination || !length_out || !checksum_out) return -1;
    size_t pos = *cursor;
    // Testing pos against file_size first keeps the unsigned subtraction from wrapping to a huge
    // remainder.
    if (pos > file_size || file_size - pos < 2) return -5;
    size_t length = gk_le16(file + pos);
    pos += 2;
    *cursor = pos;
    // By now the cursor has moved past the length word, so a refusal here leaves it two bytes
    // further on, while the first -5 leaves it where it was.
    if ((length & 1) != 0 || length > capacity || length > file_size - pos) return -5;
    uint16_t sum = tk1_pc34_checksum_words_order(file + pos, length / 2, key, 0);
    if (length > 0) std::memcpy(destination, file + pos, length);
    tk1_pc34_scramble_words_order(destination, length / 2, key, 0);
    *cursor = pos + length;
    *length_out = length;
    *checksum_out = sum;
    return sum == expected ? 0 : -6;
}

// Folds the 128 words of the first half, four at a time, into one word that depends on their
// order. The last word enters by a plain XOR at the very end, and this is what lets balance_header
// solve for it.
uint16_t tk1_pc34_header_fold_order(const uint8_t *header, int big_endian) {
    uint16_t c = 0;
    for (int g = 0; g < 32; ++g) {
        const uint8_t *p = header + 8 * g;
        uint16_t g0 = get_word(p, big_endian), g1 = get_word(p + 2, big_endian);
        uint16_t g2 = get_word(p + 4, big_endian), g3 = get_word(p + 6, big_endian);
        c = (uint16_t)((uint16_t)((uint16_t)(g0 + c) ^ g1) - g2) ^ g3;
    }
    return c;
}

// Adds words 128 to 255, the second half, modulo 65536. It equals the fold only while that half is
// plain, so it has to run before scrambling or after unscrambling.
uint16_t tk1_pc34_header_sum_order(const uint8_t *header, int big_endian) {
    uint16_t sum = 0;
    for (int i = 128; i < 256; ++i) sum = (uint16_t)(sum + get_word(header + 2 * i, big_endian));
    return sum;
}

namespace {

// Unscrambles (or scrambles) the header's second half in place with the key
// stored at word `key_position` of the (never scrambled) first half.
void scramble_second_half(uint8_t *header, int key_position, int big_endian) {
    // The key must already be in the first half when this runs, so a writer fills in the first
    // half beforehand. Words 0 to 127 are valid positions; a later one would lie in the half being
    // scrambled.
    uint16_t key = get_word(header + 2 * key_position, big_endian);
    tk1_pc34_scramble_words_order(header + 256, 128, key, big_endian);
}

// Fills words 0-126 with the filler and sets word 127 so that the fold of
// the first half equals the sum of the plain second half.
void balance_header(uint8_t *header, const uint16_t *filler) {
    for (int i = 0; i < 127; ++i) gk_put_le16(header + 2 * i, filler[i]);
    // The loop above writes only below word 127, so the second half is still the caller's plain
    // data and this is the value the fold has to reach.
    uint16_t z = tk1_pc34_header_sum_order(header, 0);
    uint16_t a = 0;
    for (int g = 0; g < 31; ++g) {
        const uint8_t *p = header + 8 * g;
        a = (uint16_t)((uint16_t)((uint16_t)(gk_le16(p) + a) ^ gk_le16(p + 2)) - gk_le16(p + 4)) ^
            gk_le16(p + 6);
    }
    // Works the last group of the fold up to its final XOR, with a as the fold of the 31 groups
    // before it. Word 127 is then z ^ b: for z = 0x1234 and b = 0x00FF it is 0x12CB, and the fold
    // ends in 0x00FF ^ 0x12CB = 0x1234.
    uint16_t b = (uint16_t)((uint16_t)(filler[125] ^ (uint16_t)(a + filler[124])) - filler[126]);
    gk_put_le16(header + 254, (uint16_t)(z ^ b));
}

}  // namespace

// Copies the header out, unscrambles the copy and returns 1 if its halves agree. The file bytes
// stay scrambled. Bad arguments or too few bytes return 0 with the cursor unmoved, but a failed
// check returns 0 after the cursor has moved and the output has been filled.
int tk1_v1_original_save_pc34_f0429_read_header(const uint8_t *file, size_t file_size,
                                                size_t *cursor, uint8_t *header_out,
                                                size_t header_size) {
    if (!file || !cursor || !header_out || header_size != TK1_PC34_HEADER_SIZE) return 0;
    if (*cursor > file_size || file_size - *cursor < TK1_PC34_HEADER_SIZE) return 0;
    std::memcpy(header_out, file + *cursor, TK1_PC34_HEADER_SIZE);
    *cursor += TK1_PC34_HEADER_SIZE;
    scramble_second_half(header_out, TK1_PC34_HEADER_KEY_WORD, 0);
    return tk1_pc34_header_fold_order(header_out, 0) == tk1_pc34_header_sum_order(header_out, 0);
}

// Overwrites the first 256 bytes of the caller's header with filler and the balancing word, so
// nothing worth keeping may stand there; the real content belongs in the second half.
int tk1_v1_original_save_pc34_f0430_write_obfuscated_header(uint8_t *file, size_t file_size,
                                                            size_t *cursor, uint8_t *header,
                                                            size_t header_size,
                                                            const uint16_t *filler,
                                                            size_t filler_count) {
    if (!file || !cursor || !header || !filler || header_size != TK1_PC34_HEADER_SIZE ||
        filler_count != TK1_PC34_HEADER_FILLER_WORDS)
        return 0;
    if (*cursor > file_size || file_size - *cursor < TK1_PC34_HEADER_SIZE) return 0;
    balance_header(header, filler);
    uint8_t *out = file + *cursor;
    std::memmove(out, header, TK1_PC34_HEADER_SIZE);
    // Scrambling is done on the copy in the file, after balancing, so that the sum was taken from
    // plain words and the key is the one stored with them.
    scramble_second_half(out, TK1_PC34_HEADER_KEY_WORD, 0);
    *cursor += TK1_PC34_HEADER_SIZE;
    return 1;
}

// Derives five keys and 128 filler words from the game id alone, so the same id gives the same
// output each time. Either array may be null; both generators still run in full, so leaving out
// the keys does not change the filler.
void tk1_v1_original_save_pc34_writer_keys(uint32_t game_id, uint16_t keys[5],
                                           uint16_t filler[128]) {
    uint32_t x = game_id ^ kWriterSeedMix;
    if (x == 0) x = kWriterSeedZero;
    for (int i = 0; i < 5; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes the upper half of the state, since the low bits of a generator modulo a power of
        // two repeat after few steps.
        if (keys) keys[i] = (uint16_t)(x >> 16);
    }
    uint32_t s = x ? x : kWriterSeedZero;
    for (int i = 0; i < 128; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        if (filler) filler[i] = (uint16_t)s;
    }
}

// Takes a length in bytes where the word routine takes words. Empty, odd or null input gives 0,
// not the key, and leaves the bytes as they are.
uint16_t corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(uint8_t *bytes, size_t length,
                                                               uint16_t key) {
    if (!bytes || length == 0 || (length & 1) != 0) return 0;
    return tk1_pc34_scramble_words_order(bytes, length / 2, key, 0);
}

uint16_t corvex_f7056_saveutil_get_checksum_pc34(const uint8_t *bytes, size_t length,
                                                 uint16_t key) {
    if (!bytes || length == 0 || (length & 1) != 0) return 0;
    return tk1_pc34_checksum_words_order(bytes, length / 2, key, 0);
}

// Unscrambles in place first and compares afterwards, so the bytes are changed even when the
// answer is 0. A second call on the same buffer scrambles it again.
int corvex_f7057_read_save_part_with_checksum_pc34(uint8_t *bytes, size_t length, uint16_t key,
                                                   uint16_t expected) {
    if (!bytes || length == 0 || (length & 1) != 0) return 0;
    return corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(bytes, length, key) == expected;
}

// Works out the checksum that f7055 would return for these plain bytes, but neither scrambles nor
// stores them. The loop must keep the same key steps as the word routine, or f7057 would refuse
// the part once it is scrambled.
int corvex_f7058_write_save_part_with_checksum_pc34(const uint8_t *bytes, size_t length,
                                                    uint16_t key, uint16_t *checksum_out) {
    if (!bytes || !checksum_out || length == 0 || (length & 1) != 0) return 0;
    uint16_t k = key;
    uint16_t sum = key;
    size_t n = length / 2;
    for (size_t i = 0; i < n; ++i) {
        uint16_t plain = gk_le16(bytes + 2 * i);
        sum = (uint16_t)(sum + plain + (uint16_t)(plain ^ k));
        k = (uint16_t)(k + (uint16_t)(n - i));
    }
    *checksum_out = sum;
    return 1;
}

// Leaves the header unscrambled in place whatever the result, so it should run once per header
// that was read: a second call would scramble the second half again and check the wrong words.
int corvex_f7061_is_read_save_header_successful_pc34(uint8_t *header, size_t size,
                                                     int key_position) {
    if (!header || size != TK1_PC34_HEADER_SIZE || key_position < 0 || key_position > 127) return 0;
    scramble_second_half(header, key_position, 0);
    return tk1_pc34_header_fold_order(header, 0) == tk1_pc34_header_sum_order(header, 0);
}

// Keeps the header plain in one buffer and builds the scrambled one in another, which is why the
// two may not be the same. The plain buffer still changes, as its first half receives the filler
// and balancing word. A reader needs the same key_position to undo the scrambling.
int corvex_f7062_prepare_obfuscated_save_header_pc34(uint8_t *plain, size_t size,
                                                     int key_position, const uint16_t *filler,
                                                     size_t filler_count, uint8_t *destination,
                                                     size_t destination_size) {
    if (!plain || !destination || !filler || plain == destination ||
        size != TK1_PC34_HEADER_SIZE || destination_size != TK1_PC34_HEADER_SIZE ||
        filler_count != TK1_PC34_HEADER_FILLER_WORDS || key_position < 0 || key_position > 127)
        return 0;
    balance_header(plain, filler);
    std::memcpy(destination, plain, TK1_PC34_HEADER_SIZE);
    scramble_second_half(destination, key_position, 0);
    return 1;
}

const char *corvex_f7055_saveutil_source_evidence_pc34() {
    return "saveutil part scrambling and checksums F7055-F7058 (PC 3.4 save parts)";
}
const char *corvex_f7061_save_header_pc34_source_evidence() {
    return "save header check F7061 following F0429 (PC 3.4 header fold and balancing word)";
}
const char *corvex_f7062_save_header_pc34_source_evidence() {
    return "save header preparation F7062 following F0430 (PC 3.4 header filler and scrambling)";
}

// Copies raw bytes and moves the cursor, or returns 0 and changes nothing. A count of 0 succeeds
// even with a null destination, provided the cursor lies within the file.
int tk1_v1_original_save_pc34_f0415_read_bytes(const uint8_t *file, size_t file_size,
                                               size_t *cursor, uint8_t *destination, size_t count) {
    if (!file || !cursor || (!destination && count > 0)) return 0;
    if (*cursor > file_size || file_size - *cursor < count) return 0;
    if (count > 0) std::memcpy(destination, file + *cursor, count);
    *cursor += count;
    return 1;
}

int tk1_v1_original_save_pc34_f0416_write_bytes(uint8_t *file, size_t file_size, size_t *cursor,
                                                const uint8_t *source, size_t count) {
    if (!file || !cursor || (!source && count > 0)) return 0;
    if (*cursor > file_size || file_size - *cursor < count) return 0;
    if (count > 0) std::memcpy(file + *cursor, source, count);
    *cursor += count;
    return 1;
}

int tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(const uint8_t *file,
                                                             size_t file_size, size_t *cursor,
                                                             uint8_t *destination, size_t count,
                                                             uint16_t *sum) {
    if (!sum) return 0;
    // The start has to be kept before the read, which moves the cursor past the bytes still to be
    // summed. A null cursor gets a harmless 0 here and is then refused by the read.
    size_t start = cursor ? *cursor : 0;
    if (!tk1_v1_original_save_pc34_f0415_read_bytes(file, file_size, cursor, destination, count))
        return 0;
    uint16_t s = *sum;
    // Adds to the sum the caller passes in, so several reads can share one checksum, started by
    // the caller. It wraps at 16 bits: 0xFFFF plus a byte of 2 gives 1. A failed read leaves it
    // unchanged.
    for (size_t i = 0; i < count; ++i) s = (uint16_t)(s + file[start + i]);
    *sum = s;
    return 1;
}

int tk1_v1_original_save_pc34_f0422_write_bytes_with_checksum(uint8_t *file, size_t file_size,
                                                              size_t *cursor, const uint8_t *source,
                                                              size_t count, uint16_t *sum) {
    if (!sum) return 0;
    if (!tk1_v1_original_save_pc34_f0416_write_bytes(file, file_size, cursor, source, count))
        return 0;
    uint16_t s = *sum;
    for (size_t i = 0; i < count; ++i) s = (uint16_t)(s + source[i]);
    *sum = s;
    return 1;
}

// Copies a path and puts the drive letter in place of each tilde: with 'C', "~A" becomes "CA" and
// needs 3 bytes for the terminator. A source with no terminator within source_size is refused, so
// the copy can't run past it.
int tk1_v1_original_save_pc34_f0414_replace_tilde_by_drive_letter(char *destination,
                                                                  size_t destination_size,
                                                                  const char *source,
                                                                  size_t source_size,
                                                                  char drive_letter) {
    if (!destination || !source || drive_letter < 'A' || drive_letter > 'Z') return 0;
    const void *end = std::memchr(source, 0, source_size);
    if (!end) return 0;
    size_t length = (size_t)((const char *)end - source);
    if (length + 1 > destination_size) return 0;
    for (size_t i = 0; i <= length; ++i) destination[i] = source[i] == '~' ? drive_letter : source[i];
    return 1;
}

// --- Things reachable twice ----------------------------------------------------

namespace {

struct CloneWalk {
    Tk1Pc34ClonedThingTables *t;
    // One bit for each 14-bit thing value, 4 bits of type and 10 of index: 16384 bits in 2048
    // bytes. The top two bits of a thing are left out, so references that differ only there count
    // as the same thing.
    uint8_t bits[2048];
    Tk1Pc34ClonedThingCounters counters;

    // Must hold before record() is called, which checks nothing itself. For 0x2405 the type is 9
    // and the index 5, so table 9 must exist and have at least 6 records.
    bool valid(uint16_t thing) const {
        if (thing >= 0xFFFE) return false;
        int type = (thing >> 10) & 15;
        int index = thing & 0x3FF;
        if (type >= 11 && type <= 13) return false;
        return t->tables[type] && index < t->counts[type];
    }
    bool bit(uint16_t thing) const {
        unsigned b = thing & 0x3FFFu;
        return (bits[b >> 3] >> (b & 7)) & 1;
    }
    void set(uint16_t thing) {
        unsigned b = thing & 0x3FFFu;
        bits[b >> 3] = (uint8_t)(bits[b >> 3] | (1u << (b & 7)));
    }
    uint8_t *record(uint16_t thing) const {
        int type = (thing >> 10) & 15;
        return t->tables[type] + (size_t)(thing & 0x3FF) * (size_t)kRecordSize[type];
    }
    // Marks the chain from `start`. 1 on success; `again` is set to the
    // thing already marked that stopped the walk (0xFFFF when none) and
    // `before` to the thing visited just before it (0xFFFF for the start).
    int mark(uint16_t start, uint16_t *again, uint16_t *before) {
        *again = 0xFFFF;
        *before = 0xFFFF;
        uint16_t thing = start;
        uint16_t previous = 0xFFFF;
        // A chain that loops comes back to a marked thing and stops there, so the step limit is
        // only a backstop. It equals the number of bits available for marking.
        for (int steps = 0; steps < 16384; ++steps) {
            if (thing == 0xFFFE) return 1;
            if (!valid(thing)) return 0;
            if (bit(thing)) {
                *again = thing;
                *before = previous;
                return 1;
            }
            set(thing);
            ++counters.marked;
            previous = thing;
            thing = gk_le16(record(thing));
        }
        return 0;
    }
};

}  // namespace

// Marks what the squares, groups, containers, scrolls and projectiles refer to, in that order, and
// then clears slots that name a marked thing. The order decides who keeps a thing, with earlier
// holders winning. A zero flag returns 0 with nothing done. A 0 from a later pass can follow links
// already cut or slots already cleared, and then out is not filled.
int tk1_v1_original_save_pc34_f0423_fix_cloned_things(Tk1Pc34ClonedThingTables *tables, int flag,
                                                      Tk1Pc34ClonedThingCounters *out) {
    if (!tables || !flag) return 0;
    for (int type = 0; type < 16; ++type) {
        // The index part of a thing has 10 bits, so records beyond 1024 could not be named or
        // marked.
        if (tables->counts[type] > 1024) return 0;
        if (tables->counts[type] == 0) continue;
        if (!tables->tables[type] || (type >= 11 && type <= 13)) return 0;
    }
    if ((!tables->first_things && tables->first_thing_count > 0) ||
        (!tables->slots && tables->slot_count > 0))
        return 0;
    // The empty braces matter: marks and counters have to start at zero.
    CloneWalk w{};
    w.t = tables;
    uint16_t again = 0, before = 0;
    for (size_t i = 0; i < tables->first_thing_count; ++i) {
        uint16_t first = tables->first_things[i];
        if (first == 0xFFFF || first == 0xFFFE) continue;
        if (!w.mark(first, &again, &before)) return 0;
    }
    for (uint16_t i = 0; i < tables->counts[4]; ++i) {
        uint8_t *group = tables->tables[4] + (size_t)i * 16;
        // Records whose first word is 0xFFFF are skipped here and in the loops below, so what they
        // refer to is not marked.
        if (gk_le16(group) == 0xFFFF) continue;
        uint16_t possessions = gk_le16(group + 2);
        if (possessions == 0xFFFE) continue;
        if (!w.mark(possessions, &again, &before)) return 0;
    }
    for (uint16_t i = 0; i < tables->counts[9]; ++i) {
        uint8_t *container = tables->tables[9] + (size_t)i * 8;
        if (gk_le16(container) == 0xFFFF) continue;
        uint16_t contents = gk_le16(container + 2);
        if (contents == 0xFFFE) continue;
        if (!w.mark(contents, &again, &before)) return 0;
        if (again == 0xFFFF) continue;
        // The contents run into a thing that lies elsewhere already: end
        // the list before it.
        if (before == 0xFFFF) {
            // The first thing itself was already marked, so there is no earlier link to cut and
            // the container is made empty. In a list A, B, C with only C marked before, the other
            // branch ends the list in B's link instead.
            gk_put_le16(container + 2, 0xFFFE);
        } else {
            gk_put_le16(w.record(before), 0xFFFE);
        }
        ++w.counters.links_cut;
    }
    for (uint16_t i = 0; i < tables->counts[7]; ++i) {
        uint8_t *scroll = tables->tables[7] + (size_t)i * 4;
        if (gk_le16(scroll) == 0xFFFF) continue;
        // Turns the low 10 bits of the scroll's second word into a thing of type 2: index 5
        // becomes 0x0805. It is marked without being counted or checked against the tables; set()
        // masks to 14 bits, so no value can reach outside the bit array.
        w.set((uint16_t)((2u << 10) | (gk_le16(scroll + 2) & 0x3FFu)));
    }
    for (uint16_t i = 0; i < tables->counts[14]; ++i) {
        uint8_t *projectile = tables->tables[14] + (size_t)i * 8;
        if (gk_le16(projectile) == 0xFFFF) continue;
        uint16_t carried = gk_le16(projectile + 2);
        if (carried < 0xFFFE && ((carried >> 10) & 15) != 15) w.set(carried);
    }
    // 0xFFFE ends a list and is no thing: the original took it for thing
    // 0x3FFE and cleared its second occurrence; it is left alone here.
    for (size_t i = 0; i < tables->slot_count; ++i) {
        uint16_t v = tables->slots[i];
        if (v == 0xFFFF || v == 0xFFFE) continue;
        if (!w.valid(v)) return 0;
        if (w.bit(v)) {
            // The first slot that names a thing keeps it and later ones are emptied. Slots also
            // lose to everything marked in the passes before.
            tables->slots[i] = 0xFFFF;
            ++w.counters.slots_cleared;
        } else {
            w.set(v);
            ++w.counters.marked;
        }
    }
    // The single slot comes last and so gives way to every other holder. Its thing is counted but
    // its bit is not set, as nothing looks at the marks afterwards.
    if (tables->single_slot) {
        uint16_t v = *tables->single_slot;
        if (v != 0xFFFF && v != 0xFFFE) {
            if (!w.valid(v)) return 0;
            if (w.bit(v)) {
                *tables->single_slot = 0xFFFF;
                ++w.counters.single_cleared;
            } else {
                ++w.counters.marked;
            }
        }
    }
    if (out) *out = w.counters;
    return 1;
}

// --- Kept routines with no caller -----------------------------------------------

namespace {
constexpr uint16_t kPortHintMasks[13] = {0x1D3B, 0x2E4C, 0x3F5D, 0x4A6E, 0x5B7F, 0x6C80, 0x7D91,
                                         0x8EA2, 0x9FB3, 0xA0C4, 0xB1D5, 0xC2E6, 0xD3F7};
}

// Hashes the record's words in order and derives each key by XOR of the hash with its own mask. A
// null words pointer keeps the words already in the record, so the hash and keys can be renewed
// after a change to them.
int F0417_SAVEUTIL_Port_Hint_Compat(Tk1SaveutilPortHint *record, const uint16_t *words) {
    if (!record) return 0;
    if (words) std::memcpy(record->words, words, sizeof record->words);
    uint16_t h = GK_FNV_LOW16_BASIS;
    for (uint16_t w : record->words) h = gk_fnv1a_low16_word(h, w);
    record->hash = h;
    for (int i = 0; i < 13; ++i) record->keys[i] = (uint16_t)(record->hash ^ kPortHintMasks[i]);
    return 1;
}

// XORs each byte with a value made from the record's words and the byte's position, so a second
// call with the same words restores the data. With low bytes 3 in word 0 and 5 in word 1, byte 1
// is XORed with 3 ^ (5 << 1) = 9. It returns 1 for success, not a checksum.
int F0417_SAVEUTIL_GetChecksumAndObfuscate_Compat(const Tk1SaveutilPortHint *record,
                                                  uint8_t *bytes, size_t length) {
    if (!record || (!bytes && length > 0)) return 0;
    uint8_t first = (uint8_t)record->words[0];
    for (size_t i = 0; i < length; ++i) {
        uint8_t mix = (uint8_t)((uint8_t)record->words[i % 10] << (i % 7));
        bytes[i] = (uint8_t)(bytes[i] ^ first ^ mix);
    }
    return 1;
}
