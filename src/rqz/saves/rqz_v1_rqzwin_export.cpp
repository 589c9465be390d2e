/*
 * Writes a running game out as an rqzwin save image: a 512-byte header, game block 2, item16
 * groups, party, timers, timer queue and an unscrambled remainder. The runtime is first gathered
 * into an RqzV1RqzwinBody, from which the section builders make plain bytes and checksums. The
 * header carries those checksums, so it is built after them, and the sections are scrambled last,
 * in place in the output. Timers come from the summaries kept at load time or, without these, from
 * the live timeline. Two further exports skip this path and pass on existing save bytes after
 * checking them again.
 */
#include "rqz/saves/rqz_v1_rqzwin_export.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr size_t kGameBlock2 = 128, kPartyTail = 3200;

// The section rule of the edition's saves written with starting key 0:
// each plain word goes out XORed with a running key that grows by N - k,
// and the checksum adds the plain and the written word.
uint16_t scramble(uint8_t *bytes, size_t length) {
    const size_t words = length / 2;
    uint16_t key = 0, sum = 0;
    for (size_t k = 0; k < words; ++k) {
        const uint16_t plain = gk_le16(bytes + 2 * k);
        const uint16_t raw = (uint16_t)(plain ^ key);
        sum = (uint16_t)(sum + plain + raw);
        // With three words the keys are 0, 3 and 5. Plain words 1, 1, 1 therefore go out as 1, 2,
        // 4, and the sum is 2 + 3 + 5 = 10.
        key = (uint16_t)(key + (uint16_t)(words - k));
        gk_put_le16(bytes + 2 * k, raw);
    }
    return sum;
}

// Works out the sum scramble would return without changing the bytes, because the header needs the
// checksums while the sections are still plain. The key steps and the sum must stay identical to
// scramble's, or a reader will reject the section. A length of 0 gives 0.
uint16_t checksum_of(const uint8_t *plain, size_t length) {
    const size_t words = length / 2;
    uint16_t key = 0, sum = 0;
    for (size_t k = 0; k < words; ++k) {
        const uint16_t p = gk_le16(plain + 2 * k);
        sum = (uint16_t)(sum + p + (uint16_t)(p ^ key));
        key = (uint16_t)(key + (uint16_t)(words - k));
    }
    return sum;
}

// Writes no terminator and no padding, so the caller must have zeroed the field. An eight-letter
// name fills its 8 bytes and is followed directly by the title.
void put_text(uint8_t *out, const char *text, size_t n) {
    for (size_t i = 0; i < n && text[i]; ++i) out[i] = (uint8_t)text[i];
}

// Lays out one 800-byte record at the offsets parse_character reads, in little-endian order. Bytes
// 26-27, 38-39, 91 and 286-335 have no summary field and stay zero from the memset.
void put_character(const RqzV1RqzwinChampionSummary &s, uint8_t *c) {
    std::memset(c, 0, RQZWIN_CHARACTER_SIZE);
    // An absent champion still takes a full record of zeros, since the party tail sits at a fixed
    // offset behind four records.
    if (!s.present) return;
    put_text(c, s.name, 8);
    put_text(c + 8, s.title, 16);
    gk_put_le16(c + 24, s.word24);
    std::memcpy(c + 28, s.bytes28_33, 6);
    gk_put_le32(c + 34, s.raw34_37);
    std::memcpy(c + 40, s.bytes40_43, 4);
    for (int i = 0; i < 13; ++i) gk_put_le16(c + 44 + 2 * i, s.words44_69[i]);
    std::memcpy(c + 70, s.statistics, 21);
    for (int i = 0; i < 20; ++i) {
        gk_put_le16(c + 92 + 6 * i, s.skills[i].temporary_experience);
        gk_put_le32(c + 94 + 6 * i, s.skills[i].experience);
    }
    for (int i = 0; i < 30; ++i) gk_put_le16(c + 212 + 2 * i, s.inventory[i]);
    gk_put_le16(c + 272, s.word272);
    gk_put_le16(c + 274, s.word274);
    gk_put_le32(c + 276, s.dword276);
    gk_put_le16(c + 280, s.word280);
    gk_put_le16(c + 282, s.word282);
    gk_put_le16(c + 284, s.word284);
    std::memcpy(c + 336, s.bytes336_799, 464);
}

