/*
 * Finds, maps and copies known pieces of a Track 02 data image held in memory, and resolves which
 * file on disk holds that image. The caller's MD5 text selects a variant, and with it the sector
 * layout and the fixed anchor offsets; the digest is not computed here. Raw offsets are reduced to
 * user-data offsets, while ISO offsets need no conversion. The bank signal search feeds both the
 * window catalogue and the sector receipts, and receipts of two variants can then be compared.
 * Functions report 1 for success, 0 for not found and negative codes for refused input.
 */
#include "veskar/formats/veskar_v1_track02.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/runtime/veskar_v1_cdda.h"

namespace {

// A raw sector is 16 bytes of sync and header, then 2048 user bytes, then 288 trailing bytes that
// the user-data arithmetic skips.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kUser = 2048;
constexpr uint64_t kHeader = 16;
// The standard 32-bit FNV-1a starting value. Each independent hash below starts again from it, so
// a hash depends only on what was fed to it and in which order.
constexpr uint32_t kFnvBasis = 2166136261u;

// The bank-stride descriptor: nine little-endian words 0x0020 + 0x0400 i.
constexpr uint8_t g_us_iso_bank_stride_descriptor[18] = {0x20, 0x00, 0x20, 0x04, 0x20, 0x08, 0x20, 0x0C, 0x20,
                                                         0x10, 0x20, 0x14, 0x20, 0x18, 0x20, 0x1C, 0x20, 0x20};
// The post-boundary span; its first 16 bytes are the bank-boundary prefix.
constexpr uint8_t g_us_iso_post_boundary_span[44] = {
    0xBE, 0x80, 0xFE, 0x80, 0x34, 0x81, 0x76, 0x81, 0xD0, 0x81, 0x2A, 0x80, 0x2B, 0x80, 0x38, 0x80,
    0x45, 0x80, 0x52, 0x80, 0x5F, 0x80, 0x6C, 0x80, 0x79, 0x80, 0x86, 0x80, 0xA0, 0x80, 0xA5, 0x80,
    0xAA, 0x80, 0xAF, 0x80, 0xB4, 0x80, 0xB9, 0x80, 0x93, 0x80, 0x00, 0x3F};
constexpr const uint8_t *g_us_iso_bank_boundary_prefix = g_us_iso_post_boundary_span;
constexpr uint64_t kPrefixLength = 16;

// These are offsets into the stored file, sector headers included. Each one lies exactly one
// 2352-byte sector before its variant 2 counterpart, for example 7386326 + 2352 = 7388678.
constexpr uint64_t g_jp_bin_descriptor_offsets[3] = {7386326, 7395734, 7405524};
constexpr uint64_t g_jp_bin_post_boundary_span_offsets[3] = {2968240, 4704016, 7413520};
constexpr uint64_t g_us_bin_descriptor_offsets[3] = {7388678, 7398086, 7407876};
constexpr uint64_t g_us_bin_post_boundary_span_offsets[3] = {2970592, 4706368, 7415872};
// Each of these lies 225 sectors before its variant 2 counterpart: 7388678 - 225 * 2352 = 6859478.
constexpr uint64_t g_us_clonecd_descriptor_offsets[3] = {6859478, 6868886, 6878676};
constexpr uint64_t g_us_clonecd_post_boundary_span_offsets[3] = {2441392, 4177168, 6886672};
// Offsets for 2048-byte sectors. 5972998 is 2916 * 2048 + 1030, the same place within its sector's
// user data as raw offset 7386326, which is 3140 * 2352 + 16 + 1030.
constexpr uint64_t g_iso_descriptor_offsets[3] = {5972998, 5981190, 5989764};
constexpr uint64_t g_iso_post_boundary_span_offsets[3] = {2125824, 3637248, 5996544};

// The single-bank variant-5 image: descriptor, zero fill, span.
constexpr uint64_t kShortDescriptor = 5508, kShortDescriptorEnd = 5526, kShortSpan = 12288, kShortMinimum = 12332;

// The class decides which arithmetic and which searches apply. Variants 1 to 3 share the raw
// layout; variant 4 is split in two because only one half is searched for a bank signal, and
// variant 5 may also be a short single-bank image.
enum Class { kNone, kRawClass, kIso4a, kIso4b, kIso5 };

// The variant number is stored even when the result is kNone, so callers can report it alongside
// the refusal. Pass null when only the class matters.
Class class_of(const char *md5, int *variant) {
    const int v = veskar_v1_track02_variant_for_md5(md5);
    if (variant) *variant = v;
    if (v >= 1 && v <= 3) return kRawClass;
    if (v == 5) return kIso5;
    if (v == 4) return veskar_v1_track02_md5_is_variant_4a(md5) ? kIso4a : kIso4b;
    return kNone;
}

// True for columns 16 to 2063 of a raw sector. The first 16 bytes and the last 288 are both
// outside, so a false result does not by itself mean the header.
bool in_user_data(uint64_t raw) {
    const uint64_t c = raw % kRaw;
    return c >= kHeader && c < kHeader + kUser;
}

// Requires an offset that in_user_data accepts; a column below 16 would make the unsigned
// subtraction wrap. Example: 7388678 is sector 3141, column 1046, which gives 1030 + 3141 * 2048 =
// 6433798.
uint64_t user_offset_of(uint64_t raw) { return raw % kRaw - kHeader + raw / kRaw * kUser; }

// Overlapping places count, each one.
uint64_t occurrences(const uint8_t *image, uint64_t length, const uint8_t *pattern, uint64_t n) {
    uint64_t count = 0;
    for (size_t at = gk_find_bytes(image, length, 0, pattern, n); at != SIZE_MAX;
         at = gk_find_bytes(image, length, at + 1, pattern, n))
        ++count;
    return count;
}

// The order of the tests matters: at <= length is checked first so that length - at cannot wrap,
// and the remaining size is checked before memcmp reads anything. An offset beyond a truncated
// image therefore gives false.
bool holds(const uint8_t *image, uint64_t length, uint64_t at, const uint8_t *pattern, uint64_t n) {
    return at <= length && length - at >= n && std::memcmp(image + at, pattern, (size_t)n) == 0;
}

// The places of the bank-boundary prefix and of the whole span, counted in
// one search of the image: every place of the span is a place of its
// prefix, so the span is only compared where the prefix stands.
void prefix_and_span_occurrences(const uint8_t *image, uint64_t length, uint64_t *prefixes, uint64_t *spans) {
    *prefixes = *spans = 0;
    const uint8_t *prefix = g_us_iso_bank_boundary_prefix;
    for (size_t at = gk_find_bytes(image, length, 0, prefix, kPrefixLength); at != SIZE_MAX;
         at = gk_find_bytes(image, length, at + 1, prefix, kPrefixLength)) {
        ++*prefixes;
        // The prefix is the first 16 bytes of the span, so the span count can never exceed the
        // prefix count. A prefix too near the end of the image still counts as a prefix but not as
        // a span.
        if (holds(image, length, at, g_us_iso_post_boundary_span, sizeof g_us_iso_post_boundary_span)) ++*spans;
    }
}

// Tests for the 12-byte CD sync pattern, 00, ten FF, 00, that opens a raw sector whose user data
// begins at anchor. It has no bounds checks: the caller must ensure anchor is at least 16 and lies
// within the image.
bool cd_sync_before(const uint8_t *image, uint64_t anchor) {
    const uint8_t *p = image + anchor - 16;
    if (p[0] != 0 || p[11] != 0) return false;
    for (int i = 1; i <= 10; ++i) {
        if (p[i] != 0xFF) return false;
    }
    return true;
}

uint32_t fnv_bytes(uint32_t hash, const uint8_t *bytes, uint64_t n) {
    return gk_fnv1a32_update(hash, bytes, n);
}

// Looks for the dot only after the last slash, so "disc.v2/track" has no extension although its
// folder name holds a dot. The result points into path, or to an empty literal, and must not be
// freed.
const char *extension_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    const char *dot = std::strrchr(slash ? slash : path, '.');
    return dot ? dot + 1 : "";
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The terminating NUL is not one of the skipped characters, so the scan stops at the end of the
// string.
const char *skip_space(const char *p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    return p;
}

// The tests short-circuit, so a string shorter than three bytes is not read past its terminator.
// One mark at most is skipped.
const char *skip_bom(const char *p) {
    return ((unsigned char)p[0] == 0xEF && (unsigned char)p[1] == 0xBB && (unsigned char)p[2] == 0xBF) ? p + 3 : p;
}

// "TRACK" blanks [BOM] "02" blanks [BOM] "MODE1/2352" or "MODE1/2048" ending
// the line or followed by a blank.
bool data_track_line(const char *line) {
    // The prefix match guarantees five characters, so line[5] is at worst the terminator, which is
    // not a blank and ends the test.
    if (!gk_ascii_has_prefix_nocase(line, "TRACK") || !is_blank(line[5])) return false;
    const char *p = line + 5;
    while (is_blank(*p)) ++p;
    p = skip_bom(p);
    if (p[0] != '0' || p[1] != '2' || !is_blank(p[2])) return false;
    p += 2;
    while (is_blank(*p)) ++p;
    p = skip_bom(p);
    if (!gk_ascii_has_prefix_nocase(p, "MODE1/2352") && !gk_ascii_has_prefix_nocase(p, "MODE1/2048")) return false;
    // Both mode strings are ten characters long, so p[10] is the character after them. Testing it
    // rejects a longer word such as "MODE1/23520".
    const char after = p[10];
    return after == '\0' || after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

}  // namespace

// ================================================================ path

int veskar_v1_track02_resolve_media_path(const char *path, char out[VESKAR_TRACK02_MEDIA_PATH]) {
    // The output is emptied before path is looked at, so path and out must be separate buffers:
    // passing the same one would erase the path and return -1.
    if (!out) return -1;
    out[0] = '\0';
    if (!path || !path[0]) return -1;
    // A path that is not a cue sheet is taken as the media itself and copied unchanged. It is not
    // opened here, so 1 does not prove that the file exists.
    if (!gk_ascii_equal_nocase(extension_of(path), "cue")) {
        if (std::strlen(path) >= (size_t)VESKAR_TRACK02_MEDIA_PATH) return -1;
        std::snprintf(out, VESKAR_TRACK02_MEDIA_PATH, "%s", path);
        return 1;
    }
    // A sheet whose raw Track 02 the intake verified (a BIN of its own, or
    // the slice of a one-file image) is taken where the intake found it.
    VeskarV1Track02Intake intake;
    veskar_v1_track02_raw_media_intake_discover(path, &intake);
    // Without a verified raw result, control falls through to reading the sheet directly, which
    // also accepts a MODE1/2048 track.
    if (intake.status == VESKAR_TRACK02_INTAKE_VERIFIED && intake.raw_sectors) {
        if (std::strlen(intake.track02_path) >= (size_t)VESKAR_TRACK02_MEDIA_PATH) return -1;
        std::snprintf(out, VESKAR_TRACK02_MEDIA_PATH, "%s", intake.track02_path);
        return 1;
    }
    FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    // current is the file named by the latest FILE line; data is the file that was current at the
    // first matching Track 02 line. inside stays set while the lines read belong to that track, so
    // only its own INDEX 01 is counted.
    char line[2048], current[VESKAR_TRACK02_MEDIA_PATH] = "", data[VESKAR_TRACK02_MEDIA_PATH] = "";
    int data_lines = 0, inside = 0, index01 = 0;
    // A line longer than the buffer loses its tail rather than lending it
    // to the next line.
    while (asset_read_text_line(f, line, sizeof line)) {
        const char *p = skip_bom(skip_space(line));
        char name[VESKAR_TRACK02_MEDIA_PATH];
        // The order of these tests matters. A FILE line ends the track before it, and the Track 02
        // test must precede the general "track" test, which would match the same line and clear
        // inside instead of setting it.
        if (vkr_cue_file_line(p, name, sizeof name)) {
            std::snprintf(current, sizeof current, "%s", name);
            inside = 0;
        } else if (current[0] && data_track_line(p)) {
            if (!data[0]) std::snprintf(data, sizeof data, "%s", current);
            ++data_lines;
            inside = 1;
        } else if (vkr_cue_index01(p, nullptr, nullptr, nullptr)) {
            if (inside) ++index01;
        } else if (gk_ascii_has_prefix_nocase(p, "track")) {
            inside = 0;
        }
    }
    std::fclose(f);
    // Exactly one data track line with exactly one INDEX 01 is required. Two candidate tracks, or
    // a repeated or absent index, make the sheet ambiguous, and the answer is 0 rather than a
    // guess.
    if (data_lines != 1 || index01 != 1 || !data[0]) return 0;
    const char *slash = std::strrchr(path, '/');
    if (!slash) slash = std::strrchr(path, '\\');
    // The folder length includes the separator, so "cd/disc.cue" gives 3 and the result becomes
    // "cd/" followed by the name from the sheet. A sheet path without a separator gives 0, and the
    // name is used alone.
    const size_t folder = slash ? (size_t)(slash - path + 1) : 0;
    if (folder >= (size_t)VESKAR_TRACK02_MEDIA_PATH || folder + std::strlen(data) >= (size_t)VESKAR_TRACK02_MEDIA_PATH) {
        return -1;
    }
    // Both parts were checked to fit above.
    const size_t data_length = std::strlen(data);
    std::memcpy(out, path, folder);
    // The extra byte copies the terminator, which the folder part lacks.
    std::memcpy(out + folder, data, data_length + 1);
    if (vkr_path_is_readable(out)) return 1;
    // A sheet naming a split set's first file, where only its End file
    // lies beside the sheet, names that End file.
    if (vkr_cue_known_split_track02_path(path, data, out, VESKAR_TRACK02_MEDIA_PATH)) return 1;
    // The joined path was already written to out, so it is erased; a result of 0 leaves an empty
    // string and not the name of an unreadable file.
    out[0] = '\0';
    return 0;
}

// ================================================================ sectors

int veskar_v1_track02_raw_user_data_size(uint64_t length, const char *md5_text, uint64_t *sector_count,
                                         uint64_t *user_bytes) {
    // Both outputs are cleared before the arguments are judged, so a refused call leaves zeros in
    // whichever pointers were given. The return is -1 for a bad argument, -2 for a variant that is
    // not raw, and 0 for a length that is not whole sectors.
    if (sector_count) *sector_count = 0;
    if (user_bytes) *user_bytes = 0;
    if (!user_bytes || !length || !sector_count) return -1;
    if (class_of(md5_text, nullptr) != kRawClass) return -2;
    // A partial last sector means the sector arithmetic cannot be relied on. With whole sectors,
    // 4704000 bytes give 2000 sectors and 4096000 user bytes.
    if (length % kRaw) return 0;
    *sector_count = length / kRaw;
    *user_bytes = *sector_count * kUser;
    return 1;
}

int veskar_v1_track02_raw_offset_to_user_offset(uint64_t raw_offset, uint64_t length, const char *md5_text,
                                                uint64_t *user_offset) {
    if (user_offset) *user_offset = 0;
    if (!user_offset || !length || raw_offset >= length) return -1;
    if (class_of(md5_text, nullptr) != kRawClass) return -2;
    // An offset in the header or in the trailing 288 bytes has no user-data equivalent, so it
    // gives 0 rather than being rounded to the nearest user byte.
    if (length % kRaw || !in_user_data(raw_offset)) return 0;
    *user_offset = user_offset_of(raw_offset);
    return 1;
}

int veskar_v1_track02_copy_raw_user_data(const uint8_t *image, uint64_t length, const char *md5_text, uint8_t *dest,
                                         uint64_t capacity, uint64_t *copied) {
    if (copied) *copied = 0;
    if (!copied || !length || !image || !dest) return -1;
    if (class_of(md5_text, nullptr) != kRawClass) return -2;
    // The room needed is computed from the full sectors and checked before the length is tested
    // for a partial one. A buffer that is too small therefore gives -1 even when the length would
    // have given 0.
    if (capacity < length / kRaw * kUser) return -1;
    if (length % kRaw) return 0;
    const uint64_t sectors = length / kRaw;
    // Packs the user areas end to end: sector s goes from raw position s * 2352 + 16 to s * 2048.
    // Image and destination must not overlap, since memcpy is used.
    for (uint64_t s = 0; s < sectors; ++s) std::memcpy(dest + s * kUser, image + s * kRaw + kHeader, kUser);
    *copied = sectors * kUser;
    return 1;
}

// Copies count user bytes starting at a raw offset, stepping over the trailer and header between
// sectors. count measures user bytes and not raw bytes, so the range can reach further through the
// image than raw_offset + count.
int veskar_v1_track02_copy_raw_user_data_range(const uint8_t *image, uint64_t length, const char *md5_text,
                                               uint64_t raw_offset, uint64_t count, uint8_t *dest, uint64_t capacity,
                                               uint64_t *user_offset) {
    if (user_offset) *user_offset = 0;
    // The size test against length is only a first limit, because it ignores the bytes skipped
    // between sectors. The loop finds out whether enough user data really remains.
    if (!image || !dest || !user_offset || !md5_text || count == 0 || count > capacity || raw_offset >= length ||
        length - raw_offset < count) {
        return -1;
    }
    if (class_of(md5_text, nullptr) != kRawClass) return -2;
    if (length % kRaw || !in_user_data(raw_offset)) return 0;
    const uint64_t first = user_offset_of(raw_offset);
    uint64_t p = raw_offset, copied = 0;
    while (p < length) {
        const uint64_t c = p % kRaw;
        // Each step must land in user data, exactly where the previous one ended in user
        // coordinates. This keeps the copied bytes contiguous.
        if (!in_user_data(p) || user_offset_of(p) != first + copied) return 0;
        // Takes what is left of this sector's user area. For raw offset 2000 and count 100, the
        // first step takes 2064 - 2000 = 64 bytes and leaves 36 for the next sector.
        uint64_t take = kHeader + kUser - c;
        if (take > count - copied) take = count - copied;
        if (take > length - p) return -1;
        std::memcpy(dest + copied, image + p, (size_t)take);
        copied += take;
        if (copied == count) {
            *user_offset = first;
            return 1;
        }
        // Moves to column 16 of the next sector wherever this step began. From 2000 the move is
        // 2352 + 16 - 2000 = 368, giving 2368, whose user offset 2048 follows the first 64 bytes
        // taken from 1984.
        p += kRaw + kHeader - c;
    }
    // The image ended before count bytes were gathered. The parts already copied remain in dest,
    // so its contents count only when the result is 1.
    return -1;
}

// Gives both layouts one copy interface. Raw images go through the sector-skipping copy, while ISO
// images hold user data without gaps and can be copied directly, with the image offset itself as
// the user offset.
int track02_copy_startup_bitmap_bytes(const uint8_t *image, uint64_t length, const char *md5_text, uint64_t offset,
                                      uint64_t count, uint8_t *dest, uint64_t capacity, uint64_t *user_offset) {
    if (user_offset) *user_offset = 0;
    if (!image || !dest || !user_offset || !md5_text || count == 0 || count > capacity || offset >= length ||
        length - offset < count) {
        return -1;
    }
    const Class c = class_of(md5_text, nullptr);
    if (c == kRawClass) {
        return veskar_v1_track02_copy_raw_user_data_range(image, length, md5_text, offset, count, dest, capacity,
                                                          user_offset);
    }
    // The other half of variant 4 is refused along with unknown digests.
    if (c != kIso5 && c != kIso4a) return -2;
    std::memcpy(dest, image + offset, (size_t)count);
    *user_offset = offset;
    return 1;
}

// ================================================================ bank signal

namespace {

// Points the caller at static tables of three offsets, so nothing has to be released. The default
// case gives the ISO tables and keeps both pointers set for every value.
void anchors_of(int variant, const uint64_t **descriptors, const uint64_t **spans) {
    switch (variant) {
    case 1: *descriptors = g_jp_bin_descriptor_offsets, *spans = g_jp_bin_post_boundary_span_offsets; break;
    case 2: *descriptors = g_us_bin_descriptor_offsets, *spans = g_us_bin_post_boundary_span_offsets; break;
    case 3: *descriptors = g_us_clonecd_descriptor_offsets, *spans = g_us_clonecd_post_boundary_span_offsets; break;
    default: *descriptors = g_iso_descriptor_offsets, *spans = g_iso_post_boundary_span_offsets; break;
    }
}

// Records the facts that follow from the two fixed patterns, together with the anchors. Both
// arrays must hold three entries. The word values restate the pattern bytes, so 0xBE 0x80 read
// little-endian is 0x80BE, and they must change together with the patterns.
void fill_common(VeskarV1Track02BankSignal *out, const uint64_t *descriptors, const uint64_t *spans) {
    out->anchor_count = 3;
    out->first_descriptor_anchor = descriptors[0];
    out->descriptor_length = 18;
    out->first_word = 0x0020;
    out->last_word = 0x2020;
    out->stride = 0x0400;
    out->word_count = 9;
    out->first_span_anchor = spans[0];
    out->prefix_length = 16;
    out->span_length = 44;
    out->span_first_word = 0x80BE;
    out->span_last_word = 0x3F00;
    for (int i = 0; i < 3; ++i) {
        out->descriptor_anchors[i] = descriptors[i];
        out->span_anchors[i] = spans[i];
    }
}

}  // namespace

// Confirms that the byte patterns stand at the offsets expected for the variant, and that they
// occur nowhere else. Only a result of 1 makes the record usable, since a raw image with the wrong
// number of occurrences returns 0 after the fields have been filled.
int veskar_v1_track02_find_bank_signal(const uint8_t *image, uint64_t length, const char *md5_text,
                                       VeskarV1Track02BankSignal *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !md5_text || !length) return -1;
    int variant = 0;
    const Class c = class_of(md5_text, &variant);
    // Stored ahead of the class test so that a refused call still reports the variant number.
    out->variant = variant;
    if (c == kNone) return -2;
    const uint8_t *desc = g_us_iso_bank_stride_descriptor, *span = g_us_iso_post_boundary_span;
    if (c == kRawClass) {
        const uint64_t *descriptors = nullptr, *spans = nullptr;
        anchors_of(variant, &descriptors, &spans);
        const uint64_t d_count = occurrences(image, length, desc, 18);
        uint64_t p_count = 0, s_count = 0;
        prefix_and_span_occurrences(image, length, &p_count, &s_count);
        // All six fixed places must match before anything is recorded, so an image that matches
        // only in part leaves just the variant in the record.
        for (int i = 0; i < 3; ++i) {
            if (!holds(image, length, descriptors[i], desc, 18)) return 0;
        }
        for (int i = 0; i < 3; ++i) {
            if (!holds(image, length, spans[i], span, 44)) return 0;
        }
        fill_common(out, descriptors, spans);
        out->descriptor_occurrences = d_count;
        out->prefix_occurrences = p_count;
        out->span_occurrences = s_count;
        out->sector_size = kRaw;
        out->header_size = kHeader;
        for (int i = 0; i < 3; ++i) {
            // Splits each anchor into a sector and an offset into its user data: 7388678 becomes
            // sector 3141 and 1046 - 16 = 1030.
            const uint64_t dr = descriptors[i] % kRaw, sr = spans[i] % kRaw;
            out->descriptor_sectors[i] = descriptors[i] / kRaw;
            out->descriptor_sector_offsets[i] = dr >= kHeader ? dr - kHeader : dr;
            out->span_sectors[i] = spans[i] / kRaw;
            out->span_sector_offsets[i] = sr >= kHeader ? sr - kHeader : sr;
            // These tests are what cd_sync_before relies on. The header word is recorded only when
            // a sync pattern stands 16 bytes before the span, meaning the span opens a sector's
            // user data; otherwise the found flag stays 0 and the search goes on.
            if (length >= 16 && spans[i] >= 16 && length - spans[i] >= 44 && cd_sync_before(image, spans[i])) {
                out->span_header_words[i] = gk_le32(image + spans[i] - 4);
                out->span_header_offsets[i] = spans[i] - 4;
                out->span_sync_offsets[i] = spans[i] - 16;
                out->span_sync_found[i] = 1;
            }
        }
        // Finding the patterns at the expected places is not enough. A fourth copy elsewhere would
        // make the anchors ambiguous, so each count must be exactly three.
        return d_count == 3 && p_count == 3 && s_count == 3 ? 1 : 0;
    }
    // For this class no signal is looked for, only whether the image has content. An image of
    // nothing but zeros gives -3, and the first nonzero byte gives the ordinary 0.
    if (c == kIso4b) {
        for (uint64_t i = 0; i < length; ++i) {
            if (image[i]) return 0;
        }
        return -3;
    }
    // The last span starts at 5996544 and is 44 bytes long, so 5996588 bytes is the smallest image
    // that can hold all three banks.
    if (length > 5996587) {
        bool ok = occurrences(image, length, desc, 18) == 3 && occurrences(image, length, span, 44) == 3;
        for (int i = 0; i < 3 && ok; ++i) {
            ok = holds(image, length, g_iso_descriptor_offsets[i], desc, 18) &&
                 holds(image, length, g_iso_post_boundary_span_offsets[i], span, 44);
        }
        if (ok) {
            fill_common(out, g_iso_descriptor_offsets, g_iso_post_boundary_span_offsets);
            out->descriptor_occurrences = out->prefix_occurrences = out->span_occurrences = 3;
            return 1;
        }
    }
    // Only variant 5 goes on to the single-bank layout, and it needs 12288 + 44 = 12332 bytes.
    if (c == kIso4a || length < kShortMinimum) return 0;
    // A single-bank image: descriptor, zero fill, span.
    if (!holds(image, length, kShortDescriptor, desc, 18)) return 0;
    // The gap from 5526 up to 12288, 6762 bytes, must be entirely zero. This tells a real
    // single-bank image from a longer one that happens to carry both patterns at these places.
    for (uint64_t i = kShortDescriptorEnd; i < kShortSpan; ++i) {
        if (image[i]) return 0;
    }
    if (!holds(image, length, kShortSpan, span, 44)) return 0;
    const uint64_t descriptors[3] = {kShortDescriptor, 0, 0}, spans[3] = {kShortSpan, 0, 0};
    fill_common(out, descriptors, spans);
    // fill_common assumes three anchors, so the count is corrected afterwards. The two unused
    // anchor entries stay 0 and must not be read as offsets.
    out->anchor_count = 1;
    out->descriptor_end = kShortDescriptorEnd;
    out->zero_fill_length = kShortSpan - kShortDescriptorEnd;
    out->descriptor_occurrences = occurrences(image, length, desc, 18);
    prefix_and_span_occurrences(image, length, &out->prefix_occurrences, &out->span_occurrences);
    return out->descriptor_occurrences == 1 && out->prefix_occurrences == 1 && out->span_occurrences == 1 ? 1 : 0;
}

