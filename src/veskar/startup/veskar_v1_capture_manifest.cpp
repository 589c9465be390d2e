// Capture manifests, launch-time trace evidence and the Track 02 loader
// receipt check. The files are checked here against their declared MD5
// texts and the verified Track 02; a manifest's loader trace is bound to the
// initial level and the manifest to that hand-off, a runtime trace and a
// preflight text go to the IRQ2 capture checks. A refusal leaves the launch
// and its profile as they were.
#include "veskar/startup/veskar_v1_capture_manifest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/admission/veskar_direct_m12.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_initial_level_handoff.h"
#include "veskar/trace/veskar_v1_irq2_preflight.h"
#include "veskar/trace/veskar_v1_later_e009.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/view/veskar_vp.h"

namespace {

// The line feed is part of the magic, so a first line with anything after "V2", even a carriage
// return, is refused. Uses take sizeof minus 1 to leave out the terminating zero.
constexpr const char kMagic[] = "VESKAR_CAPTURE_MANIFEST_V2\n";
// Size in bytes of a raw CD sector with its sync, header and error-correction bytes, as opposed to
// the 2048 bytes of user data.
constexpr uint64_t kRawSector = 2352;

// The buffers held through this come from malloc or calloc, here or in the asset reader, so they
// must go back through free and not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Going through unsigned char lets bytes from 128 up pass, so UTF-8 names are accepted. Refusing
// control characters also keeps a line feed out of a path, which would break the manifest's
// one-field-per-line form.
bool printable_path(const char *s) {
    if (!s || !s[0]) return false;
    for (const unsigned char *p = (const unsigned char *)s; *p; ++p)
        if (*p < 32 || *p == 127) return false;
    return true;
}

// A null matches nothing, not even another null, so a missing path or MD5 reads as a mismatch in
// every check built on this.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// out needs 33 bytes, for 32 digits and the terminator. It is emptied first, so a null or empty
// path leaves an empty string behind.
bool md5_of_file(const char *path, char out[33]) {
    out[0] = '\0';
    return path && path[0] && m12_file_md5_hex(path, out) == 1;
}

// -------------------------------------------------------- trace readers
// The final graphics binding of a loader trace: its dynamic CD read capture
// bound to the start-up media. The palette counts as proven when the
// capture also holds the colour stores and words the loaded code made.
int loader_trace_final_bind(const void *loader_trace, const VeskarV1StartupMediaReceipt *media, uint32_t *bound,
                            uint32_t *palette) {
    *bound = *palette = 0;
    // The untyped pointer must really be a VeskarV1DynamicCdReadCapture, as nothing here can check
    // it. Both outputs are already zero by now, so a failed bind reports neither a route nor a
    // palette.
    auto out = std::make_unique<VeskarV1DynamicCdReadCapture>();
    if (!veskar_v1_raw_loader_trace_final_bind(static_cast<const VeskarV1DynamicCdReadCapture *>(loader_trace), media,
                                               out.get()))
        return 0;
    *bound = out->route_bound;
    *palette = out->palette_store_count && out->palette_word_count ? 1 : 0;
    return 1;
}
// The stage-2 dynamic payload and the stage-2 runtime hand-off of a raw
// Track 02: not available in this build, so a raw start is refused at the
// receipt check.
// The dynamic payload in the receipt's loader sector, of the one layout the
// disc has; its value comes back for the hand-off to match.
bool payload_in_loader_sector(const uint8_t *image, uint64_t length, const char *md5,
                              const VeskarV1Track02IplLoader &loader, uint32_t *value) {
    auto p = std::make_unique<VeskarV1Stage2Payload>();
    *p = VeskarV1Stage2Payload{};
    // Record and sector must both equal the sector that the receipt's loader reads, so a
    // well-formed payload from elsewhere on the disc is refused. A zero hash is refused too, and
    // value is written only once all of this has passed.
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(image, length, md5, p.get()) != 1 || !p->ok ||
        p->record != loader.dynamic_read_sector || p->sector != loader.dynamic_read_sector || p->bytes != 2048 ||
        p->header_word0 != 0x00FF || p->header_word1 != 0x0308 || p->manifest_bytes != 1312 ||
        p->manifest_entries != VESKAR_STAGE3_MANIFEST_ENTRIES || p->payload_hash == 0)
        return false;
    *value = p->payload_hash;
    return true;
}

// The stage-two hand-off the disc itself gives, naming the same payload.
bool handoff_names_payload(const uint8_t *image, uint64_t length, const char *md5, uint64_t sector, uint32_t value) {
    auto h = std::make_unique<VeskarV1Stage2Handoff>();
    // The record is cleared before it is filled. The cast to void pointer tells the compiler that
    // overwriting the object's raw bytes is meant.
    std::memset(static_cast<void *>(h.get()), 0, sizeof *h);
    // The order matters: the hand-off has to be read from the disc before its sector and hash can
    // be compared with the payload found earlier, and its own consistency is checked last.
    return veskar_v1_stage2_runtime_handoff_from_original_media(image, length, md5, h.get()) == 1 &&
           h->payload_sector == sector && h->payload_hash == value &&
           veskar_v1_startup_runtime_stage2_handoff_holds(h.get()) == 1;
}

// Drops the admission mark together with everything it rests on, so evidence from an earlier trace
// cannot mix with that of a new one. The disc's path and MD5 are left alone.
void clear_evidence(VeskarV1BootProfile *p) {
    p->runtime_trace_admitted = 0;
    std::memset(p->trace_md5, 0, sizeof p->trace_md5);
    std::memset(&p->irq2, 0, sizeof p->irq2);
    std::memset(&p->handoff, 0, sizeof p->handoff);
}

