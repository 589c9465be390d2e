/*
 * Turns saved bytes into a Tk2SessionRecord and back. Two layouts are read: the fixed
 * little-endian one that tk2_v1_session_serialize writes, and a "T2RS" payload whose state and
 * champions are decoded through suppress masks. Loading a slot fetches the bytes, tries both
 * layouts in turn and hands out a record that passed the bounds check. Readers fill a scratch
 * record and copy it out last, so a failed read leaves the caller's record as it was. The save and
 * game-start entry points near the end only return codes: they write no file and start no game.
 */
#include "tk2/saves/tk2_v1_session.h"

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_suppress.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/saves/tk2_v1_save_slots.h"

namespace {

// Lengths from which tk2_v1_session_deserialize reads more fields: 1073 is the end of the champion
// blocks, 1600 the end of the timers, 1604 the end of the 32-bit word at 1600.
constexpr size_t kShortest = 1073, kWithGlobals = 1600, kWithWord = 1604;
// Offsets in the serialised form, each the one before plus that field's size: 8 flags at 1073 put
// the bytes at 1081, and 64 of those put the words at 1145. The 1044 bytes from 29 to 1073 give
// four champions 261 each. Writer and reader share these, so moving one makes existing saves
// unreadable.
constexpr size_t kBlocks = 29, kFlags = 1073, kBytes = 1081, kWords = 1145, kSpellLong = 1273,
                 kSpellWord = 1277, kTimerCount = 1279, kTimers = 1280, kWord1600 = 1600, kMinionCount = 1604,
                 kMinions = 1605;

// Its 128 entries match the longest decode made with it, the 128 bytes of a GWRD section.
const uint8_t kAllOnes[TK2_SUPPRESS_GLOBAL_WORDS] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The leader is compared with 3, not with champion_count; the T2RS import makes that narrower
// check itself. A record with no champions passes. timer_count is not tested here, as each reader
// caps it while reading.
bool bounds_hold(const Tk2SessionRecord &r) {
    return r.champion_count <= 4 && r.leader <= 3 && r.party_x <= 63 && r.party_y <= 63 && r.facing <= 3 &&
           r.clock < 1440 && r.counter <= 4000000000u && r.minion_count <= 16;
}

// A counted champion needs a nonzero first byte in its block. Blocks past champion_count are not
// looked at.
bool champions_present(const Tk2SessionRecord &r) {
    for (int i = 0; i < r.champion_count && i < 4; ++i)
        if (r.champion_blocks[i][0] == 0) return false;
    return true;
}

void words_from(uint16_t *words, const uint8_t *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) words[i] = gk_le16(bytes + 2 * i);
}

void timer_from(Tk2SessionTimer &t, const uint8_t *b) { words_from(t.words, b, 5); }

// A 263-byte saved champion into the leading 220 bytes of a session block.
void convert_champion(uint8_t *e, const uint8_t *d) {
    // Gives zero to each of the 220 bytes not assigned below. The block from byte 220 on keeps
    // whatever the caller had there.
    std::memset(e, 0, 220);
    std::memcpy(e, d, 24);
    // One saved byte is widened to 16 bits, as d[32] and d[33] are to 32 bits further down: d[28]
    // = 7 is stored as 7, 0.
    gk_put_le16(e + 24, d[28]);
    e[26] = d[29];
    std::memcpy(e + 28, d + 54, 6);
    std::memcpy(e + 34, d + 62, 2);
    // Saved bytes 30 and 31 change places in the block.
    e[36] = d[31];
    e[37] = d[30];
    std::memcpy(e + 38, d + 34, 4);
    std::memcpy(e + 70, d + 68, 4);
    gk_put_le32(e + 76, d[32]);
    gk_put_le32(e + 80, d[33]);
    e[216] = d[257];
}

// Decodes exactly `len` stream bytes into n bytes with the all-ones mask.
bool exact(const uint8_t *stream, size_t len, size_t n, uint8_t *out) {
    // Comparing the result with the whole length also refuses a stream that fills n bytes early
    // and leaves some input over.
    return tk2_suppress_decode(stream, len, kAllOnes, n, out, 0) == (int)len;
}

