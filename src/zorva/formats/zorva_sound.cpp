/*
 * Keeps one level's sound bank (SAL) and its index (MAP), decodes the samples to 16-bit PCM and
 * mixes them, with CD track selection beside it. Loading copies both inputs, parses the index,
 * finds the PCM bank from the first two index entries and decodes it; each step needs the results
 * of earlier ones. Playing an event looks up its selector, records the entry's window and may
 * start a voice, which the mixer advances and stops. The state lives in the caller's ZorvaSound,
 * which must be initialised before a load and shut down to release its buffers.
 */
#include "zorva/formats/zorva_sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_iso.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

constexpr int32_t k_int32_max = 2147483647;
constexpr uint64_t k_bank_gap = 2752;  // bytes between the SAL's two leading blocks

ZorvaSoundWindowStats empty_window() { return ZorvaSoundWindowStats{0, 0, 0, -1, -1, 0, 0}; }

// The sum keeps its low 16 bits, and changes counts neighbours that differ: 00 05 05 80 gives sum
// 138, nonzero 3, first 1, last 3, high 1, distinct 3 and changes 2.
ZorvaSoundWindowStats window_stats(const uint8_t *b, size_t n) {
    ZorvaSoundWindowStats s = empty_window();
    bool seen[256] = {};
    for (size_t i = 0; i < n; ++i) {
        const uint8_t v = b[i];
        s.byte_sum = (uint16_t)(s.byte_sum + v);
        if (v) {
            s.nonzero++;
            if (s.first_nonzero < 0) s.first_nonzero = (int32_t)i;
            s.last_nonzero = (int32_t)i;
        }
        if (v >= 0x80) s.high++;
        if (!seen[v]) {
            seen[v] = true;
            s.distinct++;
        }
        if (i > 0 && v != b[i - 1]) s.changes++;
    }
    return s;
}

// Puts back what the parsing steps derive, so a new level inherits nothing from the last.
// Positions and selectors go to -1 because 0 is a real offset and a real selector.
void reset_groups(ZorvaSound *s) {
    s->header = ZorvaSoundHeaderStats{};
    s->index_valid = 0;
    s->entry_count = 0;
    std::memset(s->entries, 0, sizeof s->entries);
    s->analysis = ZorvaSoundIndexAnalysis{};
    ZorvaSoundIndexAnalysis &a = s->analysis;
    a.terminator_offset = a.first_selector = a.min_selector = a.max_selector = -1;
    a.first_offset = a.last_offset = -1;
    a.first_window = a.last_window = empty_window();
    s->dispatch = ZorvaSoundDispatch{0, -1, 0, -1, 0, empty_window()};
    s->bank_stats = ZorvaSoundBankStats{};
    s->bank_stats.prefix_length = -1;
    s->bank_stats.first_nonzero = s->bank_stats.last_nonzero = -1;
    s->pcm = ZorvaSoundPcmBank{};
    s->pcm.offset = -1;
    s->pcm.end_offset = -1;
}

void free_copies(ZorvaSound *s) {
    std::free(s->sal);
    std::free(s->map);
    s->sal = s->map = nullptr;
    s->sal_length = s->map_length = 0;
    s->sal_digest = s->map_digest = 0;
}

uint8_t *copy_of(const uint8_t *bytes, int32_t size) {
    auto *p = static_cast<uint8_t *>(std::malloc((size_t)size));
    if (p) std::memcpy(p, bytes, (size_t)size);
    return p;
}

// The window of an entry, when it lies inside the SAL copy.
bool entry_window(const ZorvaSound *s, const ZorvaSoundMapEntry &e, ZorvaSoundWindowStats *out) {
    if (!s->sal || e.size <= 0 || e.offset < 0 || (int64_t)e.offset + e.size > s->sal_length) return false;
    *out = window_stats(s->sal + e.offset, (size_t)e.size);
    return true;
}

