/*
 * Finds the game's graphics and dungeon files under a path, identifies the edition by MD5 and
 * fills a boot profile. The scan resets the profile, tries archive, disc image, single file or
 * folder according to the path, then settles edition and data folder before loading what depends
 * on them: DOS start-up files, song list, music tables and movies. A pair counts when both digests
 * belong together in the catalogue; file names alone decide nothing there. DOS files are checked
 * by size and SHA-256 before use, and the intro movie is held by a separate owner object.
 */
#include "tk2/startup/tk2_v1_boot_discovery.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_vpath.h"
#include "deps/deps_sha256.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/tk2_admission_m12.h"
#include "shared/media/containers/tk2_mac_media.h"
#include "tk2/startup/tk2_v1_boot_fmtowns.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/intro/tk2_v1_mve.h"

namespace {

constexpr int k_pairs = 8;
// Maps a catalogue row to an edition number. Rows 4 and 5 both give edition 4, so a row must not
// be used as an edition directly.
constexpr int32_t k_pair_kind[k_pairs] = {0, 1, 2, 3, 4, 4, 6, 7};
// Rows of the known pairs tried for loose graphics files, in this order
// (the second Macintosh row is found only through its package).
constexpr int k_graphics_rows[7] = {0, 1, 2, 3, 4, 6, 7};
constexpr char k_pc9821_package[] = "Tarkaneth-II-Wendmoore_PC-9821_JA.zip";
// Upper bounds in bytes for one read into memory: 64 MiB, 10 MiB and 32 MiB.
constexpr uint64_t k_graphics_limit = 64ull << 20, k_dungeon_limit = 10ull << 20,
                   k_vpath_md5_limit = 32ull << 20;
constexpr int k_search_depth = 8;

// The DOS edition's known sizes, in M12_TK2_DOS_FILES order.
constexpr uint64_t k_dos_sizes[30] = {
    35483,  26,    265420,  5404,  4648982, 85541, 47,     404966, 83774, 317317,
    117848, 12626, 1743936, 14545, 5404,    1885,  188279, 2702,   227,   522637,
    22179,  9645,  40320,   39437, 8639757, 51553, 51557,  51574,  51531, 63};
// "Interplay MVE File" is the movie container's own signature.
constexpr uint8_t k_mve_signature[18] = {0x49, 0x6E, 0x74, 0x65, 0x72, 0x70, 0x6C, 0x61, 0x79,
                                         0x20, 0x4D, 0x56, 0x45, 0x20, 0x46, 0x69, 0x6C, 0x65};
// The movie signature must begin and end within this leading part of the program file; the rest is
// not searched.
constexpr size_t k_movie_window = 128 * 1024;

// File 0 is the graphics digest and file 1 the dungeon digest. An absent digest becomes an empty
// string, which tk2_v1_md5_matches rejects for its length, so such a row matches nothing.
const char *pair_md5(int pair, int file) {
    const char *md5 = M12_Catalogue_Digests()->tk2_pairs[pair][file];
    return md5 ? md5 : "";
}

const char *digest_or_empty(const char *md5) { return md5 ? md5 : ""; }

// Answers the first matching row, or -1 for a graphics file the catalogue does not know.
int graphics_row(const char *md5) {
    for (int p = 0; p < k_pairs; ++p) {
        if (tk2_v1_md5_matches(md5, pair_md5(p, 0))) return p;
    }
    return -1;
}

// Formats a path and refuses one that does not fit, because a shortened path could name a
// different file. On failure the output is an empty string.
bool fits(char *out, size_t size, const char *fmt, const char *a, const char *b = "") {
    const int n = std::snprintf(out, size, fmt, a, b);
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool regular_file(const char *path) {
    return path && path[0] && FSP_FileExists(path) && !FSP_DirExists(path);
}

// Unlike fits, this cuts long text without telling the caller. Null text is written as an empty
// string.
void set_text(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

void set_edition(Tk2BootProfile *p, int kind) {
    p->edition = kind;
    set_text(p->edition_label, sizeof p->edition_label, tk2_v1_boot_edition_label(kind));
    set_text(p->locale_id, sizeof p->locale_id, tk2_v1_boot_edition_locale(kind));
}

// The PC layout in a zip: the installation's "data" folder.
bool try_pc_archive(Tk2BootProfile *p, const char *zip) {
    // Both files are read into memory, hashed there and then kept in the profile, which takes over
    // the two buffers only on success. Each failure path frees them here.
    char graphics[TK2_PATH_SIZE], dungeon[TK2_PATH_SIZE], g[33], d[33];
    if (!fits(graphics, sizeof graphics, "%s::%s", zip, "data/graphics.dat") ||
        !fits(dungeon, sizeof dungeon, "%s::%s", zip, "data/dungeon.dat"))
        return false;
    uint8_t *gb = nullptr, *db = nullptr;
    size_t gs = 0, ds = 0;
    bool ok = tk2_v1_boot_read_asset_bytes(graphics, k_graphics_limit, &gb, &gs) &&
              tk2_v1_boot_read_asset_bytes(dungeon, k_dungeon_limit, &db, &ds) &&
              tk2_md5_bytes_hex(gb, gs, g) && tk2_md5_bytes_hex(db, ds, d);
    const int row = ok ? graphics_row(g) : -1;
    // Graphics rows 0 to 2 are all checked against the dungeon digest of row 0.
    ok = ok && row >= 0 && row <= 2 && tk2_v1_md5_matches(d, pair_md5(0, 1)) &&
         tk2_v1_boot_asset_hash_pair_supported(g, d);
    if (!ok) {
        std::free(gb);
        std::free(db);
        return false;
    }
    p->graphics_bytes = gb;
    p->graphics_bytes_size = gs;
    p->dungeon_bytes = db;
    p->dungeon_bytes_size = ds;
    p->graphics_size = gs;
    p->dungeon_size = ds;
    set_text(p->graphics_md5, sizeof p->graphics_md5, g);
    set_text(p->dungeon_md5, sizeof p->dungeon_md5, d);
    set_text(p->graphics_path, sizeof p->graphics_path, graphics);
    set_text(p->dungeon_path, sizeof p->dungeon_path, dungeon);
    return true;
}

// A loader's own success is not enough for the scan: the pair it wrote must also fall in the rows
// expected of that kind of package, or the next kind is tried.
bool attempt_counts(const Tk2BootProfile *p, int first_row, int last_row) {
    const int row = graphics_row(p->graphics_md5);
    return p->graphics_path[0] && p->dungeon_path[0] && row >= first_row && row <= last_row &&
           tk2_v1_boot_asset_hash_pair_supported(p->graphics_md5, p->dungeon_md5);
}

// A file of exactly `size` bytes with the known digest, searched under the
// folder; 1 with its bytes copied and its path and digest written.
bool find_known_file(const char *folder, const char *md5, int depth, uint64_t size, uint8_t *bytes,
                     char *path_out, char md5_out[33]) {
    // Without a full 32-character digest there is nothing to search for, so the folder is not
    // walked.
    if (!md5 || std::strlen(md5) != 32) return false;
    char path[512];
    if (asset_find_by_md5(folder, md5, path, sizeof path, depth) != 1) return false;
    uint8_t *data = nullptr;
    size_t n = 0;
    char got[33];
    // The file found is read and hashed again, and its length must equal size exactly, because the
    // copy below moves that many bytes into the caller's fixed buffer.
    const bool ok = tk2_v1_boot_read_asset_bytes(path, size, &data, &n) && n == size &&
                    tk2_md5_bytes_hex(data, n, got) && tk2_v1_md5_matches(got, md5);
    if (ok) {
        std::memcpy(bytes, data, size);
        set_text(path_out, TK2_PATH_SIZE, path);
        set_text(md5_out, 33, got);
    }
    std::free(data);
    return ok;
}

// Finds the place holding the DOS programs from the data folder. "a.zip::data" gives "a.zip", a
// zip file gives itself, and a plain folder gives its parent, since the programs stand one level
// above the data.
bool dos_root(const Tk2BootProfile *p, char *root) {
    const char *data = p->data_folder;
    if (std::strstr(data, "::")) {
        const char *sep = std::strstr(data, "::");
        if (sep == data || sep - data > 511) return false;
        std::memcpy(root, data, (size_t)(sep - data));
        root[sep - data] = '\0';
        return true;
    }
    if (tk2_v1_media_path_is_zip(data) && regular_file(data)) {
        set_text(root, TK2_PATH_SIZE, data);
        return true;
    }
    copy_parent_dir(root, data);
    return true;
}

}  // namespace

// Compares without regard to case. Null, short or long strings answer 0, so two empty digests do
// not count as equal.
int tk2_v1_md5_matches(const char *a, const char *b) {
    if (!a || !b || std::strlen(a) != 32 || std::strlen(b) != 32) return 0;
    for (int i = 0; i < 32; ++i) {
        if (gk_ascii_lower((unsigned char)a[i]) != gk_ascii_lower((unsigned char)b[i])) return 0;
    }
    return 1;
}

// A null buffer is accepted only together with size zero. The output is cleared first, before any
// argument can be refused.
int tk2_md5_bytes_hex(const uint8_t *bytes, size_t size, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!bytes && size) return 0;
    return asset_memory_md5_hex(bytes, size, out) ? 1 : 0;
}

// A file on disk is hashed directly and has no size limit here. An archive member, marked by "::",
// has to be read into memory first and is therefore bounded.
int path_md5_hex(const char *path, char out[33]) {
    if (!out) return 0;
    out[0] = '\0';
    if (!path || !path[0]) return 0;
    if (regular_file(path)) return file_md5_raw(path, out) ? 1 : 0;
    if (!std::strstr(path, "::")) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!tk2_v1_boot_read_asset_bytes(path, k_vpath_md5_limit, &bytes, &size)) return 0;
    const int ok = tk2_md5_bytes_hex(bytes, size, out);
    std::free(bytes);
    return ok;
}