// Compared field by field because a memcmp would also compare padding bytes. The found mark is
// left out, as the caller tests it on the fresh result. A field added to the loader record must be
// added here too, or a difference in it goes unnoticed.
bool ipl_equal(const VeskarV1Track02IplLoader &a, const VeskarV1Track02IplLoader &b) {
    return a.ipl_loader_hash == b.ipl_loader_hash && a.stage2_record == b.stage2_record &&
           a.stage2_sectors == b.stage2_sectors && a.stage2_read_found == b.stage2_read_found &&
           a.stage2_load_address == b.stage2_load_address && a.stage2_exec_address == b.stage2_exec_address &&
           a.stage2_hash == b.stage2_hash && a.dynamic_read_call_site == b.dynamic_read_call_site &&
           a.dynamic_read_sectors == b.dynamic_read_sectors && a.dynamic_read_found == b.dynamic_read_found &&
           a.dynamic_read_destination == b.dynamic_read_destination &&
           a.dynamic_read_record == b.dynamic_read_record && a.dynamic_read_sector == b.dynamic_read_sector &&
           a.dynamic_read_flags[0] == b.dynamic_read_flags[0] && a.dynamic_read_flags[1] == b.dynamic_read_flags[1] &&
           a.state == b.state && a.final_word == b.final_word;
}

}  // namespace

// ================================================================ manifests

int veskar_v1_capture_manifest_md5_is_valid(const char *text) {
    // Upper-case digits are refused because MD5 texts are compared with strcmp here: "AB" and "ab"
    // would count as different digests.
    if (!text || std::strlen(text) != 32) return 0;
    for (int i = 0; i < 32; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    }
    return 1;
}

// The cursor moves only on success, so after a refusal the caller can still look at the same line
// to say what was wrong. From "track02_md5=ab" and a line feed it copies "ab" and steps to the
// start of the next line.
int veskar_v1_capture_manifest_copy_field(const char **cursor, const char *key, char *out,
                                          size_t capacity) {
    if (!cursor || !*cursor || !key || !out || !capacity) return 0;
    const size_t k = std::strlen(key);
    if (std::strncmp(*cursor, key, k) != 0) return 0;
    const char *value = *cursor + k;
    const char *end = std::strchr(value, '\n');
    const size_t n = end ? (size_t)(end - value) : std::strlen(value);
    // An empty value is refused, and so is one that leaves no room for the terminator: a buffer of
    // 33 bytes takes at most 32 characters.
    if (n < 1 || n >= capacity) return 0;
    std::memcpy(out, value, n);
    out[n] = '\0';
    *cursor = end ? end + 1 : value + n;
    return 1;
}