// Entries must arrive with k rising from 0, since the duplicate search reads the k entries before
// this one. form_b marks entries with a full 32-bit offset, which can come out negative or end
// past the int32 range.
void take_entry(ZorvaSound *s, int k, const ZorvaSoundMapEntry &e, bool form_b) {
    ZorvaSoundIndexAnalysis &a = s->analysis;
    s->entries[k] = e;
    s->entry_count = k + 1;
    bool met = false;
    for (int i = 0; i < k; ++i) met = met || s->entries[i].selector == e.selector;
    if (met) {
        a.duplicate_selectors++;
        a.duplicate_flag = 1;
    } else {
        a.distinct_selectors++;
    }
    if (a.min_selector < 0 || e.selector < a.min_selector) a.min_selector = e.selector;
    if (a.max_selector < 0 || e.selector > a.max_selector) a.max_selector = e.selector;
    a.selector_span = a.max_selector - a.min_selector + 1;
    a.last_offset = e.offset;
    a.total_size = (int32_t)((uint32_t)a.total_size + (uint32_t)e.size);
    int64_t end = (int64_t)e.offset + e.size;
    // An entry of size 0, or a form-B entry with a negative offset or an end past the int32 range,
    // counts as reaching 2147483647. Form A needs no range test: two 24-bit fields sum to at most
    // 33,554,430.
    if (e.size == 0 || (form_b && (e.offset < 0 || end > k_int32_max))) end = k_int32_max;
    if (end > a.largest_end) a.largest_end = (int32_t)end;
    if (form_b && (e.size == 0 || e.offset < 0 || !s->sal || (int64_t)e.offset + e.size > s->sal_length))
        a.invalid_entries++;
    ZorvaSoundWindowStats w;
    // Only an entry that fits the SAL copy sets a window, so last_window may belong to an earlier
    // entry than last_offset. The first_ fields come from entry 0 alone and keep their reset
    // values when it does not fit.
    if (entry_window(s, e, &w)) {
        a.last_window = w;
        if (k == 0) {
            a.first_window = w;
            a.first_selector = e.selector;
            a.first_offset = e.offset;
            a.first_size = e.size;
        }
    }
}

// Reads two layouts of 8-byte entries. A first byte of 0x20 means entries from byte 0 (form A);
// any other means a 24-byte header first (form B). Only the terminator FF FF after at least one
// entry sets index_valid; on the other exits the index stays invalid.
void parse_index(ZorvaSound *s) {
    const uint8_t *m = s->map;
    const int32_t L = s->map_length;
    if (!m || L < 2) return;
    const uint8_t b0 = m[0];
    if (L <= 25 && b0 != 0x20) return;
    const int32_t header_bytes = (b0 == 0x20 && L < 24) ? L : 24;
    bool seen[256] = {};
    for (int32_t i = 0; i < header_bytes; ++i) {
        s->header.byte_sum = (uint16_t)(s->header.byte_sum + m[i]);
        if (m[i]) s->header.nonzero++;
        if (!seen[m[i]]) {
            seen[m[i]] = true;
            s->header.distinct++;
        }
        if (i > 0 && m[i] != m[i - 1]) s->header.changes++;
    }
    const bool form_a = b0 == 0x20;
    const int32_t base = form_a ? 0 : 24;
    for (int k = 0;; ++k) {
        const int32_t o = base + 8 * k;
        // Tested before the limit of sixteen entries, so a full list with its terminator in the
        // place after them is valid. In form B that place is byte 24 + 8 x 16 = 152.
        if (o + 1 < L && m[o] == 0xFF && m[o + 1] == 0xFF) {
            s->analysis.terminator_offset = o;
            s->index_valid = k > 0;
            return;
        }
        if (k > 15 || o + 8 > L) return;  // not valid; the entries taken stay
        ZorvaSoundMapEntry e{};
        const uint8_t *r = m + o;
        if (form_a) {
            e.selector = r[0];
            // Form A packs the bank and sub-bank into the selector byte: 0x23 gives bank 2 and
            // sub-bank 3, while the selector itself stays 0x23.
            e.bank = (r[0] >> 4) & 7;
            e.sub_bank = e.flags = r[0] & 15;
            e.offset = (int32_t)gk_be32(r) & 0xFFFFFF;
            e.size = (int32_t)(gk_be32(r + 4) & 0xFFFFFF);
        } else {
            // Form B has no bank field; bank stays 0 from the initialiser, which lets
            // zorva_sound_map_lookup_raw_selector, limited to bank 0, find these entries.
            e.selector = r[0];
            e.flags = r[1];
            e.size = gk_be16(r + 2);
            e.offset = (int32_t)gk_be32(r + 4);
        }
        take_entry(s, k, e, !form_a);
        // The next place in form B starts at 8k + 32, so 8k + 34 bytes are needed for at least a
        // terminator there; after entry 0 that is 34.
        if (form_a ? !(o + 8 < L) : (L < 8 * k + 34)) return;
    }
}

