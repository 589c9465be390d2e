#include "host/required_file_state_m11.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/admission/zorva_media_m12.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/admission/rqz_media_diagnosis_m12.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_graphics_dat.h"

namespace {

// A required file is never larger than this; a bigger one is not read whole
// to be judged (a disc image is checked by its digest alone).
constexpr size_t kLargestJudged = 64u * 1024u * 1024u;

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Title A's and B's graphics file: its header must read and every item it
// lists must lie within the file.
bool graphics_reads(const uint8_t *bytes, size_t size) {
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatHeader header{};
    if (!F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(bytes, (int64_t)size, &stream, &header)) return false;
    const bool whole = header.item_count > 0 && header.data_end <= (int64_t)size;
    F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    return whole;
}

// Title A's dungeon: header, maps and every map's squares must read.
bool dungeon_reads(const char *path) {
    Tk1DungeonHeader header{};
    if (!F0500_DUNGEON_LoadDatHeader_Compat(path, &header)) return false;
    const bool squares = F0502_DUNGEON_LoadTileData_Compat(path, &header) != 0;
    if (squares) F0502_DUNGEON_FreeTileData_Compat(&header);
    F0500_DUNGEON_FreeDatHeader_Compat(&header);
    return squares;
}

// A digest a catalogued edition of another title is known by: title C's
// graphics and dungeon files share title A's and B's names.
bool other_title_digest(const char *game_id, const char *md5) {
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        const char *other = M12_Catalogue_GameId(g);
        if (!other || same(other, game_id)) continue;
        const int32_t count = M12_Catalogue_VersionCount(other);
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersion *v = M12_Catalogue_GetVersion(other, i);
            if (v && v->md5 && same(v->md5, md5)) return true;
        }
    }
    if (same(game_id, "tk2")) return false;
    for (const auto &pair : M12_Catalogue_Digests()->tk2_pairs)
        for (const char *file : pair)
            if (file && same(file, md5)) return true;
    return false;
}

// Whether the file at `path` is one another title's edition is known by,
// and so no file of this title, however it reads as one.
bool another_titles_file(const char *game_id, const char *path) {
    char md5[33];
    return asset_file_md5_hex(path, md5) && other_title_digest(game_id, md5);
}

// The file named `label` in `folder` or in its subfolders two levels down
// (an edition's "DATA" folder, a title's own folder), first found; a file
// another title's edition is known by is passed over.
int find_named(const char *game_id, const char *folder, const char *label, char *out, size_t size, int depth) {
    if (FSP_FindUniqueFileIgnoreCase(folder, label, out, size) == 1 && !another_titles_file(game_id, out)) return 1;
    if (depth <= 0) return 0;
    FspFolderNames names{};
    if (!FSP_FolderNamesOpen(&names, folder)) return 0;
    int found = 0;
    while (!found) {
        const char *name = FSP_FolderNamesNext(&names);
        if (!name) break;
        if (name[0] == '.') continue;
        char sub[FSP_PATH_MAX];
        if (FSP_JoinPath(sub, sizeof sub, folder, name) && FSP_DirExists(sub))
            found = find_named(game_id, sub, label, out, size, depth - 1);
    }
    FSP_FolderNamesClose(&names);
    return found;
}

// A file whose digest is one a catalogued edition of the title is known by.
// The scan drops an edition whose companion files are missing or changed
// (a damaged dungeon beside an untouched graphics file), and its identifying
// file must then not be reported as foreign: the fault lies beside it.
bool edition_digest(const char *game_id, const uint8_t *bytes, size_t size) {
    char md5[33];
    if (!asset_memory_md5_hex(bytes, size, md5)) return false;
    const int32_t count = M12_Catalogue_VersionCount(game_id);
    for (int32_t i = 0; i < count; ++i) {
        const M12AssetVersion *v = M12_Catalogue_GetVersion(game_id, i);
        if (v && v->md5 && same(v->md5, md5)) return true;
    }
    return false;
}

void copy_out(char *out, size_t size, const char *text) {
    if (out && size) std::snprintf(out, size, "%s", text ? text : "");
}

