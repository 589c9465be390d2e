/*
 * Builds save slot paths under a root folder, lists what lies there, and checks gzip members and
 * save-body evidence in memory. The listing judges a slot by its size and leading bytes alone;
 * inflating is a separate step that takes bytes the caller has already loaded. Envelopes carry a
 * body's length and hashes, and the catalogue and comparison work on those without seeing the
 * body. The payload diff does take raw bytes, but first proves them against their envelopes. The
 * decoders report unsupported for whatever they are given. Results go into structures the caller
 * owns, and nothing is kept between calls.
 */
#include "veskar/saves/veskar_v1_srm.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/asset_file_io.h"
#include "deps/deps_inflate.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kEvidenceSeed = 0xC1A551F1u;
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr size_t kHeadTail = 16;
// Upper limit on what the slot listing reads, so two files that differ only after byte 1024 get
// the same content_hash there.
constexpr size_t kHashedHead = 1024;

constexpr uint8_t kFlagHeaderCrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10;

uint32_t fold(uint32_t h, uint32_t value) { return gk_fnv1a32_word(h, value); }

bool has_body(const VeskarV1SrmEnvelope &e) { return e.body_flags[0] != 0 && e.body_flags[1] != 0; }

// The slot number is left out on purpose: the same body stored in two slots has to compare equal.
// Equality rests on lengths and hashes, not on bytes.
bool same_evidence(const VeskarV1SrmEnvelope &a, const VeskarV1SrmEnvelope &b) {
    return a.body_length == b.body_length && a.whole_hash == b.whole_hash &&
           a.head_hash == b.head_hash && a.tail_hash == b.tail_hash &&
           a.identity[0] == b.identity[0] && a.identity[1] == b.identity[1];
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool is_folder(const char *path) {
    struct stat st;
    return path && path[0] && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The gzip member's header: its length, or 0 when it runs past the data or
// is not a deflate member with known flags. The header CRC is only located.
size_t header_length(const uint8_t *b, size_t n, bool *has_crc) {
    *has_crc = false;
    // Ten bytes are the fixed part of the header. Flag values from 32 up use reserved bits, which
    // could announce fields this walk cannot skip, so they are refused.
    if (n < 10 || b[0] != 0x1F || b[1] != 0x8B || b[2] != 8 || b[3] >= 32) return 0;
    const uint8_t flags = b[3];
    size_t at = 10;
    if (flags & kFlagExtra) {
        if (n < 12) return 0;
        // The 16-bit length sits at offset 10 and its data starts at 12, so a length of 5 moves on
        // to offset 17. Comparing against n - 12 needs the size test above, or the subtraction
        // would wrap.
        const size_t extra = gk_le16(b + 10);
        if (extra > n - 12) return 0;
        at = 12 + extra;
    }
    // Name comes before comment because the format stores them in that order. Each runs to a zero
    // byte: from offset 10, "ab" has its zero at 12 and the next field starts at 13.
    for (const uint8_t flag : {kFlagName, kFlagComment}) {
        if (!(flags & flag)) continue;
        const void *nul = at < n ? std::memchr(b + at, 0, n - at) : nullptr;
        if (!nul) return 0;
        at = (size_t)(static_cast<const uint8_t *>(nul) - b) + 1;
    }
    if (flags & kFlagHeaderCrc) {
        // Every step above leaves at no greater than n, so this subtraction cannot wrap.
        if (n - at < 2) return 0;
        *has_crc = true;
        at += 2;
    }
    // May equal n, a header with nothing behind it; a caller that wants a body must check what is
    // left.
    return at;
}

}  // namespace

// Multiplies by 33 and adds each byte, wrapping at 32 bits, so byte order matters. Null or empty
// input returns the seed. Envelope hashes are checked with this same function, so changing the
// seed or the step would make existing envelopes stop matching.
uint32_t veskar_v1_srm_content_hash(const uint8_t *bytes, size_t length) {
    uint32_t h = kEvidenceSeed;
    for (size_t i = 0; bytes && i < length; ++i) h = h * 33u + bytes[i];
    return h;
}

// Tries the environment variable, then the user's data folder, then a relative folder. An overlong
// variable ends the search with 0 instead of falling through to the next choice. The folder is
// neither created nor checked for existence.
int veskar_v1_srm_default_root(char out[VESKAR_SRM_PATH_BYTES]) {
    if (!out) return 0;
    out[0] = '\0';
    const char *env = std::getenv("GLIMMERAK_VESKAR_SRM_DIR");
    if (env && env[0]) {
        // A longer name is refused rather than cut to some other folder's.
        if (std::strlen(env) >= (size_t)VESKAR_SRM_PATH_BYTES) return 0;
        std::snprintf(out, VESKAR_SRM_PATH_BYTES, "%s", env);
        return 1;
    }
    char data[VESKAR_SRM_PATH_BYTES];
    if (FSP_GetUserHiddenDataDir(data, sizeof data) == 1) {
        // snprintf returns the length it wanted to write, so a result equal to the buffer size
        // already means the path was cut.
        if (std::snprintf(out, VESKAR_SRM_PATH_BYTES, "%s/veskar/save", data) >=
            VESKAR_SRM_PATH_BYTES) {
            out[0] = '\0';
            return 0;
        }
        return 1;
    }
    std::snprintf(out, VESKAR_SRM_PATH_BYTES, "./veskar-save");
    return 1;
}

// Trailing separators are dropped, so "saves//" with slot 2 gives "saves/slot2.srm". A folder made
// only of separators shrinks to nothing and is refused. out is cleared before folder is read, so
// the two must not share a buffer.
int veskar_v1_srm_slot_path(const char *folder, int slot, char out[VESKAR_SRM_PATH_BYTES]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!folder || slot < 0 || slot >= VESKAR_SRM_SLOTS) return 0;
    size_t n = std::strlen(folder);
    while (n > 0 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) --n;
    // Also keeps n small enough for the int precision passed to the format below.
    if (n == 0 || n >= (size_t)VESKAR_SRM_PATH_BYTES) return 0;
    const int written =
        std::snprintf(out, VESKAR_SRM_PATH_BYTES, "%.*s/slot%d.srm", (int)n, folder, slot);
    if (written < 1 || written >= VESKAR_SRM_PATH_BYTES) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Null picks the default root; an empty string does not, and lists every slot as absent. A missing
// folder still returns 1. root is cleared before folder is read, so folder must not point into it.
int veskar_v1_srm_classify_root(const char *folder, VeskarV1SrmRoot *root) {
    if (!root) return 0;
    *root = VeskarV1SrmRoot{};
    root->slot_count = VESKAR_SRM_SLOTS;
    if (folder) {
        if (std::strlen(folder) >= (size_t)VESKAR_SRM_PATH_BYTES) return 0;
        std::snprintf(root->root, sizeof root->root, "%s", folder);
    } else if (!veskar_v1_srm_default_root(root->root)) {
        return 0;
    }
    root->catalogued = 1;
    const bool usable = is_folder(root->root);
    for (int i = 0; i < VESKAR_SRM_SLOTS; ++i) {
        VeskarV1SrmSlot &s = root->slots[i];
        s.index = i;
        s.status = VESKAR_SRM_ABSENT;
        // The path is built before the folder test, so absent slots still carry the name they
        // would have.
        if (!veskar_v1_srm_slot_path(root->root, i, s.path) || !usable) continue;
        struct stat st;
        if (::stat(s.path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        s.file_size = (uint64_t)st.st_size;
        // Set early so that each later exit, for a file under ten bytes or one that cannot be
        // read, leaves the slot malformed and not absent.
        s.status = VESKAR_SRM_MALFORMED;
        if (s.file_size <= 9) continue;
        uint8_t head[kHashedHead];
        size_t got = 0;
        if (FILE *f = asset_open_regular_file(s.path)) {
            got = std::fread(head, 1, sizeof head, f);
            if (std::ferror(f)) got = 0;
            std::fclose(f);
        }
        if (got <= 9) continue;
        s.content_hash = veskar_v1_srm_content_hash(head, got);
        s.gzip = head[0] == 0x1F && head[1] == 0x8B;
        s.deflate = s.gzip && head[2] == 8;
        // Decided by three bytes: 1F 8B 08 is recognised, 1F 8B with another method is malformed,
        // anything else is unrecognised. Nothing is inflated, so a recognised slot may still fail
        // the payload probe.
        s.status = s.deflate ? VESKAR_SRM_PRESENT_AND_RECOGNIZED
                   : s.gzip  ? VESKAR_SRM_MALFORMED
                             : VESKAR_SRM_UNRECOGNIZED;
    }
    for (const VeskarV1SrmSlot &s : root->slots) {
        // Malformed and unrecognised files count as present too.
        if (s.status != VESKAR_SRM_ABSENT) ++root->present_slots;
        if (s.status == VESKAR_SRM_PRESENT_AND_RECOGNIZED) ++root->gzip_deflate_slots;
    }
    return 1;
}

// Reads the fixed fields only after header_length has accepted the header, which guarantees the
// ten bytes they lie in. A header CRC is not verified here; the payload probe does that.
int veskar_v1_srm_header_receipt(const uint8_t *bytes, size_t length,
                                 VeskarV1SrmHeaderReceipt *receipt) {
    if (receipt) *receipt = VeskarV1SrmHeaderReceipt{};
    if (!bytes || !receipt) return 0;
    bool has_crc = false;
    const size_t n = header_length(bytes, length, &has_crc);
    if (n == 0) return 0;
    receipt->ok = 1;
    receipt->length = n;
    receipt->mtime = gk_le32(bytes + 4);
    receipt->xfl = bytes[8];
    receipt->os = bytes[9];
    return 1;
}

// Expects exactly one gzip member filling the input. out_length is set once inflating has run,
// whatever the verdict, so a non-zero length does not mean success: only the OK status vouches for
// the bytes in out.
int veskar_v1_srm_probe_gzip_payload(const uint8_t *bytes, size_t length, uint8_t *out,
                                     size_t out_size, size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!bytes || length <= 9 || !out || out_size == 0 || !out_length)
        return VESKAR_SRM_PROBE_BAD_INPUT;
    if (bytes[0] != 0x1F || bytes[1] != 0x8B) return VESKAR_SRM_PROBE_NOT_GZIP;
    if (bytes[2] != 8) return VESKAR_SRM_PROBE_UNSUPPORTED_METHOD;
    if (length <= 17) return VESKAR_SRM_PROBE_INFLATE_FAILED;
    bool has_crc = false;
    const size_t header = header_length(bytes, length, &has_crc);
    if (header == 0) return VESKAR_SRM_PROBE_INFLATE_FAILED;
    // The stored value is the low 16 bits of a CRC-32 over the header bytes before it. With only
    // that flag set the header is 12 long, and the CRC at offset 10 covers bytes 0 to 9.
    if (has_crc && gk_le16(bytes + header - 2) != (uint16_t)deps_crc32(0, bytes, header - 2))
        return VESKAR_SRM_PROBE_INFLATE_FAILED;
    // Eight trailer bytes plus at least one of deflate data. The earlier length test assumed a
    // bare ten-byte header; this one uses the real length.
    if (length - header < 9) return VESKAR_SRM_PROBE_INFLATE_FAILED;
    DepsInflate z;
    if (!deps_inflate_begin_raw(&z)) return VESKAR_SRM_PROBE_ZLIB_UNAVAILABLE;
    z.next_in = bytes + header;
    z.avail_in = length - header;
    z.next_out = out;
    z.avail_out = out_size;
    const int rc = deps_inflate_step(&z, 1);
    const uint64_t used = z.total_in;
    *out_length = (size_t)z.total_out;
    deps_inflate_end(&z);
    if (rc == DEPS_INFLATE_STREAM_END) {
        // With a 10-byte header and 40 bytes of deflate data the length must be 58. Too few bytes
        // fail here as well as too many, which keeps the trailer reads below in bounds.
        if (header + used + 8 != length) return VESKAR_SRM_PROBE_TRAILING_DATA;
        const uint8_t *trailer = bytes + header + used;
        const bool crc_ok = gk_le32(trailer) == deps_crc32(0, out, *out_length);
        // The format stores the size modulo 2^32, hence the cast.
        const bool size_ok = gk_le32(trailer + 4) == (uint32_t)*out_length;
        return crc_ok && size_ok ? VESKAR_SRM_PROBE_OK : VESKAR_SRM_PROBE_TRAILER_MISMATCH;
    }
    // A full buffer without an end of stream is reported as truncated output, so a caller may
    // retry with a larger one.
    if ((rc == DEPS_INFLATE_OK || rc == DEPS_INFLATE_BUF_ERROR) && *out_length == out_size)
        return VESKAR_SRM_PROBE_OUTPUT_TRUNCATED;
    return VESKAR_SRM_PROBE_INFLATE_FAILED;
}

// No save-RAM body form is known: the decoders clear their output and say so.
int veskar_v1_srm_decode_progression_payload(const uint8_t *, size_t, int, int,
                                             VeskarV1SrmProgression *out) {
    if (out) *out = VeskarV1SrmProgression{};
    return 0;
}

int veskar_v1_srm_decode_progression_party_payload(const uint8_t *, size_t, int, int, int,
                                                   VeskarV1SrmProgressionParty *out) {
    if (out) *out = VeskarV1SrmProgressionParty{};
    return 0;
}

int veskar_v1_srm_decode_envelope(const uint8_t *, size_t, int, int,
                                  VeskarV1SrmEnvelope *envelope) {
    if (envelope) {
        *envelope = VeskarV1SrmEnvelope{};
        envelope->kind = VESKAR_SRM_ENVELOPE_UNSUPPORTED;
        envelope->slot = -1;
    }
    return VESKAR_SRM_ENVELOPE_UNSUPPORTED;
}

// The path is not opened, and slot is copied into the envelope without a range check.
int veskar_v1_srm_decode_path(const char *, int slot, int, int, VeskarV1SrmEnvelope *envelope) {
    if (envelope) {
        *envelope = VeskarV1SrmEnvelope{};
        envelope->kind = VESKAR_SRM_ENVELOPE_UNSUPPORTED;
        envelope->slot = slot;
    }
    return VESKAR_SRM_ENVELOPE_UNSUPPORTED;
}

// Returns 0 when slot 0 has no regular file, otherwise whatever kind the path decoder gives.
int veskar_v1_srm_probe_slot0_envelope(VeskarV1SrmEnvelope *envelope) {
    char root[VESKAR_SRM_PATH_BYTES], path[VESKAR_SRM_PATH_BYTES];
    struct stat st;
    if (!veskar_v1_srm_default_root(root) || !veskar_v1_srm_slot_path(root, 0, path) ||
        ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (envelope) *envelope = VeskarV1SrmEnvelope{};
        return 0;
    }
    return veskar_v1_srm_decode_path(path, 0, 0, 0, envelope);
}

// Numbers distinct bodies in order of appearance. If slots 3 and 1 arrive in that order with equal
// evidence, both get body 0, its first slot is 3 and the lowest slot is 1. The result is built
// locally, so a refused call leaves the caller's catalogue untouched.
int veskar_v1_srm_catalog_body_evidence(const VeskarV1SrmEnvelope *envelopes, int count,
                                        VeskarV1SrmBodyCatalogue *catalogue) {
    if (!envelopes || !catalogue || count < 0 || count > VESKAR_SRM_SLOTS) return 0;
    VeskarV1SrmBodyCatalogue c{};
    c.lowest_slot = -1;
    // Slot 0 and body 0 are both valid, so -1 marks an entry not yet filled.
    for (int i = 0; i < VESKAR_SRM_SLOTS; ++i) c.body_of_slot[i] = c.first_slot_of_body[i] = -1;
    uint32_t h = kFnvBasis;
    for (int i = 0; i < count; ++i) {
        const VeskarV1SrmEnvelope &e = envelopes[i];
        if (!has_body(e)) continue;
        // One slot given twice refuses the whole set. This also keeps the number of bodies within
        // the slot count, and so the array index below in range.
        if (e.slot < 0 || e.slot >= VESKAR_SRM_SLOTS || c.body_of_slot[e.slot] >= 0) return 0;
        int body = -1;
        // Kept as the original does: only the first four envelopes are looked back at.
        for (int k = 0; k < i && k < 4 && body < 0; ++k) {
            const VeskarV1SrmEnvelope &o = envelopes[k];
            if (has_body(o) && o.slot >= 0 && o.slot < VESKAR_SRM_SLOTS && same_evidence(o, e) &&
                c.body_of_slot[o.slot] >= 0)
                body = c.body_of_slot[o.slot];
        }
        if (body < 0) {
            body = (int)c.distinct_bodies++;
            c.first_slot_of_body[body] = e.slot;
        }
        c.body_of_slot[e.slot] = body;
        if (c.lowest_slot < 0 || e.slot < c.lowest_slot) c.lowest_slot = e.slot;
        ++c.slots_with_body;
        // Folded in array order, so the same envelopes in another order can give another hash.
        for (uint32_t v : {(uint32_t)e.slot, (uint32_t)body, (uint32_t)e.body_length, e.whole_hash,
                           e.head_hash, e.tail_hash})
            h = fold(h, v);
    }
    c.hash = h;
    *catalogue = c;
    return 1;
}

namespace {

// Each side's envelopes with a body by slot: false for a slot out of range
// or given twice.
bool map_side(const VeskarV1SrmEnvelope *side, int count,
              const VeskarV1SrmEnvelope *(&by_slot)[VESKAR_SRM_SLOTS], uint32_t *mask) {
    *mask = 0;
    for (auto &p : by_slot) p = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!has_body(side[i])) continue;
        const int s = side[i].slot;
        if (s < 0 || s >= VESKAR_SRM_SLOTS || by_slot[s]) return false;
        // Points into the caller's array, which must outlive the map. The shift below needs slot
        // numbers under 32.
        by_slot[s] = &side[i];
        *mask |= 1u << s;
    }
    return true;
}

bool payload_matches(const VeskarV1SrmEnvelope &e, const uint8_t *bytes, size_t n) {
    if (!has_body(e) || e.body_length != n || (!bytes && n)) return false;
    // Payloads shorter than 16 bytes use their whole length for both edges. At 100 bytes the head
    // is 0 to 15 and the tail starts at 84.
    const size_t edge = n < kHeadTail ? n : kHeadTail;
    return e.whole_hash == veskar_v1_srm_content_hash(bytes, n) &&
           e.head_hash == veskar_v1_srm_content_hash(bytes, edge) &&
           e.tail_hash == veskar_v1_srm_content_hash(bytes ? bytes + n - edge : nullptr, edge);
}

}  // namespace