void put_party_tail(const RqzV1RqzwinPartyTail &t, uint8_t *party) {
    uint8_t *q = party + kPartyTail;
    gk_put_le16(q, t.word3200);
    q[2] = t.byte3202;
    q[3] = t.byte3203;
    gk_put_le16(q + 4, t.word3204);
    gk_put_le16(q + 6, t.word3206);
    gk_put_le16(q + 8, t.word3208);
    std::memcpy(q + 10, t.bytes3210_3213, 4);
    for (int i = 0; i < 24; ++i) gk_put_le16(q + 14 + 2 * i, t.words3214[i]);
    std::memcpy(q + 62, t.bytes3262, 24);
    gk_put_le16(q + 86, t.raw3286);
}

void put_game_block2(const RqzV1RqzwinBody &b, uint8_t *g) {
    std::memset(g, 0, kGameBlock2);
    gk_put_le32(g, b.game_clock);
    gk_put_le32(g + 4, b.random_seed);
    // The array order is the file order of words 4 to 15, so timer_capacity at index 10 becomes
    // word 14, at byte 28. A reader sizes the timer and queue sections from that word, so a moved
    // entry makes it look in the wrong place.
    const uint16_t words4_15[12] = {b.leader_hand_object, b.champion_count, b.party_x,      b.party_y,
                                    b.party_direction,    b.map_index,      b.word10,       b.word11,
                                    b.timers_in_use,      b.word13,         b.timer_capacity, b.word15};
    for (int i = 0; i < 12; ++i) gk_put_le16(g + 8 + 2 * i, words4_15[i]);
    gk_put_le32(g + 32, b.words16_17);
    gk_put_le32(g + 36, b.words18_19);
    gk_put_le16(g + 40, b.word20);
    gk_put_le16(g + 42, b.word21);
    gk_put_le16(g + 44, b.word22);
    gk_put_le16(g + 46, b.item16_capacity);
    gk_put_le16(g + 48, b.word24);
}