// An odd length is refused, because the word sum reads two bytes at each even offset and would run
// past the end. The counts take in the eight prefix bytes too.
void bank_statistics(ZorvaSound *s) {
    const int32_t n = s->sal_length;
    if (!s->sal || n <= 0 || (n & 1)) return;
    ZorvaSoundBankStats &b = s->bank_stats;
    const uint8_t *p = s->sal;
    if (n > 7 && std::memcmp(p, "dsp01.EX", 8) == 0) {
        b.opaque_prefix_found = 1;
        b.prefix_length = 8;
        b.payload_length = n - 8;
    }
    int32_t run = 0;
    uint16_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (p[i]) {
            b.nonzero++;
            if (p[i] & 0x80) b.high++;
            if (b.first_nonzero < 0) b.first_nonzero = i;
            b.last_nonzero = i;
            run = 0;
        } else {
            // run is 0 just before a run of zeros begins, so each run is counted once: 00 00 07 00
            // has two runs, the longest 2.
            if (run++ == 0) b.zero_runs++;
            if (run > b.longest_zero_run) b.longest_zero_run = run;
        }
        if (!(i & 1)) sum = (uint16_t)(sum + gk_be16(p + i));
    }
    if (b.nonzero) {
        b.has_data = 1;
        b.word_count = n / 2;
        b.word_sum = sum;
    }
}

uint32_t table_at(const uint8_t *bank, int32_t j) { return gk_be16(bank + 2 * j); }

// One sample record's header at D: 1 when it passes, D moved past it.
bool check_record(ZorvaSound *s, const uint8_t *bank, int64_t len, int64_t *D) {
    if (*D + 8 > len) return false;
    const uint8_t *h = bank + *D;
    // h[2] sets the header length: 0 gives 36 bytes and 0x7F, the highest accepted, gives 4100.
    // The test that this length fits is what makes the reads up to h[13] lie inside the bank.
    if (h[2] >= 0x80) return false;
    const int64_t header = ((int64_t)h[2] + 1) * 32 + 4;
    if (*D + header > len || header < 14) return false;
    // h[7] holds the sample width in bit 4 and the top four bits of a 20-bit data offset from the
    // bank's start. With h[7] = 0x12 and 34 56 at h + 8, the samples are 8-bit and start at
    // 0x23456. The count is stored less one, so it runs from 1 to 65,536.
    const bool eight = (h[7] & 0x10) != 0;
    const int64_t data = ((int64_t)(h[7] & 0x0F) << 16) | gk_be16(h + 8);
    const int64_t count = (int64_t)gk_be16(h + 12) + 1;
    if (data + count * (eight ? 1 : 2) > len) return false;
    (eight ? s->pcm.records_8bit : s->pcm.records_16bit)++;
    ((h[6] & 1) || (h[7] & 0x80) ? s->pcm.skipped : s->pcm.usable)++;
    *D += header;
    return true;
}

// The bank starts after the two blocks that the first two index entries measure and the gap
// between them: sizes 1000 and 500 put it at 1000 + 2752 + 500 = 4252.
void find_pcm_bank(ZorvaSound *s) {
    if (!s->sal || !s->index_valid || s->entry_count < 2) return;
    const int64_t s0 = s->entries[0].size, s1 = s->entries[1].size;
    if (s0 <= 0 || s0 > s->sal_length || s1 <= 0) return;
    // Computed in 64 bits: neither block size may wrap the offset round.
    const int64_t offset = s0 + (int64_t)k_bank_gap + s1;
    if (offset > s->sal_length) return;
    const int64_t len = s->sal_length - offset;
    if (len <= 1) return;
    const uint8_t *bank = s->sal + offset;
    // The first table word is the offset of the first item, which follows the table directly, so
    // it is also the table's length: 10 means five words. A smaller value would leave no sample
    // record after the four leading items.
    const uint32_t w = gk_be16(bank);
    if ((w & 1) || w < 10 || w > 2048 || w > len) return;
    // Set before the walk, so a bank that breaks off midway still counts as found, with
    // records_scanned below record_count. The level receipt compares those two counts.
    s->pcm.found = 1;
    s->pcm.offset = (int32_t)offset;
    s->pcm.length = (int32_t)len;
    s->pcm.record_count = (int32_t)(w / 2);

    // D is where item j should start, and for an item before the last the table word must equal
    // it. The first four items move D by the distance to the next table word, later ones by the
    // length in their own header, so the two sources check each other.
    int64_t D = w;
    const int32_t count = s->pcm.record_count;
    for (int32_t j = 0; j < count; ++j) {
        const bool last = j == count - 1;
        if (!last) {
            const uint32_t tj = table_at(bank, j), tn = table_at(bank, j + 1);
            if (tj != D || tn < tj || tn > len) return;
            const int64_t extent = (int64_t)tn - tj;
            if (j < 4) {
                if (extent <= 0) return;
                D += extent;
            } else if (extent < 4 || !check_record(s, bank, len, &D)) {
                return;
            }
        } else {
            if (D > len - 4) return;
            if (j < 4)
                D += 4;
            else if (!check_record(s, bank, len, &D))
                return;
        }
        s->pcm.records_scanned++;
    }
    s->pcm.end_offset = (int32_t)(offset + D);
    s->pcm.trailing_bytes = (int32_t)(len - D);
}

