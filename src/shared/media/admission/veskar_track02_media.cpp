/*
 * Turns a path to a disc image into a checked description of its track 2: which known variant it
 * is and where its user data starts. The intake resolves a .cue, .bin, .iso or virtual path to one
 * track file, hashes it, looks the digest up in the catalogue and checks that sector size, start
 * and length fit that variant. Its result goes to the trace preparation, which accepts only raw
 * tracks found through a sheet. The later functions work on images already in memory: the two
 * envelope selections and the cue admission hash the image again before they read it, while the
 * quest block copy relies on the variant its caller gives. Results go into structs of the caller,
 * which are cleared before any check.
 */
#include "shared/media/admission/veskar_track02_media.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t kCopyPiece = 65536;

// A raw sector holds 16 lead bytes, 2048 bytes of user data and 288 trailing bytes; a cooked
// sector is the user data alone. This is why raw offsets below add 16.
constexpr uint32_t kRaw = 2352;
constexpr uint32_t kCooked = 2048;
// Must not exceed the 512 in the path[512] and out[512] parameters below, since the writes to them
// are bounded by this value.
constexpr size_t kPath = 512;
constexpr long kSheetLimit = 1048576;
constexpr size_t kLineBuffer = 1024;

// The catalogue rows of the five variants, in variant order; the second
// variant-4 row is the split set's End file ("4b").
struct VariantRow {
    const char *version_id;
    int variant;
};
// Row order matters: veskar_v1_track02_md5_for_variant takes the first row with a given variant,
// so 4 gives "pce-jp-cue-iso" and the last row is reached only through the special number 6.
constexpr VariantRow kRows[] = {{"pce-jp", 1},         {"pce-en", 2},          {"pce-en-clonecd", 3},
                                {"pce-jp-cue-iso", 4}, {"pce-en-iso", 5},      {"pce-jp-rev1-iso", 4}};

const char *row_md5(const char *version_id) {
    // A missing row or digest becomes "", which same() never matches, so callers need no null
    // test.
    const M12AssetVersion *row =
        M12_Catalogue_GetVersion("veskar", M12_Catalogue_FindVersionIndex("veskar", version_id));
    return row && row->md5 ? row->md5 : "";
}

// Two empty texts do not count as equal; otherwise an empty digest would match a catalogue row
// that has none.
bool same(const char *a, const char *b) { return a && b && a[0] && std::strcmp(a, b) == 0; }

// Takes only real arrays, so the size cannot be given wrongly. Null becomes "", and a text of N or
// more characters is cut to N - 1.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    // The bound spelt out: g++ warns of a cut text otherwise, and cutting it is meant.
    std::snprintf(out, N, "%.*s", (int)(N - 1), text ? text : "");
}

// Returns a pointer into the path itself, so the result minus the path is the folder length, slash
// included. A backslash counts only when the path has no '/'.
const char *base_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    if (!slash) slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// The extension of the file name: from its last '.'; "" when none.
const char *extension(const char *path) {
    // Searching the base name keeps a dot in a folder out of it: "disc.cue/track" has no
    // extension.
    const char *dot = std::strrchr(base_name(path), '.');
    return dot ? dot : "";
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Stops at a line ending, unlike rest_blank, which takes line endings as blank too.
const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

bool rest_blank(const char *p) {
    while (*p && is_blank(*p)) ++p;
    return *p == '\0';
}

// A keyword that must be followed by a space.
bool keyword(const char *line, const char *word) {
    const size_t n = std::strlen(word);
    // Reading line[n] stays within the text because the prefix test has already matched n
    // characters. A tab after the word does not count.
    return gk_ascii_has_prefix_nocase(line, word) && line[n] == ' ';
}

// A decimal number of digits only; false for none or one past 32 bits.
bool parse_number(const char *&p, uint64_t *value) {
    if (*p < '0' || *p > '9') return false;
    uint64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        // The limit is tested after each digit, so v stays far below 64 bits however long the
        // number is. On overflow p is left within the digits and *value is not written.
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > 0xFFFFFFFFull) return false;
        ++p;
    }
    *value = v;
    return true;
}

// What has been learnt from the sheet so far. read_cue allocates it zeroed, and zero means "not
// seen yet" for every flag and count.
struct Sheet {
    // Name from the latest FILE line, as written there; it applies to the tracks that follow it.
    char file[kPath];
    int file_binary;
    int file_named;
    // The FILE name in force at TRACK 02, kept to tell whether a later track lies in the same
    // file.
    char track2_file[kPath];
    int track2_count;
    int track2_mode;  // 1 raw, 2 cooked
    // Numbers above 99 are stored as 100, so that the cast to int cannot turn a large number into
    // track 2.
    int current_track;
    // read_cue demands exactly one; a second INDEX 01 in track 2 is counted here and refuses the
    // sheet at the end.
    int index01_count;
    uint32_t index01;
    int pregap_seen;
    uint32_t pregap;
    // Set while a later track in track 2's file still has to show its INDEX 01, which marks where
    // track 2 ends.
    int watching;
    // Set once and never cleared, so only the first INDEX 01 found while watching can set the end.
    int end_known;
    uint32_t end_index;
    char track02_path[kPath];
};

