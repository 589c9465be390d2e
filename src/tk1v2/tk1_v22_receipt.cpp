/*
 * Decides whether a reviewer has signed off the asset manifest and whether real art may be used at
 * run time. tk1_v22_fpr_set_receipt_path derives two file paths from the data path; the next
 * tk1_v22_fpr_state call reads the receipt, compares its stated hash with the manifest's and
 * stores a verdict beside the parsed receipt. Later calls return that verdict until the path is
 * set again or the state is reset. The gate refresh runs the whole sequence afresh and adds two
 * further checks. The shared globals are read and written under V22StateLock.
 */
#include "tk1v2/tk1_v22_receipt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/gk_fnv.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

// Empty means that no path is set. This path and the manifest path are filled together or cleared
// together.
char g_receipt_path[1024] = "";
char g_receipt_manifest_path[1024] = "";
// Refilled only by fpr_evaluate. It is all zero before the first evaluation and after one that
// ends in NOT_INSTALLED or MALFORMED, while a STALE receipt stays readable here.
Tk1V22FinishReceipt g_last_receipt = {};
// Meaningful only while g_state_cached is true.
int32_t g_cached_state = TK1_V22_FPR_NOT_INSTALLED;
bool g_state_cached = false;

// Indexed directly by the state value, so the order must follow the TK1_V22_FPR_ values and the
// upper limit in tk1_v22_fpr_state_name must follow the length.
const char *const kStateNames[] = {
    "NOT_INSTALLED",     "INSTALLED_UNVERIFIED", "MALFORMED",          "STALE",
    "MATERIAL_NOT_REAL", "MATCH_PARTIAL",        "MATCH_FINISHED_REAL"};

const char kEvidence[] =
    "tk1 V2.2 reviewer receipt: finish_receipt.json beside modern_asset_manifest.json, at most "
    "64 KiB; top-level manifestHashFnv1a (hexadecimal FNV-1a of the manifest as stored) and "
    "reviewedSlots (the seven finished-art slot ids); promotion needs the hash, a finished-real "
    "gate and all seven slots reviewed\n";

const char kGateEvidence[] =
    "tk1 V2.2 real-art runtime admission (PC 3.4): manifest at the modern asset root, "
    "finished-real gate, promoting reviewer receipt; all three or V2.1\n";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Trims in place. The tail is cut first, so a text of blanks is already empty when the front is
// scanned. The moved length includes the terminator: " ab " gives n = 3 and start = 1, and three
// bytes move.
void fpr_trim(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && is_space(text[n - 1])) --n;
    text[n] = '\0';
    size_t start = 0;
    while (is_space(text[start])) ++start;
    if (start > 0) std::memmove(text, text + start, n - start + 1);
}

