/*
 * Sorts save files by name and leading bytes into numbered shapes, then turns the findings into a
 * decision string. Two paths share the file reader and the name lookup: classification picks a
 * shape, looks up its contract row and tries the game block behind it, while the corpus receipt
 * walks from extended tail to script section to verified game block. Each path first resets the
 * caller's result, fills flags in order, and picks the decision last, since the decision is read
 * from those flags. The file variants read the bytes, hand them to the in-memory variants and free
 * them afterwards. No state is kept between calls; the tables are constant.
 */
#include "rqz/saves/rqz_v1_rqzwin_save_loader_boundary.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

// Stands in when a caller passes a limit of 0: 4 shifted left by 20 is 4194304 bytes.
constexpr size_t kDefaultLimit = 4u << 20;
constexpr uint8_t kRqzGameMagic[8] = {'R', 'Q', 'Z', 'G', 'A', 'M', 'E', 0};

// The index is the file kind, so the order must agree with the RQZ_SAVE_KIND values. Slot 0 is the
// answer for unknown names and is not matched against paths.
const char *const k_file_kind_names[8] = {"none",        "rqzgame.dat", "rqzgame2.dat", "rqzgame3.dat",
                                          "rqzgame4.dat", "rqzgame.bak", "tksave.dat",   "tksave.bak"};

// Indexed directly by shape, so a row's position must equal its first number and the value of its
// shape constant. The third column is summed to count accepted shapes and must stay 0 or 1. The
// last column is the loader code compared with the observed one.
const RqzV1SaveContract k_contract_table[RQZ_SHAPE_COUNT] = {
    {0, "rqzgame_v20", 1, 0},
    {1, "rqzgame_v21", 1, 0},
    {2, "tk1_raw_korvel15", 0, -3},
    {3, "rqzgame_cdsa", 0, -5},
    {4, "rqzwin_512_rqz1", 0, -3},
    {5, "rqzwin_512_tk01", 0, -3},
    {6, "rqzwin_512_cedt", 0, -3},
    {7, "too_small_under_8", 0, -6},
    {8, "no_magic_8_plus", 0, -3},
    {9, "rqzgame_v20_champ_count_0", 0, -5},
    {10, "rqzgame_v20_champ_count_5", 0, -5},
    {11, "rqzgame_v20_truncated_records", 0, -6},
    {12, "rqzgame_bad_version", 0, -4},
    {13, "rqzgame_v20_bak_payload", 1, 0},
};

bool is_backup_kind(int kind) { return kind == RQZ_SAVE_KIND_RQZGAME_BAK || kind == RQZ_SAVE_KIND_TKSAVE_BAK; }

// Maps a hash of 0 to 1, so a zero hash field in a receipt can mean that nothing was hashed.
uint32_t hash_not_zero(const uint8_t *bytes, size_t size) {
    const uint32_t h = rqz_v1_rqzwin_fnv1a32(bytes, size);
    return h ? h : 1;
}

// Where the rqzwin block of a file starts: after a well-formed extended
// prefix, else at 0. The receipt and the classification both look there,
// so a save that carries dungeon scripts is judged by its own first block
// rather than by the features block in front of it.
size_t rqzwin_block_start(const uint8_t *bytes, size_t size) {
    // The nothrow form makes a failed allocation fall back to offset 0 instead of throwing.
    auto tail = std::unique_ptr<RqzV1RqzwinExtendedTail>(new (std::nothrow) RqzV1RqzwinExtendedTail);
    if (!tail) return 0;
    if (rqz_v1_rqzwin_512_inspect_extended_tail(bytes, size, tail.get(), nullptr, nullptr) != 0) return 0;
    // The result is at most size on every path, which lets callers compute size minus start
    // without wrapping round.
    return tail->body_offset <= size ? tail->body_offset : 0;
}