// One sheet line (leading blanks and a byte-order mark already skipped).
// False when it breaks a rule.
bool sheet_line(const char *cue_path, const char *line, Sheet *s) {
    if (keyword(line, "FILE")) {
        const char *p = skip_blanks(line + 5);
        char name[kPath] = "";
        size_t n = 0;
        // Quotes let a name contain blanks. With the closing quote absent, FILE "a b.bin BINARY
        // reads as the name "a with type b.bin, and the word left over refuses the line.
        const char *end = *p == '"' ? std::strchr(p + 1, '"') : nullptr;
        if (end && (size_t)(end - p - 1) < kPath) {
            n = (size_t)(end - p - 1);
            std::memcpy(name, p + 1, n);
            p = end + 1;
        } else {
            // A bare word; so is a quoted name whose closing quote does not
            // come within the limit, quote and all.
            while (p[n] && !is_blank(p[n])) ++n;
            if (n == 0 || n >= kPath) return false;
            std::memcpy(name, p, n);
            p += n;
            n = std::strlen(name);
        }
        name[n] = '\0';
        p = skip_blanks(p);
        char type[32] = "";
        size_t t = 0;
        while (p[t] && !is_blank(p[t])) ++t;
        if (t == 0 || t >= sizeof type) return false;
        std::memcpy(type, p, t);
        type[t] = '\0';
        if (!rest_blank(p + t)) return false;
        copy_text(s->file, name);
        // An empty quoted name is let through here and refused only when track 2 would use it.
        s->file_named = name[0] != '\0';
        // Other types are fine for other tracks; only track 2 insists on BINARY.
        s->file_binary = gk_ascii_equal_nocase(type, "BINARY");
        return true;
    }
    if (keyword(line, "TRACK")) {
        const char *p = skip_blanks(line + 6);
        uint64_t number = 0;
        if (!parse_number(p, &number)) return false;
        p = skip_blanks(p);
        char mode[32] = "";
        size_t m = 0;
        while (p[m] && !is_blank(p[m])) ++m;
        if (m == 0 || m >= sizeof mode) return false;
        std::memcpy(mode, p, m);
        mode[m] = '\0';
        if (!rest_blank(p + m)) return false;
        s->current_track = (int)(number > 99 ? 100 : number);
        // A new track ends the watch of the one before. If track 3 had no INDEX 01, end_known is
        // still 0 and track 4 may take over the watch.
        s->watching = 0;
        if (number == 2) {
            // Track 2 needs a named BINARY file from an earlier FILE line. The checks come before
            // the count goes up, so a counted track 2 has a mode and a joined path.
            if (!s->file_binary || !s->file_named) return false;
            if (gk_ascii_equal_nocase(mode, "MODE1/2352")) s->track2_mode = 1;
            else if (gk_ascii_equal_nocase(mode, "MODE1/2048")) s->track2_mode = 2;
            else return false;
            if (!veskar_v1_track02_media_join_cue_member(cue_path, s->file, s->track02_path)) return false;
            ++s->track2_count;
            copy_text(s->track2_file, s->file);
        } else if (number > 2 && s->track2_count == 1 && s->index01_count == 1 && !s->end_known) {
            // When the next track has a file of its own, track 2 runs to the end of its file and
            // no end index is needed.
            s->watching = std::strcmp(s->file, s->track2_file) == 0;
        }
        return true;
    }
    if (s->current_track == 2) {
        // The text must match to the space, so INDEX 00 and other index lines of track 2 are
        // ignored.
        if (gk_ascii_has_prefix_nocase(line, "INDEX 01 ")) {
            uint32_t frames = 0;
            if (!veskar_v1_track02_media_parse_index01(line, &frames)) return false;
            s->index01 = frames;
            ++s->index01_count;
        } else if (keyword(line, "PREGAP")) {
            uint32_t frames = 0;
            // A second PREGAP refuses the sheet rather than replacing the first.
            if (s->pregap_seen || !veskar_v1_track02_media_parse_msf(line + 7, &frames)) return false;
            s->pregap_seen = 1;
            s->pregap = frames;
        }
        return true;
    }
    if (s->watching && gk_ascii_has_prefix_nocase(line, "INDEX 01 ")) {
        uint32_t frames = 0;
        s->end_known = 1;
        // If the FILE changed since the TRACK line, or the time cannot be read, the end becomes 0.
        // An end of 0 is never above the start, so read_cue then makes no slice.
        s->end_index = std::strcmp(s->file, s->track2_file) == 0 &&
                               veskar_v1_track02_media_parse_index01(line, &frames)
                           ? frames
                           : 0;
        s->watching = 0;
    }
    return true;
}

struct CueResult {
    int status, reason;
    char track02_path[kPath];
    // Sector size that the track's mode promises; the intake holds it against the variant found by
    // digest.
    uint32_t sector_size;
    // Sectors to skip within the track file, whereas start_frames also counts the pregap.
    uint64_t start_sector;
    uint32_t start_frames;
};

