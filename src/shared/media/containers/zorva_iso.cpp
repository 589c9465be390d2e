#include "shared/media/containers/zorva_iso.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/containers/asset_zip.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr uint32_t k_sector = 2048;
constexpr uint32_t k_raw_sector = 2352;
constexpr uint32_t k_raw_payload = 16;
constexpr uint32_t k_pvd_sector = 16;

void clear(ZorvaIso *iso) { std::memset(iso, 0, sizeof *iso); }

// The 2,048 user bytes of one logical block.
bool read_sector_payload(const ZorvaIso *iso, uint32_t block, uint8_t out[k_sector]) {
    const uint64_t at = (uint64_t)block * iso->sector_stride + iso->payload_offset;
    if (iso->memory) {
        if (at > iso->memory_size || iso->memory_size - at < k_sector) return false;
        std::memcpy(out, iso->memory + at, k_sector);
        return true;
    }
    if (!iso->file || at > (uint64_t)INT64_MAX) return false;
    if (fseeko(iso->file, (off_t)at, SEEK_SET) != 0) return false;
    return std::fread(out, 1, k_sector, iso->file) == k_sector;
}

bool is_pvd(const uint8_t *b) { return b[0] == 1 && std::memcmp(b + 1, "CD001", 5) == 0; }

// Directory sectors one open may read. Records of several folders may name
// one folder below them, so a damaged tree of eight levels could ask for a
// number of reads that grows with the eighth power of its records; a disc of
// 256 files needs a few dozen.
constexpr uint32_t k_directory_sector_budget = 8192;

bool parse_directory_depth(ZorvaIso *iso, uint32_t extent, uint32_t length, int depth, uint32_t *budget) {
    if (depth > (int)ZORVA_ISO_MAX_DEPTH) return false;
    const uint32_t sectors = (uint32_t)(((uint64_t)length + k_sector - 1) / k_sector);
    uint8_t block[k_sector];
    // A full table looks at no further record, so no further sector can
    // fail the walk either.
    for (uint32_t i = 0; i < sectors && iso->file_count < (int32_t)ZORVA_ISO_MAX_FILES; ++i) {
        if ((uint64_t)extent + i > 0xFFFFFFFFull) return false;
        const uint32_t usable = length - i * k_sector < k_sector ? length - i * k_sector : k_sector;
        if (*budget == 0) return false;
        --*budget;
        if (!read_sector_payload(iso, extent + i, block)) return false;
        uint32_t pos = 0;
        while (iso->file_count < (int32_t)ZORVA_ISO_MAX_FILES && pos < usable) {
            const uint32_t record = block[pos];
            if (record == 0) break;
            if (record < 34 || record > usable - pos) return false;
            const uint8_t *r = block + pos;
            const uint32_t name_length = r[32];
            if (name_length > record - 33) return false;
            pos += record;
            if (name_length == 0 || r[33] == 0 || r[33] == 1) continue;
            char name[ZORVA_ISO_NAME_BYTES];
            uint32_t n = 0;
            while (n < name_length && n < ZORVA_ISO_NAME_BYTES - 1 && r[33 + n] != ';') {
                name[n] = (char)r[33 + n];
                ++n;
            }
            name[n] = '\0';
            const uint32_t child = gk_le32(r + 2), size = gk_le32(r + 10);
            if (r[25] & 2) {
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || child == extent) continue;
                if (!parse_directory_depth(iso, child, size, depth + 1, budget)) return false;
                continue;
            }
            ZorvaIsoEntry &e = iso->entries[iso->file_count++];
            std::memcpy(e.name, name, n + 1);
            e.extent = child;
            e.size = size;
            e.is_directory = 0;
        }
    }
    return true;
}

// Finds the layout and walks the root; the reader is left open on success.
int open_layout(ZorvaIso *iso) {
    uint8_t pvd[k_sector];
    iso->sector_stride = k_raw_sector;
    iso->payload_offset = k_raw_payload;
    bool found = read_sector_payload(iso, k_pvd_sector, pvd) && is_pvd(pvd);
    if (!found) {
        iso->sector_stride = k_sector;
        iso->payload_offset = 0;
        found = read_sector_payload(iso, k_pvd_sector, pvd) && is_pvd(pvd);
    }
    if (!found) return -1;
    iso->file_count = 0;
    uint32_t budget = k_directory_sector_budget;
    if (!parse_directory_depth(iso, gk_le32(pvd + 158), gk_le32(pvd + 166), 0, &budget)) return -1;
    iso->opened = 1;
    return iso->file_count;
}

