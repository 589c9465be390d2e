/*
 * Finds media for rqz and tk2 in folders, ZIP packages and single image files, and records in the
 * shared M12AssetStatus which catalogue editions were matched and at what path. Folder listings
 * fill a fixed-capacity candidate list, which is sorted so that the order of examination does not
 * depend on the order in which the directory returns its names. Admission functions set the
 * version slots, and the publish functions read those slots to fill the required-file rows, so
 * they have to run afterwards. Progress calls in the longer loops double as cancellation points. A
 * matched path is either a plain file or has the form package::member, and later steps branch on
 * that "::".
 */
#include "shared/media/admission/zip_candidates_m12.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/media/containers/fmtowns_package.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/admission/rqz_amiga_admission_m12.h"
#include "shared/media/admission/tk1_dungeon_owner_m12.h"
#include "shared/media/admission/tk1_package_admission_m12.h"
#include "shared/media/admission/tk2_admission_m12.h"

namespace {

// Reads the caller's own flag directly, unlike cancel_seen, which reads what has already been
// recorded in the status. The listing loops use it to force a progress update at once instead of
// waiting for the next periodic one.
bool external_cancel_set(const M12ScanProgressContext *progress) {
    return progress && progress->options && progress->options->cancel_flag && *progress->options->cancel_flag;
}

// Tells a listing that failed because of a cancellation from one that failed for another reason. A
// missing context or status counts as not cancelled.
bool cancel_seen(const M12ScanProgressContext *progress) {
    if (!progress || !progress->status) return false;
    return progress->status->progress.cancel_requested || progress->status->progress.cancelled;
}

// Whether the name contains the needle, ASCII letters compared without case.
bool contains_ignore_case(const char *name, const char *needle) {
    // Tries the needle as a prefix at each position in turn, so "xPC-9821.zip" matches "pc-9821"
    // at its second character.
    for (const char *p = name; *p; ++p) {
        if (gk_ascii_has_prefix_nocase(p, needle)) return true;
    }
    return false;
}

// Sorts the rows from first to the end by byte value and leaves the rows before it alone, which
// lets named packages keep their place ahead of a sorted listing. With count 5 and first 2, rows
// 2, 3 and 4 are sorted. Fewer than two rows need no work.
void sort_from(M12ZipCandidates *list, int32_t first) {
    if (list->count - first < 2) return;
    std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[(size_t)(list->count - first)]);
    // Sorting the 512-byte rows through an index keeps the copies to one
    // pass; without the index the rows are sorted in place.
    if (!order) {
        // An insertion sort by swapping: each row moves up until the row before it is no longer
        // greater. It needs one row of stack space and no heap.
        for (int32_t i = first + 1; i < list->count; ++i) {
            for (int32_t j = i; j > first && std::strcmp(list->paths[j - 1], list->paths[j]) > 0; --j) {
                char tmp[M12_ASSET_PATH_SIZE];
                std::memcpy(tmp, list->paths[j], sizeof tmp);
                std::memcpy(list->paths[j], list->paths[j - 1], sizeof tmp);
                std::memcpy(list->paths[j - 1], tmp, sizeof tmp);
            }
        }
        return;
    }
    const int32_t n = list->count - first;
    // The index holds absolute row numbers, so the comparator can look into list->paths directly.
    // With first 2, order starts as 2, 3, 4.
    for (int32_t i = 0; i < n; ++i) order[i] = first + i;
    std::sort(order.get(), order.get() + n,
              [list](int32_t a, int32_t b) { return std::strcmp(list->paths[a], list->paths[b]) < 0; });
    std::unique_ptr<M12ZipCandidates> copy(new (std::nothrow) M12ZipCandidates);
    if (!copy) return;
    // The sorted rows are gathered in a second list before being written back, because writing
    // straight into the list would overwrite rows that later index entries still refer to.
    for (int32_t i = 0; i < n; ++i) std::memcpy(copy->paths[i], list->paths[order[i]], M12_ASSET_PATH_SIZE);
    for (int32_t i = 0; i < n; ++i) std::memcpy(list->paths[first + i], copy->paths[i], M12_ASSET_PATH_SIZE);
}

// Title B's named FM Towns packages, in the order they are examined.
const char *const k_rqz_named_packages[] = {
    "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip",
    "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN (1).zip",
    "Rekzaal for FM-Towns.rar",
};

}  // namespace

// Writes one line to stderr. Null arguments print as empty text, so callers can pass on whatever
// they hold.
void m12_report_discovery_incomplete(const char *game_id, const char *path, const char *reason) {
    std::fprintf(stderr, "glimmerak: media-discovery-incomplete game=%s path=%s reason=%s\n", game_id ? game_id : "",
                 path ? path : "", reason ? reason : "");
}

// ================================================================ title B

// ================================================================ title B