void read_cue(const char *cue_path, CueResult *r) {
    uint64_t size = 0;
    // A sheet that is absent or empty reports NOTHING; one that exists but breaks a rule reports
    // REJECTED.
    if (!veskar_v1_track02_media_file_size(cue_path, &size)) {
        r->status = VESKAR_TRACK02_INTAKE_NOTHING;
        r->reason = VESKAR_TRACK02_REASON_PATH_UNAVAILABLE;
        return;
    }
    // Set before the work starts, so each early return below, and a sheet that fails the final
    // test, reports an invalid layout.
    r->status = VESKAR_TRACK02_INTAKE_REJECTED;
    r->reason = VESKAR_TRACK02_REASON_CUE_LAYOUT_INVALID;
    if (size > (uint64_t)kSheetLimit) return;
    FILE *f = asset_open_regular_file(cue_path);
    if (!f) return;
    Sheet *s = (Sheet *)std::calloc(1, sizeof(Sheet));
    if (!s) {
        std::fclose(f);
        return;
    }
    char line[kLineBuffer];
    bool ok = true, any = false;
    // The tail of a line longer than the buffer is dropped, never read as a
    // line of its own: a long comment cannot carry a TRACK line into the
    // sheet.
    while (ok && asset_read_text_line(f, line, sizeof line)) {
        any = true;
        const char *p = skip_blanks(line);
        // The tests run left to right and stop at the text's end, so a line of one or two bytes is
        // not read past its terminator.
        if ((unsigned char)p[0] == 0xEF && (unsigned char)p[1] == 0xBB && (unsigned char)p[2] == 0xBF) p += 3;
        ok = sheet_line(cue_path, p, s);
    }
    // A read error ends the loop just as the end of the file does; without this test a sheet read
    // halfway could pass.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    // The sum is made in 64 bits so that start_frames below, which has 32, cannot wrap round to a
    // plausible small start.
    if (ok && any && s->track2_count == 1 && s->track2_mode && s->index01_count == 1 &&
        (uint64_t)s->pregap + s->index01 <= 0xFFFFFFFFull) {
        const uint32_t i = s->index01;
        // Track 2 shares a raw file with the next track, so it is cut out as a virtual slice. With
        // INDEX 01 at frame 300 and the next at 5300 the suffix is ::slice@705600:11760000, that
        // is 300 * 2352 and 5000 * 2352.
        if (s->track2_mode == 1 && s->end_known && s->end_index > i && s->end_index - i <= 50000) {
            char sliced[kPath + 64];
            const int w = std::snprintf(sliced, sizeof sliced, "%s::slice@%llu:%llu", s->track02_path,
                                        (unsigned long long)i * kRaw, (unsigned long long)(s->end_index - i) * kRaw);
            // A slice path too long for kPath leaves the result REJECTED; a cut one would name
            // other bytes.
            if (w > 0 && (size_t)w < kPath) {
                copy_text(r->track02_path, sliced);
                r->sector_size = kRaw;
                // The slice already begins at INDEX 01, so both starts are 0. The layout check
                // then accepts only variant 3, whose start is 0.
                r->start_sector = 0;
                r->start_frames = 0;
                r->status = VESKAR_TRACK02_INTAKE_VERIFIED;  // read on
                r->reason = 0;
            }
        } else {
            copy_text(r->track02_path, s->track02_path);
            r->sector_size = s->track2_mode == 1 ? kRaw : kCooked;
            // The pregap is not stored in the file, so it counts in the frames but not in the
            // sector. PREGAP 00:02:00 with INDEX 01 00:01:00 gives sector 75 and 150 + 75 = 225
            // frames.
            r->start_sector = i;
            r->start_frames = s->pregap + i;
            r->status = VESKAR_TRACK02_INTAKE_VERIFIED;
            r->reason = 0;
        }
    }
    std::free(s);
}

// Bytes that the join streams through, with their digest.
bool append_file(AssetOutFile *out, AssetMd5Context *md5, const char *path) {
    // Neither out nor md5 is finished here: the caller appends two files in turn, and the digest
    // runs on across both. After a failure part of the file may be written, and the caller must
    // abort the output.
    FILE *in = asset_open_regular_file(path);
    if (!in) return false;
    // On the heap: static thread storage this large would be reserved on
    // every thread of the process, and refuse threads with small stacks.
    std::vector<uint8_t> buffer(kCopyPiece);
    uint8_t *piece = buffer.data();
    bool ok = true;
    size_t n;
    while ((n = std::fread(piece, 1, kCopyPiece, in)) > 0) {
        md5_update(md5, piece, (uint32_t)n);
        if (!asset_out_file_write(out, piece, n)) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    return ok;
}

bool md5_is(const char *path, const char *md5) {
    char got[33] = "";
    // An empty or null expected digest fails before the file is read. The comparison is exact,
    // letter case included.
    return md5 && md5[0] && m12_file_md5_hex(path, got) && std::strcmp(got, md5) == 0;
}

}  // namespace

// ================================================================ identity

int veskar_v1_track02_variant_for_md5(const char *md5_text) {
    // Returns 4 for either of the two variant-4 digests; the 4a and 4b tests below tell them
    // apart. 0 means unknown.
    if (!md5_text || !md5_text[0]) return 0;
    for (const VariantRow &row : kRows) {
        if (same(row_md5(row.version_id), md5_text)) return row.variant;
    }
    return 0;
}

int veskar_v1_track02_variant_from_md5(const char *md5_text) {
    const int v = veskar_v1_track02_variant_for_md5(md5_text);
    // Narrows the answer to variants 1 and 2, the only ones that the cue admission and the raw
    // envelope selection take.
    return v == 1 || v == 2 ? v : 0;
}

const char *veskar_v1_track02_md5_for_variant(int variant) {
    // 6 is a request number for this function only: it asks for the second variant-4 digest, and
    // the lookup by digest never returns it.
    if (variant == 6) return row_md5("pce-jp-rev1-iso");
    for (const VariantRow &row : kRows) {
        if (row.variant == variant) return row_md5(row.version_id);
    }
    return "";
}

int veskar_v1_track02_md5_is_variant_4a(const char *md5_text) {
    return same(row_md5("pce-jp-cue-iso"), md5_text) ? 1 : 0;
}

int veskar_v1_track02_md5_is_variant_4b(const char *md5_text) {
    return same(row_md5("pce-jp-rev1-iso"), md5_text) ? 1 : 0;
}

// Frames at which a sheet must place the start of the user data, pregap included. Variants without
// a raw form give -1, which no unsigned frame count equals once widened to 64 bits.
int veskar_v1_track02_variant_start_frames(int variant) {
    switch (variant) {
    case 1: return 224;
    case 2: return 225;
    case 3: return 0;
    default: return -1;
    }
}

// ================================================================ proof

void vkr_md5_update(AssetMd5Context *md5, const uint8_t *bytes, uint64_t length) {
    // Null bytes leave the digest as it was, so callers that must refuse them test first.
    if (!md5 || !bytes) return;
    // The digest takes at most 4 GiB a call: whole 64-byte blocks go in
    // pieces of a gibibyte, the tail last.
    constexpr uint64_t kPiece = 1ull << 30;
    while (length) {
        const uint64_t n = length < kPiece ? length : kPiece;
        md5_update(md5, bytes, (uint32_t)n);
        bytes += n;
        length -= n;
    }
}

int veskar_v1_track02_raw_bytes_match_md5(const uint8_t *bytes, uint64_t length, const char *md5_text) {
    // The digest text must have exactly 32 characters. A length of 0 with valid bytes hashes the
    // empty input, so veskar_v1_track02_prove refuses that case itself.
    if (!bytes || !md5_text || std::strlen(md5_text) != 32) return 0;
    AssetMd5Context md5;
    if (!md5_init(&md5)) return 0;
    vkr_md5_update(&md5, bytes, length);
    char got[33];
    return md5_final(&md5, got) == 1 && std::strcmp(got, md5_text) == 0 ? 1 : 0;
}