// The voice must be active when this is called: the count is lowered without a test and has to
// match the number of active voices.
void stop_voice(ZorvaSound *s, ZorvaSoundVoice &v) {
    v.active = 0;
    --s->active_voice_count;
}

void reset_window(ZorvaSound *s) {
    s->dispatch.window_recorded = 0;
    s->dispatch.window_offset = -1;
    s->dispatch.window_size = 0;
    s->dispatch.window = empty_window();
}

}  // namespace

// Clears the struct without freeing anything, so a sound that already holds copies or samples must
// go through zorva_sound_shutdown first.
int zorva_sound_init_with_debug(ZorvaSound *sound, int debug) {
    if (!sound) return -1;
    std::memset(sound, 0, sizeof *sound);
    sound->debug = debug != 0;
    sound->initialised = 1;
    sound->effects_enabled = sound->music_enabled = 1;
    sound->cd_track = sound->level = -1;
    // -1 marks an event with no selector. The zeros left by memset would tie the events to
    // selector 0, which is a real one.
    for (int32_t &e : sound->event_selectors) e = -1;
    sound->reserved[2] = sound->reserved[3] = -1;
    reset_groups(sound);
    if (sound->debug)
        std::printf("Zorva sound: initialized (event dispatch capture-gated, SAL PCM diagnostic decode enabled, "
                    "playback capture-gated)\n");
    return 0;
}

int zorva_sound_init(ZorvaSound *sound) { return zorva_sound_init_with_debug(sound, 0); }

void zorva_sound_free_decoded(ZorvaSound *sound) {
    if (!sound) return;
    for (int i = 0; i < ZORVA_SOUND_SAMPLE_SLOTS; ++i) {
        std::free(sound->samples[i]);
        sound->samples[i] = nullptr;
        sound->sample_lengths[i] = 0;
    }
    sound->decoded = 0;
    sound->decoded_record_count = 0;
}

// Frees the stored pointers, so the sound must have been initialised or zeroed. The final memset
// also clears initialised, which makes later loads and plays refuse.
void zorva_sound_shutdown(ZorvaSound *sound) {
    if (!sound) return;
    zorva_sound_free_decoded(sound);
    free_copies(sound);
    std::memset(sound, 0, sizeof *sound);
}

void zorva_sound_set_data_root(ZorvaSound *sound, const char *path) {
    if (sound) std::snprintf(sound->data_root, sizeof sound->data_root, "%s", path ? path : "");
}

void zorva_sound_set_cue_path(ZorvaSound *sound, const char *path) {
    if (sound) std::snprintf(sound->cue_path, sizeof sound->cue_path, "%s", path ? path : "");
}

// A refused call keeps the old level; past the checks the old level is gone. A missing, empty or
// uncopied input still returns 0, so the receipt tells what was loaded. sal and map must not point
// into the sound's own copies, which are freed before the new ones are made.
int zorva_sound_load_canonical_level(ZorvaSound *sound, int32_t level, const uint8_t *sal, int32_t sal_size,
                                     const uint8_t *map, int32_t map_size, uint32_t sal_canonical,
                                     uint32_t map_canonical) {
    if (!sound || level < 0 || level > 15 || !sound->initialised) return -1;
    zorva_sound_free_decoded(sound);
    free_copies(sound);
    reset_groups(sound);
    sound->level = level;
    sound->sal_canonical = sal_canonical != 0;
    sound->map_canonical = map_canonical != 0;
    // The SAL is copied before the MAP is parsed, because take_entry measures each entry against
    // the SAL copy.
    if (sal && sal_size > 0 && (sound->sal = copy_of(sal, sal_size))) {
        sound->sal_length = sal_size;
        sound->sal_digest = zorva_v1_fnv1a64(sal, (size_t)sal_size);
    }
    if (map && map_size > 0 && (sound->map = copy_of(map, map_size))) {
        sound->map_length = map_size;
        sound->map_digest = zorva_v1_fnv1a64(map, (size_t)map_size);
        parse_index(sound);
    }
    bank_statistics(sound);
    find_pcm_bank(sound);
    zorva_sound_decode_sal(sound);
    if (sound->debug)
        std::printf("Zorva sound: loaded level %d SFX metadata (SAL=%d bytes, MAP=%d bytes, "
                    "diagnostic_candidates=%d)\n",
                    (int)level, (int)sal_size, (int)map_size, (int)sound->decoded_record_count);
    return 0;
}