namespace {

// These three arrays run in parallel and are indexed by language: 0 is English, 1 is Japanese.
// Code that takes a language number relies on the order being the same in all of them.
const char *const k_rqz_folders[2] = {"CDATA", "CJDATA"};
const char *const k_rqz_programs[2] = {"VRTWE.EXP", "VRTWJ.EXP"};
const char *const k_rqz_versions[2] = {"fmtowns-en", "fmtowns-ja"};
// The fixed marker of a complete receipt.
constexpr char k_rqz_receipt_marker[] = "52515a464d544f574e535245434549f1";
// Recorded for a file that could not be extracted or hashed, so that a receipt always has an entry
// for each of the four files.
constexpr char k_rqz_no_file[] = "00000000000000000000000000000000";

// Answers with empty text rather than null when the catalogue has no such edition or no digest for
// it, so the result can go straight to strcmp. The pointer may belong to the catalogue and must
// not be freed.
const char *rqz_edition_md5(int language) {
    const M12AssetVersion *row =
        M12_Catalogue_GetVersion("rqz", M12_Catalogue_FindVersionIndex("rqz", k_rqz_versions[language]));
    return row && row->md5 ? row->md5 : "";
}

// Accepts any dungeon digest the catalogue lists for rqz, whichever edition it belongs to. The
// table ends at the row whose game_id is null.
bool rqz_known_dungeon(const char *md5) {
    for (const M12RequiredFileSpec *spec = M12_Catalogue_RequiredFiles(); spec && spec->game_id; ++spec) {
        if (std::strcmp(spec->game_id, "rqz") != 0 || std::strcmp(spec->key, "dungeon") != 0) continue;
        const char *list = spec->md5_alternatives;
        const size_t n = std::strlen(md5);
        // The alternatives are one string separated by semicolons, so a hit counts only if it
        // fills a whole entry. In "ab;cd", "cd" is found at offset 3 after a ';' and before the
        // end, and is accepted; "b" is found at offset 1 after 'a' and is refused. An empty digest
        // is refused through n, since strstr would find it everywhere.
        for (const char *p = list; p && n && (p = std::strstr(p, md5)) != nullptr; ++p) {
            if ((p == list || p[-1] == ';') && (p[n] == '\0' || p[n] == ';')) return true;
        }
    }
    return false;
}

// Builds the cache key from package, image member and item, so two images in one package keep
// separate receipts. A key that does not fit is refused rather than used cut short, because two
// long keys could then become the same.
bool receipt_key(const char *candidate, const char *image, const char *what, char *out) {
    const int n = std::snprintf(out, M12_ASSET_PATH_SIZE, "%s::%s::glimmerak-rqz-fmtowns-v1::%s", candidate, image, what);
    return n > 0 && n < (int)M12_ASSET_PATH_SIZE;
}

// The image a package's CD image member, mapped or read whole.
struct RqzImage {
    // The struct owns bytes. The mapped flag records which of the two readers supplied them and
    // must be set together with the pointer, as the destructor picks the matching release from it.
    uint8_t *bytes = nullptr;
    uint64_t size = 0;
    bool mapped = false;
    ~RqzImage() {
        if (mapped) {
            glimmerak_zip_free_mapped(bytes, size);
        } else {
            std::free(bytes);
        }
    }
};

// Reads the package's CUE sheet and the image member it names (out 512).
bool rqz_image_member(const char *candidate, char *member) {
    uint8_t *cue = nullptr;
    uint64_t cue_size = 0;
    // The first choice is whichever member ends in ".cue". If that fails, one fixed sheet name is
    // tried through the virtual path reader, which does not depend on the ZIP extractor.
    if (glimmerak_zip_extract_by_suffix(candidate, ".cue", &cue, &cue_size) != GLIMMERAK_ZIP_OK) {
        char path[600];
        size_t n = 0;
        std::snprintf(path, sizeof path, "%s::Rekzaal for FM-Towns.cue", candidate);
        if (std::strlen(path) > 575 || asset_read_virtual_path_alloc(path, &cue, &n) != 1) return false;
        cue_size = n;
    }
    // The parser copies the image name into member, so the sheet can be freed before the result is
    // tested.
    const int named = fmtowns_cue_parse_image_member((const char *)cue, (size_t)cue_size, member, M12_ASSET_PATH_SIZE);
    std::free(cue);
    return named == 1;
}

// Tries three ways in turn: the mapped ZIP extraction, the virtual path reader with the name as
// given, and the virtual path reader with the extension in lower case. A result of -2 from the
// extraction is taken as a cancellation and sets aborted, which keeps the caller from treating it
// as a package without an image. The other two ways leave mapped false, so the bytes are released
// with free.
bool read_rqz_image(const char *candidate, const char *member, const M12ScanProgressContext *progress,
                    RqzImage *image, bool *aborted) {
    const int rc = glimmerak_zip_extract_by_name_mapped_with_progress(
        candidate, member, &image->bytes, &image->size, m12_rqz_fmtowns_zip_progress, (void *)progress);
    if (rc == GLIMMERAK_ZIP_OK) {
        image->mapped = true;
        return true;
    }
    if (rc == -2) {
        *aborted = true;
        return false;
    }
    char path[600];
    size_t n = 0;
    std::snprintf(path, sizeof path, "%s::%s", candidate, member);
    if (std::strlen(path) <= 575 && asset_read_virtual_path_alloc(path, &image->bytes, &n) == 1) {
        image->size = n;
        return true;
    }
    // A sheet naming "X.BIN" for a member stored as "X.bin".
    const size_t length = std::strlen(member);
    // The last try needs a name ending in a dot and three characters. For "DISC.BIN" the length is
    // 8, member[4] is the dot, and characters 5 to 7 are lowered to give "DISC.bin".
    if (length < 4 || member[length - 4] != '.') return false;
    char lower[M12_ASSET_PATH_SIZE];
    std::memcpy(lower, member, length + 1);
    bool changed = false;
    for (size_t i = length - 3; i < length; ++i) {
        const char folded = (char)gk_ascii_lower((unsigned char)lower[i]);
        changed = changed || folded != lower[i];
        lower[i] = folded;
    }
    std::snprintf(path, sizeof path, "%s::%s", candidate, lower);
    // When lowering changed nothing, the path is the one that has just failed, so it is not read
    // again.
    if (!changed || std::strlen(path) > 575 || asset_read_virtual_path_alloc(path, &image->bytes, &n) != 1) {
        return false;
    }
    image->size = n;
    return true;
}

// 1 admitted, 0 nothing, -1 cancelled.
int examine_rqz_package(M12AssetStatus *status, int game, const char *candidate,
                        const M12ScanProgressContext *progress) {
    // Works in two stages. A complete receipt in the scan cache gives the four digests without
    // opening the image; otherwise the image is read, the files are hashed and a new receipt is
    // stored. Both ways end in m12_rqz_fmtowns_publish_language, so remembered digests are still
    // compared with the present catalogue. The CUE sheet is read in either case, because the image
    // name is part of the cache key.
    char member[M12_ASSET_PATH_SIZE];
    if (!rqz_image_member(candidate, member)) return 0;
    const char *what[5] = {"CDATA/GRAPHICS.DAT", "CDATA/DUNGEON.DAT", "CJDATA/GRAPHICS.DAT", "CJDATA/DUNGEON.DAT",
                           "complete"};
    char md5s[5][33];
    bool cached = true;
    for (int i = 0; i < 5 && cached; ++i) {
        char key[M12_ASSET_PATH_SIZE];
        // One missing entry ends the loop and discards the whole receipt. The unread rows of md5s
        // stay unset, which is harmless because line by line the fifth entry is compared only
        // while cached is still true.
        cached = receipt_key(candidate, member, what[i], key) && asset_scan_cache_lookup_virtual_md5(key, md5s[i]) == 1;
    }
    cached = cached && std::strcmp(md5s[4], k_rqz_receipt_marker) == 0;
    int admitted = 0;
    if (cached) {
        if (!m12_scan_progress_update(progress, "reusing verified FM Towns media receipt", "rqz", candidate, 0)) {
            return -1;
        }
        // The digests lie in pairs, graphics then dungeon: language 0 uses entries 0 and 1,
        // language 1 uses entries 2 and 3. One admitted language is enough for a result of 1.
        for (int l = 0; l < 2; ++l) {
            admitted |= m12_rqz_fmtowns_publish_language(status, game, candidate, l, md5s[2 * l], md5s[2 * l + 1]);
        }
        return admitted;
    }
    if (!m12_scan_progress_update(progress, "authenticating RQZ FM Towns image", "rqz", candidate, 0)) return -1;
    RqzImage image;
    bool aborted = false;
    if (!read_rqz_image(candidate, member, progress, &image, &aborted)) return aborted ? -1 : 0;
    // Raw 2,352-byte sectors first, as the CD's own image keeps them.
    const int mode = image.size > 39983 ? fmtowns_image_sector_mode(image.bytes, image.size, nullptr) : -1;
    // Leaving here, as after a failed read, stores no receipt, so the package is examined in full
    // again on the next scan.
    if (mode < 0) return 0;
    // A missing or unreadable file does not end the loop, since the other language may still be
    // complete. Its entry is set beforehand, so each of the four is defined when it is published
    // and stored.
    for (int i = 0; i < 4; ++i) {
        std::memcpy(md5s[i], k_rqz_no_file, sizeof k_rqz_no_file);
        // The Japanese folder comes after the whole English one.
        uint8_t *bytes = nullptr;
        size_t n = 0;
        if (!fmtowns_image_extract(image.bytes, image.size, mode, what[i], &bytes, &n)) continue;
        if (n == 0 || asset_memory_md5_hex(bytes, n, md5s[i]) != 1)
            std::memcpy(md5s[i], k_rqz_no_file, sizeof k_rqz_no_file);
        std::free(bytes);
    }
    for (int l = 0; l < 2; ++l) {
        admitted |= m12_rqz_fmtowns_publish_language(status, game, candidate, l, md5s[2 * l], md5s[2 * l + 1]);
    }
    // The four digests are stored first and the marker last. A run that stops in between leaves no
    // new marker, and without a marker the lookup above does not accept the entries. The receipt
    // is stored even when nothing was admitted, which spares reading the image again.
    for (int i = 0; i < 4; ++i) {
        char key[M12_ASSET_PATH_SIZE];
        if (receipt_key(candidate, member, what[i], key)) asset_scan_cache_store_virtual_md5(key, md5s[i]);
    }
    char key[M12_ASSET_PATH_SIZE];
    if (receipt_key(candidate, member, what[4], key)) asset_scan_cache_store_virtual_md5(key, k_rqz_receipt_marker);
    return admitted;
}

}  // namespace

