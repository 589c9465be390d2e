/*
 * Reads a recorded capture, its companion files and the two media files from disk, compares their
 * sizes, MD5 sums and FNV-1a digests, and folds the outcome into verdict records. The checks form
 * a chain: the trace is validated against the media files, that result opens the sidecar check,
 * and the sidecar record is a prerequisite for inspecting the command bytes, for the provenance
 * ledger and, together with the provenance record, for the producer attestation. The two review
 * functions at the end read no files and combine the records the caller hands in. A record is
 * cleared on entry and filled from a local copy, so an early refusal leaves it zeroed or holding
 * just the steps that were reached.
 */
#include "zorva/tools/zorva_prs3_capture_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// The line feed belongs to the header. Code that skips it uses sizeof minus one, which drops the
// terminating zero and lands on the first character of the next line.
constexpr char kLedgerHeader[] = "ZORVA_PRS3_V3_PROVENANCE_V1\n";
constexpr char kAttestationHeader[] = "ZORVA_PRS3_V3_PRODUCER_ATTESTATION_V1\n";
// The one producer the capture runs are made with; the text is fixed by
// the attestation format.
constexpr char kProducerLine[] = "producer_name=MEDNAFEN\n";
constexpr char kModeLine[] = "capture_mode=SH2_VDP1_BUS_TRACE\n";
constexpr char kClaimLine[] = "original_saturn_execution=CLAIMED\n";
// The order is shared by index with the digests[5] and files[5] arrays below: trace, output,
// command, palette, producer. Moving a key here without moving the matching file would compare the
// digest of one file with the bytes of another.
constexpr const char *kDigestKeys[5] = {"trace_fnv1a64=", "output_fnv1a64=",
                                        "vdp1_command_fnv1a64=", "palette_fnv1a64=",
                                        "producer_binary_fnv1a64="};

// A file read whole, freed when it goes out of scope.
struct Loaded {
    // Stays null when the read fails, and size then stays 0. Test this before calling text() or
    // digest().
    uint8_t *bytes = nullptr;
    size_t size = 0;
    Loaded(const char *path, size_t limit) { bytes = read_capture_file(path, limit, &size); }
    ~Loaded() { std::free(bytes); }
    // The destructor frees the buffer, so a copy would free it twice. The files[5] arrays below
    // still work because each braced element is constructed in place.
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
    // Usable as a C string because read_capture_file puts a zero byte after the last byte of the
    // file; size does not count that byte.
    const char *text() const { return reinterpret_cast<const char *>(bytes); }
    uint64_t digest() const { return zorva_v1_tools_fnv1a64(bytes, size); }
};

// The -1 for a character that is no hex digit lets the caller test both halves of a byte with a
// plain sign check.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hex_to_digest(const char *hex, uint8_t out[16]) {
    // The length is settled first, so the loop can index all 32 digits. A pair such as "3f"
    // becomes 3 << 4 | 15 = 63. A bad digit stops the loop with the earlier bytes already written,
    // so out has a meaning only when the result is true.
    if (!hex || std::strlen(hex) != 32) return false;
    for (int i = 0; i < 16; ++i) {
        const int hi = hex_value(hex[2 * i]), lo = hex_value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = (uint8_t)(hi << 4 | lo);
    }
    return true;
}

// Whether the bytes' MD5 is the catalogue's digest in that slot.
bool md5_is(const uint8_t *bytes, size_t size, const char *slot) {
    // Neither array is initialised, so the order of the && chain matters: memcmp runs last, once
    // both digests have been filled in.
    uint8_t want[16], got[16];
    return hex_to_digest(slot, want) && md5_digest(bytes, size, got) &&
           std::memcmp(want, got, 16) == 0;
}

bool menu_bpk_accepted(const uint8_t *bytes, size_t size) {
    // Without a catalogue there is nothing to compare with, and the file is refused rather than
    // let through.
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    // The Japanese and the English MENU.BPK; the French one is no capture
    // target.
    return d && (md5_is(bytes, size, d->zorva_region_md5[0][2]) ||
                 md5_is(bytes, size, d->zorva_region_md5[1][2]));
}