// The value of a top-level string key: an occurrence of the quoted key only
// counts where the brackets opened before it (inside strings too, as the
// original reader counts them) leave exactly one level open.
int fpr_extract_top_string(const char *text, size_t length, const char *key, char *out,
                           size_t capacity) {
    out[0] = '\0';
    const size_t klen = std::strlen(key);
    int depth = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // The length test comes before the compare so that the key and its closing quote are known
        // to lie inside the text. In {"a":{"reviewer":"x"}} the inner key is met at depth 2 and
        // passed over.
        if (c == '"' && depth == 1 && i + klen + 2 <= length &&
            std::memcmp(text + i + 1, key, klen) == 0 && text[i + 1 + klen] == '"') {
            size_t p = i + klen + 2;
            while (p < length && (is_space(text[p]) || text[p] == ':')) ++p;
            // A key whose value is not a string does not end the search; a later occurrence at the
            // same level can still match.
            if (p < length && text[p] == '"') {
                ++p;
                size_t n = 0;
                // Copying stops one byte short of the capacity to leave room for the terminator,
                // so a long value is cut. A backslash is dropped and the character after it kept
                // as it stands: an escaped quote does not end the value.
                while (p < length && text[p] != '"' && n + 1 < capacity) {
                    if (text[p] == '\\' && p + 1 < length) ++p;
                    out[n++] = text[p++];
                }
                out[n] = '\0';
                return 1;
            }
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return 0;
}

const char *find_in(const char *begin, const char *end, char c) {
    const void *p = std::memchr(begin, c, (size_t)(end - begin));
    return static_cast<const char *>(p);
}

// Only sets flags and never clears them, so the caller must pass a zeroed record. A missing key or
// bracket leaves all flags at 0, which tk1_v22_fpr_parse_receipt_text then rejects.
void fpr_scan_reviewed_slots(const char *text, size_t length, Tk1V22FinishReceipt *r) {
    const char *end = text + length;
    const char *key = m11_v22_find_quoted_key(text, end, "reviewedSlots");
    if (!key) return;
    const char *open = find_in(key, end, '[');
    if (!open) return;
    const char *close = find_in(open, end, ']');
    if (!close) return;
    const char *p = open + 1;
    for (;;) {
        const char *q0 = find_in(p, close, '"');
        if (!q0) return;
        const char *q1 = find_in(q0 + 1, close, '"');
        if (!q1) return;
        char id[64];
        size_t n = (size_t)(q1 - q0 - 1);
        // An id of more than 63 characters is cut to fit the buffer before it is compared.
        if (n > sizeof id - 1) n = sizeof id - 1;
        std::memcpy(id, q0 + 1, n);
        id[n] = '\0';
        for (int s = 0; s < TK1_V22_FPR_SLOT_COUNT; ++s) {
            // Unknown ids are ignored and a repeated id sets the same flag again, so duplicates
            // cannot raise the reviewed count.
            if (std::strcmp(id, tk1_v22_famg_slot_manifest_id(s)) == 0) r->reviewed[s] = 1;
        }
        p = q1 + 1;
    }
}

int reviewed_count(const Tk1V22FinishReceipt &r) {
    int n = 0;
    for (int s = 0; s < TK1_V22_FPR_SLOT_COUNT; ++s) n += r.reviewed[s] ? 1 : 0;
    return n;
}

bool receipt_opens() { return g_receipt_path[0] && m11_v22_file_opens(g_receipt_path); }

// 0 when the file is not a readable receipt.
int fpr_parse_receipt(Tk1V22FinishReceipt *r) {
    // Cleared here as well as in the text parser, because the two early returns below never reach
    // that parser.
    std::memset(r, 0, sizeof *r);
    if (!g_receipt_path[0]) return 0;
    size_t length = 0;
    char *text = m11_v22_read_text_file(g_receipt_path, TK1_V22_FPR_RECEIPT_MAX_BYTES, &length);
    if (!text) return 0;
    const int ok = tk1_v22_fpr_parse_receipt_text(text, length, r);
    std::free(text);
    return ok;
}

// The receipt's hash as a 32-bit number: hexadecimal digits up to the first
// other character. 0 when there is none, or when the digits do not fit 32
// bits (a longer number is not a hash of this manifest).
uint32_t receipt_hash_value(const char *text) {
    while (*text == ' ' || *text == '\t') ++text;
    // Each digit shifts the value by four bits: "1A2b" runs through 1, 26 and 418 to 6699. A
    // leading "0x" stops at the x and yields 0, which the callers treat as no hash.
    uint64_t v = 0;
    for (; *text; ++text) {
        const char c = *text;
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        v = v * 16 + (uint64_t)d;
        // Tested after every digit, so the 64-bit accumulator cannot overflow however long the
        // text is.
        if (v > 0xFFFFFFFFull) return 0;
    }
    return (uint32_t)v;
}

// The checks run from cheapest claim to strongest, and the first that fails names the state. Every
// return path assigns g_cached_state, which is why the cached flag may be set at the top.
int32_t fpr_evaluate() {
    g_state_cached = true;
    std::memset(&g_last_receipt, 0, sizeof g_last_receipt);
    if (!receipt_opens()) return g_cached_state = TK1_V22_FPR_NOT_INSTALLED;
    if (!fpr_parse_receipt(&g_last_receipt)) {
        // A receipt that is not one keeps nothing of what was read.
        std::memset(&g_last_receipt, 0, sizeof g_last_receipt);
        return g_cached_state = TK1_V22_FPR_MALFORMED;
    }
    const uint32_t manifest_hash = tk1_v22_fpr_fnv1a_file(g_receipt_manifest_path);
    const uint32_t stated = receipt_hash_value(g_last_receipt.manifest_hash_fnv1a);
    // An unreadable manifest hashes to 0, and so does a receipt without a usable number. Refusing
    // a stated 0 keeps those two from matching each other.
    if (stated == 0 || stated != manifest_hash) return g_cached_state = TK1_V22_FPR_STALE;
    if (!tk1_v22_famg_is_finished_real()) return g_cached_state = TK1_V22_FPR_MATERIAL_NOT_REAL;
    g_cached_state = reviewed_count(g_last_receipt) == TK1_V22_FPR_SLOT_COUNT
                         ? TK1_V22_FPR_MATCH_FINISHED_REAL
                         : TK1_V22_FPR_MATCH_PARTIAL;
    return g_cached_state;
}

}  // namespace