// Walks tag, 32-bit length and body until the end; starting at the end succeeds with nothing read.
// Sections may come in any order, and a repeated tag overwrites the earlier values. It writes into
// r as it goes, so a failure halfway leaves r partly changed, which is why callers pass a scratch
// record.
int read_sections(Tk2SessionRecord &r, const uint8_t *p, size_t length, size_t pos) {
    while (pos < length) {
        if (length - pos < 8) return -1;
        const uint8_t *tag = p + pos;
        const int32_t len = (int32_t)gk_le32(p + pos + 4);
        pos += 8;
        // The eight header bytes were known to fit, so length - pos cannot wrap. A zero length
        // gets through here and is left to the section's own check.
        if (len < 0 || (size_t)len > length - pos) return -1;
        const uint8_t *s = p + pos;
        const size_t n = (size_t)len;
        if (std::memcmp(tag, "GFLG", 4) == 0) {
            if (!exact(s, n, 8, r.global_flags)) return -1;
        } else if (std::memcmp(tag, "GBYT", 4) == 0) {
            if (!exact(s, n, 64, r.global_bytes)) return -1;
        } else if (std::memcmp(tag, "GWRD", 4) == 0) {
            uint8_t words[128];
            if (!exact(s, n, 128, words)) return -1;
            words_from(r.global_words, words, 64);
        } else if (std::memcmp(tag, "SPFX", 4) == 0) {
            uint8_t fx[6];
            if (!exact(s, n, 6, fx)) return -1;
            r.spell_effect_long = gk_le32(fx);
            r.spell_effect_word = gk_le16(fx + 4);
        } else if (std::memcmp(tag, "TMR0", 4) == 0) {
            if (n < 4) return -1;
            const uint32_t count = gk_le32(s);
            // Must precede the loop, which indexes r.timers by this count.
            if (count > TK2_SESSION_TIMERS) return -1;
            size_t at = 4;
            for (uint32_t i = 0; i < count; ++i) {
                if (n - at < 4) return -1;
                const int32_t tlen = (int32_t)gk_le32(s + at);
                at += 4;
                // Each timer is a stream of its own behind a 4-byte length, and an empty one is
                // refused.
                if (tlen <= 0 || (size_t)tlen > n - at) return -1;
                uint8_t t[10];
                if (!exact(s + at, (size_t)tlen, 10, t)) return -1;
                timer_from(r.timers[i], t);
                at += (size_t)tlen;
            }
            // The timers must use up the section exactly. Only then is the count stored; slots
            // past it keep their earlier contents.
            if (at != n) return -1;
            r.timer_count = (uint8_t)count;
        } else if (std::memcmp(tag, "MIN0", 4) == 0) {
            if (n < 4) return -1;
            const uint32_t count = gk_le32(s);
            // Minions are stored plain, two 32-bit words each, so the count fixes the length: 3
            // minions need 4 + 8 * 3 = 28 bytes.
            if (count > TK2_SESSION_MINIONS || n != 4 + 8 * (size_t)count) return -1;
            for (uint32_t i = 0; i < count; ++i) {
                r.minions[i].words[0] = gk_le32(s + 4 + 8 * i);
                r.minions[i].words[1] = gk_le32(s + 8 + 8 * i);
            }
            r.minion_count = (uint8_t)count;
        } else {
            // An unknown tag fails the whole walk instead of being skipped.
            return -1;
        }
        pos += n;
    }
    return 0;
}

}  // namespace

// Returns 1 for a good record and 0 for a bad or null one, unlike the readers here, where 0 is
// success.
int tk2_v1_session_validate(const Tk2SessionRecord *r) {
    return r && bounds_hold(*r) && champions_present(*r) ? 1 : 0;
}