// Records one language of a package if its graphics digest is exactly the catalogue's for that
// edition and its dungeon digest is among the known ones. Nothing in the status changes until all
// checks have passed. The result is 1 when the slot was filled and 0 otherwise.
int m12_rqz_fmtowns_publish_language(M12AssetStatus *status, int game, const char *candidate, int language,
                                     const char *graphics_md5, const char *dungeon_md5) {
    if (!status || game != M12_GAME_RQZ || !candidate || !graphics_md5 || !dungeon_md5 || language < 0 ||
        language > 1) {
        return 0;
    }
    const char *expected = rqz_edition_md5(language);
    // An edition without a catalogue digest yields empty text and is refused here, so it cannot be
    // matched by an equally empty argument.
    if (!expected[0] || std::strcmp(graphics_md5, expected) != 0 || !rqz_known_dungeon(dungeon_md5)) return 0;
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", k_rqz_versions[language]);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS) return 0;
    char path[M12_ASSET_PATH_SIZE];
    const int n = std::snprintf(path, sizeof path, "%s::%s/GRAPHICS.DAT", candidate, k_rqz_folders[language]);
    // A path that would not fit is refused before the slot is touched, since a shortened path
    // would point to the wrong place.
    if (n < 0 || (size_t)n >= sizeof path) return 0;
    M12AssetVersionStatus &slot = status->versions[M12_GAME_RQZ][index];
    slot.matched = 1;
    std::memcpy(slot.matched_path, path, (size_t)n + 1);
    std::snprintf(slot.md5, sizeof slot.md5, "%s", graphics_md5);
    return 1;
}

// Callback for the ZIP extraction: 1 lets it go on, 0 asks it to stop. The user pointer is the
// scan's progress context. An unknown total or a missing status means there is nothing to report,
// so the extraction continues.
int m12_rqz_fmtowns_zip_progress(uint64_t done, uint64_t total, void *user) {
    const M12ScanProgressContext *progress = static_cast<const M12ScanProgressContext *>(user);
    if (total == 0 || !progress || !progress->status) return 1;
    M12ScanProgress &p = progress->status->progress;
    const uint64_t percent = std::min<uint64_t>(100, done * 100 / total);
    // Work is done only when the whole percentage rises, however often the callback runs. With a
    // total of 200, done 50 gives 25; done 51 also gives 25 and returns at once. The cancel flag
    // is therefore looked at once per step too.
    if (percent <= p.step_percent) return 1;
    p.step_percent = (uint32_t)percent;
    const M12ScanOptions *o = progress->options;
    if (o && o->cancel_flag && *o->cancel_flag) p.cancel_requested = 1;
    // A callback that returns 0 requests cancellation just as the flag does. Both end in the same
    // fields, which cancel_seen reads later.
    if (o && o->progress_callback && !o->progress_callback(&p, o->user_data)) p.cancel_requested = 1;
    if (!p.cancel_requested) return 1;
    p.active = 0;
    p.cancelled = 1;
    return 0;
}

// Looks for an unpacked CD in which both languages are present and returns 1 at the first folder
// that holds the two complete sets. Each set is judged by the digests of three data files and the
// presence of its program.
int m12_admit_rqz_fmtowns_loose_tree(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                     int root_count) {
    if (!status || game != M12_GAME_RQZ || !roots) return 0;
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        // Up to three folders are tried for each root: the root, its "rqz" folder, and
        // "fmtowns_iso" inside that. Each joined path is written to the next free row and counted
        // only if the folder exists, so without "rqz" the third is not looked for.
        char folders[3][M12_ASSET_PATH_SIZE];
        int count = 0;
        std::snprintf(folders[count++], M12_ASSET_PATH_SIZE, "%s", roots[r]);
        if (FSP_JoinPath(folders[count], M12_ASSET_PATH_SIZE, roots[r], "rqz") && FSP_DirExists(folders[count])) {
            ++count;
            if (FSP_JoinPath(folders[count], M12_ASSET_PATH_SIZE, folders[1], "fmtowns_iso") &&
                FSP_DirExists(folders[count])) {
                ++count;
            }
        }
        for (int f = 0; f < count; ++f) {
            int admitted = 0;
            for (int l = 0; l < 2; ++l) {
                char side[M12_ASSET_PATH_SIZE], graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE],
                    mini[M12_ASSET_PATH_SIZE], program[M12_ASSET_PATH_SIZE];
                char g[33], dg[33], mi[33];
                const char *want_dungeon = d.rqz_fmtowns_dungeon_md5[l], *want_mini = d.rqz_fmtowns_mini_md5[l];
                // The order of this chain matters: each path is built before it is used, and the
                // cheap check for the program comes before three files are hashed. Digests absent
                // from the catalogue are tested before strcmp sees them, and make the set fail.
                const bool ok = FSP_JoinPath(side, sizeof side, folders[f], k_rqz_folders[l]) &&
                                FSP_JoinPath(graphics, sizeof graphics, side, "GRAPHICS.DAT") &&
                                FSP_JoinPath(dungeon, sizeof dungeon, side, "DUNGEON.DAT") &&
                                FSP_JoinPath(mini, sizeof mini, side, "MINI.DAT") &&
                                FSP_JoinPath(program, sizeof program, folders[f], k_rqz_programs[l]) &&
                                FSP_FileExists(program) && !FSP_DirExists(program) &&
                                asset_file_md5_hex(graphics, g) && asset_file_md5_hex(dungeon, dg) &&
                                asset_file_md5_hex(mini, mi) && std::strcmp(g, rqz_edition_md5(l)) == 0 &&
                                want_dungeon && std::strcmp(dg, want_dungeon) == 0 && want_mini &&
                                std::strcmp(mi, want_mini) == 0;
                if (!ok) break;
                const int32_t index = M12_Catalogue_FindVersionIndex("rqz", k_rqz_versions[l]);
                if (index < 0 || index >= M12_MAX_GAME_VERSIONS) break;
                M12AssetVersionStatus &slot = status->versions[M12_GAME_RQZ][index];
                slot.matched = 1;
                std::snprintf(slot.matched_path, sizeof slot.matched_path, "%s", graphics);
                std::snprintf(slot.md5, sizeof slot.md5, "%s", g);
                ++admitted;
            }
            // Both languages have to come from the same folder, because the count starts again for
            // each one.
            if (admitted == 2) return 1;
        }
    }
    return 0;
}

