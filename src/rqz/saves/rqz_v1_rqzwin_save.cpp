/*
 * Decodes and checks rqzwin saves held in memory, together with the optional extended prefix and
 * the appended record pool. Verification starts with the first block: a key word in its first half
 * unlocks the second, which gives the keys and checksums of five sections. Section 0 has to be
 * decoded first, because its counts fix where the other four lie. What follows them is kept as the
 * remainder and can be searched as a pool. The prefix is inspected separately and yields the
 * offset at which the body begins.
 */
#include "rqz/saves/rqz_v1_rqzwin_save.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

// The text has 19 characters, so its terminating zero is part of what is compared.
constexpr char kFeaturesMagic[RQZWIN_FEATURES_MAGIC_SIZE] = " Extended Features ";
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr size_t kFirstHalf = 256;
constexpr int kBlockWords = 128;
constexpr uint32_t kDsaStatesMax = 65536;
constexpr uint32_t kDsaSubEntriesMax = 12;
constexpr uint32_t kDsaWordsMax = 32768;
constexpr size_t kDsaHeaderSize = 108;

bool big(int order) { return order == 2; }
uint16_t word_in(const uint8_t *p, int order) { return gk_u16(p, big(order)); }
uint32_t dword_in(const uint8_t *p, int order) { return big(order) ? gk_be32(p) : gk_le32(p); }
void store_word(uint8_t *p, uint16_t v, int order) {
    if (big(order))
        gk_put_be16(p, v);
    else
        gk_put_le16(p, v);
}

// The section rule shared with the Atari edition saves: each word is XORed
// with a running key that grows by N - k; the checksum adds raw and plain
// words onto the starting key.
uint16_t decode_span(const uint8_t *in, size_t words, uint16_t key, int order, uint8_t *out) {
    // The starting key is part of the sum. Words 7 and 1 under key 5 decode to 2 and 6: the sum
    // runs 5, 14, 21, while the key goes from 5 to 7 after the first word.
    uint16_t sum = key;
    for (size_t k = 0; k < words; ++k) {
        const uint16_t raw = word_in(in + 2 * k, order);
        const uint16_t plain = (uint16_t)(raw ^ key);
        sum = (uint16_t)(sum + raw + plain);
        key = (uint16_t)(key + (uint16_t)(words - k));
        // A null out gives the checksum alone. Plain words are stored back in the save's own byte
        // order, so the parsers must be given that same order.
        if (out) store_word(out + 2 * k, plain, order);
    }
    return sum;
}

void copy_text(char *out, size_t cap, const uint8_t *in, size_t n) {
    size_t i = 0;
    // The terminator is stored whatever was copied, so cap must be at least 1, and an unterminated
    // 8-byte name needs a cap of 9 to survive whole.
    for (; i < n && i + 1 < cap && in[i]; ++i) out[i] = (char)in[i];
    out[i] = '\0';
}

// Tries the keys in the order given, little-endian before big-endian, and stops at the first
// match. RQZWIN_OK only says the block was long enough to test: without a match the verdict is 0,
// which the caller has to look at.
int classify_keys(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out, const int *keys, int key_count) {
    if (!bytes || !out) return RQZWIN_ERR_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    if (size < RQZWIN_BLOCK_SIZE) return RQZWIN_ERR_TOO_SMALL;
    for (int k = 0; k < key_count; ++k)
        for (int order = 1; order <= 2; ++order)
            if (rqz_v1_rqzwin_try_key(bytes, keys[k], order, out)) return RQZWIN_OK;
    std::memset(out, 0, sizeof *out);
    out->d6w = out->d6w_again = rqz_v1_rqzwin_first_half_d6w(bytes, 1);
    return RQZWIN_OK;
}

struct Span {
    uint64_t offset;
    uint64_t length;
};

// Decodes one section of the body into a fresh buffer (null for an empty
// one); the code as the body verification reports it.
int decode_section(const uint8_t *bytes, size_t size, int number, Span span, uint16_t key, uint16_t checksum,
                   int order, RqzV1RqzwinSection *rec, uint8_t **plain) {
    *plain = nullptr;
    // The record is filled in before the checks, so a failed section still shows where it was
    // expected and under which key.
    rec->number = number;
    rec->offset = (uint32_t)span.offset;
    rec->length = (uint32_t)span.length;
    rec->key = key;
    rec->stored_checksum = checksum;
    // The offset is compared first, because size - offset would wrap for an offset past the end.
    if (span.offset > size || span.length > size - span.offset || span.length % 2) return RQZWIN_ERR_TOO_SMALL;
    // An empty section passes without its stored checksum being compared.
    if (span.length == 0) {
        rec->checksum_ok = 1;
        return RQZWIN_OK;
    }
    // Handed to the caller only on success, who then has to free it.
    uint8_t *buf = static_cast<uint8_t *>(std::malloc((size_t)span.length));
    if (!buf) return RQZWIN_ERR_ARGUMENT;
    const uint16_t sum = decode_span(bytes + span.offset, (size_t)span.length / 2, key, order, buf);
    rec->bytes_present = 1;
    if (sum != checksum) {
        std::free(buf);
        return RQZWIN_ERR_CHECKSUM;
    }
    rec->checksum_ok = 1;
    *plain = buf;
    return RQZWIN_OK;
}

