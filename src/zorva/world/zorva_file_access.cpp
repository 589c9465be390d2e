/*
 * Finds the game's data files by name and digest, in a disc image or an extracted folder, and
 * returns them as heap buffers that the caller frees. On a folder, zorva_v1_read_file tries the
 * plain file, a search by digest, a model of the same family and then the supplemental disc; on a
 * disc image it looks in that image alone. The receipt functions walk similar places but report
 * presence and a digest match instead of bytes. Digests are asked of the catalogue on each call.
 * find_iso picks a disc image from a folder, opening candidates through zorva_open_disc_reader.
 */
#include "zorva/world/zorva_file_access.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// 1 shifted left by 31 is 2147483648, and sizes at or above it are refused, so the largest
// accepted file has 2147483647 bytes and its size survives the cast to uint32_t.
constexpr uint64_t k_host_file_limit = 1ull << 31;
constexpr const char *k_7z_member = "Tarkaneth Zorva (English).iso";
// Size of the digest arrays the callers keep. zorva_v1_known_file_rows may return a larger count,
// so loops over an array run to the smaller of the two: 20 rows give 16 usable digests.
constexpr int k_max_rows = 16;

const M12ZorvaKnownFile *known_table() {
    const M12CatalogueProvider *p = M12_Catalogue_Get();
    return p && p->digests ? p->digests->zorva_known_files : nullptr;
}

// TK.BIN's digest as the catalogue in force gives it (the built-in one is
// the supported edition's).
const char *tk_bin_md5() {
    const M12CatalogueProvider *p = M12_Catalogue_Get();
    return p && p->digests ? p->digests->zorva_tk_bin_md5 : nullptr;
}

bool is_regular(const char *path, struct stat *st) {
    return ::stat(path, st) == 0 && S_ISREG(st->st_mode);
}

// The length test comes first, since text + n - m would point before the start of a shorter text.
// A text equal to the suffix also matches.
bool ends_with_nocase(const char *text, const char *suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && gk_ascii_equal_nocase(text + n - m, suffix);
}

// ".MNS", or ".TKDF" for a name longer than four characters: the model
// family that may stand in for a missing model file.
const char *tkdf_family(const char *name) {
    // The returned text is itself the suffix to search for: a missing "ABC.MNS" is sought among
    // names ending in ".MNS". Null means no other file may replace the name.
    if (ends_with_nocase(name, ".MNS")) return ".MNS";
    if (std::strlen(name) > 4 && ends_with_nocase(name, ".TKDF")) return ".TKDF";
    return nullptr;
}

// A null entry is accepted so that callers can pass the result of zorva_iso_find straight in. The
// limit is tested before zorva_v1_read_iso_reader_file, which allocates whatever size the entry
// states.
uint8_t *read_disc_entry(const ZorvaIso *disc, const ZorvaIsoEntry *entry, uint32_t *out_size) {
    // A directory record may claim up to 4 GiB; no title E file comes near
    // the limit, so a larger claim is a damaged or hostile image.
    if (!entry || entry->size == 0 || entry->size > ZORVA_FILE_DISC_ENTRY_LIMIT) return nullptr;
    return zorva_v1_read_iso_reader_file(disc, entry, out_size);
}

// Reads and hashes the whole entry on each call, so trying three digests can cost three reads. An
// entry that is missing, empty or unreadable counts as no match.
bool disc_entry_matches(const ZorvaIso *disc, const ZorvaIsoEntry *entry, const char *md5) {
    uint32_t size = 0;
    uint8_t *bytes = read_disc_entry(disc, entry, &size);
    if (!bytes) return false;
    const bool ok = asset_memory_matches_md5(bytes, size, md5) == 1;
    std::free(bytes);
    return ok;
}