bool tk_bin_accepted(const uint8_t *bytes, size_t size) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    return d && md5_is(bytes, size, d->zorva_tk_bin_md5);
}

// The ledger's and the attestation's five digest lines, in order.
bool read_digests(const char **cursor, uint64_t digests[5]) {
    // Each read moves the cursor on, so the next key has to begin where the previous value ended.
    // After the fifth line the terminating zero must follow directly; further text makes the whole
    // list fail, even if all five digests were read.
    for (int i = 0; i < 5; ++i) {
        if (!read_u64(cursor, kDigestKeys[i], &digests[i])) return false;
    }
    return **cursor == '\0';
}

// The size must be strictly greater than min_size. Callers pass the header's own length, so a file
// that holds the header and nothing else is refused.
bool starts_with(const Loaded &f, const char *line, size_t min_size) {
    const size_t n = std::strlen(line);
    return f.bytes && f.size > min_size && f.size >= n && std::memcmp(f.bytes, line, n) == 0;
}

// Two paths name one file: the same text, or the same device and inode
// when both exist (a hard link, a symbolic link, another spelling).
bool same_file(const char *a, const char *b) {
    // The text comparison comes first because a ledger that does not exist yet has no inode to
    // compare. If either stat fails, the paths count as different. stat follows symbolic links,
    // which is what catches a link to an input.
    if (std::strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The temporary name "<ledger>.tmp.<pid>" the ledger's format allows must
// fit in 1,024 bytes, whichever name the writer gives its temporary.
bool temporary_fits(const char *path) {
    char pid[32];
    const int digits = std::snprintf(pid, sizeof pid, "%ld", (long)::getpid());
    // The 5 counts the characters of ".tmp.", and the strict comparison leaves one byte for the
    // terminating zero. With a five-digit process id the ledger path may be up to 1,013 characters
    // long: 1013 + 5 + 5 = 1023.
    return std::strlen(path) + 5 + (size_t)digits < 1024;
}

bool all_zero(const uint32_t *words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (words[i]) return false;
    }
    return true;
}

}  // namespace

// The buffer belongs to the caller and is released with std::free. On every failure the result is
// null and the length, if given, is 0.
uint8_t *read_capture_file(const char *path, size_t limit, size_t *length) {
    if (!length) return nullptr;
    *length = 0;
    if (!path) return nullptr;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, limit, &bytes, &size)) return nullptr;
    // One byte is added so the file can be parsed as zero-terminated text. A failed realloc leaves
    // the old block allocated, so it has to be freed here.
    auto *text = static_cast<uint8_t *>(std::realloc(bytes, size + 1));
    if (!text) {
        std::free(bytes);
        return nullptr;
    }
    text[size] = 0;
    *length = size;
    return text;
}

// Goes by way of the hex text and turns it back into 16 bytes with the same decoder that reads the
// catalogue's strings, so both sides of a comparison take one form. Null bytes are accepted when
// the length is 0.
int md5_digest(const uint8_t *bytes, size_t length, uint8_t digest[16]) {
    if (!digest) return 0;
    std::memset(digest, 0, 16);
    char hex[33];
    if ((!bytes && length) || !asset_memory_md5_hex(bytes, length, hex)) return 0;
    return hex_to_digest(hex, digest) ? 1 : 0;
}