// Fills the graphics and dungeon rows from the FM Towns edition that owns the match. It reads the
// version slots, so admission has to come first, and it leaves the rows alone when the owner is
// another edition.
void m12_publish_rqz_fmtowns_required_files(M12AssetStatus *status, int game, int prefer_fmtowns) {
    if (!status || game != M12_GAME_RQZ) return;
    const M12AssetVersionStatus *owner = nullptr;
    // With prefer_fmtowns set, pass 0 looks for a matched FM Towns slot and pass 1 then takes the
    // first matched slot of any edition. Without it only pass 1 runs, so an earlier matched
    // edition becomes the owner and the function ends at the language check below.
    for (int pass = prefer_fmtowns ? 0 : 1; pass < 2 && !owner; ++pass) {
        for (const M12AssetVersionStatus &slot : status->versions[M12_GAME_RQZ]) {
            if (!slot.matched || !slot.version_id) continue;
            const bool towns = std::strcmp(slot.version_id, "fmtowns-en") == 0 ||
                               std::strcmp(slot.version_id, "fmtowns-ja") == 0;
            if (pass == 0 && !towns) continue;
            owner = &slot;
            break;
        }
    }
    if (!owner) return;
    int language = -1;
    if (std::strcmp(owner->version_id, "fmtowns-en") == 0) language = 0;
    if (std::strcmp(owner->version_id, "fmtowns-ja") == 0) language = 1;
    if (language < 0) return;
    const char *dungeon_md5 = M12_Catalogue_Digests()->rqz_fmtowns_dungeon_md5[language];
    if (!dungeon_md5) return;
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE], found_md5[33] = "";
    // For a package the text before "::" is kept and both members are rebuilt from it.
    // "a.zip::CDATA/GRAPHICS.DAT" has its separator at 5, giving "a.zip" and then
    // "a.zip::CDATA/DUNGEON.DAT". The digest comes from the catalogue and the package is not
    // opened again.
    if (const char *sep = std::strstr(owner->matched_path, "::")) {
        const int n = (int)(sep - owner->matched_path);
        const int a = std::snprintf(graphics, sizeof graphics, "%.*s::%s/%s", n, owner->matched_path,
                                    k_rqz_folders[language], "GRAPHICS.DAT");
        const int b = std::snprintf(dungeon, sizeof dungeon, "%.*s::%s/%s", n, owner->matched_path,
                                    k_rqz_folders[language], "DUNGEON.DAT");
        if (a < 0 || b < 0 || a >= (int)sizeof graphics || b >= (int)sizeof dungeon) return;
        std::snprintf(found_md5, sizeof found_md5, "%s", dungeon_md5);
    } else {
        char folder[M12_ASSET_PATH_SIZE];
        std::snprintf(graphics, sizeof graphics, "%s", owner->matched_path);
        // For loose files the dungeon is looked for beside the graphics file and hashed from disk.
        // If it cannot be read, neither row is filled.
        if (!FSP_ParentDir(folder, sizeof folder, owner->matched_path) ||
            !FSP_JoinPath(dungeon, sizeof dungeon, folder, "DUNGEON.DAT") || !asset_file_md5_hex(dungeon, found_md5)) {
            return;
        }
    }
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_RQZ] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[M12_GAME_RQZ][i];
        if (!row.key) continue;
        if (std::strcmp(row.key, "graphics") == 0) {
            row.found = 1;
            std::snprintf(row.path, sizeof row.path, "%s", graphics);
            std::snprintf(row.md5, sizeof row.md5, "%s", owner->md5);
        } else if (std::strcmp(row.key, "dungeon") == 0 && std::strcmp(found_md5, dungeon_md5) == 0) {
            row.found = 1;
            std::snprintf(row.path, sizeof row.path, "%s", dungeon);
            std::snprintf(row.md5, sizeof row.md5, "%s", found_md5);
        }
    }
}

// Checks one named file against the Atari ST editions in catalogue order and stops at the first
// whose digest is found in it. On a match the slot, the runtime folder entry and the availability
// flag are set together, and the result is 1.
int m12_admit_explicit_rqz_atari_image(M12AssetStatus *status, int game, const char *path) {
    if (!status || game != M12_GAME_RQZ || !path || !path[0] || !FSP_FileExists(path) || FSP_DirExists(path)) {
        return 0;
    }
    const char *dot = std::strrchr(path, '.');
    bool named = false;
    // The extension is compared exactly, in all lower or all upper case, before any search for
    // digests starts. A name without a dot is refused.
    for (const char *ext : {".st", ".ST", ".stx", ".STX", ".msa", ".MSA", ".zip", ".ZIP"}) {
        if (dot && std::strcmp(dot, ext) == 0) named = true;
    }
    if (!named) return 0;
    const int32_t count = M12_Catalogue_VersionCount("rqz");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", i);
        if (!row || row->architecture != M12_ARCH_ATARI_ST || !row->md5 || !row->md5[0]) continue;
        char found[M12_ASSET_PATH_SIZE];
        if (asset_find_by_md5(path, row->md5, found, sizeof found, 0) != 1) continue;
        M12AssetVersionStatus &slot = status->versions[M12_GAME_RQZ][i];
        slot.matched = 1;
        // The slot keeps the path the search reported, while the runtime entry below keeps the
        // file the caller named. The two can differ when the match lies inside an archive.
        std::memcpy(slot.matched_path, found, sizeof found);
        std::snprintf(slot.md5, sizeof slot.md5, "%s", row->md5);
        if (std::strlen(path) < M12_ASSET_PATH_SIZE) {
            std::memcpy(status->runtime_data_dir[M12_GAME_RQZ], path, std::strlen(path) + 1);
        }
        status->available_rqz = 1;
        return 1;
    }
    return 0;
}