// The path must contain "::", as read_found_path checks, because the separator is used without a
// null test. In "a.iso::TK.BIN" it stands at offset 5, so the container is "a.iso" and the member
// "TK.BIN". An empty half or a container too long for the buffer gives null.
uint8_t *read_container_path(const char *path, uint32_t *out_size) {
    const char *sep = std::strstr(path, "::");
    const size_t container_length = (size_t)(sep - path);
    if (container_length == 0 || container_length >= ZORVA_FILE_PATH_BYTES || !sep[2])
        return nullptr;
    char container[ZORVA_FILE_PATH_BYTES];
    std::memcpy(container, path, container_length);
    container[container_length] = '\0';
    if (ends_with_nocase(container, ".cue") || ends_with_nocase(container, ".bin") ||
        zorva_path_has_ext(container, ".iso")) {
        // Zeroed before the open, since zorva_iso_close runs on this reader whether the open
        // worked or not.
        ZorvaIso *reader = static_cast<ZorvaIso *>(std::calloc(1, sizeof(ZorvaIso)));
        if (!reader) return nullptr;
        const int files = ends_with_nocase(container, ".cue")
                              ? zorva_iso_open_cue(reader, container)
                              : zorva_iso_open(reader, container);
        uint8_t *bytes = nullptr;
        if (files >= 1 && zorva_iso_is_zorva(reader))
            bytes = read_disc_entry(reader, zorva_iso_find(reader, sep + 2), out_size);
        zorva_iso_close(reader);
        std::free(reader);
        return bytes;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path, &bytes, &size) != 1 || !bytes) return nullptr;
    if (size == 0 || size >= k_host_file_limit) {
        std::free(bytes);
        return nullptr;
    }
    if (out_size) *out_size = (uint32_t)size;
    return bytes;
}

uint8_t *read_found_path(const char *path, uint32_t *out_size) {
    if (!path[0]) return nullptr;
    if (std::strstr(path, "::")) return read_container_path(path, out_size);
    return zorva_read_host_file(path, out_size);
}

void copy_name(char out[16], const char *name) {
    std::strncpy(out, name, 15);
    out[15] = '\0';
}

void copy_md5(char out[33], const char *md5) {
    std::strncpy(out, md5, 32);
    out[32] = '\0';
}

}  // namespace

// Walks the table up to the row with a null name and returns the full number of matches, even past
// capacity: with three rows and a capacity of 1 it writes one digest and returns 3. Callers must
// clamp the count before they index. A null digests only counts.
int zorva_v1_known_file_rows(const char *name, const char **digests, int capacity) {
    const M12ZorvaKnownFile *t = known_table();
    if (!t || !name) return 0;
    int n = 0;
    for (; t->name; ++t) {
        if (!gk_ascii_equal_nocase(t->name, name)) continue;
        if (digests && n < capacity) digests[n] = t->md5;
        ++n;
    }
    return n;
}

// Gives the first row's digest alone, so a file that matches a later row of the same name does not
// match this one. An empty digest counts as none.
const char *zorva_v1_known_file_md5(const char *name) {
    const char *first = nullptr;
    if (zorva_v1_known_file_rows(name, &first, 1) < 1 || !first || !first[0]) return nullptr;
    return first;
}

int zorva_v1_dgn_bytes_match_canonical_md5(const uint8_t *bytes, int64_t length, const char *md5) {
    if (!bytes || length < 0 || !md5 || std::strlen(md5) != 32) return 0;
    // The project's one MD5 gives the same digest as the block function's
    // padded walk; the text may come in either letter case.
    char hex[33];
    if (!asset_memory_md5_hex(bytes, (size_t)length, hex)) return 0;
    return gk_ascii_equal_nocase(hex, md5) ? 1 : 0;
}

int zorva_path_has_ext(const char *path, const char *ext) {
    if (!path || !ext) return 0;
    return ends_with_nocase(path, ext) ? 1 : 0;
}

uint8_t *zorva_read_host_file(const char *path, uint32_t *out_size) {
    if (!path || !path[0]) return nullptr;
    // A regular file only: a FIFO or a device named as a data file would
    // block the open or never end.
    FILE *f = asset_open_regular_file(path);
    if (!f) return nullptr;
    uint8_t *bytes = nullptr;
    // Stays at -1 when the seek fails, and ftell also gives -1 on failure, so the single test for
    // a size above 0 refuses both along with an empty file.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // The size is reported in 32 bits: a file of 2 GiB or more is refused
    // rather than reported short.
    if (size > 0 && (uint64_t)size < k_host_file_limit && std::fseek(f, 0, SEEK_SET) == 0) {
        bytes = static_cast<uint8_t *>(std::malloc((size_t)size));
        if (bytes && std::fread(bytes, 1, (size_t)size, f) != (size_t)size) {
            std::free(bytes);
            bytes = nullptr;
        }
    }
    std::fclose(f);
    // Written on success only, so a caller must check the pointer before it trusts the size. A
    // short read has already turned the result into null.
    if (bytes && out_size) *out_size = (uint32_t)size;
    return bytes;
}