void keep_label(ZorvaIso *iso, const char *label) {
    const size_t n = label ? strnlen(label, ZORVA_ISO_PATH_BYTES - 1) : 0;
    if (n) std::memcpy(iso->source_path, label, n);
    iso->source_path[n] = '\0';
}

// A FILE line's name: optional blanks, the keyword in any case, blanks,
// then a quoted name or one up to the next blank; backslashes become
// slashes. 1, or 0 for no FILE line.
int cue_file_name(const char *line, char out[256]) {
    if (!line || !out) return 0;
    out[0] = '\0';
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (!gk_ascii_has_prefix_nocase(p, "file")) return 0;
    p += 4;
    if (*p != ' ' && *p != '\t') return 0;
    while (*p == ' ' || *p == '\t') ++p;
    const char *start, *end;
    if (*p == '"') {
        start = p + 1;
        end = std::strchr(start, '"');
        if (!end) return 0;
    } else {
        start = p;
        end = p;
        while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') ++end;
    }
    const size_t n = (size_t)(end - start);
    if (n == 0 || n > 255) return 0;
    for (size_t i = 0; i < n; ++i) out[i] = start[i] == '\\' ? '/' : start[i];
    out[n] = '\0';
    return 1;
}

// A sheet is read only from a regular file: the folder search opens every
// name ending in ".cue", and a pipe of that name would hold the open or its
// first read for ever.
FILE *open_sheet(const char *path) { return FSP_FileExists(path) ? std::fopen(path, "rb") : nullptr; }

// The folder part of a sheet's path, up to and including its last slash
// (or, failing that, its last backslash).
size_t folder_length(const char *path) {
    const char *slash = std::strrchr(path, '/');
    if (!slash) slash = std::strrchr(path, '\\');
    return slash ? (size_t)(slash - path + 1) : 0;
}

// The path of a FILE line's file beside the sheet; false when it is no FILE
// line or the path would reach the limit.
enum class TrackPath { none, ok, too_long };
TrackPath track_path(const char *cue_path, const char *line, char *out) {
    char name[256];
    if (!cue_file_name(line, name)) return TrackPath::none;
    const size_t folder = folder_length(cue_path), n = std::strlen(name);
    if (folder + n >= ZORVA_ISO_CUE_PATH_LIMIT) return TrackPath::too_long;
    std::memcpy(out, cue_path, folder);
    std::memcpy(out + folder, name, n + 1);
    return TrackPath::ok;
}

// A TRACK line: "TRACK", its number and its type, any case. 1 when it names
// this track as an audio track.
bool is_audio_track_line(const char *line, int track) {
    char word[16], type[32];
    int number = 0;
    if (std::sscanf(line, " %15s %d %31s", word, &number, type) != 3) return false;
    return gk_ascii_equal_nocase(word, "TRACK") && number == track && gk_ascii_equal_nocase(type, "AUDIO");
}

// Walks a sheet's lines for the audio track: the name of the FILE line
// above the one TRACK line of that number. Keeps the state between lines.
struct AudioTrackSearch {
    int track;
    char file[256] = "";       // the last FILE line's name as written
    bool file_known = false;
    bool found = false, failed = false;
    char found_file[256] = "";

    void line(const char *text) {
        if (failed) return;
        char name[256];
        if (cue_file_name(text, name)) {
            std::memcpy(file, name, sizeof name);
            file_known = true;
            return;
        }
        if (!is_audio_track_line(text, track)) return;
        // A second line for the track, or one under no FILE line, leaves
        // the track's file in doubt.
        if (found || !file_known) {
            failed = true;
            return;
        }
        found = true;
        std::memcpy(found_file, file, sizeof file);
    }
};

bool put_path(char *out, size_t capacity, const char *path) {
    const size_t n = std::strlen(path);
    if (n >= capacity) return false;
    std::memcpy(out, path, n + 1);
    return true;
}

// Paths compared with a slash and a backslash counted as one character.
bool same_path(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const char ca = *a == '\\' ? '/' : *a, cb = *b == '\\' ? '/' : *b;
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

}  // namespace

int zorva_iso_cue_file_name(const char *line, char out[256]) { return cue_file_name(line, out); }