int veskar_v1_track02_prove(const uint8_t *bytes, uint64_t length, const char *md5_text,
                            VeskarV1Track02Proof *out) {
    if (!out) return 0;
    *out = VeskarV1Track02Proof{};
    if (!length || !veskar_v1_track02_raw_bytes_match_md5(bytes, length, md5_text)) return 0;
    out->bytes = bytes;
    out->length = length;
    // Copies no terminator: the byte after it is already zero from the clearing above, and the
    // cover test compares it as the 33rd byte.
    std::memcpy(out->md5, md5_text, 32);
    out->proven = 1;
    return 1;
}

int veskar_v1_track02_proof_covers(const VeskarV1Track02Proof *proof, const uint8_t *bytes, uint64_t length,
                                   const char *md5_text) {
    // Compares address, length and digest text without reading the image. The proof therefore
    // holds only while the same buffer stays alive and unchanged after the proving.
    return proof && proof->proven == 1 && bytes && proof->bytes == bytes && proof->length == length &&
                   md5_text && std::strlen(md5_text) == 32 && std::memcmp(proof->md5, md5_text, 33) == 0
               ? 1
               : 0;
}

int veskar_v1_track02_proof_or_prove(const VeskarV1Track02Proof *proof, const uint8_t *bytes, uint64_t length,
                                     const char *md5_text) {
    // The cheap test comes first; the whole image is hashed only when the proof does not cover it.
    return veskar_v1_track02_proof_covers(proof, bytes, length, md5_text) ||
           veskar_v1_track02_raw_bytes_match_md5(bytes, length, md5_text);
}

// ================================================================ helpers

int veskar_v1_track02_media_ieq(const char *a, const char *b) {
    return a && b && gk_ascii_equal_nocase(a, b) ? 1 : 0;
}

int veskar_v1_track02_media_file_size(const char *path, uint64_t *size) {
    // Empty counts as failure, so a size given back is at least 1. *size is written only on
    // success.
    if (!path || !path[0] || !size) return 0;
    if (std::strstr(path, "::")) {
        uint8_t *bytes = nullptr;
        size_t n = 0;
        // A virtual path has no file to seek in, so its whole content is read just to learn the
        // length.
        const int ok = asset_read_path_alloc(path, &bytes, &n);
        std::free(bytes);
        if (!ok || n == 0) return 0;
        *size = n;
        return 1;
    }
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    const int ok = fseeko(f, 0, SEEK_END) == 0;
    const off_t end = ok ? ftello(f) : -1;
    std::fclose(f);
    // Catches a failed seek, a failed tell and an empty file in one test, the first two as -1.
    if (end <= 0) return 0;
    *size = (uint64_t)end;
    return 1;
}

int veskar_v1_track02_media_is_all_zero(const char *path) {
    // Three answers: 1 for all zero, 0 once a non-zero byte is found, -1 for empty or unreadable.
    // Callers must not use it as a plain yes or no, since -1 would count as true.
    if (!path || !path[0]) return -1;
    if (std::strstr(path, "::")) {
        uint8_t *bytes = nullptr;
        size_t n = 0;
        if (!asset_read_path_alloc(path, &bytes, &n) || n == 0) {
            std::free(bytes);
            return -1;
        }
        int zero = 1;
        for (size_t i = 0; i < n && zero; ++i) zero = bytes[i] == 0;
        std::free(bytes);
        return zero;
    }
    FILE *f = asset_open_regular_file(path);
    if (!f) return -1;
    uint8_t piece[4096];
    size_t n, total = 0;
    int result = 1;
    while (result == 1 && (n = std::fread(piece, 1, sizeof piece, f)) > 0) {
        total += n;
        for (size_t i = 0; i < n; ++i) {
            if (piece[i]) {
                result = 0;
                break;
            }
        }
    }
    // A file that broke off or held nothing has shown no non-zero byte either, and must not pass
    // as all zero.
    if (result == 1 && (std::ferror(f) || total == 0)) result = -1;
    std::fclose(f);
    return result;
}

int veskar_v1_track02_media_join_cue_member(const char *cue_path, const char *file_name, char out[512]) {
    if (!cue_path || !file_name || !file_name[0] || !out) return 0;
    // Absolute means a leading slash or backslash, or a drive letter and colon. Setting bit 0x20
    // turns capitals into small letters, so 'C' and 'c' both match.
    const bool absolute = file_name[0] == '/' || file_name[0] == '\\' ||
                          (((file_name[0] | 0x20) >= 'a' && (file_name[0] | 0x20) <= 'z') && file_name[1] == ':');
    if (absolute) {
        if (std::strlen(file_name) >= kPath) return 0;
        std::snprintf(out, kPath, "%s", file_name);
        return 1;
    }
    const char *slash = std::strrchr(cue_path, '/');
    if (!slash) slash = std::strrchr(cue_path, '\\');
    // Includes the slash: "/cd/a.cue" gives 4, and member "b.bin" becomes "/cd/b.bin". A sheet
    // without a folder gives 0, and the name is used as it stands.
    const size_t folder = slash ? (size_t)(slash - cue_path + 1) : 0;
    // Refuses a path that would not fit with its terminator, so no cut path is ever returned.
    if (folder + std::strlen(file_name) >= kPath) return 0;
    std::snprintf(out, kPath, "%.*s%s", (int)folder, cue_path, file_name);
    return 1;
}