// Gathers ZIP files from all roots, sorts them together and tries them until one is admitted. It
// does nothing if an Atari ST edition is already matched, so an earlier find is not replaced.
void m12_admit_rqz_atari_directory_zips(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                        int root_count, const M12ScanProgressContext *progress) {
    if (!status || game != M12_GAME_RQZ || !roots) return;
    const int32_t count = M12_Catalogue_VersionCount("rqz");
    for (int32_t i = 0; i < count && i < M12_MAX_GAME_VERSIONS; ++i) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", i);
        if (row && row->architecture == M12_ARCH_ATARI_ST && status->versions[M12_GAME_RQZ][i].matched) return;
    }
    std::unique_ptr<M12RqzZipCandidates> list(new (std::nothrow) M12RqzZipCandidates);
    if (!list) return;
    list->count = 0;
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        char folder[M12_ASSET_PATH_SIZE];
        std::snprintf(folder, sizeof folder, "%s", roots[r]);
        char sub[M12_ASSET_PATH_SIZE];
        // An existing "rqz" folder takes the place of its root, so ZIP files lying directly in
        // that root are then not listed.
        if (FSP_DirExists(roots[r]) && FSP_JoinPath(sub, sizeof sub, roots[r], "rqz") && FSP_DirExists(sub)) {
            std::memcpy(folder, sub, sizeof sub);
        }
        const int rc = m12_rqz_fmtowns_collect_directory_zips(list.get(), folder, progress);
        // A folder that could not be listed is passed over and the next root is tried. Only a
        // recorded cancellation ends the search.
        if (rc <= 0 && cancel_seen(progress)) return;
    }
    sort_from(list.get(), 0);
    for (int32_t c = 0; c < list->count; ++c) {
        if (!m12_scan_progress_update(progress, "authenticating Atari ZIP", "rqz", list->paths[c], 0)) return;
        if (m12_admit_explicit_rqz_atari_image(status, game, list->paths[c])) return;
    }
}

// Fills both required rows from a matched Atari ST edition whose graphics file lies inside an
// image or archive. The dungeon must be readable beside it and known to the catalogue; if not, no
// row is changed.
void m12_publish_rqz_atari_required_files(M12AssetStatus *status, int game) {
    if (!status || game != M12_GAME_RQZ) return;
    const int32_t index = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, "rqz", M12_ARCH_AUTO);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS) return;
    const M12AssetVersionStatus &owner = status->versions[M12_GAME_RQZ][index];
    if (!owner.version_id ||
        (std::strcmp(owner.version_id, "st20-21-en") != 0 && std::strcmp(owner.version_id, "st20-21-hd-en") != 0)) {
        return;
    }
    const size_t n = std::strlen(owner.matched_path);
    // The name "GRAPHICS.DAT" has 12 characters, and the length test keeps the pointer from going
    // before the start of a shorter path.
    if (!std::strstr(owner.matched_path, "::") || n < 12 || std::strcmp(owner.matched_path + n - 12, "GRAPHICS.DAT") != 0) {
        return;
    }
    char dungeon[M12_ASSET_PATH_SIZE];
    // Only the last 12 characters are exchanged, which keeps any nesting of containers intact.
    // "x.st::GRAPHICS.DAT" is 18 long, so the first 6 are kept and the result is
    // "x.st::DUNGEON.DAT".
    const int w = std::snprintf(dungeon, sizeof dungeon, "%.*sDUNGEON.DAT", (int)(n - 12), owner.matched_path);
    if (w < 0 || w >= (int)sizeof dungeon) return;
    char md5[33];
    if (!asset_file_md5_hex(dungeon, md5) || !rqz_known_dungeon(md5)) return;
    for (uint64_t i = 0; i < status->required_file_count[M12_GAME_RQZ] && i < M12_MAX_REQUIRED_FILES; ++i) {
        M12RequiredFileStatus &row = status->required_files[M12_GAME_RQZ][i];
        if (!row.key) continue;
        const bool graphics = std::strcmp(row.key, "graphics") == 0;
        if (!graphics && std::strcmp(row.key, "dungeon") != 0) continue;
        row.found = 1;
        std::snprintf(row.path, sizeof row.path, "%s", graphics ? owner.matched_path : dungeon);
        std::snprintf(row.detail_path, sizeof row.detail_path, "%s", graphics ? owner.matched_path : dungeon);
        std::snprintf(row.md5, sizeof row.md5, "%s", graphics ? owner.md5 : md5);
    }
    status->available_rqz = 1;
    status->has_original_file_candidate = 1;
}

namespace {

// Finds the named file that belongs with the selected one and hashes it. Failure of either step
// gives false, and md5 must then not be used.
bool companion_md5(const char *path, const char *name, char *md5) {
    char companion[M12_ASSET_PATH_SIZE];
    return rqz_v1_amiga_selected_companion(path, name, companion, sizeof companion) &&
           asset_file_md5_hex(companion, md5);
}

// Null or empty text matches nothing, so a digest absent from the catalogue cannot count as equal.
bool same_text(const char *a, const char *b) { return a && b && a[0] && std::strcmp(a, b) == 0; }

}  // namespace

// Answers 1 when the three companions of the selected file carry the digests the catalogue holds
// for that English edition. The edition picks the digest row, 0 for "amiga31-en" and 1 for
// "amiga35-en", while the dungeon digest is shared by both. Other editions give 0.
int rqz_v1_amiga_english_package_ready(const char *path, const char *version_id) {
    if (!path || !path[0] || !version_id) return 0;
    const int which = std::strcmp(version_id, "amiga31-en") == 0 ? 0 : std::strcmp(version_id, "amiga35-en") == 0 ? 1 : -1;
    if (which < 0) return 0;
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    char md5[33];
    return companion_md5(path, "APPB.HMX", md5) && same_text(md5, d.rqz_amiga_english_md5[which][0]) &&
                   companion_md5(path, "BJELoad_R", md5) && same_text(md5, d.rqz_amiga_english_md5[which][1]) &&
                   companion_md5(path, "DUNGEON.DAT", md5) && same_text(md5, d.rqz_amiga_dungeon_md5)
               ? 1
               : 0;
}

