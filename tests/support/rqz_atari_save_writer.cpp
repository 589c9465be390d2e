/*
 * Builds whole save files as bytes from a recipe. The sections are laid out in plain form first,
 * then each is scrambled under a key of its own, and the keys and resulting checksums go into the
 * second half of a 512-byte block. That half is summed, balanced against the first half and then
 * scrambled itself, so these steps cannot change places. The swapped dungeon follows the sections
 * without scrambling.
 */
#include "support/rqz_atari_save_writer.h"

#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"

#include <cstring>
#include <utility>


namespace gktest {
namespace {

// Written apart from the program's byte helpers, so that a fault there
// does not hide itself.
void be16_at(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
void be32_at(uint8_t *p, uint32_t v) {
    be16_at(p, v >> 16);
    be16_at(p + 2, v);
}
uint16_t get(const uint8_t *b, size_t n) { return (uint16_t)((b[2 * n] << 8) | b[2 * n + 1]); }
void put(uint8_t *b, size_t n, uint16_t v) { be16_at(b + 2 * n, v); }

// Scrambles a span of big-endian words in place; the sum of both forms.
uint16_t scramble(uint8_t *b, size_t words, uint16_t key) {
    // The key moves by the count of words left and not by the data, so a second pass with the same
    // key restores the span and returns the same sum. With key 0x2345 and 64 words the keys run
    // 0x2345, 0x2385, 0x23C4.
    uint16_t k = key, sum = key;
    for (size_t i = 0; i < words; ++i) {
        const uint16_t plain = get(b, i), stored = (uint16_t)(plain ^ k);
        sum = (uint16_t)(sum + plain + stored);
        put(b, i, stored);
        k = (uint16_t)(k + (uint16_t)(words - i));
    }
    return sum;
}

// Folds the first 128 words, four at a time, into one. The last step is an XOR with word 127, so
// that word alone can set the result.
uint16_t fold(const uint8_t *block) {
    uint16_t c = 0;
    for (size_t g = 0; g < 32; ++g)
        c = (uint16_t)(((uint16_t)((uint16_t)(c + get(block, 4 * g)) ^ get(block, 4 * g + 1)) - get(block, 4 * g + 2)) ^
                       get(block, 4 * g + 3));
    return c;
}

void champion(const RqzAtariChampionRecipe &c, uint8_t *r, uint16_t noise) {
    // The copy stops at the field's width, so a name of 8 letters has no ending zero; a shorter
    // one is padded by the zeros already in the section.
    std::memcpy(r, c.name.data(), c.name.size() < 8 ? c.name.size() : 8);
    std::memcpy(r + 8, c.title.data(), c.title.size() < 16 ? c.title.size() : 16);
    put(r, 12, (uint16_t)(0x4000 + noise));  // offset 24
    r[28] = c.cell;
    r[29] = c.direction;
    r[30] = 0xA1;
    r[31] = 0xA2;
    r[32] = c.action_index;
    r[33] = c.rune_row;
    for (int i = 0; i < 4; ++i) r[34 + i] = c.runes[(size_t)i];
    r[40] = 2;
    r[42] = c.poison;
    r[43] = 0x43;
    be16_at(r + 48, c.status);
    be16_at(r + 50, c.wounds);
    const int16_t bars[6] = {c.health, c.max_health, c.stamina, c.max_stamina, c.mana, c.max_mana};
    for (int i = 0; i < 6; ++i) be16_at(r + 52 + 2 * i, (uint16_t)bars[i]);
    be16_at(r + 66, c.food);
    be16_at(r + 68, c.water);
    std::memcpy(r + 70, c.statistics.data(), 21);
    for (int j = 0; j < 20; ++j) {
        // Each pair takes six bytes, two and then four, so the twenty end at 212, where the slots
        // begin.
        be16_at(r + 92 + 6 * j, c.temporary[j]);
        be32_at(r + 94 + 6 * j, c.experience[j]);
    }
    for (int i = 0; i < 30; ++i) be16_at(r + 212 + 2 * i, c.slots[i]);
    be16_at(r + 272, c.load);
    be16_at(r + 274, c.shield);
}

}  // namespace

RqzAtariBytes rqz_atari_saved_dungeon_swap(RqzAtariBytes b) {
    const size_t n = b.size();
    // Bytes 4 and 5 stay where they are, as does the last byte of an odd length; five bytes or
    // fewer come back unchanged.
    if (n > 5) {
        std::swap(b[0], b[1]);
        std::swap(b[2], b[3]);
    }
    if (n > 7)
        for (size_t at = 6; at + 1 < n; at += 2) std::swap(b[at], b[at + 1]);
    return b;
}

RqzAtariBytes rqz_atari_save(const RqzAtariSaveRecipe &s) {
    const bool magic = s.magic != 0;
    // Both sizes leave 128 bytes after the four records: 1408 - 4 x 320 and 3328 - 4 x 800.
    const size_t party_size = magic ? 1408 : 3328, record = magic ? 320 : 800;
    std::vector<RqzAtariBytes> sections(5);
    sections[0].assign(128, 0);
    uint8_t *g = sections[0].data();
    // A pattern for the words that no field below overwrites.
    for (size_t w = 0; w < 64; ++w) put(g, w, (uint16_t)(0x1111 * (s.noise + w)));
    be32_at(g, s.clock);
    be32_at(g + 4, s.seed);
    put(g, 4, s.leader_hand);
    put(g, 5, (uint16_t)(s.champion_count < 0 ? (int)s.champions.size() : s.champion_count));
    put(g, 6, s.x);
    put(g, 7, s.y);
    put(g, 8, s.direction);
    put(g, 9, s.map);
    put(g, 12, s.timers_in_use);
    put(g, 14, s.timer_capacity);
    put(g, 15, s.groups_in_use);
    put(g, 23, s.group_capacity);
    sections[1].assign(16u * s.group_capacity, 0);
    for (size_t i = 0; i < sections[1].size(); ++i) sections[1][i] = (uint8_t)(i * 7 + s.noise);
    sections[2].assign(party_size, 0);
    for (size_t c = 0; c < s.champions.size() && c < 4; ++c)
        champion(s.champions[c], sections[2].data() + record * c, (uint16_t)(s.noise + c));
    for (size_t i = 4 * record; i < party_size; ++i) sections[2][i] = (uint8_t)(i + s.noise);
    sections[3].assign(10u * s.timer_capacity, 0);
    for (size_t i = 0; i < sections[3].size(); ++i) sections[3][i] = (uint8_t)(i * 3);
    sections[4].assign(2u * s.timer_capacity, 0);
    for (size_t i = 0; i < s.timer_capacity; ++i) put(sections[4].data(), i, (uint16_t)i);

    uint8_t block[512];
    for (size_t w = 0; w < 256; ++w) put(block, w, (uint16_t)(0x9E37 * (w + 1) + s.noise * 0x101));
    uint8_t *d = block + 256;
    for (size_t k = 0; k < 5; ++k) {
        // The key goes in first because scramble reads it back from here; its checksum lies 16
        // words further on.
        put(d, 28 + k, (uint16_t)(0x2345 + 0x0F0F * k + s.noise));
        put(d, 44 + k, scramble(sections[k].data(), sections[k].size() / 2, get(d, 28 + k)));
    }
    // With word 127 at zero the fold gives some F; storing sum ^ F there makes the finished fold
    // equal the second half's plain sum.
    put(block, 127, 0);
    uint16_t sum = 0;
    for (size_t w = 0; w < 128; ++w) sum = (uint16_t)(sum + get(d, w));
    put(block, 127, (uint16_t)(sum ^ fold(block)));
    // Must follow the sum, which is taken over plain words. The key is word 29 of the first half,
    // which stays unscrambled.
    scramble(d, 128, get(block, 29));

    // Sized first, then filled: g++ 12 takes a range insert into the
    // two-byte vector for a read past its end.
    const size_t head = magic ? 2 : 0;
    RqzAtariBytes out(head + sizeof block);
    if (magic) {
        out[0] = (uint8_t)(s.magic >> 8);
        out[1] = (uint8_t)s.magic;
    }
    std::memcpy(out.data() + head, block, sizeof block);
    for (const RqzAtariBytes &section : sections) out.insert(out.end(), section.begin(), section.end());
    const RqzAtariBytes dungeon = rqz_atari_saved_dungeon_swap(s.dungeon);
    out.insert(out.end(), dungeon.begin(), dungeon.end());
    return out;
}

RqzAtariBytes rqz_synthetic_mini_dat() {
    RqzAtariSaveRecipe s;
    s.x = RqzSyntheticDungeon::kStartX;
    s.y = RqzSyntheticDungeon::kStartY;
    s.direction = RqzSyntheticDungeon::kStartFacing;
    s.clock = 0;
    s.seed = 0x00C0FFEE;
    s.champions.resize(2);
    s.champions[0].name = "ALDRIC";
    s.champions[1].name = "BRENNA";
    s.champions[1].cell = 1;
    // A new game's champions have no spell begun.
    for (RqzAtariChampionRecipe &c : s.champions) {
        c.rune_row = 0;
        c.runes = {};
    }
    s.dungeon = rqz_synthetic_dungeon_loaded();
    return rqz_atari_save(s);
}

}  // namespace gktest
