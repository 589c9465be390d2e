/*
 * Reads, patches and installs big-endian saved games made of a first block, five keyed and
 * checksummed sections and a dungeon that fills the rest. One decoder checks the whole frame and
 * records where the sections lie; the party reader, the dungeon loader and the patcher start from
 * its result. Patching turns the blocks it changes plain, edits them, then rebuilds checksums and
 * header balance in that order and decodes its own output as a test. Moving a save into a running
 * game takes two steps: a candidate is prepared apart from the runtime, then committed, which
 * hands over ownership of the dungeon.
 */
#include "rqz/saves/rqz_v1_atari_save.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

constexpr size_t kBlock = RQZ_ATARI_SAVE_FIRST_BLOCK_SIZE;
constexpr size_t kGameBlock = RQZ_ATARI_SAVE_GAME_BLOCK_SIZE;
// This index counts in the first half of the block, while the key and checksum indexes below count
// in the second half, which is readable only after unscrambling.
constexpr int kKeyWord = 29;       // of the clear half: the second half's key
constexpr int kKeys = 28;          // D[28..32]: section keys
constexpr int kSums = 44;          // D[44..48]: section checksums
constexpr int kBalanceWord = 127;  // the clear half's free word
constexpr size_t kChampionBytes = 276;

struct Span {
    size_t offset, length;
};

// Everything a decode learns, for the routines that go on to patch.
struct Decoded {
    RqzV1AtariSaveLayout layout;
    // Offsets count from the first byte of the file, so they already include the magic word where
    // there is one.
    Span sections[5];
};

// The index counts 16-bit words, not bytes: word 9 is read from bytes 18 and 19.
uint16_t word(const uint8_t *base, int n) { return gk_be16(base + 2 * n); }

// The second half of a first block copy, scrambled or plain (its own
// inverse).
void scramble_second_half(uint8_t *block) {
    // The key lies in the first half, which this call leaves alone, so a second call finds the
    // same key and undoes the first.
    tk1_pc34_scramble_words_order(block + 256, 128, word(block, kKeyWord), 1);
}

// Works on copies and leaves the input as it was. The checks build on each other: the header must
// balance before its keys are used, and section 0 must match its checksum before its counts are
// used to size the other sections. On failure the layout may be partly filled.
int decode(const uint8_t *bytes, size_t size, Decoded *d) {
    std::memset(d, 0, sizeof *d);
    RqzV1AtariSaveLayout &l = d->layout;
    // The magic word also decides the record size. Both variants leave 128 bytes behind four
    // champion records: 4 * 320 + 128 = 1408 and 4 * 800 + 128 = 3328.
    if (size >= 2 && ((bytes[0] == 0x52 && bytes[1] == 0x23) || (bytes[0] == 0xDE && bytes[1] == 0xAD))) {
        l.magic_length = 2;
        l.magic_word = gk_be16(bytes);
        l.party_block_size = 1408;
        l.champion_record_size = 320;
    } else {
        l.party_block_size = 3328;
        l.champion_record_size = 800;
    }
    const size_t p = (size_t)l.magic_length;
    if (size < p + kBlock + kGameBlock) return RQZ_ATARI_SAVE_SHORT;
    uint8_t block[kBlock];
    std::memcpy(block, bytes + p, kBlock);
    scramble_second_half(block);
    if (tk1_pc34_header_fold_order(block, 1) != tk1_pc34_header_sum_order(block, 1)) return RQZ_ATARI_SAVE_FIRST_BLOCK;
    const uint8_t *dw = block + 256;

    uint8_t g[kGameBlock];
    std::memcpy(g, bytes + p + kBlock, kGameBlock);
    // The call turns the block plain in place and returns its checksum, so one pass does both.
    // Sections 1 to 4 are merely summed further down and stay scrambled.
    if (tk1_pc34_scramble_words_order(g, kGameBlock / 2, word(dw, kKeys), 1) != word(dw, kSums))
        return RQZ_ATARI_SAVE_SECTION0;
    const uint32_t groups = word(g, 23), timers = word(g, 14);
    // The capacities are bounded, and the numbers in use may not exceed them.
    if (groups > RQZ_ATARI_SAVE_MAX_GROUPS || timers > RQZ_ATARI_SAVE_MAX_TIMERS || word(g, 15) > groups ||
        word(g, 12) > timers)
        return RQZ_ATARI_SAVE_LIMIT;
    // Sections 1, 3 and 4 are sized by capacity, not by the number in use: 60 groups and 100
    // timers give 960, 1000 and 200 bytes.
    const size_t lengths[5] = {kGameBlock, 16u * groups, (size_t)l.party_block_size, 10u * timers, 2u * timers};
    size_t at = p + kBlock;
    for (int s = 0; s < 5; ++s) {
        // Comparing with the bytes left cannot wrap, since at stays within size: the size check
        // above covers the first section and this one the rest.
        if (lengths[s] > size - at) return RQZ_ATARI_SAVE_SHORT;
        d->sections[s] = {at, lengths[s]};
        at += lengths[s];
    }
    for (int s = 1; s < 5; ++s) {
        const Span &span = d->sections[s];
        // Each section has its own key and sum, so section 3 uses D[31] and D[47]. The error code
        // counts down from RQZ_ATARI_SAVE_SECTION0 and so tells which section failed.
        if (tk1_pc34_checksum_words_order(bytes + span.offset, span.length / 2, word(dw, kKeys + s), 1) !=
            word(dw, kSums + s))
            return RQZ_ATARI_SAVE_SECTION0 - s;
    }
    l.game_clock = gk_be32(g);
    l.random_seed = gk_be32(g + 4);
    l.leader_hand = word(g, 4);
    l.champion_count = word(g, 5);
    l.map_x = word(g, 6);
    l.map_y = word(g, 7);
    l.direction_word = word(g, 8);
    l.map_index = word(g, 9);
    l.timers_in_use = word(g, 12);
    l.groups_in_use = word(g, 15);
    l.timer_capacity = (uint16_t)timers;
    l.group_capacity = (uint16_t)groups;
    // The dungeon has no length field read here: it is whatever follows the last section, possibly
    // nothing.
    l.dungeon_offset = at;
    l.dungeon_length = size - at;
    return RQZ_ATARI_SAVE_OK;
}