// On success the caller owns the buffer and releases it with std::free. Empty files count as
// failures, and both outputs are reset before anything else, so a failed call leaves null and
// zero.
int tk2_v1_boot_read_asset_bytes(const char *path, uint64_t limit, uint8_t **bytes, size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!path || !path[0] || !bytes || !size) return 0;
    // A file on disk can be measured beforehand, which avoids loading an oversized one.
    if (regular_file(path)) {
        struct stat st {};
        if (stat(path, &st) != 0 || st.st_size <= 0 || (uint64_t)st.st_size > limit) return 0;
    }
    uint8_t *data = nullptr;
    size_t n = 0;
    // The limit is applied again after reading, because an archive member has not been measured
    // before this point.
    if (!asset_read_path_alloc(path, &data, &n) || n == 0 || n > limit) {
        std::free(data);
        return 0;
    }
    *bytes = data;
    *size = n;
    return 1;
}

int tk2_v1_media_path_is_zip(const char *path) {
    const size_t n = path ? std::strlen(path) : 0;
    return n >= 4 && gk_ascii_equal_nocase(path + n - 4, ".zip") ? 1 : 0;
}

// For an archive member the parent is the outermost archive, so "a.zip::data/x" gives "a.zip". A
// bare name gives ".", and "/x" gives "/". The output must have room for TK2_PATH_SIZE bytes.
void copy_parent_dir(char *out, const char *path) {
    set_text(out, TK2_PATH_SIZE, ".");
    if (!path || !path[0]) return;
    if (const char *sep = std::strstr(path, "::")) {
        if (sep == path || sep - path > 511) return;
        std::memcpy(out, path, (size_t)(sep - path));
        out[sep - path] = '\0';
        return;
    }
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    // When both kinds of slash occur, the one further right ends the folder part.
    if (back && (!slash || back > slash)) slash = back;
    // A folder part too long to copy leaves the "." written at the start.
    if (!slash || slash - path > 511) return;
    if (slash == path) {
        set_text(out, TK2_PATH_SIZE, "/");
        return;
    }
    std::memcpy(out, path, (size_t)(slash - path));
    out[slash - path] = '\0';
}