int veskar_v1_track02_media_parse_msf(const char *text, uint32_t *frames) {
    if (!text || !frames) return 0;
    const char *p = skip_blanks(text);
    uint64_t m = 0, s = 0, f = 0;
    // The order of the tests carries the parsing: each step moves p, and the first failure stops
    // before anything past the terminator is read.
    if (!parse_number(p, &m) || *p++ != ':' || !parse_number(p, &s) || *p++ != ':' || !parse_number(p, &f)) return 0;
    // 75 frames make a second and 4500 a minute, so 00:02:74 is 150 + 74 = 224. The minute limit
    // gives 954437 * 4500 = 4294966500, which leaves 795 frames below the 32-bit limit:
    // 954437:10:45 is the longest time accepted.
    if (!rest_blank(p) || s > 59 || f > 74 || m > 954437) return 0;
    // The largest minutes still fit 32 bits only with few seconds: the
    // whole time is checked, so a long time cannot wrap to a short one.
    const uint64_t value = m * 4500 + s * 75 + f;
    if (value > 0xFFFFFFFFull) return 0;
    *frames = (uint32_t)value;
    return 1;
}

int veskar_v1_track02_media_parse_index01(const char *line, uint32_t *frames) {
    if (!line || !frames || !gk_ascii_has_prefix_nocase(line, "INDEX 01 ")) return 0;
    // 9 is the length of "INDEX 01 ", which the test above has matched.
    return veskar_v1_track02_media_parse_msf(line + 9, frames);
}

int veskar_v1_track02_media_mkdir(const char *path) {
    if (!path || !path[0]) return 0;
    if (::mkdir(path, 0700) == 0) return 1;
    // EEXIST is also reported when a plain file has that name, hence the directory test. Only one
    // level is made, so the parent must exist already.
    return errno == EEXIST && FSP_DirExists(path) ? 1 : 0;
}

int veskar_v1_track02_media_copy_file(FILE *out, const char *path) {
    // Writes from the current position of out and leaves it open and unflushed. Buffered data can
    // still fail to reach the disk, so the caller must check its own flush or close.
    if (!out || !path) return 0;
    FILE *in = asset_open_regular_file(path);
    if (!in) return 0;
    std::vector<uint8_t> buffer(kCopyPiece);
    uint8_t *piece = buffer.data();
    int ok = 1;
    size_t n;
    while ((n = std::fread(piece, 1, kCopyPiece, in)) > 0) {
        if (std::fwrite(piece, 1, n, out) != n) {
            ok = 0;
            break;
        }
    }
    if (std::ferror(in)) ok = 0;
    std::fclose(in);
    return ok;
}

void veskar_v1_track02_media_materialize_split_iso(char path[512], const char *first_name, const char *end_name,
                                                   const char *track19_name, const char *track19_md5,
                                                   const char *end_md5, const char *joined_md5, const char *stem) {
    // Each failure returns with path unchanged, and the caller goes on with the file it was given.
    // Only the last step rewrites path.
    if (!path || !first_name || !end_name || !track19_name || !stem || !joined_md5 || !joined_md5[0]) return;
    const char *name = base_name(path);
    // Either file name of the split set starts the join. The bytes come from the track 19 file and
    // the end file; the first file itself is not read unless one of those is the same file.
    if (!gk_ascii_equal_nocase(name, first_name) && !gk_ascii_equal_nocase(name, end_name)) return;
    const size_t folder_length = (size_t)(name - path);
    // A bare file name without a folder is never joined.
    if (folder_length == 0 || folder_length >= kPath) return;
    char track19[kPath + 64], end[kPath + 64];
    std::snprintf(track19, sizeof track19, "%.*s%s", (int)folder_length, path, track19_name);
    std::snprintf(end, sizeof end, "%.*s%s", (int)folder_length, path, end_name);
    // Both parts are proved before any folder or file is made in the cache.
    if (!md5_is(track19, track19_md5) || !md5_is(end, end_md5)) return;
    // The joined image is the program's own: it lives in the user cache.
    char hidden[FSP_PATH_MAX], cache[FSP_PATH_MAX], folder[FSP_PATH_MAX], target[FSP_PATH_MAX];
    // The folders are made in this order because "veskar" lies inside the cache folder and each
    // call makes a single level.
    if (!FSP_GetUserHiddenDir(hidden, sizeof hidden, nullptr) || !FSP_GetUserCacheDir(cache, sizeof cache) ||
        !FSP_JoinPath(folder, sizeof folder, cache, "veskar") || !veskar_v1_track02_media_mkdir(hidden) ||
        !veskar_v1_track02_media_mkdir(cache) || !veskar_v1_track02_media_mkdir(folder)) {
        return;
    }
    const int w = std::snprintf(target, sizeof target, "%s/%s-%s.iso", folder, stem, joined_md5);
    // The limit is kPath, not the size of target, because the name must fit the caller's
    // path[512].
    if (w <= 0 || (size_t)w >= kPath) return;
    // An image already in the cache is used again only if its digest still matches; otherwise it
    // is written anew.
    if (!md5_is(target, joined_md5)) {
        AssetOutFile out;
        if (!asset_out_file_open_ex(&out, target, 0600, 1)) return;
        AssetMd5Context md5;
        if (!md5_init(&md5)) {
            asset_out_file_abort(&out);
            return;
        }
        char got[33] = "";
        // Track 19 goes first and the end file second; the other order would give another digest.
        // The && keeps the second from following a failed first.
        const bool copied = append_file(&out, &md5, track19) && append_file(&out, &md5, end);
        // The digest is closed in any case, and the output is committed only once it equals the
        // expected one. Anything else is aborted, so a half-joined image is not committed.
        if (!md5_final(&md5, got) || !copied || std::strcmp(got, joined_md5) != 0) {
            asset_out_file_abort(&out);
            return;
        }
        if (!asset_out_file_commit(&out)) return;
    }
    // The name was checked to fit above: copy it with its end.
    std::memcpy(path, target, (size_t)w + 1);
}

// ================================================================ intake