// Allocates the size stated in the entry with no upper bound of its own; read_disc_entry and
// source_match test that size before they call.
uint8_t *zorva_v1_read_iso_reader_file(const ZorvaIso *reader, const ZorvaIsoEntry *entry,
                                       uint32_t *out_size) {
    if (!reader || !entry || entry->size == 0) return nullptr;
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(entry->size));
    if (!bytes) return nullptr;
    if (zorva_iso_read_file(reader, entry, bytes, entry->size) < 0) {
        std::free(bytes);
        return nullptr;
    }
    if (out_size) *out_size = entry->size;
    return bytes;
}

int zorva_v1_zip_cue_data_track_name(const char *text, size_t length, char out_name[256]) {
    return zorva_iso_cue_data_track_name(text, length, out_name);
}

// Chooses the opener by the path's ending. Callers take a result of 1 or more as a usable disc; an
// unknown ending, an empty path or an unreadable .7z gives -1.
int zorva_open_disc_reader(ZorvaIso *reader, const char *path) {
    if (!reader || !path || !path[0]) return -1;
    if (ends_with_nocase(path, ".cue")) return zorva_iso_open_cue(reader, path);
    if (ends_with_nocase(path, ".bin") || ends_with_nocase(path, ".iso"))
        return zorva_iso_open(reader, path);
    uint8_t *bytes = nullptr;
    if (ends_with_nocase(path, ".7z")) {
        char member[768];
        if (std::snprintf(member, sizeof member, "%s::%s", path, k_7z_member) >= (int)sizeof member)
            return -1;
        size_t size = 0;
        if (asset_read_path_alloc(member, &bytes, &size) != 1 || !bytes || size == 0) {
            std::free(bytes);
            return -1;
        }
        // No free follows this call, so the image buffer is the reader's concern from here on.
        return zorva_iso_open_memory(reader, bytes, size, path);
    }
    if (!ends_with_nocase(path, ".zip")) return -1;
    return zorva_iso_open_zip(reader, path);
}

// Searches in readdir's order, which is not fixed, so with several matching files the one returned
// can differ between file systems. A depth of 0 still scans the folder itself and -1 is refused,
// so a start of 8 reaches eight folders below the first. out_path is written on success only.
int zorva_v1_find_tkdf_family_file_recursive(const char *folder, const char *ext,
                                             char out_path[ZORVA_FILE_PATH_BYTES], int depth) {
    if (!folder || !ext || !out_path || depth < 0) return 0;
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    int found = 0;
    while (!found) {
        const struct dirent *e = readdir(dir);
        if (!e) break;
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        char path[ZORVA_FILE_PATH_BYTES];
        if (std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name) >= (int)sizeof path)
            continue;
        struct stat st;
        // stat follows symbolic links, so a link back to a parent folder is entered like any
        // other; the depth count is what ends such a loop.
        if (::stat(path, &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            found = zorva_v1_find_tkdf_family_file_recursive(path, ext, out_path, depth - 1);
            continue;
        }
        if (!ends_with_nocase(e->d_name, ext)) continue;
        FILE *f = asset_open_regular_file(path);
        if (!f) continue;
        char magic[4] = {};
        // The name alone does not settle it: the first four bytes must be TKDF, and a shorter file
        // fails on the read count.
        const bool tkdf = std::fread(magic, 1, 4, f) == 4 && !std::memcmp(magic, "TKDF", 4);
        std::fclose(f);
        if (tkdf) {
            std::memcpy(out_path, path, sizeof path);
            found = 1;
        }
    }
    closedir(dir);
    return found;
}