// Fills the body from the 128 plain bytes of section 0, where word i sits at byte 2 * i. Words 23
// and 14 are the counts verify_body turns into the offsets of the later sections.
void parse_game_block2(const uint8_t *g, int order, RqzV1RqzwinBody *b) {
    auto w = [&](int i) { return word_in(g + 2 * i, order); };
    b->game_clock = dword_in(g, order);
    b->random_seed = dword_in(g + 4, order);
    b->leader_hand_object = w(4);
    b->item16_capacity = w(23);
    b->timer_capacity = w(14);
    b->timers_in_use = w(12);
    b->word13 = w(13);
    b->word15 = w(15);
    b->word24 = w(24);
    b->champion_count = w(5);
    b->party_x = w(6);
    b->party_y = w(7);
    b->party_direction = w(8);
    b->map_index = w(9);
    b->word10 = w(10);
    b->word11 = w(11);
    b->words16_17 = dword_in(g + 32, order);
    b->words18_19 = dword_in(g + 36, order);
    b->word20 = w(20);
    b->word21 = w(21);
    b->word22 = w(22);
}

// Marks the record as present whatever it holds; an all-zero record gives empty texts and zero
// numbers.
void parse_character(const uint8_t *c, int order, RqzV1RqzwinChampionSummary *s) {
    s->present = 1;
    copy_text(s->name, sizeof s->name, c, 8);
    copy_text(s->title, sizeof s->title, c + 8, 16);
    s->word24 = word_in(c + 24, order);
    std::memcpy(s->bytes28_33, c + 28, 6);
    // Read as little-endian in both byte orders, so it mirrors the bytes as they lie and the
    // exporter can put them back unchanged.
    s->raw34_37 = gk_le32(c + 34);
    std::memcpy(s->bytes40_43, c + 40, 4);
    for (int i = 0; i < 13; ++i) s->words44_69[i] = word_in(c + 44 + 2 * i, order);
    std::memcpy(s->statistics, c + 70, 21);
    for (int i = 0; i < 20; ++i) {
        s->skills[i].temporary_experience = word_in(c + 92 + 6 * i, order);
        s->skills[i].experience = dword_in(c + 94 + 6 * i, order);
    }
    for (int i = 0; i < 30; ++i) s->inventory[i] = word_in(c + 212 + 2 * i, order);
    s->word272 = word_in(c + 272, order);
    s->word274 = word_in(c + 274, order);
    s->dword276 = dword_in(c + 276, order);
    s->word280 = word_in(c + 280, order);
    s->word282 = word_in(c + 282, order);
    s->word284 = word_in(c + 284, order);
    std::memcpy(s->bytes336_799, c + 336, 464);
}

void parse_party_tail(const uint8_t *p, int order, RqzV1RqzwinPartyTail *t) {
    const uint8_t *q = p + 3200;
    t->word3200 = word_in(q, order);
    t->byte3202 = q[2];
    t->byte3203 = q[3];
    t->word3204 = word_in(q + 4, order);
    t->word3206 = word_in(q + 6, order);
    t->word3208 = word_in(q + 8, order);
    std::memcpy(t->bytes3210_3213, q + 10, 4);
    for (int i = 0; i < 24; ++i) t->words3214[i] = word_in(q + 14 + 2 * i, order);
    std::memcpy(t->bytes3262, q + 62, 24);
    t->raw3286 = gk_le16(q + 86);
}

// Keeps at most RQZWIN_ITEM16_KEPT entries but records the full count, so a total above the kept
// count marks a shortened list. The exporter refuses such a body. Only the leading word is read in
// the save's byte order; the other 14 bytes are copied raw.
void parse_item16_summaries(const uint8_t *plain, uint32_t count, int order, RqzV1RqzwinBody *b) {
    b->item16_total = (int32_t)count;
    const bool beyond = count > RQZWIN_ITEM16_KEPT;
    for (uint32_t i = 0; i < count && i < RQZWIN_ITEM16_KEPT; ++i) {
        RqzV1RqzwinItem16Summary &s = b->item16[i];
        s.present = 1;
        s.beyond_64 = beyond ? 1 : 0;
        s.word = word_in(plain + 16 * i, order);
        std::memcpy(s.bytes, plain + 16 * i + 2, 14);
        b->item16_kept = (int32_t)i + 1;
    }
}

// Records lie r bytes apart. The time word and the sequence are read as little-endian even in a
// big-endian save, so the time word needs swapping before it is compared with a live event.
void parse_timer_summaries(const uint8_t *plain, uint32_t count, int r, RqzV1RqzwinBody *b) {
    b->timers_total = (int32_t)count;
    const bool beyond = count > RQZWIN_TIMERS_KEPT;
    for (uint32_t i = 0; i < count && i < RQZWIN_TIMERS_KEPT; ++i) {
        const uint8_t *t = plain + (size_t)r * i;
        RqzV1RqzwinTimerSummary &s = b->timers[i];
        s.present = 1;
        s.beyond_512 = beyond ? 1 : 0;
        s.time_word = gk_le32(t);
        s.type = t[4];
        s.byte5 = t[5];
        s.x = t[6];
        s.y = t[7];
        s.byte8 = t[8];
        s.byte9 = t[9];
        if (r >= 12) s.sequence = gk_le16(t + 10);
        if (r == 16) s.map = t[12];
        s.index = (uint16_t)i;
        b->timers_kept = (int32_t)i + 1;
    }
    const size_t length = (size_t)r * count;
    // A section too long to copy keeps length 0 and the hash of no bytes; timers_total tells that
    // case from an empty section.
    b->timer_copy_hash = kFnvBasis;
    if (length <= RQZWIN_TIMER_COPY_MAX) {
        if (length) std::memcpy(b->timer_copy, plain, length);
        b->timer_copy_length = (uint32_t)length;
        b->timer_copy_hash = rqz_v1_rqzwin_fnv1a32(plain, length);
    }
}