int veskar_v1_track02_raw_media_intake_validate_verified_layout(const char *md5_text, uint32_t sector_size,
                                                                int from_cue, uint32_t start_frames,
                                                                uint64_t start_sector, uint64_t file_size,
                                                                int *variant) {
    if (variant) *variant = 0;
    // The digest decides the variant, and the rest must then agree with it. Returns 0 when all
    // fits, else the reason of the first check that fails.
    const int v = veskar_v1_track02_variant_for_md5(md5_text);
    if (!v) return VESKAR_TRACK02_REASON_HASH_UNKNOWN;
    if (sector_size != kRaw && sector_size != kCooked) return VESKAR_TRACK02_REASON_LAYOUT_HASH_MISMATCH;
    if (file_size == 0 || file_size % sector_size) return VESKAR_TRACK02_REASON_SECTOR_ALIGNMENT_INVALID;
    // Variants 1 to 3 exist as raw tracks only, 4 and 5 as cooked only.
    if (v <= 3 && sector_size == kCooked) return VESKAR_TRACK02_REASON_LAYOUT_HASH_MISMATCH;
    if (v >= 4 && sector_size == kRaw) return VESKAR_TRACK02_REASON_LAYOUT_HASH_MISMATCH;
    // Only a sheet states where the data starts; a bare .bin has no such claim to check.
    if (sector_size == kRaw && from_cue && (int64_t)start_frames != veskar_v1_track02_variant_start_frames(v)) {
        return VESKAR_TRACK02_REASON_CUE_INDEX_INVALID;
    }
    const uint64_t sectors = file_size / sector_size;
    // Sector 225 of a raw file gives 225 * 2352 + 16 = 529216. The test below compares sector
    // numbers first, so an offset that wrapped on a huge start cannot pass.
    const uint64_t offset = sector_size == kRaw ? start_sector * kRaw + 16 : start_sector * kCooked;
    if (start_sector >= sectors || offset > file_size || file_size - offset < kCooked) {
        return VESKAR_TRACK02_REASON_USER_DATA_WINDOW_INVALID;
    }
    // Written only on full success; every refusal leaves the 0 set at the top.
    if (variant) *variant = v;
    return 0;
}

const char *veskar_v1_track02_media_failure_reason_id(int reason) {
    // Indexed by reason code minus 1, so the order must follow the reason codes 1 to 11.
    static const char *const ids[] = {"path_unavailable",      "unsupported_container",   "cue_layout_invalid",
                                      "payload_unavailable",   "sector_alignment_invalid", "track02_hash_unknown",
                                      "layout_hash_mismatch",  "cue_index_invalid",       "user_data_window_invalid",
                                      "expected_hash_mismatch", "source_content_empty"};
    return reason >= 1 && reason <= 11 ? ids[reason - 1] : "none";
}

int veskar_v1_track02_raw_media_intake_discover(const char *path, VeskarV1Track02Intake *out) {
    // Returns 1 for every path, refused ones included; the verdict is in out->status. 0 means only
    // that out was null.
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!path || !path[0]) {
        out->reason = VESKAR_TRACK02_REASON_PATH_UNAVAILABLE;
        return 1;
    }
    copy_text(out->source_path, path);
    // Sets the verdict but clears nothing: fields filled before the refusal keep their values, so
    // status must be read first.
    auto reject = [&](int status, int reason) {
        out->status = status;
        out->reason = reason;
        return 1;
    };
    // Cooked sectors from the very start are the defaults, which suit .iso files and joined
    // virtual paths.
    uint32_t sector_size = kCooked, start_frames = 0;
    uint64_t start_sector = 0;
    const char *ext = extension(path);
    // Tested before the extension, so a joined path stays cooked whatever its ending looks like.
    if (std::strstr(path, "::@concat(")) {
        copy_text(out->track02_path, path);
    } else if (veskar_v1_track02_media_ieq(ext, ".cue")) {
        out->from_cue = 1;
        CueResult cue{};
        read_cue(path, &cue);
        if (cue.status != VESKAR_TRACK02_INTAKE_VERIFIED) return reject(cue.status, cue.reason);
        copy_text(out->track02_path, cue.track02_path);
        sector_size = cue.sector_size;
        start_sector = cue.start_sector;
        start_frames = cue.start_frames;
    } else if (veskar_v1_track02_media_ieq(ext, ".bin")) {
        copy_text(out->track02_path, path);
        sector_size = kRaw;
    } else if (veskar_v1_track02_media_ieq(ext, ".iso")) {
        copy_text(out->track02_path, path);
    } else {
        return reject(VESKAR_TRACK02_INTAKE_REJECTED, VESKAR_TRACK02_REASON_UNSUPPORTED_CONTAINER);
    }
    // The split-set handling looks for neighbours in a real folder, so virtual paths pass it by.
    if (!std::strstr(out->track02_path, "::")) {
        const M12CatalogueDigests *d = M12_Catalogue_Digests();
        veskar_v1_track02_media_materialize_split_iso(
            out->track02_path, "VKUS02.iso", "VKUS02End.iso", "VKUS19.iso",
            d->veskar_track19_md5[M12_VESKAR_TRACK19_US_ISO], d->veskar_split_end_md5[M12_VESKAR_SPLIT_US],
            row_md5("pce-en-iso"), "VKUS02");
        // After a successful first join the name begins with "VKUS02-", which matches neither name
        // given here, so this call then does nothing.
        veskar_v1_track02_media_materialize_split_iso(
            out->track02_path, "VKJP02.iso", "VKJP02End.iso", "VKJP19.iso",
            d->veskar_track19_md5[M12_VESKAR_TRACK19_JP_ISO], d->veskar_split_end_md5[M12_VESKAR_SPLIT_JP],
            row_md5("pce-jp-cue-iso"), "VKJP02");
        const char *name = base_name(out->track02_path);
        // Compares the first 13 characters only, so a name with more text after "VKJP02End.iso"
        // counts too.
        const bool jp_end = std::strlen(name) >= 13 && gk_ascii_equal_nocase_n(name, 13, "VKJP02End.iso", 13);
        if (gk_ascii_equal_nocase(name, "VKJP02.iso") || jp_end) {
            char end[kPath + 16];
            std::snprintf(end, sizeof end, "%.*sVKJP02End.iso", (int)(name - out->track02_path), out->track02_path);
            char md5[33] = "";
            // Without a join, the End file may stand alone as track 2, provided its own digest is
            // a variant-4 one. This also turns a path to VKJP02.iso into its neighbour.
            if (std::strlen(end) < kPath && m12_file_md5_hex(end, md5) && veskar_v1_track02_variant_for_md5(md5) == 4) {
                copy_text(out->track02_path, end);
            }
        }
    }
    uint64_t size = 0;
    if (!veskar_v1_track02_media_file_size(out->track02_path, &size)) {
        return reject(VESKAR_TRACK02_INTAKE_NOTHING, VESKAR_TRACK02_REASON_PAYLOAD_UNAVAILABLE);
    }
    char md5[33] = "";
    if (!m12_file_md5_hex(out->track02_path, md5)) {
        return reject(VESKAR_TRACK02_INTAKE_REJECTED, VESKAR_TRACK02_REASON_HASH_UNKNOWN);
    }
    int variant = 0;
    const int layout = veskar_v1_track02_raw_media_intake_validate_verified_layout(
        md5, sector_size, out->from_cue, start_frames, start_sector, size, &variant);
    if (layout) return reject(VESKAR_TRACK02_INTAKE_REJECTED, layout);
    out->raw_sectors = sector_size == kRaw;
    out->cooked_sectors = sector_size == kCooked;
    out->variant = variant;
    copy_text(out->track02_md5, md5);
    const bool sliced = std::strstr(out->track02_path, "::slice@") != nullptr;
    // A sheet for variant 3 is ready for tracing only as a slice; a variant 3 track in its own
    // file is verified but stays not ready.
    out->raw_trace_ready = out->raw_sectors && out->from_cue && (sliced || variant == 1 || variant == 2);
    out->start_frames = start_frames;
    out->file_size = size;
    out->sector_count = size / sector_size;
    out->user_data_offset = out->raw_sectors ? start_sector * kRaw + 16 : start_sector * kCooked;
    // Counts 2048 bytes a sector even for raw files, where the data is not in one run: 1000
    // sectors with start 225 give 775 * 2048 = 1587200.
    out->user_data_length = (out->sector_count - start_sector) * kCooked;
    if (veskar_v1_track02_md5_is_variant_4b(md5)) {
        const int zero = veskar_v1_track02_media_is_all_zero(out->track02_path);
        // Anything but 0 refuses: 1 means the content is empty, -1 that it could not be read this
        // time.
        if (zero != 0) {
            return reject(VESKAR_TRACK02_INTAKE_REJECTED, zero == 1 ? VESKAR_TRACK02_REASON_SOURCE_CONTENT_EMPTY
                                                                     : VESKAR_TRACK02_REASON_PAYLOAD_UNAVAILABLE);
        }
    }
    // Set last, so VERIFIED implies that every check above has passed.
    out->status = VESKAR_TRACK02_INTAKE_VERIFIED;
    return 1;
}