uint8_t *zorva_v1_read_file(const ZorvaEngine *engine, const char *name, uint32_t *out_size) {
    if (!engine || !name) return nullptr;
    if (engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE) {
        const ZorvaIso *disc = &engine->disc;
        const ZorvaIsoEntry *entry = zorva_iso_find(disc, name);
        const char *family = entry ? nullptr : tkdf_family(name);
        for (int i = 0; family && i < disc->file_count && i < (int)ZORVA_ISO_MAX_FILES; ++i) {
            const ZorvaIsoEntry *e = &disc->entries[i];
            uint8_t magic[4];
            if (e->is_directory || e->size < 4 || !ends_with_nocase(e->name, family)) continue;
            if (zorva_iso_read_file_chunk(disc, e, 0, magic, 4) == 4 &&
                !std::memcmp(magic, "TKDF", 4)) {
                entry = e;
                break;
            }
        }
        return read_disc_entry(disc, entry, out_size);
    }
    if (engine->data_source_kind != ZORVA_SOURCE_EXTRACTED_FOLDER) return nullptr;
    const char *digests[k_max_rows];
    const int rows = zorva_v1_known_file_rows(name, digests, k_max_rows);
    const int usable = rows < k_max_rows ? rows : k_max_rows;
    char path[ZORVA_FILE_PATH_BYTES] = {};
    char plain[ZORVA_FILE_PATH_BYTES];
    struct stat st;
    if (std::snprintf(plain, sizeof plain, "%s/%s", engine->data_root, name) < (int)sizeof plain &&
        ::stat(plain, &st) == 0 && !S_ISDIR(st.st_mode)) {
        // The file is read once and its digest checked on the bytes in
        // memory: hashing it from disk and then reading it again doubled
        // the cost of every level file.
        uint32_t plain_size = 0;
        uint8_t *bytes = zorva_read_host_file(plain, &plain_size);
        // A name without catalogue rows is taken as it is, since there is no digest to compare.
        // With rows, one of the usable digests must match.
        bool take = rows == 0;
        for (int i = 0; i < usable && !take && bytes; ++i)
            take = asset_memory_matches_md5(bytes, plain_size, digests[i]) == 1;
        if (take && bytes) {
            if (out_size) *out_size = plain_size;
            return bytes;
        }
        std::free(bytes);
        // Here take can only be set for a name without rows whose read gave nothing. The filled
        // path then keeps the family search below from running.
        if (take) std::memcpy(path, plain, sizeof path);
    }
    // A file renamed or moved into a subfolder is still found by its digest. The path is emptied
    // after a failed search because an empty path is the loop's sign to go on.
    for (int i = 0; i < usable && !path[0]; ++i) {
        if (digests[i] && digests[i][0] &&
            asset_find_by_md5(engine->data_root, digests[i], path, sizeof path, 8) != 1)
            path[0] = '\0';
    }
    if (!path[0]) {
        if (const char *family = tkdf_family(name)) {
            if (!zorva_v1_find_tkdf_family_file_recursive(engine->data_root, family, path, 8))
                path[0] = '\0';
        }
    }
    if (uint8_t *bytes = read_found_path(path, out_size)) return bytes;
    if (engine->supplemental_open)
        return read_disc_entry(&engine->supplemental, zorva_iso_find(&engine->supplemental, name),
                               out_size);
    return nullptr;
}