// The queue array holds words read in the save's order, while queue_copy keeps the bytes as they
// lie. A count above the limit is shortened in the array and not copied at all.
void parse_timer_queue_summary(const uint8_t *plain, uint32_t count, int order, RqzV1RqzwinBody *b) {
    b->queue_total = (int32_t)count;
    for (uint32_t i = 0; i < count && i < RQZWIN_TIMERS_KEPT; ++i) {
        b->queue[i] = word_in(plain + 2 * i, order);
        b->queue_kept = (int32_t)i + 1;
    }
    b->queue_copy_hash = kFnvBasis;
    if (count <= RQZWIN_TIMERS_KEPT) {
        if (count) std::memcpy(b->queue_copy, plain, 2 * (size_t)count);
        b->queue_copy_length = 2 * count;
        b->queue_copy_hash = rqz_v1_rqzwin_fnv1a32(plain, 2 * (size_t)count);
    }
}

// Decodes the sections in file order and stops at the first failure. Then sections_verified tells
// how many passed, and what they held stays parsed in b. On success the result's end points into
// bytes, just past the queue.
RqzV1RqzwinVerifyResult verify_body(const uint8_t *bytes, size_t size, int r, RqzV1RqzwinBody *b) {
    RqzV1RqzwinVerifyResult res{RQZWIN_OK, nullptr};
    std::memset(b, 0, sizeof *b);
    if (rqz_v1_rqzwin_512_xor_pad_classify(bytes, size, &b->first_block) != RQZWIN_OK) {
        res.code = RQZWIN_ERR_TOO_SMALL;
        return res;
    }
    if (b->first_block.verdict == 0) {
        res.code = RQZWIN_ERR_BAD_KEYS;
        return res;
    }
    b->first_block_verified = 1;
    b->timer_record_size = r;
    const int order = b->first_block.byte_order;
    const uint16_t *keys = b->first_block.section_keys;
    const uint16_t *sums = b->first_block.section_checksums;

    uint8_t *plain = nullptr;
    int code = decode_section(bytes, size, 0, {512, 128}, keys[0], sums[0], order, &b->sections[0], &plain);
    if (code != RQZWIN_OK) {
        res.code = code;
        return res;
    }
    parse_game_block2(plain, order, b);
    std::free(plain);
    b->sections_verified = 1;

    // Both counts come from 16-bit words, so the 64-bit products below cannot overflow.
    const uint64_t s = b->item16_capacity, t = b->timer_capacity;
    // With 4 groups and 10 timers of 12 bytes, item16 starts at 640, the party at 704, the timers
    // at 4032 and the queue at 4152, and the body ends at 4172. 3968 is 640 plus the party's 3328
    // bytes. The queue has one word per timer record.
    const Span spans[4] = {{640, 16 * s},
                           {640 + 16 * s, RQZWIN_PARTY_SIZE},
                           {3968 + 16 * s, (uint64_t)r * t},
                           {3968 + 16 * s + (uint64_t)r * t, 2 * t}};
    for (int i = 0; i < 4; ++i) {
        const int n = i + 1;
        code = decode_section(bytes, size, n, spans[i], keys[n], sums[n], order, &b->sections[n], &plain);
        if (code != RQZWIN_OK) {
            std::free(plain);
            res.code = code;
            return res;
        }
        switch (n) {
        case 1: parse_item16_summaries(plain, (uint32_t)s, order, b); break;
        case 2:
            for (int c = 0; c < 4; ++c) parse_character(plain + RQZWIN_CHARACTER_SIZE * c, order, &b->champions[c]);
            parse_party_tail(plain, order, &b->party_tail);
            break;
        case 3: parse_timer_summaries(plain, (uint32_t)t, r, b); break;
        default: parse_timer_queue_summary(plain, (uint32_t)t, order, b); break;
        }
        if (!plain) {
            // An empty span passes without data; the hashes of copies stay
            // at the offset basis.
            if (n == 3) b->timer_copy_hash = kFnvBasis;
            if (n == 4) b->queue_copy_hash = kFnvBasis;
        }
        std::free(plain);
        b->sections_verified = n + 1;
    }
    // The last section was checked to end within size, so the subtraction below cannot wrap.
    const uint64_t end = spans[3].offset + spans[3].length;
    b->body_length = (uint32_t)end;
    b->remainder_offset = end;
    b->remainder_length = size - end;
    b->remainder_too_long = b->remainder_length > RQZWIN_REMAINDER_MAX ? 1 : 0;
    b->remainder_copied = (uint32_t)(b->remainder_too_long ? (uint64_t)RQZWIN_REMAINDER_MAX : b->remainder_length);
    std::memcpy(b->remainder, bytes + end, b->remainder_copied);
    // The hash covers the whole remainder, even when only its first RQZWIN_REMAINDER_MAX bytes
    // were copied.
    b->remainder_hash = rqz_v1_rqzwin_fnv1a32(bytes + end, (size_t)b->remainder_length);
    // An empty remainder counts as whole pages; 600 bytes are 2 pages and not whole.
    b->remainder_whole_pages = !b->remainder_too_long && b->remainder_length % 256 == 0 ? 1 : 0;
    b->remainder_pages = (uint16_t)(b->remainder_length / 256);
    res.end = bytes + end;
    return res;
}