// A kept timer's time word in the game's own order (the summary keeps the
// record's bytes as they lie).
uint32_t kept_time(const RqzV1RqzwinTimerSummary &t, int order) {
    // The reader loads a timer's time word as little-endian in either byte order, so a big-endian
    // save's value is reversed here: bytes 01 00 00 02 are kept as 0x02000001 and become
    // 0x01000002, which can be compared with a live event's map_time.
    if (order != 2) return t.time_word;
    const uint32_t v = t.time_word;
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Before writing, a resumed game's kept summaries describe the save
// only while the live timeline still holds exactly the timers it was
// rebuilt from.
bool kept_summaries_match(const RqzV1Runtime &rt, RqzV1RqzwinBody *b) {
    // The body is filled only after the last check has passed, so a false return has changed
    // nothing in it.
    const RqzV1RqzwinBodySummaries &s = rt.rqzwin.summaries;
    const RqzV1RqzwinFacts &f = rt.rqzwin.facts;
    if (s.item16_kept < 0 || s.item16_kept > RQZWIN_ITEM16_KEPT || s.timers_kept < 0 ||
        s.timers_kept > RQZWIN_TIMERS_KEPT || s.queue_kept < 0 || s.queue_kept > RQZWIN_TIMERS_KEPT)
        return false;
    // A list cut short at load time has a total above its kept count and cannot stand for the
    // whole timeline.
    if (s.timers_total != s.timers_kept || s.timers_total != (int32_t)f.timer_capacity) return false;
    if (s.queue_total != s.queue_kept || s.queue_kept > (int32_t)f.timer_capacity ||
        f.timers_in_use > f.timer_capacity || f.word13 > f.timer_capacity)
        return false;
    const Tk1V1EventQueue &q = rt.timeline;
    if (q.count != f.timers_in_use || q.count > kTk1V1EventQueueCapacity) return false;
    bool used[RQZWIN_TIMERS_KEPT] = {};
    for (uint32_t i = 0; i < q.count; ++i) {
        // Follow a live event back to its record: heap entry to event slot, slot_map to queue
        // position, queue to timer number. With heap entry 5, slot_map[5] = 2 and queue[2] = 7,
        // event 5 is compared with timers[7]. No two events may share a queue position.
        const uint16_t slot = q.heap[i];
        if (slot >= RQZWIN_TIMERS_KEPT) return false;
        const uint16_t pos = s.slot_map[slot];
        if (pos >= s.queue_kept || used[pos]) return false;
        used[pos] = true;
        const uint16_t t = s.queue[pos];
        if (t >= s.timers_kept) return false;
        const RqzV1RqzwinTimerSummary &m = s.timers[t];
        const Tk1V1Event &e = q.events[slot];
        if (!m.present || m.type == 0 || m.index != t || kept_time(m, f.byte_order) != e.map_time ||
            m.type != e.type || m.byte5 != e.priority || m.x != e.x || m.y != e.y || m.byte8 != e.cell ||
            m.byte9 != e.effect)
            return false;
    }
    b->party_tail = s.party_tail;
    b->item16_kept = b->item16_total = s.item16_kept;
    std::memcpy(b->item16, s.item16, sizeof b->item16);
    b->timers_kept = b->timers_total = s.timers_kept;
    std::memcpy(b->timers, s.timers, sizeof b->timers);
    b->queue_kept = b->queue_total = s.queue_kept;
    std::memcpy(b->queue, s.queue, sizeof b->queue);
    // The core writer refuses a body whose capacity words differ from its totals, so the capacity
    // is the count being written.
    b->item16_capacity = (uint16_t)s.item16_kept;
    b->timer_capacity = f.timer_capacity;
    b->timers_in_use = f.timers_in_use;
    b->word13 = f.word13;
    b->word15 = f.word15;
    return true;
}

// A game not resumed from an rqzwin save describes its item16
// groups and its live timeline as they are.
bool fresh_summaries(const RqzV1Runtime &rt, RqzV1RqzwinBody *b) {
    const RqzV1Item16GroupTable &groups = rt.rqzwin.item16_groups;
    int n = 0;
    for (int i = 0; i < groups.count && i < RQZ_RQZWIN_ITEM16_GROUPS && n < RQZWIN_ITEM16_KEPT; ++i) {
        const RqzV1Item16Group &g = groups.groups[i];
        // Gaps are closed up: if only groups 0 and 2 are present, they become entries 0 and 1 and
        // n is 2.
        if (!g.present) continue;
        RqzV1RqzwinItem16Summary &m = b->item16[n++];
        m.present = 1;
        m.word = g.word;
        std::memcpy(m.bytes, g.bytes2_9, 8);
        gk_put_le16(m.bytes + 8, g.bytes10_11);
        gk_put_le32(m.bytes + 10, g.bytes12_15);
    }
    b->item16_kept = b->item16_total = n;
    b->item16_capacity = b->word15 = (uint16_t)n;
    const Tk1V1EventQueue &q = rt.timeline;
    if (q.count > RQZWIN_TIMERS_KEPT) return false;
    for (uint32_t i = 0; i < q.count; ++i) {
        const uint16_t slot = q.heap[i];
        if (slot >= RQZWIN_TIMERS_KEPT) return false;
        const Tk1V1Event &e = q.events[slot];
        // Timers are numbered in heap order, so the queue is simply 0, 1, 2 and so on. A heap of
        // slots 5 and 2 gives timer 0 from slot 5 and timer 1 from slot 2.
        RqzV1RqzwinTimerSummary &t = b->timers[i];
        t.present = 1;
        t.time_word = e.map_time;
        t.type = e.type;
        t.byte5 = e.priority;
        t.x = e.x;
        t.y = e.y;
        t.byte8 = e.cell;
        t.byte9 = e.effect;
        // The map is the top byte of the time word: 0x03000010 is on map 3.
        t.map = (uint8_t)(e.map_time >> 24);
        t.index = (uint16_t)(rt.rqzwin.facts.word24 + i);
        b->queue[i] = (uint16_t)i;
    }
    b->timers_kept = b->timers_total = b->queue_kept = b->queue_total = (int32_t)q.count;
    b->timer_capacity = b->timers_in_use = b->word13 = (uint16_t)q.count;
    return true;
}

}  // namespace

