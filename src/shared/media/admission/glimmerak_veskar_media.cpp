/*
 * Works out how a copy of the disc is stored and fills a GlimmerakVeskarMedia record with its
 * layout and track paths. A path is sorted by extension: sheets go through the CUE parser, zip and
 * rar packages through their sheets or a CloneCD control file, and bare images are taken as they
 * are. Parsing leaves names as the sheet writes them; a later step turns them into disk, archive
 * or slice paths. Folder searches walk a bounded number of files and classify what they find
 * through visitors that share a context.
 */
#include "shared/media/admission/glimmerak_veskar_media.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/containers/asset_iso.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"

namespace {

// Turns sector numbers of a raw image into byte offsets and lengths.
constexpr uint64_t k_raw_sector = 2352;
constexpr uint64_t k_frames_per_minute = 4500;  // 60 seconds of 75 frames

// The two rar packages known to hold the disc: a CUE sheet naming a Track 02
// ISO that the package stores cut in two parts.
struct RarEdition {
    const char *cue_member;
    // The name the sheet itself must give for Track 02; it is compared without regard to case.
    const char *track02_member;
    // The two parts are joined in this order, and the digest of the joined bytes depends on it.
    const char *first_part;
    const char *second_part;
    const char *version_id;  // the catalogue row of the two parts joined
};
const RarEdition k_rar_editions[] = {
    {"VKUS.cue", "VKUS02.iso", "VKUS19.iso", "VKUS02End.iso", "pce-en-iso"},
    {"VKJP.cue", "VKJP02.iso", "VKJP19.iso", "VKJP02End.iso", "pce-jp-cue-iso"},
};

// The joined image's digest, as the catalogue names it ("" when it names
// none: nothing then matches).
const char *joined_md5(const RarEdition &row) {
    const M12AssetVersion *v =
        M12_Catalogue_GetVersion("veskar", M12_Catalogue_FindVersionIndex("veskar", row.version_id));
    return v && v->md5 ? v->md5 : "";
}

// ------------------------------------------------------------ text helpers

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The keyword followed by a blank; the text after that blank, else null.
const char *after_keyword(const char *line, const char *keyword) {
    // "FILE x" gives a pointer to "x", while "FILENAME x" gives null because no blank follows the
    // keyword. One blank is passed over; callers skip any more.
    size_t n = std::strlen(keyword);
    if (!gk_ascii_has_prefix_nocase(line, keyword) || !is_blank(line[n])) return nullptr;
    return line + n + 1;
}

const char *skip_blanks(const char *p) {
    while (is_blank(*p)) ++p;
    return p;
}

// A word of the line ("AUDIO", "BINARY") equal to `word` and ended by the
// end or a blank.
bool word_is(const char *text, const char *word) {
    // A longer word does not match: "BINARY" is found in "BINARY" and "BINARY x" but not in
    // "BINARYX".
    size_t n = std::strlen(word);
    return gk_ascii_has_prefix_nocase(text, word) && (text[n] == '\0' || is_blank(text[n]));
}

// Copies when the whole text fits; otherwise leaves the slot alone.
bool put(char *slot, size_t size, const char *text) {
    // A text that does not fit is refused, not cut, since a shortened path would name another
    // file. Callers that ignore the result keep the slot's earlier value.
    size_t n = std::strlen(text);
    if (n >= size) return false;
    std::memcpy(slot, text, n + 1);
    return true;
}

// The last component of a path ("/" and "\" both separate).
const char *last_component(const char *path) {
    const char *leaf = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') leaf = p + 1;
    }
    return leaf;
}

// The extension of the last component (from its last '.'), or "".
const char *extension_of(const char *path) {
    // Looking only in the last component keeps a dot in a folder name from counting: "a.zip/file"
    // has no extension.
    const char *dot = std::strrchr(last_component(path), '.');
    return dot ? dot : "";
}

// ------------------------------------------------------------ files

// A whole file of at most `limit` bytes, zero-terminated; null when it cannot
// be opened or read whole, or is longer.
char *read_small_file(const char *path, size_t limit, size_t *out_size) {
    *out_size = 0;
    // On success the caller owns the buffer and releases it with std::free.
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return nullptr;
    struct stat st;
    // The size is taken from the open file, so it belongs to the same file that is read below, and
    // the limit is applied before anything is allocated.
    if (::fstat(fileno(fp), &st) != 0 || st.st_size < 0 || (uint64_t)st.st_size > limit) {
        std::fclose(fp);
        return nullptr;
    }
    size_t size = (size_t)st.st_size;
    char *text = static_cast<char *>(std::malloc(size + 1));
    if (!text) {
        std::fclose(fp);
        return nullptr;
    }
    size_t got = size > 0 ? std::fread(text, 1, size, fp) : 0;
    // Asking for one more byte shows whether the file grew after its size was taken. Such a file
    // is refused, as is one that came up short.
    bool more = std::fgetc(fp) != EOF;
    std::fclose(fp);
    if (got != size || more) {
        std::free(text);
        return nullptr;
    }
    text[size] = '\0';
    *out_size = size;
    return text;
}

bool opens_for_reading(const char *path) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return false;
    std::fclose(fp);
    return true;
}

// A primary volume descriptor at sector 16, in 2,048-byte sectors or in raw
// 2,352-byte sectors.
int iso9660_test(const char *path) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    uint32_t extent = 0;
    uint32_t length = 0;
    // The second form is tried only when the first finds no root directory.
    int ok = iso_root_directory(fp, 0, &extent, &length) || iso_root_directory(fp, 1, &extent, &length);
    std::fclose(fp);
    return ok ? 1 : 0;
}

// ------------------------------------------------------------ CUE grammar

struct CueState {
    // The parser clears this struct with memset, so its members must stay plain data.
    GlimmerakVeskarMedia *m;
    // The name from the latest FILE line. TRACK lines take it as their file until another FILE
    // line replaces it.
    char file[VESKAR_MEDIA_PATH_SIZE];
    bool have_file;
    bool file_binary;
    // Keeps data_path on the sheet's first file; a data track found later still overwrites it.
    bool first_file_taken;
    int track;  // number of the current track, 0 before the first TRACK
    // This and the counters below are counts and not flags, because a repeated Track 01, MODE1
    // line or INDEX must be told from a single one.
    int track01_audio;
    int track01_index01;
    int track02_index01;
    int mode1_tracks;
    int mode1_sector;
};

// mm:ss:ff to the end of the text; minutes are unbounded but must not
// overflow the sector count.
bool parse_time(const char *p, uint64_t *sector) {
    // "00:02:10" gives 0 * 4500 + 2 * 75 + 10 = 160. On failure *sector is left alone.
    uint64_t v[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            // Fifteen digits keep the minutes below 10^15, and times 4,500 that is about 4.5 *
            // 10^18, which fits in 64 bits.
            if (++digits > 15) return false;
            v[part] = v[part] * 10 + (uint64_t)(*p - '0');
            ++p;
        }
        if (digits == 0) return false;
        if (part < 2) {
            if (*p != ':') return false;
            ++p;
        }
    }
    // Seconds run from 0 to 59 and frames from 0 to 74. Anything after the frames fails the time;
    // cue_line has already removed trailing blanks.
    if (*p != '\0' || v[1] >= 60 || v[2] > 74) return false;
    *sector = v[0] * k_frames_per_minute + v[1] * 75 + v[2];
    return true;
}