int veskar_v1_track02_raw_media_intake_prepare_trace_input(const VeskarV1Track02Intake *intake,
                                                           VeskarV1Track02TraceInput *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Checks the intake's fields anew instead of relying on status alone. The start comparison
    // also shuts out variants 4 and 5, whose expected start is -1.
    if (!intake || intake->status != VESKAR_TRACK02_INTAKE_VERIFIED || !intake->from_cue || !intake->raw_sectors ||
        !intake->raw_trace_ready || !intake->variant ||
        veskar_v1_track02_variant_start_frames(intake->variant) != (int64_t)intake->start_frames ||
        !intake->track02_md5[0] || !intake->track02_path[0] || intake->user_data_length < kCooked) {
        return 0;
    }
    out->ready = 1;
    out->variant = intake->variant;
    copy_text(out->track02_md5, intake->track02_md5);
    copy_text(out->track02_path, intake->track02_path);
    out->start_frames = (int32_t)intake->start_frames;
    out->user_data_offset = intake->user_data_offset;
    out->user_data_length = intake->user_data_length;
    return 1;
}

// ================================================================ whole images

int veskar_v1_track02_raw_cue_admit(const VeskarV1Track02RawCueInput *in, VeskarV1Track02RawCueAdmission *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!in || !in->sheet_flags || !in->sheet_flags[0] || !in->sheet_flags[1] || !in->raw_track ||
        !in->single_index || !in->image || !in->image_length || in->image_length % kRaw) {
        return 0;
    }
    const int v = veskar_v1_track02_variant_from_md5(in->md5_text);
    // The digest is tested last because it reads the whole image; the cheap comparisons turn most
    // wrong input away first.
    if (!v || in->start_frames != veskar_v1_track02_variant_start_frames(v) ||
        !veskar_v1_track02_raw_bytes_match_md5(in->image, in->image_length, in->md5_text)) {
        return 0;
    }
    // All flags go up together and only here, so no partly admitted result can be seen.
    for (int32_t &flag : out->flags) flag = 1;
    out->variant = v;
    out->start_frames = in->start_frames;
    out->image_length = in->image_length;
    out->md5_text = in->md5_text;
    out->label = "raw_track02_bin_cue_admitted_iso_blocked_no_fallback";
    return 1;
}