namespace {

// The attribute lets the compiler check each call's arguments against its format string: the
// format is the third parameter and the values start at the fourth.
void say(char *why, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void say(char *why, size_t size, const char *format, ...) {
    // A null buffer or a zero size means that no reason is wanted, which is how the plain entry
    // points share the code of their "why" forms. A reason too long for the buffer is cut and
    // still terminated.
    if (!why || !size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, size, format, args);
    va_end(args);
}

}  // namespace

// Reads the text strictly: the magic line, then six fields in fixed order, then the end. The first
// fault stops the reading and is reported with its line number.
int veskar_v1_capture_manifest_parse_why(const char *text, VeskarV1CaptureManifest *manifest, char *why,
                                         size_t why_size) {
    // Clears the reason first, so that a success leaves an empty string and not the text of an
    // earlier refusal.
    say(why, why_size, "%s", "");
    if (!manifest) return 0;
    // Cleared before any check, so each later refusal leaves a manifest whose valid is 0.
    std::memset(manifest, 0, sizeof *manifest);
    if (!text || std::strncmp(text, kMagic, sizeof kMagic - 1) != 0) {
        say(why, why_size, "line 1 is not VESKAR_CAPTURE_MANIFEST_V2");
        return 0;
    }
    VeskarV1CaptureManifest m{};
    // The order of the rows is the order of the lines in the file, and out points into the local
    // manifest. The md5 mark picks both the check and the wording of the refusal.
    struct Field {
        const char *key;
        char *out;
        size_t capacity;
        bool md5;
    } const fields[] = {
        {"track02_path=", m.track02_path, sizeof m.track02_path, false},
        {"track02_md5=", m.track02_md5, sizeof m.track02_md5, true},
        {"system_card_path=", m.system_card_path, sizeof m.system_card_path, false},
        {"system_card_md5=", m.system_card_md5, sizeof m.system_card_md5, true},
        {"loader_trace_path=", m.loader_trace_path, sizeof m.loader_trace_path, false},
        {"loader_trace_md5=", m.loader_trace_md5, sizeof m.loader_trace_md5, true},
    };
    const char *p = text + sizeof kMagic - 1;
    int line = 2;
    for (const Field &f : fields) {
        const size_t k = std::strlen(f.key);
        // The key is tested here before the copy, so that a failed copy below can only mean an
        // empty or an overlong value.
        if (std::strncmp(p, f.key, k) != 0) {
            say(why, why_size, "line %d does not start with %s", line, f.key);
            return 0;
        }
        if (!veskar_v1_capture_manifest_copy_field(&p, f.key, f.out, f.capacity)) {
            // p still stands at the start of the line because a failed copy does not move it; k
            // steps over the key to the value.
            const char *value = p + k;
            say(why, why_size, "line %d: %s", line,
                value[0] == '\n' || value[0] == '\0' ? "the value is empty"
                : f.md5 ? "the MD5 is not 32 lower-case hexadecimal digits"
                        : "the path is longer than 255 characters");
            return 0;
        }
        // The copy checks just the length. A value of the right length with a wrong character,
        // such as an upper-case digit in an MD5, is caught here.
        if (f.md5 ? !veskar_v1_capture_manifest_md5_is_valid(f.out) : !printable_path(f.out)) {
            say(why, why_size, "line %d: %s", line,
                f.md5 ? "the MD5 is not 32 lower-case hexadecimal digits" : "the path holds a control character");
            return 0;
        }
        ++line;
    }
    // After the last line: nothing, or one more line feed.
    if (!(p[0] == '\0' || (p[0] == '\n' && p[1] == '\0'))) {
        say(why, why_size, "text after line 7");
        return 0;
    }
    // Set last, on the local copy, so a manifest marked valid has all six fields checked.
    m.valid = 1;
    *manifest = m;
    return 1;
}

int veskar_v1_capture_manifest_parse(const char *text, VeskarV1CaptureManifest *manifest) {
    return veskar_v1_capture_manifest_parse_why(text, manifest, nullptr, 0);
}

int veskar_v1_capture_manifest_matches(const VeskarV1CaptureManifest *m, const char *track02_path,
                                       const char *track02_md5, const char *system_card_path,
                                       const char *system_card_md5, const char *loader_trace_path,
                                       const char *loader_trace_md5) {
    // The values to compare against are checked for form as well, so null, empty or malformed
    // input is a refusal and cannot match by chance.
    if (!m || !m->valid || !printable_path(track02_path) || !printable_path(system_card_path) ||
        !printable_path(loader_trace_path) || !veskar_v1_capture_manifest_md5_is_valid(track02_md5) ||
        !veskar_v1_capture_manifest_md5_is_valid(system_card_md5) ||
        !veskar_v1_capture_manifest_md5_is_valid(loader_trace_md5))
        return 0;
    // Paths are compared here as plain text. Two spellings of one file do not match, unlike in the
    // check of the disc's Track 02 further down.
    return same(m->track02_path, track02_path) && same(m->track02_md5, track02_md5) &&
                   same(m->system_card_path, system_card_path) && same(m->system_card_md5, system_card_md5) &&
                   same(m->loader_trace_path, loader_trace_path) && same(m->loader_trace_md5, loader_trace_md5)
               ? 1
               : 0;
}

// Another name for the same check; the preflight inputs follow no rules of their own.
int veskar_v1_capture_manifest_matches_preflight_inputs(
    const VeskarV1CaptureManifest *m, const char *track02_path, const char *track02_md5,
    const char *system_card_path, const char *system_card_md5, const char *loader_trace_path,
    const char *loader_trace_md5) {
    return veskar_v1_capture_manifest_matches(m, track02_path, track02_md5, system_card_path, system_card_md5,
                                              loader_trace_path, loader_trace_md5);
}

// Writes the form that the parser reads back, without a line feed after the last field. The fields
// are checked again first, since a path with a line feed in it would shift the lines that follow.
int veskar_v1_capture_manifest_write(const VeskarV1CaptureManifest *m, char *out, size_t size) {
    if (!m || !out || !size) return 0;
    out[0] = '\0';
    if (!m->valid || !printable_path(m->track02_path) || !printable_path(m->system_card_path) ||
        !printable_path(m->loader_trace_path) || !veskar_v1_capture_manifest_md5_is_valid(m->track02_md5) ||
        !veskar_v1_capture_manifest_md5_is_valid(m->system_card_md5) ||
        !veskar_v1_capture_manifest_md5_is_valid(m->loader_trace_md5))
        return 0;
    const int n = std::snprintf(out, size,
                                "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=%s\ntrack02_md5=%s\nsystem_card_path=%s\n"
                                "system_card_md5=%s\nloader_trace_path=%s\nloader_trace_md5=%s",
                                m->track02_path, m->track02_md5, m->system_card_path, m->system_card_md5,
                                m->loader_trace_path, m->loader_trace_md5);
    // snprintf returns the length the full text would have, so a text of 300 characters needs a
    // size of at least 301. A cut text is wiped, as its last field could pass for a shorter path
    // or MD5.
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// ================================================================ evidence files

char *veskar_v1_boot_read_evidence_file(const char *path, size_t limit, size_t *length) {
    // On each refusal the result is null and the length 0. On success the caller owns the buffer
    // and must release it with free, which Owned does.
    if (length) *length = 0;
    if (!path || !path[0] || !limit) return nullptr;
    struct stat st;
    // Directories, devices and empty files are refused before anything is opened, and the size is
    // held against the limit before memory is taken for it.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || (uint64_t)st.st_size > limit)
        return nullptr;
    FILE *f = asset_open_regular_file(path);
    if (!f) return nullptr;
    const size_t size = (size_t)st.st_size;
    // One byte more than the file holds, for the terminator written below, so that text evidence
    // can be used as a C string.
    char *buffer = static_cast<char *>(std::malloc(size + 1));
    // A file that changed size since it was looked at is refused: the whole
    // of it, exactly, is the evidence.
    const bool read = buffer && std::fread(buffer, 1, size, f) == size && std::fgetc(f) == EOF;
    // Closed before the outcome is looked at, so the file is released whether or not the read
    // worked.
    std::fclose(f);
    if (!read) {
        std::free(buffer);
        return nullptr;
    }
    // The terminator is not counted in the length. For text, a strlen shorter than the length
    // therefore shows a zero byte inside the file.
    buffer[size] = '\0';
    if (length) *length = size;
    return buffer;
}

namespace {

// Why an evidence file cannot be taken, as veskar_v1_boot_read_evidence_file
// refuses it.
void unreadable(const char *path, size_t limit, char *why, size_t size, const char *prefix) {
    // The file is looked at again after the refusal, in the same order as the reader's checks. If
    // none of them explains it, "cannot be read" stands, which covers a failed open, a lack of
    // memory and a size that changed.
    struct stat st;
    const char *what = "cannot be read";
    // Declared outside the branch that fills it, because what may still point into it when the
    // reason is written at the end.
    char over[48];
    if (!path || !path[0])
        what = "is not named";
    else if (stat(path, &st) != 0)
        what = "does not exist";
    else if (!S_ISREG(st.st_mode))
        what = "is not a file";
    else if (st.st_size <= 0)
        what = "is empty";
    else if ((uint64_t)st.st_size > limit) {
        std::snprintf(over, sizeof over, "is over %zu bytes", limit);
        what = over;
    }
    say(why, size, "%s%s %s", prefix, path ? path : "", what);
}

// One file named by two spellings: the same text, or the same real path.
bool same_file(const char *a, const char *b) {
    // Equal text settles it without touching the disk. Otherwise both paths must resolve, so two
    // spellings of a file that does not exist do not match.
    if (same(a, b)) return true;
    char ra[FSP_PATH_MAX], rb[FSP_PATH_MAX];
    return a && b && FSP_ResolvePhysicalPath(ra, sizeof ra, a) == 1 && FSP_ResolvePhysicalPath(rb, sizeof rb, b) == 1 &&
           std::strcmp(ra, rb) == 0;
}

// The manifest at path read against a profile whose Track 02 has the MD5
// given (taken by the caller).
bool manifest_against(const VeskarV1BootProfile *p, const char *path, const char *track02_md5,
                      VeskarV1CaptureManifest *manifest, char *why, size_t why_size) {
    // The digest the caller took must equal the MD5 in the profile before the manifest is even
    // opened. A Track 02 that changed since it was verified is refused here.
    if (!p || !p->hash_verified || !p->graphics_path[0] || !p->graphics_md5[0] || !path ||
        !same(track02_md5, p->graphics_md5)) {
        say(why, why_size, "the disc's Track 02 %s is not the verified one", p ? p->graphics_path : "");
        return false;
    }
    size_t n = 0;
    Owned<char> text(veskar_v1_boot_read_evidence_file(path, VESKAR_EVIDENCE_MANIFEST_LIMIT, &n));
    if (!text) {
        unreadable(path, VESKAR_EVIDENCE_MANIFEST_LIMIT, why, why_size, "");
        return false;
    }
    // The parser stops at the first zero byte and would accept a good manifest with anything at
    // all after it, so the lengths are compared first.
    if (std::strlen(text.get()) != n) {
        say(why, why_size, "%s holds a zero byte", path);
        return false;
    }
    VeskarV1CaptureManifest m;
    char line[160];
    // The parser's reason goes into a buffer of its own, since the final message puts the
    // manifest's path in front of it.
    if (!veskar_v1_capture_manifest_parse_why(text.get(), &m, line, sizeof line)) {
        say(why, why_size, "%s: %s", path, line);
        return false;
    }
    // Any spelling of the disc's Track 02 names it: the file, not the
    // text, is what the manifest was made for.
    if (!same_file(m.track02_path, p->graphics_path)) {
        say(why, why_size, "%s: line 2 names %s, not the disc's Track 02 %s", path, m.track02_path,
            p->graphics_path);
        return false;
    }
    // The digest taken from the file already equals the profile's, so agreeing with the profile
    // also means agreeing with the bytes on disk.
    if (!same(m.track02_md5, p->graphics_md5)) {
        say(why, why_size, "%s: line 3 names %s, not the disc's Track 02 MD5 %s", path, m.track02_md5,
            p->graphics_md5);
        return false;
    }
    *manifest = m;
    return true;
}

}  // namespace

int veskar_v1_boot_runtime_capture_manifest_from_file(const VeskarV1BootProfile *p, const char *path,
                                                      VeskarV1CaptureManifest *manifest) {
    if (!manifest) return 0;
    std::memset(manifest, 0, sizeof *manifest);
    char md5[33];
    // Takes the digest of the Track 02 itself before the manifest is read, and gives no reason on
    // refusal. Callers that want one use the "why" form of the apply function.
    return p && p->graphics_path[0] && md5_of_file(p->graphics_path, md5) &&
                   manifest_against(p, path, md5, manifest, nullptr, 0)
               ? 1
               : 0;
}

int veskar_v1_boot_initial_level_manifest_refusal(const VeskarV1BootProfile *profile, const char *path,
                                                  VeskarV1BootProfile *out) {
    return veskar_v1_boot_initial_level_manifest_refusal_why(profile, path, out, nullptr, 0);
}

// Returns 0 when the evidence is taken. Otherwise: 1 no profile or output, 2 the Track 02 or the
// manifest, 3 the System Card or trace file or their MD5s, 4 a zero byte in the trace, 5 a trace
// that does not bind, 6 an incomplete hand-off. After any result but 0, out may be half filled and
// must not be used.
int veskar_v1_boot_initial_level_manifest_refusal_why(const VeskarV1BootProfile *profile, const char *path,
                                                      VeskarV1BootProfile *out, char *why, size_t why_size) {
    say(why, why_size, "%s", "");
    if (!profile || !out) {
        say(why, why_size, "no disc to bind it to");
        return 1;
    }
    *out = *profile;
    // The copy brings along whatever evidence the profile held before. It is cleared so that the
    // final check can pass on this manifest's evidence alone.
    clear_evidence(out);
    // The image and the trace are hashed as read: the bytes bound below are
    // the bytes whose MD5s the manifest names, even should a file change
    // meanwhile, and the image is read and hashed once.
    size_t image_size = 0, trace_size = 0;
    Owned<char> image(out->graphics_path[0] ? veskar_v1_boot_read_evidence_file(
                                                  out->graphics_path, VESKAR_EVIDENCE_IMAGE_LIMIT, &image_size)
                                            : nullptr);
    char track02[33], card[33], trace[33];
    VeskarV1CaptureManifest m{};
    // Both a failed read and a failed hash end here, and the reason is found by looking at the
    // file again.
    if (!image || m12_bytes_md5_hex(image.get(), image_size, track02) != 1) {
        unreadable(out->graphics_path, VESKAR_EVIDENCE_IMAGE_LIMIT, why, why_size, "the disc's Track 02 ");
        return 2;
    }
    if (!manifest_against(out, path, track02, &m, why, why_size)) return 2;
    // The System Card is only hashed. Its content is not needed for the binding, just its MD5.
    if (!md5_of_file(m.system_card_path, card)) {
        unreadable(m.system_card_path, VESKAR_EVIDENCE_IMAGE_LIMIT, why, why_size, "line 4: ");
        return 3;
    }
    Owned<char> text(veskar_v1_boot_read_evidence_file(m.loader_trace_path, VESKAR_EVIDENCE_TRACE_LIMIT, &trace_size));
    if (!text || m12_bytes_md5_hex(text.get(), trace_size, trace) != 1) {
        unreadable(m.loader_trace_path, VESKAR_EVIDENCE_TRACE_LIMIT, why, why_size, "line 6: ");
        return 3;
    }
    // The manifest's own paths are passed back in, so what is really tested here is the measured
    // digests against the declared ones, and that the images are of a kind a trace can bind to.
    if (!veskar_v1_raw_loader_trace_capture_manifest_matches(&m, m.track02_path, track02, m.system_card_path, card,
                                                             m.loader_trace_path, trace)) {
        // The check above gives no reason, so the causes are tried one by one. The order matters:
        // the last message is reached by elimination, once both digests and the Track 02 variant
        // have been found good.
        if (!same(m.system_card_md5, card))
            say(why, why_size, "line 5 names %s, but %s has the MD5 %s", m.system_card_md5, m.system_card_path, card);
        else if (!same(m.loader_trace_md5, trace))
            say(why, why_size, "line 7 names %s, but %s has the MD5 %s", m.loader_trace_md5, m.loader_trace_path,
                trace);
        else if (veskar_v1_track02_variant_for_md5(track02) != 1 && veskar_v1_track02_variant_for_md5(track02) != 2)
            say(why, why_size, "the disc's Track 02 is not a raw BIN image, which a loader trace binds to");
        else
            say(why, why_size, "line 4: %s is not a System Card image the catalogue knows", m.system_card_path);
        return 3;
    }
    // A trace is text: a zero byte would end it early and hide what follows.
    if (std::memchr(text.get(), 0, trace_size)) {
        say(why, why_size, "line 6: %s holds a zero byte", m.loader_trace_path);
        return 4;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.get());
    // Holds the result of the first of three steps. The trace text and the image give this
    // binding, the binding and the image give the initial-level hand-off, and the manifest is then
    // bound to that hand-off. Each step needs the one before it, and any failure is result 5.
    auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
    // Refers to the hand-off inside out, so the binding calls write straight into the profile
    // copy.
    VeskarV1InitialLevelHandoff &h = out->handoff;
    // The manifest is bound in place: the profile copy holds the record from
    // here on, and a refusal discards the copy.
    if (!veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(text.get(), bytes, image_size, track02,
                                                                         binding.get()) ||
        !veskar_v1_raw_loader_trace_bind_initial_level_handoff(binding.get(), bytes, image_size, track02, &h) ||
        !veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
            &h, &m, m.track02_path, track02, m.system_card_path, card, m.loader_trace_path, trace, &h)) {
        say(why, why_size, "line 6: %s does not trace this disc's loader reading its initial level",
            m.loader_trace_path);
        return 5;
    }
    // Slot 0 holds the System Card's MD5 and slot 1 the trace's. Both slots and the admission mark
    // must be set before the next check, which reads them from the profile.
    std::snprintf(out->trace_md5[0], sizeof out->trace_md5[0], "%s", card);
    std::snprintf(out->trace_md5[1], sizeof out->trace_md5[1], "%s", trace);
    out->runtime_trace_admitted = 1;
    // The finished copy goes through the same test that is later put to a launch's profile, so
    // evidence taken here cannot be refused by that test straight afterwards.
    if (veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(out)) return 0;
    say(why, why_size, "line 6: %s leaves the initial level's hand-off incomplete", m.loader_trace_path);
    return 6;
}

int veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(VeskarV1Launch *launch,
                                                                                        const char *path) {
    return veskar_v1_boot_startup_launch_apply_capture_manifest_why(launch, path, nullptr, 0);
}

// Works on a copy of the profile and writes it back only when the refusal code is 0, so a bad
// manifest does not disturb evidence that the launch already holds.
int veskar_v1_boot_startup_launch_apply_capture_manifest_why(VeskarV1Launch *launch, const char *path, char *why,
                                                             size_t why_size) {
    say(why, why_size, "%s", "");
    if (!launch || !launch->profile) {
        say(why, why_size, "no disc to bind it to");
        return 0;
    }
    // calloc returns null when memory is short, which is reported as a reason; Owned frees the
    // copy on every path.
    Owned<VeskarV1BootProfile> copy(static_cast<VeskarV1BootProfile *>(std::calloc(1, sizeof(VeskarV1BootProfile))));
    if (!copy) {
        say(why, why_size, "out of memory");
        return 0;
    }
    if (veskar_v1_boot_initial_level_manifest_refusal_why(launch->profile, path, copy.get(), why, why_size) != 0)
        return 0;
    *launch->profile = *copy;
    return 1;
}

int veskar_v1_boot_startup_launch_apply_track02_runtime_capture_manifest_from_file(VeskarV1Launch *launch,
                                                                                  const char *path) {
    return veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(launch, path);
}

// Works from the profile alone and reads no file. Callers that must know whether the Track 02 on
// disk is still the same have to hash it themselves.
int veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(const VeskarV1BootProfile *p) {
    if (!p || !p->runtime_trace_admitted) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(p->graphics_md5);
    // An MD5 that belongs to no known disc gives a variant outside 1 to 3 and stops here, before
    // the hand-off is looked at.
    if (variant < 1 || variant > 3) return 0;
    if (!veskar_v1_capture_manifest_md5_is_valid(p->trace_md5[0]) ||
        !veskar_v1_capture_manifest_md5_is_valid(p->trace_md5[1]))
        return 0;
    // The hand-off names the profile's disc in every record that carries
    // the variant, is the initial-level record in each place that numbers
    // it, and its copied windows agree with the boundary they were cut by.
    const VeskarV1InitialLevelHandoff &h = p->handoff;
    // Unsigned like the variant fields it is compared with. The range check above has already
    // ruled out a negative value.
    const uint32_t v = (uint32_t)variant;
    // A single disagreement refuses the whole hand-off. If the boundary says offset 64 and length
    // 32, for instance, the envelope must say exactly the same, and the window after it must start
    // at the boundary's sector_end.
    if (!same(h.md5, p->graphics_md5) || h.variant != v || h.observation.variant != v || h.payload.variant != v ||
        h.e009_record != VESKAR_INTAKE_SECTOR || h.observation.sector != VESKAR_INTAKE_SECTOR ||
        h.payload.sector != VESKAR_INTAKE_SECTOR || h.payload_bytes != VESKAR_INTAKE_BYTES ||
        h.envelope.offset != h.boundary.sector_offset || h.envelope.length != h.boundary.length ||
        h.post.offset != h.boundary.sector_end || h.post.length != h.boundary.tail_length || h.tail_reserved[0] ||
        h.tail_reserved[1])
        return 0;
    return veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h);
}