// Looks up the dungeon that belongs to a graphics file already identified by its digest. The
// graphics file is not hashed again here, so the caller must pass the digest of that very file.
// Outputs are written only when a whole pair is found.
int tk2_bind_loose_hash_pair(const char *graphics_file, const char *graphics_md5,
                             char *graphics_out, uint64_t *graphics_size, char graphics_md5_out[33],
                             char *dungeon_out, uint64_t *dungeon_size, char dungeon_md5_out[33]) {
    if (!graphics_file || !graphics_md5 || !graphics_out || !graphics_size || !graphics_md5_out ||
        !dungeon_out || !dungeon_size || !dungeon_md5_out)
        return 0;
    if (std::strlen(graphics_file) >= TK2_PATH_SIZE || std::strstr(graphics_file, "::")) return 0;
    char home[TK2_PATH_SIZE];
    copy_parent_dir(home, graphics_file);
    for (int pair = 0; pair < k_pairs; ++pair) {
        if (!tk2_v1_md5_matches(graphics_md5, pair_md5(pair, 0))) continue;
        // The digest list ends with a null pointer, which marks its end for the search.
        const char *list[2] = {pair_md5(pair, 1), nullptr};
        char dungeon[1][512];
        int hit[1] = {0};
        char beside[TK2_PATH_SIZE];
        if (asset_find_all_files_by_md5_list(home, list, dungeon, hit, 1, 0) <= 0 || !hit[0])
            continue;
        copy_parent_dir(beside, dungeon[0]);
        // The dungeon must lie in the same folder as the graphics file, so files from two
        // installations are not mixed.
        if (std::strcmp(beside, home) != 0) continue;
        struct stat gs {
        }, ds{};
        if (stat(graphics_file, &gs) != 0 || stat(dungeon[0], &ds) != 0) continue;
        set_text(graphics_out, TK2_PATH_SIZE, graphics_file);
        set_text(dungeon_out, TK2_PATH_SIZE, dungeon[0]);
        set_text(graphics_md5_out, 33, pair_md5(pair, 0));
        set_text(dungeon_md5_out, 33, pair_md5(pair, 1));
        *graphics_size = (uint64_t)gs.st_size;
        *dungeon_size = (uint64_t)ds.st_size;
        return 1;
    }
    return 0;
}

// Works in two passes: loose files first, row by row in the order of k_graphics_rows, then archive
// members. A loose pair therefore wins over a packed one in the same folder.
int tk2_try_hash_scan_root(const char *folder, char *graphics_out, uint64_t *graphics_size,
                           char graphics_md5_out[33], char *dungeon_out, uint64_t *dungeon_size,
                           char dungeon_md5_out[33]) {
    if (!folder || !folder[0]) return 0;
    for (int row : k_graphics_rows) {
        const char *md5 = pair_md5(row, 0);
        if (std::strlen(md5) != 32) continue;
        char graphics[TK2_PATH_SIZE], dungeon[TK2_PATH_SIZE];
        const int rc = tk2_v1_boot_find_loose_pair(folder, md5, k_search_depth, graphics, dungeon);
        // A negative answer means the search could not be completed. The whole scan stops then,
        // instead of reporting a lesser match from an incomplete view.
        if (rc < 0) {
            std::fprintf(stderr,
                         "glimmerak: media-discovery-incomplete game=tk2 path=%s reason=%s\n",
                         folder, rc == -2 ? "candidate-limit" : "allocation");
            return 0;
        }
        if (rc == 1 &&
            tk2_bind_loose_hash_pair(graphics, md5, graphics_out, graphics_size, graphics_md5_out,
                                     dungeon_out, dungeon_size, dungeon_md5_out))
            return 1;
    }
    // Archive members: the partner must sit in the same member folder.
    const char *list[8] = {};
    // Seven digests in eight slots leave a null pointer at the end of the list.
    for (int i = 0; i < 7; ++i) list[i] = pair_md5(k_graphics_rows[i], 0);
    char found[7][512];
    int hit[7] = {};
    if (asset_find_all_by_md5_list(folder, list, found, hit, 7, k_search_depth) <= 0) return 0;
    for (int i = 0; i < 7; ++i) {
        // Loose hits were handled by the first pass, so this one takes members only.
        if (!hit[i] || !std::strstr(found[i], "::")) continue;
        const char *graphics = found[i];
        const char *member = std::strstr(graphics, "::");
        // Moves on to the last "::", so that for an archive inside an archive the folder is taken
        // from the innermost one.
        for (const char *next; (next = std::strstr(member + 2, "::"));) member = next;
        const char *slash = std::strrchr(member, '/');
        // Length of the path up to and including the member's folder. For
        // "p.zip::data/graphics.dat" it is 12, covering "p.zip::data/"; for "p.zip::graphics.dat"
        // it is 7, covering "p.zip::".
        const size_t prefix =
            slash ? (size_t)(slash - graphics) + 1 : (size_t)(member - graphics) + 2;
        for (int pair = 0; pair < k_pairs; ++pair) {
            if (!tk2_v1_md5_matches(list[i], pair_md5(pair, 0))) continue;
            char dungeon[512];
            if (asset_find_by_md5(folder, pair_md5(pair, 1), dungeon, sizeof dungeon,
                                  k_search_depth) != 1)
                continue;
            // The dungeon must share that prefix and then have a bare file name. A further slash
            // or "::" would place it in a deeper folder or another archive.
            if (std::strncmp(dungeon, graphics, prefix) != 0 ||
                std::strchr(dungeon + prefix, '/') || std::strstr(dungeon + prefix, "::"))
                continue;
            uint8_t *bytes = nullptr;
            size_t gsize = 0, dsize = 0;
            // Both members are read to learn their sizes and to see that they unpack within their
            // limits. The bytes are freed at once and not handed on.
            if (!tk2_v1_boot_read_asset_bytes(graphics, k_graphics_limit, &bytes, &gsize)) continue;
            std::free(bytes);
            if (!tk2_v1_boot_read_asset_bytes(dungeon, k_dungeon_limit, &bytes, &dsize)) continue;
            std::free(bytes);
            set_text(graphics_out, TK2_PATH_SIZE, graphics);
            set_text(dungeon_out, TK2_PATH_SIZE, dungeon);
            set_text(graphics_md5_out, 33, pair_md5(pair, 0));
            set_text(dungeon_md5_out, 33, pair_md5(pair, 1));
            *graphics_size = gsize;
            *dungeon_size = dsize;
            return 1;
        }
    }
    return 0;
}

