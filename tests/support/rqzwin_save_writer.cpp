/*
 * Turns field specs into save bytes: an optional prefix followed by a body, and separately a
 * byte-swapped tail and a pool of linked nodes. The body is laid out in plain form first, in the
 * byte order the spec picks. Its five sections are then scrambled, and their keys and checksums go
 * into the first block, which is scrambled last. Filler comes from a seeded generator, so equal
 * specs give equal bytes, while an added or moved draw changes the ones after it.
 */
#include "support/rqzwin_save_writer.h"

#include <algorithm>
#include <map>

#include "support/byte_builders.h"

namespace gktest {

namespace {

// A linear congruential generator modulo 2^32. Each draw returns bits 15 to 30 of the state,
// leaving out the low bits, which repeat soonest.
struct Noise {
    uint32_t state;
    uint16_t next() {
        state = state * 1103515245u + 12345u;
        return (uint16_t)(state >> 15);
    }
};

struct Order {
    bool big;
    void w16(RqzwinBytes &b, size_t at, uint32_t v) const { put16(b, at, v, big); }
    void w32(RqzwinBytes &b, size_t at, uint32_t v) const {
        if (big)
            put_be32(b, at, v);
        else
            put_le32(b, at, v);
    }
    uint16_t r16(const RqzwinBytes &b, size_t at) const {
        return big ? (uint16_t)((b[at] << 8) | b[at + 1]) : (uint16_t)(b[at] | (b[at + 1] << 8));
    }
};

// Scrambles a span of plain words in place with the running key, returning
// the checksum a reader will expect: the key plus every raw and plain word.
uint16_t scramble(RqzwinBytes &b, size_t at, size_t words, uint16_t key, const Order &o) {
    // With key 5 and plain words 1, 2 the raw words are 4 and 5: the key grows by 2 after the
    // first word, to 7, and the sum is 5 + 4 + 1 + 5 + 2 = 17.
    uint16_t sum = key;
    for (size_t k = 0; k < words; ++k) {
        const uint16_t plain = o.r16(b, at + 2 * k);
        const uint16_t raw = (uint16_t)(plain ^ key);
        o.w16(b, at + 2 * k, raw);
        sum = (uint16_t)(sum + raw + plain);
        // The step is the number of words left, so the key sequence depends on the span's length,
        // and a span cannot be scrambled in two pieces with the same result.
        key = (uint16_t)(key + (uint16_t)(words - k));
    }
    return sum;
}

// Longer text is cut at cap without a terminator; after shorter text the buffer keeps its zeros.
void put_text(RqzwinBytes &b, size_t at, const std::string &s, size_t cap) {
    for (size_t i = 0; i < s.size() && i < cap; ++i) b[at + i] = (uint8_t)s[i];
}

RqzwinBytes character(const RqzwinChampionSpec &c, const Order &o, int index) {
    RqzwinBytes r(800, 0);
    put_text(r, 0, c.name, 8);
    put_text(r, 8, c.title, 16);
    o.w16(r, 24, c.word24);
    r[28] = c.direction;
    r[29] = c.cell;
    for (int i = 0; i < 13; ++i) o.w16(r, 44 + 2 * i, 100 + i);
    for (int i = 0; i < 21; ++i) r[70 + i] = (uint8_t)(30 + i);
    // Twenty six-byte pairs, a word and then a 32-bit value, fill 92 to 211, right up to the
    // inventory words.
    for (int s = 0; s < 20; ++s) {
        o.w16(r, 92 + 6 * s, c.temporary[s]);
        o.w32(r, 94 + 6 * s, c.experience[s]);
    }
    for (int i = 0; i < 30; ++i) o.w16(r, 212 + 2 * i, c.inventory[i]);
    // The filler depends on the champion's index, so a record read from the wrong slot shows up as
    // different bytes.
    for (int i = 336; i < 800; ++i) r[i] = (uint8_t)(i * 7 + index);
    return r;
}

}  // namespace

uint32_t rqzwin_extended_hash_of(const uint8_t *bytes, size_t size, uint32_t start) {
    uint32_t h = start;
    for (size_t i = 0; i < size; ++i) h = h * 0xBB40E62Du + bytes[i] + 11u;
    return h;
}

// 3968 is 640 plus four 800-byte champion slots and 128 more bytes. With 2 items and 3 timers of
// 12 bytes, sections 2, 3 and 4 start at 672, 4000 and 4036, and any other section number gives
// the end, 4042.
size_t rqzwin_section_offset(const RqzwinBodySpec &spec, int section) {
    const size_t s = spec.item16.size(), t = spec.timers.size(), r = (size_t)spec.timer_size;
    switch (section) {
    case 0: return 512;
    case 1: return 640;
    case 2: return 640 + 16 * s;
    case 3: return 3968 + 16 * s;
    case 4: return 3968 + 16 * s + r * t;
    default: return 3968 + 16 * s + (r + 2) * t;
    }
}

RqzwinBytes rqzwin_body(const RqzwinBodySpec &spec) {
    const Order o{spec.big_endian};
    Noise noise{spec.noise_seed * 2654435761u + 7};
    const size_t s = spec.item16.size(), t = spec.timers.size(), r = (size_t)spec.timer_size;
    const size_t end = rqzwin_section_offset(spec, 5);
    RqzwinBytes b(end, 0);

    // Game block 2.
    const size_t g = 512;
    o.w32(b, g, spec.clock);
    o.w32(b, g + 4, spec.seed);
    o.w16(b, g + 8, spec.leader_hand);
    // A negative count means the real number of champions; any other value is written as given, so
    // a test can make the count disagree with the records. The timers in use work the same way.
    o.w16(b, g + 10, (uint32_t)(spec.champion_count < 0 ? (int)spec.champions.size() : spec.champion_count));
    o.w16(b, g + 12, spec.x);
    o.w16(b, g + 14, spec.y);
    o.w16(b, g + 16, spec.direction);
    o.w16(b, g + 18, spec.map);
    o.w16(b, g + 20, spec.word10);
    o.w16(b, g + 22, spec.word11);
    const int in_use = spec.timers_in_use < 0 ? (int)spec.queue.size() : spec.timers_in_use;
    o.w16(b, g + 24, (uint32_t)in_use);
    o.w16(b, g + 26, spec.word13);
    o.w16(b, g + 28, (uint32_t)t);
    o.w16(b, g + 46, (uint32_t)s);
    // Noise starts at word 25; words 15 to 22 and 24 stay zero.
    for (int w = 25; w < 64; ++w) o.w16(b, g + 2 * w, noise.next());

    for (size_t i = 0; i < s; ++i) {
        o.w16(b, 640 + 16 * i, spec.item16[i]);
        for (int k = 2; k < 16; ++k) b[640 + 16 * i + k] = (uint8_t)(i * 16 + k);
    }
    const size_t party = 640 + 16 * s;
    // The slots keep their place whatever the party size: absent champions leave zeros, and those
    // past the fourth are not written.
    for (size_t c = 0; c < spec.champions.size() && c < 4; ++c) {
        const RqzwinBytes rec = character(spec.champions[c], o, (int)c);
        std::copy(rec.begin(), rec.end(), b.begin() + (long)(party + 800 * c));
    }
    for (int i = 0; i < 128; ++i) b[party + 3200 + i] = (uint8_t)(i + 1);
    const size_t timers = 3968 + 16 * s;
    for (size_t i = 0; i < t; ++i) {
        const RqzwinTimerSpec &tm = spec.timers[i];
        const size_t at = timers + r * i;
        o.w32(b, at, tm.time);
        b[at + 4] = tm.type;
        b[at + 5] = tm.byte5;
        b[at + 6] = tm.x;
        b[at + 7] = tm.y;
        b[at + 8] = tm.byte8;
        b[at + 9] = tm.byte9;
        // The record size decides which fields exist: the sequence needs 12 bytes and the map byte
        // exactly 16. Writing them into smaller records would run into the next record or the
        // queue.
        if (r >= 12) o.w16(b, at + 10, tm.sequence);
        if (r == 16) b[at + 12] = tm.map;
    }
    const size_t queue = timers + r * t;
    // The queue has one word per timer, so longer input is cut at t and shorter input leaves
    // zeros.
    for (size_t i = 0; i < spec.queue.size() && i < t; ++i) o.w16(b, queue + 2 * i, spec.queue[i]);

    // The first block's plain second half: noise, then the section keys
    // (words 28-32) and checksums (words 44-48) as the sections are scrambled.
    std::vector<uint16_t> d(128);
    for (auto &w : d) w = noise.next();
    const size_t offsets[5] = {512, 640, party, timers, queue};
    const size_t lengths[5] = {128, 16 * s, 3328, r * t, 2 * t};
    // This must follow all plain writes to the sections, since scramble reads the final words, and
    // come before d is copied into the block.
    for (int i = 0; i < 5; ++i) {
        d[28 + i] = noise.next();
        d[44 + i] = scramble(b, offsets[i], lengths[i] / 2, d[28 + i], o);
    }
    for (int i = 0; i < 256; ++i) b[i] = (uint8_t)noise.next();
    const uint16_t key = noise.next();
    // The key sits inside the noise, at a word the spec chooses. It has to be in place before the
    // check word is worked out, and word 127 cannot hold it because that word is overwritten
    // below.
    o.w16(b, 2 * (size_t)spec.key_word, key);
    uint16_t d5w = 0;
    for (int i = 0; i < 128; ++i) {
        o.w16(b, 256 + 2 * i, d[i]);
        // D5W sums the plain words, so it is gathered before the second half is scrambled.
        d5w = (uint16_t)(d5w + d[i]);
    }
    scramble(b, 256, 128, key, o);
    // Word 127 closes the first-half check word onto D5W.
    uint16_t c = 0;
    // Each group of four words is added, xored, subtracted and xored. The last xor is left out
    // here, so storing c ^ d5w there makes a full pass end on c ^ (c ^ d5w) = d5w.
    for (int grp = 0; grp < 32; ++grp) {
        const size_t at = 8 * (size_t)grp;
        c = (uint16_t)(c + o.r16(b, at));
        c ^= o.r16(b, at + 2);
        c = (uint16_t)(c - o.r16(b, at + 4));
        if (grp < 31) c ^= o.r16(b, at + 6);
    }
    o.w16(b, 254, (uint16_t)(c ^ d5w));

    b.insert(b.end(), spec.remainder.begin(), spec.remainder.end());
    return b;
}

RqzwinBytes rqzwin_prefix(const RqzwinPrefixSpec &spec) {
    const size_t n = spec.map_bytes.size();
    RqzwinBytes p(512 + 3 * n, 0);
    const std::string magic = " Extended Features ";
    put_text(p, 0, magic, magic.size());
    put_le32(p, 20, (uint32_t)n);
    p[36] = spec.parameter_a;
    p[37] = spec.flags;
    put_le16(p, 38, (uint32_t)spec.programs.size());
    // This filler covers 40 to 103, so the fields at 44, 48 and 64 must be written after it.
    for (int i = 40; i < 104; ++i) p[i] = (uint8_t)(i ^ 0x5A);
    put_le32(p, 44, (uint32_t)spec.text.size());
    put_le32(p, 48, spec.parameter_c);
    put_le32(p, 64, spec.flag_word);
    for (size_t i = 0; i < n; ++i) {
        p[512 + i] = spec.map_bytes[i];
        put_be16(p, 512 + n + 2 * i, i < spec.map_words.size() ? spec.map_words[i] : 0);
    }
    put_le32(p, 24, n ? rqzwin_extended_hash_of(p.data() + 512, n, 0) : 0);
    put_le32(p, 28, rqzwin_extended_hash_of(p.data() + 512 + n, 2 * n, 0));
    // The header hash comes last because it covers the two hashes before it; its own four bytes
    // are still zero while it is computed.
    put_le32(p, 32, rqzwin_extended_hash_of(p.data(), 512, 0));

    if (!spec.programs.empty()) {
        const size_t start = p.size();
        for (const RqzwinDsaProgramSpec &prog : spec.programs) {
            RqzwinBytes h(108, 0);
            put_le32(h, 0, prog.index);
            for (int i = 0; i < 3; ++i) put_le32(h, 84 + 4 * i, prog.header_words[i]);
            put_le32(h, 96, prog.states);
            put_le32(h, 104, (uint32_t)prog.entries.size());
            p.insert(p.end(), h.begin(), h.end());
            for (const RqzwinDsaEntrySpec &e : prog.entries) {
                append_le32(p, e.state);
                append_le32(p, (uint32_t)e.sub_entries.size());
                for (size_t i = 0; i < e.sub_entries.size(); ++i) {
                    const auto &words = e.sub_entries[i];
                    append_le32(p, i < e.columns.size() ? e.columns[i] : 0xC0DE);
                    append_le32(p, (uint32_t)words.size());
                    for (uint16_t w : words) append_le16(p, w);
                }
            }
        }
        // The hash covers the program bytes alone and starts from 0xFFFF, not 0. Without programs
        // neither they nor the hash are written.
        append_le32(p, rqzwin_extended_hash_of(p.data() + start, p.size() - start, 0xFFFF));
    }
    p.insert(p.end(), spec.text.begin(), spec.text.end());
    if (spec.flags & 1) {
        for (const auto &rec : spec.skins) p.insert(p.end(), rec.begin(), rec.end());
        if (spec.skin_terminator) p.insert(p.end(), {0xFF, 0, 0});
    }
    return p;
}

RqzwinBytes rqzwin_save(const RqzwinBodySpec &body, const RqzwinPrefixSpec *prefix) {
    RqzwinBytes out = prefix ? rqzwin_prefix(*prefix) : RqzwinBytes{};
    const RqzwinBytes b = rqzwin_body(body);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Sums all bytes but the last two and stores the low 16 bits there, high byte first, so the tail
// must hold at least two bytes.
void rqzwin_fix_tail_sum(RqzwinBytes &tail) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 2 < tail.size(); ++i) sum += tail[i];
    put_be16(tail, tail.size() - 2, sum & 0xFFFF);
}