// Takes a quoted name, which may hold blanks, or a bare one that ends at the first blank. False
// makes the whole sheet fail, as with the other line readers.
bool cue_file_line(CueState *s, const char *rest) {
    const char *p = skip_blanks(rest);
    const char *name = p;
    size_t n = 0;
    if (*p == '"') {
        name = p + 1;
        const char *close = std::strchr(name, '"');
        if (!close) return false;
        n = (size_t)(close - name);
        p = close + 1;
    } else {
        while (p[n] && !is_blank(p[n])) ++n;
        p += n;
    }
    // The strict limit leaves room for the terminator written after the copy.
    if (n == 0 || n >= VESKAR_MEDIA_PATH_SIZE) return false;
    const char *type = skip_blanks(p);
    if (!*type) return false;
    std::memcpy(s->file, name, n);
    s->file[n] = '\0';
    s->have_file = true;
    s->file_binary = word_is(type, "BINARY");
    GlimmerakVeskarMedia *m = s->m;
    if (!s->first_file_taken) {
        put(m->data_path, sizeof m->data_path, s->file);
        s->first_file_taken = true;
    }
    // These count FILE lines, not different files. The sheet's layout is chosen from them.
    if (has_case_suffix(s->file, ".bin")) ++m->bin_file_count;
    if (has_case_suffix(s->file, ".iso")) ++m->iso_file_count;
    if (has_case_suffix(s->file, ".ogg")) ++m->ogg_file_count;
    if (has_case_suffix(s->file, ".wav")) ++m->wav_file_count;
    return true;
}

// A track belongs to the latest FILE line, so a TRACK line before any FILE line fails the sheet.
bool cue_track_line(CueState *s, const char *rest) {
    const char *p = skip_blanks(rest);
    int number = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        // The number stops growing once it reaches 1000, so a long run of digits cannot overflow
        // the int and still fails the limit of 99.
        if (number < 1000) number = number * 10 + (*p - '0');
        ++digits;
        ++p;
    }
    const char *type = skip_blanks(p);
    if (digits == 0 || !*type || number < 1 || number > 99 || !s->have_file) return false;
    GlimmerakVeskarMedia *m = s->m;
    s->track = number;
    if (word_is(type, "AUDIO")) {
        ++m->audio_track_count;
        if (number == 1) {
            ++s->track01_audio;
            put(m->track01_path, sizeof m->track01_path, s->file);
        }
        if (number == 3) put(m->track03_path, sizeof m->track03_path, s->file);
        return true;
    }
    // Only Track 02 is accepted as the data track, and its file must be declared BINARY. A data
    // mode on another track number is passed over without an error.
    if (number == 2 && (gk_ascii_has_prefix_nocase(type, "MODE1/") ||
                        gk_ascii_has_prefix_nocase(type, "MODE2/"))) {
        if (!s->file_binary) return false;
        m->has_data_track = 1;
        m->data_track_number = 2;
        put(m->data_path, sizeof m->data_path, s->file);
        put(m->track02_path, sizeof m->track02_path, s->file);
        // MODE2 and other MODE1 sector sizes leave the counter alone. The track is recorded, but
        // single_data_track and data_sector_size then come out as 0.
        if (gk_ascii_has_prefix_nocase(type, "MODE1/2352")) {
            ++s->mode1_tracks;
            s->mode1_sector = 2352;
        } else if (gk_ascii_has_prefix_nocase(type, "MODE1/2048")) {
            ++s->mode1_tracks;
            s->mode1_sector = 2048;
        }
        return true;
    }
    // Track 03 is noted whatever its type, because its start marks the end of Track 02 when both
    // lie in one image.
    if (number == 3) put(m->track03_path, sizeof m->track03_path, s->file);
    return true;
}

// An index before any TRACK line fails the sheet. INDEX lines other than 01, PREGAP and POSTGAP
// are accepted and change nothing.
bool cue_index_line(CueState *s, const char *line) {
    if (s->track == 0) return false;
    if (!gk_ascii_has_prefix_nocase(line, "INDEX 01")) return true;
    uint64_t sector = 0;
    bool ok = parse_time(skip_blanks(line + 8), &sector);
    GlimmerakVeskarMedia *m = s->m;
    // A bad time on Track 02 or 03 fails the sheet, since the slice is cut from those positions.
    // On Track 01 it just goes uncounted, so track01_ok ends as 0; on later tracks it is ignored.
    if (s->track == 2) {
        if (!ok) return false;
        m->track02_lba = sector;
        m->track02_lba_set = 1;
        ++s->track02_index01;
    } else if (s->track == 3) {
        if (!ok) return false;
        m->track03_lba = sector;
        m->track03_lba_set = 1;
    } else if (s->track == 1 && ok) {
        ++s->track01_index01;
    }
    return true;
}

// One line, already cut to at most 1,023 characters.
bool cue_line(CueState *s, char *line) {
    size_t n = std::strlen(line);
    // Trailing blanks and a carriage return go first, since parse_time and the type words need the
    // text to end cleanly.
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r' || line[n - 1] == '\n')) {
        line[--n] = '\0';
    }
    const char *p = skip_blanks(line);
    if (!*p || *p == '#' || *p == ';') return true;
    if (const char *rest = after_keyword(p, "FILE")) return cue_file_line(s, rest);
    if (const char *rest = after_keyword(p, "TRACK")) return cue_track_line(s, rest);
    if (after_keyword(p, "INDEX") || after_keyword(p, "PREGAP") || after_keyword(p, "POSTGAP")) {
        return cue_index_line(s, p);
    }
    return true;  // REM, TITLE, PERFORMER, CATALOG, FLAGS, ISRC and the rest
}

// Clears the record before reporting the failure, so the caller does not see a half-filled one.
int fail(GlimmerakVeskarMedia *m) {
    GlimmerakVeskarMedia_Init(m);
    return -1;
}

// ------------------------------------------------------------ resolving a sheet