// The initial level is never admitted from a capture: the entry takes it
// from the decoded Track 02. A profile whose evidence stands still asks the
// disc's loader for the route its hand-off carries, which loads none.
int veskar_v1_boot_track02_capture_admission_allows_initial_level(const VeskarV1BootProfile *p,
                                                                  const uint8_t *track02, uint64_t length,
                                                                  int dungeon, int level) {
    if (!veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(p)) return 0;
    char md5[33];
    // The MD5 in the profile is not enough here: the file is hashed again, so a Track 02 replaced
    // since then stops the call before the loader is asked.
    if (!md5_of_file(p->graphics_path, md5) || !same(md5, p->graphics_md5)) return 0;
    if (!p->handoff.envelope.ok) return 0;
    auto route = std::make_unique<VeskarV1Track02LoaderRouteReceipt>();
    std::memset(route.get(), 0, sizeof *route);
    // What the loader writes to route is dropped when the function ends, and every path returns 0.
    // To learn whether the evidence stands, ask the soul-room check above.
    veskar_v1_track02_load_initial_level_loader_route(track02, length, p->graphics_md5, dungeon, level, route.get());
    return 0;
}

// ================================================================ runtime trace

int veskar_v1_boot_runtime_trace_files_match_declared_hashes(const char *track02_path, const char *track02_md5,
                                                             const char *system_card_path,
                                                             const char *system_card_md5, const char *capture_path,
                                                             const char *capture_md5) {
    // The three files are hashed in turn and the first mismatch ends the work, so later files are
    // then not read. A null declared MD5 counts as a mismatch.
    char a[33], b[33], c[33];
    return md5_of_file(track02_path, a) && same(a, track02_md5) && md5_of_file(system_card_path, b) &&
                   same(b, system_card_md5) && md5_of_file(capture_path, c) && same(c, capture_md5)
               ? 1
               : 0;
}