// Fills sections 0 and 2 with plain bytes; sections 1, 3 and 4 belong to the runtime builder
// below. A missing argument, more than 4 champions or a direction above 3 returns -1 before out is
// touched.
int rqz_v1_rqzwin_512_build_writable_champion_sections(const RqzV1RqzwinBody *b, RqzV1RqzwinWritableSections *out) {
    if (!b || !out || b->champion_count > 4 || b->party_direction > 3) return -1;
    put_game_block2(*b, out->game_block2);
    std::memset(out->party, 0, sizeof out->party);
    for (int c = 0; c < 4; ++c) put_character(b->champions[c], out->party + RQZWIN_CHARACTER_SIZE * c);
    put_party_tail(b->party_tail, out->party);
    // Key 0 is the key scramble starts from, so a reader given any other would decode nonsense.
    out->keys[0] = out->keys[2] = 0;
    out->checksums[0] = checksum_of(out->game_block2, sizeof out->game_block2);
    out->checksums[2] = checksum_of(out->party, sizeof out->party);
    return 0;
}

// Fills sections 1, 3 and 4 and their lengths. A timer record of 10 bytes ends after byte9, 12
// bytes add the sequence, and 16 add the map as well and leave bytes 13 to 15 zero.
int rqz_v1_rqzwin_512_build_writable_runtime_sections(const RqzV1RqzwinBody *b, RqzV1RqzwinWritableSections *out) {
    if (!b || !out) return -1;
    const int r = b->timer_record_size;
    if (r != 10 && r != 12 && r != 16) return -1;
    // Summaries that kept fewer records than they counted would give a shortened section, so they
    // are refused.
    if (b->item16_kept != b->item16_total || b->timers_kept != b->timers_total || b->queue_kept != b->queue_total)
        return -1;
    if (b->item16_kept < 0 || b->item16_kept > RQZWIN_ITEM16_KEPT || b->timers_kept < 0 ||
        b->timers_kept > RQZWIN_TIMERS_KEPT || b->queue_kept < 0 || b->queue_kept > RQZWIN_TIMERS_KEPT)
        return -1;
    std::memset(out->item16, 0, sizeof out->item16);
    for (int i = 0; i < b->item16_kept; ++i) {
        uint8_t *p = out->item16 + 16 * i;
        gk_put_le16(p, b->item16[i].word);
        if (b->item16[i].present) std::memcpy(p + 2, b->item16[i].bytes, 14);
    }
    out->item16_length = 16u * (uint32_t)b->item16_kept;
    std::memset(out->timers, 0, sizeof out->timers);
    for (int i = 0; i < b->timers_kept; ++i) {
        const RqzV1RqzwinTimerSummary &t = b->timers[i];
        uint8_t *p = out->timers + (size_t)r * i;
        // The time word and the sequence go back as the summary keeps them.
        gk_put_le32(p, t.time_word);
        p[4] = t.type;
        p[5] = t.byte5;
        p[6] = t.x;
        p[7] = t.y;
        p[8] = t.byte8;
        p[9] = t.byte9;
        if (r >= 12) gk_put_le16(p + 10, t.sequence);
        if (r == 16) p[12] = t.map;
    }
    out->timers_length = (uint32_t)r * (uint32_t)b->timers_kept;
    std::memset(out->queue, 0, sizeof out->queue);
    for (int i = 0; i < b->queue_kept; ++i) gk_put_le16(out->queue + 2 * i, b->queue[i]);
    out->queue_length = 2u * (uint32_t)b->queue_kept;
    out->keys[1] = out->keys[3] = out->keys[4] = 0;
    out->checksums[1] = checksum_of(out->item16, out->item16_length);
    out->checksums[3] = checksum_of(out->timers, out->timers_length);
    out->checksums[4] = checksum_of(out->queue, out->queue_length);
    return 0;
}