// A text field's length: up to the last byte that is neither NUL nor a
// space.
size_t trimmed(const uint8_t *field, size_t n) {
    while (n > 0 && (field[n - 1] & 0xDF) == 0) --n;
    return n;
}

// The file keeps the statistics luck first, each as maximum, current,
// minimum; the champion keeps luck last, minimum first.
int statistic_slot(int file_index) { return file_index == 0 ? 6 : file_index - 1; }

void read_champion(const uint8_t *r, RqzV1Champion *c) {
    // The mask in trimmed clears bit 5, so a NUL and a space both give 0 and are cut from the end,
    // while spaces inside a name stay. A full name has no terminator in the file, so the champion
    // needs room for 9 and 17 bytes.
    const size_t name = trimmed(r, 8), title = trimmed(r + 8, 16);
    std::memcpy(c->name, r, name);
    c->name[name] = 0;
    std::memcpy(c->title, r + 8, title);
    c->title[title] = 0;
    c->carried_4008 = gk_be16(r + 24);
    c->cell = r[28] & 3;
    c->direction = r[29] & 3;
    // Bytes 30, 31 and 33 are read too although the game never uses them
    // from a save: the write-back writes them from the champion, so a party
    // decoded and written back would otherwise lose them.
    std::memcpy(c->carried_4010, r + 30, 2);
    c->action_index = r[32];
    c->carried_4016[0] = r[33];
    std::memcpy(c->carried_4012, r + 34, 4);
    c->carried_4016[1] = r[40] & 3;
    c->poison = r[42];
    c->carried_4016[2] = r[43];
    c->action_event = (int16_t)gk_be16(r + 44);
    c->hide_damage_event = (int16_t)gk_be16(r + 46);
    c->status = gk_be16(r + 48);
    c->wounds = gk_be16(r + 50);
    int16_t *bars[6] = {&c->health, &c->max_health, &c->stamina, &c->max_stamina, &c->mana, &c->max_mana};
    for (int i = 0; i < 6; ++i) *bars[i] = (int16_t)gk_be16(r + 52 + 2 * i);
    c->food = gk_be16(r + 66);
    c->water = gk_be16(r + 68);
    // Both orders are turned round here: byte 70, the maximum of luck, goes to statistics[6][2],
    // and byte 75, the minimum of the second entry, to statistics[0][0].
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) c->statistics[statistic_slot(i)][2 - k] = r[70 + 3 * i + k];
    for (int j = 0; j < RQZ_CHAMPION_SKILLS; ++j) {
        const uint8_t *s = r + 92 + 6 * j;
        // The file has a word here and the champion a byte, so larger values are capped: 300 is
        // kept as 255.
        if (j < 16) {
            const uint16_t t = gk_be16(s);
            c->legacy_skill_levels[j] = (uint8_t)(t > 255 ? 255 : t);
        }
        c->experience[j] = gk_be32(s + 2);
    }
    for (int i = 0; i < RQZ_CHAMPION_SLOTS; ++i) c->slots[i] = gk_be16(r + 212 + 2 * i);
    c->load = gk_be16(r + 272);
    c->shield = gk_be16(r + 274);
    c->experience_valid = 1;
}