// The intake is filled in stages. hashes_matched 1 with complete 0 means that the files are the
// declared ones but the capture did not give an IRQ2 branch.
int veskar_v1_boot_track02_runtime_trace_intake_from_files(const char *track02_path, const char *track02_md5,
                                                           const char *system_card_path,
                                                           const char *system_card_md5, const char *capture_path,
                                                           const char *capture_md5,
                                                           VeskarV1RuntimeTraceIntake *intake) {
    if (!intake) return 0;
    std::memset(intake, 0, sizeof *intake);
    if (!veskar_v1_boot_runtime_trace_files_match_declared_hashes(track02_path, track02_md5, system_card_path,
                                                                  system_card_md5, capture_path, capture_md5))
        return 0;
    intake->hashes_matched = 1;
    std::snprintf(intake->capture_md5, sizeof intake->capture_md5, "%s", capture_md5);
    intake->system_card_recorded = 1;
    std::snprintf(intake->system_card_md5, sizeof intake->system_card_md5, "%s", system_card_md5);
    size_t n = 0, track_size = 0, card_size = 0;
    // The capture is needed as text for both checks below, so failing to read it ends the intake,
    // while the marks and MD5s already recorded stay.
    Owned<char> capture(veskar_v1_boot_read_evidence_file(capture_path, VESKAR_EVIDENCE_TRACE_LIMIT, &n));
    if (!capture) return 0;
    veskar_v1_system_card_controller_wait_from_mednafen_capture(capture.get(), &intake->controller_wait);
    Owned<char> track(veskar_v1_boot_read_evidence_file(track02_path, VESKAR_EVIDENCE_IMAGE_LIMIT, &track_size));
    Owned<char> card(veskar_v1_boot_read_evidence_file(system_card_path, VESKAR_EVIDENCE_IMAGE_LIMIT, &card_size));
    // Track and card are tested first because the branch check takes pointers to their bytes. If
    // either could not be read, the intake ends as incomplete.
    if (track && card &&
        veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
            reinterpret_cast<const uint8_t *>(track.get()), track_size, track02_md5,
            reinterpret_cast<const uint8_t *>(card.get()), card_size, system_card_md5, capture.get(),
            &intake->irq2)) {
        intake->complete = 1;
        intake->controller_wait_found = 1;
        return 1;
    }
    intake->complete = 0;
    intake->controller_wait_found = 0;
    // The branch check may have written part of its record before it failed, so the record is
    // wiped and no half result is left beside complete 0.
    std::memset(&intake->irq2, 0, sizeof intake->irq2);
    return 0;
}