int veskar_v1_srm_compare_body_evidence(const VeskarV1SrmEnvelope *left, int left_count,
                                        const VeskarV1SrmEnvelope *right, int right_count,
                                        VeskarV1SrmBodyComparison *comparison) {
    if (!left || !right || !comparison || left_count < 0 || right_count < 0 ||
        left_count > VESKAR_SRM_SLOTS || right_count > VESKAR_SRM_SLOTS)
        return 0;
    const VeskarV1SrmEnvelope *l[VESKAR_SRM_SLOTS], *r[VESKAR_SRM_SLOTS];
    VeskarV1SrmBodyComparison c{};
    if (!map_side(left, left_count, l, &c.left_mask) ||
        !map_side(right, right_count, r, &c.right_mask))
        return 0;
    // Left slots 0, 1 and 2 give mask 7, right slots 1 and 3 give 10, and the common mask is 2.
    // Slots held by one side only show in the side masks and are not judged or hashed.
    c.common_mask = c.left_mask & c.right_mask;
    uint32_t h = kFnvBasis;
    for (int s = 0; s < VESKAR_SRM_SLOTS; ++s) {
        if (!(c.common_mask & (1u << s))) continue;
        (same_evidence(*l[s], *r[s]) ? c.same_mask : c.different_mask) |= 1u << s;
        h = fold(fold(fold(h, 1u << s), l[s]->whole_hash), r[s]->whole_hash);
    }
    c.hash = h;
    *comparison = c;
    return 1;
}