// Names of a sheet read from disk become paths beside it; a single-file BIN
// image becomes a slice holding exactly its Track 02.
void resolve_sheet(const char *cue_path, GlimmerakVeskarMedia *m) {
    // Works on a parsed sheet in place. When a step fails early, the remaining names stay as the
    // sheet wrote them.
    if (!m->track02_path[0]) return;
    char folder[VESKAR_MEDIA_PATH_SIZE];
    char track02[VESKAR_MEDIA_PATH_SIZE];
    if (!FSP_ParentDir(folder, sizeof folder, cue_path) ||
        !FSP_JoinPath(track02, sizeof track02, folder, m->track02_path)) {
        return;
    }
    put(m->track02_path, sizeof m->track02_path, track02);
    // The names are first made into paths beside the sheet. If Track 02 cannot be opened, just its
    // path has changed, and Track 01 is not checked.
    FILE *fp = asset_open_regular_file(track02);
    if (!fp) return;
    char track03[VESKAR_MEDIA_PATH_SIZE];
    // A slice is cut only when the sectors are raw, both starts are known and in order, and Tracks
    // 02 and 03 lie in the same file. Starts of 1000 and 3000 in "x.bin" give start 2352000 and
    // length 4704000, hence "x.bin::slice@2352000:4704000".
    if (m->data_sector_size == (int32_t)k_raw_sector && m->track02_lba_set && m->track03_lba_set &&
        m->track02_lba < m->track03_lba && m->track03_path[0] &&
        FSP_JoinPath(track03, sizeof track03, folder, m->track03_path) && std::strcmp(track03, track02) == 0) {
        // Sector counts come from a sheet of at most 15-digit minutes, so
        // these products stay far below 2^64.
        const uint64_t start = m->track02_lba * k_raw_sector;
        const uint64_t length = (m->track03_lba - m->track02_lba) * k_raw_sector;
        struct stat st;
        // The size is compared with start before the subtraction, which would otherwise wrap
        // around for a file that ends before Track 02.
        if (::fstat(fileno(fp), &st) == 0 && st.st_size >= 0 && (uint64_t)st.st_size >= start &&
            (uint64_t)st.st_size - start >= length) {
            char slice[VESKAR_MEDIA_PATH_SIZE];
            int w = std::snprintf(slice, sizeof slice, "%s::slice@%" PRIu64 ":%" PRIu64, track02, start, length);
            if (w > 0 && (size_t)w < sizeof slice) put(m->track02_path, sizeof m->track02_path, slice);
        }
    }
    std::fclose(fp);
    // Follows track02_path after the slice step, so both name the slice when there is one.
    put(m->data_path, sizeof m->data_path, m->track02_path);
    char track01[VESKAR_MEDIA_PATH_SIZE];
    if (m->track01_path[0] && FSP_JoinPath(track01, sizeof track01, folder, m->track01_path)) {
        put(m->track01_path, sizeof m->track01_path, track01);
    }
    put(m->cue_path, sizeof m->cue_path, cue_path);
    if (m->layout == VESKAR_MEDIA_LAYOUT_ISO || m->layout == VESKAR_MEDIA_LAYOUT_ISO_AUDIO) {
        // Must come after data_path is resolved, because the test opens that path.
        m->iso9660_verified = iso9660_test(m->data_path);
    }
    // The parser judged the pair by the sheet's text alone. Here it loses that mark when Track
    // 01's file is missing or cannot be opened; nothing in this function sets it.
    if (!m->track01_path[0] || !opens_for_reading(m->track01_path)) m->pair_complete = 0;
}

int classify_cue_file(const char *path, GlimmerakVeskarMedia *m) {
    size_t size = 0;
    char *text = read_small_file(path, VESKAR_MEDIA_SHEET_LIMIT, &size);
    if (!text) return fail(m);
    // A sheet that does not parse has already been cleared by the parser, so the bare -1 below
    // leaves an empty record.
    int rc = GlimmerakVeskarMedia_ParseCue(text, size, m);
    std::free(text);
    if (rc != 0) return -1;
    resolve_sheet(path, m);
    return 0;
}

// ------------------------------------------------------------ packages

// Only through an external program, so only when the player allows them.
int classify_rar(const char *path, const char *track02_md5, GlimmerakVeskarMedia *m) {
    if (!external_archive_tools_allowed()) return fail(m);
    for (const RarEdition &row : k_rar_editions) {
        // With a digest given, just the edition it belongs to is tried; with null both are. An
        // edition without a catalogue digest is skipped, since its joined image could not be
        // confirmed.
        if (!joined_md5(row)[0] || (track02_md5 && std::strcmp(track02_md5, joined_md5(row)) != 0)) continue;
        char cue_member[VESKAR_MEDIA_PATH_SIZE];
        char joined[VESKAR_MEDIA_PATH_SIZE];
        int a = std::snprintf(cue_member, sizeof cue_member, "%s::%s", path, row.cue_member);
        // Builds a virtual path such as "disc.rar::@concat(VKUS19.iso,VKUS02End.iso)", which
        // stands for the two members read as one image.
        int b = std::snprintf(joined, sizeof joined, "%s::@concat(%s,%s)", path, row.first_part, row.second_part);
        if (a <= 0 || (size_t)a >= sizeof cue_member || b <= 0 || (size_t)b >= sizeof joined) continue;
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (!asset_read_path_alloc(cue_member, &bytes, &size)) continue;
        GlimmerakVeskarMedia parsed;
        int rc = (size >= 1 && size <= VESKAR_MEDIA_SHEET_LIMIT)
                     ? GlimmerakVeskarMedia_ParseCue(reinterpret_cast<const char *>(bytes), size, &parsed)
                     : -1;
        std::free(bytes);
        // The sheet's own statements are checked first because they cost little; the digest test
        // after them needs the bytes of the whole joined image.
        if (rc != 0 || !parsed.single_data_track || parsed.data_sector_size != 2048 ||
            !gk_ascii_equal_nocase(parsed.track02_path, row.track02_member)) {
            continue;
        }
        if (!asset_file_matches_md5(joined, joined_md5(row))) continue;
        *m = parsed;
        // The sheet names a whole Track 02 that the package stores in two parts, so the fields are
        // set to describe the joined image and replace what the parser concluded.
        m->layout = VESKAR_MEDIA_LAYOUT_ISO;
        m->from_cue = 1;
        m->has_data_track = 1;
        m->iso9660_verified = 0;
        m->data_track_number = 2;
        m->data_sector_size = 2048;
        m->single_data_track = 1;
        m->iso_file_count = 1;
        m->track02_candidate = 1;
        put(m->cue_path, sizeof m->cue_path, cue_member);
        put(m->track02_path, sizeof m->track02_path, joined);
        put(m->data_path, sizeof m->data_path, joined);
        return 0;
    }
    return fail(m);
}

// 1 when the zip has a member of this base name with at least one byte.
bool zip_member_has_content(const char *zip, const char *base) {
    uint8_t *data = nullptr;
    uint64_t size = 0;
    if (glimmerak_zip_extract_by_name(zip, base, &data, &size) != GLIMMERAK_ZIP_OK) return false;
    std::free(data);
    return size > 0;
}