const char *veskar_v1_track02_signal_status_name(int code) {
    switch (code) {
    case -3: return "insufficient-zero-image";
    case -2: return "unsupported-variant";
    case -1: return "bad-input";
    case 0: return "not-found";
    case 1: return "ok";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_variant_name(int variant) {
    static const char *const names[] = {"jp-bin", "us-bin", "us-clonecd-raw", "jp-rev1-iso", "us-iso"};
    // Variants count from 1 and the table from 0. The range test covers exactly the five names, so
    // 0 and other values outside it give "unknown".
    return variant >= 1 && variant <= 5 ? names[variant - 1] : "unknown";
}

// ================================================================ windows

const char *veskar_v1_track02_user_data_window_role_name(int role) {
    switch (role) {
    case 1: return "bank-descriptor-table";
    case 2: return "post-boundary-span";
    case 3: return "initial-level-candidate";
    default: return "unknown";
    }
}

// Lists the descriptor and the span of each anchor in turn, then one initial-level window if it
// can be bound. Within a role, the order of entries therefore follows the anchor order, which is
// what the ordinal in the copy by role counts.
int veskar_v1_track02_catalog_user_data_windows(const uint8_t *image, uint64_t length, const char *md5_text,
                                                VeskarV1Track02UserDataWindows *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !length || !md5_text) return -1;
    int variant = 0;
    const Class c = class_of(md5_text, &variant);
    out->variant = variant;
    // Narrower than the signal search: a variant 5 image can have a signal but is refused here.
    if (c != kRawClass && c != kIso4a) return -2;
    VeskarV1Track02BankSignal signal;
    const int found = veskar_v1_track02_find_bank_signal(image, length, md5_text, &signal);
    if (found != 1) return found;
    // Large enough for the longer of the two pieces. The bytes themselves are not kept; the copy
    // is made to prove that the piece is reachable as user data and to learn its user offset.
    uint8_t bytes[44];
    for (uint64_t i = 0; i < signal.anchor_count && i < 3; ++i) {
        const struct {
            int32_t role;
            uint64_t at, n;
        } pieces[2] = {{VESKAR_WINDOW_ROLE_DESCRIPTOR, signal.descriptor_anchors[i], 18},
                       {VESKAR_WINDOW_ROLE_SPAN, signal.span_anchors[i], 44}};
        for (const auto &piece : pieces) {
            uint64_t user = 0;
            const int copied = track02_copy_startup_bitmap_bytes(image, length, md5_text, piece.at, piece.n, bytes,
                                                                 sizeof bytes, &user);
            if (copied != 1) return copied;
            // A full table is not an error. The excess is counted in overflow so that a caller can
            // tell that the list is incomplete.
            if (out->count >= (uint64_t)VESKAR_WINDOWS_MAX) {
                ++out->overflow;
                continue;
            }
            VeskarV1Track02UserDataWindow &w = out->windows[out->count++];
            w.role = piece.role;
            w.iso = c == kIso4a;
            w.image_offset = piece.at;
            w.user_offset = user;
            w.length = piece.n;
            w.anchor_index = i;
            w.candidate_index = -1;
        }
    }
    // The initial-level candidate bound at the first table.
    if (signal.anchor_count > 0) {
        VeskarV1Track02InitialLevelBinding binding;
        // A candidate that cannot be bound, or that has no user offset, is simply left out. The
        // catalogue still succeeds with the fixed windows.
        if (veskar_v1_track02_bind_initial_level_candidate(image, length, md5_text, signal.descriptor_anchors[0],
                                                           &binding) == 1 &&
            binding.candidate.user_offset_valid) {
            if (out->count >= (uint64_t)VESKAR_WINDOWS_MAX) {
                ++out->overflow;
            } else {
                VeskarV1Track02UserDataWindow &w = out->windows[out->count++];
                w.role = VESKAR_WINDOW_ROLE_INITIAL_LEVEL;
                w.iso = c == kIso4a;
                w.image_offset = binding.candidate.offset;
                w.user_offset = binding.candidate.user_offset;
                w.length = binding.candidate.length;
                w.anchor_index = 0;
                w.candidate_index = binding.chosen_index;
            }
        }
    }
    return 1;
}

// Builds the whole catalogue again on each call, including its searches through the image, so a
// caller that needs many windows pays for the scan each time. dest must hold the complete window;
// there is no partial copy.
int veskar_v1_track02_copy_user_data_window_by_role(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    int role, uint64_t ordinal, uint8_t *dest, uint64_t capacity,
                                                    uint64_t *copied, VeskarV1Track02UserDataWindow *entry) {
    if (copied) *copied = 0;
    if (entry) std::memset(entry, 0, sizeof *entry);
    if (role == 0 || !image || !length || !dest || !copied) return -1;
    VeskarV1Track02UserDataWindows windows;
    const int catalogued = veskar_v1_track02_catalog_user_data_windows(image, length, md5_text, &windows);
    if (catalogued != 1) return catalogued;
    uint64_t seen = 0;
    for (uint64_t i = 0; i < windows.count; ++i) {
        const VeskarV1Track02UserDataWindow &w = windows.windows[i];
        // seen advances only when the role matches, because the second test is skipped otherwise.
        // Ordinal 1 with the span role therefore picks the second span and not the second window.
        if (w.role != role || seen++ != ordinal) continue;
        if (capacity < w.length) return -1;
        const Class c = class_of(md5_text, nullptr);
        if ((w.iso && c != kIso4a) || (!w.iso && c != kRawClass)) return -2;
        uint64_t user = 0;
        const int result = track02_copy_startup_bitmap_bytes(image, length, md5_text, w.image_offset, w.length, dest,
                                                             capacity, &user);
        if (result != 1) return result;
        // The offset found by the copy must agree with the one catalogued. On a mismatch dest has
        // already been written, but copied stays 0.
        if (user != w.user_offset) return 0;
        *copied = w.length;
        if (entry) *entry = w;
        return 1;
    }
    return 0;
}

// Reads the four header bytes before a span as one little-endian word, after confirming the sector
// sync. For variant 2 and anchor 0 the span is at 2970592, so the word is at 2970588 and the sync
// at 2970576, the start of sector 1263. The span's own bytes are not compared.
int veskar_v1_track02_find_audio_bank_marker(const uint8_t *image, uint64_t length, const char *md5_text,
                                             int anchor_index, uint32_t *value, uint64_t *value_offset,
                                             uint64_t *sync_offset) {
    if (value) *value = 0;
    if (value_offset) *value_offset = 0;
    if (sync_offset) *sync_offset = 0;
    if (!image || !md5_text || !value || !value_offset || !sync_offset || anchor_index < 0 || anchor_index > 2) {
        return -1;
    }
    int variant = 0;
    class_of(md5_text, &variant);
    // Tests the variant rather than the class, because variant 3 is raw as well but is not
    // accepted here.
    if (variant != 1 && variant != 2) return -2;
    const uint64_t *descriptors = nullptr, *spans = nullptr;
    anchors_of(variant, &descriptors, &spans);
    const uint64_t anchor = spans[anchor_index];
    // The first tests keep anchor - 16 from wrapping and the later ones keep the span inside the
    // image, as cd_sync_before requires.
    if (length < 16 || anchor < 16 || anchor > length || length - anchor < 44) return 0;
    if (!cd_sync_before(image, anchor)) return 0;
    *value = gk_le32(image + anchor - 4);
    *value_offset = anchor - 4;
    *sync_offset = anchor - 16;
    return 1;
}

const char *veskar_v1_track02_source_evidence(void) {
    return "Track 02 sector arithmetic after ECMA-130 Mode 1; bank anchors from the disc's own tables";
}

// ================================================================ descriptor tables

int veskar_v1_track02_decode_descriptor_table(const uint8_t *bytes, uint64_t length, uint16_t stride,
                                              VeskarV1Track02DescriptorTable *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!bytes || length <= 17 || stride == 0) return -1;
    out->word_count = VESKAR_DESCRIPTOR_WORDS;
    for (int i = 0; i < VESKAR_DESCRIPTOR_WORDS; ++i) out->words[i] = gk_le16(bytes + 2 * i);
    out->stride = stride;
    out->first = out->words[0];
    out->last = out->words[8];
    // This sum is cut to 16 bits and may wrap; the closing test repeats it in 32 bits. With the
    // disc's table, 0x2020 + 0x0400 gives 0x2420.
    out->end = (uint16_t)(out->last + stride);
    // Recorded for the caller and not enforced, so a table can decode successfully while in_bank
    // is false. With first 0x0020, stride 0x0400 and end 0x2420, both conditions hold.
    out->in_bank = out->first >= 32 && (uint16_t)(stride + 0x2020) >= out->end;
    if (out->first == 0) return -3;
    // Order is checked in full before spacing, so a table with both problems reports -3. The
    // decoded words stay in out for either code.
    for (int i = 1; i < VESKAR_DESCRIPTOR_WORDS; ++i) {
        if (out->words[i] <= out->words[i - 1]) return -3;
    }
    for (int i = 1; i < VESKAR_DESCRIPTOR_WORDS; ++i) {
        if (out->words[i] - out->words[i - 1] != stride) return -4;
    }
    if ((uint32_t)out->last + stride > 0xFFFFu) return -4;
    return 1;
}