// A quick look for a known graphics file and a known dungeon anywhere below the folder. It does
// not check that the two belong together, so a full scan can still fail after a yes.
int tk2_v1_boot_probe_available(const char *folder) {
    const char *root = folder && folder[0] ? folder : ".";
    const char *graphics[8] = {}, *dungeons[5] = {};
    for (int i = 0; i < 7; ++i) graphics[i] = pair_md5(k_graphics_rows[i], 0);
    const int dungeon_rows[4] = {0, 4, 3, 7};
    for (int i = 0; i < 4; ++i) dungeons[i] = pair_md5(dungeon_rows[i], 1);
    char path[512];
    return asset_find_by_md5_list(root, graphics, path, sizeof path, nullptr, k_search_depth) ==
                       1 &&
                   asset_find_by_md5_list(root, dungeons, path, sizeof path, nullptr,
                                          k_search_depth) == 1
               ? 1
               : 0;
}

// Carries the save folder across the reset, since it is not something a scan finds. The profile
// must already be initialised, because the cleanup works on its present contents.
void tk2_v1_boot_profile_reset(Tk2BootProfile *p) {
    if (!p) return;
    char save[TK2_SAVE_FOLDER_SIZE];
    std::memcpy(save, p->save_folder, sizeof save);
    tk2_v1_boot_cleanup(p);
    tk2_v1_boot_profile_init(p);
    std::memcpy(p->save_folder, save, sizeof save);
}

// Each byte must be a track from 0 to 28, or 255. One other value rejects the whole list.
int tk2_v1_boot_songlist_valid(const uint8_t *bytes, size_t size) {
    if (!bytes || size != TK2_SONGLIST_SIZE) return 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] > 28 && bytes[i] != 255) return 0;
    }
    return 1;
}

// --- The DOS edition's start-up files ---------------------------------------

const Tk2DosFileRow *tk2_v1_dos_file_fp_lookup_pc34(const char *name) {
    // Each thread its own rows: discovery also runs on the launcher's scan
    // threads, and the digests come from the catalogue in force.
    thread_local Tk2DosFileRow rows[30];
    if (!name) return nullptr;
    for (int i = 0; i < 30; ++i) {
        if (std::strcmp(name, M12_TK2_DOS_FILES[i]) != 0) continue;
        // The row is filled anew at each lookup, so a pointer kept from an earlier call with the
        // same name sees the digest of the latest call on that thread.
        rows[i] = {M12_TK2_DOS_FILES[i], k_dos_sizes[i],
                   digest_or_empty(M12_Catalogue_Digests()->tk2_dos_sha256[i])};
        return &rows[i];
    }
    return nullptr;
}

// The size is compared before any hex text is made. The final comparison is case-sensitive, unlike
// the MD5 one, so catalogue digests must use the same letter case as deps_sha256_hex.
int tk2_v1_dos_file_fp_matches_pc34(const char *name, uint64_t size, const uint8_t digest[32]) {
    const Tk2DosFileRow *row = tk2_v1_dos_file_fp_lookup_pc34(name);
    if (!row || !digest || row->size != size || std::strlen(row->sha256) != 64) return 0;
    char hex[65];
    deps_sha256_hex(digest, hex);
    return std::strcmp(hex, row->sha256) == 0 ? 1 : 0;
}

namespace {

// The whole file: "root::name" for a zip, "root/name" for a folder, within
// the row's size.
bool read_dos_file(const char *root, const char *name, uint8_t **bytes, size_t *size) {
    const Tk2DosFileRow *row = tk2_v1_dos_file_fp_lookup_pc34(name);
    // A row without its digest can never verify: the file is not even read.
    if (!row || std::strlen(row->sha256) != 64 || !root || !root[0]) return false;
    char path[TK2_PATH_SIZE + 64];
    if (!fits(path, sizeof path, tk2_v1_media_path_is_zip(root) ? "%s::%s" : "%s/%s", root, name))
        return false;
    // The known size serves as the read limit. A longer file fails here, and a shorter one fails
    // later in verified.
    return tk2_v1_boot_read_asset_bytes(path, row->size, bytes, size) != 0;
}

bool verified(const char *name, const uint8_t *bytes, size_t size) {
    uint8_t digest[32];
    return deps_sha256_buffer(bytes, size, digest) &&
           tk2_v1_dos_file_fp_matches_pc34(name, size, digest);
}

bool contains(const uint8_t *bytes, size_t size, const void *needle, size_t length) {
    // Without this test the loop would only be skipped by its own bound; answering early also
    // covers an empty buffer.
    if (size < length) return false;
    for (size_t i = 0; i + length <= size; ++i) {
        if (std::memcmp(bytes + i, needle, length) == 0) return true;
    }
    return false;
}

// Answers the number of shown frames, or 0 when the movie does not parse. The summary is written
// only after a good parse.
int mve_frames(const uint8_t *bytes, size_t size, Tk2MveSummary *summary) {
    Tk2MveSummary s{};
    if (tk2_v1_mve_stream_parse(bytes, size, &s) != 1 || !s.ok) return 0;
    if (summary) *summary = s;
    return (int)s.show_frames;
}

// Rejected bytes of a movie may not linger in freed memory.
void wipe_free(uint8_t *bytes, size_t size) {
    if (!bytes) return;
    // Writing through a volatile pointer keeps the compiler from dropping the clearing as useless
    // work just before the free.
    volatile uint8_t *v = bytes;
    for (size_t i = 0; i < size; ++i) v[i] = 0;
    std::free(bytes);
}

}  // namespace

// The DOS start-up files in this unit are loaded through here, so none is used before its size and
// SHA-256 agree. The caller owns the returned buffer; rejected bytes are cleared and freed.
int tk2_v1_dos_startup_load_verified_member(const char *root, const char *name, uint8_t **bytes,
                                            size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!bytes || !size) return 0;
    uint8_t *data = nullptr;
    size_t n = 0;
    if (!read_dos_file(root, name, &data, &n)) return 0;
    if (!verified(name, data, n)) {
        wipe_free(data, n);
        return 0;
    }
    *bytes = data;
    *size = n;
    return 1;
}