int zorva_sound_load_level(ZorvaSound *sound, int32_t level, const uint8_t *sal, int32_t sal_size,
                           const uint8_t *map, int32_t map_size) {
    return zorva_sound_load_canonical_level(sound, level, sal, sal_size, map, map_size, 0, 0);
}

// All or nothing: a record that does not fit, or a failed malloc, frees the slots already filled.
// A skipped record is no failure. The function can be called again, since it works from the SAL
// copy and the pcm fields.
int zorva_sound_decode_sal(ZorvaSound *sound) {
    if (!sound) return 0;
    zorva_sound_free_decoded(sound);
    const ZorvaSoundPcmBank &pcm = sound->pcm;
    if (!sound->sal || !pcm.found || pcm.record_count < 5 || pcm.record_count > ZORVA_SOUND_SAMPLE_SLOTS ||
        pcm.offset < 0 || pcm.length <= 0 || (int64_t)pcm.offset + pcm.length > sound->sal_length)
        return 0;
    const uint8_t *bank = sound->sal + pcm.offset;
    const int64_t len = pcm.length;
    const int32_t count = pcm.record_count;
    bool any = false;
    // Table items 0 to 3 are not sample records, so their slots stay empty. Slot numbers equal
    // table positions, which is why decoded_record_count takes the full table count and not the
    // number of samples.
    for (int32_t j = 4; j < count; ++j) {
        const bool last = j == count - 1;
        const int64_t e = table_at(bank, j);
        // The last item has no following table word, so e + 4 stands in as its end for the range
        // test, and its header is checked against the bank's length alone.
        const int64_t f = last ? e + 4 : (int64_t)table_at(bank, j + 1);
        bool ok = f >= e && f <= len && e <= len - 4;
        const int64_t h = ok ? (int64_t)bank[e + 2] * 32 + 36 : 0;
        ok = ok && e + h <= len && (last || h <= f - e);
        if (ok) {
            const uint8_t *r = bank + e;
            if ((r[6] & 1) || (r[7] & 0x80)) continue;  // skipped: the slot stays empty
            const bool eight = (r[7] & 0x10) != 0;
            const int64_t data = ((int64_t)(r[7] & 0x0F) << 16) | gk_be16(r + 8);
            const int64_t n = (int64_t)gk_be16(r + 12) + 1;
            ok = data + n * (eight ? 1 : 2) <= len;
            auto *out = ok ? static_cast<int16_t *>(std::malloc(sizeof(int16_t) * (size_t)n)) : nullptr;
            ok = out != nullptr;
            if (ok) {
                // Eight-bit samples move to the high byte and keep their sign: 0x80 becomes -32768
                // and 0x7F becomes 32512.
                for (int64_t i = 0; i < n; ++i)
                    out[i] = eight ? (int16_t)(uint16_t)(bank[data + i] << 8) : (int16_t)gk_be16(bank + data + 2 * i);
                sound->samples[j] = out;
                sound->sample_lengths[j] = (int32_t)n;
                any = true;
            }
        }
        if (!ok) {
            zorva_sound_free_decoded(sound);
            return 0;
        }
    }
    sound->decoded_record_count = count;
    sound->decoded = any;
    return sound->decoded;
}

void zorva_sound_set_driver_canonical_source_verified(ZorvaSound *sound, uint32_t flag) {
    if (sound && sound->initialised) sound->driver_verified = flag != 0;
}