// Makes a loose file chosen by the user the sole candidate for rqz. The edition is recognised by
// the file's digest, not by its name. A file that is neither of the two English editions changes
// nothing, so earlier matches remain.
void m12_select_rqz_english_loose_file(M12AssetStatus *status, int game, const char *explicit_path) {
    if (!status || game != M12_GAME_RQZ || !explicit_path || !explicit_path[0] || std::strstr(explicit_path, "::") ||
        !FSP_FileExists(explicit_path) || FSP_DirExists(explicit_path) || std::strlen(explicit_path) >= M12_ASSET_PATH_SIZE) {
        return;
    }
    char md5[33];
    if (!asset_file_md5_hex(explicit_path, md5)) return;
    const char *named = nullptr;
    for (const char *id : {"amiga31-en", "amiga35-en"}) {
        const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", M12_Catalogue_FindVersionIndex("rqz", id));
        if (row && same_text(row->md5, md5)) named = id;
    }
    if (!named) return;
    // Once the file is recognised, all other editions are cleared, even if its companions later
    // prove incomplete. The choice then ends with no match instead of falling back to another
    // edition.
    for (M12AssetVersionStatus &slot : status->versions[M12_GAME_RQZ]) {
        if (slot.version_id && std::strcmp(slot.version_id, named) == 0) continue;
        slot.matched = 0;
        slot.matched_path[0] = slot.md5[0] = '\0';
    }
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", named);
    if (index < 0 || index >= M12_MAX_GAME_VERSIONS) return;
    M12AssetVersionStatus &slot = status->versions[M12_GAME_RQZ][index];
    const bool english31 = std::strcmp(named, "amiga31-en") == 0;
    // Edition "amiga31-en" also needs its startup media; the other edition is judged by its
    // companions alone.
    const bool ready = rqz_v1_amiga_english_package_ready(explicit_path, named) &&
                       (!english31 || m12_rqz_amiga31_startup_media_ready(explicit_path, named));
    slot.matched = ready ? 1 : 0;
    slot.matched_path[0] = slot.md5[0] = '\0';
    if (!ready) return;
    // The length was checked at the start against M12_ASSET_PATH_SIZE, so the copy can include the
    // terminator without a further test.
    std::memcpy(slot.matched_path, explicit_path, std::strlen(explicit_path) + 1);
    std::memcpy(slot.md5, md5, sizeof md5);
}

// Turns a matched edition into the location the game is to run from. A loose FM Towns copy gives a
// folder, a loose Atari ST image gives the file itself, other loose editions go to the general
// resolver, and a path inside a container goes to m12_source_runtime_root. The output is cleared
// first, so a caller that meets an early refusal finds empty text.
int M12_AssetStatus_PrepareRQZRuntimeVersion(const M12AssetStatus *status, const char *version_id, char *out,
                                             size_t size) {
    if (out && size) out[0] = '\0';
    if (!status || !version_id || !out || size == 0) return 0;
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", version_id);
    const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", index);
    if (!row || index >= M12_MAX_GAME_VERSIONS) return 0;
    const M12AssetVersionStatus &slot = status->versions[M12_GAME_RQZ][index];
    if (!slot.matched || !slot.matched_path[0]) return 0;
    const char *p = slot.matched_path;
    const bool virtual_path = std::strstr(p, "::") != nullptr;
    if (row->architecture == M12_ARCH_FM_TOWNS && !virtual_path) {
        char folder[M12_ASSET_PATH_SIZE];
        if (!FSP_ParentDir(folder, sizeof folder, p)) return 0;
        // A copy of the CD keeps each language's files in a folder of its
        // own beside the program: the game runs from the CD's root.
        if (ascii_ieq(m12_path_leaf(folder), "CDATA") || ascii_ieq(m12_path_leaf(folder), "CJDATA")) {
            // For "/cd/CDATA/GRAPHICS.DAT" the parent is "/cd/CDATA", whose last part is a
            // language folder, so its own parent "/cd" is returned.
            return FSP_ParentDir(out, size, folder) ? 1 : 0;
        }
        if (std::strlen(folder) >= size) return 0;
        std::memcpy(out, folder, std::strlen(folder) + 1);
        return 1;
    }
    if (row->architecture == M12_ARCH_ATARI_ST && !virtual_path && FSP_FileExists(p) && !FSP_DirExists(p)) {
        if (std::strlen(p) >= size) return 0;
        std::memcpy(out, p, std::strlen(p) + 1);
        return 1;
    }
    if (!virtual_path) return M12_AssetStatus_ResolveRuntimeDataDirForVersion(status, "rqz", version_id, out, size);
    return m12_source_runtime_root(p, out, size);
}

// Looks at the text from the last dot on, without regard to case: "a.b.ZIP" is accepted,
// "a.zip.bak" is not.
int m12_rqz_fmtowns_is_zip_name(const char *name) {
    if (!name) return 0;
    const char *dot = std::strrchr(name, '.');
    return dot && ascii_ieq(dot, ".zip") ? 1 : 0;
}

int m12_rqz_zip_candidate_compare(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : ""); }

// Adds a path if it is an existing archive that is not yet listed. The result 1 means the search
// can go on, whether the path was added or passed over; -2 means the list is full and -3 that an
// argument is missing or the path is too long. A RAR file is accepted only under its one fixed
// name and only when allow_rar is set.
int m12_rqz_fmtowns_add_archive_candidate(M12RqzZipCandidates *list, const char *path, int allow_rar) {
    if (!list || !path || !path[0]) return -3;
    const char *name = m12_path_leaf(path);
    if (!m12_rqz_fmtowns_is_zip_name(name) && !(allow_rar && ascii_ieq(name, "Rekzaal for FM-Towns.rar"))) return 1;
    if (!FSP_FileExists(path)) return 1;
    for (int32_t i = 0; i < list->count; ++i) {
        // Paths that differ only in letter case count as the same. The test comes before the
        // limit, so meeting a listed file again does not make a full list fail.
        if (ascii_ieq(list->paths[i], path)) return 1;
    }
    if (list->count >= M12_ZIP_CANDIDATE_LIMIT) return -2;
    const size_t n = std::strlen(path);
    if (n >= M12_ASSET_PATH_SIZE) return -3;
    std::memcpy(list->paths[list->count], path, n + 1);
    ++list->count;
    return 1;
}

// Adds the ZIP files of one folder, or none of them if the listing fails. The result is 1 for a
// finished listing or an absent folder, 0 for cancellation, -1 for a directory error, and -2 or -3
// as from the add function.
int m12_rqz_fmtowns_collect_directory_zips(M12RqzZipCandidates *list, const char *folder,
                                           const M12ScanProgressContext *progress) {
    if (!list || !folder) return -3;
    if (!FSP_DirExists(folder)) return 1;
    const int32_t before = list->count;
    FspFolderNames dir;
    if (!FSP_FolderNamesOpen(&dir, folder)) return -1;
    int answer = 1;
    uint64_t zips = 0;
    while (const char *name = FSP_FolderNamesNext(&dir)) {
        const bool zip = m12_rqz_fmtowns_is_zip_name(name) != 0;
        if (zip) ++zips;
        // Progress is reported at the 32nd ZIP, the 64th and so on. A set cancel flag brings the
        // report forward to the next name of any kind.
        if ((zip && zips % 32 == 0) || external_cancel_set(progress)) {
            if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "rqz", folder, 0)) {
                answer = 0;
                break;
            }
        }
        if (!zip) continue;
        char path[M12_ASSET_PATH_SIZE];
        if (!FSP_JoinPath(path, sizeof path, folder, name)) {
            answer = -3;
            break;
        }
        if (FSP_DirExists(path)) continue;
        const int rc = m12_rqz_fmtowns_add_archive_candidate(list, path, 0);
        if (rc == -2 || rc == -3) {
            answer = rc;
            break;
        }
    }
    // The folder is closed on every way out of the loop. An error on closing turns a good result
    // into -1 but does not hide an earlier reason.
    if (FSP_FolderNamesClose(&dir) != 0 && answer == 1) answer = -1;
    // Taking the count back drops what this folder added and keeps the rows that were there before
    // the call.
    if (answer != 1) list->count = before;
    return answer;
}