// Treats each table word as the start of a window in the bank around the table, and records where
// the nonzero bytes lie. The result is built in a local and copied only at the end, so a failed
// binding leaves out zeroed.
int veskar_v1_track02_bind_descriptor_windows(const uint8_t *image, uint64_t length, uint64_t position,
                                              const VeskarV1Track02DescriptorTable *table,
                                              VeskarV1Track02DescriptorWindows *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !table || table->word_count != VESKAR_DESCRIPTOR_WORDS || table->stride == 0) return -1;
    // The table is taken to stand 5508 bytes into its bank, so a smaller position would make the
    // bank start wrap below zero.
    if (position < 5508 || position > length || length - position < 18) return 0;
    VeskarV1Track02DescriptorWindows w{};
    w.count = VESKAR_DESCRIPTOR_WORDS;
    w.bank_start = position - 5508;
    w.table_position = position;
    w.stride = table->stride;
    for (int i = 0; i < VESKAR_DESCRIPTOR_WORDS; ++i) {
        VeskarV1Track02DescriptorWindow &win = w.windows[i];
        win.index = (uint64_t)i;
        win.word = table->words[i];
        win.start = w.bank_start + table->words[i];
        win.length = table->stride;
        // Every window must lie fully inside the image. One that runs past the end fails the whole
        // binding instead of being shortened.
        if (win.start > length || length - win.start < win.length) return 0;
        for (uint64_t b = 0; b < win.length; ++b) {
            if (!image[win.start + b]) continue;
            // Both nonzero positions are offsets into the image, not into the window. They mean
            // something only when nonzero_count is not 0.
            if (!win.nonzero_count) win.first_nonzero = win.start + b;
            win.last_nonzero = win.start + b;
            ++win.nonzero_count;
        }
        // The table must fit whole: at least 18 bytes have to remain between position and the
        // window's end. The comparison with the end comes first so that the subtraction cannot
        // wrap.
        win.holds_table = position >= win.start && position <= win.start + win.length &&
                          win.start + win.length - position > 17;
        win.kind = win.holds_table ? 3 : win.nonzero_count ? 2 : 1;
    }
    // With the disc's words, window 5 covers bank offsets 5152 to 6175 and so contains the table
    // at 5508. If it does not, the words and the position do not belong together.
    if (!w.windows[5].holds_table) return 0;
    *out = w;
    return 1;
}