// Returns the number of bytes written, or -1 with out untouched. The form has one size whatever
// the counts are. No bounds are checked here; that happens on reading.
int tk2_v1_session_serialize(const Tk2SessionRecord *r, uint8_t *out, size_t capacity) {
    if (!r || !out || capacity < TK2_SESSION_SERIALISED_SIZE) return -1;
    // Byte 9 is not assigned below, so this clear is what makes it 0.
    std::memset(out, 0, TK2_SESSION_SERIALISED_SIZE);
    gk_put_le32(out, r->word_a);
    gk_put_le32(out + 4, r->word_b);
    out[8] = r->champion_count;
    out[10] = r->leader;
    gk_put_le16(out + 11, r->party_x);
    gk_put_le16(out + 13, r->party_y);
    out[15] = r->facing;
    out[16] = r->current_map;
    out[17] = r->mode;
    gk_put_le16(out + 18, r->clock);
    gk_put_le32(out + 20, r->counter);
    gk_put_le16(out + 24, r->word24);
    out[26] = r->byte26;
    out[27] = r->byte27;
    // tk2_v1_session_deserialize refuses a buffer whose byte 28 is not 1.
    out[28] = 1;
    std::memcpy(out + kBlocks, r->champion_blocks, sizeof r->champion_blocks);
    std::memcpy(out + kFlags, r->global_flags, 8);
    std::memcpy(out + kBytes, r->global_bytes, 64);
    for (int i = 0; i < 64; ++i) gk_put_le16(out + kWords + 2 * i, r->global_words[i]);
    gk_put_le32(out + kSpellLong, r->spell_effect_long);
    gk_put_le16(out + kSpellWord, r->spell_effect_word);
    // Clamped because the reader refuses a larger count. All slots are written even when unused,
    // which keeps the later offsets fixed.
    out[kTimerCount] = r->timer_count > TK2_SESSION_TIMERS ? TK2_SESSION_TIMERS : r->timer_count;
    for (int i = 0; i < TK2_SESSION_TIMERS; ++i)
        for (int w = 0; w < 5; ++w) gk_put_le16(out + kTimers + 10 * i + 2 * w, r->timers[i].words[w]);
    gk_put_le32(out + kWord1600, r->word1600);
    out[kMinionCount] = r->minion_count > TK2_SESSION_MINIONS ? TK2_SESSION_MINIONS : r->minion_count;
    for (int i = 0; i < TK2_SESSION_MINIONS; ++i) {
        gk_put_le32(out + kMinions + 8 * i, r->minions[i].words[0]);
        gk_put_le32(out + kMinions + 8 * i + 4, r->minions[i].words[1]);
    }
    return TK2_SESSION_SERIALISED_SIZE;
}

// Accepts shortened forms and leaves the fields they lack at zero. A buffer of 1602 bytes yields
// champions, globals and timers, but word1600 needs 1604 and the minions need the full size. Bytes
// past the full size are ignored.
int tk2_v1_session_deserialize(Tk2SessionRecord *record, const uint8_t *b, size_t length) {
    if (!record || !b || length < kShortest || b[28] != 1) return -1;
    auto scratch = std::make_unique<Tk2SessionRecord>();
    Tk2SessionRecord &r = *scratch;
    std::memset(&r, 0, sizeof r);
    r.word_a = gk_le32(b);
    r.word_b = gk_le32(b + 4);
    r.champion_count = b[8];
    r.leader = b[10];
    r.party_x = gk_le16(b + 11);
    r.party_y = gk_le16(b + 13);
    r.facing = b[15];
    r.current_map = b[16];
    r.mode = b[17];
    r.clock = gk_le16(b + 18);
    r.counter = gk_le32(b + 20);
    r.word24 = gk_le16(b + 24);
    r.byte26 = b[26];
    r.byte27 = b[27];
    std::memcpy(r.champion_blocks, b + kBlocks, sizeof r.champion_blocks);
    if (length >= kWithGlobals) {
        std::memcpy(r.global_flags, b + kFlags, 8);
        std::memcpy(r.global_bytes, b + kBytes, 64);
        words_from(r.global_words, b + kWords, 64);
        r.spell_effect_long = gk_le32(b + kSpellLong);
        r.spell_effect_word = gk_le16(b + kSpellWord);
        if (b[kTimerCount] > TK2_SESSION_TIMERS) return -1;
        r.timer_count = b[kTimerCount];
        for (int i = 0; i < TK2_SESSION_TIMERS; ++i) timer_from(r.timers[i], b + kTimers + 10 * i);
    }
    if (length >= kWithWord) r.word1600 = gk_le32(b + kWord1600);
    if (length >= TK2_SESSION_SERIALISED_SIZE) {
        if (b[kMinionCount] > TK2_SESSION_MINIONS) return -1;
        r.minion_count = b[kMinionCount];
        for (int i = 0; i < TK2_SESSION_MINIONS; ++i) {
            r.minions[i].words[0] = gk_le32(b + kMinions + 8 * i);
            r.minions[i].words[1] = gk_le32(b + kMinions + 8 * i + 4);
        }
    }
    if (!tk2_v1_session_validate(&r)) return -1;
    *record = r;
    return 0;
}