// Copies as much as fits but reports the full length, so a size above the capacity tells the
// caller that the copy is cut. A file of 26 bytes and a buffer of 16 copy 16 and report 26.
int tk2_v1_dos_startup_read_verified(const char *root, const char *name, uint8_t *buffer,
                                     size_t capacity, size_t *size_out) {
    if (size_out) *size_out = 0;
    uint8_t *data = nullptr;
    size_t n = 0;
    if (!tk2_v1_dos_startup_load_verified_member(root, name, &data, &n)) return 0;
    if (buffer && capacity) std::memcpy(buffer, data, n < capacity ? n : capacity);
    if (size_out) *size_out = n;
    wipe_free(data, n);
    return 1;
}

// Checks each start-up file by digest and by a sign of its content, then answers whether all of
// them passed. A file that fails leaves its flag at 0 and does not stop the others from being
// checked.
int tk2_v1_dos_startup_media_probe(const char *root, Tk2DosStartupMedia *out) {
    if (!out) return 0;
    *out = Tk2DosStartupMedia{};
    if (!root || !root[0]) return 0;
    struct Check {
        const char *name;
        int32_t *flag;
    };
    uint8_t *bytes = nullptr;
    size_t n = 0;
    // Holds one member at a time: loading the next frees the last. The tests on bytes and n must
    // therefore stand after load in the same condition, where && also keeps them from running on a
    // null buffer.
    auto load = [&](const char *name) {
        std::free(bytes);
        bytes = nullptr;
        n = 0;
        return tk2_v1_dos_startup_load_verified_member(root, name, &bytes, &n) == 1;
    };
    auto mz = [&]() { return n >= 2 && bytes[0] == 'M' && bytes[1] == 'Z'; };
    // The command line has to occur within the first 128 bytes of the batch file.
    out->batch_file = load("tk2.bat") && contains(bytes, n < 128 ? n : 128, "IBMIOP WENDM.EXE", 16);
    out->io_program = load("ibmiop.exe") && mz();
    out->splash = load("splash") && mz();
    out->logo_program = load("hmx") && mz();
    out->logo_picture = load("intrplay.pcx") && n >= 1 && bytes[0] == 0x0A;
    const char *movies[2] = {"intro", "end"};
    int32_t *present[2] = {&out->intro, &out->end};
    int32_t *signature[2] = {&out->intro_movie, &out->end_movie};
    int32_t *frames[2] = {&out->intro_frames, &out->end_frames};
    // The movies are programs with the film inside: the file starts with MZ, and the movie
    // signature follows somewhere in the leading window.
    for (int m = 0; m < 2; ++m) {
        *present[m] = load(movies[m]) && mz();
        if (!*present[m]) continue;
        *signature[m] =
            contains(bytes, n < k_movie_window ? n : k_movie_window, k_mve_signature, 18);
        if (*signature[m]) {
            *frames[m] = mve_frames(bytes, n, nullptr);
            // A movie without frames loses its signature flag as well, which is why ready below
            // need not test the frame counts.
            if (*frames[m] <= 0) *signature[m] = *frames[m] = 0;
        }
    }
    std::free(bytes);
    const int32_t fields[8] = {out->batch_file,   out->io_program, out->splash,
                               out->logo_program, out->intro,      out->end,
                               out->intro_frames, out->end_frames};
    // The start value is the 32-bit FNV-1a offset basis. The fields are folded in the order
    // listed, so reordering them changes the digest for the same files.
    uint32_t h = 0x811C9DC5u;
    for (int32_t v : fields) h = gk_fnv1a32_word(h, (uint32_t)v);
    out->digest = h;
    out->ready = out->batch_file && out->io_program && out->splash && out->logo_program &&
                 out->intro && out->end && out->logo_picture && out->intro_movie && out->end_movie;
    out->all_present = out->ready;
    return out->ready;
}

// Needs a successful probe, but reads and verifies the file again, so a change on disk since the
// probe is caught.
int tk2_v1_dos_startup_media_load_intro_verified(const char *root, const Tk2DosStartupMedia *probe,
                                                 uint8_t **bytes, size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!probe || !probe->ready || !probe->intro_movie || probe->intro_frames <= 0) return 0;
    return tk2_v1_dos_startup_load_verified_member(root, "intro", bytes, size);
}

// Answers null unless the film has video and sound, measures 320 by 200 and shows as many frames
// as the probe counted. The result is released with tk2_v1_dos_intro_mve_owner_destroy.
Tk2DosIntroOwner *tk2_v1_dos_intro_mve_owner_create(const char *root,
                                                    const Tk2DosStartupMedia *probe) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!tk2_v1_dos_startup_media_load_intro_verified(root, probe, &bytes, &size)) return nullptr;
    Tk2MveSummary s{};
    const int frames = mve_frames(bytes, size, &s);
    // The parse requires the video description; the audio must be there too.
    const bool streams = s.ok && s.audio_frames > 0;
    auto *owner = streams && frames == probe->intro_frames && s.width == 320 && s.height == 200
                      ? static_cast<Tk2DosIntroOwner *>(std::calloc(1, sizeof(Tk2DosIntroOwner)))
                      : nullptr;
    // Reached when a condition above failed or the allocation did. The bytes have no owner yet in
    // either case, so they are released here.
    if (!owner) {
        wipe_free(bytes, size);
        return nullptr;
    }
    // From here on the owner holds the buffer and its destroy function frees it.
    owner->bytes = bytes;
    owner->size = size;
    owner->frame_count = frames;
    owner->ready = 1;
    return owner;
}

void tk2_v1_dos_intro_mve_owner_destroy(Tk2DosIntroOwner *owner) {
    if (!owner) return;
    wipe_free(owner->bytes, owner->size);
    std::free(owner);
}

// Lends the bytes without copying. The pointers stay valid only until the owner is destroyed, and
// the caller must not free them.
int tk2_v1_dos_intro_mve_owner_readonly(const Tk2DosIntroOwner *owner, const uint8_t **bytes,
                                        size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!owner || !owner->ready || !bytes || !size) return 0;
    *bytes = owner->bytes;
    *size = owner->size;
    return 1;
}

int tk2_v1_boot_dos_intro_mve_readonly(const Tk2BootProfile *p, const uint8_t **bytes,
                                       size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    // Only edition 0 has this movie. The owner may still be null when the media are ready, and the
    // call below answers 0 for that.
    if (!p || p->edition != 0 || !p->dos_media_ready) return 0;
    return tk2_v1_dos_intro_mve_owner_readonly(p->dos_intro, bytes, size);
}