// Takes a snapshot and changes nothing in the sound. A null or uninitialised sound returns 0 with
// level -1; only a null out returns -1.
int zorva_sound_level_runtime_receipt(const ZorvaSound *sound, ZorvaSoundLevelReceipt *out) {
    if (!out) return -1;
    *out = ZorvaSoundLevelReceipt{};
    out->level = -1;
    if (!sound || !sound->initialised) return 0;
    ZorvaSoundLevelReceipt &r = *out;
    r.level = sound->level;
    r.cd_track = sound->level < 0 ? -1 : zorva_v1_audio_cd_track_for_level_receipt();
    r.sal_present = sound->sal && sound->sal_length > 0;
    r.map_present = sound->map && sound->map_length > 0;
    r.sal_canonical = sound->sal_canonical;
    r.map_canonical = sound->map_canonical;
    r.driver_verified = sound->driver_verified;
    r.playback_admitted = sound->playback_admitted;
    r.pcm_decode_complete = zorva_v1_audio_decode_supported(ZORVA_AUDIO_KIND_SAL) && sound->pcm.found &&
                            sound->pcm.records_scanned == sound->pcm.record_count;
    r.map_decode_supported = zorva_v1_audio_decode_supported(ZORVA_AUDIO_KIND_MAP);
    std::memcpy(r.reserved, sound->reserved, sizeof r.reserved);
    r.header = sound->header;
    r.index_valid = sound->index_valid;
    r.entry_count = sound->entry_count;
    r.analysis = sound->analysis;
    r.dispatch = sound->dispatch;
    r.bank_stats = sound->bank_stats;
    r.pcm = sound->pcm;
    if (sound->level < 0 || sound->level > 15) {
        r.blocked = 1;
        return 0;
    }
    char name[16];
    std::snprintf(name, sizeof name, "SNDLEV%02d.SAL", (int)sound->level);
    zorva_v1_audio_classify_file(name, sound->sal_length > 0 ? sound->sal_length : 0, nullptr, &r.sal_asset);
    std::snprintf(name, sizeof name, "SNDLEV%02d.MAP", (int)sound->level);
    zorva_v1_audio_classify_file(name, sound->map_length > 0 ? sound->map_length : 0, nullptr, &r.map_asset);
    zorva_v1_audio_expected_asset(ZORVA_AUDIO_KIND_DRIVER, -1, &r.driver_asset);
    auto matched = [](const ZorvaV1AudioAsset &a) {
        return a.klass == ZORVA_AUDIO_CLASS_SIZE_MATCH || a.klass == ZORVA_AUDIO_CLASS_VERIFIED_HASH;
    };
    // The first reason that applies wins: a missing input, then an asset that does not match, then
    // a gate that is not met. Later reasons stay hidden until the earlier ones are cleared.
    if (!r.sal_present || !r.map_present)
        r.status = ZORVA_SOUND_STATUS_BLOCKED_MISSING_ASSET;
    else if (!matched(r.sal_asset) || !matched(r.map_asset))
        r.status = ZORVA_SOUND_STATUS_BLOCKED_ASSET_MISMATCH;
    else if (!r.sal_canonical || !r.map_canonical || !r.driver_verified || !r.playback_admitted ||
             !r.pcm_decode_complete || !r.map_decode_supported)
        r.status = ZORVA_SOUND_STATUS_BLOCKED_UNSUPPORTED_DECODE;
    else {
        r.status = ZORVA_SOUND_STATUS_READY_DECODED;
        r.effects_enabled = sound->effects_enabled;
    }
    r.blocked = r.status >= 1 && r.status <= 3;
    return 0;
}

void zorva_sound_set_event_selector(ZorvaSound *sound, int32_t event, int32_t selector) {
    if (sound && sound->initialised && event >= 1 && event < ZORVA_SOUND_EVENTS)
        sound->event_selectors[event] = selector;
}

// Succeeds only when exactly one bank-0 entry has the selector. Two such entries make found 2, and
// the result is -1 with out cleared, since neither could be preferred.
int zorva_sound_map_lookup_raw_selector(const ZorvaSound *sound, int32_t selector, ZorvaSoundMapEntry *out) {
    if (!out) return -1;
    *out = ZorvaSoundMapEntry{};
    if (!sound || !sound->index_valid || !sound->sal || selector < 0 || selector > 255 || sound->sal_length < 1)
        return -1;
    int found = 0;
    for (int i = 0; i < sound->entry_count && i < ZORVA_SOUND_MAP_ENTRIES; ++i) {
        const ZorvaSoundMapEntry &e = sound->entries[i];
        if (e.selector != selector || e.bank != 0) continue;
        *out = e;
        ++found;
    }
    if (found == 1 && out->size >= 1 && out->offset >= 0) return 0;
    *out = ZorvaSoundMapEntry{};
    return -1;
}