int zorva_iso_open(ZorvaIso *iso, const char *path) {
    if (!iso) return -1;
    clear(iso);
    if (!path || !path[0]) return -1;
    keep_label(iso, path);
    // A sheet may name anything: a pipe or a device would block the scan
    // on its open or its reads.
    if (!FSP_FileExists(path)) return -1;
    iso->file = std::fopen(path, "rb");
    if (!iso->file) return -1;
    const int rc = open_layout(iso);
    if (rc < 0) zorva_iso_close(iso);
    return rc;
}

int zorva_iso_open_memory(ZorvaIso *iso, uint8_t *bytes, size_t size, const char *label) {
    if (!iso || !bytes) {
        std::free(bytes);
        if (iso) clear(iso);
        return -1;
    }
    clear(iso);
    keep_label(iso, label);
    iso->memory = bytes;
    iso->memory_size = size;
    const int rc = open_layout(iso);
    if (rc < 0) zorva_iso_close(iso);
    return rc;
}

int zorva_iso_open_cue(ZorvaIso *iso, const char *cue_path) {
    if (!iso) return -1;
    clear(iso);
    if (!cue_path) return -1;
    FILE *sheet = open_sheet(cue_path);
    if (!sheet) return -1;
    std::unique_ptr<ZorvaIso> track(new (std::nothrow) ZorvaIso);
    if (!track) {
        std::fclose(sheet);
        return -1;
    }
    char line[512];
    bool data_found = false, failed = false, any_line = false;
    while (!failed && std::fgets(line, sizeof line, sheet)) {
        any_line = true;
        char path[ZORVA_ISO_CUE_PATH_LIMIT];
        if (track_path(cue_path, line, path) != TrackPath::ok) continue;
        if (zorva_iso_open(track.get(), path) < 1 || !zorva_iso_is_zorva(track.get())) {
            zorva_iso_close(track.get());
            continue;
        }
        if (data_found) {
            // Two data tracks in one sheet: neither is the disc.
            zorva_iso_close(track.get());
            zorva_iso_close(iso);
            failed = true;
            break;
        }
        std::memcpy(iso, track.get(), sizeof *iso);
        std::memset(track.get(), 0, sizeof *track);
        data_found = true;
    }
    std::fclose(sheet);
    if (failed || !any_line || !data_found) {
        zorva_iso_close(iso);
        return -1;
    }
    return iso->file_count;
}

int zorva_iso_is_zorva(const ZorvaIso *iso) {
    return iso && iso->opened && zorva_iso_find(iso, "TK.BIN") && zorva_iso_find(iso, "LEV01.DGN") ? 1 : 0;
}

void zorva_iso_close(ZorvaIso *iso) {
    if (!iso) return;
    if (iso->file) std::fclose(iso->file);
    std::free(iso->memory);
    iso->file = nullptr;
    iso->memory = nullptr;
    iso->memory_size = 0;
    iso->opened = 0;
}

const ZorvaIsoEntry *zorva_iso_find(const ZorvaIso *iso, const char *name) {
    if (!iso || !name) return nullptr;
    for (int32_t i = 0; i < iso->file_count && i < (int32_t)ZORVA_ISO_MAX_FILES; ++i) {
        if (gk_ascii_equal_nocase(iso->entries[i].name, name)) return &iso->entries[i];
    }
    return nullptr;
}

int64_t zorva_iso_read_file_chunk(const ZorvaIso *iso, const ZorvaIsoEntry *entry, int64_t offset, uint8_t *out,
                                  int64_t length) {
    if (!iso || !entry || offset < 0 || length < 0 || (!iso->file && !iso->memory)) return -1;
    if (offset > (int64_t)entry->size || length > (int64_t)entry->size - offset) return -1;
    if (length == 0) return 0;
    if (!out) return -1;
    const uint64_t first = (uint64_t)entry->extent + (uint64_t)offset / k_sector;
    uint32_t skip = (uint32_t)((uint64_t)offset % k_sector);
    uint8_t block[k_sector];
    int64_t done = 0;
    for (uint64_t b = first; done < length; ++b) {
        if (b > 0xFFFFFFFFull || !read_sector_payload(iso, (uint32_t)b, block)) return -1;
        const int64_t take = (int64_t)(k_sector - skip) < length - done ? (int64_t)(k_sector - skip) : length - done;
        std::memcpy(out + done, block + skip, (size_t)take);
        done += take;
        skip = 0;
    }
    return length;
}