namespace {

constexpr uint64_t kEnvelopeLength = 876;
// Header to table in raw bytes: 26 sectors on, from data byte 276 to 1412, so 26 * 2352 + 1136 =
// 62288. In the cooked image the same step is 26 * 2048 + 1136 = 54384.
constexpr uint64_t kTableDistanceRaw = 62288;
constexpr uint8_t kEnvelopeTable[18] = {0x20, 0x00, 0x20, 0x04, 0x20, 0x08, 0x20, 0x0C, 0x20,
                                        0x10, 0x20, 0x14, 0x20, 0x18, 0x20, 0x1C, 0x20, 0x20};

// The envelope's header words and the window table must be where the
// selection says they are: a selection that found nothing is no selection.
bool envelope_at(const uint8_t *image, uint64_t length, uint64_t header, uint64_t table) {
    // Each start is held against the length before the subtraction, so the unsigned difference
    // cannot wrap.
    if (header > length || length - header < kEnvelopeLength || table > length || length - table < 18) return false;
    const uint8_t *h = image + header;
    return gk_be16(h) == 0x0020 && gk_be16(h + 2) == 0x001B && gk_be32(h + 4) == 0x0108E938u &&
           gk_be16(h + 8) == 0x0026 && std::memcmp(image + table, kEnvelopeTable, 18) == 0;
}

// Writes constants, not values read from the image. It must follow a successful envelope_at, which
// has compared the same words: 0x20 is 32, 0x1B is 27 and 0x26 is 38.
void fill_envelope(VeskarV1InitialEnvelopeSelection *out) {
    out->found = 1;
    out->user_data_sector = 2898;
    out->sector_byte = 276;
    out->envelope_length = (int32_t)kEnvelopeLength;
    out->header_word_one = 32;
    out->header_word_two = 27;
    out->header_long = 0x0108E938u;
    out->header_word_four = 38;
    out->selected = 1;
}

}  // namespace

int veskar_v1_dungeon_handoff_select_initial_level(const VeskarV1InitialEnvelopeRawInput *in,
                                                   VeskarV1InitialEnvelopeSelection *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!in || !in->admitted || !in->admitted[0] || !in->admitted[1] || !in->raw_track || !in->image ||
        !in->image_length || in->image_length % kRaw) {
        return 0;
    }
    const int v = veskar_v1_track02_variant_from_md5(in->md5_text);
    if (!v || in->start_frames != veskar_v1_track02_variant_start_frames(v) ||
        !veskar_v1_track02_raw_bytes_match_md5(in->image, in->image_length, in->md5_text)) {
        return 0;
    }
    // Sector 2898 counts from the start of the user data, so the track's start is added: variant 1
    // gives 2898 + 224 = 3122 and a header at 3122 * 2352 + 292 = 7343236.
    const int32_t raw_sector = 2898 + in->start_frames;
    const uint64_t header = (uint64_t)raw_sector * kRaw + 16 + 276;
    if (!envelope_at(in->image, in->image_length, header, header + kTableDistanceRaw)) return 0;
    fill_envelope(out);
    out->raw_form = 1;
    out->user_data_sector = raw_sector - in->start_frames;
    out->start_frames = in->start_frames;
    out->raw_sector = raw_sector;
    // The 16 lead bytes plus byte 276 of the user data.
    out->raw_sector_byte = 292;
    out->raw_admitted = 1;
    out->variant = v;
    out->label = "raw_track02_initial_envelope";
    return 1;
}

int veskar_v1_dungeon_handoff_select_initial_level_jp_cue_iso(const VeskarV1InitialEnvelopeIsoInput *in,
                                                              VeskarV1InitialEnvelopeSelection *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Size and the 4a digest text are compared before the image is hashed. The length is 3221
    // cooked sectors of 2048 bytes.
    if (!in || !in->image || in->image_length != 6596608 || !veskar_v1_track02_md5_is_variant_4a(in->md5_text) ||
        !veskar_v1_track02_raw_bytes_match_md5(in->image, in->image_length, in->md5_text)) {
        return 0;
    }
    // The same place as in the raw form, without lead bytes or start frames: 2898 * 2048 + 276 =
    // 5935380 for the header and 2924 * 2048 + 1412 = 5989764 for the table.
    if (!envelope_at(in->image, in->image_length, 5935380, 5989764)) return 0;
    fill_envelope(out);
    out->iso_admitted = 1;
    out->image_length = in->image_length;
    out->md5_text = in->md5_text;
    out->header_offset = 5935380;
    out->label = "jp_cue_iso_initial_envelope";
    return 1;
}

int veskar_v1_track02_extract_quest_block(const uint8_t *image, uint64_t image_length, int variant,
                                          int dungeon_index, uint8_t *block, uint64_t block_capacity) {
    // Cleared before the checks, so a refusal leaves zeros and not old data. Room beyond the block
    // stays zero as well.
    if (block && block_capacity) std::memset(block, 0, (size_t)block_capacity);
    if (!image || !block || dungeon_index < 0 || dungeon_index > 6 || block_capacity < VESKAR_QUEST_BLOCK_BYTES) {
        return VESKAR_QUEST_BLOCK_BAD_INPUT;
    }
    // Each is user sector 71 after the variant's start: 224 + 71 = 295, 225 + 71 = 296 and 0 + 71
    // = 71.
    const uint64_t first = variant == 1 ? 295 : variant == 2 ? 296 : variant == 3 ? 71 : 0;
    if (!first) return VESKAR_QUEST_BLOCK_UNSUPPORTED_VARIANT;
    for (uint64_t k = 0; k < 128; ++k) {
        // Blocks of 128 sectors lie one after another: index 6 of variant 1 covers sectors 1063 to
        // 1190.
        const uint64_t sector = first + 128 * (uint64_t)dungeon_index + k;
        if ((sector + 1) * kRaw > image_length) {
            // Sectors copied before the image ran out are wiped again, so the caller gets a whole
            // block or none.
            std::memset(block, 0, (size_t)block_capacity);
            return VESKAR_QUEST_BLOCK_OUT_OF_RANGE;
        }
        // Keeps only the user data; 128 such pieces make 262144 bytes, which
        // VESKAR_QUEST_BLOCK_BYTES must cover.
        std::memcpy(block + kCooked * k, image + sector * kRaw + 16, kCooked);
    }
    return VESKAR_QUEST_BLOCK_OK;
}

const char *veskar_v1_track02_block_status_name(int status) {
    // The cases are plain numbers, so a change to the status values must be made here too.
    switch (status) {
    case -3: return "OUT_OF_RANGE";
    case -2: return "UNSUPPORTED_VARIANT";
    case -1: return "BAD_INPUT";
    case 1: return "OK";
    default: return "UNKNOWN";
    }
}