// --- The pool -----------------------------------------------------------------------

struct Pool {
    const uint8_t *bytes;
    uint32_t words;
    // Words are little-endian whatever the save's byte order. The index is not checked here, so
    // callers compare it with words first.
    uint32_t at(uint32_t i) const { return gk_le32(bytes + 4 * (size_t)i); }
};

// A bucket word is either the first node of a chain or, with its top bit set, the start of a
// secondary table whose entry gives that node: 0x80000040 with entry 5 reads word 64 + 5 = 69. A
// result of 0 is an empty chain, so ok is needed to report a table outside the pool.
uint32_t first_node(const Pool &p, uint32_t kind_hash_bucket, uint32_t secondary_entry, bool *ok) {
    // The buckets are words 32 to 63, so the pool must hold at least 256 bytes, which both callers
    // check.
    const uint32_t b = p.at(32 + kind_hash_bucket);
    *ok = true;
    if (!(b & 0x80000000u)) return b;
    const uint64_t start = b & 0x7FFFFFFFu;
    if (start + RQZWIN_EXPOOL_PAGE_WORDS > p.words || start + secondary_entry >= p.words) {
        *ok = false;
        return 0;
    }
    return p.at((uint32_t)(start + secondary_entry));
}

// A node is usable when its header words and its page's node size leave
// it wholly inside the pool.
bool node_fits(const Pool &p, uint32_t node, uint32_t *node_size) {
    if (node >= p.words || (uint64_t)node + 2 > p.words) return false;
    // Rounding down gives the first word of the node's page, whose upper 16 bits are the node size
    // in words for that page.
    const uint32_t page = node / RQZWIN_EXPOOL_PAGE_WORDS * RQZWIN_EXPOOL_PAGE_WORDS;
    const uint32_t s = p.at(page) >> 16;
    // A node needs at least two words: the link to the next node and its kind.
    if (s < 2 || (uint64_t)node + s > p.words) return false;
    *node_size = s;
    return true;
}

}  // namespace

uint32_t rqz_v1_rqzwin_fnv1a32(const uint8_t *bytes, size_t size) {
    // The core's digest, which reads eight bytes a turn: the running game
    // hashes a whole save body after every tick.
    return gk_fnv1a32_update(kFnvBasis, bytes, size);
}

// Adding 11 with each byte makes zero bytes change the hash too. The arithmetic wraps at 32 bits,
// and a null pointer returns start unchanged.
uint32_t rqz_v1_rqzwin_extended_hash(const uint8_t *bytes, size_t size, uint32_t start) {
    uint32_t h = start;
    for (size_t i = 0; bytes && i < size; ++i) h = h * RQZWIN_EXPOOL_HASH_MULTIPLIER + bytes[i] + 11u;
    return h;
}

// Runs over 256 bytes as 32 groups of four words: add, XOR, subtract, XOR. From 0, a group of 5,
// 3, 2, 1 gives 5, 6, 4, 5. The result depends on the byte order, so it is worked out again for
// each order tried.
uint16_t rqz_v1_rqzwin_first_half_d6w(const uint8_t *block, int byte_order) {
    if (!block) return 0;
    uint16_t c = 0;
    for (int g = 0; g < 32; ++g) {
        const uint8_t *p = block + 8 * g;
        c = (uint16_t)(c + word_in(p, byte_order));
        c ^= word_in(p + 2, byte_order);
        c = (uint16_t)(c - word_in(p + 4, byte_order));
        c ^= word_in(p + 6, byte_order);
    }
    return c;
}

// Tests one key word in one byte order. The key is itself a word of the first half, and the
// decoded second half must add up to the first half's check word. A match returns 1 and fills out;
// otherwise the result is 0 and out stays as it was.
int rqz_v1_rqzwin_try_key(const uint8_t *block, int key_word, int byte_order, RqzV1RqzwinFirstBlock *out) {
    if (!block || !out || (key_word != 29 && key_word != 10) || (byte_order != 1 && byte_order != 2)) return 0;
    const uint16_t key = word_in(block + 2 * key_word, byte_order);
    const uint16_t d6w = rqz_v1_rqzwin_first_half_d6w(block, byte_order);
    uint8_t d[kFirstHalf];
    decode_span(block + kFirstHalf, kBlockWords, key, byte_order, d);
    uint16_t d5w = 0;
    for (int i = 0; i < kBlockWords; ++i) d5w = (uint16_t)(d5w + word_in(d + 2 * i, byte_order));
    if (d5w != d6w) return 0;
    auto w = [&](int i) { return word_in(d + 2 * i, byte_order); };
    std::memset(out, 0, sizeof *out);
    out->verdict = key_word == 29 ? 1 : 2;
    out->key_word = key_word;
    out->byte_order = byte_order;
    out->d6w = out->d6w_again = d6w;
    out->word0 = gk_le16(d);
    out->byte262 = d[262 - kFirstHalf];
    out->words4_5 = dword_in(d + 8, byte_order);
    for (int i = 0; i < 16; ++i) {
        out->words6_21[i] = w(6 + i);
        out->words22_37[i] = w(22 + i);
    }
    out->word38 = w(38);
    out->word39 = w(39);
    // These raw bytes are words 40 to 55, so they include the section checksums of words 44 to 48.
    std::memcpy(out->bytes40_55, d + 80, 32);
    out->word22_raw = gk_le16(d + 44);
    out->word25 = w(25);
    out->words26_27 = dword_in(d + 52, byte_order);
    for (int i = 0; i < 5; ++i) {
        out->section_keys[i] = w(28 + i);
        out->section_checksums[i] = w(44 + i);
    }
    out->words33_34 = dword_in(d + 66, byte_order);
    out->word60 = w(60);
    out->word61 = w(61);
    std::memcpy(out->bytes62_127, d + 124, 132);
    return 1;
}