int veskar_v1_boot_startup_launch_apply_track02_runtime_trace_from_files(VeskarV1Launch *launch,
                                                                         const char *system_card_path,
                                                                         const char *system_card_md5,
                                                                         const char *capture_path,
                                                                         const char *capture_md5) {
    // Needs a launch with both a profile and a decoded Track 02 in its asset; without them the
    // profile is not touched.
    if (!launch || !launch->profile || !launch->asset || !launch->asset->track02) return 0;
    VeskarV1BootProfile &p = *launch->profile;
    if (!p.graphics_path[0] || !p.graphics_md5[0]) return 0;
    clear_evidence(&p);
    VeskarV1RuntimeTraceIntake intake;
    if (!veskar_v1_boot_track02_runtime_trace_intake_from_files(p.graphics_path, p.graphics_md5, system_card_path,
                                                                system_card_md5, capture_path, capture_md5,
                                                                &intake))
        return 0;
    // Besides the intake's own marks, the variant found in the capture must be the one the disc's
    // MD5 stands for, so a trace taken from another variant is not used.
    if (!intake.complete || !intake.hashes_matched || !intake.system_card_recorded ||
        !intake.controller_wait_found ||
        intake.irq2.variant != (uint32_t)veskar_v1_track02_variant_for_md5(p.graphics_md5))
        return 0;
    p.irq2 = intake.irq2;
    // The slots have the same meaning as for a manifest: 0 the System Card, 1 the trace.
    std::snprintf(p.trace_md5[0], sizeof p.trace_md5[0], "%s", intake.system_card_md5);
    std::snprintf(p.trace_md5[1], sizeof p.trace_md5[1], "%s", intake.capture_md5);
    p.runtime_trace_admitted = 1;
    return veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(&p);
}