// --- Discovery ----------------------------------------------------------------

namespace {

// Archive tries each kind of package in turn, SingleFile starts from one named file, and Folder
// searches below a directory.
enum class Mode { Archive, SingleFile, Folder };

// The CUE sheet and raw image of a disc zip: the image in a read-only
// mapping. -2 when the progress callback stopped the extraction.
struct DiscImage {
    uint8_t *bytes = nullptr;
    uint64_t size = 0;
    uint32_t starts[9] = {};
    int tracks = 0;
    // Unmaps whatever is still held, so each early return from the scan releases the image.
    ~DiscImage() { glimmerak_zip_free_mapped(bytes, size); }
    // The loader that stores the mapping takes it over.
    void release() {
        // Forgets the mapping without unmapping it. Call it only once another owner has stored the
        // pointer, or the mapping leaks.
        bytes = nullptr;
        size = 0;
    }
};

int extract_disc_image(const char *zip, DiscImage *disc, GlimmerakZipProgress progress,
                       void *user) {
    uint8_t *cue = nullptr;
    uint64_t cue_size = 0;
    // The sheet comes first, because it names the image member to be extracted and gives the track
    // starts.
    if (glimmerak_zip_extract_by_suffix(zip, ".cue", &cue, &cue_size) != 0) return -1;
    char image[256];
    disc->tracks =
        fmtowns_cue_parse_track_starts((const char *)cue, (size_t)cue_size, disc->starts, 9);
    const int named =
        fmtowns_cue_parse_image_member((const char *)cue, (size_t)cue_size, image, sizeof image);
    std::free(cue);
    if (named != 1) return -1;
    const int rc = glimmerak_zip_extract_by_name_mapped_with_progress(zip, image, &disc->bytes,
                                                                      &disc->size, progress, user);
    // A stop by the user stays distinct from a failure, so that the scan can end instead of trying
    // the next kind of package.
    if (rc == -2) return -2;
    return rc == 0 ? 0 : -1;
}

void set_pair(Tk2BootProfile *p, const char *g, uint64_t gs, const char *gm, const char *d,
              uint64_t ds, const char *dm) {
    set_text(p->graphics_path, sizeof p->graphics_path, g);
    set_text(p->dungeon_path, sizeof p->dungeon_path, d);
    set_text(p->graphics_md5, sizeof p->graphics_md5, gm);
    set_text(p->dungeon_md5, sizeof p->dungeon_md5, dm);
    p->graphics_size = gs;
    p->dungeon_size = ds;
}

bool has_pair(const Tk2BootProfile *p) { return p->graphics_path[0] && p->dungeon_path[0]; }

// The song list is optional: when it is absent or invalid the profile simply keeps songlist_loaded
// unset, and the scan goes on.
void load_songlist(Tk2BootProfile *p) {
    uint8_t list[TK2_SONGLIST_SIZE];
    char path[TK2_PATH_SIZE], md5[33];
    if (!find_known_file(p->data_folder, M12_Catalogue_Digests()->tk2_songlist_md5, 4,
                         TK2_SONGLIST_SIZE, list, path, md5))
        return;
    // An unknown track number would index past the song table.
    if (!tk2_v1_boot_songlist_valid(list, sizeof list)) return;
    std::memcpy(p->songlist, list, sizeof list);
    set_text(p->songlist_path, sizeof p->songlist_path, path);
    set_text(p->songlist_md5, sizeof p->songlist_md5, md5);
    p->songlist_size = TK2_SONGLIST_SIZE;
    p->songlist_loaded = 1;
}

// Which table is wanted depends on the edition, so this must run after the scan has set it.
// Editions 3 and 7 use the CD track table, 4 to 6 the music map, and the other editions load
// nothing here.
void load_music_tables(Tk2BootProfile *p, const char *path) {
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    if (p->edition == 3 || p->edition == 7) {
        if (!p->cd_table_loaded &&
            find_known_file(p->data_folder, digests->tk2_fmtowns_cd_dat_md5, k_search_depth,
                            TK2_CD_TRACK_TABLE_SIZE, p->cd_table, p->cd_table_path,
                            p->cd_table_md5)) {
            p->cd_table_size = TK2_CD_TRACK_TABLE_SIZE;
            p->cd_table_loaded = 1;
        }
        // Once edition 3 has its track table, one more attempt is made to get the disc image from
        // the scanned path.
        if (p->edition == 3 && p->cd_table_loaded && !p->disc_image)
            tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(p, path, nullptr, 0, nullptr, 0, 0,
                                                              nullptr);
    } else if (p->edition >= 4 && p->edition <= 6 && !p->music_map_loaded) {
        // Either of two known music maps will do for these editions; the second digest is tried
        // only when the first is not found.
        if (find_known_file(p->data_folder, digests->tk2_mac_md_dat_md5, k_search_depth,
                            TK2_MUSIC_MAP_SIZE, p->music_map, p->music_map_path,
                            p->music_map_md5) ||
            find_known_file(p->data_folder, digests->tk2_amiga_cd_dat_md5, k_search_depth,
                            TK2_MUSIC_MAP_SIZE, p->music_map, p->music_map_path,
                            p->music_map_md5)) {
            p->music_map_size = TK2_MUSIC_MAP_SIZE;
            p->music_map_loaded = 1;
        }
    }
}

// The five intro movies beside a loose Macintosh graphics file.
void load_loose_movies(Tk2BootProfile *p, const char *folder) {
    for (int m = 0; m < TK2_MOVIE_SLOTS; ++m) {
        char path[TK2_PATH_SIZE + 32];
        if (!fits(path, sizeof path, "%s/%s", folder, tk2_mac_movie_names[m])) continue;
        uint8_t *data = nullptr, *fork = nullptr, *moov = nullptr;
        uint64_t data_size = 0, fork_size = 0, moov_size = 0;
        if (tk2_v1_mac_media_read_loose_movie(path, &data, &data_size, &fork, &fork_size, &moov,
                                              &moov_size) != 0)
            continue;
        // Anything already in the slot is released before the new buffers are stored, since the
        // profile owns them.
        std::free(p->movie_data[m]);
        std::free(p->movie_resource[m]);
        std::free(p->movie_moov[m]);
        tk2_v1_mac_movie_view_free(&p->movie_views[m]);
        p->movie_data[m] = data;
        p->movie_data_size[m] = data_size;
        p->movie_resource[m] = fork;
        p->movie_resource_size[m] = fork_size;
        p->movie_moov[m] = moov;
        p->movie_moov_size[m] = moov_size;
        // Bit m stands for movie m in all the masks, so the third movie sets the value 4.
        const uint32_t bit = 1u << m;
        p->movie_data_mask |= bit;
        p->movie_resource_mask |= bit;
        p->movie_moov_mask |= bit;
        // A view that cannot be built is recorded in the failure mask, while the movie's bytes
        // stay in the profile.
        if (tk2_v1_mac_movie_view_build(data, (size_t)data_size, moov, (size_t)moov_size,
                                        &p->movie_views[m]) != 0)
            p->movie_view_failures |= bit;
    }
}

// Answers 0 for a complete pair, -1 when none was accepted and -2 when the progress callback
// stopped the extraction. The steps depend on one another: the pair decides the edition, the
// edition decides the extra media, and the data folder is where the tables are searched.
int scan(Tk2BootProfile *p, const char *path, GlimmerakZipProgress progress, void *user) {
    const Mode mode = regular_file(path)
                          ? (tk2_v1_media_path_is_zip(path) ? Mode::Archive : Mode::SingleFile)
                          : Mode::Folder;
    tk2_v1_boot_profile_reset(p);
    // A path containing this package name is refused after the reset, so the profile is left
    // empty.
    if (std::strstr(path, k_pc9821_package)) return -1;
    // A loose FM Towns CD image is read whole through its sheet, as the
    // package's disc is: the sheet named, or a folder (or its "tk2" folder)
    // holding one.
    bool loose_disc = false;
    if (mode == Mode::SingleFile) {
        loose_disc = has_case_suffix(path, ".cue");
    } else if (mode == Mode::Folder && path[0]) {
        loose_disc = tk2_v1_boot_load_fmtowns_loose_disc(p, path) == 1 && attempt_counts(p, 3, 3);
        // A failed attempt may have written part of the profile, and the later searches must start
        // from an empty one.
        if (!loose_disc) tk2_v1_boot_profile_reset(p);
    }
    if (loose_disc && mode == Mode::Folder) {
        // Found above.
    } else if (mode == Mode::Archive) {
        // Declared outside the loop because the image extracted in attempt 1 is used again in
        // attempt 2, which avoids unpacking the disc twice.
        DiscImage disc;
        bool found = false;
        for (int attempt = 0; attempt < 4 && !found; ++attempt) {
            // Each attempt starts afresh, so nothing left by one kind of package can pass for
            // another.
            tk2_v1_boot_profile_reset(p);
            switch (attempt) {
            case 0: found = try_pc_archive(p, path); break;
            case 1: {
                const int rc = extract_disc_image(path, &disc, progress, user);
                if (rc == -2) {
                    tk2_v1_boot_profile_reset(p);
                    return -2;
                }
                // The Macintosh volume's reader is not part of this start-up
                // yet; its disc image still serves the FM Towns attempt.
                found = tk2_v1_boot_load_mac_zip_with_image(p, path, disc.bytes, disc.size) == 1 &&
                        attempt_counts(p, 4, 5);
                break;
            }
            case 2:
                // The image goes along with its track starts apart from the first, hence starts +
                // 1 and tracks - 1.
                if (disc.bytes) {
                    int taken = 0;
                    const int rc = tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(
                        p, path, disc.bytes, disc.size, disc.starts + 1, disc.tracks - 1, 1,
                        &taken);
                    // When the loader took the mapping over, disc must let go of it, or its
                    // destructor would unmap memory the profile still uses.
                    if (taken) disc.release();
                    found = rc == 1 && attempt_counts(p, 3, 3);
                } else {
                    found = tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(
                                p, path, nullptr, 0, nullptr, 0, 0, nullptr) == 1 &&
                            attempt_counts(p, 3, 3);
                }
                break;
            default:
                found = tk2_v1_boot_load_amiga_installer_from_zip(p, path) == 1 &&
                        attempt_counts(p, 6, 6);
                break;
            }
        }
        if (!found) {
            tk2_v1_boot_profile_reset(p);
            return -1;
        }
    } else if (loose_disc) {
        if (tk2_v1_boot_load_fmtowns_loose_disc(p, path) != 1 || !attempt_counts(p, 3, 3)) {
            tk2_v1_boot_profile_reset(p);
            return -1;
        }
    } else if (mode == Mode::SingleFile) {
        char md5[33];
        char g[TK2_PATH_SIZE], d[TK2_PATH_SIZE], gm[33], dm[33];
        uint64_t gs = 0, ds = 0;
        // The named file must itself be a known graphics file with its dungeon in the same folder;
        // nothing else is searched in this branch.
        if (!path_md5_hex(path, md5) ||
            !tk2_bind_loose_hash_pair(path, md5, g, &gs, gm, d, &ds, dm))
            return -1;
        set_pair(p, g, gs, gm, d, ds, dm);
    } else if (path[0]) {
        // Begin and end must stay paired around the searches, which is why the loop leaves with
        // break and not with return.
        asset_scan_cache_batch_begin(0);
        char g[TK2_PATH_SIZE], d[TK2_PATH_SIZE], gm[33], dm[33], sub[TK2_PATH_SIZE];
        uint64_t gs = 0, ds = 0;
        bool found = false;
        // The usual subfolders are tried before the folder itself, so a pair in "tk2" or "data" is
        // preferred to one elsewhere below the path.
        for (const char *name : {"tk2", "data"}) {
            if (found) break;
            if (!fits(sub, sizeof sub, "%s/%s", path, name)) break;
            found = FSP_DirExists(sub) && tk2_try_hash_scan_root(sub, g, &gs, gm, d, &ds, dm);
        }
        if (!found) found = tk2_try_hash_scan_root(path, g, &gs, gm, d, &ds, dm);
        asset_scan_cache_batch_end(0);
        if (found) set_pair(p, g, gs, gm, d, ds, dm);
    }
    // A loose FM Towns graphics file names its dungeon beside it.
    if (p->graphics_path[0] && !p->dungeon_path[0] && graphics_row(p->graphics_md5) == 3) {
        char folder[TK2_PATH_SIZE], dungeon[TK2_PATH_SIZE], md5[33];
        copy_parent_dir(folder, p->graphics_path);
        if (fits(dungeon, sizeof dungeon, "%s/%s", folder, "DUNGEON.DAT") &&
            path_md5_hex(dungeon, md5) && tk2_v1_md5_matches(md5, pair_md5(3, 1))) {
            set_text(p->dungeon_path, sizeof p->dungeon_path, dungeon);
            set_text(p->dungeon_md5, sizeof p->dungeon_md5, md5);
        }
    }
    // Last resort for a file or folder: the package loaders are tried in turn, and the chain ends
    // as soon as one succeeds or a pair is present.
    if (mode != Mode::Archive && !has_pair(p)) {
        if (tk2_v1_boot_load_mac_zip_with_image(p, path, nullptr, 0) != 1 && !has_pair(p) &&
            tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(p, path, nullptr, 0, nullptr, 0, 0,
                                                              nullptr) != 1 &&
            !has_pair(p))
            tk2_v1_boot_load_amiga_installer_from_zip(p, path);
    }
    p->alternate_names =
        (std::strstr(p->graphics_path, "TK2GRAPHICS") ||
         std::strstr(p->graphics_path, "tk2graphics") ||
         std::strstr(p->dungeon_path, "TK2DUNGEON") || std::strstr(p->dungeon_path, "tk2dungeon"))
            ? 1
            : 0;
    p->media_loaded = tk2_v1_boot_asset_hash_pair_supported(p->graphics_md5, p->dungeon_md5);
    const int row = graphics_row(p->graphics_md5);
    // An unknown graphics file is labelled as edition 0, but media_loaded is then 0 and the scan
    // ends with -1 below.
    set_edition(p, row >= 0 ? k_pair_kind[row] : 0);
    if (p->edition == 3 && !p->disc_image) {
        tk2_v1_boot_load_fmtowns_disc_from_zip_with_image(p, path, nullptr, 0, nullptr, 0, 0,
                                                          nullptr);
        if (!p->disc_image && tk2_v1_boot_load_fmtowns_loose_media(p, path) != 1 &&
            p->graphics_path[0] && !std::strstr(p->graphics_path, "::")) {
            // The disc keeps its programs and animations in its root and the
            // game's files in DATA; the launcher hands the start-up the folder
            // of the graphics file, so the root is the folder above it.
            char data[TK2_PATH_SIZE], root[TK2_PATH_SIZE];
            copy_parent_dir(data, p->graphics_path);
            copy_parent_dir(root, data);
            // The path itself was already tried above, so the parent is searched only when it
            // differs.
            if (std::strcmp(root, path) != 0) tk2_v1_boot_load_fmtowns_loose_media(p, root);
        }
    }
    if (mode == Mode::Archive) {
        set_text(p->data_folder, sizeof p->data_folder, path);
    } else if (loose_disc) {
        // The disc stands where a package would: its sheet.
        set_text(p->data_folder, sizeof p->data_folder, p->fmtowns_archive);
    } else {
        char folder[TK2_PATH_SIZE];
        if (p->dungeon_path[0]) {
            copy_parent_dir(folder, p->dungeon_path);
        } else if (p->graphics_path[0]) {
            copy_parent_dir(folder, p->graphics_path);
        } else {
            // With neither file found, the folder where the game would be expected is recorded.
            fits(folder, sizeof folder, "%s/%s", path, "tk2");
        }
        char real[TK2_PATH_SIZE];
        // Archive paths and plain files are left alone, as only a real folder can be resolved to
        // its physical path.
        if (!std::strstr(folder, "::") && !regular_file(folder) &&
            FSP_ResolvePhysicalPath(real, sizeof real, folder))
            set_text(folder, sizeof folder, real);
        set_text(p->data_folder, sizeof p->data_folder, folder);
    }
    // These media lie as loose files beside the graphics file, so archive members are passed over.
    if (p->media_loaded && p->graphics_path[0] && !std::strstr(p->graphics_path, "::")) {
        char folder[TK2_PATH_SIZE];
        copy_parent_dir(folder, p->graphics_path);
        if (p->edition == 6 && !p->amiga_animations_loaded)
            tk2_v1_boot_load_amiga_loose_animation_media(p, folder);
        if (p->edition == 4) load_loose_movies(p, folder);
    }
    p->dos_media = Tk2DosStartupMedia{};
    p->dos_media_ready = 0;
    // Drops any intro movie held so far, so that a profile does not keep a film from other media.
    tk2_v1_dos_intro_mve_owner_destroy(p->dos_intro);
    p->dos_intro = nullptr;
    // The profile is not reset here, so the paths, edition and data folder written above remain
    // readable after a failure.
    if (!p->media_loaded) return -1;
    if (p->edition == 0 && p->data_folder[0]) {
        char root[TK2_PATH_SIZE];
        if (!dos_root(p, root)) return -1;
        // Incomplete start-up files do not fail the scan; the game data is still accepted, only
        // without the intro movie.
        p->dos_media_ready = tk2_v1_dos_startup_media_probe(root, &p->dos_media);
        if (p->dos_media_ready)
            p->dos_intro = tk2_v1_dos_intro_mve_owner_create(root, &p->dos_media);
    }
    // Both loaders search below data_folder, so they have to come after it is set.
    load_songlist(p);
    load_music_tables(p, path);
    return has_pair(p) ? 0 : -1;
}

}  // namespace

int tk2_v1_boot_scan_assets_with_progress(Tk2BootProfile *p, const char *path,
                                          GlimmerakZipProgress progress, void *user) {
    if (!p) return -1;
    // A null path means the current folder, whereas an empty string is passed on unchanged and
    // skips the folder search.
    return scan(p, path ? path : ".", progress, user);
}

int tk2_v1_boot_scan_assets(Tk2BootProfile *p, const char *path) {
    return tk2_v1_boot_scan_assets_with_progress(p, path, nullptr, nullptr);
}