// Key word 29 is tried in both byte orders before 10, so a block that fits both is reported with
// verdict 1.
int rqz_v1_rqzwin_512_xor_pad_classify(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out) {
    static const int keys[2] = {29, 10};
    return classify_keys(bytes, size, out, keys, 2);
}

int rqz_v1_rqzwin_512_xor_pad_classify_rqz_key(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out) {
    static const int keys[1] = {29};
    return classify_keys(bytes, size, out, keys, 1);
}

int rqz_v1_rqzwin_512_xor_pad_classify_tk_key(const uint8_t *bytes, size_t size, RqzV1RqzwinFirstBlock *out) {
    static const int keys[1] = {10};
    return classify_keys(bytes, size, out, keys, 1);
}

// Decodes into the caller's buffer and checks the sum. A length of 0 passes only if checksum
// equals key, because the sum starts from the key; decode_section lets an empty section through
// without that test.
int rqz_v1_rqzwin_512_decode_stream_section_ordered(const uint8_t *bytes, size_t length, uint16_t key,
                                                    uint16_t checksum, int byte_order, uint8_t *out,
                                                    size_t capacity) {
    if (!bytes || !out || (byte_order != 1 && byte_order != 2)) return RQZWIN_ERR_ARGUMENT;
    if (length % 2 || capacity < length) return RQZWIN_ERR_TOO_SMALL;
    if (decode_span(bytes, length / 2, key, byte_order, out) != checksum) {
        // Wrongly decoded bytes are wiped so that the caller cannot go on with them.
        std::memset(out, 0, length);
        return RQZWIN_ERR_CHECKSUM;
    }
    return RQZWIN_OK;
}

int rqz_v1_rqzwin_512_decode_stream_section(const uint8_t *bytes, size_t length, uint16_t key, uint16_t checksum,
                                            uint8_t *out, size_t capacity) {
    return rqz_v1_rqzwin_512_decode_stream_section_ordered(bytes, length, key, checksum, 1, out, capacity);
}

RqzV1RqzwinVerifyResult rqz_v1_rqzwin_512_verify_save_body(const uint8_t *bytes, size_t size, int timer_size,
                                                           RqzV1RqzwinBody *out) {
    if (timer_size == 0) timer_size = 16;
    if (!bytes || !out || (timer_size != 10 && timer_size != 12 && timer_size != 16))
        return {RQZWIN_ERR_ARGUMENT, nullptr};
    return verify_body(bytes, size, timer_size, out);
}

// Tries the three timer record sizes in turn and keeps the first that verifies. With no timers the
// size changes nothing in the layout, so 10 is the one reported.
RqzV1RqzwinVerifyResult rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(const uint8_t *bytes, size_t size,
                                                                          RqzV1RqzwinBody *out) {
    if (!bytes || !out) return {RQZWIN_ERR_ARGUMENT, nullptr};
    RqzV1RqzwinVerifyResult res{RQZWIN_ERR_ARGUMENT, nullptr};
    for (int r : {10, 12, 16}) {
        res = verify_body(bytes, size, r, out);
        if (res.code == RQZWIN_OK) return res;
    }
    // The last attempt may have left some sections parsed, so they are cleared. The code returned
    // is the one for 16-byte records.
    std::memset(out, 0, sizeof *out);
    return res;
}

// --- Extended prefix ----------------------------------------------------------------