// Starts from a copy of the record, so fields whose section is absent keep their values. A
// position equal to length succeeds and changes nothing.
int tk2_v1_import_original_optional_sections(Tk2SessionRecord *record, const uint8_t *payload, size_t length,
                                             size_t position) {
    if (!record || !payload || position > length) return -1;
    auto scratch = std::make_unique<Tk2SessionRecord>(*record);
    if (read_sections(*scratch, payload, length, position) != 0) return -1;
    *record = *scratch;
    return 0;
}

// Reads the tag, a 32-bit state length, the state, up to four length-prefixed champions and then
// the optional sections. Fields found in neither the state nor a section, such as clock and mode,
// stay zero.
int tk2_v1_session_import_original_payload(Tk2SessionRecord *record, const uint8_t *p, size_t length) {
    if (!record || !p || length <= 11 || std::memcmp(p, "T2RS", 4) != 0) return -1;
    const int32_t state_len = (int32_t)gk_le32(p + 4);
    if (state_len < 1 || (size_t)state_len > length - 8) return -1;
    uint8_t state[TK2_SUPPRESS_GAMESTATE];
    if (tk2_suppress_decode_gamestate(p + 8, (size_t)state_len, state, 0) != state_len) return -1;
    auto scratch = std::make_unique<Tk2SessionRecord>();
    Tk2SessionRecord &r = *scratch;
    std::memset(&r, 0, sizeof r);
    r.word_a = gk_le32(state);
    r.word_b = gk_le32(state + 4);
    const uint16_t count = gk_le16(state + 8);
    r.party_x = gk_le16(state + 10);
    r.party_y = gk_le16(state + 12);
    r.facing = state[14] & 3;
    r.current_map = state[16];
    r.leader = state[18] & 3;
    r.byte26 = state[44];
    size_t pos = 8 + (size_t)state_len;
    if (pos >= length || count == 0) return -1;
    int chunks = 0;
    // Stops at the stated count, at four, or at the end of the payload. Whatever follows the last
    // champion read is taken as sections.
    for (int i = 0; i < count && i < 4 && pos < length; ++i) {
        if (length - pos < 4) return -1;
        const int32_t clen = (int32_t)gk_le32(p + pos);
        if (clen < 1 || (size_t)clen > length - pos - 4) return -1;
        uint8_t hero[TK2_SAVE_HERO_BYTES];
        // The stored length only limits what the decoder may read; the next position comes from
        // the bytes it used.
        const int used = tk2_suppress_decode(p + pos + 4, (size_t)clen, tk2_v1_save_mask_hero(), TK2_SAVE_HERO_BYTES,
                                             hero, 0);
        if (used <= 0) return -1;
        convert_champion(r.champion_blocks[chunks], hero);
        ++chunks;
        pos += 4 + (size_t)used;
    }
    // Counts champions actually decoded: a state that says 3 in a payload ending after two gives
    // 2.
    r.champion_count = (uint8_t)chunks;
    r.champion_refresh = 1;
    // The masked leader can still be 3 in a smaller party, so it falls back to the first champion.
    if (r.leader >= r.champion_count) r.leader = 0;
    if (pos < length && read_sections(r, p, length, pos) != 0) return -1;
    if (!tk2_v1_session_validate(&r)) return -1;
    *record = r;
    return 0;
}