int zorva_v1_prs3_vdp1_capture_validate_files(const char *capture_path, const char *menu_bpk_path,
                                              const char *tk_bin_path,
                                              ZorvaV1Prs3CaptureFileCheck *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3CaptureFileCheck{};
    if (!capture_path || !menu_bpk_path || !tk_bin_path) return 0;
    // All three files must load before anything is judged. If one cannot be read, the record stays
    // zeroed, so its acceptance flags do not tell which file was missing.
    const Loaded capture(capture_path, ZORVA_PRS3_TEXT_FILE_LIMIT);
    const Loaded menu(menu_bpk_path, ZORVA_PRS3_MEDIA_FILE_LIMIT);
    const Loaded tk(tk_bin_path, ZORVA_PRS3_MEDIA_FILE_LIMIT);
    if (!capture.bytes || !menu.bytes || !tk.bytes) return 0;
    ZorvaV1Prs3CaptureFileCheck c{};
    c.menu_bpk_accepted = menu_bpk_accepted(menu.bytes, menu.size);
    c.tk_bin_accepted = tk_bin_accepted(tk.bytes, tk.size);
    // The trace is parsed only when both media files are recognised. Otherwise the schema in the
    // record stays empty, and the two acceptance flags show which file was turned down.
    if (c.menu_bpk_accepted && c.tk_bin_accepted) {
        c.both_accepted = 1;
        // A version 1 or 2 trace can parse and fill the schema here while parsed stays 0: it has
        // no command and palette read fields, and the sidecar check takes its sizes and digests
        // from those.
        if (zorva_v1_prs3_vdp1_capture_schema_parse(capture.text(), capture.size, &c.schema) &&
            c.schema.version >= 3) {
            c.parsed = 1;
            zorva_v1_prs3_vdp1_capture_schema_bind_assets(&c.schema, menu.bytes, menu.size,
                                                          tk.bytes, tk.size, &c.bind);
            c.verdict = c.bind.verdict && c.bind.command_flag[0];
        }
    }
    *out = c;
    return (int)c.verdict;
}

int zorva_v1_prs3_vdp1_capture_validate_raw_sidecars(
    const char *capture_path, const char *menu_bpk_path, const char *tk_bin_path,
    const char *output_path, const char *command_path, const char *palette_path,
    ZorvaV1Prs3CaptureSidecarCheck *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3CaptureSidecarCheck{};
    ZorvaV1Prs3CaptureSidecarCheck c{};
    // The file check runs first and its whole record is kept, so a caller can see why the sidecars
    // were not looked at. Null sidecar paths are tolerated in the same way: the file result is
    // still delivered, with the verdict at 0.
    c.file_verdict = (uint32_t)zorva_v1_prs3_vdp1_capture_validate_files(
        capture_path, menu_bpk_path, tk_bin_path, &c.files);
    if (c.file_verdict == 1 && output_path && command_path && palette_path) {
        const ZorvaV1Prs3Vdp1CaptureSchema &s = c.files.schema;
        const Loaded output(output_path, ZORVA_PRS3_MEDIA_FILE_LIMIT);
        const Loaded command(command_path, ZORVA_PRS3_COMMAND_FILE_LIMIT);
        const Loaded palette(palette_path, ZORVA_PRS3_TEXT_FILE_LIMIT);
        // Size is compared before the digest, and the three flags are worked out independently, so
        // one mismatch does not hide another. The expected numbers come from the parsed trace, not
        // from the caller.
        c.output = output.bytes && output.size == s.expected_output_bytes &&
                   output.digest() == s.output_fnv1a64;
        c.command = command.bytes && command.size == s.vdp1_command_read_bytes &&
                    command.digest() == s.vdp1_command_fnv1a64;
        c.palette = palette.bytes && palette.size == s.palette_read_bytes &&
                    palette.digest() == s.palette_fnv1a64;
        c.verdict = c.output && c.command && c.palette;
    }
    *out = c;
    return (int)c.verdict;
}

int zorva_v1_prs3_vdp1_capture_inspect_command_sidecar(const ZorvaV1Prs3CaptureSidecarCheck *check,
                                                       const uint8_t *command, size_t length,
                                                       ZorvaV1Prs3CommandSidecar *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3CommandSidecar{};
    // The command bytes come from the caller and are not read from disk again, so their length and
    // digest are compared with the schema below even though the sidecar record already passed.
    if (!check || !command) return 0;
    const ZorvaV1Prs3CaptureFileCheck &f = check->files;
    const ZorvaV1Prs3Vdp1CaptureSchema &s = f.schema;
    // Only a version-3 capture names one command's bytes and nothing after
    // them; later versions trace more than the command they drew with.
    if (!check->verdict || !f.verdict || !f.parsed || !s.valid || s.version != 3 ||
        !s.command_flag[0] || !check->command || length != s.vdp1_command_read_bytes)
        return 0;
    ZorvaV1Prs3CommandSidecar c{};
    c.command_present = 1;
    // The digest flag is set for a matching command of any length, but parsing is attempted only
    // when it is also exactly 32 bytes long. A longer matching sidecar therefore ends with digest
    // 1, exact_command 0 and verdict 0.
    c.digest = zorva_v1_tools_fnv1a64(command, length) == s.vdp1_command_fnv1a64;
    c.exact_command = c.digest && length == 32;
    if (c.exact_command)
        c.verdict = zorva_v1_vdp1_texture_command_parse(command, length, &c.command) == 0;
    *out = c;
    return (int)c.verdict;
}