int rqz_v1_rqzwin_512_inspect_extended_features(const uint8_t *bytes, size_t size,
                                                RqzV1RqzwinExtendedFeatures *out) {
    // Returns 0 for a prefix without programs, 1 when the magic is absent, 2 when flag 0x04 is
    // set, 3 when DSA programs follow, and otherwise an error code.
    if (!bytes || !out) return RQZWIN_ERR_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    if (size < RQZWIN_FEATURES_MAGIC_SIZE) return RQZWIN_ERR_TOO_SMALL;
    if (std::memcmp(bytes, kFeaturesMagic, RQZWIN_FEATURES_MAGIC_SIZE) != 0) return 1;
    if (size < RQZWIN_BLOCK_SIZE) return RQZWIN_ERR_TOO_SMALL;
    uint8_t block[RQZWIN_BLOCK_SIZE];
    std::memcpy(block, bytes, sizeof block);
    // The hash is computed with its own four bytes at zero, so they are zeroed in a copy and the
    // input stays untouched.
    std::memset(block + 32, 0, 4);
    if (rqz_v1_rqzwin_extended_hash(block, sizeof block, 0) != gk_le32(bytes + 32)) return RQZWIN_ERR_CHECKSUM;
    const uint32_t n = gk_le32(bytes + 20);
    if (n > RQZWIN_DATA_MAP_MAX) return RQZWIN_ERR_EXPOOL;
    // n single bytes are followed by n words. With n = 100 the bytes start at 512, the words at
    // 612, and the map ends at 812.
    if (size < RQZWIN_BLOCK_SIZE + 3 * (size_t)n) return RQZWIN_ERR_TOO_SMALL;
    const uint32_t first = gk_le32(bytes + 24), second = gk_le32(bytes + 28);
    // With no entries both stored hashes have to be 0.
    if (n == 0 ? first != 0 : rqz_v1_rqzwin_extended_hash(bytes + 512, n, 0) != first) return RQZWIN_ERR_CHECKSUM;
    if (rqz_v1_rqzwin_extended_hash(bytes + 512 + n, 2 * (size_t)n, 0) != second) return RQZWIN_ERR_CHECKSUM;
    out->present = 1;
    out->parameter_a = bytes[36];
    out->flags = bytes[37];
    out->unsupported_feature = (bytes[37] & 0x04) ? 1 : 0;
    out->program_count = gk_le16(bytes + 38);
    std::memcpy(out->carried40_55, bytes + 40, 16);
    std::memcpy(out->carried56_63, bytes + 56, 8);
    out->flag_word = gk_le32(bytes + 64);
    std::memcpy(out->carried68_75, bytes + 68, 8);
    std::memcpy(out->carried76_91, bytes + 76, 16);
    out->carried92 = gk_le32(bytes + 92);
    std::memcpy(out->carried96_103, bytes + 96, 8);
    out->map_entries = n;
    out->data_map_end = RQZWIN_BLOCK_SIZE + 3 * n;
    if (out->unsupported_feature) return 2;
    return out->program_count ? 3 : 0;
}

int rqz_v1_rqzwin_512_inspect_extended_data_map(const uint8_t *bytes, size_t size, RqzV1RqzwinDataMapEntry *out,
                                                size_t capacity, size_t *count,
                                                RqzV1RqzwinExtendedFeatures *features) {
    // out may be null only with a capacity of 0. On failure count stays 0; on success the features
    // code 0, 2 or 3 is passed on.
    if (!bytes || !count || (!out && capacity)) return RQZWIN_ERR_ARGUMENT;
    *count = 0;
    RqzV1RqzwinExtendedFeatures local;
    RqzV1RqzwinExtendedFeatures *f = features ? features : &local;
    const int code = rqz_v1_rqzwin_512_inspect_extended_features(bytes, size, f);
    if (code != 0 && code != 2 && code != 3) return code;
    const uint32_t n = f->map_entries;
    if (capacity < n) return RQZWIN_ERR_EXPOOL;
    for (uint32_t i = 0; i < n; ++i) {
        // The byte is split into halves: 0x5A gives 10 and 5. The words are big-endian, unlike the
        // little-endian fields of the features block.
        const uint8_t b = bytes[512 + i];
        out[i] = {b, (uint8_t)(b & 15), (uint8_t)(b >> 4), 0, gk_be16(bytes + 512 + n + 2 * i)};
    }
    *count = n;
    return code;
}

int rqz_v1_rqzwin_512_inspect_extended_dsa_section(const uint8_t *bytes, size_t size, RqzV1RqzwinDsaSection *out,
                                                   RqzV1RqzwinExtendedFeatures *features) {
    if (!bytes || !out) return RQZWIN_ERR_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    RqzV1RqzwinExtendedFeatures local;
    RqzV1RqzwinExtendedFeatures *f = features ? features : &local;
    const int code = rqz_v1_rqzwin_512_inspect_extended_features(bytes, size, f);
    if (code != 0 && code != 3) return code;
    // Set even when there are no programs, so the caller can go on reading at end. In that case
    // the result is RQZWIN_OK with present at 0.
    out->start = out->end = f->data_map_end;
    if (code == 0) return RQZWIN_OK;
    if (f->program_count > RQZWIN_DSA_PROGRAMS_MAX || out->start > size) return RQZWIN_ERR_EXPOOL;

    GkByteCursor c = gk_cursor(bytes, size);
    gk_cursor_seek(&c, out->start);
    uint8_t seen_program[RQZWIN_DSA_PROGRAMS_MAX] = {};
    // One bit per state number of the program being read.
    uint8_t *seen_state = static_cast<uint8_t *>(std::malloc(kDsaStatesMax / 8));
    // The bitmap is freed at one point behind the loops, so errors inside them set result and
    // break instead of returning.
    if (!seen_state) return RQZWIN_ERR_ARGUMENT;
    int result = RQZWIN_OK;
    for (uint32_t p = 0; p < f->program_count && result == RQZWIN_OK; ++p) {
        const uint8_t *h = gk_cursor_take(&c, kDsaHeaderSize);
        if (!h) {
            result = RQZWIN_ERR_TOO_SMALL;
            break;
        }
        const uint32_t index = gk_le32(h), states = gk_le32(h + 96), entries = gk_le32(h + 104);
        // Program numbers may not repeat. States may not either, so there cannot be more entries
        // than states.
        if (index >= RQZWIN_DSA_PROGRAMS_MAX || seen_program[index] || states > kDsaStatesMax || entries > states) {
            result = RQZWIN_ERR_DSA;
            break;
        }
        seen_program[index] = 1;
        std::memset(seen_state, 0, kDsaStatesMax / 8);
        for (uint32_t e = 0; e < entries && result == RQZWIN_OK; ++e) {
            if (!gk_cursor_has(&c, 8)) {
                result = RQZWIN_ERR_TOO_SMALL;
                break;
            }
            const uint32_t state = gk_read_le32(&c), subs = gk_read_le32(&c);
            // State 13 is bit 5 of byte 1; a bit already set means the state was listed before.
            if (state >= states || (seen_state[state / 8] >> (state % 8) & 1) || subs > kDsaSubEntriesMax) {
                result = RQZWIN_ERR_DSA;
                break;
            }
            seen_state[state / 8] = (uint8_t)(seen_state[state / 8] | 1u << (state % 8));
            ++out->total_entries;
            for (uint32_t s = 0; s < subs; ++s) {
                if (!gk_cursor_has(&c, 8)) {
                    result = RQZWIN_ERR_TOO_SMALL;
                    break;
                }
                gk_read_le32(&c);
                const uint32_t t = gk_read_le32(&c);
                // Written as a subtraction so that a huge t cannot overflow. The limit applies to
                // the words of all programs together.
                if (t > kDsaWordsMax - out->total_words) {
                    result = RQZWIN_ERR_DSA;
                    break;
                }
                if (!gk_cursor_take(&c, 2 * (size_t)t)) {
                    result = RQZWIN_ERR_TOO_SMALL;
                    break;
                }
                out->total_words += t;
                ++out->total_sub_entries;
            }
        }
    }
    std::free(seen_state);
    if (result != RQZWIN_OK) return result;
    // Taken before the stored hash is read, so those four bytes lie outside the hashed span but
    // before end.
    const size_t hashed = c.pos - out->start;
    if (!gk_cursor_has(&c, 4)) return RQZWIN_ERR_TOO_SMALL;
    out->program_count = f->program_count;
    out->stored_hash = gk_read_le32(&c);
    out->computed_hash = rqz_v1_rqzwin_extended_hash(bytes + out->start, hashed, 0xFFFF);
    out->length = (uint32_t)hashed;
    out->end = (uint32_t)c.pos;
    if (out->stored_hash != out->computed_hash) return RQZWIN_ERR_CHECKSUM;
    out->present = 1;
    return RQZWIN_OK;
}