// Reads digits up to the first character that is not hexadecimal, so text after the number is
// ignored. At least one digit is needed, and *out is left alone on failure.
bool parse_hex_after(const char *line, const char *prefix, uint64_t *out) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(line, prefix, n) != 0) return false;
    const char *p = line + n;
    uint64_t v = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        int d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else break;
        // The shift by four bits would lose the top digit, so it is allowed only while those bits
        // are clear.
        if (v > (UINT64_MAX >> 4)) return false;
        v = (v << 4) | (uint64_t)d;
    }
    if (digits == 0) return false;
    *out = v;
    return true;
}

bool parse_decimal_after(const char *line, const char *prefix, uint64_t *out) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(line, prefix, n) != 0) return false;
    const char *p = line + n;
    uint64_t v = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        uint64_t d = (uint64_t)(*p - '0');
        // Tests before multiplying that v * 10 + d still fits: after 1844674407370955161 the digit
        // 5 gives exactly the largest 64-bit value and is taken, while 6 is refused.
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    if (digits == 0) return false;
    *out = v;
    return true;
}

// A CloneCD image in the zip: its control file gives where Track 02 starts
// and ends inside the one image member.
int classify_zip_clonecd(const char *zip, GlimmerakVeskarMedia *m) {
    // Writes *m only on success and returns a bare -1 otherwise; clearing the record is left to
    // the callers.
    uint8_t *ccd = nullptr;
    uint64_t ccd_size = 0;
    if (glimmerak_zip_extract_by_suffix(zip, ".ccd", &ccd, &ccd_size) != GLIMMERAK_ZIP_OK) return -1;
    if (ccd_size < 1 || ccd_size > VESKAR_MEDIA_SHEET_LIMIT) {
        std::free(ccd);
        return -1;
    }
    uint64_t point = 0;
    uint64_t control = 0;
    uint64_t start02 = 0;
    uint64_t start03 = 0;
    bool have02 = false;
    bool have03 = false;
    size_t pos = 0;
    while (pos < ccd_size) {
        size_t end = pos;
        while (end < ccd_size && ccd[end] != '\r' && ccd[end] != '\n') ++end;
        char line[256];
        // A line is cut to 255 characters and its rest dropped. With CR LF endings the loop also
        // sees an empty line between the two characters, which matches no key.
        size_t n = end - pos < sizeof line - 1 ? end - pos : sizeof line - 1;
        std::memcpy(line, ccd + pos, n);
        line[n] = '\0';
        pos = end + 1;
        uint64_t value = 0;
        // Point and Control are remembered until the next such line, so a PLBA line is read with
        // the values above it. "Point=0x02", "Control=0x04", "PLBA=3000" sets start02 to 3000.
        if (parse_hex_after(line, "Point=0x", &value)) {
            point = value;
        } else if (parse_hex_after(line, "Control=0x", &value)) {
            control = value;
        } else if (parse_decimal_after(line, "PLBA=", &value)) {
            if (point == 2 && control == 4) {
                start02 = value;
                have02 = true;
            } else if (point == 3) {
                start03 = value;
                have03 = true;
            }
        }
    }
    std::free(ccd);
    // Track 03's start is the end of Track 02, so both are needed and in order. The last test
    // keeps the products with the sector size from overflowing.
    if (!have02 || !have03 || start02 == 0 || start02 >= start03 || start03 > UINT64_MAX / k_raw_sector) return -1;
    const uint64_t need = start03 * k_raw_sector;
    uint8_t *image = nullptr;
    uint64_t image_size = 0;
    // The image is extracted just to learn its size and freed at once; the record refers to it by
    // path.
    if (glimmerak_zip_extract_by_suffix(zip, ".img", &image, &image_size) != GLIMMERAK_ZIP_OK) return -1;
    std::free(image);
    // The image must reach at least to the start of Track 03, or the slice would run past its end.
    if (image_size < need) return -1;
    // The result is built in a local record, so a path that does not fit below leaves the caller's
    // untouched.
    GlimmerakVeskarMedia r;
    GlimmerakVeskarMedia_Init(&r);
    r.layout = VESKAR_MEDIA_LAYOUT_BIN_CUE;
    r.from_cue = 1;
    r.has_data_track = 1;
    r.data_track_number = 2;
    r.data_sector_size = (int32_t)k_raw_sector;
    r.single_data_track = 1;
    r.audio_track_count = 1;
    r.track02_candidate = 1;
    r.track01_ok = 1;
    r.pair_complete = 1;
    char slice[VESKAR_MEDIA_PATH_SIZE];
    int a = std::snprintf(r.cue_path, sizeof r.cue_path, "%s::@suffix=.ccd", zip);
    int b = std::snprintf(r.track01_path, sizeof r.track01_path, "%s::@suffix=.img", zip);
    // Starts of 100 and 300 give "slice@235200:470400": the offset is 100 sectors and the length
    // 200.
    int c = std::snprintf(slice, sizeof slice, "%s::@suffix=.img::slice@%" PRIu64 ":%" PRIu64, zip,
                          start02 * k_raw_sector, (start03 - start02) * k_raw_sector);
    if (a <= 0 || (size_t)a >= sizeof r.cue_path || b <= 0 || (size_t)b >= sizeof r.track01_path || c <= 0 ||
        (size_t)c >= sizeof slice) {
        return -1;
    }
    put(r.track02_path, sizeof r.track02_path, slice);
    put(r.data_path, sizeof r.data_path, slice);
    *m = r;
    return 0;
}

// ------------------------------------------------------------ folder walks

int layout_score(const GlimmerakVeskarMedia &m) {
    // Ranks what a folder holds. An unknown layout scores 0 and cannot be chosen, because the best
    // score starts at 0 and must be beaten. A passed ISO test lifts an image from 45 to 50.
    switch (m.layout) {
    case VESKAR_MEDIA_LAYOUT_BIN_CUE: return 60;
    case VESKAR_MEDIA_LAYOUT_ISO_AUDIO: return 55;
    case VESKAR_MEDIA_LAYOUT_ISO: return m.iso9660_verified ? 50 : 45;
    case VESKAR_MEDIA_LAYOUT_RAW_BIN: return 40;
    case VESKAR_MEDIA_LAYOUT_OGG_ONLY: return 10;
    default: return 0;
    }
}

// Visits files below a folder in the order the file system lists them,
// three levels deep, until the visitor answers false or the file budget is
// spent. With cue_only, only ".cue" files are visited and counted.
typedef bool (*FileVisitor)(const char *path, void *ctx);

struct Walk {
    FileVisitor visit;
    void *ctx;
    bool cue_only;
    int examined;
    // Seen by the folder loops at all levels, so one refusal ends the whole walk and not just the
    // current folder.
    bool stopped;
};

void walk_folder(Walk *w, const char *dir, int depth);