// Tests run from the plain leading words to the key-word block and then to the game magic; the
// first hit wins, so moving a test can change the shape of a file that satisfies two of them. The
// kind matters just for telling a version 512 payload in a backup file from an ordinary one.
int shape_of(const uint8_t *bytes, size_t size, int kind) {
    // Missing bytes yield RQZ_SHAPE_COUNT, which is not a table index. Callers must test for it
    // before looking up a row.
    if (!bytes) return RQZ_SHAPE_COUNT;
    // Guards the comparisons of up to 8 bytes that follow.
    if (size < 8) return RQZ_SHAPE_TOO_SMALL;
    if (std::memcmp(bytes, "KORVEL15", 8) == 0) return RQZ_SHAPE_TK1_RAW;
    if (std::memcmp(bytes, "TK01", 4) == 0) return RQZ_SHAPE_RQZWIN_TK01;
    if (std::memcmp(bytes, "CEDT", 4) == 0) return RQZ_SHAPE_RQZWIN_CEDT;
    if (std::memcmp(bytes, "RQZ1", 4) == 0) return RQZ_SHAPE_RQZWIN_RQZ1;
    const size_t start = rqzwin_block_start(bytes, size);
    if (size - start >= RQZWIN_BLOCK_SIZE) {
        RqzV1RqzwinFirstBlock fb;
        // A verdict of 0 means no known key word, and the search goes on to the game magic. A
        // verdict of 1 gives the RQZ1 shape and other nonzero verdicts give TK01; the CEDT shape
        // comes solely from the plain word above.
        if (rqz_v1_rqzwin_512_xor_pad_classify(bytes + start, size - start, &fb) == 0 && fb.verdict)
            return fb.verdict == 1 ? RQZ_SHAPE_RQZWIN_RQZ1 : RQZ_SHAPE_RQZWIN_TK01;
    }
    if (std::memcmp(bytes, kRqzGameMagic, 8) == 0) {
        // The header has to be complete before the version at offset 8 and the bytes from offset
        // 12 are read.
        if (size < 256) return RQZ_SHAPE_TRUNCATED;
        // Has to precede the champion count, which shares offset 12: the letter C is 67 and would
        // otherwise be taken for a count of 5 or more.
        if (std::memcmp(bytes + 12, "CDSA", 4) == 0) return RQZ_SHAPE_RQZGAME_CDSA;
        const uint32_t version = gk_le32(bytes + 8);
        if (version != 512 && version != 513) return RQZ_SHAPE_BAD_VERSION;
        const unsigned count = bytes[12];
        if (count == 0) return RQZ_SHAPE_CHAMP_COUNT_0;
        // Despite the shape's name this covers 5 to 255, leaving 1 to 4 as valid counts.
        if (count >= 5) return RQZ_SHAPE_CHAMP_COUNT_5;
        // The header is followed by 160 bytes per champion. With 3 champions the minimum is 256 +
        // 480 = 736 bytes, so 735 is truncated; trailing data beyond the minimum is accepted.
        if (size < 256 + 160 * (size_t)count) return RQZ_SHAPE_TRUNCATED;
        if (version == 513) return RQZ_SHAPE_RQZGAME_V21;
        return is_backup_kind(kind) ? RQZ_SHAPE_BAK_PAYLOAD : RQZ_SHAPE_RQZGAME_V20;
    }
    return RQZ_SHAPE_NO_MAGIC;
}

// The file name outranks the contents: an unknown name is rejected even when its block verified.
// For the three block shapes the body flag is tested before the header flag, because a verified
// body also has a valid header and would otherwise be reported as pending.
const char *decide(const RqzV1SaveClassification *c) {
    if (!c->named) return "reject_non_rqzwin_save_filename";
    if (c->loader_ready) return "accept_loader_ready";
    switch (c->shape) {
    case RQZ_SHAPE_TK1_RAW: return "reject_tk1_raw_needs_conversion";
    case RQZ_SHAPE_RQZGAME_CDSA: return "reject_cdsa_needs_dsa_section_decoder";
    case RQZ_SHAPE_RQZWIN_RQZ1:
    case RQZ_SHAPE_RQZWIN_TK01:
    case RQZ_SHAPE_RQZWIN_CEDT:
        if (c->rqzwin_body_verified) return "accept_rqzwin_512_runtime_handoff_ready";
        if (c->rqzwin_header_valid) return "reject_rqzwin_512_header_valid_import_pending";
        return "reject_rqzwin_512_needs_decoder";
    case RQZ_SHAPE_TOO_SMALL:
    case RQZ_SHAPE_TRUNCATED: return "reject_truncated";
    case RQZ_SHAPE_NO_MAGIC: return "reject_bad_magic";
    case RQZ_SHAPE_CHAMP_COUNT_0:
    case RQZ_SHAPE_CHAMP_COUNT_5: return "reject_champion_count";
    case RQZ_SHAPE_BAD_VERSION: return "reject_bad_version";
    case RQZ_SHAPE_COUNT: return "reject_no_bytes";
    default: return "reject_loader_contract_mismatch";
    }
}