RqzwinBytes rqzwin_legacy_tail(const RqzwinBytes &d) {
    static const int sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 256, 2, 2, 8, 4};
    RqzwinBytes t = d;
    auto swap = [&](size_t at) { std::swap(t[at], t[at + 1]); };
    // Counts are read from d, never from t, whose words are being swapped. Byte 4 is a single-byte
    // count, which is why its pair is skipped below.
    const size_t maps = d[4];
    size_t columns = 0;
    // Bits 6 to 10 hold the column count less one: 0x0140 gives 5, so 6 columns.
    for (size_t m = 0; m < maps; ++m) columns += ((get_le16(d, 44 + 16 * m + 8) >> 6) & 31) + 1;
    const size_t text_words = get_le16(d, 6), first = get_le16(d, 10);
    for (size_t at = 0; at < 44; at += 2)
        if (at != 4) swap(at);
    for (size_t m = 0; m < maps; ++m) {
        swap(44 + 16 * m);
        for (size_t at = 8; at < 16; at += 2) swap(44 + 16 * m + at);
    }
    const size_t tables = 44 + 16 * maps;
    for (size_t i = 0; i < columns + first; ++i) swap(tables + 2 * i);
    // The text words are stepped over unswapped. From here at runs through the records, which lie
    // back to back in type order.
    size_t at = tables + 2 * (columns + first + text_words);
    for (int type = 0; type < 16; ++type) {
        const size_t count = get_le16(d, 12 + 2 * (size_t)type);
        for (size_t r = 0; r < count; ++r, at += (size_t)sizes[type]) {
            std::vector<size_t> fields;
            switch (type) {
            case 1: case 9: fields = {0, 2, 4}; break;
            case 3: fields = {0, 2, 4, 6}; break;
            case 4: fields = {0, 2, 6, 8, 10, 12, 14}; break;
            case 14: fields = {0, 2, 6}; break;
            // Two words are swapped and the other 252 bytes reversed in fours; fields stays empty,
            // so the loop after the switch adds nothing.
            case 11:
                swap(at);
                swap(at + 2);
                for (size_t w = 4; w < 256; w += 4) std::reverse(t.begin() + (long)(at + w), t.begin() + (long)(at + w + 4));
                break;
            case 12: case 13: break;
            default: fields = {0, 2}; break;
            }
            for (size_t f : fields) swap(at + f);
        }
    }
    t.resize(t.size() + 2);
    rqzwin_fix_tail_sum(t);
    return t;
}