int64_t zorva_iso_read_file(const ZorvaIso *iso, const ZorvaIsoEntry *entry, uint8_t *out, int64_t capacity) {
    if (!iso || !entry || capacity < 0 || capacity < (int64_t)entry->size) return -1;
    if (!iso->file && !iso->memory) return -1;
    if (entry->size == 0) return 0;
    return zorva_iso_read_file_chunk(iso, entry, 0, out, (int64_t)entry->size);
}

int zorva_iso_file_count(const ZorvaIso *iso) { return iso ? iso->file_count : 0; }

int zorva_iso_cue_media_receipt(const char *cue_path, ZorvaCueMediaReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!cue_path || !receipt) return -1;
    FILE *sheet = open_sheet(cue_path);
    if (!sheet) return -1;
    char line[512];
    int rc = 0;
    while (std::fgets(line, sizeof line, sheet)) {
        char path[ZORVA_ISO_CUE_PATH_LIMIT];
        const TrackPath t = track_path(cue_path, line, path);
        if (t == TrackPath::none) continue;
        if (t == TrackPath::too_long) {
            rc = -1;
            break;
        }
        ++receipt->files_named;
        FILE *f = FSP_FileExists(path) ? std::fopen(path, "rb") : nullptr;
        if (f) {
            std::fclose(f);
            ++receipt->files_present;
        } else {
            ++receipt->files_missing;
        }
    }
    std::fclose(sheet);
    if (rc < 0) return -1;
    receipt->complete = receipt->files_named > 0 && receipt->files_missing == 0 ? 1 : 0;
    return receipt->complete ? 0 : 1;
}

int zorva_iso_find_cue_for_data_track(const char *image_path, char *out_path, size_t out_capacity) {
    if (out_path && out_capacity) out_path[0] = '\0';
    if (!image_path || !out_path || out_capacity < 2) return -1;
    if (std::strlen(image_path) >= ZORVA_ISO_PATH_BYTES) return -1;
    const size_t folder = folder_length(image_path);
    if (folder == 0) return -1;
    char dir[ZORVA_ISO_PATH_BYTES];
    std::memcpy(dir, image_path, folder);
    dir[folder] = '\0';
    FspFolderNames names;
    if (!FSP_FolderNamesOpen(&names, dir)) return -1;
    std::unique_ptr<ZorvaIso> iso(new (std::nothrow) ZorvaIso);
    int matches = 0;
    bool fits = true;
    while (iso) {
        const char *name = FSP_FolderNamesNext(&names);
        if (!name) break;
        const char *dot = std::strrchr(name, '.');
        if (!dot || !gk_ascii_equal_nocase(dot, ".cue")) continue;
        char sheet[ZORVA_ISO_CUE_PATH_LIMIT];
        const size_t n = std::strlen(name);
        if (folder + n >= sizeof sheet) continue;
        std::memcpy(sheet, dir, folder);
        std::memcpy(sheet + folder, name, n + 1);
        const bool match = zorva_iso_open_cue(iso.get(), sheet) >= 0 && same_path(iso->source_path, image_path);
        zorva_iso_close(iso.get());
        if (!match) continue;
        if (++matches == 1) fits = put_path(out_path, out_capacity, sheet);
    }
    FSP_FolderNamesClose(&names);
    // A matching sheet whose path does not fit is no answer: reporting
    // success with an empty path would send the caller to open "".
    if (!iso || matches != 1 || !fits) {
        out_path[0] = '\0';
        return -1;
    }
    return 0;
}

int zorva_iso_cue_audio_track_path(const char *cue_path, int track, char *out_path, size_t out_capacity) {
    if (out_path && out_capacity) out_path[0] = '\0';
    if (!cue_path || !out_path || out_capacity < 2 || track < 1 || track > 99) return -1;
    FILE *sheet = open_sheet(cue_path);
    if (!sheet) return -1;
    AudioTrackSearch search{track};
    char line[512];
    while (!search.failed && std::fgets(line, sizeof line, sheet)) {
        char path[ZORVA_ISO_CUE_PATH_LIMIT];
        // A FILE line whose path would be too long names no file the track
        // could be read from.
        if (track_path(cue_path, line, path) == TrackPath::too_long) {
            search.file_known = false;
            continue;
        }
        search.line(line);
    }
    std::fclose(sheet);
    if (search.failed || !search.found) return -1;
    char path[ZORVA_ISO_CUE_PATH_LIMIT];
    const size_t folder = folder_length(cue_path), n = std::strlen(search.found_file);
    if (folder + n >= sizeof path) return -1;
    std::memcpy(path, cue_path, folder);
    std::memcpy(path + folder, search.found_file, n + 1);
    FILE *f = FSP_FileExists(path) ? std::fopen(path, "rb") : nullptr;
    if (!f) return -1;
    std::fclose(f);
    return put_path(out_path, out_capacity, path) ? 0 : -1;
}