// Builds the 512-byte first block. Words 28 to 32 of the second half, the section keys, are left
// zero to fit sections scrambled from key 0. Either accepted key_word names a word inside the
// zeroed first half.
int rqz_v1_rqzwin_512_build_writable_header(const RqzV1RqzwinFirstBlock *f, uint8_t *out) {
    if (!f || !out || (f->key_word != 29 && f->key_word != 10)) return -1;
    // The first half is noise, all zero here: its check word is 0 and so is
    // the key the second half is scrambled with.
    std::memset(out, 0, RQZWIN_BLOCK_SIZE);
    uint8_t d[256] = {};
    gk_put_le16(d + 44, f->words22_37[0]);
    gk_put_le16(d + 50, f->word25);
    gk_put_le32(d + 52, f->words26_27);
    gk_put_le32(d + 66, f->words33_34);
    for (int i = 0; i < 5; ++i) gk_put_le16(d + 88 + 2 * i, f->section_checksums[i]);
    gk_put_le16(d + 120, f->word60);
    gk_put_le16(d + 122, f->word61);
    std::memcpy(d + 124, f->bytes62_127, 132);
    // Word 127 balances the decoded words: they must add up to the first
    // half's check word, which is what a reader tests.
    const uint16_t d6w = rqz_v1_rqzwin_first_half_d6w(out, 1);
    uint16_t sum = 0;
    // Only words 0 to 126 are added. With a check word of 0 and a sum of 0x1234 the last word
    // becomes 0xEDCC, replacing whatever bytes62_127 brought for it. This must come before
    // scramble, since the test is on plain words.
    for (int i = 0; i < 127; ++i) sum = (uint16_t)(sum + gk_le16(d + 2 * i));
    gk_put_le16(d + 254, (uint16_t)(d6w - sum));
    scramble(d, sizeof d);
    std::memcpy(out + 256, d, sizeof d);
    return 0;
}

// Returns 0 on success, -1 for a body that cannot be written and -2 when capacity is too small.
// Nothing is stored in out until the capacity check has passed.
int rqz_v1_rqzwin_512_build_writable_core_save(const RqzV1RqzwinBody *b, uint8_t *out, size_t capacity,
                                               size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!b || !out || !out_length) return -1;
    // A reader finds the sections through the capacity words of game block 2, so these must equal
    // the counts really written.
    if (b->item16_capacity != b->item16_total || b->timer_capacity != b->timers_total ||
        b->timer_capacity != b->queue_total || b->remainder_length > RQZWIN_REMAINDER_MAX ||
        b->remainder_copied != b->remainder_length)
        return -1;
    auto sections = std::make_unique<RqzV1RqzwinWritableSections>();
    RqzV1RqzwinWritableSections &w = *sections;
    if (rqz_v1_rqzwin_512_build_writable_champion_sections(b, &w) != 0 ||
        rqz_v1_rqzwin_512_build_writable_runtime_sections(b, &w) != 0)
        return -1;
    // With 2 item16 groups, 3 timers of 16 bytes and no remainder this is 512 + 128 + 32 + 3328 +
    // 48 + 6 = 4054.
    const size_t length = RQZWIN_BLOCK_SIZE + kGameBlock2 + w.item16_length + RQZWIN_PARTY_SIZE + w.timers_length +
                          w.queue_length + (size_t)b->remainder_length;
    if (capacity < length) return -2;
    RqzV1RqzwinFirstBlock facts = b->first_block;
    facts.key_word = b->first_block.verdict == 2 ? 10 : 29;
    for (int i = 0; i < RQZWIN_SECTION_COUNT; ++i) facts.section_checksums[i] = w.checksums[i];
    if (rqz_v1_rqzwin_512_build_writable_header(&facts, out) != 0) return -1;
    size_t at = RQZWIN_BLOCK_SIZE;
    const struct {
        uint8_t *bytes;
        size_t length;
    } parts[5] = {{w.game_block2, kGameBlock2},
                  {w.item16, w.item16_length},
                  {w.party, RQZWIN_PARTY_SIZE},
                  {w.timers, w.timers_length},
                  {w.queue, w.queue_length}};
    for (const auto &part : parts) {
        std::memcpy(out + at, part.bytes, part.length);
        scramble(out + at, part.length);
        at += part.length;
    }
    if (b->remainder_length) std::memcpy(out + at, b->remainder, (size_t)b->remainder_length);
    *out_length = length;
    return 0;
}