int record_event_window(ZorvaSound *sound, const ZorvaSoundMapEntry *entry) {
    if (!sound || !entry) return 0;
    sound->dispatch.window_recorded = 1;
    sound->dispatch.window_offset = entry->offset;
    sound->dispatch.window_size = entry->size;
    if (!entry_window(sound, *entry, &sound->dispatch.window)) sound->dispatch.window = empty_window();
    return 1;
}

// Dispatch is updated before the blocked test, so a blocked level still shows which event came and
// where its entry lies. The selector serves twice: as the key of the index lookup and directly as
// the sample slot. A voice does not depend on the lookup's success, but its selector must be below
// decoded_record_count.
void zorva_sound_play(ZorvaSound *sound, int32_t event) {
    if (!sound || !sound->initialised || event < 1 || event > 31 || !sound->effects_enabled) return;
    ZorvaSoundLevelReceipt receipt;
    zorva_sound_level_runtime_receipt(sound, &receipt);
    sound->dispatch.last_host_event = event;
    sound->dispatch.last_selector = -1;
    reset_window(sound);
    const int32_t selector = sound->event_selectors[event];
    ZorvaSoundMapEntry entry{};
    bool found = false;
    if (selector >= 0 && zorva_sound_map_lookup_raw_selector(sound, selector, &entry) == 0) {
        found = true;
        record_event_window(sound, &entry);
    }
    if (receipt.blocked) return;
    if (sound->playback_admitted && selector >= 0 && sound->decoded && selector < sound->decoded_record_count) {
        sound->dispatch.last_selector = selector;
        for (ZorvaSoundVoice &v : sound->voices) {
            if (v.active) continue;
            v = ZorvaSoundVoice{1, selector, 0};
            sound->active_voice_count++;
            return;
        }
        return;  // all eight busy: the event is dropped
    }
    if (found && sound->debug)
        std::printf("Zorva SFX dispatch: host_event=%d selector=%d sal_offset=%d sal_size=%d (no decoded tone)\n",
                    (int)event, (int)selector, (int)entry.offset, (int)entry.size);
}

// Records the entry's window and starts no voice. Dispatch shows event 0 and the index as asked,
// even when the lookup fails.
void zorva_sound_play_idx(ZorvaSound *sound, int32_t index) {
    if (!sound || !sound->initialised || !sound->effects_enabled) return;
    ZorvaSoundLevelReceipt receipt;
    zorva_sound_level_runtime_receipt(sound, &receipt);
    sound->dispatch.last_host_event = 0;
    sound->dispatch.last_selector = index;
    reset_window(sound);
    ZorvaSoundMapEntry entry{};
    if (index > 255 || zorva_sound_map_lookup_raw_selector(sound, index, &entry) != 0) return;
    record_event_window(sound, &entry);
    if (sound->debug)
        std::printf("Zorva SFX dispatch: sample_idx=%d sal_offset=%d sal_size=%d (no decoded tone)\n", (int)index,
                    (int)entry.offset, (int)entry.size);
}