// Title D's required row names a disc image, not a file: the Track 02 the
// scan took for one (under any name) is the file the player gave, and an
// image the catalogue does not know is reported as such, not as missing.
// Title D's data track as its CUE sheet names it: beside the sheet (the
// sheet's own reading of its path) when the sheet names it relatively.
const char *veskar_track02_candidate(const M12AssetStatus *status, const char *game_id) {
    if (!status || !same(game_id, "veskar")) return nullptr;
    const GlimmerakVeskarMedia *media = M12_AssetStatus_GetVeskarMediaStatus(status);
    if (!media || !media->track02_candidate || !media->data_path[0]) return nullptr;
    if (media->data_path[0] != '/' && media->track02_path[0] == '/' && !std::strstr(media->track02_path, "::"))
        return media->track02_path;
    return media->data_path;
}

// Title B keeps its files inside floppy or CD images: the file of the name
// in one of them is judged by its bytes (a known edition's, or not one);
// an image that holds none and cannot be read whole is the damaged file.
// Nothing found leaves the file missing from the folder.
M11RequiredFileState rqz_media_state(const char *game_id, const char *label, const char *folder, char *where,
                                     size_t size) {
    M12RqzMediaFinding finding{};
    if (!m12_rqz_find_required_file_in_media(folder, label, &finding)) return M11_REQUIRED_FILE_MISSING;
    copy_out(where, size, finding.where);
    M11RequiredFileState state = M11_REQUIRED_FILE_DAMAGED;
    if (finding.kind == M12_RQZ_MEDIA_MEMBER && finding.size > 0)
        state = edition_digest(game_id, finding.bytes, finding.size) ? M11_REQUIRED_FILE_KNOWN
                                                                     : M11_REQUIRED_FILE_UNKNOWN;
    m12_rqz_media_finding_free(&finding);
    return state;
}

// A zip the program's reader cannot open: cut short, its directory
// damaged, or the file unreadable. An empty one is damaged too.
bool zip_unreadable(const char *path) {
    FILE *f = asset_open_regular_file(path);
    if (!f) return true;
    GlimmerakZipWalk walk{};
    const bool opened = glimmerak_zip_walk_open_file(&walk, f) == 1;
    std::fclose(f);
    return !opened;
}

bool is_zip_name(const char *name) {
    const size_t n = name ? std::strlen(name) : 0;
    return n >= 4 && gk_ascii_equal_nocase(name + n - 4, ".zip");
}

// Title C's release packages by their names (Tarkaneth-II-Wendmoore_*.zip),
// in `folder` or its subfolders `depth` levels down: the first the zip
// reader cannot open.
bool damaged_tk2_package(const char *folder, char *out, size_t size, int depth) {
    static const char k_prefix[] = "Tarkaneth-II-Wendmoore_";
    FspFolderNames names{};
    if (!FSP_FolderNamesOpen(&names, folder)) return false;
    bool found = false;
    while (!found) {
        const char *name = FSP_FolderNamesNext(&names);
        if (!name) break;
        if (name[0] == '.') continue;
        char path[FSP_PATH_MAX];
        if (!FSP_JoinPath(path, sizeof path, folder, name)) continue;
        if (FSP_DirExists(path)) {
            if (depth > 0) found = damaged_tk2_package(path, out, size, depth - 1);
        } else if (gk_ascii_has_prefix_nocase(name, k_prefix) && is_zip_name(name) && zip_unreadable(path)) {
            copy_out(out, size, path);
            found = true;
        }
    }
    FSP_FolderNamesClose(&names);
    return found;
}

// Title C is given as its release zip, or a folder holding them: a zip the
// reader cannot open holds the title's files damaged, not missing.
M11RequiredFileState tk2_package_state(const char *folder, char *where, size_t size) {
    if (FSP_FileExists(folder)) {
        if (!is_zip_name(folder) || !zip_unreadable(folder)) return M11_REQUIRED_FILE_MISSING;
        copy_out(where, size, folder);
        return M11_REQUIRED_FILE_DAMAGED;
    }
    char path[FSP_PATH_MAX];
    if (!damaged_tk2_package(folder, path, sizeof path, 2)) return M11_REQUIRED_FILE_MISSING;
    copy_out(where, size, path);
    return M11_REQUIRED_FILE_DAMAGED;
}