// Both payloads must match their envelopes in length and all three hashes before any byte is
// compared; otherwise it returns 0 and leaves diff as it was.
int veskar_v1_srm_compare_authenticated_payloads(const VeskarV1SrmEnvelope *left,
                                                 const uint8_t *left_bytes, size_t left_length,
                                                 const VeskarV1SrmEnvelope *right,
                                                 const uint8_t *right_bytes, size_t right_length,
                                                 VeskarV1SrmPayloadDiff *diff) {
    if (!left || !right || !diff || !payload_matches(*left, left_bytes, left_length) ||
        !payload_matches(*right, right_bytes, right_length))
        return 0;
    VeskarV1SrmPayloadDiff d{};
    d.left_length = left_length;
    d.right_length = right_length;
    const size_t m = left_length < right_length ? left_length : right_length;
    size_t p = 0;
    while (p < m && left_bytes[p] == right_bytes[p]) ++p;
    size_t s = 0;
    // The suffix stays shorter than what the prefix leaves: with payloads of
    // different lengths the tails, read from each end, could otherwise
    // overlap the prefix.
    while (s + 1 < m - p && left_bytes[left_length - 1 - s] == right_bytes[right_length - 1 - s]) ++s;
    // For "ABCDEF" and "ABXDEF" the prefix is 2 and the suffix 3, leaving offset 2 as a run of
    // one. Identical payloads are all prefix, with suffix 0 and no runs.
    d.common_prefix = p;
    d.common_suffix = s;
    // Totals and the longest run cover every run, even when the list is full; overflow then says
    // that the list is incomplete.
    auto add_run = [&d](uint64_t offset, uint64_t length) {
        d.differing_bytes += length;
        ++d.differing_runs;
        if (length > d.longest_run) d.longest_run = length;
        if (d.recorded_runs < (uint64_t)VESKAR_SRM_DIFF_RUNS)
            d.runs[d.recorded_runs++] = VeskarV1SrmRun{offset, length};
        else
            d.overflow = 1;
    };
    for (size_t i = p; i < m - s;) {
        if (left_bytes[i] == right_bytes[i]) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < m - s && left_bytes[i] != right_bytes[i]) ++i;
        add_run(start, i - start);
    }
    // The longer payload's extra bytes form one run of their own: lengths 4 and 7 add offset 4,
    // length 3. It can directly follow a run found by the scan and still counts separately.
    if (left_length != right_length)
        add_run(m, (left_length > right_length ? left_length : right_length) - m);
    uint32_t h = kFnvBasis;
    for (uint64_t v : {d.left_length, d.right_length, d.common_prefix, d.common_suffix,
                       d.differing_bytes, d.differing_runs, d.longest_run, d.overflow})
        h = fold(h, (uint32_t)v);
    // Runs beyond the recorded ones reach the hash only through the totals.
    for (uint64_t k = 0; k < d.recorded_runs; ++k)
        h = fold(fold(h, (uint32_t)d.runs[k].offset), (uint32_t)d.runs[k].length);
    d.hash = h;
    *diff = d;
    return 1;
}