// Puts the named packages first and the other ZIP files of the folder after them. A named package
// met again in the listing is left out by the duplicate test. If the listing fails, the named ones
// stay in the list, because the listing takes back only its own rows.
int m12_rqz_fmtowns_folder_candidates(M12RqzZipCandidates *list, const char *folder,
                                      const M12ScanProgressContext *progress) {
    if (!list || !folder) return -3;
    for (const char *name : k_rqz_named_packages) {
        char path[M12_ASSET_PATH_SIZE];
        if (FSP_JoinPath(path, sizeof path, folder, name)) m12_rqz_fmtowns_add_archive_candidate(list, path, 1);
    }
    const int32_t named = list->count;
    const int rc = m12_rqz_fmtowns_collect_directory_zips(list, folder, progress);
    if (rc == 1) sort_from(list, named);
    return rc;
}

// Tries FM Towns packages in each root and in its "rqz" folder. A root may also be a file, which
// is then the only candidate examined for it. The result is 1 once a package has been admitted,
// and a cancellation returns whatever had been reached by then.
int m12_admit_rqz_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                  int root_count, const M12ScanProgressContext *progress) {
    if (!status || game != M12_GAME_RQZ || !roots || root_count <= 0) return 0;
    std::unique_ptr<M12RqzZipCandidates> list(new (std::nothrow) M12RqzZipCandidates);
    if (!list) return 0;
    int answer = 0;
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        char folders[2][M12_ASSET_PATH_SIZE];
        int folder_count = 0;
        std::snprintf(folders[folder_count++], M12_ASSET_PATH_SIZE, "%s", roots[r]);
        if (FSP_DirExists(roots[r]) && FSP_JoinPath(folders[folder_count], M12_ASSET_PATH_SIZE, roots[r], "rqz") &&
            FSP_DirExists(folders[folder_count])) {
            ++folder_count;
        }
        for (int f = 0; f < folder_count; ++f) {
            const char *folder = folders[f];
            // The list is emptied for each folder, so the capacity applies to one folder at a time
            // and packages already examined are not tried again.
            list->count = 0;
            if (FSP_FileExists(folder)) {
                m12_rqz_fmtowns_add_archive_candidate(list.get(), folder, 1);
            } else {
                const int rc = m12_rqz_fmtowns_folder_candidates(list.get(), folder, progress);
                if (rc == 0) return answer;
                // A folder too full to list would otherwise be passed over
                // in silence: the player hears why the package there was
                // not examined, and the named packages are still tried.
                if (rc == -2) m12_report_discovery_incomplete("rqz", folder, "candidate-limit");
            }
            for (int32_t c = 0; c < list->count; ++c) {
                if (!m12_scan_progress_update(progress, "authenticating ZIP candidate", "rqz", list->paths[c], 0)) {
                    return answer;
                }
                const int rc = examine_rqz_package(status, game, list->paths[c], progress);
                if (rc < 0) return answer;
                if (rc > 0) answer = 1;
                if (answer) break;
                if (cancel_seen(progress)) return answer;
            }
            if (answer) break;
        }
    }
    return answer;
}

// ================================================================ title C

int m12_tk2_zip_candidate_compare(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : ""); }

// Adds the ZIP files of one folder to a list that may already hold others. The result 0 means
// cancelled and 1 means carry on, even when the folder was missing or could not be listed in full.
// A folder that fails is reported on stderr and contributes no rows.
int m12_tk2_enumerate_zip_directory(M12ZipCandidates *list, const char *folder,
                                    const M12ScanProgressContext *progress) {
    if (!list || !folder) return 1;
    if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", folder, 0)) return 0;
    if (!FSP_DirExists(folder)) return 1;
    const int32_t before = list->count;
    FspFolderNames dir;
    const char *reason = nullptr;
    bool cancelled = false;
    if (!FSP_FolderNamesOpen(&dir, folder)) {
        reason = "directory-io";
    } else {
        uint64_t n = 0;
        while (const char *name = FSP_FolderNamesNext(&dir)) {
            ++n;
            char path[M12_ASSET_PATH_SIZE];
            const bool joined = FSP_JoinPath(path, sizeof path, folder, name) != 0;
            // Every name counts here, not just ZIP files: the update comes at names 31, 63, 95 and
            // so on. If the path could not be joined, the folder is reported in its place.
            if ((n & 31u) == 31u || external_cancel_set(progress)) {
                if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", joined ? path : folder,
                                              0)) {
                    cancelled = true;
                    break;
                }
            }
            const char *dot = std::strrchr(name, '.');
            if (!dot || !ascii_ieq(dot, ".zip") || contains_ignore_case(name, "pc-9821")) continue;
            // The failed join is acted on only after the name has passed the filter, so an
            // overlong name of some other kind does not spoil the listing.
            if (!joined) {
                reason = "path-capacity";
                break;
            }
            if (!FSP_FileExists(path)) continue;
            bool listed = false;
            // Duplicates are compared exactly, with letter case counting.
            for (int32_t i = 0; i < list->count && !listed; ++i) listed = std::strcmp(list->paths[i], path) == 0;
            if (listed) continue;
            if (list->count >= M12_ZIP_CANDIDATE_LIMIT) {
                reason = "candidate-limit";
                break;
            }
            std::memcpy(list->paths[list->count++], path, std::strlen(path) + 1);
        }
        if (FSP_FolderNamesClose(&dir) != 0 && !reason && !cancelled) reason = "directory-io";
    }
    if (!cancelled && !reason) return 1;
    // Cancellation and failure both drop this folder's rows; the earlier folders keep theirs. Only
    // a failure is reported, with the first reason that was found.
    list->count = before;
    if (cancelled) return 0;
    m12_report_discovery_incomplete("tk2", folder, reason);
    return m12_scan_progress_update(progress, "ZIP directory incomplete", "tk2", folder, 0);
}