// An entry of a folder by its status: folders are walked, files visited.
void walk_entry(Walk *w, const char *path, const char *name, mode_t mode, int depth) {
    if (S_ISDIR(mode)) {
        // The starting folder has depth 0, and the limit also ends the descent when links to
        // folders form a circle.
        if (depth < (int)VESKAR_MEDIA_WALK_DEPTH) walk_folder(w, path, depth + 1);
        return;
    }
    // Only a regular file can hold a disc: a pipe would block its reader and
    // a link to a device reads without end.
    if (!S_ISREG(mode)) {
        record_special_file(path);
        return;
    }
    // Tested before the budget, so files of other kinds do not use it up in a walk for sheets.
    if (w->cue_only && !has_case_suffix(name, ".cue")) return;
    if (w->examined >= (int)VESKAR_MEDIA_WALK_FILES) {
        w->stopped = true;
        return;
    }
    ++w->examined;
    // The visitor's false stops the walk but the file it was given still counts as examined.
    if (!w->visit(path, w->ctx)) w->stopped = true;
}

// A folder as the scan's batch listed it, copied out before it is walked
// (the visitors may run finds of their own).
struct ListedFolder {
    struct Entry {
        // An offset into names and not a pointer, because the string may move in memory as it
        // grows.
        uint32_t name_at;
        int status;
        uint32_t mode;
        uint8_t type;
    };
    // The names stand one after another, each with its own terminator.
    std::string names;
    std::vector<Entry> entries;
    bool failed = false;
};

int keep_listed(const AssetListedName *e, void *user) {
    ListedFolder *l = static_cast<ListedFolder *>(user);
    // A failed allocation is caught here and noted, so that no exception passes through the
    // listing code that calls this function.
    try {
        // The entry takes the current length of names as its offset, so it must be stored before
        // the name is appended.
        l->entries.push_back(ListedFolder::Entry{(uint32_t)l->names.size(), e->status, e->mode, e->type});
        l->names.append(e->name, std::strlen(e->name) + 1);
        return 1;
    } catch (...) {
        l->failed = true;
        return 0;
    }
}

// Inside a scan the folders were listed ahead with their entries' status:
// the walk reads that listing (the same picture the scan's finds see) as it
// would read the folder. false when the batch holds none: read it live.
bool walk_listed_folder(Walk *w, const char *dir, int depth) {
    ListedFolder l;
    // A listing that could not be kept whole is dropped altogether, and the caller reads the
    // folder live instead of walking a part of it.
    if (asset_find_listed_entries(dir, keep_listed, &l) != 1 || l.failed) return false;
    bool searchable = false;
    for (const ListedFolder::Entry &e : l.entries) {
        if (w->stopped) break;
        const char *name = l.names.c_str() + e.name_at;
        char path[VESKAR_MEDIA_PATH_SIZE];
        if (!FSP_JoinPath(path, sizeof path, dir, name)) continue;
        mode_t mode = 0;
        // Status 1 carries a mode that can be used directly and 0 means the entry is skipped. For
        // any other value the type or a fresh stat decides.
        if (e.status == 1) {
            mode = (mode_t)e.mode;
            searchable = true;
        } else if (e.status == 0) {
            continue;
        } else if (searchable && e.type == DT_REG) {
            // A hidden name, not read by the listing: as the live walk does.
            mode = S_IFREG;
        } else {
            struct stat st;
            if (::stat(path, &st) != 0) continue;
            mode = st.st_mode;
            searchable = true;
        }
        walk_entry(w, path, name, mode, depth);
    }
    // Also true when the walk was stopped midway, so the caller does not start the same folder
    // again live.
    return true;
}

void walk_folder(Walk *w, const char *dir, int depth) {
    if (walk_listed_folder(w, dir, depth)) return;
    DIR *d = ::opendir(dir);
    if (!d) return;
    // Once one entry's status could be read the folder is searchable, and
    // an entry the listing calls a regular file needs no status of its own:
    // the walk asks only whether an entry is a folder.
    bool searchable = false;
    // Checking the flag here ends this folder after a nested one or a visitor has stopped the
    // walk.
    while (!w->stopped) {
        struct dirent *ent = ::readdir(d);
        if (!ent) break;
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
        char path[VESKAR_MEDIA_PATH_SIZE];
        if (!FSP_JoinPath(path, sizeof path, dir, ent->d_name)) continue;
        // A status is asked of the open folder: the system need not walk
        // the whole path again for every entry.
        struct stat st;
        if (searchable && ent->d_type == DT_REG) {
            // Only the mode is filled in, and only the mode is read below.
            st.st_mode = S_IFREG;
        } else if (::fstatat(::dirfd(d), ent->d_name, &st, 0) != 0) {
            continue;
        } else {
            searchable = true;
        }
        walk_entry(w, path, ent->d_name, st.st_mode, depth);
    }
    ::closedir(d);
}

void walk(const char *folder, bool cue_only, FileVisitor visit, void *ctx) {
    Walk w{visit, ctx, cue_only, 0, false};
    walk_folder(&w, folder, 0);
}

// Keeps each examined file; the walk's own budget stops it at the list's
// size.
bool record_visitor(const char *path, void *ctx) {
    // A full list or a path too long for its slot returns false, which ends the walk; the files
    // already recorded remain.
    GlimmerakVeskarWalkedFiles *files = static_cast<GlimmerakVeskarWalkedFiles *>(ctx);
    if (files->count >= (int32_t)VESKAR_MEDIA_WALK_FILES ||
        !put(files->paths[files->count], VESKAR_MEDIA_PATH_SIZE, path)) {
        return false;
    }
    ++files->count;
    return true;
}

// A listed walk visited again, as the live walk would have visited it.
void replay(const GlimmerakVeskarWalkedFiles *files, FileVisitor visit, void *ctx) {
    for (int32_t i = 0; i < files->count; ++i) {
        if (!visit(files->paths[i], ctx)) return;
    }
}

struct BestContext {
    GlimmerakVeskarMedia *best;
    // Rises with each better file, so *best holds the record that belongs to this score.
    int best_score;
};

bool best_visitor(const char *path, void *ctx) {
    BestContext *c = static_cast<BestContext *>(ctx);
    // The records are made on the heap and the visitor gives up with false when memory runs out,
    // which ends the walk or replay.
    std::unique_ptr<GlimmerakVeskarMedia> m(new (std::nothrow) GlimmerakVeskarMedia);
    if (!m) return false;
    if (GlimmerakVeskarMedia_ClassifyPath(path, m.get()) == 0) {
        int score = layout_score(*m);
        // Strictly greater, so of two files with the same score the one visited first is kept.
        if (score > c->best_score) {
            *c->best = *m;
            c->best_score = score;
        }
    }
    return true;
}

struct CollectContext {
    // The caller's array; the visitor writes only below capacity.
    char (*paths)[VESKAR_MEDIA_PATH_SIZE];
    int capacity;
    int count;
};