int veskar_v1_boot_startup_launch_apply_irq2_preflight_receipt(VeskarV1Launch *launch,
                                                               const char *redacted_preflight) {
    if (!launch) return 0;
    // Read into a local first, so that a text which does not parse, or whose flags[1] is not set,
    // leaves the launch as it was.
    VeskarV1Irq2PreflightLauncherReceipt receipt;
    if (!veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(redacted_preflight, &receipt) ||
        !receipt.flags[1])
        return 0;
    launch->irq2_preflight = receipt;
    VeskarV1StartupHostReceipt &h = launch->host_receipt;
    // The host receipt is started afresh, so nothing from an earlier screen stays in the fields
    // not set below.
    veskar_v1_startup_host_receipt_init(&h);
    h.status = 0;
    h.label = "IRQ2 PREFLIGHT";
    h.inspect_label = "IRQ2 PREFLIGHT";
    h.message = veskar_v1_irq2_preflight_status_name(receipt.status);
    // message keeps a pointer to the status name, while inspect_text gets its own copy, cut to fit
    // if needed.
    std::snprintf(h.inspect_text, sizeof h.inspect_text, "%s", h.message);
    // A return of 1 means that the receipt was taken, not that the launch may go on: the launch is
    // put in its failed state on this very path.
    launch->error = VESKAR_BOOT_STATE_FAILED;
    return 1;
}