// Reports the first missing step, in the order the receipt fills its flags. A tail status of 1
// must be tested before the valid flag, since that flag is also 0 then and the more exact reason
// would be lost.
const char *decide_receipt(const RqzV1DsaCorpusReceipt *r) {
    if (!r->named) return "reject_dsa_corpus_non_rqzwin_filename";
    if (r->tail_status == 1) return "reject_dsa_corpus_no_extended_features";
    if (!r->extended_tail_valid) return "reject_dsa_corpus_extended_tail_invalid";
    if (!r->dsa_section_present) return "reject_dsa_corpus_no_dsa_section";
    if (!r->runtime_actions_present) return "reject_dsa_corpus_no_runtime_actions";
    if (!r->gameblock1_valid) return "reject_dsa_corpus_missing_valid_gameblock1";
    if (!r->gameblock_body_verified) return "reject_dsa_corpus_missing_verified_gameblock_body";
    if (r->ready) return "accept_dsa_save_runtime_corpus";
    return "reject_dsa_corpus_unready";
}

// Reads a whole regular file within the limit: 0 with a malloc'd buffer
// (possibly of size 0), -1 when it cannot be opened, measured or held, -6
// above the limit or a short read.
int read_whole(const char *path, size_t limit, uint8_t **out, size_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return -1;
    struct stat st;
    // Measures the open handle rather than the path, so the size belongs to the file that is then
    // read.
    if (fstat(fileno(fp), &st) != 0 || st.st_size < 0) {
        std::fclose(fp);
        return -1;
    }
    // A file exactly as large as the limit still passes.
    if ((uint64_t)st.st_size > (uint64_t)(limit ? limit : kDefaultLimit)) {
        std::fclose(fp);
        return -6;
    }
    const size_t size = (size_t)st.st_size;
    // Asks for at least one byte so that an empty file still gives a non-null buffer.
    // Classification depends on this: null means no bytes, while size 0 with a buffer means too
    // small.
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (!buf) {
        std::fclose(fp);
        return -1;
    }
    const size_t got = size ? std::fread(buf, 1, size, fp) : 0;
    std::fclose(fp);
    if (got != size) {
        std::free(buf);
        return -6;
    }
    *out = buf;
    *out_size = size;
    return 0;
}

// Leaves a complete rejected result, so a caller can read it even if the file is never opened.
// Clearing with memset requires the struct to stay plain data.
void begin(RqzV1SaveClassification *out, const char *path) {
    std::memset(out, 0, sizeof *out);
    out->file_kind = rqz_v1_rqzwin_save_loader_boundary_file_kind(path);
    out->named = out->file_kind != RQZ_SAVE_KIND_NONE;
    out->file_kind_name = rqz_v1_rqzwin_save_loader_boundary_file_kind_name(out->file_kind);
    out->shape = RQZ_SHAPE_COUNT;
    out->contract = {RQZ_SHAPE_COUNT, -1, 0, 0, -1, "shape_count"};
    out->decision = out->named ? "reject_no_bytes" : "reject_non_rqzwin_save_filename";
}

// Leaves the decision null; whoever calls this must run decide_receipt before returning.
void begin_receipt(RqzV1DsaCorpusReceipt *out, const char *path) {
    std::memset(out, 0, sizeof *out);
    out->valid = 1;
    out->file_kind = rqz_v1_rqzwin_save_loader_boundary_file_kind(path);
    out->named = out->file_kind != RQZ_SAVE_KIND_NONE;
    out->file_kind_name = rqz_v1_rqzwin_save_loader_boundary_file_kind_name(out->file_kind);
}

}  // namespace

// Compares the part after the last slash or backslash, so both separators may be mixed:
// "a\b/rqzgame2.dat" is reduced to "rqzgame2.dat" and gives 2. A null path gives the none kind.
int rqz_v1_rqzwin_save_loader_boundary_file_kind(const char *path) {
    if (!path) return RQZ_SAVE_KIND_NONE;
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    for (int k = 1; k < 8; ++k)
        if (gk_ascii_equal_nocase(base, k_file_kind_names[k])) return k;
    return RQZ_SAVE_KIND_NONE;
}

const char *rqz_v1_rqzwin_save_loader_boundary_file_kind_name(int kind) {
    return kind >= 1 && kind <= 7 ? k_file_kind_names[kind] : "none";
}