int tk1_v22_fpr_set_receipt_path(const char *data_path) {
    V22StateLock lock;
    // The finished-real check in fpr_evaluate works on the famg module's own manifest path, so
    // both modules are given the same data path here.
    tk1_v22_famg_set_manifest_path(data_path);
    g_state_cached = false;
    g_receipt_path[0] = '\0';
    g_receipt_manifest_path[0] = '\0';
    char folder[FSP_PATH_MAX];
    if (!data_path || !data_path[0] ||
        !m11_v22_modern_asset_dir(folder, sizeof folder, data_path, "tk1") ||
        !FSP_JoinPath(g_receipt_path, sizeof g_receipt_path, folder, "finish_receipt.json") ||
        !FSP_JoinPath(g_receipt_manifest_path, sizeof g_receipt_manifest_path, folder,
                      "modern_asset_manifest.json")) {
        // The second join can fail after the first has succeeded, so both paths are cleared again
        // to keep them empty together.
        g_receipt_path[0] = '\0';
        g_receipt_manifest_path[0] = '\0';
        return 0;
    }
    return 1;
}

const char *tk1_v22_fpr_get_receipt_path(void) {
    V22StateLock lock;
    // The path goes out through v22_state_copy_for_thread while the lock is held, since
    // g_receipt_path is rewritten by each tk1_v22_fpr_set_receipt_path call.
    return v22_state_copy_for_thread(2, g_receipt_path);
}

const char *tk1_v22_fpr_get_manifest_path(void) {
    V22StateLock lock;
    return v22_state_copy_for_thread(3, g_receipt_manifest_path);
}

void tk1_v22_fpr_reset_state(void) {
    V22StateLock lock;
    g_state_cached = false;
    g_cached_state = TK1_V22_FPR_NOT_INSTALLED;
}

int32_t tk1_v22_fpr_state(void) {
    V22StateLock lock;
    // A receipt or manifest changed on disk goes unnoticed while the cached verdict stands;
    // tk1_v22_fpr_reset_state forces a new reading.
    return g_state_cached ? g_cached_state : fpr_evaluate();
}

int tk1_v22_fpr_is_promoted(void) {
    return tk1_v22_fpr_state() == TK1_V22_FPR_MATCH_FINISHED_REAL ? 1 : 0;
}

int tk1_v22_fpr_receipt_present(void) {
    V22StateLock lock;
    return receipt_opens() ? 1 : 0;
}

// Returns -1 when no receipt opens, 0 when it is malformed or its hash differs, and 1 on a match.
// It reads the files on every call and parses into a local record, leaving the cached verdict
// alone.
int tk1_v22_fpr_receipt_hash_matches(void) {
    V22StateLock lock;
    if (!receipt_opens()) return -1;
    Tk1V22FinishReceipt r;
    if (!fpr_parse_receipt(&r)) return 0;
    const uint32_t stated = receipt_hash_value(r.manifest_hash_fnv1a);
    return (stated != 0 && stated == tk1_v22_fpr_fnv1a_file(g_receipt_manifest_path)) ? 1 : 0;
}

int32_t tk1_v22_fpr_receipt_slot_count(int32_t *total_out) {
    V22StateLock lock;
    if (total_out) *total_out = TK1_V22_FPR_SLOT_COUNT;
    // Counts what the last evaluation stored and starts none itself, so call tk1_v22_fpr_state
    // first.
    return reviewed_count(g_last_receipt);
}

int32_t tk1_v22_fpr_receipt_stale_review_count(void) {
    V22StateLock lock;
    int32_t stale = 0;
    for (int s = 0; s < TK1_V22_FPR_SLOT_COUNT; ++s) {
        // A review counts as stale when the slot's present class is no longer real, even though
        // the receipt lists it.
        if (g_last_receipt.reviewed[s] && tk1_v22_famg_classify_slot(s) != V22_FAMG_CLASS_REAL) {
            ++stale;
        }
    }
    return stale;
}

const char *tk1_v22_fpr_state_name(int32_t state) {
    return (state >= 0 && state <= 6) ? kStateNames[state] : "INVALID";
}

uint32_t tk1_v22_fpr_fnv1a_buf(const void *bytes, size_t length) {
    if (!bytes) return 0;
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    uint32_t h = gk_fnv1a32(p, length);
    return h;
}