const char *veskar_v1_srm_slot_status_name(int status) {
    static const char *const names[] = {"ABSENT", "UNRECOGNIZED", "MALFORMED",
                                        "PRESENT_AND_RECOGNIZED"};
    return status >= 0 && status <= 3 ? names[status] : "UNKNOWN";
}

const char *veskar_v1_srm_payload_probe_status_name(int status) {
    // Statuses run from -7 to 1, so adding 7 gives the index: -7 is TRAILING_DATA, 0 is
    // ZLIB_UNAVAILABLE and 1 is OK. A new status needs its name at the matching place and a wider
    // range test.
    static const char *const names[] = {"TRAILING_DATA",  "TRAILER_MISMATCH",   "OUTPUT_TRUNCATED",
                                        "INFLATE_FAILED", "UNSUPPORTED_METHOD", "NOT_GZIP",
                                        "BAD_INPUT",      "ZLIB_UNAVAILABLE",   "OK"};
    return status >= -7 && status <= 1 ? names[status + 7] : "UNKNOWN";
}

const char *veskar_v1_srm_envelope_kind_name(int kind) {
    static const char *const names[] = {"NONE", "PROGRESSION", "PROGRESSION_PARTY", "UNSUPPORTED"};
    return kind >= 0 && kind <= 3 ? names[kind] : "UNKNOWN";
}

const char *veskar_v1_srm_progress_import_status_name(int status) {
    // Same scheme with an offset of 4: -4 is the first name, 0 is UNSUPPORTED_BODY and 1 is OK.
    static const char *const names[] = {"NON_MONOTONIC_QUEST_STATE", "OUT_OF_RANGE",
                                        "UNSUPPORTED_VERSION",       "BAD_INPUT",
                                        "UNSUPPORTED_BODY",          "OK"};
    return status >= -4 && status <= 1 ? names[status + 4] : "UNKNOWN";
}

const char *veskar_v1_srm_source_evidence(void) {
    return "title D save-RAM slot files: gzip members (RFC 1952) over raw deflate, catalogued and "
           "compared by "
           "length and hash evidence only; no body form is decoded";
}