// Gathers the runtime into a body and passes on the core writer's result, including -2 for a small
// buffer. The image is little-endian under key word 29, whatever the game was loaded from.
int rqz_v1_runtime_export_rqzwin_core_save_to_memory(const RqzV1Runtime *rt, uint8_t *out, size_t capacity,
                                                     size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!rt || !out || !out_length || !rt->party_active) return -1;
    auto body = std::make_unique<RqzV1RqzwinBody>();
    RqzV1RqzwinBody &b = *body;
    if (rqz_v1_runtime_export_rqzwin_champion_summaries(rt, &b) < 0) return -1;
    b.first_block.verdict = 1;
    b.first_block.key_word = 29;
    b.first_block.byte_order = 1;
    b.first_block_verified = 1;
    const RqzV1RqzwinState &s = rt->rqzwin;
    b.timer_record_size = s.facts.timer_record_size ? s.facts.timer_record_size : 16;
    if (b.timer_record_size != 10 && b.timer_record_size != 12 && b.timer_record_size != 16) return -1;
    b.first_block.words26_27 = rt->save_slot ? (uint16_t)rt->save_slot : 0x1234u;
    b.first_block.words33_34 = rt->fired_ticks;
    if (s.first_block_words.present) {
        // 64 words and then two more make up the 132 bytes of words 62 to 127. The header builder
        // replaces the last one with its balancing word.
        std::memcpy(b.first_block.bytes62_127, s.first_block_words.words62_125, 128);
        gk_put_le32(b.first_block.bytes62_127 + 128, s.first_block_words.words126_127);
    }
    // The expool wins over a saved tail, and with neither the save ends after the queue. A pool
    // only partly held in memory is refused, since writing it would lose records.
    if (s.expool.present) {
        if (s.expool.copied > RQZWIN_REMAINDER_MAX || s.expool.copied != s.expool.length) return -1;
        b.remainder_length = s.expool.copied;
        std::memcpy(b.remainder, s.expool.bytes, (size_t)s.expool.copied);
    } else if (s.saved_tail.present) {
        // The tail is written only while its hash still matches the bytes.
        if (s.saved_tail.length < 1 || s.saved_tail.length > RQZWIN_REMAINDER_MAX ||
            rqz_v1_rqzwin_fnv1a32(s.saved_tail.bytes, (size_t)s.saved_tail.length) != s.saved_tail.hash)
            return -1;
        b.remainder_length = s.saved_tail.length;
        std::memcpy(b.remainder, s.saved_tail.bytes, (size_t)s.saved_tail.length);
    }
    b.remainder_copied = (uint32_t)b.remainder_length;
    b.game_clock = rt->game_tick;
    b.random_seed = rt->random_enabled ? rt->random_state : rt->seed_word;
    uint16_t hand = kNone;
    if (rt->party_active)
        hand = rt->party.leader_hand;
    else if (rt->rqzwin_mode)
        hand = (uint16_t)s.facts.leader_hand_object;
    b.leader_hand_object = hand ? hand : kNone;
    b.words16_17 = s.facts.words16_17;
    b.words18_19 = s.facts.words18_19;
    b.word20 = s.facts.word20;
    b.word21 = s.facts.word21;
    b.word22 = s.facts.word22;
    b.word24 = s.facts.word24;
    // When kept summaries exist but no longer match, there is no fallback to fresh_summaries: the
    // export fails.
    if (!(s.summaries.present ? kept_summaries_match(*rt, &b) : fresh_summaries(*rt, &b))) return -1;
    return rqz_v1_rqzwin_512_build_writable_core_save(&b, out, capacity, out_length);
}