// Returns 0 for a file that cannot be read, so callers must not take 0 as a usable hash.
uint32_t tk1_v22_fpr_fnv1a_file(const char *path) {
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    const uint32_t h = tk1_v22_fpr_fnv1a_buf(text, length);
    std::free(text);
    return h;
}

int tk1_v22_fpr_parse_receipt_text(const char *text, size_t length, Tk1V22FinishReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!text || length > TK1_V22_FPR_RECEIPT_MAX_BYTES) return 0;
    size_t first = 0;
    while (first < length && is_space(text[first])) ++first;
    // The key search needs exactly one open bracket, so a text that does not begin with an object
    // is refused at once.
    if (first >= length || text[first] != '{') return 0;
    Tk1V22FinishReceipt &r = *out;
    r.has_manifest_path = fpr_extract_top_string(text, length, "manifestPath", r.manifest_path,
                                                 sizeof r.manifest_path);
    r.has_manifest_hash_fnv1a = fpr_extract_top_string(
        text, length, "manifestHashFnv1a", r.manifest_hash_fnv1a, sizeof r.manifest_hash_fnv1a);
    r.has_reviewer =
        fpr_extract_top_string(text, length, "reviewer", r.reviewer, sizeof r.reviewer);
    r.has_reviewed_at_utc = fpr_extract_top_string(text, length, "reviewedAtUtc", r.reviewed_at_utc,
                                                   sizeof r.reviewed_at_utc);
    r.has_gate_target =
        fpr_extract_top_string(text, length, "gateTarget", r.gate_target, sizeof r.gate_target);
    fpr_trim(r.manifest_path);
    fpr_trim(r.manifest_hash_fnv1a);
    fpr_trim(r.reviewer);
    fpr_trim(r.reviewed_at_utc);
    fpr_trim(r.gate_target);
    fpr_scan_reviewed_slots(text, length, &r);
    // Only the hash and at least one known slot id are required. On this failure the record keeps
    // the fields already read, which is why fpr_evaluate clears it again.
    return (r.has_manifest_hash_fnv1a && reviewed_count(r) > 0) ? 1 : 0;
}

void tk1_v22_fpr_last_receipt(Tk1V22FinishReceipt *out) {
    if (!out) return;
    V22StateLock lock;
    *out = g_last_receipt;
}

const char *tk1_v22_fpr_source_evidence(void) { return kEvidence; }

int tk1_v22_real_art_runtime_gate_refresh_pc34(const char *data_path, Tk1V22RealArtGate *out) {
    V22StateLock lock;
    // Large record: kept off the small stacks of the scan worker.
    static Tk1V22RealArtGate gate;
    // The static record still holds the previous call's values. The lock is held until the copy to
    // out is done, so two threads cannot mix their results in it.
    std::memset(&gate, 0, sizeof gate);
    m11_v22_set_manifest_path(data_path);
    tk1_v22_famg_set_manifest_path(data_path);
    tk1_v22_fpr_set_receipt_path(data_path);
    // The paths must be set and the cached verdict dropped before anything below is queried, or
    // the gate would report on an earlier data path. The nested calls take the lock again on this
    // thread.
    tk1_v22_fpr_reset_state();

    char expected[TK1_V22_GATE_PATH_SIZE] = "";
    const char *root = m11_v22_get_modern_asset_root();
    if (root[0]) {
        gate.asset_root_present = 1;
        std::snprintf(gate.asset_root, sizeof gate.asset_root, "%s", root);
        if (!FSP_JoinPath(expected, sizeof expected, root, "modern_asset_manifest.json")) {
            expected[0] = '\0';
        }
    }
    std::snprintf(gate.receipt_manifest_path, sizeof gate.receipt_manifest_path, "%s",
                  g_receipt_manifest_path);
    std::snprintf(gate.receipt_path, sizeof gate.receipt_path, "%s", g_receipt_path);
    // Compares path text, not files: the manifest that the receipt was checked against must be
    // spelled exactly like the one under the modern asset root.
    gate.manifest_at_root = (g_receipt_manifest_path[0] && gate.asset_root_present && expected[0] &&
                             std::strcmp(expected, g_receipt_manifest_path) == 0)
                                ? 1
                                : 0;
    gate.finished_real = tk1_v22_famg_is_finished_real() ? 1 : 0;
    gate.promoted = tk1_v22_fpr_is_promoted();
    gate.admitted = (gate.manifest_at_root && gate.finished_real && gate.promoted) ? 1 : 0;
    if (out) *out = gate;
    return gate.admitted;
}

const char *tk1_v22_real_art_runtime_gate_source_evidence_pc34(void) { return kGateEvidence; }