// The fixed form is tried first. When it fails it has not touched the scratch session, so the T2RS
// import starts clean. kind records which one matched.
int tk2_v1_session_parse_save_candidate(Tk2SaveCandidate *candidate, const uint8_t *payload, size_t length) {
    if (!candidate || !payload) return -1;
    auto scratch = std::make_unique<Tk2SaveCandidate>();
    std::memset(scratch.get(), 0, sizeof *scratch);
    if (tk2_v1_session_deserialize(&scratch->session, payload, length) == 0)
        scratch->kind = TK2_CANDIDATE_SESSION;
    else if (tk2_v1_session_import_original_payload(&scratch->session, payload, length) == 0)
        scratch->kind = TK2_CANDIDATE_T2RS;
    else
        return -1;
    if (!tk2_v1_session_validate(&scratch->session)) return -1;
    *candidate = *scratch;
    return 0;
}

namespace {

// A file that parses as a session record or a "T2RS" payload fills the
// caller's record; anything else (an original saved game included, which
// needs the runtime's import) leaves it untouched.
int load_session(const char *root, int slot, Tk2SessionRecord *record) {
    if (!root || !record) return -1;
    std::vector<uint8_t> buffer(2u << 20);
    size_t n = 0;
    // A negative slot selects the last session. An error from the slot store is passed on
    // unchanged, while unreadable contents give -1.
    const int r = slot < 0 ? tk2_sl_load_last_session(root, buffer.data(), buffer.size(), &n)
                           : tk2_sl_load(root, slot, buffer.data(), buffer.size(), &n);
    if (r != 0) return r;
    auto candidate = std::make_unique<Tk2SaveCandidate>();
    if (tk2_v1_session_parse_save_candidate(candidate.get(), buffer.data(), n) != 0) return -1;
    *record = candidate->session;
    return 0;
}

}  // namespace

// Negative slots are stopped here because load_session would take them to mean the last session.
int tk2_v1_session_load_slot(const char *root, int slot, Tk2SessionRecord *record) {
    if (slot < 0) return -1;
    return load_session(root, slot, record);
}

int tk2_v1_session_load_last_session(const char *root, Tk2SessionRecord *record) {
    return load_session(root, -1, record);
}

int tk2_v1_session_delete_slot(const char *root, int slot) { return root ? tk2_sl_delete(root, slot) : -1; }

int tk2_v1_session_save_slot(const char *, int, const Tk2SessionRecord *) { return -5; }

int tk2_v1_session_save_last_session(const char *, const Tk2SessionRecord *) { return -5; }

// Refuses every call; a caller that passes a result finds it cleared with refused set.
int tk2_v1_save_game_write(const char *, int, const Tk2SessionRecord *,
                           Tk2SaveWriteResult *result) {
    if (result) {
        std::memset(result, 0, sizeof *result);
        result->refused = 1;
    }
    return -1;
}

namespace {

bool profile_ready(const Tk2BootProfile *p) {
    return p && p->media_loaded && p->dungeon && p->graphics && p->position;
}

}  // namespace

// Returns -3 when nothing was requested, -1 when the profile is not ready or not committed, and -6
// otherwise. No path returns success.
int tk2_v1_new_game_flow(int requested, const Tk2BootProfile *profile) {
    if (!requested) return -3;
    if (!profile_ready(profile)) return -1;
    return profile->committed ? -6 : -1;
}

// Slots 0 to 9 give -6 and others -4, but only after the request and the profile have passed.
int tk2_v1_load_game_flow(int requested, const Tk2BootProfile *profile, int slot) {
    if (!requested) return -3;
    if (!profile_ready(profile)) return -1;
    return slot >= 0 && slot <= 9 ? -6 : -4;
}

const char *tk2_v1_new_game_source_evidence(void) {
    return "Title C new game and session: the session record's bounds and serialised\n"
           "form, the program's own session payload with its optional sections, and\n"
           "the save candidate that tells them apart.\n";
}

// Does nothing if either pointer is null. Only the first 220 bytes of block are written.
void tk2_v1_session_champion_block(uint8_t block[TK2_SESSION_CHAMPION_BLOCK], const uint8_t champion[263]) {
    if (block && champion) convert_champion(block, champion);
}