int zorva_v1_prs3_vdp1_capture_validate_provenance(
    const char *ledger_path, const char *trace_path, const char *output_path,
    const char *command_path, const char *palette_path, const char *producer_path,
    const ZorvaV1Prs3CaptureSidecarCheck *check, ZorvaV1Prs3ProvenanceCheck *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3ProvenanceCheck{};
    if (!check || check->verdict != 1 || !ledger_path || !trace_path || !output_path ||
        !command_path || !palette_path || !producer_path)
        return 0;
    ZorvaV1Prs3ProvenanceCheck p{};
    // Records that the earlier check passed and all paths were given, before any file is opened.
    // If a file then fails to load or the ledger header is wrong, this is the one flag set in the
    // record.
    p.prerequisites = 1;
    const Loaded ledger(ledger_path, ZORVA_PRS3_TEXT_FILE_LIMIT);
    const Loaded files[5] = {{trace_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {output_path, ZORVA_PRS3_MEDIA_FILE_LIMIT},
                             {command_path, ZORVA_PRS3_COMMAND_FILE_LIMIT},
                             {palette_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {producer_path, ZORVA_PRS3_PRODUCER_FILE_LIMIT}};
    bool arrived = ledger.bytes != nullptr;
    for (const Loaded &f : files) arrived = arrived && f.bytes;
    if (!arrived || !starts_with(ledger, kLedgerHeader, sizeof kLedgerHeader - 1)) {
        *out = p;
        return 0;
    }
    // starts_with has already required more bytes than the header has, so the cursor points at
    // real content.
    const char *cursor = ledger.text() + (sizeof kLedgerHeader - 1);
    uint64_t digests[5] = {};
    p.parsed = read_digests(&cursor, digests);
    if (p.parsed) {
        // Same order as kDigestKeys and files. The loop compares all five without stopping at a
        // mismatch, so the record names each file that differs.
        uint32_t *flags[5] = {&p.trace, &p.output, &p.command, &p.palette, &p.producer};
        for (int i = 0; i < 5; ++i) *flags[i] = digests[i] == files[i].digest();
        p.verdict = p.trace && p.output && p.command && p.palette && p.producer;
    }
    *out = p;
    return (int)p.verdict;
}

int zorva_v1_prs3_vdp1_capture_write_provenance_ledger(
    const char *ledger_path, const char *trace_path, const char *menu_bpk_path,
    const char *tk_bin_path, const char *output_path, const char *command_path,
    const char *palette_path, const char *producer_path, ZorvaV1Prs3CaptureSidecarCheck *out) {
    ZorvaV1Prs3CaptureSidecarCheck check{};
    // out is optional here, unlike in the other checks, so it is cleared through a test and filled
    // again as soon as the sidecar result is known.
    if (out) *out = check;
    const char *inputs[7] = {trace_path,   menu_bpk_path, tk_bin_path,  output_path,
                             command_path, palette_path,  producer_path};
    if (!ledger_path || !ledger_path[0]) return 0;
    for (const char *input : inputs) {
        // Renaming the ledger over an input, MENU.BPK and TK.BIN included,
        // would destroy the player's file.
        if (!input || same_file(ledger_path, input)) return 0;
    }
    // The inputs are checked afresh instead of relying on a record from the caller. The result
    // reaches out before the later steps, so a caller may find a sidecar verdict of 1 there while
    // the function returns 0 because the ledger could not be written.
    const int sidecars = zorva_v1_prs3_vdp1_capture_validate_raw_sidecars(
        trace_path, menu_bpk_path, tk_bin_path, output_path, command_path, palette_path, &check);
    if (out) *out = check;
    if (sidecars != 1 || !temporary_fits(ledger_path)) return 0;
    const Loaded files[5] = {{trace_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {output_path, ZORVA_PRS3_MEDIA_FILE_LIMIT},
                             {command_path, ZORVA_PRS3_COMMAND_FILE_LIMIT},
                             {palette_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {producer_path, ZORVA_PRS3_PRODUCER_FILE_LIMIT}};
    // The longest ledger fits easily: 28 header bytes, 90 bytes of keys and five values of up to
    // 16 hex digits plus a line feed make 28 + 90 + 85 = 203. That bound also keeps sizeof text -
    // n from wrapping. Recount if a key is added.
    char text[512];
    int n = std::snprintf(text, sizeof text, "%s", kLedgerHeader);
    for (int i = 0; i < 5; ++i) {
        if (!files[i].bytes) return 0;
        // Values are lowercase hex without prefix or leading zeros, so 0xAB is written as "ab".
        n += std::snprintf(text + n, sizeof text - (size_t)n, "%s%" PRIx64 "\n", kDigestKeys[i],
                           files[i].digest());
    }
    AssetOutFile file;
    if (!asset_out_file_open_ex(&file, ledger_path, 0644, 1)) return 0;
    // The return value rests on the commit. A failed write aborts the output file instead, so a
    // partly written text is not committed as the ledger.
    if (!asset_out_file_write(&file, text, (size_t)n)) {
        asset_out_file_abort(&file);
        return 0;
    }
    return asset_out_file_commit(&file) ? 1 : 0;
}

int zorva_v1_prs3_vdp1_capture_validate_producer_attestation(
    const char *attestation_path, const char *trace_path, const char *output_path,
    const char *command_path, const char *palette_path, const char *producer_path,
    const ZorvaV1Prs3CaptureSidecarCheck *check, const ZorvaV1Prs3ProvenanceCheck *provenance,
    ZorvaV1Prs3ProducerAttestation *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3ProducerAttestation{};
    if (!check || check->verdict != 1 || !provenance || provenance->verdict != 1 ||
        !attestation_path || !trace_path || !output_path || !command_path || !palette_path ||
        !producer_path)
        return 0;
    ZorvaV1Prs3ProducerAttestation a{};
    a.prerequisites[0] = a.prerequisites[1] = 1;
    const Loaded attestation(attestation_path, ZORVA_PRS3_TEXT_FILE_LIMIT);
    const Loaded files[5] = {{trace_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {output_path, ZORVA_PRS3_MEDIA_FILE_LIMIT},
                             {command_path, ZORVA_PRS3_COMMAND_FILE_LIMIT},
                             {palette_path, ZORVA_PRS3_TEXT_FILE_LIMIT},
                             {producer_path, ZORVA_PRS3_PRODUCER_FILE_LIMIT}};
    bool arrived = attestation.bytes != nullptr;
    for (const Loaded &f : files) arrived = arrived && f.bytes;
    if (!arrived) {
        *out = a;
        return 0;
    }
    // These are set once all files have loaded, before the attestation's text is looked at. They
    // say that the comparison was reached, not that it passed; the review function tests them for
    // that reason.
    a.fixed[0] = a.fixed[1] = a.computed = 1;
    const size_t header = sizeof kAttestationHeader - 1;
    a.header = starts_with(attestation, kAttestationHeader, header);
    const char *cursor = attestation.text() + header;
    // Moves the cursor past the expected line on a match and leaves it alone otherwise. strncmp
    // stops at the terminating zero, so a text that ends early is a mismatch and not a read past
    // its end.
    const auto line = [&cursor](const char *expected) {
        const size_t n = std::strlen(expected);
        if (std::strncmp(cursor, expected, n) != 0) return false;
        cursor += n;
        return true;
    };
    // A wrong header and a wrong producer line both return here. They can be told apart in the
    // record, since header is 1 in the second case.
    if (!a.header || !line(kProducerLine)) {
        *out = a;
        return 0;
    }
    uint64_t digests[5] = {};
    // The && chain follows the order of the lines in the file. Each call starts where the last one
    // left the cursor, so the calls cannot be swapped.
    a.lines = line(kModeLine) && line(kClaimLine) && read_digests(&cursor, digests);
    if (a.lines) {
        // The producer's digest is kept apart from the other four, because the review below asks
        // for each under its own flag.
        a.producer_digest = digests[4] == files[4].digest();
        a.sidecar_digests = digests[0] == files[0].digest() && digests[1] == files[1].digest() &&
                            digests[2] == files[2].digest() && digests[3] == files[3].digest();
        a.verdict = a.producer_digest && a.sidecar_digests;
    }
    *out = a;
    return (int)a.verdict;
}

int zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(
    const ZorvaV1Prs3CaptureSidecarCheck *check, const ZorvaV1Prs3ProvenanceCheck *provenance,
    const ZorvaV1Prs3ProducerAttestation *attestation, ZorvaV1Prs3MenuUploadReview *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3MenuUploadReview{};
    if (!check || !provenance || !attestation) {
        out->attestation_computed = 1;
        return 0;
    }
    const ZorvaV1Prs3CaptureSidecarCheck &c = *check;
    const ZorvaV1Prs3ProvenanceCheck &p = *provenance;
    const ZorvaV1Prs3ProducerAttestation &a = *attestation;
    ZorvaV1Prs3MenuUploadReview r{};
    r.sidecar_verdict = c.verdict;
    r.provenance_verdict = p.verdict;
    r.attestation = a.verdict && a.lines && a.fixed[0];
    // The producer has to match twice, once in the ledger and once in the attestation.
    r.producer = p.producer && a.producer_digest;
    r.sidecar_digests = a.sidecar_digests && a.fixed[1];
    r.attestation_fixed = a.fixed[0];
    r.attestation_computed = a.computed;
    // A nonzero reserved word in any of the three records blocks the verdict, even if all checks
    // passed.
    const bool reserved_clear = all_zero(c.reserved, 5) && !p.reserved &&
                                all_zero(a.reserved, 3);
    // The file verdicts are tested again although the sidecar verdict was derived from them. The
    // records arrive from the caller, and one whose parts disagree is turned down.
    r.verdict = r.sidecar_verdict && r.provenance_verdict && r.attestation && r.producer &&
                r.sidecar_digests && r.attestation_computed && c.files.verdict &&
                c.file_verdict && reserved_clear;
    r.verdict_again = r.verdict;
    *out = r;
    return (int)r.verdict;
}

int zorva_v1_prs3_vdp1_capture_review_output_upload(const ZorvaBpkPrs3OutputProof *proof,
                                                    const ZorvaV1Prs3MenuUploadReview *menu,
                                                    ZorvaV1Prs3OutputUploadReview *out) {
    if (!out) return 0;
    *out = ZorvaV1Prs3OutputUploadReview{};
    if (!proof || !menu) return 0;
    const ZorvaBpkPrs3OutputProof &p = *proof;
    const ZorvaV1Prs3MenuUploadReview &m = *menu;
    ZorvaV1Prs3OutputUploadReview r{};
    // Status 6: the output matches the plan's size and digest, with the
    // provenance and runtime flags both given.
    r.proof = p.status == 6 && p.proven && p.provenance && p.runtime && p.size_matches &&
              p.digest_matches && p.supplied_length == p.output_size && p.output_digest &&
              !p.zero && !p.zero2[0] && !p.zero2[1] && !p.zero3;
    r.proof_runtime = p.runtime;
    // Repeats the menu record's partial flags beside its verdict, so a record with a set verdict
    // but a cleared part, or with a nonzero reserved word, does not pass.
    r.review = m.verdict && m.attestation && m.producer && m.sidecar_digests && !m.reserved &&
               all_zero(m.reserved2, 3);
    r.menu_verdict = m.verdict;
    r.gate = p.runtime && m.attestation_fixed;
    r.attestation_computed = m.attestation_computed;
    r.menu_reserved = m.reserved;
    r.verdict = m.verdict && m.attestation_computed && !m.reserved && r.proof && r.review && r.gate;
    // The plan's numbers are copied whatever the verdict is, so a refused review still shows which
    // stream it was about. Test verdict before using them.
    r.entry_index = p.entry_index;
    r.input_offset = p.stream_offset;
    r.input_size = p.stream_bytes;
    r.planned_size = p.output_size;
    r.output_digest = p.output_digest;
    *out = r;
    return (int)r.verdict;
}