// Returns -1 only for a null receipt and 0 for any other outcome, so callers must read verified,
// not the return value. expected_md5 starts as the first row's digest and is replaced by the one
// that matches: if the second of two rows fits, the second is reported.
int zorva_v1_level_aux_source_receipt(const ZorvaEngine *engine, const char *name,
                                      ZorvaSourceReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!engine || !name) return 0;
    copy_name(receipt->name, name);
    const char *digests[k_max_rows];
    const int rows = zorva_v1_known_file_rows(name, digests, k_max_rows);
    const int usable = rows < k_max_rows ? rows : k_max_rows;
    if (rows < 1 || !digests[0] || !digests[0][0]) return 0;
    copy_md5(receipt->expected_md5, digests[0]);
    const auto try_disc = [&](const ZorvaIso *disc, const ZorvaIsoEntry *entry) {
        for (int i = 0; i < usable && !receipt->verified; ++i) {
            if (digests[i] && digests[i][0] && disc_entry_matches(disc, entry, digests[i])) {
                receipt->verified = 1;
                copy_md5(receipt->expected_md5, digests[i]);
            }
        }
    };
    if (engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE) {
        const ZorvaIsoEntry *entry = zorva_iso_find(&engine->disc, name);
        receipt->present = entry != nullptr;
        receipt->consulted = 1;
        try_disc(&engine->disc, entry);
        return 0;
    }
    if (engine->data_source_kind != ZORVA_SOURCE_EXTRACTED_FOLDER) return 0;
    char path[ZORVA_FILE_PATH_BYTES];
    // A name that does not fit beside the root names no file there.
    const bool fits =
        std::snprintf(path, sizeof path, "%s/%s", engine->data_root, name) < (int)sizeof path;
    struct stat st;
    receipt->consulted = 1;
    if (fits && ::stat(path, &st) == 0) {
        receipt->present = !S_ISDIR(st.st_mode);
        for (int i = 0; S_ISREG(st.st_mode) && i < usable && !receipt->verified; ++i) {
            if (asset_file_matches_md5(path, digests[i]) == 1) {
                receipt->verified = 1;
                copy_md5(receipt->expected_md5, digests[i]);
            }
        }
    }
    // This can set verified while present stays 0: the digest was found under another name or in a
    // subfolder, whereas present speaks of the name itself.
    for (int i = 0; i < usable && !receipt->verified; ++i) {
        char found[ZORVA_FILE_PATH_BYTES];
        if (digests[i] && digests[i][0] &&
            asset_find_by_md5(engine->data_root, digests[i], found, sizeof found, 8) == 1) {
            receipt->verified = 1;
            copy_md5(receipt->expected_md5, digests[i]);
        }
    }
    if (!receipt->verified && engine->supplemental_open) {
        const ZorvaIsoEntry *entry = zorva_iso_find(&engine->supplemental, name);
        receipt->present = receipt->present || entry != nullptr;
        try_disc(&engine->supplemental, entry);
    }
    return 0;
}

int zorva_v1_named_asset_source_receipt(const ZorvaEngine *engine, const char *name,
                                        ZorvaSourceReceipt *receipt) {
    return zorva_v1_level_aux_source_receipt(engine, name, receipt);
}

int zorva_v1_warning_bin_source_receipt(const ZorvaEngine *engine, ZorvaSourceReceipt *receipt) {
    return zorva_v1_level_aux_source_receipt(engine, "WARNING.BIN", receipt);
}

// Checks the STABG.BIN on the disc against the surface already in the UI slot, and returns 1 only
// if all stages agree. The stages are recorded separately, so a caller can see which one failed.
// Without a disc image it returns 0 with attempted clear.
int zorva_v1_stabg_cue_source_consumer_receipt(const ZorvaEngine *engine,
                                               ZorvaStabgConsumerReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->set_word = 1;
    if (!engine || !engine->initialised || engine->data_source_kind != ZORVA_SOURCE_DISC_IMAGE)
        return 0;
    out->attempted = 1;
    zorva_v1_level_aux_source_receipt(engine, "STABG.BIN", &out->source);
    out->source_ready = out->source.present && out->source.verified;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(engine, "STABG.BIN", &size);
    if (bytes && size > 0) {
        out->file_size = size;
        out->file_digest = gk_fnv1a64(bytes, size);
        ZorvaStmpFramingReceipt framing{};
        out->framing_ready = zorva_ui_stabg_stmp_framing_receipt(bytes, size, &framing) == 0 &&
                             framing.file_length == size && framing.valid != 0;
        auto decode = std::make_unique<ZorvaStmpDecodeReceipt>();
        // The 40 by 21 expected here agrees with the 320 by 168 surface tested below: 40 times 8
        // is 320 and 21 times 8 is 168.
        out->decode_ready = zorva_ui_stabg_tkweb_decode_receipt(bytes, size, decode.get()) == 0 &&
                            decode->valid && decode->first_width == 40 &&
                            decode->first_height == 21;
    }
    std::free(bytes);
    const ZorvaUiSurface &s = engine->ui.slots[ZORVA_UI_SLOT_STABG];
    out->width = s.width;
    out->height = s.height;
    // Length and digest tie the surface to the bytes just read, so a surface of the right
    // dimensions made from other bytes is turned away.
    out->consumer_ready = out->source_ready && out->framing_ready && out->decode_ready &&
                          s.pixels && out->file_size && s.source_length == out->file_size &&
                          s.source_digest == out->file_digest && s.width == 320 &&
                          s.height == 168 && s.palette_a_loaded;
    return (int)out->consumer_ready;
}