// Builds the whole image in memory before the writer is called, so a refused export does not reach
// the destination.
int rqz_v1_runtime_export_rqzwin_core_save_to_path(const RqzV1Runtime *rt, const char *path) {
    if (!rt || !path || !path[0]) return -1;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[RQZWIN_CORE_SAVE_MAX]);
    if (!buffer) return -1;
    size_t length = 0;
    if (rqz_v1_runtime_export_rqzwin_core_save_to_memory(rt, buffer.get(), RQZWIN_CORE_SAVE_MAX, &length) != 0)
        return -1;
    // Through the flushed save writer rather than straight into the path: a
    // failed write leaves a player's existing file whole.
    const uint8_t *pieces[1] = {buffer.get()};
    const size_t sizes[1] = {length};
    return tk1_save_write_file_keeping(path, nullptr, pieces, sizes, 1) == TK1_SAVE_OK ? 0 : -1;
}

// Copies a save only if it verifies with timer_size before and after the copy. -2 means capacity
// is below size; -3 a source that fails, is not under key word 29 or has too long a remainder; -4
// a copy that fails or differs. On -4 out has been written, but out_length is 0.
int rqz_v1_rqzwin_512_export_verified_rqz_save(const uint8_t *bytes, size_t size, int timer_size, uint8_t *out,
                                               size_t capacity, size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!bytes || !out || !out_length) return -1;
    if (capacity < size) return -2;
    auto source = std::make_unique<RqzV1RqzwinBody>();
    if (rqz_v1_rqzwin_512_verify_save_body(bytes, size, timer_size, source.get()).code != 0 ||
        source->first_block.verdict != 1 || source->remainder_too_long)
        return -3;
    std::memmove(out, bytes, size);
    auto copy = std::make_unique<RqzV1RqzwinBody>();
    if (rqz_v1_rqzwin_512_verify_save_body(out, size, timer_size, copy.get()).code != 0 ||
        copy->body_length != source->body_length || copy->remainder_length != source->remainder_length ||
        copy->remainder_hash != source->remainder_hash)
        return -4;
    *out_length = size;
    return 0;
}

// Writes out the file the game was loaded from, any prefix included. It refuses if the file's
// size, hash, body offset or body hash no longer matches the recorded provenance.
int rqz_v1_runtime_export_rqzwin_source_save_to_path(const RqzV1Runtime *runtime, const char *destination) {
    if (!runtime || !destination || !destination[0]) return -1;
    const RqzV1RqzwinProvenance &p = runtime->rqzwin.provenance;
    if (!p.present || !p.path[0]) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(p.path, &bytes, &size) != 1) return -1;
    std::unique_ptr<uint8_t, decltype(&std::free)> hold(bytes, &std::free);
    if (size != p.file_size || rqz_v1_rqzwin_fnv1a32(bytes, size) != p.file_hash || p.body_offset >= size) return -1;
    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    RqzV1RqzwinDsaSection section;
    RqzV1RqzwinExtendedFeatures features;
    const int prefix = rqz_v1_rqzwin_512_inspect_extended_tail(bytes, size, tail.get(), &section, &features);
    // Code 0 means an extended prefix was read and 1 that there is none, so the body starts at 0.
    // Other codes are refused below.
    const uint64_t body_at = prefix == 0 ? tail->body_offset : 0;
    // The offset comparison comes before the hash: it ties body_at to p.body_offset, already known
    // to be below size, so the subtraction cannot wrap.
    if ((prefix != 0 && prefix != 1) || body_at != p.body_offset ||
        rqz_v1_rqzwin_fnv1a32(bytes + body_at, size - (size_t)body_at) != p.body_hash)
        return -1;
    // The save writer flushes its temporary file before it takes the
    // destination's name and keeps the previous destination as its ".BAK".
    char backup[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
    const bool has_backup = rqz_v1_runtime_original_atari_backup_path(destination, backup) == 1;
    const uint8_t *pieces[1] = {bytes};
    const size_t sizes[1] = {size};
    return tk1_save_write_file_keeping(destination, has_backup ? backup : nullptr, pieces, sizes, 1) == TK1_SAVE_OK
               ? 0
               : -1;
}