void write_text(uint8_t *field, size_t n, const char *text, size_t capacity) {
    std::memset(field, 0, n);
    // The length is limited by the champion's buffer as well as by the field. A text that fills
    // the field is stored without a terminator, which the reader allows for.
    const size_t length = strnlen(text, capacity);
    std::memcpy(field, text, length < n ? length : n);
}

// Expects the plain record of the same champion. Bytes that have no place in the champion, such as
// 26, 27, 38, 39, 41, 64, 65, 91 and those from 276 on, are not written and keep their values from
// the file.
void write_champion(const RqzV1Champion &c, uint8_t *r) {
    write_text(r, 8, c.name, sizeof c.name);
    write_text(r + 8, 16, c.title, sizeof c.title);
    gk_put_be16(r + 24, c.carried_4008);
    r[28] = c.cell & 3;
    r[29] = c.direction & 3;
    std::memcpy(r + 30, c.carried_4010, 2);
    r[32] = c.action_index;
    r[33] = c.carried_4016[0];
    std::memcpy(r + 34, c.carried_4012, 4);
    r[40] = c.carried_4016[1];
    r[42] = c.poison;
    r[43] = c.carried_4016[2];
    gk_put_be16(r + 44, (uint16_t)c.action_event);
    gk_put_be16(r + 46, (uint16_t)c.hide_damage_event);
    gk_put_be16(r + 48, c.status);
    gk_put_be16(r + 50, c.wounds);
    const int16_t bars[6] = {c.health, c.max_health, c.stamina, c.max_stamina, c.mana, c.max_mana};
    for (int i = 0; i < 6; ++i) gk_put_be16(r + 52 + 2 * i, (uint16_t)bars[i]);
    gk_put_be16(r + 66, c.food);
    gk_put_be16(r + 68, c.water);
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) r[70 + 3 * i + k] = (uint8_t)c.statistics[statistic_slot(i)][2 - k];
    for (int j = 0; j < RQZ_CHAMPION_SKILLS; ++j) {
        uint8_t *s = r + 92 + 6 * j;
        // Skills 16-19 have no level byte in the champion: the file's
        // temporary value stays.
        if (j < 16) gk_put_be16(s, c.legacy_skill_levels[j]);
        gk_put_be32(s + 2, c.experience[j]);
    }
    for (int i = 0; i < RQZ_CHAMPION_SLOTS; ++i) gk_put_be16(r + 212 + 2 * i, c.slots[i]);
    gk_put_be16(r + 272, c.load);
    gk_put_be16(r + 274, c.shield);
}

// Turns the saved dungeon's words into the order the dungeon loader reads:
// the first two words swap bytes, bytes 4 and 5 stay, every later pair
// swaps (an odd last byte stays). Its own inverse.
void swap_saved_dungeon(uint8_t *b, size_t n) {
    auto swap_pair = [b](size_t at) {
        const uint8_t t = b[at];
        b[at] = b[at + 1];
        b[at + 1] = t;
    };
    if (n > 5) {
        swap_pair(0);
        swap_pair(2);
    }
    // With nine bytes the pair 6 and 7 swaps and byte 8 stays. With six or seven there is no
    // further pair, so the first two swaps are the whole work.
    if (n > 7)
        for (size_t at = 6; at + 1 < n; at += 2) swap_pair(at);
}