// TK.BIN and RLOWFIX.BIN must match by digest, then up to four files are compared byte for byte.
// One missing from the folder is skipped, one that differs ends the test, and at least two must
// agree: equal TITLE.BIN and MENU.BPK with the others absent give 1, TITLE.BIN alone gives 0.
int zorva_v1_iso_matches_extracted_region(const ZorvaIso *disc, const char *data_root,
                                          const char *rlowfix_md5) {
    if (!disc || !data_root || !rlowfix_md5) return 0;
    const char *tk = tk_bin_md5();
    if (!tk || !disc_entry_matches(disc, zorva_iso_find(disc, "TK.BIN"), tk)) return 0;
    if (!disc_entry_matches(disc, zorva_iso_find(disc, "RLOWFIX.BIN"), rlowfix_md5)) return 0;
    static const char *const regional_files[] = {"TITLE.BIN", "MENU.BPK", "FONT256.S2D",
                                                 "LOGOBG.DG2"};
    int matched = 0;
    for (const char *file : regional_files) {
        char path[ZORVA_FILE_PATH_BYTES];
        if (std::snprintf(path, sizeof path, "%s/%s", data_root, file) >= (int)sizeof path)
            return 0;
        struct stat st;
        if (!is_regular(path, &st)) continue;
        uint32_t host_size = 0, disc_size = 0;
        uint8_t *host = zorva_read_host_file(path, &host_size);
        const ZorvaIsoEntry *entry = zorva_iso_find(disc, file);
        // The disc copy is read only if its stated size equals the host file's. A null copy covers
        // a failed host read, a missing entry and a size mismatch, and each counts as a
        // difference.
        uint8_t *copy = host && entry && entry->size == host_size
                            ? read_disc_entry(disc, entry, &disc_size)
                            : nullptr;
        const bool same = copy && disc_size == host_size && !std::memcmp(host, copy, host_size);
        std::free(host);
        std::free(copy);
        if (!same) return 0;
        ++matched;
    }
    return matched >= 2 ? 1 : 0;
}

// Without an engine the first Zorva disc is taken. With one, the disc must also match the engine's
// data root, and a null rlowfix_md5 then finds nothing. Subfolders are not searched.
int find_iso(const char *folder, char out_path[ZORVA_FILE_PATH_BYTES], const ZorvaEngine *engine,
             const char *rlowfix_md5) {
    if (!folder || !out_path) return 0;
    DIR *dir = opendir(folder);
    if (!dir) return 0;
    // The order is the preference. The folder is read again for each ending, so "game.cue" wins
    // over "game.bin" wherever readdir lists them.
    static const char *const extensions[] = {".cue", ".bin", ".iso", ".zip", ".7z"};
    ZorvaIso *reader = static_cast<ZorvaIso *>(std::calloc(1, sizeof(ZorvaIso)));
    int found = 0;
    for (const char *ext : extensions) {
        if (!reader || found) break;
        rewinddir(dir);
        while (!found) {
            const struct dirent *e = readdir(dir);
            if (!e) break;
            if (std::strlen(e->d_name) <= std::strlen(ext) || !ends_with_nocase(e->d_name, ext))
                continue;
            char path[ZORVA_FILE_PATH_BYTES];
            if (std::snprintf(path, sizeof path, "%s/%s", folder, e->d_name) >= (int)sizeof path)
                continue;
            // One reader serves all candidates, so what the last one left is wiped before the next
            // open; zorva_iso_close has already run on it by then.
            std::memset(reader, 0, sizeof *reader);
            if (zorva_open_disc_reader(reader, path) >= 1 && zorva_iso_is_zorva(reader)) {
                if (!engine)
                    found = 1;
                else if (rlowfix_md5)
                    found = zorva_v1_iso_matches_extracted_region(reader, engine->data_root,
                                                                  rlowfix_md5);
                if (found) std::memcpy(out_path, path, sizeof path);
            }
            zorva_iso_close(reader);
        }
    }
    std::free(reader);
    closedir(dir);
    return found;
}