int zorva_iso_zip_cue_audio_track_path(const char *zip_path, int track, char *out_path, size_t out_capacity) {
    if (out_path && out_capacity) out_path[0] = '\0';
    if (!zip_path || !out_path || out_capacity < 2 || track < 1 || track > 99) return -1;
    uint8_t *text = nullptr;
    uint64_t size = 0;
    if (glimmerak_zip_extract_by_suffix(zip_path, ".cue", &text, &size) != 0 || !text) {
        std::free(text);
        return -1;
    }
    AudioTrackSearch search{track};
    char line[512];
    for (uint64_t at = 0; at < size && !search.failed;) {
        uint64_t end = at;
        while (end < size && text[end] != '\n') ++end;
        // A line too long for the reader's buffer is passed over whole.
        if (end - at < sizeof line) {
            std::memcpy(line, text + at, (size_t)(end - at));
            line[end - at] = '\0';
            search.line(line);
        }
        at = end + 1;
    }
    std::free(text);
    if (search.failed || !search.found) return -1;
    uint8_t *member = nullptr;
    uint64_t member_size = 0;
    const int got = glimmerak_zip_extract_by_name(zip_path, search.found_file, &member, &member_size);
    std::free(member);
    if (got != 0 || member_size == 0) return -1;
    const int n = std::snprintf(out_path, out_capacity, "%s::%s", zip_path, search.found_file);
    if (n < 0 || (size_t)n >= out_capacity) {
        out_path[0] = '\0';
        return -1;
    }
    return 0;
}

int zorva_iso_cue_data_track_name(const char *text, size_t length, char out_name[256]) {
    if (!text || !out_name) return 0;
    out_name[0] = '\0';
    char file[256] = {};
    bool have_file = false;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n') ++end;
        char line[512];
        size_t n = end - at < 511 ? end - at : 511;
        std::memcpy(line, text + at, n);
        line[n] = '\0';
        at = end + 1;
        const char *p = line;
        while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
        char name[256];
        if (gk_ascii_has_prefix_nocase(p, "FILE") && zorva_iso_cue_file_name(p, name)) {
            std::memcpy(file, name, sizeof file);
            have_file = true;
            continue;
        }
        if (!gk_ascii_has_prefix_nocase(p, "TRACK")) continue;
        p += 5;
        if (*p && *p != ' ' && *p != '\t' && *p != '\r') continue;
        int number = 0;
        char word[32] = {};
        if (std::sscanf(p, "%d %31s", &number, word) < 1) continue;
        if (number == 1 && gk_ascii_has_prefix_nocase(word, "MODE1") && have_file) {
            std::memcpy(out_name, file, 256);
            return 1;
        }
    }
    return 0;
}

int zorva_iso_open_zip(ZorvaIso *iso, const char *zip_path) {
    if (!iso || !zip_path || !zip_path[0]) return -1;
    uint64_t size = 0;
    uint8_t *bytes = nullptr;
    uint8_t *cue = nullptr;
    if (glimmerak_zip_extract_by_suffix(zip_path, ".cue", &cue, &size) == 0 && cue) {
        char track[256];
        const int found = zorva_iso_cue_data_track_name(reinterpret_cast<const char *>(cue), (size_t)size, track);
        std::free(cue);
        if (!found) return -1;
        size = 0;
        if (glimmerak_zip_extract_by_name(zip_path, track, &bytes, &size) != 0) bytes = nullptr;
    } else {
        std::free(cue);
        if (glimmerak_zip_extract_by_suffix(zip_path, ".bin", &bytes, &size) != 0) bytes = nullptr;
    }
    if (!bytes || size == 0) {
        std::free(bytes);
        return -1;
    }
    return zorva_iso_open_memory(iso, bytes, (size_t)size, zip_path);
}