int rqz_v1_rqzwin_512_inspect_extended_tail(const uint8_t *bytes, size_t size, RqzV1RqzwinExtendedTail *out,
                                            RqzV1RqzwinDsaSection *section,
                                            RqzV1RqzwinExtendedFeatures *features) {
    if (!bytes || !out) return RQZWIN_ERR_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    // 0xFFFF marks a place without a skin. A record's skin is a single byte and cannot collide
    // with it, which also lets the loop below detect a repeated place.
    std::memset(out->skins, 0xFF, sizeof out->skins);
    RqzV1RqzwinExtendedFeatures local_f;
    RqzV1RqzwinDsaSection local_s;
    RqzV1RqzwinExtendedFeatures *f = features ? features : &local_f;
    RqzV1RqzwinDsaSection *s = section ? section : &local_s;
    const int features_code = rqz_v1_rqzwin_512_inspect_extended_features(bytes, size, f);
    if (features_code == 1) return 1;
    const int code = rqz_v1_rqzwin_512_inspect_extended_dsa_section(bytes, size, s, f);
    if (code != RQZWIN_OK) return code;
    const uint64_t text = s->end, length = gk_le32(bytes + 44);
    if (text > size || length > size - text) return RQZWIN_ERR_TOO_SMALL;
    out->text_offset = (uint32_t)text;
    out->text_length = (uint32_t)length;
    out->text_hash = rqz_v1_rqzwin_fnv1a32(bytes + text, (size_t)length);
    uint64_t at = text + length;
    if (f->flags & 0x01) {
        out->skin_records_flag = 1;
        for (;;) {
            if (at + 3 > size) return RQZWIN_ERR_TOO_SMALL;
            const uint8_t level = bytes[at], column = bytes[at + 1], skin = bytes[at + 2];
            at += 3;
            // A level out of range ends the list, and its three bytes are already skipped. If the
            // text ends at 900, two records and the end mark put the body at 909.
            if (level >= RQZWIN_SKIN_LEVELS) break;
            if (column >= RQZWIN_SKIN_COLUMNS || out->skins[level][column] != 0xFFFF) return RQZWIN_ERR_SKINS;
            out->skins[level][column] = skin;
            ++out->skin_record_count;
        }
    }
    out->body_offset = (uint32_t)at;
    out->present = 1;
    return RQZWIN_OK;
}

// --- Appended expool ----------------------------------------------------------------

int rqz_v1_rqzwin_expool_validate(const uint8_t *pool, size_t size) {
    if (size > RQZWIN_REMAINDER_MAX) return 0;
    // No pool at all is valid; otherwise it must consist of whole 256-byte pages.
    if (size == 0) return 1;
    if (!pool || size < 256 || size % 256) return 0;
    const Pool p{pool, (uint32_t)(size / 4)};
    for (uint32_t i = 0; i < 32; ++i) {
        bool ok;
        uint32_t node = first_node(p, i, i, &ok);
        if (!ok) return 0;
        for (uint32_t steps = 0; node != 0; ++steps) {
            uint32_t s;
            // A chain with more steps than the pool has words must be a loop. node_fits comes
            // before the kind is read, because it proves that node + 1 is inside the pool. A kind
            // of 0 is refused.
            if (steps > p.words || !node_fits(p, node, &s) || p.at(node + 1) == 0) return 0;
            node = p.at(node);
        }
    }
    return 1;
}