M11RequiredFileState judged_candidate(const char *path, char *where, size_t size) {
    copy_out(where, size, path);
    // The data track a CUE sheet names but the folder lacks is missing, not
    // damaged.
    if (!FSP_PathExists(path)) return M11_REQUIRED_FILE_MISSING;
    FILE *f = asset_open_regular_file(path);
    if (!f) return M11_REQUIRED_FILE_DAMAGED;
    const bool empty = std::fgetc(f) == EOF;
    std::fclose(f);
    return empty ? M11_REQUIRED_FILE_DAMAGED : M11_REQUIRED_FILE_UNKNOWN;
}

}  // namespace

M11RequiredFileState m11_required_file_state(const char *game_id, const char *key, const char *label,
                                             const char *folder, char *where, size_t size) {
    // The folder as the system names it, however the player spelled it.
    char resolved[FSP_PATH_MAX];
    if (folder && folder[0] && FSP_ResolvePhysicalPath(resolved, sizeof resolved, folder)) folder = resolved;
    copy_out(where, size, folder);
    if (!label || !label[0] || !folder || !folder[0]) return M11_REQUIRED_FILE_MISSING;
    char path[FSP_PATH_MAX];
    if (!find_named(game_id, folder, label, path, sizeof path, 2)) {
        if (same(game_id, "rqz")) return rqz_media_state(game_id, label, folder, where, size);
        // Title E's disc there but unreadable (an image cut short, a sheet
        // without its tracks) is damaged, not missing.
        char why[160];
        if (same(game_id, "zorva") && m12_zorva_unreadable_disc(folder, path, sizeof path, why, sizeof why)) {
            copy_out(where, size, path);
            return M11_REQUIRED_FILE_DAMAGED;
        }
        if (same(game_id, "tk2")) {
            const M11RequiredFileState state = tk2_package_state(folder, where, size);
            if (state != M11_REQUIRED_FILE_MISSING) return state;
            copy_out(where, size, folder);
        }
        return M11_REQUIRED_FILE_MISSING;
    }
    copy_out(where, size, path);
    uint8_t *bytes = nullptr;
    size_t length = 0;
    if (!asset_read_regular_file(path, 1, kLargestJudged, &bytes, &length)) {
        // Empty or unreadable: damaged; too large to judge: not a known one.
        FILE *f = asset_open_regular_file(path);
        if (!f) return M11_REQUIRED_FILE_DAMAGED;
        const bool empty = std::fgetc(f) == EOF;
        std::fclose(f);
        return empty ? M11_REQUIRED_FILE_DAMAGED : M11_REQUIRED_FILE_UNKNOWN;
    }
    if (edition_digest(game_id, bytes, length)) {
        std::free(bytes);
        return M11_REQUIRED_FILE_KNOWN;
    }
    const bool title_a_or_b = same(game_id, "tk1") || same(game_id, "rqz");
    bool reads = true;
    if (title_a_or_b && same(key, "graphics")) reads = graphics_reads(bytes, length);
    else if (same(game_id, "tk1") && same(key, "dungeon")) reads = dungeon_reads(path);
    std::free(bytes);
    return reads ? M11_REQUIRED_FILE_UNKNOWN : M11_REQUIRED_FILE_DAMAGED;
}

const char *m11_required_file_state_word(M11RequiredFileState state) {
    switch (state) {
    case M11_REQUIRED_FILE_DAMAGED: return "DAMAGED";
    case M11_REQUIRED_FILE_UNKNOWN: return "UNKNOWN";
    case M11_REQUIRED_FILE_KNOWN: return "KNOWN";
    default: return "MISSING";
    }
}