bool collect_visitor(const char *path, void *ctx) {
    CollectContext *c = static_cast<CollectContext *>(ctx);
    if (c->count >= c->capacity) return false;
    if (!has_case_suffix(path, ".cue")) return true;
    std::unique_ptr<GlimmerakVeskarMedia> m(new (std::nothrow) GlimmerakVeskarMedia);
    if (!m) return false;
    // Keeps sheets that describe exactly one data track with a named file. A path that does not
    // fit its slot is left out and the search goes on.
    if (GlimmerakVeskarMedia_ClassifyPath(path, m.get()) == 0 && m->single_data_track && m->track02_path[0] &&
        put(c->paths[c->count], VESKAR_MEDIA_PATH_SIZE, path)) {
        ++c->count;
    }
    // Stops as soon as the last slot is filled, instead of classifying one more sheet in vain.
    return c->count < c->capacity;
}

struct PairContext {
    const char *track02_path;
    GlimmerakVeskarMedia *out;
    bool found;
};

// Compares the resolved paths character by character, so the wanted path must have the form the
// sheet resolves to, with the same folder prefix. The first complete match ends the walk.
bool pair_visitor(const char *path, void *ctx) {
    PairContext *c = static_cast<PairContext *>(ctx);
    std::unique_ptr<GlimmerakVeskarMedia> m(new (std::nothrow) GlimmerakVeskarMedia);
    if (!m) return false;
    if (GlimmerakVeskarMedia_ClassifyPath(path, m.get()) == 0 && m->pair_complete &&
        std::strcmp(m->track02_path, c->track02_path) == 0) {
        *c->out = *m;
        c->found = true;
        return false;
    }
    return true;
}

// ------------------------------------------------------------ self-test sheets

struct SelfTestCase {
    const char *sheet;
    // When false, the sheet must be refused and the remaining members are not looked at.
    bool parses;
    int32_t layout;
    int32_t candidate;
    int32_t sector_size;
    int32_t bins, isos, oggs, wavs;
    int32_t pair;
    const char *track02;  // null: not checked
};

