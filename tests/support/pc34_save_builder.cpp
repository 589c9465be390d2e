/*
 * Builds a saved game image in memory from champions, groups, events and a timeline, with
 * checksums that match unless a test overrides something. Pc34Champion's setters write into a
 * 319-byte little-endian record and return the champion, so calls chain. build() lays out five
 * plain parts, converts the records if amiga_records is set, scrambles each part with its own key,
 * and only then writes the header, which needs the resulting checksums. Portraits and tail follow
 * unscrambled. damage_part() works on a finished image and needs the builder that made it, because
 * it derives the running key again from the same keys and byte order.
 */
#include "support/pc34_save_builder.h"

#include <algorithm>

#include "support/byte_builders.h"

namespace gktest {

namespace {

bool big(ByteOrder o) { return o == ByteOrder::Big; }

uint16_t word_at(const std::vector<uint8_t> &b, size_t at, ByteOrder o) {
    return big(o) ? (uint16_t)((b[at] << 8) | b[at + 1]) : (uint16_t)(b[at] | (b[at + 1] << 8));
}

// Keeps the low 16 bits, so -1 is stored as FF FF.
void set_le16(std::array<uint8_t, 319> &b, size_t at, int v) {
    b[at] = (uint8_t)(v & 0xFF);
    b[at + 1] = (uint8_t)((v >> 8) & 0xFF);
}

// Cuts text at the field's width and fills the rest with zeros. Text that fills the field leaves
// no terminating zero.
void copy_text(std::array<uint8_t, 319> &b, size_t at, size_t width, const std::string &text) {
    for (size_t i = 0; i < width; ++i) b[at + i] = i < text.size() ? (uint8_t)text[i] : 0;
}

}  // namespace

Pc34Champion Pc34Champion::basic(const std::string &text) {
    Pc34Champion c;
    c.name(text).title("OF TESTS").direction_cell(0, 0).health(40, 50).stamina(30, 60).mana(5, 10);
    c.food_water(1500, 1500);
    for (int k = 0; k < 6; ++k) c.statistic(k, 40 + k, 45 + k);
    for (int s = 0; s < 4; ++s) c.experience(s, 100u * (uint32_t)(s + 1));
    // The thirty slot words occupy bytes 211-270; the word at 271, set next, follows them
    // directly.
    for (int box = 0; box < 30; ++box) c.slot_box(box, 0xFFFF);
    set_le16(c.bytes, 271, 0xFFFF);
    return c;
}

Pc34Champion &Pc34Champion::name(const std::string &text) {
    copy_text(bytes, 0, 8, text);
    return *this;
}
Pc34Champion &Pc34Champion::title(const std::string &text) {
    copy_text(bytes, 8, 20, text);
    return *this;
}
Pc34Champion &Pc34Champion::direction_cell(int direction, int cell) {
    bytes[28] = (uint8_t)direction;
    bytes[29] = (uint8_t)cell;
    return *this;
}
Pc34Champion &Pc34Champion::health(int current, int maximum) {
    set_le16(bytes, 52, current);
    set_le16(bytes, 54, maximum);
    return *this;
}
Pc34Champion &Pc34Champion::stamina(int current, int maximum) {
    set_le16(bytes, 56, current);
    set_le16(bytes, 58, maximum);
    return *this;
}
Pc34Champion &Pc34Champion::mana(int current, int maximum) {
    set_le16(bytes, 60, current);
    set_le16(bytes, 62, maximum);
    return *this;
}
Pc34Champion &Pc34Champion::food_water(int food, int water) {
    set_le16(bytes, 66, food);
    set_le16(bytes, 68, water);
    return *this;
}
Pc34Champion &Pc34Champion::statistic(int k, int current, int maximum) {
    // The record holds the maximum before the current value, the reverse of the argument order.
    // Statistic 2 has its maximum at 79 and its current value at 80; the third byte of each triple
    // is left alone.
    bytes[(size_t)(73 + 3 * k)] = (uint8_t)maximum;
    bytes[(size_t)(74 + 3 * k)] = (uint8_t)current;
    return *this;
}
Pc34Champion &Pc34Champion::experience(int skill, uint32_t value) {
    // Entries are six bytes apart but only four are written. Skill 19 ends at byte 210, just
    // before the slot words, so a higher index would overwrite them.
    size_t at = (size_t)(93 + 6 * skill);
    for (int i = 0; i < 4; ++i) bytes[at + (size_t)i] = (uint8_t)(value >> (8 * i));
    return *this;
}
Pc34Champion &Pc34Champion::slot_box(int box, uint16_t thing) {
    set_le16(bytes, (size_t)(211 + 2 * box), thing);
    return *this;
}

// The same seed gives the same words, which keeps images reproducible. The upper half of the state
// is taken because the low bits of such a generator repeat after short periods.
std::array<uint16_t, 127> Pc34SaveBuilder::default_filler(uint32_t seed) {
    std::array<uint16_t, 127> words{};
    uint32_t x = seed * 2654435761u + 1;
    for (auto &w : words) {
        x = x * 1664525u + 1013904223u;
        w = (uint16_t)(x >> 16);
    }
    return words;
}

// Scrambles in place and returns the checksum, which starts at the key and adds each word both
// plain and stored. With key 1 and words 5, 7 the stored words are 4, 4 (the key becomes 1 + 2 =
// 3) and the sum is 1 + 5 + 4 + 7 + 4 = 21. A second run with the same key restores the plain
// words and gives the same sum. An odd last byte is neither changed nor counted.
uint16_t pc34_scramble(std::vector<uint8_t> &bytes, uint16_t key, ByteOrder order) {
    size_t n = bytes.size() / 2;
    uint16_t k = key;
    uint16_t sum = key;
    for (size_t i = 0; i < n; ++i) {
        uint16_t plain = word_at(bytes, 2 * i, order);
        uint16_t stored = (uint16_t)(plain ^ k);
        sum = (uint16_t)(sum + plain + stored);
        put16(bytes, 2 * i, stored, big(order));
        k = (uint16_t)(k + (n - i));
    }
    return sum;
}

// Record conversion and word order are separate switches: amiga_records governs the groups, party,
// events and timeline, while order governs the global part, the header and the scrambling.
Pc34SaveBuilder Pc34SaveBuilder::amiga() {
    Pc34SaveBuilder b;
    b.amiga_records = true;
    b.order = ByteOrder::Big;
    b.layout = Pc34Layout::Fixed;
    b.word374 = 3;
    return b;
}

std::vector<uint8_t> Pc34SaveBuilder::global_part() const {
    std::vector<uint8_t> g(128, 0);
    bool be = big(order);
    // A negative override means the count comes from the vector; other values are written as
    // given, so a test can store a count that disagrees with the data. build() sizes the group and
    // event parts by the same rule for group_capacity and event_slots, and the two places must
    // stay in step.
    uint32_t count = champion_count >= 0 ? (uint32_t)champion_count : (uint32_t)champions.size();
    uint32_t slots = event_slots >= 0 ? (uint32_t)event_slots : (uint32_t)events.size();
    uint32_t cap = group_capacity >= 0 ? (uint32_t)group_capacity : (uint32_t)groups.size();
    uint32_t in_use = groups_in_use >= 0 ? (uint32_t)groups_in_use : (uint32_t)groups.size();
    uint32_t tl = timeline_count >= 0 ? (uint32_t)timeline_count : (uint32_t)timeline.size();
    uint32_t unused = first_unused >= 0 ? (uint32_t)first_unused : (uint32_t)events.size();
    if (be) {
        put_be32(g, 0, game_time);
    } else {
        put_le32(g, 0, game_time);
    }
    put16(g, 10, count, be);
    put16(g, 12, party_x, be);
    put16(g, 14, party_y, be);
    put16(g, 16, party_facing, be);
    put16(g, 18, party_map, be);
    put16(g, 20, (uint16_t)leader, be);
    put16(g, 22, (uint16_t)leader, be);
    put16(g, 24, tl, be);
    put16(g, 26, unused, be);
    put16(g, 28, slots, be);
    put16(g, 30, in_use, be);
    put16(g, 46, cap, be);
    return g;
}

Pc34SaveImage Pc34SaveBuilder::build() const {
    bool be = big(order);
    std::vector<std::vector<uint8_t>> parts(5);
    parts[0] = global_part();
    uint32_t cap = group_capacity >= 0 ? (uint32_t)group_capacity : (uint32_t)groups.size();
    parts[1].assign((size_t)cap * 16, 0);
    // Groups beyond the capacity are dropped, and spare capacity stays zero.
    for (size_t i = 0; i < groups.size() && i < cap; ++i)
        std::copy(groups[i].begin(), groups[i].end(), parts[1].begin() + (long)(16 * i));
    // Four champion records of 319 bytes end at 1276, leaving 128 bytes for the party information.
    parts[2].assign(1404, 0);
    for (size_t i = 0; i < champions.size() && i < 4; ++i)
        std::copy(champions[i].bytes.begin(), champions[i].bytes.end(),
                  parts[2].begin() + (long)(319 * i));
    std::copy(party_info.begin(), party_info.end(), parts[2].begin() + 1276);
    if (amiga_records) {
        for (size_t i = 0; i < groups.size() && i < cap; ++i) {
            uint8_t *r = parts[1].data() + 16 * i;
            // Group records arrive little-endian; the word at 0 and the long at 12 are reversed
            // here, and the bytes between them stay as they are.
            const uint16_t thing = (uint16_t)(r[0] | (r[1] << 8));
            const uint32_t aspect = (uint32_t)r[12] | ((uint32_t)r[13] << 8) | ((uint32_t)r[14] << 16) |
                                    ((uint32_t)r[15] << 24);
            r[0] = (uint8_t)(thing >> 8);
            r[1] = (uint8_t)thing;
            for (int b = 0; b < 4; ++b) r[12 + b] = (uint8_t)(aspect >> (24 - 8 * b));
        }
        // The Amiga champion record has 320 bytes: the first 93 keep their offsets, then a zero
        // byte moves the later fields up by one, to even offsets. Whatever the copies below do not
        // carry over stays zero.
        std::vector<uint8_t> party(1408, 0);
        auto swap16 = [](uint8_t *d, const uint8_t *s) {
            d[0] = s[1];
            d[1] = s[0];
        };
        for (size_t i = 0; i < 4; ++i) {
            const uint8_t *s = parts[2].data() + 319 * i;
            uint8_t *d = party.data() + 320 * i;
            std::copy(s, s + 93, d);
            for (size_t w = 50; w < 70; w += 2) swap16(d + w, s + w);
            for (size_t k = 0; k < 4; ++k)
                for (size_t b = 0; b < 4; ++b) d[94 + 6 * k + b] = s[93 + 6 * k + 3 - b];
            for (size_t j = 0; j < 30; ++j) swap16(d + 212 + 2 * j, s + 211 + 2 * j);
            swap16(d + 272, s + 271);
        }
        std::copy(party_info.begin(), party_info.end(), party.begin() + 1280);
        // The source must be party_info and not the copy just made: swap16 writes its first byte
        // before reading the second, so swapping in place would store one byte twice.
        for (size_t w : {0, 4, 6, 8}) swap16(party.data() + 1280 + w, party_info.data() + w);
        parts[2] = party;
    }
    uint32_t slots = event_slots >= 0 ? (uint32_t)event_slots : (uint32_t)events.size();
    parts[3].assign((size_t)slots * 10, 0);
    for (size_t i = 0; i < events.size() && i < slots; ++i) {
        const Pc34Event &e = events[i];
        uint8_t *p = parts[3].data() + 10 * i;
        // Time and map form one long with the map in the top byte, so only the low 24 bits of the
        // time are kept. Map 2 at time 0x123 gives 23 01 00 02 here and 02 00 01 23 for the Amiga.
        p[0] = (uint8_t)e.time;
        p[1] = (uint8_t)(e.time >> 8);
        p[2] = (uint8_t)(e.time >> 16);
        p[3] = e.map;
        if (amiga_records) {
            p[0] = e.map;
            p[1] = (uint8_t)(e.time >> 16);
            p[2] = (uint8_t)(e.time >> 8);
            p[3] = (uint8_t)e.time;
        }
        p[4] = e.type;
        p[5] = e.priority;
        p[6] = e.b0;
        p[7] = e.b1;
        p[8] = e.c0;
        p[9] = e.c1;
    }
    parts[4].assign((size_t)slots * 2, 0);
    for (size_t i = 0; i < timeline.size() && i < slots; ++i) {
        if (amiga_records)
            put16(parts[4], 2 * i, timeline[i], true);
        else
            put_le16(parts[4], 2 * i, timeline[i]);
    }

    Pc34SaveImage img;
    std::vector<uint8_t> body;
    for (int k = 0; k < 5; ++k) {
        std::vector<uint8_t> part = parts[(size_t)k];
        // The edit sees the plain part before it is summed, so the checksum matches the edited
        // bytes. It may also resize the part, since length, offset and size are taken afterwards.
        if (edit_part) edit_part(k, part);
        img.part_checksum[(size_t)k] = pc34_scramble(part, keys[(size_t)k], order);
        if (layout == Pc34Layout::LengthPrefixed) {
            uint32_t len = length_word[(size_t)k] >= 0 ? (uint32_t)length_word[(size_t)k]
                                                       : (uint32_t)part.size();
            append16(body, len, be);
        }
        // Taken after any length word, so the offset points at the part's first scrambled byte.
        img.part_offset[(size_t)k] = 512 + body.size();
        img.part_size[(size_t)k] = part.size();
        body.insert(body.end(), part.begin(), part.end());
    }

    // Header: plain second half first, then the filler balanced by word 127.
    std::vector<uint8_t> header(512, 0);
    header[298] = header_byte298;
    header[299] = format;
    if (be) {
        put_be32(header, 306, game_id);
    } else {
        put_le32(header, 306, game_id);
    }
    for (int k = 0; k < 5; ++k) {
        put16(header, 310 + 2 * (size_t)k, keys[(size_t)k], be);
        put16(header, 342 + 2 * (size_t)k, img.part_checksum[(size_t)k], be);
    }
    put16(header, 374, word374, be);
    put16(header, 376, word376, be);
    for (size_t i = 0; i < 127; ++i) put16(header, 2 * i, filler[i], be);
    // Sums the plain words 128-255, so every field of the second half must be in place by now.
    uint16_t z = 0;
    for (size_t i = 128; i < 256; ++i) z = (uint16_t)(z + word_at(header, 2 * i, order));
    uint16_t c = 0;
    // Folds words 0-123 in groups of four, each result feeding the next group. Words 124-126 then
    // go through the same steps into b, and word 127 becomes z ^ b, so that the last XOR turns the
    // whole fold into z. With b = 5 and z = 3 the word is 6, and 5 ^ 6 = 3.
    for (size_t g = 0; g < 31; ++g) {
        uint16_t w0 = word_at(header, 8 * g, order), w1 = word_at(header, 8 * g + 2, order);
        uint16_t w2 = word_at(header, 8 * g + 4, order), w3 = word_at(header, 8 * g + 6, order);
        c = (uint16_t)((((uint16_t)(w0 + c) ^ w1) - w2) ^ w3);
    }
    uint16_t b = (uint16_t)((filler[125] ^ (uint16_t)(c + filler[124])) - filler[126]);
    put16(header, 254, (uint16_t)(z ^ b), be);
    // Runs after the balancing, so a change made here is not balanced again. It comes before the
    // scrambling, whose key is read from byte 20 of the edited header.
    if (edit_header) edit_header(header);
    std::vector<uint8_t> second(header.begin() + 256, header.end());
    pc34_scramble(second, word_at(header, 20, order), order);
    std::copy(second.begin(), second.end(), header.begin() + 256);

    img.bytes = header;
    img.bytes.insert(img.bytes.end(), body.begin(), body.end());
    img.portrait_offset = img.bytes.size();
    for (const auto &p : portraits) img.bytes.insert(img.bytes.end(), p.begin(), p.end());
    img.tail_offset = img.bytes.size();
    img.bytes.insert(img.bytes.end(), tail.begin(), tail.end());
    return img;
}

// Flips one stored bit at or after byte `at` of the part and returns its offset in the image, or 0
// if no byte served; parts start at 512 or later, so 0 is never a real position.
size_t Pc34SaveBuilder::damage_part(Pc34SaveImage &img, int part, size_t at) const {
    size_t n = img.part_size[(size_t)part] / 2;
    for (size_t i = at; i < img.part_size[(size_t)part]; ++i) {
        size_t w = i / 2;
        uint16_t key = keys[(size_t)part];
        // Replays the key steps of pc34_scramble up to this word.
        for (size_t j = 0; j < w; ++j) key = (uint16_t)(key + (n - j));
        // The high half of a word is its odd byte in little-endian order and its even byte in
        // big-endian order.
        bool high = (i % 2 == 1) != big(order);
        uint8_t key_byte = (uint8_t)(high ? key >> 8 : key);
        // Where the key bit is 1, a flip moves the plain and stored words in opposite directions
        // and the checksum cancels it out; where it is 0, both move the same way. Key byte 0x03
        // selects bit 2, which in a low byte shifts the sum by 8. 0xFF offers no such bit.
        if (key_byte == 0xFF) continue;
        int bit = 0;
        while ((key_byte >> bit) & 1) ++bit;
        img.bytes[img.part_offset[(size_t)part] + i] ^= (uint8_t)(1u << bit);
        return img.part_offset[(size_t)part] + i;
    }
    return 0;
}

// Written little-endian even for Amiga saves, because build() does the conversion itself.
std::array<uint8_t, 16> pc34_standard_group0(const StandardDungeon &s) {
    std::array<uint8_t, 16> group{};
    group[0] = (uint8_t)(s.group0 & 0xFF);
    group[1] = (uint8_t)(s.group0 >> 8);
    group[2] = 0xE6;
    group[4] = 4;
    group[8] = StandardDungeon::kGroup0X;
    group[9] = StandardDungeon::kGroup0Y;
    group[10] = 9;
    group[11] = 10;
    return group;
}

}  // namespace gktest