namespace {

// Each unmet launch requirement of the title with its state, where it was
// found or looked for, and whether that is title D's data track as its CUE
// sheet names it; the callback answers false to stop.
template <typename Visit>
void visit_unmet(const M12AssetStatus *status, const char *game_id, const char *data_dir, Visit visit) {
    const char *folder = status ? M12_AssetStatus_GetDataDir(status) : data_dir;
    if (!folder || !folder[0]) folder = data_dir;
    const uint64_t count = status ? M12_AssetStatus_GetRequiredFileCount(status, game_id) : 0;
    for (uint64_t i = 0; i < count; ++i) {
        const M12RequiredFileStatus *row = M12_AssetStatus_GetRequiredFile(status, game_id, i);
        if (!row || row->found || !row->required) continue;
        char where[FSP_PATH_MAX];
        const char *candidate = veskar_track02_candidate(status, game_id);
        const M11RequiredFileState state =
            candidate ? judged_candidate(candidate, where, sizeof where)
                      : m11_required_file_state(game_id, row->key, row->label, folder, where, sizeof where);
        if (!visit(row, state, where, candidate != nullptr)) return;
    }
}

bool data_folder_missing(const char *data_dir) { return data_dir && data_dir[0] && !FSP_PathExists(data_dir); }

}  // namespace

int m11_unmet_requirements_summary(const M12AssetStatus *status, const char *game_id, const char *data_dir,
                                   char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!game_id) return 0;
    if (data_folder_missing(data_dir)) {
        std::snprintf(out, size, "THE DATA FOLDER DOES NOT EXIST");
        return 1;
    }
    // The files by what is wrong with them, each kind once: "MISSING:
    // GRAPHICS.DAT, DUNGEON.DAT", "DAMAGED: GRAPHICS.DAT".
    static const char *const k_kinds[] = {"MISSING: ", "DAMAGED: ", "UNKNOWN FILE: ", "CHANGED BESIDE: "};
    int listed[4] = {};
    std::string parts[4];
    int total = 0;
    visit_unmet(status, game_id, data_dir, [&](const M12RequiredFileStatus *row, M11RequiredFileState state,
                                               const char *, bool) {
        const int kind = (int)state;
        if (kind < 0 || kind > 3) return true;
        if (listed[kind]++) parts[kind] += ", ";
        parts[kind] += row->label && row->label[0] ? row->label : "GAME DATA";
        ++total;
        return true;
    });
    std::string text;
    for (int kind = 0; kind < 4; ++kind) {
        if (!listed[kind]) continue;
        if (!text.empty()) text += "  ";
        text += k_kinds[kind] + parts[kind];
    }
    std::snprintf(out, size, "%s", text.c_str());
    return total;
}

int m11_print_unmet_requirements(FILE *out, const M12AssetStatus *status, const char *game_id,
                                 const char *data_dir) {
    if (!out || !game_id) return 0;
    int lines = 0;
    if (data_folder_missing(data_dir)) {
        std::fprintf(out, "glimmerak: the data folder %s does not exist\n", data_dir);
        return 1;
    }
    visit_unmet(status, game_id, data_dir, [&](const M12RequiredFileStatus *row, M11RequiredFileState state,
                                               const char *where, bool candidate) {
        switch (state) {
        case M11_REQUIRED_FILE_MISSING:
            if (candidate)
                std::fprintf(out, "glimmerak: %s needs %s: %s is missing (its CUE sheet names it)\n", game_id,
                             row->label ? row->label : "", where);
            else
                std::fprintf(out, "glimmerak: %s needs %s: not found in %s\n", game_id,
                             row->label ? row->label : "", where[0] ? where : "the default search folders");
            break;
        case M11_REQUIRED_FILE_DAMAGED:
            std::fprintf(out, "glimmerak: %s needs %s: %s is damaged (empty, cut short or unreadable)\n", game_id,
                         row->label ? row->label : "", where);
            break;
        case M11_REQUIRED_FILE_UNKNOWN:
            std::fprintf(out, "glimmerak: %s needs %s: %s is not a known edition's file\n", game_id,
                         row->label ? row->label : "", where);
            break;
        case M11_REQUIRED_FILE_KNOWN:
            std::fprintf(out,
                         "glimmerak: %s needs %s: %s is a known edition's file, but the files that edition "
                         "needs beside it are not all there unchanged\n",
                         game_id, row->label ? row->label : "", where);
            break;
        }
        ++lines;
        return true;
    });
    return lines;
}