// Turns the window kinds into roles relative to the table: 2 holds the table, 3 is data before it,
// 4 is data after it, and 1 is zero fill on either side. Before and after go by entry index.
int veskar_v1_track02_bind_descriptor_entry_roles(const uint8_t *image, uint64_t length, uint64_t position,
                                                  const VeskarV1Track02DescriptorTable *table,
                                                  VeskarV1Track02DescriptorRoles *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !table) return -1;
    VeskarV1Track02DescriptorWindows w;
    const int bound = veskar_v1_track02_bind_descriptor_windows(image, length, position, table, &w);
    if (bound != 1) return bound < 0 ? bound : 0;
    int table_window = -1;
    for (int i = 0; i < VESKAR_DESCRIPTOR_WORDS && table_window < 0; ++i) {
        if (w.windows[i].holds_table) table_window = i;
    }
    if (table_window < 0) return 0;
    for (int i = 0; i < VESKAR_DESCRIPTOR_WORDS; ++i) {
        const VeskarV1Track02DescriptorWindow &win = w.windows[i];
        VeskarV1Track02DescriptorRole &r = out->entries[i];
        r.index = win.index;
        r.word = win.word;
        r.start = win.start;
        r.length = win.length;
        r.holds_table = i == table_window;
        if (i == table_window) {
            r.role = 2;
            if (position > 0) {
                r.byte_before_table = image[position - 1];
                r.byte_before_is_0x60 = image[position - 1] == 0x60;
            }
            r.no_data_after_table = 1;
            for (uint64_t at = position + 18; at < win.start + win.length; ++at) {
                if (image[at]) {
                    // Given relative to the window's start, unlike the nonzero positions of the
                    // bound windows. It is meaningful only while no_data_after_table is 0.
                    r.first_data_after_table = at - win.start;
                    r.no_data_after_table = 0;
                    break;
                }
            }
        } else if (win.nonzero_count) {
            r.role = i < table_window ? 3 : 4;
        } else {
            r.role = 1;
        }
    }
    return 1;
}