// Beside three complete sheets, with quoted and bare names, the table holds a data track in a WAVE
// file and a track without a FILE line, which must both fail, and an audio-only sheet, which
// parses but offers no Track 02.
const SelfTestCase k_self_tests[] = {
    {"FILE \"track01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:00:00\n",
     true, VESKAR_MEDIA_LAYOUT_BIN_CUE, 1, 2352, 1, 0, 1, 0, 1, "track02.bin"},
    {"REM generated\nFILE \"VKUS01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "FILE \"VKUS02.iso\" BINARY\n  TRACK 02 MODE1/2048\n    INDEX 01 00:00:00\n"
     "FILE \"VKUS03.ogg\" OGG\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
     true, VESKAR_MEDIA_LAYOUT_ISO_AUDIO, 1, 2048, 0, 1, 2, 0, 1, "VKUS02.iso"},
    {"FILE VKUS01.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
     "FILE VKUS02.iso BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n",
     true, VESKAR_MEDIA_LAYOUT_ISO_AUDIO, 1, 2048, 0, 1, 0, 1, 1, "VKUS02.iso"},
    {"FILE VKUS01.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
     "FILE VKUS02.iso WAVE\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n",
     false, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
    {"FILE \"track01.ogg\" OGG\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", true, VESKAR_MEDIA_LAYOUT_OGG_ONLY, 0, 0,
     0, 0, 1, 0, 0, nullptr},
    {"TRACK 02 MODE1/2048\nINDEX 01 00:00:00\n", false, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};

}  // namespace

// Null is accepted and handed back. All-zero bytes are the empty record that the rest of the code
// starts from, so the type must stay plain data.
GlimmerakVeskarMedia *GlimmerakVeskarMedia_Init(GlimmerakVeskarMedia *media) {
    if (media) std::memset(media, 0, sizeof *media);
    return media;
}

// Works on the text alone: no file is opened, and the paths in the record are the names as the
// sheet writes them. Any failure after the argument check leaves the record cleared.
int GlimmerakVeskarMedia_ParseCue(const char *text, size_t length, GlimmerakVeskarMedia *media) {
    if (!text || !media) return -1;
    GlimmerakVeskarMedia_Init(media);
    media->from_cue = 1;
    if (length == 0) return fail(media);
    CueState s;
    std::memset(&s, 0, sizeof s);
    s.m = media;
    bool any_track = false;
    size_t pos = 0;
    char line[VESKAR_MEDIA_LINE_LIMIT + 1];
    while (pos < length) {
        size_t n = 0;
        while (pos + n < length && text[pos + n] != '\n' && n < VESKAR_MEDIA_LINE_LIMIT) ++n;
        std::memcpy(line, text + pos, n);
        line[n] = '\0';
        // A line cut at the limit goes on as the next line.
        pos += n;
        if (pos < length && text[pos] == '\n') ++pos;
        if (!cue_line(&s, line)) return fail(media);
        // A sheet without a single TRACK line is refused at the end, even when its FILE lines were
        // well formed.
        if (s.track != 0) any_track = true;
    }
    if (!any_track) return fail(media);
    // Exactly one AUDIO line and one readable INDEX 01 are needed; a second of either makes Track
    // 01 doubtful and gives 0.
    media->track01_ok = (s.track01_audio == 1 && s.track01_index01 == 1) ? 1 : 0;
    // Two MODE1 lines for Track 02 could disagree about the sector size, so it is reported as 0
    // then.
    media->data_sector_size = s.mode1_tracks == 1 ? s.mode1_sector : 0;
    media->single_data_track = (s.mode1_tracks == 1 && s.track02_index01 == 1) ? 1 : 0;
    media->pair_complete = (media->track01_ok && media->single_data_track) ? 1 : 0;
    media->track02_candidate = media->single_data_track;
    // An ISO file decides first: one ISO with two OGG files gives ISO_AUDIO, with only BIN files
    // BIN_CUE, and alone ISO. Without an ISO, a BIN file outweighs any audio files.
    if (media->iso_file_count > 0) {
        if (media->ogg_file_count > 0 || media->wav_file_count > 0) media->layout = VESKAR_MEDIA_LAYOUT_ISO_AUDIO;
        else if (media->bin_file_count > 0) media->layout = VESKAR_MEDIA_LAYOUT_BIN_CUE;
        else media->layout = VESKAR_MEDIA_LAYOUT_ISO;
    } else if (media->bin_file_count > 0) {
        media->layout = VESKAR_MEDIA_LAYOUT_BIN_CUE;
    } else if (media->ogg_file_count > 0) {
        media->layout = VESKAR_MEDIA_LAYOUT_OGG_ONLY;
        media->track02_candidate = 0;
    } else {
        // A sheet with nothing but WAV files ends here. It still parses with result 0, but its
        // score in a folder search is 0.
        media->layout = VESKAR_MEDIA_LAYOUT_UNKNOWN;
    }
    return 0;
}

static int classify_path_impl(const char *path, const char *track02_md5, GlimmerakVeskarMedia *media) {
    if (!media) return -1;
    GlimmerakVeskarMedia_Init(media);
    // The record is cleared before this test, so an empty path or an unknown extension leaves an
    // empty record.
    if (!path || !path[0]) return -1;
    const char *ext = extension_of(path);
    if (gk_ascii_equal_nocase(ext, ".rar")) return classify_rar(path, track02_md5, media);
    if (gk_ascii_equal_nocase(ext, ".zip"))
        return GlimmerakVeskarMedia_ClassifyZip(path, media) == 0 ? 0 : fail(media);
    if (gk_ascii_equal_nocase(ext, ".cue")) return classify_cue_file(path, media);
    if (gk_ascii_equal_nocase(ext, ".iso") || gk_ascii_equal_nocase(ext, ".bin")) {
        struct stat st;
        // Refuses folders, pipes and devices before the ISO test opens the path. A path whose
        // status cannot be read is still classed by its extension.
        if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return fail(media);
        const bool iso = gk_ascii_equal_nocase(ext, ".iso");
        media->layout = iso ? VESKAR_MEDIA_LAYOUT_ISO : VESKAR_MEDIA_LAYOUT_RAW_BIN;
        if (iso) media->iso_file_count = 1;
        else media->bin_file_count = 1;
        media->has_data_track = 1;
        // A bare image has no sheet to number its tracks, so it is taken as Track 02.
        // single_data_track and track02_path stay empty, which keeps it apart from a sheet's
        // result.
        media->data_track_number = 2;
        media->track02_candidate = 1;
        media->iso9660_verified = iso9660_test(path);
        if (!put(media->data_path, sizeof media->data_path, path)) return fail(media);
        return 0;
    }
    if (gk_ascii_equal_nocase(ext, ".ogg")) {
        media->layout = VESKAR_MEDIA_LAYOUT_OGG_ONLY;
        media->audio_track_count = 1;
        media->ogg_file_count = 1;
        if (!put(media->data_path, sizeof media->data_path, path)) return fail(media);
        return 0;
    }
    return -1;
}

int GlimmerakVeskarMedia_ClassifyPath(const char *path, GlimmerakVeskarMedia *media) {
    // With no digest given, a rar package may match either of the known editions.
    return classify_path_impl(path, nullptr, media);
}

int GlimmerakVeskarMedia_ClassifyPathForTrack02(const char *path, const char *track02_md5,
                                               GlimmerakVeskarMedia *media) {
    bool known = false;
    // The digest must be that of a joined rar image from the table; for any other the path is not
    // looked at. Beyond that, the digest is used only for rar packages.
    for (const RarEdition &row : k_rar_editions) {
        if (track02_md5 && joined_md5(row)[0] && std::strcmp(track02_md5, joined_md5(row)) == 0) known = true;
    }
    if (!known) {
        GlimmerakVeskarMedia_Init(media);
        return -1;
    }
    return classify_path_impl(path, track02_md5, media);
}

int GlimmerakVeskarMedia_ClassifyZip(const char *zip_path, GlimmerakVeskarMedia *media) {
    // The early returns in this function do not clear the record, which may be partly filled after
    // a failure; classify_path_impl clears it for its callers.
    if (!zip_path || !media || !has_case_suffix(zip_path, ".zip")) return -1;
    uint8_t *cue = nullptr;
    uint64_t cue_size = 0;
    // An archive without a usable sheet gets a second chance as a CloneCD image.
    if (glimmerak_zip_extract_by_suffix(zip_path, ".cue", &cue, &cue_size) != GLIMMERAK_ZIP_OK || cue_size == 0) {
        std::free(cue);
        return classify_zip_clonecd(zip_path, media);
    }
    int rc = cue_size <= VESKAR_MEDIA_SHEET_LIMIT
                 ? GlimmerakVeskarMedia_ParseCue(reinterpret_cast<const char *>(cue), (size_t)cue_size, media)
                 : -1;
    std::free(cue);
    if (rc != 0 || !media->single_data_track || !media->track02_path[0]) return -1;
    char base[VESKAR_MEDIA_PATH_SIZE];
    // The sheet may name its file with folders, but the archive is searched by base name alone.
    put(base, sizeof base, last_component(media->track02_path));
    if (!base[0] || !zip_member_has_content(zip_path, base)) return -1;
    char member[VESKAR_MEDIA_PATH_SIZE];
    int a = std::snprintf(member, sizeof member, "%s::%s", zip_path, base);
    int b = std::snprintf(media->cue_path, sizeof media->cue_path, "%s::.cue", zip_path);
    if (a <= 0 || (size_t)a >= sizeof member || b <= 0 || (size_t)b >= sizeof media->cue_path) return -1;
    put(media->track02_path, sizeof media->track02_path, member);
    put(media->data_path, sizeof media->data_path, member);
    if (media->track01_path[0]) {
        char base01[VESKAR_MEDIA_PATH_SIZE];
        put(base01, sizeof base01, last_component(media->track01_path));
        char member01[VESKAR_MEDIA_PATH_SIZE];
        int c = std::snprintf(member01, sizeof member01, "%s::%s", zip_path, base01);
        // A missing or empty Track 01 does not fail the package; it just loses its pair_complete
        // mark.
        if (base01[0] && c > 0 && (size_t)c < sizeof member01 && zip_member_has_content(zip_path, base01)) {
            put(media->track01_path, sizeof media->track01_path, member01);
        } else {
            media->pair_complete = 0;
        }
    }
    return 0;
}

int GlimmerakVeskarMedia_WalkFiles(const char *folder, GlimmerakVeskarWalkedFiles *files) {
    if (!files) return -1;
    // A count of -1 marks a list that was never filled, which the functions reading it refuse. A
    // folder without files gives 0.
    files->count = -1;
    if (!folder || !FSP_DirExists(folder)) return -1;
    files->count = 0;
    walk(folder, false, record_visitor, files);
    return files->count;
}

int GlimmerakVeskarMedia_ClassifyWalkedFiles(const GlimmerakVeskarWalkedFiles *files, GlimmerakVeskarMedia *media) {
    if (!media) return -1;
    GlimmerakVeskarMedia_Init(media);
    if (!files || files->count < 0) return -1;
    // The caller's record itself holds the best result so far while the list is replayed.
    BestContext c{media, 0};
    replay(files, best_visitor, &c);
    if (c.best_score > 0) return 0;
    GlimmerakVeskarMedia_Init(media);
    return -1;
}

int GlimmerakVeskarMedia_CollectWalkedCuePaths(const GlimmerakVeskarWalkedFiles *files,
                                              char (*paths)[VESKAR_MEDIA_PATH_SIZE], int capacity) {
    // Bad arguments and an unfilled list give 0, the same answer as a folder without usable
    // sheets.
    if (!files || files->count < 0 || !paths || capacity <= 0) return 0;
    CollectContext c{paths, capacity, 0};
    replay(files, collect_visitor, &c);
    return c.count;
}

int GlimmerakVeskarMedia_ClassifyDirectory(const char *folder, GlimmerakVeskarMedia *media) {
    if (!media) return -1;
    GlimmerakVeskarMedia_Init(media);
    // The list holds a full path slot for each file of the budget, so it is kept off the stack.
    std::unique_ptr<GlimmerakVeskarWalkedFiles> files(new (std::nothrow) GlimmerakVeskarWalkedFiles);
    if (!files || GlimmerakVeskarMedia_WalkFiles(folder, files.get()) < 0) return -1;
    return GlimmerakVeskarMedia_ClassifyWalkedFiles(files.get(), media);
}

int GlimmerakVeskarMedia_CollectCuePaths(const char *folder, char (*paths)[VESKAR_MEDIA_PATH_SIZE], int capacity) {
    if (!folder || !paths || capacity <= 0) return 0;
    std::unique_ptr<GlimmerakVeskarWalkedFiles> files(new (std::nothrow) GlimmerakVeskarWalkedFiles);
    if (!files || GlimmerakVeskarMedia_WalkFiles(folder, files.get()) < 0) return 0;
    return GlimmerakVeskarMedia_CollectWalkedCuePaths(files.get(), paths, capacity);
}

int GlimmerakVeskarMedia_FindCuePairForTrack02(const char *folder, const char *track02_path,
                                               GlimmerakVeskarMedia *media) {
    // A refusal here leaves the caller's record as it was; it is cleared only once the search
    // starts.
    if (!folder || !track02_path || !track02_path[0] || !media || !FSP_DirExists(folder) ||
        !opens_for_reading(track02_path)) {
        return -1;
    }
    GlimmerakVeskarMedia_Init(media);
    PairContext c{track02_path, media, false};
    // Only sheets are visited, so the file budget is not spent on the other files of a large
    // folder.
    walk(folder, true, pair_visitor, &c);
    return (c.found && media->pair_complete && std::strcmp(media->track02_path, track02_path) == 0) ? 0 : -1;
}

int GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(const char *folder, const char *track02_md5,
                                                    GlimmerakVeskarMedia *media) {
    if (!folder || !track02_md5 || std::strlen(track02_md5) != 32 || !media || !FSP_DirExists(folder)) {
        // This branch is also reached with a null record, which the init function accepts.
        GlimmerakVeskarMedia_Init(media);
        return -1;
    }
    // As many slots as the walk may examine files, so the list cannot fill up before the walk
    // ends.
    const int capacity = (int)VESKAR_MEDIA_WALK_FILES;
    std::unique_ptr<char[][VESKAR_MEDIA_PATH_SIZE]> sheets(new (std::nothrow) char[capacity][VESKAR_MEDIA_PATH_SIZE]);
    std::unique_ptr<GlimmerakVeskarMedia> kept(new (std::nothrow) GlimmerakVeskarMedia);
    std::unique_ptr<GlimmerakVeskarMedia> m(new (std::nothrow) GlimmerakVeskarMedia);
    if (!sheets || !kept || !m) {
        GlimmerakVeskarMedia_Init(media);
        return -1;
    }
    const int count = GlimmerakVeskarMedia_CollectCuePaths(folder, sheets.get(), capacity);
    bool have = false;
    for (int i = 0; i < count; ++i) {
        // The collecting step kept the paths alone, so each sheet is classified again to get its
        // tracks.
        if (GlimmerakVeskarMedia_ClassifyPath(sheets[i], m.get()) != 0) continue;
        // The digest comes last in the chain because it has to read Track 02, while the tests
        // before it only look at the record.
        if (!m->from_cue || !m->single_data_track || !m->pair_complete || !m->track01_path[0] ||
            !m->track02_path[0] || !asset_file_matches_md5(m->track02_path, track02_md5)) {
            continue;
        }
        // Two sheets that name the same pair of files are no conflict, and the later one is kept.
        // A difference in either track's path is.
        if (have && (std::strcmp(kept->track01_path, m->track01_path) != 0 ||
                     std::strcmp(kept->track02_path, m->track02_path) != 0)) {
            // Two packages of that disc naming different files: which one
            // the player means cannot be told.
            GlimmerakVeskarMedia_Init(media);
            return -1;
        }
        *kept = *m;
        have = true;
    }
    if (!have) {
        GlimmerakVeskarMedia_Init(media);
        return -1;
    }
    *media = *kept;
    return 0;
}

// Any other value gives "unknown". The ISO with audio has one identifier for both kinds, so a
// sheet with WAV files is called "iso-ogg-cue" too.
const char *GlimmerakVeskarMedia_LayoutId(int32_t layout) {
    switch (layout) {
    case VESKAR_MEDIA_LAYOUT_RAW_BIN: return "raw-bin";
    case VESKAR_MEDIA_LAYOUT_ISO: return "iso";
    case VESKAR_MEDIA_LAYOUT_BIN_CUE: return "bin-cue";
    case VESKAR_MEDIA_LAYOUT_ISO_AUDIO: return "iso-ogg-cue";
    case VESKAR_MEDIA_LAYOUT_OGG_ONLY: return "ogg-only";
    default: return "unknown";
    }
}

const char *GlimmerakVeskarMedia_LayoutLabel(int32_t layout) {
    switch (layout) {
    case VESKAR_MEDIA_LAYOUT_RAW_BIN: return "raw Track 02 BIN";
    case VESKAR_MEDIA_LAYOUT_ISO: return "Track 02 ISO";
    case VESKAR_MEDIA_LAYOUT_BIN_CUE: return "BIN/CUE Track 02";
    case VESKAR_MEDIA_LAYOUT_ISO_AUDIO: return "ISO/audio CUE";
    case VESKAR_MEDIA_LAYOUT_OGG_ONLY: return "OGG audio only";
    default: return "unknown";
    }
}

// Runs the table through the parser without touching the disk. Returns 0 when all cases agree and
// -1 at the first that does not.
int GlimmerakVeskarMedia_SelfTest(void) {
    for (const SelfTestCase &c : k_self_tests) {
        GlimmerakVeskarMedia m;
        int rc = GlimmerakVeskarMedia_ParseCue(c.sheet, std::strlen(c.sheet), &m);
        if ((rc == 0) != c.parses) return -1;
        if (!c.parses) continue;
        if (m.layout != c.layout || m.track02_candidate != c.candidate || m.data_sector_size != c.sector_size ||
            m.bin_file_count != c.bins || m.iso_file_count != c.isos || m.ogg_file_count != c.oggs ||
            m.wav_file_count != c.wavs || m.pair_complete != c.pair) {
            return -1;
        }
        // Both paths are compared because data_path starts as the sheet's first file,
        // "track01.ogg" in the first case, and must have been moved to the data track.
        if (c.track02 && (std::strcmp(m.track02_path, c.track02) != 0 || std::strcmp(m.data_path, c.track02) != 0)) {
            return -1;
        }
        if (c.candidate && (!m.has_data_track || !m.single_data_track)) return -1;
    }
    return 0;
}