// count is in 16-bit samples. out is cleared first because the voices add to it, so a call with
// nothing to play still returns count, with silence.
int zorva_sound_mix(ZorvaSound *sound, int16_t *out, int count) {
    if (!sound || !out || count <= 0) return 0;
    std::memset(out, 0, sizeof(int16_t) * (size_t)count);
    if (!sound->decoded) return count;
    for (ZorvaSoundVoice &voice : sound->voices) {
        if (!voice.active) continue;
        const int slot = voice.slot;
        // Checked anew for each active voice, since freeing or reloading samples leaves the voices
        // alone. An empty slot, such as 0 to 3, ends the voice here.
        const bool playable = slot >= 0 && slot < sound->decoded_record_count && slot < ZORVA_SOUND_SAMPLE_SLOTS &&
                              sound->samples[slot] && sound->sample_lengths[slot] > 0 && voice.position >= 0 &&
                              voice.position < sound->sample_lengths[slot];
        if (!playable) {
            stop_voice(sound, voice);
            continue;
        }
        const int length = sound->sample_lengths[slot];
        const int n = (length - voice.position) < count ? (length - voice.position) : count;
        const int16_t *src = sound->samples[slot] + voice.position;
        for (int i = 0; i < n; ++i) {
            const int32_t v = (int32_t)out[i] + (int32_t)src[i];
            // Added in 32 bits and held to the 16-bit range after each voice, so a loud sum
            // flattens and does not wrap: 30000 + 10000 gives 32767.
            out[i] = (int16_t)(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
        }
        voice.position += n;
        if (voice.position >= length) stop_voice(sound, voice);
    }
    return count;
}

// When no voice is active this returns 0 and leaves out untouched, unlike zorva_sound_mix, so the
// caller must not use the buffer then.
int zorva_sound_mix_playing(ZorvaSound *sound, int16_t *out, int count) {
    if (!sound || !sound->decoded) return 0;
    bool any_active = false;
    for (const ZorvaSoundVoice &v : sound->voices) any_active = any_active || v.active;
    if (!any_active) return 0;
    return zorva_sound_mix(sound, out, count);
}

// A return of 0 says the track was selected, not that it plays. A track outside 2 to 9 returns -1
// and keeps the previous selection.
int zorva_sound_cd_track(ZorvaSound *sound, int32_t track) {
    if (!sound || track < 2 || track > 9 || !sound->initialised) return -1;
    sound->cd_track = track;
    sound->play_path[0] = '\0';
    sound->resolved_track_path[0] = '\0';
    sound->track_found = 0;
    if (sound->cue_path[0]) {
        const int r = suffix_ieq(sound->cue_path, ".zip")
                          ? zorva_iso_zip_cue_audio_track_path(sound->cue_path, track, sound->resolved_track_path,
                                                               sizeof sound->resolved_track_path)
                          : zorva_iso_cue_audio_track_path(sound->cue_path, track, sound->resolved_track_path,
                                                           sizeof sound->resolved_track_path);
        sound->track_found = r == 0;
    }
    const bool playing = sound->music_enabled && sound->play_callback && sound->play_path[0] &&
                         sound->play_callback(sound->play_path, sound->callback_user) == 0;
    if (playing) {
        sound->cd_playing = 1;
        sound->cd_paused = 0;
    }
    if (sound->debug) {
        if (playing)
            std::printf("Zorva music: CD track %d playing\n", (int)track);
        else
            std::printf("Zorva music: CD track %d retained as selection-only; native CDDA playback remains "
                        "unadmitted\n",
                        (int)track);
    }
    return 0;
}

int zorva_sound_cd_stop(ZorvaSound *sound) {
    if (!sound) return -1;
    if (sound->stop_callback) sound->stop_callback(sound->callback_user);
    sound->cd_playing = sound->cd_paused = 0;
    return 0;
}

// Pausing goes through the stop callback but leaves cd_playing at 1; cd_paused is what later lets
// zorva_sound_cd_resume act.
int zorva_sound_cd_pause(ZorvaSound *sound) {
    if (!sound) return -1;
    if (sound->cd_playing) {
        sound->cd_paused = 1;
        if (sound->stop_callback) sound->stop_callback(sound->callback_user);
    }
    return 0;
}

int zorva_sound_cd_resume(ZorvaSound *sound) {
    if (!sound) return -1;
    if (sound->cd_paused && sound->play_path[0] && sound->play_callback) {
        sound->play_callback(sound->play_path, sound->callback_user);
        sound->cd_paused = 0;
    }
    return 0;
}

// Stops through the callback at once, with no steps in volume. cd_paused keeps its value, unlike
// in zorva_sound_cd_stop.
void zorva_sound_music_fade(ZorvaSound *sound) {
    if (!sound) return;
    if (sound->stop_callback) sound->stop_callback(sound->callback_user);
    sound->cd_playing = 0;
}

void zorva_sound_set_cd_callbacks(ZorvaSound *sound, ZorvaSoundPlayCallback play, ZorvaSoundStopCallback stop,
                                  void *user) {
    if (!sound) return;
    sound->play_callback = play;
    sound->stop_callback = stop;
    sound->callback_user = user;
}

// The flag is read when an effect is started; voices already active go on to their end.
void zorva_sound_set_sfx(ZorvaSound *sound, int flag) {
    if (sound) sound->effects_enabled = flag != 0;
}

// The flag is read when a track is selected, so clearing it does not stop music that is already
// playing.
void zorva_sound_set_music(ZorvaSound *sound, int flag) {
    if (sound) sound->music_enabled = flag != 0;
}

const char *zorva_sound_sfx_runtime_status_name(int32_t status) {
    switch (status) {
    case 0: return "missing";
    case 1: return "blocked-missing-asset";
    case 2: return "blocked-asset-mismatch";
    case 3: return "blocked-unsupported-decode";
    case 4: return "blocked-event-dispatch";
    case 5: return "ready-decoded";
    default: return "unknown";
    }
}

const char *zorva_sound_event_name(int32_t event) { return event >= 1 && event <= 31 ? "HOST_EVENT" : "UNKNOWN"; }