// Returns an index into the caller's array, or -1 if no entry holds the table. count must not
// exceed the real number of entries.
int veskar_v1_track02_find_descriptor_window_entry_index(const VeskarV1Track02DescriptorRole *roles, uint64_t count) {
    if (!roles) return -1;
    for (uint64_t i = 0; i < count; ++i) {
        if (roles[i].holds_table) return (int)i;
    }
    return -1;
}

const char *veskar_v1_track02_table_decode_status_name(int status) {
    switch (status) {
    case -4: return "wrong-stride";
    case -3: return "not-strictly-ascending";
    case -2: return "wrong-entry-count";
    case -1: return "bad-input";
    case 0: return "not-found";
    case 1: return "ok";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_descriptor_window_kind_name(int kind) {
    switch (kind) {
    case 1: return "zero-fill";
    case 2: return "data";
    case 3: return "descriptor-table";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_descriptor_entry_role_name(int role) {
    switch (role) {
    case 1: return "reserved-zero-fill";
    case 2: return "contains-descriptor-table";
    case 3: return "pre-descriptor-data";
    case 4: return "post-descriptor-data";
    default: return "unknown";
    }
}

// Feeds eight bytes, lowest first, whatever the width of the original value, so the hash does not
// depend on the machine's byte order. The value 0x0400 goes in as 00, 04 and six more zeros.
uint32_t plan_hash_size(uint32_t hash, uint64_t value) {
    for (int i = 0; i < 8; ++i) hash = gk_fnv1a32_byte(hash, (uint8_t)(value >> (8 * i)));
    return hash;
}

// ================================================================ sector receipts

int veskar_v1_track02_capture_nonstartup_sector_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                        VeskarV1Track02SectorReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!image || !length || !md5_text) return -1;
    int variant = 0;
    if (class_of(md5_text, &variant) != kRawClass) return -2;
    VeskarV1Track02BankSignal signal;
    const int found = veskar_v1_track02_find_bank_signal(image, length, md5_text, &signal);
    if (found != 1) return found;
    out->variant = variant;
    out->anchor_count = signal.anchor_count;
    if (signal.anchor_count == 0) return 1;
    // User offsets of window starts are filled in only when the image is whole sectors; otherwise
    // they stay 0.
    const bool whole = length % kRaw == 0;
    uint32_t hash = kFnvBasis;
    for (uint64_t a = 0; a < signal.anchor_count && a < 3; ++a) {
        const uint64_t position = signal.descriptor_anchors[a];
        out->positions[a] = position;
        VeskarV1Track02DescriptorTable table;
        VeskarV1Track02DescriptorRoles roles;
        if (position > length || length - position < 18 ||
            veskar_v1_track02_decode_descriptor_table(image + position, 18, 1024, &table) != 1 ||
            veskar_v1_track02_bind_descriptor_entry_roles(image, length, position, &table, &roles) != 1) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        for (int e = 0; e < VESKAR_DESCRIPTOR_WORDS; ++e) {
            const VeskarV1Track02DescriptorRole &r = roles.entries[e];
            // Role 4 is data after the table. Zero-filled windows, and those at or before the
            // table, are left out, so the window count can differ between anchors.
            if (r.role != 4) continue;
            if (out->window_counts[a] >= (uint64_t)VESKAR_RECEIPT_WINDOWS || r.start > length ||
                length - r.start < r.length) {
                std::memset(out, 0, sizeof *out);
                return 0;
            }
            VeskarV1Track02ReceiptWindow &w = out->windows[a][out->window_counts[a]++];
            w.entry_index = r.index;
            w.start = r.start;
            w.length = r.length;
            // The last byte is inclusive, hence the - 1. For variant 2, entry 6 starts at 7383170
            // + 6176 = 7389346 in sector 3141 and ends at 7390369 in sector 3142.
            const uint64_t last = r.start + r.length - 1;
            w.start_sector = r.start / kRaw;
            w.end_sector = last / kRaw;
            if (whole && in_user_data(r.start)) {
                w.start_in_user_data = 1;
                w.start_sector_user_offset = r.start % kRaw - kHeader;
                w.start_user_offset = user_offset_of(r.start);
            }
            w.crosses_sector = w.start_sector != w.end_sector;
            bool header = false;
            // Any byte outside user data sets this, the 288 trailing bytes included. A window that
            // crosses into the next sector always sets it, since 304 such bytes lie in between.
            for (uint64_t p = r.start; p <= last && !header; ++p) header = !in_user_data(p);
            w.touches_header = header;
            if (header) {
                // The meaning depends on touches_header: here it is the raw column of the last
                // byte, while in the other branch it is the offset within the sector's user data.
                w.end_position = last % kRaw;
            } else {
                w.all_user_data = 1;
                w.last_user_offset = user_offset_of(last);
                w.end_position = w.last_user_offset & 0x7FF;
            }
            // Hashes the raw bytes as stored, so header and trailing bytes count too when the
            // window spans them.
            w.hash = fnv_bytes(kFnvBasis, image + r.start, r.length);
            w.flags[0] = w.flags[1] = 1;
            // The order of these values is part of the hash; changing it, or adding a field,
            // changes every receipt hash.
            hash = plan_hash_size(hash, a);
            hash = plan_hash_size(hash, w.entry_index);
            hash = plan_hash_size(hash, w.start);
            hash = plan_hash_size(hash, w.start_user_offset);
            hash = plan_hash_size(hash, w.hash);
        }
    }
    out->hash = hash;
    out->valid = 1;
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}

// Compares variant 1 with variant 2, anchor by anchor. A return of 1 means only that the
// comparison ran: agreement must be read from the masks, where bit i stands for anchor i.
int veskar_v1_track02_compare_nonstartup_sector_layout_variants(const VeskarV1Track02SectorReceipt *a,
                                                                const VeskarV1Track02SectorReceipt *b,
                                                                VeskarV1Track02SectorComparison *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!a || !b) return -1;
    auto verified = [](const VeskarV1Track02SectorReceipt *r) {
        return r->valid && r->flags[0] && r->flags[1] && r->flags[2];
    };
    // A cleared receipt has valid and its flags at 0, so the output of a failed capture is refused
    // here.
    if (!verified(a) || !verified(b)) return -2;
    if (!((a->variant == 1 && b->variant == 2) || (a->variant == 2 && b->variant == 1))) return -3;
    // Puts the pair in a fixed order, so swapping the arguments gives the same result and the same
    // hash.
    const VeskarV1Track02SectorReceipt *jp = a->variant == 1 ? a : b, *us = a->variant == 1 ? b : a;
    out->flags[0] = out->flags[1] = 1;
    out->variants[0] = 1;
    out->variants[1] = 2;
    for (uint64_t i = 0; i < 3; ++i) {
        // An anchor absent from either receipt is skipped without an error, and so is one whose
        // window counts differ; its bit in compared_mask stays 0.
        if (i >= jp->anchor_count || i >= us->anchor_count || !jp->positions[i] || !us->positions[i]) continue;
        const uint64_t n = jp->window_counts[i];
        if (n < 1 || n > (uint64_t)VESKAR_RECEIPT_WINDOWS || n != us->window_counts[i]) continue;
        out->compared_mask |= 1u << i;
        out->window_counts[i] = n;
        bool layout = true, bytes = true;
        uint32_t hash = kFnvBasis;
        for (uint64_t k = 0; k < n; ++k) {
            const VeskarV1Track02ReceiptWindow &x = jp->windows[i][k], &y = us->windows[i][k];
            // Starts are compared relative to the table, since the two images are shifted against
            // each other. Entry 6 gives 6176 - 5508 = 668 in both, although its raw starts differ
            // by one sector.
            const uint64_t rx = x.start - jp->positions[i], ry = y.start - us->positions[i];
            if (x.entry_index != y.entry_index || x.length != y.length || rx != ry ||
                x.start_in_user_data != y.start_in_user_data || x.crosses_sector != y.crosses_sector ||
                x.touches_header != y.touches_header || x.all_user_data != y.all_user_data) {
                layout = false;
            }
            if (x.hash != y.hash) bytes = false;
            // Only one side is hashed. That is enough, because the hash is kept only if the layout
            // matched, in which case the other side would feed the same values.
            hash = plan_hash_size(hash, x.entry_index);
            hash = plan_hash_size(hash, x.length);
            hash = plan_hash_size(hash, rx);
            for (int32_t flag : {x.start_in_user_data, x.crosses_sector, x.touches_header, x.all_user_data}) {
                hash = plan_hash_size(hash, (uint64_t)(int64_t)flag);
            }
        }
        // Byte equality is reported only for matching layouts. An anchor in layout_mask is
        // therefore in exactly one of identical_mask and differing_mask, and an anchor that fails
        // here is in neither.
        if (!layout) continue;
        out->layout_mask |= 1u << i;
        out->layout_hashes[i] = hash;
        if (bytes) out->identical_mask |= 1u << i;
        else out->differing_mask |= 1u << i;
    }
    uint32_t hash = kFnvBasis;
    for (uint32_t mask : {out->compared_mask, out->layout_mask, out->identical_mask, out->differing_mask}) {
        hash = plan_hash_size(hash, mask);
    }
    // Anchors without a matching layout add a layout hash of 0, so all three always contribute and
    // the sequence keeps its length.
    for (int i = 0; i < 3; ++i) {
        hash = plan_hash_size(hash, out->window_counts[i]);
        hash = plan_hash_size(hash, out->layout_hashes[i]);
    }
    out->hash = hash;
    out->status = 1;
    out->result = 1;
    return 1;
}

const char *veskar_v1_track02_nonstartup_sector_layout_comparison_status_name(int status) {
    switch (status) {
    case -3: return "unsupported-variant-pair";
    case -2: return "unverified-receipt";
    case -1: return "bad-input";
    case 1: return "ok";
    default: return "unknown";
    }
}