int patch(const uint8_t *bytes, size_t size, const RqzV1AtariSavePose *pose, const RqzV1PartyState *party,
          bool with_party, uint8_t *out, size_t capacity, RqzV1AtariSaveLayout *layout) {
    if (!bytes || !pose || !out || (with_party && !party)) return RQZ_ATARI_SAVE_NULL;
    // Refused here, as is a source that does not decode, before the first byte of out is written.
    if (capacity < size || pose->map_x < 0 || pose->map_y < 0 || pose->map_index < 0 || pose->direction > 3)
        return RQZ_ATARI_SAVE_LIMIT;
    Decoded source;
    const int code = decode(bytes, size, &source);
    if (code != 0) return code;
    // memmove keeps this correct when out is the same buffer as bytes. From here on out holds a
    // half-changed save until the end, so a caller may use it only if the result is
    // RQZ_ATARI_SAVE_OK.
    std::memmove(out, bytes, size);
    const size_t p = (size_t)source.layout.magic_length;
    uint8_t *block = out + p;
    scramble_second_half(block);
    uint8_t *dw = block + 256;
    uint8_t *g = out + source.sections[0].offset;
    tk1_pc34_scramble_words_order(g, kGameBlock / 2, word(dw, kKeys), 1);
    // The champion count in the game block is not patched, so the party has to agree with the one
    // in the file.
    if (with_party && party->champion_count != (int)word(g, 5)) return RQZ_ATARI_SAVE_LIMIT;
    gk_put_be32(g, pose->game_clock);
    gk_put_be32(g + 4, pose->random_seed);
    gk_put_be16(g + 8, pose->leader_hand);
    gk_put_be16(g + 12, (uint16_t)pose->map_x);
    gk_put_be16(g + 14, (uint16_t)pose->map_y);
    gk_put_be16(g + 16, pose->direction);
    gk_put_be16(g + 18, (uint16_t)pose->map_index);
    if (with_party) {
        const Span &s2 = source.sections[2];
        // The section goes plain, gets its champions and is scrambled again under the same key
        // D[30]. The sum returned by the second call replaces D[46], which must happen before the
        // header is balanced.
        uint8_t *party_block = out + s2.offset;
        tk1_pc34_scramble_words_order(party_block, s2.length / 2, word(dw, kKeys + 2), 1);
        for (int c = 0; c < party->champion_count; ++c)
            write_champion(party->champions[c], party_block + (size_t)source.layout.champion_record_size * c);
        gk_put_be16(dw + 2 * (kSums + 2),
                    tk1_pc34_scramble_words_order(party_block, s2.length / 2, word(dw, kKeys + 2), 1));
    }
    gk_put_be16(dw + 2 * kSums, tk1_pc34_scramble_words_order(g, kGameBlock / 2, word(dw, kKeys), 1));
    // The header is valid when the fold of the first half equals the sum of the second. The new
    // checksums changed that sum, so the free word is cleared to take its old value out of the
    // fold and then set to the difference of the two by exclusive or. The second half must still
    // be plain at this point.
    gk_put_be16(block + 2 * kBalanceWord, 0);
    gk_put_be16(block + 2 * kBalanceWord,
                (uint16_t)(tk1_pc34_header_sum_order(block, 1) ^ rqz_v1_atari_save_block1_checksum(block)));
    scramble_second_half(block);

    Decoded again;
    // The result has to pass the same decoder as any save, and its dungeon must be unchanged in
    // place, length and content.
    if (decode(out, size, &again) != 0 || again.layout.dungeon_offset != source.layout.dungeon_offset ||
        again.layout.dungeon_length != source.layout.dungeon_length ||
        std::memcmp(out + again.layout.dungeon_offset, bytes + source.layout.dungeon_offset,
                    (size_t)source.layout.dungeon_length) != 0)
        return RQZ_ATARI_SAVE_LIMIT;
    if (layout) *layout = again.layout;
    return RQZ_ATARI_SAVE_OK;
}

}  // namespace

uint16_t rqz_v1_atari_save_block1_checksum(const uint8_t *first_half) {
    return first_half ? tk1_pc34_header_fold_order(first_half, 1) : 0;
}

int rqz_v1_atari_save_decode_pc34_compat(const uint8_t *bytes, size_t size, RqzV1AtariSaveLayout *out) {
    // Cleared first, so after a failed decode the caller sees an empty layout and not a partly
    // filled one.
    if (out) std::memset(out, 0, sizeof *out);
    if (!bytes || !out) return RQZ_ATARI_SAVE_NULL;
    Decoded d;
    const int code = decode(bytes, size, &d);
    if (code == 0) *out = d.layout;
    return code;
}