// Finds the record of a kind by following its hash chain. data points into pool itself, past the
// node's two header words, so it lives only as long as that buffer. Both outputs are optional, and
// become null and 0 when nothing is found.
int rqz_v1_rqzwin_expool_locate(const uint8_t *pool, size_t size, uint32_t kind, const uint8_t **data,
                                size_t *data_size) {
    if (data) *data = nullptr;
    if (data_size) *data_size = 0;
    if (!pool || size > RQZWIN_REMAINDER_MAX || size < 256 || size % 256) return 0;
    const Pool p{pool, (uint32_t)(size / 4)};
    const uint32_t h = kind * RQZWIN_EXPOOL_HASH_MULTIPLIER;
    bool ok;
    // The top five bits choose the bucket and the next six the secondary entry: a hash of
    // 0x12345678 gives bucket 2 and entry 17.
    uint32_t node = first_node(p, h >> 27, (h >> 21) & 63, &ok);
    if (!ok) return 0;
    for (uint32_t steps = 0; node != 0 && steps < p.words; ++steps) {
        uint32_t s;
        if (!node_fits(p, node, &s)) return 0;
        if (p.at(node + 1) == kind) {
            if (data) *data = pool + 4 * ((size_t)node + 2);
            // The two header words are not data, so a node of 10 words holds 32 bytes.
            if (data_size) *data_size = (size_t)(s - 2) * 4;
            return 1;
        }
        node = p.at(node);
    }
    return 0;
}

int rqz_v1_rqzwin_512_validate_appended_expool_tail(const RqzV1RqzwinBody *body) {
    // A remainder that is too long is only partly in the body, so its chains cannot be checked.
    if (!body || body->remainder_too_long) return 0;
    return rqz_v1_rqzwin_expool_validate(body->remainder, (size_t)body->remainder_length);
}

int rqz_v1_rqzwin_512_appended_expool_locate_record(const RqzV1RqzwinBody *body, uint32_t kind,
                                                    const uint8_t **data, size_t *data_size) {
    if (data) *data = nullptr;
    if (data_size) *data_size = 0;
    // A record found here points into body->remainder and goes stale when the body is reused or
    // freed.
    if (!body || body->remainder_too_long || body->remainder_length != body->remainder_copied ||
        !body->remainder_whole_pages)
        return 0;
    return rqz_v1_rqzwin_expool_locate(body->remainder, body->remainder_copied, kind, data, data_size);
}

// A missing record is not an error: RQZWIN_OK comes back with inspected at 1 and present at 0. A
// record of any size but 32 bytes is refused.
int rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(const RqzV1RqzwinBody *body, RqzV1RqzwinDsaTracing *out) {
    if (!body || !out) return RQZWIN_ERR_ARGUMENT;
    std::memset(out, 0, sizeof *out);
    out->inspected = 1;
    out->kind = RQZWIN_KIND_DSA_TRACES;
    if (body->remainder_too_long || body->remainder_length != body->remainder_copied ||
        (body->remainder_length && !body->remainder_whole_pages))
        return RQZWIN_ERR_EXPOOL;
    const uint8_t *data = nullptr;
    size_t n = 0;
    if (!rqz_v1_rqzwin_512_appended_expool_locate_record(body, RQZWIN_KIND_DSA_TRACES, &data, &n))
        return RQZWIN_OK;
    if (n != 32) return RQZWIN_ERR_EXPOOL;
    out->present = 1;
    out->size = 32;
    for (int i = 0; i < 8; ++i) {
        out->words[i] = gk_le32(data + 4 * i);
        out->bits_set += (uint32_t)__builtin_popcount(out->words[i]);
    }
    out->hash = rqz_v1_rqzwin_fnv1a32(data, 32);
    return RQZWIN_OK;
}

// --- Names --------------------------------------------------------------------------

const char *rqz_v1_rqzwin_512_xor_pad_result_name(int code) {
    switch (code) {
    case RQZWIN_OK: return "OK";
    case RQZWIN_ERR_ARGUMENT: return "argument";
    case RQZWIN_ERR_TOO_SMALL: return "too-small";
    case RQZWIN_ERR_BAD_KEYS: return "bad-keys";
    case RQZWIN_ERR_CHECKSUM: return "bad-checksum";
    case RQZWIN_ERR_EXPOOL: return "bad-expool";
    default: return "unknown";
    }
}

const char *rqz_v1_rqzwin_512_xor_pad_verdict_name(int verdict) {
    // Verdict 1 comes from key word 29 and verdict 2 from key word 10, as rqz_v1_rqzwin_try_key
    // sets them.
    switch (verdict) {
    case 0: return "neither";
    case 1: return "RQZ";
    case 2: return "TK";
    default: return "unknown";
    }
}

const char *rqz_v1_rqzwin_512_xor_pad_source_evidence() {
    return "rqzwin save: game block 1 with its first-half check word and scrambled second half\n"
           "sections 0-4 with running keys and checksums (game block 2, item16, characters, timers, queue)\n"
           "extended features block, data map, DSA programs, tail text and saved skins\n"
           "appended expool: free lists, hash buckets and secondary tables of keyed records\n";
}