// Lists each root and its "tk2" folder, sorts everything together and passes each file on for
// admission. The result tells whether the scan may continue: 0 after cancellation, otherwise 1,
// even if nothing was found.
int m12_admit_tk2_directory_zips(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                 const M12ScanProgressContext *progress) {
    const char *first = roots && root_count > 0 ? roots[0] : "";
    if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", first, 0)) return 0;
    std::unique_ptr<M12ZipCandidates> list(new (std::nothrow) M12ZipCandidates);
    if (!list) {
        m12_report_discovery_incomplete("tk2", first, "allocation");
        return m12_scan_progress_update(progress, "ZIP inventory incomplete", "tk2", first, 0);
    }
    list->count = 0;
    for (int r = 0; roots && r < root_count; ++r) {
        if (!m12_tk2_enumerate_zip_directory(list.get(), roots[r], progress)) return 0;
        if (!FSP_DirExists(roots[r])) continue;
        char child[M12_ASSET_PATH_SIZE];
        // A child path that does not fit costs only that child. The files already gathered from
        // the root itself stay in the list.
        if (!FSP_JoinPath(child, sizeof child, roots[r], "tk2")) {
            m12_report_discovery_incomplete("tk2", roots[r], "child-path-capacity");
            if (!m12_scan_progress_update(progress, "ZIP directory incomplete", "tk2", roots[r], 0)) return 0;
            continue;
        }
        if (!m12_tk2_enumerate_zip_directory(list.get(), child, progress)) return 0;
    }
    sort_from(list.get(), 0);
    for (int32_t c = 0; c < list->count; ++c) {
        if (!m12_scan_progress_update(progress, "authenticating ZIP candidate", "tk2", list->paths[c], 0)) return 0;
        // Every zip is tried: a later one may hold another edition.
        if (m12_admit_tk2_zip_profile(status, M12_GAME_TK2, list->paths[c], 0, progress) < 0) return 0;
    }
    return 1;
}

// Settles the FM Towns edition of tk2. A match in a container that is still recognised stands;
// otherwise the package is looked for under its fixed name, and the CUE sheet route is the last
// resort. A package is admitted only when the digests of both its graphics and dungeon files agree
// with the catalogue.
void m12_admit_tk2_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                   int root_count, const char *explicit_path) {
    if (!status || game != M12_GAME_TK2) return;
    const int32_t index = M12_Catalogue_FindVersionIndex("tk2", "fmtowns-ja");
    const M12AssetVersion *row = M12_Catalogue_GetVersion("tk2", index);
    if (!row || !row->md5 || !row->md5[0] || index >= M12_MAX_GAME_VERSIONS) return;
    M12AssetVersionStatus &slot = status->versions[M12_GAME_TK2][index];
    // A match inside a package stands while discovery still finds it there
    // (a digest remembered for a zip since changed does not).
    // A match inside a loose CD image is kept as a hint: the sheet beside
    // it may read the disc as the package's sheet does, should no package
    // be found.
    char hint[M12_ASSET_PATH_SIZE] = "";
    if (slot.matched && std::strstr(slot.matched_path, "::")) {
        if (m12_tk2_virtual_path_has_native_owner(&slot)) return;
        // The path is copied before the slot is cleared, because the sheet route may need it once
        // the slot no longer holds it.
        std::memcpy(hint, slot.matched_path, sizeof hint);
        hint[sizeof hint - 1] = '\0';
        slot.matched = 0;
        slot.matched_path[0] = slot.md5[0] = '\0';
    }
    if (!roots || root_count <= 0) {
        if (hint[0]) m12_admit_tk2_fmtowns_sheet(status, game, hint, nullptr, 0);
        return;
    }
    const char *dungeon_md5 = M12_Catalogue_Digests()->tk2_fmtowns_dungeon_md5;
    // Without a dungeon digest no package could be verified, so the package search is skipped and
    // the sheet route is taken at once.
    if (!dungeon_md5 || !dungeon_md5[0]) {
        m12_admit_tk2_fmtowns_sheet(status, game, hint[0] ? hint : nullptr, roots, root_count);
        return;
    }
    static const char k_package[] = "Tarkaneth-II-Wendmoore_FM-Towns_JA.zip";
    const bool named = explicit_path && explicit_path[0] && std::strstr(explicit_path, k_package);
    for (int r = 0; r < root_count; ++r) {
        // Three rows are enough: the explicit path if it names the package, then the root, then
        // its "tk2" folder. The explicit path comes first so that the user's choice wins over a
        // copy found in a root. A path that is too long is not counted, and the next one takes its
        // row.
        char candidates[3][M12_ASSET_PATH_SIZE];
        int count = 0;
        if (named && std::strlen(explicit_path) < M12_ASSET_PATH_SIZE) {
            std::memcpy(candidates[count++], explicit_path, std::strlen(explicit_path) + 1);
        }
        int n = std::snprintf(candidates[count], M12_ASSET_PATH_SIZE, "%s/%s", roots[r], k_package);
        if (n > 0 && n < (int)M12_ASSET_PATH_SIZE) ++count;
        n = std::snprintf(candidates[count], M12_ASSET_PATH_SIZE, "%s/tk2/%s", roots[r], k_package);
        if (n > 0 && n < (int)M12_ASSET_PATH_SIZE) ++count;
        for (int c = 0; c < count; ++c) {
            const char *candidate = candidates[c];
            const char *const files[2] = {"DATA/GRAPHICS.DAT", "DATA/DUNGEON.DAT"};
            char md5s[2][33];
            // The checks run from cheap to costly, and the digests are compared only after the
            // package reader has succeeded and filled them.
            if (!FSP_FileExists(candidate) || !m12_fmtowns_package_file_md5s(candidate, files, 2, md5s) ||
                std::strcmp(md5s[0], row->md5) != 0 || std::strcmp(md5s[1], dungeon_md5) != 0) {
                continue;
            }
            char path[M12_ASSET_PATH_SIZE];
            n = std::snprintf(path, sizeof path, "%s::DATA/GRAPHICS.DAT", candidate);
            if (n < 0 || n >= (int)sizeof path) continue;
            // An explicitly chosen package displaces all other tk2 editions. One found in a root
            // leaves them matched.
            if (named && std::strcmp(candidate, explicit_path) == 0) {
                for (M12AssetVersionStatus &other : status->versions[M12_GAME_TK2]) {
                    other.matched = 0;
                    other.matched_path[0] = '\0';
                    other.md5[0] = '\0';
                }
            }
            slot.matched = 1;
            std::memcpy(slot.matched_path, path, (size_t)n + 1);
            std::snprintf(slot.md5, sizeof slot.md5, "%s", md5s[0]);
            // The runtime entry is the package itself, while the slot points to the graphics file
            // inside it.
            std::memcpy(status->runtime_data_dir[M12_GAME_TK2], candidate, strnlen(candidate, M12_ASSET_PATH_SIZE - 1) + 1);
            return;
        }
    }
    // A loose match without "::" was not cleared at the start, so the slot can still be matched
    // here and the sheet route is then not needed.
    if (!slot.matched) m12_admit_tk2_fmtowns_sheet(status, game, hint[0] ? hint : nullptr, roots, root_count);
}