int rqz_v1_atari_save_decode_party_pc34_compat(const uint8_t *bytes, size_t size, RqzV1PartyState *party,
                                               RqzV1AtariSaveLayout *layout) {
    if (!party) return -1;
    Decoded d;
    if (!bytes || decode(bytes, size, &d) != 0) return -3;
    const RqzV1AtariSaveLayout &l = d.layout;
    if (l.champion_count < 1 || l.champion_count > 4) return -9;
    const Span &s2 = d.sections[2];
    if (s2.offset + s2.length > size) return -2;
    // The decoder keeps its plain header to itself, so the header is unscrambled once more to get
    // at the key of the party section.
    uint8_t block[kBlock];
    std::memcpy(block, bytes + l.magic_length, kBlock);
    scramble_second_half(block);
    std::vector<uint8_t> plain(bytes + s2.offset, bytes + s2.offset + s2.length);
    tk1_pc34_scramble_words_order(plain.data(), plain.size() / 2, word(block + 256, kKeys + 2), 1);

    // The party is cleared after the last check, so a save that is refused leaves the caller's
    // party as it was.
    std::memset(party, 0, sizeof *party);
    party->champion_count = l.champion_count;
    party->facing = l.direction_word & 3;
    party->map_x = l.map_x;
    party->map_y = l.map_y;
    party->leader_hand = l.leader_hand;
    party->leader = 0;
    party->magic_caster = -1;
    // Places beyond the champion count are initialised as well, so the whole array is in a defined
    // state.
    for (int c = 0; c < 4; ++c) {
        rqz_v1_champion_init(&party->champions[c]);
        if (c < l.champion_count)
            read_champion(plain.data() + (size_t)l.champion_record_size * c, &party->champions[c]);
    }
    static_assert(kChampionBytes <= 320, "a champion's fields fit the smaller record");
    if (layout) *layout = l;
    return 0;
}

int rqz_v1_atari_save_load_dungeon_pc34_compat(const uint8_t *bytes, size_t size, RqzV1Dungeon *dungeon,
                                               RqzV1AtariSaveLayout *layout) {
    if (!dungeon) return -1;
    if (!bytes) return -1;
    Decoded d;
    const int code = decode(bytes, size, &d);
    if (code != 0) return code;
    if (d.layout.dungeon_length > 2147483647u) return -9;
    const size_t n = (size_t)d.layout.dungeon_length;
    // At least one byte is requested, because malloc(0) may return null and an empty dungeon would
    // then look like a lack of memory.
    uint8_t *copy = (uint8_t *)std::malloc(n ? n : 1);
    if (!copy) return -2;
    std::memcpy(copy, bytes + d.layout.dungeon_offset, n);
    swap_saved_dungeon(copy, n);
    const int loaded = rqz_v1_dungeon_load_source_bytes(dungeon, copy, n);
    // The swapped copy exists just for the load call and is freed before the result is looked at,
    // so a failed load does not leak it.
    std::free(copy);
    if (loaded != 0) return loaded;
    if (layout) *layout = d.layout;
    return 0;
}

int rqz_v1_atari_save_patch_gameblock2_pc34_compat(const uint8_t *bytes, size_t size, const RqzV1AtariSavePose *pose,
                                                   uint8_t *out, size_t capacity, RqzV1AtariSaveLayout *layout) {
    return patch(bytes, size, pose, nullptr, false, out, capacity, layout);
}

int rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(const uint8_t *bytes, size_t size,
                                                             const RqzV1AtariSavePose *pose,
                                                             const RqzV1PartyState *party, uint8_t *out,
                                                             size_t capacity, RqzV1AtariSaveLayout *layout) {
    return patch(bytes, size, pose, party, true, out, capacity, layout);
}

// Frees the dungeon's contents, then the struct itself, and clears the candidate. Calling it
// again, or after a commit, does nothing harmful because the dungeon pointer is null by then.
void rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(RqzV1AtariSaveHandoff *candidate) {
    if (!candidate) return;
    if (candidate->dungeon) {
        rqz_v1_dungeon_free(candidate->dungeon);
        std::free(candidate->dungeon);
    }
    std::memset(candidate, 0, sizeof *candidate);
}

int rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(const uint8_t *bytes, size_t size,
                                                          RqzV1AtariSaveHandoff *candidate) {
    if (!candidate) return -1;
    std::memset(candidate, 0, sizeof *candidate);
    if (!bytes) return -1;
    RqzV1AtariSaveLayout layout;
    if (rqz_v1_atari_save_decode_party_pc34_compat(bytes, size, &candidate->party, &layout) != 0) {
        std::memset(candidate, 0, sizeof *candidate);
        return -2;
    }
    RqzV1Dungeon *d = (RqzV1Dungeon *)std::calloc(1, sizeof(RqzV1Dungeon));
    if (!d) {
        std::memset(candidate, 0, sizeof *candidate);
        return -3;
    }
    // The candidate owns the dungeon before it is loaded, so the failure paths below can release
    // it through the discard routine.
    candidate->dungeon = d;
    if (rqz_v1_atari_save_load_dungeon_pc34_compat(bytes, size, d, nullptr) != 0) {
        rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(candidate);
        return -3;
    }
    const int map = layout.map_index;
    // The map number is checked first, as it indexes width and height in the same condition.
    if (map >= d->map_count || layout.map_x >= d->width[map] || layout.map_y >= d->height[map]) {
        rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(candidate);
        return -4;
    }
    candidate->layout = layout;
    return 0;
}

int rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(RqzV1Runtime *runtime, RqzV1AtariSaveHandoff *candidate,
                                                         RqzV1AtariSaveLayout *admission) {
    if (!runtime || !candidate || !candidate->dungeon) return -1;
    // Installing the party is the one step that can be refused, so it comes before the old dungeon
    // is freed. On this return the candidate still owns its dungeon and the caller has to discard
    // it.
    if (rqz_v1_runtime_set_party_state(runtime, &candidate->party) != 0) return -2;
    rqz_v1_dungeon_unload();
    if (runtime->own_dungeon) {
        rqz_v1_dungeon_free(runtime->own_dungeon);
        std::free(runtime->own_dungeon);
    }
    RqzV1Dungeon *d = candidate->dungeon;
    runtime->own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    const RqzV1AtariSaveLayout &l = candidate->layout;
    runtime->party_map = runtime->party_level = l.map_index;
    runtime->map_count = (uint32_t)d->map_count;
    runtime->party_x = l.map_x;
    runtime->party_y = l.map_y;
    runtime->party_direction = l.direction_word & 3;
    // Both clocks get the saved value; the wall sensors of kind 12 react only while the two are
    // equal.
    runtime->game_tick = l.game_clock;
    runtime->timeline.tick = l.game_clock;
    runtime->random_enabled = 1;
    runtime->random_state = l.random_seed;
    rqz_v1_dungeon_set_current_level(l.map_index);
    // The old game's active groups name things of the dungeon just freed:
    // the party's map of the new one takes their place, as at a start.
    runtime->active_group_count = 0;
    std::memset(runtime->active_groups, 0, sizeof runtime->active_groups);
    rqz_v1_runtime_add_all_active_groups(runtime, l.map_index);
    rqz_v1_runtime_restart_idle_groups(runtime);
    if (admission) *admission = l;
    // The runtime owns the dungeon now. Clearing the pointer keeps a later discard from freeing it
    // under the running game.
    std::memset(candidate, 0, sizeof *candidate);
    return 0;
}

int rqz_v1_atari_save_handoff_runtime_pc34_compat(RqzV1Runtime *runtime, const uint8_t *bytes, size_t size,
                                                  RqzV1AtariSaveLayout *admission) {
    if (!runtime) return -1;
    RqzV1AtariSaveHandoff *candidate = (RqzV1AtariSaveHandoff *)std::calloc(1, sizeof(RqzV1AtariSaveHandoff));
    if (!candidate) return -3;
    // A save that fails to prepare does not touch the runtime. The discard below runs on both
    // outcomes and finds nothing left to free after a successful commit. The code -2 can come from
    // either step: a party that does not decode or one that the runtime refuses.
    int code = rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(bytes, size, candidate);
    if (code == 0) code = rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(runtime, candidate, admission);
    rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(candidate);
    std::free(candidate);
    return code;
}

const char *rqz_v1_atari_save_decode_source_evidence_pc34_compat() {
    return "Atari edition save: optional magic R# or DEAD, 512-byte first block, second half keyed by word 29\n"
           "first block check: fold of 32 four-word groups equals the sum of the plain second half\n"
           "sections 0-4 keyed by D[28..32], checksums in D[44..48], big-endian words\n"
           "saved dungeon after the timer queue, words swapped except bytes 4 and 5\n";
}

const char *rqz_v1_atari_save_runtime_handoff_source_evidence_pc34_compat() {
    return "hand-off: party decoded from section 2, saved dungeon loaded, pose checked against the map\n"
           "commit: party installed first, then the dungeon, pose, clock and generator seed\n";
}