const char *rqz_v1_rqzwin_save_loader_boundary_shape_name(int shape) {
    if (shape >= 0 && shape < RQZ_SHAPE_COUNT) return k_contract_table[shape].name;
    return shape == RQZ_SHAPE_COUNT ? "shape_count" : "unknown";
}

const RqzV1SaveContract *rqz_v1_rqzwin_save_loader_boundary_contract(int *count) {
    if (count) *count = RQZ_SHAPE_COUNT;
    return k_contract_table;
}

// Rows 0, 1 and 13 carry a 1, giving 3; the reject count is the remainder.
int rqz_v1_rqzwin_save_loader_boundary_accept_count() {
    int n = 0;
    for (const RqzV1SaveContract &c : k_contract_table) n += c.accept;
    return n;
}

int rqz_v1_rqzwin_save_loader_boundary_reject_count() {
    return RQZ_SHAPE_COUNT - rqz_v1_rqzwin_save_loader_boundary_accept_count();
}

// Looks at magic and version alone. A version 512 file with a champion count of 0 still returns 0
// here, whereas the shape function returns the count-0 shape.
int rqz_v1_rqzwin_save_loader_boundary_match(const uint8_t *bytes, size_t size) {
    if (!bytes || size < 256 || std::memcmp(bytes, kRqzGameMagic, 8) != 0) return RQZ_SHAPE_COUNT;
    const uint32_t version = gk_le32(bytes + 8);
    if (version == 512) return 0;
    if (version == 513) return 1;
    return RQZ_SHAPE_COUNT;
}

// Has no path to go by, so a version 512 payload is reported as the ordinary v20 shape even if it
// came from a backup file.
int rqz_v1_rqzwin_save_loader_boundary_shape(const uint8_t *bytes, size_t size) {
    return shape_of(bytes, size, RQZ_SAVE_KIND_NONE);
}

int rqz_v1_rqzwin_save_loader_boundary_check(const uint8_t *bytes, size_t size, int shape,
                                             RqzV1SaveContractCheck *out) {
    RqzV1SaveContractCheck local;
    // Lets callers pass null when they want just the returned code.
    RqzV1SaveContractCheck *c = out ? out : &local;
    if (shape < 0 || shape >= RQZ_SHAPE_COUNT) {
        *c = {shape, -1, 0, 0, -1, shape == RQZ_SHAPE_COUNT ? "shape_count" : "unknown"};
        return -1;
    }
    const RqzV1SaveContract &k = k_contract_table[shape];
    // No loader is consulted here: bytes present are reported as -7.
    const int observed = !bytes ? -1 : size == 0 ? -6 : -7;
    *c = {shape, observed, 0, !k.accept && k.code == observed ? 1 : 0, k.code, k.name};
    return observed;
}

int rqz_v1_rqzwin_save_loader_boundary_classify(const char *path, const uint8_t *bytes, size_t size,
                                                RqzV1SaveClassification *out) {
    if (!out) return -1;
    begin(out, path);
    out->shape = shape_of(bytes, size, out->file_kind);
    if (out->shape == RQZ_SHAPE_RQZWIN_RQZ1 || out->shape == RQZ_SHAPE_RQZWIN_TK01 ||
        out->shape == RQZ_SHAPE_RQZWIN_CEDT) {
        // shape_of keeps neither the offset nor the block result, so both are worked out again to
        // fill the caller's first_block. A file that merely starts with a plain key word can reach
        // this point and still fail the header test.
        const size_t start = rqzwin_block_start(bytes, size);
        if (size - start >= RQZWIN_BLOCK_SIZE &&
            rqz_v1_rqzwin_512_xor_pad_classify(bytes + start, size - start, &out->first_block) == 0 &&
            out->first_block.verdict) {
            out->rqzwin_header_valid = 1;
            // The body is tried after the header has passed, so a verified body implies a valid
            // header.
            if (rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(bytes + start, size - start, &out->body).code == 0)
                out->rqzwin_body_verified = 1;
        }
    }
    int status;
    if (out->shape == RQZ_SHAPE_COUNT) {
        out->contract = {RQZ_SHAPE_COUNT, -1, 0, 0, -1, "shape_count"};
        status = -1;
    } else {
        rqz_v1_rqzwin_save_loader_boundary_check(bytes, size, out->shape, &out->contract);
        // The bytes were read and classified: the save browser takes only a
        // status of 0, so the loader code a shape would meet stays in the
        // contract check instead of failing every file.
        status = 0;
    }
    out->loader_ready = out->contract.match && out->contract.observed > 0;
    // Must come last, as it reads the name, shape, header, body and loader flags set above.
    out->decision = decide(out);
    return status;
}