int veskar_v1_boot_startup_raw_media_graphics_receipt_from_loader_trace(const VeskarV1StartupMediaReceipt *media,
                                                                        const void *loader_trace,
                                                                        VeskarV1RawMediaGraphicsReceipt *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    // The text for the refusals below; it is replaced only after the trace has been bound.
    r->status_text = "TRACK02 RAW MEDIA RECEIPT REQUIRED";
    if (!media) return 0;
    r->variant = media->variant;
    std::snprintf(r->track02_md5, sizeof r->track02_md5, "%s", media->md5);
    // The variant must be a known one, 1 to 3, and the media must call itself ready. One without
    // the other leaves media_ready at 0.
    r->media_ready = media->variant >= 1 && media->variant <= 3 && media->ready ? 1 : 0;
    r->route_counts[0] = (uint32_t)media->atlas_route_count;
    r->route_counts[1] = (uint32_t)media->complete.count;
    // Complete bitmap routes also need both counts to be other than zero, so a media receipt with
    // no atlas routes cannot pass as complete.
    r->bitmap_routes_complete = veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media) &&
                                r->route_counts[0] && r->route_counts[1];
    // Set before the trace is looked at. A caller may therefore read the media part of the receipt
    // even when the function returns 0 for want of a trace.
    r->filled = 1;
    uint32_t bound = 0, palette = 0;
    if (!loader_trace_final_bind(loader_trace, media, &bound, &palette)) return 0;
    r->loader_trace_bound = bound;
    r->palette_descriptor_proven = palette;
    r->raw_media_verified = r->media_ready;
    // The palette is not part of ready. A bound trace without palette proof still returns 1, and
    // only the status text tells the two cases apart.
    r->ready = r->media_ready && r->loader_trace_bound && r->bitmap_routes_complete;
    r->status_text = !r->ready                      ? "TRACK02 RAW MEDIA RECEIPT REQUIRED"
                     : r->palette_descriptor_proven ? "TRACK02 RAW MEDIA GRAPHICS READY"
                                                    : "TRACK02 PALETTE DESCRIPTOR UNPROVEN";
    return r->ready ? 1 : 0;
}

// ================================================================ loader receipt

int veskar_v1_boot_track02_loader_receipt_refusal(const VeskarV1Track02LoaderReceipt *r, const char *md5) {
    // Returns 0 when the receipt holds. Otherwise: 1 the receipt's own fields, its paths or the
    // MD5, 2 the variant or the loader's sector, 3 the file's size or reading it, 4 the loader
    // found again, 5 the payload, 6 the stage-two hand-off. Cheap checks come first, so the whole
    // image is read only once they have passed.
    if (!r || !md5 || !md5[0]) return 1;
    for (uint32_t f : r->flags)
        if (!f) return 1;
    if (!same(r->md5, md5) || !r->cue_path[0] || !r->track02_path[0]) return 1;
    char resolved[VESKAR_TRACK02_MEDIA_PATH];
    char digest[33];
    // The cue is resolved again and must lead to the very path in the receipt, and the file there
    // must have the MD5 given. The receipt's own word is not taken for either.
    if (veskar_v1_track02_resolve_media_path(r->cue_path, resolved) != 1 || !same(resolved, r->track02_path) ||
        !md5_of_file(r->track02_path, digest) || !same(digest, md5))
        return 1;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    uint64_t sector = 0;
    if (variant == 1)
        sector = 1247;
    else if (variant == 2 || variant == 3)
        sector = 1248;
    else
        return 2;
    // The sector follows from the variant and not from the receipt: 1247 for variant 1, 1248 for
    // variants 2 and 3. A receipt that names the other sector is refused.
    if (r->ipl_loader.dynamic_read_sector != sector || !r->ipl_loader.dynamic_read_flags[0]) return 2;
    uint64_t size = 0;
    // The file must reach to the end of the loader's sector. Sectors count from 0, so sector 1247
    // needs 1248 times 2352, or 2935296 bytes.
    if (!veskar_v1_track02_media_file_size(r->track02_path, &size) || size < (sector + 1) * kRawSector) return 3;
    uint8_t *raw = nullptr;
    size_t n = 0;
    if (!asset_read_path_alloc(r->track02_path, &raw, &n)) return 3;
    // Takes over the buffer the reader allocated, so each return below frees it.
    Owned<uint8_t> image(raw);
    // The size is tested again on the bytes really read, because the earlier figure came from a
    // separate look at the file.
    if (n < (sector + 1) * kRawSector) return 3;
    const M12VeskarLoaderOps *ops = M12_AssetStatus_GetVeskarLoaderOps();
    VeskarV1Track02IplLoader again{};
    // The loader is searched for again in the image and must match the receipt in each compared
    // field. If the finder is not registered the receipt is refused too, since it cannot be
    // confirmed.
    if (!ops || !ops->find_ipl_loader || ops->find_ipl_loader(image.get(), n, md5, &again) != 1 || !again.found ||
        !ipl_equal(again, r->ipl_loader))
        return 4;
    // Carries the payload's hash from the first check to the second, so both have to speak of the
    // same payload in the same sector.
    uint32_t value = 0;
    if (!payload_in_loader_sector(image.get(), n, md5, r->ipl_loader, &value)) return 5;
    if (!handoff_names_payload(image.get(), n, md5, r->ipl_loader.dynamic_read_sector, value)) return 6;
    return 0;
}

int veskar_v1_boot_validate_track02_loader_receipt(const VeskarV1Track02LoaderReceipt *receipt, const char *md5) {
    // Turns the refusal code round: 0 there is 1 here. Callers that want to know the reason should
    // ask for the code itself.
    return veskar_v1_boot_track02_loader_receipt_refusal(receipt, md5) == 0 ? 1 : 0;
}