RqzwinBytes rqzwin_pool(const std::vector<RqzwinPoolRecord> &records, bool secondary, const std::vector<int> &spare) {
    // Page 0 holds the free-list heads and buckets; each node size used gets
    // pages of its own, filled from offset 1.
    std::vector<uint32_t> words(64, 0);
    std::map<size_t, std::pair<size_t, size_t>> open;  // size -> (page start, next offset)
    std::map<uint32_t, size_t> tables;                  // bucket -> secondary table start
    // Links are word indexes, not pointers, so they survive the resizes; 0 ends a chain. A node is
    // link, kind, data, and must fit the 63 words after a page's size word.
    for (const RqzwinPoolRecord &rec : records) {
        const size_t s = 2 + rec.data.size();
        auto it = open.find(s);
        // Nodes of 4 words fit 15 to a page: the next would start at 61 and end past 64, so it
        // opens a new page.
        if (it == open.end() || it->second.second + s > 64) {
            const size_t page = words.size();
            words.resize(page + 64, 0);
            words[page] = (uint32_t)(s << 16);
            it = open.insert_or_assign(s, std::make_pair(page, (size_t)1)).first;
        }
        const size_t node = it->second.first + it->second.second;
        it->second.second += s;
        // The top five bits pick the bucket and the next six the slot in a secondary table. Kind 1
        // hashes to 0xBB40E62D: bucket 23, slot 26.
        const uint32_t h = rec.kind * 0xBB40E62Du;
        const uint32_t bucket = h >> 27;
        size_t head;
        if (secondary) {
            auto t = tables.find(bucket);
            if (t == tables.end()) {
                const size_t start = words.size();
                words.resize(start + 64, 0);
                t = tables.emplace(bucket, start).first;
                // The high bit tells a table's start from a plain node index.
                words[32 + bucket] = 0x80000000u | (uint32_t)start;
            }
            head = t->second + ((h >> 21) & 63);
        } else {
            head = 32 + bucket;
        }
        // New nodes go to the front, so of two records with the same kind the later one is met
        // first.
        words[node] = words[head];
        words[node + 1] = rec.kind;
        for (size_t i = 0; i < rec.data.size(); ++i) words[node + 2 + i] = rec.data[i];
        words[head] = (uint32_t)node;
    }
    // Each spare size gets a page with one free node, linked in front of list s. Sizes must stay
    // below 32, where the bucket heads begin.
    for (int s : spare) {
        const size_t page = words.size();
        words.resize(page + 64, 0);
        words[page] = (uint32_t)s << 16;
        words[page + 1] = words[(size_t)s];
        words[(size_t)s] = (uint32_t)(page + 1);
    }
    RqzwinBytes out(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) put_le32(out, 4 * i, words[i]);
    return out;
}

}  // namespace gktest