int rqz_v1_rqzwin_save_loader_boundary_classify_file(const char *path, size_t limit,
                                                     RqzV1SaveClassification *out) {
    if (!out) return -1;
    // Prepares the result before the path test and the read, so a failed read with a known name
    // reports reject_no_bytes.
    begin(out, path);
    if (!path || !path[0]) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const int code = read_whole(path, limit, &bytes, &size);
    if (code != 0) return code;
    const int status = rqz_v1_rqzwin_save_loader_boundary_classify(path, bytes, size, out);
    std::free(bytes);
    return status;
}

const char *rqz_v1_rqzwin_save_loader_boundary_decision_name(const RqzV1SaveClassification *c) {
    return c && c->decision ? c->decision : "reject_null_result";
}

// Returns 1 when ready, 0 when the receipt holds a rejection and -1 without an output struct. Null
// or empty input is a rejection too, not an error.
int rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(const char *path, const uint8_t *bytes, size_t size,
                                                          RqzV1DsaCorpusReceipt *out) {
    if (!out) return -1;
    begin_receipt(out, path);
    out->file_hash = hash_not_zero(bytes, bytes ? size : 0);
    if (!out->named || !bytes || size == 0) {
        out->decision = decide_receipt(out);
        return 0;
    }
    out->tail_status = rqz_v1_rqzwin_512_inspect_extended_tail(bytes, size, &out->tail, &out->dsa, &out->features);
    out->extended_tail_valid = out->tail_status == 0 && out->tail.present;
    out->dsa_section_present = out->dsa.present;
    // Scripts that can act in the running game: at least one state with
    // sub-entries, not a section of empty programs.
    out->runtime_actions_present = out->dsa.present && out->dsa.total_sub_entries > 0;
    // Block checks are skipped without a valid tail and acting scripts; the block fields then keep
    // their cleared values.
    if (out->extended_tail_valid && out->runtime_actions_present) {
        const size_t start = out->tail.body_offset;
        out->tail_length = (uint32_t)start;
        // The offset is compared with size first, because the subtraction is unsigned and would
        // wrap for an offset past the end.
        if (start <= size && size - start >= RQZWIN_BLOCK_SIZE) {
            out->first_block_status =
                rqz_v1_rqzwin_512_xor_pad_classify(bytes + start, size - start, &out->first_block);
            out->gameblock1_valid = out->first_block_status == 0 && out->first_block.verdict != 0;
            const RqzV1RqzwinVerifyResult res =
                rqz_v1_rqzwin_512_verify_save_body(bytes + start, size - start, 16, &out->body);
            out->body_status = res.code;
            // A result code of 0 is not enough; the first block must have been verified as well.
            out->gameblock_body_verified = res.code == 0 && out->body.first_block_verified;
            if (out->gameblock_body_verified) out->body_hash = hash_not_zero(bytes + start, size - start);
        } else {
            out->first_block_status = RQZWIN_ERR_TOO_SMALL;
            out->body_status = RQZWIN_ERR_TOO_SMALL;
        }
    }
    out->ready = out->ready_again = out->gameblock_body_verified && out->gameblock1_valid;
    out->decision = decide_receipt(out);
    return out->ready ? 1 : 0;
}

int rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt_file(const char *path, size_t limit,
                                                               RqzV1DsaCorpusReceipt *out) {
    if (!out) return -1;
    begin_receipt(out, path);
    // Sets a decision before anything can fail. With a known name and an unreadable file, the
    // cleared flags yield the invalid-tail rejection, while the return code carries the read
    // error.
    out->decision = decide_receipt(out);
    if (!path || !path[0]) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const int code = read_whole(path, limit, &bytes, &size);
    if (code != 0) return code;
    const int status = rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(path, bytes, size, out);
    std::free(bytes);
    return status;
}

// Decisions are string literals, so the returned text outlives the receipt and must not be freed.
const char *rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_decision_name(const RqzV1DsaCorpusReceipt *r) {
    return r && r->decision ? r->decision : "reject_null_dsa_corpus_receipt";
}

const char *rqz_v1_rqzwin_save_loader_boundary_source_evidence() {
    return "title B save names routed by their file names; save headers read by magic, version and champion "
           "count; rqzwin game blocks classified by their key word";
}
